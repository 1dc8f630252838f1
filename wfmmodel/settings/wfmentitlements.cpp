#include "wfmmodel/settings/wfmentitlements.h"

#include <algorithm>
#include <cstdlib>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"

namespace {

template <class T>
bool ArraysEqual(const CArray<T>& a, const CArray<T>& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Appends `x` unless the array holds it already.
template <class T>
void AddUnique(CArray<T>& values, const T& x)
{
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (&values[i] == &x || values[i] == x)
            return;
    values.Add(x);
}

template <class T>
void SetUnique(CArray<T>& values, const CArray<T>& from)
{
    CArray<T> result;
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        AddUnique(result, from[i]);
    values.RemoveAll();
    values.Copy(result);
}

// Reading starts from an empty array.
template <class Array>
CQorError ReadFreshArray(CArchive& ar, Array& values)
{
    if (ar.IsLoading())
        values.RemoveAll();
    return wfm::SerializeValueArray(ar, values);
}

CString DateText(const CQorTime& t)
{
    return t.IsValid() ? t.Format(KWFM_TIME_FORMAT_DAY_SHORT) : CString(L"*");
}

CQorTime DateOf(const CQorTime& t)
{
    CQorTime d;
    try {
        d.SetDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
    } catch (...) {
        return t;
    }
    return d;
}

CQorTime Moved(const CQorTime& t, int seconds)
{
    CQorTime m = t;
    m.AddSeconds(seconds);
    return m;
}

int MinutesOfDay(const CQorTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}

}  // namespace

// --- CWfmAgentEntitlements

CWfmAgentEntitlements::CWfmAgentEntitlements()
    : m_start(GetINVALID_TIME()), m_end(GetINVALID_TIME()), m_initialSetup(GetINVALID_TIME())
{
}

CWfmAgentEntitlements& CWfmAgentEntitlements::operator=(const CWfmAgentEntitlements& o)
{
    if (this == &o)
        return *this;
    m_start = o.m_start;
    m_end = o.m_end;
    m_dailyStart = o.m_dailyStart;
    m_dailyEnd = o.m_dailyEnd;
    m_exceptions.Copy(o.m_exceptions);
    m_bonusDays.Copy(o.m_bonusDays);
    m_annualLeave = o.m_annualLeave;
    m_carryOver = o.m_carryOver;
    m_carryOverMax = o.m_carryOverMax;
    m_validityCount = o.m_validityCount;
    m_validityType = o.m_validityType;
    m_allocation = o.m_allocation;
    m_trialCount = o.m_trialCount;
    m_trialType = o.m_trialType;
    m_initialLeave = o.m_initialLeave;
    m_initialSetup = o.m_initialSetup;
    m_selfSchedule = o.m_selfSchedule;
    m_notWorking.Copy(o.m_notWorking);
    return *this;
}

BOOL CWfmAgentEntitlements::operator==(const CWfmAgentEntitlements& o) const
{
    if (this == &o)
        return TRUE;
    return m_start == o.m_start && m_end == o.m_end && m_dailyStart == o.m_dailyStart &&
           m_dailyEnd == o.m_dailyEnd && m_annualLeave == o.m_annualLeave && m_carryOver == o.m_carryOver &&
           m_carryOverMax == o.m_carryOverMax && m_validityCount == o.m_validityCount &&
           m_validityType == o.m_validityType && m_trialCount == o.m_trialCount && m_trialType == o.m_trialType &&
           m_allocation == o.m_allocation && m_initialLeave == o.m_initialLeave &&
           m_initialSetup == o.m_initialSetup && m_selfSchedule == o.m_selfSchedule &&
           ArraysEqual(m_exceptions, o.m_exceptions) && ArraysEqual(m_bonusDays, o.m_bonusDays) &&
           ArraysEqual(m_notWorking, o.m_notWorking);
}

void CWfmAgentEntitlements::SetDateStart(const CQorTime& t)
{
    if (!t.IsValid() || !m_end.IsValid()) {
        m_start = t;
        return;
    }
    const CQorTime end = m_end;
    m_start = std::min(t, end);
    m_end = std::max(t, end);
}

void CWfmAgentEntitlements::SetDateEnd(const CQorTime& t)
{
    if (!t.IsValid() || !m_start.IsValid()) {
        m_end = t;
        return;
    }
    const CQorTime start = m_start;
    m_end = std::max(t, start);
    m_start = std::min(t, start);
}

void CWfmAgentEntitlements::SetDailyTimeStart(int minutes)
{
    const int v = std::clamp(minutes, 0, 1439);
    const int end = m_dailyEnd;
    m_dailyStart = std::min(v, end);
    m_dailyEnd = std::max(v, end);
}

void CWfmAgentEntitlements::SetDailyTimeEnd(int minutes)
{
    const int v = std::clamp(minutes, 0, 1439);
    const int start = m_dailyStart;
    m_dailyEnd = std::max(v, start);
    m_dailyStart = std::min(v, start);
}

void CWfmAgentEntitlements::SetAnnualLeaveDays(int days)
{
    m_annualLeave = std::clamp(days, 0, 365);
}

void CWfmAgentEntitlements::SetCarryOverMaxDays(int days)
{
    m_carryOverMax = std::clamp(days, 0, 365);
}

void CWfmAgentEntitlements::SetExceptions(const CArray<CWfmDayInterval>& exceptions)
{
    SetUnique(m_exceptions, exceptions);
}

void CWfmAgentEntitlements::AddException(const CWfmDayInterval& exception)
{
    AddUnique(m_exceptions, exception);
}

void CWfmAgentEntitlements::SetTimeOffBonusDays(const CArray<CWfmTimeOffBonusDays>& days)
{
    SetUnique(m_bonusDays, days);
}

void CWfmAgentEntitlements::AddBonusDay(const CWfmTimeOffBonusDays& day)
{
    AddUnique(m_bonusDays, day);
}

int CWfmAgentEntitlements::IsTimeOffWorkingDay(const CQorTime& date, const CWorkforceDataContainer& data) const
{
    for (INT_PTR i = 0; i < m_notWorking.GetSize(); ++i)
        if (KwfmCheckDayIdentifier(data, date, m_notWorking[i].m_day))
            return m_notWorking[i].m_working;
    return TRUE;
}

CQorError CWfmAgentEntitlements::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmAgentEntitlements::Serialize0,
                                  &CWfmAgentEntitlements::Serialize1, &CWfmAgentEntitlements::Serialize2);
}

