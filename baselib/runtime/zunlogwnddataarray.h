#pragma once
// CZunLogWndDataArray: a bounded, thread-safe FIFO of log lines between a
// sink and a log window. Logging threads add; the window takes everything at
// once. When the window falls behind, the oldest lines go.
#include <deque>
#include <mutex>
#include <optional>
#include <queue>

#include "baselib/runtime/basiclogline.h"

class CZunLogWndDataArray
{
public:
    using Queue = std::queue<CBasicLogLine, std::deque<CBasicLogLine>>;

    // Holds at most capacity - 1 lines after any Add; a capacity of 0 counts as 1.
    explicit CZunLogWndDataArray(UINT capacity);
    ~CZunLogWndDataArray();

    CZunLogWndDataArray(const CZunLogWndDataArray&) = delete;
    CZunLogWndDataArray& operator=(const CZunLogWndDataArray&) = delete;

    void Add(CBasicLogLine&& line);
    // A copy of the newest line, if any.
    std::optional<CBasicLogLine> GetLastItem() const;
    // Moves every line out, oldest first, and leaves the buffer empty.
    Queue GetItems();

private:
    UINT m_capacity;
    Queue m_lines;
    mutable std::recursive_mutex m_lock;
};
