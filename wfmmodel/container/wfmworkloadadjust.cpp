#include "wfmmodel/container/wfmworkloadadjust.h"

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/core/wfmconstants.h"

void intrusive_ptr_add_ref(const CWfmWorkloadAdjustParamsList* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmWorkloadAdjustParamsList* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

namespace {

// Walks from the last element to the first and removes those the test picks
// (null elements always); true when anything went.
template <class Ptr, class Pick>
bool RemoveWhere(CArray<Ptr>& list, Pick pick)
{
    bool removed = false;
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        if (!list[i] || pick(*list[i])) {
            list.RemoveAt(i);
            removed = true;
        }
    }
    return removed;
}

template <class Ptr>
Ptr At(const CArray<Ptr>& list, int index)
{
    return index >= 0 && index < list.GetSize() ? list[index] : Ptr();
}

template <class Ptr>
BOOL RemoveAtIndex(CArray<Ptr>& list, int index)
{
    if (index < 0 || index >= list.GetSize())
        return FALSE;
    list.RemoveAt(index);
    return TRUE;
}

template <class Ptr>
BOOL RemoveAllOf(CArray<Ptr>& list)
{
    if (list.IsEmpty())
        return FALSE;
    list.RemoveAll();
    return TRUE;
}

// A campaign with explicit intervals loses those the test picks (`any` set
// when it lost one); true when it lost at least one and has none left.
template <class Pick>
bool LoseIntervals(CWfmForecastCampaign& c, Pick pick, bool& any)
{
    bool lost = false;
    for (INT_PTR i = c.m_intervals.GetSize() - 1; i >= 0; --i) {
        if (pick(c.m_intervals[i])) {
            c.m_intervals.RemoveAt(i);
            lost = true;
        }
    }
    any = any || lost;
    return lost && c.m_intervals.IsEmpty();
}

}  // namespace

CWfmServiceWorkloadAdjust& CWfmServiceWorkloadAdjust::operator=(const CWfmServiceWorkloadAdjust& o)
{
    if (this == &o)
        return *this;
    m_service = o.m_service;
    m_holidays.RemoveAll();
    m_campaigns.RemoveAll();
    m_peaks.RemoveAll();
    for (INT_PTR i = 0; i < o.m_holidays.GetSize(); ++i) {
        if (o.m_holidays[i])
            m_holidays.Add(new CWfmForecastHoliday(*o.m_holidays[i]));
    }
    for (INT_PTR i = 0; i < o.m_campaigns.GetSize(); ++i) {
        if (o.m_campaigns[i])
            m_campaigns.Add(new CWfmForecastCampaign(*o.m_campaigns[i]));
    }
    for (int i = 0; i < o.m_peaks.GetCount(); ++i) {
        if (o.m_peaks.GetAt(i))
            AddLocalPeakData(new CWfmForecastLocalPeak(*o.m_peaks.GetAt(i)));
    }
    return *this;
}

int CWfmServiceWorkloadAdjust::operator==(const CWfmServiceWorkloadAdjust& o) const
{
    if (this == &o)
        return 1;
    return wfm::SameSharedAllFound(m_holidays, o.m_holidays) && wfm::SameSharedAllFound(m_campaigns, o.m_campaigns) &&
           wfm::SameSharedAllFound(m_peaks.GetArray(), o.m_peaks.GetArray());
}

void CWfmServiceWorkloadAdjust::ClearRuntimeData()
{
    RemoveWhere(m_holidays, [](const CWfmForecastHoliday& h) { return h.m_creator == 0; });
    RemoveWhere(m_campaigns, [](const CWfmForecastCampaign& c) { return c.m_creator == 0; });
    RemoveWhere(m_peaks.GetArray(), [](const CWfmForecastLocalPeak& p) { return p.m_creator == 0; });
}

