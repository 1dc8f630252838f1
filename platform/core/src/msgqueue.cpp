#include "platform/msgqueue.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/lasterror.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/timeutil.h"
#include "waitcore.h"

namespace platform::detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxPostedMessages = 10000;
constexpr auto kHungAfter = std::chrono::seconds(5);
const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct WindowEntry {
    HWND hwnd;
    DWORD thread;
    WNDPROC proc;
    std::wstring className;
    HWND parent;
    HWND owner;
    UINT_PTR controlId;
    DWORD style;
    DWORD exStyle;
    LONG_PTR userData;
    bool messageOnly;
    bool destroying = false;
    void* peer = nullptr;
    // Direct children and owned windows by id (creation order), so that
    // destroying a window costs what it destroys, not the whole table.
    std::set<std::uintptr_t> children = {};
    std::set<std::uintptr_t> owned = {};
};

// The window table, in creation order (ids grow); guarded by the wait lock.
struct WindowTable {
    std::map<std::uintptr_t, WindowEntry> windows;
    std::uintptr_t next = 0x20000;
};

WindowTable& Windows()
{
    static auto* table = new WindowTable;
    return *table;
}

WindowEntry* FindWindowLocked(HWND hwnd)
{
    auto& windows = Windows().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : &it->second;
}

bool IsDescendantLocked(HWND ancestor, HWND hwnd)
{
    for (WindowEntry* e = FindWindowLocked(hwnd); e && e->parent; e = FindWindowLocked(e->parent))
        if (e->parent == ancestor)
            return true;
    return false;
}

bool IsTopLevel(const WindowEntry& e) { return !e.parent && !e.messageOnly; }

bool MatchesFilter(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax)
{
    if (filter == kThreadMessagesOnly) {
        if (msg.hwnd)
            return false;
    } else if (filter && msg.hwnd != filter && !IsDescendantLocked(filter, msg.hwnd)) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    if (filterMin <= filterMax)
        return msg.message >= filterMin && msg.message <= filterMax;
    return msg.message >= filterMin || msg.message <= filterMax;
}

// The wake callback of a thread, to be called after the wait lock is let go.
struct PendingWake {
    void (*callback)(void*) = nullptr;
    void* context = nullptr;
    void operator()() const
    {
        if (callback)
            callback(context);
    }
};

PendingWake WakeTargetLocked(ThreadObject& target, DWORD bits)
{
    target.changedBits |= bits;
    target.WakeLocked();
    return {target.wakeHook, target.wakeHookContext};
}

bool PostLocked(ThreadObject& target, const MSG& msg, PendingWake& wake)
{
    if (target.posted.size() >= kMaxPostedMessages) {
        ::SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    target.posted.push_back(msg);
    wake = WakeTargetLocked(target, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return true;
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ::GetTickCount();
    return msg;
}

// Answers the messages other threads sent to the caller's windows, oldest
// first. Returns whether any was answered.
bool ProcessSentMessages(ThreadObject& self)
{
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        WNDPROC proc = nullptr;
        {
            std::lock_guard lock(WaitMutex());
            self.lastQueueCheck = Clock::now();
            while (!self.sentIn.empty() && !sent) {
                sent = std::move(self.sentIn.front());
                self.sentIn.pop_front();
                if (sent->abandoned)
                    sent.reset();
            }
            if (!sent)
                return any;
            if (WindowEntry* e = FindWindowLocked(sent->msg.hwnd))
                proc = e->proc;
        }
        LRESULT result = 0;
        if (proc)
            result = proc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
        std::lock_guard lock(WaitMutex());
        sent->result = result;
        sent->done = true;
        sent->sender->WakeLocked();
        any = true;
    }
}

// Takes (or copies) the next message for the filter: posted messages in
// order, then WM_QUIT, then a due timer.
bool PeekLocked(ThreadObject& self, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    self.lastQueueCheck = Clock::now();
    self.changedBits = 0;
    auto& posted = self.posted;
    auto it = std::find_if(posted.begin(), posted.end(),
                           [&](const MSG& m) { return MatchesFilter(m, filter, filterMin, filterMax); });
    if (it != posted.end()) {
        *out = *it;
        if (remove)
            posted.erase(it);
        return true;
    }
    if (self.quitPending && (!filter || filter == kThreadMessagesOnly) &&
        ((filterMin == 0 && filterMax == 0) || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
        *out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(self.quitCode), 0);
        if (remove)
            self.quitPending = false;
        return true;
    }
    auto now = Clock::now();
    for (WindowTimer& timer : self.timers) {
        if (timer.due > now)
            continue;
        MSG msg = MakeMsg(timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc));
        if (!MatchesFilter(msg, filter, filterMin, filterMax))
            continue;
        *out = msg;
        if (remove)
            timer.due = now + std::chrono::milliseconds(timer.interval);
        return true;
    }
    return false;
}

