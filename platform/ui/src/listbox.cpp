// The "ListBox" class over QListWidget, the "ScrollBar" class over
// QScrollBar, and CListBox and CScrollBar.
#include <QListWidget>
#include <QScrollBar>
#include <QSizeGrip>

#include <algorithm>

#include "peers.h"
#include "platform/ui/controls.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

constexpr int kDataRole = Qt::UserRole + 1;

class ListPeer final : public QListWidget, public PeerBase {
public:
    ListPeer(QWidget* parent, DWORD style, DWORD exStyle, HWND window) : QListWidget(parent)
    {
        hwnd = window;
        if (style & LBS_NOSEL)
            setSelectionMode(QAbstractItemView::NoSelection);
        else if (style & LBS_EXTENDEDSEL)
            setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (style & LBS_MULTIPLESEL)
            setSelectionMode(QAbstractItemView::MultiSelection);
        else
            setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::StrongFocus);
        setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
        setVerticalScrollBarPolicy((style & LBS_DISABLENOSCROLL)  ? Qt::ScrollBarAlwaysOn
                                   : (style & WS_VSCROLL)          ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (exStyle & WS_EX_CLIENTEDGE) {
            setFrameShape(QFrame::StyledPanel);
            setFrameShadow(QFrame::Sunken);
        } else if (style & WS_BORDER) {
            setFrameShape(QFrame::Box);
            setLineWidth(1);
        } else {
            setFrameShape(QFrame::NoFrame);
        }
        m_delegate = new ItemDelegate(window, ODT_LISTBOX, this);
        m_delegate->ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
        m_delegate->variable = (style & LBS_OWNERDRAWVARIABLE) != 0;
        m_delegate->itemData = [this](int row) { return Data(row); };
        m_delegate->itemHeight = DialogBaseUnits(DefaultGuiFont()).cy;
        if (m_delegate->ownerDraw && !m_delegate->variable) {
            UINT w = 0, h = static_cast<UINT>(m_delegate->itemHeight);
            SendMeasureItem(window, ODT_LISTBOX, 0, 0, w, h);
            m_delegate->itemHeight = static_cast<int>(h);
        }
        setItemDelegate(m_delegate);
        QObject::connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            if (!quiet && (StyleOf(hwnd) & LBS_NOTIFY))
                Notify(LBN_SELCHANGE);
        });
        QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
            if (!quiet && (StyleOf(hwnd) & LBS_NOTIFY))
                Notify(LBN_DBLCLK);
        });
    }

    QWidget* Widget() override { return this; }
    std::vector<QWidget*> InputChildren() override { return {viewport()}; }
    bool DeliverInner(QObject* target, QEvent* event) override
    {
        return target == viewport() ? viewportEvent(event) : static_cast<QObject*>(target)->event(event);
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        DWORD style = StyleOf(hwnd);
        bool single = !(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
        bool hasStrings = !m_delegate->ownerDraw || (style & LBS_HASSTRINGS);
        int n = count();
        auto valid = [n](int i) { return i >= 0 && i < n; };
        switch (message) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            QString text = hasStrings ? ToQString(reinterpret_cast<LPCWSTR>(lParam)) : QString();
            ULONG_PTR data = hasStrings ? 0 : static_cast<ULONG_PTR>(lParam);
            int index = n;
            if (message == LB_INSERTSTRING) {
                index = static_cast<int>(static_cast<LONG>(wParam));
                if (index < 0 || index > n)
                    index = n;
            } else if (style & LBS_SORT) {
                for (int i = 0; i < n; ++i)
                    if (Compare(i, text, data) > 0) {
                        index = i;
                        break;
                    }
            }
            PeerQuiet q(this);
            auto* item = new QListWidgetItem(text);
            item->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
            insertItem(index, item);
            result = index;
            return true;
        }
        case LB_DELETESTRING: {
            int index = static_cast<int>(wParam);
            if (!valid(index)) {
                result = LB_ERR;
                return true;
            }
            SendDeleteItem(index);
            PeerQuiet q(this);
            delete takeItem(index);
            result = count();
            return true;
        }
        case LB_RESETCONTENT: {
            for (int i = n - 1; i >= 0; --i)
                SendDeleteItem(i);
            PeerQuiet q(this);
            clear();
            result = 0;
            return true;
        }
        case LB_GETCOUNT: result = n; return true;
        case LB_GETCURSEL:
            if (single) {
                QList<QListWidgetItem*> sel = selectedItems();
                result = sel.isEmpty() ? LB_ERR : row(sel.front());
            } else {
                result = currentRow() >= 0 ? currentRow() : 0;
            }
            return true;
        case LB_SETCURSEL: {
            if (!single) {
                result = LB_ERR;
                return true;
            }
            int index = static_cast<int>(static_cast<LONG>(wParam));
            PeerQuiet q(this);
            if (!valid(index)) {
                clearSelection();
                result = LB_ERR;
                return true;
            }
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(index));
            result = index;
            return true;
        }
        case LB_GETSEL: {
            int index = static_cast<int>(wParam);
            result = valid(index) ? (item(index)->isSelected() ? 1 : 0) : LB_ERR;
            return true;
        }
        case LB_SETSEL: {
            if (single) {
                result = LB_ERR;
                return true;
            }
            int index = static_cast<int>(static_cast<LONG>(lParam));
            PeerQuiet q(this);
            if (index == -1) {
                for (int i = 0; i < n; ++i)
                    item(i)->setSelected(wParam != 0);
            } else if (valid(index)) {
                item(index)->setSelected(wParam != 0);
            } else {
                result = LB_ERR;
                return true;
            }
            result = 0;
            return true;
        }
        case LB_GETSELCOUNT: result = single ? LB_ERR : static_cast<LRESULT>(selectedItems().size()); return true;
        case LB_GETSELITEMS: {
            if (single) {
                result = LB_ERR;
                return true;
            }
            std::vector<int> rows;
            for (int i = 0; i < n; ++i)
                if (item(i)->isSelected())
                    rows.push_back(i);
            int max = static_cast<int>(wParam);
            auto* out = reinterpret_cast<int*>(lParam);
            int copied = 0;
            for (int r : rows) {
                if (copied >= max || !out)
                    break;
                out[copied++] = r;
            }
            result = copied;
            return true;
        }
        case LB_SELITEMRANGE:
        case LB_SELITEMRANGEEX: {
            if (single) {
                result = LB_ERR;
                return true;
            }
            int first, last;
            bool select;
            if (message == LB_SELITEMRANGE) {
                first = LOWORD(lParam);
                last = HIWORD(lParam);
                select = wParam != 0;
            } else {
                first = static_cast<int>(wParam);
                last = static_cast<int>(lParam);
                select = first <= last;
            }
            if (first > last)
                std::swap(first, last);
            PeerQuiet q(this);
            for (int i = std::max(first, 0); i <= std::min(last, n - 1); ++i)
                item(i)->setSelected(select);
            result = 0;
            return true;
        }
        case LB_GETTEXT: {
            int index = static_cast<int>(wParam);
            if (!valid(index) || !lParam) {
                result = LB_ERR;
                return true;
            }
            if (!hasStrings) {
                *reinterpret_cast<ULONG_PTR*>(lParam) = Data(index);
                result = sizeof(ULONG_PTR);
                return true;
            }
            std::wstring text = FromQString(item(index)->text());
            std::copy(text.begin(), text.end(), reinterpret_cast<LPWSTR>(lParam));
            reinterpret_cast<LPWSTR>(lParam)[text.size()] = 0;
            result = static_cast<LRESULT>(text.size());
            return true;
        }
        case LB_GETTEXTLEN: {
            int index = static_cast<int>(wParam);
            result = valid(index) ? static_cast<LRESULT>(FromQString(item(index)->text()).size()) : LB_ERR;
            return true;
        }
        case LB_SETITEMDATA: {
            int index = static_cast<int>(wParam);
            if (!valid(index)) {
                result = LB_ERR;
                return true;
            }
            item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
            result = 0;
            return true;
        }
        case LB_GETITEMDATA: {
            int index = static_cast<int>(wParam);
            result = valid(index) ? static_cast<LRESULT>(Data(index)) : LB_ERR;
            return true;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            QStringList items;
            for (int i = 0; i < n; ++i)
                items << item(i)->text();
            int found = FindItem(items, static_cast<int>(static_cast<LONG>(wParam)),
                                 ToQString(reinterpret_cast<LPCWSTR>(lParam)), message == LB_FINDSTRINGEXACT);
            if (message == LB_SELECTSTRING && found >= 0) {
                PeerQuiet q(this);
                if (single)
                    setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
                else
                    setCurrentRow(found, QItemSelectionModel::NoUpdate);
            }
            result = found;
            return true;
        }
        case LB_GETTOPINDEX: {
            QModelIndex top = indexAt(QPoint(1, 1));
            result = top.isValid() ? top.row() : 0;
            return true;
        }
        case LB_SETTOPINDEX: {
            int index = static_cast<int>(wParam);
            if (!valid(index)) {
                result = LB_ERR;
                return true;
            }
            scrollToItem(item(index), QAbstractItemView::PositionAtTop);
            result = 0;
            return true;
        }
        case LB_GETITEMRECT: {
            int index = static_cast<int>(wParam);
            if (!valid(index) || !lParam) {
                result = LB_ERR;
                return true;
            }
            QRect r = visualItemRect(item(index)).translated(viewport()->mapTo(this, QPoint(0, 0)));
            if (WndState* s = detail::State(hwnd))
                r.translate(-ClientOrigin(*s));
            *reinterpret_cast<RECT*>(lParam) = FromQRect(r);
            result = 0;
            return true;
        }
        case LB_ITEMFROMPOINT: {
            QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (WndState* s = detail::State(hwnd))
                p += ClientOrigin(*s);
            p = viewport()->mapFrom(this, p);
            QModelIndex at = indexAt(p);
            bool outside = !at.isValid();
            int row = at.isValid() ? at.row() : std::max(0, n - 1);
            result = MAKELRESULT(static_cast<WORD>(row), static_cast<WORD>(outside ? 1 : 0));
            return true;
        }
        case LB_SETITEMHEIGHT:
            m_delegate->itemHeight = std::max(1, static_cast<int>(LOWORD(lParam)));
            doItemsLayout();
            result = 0;
            return true;
        case LB_GETITEMHEIGHT: result = m_delegate->itemHeight; return true;
        case LB_GETCARETINDEX: result = currentRow() >= 0 ? currentRow() : 0; return true;
        case LB_SETCARETINDEX: {
            PeerQuiet q(this);
            setCurrentRow(static_cast<int>(wParam), QItemSelectionModel::NoUpdate);
            result = 0;
            return true;
        }
        case LB_SETANCHORINDEX: m_anchor = static_cast<int>(wParam); result = 0; return true;
        case LB_GETANCHORINDEX: result = m_anchor; return true;
        case LB_SETHORIZONTALEXTENT: m_extent = static_cast<int>(wParam); result = 0; return true;
        case LB_GETHORIZONTALEXTENT: result = m_extent; return true;
        case LB_SETTABSTOPS:
        case LB_SETCOLUMNWIDTH: result = TRUE; return true;
        case LB_INITSTORAGE: result = static_cast<LRESULT>(wParam); return true;
        case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            DeliverRoutedEvent(hwnd, message);
            Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            result = 0;
            return true;
        default:
            return false;
        }
    }

