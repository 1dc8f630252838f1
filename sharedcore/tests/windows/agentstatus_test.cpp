// The agents status window: filtering, following agent changes (rows come
// and go, refreshes coalesce), time in state, sorting with the name as the
// tie-breaker, the department menu's filter edits, and the double-click menu
// against the host's own agent.
#include "baselib/buffers/archivebuff.h"
#include "platform/timeutil.h"
#include "platform/ui/app.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/agentstatus.h"
#include "sharedcore/dialogs/dialdata.h"
#include "sharedcore/framework/zunappinterface.h"

namespace {

namespace t = platform::ui::testing;

zun::CAgentPtr Agent(int id, const wchar_t* name, int status = 3, const wchar_t* domain = L"Sales",
                     const wchar_t* extension = L"2001", bool supervisor = false)
{
    zun::CAgentPtr a(new zun::CAgent(id, name));
    a->SetDetails(CString(name) + L" Full");
    a->SetDomain(domain);
    a->SetLoginExtension(extension);
    a->SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(status));
    a->SetIsSupervisor(supervisor ? 1 : 0);
    return a;
}

// The host: its own agent is 7; it records what the window asks of it.
class HostApp : public CWinApp, public CZunAppInterface
{
public:
    HostApp() : CWinApp(L"agent status tests") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
    int GetAgentID() override { return 7; }
    int IsDialPadCommandAllowed() override { return 1; }
    void AutoDialNumber(const DIAL_DATA& data) override { m_dialled.push_back(data.m_strNumber); }
    void SendMessage2Agent(int agentId) override { m_messaged.push_back(agentId); }
    CString GetAgentStateStringEx(ENUM_AGENT_STATUS status) override
    {
        CString text;
        text.Format(L"state %d", static_cast<int>(status));
        return text;
    }
    std::vector<CString> m_dialled;
    std::vector<int> m_messaged;
};

// The server's initial agent list as it arrives: the archived records.
CSmartBuffer InitialList(const std::vector<CInitialAgentInfo>& records)
{
    CInitialAgentInfoArray list;
    for (CInitialAgentInfo record : records)
        list.add(std::move(record));
    CSmartBuffer buffer;
    {
        CArchiveBuff ar(buffer, CArchive::store);
        EXPECT_TRUE(list.SerializeQor(ar).IsSuccess());
    }
    return buffer;
}

CInitialAgentInfo Record(int id, const wchar_t* name, bool deleted, int status = 3, int pause = 0)
{
    CQorSharedAgent agent(id);
    agent.SetName(name);
    agent.SetIsDeleted(deleted ? 1 : 0);
    agent.SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(status));
    agent.SetPauseType(pause);
    return CInitialAgentInfo(agent);
}

std::vector<int> IDs(const zun::CAgentArray& agents)
{
    std::vector<int> ids;
    for (INT_PTR i = 0; i < agents.GetSize(); ++i)
        ids.push_back(agents[i] ? agents[i]->GetID() : -99);
    return ids;
}

std::vector<CString> Departments(const zun::CAgentArray& agents)
{
    std::vector<CString> names;
    for (int i = 0; i < agents.GetDeptCount(); ++i)
        names.push_back(agents.GetDeptAt(i));
    return names;
}

TEST(AgentStatusList, AnAgentKeepsItsEntryTimeAndSupervisorMarkThroughCopies)
{
    const DWORD before = ::GetTickCount();
    zun::CAgent agent(5, L"anna@corp");
    EXPECT_EQ(agent.GetID(), 5);
    EXPECT_EQ(agent.GetName(), CString(L"anna@corp"));
    EXPECT_EQ(agent.GetUserNameOnly(), CString(L"anna")) << "the name goes through the settings' split";
    EXPECT_EQ(agent.IsSupervisor(), 0);
    EXPECT_LE(static_cast<DWORD>(agent.GetTimeEntered() - before), static_cast<DWORD>(::GetTickCount() - before));

    agent.SetIsSupervisor(1);
    agent.SetTimeEntered(1234);
    agent.SetLoginExtension(L"2005");
    zun::CAgent copy(agent);
    zun::CAgent assigned(9, L"other");
    assigned = agent;
    for (const zun::CAgent* c : {&copy, &assigned}) {
        EXPECT_EQ(c->GetID(), 5);
        EXPECT_EQ(c->GetName(), CString(L"anna@corp"));
        EXPECT_EQ(c->GetLoginExtension(), CString(L"2005"));
        EXPECT_EQ(c->GetTimeEntered(), 1234u);
        EXPECT_EQ(c->IsSupervisor(), 1);
    }
}

