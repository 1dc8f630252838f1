#pragma once
// Per-thread message queues and the window table.
//
// Every thread has a message queue from its first use of the platform layer;
// posted messages are kept in order (at most 10000 waiting, as on Windows) and
// a thread that has ended takes no more posts. WM_QUIT from PostQuitMessage is
// a flag delivered when no other posted message waits.
//
// Windows are entries of one process-wide table: an HWND is an opaque id
// (never reused, so a stale handle misses safely) with its owning thread,
// window procedure, class name, control id, parent, owner, styles and user
// data. The core makes message-only windows (platform::CreateMessageWindow)
// and plain entries for the UI layer (platform::CreateWindowEntry); creating
// an entry sends no messages, DestroyWindow sends WM_DESTROY and
// WM_NCDESTROY. EnumWindows and HWND_BROADCAST reach top-level windows that
// are not message-only, in creation order.
//
// SendMessage to a window of the calling thread calls its procedure directly;
// to a window of another thread it blocks until the owner has processed it,
// and meanwhile serves messages other threads send to the caller's own
// windows, so two threads sending to each other do not deadlock. A thread
// processes messages sent to it inside GetMessage, PeekMessage, WaitMessage
// and its own SendMessage calls, never inside plain waits.
//
// The UI layer hooks in with platform::SetMessageWakeCallback (called when a
// message arrives for the thread, so a foreign event loop can drain the queue
// with PeekMessage) and through the window procedures DispatchMessage calls.
#include "platform/handle.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using PDWORD_PTR = DWORD_PTR*;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMECHANGE = 0x001E;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xFFFF));
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3));

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
inline constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
inline constexpr UINT SMTO_ERRORONEXIT = 0x0020;

inline constexpr DWORD QS_KEY = 0x0001;
inline constexpr DWORD QS_MOUSEMOVE = 0x0002;
inline constexpr DWORD QS_MOUSEBUTTON = 0x0004;
inline constexpr DWORD QS_POSTMESSAGE = 0x0008;
inline constexpr DWORD QS_TIMER = 0x0010;
inline constexpr DWORD QS_PAINT = 0x0020;
inline constexpr DWORD QS_SENDMESSAGE = 0x0040;
inline constexpr DWORD QS_HOTKEY = 0x0080;
inline constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
inline constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
inline constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY | 0x0400;
inline constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
inline constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;

inline constexpr DWORD MWMO_WAITALL = 0x0001;
inline constexpr DWORD MWMO_ALERTABLE = 0x0002;
inline constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// --- queues ---
// FALSE with ERROR_INVALID_THREAD_ID when the thread does not run (any
// more), ERROR_NOT_ENOUGH_QUOTA when 10000 messages already wait.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostThreadMessageW(threadId, message, wParam, lParam);
}
// A null window posts a thread message to the caller; HWND_BROADCAST posts to
// every top-level window. FALSE with ERROR_INVALID_WINDOW_HANDLE for a window
// that does not exist (any more).
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageW(window, message, wParam, lParam);
}
// 0 with ERROR_INVALID_WINDOW_HANDLE for a missing window or one whose thread
// ended before answering.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(window, message, wParam, lParam);
}
// Non-zero when the window answered within `timeoutMs` (result in *result);
// 0 with ERROR_TIMEOUT on time-out or when SMTO_ABORTIFHUNG finds the owner
// hung (no look at its queue for 5 seconds while not waiting for messages),
// 0 with ERROR_INVALID_WINDOW_HANDLE for a bad window. HWND_BROADCAST sends
// to every top-level window and returns non-zero.
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result);
inline LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                  UINT timeoutMs, PDWORD_PTR result)
{
    return SendMessageTimeoutW(window, message, wParam, lParam, flags, timeoutMs, result);
}

// Returns 0 for WM_QUIT, -1 with ERROR_INVALID_WINDOW_HANDLE for a bad filter
// window, non-zero otherwise. A filter window of (HWND)-1 takes thread
// messages only; filter 0..0 takes every message.
BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
inline BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetMessageW(msg, window, filterMin, filterMax);
}
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
inline BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return PeekMessageW(msg, window, filterMin, filterMax, removeFlags);
}
// No keyboard translation in the core: always FALSE.
BOOL TranslateMessage(const MSG* msg);
// Calls the window's procedure (or the TIMERPROC of a WM_TIMER); thread
// messages (no window) return 0.
LRESULT DispatchMessageW(const MSG* msg);
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageW(msg); }
void PostQuitMessage(int exitCode);
// Blocks until new input arrives in the caller's queue.
BOOL WaitMessage();
// High word: kinds of messages waiting; low word: kinds that arrived since the
// queue was last looked at (QS_* bits).
DWORD GetQueueStatus(UINT flags);

