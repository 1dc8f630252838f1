#include "staffcalc/staffing/servicestaffreqdata.h"

#include <tuple>
#include <vector>

#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/settings/wfmscheduletimedata.h"

namespace {

// (year, month, day, interval) of a key, in the order keys are compared.
std::tuple<int, int, int, int> PointOf(int key)
{
    int year = 0;
    int month = 0;
    int day = 0;
    const int interval = KwfmDecodeDayKey(key, year, month, day);
    return {year, month, day, interval};
}

// Year, month from 0 and day from 0 of a valid local time; year 0, month -1
// and day -1 (which no key holds) when the conversion fails.
void DateParts(const CQorTime& t, int& year, int& month, int& day)
{
    year = t.GetYear();
    month = t.GetMonth() - 1;
    day = t.GetDay() - 1;
    if (year == 0) {
        month = -1;
        day = -1;
    }
}

// Runs `visit` on the requirement of every valid interval start of a day
// (the default one where nothing is stored).
template <class Record, class Visit>
void ForEachWorkingEntry(const Record& record, const CWfmScheduleTimeData& timeData,
                         const CWfmWorkingIntervals& intervals, Visit&& visit)
{
    for (int i = 0; i < intervals.GetCount(); ++i) {
        const CQorTime& t = intervals.m_entries[i];
        if (!t.IsValid())
            continue;
        visit(record.GetStaffingAtTime(t, timeData.GetDaytimeIntervalIdx(t)));
    }
}

template <class T>
CQorError SerializeValueMap(CArchive& ar, CMap<int, int, T, const T&>& map, unsigned bytesEach)
{
    int count = static_cast<int>(map.GetCount());
    CQorError err = wfm::ArchiveCount(ar, count, bytesEach);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (POSITION pos = map.GetStartPosition(); pos;) {
            int key = 0;
            T value;
            map.GetNextAssoc(pos, key, value);
            ar << key;
            if ((err = value.SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    map.RemoveAll();
    for (int i = 0; i < count; ++i) {
        int key = 0;
        ar >> key;
        T value;
        err = value.SerializeQor(ar);
        map.SetAt(key, value);
        if (err.IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

}  // namespace

// Key, version byte and 24 bytes of values.
CQorError SerializeStaffReqMap(CArchive& ar, CMap<int, int, CKwfmStaffReq, const CKwfmStaffReq&>& map)
{
    return SerializeValueMap(ar, map, 4 + 1 + 24);
}

// ... then a second version byte and the campaign count.
CQorError SerializeStaffReqMap(CArchive& ar, CMap<int, int, CKwfmStaffReqOut, const CKwfmStaffReqOut&>& map)
{
    return SerializeValueMap(ar, map, 4 + 1 + 24 + 1 + 4);
}

template <class T>
CQorError CServiceStaffRequirementsData<T>::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CServiceStaffRequirementsData<T>::Serialize0);
}

template <class T>
CQorError CServiceStaffRequirementsData<T>::Serialize0(CArchive& ar)
{
    return SerializeStaffReqMap(ar, m_requirements);
}

template <class T>
const T* CServiceStaffRequirementsData<T>::Find(int key) const
{
    const auto* pair = m_requirements.PLookup(key);
    return pair ? &pair->value : nullptr;
}

template <class T>
void CServiceStaffRequirementsData<T>::SetStaffingDaytime(int year, int month, int day, int interval, const T& req)
{
    const int key = KwfmEncodeDayKey(interval, year, month, day);
    if (req.IsEmpty()) {
        if (m_requirements.RemoveKey(key))
            m_modified = TRUE;
        return;
    }
    const T* stored = Find(key);
    if (stored && *stored == req)
        return;
    m_modified = TRUE;
    m_requirements.SetAt(key, req);
}

template <class T>
const T& CServiceStaffRequirementsData<T>::GetStaffingAtTime(const CQorTime& t, int interval) const
{
    int year = 0;
    int month = 0;
    int day = 0;
    DateParts(t, year, month, day);
    return GetStaffingDaytime(year, month, day, interval);
}

template <class T>
void CServiceStaffRequirementsData<T>::RemoveUserStaffRequirements(int year, int month, int day, int interval)
{
    const auto point = std::make_tuple(year, month, day, interval);
    for (auto* pair = m_requirements.PGetFirstAssoc(); pair; pair = m_requirements.PGetNextAssoc(pair)) {
        if (PointOf(pair->key) < point)
            continue;
        T& req = pair->value;
        if (req.GetUserValue().m_baseStaff == -1 && req.GetUserValue().m_staffReq == -1.0)
            continue;
        req.RemoveUserValue();
        m_modified = TRUE;
    }
}

template <class T>
void CServiceStaffRequirementsData<T>::RemovePredictions(int year, int month, int day, int interval)
{
    const auto point = std::make_tuple(year, month, day, interval);
    std::vector<int> keys;
    for (POSITION pos = m_requirements.GetStartPosition(); pos;) {
        int key = 0;
        T value;
        m_requirements.GetNextAssoc(pos, key, value);
        if (!(PointOf(key) < point))
            keys.push_back(key);
    }
    for (int key : keys) {
        m_requirements.RemoveKey(key);
        m_modified = TRUE;
    }
}

template <class T>
void CServiceStaffRequirementsData<T>::ComputeStaffingStatDaytime(
    const boost::intrusive_ptr<CWfmScheduleTimeData>& timeData, CKwfmStaffingStatistics& stats) const
{
    stats.Clear();
    if (!timeData)
        return;
    double baseSum = 0.0;
    int baseCount = 0;
    double reqSum = 0.0;
    int reqCount = 0;
    for (int d = 0; d < timeData->GetNbConfigDays(); ++d) {
        ForEachWorkingEntry(*this, *timeData, timeData->GetWorkingIntervals(d), [&](const T& e) {
            const int b = e.GetBaseStaff();
            if (b != -1) {
                baseSum += b;
                ++baseCount;
            }
            const double r = e.GetStaffReq();
            if (r > 0.0) {
                reqSum += r;
                ++reqCount;
            }
        });
    }
    if (baseCount != 0)
        stats.m_first = static_cast<int>(baseSum / baseCount + 0.5);
    if (reqCount != 0)
        stats.m_second = static_cast<int>(reqSum / reqCount + 0.5);
}

template <class T>
std::pair<int, double> CServiceStaffRequirementsData<T>::GetWorktimeRequired(
    const boost::intrusive_ptr<CWfmScheduleTimeData>& timeData, const CQorTime& day)
{
    std::pair<int, double> result(0, 0.0);
    if (!timeData)
        return result;
    const int length = timeData->GetDaytimeIntervalLength();
    ForEachWorkingEntry(*this, *timeData, timeData->GetWorkingIntervals(day), [&](const T& e) {
        if (e.GetBaseStaff() > 0)
            result.first += e.GetBaseStaff() * length;
        if (e.GetStaffReq() > 0.0)
            result.second += e.GetStaffReq() * length;
    });
    return result;
}

template class CServiceStaffRequirementsData<CKwfmStaffReq>;
template class CServiceStaffRequirementsData<CKwfmStaffReqOut>;

CServiceStaffRequirementsInData::CServiceStaffRequirementsInData(const CServiceStaffRequirementsInData& o)
    : CReferenceCount(), CServiceStaffRequirementsData<CKwfmStaffReq>(o)
{
    for (POSITION pos = o.m_details.GetStartPosition(); pos;) {
        int key = 0;
        boost::intrusive_ptr<CKwfmStaffReqDetailsIn> d;
        o.m_details.GetNextAssoc(pos, key, d);
        m_details.SetAt(key, d ? new CKwfmStaffReqDetailsIn(*d) : nullptr);
    }
}

const CKwfmStaffReq& CServiceStaffRequirementsInData::GetStaffingDaytime(int year, int month, int day,
                                                                         int interval) const
{
    const CKwfmStaffReq* e = Find(KwfmEncodeDayKey(interval, year, month, day));
    return e ? *e : KWFM_STAFF_REQUIREMENTS_DEF;
}

const CKwfmStaffReqOut& CServiceStaffRequirementsOutData::GetStaffingDaytime(int year, int month, int day,
                                                                             int interval) const
{
    const CKwfmStaffReqOut* e = Find(KwfmEncodeDayKey(interval, year, month, day));
    return e ? *e : KWFM_STAFF_REQUIREMENTS_OUT_DEF;
}
