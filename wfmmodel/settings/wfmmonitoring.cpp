#include "wfmmodel/settings/wfmmonitoring.h"

#include "platform/exceptions.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/settings/wfmrtparamdesc.h"

namespace {

constexpr int kHrQueue = 204;

}  // namespace

// --- CWfmMonitoringParam

CWfmMonitoringParam& CWfmMonitoringParam::operator=(const CWfmMonitoringParam& o)
{
    if (this != &o) {
        m_name = o.m_name;
        m_daysChart = o.m_daysChart;
        m_intervalsChart = o.m_intervalsChart;
        m_type = o.m_type;
        m_humanRes.Copy(o.m_humanRes);
        m_queues.Copy(o.m_queues);
    }
    return *this;
}

CWfmMonitoringParam::~CWfmMonitoringParam() = default;

void CWfmMonitoringParam::SetHumanResList(const CWfmHumanResIdentifierSortArray& list, int kind)
{
    if (kind == KWFM_MONITORED_HUMAN_RES)
        m_humanRes.Copy(list);
    else if (kind == KWFM_MONITORED_QUEUES)
        m_queues.Copy(list);
}

void CWfmMonitoringParam::AddHumanRes(const CWfmHumanResIdentifier& id, int kind)
{
    if (kind == KWFM_MONITORED_HUMAN_RES)
        m_humanRes.AddUnique(id);
    else if (kind == KWFM_MONITORED_QUEUES)
        m_queues.AddUnique(id);
}

void CWfmMonitoringParam::ClearHumanResList()
{
    m_humanRes.RemoveAll();
    m_queues.RemoveAll();
}

void CWfmMonitoringParam::Validate()
{
    if (WfmGetRuntimeParametersDesc().GetParamClass(m_type) == 0) {
        ClearHumanResList();
        return;
    }
    if (m_type == 3 || m_type == 4 || m_type == 5)
        return;
    m_queues.RemoveAll();
}

int CWfmMonitoringParam::operator==(const CWfmMonitoringParam& o) const
{
    return this == &o || (m_name == o.m_name && m_type == o.m_type && m_daysChart == o.m_daysChart &&
                          m_intervalsChart == o.m_intervalsChart && m_humanRes == o.m_humanRes && m_queues == o.m_queues);
}

CQorError CWfmMonitoringParam::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmMonitoringParam::Serialize0);
}

CQorError CWfmMonitoringParam::Serialize0(CArchive& ar)
{
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_daysChart);
    wfm::ArchiveInt(ar, m_intervalsChart);
    wfm::ArchiveInt(ar, m_type);
    CQorError err = m_queues.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return m_humanRes.SerializeQor(ar);
}

// --- CWfmMonitoringParamsList

CWfmMonitoringParamsList::CWfmMonitoringParamsList() : m_properties(new CQorPropertyBag(-1, L"")) {}

CWfmMonitoringParamsList::~CWfmMonitoringParamsList() = default;

boost::intrusive_ptr<CWfmMonitoringParamsList> CWfmMonitoringParamsList::Clone() const
{
    boost::intrusive_ptr<CWfmMonitoringParamsList> copy(new CWfmMonitoringParamsList());
    copy->m_mode = m_mode;
    copy->m_interval = m_interval;
    copy->m_paramId = m_paramId;
    copy->m_properties = m_properties->ClonePropertyBag(nullptr);
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i) {
        if (m_params[i])
            copy->m_params.Add(new CWfmMonitoringParam(*m_params[i]));
    }
    return copy;
}

boost::intrusive_ptr<CWfmMonitoringParam> CWfmMonitoringParamsList::GetParam(int index) const
{
    if (index < 0)
        AfxThrowInvalidArgException();
    return index < m_params.GetSize() ? m_params[index] : nullptr;
}

BOOL CWfmMonitoringParamsList::UpdateParamHumanResList(int index, const CWfmHumanResIdentifierSortArray& list, int kind)
{
    auto param = GetParam(index);
    if (!param)
        return FALSE;
    param->SetHumanResList(list, kind);
    return TRUE;
}

BOOL CWfmMonitoringParamsList::UpdateParamType(int index, int type)
{
    auto param = GetParam(index);
    if (!param)
        return FALSE;
    param->SetParamType(type);
    param->ClearHumanResList();
    return TRUE;
}

