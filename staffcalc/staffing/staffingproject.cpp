#include "staffcalc/staffing/staffingproject.h"

#include <mutex>
#include <set>

#include "platform/file.h"
#include "staffcalc/staffing/olderstaffingdata.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmprojectdesc.h"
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

namespace {

constexpr DWORD kWarning = 2;
constexpr DWORD kError = 4;
constexpr DWORD kInfo = 1;

// Every interval start of every day of every month that begins inside the
// period (all days of the last month too): visit(year, month from 0, day
// from 0, interval number from midnight, start).
template <class Visit>
void ForEachPeriodInterval(const CWfmTimeInterval& period, int lengthMinutes, Visit visit)
{
    if (!period.IsValid() || lengthMinutes <= 0)
        return;
    int year = period.m_start.GetYear();
    int month = period.m_start.GetMonth();
    for (;;) {
        const CQorTime monthStart(year, month, 1, 0, 0, 0);
        if (period.m_end < monthStart)
            break;
        const int nextYear = month == 12 ? year + 1 : year;
        const int nextMonth = month == 12 ? 1 : month + 1;
        const CQorTime next(nextYear, nextMonth, 1, 0, 0, 0);
        for (int day = 0;; ++day) {
            const CQorTime dayStart = monthStart.GetTime() + static_cast<std::int64_t>(day) * 86400 + 43200;
            const CQorTime midnight = dayStart.GetDate();
            if (!(midnight < next))
                break;
            CQorTime t = midnight;
            for (int n = 0; n < 1440 && t.GetDate() == midnight; ++n) {
                visit(year, month - 1, day, n, t);
                t = t.GetTime() + static_cast<std::int64_t>(lengthMinutes) * 60;
            }
        }
        year = nextYear;
        month = nextMonth;
    }
}

}  // namespace

void CStaffingProject::EnsureDefaults()
{
    const auto ensure = [this](auto& data, const wchar_t* text) {
        if (data)
            return;
        LogDirect(L"_WFM_", L"CStaffingProject::EnsureDefaults", kWarning, text);
        data = new typename std::remove_reference_t<decltype(data)>::element_type();
    };
    ensure(m_workload, L"m_spDataWorkload NOT LOADED");
    ensure(m_factors, L"m_spDataForecastFactors NOT LOADED");
    ensure(m_reqIn, L"m_spDataStaffReqIn NOT LOADED");
    ensure(m_statsOut, L"m_spDataStatisticsOut NOT LOADED");
    ensure(m_reqOut, L"m_spDataStaffReqOut NOT LOADED");
}

CQorError CStaffingProject::LoadProject(const CStaffingProjectDesc& desc,
                                        const boost::intrusive_ptr<CWfmServiceGroupParamsList>& groups)
{
    const CString path = desc.GetProjectFilePath();
    CString text;
    text.Format(L"Location: %s", path.GetString());
    LogDirect(L"_WFM_", L"CStaffingProject::LoadProject", kInfo, text);

    CFile file;
    CFileException opening;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::osSequentialScan, &opening)) {
        const CQorError err(static_cast<DWORD>(opening.m_lOsError));
        LogQorError(L"_WFM_", L"CStaffingProject::LoadProject", kError, L"FAILED to open project file", err);
        if (opening.m_lOsError == ERROR_FILE_NOT_FOUND || opening.m_lOsError == ERROR_PATH_NOT_FOUND)
            return CQorErrorOKClass();
        return err;
    }
    try {
        CArchive ar(&file, CArchive::load, 4096);
        staffcalc::SetLoadingStaffingData(new CStaffingDataCollection(m_info));
        CQorError err = SerializeQor(ar);
        if (err.IsFailed()) {
            LogQorError(L"_WFM_", L"CStaffingProject::LoadProject", kError, L"FAILED to serialize project", err);
            return err;
        }
        ar.Close();
        file.Close();
        ConvertData(groups);
        staffcalc::SetLoadingStaffingData(nullptr);
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        text.Format(L"FAILED to load project: %s", GetExceptionErrorString(*e).GetString());
        LogDirect(L"_WFM_", L"CStaffingProject::LoadProject", kError, text);
        staffcalc::SetLoadingStaffingData(nullptr);
        return CQorError(EC_Serialize);
    } catch (const std::exception& e) {
        text.Format(L"FAILED to load project: %S", e.what());
        LogDirect(L"_WFM_", L"CStaffingProject::LoadProject", kError, text);
        staffcalc::SetLoadingStaffingData(nullptr);
        return CQorError(EC_Serialize);
    }
}

