#pragma once
// One shift of a schedule (start, end, shift type) with the day, duration
// and ordering rules schedules are built on; and the same shift named by
// the id of its scheduled record, as shift trades carry it.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/bool3.h"
#include "baselib/runtime/qorerror.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CArchive;
class CWorkforceDataContainer;
class CWfmScheduleTimeData;
void intrusive_ptr_add_ref(const CWfmScheduleTimeData* p);
void intrusive_ptr_release(const CWfmScheduleTimeData* p);

class CWfmShiftData
{
public:
    explicit CWfmShiftData(int type = -1) : m_type(type) {}
    CWfmShiftData(int type, const CWfmTimeInterval& interval) : m_interval(interval), m_type(type) {}
    CWfmShiftData(const CWfmShiftData&) = default;
    CWfmShiftData& operator=(const CWfmShiftData&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const CWfmTimeInterval& GetShiftInterval() const { return m_interval; }
    const CQorTime& GetShiftTimeStart() const { return m_interval.m_start; }
    const CQorTime& GetShiftTimeEnd() const { return m_interval.m_end; }
    int GetShiftTypeID() const { return m_type; }
    void SetShiftTypeID(int type) { m_type = type; }
    // The earlier of the two becomes the start.
    void SetShiftInterval(const CQorTime& a, const CQorTime& b);
    // Taken as it is.
    void SetShiftInterval(const CWfmTimeInterval& interval) { m_interval = interval; }

    // Whole minutes, truncated toward zero.
    int GetShiftDuration() const;
    CQorTime GetDayStart() const;
    // The day of the last second: a shift ending at midnight belongs to the
    // day before.
    CQorTime GetDayEnd() const;
    int IsTimeInShift(const CQorTime& t) const { return m_interval.IsTimeInInterval(t); }
    int OverlapShift(const CWfmShiftData& o) const { return m_interval.OverlapTimeIntervals(o.m_interval); }
    // A later start, or the same start and an earlier end.
    int IsAfter(const CWfmShiftData& o) const;
    int IsSameShift(const CWfmShiftData& o) const;
    int operator==(const CWfmShiftData& o) const { return IsSameShift(o); }
    int operator!=(const CWfmShiftData& o) const { return !IsSameShift(o); }

    // 0: no change needed (or no shift types held), 1: the interval was
    // fitted into the type's working time, 2: the shift type is unknown.
    virtual BOOL3 ValidateShiftData(boost::intrusive_ptr<CWfmScheduleTimeData> timeData,
                                    const CWorkforceDataContainer& data, int usePeriodRuns);
    // Version 0: type, start, end.
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    CWfmTimeInterval m_interval;
    int m_type;
};

class CWfmScheduleShift : public CWfmShiftData
{
public:
    CWfmScheduleShift() = default;
    CWfmScheduleShift(const CWfmShiftData& shift, int shiftId) : CWfmShiftData(shift), m_shiftId(shiftId) {}
    CWfmScheduleShift(int type, const CWfmTimeInterval& interval, int shiftId)
        : CWfmShiftData(type, interval), m_shiftId(shiftId)
    {
    }
    CWfmScheduleShift(const CWfmScheduleShift&) = default;
    CWfmScheduleShift& operator=(const CWfmScheduleShift&) = default;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    int GetShiftID() const { return m_shiftId; }
    void SetShiftID(int id) { m_shiftId = id; }

    // The shift's own form, then version 0 of the shift id.
    CQorError SerializeQor(CArchive& ar) override;

private:
    int m_shiftId = -1;
};
