#include "uilists/widgets/loglineread.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/textconv.h"

namespace {

constexpr std::int64_t kFormatFromYear = 2004;

void CopyInto(wchar_t* target, int capacity, const std::wstring& text)
{
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 2));
    std::wmemcpy(target, text.data(), n);
    target[n] = L'\0';
}

std::uint16_t Word(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Dword(const BYTE* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads one length-prefixed string at `at`; false when it does not fit.
bool ReadString(const BYTE* record, std::size_t length, std::size_t& at, int wide, UINT codePage, std::wstring& out)
{
    if (at + 2 > length)
        return false;
    const std::size_t bytes = Word(record + at);
    at += 2;
    if (bytes > length - at)
        return false;
    if (wide)
        out = platform::Utf16LEToWide(record + at, bytes & ~static_cast<std::size_t>(1));
    else
        out = platform::CodePageToWide(std::string_view(reinterpret_cast<const char*>(record + at), bytes), codePage);
    at += bytes;
    return true;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// A time of day at the end of the text ("HH:MM:SS" or "HH:MM").
bool ParseTimeOfDay(const CString& text, int& hour, int& minute, int& second)
{
    std::wstring s(text.GetString());
    const std::size_t start = s.find_last_of(L" T") == std::wstring::npos ? 0 : s.find_last_of(L" T") + 1;
    int h = -1, m = -1, sec = -1;
    wchar_t rest = 0;
    const int n = std::swscanf(s.c_str() + start, L"%d:%d:%d%lc", &h, &m, &sec, &rest);
    if (n < 2 || n > 3 || h < 0 || m < 0)
        return false;
    hour = h;
    minute = m;
    second = n == 3 ? sec : 0;
    return true;
}

CQorTime Midnight(const CQorTime& day)
{
    return CQorTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
}

}  // namespace

CLogLineRead::CLogLineRead(DWORD lineIndex, std::int64_t time, DWORD tick, DWORD threadId, const wchar_t* writer,
                           const wchar_t* source, const wchar_t* function, DWORD level, const wchar_t* message)
    : m_nLineIndex(lineIndex), m_time(time), m_nTick(tick), m_nThreadId(threadId), m_nLevel(level)
{
    CopyInto(m_szWriter, kNameChars, writer ? writer : L"");
    CopyInto(m_szSource, kNameChars, source ? source : L"");
    CopyInto(m_szFunction, kNameChars, function ? function : L"");
    CopyInto(m_szMessage, kMessageChars, message ? message : L"");
    BuildFormattedLine();
}

CLogLineRead::CLogLineRead(const CLogLineRead& other) : CReferenceCount()
{
    *this = other;
}

CLogLineRead& CLogLineRead::operator=(const CLogLineRead& other)
{
    if (this == &other)
        return *this;
    m_nLineIndex = other.m_nLineIndex;
    m_time = other.m_time;
    m_nTick = other.m_nTick;
    m_nThreadId = other.m_nThreadId;
    m_nLevel = other.m_nLevel;
    std::wmemcpy(m_szWriter, other.m_szWriter, kNameChars);
    std::wmemcpy(m_szSource, other.m_szSource, kNameChars);
    std::wmemcpy(m_szFunction, other.m_szFunction, kNameChars);
    std::wmemcpy(m_szMessage, other.m_szMessage, kMessageChars);
    std::wmemcpy(m_szFormatted, other.m_szFormatted, kFormattedChars);
    m_nFormattedLen = other.m_nFormattedLen;
    return *this;
}

CLogLineRead::~CLogLineRead() = default;

void CLogLineRead::BuildFormattedLine()
{
    const CQorTime time(m_time);
    const int year = time.GetYear();
    int n;
    if (year < kFormatFromYear) {
        n = std::swprintf(m_szFormatted, kFormattedChars, L"%ls\n", m_szMessage);
    } else {
        const CString clock = time.Format(L"%H:%M:%S");
        n = std::swprintf(m_szFormatted, kFormattedChars, L"%ls %09u %09u %ls - %ls - %ls - %ls\n", clock.GetString(),
                          m_nTick, m_nThreadId, m_szWriter, m_szSource, m_szFunction, m_szMessage);
    }
    if (n < 0) {
        // Cut at the buffer's end; the line still ends with a newline.
        m_szFormatted[kFormattedChars - 1] = L'\0';
        m_szFormatted[kFormattedChars - 2] = L'\n';
    }
    m_nFormattedLen = static_cast<int>(std::wcslen(m_szFormatted));
}

CLogLineReadPtr CLogLineRead::ConstructLineRead(DWORD lineIndex, int wide, const BYTE* record, WORD recordLength,
                                                WORD version, UINT codePage, int timeOffset)
{
    if (record == nullptr)
        return nullptr;
    const std::size_t length = recordLength;
    const std::size_t fixed = version >= 2 ? 16 : 12;
    if (length < fixed)
        return nullptr;
    std::int64_t time = 0;
    std::memcpy(&time, record, 8);
    const DWORD tick = Dword(record + 8);
    const DWORD thread = version >= 2 ? Dword(record + 12) : 0;
    std::size_t at = fixed;
    std::wstring writer, source, function, message;
    DWORD level = 0;
    try {
        if (!ReadString(record, length, at, wide, codePage, writer) ||
            !ReadString(record, length, at, wide, codePage, source) ||
            !ReadString(record, length, at, wide, codePage, function) || at + 4 > length)
            return nullptr;
        level = Dword(record + at);
        at += 4;
        if (!ReadString(record, length, at, wide, codePage, message))
            return nullptr;
    } catch (...) {
        // A code page the platform cannot convert: no line rather than an
        // exception through the viewer.
        return nullptr;
    }
    return new CLogLineRead(lineIndex, time + timeOffset, tick, thread, writer.c_str(), source.c_str(),
                            function.c_str(), level, message.c_str());
}

CLogLineReadPtr CLogLineRead::ConstructLineReadFromText(DWORD lineIndex, const CString& line, CString& separator,
                                                        CQorTime day)
{
    if (separator.IsEmpty()) {
        const CQorTime threshold(2004, 2, 2, 0, 0, 0);
        for (const wchar_t* candidate : {L"%", L"\t"}) {
            CString tried = candidate;
            CLogLineReadPtr parsed = ConstructLineReadFromText(lineIndex, line, tried, day);
            if (parsed && parsed->m_time > threshold.GetTime() && line.Find(candidate) > 0) {
                separator = candidate;
                return parsed;
            }
        }
        return new CLogLineRead(lineIndex, Midnight(day).GetTime(), 0, 0, L"", L"", L"", 0xFFFFFFFFu, line);
    }
    const int p = line.Find(separator);
    if (p <= 0)
        return new CLogLineRead(lineIndex, 0, 0, 0, L"", L"", L"", 0xFFFFFFFFu, line);
    int hour = 0, minute = 0, second = 0;
    if (!ParseTimeOfDay(line.Left(p), hour, minute, second))
        return new CLogLineRead(lineIndex, Midnight(day).GetTime(), 0, 0, L"", L"", L"", 0xFFFFFFFFu, line.Mid(p));
    const CQorTime time(CQorTime::NormalizeYear(day.GetYear()), std::clamp(day.GetMonth(), 1, 12),
                        std::clamp(day.GetDay(), 1, 31), std::clamp(hour, 0, 23), std::clamp(minute, 0, 59),
                        std::clamp(second, 0, 59));

    // tick, level, source, thread id, function: one separator each; the
    // first field without its closing separator ends the fields.
    CString fields[5];
    int at = p + separator.GetLength();
    int taken = 0;
    for (; taken < 5; ++taken) {
        const int next = line.Find(separator, at);
        if (next < 0)
            break;
        fields[taken] = line.Mid(at, next - at);
        at = next + separator.GetLength();
    }
    const DWORD tick = taken > 0 ? static_cast<DWORD>(std::wcstoul(fields[0], nullptr, 10)) : 0;
    const DWORD level = taken > 1 ? static_cast<DWORD>(std::wcstoul(fields[1], nullptr, 10)) : 0xFFFFFFFFu;
    const DWORD thread = taken > 3 ? static_cast<DWORD>(std::wcstoul(fields[3], nullptr, 10)) : 0;
    std::int64_t when = time.GetTime();
    if (when == 0)
        when = Midnight(day).GetTime();
    CString message = line.Mid(at);
    message.TrimRight(L"\r\n");
    return new CLogLineRead(lineIndex, when, tick, thread, L"", fields[2], fields[4], level, message);
}

BOOL CLogLineRead::IsLineValid() const
{
    const int year = CQorTime(m_time).GetYear();
    return (year >= 1999 && year <= 2050) ? TRUE : FALSE;
}

int CLogLineRead::ReverseTextFind(const wchar_t* line, const wchar_t* text, int limit) const
{
    if (limit < 0)
        return -1;
    const std::wstring_view haystack(line);
    const std::wstring_view needle(text);
    if (needle.empty() || static_cast<std::size_t>(limit) > haystack.size())
        limit = static_cast<int>(haystack.size());
    for (int i = limit - 1; i >= 0; --i)
        if (haystack.compare(static_cast<std::size_t>(i), needle.size(), needle) == 0)
            return i;
    return -1;
}

int CLogLineRead::FindTextW(const CString& text, const CString& lowerText, DWORD flags, int start) const
{
    const int len = m_nFormattedLen;
    if (len <= 0 || text.IsEmpty())
        return -1;
    std::wstring line(m_szFormatted, static_cast<std::size_t>(len));
    std::wstring pattern((flags & kFindMatchCase) ? text.GetString() : lowerText.GetString());
    if (!(flags & kFindMatchCase))
        for (wchar_t& c : line)
            c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (pattern.empty())
        return -1;
    auto wholeWord = [&](std::size_t at) {
        const bool before = at == 0 || IsBlank(line[at - 1]);
        const std::size_t end = at + pattern.size();
        const bool after = end >= static_cast<std::size_t>(len - 1) || IsBlank(line[end]);
        return before && after;
    };
    if (flags & kFindForward) {
        std::size_t from = static_cast<std::size_t>(std::clamp(start, 0, len - 1));
        for (;;) {
            const std::size_t at = line.find(pattern, from);
            if (at == std::wstring::npos)
                return -1;
            if (!(flags & kFindWholeWord) || wholeWord(at))
                return static_cast<int>(at);
            from = at + 1;
        }
    }
    int limit = std::min(start, len);
    for (;;) {
        const int at = ReverseTextFind(line.c_str(), pattern.c_str(), limit);
        if (at < 0)
            return -1;
        if (!(flags & kFindWholeWord) || wholeWord(static_cast<std::size_t>(at)))
            return at;
        limit = at - 1;
    }
}
