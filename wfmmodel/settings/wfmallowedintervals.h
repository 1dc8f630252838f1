#pragma once
// Where something may be placed inside a bounding interval: everything
// outside the working intervals starts denied; rules allow or deny further
// time, the first claim on a moment winning; what is not denied at the end
// is allowed. Lists hold half-open intervals, sorted, disjoint, not touching.
#include "platform/collections.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWfmAllowedIntervals
{
public:
    using List = CArray<CWfmTimeInterval>;

    CWfmAllowedIntervals() = default;
    void Clear();
    void Initialize(const CWfmTimeInterval& bounds, const List& working);
    void AddIntervalAllow(const CWfmTimeInterval& p) { Claim(p, m_deny, m_allow); }
    void AddIntervalDeny(const CWfmTimeInterval& p) { Claim(p, m_allow, m_deny); }
    void Finalize();
    const List& GetIntervalsAllow() const { return m_allow; }
    const List& GetIntervalsDeny() const { return m_deny; }

    // Union and difference of one interval with a list.
    static void AddInterval(List& list, const CWfmTimeInterval& n);
    static void RemoveInterval(List& list, const CWfmTimeInterval& r);
    static void AddIntervals(List& list, const List& other);
    static void RemoveIntervals(List& list, const List& other);

private:
    // The part of p inside the bounds and outside `blocked` joins `into`.
    void Claim(const CWfmTimeInterval& p, const List& blocked, List& into);

    List m_allow;
    List m_deny;
    CWfmTimeInterval m_bounds;
};
