#include "wfmmodel/settings/wfmprojectparams.h"

#include <algorithm>
#include <climits>

#include "baselib/sysinfo/utils.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/planning/wfmglobals.h"

using wfm::DateOf;
using wfm::PlusDays;
using wfm::PlusMonths;
using wfm::PlusSeconds;

// The numbered fields in the order GetParamValues lists them, with the range
// their setters keep.
#define WFM_FIELDS                                                          \
    F(1, m_length, 5, 720) F(4, m_planningMonth, 1, 24) F(21, m_planningDay, 1, 24) \
    F(5, m_scheduleHistory, 1, 24) F(11, m_autoScheduleHistory, 0, 24)      \
    F(10, m_lengthIn, -1, 720) F(6, m_lengthOut, 5, 720) F(7, m_tradeMin, 0, 180) \
    F(8, m_tradeMax, 0, 180) F(12, m_tradeType, INT_MIN, INT_MAX)            \
    F(9, m_firstWeekday, 0, 6) F(16, m_allowBreak, INT_MIN, INT_MAX)          \
    F(32, m_separateDay, INT_MIN, INT_MAX) F(17, m_fte, 60, 1440)             \
    F(18, m_timeOffHistory, 1, 36) F(31, m_timeOffFuture, 1, 36)             \
    F(19, m_prevWeek, 0, 1440) F(20, m_nextWeek, 0, 1440)                    \
    F(27, m_daySplit, INT_MIN, INT_MAX) F(22, m_smoothShrinkage, INT_MIN, INT_MAX) \
    F(23, m_answerRate, 1, 7200) F(24, m_constraintMin, INT_MIN, INT_MAX)     \
    F(25, m_constraintMax, INT_MIN, INT_MAX) F(26, m_constraintType, INT_MIN, INT_MAX) \
    F(28, m_benefitPeriod, 1, 60) F(29, m_benefitType, INT_MIN, INT_MAX)

const CWfmProjectParams::Field* CWfmProjectParams::Fields(std::size_t& count)
{
#define F(id, member, lo, hi) {id, &CWfmProjectParams::member, lo, hi},
    static const Field fields[] = {WFM_FIELDS};
#undef F
    count = sizeof(fields) / sizeof(fields[0]);
    return fields;
}

int CWfmProjectParams::Kept(int CWfmProjectParams::*field, int v)
{
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (fields[i].member != field)
            continue;
        if (field == &CWfmProjectParams::m_lengthIn && v == -1)
            return -1;
        const int lo = field == &CWfmProjectParams::m_lengthIn ? 5 : fields[i].lo;
        return std::clamp(v, lo, fields[i].hi);
    }
    return v;
}

CWfmProjectParams& CWfmProjectParams::operator=(const CWfmProjectParams& o)
{
    if (this == &o)
        return *this;
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i)
        this->*fields[i].member = Kept(fields[i].member, o.*fields[i].member);
    m_servicesIn = o.m_servicesIn;
    m_servicesOut = o.m_servicesOut;
    m_program = o.m_program;
    m_agents.Copy(o.m_agents);
    return *this;
}

int CWfmProjectParams::CompareParams(const CWfmProjectParams& o) const
{
    if (this == &o)
        return 1;
    std::size_t count = 0;
    const Field* fields = Fields(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (this->*fields[i].member != o.*fields[i].member)
            return 0;
    }
    if (!(m_program == o.m_program) || m_agents.GetSize() != o.m_agents.GetSize())
        return 0;
    for (INT_PTR i = 0; i < m_agents.GetSize(); ++i) {
        if (m_agents[i] != o.m_agents[i])
            return 0;
    }
    return 1;
}