TEST(AgentStatusList, DepartmentsAreTrimmedUpperCasedAndUniqueWithoutCase)
{
    struct Case {
        const wchar_t* name;
        int added;
    };
    const Case cases[] = {
        {L"  Sales ", 1}, {L"SALES", 0}, {L"sales", 0}, {L"", 1}, {L"   ", 0}, {L"default", 0}, {L"North", 1},
    };
    zun::CArrayDep departments;
    for (const Case& c : cases)
        EXPECT_EQ(departments.InsertDept(c.name), c.added) << CStringA(c.name).GetString();
    ASSERT_EQ(departments.GetSize(), 3);
    EXPECT_EQ(departments[0], CString(L"SALES"));
    EXPECT_EQ(departments[1], CString(L"DEFAULT"));
    EXPECT_EQ(departments[2], CString(L"NORTH"));

    zun::CAgentArray agents;
    EXPECT_THROW(agents.GetDeptAt(0), CInvalidArgException*);
    zun::CAgentPtr anna(new zun::CAgent(1, L"anna"));
    anna->SetDomain(L" support");
    EXPECT_EQ(agents.Add(anna), 1);
    EXPECT_EQ(agents.Add(nullptr), 0);
    // The same id again: not a second entry, but its domain still counts.
    zun::CAgentPtr again(new zun::CAgent(1, L"anna"));
    again->SetDomain(L"north");
    EXPECT_EQ(agents.Add(again), 1);
    EXPECT_EQ(IDs(agents), std::vector<int>{1});
    EXPECT_EQ(agents.GetItemByID(1), anna);
    EXPECT_EQ(Departments(agents), (std::vector<CString>{L"SUPPORT", L"NORTH"}));
    EXPECT_THROW(agents.GetDeptAt(2), CInvalidArgException*);
    EXPECT_THROW(agents.GetDeptAt(-1), CInvalidArgException*);
}

TEST(AgentStatusList, PositionsOutsideTheArrayAreSkippedOrRefused)
{
    zun::CAgentArray agents;
    for (int id : {1, 2, 3}) {
        CString name;
        name.Format(L"agent%d", id);
        zun::CAgentPtr agent(new zun::CAgent(id, name));
        agent->SetDomain(id == 3 ? L"North" : L"Sales");
        agents.Add(agent);
    }
    agents[1]->SetIsDeleted(1);
    CArray<int> live;
    agents.GetAllIDs(live, false);
    ASSERT_EQ(live.GetSize(), 2);
    EXPECT_EQ(live[0], 1);
    EXPECT_EQ(live[1], 3);
    EXPECT_EQ(agents.GetItemIDFromName(L"agent3"), 3);
    EXPECT_EQ(agents.GetItemIDFromName(L"AGENT3"), -1) << "names match with case";
    EXPECT_FALSE(agents.GetItemByPos(3));

    agents.SwapItems(0, 2);
    EXPECT_EQ(IDs(agents), (std::vector<int>{3, 2, 1}));
    agents.SwapItems(0, 3);
    agents.SwapItems(-1, 1);
    EXPECT_EQ(IDs(agents), (std::vector<int>{3, 2, 1}));

    zun::CAgentPtr other(new zun::CAgent(8, L"eight"));
    agents.SetAt(1, other);
    EXPECT_EQ(agents[1], other);
    EXPECT_THROW(agents.SetAt(3, other), CInvalidArgException*);
    EXPECT_THROW(agents.SetAt(-1, other), CInvalidArgException*);

    agents.RemoveAt(2, 1);
    EXPECT_EQ(IDs(agents), (std::vector<int>{3, 8}));
    EXPECT_FALSE(agents.GetItemByID(1)) << "a removed agent leaves the index";
    agents.RemoveAt(0, 5);
    EXPECT_EQ(agents.GetSize(), 0);
    EXPECT_FALSE(agents.GetItemByID(3));
    EXPECT_EQ(Departments(agents), (std::vector<CString>{L"SALES", L"NORTH"})) << "departments only grow";
}

