#include "uilists/tabpages/tabdragdrop.h"

#include <algorithm>
#include <cstring>

#include "platform/thread.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "uiparts/look/qorcolors.h"

namespace {

constexpr UINT_PTR kCleanerTimer = 15;
constexpr std::size_t kPayloadBytes = 8;

void RegisterTabMenu(HINSTANCE module)
{
    using Item = platform::ui::MenuItemTemplate;
    platform::ui::RegisterMenu(module, platform::ui::MenuTemplate{
                                           QOR_IDR_TAB_PAGE_MENU,
                                           {Item{L"Page", 0, MF_POPUP,
                                                 {Item{L"Close", QOR_ID_TAB_CLOSE}, Item{L"Floating", QOR_ID_TAB_FLOAT},
                                                  Item{L"Docking", QOR_ID_TAB_DOCK}}}}});
}

const platform::ui::ResourceRegistrar g_tabMenu("uilists", &RegisterTabMenu);

}  // namespace

// --- the strip

CQorTabDragDropWnd::~CQorTabDragDropWnd() = default;

CLIPFORMAT CQorTabDragDropWnd::GetQorTabDragDropClipboardFormat()
{
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(::RegisterClipboardFormat(L"CQorTabDragDropWnd_DragDrop"));
    return format;
}

void CQorTabDragDropWnd::SetTabFlags(UINT flags)
{
    m_nTabFlags = flags;
    UpdateDropTarget();
}

void CQorTabDragDropWnd::UpdateDropTarget()
{
    if (!GetSafeHwnd())
        return;
    if ((m_nTabFlags & QOR_TAB_FLAG_DRAGDROP) && !IsRegistered())
        Register(this);
    else if (!(m_nTabFlags & QOR_TAB_FLAG_DRAGDROP) && IsRegistered())
        Revoke();
}

LRESULT CQorTabDragDropWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) >= QOR_ID_TAB_CLOSE &&
        LOWORD(wParam) <= QOR_ID_TAB_DOCK) {
        OnMenuCommand(LOWORD(wParam));
        return 0;
    }
    const LRESULT result = CExtTabWnd::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && result != -1)
        UpdateDropTarget();
    else if (message == WM_DESTROY && IsRegistered())
        Revoke();
    return result;
}

void CQorTabDragDropWnd::FillPayload(COleDataSource& source, DWORD processId, UINT pageId)
{
    BYTE bytes[kPayloadBytes];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(processId >> (8 * i));
        bytes[4 + i] = static_cast<BYTE>(pageId >> (8 * i));
    }
    source.CacheData(GetQorTabDragDropClipboardFormat(), bytes, sizeof bytes);
}

bool CQorTabDragDropWnd::ReadPayload(COleDataObject* data, DWORD& processId, UINT& pageId)
{
    if (data == nullptr || !data->IsDataAvailable(GetQorTabDragDropClipboardFormat()))
        return false;
    HGLOBAL block = data->GetGlobalData(GetQorTabDragDropClipboardFormat());
    if (block == nullptr)
        return false;
    bool ok = false;
    // A block shorter than the two numbers is not a tab of ours.
    if (::GlobalSize(block) >= kPayloadBytes) {
        if (const auto* p = static_cast<const BYTE*>(::GlobalLock(block))) {
            processId = static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24));
            pageId = static_cast<UINT>(p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<UINT>(p[7]) << 24));
            ::GlobalUnlock(block);
            ok = true;
        }
    }
    ::GlobalFree(block);
    return ok;
}

void CQorTabDragDropWnd::DragDropPage(int index)
{
    if (m_pOwner == nullptr)
        return;
    COleDataSource source;
    FillPayload(source, ::GetCurrentProcessId(), m_pOwner->GetPageID(index));
    // The drag follows the mouse from the strip that saw the press.
    SetCapture();
    source.DoDragDrop(DROPEFFECT_COPY, nullptr, &m_dropSource);
    if (GetCapture() == this)
        ReleaseCapture();
}

bool CQorTabDragDropWnd::Accepts(COleDataObject* data, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) && data != nullptr && data->IsDataAvailable(GetQorTabDragDropClipboardFormat());
}

