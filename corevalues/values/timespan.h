#pragma once
// CTimeSpan: a span of time in signed 64-bit seconds, in the shape the value
// system and its callers use (ATL's span type). CQorTime::AddTimeSpan takes
// it; values of the time-span kind hold one.
#include <cstdint>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CTimeSpan
{
public:
    constexpr CTimeSpan() noexcept : m_span(0) {}
    constexpr CTimeSpan(std::int64_t seconds) noexcept : m_span(seconds) {}
    constexpr CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
        : m_span(static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
                 static_cast<std::int64_t>(minutes) * 60 + seconds)
    {
    }

    // Whole units; every division truncates toward zero, so the parts of a
    // negative span are negative too.
    constexpr LONGLONG GetDays() const noexcept { return m_span / 86400; }
    constexpr LONGLONG GetTotalHours() const noexcept { return m_span / 3600; }
    constexpr LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    constexpr LONGLONG GetTotalMinutes() const noexcept { return m_span / 60; }
    constexpr LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    constexpr LONGLONG GetTotalSeconds() const noexcept { return m_span; }
    constexpr LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    constexpr std::int64_t GetTimeSpan() const noexcept { return m_span; }

    // Arithmetic wraps modulo 2^64 instead of overflowing.
    constexpr CTimeSpan operator+(CTimeSpan other) const noexcept { return CTimeSpan(Wrap(Bits(m_span) + Bits(other.m_span))); }
    constexpr CTimeSpan operator-(CTimeSpan other) const noexcept { return CTimeSpan(Wrap(Bits(m_span) - Bits(other.m_span))); }
    constexpr CTimeSpan operator-() const noexcept { return CTimeSpan(Wrap(0 - Bits(m_span))); }
    constexpr CTimeSpan& operator+=(CTimeSpan other) noexcept { return *this = *this + other; }
    constexpr CTimeSpan& operator-=(CTimeSpan other) noexcept { return *this = *this - other; }

    constexpr bool operator==(CTimeSpan other) const noexcept { return m_span == other.m_span; }
    constexpr bool operator!=(CTimeSpan other) const noexcept { return m_span != other.m_span; }
    constexpr bool operator<(CTimeSpan other) const noexcept { return m_span < other.m_span; }
    constexpr bool operator>(CTimeSpan other) const noexcept { return m_span > other.m_span; }
    constexpr bool operator<=(CTimeSpan other) const noexcept { return m_span <= other.m_span; }
    constexpr bool operator>=(CTimeSpan other) const noexcept { return m_span >= other.m_span; }

    // %D days, %H hours, %M minutes, %S seconds (the last three two digits),
    // %% a percent sign; any other character is copied.
    CString Format(const wchar_t* format) const
    {
        CString out;
        if (format == nullptr)
            return out;
        for (const wchar_t* p = format; *p != 0; ++p) {
            if (*p != L'%' || p[1] == 0) {
                out.AppendChar(*p);
                continue;
            }
            ++p;
            switch (*p) {
            case L'D':
                out.AppendFormat(L"%I64d", static_cast<long long>(GetDays()));
                break;
            case L'H':
                out.AppendFormat(L"%02ld", static_cast<LONG>(GetHours()));
                break;
            case L'M':
                out.AppendFormat(L"%02ld", static_cast<LONG>(GetMinutes()));
                break;
            case L'S':
                out.AppendFormat(L"%02ld", static_cast<LONG>(GetSeconds()));
                break;
            default:
                out.AppendChar(*p);
                break;
            }
        }
        return out;
    }

private:
    static constexpr std::uint64_t Bits(std::int64_t v) noexcept { return static_cast<std::uint64_t>(v); }
    static constexpr std::int64_t Wrap(std::uint64_t v) noexcept { return static_cast<std::int64_t>(v); }

    std::int64_t m_span;
};

static_assert(sizeof(CTimeSpan) == 8, "a span is stored as 8 bytes");
