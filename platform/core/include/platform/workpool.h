#pragma once
// Work items on a bounded pool of worker threads, as QueueUserWorkItem.
//
// Items run in the order they were queued, each on one of at most 64 worker
// threads; a thread is added while items wait and none is idle, and an idle
// thread ends after 30 seconds. At most 100000 items may wait; beyond that
// queuing fails with ERROR_NOT_ENOUGH_MEMORY, as it would when no worker
// thread can be started at all.
#include <functional>

#include "platform/thread.h"

inline constexpr ULONG WT_EXECUTEDEFAULT = 0x00000000;
inline constexpr ULONG WT_EXECUTEINIOTHREAD = 0x00000001;
inline constexpr ULONG WT_EXECUTEINUITHREAD = 0x00000002;
inline constexpr ULONG WT_EXECUTEINWAITTHREAD = 0x00000004;
inline constexpr ULONG WT_EXECUTEONLYONCE = 0x00000008;
inline constexpr ULONG WT_EXECUTELONGFUNCTION = 0x00000010;
inline constexpr ULONG WT_EXECUTEINTIMERTHREAD = 0x00000020;
inline constexpr ULONG WT_EXECUTEINPERSISTENTIOTHREAD = 0x00000040;
inline constexpr ULONG WT_EXECUTEINPERSISTENTTHREAD = 0x00000080;
inline constexpr ULONG WT_TRANSFER_IMPERSONATION = 0x00000100;

// The flags only hint at the kind of work; every item goes to the same pool.
BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE function, PVOID context, ULONG flags);

namespace platform {

// The same pool for a C++ callable; false (last error set) when it cannot be
// queued.
bool QueueWorkItem(std::function<void()> work);

}  // namespace platform
