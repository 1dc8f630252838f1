#pragma once
// Timer queues as CreateTimerQueueTimer: each queue has a timer thread of its
// own (the default queue, NULL, too); a callback runs on that thread with
// WT_EXECUTEINTIMERTHREAD, otherwise on the work pool. A periodic timer is
// rearmed from its previous due time.
//
// Deleting a timer (or a queue) stops further callbacks at once. What the
// call does about callbacks already running depends on the completion
// argument, as on Windows: INVALID_HANDLE_VALUE waits for them (except for the
// calling callback itself, so a timer may delete itself from its callback
// without dead-locking); NULL does not wait and, when callbacks still run,
// returns FALSE with ERROR_IO_PENDING (the deletion has still happened); an
// event handle is signalled once they have finished (FALSE with
// ERROR_IO_PENDING when that is later than the call).
#include "platform/workpool.h"

using WAITORTIMERCALLBACK = void (*)(PVOID, BOOLEAN);
using PHANDLE = HANDLE*;

HANDLE CreateTimerQueue();
BOOL DeleteTimerQueue(HANDLE timerQueue);
BOOL DeleteTimerQueueEx(HANDLE timerQueue, HANDLE completionEvent);

// `dueTime` and `period` in milliseconds; period 0 or WT_EXECUTEONLYONCE
// makes a one-shot timer. The callback gets `parameter` and TRUE.
BOOL CreateTimerQueueTimer(PHANDLE newTimer, HANDLE timerQueue, WAITORTIMERCALLBACK callback, PVOID parameter,
                           DWORD dueTime, DWORD period, ULONG flags);
// Rearms a timer. A one-shot timer that has already fired, or one made with
// WT_EXECUTEONLYONCE, is not changed: FALSE with ERROR_INVALID_PARAMETER.
BOOL ChangeTimerQueueTimer(HANDLE timerQueue, HANDLE timer, ULONG dueTime, ULONG period);
BOOL DeleteTimerQueueTimer(HANDLE timerQueue, HANDLE timer, HANDLE completionEvent);
