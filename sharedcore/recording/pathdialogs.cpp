#include "sharedcore/recording/pathdialogs.h"

#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/resources.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_THICKFRAME;

DialogTemplate StoragePathTemplate()
{
    DialogTemplate d;
    d.id = IDD_QOR_STORAGE_PATH;
    d.caption = L"Brantis Storage Location";
    d.style = kPopup;
    d.cx = 220;
    d.cy = 86;
    d.items = {
        {.className = L"Static", .text = L"IP:", .x = 7, .y = 9, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_STORAGE_IP, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 50, .y = 7, .cx = 163, .cy = 12},
        {.className = L"Static", .text = L"Port:", .x = 7, .y = 25, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_STORAGE_PORT, .style = WS_BORDER | WS_TABSTOP | ES_NUMBER, .x = 50, .y = 23, .cx = 60, .cy = 12},
        {.className = L"Static", .text = L"Folder:", .x = 7, .y = 41, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_STORAGE_FOLDER, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 50, .y = 39, .cx = 110, .cy = 12},
        {.className = L"Static", .text = L"(blank for root)", .x = 163, .y = 41, .cx = 55, .cy = 8},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 107, .y = 65, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 163, .y = 65, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate NetworkPathTemplate()
{
    DialogTemplate d;
    d.id = IDD_NETWORK_PATH;
    d.caption = L"Network Share Location";
    d.style = kPopup;
    d.cx = 240;
    d.cy = 70;
    d.items = {
        {.className = L"Static", .text = L"Username:", .x = 7, .y = 9, .cx = 40, .cy = 8},
        {.className = L"ComboBox", .id = IDC_NETWORK_USER, .style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, .x = 50, .y = 7, .cx = 183, .cy = 80},
        {.className = L"Static", .text = L"Path:", .x = 7, .y = 27, .cx = 40, .cy = 8},
        {.className = L"Edit", .id = IDC_NETWORK_PATH, .style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, .x = 50, .y = 25, .cx = 183, .cy = 12},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 127, .y = 49, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 183, .y = 49, .cx = 50, .cy = 14},
    };
    return d;
}

DialogTemplate NetworkUsersTemplate()
{
    DialogTemplate d;
    d.id = IDD_NETWORK_USERS;
    d.caption = L"Network Share Users";
    d.style = kPopup;
    d.cx = 240;
    d.cy = 150;
    d.items = {
        {.className = L"SysListView32", .id = static_cast<int>(IDC_NETWORK_USERS_LIST),
         .style = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, .x = 7, .y = 7, .cx = 226, .cy = 114},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 127, .y = 129, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 183, .y = 129, .cx = 50, .cy = 14},
    };
    return d;
}

const platform::ui::ResourceRegistrar g_templates(RECORDING_MODULE_NAME, [](HINSTANCE module) {
    platform::ui::RegisterDialog(module, StoragePathTemplate());
    platform::ui::RegisterDialog(module, NetworkPathTemplate());
    platform::ui::RegisterDialog(module, NetworkUsersTemplate());
});


const CQorStringTableRegistrar g_strings(SHAREDCORE_MODULE_NAME, 1033,
                                         {{IDS_INVALID_FOLDER_NAME, L"Invalid Folder Name!"}});

}  // namespace

// ---- storage server

CDlgQorStoragePath::CDlgQorStoragePath(CWnd* parent) : CQorResizableDialog(IDD_QOR_STORAGE_PATH, parent) {}

CDlgQorStoragePath::~CDlgQorStoragePath() = default;

void CDlgQorStoragePath::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_STORAGE_IP, m_strHost);
    DDX_Text(pDX, IDC_STORAGE_PORT, m_nPort);
    DDX_Text(pDX, IDC_STORAGE_FOLDER, m_strFolder);
}

void CDlgQorStoragePath::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strHost.IsEmpty() || m_nPort == 0)
        return;
    m_strFolder.Replace(L'/', L'\\');
    bool valid = true;
    for (int i = 0; i < m_strFolder.GetLength() && valid; ++i)
        valid = !CUtils::IsPathNotAllowableCharacter(m_strFolder[i]);
    // A folder must stay below the server's root: no climbing out of it.
    if (!valid || (!m_strFolder.IsEmpty() && !IsContainedRelativeName(m_strFolder))) {
        AfxMessageBox(LoadSharedCoreString(IDS_INVALID_FOLDER_NAME, L"Invalid Folder Name!"), MB_OK);
        return;
    }
    // The closing reads the controls once more: they show the tidied folder.
    UpdateData(FALSE);
    CQorResizableDialog::OnOK();
}

// ---- network share

BEGIN_MESSAGE_MAP(CDlgNetworkPath, CQorResizableDialog)
    ON_CBN_SELCHANGE(IDC_NETWORK_USER, &CDlgNetworkPath::OnUserChanged)
END_MESSAGE_MAP()

CDlgNetworkPath::CDlgNetworkPath(CWnd* parent) : CQorResizableDialog(IDD_NETWORK_PATH, parent) {}

CDlgNetworkPath::~CDlgNetworkPath() = default;

