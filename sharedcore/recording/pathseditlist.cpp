#include "sharedcore/recording/pathseditlist.h"

#include <algorithm>

#include "baselib/paths/cloudpath.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/storage/qorstoragepath.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/recording/connectiondialogs.h"
#include "sharedcore/recording/pathdataworkpool.h"
#include "sharedcore/recording/pathdialogs.h"

namespace {

constexpr WORD kDefaultStoragePort = 31518;
constexpr DWORD kStorageTimeout = 10000;

const wchar_t* YesNo(BOOL value) { return value ? L"Yes" : L"No"; }

// The wait cursor while a check is started.
class CWaitCursorScope
{
public:
    explicit CWaitCursorScope(CWnd* window) : m_window(window) { m_window->BeginWaitCursor(); }
    ~CWaitCursorScope() { m_window->EndWaitCursor(); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    CWnd* m_window;
};

// A copy of a cloud path's connection edited in its dialog; accepted, the
// record gets a new path over it.
template <class Path, class Dialog, class GetConnection>
BOOL EditCloudPath(CRecPathData& record, const std::shared_ptr<CQorPath>& path, CWnd* parent, GetConnection get)
{
    auto cloud = std::dynamic_pointer_cast<Path>(path);
    if (!cloud)
        return FALSE;
    auto connection = get(*cloud);
    Dialog dialog(connection, parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    record.SetPath(std::make_shared<Path>(connection));
    return TRUE;
}

}  // namespace

const UINT CQorPathsEditList::m_wmItemRefreshed = 5567;
const UINT CQorPathsEditList::m_wmItemRefreshing = 5569;

BEGIN_MESSAGE_MAP(CQorPathsEditList, CQorEditableListCtrlOwnData)
    ON_MESSAGE(5567, &CQorPathsEditList::OnRefreshResponseMsg)
END_MESSAGE_MAP()

CQorPathsEditList::CQorPathsEditList() = default;

CQorPathsEditList::~CQorPathsEditList() = default;

BOOL CQorPathsEditList::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS;
    return CQorEditableListCtrlOwnData::PreCreateWindow(cs);
}

void CQorPathsEditList::Initialize(CWnd* owner, CQorPathsEditListHelper* helper)
{
    SetWndOwner(owner);
    m_pHelper = helper;
    InsertColumn(COL_TYPE, L"Type", LVCFMT_LEFT, 100);
    InsertColumn(COL_PATH, L"Path", LVCFMT_LEFT, 230);
    InsertColumn(COL_READABLE, L"Readable", LVCFMT_LEFT, 55);
    InsertColumn(COL_WRITABLE, L"Writable", LVCFMT_LEFT, 55);
    InsertColumn(COL_FREE_SPACE, L"Free Space", LVCFMT_LEFT, 70);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetCustomStyle(GetCustomStyles() | ELCS_ACT_ON_DBLCLK | ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_DELETE_ITEMS |
                   ELCS_AUTO_EXPAND_COMBO | ELCS_ALLOW_DRAG_DROP);
    ModifyStyle(LVS_SINGLESEL, 0);
    SetAutoFitColumn(COL_PATH);
    Invalidate();
}

BOOL CQorPathsEditList::IsAccepted(CQorPath::PathType type) const
{
    return std::find(m_acceptedTypes.begin(), m_acceptedTypes.end(), type) != m_acceptedTypes.end() ? TRUE : FALSE;
}

void CQorPathsEditList::DDX_Paths(CDataExchange* pDX, CQorPathsEditList& list, CRecPathDataArray& paths)
{
    if (pDX->m_bSaveAndValidate) {
        paths.RemoveAll();
        paths.Append(list.m_rows);
        return;
    }
    list.SendMessage(LVM_DELETEALLITEMS, 0, 0);
    list.m_rows = paths;
    list.SetItemCount(list.RowCount());
}

int CQorPathsEditList::GetPathType(int row) const
{
    if (row < 0 || row >= RowCount() || !m_rows[row].GetPath())
        return -1;
    return m_rows[row].GetPath()->GetPathType();
}

void CQorPathsEditList::GetNetShareUsedUsers(CUserAccountArray& out) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (auto share = std::dynamic_pointer_cast<CNetworkPath>(m_rows[i].GetPath()))
            if (share->GetUser())
                out.Add(*share->GetUser());
}

BOOL CQorPathsEditList::IsRefreshing(const CRecPathData& record) const
{
    for (const auto& path : m_refreshing)
        if (CQorPathUtil::SamePath(path, record.GetPath()))
            return TRUE;
    return FALSE;
}

