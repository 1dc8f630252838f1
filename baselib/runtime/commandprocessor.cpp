#include "baselib/runtime/commandprocessor.h"

#include "baselib/runtime/zunthreadstimer.h"
#include "platform/msgqueue.h"
#include "platform/thread.h"
#include "platform/timeutil.h"

namespace {

constexpr DWORD kErrorAlreadyInitialized = 1247;  // 0x800704DF as a CQorError
constexpr LONG kNoEvent = static_cast<LONG>(0xFFFFFFFFu);
constexpr DWORD kNoThreadId = 0xFFFFFFFFu;
constexpr DWORD kMaxWaitEvents = MAXIMUM_WAIT_OBJECTS - 1;

CQorError LastError() { return CQorError(static_cast<DWORD>(::GetLastError())); }

void CloseIfSet(HANDLE& handle)
{
    if (handle) {
        ::CloseHandle(handle);
        handle = nullptr;
    }
}

}  // namespace

// --- CCommandProcessorBase ---

CCommandProcessorBase::CCommandProcessorBase(int waitForStart, const CString& name)
    : m_name(name.IsEmpty() ? CString(L"CommandProcessor") : name), m_waitForStart(waitForStart)
{
}

CCommandProcessorBase::~CCommandProcessorBase()
{
    if (HANDLE thread = m_hThread.exchange(nullptr))
        ::CloseHandle(thread);
    CloseIfSet(m_hStarted);
}

bool CCommandProcessorBase::IsProcessorThread() const { return GetThreadID() == ::GetCurrentThreadId(); }

LONG CCommandProcessorBase::DecRefCount()
{
    LONG now;
    {
        std::lock_guard lock(m_lifeLock);
        now = InternalDecRefCount();
        // Only the thread's own hold is left: nobody can post or stop any
        // more, so the thread ends after what is queued and frees the object.
        if (now == 1 && m_threadHold)
            AddCommandToQueue(nullptr);
    }
    if (now == 0)
        delete this;
    return now;
}

void CCommandProcessorBase::HoldForThread()
{
    std::lock_guard lock(m_lifeLock);
    // An object nobody holds through intrusive pointers (on the stack, or
    // still being set up) keeps the owner's lifetime rules; its destructor
    // waits for the thread instead.
    if (!m_threadHold && GetRefCount() > 0) {
        CReferenceCount::IncRefCount();
        m_threadHold = true;
    }
}

void CCommandProcessorBase::ReleaseFromThread()
{
    LONG now;
    {
        std::lock_guard lock(m_lifeLock);
        if (!m_threadHold)
            return;
        m_threadHold = false;
        now = InternalDecRefCount();
    }
    if (now == 0)
        delete this;
}

BOOL CCommandProcessorBase::InitInstance()
{
    // Made on this thread, so the report can read its times; the handle is
    // ours and closing it at clear-up makes the tracker drop out.
    CZunThreadsTimer::GetInstance()->AddThreadTracker(
        new CZunThreadTimesTracker(GetThreadHandle(), GetThreadID(), GetThreadName()));
    return TRUE;
}

void CCommandProcessorBase::ExitInstance() { m_exit.exchange(1); }

BOOL CCommandProcessorBase::IsUp() const
{
    if (IsExitSet())
        return FALSE;
    // The thread's own flag stands for asking the system whether it is still
    // active: it is cleared as the thread's routine ends, and reading it
    // costs no lock on a path every post takes.
    return GetThreadHandle() && m_threadRunning.load() ? TRUE : FALSE;
}

CQorError CCommandProcessorBase::ProcessUntil(HANDLE, DWORD) { return CQorError(static_cast<LONG>(E_NOTIMPL)); }

void CCommandProcessorBase::SignalStarted(BOOL started)
{
    m_started.store(started);
    if (m_hStarted)
        ::SetEvent(m_hStarted);
}

bool CCommandProcessorBase::HasThreadEnded() const
{
    HANDLE thread = GetThreadHandle();
    return !thread || ::WaitForSingleObject(thread, 0) != WAIT_TIMEOUT;
}

