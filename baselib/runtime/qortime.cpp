#include "baselib/runtime/qortime.h"

namespace {

CQorTime MakeClamped(int year, int month, int day, int hour, int minute, int second)
{
    // A zone in which a distinguished value cannot be converted leaves it 0
    // rather than failing the load of the library.
    try {
        CQorTime t;
        t.SetDateTime(year, month, day, hour, minute, second, -1);
        return t;
    } catch (const CHResultException&) {
        return CQorTime();
    }
}

const CQorTime& InvalidTime()
{
    static const CQorTime t = MakeClamped(1999, 1, 1, 1, 1, 1);
    return t;
}

const CQorTime& InvalidTime2()
{
    static const CQorTime t = MakeClamped(1999, 1, 1, 1, 1, 2);
    return t;
}

const CQorTime& MaximumTime()
{
    static const CQorTime t = MakeClamped(2037, 12, 31, 23, 59, 59);
    return t;
}

// Fixes the values under the zone rules in force when the library loads;
// first use from another library's load still finds them built.
struct DistinguishedTimesAtLoad {
    DistinguishedTimesAtLoad()
    {
        InvalidTime();
        InvalidTime2();
        MaximumTime();
    }
} g_distinguishedTimesAtLoad;

}  // namespace

const CQorTime GetINVALID_TIME()
{
    return InvalidTime();
}

const CQorTime GetINVALID_TIME2()
{
    return InvalidTime2();
}

const CQorTime GetMAXIMUM_TIME()
{
    return MaximumTime();
}

CQorTime ConstructCTime(int year, int month, int day, int hour, int minute, int second,
                        const CQorTime& fallback, int dst) noexcept
{
    try {
        CQorTime t;
        t.SetDateTime(CQorTime::NormalizeYear(year), month, day, hour, minute, second, dst);
        return t;
    } catch (...) {
        return fallback;
    }
}
