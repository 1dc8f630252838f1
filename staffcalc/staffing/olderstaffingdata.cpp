#include "staffcalc/staffing/olderstaffingdata.h"

#include <cstdint>
#include <optional>
#include <type_traits>

#include "staffcalc/staffing/runtimeinfo.h"
#include "staffcalc/staffing/servicedatastream.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmglobals.h"

namespace {

// Sign-extends on reading, so -1 survives the narrow forms.
template <class Narrow>
void ArchiveNarrow(CArchive& ar, int& value)
{
    // The archive's own type of that width.
    using Wire = std::conditional_t<sizeof(Narrow) == 1, unsigned char, short>;
    if (ar.IsStoring()) {
        ar << static_cast<Wire>(static_cast<Narrow>(value));
    } else {
        Wire v = 0;
        ar >> v;
        value = static_cast<Narrow>(v);
    }
}

// The narrow forms store the requirement truncated toward zero.
void ArchiveShortRequirement(CArchive& ar, double& value)
{
    int v = static_cast<int>(value);
    ArchiveNarrow<std::int16_t>(ar, v);
    if (ar.IsLoading())
        value = v;
}

// Month key, day key and interval of a local time; -1 keys when the time has
// no local representation.
void TimeKeys(const CQorTime& t, const CStaffingRuntimeInfo& info, int& month, int& day, int& interval)
{
    const int year = t.GetYear();
    if (year == 0) {
        month = day = -1;
    } else {
        month = year * 100 + t.GetMonth() - 1;
        day = t.GetDay() - 1;
    }
    interval = info.GetDaytimeIntervalIdx(t);
}

// Midnight of the day; nothing when the calendar has no such day.
std::optional<CQorTime> DayStart(int year, int month, int day)
{
    try {
        return CQorTime().SetDateTime(CQorTime::NormalizeYear(year), month + 1, day + 1, 0, 0, 0);
    } catch (...) {
        return std::nullopt;
    }
}

template <class Map>
auto Find(const Map& map, int key) -> decltype(map.begin()->second.get())
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

// --- interval records

CQorError CKwfmStaffReqDataIn::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) { return Serialize(ar, version); });
}

CQorError CKwfmStaffReqDataIn::Serialize(CArchive& ar, int version)
{
    if (version > 1)
        return wfm::UnknownVersion(version);
    ArchiveNarrow<std::int8_t>(ar, m_targetPerformance);
    ArchiveNarrow<std::int8_t>(ar, m_delayedPercent);
    ArchiveNarrow<std::int8_t>(ar, m_occupancy);
    ArchiveNarrow<std::int16_t>(ar, m_baseStaff);
    if (version == 0)
        ArchiveShortRequirement(ar, m_staffReq);
    else
        wfm::ArchiveDouble(ar, m_staffReq);
    ArchiveNarrow<std::int16_t>(ar, m_serviceLevel);
    ArchiveNarrow<std::int16_t>(ar, m_asa);
    ArchiveNarrow<std::int16_t>(ar, m_delayedWait);
    return CQorErrorOKClass();
}

CQorError CKwfmStaffReqDataOut::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) { return Serialize(ar, version); });
}

CQorError CKwfmStaffReqDataOut::Serialize(CArchive& ar, int version)
{
    if (version > 2)
        return wfm::UnknownVersion(version);
    if (version < 2) {
        ArchiveNarrow<std::int16_t>(ar, m_baseStaff);
        ArchiveShortRequirement(ar, m_staffReq);
    } else {
        wfm::ArchiveInt(ar, m_baseStaff);
        wfm::ArchiveDouble(ar, m_staffReq);
    }
    if (version == 0)
        return CQorErrorOKClass();
    return staffcalc::SerializeServiceMap(ar, m_campaigns);
}

