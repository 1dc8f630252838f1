#include "supervisor/datacache/agent.h"

#include "platform/exceptions.h"
#include "corevalues/services/zunlogger.h"
#include "corevalues/services/qortaskprogress.h"
#include "platform/timeutil.h"
#include "sharedcore/entities/agentserializator.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/retryingload.h"

CAgent::CAgent(int id, const CString& name) : CQorRTSharedAgent(id), m_dwStateTick(::GetTickCount())
{
    m_dwGroupTick = m_dwStateTick;
    SetName(name);
}

CAgent::~CAgent() = default;

AGENT_STATE_GROUP CAgent::StateGroupOf(int status)
{
    switch (status) {
    case AGENT_STATUS_UNKNOWN:
    case AGENT_STATUS_NOT_LOGGED:
        return AGENT_GROUP_STATE_UNKNOWN;
    case AGENT_STATUS_AVAILABLE:
        return AGENT_GROUP_STATE_AVAILABLE;
    case AGENT_STATUS_CLERICAL:
        return AGENT_GROUP_STATE_CLERICAL;
    case 12:
        return AGENT_GROUP_STATE_BREAK;
    case 26:
        return AGENT_GROUP_STATE_BUSY;
    default:
        return AGENT_GROUP_STATE_IN_CALL;
    }
}

const wchar_t* CAgent::StateGroupName(int group)
{
    static const wchar_t* const names[] = {L"UNKNOWN", L"AVAILABLE", L"IN A CALL", L"CLERICAL", L"ON A BREAK", L"BUSY"};
    return group >= 0 && group < 6 ? names[group] : L"";
}

void CAgent::UpdateStatus(ENUM_AGENT_STATUS status, const DWORD* elapsedMs)
{
    const ENUM_AGENT_STATUS old = GetAgentStatus();
    const DWORD now = ::GetTickCount();
    if (status == old) {
        if (elapsedMs != nullptr)
            m_dwStateTick = now - *elapsedMs;
        return;
    }
    CQorRTSharedAgent::SetAgentStatus(status);
    m_dwStateTick = elapsedMs != nullptr ? now - *elapsedMs : now;
    const AGENT_STATE_GROUP group = StateGroupOf(status);
    if (group != m_nStateGroup) {
        m_nStateGroup = group;
        m_dwGroupTick = m_dwStateTick;
    }
    if (old == AGENT_STATUS_CLERICAL) {
        m_timeClericalEnd = CQorTime::GetCurrentTime();
        m_nCallQueueID = -1;
    }
}

CString CAgent::GetPredictiveText() const
{
    if (!IsLogged())
        return CString();
    return IsPredictiveAllowed() ? CString(L"ON") : CString(L"OFF");
}

int CAgent::IconIdFor(bool deleted, int stateGroup, bool predictive, bool supervisor, int supervisorClass)
{
    int row = 460;
    if (supervisor)
        row = supervisorClass == 3 ? 468 : supervisorClass == 4 ? 472 : 464;
    if (deleted)
        return row;
    if (stateGroup == AGENT_GROUP_STATE_UNKNOWN)
        return row + 1;
    return row + (predictive ? 3 : 2);
}

bool CAgent::IsSupervisor() const
{
    auto rights = CDataManager::GetInstance().m_supervisorRights.find(GetSupervisorRightsID());
    return rights && rights->GetValue(1) != 0;
}

CString CAgent::GetSupervisorClassName() const
{
    auto rights = CDataManager::GetInstance().m_supervisorRights.find(GetSupervisorRightsID());
    return rights ? rights->GetName() : CString();
}

int CAgent::GetIconID() const
{
    return IconIdFor(IsDeleted(), m_nStateGroup, IsPredictiveAllowed() != 0, IsSupervisor(), GetSupervisorRightsID());
}

CString CAgent::GetAgentStateText() const
{
    if (GetAgentStatus() == 12)
        return CDataManager::GetInstance().m_pauses.GetEventName(GetPauseType());
    return GetAgentStateString(GetAgentStatus());
}

CString CAgent::GetCallQueueName() const
{
    return CDataManager::GetInstance().m_arrQueues.GetItemNameFromID(m_nCallQueueID);
}

CAgentArray::CAgentArray()
{
    m_index.reserve(2003);
}

CAgentArray::~CAgentArray() = default;

BOOL CAgentArray::IsEmpty() const
{
    std::lock_guard hold(m_lock);
    return m_items.empty() ? TRUE : FALSE;
}

