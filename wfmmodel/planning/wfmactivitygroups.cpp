#include "wfmmodel/planning/wfmactivitygroups.h"

#include <vector>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"

namespace {

constexpr int kFirstTemporaryId = -100;

// The real id of a temporary one: false when it is to be dropped.
bool MapTemporaryId(const CIntMap& realIds, int& id)
{
    int real = -1;
    if (!realIds.Lookup(id, real) || real < 0)
        return false;
    id = real;
    return true;
}

}  // namespace

bool WfmIsInSortedIds(const CSortedArray<int, int>& valid, int id)
{
    return valid.Find(id) >= 0;
}

// --- CWfmActivitiesGroup

CWfmActivitiesGroup::CWfmActivitiesGroup(int id) : m_id(id), m_name(GetKWFM_NAME_UNKNOWN()) {}

CWfmActivitiesGroup::CWfmActivitiesGroup(const CWfmActivitiesGroup& o) : CReferenceCount()
{
    *this = o;
}

CWfmActivitiesGroup& CWfmActivitiesGroup::operator=(const CWfmActivitiesGroup& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_name = o.m_name;
        m_activities.Copy(o.m_activities);
    }
    return *this;
}

CWfmActivitiesGroup::~CWfmActivitiesGroup() = default;

BOOL CWfmActivitiesGroup::IsActivityInGroup(int activity) const
{
    for (INT_PTR i = 0; i < m_activities.GetSize(); ++i) {
        if (m_activities[i] == activity)
            return TRUE;
    }
    return FALSE;
}

void CWfmActivitiesGroup::AddActivity(int activity)
{
    if (!IsActivityInGroup(activity))
        m_activities.Add(activity);
}

BOOL CWfmActivitiesGroup::RemoveActivity(int activity)
{
    for (INT_PTR i = 0; i < m_activities.GetSize(); ++i) {
        if (m_activities[i] == activity) {
            m_activities.RemoveAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWfmActivitiesGroup::ValidateActivitiesList(const CSortedArray<int, int>& valid)
{
    BOOL unchanged = TRUE;
    for (INT_PTR i = m_activities.GetSize() - 1; i >= 0; --i) {
        if (!WfmIsInSortedIds(valid, m_activities[i])) {
            m_activities.RemoveAt(i);
            unchanged = FALSE;
        }
    }
    return unchanged;
}

void CWfmActivitiesGroup::ValidateActivitiesIDs(const CIntMap& realIds)
{
    for (INT_PTR i = m_activities.GetSize() - 1; i >= 0; --i) {
        if (m_activities[i] > kFirstTemporaryId)
            continue;
        if (!MapTemporaryId(realIds, m_activities[i]))
            m_activities.RemoveAt(i);
    }
}

int CWfmActivitiesGroup::operator==(const CWfmActivitiesGroup& o) const
{
    if (this == &o)
        return 1;
    if (m_id != o.m_id || m_name != o.m_name || m_activities.GetSize() != o.m_activities.GetSize())
        return 0;
    for (INT_PTR i = 0; i < m_activities.GetSize(); ++i) {
        if (m_activities[i] != o.m_activities[i])
            return 0;
    }
    return 1;
}

CQorError CWfmActivitiesGroup::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmActivitiesGroup::Serialize0);
}

CQorError CWfmActivitiesGroup::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    return wfm::SerializeIntArray(ar, m_activities);
}

// --- CWfmActivitiesGroupsList

CWfmActivitiesGroupsList& CWfmActivitiesGroupsList::operator=(const CWfmActivitiesGroupsList& o)
{
    if (this != &o) {
        RemoveAll();
        for (int i = 0; i < o.GetCount(); ++i) {
            if (const auto& group = o.GetAt(i))
                Add(new CWfmActivitiesGroup(*group));
        }
    }
    return *this;
}

CWfmActivitiesGroupsList::~CWfmActivitiesGroupsList() = default;

boost::intrusive_ptr<CWfmActivitiesGroupsList> CWfmActivitiesGroupsList::Clone() const
{
    boost::intrusive_ptr<CWfmActivitiesGroupsList> copy(new CWfmActivitiesGroupsList());
    copy->Copy(*this);
    return copy;
}

boost::intrusive_ptr<CWfmActivitiesGroup> CWfmActivitiesGroupsList::GetGroup(int id) const
{
    int position = -1;
    return GetGroup(id, position);
}

boost::intrusive_ptr<CWfmActivitiesGroup> CWfmActivitiesGroupsList::GetGroup(int id, int& position) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const auto& group = GetAt(i);
        if (group && group->GetID() == id) {
            position = i;
            return group;
        }
    }
    return {};
}

int CWfmActivitiesGroupsList::GetNextGroupID() const
{
    int greatest = -1;
    for (int i = 0; i < GetCount(); ++i) {
        if (const auto& group = GetAt(i); group && group->GetID() > greatest)
            greatest = group->GetID();
    }
    return greatest + 1;
}

CString CWfmActivitiesGroupsList::GetActivityGroupsString(int activity) const
{
    CString names;
    for (int i = 0; i < GetCount(); ++i) {
        const auto& group = GetAt(i);
        if (!group || !group->IsActivityInGroup(activity))
            continue;
        if (!names.IsEmpty())
            names += L", ";
        names += group->GetName();
    }
    return names;
}

void CWfmActivitiesGroupsList::RemoveGroup(int id)
{
    int position = -1;
    if (GetGroup(id, position))
        RemoveAt(position);
}

