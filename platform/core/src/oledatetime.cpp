#include "platform/oledatetime.h"

#include <regex>
#include <string>

namespace platform::ole {

namespace {

std::wstring Lower(const wchar_t* text)
{
    std::wstring s(text ? text : L"");
    for (wchar_t& ch : s)
        if (ch >= L'A' && ch <= L'Z')
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
    return s;
}

int MonthFromName(const std::wstring& name)
{
    static const wchar_t* const kMonths[] = {L"january", L"february", L"march",     L"april",   L"may",      L"june",
                                             L"july",    L"august",   L"september", L"october", L"november", L"december"};
    if (name.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const std::wstring full(kMonths[i]);
        if (name == full || (name.size() == 3 && full.compare(0, 3, name) == 0))
            return i + 1;
    }
    return 0;
}

// Numbers of at most four digits: std::stoi cannot overflow on them.
int Number(const std::wstring& digits) { return digits.empty() ? 0 : std::stoi(digits); }

bool ParseTime(const std::wstring& text, int& h, int& m, int& s)
{
    static const std::wregex kTime(LR"(^(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*(am|pm))?$)");
    std::wsmatch t;
    if (!std::regex_match(text, t, kTime))
        return false;
    h = Number(t[1].str());
    m = Number(t[2].str());
    s = Number(t[3].str());
    const std::wstring ampm = t[4].str();
    if (!ampm.empty()) {
        if (h < 1 || h > 12)
            return false;
        if (ampm == L"am")
            h = h == 12 ? 0 : h;
        else
            h = h == 12 ? 12 : h + 12;
    }
    return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
}

}  // namespace

bool ParseDateTimeText(const wchar_t* text, DateTimeText& out)
{
    static const std::wregex kIso(LR"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(.*?))?\s*$)");
    static const std::wregex kNumeric(LR"(^\s*(\d{1,4})([/.\-])(\d{1,2})\2(\d{1,4})(?:[ ,]+(.*?))?\s*$)");
    static const std::wregex kLong(
        LR"(^\s*(?:([a-z]+),?\s+)?([a-z]+)\.?\s+(\d{1,2}),?\s+(\d{1,4})(?:[ ,]+(.*?))?\s*$)");
    static const std::wregex kTimeOnly(LR"(^\s*(\d{1,2}:\d{2}(?::\d{2})?(?:\s*(?:am|pm))?)\s*$)");
    static const std::wregex kWeekday(LR"(^(mon|tue|wed|thu|fri|sat|sun)[a-z]*$)");

    const std::wstring s = Lower(text);
    std::wsmatch m;
    DateTimeText r;
    std::wstring timeText;
    if (std::regex_match(s, m, kIso)) {
        r.year = Number(m[1].str());
        r.month = Number(m[2].str());
        r.day = Number(m[3].str());
        timeText = m[4].str();
    } else if (std::regex_match(s, m, kNumeric)) {
        const int a = Number(m[1].str());
        const int b = Number(m[3].str());
        const int c = Number(m[4].str());
        if (m[1].length() == 4)
            r.year = a, r.month = b, r.day = c;
        else if (m[2].str() == L".")
            r.day = a, r.month = b, r.year = c;
        else
            r.month = a, r.day = b, r.year = c;
        timeText = m[5].str();
    } else if (std::regex_match(s, m, kLong)) {
        if (m[1].matched && !std::regex_match(m[1].str(), kWeekday))
            return false;
        r.month = MonthFromName(m[2].str());
        if (r.month == 0)
            return false;
        r.day = Number(m[3].str());
        r.year = Number(m[4].str());
        timeText = m[5].str();
    } else if (std::regex_match(s, m, kTimeOnly)) {
        r.hasDate = false;
        timeText = m[1].str();
    } else {
        return false;
    }
    if (r.hasDate && (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31))
        return false;
    if (!timeText.empty() && !ParseTime(timeText, r.hour, r.minute, r.second))
        return false;
    out = r;
    return true;
}

}  // namespace platform::ole
