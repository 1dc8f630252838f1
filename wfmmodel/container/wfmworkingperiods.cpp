#include "wfmmodel/container/wfmworkingperiods.h"

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"

using CWfmWorkingInterval = CWfmServiceWorkingPeriods::CWfmWorkingInterval;
using CWfmWorkingIntervalArray = CWfmServiceWorkingPeriods::CWfmWorkingIntervalArray;

CQorError CWfmWorkingInterval::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_start);
        wfm::ArchiveInt(ar, m_end);
        return CQorErrorOKClass();
    });
}

int CWfmWorkingIntervalArray::operator==(const CWfmWorkingIntervalArray& o) const
{
    if (this == &o)
        return 1;
    if (m_working != o.m_working || GetSize() != o.GetSize())
        return 0;
    for (INT_PTR i = 0; i < o.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < GetSize() && !found; ++j)
            found = o[i] == GetAt(j);
        if (!found)
            return 0;
    }
    return 1;
}

int CWfmWorkingIntervalArray::IsWorkingPeriod(int minute) const
{
    if (!m_working)
        return 0;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i).IsWorkingPeriod(minute))
            return 1;
    }
    return 0;
}

CString CWfmWorkingIntervalArray::GetDispayInfo(int dashWhenEmpty) const
{
    if (!m_working)
        return CString(L"-");
    if (IsEmpty())
        return dashWhenEmpty ? CString(L"-") : KWFM_NAME_DEFAULT;
    CString text;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (i)
            text += L", ";
        CString item;
        item.Format(L"[%s - %s]", static_cast<LPCWSTR>(KwfmGetDayHourText(GetAt(i).m_start)),
                    static_cast<LPCWSTR>(KwfmGetDayHourText(GetAt(i).m_end)));
        text += item;
    }
    return text;
}

CQorError CWfmWorkingIntervalArray::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = wfm::SerializeValueArray(ar, static_cast<CArray<CWfmWorkingInterval>&>(*this));
        if (err.IsFailed())
            return err;
        wfm::ArchiveInt(ar, m_working);
        return CQorErrorOKClass();
    });
}

const CWfmServiceWorkingPeriods& CWfmServiceWorkingPeriods::operator=(const CWfmServiceWorkingPeriods& o)
{
    if (this == &o)
        return *this;
    m_default = o.m_default;
    m_weekdays.clear();
    for (const auto& [day, list] : o.m_weekdays) {
        if (list)
            m_weekdays[day] = new CWfmWorkingIntervalArray(*list);
    }
    return *this;
}

void CWfmServiceWorkingPeriods::InitDefault()
{
    m_default.RemoveAll();
    m_default.Add(CWfmWorkingInterval(0, 1439));
    m_weekdays.clear();
}

int CWfmServiceWorkingPeriods::operator==(const CWfmServiceWorkingPeriods& o) const
{
    if (this == &o)
        return 1;
    if (m_default != o.m_default || m_weekdays.size() != o.m_weekdays.size())
        return 0;
    for (const auto& [day, list] : o.m_weekdays) {
        auto it = m_weekdays.find(day);
        if (it == m_weekdays.end())
            return 0;
        if (it->second == list)
            continue;
        if (!it->second || !list || *it->second != *list)
            return 0;
    }
    return 1;
}

boost::intrusive_ptr<CWfmWorkingIntervalArray> CWfmServiceWorkingPeriods::AddWeekdayData(int weekday)
{
    auto& slot = m_weekdays[weekday];
    if (!slot)
        slot = new CWfmWorkingIntervalArray;
    return slot;
}

int CWfmServiceWorkingPeriods::IsWorkingPeriod(int weekday, int minute) const
{
    auto it = m_weekdays.find(weekday);
    if (it != m_weekdays.end() && it->second) {
        if (!it->second->m_working)
            return 0;
        if (!it->second->IsEmpty())
            return it->second->IsWorkingPeriod(minute);
    }
    return m_default.IsWorkingPeriod(minute);
}

int CWfmServiceWorkingPeriods::IsWorkingPeriod(const CQorTime& time, int minute) const
{
    std::tm parts;
    return IsWorkingPeriod(time.GetLocalTm(parts) ? parts.tm_wday + 1 : 0, minute);
}

CQorError CWfmServiceWorkingPeriods::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        if (ar.IsStoring()) {
            CQorError err = wfm::SerializeSharedMap<CWfmWorkingIntervalArray>(ar, m_weekdays);
            if (err.IsFailed())
                return err;
            return m_default.SerializeQor(ar);
        }
        // A weekday list that fails stops the read; nothing read is kept.
        int count = 0;
        CQorError err = wfm::ArchiveCount(ar, count, 5);
        if (err.IsFailed())
            return err;
        std::map<int, boost::intrusive_ptr<CWfmWorkingIntervalArray>> weekdays;
        for (int i = 0; i < count; ++i) {
            int day = 0;
            ar >> day;
            boost::intrusive_ptr<CWfmWorkingIntervalArray> list(new CWfmWorkingIntervalArray);
            if ((err = list->SerializeQor(ar)).IsFailed())
                return err;
            weekdays[day] = list;
        }
        CWfmWorkingIntervalArray defaults;
        if ((err = defaults.SerializeQor(ar)).IsFailed())
            return err;
        m_weekdays.swap(weekdays);
        m_default = defaults;
        return CQorErrorOKClass();
    });
}

CQorError CWfmServiceForecastParamsIn::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        CQorError err = m_periods.SerializeQor(ar);
        if (err.IsFailed())
            return err;
        wfm::ArchiveInt(ar, m_smoothAHT);
        wfm::ArchiveInt(ar, m_smoothStatistics);
        return CQorErrorOKClass();
    });
}
