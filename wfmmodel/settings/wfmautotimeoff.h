#pragma once
// Automatic time-off rules: for sets of human resources, within which coming
// periods, for which time-off types and under which limits automatic time
// off applies, and when it does not.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmranges.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmAutomaticTimeOffExceptions
{
public:
    CWfmAutomaticTimeOffExceptions() = default;
    CWfmAutomaticTimeOffExceptions(const CWfmAutomaticTimeOffExceptions& o) { *this = o; }
    CWfmAutomaticTimeOffExceptions& operator=(const CWfmAutomaticTimeOffExceptions& o);
    virtual ~CWfmAutomaticTimeOffExceptions() = default;

    int operator==(const CWfmAutomaticTimeOffExceptions& o) const;
    int operator!=(const CWfmAutomaticTimeOffExceptions& o) const { return !(*this == o); }
    int GetDenyTimeOffDuringTrialPeriod() const { return m_trial; }
    void SetDenyTimeOffDuringTrialPeriod(int v) { m_trial = v; }
    int GetDenyTimeOffDuringPublishedPeriod() const { return m_published; }
    void SetDenyTimeOffDuringPublishedPeriod(int v) { m_published = v; }
    void GetExceptions(CArray<CWfmDayInterval>& out) const { out.Copy(m_intervals); }
    void SetExceptions(const CArray<CWfmDayInterval>& in) { m_intervals.Copy(in); }
    void AddException(const CWfmDayInterval& interval);
    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_trial = 0;
    int m_published = 0;
    CArray<CWfmDayInterval> m_intervals;
};

class CWfmAutomaticTimeOffSettings : public CReferenceCount
{
public:
    CWfmAutomaticTimeOffSettings() = default;
    CWfmAutomaticTimeOffSettings(const CWfmAutomaticTimeOffSettings& o) : CReferenceCount() { *this = o; }
    CWfmAutomaticTimeOffSettings& operator=(const CWfmAutomaticTimeOffSettings& o);
    ~CWfmAutomaticTimeOffSettings() override;

    // Every type of this object must occur in the other's (not the reverse).
    int operator==(const CWfmAutomaticTimeOffSettings& o) const;
    int operator!=(const CWfmAutomaticTimeOffSettings& o) const { return !(*this == o); }
    void GetSelectedTimeOffTypes(CArray<int, int>& out) const { out.Copy(m_types); }
    void SetSelectedTimeOffTypes(const CArray<int, int>& in) { m_types.Copy(in); }
    CWfmNumberPercentValueT<int> GetMaxSimultaneousAgentsFree() const { return m_maxFree; }
    void SetMaxSimultaneousAgentsFree(CWfmNumberPercentValueT<int> v) { m_maxFree = v; }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_maxDays = 1;
    int m_startCount = 1;
    int m_startUnit = 0;
    int m_endCount = 7;
    int m_endUnit = 0;
    int m_minGap = 1;
    int m_creditDays = 1;

private:
    CArray<int, int> m_types;
    CWfmNumberPercentValueT<int> m_maxFree;
};

class CWfmAutomaticTimeOffRules : public CReferenceCount
{
public:
    using Settings = CArray<boost::intrusive_ptr<CWfmAutomaticTimeOffSettings>>;

    CWfmAutomaticTimeOffRules() = default;
    CWfmAutomaticTimeOffRules(const CWfmAutomaticTimeOffRules& o) : CReferenceCount() { *this = o; }
    CWfmAutomaticTimeOffRules& operator=(const CWfmAutomaticTimeOffRules& o);
    ~CWfmAutomaticTimeOffRules() override;

    int operator==(const CWfmAutomaticTimeOffRules& o) const;
    int operator!=(const CWfmAutomaticTimeOffRules& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_enabled = 1;
    CWfmHumanResIdentifierSortArray m_resources;
    Settings m_settings;
    CWfmAutomaticTimeOffExceptions m_exceptions;
};

class CWfmAutomaticTimeOffRulesList : public CArray<boost::intrusive_ptr<CWfmAutomaticTimeOffRules>>, public CReferenceCount
{
public:
    // Rule sets compared position by position.
    int operator==(const CWfmAutomaticTimeOffRulesList& o) const;
    int operator!=(const CWfmAutomaticTimeOffRulesList& o) const { return !(*this == o); }
    boost::intrusive_ptr<CWfmAutomaticTimeOffRulesList> Clone() const;
    virtual CQorError SerializeQor(CArchive& ar);
};
