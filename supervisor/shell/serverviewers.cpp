#include "supervisor/shell/serverviewers.h"

#include "netlink/protocol/sockmessage.h"
#include "sharedcore/framework/zunenums.h"
#include "sharedcore/serverlink/agentserverconnect.h"
#include "supervisor/shell/extensionstate.h"
#include "supervisor/shell/superapp.h"

namespace {

constexpr int kRightEditServerScripts = 3;
constexpr int kRightManageServerResources = 46;

bool HasRight(int right)
{
    const auto rights = SupApp().GetSupervisorRights();
    return rights && rights->GetValue(right) != 0;
}

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString Joined(std::initializer_list<CString> fields)
{
    CString body;
    for (const CString& field : fields) {
        if (!body.IsEmpty() || &field != fields.begin())
            body += NETMSG_SEPARATOR1;
        body += field;
    }
    return body;
}

// The viewer registers its broadcast interest while it shows.
void FollowInterest(BRODCAST_MSG_TYPE type, bool shown)
{
    if (shown)
        SupApp().AddRealTimeInterests(type);
    else
        SupApp().RemoveRealTimeInterests(type);
}

}  // namespace

// ---------------------------------------------------------------- lines

std::vector<int> CDlgViewLines::SelectedLines() const
{
    std::vector<int> lines;
    CLineInputStateBaseArraySorted selected;
    m_list.GetSelectedItemsData(selected);
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        if (selected[i])
            lines.push_back(selected[i]->m_nLineNumber);
    return lines;
}

void CDlgViewLines::OnPopupCommand(int command, int item)
{
    CLineInputStateBasePtr state;
    if (!m_list.GetListItem(item, state) || !state)
        return;
    const CString line = Number(state->m_nLineNumber);
    CServerViewers& viewers = CServerViewers::GetInstance();
    switch (command) {
    case ZUN_LINE_CMD_FORCE_CLOSE:
        viewers.Send(NETMSG_USER_FORCE_CLOSE_CHANNEL, line);
        break;
    case ZUN_LINE_CMD_BLOCK:
    case ZUN_LINE_CMD_BLOCK_BOARD:
        viewers.Send(NETMSG_USER_BLOCK_LINE, Joined({line, command == ZUN_LINE_CMD_BLOCK ? L"0" : L"1"}));
        break;
    case ZUN_LINE_CMD_UNBLOCK:
    case ZUN_LINE_CMD_UNBLOCK_BOARD:
        viewers.Send(NETMSG_USER_UNBLOCK_LINE, Joined({line, command == ZUN_LINE_CMD_UNBLOCK ? L"0" : L"1"}));
        break;
    case ZUN_LINE_CMD_RESET: {
        CString body;
        for (const int selected : SelectedLines()) {
            if (!body.IsEmpty())
                body += NETMSG_SEPARATOR1;
            body += Number(selected);
        }
        if (!body.IsEmpty())
            viewers.Send(NETMSG_USER_DEBUG_RESET_CHANNEL, body);
        break;
    }
    default:
        break;
    }
}

void CDlgViewLines::DialLines()
{
    CString script;
    if (m_comboScripts.GetSafeHwnd())
        m_comboScripts.GetWindowText(script);
    if (m_strDNIS.IsEmpty() || script.IsEmpty())
        return;
    const std::vector<int> lines = SelectedLines();
    if (lines.empty()) {
        CString text, caption;
        if (!text.LoadString(6183) || text.IsEmpty())
            text = L"Please select some lines";
        if (!caption.LoadString(6375) || caption.IsEmpty())
            caption = L"Error";
        ::MessageBoxW(GetSafeHwnd(), text, caption, MB_OK | MB_ICONERROR);
        return;
    }
    for (const int line : lines)
        CServerViewers::GetInstance().Send(NETMSG_USER_SCRIPT_DIAL, Joined({Number(line), m_strANI, m_strDNIS, script}));
}

void CDlgViewLines::FillListLines()
{
    CLineInputStateBaseArraySorted states;
    states.Copy2(CServerViewers::GetInstance().GetLineStates());
    m_list.SetListItems(states, TRUE, TRUE);
}

