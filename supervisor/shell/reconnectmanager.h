#pragma once
// CReconnectManager: runs the program's SQL so that a broken database
// connection is reopened instead of failing the statement. A statement that
// fails while the database still answers fails at once; otherwise the
// connection is handed to the reconnect thread, the main window is told
// (0x8162), and the caller waits, bounded, for the reopened connection and
// tries once more. In report mode, after the user gave up, or without a
// running thread, nothing waits: the statement fails at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDatabase;
class CRecordset;

inline constexpr UINT WMS_DB_CONNECTION_LOST = 0x8162;
inline constexpr UINT WMS_DB_RECONNECTED = 0x8163;

// One connection to reopen and the caller waiting for it.
struct DB_RECONNECT {
    CDatabase* m_pDatabase = nullptr;
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_bSignalled = false;
    void Signal();
    // False when the bound passed first.
    bool Wait(std::chrono::milliseconds limit);
};

class CReconnectManager
{
public:
    static CReconnectManager& GetInstance();

    CReconnectManager();
    ~CReconnectManager();

    // Starts the reconnect thread ("SupervisorReconnectThread").
    BOOL Initialize(HWND mainWindow, DWORD uiThreadId);
    void StopReconnectThread();
    bool IsRunning() const { return m_thread.joinable(); }

    // Where reconnections go: the full connection string (read afresh for
    // each attempt).
    void SetConnectionSource(std::function<CString()> source) { m_source = std::move(source); }
    // The reconnect window (or the main frame standing for it) is open:
    // attempts may run. Until then requests wait in order.
    void SetReconnectAllowed(bool allowed);
    void SetGivenUp(bool givenUp) { m_bGivenUp = givenUp; }
    void SetNoWaiting(bool noWaiting) { m_bNoWaiting = noWaiting; }
    void SetWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }
    void SetRetryInterval(std::chrono::milliseconds interval) { m_retryInterval = interval; }
    size_t GetPendingCount();

    // 1 executed, 0 failed, -1 no main window.
    int EnsureExecuteSQLCommand(CDatabase* database, const CString& sql, const CString& context, BOOL showError);
    // 1 opened, 0 failed, -1 no main window.
    int EnsureExecuteSQLRead(CRecordset* recordset, const CString& sql);
    BOOL ExecuteSQLCommand(CDatabase* database, const CString& sql, const CString& context, BOOL showError);
    BOOL IsDatabaseUp(CDatabase* database);

private:
    // Hands the connection to the thread, tells the main window, waits.
    bool RequestAndWait(CDatabase* database, const wchar_t* source);
    bool OpenRead(CRecordset* recordset, const CString& sql);
    void Run();
    bool ReconnectFirst();

    std::function<CString()> m_source;
    HWND m_mainWindow = nullptr;
    DWORD m_uiThreadId = static_cast<DWORD>(-1);
    std::atomic<bool> m_bGivenUp{false};
    std::atomic<bool> m_bNoWaiting{false};
    std::chrono::milliseconds m_waitLimit{120000};
    std::chrono::milliseconds m_retryInterval{2000};

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false;
    bool m_bAllowed = false;
    bool m_bConnected = true;
    std::deque<std::shared_ptr<DB_RECONNECT>> m_pending;
};
