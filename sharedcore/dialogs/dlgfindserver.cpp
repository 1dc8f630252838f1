#include "sharedcore/dialogs/dlgfindserver.h"

#include "platform/ui/msgmap.h"
#include "platform/uiservice.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/serverlink/failover.h"

// ------------------------------------------------------------ CDlgFindServer

BEGIN_MESSAGE_MAP(CDlgFindServer, CQorResizableDialog)
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgFindServer::CDlgFindServer(const boost::intrusive_ptr<CCommandProcessorBase>& processor, CWnd* parent, UINT id)
    : CQorResizableDialog(id, parent), m_pProcessor(processor), m_pFinder(new CFindZunServers(processor))
{
}

CDlgFindServer::~CDlgFindServer()
{
    m_pFinder->StopDetection();
}

void CDlgFindServer::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_PROGRESS, m_wndProgress);
}

BOOL CDlgFindServer::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    m_wndProgress.SetRange(0, kTicks);
    m_wndProgress.SetPos(0);
    if (m_pFinder->FillIPsRange())
        m_pFinder->InitSockets();
    SetTimer(kTimerID, m_nTickMs, nullptr);
    return TRUE;
}

BOOL CDlgFindServer::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    (void)pWnd, (void)nHitTest, (void)message;
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    return TRUE;
}

void CDlgFindServer::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerID)
        return;
    m_wndProgress.SetPos(m_wndProgress.GetPos() + 1);
    if (m_wndProgress.GetPos() < kTicks)
        return;
    KillTimer(kTimerID);
    std::vector<T_ZunServer> found;
    m_pFinder->GetDiscoveredServers(found);
    EndDialog(Decide(found));
}

int CDlgFindServer::Decide(const std::vector<T_ZunServer>& found)
{
    if (found.empty()) {
        AfxMessageBox(LoadSharedCoreString(IDS_ZUN_NO_SERVER_DETECTED, L"No server detected!"), MB_OK | MB_ICONERROR);
        return IDCANCEL;
    }
    if (found.size() == 1 && m_nSelection) {
        m_server = found.front();
        return IDOK;
    }
    CFailOverReconnect& engine = CFailOverReconnect::GetInstance();
    std::vector<T_ZunServer> saved;
    engine.GetServers().GetServers(saved);
    engine.GetServers().AddServers(found);
    if (!(engine.GetServers() == saved))
        engine.LoadServersFromFile(CString());
    std::vector<T_ZunServer> all;
    engine.GetServers().GetServers(all);
    CDlgSelectServer select(IDD_ZUN_SELECT_SERVER, this);
    select.SetSelection(m_nSelection);
    select.SetServers(all);
    if (select.DoModal() != IDOK)
        return IDCANCEL;
    m_server = select.GetServerDesc();
    return IDOK;
}

void CDlgFindServer::OnDestroy()
{
    KillTimer(kTimerID);
    m_pFinder->StopDetection();
    CQorResizableDialog::OnDestroy();
}

void CDlgFindServer::GetDiscoveredServers(std::vector<T_ZunServer>& servers) const
{
    m_pFinder->GetDiscoveredServers(servers);
}

// ------------------------------------------------------------ CDlgSelectServer

int CDlgSelectServer::CListServers::CompareItems(const CExtListCtrlDataSortOrder& order, LONG rowA, LONG rowB) const
{
    if (order.GetCount() > 0 && order.m_arrItems[0].m_nColNo == 0) {
        const CString a = GetItemText(rowA, 0);
        const CString b = GetItemText(rowB, 0);
        const int sign = order.m_arrItems[0].m_bAscending ? 1 : -1;
        if (a.IsEmpty() != b.IsEmpty())
            return a.IsEmpty() ? sign : -sign;
    }
    return CQorReportListCtrl::CompareItems(order, rowA, rowB);
}

BEGIN_MESSAGE_MAP(CDlgSelectServer, CExtNCW<CQorResizableDialog>)
    ON_NOTIFY(NM_DBLCLK, IDC_ZUN_SERVER_LIST, &CDlgSelectServer::OnDblClkList)
END_MESSAGE_MAP()

CDlgSelectServer::CDlgSelectServer(UINT id, CWnd* parent) : CExtNCW<CQorResizableDialog>(id, parent)
{
}

void CDlgSelectServer::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_SERVER_LIST, m_list);
}

CString CDlgSelectServer::RowName(const T_ZunServer& server)
{
    if (server.m_cluster.IsEmpty())
        return server.m_desc.m_name;
    return L"Cluster '" + server.m_cluster + L"'";
}

CString CDlgSelectServer::RowInterfaces(const T_ZunServer_Desc& desc)
{
    CString text;
    for (size_t i = 0; i < desc.m_interfaces.size(); ++i) {
        CString one;
        one.Format(L"%s:%d", desc.m_interfaces[i].Data.IP.GetString(), static_cast<int>(desc.m_interfaces[i].Data.Port));
        if (i > 0)
            text += L" ;";
        text += one;
    }
    return text;
}

T_ZunServer CDlgSelectServer::MergedWithCluster(const T_ZunServer& server, const std::vector<T_ZunServer>& servers)
{
    T_ZunServer merged = server;
    if (server.m_cluster.IsEmpty())
        return merged;
    for (const T_ZunServer& other : servers)
        if (other.m_cluster == server.m_cluster)
            merged.m_desc.AddConfig(other.m_desc.m_interfaces);
    return merged;
}

BOOL CDlgSelectServer::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    CRect client;
    m_list.GetClientRect(&client);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"Server", LVCFMT_LEFT, client.Width());
    m_list.InsertColumn(1, L"IPs", LVCFMT_LEFT, client.Width());
    for (size_t i = 0; i < m_servers.size(); ++i) {
        const T_ZunServer shown = MergedWithCluster(m_servers[i], m_servers);
        const int row = m_list.InsertItem(static_cast<int>(i), RowName(m_servers[i]));
        m_list.SetItemText(row, 1, RowInterfaces(shown.m_desc));
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    m_list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    CExtListCtrlDataSortOrder order;
    order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(0, true));
    m_list.SortItems(order);
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    AddAnchor(IDC_ZUN_SERVER_LIST, __RDA_LT, __RDA_RB);
    AddAnchor(IDOK, __RDA_RB);
    AddAnchor(IDCANCEL, __RDA_RB);
    if (CWnd* select = GetDlgItem(IDOK))
        select->EnableWindow(m_nSelection ? TRUE : FALSE);
    EnableSaveRestore(L"CDlgSelectServer");
    return TRUE;
}

void CDlgSelectServer::OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult)
{
    (void)pNMHDR;
    *pResult = 0;
    PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void CDlgSelectServer::OnOK()
{
    if (!m_nSelection)
        return;
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const size_t index = static_cast<size_t>(m_list.GetItemData(row));
    if (index >= m_servers.size())
        return;
    m_server = MergedWithCluster(m_servers[index], m_servers);
    EndDialog(IDOK);
}