DROPEFFECT CQorTabDragDropWnd::OnDragEnter(COleDataObject* data, DWORD, CPoint point)
{
    return Accepts(data, point) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

DROPEFFECT CQorTabDragDropWnd::OnDragOver(COleDataObject* data, DWORD, CPoint point)
{
    return Accepts(data, point) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CQorTabDragDropWnd::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    return Drop(data, effect, point);
}

BOOL CQorTabDragDropWnd::Drop(COleDataObject* data, DROPEFFECT, CPoint point)
{
    DWORD processId = 0;
    UINT pageId = 0;
    if (m_pOwner == nullptr || !ReadPayload(data, processId, pageId) || processId != ::GetCurrentProcessId())
        return FALSE;
    CRect client;
    GetClientRect(&client);
    point.y = client.Height() / 2;
    const LONG count = ItemGetCount();
    LONG hit = ItemHitTest(point);
    if (m_pOwner->GetPageByID(pageId)) {
        if (hit < 0 || hit >= count)
            hit = count - 1;
        m_pOwner->MovePage(m_pOwner->GetPageIndex(pageId), hit);
        return FALSE;
    }
    return m_pOwner->CreateTabPage(pageId, (hit >= 0 && hit < count) ? hit : -1, 1);
}

bool CQorTabDragDropWnd::OnTabWndClickedItem(LONG index, bool pressed, INT button, UINT flags)
{
    const bool result = CExtTabWnd::OnTabWndClickedItem(index, pressed, button, flags);
    if (pressed && button == MK_RBUTTON && (m_nTabFlags & QOR_TAB_FLAG_POPUPMENU) && index >= 0 &&
        index < ItemGetCount() && m_pOwner) {
        m_nMenuPageIndex = static_cast<int>(index);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        DisplayPopupMenu(cursor);
        return true;
    }
    if (pressed && button == MK_LBUTTON && (m_nTabFlags & QOR_TAB_FLAG_DRAGDROP) && index >= 0 &&
        index < ItemGetCount() && m_pOwner && m_pOwner->CanDragTabPage(index)) {
        DragDropPage(index);
        return true;
    }
    return result;
}

bool CQorTabDragDropWnd::OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preTest)
{
    if (preTest && !m_bPageSelection)
        return false;
    if (!CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preTest))
        return false;
    if (oldIndex == newIndex || m_pOwner == nullptr)
        return true;
    CQorTabPagePtr oldPage = m_pOwner->GetPageByIndex(oldIndex);
    CQorTabPagePtr newPage = m_pOwner->GetPageByIndex(newIndex);
    if (preTest)
        return (!oldPage || oldPage->CanDeactivatePage()) && (!newPage || newPage->CanActivatePage());
    if (oldPage)
        oldPage->DeactivatePage();
    if (newPage)
        newPage->ActivatePage();
    return true;
}

bool CQorTabDragDropWnd::OnTabWndClickedItemCloseButton(LONG index)
{
    const bool result = CExtTabWnd::OnTabWndClickedItemCloseButton(index);
    if (m_pOwner && m_pOwner->CanCloseTabPage(index))
        m_pOwner->RemovePageByIndex(index);
    return result;
}

void CQorTabDragDropWnd::OnTabWndUpdateItemMeasure(TAB_ITEM_INFO* item, CDC& dc, CSize& size)
{
    CExtTabWnd::OnTabWndUpdateItemMeasure(item, dc, size);
    if (m_nTabsHeight > 0)
        size.cy = m_nTabsHeight;
}

bool CQorTabDragDropWnd::_RecalcLayoutImpl()
{
    if (!CExtTabWnd::_RecalcLayoutImpl())
        return false;
    const LONG count = ItemGetCount();
    if (m_nNbRightPages <= 0 || count == 0)
        return true;
    // From the last tab backwards, each against the one placed before it.
    const LONG first = count - std::min<LONG>(m_nNbRightPages, count);
    int right = m_rcTabItemsArea.right;
    for (LONG i = count - 1; i >= first; --i) {
        TAB_ITEM_INFO* item = ItemGet(i);
        if (item == nullptr || !item->VisibleGet())
            continue;
        CRect r = item->ItemRectGet();
        const int width = r.Width();
        r.right = right;
        r.left = right - width;
        item->ItemRectSet(r);
        right = r.left;
    }
    return true;
}