CQorError CWfmAgentEntitlements::Serialize0(CArchive& ar)
{
    wfm::ArchiveTime(ar, m_start);
    wfm::ArchiveTime(ar, m_end);
    wfm::ArchiveInt(ar, m_dailyStart);
    wfm::ArchiveInt(ar, m_dailyEnd);
    return ReadFreshArray(ar, m_exceptions);
}

CQorError CWfmAgentEntitlements::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    for (int* f : {&m_annualLeave, &m_carryOver, &m_carryOverMax, &m_validityCount, &m_validityType, &m_trialCount,
                   &m_trialType, &m_allocation, &m_initialLeave})
        wfm::ArchiveInt(ar, *f);
    wfm::ArchiveTime(ar, m_initialSetup);
    if ((err = ReadFreshArray(ar, m_bonusDays)).IsFailed())
        return err;
    return ReadFreshArray(ar, m_notWorking);
}

CQorError CWfmAgentEntitlements::Serialize2(CArchive& ar)
{
    CQorError err = Serialize1(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_selfSchedule);
    return CQorErrorOKClass();
}

// --- availability

int KwfmCheckResourceAvailability(const CWorkforceDataContainer& data, const CWfmTimeInterval& interval, int strict,
                                  boost::intrusive_ptr<CWfmAgentEntitlements> entitlements,
                                  CWfmDayInterval& exception, CString& text)
{
    if (!entitlements)
        return TRUE;
    exception.GetDayID().SetEmpty();
    CQorTime lo = std::min(interval.m_start, interval.m_end);
    CQorTime hi = std::max(interval.m_start, interval.m_end);
    const CQorTime& s = entitlements->GetDateStart();
    const CQorTime& e = entitlements->GetDateEnd();
    if (s.IsValid() && s > lo) {
        text.Format(L"[%s-%s]", DateText(s).GetString(), DateText(e).GetString());
        return FALSE;
    }
    if (e.IsValid()) {
        CQorTime after = DateOf(e);
        after.AddDays(1);
        if (after < hi) {
            text.Format(L"[%s-%s]", DateText(s).GetString(), DateText(e).GetString());
            return FALSE;
        }
    }
    const int l = entitlements->GetDailyTimeStart();
    int m = entitlements->GetDailyTimeEnd();
    if (m == 0 || m == 1439)
        m = 1440;
    hi = Moved(hi, -60);
    if (!(l <= 0 && m >= 1439)) {
        CString window;
        window.Format(L"[%s-%s]", KwfmGetDayHourText(l).GetString(), KwfmGetDayHourText(m).GetString());
        if (DateOf(lo) != DateOf(hi)) {
            text = window;
            return FALSE;
        }
        const int a = MinutesOfDay(lo), b = MinutesOfDay(hi);
        const bool inside = strict ? (l <= a && b <= m) : (l < b && a < m);
        if (!inside) {
            text = window;
            return FALSE;
        }
    }
    lo = Moved(lo, 1);
    const CWfmTimeInterval span(lo, hi);
    const auto& exceptions = entitlements->GetExceptions();
    for (INT_PTR i = 0; i < exceptions.GetSize(); ++i) {
        CWfmTimeInterval window, cut;
        if (!KwfmDayIntervalIntersect(data, span, exceptions[i], window, cut, 1))
            continue;
        const bool covers = std::llabs(cut.m_start.GetTime() - lo.GetTime()) <= 60 &&
                            std::llabs(cut.m_end.GetTime() - hi.GetTime()) <= 60;
        if (strict || covers) {
            exception = exceptions[i];
            return FALSE;
        }
    }
    return TRUE;
}