BOOL CWfmServiceWorkloadAdjust::ValidateAdjustParams(const CQorTime& reference,
                                                     const boost::intrusive_ptr<CLegalHolidaysArray>& holidays)
{
    bool changed = RemoveWhere(m_holidays, [&](const CWfmForecastHoliday& h) {
        return !holidays || !holidays->GetLegalHoliday(h.m_legalHoliday);
    });
    for (INT_PTR i = m_campaigns.GetSize() - 1; i >= 0; --i) {
        if (!m_campaigns[i]) {
            m_campaigns.RemoveAt(i);
            changed = true;
        } else if (m_campaigns[i]->ValidateTimeIntervals(reference)) {
            changed = true;
        }
    }
    changed |= RemoveWhere(m_peaks.GetArray(), [&](const CWfmForecastLocalPeak& p) { return p.m_time <= reference; });
    return changed ? TRUE : FALSE;
}

BOOL CWfmServiceWorkloadAdjust::IsDayInvalid(const CQorTime& day, const CWorkforceDataContainer& data) const
{
    return GetDayHoliday(day, data, 1) || GetDayCampaign(day, 1) || GetDayLocalPeak(day, 1) ? TRUE : FALSE;
}

BOOL CWfmServiceWorkloadAdjust::GetDayAdjustFactor(const CQorTime& day, const CWorkforceDataContainer& data,
                                                   int enabledOnly, CKwfmFactor& factor) const
{
    CWfmTimeInterval window;
    window.m_start = window.m_end = CQorTime();
    if (HolidayPtr h = GetDayHoliday(day, data, enabledOnly, &window)) {
        factor = h->m_factors.GetFactor(KwfmGetDaysCount(window.m_start, day));
        return TRUE;
    }
    if (CampaignPtr c = GetDayCampaign(day, enabledOnly, &window)) {
        factor = c->m_factors.GetFactor(KwfmGetDaysCount(window.m_start, day));
        return TRUE;
    }
    return FALSE;
}

CWfmServiceWorkloadAdjust::HolidayPtr CWfmServiceWorkloadAdjust::GetDayHoliday(const CQorTime& day,
                                                                               const CWorkforceDataContainer& data,
                                                                               int enabledOnly,
                                                                               CWfmTimeInterval* window,
                                                                               int* position) const
{
    for (INT_PTR i = 0; i < m_holidays.GetSize(); ++i) {
        const HolidayPtr& h = m_holidays[i];
        if (!h || (enabledOnly && !h->m_enabled) || !h->CheckHolidayDay(day, data, window))
            continue;
        if (position)
            *position = static_cast<int>(i);
        return h;
    }
    return {};
}

CWfmServiceWorkloadAdjust::CampaignPtr CWfmServiceWorkloadAdjust::GetDayCampaign(const CQorTime& day, int enabledOnly,
                                                                                 CWfmTimeInterval* window,
                                                                                 int* position) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        const CampaignPtr& c = m_campaigns[i];
        if (!c || (enabledOnly && !c->m_enabled) || !c->CheckCampaignDay(day, window))
            continue;
        if (position)
            *position = static_cast<int>(i);
        return c;
    }
    return {};
}

CWfmServiceWorkloadAdjust::PeakPtr CWfmServiceWorkloadAdjust::GetDayLocalPeak(const CQorTime& day, int enabledOnly,
                                                                              int* position) const
{
    for (int i = 0; i < m_peaks.GetCount(); ++i) {
        const PeakPtr& p = m_peaks.GetAt(i);
        if (!p)
            continue;
        if (p->m_time > day)
            break;
        if (p->m_time == day && (!enabledOnly || p->m_enabled)) {
            if (position)
                *position = i;
            return p;
        }
    }
    return {};
}

void CWfmServiceWorkloadAdjust::AddHolidayData(HolidayPtr h)
{
    if (h)
        m_holidays.Add(h);
}

int CWfmServiceWorkloadAdjust::AddCampaignData(CampaignPtr c)
{
    return c ? static_cast<int>(m_campaigns.Add(c)) : -1;
}

void CWfmServiceWorkloadAdjust::AddLocalPeakData(PeakPtr p)
{
    if (!p)
        return;
    CArray<PeakPtr>& peaks = m_peaks.GetArray();
    INT_PTR i = 0;
    while (i < peaks.GetSize() && !(peaks[i] && *peaks[i] > *p))
        ++i;
    peaks.InsertAt(i, p);
}

