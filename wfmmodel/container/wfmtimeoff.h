#pragma once
// Time-off requests: one agent's request for whole days or a number of
// minutes, the requests of one agent keyed by request id, and every agent's
// requests keyed by agent id.
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmevents.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CArchive;

// QOR_WORKFORCE_TIME_OFF_REQ_STATES
enum : int {
    KWFM_TIME_OFF_REQ_NA = -1,
    KWFM_TIME_OFF_REQ_PENDING = 0,
    KWFM_TIME_OFF_REQ_APPROVED = 1,
    KWFM_TIME_OFF_REQ_REJECTED = 2,
    KWFM_TIME_OFF_REQ_CANCELED = 3,
    KWFM_TIME_OFF_REQ_EXPIRED = 4,
};

// The keys SortItems orders a list by.
enum KWFM_TIME_OFF_LIST_SORT_TYPE : int {
    KWFM_TIME_OFF_SORT_ID = 0,
    KWFM_TIME_OFF_SORT_START = 1,
    KWFM_TIME_OFF_SORT_REQUEST_DATE = 2,
    KWFM_TIME_OFF_SORT_LENGTH = 3,
};

class CWfmTimeOffRequest : public CReferenceCount
{
public:
    explicit CWfmTimeOffRequest(int id = -1);
    CWfmTimeOffRequest(const CWfmTimeOffRequest& o);
    // The value fields, and the other event's contents into this one's event.
    CWfmTimeOffRequest& operator=(const CWfmTimeOffRequest& o);
    ~CWfmTimeOffRequest() override;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    int GetID() const { return m_id; }
    int GetRequestID() const { return m_id; }
    void SetRequestID(int id) { m_id = id; }
    int GetSupervisorID() const { return m_supervisor; }
    void SetSupervisorID(int id) { m_supervisor = id; }
    int GetTimeOffTypeID() const { return m_type; }
    void SetTimeOffTypeID(int id) { m_type = id; }
    int GetPeriodValue() const { return m_periodValue; }
    void SetPeriodValue(int v) { m_periodValue = v; }
    // 0: whole days; anything else: minutes.
    int GetPeriodType() const { return m_periodType; }
    void SetPeriodType(int v) { m_periodType = v; }
    QOR_WORKFORCE_TIME_OFF_REQ_STATES GetStatus() const { return m_status; }
    void SetStatus(QOR_WORKFORCE_TIME_OFF_REQ_STATES s) { m_status = s; }
    CQorTime GetStartDate() const { return m_start; }
    CQorTime GetPeriodStart() const { return m_start; }
    void SetStartDate(const CQorTime& t) { m_start = t; }
    CQorTime GetRequestDate() const { return m_requestDate; }
    void SetRequestDate(const CQorTime& t) { m_requestDate = t; }
    int GetIsActive() const { return m_active; }
    void SetIsActive(int active) { m_active = active; }
    boost::intrusive_ptr<CWfmEventDataBase> GetEvent() const { return m_event; }
    // Approved, or pending while the active flag is set.
    int IsActiveRequest() const;

    // Whole days end at 23:59:59 of the last day; minutes after that many.
    CQorTime GetIntervalEnd(const CQorTime& start) const;
    CQorTime GetPeriodEnd() const { return GetIntervalEnd(m_start); }
    CQorTime GetTimeOffEnd() const { return GetPeriodEnd(); }
    int GetNextInterval(CQorTime&, CQorTime&) const { return 0; }
    int IsTimeOffTime(const CWfmTimeInterval& interval) const;
    int IsRequestExpired(const CQorTime& now) const { return now.GetTime() > GetPeriodEnd().GetTime(); }
    int IsRequestDataChanged(const CWfmTimeOffRequest& o) const;
    void ChangeRequestData(const CWfmTimeOffRequest& o);
    // Appends each day's moment from the start up to the end; 1 when `days`
    // holds any afterwards, 0 (nothing appended) for an empty request.
    int GetTimeOffRequestDays(CArray<CQorTime>& days) const;
    int CanRemoveFromList(const CWfmTimeInterval& interval) const;
    int GetIntersectionInterval(const CWfmTimeInterval& interval, CWfmTimeInterval& out) const;

    int operator==(const CWfmTimeOffRequest& o) const;
    int operator!=(const CWfmTimeOffRequest& o) const { return !(*this == o); }
    int operator>(const CWfmTimeOffRequest& o) const { return m_start.GetTime() > o.m_start.GetTime(); }

