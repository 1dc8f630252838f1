#include "wfmmodel/core/wfmcalendar.h"

#include <algorithm>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

namespace {
// Same count and every element of `a` the same object as, or equal to, some
// element of `b`.
template <class List, class Get>
BOOL SameElements(const List& a, const List& b, int count, Get get)
{
    for (int i = 0; i < count; ++i) {
        auto x = get(a, i);
        if (!x)
            continue;
        bool found = false;
        for (int j = 0; j < count && !found; ++j) {
            auto y = get(b, j);
            found = y && (x == y || *x == *y);
        }
        if (!found)
            return FALSE;
    }
    return TRUE;
}
}  // namespace

// --- day types

CDayType& CDayType::operator=(const CDayType& o)
{
    m_name = o.m_name;
    m_id = o.m_id;
    m_txt = o.m_txt;
    m_bkg = o.m_bkg;
    return *this;
}

CDayType::~CDayType() = default;

CQorError CDayType::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CDayType::Serialize0);
}

CQorError CDayType::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    if (ar.IsStoring())
        ar << m_txt << m_bkg;
    else
        ar >> m_txt >> m_bkg;
    return CQorErrorOKClass();
}

CDayTypeArray::~CDayTypeArray() = default;

boost::intrusive_ptr<CDayType> CDayTypeArray::GetAt(int index) const
{
    if (index < 0 || index >= m_types.GetCount())
        return {};
    return m_types.GetAt(index);
}

boost::intrusive_ptr<CDayType> CDayTypeArray::First(int id) const
{
    for (int i = 0; i < m_types.GetCount(); ++i) {
        if (m_types[i] && m_types[i]->GetID() == id)
            return m_types[i];
    }
    return {};
}

CString CDayTypeArray::GetDayTypeName(int id) const
{
    boost::intrusive_ptr<CDayType> t;
    return m_types.Lookup(id, t) && t ? t->GetDayTypeName() : CString();
}

void CDayTypeArray::SetDayTypeName(const CString& name, int id)
{
    boost::intrusive_ptr<CDayType> t;
    if (m_types.Lookup(id, t) && t)
        t->SetDayTypeName(name);
}

BOOL CDayTypeArray::GetDayTypeColors(int id, DWORD& txt, DWORD& bkg) const
{
    boost::intrusive_ptr<CDayType> t;
    if (!m_types.Lookup(id, t) || !t)
        return FALSE;
    t->GetDayTypeColors(txt, bkg);
    return TRUE;
}

int CDayTypeArray::GetDayTypeByName(const CString& name) const
{
    for (int i = 0; i < m_types.GetCount(); ++i) {
        if (m_types[i] && m_types[i]->GetDayTypeName() == name)
            return m_types[i]->GetID();
    }
    return -1;
}

void CDayTypeArray::SetTxtColor(int id, DWORD c)
{
    if (auto t = First(id))
        t->SetTxtColour(c);
}

void CDayTypeArray::SetBkgColor(int id, DWORD c)
{
    if (auto t = First(id))
        t->SetBkgColour(c);
}

BOOL CDayTypeArray::GetTxtColor(int id, DWORD& c) const
{
    auto t = First(id);
    if (!t)
        return FALSE;
    c = t->GetTxtColour();
    return TRUE;
}

BOOL CDayTypeArray::GetBkgColor(int id, DWORD& c) const
{
    auto t = First(id);
    if (!t)
        return FALSE;
    c = t->GetBkgColour();
    return TRUE;
}

boost::intrusive_ptr<CDayTypeArray> CDayTypeArray::Clone() const
{
    boost::intrusive_ptr<CDayTypeArray> clone(new CDayTypeArray);
    clone->m_types.Copy(m_types);
    return clone;
}

BOOL CDayTypeArray::operator==(const CDayTypeArray& o) const
{
    if (this == &o)
        return TRUE;
    if (GetCount() != o.GetCount())
        return FALSE;
    return SameElements(m_types, o.m_types, GetCount(), [](const auto& l, int i) { return l[i]; });
}

CQorError CDayTypeArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return m_types.SerializeSearchArray(ar);
    });
}

