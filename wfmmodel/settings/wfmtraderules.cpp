#include "wfmmodel/settings/wfmtraderules.h"

#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/core/wfmdaykeys.h"

CQorError CWfmDayIntervalShiftConstraint::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = m_interval.SerializeQor(ar);
        if (err.IsFailed())
            return err;
        wfm::ArchiveInt(ar, m_shiftType);
        wfm::ArchiveInt(ar, m_constraint);
        return CQorErrorOKClass();
    });
}

CWfmHumanResSchedTradeRules::CWfmHumanResSchedTradeRules(int withDefaults)
{
    if (!withDefaults)
        return;
    m_services.AddUnique(CWfmHumanResIdentifier(-1, 205));
    boost::intrusive_ptr<CWfmAllowedHumanResList> everyone(new CWfmAllowedHumanResList);
    everyone->AddAllowedAgent(CWfmHumanResIdentifier(-1, 200));
    m_allowed.Add(everyone);
    m_days.Add(CWfmDayIntervalShiftConstraint(-1, CWfmDayInterval(KWFM_DAY_WEEKDAY, -1), KWFM_CONSTRAINT_INCLUDED));
}

CWfmHumanResSchedTradeRules& CWfmHumanResSchedTradeRules::operator=(const CWfmHumanResSchedTradeRules& o)
{
    if (this == &o)
        return *this;
    m_constraintsMode = o.m_constraintsMode;
    m_servicesMode = o.m_servicesMode;
    m_skillsMode = o.m_skillsMode;
    m_shiftTypeMode = o.m_shiftTypeMode;
    m_shiftLengthMode = o.m_shiftLengthMode;
    m_services = o.m_services;
    m_days.Copy(o.m_days);
    SetAllowedAgents(o.m_allowed);
    return *this;
}

void CWfmHumanResSchedTradeRules::SetAllowedAgents(const Lists& lists)
{
    Lists copies;
    for (INT_PTR i = 0; i < lists.GetSize(); ++i) {
        if (lists[i])
            copies.Add(new CWfmAllowedHumanResList(*lists[i]));
    }
    m_allowed.Copy(copies);
}

int CWfmHumanResSchedTradeRules::HasAllowedAgents() const
{
    if (m_allowed.IsEmpty())
        return FALSE;
    if (m_allowed.GetSize() > 1)
        return TRUE;
    const auto& only = m_allowed[0];
    if (!only || only->GetAllowedAgents().GetCount() == 0)
        return FALSE;
    if (only->GetAllowedAgents().GetCount() >= 2)
        return TRUE;
    return only->GetAllowedAgents()[0].m_type != -1;
}

void CWfmHumanResSchedTradeRules::AddDayShiftConstraints(const CWfmDayIntervalShiftConstraint& c)
{
    for (INT_PTR i = 0; i < m_days.GetSize(); ++i) {
        if (m_days[i] == c)
            return;
    }
    m_days.Add(c);
}

BOOL CWfmHumanResSchedTradeRules::operator==(const CWfmHumanResSchedTradeRules& o) const
{
    if (this == &o)
        return TRUE;
    if (m_constraintsMode != o.m_constraintsMode || m_servicesMode != o.m_servicesMode || m_skillsMode != o.m_skillsMode ||
        m_shiftTypeMode != o.m_shiftTypeMode || m_shiftLengthMode != o.m_shiftLengthMode || m_services != o.m_services ||
        m_allowed.GetSize() != o.m_allowed.GetSize() || m_days.GetSize() != o.m_days.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < m_allowed.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_allowed.GetSize() && !found; ++j) {
            const auto& a = m_allowed[i];
            const auto& b = o.m_allowed[j];
            found = a == b || (a && b && *a == *b);
        }
        if (!found)
            return FALSE;
    }
    for (INT_PTR i = 0; i < m_days.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_days.GetSize() && !found; ++j)
            found = m_days[i] == o.m_days[j];
        if (!found)
            return FALSE;
    }
    return TRUE;
}

int CWfmHumanResSchedTradeRules::CanTradeShift(int shiftType, const CWfmTimeInterval& shift,
                                               const CWorkforceDataContainer& data) const
{
    if (!HasAllowedAgents())
        return FALSE;
    CWfmTimeInterval test;
    test.m_start = shift.m_start;
    test.m_end = CQorTime(shift.m_end.GetTime() - 60);
    for (INT_PTR i = 0; i < m_days.GetSize(); ++i) {
        const CWfmDayIntervalShiftConstraint& c = m_days[i];
        if (c.m_shiftType != -1 && c.m_shiftType != shiftType)
            continue;
        if (c.m_constraint == KWFM_CONSTRAINT_EXCLUDED && KwfmDayIntervalIntersect(data, test, c.m_interval, TRUE))
            return FALSE;
        if (c.m_constraint == KWFM_CONSTRAINT_INCLUDED && KwfmDayIntervalInclude(data, test, c.m_interval))
            return TRUE;
    }
    return FALSE;
}

int CWfmHumanResSchedTradeRules::GetAgentTradeMode(int agent, const CQorTime& time, const CWorkforceDataContainer& data,
                                                   int requestingAgent) const
{
    for (INT_PTR i = 0; i < m_allowed.GetSize(); ++i) {
        const auto& list = m_allowed[i];
        if (list && KwfmIsAgentInHumanResList(list->GetAllowedAgents(), agent, time, data, requestingAgent))
            return list->GetAllowedFlag() ? 2 : 1;
    }
    return 0;
}

CQorError CWfmHumanResSchedTradeRules::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 1)
            return wfm::UnknownVersion(version);
        CQorError err;
        if (version == 0) {
            // One allowed list, its flag first and its identifiers later.
            int flag = 0;
            wfm::ArchiveInt(ar, flag);
            wfm::ArchiveInt(ar, m_constraintsMode);
            wfm::ArchiveInt(ar, m_servicesMode);
            if ((err = m_services.SerializeQor(ar)).IsFailed())
                return err;
            CWfmHumanResIdentifierSortArray ids;
            if ((err = ids.SerializeQor(ar)).IsFailed())
                return err;
            if (ar.IsLoading()) {
                boost::intrusive_ptr<CWfmAllowedHumanResList> list(new CWfmAllowedHumanResList);
                list->SetAllowedFlag(flag);
                list->SetAllowedAgents(ids);
                m_allowed.RemoveAll();
                m_allowed.Add(list);
            }
            return wfm::SerializeValueArray(ar, m_days);
        }
        for (int* mode : {&m_constraintsMode, &m_servicesMode, &m_skillsMode, &m_shiftTypeMode, &m_shiftLengthMode})
            wfm::ArchiveInt(ar, *mode);
        if ((err = m_services.SerializeQor(ar)).IsFailed())
            return err;
        if ((err = wfm::SerializeSharedArray<CWfmAllowedHumanResList>(ar, m_allowed)).IsFailed())
            return err;
        return wfm::SerializeValueArray(ar, m_days);
    });
}
