// The kit's tab strip, its flat look, the tab page containers and the
// expandable page container: self-painted windows whose every measuring,
// drawing and click step is a virtual the suite's classes override.
#include <algorithm>

#include "internal.h"
#include "platform/ui/exttabs.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"

using namespace platform::ui::detail;

namespace {

constexpr int kItemPadX = 6;        // left and right of an item's content
constexpr int kItemPadY = 3;        // above and below it
constexpr int kIconGap = 4;         // between an item's icon and its text
constexpr int kItemsMargin = 2;     // before the first item
constexpr int kNearBorder = 2;      // the strip's edge toward the page
constexpr int kButtonExtent = 14;   // the strip's own buttons
constexpr int kButtonGap = 2;
constexpr int kCloseBox = 12;       // an item's close box
constexpr int kCaptionMinHeight = 20;
constexpr int kDefaultPageHeight = 100;
constexpr int kScrollPosAreaWidth = 6;
constexpr int kWheelStep = 30;
constexpr int kScrollStep = 40;     // one press of the strip's scroll buttons

// The dialog font, or its bold form, made once into `font`.
CFont& MakeFont(CFont& font, bool bold)
{
    if (!font.GetSafeHandle()) {
        LOGFONTW lf{};
        ::GetObjectW(DefaultGuiFont(), sizeof(lf), &lf);
        if (bold)
            lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
    }
    return font;
}

CSize TextSize(CDC& dc, CFont* font, const CString& text)
{
    if (text.IsEmpty())
        return CSize(0, 0);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CSize size = dc.GetTextExtent(text);
    if (old)
        dc.SelectObject(old);
    return size;
}

void PaintIcon(CDC& dc, CExtCmdIcon& icon, int x, int y, bool enabled)
{
    CSize sz = icon.GetSize();
    icon.Paint(g_PaintManager.GetPM(), dc.GetSafeHdc(), x, y, sz.cx, sz.cy,
               enabled ? CExtCmdIcon::__PAINT_NORMAL : CExtCmdIcon::__PAINT_DISABLED);
}

// A window made off the GUI thread has no widget: children made for it
// would have nothing to live in.
bool HasPeer(HWND hwnd)
{
    WndState* s = State(hwnd);
    return s && s->widget;
}

// A capture this strip took, given back once.
void ReleaseOwnCapture(HWND self)
{
    if (self && ::GetCapture() == self)
        ::ReleaseCapture();
}

}  // namespace

// --- mouse capture
CExtMouseCaptureSink::~CExtMouseCaptureSink() = default;
HWND CExtMouseCaptureSink::GetCapture() { return ::GetCapture(); }
void CExtMouseCaptureSink::SetCapture(HWND hWnd)
{
    if (hWnd && ::IsWindow(hWnd))
        ::SetCapture(hWnd);
}
void CExtMouseCaptureSink::ReleaseCapture()
{
    if (::GetCapture())
        ::ReleaseCapture();
}

// --- CExtTabWnd::TAB_ITEM_INFO
void CExtTabWnd::TAB_ITEM_INFO::IconSet(HICON hIcon, bool bCopyIcon)
{
    if (hIcon)
        m_icon.AssignFromHICON(hIcon, bCopyIcon);
    else
        m_icon.Empty();
}

DWORD CExtTabWnd::TAB_ITEM_INFO::ModifyItemStyle(DWORD dwAdd, DWORD dwRemove)
{
    DWORD old = m_dwItemStyle;
    m_dwItemStyle = (m_dwItemStyle & ~dwRemove) | dwAdd;
    return old;
}

bool CExtTabWnd::TAB_ITEM_INFO::SelectedGet() const
{
    return m_pWndTab && m_pWndTab->SelectionGet() >= 0 && m_pWndTab->ItemGet(m_pWndTab->SelectionGet()) == this;
}

LONG CExtTabWnd::TAB_ITEM_INFO::GetIndexOf() const
{
    if (!m_pWndTab)
        return -1;
    for (LONG i = 0; i < m_pWndTab->ItemGetCount(); ++i)
        if (m_pWndTab->ItemGet(i) == this)
            return i;
    return -1;
}

// --- CExtTabWnd
IMPLEMENT_DYNCREATE(CExtTabWnd, CWnd)

CExtTabWnd::CExtTabWnd() = default;
CExtTabWnd::~CExtTabWnd() = default;

BEGIN_MESSAGE_MAP(CExtTabWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

BOOL CExtTabWnd::Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID, DWORD dwWindowStyle,
                        DWORD dwTabStyle, CCreateContext* pContext)
{
    RegisterBuiltinClasses();
    m_dwTabWndStyle = dwTabStyle;
    if (!CWnd::Create(__PROF_UIS_TAB_WND_CLASS_NAME, nullptr, dwWindowStyle, rcWnd, pParentWnd, nDlgCtrlID,
                      pContext))
        return FALSE;
    _RecalcLayoutImpl();
    return TRUE;
}

void CExtTabWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if (HasPeer(m_hWnd))
        _RecalcLayoutImpl();
}

void CExtTabWnd::Changed(bool bUpdate)
{
    if (!GetSafeHwnd())
        return;
    _RecalcLayoutImpl();
    UpdateToolTips();
    Invalidate();
    if (bUpdate)
        UpdateWindow();
}

void CExtTabWnd::UpdateTabWnd(bool bImmediate) { Changed(bImmediate); }

DWORD CExtTabWnd::ModifyTabWndStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdateTabWnd)
{
    DWORD old = m_dwTabWndStyle;
    m_dwTabWndStyle = (m_dwTabWndStyle & ~dwRemove) | dwAdd;
    Changed(bUpdateTabWnd);
    return old;
}

DWORD CExtTabWnd::ModifyTabWndStyleEx(DWORD dwRemove, DWORD dwAdd, bool bUpdateTabWnd)
{
    DWORD old = m_dwTabWndStyleEx;
    m_dwTabWndStyleEx = (m_dwTabWndStyleEx & ~dwRemove) | dwAdd;
    Changed(bUpdateTabWnd);
    return old;
}

DWORD CExtTabWnd::OrientationSet(DWORD dwOrientation, bool bUpdateTabWnd)
{
    DWORD old = OrientationGet();
    ModifyTabWndStyle(__ETWS_ORIENT_MASK, dwOrientation & __ETWS_ORIENT_MASK, bUpdateTabWnd);
    return old;
}

bool CExtTabWnd::OrientationIsHorizontal() const
{
    DWORD o = OrientationGet();
    return o == __ETWS_ORIENT_TOP || o == __ETWS_ORIENT_BOTTOM;
}

bool CExtTabWnd::OrientationIsTopLeft() const
{
    DWORD o = OrientationGet();
    return o == __ETWS_ORIENT_TOP || o == __ETWS_ORIENT_LEFT;
}

void CExtTabWnd::AutoHideScrollSet(bool bAutoHide) { SwitchStyle(__ETWS_AUTOHIDE_SCROLL, bAutoHide, false); }
void CExtTabWnd::ShowBtnClose(bool bShow, bool bUpdateTabWnd) { SwitchStyle(__ETWS_SHOW_BTN_CLOSE, bShow, bUpdateTabWnd); }
void CExtTabWnd::ShowBtnHelp(bool bShow, bool bUpdateTabWnd) { SwitchStyle(__ETWS_SHOW_BTN_HELP, bShow, bUpdateTabWnd); }
void CExtTabWnd::ShowBtnTabList(bool bShow, bool bUpdateTabWnd)
{
    SwitchStyle(__ETWS_SHOW_BTN_TAB_LIST, bShow, bUpdateTabWnd);
}

void CExtTabWnd::SwitchStyle(DWORD dwBit, bool bOn, bool bUpdateTabWnd)
{
    ModifyTabWndStyle(bOn ? 0 : dwBit, bOn ? dwBit : 0, bUpdateTabWnd);
}

// --- items
CExtTabWnd::TAB_ITEM_INFO* CExtTabWnd::ItemInsert(LPCWSTR sText, HICON hIcon, bool bCopyIcon, DWORD dwItemStyle,
                                                  LONG nIndex, LPARAM lParam, bool bUpdateTabWnd)
{
    CExtCmdIcon icon;
    if (hIcon)
        icon.AssignFromHICON(hIcon, bCopyIcon);
    return ItemInsert(sText, icon, dwItemStyle, nIndex, lParam, bUpdateTabWnd);
}

CExtTabWnd::TAB_ITEM_INFO* CExtTabWnd::ItemInsert(LPCWSTR sText, const CExtCmdIcon& icon, DWORD dwItemStyle,
                                                  LONG nIndex, LPARAM lParam, bool bUpdateTabWnd)
{
    if (nIndex < 0 || nIndex > ItemGetCount())
        nIndex = ItemGetCount();
    auto item = std::make_unique<TAB_ITEM_INFO>(this);
    item->TextSet(sText);
    item->IconSet(icon);
    item->m_dwItemStyle = dwItemStyle;
    item->m_lParam = lParam;
    TAB_ITEM_INFO* raw = item.get();
    m_items.insert(m_items.begin() + nIndex, std::move(item));
    // The selection stays on its item.
    if (m_nSelIndex >= nIndex)
        ++m_nSelIndex;
    OnTabWndItemInsert(nIndex, raw);
    Changed(bUpdateTabWnd);
    return raw;
}

LONG CExtTabWnd::ItemRemove(LONG nIndex, LONG nCountToRemove, bool bUpdateTabWnd)
{
    if (nIndex < 0 || nIndex >= ItemGetCount() || nCountToRemove <= 0)
        return 0;
    LONG count = std::min(nCountToRemove, ItemGetCount() - nIndex);
    OnTabWndRemoveItem(nIndex, count, true);
    m_items.erase(m_items.begin() + nIndex, m_items.begin() + nIndex + count);
    // A removed selection leaves none selected; the later items move up.
    if (m_nSelIndex >= nIndex && m_nSelIndex < nIndex + count)
        m_nSelIndex = -1;
    else if (m_nSelIndex >= nIndex + count)
        m_nSelIndex -= count;
    m_nPushedTrackingHitTest = __ETWH_NOWHERE;
    m_nHoverTrackingHitTest = __ETWH_NOWHERE;
    OnTabWndRemoveItem(nIndex, count, false);
    Changed(bUpdateTabWnd);
    return count;
}

