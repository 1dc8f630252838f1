#pragma once
// Background tidying of a monitored folder: old files into dated folders
// under "OLD", executed files into dated folders under "EXECUTED_OK",
// executed files deleted after some days, empty folders removed. Runs on the
// platform's work pool at background priority, at most one job per location
// at a time and at most one start a minute.
#include <atomic>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct CDBRemoteHousekeepingJob
{
    // Shared with the listener, so that a job outliving its listener still
    // clears a flag that exists.
    std::shared_ptr<std::atomic<BYTE>> m_busy;
    CString m_folder;
    CString m_root;
    DWORD m_oldFilesDays = 7;
    DWORD m_goodFilesDays = 14;
    boost::intrusive_ptr<CLOGGER> m_log;
};

class CDBRemoteHousekeeping
{
public:
    CDBRemoteHousekeeping();

    // Queues the job when a minute has passed since the last start and no
    // job of this location is queued or running; true when it was queued.
    bool StartMoveOldFiles(const CString& folder, const CString& root, DWORD oldFilesDays, DWORD goodFilesDays,
                           CLOGGER* log);
    bool IsBusy() const { return m_busy->load() != 0; }
    // For tests: pretend the last start was that long ago.
    void SetLastStartTick(DWORD tick) { m_lastStart = tick; }

    // The job itself, run on a pool thread (tests may call it directly).
    static void Run(const CDBRemoteHousekeepingJob& job);

private:
    DWORD m_lastStart;
    std::shared_ptr<std::atomic<BYTE>> m_busy;
};
