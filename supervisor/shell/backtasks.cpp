#include "supervisor/shell/backtasks.h"

#include <atomic>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qormessageids.h"
#include "corevalues/services/zunlogger.h"
#include "platform/timeutil.h"
#include "platform/ui/wnd.h"
#include "supervisor/shell/superapp.h"

namespace {

void Log(const wchar_t* source, DWORD level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(source, level, text);
}

// Guards the queue's not-ready flags and the making of the one queue.
std::mutex& ProcessorLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<HWND> g_targetWindow{nullptr};
std::atomic<bool> g_targetWindowSet{false};
CZunBackTaskProcessor* g_processor = nullptr;

int ValueOf(CGenericData* data, int fallback)
{
    if (auto* value = dynamic_cast<CGenericDataT<int>*>(data))
        return value->m_data;
    if (auto* value = dynamic_cast<CGenericDataT<unsigned int>*>(data))
        return static_cast<int>(value->m_data);
    return fallback;
}

}  // namespace

// ---------------------------------------------------------------- tasks

CZunBackTask::CZunBackTask() : m_dwStartTick(::GetTickCount()) {}

BOOL CZunBackTask::StartTask()
{
    m_dwStartTick = ::GetTickCount();
    return TRUE;
}

void CZunBackTask::SetTargetWindow(HWND window)
{
    g_targetWindow = window;
    g_targetWindowSet = window != nullptr;
}

HWND CZunBackTask::GetTargetWindow()
{
    HWND window = g_targetWindowSet ? g_targetWindow.load() : CSuperApp::GetMainWindowHandle();
    return window != nullptr && ::IsWindow(window) ? window : nullptr;
}

bool CZunBackTask::PostWithReference(UINT message, LPARAM lParam)
{
    HWND window = GetTargetWindow();
    if (window == nullptr)
        return false;
    IncRefCount();
    if (::PostMessage(window, message, reinterpret_cast<WPARAM>(this), lParam))
        return true;
    DecRefCount();
    return false;
}

CZunBackTaskGenReport::CZunBackTaskGenReport(const CString& monitorFile, const CString& outputFile)
    : m_strMonitorFile(monitorFile), m_strOutputFile(outputFile)
{
}

BOOL CZunBackTaskGenReport::StartTask()
{
    CZunBackTask::StartTask();
    Log(L"CZunBackTaskGenReport::StartTask", LOG_LEVEL_INFO, L"_BackTask_ - Start File: " + m_strMonitorFile);
    if (GetTargetWindow() == nullptr)
        return FALSE;
    auto* file = new CString(m_strMonitorFile);
    if (PostWithReference(WMS_LOAD_EXPORTED_MONITOR, reinterpret_cast<LPARAM>(file))) {
        Log(L"CZunBackTaskGenReport::StartTask", LOG_LEVEL_INFO,
            L"_BackTask_ - Load Request sent: " + m_strMonitorFile + L"!");
        return TRUE;
    }
    Log(L"CZunBackTaskGenReport::StartTask", LOG_LEVEL_ERROR,
        L"_BackTask_ - PostMessage FAILED: " + m_strMonitorFile + L"!");
    delete file;
    return FALSE;
}

BOOL CZunBackTaskGenReport::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    CGenericData* data = command->GetCommandData();
    switch (command->GetCommandID()) {
    case CMD_BACKTASK_SNAPSHOT_STATE:
        if (data != nullptr && ValueOf(data, 1) == 0) {
            m_bReadyToSave = TRUE;
            TrySaveReport();
        }
        return TRUE;
    case CMD_BACKTASK_DOCUMENT_LOADED:
        m_pDocument = data;
        if (m_pDocument != nullptr)
            TrySaveReport();
        else
            m_bDone = TRUE;
        return TRUE;
    case CMD_BACKTASK_SNAPSHOT_DONE: {
        CString text;
        text.Format(L"_BackTask_ - Snapshot Done: %d (%s to %s)", ValueOf(data, -1), m_strMonitorFile.GetString(),
                    m_strOutputFile.GetString());
        Log(L"CZunBackTaskGenReport::ProcessCommand", LOG_LEVEL_INFO, text);
        m_bDone = TRUE;
        return TRUE;
    }
    default: return CZunBackTask::ProcessCommand(command);
    }
}

