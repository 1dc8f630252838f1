#include "wfmmodel/settings/wfmenginesettings.h"

#include <algorithm>
#include <iterator>

#include "wfmmodel/core/wfmconstants.h"

CWfmEngineSettings::CWfmEngineSettings()
    : m_inStart(GetINVALID_TIME()), m_inEnd(GetINVALID_TIME()), m_outStart(GetINVALID_TIME()),
      m_outEnd(GetINVALID_TIME()), m_historyStart(GetINVALID_TIME()), m_historyEnd(GetINVALID_TIME())
{
}

CWfmEngineSettings::CWfmEngineSettings(const CWfmEngineSettings& o) : CReferenceCount(), CWfmParamsCollection()
{
    *this = o;
}

CWfmEngineSettings& CWfmEngineSettings::operator=(const CWfmEngineSettings& o)
{
    if (this == &o)
        return *this;
    m_inStart = o.m_inStart;
    m_inEnd = o.m_inEnd;
    m_outStart = o.m_outStart;
    m_outEnd = o.m_outEnd;
    m_historyStart = o.m_historyStart;
    m_historyEnd = o.m_historyEnd;
    m_autoSchedule = o.m_autoSchedule;
    m_shrinkage = o.m_shrinkage;
    std::copy(std::begin(o.m_formats), std::end(o.m_formats), std::begin(m_formats));
    m_campaignOut = o.m_campaignOut;
    m_shiftsConfig = o.m_shiftsConfig;
    m_autoScheduleParams = o.m_autoScheduleParams;
    m_rankings = o.m_rankings;
    return *this;
}

CWfmEngineSettings::~CWfmEngineSettings() = default;

int CWfmEngineSettings::operator==(const CWfmEngineSettings& o) const
{
    if (this == &o)
        return 1;
    return m_inStart == o.m_inStart && m_inEnd == o.m_inEnd && m_outStart == o.m_outStart && m_outEnd == o.m_outEnd &&
           m_historyStart == o.m_historyStart && m_historyEnd == o.m_historyEnd && m_autoSchedule == o.m_autoSchedule &&
           std::equal(std::begin(m_formats), std::end(m_formats), std::begin(o.m_formats)) &&
           m_campaignOut == o.m_campaignOut && m_shiftsConfig == o.m_shiftsConfig &&
           m_autoScheduleParams == o.m_autoScheduleParams && m_shrinkage == o.m_shrinkage && m_rankings == o.m_rankings;
}

void CWfmEngineSettings::GetStatTimeCallTimes(int inbound, CQorTime& start, CQorTime& end) const
{
    start = inbound ? m_inStart : m_outStart;
    end = inbound ? m_inEnd : m_outEnd;
}

void CWfmEngineSettings::SetStatTimeCallTimes(int inbound, const CQorTime& start, const CQorTime& end)
{
    (inbound ? m_inStart : m_outStart) = start;
    (inbound ? m_inEnd : m_outEnd) = end;
}

void CWfmEngineSettings::GetCampaignOutHistoryTimes(CQorTime& start, CQorTime& end) const
{
    start = m_historyStart;
    end = m_historyEnd;
}

void CWfmEngineSettings::SetCampaignOutHistoryTimes(const CQorTime& start, const CQorTime& end)
{
    m_historyStart = start;
    m_historyEnd = end;
}

CQorTime* CWfmEngineSettings::TimeField(int id)
{
    switch (id) {
    case 100: return &m_inStart;
    case 101: return &m_inEnd;
    case 109: return &m_outStart;
    case 110: return &m_outEnd;
    case 111: return &m_historyStart;
    case 112: return &m_historyEnd;
    case 113: return &m_autoSchedule.m_start;
    case 114: return &m_autoSchedule.m_end;
    case 1021: return &m_shrinkage.m_start;
    case 1022: return &m_shrinkage.m_end;
    case 1024: return &m_rankings.m_start;
    case 1025: return &m_rankings.m_end;
    default: return nullptr;
    }
}

