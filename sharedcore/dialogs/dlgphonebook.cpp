#include "sharedcore/dialogs/dlgphonebook.h"

#include <algorithm>
#include <cwchar>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/commandprofile.h"
#include "sharedcore/dialogs/phonebookexcel.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/serverlink/agentserverconnect.h"

namespace {

constexpr wchar_t kSortSection[] = L"CPhonebookList";
constexpr wchar_t kSortColumnKey[] = L"CPhonebookList_SortColumn";
constexpr wchar_t kSortTypeKey[] = L"CPhonebookList_SortType";
constexpr int kImportFirst = IDC_ZUN_PB_EXCEL_FILE;  // 1473 .. 1479: the import group
constexpr int kImportLast = IDC_ZUN_PB_IMPORT_GROUP;

CString IniPath()
{
    return CCurrentAppVersion::GetInstance().GetIniFullPath();
}

CString AllAgentsText()
{
    return CString(STRING_ALL_AGENTS);
}

CString Encoded(const CString& text)
{
    return CUtils::ShellEncodeNETMSG(text);
}

void ServerDown()
{
    AfxMessageBox(LoadSharedCoreString(IDS_ZUN_PB_SERVER_DOWN, L"Server connection down! You cannot update phonebook."),
                  MB_OK | MB_ICONERROR);
}

}  // namespace

CString CDlgPhonebook::m_sPhonebookInitialAddPhone;
int CDlgPhonebook::m_bPhonebookInitialAddGlobal = 0;

// ------------------------------------------------------------ handler

void CPhonebookHandler::SendUnlockPhonebook()
{
    if (auto connection = GetConnection())
        connection->SendString(NETMSG_UNLOCK_PHONEBOOK, CString());
}

void CPhonebookHandler::SendRequestPhonebook(int mode)
{
    if (auto connection = GetConnection())
        connection->SendRequestPhonebook(mode);
}

void CPhonebookHandler::OnPhonebookClose()
{
    if (auto connection = GetConnection())
        connection->OnPhonebookClose();
}

void CPhonebookHandler::OnButtonDial(const CString& number)
{
    if (auto connection = GetConnection())
        connection->OnButtonDial(number);
}

void CPhonebookHandler::UpdateDialNumber(const CString& number)
{
    if (!m_pDialPad || !m_pDialPad->GetSafeHwnd())
        return;
    auto* copy = new CString(number);
    if (!m_pDialPad->PostMessage(kDialNumberMessage, 0, reinterpret_cast<LPARAM>(copy)))
        delete copy;
}

void CPhonebookHandler::SendRequestUpdatePhonebook(const CString& oldName, const CString& phone, int owner,
                                                   const CString& newName)
{
    if (auto connection = GetConnection())
        connection->SendRequestUpdatePhonebook(oldName, phone, owner, newName);
}

// ------------------------------------------------------------ list

BEGIN_MESSAGE_MAP(CPhonebookList, CQorEditableListCtrlOwnData)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CPhonebookList::SetRows(std::vector<CPhonebookRow>&& rows, const CPhonebookRow* pending)
{
    m_rows = std::move(rows);
    m_bPending = pending != nullptr;
    if (pending)
        m_pending = *pending;
}

int CPhonebookList::RowCount() const
{
    return static_cast<int>(m_rows.size()) + (m_bPending ? 1 : 0);
}

CPhonebookRow CPhonebookList::RowAt(int item) const
{
    if (item >= 0 && item < static_cast<int>(m_rows.size()))
        return m_rows[static_cast<size_t>(item)];
    return item == static_cast<int>(m_rows.size()) && m_bPending ? m_pending : CPhonebookRow();
}

CString CPhonebookList::GetOwnItemText(int item, int subItem)
{
    const CPhonebookRow row = RowAt(item);
    switch (subItem) {
    case COL_NAME: return row.m_contact.GetName();
    case COL_PHONE: return row.m_contact.GetPhone();
    case COL_OWNER: return row.m_strOwner;
    default: return CString();
    }
}

int CPhonebookList::SetOwnItemText(int, int, const CString&)
{
    // The row was stored when its edit completed.
    return TRUE;
}