void CZunBackTaskGenReport::TrySaveReport()
{
    if (m_pDocument == nullptr || !m_bReadyToSave || m_bSaveRequested)
        return;
    Log(L"CZunBackTaskGenReport::TrySaveReport", LOG_LEVEL_INFO,
        L"_BackTask_ - Try Save: " + m_strMonitorFile + L" to " + m_strOutputFile);
    HWND window = GetTargetWindow();
    if (window == nullptr) {
        m_bDone = TRUE;
        return;
    }
    auto* file = new CString(m_strOutputFile);
    if (::PostMessage(window, WMS_SAVE_MONITOR_SNAPSHOT, reinterpret_cast<WPARAM>(m_pDocument),
                      reinterpret_cast<LPARAM>(file))) {
        Log(L"CZunBackTaskGenReport::TrySaveReport", LOG_LEVEL_INFO,
            L"_BackTask_ - Save Request sent: " + m_strOutputFile + L"!");
        m_bSaveRequested = TRUE;
        return;
    }
    Log(L"CZunBackTaskGenReport::TrySaveReport", LOG_LEVEL_ERROR,
        L"_BackTask_ - PostMessage FAILED: " + m_strOutputFile + L"!");
    delete file;
    m_bDone = TRUE;
}

BOOL CZunBackTaskControlApp::StartTask()
{
    CZunBackTask::StartTask();
    return PostWithReference(WMS_CONTROL_MONITORS, static_cast<LPARAM>(m_nControlCode)) ? TRUE : FALSE;
}

BOOL CZunBackTaskControlApp::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() != CMD_BACKTASK_CONTROL_DONE)
        return CZunBackTask::ProcessCommand(command);
    CString text;
    text.Format(L"_BackTask_ - Control: %d", m_nControlCode);
    Log(L"CZunBackTaskControlApp::ProcessCommand", LOG_LEVEL_INFO, text);
    m_bDone = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------- queue

CZunBackTaskProcessor::~CZunBackTaskProcessor()
{
    StopQorTimer(m_pTimer, true);
}

CZunBackTaskProcessor& CZunBackTaskProcessor::GetInstance()
{
    std::lock_guard<std::mutex> lock(ProcessorLock());
    if (g_processor == nullptr) {
        g_processor = new CZunBackTaskProcessor;
        g_processor->IncRefCount();
    }
    return *g_processor;
}

void CZunBackTaskProcessor::ReleaseInstance()
{
    CZunBackTaskProcessor* processor = nullptr;
    {
        std::lock_guard<std::mutex> lock(ProcessorLock());
        std::swap(processor, g_processor);
    }
    if (processor != nullptr) {
        processor->StopTimer();
        processor->DecRefCount();
    }
}

void CZunBackTaskProcessor::ClearNotReady(DWORD bits)
{
    std::lock_guard<std::mutex> lock(ProcessorLock());
    m_dwNotReady &= ~bits;
}

DWORD CZunBackTaskProcessor::GetNotReady() const
{
    std::lock_guard<std::mutex> lock(ProcessorLock());
    return m_dwNotReady;
}

CQorError CZunBackTaskProcessor::StartTimer()
{
    return StartQorTimer(m_pTimer, 1000, 1000, this, 0);
}

void CZunBackTaskProcessor::StopTimer()
{
    StopQorTimer(m_pTimer, true);
}

BOOL CZunBackTaskProcessor::AddTask(const boost::intrusive_ptr<CZunBackTask>& task)
{
    return task ? PostCommand(CMD_BACKTASK_ADD, task.get()) : FALSE;
}

BOOL CZunBackTaskProcessor::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() == CMD_BACKTASK_ADD) {
        boost::intrusive_ptr<CZunBackTask> task(dynamic_cast<CZunBackTask*>(command->GetCommandData()));
        if (!task)
            return TRUE;
        if (task->GetCommandProcessor() == nullptr && GetCommandProcessor() != nullptr)
            task->SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(GetCommandProcessor()));
        m_queue.push_back(task);
        CString text;
        text.Format(L"_BackTask_ - Task added: %d", static_cast<int>(m_queue.size()));
        Log(L"CZunBackTaskProcessor::ProcessCommand", LOG_LEVEL_INFO, text);
        CheckRunTasks();
        return TRUE;
    }
    if (command->GetCommandID() == MMID_TIMER_ELLAPSED) {
        if (m_pTimer && command->GetCommandData() == m_pTimer.get())
            CheckRunTasks();
        return TRUE;
    }
    return CCommandTarget::ProcessCommand(command);
}

