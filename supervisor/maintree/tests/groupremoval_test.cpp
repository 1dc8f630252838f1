// The question before agents leave a global group: which queues and
// project groups an agent would keep while losing the project they belong
// to. The data cache is filled by hand, so each case shows its own centre.
#include <functional>

#include <gtest/gtest.h>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/dlgprojectbindings.h"
#include "supervisor/maintree/entitymenus.h"
#include "supervisor/maintree/groupremoval.h"

namespace {

namespace t = platform::ui::testing;

const T_BindingEntity Q(int id) { return T_BindingEntity(id, BIND_ENTITY_QUEUE); }
const T_BindingEntity A(int id) { return T_BindingEntity(id, BIND_ENTITY_AGENT); }
const T_BindingEntity G(int id) { return T_BindingEntity(id, BIND_ENTITY_GROUP); }

constexpr int kProject = 7;
constexpr int kOtherProject = 8;
constexpr int kGlobalGroup = 1;
constexpr int kSecondGlobalGroup = 2;
constexpr int kProjectGroup = 3;

class GroupRemovalTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Clear();
        CDataManager& cache = CDataManager::GetInstance();
        cache.m_groups.insert(CAgentsGroup(kGlobalGroup, L"Global", -1));
        cache.m_groups.insert(CAgentsGroup(kSecondGlobalGroup, L"Second global", -1));
        cache.m_groups.insert(CAgentsGroup(kProjectGroup, L"Sales team", kProject));
        // The global group gives its agents the project.
        BindProject(G(kGlobalGroup));
        for (int agent : {10, 11, 12})
            AddAgent(agent);
    }
    void TearDown() override
    {
        Clear();
        UiTest::TearDown();
    }

    static void Clear()
    {
        CDataManager& cache = CDataManager::GetInstance();
        cache.m_groups.clear();
        cache.m_arrProjects.clear();
        cache.m_arrQueues.RemoveAll();
        cache.GetAgents().RemoveAll();
        JSONVALUE empty;
        empty.SetArray();
        CBindingsManager::GetInstance().LoadFromJson(empty, -1);
    }
    static void AddAgent(int id)
    {
        CAgentPtr agent(new CAgent(id, CString(L"Agent") + CString(std::to_wstring(id).c_str())));
        CDataManager::GetInstance().GetAgents().AddItem(agent);
    }
    static void AddQueue(int id, int project, bool deleted = false)
    {
        CQueuePtr queue(new CQueue(id));
        queue->SetName(CString(L"Queue") + CString(std::to_wstring(id).c_str()));
        queue->SetProjectID(project);
        queue->SetIsDeleted(deleted ? 1 : 0);
        CDataManager::GetInstance().m_arrQueues.AddQueue(queue);
    }
    static void BindProject(const T_BindingEntity& member, int project = kProject)
    {
        static int key = 100;
        CProjectsBindingsProps props;
        props.m_nBindID = ++key;
        CDataManager::GetInstance().m_arrProjects.GetBindings()->AddBinding(
            CQorProjectBinding(T_BindingEntity(project, BIND_ENTITY_PROJECT), member, props));
    }
    static void BindQueue(int queue, int agent)
    {
        CBindingsManager::GetInstance().GetBindingsContainer()->AddBinding(
            CQueueBinding(Q(queue), A(agent), CQueueBindingsProps(5, 0)));
    }
    static void JoinGroup(int group, int agent) { CDataManager::GetInstance().m_groups.AddBinding(group, agent); }

    struct Result {
        CString message;
        int found = 0;
        int count = 0;
    };
    static Result Remove(int group, std::initializer_list<int> agents)
    {
        Result r;
        for (int agent : agents)
            FormatMsgRemoveAgFromGroup(group, agent, r.message, r.found, r.count);
        return r;
    }
};

}  // namespace

TEST_F(GroupRemovalTest, AnAgentKeepingQueuesAndGroupsOfTheLostProjectIsListedQueuesFirst)
{
    JoinGroup(kGlobalGroup, 10);
    JoinGroup(kProjectGroup, 10);
    AddQueue(40, kProject);
    AddQueue(41, kOtherProject);      // another project: not listed
    AddQueue(42, kProject, true);     // deleted: not listed
    for (int queue : {40, 41, 42})
        BindQueue(queue, 10);

    const Result r = Remove(kGlobalGroup, {10});
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.message, CString(L"\tagent 'Agent10' on queue 'Queue40'\n\tagent 'Agent10' on group 'Sales team'\n"));
}