CQorEditableListCtrl::eCellType CPhonebookList::OnGetCellType(int item, int subItem)
{
    if (m_bReadOnly && ShowsSharedBook())
        return CT_NONE;
    if (subItem == COL_NAME)
        return CT_EDIT;
    if (subItem == COL_PHONE)
        return RowAt(item).m_contact.GetName().IsEmpty() ? CT_NONE : CT_EDIT;
    return CT_NONE;
}

int CPhonebookList::OnCellEditComplete(int item, int subItem, CString& text)
{
    const CPhonebookRow before = RowAt(item);
    CPhonebookRow row = before;
    if (subItem == COL_NAME) {
        text.Trim();
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
            if (i != item && m_rows[static_cast<size_t>(i)].m_contact.GetName().CompareNoCase(text) == 0) {
                AfxMessageBox(LoadSharedCoreString(IDS_ZUN_PB_NAME_EXISTS, L"Name already exists!"), MB_OK | MB_ICONERROR);
                return FALSE;
            }
        row.m_contact.SetName(text);
    } else if (subItem == COL_PHONE) {
        row.m_contact.SetPhone(text);
        if (m_nUserID == -1) {
            int owner = -1;
            if (m_pAgents)
                for (INT_PTR i = 0; i < m_pAgents->GetSize(); ++i)
                    if (m_pAgents->GetAt(i).m_strName == row.m_strOwner)
                        owner = m_pAgents->GetAt(i).m_nAgentID;
            row.m_contact.SetAgentID(owner);
        } else if (m_nSelected == -1) {
            row.m_strOwner = AllAgentsText();
        } else {
            row.m_strOwner.Empty();
            if (m_pAgents)
                for (INT_PTR i = 0; i < m_pAgents->GetSize(); ++i)
                    if (m_pAgents->GetAt(i).m_nAgentID == m_nUserID)
                        row.m_strOwner = m_pAgents->GetAt(i).m_strName;
        }
    } else {
        return FALSE;
    }

    const bool complete = !row.m_contact.GetName().IsEmpty() && !row.m_contact.GetPhone().IsEmpty();
    if (complete && !m_pHandler) {
        ServerDown();
        return FALSE;
    }
    // The edited row keeps its place; a named new row joins the rows.
    if (!row.m_contact.GetName().IsEmpty()) {
        if (item >= 0 && item < static_cast<int>(m_rows.size())) {
            m_rows[static_cast<size_t>(item)] = row;
        } else {
            m_rows.push_back(row);
            m_bPending = true;
            m_pending = CPhonebookRow();
            SetItemCountEx(RowCount(), LVSICF_NOSCROLL);
        }
    } else if (item == static_cast<int>(m_rows.size()) && m_bPending) {
        m_pending = row;
    }
    if (complete) {
        const CString oldName = before.m_contact.GetName().IsEmpty() ? row.m_contact.GetName() : before.m_contact.GetName();
        int owner = m_nUserID;
        if (ShowsSharedBook() && row.m_strOwner == AllAgentsText())
            owner = -1;
        m_pHandler->SendRequestUpdatePhonebook(Encoded(oldName), Encoded(row.m_contact.GetPhone()), owner,
                                               Encoded(row.m_contact.GetName()));
    }
    Invalidate();
    return TRUE;
}

int CPhonebookList::OnMayDeleteItem(int item)
{
    return m_bReadOnly && RowAt(item).m_strOwner == AllAgentsText() ? FALSE : TRUE;
}

void CPhonebookList::DeleteSelectedItems()
{
    if (m_bReadOnly && ShowsSharedBook()) {
        AfxMessageBox(m_strCannotDelete, MB_OK | MB_ICONERROR);
        return;
    }
    const int answer = AfxMessageBox(
        LoadSharedCoreString(IDS_ZUN_PB_CONFIRM_DELETE, L"Are you sure you want to delete these contacts?"),
        MB_YESNO | MB_ICONSTOP);
    SetFocus();
    if (answer != IDYES)
        return;
    std::vector<int> selected;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        if (i < static_cast<int>(m_rows.size()))
            selected.push_back(i);
    CString list;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const CPhonebookRow& row = m_rows[static_cast<size_t>(*it)];
        if (m_bReadOnly && row.m_strOwner == AllAgentsText())
            continue;
        CString entry;
        entry.Format(L"%s%s%d%s", Encoded(row.m_contact.GetName()).GetString(), GetSeparator3W().GetString(),
                     row.m_contact.GetAgentID(), GetSeparator2W().GetString());
        list += entry;
    }
    if (list.IsEmpty())
        return;
    if (!m_pHandler) {
        ServerDown();
        return;
    }
    // The rows stay until the server's change arrives.
    m_pHandler->SendRequestUpdatePhonebook(list, CString(), -2, CString());
}

