// CQorEncoding: the process code pages, their text form and archive form.
#include "baselib/sysinfo/qorencoding.h"

#include <iconv.h>

#include <cstring>
#include <string>

#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/utils.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

struct CodePageName {
    UINT codePage;
    const wchar_t* name;
};

// The names Windows gives the code pages the suite meets.
constexpr CodePageName kCodePageNames[] = {
    {437, L"OEM - United States"},
    {850, L"OEM - Multilingual Latin I"},
    {852, L"OEM - Latin II"},
    {866, L"OEM - Russian"},
    {874, L"ANSI/OEM - Thai"},
    {932, L"ANSI/OEM - Japanese Shift-JIS"},
    {936, L"ANSI/OEM - Simplified Chinese GBK"},
    {949, L"ANSI/OEM - Korean"},
    {950, L"ANSI/OEM - Traditional Chinese Big5"},
    {1250, L"ANSI - Central Europe"},
    {1251, L"ANSI - Cyrillic"},
    {1252, L"ANSI - Latin I"},
    {1253, L"ANSI - Greek"},
    {1254, L"ANSI - Turkish"},
    {1255, L"ANSI - Hebrew"},
    {1256, L"ANSI - Arabic"},
    {1257, L"ANSI - Baltic"},
    {1258, L"ANSI/OEM - Viet Nam"},
    {65001, L"UTF-8"},
};

bool ConverterExists(UINT codePage)
{
    if (codePage == CP_UTF8)
        return true;
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = ::iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(cd);
    return true;
}

void CopyName(WCHAR (&target)[MAX_PATH], const std::wstring& name)
{
    const std::size_t n = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
    std::wmemcpy(target, name.data(), n);
    std::wmemset(target + n, L'\0', MAX_PATH - n);
}

// --- Windows byte form of a record

void PutLE(unsigned char* p, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetLE(const unsigned char* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return value;
}

// The fields before the name: MaxCharSize, DefaultChar, LeadByte,
// UnicodeDefaultChar, CodePage.
constexpr int kHeadBytes = 4 + MAX_DEFAULTCHAR + MAX_LEADBYTES + 2 + 4;

void WriteRecord(CArchive& ar, const CPINFOEXW& info)
{
    unsigned char bytes[CPINFOEXW_WINDOWS_SIZE] = {};
    PutLE(bytes, info.MaxCharSize, 4);
    std::memcpy(bytes + 4, info.DefaultChar, MAX_DEFAULTCHAR);
    std::memcpy(bytes + 4 + MAX_DEFAULTCHAR, info.LeadByte, MAX_LEADBYTES);
    PutLE(bytes + 18, static_cast<std::uint32_t>(info.UnicodeDefaultChar) & 0xFFFF, 2);
    PutLE(bytes + 20, info.CodePage, 4);
    for (int i = 0; i < MAX_PATH; ++i) {
        const auto ch = static_cast<std::uint32_t>(info.CodePageName[i]);
        PutLE(bytes + kHeadBytes + 2 * i, ch > 0xFFFF ? 0xFFFD : ch, 2);
    }
    ar << static_cast<DWORD>(CPINFOEXW_WINDOWS_SIZE);
    ar.Write(bytes, CPINFOEXW_WINDOWS_SIZE);
}

CQorError ReadRecord(CArchive& ar, CPINFOEXW& info)
{
    DWORD length = 0;
    ar >> length;
    if (length != CPINFOEXW_WINDOWS_SIZE && length != CPINFOEXA_WINDOWS_SIZE)
        return CQorError(EC_Serialize);
    unsigned char bytes[CPINFOEXW_WINDOWS_SIZE] = {};
    if (ar.Read(bytes, length) != length)
        return CQorError(EC_Serialize);

    CPINFOEXW read{};
    read.MaxCharSize = GetLE(bytes, 4);
    std::memcpy(read.DefaultChar, bytes + 4, MAX_DEFAULTCHAR);
    std::memcpy(read.LeadByte, bytes + 4 + MAX_DEFAULTCHAR, MAX_LEADBYTES);
    read.UnicodeDefaultChar = static_cast<WCHAR>(GetLE(bytes + 18, 2));
    read.CodePage = GetLE(bytes + 20, 4);
    std::wstring name;
    if (length == CPINFOEXW_WINDOWS_SIZE) {
        std::u16string units;
        for (int i = 0; i < MAX_PATH; ++i) {
            const auto unit = static_cast<char16_t>(GetLE(bytes + kHeadBytes + 2 * i, 2));
            if (unit == 0)
                break;
            units += unit;
        }
        name = platform::Utf16ToWide(units);
    } else {
        const char* narrow = reinterpret_cast<const char*>(bytes + kHeadBytes);
        name = platform::CodePageToWide(std::string(narrow, ::strnlen(narrow, MAX_PATH)), CP_THREAD_ACP);
    }
    CopyName(read.CodePageName, name);
    info = read;
    return CQorErrorOKClass();
}

// The number after "<label>(" at the start of a trimmed piece; 0 when none.
UINT ReadPageNumber(const CString& piece, const wchar_t* label)
{
    const CString rest = piece.Mid(static_cast<int>(std::wcslen(label)) + 1);
    UINT value = 0;
    for (int i = 0; i < rest.GetLength() && rest[i] >= L'0' && rest[i] <= L'9'; ++i) {
        value = value * 10 + static_cast<UINT>(rest[i] - L'0');
        if (value > 0x0FFFFFFF)
            break;
    }
    return value;
}

}  // namespace