int CDlgViewLines::CanManageLines()
{
    return HasRight(kRightManageServerResources) ? 1 : 0;
}

int CDlgViewLines::CanEditScripts()
{
    return HasRight(kRightEditServerScripts) ? 1 : 0;
}

LRESULT CDlgViewLines::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SHOWWINDOW) {
        FollowInterest(BRODCAST_MSG_LINES, wParam != 0);
        if (wParam != 0)
            m_list.StartRefreshTimer();
        else
            m_list.StopRefreshTimer();
    }
    return CDlgViewLinesBase::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- extensions

void CDlgExtensionState::OnPopupCommand(int command, int row)
{
    const ENUM_NETWORK_MESSAGES message = command == ZUN_EXT_CMD_RING       ? NETMSG_USER_RING_EXTENSION
                                          : command == ZUN_EXT_CMD_RESET      ? NETMSG_USER_RESET_EXTENSION
                                          : command == ZUN_EXT_CMD_UNREGISTER ? NETMSG_UNREGISTER_EXTENSION
                                                                              : static_cast<ENUM_NETWORK_MESSAGES>(-1);
    if (message == static_cast<ENUM_NETWORK_MESSAGES>(-1)) {
        CDlgExtensionStateBase::OnPopupCommand(command, row);
        return;
    }
    CExtensionStateBasePtr state;
    if (!m_list.GetListItem(row, state) || !state || state->GetExtension().IsEmpty())
        return;
    CServerViewers::GetInstance().Send(message, state->GetExtension());
}

void CDlgExtensionState::RefreshList()
{
    RefreshData(CServerViewers::GetInstance().GetExtensionStates(), 1);
}

int CDlgExtensionState::CanManageExtensions()
{
    return HasRight(kRightManageServerResources) ? 1 : 0;
}

LRESULT CDlgExtensionState::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SHOWWINDOW) {
        FollowInterest(BRODCAST_MSG_EXTENSIONS, wParam != 0);
        if (wParam != 0)
            RefreshList();
    }
    return CDlgExtensionStateBase::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- connections

void CDlgSocketState::UpdateSocketState(const CSocketStatePtr& state)
{
    if (!state || !GetSafeHwnd())
        return;
    switch (state->m_event) {
    case SOCKET_EVENT_ADD:
        Add(state);
        break;
    case SOCKET_EVENT_UPDATE:
        Update(state);
        break;
    case SOCKET_EVENT_REMOVE:
        Remove(state);
        break;
    default:
        RemoveAll();
        break;
    }
}

CString CDlgSocketState::FormatKillBody(int ownAgentID, const CString& ownName, const CSocketStateArraySorted& states)
{
    CString ids;
    for (INT_PTR i = 0; i < states.GetSize(); ++i) {
        const CSocketStatePtr& state = states[i];
        // Killing his own supervisor connection would cut the user off.
        if (!state || (state->m_nConnectionType == 2 && state->m_strName == ownName))
            continue;
        if (!ids.IsEmpty())
            ids += NETMSG_SEPARATOR2;
        ids += Number(state->m_nConnectionID);
    }
    if (ids.IsEmpty())
        return CString();
    return Joined({Number(ownAgentID), ids});
}

void CDlgSocketState::KillSockets(const CSocketStateArraySorted& states)
{
    const CString body = FormatKillBody(SupApp().GetAgentID(), SupApp().GetAgentName(), states);
    if (!body.IsEmpty())
        CServerViewers::GetInstance().Send(NETMSG_USER_CLOSE_CONNECTIONS, body);
}

int CDlgSocketState::CanManageSockets()
{
    return HasRight(kRightManageServerResources) ? 1 : 0;
}

// ---------------------------------------------------------------- the viewers

CServerViewers& CServerViewers::GetInstance()
{
    static CServerViewers viewers;
    return viewers;
}

bool CServerViewers::Send(ENUM_NETWORK_MESSAGES message, const CString& body)
{
    if (m_send)
        return m_send(message, body);
    return SupApp().SendString(message, body) != 0;
}