void CQorPathsEditList::RemoveRefreshing(const CRecPathData& record)
{
    std::erase_if(m_refreshing,
                  [&](const std::shared_ptr<CQorPath>& path) { return CQorPathUtil::SamePath(path, record.GetPath()); });
}

void CQorPathsEditList::RedrawNow()
{
    if (!GetSafeHwnd())
        return;
    SetRedraw(TRUE);
    Invalidate();
    UpdateWindow();
}

void CQorPathsEditList::RefreshRow(int row)
{
    if (GetSafeHwnd() && row >= 0 && row < GetItemCount())
        Update(row);
}

void CQorPathsEditList::StartRefreshData(const CRecPathData& record)
{
    if (IsRefreshing(record))
        return;
    m_refreshing.push_back(record.GetPath());
    if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr)
        parent->SendMessage(m_wmItemRefreshing, 0, 0);
    if (m_pHelper) {
        m_pHelper->StartRefresh(record);
    } else {
        HWND self = GetSafeHwnd();
        CPathDataWorkPool::Check(record, [self](const CRecPathData& checked) {
            auto* copy = new CRecPathData(checked);
            if (!::PostMessage(self, m_wmItemRefreshed, 0, reinterpret_cast<LPARAM>(copy)))
                delete copy;
        });
    }
    RedrawNow();
}

void CQorPathsEditList::StartRefreshAllData()
{
    for (int i = 0; i < RowCount(); ++i)
        StartRefreshData(m_rows[i]);
}

LRESULT CQorPathsEditList::OnRefreshResponseMsg(WPARAM, LPARAM lParam)
{
    auto* record = reinterpret_cast<CRecPathData*>(lParam);
    if (record == nullptr)
        return 1;
    OnRefreshResponse(*record);
    delete record;
    return 1;
}

void CQorPathsEditList::OnRefreshResponse(const CRecPathData& record)
{
    for (int i = 0; i < RowCount(); ++i)
        if (m_rows[i].SamePath(record)) {
            m_rows[i] = record;
            RefreshRow(i);
        }
    RemoveRefreshing(record);
    RedrawNow();
    if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr)
        parent->SendMessage(m_wmItemRefreshed, 0, 0);
}

CString CQorPathsEditList::GetOwnItemText(int item, int subItem)
{
    if (item < 0 || item >= RowCount())
        return CString();
    const CRecPathData& row = m_rows[item];
    if (subItem >= COL_READABLE && subItem <= COL_FREE_SPACE && IsRefreshing(row))
        return L"Refreshing...";
    switch (subItem) {
    case COL_TYPE: return row.GetPath() ? ToString(row.GetPath()->GetPathType()) : CString();
    case COL_PATH: return row.GetDisplay();
    case COL_READABLE: return YesNo(row.IsReadable());
    case COL_WRITABLE: return YesNo(row.IsWritable());
    case COL_FREE_SPACE:
        return CUtils::FormatFileSize(static_cast<ULONGLONG>(static_cast<DWORD>(row.GetPathFreeSpaceMB())) * 1048576ull,
                                      FSU_Bytes);
    default: return CString();
    }
}

bool CQorPathsEditList::IsTypedPath(int row) const
{
    const int type = GetPathType(row);
    return type == CQorPath::PT_LOCAL || (type == CQorPath::PT_NETWORK && !m_bNetShareWithUser);
}

int CQorPathsEditList::TypeFromName(const CString& name)
{
    for (int type = CQorPath::PT_LOCAL; type <= CQorPath::PT_AWS; ++type)
        if (name == ToString(static_cast<CQorPath::PathType>(type)))
            return type;
    return -1;
}

void CQorPathsEditList::DropPendingRow(int row)
{
    if (row >= RowCount())
        SetItemCount(RowCount());
}

void CQorPathsEditList::Act(int item, int subItem)
{
    const int rows = RowCount();
    if (item < 0 || item >= rows) {
        if (!AllowsAddItems())
            return;
        // The pending new row stands below the last one until it gets a path.
        item = rows;
        if (GetItemCount() != rows + 1)
            SetItemCount(rows + 1);
    } else if (subItem == COL_TYPE) {
        // The type of a path never changes: its location is edited instead.
        subItem = COL_PATH;
    }
    if (item < rows && subItem == COL_PATH && OnGetCellType(item, subItem) == CT_CUSTOM) {
        CustomItem(item, subItem, CRect());
        return;
    }
    if (item == rows && subItem != COL_TYPE) {
        int accepted = 0;
        for (int type = CQorPath::PT_LOCAL; type <= CQorPath::PT_AWS; ++type)
            accepted += IsAccepted(static_cast<CQorPath::PathType>(type)) ? 1 : 0;
        if (accepted != 1)
            subItem = COL_TYPE;
    }
    CQorEditableListCtrlOwnData::Act(item, subItem);
}

