#pragma once
// CDuration measures elapsed time on the millisecond tick count (the default)
// or on the high-resolution performance counter. CDurationLogger is a scope
// guard that logs how long its scope took, as a warning or an error
// ("BIGTIME") above two limits.
#include <cstdint>
#include <optional>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"

// Where a duration reads its time. The system clocks are the default; tests
// and simulations hand in their own.
struct CDurationClock {
    DWORD (*tickCount)();           // milliseconds, wrapping at 32 bits
    std::int64_t (*counter)();      // high-resolution counter
    std::int64_t (*frequency)();    // counter units per second
};

class CDuration
{
public:
    explicit CDuration(bool highResolution = false);
    // Measures with `clock`, which must outlive the duration.
    CDuration(const CDurationClock& clock, bool highResolution = false);

    // Restarts with the same clock as the last start.
    void Start();

    // First call: stops and keeps the elapsed time; later calls return it.
    DWORD StopAndGetMillisecs();
    std::uint64_t StopAndGetMicroseconds();
    // Elapsed time so far; the duration keeps running.
    DWORD ContinuouslyGetMillisecs() const { return GetEllapsedMiliseconds(); }
    std::uint64_t ContinuouslyGetMicroseconds() const { return GetEllapsedMicroseconds(); }

    // The process's system clock (tick count and performance counter).
    static const CDurationClock& SystemClock();

protected:
    void SetInitialTick(bool highResolution);
    std::uint64_t GetEllapsedMicroseconds() const;
    DWORD GetEllapsedMiliseconds() const;

private:
    std::uint64_t m_duration = 0;  // microseconds, fixed by the first stop
    std::optional<std::int64_t> m_highResStart;
    std::optional<DWORD> m_tickStart;
    bool m_stopped = false;
    const CDurationClock* m_clock;
};

class CDurationLogger
{
public:
    // Logs "<name> - START" at Debug when `logStartAndEnd` is set.
    CDurationLogger(boost::intrusive_ptr<CLOGGER> logger, const CString& writerName, const CString& name,
                    DWORD warningLimitMs, DWORD errorLimitMs, bool logStartAndEnd);
    CDurationLogger(const CDurationClock& clock, boost::intrusive_ptr<CLOGGER> logger, const CString& writerName,
                    const CString& name, DWORD warningLimitMs, DWORD errorLimitMs, bool logStartAndEnd);
    // The end line: Error above the error limit, Warning above the warning
    // limit (both "BIGTIME"), otherwise Debug when start and end are logged.
    ~CDurationLogger();

    CDurationLogger(const CDurationLogger&) = delete;
    CDurationLogger& operator=(const CDurationLogger&) = delete;

    const CDuration& GetDuration() const { return m_duration; }

    // Stops `duration` and logs "<name> - END, took <ms> ms" at Debug.
    static void Log(boost::intrusive_ptr<CLOGGER> logger, const CString& writerName, const CString& name,
                    CDuration& duration);

private:
    CDuration m_duration;
    boost::intrusive_ptr<CLOGGER> m_logger;
    CString m_writerName;
    CString m_name;
    DWORD m_warningLimit;
    DWORD m_errorLimit;
    bool m_logStartAndEnd;
};