TEST_F(GroupRemovalTest, NothingIsWrittenWhenNoProjectIsLost)
{
    struct Case {
        const char* name;
        int group;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a group of a project", kProjectGroup, [] { JoinGroup(kProjectGroup, 10); }},
        {"an unknown group", 99, [] {}},
        {"the agent is bound to the project itself", kGlobalGroup, [] { BindProject(A(10)); }},
        {"a second global group gives the project too", kGlobalGroup,
         [] {
             JoinGroup(kSecondGlobalGroup, 10);
             BindProject(G(kSecondGlobalGroup));
         }},
        {"the global group gives no project", kSecondGlobalGroup, [] { JoinGroup(kSecondGlobalGroup, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        JoinGroup(kGlobalGroup, 10);
        AddQueue(40, kProject);
        BindQueue(40, 10);
        c.arrange();
        const Result r = Remove(c.group, {10});
        EXPECT_EQ(r.found, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_TRUE(r.message.IsEmpty()) << CStringA(r.message).GetString();
    }
}

TEST_F(GroupRemovalTest, AtMostSixLinesForTheWholeRemovalAndTheCacheIsUntouched)
{
    JoinGroup(kGlobalGroup, 10);
    JoinGroup(kGlobalGroup, 11);
    for (int queue = 50; queue < 58; ++queue) {
        AddQueue(queue, kProject);
        BindQueue(queue, 10);
        BindQueue(queue, 11);
    }
    const Result r = Remove(kGlobalGroup, {10, 11});
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.count, 6);
    int lines = 0;
    for (int i = 0; i < r.message.GetLength(); ++i)
        lines += r.message[i] == L'\n';
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(r.message.Find(L"Agent11"), -1);  // the first agent used up the lines
    // The trial removal happened on a copy.
    EXPECT_TRUE(CDataManager::GetInstance().m_groups.ExistBinding(kGlobalGroup, 10));
}

TEST_F(GroupRemovalTest, TheGroupEditorRefusesToTakeOutAnAgentWhoWouldLoseTheProjectOfItsQueues)
{
    JoinGroup(kGlobalGroup, 10);
    JoinGroup(kGlobalGroup, 11);
    AddQueue(40, kProject);
    BindQueue(40, 10);
    auto rights = std::make_shared<CSupervisorRights>();
    rights->Grant(8);
    EntityCommandServices().rights = [rights] { return std::shared_ptr<const CSupervisorRights>(rights); };
    CDlgNewAgentsGroupBindingsContainer& host = CDlgNewAgentsGroupBindingsContainer::GetInstance();
    ASSERT_EQ(host.ShowBindingsDlg(G(kGlobalGroup)), IDOK);
    CDlgAgentsGroupBindings* editor = host.FindEditor(G(kGlobalGroup));
    ASSERT_TRUE(editor);
    auto rowOf = [&](int agent) {
        for (size_t i = 0; i < editor->GetBindingsShown().size(); ++i)
            if (editor->GetBindingsShown()[i]->getAgentID() == agent)
                return static_cast<int>(i);
        return -1;
    };
    auto removeRow = [&](int agent) {
        const int row = rowOf(agent);
        ASSERT_GE(row, 0);
        CRect rect;
        ASSERT_TRUE(editor->GetBindingsList().GetItemRect(row, &rect, LVIR_BOUNDS));
        t::Click(editor->GetBindingsList().GetSafeHwnd(), rect.CenterPoint());
        t::Click(editor->GetDlgItem(IDC_BIND_REMOVE)->GetSafeHwnd());
        t::ProcessEvents();
    };
    removeRow(10);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"You have entities used on queues: \n\n\tagent 'Agent10' on queue 'Queue40'\n"
                                    L"\t\nYou must unbind group from the queues/projects before removing agent(s) "
                                    L"from group!");
    EXPECT_EQ(messageBoxes[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_GE(rowOf(10), 0);
    EXPECT_FALSE(editor->IsModified());

    // An agent who keeps nothing of the project goes.
    removeRow(11);
    EXPECT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(rowOf(11), -1);
    EXPECT_TRUE(editor->IsModified());
    CDlgNewAgentsGroupBindingsContainer::Close();
    EXPECT_EQ(host.GetEditorCount(), 0u);
    EntityCommandServices() = CEntityCommandServices();
}