// --- CWfmEntitlementsSettings

void CWfmEntitlementsSettings::SetEntitlements(int key, boost::intrusive_ptr<CWfmAgentEntitlements> entitlements)
{
    if (key != -1 && !entitlements)
        entitlements = new CWfmAgentEntitlements();
    m_map[key] = std::move(entitlements);
}

int CWfmEntitlementsSettings::RemoveEntitlements(int key)
{
    if (key == -1)
        return 0;
    return m_map.erase(key) ? 1 : 0;
}

boost::intrusive_ptr<CWfmAgentEntitlements> CWfmEntitlementsSettings::GetEntitlements(int key) const
{
    auto it = m_map.find(key);
    if (it != m_map.end())
        return it->second;
    if (key != -1)
        return nullptr;
    boost::intrusive_ptr<CWfmAgentEntitlements> made(new CWfmAgentEntitlements());
    m_map[-1] = made;
    return made;
}

boost::intrusive_ptr<CWfmAgentEntitlements> CWfmEntitlementsSettings::GetActiveEntitlements(
    int agent, const CQorTime&, const CWorkforceDataContainer&, int& isDefault) const
{
    if (auto own = GetEntitlements(agent)) {
        isDefault = 0;
        return own;
    }
    isDefault = 1;
    return GetEntitlements(-1);
}

int CWfmEntitlementsSettings::IsAgentAvailable(int agent, const CWorkforceDataContainer& data,
                                               const CWfmTimeInterval& interval, int strict, CWfmHumanResIdentifier&,
                                               CWfmDayInterval& exception, CString& text) const
{
    int isDefault = 0;
    return KwfmCheckResourceAvailability(data, interval, strict,
                                         GetActiveEntitlements(agent, interval.m_start, data, isDefault), exception,
                                         text);
}

boost::intrusive_ptr<CWfmEntitlementsSettings> CWfmEntitlementsSettings::Clone() const
{
    boost::intrusive_ptr<CWfmEntitlementsSettings> clone(new CWfmEntitlementsSettings());
    for (const auto& [key, value] : m_map)
        if (value)
            clone->m_map[key] = new CWfmAgentEntitlements(*value);
    return clone;
}

int CWfmEntitlementsSettings::operator==(const CWfmEntitlementsSettings& o) const
{
    if (this == &o)
        return TRUE;
    if (m_map.size() != o.m_map.size())
        return FALSE;
    for (const auto& [key, value] : m_map) {
        auto it = o.m_map.find(key);
        if (it == o.m_map.end())
            return FALSE;
        if (value != it->second && (!value || !it->second || *value != *it->second))
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmEntitlementsSettings::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedMap<CWfmAgentEntitlements>(ar, m_map);
    });
}

// --- CWfmAgentEntitlementsList

template <class Get>
auto CWfmAgentEntitlementsList::Common(Get get, decltype(get(std::declval<const CWfmAgentEntitlements&>())) differ)
    const -> decltype(get(std::declval<const CWfmAgentEntitlements&>()))
{
    const auto first = get(*GetAt(0));
    for (INT_PTR i = 1; i < GetSize(); ++i)
        if (!(get(*GetAt(i)) == first))
            return differ;
    return first;
}

