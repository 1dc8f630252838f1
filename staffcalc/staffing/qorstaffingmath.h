#pragma once
// The queueing arithmetic of staffing: Erlang C for one queue served by N
// interchangeable agents, the search for the smallest agent count meeting a
// service level, average speed of answer or answer rate, the occupancy
// ceiling, shrinkage conversions, and the spreading of multi-skilled agents
// over the services of one interval.
//
// Wait probabilities come from the Erlang B recursion
//     B(0) = 1,  B(k) = A·B(k-1) / (k + A·B(k-1)),
//     C(N) = N·B(N) / (N - A·(1 - B(N)))        for N > A,
// which stays finite for every load (the textbook product of Poisson terms
// overflows a double above roughly 710 Erlangs) and agrees with it wherever
// that is finite. It costs O(N) per count, and a search walks from count to
// count in O(1).
//
// Understaffed counts (N <= A) have no steady state: every call waits
// (probability 1), none is answered within any threshold (service level 0),
// occupancy is 100%, and the average speed of answer and the wait of the
// delayed calls are unbounded: kUnboundedWait for the doubles here,
// KWFM_WAIT_UNBOUNDED_SECONDS for the integer seconds of a details record.
#include <boost/intrusive_ptr.hpp>

#include <climits>
#include <limits>
#include <set>

#include "staffcalc/staffing/agentskillsmap.h"
#include "staffcalc/staffing/staffreqrecords.h"
#include "wfmmodel/container/wfmperformance.h"

// The integer seconds of an unbounded wait in a details record.
constexpr int KWFM_WAIT_UNBOUNDED_SECONDS = INT_MAX;

class CKwfmASAgentRuntimeData;

class CQorStaffingMath
{
public:
    // An unbounded wait in seconds (the queue of an understaffed interval
    // grows without limit).
    static constexpr double kUnboundedWait = std::numeric_limits<double>::infinity();
    // The base-staffing search gives up after this many counts (it normally
    // needs a handful); the count it reached is then kept.
    static constexpr int kMaxSearchSteps = 100000;
    // Loads above this many Erlangs are not staffed (-1): no real queue has
    // them, and counts derived from them would leave the range of an int.
    static constexpr double kMaxLoad = 1.0e6;
    // An answer-rate target (percent times the answer-rate factor) is never
    // asked above this fraction: 1 or more can never be met.
    static constexpr double kMaxAnswerRateTarget = 0.9999;

    // The agent source of the multi-skill allocation.
    class CServiceRequirementsDataGen
    {
    public:
        virtual int GetAgentCount() const = 0;
        virtual int GetAgentIDAt(int index) const = 0;
        // The agent's skill value in the service; -1 when it has none.
        virtual int GetAgentServiceSkill(int index, int serviceId) const = 0;
        // The share of one agent this agent contributes.
        virtual double GetAgentAvailability(int index) const = 0;

    protected:
        ~CServiceRequirementsDataGen() = default;
    };

    CQorStaffingMath() = default;
    ~CQorStaffingMath() = default;
    CQorStaffingMath& operator=(const CQorStaffingMath&) = default;

    // Service level (fraction answered within T seconds); 0 for N <= 0 and
    // for understaffed counts.
    static double ComputeServiceLevel(double rate, double aht, int agents, double threshold);
    // Average speed of answer in seconds; 0 for N <= 0, kUnboundedWait for
    // understaffed counts.
    static double ComputeASA(double rate, double aht, int agents);
    // The Erlang C probability that a call waits, for a load in Erlangs; 1
    // for understaffed counts (N <= 0 included).
    static double ComputeWaitProbability(double load, int agents);
    // The average wait of the calls that wait, AHT / (N - A); kUnboundedWait
    // for understaffed counts.
    static double ComputeDelayedWait(double rate, double aht, int agents);

    // Scheduled agents needed for productive agents under a shrinkage fraction.
    static double GetStaffRequirements(int productive, double shrinkage);
    // Productive agents among scheduled ones under a shrinkage fraction.
    static int GetStaffingBase(double scheduled, double shrinkage);
    // ceil(A + k·sqrt(A)).
    static int ComputeSafetyStaffing(double rate, double aht, double k);

