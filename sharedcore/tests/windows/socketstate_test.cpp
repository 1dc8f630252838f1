// The connections view: adds sorted and never twice, updates in place (or
// add an unknown connection), removals gathered for 500 ms and applied
// together, the total written after every operation, the type text with its
// marker, and the kill command offered only to an entitled user.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgsocketstate.h"

namespace {

namespace t = platform::ui::testing;

CSocketStatePtr State(int id, const wchar_t* name, int type = 1, const wchar_t* realtime = L"")
{
    CSocketStatePtr state(new CSocketState());
    state->m_nConnectionID = id;
    state->m_strName = name;
    state->m_nConnectionType = type;
    state->m_strExtension.Format(L"%d", 2000 + id);
    state->m_strIP = L"10.0.0.9";
    state->m_strRealTime = realtime;
    return state;
}

class Connections : public CDlgSocketStateBase
{
public:
    explicit Connections(int manage) : CDlgSocketStateBase(SGetID(0), nullptr), m_manage(manage) {}
    void KillSockets(const CSocketStateArraySorted& states) override
    {
        for (INT_PTR i = 0; i < states.GetSize(); ++i)
            killed.push_back(states[i]->m_nConnectionID);
    }
    int CanManageSockets() override { return m_manage; }
    CString Total()
    {
        CString text;
        GetDlgItemText(IDC_ZUN_SOCKETS_TOTAL, text);
        return text;
    }
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        for (int i = 0; i < GetList().GetItemCount(); ++i)
            names.push_back(GetList().GetItemText(i, 0));
        return names;
    }
    std::vector<int> killed;
    int m_manage;
};

class SocketStateTest : public UiTest
{
protected:
    void TearDown() override
    {
        if (view && view->GetSafeHwnd())
            view->DestroyWindow();
        UiTest::TearDown();
    }
    void Open(int manage = 1)
    {
        view = std::make_unique<Connections>(manage);
        ASSERT_TRUE(view->Create(CDlgSocketStateBase::SGetID(0), nullptr));
        view->ShowWindow(SW_SHOW);
    }
    std::unique_ptr<Connections> view;
};

TEST_F(SocketStateTest, AddsStaySortedUpdatesReplaceAndRemovalsGoTogether)
{
    Open();
    view->Add(State(3, L"Carl"));
    view->Add(State(1, L"Anna"));
    view->Add(State(2, L"Bert"));
    view->Add(State(1, L"Anna again"));
    t::ProcessEvents();
    EXPECT_EQ(view->Names(), (std::vector<CString>{L"Anna", L"Bert", L"Carl"}));
    EXPECT_EQ(view->Total(), CString(L"3"));

    view->Update(State(2, L"Bea"));
    view->Update(State(4, L"Dora"));
    t::ProcessEvents();
    EXPECT_EQ(view->Names(), (std::vector<CString>{L"Anna", L"Bea", L"Carl", L"Dora"})) << "in place, or added";
    EXPECT_EQ(view->Total(), CString(L"4"));

    view->Remove(State(1, L""));
    EXPECT_EQ(view->GetList().PendingRemovals(), 1u);
    EXPECT_EQ(view->Total(), CString(L"4")) << "still counted until applied";
    view->Remove(State(3, L""));
    EXPECT_EQ(view->GetList().PendingRemovals(), 0u) << "the second removal applies both";
    t::ProcessEvents();
    EXPECT_EQ(view->Names(), (std::vector<CString>{L"Bea", L"Dora"}));

    view->Remove(State(4, L""));
    ASSERT_TRUE(t::WaitFor([&] { return view->GetList().PendingRemovals() == 0; }, 3000)) << "the timer applies it";
    t::ProcessEvents();
    EXPECT_EQ(view->Names(), (std::vector<CString>{L"Bea"}));

    view->RemoveAll();
    EXPECT_EQ(view->Total(), CString(L"0"));
}

TEST_F(SocketStateTest, TypeTextsAndTheKillCommand)
{
    Open();
    CSocketStatePtr secure = State(7, L"Eve", 5);
    view->Add(secure);
    view->Add(State(8, L"Finn", 7));
    t::ProcessEvents();
    const CString eveType = view->GetList().GetItemText(0, 2);
    EXPECT_EQ(eveType.Left(6), CString(L"Ag_Sec"));
    EXPECT_EQ(view->GetList().GetItemText(1, 2), CString(L"HTTP"));
    EXPECT_EQ(GetColumnType(5), SOCK_STATE_ATTR_REALTIME);
    EXPECT_EQ(GetColumnType(8), -1);

    CWnd* kill = view->GetDlgItem(IDC_ZUN_SOCKETS_KILL);
    EXPECT_FALSE(kill->IsWindowEnabled());
    CRect row;
    view->GetList().GetItemRect(1, &row, LVIR_BOUNDS);
    t::Click(view->GetList().GetSafeHwnd(), row.CenterPoint());
    EXPECT_TRUE(kill->IsWindowEnabled());
    t::Click(kill->GetSafeHwnd());
    EXPECT_EQ(view->killed, std::vector<int>{8});
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(view->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/connections.png"));
}

TEST_F(SocketStateTest, WithoutTheRightOnlyTheListWorks)
{
    Open(0);
    view->Add(State(1, L"Anna"));
    t::ProcessEvents();
    EXPECT_TRUE(view->GetList().IsWindowEnabled());
    CRect row;
    view->GetList().GetItemRect(0, &row, LVIR_BOUNDS);
    t::Click(view->GetList().GetSafeHwnd(), row.CenterPoint());
    EXPECT_FALSE(view->GetDlgItem(IDC_ZUN_SOCKETS_KILL)->IsWindowEnabled());
    EXPECT_FALSE(view->GetDlgItem(IDC_ZUN_SOCKETS_TOTAL)->IsWindowEnabled());
}

}  // namespace

namespace {

TEST_F(SocketStateTest, RowsAreTwiceTheDefaultHeightAndStillShowTheirTexts)
{
    Open();
    view->Add(State(1, L"Anna"));
    t::ProcessEvents();
    CRect tall;
    ASSERT_TRUE(view->GetList().GetItemRect(0, &tall, LVIR_BOUNDS));
    EXPECT_DOUBLE_EQ(view->GetList().GetItemsHeightRatio(), 2.0);
    view->GetList().SetItemsHeightRatio(1.0);
    t::ProcessEvents();
    CRect plain;
    ASSERT_TRUE(view->GetList().GetItemRect(0, &plain, LVIR_BOUNDS));
    EXPECT_NEAR(tall.Height(), 2 * plain.Height(), 1);
    EXPECT_EQ(view->GetList().GetItemText(0, 0), CString(L"Anna"));
}

}  // namespace