void CCommandProcessorBase::WaitForThreadEnd()
{
    HANDLE thread = GetThreadHandle();
    if (thread && !IsProcessorThread())
        ::WaitForSingleObject(thread, INFINITE);
}

CQorError CCommandProcessorBase::StartProcessor(DWORD waitMilliseconds)
{
    if (IsUp())
        return CQorError(kErrorAlreadyInitialized);
    // The exit flag is never reset: a processor runs once.
    if (IsExitSet())
        return CQorError(EC_InitFailed);
    ClearCommandProcessor();
    m_hStarted = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_hStarted)
        return LastError();
    m_started.store(FALSE);
    CQorError created = CreateQorThread();
    if (created.IsFailed())
        return created;
    ::ResumeThread(GetThreadHandle());
    if (!m_waitForStart)
        return CQorErrorOKClass();
    switch (::WaitForSingleObject(m_hStarted, waitMilliseconds)) {
    case WAIT_OBJECT_0: return m_started.load() ? CQorError(CQorErrorOKClass()) : CQorError(EC_InitFailed);
    case WAIT_TIMEOUT: StopProcessor(0); return CQorError(EC_InitFailed);
    default: {
        CQorError error = LastError();
        StopProcessor(0);
        return error;
    }
    }
}

CQorError CCommandProcessorBase::StopProcessor(DWORD waitMilliseconds)
{
    if (!IsUp()) {
        // A thread that has set its exit flag may still be returning from its
        // loop; its handles stay until it is gone.
        if (HasThreadEnded())
            ClearCommandProcessor();
        return CQorErrorOKClass();
    }
    AddCommandToQueue(nullptr);
    if (IsProcessorThread())
        return CQorErrorOKClass();
    HANDLE thread = GetThreadHandle();
    if (!thread) {
        ClearCommandProcessor();
        return CQorErrorOKClass();
    }
    switch (::WaitForSingleObject(thread, waitMilliseconds)) {
    case WAIT_OBJECT_0: ClearCommandProcessor(); return CQorErrorOKClass();
    case WAIT_TIMEOUT:
        // Never killed: the thread keeps its handles and ends on its own.
        return CQorError(ERROR_TIMEOUT);
    default: return LastError();
    }
}

void CCommandProcessorBase::ClearCommandProcessor()
{
    if (HANDLE thread = m_hThread.exchange(nullptr))
        ::CloseHandle(thread);
    m_threadId.store(kNoThreadId);
    CloseIfSet(m_hStarted);
}

// --- CCommandProcessor ---

CCommandProcessor::CCommandProcessor(int waitForStart, const CString& name, DWORD waitTimeout, int alertable)
    : CCommandProcessorBase(waitForStart, name), m_alertable(alertable), m_waitTimeout(waitTimeout)
{
}

CCommandProcessor::~CCommandProcessor()
{
    if (IsUp())
        StopProcessor(60000);
    WaitForThreadEnd();
    ClearCommandProcessor();
}

BOOL CCommandProcessor::AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command)
{
    bool wake = false;
    {
        CSingleLock lock(&m_queueLock, TRUE);
        if (!command) {
            m_closing = TRUE;
        } else if (m_closing || IsExitSet()) {
            // Also after the loop has ended: nothing would ever run it.
            if (HANDLE event = m_hQueueEvent.load())
                ::SetEvent(event);
            return FALSE;
        }
        // The thread drains until it finds the queue empty under this lock,
        // so only a push onto an empty queue needs to wake it.
        wake = m_queue.empty();
        m_queue.push_back(std::move(command));
    }
    m_queued.fetch_add(1);
    if (wake) {
        if (HANDLE event = m_hQueueEvent.load())
            ::SetEvent(event);
    }
    return TRUE;
}

LONG CCommandProcessor::GetCommandsInQueue() { return m_queued.load(); }

CQorError CCommandProcessor::AddWaitEvent(HANDLE event)
{
    CSingleLock lock(&m_waitEventsLock, TRUE);
    if (m_waitEvents.size() >= kMaxWaitEvents)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    m_waitEvents.push_back(event);
    m_waitEventsChanged = TRUE;
    return CQorErrorOKClass();
}

