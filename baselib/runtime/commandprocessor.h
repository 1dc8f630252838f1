#pragma once
// Command processors: the threads that commands of command targets run on.
//
// - CCommandProcessor: a thread of its own with a first-in, first-out command
//   queue, up to 63 further wait handles whose signals call EventProcedure,
//   and TimeoutProcessing after every wake-up.
// - CCommandProcessorUI: a CWinThread with a message loop; commands arrive as
//   thread message 1125 (WM_USER + 101).
// - CCommandProcessorHWND: no thread of its own; commands are posted to a
//   window and run on the window's thread.
//
// Threads are never killed: a stop that does not finish in time returns
// 0x800705B4 and leaves the processor closing; a later StopProcessor waits
// again. A started processor that is held by intrusive pointers is kept alive
// by its own thread until the thread has ended, and when the last outside
// reference goes, the thread is told to stop (queued commands still run).
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qormessageids.h"
#include "platform/sync.h"

// The thread message that carries a command to a CCommandProcessorUI.
inline constexpr UINT WM_QOR_COMMAND_PROCESSOR_UI = 0x0400 + 101;  // 1125

class CCommandProcessorBase : public virtual CReferenceCount
{
public:
    // An empty name becomes "CommandProcessor".
    CCommandProcessorBase(int waitForStart, const CString& name);
    ~CCommandProcessorBase() override;
    CCommandProcessorBase(const CCommandProcessorBase&) = delete;
    CCommandProcessorBase& operator=(const CCommandProcessorBase&) = delete;

    // Queues a command; an empty pointer is the stop marker. FALSE when the
    // processor refuses it (stopping, stopped, the post failed); a refused
    // command is released, never kept.
    virtual BOOL AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command) = 0;
    // 0x800704DF when already up; EC_InitFailed when InitInstance fails, the
    // start signal does not come in time, or the processor has already run
    // once (it is never started a second time).
    virtual CQorError StartProcessor(DWORD waitMilliseconds);
    // Queues the stop marker and waits for the thread; commands queued before
    // it still run. From the processor's own thread it returns at once.
    // 0x800705B4 when the thread did not end in time (it is not killed).
    virtual CQorError StopProcessor(DWORD waitMilliseconds);
    // Run on the processor's thread before and after its loop.
    virtual BOOL InitInstance();
    virtual void ExitInstance();
    virtual BOOL IsUp() const;
    virtual LONG GetCommandsInQueue() = 0;
    // E_NOTIMPL here; see CCommandProcessor.
    virtual CQorError ProcessUntil(HANDLE event, DWORD milliseconds);

    HANDLE GetThreadHandle() const { return m_hThread.load(); }
    DWORD GetThreadID() const { return m_threadId.load(); }
    const CString& GetThreadName() const { return m_name; }
    // Whether the calling thread is the processor's thread.
    bool IsProcessorThread() const;

    // Also tells a running thread to stop once it holds the only reference.
    LONG DecRefCount() override;

protected:
    virtual CQorError CreateQorThread() = 0;
    // Closes the thread handle and the start event; forgets the thread id.
    virtual void ClearCommandProcessor();

    void SetThreadHandle(HANDLE handle) { m_hThread.store(handle); }
    void SetThreadID(DWORD id) { m_threadId.store(id); }
    bool IsExitSet() const { return m_exit.load() != 0; }
    // The start handshake, from the processor's thread.
    void SignalStarted(BOOL started);
    // Set before the thread is created, cleared as its routine ends.
    void SetThreadRunning(bool running) { m_threadRunning.store(running); }
    // Whether the thread has ended (its handle is signalled) or never existed.
    bool HasThreadEnded() const;
    // For destructors: waits without limit for a thread that a stop did not
    // end in time, because the memory it runs on is about to go.
    void WaitForThreadEnd();

    // The thread keeps the processor alive while it runs. Taken by
    // CreateQorThread before the thread exists (only when intrusive pointers
    // own the processor), given back as the thread's very last act, after
    // which the thread must not touch the object.
    void HoldForThread();
    void ReleaseFromThread();

private:
    std::atomic<HANDLE> m_hThread{nullptr};
    std::atomic<DWORD> m_threadId{0xFFFFFFFFu};
    CString m_name;
    HANDLE m_hStarted = nullptr;
    std::atomic<BOOL> m_started{FALSE};
    BOOL m_waitForStart;
    std::atomic<LONG> m_exit{0};
    std::atomic<bool> m_threadRunning{false};

    std::mutex m_lifeLock;  // orders the thread's hold against outside releases
    bool m_threadHold = false;
};

class CCommandProcessor : public CCommandProcessorBase
{
public:
    // waitTimeout (ms, INFINITE allowed) bounds every wait of the thread;
    // alertable lets APCs and I/O completions run during the waits.
    CCommandProcessor(int waitForStart, const CString& name, DWORD waitTimeout = INFINITE, int alertable = FALSE);
    ~CCommandProcessor() override;

    BOOL AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command) override;
    void ExitInstance() override;
    BOOL InitInstance() override;
    LONG GetCommandsInQueue() override;
    // Called by a command on the processor's thread: keeps serving commands,
    // events and time-outs until `event` is signalled (success) or more than
    // `milliseconds` have passed (0x80070102). E_NOTIMPL from another thread,
    // 0xFFFFFFFF without an event. The event is tested once per turn.
    CQorError ProcessUntil(HANDLE event, DWORD milliseconds) override;

    // At most 63 (the queue event makes 64): E_NOTIMPL for the 64th. Changes
    // take effect at the thread's next wake-up.
    virtual CQorError AddWaitEvent(HANDLE event);
    virtual void RemoveWaitEvent(HANDLE event);
    // After every wake-up that did not end the loop.
    virtual void TimeoutProcessing();
    // When the wait handle `signalled` woke the thread.
    virtual void EventProcedure(HANDLE signalled);

