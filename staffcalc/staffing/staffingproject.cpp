#include "staffcalc/staffing/staffingproject.h"

#include <mutex>

#include "staffcalc/staffing/olderstaffingdata.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmglobals.h"

namespace staffcalc {
namespace {
std::mutex g_loadingLock;
boost::intrusive_ptr<CStaffingDataCollection> g_spLoadingStaffingData;
}  // namespace

void SetLoadingStaffingData(boost::intrusive_ptr<CStaffingDataCollection> data)
{
    std::lock_guard<std::mutex> lock(g_loadingLock);
    g_spLoadingStaffingData.swap(data);
}

boost::intrusive_ptr<CStaffingDataCollection> GetLoadingStaffingData()
{
    std::lock_guard<std::mutex> lock(g_loadingLock);
    return g_spLoadingStaffingData;
}
}  // namespace staffcalc

CStaffingProject::CStaffingProject(const CStaffingRuntimeInfo& info) : m_info(info)
{
    SetLogWriterName(L"WFM_Project");
    SetWriterLog(CQorWorkforceGlobals::m__spWorkforceLog.get());
}

CStaffingProject::CStaffingProject(const CStaffingProject& o)
    : CReferenceCount(), CLogWriter(o), m_info(o.m_info), m_workload(o.m_workload), m_factors(o.m_factors), m_reqIn(o.m_reqIn),
      m_statsOut(o.m_statsOut), m_reqOut(o.m_reqOut)
{
}

CStaffingProject::~CStaffingProject()
{
    UnloadData();
}

void CStaffingProject::UnloadData()
{
    // The reverse of the order they are held in.
    m_reqOut.reset();
    m_statsOut.reset();
    m_reqIn.reset();
    m_factors.reset();
    m_workload.reset();
}

void CStaffingProject::GetWorkloadServiceIDs(CArray<int, int>& ids) const
{
    ids.RemoveAll();
    if (!m_workload)
        return;
    CArray<boost::intrusive_ptr<CServiceStaffWorkloadData>> records;
    m_workload->GetAllData(records, &ids);
}

boost::intrusive_ptr<CServiceStaffWorkloadData> CStaffingProject::GetServiceDataWorkload(int service) const
{
    return m_workload ? m_workload->GetData(service) : nullptr;
}

boost::intrusive_ptr<CServiceStaffRequirementsInData> CStaffingProject::GetServiceDataStaffRequirementsIn(
    int service) const
{
    return m_reqIn ? m_reqIn->GetData(service) : nullptr;
}

boost::intrusive_ptr<CServiceStaffRequirementsOutData> CStaffingProject::GetServiceDataStaffRequirementsOut(
    int service) const
{
    return m_reqOut ? m_reqOut->GetData(service) : nullptr;
}

boost::intrusive_ptr<CServiceStaffWorkloadData> CStaffingProject::EnsureServiceWorkload(int service)
{
    if (!m_workload)
        return nullptr;
    auto record = m_workload->GetData(service);
    if (!record) {
        record = new CServiceStaffWorkloadData();
        m_workload->AddData(service, record);
    }
    return record;
}

BOOL CStaffingProject::SetUserWorkloadDay(int service, int year, int month, int day, int value)
{
    auto record = EnsureServiceWorkload(service);
    if (!record)
        return FALSE;
    const CQorTime t = KwfmWorkloadDayTime(year, month, day);
    CKwfmWorkload w = record->GetWorkloadDay(year, month, day);
    if (!w.SetUserValue(value, t.GetTime() < m_info.GetTimeRefDay().GetTime() ? 1 : 0))
        return FALSE;
    return record->SetWorkloadDay(year, month, day, w) ? TRUE : FALSE;
}

BOOL CStaffingProject::SetUserWorkloadDaytime(int service, int year, int month, int day, int interval, int value)
{
    auto record = EnsureServiceWorkload(service);
    if (!record)
        return FALSE;
    CQorTime t = KwfmWorkloadDayTime(year, month, day);
    t.AddSeconds(interval * m_info.GetDaytimeIntervalLengthIn() * 60);
    CKwfmWorkload w = record->GetWorkloadDaytime(year, month, day, interval);
    if (!w.SetUserValue(value, t.GetTime() < m_info.GetReferenceTime().GetTime() ? 1 : 0))
        return FALSE;
    return record->SetWorkloadDaytime(year, month, day, interval, w) ? TRUE : FALSE;
}

CQorError CStaffingProject::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version > 2)
            return wfm::UnknownVersion(version);
        const wchar_t* function = version == 2 ? L"CStaffingProject::Serialize2" : L"CStaffingProject::Serialize0";
        if (version < 2) {
            CStaffingRuntimeInfo parameters;
            CQorError err = parameters.SerializeQor(ar);
            if (err.IsFailed()) {
                LogQorError(L"_WFM_", function, 4, L"FAILED to serialize project parameters", err);
                return err;
            }
        }
        auto data = staffcalc::GetLoadingStaffingData();
        CQorError err = data ? data->SerializeQor(ar) : wfm::ReadError(L"No staffing data to serialize");
        if (err.IsFailed())
            LogQorError(L"_WFM_", function, 4, L"FAILED to serialize staffing data", err);
        return err;
    });
}
