// The kit's pop-up menu over the menu trees of menu.cpp.
#include "platform/ui/extpopup.h"

#include <algorithm>
#include <utility>

#include "menupaint.h"
#include "platform/msgqueue.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"

IMPLEMENT_DYNCREATE(CExtPopupBaseWnd, CWnd)
IMPLEMENT_DYNCREATE(CExtPopupMenuWnd, CExtPopupBaseWnd)

const UINT CExtPopupBaseWnd::g_nMsgNotifyMenuClosed = ::RegisterWindowMessageW(L"CExtPopupBaseWnd::NotifyMenuClosed");
const UINT CExtPopupBaseWnd::g_nMsgPrepareMenu = ::RegisterWindowMessageW(L"CExtPopupMenuWnd::PrepareMenu");
const UINT CExtPopupBaseWnd::g_nMsgPopupDrawItem = ::RegisterWindowMessageW(L"CExtPopupBaseWnd::PopupDrawItem");

CExtPaintManager* CExtPopupBaseWnd::PmBridge_GetPM() const { return g_PaintManager.GetPM(); }

bool CExtPopupMenuWnd::g_bMenuExpanding = true;
bool CExtPopupMenuWnd::g_bMenuHighlightRarely = true;
bool CExtPopupMenuWnd::g_bMenuLargeIcons = false;

CExtPopupMenuWnd::CExtPopupMenuWnd() = default;
CExtPopupMenuWnd::~CExtPopupMenuWnd() = default;

CExtPopupMenuWnd* CExtPopupMenuWnd::InstantiatePopupMenu(HWND hWndCmdReceiver, CRuntimeClass* pRTC,
                                                         CObject* pCreatorObject, LPARAM lParam)
{
    if (!pRTC)
        pRTC = RUNTIME_CLASS(CExtPopupMenuWnd);
    if (!pRTC->IsDerivedFrom(RUNTIME_CLASS(CExtPopupMenuWnd)))
        return nullptr;
    CObject* object = pRTC->CreateObject();
    auto* popup = dynamic_cast<CExtPopupMenuWnd*>(object);
    if (!popup) {
        delete object;
        return nullptr;
    }
    popup->m_hWndCmdReceiver = hWndCmdReceiver;
    popup->m_hWndNotify = hWndCmdReceiver;
    popup->m_pCreatorObject = pCreatorObject;
    popup->m_instantiateLParam = lParam;
    return popup;
}

BOOL CExtPopupMenuWnd::CreatePopupMenu(HWND hWndCmdReceiver)
{
    m_items.clear();
    m_hWndCmdReceiver = hWndCmdReceiver;
    return TRUE;
}

void CExtPopupMenuWnd::BuildFrom(HMENU menu, HWND receiver, bool useCmdManager)
{
    m_items.clear();
    m_hWndCmdReceiver = receiver;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        MENUITEMDATA item;
        CString text;
        CMenu::FromHandle(menu)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        int tab = text.Find(L'\t');
        item.m_text = tab < 0 ? text : text.Left(tab);
        item.m_accelText = tab < 0 ? CString() : text.Mid(tab + 1);
        item.m_check = (state & MF_CHECKED) != 0;
        item.m_radio = item.m_check && (state & MFT_RADIOCHECK) != 0;
        item.m_enabled = (state & (MF_GRAYED | MF_DISABLED)) == 0;
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            item.m_popup = std::make_unique<CExtPopupMenuWnd>();
            item.m_popup->BuildFrom(sub, receiver, useCmdManager);
        } else if (!(state & MF_SEPARATOR)) {
            item.m_nCmdID = ::GetMenuItemID(menu, i);
            if (useCmdManager)
                if (const CExtCmdIcon* icon = g_CmdManager->WndCmdGetIconPtr(receiver, item.m_nCmdID))
                    item.m_icon.AssignFromOther(*icon);
        }
        m_items.push_back(std::move(item));
    }
}