void CQorTabDragDropWnd::OnTabWndEraseClientArea(CDC& dc, CRect& client, CRect& itemsArea, CRect& nearBorder,
                                                 DWORD orientation, bool grouped)
{
    if (m_nTabFlags & QOR_TAB_FLAG_KIT_BACKGROUND) {
        CExtTabWnd::OnTabWndEraseClientArea(dc, client, itemsArea, nearBorder, orientation, grouped);
        return;
    }
    dc.FillSolidRect(client, QorGetSysColor(m_nBackgroundColor > 0 ? m_nBackgroundColor : COLOR_3DFACE));
    const LONG selected = SelectionGet();
    if (selected < 0)
        return;
    TAB_ITEM_INFO* item = ItemGet(selected);
    if (item == nullptr || !item->VisibleGet())
        return;
    // The selected tab merges into a panel of the page colour.
    CPen pen(PS_INSIDEFRAME, 1, QorGetSysColor(QPC_TAB_BORDER));
    CBrush brush(QorGetSysColor(QPC_TAB_BACKGROUND));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.RoundRect(client.left, itemsArea.bottom - 1, client.right, client.bottom + 7, 7, 7);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CQorTabDragDropWnd::DisplayPopupMenu(const CPoint& screenPoint)
{
    if (m_nPopupMenuId == 0 || m_nMenuPageIndex < 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(m_nPopupMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup != nullptr) {
        PreparePopupMenu(popup);
        if (popup->GetMenuItemCount() > 0) {
            UpdateMenu(menu);
            auto* kitMenu = new CExtPopupMenuWnd();
            if (!kitMenu->UpdateFromMenu(GetSafeHwnd(), popup) ||
                !kitMenu->TrackPopupMenu(0xD00, screenPoint.x, screenPoint.y))
                delete kitMenu;
        }
    }
    menu.DestroyMenu();
}

void CQorTabDragDropWnd::PreparePopupMenu(CMenu* menu)
{
    if (m_pOwner == nullptr || menu == nullptr || m_nMenuPageIndex < 0)
        return;
    const long index = m_nMenuPageIndex;
    const CQorTabPage::CUserRights& rights = m_pOwner->GetUserRights(index);
    if (!((m_nTabFlags & QOR_TAB_FLAG_FLOAT) && m_pOwner->CanFloatTabPage(index) && rights.m_bFloat))
        menu->RemoveMenu(QOR_ID_TAB_FLOAT, MF_BYCOMMAND);
    if (!(m_pOwner->CanDockTabPage(index) && rights.m_bDock))
        menu->RemoveMenu(QOR_ID_TAB_DOCK, MF_BYCOMMAND);
    if (!(m_pOwner->CanCloseTabPage(index) && rights.m_bClose))
        menu->RemoveMenu(QOR_ID_TAB_CLOSE, MF_BYCOMMAND);
}

void CQorTabDragDropWnd::OnMenuCommand(UINT command)
{
    if (m_pOwner == nullptr)
        return;
    const long index = m_nMenuPageIndex;
    switch (command) {
    case QOR_ID_TAB_CLOSE: m_pOwner->TabPageClose(index); break;
    case QOR_ID_TAB_FLOAT: m_pOwner->TabPageFloat(index); break;
    case QOR_ID_TAB_DOCK: m_pOwner->TabPageDock(index); break;
    default: break;
    }
}

void CQorTabDragDropWnd::OnUngroupTabItem()
{
    const LONG selected = SelectionGet();
    if (m_pOwner && selected >= 0)
        m_pOwner->TabPageUngroup(selected);
}

// --- the container

CQorTabDragDropContainerWnd::~CQorTabDragDropContainerWnd()
{
    DestroyAllPages();
}

CQorTabDragDropWnd* CQorTabDragDropContainerWnd::AllocTabImpl()
{
    return new CExtTWPC<CQorTabDragDropWnd>(this);
}

CExtTabWnd* CQorTabDragDropContainerWnd::OnTabWndGetTabImpl()
{
    CQorTabDragDropWnd* strip = AllocTabImpl();
    strip->SetTabsHeight(m_nTabsHeight);
    strip->SetNbRightPages(m_nNbRightPages);
    if (m_nBackgroundColor >= 0)
        strip->SetBackgroundColor(m_nBackgroundColor);
    strip->SetTabFlags(m_nTabFlags);
    return strip;
}

BOOL CQorTabDragDropContainerWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~WS_BORDER) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CExtTabPageContainerFlatWnd::PreCreateWindow(cs);
}

