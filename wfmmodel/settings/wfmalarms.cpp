#include "wfmmodel/settings/wfmalarms.h"

#include <utility>

#include "wfmmodel/core/wfmserialize.h"

CQorError CWfmAlarmParamValue::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAlarmParamValue::Serialize0);
}

CQorError CWfmAlarmParamValue::Serialize0(CArchive& ar)
{
    wfm::ArchiveDouble(ar, m_value);
    if (ar.IsStoring())
        ar << m_datum;
    else
        ar >> m_datum;
    return CQorErrorOKClass();
}

// --- CWfmAlarmValue

CWfmAlarmValue& CWfmAlarmValue::operator=(const CWfmAlarmValue& o)
{
    if (this != &o) {
        m_below = o.m_below;
        m_above = o.m_above;
        m_level = o.m_level;
        m_type = o.m_type;
        m_min = o.m_min;
        m_max = o.m_max;
    }
    return *this;
}

CWfmAlarmValue::~CWfmAlarmValue() = default;

int CWfmAlarmValue::operator==(const CWfmAlarmValue& o) const
{
    return this == &o || (m_below == o.m_below && m_above == o.m_above && m_level == o.m_level && m_type == o.m_type &&
                          m_min == o.m_min && m_max == o.m_max);
}

CQorError CWfmAlarmValue::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAlarmValue::Serialize0);
}

CQorError CWfmAlarmValue::Serialize0(CArchive& ar)
{
    CQorError err = m_min.SerializeQor(ar);
    if (err.IsFailed() || (err = m_max.SerializeQor(ar)).IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_level);
    wfm::ArchiveDouble(ar, m_below);
    wfm::ArchiveDouble(ar, m_above);
    wfm::ArchiveInt(ar, m_type);
    return CQorErrorOKClass();
}

// --- CWfmRTAlarm

CWfmRTAlarm& CWfmRTAlarm::operator=(const CWfmRTAlarm& o)
{
    if (this == &o)
        return *this;
    m_id = o.m_id;
    m_active = o.m_active;
    m_notify.Copy(o.m_notify);
    m_targets.Copy(o.m_targets);
    m_queues.Copy(o.m_queues);
    if (m_value == o.m_value)
        m_value = new CWfmAlarmValue();
    *m_value = *o.m_value;
    return *this;
}

CWfmRTAlarm::~CWfmRTAlarm() = default;

const CWfmHumanResIdentifierSortArray& CWfmRTAlarm::GetHumanResList(int kind) const
{
    return kind == KWFM_ALARM_NOTIFY ? m_notify : kind == KWFM_ALARM_TARGETS ? m_targets : m_queues;
}

CWfmHumanResIdentifierSortArray* CWfmRTAlarm::ListOf(int kind)
{
    switch (kind) {
    case KWFM_ALARM_TARGETS: return &m_targets;
    case KWFM_ALARM_NOTIFY: return &m_notify;
    case KWFM_ALARM_QUEUES: return &m_queues;
    default: return nullptr;
    }
}

void CWfmRTAlarm::SetHumanResList(const CWfmHumanResIdentifierSortArray& list, int kind)
{
    if (auto* target = ListOf(kind))
        target->Copy(list);
}

void CWfmRTAlarm::AddHumanRes(const CWfmHumanResIdentifier& id, int kind)
{
    if (auto* target = ListOf(kind))
        target->AddUnique(id);
}

void CWfmRTAlarm::ClearHumanResList()
{
    m_notify.RemoveAll();
    m_targets.RemoveAll();
    m_queues.RemoveAll();
}

int CWfmRTAlarm::GetValuesInterval(double& low, double& high) const
{
    const double min = m_value->GetMinValue().GetParamValue();
    if (min == -1.0)
        return 0;
    const double max = m_value->GetMaxValue().GetParamValue();
    low = min - min * (m_value->GetThresholdMinusValue() / 100.0);
    high = max + max * (m_value->GetThresholdPlusValue() / 100.0);
    return 1;
}

void CWfmRTAlarm::Validate()
{
    const int type = GetAlarmType();
    if (type == 3 || type == 4 || type == 5)
        return;
    // The targets of an agent parameter are the users the alarm watches, so
    // they stay; only the queues go.
    m_queues.RemoveAll();
}

