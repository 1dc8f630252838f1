#include "wfmmodel/planning/wfmmeetings.h"

#include <algorithm>
#include <utility>

#include "wfmmodel/core/wfmconstants.h"

CWfmAutoScheduleMeetingData::CWfmAutoScheduleMeetingData() : m_start(GetKWFM_INVALID_TIME()) {}

int CWfmAutoScheduleMeetingData::operator==(const CWfmAutoScheduleMeetingData& o) const
{
    return this == &o ||
           (m_active == o.m_active && m_supervisor == o.m_supervisor && m_type == o.m_type && m_activity == o.m_activity &&
            m_duration == o.m_duration && m_start == o.m_start && m_dailyStart == o.m_dailyStart &&
            m_dailyEnd == o.m_dailyEnd && m_repetition == o.m_repetition && m_repeatEach == o.m_repeatEach &&
            m_weekdays == o.m_weekdays && m_targets == o.m_targets);
}

void CWfmAutoScheduleMeetingData::Validate(int n)
{
    if (n <= 0)
        return;
    const int h = n / 2;
    const int duration = std::max(std::min(m_duration, 1440), n);
    m_duration = n * ((duration + h) / n);
    m_dailyStart = n * ((m_dailyStart + h) / n);
    m_dailyEnd = n * ((m_dailyEnd + h) / n);
    if (m_dailyEnd < m_dailyStart)
        std::swap(m_dailyStart, m_dailyEnd);
}

CQorError CWfmAutoScheduleMeetingData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version == 1) {
            wfm::ArchiveInt(ar, m_repeatEach);
            return Serialize0(ar);
        }
        if (version == 0)
            return Serialize0(ar);
        return wfm::UnknownVersion(version);
    });
}

CQorError CWfmAutoScheduleMeetingData::Serialize0(CArchive& ar)
{
    for (int* f : {&m_active, &m_supervisor, &m_type, &m_activity, &m_duration})
        wfm::ArchiveInt(ar, *f);
    wfm::ArchiveTime(ar, m_start);
    for (int* f : {&m_dailyStart, &m_dailyEnd, &m_repetition})
        wfm::ArchiveInt(ar, *f);
    CQorError err = wfm::SerializeIntSet(ar, m_weekdays);
    if (err.IsFailed())
        return err;
    return m_targets.SerializeQor(ar);
}

int CWfmAutoScheduleMeetings::operator==(const CWfmAutoScheduleMeetings& o) const
{
    if (this == &o)
        return 1;
    if (GetSize() != o.GetSize())
        return 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i) != o.GetAt(i))
            return 0;
    }
    return 1;
}

CQorError CWfmAutoScheduleMeetings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeValueArray(ar, static_cast<CArray<CWfmAutoScheduleMeetingData>&>(*this));
    });
}
