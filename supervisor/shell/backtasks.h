#pragma once
// The report run's task queue: without a user, the program waits until it is
// connected, logged on and loaded, then runs its tasks one after another on
// a one-second timer (start the monitors, produce the report, stop the
// monitors, close), giving each a time limit. Tasks act by posting messages
// to the main window, which answers by posting commands back to the task.
#include <deque>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/timer.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

// Commands of the queue and its tasks.
inline constexpr UINT CMD_BACKTASK_ADD = 2000101;
inline constexpr UINT CMD_BACKTASK_SNAPSHOT_STATE = 1030015;   // data value 0: the snapshot can be saved
inline constexpr UINT CMD_BACKTASK_DOCUMENT_LOADED = 1030016;  // data: the document; none: it failed
inline constexpr UINT CMD_BACKTASK_SNAPSHOT_DONE = 1030017;    // data value: the result code
inline constexpr UINT CMD_BACKTASK_CONTROL_DONE = 1030018;     // data value: the control code

// What tasks ask of the main window.
inline constexpr UINT WMS_LOAD_EXPORTED_MONITOR = 0x817B;  // wParam task (a reference), lParam heap CString*
inline constexpr UINT WMS_SAVE_MONITOR_SNAPSHOT = 0x817C;  // wParam document, lParam heap CString*
inline constexpr UINT WMS_CONTROL_MONITORS = 0x817D;       // wParam task (a reference) or null, lParam code

// Control codes.
inline constexpr int BACKTASK_CLOSE_PROGRAM = 0;
inline constexpr int BACKTASK_START_MONITORS = 1;
inline constexpr int BACKTASK_STOP_MONITORS = 2;

// Start-up stages the queue waits for (all set at creation).
inline constexpr DWORD BACKTASK_WAIT_CONNECTION = 0x1;
inline constexpr DWORD BACKTASK_WAIT_LOGIN = 0x2;
inline constexpr DWORD BACKTASK_WAIT_DATABASE_CACHE = 0x4;
inline constexpr DWORD BACKTASK_WAIT_REST_ENTITIES = 0x8;

class CZunBackTask : public CCommandTarget
{
public:
    CZunBackTask();
    // Records the start; TRUE while the task goes on working afterwards.
    virtual BOOL StartTask();
    virtual BOOL IsRunning() { return FALSE; }
    DWORD GetStartTick() const { return m_dwStartTick; }

    // Where tasks post their requests; the program's main window unless a
    // window was set (null: none).
    static void SetTargetWindow(HWND window);
    static HWND GetTargetWindow();

protected:
    // Posts a message carrying a reference to this task; false (and the
    // reference given back) when it cannot be delivered.
    bool PostWithReference(UINT message, LPARAM lParam);

    DWORD m_dwStartTick;
};

// Opens a saved monitor, waits for its snapshot to be ready, has it saved
// to the output file.
class CZunBackTaskGenReport : public CZunBackTask
{
public:
    CZunBackTaskGenReport(const CString& monitorFile, const CString& outputFile);
    BOOL StartTask() override;
    BOOL IsRunning() override { return !m_bDone; }

    const CString& GetMonitorFile() const { return m_strMonitorFile; }
    bool IsSaveRequested() const { return m_bSaveRequested != FALSE; }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    void TrySaveReport();

    CString m_strMonitorFile;
    CString m_strOutputFile;
    void* m_pDocument = nullptr;
    BOOL m_bDone = FALSE;
    BOOL m_bReadyToSave = FALSE;
    BOOL m_bSaveRequested = FALSE;
};

// Starts or stops the monitors, or closes the program.
class CZunBackTaskControlApp : public CZunBackTask
{
public:
    explicit CZunBackTaskControlApp(int code) : m_nControlCode(code) {}
    BOOL StartTask() override;
    BOOL IsRunning() override { return !m_bDone; }
    int GetControlCode() const { return m_nControlCode; }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    BOOL m_bDone = FALSE;
    int m_nControlCode;
};

class CZunBackTaskProcessor : public CCommandTarget
{
public:
    CZunBackTaskProcessor() = default;
    ~CZunBackTaskProcessor() override;

    // The program's one queue, made on first use; released by Release.
    static CZunBackTaskProcessor& GetInstance();
    static void ReleaseInstance();

    // 0: a task may run for ever.
    void SetTimeout(DWORD milliseconds) { m_dwTimeout = milliseconds; }
    // A start-up stage is done (any thread).
    void ClearNotReady(DWORD bits);
    DWORD GetNotReady() const;
    // Ticks every second, the first after a second.
    CQorError StartTimer();
    void StopTimer();
    // Queues a task through the processor's thread.
    BOOL AddTask(const boost::intrusive_ptr<CZunBackTask>& task);

    // Starts the next task when the program is ready and no task runs (or
    // the running one overran its time).
    void CheckRunTasks();
    size_t GetWaitingCount() const { return m_queue.size(); }
    boost::intrusive_ptr<CZunBackTask> GetRunningTask() const { return m_pRunningTask; }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

private:
    friend void BackTaskStageDone(DWORD bits);

    std::deque<boost::intrusive_ptr<CZunBackTask>> m_queue;
    boost::intrusive_ptr<CZunBackTask> m_pRunningTask;
    boost::intrusive_ptr<CTimer> m_pTimer;
    DWORD m_dwNotReady = 0xF;
    DWORD m_dwTimeout = 0;
};

// The main window's side: the three requests a task posts. True when the
// message was one of them (result 0).
bool HandleBackTaskMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

// The report run: the queue gets its time limit (0: none), the processor its
// tasks run on and its timer, then the run's four tasks in order (start the
// monitors, the report of the monitor file, stop the monitors, close).
BOOL QueueReportTasks(CCommandProcessorBase* processor, DWORD timeoutMs, const CString& monitorFile,
                      const CString& outputFile);
// A start-up stage of the report run is done; nothing outside a report run.
void BackTaskStageDone(DWORD bits);
