#pragma once
// A schedule change as an ordered list of small operations on one day's
// shifts (add, remove or change a shift; add, remove or change an agent's
// allocation), how each travels, applies itself to a day's working shifts
// and describes itself for the log.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "staffcalc/staffing/staffingshifts.h"

using QOR_WORKFORCE_SCHED_CHANGE_OPERATION = int;
inline constexpr QOR_WORKFORCE_SCHED_CHANGE_OPERATION QOR_WFM_SCHED_OP_ADD_SHIFT = 100;
inline constexpr QOR_WORKFORCE_SCHED_CHANGE_OPERATION QOR_WFM_SCHED_OP_REMOVE_SHIFT = 101;
inline constexpr QOR_WORKFORCE_SCHED_CHANGE_OPERATION QOR_WFM_SCHED_OP_CHANGE_SHIFT = 102;
inline constexpr QOR_WORKFORCE_SCHED_CHANGE_OPERATION QOR_WFM_SCHED_OP_ADD_AGENT = 200;
inline constexpr QOR_WORKFORCE_SCHED_CHANGE_OPERATION QOR_WFM_SCHED_OP_REMOVE_AGENT = 201;
inline constexpr QOR_WORKFORCE_SCHED_CHANGE_OPERATION QOR_WFM_SCHED_OP_CHANGE_AGENT = 202;

using CStaffingShiftDataCollectionPtr = boost::intrusive_ptr<CStaffingShiftDataCollection>;

class CWfmScheduleChangeOperation : public CReferenceCount
{
public:
    explicit CWfmScheduleChangeOperation(QOR_WORKFORCE_SCHED_CHANGE_OPERATION kind = -1) : m__eOperation(kind) {}
    ~CWfmScheduleChangeOperation() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Version 0: the kind's fields (the kind itself travels in front of it).
    virtual CQorError SerializeQor(CArchive& ar);
    // TRUE when the change took place.
    virtual BOOL ApplyOperation(CStaffingShiftDataCollectionPtr shifts) = 0;
    // "OpID=<kind>"; the kinds wrap it.
    virtual CString GetDescription() const;

    QOR_WORKFORCE_SCHED_CHANGE_OPERATION m__eOperation;

protected:
    virtual CQorError SerializeBody(CArchive& ar) = 0;
};

class CWfmSchedChangeOpAddShift : public CWfmScheduleChangeOperation
{
public:
    // A null shift is replaced by a new one of type -1.
    explicit CWfmSchedChangeOpAddShift(boost::intrusive_ptr<CStaffingShiftData> shift);
    BOOL ApplyOperation(CStaffingShiftDataCollectionPtr shifts) override;
    CString GetDescription() const override;

    boost::intrusive_ptr<CStaffingShiftData> m__spShiftData;

protected:
    CQorError SerializeBody(CArchive& ar) override;
};

class CWfmSchedChangeOpRemoveShift : public CWfmScheduleChangeOperation
{
public:
    explicit CWfmSchedChangeOpRemoveShift(int shift)
        : CWfmScheduleChangeOperation(QOR_WFM_SCHED_OP_REMOVE_SHIFT), m__nShiftID(shift)
    {
    }
    BOOL ApplyOperation(CStaffingShiftDataCollectionPtr shifts) override;
    CString GetDescription() const override;

    int m__nShiftID;

protected:
    CQorError SerializeBody(CArchive& ar) override;
};

class CWfmSchedChangeOpChangeShift : public CWfmScheduleChangeOperation
{
public:
    CWfmSchedChangeOpChangeShift(int shift, int type, const CWfmTimeInterval& interval)
        : CWfmScheduleChangeOperation(QOR_WFM_SCHED_OP_CHANGE_SHIFT), m__nShiftID(shift), m__nShiftTypeID(type),
          m__shiftInterval(interval)
    {
    }
    BOOL ApplyOperation(CStaffingShiftDataCollectionPtr shifts) override;
    CString GetDescription() const override;

    int m__nShiftID;
    int m__nShiftTypeID;
    CWfmTimeInterval m__shiftInterval;

protected:
    CQorError SerializeBody(CArchive& ar) override;
};

