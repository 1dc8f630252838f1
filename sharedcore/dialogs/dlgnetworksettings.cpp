#include "sharedcore/dialogs/dlgnetworksettings.h"

#include <cstdio>

#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dlgfindserver.h"
#include "sharedcore/serverlink/failover.h"

namespace {

bool IsFourNumbers(const CString& text)
{
    int a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    return std::sscanf(CStringA(text).GetString(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &tail) == 4;
}

// A port cell: a whole number from 1 to 65535; 0 otherwise.
int PortOf(const CString& text)
{
    int port = 0;
    char tail = 0;
    if (std::sscanf(CStringA(text).GetString(), "%d%c", &port, &tail) != 1 || port < 1 || port > 65535)
        return 0;
    return port;
}

T_NetInterf RowInterface(const CString& address, int port)
{
    T_NetInterf n;
    n.Active = 1;
    n.Data.Type = static_cast<NET_INTERFACE_TYPE>(1);
    n.Data.IP = address;
    n.Data.MulticastAddress.Empty();
    n.Data.Port = static_cast<WORD>(port);
    n.Data.BroadcastPort = 0;
    n.Data.TTL = 5;
    return n;
}

}  // namespace

// ------------------------------------------------------------ CNetworkSettingsListCtrl

void CNetworkSettingsListCtrl::SetModified(int modified)
{
    const int before = m_nModified;
    m_nModified = modified ? 1 : 0;
    if (before != m_nModified && m_nModified && GetSafeHwnd())
        if (CWnd* parent = GetParent())
            parent->PostMessage(WMU_NETWORK_LIST_CHANGED, 0, 0);
}

CQorEditableListCtrl::eCellType CNetworkSettingsListCtrl::OnGetCellType(int, int subItem)
{
    if (!m_nEditable)
        return CT_NONE;
    return subItem == 0 ? CT_EDIT : CT_EDIT_UINT;
}

int CNetworkSettingsListCtrl::OnCellEditComplete(int item, int subItem, CString& text)
{
    text.Trim();
    if (text != GetItemText(item, subItem))
        SetModified(1);
    return TRUE;
}

int CNetworkSettingsListCtrl::OnMayDeleteItem(int)
{
    if (!m_nEditable || !AllowsDeleteItems())
        return FALSE;
    SetModified(1);
    return TRUE;
}

void CNetworkSettingsListCtrl::OnAfterItemAdded(int item)
{
    if (GetItemText(item, 1).IsEmpty()) {
        CString port;
        port.Format(L"%d", ZUN_DEFAULT_SERVER_PORT);
        SetItemText(item, 1, port);
    }
}

bool CNetworkSettingsListCtrl::BeginEdit(int row, int column)
{
    EndEdit(true);
    if (row < 0 || row >= GetItemCount() || column < 0 || column > 1)
        return false;
    Act(row, column);
    return IsEditing();
}

void CNetworkSettingsListCtrl::EndEdit(bool keep)
{
    // The cell editor ends when it loses the focus (its text kept) or on
    // Escape (dropped), telling the list before it goes.
    CWnd* editor = GetEditableWnd();
    if (!editor || !editor->GetSafeHwnd())
        return;
    if (keep)
        SetFocus();
    else
        editor->SendMessage(WM_CHAR, VK_ESCAPE, 0);
}

int CNetworkSettingsListCtrl::AddRow()
{
    if (!m_nEditable || !AllowsAddItems())
        return -1;
    const int row = InsertItem(GetItemCount(), L"");
    OnAfterItemAdded(row);
    SelectRow(row);
    return row;
}

// ------------------------------------------------------------ CDlgNetworkSettings

BEGIN_MESSAGE_MAP(CDlgNetworkSettings, CExtNCW<CQorResizableDialog>)
    ON_MESSAGE(WMU_NETWORK_LIST_CHANGED, &CDlgNetworkSettings::OnListChanged)
    ON_BN_CLICKED(IDC_ZUN_DISPLAY_SERVERS, &CDlgNetworkSettings::OnAutoDetect)
END_MESSAGE_MAP()

CDlgNetworkSettings::CDlgNetworkSettings(const boost::intrusive_ptr<CCommandProcessorBase>& processor, CWnd* parent,
                                         int editable)
    : CExtNCW<CQorResizableDialog>(IDD_ZUN_NETWORK_SETTINGS, parent), m_pProcessor(processor), m_nEditable(editable)
{
}

void CDlgNetworkSettings::SetData(const T_ZunServer& server)
{
    m_server.m_desc = server.m_desc;
    m_server.m_failoverState = server.m_failoverState;
    m_server.m_cluster = server.m_cluster;
    m_server.m_lastHeard = server.m_lastHeard;
}

void CDlgNetworkSettings::SetData(const T_ZunServerNIC& nic)
{
    m_server.m_desc.m_interfaces = nic.m_interfaces;
    m_server.m_desc.m_name = nic.m_name;
}

void CDlgNetworkSettings::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_NETWORK_LIST, m_list);
}