void CWfmProjectParams::Validate(int maxWorkingAgents)
{
    if (auto& resources = CQorWorkforceGlobals::m__spExternalResources) {
        for (std::set<int>* set : {&m_servicesIn, &m_servicesOut}) {
            for (auto it = set->begin(); it != set->end();) {
                if (*it > -100 && !resources->WfmIsServiceVisible(*it))
                    it = set->erase(it);
                else
                    ++it;
            }
        }
    }
    for (std::set<int>* set : {&m_servicesIn, &m_servicesOut}) {
        if (set->empty())
            set->insert(-1);
    }
    if (m_tradeMin > m_tradeMax)
        std::swap(m_tradeMin, m_tradeMax);
    for (INT_PTR i = 0; i < m_agents.GetSize(); ++i)
        m_agents[i].Validate(maxWorkingAgents);
    m_program.Validate();
}

void CWfmProjectParams::GetStaffServices(int inbound, std::set<int>& out) const
{
    const std::set<int>& set = GetStaffServices(inbound);
    out.insert(set.begin(), set.end());
}

void CWfmProjectParams::GetStaffServices(std::set<int>& out) const
{
    GetStaffServices(1, out);
    GetStaffServices(0, out);
}

void CWfmProjectParams::SetStaffServices(int inbound, const std::set<int>& services)
{
    std::set<int>& set = inbound ? m_servicesIn : m_servicesOut;
    if (&set != &services)
        set = services;
}

int CWfmProjectParams::GetMaxWorkingAgents(const CWorkforceDataContainer& data, const CWfmTimeInterval& interval,
                                           int maximum) const
{
    for (INT_PTR i = 0; i < m_agents.GetSize(); ++i) {
        if (!KwfmDayIntervalInclude(data, interval, m_agents[i].m_interval))
            continue;
        const int entry = m_agents[i].m_maxAgents;
        if (entry < 0)
            return maximum;
        if (maximum < 0)
            return entry;
        return std::min(entry, maximum);
    }
    return maximum;
}

CWfmTimeInterval CWfmProjectParams::GetCurrentWeek(const CQorTime& t, int flag) const
{
    CWfmTimeInterval week;
    CUtils::GetCurrentWeek(t, week.m_start, week.m_end, m_firstWeekday, flag);
    return week;
}

CWfmTimeInterval CWfmProjectParams::GetWeeksInterval(const CWfmTimeInterval& interval) const
{
    const CQorTime lo = std::min(interval.m_start, interval.m_end), hi = std::max(interval.m_start, interval.m_end);
    const CQorTime begin = GetCurrentWeek(lo, 0).m_start;
    const CQorTime end = DateOf(GetCurrentWeek(hi, 0).m_end);
    return CWfmTimeInterval(begin, end);
}

CWfmTimeInterval CWfmProjectParams::GetMonthsInterval(const CWfmTimeInterval& interval) const
{
    auto firstOfMonth = [](const CQorTime& t) {
        std::tm parts;
        if (!t.GetLocalTm(parts))
            return t;
        CQorTime first;
        first.SetDateTime(CQorTime::NormalizeYear(parts.tm_year + 1900), parts.tm_mon + 1, 1, 0, 0, 0);
        return first;
    };
    CWfmTimeInterval result;
    result.m_start = firstOfMonth(interval.m_start);
    result.m_end = PlusSeconds(PlusMonths(firstOfMonth(interval.m_end), 1), -1);
    return result;
}

CWfmTimeInterval CWfmProjectParams::GetScheduleInterval(const CWfmTimeInterval& interval, int months) const
{
    return months ? GetMonthsInterval(interval) : GetWeeksInterval(interval);
}

CQorTime CWfmProjectParams::Margin(const CQorTime& t, int displayInterval, int direction) const
{
    int m = m_length / 2 + displayInterval;
    if (m_length > 0)
        m -= m % m_length;
    return m > 0 ? PlusSeconds(t, direction * m * 60) : t;
}