void CStaffingProject::ConvertData(const boost::intrusive_ptr<CWfmServiceGroupParamsList>& groups)
{
    m_workload = new CStaffingDataWorkload();
    m_factors = new CStaffingDataForecastFactors();
    m_reqIn = new CStaffingDataRequirementsIn();
    m_statsOut = new CStaffingDataStatisticsOut();
    m_reqOut = new CStaffingDataRequirementsOut();
    const auto old = staffcalc::GetLoadingStaffingData();
    if (!old || old->GetItemCount() == 0)
        return;
    std::set<int> inbound;
    std::set<int> outbound;
    if (groups) {
        groups->GetServiceGroupIDs(1, inbound);
        groups->GetServiceGroupIDs(0, outbound);
    } else {
        for (int i = 0; i < old->GetItemCount(); ++i) {
            int id = 0;
            auto item = old->GetDataByIdx(i, &id);
            if (!item)
                continue;
            if (item->m_kind == CServiceWorkforceData::kInbound || item->m_kind == CServiceWorkforceData::kBoth)
                inbound.insert(id);
            if (item->m_kind == CServiceWorkforceData::kOutbound || item->m_kind == CServiceWorkforceData::kBoth)
                outbound.insert(id);
        }
    }
    for (int id : inbound)
        ConvertServiceDataIn(id, old->GetData(id).get());
    for (int id : outbound)
        ConvertServiceDataOut(id, old->GetData(id).get());
}

void CStaffingProject::ConvertServiceDataIn(int service, const CServiceWorkforceData* old)
{
    boost::intrusive_ptr<CServiceStaffWorkloadData> workload(new CServiceStaffWorkloadData());
    boost::intrusive_ptr<CServiceStaffRequirementsInData> requirements(new CServiceStaffRequirementsInData());
    m_factors->AddData(service, old && old->m_manager.m_factors ? old->m_manager.m_factors
                                                                 : boost::intrusive_ptr<CKwfmForecastFactors>(
                                                                       new CKwfmForecastFactors()));
    m_workload->AddData(service, workload);
    m_reqIn->AddData(service, requirements);
    if (!old)
        return;
    const CKwfmDataPrjStaffingManager& m = old->m_manager;
    const CQorTime refDay = m_info.GetTimeRefDay();
    ForEachPeriodInterval(
        m_info.GetFullPeriod(0), m_info.GetDaytimeIntervalLength(),
        [&](int year, int month, int day, int n, const CQorTime& t) {
            if (n == 0 && day == 0) {
                const CKwfmWorkload w = m.GetMonthWorkload(year, month);
                if (!w.IsEmpty())
                    workload->SetWorkloadMonth(year, month, w);
            }
            if (n == 0) {
                const CKwfmWorkload w = m.GetDayWorkload(year, month, day);
                if (!w.IsEmpty())
                    workload->SetWorkloadDay(year, month, day, w);
            }
            CKwfmWorkload w;
            w.m_predicted = m.m_predicted->GetIntervalValue(t);
            w.m_userForecast = m.m_user->GetIntervalValue(t);
            w.m_actual = t < refDay ? m.m_actual->GetIntervalValue(t) : -1;
            w.m_userActual = m.m_userActual->GetIntervalValue(t);
            if (!w.IsEmpty())
                workload->SetWorkloadDaytime(year, month, day, m_info.GetDaytimeIntervalIdxIn(t), w);
            const auto [predicted, user] = m.GetStaffDataPair(t);
            if (predicted->m_in.m_baseStaff == -1 && predicted->m_in.m_staffReq == -1.0 &&
                user->m_in.m_baseStaff == -1 && user->m_in.m_staffReq == -1.0)
                return;
            CKwfmStaffReq req;
            req.SetComputedValue(predicted->m_in.m_baseStaff, predicted->m_in.m_staffReq);
            req.SetUserValue(user->m_in.m_baseStaff, user->m_in.m_staffReq);
            requirements->SetStaffingDaytime(year, month, day, n, req);
        });
}

void CStaffingProject::ConvertServiceDataOut(int service, const CServiceWorkforceData* old)
{
    boost::intrusive_ptr<CServiceStaffRequirementsOutData> requirements(new CServiceStaffRequirementsOutData());
    m_reqOut->AddData(service, requirements);
    if (!old) {
        m_statsOut->AddData(service, new CServiceStaffStatisticsOutData());
        return;
    }
    const CKwfmDataPrjStaffingManager& m = old->m_manager;
    ForEachPeriodInterval(m_info.GetFullPeriod(0), m_info.GetDaytimeIntervalLength(),
                          [&](int year, int month, int day, int n, const CQorTime& t) {
                              const auto [predicted, user] = m.GetStaffDataPair(t);
                              const CKwfmStaffReqDataOut& p = predicted->m_out;
                              const CKwfmStaffReqDataOut& u = user->m_out;
                              if (p.m_baseStaff == -1 && p.m_staffReq == -1.0 && u.m_baseStaff == -1 &&
                                  u.m_staffReq == -1.0)
                                  return;
                              CKwfmStaffReqOut req;
                              req.SetComputedValue(p.m_baseStaff, p.m_staffReq);
                              req.SetUserValue(u.m_baseStaff, u.m_staffReq);
                              for (const auto& [campaign, record] : u.m_campaigns)
                                  req.m_campaigns.SetAt(campaign, record);
                              requirements->SetStaffingDaytime(year, month, day, n, req);
                          });
}