CQorError CKwfmStaffData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version > 2)
            return wfm::UnknownVersion(version);
        if (version == 1) {
            int reserved = 0;
            wfm::ArchiveInt(ar, reserved);
        }
        wfm::ArchiveInt(ar, m_workload);
        CQorError err = m_in.SerializeQor(ar);
        if (err.IsFailed() || version == 0)
            return err;
        return m_out.SerializeQor(ar);
    });
}

const CKwfmStaffData& KwfmDefaultStaffData()
{
    static const boost::intrusive_ptr<CKwfmStaffData> record(new CKwfmStaffData());
    return *record;
}

// --- the trees

CQorError CKwfmDataPrjStaffingDay::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_value);
        return staffcalc::SerializeServiceMap(ar, m_intervals);
    });
}

const CKwfmStaffData& CKwfmDataPrjStaffingDay::GetStaffData(int interval) const
{
    const CKwfmStaffData* record = Find(m_intervals, interval);
    return record ? *record : KwfmDefaultStaffData();
}

CQorError CKwfmDataPrjStaffingMonth::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_value);
        return staffcalc::SerializeServiceMap(ar, m_days);
    });
}

const CKwfmStaffData& CKwfmDataPrjStaffingMonth::GetStaffData(int day, int interval) const
{
    const CKwfmDataPrjStaffingDay* record = Find(m_days, day);
    return record ? record->GetStaffData(interval) : KwfmDefaultStaffData();
}

CQorError CKwfmDataPrjStaffing::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return staffcalc::SerializeServiceMap(ar, m_months);
    });
}

const CKwfmDataPrjStaffingMonth* CKwfmDataPrjStaffing::FindMonth(int year, int month) const
{
    return Find(m_months, year * 100 + month);
}

int CKwfmDataPrjStaffing::GetMonthValue(int year, int month) const
{
    const auto* record = FindMonth(year, month);
    return record ? record->m_value : -1;
}

int CKwfmDataPrjStaffing::GetDayValue(int year, int month, int day) const
{
    const auto* record = FindMonth(year, month);
    const CKwfmDataPrjStaffingDay* dayRecord = record ? Find(record->m_days, day) : nullptr;
    return dayRecord ? dayRecord->m_value : -1;
}

const CKwfmStaffData& CKwfmDataPrjStaffing::GetStaffData(const CQorTime& t) const
{
    int month = 0;
    int day = 0;
    int interval = 0;
    TimeKeys(t, *m_info, month, day, interval);
    const CKwfmDataPrjStaffingMonth* record = Find(m_months, month);
    return record ? record->GetStaffData(day, interval) : KwfmDefaultStaffData();
}

CKwfmDataPrjStaffingManager::CKwfmDataPrjStaffingManager(const CStaffingRuntimeInfo& info)
    : m_predicted(new CKwfmDataPrjStaffing(info)),
      m_user(new CKwfmDataPrjStaffing(info)),
      m_actual(new CKwfmDataPrjStaffing(info)),
      m_userActual(new CKwfmDataPrjStaffing(info)),
      m_info(&info)
{
}

CQorError CKwfmDataPrjStaffingManager::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) { return Serialize(ar, version); });
}

CQorError CKwfmDataPrjStaffingManager::Serialize(CArchive& ar, int version)
{
    if (version > 1)
        return wfm::UnknownVersion(version);
    // Each part: a flag word, then the part when the flag is set. Reading
    // starts every tree anew (an absent tree stays empty) and drops the
    // factors unless they follow.
    const auto tree = [&](TreePtr& t) -> CQorError {
        if (ar.IsLoading())
            t = new CKwfmDataPrjStaffing(*m_info);
        int present = t ? 1 : 0;
        wfm::ArchiveInt(ar, present);
        return present ? t->SerializeQor(ar) : CQorErrorOKClass();
    };
    for (TreePtr* t : {&m_predicted, &m_user, &m_actual}) {
        CQorError err = tree(*t);
        if (err.IsFailed())
            return err;
    }
    if (ar.IsLoading())
        m_factors.reset();
    int present = m_factors ? 1 : 0;
    wfm::ArchiveInt(ar, present);
    if (present) {
        if (ar.IsLoading())
            m_factors = new CKwfmForecastFactors();
        CQorError err = m_factors->SerializeQor(ar);
        if (err.IsFailed())
            return err;
    }
    return version == 0 ? CQorErrorOKClass() : tree(m_userActual);
}

