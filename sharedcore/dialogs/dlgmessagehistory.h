#pragma once
// The chat history of a period: read from the centre database (or handed
// over by a host without one), filed into a tree by queue, domain, agent or
// group, and shown node by node like the chat window shows messages.
#include "platform/ui/extdatepicker.h"
#include "platform/ui/exttabs.h"
#include "platform/ui/richedit.h"
#include "platform/ui/treectrl.h"
#include "sharedcore/entities/agentmessages.h"
#include "platform/ui/imagelist.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/splitters/dlgsplitter.h"

// Tells its parent of every finished change of tab (code -551).
class CMessageHistoryTabFlatWnd : public CExtTabWnd
{
public:
    bool OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preSelectionTest) override;
};

// The tree and the message display side by side in a splitter; the tree's
// notices go on to the history window.
class CDlgPaneMessageHistory : public CDlgPaneHolder
{
public:
    CDlgPaneMessageHistory();
    static UINT SGetID();

    BOOL PreparePanes() override;
    void ReleasePanes() override;

    CTreeCtrl m_tree;
    CRichEditCtrl m_display;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CImageList m_nodeImages;

public:
    // What leads each message; only the ordinary one is shown here.
    CImageList m_messageImages;
};

class CDlgMessageHistory : public CZunNcwIconDialogBase
{
public:
    CDlgMessageHistory(int agentID, const CString& connection, UINT id, CWnd* parent);
    static UINT SGetID();

    // A host's answer to ReceiveHistory: message texts joined by separator 1.
    void OnReceiveHistory(const CString& body);
    // Reads the period and files it (the "Display" button).
    void OnBtnDisplay();
    void OnBtnFindText();
    // The message type (source or target) was switched: the same messages filed again.
    void DisplayHistory();
    void ShowHistory();

    CAgentMessageHistoryNodePtr GetRoot() const { return m_root; }
    CTreeCtrl& GetTree() { return m_tree; }
    CRichEditCtrl& GetDisplay() { return m_display; }
    CMessageHistoryTabFlatWnd& GetTabs() { return m_tabs; }
    CDlgPaneMessageHistory& GetPane() { return m_pane; }

protected:
    // A host without database access asks for the period here (the times
    // as text, empty for an open end).
    virtual void ReceiveHistory(const CString& from, const CString& to);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void InsertChildren(const CAgentMessageHistoryNode& node, HTREEITEM parent);
    void ShowNode(const CAgentMessageHistoryNode* node);
    void AppendMessage(const CAgentMessage& message);
    bool PeriodEnd(int id, CQorTime& time);

    CDateTimeCtrl m_from, m_to;
    CString m_strFind;
    CMessageHistoryTabFlatWnd m_tabs;
    CDlgPaneMessageHistory m_pane;
    CTreeCtrl& m_tree = m_pane.m_tree;
    CRichEditCtrl& m_display = m_pane.m_display;
    CImageList m_tabImages;
    CAgentMessageHistoryNodePtr m_root;
    int m_nAgentID;
    CString m_strConnection;
    int m_nMessageType = 0;
    long m_nFindStart = 0;
    bool m_bFilling = false;
};