CWfmTimeInterval CWfmProjectParams::AdjustScheduleInterval(const CWfmTimeInterval& interval,
                                                           QOR_WORKFORCE_ADJUST_INTERVAL_MODE mode) const
{
    CWfmTimeInterval r = interval;
    auto widen = [&]() {
        CQorTime B = r.m_start, E = r.m_end;
        switch (m_constraintType) {
        case 0:
            B = PlusDays(B, -m_constraintMin);
            E = PlusDays(E, m_constraintMax);
            break;
        case 1:
            B = PlusDays(GetCurrentWeek(B, 0).m_start, -7 * m_constraintMin);
            E = PlusDays(GetCurrentWeek(E, 0).m_end, 7 * m_constraintMax);
            break;
        case 2:
            B = PlusMonths(GetMonthsInterval(CWfmTimeInterval(B, B)).m_start, -std::max(m_constraintMin, 0));
            E = PlusMonths(GetMonthsInterval(CWfmTimeInterval(E, E)).m_start, m_constraintMax);
            break;
        default: break;
        }
        r.m_start = std::min(r.m_start, B);
        r.m_end = std::max(r.m_end, E);
    };
    switch (mode) {
    case 0:
        r.m_start = GetCurrentWeek(r.m_start, 0).m_start;
        r.m_end = GetCurrentWeek(r.m_end, 0).m_end;
        break;
    case 2:
        r.m_start = PlusDays(r.m_start, -7 * std::max(m_autoScheduleHistory, 0));
        r.m_end = PlusSeconds(PlusDays(DateOf(r.m_end), 1), -1);
        widen();
        break;
    case 3: widen(); break;
    default: break;
    }
    if (mode == 0 || mode == 1 || mode == 2 || mode == 4 || m_daySplit)
        r.m_start = Margin(r.m_start, m_prevWeek, -1);
    if (mode == 0 || mode == 2 || mode == 4)
        r.m_end = Margin(r.m_end, m_nextWeek, 1);
    return r;
}

int CWfmProjectParams::IntervalIdx(const CQorTime& t, int length)
{
    if (length <= 0)
        return 0;
    return (t.GetHour() * 60 + t.GetMinute()) / length;
}

void CWfmProjectParams::SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value)
{
    switch (type) {
    case 1: {
        std::size_t count = 0;
        const Field* fields = Fields(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (fields[i].id == value.m_id) {
                this->*fields[i].member = Kept(fields[i].member, static_cast<int>(value.m_value));
                return;
            }
        }
        return;
    }
    case 2: m_servicesIn.insert(value.m_id); return;
    case 3: m_servicesOut.insert(value.m_id); return;
    case 5: m_program.SetParamValue(type, value); return;
    default: return;
    }
}

void CWfmProjectParams::GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const
{
    values.RemoveAll();
    switch (type) {
    case 1: {
        std::size_t count = 0;
        const Field* fields = Fields(count);
        for (std::size_t i = 0; i < count; ++i)
            values.Add(CWfmParamValue{fields[i].id, static_cast<double>(this->*fields[i].member)});
        return;
    }
    case 2:
    case 3:
        for (int id : type == 2 ? m_servicesIn : m_servicesOut)
            values.Add(CWfmParamValue{id, static_cast<double>(id)});
        return;
    case 5: m_program.GetParamValues(type, values); return;
    default: return;
    }
}

CQorError CWfmProjectParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version < 0 || version > GetCurrentQorSerializeVersion())
            return wfm::UnknownVersion(version);
        return Body(ar, version);
    });
}

