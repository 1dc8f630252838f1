#include "staffcalc/staffing/staffingproject.h"

#include "staffcalc/staffing/runtimeinfo.h"

CStaffingProject::CStaffingProject(const CStaffingProject& o)
    : CReferenceCount(), m_info(o.m_info), m_workload(o.m_workload), m_factors(o.m_factors), m_reqIn(o.m_reqIn),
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
