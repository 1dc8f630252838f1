// The entity menus adapted to the supervisor's rights, the server link and
// the entity's state, before they are shown.
#include <memory>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/entitymenus.h"

namespace {

class EntityMenusTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        EntityCommandServices().hasServerLink = [this] { return link_; };
    }
    void TearDown() override
    {
        EntityCommandServices() = CEntityCommandServices();
        for (HMENU menu : menus_)
            ::DestroyMenu(menu);
        UiTest::TearDown();
    }
    void GrantAll()
    {
        rights_ = std::make_shared<CSupervisorRights>();
        for (int right = 1; right <= 55; ++right)
            rights_->Grant(right);
        EntityCommandServices().rights = [this] { return std::shared_ptr<const CSupervisorRights>(rights_); };
    }
    HMENU Load(UINT resource)
    {
        HMENU menu = LoadEntityMenu(resource);
        EXPECT_TRUE(menu) << resource;
        menus_.push_back(menu);
        return menu;
    }
    static bool Present(HMENU menu, UINT command) { return ::GetMenuState(menu, command, MF_BYCOMMAND) != 0xFFFFFFFF; }
    static bool Greyed(HMENU menu, UINT command)
    {
        const UINT state = ::GetMenuState(menu, command, MF_BYCOMMAND);
        return state != 0xFFFFFFFF && (state & MF_GRAYED);
    }
    // The commands of all the entity menus, each menu searched.
    bool GreyedAnywhere(UINT command)
    {
        for (HMENU menu : menus_)
            if (Greyed(menu, command))
                return true;
        return false;
    }
    bool PresentAnywhere(UINT command)
    {
        for (HMENU menu : menus_)
            if (Present(menu, command))
                return true;
        return false;
    }

    bool link_ = true;
    std::shared_ptr<CSupervisorRights> rights_;
    std::vector<HMENU> menus_;
};

const UINT kGatedCommands[] = {ID_QUEUE_RETAKE_CLIENTS,     ID_QUEUE_IMPORT_CLIENTS,        ID_QUEUE_REMOVE_CLIENTS,
                               ID_QUEUE_DEPERSONALIZE_CLIENTS, ID_AGENT_IDENTITIES,          ID_QUEUE_IDENTITIES,
                               ID_AGENT_QUEUE_BINDINGS,     ID_QUEUE_BINDINGS,              ID_GROUP_QUEUE_BINDINGS,
                               ID_PAUSE_BINDINGS,           ID_QUEUE_AUTO_RECORD_BINDINGS,  ID_AGENT_AUTO_RECORD_BINDINGS,
                               ID_GROUP_AUTO_RECORD_BINDINGS, ID_QUEUE_DELETE,              ID_QUEUE_NEW,
                               ID_QUEUE_COPY,               ID_AGENT_NEW,                   ID_AGENT_COPY,
                               ID_GROUP_BINDINGS,           ID_GROUP_DELETE,                ID_GROUP_COPY,
                               ID_GROUP_NEW};

}  // namespace

TEST_F(EntityMenusTest, WithoutARightsObjectEveryGatedCommandIsGreyedAndProjectBindingsIsGone)
{
    for (UINT resource : {IDR_MENU_AGENT, IDR_MENU_QUEUE, IDR_MENU_GROUP, IDR_MENU_PROJECT_AGENTS})
        EnableMenuItemsByRights(Load(resource));
    for (UINT command : kGatedCommands)
        EXPECT_TRUE(GreyedAnywhere(command)) << command;
    EXPECT_FALSE(PresentAnywhere(ID_PROJECT_BINDINGS));
    // Commands outside the table keep their state.
    EXPECT_FALSE(GreyedAnywhere(ID_AGENT_PROPERTIES));
    EXPECT_FALSE(GreyedAnywhere(ID_QUEUE_QUERY_CLIENTS));
    EnableMenuItemsByRights(nullptr);
}

