#include "sharedcore/dialogs/dlgfailoverpage.h"

#include <cmath>
#include <cwchar>

#include "baselib/sysinfo/utils.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "uiparts/look/qorcolors.h"

namespace {

enum : UINT { kColumnName = 0, kColumnIP = 1, kColumnStatus = 2 };
enum : int { kExtraDescription = 0, kExtraIP = 1, kExtraPort = 2 };
constexpr WORD kDefaultExtraPort = 11211;

bool IsRunning(FAILOVER_STATE state)
{
    return state == FAILOVER_STATE_ACTIVE || state == FAILOVER_STATE_ACTIVATING;
}

// Seconds on the page, whole milliseconds in the record (halves round up).
void ExchangeSeconds(CDataExchange* pDX, int id, int& milliseconds, double low, double high)
{
    double seconds = milliseconds / 1000.0;
    DDX_Text(pDX, id, seconds);
    if (!pDX->m_bSaveAndValidate)
        return;
    DDV_MinMaxDouble(pDX, seconds, low, high);
    if (!pDX->m_bFail)
        milliseconds = static_cast<int>(std::floor(seconds * 1000.0 + 0.5));
}

bool AskYesNo(UINT id, const wchar_t* text)
{
    return AfxMessageBox(LoadSharedCoreString(id, text), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace

// ------------------------------------------------------------ server list

BEGIN_MESSAGE_MAP(CDlgFailOverPage::CQorListFailoverServerCtrl, CQorOwnDataListCtrl)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CDlgFailOverPage::CQorListFailoverServerCtrl::Initialize()
{
    CQorReportListColumnDescArray columns;
    CQorReportListColumnDesc name(kColumnName, L"Name");
    name.m_nWidth = 120;
    columns.Add(name);
    CRect client;
    GetClientRect(&client);
    CQorReportListColumnDesc ip(kColumnIP, L"IP");
    ip.m_nWidth = std::max(80, client.Width() - 120 - 200);
    columns.Add(ip);
    CQorReportListColumnDesc status(kColumnStatus, L"Status");
    status.m_nWidth = 200;
    columns.Add(status);
    CQorReportListCtrl::Initialize(columns, CString(), 0);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void CDlgFailOverPage::CQorListFailoverServerCtrl::SetServers(
    const CArray<CFailOverServerDesc, const CFailOverServerDesc&>& servers, WORD mainServer)
{
    m_arrServers.Copy(servers);
    m_wMainServerID = mainServer;
    if (m_hWnd)
        SetItemCountEx(GetItemsCount(), 0);
}

const CFailOverServerDesc* CDlgFailOverPage::CQorListFailoverServerCtrl::Server(int row) const
{
    return row >= 0 && row < m_arrServers.GetSize() ? &m_arrServers[row] : nullptr;
}

bool CDlgFailOverPage::CQorListFailoverServerCtrl::IsMarked(WORD id) const
{
    const auto found = m_marks.find(id);
    return found != m_marks.end() && found->second == 1;
}

void CDlgFailOverPage::CQorListFailoverServerCtrl::SetMarked(WORD id, bool marked)
{
    if (marked)
        m_marks[id] = 1;
    else
        m_marks.erase(id);
}

CArray<WORD, WORD> CDlgFailOverPage::CQorListFailoverServerCtrl::GetMarked() const
{
    CArray<WORD, WORD> marked;
    for (const auto& [id, mark] : m_marks)
        if (mark == 1)
            marked.Add(id);
    return marked;
}

CString CDlgFailOverPage::CQorListFailoverServerCtrl::GetCellText(UINT columnId, int row) const
{
    const CFailOverServerDesc* server = Server(row);
    if (server == nullptr)
        return CString();
    switch (columnId) {
    case kColumnName:
        return server->GetName();
    case kColumnIP:
        return server->GetIPString();
    case kColumnStatus:
        break;
    default:
        return CString();
    }
    const WORD id = server->GetID();
    const CString status = server->GetDisplayStatusString();
    if (id == m_wActivateID && !IsRunning(server->GetState()))
        return L"Activation requested";
    if (IsMarked(id))
        return L"Delete requested " + status;
    if ((m_wActivateID != 0 && m_wActivateID != m_wMainServerID) || id != m_wMainServerID)
        return status;
    return L"(Preferred) " + status;
}

BOOL CDlgFailOverPage::CQorListFailoverServerCtrl::OnGetSubItemColors(int row, UINT columnId, COLORREF& text,
                                                                      COLORREF& background) const
{
    const CFailOverServerDesc* server = Server(row);
    if (server == nullptr || columnId != kColumnStatus)
        return FALSE;
    text = QorGetSysColor(COLOR_BTNTEXT);
    background = GetBkColor();
    if (IsRunning(server->GetState()))
        background = RGB(135, 206, 250);
    else if (server->GetID() == m_wActivateID)
        text = RGB(0, 0, 255);
    else if (IsMarked(server->GetID()))
        text = RGB(255, 0, 0);
    return TRUE;
}

bool CDlgFailOverPage::CQorListFailoverServerCtrl::CanMarkForRemoval(int row) const
{
    const CFailOverServerDesc* server = Server(row);
    return server != nullptr && server->GetState() == FAILOVER_STATE_DISABLED && server->GetID() != m_wActivateID;
}

void CDlgFailOverPage::CQorListFailoverServerCtrl::ToggleActivation(int row)
{
    if (const CFailOverServerDesc* server = Server(row))
        m_wActivateID = m_wActivateID == server->GetID() ? 0 : server->GetID();
    Invalidate();
}

void CDlgFailOverPage::CQorListFailoverServerCtrl::ToggleRemoval(int row)
{
    if (!CanMarkForRemoval(row))
        return;
    const WORD id = Server(row)->GetID();
    SetMarked(id, !IsMarked(id));
    Invalidate();
}

void CDlgFailOverPage::CQorListFailoverServerCtrl::OnContextMenu(CWnd*, CPoint point)
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    const CFailOverServerDesc* server = Server(row);
    if (server == nullptr || !IsWindowEnabled())
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | (server->GetID() == m_wActivateID ? MF_CHECKED : 0), ZUN_FAILOVER_CMD_ACTIVATE,
                    L"Request Activate / Preferred");
    UINT removeFlags = MF_STRING;
    if (!CanMarkForRemoval(row))
        removeFlags |= MF_GRAYED;
    else if (IsMarked(server->GetID()))
        removeFlags |= MF_CHECKED;
    menu.AppendMenu(removeFlags, ZUN_FAILOVER_CMD_REMOVE, L"Remove from cluster");
    if (point.x == -1 && point.y == -1)
        ::GetCursorPos(&point);
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this, nullptr));
    if (command == ZUN_FAILOVER_CMD_ACTIVATE)
        ToggleActivation(row);
    else if (command == ZUN_FAILOVER_CMD_REMOVE)
        ToggleRemoval(row);
}