CQorEditableListCtrl::eCellType CQorPathsEditList::OnGetCellType(int item, int subItem)
{
    const int rows = RowCount();
    if (item >= 0 && item < rows) {
        if (subItem == COL_PATH)
            return IsTypedPath(item) ? CT_BROWSE : CT_CUSTOM;
        return CT_NONE;
    }
    if (item != rows)
        return CT_NONE;
    m_arrComboStrings.RemoveAll();
    int single = -1;
    for (int type = CQorPath::PT_LOCAL; type <= CQorPath::PT_AWS; ++type)
        if (IsAccepted(static_cast<CQorPath::PathType>(type))) {
            m_arrComboStrings.Add(ToString(static_cast<CQorPath::PathType>(type)));
            single = type;
        }
    if (m_arrComboStrings.GetSize() == 1) {
        if (!NewPath(item, static_cast<CQorPath::PathType>(single)))
            DropPendingRow(item);
        return CT_NONE;
    }
    return subItem == COL_TYPE ? CT_COMBO_LIST : CT_NONE;
}

int CQorPathsEditList::OnCellEditComplete(int item, int subItem, CString& text)
{
    if (subItem == COL_PATH && item >= 0 && item < RowCount()) {
        if (IsTypedPath(item)) {
            std::shared_ptr<CQorPath> path;
            if (CQorPathUtil::FromString(text, path).IsFailed())
                return FALSE;
            m_rows[item].SetPath(path);
        }
        CWaitCursorScope wait(this);
        StartRefreshData(m_rows[item]);
        RefreshRow(item);
        return TRUE;
    }
    if (subItem == COL_TYPE) {
        if (!NewPath(item, static_cast<CQorPath::PathType>(TypeFromName(text))))
            DropPendingRow(item);
    }
    return TRUE;
}

int CQorPathsEditList::OnCellEditCancelled(int item, int subItem, CString& text)
{
    DropPendingRow(item);
    return CQorEditableListCtrlOwnData::OnCellEditCancelled(item, subItem, text);
}

int CQorPathsEditList::OnButtonBrowse(int item, int subItem, CString& text)
{
    if (item < 0 || item >= RowCount() || !EditPath(m_rows[item]))
        return FALSE;
    CWaitCursorScope wait(this);
    StartRefreshData(m_rows[item]);
    RefreshRow(item);
    text = GetOwnItemText(item, subItem);
    return TRUE;
}

CWnd* CQorPathsEditList::CustomItem(int item, int, CRect)
{
    if (item < 0 || item >= RowCount())
        return nullptr;
    CRecPathData copy = m_rows[item];
    if (!EditPath(copy))
        return nullptr;
    m_rows[item] = copy;
    CWaitCursorScope wait(this);
    StartRefreshData(m_rows[item]);
    RefreshRow(item);
    return nullptr;
}

int CQorPathsEditList::OnDragDrop(int dragItem, int& dropItem)
{
    const int rows = RowCount();
    if (dropItem < 0)
        dropItem = rows - 1;
    if (dragItem < 0 || dragItem >= rows || dropItem < 0 || dropItem >= rows || dragItem == dropItem)
        return FALSE;
    const CRecPathData moved = m_rows[dragItem];
    m_rows.RemoveAt(dragItem);
    if (dropItem < RowCount())
        m_rows.InsertAt(dropItem, moved);
    else
        m_rows.Add(moved);
    Invalidate();
    return TRUE;
}

void CQorPathsEditList::SwapItems(LONG a, LONG b)
{
    if (a < 0 || b < 0 || a >= RowCount() || b >= RowCount())
        return;
    const CRecPathData first = m_rows[a];
    m_rows[a] = m_rows[b];
    m_rows[b] = first;
}