void CCommandProcessor::RemoveWaitEvent(HANDLE event)
{
    CSingleLock lock(&m_waitEventsLock, TRUE);
    for (auto it = m_waitEvents.begin(); it != m_waitEvents.end(); ++it) {
        if (*it == event) {
            m_waitEvents.erase(it);
            m_waitEventsChanged = TRUE;
            return;
        }
    }
}

void CCommandProcessor::TimeoutProcessing() {}

void CCommandProcessor::EventProcedure(HANDLE) {}

BOOL CCommandProcessor::ShouldDiscardMessage(CQorCommand*) const { return FALSE; }

BOOL CCommandProcessor::ExecuteCommandOnThread(const boost::intrusive_ptr<CQorCommand>& command)
{
    return command->ExecuteCommand();
}

BOOL CCommandProcessor::InitInstance()
{
    BOOL result = CCommandProcessorBase::InitInstance();
    CSingleLock lock(&m_waitEventsLock, TRUE);
    m_waitEventsChanged = TRUE;
    return result;
}

void CCommandProcessor::ExitInstance()
{
    {
        CSingleLock lock(&m_waitEventsLock, TRUE);
        m_waitEvents.clear();
    }
    CCommandProcessorBase::ExitInstance();
}

CQorError CCommandProcessor::CreateQorThread()
{
    // The queue event comes first, so that a failure leaves no thread behind.
    HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!event)
        return LastError();
    m_hQueueEvent.store(event);
    m_loopEnded = false;
    HoldForThread();
    SetThreadRunning(true);
    DWORD id = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, &CCommandProcessor::ThreadRoutine, this, CREATE_SUSPENDED, &id);
    if (!thread) {
        CQorError error = LastError();
        SetThreadRunning(false);
        ReleaseFromThread();
        return error;
    }
    SetThreadHandle(thread);
    SetThreadID(id);
    return CQorErrorOKClass();
}

void CCommandProcessor::ClearCommandProcessor()
{
    CCommandProcessorBase::ClearCommandProcessor();
    if (HANDLE event = m_hQueueEvent.exchange(nullptr))
        ::CloseHandle(event);
    std::deque<boost::intrusive_ptr<CQorCommand>> dropped;
    {
        CSingleLock lock(&m_queueLock, TRUE);
        dropped.swap(m_queue);
        m_queued.store(0);
        m_closing = FALSE;
    }
    // Released outside the lock: a command's last reference may reach code
    // that posts again.
}

DWORD CCommandProcessor::ThreadRoutine(LPVOID parameter)
{
    auto* self = static_cast<CCommandProcessor*>(parameter);
    const DWORD code = self->MainLoop().IsSuccess() ? 0 : 0xFFFFFFFFu;
    self->SetThreadRunning(false);
    self->ReleaseFromThread();
    return code;
}

CQorError CCommandProcessor::MainLoop()
{
    const BOOL started = InitInstance();
    if (!started) {
        ExitInstance();
        SignalStarted(FALSE);
        return CQorError(EC_InitFailed);
    }
    SignalStarted(TRUE);
    m_waitHandles[0] = m_hQueueEvent.load();
    m_waitCount = 1;
    for (;;) {
        DWORD error = 0;
        switch (OneTurn(error)) {
        case TurnResult::Continue: break;
        case TurnResult::Stop: return CQorErrorOKClass();
        case TurnResult::Failed: return CQorError(error);
        }
    }
}

void CCommandProcessor::EndLoop()
{
    if (!m_loopEnded) {
        m_loopEnded = true;
        ExitInstance();
    }
}

