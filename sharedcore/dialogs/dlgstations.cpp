#include "sharedcore/dialogs/dlgstations.h"

#include "dbaccess/manager/dbconnection.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/resources.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/zunutils.h"

namespace {

constexpr UINT kFilterDelayMs = 500;

boost::intrusive_ptr<CQorDBConnection> OpenCentre(const CString& connection)
{
    if (connection.IsEmpty())
        return nullptr;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (db->Open(0, nullptr, connection, 8).IsFailed())
        return nullptr;
    return db;
}

}  // namespace

// ------------------------------------------------------------ list

BEGIN_MESSAGE_MAP(CDlgSystemInfoMng, CQorResizableDialog)
    ON_MESSAGE(CDlgSystemInfoMng::kLoadStations, &CDlgSystemInfoMng::OnLoadStations)
    ON_NOTIFY(NM_RCLICK, IDC_ZUN_STATIONS_LIST, &CDlgSystemInfoMng::OnNMRclickListStations)
    ON_NOTIFY(NM_DBLCLK, IDC_ZUN_STATIONS_LIST, &CDlgSystemInfoMng::OnNMDblclkListStations)
    ON_EN_CHANGE(IDC_ZUN_STATIONS_FILTER, &CDlgSystemInfoMng::OnEnChangeEditFilter)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgSystemInfoMng::CDlgSystemInfoMng(CWnd* parent) : CQorResizableDialog(IDD_ZUN_STATIONS, parent) {}

UINT CDlgSystemInfoMng::SGetID()
{
    return IDD_ZUN_STATIONS;
}

CString CDlgSystemInfoMng::GetConnectionString()
{
    return CZunUtils::GetFullServerConnectionString();
}

void CDlgSystemInfoMng::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    if (!m_list.GetSafeHwnd())
        DDX_Control(pDX, IDC_ZUN_STATIONS_LIST, m_list);
    DDX_Text(pDX, IDC_ZUN_STATIONS_FILTER, m_strFilter);
}

bool CDlgSystemInfoMng::CanOpenDatabase()
{
    boost::intrusive_ptr<CQorDBConnection> db = OpenCentre(GetConnectionString());
    if (!db)
        return false;
    db->Close();
    return true;
}

BOOL CDlgSystemInfoMng::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    AddAnchor(IDC_ZUN_STATIONS_LIST, CSize(0, 0), CSize(100, 100));
    AddAnchor(IDC_ZUN_STATIONS_FILTER, CSize(100, 0));
    AddAnchor(IDC_ZUN_STATIONS_FILTER_LABEL, CSize(100, 0));
    if (!CanOpenDatabase())
        return FALSE;
    CQorReportListColumnDescArray columns;
    const struct {
        const wchar_t* caption;
        int width;
    } table[] = {{L"Name", 100}, {L"OS", 170}, {L"LastUpdate", 120}};
    for (UINT id = 0; id < std::size(table); ++id) {
        CQorReportListColumnDesc column(id, table[id].caption);
        column.m_nWidth = table[id].width;
        columns.Add(column);
    }
    m_list.Initialize(columns, CString(), 0);
    CRect client;
    m_list.GetClientRect(&client);
    m_list.SetColumnWidth(0, std::max(100, client.Width() - 170 - 120));
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_AUTOARRANGE);
    PostMessage(kLoadStations, 0, 0);
    EnableSaveRestore(L"CDlgSystemInfoMng");
    return TRUE;
}

LRESULT CDlgSystemInfoMng::OnLoadStations(WPARAM, LPARAM)
{
    boost::intrusive_ptr<CQorDBConnection> db = OpenCentre(GetConnectionString());
    if (!db)
        return 1;
    m_stations.LoadFromDB(db.get());
    db->Close();
    m_arrSearch.RemoveAll();
    for (INT_PTR i = 0; i < m_stations.m_arrStations.GetSize(); ++i) {
        CString search = m_stations.m_arrStations[i].Format();
        search.MakeLower();
        m_arrSearch.Add(search);
    }
    FillList();
    return 1;
}

void CDlgSystemInfoMng::FillList()
{
    CString filter = m_strFilter;
    filter.MakeLower();
    m_list.DeleteAllItems();
    for (INT_PTR i = 0; i < m_stations.m_arrStations.GetSize(); ++i) {
        if (!filter.IsEmpty() && (i >= m_arrSearch.GetSize() || m_arrSearch[i].Find(filter.GetString()) < 0))
            continue;
        const CSystemInfo& station = m_stations.m_arrStations[i];
        const int row = m_list.InsertItem(m_list.GetItemCount(), station.m_strHostName);
        m_list.CListCtrl::SetItemText(row, 1, station.m_GenericInfo.GetOSName());
        m_list.CListCtrl::SetItemText(row, 2, station.m_LastUpdate.Format(L"%Y-%m-%d %H:%M:%S"));
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
}

void CDlgSystemInfoMng::OnEnChangeEditFilter()
{
    if (m_nFilterTimer != 0)
        KillTimer(m_nFilterTimer);
    m_nFilterTimer = SetTimer(kFilterTimer, kFilterDelayMs, nullptr) != 0 ? kFilterTimer : 0;
}

void CDlgSystemInfoMng::OnTimer(UINT_PTR id)
{
    if (id == kFilterTimer) {
        KillTimer(kFilterTimer);
        m_nFilterTimer = 0;
        GetDlgItemText(IDC_ZUN_STATIONS_FILTER, m_strFilter);
        FillList();
    }
    CQorResizableDialog::OnTimer(id);
}

void CDlgSystemInfoMng::OnDestroy()
{
    if (m_nFilterTimer != 0)
        KillTimer(m_nFilterTimer);
    m_nFilterTimer = 0;
    CQorResizableDialog::OnDestroy();
}

void CDlgSystemInfoMng::OnNMDblclkListStations(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    const int row = activate->iItem;
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    const auto index = static_cast<INT_PTR>(m_list.GetItemData(row));
    if (index < 0 || index >= m_stations.m_arrStations.GetSize())
        return;
    // The window frees itself when it is closed (also when its creation
    // fails half way), so only a template that exists is tried.
    if (platform::ui::FindDialogTemplate(CDlgStationInfo::SGetID()) == nullptr)
        return;
    auto* details = new CDlgStationInfo(m_stations.m_arrStations[index], this);
    if (details->Create(CDlgStationInfo::SGetID(), this))
        details->ShowWindow(SW_SHOW);
}

// ------------------------------------------------------------ one station

CDlgStationInfo::CDlgStationInfo(const CSystemInfo& station, CWnd* parent)
    : CQorResizableDialog(IDD_ZUN_STATION_INFO, parent), m_station(station)
{
}

UINT CDlgStationInfo::SGetID()
{
    return IDD_ZUN_STATION_INFO;
}

void CDlgStationInfo::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
}

BOOL CDlgStationInfo::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    AddAnchor(IDC_ZUN_STATION_TEXT, CSize(0, 0), CSize(100, 100));
    EnableSaveRestore(L"CDlgStationInfo");
    SetWindowText(m_station.m_strHostName);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_ZUN_STATION_TEXT))) {
        edit->SetSel(0, 0);
        edit->SetWindowText(m_station.Format());
        edit->SetSel(0, 0);
    }
    return TRUE;
}

void CDlgStationInfo::PostNcDestroy()
{
    CQorResizableDialog::PostNcDestroy();
    delete this;
}