protected:
    virtual BOOL ShouldDiscardMessage(CQorCommand* command) const;
    virtual BOOL ExecuteCommandOnThread(const boost::intrusive_ptr<CQorCommand>& command);

    CQorError CreateQorThread() override;
    void ClearCommandProcessor() override;

private:
    enum class TurnResult { Continue, Stop, Failed };

    static DWORD ThreadRoutine(LPVOID parameter);
    CQorError MainLoop();
    // One wait and what it woke for; `error` is set for Failed.
    TurnResult OneTurn(DWORD& error);
    // Runs queued commands until the queue is empty (FALSE) or the stop
    // marker is met (TRUE).
    BOOL DrainQueue();
    void EndLoop();

    const BOOL m_alertable;
    const DWORD m_waitTimeout;

    std::deque<boost::intrusive_ptr<CQorCommand>> m_queue;
    CCriticalSection m_queueLock;  // the queue and m_closing
    std::atomic<HANDLE> m_hQueueEvent{nullptr};
    std::atomic<LONG> m_queued{0};
    BOOL m_closing = FALSE;

    std::vector<HANDLE> m_waitEvents;
    BOOL m_waitEventsChanged = FALSE;
    CCriticalSection m_waitEventsLock;

    // Owned by the processor's thread.
    HANDLE m_waitHandles[MAXIMUM_WAIT_OBJECTS] = {};
    DWORD m_waitCount = 0;
    bool m_loopEnded = false;  // the stop marker was met (maybe in ProcessUntil)
};

class CCommandProcessorWinThread;

class CCommandProcessorUI : public CCommandProcessorBase
{
public:
    CCommandProcessorUI(int waitForStart, const CString& name);
    ~CCommandProcessorUI() override;

    // Posts thread message 1125 with the command (one reference travels with
    // it). Refused once the stop marker has been posted, so that every
    // command accepted before it runs before the loop ends.
    BOOL AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command) override;
    LONG GetCommandsInQueue() override { return 0; }

protected:
    CQorError CreateQorThread() override;
    void ClearCommandProcessor() override;

private:
    friend class CCommandProcessorWinThread;

    CCommandProcessorWinThread* m_pThread = nullptr;
    std::mutex m_postLock;  // orders posts against the stop marker
    bool m_closing = false;
};

class CCommandProcessorHWND : public CCommandProcessorBase
{
public:
    // Commands are posted as `message` to `window` and run on its thread.
    CCommandProcessorHWND(HWND window, UINT message, const CString& name);
    ~CCommandProcessorHWND() override;

    // FALSE once stopped; otherwise posts the message with the command as
    // WPARAM (one reference travels with it).
    BOOL AddCommandToQueue(boost::intrusive_ptr<CQorCommand> command) override;
    CQorError StartProcessor(DWORD waitMilliseconds) override;
    CQorError StopProcessor(DWORD waitMilliseconds) override;
    BOOL InitInstance() override { return TRUE; }
    void ExitInstance() override {}
    BOOL IsUp() const override;
    LONG GetCommandsInQueue() override { return 0; }

    // For the window procedure: executes the command that came as WPARAM of
    // the processor's message (NULL is nothing) and releases the reference
    // that came with it. Returns ExecuteCommand's result.
    static BOOL ExecutePostedCommand(WPARAM wParam);

    HWND GetWindow() const { return m_hWnd; }
    UINT GetMessage() const { return m_message; }

protected:
    CQorError CreateQorThread() override;
    void ClearCommandProcessor() override {}

private:
    HWND m_hWnd;
    UINT m_message;
};

// A command that runs a callable on a processor's thread. Executed on that
// thread (or with no processor) it calls the callable at once; executed on
// another thread it queues itself on the processor and the callable runs
// there later, in queue order. A processor that refuses it (stopping) means
// the callable never runs.
template <class F>
class CQorCommandT : public CQorCommand
{
public:
    CQorCommandT(CCommandProcessorBase* processor, F function)
        : CQorCommand(MMID_COMMAND_T), m_processor(processor), m_function(std::move(function))
    {
    }

    BOOL ExecuteCommand() override
    {
        if (m_processor && !m_processor->IsProcessorThread()) {
            boost::intrusive_ptr<CCommandProcessorBase> processor = std::move(m_processor);
            processor->AddCommandToQueue(boost::intrusive_ptr<CQorCommand>(this));
            return TRUE;
        }
        m_processor.reset();
        m_function();
        return TRUE;
    }

private:
    boost::intrusive_ptr<CCommandProcessorBase> m_processor;
    F m_function;
};

// Makes a CQorCommandT and executes it: runs `function` now when called on
// the processor's thread, else queues it there.
template <class F>
BOOL ExecuteOnProcessor(CCommandProcessorBase* processor, F&& function)
{
    boost::intrusive_ptr<CQorCommand> command(
        new CQorCommandT<std::decay_t<F>>(processor, std::forward<F>(function)));
    return command->ExecuteCommand();
}
