// Call-backs on the desk: the editor's add, update, remove and clear paths
// with what reaches the application (add, update on unlock, unlock, delete),
// its checks and questions, closing with changes, the after-call report on
// close and on the auto-close timer; the list's icons and remaining times;
// the page's filters, double-click and right click.
#include <filesystem>
#include <memory>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"
#include "platform/ui/app.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgcallbacks.h"
#include "sharedcore/framework/zunappinterface.h"

namespace {

namespace t = platform::ui::testing;

constexpr int kOwnAgent = 7;

class CallBackApp : public CWinApp, public CZunAppInterface
{
public:
    CallBackApp() : CWinApp(L"call-back tests") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString& name) override
    {
        return name == L"Sales" ? 1 : name == L"Support" ? 2 : -1;
    }
    CString GetQueueNameFromID(int id) override { return id == 1 ? CString(L"Sales") : id == 2 ? CString(L"Support") : CString(); }
    int GetAgentID() override { return kOwnAgent; }
    CString GetAgentName() override { return L"AG07"; }
    ENUM_AGENT_STATUS GetCurrentAgentStatus() override { return static_cast<ENUM_AGENT_STATUS>(4); }
    int IsQueueBinded(int id) override { return id == 1; }
    int IsAllowedQueue(int) override { return 1; }
    int SendAddCallBack(const boost::intrusive_ptr<CCallBacks>& cb) override
    {
        added.push_back(cb);
        return 1;
    }
    int SendUpdateCallBack(const boost::intrusive_ptr<CCallBacks>& cb) override
    {
        updated.push_back(cb);
        return 1;
    }
    void SendUnblockCallback(int id) override { unblocked.push_back(id); }
    void SendCallBackRequest(int id, int onQueue) override { requested.push_back({id, onQueue}); }
    void SendDeleteCallBack(int id) override { deleted.push_back(id); }

    std::vector<CCallBacksPtr> added, updated;
    std::vector<int> unblocked, deleted;
    std::vector<std::pair<int, int>> requested;
};

class CTestCallBackDlg : public CDlgCallBackBase
{
public:
    explicit CTestCallBackDlg(CSharedCallBackArray* callBacks) : CDlgCallBackBase(callBacks, SGetID(), nullptr) {}
    std::vector<int> fills, clericals;
    int calls = 0, removals = 0, hidden = 0;

protected:
    void FillQueuesCombo(int showAll) override
    {
        fills.push_back(showAll);
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ZUN_CB_QUEUE));
        combo->ResetContent();
        combo->AddString(L"Sales");
        if (showAll)
            combo->AddString(L"Support");
    }
    void CallClient() override { ++calls; }
    void SendClerical(int reason) override { clericals.push_back(reason); }
    void OnCallBackRemoved() override { ++removals; }
    int IsClientNumberHidden() override { return hidden; }
};

CCallBacksPtr Existing(int id, int onQueue, int queue, int deleted = 0, std::int64_t dueInSeconds = 3600)
{
    const CQorTime now = CQorTime::GetCurrentTime();
    return new CCallBacks(id, onQueue, CQorTime(now.GetTime() - 86400), L"AG03",
                          CQorTime(now.GetTime() + dueInSeconds), onQueue ? queue : kOwnAgent, L"5550100", -1, queue, -1,
                          deleted, L"call about the invoice");
}

class CallBacksTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
        ::WritePrivateProfileStringW(L"CALLBACK", nullptr, nullptr, ini);
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        UiTest::TearDown();
    }

    CTestCallBackDlg& Open()
    {
        m_dialog = std::make_unique<CTestCallBackDlg>(&m_callBacks);
        return *m_dialog;
    }
    void Show()
    {
        ASSERT_TRUE(m_dialog->Create(CTestCallBackDlg::SGetID(), nullptr));
        m_dialog->ShowWindow(SW_SHOW);
        t::ProcessEvents();
    }
    void Press(int id) { t::Click(m_dialog->GetDlgItem(id)->m_hWnd); t::ProcessEvents(); }
    void Type(int id, const wchar_t* text)
    {
        CWnd* edit = m_dialog->GetDlgItem(id);
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        t::TypeText(text);
    }
    CString Text(int id)
    {
        CString s;
        m_dialog->GetDlgItem(id)->GetWindowText(s);
        return s;
    }
    bool Enabled(int id) { return m_dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    bool IsShown() const { return m_dialog && m_dialog->GetSafeHwnd() != nullptr; }

    CallBackApp m_app;
    CSharedCallBackArray m_callBacks;
    std::unique_ptr<CTestCallBackDlg> m_dialog;
};

