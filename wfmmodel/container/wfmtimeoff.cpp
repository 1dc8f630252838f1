#include "wfmmodel/container/wfmtimeoff.h"

#include <algorithm>
#include <vector>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmagentdetails.h"

namespace {

struct Seconds {
    long long value;
    long long GetTotalSeconds() const { return value; }
};

// The local-calendar move of a time (whole days keep the clock time); unset
// when the calendar cannot move it.
CQorTime Plus(const CQorTime& t, long long seconds)
{
    CQorTime moved = t;
    try {
        moved.AddTimeSpan(Seconds{seconds});
    } catch (...) {
        return GetINVALID_TIME();
    }
    return moved;
}

// Adds `request` to `out`, replacing one with its id and going to the end.
void Put(CWfmTimeOffRequestsList& out, const boost::intrusive_ptr<CWfmTimeOffRequest>& request)
{
    out.Add(request);
}

}  // namespace

// --- CWfmTimeOffRequest

CWfmTimeOffRequest::CWfmTimeOffRequest(int id)
    : m_id(id), m_start(GetINVALID_TIME()), m_requestDate(GetINVALID_TIME()),
      m_event(new CWfmEventDataBase(-1, KWFM_EVENT_TIME_OFF_REQUEST))
{
}

CWfmTimeOffRequest::CWfmTimeOffRequest(const CWfmTimeOffRequest& o)
    : CReferenceCount(), m_id(o.m_id), m_event(new CWfmEventDataBase(-1, KWFM_EVENT_TIME_OFF_REQUEST))
{
    *this = o;
}

CWfmTimeOffRequest& CWfmTimeOffRequest::operator=(const CWfmTimeOffRequest& o)
{
    if (this == &o)
        return *this;
    ChangeRequestData(o);
    m_requestDate = o.m_requestDate;
    *m_event = *o.m_event;
    return *this;
}

CWfmTimeOffRequest::~CWfmTimeOffRequest() = default;

int CWfmTimeOffRequest::IsActiveRequest() const
{
    return m_status == KWFM_TIME_OFF_REQ_APPROVED || (m_status == KWFM_TIME_OFF_REQ_PENDING && m_active);
}

CQorTime CWfmTimeOffRequest::GetIntervalEnd(const CQorTime& start) const
{
    if (m_periodType == 0)
        return Plus(start, (static_cast<long long>(m_periodValue) - 1) * 86400 + 86399);
    return Plus(start, static_cast<long long>(m_periodValue) * 60);
}

int CWfmTimeOffRequest::IsTimeOffTime(const CWfmTimeInterval& interval) const
{
    const auto lo = std::min(interval.m_start.GetTime(), interval.m_end.GetTime());
    const auto hi = std::max(interval.m_start.GetTime(), interval.m_end.GetTime());
    const auto s = m_start.GetTime(), e = GetPeriodEnd().GetTime();
    return e > s && hi > s && lo < e;
}

int CWfmTimeOffRequest::IsRequestDataChanged(const CWfmTimeOffRequest& o) const
{
    return m_id != o.m_id || m_supervisor != o.m_supervisor || m_type != o.m_type || m_status != o.m_status ||
           m_start.GetTime() != o.m_start.GetTime() || m_periodValue != o.m_periodValue || m_active != o.m_active ||
           m_periodType != o.m_periodType;
}

void CWfmTimeOffRequest::ChangeRequestData(const CWfmTimeOffRequest& o)
{
    m_id = o.m_id;
    m_supervisor = o.m_supervisor;
    m_type = o.m_type;
    m_status = o.m_status;
    m_start = o.m_start;
    m_periodValue = o.m_periodValue;
    m_active = o.m_active;
    m_periodType = o.m_periodType;
}

int CWfmTimeOffRequest::GetTimeOffRequestDays(CArray<CQorTime>& days) const
{
    const CQorTime end = GetPeriodEnd();
    if (m_start.GetTime() >= end.GetTime())
        return 0;
    CQorTime t = m_start;
    try {
        while (t.GetTime() <= end.GetTime()) {
            days.Add(t);
            t.AddDays(1);
        }
    } catch (...) {
        // A day the calendar cannot reach ends the walk.
    }
    return days.GetSize() > 0;
}