bool ValidFilterWindow(HWND filter)
{
    if (!filter || filter == kThreadMessagesOnly)
        return true;
    std::lock_guard lock(WaitMutex());
    return FindWindowLocked(filter) != nullptr;
}

bool IsHungLocked(const ThreadObject& thread)
{
    return !thread.inMessageWait && Clock::now() - thread.lastQueueCheck > kHungAfter;
}

std::vector<HWND> TopLevelWindows(DWORD threadId = 0)
{
    std::vector<HWND> result;
    std::lock_guard lock(WaitMutex());
    for (const auto& [id, e] : Windows().windows)
        if (IsTopLevel(e) && (!threadId || e.thread == threadId))
            result.push_back(e.hwnd);
    return result;
}

// SendMessage, SendMessageTimeout: 0 on failure (last error set).
LRESULT SendCore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                 DWORD_PTR* result)
{
    ThreadObject& self = CurrentThread();
    std::unique_lock lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(hwnd);
    if (!e) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (e->thread == self.id) {
        WNDPROC proc = e->proc;
        lock.unlock();
        LRESULT answer = proc ? proc(hwnd, message, wParam, lParam) : 0;
        if (result)
            *result = static_cast<DWORD_PTR>(answer);
        return 1;
    }
    ThreadObject* target = FindThreadLocked(e->thread);
    if (!target) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if ((flags & SMTO_ABORTIFHUNG) && IsHungLocked(*target)) {
        ::SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->msg = MakeMsg(hwnd, message, wParam, lParam);
    sent->sender = KernelRef<ThreadObject>(&self);
    target->sentIn.push_back(sent);
    PendingWake wake = WakeTargetLocked(*target, QS_SENDMESSAGE);
    lock.unlock();
    wake();
    lock.lock();

    const Deadline deadline(timeoutMs);
    const bool serve = !(flags & SMTO_BLOCK);
    for (;;) {
        if (sent->done) {
            if (sent->failed) {
                ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            if (result)
                *result = static_cast<DWORD_PTR>(sent->result);
            return 1;
        }
        if (serve && !self.sentIn.empty()) {
            lock.unlock();
            ProcessSentMessages(self);
            lock.lock();
            continue;
        }
        if (deadline.Expired()) {
            sent->abandoned = true;
            ::SetLastError(ERROR_TIMEOUT);
            return 0;
        }
        self.inMessageWait = serve;
        SleepLocked(lock, self, deadline);
        self.inMessageWait = false;
    }
}

locale_t UpperLocale()
{
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// The pump hook of the calling thread (SetMessagePumpHook): only that
// thread reads it, so no lock guards it.
thread_local bool (*t_pumpHook)(void*, DWORD) = nullptr;
thread_local void* t_pumpHookContext = nullptr;
// The translate hook of the calling thread (SetTranslateMessageHook).
thread_local BOOL (*t_translateHook)(void*, const MSG*) = nullptr;
thread_local void* t_translateHookContext = nullptr;

}  // namespace

bool QueueHasInputLocked(ThreadObject& self, DWORD mask, bool inputAvailable)
{
    DWORD present = 0;
    if (!self.posted.empty() || self.quitPending)
        present |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!self.sentIn.empty())
        present |= QS_SENDMESSAGE;
    auto now = Clock::now();
    if (std::any_of(self.timers.begin(), self.timers.end(), [&](const WindowTimer& t) { return t.due <= now; }))
        present |= QS_TIMER;
    // Posted messages count once: only those that arrived since the queue was
    // last looked at, unless the caller asks for any input.
    DWORD counted = inputAvailable ? present : (present & (self.changedBits | QS_SENDMESSAGE | QS_TIMER));
    return (counted & mask) != 0;
}

Clock::time_point NextTimerDueLocked(const ThreadObject& self)
{
    auto next = Clock::time_point::max();
    for (const WindowTimer& timer : self.timers)
        next = std::min(next, timer.due);
    return next;
}

void ReleaseThreadMessages(ThreadObject& self)
{
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<WindowTimer> timers;
    std::lock_guard lock(WaitMutex());
    auto& windows = Windows().windows;
    for (auto it = windows.begin(); it != windows.end();)
        it = it->second.thread == self.id ? windows.erase(it) : std::next(it);
    posted.swap(self.posted);
    sent.swap(self.sentIn);
    timers.swap(self.timers);
    self.quitPending = false;
    self.wakeHook = nullptr;
    self.wakeHookContext = nullptr;
    for (auto& message : sent) {
        message->done = true;
        message->failed = true;
        message->sender->WakeLocked();
    }
}

}  // namespace platform::detail