TEST_F(EntityMenusTest, WithEveryRightOnlyTheServerLinkGreysQueryClients)
{
    GrantAll();
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "link up" : "link down");
        link_ = link;
        for (HMENU menu : menus_)
            ::DestroyMenu(menu);
        menus_.clear();
        HMENU agent = Load(IDR_MENU_AGENT);
        ::InsertMenuW(agent, 0, MF_BYPOSITION | MF_STRING, ID_AGENT_QUERY, L"Query agent");
        for (UINT resource : {IDR_MENU_QUEUE, IDR_MENU_GROUP})
            Load(resource);
        for (HMENU menu : menus_)
            EnableMenuItemsByRights(menu);
        for (UINT command : kGatedCommands)
            EXPECT_FALSE(GreyedAnywhere(command)) << command;
        EXPECT_TRUE(PresentAnywhere(ID_PROJECT_BINDINGS));
        EXPECT_EQ(GreyedAnywhere(ID_QUEUE_QUERY_CLIENTS), !link);
        EXPECT_EQ(GreyedAnywhere(ID_AGENT_QUERY), !link);
    }
}

TEST_F(EntityMenusTest, TheQueueMenuGetsResetStatisticsAndThePredictiveSwitchByStateAndRight)
{
    GrantAll();
    struct Case {
        const char* name;
        int listState;
        bool active;
        bool predictiveRight;
        bool link;
        bool reset;
    };
    const Case cases[] = {
        {"all queues, inactive", LIST_STATE_QUEUES, false, true, true, true},
        {"a project's queues, active", LIST_STATE_PROJECT_QUEUES, true, true, true, true},
        {"one queue never resets", LIST_STATE_QUEUE, true, true, true, false},
        {"no link, no reset", LIST_STATE_QUEUES, false, true, false, false},
        {"no right: the switch greyed", LIST_STATE_QUEUES, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link_ = c.link;
        if (c.predictiveRight)
            rights_->Grant(19);
        else
            rights_->Revoke(19);
        CQueue queue(5);
        queue.SetPredictiveActive(c.active ? 1 : 0);
        HMENU menu = Load(IDR_MENU_QUEUE);
        AddQueueMenuItems(&queue, menu, c.listState);
        EXPECT_EQ(Present(menu, ID_QUEUE_RESET_STATISTICS), c.reset);
        const UINT shown = c.active ? ID_QUEUE_DISABLE_PREDICTIVE : ID_QUEUE_ENABLE_PREDICTIVE;
        const UINT hidden = c.active ? ID_QUEUE_ENABLE_PREDICTIVE : ID_QUEUE_DISABLE_PREDICTIVE;
        EXPECT_TRUE(Present(menu, shown));
        EXPECT_FALSE(Present(menu, hidden));
        EXPECT_EQ(Greyed(menu, shown), !c.predictiveRight);
    }
    // Without a queue there is no switch; without right 54 no migration.
    rights_->Revoke(SUP_RIGHT_MANAGE_PROJECTS);
    HMENU menu = Load(IDR_MENU_QUEUE);
    AddQueueMenuItems(nullptr, menu, LIST_STATE_QUEUES);
    EXPECT_FALSE(Present(menu, ID_QUEUE_ENABLE_PREDICTIVE));
    EXPECT_FALSE(Present(menu, ID_QUEUE_DISABLE_PREDICTIVE));
    EXPECT_TRUE(Greyed(menu, ID_QUEUES_MIGRATION));
}

TEST_F(EntityMenusTest, ProjectCommandsFollowTheListStateTheRightAndTheProjectsState)
{
    GrantAll();
    CDataManager& cache = CDataManager::GetInstance();
    cache.m_arrProjects.clear();
    CQorProject active;
    active.SetID(41);
    cache.m_arrProjects.insert(active);
    CQorProject deleted;
    deleted.SetID(42);
    deleted.SetIsDeleted(true);
    cache.m_arrProjects.insert(deleted);

    struct Case {
        const char* name;
        int listState;
        int project;
        bool manageProjects;
        bool propertiesGreyed;
        bool removeGreyed;
    };
    const Case cases[] = {
        {"the projects list", LIST_STATE_PROJECTS, -1, true, true, true},
        {"one active project", LIST_STATE_PROJECT, 41, true, false, false},
        {"one deleted project", LIST_STATE_PROJECT, 42, true, false, true},
        {"an unknown project", LIST_STATE_PROJECT, 43, true, false, true},
        {"no project id leaves Remove alone", LIST_STATE_PROJECT_AGENTS, -1, true, false, false},
        {"without right 54", LIST_STATE_PROJECT, 41, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.manageProjects)
            rights_->Grant(SUP_RIGHT_MANAGE_PROJECTS);
        else
            rights_->Revoke(SUP_RIGHT_MANAGE_PROJECTS);
        HMENU menu = Load(IDR_MENU_PROJECT);
        EnableProjectMenuItems(menu, c.listState, c.project);
        EXPECT_EQ(Greyed(menu, ID_PROJECT_PROPERTIES), c.propertiesGreyed);
        EXPECT_EQ(Greyed(menu, ID_PROJECT_DELETE), c.removeGreyed);
        EXPECT_EQ(Greyed(menu, ID_PROJECT_NEW), !c.manageProjects);
    }
    cache.m_arrProjects.clear();
}

TEST_F(EntityMenusTest, AgentItemsComeFromTheProgramAndWorkforceViewsOnlyWhenAllowed)
{
    int supervisionCalls = 0;
    EntityCommandServices().addSupervisionItems = [&](const CAgent&, HMENU menu) {
        ++supervisionCalls;
        ::AppendMenuW(menu, MF_STRING, ID_SUP_LISTEN_ONLY, EntityCommandText(ID_SUP_LISTEN_ONLY).GetString());
    };
    bool workforce = false;
    EntityCommandServices().workforceViewsAvailable = [&] { return workforce; };
    CAgent agent(7, L"Ann");
    HMENU plain = Load(IDR_MENU_AGENT);
    AddAgentMenuItems(agent, plain, true);
    EXPECT_EQ(supervisionCalls, 1);
    EXPECT_TRUE(Present(plain, ID_SUP_LISTEN_ONLY));
    EXPECT_FALSE(Present(plain, 32957));

    workforce = true;
    HMENU withViews = Load(IDR_MENU_AGENT);
    const int before = ::GetMenuItemCount(withViews);
    AddAgentMenuItems(agent, withViews, true);
    EXPECT_TRUE(Present(withViews, 32957));
    EXPECT_TRUE(Present(withViews, 32980));
    EXPECT_EQ(::GetMenuItemID(withViews, before + 1), 0u);  // the separator before the views
    HMENU listMenu = Load(IDR_MENU_AGENT);
    AddAgentMenuItems(agent, listMenu, false);
    EXPECT_FALSE(Present(listMenu, 32957));
}

TEST_F(EntityMenusTest, WithoutTheProgramsAnswerTheRightsAreThoseOfTheOwnAgentsClassInTheCache)
{
    CDataManager& cache = CDataManager::GetInstance();
    CAgentPtr own(new CAgent(77, L"Boss"));
    own->SetSupervisorRightsID(9);
    cache.GetAgents().AddItem(own);
    CSupervisorRights rights(9, L"Bindings only");
    rights.Grant(21);
    cache.m_supervisorRights.insert_or_assign(9, rights);
    cache.SetSession(77, L"Boss", L"127.0.0.1", 1);

    EXPECT_TRUE(HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings));
    EXPECT_FALSE(HasSupervisorRight(&CSupervisorRights::CanManageAgents));
    cache.SetSession(-1, CString(), CString(), 0);
    EXPECT_FALSE(HasSupervisorRight(&CSupervisorRights::CanManageAgentBindings));

    cache.m_supervisorRights.clear();
    cache.GetAgents().RemoveItemByID(77);
}