private:
    ULONG_PTR Data(int row) const { return static_cast<ULONG_PTR>(item(row)->data(kDataRole).toULongLong()); }

    int Compare(int row, const QString& text, ULONG_PTR data)
    {
        DWORD style = StyleOf(hwnd);
        if (m_delegate->ownerDraw && !(style & LBS_HASSTRINGS)) {
            COMPAREITEMSTRUCT cis{};
            cis.CtlType = ODT_LISTBOX;
            cis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
            cis.hwndItem = hwnd;
            cis.itemID1 = static_cast<UINT>(row);
            cis.itemData1 = Data(row);
            cis.itemID2 = static_cast<UINT>(-1);
            cis.itemData2 = data;
            return static_cast<int>(::SendMessageW(::GetParent(hwnd), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
        }
        return CompareNoCase(item(row)->text(), text);
    }

    void SendDeleteItem(int row)
    {
        if (!m_delegate->ownerDraw)
            return;
        DELETEITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(::GetDlgCtrlID(hwnd)), static_cast<UINT>(row), hwnd, Data(row)};
        ::SendMessageW(::GetParent(hwnd), WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    ItemDelegate* m_delegate = nullptr;
    int m_anchor = 0;
    int m_extent = 0;
};

PeerBase* MakeListPeer(WndState& s, QWidget* parent)
{
    return new ListPeer(parent, static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_STYLE)),
                        static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE)), s.hwnd);
}

