#pragma once
// Activity groups, the assignment of agent states to activities, and the
// agent states the host reports. After activities are deleted the groups and
// the assignment are checked against the ids that remain; activities saved
// for the first time trade their temporary ids (-100 and below) for real
// ones through a map.
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorsharedstate.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/planning/wfmvalues.h"

class CArchive;

class CWfmActivitiesGroup : public CReferenceCount
{
public:
    explicit CWfmActivitiesGroup(int id = -1);
    CWfmActivitiesGroup(const CWfmActivitiesGroup& o);
    CWfmActivitiesGroup& operator=(const CWfmActivitiesGroup& o);
    ~CWfmActivitiesGroup() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    CString GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CArray<int, int>& GetActivities() const { return m_activities; }
    void GetActivities(CArray<int, int>& out) const { out.Copy(m_activities); }
    void SetActivities(const CArray<int, int>& activities) { m_activities.Copy(activities); }
    BOOL IsActivityInGroup(int activity) const;
    void AddActivity(int activity);
    BOOL RemoveActivity(int activity);

    // Drops the activities missing from `valid` (ascending); TRUE when
    // nothing was dropped.
    BOOL ValidateActivitiesList(const CSortedArray<int, int>& valid);
    // Temporary ids (-100 and below) take their mapped id; those mapped to a
    // negative id or not mapped are dropped.
    void ValidateActivitiesIDs(const CIntMap& realIds);

    int operator==(const CWfmActivitiesGroup& o) const;
    int operator!=(const CWfmActivitiesGroup& o) const { return !(*this == o); }

    // Version 0: id, name, the activity ids as an int array.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    int m_id;
    CString m_name;
    CArray<int, int> m_activities;
};

class CWfmActivitiesGroupsList : public CQorSearchArrayPtr<int, CWfmActivitiesGroup>, public CReferenceCount
{
public:
    CWfmActivitiesGroupsList() = default;
    CWfmActivitiesGroupsList(const CWfmActivitiesGroupsList& o) : CQorSearchArrayPtr(), CReferenceCount() { *this = o; }
    CWfmActivitiesGroupsList& operator=(const CWfmActivitiesGroupsList& o);
    ~CWfmActivitiesGroupsList() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CWfmActivitiesGroupsList> Clone() const;
    boost::intrusive_ptr<CWfmActivitiesGroup> GetGroup(int id) const;
    // `position` is set only when the group is found.
    boost::intrusive_ptr<CWfmActivitiesGroup> GetGroup(int id, int& position) const;
    // One above the greatest id held (at least 0).
    int GetNextGroupID() const;
    // The names of the groups holding the activity, in list order, joined by ", ".
    CString GetActivityGroupsString(int activity) const;
    void RemoveGroup(int id);
    void ValidateActivitiesIDs(const CIntMap& realIds);

    int operator==(const CWfmActivitiesGroupsList& o) const;
    int operator!=(const CWfmActivitiesGroupsList& o) const { return !(*this == o); }

    // Version 0: the search-array form (count, then each group).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
};

class CWfmStatesAssignList : public CReferenceCount
{
public:
    CWfmStatesAssignList() = default;
    CWfmStatesAssignList(const CWfmStatesAssignList& o);
    CWfmStatesAssignList& operator=(const CWfmStatesAssignList& o);
    ~CWfmStatesAssignList() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetAt(int state, int activity) { m_assign.SetAt(state, activity); }
    BOOL RemoveKey(int state) { return m_assign.RemoveKey(state); }
    BOOL Lookup(int state, int& activity) const { return m_assign.Lookup(state, activity); }
    POSITION GetStartPosition() const { return m_assign.GetStartPosition(); }
    void GetNextAssoc(POSITION& pos, int& state, int& activity) const { m_assign.GetNextAssoc(pos, state, activity); }
    int GetCount() const { return static_cast<int>(m_assign.GetCount()); }
    boost::intrusive_ptr<CWfmStatesAssignList> Clone() const;

    // Drops the assignments to activities missing from `valid` (state -1 is
    // left alone); TRUE when anything was dropped.
    BOOL ValidateActivitiesAssign(const CSortedArray<int, int>& valid);
    void ValidateActivitiesIDs(const CIntMap& realIds);
    // Adds activity -> lowest state to `out` (entries already there count).
    void GetActivityAssign(CIntMap& out) const;

    int operator==(const CWfmStatesAssignList& o) const;
    int operator!=(const CWfmStatesAssignList& o) const { return !(*this == o); }

    // Version 0: the int-map form (count, then state and activity pairs).
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    CIntMap m_assign;
};

class CWfmAgentStatesArray : public CQorSharedStateArray, public CReferenceCount
{
public:
    CWfmAgentStatesArray() = default;
    CWfmAgentStatesArray(const CWfmAgentStatesArray& o) : CQorSharedStateArray(o), CReferenceCount() {}
    CWfmAgentStatesArray(CWfmAgentStatesArray&& o) : CQorSharedStateArray(std::move(o)), CReferenceCount() {}
    CWfmAgentStatesArray& operator=(const CWfmAgentStatesArray& o)
    {
        CQorSharedStateArray::operator=(o);
        return *this;
    }
    CWfmAgentStatesArray& operator=(CWfmAgentStatesArray&& o)
    {
        CQorSharedStateArray::operator=(std::move(o));
        return *this;
    }
    ~CWfmAgentStatesArray() override;

    boost::intrusive_ptr<CWfmAgentStatesArray> Clone() const;
    // Case-sensitive; -1 when no state has the name.
    int GetStateIdByName(const CString& name) const;
    boost::intrusive_ptr<CQorSharedState> GetState(int id) const;
    CString GetStateNameByID(int id) const;
    // FALSE with the colours untouched when the state is unknown.
    BOOL GetStateColors(int id, DWORD& textColor, DWORD& bkColor) const;
    BOOL IsValidStateID(int id) const;
};

// Whether `id` is in the ascending list, stopping at the first greater entry.
bool WfmIsInSortedIds(const CSortedArray<int, int>& valid, int id);
