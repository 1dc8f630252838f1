#include "uilists/tabpages/tabdockable.h"

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/gui.h"
#include "platform/ui/menu.h"
#include "platform/ui/winuser.h"

// --- the floating window

CFloatingTabPageHolder::CFloatingTabPageHolder(CQorTabDockableContainerWnd* container)
    : CExtNCW<CPopupWindowHolder>(PWH_SIZABLE, QOR_IDD_POPUP_HOLDER), m_pContainer(container)
{
}

void CFloatingTabPageHolder::PositionComponents()
{
    // No buttons and no margins: the page fills the window.
    if (m_pChild && ::IsWindow(m_pChild->GetSafeHwnd()) && GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_pChild->MoveWindow(client);
    }
}

long CFloatingTabPageHolder::PageIndex() const
{
    if (m_pContainer == nullptr || m_pChild == nullptr)
        return -1;
    return m_pContainer->GetPageIndex(m_pContainer->GetPageIDFromHwnd(m_pChild->GetSafeHwnd()));
}

BOOL CFloatingTabPageHolder::Create(const CRect& rect, CWnd* parent, CWnd* child, int show)
{
    if (!CExtNCW<CPopupWindowHolder>::Create(rect, parent, child, show))
        return FALSE;
    ModifyStyle(0, WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
    if (menu == nullptr || m_pChild == nullptr || m_pContainer == nullptr)
        return TRUE;
    const long index = PageIndex();
    m_rights = m_pContainer->GetUserRights(index);
    const CQorTabPage::CUserRights& r = m_rights;
    ::EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | ((r.m_bMaximize || r.m_bMinimize) ? MF_ENABLED : MF_DISABLED));
    if (!(m_pContainer->UserCanCloseTabPage(index) && m_pContainer->CanCloseTabPage(index)))
        ::RemoveMenu(menu, SC_CLOSE, MF_BYCOMMAND);
    if (!r.m_bMinimize) {
        ::RemoveMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
        ModifyStyle(WS_MINIMIZEBOX, 0);
    }
    if (!r.m_bMaximize) {
        ::RemoveMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
        ModifyStyle(WS_MAXIMIZEBOX, 0);
    }
    if (!r.m_bMinimize && !r.m_bMaximize)
        ::RemoveMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    if (!r.m_bResize)
        ::RemoveMenu(menu, SC_SIZE, MF_BYCOMMAND);
    if (!r.m_bMove)
        ::RemoveMenu(menu, SC_MOVE, MF_BYCOMMAND);
    const int count = ::GetMenuItemCount(menu);
    if (count == 1 && ::GetMenuStringW(menu, 0, nullptr, 0, MF_BYPOSITION) == 0)
        ::RemoveMenu(menu, 0, MF_BYPOSITION);
    else if (count > 0)
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (r.m_bCaptionToggle)
        ::AppendMenuW(menu, MF_STRING, QOR_ID_FLOATING_CAPTION, m_bCaptionShown ? L"Hide Caption" : L"Show Caption");
    if (m_pContainer->CanDockTabPage(index))
        ::AppendMenuW(menu, MF_STRING | (r.m_bDock ? 0 : MF_GRAYED), QOR_ID_FLOATING_DOCK, L"Docking");
    ::AppendMenuW(menu, MF_STRING | (r.m_bTopMost ? 0 : MF_GRAYED), QOR_ID_FLOATING_TOPMOST, L"Top Most");
    return TRUE;
}