void CDlgNetworkPath::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NETWORK_USER, m_cbUsers);
    DDX_Text(pDX, IDC_NETWORK_PATH, m_strPath);
    DDX_CBIndex(pDX, IDC_NETWORK_USER, m_nSelected);
}

void CDlgNetworkPath::FillUsers()
{
    m_cbUsers.ResetContent();
    for (int i = 0; i < m_users.GetCount(); ++i) {
        const int item = m_cbUsers.AddString(m_users[i].GetUserDomain());
        m_cbUsers.SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    const int edit = m_cbUsers.AddString(EditUsersItem());
    m_cbUsers.SetItemData(edit, static_cast<DWORD_PTR>(-1));
}

BOOL CDlgNetworkPath::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    FillUsers();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgNetworkPath::OnUserChanged()
{
    const int previous = m_nSelected;
    const CUserAccount remembered = m_users[previous];
    UpdateData(TRUE);
    if (m_nSelected < 0 || static_cast<int>(m_cbUsers.GetItemData(m_nSelected)) != -1)
        return;
    CDlgNetworkPathUsersEdit editor(m_sharedUsers, m_usersInUse);
    if (editor.DoModal() == IDOK) {
        m_sharedUsers = editor.GetUsers();
        m_users = m_sharedUsers;
        m_users.Add(m_defaultUser);
        m_nSelected = previous;
        const CString wanted = remembered.GetUserDomain();
        for (int i = 0; i < m_users.GetCount(); ++i)
            if (m_users[i].GetUserDomain().CompareNoCase(wanted) == 0)
                m_nSelected = i;
        FillUsers();
    } else {
        m_nSelected = previous;
    }
    UpdateData(FALSE);
}

void CDlgNetworkPath::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strPath.IsEmpty() || m_nSelected < 0 || m_nSelected >= m_users.GetCount())
        return;
    m_user = m_users[m_nSelected];
    CQorResizableDialog::OnOK();
}

// ---- the accounts of network shares

int CEditUsersListCtrl::SetOwnItemText(int item, int subItem, const CString& text)
{
    return CQorEditableListCtrl::SetOwnItemText(item, subItem, subItem == 1 ? QorMaskedText(text.GetLength()) : text);
}

CQorEditableListCtrl::eCellType CEditUsersListCtrl::OnGetCellType(int item, int subItem)
{
    if (subItem == 0)
        return CT_EDIT;
    if (subItem == 1) {
        m_strPasswordText = item < m_users.GetCount() ? m_users[item].GetPassword() : CString();
        return CT_PASSWORD;
    }
    return CT_NONE;
}

int CEditUsersListCtrl::OnCellEditComplete(int item, int subItem, CString& text)
{
    if (item < 0)
        return FALSE;
    CUserAccount account = m_users[item];
    if (subItem == 1) {
        account.SetPassword(text);
    } else if (subItem == 0) {
        CStringArray parts;
        const int count = CUtils::SplitString(text, CString(L"@"), parts);
        if (count == 1) {
            account.SetUser(parts[0]);
            account.SetDomain(CString());
        } else if (count == 2) {
            account.SetUser(parts[0]);
            account.SetDomain(parts[1]);
        } else {
            return FALSE;
        }
    }
    return m_users.SetAt(item, account);
}

int CEditUsersListCtrl::OnMayDeleteItem(int item)
{
    if (item < 0 || item >= m_users.GetCount() || m_usersInUse.Find(m_users[item]) >= 0)
        return FALSE;
    m_users.RemoveAt(item);
    return TRUE;
}

CDlgNetworkPathUsersEdit::CDlgNetworkPathUsersEdit(const CUserAccountArray& users, const CUserAccountArray& inUse,
                                                   CWnd* parent)
    : CQorResizableDialog(IDD_NETWORK_USERS, parent), m_sharedUsers(users), m_usersInUse(inUse)
{
}

CDlgNetworkPathUsersEdit::~CDlgNetworkPathUsersEdit() = default;

void CDlgNetworkPathUsersEdit::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NETWORK_USERS_LIST, m_list);
}

BOOL CDlgNetworkPathUsersEdit::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    AddAnchor(IDC_NETWORK_USERS_LIST, CSize(0, 0), CSize(100, 100));
    AddAnchor(IDOK, CSize(100, 100));
    AddAnchor(IDCANCEL, CSize(100, 100));
    m_list.InsertColumn(0, L"User@Domain", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, L"Password", LVCFMT_LEFT, 100);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetCustomStyle(ELCS_ACT_ON_DBLCLK | ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_DELETE_ITEMS);
    m_list.ModifyStyle(LVS_SINGLESEL, 0);
    m_list.SetAutoFitColumn(0);
    m_list.m_users = m_sharedUsers;
    m_list.m_usersInUse = m_usersInUse;
    for (int i = 0; i < m_list.m_users.GetCount(); ++i) {
        const CUserAccount user = m_list.m_users[i];
        m_list.InsertItem(i, user.GetUserDomain());
        m_list.SetOwnItemText(i, 1, user.GetPassword());
    }
    return TRUE;
}