INT_PTR CAgentArray::GetCount() const
{
    std::lock_guard hold(m_lock);
    return static_cast<INT_PTR>(m_items.size());
}

CAgentPtr CAgentArray::GetAt(INT_PTR index) const
{
    std::lock_guard hold(m_lock);
    if (index < 0 || index >= static_cast<INT_PTR>(m_items.size()))
        AfxThrowInvalidArgException();
    return m_items[static_cast<size_t>(index)];
}

bool CAgentArray::AddItem(const CAgentPtr& agent)
{
    if (!agent)
        return false;
    std::lock_guard hold(m_lock);
    if (m_index.emplace(agent->GetID(), agent).second)
        m_items.push_back(agent);
    return true;
}

bool CAgentArray::AddAgent(const CAgentPtr& agent)
{
    std::lock_guard hold(m_lock);
    const bool added = AddItem(agent);
    ++m_nChangeCount;
    return added;
}

CAgentPtr CAgentArray::GetItemByID(int id) const
{
    std::lock_guard hold(m_lock);
    auto it = m_index.find(id);
    return it == m_index.end() ? CAgentPtr() : it->second;
}

bool CAgentArray::RemoveItemByID(int id)
{
    std::lock_guard hold(m_lock);
    if (m_index.erase(id) == 0)
        return false;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->GetID() == id) {
            m_items.erase(it);
            return true;
        }
    }
    return false;
}

void CAgentArray::RemoveAll()
{
    std::lock_guard hold(m_lock);
    m_items.clear();
    m_index.clear();
}

void CAgentArray::Clear()
{
    RemoveAll();
}

void CAgentArray::GetAllIDs(CArray<int>& ids, bool includeDeleted) const
{
    std::lock_guard hold(m_lock);
    ids.RemoveAll();
    for (const CAgentPtr& agent : m_items)
        if (includeDeleted || !agent->IsDeleted())
            ids.Add(agent->GetID());
}

CAgentPtr CAgentArray::GetAgentByLoginExtension(const CString& extension) const
{
    std::lock_guard hold(m_lock);
    for (const CAgentPtr& agent : m_items)
        if (agent->GetLoginExtension() == extension)
            return agent;
    return CAgentPtr();
}

CAgentPtr CAgentArray::GetAgentByDisplayName(const CString& text, ZUN_AGENT_DISPLAY_TYPE type) const
{
    std::lock_guard hold(m_lock);
    for (const CAgentPtr& agent : m_items)
        if (agent->GetDisplayName(type).CompareNoCase(text) == 0)
            return agent;
    return CAgentPtr();
}

int CAgentArray::GetMaxDisplayNameLength(ZUN_AGENT_DISPLAY_TYPE type) const
{
    std::lock_guard hold(m_lock);
    int longest = 0;
    for (const CAgentPtr& agent : m_items)
        longest = std::max(longest, agent->GetDisplayName(type).GetLength());
    return longest;
}

void CAgentArray::GetNameToIDMap(CMap<CString, LPCTSTR, int, int>& map) const
{
    std::lock_guard hold(m_lock);
    map.RemoveAll();
    for (const CAgentPtr& agent : m_items) {
        CString name = agent->GetName();
        name.Trim();
        name.MakeLower();
        map.SetAt(name, agent->GetID());
    }
}

void CAgentArrayEx::Clear()
{
    std::lock_guard hold(m_lock);
    CAgentArray::Clear();
    ++m_nChangeCount;
}

bool CAgentArrayEx::LoadAgent(const JSONVALUE& value)
{
    CAgentPtr agent(new CAgent());
    if (!CQorAgentSerializator::g_Serializator.JsonTo(agent.get(), value)) {
        CZunLogger::GetInstance().LogDirect(CString(L"CAgentArrayEx::LoadAgent"), 4, CString(L"Failed getting data json"));
        return false;
    }
    std::lock_guard hold(m_lock);
    if (CAgentPtr cached = GetItemByID(agent->GetID()))
        cached->CopySettingsFrom(agent->GetSettings(), 0);
    else
        AddItem(agent);
    ++m_nChangeCount;
    return true;
}

bool CAgentArrayEx::LoadAgents(const boost::intrusive_ptr<CQorTaskProgress>& progress)
{
    Clear();
    qorCache::CRetryingRestLoad load(L"v1/agents", [this](const JSONVALUE& body) {
        if (!body.IsArray())
            return true;
        bool all = true;
        for (const JSONVALUE& element : body.GetArray())
            all = LoadAgent(element) && all;
        return all;
    }, progress);
    return load.Run() == qorCache::RetryOutcome::Loaded;
}