TEST(AgentStatusList, TheInitialListAddsUpdatesAndDropsAgents)
{
    zun::CAgentArray agents;
    zun::CAgentPtr two(new zun::CAgent(2, L"bob"));
    two->SetDomain(L"Sales");
    zun::CAgentPtr three(new zun::CAgent(3, L"cyd"));
    three->SetDomain(L"North");
    zun::CAgentPtr four(new zun::CAgent(4, L"dee"));
    agents.Add(two);
    agents.Add(three);
    agents.Add(four);

    CSmartBuffer buffer = InitialList({Record(1, L"amy@corp", false, 12, 4), Record(2, L"bobby", true, 5, 0),
                                       Record(4, L"dee", false, 6, 0), Record(9, L"gone", true)});
    ASSERT_TRUE(agents.MergeInitialAgentList(buffer));
    EXPECT_EQ(IDs(agents), (std::vector<int>{2, 4, 1})) << "3 has no record, 9 is deleted and unknown";
    EXPECT_FALSE(agents.GetItemByID(3));
    EXPECT_FALSE(agents.GetItemByID(9));
    // The known agent is the same object, renamed and marked deleted.
    EXPECT_EQ(agents.GetItemByID(2), two);
    EXPECT_EQ(two->GetName(), CString(L"bobby"));
    EXPECT_EQ(two->GetState(), AGENT_SETTINGS::STATE_DELETED);
    EXPECT_EQ(two->GetAgentStatus(), 5);
    EXPECT_EQ(agents.GetItemByID(4)->GetAgentStatus(), 6);
    const zun::CAgentPtr amy = agents.GetItemByID(1);
    ASSERT_TRUE(amy);
    EXPECT_EQ(amy->GetName(), CString(L"amy@corp"));
    EXPECT_EQ(amy->GetState(), AGENT_SETTINGS::STATE_ACTIVE);
    EXPECT_EQ(amy->GetAgentStatus(), 12);
    EXPECT_EQ(amy->GetPauseType(), 4);
    EXPECT_EQ(Departments(agents), (std::vector<CString>{L"SALES", L"NORTH", L"DEFAULT"}))
        << "the new agent's empty domain is the default department; the removed agent's stays";

    // An empty list empties the agents.
    CSmartBuffer none = InitialList({});
    ASSERT_TRUE(agents.MergeInitialAgentList(none));
    EXPECT_EQ(agents.GetSize(), 0);
}

TEST(AgentStatusList, AnUnreadableInitialListChangesNothing)
{
    const CSmartBuffer good = InitialList({Record(1, L"amy", false), Record(2, L"bob", false)});
    const int size = good.GetUsedSize();
    std::vector<unsigned char> forged = {0};  // version, then a count no bytes back
    const int huge = 100000000;
    forged.insert(forged.end(), reinterpret_cast<const unsigned char*>(&huge),
                  reinterpret_cast<const unsigned char*>(&huge) + sizeof huge);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"cut in the last record", std::vector<unsigned char>(good.GetAt(0), good.GetAt(0) + size - 3)},
        {"cut after the count", std::vector<unsigned char>(good.GetAt(0), good.GetAt(0) + 5)},
        {"forged count", forged},
        {"newer version", {200, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        zun::CAgentArray agents;
        zun::CAgentPtr keep(new zun::CAgent(7, L"keep"));
        agents.Add(keep);
        std::vector<unsigned char> bytes = c.bytes;
        CSmartBuffer buffer;
        if (!bytes.empty())
            buffer.Write(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_FALSE(agents.MergeInitialAgentList(buffer)) << c.what;
        EXPECT_EQ(IDs(agents), std::vector<int>{7}) << c.what;
        EXPECT_EQ(keep->GetName(), CString(L"keep")) << c.what;
    }
}

TEST(AgentStatusFilter, WordsAndDepartments)
{
    EXPECT_EQ(QorAgentFilterWords(L"Sales, NORTH;"), (std::vector<CString>{L"sales", L"north"}));
    EXPECT_TRUE(QorAgentFilterWords(L" ,; ;").empty());
    struct Case {
        const wchar_t* filter;
        const wchar_t* department;
        bool selected;
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"", L"SALES", true, L""},
        {L"sales", L"SALES", true, L""},
        {L"Sales; North", L"SALES", true, L"North"},
        {L"north", L"SALES", false, L"north;SALES"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDlgAgentStatus::IsDepartmentSelected(c.filter, c.department), c.selected) << CStringA(c.filter).GetString();
        EXPECT_EQ(CDlgAgentStatus::ToggleDepartment(c.filter, c.department), CString(c.after)) << CStringA(c.filter).GetString();
    }
}