BOOL CExtPopupMenuWnd::UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pBuildMenu, bool bPopupMenu, bool,
                                      bool bNoRefToCmdMngr)
{
    HMENU menu = ::platform::ui::SafeHmenu(pBuildMenu);
    if (menu && !bPopupMenu)
        menu = ::GetSubMenu(menu, 0);
    if (!menu || !::IsMenu(menu))
        return FALSE;
    BuildFrom(menu, hWndCmdReceiver, !bNoRefToCmdMngr);
    return TRUE;
}

CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::ItemGetInfo(int nPos) { return m_items.at(static_cast<size_t>(nPos)); }

const CExtPopupMenuWnd::MENUITEMDATA& CExtPopupMenuWnd::ItemGetInfo(int nPos) const
{
    return m_items.at(static_cast<size_t>(nPos));
}

UINT CExtPopupMenuWnd::ItemGetCmdID(int nPos) const
{
    if (nPos < 0 || nPos >= ItemGetCount())
        return ID_SEPARATOR;
    const MENUITEMDATA& item = m_items[static_cast<size_t>(nPos)];
    return item.IsPopup() ? static_cast<UINT>(-1) : item.m_nCmdID;
}

int CExtPopupMenuWnd::ItemFindPosForCmdID(UINT nCmdID, int nPosStart) const
{
    for (int i = nPosStart < 0 ? 0 : nPosStart + 1; i < ItemGetCount(); ++i)
        if (!m_items[static_cast<size_t>(i)].IsPopup() && m_items[static_cast<size_t>(i)].m_nCmdID == nCmdID)
            return i;
    return -1;
}

BOOL CExtPopupMenuWnd::ItemInsert(UINT nCmdID, int nPos, LPCWSTR sText, HWND hWndSpecCmdReceiver)
{
    MENUITEMDATA item;
    item.m_nCmdID = nCmdID;
    item.m_hWndCmdReceiver = hWndSpecCmdReceiver;
    HWND receiver = hWndSpecCmdReceiver ? hWndSpecCmdReceiver : m_hWndCmdReceiver;
    if (nCmdID != ID_SEPARATOR && receiver) {
        if (const CExtCmdItem* cmd = g_CmdManager->WndCmdGetPtr(receiver, nCmdID); cmd && !sText) {
            item.m_accelText = cmd->m_sAccelText;
            sText = cmd->m_sMenuText;
        }
        if (const CExtCmdIcon* icon = g_CmdManager->WndCmdGetIconPtr(receiver, nCmdID))
            item.m_icon.AssignFromOther(*icon);
    }
    return InsertItem(std::move(item), nPos, sText);
}

BOOL CExtPopupMenuWnd::InsertItem(MENUITEMDATA&& item, int nPos, LPCWSTR sText)
{
    if (nPos < -1 || nPos > ItemGetCount())
        return FALSE;
    item.m_text = sText ? sText : L"";
    m_items.insert(nPos < 0 ? m_items.end() : m_items.begin() + nPos, std::move(item));
    return TRUE;
}

BOOL CExtPopupMenuWnd::ItemInsertSpecPopup(CExtPopupMenuWnd* pSpecPopup, int nPos, LPCWSTR sText)
{
    if (!pSpecPopup || pSpecPopup == this || nPos < -1 || nPos > ItemGetCount())
        return FALSE;
    MENUITEMDATA item;
    item.m_popup.reset(pSpecPopup);
    return InsertItem(std::move(item), nPos, sText);
}

BOOL CExtPopupMenuWnd::ItemInsertSpecPopup(CExtPopupMenuWnd* pSpecPopup, int nPos, LPCWSTR sText,
                                           const CExtCmdIcon& icon)
{
    // The icon may be one of this menu's items', which the insertion moves.
    CExtCmdIcon copy(icon);
    if (!ItemInsertSpecPopup(pSpecPopup, nPos, sText))
        return FALSE;
    ItemGetInfo(nPos < 0 ? ItemGetCount() - 1 : nPos).SetPopupIcon(copy);
    return TRUE;
}

bool CExtPopupMenuWnd::MENUITEMDATA::SetPopupIcon(const CExtCmdIcon& icon)
{
    m_icon.AssignFromOther(icon);
    return true;
}

