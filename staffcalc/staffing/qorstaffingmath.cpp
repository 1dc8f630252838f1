#include "staffcalc/staffing/qorstaffingmath.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/exceptions.h"
#include "staffcalc/staffing/asagentruntime.h"

namespace {

// Real results become ints by adding 0.5 and truncating; out-of-range values
// saturate instead of overflowing.
int RoundToInt(double v)
{
    const double r = std::trunc(v + 0.5);
    if (!(r > static_cast<double>(INT_MIN)))
        return std::isnan(r) ? 0 : INT_MIN;
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(r);
}

bool Understaffed(double load, int agents)
{
    // A load that is not a number staffs nothing.
    return agents <= 0 || !(static_cast<double>(agents) > load);
}

// C from B(N); only for N > A.
double WaitFromBlocking(double load, int agents, double blocking)
{
    const double n = agents;
    return std::min(1.0, n * blocking / (n - load * (1.0 - blocking)));
}

double ServiceLevelFromWait(double wait, double load, double aht, int agents, double threshold)
{
    if (Understaffed(load, agents))
        return 0.0;
    // Without handle time every call is answered at once.
    const double late = aht > 0.0 ? wait * std::exp(-(agents - load) * threshold / aht) : 0.0;
    return std::clamp(1.0 - late, 0.0, 1.0);
}

double AsaFromWait(double wait, double load, double aht, int agents)
{
    if (Understaffed(load, agents))
        return CQorStaffingMath::kUnboundedWait;
    return wait * aht / (agents - load);
}

// Walks the Erlang B recursion from count to count: a step up is one
// recursion step; a step down reads the last counts kept, and recomputes
// from 0 only when the walk leaves them.
class CErlangWalk
{
public:
    CErlangWalk(double load, int agents) : m_load(load) { ComputeFromZero(std::max(agents, 0)); }

    int Agents() const { return m_agents; }
    double Wait() const
    {
        if (Understaffed(m_load, m_agents))
            return 1.0;
        return WaitFromBlocking(m_load, m_agents, Kept(m_agents));
    }

    void MoveTo(int agents)
    {
        agents = std::max(agents, 0);
        if (agents > m_highest) {
            double b = Kept(m_highest);
            for (int k = m_highest + 1; k <= agents; ++k) {
                b = m_load * b / (k + m_load * b);
                Keep(k, b);
            }
            m_highest = agents;
        } else if (agents < m_highest - kKept + 1) {
            ComputeFromZero(agents);
        }
        m_agents = agents;
    }

private:
    static constexpr int kKept = 64;

    void ComputeFromZero(int agents)
    {
        double b = 1.0;
        Keep(0, b);
        for (int k = 1; k <= agents; ++k) {
            b = m_load * b / (k + m_load * b);
            Keep(k, b);
        }
        m_highest = agents;
        m_agents = agents;
    }
    void Keep(int k, double b) { m_kept[static_cast<std::size_t>(k % kKept)] = b; }
    double Kept(int k) const { return m_kept[static_cast<std::size_t>(k % kKept)]; }