CWfmServiceWorkloadAdjust::HolidayPtr CWfmServiceWorkloadAdjust::GetHoliday(int index) const { return At(m_holidays, index); }
CWfmServiceWorkloadAdjust::CampaignPtr CWfmServiceWorkloadAdjust::GetCampaign(int index) const { return At(m_campaigns, index); }
CWfmServiceWorkloadAdjust::PeakPtr CWfmServiceWorkloadAdjust::GetLocalPeak(int index) const
{
    return At(m_peaks.GetArray(), index);
}
BOOL CWfmServiceWorkloadAdjust::RemoveHoliday(int index) { return RemoveAtIndex(m_holidays, index); }
BOOL CWfmServiceWorkloadAdjust::RemoveCampaign(int index) { return RemoveAtIndex(m_campaigns, index); }
BOOL CWfmServiceWorkloadAdjust::RemoveLocalPeak(int index) { return RemoveAtIndex(m_peaks.GetArray(), index); }
BOOL CWfmServiceWorkloadAdjust::RemoveAllHolidays() { return RemoveAllOf(m_holidays); }
BOOL CWfmServiceWorkloadAdjust::RemoveAllCampaigns() { return RemoveAllOf(m_campaigns); }
BOOL CWfmServiceWorkloadAdjust::RemoveAllLocalPeaks() { return RemoveAllOf(m_peaks.GetArray()); }

BOOL CWfmServiceWorkloadAdjust::RemoveMonthLocalPeaks(int month)
{
    return RemoveWhere(m_peaks.GetArray(), [&](const CWfmForecastLocalPeak& p) { return p.m_time.GetMonth() == month; });
}

BOOL CWfmServiceWorkloadAdjust::RemoveYearLocalPeaks(int year)
{
    CArray<PeakPtr>& peaks = m_peaks.GetArray();
    bool removed = false;
    for (INT_PTR i = peaks.GetSize() - 1; i >= 0; --i) {
        if (peaks[i] && peaks[i]->m_time.GetYear() > year)
            continue;
        if (peaks[i] && peaks[i]->m_time.GetYear() < year)
            break;
        peaks.RemoveAt(i);
        removed = true;
    }
    return removed;
}

// TRUE when a campaign or one of its intervals was removed.
BOOL CWfmServiceWorkloadAdjust::RemoveMonthCampaigns(int month)
{
    bool lost = false;
    const bool removed = RemoveWhere(m_campaigns, [&](CWfmForecastCampaign& c) {
        if (c.m_rule.IsValid())
            return c.m_rule.m_month == month;
        return LoseIntervals(
            c, [&](const CWfmTimeInterval& t) { return t.m_start.GetMonth() == month || t.m_end.GetMonth() == month; },
            lost);
    });
    return removed || lost;
}

BOOL CWfmServiceWorkloadAdjust::RemoveYearCampaigns(int year)
{
    bool lost = false;
    const bool removed = RemoveWhere(m_campaigns, [&](CWfmForecastCampaign& c) {
        if (c.m_rule.IsValid())
            return false;
        return LoseIntervals(
            c, [&](const CWfmTimeInterval& t) { return t.m_start.GetYear() == year || t.m_end.GetYear() == year; },
            lost);
    });
    return removed || lost;
}

BOOL CWfmServiceWorkloadAdjust::RemoveUserFactors()
{
    BOOL changed = FALSE;
    for (INT_PTR i = m_holidays.GetSize() - 1; i >= 0; --i) {
        if (m_holidays[i] && m_holidays[i]->RemoveUserFactors())
            changed = TRUE;
    }
    for (INT_PTR i = m_campaigns.GetSize() - 1; i >= 0; --i) {
        if (m_campaigns[i] && m_campaigns[i]->RemoveUserFactors())
            changed = TRUE;
    }
    return changed;
}

CQorError CWfmServiceWorkloadAdjust::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmServiceWorkloadAdjust::Serialize0);
}

