#pragma once
// Benefit rules: what agents may choose for single days (a rule applies on
// the days its day identifier names, grants a working or a free day and may
// limit the shift types and start windows), the allocations that offer rules
// to human resources by their place in the ranking, and the agents' picks.
#include <map>
#include <set>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmvalues.h"
#include "wfmmodel/settings/wfmhumanres.h"

// 0 working, 1 free.
using QOR_WORKFORCE_RULE_DAY_TYPE = int;

// Which part of the agent ranking an allocation addresses.
class CWfmMinMaxPercentPointsRankData
{
public:
    CWfmMinMaxPercentPointsRankData(int minRank = -1, int maxRank = -1) : m_min(minRank), m_max(maxRank) {}
    CWfmMinMaxPercentPointsRankData(const CWfmMinMaxPercentPointsRankData&) = default;
    CWfmMinMaxPercentPointsRankData& operator=(const CWfmMinMaxPercentPointsRankData&) = default;
    virtual ~CWfmMinMaxPercentPointsRankData() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    BOOL operator==(const CWfmMinMaxPercentPointsRankData& o) const
    {
        return this == &o || (m_min == o.m_min && m_max == o.m_max);
    }
    BOOL operator!=(const CWfmMinMaxPercentPointsRankData& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    CWfmPercentRankPointsValue m_min;
    CWfmPercentRankPointsValue m_max;
};

// One allowed window of shift starts (wrapping past midnight when the
// minimum lies after the maximum) and, as a working value only, one end.
class CWfmBenefitShiftsIntervalsData
{
public:
    explicit CWfmBenefitShiftsIntervalsData(int = 0) {}
    CWfmBenefitShiftsIntervalsData(const CWfmBenefitShiftsIntervalsData&) = default;
    CWfmBenefitShiftsIntervalsData& operator=(const CWfmBenefitShiftsIntervalsData&) = default;
    virtual ~CWfmBenefitShiftsIntervalsData() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // The end takes no part.
    BOOL operator==(const CWfmBenefitShiftsIntervalsData& o) const
    {
        return m_minStart == o.m_minStart && m_maxStart == o.m_maxStart;
    }
    BOOL operator!=(const CWfmBenefitShiftsIntervalsData& o) const { return !(*this == o); }
    int GetMinStartTime() const { return m_minStart; }
    int GetMaxStartTime() const { return m_maxStart; }
    bool IsValidStartTime(int minutes) const;
    bool IsValidEndTime(int minutes) const { return m_end == -1 || m_end == minutes; }
    // The two starts; the end is not stored.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_minStart = 0;
    int m_maxStart = 0;
    int m_end = -1;
};

class CWfmBenefitRuleShifts : public CReferenceCount
{
public:
    CWfmBenefitRuleShifts() = default;
    CWfmBenefitRuleShifts(const CWfmBenefitRuleShifts& o) : CReferenceCount(), m_windows(o.m_windows), m_types(o.m_types) {}
    CWfmBenefitRuleShifts& operator=(const CWfmBenefitRuleShifts& o)
    {
        m_windows = o.m_windows;
        m_types = o.m_types;
        return *this;
    }
    ~CWfmBenefitRuleShifts() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmBenefitRuleShifts& o) const;
    int operator!=(const CWfmBenefitRuleShifts& o) const { return !(*this == o); }

    int IsFullDay() const { return m_windows.empty() && m_types.empty() ? 1 : 0; }
    // Any start and end without windows; the shift types take no part.
    bool IsValidShiftInterval(int start, int end) const;
    bool HasShiftType(int type) const { return m_types.count(type) > 0; }
    void AddShiftType(int type) { m_types.insert(type); }
    int RemoveShiftType(int type) { return m_types.erase(type) ? 1 : 0; }
    // Inserted before `position` when it lies strictly inside (0, count - 1);
    // appended otherwise.
    void AddIntervalsData(const CWfmBenefitShiftsIntervalsData& window, int position);
    int RemoveIntervalsData(int position);
    std::vector<CWfmBenefitShiftsIntervalsData>& GetIntervalsData() { return m_windows; }
    const std::vector<CWfmBenefitShiftsIntervalsData>& GetIntervalsData() const { return m_windows; }
    std::set<int>& GetShiftTypes() { return m_types; }
    const std::set<int>& GetShiftTypes() const { return m_types; }

