// The fail-over page: the status texts and colours of the cluster's servers,
// the two menu commands (activation request, removal mark) and what they are
// allowed on, the actions handed to the sheet, the confirmations before OK,
// the seconds of the two times and the additional addresses.
#include <filesystem>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgfailoverpage.h"

namespace {

namespace t = platform::ui::testing;

CFailOverServerDesc Server(WORD id, const wchar_t* name, FAILOVER_STATE state, const wchar_t* ip)
{
    CFailOverServerDesc server;
    server.SetID(id);
    server.SetName(name);
    server.SetState(state);
    T_NetInterfArray interfaces(1);
    interfaces[0].Active = true;
    interfaces[0].Data.IP = ip;
    interfaces[0].Data.Port = 11200;
    server.SetIPs(interfaces);
    return server;
}

class FailOverPageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"sheet", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 560),
                                  nullptr, 0));
        group.m_strFailoverCluster = L"north";
        group.m_bFailoverEnabled = 1;
        group.m_wMainServerID = 1;
        group.m_arrServers.Add(Server(1, L"alpha", FAILOVER_STATE_ACTIVE, L"10.0.0.1"));
        group.m_arrServers.Add(Server(2, L"beta", FAILOVER_STATE_BACKUP, L"10.0.0.2"));
        group.m_arrServers.Add(Server(3, L"gamma", FAILOVER_STATE_DISABLED, L"10.0.0.3"));
        group.m_arrServers.Add(Server(4, L"delta", FAILOVER_STATE_DISABLED, L"10.0.0.4"));
        group.m_arrExtraIPs.Add(CFailoverExtraIP{L"backbone", L"192.168.1.9", 12000});
    }
    void TearDown() override
    {
        if (page != nullptr && page->GetSafeHwnd())
            page->DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    void Open()
    {
        // The page belongs to its window: DestroyWindow frees it.
        page = new CDlgFailOverPage(&group, &remove, &activate, IDD_ZUN_SS_FAILOVER, &host, false);
        ASSERT_TRUE(page->Create(IDD_ZUN_SS_FAILOVER, &host));
        page->ShowWindow(SW_SHOW);
    }
    CString Status(int row) { return page->GetServerList().GetItemText(row, 2); }
    // Chooses a command of the server list's menu on a row, as a user does.
    void Choose(int row, UINT command)
    {
        auto& list = page->GetServerList();
        CRect cell;
        list.GetItemRect(row, &cell, LVIR_BOUNDS);
        t::Click(list.GetSafeHwnd(), cell.CenterPoint());
        t::ChooseInNextPopupMenu(command);
        // What the system sends for a right click or the menu key; the test
        // helpers' right click does not synthesise it.
        CPoint screen = cell.CenterPoint();
        list.ClientToScreen(&screen);
        list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), MAKELPARAM(screen.x, screen.y));
    }

    CWnd host;
    CSystemSettingsFailover group;
    CArray<WORD, WORD> remove;
    WORD activate = 0;
    CDlgFailOverPage* page = nullptr;
};

