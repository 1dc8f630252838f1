#pragma once
// Threads: Win32 thread handles and ids, priorities, and MFC's CWinThread.
//
// A thread handle is waitable and becomes signalled when the thread has ended
// (after its thread-local objects are gone). Thread ids are DWORDs, never 0,
// stable for the thread's life and never reused in the process, so a message
// posted to an ended thread fails instead of reaching a newer one. Threads are
// never killed: TerminateThread fails with ERROR_NOT_SUPPORTED and a suspended
// start is the only suspension there is.
#include <atomic>
#include <cstdint>

#include "platform/handle.h"
#include "platform/msgqueue.h"
#include "platform/object.h"
#include "platform/sync.h"

class CWnd;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;
using AFX_THREADPROC = UINT (*)(LPVOID);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_MODE_BACKGROUND_BEGIN = 0x00010000;
inline constexpr int THREAD_MODE_BACKGROUND_END = 0x00020000;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
inline constexpr DWORD ERROR_THREAD_MODE_ALREADY_BACKGROUND = 400;
inline constexpr DWORD ERROR_THREAD_MODE_NOT_BACKGROUND = 401;

inline constexpr DWORD THREAD_TERMINATE = 0x0001;
inline constexpr DWORD THREAD_SUSPEND_RESUME = 0x0002;
inline constexpr DWORD THREAD_SET_INFORMATION = 0x0020;
inline constexpr DWORD THREAD_QUERY_INFORMATION = 0x0040;
inline constexpr DWORD THREAD_QUERY_LIMITED_INFORMATION = 0x0800;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD THREAD_ALL_ACCESS = 0x001FFFFF;

// Pseudo handles: they name the caller and need no CloseHandle.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// The id of the thread a handle names; 0 with ERROR_INVALID_HANDLE.
DWORD GetThreadId(HANDLE thread);

// `stackSize` 0 is the default; CREATE_SUSPENDED holds the thread before its
// routine until ResumeThread. Returns a handle the caller closes.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// The C runtime's form: the handle as an integer, 0 on failure.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*startAddress)(void*), void* argument,
                              unsigned initFlag, unsigned* threadId);
// A new handle to a live thread of this process; NULL with
// ERROR_INVALID_PARAMETER for an unknown id.
HANDLE OpenThread(DWORD desiredAccess, BOOL inheritHandle, DWORD threadId);
// Returns the previous suspend count, (DWORD)-1 on failure.
DWORD ResumeThread(HANDLE thread);
// Only a thread that has not started yet can be held; a running thread is
// never stopped from outside ((DWORD)-1, ERROR_NOT_SUPPORTED).
DWORD SuspendThread(HANDLE thread);
// Always FALSE with ERROR_NOT_SUPPORTED: threads are never killed.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// STILL_ACTIVE while the thread runs, then the value its routine returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// CPU and wall-clock times of a thread of this process (a handle or
// GetCurrentThread()): creation and exit as UTC FILETIMEs, kernel and user
// time as amounts of 100 ns, in the kernel's clock-tick steps. The exit time
// is 0 while the thread runs; an ended thread keeps the times it had. FALSE
// with ERROR_INVALID_HANDLE for a handle that is no thread, with
// ERROR_INVALID_PARAMETER when an out pointer is null.
BOOL GetThreadTimes(HANDLE thread, FILETIME* creationTime, FILETIME* exitTime, FILETIME* kernelTime,
                    FILETIME* userTime);
// The same for the whole process (GetCurrentProcess() only; the CPU times
// include ended threads).
BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime, FILETIME* kernelTime,
                     FILETIME* userTime);
// The number of open descriptors of the process (GetCurrentProcess() only).
BOOL GetProcessHandleCount(HANDLE process, LPDWORD handleCount);

// Records the priority and applies it as the thread's nice value where the
// kernel allows it (a raise usually needs a privilege and is then only
// recorded). THREAD_MODE_BACKGROUND_BEGIN/END work on the calling thread only.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

// --- MFC threads ---
class CWinThread : public CObject {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    CWinThread(AFX_THREADPROC threadProc, LPVOID param);
    virtual ~CWinThread();
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int priority);
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    operator HANDLE() const { return m_hThread; }

    // Thread start-up and the message loop (used when there is no thread
    // procedure). InitInstance FALSE ends the thread with ExitInstance's value.
    virtual BOOL InitInstance();
    // Pumps the thread's queue until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    // Thread messages (no window) not taken by PreTranslateMessage's caller;
    // the message-map layer overrides this. FALSE = not handled.
    virtual BOOL DispatchThreadMessageEx(MSG* msg);
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    // Read by the thread when it ends; other threads may change it while the
    // thread runs.
    std::atomic<BOOL> m_bAutoDelete{TRUE};
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

    // The message being processed by the loop.
    MSG m_msgCur{};

private:
    static DWORD ThreadMain(CWinThread* thread);
};

CWinThread* AfxBeginThread(AFX_THREADPROC threadProc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
// A thread whose object is made from a run-time class derived from
// CWinThread (DECLARE_DYNCREATE); null with ERROR_INVALID_PARAMETER for a
// class that cannot be made or is no CWinThread.
CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
// The CWinThread of the calling thread: the one running it, or the one set
// with platform::SetCurrentWinThread (the application object on the main
// thread); null otherwise.
CWinThread* AfxGetThread();

namespace platform {

// Starts a CWinThread object the caller constructed. On failure the object is deleted
// through Delete() and null is returned.
CWinThread* BeginThreadObject(CWinThread* thread, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                              DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);

template <class T>
T* BeginThread(int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0, DWORD createFlags = 0)
{
    return static_cast<T*>(BeginThreadObject(new T, priority, stackSize, createFlags));
}

// Makes `thread` what AfxGetThread returns on the calling thread.
void SetCurrentWinThread(CWinThread* thread);

}  // namespace platform