CQorError CWfmServiceWorkloadAdjust::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_service);
    CQorError err = wfm::SerializeSharedArray<CWfmForecastHoliday>(ar, m_holidays);
    if (err.IsFailed() || (err = wfm::SerializeSharedArray<CWfmForecastCampaign>(ar, m_campaigns)).IsFailed())
        return err;
    CArray<PeakPtr>& peaks = m_peaks.GetArray();
    int count = static_cast<int>(peaks.GetSize());
    if ((err = wfm::ArchiveCount(ar, count, 17)).IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i) {
            PeakPtr p = peaks[i] ? peaks[i] : PeakPtr(new CWfmForecastLocalPeak());
            if ((err = p->SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    peaks.RemoveAll();
    for (int i = 0; i < count; ++i) {
        PeakPtr p(new CWfmForecastLocalPeak());
        if ((err = p->SerializeQor(ar)).IsFailed())
            return err;
        AddLocalPeakData(p);
    }
    return CQorErrorOKClass();
}

// --- the list

BOOL CWfmWorkloadAdjustParamsList::ValidateAdjustParams(const CQorTime& reference,
                                                        const boost::intrusive_ptr<CLegalHolidaysArray>& holidays)
{
    BOOL changed = FALSE;
    for (int i = GetCount() - 1; i >= 0; --i) {
        const auto& adjust = GetAt(i);
        if (!adjust) {
            RemoveAt(i);
            changed = TRUE;
        } else if (adjust->ValidateAdjustParams(reference, holidays)) {
            changed = TRUE;
        }
    }
    return changed;
}

void CWfmWorkloadAdjustParamsList::CopyFrom(const CWfmWorkloadAdjustParamsList& o)
{
    if (this == &o)
        return;
    RemoveAll();
    for (int i = 0; i < o.GetCount(); ++i) {
        if (const auto& source = o.GetAt(i)) {
            boost::intrusive_ptr<CWfmServiceWorkloadAdjust> copy(new CWfmServiceWorkloadAdjust());
            *copy = *source;
            Add(copy);
        }
    }
}

int CWfmWorkloadAdjustParamsList::operator==(const CWfmWorkloadAdjustParamsList& o) const
{
    if (this == &o)
        return 1;
    if (GetCount() != o.GetCount())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        bool found = false;
        for (int j = 0; j < o.GetCount() && !found; ++j)
            found = GetAt(i) == o.GetAt(j) || (GetAt(i) && o.GetAt(j) && *GetAt(i) == *o.GetAt(j));
        if (!found)
            return 0;
    }
    return 1;
}

boost::intrusive_ptr<CWfmServiceWorkloadAdjust> CWfmWorkloadAdjustParamsList::AddServiceParams(int service)
{
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> adjust = GetServiceParams(service);
    if (!adjust) {
        adjust = new CWfmServiceWorkloadAdjust(service);
        Add(adjust);
    }
    return adjust;
}

boost::intrusive_ptr<CWfmServiceWorkloadAdjust> CWfmWorkloadAdjustParamsList::GetServiceParams(int service) const
{
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> out;
    Lookup(service, out);
    return out;
}

CQorError CWfmWorkloadAdjustParamsList::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmWorkloadAdjustParamsList::Serialize0);
}

CQorError CWfmWorkloadAdjustParamsList::Serialize0(CArchive& ar)
{
    int count = GetCount();
    CQorError err = wfm::ArchiveCount(ar, count, 13);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i) {
            boost::intrusive_ptr<CWfmServiceWorkloadAdjust> adjust = GetAt(i);
            if (!adjust)
                adjust = new CWfmServiceWorkloadAdjust();
            if ((err = adjust->SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    RemoveAll();
    for (int i = 0; i < count; ++i) {
        boost::intrusive_ptr<CWfmServiceWorkloadAdjust> adjust(new CWfmServiceWorkloadAdjust());
        if ((err = adjust->SerializeQor(ar)).IsFailed())
            return err;  // the adjustment being read is discarded
        Add(adjust);     // replaces an earlier one of the same service
    }
    return CQorErrorOKClass();
}
