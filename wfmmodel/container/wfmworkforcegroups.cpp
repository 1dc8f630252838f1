#include "wfmmodel/container/wfmworkforcegroups.h"

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmglobals.h"

const CString KWFM_NAME_GROUP_NONE(L"<No Workforce Group>");

// --- groups

CWfmWorkforceGroup::CWfmWorkforceGroup(int id) : m_id(id), m_name(GetKWFM_NAME_UNKNOWN()) {}

CWfmWorkforceGroup::~CWfmWorkforceGroup() = default;

boost::intrusive_ptr<CWfmWorkforceGroup> CWfmWorkforceGroup::CreateDefaultGroup()
{
    boost::intrusive_ptr<CWfmWorkforceGroup> group(new CWfmWorkforceGroup(0));
    group->SetName(KWFM_NAME_GROUP_NONE);
    return group;
}

CQorError CWfmWorkforceGroup::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_id);
        wfm::ArchiveString(ar, m_name);
        return CQorErrorOKClass();
    });
}

// --- records

CWfmGroupAgentData::CWfmGroupAgentData() : m_start(GetKWFM_INVALID_TIME()), m_end(GetKWFM_INVALID_TIME()) {}

CWfmGroupAgentData::CWfmGroupAgentData(int group, int agent, const CQorTime& t)
    : m_group(group), m_agent(agent), m_start(wfm::DateOf(t)), m_end(GetKWFM_INVALID_TIME())
{
}

CWfmGroupAgentData::CWfmGroupAgentData(const CWfmGroupAgentData& o) : CReferenceCount()
{
    *this = o;
}

CWfmGroupAgentData& CWfmGroupAgentData::operator=(const CWfmGroupAgentData& o)
{
    m_group = o.m_group;
    m_agent = o.m_agent;
    m_start = o.m_start;
    m_end = o.m_end;
    return *this;
}

CWfmGroupAgentData::~CWfmGroupAgentData() = default;

QOR_WORKFORCE_CONFIG_STATE CWfmGroupAgentData::GetState(const CQorTime& t) const
{
    if (t < m_start)
        return QOR_WORKFORCE_CONFIG_STATE_PENDING;
    if (m_end.IsValid() && t >= m_end)
        return QOR_WORKFORCE_CONFIG_STATE_ENDED;
    return QOR_WORKFORCE_CONFIG_STATE_ACTIVE;
}

BOOL CWfmGroupAgentData::GetActivePeriod(CWfmTimeInterval& interval) const
{
    const CQorTime start = m_start.IsValid() ? m_start : interval.m_start;
    const CQorTime end = m_end.IsValid() ? m_end : interval.m_end;
    const CQorTime lo = std::max(start, interval.m_start), hi = std::min(end, interval.m_end);
    if (!(lo < hi))
        return FALSE;
    interval.m_start = lo;
    interval.m_end = hi;
    return TRUE;
}

CQorError CWfmGroupAgentData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveTime(ar, m_start);
        wfm::ArchiveTime(ar, m_end);
        wfm::ArchiveInt(ar, m_agent);
        wfm::ArchiveInt(ar, m_group);
        return CQorErrorOKClass();
    });
}

// --- record arrays

CWfmGroupAgentDataArray::CWfmGroupAgentDataArray(const CWfmGroupAgentDataArray& o) : CReferenceCount()
{
    for (INT_PTR i = 0; i < o.m_records.GetSize(); ++i) {
        if (o.m_records[i])
            m_records.Add(CWfmGroupAgentDataPtr(new CWfmGroupAgentData(*o.m_records[i])));
    }
}

CWfmGroupAgentDataArray::~CWfmGroupAgentDataArray() = default;

CWfmGroupAgentDataPtr CWfmGroupAgentDataArray::GetDataAt(int index) const
{
    if (index < 0 || index >= GetDataCount())
        AfxThrowInvalidArgException();
    return m_records[index];
}

int CWfmGroupAgentDataArray::IndexOf(const CWfmGroupAgentData* record) const
{
    for (int i = 0; i < GetDataCount(); ++i) {
        if (m_records[i].get() == record)
            return i;
    }
    return -1;
}