void CFloatingTabPageHolder::ToggleCaption()
{
    m_bCaptionShown = !m_bCaptionShown;
    if (!GetSafeHwnd())
        return;
    ModifyStyle(m_bCaptionShown ? 0 : WS_CAPTION, m_bCaptionShown ? WS_CAPTION : 0);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void CFloatingTabPageHolder::ToggleTopMost()
{
    const bool topMost = (GetExStyle() & WS_EX_TOPMOST) != 0;
    SetWindowPos(topMost ? &CWnd::wndNoTopMost : &CWnd::wndTopMost, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
}

void CFloatingTabPageHolder::UpdateSystemMenuTexts(HMENU menu)
{
    ::CheckMenuItem(menu, QOR_ID_FLOATING_TOPMOST,
                    MF_BYCOMMAND | ((GetExStyle() & WS_EX_TOPMOST) ? MF_CHECKED : MF_UNCHECKED));
    if (m_rights.m_bCaptionToggle)
        ::ModifyMenuW(menu, QOR_ID_FLOATING_CAPTION, MF_BYCOMMAND | MF_STRING, QOR_ID_FLOATING_CAPTION,
                      m_bCaptionShown ? L"Hide Caption" : L"Show Caption");
}

LRESULT CFloatingTabPageHolder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case WM_INITDIALOG: {
        const LRESULT r = CExtNCW<CPopupWindowHolder>::WindowProc(message, wParam, lParam);
        if (!::IsWindow(m_hWnd))
            return r;
        // A sizable popup with a system menu and both boxes (the rights trim
        // them later). The window draws its own frame, so its caption, the
        // bar and its buttons, stays exactly while the caption is shown.
        ModifyStyle(m_bCaptionShown ? 0 : WS_CAPTION,
                    WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                        (m_bCaptionShown ? WS_CAPTION : 0));
        platform::ui::SetLayerDrawnFrame(m_hWnd);
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return r;
    }
    case WM_NCCALCSIZE: {
        // Without its caption the window's top frame is as thick as its bottom.
        RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        const RECT before = proposed ? *proposed : RECT{};
        const LRESULT r = CExtNCW<CPopupWindowHolder>::WindowProc(message, wParam, lParam);
        if (proposed && !m_bCaptionShown)
            proposed->top = before.top + before.bottom - proposed->bottom;
        return r;
    }
    case WM_CLOSE:
        // The page goes (which deletes this window) after this message.
        if (m_pContainer && m_pContainer->GetSafeHwnd() && m_pChild) {
            const UINT id = m_pContainer->GetPageIDFromHwnd(m_pChild->GetSafeHwnd());
            m_pContainer->PostMessage(CQorTabDockableContainerWnd::kRemoveFloatingPage, id, 0);
        }
        return 0;
    case WM_NCHITTEST: {
        const LRESULT hit = CExtNCW<CPopupWindowHolder>::WindowProc(message, wParam, lParam);
        if ((hit >= HTLEFT && hit <= HTBOTTOMRIGHT) || hit == HTBORDER)
            return m_rights.m_bResize ? hit : HTBORDER;
        if (hit == HTCAPTION)
            return m_rights.m_bMove ? hit : HTBORDER;
        if (hit == HTNOWHERE || hit == HTCLIENT)
            return HTBORDER;
        return hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION && !m_rights.m_bMove)
            return 1;
        break;
    case WM_NCRBUTTONDOWN:
        if ((wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) || wParam == HTBORDER)
            return CExtNCW<CPopupWindowHolder>::WindowProc(message, HTCAPTION, lParam);
        break;
    case WM_SYSCOMMAND:
        switch (wParam) {
        case QOR_ID_FLOATING_CAPTION: ToggleCaption(); return 1;
        case QOR_ID_FLOATING_TOPMOST: ToggleTopMost(); return 1;
        case QOR_ID_FLOATING_DOCK:
            // Docking deletes this window: after this message.
            if (m_pContainer && m_pChild)
                m_pContainer->PostMessage(CQorTabDockableContainerWnd::kDockFloatingPage,
                                          m_pContainer->GetPageIDFromHwnd(m_pChild->GetSafeHwnd()), 0);
            return 1;
        default: break;
        }
        break;
    case WM_INITMENUPOPUP: {
        const LRESULT r = CExtNCW<CPopupWindowHolder>::WindowProc(message, wParam, lParam);
        UpdateSystemMenuTexts(reinterpret_cast<HMENU>(wParam));
        return r;
    }
    default:
        break;
    }
    const LRESULT r = CExtNCW<CPopupWindowHolder>::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        PositionComponents();
    return r;
}

// --- the dockable strip

bool CTabWndDockable::IsFloating(LONG index) const
{
    auto* page = m_pOwner ? dynamic_cast<CQorTabPageDockable*>(m_pOwner->GetPageByIndex(index).get()) : nullptr;
    return page && page->IsTabPageFloating();
}