TEST_F(FailOverPageTest, StatusTextsFollowTheRequestsAndTheMenuAllowsOnlyWhatMayBeDone)
{
    Open();
    auto& list = page->GetServerList();
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"alpha"));
    EXPECT_EQ(list.GetItemText(0, 1), CString(L"10.0.0.1:11200"));
    EXPECT_EQ(Status(0), CString(L"(Preferred) Active")) << "the loaded main server with no other request";
    EXPECT_EQ(Status(1), CString(L"Backup"));
    EXPECT_TRUE(Status(2).Find(L"Last seen: ") == 0);

    // An active server cannot be marked for removal, whatever is chosen.
    EXPECT_FALSE(list.CanMarkForRemoval(0));
    Choose(0, ZUN_FAILOVER_CMD_REMOVE);
    EXPECT_FALSE(list.IsMarked(1));

    // Requesting an active server's activation shows no request text.
    Choose(0, ZUN_FAILOVER_CMD_ACTIVATE);
    EXPECT_EQ(list.GetRequestedActivation(), 1);
    EXPECT_EQ(Status(0), CString(L"(Preferred) Active"));
    Choose(2, ZUN_FAILOVER_CMD_ACTIVATE);
    EXPECT_EQ(list.GetRequestedActivation(), 3);
    EXPECT_EQ(Status(2), CString(L"Activation requested"));
    EXPECT_EQ(Status(0), CString(L"Active")) << "another server is requested: no preference shown";
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(list.OnGetSubItemColors(2, 2, text, back));
    EXPECT_EQ(text, RGB(0, 0, 255));
    ASSERT_TRUE(list.OnGetSubItemColors(0, 2, text, back));
    EXPECT_EQ(back, RGB(135, 206, 250));
    EXPECT_FALSE(list.OnGetSubItemColors(0, 0, text, back)) << "only the status column is coloured";

    // The requested disabled server cannot be marked; another disabled one can.
    Choose(2, ZUN_FAILOVER_CMD_REMOVE);
    EXPECT_FALSE(list.IsMarked(3));
    Choose(3, ZUN_FAILOVER_CMD_REMOVE);
    EXPECT_TRUE(list.IsMarked(4));
    EXPECT_TRUE(Status(3).Find(L"Delete requested Last seen: ") == 0);
    ASSERT_TRUE(list.OnGetSubItemColors(3, 2, text, back));
    EXPECT_EQ(text, RGB(255, 0, 0));

    // The same command again clears the request.
    Choose(2, ZUN_FAILOVER_CMD_ACTIVATE);
    EXPECT_EQ(list.GetRequestedActivation(), 0);
    EXPECT_EQ(Status(0), CString(L"(Preferred) Active"));

    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(host.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/failover-page.png"));
}

