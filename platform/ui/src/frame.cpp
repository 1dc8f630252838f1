// CFrameWnd: creation from a resource id, the view and its document, the
// command route, CCmdUI updates of menus and bars, closing.
#include <QMainWindow>

#include <algorithm>

#include "framework.h"
#include "platform/ui/accel.h"
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

using namespace platform::ui::detail;

namespace {

// CCmdUI over one item of a pop-up menu.
class MenuCmdUI final : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR lpszText) override
    {
        UINT state = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ::ModifyMenuW(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    }
};

}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() { LiveFrames().push_back(this); }

CFrameWnd::~CFrameWnd()
{
    auto& frames = LiveFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    if (m_hMenuLoaded)
        ::DestroyMenu(m_hMenuLoaded);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    RegisterFrameClasses();
    if (!cs.lpszClass)
        cs.lpszClass = kFrameClass;
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCWSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    m_strTitle = lpszWindowName ? lpszWindowName : L"";
    if (lpszMenuName && !m_hMenuDefault)
        m_hMenuDefault = m_hMenuLoaded = ::LoadMenuW(nullptr, lpszMenuName);
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT) {
        // The default place of a new frame.
        x = y = 40;
        cx = 640;
        cy = 480;
    }
    HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // The owner of a top-level frame is the parent's top-level window.
    if (parent && !(dwStyle & WS_CHILD))
        parent = ::GetAncestor(parent, GA_ROOT);
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, parent, nullptr, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString full;
    full.LoadString(nIDResource);
    CString title = platform::ui::ExtractSubString(full, 0);
    if (platform::ui::FindMenuTemplate(nIDResource))
        m_hMenuDefault = m_hMenuLoaded = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(nIDResource));
    if (!m_hAccelTable)
        LoadAccelTable(MAKEINTRESOURCEW(nIDResource));
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext);
}

BOOL CFrameWnd::LoadAccelTable(LPCWSTR lpszResourceName)
{
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsW(nullptr, lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    return key && m_hAccelTable && ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (m_hMenuDefault)
        SetFrameMenu(m_hWnd, m_hMenuDefault);
    auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, context))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* made = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        delete made;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
        // A view whose window failed deletes itself in PostNcDestroy when it
        // had one; one that never had a window is ours to delete.
        if (!view->m_hWnd && !dynamic_cast<CView*>(view))
            delete view;
        return nullptr;
    }
    RecalcLayout();
    return view;
}

BOOL CFrameWnd::DestroyWindow() { return CWnd::DestroyWindow(); }

void CFrameWnd::PostNcDestroy() { delete this; }

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (pViewNew == old)
        return;
    m_pViewActive = nullptr;
    if (bNotify && old && ::IsWindow(old->m_hWnd))
        old->OnActivateView(FALSE, pViewNew, old);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew) {
        pViewNew->OnActivateView(TRUE, pViewNew, old);
        if (::IsWindow(pViewNew->m_hWnd) && ::IsWindowVisible(m_hWnd))
            pViewNew->SetFocus();
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* view = GetActiveView();
    if (!view)
        view = dynamic_cast<CView*>(GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE));
    if (view)
        SetActiveView(view, FALSE);
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible) {
        CWinApp* app = AfxGetApp();
        int show = -1;
        if (app && (app->m_pMainWnd == this || !app->m_pMainWnd))
            show = app->m_nCmdShow;
        ActivateFrame(show);
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    if (pDoc)
        OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
    RecalcLayout();
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE && ::IsWindowVisible(m_hWnd))
        BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    CString text = m_strTitle;
    if (bAddToTitle && doc && !doc->GetTitle().IsEmpty()) {
        if (GetStyle() & FWS_PREFIXTITLE)
            text = m_strTitle.IsEmpty() ? doc->GetTitle() : doc->GetTitle() + L" - " + m_strTitle;
        else
            text = m_strTitle.IsEmpty() ? doc->GetTitle() : m_strTitle + L" - " + doc->GetTitle();
    }
    CString current;
    GetWindowText(current);
    if (current != text)
        SetWindowText(text);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    ArrangeFrame(m_hWnd);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->m_pDockSite = this;
    DockBar(m_hWnd, pBar->m_hWnd, nDockBarID, lpRect);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    WndState* s = State(m_hWnd);
    if (!s)
        return nullptr;
    for (HWND child : s->children)
        if (static_cast<UINT>(::GetDlgCtrlID(child)) == nID)
            if (auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(child)))
                return bar;
    return nullptr;
}

CWnd* CFrameWnd::GetMessageBar() { return GetControlBar(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCWSTR lpszText)
{
    m_strMessage = lpszText ? lpszText : L"";
    if (auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar()))
        bar->SetPaneText(0, m_strMessage);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString text;
    GetMessageString(nID, text);
    SetMessageText(text);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString full;
    full.LoadString(nID);
    rMessage = platform::ui::ExtractSubString(full, 0);
}

CMenu* CFrameWnd::GetMenu() const { return m_hMenuDefault ? CMenu::FromHandle(m_hMenuDefault) : nullptr; }

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    // As on Windows, the caller keeps owning the new menu (and usually
    // detaches it); the frame shows it.
    m_hMenuDefault = pMenu ? pMenu->m_hMenu : nullptr;
    SetFrameMenu(m_hWnd, m_hMenuDefault);
    return TRUE;
}

void CFrameWnd::DrawMenuBar() { SetFrameMenu(m_hWnd, m_hMenuDefault); }

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    // The bars update themselves from the same idle round (WM_IDLEUPDATECMDUI
    // reaches every descendant); the frame keeps its title in step.
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return;
    MenuCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // separators and pop-ups
        state.m_nID = id;
        state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
}

LRESULT CFrameWnd::HandleInitMenuPopup(WPARAM wParam, LPARAM lParam)
{
    OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(static_cast<DWORD>(lParam)),
                    HIWORD(static_cast<DWORD>(lParam)));
    return 0;
}

LRESULT CFrameWnd::HandleIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

LRESULT CFrameWnd::HandleSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        SetMessageText(reinterpret_cast<LPCWSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam));
    return 0;
}

void CFrameWnd::OnClose()
{
    HWND self = m_hWnd;
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(self))
            return;  // the documents took their frames (and this one) with them
    } else if (doc && doc->m_bAutoDelete) {
        // The document's last frame closes the document.
        bool other = false;
        POSITION pos = doc->GetFirstViewPosition();
        while (pos) {
            CView* view = doc->GetNextView(pos);
            if (view && view->GetParentFrame() != this)
                other = true;
        }
        if (!other) {
            doc->OnCloseDocument();
            return;
        }
    }
    if (::IsWindow(self))
        DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_INITMENUPOPUP, &CFrameWnd::HandleInitMenuPopup)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::HandleIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::HandleSetMessageString)
END_MESSAGE_MAP()
