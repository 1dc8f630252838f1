#include "wfmmodel/container/wfmdatacontainer.h"

#include "wfmmodel/container/wfmschedhistory.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/planning/wfmglobals.h"

CWorkforceDataContainer::CWorkforceDataContainer(const CWorkforceDataContainer& other)
    : CReferenceCount(),
#define WFM_COPY(Class, Name) m_sp##Name(other.m_sp##Name),
      WFM_CONTAINER_MEMBERS(WFM_COPY)
#undef WFM_COPY
      m_section(other.m_section)
{
}

CWorkforceDataContainer::~CWorkforceDataContainer() = default;

boost::intrusive_ptr<CActivity> CWorkforceDataContainer::GetActivity(int id) const
{
    CSingleLock lock(&m_section, TRUE);
    if (!m_spActivities || id == -1)
        return {};
    return m_spActivities->GetActivity(id);
}

boost::intrusive_ptr<CWfmShiftType> CWorkforceDataContainer::GetShiftType(int id) const
{
    CSingleLock lock(&m_section, TRUE);
    return m_spShiftTypes ? m_spShiftTypes->GetShiftType(id) : boost::intrusive_ptr<CWfmShiftType>();
}

boost::intrusive_ptr<CWorkforceQuery> CWorkforceDataContainer::GetWorkforceQuery(QOR_WORKFORCE_CUSTOM_REQUEST_ID id) const
{
    CSingleLock lock(&m_section, TRUE);
    return m_spWorkforceQueries ? m_spWorkforceQueries->GetData(id) : boost::intrusive_ptr<CWorkforceQuery>();
}

boost::intrusive_ptr<CWfmAgentDeviationParams> CWorkforceDataContainer::GetScheduleDeviationParams(
    QOR_WORKFORCE_SCHED_DEVIATION_TYPE type) const
{
    CSingleLock lock(&m_section, TRUE);
    return m_spRTParameters ? m_spRTParameters->GetAgentRuntimeParams().GetDeviationParams(type)
                            : boost::intrusive_ptr<CWfmAgentDeviationParams>();
}

void CWorkforceDataContainer::EnsureDefaults()
{
    CSingleLock lock(&m_section, TRUE);
    if (m_spWfmEngineSettings)
        return;
    if (CQorWorkforceGlobals::m__spWorkforceLog)
        CQorWorkforceGlobals::m__spWorkforceLog->LogDirect(CString(L"_WFM_"),
                                                            CString(L"CWorkforceDataContainer::EnsureDefaults"), 2,
                                                            CString(L"m_spWfmSettings NOT LOADED"));
    m_spWfmEngineSettings = new CWfmEngineSettings();
}
