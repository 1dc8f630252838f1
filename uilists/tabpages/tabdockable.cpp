#include "uilists/tabpages/tabdockable.h"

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

LRESULT CFloatingTabPageHolder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE && m_pContainer && m_pContainer->GetSafeHwnd() && m_pChild) {
        const UINT id = m_pContainer->GetPageIDFromHwnd(m_pChild->GetSafeHwnd());
        m_pContainer->PostMessage(CQorTabDockableContainerWnd::kRemoveFloatingPage, id, 0);
        return 0;
    }
    return CExtNCW<CPopupWindowHolder>::WindowProc(message, wParam, lParam);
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
    auto* floating = new CFloatingTabPageHolder(container);
    if (!floating->Create(rect, parent, m_pWindow, 1)) {
        delete floating;
        return FALSE;
    }
    m_pFloating = floating;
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
    return CQorTabDragDropContainerWnd::WindowProc(message, wParam, lParam);
}
