#include "sharedcore/dialogs/dlgmessagehistory.h"

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/oledatetime.h"
#include "platform/ui/app.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"
#include "sharedcore/dialogs/chatdisplay.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr int kTabsChanged = -551;
const wchar_t* const kGroups[] = {L"Queues", L"Domains", L"Agents", L"Groups"};
const wchar_t kSection[] = L"CDlgMessageHistory";

bool Holds(const CArray<int>& ids, int id)
{
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

}  // namespace

// ------------------------------------------------------------ tabs

bool CMessageHistoryTabFlatWnd::OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preSelectionTest)
{
    if (!CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preSelectionTest))
        return false;
    if (!preSelectionTest && oldIndex != newIndex)
        if (CWnd* parent = GetParent()) {
            NMHDR notice{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(kTabsChanged)};
            parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice));
        }
    return true;
}

// ------------------------------------------------------------ window

BEGIN_MESSAGE_MAP(CDlgMessageHistory, CZunNcwIconDialogBase)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ZUN_HISTORY_DISPLAY, &CDlgMessageHistory::OnBtnDisplay)
    ON_BN_CLICKED(IDC_ZUN_HISTORY_FIND, &CDlgMessageHistory::OnBtnFindText)
    ON_BN_CLICKED(IDC_ZUN_HISTORY_BY_SOURCE, &CDlgMessageHistory::DisplayHistory)
    ON_BN_CLICKED(IDC_ZUN_HISTORY_BY_TARGET, &CDlgMessageHistory::DisplayHistory)
END_MESSAGE_MAP()

CDlgMessageHistory::CDlgMessageHistory(int agentID, const CString& connection, UINT id, CWnd* parent)
    : CZunNcwIconDialogBase(id, parent), m_root(new CAgentMessageHistoryNode(eNodeRoot, L"All messages")),
      m_nAgentID(agentID), m_strConnection(connection)
{
}

UINT CDlgMessageHistory::SGetID()
{
    return IDD_ZUN_MESSAGE_HISTORY;
}

void CDlgMessageHistory::PostNcDestroy()
{
    CZunNcwIconDialogBase::PostNcDestroy();
    delete this;
}

void CDlgMessageHistory::DoDataExchange(CDataExchange* pDX)
{
    CZunNcwIconDialogBase::DoDataExchange(pDX);
    if (!m_from.GetSafeHwnd()) {
        DDX_Control(pDX, IDC_ZUN_HISTORY_FROM, m_from);
        DDX_Control(pDX, IDC_ZUN_HISTORY_TO, m_to);
    }
    DDX_Text(pDX, IDC_ZUN_HISTORY_FIND_TEXT, m_strFind);
    DDX_Radio(pDX, IDC_ZUN_HISTORY_BY_SOURCE, m_nMessageType);
}