using platform::detail::CurrentThread;
using platform::detail::FindThreadLocked;
using platform::detail::FindWindowLocked;
using platform::detail::PendingWake;
using platform::detail::ThreadObject;
using platform::detail::WaitMutex;
using platform::detail::WindowEntry;

// --- queues ---

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = platform::detail::MakeMsg(nullptr, message, wParam, lParam);
    PendingWake wake;
    {
        std::lock_guard lock(WaitMutex());
        ThreadObject* target = FindThreadLocked(threadId);
        if (!target) {
            ::SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
        if (!platform::detail::PostLocked(*target, msg, wake))
            return FALSE;
    }
    wake();
    return TRUE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    if (window == HWND_BROADCAST) {
        for (HWND target : platform::detail::TopLevelWindows())
            PostMessageW(target, message, wParam, lParam);
        return TRUE;
    }
    MSG msg = platform::detail::MakeMsg(window, message, wParam, lParam);
    PendingWake wake;
    {
        std::lock_guard lock(WaitMutex());
        WindowEntry* e = FindWindowLocked(window);
        ThreadObject* target = e ? FindThreadLocked(e->thread) : nullptr;
        if (!target) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!platform::detail::PostLocked(*target, msg, wake))
            return FALSE;
    }
    wake();
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        for (HWND target : platform::detail::TopLevelWindows())
            platform::detail::SendCore(target, message, wParam, lParam, SMTO_NORMAL, INFINITE, nullptr);
        return 0;
    }
    DWORD_PTR result = 0;
    platform::detail::SendCore(window, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
    return static_cast<LRESULT>(result);
}

LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result)
{
    if (window == HWND_BROADCAST) {
        for (HWND target : platform::detail::TopLevelWindows())
            platform::detail::SendCore(target, message, wParam, lParam, flags, timeoutMs, nullptr);
        return 1;
    }
    return platform::detail::SendCore(window, message, wParam, lParam, flags, timeoutMs, result);
}

BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!platform::detail::ValidFilterWindow(window)) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    ThreadObject& self = CurrentThread();
    for (;;) {
        platform::detail::ProcessSentMessages(self);
        std::unique_lock lock(WaitMutex());
        if (!self.sentIn.empty())
            continue;
        if (platform::detail::PeekLocked(self, msg, window, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? 0 : 1;
        auto deadline = platform::detail::Deadline::Never();
        auto due = platform::detail::NextTimerDueLocked(self);
        if (due != platform::detail::Deadline::Clock::time_point::max())
            deadline = platform::detail::Deadline(due);
        if (auto hook = platform::detail::t_pumpHook) {
            // A foreign event loop on this thread waits instead; its wake
            // callback brings it back when a message arrives.
            DWORD waitMs = INFINITE;
            if (due != platform::detail::Deadline::Clock::time_point::max()) {
                auto now = platform::detail::Deadline::Clock::now();
                waitMs = due <= now ? 0
                                    : static_cast<DWORD>(
                                          std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1);
            }
            if (waitMs != 0) {
                lock.unlock();
                if (hook(platform::detail::t_pumpHookContext, waitMs))
                    continue;
                lock.lock();
            }
        }
        self.inMessageWait = true;
        platform::detail::SleepLocked(lock, self, deadline);
        self.inMessageWait = false;
    }
}

BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!platform::detail::ValidFilterWindow(window)) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (auto hook = platform::detail::t_pumpHook)
        hook(platform::detail::t_pumpHookContext, 0);
    ThreadObject& self = CurrentThread();
    platform::detail::ProcessSentMessages(self);
    std::lock_guard lock(WaitMutex());
    return platform::detail::PeekLocked(self, msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
}

