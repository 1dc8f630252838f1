#include "wfmmodel/container/wfmshifttypes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/settings/wfmallowedintervals.h"
#include "wfmmodel/settings/wfmscheduletimedata.h"

void intrusive_ptr_add_ref(const CWfmShiftTypesArray* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmShiftTypesArray* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

CWfmShiftType::CWfmShiftType(int id) : m_id(id), m_name(GetKWFM_NAME_UNKNOWN()) {}

CWfmShiftType& CWfmShiftType::operator=(const CWfmShiftType& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_name = o.m_name;
        m_start = o.m_start;
        m_end = o.m_end;
        m_durationMin = o.m_durationMin;
        m_durationMax = o.m_durationMax;
        m_constraints = o.m_constraints;
        m_colorBg = o.m_colorBg;
        m_colorText = o.m_colorText;
    }
    return *this;
}

void CWfmShiftType::SetWorkingHoursStart(int v) { m_start = std::clamp(v, 0, 1440); }
void CWfmShiftType::SetWorkingHoursEnd(int v) { m_end = std::clamp(v, 0, 1440); }

void CWfmShiftType::SetWorkingHours(int start, int end)
{
    SetWorkingHoursStart(start);
    SetWorkingHoursEnd(end);
}

void CWfmShiftType::SetDuration(int a, int b)
{
    a = std::clamp(a, 60, 1440);
    b = std::clamp(b, 60, 1440);
    m_durationMin = std::min(a, b);
    m_durationMax = std::max(a, b);
}

void CWfmShiftType::AddConstraint(const CWfmDayConstraint& c)
{
    if (std::find(m_constraints.begin(), m_constraints.end(), c) == m_constraints.end())
        m_constraints.push_back(c);
}

int CWfmShiftType::SetDaytimeInterval(int length)
{
    if (length <= 0)
        return 0;  // a zero or negative length changes nothing
    int changed = 0;
    for (int* v : {&m_start, &m_end, &m_durationMin, &m_durationMax}) {
        const int rounded = KwfmAdjustIntervalValue(*v, length);
        changed |= (*v % length) != 0;
        *v = rounded;
    }
    return changed;
}

int CWfmShiftType::ValidateShiftAgents(int& count) const
{
    if (count >= 2 || count == 1)
        return 0;
    count = 1;
    return 1;
}

int CWfmShiftType::IsValidShiftTime(const CQorTime& t, const CWorkforceDataContainer& data, int isEnd) const
{
    const int m = t.GetMinutesOfDay() % 1440;
    bool allowed;
    if (m_start < m_end)
        allowed = m_start <= m && (isEnd ? m <= m_end : m < m_end);
    else
        allowed = m >= m_start || (isEnd ? m <= m_end : m < m_end);
    return allowed ? CheckConstraints(t, data, isEnd) : 0;
}

int CWfmShiftType::IsValidShiftInterval(const CWfmTimeInterval& interval) const
{
    const int f = interval.m_start.GetMinutesOfDay();
    int g = interval.m_end.GetMinutesOfDay();
    if (g == 0 && interval.m_end.GetDate() != interval.m_start.GetDate())
        g = 1440;
    if (m_start < m_end)
        return m_start <= f && f <= m_end && m_start <= g && g <= m_end;
    const auto between = [&](int x) { return m_end < x && x < m_start; };
    return between(f) || between(g) ? 0 : 1;
}

int CWfmShiftType::CheckConstraints(const CQorTime& t, const CWorkforceDataContainer& data, int isEnd) const
{
    for (const CWfmDayConstraint& c : m_constraints) {
        if (KwfmIsTimeInInterval(data, t, c.GetDayInterval(), isEnd))
            return c.GetConstraintType() == KWFM_CONSTRAINT_EXCLUDE ? 0 : 1;
    }
    return 1;
}

int CWfmShiftType::CheckConstraints(const CWfmTimeInterval& interval, const CWorkforceDataContainer& data,
                                    CWfmDayInterval& refusing) const
{
    CQorTime lastSecond = interval.m_end;
    lastSecond.AddSeconds(-1);
    const CWfmTimeInterval touched(interval.m_start, lastSecond);
    for (const CWfmDayConstraint& c : m_constraints) {
        if (c.GetConstraintType() == KWFM_CONSTRAINT_EXCLUDE &&
            KwfmDayIntervalIntersect(data, touched, c.GetDayInterval(), 0)) {
            refusing = c.GetDayInterval();
            return 0;
        }
        if (KwfmDayIntervalInclude(data, interval, c.GetDayInterval()))
            return 1;
    }
    return 1;
}

namespace {

CQorTime AtMinute(const CQorTime& day, int minute)
{
    CQorTime t = day;
    t.AddSeconds(minute * 60);
    return t;
}

}  // namespace