// The same name (case-insensitive) gives the same id in 0xC000..0xFFFF; 0 with
// ERROR_INVALID_PARAMETER for an empty name.
UINT RegisterWindowMessageW(LPCWSTR name);
inline UINT RegisterWindowMessage(LPCWSTR name) { return RegisterWindowMessageW(name); }

// Waits on up to 63 handles or input in the caller's queue (the return value
// WAIT_OBJECT_0 + count). Without MWMO_INPUTAVAILABLE only input that arrived
// since the queue was last looked at counts, as on Windows.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags);

// --- windows ---
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(proc, window, message, wParam, lParam);
}
BOOL IsWindow(HWND window);
// Only the owning thread may destroy a window (else ERROR_ACCESS_DENIED). Owned
// windows go first; then the window gets WM_DESTROY, its children of the same
// thread are destroyed, and it gets WM_NCDESTROY.
BOOL DestroyWindow(HWND window);
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
inline LONG_PTR GetWindowLongPtr(HWND window, int index) { return GetWindowLongPtrW(window, index); }
// Returns the previous value; 0 with ERROR_INVALID_WINDOW_HANDLE or
// ERROR_INVALID_PARAMETER (unknown index) on failure.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    return SetWindowLongPtrW(window, index, value);
}
int GetClassNameW(HWND window, LPWSTR buffer, int bufferLength);
inline int GetClassName(HWND window, LPWSTR buffer, int bufferLength)
{
    return GetClassNameW(window, buffer, bufferLength);
}
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam);
// Every descendant, in creation order.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);

// Window timers: WM_TIMER is generated by GetMessage/PeekMessage of the
// window's thread when no other message is waiting. A null window makes a
// thread timer with a fresh id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

namespace platform {

struct WindowInit {
    const wchar_t* className = L"";
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    UINT_PTR controlId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    bool messageOnly = false;
};

// Enters a window owned by the calling thread into the table; no messages
// are sent. NULL with ERROR_INVALID_WINDOW_HANDLE for a bad parent or owner.
HWND CreateWindowEntry(const WindowInit& init);
// A message-only window of the calling thread (class "Message").
HWND CreateMessageWindow(WNDPROC proc, LONG_PTR userData = 0);

HWND GetWindowParent(HWND window);
HWND GetWindowOwner(HWND window);
// Changes the parent in the table only; false for a bad window or parent.
bool SetWindowParent(HWND window, HWND parent);
bool IsMessageOnlyWindow(HWND window);
// A pointer the UI layer keeps with the window (its widget peer).
void* GetWindowPeer(HWND window);
bool SetWindowPeer(HWND window, void* peer);

// Called on the posting thread, outside any lock, whenever a message, a sent
// message, a quit request or a timer change arrives for the calling thread's
// queue; it should only wake that thread's loop, which then drains the queue
// with PeekMessage. Null removes it. The context must stay valid while the
// thread may receive messages.
void SetMessageWakeCallback(void (*callback)(void*), void* context);
// Lets a foreign event loop of the calling thread run while code pumps the
// core queue itself: PeekMessage calls hook(context, 0) first, and GetMessage
// calls hook(context, ms) instead of waiting, ms being the time until the
// next window timer (INFINITE for none). The hook processes its loop's
// events, waiting at most ms for one when ms is not 0, and answers false
// when it did nothing (GetMessage then waits as usual). Null removes it.
void SetMessagePumpHook(bool (*hook)(void* context, DWORD waitMs), void* context);
// Lets a window layer of the calling thread make characters of its key
// messages: TranslateMessage answers what hook(context, msg) answers (FALSE
// when no hook is set). Null removes it.
void SetTranslateMessageHook(BOOL (*hook)(void* context, const MSG* msg), void* context);
// Milliseconds until the calling thread's next window timer is due (0 when
// one is due), INFINITE when it has none.
DWORD GetQueueTimerTimeout();

}  // namespace platform