// --- legal holidays

CLegalHolidayPeriod::CLegalHolidayPeriod() : m_start(GetKWFM_INVALID_TIME()), m_end(GetKWFM_INVALID_TIME()) {}

CLegalHolidayPeriod::CLegalHolidayPeriod(const CWfmTimeInterval& interval)
    : m_start(interval.m_start), m_end(interval.m_end)
{
}

CLegalHolidayPeriod::~CLegalHolidayPeriod() = default;

void CLegalHolidayPeriod::SetStartDate(const CQorTime& t)
{
    m_start = t.GetTime() > 0 ? wfm::DateOf(t) : GetKWFM_INVALID_TIME();
}

void CLegalHolidayPeriod::SetEndDate(const CQorTime& t)
{
    if (t.GetTime() <= 0) {
        m_end = GetKWFM_INVALID_TIME();
        return;
    }
    std::tm parts;
    if (!t.GetLocalTm(parts)) {
        m_end = t;
        return;
    }
    CQorTime end;
    end.SetDateTime(CQorTime::NormalizeYear(parts.tm_year + 1900), parts.tm_mon + 1, parts.tm_mday, 23, 59, 59);
    m_end = end;
}

CQorError CLegalHolidayPeriod::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CLegalHolidayPeriod::Serialize0);
}

CQorError CLegalHolidayPeriod::Serialize0(CArchive& ar)
{
    wfm::ArchiveTime(ar, m_start);
    wfm::ArchiveTime(ar, m_end);
    return CQorErrorOKClass();
}

CLegalHolidayPeriodArray::~CLegalHolidayPeriodArray() = default;

CQorError CLegalHolidayPeriodArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeValueArray(ar, static_cast<CArray<CLegalHolidayPeriod>&>(*this));
    });
}

CLegalHoliday::CLegalHoliday(const CLegalHoliday& o) : CReferenceCount()
{
    *this = o;
}

CLegalHoliday& CLegalHoliday::operator=(const CLegalHoliday& o)
{
    m_enabled = o.m_enabled;
    m_id = o.m_id;
    m_name = o.m_name;
    m_periods = o.m_periods;
    m_type = o.m_type;
    return *this;
}

CLegalHoliday::~CLegalHoliday() = default;

BOOL CLegalHoliday::operator==(const CLegalHoliday& o) const
{
    if (m_enabled != o.m_enabled || m_id != o.m_id || m_type != o.m_type || m_name != o.m_name ||
        m_periods.GetSize() != o.m_periods.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < o.m_periods.GetSize() && !found; ++j)
            found = m_periods[i] == o.m_periods[j];
        if (!found)
            return FALSE;
    }
    return TRUE;
}

namespace {
// 00:00 of the month and day in the year, clamped as calendar parts are; a
// day the month lacks rolls over into the next month.
CQorTime DayInYear(int year, int month, int day)
{
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, 31);
    CQorTime t;
    try {
        t = CQorTime(CQorTime::NormalizeYear(year), month, 1, 0, 0, 0);
    } catch (const CHResultException&) {
        return GetKWFM_INVALID_TIME();
    }
    return wfm::PlusDays(t, day - 1);
}
}  // namespace

BOOL CLegalHoliday::IsHolidayTime(const CQorTime& t) const
{
    if (m_type == KWFM_HOLIDAY_FIXED) {
        for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
            const CLegalHolidayPeriod& p = m_periods[i];
            const CWfmTimeInterval span(p.GetLHStartDate(), wfm::PlusDays(wfm::DateOf(p.GetLHEndDate()), 1));
            if (span.IsTimeInInterval(t))
                return TRUE;
        }
        return FALSE;
    }
    if (m_type != KWFM_HOLIDAY_YEARLY)
        return FALSE;
    std::tm now;
    if (!t.GetLocalTm(now))
        return FALSE;
    const int year = now.tm_year + 1900;
    for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
        std::tm a, b;
        if (!m_periods[i].GetLHStartDate().GetLocalTm(a) || !m_periods[i].GetLHEndDate().GetLocalTm(b))
            continue;
        const CQorTime s = DayInYear(year, a.tm_mon + 1, a.tm_mday);
        const CQorTime e = wfm::PlusDays(DayInYear(year, b.tm_mon + 1, b.tm_mday), 1);
        if (e >= s ? (s <= t && t < e) : (t < e || t >= s))
            return TRUE;
    }
    return FALSE;
}