TEST_F(CallBacksTest, AddingForTheLastClientSendsTheNewCallBackAndRemembersTheChoices)
{
    CLastClientData last;
    last.m_strPhone = L"5551234";
    last.m_nQueueID = 1;
    last.m_nLeadID = 42;
    CTestCallBackDlg& d = Open();
    ASSERT_EQ(d.SetCallBackData(last, 0), 1);
    Show();
    EXPECT_EQ(d.GetOperationType(), CALLBACK_OPERATION_ADD);
    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"Add CallBack"));
    EXPECT_EQ(Text(IDC_ZUN_CB_UPDATE), CString(L"Add"));
    EXPECT_FALSE(Enabled(IDC_ZUN_CB_REMOVE));
    EXPECT_FALSE(Enabled(IDC_ZUN_CB_CALL));
    EXPECT_TRUE(Enabled(IDC_ZUN_CB_FOR_LAST_LEAD)) << "the last client has a lead";
    EXPECT_TRUE(Enabled(IDC_ZUN_CB_CLEAR));
    EXPECT_EQ(Text(IDC_ZUN_CB_CLIENT), CString(L"5551234"));
    EXPECT_EQ(Text(IDC_ZUN_CB_QUEUE), CString(L"Sales"));
    EXPECT_EQ(Text(IDC_ZUN_CB_CREATED_BY), CString(L"AG07"));
    const std::filesystem::path dir(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(t::SavePng(d.m_hWnd, (dir / "callback-editor.png").string()));

    Type(IDC_ZUN_CB_DESCRIPTION, L"  ring after lunch  ");
    Press(IDC_ZUN_CB_PERSONAL);
    Press(IDC_ZUN_CB_UPDATE);
    EXPECT_TRUE(messageBoxes.empty());
    ASSERT_EQ(m_app.added.size(), 1u);
    const CCallBacks& cb = *m_app.added[0];
    EXPECT_EQ(cb.GetClientNo(), CString(L"5551234"));
    EXPECT_EQ(cb.GetDescNotEnc(), CString(L"ring after lunch"));
    EXPECT_FALSE(cb.IsOnQueue());
    EXPECT_EQ(cb.GetHandleID(), kOwnAgent) << "a personal call-back belongs to the agent";
    EXPECT_EQ(cb.GetQueueID(), 1);
    EXPECT_EQ(cb.GetLeadID(), 42) << "kept: Is For Last LeadID was ticked";
    EXPECT_EQ(m_callBacks.GetJustAddedCount(), 1) << "waiting for its server id";
    EXPECT_FALSE(IsShown()) << "the editor closes";
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    EXPECT_EQ(::GetPrivateProfileIntW(L"CALLBACK", L"ISPERSONAL", 9, ini), 1u);
    EXPECT_EQ(::GetPrivateProfileIntW(L"CALLBACK", L"ALLQUEUES", 9, ini), 0u);

    // The next addition starts personal, as last time.
    CTestCallBackDlg& again = Open();
    again.SetOperationType(CALLBACK_OPERATION_ADD);
    Show();
    EXPECT_EQ(static_cast<CButton*>(again.GetDlgItem(IDC_ZUN_CB_PERSONAL))->GetCheck(), BST_CHECKED);
}

