#pragma once
// Workforce groups and the dated membership of agents: an agent belongs to a
// record's group from the record's start (a local midnight) until the start
// of its next record; the newest record has no end. Group 0 is the default
// group "<No Workforce Group>".
#include <map>
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

extern const CString KWFM_NAME_GROUP_NONE;  // "<No Workforce Group>"

enum QOR_WORKFORCE_CONFIG_STATE : int {
    QOR_WORKFORCE_CONFIG_STATE_ENDED = 0,
    QOR_WORKFORCE_CONFIG_STATE_ACTIVE = 1,
    QOR_WORKFORCE_CONFIG_STATE_PENDING = 2,
};

class CWfmWorkforceGroup : public CReferenceCount
{
public:
    explicit CWfmWorkforceGroup(int id = -1);
    CWfmWorkforceGroup(const CWfmWorkforceGroup& o) : CReferenceCount(), m_id(o.m_id), m_name(o.m_name) {}
    CWfmWorkforceGroup& operator=(const CWfmWorkforceGroup& o)
    {
        m_id = o.m_id;
        m_name = o.m_name;
        return *this;
    }
    ~CWfmWorkforceGroup() override;

    static boost::intrusive_ptr<CWfmWorkforceGroup> CreateDefaultGroup();
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_id;
    CString m_name;
};

class CWfmGroupAgentData : public CReferenceCount
{
public:
    CWfmGroupAgentData();
    CWfmGroupAgentData(const CWfmGroupAgentData& o);
    CWfmGroupAgentData& operator=(const CWfmGroupAgentData& o);
    ~CWfmGroupAgentData() override;

    int GetGroupID() const { return m_group; }
    int GetAgentID() const { return m_agent; }
    const CQorTime& GetTimeStart() const { return m_start; }
    const CQorTime& GetTimeEnd() const { return m_end; }
    // Group, agent and start; the end takes no part.
    BOOL operator==(const CWfmGroupAgentData& o) const
    {
        return this == &o || (m_group == o.m_group && m_agent == o.m_agent && m_start == o.m_start);
    }
    BOOL operator!=(const CWfmGroupAgentData& o) const { return !(*this == o); }
    QOR_WORKFORCE_CONFIG_STATE GetState(const CQorTime& t) const;
    BOOL GetActivePeriod(CWfmTimeInterval& interval) const;
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    friend class CWfmGroupAgentDataArray;
    friend class CWfmWorkforceGroupsList;
    // The start is the local midnight of the day of t.
    CWfmGroupAgentData(int group, int agent, const CQorTime& t);

    int m_group = -1;
    int m_agent = -1;
    CQorTime m_start;
    CQorTime m_end;
};

using CWfmGroupAgentDataPtr = boost::intrusive_ptr<CWfmGroupAgentData>;

class CWfmGroupAgentDataArray : public CReferenceCount
{
public:
    CWfmGroupAgentDataArray() = default;
    CWfmGroupAgentDataArray(const CWfmGroupAgentDataArray& o);
    ~CWfmGroupAgentDataArray() override;

    int GetDataCount() const { return static_cast<int>(m_records.GetSize()); }
    CWfmGroupAgentDataPtr GetDataAt(int index) const;
    CWfmGroupAgentDataPtr AddAgentGroupData(int group, int agent, const CQorTime& t);
    BOOL SetStartTime(int index, const CQorTime& t);
    BOOL RemoveData(const CWfmGroupAgentDataPtr& record);
    void AppendGroupAgentData(const CWfmGroupAgentDataPtr& record) { m_records.Add(record); }
    void AppendGroupAgentArrData(const boost::intrusive_ptr<CWfmGroupAgentDataArray>& other);
    void UpdateGroupID(int oldGroup, int newGroup);
    void UpdateGroupID(const CWfmGroupAgentDataPtr& record, int newGroup);
    BOOL HasAgentData(int agent) const;
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    friend class CWfmWorkforceGroupsList;
    BOOL InsertRecord(const CWfmGroupAgentDataPtr& record);
    void UpdateEndTimes(int index);
    void RemoveGroupRecords(int group);
    int IndexOf(const CWfmGroupAgentData* record) const;

    CArray<CWfmGroupAgentDataPtr> m_records;
};

using CWfmGroupAgentDataArrayPtr = boost::intrusive_ptr<CWfmGroupAgentDataArray>;

class CWfmWorkforceGroupsList : public CQorSearchArrayPtr<int, CWfmWorkforceGroup>, public CReferenceCount
{
public:
    CWfmWorkforceGroupsList();
    ~CWfmWorkforceGroupsList() override;

    BOOL operator==(const CWfmWorkforceGroupsList& o) const;
    BOOL operator!=(const CWfmWorkforceGroupsList& o) const { return !(*this == o); }
    boost::intrusive_ptr<CWfmWorkforceGroupsList> Clone() const;
    void ValidateData();
    virtual CQorError SerializeQor(CArchive& ar);

    boost::intrusive_ptr<CWfmWorkforceGroup> GetGroup(int id) const;
    BOOL HasGroup(int id) const { return GetGroup(id) != nullptr; }
    CString GetGroupName(int id) const;
    boost::intrusive_ptr<CWfmWorkforceGroup> GetGroupByName(const CString& name, const CWfmWorkforceGroup* skip) const;
    boost::intrusive_ptr<CWfmWorkforceGroup> InsertNewGroup();
    CString ComputeUniqueName(const CString& base, const CWfmWorkforceGroup* skip) const;
    BOOL DeleteGroup(int id);
    BOOL UpdateGroupID(int oldID, int newID);
    CWfmGroupAgentDataArrayPtr GetGroupAgents(int group) const;
    CWfmGroupAgentDataArrayPtr GetAgentGroups(int agent) const;
    CWfmGroupAgentDataPtr GetActiveAgentGroupData(int agent, const CQorTime& t) const;
    int GetActiveAgentGroupID(int agent, const CQorTime& t) const;
    BOOL IsAgentInGroup(int agent, int group, const CQorTime& t) const;
    void GetActiveGroupUsers(int group, const CQorTime& t, std::set<int>& agents, BOOL agentsOnly) const;
    CWfmGroupAgentDataPtr GetNextAgentGroup(const CWfmGroupAgentDataPtr& record) const;
    BOOL SetAgentGroups(int agent, const CWfmGroupAgentDataArrayPtr& records);
    BOOL AddAgentToGroup(int agent, int group, const CQorTime& t);
    BOOL RemoveAgentFromGroup(int agent, int group, const CQorTime& t);
    BOOL AddAgentsToGroup(const std::set<int>& agents, int group, const CQorTime& t);
    BOOL RemoveAgentsFromGroup(const std::set<int>& agents, int group, const CQorTime& t);
    BOOL DeleteAgentGroupRecords(const CArray<CWfmGroupAgentDataPtr>& records);

protected:
    int GetNextInsertID() const;
    BOOL DeleteAgent(int agent);
    BOOL DeleteAgentGroupRecord(const CWfmGroupAgentDataPtr& record);
    void RestoreGroupAgents();

private:
    std::map<int, CWfmGroupAgentDataArrayPtr> m_byAgent;
    std::map<int, CWfmGroupAgentDataArrayPtr> m_byGroup;
};