BOOL CExtPopupMenuWnd::ItemRemove(int nPos)
{
    if (nPos < 0) {
        m_items.clear();
        return TRUE;
    }
    if (nPos >= ItemGetCount())
        return FALSE;
    m_items.erase(m_items.begin() + nPos);
    return TRUE;
}

void CExtPopupMenuWnd::AppendTo(HMENU menu, std::vector<std::pair<HMENU, CExtPopupMenuWnd*>>* menus)
{
    if (menus)
        menus->emplace_back(menu, this);
    for (const MENUITEMDATA& item : m_items) {
        UINT flags = (item.m_check ? MF_CHECKED : 0) | (item.m_radio ? MFT_RADIOCHECK : 0) |
                     (item.m_enabled ? 0 : MF_GRAYED);
        if (item.IsPopup()) {
            HMENU sub = ::CreatePopupMenu();
            item.m_popup->AppendTo(sub, menus);
            ::AppendMenuW(menu, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), item.m_text);
        } else if (item.IsSeparator()) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            CString text = item.m_text;
            if (!item.m_accelText.IsEmpty())
                text += L"\t" + item.m_accelText;
            ::AppendMenuW(menu, MF_STRING | flags, item.m_nCmdID, text);
        }
    }
}

bool CExtPopupMenuWnd::_CreateHelper(CWnd* pWndCmdReceiver)
{
    (void)pWndCmdReceiver;
    if (GetSafeHwnd())
        return true;
    return CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, kMenuWidth, kItemHeight), nullptr, 0) !=
           FALSE;
}

void CExtPopupMenuWnd::CreateHelpers(CWnd* pWndCmdReceiver)
{
    _CreateHelper(pWndCmdReceiver);
    for (MENUITEMDATA& item : m_items)
        if (item.IsPopup())
            item.m_popup->CreateHelpers(pWndCmdReceiver);
}

void CExtPopupMenuWnd::DestroyHelpers()
{
    for (MENUITEMDATA& item : m_items)
        if (item.IsPopup())
            item.m_popup->DestroyHelpers();
    if (GetSafeHwnd())
        DestroyWindow();
}

namespace {

// The first item with the command, searching sub-menus too.
const CExtPopupMenuWnd::MENUITEMDATA* FindCommandItem(const CExtPopupMenuWnd& popup, UINT command)
{
    for (int i = 0; i < popup.ItemGetCount(); ++i) {
        const auto& item = popup.ItemGetInfo(i);
        if (item.IsPopup()) {
            if (const auto* found = FindCommandItem(*item.GetPopup(), command))
                return found;
        } else if (item.GetCmdID() == command) {
            return &item;
        }
    }
    return nullptr;
}

// A dock-site item: the frame's own handler for the bar's id, else the bar
// shown or hidden.
void ToggleBar(HWND frameWnd, HWND barWnd, UINT command)
{
    auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(frameWnd));
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(barWnd));
    if (!frame || frame->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) || !bar)
        return;
    frame->ShowControlBar(bar, !bar->IsVisible(), FALSE);
}

}  // namespace

// Paints the rows of a tracked kit menu: each item through
// g_nMsgPopupDrawItem (to the window of the pop-up that holds it, then to
// its receiver), else the kit's way; separators the kit's way.
class PopupRowPainter : public platform::ui::detail::MenuItemPainter {
public:
    std::vector<std::pair<HMENU, CExtPopupMenuWnd*>> menus;
    UINT trackFlags = 0;

    void MeasureItem(HMENU, bool separator, SIZE& size) override
    {
        size.cy = separator ? CExtPopupMenuWnd::kSeparatorHeight : CExtPopupMenuWnd::kItemHeight;
        size.cx = std::max<LONG>(size.cx + kIconArea, CExtPopupMenuWnd::kMenuWidth);
    }

    CExtPopupMenuWnd* PopupOf(HMENU menu) const
    {
        auto found = std::find_if(menus.begin(), menus.end(), [menu](const auto& m) { return m.first == menu; });
        return found == menus.end() ? nullptr : found->second;
    }