BOOL CDlgMessageHistory::OnInitDialog()
{
    m_nIconID = IDI_ZUN_HISTORY;
    CZunNcwIconDialogBase::OnInitDialog();
    auto placeOf = [this](int id) {
        CRect place(0, 0, 80, 200);
        if (CWnd* holder = GetDlgItem(id)) {
            holder->GetWindowRect(&place);
            ScreenToClient(&place);
        }
        return place;
    };
    m_pane.Create(CDlgPaneMessageHistory::SGetID(), this);
    const CRect panePlace = placeOf(IDC_ZUN_HISTORY_PANE_PLACE);
    m_pane.MoveWindow(&panePlace);
    m_pane.ShowWindow(SW_SHOW);

    m_tabs.Create(this, placeOf(IDC_ZUN_HISTORY_TABS_PLACE), IDC_ZUN_HISTORY_TABS);
    m_tabs.OrientationSet(__ETWS_ORIENT_LEFT);
    for (size_t i = 0; i < std::size(kGroups); ++i)
        m_tabs.ItemInsert(kGroups[i], platform::ui::LoadIconResource(IDI_ZUN_HISTORY_NODE_FIRST + static_cast<UINT>(i), 16, 16));
    m_tabs.UpdateTabWnd(true);

    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR | CFM_SIZE | CFM_FACE;
    format.yHeight = 180;
    format.crTextColor = RGB(90, 90, 90);
    wcscpy(format.szFaceName, L"Times New Roman");
    m_display.SetDefaultCharFormat(format);
    m_display.SetReadOnly(TRUE);

    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_from.SetTime(now - COleDateTimeSpan(30, 0, 0, 0));
    m_to.SetTime(now);

    AddAnchor(IDC_ZUN_HISTORY_FIND_TEXT, CSize(100, 0));
    AddAnchor(IDC_ZUN_HISTORY_FIND, CSize(100, 0));
    AddAnchor(m_tabs.GetSafeHwnd(), CSize(0, 0), CSize(0, 100));
    AddAnchor(m_pane.GetSafeHwnd(), CSize(0, 0), CSize(100, 100));

    m_nMessageType = static_cast<int>(AfxGetApp() ? AfxGetApp()->GetProfileInt(kSection, L"MessageType", 0) : 0) != 0;
    CAgentMessage::m_nMessageType = m_nMessageType;
    UpdateData(FALSE);
    PostMessage(WM_COMMAND, IDC_ZUN_HISTORY_DISPLAY, 0);
    m_tabs.SelectionSet(0, true, true);
    EnableSaveRestore(kSection);
    return TRUE;
}

void CDlgMessageHistory::OnDestroy()
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSection, L"MessageType", m_nMessageType);
    CZunNcwIconDialogBase::OnDestroy();
}

bool CDlgMessageHistory::PeriodEnd(int id, CQorTime& time)
{
    SYSTEMTIME st{};
    auto& picker = id == IDC_ZUN_HISTORY_FROM ? m_from : m_to;
    if (picker.GetTime(&st) != GDT_VALID)
        return false;
    time = CQorTime(st);
    return true;
}

void CDlgMessageHistory::OnBtnDisplay()
{
    UpdateData(TRUE);
    CQorTime from, to;
    const bool hasFrom = PeriodEnd(IDC_ZUN_HISTORY_FROM, from);
    const bool hasTo = PeriodEnd(IDC_ZUN_HISTORY_TO, to);
    if (hasFrom && hasTo && from > to) {
        SYSTEMTIME st{};
        m_from.GetTime(&st);
        m_to.SetTime(&st);
        to = from;
    }
    if (m_strConnection.IsEmpty()) {
        ReceiveHistory(hasFrom ? CUtils::GetTimeString(from) : CString(), hasTo ? CUtils::GetTimeString(to) : CString());
        return;
    }
    // A failed read leaves the tree as it was.
    CAgentMessageHistoryNodePtr fresh(new CAgentMessageHistoryNode(eNodeRoot, L"All messages"));
    fresh->CreateStructure();
    if (!fresh->ReceiveHistory(m_nAgentID, m_strConnection, hasFrom ? &from : nullptr, hasTo ? &to : nullptr))
        return;
    m_root = fresh;
    ShowHistory();
}

void CDlgMessageHistory::ReceiveHistory(const CString&, const CString&) {}

void CDlgMessageHistory::OnReceiveHistory(const CString& body)
{
    m_root->CreateStructure();
    m_root->ParseMessage(body);
    ShowHistory();
}

void CDlgMessageHistory::DisplayHistory()
{
    const int before = m_nMessageType;
    UpdateData(TRUE);
    if (before == m_nMessageType)
        return;
    CAgentMessage::m_nMessageType = m_nMessageType;
    CAgentMessageHistoryNodePtr refiled(new CAgentMessageHistoryNode(eNodeRoot, L"All messages"));
    refiled->CreateStructure();
    refiled->Copy(*m_root);
    m_root = refiled;
    ShowHistory();
}

