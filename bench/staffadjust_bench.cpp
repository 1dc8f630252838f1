// Spreading the scheduled agents of an interval over the services they are
// skilled for: ours (the agents sorted once and again only when a service
// becomes covered) beside the plain form that re-rates every remaining agent
// after each one, on the same intervals. Results must be identical.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

#include "bench/ratios.h"
#include "staffcalc/staffing/qorstaffingmath.h"

namespace {

struct Agent
{
    int id;
    double availability;
    std::map<int, int> skills;
};

class Agents : public CQorStaffingMath::CServiceRequirementsDataGen
{
public:
    explicit Agents(std::vector<Agent> agents) : m_agents(std::move(agents)) {}
    int GetAgentCount() const override { return static_cast<int>(m_agents.size()); }
    int GetAgentIDAt(int i) const override { return m_agents[static_cast<std::size_t>(i)].id; }
    int GetAgentServiceSkill(int i, int service) const override
    {
        const auto& s = m_agents[static_cast<std::size_t>(i)].skills;
        const auto it = s.find(service);
        return it == s.end() ? -1 : it->second;
    }
    double GetAgentAvailability(int i) const override { return m_agents[static_cast<std::size_t>(i)].availability; }

private:
    std::vector<Agent> m_agents;
};

struct Case
{
    CKwfmServiceStaffReq record;
    Agents agents;
};

// `services` services needing about agents / services each; every agent is
// skilled in one to four of them with levels 1-10 and availability 0.5-1.
std::vector<Case> MakeCases(int count, int agentsEach, int services)
{
    std::vector<Case> cases;
    std::uint32_t seed = 4242;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int c = 0; c < count; ++c) {
        CKwfmServiceStaffReq record;
        for (int s = 0; s < services; ++s)
            record.m_services[s].m_staffReq = 0.6 * agentsEach / services + static_cast<double>(next() % 5);
        std::vector<Agent> agents;
        for (int a = 0; a < agentsEach; ++a) {
            Agent agent{1000 + a, 0.5 + (next() % 51) / 100.0, {}};
            const int skilled = 1 + static_cast<int>(next() % 4);
            for (int k = 0; k < skilled; ++k)
                agent.skills[static_cast<int>(next() % static_cast<std::uint32_t>(services))] =
                    1 + static_cast<int>(next() % 10);
            agents.push_back(agent);
        }
        cases.push_back({record, Agents(std::move(agents))});
    }
    return cases;
}

// The allocation as plainly stated: after every agent, every remaining
// agent's services are rated again and the best one is chosen by a scan.
struct Plain
{
    struct Rated
    {
        int id, index;
        double availability;
        int weightTotal = 0;
        std::vector<std::pair<int, int>> services;
    };

    static double Remaining(const CKwfmServiceStaffReq& r, int service)
    {
        const auto& e = r.m_services.at(service);
        return std::max(e.m_staffReq, 0.0) + std::max(e.m_secondReq, 0.0) - e.m_staffWorking;
    }
    static void Rate(Rated& a, const CKwfmServiceStaffReq& r, const Agents& agents)
    {
        std::vector<std::pair<int, int>> own, satisfied, needy;
        int ownTotal = 0, satisfiedTotal = 0;
        for (const auto& [service, entry] : r.m_services) {
            const int w = agents.GetAgentServiceSkill(a.index, service);
            const double rem = Remaining(r, service);
            if (w > 0 && rem > 0.0) {
                own.emplace_back(service, w);
                ownTotal += w;
            } else if (w > 0) {
                satisfied.emplace_back(service, w);
                satisfiedTotal += w;
            } else if (rem > 0.0) {
                needy.emplace_back(service, 5);
            }
        }
        if (!own.empty()) {
            a.services = own;
            a.weightTotal = ownTotal;
        } else if (!satisfied.empty()) {
            a.services = satisfied;
            a.weightTotal = satisfiedTotal;
        } else {
            a.services = needy;
            a.weightTotal = 5 * static_cast<int>(needy.size());
        }
    }
    static bool BetterOrTied(const Rated& a, const Rated& b)
    {
        if (a.services.size() != b.services.size())
            return b.services.size() < a.services.size();
        if (a.weightTotal != b.weightTotal)
            return b.weightTotal > a.weightTotal;
        if (a.availability != b.availability)
            return b.availability > a.availability;
        return b.id <= a.id;
    }
    static void Adjust(CKwfmServiceStaffReq& r, const Agents& agents)
    {
        for (auto& e : r.m_services)
            e.second.m_staffWorking = 0.0;
        r.m_staffWorking = 0.0;
        std::vector<Rated> pending;
        for (int i = 0; i < agents.GetAgentCount(); ++i)
            if (agents.GetAgentAvailability(i) > 0.0)
                pending.push_back({agents.GetAgentIDAt(i), i, agents.GetAgentAvailability(i), 0, {}});
        while (!pending.empty()) {
            for (auto& a : pending)
                Rate(a, r, agents);
            std::size_t chosen = 0;
            for (std::size_t i = 1; i < pending.size(); ++i)
                if (BetterOrTied(pending[chosen], pending[i]))
                    chosen = i;
            const Rated a = pending[chosen];
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(chosen));
            for (const auto& [service, weight] : a.services)
                if (a.weightTotal > 0)
                    r.m_services[service].m_staffWorking += a.availability * weight / a.weightTotal;
            r.m_staffWorking += a.availability;
        }
    }
};

template <class F>
double Seconds(F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StaffAdjustPairs(benchmark::State& state)
{
    const int agents = static_cast<int>(state.range(0));
    const std::vector<Case> cases = MakeCases(20, agents, 12);
    qorbench::RatioPair pair("staff-adjust-" + std::to_string(agents) + "-agents");
    for (auto _ : state) {
        std::vector<CKwfmServiceStaffReq> ours, plain;
        for (const auto& c : cases) {
            ours.push_back(c.record);
            plain.push_back(c.record);
        }
        const double oursTime = Seconds([&] {
            for (std::size_t i = 0; i < cases.size(); ++i)
                CQorStaffingMath::AdjustServiceRequirements(ours[i], cases[i].agents);
        });
        const double plainTime = Seconds([&] {
            for (std::size_t i = 0; i < cases.size(); ++i)
                Plain::Adjust(plain[i], cases[i].agents);
        });
        for (std::size_t i = 0; i < cases.size(); ++i) {
            bool same = ours[i].m_staffWorking == plain[i].m_staffWorking;
            for (const auto& [service, entry] : ours[i].m_services)
                same = same && entry.m_staffWorking == plain[i].m_services[service].m_staffWorking;
            if (!same) {
                state.SkipWithError("our allocation differs from the plain one");
                return;
            }
        }
        pair.Add(oursTime, plainTime);
    }
    state.counters["ratio"] = pair.Median();
}
BENCHMARK(BM_StaffAdjustPairs)->Arg(50)->Arg(200)->Arg(800)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
