#include "wfmmodel/container/wfmshiftdata.h"

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/settings/wfmscheduletimedata.h"

void CWfmShiftData::SetShiftInterval(const CQorTime& a, const CQorTime& b)
{
    if (b.GetTime() < a.GetTime()) {
        m_interval.m_start = b;
        m_interval.m_end = a;
    } else {
        m_interval.m_start = a;
        m_interval.m_end = b.GetTime() == a.GetTime() ? a : b;
    }
}

int CWfmShiftData::GetShiftDuration() const
{
    return static_cast<int>((m_interval.m_end.GetTime() - m_interval.m_start.GetTime()) / 60);
}

CQorTime CWfmShiftData::GetDayStart() const
{
    return m_interval.m_start.GetDate();
}

CQorTime CWfmShiftData::GetDayEnd() const
{
    return CQorTime(static_cast<std::int64_t>(m_interval.m_end.GetTime() - 1)).GetDate();
}

int CWfmShiftData::IsAfter(const CWfmShiftData& o) const
{
    const auto s = m_interval.m_start.GetTime(), os = o.m_interval.m_start.GetTime();
    return s > os || (s == os && m_interval.m_end.GetTime() < o.m_interval.m_end.GetTime());
}

int CWfmShiftData::IsSameShift(const CWfmShiftData& o) const
{
    return this == &o || (m_type == o.m_type && m_interval.m_start.GetTime() == o.m_interval.m_start.GetTime() &&
                          m_interval.m_end.GetTime() == o.m_interval.m_end.GetTime());
}

BOOL3 CWfmShiftData::ValidateShiftData(boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                                       const CWorkforceDataContainer& data, int usePeriodRuns)
{
    auto types = data.GetShiftTypes();
    if (!types)
        return BOOL3(bool3_false);
    auto type = types->GetShiftType(m_type);
    if (!type)
        return BOOL3(bool3_undefined);
    const int changed = type->ValidateShiftInterval(m_interval, timeData, usePeriodRuns);
    return BOOL3(changed == 0 ? bool3_false : changed == 1 ? bool3_true : bool3_undefined);
}

CQorError CWfmShiftData::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmShiftData::Serialize0);
}

CQorError CWfmShiftData::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveTime(ar, m_interval.m_start);
    wfm::ArchiveTime(ar, m_interval.m_end);
    return CQorErrorOKClass();
}

CQorError CWfmScheduleShift::SerializeQor(CArchive& ar)
{
    CQorError err = CWfmShiftData::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_shiftId);
        return CQorErrorOKClass();
    });
}
