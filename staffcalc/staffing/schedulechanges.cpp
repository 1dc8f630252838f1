#include "staffcalc/staffing/schedulechanges.h"

#include "platform/winerror.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"

namespace {

CString Wrapped(const CWfmScheduleChangeOperation& op, const wchar_t* name)
{
    CString text;
    text.Format(L"%s[%s]", name, op.CWfmScheduleChangeOperation::GetDescription().GetString());
    return text;
}

}  // namespace

// --- base

CQorError CWfmScheduleChangeOperation::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return SerializeBody(ar);
    });
}

CString CWfmScheduleChangeOperation::GetDescription() const
{
    CString text;
    text.Format(L"OpID=%d", m__eOperation);
    return text;
}

// --- shifts

CWfmSchedChangeOpAddShift::CWfmSchedChangeOpAddShift(boost::intrusive_ptr<CStaffingShiftData> shift)
    : CWfmScheduleChangeOperation(QOR_WFM_SCHED_OP_ADD_SHIFT),
      m__spShiftData(shift ? std::move(shift) : new CStaffingShiftData(-1))
{
}

BOOL CWfmSchedChangeOpAddShift::ApplyOperation(CStaffingShiftDataCollectionPtr shifts)
{
    return shifts && m__spShiftData ? shifts->AddShiftData(m__spShiftData) : FALSE;
}

CString CWfmSchedChangeOpAddShift::GetDescription() const
{
    CString text = Wrapped(*this, L"AddShift");
    if (!m__spShiftData)
        return text + L": <invalid shift>";
    CString agents;
    if (auto collection = m__spShiftData->GetAllocatedAgentsData()) {
        for (const auto& [agent, activities] : collection->GetAllocatedAgents()) {
            CString one;
            one.Format(agents.IsEmpty() ? L"%d" : L",%d", agent);
            agents += one;
        }
    }
    CString rest;
    rest.Format(L": ShiftID=%d, ShiftType=%d, Start=%s, End=%s, Agents=[%s]", m__spShiftData->GetScheduleShiftID(),
                m__spShiftData->GetShiftTypeID(),
                m__spShiftData->GetShiftTimeStart().Format(KWFM_TIME_FORMAT_ALL_NUM).GetString(),
                m__spShiftData->GetShiftTimeEnd().Format(KWFM_TIME_FORMAT_ALL_NUM).GetString(), agents.GetString());
    return text + rest;
}

CQorError CWfmSchedChangeOpAddShift::SerializeBody(CArchive& ar)
{
    if (!m__spShiftData)
        m__spShiftData = new CStaffingShiftData(-1);
    return m__spShiftData->SerializeQor(ar);
}

BOOL CWfmSchedChangeOpRemoveShift::ApplyOperation(CStaffingShiftDataCollectionPtr shifts)
{
    return shifts && m__nShiftID != -1 ? shifts->RemoveShiftData(m__nShiftID) : FALSE;
}

CString CWfmSchedChangeOpRemoveShift::GetDescription() const
{
    CString rest;
    rest.Format(L": ShiftID=%d", m__nShiftID);
    return Wrapped(*this, L"DelShift") + rest;
}

CQorError CWfmSchedChangeOpRemoveShift::SerializeBody(CArchive& ar)
{
    wfm::ArchiveInt(ar, m__nShiftID);
    return CQorErrorOKClass();
}

BOOL CWfmSchedChangeOpChangeShift::ApplyOperation(CStaffingShiftDataCollectionPtr shifts)
{
    if (!shifts || m__nShiftID == -1 || m__nShiftTypeID == -1 || !m__shiftInterval.IsValid())
        return FALSE;
    auto shift = shifts->GetShiftData(m__nShiftID);
    if (!shift)
        return FALSE;
    shift->SetShiftTypeID(m__nShiftTypeID);
    shift->SetShiftInterval(m__shiftInterval);
    return TRUE;
}

CString CWfmSchedChangeOpChangeShift::GetDescription() const
{
    CString rest;
    rest.Format(L": ShiftID=%d, ShiftType=%d, Start=%s, End=%s", m__nShiftID, m__nShiftTypeID,
                m__shiftInterval.m_start.Format(KWFM_TIME_FORMAT_ALL_NUM).GetString(),
                m__shiftInterval.m_end.Format(KWFM_TIME_FORMAT_ALL_NUM).GetString());
    return Wrapped(*this, L"ChangeShift") + rest;
}

CQorError CWfmSchedChangeOpChangeShift::SerializeBody(CArchive& ar)
{
    wfm::ArchiveInt(ar, m__nShiftID);
    wfm::ArchiveInt(ar, m__nShiftTypeID);
    return m__shiftInterval.SerializeQor(ar);
}

// --- agents

CWfmSchedChangeOpAddAgent::CWfmSchedChangeOpAddAgent(int shift, int agent,
                                                     boost::intrusive_ptr<CStaffingAgentsActivities> activities,
                                                     QOR_WORKFORCE_SCHED_CHANGE_OPERATION kind)
    : CWfmScheduleChangeOperation(kind), m__nShiftID(shift), m__nAgentID(agent),
      m__spAgentActivities(activities ? std::move(activities) : new CStaffingAgentsActivities())
{
}

BOOL CWfmSchedChangeOpAddAgent::ApplyOperation(CStaffingShiftDataCollectionPtr shifts)
{
    if (!shifts || m__nShiftID == -1 || m__nAgentID == -1 || !m__spAgentActivities)
        return FALSE;
    auto shift = shifts->GetShiftData(m__nShiftID);
    return shift ? shift->SetAgentActivities(m__nAgentID, m__spAgentActivities) : FALSE;
}