    // The smallest agent count meeting the target (then raised to the
    // occupancy ceiling); -1 when there are no calls, no interval, no usable
    // handle time or an absurd load.
    static int ComputeBaseStaffingIn(int calls, int intervalSeconds, double aht, const CWfmPerformanceValueIn& target,
                                     double answerRateFactor, int answerRateTime);
    // Raises N until the rounded occupancy percent is within the target's ceiling.
    static void AdjustStaffByRequiredOccupancy(double rate, double aht, const CWfmPerformanceValueIn& target,
                                               int& agents);
    // Fills the out fields of the record for N agents; leaves it untouched
    // without calls or interval, or for N outside 1..2999.
    static void ComputeServiceLevelDetails(CKwfmStaffReqDetailsIn& details, int intervalSeconds, int agents);

    // Spreads the generator's agents over the record's services.
    static void AdjustServiceRequirements(CKwfmServiceStaffReq& record, const CServiceRequirementsDataGen& agents);
    // The same over the agents of a skills map; nothing happens without a map.
    static void AdjustServiceRequirements(CKwfmServiceStaffReq& record,
                                          const boost::intrusive_ptr<CKwfmAgentSkillsMap>& skills,
                                          const std::set<int>& agentIds);
    // What one more agent would still cover: the remaining requirements of
    // the services it would be spread over (the record is not changed); 0
    // without record or agent, or for an agent of no availability.
    static double ComputeAgentAllocServiceReq(const boost::intrusive_ptr<CKwfmServiceStaffReq>& record,
                                              const boost::intrusive_ptr<CKwfmASAgentRuntimeData>& agent);
};

// The agents of a skills map, by ascending id.
class CSrvReqDataGen : public CQorStaffingMath::CServiceRequirementsDataGen
{
public:
    CSrvReqDataGen(boost::intrusive_ptr<CKwfmAgentSkillsMap> skills, const std::set<int>& agentIds);

    int GetAgentCount() const override { return static_cast<int>(m_agents.size()); }
    int GetAgentIDAt(int index) const override;
    int GetAgentServiceSkill(int index, int serviceId) const override;
    double GetAgentAvailability(int index) const override;

private:
    boost::intrusive_ptr<CKwfmAgentSkillsMap> m_skills;
    std::vector<int> m_agents;
};

// The working record of one agent during the multi-skill allocation.
class CKwfmStaffMathAgentServices : public CReferenceCount
{
public:
    struct CAgServiceSkill
    {
        int serviceId;
        int weight;
    };

    // The skill source of Initialize.
    class CKwfmStaffMathAgentSkillGen
    {
    public:
        virtual int GetAgentSkillValue(int agentIndex, int serviceId) const = 0;

    protected:
        ~CKwfmStaffMathAgentSkillGen() = default;
    };

    CKwfmStaffMathAgentServices(int agentId, int agentIndex, double availability);
    ~CKwfmStaffMathAgentServices() override = default;

    void Initialize(CKwfmServiceStaffReq& record, const CQorStaffingMath::CServiceRequirementsDataGen& agents);
    // Over the skills record of a scheduler agent (the index is not used).
    void Initialize(CKwfmServiceStaffReq& record, const boost::intrusive_ptr<CKwfmASAgentRuntimeData>& agent);
    // The one procedure behind every Initialize: the services this agent is
    // spread over, against the record's current staff working.
    void Initialize(const CKwfmServiceStaffReq& record, const CKwfmStaffMathAgentSkillGen& skills);

    int GetAgentID() const { return m_agentId; }
    int GetAgentIndex() const { return m_agentIndex; }
    double GetAvailability() const { return m_availability; }
    int GetWeightTotal() const { return m_weightTotal; }
    const std::vector<CAgServiceSkill>& GetServices() const { return m_services; }

private:
    int m_agentId;
    int m_agentIndex;
    double m_availability;
    int m_weightTotal = 0;
    std::vector<CAgServiceSkill> m_services;
};
