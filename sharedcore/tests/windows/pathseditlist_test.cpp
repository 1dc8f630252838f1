// The storage path editor list and the cloud connection editors, driven
// through the list's own entry points and real input: checks run on the
// pool and show "Refreshing..." until they answer (one check per path,
// every row of that path updated), typed folders that do not parse are
// refused, rows are reordered and deleted, new rows take the accepted
// types, and the connection grids show and write their connection.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "baselib/paths/cloudpath.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/paths/qorstorageparams.h"
#include "testsupport/mariadbserver.h"
#include "netlink/storage/qorstoragepath.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/recording/connectiondialogs.h"
#include "sharedcore/recording/pathdataworkpool.h"
#include "sharedcore/recording/pathdialogs.h"
#include "sharedcore/recording/pathseditlist.h"

namespace {

namespace t = platform::ui::testing;
namespace fs = std::filesystem;
using L = CQorPathsEditList;

class Host : public CWnd
{
public:
    Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 560, 240), nullptr, 0); }
    ~Host() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == L::m_wmItemRefreshing)
            ++refreshing;
        if (message == L::m_wmItemRefreshed)
            ++refreshed;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int refreshing = 0;
    int refreshed = 0;
};

CRecPathData Local(const std::string& folder)
{
    return CRecPathData(std::make_shared<CLocalPath>(CString(folder.c_str())));
}

class PathsEditListTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = fs::path(qortest::MakePrivateTempFolder("qor-pathlist-"));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_OWNERDATA, CRect(0, 0, 540, 220), &host, 100));
        list.Initialize(&host);
    }
    void TearDown() override
    {
        // Answers still on their way find no window.
        list.DestroyWindow();
        std::error_code ec;
        fs::remove_all(root, ec);
        UiTest::TearDown();
    }
    void Load(const std::vector<CRecPathData>& rows)
    {
        CRecPathDataArray paths;
        for (const CRecPathData& row : rows)
            paths.Add(row);
        CDataExchange load(&host, FALSE);
        L::DDX_Paths(&load, list, paths);
    }
    std::vector<CString> Column(int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, column));
        return texts;
    }

    Host host;
    L list;
    fs::path root;
};