// A scroll bar control: the application moves the thumb (SBM_SETPOS or
// SetScrollInfo) in answer to the WM_HSCROLL/WM_VSCROLL it reports.
class ScrollPeer final : public QScrollBar, public PeerBase {
public:
    ScrollPeer(QWidget* parent, bool vertical) : QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        QObject::connect(this, &QScrollBar::actionTriggered, this, [this](int action) {
            UINT code;
            switch (action) {
            case SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case SliderSingleStepSub: code = SB_LINEUP; break;
            case SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case SliderPageStepSub: code = SB_PAGEUP; break;
            case SliderToMinimum: code = SB_TOP; break;
            case SliderToMaximum: code = SB_BOTTOM; break;
            case SliderMove: code = SB_THUMBTRACK; break;
            default: return;
            }
            Report(code);
        });
        QObject::connect(this, &QScrollBar::sliderReleased, this, [this] {
            Report(SB_THUMBPOSITION);
            Report(SB_ENDSCROLL);
        });
    }
    QWidget* Widget() override { return this; }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case SBM_SETSCROLLINFO: {
            auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!si) {
                result = m_info.nPos;
                return true;
            }
            if (si->fMask & SIF_RANGE) {
                m_info.nMin = si->nMin;
                m_info.nMax = si->nMax;
            }
            if (si->fMask & SIF_PAGE)
                m_info.nPage = si->nPage;
            if (si->fMask & SIF_POS)
                m_info.nPos = si->nPos;
            Clamp();
            Apply();
            result = m_info.nPos;
            return true;
        }
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!si) {
                result = FALSE;
                return true;
            }
            if (si->fMask & SIF_RANGE) {
                si->nMin = m_info.nMin;
                si->nMax = m_info.nMax;
            }
            if (si->fMask & SIF_PAGE)
                si->nPage = m_info.nPage;
            if (si->fMask & SIF_POS)
                si->nPos = m_info.nPos;
            if (si->fMask & SIF_TRACKPOS)
                si->nTrackPos = sliderPosition();
            result = TRUE;
            return true;
        }
        case SBM_SETPOS: {
            result = m_info.nPos;
            m_info.nPos = static_cast<int>(wParam);
            Clamp();
            Apply();
            return true;
        }
        case SBM_GETPOS: result = m_info.nPos; return true;
        case SBM_SETRANGE:
            m_info.nMin = static_cast<int>(wParam);
            m_info.nMax = static_cast<int>(lParam);
            Clamp();
            Apply();
            result = m_info.nPos;
            return true;
        case SBM_GETRANGE:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_info.nMin;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_info.nMax;
            result = 0;
            return true;
        case WM_GETDLGCODE: result = 0; return true;
        default: return false;
        }
    }