void CWfmShiftType::GetWorkingIntervals(boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                                        const CWorkforceDataContainer& data, CWfmAllowedIntervals& out) const
{
    if (!timeData)
        return;
    const int length = timeData->GetDaytimeIntervalLength();
    CArray<CWfmTimeInterval> runs;
    timeData->GetWorkingTimeIntervals(runs, m_start, m_end);
    CWfmTimeInterval bounds = timeData->GetTimeInterval();
    KwfmAdjustIntervalValue(bounds.m_start, length);
    KwfmAdjustIntervalValue(bounds.m_end, length);
    out.Initialize(bounds, runs);
    if (!timeData->IsBasicConfig()) {
        for (int d = 0; d < timeData->GetNbConfigDays(); ++d) {
            const CQorTime day = timeData->GetTimeDayStart(d);
            for (const CWfmDayConstraint& c : m_constraints) {
                if (!KwfmCheckDayIdentifier(data, day, c.GetDayInterval().GetDayID()))
                    continue;
                CQorTime from = AtMinute(day, c.GetDayInterval().GetStart());
                CQorTime to = AtMinute(day, c.GetDayInterval().GetEnd());
                KwfmAdjustIntervalValue(from, length);
                KwfmAdjustIntervalValue(to, length);
                if (c.GetConstraintType() == KWFM_CONSTRAINT_EXCLUDE)
                    out.AddIntervalDeny(CWfmTimeInterval(from, to));
                else
                    out.AddIntervalAllow(CWfmTimeInterval(from, to));
            }
        }
    }
    out.Finalize();
}

int CWfmShiftType::IsEntireDayException(CQorTime day, const CWorkforceDataContainer& data) const
{
    if (!day.IsValid())
        return 0;
    for (const CWfmDayConstraint& c : m_constraints) {
        if (c.GetConstraintType() != KWFM_CONSTRAINT_EXCLUDE ||
            !KwfmCheckDayIdentifier(data, day, c.GetDayInterval().GetDayID()))
            continue;
        const CQorTime from = AtMinute(day, c.GetDayInterval().GetStart());
        const CQorTime to = AtMinute(day, c.GetDayInterval().GetEnd());
        const int toMinute = to.GetMinutesOfDay();
        if (from.GetMinutesOfDay() == 0 && (toMinute == 0 || toMinute > 1438))
            return 1;
    }
    return 0;
}

namespace {

// Fits a shift of `length` minutes into the run, keeping its length where the
// run allows and sliding it to the nearer edge.
void FitInto(CWfmTimeInterval& s, const CWfmTimeInterval& w, int length)
{
    const auto minus = [&](const CQorTime& t) { return AtMinute(t, -length); };
    const auto plus = [&](const CQorTime& t) { return AtMinute(t, length); };
    if (w.m_end <= s.m_start || w.m_end <= s.m_end) {
        s.m_end = w.m_end;
        s.m_start = std::max(w.m_start, minus(w.m_end));
    } else if (w.m_start >= s.m_end || s.m_start <= w.m_start) {
        s.m_start = w.m_start;
        s.m_end = std::min(w.m_end, plus(w.m_start));
    }
}

}  // namespace

int CWfmShiftType::ValidateShiftInterval(CWfmTimeInterval& interval, boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                                         int usePeriodRuns) const
{
    if (!timeData)
        return 0;
    const CWfmTimeInterval input = interval;
    CWfmTimeInterval a = interval;
    if (a.m_end < a.m_start)
        std::swap(a.m_start, a.m_end);
    const int length = timeData->GetDaytimeIntervalLength();
    KwfmAdjustIntervalValue(a.m_start, length);
    KwfmAdjustIntervalValue(a.m_end, length);
    const int p = timeData->TimeToDuration(a.m_start, 0);
    const int q = timeData->TimeToDuration(a.m_end, 0);
    const int d = a.GetDurationMinutes();
    CArray<CWfmTimeInterval> own;
    if (!usePeriodRuns)
        timeData->GetWorkingTimeIntervals(own, m_start, m_end);
    const CArray<CWfmTimeInterval>& runs = usePeriodRuns ? timeData->GetWorkingTimeIntervals() : own;
    CWfmTimeInterval best = a;
    long long bestDeviation = INT_MAX;
    for (INT_PTR i = 0; i < runs.GetSize() && bestDeviation != 0; ++i) {
        CWfmTimeInterval s = a;
        FitInto(s, runs[i], d);
        const long long deviation = std::llabs(timeData->TimeToDuration(s.m_start, 0) - static_cast<long long>(p)) +
                                    std::llabs(timeData->TimeToDuration(s.m_end, 0) - static_cast<long long>(q)) +
                                    std::llabs(static_cast<long long>(s.GetDurationMinutes()) - d);
        if (deviation < bestDeviation) {
            bestDeviation = deviation;
            best = s;
        }
    }
    interval = best;
    return interval.m_start != input.m_start || interval.m_end != input.m_end ? 1 : 0;
}

