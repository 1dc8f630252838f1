// Spreading the agents of one interval over the services of a group.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "staffcalc/staffing/asagentruntime.h"
#include "staffcalc/staffing/qorstaffingmath.h"

namespace {

struct Agent
{
    int id;
    double availability;
    std::map<int, int> skills;  // service id to skill value
};

class AgentList : public CQorStaffingMath::CServiceRequirementsDataGen
{
public:
    explicit AgentList(std::vector<Agent> agents) : m_agents(std::move(agents)) {}
    int GetAgentCount() const override { return static_cast<int>(m_agents.size()); }
    int GetAgentIDAt(int index) const override { return m_agents.at(static_cast<std::size_t>(index)).id; }
    int GetAgentServiceSkill(int index, int serviceId) const override
    {
        const auto& skills = m_agents.at(static_cast<std::size_t>(index)).skills;
        const auto it = skills.find(serviceId);
        return it == skills.end() ? -1 : it->second;
    }
    double GetAgentAvailability(int index) const override
    {
        return m_agents.at(static_cast<std::size_t>(index)).availability;
    }

private:
    std::vector<Agent> m_agents;
};

CKwfmServiceStaffReq Requirement(const std::map<int, double>& needs)
{
    CKwfmServiceStaffReq r;
    for (const auto& [service, need] : needs)
        r.m_services[service].m_staffReq = need;
    return r;
}

double Working(const CKwfmServiceStaffReq& r, int service)
{
    return r.m_services.at(service).m_staffWorking;
}

TEST(StaffAllocationTest, WithoutServicesTheAgentsAreCountedOnly)
{
    CKwfmServiceStaffReq r;
    r.m_totalBaseStaff = 4;
    CQorStaffingMath::AdjustServiceRequirements(r, AgentList({{1, 1.0, {}}, {2, 0.0, {}}, {3, 0.5, {}}}));
    EXPECT_EQ(r.m_staffWorking, 3.0);
    EXPECT_EQ(r.m_totalBaseStaff, 4);
    EXPECT_TRUE(r.m_services.empty());

    // No agents: nothing changes at all.
    CKwfmServiceStaffReq s = Requirement({{1, 2.0}});
    s.m_staffWorking = 7.0;
    s.m_services[1].m_staffWorking = 1.5;
    CQorStaffingMath::AdjustServiceRequirements(s, AgentList({}));
    EXPECT_EQ(s.m_staffWorking, 7.0);
    EXPECT_EQ(Working(s, 1), 1.5);
}

TEST(StaffAllocationTest, SpecialistsAreSeatedFirst)
{
    // Agent 10 can serve both services, agent 20 only service 1. Seating the
    // specialist first leaves the generalist for service 2.
    CKwfmServiceStaffReq r = Requirement({{1, 1.0}, {2, 1.0}});
    r.m_services[1].m_staffWorking = 9.0;  // reset by the allocation
    CQorStaffingMath::AdjustServiceRequirements(r, AgentList({{10, 1.0, {{1, 1}, {2, 1}}}, {20, 1.0, {{1, 1}}}}));
    EXPECT_DOUBLE_EQ(Working(r, 1), 1.0);
    EXPECT_DOUBLE_EQ(Working(r, 2), 1.0);
    EXPECT_DOUBLE_EQ(r.m_staffWorking, 2.0);
}

TEST(StaffAllocationTest, SpreadsBySkillWeightAndAvailability)
{
    // Both services needy: the agent splits 3:1; a half-time agent counts half.
    CKwfmServiceStaffReq r = Requirement({{1, 5.0}, {2, 5.0}});
    CQorStaffingMath::AdjustServiceRequirements(r, AgentList({{7, 0.5, {{1, 3}, {2, 1}}}, {8, 0.0, {{1, 3}}}}));
    EXPECT_DOUBLE_EQ(Working(r, 1), 0.375);
    EXPECT_DOUBLE_EQ(Working(r, 2), 0.125);
    EXPECT_DOUBLE_EQ(r.m_staffWorking, 0.5);  // the unavailable agent adds nothing
}

TEST(StaffAllocationTest, SatisfiedAndUnskilledFallbacks)
{
    // Every skilled service already met: still spread by skill weight.
    CKwfmServiceStaffReq met = Requirement({{1, 0.0}, {2, -3.0}, {3, 2.0}});
    CQorStaffingMath::AdjustServiceRequirements(met, AgentList({{1, 1.0, {{1, 3}, {2, 1}}}}));
    EXPECT_DOUBLE_EQ(Working(met, 1), 0.75);
    EXPECT_DOUBLE_EQ(Working(met, 2), 0.25);
    EXPECT_DOUBLE_EQ(Working(met, 3), 0.0);

    // No positive skill anywhere: evenly over the needy services.
    CKwfmServiceStaffReq needy = Requirement({{1, 2.0}, {2, 0.0}, {3, 1.0}});
    CQorStaffingMath::AdjustServiceRequirements(needy, AgentList({{1, 1.0, {{2, 0}}}}));
    EXPECT_DOUBLE_EQ(Working(needy, 1), 0.5);
    EXPECT_DOUBLE_EQ(Working(needy, 2), 0.0);
    EXPECT_DOUBLE_EQ(Working(needy, 3), 0.5);

    // Nothing needy and no skill: the agent still counts in the total.
    CKwfmServiceStaffReq none = Requirement({{1, 0.0}});
    CQorStaffingMath::AdjustServiceRequirements(none, AgentList({{1, 1.0, {}}}));
    EXPECT_DOUBLE_EQ(Working(none, 1), 0.0);
    EXPECT_DOUBLE_EQ(none.m_staffWorking, 1.0);
}

TEST(StaffAllocationTest, RemainingRequirementCountsBothFiguresNotNegatives)
{
    CKwfmServiceStaffReq r = Requirement({{1, 2.5}, {2, -1.0}});
    r.m_services[1].m_secondReq = 1.0;
    r.m_services[1].m_staffWorking = 0.5;
    r.m_services[2].m_secondReq = -4.0;
    EXPECT_DOUBLE_EQ(r.GetRemainingRequirements(1), 3.0);
    EXPECT_DOUBLE_EQ(r.GetRemainingRequirements(2), 0.0);
    EXPECT_DOUBLE_EQ(r.GetRemainingRequirements(99), 0.0);
}

TEST(StaffAllocationTest, RecordCopiesAreIndependentAndMovesHandOver)
{
    CKwfmServiceStaffReq r = Requirement({{1, 2.0}});
    r.m_totalBaseStaff = 3;
    CKwfmServiceStaffReq copy(r);
    copy.m_services[1].m_staffReq = 9.0;
    EXPECT_EQ(r.m_services.at(1).m_staffReq, 2.0);

    CKwfmServiceStaffReq moved(std::move(copy));
    EXPECT_TRUE(copy.m_services.empty());  // NOLINT(bugprone-use-after-move): the hand-over is the contract
    EXPECT_EQ(moved.m_services.at(1).m_staffReq, 9.0);
    EXPECT_EQ(moved.GetTotalBaseServiceReq(), 3);

    CKwfmServiceStaffReq& same = moved;
    moved = std::move(same);
    EXPECT_EQ(moved.m_services.size(), 1u);
    moved = r;
    EXPECT_EQ(moved.m_services.at(1).m_staffReq, 2.0);
}

}  // namespace

