#include "wfmmodel/settings/wfmworkingprogram.h"

#include <algorithm>

#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

CWfmRTWorkingProgram& CWfmRTWorkingProgram::operator=(const CWfmRTWorkingProgram& o)
{
    if (this != &o) {
        m_start = o.m_start;
        m_end = o.m_end;
        m_exceptions.Copy(o.m_exceptions);
    }
    return *this;
}

int CWfmRTWorkingProgram::operator==(const CWfmRTWorkingProgram& o) const
{
    if (this == &o)
        return 1;
    if (m_start != o.m_start || m_end != o.m_end || m_exceptions.GetSize() != o.m_exceptions.GetSize())
        return 0;
    for (INT_PTR i = 0; i < m_exceptions.GetSize(); ++i) {
        if (!(m_exceptions[i] == o.m_exceptions[i]))
            return 0;
    }
    return 1;
}

void CWfmRTWorkingProgram::Validate()
{
    if (m_start > m_end)
        std::swap(m_start, m_end);
}

void CWfmRTWorkingProgram::SetDailyTimeStart(int minutes)
{
    m_start = std::clamp(minutes, 0, 1439);
}

void CWfmRTWorkingProgram::SetDailyTimeEnd(int minutes)
{
    m_end = std::clamp(minutes, 0, 1439);
}

void CWfmRTWorkingProgram::SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value)
{
    if (type != 5)
        return;
    if (value.m_id == 100)
        SetDailyTimeStart(static_cast<int>(value.m_value));
    else if (value.m_id == 101)
        SetDailyTimeEnd(static_cast<int>(value.m_value));
}

void CWfmRTWorkingProgram::GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const
{
    values.RemoveAll();
    if (type != 5)
        return;
    values.Add(CWfmParamValue{100, static_cast<double>(m_start)});
    values.Add(CWfmParamValue{101, static_cast<double>(m_end)});
}

CQorError CWfmRTWorkingProgram::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_start);
        wfm::ArchiveInt(ar, m_end);
        return wfm::SerializeValueArray(ar, m_exceptions);
    });
}

CQorError CWfmRTWorkingAgents::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_maxAgents);
        return m_interval.SerializeQor(ar);
    });
}

int KwfmIsWorkingPeriod(const CWorkforceDataContainer& data, const CWfmRTWorkingProgram& program, const CQorTime& t,
                        int checkExceptions)
{
    const int s = program.GetDailyTimeStart(), e = program.GetDailyTimeEnd();
    if (s > 0 || e < 1439) {
        const CQorTime date = wfm::DateOf(t);
        if (t < wfm::PlusSeconds(date, s * 60))
            return FALSE;
        if (e < 1439 && t >= wfm::PlusSeconds(date, e * 60))
            return FALSE;
    }
    if (!checkExceptions)
        return TRUE;
    const CWfmTimeInterval moment(t, CQorTime(t.GetTime() + 1));
    for (INT_PTR i = 0; i < program.GetExceptions().GetSize(); ++i) {
        if (KwfmDayIntervalIntersect(data, moment, program.GetExceptions()[i], 1))
            return FALSE;
    }
    return TRUE;
}