BOOL CWfmMonitoringParamsList::RemoveParam(int index)
{
    if (index < 0 || index >= m_params.GetSize())
        return FALSE;
    m_params.RemoveAt(index);
    return TRUE;
}

BOOL CWfmMonitoringParamsList::MoveParamPositionUp(int index)
{
    if (index <= 0 || index >= m_params.GetSize())
        return FALSE;
    std::swap(m_params[index - 1], m_params[index]);
    return TRUE;
}

BOOL CWfmMonitoringParamsList::MoveParamPositionDown(int index)
{
    if (index < 0 || index + 1 >= m_params.GetSize())
        return FALSE;
    std::swap(m_params[index], m_params[index + 1]);
    return TRUE;
}

void CWfmMonitoringParamsList::InitializeDefaultParams(CWfmMonitoringParamArray& params,
                                                       const boost::intrusive_ptr<CWfmServiceGroupParamsList>& groups)
{
    std::set<int> ids;
    if (groups)
        groups->GetServiceGroupIDs(1, ids);
    if (ids.empty())
        return;
    int id = -2;
    if (*ids.begin() < 0) {
        auto below = ids.lower_bound(0);
        id = *std::prev(below);
    } else if (auto positive = ids.upper_bound(0); positive != ids.end()) {
        id = *positive;
    }
    for (int type : {500, 507}) {
        boost::intrusive_ptr<CWfmMonitoringParam> param(new CWfmMonitoringParam());
        param->SetParamType(type);
        param->AddHumanRes(CWfmHumanResIdentifier(id, kHrQueue), KWFM_MONITORED_HUMAN_RES);
        params.Add(param);
    }
}

int CWfmMonitoringParamsList::operator==(const CWfmMonitoringParamsList& o) const
{
    if (this == &o)
        return 1;
    return m_mode == o.m_mode && m_interval == o.m_interval && m_paramId == o.m_paramId &&
           m_properties->Compare(o.m_properties, 1) && wfm::SameSharedAllFound(m_params, o.m_params);
}

CQorError CWfmMonitoringParamsList::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmMonitoringParamsList::Serialize0);
}

CQorError CWfmMonitoringParamsList::Serialize0(CArchive& ar)
{
    CQorError err = m_interval.SerializeQor(ar);
    if (err.IsFailed() || (err = m_properties->SerializeQor(ar)).IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_mode);
    return wfm::SerializeSharedArray<CWfmMonitoringParam>(ar, m_params);
}

// --- CWfmMonitoringParamsMap

CWfmMonitoringParamsMap::~CWfmMonitoringParamsMap() = default;

boost::intrusive_ptr<CWfmMonitoringParamsList> CWfmMonitoringParamsMap::GetMonitoringParamsList(int user) const
{
    auto it = m_map.find(user);
    return it == m_map.end() ? nullptr : it->second;
}

CQorError CWfmMonitoringParamsMap::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int count = static_cast<int>(m_map.size());
        CQorError err = wfm::ArchiveCount(ar, count, 5);
        if (err.IsFailed())
            return err;
        if (ar.IsStoring()) {
            for (auto& [user, list] : m_map) {
                ar << user;
                if (!list)
                    list = new CWfmMonitoringParamsList();
                if ((err = list->SerializeQor(ar)).IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        m_map.clear();
        for (int i = 0; i < count; ++i) {
            int user = 0;
            ar >> user;
            boost::intrusive_ptr<CWfmMonitoringParamsList> list(new CWfmMonitoringParamsList());
            if ((err = list->SerializeQor(ar)).IsFailed())
                return err;
            m_map[user] = list;
        }
        return CQorErrorOKClass();
    });
}

// --- values

boost::intrusive_ptr<CWfmMonitoringParamValues> CWfmMonitoringParamValuesList::GetParamValues(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_values[static_cast<std::size_t>(index)];
}

void CWfmMonitoringParamValuesList::SetAt(int index, const boost::intrusive_ptr<CWfmMonitoringParamValues>& values)
{
    if (index < 0)
        return;
    if (index >= GetCount())
        m_values.resize(static_cast<std::size_t>(index) + 1);
    m_values[static_cast<std::size_t>(index)] = values;
}