    // After the owner's update handlers: with TPMX_NO_CMD_UI the items keep
    // the states the menu gave them; dock-site items are always enabled and
    // checked while their bar is shown.
    void ItemsInitialized(HMENU menu) override
    {
        CExtPopupMenuWnd* popup = PopupOf(menu);
        for (int i = 0; popup && i < popup->ItemGetCount() && i < ::GetMenuItemCount(menu); ++i) {
            const auto& item = popup->ItemGetInfo(i);
            bool enabled = item.IsEnabled(), checked = item.GetCheck();
            if (HWND bar = item.GetBarHwnd()) {
                enabled = true;
                checked = ::IsWindowVisible(bar) != FALSE;
            } else if (!(trackFlags & TPMX_NO_CMD_UI) || item.IsPopup() || item.IsSeparator()) {
                continue;
            }
            ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
            ::CheckMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (checked ? MF_CHECKED : 0));
        }
    }

    bool DrawItem(HMENU menu, UINT position, HDC hdc, const RECT& rc, UINT state) override
    {
        CExtPopupMenuWnd* popup = PopupOf(menu);
        CDC* dc = CDC::FromHandle(hdc);
        if (!popup || !dc || static_cast<int>(position) >= popup->ItemGetCount())
            return false;
        auto& item = popup->ItemGetInfo(static_cast<int>(position));
        if (item.IsSeparator()) {
            dc->FillSolidRect(&rc, g_PaintManager->GetColor(COLOR_MENU));
            int y = (rc.top + rc.bottom) / 2;
            dc->FillSolidRect(rc.left + kIconArea, y, rc.right - rc.left - kIconArea - 2, 1,
                              g_PaintManager->GetColor(COLOR_3DSHADOW));
            return true;
        }
        // A derived menu's own rows move the row's content (indents).
        RECT indented = IndentedRow(*popup, static_cast<int>(position), rc);
        item.SetSelected((state & ODS_SELECTED) != 0);
        CExtPopupMenuWnd::DRAWITEMDATA data;
        data.m_pDC = dc;
        data.m_pRectItem = &rc;
        data.m_pRectItemWithIndents = &indented;
        data.m_pItemData = &item;
        data.m_pPopup = popup;
        data.m_bPopupItem = item.IsPopup();
        data.m_bSubMenuOpen = (state & platform::ui::detail::kMenuItemSubMenuOpen) != 0;
        LRESULT painted = 0;
        LPARAM lParam = reinterpret_cast<LPARAM>(&data);
        if (HWND own = popup->GetSafeHwnd())
            painted = ::SendMessageW(own, CExtPopupBaseWnd::g_nMsgPopupDrawItem, 0, lParam);
        HWND receiver = popup->GetCmdReceiverHWND();
        if (!painted && ::IsWindow(receiver))
            painted = ::SendMessageW(receiver, CExtPopupBaseWnd::g_nMsgPopupDrawItem, 0, lParam);
        // A handler may have changed the menu: the kit paints the row only
        // while its item is still there.
        bool itemStays = static_cast<int>(position) < popup->ItemGetCount() &&
                         &popup->ItemGetInfo(static_cast<int>(position)) == &item;
        if (!painted && itemStays)
            data.PaintDefault();
        if (itemStays)
            item.SetSelected(false);
        return true;
    }

    // The row's rectangles from the menu's visible items: the part the
    // content takes starts at the left edge the menu gave the row.
    static RECT IndentedRow(CExtPopupMenuWnd& popup, int position, const RECT& rc)
    {
        CExtPopupMenuWnd::visible_items_t rows;
        popup.GetVisibleItems(rows);
        RECT base{0, 0, 0, 0};
        popup.CExtPopupMenuWnd::_GetItemRect(position, base, false);
        RECT indented = rc;
        for (const auto& row : rows)
            if (row.m_nIndex == position)
                indented.left = std::clamp<LONG>(rc.left + row.m_rcItem.left - base.left, rc.left, rc.right);
        return indented;
    }

    void ItemsPainted(HMENU menu, HDC hdc) override
    {
        CDC* dc = CDC::FromHandle(hdc);
        if (CExtPopupMenuWnd* popup = PopupOf(menu); popup && dc)
            popup->DoPaintMenuItems(*dc);
    }

    static constexpr int kIconArea = 24;
};