BOOL TranslateMessage(const MSG* msg)
{
    if (auto hook = platform::detail::t_translateHook; hook && msg)
        return hook(platform::detail::t_translateHookContext, msg);
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure registered with SetTimer is called, whatever a
        // posted WM_TIMER carries.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool registered;
        {
            ThreadObject& self = CurrentThread();
            std::lock_guard lock(WaitMutex());
            registered = std::any_of(self.timers.begin(), self.timers.end(),
                                     [&](const auto& t) { return t.proc == proc && t.id == msg->wParam; });
        }
        if (registered) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, ::GetTickCount());
            return 0;
        }
    }
    if (!msg->hwnd)
        return 0;
    WNDPROC proc;
    {
        std::lock_guard lock(WaitMutex());
        WindowEntry* e = FindWindowLocked(msg->hwnd);
        if (!e) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        proc = e->proc;
    }
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    ThreadObject& self = CurrentThread();
    PendingWake wake;
    {
        std::lock_guard lock(WaitMutex());
        self.quitPending = true;
        self.quitCode = exitCode;
        wake = platform::detail::WakeTargetLocked(self, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    }
    wake();
}

BOOL WaitMessage()
{
    ThreadObject& self = CurrentThread();
    platform::detail::WaitFor({}, false, INFINITE, false, QS_ALLINPUT, 0);
    platform::detail::ProcessSentMessages(self);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags)
{
    ThreadObject& self = CurrentThread();
    std::lock_guard lock(WaitMutex());
    DWORD present = 0;
    if (!self.posted.empty() || self.quitPending)
        present |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!self.sentIn.empty())
        present |= QS_SENDMESSAGE;
    if (platform::detail::QueueHasInputLocked(self, QS_TIMER, true))
        present |= QS_TIMER;
    return ((present & flags) << 16) | (self.changedBits & flags & 0xFFFF);
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    // Never destroyed: threads may register names while the process exits.
    static auto* mutex = new std::mutex;
    static auto* ids = new std::unordered_map<std::wstring, UINT>;
    constexpr UINT kFirst = 0xC000;
    constexpr UINT kLast = 0xFFFF;
    if (!name || !*name || std::wcslen(name) > 255) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Atom names compare without case, as Windows does for every script.
    std::wstring key(name);
    locale_t locale = platform::detail::UpperLocale();
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(locale ? towupper_l(static_cast<wint_t>(c), locale) : towupper(static_cast<wint_t>(c)));
    std::lock_guard lock(*mutex);
    auto it = ids->find(key);
    if (it != ids->end())
        return it->second;
    if (ids->size() > kLast - kFirst) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The id comes from the name itself, so two programs that register the
    // same name agree on its number without a shared atom table; a clash
    // inside one process moves on to the next free id.
    static auto* taken = new std::vector<bool>(kLast - kFirst + 1, false);
    std::uint32_t hash = 2166136261u;
    for (wchar_t c : key) {
        hash ^= static_cast<std::uint32_t>(c);
        hash *= 16777619u;
    }
    UINT slot = hash % (kLast - kFirst + 1);
    while ((*taken)[slot])
        slot = (slot + 1) % (kLast - kFirst + 1);
    (*taken)[slot] = true;
    const UINT id = kFirst + slot;
    ids->emplace(std::move(key), id);
    return id;
}

// --- windows ---

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND window)
{
    if (!window)
        return FALSE;
    std::lock_guard lock(WaitMutex());
    return FindWindowLocked(window) != nullptr;
}