void CZunBackTaskProcessor::CheckRunTasks()
{
    Log(L"CZunBackTaskProcessor::CheckRunTasks", LOG_LEVEL_INFO, L"_BackTask_");
    if (const DWORD notReady = GetNotReady(); notReady != 0) {
        CString text;
        text.Format(L"_BackTask_ - Not ready: %u", notReady);
        Log(L"CZunBackTaskProcessor::CheckRunTasks", LOG_LEVEL_INFO, text);
        return;
    }
    if (m_pRunningTask) {
        if (m_pRunningTask->IsRunning()) {
            if (m_dwTimeout == 0)
                return;
            const DWORD elapsed = ::GetTickCount() - m_pRunningTask->GetStartTick();
            if (elapsed <= m_dwTimeout)
                return;
            CString text;
            text.Format(L"_BackTask_ - Task Timeout: %u, Run: %u", m_dwTimeout, elapsed);
            Log(L"CZunBackTaskProcessor::CheckRunTasks", LOG_LEVEL_INFO, text);
        }
        m_pRunningTask.reset();
    }
    CString text;
    text.Format(L"_BackTask_ - Waiting %d tasks", static_cast<int>(m_queue.size()));
    Log(L"CZunBackTaskProcessor::CheckRunTasks", LOG_LEVEL_INFO, text);
    for (size_t n = m_queue.size(); n > 0 && !m_queue.empty(); --n) {
        boost::intrusive_ptr<CZunBackTask> task = m_queue.front();
        m_queue.pop_front();
        if (task->StartTask()) {
            Log(L"CZunBackTaskProcessor::CheckRunTasks", LOG_LEVEL_INFO, L"_BackTask_ - Task Running");
            m_pRunningTask = task;
            return;
        }
        Log(L"CZunBackTaskProcessor::CheckRunTasks", LOG_LEVEL_INFO, L"_BackTask_ - Task ended");
    }
}

// ---------------------------------------------------------------- main window

bool HandleBackTaskMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WMS_LOAD_EXPORTED_MONITOR: {
        // The reference the message carried becomes ours.
        boost::intrusive_ptr<CZunBackTask> task(reinterpret_cast<CZunBackTask*>(wParam), false);
        auto* heapFile = reinterpret_cast<CString*>(lParam);
        if (heapFile == nullptr)
            return true;
        const CString file = *heapFile;
        delete heapFile;
        // No monitor kind can be opened by this program yet: the run goes
        // on with its next task.
        Log(L"CMainFrame::OnQormonRequestLoadExported", LOG_LEVEL_ERROR, L"Failed to open monitor document: " + file);
        if (task)
            task->PostCommand(CMD_BACKTASK_DOCUMENT_LOADED, nullptr);
        return true;
    }
    case WMS_SAVE_MONITOR_SNAPSHOT: {
        auto* heapFile = reinterpret_cast<CString*>(lParam);
        delete heapFile;
        return true;
    }
    case WMS_CONTROL_MONITORS: {
        boost::intrusive_ptr<CZunBackTask> task(reinterpret_cast<CZunBackTask*>(wParam), false);
        const int code = static_cast<int>(lParam);
        if (code < BACKTASK_CLOSE_PROGRAM || code > BACKTASK_STOP_MONITORS)
            return true;
        if (code == BACKTASK_CLOSE_PROGRAM)
            ::PostMessage(frame, WM_CLOSE, 0, 0);
        // (Starting and stopping the monitors: there are none to drive.)
        if (task)
            task->PostCommand(CMD_BACKTASK_CONTROL_DONE, new CGenericDataT<unsigned int>(static_cast<unsigned int>(code)));
        return true;
    }
    default: return false;
    }
}

BOOL QueueReportTasks(CCommandProcessorBase* processor, DWORD timeoutMs, const CString& monitorFile,
                      const CString& outputFile)
{
    CZunBackTaskProcessor& tasks = CZunBackTaskProcessor::GetInstance();
    tasks.SetTimeout(timeoutMs);
    tasks.SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(processor));
    if (tasks.StartTimer().IsFailed()) {
        Log(L"QueueReportTasks", LOG_LEVEL_ERROR, L"_BackTask_ - the task timer did not start");
        return FALSE;
    }
    const boost::intrusive_ptr<CZunBackTask> run[] = {
        new CZunBackTaskControlApp(BACKTASK_START_MONITORS), new CZunBackTaskGenReport(monitorFile, outputFile),
        new CZunBackTaskControlApp(BACKTASK_STOP_MONITORS), new CZunBackTaskControlApp(BACKTASK_CLOSE_PROGRAM)};
    for (const auto& task : run)
        if (!tasks.AddTask(task))
            return FALSE;
    return TRUE;
}

void BackTaskStageDone(DWORD bits)
{
    std::lock_guard<std::mutex> lock(ProcessorLock());
    if (g_processor != nullptr)
        g_processor->m_dwNotReady &= ~bits;
}
