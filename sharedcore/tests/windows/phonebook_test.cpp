// The phone book window: the filter 500 ms after the last key, the global
// and personal views, in-place edits sent as updates (duplicates refused, a
// new contact typed into the empty row), deletions sent as one request, the
// lock of another user, client mode with its selector, dial and menu, and
// the unlock on the way out. Separators typed into a name stay one field.
#include <filesystem>
#include <memory>
#include <vector>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/tests/windows/commandprofilecheck.h"
#include "sharedcore/dialogs/dlgphonebook.h"

namespace {

namespace t = platform::ui::testing;

constexpr int kAgent = 7;

struct Update {
    CString oldName, phone;
    int owner;
    CString newName;
};

// What the host's handler was asked to do.
struct HandlerLog {
    std::vector<Update> updates;
    std::vector<int> requests;
    std::vector<CString> dialled, dialNumbers;
    int unlocks = 0, closes = 0, deleted = 0;
};

class CRecordingHandler : public CPhonebookHandlerBase
{
public:
    explicit CRecordingHandler(HandlerLog& log) : m_log(log) {}
    ~CRecordingHandler() override { ++m_log.deleted; }
    void SendUnlockPhonebook() override { ++m_log.unlocks; }
    void SendRequestPhonebook(int mode) override { m_log.requests.push_back(mode); }
    void OnPhonebookClose() override { ++m_log.closes; }
    void OnButtonDial(const CString& number) override { m_log.dialled.push_back(number); }
    void UpdateDialNumber(const CString& number) override { m_log.dialNumbers.push_back(number); }
    void SendRequestUpdatePhonebook(const CString& oldName, const CString& phone, int owner, const CString& newName) override
    {
        m_log.updates.push_back({oldName, phone, owner, newName});
    }
    void SetDialPadWindow(CWnd*) override {}

private:
    HandlerLog& m_log;
};

CAgendaNameArray Contacts()
{
    CAgendaNameArray contacts;
    contacts.TryAddInArray(L"Ann Smith", L"5550100", -1);
    contacts.TryAddInArray(L"Bob", L"555ANN1", -1);
    contacts.TryAddInArray(L"Carl", L"5550300", -1);
    contacts.TryAddInArray(L"Dana", L"5550400", kAgent);
    return contacts;
}

class PhonebookTest : public UiTest
{
protected:
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        UiTest::TearDown();
    }

    CDlgPhonebook& Open(int editMode, bool client, int lockHolder, int user)
    {
        m_dialog = std::make_unique<CDlgPhonebook>(new CRecordingHandler(m_log), editMode, CDlgPhonebook::SGetID(), nullptr);
        if (client)
            m_dialog->SetClientMode();
        CArray<AGENT_ID_NAME> agents;
        agents.Add(AGENT_ID_NAME{kAgent, L"Agent Seven"});
        m_dialog->SetAgentsDatas(agents);
        EXPECT_TRUE(m_dialog->Create(CDlgPhonebook::SGetID(), nullptr));
        m_dialog->ShowWindow(SW_SHOW);
        m_dialog->SetPhonebook(Contacts(), lockHolder, user);
        t::ProcessEvents();
        return *m_dialog;
    }
    std::vector<CString> Names()
    {
        std::vector<CString> names;
        for (const CPhonebookRow& row : m_dialog->GetList().GetRows())
            names.push_back(row.m_contact.GetName());
        return names;
    }
    POINT Cell(int row, int column)
    {
        CListCtrl& list = m_dialog->GetList();
        CRect rect;
        EXPECT_TRUE(list.GetItemRect(row, &rect, LVIR_BOUNDS));
        int x = rect.left;
        for (int c = 0; c < column; ++c)
            x += list.GetColumnWidth(c);
        return POINT{x + list.GetColumnWidth(column) / 2, rect.CenterPoint().y};
    }
    // Double-clicks the cell, types the text and confirms it with Enter.
    void EditCell(int row, int column, const wchar_t* text)
    {
        t::DoubleClick(m_dialog->GetList().m_hWnd, Cell(row, column));
        t::ProcessEvents();
        CWnd* editor = CWnd::GetFocus();
        ASSERT_NE(editor, &m_dialog->GetList()) << "an editor opened over the cell";
        editor->SendMessage(EM_SETSEL, 0, -1);
        t::TypeText(text);
        t::Key(VK_RETURN);
        t::ProcessEvents();
    }
    void SelectRows(std::initializer_list<int> rows)
    {
        CListCtrl& list = m_dialog->GetList();
        bool first = true;
        for (int row : rows) {
            t::Click(list.m_hWnd, Cell(row, 0), false, !first);
            first = false;
        }
        t::ProcessEvents();
    }

    HandlerLog m_log;
    std::unique_ptr<CDlgPhonebook> m_dialog;
};