void CWfmGroupAgentDataArray::UpdateEndTimes(int i)
{
    if (i + 1 >= 0 && i + 1 < GetDataCount() && m_records[i + 1])
        m_records[i + 1]->m_end = i >= 0 && m_records[i] ? m_records[i]->m_start : GetKWFM_INVALID_TIME();
    if (i >= 0 && i < GetDataCount() && m_records[i])
        m_records[i]->m_end = i > 0 && m_records[i - 1] ? m_records[i - 1]->m_start : GetKWFM_INVALID_TIME();
}

BOOL CWfmGroupAgentDataArray::InsertRecord(const CWfmGroupAgentDataPtr& record)
{
    if (!record)
        return FALSE;
    int at = GetDataCount();
    for (int i = 0; i < GetDataCount(); ++i) {
        if (m_records[i] && *m_records[i] == *record)
            return FALSE;
        if (m_records[i] && m_records[i]->m_start < record->m_start) {
            at = i;
            break;
        }
    }
    m_records.InsertAt(at, record);
    UpdateEndTimes(at);
    return TRUE;
}

CWfmGroupAgentDataPtr CWfmGroupAgentDataArray::AddAgentGroupData(int group, int agent, const CQorTime& t)
{
    CWfmGroupAgentDataPtr record(new CWfmGroupAgentData(group, agent, t));
    return InsertRecord(record) ? record : CWfmGroupAgentDataPtr();
}

BOOL CWfmGroupAgentDataArray::SetStartTime(int index, const CQorTime& t)
{
    if (index < 0 || index >= GetDataCount() || !m_records[index] || m_records[index]->m_start == t)
        return FALSE;
    CWfmGroupAgentDataPtr record = m_records[index];
    m_records.RemoveAt(index);
    UpdateEndTimes(index - 1);
    record->m_start = t;
    return InsertRecord(record);
}

BOOL CWfmGroupAgentDataArray::RemoveData(const CWfmGroupAgentDataPtr& record)
{
    const int i = IndexOf(record.get());
    if (i < 0)
        return FALSE;
    m_records.RemoveAt(i);
    return TRUE;
}

void CWfmGroupAgentDataArray::AppendGroupAgentArrData(const boost::intrusive_ptr<CWfmGroupAgentDataArray>& other)
{
    if (!other)
        return;
    if (other.get() == this)
        AfxThrowInvalidArgException();
    for (INT_PTR i = 0; i < other->m_records.GetSize(); ++i)
        m_records.Add(other->m_records[i]);
}

void CWfmGroupAgentDataArray::UpdateGroupID(int oldGroup, int newGroup)
{
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
        if (m_records[i] && m_records[i]->m_group == oldGroup)
            m_records[i]->m_group = newGroup;
    }
}

void CWfmGroupAgentDataArray::UpdateGroupID(const CWfmGroupAgentDataPtr& record, int newGroup)
{
    const int i = IndexOf(record.get());
    if (i >= 0)
        m_records[i]->m_group = newGroup;
}

BOOL CWfmGroupAgentDataArray::HasAgentData(int agent) const
{
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
        if (m_records[i] && m_records[i]->m_agent == agent)
            return TRUE;
    }
    return FALSE;
}

void CWfmGroupAgentDataArray::RemoveGroupRecords(int group)
{
    for (int i = 0; i < GetDataCount(); ++i) {
        if (m_records[i] && m_records[i]->m_group == group) {
            m_records.RemoveAt(i);
            --i;
            UpdateEndTimes(i);
        }
    }
}

CQorError CWfmGroupAgentDataArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedArray<CWfmGroupAgentData>(ar, m_records);
    });
}

// --- the list

CWfmWorkforceGroupsList::CWfmWorkforceGroupsList() : CQorSearchArrayPtr<int, CWfmWorkforceGroup>(17, 0.75f, 0.25f, 2.25f, 10)
{
    Add(CWfmWorkforceGroup::CreateDefaultGroup());
}

CWfmWorkforceGroupsList::~CWfmWorkforceGroupsList() = default;

namespace {
using Map = std::map<int, CWfmGroupAgentDataArrayPtr>;

bool SameArrays(const Map& a, const Map& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [key, mine] : a) {
        auto it = b.find(key);
        if (it == b.end())
            return false;
        const auto& theirs = it->second;
        if (mine == theirs)
            continue;
        if (!mine || !theirs || mine->GetDataCount() != theirs->GetDataCount())
            return false;
        for (int i = 0; i < theirs->GetDataCount(); ++i) {
            bool found = false;
            for (int j = 0; j < mine->GetDataCount() && !found; ++j)
                found = *theirs->GetDataAt(i) == *mine->GetDataAt(j);
            if (!found)
                return false;
        }
    }
    return true;
}
}  // namespace