void CExtTabWnd::ItemRemoveAll(bool bUpdateTabWnd)
{
    if (!m_items.empty())
        ItemRemove(0, ItemGetCount(), bUpdateTabWnd);
}

LONG CExtTabWnd::ItemGetVisibleCount() const
{
    return static_cast<LONG>(
        std::count_if(m_items.begin(), m_items.end(), [](const auto& item) { return item->VisibleGet(); }));
}

CExtTabWnd::TAB_ITEM_INFO* CExtTabWnd::ItemGet(LONG nIndex) const
{
    return nIndex >= 0 && nIndex < ItemGetCount() ? m_items[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

CString CExtTabWnd::ItemTextGet(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    return item ? item->TextGet() : CString();
}

void CExtTabWnd::ItemTextSet(LONG nIndex, LPCWSTR sText, bool bUpdateTabWnd)
{
    if (TAB_ITEM_INFO* item = ItemGet(nIndex)) {
        item->TextSet(sText);
        Changed(bUpdateTabWnd);
    }
}

LPARAM CExtTabWnd::ItemLParamGet(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    return item ? item->LParamGet() : 0;
}

void CExtTabWnd::ItemLParamSet(LONG nIndex, LPARAM lParam)
{
    if (TAB_ITEM_INFO* item = ItemGet(nIndex))
        item->LParamSet(lParam);
}

CString CExtTabWnd::ItemTooltipTextGet(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    return item ? item->TooltipTextGet() : CString();
}

void CExtTabWnd::ItemTooltipTextSet(LONG nIndex, LPCWSTR sText)
{
    if (TAB_ITEM_INFO* item = ItemGet(nIndex)) {
        item->TooltipTextSet(sText);
        UpdateToolTips();
    }
}

void CExtTabWnd::UpdateToolTips()
{
    if (!HasPeer(m_hWnd))
        return;
    if (!m_tips.m_hWnd) {
        bool any = std::any_of(m_items.begin(), m_items.end(),
                               [](const auto& item) { return !item->TooltipTextGet().IsEmpty(); });
        if (!any || !m_tips.Create(this))
            return;
    }
    for (int i = 1; i <= m_tipTools; ++i)
        m_tips.DelTool(this, static_cast<UINT_PTR>(i));
    m_tipTools = 0;
    for (auto& item : m_items) {
        if (item->TooltipTextGet().IsEmpty() || item->m_rcItem.IsRectEmpty())
            continue;
        CRect r(item->m_rcItem);
        m_tips.AddTool(this, item->TooltipTextGet(), &r, static_cast<UINT_PTR>(++m_tipTools));
    }
}

CExtCmdIcon& CExtTabWnd::ItemIconGet(LONG nIndex)
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    if (item)
        return item->IconGetRef();
    m_emptyIcon.Empty();
    return m_emptyIcon;
}

void CExtTabWnd::ItemIconSet(LONG nIndex, HICON hIcon, bool bCopyIcon, bool bUpdateTabWnd)
{
    if (TAB_ITEM_INFO* item = ItemGet(nIndex)) {
        item->IconSet(hIcon, bCopyIcon);
        Changed(bUpdateTabWnd);
    }
}

void CExtTabWnd::ItemIconSet(LONG nIndex, const CExtCmdIcon& icon, bool bUpdateTabWnd)
{
    if (TAB_ITEM_INFO* item = ItemGet(nIndex)) {
        item->IconSet(icon);
        Changed(bUpdateTabWnd);
    }
}

DWORD CExtTabWnd::ItemStyleGet(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    return item ? item->GetItemStyle() : 0;
}

DWORD CExtTabWnd::ModifyItemStyle(LONG nIndex, DWORD dwAdd, DWORD dwRemove, bool bUpdateTabWnd)
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    if (!item)
        return 0;
    DWORD old = item->ModifyItemStyle(dwAdd, dwRemove);
    Changed(bUpdateTabWnd);
    return old;
}

bool CExtTabWnd::ItemVisibleGet(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    return item && item->VisibleGet();
}

bool CExtTabWnd::ItemVisibleSet(LONG nIndex, bool bVisible, bool bUpdateTabWnd)
{
    if (!ItemGet(nIndex))
        return false;
    ModifyItemStyle(nIndex, bVisible ? 0 : __ETWI_INVISIBLE, bVisible ? __ETWI_INVISIBLE : 0, bUpdateTabWnd);
    return true;
}

bool CExtTabWnd::ItemEnabledGet(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    return item && item->EnabledGet();
}

void CExtTabWnd::ItemEnabledSet(LONG nIndex, bool bEnabled, bool bUpdateTabWnd)
{
    ModifyItemStyle(nIndex, bEnabled ? 0 : __ETWI_DISABLED, bEnabled ? __ETWI_DISABLED : 0, bUpdateTabWnd);
}

LONG CExtTabWnd::ItemFindByLParam(LPARAM lParam, LONG nIndexStartSearch) const
{
    for (LONG i = std::max<LONG>(nIndexStartSearch + 1, 0); i < ItemGetCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)]->LParamGet() == lParam)
            return i;
    return -1;
}

bool CExtTabWnd::ItemMove(LONG nIndex, LONG nIndexNew, bool bUpdateTabWnd)
{
    if (!ItemGet(nIndex) || nIndexNew < 0 || nIndexNew >= ItemGetCount())
        return false;
    if (nIndex == nIndexNew)
        return true;
    TAB_ITEM_INFO* selected = ItemGet(m_nSelIndex);
    auto item = std::move(m_items[static_cast<std::size_t>(nIndex)]);
    m_items.erase(m_items.begin() + nIndex);
    m_items.insert(m_items.begin() + nIndexNew, std::move(item));
    if (selected)
        m_nSelIndex = selected->GetIndexOf();
    OnTabWndItemPosChanged(nIndex, nIndexNew);
    Changed(bUpdateTabWnd);
    return true;
}

LONG CExtTabWnd::SelectionSet(LONG nSelIndex, bool bEnsureVisible, bool bUpdateTabWnd)
{
    if (nSelIndex < -1 || nSelIndex >= ItemGetCount())
        return m_nSelIndex;
    LONG old = m_nSelIndex;
    HWND self = m_hWnd;
    if (!OnTabWndSelectionChange(old, nSelIndex, true))
        return m_nSelIndex;
    // The hook may have changed the items; the index must still be one.
    if (nSelIndex >= ItemGetCount() || (self && !::IsWindow(self)))
        return m_nSelIndex;
    m_nSelIndex = nSelIndex;
    Changed(false);
    if (bEnsureVisible)
        ItemEnsureVisible(nSelIndex, false);
    OnTabWndSelectionChange(old, nSelIndex, false);
    if (bUpdateTabWnd && self && ::IsWindow(self))
        UpdateWindow();
    return m_nSelIndex;
}

// --- overridables
bool CExtTabWnd::OnTabWndSelectionChange(LONG, LONG, bool) { return true; }

bool CExtTabWnd::OnTabWndClickedItem(LONG nItemIndex, bool bButtonPressed, INT nMouseButton, UINT)
{
    if (bButtonPressed && nMouseButton == MK_LBUTTON && ItemEnabledGet(nItemIndex))
        SelectionSet(nItemIndex, true, true);
    return true;
}

bool CExtTabWnd::OnTabWndClickedButton(LONG nHitTest, bool bButtonPressed, INT nMouseButton, UINT)
{
    if (bButtonPressed && nMouseButton == MK_LBUTTON &&
        (nHitTest == __ETWH_BUTTON_LEFTUP || nHitTest == __ETWH_BUTTON_RIGHTDOWN)) {
        ScrollBy(nHitTest == __ETWH_BUTTON_LEFTUP ? -kScrollStep : kScrollStep);
        return true;
    }
    // The tab list: a menu of the visible items under the button; the one
    // chosen is selected and brought into view.
    if (nHitTest == __ETWH_BUTTON_TAB_LIST && !bButtonPressed && nMouseButton == MK_LBUTTON) {
        HMENU menu = ::CreatePopupMenu();
        for (LONG i = 0; i < ItemGetCount(); ++i)
            if (ItemVisibleGet(i))
                ::AppendMenuW(menu, MF_STRING | (i == m_nSelIndex ? MF_CHECKED : 0) |
                                        (ItemEnabledGet(i) ? 0 : MF_GRAYED),
                              static_cast<UINT_PTR>(i + 1), ItemTextGet(i));
        CRect rc(m_rcBtnTabList);
        ClientToScreen(&rc);
        HWND self = m_hWnd;
        auto chosen = static_cast<LONG>(
            ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_TOPALIGN, rc.right, rc.bottom, 0, self, nullptr));
        ::DestroyMenu(menu);
        if (chosen > 0 && ::IsWindow(self))
            SelectionSet(chosen - 1, true, true);
        return true;
    }
    // The close button closes the selected item on its release.
    if (nHitTest == __ETWH_BUTTON_CLOSE && !bButtonPressed && nMouseButton == MK_LBUTTON && SelectionGet() >= 0)
        return OnTabWndClickedItemCloseButton(SelectionGet());
    return true;
}

bool CExtTabWnd::OnTabWndClickedItemCloseButton(LONG) { return false; }
void CExtTabWnd::OnTabWndItemInsert(LONG, TAB_ITEM_INFO*) {}
void CExtTabWnd::OnTabWndRemoveItem(LONG, LONG, bool) {}
void CExtTabWnd::OnTabWndItemPosChanged(LONG, LONG) {}
bool CExtTabWnd::OnTabWndQueryItemEnabled(const TAB_ITEM_INFO* pTii) const { return pTii && pTii->EnabledGet(); }