void CExtPopupMenuWnd::DRAWITEMDATA::PaintDefault(bool bForceNoIcon, bool bForceNoText, bool bForceNoCheck,
                                                   bool bForceEnabled, bool bForceUnselected) const
{
    if (!m_pDC || !m_pItemData || !m_pRectItem)
        return;
    const MENUITEMDATA& item = *m_pItemData;
    CExtPaintManager::PAINTMENUITEMDATA pmid;
    pmid.m_rcItem = *m_pRectItem;
    pmid.m_rcItemWithIndents = m_pRectItemWithIndents ? *m_pRectItemWithIndents : *m_pRectItem;
    pmid.m_sText = bForceNoText ? CString() : item.GetText();
    pmid.m_sAccelText = bForceNoText ? CString() : item.GetAccelText();
    pmid.m_sExtendedText = bForceNoText ? CString() : item.GetExtendedText();
    pmid.m_pIcon = (bForceNoIcon || item.GetIcon().IsEmpty()) ? nullptr : &item.GetIcon();
    pmid.m_bPopup = m_bPopupItem;
    pmid.m_bEnabled = bForceEnabled || item.IsEnabled();
    pmid.m_bSelected = !bForceUnselected && item.IsSelected() && pmid.m_bEnabled;
    pmid.m_bPushedCheck = !bForceNoCheck && item.GetCheck() && !item.GetRadio();
    pmid.m_bPushedRadio = !bForceNoCheck && item.GetCheck() && item.GetRadio();
    pmid.m_bIndeterminate = !bForceNoCheck && item.IsIndeterminated();
    pmid.m_bBold = item.IsBold();
    pmid.m_bRarelyUsed = m_bRarelyUsed;
    pmid.m_bRarelyUsedPrev = m_bRarelyUsedPrev;
    pmid.m_bRarelyUsedNext = m_bRarelyUsedNext;
    pmid.m_bHelperPopupDropped = m_bSubMenuOpen;
    pmid.m_pHelperSrc = m_pPopup;
    g_PaintManager->PaintMenuItem(*m_pDC, pmid);
}

