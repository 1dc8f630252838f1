// The location dialogs of the storage path editor: the storage-server
// dialog accepts only a host, a port and a folder that stays below the
// root (slashes become backslashes), the network-share dialog hands back
// the chosen account and never the "<Edit Users>" item, and the users
// editor keeps the known accounts unique, hides passwords and keeps the
// accounts in use.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/recording/pathdialogs.h"

namespace {

namespace t = platform::ui::testing;

class StoragePathDialogsTest : public UiTest {};

void Press(CWnd* dialog, int id) { t::Click(dialog->GetDlgItem(id)->m_hWnd); }

TEST_F(StoragePathDialogsTest, StorageServerLocationNeedsHostPortAndAContainedFolder)
{
    CDlgQorStoragePath dialog;
    dialog.m_strHost = L"10.0.0.5";
    dialog.m_nPort = 7000;
    t::OnNextModal([&](CWnd* d) {
        CString shown;
        d->GetDlgItemText(IDC_STORAGE_PORT, shown);
        EXPECT_EQ(CString(L"7000"), shown);
        d->SetDlgItemText(IDC_STORAGE_IP, L"");
        Press(d, IDOK);  // no host: stays open without a message
        EXPECT_TRUE(messageBoxes.empty());
        d->SetDlgItemText(IDC_STORAGE_IP, L"storage.local");
        d->SetDlgItemText(IDC_STORAGE_FOLDER, L"rec*");
        Press(d, IDOK);
        ASSERT_EQ(1u, messageBoxes.size());
        EXPECT_EQ(std::wstring(L"Invalid Folder Name!"), messageBoxes[0].text);
        d->SetDlgItemText(IDC_STORAGE_FOLDER, L"../outside");
        Press(d, IDOK);
        EXPECT_EQ(2u, messageBoxes.size());
        d->SetDlgItemText(IDC_STORAGE_FOLDER, L"rec/day1");
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(CString(L"storage.local"), dialog.m_strHost);
    EXPECT_EQ(7000u, dialog.m_nPort);
    EXPECT_EQ(CString(L"rec\\day1"), dialog.m_strFolder);
}

TEST_F(StoragePathDialogsTest, NetworkShareLocationHandsBackTheChosenAccount)
{
    CDlgNetworkPath dialog;
    dialog.m_users.Add(CUserAccount(L"corp", L"ann", L"a"));
    dialog.m_users.Add(CUserAccount(L"corp", L"bob", L"b"));
    dialog.m_nSelected = 0;
    dialog.m_strPath = L"\\\\srv\\calls";
    t::OnNextModal([&](CWnd* d) {
        auto* users = static_cast<CComboBox*>(d->GetDlgItem(IDC_NETWORK_USER));
        ASSERT_EQ(3, users->GetCount());
        CString text;
        users->GetLBText(2, text);
        EXPECT_EQ(CString(CDlgNetworkPath::EditUsersItem()), text);
        // "<Edit Users>" opens the users editor; cancelling it restores
        // the choice.
        t::OnNextModal([](CWnd* editor) { Press(editor, IDCANCEL); });
        users->SetCurSel(2);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NETWORK_USER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(users->m_hWnd));
        EXPECT_EQ(0, users->GetCurSel());
        users->SetCurSel(1);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NETWORK_USER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(users->m_hWnd));
        d->SetDlgItemText(IDC_NETWORK_PATH, L"");
        Press(d, IDOK);  // no path: stays open
        d->SetDlgItemText(IDC_NETWORK_PATH, L"\\\\srv\\other");
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(CString(L"\\\\srv\\other"), dialog.m_strPath);
    EXPECT_EQ(CString(L"bob"), dialog.m_user.GetUser());
}

CString Bullets(int n)
{
    CString text;
    for (int i = 0; i < n; ++i)
        text += static_cast<wchar_t>(0x2022);
    return text;
}

TEST_F(StoragePathDialogsTest, UsersEditorKeepsAccountsUniqueAndHidesPasswords)
{
    CUserAccountArray shared;
    shared.Add(CUserAccount(L"corp", L"ann", L"pw1"));
    shared.Add(CUserAccount(L"corp", L"bob", L""));
    CUserAccountArray inUse;
    inUse.Add(CUserAccount(L"CORP", L"BOB", L"x"));
    CDlgNetworkPathUsersEdit editor(shared, inUse);
    t::OnNextModal([&](CWnd* d) {
        auto& list = static_cast<CDlgNetworkPathUsersEdit*>(d)->m_list;
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 0), CString(L"ann@corp"));
        EXPECT_EQ(list.GetItemText(0, 1), Bullets(3));
        EXPECT_EQ(list.GetItemText(1, 1), CString());
        EXPECT_EQ(list.OnGetCellType(0, 1), CQorEditableListCtrl::CT_PASSWORD);
        EXPECT_EQ(list.m_strPasswordText, CString(L"pw1"));

        // A typed user through the row below the last one.
        list.Act(-1, 0);
        ASSERT_NE(list.GetEditableWnd(), nullptr);
        t::TypeText(L"cid@sales");
        t::Key(VK_RETURN);
        t::ProcessEvents();
        ASSERT_EQ(list.m_users.GetCount(), 3);
        EXPECT_EQ(list.m_users[2].GetUser(), CString(L"cid"));
        EXPECT_EQ(list.m_users[2].GetDomain(), CString(L"sales"));

        struct Case {
            int row, column;
            const wchar_t* text;
            BOOL stored;
        } cases[] = {
            {0, 0, L"dan", TRUE},          // no domain
            {0, 0, L"a@b@c", FALSE},       // two at signs
            {0, 0, L"BOB@Corp", FALSE},    // another row's user and domain
            {-1, 0, L"eve", FALSE},        // no row
            {0, 1, L"secret", TRUE},       // the password
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(CStringA(c.text).GetString());
            CString text = c.text;
            EXPECT_EQ(list.OnCellEditComplete(c.row, c.column, text), c.stored);
        }
        EXPECT_EQ(list.m_users[0].GetUser(), CString(L"dan"));
        EXPECT_EQ(list.m_users[0].GetDomain(), CString());
        EXPECT_EQ(list.m_users[0].GetPassword(), CString(L"secret"));
        list.SetOwnItemText(0, 1, L"secret");
        EXPECT_EQ(list.GetItemText(0, 1), Bullets(6));

        // Bob is in use: selecting everything deletes the others only.
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        list.DeleteSelectedItems();
        ASSERT_EQ(list.m_users.GetCount(), 1);
        EXPECT_EQ(list.m_users[0].GetUser(), CString(L"bob"));
        EXPECT_EQ(list.GetItemCount(), 1);
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, editor.DoModal());
    ASSERT_EQ(editor.GetUsers().GetCount(), 1);
}

TEST_F(StoragePathDialogsTest, AfterEditingTheUsersTheChosenUserStaysChosen)
{
    CDlgNetworkPath dialog;
    dialog.m_sharedUsers.Add(CUserAccount(L"corp", L"ann", L"a"));
    dialog.m_sharedUsers.Add(CUserAccount(L"corp", L"bob", L"b"));
    dialog.m_users = dialog.m_sharedUsers;
    dialog.m_users.Add(dialog.m_defaultUser);
    dialog.m_nSelected = 1;  // bob
    dialog.m_strPath = L"\\\\srv\\calls";
    t::OnNextModal([&](CWnd* d) {
        auto* users = static_cast<CComboBox*>(d->GetDlgItem(IDC_NETWORK_USER));
        // Ann is removed in the editor and carl added: bob stays chosen,
        // now at index 0.
        t::OnNextModal([](CWnd* e) {
            auto& list = static_cast<CDlgNetworkPathUsersEdit*>(e)->m_list;
            list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            list.DeleteSelectedItems();
            CString carl = L"carl@corp";
            EXPECT_TRUE(list.OnCellEditComplete(list.m_users.GetCount(), 0, carl));
            Press(e, IDOK);
        });
        users->SetCurSel(users->GetCount() - 1);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NETWORK_USER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(users->m_hWnd));
        ASSERT_EQ(users->GetCount(), 4);  // bob, carl, no user, <Edit Users>
        EXPECT_EQ(users->GetCurSel(), 0);
        Press(d, IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(dialog.m_user.GetUser(), CString(L"bob"));
    ASSERT_EQ(dialog.m_sharedUsers.GetCount(), 2);
    EXPECT_EQ(dialog.m_sharedUsers[1].GetUser(), CString(L"carl"));
}

}  // namespace