CFont* CExtTabWnd::OnTabWndQueryItemFont(bool bSelected)
{
    return bSelected && SelectionBoldGet() ? &MakeFont(m_fontBold, true) : &MakeFont(m_fontNormal, false);
}

void CExtTabWnd::OnTabWndUpdateItemMeasure(TAB_ITEM_INFO* pTii, CDC& dcMeasure, CSize& sizePreCalc)
{
    if (!pTii)
        return;
    // Measured bold so that selecting does not move the neighbours.
    CSize text = TextSize(dcMeasure, OnTabWndQueryItemFont(true), pTii->TextGet());
    CSize icon = pTii->IconGetRef().IsEmpty() ? CSize(0, 0) : pTii->IconGetRef().GetSize();
    int cx = 2 * kItemPadX + text.cx + icon.cx + (icon.cx && text.cx ? kIconGap : 0);
    if (m_dwTabWndStyleEx & __ETWS_EX_CLOSE_ON_TABS)
        cx += kCloseBox + kIconGap;
    if (text.cy == 0)
        text.cy = TextSize(dcMeasure, OnTabWndQueryItemFont(true), L"Xg").cy;
    int cy = std::max(text.cy, icon.cy) + 2 * kItemPadY;
    sizePreCalc.cx = std::max<LONG>(sizePreCalc.cx, cx);
    sizePreCalc.cy = std::max<LONG>(sizePreCalc.cy, cy);
}

INT CExtTabWnd::OnTabWndButtonsCalcWidth(INT nButtonExtent, INT nBetweenButtonExtent)
{
    int n = m_bScrollButtons ? 2 : 0;
    for (DWORD bit : {__ETWS_SHOW_BTN_HELP, __ETWS_SHOW_BTN_TAB_LIST, __ETWS_SHOW_BTN_CLOSE})
        if (m_dwTabWndStyle & bit)
            ++n;
    return n ? n * (nButtonExtent + nBetweenButtonExtent) + nBetweenButtonExtent : 0;
}

void CExtTabWnd::OnTabWndButtonsRecalcLayout(CRect& rcButtonsArea, INT nButtonExtent, INT nBetweenButtonExtent)
{
    bool horz = OrientationIsHorizontal();
    // From the far end back: close, tab list, help, then the scroll pair.
    CRect* rects[] = {&m_rcBtnClose, &m_rcBtnTabList, &m_rcBtnHelp, &m_rcBtnDown, &m_rcBtnUp};
    bool shown[] = {(m_dwTabWndStyle & __ETWS_SHOW_BTN_CLOSE) != 0, (m_dwTabWndStyle & __ETWS_SHOW_BTN_TAB_LIST) != 0,
                    (m_dwTabWndStyle & __ETWS_SHOW_BTN_HELP) != 0, m_bScrollButtons, m_bScrollButtons};
    int end = horz ? rcButtonsArea.right : rcButtonsArea.bottom;
    for (int i = 0; i < 5; ++i) {
        if (!shown[i])
            continue;
        end -= nBetweenButtonExtent;
        if (horz) {
            int top = rcButtonsArea.top + (rcButtonsArea.Height() - nButtonExtent) / 2;
            rects[i]->SetRect(end - nButtonExtent, top, end, top + nButtonExtent);
        } else {
            int left = rcButtonsArea.left + (rcButtonsArea.Width() - nButtonExtent) / 2;
            rects[i]->SetRect(left, end - nButtonExtent, left + nButtonExtent, end);
        }
        end -= nButtonExtent;
    }
}

int CExtTabWnd::OnTabWndQueryStripExtent()
{
    CClientDC dc(this);
    bool horz = OrientationIsHorizontal();
    LONG extent = TextSize(dc, OnTabWndQueryItemFont(true), L"Xg").cy + 2 * kItemPadY;
    for (auto& item : m_items) {
        if (!item->VisibleGet())
            continue;
        CSize sz(0, 0);
        OnTabWndUpdateItemMeasure(item.get(), dc, sz);
        extent = std::max(extent, horz ? sz.cy : sz.cx);
    }
    return static_cast<int>(extent) + kItemsMargin + kNearBorder;
}

bool CExtTabWnd::_RecalcLayoutImpl()
{
    if (!GetSafeHwnd())
        return false;
    CRect client;
    GetClientRect(&client);
    bool horz = OrientationIsHorizontal();
    bool topLeft = OrientationIsTopLeft();
    for (CRect* r : {&m_rcBtnUp, &m_rcBtnDown, &m_rcBtnHelp, &m_rcBtnClose, &m_rcBtnTabList})
        r->SetRectEmpty();
    // The edge toward the page belongs to neither items nor buttons.
    CRect inner(client);
    m_rcTabNearBorderArea = client;
    if (horz) {
        if (topLeft) {
            m_rcTabNearBorderArea.top = client.bottom - kNearBorder;
            inner.bottom = m_rcTabNearBorderArea.top;
        } else {
            m_rcTabNearBorderArea.bottom = client.top + kNearBorder;
            inner.top = m_rcTabNearBorderArea.bottom;
        }
    } else if (topLeft) {
        m_rcTabNearBorderArea.left = client.right - kNearBorder;
        inner.right = m_rcTabNearBorderArea.left;
    } else {
        m_rcTabNearBorderArea.right = client.left + kNearBorder;
        inner.left = m_rcTabNearBorderArea.right;
    }
    CClientDC dc(this);
    LONG widest = 0;
    for (auto& item : m_items) {
        CSize sz(0, 0);
        if (item->VisibleGet())
            OnTabWndUpdateItemMeasure(item.get(), dc, sz);
        item->m_sizeLastMeasured = sz;
        widest = std::max(widest, horz ? sz.cx : sz.cy);
    }
    auto along = [&](const TAB_ITEM_INFO& item) {
        CSize sz = item.m_sizeLastMeasured;
        return (m_dwTabWndStyle & __ETWS_EQUAL_WIDTHS) ? widest : (horz ? sz.cx : sz.cy);
    };
    LONG total = kItemsMargin;
    for (auto& item : m_items)
        if (item->VisibleGet())
            total += along(*item);

    // The scroll pair shows when the items do not fit (always, without
    // automatic hiding).
    m_bScrollButtons = false;
    LONG innerLength = horz ? inner.Width() : inner.Height();
    bool overflow = total > innerLength - OnTabWndButtonsCalcWidth(kButtonExtent, kButtonGap);
    m_bScrollButtons = !m_items.empty() && (overflow || !AutoHideScrollGet());
    int buttons = OnTabWndButtonsCalcWidth(kButtonExtent, kButtonGap);
    CRect rcButtons(inner);
    m_rcTabItemsArea = inner;
    if (horz) {
        rcButtons.left = std::max<LONG>(inner.left, inner.right - buttons);
        m_rcTabItemsArea.right = rcButtons.left;
    } else {
        rcButtons.top = std::max<LONG>(inner.top, inner.bottom - buttons);
        m_rcTabItemsArea.bottom = rcButtons.top;
    }
    if (buttons > 0)
        OnTabWndButtonsRecalcLayout(rcButtons, kButtonExtent, kButtonGap);

    LONG areaLength = horz ? m_rcTabItemsArea.Width() : m_rcTabItemsArea.Height();
    m_nScrollMax = std::max<LONG>(0, total - areaLength);
    m_nScrollPos = std::clamp<LONG>(m_nScrollPos, 0, m_nScrollMax);
    LONG pos = (horz ? m_rcTabItemsArea.left : m_rcTabItemsArea.top) + kItemsMargin - m_nScrollPos;
    for (auto& item : m_items) {
        if (!item->VisibleGet()) {
            item->m_rcItem.SetRectEmpty();
            continue;
        }
        LONG length = along(*item);
        if (horz)
            item->m_rcItem.SetRect(pos, m_rcTabItemsArea.top + (topLeft ? kItemsMargin : 0), pos + length,
                                   m_rcTabItemsArea.bottom - (topLeft ? 0 : kItemsMargin));
        else
            item->m_rcItem.SetRect(m_rcTabItemsArea.left + (topLeft ? kItemsMargin : 0), pos,
                                   m_rcTabItemsArea.right - (topLeft ? 0 : kItemsMargin), pos + length);
        pos += length;
    }
    return true;
}

void CExtTabWnd::ScrollBy(LONG nDelta)
{
    LONG pos = std::clamp<LONG>(m_nScrollPos + nDelta, 0, m_nScrollMax);
    if (pos == m_nScrollPos)
        return;
    m_nScrollPos = pos;
    Changed(false);
}

void CExtTabWnd::ItemEnsureVisible(LONG nIndex, bool bUpdateTabWnd)
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    if (!item || !GetSafeHwnd())
        return;
    bool horz = OrientationIsHorizontal();
    const CRect& r = item->m_rcItem;
    LONG start = horz ? r.left - m_rcTabItemsArea.left : r.top - m_rcTabItemsArea.top;
    LONG end = horz ? r.right - m_rcTabItemsArea.right : r.bottom - m_rcTabItemsArea.bottom;
    if (start < 0)
        ScrollBy(start - kItemsMargin);
    else if (end > 0)
        ScrollBy(end);
    if (bUpdateTabWnd)
        UpdateWindow();
}

CRect CExtTabWnd::ItemCloseRect(LONG nIndex) const
{
    TAB_ITEM_INFO* item = ItemGet(nIndex);
    if (!item || !(m_dwTabWndStyleEx & __ETWS_EX_CLOSE_ON_TABS) || item->m_rcItem.IsRectEmpty())
        return CRect();
    if ((m_dwTabWndStyleEx & __ETWS_EX_CLOSE_ON_SELECTED_ONLY) && nIndex != m_nSelIndex)
        return CRect();
    const CRect& r = item->m_rcItem;
    int top = r.top + (r.Height() - kCloseBox) / 2;
    return CRect(r.right - kItemPadX - kCloseBox, top, r.right - kItemPadX, top + kCloseBox);
}

