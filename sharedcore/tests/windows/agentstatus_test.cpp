// The agents status window: filtering, following agent changes (rows come
// and go, refreshes coalesce), time in state, sorting with the name as the
// tie-breaker, the department menu's filter edits, and the double-click menu
// against the host's own agent.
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
    zun::CAgentPtr a(new zun::CAgent);
    a->m_nID = id;
    a->m_strName = name;
    a->m_strLoginName = name;
    a->m_strFullName = CString(name) + L" Full";
    a->m_strDomain = domain;
    a->m_strExtension = extension;
    a->m_nStatus = status;
    a->m_dwStateTick = ::GetTickCount();
    a->m_bSupervisor = supervisor;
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
    agent.m_nStatus = 3;
    agent.m_dwStateTick = ::GetTickCount() - 90061u * 1000u;
    EXPECT_EQ(CAgentListCtrl::TimeInState(agent), CString(L"25:01:01"));
    agent.m_nStatus = 2;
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