void CWfmEngineSettings::SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value)
{
    if (type != 0)
        return;
    if (CQorTime* t = TimeField(value.m_id)) {
        *t = CQorTime(static_cast<std::int64_t>(value.m_value));
        return;
    }
    if (value.m_id >= 301 && value.m_id <= 307) {
        m_formats[value.m_id - 301] = static_cast<int>(value.m_value);
        return;
    }
    if (!m_campaignOut.LoadParamValue(value) && !m_shiftsConfig.LoadParamValue(value))
        m_autoScheduleParams.LoadParamValue(value);
}

void CWfmEngineSettings::GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const
{
    values.RemoveAll();
    if (type != 0)
        return;
    auto* self = const_cast<CWfmEngineSettings*>(this);
    for (int id : {100, 101, 109, 110, 111, 112, 113, 114})
        values.Add(CWfmParamValue{id, static_cast<double>(self->TimeField(id)->GetTime())});
    for (int i = 0; i < 7; ++i)
        values.Add(CWfmParamValue{301 + i, static_cast<double>(m_formats[i])});
    for (int id : {1021, 1022, 1024, 1025})
        values.Add(CWfmParamValue{id, static_cast<double>(self->TimeField(id)->GetTime())});
    m_campaignOut.SaveParamValues(values);
    m_shiftsConfig.SaveParamValues(values);
    m_autoScheduleParams.SaveParamValues(values);
}

CQorError CWfmEngineSettings::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmEngineSettings::Serialize0,
                                  &CWfmEngineSettings::Serialize1, &CWfmEngineSettings::Serialize2,
                                  &CWfmEngineSettings::Serialize3, &CWfmEngineSettings::Serialize4,
                                  &CWfmEngineSettings::Serialize5, &CWfmEngineSettings::Serialize6);
}

CQorError CWfmEngineSettings::Serialize0(CArchive& ar)
{
    CQorError err = m_campaignOut.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    for (CQorTime* t : {&m_inStart, &m_inEnd, &m_outStart, &m_outEnd})
        wfm::ArchiveTime(ar, *t);
    for (int i = 0; i < 7; ++i) {
        CQorTime reserved = GetINVALID_TIME();
        wfm::ArchiveTime(ar, reserved);
    }
    wfm::ArchiveTime(ar, m_historyStart);
    wfm::ArchiveTime(ar, m_historyEnd);
    int reserved = 0;
    wfm::ArchiveInt(ar, reserved);
    for (int& f : m_formats)
        wfm::ArchiveInt(ar, f);
    return CQorErrorOKClass();
}

CQorError CWfmEngineSettings::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    return m_shiftsConfig.SerializeQor(ar);
}

CQorError CWfmEngineSettings::Serialize2(CArchive& ar)
{
    CQorError err = Serialize1(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveTime(ar, m_autoSchedule.m_start);
    wfm::ArchiveTime(ar, m_autoSchedule.m_end);
    return CQorErrorOKClass();
}

CQorError CWfmEngineSettings::Serialize3(CArchive& ar)
{
    CQorError err = Serialize2(ar);
    if (err.IsFailed())
        return err;
    int reserved = 0;
    wfm::ArchiveInt(ar, reserved);
    return CQorErrorOKClass();
}

CQorError CWfmEngineSettings::Serialize4(CArchive& ar)
{
    CQorError err = Serialize3(ar);
    if (err.IsFailed())
        return err;
    return m_autoScheduleParams.SerializeQor(ar);
}

CQorError CWfmEngineSettings::Serialize5(CArchive& ar)
{
    CQorError err = Serialize4(ar);
    if (err.IsFailed())
        return err;
    return m_shrinkage.SerializeQor(ar);
}

CQorError CWfmEngineSettings::Serialize6(CArchive& ar)
{
    CQorError err = Serialize5(ar);
    if (err.IsFailed())
        return err;
    return m_rankings.SerializeQor(ar);
}
