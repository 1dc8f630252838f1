#pragma once
// Puts a time zone in force for one scope (TZ plus tzset) and restores the
// previous one afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qortest {

class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneScope()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace qortest
