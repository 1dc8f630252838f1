#pragma once
// The shift-trading rules of a human resource: with whom its agents may
// trade, which shifts may be traded (by shift type and day interval), which
// queues the trade concerns, and how strictly the two shifts must agree.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/settings/wfmdefaultmaker.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWorkforceDataContainer;

inline constexpr QOR_WORKFORCE_CONSTRAINT KWFM_CONSTRAINT_INCLUDED = 100;
inline constexpr QOR_WORKFORCE_CONSTRAINT KWFM_CONSTRAINT_EXCLUDED = 101;

class CWfmDayIntervalShiftConstraint
{
public:
    CWfmDayIntervalShiftConstraint(int shiftType = -1, const CWfmDayInterval& interval = CWfmDayInterval(),
                                   QOR_WORKFORCE_CONSTRAINT constraint = -1)
        : m_shiftType(shiftType), m_interval(interval), m_constraint(constraint)
    {
    }
    CWfmDayIntervalShiftConstraint(const CWfmDayIntervalShiftConstraint&) = default;
    CWfmDayIntervalShiftConstraint& operator=(const CWfmDayIntervalShiftConstraint&) = default;
    virtual ~CWfmDayIntervalShiftConstraint() = default;

    int operator==(const CWfmDayIntervalShiftConstraint& o) const
    {
        return this == &o || (m_shiftType == o.m_shiftType && m_interval == o.m_interval && m_constraint == o.m_constraint);
    }
    int operator!=(const CWfmDayIntervalShiftConstraint& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_shiftType;
    CWfmDayInterval m_interval;
    QOR_WORKFORCE_CONSTRAINT m_constraint;
};

class CWfmHumanResSchedTradeRules : public virtual CReferenceCount
{
public:
    using Lists = CArray<boost::intrusive_ptr<CWfmAllowedHumanResList>>;

    // With a nonzero argument: all queues, all users (flag FALSE), and every
    // weekday's whole day included.
    explicit CWfmHumanResSchedTradeRules(int withDefaults = 0);
    CWfmHumanResSchedTradeRules(const CWfmHumanResSchedTradeRules& o) : CReferenceCount() { *this = o; }
    CWfmHumanResSchedTradeRules& operator=(const CWfmHumanResSchedTradeRules& o);

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    BOOL operator==(const CWfmHumanResSchedTradeRules& o) const;
    BOOL operator!=(const CWfmHumanResSchedTradeRules& o) const { return !(*this == o); }

    const CWfmHumanResIdentifierSortArray& GetServiceBindings() const { return m_services; }
    void SetServiceBindings(const CWfmHumanResIdentifierSortArray& s) { m_services = s; }
    void AddServiceBinding(const CWfmHumanResIdentifier& id) { m_services.AddUnique(id); }
    const Lists& GetAllowedAgents() const { return m_allowed; }
    void SetAllowedAgents(const Lists& lists);
    void AddAllowedAgents(boost::intrusive_ptr<CWfmAllowedHumanResList> list)
    {
        if (list)
            m_allowed.Add(list);
    }
    int HasAllowedAgents() const;
    const CArray<CWfmDayIntervalShiftConstraint>& GetDayShiftConstraints() const { return m_days; }
    void SetDayShiftConstraints(const CArray<CWfmDayIntervalShiftConstraint>& days) { m_days.Copy(days); }
    void AddDayShiftConstraints(const CWfmDayIntervalShiftConstraint& c);
    // The first entry for the shift type that decides: an excluded interval
    // the shift meets, or an included interval that holds it.
    int CanTradeShift(int shiftType, const CWfmTimeInterval& shift, const CWorkforceDataContainer& data) const;
    // 0: in no allowed list; else the first list holding the agent decides:
    // 2 when it allows, 1 when it does not.
    int GetAgentTradeMode(int agent, const CQorTime& time, const CWorkforceDataContainer& data, int requestingAgent) const;

    virtual CQorError SerializeQor(CArchive& ar);

    int m_constraintsMode = 1;
    int m_servicesMode = 1;
    int m_skillsMode = 1;
    int m_shiftTypeMode = 1;
    int m_shiftLengthMode = 1;

private:
    CWfmHumanResIdentifierSortArray m_services;
    Lists m_allowed;
    CArray<CWfmDayIntervalShiftConstraint> m_days;
};

// The default entry is made with defaults (not the empty constructor).
template <>
struct CWfmResourceDefaultMaker<CWfmHumanResSchedTradeRules> {
    static boost::intrusive_ptr<CWfmHumanResSchedTradeRules> Make() { return new CWfmHumanResSchedTradeRules(1); }
};
