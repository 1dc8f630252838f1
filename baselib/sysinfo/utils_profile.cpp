// CUtils: merging one ini file into another (local overrides).
#include <vector>

#include "baselib/sysinfo/privateprofile.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"

namespace {

constexpr DWORD kListGrowth = 1024;

// The section's "key=value" lines, read with a buffer that grows while the
// platform reports it full.
std::vector<wchar_t> ReadSection(const CString& section, const CString& file)
{
    std::vector<wchar_t> buffer;
    DWORD size = kListGrowth;
    for (;;) {
        buffer.assign(size, L'\0');
        const DWORD got = ::GetPrivateProfileSectionW(section, buffer.data(), size, file);
        if (got != size - 2) {
            buffer.resize(got < size ? got + 1 : size);
            buffer.push_back(L'\0');
            return buffer;
        }
        size += kListGrowth;
    }
}

}  // namespace

BOOL CUtils::MergeINI(const CString& source, const CString& target, BOOL replaceSections)
{
    CStringArray sections;
    if (!EnumPrivateProfileSections(source, sections))
        return FALSE;
    for (INT_PTR s = 0; s < sections.GetSize(); ++s) {
        const CString& section = sections[s];
        const std::vector<wchar_t> content = ReadSection(section, source);
        if (content.empty() || content[0] == L'\0')
            continue;
        if (replaceSections) {
            ::WritePrivateProfileSectionW(section, content.data(), target);
            continue;
        }
        std::size_t start = 0;
        while (start < content.size() && content[start] != L'\0') {
            std::size_t end = start;
            while (end < content.size() && content[end] != L'\0')
                ++end;
            const CString line(content.data() + start, static_cast<int>(end - start));
            start = end + 1;
            const int equals = line.Find(L'=');
            if (equals < 0)
                continue;
            ::WritePrivateProfileStringW(section, line.Left(equals), line.Mid(equals + 1), target);
        }
    }
    return TRUE;
}
