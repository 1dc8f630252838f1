#include "wfmmodel/settings/wfmagentruntime.h"

#include <algorithm>

#include "wfmmodel/core/wfmtexts.h"

CWfmAgentDeviationParams& CWfmAgentDeviationParams::operator=(const CWfmAgentDeviationParams& o)
{
    if (this != &o) {
        m_type = o.m_type;
        m_name = o.m_name;
        m_color = o.m_color;
        m_flags = o.m_flags;
    }
    return *this;
}

boost::intrusive_ptr<CWfmAgentDeviationParams> CWfmAgentDeviationParams::CreateDefaultDeviationParams(
    QOR_WORKFORCE_SCHED_DEVIATION_TYPE type)
{
    boost::intrusive_ptr<CWfmAgentDeviationParams> p(new CWfmAgentDeviationParams(type));
    p->m_color = KwfmGetDefSchedDeviationColor(type);
    p->m_name = KwfmGetDefSchedDeviationName(type);
    DWORD flags = (type == -1 || type == 2) ? 0 : kValidate;
    if (type == -1 || type == 1 || type == 100 || type == 101 || type == 200 || type == 201)
        flags |= kAttendance;
    if (type == -1 || type == 1 || type == 200 || type == 201)
        flags |= kAdherence;
    if (type == 2)
        flags |= kOvertime;
    p->m_flags = flags;
    return p;
}

int CWfmAgentDeviationParams::operator==(const CWfmAgentDeviationParams& o) const
{
    return this == &o || (m_type == o.m_type && m_name == o.m_name && m_color == o.m_color && m_flags == o.m_flags);
}

CString CWfmAgentDeviationParams::GetDeviationName() const
{
    return m_name.IsEmpty() ? KwfmGetDefSchedDeviationName(m_type) : m_name;
}

CQorError CWfmAgentDeviationParams::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentDeviationParams::Serialize0,
                                  &CWfmAgentDeviationParams::Serialize1);
}

CQorError CWfmAgentDeviationParams::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveString(ar, m_name);
    if (ar.IsStoring())
        ar << static_cast<std::uint32_t>(m_color);
    else {
        std::uint32_t v = 0;
        ar >> v;
        m_color = v;
    }
    return CQorErrorOKClass();
}

CQorError CWfmAgentDeviationParams::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    if (ar.IsStoring())
        ar << static_cast<std::uint32_t>(m_flags);
    else {
        std::uint32_t v = 0;
        ar >> v;
        m_flags = v;
    }
    return CQorErrorOKClass();
}

CQorError CWfmAgentRuntimeUpdateParams::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentRuntimeUpdateParams::Serialize0,
                                  &CWfmAgentRuntimeUpdateParams::Serialize1);
}

CQorError CWfmAgentRuntimeUpdateParams::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_onIntervalEnd);
    wfm::ArchiveInt(ar, m_interval);
    return CQorErrorOKClass();
}

CQorError CWfmAgentRuntimeUpdateParams::Serialize1(CArchive& ar)
{
    Serialize0(ar);
    wfm::ArchiveInt(ar, m_previousDays);
    return CQorErrorOKClass();
}

CWfmAgentRuntimeParameters& CWfmAgentRuntimeParameters::operator=(const CWfmAgentRuntimeParameters& o)
{
    if (this == &o)
        return *this;
    m_activityThreshold = o.m_activityThreshold;
    m_adherenceThreshold = o.m_adherenceThreshold;
    m_update = o.m_update;
    m_deviations.clear();
    for (const auto& [type, p] : o.m_deviations) {
        if (p)
            m_deviations[type] = new CWfmAgentDeviationParams(*p);
    }
    return *this;
}

int CWfmAgentRuntimeParameters::operator==(const CWfmAgentRuntimeParameters& o) const
{
    if (this == &o)
        return 1;
    if (m_activityThreshold != o.m_activityThreshold || m_adherenceThreshold != o.m_adherenceThreshold ||
        m_update != o.m_update || m_deviations.size() != o.m_deviations.size())
        return 0;
    for (const auto& [type, p] : m_deviations) {
        const auto it = o.m_deviations.find(type);
        if (it == o.m_deviations.end() || (p != it->second && (!p || !it->second || *p != *it->second)))
            return 0;
    }
    return 1;
}

boost::intrusive_ptr<CWfmAgentDeviationParams> CWfmAgentRuntimeParameters::GetDeviationParams(
    QOR_WORKFORCE_SCHED_DEVIATION_TYPE type)
{
    boost::intrusive_ptr<CWfmAgentDeviationParams>& p = m_deviations[type];
    if (!p)
        p = CWfmAgentDeviationParams::CreateDefaultDeviationParams(type);
    return p;
}

void CWfmAgentRuntimeParameters::SetDeviationParams(boost::intrusive_ptr<CWfmAgentDeviationParams> p)
{
    if (p)
        m_deviations[p->GetDeviationType()] = p;
}

void CWfmAgentRuntimeParameters::SetActivityThreshold(int v) { m_activityThreshold = std::clamp(v, 0, 3600); }
void CWfmAgentRuntimeParameters::SetAdherenceThreshold(int v) { m_adherenceThreshold = std::clamp(v, 0, 28800); }

void CWfmAgentRuntimeParameters::SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value)
{
    if (type != 8)
        return;
    const int v = static_cast<int>(value.m_value);
    switch (value.m_id) {
    case 100: SetActivityThreshold(v); break;
    case 101: SetAdherenceThreshold(v); break;
    case 200: m_update.m_onIntervalEnd = v; break;
    case 201: m_update.m_interval = v; break;
    case 202: m_update.m_previousDays = v; break;
    default: break;
    }
}

void CWfmAgentRuntimeParameters::GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const
{
    values.RemoveAll();
    if (type != 8)
        return;
    const std::pair<int, int> items[] = {{100, m_activityThreshold},
                                         {101, m_adherenceThreshold},
                                         {200, m_update.m_onIntervalEnd},
                                         {201, m_update.m_interval},
                                         {202, m_update.m_previousDays}};
    for (const auto& [id, v] : items)
        values.Add(CWfmParamValue{id, static_cast<double>(v)});
}

CQorError CWfmAgentRuntimeParameters::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentRuntimeParameters::Serialize0,
                                  &CWfmAgentRuntimeParameters::Serialize1);
}

CQorError CWfmAgentRuntimeParameters::Serialize0(CArchive& ar)
{
    // A deviation object that fails to read ends the read with its error; the
    // map keeps what it held, as the other keyed maps of the model do.
    CQorError err = wfm::SerializeSharedMap<CWfmAgentDeviationParams>(ar, m_deviations);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_activityThreshold);
    wfm::ArchiveInt(ar, m_adherenceThreshold);
    return CQorErrorOKClass();
}

CQorError CWfmAgentRuntimeParameters::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    return err.IsFailed() ? err : m_update.SerializeQor(ar);
}