// ------------------------------------------------------------ extra addresses

CQorEditableListCtrl::eCellType CDlgFailOverPage::CExtraIPListCtrl::OnGetCellType(int, int subItem)
{
    return subItem == kExtraPort ? CT_EDIT_UINT : CT_EDIT;
}

int CDlgFailOverPage::CExtraIPListCtrl::OnCellEditComplete(int, int subItem, CString& text)
{
    if (subItem == kExtraIP && !text.IsEmpty() && !CUtils::IsIPv4Address(text))
        return FALSE;
    return TRUE;
}

void CDlgFailOverPage::CExtraIPListCtrl::OnAfterItemAdded(int item)
{
    CString port;
    port.Format(L"%u", static_cast<unsigned>(kDefaultExtraPort));
    SetOwnItemText(item, kExtraPort, port);
}

// ------------------------------------------------------------ page

CDlgFailOverPage::CDlgFailOverPage(CSystemSettingsFailover* group, CArray<WORD, WORD>* removeServers,
                                   WORD* activateServer, UINT templateId, CWnd* sheet, bool readOnly)
    : CDlgQorSettingsPageBase(templateId, sheet, readOnly), m_pGroup(group), m_original(*group),
      m_pRemoveServers(removeServers), m_pActivateServer(activateServer)
{
}

BOOL CDlgFailOverPage::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    for (int id : {IDC_ZUN_FO_CLUSTER, IDC_ZUN_FO_HEARTBEAT, IDC_ZUN_FO_TOLERANCE})
        AddAnchor(id, CSize(0, 0), CSize(100, 0));
    for (int id : {IDC_ZUN_FO_HEARTBEAT_UNIT, IDC_ZUN_FO_TOLERANCE_UNIT})
        AddAnchor(id, CSize(100, 0));
    AddAnchor(IDC_ZUN_FO_SERVERS, CSize(0, 0), CSize(100, 50));
    AddAnchor(IDC_ZUN_FO_EXTRA_LABEL, CSize(0, 50));
    AddAnchor(IDC_ZUN_FO_EXTRA_IPS, CSize(0, 50), CSize(100, 100));

    m_servers.Initialize();
    m_servers.SetServers(m_pGroup->m_arrServers, m_pGroup->m_wMainServerID);

    m_extraIPs.SetWndOwner(this);
    m_extraIPs.ModifyStyle(LVS_SINGLESEL, 0);
    m_extraIPs.SetExtendedStyle(m_extraIPs.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_extraIPs.SetCustomStyle(ELCS_ACT_ON_DBLCLK | ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_DELETE_ITEMS);
    m_extraIPs.InsertColumn(kExtraDescription, L"Description", LVCFMT_LEFT, 150);
    m_extraIPs.InsertColumn(kExtraIP, L"IP", LVCFMT_LEFT, 100);
    m_extraIPs.InsertColumn(kExtraPort, L"Port", LVCFMT_LEFT, 120);

    m_bLoaded = true;
    UpdateData(FALSE);
    return TRUE;
}