TEST_F(PhonebookTest, TheFilterAppliesHalfASecondAfterTheLastKeyToNamesAndNumbers)
{
    CDlgPhonebook& d = Open(1, false, -1, -1);
    EXPECT_EQ(m_log.requests, (std::vector<int>{1})) << "asked for the phone book with the edit mode";
    EXPECT_EQ(Names(), (std::vector<CString>{L"Ann Smith", L"Bob", L"Carl"})) << "the global phone book";
    EXPECT_EQ(d.GetList().GetItemCount(), 4) << "with a row for a new contact";

    const int before = d.GetRefreshCount();
    d.GetDlgItem(IDC_ZUN_PB_FILTER)->SetFocus();
    t::TypeText(L"ann");
    t::ProcessEvents(150);
    EXPECT_EQ(d.GetRefreshCount(), before);
    ASSERT_TRUE(t::WaitFor([&] { return d.GetRefreshCount() > before; }));
    t::ProcessEvents(600);
    EXPECT_EQ(d.GetRefreshCount(), before + 1);
    EXPECT_EQ(Names(), (std::vector<CString>{L"Ann Smith", L"Bob"})) << "the name or the number holds ANN";
    EXPECT_EQ(d.GetList().GetOwnItemText(0, CPhonebookList::COL_OWNER), CString(L"All Agents"));

    const std::filesystem::path dir(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(t::SavePng(d.m_hWnd, (dir / "phonebook.png").string()));
}

TEST_F(PhonebookTest, EditsAreSentAndADuplicateNameInOtherCaseIsRefused)
{
    Open(1, false, -1, -1);
    EditCell(1, CPhonebookList::COL_NAME, L"carl");
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Name already exists!");
    EXPECT_TRUE(m_log.updates.empty());
    EXPECT_EQ(Names()[1], CString(L"Bob"));

    EditCell(1, CPhonebookList::COL_PHONE, L"5550222");
    ASSERT_EQ(m_log.updates.size(), 1u);
    EXPECT_EQ(m_log.updates[0].oldName, CString(L"Bob"));
    EXPECT_EQ(m_log.updates[0].phone, CString(L"5550222"));
    EXPECT_EQ(m_log.updates[0].owner, -1);
    EXPECT_EQ(m_log.updates[0].newName, CString(L"Bob"));

    // A new contact typed into the empty row: its own name is old and new.
    EditCell(3, CPhonebookList::COL_NAME, L"Eve\u00A6Ltd");
    EXPECT_EQ(m_log.updates.size(), 1u) << "no number yet, nothing sent";
    EditCell(3, CPhonebookList::COL_PHONE, L"5550500");
    ASSERT_EQ(m_log.updates.size(), 2u);
    const Update& added = m_log.updates[1];
    EXPECT_EQ(added.oldName, added.newName);
    EXPECT_EQ(added.newName.Find(GetSeparator1W()), -1) << "a separator in the name is encoded";
    EXPECT_EQ(CUtils::ShellDecodeNETMSG(added.newName), CString(L"Eve\u00A6Ltd"));
    EXPECT_EQ(added.owner, -1);
}

TEST_F(PhonebookTest, DeletingSelectedRowsSendsOneRequestFromTheLastRowUp)
{
    CDlgPhonebook& d = Open(1, false, -1, -1);
    SelectRows({0, 1, 2});
    messageBoxAnswer = IDNO;
    d.GetList().DeleteSelectedItems();
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Are you sure you want to delete these contacts?");
    EXPECT_TRUE(m_log.updates.empty());

    messageBoxAnswer = IDYES;
    d.GetList().SetFocus();
    t::Key(VK_DELETE);
    t::ProcessEvents();
    ASSERT_EQ(m_log.updates.size(), 1u);
    const CString s2 = GetSeparator2W(), s3 = GetSeparator3W();
    EXPECT_EQ(m_log.updates[0].oldName, L"Carl" + s3 + L"-1" + s2 + L"Bob" + s3 + L"-1" + s2 + L"Ann Smith" + s3 + L"-1" + s2);
    EXPECT_EQ(m_log.updates[0].owner, -2);
    EXPECT_EQ(Names().size(), 3u) << "the rows stay until the server's change";

    // The server's change removes them.
    d.DeleteContacts(m_log.updates[0].oldName);
    d.RefreshList();
    EXPECT_TRUE(Names().empty());
}

TEST_F(PhonebookTest, APhoneBookLockedByAnotherUserCannotBeEditedButIsNotUnlockedByUs)
{
    CDlgPhonebook& d = Open(1, false, 12, -1);
    EXPECT_TRUE(d.GetDlgItem(IDC_ZUN_PB_LOCKED)->IsWindowVisible());
    EXPECT_EQ(d.GetList().GetItemCount(), 3) << "no row for a new contact";
    EXPECT_EQ(d.GetList().OnGetCellType(0, CPhonebookList::COL_NAME), CQorEditableListCtrl::CT_NONE);
    SelectRows({0});
    d.GetList().DeleteSelectedItems();
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"You can't delete this contact!");
    EXPECT_TRUE(m_log.updates.empty());
    d.DestroyWindow();
    EXPECT_EQ(m_log.unlocks, 0);

    Open(1, false, -1, -1).DestroyWindow();
    EXPECT_EQ(m_log.unlocks, 1) << "the lock this user could hold is given back";
    m_dialog.reset();
    EXPECT_EQ(m_log.deleted, 2) << "the window owns its handler";
}