class CWfmSchedChangeOpAddAgent : public CWfmScheduleChangeOperation
{
public:
    // Null activities are replaced by new empty ones.
    CWfmSchedChangeOpAddAgent(int shift, int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities,
                              QOR_WORKFORCE_SCHED_CHANGE_OPERATION kind = QOR_WFM_SCHED_OP_ADD_AGENT);
    BOOL ApplyOperation(CStaffingShiftDataCollectionPtr shifts) override;
    CString GetDescription() const override;

    int m__nShiftID;
    int m__nAgentID;
    boost::intrusive_ptr<CStaffingAgentsActivities> m__spAgentActivities;

protected:
    CQorError SerializeBody(CArchive& ar) override;
};

class CWfmSchedChangeOpRemoveAgent : public CWfmScheduleChangeOperation
{
public:
    CWfmSchedChangeOpRemoveAgent(int shift, int agent)
        : CWfmScheduleChangeOperation(QOR_WFM_SCHED_OP_REMOVE_AGENT), m__nShiftID(shift), m__nAgentID(agent)
    {
    }
    BOOL ApplyOperation(CStaffingShiftDataCollectionPtr shifts) override;
    CString GetDescription() const override;

    int m__nShiftID;
    int m__nAgentID;

protected:
    CQorError SerializeBody(CArchive& ar) override;
};

class CWfmSchedChangeOpChangeAgent : public CWfmSchedChangeOpAddAgent
{
public:
    CWfmSchedChangeOpChangeAgent(int shift, int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities)
        : CWfmSchedChangeOpAddAgent(shift, agent, std::move(activities), QOR_WFM_SCHED_OP_CHANGE_AGENT)
    {
    }
    CString GetDescription() const override;
};

class CWfmScheduleDayChanges : public CReferenceCount
{
public:
    using OperationPtr = boost::intrusive_ptr<CWfmScheduleChangeOperation>;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void AddOpAddShift(boost::intrusive_ptr<CStaffingShiftData> shift);
    void AddOpRemoveShift(int shift);
    void AddOpChangeShift(int shift, int type, const CWfmTimeInterval& interval);
    void AddOpAddAgent(int shift, int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities);
    void AddOpRemoveAgent(int shift, int agent);
    void AddOpChangeAgent(int shift, int agent, boost::intrusive_ptr<CStaffingAgentsActivities> activities);

    // Count, then per operation its kind and its form. A kind not known
    // ends the reading with ERROR_NOT_FOUND; the operations before it stay.
    virtual CQorError SerializeQor(CArchive& ar);

    std::vector<OperationPtr> m__operations;

protected:
    // A new operation of the kind with every field unset; null for an
    // unknown kind.
    OperationPtr CreateOperation(QOR_WORKFORCE_SCHED_CHANGE_OPERATION kind) const;
    CQorError Serialize0(CArchive& ar);
};

// A day's shift data changes, kept apart: nothing fills them yet.
class CWfmDayShiftDataChanges : public CReferenceCount
{
public:
    static constexpr unsigned WFM_FLAG_KEEP_SERVER_CHANGES = 1;
    static constexpr unsigned WFM_FLAG_KEEP_LOCAL_CHANGES = 2;
    static constexpr unsigned WFM_FLAG_KEEP_NO_CHANGES = 4;

    class CWfmShiftDataChangeArray : public CArray<boost::intrusive_ptr<CWfmScheduleChangeOperation>>,
                                     public CReferenceCount
    {
    };

    CWfmDayShiftDataChanges(CStaffingShiftDataCollectionPtr server, CStaffingShiftDataCollectionPtr runtime,
                            const CQorTime& day)
        : m_server(std::move(server)), m_runtime(std::move(runtime)), m__day(day)
    {
    }
    BOOL IsEmpty() const { return m__shiftChanges.empty() ? TRUE : FALSE; }

    std::map<int, boost::intrusive_ptr<CWfmShiftDataChangeArray>> m__shiftChanges;

private:
    CStaffingShiftDataCollectionPtr m_server;
    CStaffingShiftDataCollectionPtr m_runtime;
    CQorTime m__day;
};