LONG CExtTabWnd::ItemHitTest(const POINT& ptClient) const
{
    CPoint pt(ptClient);
    struct {
        const CRect* rc;
        LONG code;
    } buttons[] = {{&m_rcBtnClose, __ETWH_BUTTON_CLOSE},
                   {&m_rcBtnTabList, __ETWH_BUTTON_TAB_LIST},
                   {&m_rcBtnHelp, __ETWH_BUTTON_HELP},
                   {&m_rcBtnUp, __ETWH_BUTTON_LEFTUP},
                   {&m_rcBtnDown, __ETWH_BUTTON_RIGHTDOWN}};
    for (auto& b : buttons)
        if (!b.rc->IsRectEmpty() && b.rc->PtInRect(pt))
            return b.code;
    // Items scrolled out of the area are not hit where they would lie.
    for (LONG i = 0; i < ItemGetCount() && m_rcTabItemsArea.PtInRect(pt); ++i) {
        const CRect& r = m_items[static_cast<std::size_t>(i)]->m_rcItem;
        if (!r.IsRectEmpty() && r.PtInRect(pt))
            return i;
    }
    if (m_rcTabItemsArea.PtInRect(pt))
        return __ETWH_ITEMS_AREA;
    CRect client;
    if (GetSafeHwnd()) {
        GetClientRect(&client);
        if (client.PtInRect(pt))
            return __ETWH_BORDER_AREA;
    }
    return __ETWH_NOWHERE;
}

// --- drawing
void CExtTabWnd::OnTabWndEraseClientArea(CDC& dc, CRect& rcClient, CRect&, CRect& rcTabNearBorderArea, DWORD,
                                         bool)
{
    dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_3DFACE));
    dc.FillSolidRect(&rcTabNearBorderArea, ::GetSysColor(COLOR_WINDOW));
}

void CExtTabWnd::OnTabWndDrawItem(CDC& dc, CRect&, LONG nItemIndex, TAB_ITEM_INFO* pTii, bool, bool bHorz,
                                  bool bSelected, bool bCenteredText, bool, bool, bool, const CRect& rcEntireItem,
                                  CSize, CFont* pFont, const CString& sText, CExtCmdIcon* pIcon)
{
    bool enabled = OnTabWndQueryItemEnabled(pTii);
    CRect r(rcEntireItem);
    if (bSelected) {
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
    } else if (bHorz) {
        dc.FillSolidRect(r.right - 1, r.top + 3, 1, std::max<LONG>(r.Height() - 6, 0), ::GetSysColor(COLOR_3DSHADOW));
    } else {
        dc.FillSolidRect(r.left + 3, r.bottom - 1, std::max<LONG>(r.Width() - 6, 0), 1, ::GetSysColor(COLOR_3DSHADOW));
    }
    CRect content(r.left + kItemPadX, r.top + kItemPadY, r.right - kItemPadX, r.bottom - kItemPadY);
    CRect close = ItemCloseRect(nItemIndex);
    if (!close.IsRectEmpty()) {
        content.right = close.left - kIconGap;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(L"\u00d7", -1, &close, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (pIcon && !pIcon->IsEmpty()) {
        CSize sz = pIcon->GetSize();
        PaintIcon(dc, *pIcon, content.left, r.top + (r.Height() - sz.cy) / 2, enabled);
        content.left += sz.cx + kIconGap;
    }
    if (sText.IsEmpty() || content.IsRectEmpty())
        return;
    CFont* old = pFont ? dc.SelectObject(pFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.DrawText(sText, -1, &content,
                (bCenteredText ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (old)
        dc.SelectObject(old);
}

void CExtTabWnd::OnTabWndDrawButton(CDC& dc, CRect& rcButton, LONG nHitTest, bool, bool bHorz, bool bEnabled,
                                    bool bHover, bool bPushed, bool)
{
    if (bPushed)
        dc.Draw3dRect(&rcButton, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
    else if (bHover)
        dc.Draw3dRect(&rcButton, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
    const wchar_t* glyph = nHitTest == __ETWH_BUTTON_CLOSE       ? L"\u00d7"
                           : nHitTest == __ETWH_BUTTON_TAB_LIST   ? L"\u25be"
                           : nHitTest == __ETWH_BUTTON_HELP       ? L"?"
                           : nHitTest == __ETWH_BUTTON_LEFTUP     ? (bHorz ? L"\u25c2" : L"\u25b4")
                           : nHitTest == __ETWH_BUTTON_RIGHTDOWN ? (bHorz ? L"\u25b8" : L"\u25be")
                                                                  : L"";
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.DrawText(glyph, -1, &rcButton, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CExtTabWnd::OnTabWndDrawEntire(CDC& dc, CRect& rcClient)
{
    bool horz = OrientationIsHorizontal();
    bool topLeft = OrientationIsTopLeft();
    OnTabWndEraseClientArea(dc, rcClient, m_rcTabItemsArea, m_rcTabNearBorderArea, OrientationGet(), false);
    bool centered = (m_dwTabWndStyle & __ETWS_CENTERED_TEXT) != 0;
    int saved = dc.SaveDC();
    dc.IntersectClipRect(&m_rcTabItemsArea);
    for (LONG i = 0; i < ItemGetCount(); ++i) {
        TAB_ITEM_INFO* item = m_items[static_cast<std::size_t>(i)].get();
        if (!item->VisibleGet() || item->m_rcItem.IsRectEmpty())
            continue;
        bool selected = i == m_nSelIndex;
        OnTabWndDrawItem(dc, m_rcTabItemsArea, i, item, topLeft, horz, selected,
                         centered || (item->GetItemStyle() & __ETWI_CENTERED_TEXT), false, false, false,
                         item->m_rcItem, item->m_sizeLastMeasured, OnTabWndQueryItemFont(selected), item->TextGet(),
                         &item->IconGetRef());
    }
    dc.RestoreDC(saved);
    struct {
        CRect* rc;
        LONG code;
        bool enabled;
    } buttons[] = {{&m_rcBtnClose, __ETWH_BUTTON_CLOSE, m_nSelIndex >= 0},
                   {&m_rcBtnTabList, __ETWH_BUTTON_TAB_LIST, true},
                   {&m_rcBtnHelp, __ETWH_BUTTON_HELP, true},
                   {&m_rcBtnUp, __ETWH_BUTTON_LEFTUP, m_nScrollPos > 0},
                   {&m_rcBtnDown, __ETWH_BUTTON_RIGHTDOWN, m_nScrollPos < m_nScrollMax}};
    for (auto& b : buttons)
        if (!b.rc->IsRectEmpty())
            OnTabWndDrawButton(dc, *b.rc, b.code, topLeft, horz, b.enabled,
                               m_nHoverTrackingHitTest == b.code,
                               m_bPushedTrackingButton && m_nPushedTrackingHitTest == b.code, false);
}

void CExtTabWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    OnTabWndDrawEntire(paint, client);
}

BOOL CExtTabWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtTabWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    _RecalcLayoutImpl();
    UpdateToolTips();
    Invalidate();
}

// --- mouse
void CExtTabWnd::Press(INT nMouseButton, UINT nFlags, CPoint point)
{
    HWND self = m_hWnd;
    LONG hit = ItemHitTest(point);
    if (hit >= 0) {
        m_nPushedTrackingMouseButton = nMouseButton;
        m_nPushedTrackingHitTest = hit;
        if (nMouseButton == MK_LBUTTON && ItemCloseRect(hit).PtInRect(point)) {
            // The close box acts on its release, like a button.
            m_bPushedTrackingButton = true;
            CExtMouseCaptureSink::SetCapture(self);
            return;
        }
        m_bPushedTrackingButton = false;
        OnTabWndClickedItem(hit, true, nMouseButton, nFlags);
    } else if (hit <= __ETWH_BUTTON_LEFTUP) {
        m_nPushedTrackingMouseButton = nMouseButton;
        m_nPushedTrackingHitTest = hit;
        m_bPushedTrackingButton = true;
        OnTabWndClickedButton(hit, true, nMouseButton, nFlags);
    } else {
        return;
    }
    // The handler may have destroyed the strip.
    if (::IsWindow(self) && m_nPushedTrackingHitTest != __ETWH_NOWHERE) {
        CExtMouseCaptureSink::SetCapture(self);
        Invalidate();
    }
}

void CExtTabWnd::Release(INT nMouseButton, UINT nFlags, CPoint point)
{
    LONG tracked = m_nPushedTrackingHitTest;
    bool button = m_bPushedTrackingButton;
    INT pressedWith = m_nPushedTrackingMouseButton;
    m_nPushedTrackingHitTest = __ETWH_NOWHERE;
    m_bPushedTrackingButton = false;
    ReleaseOwnCapture(m_hWnd);
    if (tracked == __ETWH_NOWHERE || pressedWith != nMouseButton)
        return;
    Invalidate();
    LONG hit = ItemHitTest(point);
    if (hit != tracked)
        return;
    if (tracked >= 0 && button) {
        if (ItemCloseRect(tracked).PtInRect(point))
            OnTabWndClickedItemCloseButton(tracked);
    } else if (tracked >= 0) {
        OnTabWndClickedItem(tracked, false, nMouseButton, nFlags);
    } else {
        OnTabWndClickedButton(tracked, false, nMouseButton, nFlags);
    }
}

void CExtTabWnd::OnLButtonDown(UINT nFlags, CPoint point) { Press(MK_LBUTTON, nFlags, point); }
void CExtTabWnd::OnLButtonUp(UINT nFlags, CPoint point) { Release(MK_LBUTTON, nFlags, point); }
// The second press of a double click is a press like the first.
void CExtTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point) { Press(MK_LBUTTON, nFlags, point); }
void CExtTabWnd::OnRButtonDown(UINT nFlags, CPoint point) { Press(MK_RBUTTON, nFlags, point); }
void CExtTabWnd::OnRButtonUp(UINT nFlags, CPoint point) { Release(MK_RBUTTON, nFlags, point); }
void CExtTabWnd::OnMButtonDown(UINT nFlags, CPoint point) { Press(MK_MBUTTON, nFlags, point); }
void CExtTabWnd::OnMButtonUp(UINT nFlags, CPoint point) { Release(MK_MBUTTON, nFlags, point); }

void CExtTabWnd::OnMouseMove(UINT, CPoint point)
{
    LONG hit = ItemHitTest(point);
    if (hit == m_nHoverTrackingHitTest)
        return;
    if (m_nHoverTrackingHitTest == __ETWH_NOWHERE) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    m_nHoverTrackingHitTest = hit;
    Invalidate();
}

void CExtTabWnd::OnMouseLeave()
{
    m_nHoverTrackingHitTest = __ETWH_NOWHERE;
    Invalidate();
}

void CExtTabWnd::OnCancelMode()
{
    m_nPushedTrackingHitTest = __ETWH_NOWHERE;
    m_bPushedTrackingButton = false;
    ReleaseOwnCapture(m_hWnd);
    CWnd::OnCancelMode();
}

// --- CExtTabFlatWnd
IMPLEMENT_DYNCREATE(CExtTabFlatWnd, CExtTabWnd)

void CExtTabFlatWnd::OnTabWndEraseClientArea(CDC& dc, CRect& rcClient, CRect&, CRect& rcTabNearBorderArea, DWORD,
                                             bool)
{
    dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_3DFACE));
    dc.FillSolidRect(&rcTabNearBorderArea, ::GetSysColor(COLOR_3DSHADOW));
}

void CExtTabFlatWnd::OnTabWndDrawItem(CDC& dc, CRect& rcTabItemsArea, LONG nItemIndex, TAB_ITEM_INFO* pTii,
                                      bool bTopLeft, bool bHorz, bool bSelected, bool bCenteredText,
                                      bool bGroupedMode, bool bInGroupActive, bool bInvertedVerticalMode,
                                      const CRect& rcEntireItem, CSize sizeTextMeasured, CFont* pFont,
                                      const CString& sText, CExtCmdIcon* pIcon)
{
    // A flat tab: a plain box, the selected one in the window colour; the
    // content is drawn as in the standard strip.
    CRect r(rcEntireItem);
    dc.FillSolidRect(&r, ::GetSysColor(bSelected ? COLOR_WINDOW : COLOR_3DFACE));
    COLORREF edge = ::GetSysColor(COLOR_3DSHADOW);
    if (bHorz) {
        dc.FillSolidRect(r.left, r.top, 1, r.Height(), edge);
        dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), edge);
    } else {
        dc.FillSolidRect(r.left, r.top, r.Width(), 1, edge);
        dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, edge);
    }
    CRect inner(r);
    inner.DeflateRect(1, 1);
    CExtTabWnd::OnTabWndDrawItem(dc, rcTabItemsArea, nItemIndex, pTii, bTopLeft, bHorz, false, bCenteredText,
                                 bGroupedMode, bInGroupActive, bInvertedVerticalMode, inner, sizeTextMeasured, pFont,
                                 sText, pIcon);
}

// --- the strip glue of the page containers
namespace platform::ui::detail {
CExtTabPageContainerWnd* TabPageContainerOf(const CWnd* strip)
{
    HWND h = strip ? strip->GetSafeHwnd() : nullptr;
    return h ? dynamic_cast<CExtTabPageContainerWnd*>(CWnd::FromHandlePermanent(::GetParent(h))) : nullptr;
}
bool ContainerSelectionChange(CExtTabPageContainerWnd* c, LONG nOld, LONG nNew, bool bPre)
{
    return c->OnTabWndSelectionChange(nOld, nNew, bPre);
}
bool ContainerClickedCloseButton(CExtTabPageContainerWnd* c, LONG nIndex)
{
    return c->OnTabWndClickedItemCloseButton(nIndex);
}
bool ContainerClickedButton(CExtTabPageContainerWnd* c, LONG nHitTest, bool bPressed, INT nButton, UINT nFlags)
{
    return c->OnTabWndClickedButton(nHitTest, bPressed, nButton, nFlags);
}
void ContainerItemPosChanged(CExtTabPageContainerWnd* c, LONG nIndex, LONG nIndexNew)
{
    c->OnTabWndItemPosChanged(nIndex, nIndexNew);
}
bool ContainerPageEnabled(const CWnd*, LPARAM lParam)
{
    auto page = reinterpret_cast<HWND>(lParam);
    return !page || !::IsWindow(page) || ::IsWindowEnabled(page);
}
}  // namespace platform::ui::detail

// --- CExtTabPageContainerWnd
IMPLEMENT_DYNCREATE(CExtTabPageContainerWnd, CWnd)
IMPLEMENT_DYNCREATE(CExtTabPageContainerFlatWnd, CExtTabPageContainerWnd)

namespace {
constexpr UINT kStripId = 0x7FFE;
// What the container keeps for its strip until the strip exists.
struct PendingTabStyle {
    DWORD style = __ETWS_DEFAULT;
    DWORD styleEx = 0;
};
}  // namespace

CExtTabPageContainerWnd::CExtTabPageContainerWnd() = default;

CExtTabPageContainerWnd::~CExtTabPageContainerWnd()
{
    if (m_pWndTab) {
        if (m_pWndTab->GetSafeHwnd())
            m_pWndTab->DestroyWindow();
        delete m_pWndTab;
    }
}

BEGIN_MESSAGE_MAP(CExtTabPageContainerWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CExtTabPageContainerWnd::Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID, DWORD dwWindowStyle,
                                     CCreateContext* pContext)
{
    RegisterBuiltinClasses();
    if (!CWnd::Create(__PROF_UIS_TAB_PAGE_CONTAINER_CLASS_NAME, nullptr, dwWindowStyle, rcWnd, pParentWnd,
                      nDlgCtrlID, pContext))
        return FALSE;
    EnsureTab();
    _RealignAllImpl();
    return TRUE;
}

int CExtTabPageContainerWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return EnsureTab() ? 0 : -1;
}

void CExtTabPageContainerWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    EnsureTab();
    _RealignAllImpl();
}

void CExtTabPageContainerWnd::OnDestroy()
{
    if (m_pWndTab && m_pWndTab->GetSafeHwnd())
        m_pWndTab->DestroyWindow();
    CWnd::OnDestroy();
}

CExtTabWnd* CExtTabPageContainerWnd::OnTabWndGetTabImpl() { return new CExtTWPC<CExtTabWnd>; }
CExtTabWnd* CExtTabPageContainerFlatWnd::OnTabWndGetTabImpl() { return new CExtTWPC<CExtTabFlatWnd>; }

bool CExtTabPageContainerWnd::EnsureTab() const
{
    auto* self = const_cast<CExtTabPageContainerWnd*>(this);
    if (m_pWndTab && m_pWndTab->GetSafeHwnd())
        return true;
    if (!GetSafeHwnd() || !HasPeer(m_hWnd))
        return false;
    if (!m_pWndTab)
        self->m_pWndTab = self->OnTabWndGetTabImpl();
    if (!m_pWndTab)
        return false;
    // Styles set before the strip existed were kept on the object.
    DWORD style = m_pWndTab->GetTabWndStyle();
    if (!m_pWndTab->Create(self, CRect(0, 0, 0, 0), kStripId, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, style))
        return false;
    return true;
}

CExtTabWnd* CExtTabPageContainerWnd::GetSafeTabWindow() const
{
    EnsureTab();
    return m_pWndTab && m_pWndTab->GetSafeHwnd() ? m_pWndTab : nullptr;
}

bool CExtTabPageContainerWnd::PageInsert(HWND hWnd, LPCWSTR sItemText, HICON hIcon, bool bCopyIcon, int nPos,
                                         bool bSelect)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (!tab || !hWnd || !::IsWindow(hWnd) || hWnd == m_hWnd || PageFind(hWnd) >= 0)
        return false;
    if (::GetParent(hWnd) != m_hWnd)
        ::SetParent(hWnd, m_hWnd);
    ::ShowWindow(hWnd, SW_HIDE);
    if (!tab->ItemInsert(sItemText, hIcon, bCopyIcon, 0, nPos, reinterpret_cast<LPARAM>(hWnd), false))
        return false;
    _RealignAllImpl();
    if (bSelect)
        tab->SelectionSet(tab->ItemFindByLParam(reinterpret_cast<LPARAM>(hWnd)), true, false);
    tab->UpdateTabWnd(false);
    return true;
}

int CExtTabPageContainerWnd::PageRemove(int nIndex, int nCountToRemove, bool bDestroyPageWnd)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (!tab || nIndex < 0 || nIndex >= PageGetCount() || nCountToRemove <= 0)
        return 0;
    int count = std::min(nCountToRemove, PageGetCount() - nIndex);
    std::vector<HWND> windows;
    for (int i = 0; i < count; ++i)
        windows.push_back(PageHwndGetSafe(nIndex + i));
    tab->ItemRemove(nIndex, count, false);
    for (HWND h : windows) {
        if (!h || !::IsWindow(h))
            continue;
        if (bDestroyPageWnd)
            ::DestroyWindow(h);
        else
            ::ShowWindow(h, SW_HIDE);
    }
    if (::IsWindow(m_hWnd)) {
        _RealignAllImpl();
        tab->UpdateTabWnd(false);
    }
    return count;
}

void CExtTabPageContainerWnd::PageRemoveAll(bool bDestroyPageWnd)
{
    if (int n = PageGetCount())
        PageRemove(0, n, bDestroyPageWnd);
}

bool CExtTabPageContainerWnd::PageMove(int nIndex, int nIndexNew, bool bUpdateTabWnd)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    return tab && tab->ItemMove(nIndex, nIndexNew, bUpdateTabWnd);
}

int CExtTabPageContainerWnd::PageGetCount() const
{
    return m_pWndTab ? static_cast<int>(m_pWndTab->ItemGetCount()) : 0;
}

