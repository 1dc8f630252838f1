#include "supervisor/datacache/queuecache.h"

#include <algorithm>

#include "corevalues/services/zunlogger.h"
#include "supervisor/datacache/retryingload.h"

unsigned int CQueue::DistributionPriority(unsigned int priority, unsigned int maximum)
{
    if (maximum < priority)
        return maximum;
    return priority == 0 ? 1 : priority;
}

CString CQueue::GetPredictiveDescription() const
{
    if (!IsPredictiveActive())
        return CString();
    CString text;
    // What the dialler runs at, as the last broadcast (or setting) told.
    const double volume = m_status.m_PVolume / 1000.0;
    switch (static_cast<int>(GetPredictiveType())) {
    case 10:
        text.Format(L"Auto-Power:%d Vol:%.2f", m_status.m_PLevel, volume);
        break;
    case 11:
        text.Format(L"Power:%d Vol:%.2f", m_status.m_PLevel, volume);
        break;
    case 12:
        text.Format(L"Manual-Vol:%.2f", volume);
        break;
    case 13:
        text.Format(L"IVR-%d lines", GetMaxPredictiveLinesForIVR());
        break;
    default:
        break;
    }
    return text;
}

CQueueArray::CQueueArray()
{
    m_index.reserve(2003);
}

CQueueArray::~CQueueArray()
{
    RemoveAll();
}

CQueuePtr CQueueArray::GetItemByID(int id) const
{
    std::lock_guard hold(m_lock);
    auto it = m_index.find(id);
    return it == m_index.end() ? CQueuePtr() : it->second;
}

CQueuePtr CQueueArray::GetItemByName(const CString& name) const
{
    std::lock_guard hold(m_lock);
    for (const CQueuePtr& q : m_items)
        if (q->CompareName(name, TRUE))
            return q;
    return CQueuePtr();
}

int CQueueArray::GetItemIDFromName(const CString& name) const
{
    CQueuePtr q = GetItemByName(name);
    return q ? q->GetID() : -1;
}

CString CQueueArray::GetItemNameFromID(int id) const
{
    CQueuePtr q = GetItemByID(id);
    return q ? q->GetName() : CString();
}

int CQueueArray::RemoveItemByID(int id)
{
    std::lock_guard hold(m_lock);
    if (m_index.erase(id) == 0)
        return 0;
    auto it = std::find_if(m_items.begin(), m_items.end(), [id](const CQueuePtr& q) { return q->GetID() == id; });
    if (it != m_items.end())
        m_items.erase(it);
    return 1;
}

void CQueueArray::AddQueue(const CQueuePtr& queue)
{
    if (!queue)
        return;
    std::lock_guard hold(m_lock);
    AddItem(queue);
    ++m_changes;
}

void CQueueArray::RemoveAll()
{
    std::lock_guard hold(m_lock);
    m_items.clear();
    m_index.clear();
    ++m_changes;
}

void CQueueArray::SwapItems(int i, int j)
{
    std::lock_guard hold(m_lock);
    const int count = static_cast<int>(m_items.size());
    if (i < 0 || j < 0 || i >= count || j >= count)
        return;
    std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(j)]);
    ++m_changes;
}

bool CQueueArray::IsEmpty() const
{
    std::lock_guard hold(m_lock);
    return m_items.empty();
}

int CQueueArray::GetCount() const
{
    std::lock_guard hold(m_lock);
    return static_cast<int>(m_items.size());
}

int CQueueArray::GetMaxNameLength() const
{
    std::lock_guard hold(m_lock);
    int longest = 0;
    for (const CQueuePtr& q : m_items)
        longest = std::max(longest, q->GetName().GetLength());
    return longest;
}

int CQueueArray::AddItem(const CQueuePtr& queue)
{
    if (!queue)
        return 0;
    std::lock_guard hold(m_lock);
    if (m_index.emplace(queue->GetID(), queue).second)
        m_items.push_back(queue);
    return 1;
}

CQueuePtr CQueueArray::GetItemByPos(int pos) const
{
    std::lock_guard hold(m_lock);
    if (pos < 0 || pos >= static_cast<int>(m_items.size()))
        return CQueuePtr();
    return m_items[static_cast<size_t>(pos)];
}

void CQueueArray::GetAllIDs(std::vector<int>& ids, bool all) const
{
    std::lock_guard hold(m_lock);
    ids.clear();
    for (const CQueuePtr& q : m_items)
        if (all || !q->IsDeleted())
            ids.push_back(q->GetID());
}

void CQueueArray::CopyVisibleTo(CQueueArray& destination, const std::function<bool(int project)>& selected) const
{
    if (&destination == this)
        return;
    std::scoped_lock both(m_lock, destination.m_lock);
    destination.RemoveAll();
    for (const CQueuePtr& q : m_items)
        if (selected && selected(q->GetProjectID()))
            destination.AddItem(q);
}

bool CQueueArrayEx::LoadQueue(const JSONVALUE& value)
{
    CQueuePtr queue(new CQueue());
    if (!_json_conversion_type<CQorSharedQueue>::JsonToValue(value, *queue)) {
        CZunLogger::GetInstance().LogDirect(CString(L"CQueueArrayEx::LoadQueue"), 4, CString(L"Failed getting data json"));
        return false;
    }
    if (CQueuePtr cached = GetItemByID(queue->GetID())) {
        static_cast<CQorSharedQueue&>(*cached) = *queue;
        if (m_updated)
            m_updated(queue->GetID());
    } else {
        AddItem(queue);
    }
    ++m_changes;
    return true;
}

bool CQueueArrayEx::LoadFromServer(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    qorCache::CRetryingRestLoad load(L"v1/queues", [this](const JSONVALUE& body) {
        bool all = true;
        if (body.IsArray())
            for (const JSONVALUE& element : body.GetArray())
                all = LoadQueue(element) && all;
        return all;
    }, progress);
    return load.Run() == qorCache::RetryOutcome::Loaded;
}

int CQueueArray::GetTotalCallsInQueue() const
{
    int total = 0;
    ForEach([&](const CQueuePtr& queue) { total += queue->GetStatus().m_ClinQueue; });
    return total;
}

int CQueueArray::GetTotalPredictiveClients() const
{
    int total = 0;
    ForEach([&](const CQueuePtr& queue) { total += queue->GetStatus().m_PClients; });
    return total;
}
