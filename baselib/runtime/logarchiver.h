#pragma once
// CLogArchiver: the housekeeping of a log's earlier days that the text log
// and the binary log share. Each kind of log keeps one archiver for the
// process; its passes run on background threads, one at a time, and each pass
// lists the log folder, holds a file before it zips or deletes it (so that no
// writer of any process opens it meanwhile, and a live log is never taken),
// and deletes archives older than the days to keep. What a pass zips, and
// which names belong to which log, stays with each log.
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "baselib/runtime/backgroundpasses.h"
#include "platform/wintypes.h"

class CLogArchiver
{
public:
    CLogArchiver() = default;
    CLogArchiver(const CLogArchiver&) = delete;
    CLogArchiver& operator=(const CLogArchiver&) = delete;

    // Runs the pass on a thread of its own; false when none was started.
    bool Start(std::function<void()> pass) { return m_passes.Start(std::move(pass)); }
    // No new pass starts; waits for the running ones.
    void Stop() { m_passes.Stop(); }
    // Whether every pass has ended within the time.
    bool WaitIdle(DWORD ms) { return m_passes.WaitIdle(ms); }
    // Sleeps for the delay; false when stopping.
    bool Sleep(DWORD ms) { return m_passes.Sleep(ms); }
    bool Stopping() { return m_passes.Stopping(); }

    // The pass's turn: only one pass of an archiver works at a time; a pass
    // whose turn is not held finds another one working and ends at once.
    class CTurn
    {
    public:
        explicit CTurn(CLogArchiver& archiver);
        ~CTurn();
        CTurn(const CTurn&) = delete;
        CTurn& operator=(const CTurn&) = delete;
        bool Held() const { return m_held; }

    private:
        CLogArchiver& m_archiver;
        bool m_held = false;
    };

    // Whether a file of that age (seconds) is past the days to keep; never
    // when keepDays is 0 or less.
    static bool Expired(std::int64_t ageSeconds, int keepDays);
    // The delay of a pass after a day change, drawn evenly from [lowMs, highMs].
    static DWORD DrawDelay(DWORD lowMs, DWORD highMs);
    // The names of the folder's entries (none when it cannot be read).
    static std::vector<std::string> ListFolder(const std::string& folder);
    // lstat of a regular file: folders, links and the like answer false.
    static bool RegularFile(const std::string& path, struct stat& st);
    // Deletes each of the archives (names in the folder) that is a regular
    // file past keepDays at `now` and that no writer holds.
    static void DeleteExpired(const std::string& folder, const std::vector<std::string>& names, std::int64_t now,
                              int keepDays);
    // Removes what a failed zip left behind, unless another writer holds it
    // (then the file was not created by this pass).
    static void DropPartialArchive(const std::string& zipPath);

private:
    CBackgroundPasses m_passes;
    std::atomic<LONG> m_busy{0};
};

// The local day a log's day files are named after, as year*10000+month*100+day
// (0 when the time cannot be read); whole dates, so that the same day of
// another month is another day.
int QorLogDateNumber(std::int64_t when);
// The first second of the local day after the one of `when` (0 when unknown),
// so that a line of the same day needs no calendar.
std::int64_t QorLogNextDayStart(std::int64_t when);

// A log file held by an archiving pass while it is zipped or deleted: opened
// for reading, sharing only deleting, so that the hold fails while any writer
// has the file open and no writer (nor another pass) opens it while held. An
// empty path holds nothing.
class CHeldLogFile
{
public:
    explicit CHeldLogFile(const std::string& path);
    ~CHeldLogFile();
    CHeldLogFile(const CHeldLogFile&) = delete;
    CHeldLogFile& operator=(const CHeldLogFile&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