    double m_load;
    int m_agents = 0;
    int m_highest = 0;
    // Only counts the walk has computed are ever read back.
    std::array<double, kKept> m_kept;
};

// ceil(A + k·sqrt(A)), kept inside the range of an int (callers refuse
// loads far below that bound).
int SafetyCount(double load, double k)
{
    const double v = std::ceil(load + k * std::sqrt(std::max(load, 0.0)));
    if (!(v > 0.0))
        return 0;
    return v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

}  // namespace

double CQorStaffingMath::ComputeWaitProbability(double load, int agents)
{
    if (Understaffed(load, agents))
        return 1.0;
    if (load <= 0.0)
        return 0.0;
    return CErlangWalk(load, agents).Wait();
}

double CQorStaffingMath::ComputeServiceLevel(double rate, double aht, int agents, double threshold)
{
    if (agents <= 0)
        return 0.0;
    const double load = rate * aht;
    return ServiceLevelFromWait(ComputeWaitProbability(load, agents), load, aht, agents, threshold);
}

double CQorStaffingMath::ComputeASA(double rate, double aht, int agents)
{
    if (agents <= 0)
        return 0.0;
    const double load = rate * aht;
    return AsaFromWait(ComputeWaitProbability(load, agents), load, aht, agents);
}

double CQorStaffingMath::ComputeDelayedWait(double rate, double aht, int agents)
{
    const double load = rate * aht;
    if (Understaffed(load, agents))
        return kUnboundedWait;
    return aht / (agents - load);
}

double CQorStaffingMath::GetStaffRequirements(int productive, double shrinkage)
{
    if (shrinkage >= 1.0)
        return productive;
    return productive / (1.0 - shrinkage);
}

int CQorStaffingMath::GetStaffingBase(double scheduled, double shrinkage)
{
    if (shrinkage >= 1.0)
        return RoundToInt(scheduled);
    return RoundToInt((1.0 - shrinkage) * scheduled);
}

int CQorStaffingMath::ComputeSafetyStaffing(double rate, double aht, double k)
{
    return SafetyCount(rate * aht, k);
}

int CQorStaffingMath::ComputeBaseStaffingIn(int calls, int intervalSeconds, double aht,
                                            const CWfmPerformanceValueIn& target, double answerRateFactor,
                                            int answerRateTime)
{
    if (intervalSeconds <= 0 || calls <= 0 || !(aht > 0.0) || !std::isfinite(aht))
        return -1;
    const double rate = static_cast<double>(calls) / intervalSeconds;
    const double load = rate * aht;
    if (!(load <= kMaxLoad))
        return -1;

    // measure(N) compared with the goal: < 0 too weak, > 0 too strong.
    const bool asaMode = target.IsASA() != 0;
    double goal = 0.0;
    double threshold = 0.0;
    int start = 0;
    if (asaMode) {
        goal = target.GetASA();
        start = SafetyCount(load, 1.0);
    } else {
        if (target.IsAnswerRate()) {
            goal = target.GetAnswerRate() / 100.0 * (answerRateFactor > 0.0 ? answerRateFactor : 1.0);
            goal = std::min(goal, kMaxAnswerRateTarget);
            threshold = answerRateTime;
        } else {
            goal = target.GetSLValue() / 100.0;
            threshold = target.GetSLInterval();
        }
        start = SafetyCount(load, goal);
        if (start > 3000) {
            AdjustStaffByRequiredOccupancy(rate, aht, target, start);
            return start;
        }
    }

    CErlangWalk walk(load, std::max(start, 1));
    auto compare = [&]() {
        const int n = walk.Agents();
        if (asaMode) {
            const double asa = AsaFromWait(walk.Wait(), load, aht, n);
            return asa > goal ? -1 : (asa < goal ? 1 : 0);
        }
        const double sl = ServiceLevelFromWait(walk.Wait(), load, aht, n, threshold);
        return sl < goal ? -1 : (sl > goal ? 1 : 0);
    };

    enum { kNeutral, kUp, kDown } direction = kNeutral;
    for (int step = 0; step < kMaxSearchSteps; ++step) {
        const int c = compare();
        if (c == 0)
            break;
        if (c < 0) {
            walk.MoveTo(walk.Agents() + 1);
            if (direction == kDown)
                break;
            direction = kUp;
        } else {
            if (direction == kUp || walk.Agents() <= 1)
                break;
            walk.MoveTo(walk.Agents() - 1);
            direction = kDown;
        }
    }
    int agents = walk.Agents();
    AdjustStaffByRequiredOccupancy(rate, aht, target, agents);
    return agents;
}

void CQorStaffingMath::AdjustStaffByRequiredOccupancy(double rate, double aht, const CWfmPerformanceValueIn& target,
                                                      int& agents)
{
    const double load = rate * aht;
    if (!(load > 0.0) || !(load <= kMaxLoad))
        return;
    const double ceiling = target.GetOccupancy();
    if (agents < 1)
        agents = 1;
    // Every count up to 100·A / (ceiling + 0.5) is above the ceiling: skip
    // them (less one, against rounding) instead of stepping through them.
    const double below = std::floor(100.0 * load / (ceiling + 0.5)) - 1.0;
    if (below > agents && below < static_cast<double>(INT_MAX))
        agents = static_cast<int>(below);
    while (std::trunc(100.0 * load / agents + 0.5) > ceiling && agents < INT_MAX)
        ++agents;
}

void CQorStaffingMath::ComputeServiceLevelDetails(CKwfmStaffReqDetailsIn& details, int intervalSeconds, int agents)
{
    if (intervalSeconds <= 0 || details.m_callsOffered <= 0 || agents < 1 || agents > 2999)
        return;
    const double aht = details.m_avgHandleTime;
    const double load = aht * details.m_callsOffered / intervalSeconds;
    if (Understaffed(load, agents)) {
        details.m_waitProbability = 100;
        details.m_avgSpeedOfAnswer = KWFM_WAIT_UNBOUNDED_SECONDS;
        details.m_avgDelayedWait = KWFM_WAIT_UNBOUNDED_SECONDS;
        details.m_serviceLevel = 0;
        details.m_occupancy = 100;
        return;
    }
    const double wait = ComputeWaitProbability(load, agents);
    details.m_waitProbability = RoundToInt(100.0 * wait);
    details.m_avgSpeedOfAnswer = RoundToInt(AsaFromWait(wait, load, aht, agents));
    details.m_avgDelayedWait = RoundToInt(std::max(aht, 0.0) / (agents - load));
    details.m_serviceLevel =
        RoundToInt(100.0 * ServiceLevelFromWait(wait, load, aht, agents, details.m_serviceLevelTime));
    details.m_occupancy = RoundToInt(100.0 * load / agents);
}

// --- multi-skill allocation

namespace {

class CSkillGen : public CKwfmStaffMathAgentServices::CKwfmStaffMathAgentSkillGen
{
public:
    explicit CSkillGen(const CQorStaffingMath::CServiceRequirementsDataGen& agents) : m_agents(agents) {}
    int GetAgentSkillValue(int agentIndex, int serviceId) const override
    {
        return m_agents.GetAgentServiceSkill(agentIndex, serviceId);
    }

private:
    const CQorStaffingMath::CServiceRequirementsDataGen& m_agents;
};

// The skills record of one scheduler agent; -1 for a service it lacks.
class CAgentSkillGen : public CKwfmStaffMathAgentServices::CKwfmStaffMathAgentSkillGen
{
public:
    explicit CAgentSkillGen(const CKwfmAgentSkillsRef& skills) : m_skills(skills) {}
    int GetAgentSkillValue(int, int serviceId) const override
    {
        int level = -1;
        return m_skills.Lookup(serviceId, level) ? level : -1;
    }

private:
    const CKwfmAgentSkillsRef& m_skills;
};

}  // namespace

CKwfmStaffMathAgentServices::CKwfmStaffMathAgentServices(int agentId, int agentIndex, double availability)
    : m_agentId(agentId), m_agentIndex(agentIndex), m_availability(availability)
{
}

void CKwfmStaffMathAgentServices::Initialize(CKwfmServiceStaffReq& record,
                                             const CQorStaffingMath::CServiceRequirementsDataGen& agents)
{
    Initialize(record, CSkillGen(agents));
}

void CKwfmStaffMathAgentServices::Initialize(CKwfmServiceStaffReq& record,
                                             const boost::intrusive_ptr<CKwfmASAgentRuntimeData>& agent)
{
    if (agent && agent->GetSkills())
        Initialize(record, CAgentSkillGen(*agent->GetSkills()));
}

void CKwfmStaffMathAgentServices::Initialize(const CKwfmServiceStaffReq& record,
                                             const CKwfmStaffMathAgentSkillGen& skills)
{
    constexpr int kNeedyWeight = 5;
    m_services.clear();
    m_weightTotal = 0;
    std::vector<CAgServiceSkill> satisfied;
    std::vector<CAgServiceSkill> needy;
    int satisfiedTotal = 0;
    for (const auto& [serviceId, entry] : record.m_services) {
        const int w = skills.GetAgentSkillValue(m_agentIndex, serviceId);
        const double remaining = record.GetRemainingRequirements(serviceId);
        if (w > 0 && remaining > 0.0) {
            m_services.push_back({serviceId, w});
            m_weightTotal += w;
        } else if (w > 0) {
            satisfied.push_back({serviceId, w});
            satisfiedTotal += w;
        } else if (remaining > 0.0) {
            needy.push_back({serviceId, kNeedyWeight});
        }
    }
    if (!m_services.empty())
        return;
    if (!satisfied.empty()) {
        m_services = std::move(satisfied);
        m_weightTotal = satisfiedTotal;
    } else if (!needy.empty()) {
        m_weightTotal = kNeedyWeight * static_cast<int>(needy.size());
        m_services = std::move(needy);
    }
}

void CQorStaffingMath::AdjustServiceRequirements(CKwfmServiceStaffReq& record,
                                                 const CServiceRequirementsDataGen& agents)
{
    const int n = agents.GetAgentCount();
    if (n <= 0)
        return;
    if (record.m_services.empty()) {
        record.m_staffWorking = n;
        return;
    }
    for (auto& entry : record.m_services)
        entry.second.m_staffWorking = 0.0;
    record.m_staffWorking = 0.0;

    std::vector<boost::intrusive_ptr<CKwfmStaffMathAgentServices>> pending;
    for (int i = 0; i < n; ++i) {
        boost::intrusive_ptr<CKwfmStaffMathAgentServices> a(
            new CKwfmStaffMathAgentServices(agents.GetAgentIDAt(i), i, agents.GetAgentAvailability(i)));
        if (a->GetAvailability() > 0.0)
            pending.push_back(a);
    }
    // The agents go one at a time, the best first by the allocation's keys
    // (fewest services, larger weight, larger availability, smaller id; the
    // later agent on a full tie). An agent's services depend only on which
    // services still need staff, and staff working only grows, so the lists
    // and the order hold until a service becomes covered: only then are the
    // remaining agents sorted afresh. This allocates exactly as choosing
    // among all of them anew after every agent would.
    const CSkillGen skills(agents);
    auto before = [](const boost::intrusive_ptr<CKwfmStaffMathAgentServices>& x,
                     const boost::intrusive_ptr<CKwfmStaffMathAgentServices>& y) {
        if (x->GetServices().size() != y->GetServices().size())
            return x->GetServices().size() < y->GetServices().size();
        if (x->GetWeightTotal() != y->GetWeightTotal())
            return x->GetWeightTotal() > y->GetWeightTotal();
        if (x->GetAvailability() != y->GetAvailability())
            return x->GetAvailability() > y->GetAvailability();
        if (x->GetAgentID() != y->GetAgentID())
            return x->GetAgentID() < y->GetAgentID();
        return x->GetAgentIndex() > y->GetAgentIndex();
    };
    std::size_t next = 0;
    bool sorted = false;
    while (next < pending.size()) {
        if (!sorted) {
            for (std::size_t i = next; i < pending.size(); ++i)
                pending[i]->Initialize(record, skills);
            std::sort(pending.begin() + static_cast<std::ptrdiff_t>(next), pending.end(), before);
            sorted = true;
        }
        const boost::intrusive_ptr<CKwfmStaffMathAgentServices> a = pending[next++];
        for (const auto& s : a->GetServices()) {
            const auto it = record.m_services.find(s.serviceId);
            if (it == record.m_services.end() || a->GetWeightTotal() <= 0)
                continue;
            const bool needed = record.GetRemainingRequirements(s.serviceId) > 0.0;
            it->second.m_staffWorking += a->GetAvailability() * s.weight / a->GetWeightTotal();
            if (needed && record.GetRemainingRequirements(s.serviceId) <= 0.0)
                sorted = false;
        }
        record.m_staffWorking += a->GetAvailability();
    }
}

void CQorStaffingMath::AdjustServiceRequirements(CKwfmServiceStaffReq& record,
                                                 const boost::intrusive_ptr<CKwfmAgentSkillsMap>& skills,
                                                 const std::set<int>& agentIds)
{
    if (!skills)
        return;
    AdjustServiceRequirements(record, CSrvReqDataGen(skills, agentIds));
}

CSrvReqDataGen::CSrvReqDataGen(boost::intrusive_ptr<CKwfmAgentSkillsMap> skills, const std::set<int>& agentIds)
    : m_skills(std::move(skills)), m_agents(agentIds.begin(), agentIds.end())
{
    if (!m_skills)
        m_skills = new CKwfmAgentSkillsMap;
}

int CSrvReqDataGen::GetAgentIDAt(int index) const
{
    if (index < 0 || index >= GetAgentCount())
        AfxThrowInvalidArgException();
    return m_agents[static_cast<std::size_t>(index)];
}

int CSrvReqDataGen::GetAgentServiceSkill(int index, int serviceId) const
{
    const boost::intrusive_ptr<CKwfmAgentSkillsRef> ref = m_skills->GetAgentSkills(GetAgentIDAt(index));
    int level = -1;
    if (!ref || !ref->Lookup(serviceId, level))
        return -1;
    return level;
}

double CSrvReqDataGen::GetAgentAvailability(int index) const
{
    const boost::intrusive_ptr<CKwfmAgentSkillsRef> ref = m_skills->GetAgentSkills(GetAgentIDAt(index));
    return ref ? ref->GetAgentFactor() : 1.0;
}

double CQorStaffingMath::ComputeAgentAllocServiceReq(const boost::intrusive_ptr<CKwfmServiceStaffReq>& record,
                                                     const boost::intrusive_ptr<CKwfmASAgentRuntimeData>& agent)
{
    if (!record || !agent || !agent->GetSkills())
        return 0.0;
    CKwfmStaffMathAgentServices services(agent->GetAgentID(), 0, agent->GetSkills()->GetAgentFactor());
    if (services.GetAvailability() <= 0.0)
        return 0.0;
    services.Initialize(*record, agent);
    double remaining = 0.0;
    for (const auto& s : services.GetServices())
        remaining += record->GetRemainingRequirements(s.serviceId);
    return remaining;
}