bool CServerViewers::Show(Kind kind, CWnd* parent)
{
    CWnd* window = nullptr;
    switch (kind) {
    case LINES:
        if (!m_lines)
            m_lines = std::make_unique<CDlgViewLines>(parent);
        if (!GetLinesView() && !m_lines->Create(CDlgViewLinesBase::SGetID(), parent))
            return false;
        window = m_lines.get();
        break;
    case EXTENSIONS:
        if (!m_extensions)
            m_extensions = std::make_unique<CDlgExtensionState>(parent);
        if (!GetExtensionsView() && !m_extensions->Create(CDlgExtensionStateBase::SGetID(0), parent))
            return false;
        window = m_extensions.get();
        break;
    case CONNECTIONS:
        if (!m_connections)
            m_connections = std::make_unique<CDlgSocketState>(parent);
        if (!GetConnectionsView() && !m_connections->Create(CDlgSocketStateBase::SGetID(0), parent))
            return false;
        window = m_connections.get();
        break;
    }
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    window->SetFocus();
    return true;
}

bool CServerViewers::IsVisible(Kind kind) const
{
    auto* self = const_cast<CServerViewers*>(this);
    CWnd* window = kind == LINES        ? static_cast<CWnd*>(self->GetLinesView())
                   : kind == EXTENSIONS ? static_cast<CWnd*>(self->GetExtensionsView())
                                        : static_cast<CWnd*>(self->GetConnectionsView());
    return window != nullptr && window->IsWindowVisible();
}

bool CServerViewers::OnBroadcast(CSockMessage* message)
{
    if (message == nullptr)
        return false;
    const UINT id = message->GetMsgID();
    if (id == BCAST_LINE_STATE) {
        CLineInputStateBasePtr state(new CLineInputStateBase);
        if (!state->LoadFromMessage(message))
            return true;
        for (INT_PTR i = 0; i < m_lineStates.GetSize(); ++i)
            if (m_lineStates[i]->m_nLineNumber == state->m_nLineNumber) {
                m_lineStates.RemoveAt(i);
                break;
            }
        m_lineStates.Add(state);
        if (CDlgViewLines* view = GetLinesView())
            view->UpdateLineState(state);
        return true;
    }
    if (id == static_cast<UINT>(BCAST_SOCKET_STATE)) {
        CSocketStatePtr state(new CSocketState);
        if (state->LoadFromMessage(message))
            if (CDlgSocketState* view = GetConnectionsView())
                view->UpdateSocketState(state);
        return true;
    }
    if (id == BCAST_EXTENSION_STATE || id == BCAST_EXTENSION_STATE_ENC) {
        boost::intrusive_ptr<CExtensionState> loaded(new CExtensionState);
        if (!loaded->LoadFromBag(message))
            return true;
        const CExtensionStateBasePtr state(loaded);
        for (INT_PTR i = 0; i < m_extensionStates.GetSize(); ++i)
            if (m_extensionStates[i]->GetExtensionID() == state->GetExtensionID()) {
                m_extensionStates.RemoveAt(i);
                break;
            }
        m_extensionStates.Add(state);
        if (CDlgExtensionState* view = GetExtensionsView())
            view->UpdateExtensionState(state);
        return true;
    }
    return false;
}

void CServerViewers::OnConnectionDown()
{
    if (CDlgViewLines* view = GetLinesView())
        view->RemoveAll();
    if (CDlgSocketState* view = GetConnectionsView())
        view->UpdateSocketState(CSocketStatePtr(new CSocketState(SOCKET_EVENT_REMOVE_ALL)));
    if (CDlgExtensionState* view = GetExtensionsView())
        view->RemoveAll();
    m_lineStates.RemoveAll();
    m_extensionStates.RemoveAll();
}

void CServerViewers::DestroyAll()
{
    for (CWnd* window : {static_cast<CWnd*>(GetLinesView()), static_cast<CWnd*>(GetExtensionsView()),
                         static_cast<CWnd*>(GetConnectionsView())})
        if (window != nullptr)
            window->DestroyWindow();
    m_lines.reset();
    m_extensions.reset();
    m_connections.reset();
    m_lineStates.RemoveAll();
    m_extensionStates.RemoveAll();
}
