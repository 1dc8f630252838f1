#include "sharedcore/recording/dlgnightmessages.h"

#include <utility>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ini.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/resources.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"

namespace {

using platform::ui::DialogTemplate;

constexpr UINT IDD_NIGHT_MESSAGES = 18186;
constexpr UINT IDC_NM_QUEUE = 1000, IDC_NM_ANI = 1001, IDC_NM_DNIS = 1002, IDC_NM_NEW = 1003, IDC_NM_UNSOLVED = 1004,
               IDC_NM_INCLUDE_DELETED = 1005, IDC_NM_DELETE = 1006, IDC_NM_MARK = 1007,
               IDC_NM_PERMANENT_DELETE = 1008, IDC_NM_REFRESH = 1009, IDC_NM_LIST = 1010, IDC_NM_CLOSE = 1011,
               IDC_NM_PLAY = 1014, IDC_NM_SAVE = 1015, IDC_NM_SINCE = 1016;
constexpr UINT WMU_NIGHT_MESSAGES_GET_DATA = 0x8014;
constexpr UINT_PTR kFilterTimer = 20;
constexpr UINT kFilterDelayMs = 500;
constexpr UINT IDS_YES = 18163, IDS_NO = 18164;
constexpr UINT IDS_SOLVE_NEEDS_SERVER = 18407, IDS_PLAY_NEEDS_SERVER = 18408, IDS_SAVE_NEEDS_SERVER = 18409;
const wchar_t* const kSettingsSection = L"NIGTH_MESSAGES_LAST_DLG_SETTINGS";
const wchar_t* const kCommandProfile = L"CDlgNightMessagesBase";
// The context menu's play (6) and save (7) commands share the buttons' icons.
const std::pair<UINT, UINT> kCommandIcons[] = {{6, 18188}, {1014, 18188}, {7, 18187}, {1015, 18187}};

DialogTemplate NightMessagesTemplate()
{
    constexpr DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    DialogTemplate d;
    d.id = IDD_NIGHT_MESSAGES;
    d.caption = L"Night Messages";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_THICKFRAME | WS_MAXIMIZEBOX;
    d.cx = 470;
    d.cy = 250;
    auto id = [](UINT n) { return static_cast<int>(n); };
    d.items = {
        {.className = L"Static", .text = L"Queue:", .x = 7, .y = 9, .cx = 30, .cy = 8},
        {.className = L"ComboBox", .id = id(IDC_NM_QUEUE), .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 40, .y = 7, .cx = 110, .cy = 120},
        {.className = L"Static", .text = L"ANI:", .x = 158, .y = 9, .cx = 20, .cy = 8},
        {.className = L"Edit", .id = id(IDC_NM_ANI), .style = edit, .x = 180, .y = 7, .cx = 70, .cy = 12},
        {.className = L"Static", .text = L"DNIS:", .x = 258, .y = 9, .cx = 22, .cy = 8},
        {.className = L"Edit", .id = id(IDC_NM_DNIS), .style = edit, .x = 282, .y = 7, .cx = 70, .cy = 12},
        {.className = L"Static", .text = L"Since", .x = 360, .y = 9, .cx = 20, .cy = 8},
        {.className = L"Edit", .id = id(IDC_NM_SINCE), .style = edit | ES_NUMBER, .x = 382, .y = 7, .cx = 24, .cy = 12},
        {.className = L"Static", .text = L"days ago", .x = 410, .y = 9, .cx = 40, .cy = 8},
        {.className = L"Button", .text = L"New messages", .id = id(IDC_NM_NEW), .style = check, .x = 7, .y = 25, .cx = 70, .cy = 10},
        {.className = L"Button", .text = L"Unsolved", .id = id(IDC_NM_UNSOLVED), .style = check, .x = 82, .y = 25, .cx = 60, .cy = 10},
        {.className = L"Button", .text = L"Include Deleted Messages", .id = id(IDC_NM_INCLUDE_DELETED), .style = check, .x = 147, .y = 25, .cx = 110, .cy = 10},
        {.className = L"SysListView32", .id = id(IDC_NM_LIST), .style = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, .x = 7, .y = 40, .cx = 386, .cy = 203},
        {.className = L"Button", .text = L"Delete", .id = id(IDC_NM_DELETE), .style = WS_TABSTOP | WS_DISABLED, .x = 400, .y = 40, .cx = 63, .cy = 14},
        {.className = L"Button", .text = L"Mark solved", .id = id(IDC_NM_MARK), .style = WS_TABSTOP | WS_DISABLED, .x = 400, .y = 58, .cx = 63, .cy = 14},
        {.className = L"Button", .text = L"Permanent delete", .id = id(IDC_NM_PERMANENT_DELETE), .style = WS_TABSTOP | WS_DISABLED, .x = 400, .y = 76, .cx = 63, .cy = 14},
        {.className = L"Button", .text = L"Refresh", .id = id(IDC_NM_REFRESH), .style = WS_TABSTOP, .x = 400, .y = 94, .cx = 63, .cy = 14},
        {.className = L"Button", .text = L"Play", .id = id(IDC_NM_PLAY), .style = WS_TABSTOP | WS_DISABLED, .x = 400, .y = 120, .cx = 30, .cy = 24},
        {.className = L"Button", .text = L"Save", .id = id(IDC_NM_SAVE), .style = WS_TABSTOP | WS_DISABLED, .x = 433, .y = 120, .cx = 30, .cy = 24},
        {.className = L"Button", .text = L"Close", .id = id(IDC_NM_CLOSE), .style = WS_TABSTOP, .x = 400, .y = 229, .cx = 63, .cy = 14},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_templates(RECORDING_MODULE_NAME, [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, NightMessagesTemplate());
});

struct ColumnInfo {
    UINT title;
    const wchar_t* fallback;
    int width;
};
const ColumnInfo kColumns[CNightMessagesListCtrl::COL_COUNT] = {
    {18000, L"ANI", 80},           {18001, L"DNIS", 80},        {18401, L"Recording Date", 130},
    {18402, L"Listened by", 130},  {18403, L"Solved by", 130},  {18404, L"Queue", 200},
    {18405, L"FileName", 0},       {18406, L"Is Deleted", 90},
};

const CQorStringTableRegistrar g_strings(RECORDING_MODULE_NAME, 1033,
                                         {
                                             {18000, L"ANI"},
                                             {18001, L"DNIS"},
                                             {18401, L"Recording Date"},
                                             {18402, L"Listened by"},
                                             {18403, L"Solved by"},
                                             {18404, L"Queue"},
                                             {18405, L"Filename"},
                                             {18406, L"Is Deleted"},
                                             {IDS_SOLVE_NEEDS_SERVER, L"You must be connected to server to solve night messages!"},
                                             {IDS_PLAY_NEEDS_SERVER, L"You have to be logged into the server to do this!"},
                                             {IDS_SAVE_NEEDS_SERVER, L"You have to be connected with the server in order to do that!"},
                                         });

template <class T>
int Compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// ---- the list

CNightMessagesListCtrl::CNightMessagesListCtrl()
{
    SortEnabledSet(true);
    SetBackgroundColorIdx(101010);
}

int CNightMessagesListCtrl::GetDefaultColumnDimension(UINT columnId)
{
    return columnId < COL_COUNT ? kColumns[columnId].width : 100;
}

void CNightMessagesListCtrl::InitializeList()
{
    CQorReportListColumnDescArray columns;
    for (UINT id = 0; id < COL_COUNT; ++id) {
        // The file name is kept in a column of no width.
        CQorReportListColumnDesc column(id, LoadRecordingString(kColumns[id].title, kColumns[id].fallback), CString(),
                                        kColumns[id].width > 0 ? 1 : 0, CQorReportListColumnDesc::kDefaultFormat);
        column.m_nWidth = kColumns[id].width;
        columns.Add(column);
    }
    SetSearchColumnID(COL_ANI);
    Initialize(columns, L"NightMessagesListCtrl_v2", QRLF_SORT);
}

CString CNightMessagesListCtrl::GetCellDataText(UINT columnId, const ItemPtr& item) const
{
    if (!item)
        return CString();
    switch (columnId) {
    case COL_ANI: return item->m_strANI;
    case COL_DNIS: return item->m_strDNIS;
    case COL_DATE: return CUtils::GetTimeString(item->m_time, FALSE);
    case COL_LISTENED_BY: return CZunUtils::GetAgentDisplayName(item->m_nListenedBy);
    case COL_SOLVED_BY: return CZunUtils::GetAgentDisplayName(item->m_nSolvedBy);
    case COL_QUEUE: return CZunUtils::GetQueueNameFromID(item->m_nQueueID);
    case COL_FILE: return item->m_strFileName;
    case COL_DELETED:
        return item->m_nDeleted == 1 ? LoadSharedCoreString(IDS_YES, L"Yes") : LoadSharedCoreString(IDS_NO, L"No");
    default: return CString();
    }
}

int CNightMessagesListCtrl::CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
{
    if (!a || !b)
        return 0;
    switch (columnId) {
    case COL_ANI: return Compare(a->m_strANI, b->m_strANI);
    case COL_DNIS: return Compare(a->m_strDNIS, b->m_strDNIS);
    case COL_DATE: return Compare(a->m_time.GetTime(), b->m_time.GetTime());
    case COL_LISTENED_BY: return Compare(a->m_nListenedBy, b->m_nListenedBy);
    case COL_SOLVED_BY: return Compare(a->m_nSolvedBy, b->m_nSolvedBy);
    case COL_QUEUE:
        return Compare(CZunUtils::GetQueueNameFromID(a->m_nQueueID), CZunUtils::GetQueueNameFromID(b->m_nQueueID));
    case COL_FILE: return Compare(a->m_strFileName, b->m_strFileName);
    case COL_DELETED: return Compare(a->m_nDeleted, b->m_nDeleted);
    default: return 0;
    }
}

CString CNightMessagesListCtrl::getSelANI() const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    ItemPtr item;
    if (row < 0 || !GetListItem(row, item) || !item)
        return CString();
    return item->m_strANI;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(CDlgNightMessagesBase, CDlgFileStorage)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_NM_REFRESH, &CDlgNightMessagesBase::OnRefresh)
    ON_BN_CLICKED(IDC_NM_INCLUDE_DELETED, &CDlgNightMessagesBase::OnBnClickedCheckIncludeDeletedMessages)
    ON_BN_CLICKED(IDC_NM_MARK, &CDlgNightMessagesBase::OnMark)
    ON_BN_CLICKED(IDC_NM_PERMANENT_DELETE, &CDlgNightMessagesBase::OnPermanentDelete)
    ON_BN_CLICKED(IDC_NM_DELETE, &CDlgNightMessagesBase::OnButtonDelete)
    ON_BN_CLICKED(IDC_NM_NEW, &CDlgNightMessagesBase::OnFilterClicked)
    ON_BN_CLICKED(IDC_NM_UNSOLVED, &CDlgNightMessagesBase::OnFilterClicked)
    ON_BN_CLICKED(IDC_NM_CLOSE, &CDlgNightMessagesBase::OnCloseClicked)
    ON_BN_CLICKED(IDC_NM_SAVE, &CDlgNightMessagesBase::OnBnClickedButtonSave)
    ON_BN_CLICKED(IDC_NM_PLAY, &CDlgNightMessagesBase::OnBnClickedButtonPlay)
    ON_EN_CHANGE(IDC_NM_ANI, &CDlgNightMessagesBase::OnEnChangeEditAni)
    ON_EN_CHANGE(IDC_NM_DNIS, &CDlgNightMessagesBase::OnEnChangeEditDNIS)
    ON_CBN_SELCHANGE(IDC_NM_QUEUE, &CDlgNightMessagesBase::OnFilterClicked)
    ON_NOTIFY(NM_DBLCLK, IDC_NM_LIST, &CDlgNightMessagesBase::OnNMDblclkListNightmessages)
    ON_NOTIFY(NM_CLICK, IDC_NM_LIST, &CDlgNightMessagesBase::OnNMClickList)
    ON_NOTIFY(NM_RCLICK, IDC_NM_LIST, &CDlgNightMessagesBase::OnNMRclickListMsg)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_NM_LIST, &CDlgNightMessagesBase::OnItemchangedList)
    ON_MESSAGE(WMU_NIGHT_MESSAGES_GET_DATA, &CDlgNightMessagesBase::OnGetData)