void CQorPathsEditList::DeleteSelectedItems()
{
    SetFocus();
    std::vector<int> selected;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        if (row < RowCount())
            selected.push_back(row);
    if (selected.empty())
        return;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_rows.RemoveAt(*it);
    SetItemCount(RowCount());
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (selected.front() < RowCount()) {
        SetItemState(selected.front(), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(selected.front(), FALSE);
    }
    Invalidate();
}

BOOL CQorPathsEditList::NewPath(int row, CQorPath::PathType type)
{
    std::shared_ptr<CQorPath> path;
    switch (type) {
    case CQorPath::PT_LOCAL: path = std::make_shared<CLocalPath>(CString(L"c:\\")); break;
    case CQorPath::PT_NETWORK: path = std::make_shared<CNetworkPath>(CString(L"\\\\"), nullptr); break;
    case CQorPath::PT_BRANTIS_STORAGE:
        path = std::make_shared<CQorStoragePath>(CString(), 0, CString(), kStorageTimeout);
        break;
    case CQorPath::PT_AZURE: path = std::make_shared<CAzurePath>(CAzureConnection(CString())); break;
    case CQorPath::PT_AWS: path = std::make_shared<CAwsPath>(CAwsConnection(CString())); break;
    default: return FALSE;
    }
    CRecPathData record;
    record.SetPath(path);
    if (!EditPath(record))
        return FALSE;
    CWaitCursorScope wait(this);
    StartRefreshData(record);
    if (row >= RowCount()) {
        m_rows.Add(record);
        SetItemCount(RowCount());
    } else {
        m_rows[row] = record;
        RefreshRow(row);
    }
    return TRUE;
}

BOOL CQorPathsEditList::EditPath(CRecPathData& record)
{
    std::shared_ptr<CQorPath> path = record.GetPath();
    if (!path || !IsAccepted(path->GetPathType()))
        return FALSE;
    switch (path->GetPathType()) {
    case CQorPath::PT_NETWORK:
        if (m_bNetShareWithUser) {
            auto share = std::dynamic_pointer_cast<CNetworkPath>(path);
            if (!share)
                return FALSE;
            const CUserAccount current = share->GetUser() ? *share->GetUser() : m_defaultUser;
            CUserAccountArray& known = CQorPathUtil::GetInstance().m_UserAccounts;
            CDlgNetworkPath dialog(this);
            dialog.m_strPath = share->Display();
            dialog.m_users = known;
            dialog.m_users.Add(m_defaultUser);
            dialog.m_users.Add(current);
            dialog.m_nSelected = dialog.m_users.Find(current);
            dialog.m_user = current;
            dialog.m_defaultUser = m_defaultUser;
            GetNetShareUsedUsers(dialog.m_usersInUse);
            dialog.m_sharedUsers = known;
            if (dialog.DoModal() != IDOK)
                return FALSE;
            known = dialog.m_sharedUsers;
            // The path holds its own reference-counted copy of the account.
            record.SetPath(std::make_shared<CNetworkPath>(
                dialog.m_strPath, dialog.m_user.GetUser().IsEmpty() ? nullptr : new CUserAccount(dialog.m_user)));
            return TRUE;
        }
        [[fallthrough]];
    case CQorPath::PT_LOCAL: {
        CString folder = record.GetDisplay();
        const CString start = folder;
        if (!CUtils::BrowseForFolder(folder, L"Select Path", 0x51, &CUtils::QorBrowseFolderProc,
                                     reinterpret_cast<LPARAM>(start.GetString()), GetSafeHwnd()))
            return FALSE;
        std::shared_ptr<CQorPath> chosen;
        if (CQorPathUtil::FromString(folder, chosen).IsFailed())
            return FALSE;
        record.SetPath(chosen);
        return TRUE;
    }
    case CQorPath::PT_BRANTIS_STORAGE: {
        auto storage = std::dynamic_pointer_cast<CQorStoragePath>(path);
        if (!storage)
            return FALSE;
        CDlgQorStoragePath dialog(this);
        dialog.m_strHost = storage->GetIP();
        dialog.m_nPort = storage->GetPort() == 0 ? kDefaultStoragePort : storage->GetPort();
        dialog.m_strFolder = storage->GetFolder();
        if (dialog.DoModal() != IDOK)
            return FALSE;
        record.SetPath(std::make_shared<CQorStoragePath>(dialog.m_strHost, static_cast<WORD>(dialog.m_nPort),
                                                         dialog.m_strFolder, kStorageTimeout));
        return TRUE;
    }
    case CQorPath::PT_AZURE:
        return EditCloudPath<CAzurePath, CDlgAZConnection>(record, path, this,
                                                           [](const CAzurePath& p) { return p.GetAzureConnection(); });
    case CQorPath::PT_AWS:
        return EditCloudPath<CAwsPath, CDlgAwsConnection>(record, path, this,
                                                          [](const CAwsPath& p) { return p.GetConnection(); });
    default:
        return FALSE;
    }
}
