// Ini convenience functions and binary blobs over the platform's
// private-profile interface.
#include "baselib/sysinfo/privateprofile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "baselib/buffers/hextext.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/qorcipher.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"

namespace {

constexpr int kStringBufferSize = 16384;
constexpr int kChunkSize = 4096;
constexpr int kListGrowth = 1024;

CString KeyName(LPCWSTR key, const wchar_t* suffix)
{
    CString name;
    name.Format(L"%s____%s", key, suffix);
    return name;
}

CString ChunkKey(LPCWSTR key, int index)
{
    if (index == 0)
        return CString(key);
    CString name;
    name.Format(L"%s____%d", key, index);
    return name;
}

// The size in bytes of the ini file as the platform resolves its name; the
// hex text of a blob cannot be longer than its file.
std::optional<long long> IniFileSize(LPCWSTR file)
{
    std::wstring_view name = file ? std::wstring_view(file) : std::wstring_view(L"win.ini");
    if (name.empty())
        return std::nullopt;
    const bool bare = name.find_first_of(L"\\/") == std::wstring_view::npos && !(name.size() >= 2 && name[1] == L':');
    std::optional<std::wstring> path;
    if (bare)
        path = platform::KnownFolder(platform::KnownFolderId::Windows) + L"/" + std::wstring(name);
    else
        path = platform::ToNativePath(name);
    if (!path)
        return std::nullopt;
    struct stat st{};
    if (::stat(platform::NativePathBytes(*path).c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<long long>(st.st_size);
}

CQOR_KEY_ENC16 BlobKey()
{
    return CQOR_KEY_ENC16(GetProfileBinPassPhrase());
}

// A zero-separated list read with a buffer that grows while the platform
// reports it full.
template <class Read>
std::vector<wchar_t> ReadList(Read read)
{
    std::vector<wchar_t> buffer;
    DWORD size = kListGrowth;
    for (;;) {
        buffer.assign(size, L'\0');
        const DWORD got = read(buffer.data(), size);
        if (got != size - 2) {
            buffer.resize(got < size ? got + 1 : size);
            return buffer;
        }
        size += kListGrowth;
    }
}

void SplitList(const std::vector<wchar_t>& list, CStringArray& out)
{
    std::size_t start = 0;
    while (start < list.size() && list[start] != L'\0') {
        std::size_t end = start;
        while (end < list.size() && list[end] != L'\0')
            ++end;
        out.Add(CString(list.data() + start, static_cast<int>(end - start)));
        start = end + 1;
    }
}

std::wstring Widen(LPCSTR text)
{
    return platform::CodePageToWide(text, platform::GetAnsiCodePage());
}

}  // namespace

BOOL WritePrivateProfileInt(LPCWSTR section, LPCWSTR key, int value, LPCWSTR file)
{
    CString text;
    text.Format(L"%d", value);
    return ::WritePrivateProfileStringW(section, key, text, file);
}

CString GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPCWSTR file)
{
    std::vector<wchar_t> buffer(kStringBufferSize, L'\0');
    const DWORD got = ::GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), kStringBufferSize, file);
    return CString(buffer.data(), static_cast<int>(got < kStringBufferSize ? got : kStringBufferSize - 1));
}

CStringA GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPCSTR file)
{
    const std::wstring wideSection = section ? Widen(section) : std::wstring();
    const std::wstring wideKey = key ? Widen(key) : std::wstring();
    const std::wstring wideDefault = defaultValue ? Widen(defaultValue) : std::wstring();
    const std::wstring wideFile = file ? Widen(file) : std::wstring();
    const CString value = GetPrivateProfileStringW(section ? wideSection.c_str() : nullptr,
                                                   key ? wideKey.c_str() : nullptr,
                                                   defaultValue ? wideDefault.c_str() : nullptr,
                                                   file ? wideFile.c_str() : nullptr);
    std::string bytes = platform::WideToCodePage(value.GetView(), platform::GetAnsiCodePage());
    if (bytes.size() > static_cast<std::size_t>(kStringBufferSize - 1))
        bytes.resize(kStringBufferSize - 1);
    return CStringA(bytes.c_str(), static_cast<int>(bytes.size()));
}

void DeletePrivateProfileKey(LPCWSTR section, LPCWSTR key, LPCWSTR file)
{
    if (key == nullptr)
        return;  // a null key would remove the whole section
    ::WritePrivateProfileStringW(section, key, nullptr, file);
}

void DeletePrivateProfileSection(LPCWSTR section, LPCWSTR file)
{
    if (section == nullptr)
        return;
    ::WritePrivateProfileStringW(section, nullptr, nullptr, file);
}

BOOL EnumPrivateProfileSections(const CString& file, CStringArray& names)
{
    names.RemoveAll();
    const std::vector<wchar_t> list = ReadList([&](wchar_t* buffer, DWORD size) {
        return ::GetPrivateProfileSectionNamesW(buffer, size, file.GetString());
    });
    SplitList(list, names);
    return names.IsEmpty() ? FALSE : TRUE;
}