int CPhonebookList::CompareItems(const CExtListCtrlDataSortOrder& order, LONG a, LONG b) const
{
    if (!order.IsEmpty()) {
        const auto& rule = order.m_arrItems[0];
        const CPhonebookRow ra = RowAt(a), rb = RowAt(b);
        int r = 0;
        switch (rule.m_nColNo) {
        case COL_NAME: r = ra.m_contact.GetName().Compare(rb.m_contact.GetName()); break;
        case COL_PHONE: r = ra.m_contact.GetPhone().Compare(rb.m_contact.GetPhone()); break;
        case COL_OWNER: r = ra.m_strOwner.Compare(rb.m_strOwner); break;
        default: break;
        }
        if (r != 0)
            return rule.m_bAscending ? r : -r;
    }
    return CQorEditableListCtrlOwnData::CompareItems(order, a, b);
}

void CPhonebookList::SwapItems(LONG a, LONG b)
{
    const int n = static_cast<int>(m_rows.size());
    if (a >= 0 && b >= 0 && a < n && b < n)
        std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
}

void CPhonebookList::OnDestroy()
{
    const CExtListCtrlDataSortOrder& order = GetExtHeaderCtrl().SortRulesGet();
    if (!order.IsEmpty()) {
        CString value;
        value.Format(L"%d", static_cast<int>(order.m_arrItems[0].m_nColNo));
        ::WritePrivateProfileStringW(kSortSection, kSortColumnKey, value, IniPath());
        ::WritePrivateProfileStringW(kSortSection, kSortTypeKey, order.m_arrItems[0].m_bAscending ? L"1" : L"0", IniPath());
    }
    CQorEditableListCtrlOwnData::OnDestroy();
}

// ------------------------------------------------------------ dialog

BEGIN_MESSAGE_MAP(CDlgPhonebook, CExtNCW<CQorResizableDialog>)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_EN_CHANGE(IDC_ZUN_PB_FILTER, &CDlgPhonebook::OnChangeFilter)
    ON_CBN_SELCHANGE(IDC_ZUN_PB_SELECTOR, &CDlgPhonebook::OnSelchangeSelector)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_ZUN_PB_LIST, &CDlgPhonebook::OnItemChangedList)
    ON_NOTIFY(NM_RCLICK, IDC_ZUN_PB_LIST, &CDlgPhonebook::OnRClickList)
    ON_BN_CLICKED(IDC_ZUN_PB_BROWSE, &CDlgPhonebook::OnBrowseExcel)
    ON_BN_CLICKED(IDC_ZUN_PB_IMPORT, &CDlgPhonebook::OnImportExcel)
END_MESSAGE_MAP()

CDlgPhonebook::CDlgPhonebook(CPhonebookHandlerBase* handler, int editMode, UINT id, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(id, parent), m_nEditMode(editMode), m_pHandler(handler)
{
    m_list.m_pHandler = handler;
    m_list.m_pAgents = &m_agents;
    m_list.m_strCannotDelete = LoadSharedCoreString(IDS_ZUN_PB_CANNOT_DELETE, L"You can't delete this contact!");
}

CDlgPhonebook::~CDlgPhonebook()
{
    delete m_pHandler;
}

void CDlgPhonebook::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_PB_LIST, m_list);
    DDX_Control(pDX, IDC_ZUN_PB_SELECTOR, m_comboSelector);
}