TEST_F(PathsEditListTest, ChecksShowRefreshingUntilTheyAnswerAndUpdateEveryRowOfThePath)
{
    const std::string there = (root / "calls").string();
    fs::create_directories(there);
    // A folder below a plain file can be neither read nor made.
    std::ofstream(root / "plain") << "x";
    const std::string missing = (root / "plain" / "calls").string();
    Load({Local(there), Local(there), Local(missing)});
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(Column(L::COL_TYPE), (std::vector<CString>{L"Local Folder", L"Local Folder", L"Local Folder"}));
    EXPECT_EQ(Column(L::COL_READABLE), (std::vector<CString>{L"No", L"No", L"No"}));

    list.StartRefreshAllData();
    // One check per path: the second row of the same folder waits for the first.
    EXPECT_EQ(host.refreshing, 2);
    EXPECT_TRUE(list.IsAnyRefreshing());
    EXPECT_EQ(Column(L::COL_FREE_SPACE)[1], CString(L"Refreshing..."));
    ASSERT_TRUE(t::WaitFor([&] { return !list.IsAnyRefreshing(); }, 20000));
    EXPECT_EQ(host.refreshed, 2);
    EXPECT_EQ(Column(L::COL_READABLE), (std::vector<CString>{L"Yes", L"Yes", L"No"}));
    EXPECT_EQ(Column(L::COL_WRITABLE), (std::vector<CString>{L"Yes", L"Yes", L"No"}));
    EXPECT_NE(Column(L::COL_FREE_SPACE)[0], CString(L"Refreshing..."));
    fs::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(host.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/paths-edit-list.png"));

    // The host reads the rows back in order.
    CRecPathDataArray saved;
    CDataExchange save(&host, TRUE);
    L::DDX_Paths(&save, list, saved);
    ASSERT_EQ(saved.GetSize(), 3);
    EXPECT_TRUE(saved[0].IsWritable());
    EXPECT_FALSE(saved[2].IsReadable());
}

TEST_F(PathsEditListTest, ATypedFolderThatDoesNotParseKeepsTheOldPath)
{
    const std::string first = (root / "a").string(), second = (root / "b").string();
    fs::create_directories(first);
    fs::create_directories(second);
    list.AddEditableType(CQorPath::PT_LOCAL);
    Load({Local(first)});
    EXPECT_EQ(list.OnGetCellType(0, L::COL_PATH), CQorEditableListCtrl::CT_BROWSE);

    CString text = L"relative/folder";
    EXPECT_FALSE(list.OnCellEditComplete(0, L::COL_PATH, text));
    EXPECT_EQ(std::string(CStringA(list.GetItemText(0, L::COL_PATH)).GetString()), first);
    EXPECT_EQ(host.refreshing, 0);

    // Typed in the cell's editor and confirmed with Enter.
    list.Act(0, L::COL_TYPE);  // the type column edits the path
    ASSERT_NE(list.GetEditableWnd(), nullptr);
    list.GetEditableWnd()->SetWindowText(L"");
    list.GetEditableWnd()->SetFocus();
    t::TypeText(std::wstring(second.begin(), second.end()));
    t::Key(VK_RETURN);
    t::ProcessEvents();
    EXPECT_EQ(list.GetItemText(0, L::COL_PATH), CString(second.c_str()));
    EXPECT_EQ(host.refreshing, 1);
    ASSERT_TRUE(t::WaitFor([&] { return !list.IsAnyRefreshing(); }, 20000));
    EXPECT_EQ(list.GetItemText(0, L::COL_WRITABLE), CString(L"Yes"));
}

TEST_F(PathsEditListTest, RowsAreReorderedAndDeletedInPlace)
{
    Load({Local("/r/a"), Local("/r/b"), Local("/r/c"), Local("/r/d")});
    struct Case {
        int from, to;
        BOOL moved;
        int writtenTo;
        std::vector<CString> order;
    } cases[] = {
        {0, 2, TRUE, 2, {L"/r/b", L"/r/c", L"/r/a", L"/r/d"}},
        {2, 2, FALSE, 2, {L"/r/b", L"/r/c", L"/r/a", L"/r/d"}},   // onto itself
        {4, 1, FALSE, 1, {L"/r/b", L"/r/c", L"/r/a", L"/r/d"}},   // outside the list
        {1, 7, FALSE, 7, {L"/r/b", L"/r/c", L"/r/a", L"/r/d"}},   // outside the list
        {0, -1, TRUE, 3, {L"/r/c", L"/r/a", L"/r/d", L"/r/b"}},   // negative: the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        int to = c.to;
        EXPECT_EQ(list.OnDragDrop(c.from, to), c.moved);
        EXPECT_EQ(to, c.writtenTo);
        EXPECT_EQ(Column(L::COL_PATH), c.order);
    }
    list.SwapItems(0, 3);
    list.SwapItems(0, 9);
    EXPECT_EQ(Column(L::COL_PATH), (std::vector<CString>{L"/r/b", L"/r/a", L"/r/d", L"/r/c"}));

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.DeleteSelectedItems();
    EXPECT_EQ(Column(L::COL_PATH), (std::vector<CString>{L"/r/b", L"/r/d"}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetRows().GetSize(), 2);
}

TEST_F(PathsEditListTest, WithOneAcceptedTypeTheNewRowOpensItsEditorAtOnce)
{
    list.AddEditableType(CQorPath::PT_BRANTIS_STORAGE);
    // Cancelled: no row.
    t::OnNextModal([](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL, 0); });
    list.Act(-1, L::COL_PATH);
    EXPECT_EQ(list.GetItemCount(), 0);

    t::OnNextModal([](CWnd* d) {
        CString port;
        d->GetDlgItemText(IDC_STORAGE_PORT, port);
        EXPECT_EQ(port, CString(L"31518"));  // a new location has port 0
        d->SetDlgItemText(IDC_STORAGE_IP, L"127.0.0.1");
        d->SetDlgItemText(IDC_STORAGE_PORT, L"1");
        d->SetDlgItemText(IDC_STORAGE_FOLDER, L"rec/day");
        t::Click(d->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    list.Act(-1, L::COL_PATH);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetPathType(0), CQorPath::PT_BRANTIS_STORAGE);
    auto storage = std::dynamic_pointer_cast<CQorStoragePath>(list.GetRows()[0].GetPath());
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->GetIP(), CString(L"127.0.0.1"));
    EXPECT_EQ(storage->GetPort(), 1);
    EXPECT_EQ(storage->GetFolder(), CString(L"rec\\day"));
    EXPECT_EQ(host.refreshing, 1);
    // Refused at once as a rule; on a loaded machine each of the check's
    // calls may instead run into its 10-second time-out.
    ASSERT_TRUE(t::WaitFor([&] { return !list.IsAnyRefreshing(); }, 90000));
    EXPECT_EQ(list.GetItemText(0, L::COL_READABLE), CString(L"No"));
}

TEST_F(PathsEditListTest, TheNewRowOffersOnlyTheAcceptedTypes)
{
    Load({Local("/r/a")});
    // Nothing accepted: an empty type list, and no path can be edited.
    list.Act(-1, L::COL_PATH);
    auto* combo = dynamic_cast<CComboBox*>(list.GetEditableWnd());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 0);
    list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    t::Key(VK_ESCAPE);
    t::ProcessEvents();
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.CustomItem(0, L::COL_PATH, CRect()), nullptr);

    list.AddEditableType(CQorPath::PT_AWS);
    list.AddEditableType(CQorPath::PT_LOCAL);
    list.Act(-1, L::COL_PATH);
    combo = dynamic_cast<CComboBox*>(list.GetEditableWnd());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2);
    CString first, second;
    combo->GetLBText(0, first);
    combo->GetLBText(1, second);
    EXPECT_EQ(first, CString(L"Local Folder"));
    EXPECT_EQ(second, CString(L"Aws Storage"));
    EXPECT_EQ(list.GetItemCount(), 2);  // the pending row
    // A multi-path cannot be made here: the pending row goes.
    CString multi = L"Multiple Storage";
    EXPECT_TRUE(list.OnCellEditComplete(1, L::COL_TYPE, multi));
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(L::TypeFromName(L"Aws Storage"), CQorPath::PT_AWS);
    EXPECT_EQ(L::TypeFromName(L"aws storage"), -1);
}