CQorEncoding::CQorEncoding() : m_sysCPInfo{}, m_appCPInfo{}, m_threadCPInfo{} {}

BOOL CQorEncoding::GetCodePageInfo(UINT codePage, CPINFOEXW& info)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP)
        codePage = platform::GetAnsiCodePage();
    if (!ConverterExists(codePage)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CPINFOEXW result{};
    result.CodePage = codePage;
    result.MaxCharSize = 1;
    result.DefaultChar[0] = '?';
    result.UnicodeDefaultChar = L'?';
    switch (codePage) {
    case CP_UTF8:
        result.MaxCharSize = 4;
        result.UnicodeDefaultChar = 0xFFFD;
        break;
    case 932:
        result.MaxCharSize = 2;
        result.UnicodeDefaultChar = 0x30FB;
        result.LeadByte[0] = 0x81;
        result.LeadByte[1] = 0x9F;
        result.LeadByte[2] = 0xE0;
        result.LeadByte[3] = 0xFC;
        break;
    case 936:
    case 949:
    case 950:
        result.MaxCharSize = 2;
        result.LeadByte[0] = 0x81;
        result.LeadByte[1] = 0xFE;
        break;
    default:
        break;
    }
    CString name;
    name.Format(L"%u", codePage);
    for (const CodePageName& entry : kCodePageNames) {
        if (entry.codePage == codePage) {
            name.Format(L"%-5u (%s)", codePage, entry.name);
            break;
        }
    }
    CopyName(result.CodePageName, name.GetStdString());
    info = result;
    return TRUE;
}

BOOL CQorEncoding::InitFromSystem()
{
    if (GetCodePageInfo(CP_ACP, m_sysCPInfo))
        GetCodePageInfo(CP_UTF8, m_appCPInfo);
    return GetCodePageInfo(CP_THREAD_ACP, m_threadCPInfo);
}

CString CQorEncoding::FormatQorEncodingString() const
{
    CString text;
    if (m_sysCPInfo.CodePage == 0 || m_appCPInfo.CodePage == 0)
        return text;
    text.Format(L"%s(%d : '%s') | %s(%d : '%s') | %s(%d : '%s')", L"SYSCPINFO", static_cast<int>(m_sysCPInfo.CodePage),
                m_sysCPInfo.CodePageName, L"APPCPINFO", static_cast<int>(m_appCPInfo.CodePage),
                m_appCPInfo.CodePageName, L"THREADCPINFO", static_cast<int>(m_threadCPInfo.CodePage),
                m_threadCPInfo.CodePageName);
    return text;
}

BOOL CQorEncoding::ParseQorEncodingString(const CString& text)
{
    static const wchar_t* const kLabels[] = {L"SYSCPINFO", L"APPCPINFO", L"THREADCPINFO"};

    CStringArray groups;
    const int groupCount = CUtils::SplitString(text, CString(L"|"), groups, TRUE);
    if (groupCount != 2 && groupCount != 3)
        return FALSE;
    UINT pages[3] = {};
    for (int g = 0; g < groupCount; ++g) {
        CStringArray pieces;
        if (CUtils::SplitString(groups[g], CString(L":"), pieces, TRUE) < 2)
            return FALSE;
        if (pieces[0].Left(static_cast<int>(std::wcslen(kLabels[g]))) != kLabels[g])
            return FALSE;
        pages[g] = ReadPageNumber(pieces[0], kLabels[g]);
    }
    CPINFOEXW* records[3] = {&m_sysCPInfo, &m_appCPInfo, &m_threadCPInfo};
    for (int g = 0; g < groupCount; ++g) {
        // 0 would mean "the configured page", which the text did not say.
        if (pages[g] == 0 || !GetCodePageInfo(pages[g], *records[g]))
            return FALSE;
    }
    return TRUE;
}

CQorError CQorEncoding::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            return Serialize0(ar);
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        return Serialize0(ar);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

CQorError CQorEncoding::Serialize0(CArchive& ar)
{
    CPINFOEXW* records[3] = {&m_sysCPInfo, &m_appCPInfo, &m_threadCPInfo};
    for (CPINFOEXW* record : records) {
        if (ar.IsStoring()) {
            WriteRecord(ar, *record);
        } else {
            CQorError error = ReadRecord(ar, *record);
            if (error.IsFailed())
                return error;
        }
    }
    return CQorErrorOKClass();
}