void CQorTabDragDropContainerWnd::DoPaint(CDC* dc)
{
    CExtTabPageContainerFlatWnd::DoPaint(dc);
    CExtTabWnd* strip = GetSafeTabWindow();
    if (dc == nullptr || PageGetCount() == 0 || strip == nullptr || !strip->GetSafeHwnd())
        return;
    CRect client, stripRect;
    GetClientRect(&client);
    strip->GetWindowRect(&stripRect);
    ScreenToClient(&stripRect);
    dc->FillSolidRect(client.left, stripRect.bottom, client.Width(), client.bottom - stripRect.bottom,
                      QorGetSysColor(QPC_TAB_BACKGROUND));
}

BOOL CQorTabDragDropContainerWnd::UpdatePageByID(UINT id, int show)
{
    CQorTabPagePtr page = GetPageByID(id);
    const long index = page ? GetPageIndex(id) : -1;
    CExtTabWnd* strip = GetSafeTabWindow();
    if (!page || index < 0 || index >= PageGetCount() || strip == nullptr)
        return FALSE;
    if (PageHwndGetSafe(static_cast<int>(index)) != page->GetPageHwnd())
        PageHwndSet(static_cast<int>(index), page->GetPageHwnd());
    strip->ItemTooltipTextSet(index, page->GetPageToolTip());
    strip->ItemTextSet(index, page->GetPageName());
    strip->ItemIconSet(index, page->GetPageIcon_U(), true);
    if (show == 0)
        strip->Invalidate();
    else if (PageSelectionGet() == index)
        PageSelectionSet(static_cast<int>(index));
    else
        strip->ItemVisibleSet(index, true, true);
    return TRUE;
}

BOOL CQorTabDragDropContainerWnd::TogglePage(UINT id)
{
    const long index = GetPageIndex(id);
    CExtTabWnd* strip = GetSafeTabWindow();
    if (index < 0 || strip == nullptr)
        return FALSE;
    return strip->ItemVisibleSet(index, !strip->ItemVisibleGet(index), true) ? TRUE : FALSE;
}

void CQorTabDragDropContainerWnd::RemoveAllPages()
{
    for (long i = PageGetCount() - 1; i >= 0; --i)
        RemovePageByIndex(i);
}

void CQorTabDragDropContainerWnd::Initialize()
{
    if (m_bInitialized || !GetSafeHwnd())
        return;
    if (m_bDeferredDestruction)
        m_nTimer = SetTimer(kCleanerTimer, CQorTabPagesCleaner::kDelayMs, nullptr);
    CreatePages();
    m_bInitialized = TRUE;
}

CQorTabDragDropWnd* CQorTabDragDropContainerWnd::GetStrip() const
{
    return dynamic_cast<CQorTabDragDropWnd*>(GetSafeTabWindow());
}

UINT CQorTabDragDropContainerWnd::GetPageID(long index) const
{
    if (index < 0 || index >= PageGetCount())
        return QOR_TAB_PAGE_NONE;
    return GetPageIDFromHwnd(PageHwndGetSafe(static_cast<int>(index)));
}

long CQorTabDragDropContainerWnd::GetPageIndex(UINT id) const
{
    CQorTabPagePtr page = GetPageByID(id);
    HWND window = page ? page->GetPageHwnd() : nullptr;
    return window ? PageFind(window) : -1;
}