TEST_F(FailOverPageTest, OkHandsTheActionsToTheSheetAfterTheQuestions)
{
    Open();
    auto& list = page->GetServerList();
    Choose(3, ZUN_FAILOVER_CMD_REMOVE);
    Choose(2, ZUN_FAILOVER_CMD_ACTIVATE);
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(group.m_wMainServerID, 3) << "the requested server becomes the main server";
    EXPECT_EQ(activate, 3);
    ASSERT_EQ(remove.GetSize(), 1);
    EXPECT_EQ(remove[0], 4);

    // Both questions are asked; a No to either keeps the sheet open.
    messageBoxAnswer = IDNO;
    EXPECT_FALSE(page->OnBeforeOK());
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(messageBoxes[0].text.find(L"remove server(s) from cluster"), std::wstring::npos);
    messageBoxes.clear();
    messageBoxAnswer = IDYES;
    EXPECT_TRUE(page->OnBeforeOK());
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_NE(messageBoxes[1].text.find(L"activation/switch"), std::wstring::npos);
    EXPECT_EQ(messageBoxes[1].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    (void)list;
}

TEST_F(FailOverPageTest, AMarkOnTheNewMainServerAsksNothingAndRemovesNothing)
{
    group.m_wMainServerID = 4;
    group.m_arrServers[0].SetState(FAILOVER_STATE_BACKUP);
    Open();
    Choose(3, ZUN_FAILOVER_CMD_REMOVE);
    ASSERT_TRUE(page->GetServerList().IsMarked(4));
    ASSERT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(remove.GetSize(), 0);
    EXPECT_TRUE(page->OnBeforeOK());
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_FALSE(page->GetServerList().IsMarked(4));
}

TEST_F(FailOverPageTest, TimesAreSecondsOnThePageAndTheClusterNeedsAName)
{
    struct Case {
        int id;
        const wchar_t* typed;
        bool accepted;
        int stored;
    };
    const Case cases[] = {
        {IDC_ZUN_FO_HEARTBEAT, L"2.5", true, 2500},   {IDC_ZUN_FO_HEARTBEAT, L"0.5", false, 0},
        {IDC_ZUN_FO_HEARTBEAT, L"10", true, 10000},   {IDC_ZUN_FO_HEARTBEAT, L"10.5", false, 0},
        {IDC_ZUN_FO_TOLERANCE, L"20", true, 20000},   {IDC_ZUN_FO_TOLERANCE, L"19.9", false, 0},
        {IDC_ZUN_FO_TOLERANCE, L"600", true, 600000}, {IDC_ZUN_FO_TOLERANCE, L"0.0005", false, 0},
        {IDC_ZUN_FO_HEARTBEAT, L"1.0005", true, 1001},
    };
    Open();
    CString shown;
    page->GetDlgItemText(IDC_ZUN_FO_HEARTBEAT, shown);
    EXPECT_EQ(shown, CString(L"3"));
    for (const Case& c : cases) {
        messageBoxes.clear();
        page->SetDlgItemText(IDC_ZUN_FO_HEARTBEAT, L"3");
        page->SetDlgItemText(IDC_ZUN_FO_TOLERANCE, L"60");
        page->SetDlgItemText(c.id, c.typed);
        const bool saved = page->UpdateData(TRUE) != FALSE;
        EXPECT_EQ(saved, c.accepted) << CStringA(c.typed).GetString();
        if (c.accepted) {
            EXPECT_EQ(c.id == IDC_ZUN_FO_HEARTBEAT ? group.m_nFailoverTimer : group.m_nFailoverTolerance, c.stored);
        } else {
            EXPECT_EQ(messageBoxes.size(), 1u) << "the standard range message";
            EXPECT_EQ(::GetFocus(), page->GetDlgItem(c.id)->GetSafeHwnd());
        }
    }

    page->SetDlgItemText(IDC_ZUN_FO_HEARTBEAT, L"3");
    page->SetDlgItemText(IDC_ZUN_FO_TOLERANCE, L"60");
    page->SetDlgItemText(IDC_ZUN_FO_CLUSTER, L"");
    CString message;
    EXPECT_FALSE(page->CheckValidData(message));
    EXPECT_EQ(message, CString(L"Cluster name MUST not be empty!"));
    messageBoxes.clear();
    EXPECT_FALSE(page->UpdateData(TRUE));
    EXPECT_TRUE(messageBoxes.empty()) << "no message of its own";
    EXPECT_EQ(::GetFocus(), page->GetDlgItem(IDC_ZUN_FO_CLUSTER)->GetSafeHwnd());
}

TEST_F(FailOverPageTest, AdditionalAddressesAreRowsWithCheckedAddresses)
{
    Open();
    auto& extra = page->GetExtraIPList();
    ASSERT_EQ(extra.GetItemCount(), 1);
    EXPECT_EQ(extra.GetItemText(0, 0), CString(L"backbone"));
    EXPECT_EQ(extra.GetItemText(0, 2), CString(L"12000"));

    // A new row (double-click below the rows) starts with the default port.
    CRect row;
    extra.GetItemRect(0, &row, LVIR_BOUNDS);
    t::DoubleClick(extra.GetSafeHwnd(), CPoint(row.left + 20, row.bottom + 30));
    t::Key(VK_ESCAPE);
    ASSERT_EQ(extra.GetItemCount(), 2);
    EXPECT_EQ(extra.GetItemText(1, 2), CString(L"11211"));

    struct Case {
        const wchar_t* address;
        bool accepted;
    };
    for (const Case& c : {Case{L"10.1.2.3", true}, Case{L"", true}, Case{L"10.1.2", false}, Case{L"host", false},
                          Case{L"10.1.2.300", false}}) {
        CString text = c.address;
        EXPECT_EQ(extra.OnCellEditComplete(1, 1, text) != FALSE, c.accepted) << CStringA(c.address).GetString();
    }
    CString any = L"anything";
    EXPECT_TRUE(extra.OnCellEditComplete(1, 0, any));

    extra.SetOwnItemText(1, 0, L"spare");
    extra.SetOwnItemText(1, 1, L"10.9.9.9");
    extra.SetOwnItemText(1, 2, L"70000");
    ASSERT_TRUE(page->UpdateData(TRUE));
    ASSERT_EQ(group.m_arrExtraIPs.GetSize(), 2);
    EXPECT_EQ(group.m_arrExtraIPs[1].m_strDescription, CString(L"spare"));
    EXPECT_EQ(group.m_arrExtraIPs[1].m_strIP, CString(L"10.9.9.9"));
    EXPECT_EQ(group.m_arrExtraIPs[1].m_wPort, static_cast<WORD>(70000 & 0xFFFF)) << "kept in 16 bits";
}

}  // namespace