BOOL WritePrivateProfileBin(LPCWSTR section, LPCWSTR key, const BYTE* data, int length, LPCWSTR file, BOOL encrypt)
{
    if (key == nullptr || length < 0 || (data == nullptr && length > 0))
        return FALSE;
    const CString sizeKey = KeyName(key, L"SIZE");
    const CString encKey = KeyName(key, L"ENC");
    if (!::WritePrivateProfileStringW(section, sizeKey, L"-1", file))
        return FALSE;

    CString hex;
    if (encrypt && length > 0) {
        BYTE* cipher = nullptr;
        const int cipherLength = QorDESEncrypt16(BlobKey(), data, length, &cipher);
        const BOOL converted = cipherLength > 0 && Bin2String(cipher, cipherLength, hex);
        std::free(cipher);
        if (!converted)
            return FALSE;
        if (!WritePrivateProfileInt(section, encKey, length, file))
            return FALSE;
    } else {
        if (!Bin2String(data, length, hex))
            return FALSE;
        if (!WritePrivateProfileInt(section, encKey, 0, file))
            return FALSE;
    }

    const int total = hex.GetLength();
    for (int offset = 0, index = 0; offset < total; offset += kChunkSize, ++index) {
        const CString chunk = hex.Mid(offset, kChunkSize);
        if (!::WritePrivateProfileStringW(section, ChunkKey(key, index), chunk, file))
            return FALSE;
    }
    return WritePrivateProfileInt(section, sizeKey, total, file);
}

BOOL WritePrivateProfileBin(LPCWSTR section, LPCWSTR key, const CSmartBuffer& data, LPCWSTR file, BOOL encrypt)
{
    const unsigned char* bytes = data;
    return WritePrivateProfileBin(section, key, bytes, data.GetUsedSize(), file, encrypt);
}

BOOL WritePrivateProfileBin(LPCWSTR section, LPCWSTR key, CMemFile& data, LPCWSTR file, BOOL encrypt)
{
    std::vector<BYTE> bytes;
    try {
        const ULONGLONG length = data.GetLength();
        if (length > 0x7FFFFFFFull)
            return FALSE;
        const ULONGLONG position = data.GetPosition();
        bytes.resize(static_cast<std::size_t>(length));
        data.SeekToBegin();
        const UINT got = bytes.empty() ? 0 : data.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        data.Seek(static_cast<LONGLONG>(position), CFile::begin);
        bytes.resize(got);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return WritePrivateProfileBin(section, key, bytes.data(), static_cast<int>(bytes.size()), file, encrypt);
}

BOOL GetPrivateProfileBin(LPCWSTR section, LPCWSTR key, BYTE*& data, int& length, LPCWSTR file)
{
    data = nullptr;
    length = 0;
    if (key == nullptr)
        return FALSE;
    const int size = static_cast<int>(::GetPrivateProfileIntW(section, KeyName(key, L"SIZE"), -1, file));
    if (size < 0)
        return FALSE;
    // The text lives in the file, so the file's size bounds it: a damaged
    // size never makes us allocate more than the file holds.
    const std::optional<long long> fileSize = IniFileSize(file);
    if (!fileSize || static_cast<long long>(size) > *fileSize)
        return FALSE;

    const int capacity = size + 100;
    std::vector<wchar_t> text(static_cast<std::size_t>(capacity) + 1, L'\0');
    int used = 0;
    int room = capacity;
    for (int index = 0; room > 100; ++index) {
        const DWORD got = ::GetPrivateProfileStringW(section, ChunkKey(key, index), L"", text.data() + used,
                                                     static_cast<DWORD>(room), file);
        // Missing or empty, or cut to the room left: the blob is not whole.
        if (got == 0 || got >= static_cast<DWORD>(room - 1))
            return FALSE;
        used += static_cast<int>(got);
        room -= static_cast<int>(got);
    }
    if (used != size)
        return FALSE;  // the chunks do not add up to the recorded size
    const CString hex(text.data(), used);

    const int plainLength = static_cast<int>(::GetPrivateProfileIntW(section, KeyName(key, L"ENC"), 0, file));
    BYTE* bytes = nullptr;
    int count = 0;
    if (!String2BinCRT(hex, bytes, count))
        return FALSE;
    if (plainLength <= 0) {
        data = bytes;
        length = count;
        return TRUE;
    }

    BYTE* plain = nullptr;
    const int deciphered = QorDESDecrypt16(BlobKey(), bytes, count, &plain);
    std::free(bytes);
    if (deciphered == 0 || plain == nullptr) {
        std::free(plain);
        return FALSE;
    }
    if (plainLength > count) {
        std::free(plain);
        return FALSE;
    }
    data = plain;
    length = plainLength;
    return TRUE;
}

BOOL GetPrivateProfileBin(LPCWSTR section, LPCWSTR key, CSmartBuffer& data, LPCWSTR file)
{
    BYTE* bytes = nullptr;
    int length = 0;
    if (!GetPrivateProfileBin(section, key, bytes, length, file))
        return FALSE;
    data.Attach(bytes, length, 0);
    data.SetWritePointer(length, SMART_BUFFER_BEGIN);
    data.SetReadPointer(0, SMART_BUFFER_BEGIN);
    return TRUE;
}

BOOL GetPrivateProfileBin(LPCWSTR section, LPCWSTR key, CMemFile& data, LPCWSTR file)
{
    BYTE* bytes = nullptr;
    int length = 0;
    if (!GetPrivateProfileBin(section, key, bytes, length, file))
        return FALSE;
    BOOL ok = TRUE;
    try {
        // The file keeps memory of its own, so it may grow and frees it.
        data.SetLength(0);
        data.SeekToBegin();
        if (length > 0)
            data.Write(bytes, static_cast<UINT>(length));
        data.SeekToBegin();
    } catch (CException* e) {
        e->Delete();
        ok = FALSE;
    }
    std::free(bytes);
    return ok;
}