HWND CExtTabPageContainerWnd::PageHwndGetSafe(int nIndex) const
{
    if (!m_pWndTab || !m_pWndTab->ItemGet(nIndex))
        return nullptr;
    auto h = reinterpret_cast<HWND>(m_pWndTab->ItemLParamGet(nIndex));
    return ::IsWindow(h) ? h : nullptr;
}

bool CExtTabPageContainerWnd::PageHwndSet(int nIndex, HWND hWnd)
{
    if (!m_pWndTab || !m_pWndTab->ItemGet(nIndex) || !hWnd || !::IsWindow(hWnd))
        return false;
    int other = PageFind(hWnd);
    if (other >= 0 && other != nIndex)
        return false;
    if (::GetParent(hWnd) != m_hWnd)
        ::SetParent(hWnd, m_hWnd);
    m_pWndTab->ItemLParamSet(nIndex, reinterpret_cast<LPARAM>(hWnd));
    if (nIndex == PageSelectionGet())
        ShowSelectedPage();
    else
        ::ShowWindow(hWnd, SW_HIDE);
    return true;
}

int CExtTabPageContainerWnd::PageFind(HWND hWnd) const
{
    return m_pWndTab && hWnd ? static_cast<int>(m_pWndTab->ItemFindByLParam(reinterpret_cast<LPARAM>(hWnd))) : -1;
}

CString CExtTabPageContainerWnd::PageTextGet(int nIndex) const
{
    return m_pWndTab ? m_pWndTab->ItemTextGet(nIndex) : CString();
}

void CExtTabPageContainerWnd::PageTextSet(int nIndex, LPCWSTR sText)
{
    if (m_pWndTab)
        m_pWndTab->ItemTextSet(nIndex, sText, false);
}

CString CExtTabPageContainerWnd::PageTooltipTextGet(int nIndex) const
{
    return m_pWndTab ? m_pWndTab->ItemTooltipTextGet(nIndex) : CString();
}

void CExtTabPageContainerWnd::PageTooltipTextSet(int nIndex, LPCWSTR sText)
{
    if (m_pWndTab)
        m_pWndTab->ItemTooltipTextSet(nIndex, sText);
}

void CExtTabPageContainerWnd::PageIconSet(int nIndex, HICON hIcon, bool bCopyIcon)
{
    if (m_pWndTab)
        m_pWndTab->ItemIconSet(nIndex, hIcon, bCopyIcon, false);
}

bool CExtTabPageContainerWnd::PageVisibleGet(int nIndex) const { return m_pWndTab && m_pWndTab->ItemVisibleGet(nIndex); }

bool CExtTabPageContainerWnd::PageVisibleSet(int nIndex, bool bVisible)
{
    if (!m_pWndTab || !m_pWndTab->ItemVisibleSet(nIndex, bVisible, false))
        return false;
    // A hidden tab's page is not shown either.
    if (!bVisible && nIndex == PageSelectionGet())
        if (HWND h = PageHwndGetSafe(nIndex); h && ::GetParent(h) == m_hWnd)
            ::ShowWindow(h, SW_HIDE);
    _RealignAllImpl();
    return true;
}

bool CExtTabPageContainerWnd::PageEnabledGet(int nIndex) const
{
    HWND h = PageHwndGetSafe(nIndex);
    return h && ::IsWindowEnabled(h);
}

int CExtTabPageContainerWnd::PageSelectionGet() const
{
    return m_pWndTab ? static_cast<int>(m_pWndTab->SelectionGet()) : -1;
}

bool CExtTabPageContainerWnd::PageSelectionSet(int nIndex)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (!tab || nIndex < 0 || nIndex >= PageGetCount())
        return false;
    return tab->SelectionSet(nIndex, true, false) == nIndex;
}

DWORD CExtTabPageContainerWnd::GetTabStyle() const
{
    EnsureTab();
    return m_pWndTab ? m_pWndTab->GetTabWndStyle() : __ETWS_DEFAULT;
}

DWORD CExtTabPageContainerWnd::ModifyTabStyle(DWORD dwAdd, DWORD dwRemove, bool bUpdate)
{
    // Kept on the strip object, which takes its window later when need be.
    if (!m_pWndTab)
        m_pWndTab = OnTabWndGetTabImpl();
    if (!m_pWndTab)
        return 0;
    DWORD old = m_pWndTab->ModifyTabWndStyle(dwRemove, dwAdd, bUpdate);
    _RealignAllImpl();
    return old;
}

DWORD CExtTabPageContainerWnd::GetTabStyleEx() const
{
    EnsureTab();
    return m_pWndTab ? m_pWndTab->GetTabWndStyleEx() : 0;
}

DWORD CExtTabPageContainerWnd::ModifyTabStyleEx(DWORD dwAdd, DWORD dwRemove, bool bUpdate)
{
    // Kept on the strip object, which takes its window later when need be.
    if (!m_pWndTab)
        m_pWndTab = OnTabWndGetTabImpl();
    if (!m_pWndTab)
        return 0;
    DWORD old = m_pWndTab->ModifyTabWndStyleEx(dwRemove, dwAdd, bUpdate);
    _RealignAllImpl();
    return old;
}

DWORD CExtTabPageContainerWnd::OrientationGet() const { return GetTabStyle() & __ETWS_ORIENT_MASK; }

void CExtTabPageContainerWnd::OrientationSet(DWORD dwOrientation, bool bUpdate)
{
    ModifyTabStyle(dwOrientation & __ETWS_ORIENT_MASK, __ETWS_ORIENT_MASK, bUpdate);
}

void CExtTabPageContainerWnd::SwitchTabStyle(DWORD dwBit, bool bOn)
{
    ModifyTabStyle(bOn ? dwBit : 0, bOn ? 0 : dwBit);
}

void CExtTabPageContainerWnd::AutoHideScrollSet(bool bAutoHide) { SwitchTabStyle(__ETWS_AUTOHIDE_SCROLL, bAutoHide); }
void CExtTabPageContainerWnd::ShowBtnClose(bool bShow) { SwitchTabStyle(__ETWS_SHOW_BTN_CLOSE, bShow); }
void CExtTabPageContainerWnd::ShowBtnHelp(bool bShow) { SwitchTabStyle(__ETWS_SHOW_BTN_HELP, bShow); }
void CExtTabPageContainerWnd::ShowBtnTabList(bool bShow) { SwitchTabStyle(__ETWS_SHOW_BTN_TAB_LIST, bShow); }

void CExtTabPageContainerWnd::UpdateTabWnd(bool bImmediate)
{
    _RealignAllImpl();
    if (CExtTabWnd* tab = GetSafeTabWindow())
        tab->UpdateTabWnd(bImmediate);
}

bool CExtTabPageContainerWnd::OnTabWndSelectionChange(LONG nOldItemIndex, LONG nNewItemIndex, bool bPreSelectionTest)
{
    if (bPreSelectionTest)
        return true;
    // Only the page left is hidden: a page shown elsewhere (-1) stays as it is.
    if (nOldItemIndex >= 0 && nOldItemIndex != nNewItemIndex)
        if (HWND h = PageHwndGetSafe(static_cast<int>(nOldItemIndex)); h && ::GetParent(h) == m_hWnd)
            ::ShowWindow(h, SW_HIDE);
    ShowSelectedPage();
    return true;
}

bool CExtTabPageContainerWnd::OnTabWndClickedItemCloseButton(LONG) { return false; }

bool CExtTabPageContainerWnd::OnTabWndClickedButton(LONG nHitTest, bool bButtonPressed, INT nMouseButton, UINT)
{
    if (nHitTest == __ETWH_BUTTON_CLOSE && !bButtonPressed && nMouseButton == MK_LBUTTON && PageSelectionGet() >= 0)
        return OnTabWndClickedItemCloseButton(PageSelectionGet());
    return true;
}

void CExtTabPageContainerWnd::OnTabWndItemPosChanged(LONG, LONG) {}

void CExtTabPageContainerWnd::ShowSelectedPage()
{
    _RealignAllImpl();
    HWND h = PageHwndGetSafe(PageSelectionGet());
    if (h && ::GetParent(h) == m_hWnd && PageVisibleGet(PageSelectionGet()))
        ::ShowWindow(h, SW_SHOW);
}

void CExtTabPageContainerWnd::_RealignAllImpl()
{
    if (!GetSafeHwnd() || !m_pWndTab || !m_pWndTab->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    int extent = std::min<int>(m_pWndTab->OnTabWndQueryStripExtent(),
                               m_pWndTab->OrientationIsHorizontal() ? client.Height() : client.Width());
    CRect strip(client), page(client);
    switch (m_pWndTab->OrientationGet()) {
    case __ETWS_ORIENT_BOTTOM:
        strip.top = client.bottom - extent;
        page.bottom = strip.top;
        break;
    case __ETWS_ORIENT_LEFT:
        strip.right = client.left + extent;
        page.left = strip.right;
        break;
    case __ETWS_ORIENT_RIGHT:
        strip.left = client.right - extent;
        page.right = strip.left;
        break;
    default:
        strip.bottom = client.top + extent;
        page.top = strip.bottom;
        break;
    }
    m_pWndTab->MoveWindow(&strip, TRUE);
    HWND h = PageHwndGetSafe(PageSelectionGet());
    if (h && ::GetParent(h) == m_hWnd)
        ::MoveWindow(h, page.left, page.top, page.Width(), page.Height(), TRUE);
}

void CExtTabPageContainerWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    _RealignAllImpl();
}

void CExtTabPageContainerWnd::DoPaint(CDC* pDC)
{
    if (!pDC)
        return;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
}

void CExtTabPageContainerWnd::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CExtTabPageContainerWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// --- CExtPageContainerWnd
IMPLEMENT_DYNCREATE(CExtPageContainerWnd, CWnd)

CExtPageContainerWnd::PAGE_ITEM_INFO::PAGE_ITEM_INFO(CExtPageContainerWnd* pContainer, HWND hWndPage)
    : m_pContainer(pContainer), m_hWndPage(hWndPage)
{
}