int CWfmTimeOffRequest::CanRemoveFromList(const CWfmTimeInterval& interval) const
{
    return m_start.GetTime() >= interval.m_end.GetTime() || GetPeriodEnd().GetTime() < interval.m_start.GetTime();
}

int CWfmTimeOffRequest::GetIntersectionInterval(const CWfmTimeInterval& interval, CWfmTimeInterval& out) const
{
    const CQorTime end = GetPeriodEnd();
    if (end.GetTime() <= m_start.GetTime() || interval.m_end.GetTime() <= m_start.GetTime() ||
        end.GetTime() <= interval.m_start.GetTime())
        return 0;
    out.m_start = interval.m_start.GetTime() > m_start.GetTime() ? interval.m_start : m_start;
    out.m_end = interval.m_end.GetTime() < end.GetTime() ? interval.m_end : end;
    return 1;
}

int CWfmTimeOffRequest::operator==(const CWfmTimeOffRequest& o) const
{
    if (this == &o)
        return 1;
    return !IsRequestDataChanged(o) && m_requestDate.GetTime() == o.m_requestDate.GetTime() && *m_event == *o.m_event;
}

CQorError CWfmTimeOffRequest::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmTimeOffRequest::Serialize0,
                                  &CWfmTimeOffRequest::Serialize1, &CWfmTimeOffRequest::Serialize2);
}

CQorError CWfmTimeOffRequest::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_supervisor);
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveInt(ar, m_status);
    wfm::ArchiveTime(ar, m_start);
    wfm::ArchiveInt(ar, m_periodType);
    wfm::ArchiveInt(ar, m_periodValue);
    int reserved = 0;
    wfm::ArchiveInt(ar, reserved);
    reserved = 0;
    wfm::ArchiveInt(ar, reserved);
    CQorTime reservedTime = GetINVALID_TIME();
    wfm::ArchiveTime(ar, reservedTime);
    CString reservedText;
    wfm::ArchiveString(ar, reservedText);
    reservedText.Empty();
    wfm::ArchiveString(ar, reservedText);
    wfm::ArchiveInt(ar, m_active);
    std::vector<int> reservedList;
    return wfm::SerializeIntArray(ar, reservedList);
}

CQorError CWfmTimeOffRequest::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed() || (err = WfmArchiveUserDetails(ar, m_supervisor)).IsFailed())
        return err;
    return m_event->SerializeQor(ar);
}

CQorError CWfmTimeOffRequest::Serialize2(CArchive& ar)
{
    CQorError err = Serialize1(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveTime(ar, m_requestDate);
    return CQorErrorOKClass();
}

// --- CWfmTimeOffRequestsList

CWfmTimeOffRequestsList::CWfmTimeOffRequestsList(const CWfmTimeOffRequestsList& o)
    : CQorSearchArrayPtr(), CReferenceCount()
{
    for (int i = 0; i < o.GetCount(); ++i) {
        if (o.GetAt(i))
            Add(new CWfmTimeOffRequest(*o.GetAt(i)));
    }
}

CWfmTimeOffRequestsList::~CWfmTimeOffRequestsList() = default;

boost::intrusive_ptr<CWfmTimeOffRequest> CWfmTimeOffRequestsList::GetRequestByID(int id) const
{
    boost::intrusive_ptr<CWfmTimeOffRequest> request;
    Lookup(id, request);
    return request;
}

int CWfmTimeOffRequestsList::ReplaceRequestsList(const CWfmTimeOffRequestsList& o)
{
    if (&o == this)
        return 1;
    for (int i = 0; i < o.GetCount(); ++i) {
        if (o.GetAt(i))
            Put(*this, o.GetAt(i));
    }
    return 1;
}

CWfmTimeInterval CWfmTimeOffRequestsList::GetReqListInterval() const
{
    CWfmTimeInterval out;
    bool any = false;
    for (int i = 0; i < GetCount(); ++i) {
        const auto& r = GetAt(i);
        if (!r)
            continue;
        const CQorTime start = r->GetStartDate(), end = r->GetPeriodEnd();
        if (!any || start.GetTime() < out.m_start.GetTime())
            out.m_start = start;
        if (!any || end.GetTime() > out.m_end.GetTime())
            out.m_end = end;
        any = true;
    }
    return out;
}

int CWfmTimeOffRequestsList::UpdateTimeOffRequestState(QOR_WORKFORCE_TIME_OFF_REQ_STATES state, int requestId,
                                                       int supervisorId, int& eventId, int& removed)
{
    boost::intrusive_ptr<CWfmTimeOffRequest> request = GetRequestByID(requestId);
    if (!request)
        return 0;
    if (request->GetStatus() == KWFM_TIME_OFF_REQ_PENDING && state == KWFM_TIME_OFF_REQ_CANCELED) {
        eventId = request->GetEvent()->GetEventID();
        RemoveKey(requestId);
        removed = 1;
        return 1;
    }
    request->SetSupervisorID(supervisorId);
    request->SetStatus(state);
    return 1;
}

boost::intrusive_ptr<CWfmTimeOffRequest> CWfmTimeOffRequestsList::GetActiveAgRequest(
    const CWfmTimeInterval& interval) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const auto& r = GetAt(i);
        if (r && r->IsTimeOffTime(interval) && r->IsActiveRequest())
            return r;
    }
    return {};
}