CQorError CLegalHoliday::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CLegalHoliday::Serialize0);
}

CQorError CLegalHoliday::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_enabled);
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    wfm::ArchiveInt(ar, m_type);
    return wfm::SerializeValueArray(ar, static_cast<CArray<CLegalHolidayPeriod>&>(m_periods));
}

CLegalHolidaysArray::~CLegalHolidaysArray() = default;

boost::intrusive_ptr<CLegalHoliday> CLegalHolidaysArray::GetLegalHoliday(int id) const
{
    boost::intrusive_ptr<CLegalHoliday> h;
    Lookup(id, h);
    return h;
}

boost::intrusive_ptr<CLegalHoliday> CLegalHolidaysArray::First(int id) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i) && GetAt(i)->GetID() == id)
            return GetAt(i);
    }
    return {};
}

boost::intrusive_ptr<CLegalHoliday> CLegalHolidaysArray::GetLHByName(const CString& name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (GetAt(i) && GetAt(i)->GetHolidayName() == name)
            return GetAt(i);
    }
    return {};
}

CString CLegalHolidaysArray::GetLHName(int id) const
{
    auto h = GetLegalHoliday(id);
    return h ? h->GetHolidayName() : CString();
}

BOOL CLegalHolidaysArray::GetLHIsEnabled(int id) const
{
    auto h = GetLegalHoliday(id);
    return h ? h->GetLHIsEnabled() : FALSE;
}

void CLegalHolidaysArray::SetLHName(int id, const CString& name)
{
    if (auto h = GetLegalHoliday(id))
        h->SetLegalHolidayName(name);
}

void CLegalHolidaysArray::SetLHEnabled(int id, int enabled)
{
    if (auto h = GetLegalHoliday(id))
        h->SetIsEnabled(enabled);
}

void CLegalHolidaysArray::SetLHType(int id, int type)
{
    if (auto h = GetLegalHoliday(id))
        h->SetLHType(type);
}

void CLegalHolidaysArray::SetHolidayData(const CLegalHoliday& holiday)
{
    if (auto h = GetLegalHoliday(holiday.GetID()))
        *h = holiday;
}

int CLegalHolidaysArray::GetLHIdByTime(const CQorTime& t) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const auto& h = GetAt(i);
        if (h && h->GetLHIsEnabled() && h->IsHolidayTime(t))
            return h->GetID();
    }
    return -1;
}

BOOL CLegalHolidaysArray::IsHolidayTime(int id, const CQorTime& t) const
{
    if (id == -1)
        return GetLHIdByTime(t) != -1;
    auto h = First(id);
    return h && h->GetLHIsEnabled() && h->IsHolidayTime(t);
}

boost::intrusive_ptr<CLegalHolidaysArray> CLegalHolidaysArray::Clone() const
{
    boost::intrusive_ptr<CLegalHolidaysArray> clone(new CLegalHolidaysArray);
    clone->Copy(*this);
    return clone;
}

BOOL CLegalHolidaysArray::operator==(const CLegalHolidaysArray& o) const
{
    if (this == &o)
        return TRUE;
    if (GetCount() != o.GetCount())
        return FALSE;
    return SameElements(*this, o, GetCount(), [](const auto& l, int i) { return l[i]; });
}

CQorError CLegalHolidaysArray::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CLegalHolidaysArray::Serialize0,
                                  &CLegalHolidaysArray::Serialize1);
}

CQorError CLegalHolidaysArray::Serialize0(CArchive& ar)
{
    if (ar.IsStoring())
        return SerializeSearchArray(ar);
    CLegalHolidaysArray read;
    CQorError err = read.SerializeSearchArray(ar);
    if (err.IsFailed())
        return err;
    Copy(read);
    return CQorErrorOKClass();
}