TEST_F(CallBacksTest, AnAdditionNeedsANumberAndAQueueAndAsksAboutAnUnboundQueue)
{
    CTestCallBackDlg& d = Open();
    ASSERT_EQ(d.SetCallBackData(CLastClientData(), 0), 1);  // nobody called yet
    Show();
    Press(IDC_ZUN_CB_UPDATE);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Please enter client number");
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_ZUN_CB_CLIENT));

    Type(IDC_ZUN_CB_CLIENT, L"0123x45");
    EXPECT_EQ(Text(IDC_ZUN_CB_CLIENT), CString(L"012345")) << "digits only";
    Press(IDC_ZUN_CB_UPDATE);
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_EQ(messageBoxes[1].text, L"Please select a queue!");
    EXPECT_TRUE(m_app.added.empty());

    Press(IDC_ZUN_CB_ALL_QUEUES);
    EXPECT_EQ(d.fills.back(), 1) << "all queues offered";
    auto* queues = static_cast<CComboBox*>(d.GetDlgItem(IDC_ZUN_CB_QUEUE));
    queues->SetFocus();
    t::Key(VK_END);  // Support: not bound
    messageBoxAnswer = IDNO;
    Press(IDC_ZUN_CB_UPDATE);
    ASSERT_EQ(messageBoxes.size(), 3u);
    EXPECT_EQ(messageBoxes[2].text, L"You are not bound to this queue\nYou won't see the callback\n Are you sure to continue ?");
    EXPECT_TRUE(m_app.added.empty());
    EXPECT_TRUE(IsShown());

    // A personal one on that queue is stored without the question.
    Press(IDC_ZUN_CB_PERSONAL);
    Press(IDC_ZUN_CB_UPDATE);
    EXPECT_EQ(messageBoxes.size(), 3u);
    ASSERT_EQ(m_app.added.size(), 1u);
    EXPECT_EQ(m_app.added[0]->GetQueueID(), 2);
    EXPECT_EQ(m_app.added[0]->GetLeadID(), -1);
}

TEST_F(CallBacksTest, UpdatingADoneCallBackWithANewDateOffersToActivateItAndSendsOnUnlock)
{
    CCallBacksPtr cb = Existing(5, 1, 1, 1, -7200);
    m_callBacks.AddCallBack(cb);
    CTestCallBackDlg& d = Open();
    ASSERT_EQ(d.SetCallBackData(cb, 0), 1);
    Show();
    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"Modify CallBack"));
    EXPECT_EQ(Text(IDC_ZUN_CB_UPDATE), CString(L"Update"));
    EXPECT_TRUE(Enabled(IDC_ZUN_CB_REMOVE));
    EXPECT_FALSE(Enabled(IDC_ZUN_CB_CLEAR));
    EXPECT_EQ(CCallBackLocker::GetLockCount(5), 1) << "held while shown";

    Press(IDC_ZUN_CB_CALL);
    EXPECT_EQ(d.calls, 1);

    auto* date = static_cast<CExtDateTimeWnd*>(d.GetDlgItem(IDC_ZUN_CB_DATE));
    const CQorTime tomorrow(CQorTime::GetCurrentTime().GetTime() + 86400);
    date->SetDateTime(tomorrow.GetYear(), tomorrow.GetMonth(), tomorrow.GetDay(), 10, 30, 0);
    messageBoxAnswer = IDYES;
    Press(IDC_ZUN_CB_UPDATE);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text,
              L"You set a different date for calling this CallBack\n Do you want to activate this CallBack?");
    EXPECT_FALSE(cb->IsDeleted());
    EXPECT_EQ(cb->GetDateToCall().GetHour(), 10);
    EXPECT_FALSE(IsShown());
    EXPECT_EQ(m_app.unblocked, (std::vector<int>{5}));
    ASSERT_EQ(m_app.updated.size(), 1u) << "the change goes with the unlock";
    EXPECT_EQ(m_app.updated[0]->GetCBID(), 5);
    EXPECT_TRUE(m_app.added.empty());
}

TEST_F(CallBacksTest, ClosingAsksOnlyAfterChangesAndRemovingSendsTheDelete)
{
    CCallBacksPtr cb = Existing(6, 1, 1);
    m_callBacks.AddCallBack(cb);
    CTestCallBackDlg& d = Open();
    d.SetCallBackData(cb, 0);
    Show();
    Press(IDCANCEL);
    EXPECT_TRUE(messageBoxes.empty()) << "nothing changed, nothing asked";
    EXPECT_FALSE(IsShown());
    EXPECT_TRUE(m_app.updated.empty());

    CTestCallBackDlg& again = Open();
    again.SetCallBackData(cb, 0);
    Show();
    Type(IDC_ZUN_CB_DESCRIPTION, L"new words");
    messageBoxAnswer = IDNO;
    Press(IDCANCEL);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"         Are you sure you want\nto close this CallBack and lose changes?");
    EXPECT_TRUE(IsShown()) << "No keeps the editor";

    messageBoxAnswer = IDYES;
    Press(IDC_ZUN_CB_REMOVE);
    EXPECT_EQ(messageBoxes.back().text, L"Are you sure you want to delete this callback ?");
    EXPECT_EQ(m_app.deleted, (std::vector<int>{6}));
    EXPECT_EQ(again.removals, 1);
    EXPECT_FALSE(m_callBacks.GetCallBack(6));
    EXPECT_FALSE(IsShown());
}