CCommandProcessor::TurnResult CCommandProcessor::OneTurn(DWORD& error)
{
    // A nested ProcessUntil may already have met the stop marker.
    if (m_loopEnded)
        return TurnResult::Stop;
    {
        CSingleLock lock(&m_waitEventsLock, TRUE);
        if (m_waitEventsChanged) {
            m_waitHandles[0] = m_hQueueEvent.load();
            std::copy(m_waitEvents.begin(), m_waitEvents.end(), m_waitHandles + 1);
            m_waitCount = static_cast<DWORD>(m_waitEvents.size()) + 1;
            m_waitEventsChanged = FALSE;
        }
    }
    const DWORD r = ::WaitForMultipleObjectsEx(m_waitCount, m_waitHandles, FALSE, m_waitTimeout, m_alertable);
    if (r == WAIT_OBJECT_0) {
        if (DrainQueue()) {
            EndLoop();
            return TurnResult::Stop;
        }
        TimeoutProcessing();
    } else if (r == WAIT_TIMEOUT || r == WAIT_IO_COMPLETION) {
        TimeoutProcessing();
    } else if (r == WAIT_FAILED) {
        error = ::GetLastError();
        EndLoop();
        return TurnResult::Failed;
    } else if (r > WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + m_waitCount) {
        EventProcedure(m_waitHandles[r - WAIT_OBJECT_0]);
        TimeoutProcessing();
    }
    // Anything else (an abandoned mutex): nothing is called.
    return m_loopEnded ? TurnResult::Stop : TurnResult::Continue;
}

BOOL CCommandProcessor::DrainQueue()
{
    for (;;) {
        boost::intrusive_ptr<CQorCommand> command;
        {
            CSingleLock lock(&m_queueLock, TRUE);
            if (m_queue.empty())
                return FALSE;
            command = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_queued.fetch_sub(1);
        if (!command)
            return TRUE;
        if (!ShouldDiscardMessage(command.get()))
            ExecuteCommandOnThread(command);
        command.reset();
        // The command ran a nested loop that met the stop marker.
        if (m_loopEnded)
            return TRUE;
    }
}

CQorError CCommandProcessor::ProcessUntil(HANDLE event, DWORD milliseconds)
{
    if (!IsProcessorThread())
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    if (!event)
        return CQorError(kNoEvent);
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (::WaitForSingleObjectEx(event, 1, TRUE) != WAIT_TIMEOUT)
            return CQorErrorOKClass();
        if (m_loopEnded)
            return CQorErrorOKClass();
        DWORD error = 0;
        switch (OneTurn(error)) {
        case TurnResult::Continue: break;
        case TurnResult::Stop: return CQorErrorOKClass();
        case TurnResult::Failed: return CQorError(error);
        }
        if (::GetTickCount() - start > milliseconds)
            return CQorError(static_cast<DWORD>(WAIT_TIMEOUT));
    }
}

// --- CCommandProcessorUI ---

class CCommandProcessorWinThread : public CWinThread
{
public:
    explicit CCommandProcessorWinThread(CCommandProcessorUI* processor) : m_pProcessor(processor) {}

    BOOL InitInstance() override
    {
        CWinThread::InitInstance();
        return TRUE;
    }

    int Run() override
    {
        CCommandProcessorUI* processor = m_pProcessor;
        const BOOL started = processor->InitInstance();
        if (!started) {
            processor->ExitInstance();
            processor->SignalStarted(FALSE);
            m_pProcessor = nullptr;
            processor->SetThreadRunning(false);
            processor->ReleaseFromThread();
            return 0;
        }
        processor->SignalStarted(TRUE);
        const int result = CWinThread::Run();
        m_pProcessor = nullptr;
        processor->SetThreadRunning(false);
        // The last act on the processor: it may be gone after this.
        processor->ReleaseFromThread();
        return result;
    }

    int ExitInstance() override
    {
        if (m_pProcessor)
            m_pProcessor->ExitInstance();
        return CWinThread::ExitInstance();
    }

    BOOL DispatchThreadMessageEx(MSG* msg) override
    {
        if (msg->message != WM_QOR_COMMAND_PROCESSOR_UI)
            return CWinThread::DispatchThreadMessageEx(msg);
        boost::intrusive_ptr<CQorCommand> command(reinterpret_cast<CQorCommand*>(msg->wParam), false);
        if (!command)
            ::PostQuitMessage(0);
        else
            command->ExecuteCommand();
        return TRUE;
    }

private:
    CCommandProcessorUI* m_pProcessor;
};

