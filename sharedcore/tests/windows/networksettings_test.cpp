// The network settings dialog: rows edited in place, saved only when every
// row reads as an address and a port, the server losing its identity only
// when the rows changed, the header naming the cluster until the first edit,
// and the read-only form.
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgnetworksettings.h"

namespace {

namespace t = platform::ui::testing;

T_ZunServer ClusterServer()
{
    T_ZunServer s;
    s.m_desc.m_name = L"CC1";
    s.m_cluster = L"North";
    s.m_failoverState = 1;
    for (auto [ip, port] : {std::pair{L"10.0.0.1", 11211}, std::pair{L"10.0.0.2", 11212}}) {
        T_NetInterf n;
        n.Active = 1;
        n.Data.IP = ip;
        n.Data.Port = static_cast<WORD>(port);
        s.m_desc.m_interfaces.push_back(n);
    }
    return s;
}

CString HeaderText(CListCtrl& list)
{
    wchar_t buffer[128] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 128;
    list.GetColumn(0, &column);
    return buffer;
}

// Types into a cell the way a user does: double click, text, Enter.
void EditCell(CNetworkSettingsListCtrl& list, int row, int column, const wchar_t* text)
{
    CRect cell;
    list.GetSubItemRect(row, column, LVIR_LABEL, cell);
    t::DoubleClick(list.m_hWnd, CPoint(cell.left + 4, cell.CenterPoint().y));
    ASSERT_TRUE(list.IsEditing());
    t::Key('A', false, true);
    t::TypeText(text);
    t::Key(VK_RETURN);
    t::ProcessEvents();
}

class NetworkSettingsTest : public UiTest {};

TEST_F(NetworkSettingsTest, SavingTheSameRowsKeepsTheServerAChangedPortMakesItANewOne)
{
    {
        CDlgNetworkSettings dialog(nullptr, nullptr, 1);
        dialog.SetData(ClusterServer());
        t::OnNextModal([&](CWnd*) {
            CListCtrl& list = dialog.GetList();
            EXPECT_EQ(list.GetItemCount(), 2);
            EXPECT_EQ(HeaderText(list), CString(L"Adresses for Cluster 'North'"));
            t::Click(dialog.GetDlgItem(IDOK)->m_hWnd);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(dialog.GetData().m_cluster.GetString(), L"North");
        EXPECT_STREQ(dialog.GetData().m_desc.m_name.GetString(), L"CC1");
        EXPECT_EQ(dialog.GetData().m_failoverState, 1);
        ASSERT_EQ(dialog.GetData().m_desc.m_interfaces.size(), 2u);
        EXPECT_EQ(dialog.GetData().m_desc.m_interfaces[0].Data.TTL, 5);
        EXPECT_EQ(dialog.GetData().m_desc.m_interfaces[0].Data.BroadcastPort, 0);
    }
    CDlgNetworkSettings dialog(nullptr, nullptr, 1);
    dialog.SetData(ClusterServer());
    t::OnNextModal([&](CWnd*) {
        EditCell(dialog.GetList(), 1, 1, L"12000");
        // The first edit names no cluster any more.
        EXPECT_EQ(HeaderText(dialog.GetList()), CString(L"Server Adresses"));
        t::Click(dialog.GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const T_ZunServer& saved = dialog.GetData();
    ASSERT_EQ(saved.m_desc.m_interfaces.size(), 2u);
    EXPECT_EQ(saved.m_desc.m_interfaces[1].Data.Port, 12000);
    EXPECT_TRUE(saved.m_cluster.IsEmpty());
    EXPECT_TRUE(saved.m_desc.m_name.IsEmpty());
    EXPECT_EQ(saved.m_failoverState, 0);
}

TEST_F(NetworkSettingsTest, ABadRowKeepsTheDialogOpenWithThatRowInEdit)
{
    struct Case {
        const wchar_t* address;
        const wchar_t* port;
        int editedColumn;
    };
    const Case cases[] = {
        {L"10.0.0", L"11211", 0},
        {L"server.example", L"11211", 0},
        {L"10.0.0.3", L"0", 1},
        {L"10.0.0.3", L"70000", 1},
    };
    for (const Case& c : cases) {
        CDlgNetworkSettings dialog(nullptr, nullptr, 1);
        dialog.SetData(ClusterServer());
        t::OnNextModal([&](CWnd*) {
            CNetworkSettingsListCtrl& list = dialog.GetList();
            list.SetFocus();
            t::Key(VK_INSERT);  // a new row, its address in edit
            ASSERT_TRUE(list.IsEditing());
            EXPECT_EQ(list.GetItemText(2, 1), CString(L"11211"));
            t::TypeText(c.address);
            t::Key(VK_RETURN);
            EditCell(list, 2, 1, c.port);
            t::Click(dialog.GetDlgItem(IDOK)->m_hWnd);
            t::ProcessEvents();
            EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << CStringA(c.address).GetString();
            EXPECT_TRUE(list.IsEditing());
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
            list.EndEdit(false);
            t::Click(dialog.GetDlgItem(IDCANCEL)->m_hWnd);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.GetData().m_desc.m_interfaces.size(), 2u);
        EXPECT_STREQ(dialog.GetData().m_cluster.GetString(), L"North");
    }
}

TEST_F(NetworkSettingsTest, EmptyRowsAreSkippedAndNoRowsLeftIsAChange)
{
    CDlgNetworkSettings dialog(nullptr, nullptr, 1);
    dialog.SetData(ClusterServer());
    t::OnNextModal([&](CWnd*) {
        CNetworkSettingsListCtrl& list = dialog.GetList();
        list.SetFocus();
        for (int i = 0; i < 2; ++i) {
            list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            t::Key(VK_DELETE);
        }
        EXPECT_EQ(list.GetItemCount(), 0);
        const int row = list.AddRow();
        list.SetItemText(row, 1, L"");
        t::Click(dialog.GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.GetData().m_desc.m_interfaces.empty());
    EXPECT_TRUE(dialog.GetData().m_cluster.IsEmpty());
}

// Discovery as the dialog sees it, without waiting for the network.
class ScriptedDiscovery : public CDlgNetworkSettings
{
public:
    using CDlgNetworkSettings::CDlgNetworkSettings;
    INT_PTR RunDiscovery(T_ZunServer& chosen, std::vector<T_ZunServer>& found) override
    {
        ++m_runs;
        chosen = m_answer;
        found = {m_answer};
        return IDOK;
    }
    T_ZunServer m_answer;
    int m_runs = 0;
};

TEST_F(NetworkSettingsTest, ReadOnlyCellsCannotBeEditedAndDiscoveryOnlyShows)
{
    ScriptedDiscovery dialog(nullptr, nullptr, 0);
    dialog.SetData(ClusterServer());
    dialog.m_answer = ClusterServer();
    dialog.m_answer.m_desc.m_interfaces.resize(1);
    t::OnNextModal([&](CWnd*) {
        CNetworkSettingsListCtrl& list = dialog.GetList();
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        CRect cell;
        list.GetSubItemRect(0, 0, LVIR_LABEL, cell);
        t::DoubleClick(list.m_hWnd, cell.CenterPoint());
        EXPECT_FALSE(list.IsEditing());
        t::Click(dialog.GetDlgItem(IDC_ZUN_DISPLAY_SERVERS)->m_hWnd);
        EXPECT_EQ(dialog.m_runs, 1);
        EXPECT_EQ(list.GetItemCount(), 2);
        t::Click(dialog.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetData().m_desc.m_interfaces.size(), 2u);
}

TEST_F(NetworkSettingsTest, ADiscoveredServerReplacesTheRows)
{
    ScriptedDiscovery dialog(nullptr, nullptr, 1);
    dialog.SetData(ClusterServer());
    dialog.m_answer.m_desc.m_name = L"CC9";
    T_NetInterf n;
    n.Active = 1;
    n.Data.IP = L"10.9.9.9";
    n.Data.Port = 11999;
    dialog.m_answer.m_desc.m_interfaces = {n};
    t::OnNextModal([&](CWnd*) {
        t::Click(dialog.GetDlgItem(IDC_ZUN_DISPLAY_SERVERS)->m_hWnd);
        CListCtrl& list = dialog.GetList();
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetItemText(0, 0), CString(L"10.9.9.9"));
        EXPECT_EQ(list.GetItemText(0, 1), CString(L"11999"));
        EXPECT_EQ(HeaderText(list), CString(L"Server Adresses"));
        t::Click(dialog.GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.GetData().m_desc.m_name.GetString(), L"CC9");
}

}  // namespace
