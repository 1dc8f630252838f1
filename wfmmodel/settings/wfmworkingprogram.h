#pragma once
// When the contact centre works: the daily working hours and the exception
// day intervals that do not count, and a limit of agents working in a day
// interval.
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmalgoparams.h"
#include "wfmmodel/planning/wfmdayid.h"

class CWorkforceDataContainer;

class CWfmRTWorkingProgram
{
public:
    CWfmRTWorkingProgram() = default;
    CWfmRTWorkingProgram(const CWfmRTWorkingProgram& o) : m_start(o.m_start), m_end(o.m_end) { m_exceptions.Copy(o.m_exceptions); }
    CWfmRTWorkingProgram& operator=(const CWfmRTWorkingProgram& o);
    virtual ~CWfmRTWorkingProgram() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Exceptions compared in order.
    int operator==(const CWfmRTWorkingProgram& o) const;
    int operator!=(const CWfmRTWorkingProgram& o) const { return !(*this == o); }
    void Validate();
    int GetDailyTimeStart() const { return m_start; }
    int GetDailyTimeEnd() const { return m_end; }
    // Kept in 0..1439.
    void SetDailyTimeStart(int minutes);
    void SetDailyTimeEnd(int minutes);
    void AddException(const CWfmDayInterval& exception) { m_exceptions.Add(exception); }
    void SetExceptions(const CArray<CWfmDayInterval>& exceptions) { m_exceptions.Copy(exceptions); }
    const CArray<CWfmDayInterval>& GetExceptions() const { return m_exceptions; }
    // Type 5: ids 100 (start) and 101 (end).
    void SetParamValue(QOR_WORKFORCE_PARAM_TYPE type, const CWfmParamValue& value);
    void GetParamValues(QOR_WORKFORCE_PARAM_TYPE type, CWfmParamValueArray& values) const;

    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_start = 0;
    int m_end = 1439;
    CArray<CWfmDayInterval> m_exceptions;
};

class CWfmRTWorkingAgents
{
public:
    CWfmRTWorkingAgents() = default;
    CWfmRTWorkingAgents(int maxAgents, const CWfmDayInterval& interval) : m_interval(interval), m_maxAgents(maxAgents) {}
    CWfmRTWorkingAgents(const CWfmRTWorkingAgents&) = default;
    CWfmRTWorkingAgents& operator=(const CWfmRTWorkingAgents&) = default;
    virtual ~CWfmRTWorkingAgents() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmRTWorkingAgents& o) const
    {
        return this == &o || (m_maxAgents == o.m_maxAgents && m_interval == o.m_interval);
    }
    int operator!=(const CWfmRTWorkingAgents& o) const { return !(*this == o); }
    // With both at least 0, the maximum becomes the smaller.
    void Validate(int limit)
    {
        if (m_maxAgents >= 0 && limit >= 0)
            m_maxAgents = std::min(m_maxAgents, limit);
    }

    virtual CQorError SerializeQor(CArchive& ar);

    CWfmDayInterval m_interval{KWFM_DAY_EMPTY, -1};
    int m_maxAgents = -1;
};

// Whether a time lies in the program's daily window and, with `checkExceptions`,
// outside its exception day intervals. An end of 1439 or more leaves the end
// of the day open.
int KwfmIsWorkingPeriod(const CWorkforceDataContainer& data, const CWfmRTWorkingProgram& program, const CQorTime& t,
                        int checkExceptions);