BOOL CWfmWorkforceGroupsList::operator==(const CWfmWorkforceGroupsList& o) const
{
    if (this == &o)
        return TRUE;
    if (GetCount() != o.GetCount())
        return FALSE;
    for (int i = 0; i < GetCount(); ++i) {
        const auto& g = GetAt(i);
        if (!g)
            continue;
        auto theirs = o.GetGroup(g->GetID());
        if (!theirs || (theirs != g && theirs->GetName() != g->GetName()))
            return FALSE;
    }
    return SameArrays(m_byAgent, o.m_byAgent) && SameArrays(m_byGroup, o.m_byGroup);
}

boost::intrusive_ptr<CWfmWorkforceGroupsList> CWfmWorkforceGroupsList::Clone() const
{
    boost::intrusive_ptr<CWfmWorkforceGroupsList> clone(new CWfmWorkforceGroupsList);
    clone->Copy(*this);
    for (const auto& [agent, history] : m_byAgent)
        clone->m_byAgent[agent] = history ? new CWfmGroupAgentDataArray(*history) : new CWfmGroupAgentDataArray;
    clone->RestoreGroupAgents();
    return clone;
}

void CWfmWorkforceGroupsList::ValidateData()
{
    const auto& resources = CQorWorkforceGlobals::m__spExternalResources;
    if (!resources)
        return;
    std::set<int> visible;
    resources->WfmGetVisibleUserIDs(visible);
    if (visible.empty())
        return;
    std::vector<int> gone;
    for (const auto& [agent, history] : m_byAgent) {
        if (!visible.count(agent))
            gone.push_back(agent);
    }
    for (int agent : gone)
        DeleteAgent(agent);
}

CQorError CWfmWorkforceGroupsList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = SerializeSearchArray(ar);
        if (err.IsFailed())
            return err;
        int count = static_cast<int>(m_byAgent.size());
        if ((err = wfm::ArchiveCount(ar, count, 5)).IsFailed())
            return err;
        if (ar.IsStoring()) {
            for (auto& [agent, history] : m_byAgent) {
                int id = agent;
                ar << id;
                CWfmGroupAgentDataArray empty;
                err = history ? history->SerializeQor(ar) : empty.SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        m_byAgent.clear();
        m_byGroup.clear();
        for (int i = 0; i < count; ++i) {
            int agent = 0;
            ar >> agent;
            CWfmGroupAgentDataArrayPtr history(new CWfmGroupAgentDataArray);
            if ((err = history->SerializeQor(ar)).IsFailed())
                return err;
            m_byAgent[agent] = history;
        }
        RestoreGroupAgents();
        return CQorErrorOKClass();
    });
}

boost::intrusive_ptr<CWfmWorkforceGroup> CWfmWorkforceGroupsList::GetGroup(int id) const
{
    boost::intrusive_ptr<CWfmWorkforceGroup> group;
    Lookup(id, group);
    return group;
}

CString CWfmWorkforceGroupsList::GetGroupName(int id) const
{
    auto group = GetGroup(id);
    return group ? group->GetName() : GetKWFM_NAME_UNKNOWN();
}

boost::intrusive_ptr<CWfmWorkforceGroup> CWfmWorkforceGroupsList::GetGroupByName(const CString& name,
                                                                                const CWfmWorkforceGroup* skip) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const auto& g = GetAt(i);
        if (g && g.get() != skip && g->GetName() == name)
            return g;
    }
    return {};
}

int CWfmWorkforceGroupsList::GetNextInsertID() const
{
    int id = -2;
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i) && id >= GetAt(i)->GetID())
            id = GetAt(i)->GetID() - 1;
    }
    return id;
}

CString CWfmWorkforceGroupsList::ComputeUniqueName(const CString& base, const CWfmWorkforceGroup* skip) const
{
    CString candidate = base;
    for (int n = 1; GetGroupByName(candidate, skip); ++n) {
        candidate.Format(L"%s_%d", static_cast<LPCWSTR>(base), n);
        if (n >= 1000)
            break;
    }
    return candidate;
}

