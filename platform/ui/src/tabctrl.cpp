// The tab control: a self-painted window of the layer. Its items, selection
// and geometry live in its peer; it answers the TCM_ messages and turns the
// user's clicks and arrow keys into TCN_SELCHANGING/TCN_SELCHANGE.
#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/ui/gdi.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/tabs.h"

using namespace platform::ui::detail;

namespace {

constexpr int kTabPadX = 6;     // left and right of an item's icon and text
constexpr int kTabPadY = 3;     // above and below the text
constexpr int kStripMargin = 2; // between the client edge and the first tab
constexpr int kFrame = 4;       // the display area's frame inside the client area

struct TabItem {
    std::wstring text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

class TabPeer final : public QWidget, public PeerBase {
public:
    explicit TabPeer(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::ClickFocus);
    }
    QWidget* Widget() override { return this; }
    bool PaintsThroughMessages() const override { return true; }
    // The tabs measure with the window's font.
    void FontChanged() override { Changed(); }
    void StyleChanged() override { Changed(); }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case TCM_GETITEMCOUNT: result = static_cast<LRESULT>(m_items.size()); return true;
        case TCM_INSERTITEMW: result = Insert(static_cast<int>(wParam), reinterpret_cast<const TCITEMW*>(lParam)); return true;
        case TCM_SETITEMW: result = Set(static_cast<int>(wParam), reinterpret_cast<const TCITEMW*>(lParam)); return true;
        case TCM_GETITEMW: result = Get(static_cast<int>(wParam), reinterpret_cast<TCITEMW*>(lParam)); return true;
        case TCM_DELETEITEM: result = Delete(static_cast<int>(wParam)); return true;
        case TCM_DELETEALLITEMS:
            m_items.clear();
            m_cur = m_focus = -1;
            Changed();
            result = TRUE;
            return true;
        case TCM_GETCURSEL: result = m_cur; return true;
        case TCM_SETCURSEL: {
            // Selecting from the program notifies no one.
            int index = static_cast<int>(wParam);
            result = m_cur;
            if (index < 0 || index >= Count()) {
                result = -1;
                return true;
            }
            m_cur = m_focus = index;
            Changed();
            return true;
        }
        case TCM_GETCURFOCUS: result = m_focus; return true;
        case TCM_SETCURFOCUS:
            if (static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < Count()) {
                m_focus = m_cur = static_cast<int>(wParam);
                Changed();
            }
            result = 0;
            return true;
        case TCM_GETITEMRECT: {
            int index = static_cast<int>(wParam);
            auto* rc = reinterpret_cast<RECT*>(lParam);
            if (index < 0 || index >= Count() || !rc) {
                result = FALSE;
                return true;
            }
            *rc = ItemRect(index);
            result = TRUE;
            return true;
        }
        case TCM_HITTEST: result = Hit(reinterpret_cast<TCHITTESTINFO*>(lParam)); return true;
        case TCM_ADJUSTRECT: Adjust(wParam != 0, reinterpret_cast<RECT*>(lParam)); result = 0; return true;
        case TCM_SETIMAGELIST:
            result = reinterpret_cast<LRESULT>(std::exchange(m_images, reinterpret_cast<HIMAGELIST>(lParam)));
            Changed();
            return true;
        case TCM_GETIMAGELIST: result = reinterpret_cast<LRESULT>(m_images); return true;
        case TCM_SETMINTABWIDTH:
            result = m_minWidth < 0 ? 0 : m_minWidth;
            m_minWidth = static_cast<int>(lParam);
            Changed();
            return true;
        case TCM_SETITEMSIZE:
            result = MAKELRESULT(static_cast<WORD>(m_fixed.cx), static_cast<WORD>(m_fixed.cy));
            m_fixed = SIZE{LOWORD(lParam), HIWORD(lParam)};
            Changed();
            return true;
        case TCM_SETPADDING:
            m_pad = SIZE{LOWORD(lParam), HIWORD(lParam)};
            Changed();
            result = 0;
            return true;
        case TCM_GETROWCOUNT: result = m_items.empty() ? 0 : 1; return true;
        case TCM_DESELECTALL:
            for (TabItem& item : m_items)
                item.state &= ~TCIS_BUTTONPRESSED;
            Changed();
            result = 0;
            return true;
        case TCM_HIGHLIGHTITEM: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= Count()) {
                result = FALSE;
                return true;
            }
            if (LOWORD(lParam))
                m_items[index].state |= TCIS_HIGHLIGHTED;
            else
                m_items[index].state &= ~TCIS_HIGHLIGHTED;
            Changed();
            result = TRUE;
            return true;
        }
        case TCM_SETEXTENDEDSTYLE: {
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            result = m_exStyle;
            m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            return true;
        }
        case TCM_GETEXTENDEDSTYLE: result = m_exStyle; return true;
        case WM_GETDLGCODE: result = DLGC_WANTARROWS; return true;
        case WM_PAINT: Paint(); result = 0; return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {  // a quick second click chooses like the first
            TCHITTESTINFO info{POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}, 0};
            int index = Hit(&info);
            HWND self = hwnd;
            // A click takes the focus, unless the control never has it.
            if (!(StyleOf() & TCS_FOCUSNEVER))
                ::SetFocus(self);
            if (index >= 0 && ::IsWindow(self))
                UserSelect(index);
            result = 0;
            return true;
        }
        case WM_KEYDOWN: {
            if (wParam != VK_LEFT && wParam != VK_RIGHT)
                return false;
            HWND self = hwnd;
            NMTCKEYDOWN nm{Header(TCN_KEYDOWN), static_cast<WORD>(wParam), static_cast<UINT>(lParam)};
            if (HWND parent = ::GetParent(self))
                ::SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
            if (!::IsWindow(self))
                return true;
            int next = m_cur + (wParam == VK_LEFT ? -1 : 1);
            if (next >= 0 && next < Count())
                UserSelect(next);
            result = 0;
            return true;
        }
        default: return false;
        }
    }