bool CTabWndDockable::_RecalcLayoutImpl()
{
    if (!m_bLayout || !CQorTabDragDropWnd::_RecalcLayoutImpl())
        return false;
    if (m_pOwner == nullptr)
        return true;
    // Docked tabs packed from the left in index order, floating ones from
    // the right end leftwards (the first floating tab rightmost).
    int left = m_rcTabItemsArea.left, right = m_rcTabItemsArea.right;
    for (LONG i = 0; i < ItemGetCount(); ++i) {
        TAB_ITEM_INFO* item = ItemGet(i);
        if (item == nullptr || !item->VisibleGet())
            continue;
        CRect r = item->ItemRectGet();
        const int width = r.Width();
        if (IsFloating(i)) {
            r.right = right;
            r.left = right - width;
            right = r.left;
        } else {
            r.left = left;
            r.right = left + width;
            left = r.right;
        }
        item->ItemRectSet(r);
    }
    return true;
}

bool CTabWndDockable::OnTabWndClickedItem(LONG index, bool pressed, INT button, UINT flags)
{
    if (button != MK_RBUTTON && index >= 0 && IsFloating(index)) {
        if (pressed)
            if (auto* page = dynamic_cast<CQorTabPageDockable*>(m_pOwner->GetPageByIndex(index).get()))
                page->ActivateFloatingTabPage();
        return false;
    }
    return CQorTabDragDropWnd::OnTabWndClickedItem(index, pressed, button, flags);
}

// --- the page

CQorTabPageDockable::~CQorTabPageDockable()
{
    DeleteFloating();
}

void CQorTabPageDockable::DeleteFloating()
{
    // Deleting the window gives the page window back to the container.
    delete m_pFloating;
    m_pFloating = nullptr;
}

BOOL CQorTabPageDockable::FloatTabPage(CQorTabDockableContainerWnd* container, const CTabPageDisplaySettings* settings,
                                       CWnd* parent)
{
    if (container == nullptr || GetPageHwnd() == nullptr || !::IsWindow(GetPageHwnd()))
        return FALSE;
    DeleteFloating();
    CRect rect = settings ? settings->m_rect : CRect();
    if (rect.IsRectEmpty()) {
        m_pWindow->GetWindowRect(&rect);
        rect = CRect(rect.left + 5, rect.top + 10, rect.right - 10, rect.bottom - 5);
    }
    QorAdjustScreenRect(rect);
    // Known as floating while it is made, so its menu offers docking.
    auto* floating = new CFloatingTabPageHolder(container);
    m_pFloating = floating;
    if (!floating->Create(rect, parent, m_pWindow, 1)) {
        m_pFloating = nullptr;
        delete floating;
        return FALSE;
    }
    if (HICON icon = m_hIconO ? m_hIconO : m_hIconU)
        floating->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    if (settings) {
        if (settings->m_bMaximized)
            MaximizeFloatingTabPage();
        ShowCaptionBar(settings->m_bCaptionShown);
    }
    m_pWindow->ShowWindow(SW_SHOW);
    floating->SetCaption(GetPageName());
    floating->PositionComponents();
    if (settings && settings->m_bTopMost)
        TopMostFloatingTabPage();
    return TRUE;
}

BOOL CQorTabPageDockable::DockTabPage()
{
    if (GetPageHwnd() == nullptr || !::IsWindow(GetPageHwnd()) || m_pFloating == nullptr)
        return FALSE;
    DeleteFloating();
    return TRUE;
}

void CQorTabPageDockable::ClosePage()
{
    DeleteFloating();
    CQorTabPage::ClosePage();
}

void CQorTabPageDockable::SetPageName(const CString& name)
{
    if (m_pFloating)
        m_pFloating->SetCaption(name);
    CQorTabPage::SetPageName(name);
}

BOOL CQorTabPageDockable::ActivateFloatingTabPage()
{
    if (m_pFloating == nullptr)
        return FALSE;
    if (m_pFloating->GetSafeHwnd()) {
        m_pFloating->ShowWindow(SW_SHOW);
        m_pFloating->SetFocus();
    }
    return TRUE;
}

BOOL CQorTabPageDockable::MinimizeFloatingTabPage()
{
    if (m_pFloating == nullptr)
        return FALSE;
    if (m_pFloating->GetSafeHwnd())
        m_pFloating->ShowWindow(SW_MINIMIZE);
    return TRUE;
}

BOOL CQorTabPageDockable::RestoreFloatingTabPage()
{
    if (m_pFloating == nullptr)
        return FALSE;
    if (m_pFloating->GetSafeHwnd())
        m_pFloating->ShowWindow(SW_RESTORE);
    return TRUE;
}

