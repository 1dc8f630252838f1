#include "wfmmodel/container/wfmperformance.h"

namespace {
// Below 2 gives 1; at or above the bound gives the bound.
DWORD Kept(unsigned v, unsigned bound)
{
    if (v < 2)
        return 1;
    return v >= bound ? bound : v;
}
}  // namespace

void CWfmPerformanceValueIn::SetSL(unsigned percent, unsigned seconds)
{
    m_interval = Kept(seconds, 3600);
    m_value = Kept(percent, 100);
}

void CWfmPerformanceValueIn::SetASA(unsigned seconds)
{
    m_interval = kASA;
    m_value = Kept(seconds, 3600);
}

void CWfmPerformanceValueIn::SetAnswerRate(unsigned percent)
{
    m_interval = kAnswerRate;
    m_answerRate = Kept(percent, 100);
}

void CWfmPerformanceValueIn::SetOccupancy(unsigned percent)
{
    m_occupancy = Kept(percent, 100);
}

CQorError CWfmPerformanceValueIn::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmPerformanceValueIn::Serialize0,
                                  &CWfmPerformanceValueIn::Serialize1);
}

CQorError CWfmPerformanceValueIn::Serialize0(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_value << m_interval;
    else
        ar >> m_value >> m_interval;
    return CQorErrorOKClass();
}

CQorError CWfmPerformanceValueIn::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    if (ar.IsStoring())
        ar << m_answerRate << m_occupancy;
    else
        ar >> m_answerRate >> m_occupancy;
    return CQorErrorOKClass();
}

void CWfmPerformanceValueOut::SetOccupancy(unsigned percent)
{
    m_occupancy = Kept(percent, 100);
}

CQorError CWfmPerformanceValueOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmPerformanceValueOut::Serialize0,
                                  &CWfmPerformanceValueOut::Serialize1);
}

CQorError CWfmPerformanceValueOut::Serialize0(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_occupancy;
    else
        ar >> m_occupancy;
    return CQorErrorOKClass();
}

CQorError CWfmPerformanceValueOut::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    wfm::ArchiveInt(ar, m_maxAgents);
    return CQorErrorOKClass();
}

bool KwfmSameDayIntervals(const CArray<CWfmDayInterval>& a, const CArray<CWfmDayInterval>& b)
{
    return wfm::SameSizeAllFound(a, b);
}