TEST_F(CallBacksTest, TheAfterCallReportGoesOnCloseAndOnTheAutoCloseTimer)
{
    CCallBacksPtr cb = Existing(8, 1, 1);
    m_callBacks.AddCallBack(cb);
    {
        CTestCallBackDlg& d = Open();
        d.SetCallBackData(cb, 0);
        d.SetSendClericalOnClose(1);
        Show();
        Type(IDC_ZUN_CB_DESCRIPTION, L"edited");
        Press(IDCANCEL);
        EXPECT_TRUE(messageBoxes.empty()) << "no question with the report pending";
        EXPECT_EQ(d.clericals, (std::vector<int>{0}));
        EXPECT_TRUE(cb->IsDeleted()) << "the call-back is done";
    }
    CCallBacksPtr other = Existing(9, 1, 1);
    CTestCallBackDlg& d = Open();
    d.SetCallBackData(other, 0);
    d.SetSendClericalOnClose(1);
    Show();
    d.SetTimerAutoClose(30);
    ASSERT_TRUE(t::WaitFor([&] { return !IsShown(); }));
    EXPECT_EQ(d.clericals, (std::vector<int>{1}));
    EXPECT_FALSE(other->IsDeleted()) << "the timer closes without asking, so nothing is marked";
}

TEST_F(CallBacksTest, CloseIfOpenOnlyForTheCallBackShownAndClearStartsAFreshAddition)
{
    CCallBacksPtr cb = Existing(10, 1, 1);
    CTestCallBackDlg& d = Open();
    d.SetCallBackData(cb, 0);
    Show();
    EXPECT_EQ(d.CloseCallBackIfOpen(11), 1);
    EXPECT_TRUE(IsShown());

    // Clear is only offered for additions.
    CLastClientData last;
    last.m_strPhone = L"777";
    last.m_nQueueID = 1;
    ASSERT_EQ(d.SetCallBackData(last, 1), 1);
    EXPECT_EQ(CCallBackLocker::GetLockCount(10), 0) << "the previous call-back is released";
    messageBoxAnswer = IDYES;
    Press(IDC_ZUN_CB_CLEAR);
    EXPECT_EQ(messageBoxes.back().text, L"Are you sure you want to clear data for this CallBack?");
    EXPECT_EQ(d.GetOperationType(), CALLBACK_OPERATION_ADD);
    EXPECT_EQ(Text(IDC_ZUN_CB_CLIENT), CString(L""));
    ASSERT_TRUE(d.GetActiveCallBack());
    const int shown = d.GetActiveCallBack()->GetCBID();
    EXPECT_EQ(d.CloseCallBackIfOpen(shown), 1);
    EXPECT_FALSE(IsShown());
}