BOOL CQorTabPageDockable::HasCaption() const
{
    return m_pFloating ? m_pFloating->m_bCaptionShown : TRUE;
}

BOOL CQorTabPageDockable::IsMaximized() const
{
    return m_pFloating && m_pFloating->GetSafeHwnd() && (m_pFloating->GetStyle() & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL CQorTabPageDockable::IsTopMost() const
{
    return m_pFloating && m_pFloating->GetSafeHwnd() && (m_pFloating->GetExStyle() & WS_EX_TOPMOST) ? TRUE : FALSE;
}

BOOL CQorTabPageDockable::GetFloatingRect(CRect& rect) const
{
    if (m_pFloating == nullptr || !m_pFloating->GetSafeHwnd())
        return FALSE;
    if (!(m_pFloating->GetStyle() & WS_MINIMIZE))
        m_pFloating->GetWindowRect(&rect);
    return TRUE;
}

BOOL CQorTabPageDockable::MaximizeFloatingTabPage()
{
    if (m_pFloating == nullptr)
        return FALSE;
    if (m_pFloating->GetSafeHwnd())
        m_pFloating->ShowWindow(SW_SHOWMAXIMIZED);
    return TRUE;
}

BOOL CQorTabPageDockable::TopMostFloatingTabPage()
{
    if (m_pFloating == nullptr)
        return FALSE;
    if (m_pFloating->GetSafeHwnd())
        m_pFloating->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

BOOL CQorTabPageDockable::ShowCaptionBar(int show)
{
    if (m_pFloating == nullptr)
        return FALSE;
    m_pFloating->m_bCaptionShown = show ? TRUE : FALSE;
    if (m_pFloating->GetSafeHwnd()) {
        m_pFloating->ModifyStyle(show ? 0 : WS_CAPTION, show ? WS_CAPTION : 0);
        m_pFloating->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    return TRUE;
}

CTabPageDisplaySettings CQorTabPageDockable::GetCurrentDisplay() const
{
    CTabPageDisplaySettings settings;
    if (m_pFloating == nullptr || !m_pFloating->GetSafeHwnd())
        return settings;
    settings.m_bFloating = TRUE;
    settings.m_bMaximized = (m_pFloating->GetStyle() & WS_MAXIMIZE) ? TRUE : FALSE;
    settings.m_bTopMost = (m_pFloating->GetExStyle() & WS_EX_TOPMOST) ? TRUE : FALSE;
    settings.m_bCaptionShown = m_pFloating->m_bCaptionShown;
    if (!(m_pFloating->GetStyle() & WS_MINIMIZE))
        m_pFloating->GetWindowRect(&settings.m_rect);
    return settings;
}

// --- the container

CQorTabPageDockable* CQorTabDockableContainerWnd::Dockable(long index) const
{
    return dynamic_cast<CQorTabPageDockable*>(GetPageByIndex(index).get());
}

CQorTabPageDockable* CQorTabDockableContainerWnd::Floating(long index) const
{
    CQorTabPageDockable* page = Dockable(index);
    return page && page->GetPageHwnd() && page->IsTabPageFloating() ? page : nullptr;
}

template <class Operation>
BOOL CQorTabDockableContainerWnd::OnFloating(long index, Operation operation) const
{
    CQorTabPageDockable* page = Floating(index);
    return page ? (page->*operation)() : FALSE;
}

BOOL CQorTabDockableContainerWnd::GetFloatingTabPageRect(long index, CRect& rect) const
{
    CQorTabPageDockable* page = Floating(index);
    return page ? page->GetFloatingRect(rect) : FALSE;
}

BOOL CQorTabDockableContainerWnd::IsFloatingTabPageMaximized(long index) const
{
    return OnFloating(index, &CQorTabPageDockable::IsMaximized);
}

BOOL CQorTabDockableContainerWnd::IsFloatingTabPageTopMost(long index) const
{
    return OnFloating(index, &CQorTabPageDockable::IsTopMost);
}

BOOL CQorTabDockableContainerWnd::ActivateFloatingTabPage(long index)
{
    return OnFloating(index, &CQorTabPageDockable::ActivateFloatingTabPage);
}

BOOL CQorTabDockableContainerWnd::MinimizeFloatingTabPage(long index)
{
    return OnFloating(index, &CQorTabPageDockable::MinimizeFloatingTabPage);
}

BOOL CQorTabDockableContainerWnd::MaximizeFloatingTabPage(long index)
{
    return OnFloating(index, &CQorTabPageDockable::MaximizeFloatingTabPage);
}

BOOL CQorTabDockableContainerWnd::RestoreFloatingTabPage(long index)
{
    return OnFloating(index, &CQorTabPageDockable::RestoreFloatingTabPage);
}

BOOL CQorTabDockableContainerWnd::TopMostFloatingTabPage(long index)
{
    return OnFloating(index, &CQorTabPageDockable::TopMostFloatingTabPage);
}

BOOL CQorTabDockableContainerWnd::CanFloatTabPage(long index) const
{
    CQorTabPageDockable* page = Dockable(index);
    return page && !page->IsTabPageFloating() ? TRUE : FALSE;
}

BOOL CQorTabDockableContainerWnd::CanDockTabPage(long index) const
{
    CQorTabPageDockable* page = Dockable(index);
    return page && page->IsTabPageFloating() ? TRUE : FALSE;
}

CQorTabDragDropWnd* CQorTabDockableContainerWnd::AllocTabImpl()
{
    return new CExtTWPC<CTabWndDockable>(this);
}

BOOL CQorTabDockableContainerWnd::AddFloatingPage(UINT id, const CQorTabPagePtr& page, int position, int activate,
                                                  const CTabPageDisplaySettings* settings)
{
    auto* strip = dynamic_cast<CTabWndDockable*>(GetStrip());
    if (strip == nullptr)
        return FALSE;
    strip->SetLayoutEnabled(false);
    const BOOL added = AddPage(id, page, position, activate);
    strip->SetLayoutEnabled(true);
    if (!added)
        return FALSE;
    FloatTabPage(id, settings);
    return TRUE;
}

CQorTabPagePtr CQorTabDockableContainerWnd::CreateTabPage(CWnd* window, const CString& name, UINT iconId,
                                                          const CQorTabPage::CUserRights& rights)
{
    CQorTabPagePtr page(new CQorTabPageDockable(window));
    page->SetPageName(name);
    HICON icon = iconId ? QorLoadIcon(iconId, 16, 16, TRUE) : nullptr;
    page->SetPageIcon_O(icon);
    page->SetPageIcon_U(icon);
    page->SetUserRights(rights);
    return page;
}

CTabPageDisplaySettings CQorTabDockableContainerWnd::GetCurrentDisplay(long index) const
{
    CQorTabPageDockable* page = Dockable(index);
    return page ? page->GetCurrentDisplay() : CTabPageDisplaySettings();
}

BOOL CQorTabDockableContainerWnd::FloatTabPage(UINT id, const CTabPageDisplaySettings* settings)
{
    auto* page = dynamic_cast<CQorTabPageDockable*>(GetPageByID(id).get());
    if (page == nullptr || page->GetPageHwnd() == nullptr)
        return FALSE;
    const int index = static_cast<int>(GetPageIndex(id));
    const int selected = PageSelectionGet();
    if (page->FloatTabPage(this, settings, GetFloatingPagesParentWnd())) {
        // A floating page cannot be the selected tab.
        if (index >= 0 && (selected == index || PageSelectionGet() < 0))
            PageAutoSelectNext(index);
        if (CExtTabWnd* strip = GetSafeTabWindow())
            strip->UpdateTabWnd(true);
        if (page->GetFloatingWindow()) {
            page->GetFloatingWindow()->ShowWindow(SW_SHOW);
            page->GetFloatingWindow()->SetFocus();
        }
    }
    return FALSE;
}

BOOL CQorTabDockableContainerWnd::DockTabPage(UINT id)
{
    auto* page = dynamic_cast<CQorTabPageDockable*>(GetPageByID(id).get());
    if (page == nullptr || !page->DockTabPage())
        return FALSE;
    ActivatePageByID(id);
    return TRUE;
}

LRESULT CQorTabDockableContainerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRemoveFloatingPage) {
        RemovePageByID(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == kDockFloatingPage) {
        DockTabPage(static_cast<UINT>(wParam));
        return 0;
    }
    return CQorTabDragDropContainerWnd::WindowProc(message, wParam, lParam);
}
