#include "wfmmodel/settings/wfmhrsettings.h"

#include <algorithm>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

// --- preference expiry

CWfmHumanResPrefExpireData::CWfmHumanResPrefExpireData()
    : m_lastUsed(GetKWFM_INVALID_TIME()), m_start(GetKWFM_INVALID_TIME()), m_end(GetKWFM_INVALID_TIME())
{
}

CWfmHumanResPrefExpireData& CWfmHumanResPrefExpireData::operator=(const CWfmHumanResPrefExpireData& o)
{
    if (this == &o)
        return *this;
    m_active = o.m_active;
    m_supervisor = o.m_supervisor;
    m_repetition = o.m_repetition;
    m_repetitionCount = o.m_repetitionCount;
    m_category = o.m_category;
    m_lastUsed = o.m_lastUsed;
    m_start = o.m_start;
    m_end = o.m_end;
    m_targets = o.m_targets;
    return *this;
}

BOOL CWfmHumanResPrefExpireData::operator==(const CWfmHumanResPrefExpireData& o) const
{
    return this == &o || (m_active == o.m_active && m_category == o.m_category && m_supervisor == o.m_supervisor &&
                          m_repetition == o.m_repetition && m_repetitionCount == o.m_repetitionCount &&
                          m_start == o.m_start && m_end == o.m_end && m_lastUsed == o.m_lastUsed &&
                          m_targets == o.m_targets);
}

void CWfmHumanResPrefExpireData::SetExpireDate(const CQorTime& t, BOOL end)
{
    if (!t.IsValid()) {
        (end ? m_end : m_start) = GetKWFM_INVALID_TIME();
        return;
    }
    std::tm parts;
    if (!t.GetLocalTm(parts))
        return;
    CQorTime midnight;
    midnight.SetDateTime(CQorTime::NormalizeYear(parts.tm_year + 1900), parts.tm_mon + 1, parts.tm_mday, 0, 0, 0);
    if (end)
        m_end = wfm::PlusSeconds(wfm::PlusDays(midnight, 1), -1);
    else
        m_start = midnight;
}

CQorTime CWfmHumanResPrefExpireData::GetIntervalEnd(const CQorTime& t) const
{
    const CQorTime next = m_repetition == 1 ? wfm::PlusDays(t, 7) : wfm::PlusMonths(t, 1);
    return wfm::PlusSeconds(next, -1);
}

CQorTime CWfmHumanResPrefExpireData::GetPeriodEnd(CQorTime t) const
{
    if (m_repetition == -1)
        return m_end;
    CQorTime result = GetKWFM_INVALID_TIME();
    CQorTime start = m_start;
    for (int n = m_repetitionCount; n > 0 && t > start; --n) {
        const CQorTime end = GetIntervalEnd(start);
        result = end;
        if (!(t > end))
            break;
        start = wfm::PlusSeconds(end, 1);
    }
    return result;
}

BOOL CWfmHumanResPrefExpireData::CanProcessExpireSettings(const CQorTime& t) const
{
    if (!m_active)
        return FALSE;
    const CQorTime end = GetPeriodEnd(t);
    return end < t && !(m_lastUsed > end);
}

CQorError CWfmHumanResPrefExpireData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_category);
        wfm::ArchiveInt(ar, m_active);
        wfm::ArchiveInt(ar, m_supervisor);
        wfm::ArchiveInt(ar, m_repetitionCount);
        wfm::ArchiveInt(ar, m_repetition);
        wfm::ArchiveTime(ar, m_start);
        wfm::ArchiveTime(ar, m_end);
        wfm::ArchiveTime(ar, m_lastUsed);
        return m_targets.SerializeQor(ar);
    });
}

// --- runtime alarms and settings

CQorError CWfmHumanResRuntimeAlarm::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_level);
        wfm::ArchiveDouble(ar, m_min);
        wfm::ArchiveDouble(ar, m_max);
        return m_parameter.SerializeQor(ar);
    });
}

CWfmHumanResRuntimeSettings::CWfmHumanResRuntimeSettings(int withDefaults)
{
    if (!withDefaults)
        return;
    for (int type : {150, 151}) {
        boost::intrusive_ptr<CWfmAllowedHumanResList> list(new CWfmAllowedHumanResList);
        list->AddAllowedAgent(CWfmHumanResIdentifier(-1, type));
        list->SetAllowedFlag(TRUE);
        m_visible.Add(list);
    }
    for (int parameter : {0, 2})
        m_alarms.Add(new CWfmHumanResRuntimeAlarm(CWfmRuntimeParameterID(parameter, -1), 1, 0.0, 80.0));
}

CWfmHumanResRuntimeSettings& CWfmHumanResRuntimeSettings::operator=(const CWfmHumanResRuntimeSettings& o)
{
    if (this == &o)
        return *this;
    m_notify = o.m_notify;
    m_repeat = o.m_repeat;
    SetRuntimeAlarms(o.m_alarms);
    SetVisibleAgents(o.m_visible);
    return *this;
}

void CWfmHumanResRuntimeSettings::SetNotifyNextActivity(int seconds)
{
    m_notify = std::clamp(seconds, 0, 3600);
}

void CWfmHumanResRuntimeSettings::SetNotifyNextActivityRepeat(int seconds)
{
    m_repeat = std::clamp(seconds, 0, 1800);
}

void CWfmHumanResRuntimeSettings::SetRuntimeAlarms(const Alarms& alarms)
{
    Alarms copies;
    for (INT_PTR i = 0; i < alarms.GetSize(); ++i) {
        if (alarms[i])
            copies.Add(new CWfmHumanResRuntimeAlarm(*alarms[i]));
    }
    m_alarms.Copy(copies);
}

void CWfmHumanResRuntimeSettings::AddRuntimeAlarm(boost::intrusive_ptr<CWfmHumanResRuntimeAlarm> alarm)
{
    if (alarm)
        m_alarms.Add(alarm);
}

void CWfmHumanResRuntimeSettings::SetVisibleAgents(const Lists& lists)
{
    Lists copies;
    for (INT_PTR i = 0; i < lists.GetSize(); ++i) {
        if (lists[i])
            copies.Add(new CWfmAllowedHumanResList(*lists[i]));
    }
    m_visible.Copy(copies);
}

void CWfmHumanResRuntimeSettings::AddAllowedAgents(boost::intrusive_ptr<CWfmAllowedHumanResList> list)
{
    if (list)
        m_visible.Add(list);
}


BOOL CWfmHumanResRuntimeSettings::operator==(const CWfmHumanResRuntimeSettings& o) const
{
    return this == &o || (m_notify == o.m_notify && m_repeat == o.m_repeat &&
                          wfm::SameSharedAllFound(m_alarms, o.m_alarms) && wfm::SameSharedAllFound(m_visible, o.m_visible));
}

CQorError CWfmHumanResRuntimeSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int notify = m_notify, repeat = m_repeat;
        wfm::ArchiveInt(ar, notify);
        wfm::ArchiveInt(ar, repeat);
        SetNotifyNextActivity(notify);
        SetNotifyNextActivityRepeat(repeat);
        CQorError err = wfm::SerializeSharedArray<CWfmHumanResRuntimeAlarm>(ar, m_alarms);
        if (err.IsFailed())
            return err;
        return wfm::SerializeSharedArray<CWfmAllowedHumanResList>(ar, m_visible);
    });
}