private:
    int Count() const { return static_cast<int>(m_items.size()); }
    DWORD StyleOf() const { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

    NMHDR Header(UINT code) const { return NMHDR{hwnd, static_cast<UINT_PTR>(::GetDlgCtrlID(hwnd)), code}; }

    // The user's choice: the parent may refuse it.
    void UserSelect(int index)
    {
        if (index == m_cur || index < 0 || index >= Count())
            return;
        HWND self = hwnd;
        HWND parent = ::GetParent(self);
        NMHDR nm = Header(TCN_SELCHANGING);
        if (parent && ::SendMessageW(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)))
            return;
        // The parent may have emptied the control or destroyed it meanwhile.
        if (!::IsWindow(self) || index >= Count())
            return;
        m_cur = m_focus = index;
        Changed();
        nm.code = TCN_SELCHANGE;
        if (parent)
            ::SendMessageW(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    }

    LRESULT Insert(int index, const TCITEMW* item)
    {
        if (!item || index < 0)
            return -1;
        index = std::min(index, Count());
        TabItem t;
        Apply(t, *item);
        m_items.insert(m_items.begin() + index, std::move(t));
        // The selection stays on its item.
        if (m_cur >= index)
            ++m_cur;
        if (m_focus >= index)
            ++m_focus;
        Changed();
        return index;
    }

    static void Apply(TabItem& t, const TCITEMW& item)
    {
        if ((item.mask & TCIF_TEXT) && item.pszText)
            t.text = item.pszText;
        if (item.mask & TCIF_IMAGE)
            t.image = item.iImage;
        if (item.mask & TCIF_PARAM)
            t.param = item.lParam;
        if (item.mask & TCIF_STATE)
            t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
    }

    LRESULT Set(int index, const TCITEMW* item)
    {
        if (!item || index < 0 || index >= Count())
            return FALSE;
        Apply(m_items[index], *item);
        Changed();
        return TRUE;
    }

    LRESULT Get(int index, TCITEMW* item) const
    {
        if (!item || index < 0 || index >= Count())
            return FALSE;
        const TabItem& t = m_items[index];
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // Cut to the caller's buffer, always terminated.
            std::size_t n = std::min<std::size_t>(t.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
            std::copy_n(t.text.begin(), n, item->pszText);
            item->pszText[n] = L'\0';
        }
        if (item->mask & TCIF_IMAGE)
            item->iImage = t.image;
        if (item->mask & TCIF_PARAM)
            item->lParam = t.param;
        if (item->mask & TCIF_STATE)
            item->dwState = t.state & item->dwStateMask;
        return TRUE;
    }

    LRESULT Delete(int index)
    {
        if (index < 0 || index >= Count())
            return FALSE;
        m_items.erase(m_items.begin() + index);
        // Deleting the selected tab leaves none selected; later tabs move up.
        if (m_cur == index)
            m_cur = -1;
        else if (m_cur > index)
            --m_cur;
        if (m_focus == index)
            m_focus = -1;
        else if (m_focus > index)
            --m_focus;
        Changed();
        return TRUE;
    }

    QFontMetrics Metrics() const
    {
        WndState* s = State(hwnd);
        return QFontMetrics(QFontFromHandle(s && s->font ? s->font : DefaultGuiFont()));
    }

    SIZE ImageSize() const
    {
        int cx = 0, cy = 0;
        if (m_images)
            ::ImageList_GetIconSize(m_images, &cx, &cy);
        return SIZE{cx, cy};
    }

    int TabHeight() const
    {
        if (m_fixed.cy > 0)
            return m_fixed.cy;
        SIZE image = ImageSize();
        return std::max(Metrics().height() + 2 * m_pad.cy, static_cast<int>(image.cy) + 4);
    }

    int TabWidth(int index) const
    {
        if ((StyleOf() & TCS_FIXEDWIDTH) && m_fixed.cx > 0)
            return m_fixed.cx;
        const TabItem& t = m_items[index];
        int w = 2 * m_pad.cx + Metrics().horizontalAdvance(ToQString(t.text));
        SIZE image = ImageSize();
        if (m_images && t.image >= 0)
            w += image.cx + (t.text.empty() ? 0 : 3);
        return std::max(w, m_minWidth);
    }

    RECT ItemRect(int index) const
    {
        int x = kStripMargin;
        for (int i = 0; i < index; ++i)
            x += TabWidth(i);
        return RECT{x, kStripMargin, x + TabWidth(index), kStripMargin + TabHeight()};
    }

    int Hit(TCHITTESTINFO* info) const
    {
        if (!info)
            return -1;
        info->flags = TCHT_NOWHERE;
        for (int i = 0; i < Count(); ++i) {
            RECT r = ItemRect(i);
            if (i == m_cur)
                r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom};
            if (info->pt.x >= r.left && info->pt.x < r.right && info->pt.y >= r.top && info->pt.y < r.bottom) {
                info->flags = TCHT_ONITEM;
                return i;
            }
        }
        return -1;
    }

    void Adjust(bool larger, RECT* rc) const
    {
        if (!rc)
            return;
        int top = kStripMargin + TabHeight();
        if (larger) {
            rc->left -= kFrame;
            rc->right += kFrame;
            rc->top -= top + kFrame / 2;
            rc->bottom += kFrame;
        } else {
            rc->left += kFrame;
            rc->right -= kFrame;
            rc->top += top + kFrame / 2;
            rc->bottom -= kFrame;
        }
    }

    void Changed()
    {
        if (hwnd)
            ::InvalidateRect(hwnd, nullptr, TRUE);
    }

    void Paint()
    {
        PAINTSTRUCT ps{};
        HDC hdc = ::BeginPaint(hwnd, &ps);
        if (!hdc)
            return;
        CDC* dc = CDC::FromHandle(hdc);
        WndState* s = State(hwnd);
        HGDIOBJ oldFont = ::SelectObject(hdc, s && s->font ? s->font : DefaultGuiFont());
        RECT client;
        ::GetClientRect(hwnd, &client);
        COLORREF face = ::GetSysColor(COLOR_3DFACE);
        COLORREF light = ::GetSysColor(COLOR_3DHILIGHT);
        COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW);
        dc->FillSolidRect(&client, face);
        int stripBottom = kStripMargin + TabHeight();
        RECT frame{client.left, stripBottom, client.right, client.bottom};
        dc->Draw3dRect(&frame, light, shadow);
        dc->SetBkMode(TRANSPARENT);
        bool enabled = ::IsWindowEnabled(hwnd) != FALSE;
        // The selected tab last: it stands out over its neighbours and the frame.
        std::vector<int> order;
        for (int i = 0; i < Count(); ++i)
            if (i != m_cur)
                order.push_back(i);
        if (m_cur >= 0)
            order.push_back(m_cur);
        SIZE image = ImageSize();
        for (int i : order) {
            RECT r = ItemRect(i);
            if (i == m_cur)
                r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
            const TabItem& t = m_items[i];
            dc->FillSolidRect(&r, (t.state & TCIS_HIGHLIGHTED) ? ::GetSysColor(COLOR_HIGHLIGHT) : face);
            dc->FillSolidRect(r.left, r.top, r.right - r.left, 1, light);
            dc->FillSolidRect(r.left, r.top, 1, r.bottom - r.top, light);
            dc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, shadow);
            RECT content{r.left + m_pad.cx, r.top, r.right - m_pad.cx, r.bottom};
            if (m_images && t.image >= 0) {
                ::ImageList_Draw(m_images, t.image, hdc, content.left, r.top + (r.bottom - r.top - image.cy) / 2,
                                 ILD_NORMAL);
                content.left += image.cx + 3;
            }
            dc->SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            dc->DrawText(t.text.c_str(), -1, &content, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        ::SelectObject(hdc, oldFont);
        ::EndPaint(hwnd, &ps);
    }

    std::vector<TabItem> m_items;
    int m_cur = -1;
    int m_focus = -1;
    int m_minWidth = -1;
    SIZE m_fixed{0, 0};
    SIZE m_pad{kTabPadX, kTabPadY};
    HIMAGELIST m_images = nullptr;
    DWORD m_exStyle = 0;
};