BOOL CDlgPhonebook::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    JoinSharedCoreCommandProfile(GetSafeHwnd());
    const struct {
        UINT id;
        const wchar_t* text;
    } columns[] = {{IDS_ZUN_PB_COL_NAME, L"Name"}, {IDS_ZUN_PB_COL_PHONE, L"Phone"}, {IDS_ZUN_PB_COL_OWNER, L"Contact owner"}};
    for (int c = 0; c < 3; ++c)
        m_list.InsertColumn(c, LoadSharedCoreString(columns[c].id, columns[c].text), LVCFMT_LEFT, 150);
    m_list.ModifyStyle(LVS_SINGLESEL, 0);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.SetCustomStyle(ELCS_ACT_ON_DBLCLK | ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_SORT);

    const int sortColumn = static_cast<int>(::GetPrivateProfileIntW(kSortSection, kSortColumnKey, -1, IniPath()));
    if (sortColumn >= 0 && sortColumn < 3) {
        CExtListCtrlDataSortOrder order;
        order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(
            sortColumn, ::GetPrivateProfileIntW(kSortSection, kSortTypeKey, 0, IniPath()) != 0));
        m_list.GetExtHeaderCtrl().SortRulesSet(order, false);
    }

    // The import group: never in client mode, and only where the import runs.
    if (m_bClientMode || !IsExcelImportAvailable()) {
        CRect group, list;
        if (CWnd* box = GetDlgItem(IDC_ZUN_PB_IMPORT_GROUP)) {
            box->GetWindowRect(&group);
            ScreenToClient(&group);
        }
        m_list.GetWindowRect(&list);
        ScreenToClient(&list);
        for (int id = kImportFirst; id <= kImportLast; ++id)
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
        if (!group.IsRectEmpty())
            m_list.MoveWindow(list.left, list.top, list.Width(), group.bottom - list.top);
    }
    if (m_bClientMode)
        for (int id : {IDC_ZUN_PB_SELECTOR, IDC_ZUN_PB_SELECTOR_LABEL})
            GetDlgItem(id)->ShowWindow(SW_SHOW);

    AddAnchor(IDC_ZUN_PB_SEARCH_LABEL, __RDA_LT);
    AddAnchor(IDC_ZUN_PB_FILTER, __RDA_LT);
    AddAnchor(IDC_ZUN_PB_SELECTOR_LABEL, __RDA_RT);
    AddAnchor(IDC_ZUN_PB_SELECTOR, __RDA_RT);
    AddAnchor(IDC_ZUN_PB_LIST, __RDA_LT, __RDA_RB);
    AddAnchor(IDC_ZUN_PB_LOCKED, __RDA_LB, __RDA_RB);
    AddAnchor(IDC_ZUN_PB_IMPORT_GROUP, __RDA_LB, __RDA_RB);
    AddAnchor(IDC_ZUN_PB_FILE_LABEL, __RDA_LB);
    AddAnchor(IDC_ZUN_PB_SHEET_LABEL, __RDA_LB);
    AddAnchor(IDC_ZUN_PB_EXCEL_FILE, __RDA_LB, __RDA_RB);
    AddAnchor(IDC_ZUN_PB_SHEET, __RDA_RB);
    AddAnchor(IDC_ZUN_PB_BROWSE, __RDA_RB);
    AddAnchor(IDC_ZUN_PB_IMPORT, __RDA_RB);
    EnableSaveRestore(L"CDlgPhonebook_v3");

    InitCombo();
    ApplyReadOnly();
    if (m_pHandler)
        m_pHandler->SendRequestPhonebook(m_nEditMode);
    m_nTimer = SetTimer(kFilterTimer, kFilterDelayMs, nullptr);
    return TRUE;
}

void CDlgPhonebook::InitCombo()
{
    if (!m_comboSelector.GetSafeHwnd())
        return;
    m_comboSelector.ResetContent();
    const struct {
        UINT id;
        const wchar_t* text;
        int value;
    } entries[] = {{IDS_ZUN_PB_ALL, L"All phonebooks", -2},
                   {IDS_ZUN_PB_GLOBAL, L"Global phonebook", -1},
                   {IDS_ZUN_PB_PERSONAL, L"Personal phonebook", m_nUserID}};
    for (const auto& e : entries) {
        const int index = m_comboSelector.AddString(LoadSharedCoreString(e.id, e.text));
        m_comboSelector.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(e.value)));
    }
    m_comboSelector.SetCurSel(m_bClientMode ? 0 : 1);
    m_nSelected = m_bClientMode ? -2 : -1;
    m_list.m_nSelected = m_nSelected;
}

void CDlgPhonebook::ApplyReadOnly()
{
    const bool locked = m_nLockHolder != -1;
    m_list.m_bReadOnly = (locked || m_nEditMode == 0) ? 1 : 0;
    if (CWnd* label = GetDlgItem(IDC_ZUN_PB_LOCKED))
        label->ShowWindow(locked ? SW_SHOW : SW_HIDE);
}