int CWfmTimeOffRequestsList::GetActiveRequestsInInterval(const CWfmTimeInterval& interval,
                                                         boost::intrusive_ptr<CWfmTimeOffRequestsList>& out,
                                                         int all) const
{
    if (!out)
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        const auto& r = GetAt(i);
        if (r && r->IsTimeOffTime(interval) && (all || r->IsActiveRequest()))
            Put(*out, r);
    }
    return out->GetCount() > 0;
}

void CWfmTimeOffRequestsList::RemoveInactiveTimeOffReqs(const CQorTime& now, const std::set<int>& keptStates)
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        const auto r = GetAt(i);
        if (!r)
            continue;
        const bool timely = !now.IsValid() || (r->GetIsActive() && now.GetTime() <= r->GetPeriodEnd().GetTime());
        const bool kept = keptStates.empty() || keptStates.count(r->GetStatus()) > 0;
        if (!(timely && kept))
            RemoveAt(i);
    }
}

void CWfmTimeOffRequestsList::SortItems(KWFM_TIME_OFF_LIST_SORT_TYPE key, QOR_SORT_PARAMETERS order)
{
    if (order != QOR_SORT_ASCENDING && order != QOR_SORT_DESCENDING)
        return;
    auto value = [key](const CWfmTimeOffRequest& r) -> double {
        switch (key) {
        case KWFM_TIME_OFF_SORT_ID: return r.GetRequestID();
        case KWFM_TIME_OFF_SORT_START: return static_cast<double>(r.GetStartDate().GetTime());
        case KWFM_TIME_OFF_SORT_REQUEST_DATE: return static_cast<double>(r.GetRequestDate().GetTime());
        default: return r.GetPeriodType() == 0 ? r.GetPeriodValue() * 8.0 : r.GetPeriodValue() / 60.0;
        }
    };
    std::vector<boost::intrusive_ptr<CWfmTimeOffRequest>> items;
    for (int i = 0; i < GetCount(); ++i)
        items.push_back(GetAt(i));
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        if (!a || !b)
            return static_cast<bool>(a) && !b;
        return order == QOR_SORT_ASCENDING ? value(*a) < value(*b) : value(*a) > value(*b);
    });
    RemoveAll();
    for (const auto& r : items)
        Add(r);
}

int CWfmTimeOffRequestsList::operator==(const CWfmTimeOffRequestsList& o) const
{
    if (this == &o)
        return 1;
    if (GetCount() != o.GetCount())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        bool found = false;
        for (int j = 0; j < o.GetCount() && !found; ++j)
            found = GetAt(i) == o.GetAt(j);
        if (!found)
            return 0;
    }
    return 1;
}

