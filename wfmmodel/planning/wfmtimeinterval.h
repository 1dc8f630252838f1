#pragma once
// A span of time (start and end), shared lists of them, and a run of whole
// calendar days that may repeat every n days, weeks or months.
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

class CWfmDayIdentifier;

class CWfmTimeInterval
{
public:
    // Both ends unset (the module's invalid time).
    CWfmTimeInterval();
    CWfmTimeInterval(const CQorTime& a, const CQorTime& b);
    CWfmTimeInterval(const CWfmTimeInterval&) = default;
    CWfmTimeInterval& operator=(const CWfmTimeInterval&) = default;
    virtual ~CWfmTimeInterval() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetEmpty();
    // Start the earlier, end the later of the two.
    void SetTimeInterval(const CQorTime& a, const CQorTime& b);

    BOOL operator==(const CWfmTimeInterval& o) const { return m_start == o.m_start && m_end == o.m_end; }
    BOOL operator!=(const CWfmTimeInterval& o) const { return !(*this == o); }
    // By start, then end.
    BOOL operator>(const CWfmTimeInterval& o) const
    {
        return m_start > o.m_start || (m_start == o.m_start && m_end > o.m_end);
    }

    int GetDurationMinutes() const { return static_cast<int>((m_end.GetTime() - m_start.GetTime()) / 60); }
    int GetDurationSeconds() const { return static_cast<int>(m_end.GetTime() - m_start.GetTime()); }
    // start <= t < end.
    BOOL IsTimeInInterval(const CQorTime& t) const { return m_start <= t && t < m_end; }
    // start <= t <= end.
    BOOL IsDayInInterval(const CQorTime& t) const { return m_start <= t && t <= m_end; }
    // Strict: intervals that only touch do not overlap.
    BOOL OverlapTimeIntervals(const CWfmTimeInterval& o) const;
    // Widens this interval to the hull of both; an unset end of o changes nothing.
    void AddTimeInterval(const CWfmTimeInterval& o);
    // Calendar days on which [start, end) has at least one moment.
    int GetDaysCount() const;
    BOOL IsValid() const { return m_start.IsValid() && m_end.IsValid(); }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CQorTime m_start;
    CQorTime m_end;
};

class CWfmTimeIntervalArray : public CArray<CWfmTimeInterval>, public CReferenceCount
{
public:
    CWfmTimeIntervalArray() = default;
    ~CWfmTimeIntervalArray() override = default;
};

class CWfmConsecutiveDays
{
public:
    // The run from the date of the earlier to the date of the later time.
    CWfmConsecutiveDays(const CQorTime& a, const CQorTime& b);
    // From the date of start to that date plus `days` calendar days.
    CWfmConsecutiveDays(const CQorTime& start, int days);
    // Decodes a day identifier of kind 103.
    explicit CWfmConsecutiveDays(const CWfmDayIdentifier& id);

    const CQorTime& GetTimeStart() const { return m_first; }
    const CQorTime& GetTimeEnd() const { return m_last; }
    QOR_WORKFORCE_REPETITION_TYPE GetRepetitionType() const { return m_repetition; }
    int GetRepetitionCount() const { return m_count; }
    void SetRepetition(QOR_WORKFORCE_REPETITION_TYPE type, int count)
    {
        m_repetition = type;
        m_count = count;
    }

    void FillDayIdentifier(CWfmDayIdentifier& id) const;
    CWfmDayIdentifier GetDayIdentifier() const;
    // Whether t falls on a day of the run or of one of its repetitions.
    BOOL IsTimeInInterval(const CQorTime& t) const;
    // The occurrence of the run that concerns the probe: for repeating runs
    // the latest that starts at or before the probe's start.
    BOOL GetIntervalIntersect(const CWfmTimeInterval& probe, CWfmTimeInterval& out) const;

protected:
    void SetTimes(const CQorTime& a, const CQorTime& b);

private:
    CQorTime m_first;
    CQorTime m_last;
    QOR_WORKFORCE_REPETITION_TYPE m_repetition = KWFM_REPEAT_NONE;
    int m_count = 1;
};

namespace wfm {
// Calendar arithmetic that never throws for a convertible time: plus n
// calendar days, plus n months, the local date, and plus seconds.
CQorTime PlusDays(const CQorTime& t, int days);
CQorTime PlusMonths(const CQorTime& t, int months);
CQorTime DateOf(const CQorTime& t);
CQorTime PlusSeconds(const CQorTime& t, int seconds);
}  // namespace wfm