    // Versions 0-2; 1 adds the supervisor's details and the event, 2 the
    // request date.
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);

private:
    int m_id;
    int m_supervisor = -1;
    int m_type = -1;
    int m_periodValue = -1;
    int m_periodType = 0;
    QOR_WORKFORCE_TIME_OFF_REQ_STATES m_status = KWFM_TIME_OFF_REQ_PENDING;
    CQorTime m_start;
    CQorTime m_requestDate;
    int m_active = 1;
    boost::intrusive_ptr<CWfmEventDataBase> m_event;
};

class CWfmTimeOffRequestsList : public CQorSearchArrayPtr<int, CWfmTimeOffRequest>, public CReferenceCount
{
public:
    CWfmTimeOffRequestsList() = default;
    // Deep: every request copied.
    CWfmTimeOffRequestsList(const CWfmTimeOffRequestsList& o);
    ~CWfmTimeOffRequestsList() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CWfmTimeOffRequest> GetRequestByID(int id) const;
    // Each request replaces the one with its id and goes to the end (shared).
    int ReplaceRequestsList(const CWfmTimeOffRequestsList& o);
    // From the earliest start to the latest end; both ends unset when empty.
    CWfmTimeInterval GetReqListInterval() const;
    // 0 for an unknown request. Cancelling a pending request removes it
    // (removed = 1, eventId = its event's id); otherwise state and
    // supervisor are set.
    int UpdateTimeOffRequestState(QOR_WORKFORCE_TIME_OFF_REQ_STATES state, int requestId, int supervisorId, int& eventId,
                                  int& removed);
    boost::intrusive_ptr<CWfmTimeOffRequest> GetActiveAgRequest(const CWfmTimeInterval& interval) const;
    // Adds the overlapping requests (all, or only active ones) to `out`;
    // 1 when `out` then holds any. A null `out` is refused (0).
    int GetActiveRequestsInInterval(const CWfmTimeInterval& interval, boost::intrusive_ptr<CWfmTimeOffRequestsList>& out,
                                    int all) const;
    void RemoveInactiveTimeOffReqs(const CQorTime& now, const std::set<int>& keptStates);
    // Whole days count 8 hours for the length key.
    void SortItems(KWFM_TIME_OFF_LIST_SORT_TYPE key, QOR_SORT_PARAMETERS order);

    // The same count, and every request object of this list in the other
    // (identity, not value).
    int operator==(const CWfmTimeOffRequestsList& o) const;
    int operator!=(const CWfmTimeOffRequestsList& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);
};

class CWfmAgentsTimeOffRequestsList
    : public CQorWorkforceDataCollectionBase<CWfmTimeOffRequestsList, int, CWfmAgentsTimeOffRequestsList>
{
public:
    int operator==(const CWfmAgentsTimeOffRequestsList& o) const;
    int operator!=(const CWfmAgentsTimeOffRequestsList& o) const { return !(*this == o); }

    boost::intrusive_ptr<CWfmTimeOffRequestsList> GetAgentRequestsList(int agent) const { return GetData(agent); }
    void AddNewRequest(boost::intrusive_ptr<CWfmTimeOffRequest> request, int agent);
    int GetReqAgentID(int requestId) const;
    boost::intrusive_ptr<CWfmTimeOffRequest> GetRequestByID(int requestId, int& agent) const;
    boost::intrusive_ptr<CWfmTimeOffRequest> GetRequestByID(int requestId) const;
    boost::intrusive_ptr<CWfmTimeOffRequest> GetActiveAgRequest(int agent, const CWfmTimeInterval& interval) const;
    int GetAgentRequestsInInterval(int agent, const CWfmTimeInterval& interval,
                                   boost::intrusive_ptr<CWfmTimeOffRequestsList>& out) const;
    int GetAgentActiveRequestsInInterval(int agent, const CWfmTimeInterval& interval,
                                         boost::intrusive_ptr<CWfmTimeOffRequestsList>& out, int all) const;
    // Drops the agents not in `ids`, adds empty lists for new ones; 1 when
    // anything changed.
    int SetAgentIDs(const CArray<int, int>& ids);
    void RemoveInactiveData(const CQorTime& now, const std::set<int>& keptStates);
    void GetAgentIDs(CArray<int, int>& ids) const;
};