CQorError CWfmTimeOffRequestsList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        return version == 0 ? SerializeSearchArray(ar) : wfm::UnknownVersion(version);
    });
}

// --- CWfmAgentsTimeOffRequestsList

int CWfmAgentsTimeOffRequestsList::operator==(const CWfmAgentsTimeOffRequestsList& o) const
{
    if (this == &o)
        return 1;
    if (GetItemCount() != o.GetItemCount())
        return 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        int agent = 0;
        auto mine = GetDataByIdx(i, &agent);
        if (!mine)
            return 0;
        auto theirs = o.GetData(agent);
        if (!theirs || *mine != *theirs)
            return 0;
    }
    return 1;
}

void CWfmAgentsTimeOffRequestsList::AddNewRequest(boost::intrusive_ptr<CWfmTimeOffRequest> request, int agent)
{
    if (!request)
        return;
    auto list = GetData(agent);
    if (!list) {
        list = ConstructNewData();
        AddData(agent, list);
    }
    Put(*list, request);
}

int CWfmAgentsTimeOffRequestsList::GetReqAgentID(int requestId) const
{
    int agent = -1;
    return GetRequestByID(requestId, agent) ? agent : -1;
}

boost::intrusive_ptr<CWfmTimeOffRequest> CWfmAgentsTimeOffRequestsList::GetRequestByID(int requestId,
                                                                                         int& agent) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        int key = 0;
        auto list = GetDataByIdx(i, &key);
        if (!list)
            continue;
        if (auto request = list->GetRequestByID(requestId)) {
            agent = key;
            return request;
        }
    }
    return {};
}

boost::intrusive_ptr<CWfmTimeOffRequest> CWfmAgentsTimeOffRequestsList::GetRequestByID(int requestId) const
{
    int agent = -1;
    return GetRequestByID(requestId, agent);
}

boost::intrusive_ptr<CWfmTimeOffRequest> CWfmAgentsTimeOffRequestsList::GetActiveAgRequest(
    int agent, const CWfmTimeInterval& interval) const
{
    auto list = GetData(agent);
    return list ? list->GetActiveAgRequest(interval) : boost::intrusive_ptr<CWfmTimeOffRequest>();
}

int CWfmAgentsTimeOffRequestsList::GetAgentRequestsInInterval(int agent, const CWfmTimeInterval& interval,
                                                              boost::intrusive_ptr<CWfmTimeOffRequestsList>& out) const
{
    return GetAgentActiveRequestsInInterval(agent, interval, out, 1);
}

int CWfmAgentsTimeOffRequestsList::GetAgentActiveRequestsInInterval(
    int agent, const CWfmTimeInterval& interval, boost::intrusive_ptr<CWfmTimeOffRequestsList>& out, int all) const
{
    auto list = GetData(agent);
    return list ? list->GetActiveRequestsInInterval(interval, out, all) : 0;
}

int CWfmAgentsTimeOffRequestsList::SetAgentIDs(const CArray<int, int>& ids)
{
    auto wanted = [&](int agent) {
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
            if (ids[i] == agent)
                return true;
        }
        return false;
    };
    int changed = 0;
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        const auto entry = m_entries[i];
        if (entry && !wanted(entry->GetID())) {
            RemoveData(entry->GetID());
            changed = 1;
        }
    }
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        boost::intrusive_ptr<DATA_TYPEEx> entry;
        if (!m_entries.Lookup(ids[i], entry)) {
            AddData(ids[i], ConstructNewData());
            changed = 1;
        }
    }
    return changed;
}

void CWfmAgentsTimeOffRequestsList::RemoveInactiveData(const CQorTime& now, const std::set<int>& keptStates)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (auto list = GetDataByIdx(i))
            list->RemoveInactiveTimeOffReqs(now, keptStates);
    }
}

void CWfmAgentsTimeOffRequestsList::GetAgentIDs(CArray<int, int>& ids) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_entries[i])
            ids.Add(m_entries[i]->GetID());
    }
}
