#include "wfmmodel/planning/wfmvalues.h"

CQorError CWfmPercentRankPointsValue::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmPercentRankPointsValue::Serialize0);
}

CQorError CWfmPercentRankPointsValue::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_rank);
    wfm::ArchiveDouble(ar, m_percent);
    wfm::ArchiveDouble(ar, m_points);
    return CQorErrorOKClass();
}

CQorError CWfmTimeOffBonusDays::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmTimeOffBonusDays::Serialize0);
}

CQorError CWfmTimeOffBonusDays::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_days);
    wfm::ArchiveInt(ar, m_periodCount);
    wfm::ArchiveInt(ar, m_periodType);
    return CQorErrorOKClass();
}

CQorError CWfmRuntimeParameterID::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmRuntimeParameterID::Serialize0);
}

CQorError CWfmRuntimeParameterID::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveInt(ar, m_valueType);
    return CQorErrorOKClass();
}