CCommandProcessorUI::CCommandProcessorUI(int waitForStart, const CString& name)
    : CCommandProcessorBase(waitForStart, name)
{
}

CCommandProcessorUI::~CCommandProcessorUI()
{
    if (IsUp())
        StopProcessor(60000);
    WaitForThreadEnd();
    ClearCommandProcessor();
}

BOOL CCommandProcessorUI::AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command)
{
    CQorCommand* raw = command.get();
    bool posted = false;
    {
        std::lock_guard lock(m_postLock);
        // After the loop has ended nothing would pump the message.
        if (m_closing || IsExitSet())
            return FALSE;
        // The message carries a reference of its own.
        if (raw)
            intrusive_ptr_add_ref(raw);
        posted = ::PostThreadMessageW(GetThreadID(), WM_QOR_COMMAND_PROCESSOR_UI, reinterpret_cast<WPARAM>(raw), 0);
        if (posted && !raw)
            m_closing = true;
    }
    // Taken back outside the lock: while `command` still holds it this is not
    // the last reference, but what it releases may come back here.
    if (!posted && raw)
        intrusive_ptr_release(raw);
    return posted ? TRUE : FALSE;
}

CQorError CCommandProcessorUI::CreateQorThread()
{
    {
        std::lock_guard lock(m_postLock);
        m_closing = false;
    }
    HoldForThread();
    SetThreadRunning(true);
    auto* thread = new CCommandProcessorWinThread(this);
    if (!platform::BeginThreadObject(thread, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED)) {
        // BeginThreadObject has deleted the object.
        CQorError error = LastError();
        SetThreadRunning(false);
        ReleaseFromThread();
        return error;
    }
    thread->m_bAutoDelete = FALSE;
    m_pThread = thread;
    SetThreadHandle(thread->m_hThread);
    SetThreadID(thread->m_nThreadID);
    return CQorErrorOKClass();
}

void CCommandProcessorUI::ClearCommandProcessor()
{
    if (CCommandProcessorWinThread* thread = std::exchange(m_pThread, nullptr)) {
        // The thread object closes the handle they share.
        if (GetThreadHandle() == thread->m_hThread)
            SetThreadHandle(nullptr);
        if (::WaitForSingleObject(thread->m_hThread, 0) == WAIT_OBJECT_0) {
            delete thread;
        } else {
            // Still running (this may be its own thread): it deletes itself
            // when it ends.
            thread->m_bAutoDelete = TRUE;
        }
    }
    CCommandProcessorBase::ClearCommandProcessor();
}

// --- CCommandProcessorHWND ---

CCommandProcessorHWND::CCommandProcessorHWND(HWND window, UINT message, const CString& name)
    : CCommandProcessorBase(FALSE, name), m_hWnd(window), m_message(message)
{
    const DWORD id = ::GetWindowThreadProcessId(window, nullptr);
    SetThreadID(id);
    SetThreadHandle(id ? ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, id) : nullptr);
}

CCommandProcessorHWND::~CCommandProcessorHWND() = default;

BOOL CCommandProcessorHWND::AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command)
{
    if (!IsUp())
        return FALSE;
    CQorCommand* raw = command.detach();
    if (!::PostMessageW(m_hWnd, m_message, reinterpret_cast<WPARAM>(raw), 0)) {
        if (raw)
            intrusive_ptr_release(raw);
        return FALSE;
    }
    return TRUE;
}

CQorError CCommandProcessorHWND::StartProcessor(DWORD) { return CQorErrorOKClass(); }

CQorError CCommandProcessorHWND::StopProcessor(DWORD)
{
    CCommandProcessorBase::ExitInstance();
    return CQorErrorOKClass();
}

BOOL CCommandProcessorHWND::IsUp() const { return !IsExitSet(); }

CQorError CCommandProcessorHWND::CreateQorThread() { return CQorErrorOKClass(); }

BOOL CCommandProcessorHWND::ExecutePostedCommand(WPARAM wParam)
{
    boost::intrusive_ptr<CQorCommand> command(reinterpret_cast<CQorCommand*>(wParam), false);
    return command ? command->ExecuteCommand() : FALSE;
}