TEST(AgentStatusCells, TimeInStateIsNotWrappedAtADay)
{
    zun::CAgent agent;
    agent.SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(3));
    agent.SetTimeEntered(::GetTickCount() - 90061u * 1000u);
    EXPECT_EQ(CAgentListCtrl::TimeInState(agent), CString(L"25:01:01"));
    agent.SetAgentStatus(static_cast<ENUM_AGENT_STATUS>(2));
    EXPECT_EQ(CAgentListCtrl::TimeInState(agent), CString());
}

class AgentStatusTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        agents.Add(Agent(1, L"carol", 3, L"Sales", L"2003"));
        agents.Add(Agent(2, L"alan", 5, L"Support", L"2001"));
        agents.Add(Agent(3, L"boss", 3, L"Sales", L"2009", true));
        agents.Add(Agent(4, L"bea", 2, L"North", L"2002"));
        agents.Add(Agent(7, L"me", 3, L"Sales", L"2007"));
    }
    void Open()
    {
        window = std::make_unique<CDlgAgentStatusEx>(agents, IDD_ZUN_AGENT_STATUS_EX, nullptr, 0);
        ASSERT_TRUE(window->Create(IDD_ZUN_AGENT_STATUS_EX, nullptr));
        window->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (window && ::IsWindow(window->m_hWnd))
            window->DestroyWindow();
        UiTest::TearDown();
    }
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        CAgentListCtrl& list = window->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            names.push_back(list.GetItemText(i, 0));
        return names;
    }
    int RowOf(int id)
    {
        for (int i = 0; i < window->GetList().GetItemCount(); ++i)
            if (window->GetList().GetAgentID(i) == id)
                return i;
        return -1;
    }
    zun::CAgentArray agents;
    std::unique_ptr<CDlgAgentStatusEx> window;
    HostApp app;
};

TEST_F(AgentStatusTest, SupervisorsNeverShowAndTheFilterMatchesAnyText)
{
    Open();
    CAgentListCtrl& list = window->GetList();
    list.SetFilterText(L"");
    list.UpdateAgentsArray(agents);
    EXPECT_EQ(list.GetItemCount(), 4) << "the logged-out agent stays after a rebuild, the supervisor never shows";
    EXPECT_FALSE(list.IsAgentDisplayed(3));
    const int bea = RowOf(4);
    ASSERT_GE(bea, 0);
    EXPECT_EQ(list.GetItemText(bea, AGENT_STATUS_COLUMN_TIME), CString());
    EXPECT_EQ(list.GetItemText(RowOf(2), AGENT_STATUS_COLUMN_STATUS), CString(L"state 5"));

    // Typing a filter: "north" (a domain) or "2003" (an extension), either word.
    CWnd* edit = window->GetDlgItem(IDC_ZUN_AGENT_FILTER);
    edit->SetFocus();
    t::TypeText(L"NORTH, 2003;");
    ASSERT_TRUE(t::WaitFor([&] { return list.GetItemCount() == 2; }));
    EXPECT_TRUE(list.IsAgentDisplayed(1));
    EXPECT_TRUE(list.IsAgentDisplayed(4));
    // Only separators: everybody again.
    edit->SetWindowText(L" ; , ");
    ASSERT_TRUE(t::WaitFor([&] { return list.GetItemCount() == 4; }));
    list.SetFilterText(L"");
}