void CWfmActivitiesGroupsList::ValidateActivitiesIDs(const CIntMap& realIds)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (const auto& group = GetAt(i))
            group->ValidateActivitiesIDs(realIds);
    }
}

int CWfmActivitiesGroupsList::operator==(const CWfmActivitiesGroupsList& o) const
{
    if (this == &o)
        return 1;
    if (GetCount() != o.GetCount())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        const auto &a = GetAt(i), &b = o.GetAt(i);
        if (a != b && (!a || !b || *a != *b))
            return 0;
    }
    return 1;
}

CQorError CWfmActivitiesGroupsList::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmActivitiesGroupsList::Serialize0);
}

CQorError CWfmActivitiesGroupsList::Serialize0(CArchive& ar)
{
    return SerializeSearchArray(ar);
}

// --- CWfmStatesAssignList

CWfmStatesAssignList::CWfmStatesAssignList(const CWfmStatesAssignList& o) : CReferenceCount()
{
    *this = o;
}

CWfmStatesAssignList& CWfmStatesAssignList::operator=(const CWfmStatesAssignList& o)
{
    if (this != &o) {
        m_assign.RemoveAll();
        POSITION pos = o.GetStartPosition();
        while (pos) {
            int state = 0, activity = 0;
            o.GetNextAssoc(pos, state, activity);
            m_assign.SetAt(state, activity);
        }
    }
    return *this;
}

CWfmStatesAssignList::~CWfmStatesAssignList() = default;

boost::intrusive_ptr<CWfmStatesAssignList> CWfmStatesAssignList::Clone() const
{
    return new CWfmStatesAssignList(*this);
}

BOOL CWfmStatesAssignList::ValidateActivitiesAssign(const CSortedArray<int, int>& valid)
{
    std::vector<int> dropped;
    POSITION pos = GetStartPosition();
    while (pos) {
        int state = 0, activity = 0;
        GetNextAssoc(pos, state, activity);
        if (state != -1 && !WfmIsInSortedIds(valid, activity))
            dropped.push_back(state);
    }
    for (int state : dropped)
        m_assign.RemoveKey(state);
    return dropped.empty() ? FALSE : TRUE;
}

void CWfmStatesAssignList::ValidateActivitiesIDs(const CIntMap& realIds)
{
    std::vector<std::pair<int, int>> changes;  // state, new activity (-1: drop)
    POSITION pos = GetStartPosition();
    while (pos) {
        int state = 0, activity = 0;
        GetNextAssoc(pos, state, activity);
        if (activity > kFirstTemporaryId)
            continue;
        changes.emplace_back(state, MapTemporaryId(realIds, activity) ? activity : -1);
    }
    for (const auto& [state, activity] : changes) {
        if (activity < 0)
            m_assign.RemoveKey(state);
        else
            m_assign.SetAt(state, activity);
    }
}

void CWfmStatesAssignList::GetActivityAssign(CIntMap& out) const
{
    POSITION pos = GetStartPosition();
    while (pos) {
        int state = 0, activity = 0;
        GetNextAssoc(pos, state, activity);
        int held = 0;
        if (out.Lookup(activity, held) && held <= state)
            continue;
        out.SetAt(activity, state);
    }
}

int CWfmStatesAssignList::operator==(const CWfmStatesAssignList& o) const
{
    if (this == &o)
        return 1;
    if (m_assign.GetCount() != o.m_assign.GetCount())
        return 0;
    POSITION pos = GetStartPosition();
    while (pos) {
        int state = 0, activity = 0, other = 0;
        GetNextAssoc(pos, state, activity);
        if (!o.Lookup(state, other) || other != activity)
            return 0;
    }
    return 1;
}

CQorError CWfmStatesAssignList::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmStatesAssignList::Serialize0);
}

CQorError CWfmStatesAssignList::Serialize0(CArchive& ar)
{
    return wfm::SerializeIntMap(ar, m_assign);
}

// --- CWfmAgentStatesArray

CWfmAgentStatesArray::~CWfmAgentStatesArray() = default;

boost::intrusive_ptr<CWfmAgentStatesArray> CWfmAgentStatesArray::Clone() const
{
    return new CWfmAgentStatesArray(*this);
}

int CWfmAgentStatesArray::GetStateIdByName(const CString& name) const
{
    CQorSharedStatePtr state = GetItemByName(name, 1);
    return state ? state->GetID() : -1;
}

boost::intrusive_ptr<CQorSharedState> CWfmAgentStatesArray::GetState(int id) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CQorSharedStatePtr& state = GetAt(i);
        if (state && state->GetID() == id)
            return state;
    }
    return {};
}

CString CWfmAgentStatesArray::GetStateNameByID(int id) const
{
    CQorSharedStatePtr state = GetState(id);
    return state ? state->GetName() : CString();
}

BOOL CWfmAgentStatesArray::GetStateColors(int id, DWORD& textColor, DWORD& bkColor) const
{
    CQorSharedStatePtr state = GetState(id);
    if (!state)
        return FALSE;
    textColor = state->GetTextColor();
    bkColor = state->GetBkColor();
    return TRUE;
}

// The shared array's id index knows only states added through AddItem; a
// scan also finds those added by position or read from an archive.
BOOL CWfmAgentStatesArray::IsValidStateID(int id) const
{
    return GetState(id) ? TRUE : FALSE;
}