DWORD CExtPageContainerWnd::PAGE_ITEM_INFO::ModifyFlags(DWORD dwAdd, DWORD dwRemove)
{
    DWORD old = m_dwFlags;
    m_dwFlags = (m_dwFlags & ~dwRemove) | dwAdd;
    return old;
}

void CExtPageContainerWnd::PAGE_ITEM_INFO::InitialRectSet(const RECT& rc)
{
    m_rcInitial = rc;
    m_rcItem.bottom = m_rcItem.top + m_rcInitial.Height();
}

CFont& CExtPageContainerWnd::PAGE_ITEM_INFO::GetCaptionFont(bool bHorzLayout) const
{
    CFont* font = m_pContainer->OnPageContainerQueryItemFont(const_cast<PAGE_ITEM_INFO*>(this), bHorzLayout);
    if (font && font->GetSafeHandle())
        return *font;
    return MakeFont(m_pContainer->m_captionFont, true);
}

CExtPageContainerWnd::CExtPageContainerWnd() = default;
CExtPageContainerWnd::~CExtPageContainerWnd() = default;

BEGIN_MESSAGE_MAP(CExtPageContainerWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BOOL CExtPageContainerWnd::Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID, DWORD dwPageContainerStyle,
                                  DWORD dwWindowStyle, CCreateContext* pContext)
{
    RegisterBuiltinClasses();
    m_dwStyle = dwPageContainerStyle;
    return CWnd::Create(__PROF_UIS_PAGE_CONTAINER_CLASS_NAME, nullptr, dwWindowStyle, rcWnd, pParentWnd, nDlgCtrlID,
                        pContext);
}

int CExtPageContainerWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CExtPageContainerWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if (HasPeer(m_hWnd))
        _RecalcLayoutImpl();
}

DWORD CExtPageContainerWnd::ModifyPageContainerStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdatePageContainerWnd)
{
    DWORD old = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if (GetSafeHwnd())
        UpdatePageContainerWnd(bUpdatePageContainerWnd);
    return old;
}

CExtPageContainerWnd::PAGE_ITEM_INFO* CExtPageContainerWnd::PageInsert(HWND hWndPage, LPCWSTR sText, HICON hIcon,
                                                                       bool bCopyIcon, LONG nPos, bool bExpanded,
                                                                       bool bUpdatePageContainerWnd)
{
    if (!GetSafeHwnd() || !hWndPage || !::IsWindow(hWndPage) || hWndPage == m_hWnd || PageFind(hWndPage) >= 0)
        return nullptr;
    if (nPos < 0 || nPos > PageGetCount())
        nPos = PageGetCount();
    if (::GetParent(hWndPage) != m_hWnd)
        ::SetParent(hWndPage, m_hWnd);
    auto page = std::make_unique<PAGE_ITEM_INFO>(this, hWndPage);
    page->TextSet(sText);
    if (hIcon)
        page->m_icon.AssignFromHICON(hIcon, bCopyIcon);
    // The page keeps the height it was made with until one is set.
    CRect rc;
    ::GetWindowRect(hWndPage, &rc);
    if (rc.Height() <= 0)
        rc.bottom = rc.top + kDefaultPageHeight;
    page->m_rcInitial = rc;
    page->m_rcItem.SetRect(0, 0, 0, rc.Height());
    if (bExpanded)
        page->m_dwFlags |= __EPCIS_EXPANDED;
    PAGE_ITEM_INFO* raw = page.get();
    m_pages.insert(m_pages.begin() + nPos, std::move(page));
    UpdatePageContainerWnd(bUpdatePageContainerWnd);
    return raw;
}

LONG CExtPageContainerWnd::PageRemove(LONG nPos, LONG nCount, bool bDestroyPageWnd, bool bUpdatePageContainerWnd)
{
    if (nPos < 0 || nPos >= PageGetCount() || nCount <= 0)
        return 0;
    LONG count = std::min(nCount, PageGetCount() - nPos);
    std::vector<HWND> windows;
    for (LONG i = 0; i < count; ++i)
        windows.push_back(m_pages[static_cast<std::size_t>(nPos + i)]->GetSafePageHwnd());
    m_pages.erase(m_pages.begin() + nPos, m_pages.begin() + nPos + count);
    m_nPressed = -1;
    for (HWND h : windows) {
        if (!h)
            continue;
        if (bDestroyPageWnd)
            ::DestroyWindow(h);
        else
            ::ShowWindow(h, SW_HIDE);
    }
    if (::IsWindow(m_hWnd))
        UpdatePageContainerWnd(bUpdatePageContainerWnd);
    return count;
}

void CExtPageContainerWnd::PageRemoveAll(bool bDestroyPageWnd, bool bUpdatePageContainerWnd)
{
    if (LONG n = PageGetCount())
        PageRemove(0, n, bDestroyPageWnd, bUpdatePageContainerWnd);
}

CExtPageContainerWnd::PAGE_ITEM_INFO* CExtPageContainerWnd::PageGetInfo(LONG nPos) const
{
    return nPos >= 0 && nPos < PageGetCount() ? m_pages[static_cast<std::size_t>(nPos)].get() : nullptr;
}

LONG CExtPageContainerWnd::PageGetIndexOf(const PAGE_ITEM_INFO* pPageInfo) const
{
    for (LONG i = 0; i < PageGetCount(); ++i)
        if (m_pages[static_cast<std::size_t>(i)].get() == pPageInfo)
            return i;
    return -1;
}

LONG CExtPageContainerWnd::PageFind(HWND hWndPage) const
{
    for (LONG i = 0; i < PageGetCount(); ++i)
        if (hWndPage && m_pages[static_cast<std::size_t>(i)]->m_hWndPage == hWndPage)
            return i;
    return -1;
}

bool CExtPageContainerWnd::PageExpand(LONG nPos, bool bExpand, bool bEnsureVisible, bool bUpdatePageContainerWnd)
{
    PAGE_ITEM_INFO* page = PageGetInfo(nPos);
    if (!page)
        return false;
    if (page->IsExpanded() == bExpand)
        return true;
    HWND self = m_hWnd;
    if (!OnPageContainerItemExpanding(nPos, bExpand))
        return false;
    // The hook may have removed pages.
    if (PageGetInfo(nPos) != page)
        return false;
    std::vector<std::pair<LONG, bool>> changes{{nPos, bExpand}};
    page->ModifyFlags(bExpand ? __EPCIS_EXPANDED : 0, bExpand ? 0 : __EPCIS_EXPANDED);
    if (m_dwStyle & __EPCWS_SINGLE_EXPANDED) {
        if (bExpand) {
            for (LONG i = 0; i < PageGetCount(); ++i)
                if (i != nPos && m_pages[static_cast<std::size_t>(i)]->IsExpanded()) {
                    m_pages[static_cast<std::size_t>(i)]->ModifyFlags(0, __EPCIS_EXPANDED);
                    changes.emplace_back(i, false);
                }
        } else if (PageGetCount() > 1) {
            // One page always stays open: the first other one.
            LONG other = nPos == 0 ? 1 : 0;
            m_pages[static_cast<std::size_t>(other)]->ModifyFlags(__EPCIS_EXPANDED);
            changes.emplace_back(other, true);
        }
    }
    _RecalcLayoutImpl();
    for (auto [index, expanded] : changes) {
        if (self && !::IsWindow(self))
            return true;
        OnPageContainerItemExpanded(index, expanded);
    }
    if (bEnsureVisible && PageGetInfo(nPos)) {
        CRect client;
        GetClientRect(&client);
        const CRect& cap = PageGetInfo(nPos)->m_rcCaption;
        if (cap.top < client.top || cap.bottom > client.bottom)
            ScrollPosAdjust(m_nScrollPos + cap.top, false);
    }
    UpdatePageContainerWnd(bUpdatePageContainerWnd);
    return true;
}

LONG CExtPageContainerWnd::ScrollRangeGet() const
{
    if (!GetSafeHwnd())
        return 0;
    CRect client;
    GetClientRect(&client);
    return std::max<LONG>(0, m_nContentExtent - client.Height());
}

void CExtPageContainerWnd::ScrollPosAdjust(LONG nPos, bool bUpdatePageContainerWnd)
{
    LONG pos = std::clamp<LONG>(nPos, 0, ScrollRangeGet());
    if (pos == m_nScrollPos)
        return;
    m_nScrollPos = pos;
    UpdatePageContainerWnd(bUpdatePageContainerWnd);
}

void CExtPageContainerWnd::UpdatePageContainerWnd(bool bUpdateNow)
{
    if (!GetSafeHwnd())
        return;
    _RecalcLayoutImpl();
    Invalidate();
    if (bUpdateNow)
        UpdateWindow();
}

void CExtPageContainerWnd::_RecalcLayoutImpl()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    bool horz = IsHorizontalLayout();
    CRect border;
    CSize rounders(0, 0);
    LONG between = 0, afterCaption = 0;
    OnPageContainerMeasurePageBorderInfo(dc, border, rounders, between, afterCaption, horz);
    // Measured twice: the second pass knows whether the scroll area takes room.
    for (int pass = 0; pass < 2; ++pass) {
        bool scrollArea = (m_dwStyle & __EPCWS_SCROLL_POS_AREA) && m_nContentExtent > client.Height();
        LONG width = client.Width() - (scrollArea ? kScrollPosAreaWidth : 0);
        m_rcScrollPosArea = scrollArea ? CRect(width, 0, client.right, client.bottom) : CRect();
        m_nScrollPos = std::clamp<LONG>(m_nScrollPos, 0, std::max<LONG>(0, m_nContentExtent - client.Height()));
        LONG y = -m_nScrollPos;
        for (LONG i = 0; i < PageGetCount(); ++i) {
            PAGE_ITEM_INFO* page = m_pages[static_cast<std::size_t>(i)].get();
            CSize caption(width, 0), text(0, 0);
            OnPageContainerMeasureCaptionSize(dc, horz, page, PageGetInfo(i + 1), caption, text);
            page->m_rcCaption.SetRect(0, y, width, y + caption.cy);
            y += caption.cy + afterCaption;
            LONG h = page->m_rcItem.Height() > 0 ? page->m_rcItem.Height() : kDefaultPageHeight;
            page->m_rcItem.SetRect(0, y, width, y + h);
            if (page->IsExpanded())
                y += h + between;
        }
        m_nContentExtent = y + m_nScrollPos;
    }
    for (auto& page : m_pages) {
        HWND h = page->GetSafePageHwnd();
        if (!h || ::GetParent(h) != m_hWnd)
            continue;
        if (!page->IsExpanded()) {
            ::ShowWindow(h, SW_HIDE);
            continue;
        }
        CRect r(page->m_rcItem);
        r.DeflateRect(border.left, border.top, border.right, border.bottom);
        ::MoveWindow(h, r.left, r.top, std::max<LONG>(r.Width(), 0), std::max<LONG>(r.Height(), 0), TRUE);
        ::ShowWindow(h, SW_SHOWNA);
    }
}