void CDlgFailOverPage::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_FO_SERVERS, m_servers);
    DDX_Control(pDX, IDC_ZUN_FO_EXTRA_IPS, m_extraIPs);
    if (!m_bLoaded)
        return;
    CSystemSettingsFailover& group = *m_pGroup;
    const bool saving = pDX->m_bSaveAndValidate != FALSE;

    DDX_Check(pDX, IDC_ZUN_FO_ENABLED, group.m_bFailoverEnabled);
    ExchangeSeconds(pDX, IDC_ZUN_FO_HEARTBEAT, group.m_nFailoverTimer, 1, 10);
    ExchangeSeconds(pDX, IDC_ZUN_FO_TOLERANCE, group.m_nFailoverTolerance, 20, 600);
    if (pDX->m_bFail)
        return;

    if (!saving) {
        m_extraIPs.DeleteAllItems();
        for (INT_PTR i = 0; i < group.m_arrExtraIPs.GetSize(); ++i) {
            const CFailoverExtraIP& extra = group.m_arrExtraIPs[i];
            const int row = m_extraIPs.InsertItem(static_cast<int>(i), extra.m_strDescription);
            m_extraIPs.SetOwnItemText(row, kExtraIP, extra.m_strIP);
            CString port;
            port.Format(L"%u", static_cast<unsigned>(extra.m_wPort));
            m_extraIPs.SetOwnItemText(row, kExtraPort, port);
        }
    } else {
        group.m_arrExtraIPs.RemoveAll();
        for (int row = 0; row < m_extraIPs.GetItemCount(); ++row) {
            CFailoverExtraIP extra;
            extra.m_strDescription = m_extraIPs.GetItemText(row, kExtraDescription);
            extra.m_strIP = m_extraIPs.GetItemText(row, kExtraIP);
            extra.m_wPort = static_cast<WORD>(std::wcstoul(m_extraIPs.GetItemText(row, kExtraPort).GetString(), nullptr, 10));
            group.m_arrExtraIPs.Add(extra);
        }
    }

    DDX_Text(pDX, IDC_ZUN_FO_CLUSTER, group.m_strFailoverCluster);
    if (saving && group.m_strFailoverCluster.IsEmpty()) {
        pDX->PrepareEditCtrl(IDC_ZUN_FO_CLUSTER);
        pDX->Fail();
        return;
    }

    if (!saving) {
        group.m_wMainServerID = m_servers.GetLoadedMainServer();
        return;
    }
    const WORD requested = m_servers.GetRequestedActivation();
    group.m_wMainServerID = requested != 0 ? requested : m_servers.GetLoadedMainServer();
    m_pRemoveServers->RemoveAll();
    const CArray<WORD, WORD> marked = m_servers.GetMarked();
    for (INT_PTR i = 0; i < marked.GetSize(); ++i)
        if (marked[i] != group.m_wMainServerID)
            m_pRemoveServers->Add(marked[i]);
    *m_pActivateServer = requested;
}

BOOL CDlgFailOverPage::CheckValidData(CString& message)
{
    CWnd* cluster = GetDlgItem(IDC_ZUN_FO_CLUSTER);
    if (cluster != nullptr && cluster->GetWindowTextLength() == 0) {
        message = L"Cluster name MUST not be empty!";
        return FALSE;
    }
    return TRUE;
}

BOOL CDlgFailOverPage::OnBeforeOK()
{
    m_servers.SetMarked(m_pGroup->m_wMainServerID, false);
    if (m_servers.GetMarked().GetSize() > 0 &&
        !AskYesNo(IDS_ZUN_FO_CONFIRM_REMOVE,
                  L"Are you sure you want to remove server(s) from cluster?\nAll related settings will be lost!"))
        return FALSE;
    if ((m_pGroup->m_bFailoverEnabled != m_original.m_bFailoverEnabled ||
         m_pGroup->m_wMainServerID != m_original.m_wMainServerID) &&
        !AskYesNo(IDS_ZUN_FO_CONFIRM_SWITCH, L"Changing these values can cause server activation/switch.\nAll active "
                                             L"calls may be lost!\nAre you sure you want to continue?"))
        return FALSE;
    m_pGroup->ValidateTimes();
    return TRUE;
}
