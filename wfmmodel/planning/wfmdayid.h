#pragma once
// The name of a day (a weekday, a day type, a legal holiday, a run of
// consecutive days, every day, or none), a span of minutes on such days, and
// a constraint or preference attached to such a span.
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

class CWfmDayIdentifier
{
public:
    // Empty unless told otherwise (arrays make their elements this way).
    CWfmDayIdentifier(QOR_WORKFORCE_DAY_TYPE kind = KWFM_DAY_EMPTY, int value = -1) : m_kind(kind), m_value(value) {}
    CWfmDayIdentifier(const CWfmDayIdentifier&) = default;
    CWfmDayIdentifier& operator=(const CWfmDayIdentifier&) = default;
    virtual ~CWfmDayIdentifier() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    BOOL IsDefault() const { return m_kind == KWFM_DAY_DEFAULT; }
    void SetDefault() { Set(KWFM_DAY_DEFAULT); }
    BOOL IsEmpty() const { return m_kind == KWFM_DAY_EMPTY && m_value == -1; }
    void SetEmpty() { Set(KWFM_DAY_EMPTY); }
    // Weekday, day type and holiday identifiers with value -1 match any id but -1.
    BOOL IsSameDayID(int id) const;

    BOOL operator==(const CWfmDayIdentifier& o) const
    {
        return m_kind == o.m_kind && m_value == o.m_value && m_repetitionType == o.m_repetitionType &&
               m_repetitionCount == o.m_repetitionCount;
    }
    BOOL operator!=(const CWfmDayIdentifier& o) const { return !(*this == o); }
    // Kind, then value; the repetition takes no part.
    BOOL operator>(const CWfmDayIdentifier& o) const
    {
        return m_kind > o.m_kind || (m_kind == o.m_kind && m_value > o.m_value);
    }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    QOR_WORKFORCE_DAY_TYPE m_kind;
    int m_value;
    QOR_WORKFORCE_REPETITION_TYPE m_repetitionType = KWFM_REPEAT_NONE;
    int m_repetitionCount = 1;

private:
    void Set(QOR_WORKFORCE_DAY_TYPE kind)
    {
        m_kind = kind;
        m_value = -1;
        m_repetitionType = KWFM_REPEAT_NONE;
        m_repetitionCount = 1;
    }
};

class CWfmDayInterval
{
public:
    CWfmDayInterval(QOR_WORKFORCE_DAY_TYPE kind = KWFM_DAY_EMPTY, int value = -1) : m_day(kind, value) {}
    explicit CWfmDayInterval(const CWfmDayIdentifier& day) : m_day(day) {}
    CWfmDayInterval(const CWfmDayInterval&) = default;
    CWfmDayInterval& operator=(const CWfmDayInterval&) = default;
    virtual ~CWfmDayInterval() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    CWfmDayIdentifier& GetDayID() { return m_day; }
    const CWfmDayIdentifier& GetDayID() const { return m_day; }
    void SetDayID(const CWfmDayIdentifier& day) { m_day = day; }
    int GetStart() const { return m_start; }
    int GetEnd() const { return m_end; }
    // Clamped to 0..1439; the two are swapped when the start passes the end.
    void SetStart(int minute);
    void SetEnd(int minute);
    BOOL IsFullDay() const { return m_start == 0 && (m_end == 0 || m_end >= 1439); }
    void SetEmpty() { m_day.SetEmpty(); }
    BOOL IsEmpty() const { return m_day.IsEmpty(); }

    BOOL operator==(const CWfmDayInterval& o) const
    {
        return m_day == o.m_day && m_start == o.m_start && m_end == o.m_end;
    }
    BOOL operator!=(const CWfmDayInterval& o) const { return !(*this == o); }
    BOOL operator>(const CWfmDayInterval& o) const;

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CWfmDayIdentifier m_day;
    int m_start = 0;
    int m_end = 1439;
};

// A day interval with one more int32: the constraint kind of a shift type's
// list, or (in the preference) the agent's preference.
class CWfmDayConstraint
{
public:
    CWfmDayConstraint(const CWfmDayInterval& interval, QOR_WORKFORCE_CONSTRAINT kind)
        : m_interval(interval), m_constraint(kind)
    {
    }
    CWfmDayConstraint(const CWfmDayConstraint&) = default;
    CWfmDayConstraint& operator=(const CWfmDayConstraint&) = default;
    virtual ~CWfmDayConstraint() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    CWfmDayInterval& GetDayInterval() { return m_interval; }
    const CWfmDayInterval& GetDayInterval() const { return m_interval; }
    void SetDayInterval(const CWfmDayInterval& interval) { m_interval = interval; }
    QOR_WORKFORCE_CONSTRAINT GetConstraintType() const { return m_constraint; }
    void SetConstraintType(QOR_WORKFORCE_CONSTRAINT kind) { m_constraint = kind; }

    BOOL operator==(const CWfmDayConstraint& o) const { return m_interval == o.m_interval && m_constraint == o.m_constraint; }
    BOOL operator!=(const CWfmDayConstraint& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);
    // Version 0 lacks the minutes: the day identifier alone, then the kind.
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    CWfmDayInterval m_interval;
    int m_constraint;
};

class CWfmDayIntervalPreference : public CWfmDayConstraint
{
public:
    CWfmDayIntervalPreference() : CWfmDayConstraint(CWfmDayInterval(KWFM_DAY_EMPTY, -1), -1) {}
    CWfmDayIntervalPreference(const CWfmDayInterval& interval, QOR_WORKFORCE_PREFERENCE preference)
        : CWfmDayConstraint(interval, preference)
    {
    }
    CWfmDayIntervalPreference(const CWfmDayIntervalPreference&) = default;
    CWfmDayIntervalPreference& operator=(const CWfmDayIntervalPreference&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    QOR_WORKFORCE_PREFERENCE GetPreference() const { return m_constraint; }
    void SetPreference(QOR_WORKFORCE_PREFERENCE p) { m_constraint = p; }
    // The greater preference when the day intervals are equal, else the day
    // interval order.
    BOOL operator>(const CWfmDayIntervalPreference& o) const
    {
        if (m_interval == o.m_interval)
            return m_constraint > o.m_constraint;
        return m_interval > o.m_interval;
    }

    CQorError SerializeQor(CArchive& ar) override;
};