    // The shift types, then the windows.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

private:
    std::vector<CWfmBenefitShiftsIntervalsData> m_windows;
    std::set<int> m_types;
};

class CWfmBenefitRule : public CReferenceCount
{
public:
    explicit CWfmBenefitRule(int id = -1);
    // Shares the source's shift object.
    CWfmBenefitRule(const CWfmBenefitRule& o);
    // Copies the source's shift content into its own shift object.
    CWfmBenefitRule& operator=(const CWfmBenefitRule& o);
    ~CWfmBenefitRule() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmBenefitRule& o) const;
    int operator!=(const CWfmBenefitRule& o) const { return !(*this == o); }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    CString GetRuleName() const { return m_name; }
    void SetRuleName(CString name) { m_name = std::move(name); }
    QOR_WORKFORCE_RULE_DAY_TYPE GetRuleType() const { return m_type; }
    void SetRuleType(QOR_WORKFORCE_RULE_DAY_TYPE type) { m_type = type; }
    CWfmDayIdentifier GetDayID() const { return m_day; }
    void SetDayID(CWfmDayIdentifier day) { m_day = day; }
    int GetNumberChoices() const { return m_choices; }
    void SetNumberChoices(int n) { m_choices = n; }

    // id, active, name, type, choices, day, shift object.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_active = TRUE;
    boost::intrusive_ptr<CWfmBenefitRuleShifts> m_shifts;

private:
    int m_id;
    CString m_name;
    QOR_WORKFORCE_RULE_DAY_TYPE m_type = 0;
    CWfmDayIdentifier m_day;
    int m_choices = 1;
};

// The smaller of -2 and the smallest id of the entries less one.
template <class Array>
int KwfmGetNextInsertID(const Array& entries)
{
    int next = -2;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (entries[i] && entries[i]->GetID() <= next)
            next = entries[i]->GetID() - 1;
    return next;
}

class CWfmBenefitRulesList : public CArray<boost::intrusive_ptr<CWfmBenefitRule>>, public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CWfmBenefitRule> GetRule(int id) const;
    int GetNextInsertID() const { return KwfmGetNextInsertID(*this); }
    void SwitchItems(int a, int b);
    // New rules with their own shift objects; null entries dropped.
    boost::intrusive_ptr<CWfmBenefitRulesList> Clone() const;
    int operator==(const CWfmBenefitRulesList& o) const;
    int operator!=(const CWfmBenefitRulesList& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);
};

class CWfmBenefitRulesAllocation : public CReferenceCount
{
public:
    explicit CWfmBenefitRulesAllocation(int id = -1) : m_id(id) {}
    CWfmBenefitRulesAllocation(const CWfmBenefitRulesAllocation& o) : CReferenceCount() { *this = o; }
    CWfmBenefitRulesAllocation& operator=(const CWfmBenefitRulesAllocation& o);
    ~CWfmBenefitRulesAllocation() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Human resources and rule ids compare regardless of order.
    int operator==(const CWfmBenefitRulesAllocation& o) const;
    int operator!=(const CWfmBenefitRulesAllocation& o) const { return !(*this == o); }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    CArray<int, int>& GetSelectedRules() { return m_rules; }
    const CArray<int, int>& GetSelectedRules() const { return m_rules; }
    void AddSelectedRule(int id) { m_rules.Add(id); }
    int Find(int id) const;

    // active, id, ranking range, human resources, rule ids.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_active = TRUE;
    CWfmHumanResIdentifierSortArray m_humanRes;
    CWfmMinMaxPercentPointsRankData m_range{-1, -1};

private:
    int m_id;
    CArray<int, int> m_rules;
};

