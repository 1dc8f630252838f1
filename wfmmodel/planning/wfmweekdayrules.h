#pragma once
// Settings of the automatic-scheduling rules list scoped to a day and a set
// of human resources: weekday constraints, team constraints, weekday
// rotations and shift rotations. Plain values, held by value and copied whole.
#include <functional>
#include <set>

#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmrulerounds.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmAutoScheduleWeekdayBase
{
public:
    explicit CWfmAutoScheduleWeekdayBase(int key = -1) : m_key(key) {}
    // Key -1, active, the day, and exactly the one target user.
    CWfmAutoScheduleWeekdayBase(const CWfmDayIdentifier& day, const CWfmHumanResIdentifier& target);
    CWfmAutoScheduleWeekdayBase(const CWfmAutoScheduleWeekdayBase&) = default;
    CWfmAutoScheduleWeekdayBase& operator=(const CWfmAutoScheduleWeekdayBase&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int operator==(const CWfmAutoScheduleWeekdayBase& o) const;
    int operator!=(const CWfmAutoScheduleWeekdayBase& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_key;
    BOOL m_active = TRUE;
    CWfmDayIdentifier m_day;
    CWfmHumanResIdentifierSortArray m_targets;

protected:
    // The complete base form, then the own version byte and body; a failing
    // base part stops before the own version byte.
    CQorError SerializeWithOwn(CArchive& ar, BYTE current, const std::function<CQorError(int)>& own);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
};

class CWfmAutoScheduleWdConstraints : public CWfmAutoScheduleWeekdayBase
{
public:
    using CWfmAutoScheduleWeekdayBase::CWfmAutoScheduleWeekdayBase;

    static BYTE GetCurrentSerializeVersion() { return 2; }

    int operator==(const CWfmAutoScheduleWdConstraints& o) const;
    int operator!=(const CWfmAutoScheduleWdConstraints& o) const { return !(*this == o); }
    CQorError SerializeQor(CArchive& ar) override;

    CWfmASMinMaxAgentNumberData m_agentsPerDay;
    CWfmNumberPercentValueT<int> m_maxSimultaneous;
    CWfmASWorkingHoursData m_workingHours;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
};

class CWfmAutoScheduleTeamConstraints : public CWfmAutoScheduleWeekdayBase
{
public:
    using CWfmAutoScheduleWeekdayBase::CWfmAutoScheduleWeekdayBase;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    int operator==(const CWfmAutoScheduleTeamConstraints& o) const;
    int operator!=(const CWfmAutoScheduleTeamConstraints& o) const { return !(*this == o); }
    CQorError SerializeQor(CArchive& ar) override;

    // Nothing sets or reads it yet; it starts at 0 rather than undefined.
    int m_teamValue = 0;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmAutoScheduleWdRotation : public CWfmAutoScheduleWeekdayBase
{
public:
    using CWfmAutoScheduleWeekdayBase::CWfmAutoScheduleWeekdayBase;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    int operator==(const CWfmAutoScheduleWdRotation& o) const;
    int operator!=(const CWfmAutoScheduleWdRotation& o) const { return !(*this == o); }
    CQorError SerializeQor(CArchive& ar) override;

    CWfmAutoScheduleRotationData m_rotation;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmAutoScheduleShiftRotation : public CWfmAutoScheduleWeekdayBase
{
public:
    using CWfmAutoScheduleWeekdayBase::CWfmAutoScheduleWeekdayBase;

    static BYTE GetCurrentSerializeVersion() { return 0; }

    bool IsRotationShift(int shiftType) const { return m_shiftTypes.count(shiftType) != 0; }
    int operator==(const CWfmAutoScheduleShiftRotation& o) const;
    int operator!=(const CWfmAutoScheduleShiftRotation& o) const { return !(*this == o); }
    CQorError SerializeQor(CArchive& ar) override;

    CWfmAutoScheduleRotationData m_rotation;
    std::set<int> m_shiftTypes;

protected:
    CQorError Serialize0(CArchive& ar);
};
