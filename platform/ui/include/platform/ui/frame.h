#pragma once
// Frame windows, views and the creation context, in MFC's shape.
//
// A frame's window has a QMainWindow peer. Its view (the child with id
// AFX_IDW_PANE_FIRST) becomes the central widget, tool bars, the status bar
// and docking bars take their places around it (bars.h), and the menu is an
// HMENU tree shown as a QMenuBar whose pop-ups ask WM_INITMENUPOPUP (and so
// the CCmdUI handlers) each time they open. Where Qt's layout moves a child
// window, the window table follows and the child gets WM_SIZE.
//
// Commands reaching a frame are routed as MFC routes them: the active view
// (which passes them on to its document and the document's template), the
// frame itself, then the application.
#include "platform/ui/wnd.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;
class CControlBar;
class CMenu;

inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
inline constexpr UINT AFX_IDW_SIZE_BOX = 0xEA20;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;

inline constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
inline constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
inline constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

// Standard command ids of the framework.
inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_SAVE = 0xE103;
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;
inline constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr UINT ID_FILE_PRINT = 0xE107;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
inline constexpr UINT ID_SEPARATOR = 0;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// What a frame needs to create its view and attach it to a document.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the title, menu and icon of a resource id (the
    // title is the first part of the string of that id).
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL DestroyWindow() override;
    void PostNcDestroy() override;

    // --- views and documents
    virtual CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCWSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    // --- layout and bars
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    virtual CWnd* GetMessageBar();
    virtual void SetMessageText(LPCWSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // --- menus. The frame keeps its menu; the QMenuBar shows it.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    HMENU m_hMenuDefault = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;

    // --- accelerators: the table of the resource id (LoadFrame loads it)
    BOOL LoadAccelTable(LPCWSTR lpszResourceName);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    HACCEL m_hAccelTable = nullptr;

    // --- command routing and updates
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The frame's part of an idle round (WM_IDLEUPDATECMDUI): its title.
    void OnIdleUpdateCmdUI();
    // Runs the CCmdUI handlers of a pop-up's items (WM_INITMENUPOPUP).
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    void OnClose();
    void OnDestroy();
    int OnCreate(LPCREATESTRUCT lpcs);

    UINT m_nIDHelp = 0;
    CString m_strTitle;
    int m_nWindow = -1;
    BOOL m_bInRecalcLayout = FALSE;
    DWORD m_dwDockStyle = 0;

protected:
    LRESULT HandleInitMenuPopup(WPARAM wParam, LPARAM lParam);
    LRESULT HandleIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT HandleSetMessageString(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CView* m_pViewActive = nullptr;
    CString m_strMessage;
    HMENU m_hMenuLoaded = nullptr;  // the menu the frame loaded itself
    friend class CView;
};