void CDlgPhonebook::SetAgentsDatas(const CArray<AGENT_ID_NAME>& agents)
{
    m_agents.RemoveAll();
    for (INT_PTR i = 0; i < agents.GetSize(); ++i)
        m_agents.Add(agents[i]);
}

void CDlgPhonebook::SetPhonebook(const CAgendaNameArray& contacts, int lockHolder, int userAgentId)
{
    m_nUserID = userAgentId;
    m_nLockHolder = lockHolder;
    m_contacts.RemoveAll();
    for (INT_PTR i = 0; i < contacts.GetSize(); ++i)
        m_contacts.Add(contacts[i]);
    m_list.m_nUserID = userAgentId;
    if (GetSafeHwnd()) {
        ApplyReadOnly();
        InitCombo();
    } else {
        m_list.m_bReadOnly = (lockHolder != -1 || m_nEditMode == 0) ? 1 : 0;
    }
    RefreshList();
}

BOOL CDlgPhonebook::AddContact(const CString& name, const CString& phone, int owner)
{
    return m_contacts.TryAddInArray(name, phone, owner) >= 0 ? TRUE : FALSE;
}

BOOL CDlgPhonebook::UpdateContact(const CString& oldName, const CString& phone, int owner, const CString& newName)
{
    return m_contacts.UpdateContact(oldName, phone, owner, newName) ? TRUE : FALSE;
}

void CDlgPhonebook::DeleteContacts(const CString& list)
{
    CStringArray entries, fields;
    CUtils::SplitString(list, GetSeparator2W(), entries);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        fields.RemoveAll();
        CUtils::SplitString(entries[i], GetSeparator3W(), fields);
        if (fields.GetSize() == 2)
            m_contacts.DeleteEntry(CUtils::ShellDecodeNETMSG(fields[0]), static_cast<int>(std::wcstol(fields[1].GetString(), nullptr, 10)));
    }
}

CString CDlgPhonebook::OwnerText(int owner) const
{
    for (INT_PTR i = 0; i < m_agents.GetSize(); ++i)
        if (m_agents[i].m_nAgentID == owner)
            return m_agents[i].m_strName;
    return AllAgentsText();
}

void CDlgPhonebook::RefreshList()
{
    ++m_nRefreshes;
    std::vector<CPhonebookRow> rows;
    for (INT_PTR i = 0; i < m_contacts.GetSize(); ++i) {
        const CAgendaName& contact = m_contacts[i];
        if (!m_strFilter.IsEmpty()) {
            CString name = contact.GetName(), phone = contact.GetPhone();
            name.MakeUpper();
            phone.MakeUpper();
            if (name.Find(m_strFilter) < 0 && phone.Find(m_strFilter) < 0)
                continue;
        }
        if (m_nSelected == -1 && contact.GetAgentID() != -1)
            continue;
        if (m_nSelected != -2 && m_nSelected != -1 && contact.GetAgentID() != m_nUserID)
            continue;
        rows.push_back({contact, OwnerText(contact.GetAgentID())});
    }
    // A list that may be edited offers a row for a new contact below the rest.
    const bool editable = !(m_list.m_bReadOnly && (m_nSelected == -2 || m_nSelected == -1));
    CPhonebookRow empty;
    const CPhonebookRow* pending = nullptr;
    if (m_bPendingNew)
        pending = &m_pendingNew;
    else if (editable)
        pending = &empty;
    m_list.SetRows(std::move(rows), pending);
    if (!m_list.GetSafeHwnd())
        return;
    m_list.SetItemCountEx(m_list.RowCount(), LVSICF_NOSCROLL);
    const CExtListCtrlDataSortOrder& order = m_list.GetExtHeaderCtrl().SortRulesGet();
    if (!order.IsEmpty())
        m_list.SortItems(order, 0, static_cast<LONG>(m_list.GetRows().size()) - 1);
    m_list.Invalidate();
}

void CDlgPhonebook::AddNewPhone(int global, const CString& phone)
{
    KillTimer(kFilterTimer);
    m_nTimer = 0;
    const int value = global ? -1 : m_nUserID;
    for (int i = 0; i < m_comboSelector.GetCount(); ++i)
        if (static_cast<int>(static_cast<INT_PTR>(m_comboSelector.GetItemData(i))) == value && (global || i == 2))
            m_comboSelector.SetCurSel(i);
    m_nSelected = value;
    m_list.m_nSelected = value;
    // The number waits in the new-contact row for the user to name it.
    m_pendingNew.m_contact = CAgendaName(CString(), phone, global ? -1 : m_nUserID);
    m_pendingNew.m_strOwner = global ? AllAgentsText() : OwnerText(m_nUserID);
    m_bPendingNew = true;
    RefreshList();
    m_bPendingNew = false;
}

