#include "uiparts/controls/qorcontrolbars.h"

#include <algorithm>

#include "platform/ui/frame.h"
#include "platform/ui/resources.h"
#include "uiparts/uipartsres.h"

// --- the container bar
CQorContainerControlBar::CQorContainerControlBar(CExtResizableDialog* pDialog, UINT nDialogID,
                                                 BOOL bUpdateDialogControls)
    : CQorContainerControlBarT<CExtResizableDialog>(pDialog, nDialogID, bUpdateDialogControls)
{
}

CQorContainerControlBar::~CQorContainerControlBar() = default;

int CQorContainerControlBar::CreateInnerWnd()
{
    if (!m_pInnerDlg)
        return 0;
    return m_pInnerDlg->Create(m_nInnerDlgID, this) ? 1 : 0;
}

// --- the main menu bar
CQorMenuControlBar::CQorMenuControlBar() = default;
CQorMenuControlBar::~CQorMenuControlBar() = default;

CExtBarButton* CQorMenuControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    if (!(m_dwBarFlags & QOR_BAR_OWN_BUTTONS))
        return CExtMenuControlBar::OnCreateBarCommandBtn(nCmdID, nStyle);
    auto* button = new CQorMenuControlBarButton(this, nCmdID, nStyle);
    button->m_sizeIcon = m_sizeIcon;
    button->m_nCmdIDShowToolbars = m_nCmdIDShowToolbars;
    return button;
}

IMPLEMENT_DYNAMIC(CQorMenuControlBarButton, CExtBarButton)

CQorMenuControlBarButton::CQorMenuControlBarButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : CExtBarButton(pBar, nCmdID, nStyle)
{
}

CExtPopupMenuWnd* CQorMenuControlBarButton::OnCreatePopupMenuWnd()
{
    CExtToolControlBar* bar = GetBar();
    auto* popup = dynamic_cast<CQorMenuControlBarMenuWnd*>(CExtPopupMenuWnd::InstantiatePopupMenu(
        bar ? bar->GetSafeHwnd() : nullptr, RUNTIME_CLASS(CQorMenuControlBarMenuWnd), this, 0));
    if (!popup)
        return nullptr;
    popup->m_sizeIcon = m_sizeIcon;
    popup->m_nCmdIDShowToolbars = m_nCmdIDShowToolbars;
    popup->m_pMenuBar = bar;
    return popup;
}

IMPLEMENT_DYNCREATE(CQorMenuControlBarMenuWnd, CExtPopupMenuWnd)

namespace {

// Every icon of the menu and its sub-menus as a copy of that size; an icon
// whose copy cannot be made stays as it is.
void ScaleMenuIcons(CExtPopupMenuWnd& menu, const CSize& size, CExtPaintManager* pm)
{
    for (int i = 0; i < menu.ItemGetCount(); ++i) {
        CExtPopupMenuWnd::MENUITEMDATA& item = menu.ItemGetInfo(i);
        if (!item.GetIcon().IsEmpty()) {
            CExtCmdIcon scaled;
            if (scaled.CreateScaledCopy(item.GetIcon(), size)) {
                scaled.SyncSysColors(pm);
                item.SetPopupIcon(scaled);
                item.MeasureItem(nullptr);
            }
        }
        if (item.GetPopup())
            ScaleMenuIcons(*item.GetPopup(), size, pm);
    }
}

}  // namespace

void CQorMenuControlBarMenuWnd::ScaleIcons()
{
    if (m_sizeIcon.cx > 0 && m_sizeIcon.cy > 0)
        ScaleMenuIcons(*this, m_sizeIcon, PmBridge_GetPM());
}

void CQorMenuControlBarMenuWnd::InsertPanelsMenus()
{
    if (!m_nCmdIDShowToolbars)
        return;
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    for (int pos = ItemFindPosForCmdID(m_nCmdIDShowToolbars); pos >= 0;
         pos = ItemFindPosForCmdID(m_nCmdIDShowToolbars, pos)) {
        const MENUITEMDATA& item = ItemGetInfo(pos);
        HWND receiver = item.GetCmdReceiver() ? item.GetCmdReceiver() : GetCmdReceiverHWND();
        CExtPopupMenuWnd* panels =
            CExtPopupMenuWnd::InstantiatePopupMenu(receiver, RUNTIME_CLASS(CExtPopupMenuWnd), this, 0);
        if (!panels)
            return;
        if (!panels->CreatePopupMenu(receiver) ||
            !CExtDockBar::_ConstructDockSiteControlBarPopupMenu(frame, panels, 14, m_pMenuBar, WM_NCLBUTTONDOWN,
                                                                nullptr)) {
            delete panels;
            return;
        }
        const CExtCmdIcon icon = item.GetIcon();
        ItemRemove(pos);
        ItemInsertSpecPopup(panels, pos, QorUipartsText(IDS_QOR_SHOW_HIDE_PANELS, L"&Show/hide panels"), icon);
    }
}

void CQorMenuControlBarMenuWnd::_SyncItems()
{
    ScaleIcons();
    InsertPanelsMenus();
    CExtPopupMenuWnd::_SyncItems();
}

// --- the large-button tool bar
CQorToolControlBar::CQorToolControlBar() = default;
CQorToolControlBar::~CQorToolControlBar() = default;