CQorError CWfmProjectParams::Body(CArchive& ar, int version)
{
    // A field with a range passes through it on reading.
    auto field = [&](int CWfmProjectParams::*member) {
        int v = this->*member;
        wfm::ArchiveInt(ar, v);
        this->*member = ar.IsLoading() ? Kept(member, v) : v;
    };
    auto skipped = [&](int written) {
        int v = written;
        wfm::ArchiveInt(ar, v);
    };
    field(&CWfmProjectParams::m_length);
    field(&CWfmProjectParams::m_lengthOut);
    skipped(-1);
    field(&CWfmProjectParams::m_planningMonth);
    field(&CWfmProjectParams::m_scheduleHistory);
    CQorError err = wfm::SerializeIntSet(ar, m_servicesIn);
    if (err.IsFailed())
        return err;
    if ((err = wfm::SerializeIntSet(ar, m_servicesOut)).IsFailed())
        return err;
    if (version >= 1) {
        field(&CWfmProjectParams::m_tradeMin);
        field(&CWfmProjectParams::m_tradeMax);
        field(&CWfmProjectParams::m_firstWeekday);
    }
    if (version >= 2)
        field(&CWfmProjectParams::m_lengthIn);
    if (version >= 3)
        field(&CWfmProjectParams::m_autoScheduleHistory);
    if (version >= 4) {
        field(&CWfmProjectParams::m_tradeType);
        skipped(0);
        skipped(2);
        skipped(1);
    }
    if (version >= 5)
        field(&CWfmProjectParams::m_allowBreak);
    if (version >= 6)
        field(&CWfmProjectParams::m_fte);
    if (version >= 7)
        field(&CWfmProjectParams::m_timeOffHistory);
    if (version >= 8) {
        field(&CWfmProjectParams::m_prevWeek);
        field(&CWfmProjectParams::m_nextWeek);
    }
    if (version >= 9)
        field(&CWfmProjectParams::m_planningDay);
    if (version >= 10)
        field(&CWfmProjectParams::m_smoothShrinkage);
    if (version >= 11)
        field(&CWfmProjectParams::m_answerRate);
    if (version >= 12) {
        field(&CWfmProjectParams::m_constraintMin);
        field(&CWfmProjectParams::m_constraintMax);
        field(&CWfmProjectParams::m_constraintType);
    }
    if (version >= 13)
        field(&CWfmProjectParams::m_daySplit);
    if (version >= 14) {
        field(&CWfmProjectParams::m_benefitPeriod);
        field(&CWfmProjectParams::m_benefitType);
    }
    if (version >= 15) {
        if ((err = m_program.SerializeQor(ar)).IsFailed())
            return err;
        if ((err = wfm::SerializeValueArray(ar, m_agents)).IsFailed())
            return err;
        field(&CWfmProjectParams::m_timeOffFuture);
    }
    if (version >= 16)
        field(&CWfmProjectParams::m_separateDay);
    return CQorErrorOKClass();
}

// --- runtime params

CWfmStaffingRuntimeParams::CWfmStaffingRuntimeParams() : m_publish(GetKWFM_INVALID_TIME()) {}

void CWfmStaffingRuntimeParams::SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value)
{
    if (type != 6)
        return;
    const int v = static_cast<int>(value.m_value);
    if (value.m_id == 1) {
        const int year = CQorTime::NormalizeYear(v & 0x1FFF);
        const int month = std::min(((v >> 13) & 0xF) + 1, 12);
        const int day = std::min(((v >> 17) & 0x1F) + 1, 31);
        try {
            m_publish = CQorTime().SetDateTime(year, month, day, 0, 0, 0);
        } catch (const CHResultException&) {
        }
    } else if (value.m_id == 2) {
        m_benefitSelection = v;
    }
}

void CWfmStaffingRuntimeParams::GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const
{
    values.RemoveAll();
    if (type != 6)
        return;
    std::tm parts{};
    int packed = 0xE60 << 17;
    if (m_publish.GetLocalTm(parts))
        packed |= ((parts.tm_year + 1900) & 0x1FFF) | (parts.tm_mon << 13) | ((parts.tm_mday - 1) << 17);
    values.Add(CWfmParamValue{1, static_cast<double>(packed)});
    values.Add(CWfmParamValue{2, static_cast<double>(m_benefitSelection)});
}

CQorError CWfmStaffingRuntimeParams::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version > 1)
            return wfm::UnknownVersion(version);
        wfm::ArchiveTime(ar, m_publish);
        if (version >= 1)
            wfm::ArchiveInt(ar, m_benefitSelection);
        return CQorErrorOKClass();
    });
}