TEST_F(PhonebookTest, ClientModeOffersTheSelectorDialAndPersonalEditsWhileLocked)
{
    CDlgPhonebook& d = Open(0, true, 12, kAgent);
    const HWND window = d.GetSafeHwnd();
    EXPECT_TRUE(InSharedCoreCommandProfile(window));
    EXPECT_TRUE(d.GetDlgItem(IDC_ZUN_PB_SELECTOR)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(IDC_ZUN_PB_IMPORT_GROUP)->IsWindowVisible());
    EXPECT_EQ(d.GetSelectorValue(), -2) << "all phone books";
    EXPECT_EQ(Names().size(), 4u);

    SelectRows({3});
    EXPECT_EQ(m_log.dialNumbers.back(), CString(L"5550400")) << "the dial pad follows the selection";
    t::ChooseInNextPopupMenu(CDlgPhonebook::CMD_DIAL);
    t::RightClick(d.GetList().m_hWnd, Cell(3, 0));
    t::ProcessEvents();
    EXPECT_EQ(m_log.dialled, (std::vector<CString>{L"5550400"}));

    // The personal book stays editable although the global one is locked.
    auto* selector = static_cast<CComboBox*>(d.GetDlgItem(IDC_ZUN_PB_SELECTOR));
    selector->SetFocus();
    t::Key(VK_END);
    t::ProcessEvents();
    EXPECT_EQ(d.GetSelectorValue(), kAgent);
    EXPECT_EQ(Names(), (std::vector<CString>{L"Dana"}));
    EditCell(0, CPhonebookList::COL_PHONE, L"5550444");
    ASSERT_EQ(m_log.updates.size(), 1u);
    EXPECT_EQ(m_log.updates[0].owner, kAgent);
    EXPECT_EQ(d.GetList().GetOwnItemText(0, CPhonebookList::COL_OWNER), CString(L"Agent Seven"));

    t::Click(d.GetDlgItem(IDCANCEL)->m_hWnd);
    t::ProcessEvents();
    EXPECT_FALSE(d.GetSafeHwnd()) << "a modeless window closes by destroying itself";
    EXPECT_FALSE(InSharedCoreCommandProfile(window));
    EXPECT_EQ(m_log.closes, 1);
}

TEST_F(PhonebookTest, ANumberToAddWaitsInTheNewRowForItsName)
{
    CDlgPhonebook& d = Open(1, false, -1, -1);
    d.AddNewPhone(1, L"5550777");
    EXPECT_EQ(d.GetSelectorValue(), -1);
    const int last = d.GetList().GetItemCount() - 1;
    EXPECT_EQ(d.GetList().GetOwnItemText(last, CPhonebookList::COL_PHONE), CString(L"5550777"));
    EditCell(last, CPhonebookList::COL_NAME, L"Frank");
    ASSERT_EQ(m_log.updates.size(), 1u);
    EXPECT_EQ(m_log.updates[0].newName, CString(L"Frank"));
    EXPECT_EQ(m_log.updates[0].phone, CString(L"5550777"));

    // Contacts the server reports are added only with a name and a number.
    EXPECT_TRUE(d.AddContact(L"Gil", L"5550888", -1));
    EXPECT_FALSE(d.AddContact(L"", L"5550999", -1));
    EXPECT_TRUE(d.UpdateContact(L"Gil", L"5550889", -1, L"Gil B"));
    d.RefreshList();
    const std::vector<CString> names = Names();
    EXPECT_NE(std::find(names.begin(), names.end(), CString(L"Gil B")), names.end());
}

TEST(PhonebookHandler, TheDialPadGetsItsOwnCopyAndNoConnectionSendsNothing)
{
    class CNoConnection : public CPhonebookHandler
    {
    public:
        using CPhonebookHandler::CPhonebookHandler;
        boost::intrusive_ptr<CConnectSocketBase> GetConnection() override { return nullptr; }
    };
    CWnd pad;
    ASSERT_TRUE(pad.CreateEx(0, AfxRegisterWndClass(0), L"pad", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CNoConnection handler(&pad);
    handler.SendRequestPhonebook(1);
    handler.SendRequestUpdatePhonebook(L"a", L"1", -1, L"a");
    handler.SendUnlockPhonebook();
    handler.UpdateDialNumber(L"5550100");
    MSG msg{};
    ASSERT_TRUE(t::WaitFor([&] {
        return ::PeekMessage(&msg, pad.m_hWnd, CPhonebookHandler::kDialNumberMessage, CPhonebookHandler::kDialNumberMessage,
                             PM_REMOVE) != FALSE;
    }));
    std::unique_ptr<CString> number(reinterpret_cast<CString*>(msg.lParam));
    EXPECT_EQ(*number, CString(L"5550100"));
    pad.DestroyWindow();
}

}  // namespace