PeerBase* MakeTabPeer(WndState& s, QWidget* parent)
{
    auto* p = new TabPeer(parent);
    p->hwnd = s.hwnd;
    return p;
}

}  // namespace

namespace platform::ui::detail {
void RegisterTabControlClass()
{
    WindowClass cls;
    cls.name = WC_TABCONTROL;
    cls.proc = &ClassProc;
    cls.makePeer = &MakeTabPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CTabCtrl); };
    cls.background = ::GetSysColorBrush(COLOR_3DFACE);
    RegisterClass(cls);
}
}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CExtThemedTabCtrl, CTabCtrl)

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CTabCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}

CImageList* CTabCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TCM_GETIMAGELIST, 0, 0)));
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    HIMAGELIST list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list))));
}

int CTabCtrl::GetItemCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }

BOOL CTabCtrl::GetItem(int nItem, TCITEMW* pTabCtrlItem) const
{
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_GETITEMW, static_cast<WPARAM>(nItem),
                                            reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

BOOL CTabCtrl::SetItem(int nItem, TCITEMW* pTabCtrlItem)
{
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_SETITEMW, static_cast<WPARAM>(nItem),
                                            reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

LONG CTabCtrl::InsertItem(int nItem, TCITEMW* pTabCtrlItem)
{
    return static_cast<LONG>(::SendMessageW(m_hWnd, TCM_INSERTITEMW, static_cast<WPARAM>(nItem),
                                            reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

LONG CTabCtrl::InsertItem(int nItem, LPCWSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(int nItem, LPCWSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, int nImage, LPARAM lParam)
{
    TCITEMW item{nMask, 0, 0, const_cast<LPWSTR>(lpszItem), 0, nImage, lParam};
    return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_DELETEITEM, static_cast<WPARAM>(nItem), 0));
}

BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_DELETEALLITEMS, 0, 0)); }

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

int CTabCtrl::GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0)); }