boost::intrusive_ptr<CWfmWorkforceGroup> CWfmWorkforceGroupsList::InsertNewGroup()
{
    boost::intrusive_ptr<CWfmWorkforceGroup> group(new CWfmWorkforceGroup(GetNextInsertID()));
    group->SetName(ComputeUniqueName(GetKWFM_NAME_UNKNOWN(), nullptr));
    Add(group);
    return group;
}

BOOL CWfmWorkforceGroupsList::DeleteGroup(int id)
{
    if (id == 0 || !GetGroup(id))
        return FALSE;
    RemoveKey(id);
    m_byGroup.erase(id);
    for (auto it = m_byAgent.begin(); it != m_byAgent.end();) {
        if (it->second)
            it->second->RemoveGroupRecords(id);
        if (!it->second || it->second->GetDataCount() == 0)
            it = m_byAgent.erase(it);
        else
            ++it;
    }
    return TRUE;
}

BOOL CWfmWorkforceGroupsList::UpdateGroupID(int oldID, int newID)
{
    if (oldID == newID)
        return TRUE;
    auto group = GetGroup(oldID);
    if (!group)
        return FALSE;
    RemoveKey(oldID);
    group->SetID(newID);
    Add(group);
    auto it = m_byGroup.find(oldID);
    if (it != m_byGroup.end()) {
        CWfmGroupAgentDataArrayPtr view = it->second;
        m_byGroup.erase(it);
        if (view)
            view->UpdateGroupID(oldID, newID);
        m_byGroup[newID] = view;
    }
    return TRUE;
}

CWfmGroupAgentDataArrayPtr CWfmWorkforceGroupsList::GetGroupAgents(int group) const
{
    auto it = m_byGroup.find(group);
    return it == m_byGroup.end() ? CWfmGroupAgentDataArrayPtr() : it->second;
}

CWfmGroupAgentDataArrayPtr CWfmWorkforceGroupsList::GetAgentGroups(int agent) const
{
    auto it = m_byAgent.find(agent);
    return it == m_byAgent.end() ? CWfmGroupAgentDataArrayPtr() : it->second;
}

CWfmGroupAgentDataPtr CWfmWorkforceGroupsList::GetActiveAgentGroupData(int agent, const CQorTime& t) const
{
    auto history = GetAgentGroups(agent);
    if (!history)
        return {};
    for (int i = 0; i < history->GetDataCount(); ++i) {
        const auto& r = history->m_records[i];
        if (r && r->GetState(t) == QOR_WORKFORCE_CONFIG_STATE_ACTIVE)
            return r;
    }
    return {};
}

int CWfmWorkforceGroupsList::GetActiveAgentGroupID(int agent, const CQorTime& t) const
{
    auto r = GetActiveAgentGroupData(agent, t);
    return r ? r->GetGroupID() : -1;
}

BOOL CWfmWorkforceGroupsList::IsAgentInGroup(int agent, int group, const CQorTime& t) const
{
    auto r = GetActiveAgentGroupData(agent, t);
    return r && r->GetGroupID() == group;
}

void CWfmWorkforceGroupsList::GetActiveGroupUsers(int group, const CQorTime& t, std::set<int>& agents,
                                                  BOOL agentsOnly) const
{
    const auto& resources = CQorWorkforceGlobals::m__spExternalResources;
    auto view = GetGroupAgents(group);
    if (!view || !resources)
        return;
    for (int i = 0; i < view->GetDataCount(); ++i) {
        const auto& r = view->m_records[i];
        if (!r || r->GetState(t) != QOR_WORKFORCE_CONFIG_STATE_ACTIVE)
            continue;
        if (agentsOnly && !resources->WfmIsAgent(r->GetAgentID()))
            continue;
        agents.insert(r->GetAgentID());
    }
}

CWfmGroupAgentDataPtr CWfmWorkforceGroupsList::GetNextAgentGroup(const CWfmGroupAgentDataPtr& record) const
{
    if (!record)
        return {};
    auto history = GetAgentGroups(record->GetAgentID());
    if (!history)
        return {};
    for (int i = 0; i < history->GetDataCount(); ++i) {
        if (history->m_records[i] && *history->m_records[i] == *record)
            return i > 0 ? history->m_records[i - 1] : CWfmGroupAgentDataPtr();
    }
    return {};
}