BOOL CQorTabDragDropContainerWnd::AddPage(UINT id, const CQorTabPagePtr& page, int position, int activate)
{
    if (!page || !CQorTabPagesHolder::AddPage(id, page, -1, 0))
        return FALSE;
    if (!PageInsert(page->GetPageHwnd(), page->GetPageName(), page->GetPageIcon_U(), true, position, activate == 1)) {
        m_pages.RemoveKey(id);
        return FALSE;
    }
    if (!page->GetPageToolTip().IsEmpty())
        PageTooltipTextSet(PageFind(page->GetPageHwnd()), page->GetPageToolTip());
    return TRUE;
}


BOOL CQorTabDragDropContainerWnd::RemovePageByIndex(long index)
{
    CQorTabPagePtr page = GetPageByIndex(index);
    if (!page || !CanCloseTabPage(index))
        return FALSE;
    const UINT id = GetPageID(index);
    const HWND window = page->GetPageHwnd();
    const bool destroyNow = window != nullptr && !m_bDeferredDestruction;
    const int selected = PageSelectionGet();
    if (CQorTabDragDropWnd* strip = GetStrip()) {
        const BOOL enabled = strip->IsEnablePageSelection();
        strip->EnablePageSelection(FALSE);
        PageRemove(static_cast<int>(index), 1, false);
        strip->EnablePageSelection(enabled);
    } else {
        PageRemove(static_cast<int>(index), 1, false);
    }
    if (page->IsExternalWindow() && window != nullptr) {
        if (destroyNow) {
            if (CWnd* wnd = CWnd::FromHandle(window))
                wnd->DestroyWindow();
        } else {
            CQorTabPagesCleaner::GetInstance().AddHwnd(window);
        }
    }
    page->ClosePage();
    m_pages.RemoveKey(id);
    if ((selected == index || PageSelectionGet() < 0) && PageGetCount() > 0)
        PageAutoSelectNext(static_cast<int>(index));
    return TRUE;
}

void CQorTabDragDropContainerWnd::PageAutoSelectNext(int index)
{
    const int before = PageSelectionGet();
    const int count = PageGetCount();
    for (int i = index; i < count; ++i)
        if (PageSelectionSet(i) && PageSelectionGet() != before)
            return;
    for (int i = std::min(index, count) - 1; i >= 0; --i)
        if (PageSelectionSet(i) && PageSelectionGet() != before)
            return;
}

BOOL CQorTabDragDropContainerWnd::MovePage(long from, long to)
{
    if (!PageMove(static_cast<int>(from), static_cast<int>(to), false))
        return FALSE;
    PageSelectionSet(static_cast<int>(to));
    return TRUE;
}

BOOL CQorTabDragDropContainerWnd::ActivatePageByID(UINT id)
{
    const long index = GetPageIndex(id);
    return index >= 0 && PageSelectionSet(static_cast<int>(index)) ? TRUE : FALSE;
}

LRESULT CQorTabDragDropContainerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT r = CExtTabPageContainerFlatWnd::WindowProc(message, wParam, lParam);
        if (r != -1)
            Initialize();
        return r;
    }
    switch (message) {
    case WMU_TABPAGE_CLOSE: return TabPageClose(static_cast<long>(wParam));
    case WMU_TABPAGE_FLOAT: return TabPageFloat(static_cast<long>(wParam));
    case WMU_TABPAGE_UNGROUP: return TabPageUngroup(static_cast<long>(wParam));
    default: break;
    }
    if (message == WM_TIMER && wParam == kCleanerTimer)
        CQorTabPagesCleaner::GetInstance().OnTimer();
    if (message == WM_DESTROY) {
        m_bDeferredDestruction = FALSE;
        if (m_nTimer != 0)
            KillTimer(m_nTimer);
        m_nTimer = 0;
        if (CQorTabPagesCleaner::IsCreated())
            CQorTabPagesCleaner::GetInstance().OnTimer();
    }
    return CExtTabPageContainerFlatWnd::WindowProc(message, wParam, lParam);
}