BOOL DestroyWindow(HWND window)
{
    ThreadObject& self = CurrentThread();
    std::vector<HWND> owned;
    {
        std::lock_guard lock(WaitMutex());
        WindowEntry* e = FindWindowLocked(window);
        if (!e) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (e->thread != self.id) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (e->destroying)
            return TRUE;
        e->destroying = true;
        for (std::uintptr_t id : e->owned)
            if (WindowEntry* other = FindWindowLocked(reinterpret_cast<HWND>(id)); other && other->thread == self.id)
                owned.push_back(other->hwnd);
    }
    for (HWND hwnd : owned)
        DestroyWindow(hwnd);
    SendMessageW(window, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(WaitMutex());
        if (WindowEntry* e = FindWindowLocked(window)) {
            for (auto it = e->children.begin(); it != e->children.end();) {
                WindowEntry* other = FindWindowLocked(reinterpret_cast<HWND>(*it));
                if (other && other->thread == self.id) {
                    children.push_back(other->hwnd);
                    ++it;
                } else {
                    if (other)
                        other->parent = nullptr;  // only its own thread may destroy it
                    it = e->children.erase(it);
                }
            }
        }
    }
    for (HWND hwnd : children)
        DestroyWindow(hwnd);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    std::lock_guard lock(WaitMutex());
    if (WindowEntry* e = FindWindowLocked(window)) {
        if (WindowEntry* parent = e->parent ? FindWindowLocked(e->parent) : nullptr)
            parent->children.erase(reinterpret_cast<std::uintptr_t>(window));
        if (WindowEntry* owner = e->owner ? FindWindowLocked(e->owner) : nullptr)
            owner->owned.erase(reinterpret_cast<std::uintptr_t>(window));
    }
    platform::detail::Windows().windows.erase(reinterpret_cast<std::uintptr_t>(window));
    auto& timers = self.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const auto& t) { return t.hwnd == window; }),
                 timers.end());
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    if (!e) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId)
        *processId = ::GetCurrentProcessId();
    return e->thread;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    if (!e) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(e->proc);
    case GWLP_USERDATA: return e->userData;
    case GWLP_ID: return static_cast<LONG_PTR>(e->controlId);
    case GWL_STYLE: return static_cast<LONG_PTR>(e->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(e->exStyle);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(e->parent ? e->parent : e->owner);
    case GWLP_HINSTANCE: return 0;
    default: ::SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    if (!e) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous;
    switch (index) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(e->proc);
        e->proc = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_USERDATA: return std::exchange(e->userData, value);
    case GWLP_ID: return static_cast<LONG_PTR>(std::exchange(e->controlId, static_cast<UINT_PTR>(value)));
    case GWL_STYLE: return static_cast<LONG_PTR>(std::exchange(e->style, static_cast<DWORD>(value)));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(std::exchange(e->exStyle, static_cast<DWORD>(value)));
    default: ::SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

int GetClassNameW(HWND window, LPWSTR buffer, int bufferLength)
{
    if (!buffer || bufferLength <= 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    if (!e) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        buffer[0] = 0;
        return 0;
    }
    std::size_t length = std::min<std::size_t>(e->className.size(), static_cast<std::size_t>(bufferLength - 1));
    std::copy_n(e->className.data(), length, buffer);
    buffer[length] = 0;
    return static_cast<int>(length);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND hwnd : platform::detail::TopLevelWindows())
        if (::IsWindow(hwnd) && !callback(hwnd, lParam))
            break;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback || !threadId) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND hwnd : platform::detail::TopLevelWindows(threadId))
        if (::IsWindow(hwnd) && !callback(hwnd, lParam))
            break;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
    if (!callback) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<HWND> children;
    {
        std::lock_guard lock(WaitMutex());
        for (const auto& [id, e] : platform::detail::Windows().windows)
            if (e.parent && (!parent || platform::detail::IsDescendantLocked(parent, e.hwnd)))
                children.push_back(e.hwnd);
    }
    for (HWND hwnd : children)
        if (::IsWindow(hwnd) && !callback(hwnd, lParam))
            break;
    return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    static UINT_PTR nextThreadTimer = 0x7FF0;  // guarded by the wait lock
    ThreadObject& self = CurrentThread();
    UINT interval = std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    PendingWake wake;
    UINT_PTR result;
    {
        std::lock_guard lock(WaitMutex());
        ThreadObject* target = &self;
        if (window) {
            WindowEntry* e = FindWindowLocked(window);
            target = e ? FindThreadLocked(e->thread) : nullptr;
            if (!target) {
                ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
        }
        auto& timers = target->timers;
        auto existing = std::find_if(timers.begin(), timers.end(), [&](const auto& t) {
            return t.hwnd == window && t.id == id && (window || id != 0);
        });
        if (!window && existing == timers.end()) {
            do {
                id = ++nextThreadTimer;
            } while (id == 0 || std::any_of(timers.begin(), timers.end(),
                                            [&](const auto& t) { return !t.hwnd && t.id == id; }));
        }
        auto due = platform::detail::Deadline::Clock::now() + std::chrono::milliseconds(interval);
        if (existing != timers.end()) {
            existing->interval = interval;
            existing->proc = proc;
            existing->due = due;
        } else {
            timers.push_back({window, id, interval, proc, due});
        }
        wake = platform::detail::WakeTargetLocked(*target, 0);
        result = id ? id : 1;
    }
    wake();
    return result;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    ThreadObject& self = CurrentThread();
    std::lock_guard lock(WaitMutex());
    ThreadObject* target = &self;
    if (window) {
        WindowEntry* e = FindWindowLocked(window);
        target = e ? FindThreadLocked(e->thread) : nullptr;
        if (!target) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    auto& timers = target->timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.hwnd == window && t.id == id; });
    if (it == timers.end()) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