BOOL CDlgNetworkSettings::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    AddAnchor(IDC_ZUN_NETWORK_LIST, __RDA_LT, __RDA_RB);
    AddAnchor(IDOK, __RDA_RB);
    AddAnchor(IDCANCEL, __RDA_RB);
    AddAnchor(IDC_ZUN_DISPLAY_SERVERS, __RDA_LB);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    DWORD style = ELCS_ACT_ON_DBLCLK;
    if (m_nEditable)
        style |= ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_DELETE_ITEMS | ELCS_ALLOW_DRAG_DROP;
    m_list.SetCustomStyle(style);
    m_list.SetEditable(m_nEditable);
    if (CWnd* save = GetDlgItem(IDOK))
        save->EnableWindow(m_nEditable ? TRUE : FALSE);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, L"Server Address", LVCFMT_LEFT, client.Width() * 3 / 4);
    m_list.InsertColumn(1, L"Port", LVCFMT_LEFT, client.Width() / 4);
    FillList();
    if (m_list.GetModified())
        PostMessage(WMU_NETWORK_LIST_CHANGED, 0, 0);
    m_list.SetModified(0);
    return TRUE;
}

CString CDlgNetworkSettings::FirstColumnText(const T_ZunServer& server, int modified)
{
    if (server.m_cluster.IsEmpty() || modified)
        return L"Server Adresses";
    CString text;
    text.Format(L"Adresses for Cluster '%s'", server.m_cluster.GetString());
    return text;
}

void CDlgNetworkSettings::UpdateFirstColumnText()
{
    if (!m_list.GetSafeHwnd())
        return;
    CString text = FirstColumnText(m_server, m_list.GetModified());
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = text.GetBuffer();
    m_list.SetColumn(0, &column);
    text.ReleaseBuffer();
}

void CDlgNetworkSettings::FillList()
{
    UpdateFirstColumnText();
    m_list.DeleteAllItems();
    for (const T_NetInterf& n : m_server.m_desc.m_interfaces) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), n.Data.IP);
        CString port;
        port.Format(L"%d", static_cast<int>(n.Data.Port));
        m_list.SetItemText(row, 1, port);
    }
}

LRESULT CDlgNetworkSettings::OnListChanged(WPARAM, LPARAM)
{
    UpdateFirstColumnText();
    return 0;
}

bool CDlgNetworkSettings::RowsChangeServer(const T_ZunServer_Desc& old, const T_NetInterfArray& rows)
{
    if (static_cast<int>(rows.size()) != old.GetCountActive())
        return true;
    for (const T_NetInterf& row : rows) {
        T_NetInterf found;
        if (!old.GetConfig(row.Data.IP, row.Data.Port, found))
            return true;
    }
    return false;
}

void CDlgNetworkSettings::OnOK()
{
    if (!m_nEditable)
        return;
    m_list.EndEdit(true);
    T_NetInterfArray rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        CString address = m_list.GetItemText(row, 0);
        CString portText = m_list.GetItemText(row, 1);
        address.Trim();
        portText.Trim();
        if (address.IsEmpty() && portText.IsEmpty())
            continue;
        const int port = PortOf(portText);
        if (!IsFourNumbers(address) || port == 0) {
            m_list.SetItemState(-1, 0, LVIS_SELECTED);
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.BeginEdit(row, IsFourNumbers(address) ? 1 : 0);
            return;
        }
        rows.push_back(RowInterface(address, port));
    }
    const bool changed = RowsChangeServer(m_server.m_desc, rows);
    m_server.m_desc.m_interfaces = rows;
    if (changed) {
        m_server.m_failoverState = 0;
        m_server.m_cluster.Empty();
        m_server.m_desc.m_name.Empty();
    }
    EndDialog(IDOK);
}

INT_PTR CDlgNetworkSettings::RunDiscovery(T_ZunServer& chosen, std::vector<T_ZunServer>& found)
{
    CDlgFindServer discovery(m_pProcessor, this);
    discovery.SetSelection(m_nEditable);
    const INT_PTR result = discovery.DoModal();
    chosen = discovery.GetServerDesc();
    discovery.GetDiscoveredServers(found);
    return result;
}

void CDlgNetworkSettings::OnAutoDetect()
{
    m_list.EndEdit(false);
    T_ZunServer chosen;
    std::vector<T_ZunServer> found;
    if (RunDiscovery(chosen, found) != IDOK || !m_nEditable)
        return;
    SetData(chosen);
    CFailOverReconnect& engine = CFailOverReconnect::GetInstance();
    engine.GetServers().AddServers(found);
    engine.LoadServersFromFile(CString());
    m_list.SetModified(0);
    FillList();
}
