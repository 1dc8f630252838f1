#include "sharedcore/framework/zunruntimeparams.h"

#include "sharedcore/framework/sharedcorestrings.h"

namespace {

struct Param
{
    int id;
    const wchar_t* name;
    const wchar_t* description;
};

// The string-table ids of a parameter's caption and description are these
// bases plus its position in the table.
constexpr UINT kNameStringBase = 19000;
constexpr UINT kDescriptionStringBase = 19200;

const Param kParams[] = {
    {0, L"Queue Name", L"The name of the queue."},
    {1, L"Agents Busy", L"Agents of the queue that are busy."},
    {2, L"Agents Free", L"Agents of the queue that are free to take a call."},
    {3, L"Service Level", L"Share of calls answered within the queue's service time."},
    {4, L"Average Wait Time", L"Average time callers waited before an agent answered."},
    {5, L"Clients Waiting Info", L"Clients waiting in total, with those on predictive calls."},
    {6, L"Clients Waiting Incoming", L"Clients waiting on incoming calls."},
    {7, L"Clients Waiting Predictive", L"Clients waiting on predictive calls."},
    {8, L"Start Period", L"Start of the statistics period."},
    {9, L"Leads Dialed", L"Leads dialed in the period."},
    {10, L"Leads to Agents", L"Leads passed to agents."},
    {11, L"Leads Closed Queue", L"Leads closed in the queue."},
    {12, L"Leads Pending", L"Leads waiting to be dialed."},
    {13, L"Agents in Call", L"Agents talking to clients or in clerical work."},
    {14, L"Average Abandon Time", L"Average time after which callers hung up unanswered."},
    {15, L"Clients in IVR", L"Clients in the voice menu."},
    {16, L"Clients Waiting Total", L"Clients waiting in total."},
    {17, L"Clients Talking to Agents", L"Clients talking to agents."},
    {18, L"Clients on Hold", L"Clients on hold."},
    {19, L"Clients Ext Transferred", L"Clients transferred outside the centre."},
    {20, L"Agents in Clerical", L"Agents in clerical work after a call."},
    {21, L"Predictive Info", L"State of predictive dialing."},
    {22, L"Maximum Wait Time", L"Longest time a caller waited."},
    {24, L"Leads Closed IVR", L"Leads closed in the voice menu."},
    {25, L"Project Name", L"The name of the queue's project."},
    {1000, L"Agent Name", L"The agent's name."},
    {1001, L"Extension", L"The agent's extension."},
    {1002, L"Status", L"The agent's current status."},
    {1003, L"Auto Calls", L"Whether the agent takes automatic calls."},
    {1004, L"Domain", L"The agent's directory domain."},
    {1005, L"Connected Number", L"The number the agent is connected to."},
    {1006, L"Last Call Code Entered", L"The call code of the agent's last call."},
    {1007, L"Time in Current State", L"Time since the agent entered the current status."},
    {1008, L"Queue", L"The queue of the agent's current call."},
    {1009, L"Skill", L"The agent's skill on the queue."},
    {1010, L"Last Call Queue", L"The queue of the agent's last call."},
    {1011, L"Last Call End Time", L"When the agent's last call ended."},
    {1012, L"Full Name", L"The agent's full name."},
    {1013, L"Current IVR Duration", L"Time the current caller spent in the voice menu."},
    {1014, L"Current Wait Duration", L"Time the current caller waited."},
    {1015, L"Current Ring Duration", L"Time the current call rang."},
    {1016, L"Personal Numbers", L"The agent's personal numbers."},
    {2000, L"Project Name", L"The name of the project."},
    {2001, L"Clients Waiting Info", L"Clients waiting in the project's queues, with those on predictive calls."},
    {2002, L"Clients Waiting Incoming", L"Clients waiting on incoming calls in the project's queues."},
    {2003, L"Clients Waiting Predictive", L"Clients waiting on predictive calls in the project's queues."},
    {2004, L"Clients in IVR", L"Clients in the voice menu of the project's queues."},
    {2005, L"Clients Waiting Total", L"Clients waiting in the project's queues."},
    {2006, L"Clients Talking to Agents", L"Clients of the project talking to agents."},
    {2007, L"Clients on Hold", L"Clients of the project on hold."},
    {2008, L"Clients Ext Transferred", L"Clients of the project transferred outside the centre."},
    {3000, L"Name", L"The name of the item."},
};

int Find(int id)
{
    for (std::size_t i = 0; i < std::size(kParams); ++i) {
        if (kParams[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

CZunRuntimeParamsContainer& CZunRuntimeParamsContainer::GetInstance()
{
    static CZunRuntimeParamsContainer container;
    return container;
}

bool CZunRuntimeParamsContainer::IsKnown(ZUN_RUNTIME_PARAMS id) const
{
    return Find(id) >= 0;
}

CString CZunRuntimeParamsContainer::GetParamName(ZUN_RUNTIME_PARAMS id) const
{
    const int at = Find(id);
    return at < 0 ? CString() : LoadSharedCoreString(kNameStringBase + static_cast<UINT>(at), kParams[at].name);
}

CString CZunRuntimeParamsContainer::GetParamDesc(ZUN_RUNTIME_PARAMS id) const
{
    const int at = Find(id);
    return at < 0 ? CString()
                  : LoadSharedCoreString(kDescriptionStringBase + static_cast<UINT>(at), kParams[at].description);
}

// ---- CLabelMap

CLabelMap& CLabelMap::GetInstance()
{
    static CLabelMap map;
    return map;
}

void CLabelMap::SetSender(Sender sender)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_sender = std::move(sender);
}

void CLabelMap::AddLabel(const CString& label, const std::vector<CString>& resources)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Label& entry = m_labels[label];
    entry.resources = resources;
    for (const auto& r : resources)
        m_resources.emplace(r, Resource());
}

void CLabelMap::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_labels.clear();
    m_resources.clear();
}

void CLabelMap::GetNewLabels(CStringArray& out) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    out.RemoveAll();
    for (const auto& [name, label] : m_labels) {
        if (label.state == LABEL_FREE)
            out.Add(name);
    }
}

bool CLabelMap::AllAllocated(const Label& label) const
{
    for (const auto& r : label.resources) {
        const auto found = m_resources.find(r);
        if (found == m_resources.end() || !found->second.allocated)
            return false;
    }
    return true;
}

BOOL CLabelMap::UseLabel(const CString& label, const CString& extra)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_labels.find(label);
    if (found == m_labels.end())
        return FALSE;
    Label& entry = found->second;
    entry.extra = extra;
    entry.state = AllAllocated(entry) ? LABEL_READY : LABEL_WAITING;
    for (const auto& r : entry.resources) {
        Resource& resource = m_resources[r];
        if (resource.uses++ == 0 && m_sender)
            m_sender(r, true);
    }
    return TRUE;
}

void CLabelMap::FreeLabel(const CString& label)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_labels.find(label);
    if (found == m_labels.end() || found->second.state == LABEL_FREE)
        return;
    found->second.state = LABEL_FREE;
    for (const auto& r : found->second.resources) {
        Resource& resource = m_resources[r];
        if (resource.uses > 0 && --resource.uses == 0) {
            if (m_sender)
                m_sender(r, false);
            resource.allocated = false;
        }
    }
}

void CLabelMap::SetResourceAllocated(const CString& resource, bool allocated)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_resources[resource].allocated = allocated;
    for (auto& [name, label] : m_labels) {
        if (label.state == LABEL_FREE)
            continue;
        label.state = AllAllocated(label) ? LABEL_READY : LABEL_WAITING;
    }
}

int CLabelMap::GetLabelState(const CString& label) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_labels.find(label);
    return found == m_labels.end() ? -1 : found->second.state;
}

CString CLabelMap::GetLabelExtra(const CString& label) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_labels.find(label);
    return found == m_labels.end() ? CString() : found->second.extra;
}

int CLabelMap::GetResourceUseCount(const CString& resource) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_resources.find(resource);
    return found == m_resources.end() ? 0 : found->second.uses;
}