END_MESSAGE_MAP()

CDlgNightMessagesBase::CDlgNightMessagesBase(CWnd* parent) : CDlgFileStorage(IDD_NIGHT_MESSAGES, parent)
{
    SetSettingsSection(L"CDlgNightMessagesBase");
}

CDlgNightMessagesBase::~CDlgNightMessagesBase() = default;

UINT CDlgNightMessagesBase::SGetID()
{
    return IDD_NIGHT_MESSAGES;
}

BOOL CDlgNightMessagesBase::CreateDlgNightMessages(CWnd* parent)
{
    return Create(IDD_NIGHT_MESSAGES, parent);
}

void CDlgNightMessagesBase::DoDataExchange(CDataExchange* pDX)
{
    CDlgFileStorage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NM_QUEUE, m_cbQueues);
    DDX_Control(pDX, IDC_NM_LIST, m_list);
}

BOOL CDlgNightMessagesBase::OnInitDialog()
{
    CDlgFileStorage::OnInitDialog();
    if (!CanManageMessages()) {
        PostMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (!g_CmdManager->ProfileWndAdd(kCommandProfile, GetSafeHwnd()))
        g_CmdManager->ProfileSetup(kCommandProfile, GetSafeHwnd());
    for (const auto& [command, icon] : kCommandIcons)
        _CmdAllocPtr(command, icon, kCommandProfile);
    m_list.InitializeList();
    FillQueues();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    if (!CanDeletePermanently())
        GetDlgItem(IDC_NM_PERMANENT_DELETE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_NM_PLAY)->EnableWindow(FALSE);
    SetDlgItemText(IDC_NM_SINCE, L"1");
    AddAnchor(IDC_NM_LIST, CSize(0, 0), CSize(100, 100));
    for (UINT id : {IDC_NM_DELETE, IDC_NM_MARK, IDC_NM_PERMANENT_DELETE, IDC_NM_REFRESH, IDC_NM_PLAY, IDC_NM_SAVE})
        AddAnchor(id, CSize(100, 0));
    AddAnchor(IDC_NM_CLOSE, CSize(100, 100));
    EnableSaveRestore(L"CDlgNightMessagesBase_v2");
    LoadLastDlgSettings();
    PostMessage(WMU_NIGHT_MESSAGES_GET_DATA, 0, 0);
    return TRUE;
}

void CDlgNightMessagesBase::OnDestroy()
{
    for (const auto& [command, icon] : kCommandIcons)
        _CmdRemove(command, kCommandProfile);
    g_CmdManager->ProfileWndRemove(GetSafeHwnd());
    if (m_nFilterTimer != 0)
        KillTimer(m_nFilterTimer);
    m_nFilterTimer = 0;
    CDlgFileStorage::OnDestroy();
}

LRESULT CDlgNightMessagesBase::OnGetData(WPARAM, LPARAM)
{
    OnRefresh();
    return 0;
}

void CDlgNightMessagesBase::OnRefresh()
{
    OnLoadNightMessagesFromDB(1);
    OnFilter();
}

S_FILTER_CRITERIA CDlgNightMessagesBase::GetFilter()
{
    S_FILTER_CRITERIA filter;
    const int selected = m_cbQueues.GetSafeHwnd() ? m_cbQueues.GetCurSel() : CB_ERR;
    if (selected != CB_ERR) {
        const int queue = static_cast<int>(m_cbQueues.GetItemData(selected));
        filter.m_nQueueID = queue;
    }
    filter.m_strANI = m_strANIFilter;
    filter.m_strDNIS = m_strDNISFilter;
    filter.m_bNewOnly = IsDlgButtonChecked(IDC_NM_NEW) == BST_CHECKED ? TRUE : FALSE;
    filter.m_bUnsolvedOnly = IsDlgButtonChecked(IDC_NM_UNSOLVED) == BST_CHECKED ? TRUE : FALSE;
    return filter;
}

BOOL CDlgNightMessagesBase::OnFilterCriteria(S_FILTER_CRITERIA& filter, const S_NIGHT_MESSAGE_PTR& message)
{
    if (!message)
        return FALSE;
    if (filter.m_nQueueID != NIGHT_MESSAGES_ALL_QUEUES && filter.m_nQueueID != message->m_nQueueID)
        return FALSE;
    if (!filter.m_strANI.IsEmpty() && message->m_strANI.Find(filter.m_strANI) < 0)
        return FALSE;
    if (!filter.m_strDNIS.IsEmpty() && message->m_strDNIS.Find(filter.m_strDNIS) < 0)
        return FALSE;
    if (filter.m_bNewOnly && (message->m_nListened != 0 || message->m_nListenedBy != -1))
        return FALSE;
    if (filter.m_bUnsolvedOnly && (message->m_nSolved != 0 || message->m_nSolvedBy != -1))
        return FALSE;
    return TRUE;
}

BOOL CDlgNightMessagesBase::OnFilter()
{
    BeginWaitCursor();
    S_FILTER_CRITERIA filter = GetFilter();
    CNightMessageArray passing;
    for (INT_PTR i = 0; i < m_arrMessages.GetSize(); ++i)
        if (OnFilterCriteria(filter, m_arrMessages[i]))
            passing.Add(m_arrMessages[i]);
    m_list.SetListItems(passing, FALSE, TRUE);
    UpdateButtons();
    EndWaitCursor();
    return TRUE;
}

BOOL CDlgNightMessagesBase::DeleteFromNightMessageArray(int messageId)
{
    for (INT_PTR i = 0; i < m_arrMessages.GetSize(); ++i)
        if (m_arrMessages[i] && m_arrMessages[i]->m_nMessageID == messageId) {
            m_arrMessages.RemoveAt(i);
            break;
        }
    return TRUE;
}

// The list follows the last keystroke by half a second.
void CDlgNightMessagesBase::RestartFilterTimer()
{
    if (m_nFilterTimer != 0)
        KillTimer(m_nFilterTimer);
    m_nFilterTimer = SetTimer(kFilterTimer, kFilterDelayMs, nullptr);
}

void CDlgNightMessagesBase::OnEnChangeEditAni()
{
    GetDlgItemText(IDC_NM_ANI, m_strANIFilter);
    RestartFilterTimer();
}

void CDlgNightMessagesBase::OnEnChangeEditDNIS()
{
    GetDlgItemText(IDC_NM_DNIS, m_strDNISFilter);
    RestartFilterTimer();
}

void CDlgNightMessagesBase::OnTimer(UINT_PTR id)
{
    if (id != kFilterTimer) {
        CDlgFileStorage::OnTimer(id);
        return;
    }
    KillTimer(kFilterTimer);
    m_nFilterTimer = 0;
    OnFilter();
}

void CDlgNightMessagesBase::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    int selected = 0;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        ++selected;
    const BOOL connected = selected > 0 && IsConnected();
    GetDlgItem(IDC_NM_MARK)->EnableWindow(connected);
    GetDlgItem(IDC_NM_SAVE)->EnableWindow(connected);
    GetDlgItem(IDC_NM_PERMANENT_DELETE)->EnableWindow(connected);
    GetDlgItem(IDC_NM_DELETE)->EnableWindow(connected && CanDeleteMessages());
    GetDlgItem(IDC_NM_PLAY)->EnableWindow(CanDisplayRecordings() && connected && selected == 1);
}