namespace {

// What one more scheduler agent would still cover, by its skills.
TEST(StaffAllocationTest, AgentAllocationCountsTheRemainingRequirementsItWouldServe)
{
    // Service 1 still needs 2, service 2 is covered, service 3 needs 4.
    boost::intrusive_ptr<CKwfmServiceStaffReq> record(new CKwfmServiceStaffReq(Requirement({{1, 3.0}, {2, 2.0}, {3, 4.0}})));
    record->m_services[1].m_staffWorking = 1.0;
    record->m_services[2].m_staffWorking = 2.0;
    auto agent = [](std::map<int, int> levels, double factor) {
        boost::intrusive_ptr<CKwfmAgentSkillsRef> skills(new CKwfmAgentSkillsRef(factor));
        for (auto [service, level] : levels)
            skills->SetAt(service, level);
        return boost::intrusive_ptr<CKwfmASAgentRuntimeData>(new CKwfmASAgentRuntimeData(7, skills));
    };
    const struct {
        std::map<int, int> levels;
        double factor;
        double expected;
    } rows[] = {
        {{{1, 5}, {2, 5}}, 1.0, 2.0},  // only the needy service it is skilled for
        {{{1, 5}, {3, 1}}, 0.5, 6.0},  // both of its needy services
        {{{2, 5}}, 1.0, 0.0},          // skilled only where nothing remains
        {{{1, 5}}, 0.0, 0.0},          // no availability
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(CQorStaffingMath::ComputeAgentAllocServiceReq(record, agent(row.levels, row.factor)),
                         row.expected);
    EXPECT_DOUBLE_EQ(CQorStaffingMath::ComputeAgentAllocServiceReq(nullptr, agent({{1, 5}}, 1.0)), 0.0);
    EXPECT_DOUBLE_EQ(CQorStaffingMath::ComputeAgentAllocServiceReq(record, nullptr), 0.0);
    // The record is left as it was.
    EXPECT_DOUBLE_EQ(record->m_services[1].m_staffWorking, 1.0);
}

}  // namespace