void CDlgMessageHistory::InsertChildren(const CAgentMessageHistoryNode& node, HTREEITEM parent)
{
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CAgentMessageHistoryNodePtr child = node.GetChildAt(i);
        const int image = static_cast<int>(child->GetType()) - 1;
        const HTREEITEM item = m_tree.InsertItem(child->GetName(), image, image, parent);
        m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(child.get()));
        InsertChildren(*child, item);
    }
}

void CDlgMessageHistory::ShowHistory()
{
    const LONG tab = m_tabs.GetSafeHwnd() ? m_tabs.SelectionGet() : -1;
    CAgentMessageHistoryNodePtr group;
    if (tab < 0 || tab >= static_cast<LONG>(std::size(kGroups)) || !m_root->Lookup(kGroups[tab], group) || !group)
        return;
    m_bFilling = true;
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteAllItems();
    InsertChildren(*group, TVI_ROOT);
    m_bFilling = false;
    m_display.SetWindowText(L"");
    if (const HTREEITEM first = m_tree.GetRootItem()) {
        m_tree.EnsureVisible(first);
        m_tree.SelectItem(first);
        ShowNode(reinterpret_cast<const CAgentMessageHistoryNode*>(m_tree.GetItemData(first)));
    }
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
}

void CDlgMessageHistory::ShowNode(const CAgentMessageHistoryNode* node)
{
    m_nFindStart = 0;
    m_display.SetWindowText(L"");
    if (node == nullptr)
        return;
    for (INT_PTR i = 0; i < node->GetSize(); ++i)
        AppendMessage(*node->GetAt(i));
}

void CDlgMessageHistory::AppendMessage(const CAgentMessage& message)
{
    const int target = message.GetChatTarget();
    CString targetText;
    COLORREF color = RGB(20, 50, 150);
    int copyID = message.GetCCID();
    if (target >= CHAT_TARGET_AGENT && target <= CHAT_TARGET_PERSON) {
        if (target == CHAT_TARGET_PERSON)
            color = RGB(255, 0, 0);
        targetText = message.GetTargetName();
        if (Holds(message.GetTargetIDs(), m_nAgentID) && targetText.IsEmpty())
            targetText = LoadSharedCoreString(IDS_ZUN_CHAT_YOU, L"You");
        if (Holds(message.GetTargetIDs(), copyID) || copyID == message.GetTargetID())
            copyID = -1;
    } else if (target == CHAT_TARGET_QUEUE || target == CHAT_TARGET_DOMAIN) {
        const bool queue = target == CHAT_TARGET_QUEUE;
        targetText.Format(L"%s '%s'",
                          LoadSharedCoreString(queue ? IDS_ZUN_CHAT_QUEUE : IDS_ZUN_CHAT_DOMAIN, queue ? L"Queue" : L"Domain")
                              .GetString(),
                          message.GetTargetName().GetString());
        color = queue ? RGB(255, 100, 30) : RGB(255, 100, 80);
    } else if (target == CHAT_TARGET_EVERYBODY) {
        targetText = LoadSharedCoreString(IDS_ZUN_CHAT_EVERYBODY, L"Everybody");
        color = RGB(200, 30, 30);
    } else {
        return;
    }
    if (target >= CHAT_TARGET_QUEUE) {
        if (!(message.GetFlags() & 2))
            targetText += L" - " + LoadSharedCoreString(IDS_ZUN_CHAT_ONLY_AGENTS, L"Only Agents");
        else if (!(message.GetFlags() & 4))
            targetText += L" - " + LoadSharedCoreString(IDS_ZUN_CHAT_ONLY_SUPERVISORS, L"Only Supervisors");
    }
    CString header;
    header.Format(LoadSharedCoreString(IDS_ZUN_CHAT_WROTE_TO, L"%s wrote to %s").GetString(),
                  message.GetSourceName().GetString(), targetText.GetString());
    if (copyID >= 0) {
        CString copy = message.GetCCName();
        if (copyID == m_nAgentID && copy.Trim().IsEmpty())
            copy = LoadSharedCoreString(IDS_ZUN_CHAT_YOU, L"You");
        if (!copy.Trim().IsEmpty()) {
            CString part;
            part.Format(LoadSharedCoreString(IDS_ZUN_CHAT_COPY_TO, L"Copy to %s").GetString(), copy.GetString());
            header += L", " + part;
        }
    }
    QorAppendChatMessage(m_display, message, header, color, &m_pane.m_messageImages, 0);
}

