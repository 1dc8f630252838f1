// The location dialogs of the storage path editor: the storage-server
// dialog accepts only a host, a port and a folder that stays below the
// root (slashes become backslashes), the network-share dialog hands back
// the chosen account and never the "<Edit Users>" item.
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
        // "<Edit Users>" does not stay chosen.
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

}  // namespace