CString CWfmSchedChangeOpAddAgent::GetDescription() const
{
    CString rest;
    rest.Format(L": ShiftID=%d, AgentID=%d", m__nShiftID, m__nAgentID);
    return Wrapped(*this, L"AddAgent") + rest;
}

CQorError CWfmSchedChangeOpAddAgent::SerializeBody(CArchive& ar)
{
    wfm::ArchiveInt(ar, m__nShiftID);
    wfm::ArchiveInt(ar, m__nAgentID);
    if (!m__spAgentActivities)
        m__spAgentActivities = new CStaffingAgentsActivities();
    return m__spAgentActivities->SerializeQor(ar);
}

CString CWfmSchedChangeOpChangeAgent::GetDescription() const
{
    CString rest;
    rest.Format(L": ShiftID=%d, AgentID=%d", m__nShiftID, m__nAgentID);
    return Wrapped(*this, L"ChangeAgent") + rest;
}

BOOL CWfmSchedChangeOpRemoveAgent::ApplyOperation(CStaffingShiftDataCollectionPtr shifts)
{
    if (!shifts || m__nShiftID == -1 || m__nAgentID == -1)
        return FALSE;
    auto shift = shifts->GetShiftData(m__nShiftID);
    auto agents = shift ? shift->GetAllocatedAgentsData() : nullptr;
    return agents ? agents->DeallocateAgent(m__nAgentID) : FALSE;
}

CString CWfmSchedChangeOpRemoveAgent::GetDescription() const
{
    CString rest;
    rest.Format(L": ShiftID=%d, AgentID=%d", m__nShiftID, m__nAgentID);
    return Wrapped(*this, L"DelAgent") + rest;
}

CQorError CWfmSchedChangeOpRemoveAgent::SerializeBody(CArchive& ar)
{
    wfm::ArchiveInt(ar, m__nShiftID);
    wfm::ArchiveInt(ar, m__nAgentID);
    return CQorErrorOKClass();
}

// --- the day's list

void CWfmScheduleDayChanges::AddOpAddShift(boost::intrusive_ptr<CStaffingShiftData> shift)
{
    m__operations.push_back(new CWfmSchedChangeOpAddShift(std::move(shift)));
}

void CWfmScheduleDayChanges::AddOpRemoveShift(int shift)
{
    m__operations.push_back(new CWfmSchedChangeOpRemoveShift(shift));
}

void CWfmScheduleDayChanges::AddOpChangeShift(int shift, int type, const CWfmTimeInterval& interval)
{
    m__operations.push_back(new CWfmSchedChangeOpChangeShift(shift, type, interval));
}

void CWfmScheduleDayChanges::AddOpAddAgent(int shift, int agent,
                                           boost::intrusive_ptr<CStaffingAgentsActivities> activities)
{
    m__operations.push_back(new CWfmSchedChangeOpAddAgent(shift, agent, std::move(activities)));
}

void CWfmScheduleDayChanges::AddOpRemoveAgent(int shift, int agent)
{
    m__operations.push_back(new CWfmSchedChangeOpRemoveAgent(shift, agent));
}

void CWfmScheduleDayChanges::AddOpChangeAgent(int shift, int agent,
                                              boost::intrusive_ptr<CStaffingAgentsActivities> activities)
{
    m__operations.push_back(new CWfmSchedChangeOpChangeAgent(shift, agent, std::move(activities)));
}

CWfmScheduleDayChanges::OperationPtr CWfmScheduleDayChanges::CreateOperation(
    QOR_WORKFORCE_SCHED_CHANGE_OPERATION kind) const
{
    switch (kind) {
    case QOR_WFM_SCHED_OP_ADD_SHIFT: return new CWfmSchedChangeOpAddShift(nullptr);
    case QOR_WFM_SCHED_OP_REMOVE_SHIFT: return new CWfmSchedChangeOpRemoveShift(-1);
    case QOR_WFM_SCHED_OP_CHANGE_SHIFT: return new CWfmSchedChangeOpChangeShift(-1, -1, CWfmTimeInterval());
    case QOR_WFM_SCHED_OP_ADD_AGENT: return new CWfmSchedChangeOpAddAgent(-1, -1, nullptr);
    case QOR_WFM_SCHED_OP_REMOVE_AGENT: return new CWfmSchedChangeOpRemoveAgent(-1, -1);
    case QOR_WFM_SCHED_OP_CHANGE_AGENT: return new CWfmSchedChangeOpChangeAgent(-1, -1, nullptr);
    default: return nullptr;
    }
}

CQorError CWfmScheduleDayChanges::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return Serialize0(ar);
    });
}

CQorError CWfmScheduleDayChanges::Serialize0(CArchive& ar)
{
    int count = static_cast<int>(m__operations.size());
    // A kind, then at least a version byte.
    CQorError err = wfm::ArchiveCount(ar, count, 4 + 1);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (const auto& op : m__operations) {
            int kind = op->m__eOperation;
            ar << kind;
            if ((err = op->SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    m__operations.clear();
    for (int i = 0; i < count; ++i) {
        int kind = 0;
        ar >> kind;
        OperationPtr op = CreateOperation(kind);
        if (!op)
            return CQorError(ERROR_NOT_FOUND);
        m__operations.push_back(op);
        if ((err = op->SerializeQor(ar)).IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}