class CWfmBenefitRulesAllocationList : public CArray<boost::intrusive_ptr<CWfmBenefitRulesAllocation>>,
                                       public CReferenceCount
{
public:
    CWfmBenefitRulesAllocationList() : m_rules(new CWfmBenefitRulesList()) {}

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    boost::intrusive_ptr<CWfmBenefitRulesAllocation> GetRule(int id) const;
    int GetNextInsertID() const { return KwfmGetNextInsertID(*this); }
    void SwitchItems(int a, int b);
    boost::intrusive_ptr<CWfmBenefitRulesList> GetBenefitRules() const { return m_rules; }
    void SetBenefitRules(boost::intrusive_ptr<CWfmBenefitRulesList> rules) { m_rules = std::move(rules); }
    // Shares nothing with the source.
    boost::intrusive_ptr<CWfmBenefitRulesAllocationList> Clone() const;
    int operator==(const CWfmBenefitRulesAllocationList& o) const;
    int operator!=(const CWfmBenefitRulesAllocationList& o) const { return !(*this == o); }
    // The catalogue, then the allocations.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    boost::intrusive_ptr<CWfmBenefitRulesList> m_rules;
};

class CWfmDayBenefitRuleSelection : public CReferenceCount
{
public:
    CWfmDayBenefitRuleSelection() : m_shifts(new CWfmBenefitRuleShifts()) {}
    // Shares the source's shift object.
    CWfmDayBenefitRuleSelection(const CWfmDayBenefitRuleSelection& o)
        : CReferenceCount(), m_shifts(o.m_shifts), m_ruleId(o.m_ruleId)
    {
    }
    // Copies the shift content into its own object.
    CWfmDayBenefitRuleSelection& operator=(const CWfmDayBenefitRuleSelection& o);
    ~CWfmDayBenefitRuleSelection() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmDayBenefitRuleSelection& o) const;
    int operator!=(const CWfmDayBenefitRuleSelection& o) const { return !(*this == o); }
    int GetRuleID() const { return m_ruleId; }
    void SetRuleID(int id) { m_ruleId = id; }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    boost::intrusive_ptr<CWfmBenefitRuleShifts> m_shifts;

private:
    int m_ruleId = -1;
};

class CWfmAgentBenefitRulesSelection : public CReferenceCount
{
public:
    CWfmAgentBenefitRulesSelection() : m_selectionTime(GetINVALID_TIME()) {}
    CWfmAgentBenefitRulesSelection(const CWfmAgentBenefitRulesSelection& o) : CWfmAgentBenefitRulesSelection()
    {
        *this = o;
    }
    CWfmAgentBenefitRulesSelection& operator=(const CWfmAgentBenefitRulesSelection& o);
    ~CWfmAgentBenefitRulesSelection() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    // The available rules take no part.
    int operator==(const CWfmAgentBenefitRulesSelection& o) const;
    int operator!=(const CWfmAgentBenefitRulesSelection& o) const { return !(*this == o); }

    // 0: the selection time and the day picks; 1: + the available rules.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    std::map<CQorTime, boost::intrusive_ptr<CWfmDayBenefitRuleSelection>> m_days;
    CQorTime m_selectionTime;
    // Day offset of the picking period (0, 1, ...) to the rules offered.
    std::map<int, std::vector<int>> m_available;
};

class CWfmBenefitRulesSelectionParams : public CReferenceCount
{
public:
    CWfmBenefitRulesSelectionParams() = default;
    CWfmBenefitRulesSelectionParams(const CWfmBenefitRulesSelectionParams& o) : CReferenceCount() { *this = o; }
    // Deep; null selections are left out.
    CWfmBenefitRulesSelectionParams& operator=(const CWfmBenefitRulesSelectionParams& o);
    ~CWfmBenefitRulesSelectionParams() override = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    int operator==(const CWfmBenefitRulesSelectionParams& o) const;
    int operator!=(const CWfmBenefitRulesSelectionParams& o) const { return !(*this == o); }

    // Count, then per agent its id and its selection's own form.
    virtual CQorError SerializeQor(CArchive& ar);

    std::map<int, boost::intrusive_ptr<CWfmAgentBenefitRulesSelection>> m_agents;
};
