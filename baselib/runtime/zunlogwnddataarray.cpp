#include "baselib/runtime/zunlogwnddataarray.h"

CZunLogWndDataArray::CZunLogWndDataArray(UINT capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

CZunLogWndDataArray::~CZunLogWndDataArray() = default;

void CZunLogWndDataArray::Add(CBasicLogLine&& line)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_lines.push(std::move(line));
    while (!m_lines.empty() && m_lines.size() >= m_capacity)
        m_lines.pop();
}

std::optional<CBasicLogLine> CZunLogWndDataArray::GetLastItem() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_lines.empty())
        return std::nullopt;
    return m_lines.back();
}

CZunLogWndDataArray::Queue CZunLogWndDataArray::GetItems()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Queue items;
    items.swap(m_lines);
    return items;
}