CKwfmWorkload CKwfmDataPrjStaffingManager::GetMonthWorkload(int year, int month) const
{
    CKwfmWorkload w;
    w.m_predicted = m_predicted->GetMonthValue(year, month);
    w.m_userForecast = m_user->GetMonthValue(year, month);
    w.m_userActual = m_userActual->GetMonthValue(year, month);
    const auto first = DayStart(year, month, 0);
    if (first && *first < m_info->GetTimeRefMonth())
        w.m_actual = m_actual->GetMonthValue(year, month);
    return w;
}

CKwfmWorkload CKwfmDataPrjStaffingManager::GetDayWorkload(int year, int month, int day) const
{
    CKwfmWorkload w;
    w.m_predicted = m_predicted->GetDayValue(year, month, day);
    w.m_userForecast = m_user->GetDayValue(year, month, day);
    w.m_userActual = m_userActual->GetDayValue(year, month, day);
    const auto start = DayStart(year, month, day);
    if (start && *start < m_info->GetTimeRefDay())
        w.m_actual = m_actual->GetDayValue(year, month, day);
    return w;
}

std::pair<const CKwfmStaffData*, const CKwfmStaffData*> CKwfmDataPrjStaffingManager::GetStaffDataPair(
    const CQorTime& t) const
{
    return {&m_predicted->GetStaffData(t), &m_user->GetStaffData(t)};
}

// --- older statistics

CQorError CKwfmDataPrjStatisticsDay_Deprecated::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_value);
        return wfm::SerializeIntMap(ar, m_values);
    });
}

CQorError CKwfmDataPrjStatistics_Deprecated::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return staffcalc::SerializeServiceMap(ar, m_days);
    });
}

CQorError CKwfmDataPrjStatisticsManager_Deprecated::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) { return Serialize(ar, version); });
}

CQorError CKwfmDataPrjStatisticsManager_Deprecated::Serialize(CArchive& ar, int version)
{
    if (version > 1)
        return wfm::UnknownVersion(version);
    for (auto* statistics : {&m_first, &m_second}) {
        int present = *statistics ? 1 : 0;
        wfm::ArchiveInt(ar, present);
        if (!present) {
            if (ar.IsLoading())
                statistics->reset();
            continue;
        }
        if (ar.IsLoading())
            *statistics = new CKwfmDataPrjStatistics_Deprecated();
        CQorError err = (*statistics)->SerializeQor(ar);
        if (err.IsFailed())
            return err;
    }
    if (version == 0)
        return CQorErrorOKClass();
    if (ar.IsLoading())
        m_out = new CServiceStaffStatisticsOutData();
    return m_out->SerializeQor(ar);
}

// --- services

CQorError CServiceWorkforceData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) { return Serialize(ar, version); });
}

CQorError CServiceWorkforceData::Serialize(CArchive& ar, int version)
{
    if (version > 1)
        return wfm::UnknownVersion(version);
    CQorError err = m_manager.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    // Read to be dropped; written empty.
    CKwfmDataPrjStatisticsManager_Deprecated statistics;
    err = statistics.SerializeQor(ar);
    if (err.IsFailed() || version == 0)
        return err;
    wfm::ArchiveInt(ar, m_kind);
    return CQorErrorOKClass();
}

CStaffingDataCollection::CStaffingDataCollection(const CStaffingRuntimeInfo& info) : m_info(info)
{
    SetLogWriterName(L"WFM_StaffingData");
    SetWriterLog(CQorWorkforceGlobals::m__spWorkforceLog.get());
}