int CTabCtrl::SetCurSel(int nItem)
{
    return static_cast<int>(::SendMessageW(m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(nItem), 0));
}

int CTabCtrl::GetCurFocus() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETCURFOCUS, 0, 0)); }

void CTabCtrl::SetCurFocus(int nItem) { ::SendMessageW(m_hWnd, TCM_SETCURFOCUS, static_cast<WPARAM>(nItem), 0); }

CSize CTabCtrl::SetItemSize(CSize size)
{
    auto old = static_cast<DWORD>(::SendMessageW(
        m_hWnd, TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
    return CSize(LOWORD(old), HIWORD(old));
}

void CTabCtrl::SetPadding(CSize size)
{
    ::SendMessageW(m_hWnd, TCM_SETPADDING, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

int CTabCtrl::GetRowCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETROWCOUNT, 0, 0)); }

int CTabCtrl::SetMinTabWidth(int cx)
{
    return static_cast<int>(::SendMessageW(m_hWnd, TCM_SETMINTABWIDTH, 0, static_cast<LPARAM>(cx)));
}

void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    ::SendMessageW(m_hWnd, TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}

int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const
{
    return static_cast<int>(::SendMessageW(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

void CTabCtrl::DeselectAll(BOOL fExcludeFocus)
{
    ::SendMessageW(m_hWnd, TCM_DESELECTALL, static_cast<WPARAM>(fExcludeFocus), 0);
}

BOOL CTabCtrl::HighlightItem(int idItem, BOOL fHighlight)
{
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_HIGHLIGHTITEM, static_cast<WPARAM>(idItem),
                                            MAKELPARAM(static_cast<WORD>(fHighlight), 0)));
}

DWORD CTabCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(::SendMessageW(m_hWnd, TCM_GETEXTENDEDSTYLE, 0, 0));
}

DWORD CTabCtrl::SetExtendedStyle(DWORD dwNewStyle, DWORD dwExMask)
{
    return static_cast<DWORD>(::SendMessageW(m_hWnd, TCM_SETEXTENDEDSTYLE, dwExMask, dwNewStyle));
}
