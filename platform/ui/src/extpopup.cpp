// The kit's pop-up menu over the menu trees of menu.cpp.
#include "platform/ui/extpopup.h"

#include <utility>

#include "platform/msgqueue.h"

IMPLEMENT_DYNCREATE(CExtPopupBaseWnd, CWnd)
IMPLEMENT_DYNCREATE(CExtPopupMenuWnd, CExtPopupBaseWnd)

const UINT CExtPopupBaseWnd::g_nMsgNotifyMenuClosed = ::RegisterWindowMessageW(L"CExtPopupBaseWnd::NotifyMenuClosed");
const UINT CExtPopupBaseWnd::g_nMsgPrepareMenu = ::RegisterWindowMessageW(L"CExtPopupMenuWnd::PrepareMenu");
const UINT CExtPopupBaseWnd::g_nMsgPopupDrawItem = ::RegisterWindowMessageW(L"CExtPopupBaseWnd::PopupDrawItem");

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

void CExtPopupMenuWnd::BuildFrom(HMENU menu, HWND receiver)
{
    m_items.clear();
    m_hWndCmdReceiver = receiver;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        MENUITEMDATA item;
        wchar_t text[512] = L"";
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
        item.m_text = text;
        item.m_check = (state & MF_CHECKED) != 0;
        item.m_enabled = (state & (MF_GRAYED | MF_DISABLED)) == 0;
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            item.m_popup = std::make_unique<CExtPopupMenuWnd>();
            item.m_popup->BuildFrom(sub, receiver);
        } else if (!(state & MF_SEPARATOR)) {
            item.m_nCmdID = ::GetMenuItemID(menu, i);
        }
        m_items.push_back(std::move(item));
    }
}

BOOL CExtPopupMenuWnd::UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pBuildMenu, bool bPopupMenu, bool, bool)
{
    HMENU menu = ::platform::ui::SafeHmenu(pBuildMenu);
    if (menu && !bPopupMenu)
        menu = ::GetSubMenu(menu, 0);
    if (!menu || !::IsMenu(menu))
        return FALSE;
    BuildFrom(menu, hWndCmdReceiver);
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
    if (!ItemInsertSpecPopup(pSpecPopup, nPos, sText))
        return FALSE;
    ItemGetInfo(nPos < 0 ? ItemGetCount() - 1 : nPos).SetPopupIcon(icon);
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

void CExtPopupMenuWnd::AppendTo(HMENU menu) const
{
    for (const MENUITEMDATA& item : m_items) {
        UINT flags = (item.m_check ? MF_CHECKED : 0) | (item.m_enabled ? 0 : MF_GRAYED);
        if (item.IsPopup()) {
            HMENU sub = ::CreatePopupMenu();
            item.m_popup->AppendTo(sub);
            ::AppendMenuW(menu, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), item.m_text);
        } else if (item.IsSeparator()) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuW(menu, MF_STRING | flags, item.m_nCmdID, item.m_text);
        }
    }
}

namespace {

// The receiver of the first item with the command, searching sub-menus too;
// null when the item has none of its own.
HWND ItemReceiver(const CExtPopupMenuWnd& popup, UINT command)
{
    for (int i = 0; i < popup.ItemGetCount(); ++i) {
        const auto& item = popup.ItemGetInfo(i);
        if (item.IsPopup()) {
            if (HWND h = ItemReceiver(*item.GetPopup(), command))
                return h;
        } else if (item.GetCmdID() == command) {
            return item.GetCmdReceiver();
        }
    }
    return nullptr;
}

}  // namespace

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
    ::SendMessageW(receiver, g_nMsgPrepareMenu, 0, reinterpret_cast<LPARAM>(this));
    _Init();
    if (m_items.empty())
        return FALSE;

    // A hidden window stands for the menu while it is tracked, so derived
    // menus see a menu window in their click handling.
    if (!GetSafeHwnd())
        CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(x, y, x + kMenuWidth, y + kItemHeight), nullptr, 0);
    UINT align = (nTrackFlags & TPMX_ALIGN_MASK) == TPMX_RIGHTALIGN ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    UINT command = 0;
    for (;;) {
        HMENU menu = ::CreatePopupMenu();
        AppendTo(menu);
        command = static_cast<UINT>(
            ::TrackPopupMenu(menu, align | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, receiver, nullptr));
        ::DestroyMenu(menu);
        int pos = command ? ItemFindPosForCmdID(command) : -1;
        if (pos < 0)
            break;
        // A click the menu consumed leaves it open: it shows again with the
        // items as the click left them.
        RECT rc;
        _GetItemRect(pos, rc);
        bool noEat = false;
        if (!_OnMouseClick(WM_LBUTTONUP, CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), noEat))
            break;
        command = 0;
    }
    if (GetSafeHwnd())
        DestroyWindow();

    // Only a caller that waited can take the command; otherwise it goes to
    // its receiver, so a choice is never lost.
    bool handBack = (nTrackFlags & TPMX_DO_MESSAGE_LOOP) && (nTrackFlags & TPMX_NO_WM_COMMAND);
    HWND target = command ? ItemReceiver(*this, command) : nullptr;
    if (!target)
        target = receiver;
    if (handBack && lpnResultCmdID)
        *lpnResultCmdID = command;
    HWND notify = ::IsWindow(m_hWndNotify) ? m_hWndNotify : receiver;
    if (::IsWindow(notify))
        ::SendMessageW(notify, g_nMsgNotifyMenuClosed, command, reinterpret_cast<LPARAM>(this));
    delete this;
    if (command && !handBack && ::IsWindow(target))
        ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return TRUE;
}
