// Durations on an injected clock, and the scope logger's end lines.
#include <gtest/gtest.h>

#include "baselib/runtime/duration.h"
#include "testsupport/recordingsink.h"

namespace {

using qortest::RecordingSink;

// One fake clock for the whole file; each test sets it as it needs.
struct FakeClock {
    static DWORD tick;
    static std::int64_t counter;
    static std::int64_t frequency;
    static DWORD Tick() { return tick; }
    static std::int64_t Counter() { return counter; }
    static std::int64_t Frequency() { return frequency; }
    static const CDurationClock clock;
};
DWORD FakeClock::tick = 0;
std::int64_t FakeClock::counter = 0;
std::int64_t FakeClock::frequency = 10000000;
const CDurationClock FakeClock::clock{&FakeClock::Tick, &FakeClock::Counter, &FakeClock::Frequency};

class DurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeClock::tick = 1000;
        FakeClock::counter = 5000;
        FakeClock::frequency = 10000000;
    }
};

TEST_F(DurationTest, TickClockStopsOnceAndKeepsTheValue)
{
    CDuration d(FakeClock::clock);
    FakeClock::tick += 250;
    EXPECT_EQ(d.ContinuouslyGetMillisecs(), 250u);
    EXPECT_EQ(d.ContinuouslyGetMicroseconds(), 250000u);
    FakeClock::tick += 50;
    EXPECT_EQ(d.ContinuouslyGetMillisecs(), 300u);  // still running
    EXPECT_EQ(d.StopAndGetMillisecs(), 300u);
    FakeClock::tick += 1000;
    EXPECT_EQ(d.StopAndGetMillisecs(), 300u);
    EXPECT_EQ(d.StopAndGetMicroseconds(), 300000u);
    // The "continuously" readers measure from the start regardless of the stop.
    EXPECT_EQ(d.ContinuouslyGetMillisecs(), 1300u);

    d.Start();
    FakeClock::tick += 7;
    EXPECT_EQ(d.StopAndGetMicroseconds(), 7000u);
}

TEST_F(DurationTest, TickClockAcrossTheWrap)
{
    FakeClock::tick = 0xFFFFFF00u;
    CDuration d(FakeClock::clock);
    FakeClock::tick = 0x00000100u;  // 512 ms later, after the 49.7-day wrap
    EXPECT_EQ(d.StopAndGetMillisecs(), 512u);
    EXPECT_EQ(d.StopAndGetMicroseconds(), 512000u);
}

TEST_F(DurationTest, TwoHours)
{
    CDuration d(FakeClock::clock);
    FakeClock::tick += 7200000u;
    EXPECT_EQ(d.StopAndGetMillisecs(), 7200000u);
    EXPECT_EQ(d.StopAndGetMicroseconds(), 7200000000ull);

    CDuration h(FakeClock::clock, true);
    FakeClock::counter += 7200LL * FakeClock::frequency;
    EXPECT_EQ(h.StopAndGetMillisecs(), 7200000u);
    EXPECT_EQ(h.StopAndGetMicroseconds(), 7200000000ull);
}

TEST_F(DurationTest, HighResolutionKeepsMicrosecondsUntilMillisecondsStop)
{
    CDuration a(FakeClock::clock, true);
    FakeClock::counter += 12345678;  // 1.2345678 s at 10 MHz
    EXPECT_EQ(a.ContinuouslyGetMicroseconds(), 1234567u);
    EXPECT_EQ(a.StopAndGetMicroseconds(), 1234567u);
    EXPECT_EQ(a.StopAndGetMillisecs(), 1234u);

    CDuration b(FakeClock::clock, true);
    FakeClock::counter += 12345678;
    EXPECT_EQ(b.StopAndGetMillisecs(), 1234u);
    // The sub-millisecond part is gone once milliseconds stopped it.
    EXPECT_EQ(b.StopAndGetMicroseconds(), 1234000u);

    // Start keeps the high-resolution clock.
    b.Start();
    FakeClock::counter += 10;
    EXPECT_EQ(b.StopAndGetMicroseconds(), 1u);
}

