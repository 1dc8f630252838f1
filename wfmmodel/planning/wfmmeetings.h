#pragma once
// Recurring team and feedback meetings that the automatic scheduler places:
// who leads, who takes part, which activity, how long, from when, within
// which daily window, how they repeat and on which weekdays.
#include <set>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmAutoScheduleMeetingData
{
public:
    CWfmAutoScheduleMeetingData();
    CWfmAutoScheduleMeetingData(const CWfmAutoScheduleMeetingData&) = default;
    CWfmAutoScheduleMeetingData& operator=(const CWfmAutoScheduleMeetingData&) = default;
    virtual ~CWfmAutoScheduleMeetingData() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int operator==(const CWfmAutoScheduleMeetingData& o) const;
    int operator!=(const CWfmAutoScheduleMeetingData& o) const { return !(*this == o); }
    // Aligns duration and daily window to a grid of n minutes (n > 0).
    void Validate(int n);
    int IsAllowedWeekday(int weekday) const { return m_weekdays.empty() || m_weekdays.count(weekday); }

    virtual CQorError SerializeQor(CArchive& ar);

    int m_active = 1;
    int m_supervisor = -1;
    KWFM_AUTO_SCHEDULE_MEETING_TYPE m_type = 0;
    int m_activity = -1;
    int m_duration = 30;
    CWfmHumanResIdentifierSortArray m_targets;
    CQorTime m_start;
    std::set<int> m_weekdays;
    int m_dailyStart = 0;
    int m_dailyEnd = 1439;
    QOR_WORKFORCE_REPETITION_TYPE m_repetition = -1;
    int m_repeatEach = 1;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmAutoScheduleMeetings : public CArray<CWfmAutoScheduleMeetingData>, public CReferenceCount
{
public:
    int operator==(const CWfmAutoScheduleMeetings& o) const;
    int operator!=(const CWfmAutoScheduleMeetings& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);
};