private:
    void Clamp()
    {
        int maxPos = m_info.nMax - std::max(static_cast<int>(m_info.nPage) - 1, 0);
        m_info.nPos = std::clamp(m_info.nPos, m_info.nMin, std::max(m_info.nMin, maxPos));
    }

    void Apply()
    {
        PeerQuiet q(this);
        int maxPos = m_info.nMax - std::max(static_cast<int>(m_info.nPage) - 1, 0);
        setRange(m_info.nMin, std::max(m_info.nMin, maxPos));
        setPageStep(std::max<int>(static_cast<int>(m_info.nPage), 1));
        setValue(m_info.nPos);
    }

    void Report(UINT code)
    {
        if (quiet || !hwnd)
            return;
        HWND self = hwnd;
        HWND parent = ::GetParent(self);
        UINT message = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
        if (parent)
            ::SendMessageW(parent, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(sliderPosition())),
                           reinterpret_cast<LPARAM>(self));
        if (::IsWindow(self))
            Apply();
    }

    SCROLLINFO m_info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
};

// The size gripper (SBS_SIZEGRIP/SBS_SIZEBOX): resizes its top-level window.
class GripPeer final : public QSizeGrip, public PeerBase {
public:
    explicit GripPeer(QWidget* parent) : QSizeGrip(parent) {}
    QWidget* Widget() override { return this; }
};