int CWfmRTAlarm::operator==(const CWfmRTAlarm& o) const
{
    if (this == &o)
        return 1;
    return m_id == o.m_id && (m_value == o.m_value || *m_value == *o.m_value) && m_active == o.m_active &&
           m_notify == o.m_notify && m_targets == o.m_targets && m_queues == o.m_queues;
}

CQorError CWfmRTAlarm::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmRTAlarm::Serialize0);
}

CQorError CWfmRTAlarm::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_active);
    CQorError err = m_value->SerializeQor(ar);
    for (auto* list : {&m_notify, &m_targets, &m_queues}) {
        if (err.IsFailed())
            return err;
        err = list->SerializeQor(ar);
    }
    return err;
}

// --- CWfmAlarmContainer

CWfmAlarmContainer::~CWfmAlarmContainer() = default;

boost::intrusive_ptr<CWfmRTAlarm> CWfmAlarmContainer::GetRTAlarm(int id) const
{
    for (INT_PTR i = 0; i < m_alarms.GetSize(); ++i) {
        if (m_alarms[i] && m_alarms[i]->GetAlarmID() == id)
            return m_alarms[i];
    }
    return {};
}

int CWfmAlarmContainer::UpdateRTAlarmHumanResList(int id, const CWfmHumanResIdentifierSortArray& list, int kind)
{
    auto alarm = GetRTAlarm(id);
    if (!alarm)
        return 0;
    alarm->SetHumanResList(list, kind);
    return 1;
}

int CWfmAlarmContainer::UpdateRTAlarmParamType(int id, int type)
{
    auto alarm = GetRTAlarm(id);
    if (!alarm)
        return 0;
    alarm->GetAlarmValue()->SetAlarmType(type);
    alarm->ClearHumanResList();
    return 1;
}

int CWfmAlarmContainer::UpdateRTAlarmWarningLevel(int id, int level)
{
    auto alarm = GetRTAlarm(id);
    if (!alarm)
        return 0;
    alarm->GetAlarmValue()->SetAlarmWarningLevel(level);
    return 1;
}

void CWfmAlarmContainer::SetAlarmIsActive(int id, int active)
{
    for (INT_PTR i = 0; i < m_alarms.GetSize(); ++i) {
        if (m_alarms[i] && m_alarms[i]->GetAlarmID() == id)
            m_alarms[i]->SetIsActive(active);
    }
}

int CWfmAlarmContainer::MoveRTAlarmPositionUp(int position)
{
    if (position < 1 || position >= m_alarms.GetSize())
        return 0;
    std::swap(m_alarms[position - 1], m_alarms[position]);
    return 1;
}

int CWfmAlarmContainer::MoveRTAlarmPositionDown(int position)
{
    if (position < 0 || position + 1 >= m_alarms.GetSize())
        return 0;
    std::swap(m_alarms[position], m_alarms[position + 1]);
    return 1;
}

int CWfmAlarmContainer::RemoveRTAlarm(int position)
{
    if (position < 0 || position >= m_alarms.GetSize())
        return 0;
    m_alarms.RemoveAt(position);
    return 1;
}

boost::intrusive_ptr<CWfmAlarmContainer> CWfmAlarmContainer::Clone() const
{
    boost::intrusive_ptr<CWfmAlarmContainer> copy(new CWfmAlarmContainer());
    for (INT_PTR i = 0; i < m_alarms.GetSize(); ++i) {
        if (m_alarms[i])
            copy->m_alarms.Add(new CWfmRTAlarm(*m_alarms[i]));
    }
    return copy;
}

int CWfmAlarmContainer::operator==(const CWfmAlarmContainer& o) const
{
    return this == &o || wfm::SameSharedAllFound(m_alarms, o.m_alarms);
}

CQorError CWfmAlarmContainer::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAlarmContainer::Serialize0);
}

CQorError CWfmAlarmContainer::Serialize0(CArchive& ar)
{
    return wfm::SerializeSharedArray<CWfmRTAlarm>(ar, m_alarms);
}
