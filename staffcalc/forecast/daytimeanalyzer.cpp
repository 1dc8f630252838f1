#include "staffcalc/forecast/daytimeanalyzer.h"

#include "staffcalc/forecast/daytimeprovider.h"
#include "staffcalc/forecast/workloadprovider.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/staffingproject.h"
#include "wfmmodel/container/wfmworkloadadjust.h"

namespace {

// Every (parameter id, month record) of a service's intraday history.
template <class Visit>
void ForEachMonthRecord(const CKwfmDaytimeHistoryAnalyzer::ServiceData& service, Visit visit)
{
    for (POSITION pos = service.m_mapParameters.GetStartPosition(); pos;) {
        int id = 0;
        boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzer::ServiceData::Param> param;
        service.m_mapParameters.GetNextAssoc(pos, id, param);
        if (!param)
            continue;
        for (POSITION mpos = param->m_months.GetStartPosition(); mpos;) {
            int month = 0;
            boost::intrusive_ptr<CKwfmDaytimeAnalyzeHistoryData> record;
            param->m_months.GetNextAssoc(mpos, month, record);
            if (record)
                visit(id, *record);
        }
    }
}

}  // namespace

CKwfmDaytimeHistoryAnalyzer::CKwfmDaytimeHistoryAnalyzer(CStaffingProject& project,
                                                         const CWorkforceDataContainer& data,
                                                         const CQorTaskProgressPtr& progress)
    : CKwfmDaycastAnalyzerBase(project, data, progress)
{
}

CKwfmDaytimeHistoryAnalyzer::~CKwfmDaytimeHistoryAnalyzer() = default;

boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData> CKwfmDaytimeHistoryAnalyzer::AnalyzeWorkloadHistory()
{
    if (!m_pProject->GetStaffingDataWorkload())
        return nullptr;
    boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData> data(new CKwfmDaytimeHistoryAnalyzeData());
    data->SetFirstWeekday(m_info.GetFirstWeekday());
    data->SetFullInterval(m_info.GetFullPeriod(0));
    CArray<int, int> ids;
    m_pProject->GetWorkloadServiceIDs(ids);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        TaskPrepareService(L"Analyze Daytime Workload", ids[i]);
        const BOOL ok = AnalyzeServiceHistory(data, ids[i]);
        TaskFinished();
        if (!ok)
            return nullptr;
    }
    return data;
}

BOOL CKwfmDaytimeHistoryAnalyzer::AnalyzeServiceHistory(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data,
                                                        int service)
{
    if (!data)
        return FALSE;
    auto serviceData = data->CreateServiceData(service);
    auto workload = m_pProject->GetServiceDataWorkload(service);
    if (!workload)
        return FALSE;
    boost::intrusive_ptr<CKwfmDaytimeWorkloadDataProvider> provider(
        new CKwfmDaytimeWorkloadDataProvider(m_data, m_info, workload, service));
    const auto& params = data->GetParametersList();
    for (INT_PTR p = 0; p < params.GetSize(); ++p) {
        const int id = params[p].m_id;
        const int weekday = data->GetParamWeekday(id);
        const int year = CQorTime::NormalizeYear(data->GetParamYear(id));
        auto param = serviceData->AddParameterData(id);
        for (int month = 1; month <= 12; ++month) {
            const CQorTime start(year, month, 1, 0, 0, 0);
            if (!data->GetFullInterval().IsTimeInInterval(start))
                continue;
            provider->ComputeDaytimeWorkloadData(param->AddMonthData(start), weekday);
        }
    }
    return TRUE;
}

void CKwfmDaytimeHistoryAnalyzer::UpdateDayWorkloadData(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data,
                                                        int service, const CQorTime& day)
{
    if (!data || !day.IsValid())
        return;
    auto serviceData = data->GetServiceData(service);
    auto param = serviceData ? serviceData->GetParameterData(data->GetParamID(day.GetYear(), day.GetDayOfWeek()))
                             : nullptr;
    auto record = param ? param->GetMonthData(day.GetMonth()) : nullptr;
    if (!record)
        return;
    if (auto values = record->GetDayData(day))
        values->ComputeAverage();
    CKwfmDaytimeSrvHistoryDataProvider(m_data, m_info, service).FillRuntimeWorkloadData(record, day.GetDayOfWeek());
}

void CKwfmDaytimeHistoryAnalyzer::SaveWorkloadHistory(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data)
{
    if (!data || !m_pProject->GetStaffingDataWorkload())
        return;
    CArray<int, int> ids;
    m_pProject->GetWorkloadServiceIDs(ids);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        if (auto record = m_pProject->GetServiceDataWorkload(ids[i]))
            SaveServiceWorkloadHistory(record, data->GetServiceData(ids[i]), ids[i]);
}

void CKwfmDaytimeHistoryAnalyzer::SaveServiceWorkloadHistory(const boost::intrusive_ptr<CServiceStaffWorkloadData>& record,
                                                             const boost::intrusive_ptr<ServiceData>& service, int id)
{
    if (!record || !service)
        return;
    ForEachMonthRecord(*service, [&](int, CKwfmDaytimeAnalyzeHistoryData& month) {
        for (INT_PTR d = 0; d < month.m_days.GetSize(); ++d) {
            const auto& values = month.m_days[d];
            int y = 0, m = 0, day = 0;
            if (!values || !KwfmWorkloadDayParts(values->m_day, y, m, day))
                continue;
            const int length = m_info.GetDaytimeIntervalLengthIn();
            for (INT_PTR i = 0; i < values->GetSize(); ++i) {
                // The user value of the side the interval lies on: history
                // intervals carry their corrections as user actual values.
                CQorTime start = values->m_day;
                start.AddSeconds(static_cast<int>(i) * length * 60);
                const bool history = start.GetTime() < m_info.GetReferenceTime().GetTime();
                const CKwfmWorkload& edited = values->GetAt(i);
                const CKwfmWorkload& stored = record->GetWorkloadDaytime(y, m, day, static_cast<int>(i));
                const int user = history ? edited.m_userActual : edited.m_userForecast;
                if (user != (history ? stored.m_userActual : stored.m_userForecast))
                    m_pProject->SetUserWorkloadDaytime(id, y, m, day, static_cast<int>(i), user);
            }
        }
    });
}

BOOL CKwfmDaytimeHistoryAnalyzer::RemoveUserWorkload(const boost::intrusive_ptr<CKwfmDaytimeHistoryAnalyzeData>& data,
                                                     int service)
{
    auto serviceData = data ? data->GetServiceData(service) : nullptr;
    if (!serviceData)
        return FALSE;
    CKwfmDaytimeSrvHistoryDataProvider provider(m_data, m_info, service);
    BOOL changed = FALSE;
    ForEachMonthRecord(*serviceData, [&](int id, CKwfmDaytimeAnalyzeHistoryData& month) {
        for (INT_PTR d = 0; d < month.m_days.GetSize(); ++d) {
            const auto& values = month.m_days[d];
            if (!values)
                continue;
            for (INT_PTR i = 0; i < values->GetSize(); ++i)
                changed |= values->ElementAt(i).SetUserValue(-1, TRUE);
            values->ComputeAverage();
        }
        provider.FillRuntimeWorkloadData(&month, data->GetParamWeekday(id));
    });
    return changed;
}