namespace platform {

HWND CreateWindowEntry(const WindowInit& init)
{
    detail::ThreadObject& self = detail::CurrentThread();
    bool messageOnly = init.messageOnly || init.parent == HWND_MESSAGE;
    HWND parent = init.parent == HWND_MESSAGE ? nullptr : init.parent;
    std::lock_guard lock(WaitMutex());
    if ((parent && !FindWindowLocked(parent)) || (init.owner && !FindWindowLocked(init.owner))) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto& table = detail::Windows();
    std::uintptr_t value = table.next;
    table.next += 2;
    HWND hwnd = reinterpret_cast<HWND>(value);
    table.windows.emplace(value, WindowEntry{hwnd, self.id, init.proc, init.className ? init.className : L"", parent,
                                             init.owner, init.controlId, init.style, init.exStyle, init.userData,
                                             messageOnly});
    if (parent)
        FindWindowLocked(parent)->children.insert(value);
    if (init.owner)
        FindWindowLocked(init.owner)->owned.insert(value);
    return hwnd;
}

HWND CreateMessageWindow(WNDPROC proc, LONG_PTR userData)
{
    WindowInit init;
    init.className = L"Message";
    init.proc = proc;
    init.userData = userData;
    init.messageOnly = true;
    return CreateWindowEntry(init);
}

HWND GetWindowParent(HWND window)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    return e ? e->parent : nullptr;
}

HWND GetWindowOwner(HWND window)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    return e ? e->owner : nullptr;
}

bool SetWindowParent(HWND window, HWND parent)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    if (!e || (parent && (!FindWindowLocked(parent) || parent == window || detail::IsDescendantLocked(window, parent)))) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (WindowEntry* previous = e->parent ? FindWindowLocked(e->parent) : nullptr)
        previous->children.erase(reinterpret_cast<std::uintptr_t>(window));
    e->parent = parent;
    if (parent)
        FindWindowLocked(parent)->children.insert(reinterpret_cast<std::uintptr_t>(window));
    return true;
}

bool IsMessageOnlyWindow(HWND window)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    return e && e->messageOnly;
}

void* GetWindowPeer(HWND window)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    return e ? e->peer : nullptr;
}

bool SetWindowPeer(HWND window, void* peer)
{
    std::lock_guard lock(WaitMutex());
    WindowEntry* e = FindWindowLocked(window);
    if (!e) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    e->peer = peer;
    return true;
}

void SetMessageWakeCallback(void (*callback)(void*), void* context)
{
    detail::ThreadObject& self = detail::CurrentThread();
    std::lock_guard lock(WaitMutex());
    self.wakeHook = callback;
    self.wakeHookContext = callback ? context : nullptr;
}

void SetMessagePumpHook(bool (*hook)(void*, DWORD), void* context)
{
    detail::t_pumpHook = hook;
    detail::t_pumpHookContext = hook ? context : nullptr;
}

void SetTranslateMessageHook(BOOL (*hook)(void*, const MSG*), void* context)
{
    detail::t_translateHook = hook;
    detail::t_translateHookContext = hook ? context : nullptr;
}

DWORD GetQueueTimerTimeout()
{
    detail::ThreadObject& self = detail::CurrentThread();
    std::lock_guard lock(WaitMutex());
    auto due = detail::NextTimerDueLocked(self);
    if (due == detail::Clock::time_point::max())
        return INFINITE;
    auto now = detail::Clock::now();
    if (due <= now)
        return 0;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
    return static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
}

}  // namespace platform