int CWfmShiftType::operator==(const CWfmShiftType& o) const
{
    if (this == &o)
        return 1;
    if (m_id != o.m_id || m_name != o.m_name || m_start != o.m_start || m_end != o.m_end ||
        m_durationMin != o.m_durationMin || m_durationMax != o.m_durationMax || m_colorBg != o.m_colorBg ||
        m_colorText != o.m_colorText || m_constraints.size() != o.m_constraints.size())
        return 0;
    for (const CWfmDayConstraint& c : m_constraints) {
        if (std::find(o.m_constraints.begin(), o.m_constraints.end(), c) == o.m_constraints.end())
            return 0;
    }
    return 1;
}

CQorError CWfmShiftType::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmShiftType::Serialize0);
}

CQorError CWfmShiftType::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveString(ar, m_name);
    for (int* f : {&m_start, &m_end, &m_durationMin, &m_durationMax})
        wfm::ArchiveInt(ar, *f);
    int reserved = -1;
    wfm::ArchiveInt(ar, reserved);
    reserved = -1;
    wfm::ArchiveInt(ar, reserved);
    for (unsigned long* c : {&m_colorBg, &m_colorText}) {
        if (ar.IsStoring()) {
            ar << static_cast<std::uint32_t>(*c);
        } else {
            std::uint32_t v = 0;
            ar >> v;
            *c = v;
        }
    }
    int count = static_cast<int>(m_constraints.size());
    CQorError err = wfm::ArchiveCount(ar, count, 1);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        m_constraints.assign(static_cast<std::size_t>(count), CWfmDayConstraint(CWfmDayInterval(), 0));
    for (CWfmDayConstraint& c : m_constraints) {
        if ((err = c.SerializeQor(ar)).IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

// --- the catalogue

int CWfmShiftTypesArray::GetNextInsertID() const
{
    int id = -2;
    for (int i = 0; i < GetCount(); ++i) {
        const auto& t = CQorSearchArrayPtr<int, CWfmShiftType>::GetAt(i);
        if (t && t->GetID() <= id)
            id = t->GetID() - 1;
    }
    return id;
}

int CWfmShiftTypesArray::InsertAt(int index, boost::intrusive_ptr<CWfmShiftType> type)
{
    if (!type)
        return 0;
    if (type->GetID() == -1)
        type->SetID(GetNextInsertID());
    return CQorSearchArrayPtr<int, CWfmShiftType>::InsertAt(index, type) ? 1 : 0;
}

boost::intrusive_ptr<CWfmShiftType> CWfmShiftTypesArray::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return CQorSearchArrayPtr<int, CWfmShiftType>::GetAt(index);
}

boost::intrusive_ptr<CWfmShiftType> CWfmShiftTypesArray::GetShiftType(int id) const
{
    boost::intrusive_ptr<CWfmShiftType> out;
    Lookup(id, out);
    return out;
}

void CWfmShiftTypesArray::UpdateShiftID(int oldId, int newId)
{
    boost::intrusive_ptr<CWfmShiftType> type = GetShiftType(oldId);
    if (!type)
        return;
    RemoveKey(oldId);
    type->SetID(newId);
    Add(type);
}

int CWfmShiftTypesArray::SetDaytimeInterval(int length)
{
    int changed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (auto t = GetAt(i))
            changed |= t->SetDaytimeInterval(length);
    }
    return changed;
}

boost::intrusive_ptr<CWfmShiftTypesArray> CWfmShiftTypesArray::Clone() const
{
    boost::intrusive_ptr<CWfmShiftTypesArray> copy(new CWfmShiftTypesArray);
    for (int i = 0; i < GetCount(); ++i) {
        if (auto t = GetAt(i))
            copy->Add(new CWfmShiftType(*t));
    }
    return copy;
}

int CWfmShiftTypesArray::operator==(const CWfmShiftTypesArray& o) const
{
    if (this == &o)
        return 1;
    if (GetCount() != o.GetCount())
        return 0;
    for (int i = 0; i < GetCount(); ++i) {
        const auto a = GetAt(i);
        bool found = false;
        for (int j = 0; j < o.GetCount() && !found; ++j) {
            const auto b = o.GetAt(j);
            found = a == b || (a && b && *a == *b);
        }
        if (!found)
            return 0;
    }
    return 1;
}

CQorError CWfmShiftTypesArray::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmShiftTypesArray::Serialize0);
}

CQorError CWfmShiftTypesArray::Serialize0(CArchive& ar)
{
    int count = GetCount();
    CQorError err = wfm::ArchiveCount(ar, count, 1);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i) {
            boost::intrusive_ptr<CWfmShiftType> t = GetAt(i);
            if (!t)
                t = new CWfmShiftType(-1);
            if ((err = t->SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    RemoveAll();
    for (int i = 0; i < count; ++i) {
        boost::intrusive_ptr<CWfmShiftType> t(new CWfmShiftType(-1));
        if ((err = t->SerializeQor(ar)).IsFailed())
            return err;
        InsertAt(GetCount(), t);
    }
    return CQorErrorOKClass();
}