void CDlgNightMessagesBase::OnItemchangedList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    UpdateButtons();
}

void CDlgNightMessagesBase::OnNMClickList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CDlgNightMessagesBase::OnNMRclickList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CDlgNightMessagesBase::OnNMDblclkListNightmessages(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnBnClickedButtonPlay();
}

void CDlgNightMessagesBase::OnMark()
{
    if (!IsConnected()) {
        AfxMessageBox(LoadRecordingString(IDS_SOLVE_NEEDS_SERVER), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CNightMessageArray selected;
    m_list.GetSelectedItemsData(selected);
    for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
        const S_NIGHT_MESSAGE_PTR& message = selected[i];
        if (!message || message->m_nMessageID == -1 || message->m_nSolved == 1)
            continue;
        const int solver = SetSolved(message->m_nMessageID);
        if (solver != -1) {
            message->m_nSolvedBy = solver;
            message->m_nSolved = 1;
        }
    }
    m_list.Invalidate();
}

void CDlgNightMessagesBase::OnBnClickedButtonPlay()
{
    // Without the screen player nothing can be played, and nothing is
    // marked as listened to.
    if (!CanDisplayRecordings())
        return;
    CNightMessageArray selected;
    m_list.GetSelectedItemsData(selected);
    if (selected.IsEmpty()) {
        AfxMessageBox(L"Please select a record!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!IsConnected()) {
        AfxMessageBox(LoadRecordingString(IDS_PLAY_NEEDS_SERVER), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const S_NIGHT_MESSAGE_PTR& message = selected[0];
    if (!message->m_strFileName.IsEmpty())
        GetLocalFilePath(message->m_strFileName, TRUE);
    const int listener = SetListened(message->m_nMessageID);
    if (listener != -1) {
        message->m_nListenedBy = listener;
        message->m_nListened = 1;
        m_list.Invalidate();
    }
}

void CDlgNightMessagesBase::OnBnClickedButtonSave()
{
    if (!IsConnected()) {
        AfxMessageBox(LoadRecordingString(IDS_SAVE_NEEDS_SERVER), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CNightMessageArray selected;
    m_list.GetSelectedItemsData(selected);
    CStringArray names, direct;
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        if (selected[i])
            names.Add(selected[i]->m_strFileName);
    CString folder;
    SaveLocalFiles(names, direct, folder, TRUE);
}

BOOL CDlgNightMessagesBase::SaveLastDlgSettings()
{
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    const int selected = m_cbQueues.GetSafeHwnd() ? m_cbQueues.GetCurSel() : CB_ERR;
    CString queue;
    queue.Format(L"%d", selected == CB_ERR ? NIGHT_MESSAGES_ALL_QUEUES
                                          : static_cast<int>(m_cbQueues.GetItemData(selected)));
    BOOL written = ::WritePrivateProfileString(kSettingsSection, L"QUEUEID", queue, ini);
    written &= ::WritePrivateProfileString(kSettingsSection, L"IS_NEW_MESSAGE",
                                           IsDlgButtonChecked(IDC_NM_NEW) == BST_CHECKED ? L"1" : L"0", ini);
    written &= ::WritePrivateProfileString(kSettingsSection, L"UNSOLVED",
                                           IsDlgButtonChecked(IDC_NM_UNSOLVED) == BST_CHECKED ? L"1" : L"0", ini);
    return written;
}

BOOL CDlgNightMessagesBase::LoadLastDlgSettings()
{
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    auto read = [&](const wchar_t* key, const wchar_t* def) {
        std::vector<wchar_t> buffer(255, L'\0');
        ::GetPrivateProfileString(kSettingsSection, key, def, buffer.data(), static_cast<DWORD>(buffer.size()), ini);
        return static_cast<int>(std::wcstol(buffer.data(), nullptr, 10));
    };
    const int queue = read(L"QUEUEID", L"-1000");
    for (int i = 0; i < m_cbQueues.GetCount(); ++i)
        if (static_cast<int>(m_cbQueues.GetItemData(i)) == queue) {
            m_cbQueues.SetCurSel(i);
            break;
        }
    CheckDlgButton(IDC_NM_NEW, read(L"IS_NEW_MESSAGE", L"0") != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NM_UNSOLVED, read(L"UNSOLVED", L"0") != 0 ? BST_CHECKED : BST_UNCHECKED);
    CRect window;
    GetWindowRect(&window);
    CRect adjusted = window;
    QorAdjustScreenRect(adjusted);
    if (adjusted != window)
        SetWindowPos(nullptr, adjusted.left, adjusted.top, adjusted.Width(), adjusted.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
