#include "staffcalc/staffing/runtimeinfo.h"

#include "wfmmodel/core/wfmconstants.h"

#include <cmath>

#include "wfmmodel/core/wfmserialize.h"

namespace {

CQorTime DayStart(const CQorTime& t)
{
    try {
        return CQorTime(CQorTime::NormalizeYear(t.GetYear()), t.GetMonth(), t.GetDay(), 0, 0, 0);
    } catch (...) {
        return t;
    }
}

CQorTime MonthsFrom(CQorTime t, int months)
{
    try {
        t.AddMonths(months);
    } catch (...) {
    }
    return t;
}

}  // namespace

CStaffingRuntimeInfo::CStaffingRuntimeInfo()
{
    SetReferenceTime(CQorTime::GetCurrentTime());
}

void CStaffingRuntimeInfo::SetReferenceTime(const CQorTime& t)
{
    m_reference = DayStart(t);
    Derive();
}

void CStaffingRuntimeInfo::SetHistoryMonths(int months)
{
    m_historyMonths = months < 1 ? 1 : months;
    Derive();
}

void CStaffingRuntimeInfo::Derive()
{
    m_refDay = m_reference;
    try {
        m_refMonth = CQorTime(CQorTime::NormalizeYear(m_reference.GetYear()), m_reference.GetMonth(), 1, 0, 0, 0);
    } catch (...) {
        m_refMonth = m_reference;
    }
    m_historyStart = MonthsFrom(m_refMonth, -m_historyMonths);
}

CWfmTimeInterval CStaffingRuntimeInfo::GetFullPeriod(int monthly) const
{
    // The planned period runs the planning months ahead of the reference
    // month; the monthly forecast reaches a year further.
    const CQorTime planned = MonthsFrom(m_refMonth, GetPlanningPeriodMonth());
    return CWfmTimeInterval(m_historyStart, monthly ? MonthsFrom(planned, 12) : planned);
}

CQorError CStaffingRuntimeInfo::SerializeQor(CArchive& ar)
{
    CQorError err = CWfmProjectParams::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > 2)
            return wfm::UnknownVersion(version);
        CQorTime reference = m_reference;
        wfm::ArchiveTime(ar, reference);
        if (ar.IsLoading())
            SetReferenceTime(reference);
        if (version >= 1)
            wfm::ArchiveInt(ar, m_maxWorkingAgents);
        if (version >= 2) {
            CQorError inner = m_runtime.SerializeQor(ar);
            if (inner.IsFailed())
                return inner;
        }
        return CQorErrorOKClass();
    });
}

int KwfmResolveValue(const CWfmNumberPercentValueT<int>& value, int total, BOOL roundDown)
{
    if (value.m_percent < 0)
        return value.m_number;
    const double v = value.m_percent * total / 100.0;
    const double rounded = roundDown ? std::floor(v) : std::ceil(v);
    if (!(rounded > 0))
        return 0;
    return rounded >= 2147483647.0 ? 2147483647 : static_cast<int>(rounded);
}

int CStaffingRuntimeInfo::GetBenefitRulesPickingDays() const
{
    const int count = GetBenefitRulesPickingPeriod();
    switch (GetBenefitRulesPickingPeriodType()) {
    case 1: return count * 7;
    case 2: {
        const CQorTime from = wfm::PlusDays(m_runtime.GetPublishTime(), 1);
        return KwfmGetDaysCount(from, wfm::PlusMonths(from, count));
    }
    default: return count;
    }
}
