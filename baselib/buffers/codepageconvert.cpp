#include "baselib/buffers/codepageconvert.h"

#include <iconv.h>

#include <string>

#include "platform/textconv.h"

namespace {

// Whether Windows' multi-byte conversions accept the code page: the ANSI
// aliases, UTF-8 and the pages iconv knows as CP<n>. UTF-16 (1200, 1201) is
// not a multi-byte page and is refused there too.
bool IsConvertibleCodePage(unsigned int codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_UTF8:
    case 1252:
        return true;
    case 1200:
    case 1201:
        return false;
    default:
        break;
    }
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

}  // namespace

CStringA ConvertToStringA(const wchar_t* text, int length, unsigned int codePage)
{
    if (!text || length <= 0 || !IsConvertibleCodePage(codePage))
        return CStringA();
    const std::string bytes = platform::WideToCodePage(std::wstring_view(text, static_cast<std::size_t>(length)), codePage);
    return CStringA(bytes.data(), static_cast<int>(bytes.size()));
}

CStringA ConvertToStringA(const CStringW& text, unsigned int codePage)
{
    return ConvertToStringA(text.GetString(), text.GetLength(), codePage);
}

CStringW ConvertToStringW(const char* text, int length, unsigned int codePage)
{
    if (!text || length <= 0 || !IsConvertibleCodePage(codePage))
        return CStringW();
    const std::wstring wide = platform::CodePageToWide(std::string_view(text, static_cast<std::size_t>(length)), codePage);
    return CStringW(wide.data(), static_cast<int>(wide.size()));
}

CStringW ConvertToStringW(const CStringA& text, unsigned int codePage)
{
    return ConvertToStringW(text.GetString(), text.GetLength(), codePage);
}
