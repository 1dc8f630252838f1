#pragma once
// The scheduling settings of one human resource: priority, rest between
// shifts, default activity, satisfaction factor, staffing distribution and
// whether start and break times stay alike across days.
#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmserialize.h"

class CWfmHumanResSchedKeepStart
{
public:
    virtual ~CWfmHumanResSchedKeepStart() = default;
    CWfmHumanResSchedKeepStart() = default;
    CWfmHumanResSchedKeepStart(const CWfmHumanResSchedKeepStart&) = default;
    CWfmHumanResSchedKeepStart& operator=(const CWfmHumanResSchedKeepStart&) = default;
    BOOL operator==(const CWfmHumanResSchedKeepStart& o) const
    {
        return this == &o || (m_sameStart == o.m_sameStart && m_sameStartWeek == o.m_sameStartWeek &&
                              m_sameBreak == o.m_sameBreak && m_sameBreakWeek == o.m_sameBreakWeek);
    }
    BOOL operator!=(const CWfmHumanResSchedKeepStart& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_sameStart = 0;
    int m_sameStartWeek = 1;
    int m_sameBreak = 0;
    int m_sameBreakWeek = 0;
};

class CWfmHumanResSchedSettings : public virtual CReferenceCount
{
public:
    CWfmHumanResSchedSettings() = default;
    CWfmHumanResSchedSettings(const CWfmHumanResSchedSettings& o) : CReferenceCount() { *this = o; }
    CWfmHumanResSchedSettings& operator=(const CWfmHumanResSchedSettings& o);

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    int operator==(const CWfmHumanResSchedSettings& o) const;
    int operator!=(const CWfmHumanResSchedSettings& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

    int m_priority = 5;
    int m_gap = 720;
    int m_defaultActivity = -1;
    double m_satisfaction = 0.5;
    int m_scheduleOnlyAgents = 1;
    double m_unskilledAgents = 1.0;
    double m_unskilledSupervisors = 0.0;
    CWfmHumanResSchedKeepStart m_keepStart;
};