TEST_F(DurationTest, NanosecondCounterOverManyHoursDoesNotOverflow)
{
    FakeClock::frequency = 1000000000;
    CDuration d(FakeClock::clock, true);
    FakeClock::counter += 30LL * 24 * 3600 * 1000000000LL;  // thirty days
    EXPECT_EQ(d.StopAndGetMicroseconds(), 30ull * 24 * 3600 * 1000000ull);
}

TEST(Duration, SystemClockRuns)
{
    CDuration tick;
    CDuration high(true);
    const std::uint64_t a = high.ContinuouslyGetMicroseconds();
    const std::uint64_t b = high.ContinuouslyGetMicroseconds();
    EXPECT_GE(b, a);
    EXPECT_LT(tick.ContinuouslyGetMillisecs(), 3600000u);
}

TEST_F(DurationTest, LoggerEndLinesByLimit)
{
    struct Case {
        DWORD elapsed;
        bool startAndEnd;
        DWORD endLevel;  // 0: no end line
        const wchar_t* endText;
    };
    const Case cases[] = {
        {800, false, 0, nullptr},
        {800, true, LOG_LEVEL_DEBUG, L"Query - END, took 800 ms"},
        {1000, true, LOG_LEVEL_DEBUG, L"Query - END, took 1000 ms"},
        {1000, false, 0, nullptr},
        {1001, false, LOG_LEVEL_WARNING, L"BIGTIME: Query - END, took 1001 ms"},
        {5000, true, LOG_LEVEL_WARNING, L"BIGTIME: Query - END, took 5000 ms"},
        {5001, false, LOG_LEVEL_ERROR, L"BIGTIME: Query - END, took 5001 ms"},
        {5001, true, LOG_LEVEL_ERROR, L"BIGTIME: Query - END, took 5001 ms"},
    };
    for (const Case& c : cases) {
        boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
        {
            CDurationLogger scope(FakeClock::clock, sink, L"DB", L"Query", 1000, 5000, c.startAndEnd);
            FakeClock::tick += c.elapsed;
        }
        const auto lines = sink->Lines();
        std::size_t next = 0;
        if (c.startAndEnd) {
            ASSERT_GE(lines.size(), 1u);
            EXPECT_EQ(lines[0].GetFormattedMessage(), CString(L"Query - START"));
            EXPECT_EQ(lines[0].GetLogLevel(), LOG_LEVEL_DEBUG);
            next = 1;
        }
        if (c.endLevel == 0) {
            EXPECT_EQ(lines.size(), next) << c.elapsed;
            continue;
        }
        ASSERT_EQ(lines.size(), next + 1) << c.elapsed;
        EXPECT_EQ(lines[next].GetLogLevel(), c.endLevel) << c.elapsed;
        EXPECT_EQ(lines[next].GetFormattedMessage(), CString(c.endText));
        EXPECT_EQ(lines[next].GetLogWriter(), CString(L"DB"));
        EXPECT_EQ(lines[next].GetSourceFunction(), CString(L"Query"));
        EXPECT_TRUE(lines[next].GetLogSource().IsEmpty());
    }
}

TEST_F(DurationTest, LoggerWithoutASinkWritesNothingAndStaticLogStops)
{
    {
        CDurationLogger scope(FakeClock::clock, nullptr, L"DB", L"Query", 0, 0, true);
        FakeClock::tick += 10000;
        EXPECT_EQ(scope.GetDuration().ContinuouslyGetMillisecs(), 10000u);
    }

    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink);
    CDuration d(FakeClock::clock);
    FakeClock::tick += 42;
    CDurationLogger::Log(sink, L"W", L"Step", d);
    FakeClock::tick += 100;
    EXPECT_EQ(d.StopAndGetMillisecs(), 42u);
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetFormattedMessage(), CString(L"Step - END, took 42 ms"));
    EXPECT_EQ(lines[0].GetLogLevel(), LOG_LEVEL_DEBUG);
    CDuration untouched(FakeClock::clock);
    CDurationLogger::Log(nullptr, L"W", L"Step", untouched);
    FakeClock::tick += 5;
    EXPECT_EQ(untouched.StopAndGetMillisecs(), 5u);
}

}  // namespace