PeerBase* MakeScrollPeer(WndState& s, QWidget* parent)
{
    DWORD style = StyleOf(s.hwnd);
    if (style & (SBS_SIZEGRIP | SBS_SIZEBOX))
        return new GripPeer(parent);
    return new ScrollPeer(parent, (style & SBS_VERT) != 0);
}

}  // namespace

void RegisterListBoxClass()
{
    WindowClass cls;
    cls.name = L"ListBox";
    cls.proc = &ClassProc;
    cls.makePeer = &MakeListPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CListBox); };
    cls.style = 0x0008;
    RegisterClass(cls);
}

void RegisterScrollBarClass()
{
    WindowClass cls;
    cls.name = L"ScrollBar";
    cls.proc = &ClassProc;
    cls.makePeer = &MakeScrollPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CScrollBar); };
    RegisterClass(cls);
}

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(static_cast<WORD>(cyItemHeight), 0)));
}
int CListBox::GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex))); }
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
int CListBox::GetText(int nIndex, LPWSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const
{
    int n = GetTextLen(nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    std::wstring buffer(static_cast<std::size_t>(n) + 1, L'\0');
    GetText(nIndex, buffer.data());
    buffer.resize(static_cast<std::size_t>(n));
    rString = buffer;
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex))); }
void CListBox::SetColumnWidth(int cxWidth) { SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth)); }
BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)));
}
BOOL CListBox::SetTabStops(const int& cxEachStop)
{
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&cxEachStop)));
}
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    return static_cast<int>(SendMessage(LB_SETSEL, bSelect, static_cast<LPARAM>(nIndex)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
}
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    return static_cast<int>(SendMessage(LB_SELITEMRANGE, bSelect, MAKELPARAM(static_cast<WORD>(nFirstItem), static_cast<WORD>(nLastItem))));
}
void CListBox::SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
int CListBox::AddString(LPCWSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
int CListBox::InsertString(int nIndex, LPCWSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCWSTR lpszItem) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCWSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
int CListBox::VKeyToItem(UINT, UINT) { return -1; }
int CListBox::CharToItem(UINT, UINT) { return -1; }
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM:
        if (pResult)
            *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    case WM_VKEYTOITEM:
        if (pResult)
            *pResult = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CHARTOITEM:
        if (pResult)
            *pResult = CharToItem(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CScrollBar::GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw)); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
{
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL)
{
    SendMessage(SBM_SETRANGE, static_cast<WPARAM>(nMinPos), static_cast<LPARAM>(nMaxPos));
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return EnableWindow(nArrowFlags != ESB_DISABLE_BOTH); }
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    SendMessage(SBM_SETSCROLLINFO, bRedraw, reinterpret_cast<LPARAM>(lpScrollInfo));
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}
int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}