void CDlgMessageHistory::OnBtnFindText()
{
    UpdateData(TRUE);
    if (m_strFind.IsEmpty())
        return;
    FINDTEXTEX find{};
    find.lpstrText = m_strFind.GetString();
    find.chrg.cpMin = m_nFindStart;
    find.chrg.cpMax = -1;
    long at = m_display.FindText(FR_DOWN, &find);
    if (at < 0 && m_nFindStart != 0) {
        find.chrg.cpMin = 0;
        at = m_display.FindText(FR_DOWN, &find);
    }
    m_display.SetFocus();
    if (at < 0)
        return;
    m_display.SetSel(find.chrgText.cpMin, find.chrgText.cpMax);
    m_nFindStart = find.chrgText.cpMax;
}

LRESULT CDlgMessageHistory::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        if (notice->code == static_cast<UINT>(kTabsChanged) && notice->idFrom == IDC_ZUN_HISTORY_TABS) {
            ShowHistory();
            return 0;
        }
        if (notice->code == TVN_SELCHANGEDW && notice->hwndFrom == m_tree.GetSafeHwnd()) {
            if (!m_bFilling) {
                const HTREEITEM selected = m_tree.GetSelectedItem();
                ShowNode(selected ? reinterpret_cast<const CAgentMessageHistoryNode*>(m_tree.GetItemData(selected))
                                  : nullptr);
            }
            return 0;
        }
    }
    return CZunNcwIconDialogBase::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------ pane

CDlgPaneMessageHistory::CDlgPaneMessageHistory() : CDlgPaneHolder(IDD_ZUN_MESSAGE_HISTORY_PANE, nullptr, true)
{
    m_nRows = 1;
    m_nColumns = 2;
}

UINT CDlgPaneMessageHistory::SGetID()
{
    return IDD_ZUN_MESSAGE_HISTORY_PANE;
}

void CDlgPaneMessageHistory::DoDataExchange(CDataExchange* pDX)
{
    CDlgPaneHolder::DoDataExchange(pDX);
    if (!m_tree.GetSafeHwnd()) {
        DDX_Control(pDX, IDC_ZUN_HISTORY_TREE, m_tree);
        DDX_Control(pDX, IDC_ZUN_CHAT_DISPLAY, m_display);
    }
}

BOOL CDlgPaneMessageHistory::PreparePanes()
{
    if (!m_tree.GetSafeHwnd() || !m_display.GetSafeHwnd())
        return FALSE;
    m_panes.Add(&m_tree);
    m_panes.Add(&m_display);
    return TRUE;
}

void CDlgPaneMessageHistory::ReleasePanes()
{
    m_panes.RemoveAll();
}

BOOL CDlgPaneMessageHistory::OnInitDialog()
{
    const BOOL made = CDlgPaneHolder::OnInitDialog();
    // The node icons: image k is node type k + 1.
    m_nodeImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 11, 0);
    for (UINT k = 0; k < 11; ++k)
        m_nodeImages.Add(platform::ui::LoadIconResource(IDI_ZUN_HISTORY_NODE_FIRST + k, 16, 16));
    m_tree.SetImageList(&m_nodeImages, TVSIL_NORMAL);
    QorLoadChatMessageIcons(m_messageImages);
    return made;
}

LRESULT CDlgPaneMessageHistory::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        if (notice->hwndFrom == m_tree.GetSafeHwnd())
            if (CWnd* history = GetParent())
                return history->SendMessage(WM_NOTIFY, wParam, lParam);
    }
    return CDlgPaneHolder::WindowProc(message, wParam, lParam);
}