TEST(CallBackList, IconsAndRemainingTimes)
{
    struct Case {
        int minutes;
        bool deleted, locked;
        int icon;
    } cases[] = {
        {3, false, false, 2}, {3, true, false, 7},   {-61, false, false, 4}, {-61, true, false, 9},
        {-6, false, false, 3}, {-5, false, false, 2}, {4, false, false, 2},  {5, false, false, 1},
        {19, false, false, 1}, {20, false, false, 0}, {20, true, true, 10},  {-500, false, true, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QorCallBackIconIndex(c.minutes, c.deleted, c.locked), c.icon) << c.minutes << c.deleted << c.locked;

    EXPECT_EQ(QorCallBackRemainingText(-(61 * 60 + 5)), CString(L"-1:01:05"));
    EXPECT_EQ(QorCallBackRemainingText(3 * 60 + 7), CString(L" 0:03:07"));
    EXPECT_EQ(QorCallBackRemainingText(-30), CString(L" 0:00:30")) << "less than a whole minute late has no sign";

    CallBackApp app;
    CCallBackListCtrl list;
    CCallBacksPtr personal = Existing(1, 0, 2);
    CCallBacksPtr queue = Existing(2, 1, 1);
    CCallBacksPtr nameless = Existing(3, 1, -5);
    EXPECT_EQ(list.GetCellDataText(CALLBACK_COL_QUEUE, personal), CString(L"(PC) Support"));
    EXPECT_EQ(list.GetCellDataText(CALLBACK_COL_QUEUE, queue), CString(L"Sales"));
    EXPECT_EQ(list.GetCellDataText(CALLBACK_COL_QUEUE, nameless), CString(L"N/A"));
    EXPECT_LT(list.CompareItemsData(CALLBACK_COL_QUEUE, personal, queue), 0) << "personal ones first";
    EXPECT_EQ(list.GetItemDataImageIdx(queue), 0);
}

class CallBacksPageTest : public UiTest
{
protected:
    CallBackApp m_app;
    CSharedCallBackArray m_callBacks;
};

TEST_F(CallBacksPageTest, FiltersRefreshOnceAfterTypingAndRowsTalkToTheApplication)
{
    m_callBacks.AddCallBack(Existing(1, 0, 2));
    m_callBacks.AddCallBack(Existing(2, 1, 1));
    CCallBacksPtr third = Existing(3, 1, 2);
    third->SetClientNo(L"5559999");
    m_callBacks.AddCallBack(third);

    auto* frame = new CFrameWnd;  // the window that holds the page; it deletes itself
    ASSERT_TRUE(frame->Create(nullptr, L"host"));
    CFrameWnd& host = *frame;
    host.ShowWindow(SW_SHOW);
    CDlgCallBacksPage page(&m_callBacks, CDlgCallBacksPage::SGetID(), &host);
    ASSERT_TRUE(page.Create(CDlgCallBacksPage::SGetID(), &host));
    page.ShowWindow(SW_SHOW);
    ASSERT_TRUE(t::WaitFor([&] { return page.GetList().GetItemCount() == 3; })) << "filled half a second after opening; refreshes " << page.GetRefreshCount() << " items " << page.GetList().GetItems().size() << " count " << page.GetList().GetItemCount();

    const int before = page.GetRefreshCount();
    page.GetDlgItem(IDC_ZUN_CBP_FILTER)->SetFocus();
    t::TypeText(L"9999");
    t::ProcessEvents(100);
    EXPECT_EQ(page.GetRefreshCount(), before) << "not while typing";
    ASSERT_TRUE(t::WaitFor([&] { return page.GetRefreshCount() > before; }));
    t::ProcessEvents(600);
    EXPECT_EQ(page.GetRefreshCount(), before + 1) << "once, after the last key";
    EXPECT_EQ(page.GetList().GetItemCount(), 1);

    page.GetDlgItem(IDC_ZUN_CBP_FILTER)->SetWindowText(L"");
    auto* types = static_cast<CComboBox*>(page.GetDlgItem(IDC_ZUN_CBP_TYPES));
    types->SetFocus();
    for (int i = 0; i < types->GetCount(); ++i)
        if (types->GetItemData(i) == CALLBACK_FILTER_PERSONAL) {
            types->SetCurSel(i);
            page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_CBP_TYPES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types->m_hWnd));
        }
    EXPECT_EQ(page.GetType(), CALLBACK_FILTER_PERSONAL);
    ASSERT_EQ(page.GetList().GetItemCount(), 1) << "at once";

    CRect row;
    ASSERT_TRUE(page.GetList().GetItemRect(0, &row, LVIR_BOUNDS));
    t::DoubleClick(page.GetList().m_hWnd, row.CenterPoint());
    t::ProcessEvents();
    ASSERT_EQ(m_app.requested.size(), 1u);
    EXPECT_EQ(m_app.requested[0], (std::pair<int, int>{1, 0}));

    t::Click(page.GetList().m_hWnd, row.CenterPoint());
    t::RightClick(page.GetList().m_hWnd, row.CenterPoint());
    MSG msg{};
    ASSERT_TRUE(t::WaitFor([&] { return ::PeekMessage(&msg, host.m_hWnd, CDlgCallBacksPage::kClientNumberMessage,
                                                      CDlgCallBacksPage::kClientNumberMessage, PM_REMOVE) != FALSE; }));
    std::unique_ptr<CString> number(reinterpret_cast<CString*>(msg.lParam));
    EXPECT_EQ(*number, CString(L"5550100"));

    const std::filesystem::path dir(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(t::SavePng(page.m_hWnd, (dir / "callbacks-page.png").string()));
    page.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