void CExtPaintManager::PaintMenuItem(CDC& dc, PAINTMENUITEMDATA& _pmid)
{
    CRect row(_pmid.m_rcItem);
    CRect content(_pmid.m_rcItemWithIndents.IsRectEmpty() ? row : _pmid.m_rcItemWithIndents);
    bool selected = _pmid.m_bSelected && _pmid.m_bEnabled;
    dc.FillSolidRect(&row, GetColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF textColor = _pmid.m_clrForceMenuText != COLORREF(-1)
                             ? _pmid.m_clrForceMenuText
                             : GetColor(!_pmid.m_bEnabled ? COLOR_GRAYTEXT
                                                          : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    CRect iconArea(content.left, content.top, content.left + _pmid.m_nIconAreaWidth, content.bottom);
    bool marked = _pmid.m_bPushedCheck || _pmid.m_bPushedRadio || _pmid.m_bIndeterminate;
    if (_pmid.m_pIcon && !_pmid.m_pIcon->IsEmpty()) {
        CSize is = _pmid.m_pIcon->GetSize();
        int x = iconArea.left + (iconArea.Width() - is.cx) / 2;
        int y = iconArea.top + (iconArea.Height() - is.cy) / 2;
        if (marked)  // a checked item with an icon shows the icon framed
            dc.Draw3dRect(x - 2, y - 2, is.cx + 4, is.cy + 4, GetColor(COLOR_3DSHADOW), GetColor(COLOR_3DHILIGHT));
        _pmid.m_pIcon->Paint(this, dc.GetSafeHdc(), x, y, -1, -1,
                             _pmid.m_bEnabled ? CExtCmdIcon::__PAINT_NORMAL : CExtCmdIcon::__PAINT_DISABLED);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColor);
    CFont bold;
    CFont* oldFont = nullptr;
    if (_pmid.m_bBold) {
        LOGFONT lf{};
        CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        oldFont = dc.SelectObject(&bold);
    } else {
        oldFont = static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    }
    if (marked && !(_pmid.m_pIcon && !_pmid.m_pIcon->IsEmpty())) {
        // The marks are drawn, not taken from a font that may lack them.
        int cx = iconArea.left + iconArea.Width() / 2, cy = iconArea.top + iconArea.Height() / 2;
        if (_pmid.m_bPushedRadio) {
            CBrush dot(textColor);
            CBrush* oldBrush = dc.SelectObject(&dot);
            CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
            dc.Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
            dc.SelectObject(static_cast<CPen*>(oldPen));
            dc.SelectObject(oldBrush);
        } else if (_pmid.m_bIndeterminate) {
            dc.FillSolidRect(cx - 3, cy - 1, 7, 2, textColor);
        } else {
            // A tick: down to the right from the left, then up.
            for (int i = 0; i < 3; ++i)
                dc.FillSolidRect(cx - 3 + i, cy - 1 + i, 1, 3, textColor);
            for (int i = 1; i <= 4; ++i)
                dc.FillSolidRect(cx - 1 + i, cy + 1 - i, 1, 3, textColor);
        }
    }
    CRect text(iconArea.right + 4, content.top, content.right - 18, content.bottom);
    dc.DrawText(_pmid.m_sText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!_pmid.m_sExtendedText.IsEmpty()) {
        CRect measured(text);
        dc.DrawText(_pmid.m_sText, &measured, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
        CRect hint(text);
        hint.left = std::min<LONG>(text.right, measured.right + 8);
        if (_pmid.m_clrForceMenuText == COLORREF(-1) && !selected)
            dc.SetTextColor(GetColor(COLOR_GRAYTEXT));
        dc.DrawText(_pmid.m_sExtendedText, &hint, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        dc.SetTextColor(textColor);
    }
    if (!_pmid.m_sAccelText.IsEmpty())
        dc.DrawText(_pmid.m_sAccelText, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (_pmid.m_bPopup) {
        // A small triangle pointing right.
        int x = content.right - 10, cy = content.top + content.Height() / 2;
        for (int i = 0; i < 4; ++i)
            dc.FillSolidRect(x + i, cy - 3 + i, 1, 7 - 2 * i, textColor);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CExtPopupMenuWnd::_GetItemRect(int nIndex, RECT& rcItem, bool) const
{
    int top = 0;
    for (int i = 0; i < nIndex && i < ItemGetCount(); ++i)
        top += m_items[static_cast<size_t>(i)].IsSeparator() ? kSeparatorHeight : kItemHeight;
    int height = 0;
    if (nIndex >= 0 && nIndex < ItemGetCount())
        height = m_items[static_cast<size_t>(nIndex)].IsSeparator() ? kSeparatorHeight : kItemHeight;
    rcItem = RECT{0, top, kMenuWidth, top + height};
}

int CExtPopupMenuWnd::_HitTest(const CPoint& point) const
{
    for (int i = 0; i < ItemGetCount(); ++i) {
        RECT rc;
        _GetItemRect(i, rc);
        if (point.x >= rc.left && point.x < rc.right && point.y >= rc.top && point.y < rc.bottom)
            return i;
    }
    return -1;
}

bool CExtPopupMenuWnd::_OnMouseClick(UINT, CPoint, bool&) { return false; }

void CExtPopupMenuWnd::_Init() { _SyncItems(); }

void CExtPopupMenuWnd::GetVisibleItems(visible_items_t& arrItems)
{
    arrItems.clear();
    for (int i = 0; i < ItemGetCount(); ++i) {
        VisibleItemDefinition_t row;
        row.m_nIndex = i;
        row.m_nHelperCmdID = ItemGetCmdID(i);
        RECT rc;
        _GetItemRect(i, rc);
        row.m_rcItem = rc;
        row.m_bHelperIsSeparator = m_items[static_cast<size_t>(i)].IsSeparator();
        row.m_bHelperIsPopup = m_items[static_cast<size_t>(i)].IsPopup();
        arrItems.push_back(row);
    }
}

void CExtPopupMenuWnd::DoPaintMenuItems(CDC& dc) { (void)dc; }

void CExtPopupMenuWnd::EndSequence(UINT, HWND) { m_sequenceEnded = true; }

void CExtPopupMenuWnd::_SyncItems() {}

BOOL CExtPopupMenuWnd::TrackPopupMenu(UINT nTrackFlags, int x, int y, LPCRECT, LPVOID, void*, UINT* lpnResultCmdID,
                                      bool)
{
    if (lpnResultCmdID)
        *lpnResultCmdID = 0;
    HWND receiver = m_hWndCmdReceiver;
    if (!::IsWindow(receiver))
        return FALSE;
    m_trackFlags = nTrackFlags;
    MsgPrepareMenuData_t prepare(this);
    ::SendMessageW(receiver, g_nMsgPrepareMenu, reinterpret_cast<WPARAM>(&prepare), reinterpret_cast<LPARAM>(this));
    if (prepare.m_bMenuCanceled)
        return FALSE;
    _Init();
    if (m_items.empty())
        return FALSE;

    // Hidden windows stand for the menu and its sub-menus while it is
    // tracked, so derived menus see a menu window in their click handling
    // and their rows' draw messages reach them.
    CreateHelpers(CWnd::FromHandle(receiver));
    UINT align = (nTrackFlags & TPMX_ALIGN_MASK) == TPMX_RIGHTALIGN ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    UINT command = 0;
    PopupRowPainter painter;
    painter.trackFlags = nTrackFlags;
    for (;;) {
        HMENU menu = ::CreatePopupMenu();
        painter.menus.clear();
        AppendTo(menu, &painter.menus);
        ::platform::ui::detail::SetNextMenuPainter(&painter);
        command = static_cast<UINT>(
            ::TrackPopupMenu(menu, align | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, receiver, nullptr));
        ::platform::ui::detail::SetNextMenuPainter(nullptr);  // when the call refused before taking it
        ::DestroyMenu(menu);
        // A click the menu consumed, or a choice that does not end the
        // sequence, leaves it open: it shows again with the items as the
        // choice left them.
        if (!command)
            break;
        bool stays = false;
        if (int pos = ItemFindPosForCmdID(command); pos >= 0) {
            RECT rc;
            _GetItemRect(pos, rc);
            bool noEat = false;
            stays = _OnMouseClick(WM_LBUTTONUP, CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), noEat);
        }
        if (!stays) {
            const MENUITEMDATA* chosen = FindCommandItem(*this, command);
            m_sequenceEnded = false;
            EndSequence(command, chosen && chosen->GetCmdReceiver() ? chosen->GetCmdReceiver() : receiver);
            stays = !m_sequenceEnded;
        }
        if (!stays)
            break;
        command = 0;
        CreateHelpers(CWnd::FromHandle(receiver));  // for sub-menus the choice added
    }
    DestroyHelpers();

    // Only a caller that waited can take the command; otherwise it goes to
    // its receiver, so a choice is never lost.
    bool handBack = (nTrackFlags & TPMX_DO_MESSAGE_LOOP) && (nTrackFlags & TPMX_NO_WM_COMMAND);
    const MENUITEMDATA* chosen = command ? FindCommandItem(*this, command) : nullptr;
    HWND target = chosen ? chosen->GetCmdReceiver() : nullptr;
    if (!target)
        target = receiver;
    // A dock-site item is carried out here, whoever waits for the menu.
    HWND bar = chosen ? chosen->m_hWndBar : nullptr;
    if (handBack && lpnResultCmdID)
        *lpnResultCmdID = bar ? 0 : command;
    HWND notify = ::IsWindow(m_hWndNotify) ? m_hWndNotify : receiver;
    if (::IsWindow(notify))
        ::SendMessageW(notify, g_nMsgNotifyMenuClosed, command, reinterpret_cast<LPARAM>(this));
    delete this;
    if (command && bar)
        ToggleBar(target, bar, command);
    else if (command && !handBack && ::IsWindow(target))
        ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return TRUE;
}