void CDlgPhonebook::SetDialPadWindow(CWnd* window)
{
    if (m_pHandler)
        m_pHandler->SetDialPadWindow(window);
}

void CDlgPhonebook::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFilterTimer) {
        CExtNCW<CQorResizableDialog>::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kFilterTimer);
    m_nTimer = 0;
    RefreshList();
}

void CDlgPhonebook::OnChangeFilter()
{
    KillTimer(kFilterTimer);
    GetDlgItemText(IDC_ZUN_PB_FILTER, m_strFilter);
    m_strFilter.MakeUpper();
    m_nTimer = SetTimer(kFilterTimer, kFilterDelayMs, nullptr);
}

void CDlgPhonebook::OnSelchangeSelector()
{
    const int sel = m_comboSelector.GetCurSel();
    if (sel < 0)
        return;
    m_nSelected = static_cast<int>(static_cast<INT_PTR>(m_comboSelector.GetItemData(sel)));
    m_list.m_nSelected = m_nSelected;
    RefreshList();
}

void CDlgPhonebook::OnItemChangedList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    if (!m_bClientMode || !m_pHandler || change->iItem < 0)
        return;
    m_pHandler->UpdateDialNumber(m_list.GetOwnItemText(change->iItem, CPhonebookList::COL_PHONE));
}

void CDlgPhonebook::OnRClickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    if (!m_bClientMode || m_list.GetRows().empty() || click->iItem < 0 ||
        click->iItem >= static_cast<int>(m_list.GetRows().size()))
        return;
    const CString phone = m_list.GetOwnItemText(click->iItem, CPhonebookList::COL_PHONE);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, CMD_DIAL, LoadSharedCoreString(IDS_ZUN_PB_DIAL, L"Dial ") + phone);
    const bool personal = m_nSelected != -2 && m_nSelected != -1;
    if ((m_nEditMode && m_nLockHolder == -1) || personal)
        menu.AppendMenu(MF_STRING, CMD_DELETE, LoadSharedCoreString(IDS_ZUN_PB_DELETE_SELECTED, L"Delete selected contacts!"));
    CPoint point;
    ::GetCursorPos(&point);
    const UINT command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (command == CMD_DIAL && m_pHandler)
        m_pHandler->OnButtonDial(phone);
    else if (command == CMD_DELETE)
        m_list.DeleteSelectedItems();
}

void CDlgPhonebook::OnBrowseExcel()
{
    CFileDialog dialog(TRUE, L"xls", nullptr, OFN_FILEMUSTEXIST, L"Excel Files (*.xls;*.xlsx)|*.xls;*.xlsx||", this);
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_ZUN_PB_EXCEL_FILE, dialog.GetPathName());
}

void CDlgPhonebook::OnImportExcel()
{
    CString file, sheet;
    GetDlgItemText(IDC_ZUN_PB_EXCEL_FILE, file);
    GetDlgItemText(IDC_ZUN_PB_SHEET, sheet);
    ImportPhonebookFromExcel(this, file, sheet);
}

void CDlgPhonebook::OnOK()
{
    if (m_bClientMode) {
        DestroyWindow();
        return;
    }
    CExtNCW<CQorResizableDialog>::OnOK();
}

void CDlgPhonebook::OnCancel()
{
    if (m_bClientMode) {
        DestroyWindow();
        return;
    }
    CExtNCW<CQorResizableDialog>::OnCancel();
}

void CDlgPhonebook::OnDestroy()
{
    KillTimer(kFilterTimer);
    m_nTimer = 0;
    // This user held the lock (or could have taken it): give it back.
    if (m_nLockHolder == -1 && m_pHandler)
        m_pHandler->SendUnlockPhonebook();
    LeaveSharedCoreCommandProfile(GetSafeHwnd());
    CExtNCW<CQorResizableDialog>::OnDestroy();
}

void CDlgPhonebook::PostNcDestroy()
{
    CExtNCW<CQorResizableDialog>::PostNcDestroy();
    if (m_bClientMode && m_pHandler)
        m_pHandler->OnPhonebookClose();
}
