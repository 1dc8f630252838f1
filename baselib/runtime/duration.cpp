#include "baselib/runtime/duration.h"

#include "platform/timeutil.h"

namespace {

DWORD SystemTickCount()
{
    return ::GetTickCount();
}

std::int64_t SystemCounter()
{
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

std::int64_t SystemFrequency()
{
    LARGE_INTEGER frequency;
    if (!::QueryPerformanceFrequency(&frequency))
        return 0;
    return frequency.QuadPart;
}

const CDurationClock g_systemClock{&SystemTickCount, &SystemCounter, &SystemFrequency};

}  // namespace

const CDurationClock& CDuration::SystemClock()
{
    return g_systemClock;
}

CDuration::CDuration(bool highResolution) : CDuration(g_systemClock, highResolution) {}

CDuration::CDuration(const CDurationClock& clock, bool highResolution) : m_clock(&clock)
{
    SetInitialTick(highResolution);
}

void CDuration::Start()
{
    SetInitialTick(m_highResStart.has_value());
}

void CDuration::SetInitialTick(bool highResolution)
{
    m_duration = 0;
    m_stopped = false;
    if (highResolution) {
        m_highResStart = m_clock->counter();
        m_tickStart.reset();
    } else {
        m_tickStart = m_clock->tickCount();
        m_highResStart.reset();
    }
}

DWORD CDuration::StopAndGetMillisecs()
{
    if (m_stopped)
        return static_cast<DWORD>(m_duration / 1000);
    m_stopped = true;
    const DWORD ms = GetEllapsedMiliseconds();
    m_duration = static_cast<std::uint64_t>(ms) * 1000;
    return ms;
}

std::uint64_t CDuration::StopAndGetMicroseconds()
{
    if (m_stopped)
        return m_duration;
    m_stopped = true;
    m_duration = GetEllapsedMicroseconds();
    return m_duration;
}

std::uint64_t CDuration::GetEllapsedMicroseconds() const
{
    if (m_highResStart) {
        std::int64_t freq;
        if (m_clock == &g_systemClock) {
            // The system counter's frequency is read once per process.
            static const std::int64_t systemFrequency = SystemFrequency();
            freq = systemFrequency;
        } else {
            freq = m_clock->frequency();
        }
        if (freq <= 0)
            return 0;
        const std::uint64_t delta = static_cast<std::uint64_t>(m_clock->counter() - *m_highResStart);
        // 128-bit product: counter * 1000000 overflows 64 bits after 21 days
        // at 10 MHz (five hours at 1 GHz), and a measurement may run longer.
        return static_cast<std::uint64_t>(static_cast<unsigned __int128>(delta) * 1000000u /
                                          static_cast<std::uint64_t>(freq));
    }
    if (m_tickStart)
        return static_cast<std::uint64_t>(static_cast<DWORD>(m_clock->tickCount() - *m_tickStart)) * 1000u;
    return 0;
}

DWORD CDuration::GetEllapsedMiliseconds() const
{
    if (m_highResStart)
        return static_cast<DWORD>(GetEllapsedMicroseconds() / 1000);
    if (m_tickStart)
        return static_cast<DWORD>(m_clock->tickCount() - *m_tickStart);
    return 0;
}

CDurationLogger::CDurationLogger(boost::intrusive_ptr<CLOGGER> logger, const CString& writerName,
                                 const CString& name, DWORD warningLimitMs, DWORD errorLimitMs,
                                 bool logStartAndEnd)
    : CDurationLogger(CDuration::SystemClock(), std::move(logger), writerName, name, warningLimitMs,
                      errorLimitMs, logStartAndEnd)
{
}

CDurationLogger::CDurationLogger(const CDurationClock& clock, boost::intrusive_ptr<CLOGGER> logger,
                                 const CString& writerName, const CString& name, DWORD warningLimitMs,
                                 DWORD errorLimitMs, bool logStartAndEnd)
    : m_duration(clock, false),
      m_logger(std::move(logger)),
      m_writerName(writerName),
      m_name(name),
      m_warningLimit(warningLimitMs),
      m_errorLimit(errorLimitMs),
      m_logStartAndEnd(logStartAndEnd)
{
    if (m_logStartAndEnd && m_logger) {
        CString text;
        text.Format(L"%s - START", m_name.GetString());
        m_logger->LogDirect(m_writerName, m_name, LOG_LEVEL_DEBUG, text);
    }
}

CDurationLogger::~CDurationLogger()
{
    if (!m_logger)
        return;
    const DWORD ms = m_duration.StopAndGetMillisecs();
    DWORD level;
    const wchar_t* format;
    if (ms > m_errorLimit) {
        level = LOG_LEVEL_ERROR;
        format = L"BIGTIME: %s - END, took %d ms";
    } else if (ms > m_warningLimit) {
        level = LOG_LEVEL_WARNING;
        format = L"BIGTIME: %s - END, took %d ms";
    } else if (m_logStartAndEnd) {
        level = LOG_LEVEL_DEBUG;
        format = L"%s - END, took %d ms";
    } else {
        return;
    }
    CString text;
    text.Format(format, m_name.GetString(), m_duration.StopAndGetMillisecs());
    m_logger->LogDirect(m_writerName, m_name, level, text);
}

void CDurationLogger::Log(boost::intrusive_ptr<CLOGGER> logger, const CString& writerName, const CString& name,
                          CDuration& duration)
{
    if (!logger)
        return;
    const DWORD ms = duration.StopAndGetMillisecs();
    CString text;
    text.Format(L"%s - END, took %d ms", name.GetString(), ms);
    logger->LogDirect(writerName, name, LOG_LEVEL_DEBUG, text);
}
