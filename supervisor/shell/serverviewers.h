#pragma once
// The server-resource viewers of the Supervisor: lines, extensions and the
// server's client connections. Each is one modeless window for the whole
// process, made on first use; the live states come from the relayed
// broadcasts and the link's socket-state events, and each row command goes
// to the server over the application connection.
#include <map>
#include <memory>

#include "sharedcore/dialogs/dlgextensionstate.h"
#include "sharedcore/dialogs/dlgsocketstate.h"
#include "sharedcore/dialogs/dlgviewlines.h"
#include "sharedcore/serverlink/netmessages.h"

class CSockMessage;

// Sends one text message over the application connection; false without one.
using SupSendFunction = std::function<bool(ENUM_NETWORK_MESSAGES, const CString&)>;

class CDlgViewLines : public CDlgViewLinesBase
{
public:
    explicit CDlgViewLines(CWnd* parent) : CDlgViewLinesBase(parent) {}
    // The line numbers of the selected rows, in row order.
    std::vector<int> SelectedLines() const;

    void OnPopupCommand(int command, int item) override;
    void DialLines() override;

protected:
    void FillListLines() override;
    int CanManageLines() override;
    int CanEditScripts() override;
    // The process keeps the object (its window is made again after a close).
    bool DeletesItself() const override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDlgExtensionState : public CDlgExtensionStateBase
{
public:
    explicit CDlgExtensionState(CWnd* parent) : CDlgExtensionStateBase(SGetID(1), parent) {}
    void OnPopupCommand(int command, int row) override;
    // Every extension state the program holds, replacing the list.
    void RefreshList();

protected:
    int CanManageExtensions() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDlgSocketState : public CDlgSocketStateBase
{
public:
    explicit CDlgSocketState(CWnd* parent) : CDlgSocketStateBase(SGetID(1), parent) {}
    // Routes an event to the list: add, update, remove, remove all.
    void UpdateSocketState(const CSocketStatePtr& state);
    // The body of a kill request for these connections: the supervisor's id,
    // then the connection ids; his own supervisor connection is left out.
    static CString FormatKillBody(int ownAgentID, const CString& ownName, const CSocketStateArraySorted& states);

protected:
    void KillSockets(const CSocketStateArraySorted& states) override;
    int CanManageSockets() override;
};

class CServerViewers
{
public:
    enum Kind { LINES = 0, EXTENSIONS = 1, CONNECTIONS = 2 };
    static CServerViewers& GetInstance();

    // Makes the viewer's window when it has none, then shows it, brings it to
    // the top and gives it the focus.
    bool Show(Kind kind, CWnd* parent);
    bool IsVisible(Kind kind) const;
    CDlgViewLines* GetLinesView() { return Window(m_lines.get()); }
    CDlgExtensionState* GetExtensionsView() { return Window(m_extensions.get()); }
    CDlgSocketState* GetConnectionsView() { return Window(m_connections.get()); }

    // A relayed line-state or extension-state broadcast: kept, and handed to
    // the open viewer. False for any other broadcast.
    bool OnBroadcast(CSockMessage* message);
    const CLineInputStateBaseArraySorted& GetLineStates() const { return m_lineStates; }
    const CExtensionStateBaseArraySorted& GetExtensionStates() const { return m_extensionStates; }
    // The link went down: every viewer and every kept state is emptied.
    void OnConnectionDown();
    // The program ends: the windows go.
    void DestroyAll();

    // Where the row commands go (the application connection by default).
    void SetSender(SupSendFunction send) { m_send = std::move(send); }
    bool Send(ENUM_NETWORK_MESSAGES message, const CString& body);

private:
    template <class T>
    static T* Window(T* view)
    {
        return view != nullptr && ::IsWindow(view->GetSafeHwnd()) ? view : nullptr;
    }
    std::unique_ptr<CDlgViewLines> m_lines;
    std::unique_ptr<CDlgExtensionState> m_extensions;
    std::unique_ptr<CDlgSocketState> m_connections;
    CLineInputStateBaseArraySorted m_lineStates;
    CExtensionStateBaseArraySorted m_extensionStates;
    SupSendFunction m_send;
};