TEST_F(PathsEditListTest, ANetworkShareTakesTheChosenAccountOrNone)
{
    CQorPathUtil::GetInstance().m_UserAccounts.Clear();
    CQorPathUtil::GetInstance().m_UserAccounts.Add(CUserAccount(L"corp", L"ann", L"a"));
    list.AddEditableType(CQorPath::PT_NETWORK);
    Load({CRecPathData(std::make_shared<CNetworkPath>(CString(L"\\\\srv\\calls"), new CUserAccount(L"corp", L"bob", L"b")))});
    EXPECT_EQ(list.OnGetCellType(0, L::COL_PATH), CQorEditableListCtrl::CT_CUSTOM);
    CUserAccountArray used;
    list.GetNetShareUsedUsers(used);
    ASSERT_EQ(used.GetCount(), 1);
    EXPECT_EQ(used[0].GetUser(), CString(L"bob"));

    t::OnNextModal([](CWnd* d) {
        auto* users = static_cast<CComboBox*>(d->GetDlgItem(IDC_NETWORK_USER));
        // ann, no user, bob (the path's own, chosen), <Edit Users>
        ASSERT_EQ(users->GetCount(), 4);
        EXPECT_EQ(users->GetCurSel(), 2);
        users->SetCurSel(1);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NETWORK_USER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(users->m_hWnd));
        d->SetDlgItemText(IDC_NETWORK_PATH, L"\\\\srv\\other");
        t::Click(d->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    list.Act(0, L::COL_PATH);
    auto share = std::dynamic_pointer_cast<CNetworkPath>(list.GetRows()[0].GetPath());
    ASSERT_TRUE(share);
    EXPECT_EQ(share->Display(), CString(L"\\\\srv\\other"));
    EXPECT_FALSE(share->GetUser());
    EXPECT_EQ(host.refreshing, 1);
    CQorPathUtil::GetInstance().m_UserAccounts.Clear();
}

TEST_F(PathsEditListTest, WithoutAccountsANetworkShareIsTypedLikeAFolder)
{
    list.AddEditableType(CQorPath::PT_NETWORK);
    list.SetNetShareWithUser(FALSE);
    Load({CRecPathData(std::make_shared<CNetworkPath>(CString(L"\\\\srv\\calls"), nullptr))});
    EXPECT_EQ(list.GetPathType(0), CQorPath::PT_NETWORK);
    EXPECT_EQ(list.GetPathType(1), -1);
    EXPECT_EQ(list.GetPathType(-1), -1);
    EXPECT_EQ(list.OnGetCellType(0, L::COL_PATH), CQorEditableListCtrl::CT_BROWSE);
    CString typed = L"\\\\srv\\other";
    EXPECT_TRUE(list.OnCellEditComplete(0, L::COL_PATH, typed));
    auto share = std::dynamic_pointer_cast<CNetworkPath>(list.GetRows()[0].GetPath());
    ASSERT_TRUE(share);
    EXPECT_EQ(share->Display(), CString(L"\\\\srv\\other"));
    EXPECT_FALSE(share->GetUser());
    // Out of range rows are ignored.
    EXPECT_EQ(list.GetItemText(5, L::COL_PATH), CString());
    EXPECT_FALSE(list.OnButtonBrowse(5, L::COL_PATH, typed));
    EXPECT_EQ(list.CustomItem(5, L::COL_PATH, CRect()), nullptr);
}

// Changes a row as the grid's editor does, then lets the posted change land.
void Change(CConnectiondGridCtrl& grid, int kind, const CString& text)
{
    CConnectiondProperty* row = grid.FindProperty(kind);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->TextToVar(text));
    grid.OnPropertyChanged(row);
    t::ProcessEvents();
}

TEST_F(PathsEditListTest, ACloudPathIsEditedOnACopyOfItsConnection)
{
    list.AddEditableType(CQorPath::PT_AZURE);
    Load({CRecPathData(std::make_shared<CAzurePath>(CAzureConnection(L"first")))});
    auto alias = [&] {
        return std::dynamic_pointer_cast<CAzurePath>(list.GetRows()[0].GetPath())->GetAzureConnection().GetAlias();
    };
    // Cancelled: the row keeps its connection, even with changes made.
    t::OnNextModal([](CWnd* d) {
        Change(static_cast<CDlgAZConnection*>(d)->GetGrid(), 0, L"changed");
        t::Click(d->GetDlgItem(IDCANCEL)->GetSafeHwnd());
    });
    list.Act(0, L::COL_PATH);
    EXPECT_EQ(alias(), CString(L"first"));
    EXPECT_EQ(host.refreshing, 0);
    t::OnNextModal([](CWnd* d) {
        Change(static_cast<CDlgAZConnection*>(d)->GetGrid(), 0, L"second");
        t::Click(d->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    list.Act(0, L::COL_PATH);
    EXPECT_EQ(alias(), CString(L"second"));
    EXPECT_EQ(host.refreshing, 1);
}

// ---- the connection editors

class ConnectionDialogsTest : public UiTest {};

TEST_F(ConnectionDialogsTest, AzureGridShowsTheConnectionAndWritesChanges)
{
    CAzureConnection connection(L"archive");
    connection.GetAZConnection().PutContainerName(L"calls");
    connection.GetAZConnection().PutAccountKey(L"s3cr3t");
    connection.GetAZConnection().PutUseEncryption(true);
    CDlgAZConnection dialog(connection);
    t::OnNextModal([&](CWnd* d) {
        CConnectiondGridCtrl& grid = dialog.GetGrid();
        EXPECT_EQ(grid.FindProperty(0)->FormatProperty(), CString(L"archive"));
        EXPECT_EQ(grid.FindProperty(1)->FormatProperty(), CString(L"calls"));
        EXPECT_EQ(grid.FindProperty(2)->FormatProperty(), CString(L"102400"));
        EXPECT_EQ(grid.FindProperty(5)->FormatProperty(), CString(L"\u2022\u2022\u2022\u2022\u2022\u2022"));
        EXPECT_EQ(grid.FindProperty(6)->FormatProperty(), CString(L"Yes"));
        EXPECT_EQ(grid.FindProperty(11), nullptr);
        fs::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
        EXPECT_TRUE(t::SavePng(d->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/azure-connection.png"));

        Change(grid, 6, L"no");
        Change(grid, 2, L"250");
        Change(grid, 5, L"new-key");
        Change(grid, 1, L"archive2");
        EXPECT_FALSE(grid.FindProperty(2)->TextToVar(L"12x"));
        // No alias: OK is refused with a message.
        Change(grid, 0, L"");
        t::Click(d->GetDlgItem(IDOK)->GetSafeHwnd());
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].text, std::wstring(L"Alias cann't be empty!"));
        Change(grid, 0, L"archive-b");
        t::Click(d->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(connection.GetAlias(), CString(L"archive-b"));
    EXPECT_FALSE(connection.GetAZConnection().GetUseEncryption());
    EXPECT_EQ(connection.GetTargetGB(), 250u);
    EXPECT_EQ(connection.GetAZConnection().GetAccountKey(), L"new-key");
    EXPECT_EQ(connection.GetAZConnection().GetContainerName(), CString(L"archive2"));
}

TEST_F(ConnectionDialogsTest, AwsTwoStateTextsAreYesOnlyForExactlyTrue)
{
    CAwsConnection connection(L"s3");
    connection.GetConnection().Set(KEY_ForcePathStyle, L"True");
    connection.GetConnection().Set(KEY_UseHttp, L"true");
    connection.GetConnection().Set(KEY_SecretKey, L"abc");
    CDlgAwsConnection dialog(connection);
    t::OnNextModal([&](CWnd* d) {
        CConnectiondGridCtrl& grid = dialog.GetGrid();
        EXPECT_EQ(grid.FindProperty(6)->FormatProperty(), CString(L"No"));
        EXPECT_EQ(grid.FindProperty(7)->FormatProperty(), CString(L"Yes"));
        EXPECT_EQ(grid.FindProperty(4)->FormatProperty(), CString(L"\u2022\u2022\u2022"));
        EXPECT_TRUE(grid.FindProperty(4)->IsSecret());
        EXPECT_FALSE(grid.FindProperty(5)->IsSecret());
        EXPECT_EQ(grid.FindProperty(8), nullptr);
        Change(grid, 6, L"YES");
        Change(grid, 7, L"No");
        Change(grid, 3, L"AKIA");
        t::Click(d->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(connection.GetConnection().Get(KEY_ForcePathStyle), L"true");
    EXPECT_EQ(connection.GetConnection().Get(KEY_UseHttp), L"false");
    EXPECT_EQ(connection.GetConnection().Get(KEY_AccessKey), L"AKIA");
    EXPECT_EQ(connection.GetConnection().Get(KEY_SecretKey), L"abc");
}

}  // namespace