// --- overridables
bool CExtPageContainerWnd::OnPageContainerItemExpanding(LONG, bool) { return true; }
void CExtPageContainerWnd::OnPageContainerItemExpanded(LONG, bool) {}

bool CExtPageContainerWnd::OnPageContainerCaptionPressed(LONG nPos, bool bPressed)
{
    if (bPressed || !(m_dwStyle & __EPCWS_CAPTION_TOGGLE))
        return false;
    PAGE_ITEM_INFO* page = PageGetInfo(nPos);
    return page && PageExpand(nPos, !page->IsExpanded(), true, true);
}

void CExtPageContainerWnd::OnPageContainerMeasureCaptionSize(CDC& dc, bool bHorzLayout, PAGE_ITEM_INFO* pPageInfo,
                                                             PAGE_ITEM_INFO*, CSize& sizeCaption, CSize& sizeText)
{
    if (!pPageInfo)
        return;
    sizeText = TextSize(dc, &pPageInfo->GetCaptionFont(bHorzLayout), pPageInfo->TextGet());
    if (sizeText.cy == 0)
        sizeText.cy = TextSize(dc, &pPageInfo->GetCaptionFont(bHorzLayout), L"Xg").cy;
    CExtCmdIcon* icon = OnPageContainerQueryItemIcon(pPageInfo);
    LONG iconHeight = icon && !icon->IsEmpty() ? icon->GetSize().cy : 0;
    sizeCaption.cy = std::max<LONG>({sizeText.cy + 8, iconHeight + 4, kCaptionMinHeight});
}

void CExtPageContainerWnd::OnPageContainerMeasurePageBorderInfo(CDC&, CRect& rcPageBorder, CSize& sizeRounders,
                                                                LONG& nSpaceBetweenPages, LONG& nSpaceAfterCaption,
                                                                bool)
{
    int b = (m_dwStyle & __EPCWS_PAGE_BORDERS) ? 1 : 0;
    rcPageBorder.SetRect(b, b, b, b);
    sizeRounders = CSize(0, 0);
    nSpaceBetweenPages = 0;
    nSpaceAfterCaption = 0;
}

CFont* CExtPageContainerWnd::OnPageContainerQueryItemFont(PAGE_ITEM_INFO*, bool)
{
    return &MakeFont(m_captionFont, true);
}

CExtCmdIcon* CExtPageContainerWnd::OnPageContainerQueryItemIcon(PAGE_ITEM_INFO* pPageInfo)
{
    return pPageInfo ? &pPageInfo->m_icon : nullptr;
}

void CExtPageContainerWnd::OnPageContainerEraseEntire(CDC& dc, CRect rcClient)
{
    dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_3DFACE));
}

void CExtPageContainerWnd::OnPageContainerEraseItem(CDC& dc, PAGE_ITEM_INFO*, CRect rcItem, CRect, CRect)
{
    if (!rcItem.IsRectEmpty())
        dc.FillSolidRect(&rcItem, ::GetSysColor(COLOR_WINDOW));
}

void CExtPageContainerWnd::OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO*, CRect rcCaption)
{
    dc.FillSolidRect(&rcCaption, ::GetSysColor(COLOR_3DFACE));
    dc.Draw3dRect(&rcCaption, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
}

void CExtPageContainerWnd::OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption)
{
    if (!pPageInfo || rcCaption.IsRectEmpty())
        return;
    OnPageContainerEraseCaption(dc, pPageInfo, rcCaption);
    CRect rc(rcCaption);
    rc.DeflateRect(4, 0);
    if (CExtCmdIcon* icon = OnPageContainerQueryItemIcon(pPageInfo); icon && !icon->IsEmpty()) {
        CSize sz = icon->GetSize();
        PaintIcon(dc, *icon, rc.left, rc.top + (rc.Height() - sz.cy) / 2, true);
        rc.left += sz.cx + kIconGap;
    }
    CFont* old = dc.SelectObject(&pPageInfo->GetCaptionFont(IsHorizontalLayout()));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(pPageInfo->TextGet(), -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CExtPageContainerWnd::OnPageContainerEraseScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG, LONG)
{
    dc.FillSolidRect(&rcScrollPosArea, ::GetSysColor(COLOR_3DFACE));
}

void CExtPageContainerWnd::OnPageContainerDrawScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG nScrollPos,
                                                            LONG nScrollSize)
{
    if (rcScrollPosArea.Height() < 2 || nScrollSize <= 0)
        return;
    LONG extent = rcScrollPosArea.Height();
    LONG thumb = std::max<LONG>(extent * extent / (extent + nScrollSize), 10);
    LONG top = rcScrollPosArea.top + (extent - thumb) * nScrollPos / nScrollSize;
    CRect r(rcScrollPosArea.left + 1, top, rcScrollPosArea.right - 1, std::min(top + thumb, rcScrollPosArea.bottom));
    dc.FillSolidRect(&r, ::GetSysColor(COLOR_3DSHADOW));
}

// --- window messages
void CExtPageContainerWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    UpdatePageContainerWnd(false);
}

void CExtPageContainerWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    OnPageContainerEraseEntire(dc, client);
    for (auto& page : m_pages) {
        if (page->IsExpanded()) {
            CRect entire(page->m_rcCaption.left, page->m_rcCaption.top, page->m_rcItem.right, page->m_rcItem.bottom);
            OnPageContainerEraseItem(dc, page.get(), entire, page->m_rcCaption, page->m_rcItem);
        }
        OnPageContainerDrawCaption(dc, page.get(), page->m_rcCaption);
    }
    if (!m_rcScrollPosArea.IsRectEmpty()) {
        OnPageContainerEraseScrollPosArea(dc, m_rcScrollPosArea, m_nScrollPos, ScrollRangeGet());
        OnPageContainerDrawScrollPosArea(dc, m_rcScrollPosArea, m_nScrollPos, ScrollRangeGet());
    }
}

BOOL CExtPageContainerWnd::OnEraseBkgnd(CDC*) { return TRUE; }

LONG CExtPageContainerWnd::CaptionAt(CPoint point) const
{
    for (LONG i = 0; i < PageGetCount(); ++i)
        if (m_pages[static_cast<std::size_t>(i)]->m_rcCaption.PtInRect(point))
            return i;
    return -1;
}

void CExtPageContainerWnd::OnLButtonDown(UINT, CPoint point)
{
    LONG i = CaptionAt(point);
    if (i < 0)
        return;
    HWND self = m_hWnd;
    m_nPressed = i;
    m_pages[static_cast<std::size_t>(i)]->ModifyFlags(__EPCIS_PRESSED);
    OnPageContainerCaptionPressed(i, true);
    if (::IsWindow(self) && m_nPressed >= 0)
        CWnd::SetCapture();
}

void CExtPageContainerWnd::OnLButtonUp(UINT, CPoint point)
{
    LONG pressed = std::exchange(m_nPressed, -1);
    ReleaseOwnCapture(m_hWnd);
    if (PAGE_ITEM_INFO* page = PageGetInfo(pressed))
        page->ModifyFlags(0, __EPCIS_PRESSED);
    // Released over the caption it was pressed on.
    if (pressed >= 0 && CaptionAt(point) == pressed)
        OnPageContainerCaptionPressed(pressed, false);
}

BOOL CExtPageContainerWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_MOUSEWHEEL && (m_dwStyle & __EPCWS_SCROLL_BY_WHEEL) && IsWindowVisible()) {
        CRect rc;
        GetWindowRect(&rc);
        if (rc.PtInRect(pMsg->pt) && ScrollRangeGet() > 0)
            return OnMouseWheel(LOWORD(pMsg->wParam), static_cast<short>(HIWORD(pMsg->wParam)), CPoint(pMsg->pt));
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CExtPageContainerWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!(m_dwStyle & __EPCWS_SCROLL_BY_WHEEL))
        return FALSE;
    ScrollPosAdjust(m_nScrollPos - zDelta / 120 * kWheelStep, true);
    return TRUE;
}

// --- the window classes of templates
namespace platform::ui::detail {
void RegisterExtTabClasses()
{
    struct Entry {
        const wchar_t* name;
        CWnd* (*make)();
    } entries[] = {
        {__PROF_UIS_TAB_WND_CLASS_NAME, [] { return static_cast<CWnd*>(new CExtTabWnd); }},
        {__PROF_UIS_TAB_PAGE_CONTAINER_CLASS_NAME, [] { return static_cast<CWnd*>(new CExtTabPageContainerWnd); }},
        {__PROF_UIS_PAGE_CONTAINER_CLASS_NAME, [] { return static_cast<CWnd*>(new CExtPageContainerWnd); }},
    };
    for (const Entry& e : entries) {
        WindowClass cls;
        cls.name = e.name;
        cls.proc = &ClassProc;
        cls.makePeer = &MakePlainWindowPeer;
        cls.makeObject = e.make;
        cls.style = 0x0008;  // CS_DBLCLKS
        cls.background = ::GetSysColorBrush(COLOR_3DFACE);
        RegisterClass(cls);
    }
}
}  // namespace platform::ui::detail