TEST_F(AgentStatusTest, ChangesAddAndRemoveRowsAndRefreshesCoalesce)
{
    Open();
    CAgentListCtrl& list = window->GetList();
    list.SetFilterText(L"");
    list.UpdateAgentsArray(agents);
    // Down to logged out: the row goes.
    zun::CAgentPtr alan = Agent(2, L"alan", 2, L"Support", L"2001");
    list.UpdateAgent(alan);
    EXPECT_FALSE(list.IsAgentDisplayed(2));
    // A new logged-in agent comes; a new logged-out one does not; nor a supervisor.
    list.UpdateAgent(Agent(9, L"dave", 3));
    list.UpdateAgent(Agent(10, L"erin", 1));
    list.UpdateAgent(Agent(11, L"sup", 3, L"Sales", L"2011", true));
    EXPECT_TRUE(list.IsAgentDisplayed(9));
    EXPECT_FALSE(list.IsAgentDisplayed(10));
    EXPECT_FALSE(list.IsAgentDisplayed(11));
    // Two updates of a listed agent more than 500 ms after the last immediate
    // refresh: the first refreshes at once, the second is posted.
    t::ProcessEvents(1100);  // past any pending refresh and the coalescing window
    ASSERT_FALSE(list.IsRefreshPending());
    list.UpdateAgent(Agent(1, L"carol", 5, L"Sales", L"2003"));
    EXPECT_FALSE(list.IsRefreshPending());
    list.UpdateAgent(Agent(1, L"carol", 3, L"Sales", L"2003"));
    EXPECT_TRUE(list.IsRefreshPending());
    EXPECT_EQ(list.GetAgentID(99), -1);
}

TEST_F(AgentStatusTest, SortingByStateFallsBackToTheNameAndTheSelectionFollowsTheAgent)
{
    Open();
    CAgentListCtrl& list = window->GetList();
    list.SetFilterText(L"");
    list.UpdateAgentsArray(agents);
    list.SetItemState(RowOf(7), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CExtListCtrlDataSortOrder order;
    order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(AGENT_STATUS_COLUMN_STATUS, true));
    list.SortItems(order);
    // "state 2" (bea), then "state 3" carol and me by name, then "state 5" alan.
    EXPECT_EQ(Names(), (std::vector<CString>{L"bea", L"carol", L"me", L"alan"}));
    EXPECT_EQ(list.GetAgentID(list.GetNextItem(-1, LVNI_SELECTED)), 7);
}

TEST_F(AgentStatusTest, TheDoubleClickMenuCallsOthersButNeverTheHostsOwnAgent)
{
    Open();
    CAgentListCtrl& list = window->GetList();
    list.SetFilterText(L"");
    list.UpdateAgentsArray(agents);
    auto doubleClick = [&](int row) {
        CRect cell;
        list.GetItemRect(row, cell, LVIR_BOUNDS);
        t::DoubleClick(list.m_hWnd, CPoint(cell.left + 10, cell.CenterPoint().y));
    };
    t::ChooseInNextPopupMenu(1);
    doubleClick(RowOf(1));
    EXPECT_EQ(app.m_dialled, std::vector<CString>{L"2003"});
    t::ChooseInNextPopupMenu(2);
    doubleClick(RowOf(1));
    EXPECT_EQ(app.m_messaged, std::vector<int>{1});
    // The host's own agent: both entries grey.
    t::ChooseInNextPopupMenu(1);
    doubleClick(RowOf(7));
    t::ChooseInNextPopupMenu(2);
    doubleClick(RowOf(7));
    EXPECT_EQ(app.m_dialled.size(), 1u);
    EXPECT_EQ(app.m_messaged.size(), 1u);
}

TEST_F(AgentStatusTest, PickingADepartmentEditsTheFilter)
{
    Open();
    CAgentListCtrl& list = window->GetList();
    list.SetFilterText(L"");
    window->UpdateData(FALSE);
    // The menu opens again after each pick until dismissed.
    t::ChooseInNextPopupMenu(3);  // NORTH: an empty filter selects every department, so picking one keeps it empty
    t::ChooseInNextPopupMenu(0);
    t::RightClick(list.m_hWnd, CPoint(20, 20));
    CString filter;
    window->GetDlgItemText(IDC_ZUN_AGENT_FILTER, filter);
    EXPECT_EQ(filter, CString());
    window->SetDlgItemText(IDC_ZUN_AGENT_FILTER, L"north");
    t::ChooseInNextPopupMenu(1);  // SALES, not selected: appended
    t::ChooseInNextPopupMenu(3);  // NORTH, selected: removed
    t::ChooseInNextPopupMenu(0);
    t::RightClick(list.m_hWnd, CPoint(20, 20));
    window->GetDlgItemText(IDC_ZUN_AGENT_FILTER, filter);
    EXPECT_EQ(filter, CString(L"SALES"));
    ASSERT_TRUE(t::WaitFor([&] { return list.GetItemCount() == 2; }));  // carol and me
    list.SetFilterText(L"");
}

}  // namespace