CExtBarButton* CQorToolControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    if (!(m_dwBarFlags & QOR_BAR_OWN_BUTTONS))
        return CExtToolControlBar::OnCreateBarCommandBtn(nCmdID, nStyle);
    auto* button = new CQorToolControlBarButton(this, nCmdID, nStyle, &m_sizeUniform);
    LPCWSTR profile = g_CmdManager->ProfileNameFromWnd(GetSafeHwnd());
    if (CExtCmdItem* item = profile ? g_CmdManager->CmdGetPtr(profile, nCmdID) : nullptr) {
        if (!(m_dwBarFlags & QOR_BAR_KEEP_BUTTON_TEXT)) {
            item->m_sToolbarText.Empty();
        } else if (item->m_sToolbarText.IsEmpty()) {
            CString text = item->m_sMenuText;
            text.Trim(L"...");
            text.Trim();
            item->m_sToolbarText = text;
        }
    }
    return button;
}

int CQorToolControlBar::AddButtonMenu(UINT nCmdID, BOOL bFlag)
{
    const int index = CommandToIndex(nCmdID);
    if (index < 0)
        return 0;
    HMENU menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), L"POPUP");
    if (!CExtToolControlBar::SetButtonMenu(index, menu, TRUE, TRUE, bFlag != FALSE)) {
        ::DestroyMenu(menu);
        return 0;
    }
    CExtBarButton* button = GetButton(index);
    button->SetNoRotateVerticalLayout(true);
    button->SetSeparatedDropDown(true);
    return 1;
}

int CQorToolControlBar::SetButtonMenu(UINT nCmdID, UINT nMenuResourceID, BOOL bFlag)
{
    const int index = CommandToIndex(nCmdID);
    if (index < 0)
        return 0;
    HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(nMenuResourceID));
    if (!menu)
        return 0;
    if (!CExtToolControlBar::SetButtonMenu(index, menu, TRUE, TRUE, bFlag != FALSE)) {
        ::DestroyMenu(menu);
        return 0;
    }
    return 1;
}

LRESULT CQorToolControlBar::OnButtonMenuClosed(WPARAM, LPARAM lParam)
{
    CWnd* main = AfxGetMainWnd();
    if (!lParam || !main || !main->GetSafeHwnd())
        return 0;
    const int tracking = GetMenuTrackingButton();
    if (tracking >= 0)
        main->SendMessage(WM_QOR_TOOLBAR_MENU_CLOSED, GetButtonID(tracking), lParam);
    return 0;
}

LRESULT CQorToolControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CExtPopupBaseWnd::g_nMsgNotifyMenuClosed)
        return OnButtonMenuClosed(wParam, lParam);
    return CQorCustomizedBarT<CExtToolControlBar>::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(CQorToolControlBarButton, CExtBarButton)

CQorToolControlBarButton::CQorToolControlBarButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle,
                                                   CSize* pUniformSize)
    : CExtBarButton(pBar, nCmdID, nStyle), m_pUniformSize(pUniformSize)
{
}

CSize CQorToolControlBarButton::CalculateLayout(CDC& dc, CSize sizePreCalc, BOOL bHorz)
{
    if (IsSeparator())
        return CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    CSize size(0, 0);
    CExtToolControlBar* bar = GetBar();
    LPCWSTR profile = bar ? g_CmdManager->ProfileNameFromWnd(bar->GetSafeHwnd()) : nullptr;
    CExtCmdItem* item = profile ? g_CmdManager->CmdGetPtr(profile, GetCmdID()) : nullptr;
    if (item && !item->m_sToolbarText.IsEmpty()) {
        const CSize icon = g_CmdManager->CmdGetIcon(profile, GetCmdID()).GetSize();
        CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        CRect text(0, 0, 0, 0);
        dc.DrawText(item->m_sToolbarText, -1, &text, DT_CALCRECT);
        dc.SelectObject(old);
        const int width = std::max<int>(icon.cx, text.Width()) + 6;
        const int height = icon.cy + text.Height() + 9;
        size = width > 0 && height > 0 ? CSize(width, height) : CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    } else {
        size = CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    }
    if (m_pUniformSize) {
        m_pUniformSize->cx = std::max(m_pUniformSize->cx, size.cx);
        m_pUniformSize->cy = std::max(m_pUniformSize->cy, size.cy);
        size = *m_pUniformSize;
    }
    // The arrow glyph of the drop-down part and its padding.
    if (IsAbleToTrackMenu(false))
        size.cx += DropDownArrowWidth() + 6;
    m_ActiveSize = size;
    return size;
}

void CQorToolControlBarButton::PaintCompound(CDC& dc, bool bPaintParentChain, bool bPaintChildren,
                                             bool bPaintOneNearestChildrenLevelOnly)
{
    m_bPainting = TRUE;
    CExtBarButton::PaintCompound(dc, bPaintParentChain, bPaintChildren, bPaintOneNearestChildrenLevelOnly);
    m_bPainting = FALSE;
}

bool CQorToolControlBarButton::IsHorzBarOrientation() const
{
    // Icon over text, never rotated, also on a vertical bar.
    return m_bPainting || CExtBarButton::IsHorzBarOrientation();
}

CExtPopupMenuWnd* CQorToolControlBarButton::OnCreatePopupMenuWnd()
{
    CExtToolControlBar* bar = GetBar();
    auto* popup = dynamic_cast<CQorToolControlBarMenuWnd*>(CExtPopupMenuWnd::InstantiatePopupMenu(
        bar ? bar->GetSafeHwnd() : nullptr, RUNTIME_CLASS(CQorToolControlBarMenuWnd), this, 0));
    if (popup)
        popup->m_nCmdID = GetCmdID();
    return popup;
}

IMPLEMENT_DYNCREATE(CQorToolControlBarMenuWnd, CExtPopupMenuWnd)

void CQorToolControlBarMenuWnd::_Init()
{
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->SendMessage(WM_QOR_TOOLBAR_MENU_INIT, m_nCmdID, reinterpret_cast<LPARAM>(this));
    CExtPopupMenuWnd::_Init();
}