template <class Value, class Get>
int CWfmAgentEntitlementsList::CommonArray(CArray<Value>& out, Get get) const
{
    const CArray<Value>& first = get(*GetAt(0));
    for (INT_PTR i = 1; i < GetSize(); ++i)
        if (!ArraysEqual(get(*GetAt(i)), first))
            return FALSE;
    out.Copy(first);
    return TRUE;
}

template <class Set>
void CWfmAgentEntitlementsList::ForAll(Set set)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i))
            set(*GetAt(i));
}

#define WFM_LIST_FIELD(Type, Name, Differ)                                                                   \
    Type CWfmAgentEntitlementsList::Get##Name() const                                                         \
    {                                                                                                         \
        return Common([](const CWfmAgentEntitlements& e) -> Type { return e.Get##Name(); }, Differ);          \
    }                                                                                                         \
    void CWfmAgentEntitlementsList::Set##Name(std::conditional_t<std::is_same_v<Type, int>, int, const Type&> v) \
    {                                                                                                         \
        ForAll([&](CWfmAgentEntitlements& e) { e.Set##Name(v); });                                            \
    }

WFM_LIST_FIELD(CQorTime, DateStart, GetINVALID_TIME())
WFM_LIST_FIELD(CQorTime, DateEnd, GetINVALID_TIME())
WFM_LIST_FIELD(CQorTime, DateInitialSetup, GetINVALID_TIME())
WFM_LIST_FIELD(int, DailyTimeStart, -1)
WFM_LIST_FIELD(int, DailyTimeEnd, -1)
WFM_LIST_FIELD(int, CarryOverPolicyType, -1)
WFM_LIST_FIELD(int, CarryOverMaxDays, -1)
WFM_LIST_FIELD(int, CarryOverValabilityCount, -1)
WFM_LIST_FIELD(int, CarryOverValabilityType, -1)
WFM_LIST_FIELD(int, TrialPeriodCount, -1)
WFM_LIST_FIELD(int, TrialPeriodType, -1)
WFM_LIST_FIELD(int, TimeOffAllocationPolicy, -1)
WFM_LIST_FIELD(int, InitialLeaveDays, -1)
WFM_LIST_FIELD(int, AnnualLeaveDays, -1)
#undef WFM_LIST_FIELD

BOOL3 CWfmAgentEntitlementsList::GetAllowSelfSchedule() const
{
    const int v = Common([](const CWfmAgentEntitlements& e) { return e.GetAllowSelfSchedule(); }, 2);
    return v == 0 ? BOOL3(bool3_false) : v == 1 ? BOOL3(bool3_true) : BOOL3(bool3_undefined);
}

void CWfmAgentEntitlementsList::SetAllowSelfSchedule(int v)
{
    ForAll([&](CWfmAgentEntitlements& e) { e.SetAllowSelfSchedule(v); });
}

int CWfmAgentEntitlementsList::GetExceptions(CArray<CWfmDayInterval>& out) const
{
    return CommonArray(out, [](const CWfmAgentEntitlements& e) -> const auto& { return e.GetExceptions(); });
}

void CWfmAgentEntitlementsList::SetExceptions(const CArray<CWfmDayInterval>& v)
{
    ForAll([&](CWfmAgentEntitlements& e) { e.SetExceptions(v); });
}

int CWfmAgentEntitlementsList::GetTimeOffBonusDays(CArray<CWfmTimeOffBonusDays>& out) const
{
    return CommonArray(out, [](const CWfmAgentEntitlements& e) -> const auto& { return e.GetTimeOffBonusDays(); });
}

void CWfmAgentEntitlementsList::SetTimeOffBonusDays(const CArray<CWfmTimeOffBonusDays>& v)
{
    ForAll([&](CWfmAgentEntitlements& e) { e.SetTimeOffBonusDays(v); });
}

int CWfmAgentEntitlementsList::GetNotWorkingDays(CArray<CWfmAgentSchedNotWorkingDays>& out) const
{
    return CommonArray(out, [](const CWfmAgentEntitlements& e) -> const auto& { return e.GetNotWorkingDays(); });
}

void CWfmAgentEntitlementsList::SetNotWorkingDays(const CArray<CWfmAgentSchedNotWorkingDays>& v)
{
    ForAll([&](CWfmAgentEntitlements& e) { e.SetNotWorkingDays(v); });
}