BOOL CWfmWorkforceGroupsList::DeleteAgent(int agent)
{
    auto it = m_byAgent.find(agent);
    if (it == m_byAgent.end())
        return FALSE;
    m_byAgent.erase(it);
    for (auto g = m_byGroup.begin(); g != m_byGroup.end();) {
        auto& view = g->second;
        if (view) {
            for (int i = view->GetDataCount() - 1; i >= 0; --i) {
                if (view->m_records[i] && view->m_records[i]->GetAgentID() == agent)
                    view->m_records.RemoveAt(i);
            }
        }
        if (!view || view->GetDataCount() == 0)
            g = m_byGroup.erase(g);
        else
            ++g;
    }
    return TRUE;
}

BOOL CWfmWorkforceGroupsList::SetAgentGroups(int agent, const CWfmGroupAgentDataArrayPtr& records)
{
    DeleteAgent(agent);
    if (!records)
        return TRUE;
    if (records->GetDataCount() == 0)
        return FALSE;
    BOOL added = FALSE;
    for (int i = 0; i < records->GetDataCount(); ++i) {
        const auto& r = records->m_records[i];
        if (r && AddAgentToGroup(agent, r->GetGroupID(), r->GetTimeStart()))
            added = TRUE;
    }
    return added;
}

BOOL CWfmWorkforceGroupsList::AddAgentToGroup(int agent, int group, const CQorTime& t)
{
    auto& history = m_byAgent[agent];
    if (!history)
        history = new CWfmGroupAgentDataArray;
    CWfmGroupAgentDataPtr record = history->AddAgentGroupData(group, agent, t);
    if (!record)
        return FALSE;
    auto& view = m_byGroup[group];
    if (!view)
        view = new CWfmGroupAgentDataArray;
    view->AppendGroupAgentData(record);
    return TRUE;
}

BOOL CWfmWorkforceGroupsList::RemoveAgentFromGroup(int agent, int group, const CQorTime& t)
{
    auto history = GetAgentGroups(agent);
    if (!history)
        return FALSE;
    for (int i = 0; i < history->GetDataCount(); ++i) {
        const auto& r = history->m_records[i];
        if (r && r->GetTimeStart() <= t) {
            if (r->GetGroupID() != group)
                return FALSE;
            return AddAgentToGroup(agent, 0, t);
        }
    }
    return FALSE;
}

BOOL CWfmWorkforceGroupsList::AddAgentsToGroup(const std::set<int>& agents, int group, const CQorTime& t)
{
    if (!t.IsValid() || !GetGroup(group))
        return FALSE;
    BOOL added = FALSE;
    for (int agent : agents)
        added |= AddAgentToGroup(agent, group, t);
    return added;
}

BOOL CWfmWorkforceGroupsList::RemoveAgentsFromGroup(const std::set<int>& agents, int group, const CQorTime& t)
{
    if (!t.IsValid())
        return FALSE;
    BOOL changed = FALSE;
    for (int agent : agents)
        changed |= RemoveAgentFromGroup(agent, group, t);
    return changed;
}

BOOL CWfmWorkforceGroupsList::DeleteAgentGroupRecord(const CWfmGroupAgentDataPtr& record)
{
    if (!record)
        return FALSE;
    auto history = GetAgentGroups(record->GetAgentID());
    if (!history)
        return FALSE;
    const int i = history->IndexOf(record.get());
    if (i < 0)
        return FALSE;
    history->m_records.RemoveAt(i);
    history->UpdateEndTimes(i - 1);
    if (history->GetDataCount() == 0)
        m_byAgent.erase(record->GetAgentID());
    auto view = GetGroupAgents(record->GetGroupID());
    if (view) {
        view->RemoveData(record);
        if (view->GetDataCount() == 0)
            m_byGroup.erase(record->GetGroupID());
    }
    return TRUE;
}

BOOL CWfmWorkforceGroupsList::DeleteAgentGroupRecords(const CArray<CWfmGroupAgentDataPtr>& records)
{
    BOOL deleted = FALSE;
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        deleted |= DeleteAgentGroupRecord(records[i]);
    return deleted;
}

void CWfmWorkforceGroupsList::RestoreGroupAgents()
{
    m_byGroup.clear();
    for (const auto& [agent, history] : m_byAgent) {
        if (!history)
            continue;
        for (int i = 0; i < history->GetDataCount(); ++i) {
            const auto& r = history->m_records[i];
            if (!r)
                continue;
            auto& view = m_byGroup[r->GetGroupID()];
            if (!view)
                view = new CWfmGroupAgentDataArray;
            view->AppendGroupAgentData(r);
        }
    }
}
