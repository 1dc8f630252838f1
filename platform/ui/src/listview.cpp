// The "SysListView32" class over a flat QTreeView and the "SysHeader32" class
// over QHeaderView.
//
// The list keeps its rows itself, in Windows' index order, with the Windows
// item states; Qt's selection is not used. Input reaches the list as window
// messages and the list applies Windows' selection rules to its own states,
// so every change, the user's or the code's, goes through the same
// LVN_ITEMCHANGING/LVN_ITEMCHANGED path.
#include <QApplication>
#include <QHelpEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <numeric>

#include "gdi/gdiimpl.h"
#include "itemview.h"
#include "peers.h"
#include "platform/timeutil.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/listctrl.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

class HeaderPeer;
class ListPeer;

// The model both views read: rows from the list (none for a header on its
// own) and columns from the header's items.
class ListModel final : public QAbstractTableModel {
public:
    ListModel(ListPeer* list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {}
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    HeaderPeer* header = nullptr;

    void BeginInsertColumns(int first, int last) { beginInsertColumns(QModelIndex(), first, last); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int first, int last) { beginRemoveColumns(QModelIndex(), first, last); }
    void EndRemoveColumns() { endRemoveColumns(); }
    void BeginInsertRows(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void EndRemoveRows() { endRemoveRows(); }
    void LayoutAboutToChange() { emit layoutAboutToBeChanged(); }
    void LayoutChanged() { emit layoutChanged(); }
    void ColumnTextChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

private:
    ListPeer* m_list;
};

struct HeaderItem {
    int cxy = 50;
    std::wstring text;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int image = 0;
    HBITMAP bitmap = nullptr;
    UINT state = 0;
};

// --- the header control
class HeaderPeer final : public QHeaderView, public PeerBase {
public:
    HeaderPeer(QWidget* parent, HWND window) : QHeaderView(Qt::Horizontal, parent)
    {
        hwnd = window;
        m_ownModel = new ListModel(nullptr, this);
        m_ownModel->header = this;
        setModel(m_ownModel);
        setMinimumSectionSize(0);
        setStretchLastSection(false);
        setSectionResizeMode(QHeaderView::Interactive);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFocusPolicy(Qt::NoFocus);
        ApplyStyle();
        QObject::connect(this, &QHeaderView::sectionResized, this, [this](int logical, int oldSize, int newSize) {
            if (quiet || logical < 0 || logical >= Count())
                return;
            HDITEMW hdi{};
            hdi.mask = HDI_WIDTH;
            hdi.cxy = newSize;
            if (m_tracking)
                Notify(HDN_TRACKW, logical, &hdi);
            if (Notify(HDN_ITEMCHANGINGW, logical, &hdi)) {
                PeerQuiet q(this);
                resizeSection(logical, oldSize);
                return;
            }
            items[static_cast<std::size_t>(logical)].cxy = newSize;
            Notify(HDN_ITEMCHANGEDW, logical, &hdi);
        });
        QObject::connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
            if (!quiet && logical >= 0 && logical < Count())
                Notify(HDN_ITEMCLICKW, logical, nullptr);
        });
        QObject::connect(this, &QHeaderView::sectionMoved, this, [this](int logical, int from, int to) {
            if (quiet || logical < 0 || logical >= Count())
                return;
            HDITEMW hdi{};
            hdi.mask = HDI_ORDER;
            hdi.iOrder = to;
            if (Notify(HDN_ENDDRAG, logical, &hdi)) {
                PeerQuiet q(this);
                moveSection(to, from);
            }
            viewport()->update();
        });
    }

    QWidget* Widget() override { return this; }
    bool LeavesFocusOnClick() const override { return true; }
    std::vector<QWidget*> InputChildren() override { return {viewport()}; }
    bool DeliverInner(QObject* target, QEvent* event) override
    {
        if (target != viewport())
            return target->event(event);
        ++m_delivering;
        bool r = QHeaderView::viewportEvent(event);
        --m_delivering;
        return r;
    }
    void StyleChanged() override { ApplyStyle(); }

    int Count() const { return static_cast<int>(items.size()); }

    // Sends an HDN_ notification to the parent; its answer.
    LRESULT Notify(UINT code, int item, HDITEMW* hdi, int button = 0)
    {
        NMHEADERW nm{};
        nm.iItem = item;
        nm.iButton = button;
        nm.pitem = hdi;
        return SendNotify(hwnd, nm.hdr, code);
    }

    QRect ItemRect(int i) const
    {
        int x = sectionViewportPosition(i);
        return QRect(x, 0, sectionSize(i), height());
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case HDM_GETITEMCOUNT: result = Count(); return true;
        case HDM_INSERTITEMW: {
            auto* hdi = reinterpret_cast<const HDITEMW*>(lParam);
            if (!hdi) {
                result = -1;
                return true;
            }
            int at = std::clamp(static_cast<int>(wParam), 0, Count());
            HeaderItem item;
            Assign(item, *hdi);
            {
                PeerQuiet q(this);
                ListModel* m = CurrentModel();
                m->BeginInsertColumns(at, at);
                items.insert(items.begin() + at, item);
                m->EndInsertColumns();
                resizeSection(at, std::max(0, item.cxy));
                if ((hdi->mask & HDI_ORDER) && hdi->iOrder >= 0 && hdi->iOrder < Count())
                    moveSection(visualIndex(at), hdi->iOrder);
            }
            viewport()->update();
            result = at;
            return true;
        }
        case HDM_DELETEITEM: {
            int i = static_cast<int>(wParam);
            if (i < 0 || i >= Count()) {
                result = FALSE;
                return true;
            }
            PeerQuiet q(this);
            ListModel* m = CurrentModel();
            m->BeginRemoveColumns(i, i);
            items.erase(items.begin() + i);
            m->EndRemoveColumns();
            viewport()->update();
            result = TRUE;
            return true;
        }
        case HDM_GETITEMW: {
            auto* hdi = reinterpret_cast<HDITEMW*>(lParam);
            int i = static_cast<int>(wParam);
            if (!hdi || i < 0 || i >= Count()) {
                result = FALSE;
                return true;
            }
            const HeaderItem& it = items[static_cast<std::size_t>(i)];
            if (hdi->mask & HDI_WIDTH)
                hdi->cxy = it.cxy;
            if ((hdi->mask & HDI_TEXT) && hdi->pszText && hdi->cchTextMax > 0)
                CopyText(it.text, hdi->pszText, static_cast<std::size_t>(hdi->cchTextMax));
            if (hdi->mask & HDI_FORMAT)
                hdi->fmt = it.fmt;
            if (hdi->mask & HDI_LPARAM)
                hdi->lParam = it.lParam;
            if (hdi->mask & HDI_IMAGE)
                hdi->iImage = it.image;
            if (hdi->mask & HDI_BITMAP)
                hdi->hbm = it.bitmap;
            if (hdi->mask & HDI_ORDER)
                hdi->iOrder = visualIndex(i);
            if (hdi->mask & HDI_STATE)
                hdi->state = it.state;
            result = TRUE;
            return true;
        }
        case HDM_SETITEMW: {
            auto* hdi = reinterpret_cast<HDITEMW*>(lParam);
            int i = static_cast<int>(wParam);
            if (!hdi || i < 0 || i >= Count()) {
                result = FALSE;
                return true;
            }
            if (Notify(HDN_ITEMCHANGINGW, i, hdi)) {
                result = FALSE;
                return true;
            }
            HeaderItem& it = items[static_cast<std::size_t>(i)];
            Assign(it, *hdi);
            {
                PeerQuiet q(this);
                if (hdi->mask & HDI_WIDTH)
                    resizeSection(i, std::max(0, it.cxy));
                if ((hdi->mask & HDI_ORDER) && hdi->iOrder >= 0 && hdi->iOrder < Count())
                    moveSection(visualIndex(i), hdi->iOrder);
                if (hdi->mask & (HDI_TEXT | HDI_FORMAT))
                    CurrentModel()->ColumnTextChanged(i);
            }
            viewport()->update();
            Notify(HDN_ITEMCHANGEDW, i, hdi);
            result = TRUE;
            return true;
        }
        case HDM_GETITEMRECT: {
            int i = static_cast<int>(wParam);
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || i < 0 || i >= Count()) {
                result = FALSE;
                return true;
            }
            *r = FromQRect(ItemRect(i));
            result = TRUE;
            return true;
        }
        case HDM_HITTEST: {
            auto* ht = reinterpret_cast<HDHITTESTINFO*>(lParam);
            result = ht ? HitTest(*ht) : -1;
            return true;
        }
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc) {
                result = FALSE;
                return true;
            }
            int h = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : sizeHint().height();
            RECT& rc = *layout->prc;
            if (layout->pwpos) {
                *layout->pwpos = WINDOWPOS{hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, h, 0};
            }
            rc.top += h;
            result = TRUE;
            return true;
        }
        case HDM_ORDERTOINDEX: {
            int order = static_cast<int>(wParam);
            result = (order >= 0 && order < Count()) ? logicalIndex(order) : order;
            return true;
        }
        case HDM_GETORDERARRAY: {
            int n = static_cast<int>(wParam);
            auto* out = reinterpret_cast<int*>(lParam);
            if (!out || n != Count()) {
                result = FALSE;
                return true;
            }
            for (int v = 0; v < n; ++v)
                out[v] = logicalIndex(v);
            result = TRUE;
            return true;
        }
        case HDM_SETORDERARRAY: {
            int n = static_cast<int>(wParam);
            auto* order = reinterpret_cast<const int*>(lParam);
            if (!order || n != Count()) {
                result = FALSE;
                return true;
            }
            std::vector<int> check(order, order + n);
            std::sort(check.begin(), check.end());
            for (int k = 0; k < n; ++k)
                if (check[static_cast<std::size_t>(k)] != k) {
                    result = FALSE;
                    return true;
                }
            PeerQuiet q(this);
            for (int v = 0; v < n; ++v)
                moveSection(visualIndex(order[v]), v);
            viewport()->update();
            result = TRUE;
            return true;
        }
        case HDM_SETIMAGELIST: {
            result = reinterpret_cast<LRESULT>(m_images);
            m_images = reinterpret_cast<HIMAGELIST>(lParam);
            return true;
        }
        case HDM_GETIMAGELIST: result = reinterpret_cast<LRESULT>(m_images); return true;
        case HDM_SETHOTDIVIDER: result = -1; return true;
        case WM_LBUTTONDOWN: {
            HDHITTESTINFO ht{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1};
            HitTest(ht);
            if ((ht.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && ht.iItem >= 0) {
                HDITEMW hdi{};
                hdi.mask = HDI_WIDTH;
                hdi.cxy = items[static_cast<std::size_t>(ht.iItem)].cxy;
                if (Notify(HDN_BEGINTRACKW, ht.iItem, &hdi)) {
                    result = 0;
                    return true;  // refused: Qt never sees the press
                }
                m_tracking = true;
                m_trackItem = ht.iItem;
            } else if (ht.iItem >= 0 && sectionsMovable()) {
                HDITEMW hdi{};
                if (Notify(HDN_BEGINDRAG, ht.iItem, &hdi)) {
                    setSectionsMovable(false);
                    m_dragRefused = true;
                }
            }
            return false;
        }
        case WM_LBUTTONUP: {
            DeliverRoutedEvent(hwnd, message);
            if (m_tracking) {
                m_tracking = false;
                if (m_trackItem >= 0 && m_trackItem < Count()) {
                    HDITEMW hdi{};
                    hdi.mask = HDI_WIDTH;
                    hdi.cxy = items[static_cast<std::size_t>(m_trackItem)].cxy;
                    Notify(HDN_ENDTRACKW, m_trackItem, &hdi);
                }
            }
            if (m_dragRefused) {
                m_dragRefused = false;
                ApplyStyle();
            }
            result = 0;
            return true;
        }
        case WM_LBUTTONDBLCLK: {
            HDHITTESTINFO ht{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1};
            HitTest(ht);
            if (ht.iItem >= 0)
                Notify((ht.flags & HHT_ONDIVIDER) ? HDN_DIVIDERDBLCLICKW : HDN_ITEMDBLCLICKW, ht.iItem, nullptr);
            return false;
        }
        default: return false;
        }
    }

    // The header's paint goes through WM_PAINT, so a subclass may paint it.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_delivering && hwnd && detail::State(hwnd)) {
            PaintThroughMessages(hwnd, viewport(), static_cast<QPaintEvent*>(event), viewport());
            return true;
        }
        return QHeaderView::viewportEvent(event);
    }

    int HitTest(HDHITTESTINFO& ht) const
    {
        ht.flags = 0;
        ht.iItem = -1;
        QPoint p(ht.pt.x, ht.pt.y);
        if (p.y() < 0)
            ht.flags |= HHT_ABOVE;
        if (p.y() >= height())
            ht.flags |= HHT_BELOW;
        if (p.x() < 0)
            ht.flags |= HHT_TOLEFT;
        if (ht.flags)
            return -1;
        constexpr int grip = 4;
        for (int v = 0; v < Count(); ++v) {
            int i = logicalIndex(v);
            QRect r = ItemRect(i);
            if (std::abs(p.x() - (r.right() + 1)) <= grip) {
                ht.iItem = i;
                ht.flags = (r.width() == 0) ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
                // the divider belongs to the last of a run of zero-width items
                return i;
            }
        }
        for (int v = 0; v < Count(); ++v) {
            int i = logicalIndex(v);
            QRect r = ItemRect(i);
            if (p.x() >= r.left() && p.x() <= r.right()) {
                ht.iItem = i;
                ht.flags = HHT_ONHEADER;
                return i;
            }
        }
        ht.flags = HHT_NOWHERE;
        if (Count() > 0 && p.x() > ItemRect(logicalIndex(Count() - 1)).right())
            ht.flags = HHT_TORIGHT | HHT_NOWHERE;
        return -1;
    }

    std::vector<HeaderItem> items;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        if (logical < 0 || logical >= Count())
            return;
        const HeaderItem& it = items[static_cast<std::size_t>(logical)];
        if (it.fmt & HDF_OWNERDRAW) {
            QPoint origin(0, 0);
            HDC dc = CreateWindowDC(hwnd, painter, origin);
            painter->save();
            SendDrawItem(hwnd, ODT_HEADER, static_cast<UINT>(logical), ODA_DRAWENTIRE, 0, dc, FromQRect(rect),
                         static_cast<ULONG_PTR>(it.lParam));
            painter->restore();
            gdi::RemoveDc(dc);
            return;
        }
        QHeaderView::paintSection(painter, rect, logical);
    }

private:
    ListModel* CurrentModel() const
    {
        auto* m = dynamic_cast<ListModel*>(model());
        return m ? m : m_ownModel;
    }

    void Assign(HeaderItem& it, const HDITEMW& hdi)
    {
        if (hdi.mask & HDI_WIDTH)
            it.cxy = hdi.cxy;
        if ((hdi.mask & HDI_TEXT) && hdi.pszText && hdi.pszText != LPSTR_TEXTCALLBACKW)
            it.text = hdi.pszText;
        if (hdi.mask & HDI_FORMAT)
            it.fmt = hdi.fmt;
        if (hdi.mask & HDI_LPARAM)
            it.lParam = hdi.lParam;
        if (hdi.mask & HDI_IMAGE)
            it.image = hdi.iImage;
        if (hdi.mask & HDI_BITMAP)
            it.bitmap = hdi.hbm;
        if (hdi.mask & HDI_STATE)
            it.state = hdi.state;
    }

    void ApplyStyle()
    {
        DWORD style = hwnd ? StyleOf(hwnd) : 0;
        PeerQuiet q(this);
        setSectionsClickable((style & HDS_BUTTONS) != 0);
        setSectionsMovable((style & HDS_DRAGDROP) != 0 || m_listDragDrop);
    }

public:
    bool m_listDragDrop = false;
    void SetListDragDrop(bool on)
    {
        m_listDragDrop = on;
        ApplyStyle();
    }

private:
    ListModel* m_ownModel = nullptr;
    HIMAGELIST m_images = nullptr;
    int m_delivering = 0;
    bool m_tracking = false;
    int m_trackItem = -1;
    bool m_dragRefused = false;
};

// --- the list-view control
struct Cell {
    std::wstring text;
    bool callback = false;
};

struct Row {
    std::vector<Cell> cells;  // by sub-item
    int image = 0;
    UINT state = 0;
    LPARAM lParam = 0;
    int indent = 0;
};

class ListPeer final : public ItemViewPeer {
public:
    ListPeer(QWidget* parent, DWORD style, DWORD exStyle, HWND window) : ItemViewPeer(parent, window)
    {
        m_model = new ListModel(this, this);
        setModel(m_model);
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setUniformRowHeights(true);
        setAllColumnsShowFocus(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::StrongFocus);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setIndentation(0);
        setItemDelegate(new PeerDelegate<ListPeer>(this, this));
        if (exStyle & WS_EX_CLIENTEDGE) {
            setFrameShape(QFrame::StyledPanel);
            setFrameShadow(QFrame::Sunken);
        } else if (style & WS_BORDER) {
            setFrameShape(QFrame::Box);
            setLineWidth(1);
        } else {
            setFrameShape(QFrame::NoFrame);
        }
        ApplyStyle();
        m_rowHeight = DefaultRowHeight();
        auto sync = [this] { SyncScrollState(); };
        QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, sync);
        QObject::connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, sync);
        QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, sync);
        QObject::connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, sync);
    }

    void StyleChanged() override { ApplyStyle(); }
    void FontChanged() override
    {
        if (m_header && m_header->hwnd)
            ::SendMessageW(m_header->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(detail::State(hwnd) ? detail::State(hwnd)->font : nullptr), TRUE);
        Measure();
    }

    // --- rows
    bool OwnerData() const { return (StyleOf(hwnd) & LVS_OWNERDATA) != 0; }
    int Count() const { return OwnerData() ? m_odCount : static_cast<int>(m_rows.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    UINT StateOf(int i) const
    {
        if (!Valid(i))
            return 0;
        if (OwnerData())
            return i < static_cast<int>(m_odStates.size()) ? m_odStates[static_cast<std::size_t>(i)] : 0;
        return m_rows[static_cast<std::size_t>(i)].state;
    }
    void SetStateRaw(int i, UINT state)
    {
        if (OwnerData()) {
            if (static_cast<int>(m_odStates.size()) <= i)
                m_odStates.resize(static_cast<std::size_t>(i) + 1, 0);
            m_odStates[static_cast<std::size_t>(i)] = state;
        } else {
            m_rows[static_cast<std::size_t>(i)].state = state;
        }
        UpdateRow(i);
    }
    LPARAM ParamOf(int i) const { return (!OwnerData() && Valid(i)) ? m_rows[static_cast<std::size_t>(i)].lParam : 0; }
    int SubOfColumn(int column) const
    {
        return column >= 0 && column < static_cast<int>(m_colSub.size()) ? m_colSub[static_cast<std::size_t>(column)] : column;
    }

    // The text of a cell, asking the parent for owner data and callbacks.
    std::wstring Text(int i, int sub) const
    {
        if (!Valid(i) || sub < 0)
            return {};
        if (!OwnerData()) {
            const Row& r = m_rows[static_cast<std::size_t>(i)];
            if (sub >= static_cast<int>(r.cells.size()))
                return {};
            const Cell& c = r.cells[static_cast<std::size_t>(sub)];
            if (!c.callback)
                return c.text;
        }
        wchar_t buffer[520] = {};
        NMLVDISPINFOW nm{};
        nm.item.mask = LVIF_TEXT;
        nm.item.iItem = i;
        nm.item.iSubItem = sub;
        nm.item.pszText = buffer;
        nm.item.cchTextMax = 520;
        nm.item.lParam = ParamOf(i);
        SendNotify(hwnd, nm.hdr, LVN_GETDISPINFOW);
        if (!nm.item.pszText || nm.item.pszText == LPSTR_TEXTCALLBACKW)
            return {};
        std::wstring out(nm.item.pszText);
        return out;
    }

    int Image(int i) const
    {
        if (!Valid(i))
            return -1;
        if (!OwnerData() && m_rows[static_cast<std::size_t>(i)].image != I_IMAGECALLBACK)
            return m_rows[static_cast<std::size_t>(i)].image;
        NMLVDISPINFOW nm{};
        nm.item.mask = LVIF_IMAGE;
        nm.item.iItem = i;
        nm.item.lParam = ParamOf(i);
        SendNotify(hwnd, nm.hdr, LVN_GETDISPINFOW);
        return nm.item.iImage;
    }

    // --- state changes by Windows' rules
    LRESULT NotifyList(UINT code, int item, UINT newState, UINT oldState, UINT changed, LPARAM param, int sub = 0)
    {
        NMLISTVIEW nm{};
        nm.iItem = item;
        nm.iSubItem = sub;
        nm.uNewState = newState;
        nm.uOldState = oldState;
        nm.uChanged = changed;
        nm.lParam = param;
        return SendNotify(hwnd, nm.hdr, code);
    }

    // One item's state under `mask`; false when refused.
    bool ChangeState(int i, UINT state, UINT mask)
    {
        if (!Valid(i))
            return false;
        UINT old = StateOf(i);
        UINT now = (old & ~mask) | (state & mask);
        if (now == old)
            return true;
        LPARAM param = ParamOf(i);
        if (NotifyList(LVN_ITEMCHANGING, i, now, old, LVIF_STATE, param))
            return false;
        if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
            int f = Focused();
            if (f >= 0 && f != i)
                ChangeState(f, 0, LVIS_FOCUSED);
        }
        if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) {
            for (int j = 0; j < Count(); ++j)
                if (j != i && (StateOf(j) & LVIS_SELECTED))
                    ChangeState(j, 0, LVIS_SELECTED);
        }
        if (!Valid(i))
            return false;  // a handler removed it meanwhile
        old = StateOf(i);
        now = (old & ~mask) | (state & mask);
        SetStateRaw(i, now);
        if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && m_mark < 0)
            m_mark = i;
        NotifyList(LVN_ITEMCHANGED, i, now, old, LVIF_STATE, param);
        return true;
    }

    // Every item's state: owner-data lists report it once for all items (-1).
    bool ChangeAllStates(UINT state, UINT mask)
    {
        if (OwnerData()) {
            if (NotifyList(LVN_ITEMCHANGING, -1, state & mask, 0, LVIF_STATE, 0))
                return false;
            int n = Count();
            m_odStates.resize(static_cast<std::size_t>(n), 0);
            for (UINT& s : m_odStates)
                s = (s & ~mask) | (state & mask);
            if (mask & LVIS_FOCUSED && (state & LVIS_FOCUSED))
                for (std::size_t k = 1; k < m_odStates.size(); ++k)
                    m_odStates[k] &= ~LVIS_FOCUSED;  // focus stays one item's
            viewport()->update();
            NotifyList(LVN_ITEMCHANGED, -1, state & mask, 0, LVIF_STATE, 0);
            return true;
        }
        bool all = true;
        for (int i = 0; i < Count(); ++i)
            all = ChangeState(i, state, mask) && all;
        return all;
    }

    int Focused() const
    {
        for (int i = 0; i < Count(); ++i)
            if (StateOf(i) & LVIS_FOCUSED)
                return i;
        return -1;
    }

    // The user's selection: `item` alone, a range from the anchor, or a toggle.
    void SelectOnly(int item)
    {
        if (OwnerData()) {
            bool others = false;
            for (int j = 0; j < Count() && !others; ++j)
                others = j != item && (StateOf(j) & LVIS_SELECTED);
            if (others)
                ChangeAllStates(0, LVIS_SELECTED);
        } else {
            for (int j = 0; j < Count(); ++j)
                if (j != item && (StateOf(j) & LVIS_SELECTED))
                    ChangeState(j, 0, LVIS_SELECTED);
        }
        if (Valid(item))
            ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_anchor = item;
        m_mark = item;
    }

    void SelectRange(int item, bool keepOthers)
    {
        int anchor = Valid(m_anchor) ? m_anchor : 0;
        int a = std::min(anchor, item), b = std::max(anchor, item);
        if (OwnerData()) {
            if (!keepOthers) {
                bool any = false;
                for (int j = 0; j < Count() && !any; ++j)
                    any = (StateOf(j) & LVIS_SELECTED) && (j < a || j > b);
                if (any) {
                    for (int j = 0; j < Count(); ++j)
                        if ((j < a || j > b) && (StateOf(j) & LVIS_SELECTED))
                            SetStateRaw(j, StateOf(j) & ~LVIS_SELECTED);
                    NotifyList(LVN_ITEMCHANGED, -1, 0, LVIS_SELECTED, LVIF_STATE, 0);
                }
            }
            for (int j = a; j <= b; ++j)
                SetStateRaw(j, StateOf(j) | LVIS_SELECTED);
            NMLVODSTATECHANGE od{};
            od.iFrom = a;
            od.iTo = b;
            od.uNewState = LVIS_SELECTED;
            od.uOldState = 0;
            SendNotify(hwnd, od.hdr, LVN_ODSTATECHANGED);
            ChangeState(item, LVIS_FOCUSED, LVIS_FOCUSED);
        } else {
            if (!keepOthers)
                for (int j = 0; j < Count(); ++j)
                    if ((j < a || j > b) && (StateOf(j) & LVIS_SELECTED))
                        ChangeState(j, 0, LVIS_SELECTED);
            for (int j = a; j <= b; ++j)
                ChangeState(j, j == item ? (LVIS_SELECTED | LVIS_FOCUSED) : LVIS_SELECTED,
                            j == item ? (LVIS_SELECTED | LVIS_FOCUSED) : LVIS_SELECTED);
        }
        m_mark = item;
    }

    // --- geometry, in the list's client coordinates
    int TopIndex() const { return std::max(0, verticalScrollBar()->value()); }
    int RowTop(int i) const { return ClientOffset().y() + (i - TopIndex()) * m_rowHeight; }
    QRect RowBounds(int i) const
    {
        int left = ClientOffset().x() - horizontalScrollBar()->value();
        int width = m_header ? m_header->length() : viewport()->width();
        return QRect(left, RowTop(i), width, m_rowHeight);
    }
    QRect CellRect(int i, int column) const
    {
        QRect row = RowBounds(i);
        if (!m_header || column < 0 || column >= m_header->Count())
            return QRect();
        int x = ClientOffset().x() + m_header->sectionViewportPosition(column);
        return QRect(x, row.top(), m_header->sectionSize(column), m_rowHeight);
    }
    int CheckWidth() const { return (m_exStyle & LVS_EX_CHECKBOXES) ? ImageWidth(m_images[LVSIL_STATE], 16) + 4 : 0; }
    int IconWidth() const { return m_images[LVSIL_SMALL] ? ImageWidth(m_images[LVSIL_SMALL], 0) + 2 : 0; }

    int HitTest(LVHITTESTINFO& ht, bool subItems) const
    {
        ht.flags = 0;
        ht.iItem = -1;
        ht.iSubItem = 0;
        QPoint p(ht.pt.x, ht.pt.y);
        QPoint off = ClientOffset();
        QRect view(off, viewport()->size());
        if (p.y() < view.top())
            ht.flags |= LVHT_ABOVE;
        else if (p.y() > view.bottom())
            ht.flags |= LVHT_BELOW;
        if (p.x() < view.left())
            ht.flags |= LVHT_TOLEFT;
        else if (p.x() > view.right())
            ht.flags |= LVHT_TORIGHT;
        if (ht.flags)
            return -1;
        if (!Report())
            return ModeHitTest(ht, p);
        int i = TopIndex() + (p.y() - view.top()) / std::max(1, m_rowHeight);
        QRect row = RowBounds(i);
        if (!Valid(i) || p.x() < row.left() || p.x() > row.right()) {
            ht.flags = LVHT_NOWHERE;
            return -1;
        }
        int column = m_header ? m_header->logicalIndexAt(p.x() - off.x()) : 0;
        ht.iItem = i;
        ht.iSubItem = subItems ? std::max(column, 0) : 0;
        QRect first = CellRect(i, 0);
        int x = p.x() - first.left();
        if (column == 0 && x < CheckWidth())
            ht.flags = LVHT_ONITEMSTATEICON;
        else if (column == 0 && x < CheckWidth() + IconWidth())
            ht.flags = LVHT_ONITEMICON;
        else
            ht.flags = LVHT_ONITEMLABEL;
        return i;
    }

    // --- Windows messages
    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // --- the icon, small-icon and list views: items on a grid of equal
    // cells, in content coordinates (the scroll bars count pixels there)
    int View() const { return static_cast<int>(StyleOf(hwnd) & LVS_TYPEMASK); }
    bool Report() const { return View() == static_cast<int>(LVS_REPORT); }
    HIMAGELIST ModeImages() const { return m_images[View() == static_cast<int>(LVS_ICON) ? LVSIL_NORMAL : LVSIL_SMALL]; }
    QSize ModeIconSize() const;
    void Relayout();
    QRect ModeCell(int i) const;
    QRect ModeIcon(int i) const;
    QRect ModeLabel(int i, const QString& text) const;
    QStringList IconLabelLines(const QString& text, int width) const;
    QRect ModeRect(int i, int code) const;  // client coordinates
    QPoint ModeToClient() const;
    QRect ModeViewRect() const;  // every cell, client coordinates
    int ModeHitTest(LVHITTESTINFO& ht, QPoint client) const;
    int ModeStep(int focus, UINT vk) const;
    void ModeEnsureVisible(int i);
    bool ModeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void PaintModes(QPainter* painter, const QRect& area);
    void PaintModeItem(QPainter* painter, int i);

    // --- painting
    void UpdateRow(int i)
    {
        if (!Report()) {
            viewport()->update();
            return;
        }
        if (Valid(i) && updatesEnabled()) {
            QRect r = RowBounds(i).translated(-ClientOffset());
            viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
        }
    }

    HDC ViewportDC(QPainter* painter) const { return CreateWindowDC(hwnd, painter, -ClientOffset()); }

    // --- info tips
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && (m_exStyle & LVS_EX_INFOTIP)) {
            auto* he = static_cast<QHelpEvent*>(event);
            std::wstring text = InfoTip(he->pos() + ClientOffset());
            if (text.empty()) {
                QToolTip::hideText();
                LastToolTipText().clear();
            } else {
                QToolTip::showText(he->globalPos(), ToQString(text), viewport());
                LastToolTipText() = text;
            }
            return true;
        }
        return ItemViewPeer::viewportEvent(event);
    }

    // The parent's tip for the item under a client point; empty off the items.
    std::wstring InfoTip(QPoint client)
    {
        LVHITTESTINFO ht{};
        ht.pt = POINT{client.x(), client.y()};
        int i = HitTest(ht, false);
        if (i < 0)
            return {};
        std::wstring label = Text(i, SubOfColumn(0));
        std::vector<wchar_t> buffer(INFOTIPSIZE, L'\0');
        NMLVGETINFOTIPW nm{};
        if (LabelFits(i, label))
            nm.dwFlags = LVGIT_UNFOLDED;
        else
            label.copy(buffer.data(), std::min(label.size(), buffer.size() - 1));
        nm.pszText = buffer.data();
        nm.cchTextMax = INFOTIPSIZE;
        nm.iItem = i;
        nm.iSubItem = 0;
        nm.lParam = ParamOf(i);
        SendNotify(hwnd, nm.hdr, LVN_GETINFOTIPW);
        // The parent may have pointed the text elsewhere or filled the whole
        // buffer; only what ends inside the buffer is read.
        if (nm.pszText != buffer.data())
            return {};
        buffer.back() = L'\0';
        return std::wstring(buffer.data());
    }

    // Whether the item's label shows whole in the first column, with the
    // margins PaintCell leaves.
    bool LabelFits(int i, const std::wstring& label) const
    {
        int width = CellRect(i, 0).width() - CheckWidth() - IconWidth() - 8;
        return QFontMetrics(font()).horizontalAdvance(ToQString(label)) <= width;
    }

    LRESULT CustomDraw(NMLVCUSTOMDRAW& nm, DWORD stage, HDC dc)
    {
        nm.nmcd.dwDrawStage = stage;
        nm.nmcd.hdc = dc;
        return SendNotify(hwnd, nm.nmcd.hdr, NM_CUSTOMDRAW);
    }
    // A custom-draw stage that draws on the viewport's painter.
    LRESULT CustomDrawOn(QPainter* painter, NMLVCUSTOMDRAW& nm, DWORD stage)
    {
        HDC dc = ViewportDC(painter);
        painter->save();
        LRESULT answer = CustomDraw(nm, stage, dc);
        painter->restore();
        gdi::RemoveDc(dc);
        return answer;
    }

    COLORREF TextColor() const { return m_textColor == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOWTEXT) : m_textColor; }
    COLORREF BkColor() const { return m_bkColor == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOW) : m_bkColor; }
    COLORREF TextBkColor() const
    {
        return (m_textBkColor == CLR_DEFAULT || m_textBkColor == CLR_NONE) ? BkColor() : m_textBkColor;
    }
    bool ShowsSelection() const { return hasFocus() || (StyleOf(hwnd) & LVS_SHOWSELALWAYS); }

    void paintEvent(QPaintEvent* event) override
    {
        HDC measure = CreateWindowDC(hwnd, nullptr, QPoint(0, 0));
        NMLVCUSTOMDRAW nm{};
        QRect client = viewport()->rect().translated(ClientOffset());
        nm.nmcd.rc = FromQRect(client);
        m_prepaint = CustomDraw(nm, CDDS_PREPAINT, measure);
        gdi::RemoveDc(measure);
        if (!(m_prepaint & CDRF_SKIPDEFAULT)) {
            QPainter background(viewport());
            background.fillRect(event->rect(), ColorRefToQColor(BkColor()));
            if (!Report())
                PaintModes(&background, event->rect());
            background.end();
            if (Report())
                QTreeView::paintEvent(event);
        }
        if (m_prepaint & CDRF_NOTIFYPOSTPAINT) {
            QPainter post(viewport());
            HDC dc = ViewportDC(&post);
            CustomDraw(nm, CDDS_POSTPAINT, dc);
            gdi::RemoveDc(dc);
        }
        m_prepaint = 0;
    }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* self = const_cast<ListPeer*>(this);
        int i = index.row();
        UINT state = StateOf(i);
        bool selected = (state & LVIS_SELECTED) && ShowsSelection();
        QRect bounds = RowBounds(i);
        if (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) {
            HDC dc = ViewportDC(painter);
            UINT ods = 0;
            if (selected)
                ods |= ODS_SELECTED;
            if ((state & LVIS_FOCUSED) && hasFocus())
                ods |= ODS_FOCUS;
            painter->save();
            SendDrawItem(hwnd, ODT_LISTVIEW, static_cast<UINT>(i), ODA_DRAWENTIRE, ods, dc, FromQRect(bounds),
                         static_cast<ULONG_PTR>(ParamOf(i)));
            painter->restore();
            gdi::RemoveDc(dc);
            return;
        }
        self->m_rowAnswer = 0;
        self->m_rowText = TextColor();
        self->m_rowBk = TextBkColor();
        NMLVCUSTOMDRAW nm{};
        if (m_prepaint & CDRF_NOTIFYITEMDRAW) {
            HDC dc = ViewportDC(painter);
            nm.nmcd.rc = FromQRect(bounds);
            nm.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            nm.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
            nm.nmcd.lItemlParam = ParamOf(i);
            nm.clrText = m_rowText;
            nm.clrTextBk = m_rowBk;
            painter->save();
            self->m_rowAnswer = self->CustomDraw(nm, CDDS_ITEMPREPAINT, dc);
            painter->restore();
            gdi::RemoveDc(dc);
            self->m_rowText = nm.clrText;
            self->m_rowBk = nm.clrTextBk;
            if (!Valid(i))
                return;
        }
        if (!(m_rowAnswer & CDRF_SKIPDEFAULT)) {
            QTreeView::drawRow(painter, option, index);
            if (m_exStyle & LVS_EX_GRIDLINES) {
                painter->save();
                painter->setPen(SysQColor(COLOR_3DFACE));
                QRect r = bounds.translated(-ClientOffset());
                painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                for (int v = 0; m_header && v < m_header->Count(); ++v) {
                    int c = m_header->logicalIndex(v);
                    int x = m_header->sectionViewportPosition(c) + m_header->sectionSize(c) - 1;
                    painter->drawLine(x, r.top(), x, r.bottom());
                }
                painter->restore();
            }
            if ((state & LVIS_FOCUSED) && hasFocus()) {
                HDC dc = ViewportDC(painter);
                RECT fr = FromQRect((m_exStyle & LVS_EX_FULLROWSELECT) ? bounds : CellRect(i, 0));
                ::DrawFocusRect(dc, &fr);
                gdi::RemoveDc(dc);
            }
        }
        if (m_rowAnswer & CDRF_NOTIFYPOSTPAINT) {
            HDC dc = ViewportDC(painter);
            painter->save();
            self->CustomDraw(nm, CDDS_ITEMPOSTPAINT, dc);
            painter->restore();
            gdi::RemoveDc(dc);
        }
    }

    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        int i = index.row(), column = index.column();
        int sub = SubOfColumn(column);
        UINT state = StateOf(i);
        bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
        bool selected = (state & LVIS_SELECTED) && ShowsSelection() && (column == 0 || fullRow);
        COLORREF text = m_rowText, back = m_rowBk;
        LRESULT answer = 0;
        QRect cell = option.rect;
        if (m_rowAnswer & CDRF_NOTIFYSUBITEMDRAW) {
            NMLVCUSTOMDRAW nm{};
            nm.nmcd.rc = FromQRect(cell.translated(ClientOffset()));
            nm.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            nm.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
            nm.nmcd.lItemlParam = ParamOf(i);
            nm.clrText = text;
            nm.clrTextBk = back;
            nm.iSubItem = sub;
            HDC dc = ViewportDC(painter);
            painter->save();
            answer = CustomDraw(nm, CDDS_ITEMPREPAINT | CDDS_SUBITEM, dc);
            painter->restore();
            gdi::RemoveDc(dc);
            text = nm.clrText;
            back = nm.clrTextBk;
            if (answer & CDRF_SKIPDEFAULT)
                return;
        }
        QColor fg = ColorRefToQColor(text == CLR_DEFAULT ? TextColor() : text);
        QColor bg = (back == CLR_DEFAULT || back == CLR_NONE) ? QColor() : ColorRefToQColor(back);
        if (selected) {
            bool focus = hasFocus();
            fg = SysQColor(focus ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
            bg = SysQColor(focus ? COLOR_HIGHLIGHT : COLOR_3DFACE);
        }
        painter->save();
        QRect textRect = cell;
        if (column == 0) {
            int check = CheckWidth();
            if (check) {
                // List state images are one-based: state 1 is image 0.
                int image = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
                if (m_images[LVSIL_STATE] && image > 0)
                    DrawRowImage(hwnd, painter, ClientOffset(), m_images[LVSIL_STATE], image - 1, cell.left() + 2, cell);
                else if (image > 0)
                    PaintCheckBox(painter, cell.left() + 2, cell, image == 2);
                textRect.setLeft(textRect.left() + check);
            }
            if (int iw = IconWidth()) {
                int image = Image(i);
                if (image >= 0)
                    DrawRowImage(hwnd, painter, ClientOffset(), m_images[LVSIL_SMALL], image, textRect.left(), textRect);
                textRect.setLeft(textRect.left() + iw);
            }
        }
        if (bg.isValid())
            painter->fillRect(textRect, bg);
        int fmt = m_header && column < m_header->Count() ? m_header->items[static_cast<std::size_t>(column)].fmt : 0;
        Qt::Alignment align = Qt::AlignVCenter | ((fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? Qt::AlignRight
                                                  : (fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? Qt::AlignHCenter
                                                                                          : Qt::AlignLeft);
        QRect inner = textRect.adjusted(column == 0 ? 2 : 6, 0, -6, 0);
        QString s = ToQString(Text(i, sub));
        painter->setFont(font());
        painter->setPen(fg);
        painter->drawText(inner, static_cast<int>(align), painter->fontMetrics().elidedText(s, Qt::ElideRight, inner.width()));
        painter->restore();
        if (answer & CDRF_NOTIFYPOSTPAINT) {
            NMLVCUSTOMDRAW nm{};
            nm.nmcd.rc = FromQRect(cell.translated(ClientOffset()));
            nm.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
            nm.iSubItem = sub;
            HDC dc = ViewportDC(painter);
            painter->save();
            CustomDraw(nm, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, dc);
            painter->restore();
            gdi::RemoveDc(dc);
        }
    }

    int RowHeight() const { return m_rowHeight; }

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        if (Report())
            QTreeView::scrollTo(index, hint);
        else if (index.isValid()) {
            if (m_layoutDirty)
                Relayout();
            ModeEnsureVisible(index.row());
        }
    }
    void scrollContentsBy(int dx, int dy) override
    {
        if (Report())
            QTreeView::scrollContentsBy(dx, dy);
        else
            viewport()->update();
    }

    void updateGeometries() override
    {
        // The tree view counts rows on its scroll bars; the other views
        // count pixels, so their positions survive the tree's update.
        int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
        QTreeView::updateGeometries();
        if (!Report()) {
            Relayout();
            horizontalScrollBar()->setValue(h);
            verticalScrollBar()->setValue(v);
        }
        if (m_header && m_header->hwnd)
            if (WndState* hs = detail::State(m_header->hwnd)) {
                QRect g = m_header->geometry();
                if (WndState* s = detail::State(hwnd))
                    g.translate(-ClientOrigin(*s));
                hs->rect = FromQRect(g);
            }
    }

    ListModel* m_model = nullptr;
    HeaderPeer* m_header = nullptr;
    std::vector<Row> m_rows;
    std::vector<int> m_colSub;
    int m_odCount = 0;
    std::vector<UINT> m_odStates;
    DWORD m_exStyle = 0;
    HIMAGELIST m_images[3]{};
    COLORREF m_bkColor = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    COLORREF m_textBkColor = CLR_DEFAULT;
    int m_anchor = -1;
    int m_mark = -1;
    std::wstring m_search;  // the characters typed so far
    DWORD m_searchTick = 0;
    int m_hot = -1;
    UINT m_callbackMask = 0;
    int m_rowHeight = 17;
    bool m_pressedLeft = false;
    bool m_pressedRight = false;
    int m_pressItem = -1;
    POINT m_pressPoint{};
    LRESULT m_prepaint = 0;
    LRESULT m_rowAnswer = 0;
    COLORREF m_rowText = 0;
    COLORREF m_rowBk = 0;
    int m_view = -1;        // the view last laid out
    QSize m_cell{1, 1};     // a grid cell of the other views
    int m_perLine = 1;      // cells across (rows) or down (list view)
    bool m_headerHiddenByView = false;
    bool m_layoutDirty = false;  // the labels, images or font changed since

private:
    int DefaultRowHeight() const
    {
        QFontMetrics fm(font());
        int h = fm.height() + 2;
        if (m_images[LVSIL_SMALL]) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy);
            h = std::max(h, cy + 1);
        }
        if (m_exStyle & LVS_EX_CHECKBOXES)
            h = std::max(h, 17);
        return std::max(h, 16);
    }

public:
    // Owner-drawn lists ask their parent for the row height, as on Windows
    // after creation, a font change or a WM_WINDOWPOSCHANGED.
    void Measure()
    {
        int h = DefaultRowHeight();
        if (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) {
            UINT w = 0, mh = static_cast<UINT>(h);
            SendMeasureItem(hwnd, ODT_LISTVIEW, 0, 0, w, mh);
            h = std::max(1, static_cast<int>(mh));
        }
        if (h != m_rowHeight) {
            m_rowHeight = h;
            doItemsLayout();
            viewport()->update();
        }
    }

    void ApplyStyle()
    {
        DWORD style = StyleOf(hwnd);
        setVerticalScrollBarPolicy((style & LVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy((style & LVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        if (m_header && m_header->hwnd) {
            // the header is the report view's alone
            bool shown = (StyleOf(m_header->hwnd) & WS_VISIBLE) != 0;
            if (!Report() && shown) {
                m_headerHiddenByView = true;
                ::ShowWindow(m_header->hwnd, SW_HIDE);
            } else if (Report() && m_headerHiddenByView) {
                m_headerHiddenByView = false;
                ::ShowWindow(m_header->hwnd, SW_SHOWNA);
            }
        }
        setHeaderHidden(!Report() || (style & LVS_NOCOLUMNHEADER) != 0);
        if (View() != m_view) {
            // another view starts at its origin
            m_view = View();
            horizontalScrollBar()->setValue(0);
            verticalScrollBar()->setValue(0);
            updateGeometries();
        }
        if (m_header)
            m_header->SetListDragDrop((m_exStyle & LVS_EX_HEADERDRAGDROP) != 0);
        viewport()->update();
    }

    void SyncScrollState()
    {
        WndState* s = detail::State(hwnd);
        if (!s)
            return;
        QScrollBar* bars[2] = {horizontalScrollBar(), verticalScrollBar()};
        for (int k = 0; k < 2; ++k) {
            SCROLLINFO& si = s->scroll[k];
            si.cbSize = sizeof(SCROLLINFO);
            si.nMin = bars[k]->minimum();
            si.nPage = static_cast<UINT>(bars[k]->pageStep());
            si.nMax = bars[k]->maximum() + std::max(0, bars[k]->pageStep() - 1);
            si.nPos = bars[k]->value();
            si.nTrackPos = bars[k]->sliderPosition();
        }
    }

    void CreateHeader()
    {
        if (m_header)
            return;
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        HWND h = ::CreateWindowExW(0, WC_HEADER, nullptr, WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_HORZ, 0, 0,
                                   rc.right - rc.left, 20, hwnd, nullptr, nullptr, nullptr);
        WndState* hs = detail::State(h);
        auto* peer = hs ? dynamic_cast<HeaderPeer*>(hs->peer) : nullptr;
        if (!peer)
            return;
        m_header = peer;
        m_model->header = peer;
        {
            PeerQuiet q(peer);
            setHeader(peer);
        }
        peer->setMinimumSectionSize(0);
        peer->setStretchLastSection(false);
        peer->setSectionResizeMode(QHeaderView::Interactive);
        ApplyStyle();
        updateGeometries();
    }
};

// --- the model
int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_list ? 0 : m_list->Count();
}
int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !header ? 0 : header->Count();
}
QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!m_list || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return ToQString(m_list->Text(index.row(), m_list->SubOfColumn(index.column())));
    return {};
}
QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !header || section < 0 || section >= header->Count())
        return {};
    const HeaderItem& it = header->items[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return (it.fmt & HDF_STRING) || !(it.fmt & (HDF_BITMAP | HDF_IMAGE | HDF_OWNERDRAW)) ? ToQString(it.text) : QString();
    if (role == Qt::TextAlignmentRole) {
        int j = it.fmt & HDF_JUSTIFYMASK;
        return static_cast<int>(Qt::AlignVCenter |
                                (j == HDF_RIGHT ? Qt::AlignRight : j == HDF_CENTER ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    return {};
}

// The header item a column's fields describe (the fields the mask names).
HDITEMW HeaderItemOf(const LVCOLUMNW& col)
{
    HDITEMW hdi{};
    hdi.fmt = HDF_STRING | ((col.mask & LVCF_FMT) ? (col.fmt & LVCFMT_JUSTIFYMASK) : HDF_LEFT);
    if (col.mask & LVCF_FMT)
        hdi.mask |= HDI_FORMAT;
    if (col.mask & LVCF_WIDTH) {
        hdi.mask |= HDI_WIDTH;
        hdi.cxy = col.cx;
    }
    if (col.mask & LVCF_TEXT) {
        hdi.mask |= HDI_TEXT;
        hdi.pszText = col.pszText;
    }
    if (col.mask & LVCF_IMAGE) {
        hdi.mask |= HDI_IMAGE;
        hdi.iImage = col.iImage;
    }
    if (col.mask & LVCF_ORDER) {
        hdi.mask |= HDI_ORDER;
        hdi.iOrder = col.iOrder;
    }
    return hdi;
}

// --- the list's messages
bool ListPeer::ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A run of insertions measures the labels once, when the grid is next
    // looked at, not once per item.
    bool changesCells = false;
    switch (message) {
    case LVM_INSERTITEMW:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMCOUNT:
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_SETIMAGELIST:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
    case LVM_ARRANGE:
    case WM_SETFONT:
        changesCells = true;
        break;
    default: break;
    }
    if (!Report() && !changesCells && m_layoutDirty)
        Relayout();
    if (!Report() && ModeMessage(message, wParam, lParam, result))
        return true;
    bool handled = ListMessage(message, wParam, lParam, result);
    if (changesCells && ::IsWindow(hwnd) && !Report()) {
        m_layoutDirty = true;
        viewport()->update();
    }
    return handled;
}

bool ListPeer::ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    DWORD style = StyleOf(hwnd);
    int n = Count();
    switch (message) {
    case WM_CREATE:
        CreateHeader();
        Measure();
        return false;
    case WM_WINDOWPOSCHANGED:
        Measure();
        return false;
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_CHAR: {
        auto ch = static_cast<wchar_t>(wParam);
        // Control characters search nothing, and the view's own shortcuts
        // (copying its item text on Ctrl+C) must not run on them.
        if (ch < L' ') {
            result = 0;
            return true;
        }
        DWORD now = ::GetTickCount();
        bool extend = !m_search.empty() && now - m_searchTick < 1000;
        m_searchTick = now;
        m_search = extend ? m_search + ch : std::wstring(1, ch);
        // A new search starts after the focused item, a longer one at it.
        int focus = Focused();
        LVFINDINFOW fi{};
        fi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
        fi.psz = m_search.c_str();
        LRESULT found = -1;
        ClassMessage(LVM_FINDITEMW, static_cast<WPARAM>(static_cast<LONG_PTR>(extend ? focus - 1 : focus)),
                     reinterpret_cast<LPARAM>(&fi), found);
        if (::IsWindow(hwnd) && Valid(static_cast<int>(found))) {
            SelectOnly(static_cast<int>(found));
            if (Valid(static_cast<int>(found)))
                scrollTo(m_model->index(static_cast<int>(found), 0));
        }
        result = 0;
        return true;
    }
    case WM_PAINT:
        if (!wParam)
            return false;
        PaintInto(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (!hdr || !m_header || hdr->hwndFrom != m_header->hwnd)
            return false;
        HWND parent = ::GetParent(hwnd);
        result = parent ? ::SendMessageW(parent, WM_NOTIFY, wParam, lParam) : 0;
        if (hdr->code == HDN_ITEMCLICKW) {
            auto* nmh = reinterpret_cast<NMHEADERW*>(lParam);
            if (!(style & LVS_NOSORTHEADER))
                NotifyList(LVN_COLUMNCLICK, -1, 0, 0, 0, 0, nmh->iItem);
        }
        if (hdr->code == HDN_ITEMCHANGEDW || hdr->code == HDN_ENDDRAG)
            viewport()->update();
        return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_VSCROLL:
    case WM_HSCROLL: return ItemViewMessage(hwnd, this, message, wParam, result);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
        if (::GetFocus() != hwnd)
            ::SetFocus(hwnd);
        LVHITTESTINFO ht{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0, 0};
        int item = HitTest(ht, true);
        bool control = (wParam & MK_CONTROL) != 0, shift = (wParam & MK_SHIFT) != 0;
        bool multi = !(style & LVS_SINGLESEL);
        bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
        if (left && item >= 0 && (ht.flags & LVHT_ONITEMSTATEICON) && (m_exStyle & LVS_EX_CHECKBOXES)) {
            if (message == WM_LBUTTONDOWN) {
                UINT image = (StateOf(item) & LVIS_STATEIMAGEMASK) >> 12;
                ChangeState(item, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
            }
        } else if (item >= 0) {
            if (!left && (StateOf(item) & LVIS_SELECTED))
                ChangeState(item, LVIS_FOCUSED, LVIS_FOCUSED);
            else if (multi && shift && left)
                SelectRange(item, control);
            else if (multi && control && left) {
                ChangeState(item, (StateOf(item) ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_anchor = item;
                m_mark = item;
            } else
                SelectOnly(item);
        } else if (!control && !shift) {
            ChangeAllStates(0, LVIS_SELECTED);
        }
        if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK) {
            NMITEMACTIVATE nm{};
            nm.iItem = item;
            nm.iSubItem = ht.iSubItem;
            nm.ptAction = ht.pt;
            nm.lParam = ParamOf(item);
            SendNotify(hwnd, nm.hdr, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK);
            if (message == WM_LBUTTONDBLCLK && item >= 0 && ::IsWindow(hwnd)) {
                NMITEMACTIVATE act = nm;
                SendNotify(hwnd, act.hdr, LVN_ITEMACTIVATE);
            }
        } else {
            (left ? m_pressedLeft : m_pressedRight) = true;
            m_pressItem = item;
            m_pressPoint = ht.pt;
        }
        result = 0;
        return true;
    }
    case WM_MOUSEMOVE: {
        // Moving an item with a button down past the drag distance begins a
        // drag; no click follows it.
        bool button = (m_pressedLeft && (wParam & MK_LBUTTON)) || (m_pressedRight && (wParam & MK_RBUTTON));
        if (button && Valid(m_pressItem)) {
            int dx = std::abs(GET_X_LPARAM(lParam) - m_pressPoint.x), dy = std::abs(GET_Y_LPARAM(lParam) - m_pressPoint.y);
            if (dx > ::GetSystemMetrics(SM_CXDRAG) || dy > ::GetSystemMetrics(SM_CYDRAG)) {
                bool leftDrag = m_pressedLeft;
                m_pressedLeft = m_pressedRight = false;
                NMLISTVIEW nm{};
                nm.iItem = m_pressItem;
                nm.ptAction = m_pressPoint;
                nm.lParam = ParamOf(m_pressItem);
                m_pressItem = -1;
                SendNotify(hwnd, nm.hdr, leftDrag ? LVN_BEGINDRAG : LVN_BEGINRDRAG);
            }
        }
        return false;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        bool& pressed = message == WM_LBUTTONUP ? m_pressedLeft : m_pressedRight;
        if (pressed) {
            pressed = false;
            LVHITTESTINFO ht{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0, 0};
            int item = HitTest(ht, true);
            NMITEMACTIVATE nm{};
            nm.iItem = item;
            nm.iSubItem = ht.iSubItem;
            nm.ptAction = ht.pt;
            nm.lParam = ParamOf(item);
            SendNotify(hwnd, nm.hdr, message == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK);
        }
        result = 0;
        return true;
    }
    case WM_KEYDOWN: {
        UINT vk = static_cast<UINT>(wParam);
        NMLVKEYDOWN kd{};
        kd.wVKey = static_cast<WORD>(vk);
        SendNotify(hwnd, kd.hdr, LVN_KEYDOWN);
        if (!::IsWindow(hwnd))
            return true;
        bool control = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
        int focus = Focused();
        int page = std::max(1, viewport()->height() / std::max(1, m_rowHeight) - 1);
        int target = -1;
        bool arrow = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
        if (!Report() && arrow)
            target = focus < 0 ? 0 : ModeStep(focus, vk);
        else switch (vk) {
        case VK_DOWN: target = focus < 0 ? 0 : focus + 1; break;
        case VK_UP: target = focus < 0 ? 0 : focus - 1; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = n - 1; break;
        case VK_NEXT: target = focus < 0 ? 0 : focus + page; break;
        case VK_PRIOR: target = focus < 0 ? 0 : focus - page; break;
        case VK_SPACE:
            if (focus >= 0) {
                if (m_exStyle & LVS_EX_CHECKBOXES) {
                    UINT image = (StateOf(focus) & LVIS_STATEIMAGEMASK) >> 12;
                    ChangeState(focus, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
                } else if (control && !(style & LVS_SINGLESEL)) {
                    ChangeState(focus, StateOf(focus) ^ LVIS_SELECTED, LVIS_SELECTED);
                } else if (!(StateOf(focus) & LVIS_SELECTED)) {
                    SelectOnly(focus);
                }
            }
            result = 0;
            return true;
        case VK_RETURN: {
            NMHDR nm{};
            SendNotify(hwnd, nm, NM_RETURN);
            if (focus >= 0 && ::IsWindow(hwnd)) {
                NMITEMACTIVATE act{};
                act.iItem = focus;
                act.lParam = ParamOf(focus);
                SendNotify(hwnd, act.hdr, LVN_ITEMACTIVATE);
            }
            result = 0;
            return true;
        }
        default: return false;
        }
        if (n == 0) {
            result = 0;
            return true;
        }
        target = std::clamp(target, 0, n - 1);
        if (control && !(style & LVS_SINGLESEL))
            ChangeState(target, LVIS_FOCUSED, LVIS_FOCUSED);
        else if (shift && !(style & LVS_SINGLESEL))
            SelectRange(target, false);
        else
            SelectOnly(target);
        if (Valid(target))
            scrollTo(m_model->index(target, 0));
        result = 0;
        return true;
    }

    // --- items
    case LVM_GETITEMCOUNT: result = n; return true;
    case LVM_SETITEMCOUNT: {
        int count = std::max(0, static_cast<int>(wParam));
        if (!OwnerData()) {
            result = TRUE;
            return true;
        }
        if (count > m_odCount) {
            m_model->BeginInsertRows(m_odCount, count - 1);
            m_odCount = count;
            m_model->EndInsertRows();
        } else if (count < m_odCount) {
            m_model->BeginRemoveRows(count, m_odCount - 1);
            m_odCount = count;
            if (static_cast<int>(m_odStates.size()) > count)
                m_odStates.resize(static_cast<std::size_t>(count));
            m_model->EndRemoveRows();
        }
        if (m_anchor >= count)
            m_anchor = -1;
        if (m_mark >= count)
            m_mark = -1;
        viewport()->update();
        result = TRUE;
        return true;
    }
    case LVM_INSERTITEMW: {
        auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item || item->iSubItem != 0 || OwnerData() || item->iItem < 0) {
            result = -1;
            return true;
        }
        Row row;
        row.cells.resize(1);
        if (item->mask & LVIF_TEXT) {
            if (item->pszText == LPSTR_TEXTCALLBACKW)
                row.cells[0].callback = true;
            else if (item->pszText)
                row.cells[0].text = item->pszText;
        }
        if (item->mask & LVIF_IMAGE)
            row.image = item->iImage;
        if (item->mask & LVIF_PARAM)
            row.lParam = item->lParam;
        if (item->mask & LVIF_INDENT)
            row.indent = item->iIndent;
        UINT wanted = (item->mask & LVIF_STATE) ? (item->state & item->stateMask) : 0;
        row.state = wanted & ~(LVIS_SELECTED | LVIS_FOCUSED);
        if ((m_exStyle & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK))
            row.state |= INDEXTOSTATEIMAGEMASK(1);
        int at = std::min(item->iItem, n);
        if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            QString t = ToQString(row.cells[0].text);
            bool descending = (style & LVS_SORTDESCENDING) != 0;
            at = n;
            for (int j = 0; j < n; ++j) {
                int c = CompareNoCase(t, ToQString(m_rows[static_cast<std::size_t>(j)].cells[0].text));
                if (descending ? c > 0 : c < 0) {
                    at = j;
                    break;
                }
            }
        }
        m_model->BeginInsertRows(at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        m_model->EndInsertRows();
        if (m_anchor >= at)
            ++m_anchor;
        if (m_mark >= at)
            ++m_mark;
        NotifyList(LVN_INSERTITEM, at, 0, 0, 0, m_rows[static_cast<std::size_t>(at)].lParam);
        if (wanted & (LVIS_SELECTED | LVIS_FOCUSED))
            ChangeState(at, wanted, LVIS_SELECTED | LVIS_FOCUSED);
        result = at;
        return true;
    }
    case LVM_DELETEITEM: {
        int i = static_cast<int>(wParam);
        if (!Valid(i)) {
            result = FALSE;
            return true;
        }
        if (OwnerData()) {
            m_model->BeginRemoveRows(i, i);
            --m_odCount;
            if (i < static_cast<int>(m_odStates.size()))
                m_odStates.erase(m_odStates.begin() + i);
            m_model->EndRemoveRows();
        } else {
            NotifyList(LVN_DELETEITEM, i, 0, 0, 0, ParamOf(i));
            if (!Valid(i)) {
                result = FALSE;
                return true;
            }
            m_model->BeginRemoveRows(i, i);
            m_rows.erase(m_rows.begin() + i);
            m_model->EndRemoveRows();
        }
        for (int* idx : {&m_anchor, &m_mark, &m_hot}) {
            if (*idx == i)
                *idx = -1;
            else if (*idx > i)
                --*idx;
        }
        result = TRUE;
        return true;
    }
    case LVM_DELETEALLITEMS: {
        if (!OwnerData() && n > 0) {
            if (!NotifyList(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0))
                for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
                    NotifyList(LVN_DELETEITEM, i, 0, 0, 0, m_rows[static_cast<std::size_t>(i)].lParam);
        }
        int count = Count();
        if (count > 0) {
            m_model->BeginRemoveRows(0, count - 1);
            m_rows.clear();
            m_odCount = 0;
            m_odStates.clear();
            m_model->EndRemoveRows();
        }
        m_anchor = m_mark = m_hot = -1;
        result = TRUE;
        return true;
    }
    case LVM_GETITEMW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || !Valid(item->iItem)) {
            result = FALSE;
            return true;
        }
        int i = item->iItem;
        if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0)
            CopyText(Text(i, item->iSubItem), item->pszText, static_cast<std::size_t>(item->cchTextMax));
        if (item->mask & LVIF_IMAGE)
            item->iImage = item->iSubItem == 0 ? Image(i) : 0;
        if (item->mask & LVIF_PARAM)
            item->lParam = ParamOf(i);
        if (item->mask & LVIF_STATE)
            item->state = StateOf(i) & item->stateMask;
        if (item->mask & LVIF_INDENT)
            item->iIndent = OwnerData() ? 0 : m_rows[static_cast<std::size_t>(i)].indent;
        result = TRUE;
        return true;
    }
    case LVM_SETITEMW:
    case LVM_SETITEMTEXTW: {
        auto* in = reinterpret_cast<const LVITEMW*>(lParam);
        if (!in) {
            result = FALSE;
            return true;
        }
        LVITEMW item = *in;
        if (message == LVM_SETITEMTEXTW) {
            item.iItem = static_cast<int>(wParam);
            item.mask = LVIF_TEXT;
        }
        int i = item.iItem;
        if (!Valid(i) || item.iSubItem < 0) {
            result = FALSE;
            return true;
        }
        if (OwnerData()) {
            if (item.mask & LVIF_STATE)
                ChangeState(i, item.state, item.stateMask);
            result = TRUE;
            return true;
        }
        Row* row = &m_rows[static_cast<std::size_t>(i)];
        if (item.iSubItem > 0) {
            if (item.mask & LVIF_TEXT) {
                if (static_cast<int>(row->cells.size()) <= item.iSubItem)
                    row->cells.resize(static_cast<std::size_t>(item.iSubItem) + 1);
                Cell& c = row->cells[static_cast<std::size_t>(item.iSubItem)];
                c.callback = item.pszText == LPSTR_TEXTCALLBACKW;
                c.text = (item.pszText && !c.callback) ? item.pszText : L"";
                UpdateRow(i);
            }
            result = TRUE;
            return true;
        }
        UINT changed = 0;
        bool callback = (item.mask & LVIF_TEXT) && item.pszText == LPSTR_TEXTCALLBACKW;
        std::wstring text = ((item.mask & LVIF_TEXT) && item.pszText && !callback) ? item.pszText : L"";
        if ((item.mask & LVIF_TEXT) && (row->cells[0].callback != callback || row->cells[0].text != text))
            changed |= LVIF_TEXT;
        if ((item.mask & LVIF_IMAGE) && row->image != item.iImage)
            changed |= LVIF_IMAGE;
        if ((item.mask & LVIF_PARAM) && row->lParam != item.lParam)
            changed |= LVIF_PARAM;
        if ((item.mask & LVIF_INDENT) && row->indent != item.iIndent)
            changed |= LVIF_INDENT;
        if (changed) {
            if (NotifyList(LVN_ITEMCHANGING, i, StateOf(i), StateOf(i), changed, row->lParam)) {
                result = FALSE;
                return true;
            }
            if (!Valid(i)) {
                result = FALSE;
                return true;
            }
            row = &m_rows[static_cast<std::size_t>(i)];
            if (changed & LVIF_TEXT) {
                row->cells[0].text = text;
                row->cells[0].callback = callback;
            }
            if (changed & LVIF_IMAGE)
                row->image = item.iImage;
            if (changed & LVIF_PARAM)
                row->lParam = item.lParam;
            if (changed & LVIF_INDENT)
                row->indent = item.iIndent;
            UpdateRow(i);
            NotifyList(LVN_ITEMCHANGED, i, StateOf(i), StateOf(i), changed, row->lParam);
        }
        bool ok = true;
        if ((item.mask & LVIF_STATE) && Valid(i))
            ok = ChangeState(i, item.state, item.stateMask);
        result = ok ? TRUE : FALSE;
        return true;
    }
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        int i = static_cast<int>(wParam);
        if (!item || !item->pszText || item->cchTextMax <= 0) {
            result = 0;
            return true;
        }
        if (!Valid(i)) {
            item->pszText[0] = 0;
            result = 0;
            return true;
        }
        result = CopyText(Text(i, item->iSubItem), item->pszText, static_cast<std::size_t>(item->cchTextMax));
        return true;
    }
    case LVM_GETITEMSTATE: result = StateOf(static_cast<int>(wParam)) & static_cast<UINT>(lParam); return true;
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        int i = static_cast<int>(static_cast<LONG>(wParam));
        if (!item) {
            result = FALSE;
            return true;
        }
        if (i == -1)
            result = ChangeAllStates(item->state, item->stateMask) ? TRUE : FALSE;
        else
            result = Valid(i) && ChangeState(i, item->state, item->stateMask) ? TRUE : FALSE;
        return true;
    }
    case LVM_GETNEXTITEM: {
        int start = static_cast<int>(static_cast<LONG>(wParam));
        UINT flags = static_cast<UINT>(lParam);
        UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        bool up = (flags & LVNI_ABOVE) != 0;
        result = -1;
        if (up) {
            for (int i = start - 1; i >= 0; --i)
                if ((StateOf(i) & want) == want) {
                    result = i;
                    break;
                }
        } else {
            for (int i = std::max(start + 1, 0); i < n; ++i)
                if ((StateOf(i) & want) == want) {
                    result = i;
                    break;
                }
        }
        return true;
    }
    case LVM_GETSELECTEDCOUNT: {
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (StateOf(i) & LVIS_SELECTED)
                ++count;
        result = count;
        return true;
    }
    case LVM_GETSELECTIONMARK: result = m_mark; return true;
    case LVM_SETSELECTIONMARK: result = m_mark; m_mark = static_cast<int>(lParam); m_anchor = m_mark; return true;
    case LVM_SETHOTITEM: result = m_hot; m_hot = static_cast<int>(wParam); return true;
    case LVM_GETHOTITEM: result = m_hot; return true;
    case LVM_GETCALLBACKMASK: result = m_callbackMask; return true;
    case LVM_SETCALLBACKMASK: m_callbackMask = static_cast<UINT>(wParam); result = TRUE; return true;
    case LVM_FINDITEMW: {
        auto* fi = reinterpret_cast<const LVFINDINFOW*>(lParam);
        int start = static_cast<int>(static_cast<LONG>(wParam));
        result = -1;
        if (!fi || n == 0)
            return true;
        if (OwnerData()) {
            NMLVFINDITEMW nm{};
            nm.iStart = start + 1;
            nm.lvfi = *fi;
            result = SendNotify(hwnd, nm.hdr, LVN_ODFINDITEMW);
            return true;
        }
        QString wanted = (fi->flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING)) && fi->psz ? ToQString(fi->psz) : QString();
        int first = std::max(start + 1, 0);
        int total = (fi->flags & LVFI_WRAP) ? n : n - first;
        for (int k = 0; k < total; ++k) {
            int i = (first + k) % n;
            bool match = true;
            if (fi->flags & LVFI_PARAM)
                match = ParamOf(i) == fi->lParam;
            if (match && (fi->flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING))) {
                QString t = ToQString(Text(i, 0));
                match = (fi->flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) ? t.startsWith(wanted, Qt::CaseInsensitive)
                                                                       : CompareNoCase(t, wanted) == 0;
            }
            if (match) {
                result = i;
                break;
            }
        }
        return true;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || OwnerData()) {
            result = FALSE;
            return true;
        }
        // The callback may ask the list about its items, so the rows stay
        // where they are until the order is known.
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::vector<LPARAM> params(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            params[static_cast<std::size_t>(i)] = m_rows[static_cast<std::size_t>(i)].lParam;
        bool byIndex = message == LVM_SORTITEMSEX;
        auto sortParam = static_cast<LPARAM>(wParam);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            LPARAM x = byIndex ? a : params[static_cast<std::size_t>(a)];
            LPARAM y = byIndex ? b : params[static_cast<std::size_t>(b)];
            return compare(x, y, sortParam) < 0;
        });
        if (static_cast<int>(m_rows.size()) != n) {
            result = FALSE;  // the callback changed the list
            return true;
        }
        m_model->LayoutAboutToChange();
        std::vector<Row> sorted;
        sorted.reserve(m_rows.size());
        std::vector<int> where(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            sorted.push_back(std::move(m_rows[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]));
            where[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = k;
        }
        m_rows = std::move(sorted);
        for (int* idx : {&m_anchor, &m_mark, &m_hot})
            if (*idx >= 0 && *idx < n)
                *idx = where[static_cast<std::size_t>(*idx)];
        m_model->LayoutChanged();
        viewport()->update();
        result = TRUE;
        return true;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE:
        viewport()->update();
        result = TRUE;
        return true;
    case LVM_ENSUREVISIBLE: {
        int i = static_cast<int>(wParam);
        if (!Valid(i)) {
            result = FALSE;
            return true;
        }
        scrollTo(m_model->index(i, 0));
        result = TRUE;
        return true;
    }
    case LVM_SCROLL: {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(wParam));
        int dy = static_cast<int>(lParam);
        int rows = dy / std::max(1, m_rowHeight);
        if (dy != 0 && rows == 0)
            rows = dy > 0 ? 1 : -1;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
        result = TRUE;
        return true;
    }
    case LVM_GETTOPINDEX: result = n ? TopIndex() : 0; return true;
    case LVM_GETCOUNTPERPAGE: result = std::max(1, viewport()->height() / std::max(1, m_rowHeight)); return true;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        int i = static_cast<int>(wParam);
        if (!r || !Valid(i)) {
            result = FALSE;
            return true;
        }
        int code = r->left;
        int column = message == LVM_GETSUBITEMRECT ? r->top : 0;
        QRect q;
        if (!Report()) {
            q = ModeRect(i, code);
        } else if (message == LVM_GETSUBITEMRECT && column > 0) {
            q = CellRect(i, column);
            if (q.isNull()) {
                result = FALSE;
                return true;
            }
        } else if (code == LVIR_BOUNDS && (message == LVM_GETSUBITEMRECT || true)) {
            q = RowBounds(i);
        } else {
            q = CellRect(i, 0);
            if (q.isNull())
                q = RowBounds(i);
            int check = CheckWidth(), icon = IconWidth();
            if (code == LVIR_ICON)
                q = QRect(q.left() + check, q.top(), icon, q.height());
            else if (code == LVIR_LABEL)
                q.setLeft(q.left() + check + icon);
            else if (code == LVIR_SELECTBOUNDS)
                q.setLeft(q.left() + check);
        }
        *r = FromQRect(q);
        result = TRUE;
        return true;
    }
    case LVM_GETITEMPOSITION: {
        auto* p = reinterpret_cast<POINT*>(lParam);
        int i = static_cast<int>(wParam);
        if (!p || !Valid(i)) {
            result = FALSE;
            return true;
        }
        QRect q = Report() ? RowBounds(i) : ModeRect(i, LVIR_BOUNDS);
        *p = POINT{q.left(), q.top()};
        result = TRUE;
        return true;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
        result = ht ? HitTest(*ht, message == LVM_SUBITEMHITTEST) : -1;
        return true;
    }
    case LVM_GETVIEWRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) {
            result = FALSE;
            return true;
        }
        QRect q = !Report() ? ModeViewRect()
                            : QRect(ClientOffset().x() - horizontalScrollBar()->value(), RowTop(0),
                                    m_header ? m_header->length() : 0, n * m_rowHeight);
        *r = FromQRect(q);
        result = TRUE;
        return true;
    }
    case LVM_GETORIGIN: {
        if (auto* p = reinterpret_cast<POINT*>(lParam))
            *p = POINT{horizontalScrollBar()->value(), TopIndex() * m_rowHeight};
        result = (style & LVS_TYPEMASK) == LVS_REPORT ? FALSE : TRUE;
        return true;
    }
    case LVM_APPROXIMATEVIEWRECT: {
        int count = static_cast<int>(static_cast<LONG>(wParam));
        if (count < 0)
            count = n;
        int width = m_header ? m_header->length() : 0;
        int height = count * m_rowHeight + ((m_header && !isHeaderHidden()) ? m_header->sizeHint().height() : 0);
        result = MAKELRESULT(static_cast<WORD>(width), static_cast<WORD>(height));
        return true;
    }
    case LVM_GETSTRINGWIDTHW: {
        auto* s = reinterpret_cast<LPCWSTR>(lParam);
        result = s ? QFontMetrics(font()).horizontalAdvance(ToQString(s)) : 0;
        return true;
    }
    case LVM_GETEDITCONTROL:
    case LVM_GETTOOLTIPS: result = 0; return true;

    // --- columns
    case LVM_INSERTCOLUMNW: {
        auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!col || !m_header) {
            result = -1;
            return true;
        }
        int count = m_header->Count();
        int at = std::clamp(static_cast<int>(wParam), 0, count);
        int sub = (col->mask & LVCF_SUBITEM) ? col->iSubItem : at;
        if (!(col->mask & LVCF_SUBITEM) && at > 0 && at < count) {
            // the sub-items from here on move one column on, as on Windows
            for (int& s : m_colSub)
                if (s >= at)
                    ++s;
            for (Row& r : m_rows)
                if (static_cast<int>(r.cells.size()) > at)
                    r.cells.insert(r.cells.begin() + at, Cell{});
        }
        m_colSub.insert(m_colSub.begin() + at, sub);
        HDITEMW hdi = HeaderItemOf(*col);
        hdi.mask |= HDI_FORMAT | HDI_WIDTH;
        if (!(col->mask & LVCF_WIDTH))
            hdi.cxy = 50;
        LRESULT r = ::SendMessageW(m_header->hwnd, HDM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hdi));
        if (r < 0) {
            m_colSub.erase(m_colSub.begin() + at);
            result = -1;
            return true;
        }
        viewport()->update();
        result = r;
        return true;
    }
    case LVM_DELETECOLUMN: {
        int c = static_cast<int>(wParam);
        if (!m_header || c < 0 || c >= m_header->Count()) {
            result = FALSE;
            return true;
        }
        int sub = SubOfColumn(c);
        if (!::SendMessageW(m_header->hwnd, HDM_DELETEITEM, static_cast<WPARAM>(c), 0)) {
            result = FALSE;
            return true;
        }
        if (c < static_cast<int>(m_colSub.size()))
            m_colSub.erase(m_colSub.begin() + c);
        if (sub > 0) {
            for (int& s : m_colSub)
                if (s > sub)
                    --s;
            for (Row& r : m_rows)
                if (static_cast<int>(r.cells.size()) > sub)
                    r.cells.erase(r.cells.begin() + sub);
        }
        viewport()->update();
        result = TRUE;
        return true;
    }
    case LVM_GETCOLUMNW: {
        auto* col = reinterpret_cast<LVCOLUMNW*>(lParam);
        int c = static_cast<int>(wParam);
        if (!col || !m_header || c < 0 || c >= m_header->Count()) {
            result = FALSE;
            return true;
        }
        const HeaderItem& it = m_header->items[static_cast<std::size_t>(c)];
        if (col->mask & LVCF_FMT)
            col->fmt = it.fmt & (HDF_JUSTIFYMASK | HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
        if (col->mask & LVCF_WIDTH)
            col->cx = it.cxy;
        if ((col->mask & LVCF_TEXT) && col->pszText && col->cchTextMax > 0)
            CopyText(it.text, col->pszText, static_cast<std::size_t>(col->cchTextMax));
        if (col->mask & LVCF_SUBITEM)
            col->iSubItem = SubOfColumn(c);
        if (col->mask & LVCF_IMAGE)
            col->iImage = it.image;
        if (col->mask & LVCF_ORDER)
            col->iOrder = m_header->visualIndex(c);
        result = TRUE;
        return true;
    }
    case LVM_SETCOLUMNW: {
        auto* col = reinterpret_cast<const LVCOLUMNW*>(lParam);
        int c = static_cast<int>(wParam);
        if (!col || !m_header || c < 0 || c >= m_header->Count()) {
            result = FALSE;
            return true;
        }
        HDITEMW hdi = HeaderItemOf(*col);
        if (col->mask & LVCF_SUBITEM)
            m_colSub[static_cast<std::size_t>(c)] = col->iSubItem;
        result = ::SendMessageW(m_header->hwnd, HDM_SETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hdi));
        viewport()->update();
        return true;
    }
    case LVM_GETCOLUMNWIDTH: {
        int c = static_cast<int>(wParam);
        result = (m_header && c >= 0 && c < m_header->Count()) ? m_header->items[static_cast<std::size_t>(c)].cxy : 0;
        return true;
    }
    case LVM_SETCOLUMNWIDTH: {
        int c = static_cast<int>(wParam);
        if (!m_header || c < 0 || c >= m_header->Count()) {
            result = FALSE;
            return true;
        }
        int cx = static_cast<short>(LOWORD(lParam));
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            QFontMetrics fm(font());
            int widest = 0;
            for (int i = 0; i < n; ++i)
                widest = std::max(widest, fm.horizontalAdvance(ToQString(Text(i, SubOfColumn(c)))));
            cx = widest + 12 + (c == 0 ? CheckWidth() + IconWidth() : 0);
            if (cx == LVSCW_AUTOSIZE_USEHEADER || static_cast<short>(LOWORD(lParam)) == LVSCW_AUTOSIZE_USEHEADER) {
                QFontMetrics hm(m_header->font());
                cx = std::max(cx, hm.horizontalAdvance(ToQString(m_header->items[static_cast<std::size_t>(c)].text)) + 12);
                if (m_header->visualIndex(c) == m_header->Count() - 1) {
                    int rest = viewport()->width() - m_header->sectionViewportPosition(c);
                    cx = std::max(cx, rest);
                }
            }
        }
        HDITEMW hdi{};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = cx;
        result = ::SendMessageW(m_header->hwnd, HDM_SETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hdi));
        return true;
    }
    case LVM_GETCOLUMNORDERARRAY:
        result = m_header ? ::SendMessageW(m_header->hwnd, HDM_GETORDERARRAY, wParam, lParam) : FALSE;
        return true;
    case LVM_SETCOLUMNORDERARRAY:
        result = m_header ? ::SendMessageW(m_header->hwnd, HDM_SETORDERARRAY, wParam, lParam) : FALSE;
        viewport()->update();
        return true;
    case LVM_GETHEADER: result = reinterpret_cast<LRESULT>(m_header ? m_header->hwnd : nullptr); return true;

    // --- look
    case LVM_GETEXTENDEDLISTVIEWSTYLE: result = static_cast<LRESULT>(m_exStyle); return true;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD mask = static_cast<DWORD>(wParam) ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        DWORD old = m_exStyle;
        m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if ((m_exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
            for (Row& r : m_rows)
                if (!(r.state & LVIS_STATEIMAGEMASK))
                    r.state |= INDEXTOSTATEIMAGEMASK(1);
            for (UINT& s : m_odStates)
                if (!(s & LVIS_STATEIMAGEMASK))
                    s |= INDEXTOSTATEIMAGEMASK(1);
        }
        ApplyStyle();
        Measure();
        result = static_cast<LRESULT>(old);
        return true;
    }
    case LVM_GETBKCOLOR: result = static_cast<LRESULT>(BkColor()); return true;
    case LVM_SETBKCOLOR: m_bkColor = static_cast<COLORREF>(lParam); viewport()->update(); result = TRUE; return true;
    case LVM_GETTEXTCOLOR: result = static_cast<LRESULT>(TextColor()); return true;
    case LVM_SETTEXTCOLOR: m_textColor = static_cast<COLORREF>(lParam); viewport()->update(); result = TRUE; return true;
    case LVM_GETTEXTBKCOLOR: result = static_cast<LRESULT>(m_textBkColor == CLR_DEFAULT ? BkColor() : m_textBkColor); return true;
    case LVM_SETTEXTBKCOLOR: m_textBkColor = static_cast<COLORREF>(lParam); viewport()->update(); result = TRUE; return true;
    case LVM_SETIMAGELIST: {
        int which = static_cast<int>(wParam);
        if (which < 0 || which > 2) {
            result = 0;
            return true;
        }
        result = reinterpret_cast<LRESULT>(m_images[which]);
        m_images[which] = reinterpret_cast<HIMAGELIST>(lParam);
        Measure();
        viewport()->update();
        return true;
    }
    case LVM_GETIMAGELIST: {
        int which = static_cast<int>(wParam);
        result = (which >= 0 && which <= 2) ? reinterpret_cast<LRESULT>(m_images[which]) : 0;
        return true;
    }
    default: return false;
    }
}

// --- the icon, small-icon and list views
//
// Every item has a cell of the same size on a grid: the icon and small-icon
// views fill rows left to right and then go down, aligned to the top; the
// list view fills columns top to bottom and then goes right. The grid is
// always arranged, so LVM_ARRANGE only lays the cells out again.

QSize ListPeer::ModeIconSize() const
{
    bool large = View() == static_cast<int>(LVS_ICON);
    HIMAGELIST images = ModeImages();
    if (!images)
        return large ? QSize(32, 32) : QSize(0, 0);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(images, &cx, &cy);
    return QSize(std::max(0, cx), std::max(0, cy));
}

void ListPeer::Relayout()
{
    if (Report())
        return;
    m_layoutDirty = false;
    QFontMetrics fm(font());
    QSize icon = ModeIconSize();
    int n = Count();
    bool list = View() == static_cast<int>(LVS_LIST);
    if (View() == static_cast<int>(LVS_ICON)) {
        m_cell = QSize(std::max(icon.width() + 32, 75), icon.height() + 6 + 2 * fm.height() + 6);
    } else {
        // Owner data is not asked for every label to size the cells.
        int widest = fm.averageCharWidth() * 16;
        if (!OwnerData()) {
            widest = 0;
            for (int i = 0; i < n; ++i)
                widest = std::max(widest, fm.horizontalAdvance(ToQString(Text(i, 0))));
        }
        int width = (icon.width() ? icon.width() + 2 : 0) + widest + 12;
        m_cell = QSize(std::clamp(width, 48, 320), std::max(icon.height(), fm.height()) + 4);
    }
    QSize area = viewport()->size();
    QScrollBar* along = list ? horizontalScrollBar() : verticalScrollBar();
    QScrollBar* across = list ? verticalScrollBar() : horizontalScrollBar();
    int cellAcross = list ? m_cell.height() : m_cell.width();
    int cellAlong = list ? m_cell.width() : m_cell.height();
    int areaAcross = list ? area.height() : area.width();
    int areaAlong = list ? area.width() : area.height();
    m_perLine = std::max(1, areaAcross / std::max(1, cellAcross));
    int lines = (n + m_perLine - 1) / m_perLine;
    across->setRange(0, 0);
    along->setRange(0, std::max(0, lines * cellAlong - areaAlong));
    along->setPageStep(std::max(1, areaAlong));
    along->setSingleStep(std::max(1, cellAlong / 2));
    viewport()->update();
}

QRect ListPeer::ModeCell(int i) const
{
    int line = i / m_perLine, at = i % m_perLine;
    if (View() == static_cast<int>(LVS_LIST))
        return QRect(line * m_cell.width(), at * m_cell.height(), m_cell.width(), m_cell.height());
    return QRect(at * m_cell.width(), line * m_cell.height(), m_cell.width(), m_cell.height());
}

QRect ListPeer::ModeIcon(int i) const
{
    QRect cell = ModeCell(i);
    QSize icon = ModeIconSize();
    if (View() == static_cast<int>(LVS_ICON))
        return QRect(cell.left() + (cell.width() - icon.width()) / 2, cell.top() + 2, icon.width(), icon.height());
    return QRect(cell.left() + 2, cell.top() + (cell.height() - icon.height()) / 2, icon.width(), icon.height());
}

// The label under the icon wraps onto two lines at most; beside a small
// icon it is one line, as wide as its text within the cell.
QRect ListPeer::ModeLabel(int i, const QString& text) const
{
    QRect cell = ModeCell(i);
    QRect icon = ModeIcon(i);
    QFontMetrics fm(font());
    if (View() == static_cast<int>(LVS_ICON)) {
        int room = cell.width() - 4;
        QStringList lines = IconLabelLines(text, room - 4);
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        int width = std::clamp(widest + 4, 4, room);
        int height = static_cast<int>(std::max<qsizetype>(1, lines.size())) * fm.height() + 2;
        return QRect(cell.left() + (cell.width() - width) / 2, icon.bottom() + 5, width, height);
    }
    int left = icon.width() ? icon.right() + 3 : cell.left() + 2;
    int width = std::clamp(fm.horizontalAdvance(text) + 6, 4, std::max(4, cell.right() - left));
    return QRect(left, cell.top(), width, cell.height());
}

// The label of a large icon, word-wrapped into at most two lines, the
// second cut short with an ellipsis when the text goes on.
QStringList ListPeer::IconLabelLines(const QString& text, int width) const
{
    if (text.isEmpty())
        return {};
    width = std::max(1, width);
    QTextLayout layout(text, font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    int cut = first.isValid() ? std::max(1, first.textLength()) : static_cast<int>(text.size());
    QStringList lines{text.left(cut).trimmed()};
    QString rest = text.mid(cut).trimmed();
    if (!rest.isEmpty())
        lines << QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width);
    return lines;
}

QPoint ListPeer::ModeToClient() const
{
    return ClientOffset() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect ListPeer::ModeViewRect() const
{
    int n = Count();
    QRect all;
    if (n > 0)
        all = ModeCell(0).united(ModeCell(n - 1)).united(ModeCell(std::min(n, m_perLine) - 1));
    return all.translated(ModeToClient());
}

QRect ListPeer::ModeRect(int i, int code) const
{
    QRect r;
    if (code == LVIR_ICON)
        r = ModeIcon(i);
    else if (code == LVIR_LABEL)
        r = ModeLabel(i, ToQString(Text(i, 0)));
    else
        r = ModeIcon(i).united(ModeLabel(i, ToQString(Text(i, 0))));
    return r.translated(ModeToClient());
}

int ListPeer::ModeHitTest(LVHITTESTINFO& ht, QPoint client) const
{
    // Only the cell under the point can hold it.
    QPoint p = client - ModeToClient();
    int column = p.x() / std::max(1, m_cell.width()), row = p.y() / std::max(1, m_cell.height());
    bool list = View() == static_cast<int>(LVS_LIST);
    int i = -1;
    if (p.x() >= 0 && p.y() >= 0 && (list ? row : column) < m_perLine)
        i = list ? column * m_perLine + row : row * m_perLine + column;
    ht.flags = LVHT_NOWHERE;
    if (!Valid(i))
        return -1;
    if (ModeIcon(i).contains(p))
        ht.flags = LVHT_ONITEMICON;
    else if (ModeLabel(i, ToQString(Text(i, 0))).contains(p))
        ht.flags = LVHT_ONITEMLABEL;
    else
        return -1;
    ht.iItem = i;
    return i;
}

// The item an arrow key moves the focus to, on the grid: an arrow that
// leads off the grid keeps the focus where it is, except that the list
// view's right arrow reaches the last item of a shorter last column.
int ListPeer::ModeStep(int focus, UINT vk) const
{
    int n = Count();
    bool list = View() == static_cast<int>(LVS_LIST);
    int at = focus % m_perLine;
    bool forward = vk == VK_RIGHT || vk == VK_DOWN;
    bool alongLine = list ? (vk == VK_UP || vk == VK_DOWN) : (vk == VK_LEFT || vk == VK_RIGHT);
    if (alongLine) {
        if (forward)
            return (at + 1 < m_perLine && focus + 1 < n) ? focus + 1 : focus;
        return at > 0 ? focus - 1 : focus;
    }
    if (!forward)
        return focus >= m_perLine ? focus - m_perLine : focus;
    if (focus + m_perLine < n)
        return focus + m_perLine;
    bool nextLine = (focus / m_perLine + 1) * m_perLine < n;
    return (list && nextLine) ? n - 1 : focus;
}

void ListPeer::ModeEnsureVisible(int i)
{
    if (!Valid(i))
        return;
    bool list = View() == static_cast<int>(LVS_LIST);
    QScrollBar* bar = list ? horizontalScrollBar() : verticalScrollBar();
    QRect cell = ModeCell(i);
    int first = list ? cell.left() : cell.top(), last = list ? cell.right() : cell.bottom();
    int page = list ? viewport()->width() : viewport()->height();
    if (first < bar->value())
        bar->setValue(first);
    else if (last >= bar->value() + page)
        bar->setValue(last - page + 1);
}

// The messages whose answer differs from the report view's.
bool ListPeer::ModeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    int n = Count();
    bool list = View() == static_cast<int>(LVS_LIST);
    switch (message) {
    case LVM_SCROLL:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(wParam));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lParam));
        result = TRUE;
        return true;
    case LVM_GETTOPINDEX: {
        int column = horizontalScrollBar()->value() / std::max(1, m_cell.width());
        result = list ? std::min(n, column * m_perLine) : 0;
        return true;
    }
    case LVM_GETCOUNTPERPAGE:
        result = list ? m_perLine * std::max(1, viewport()->width() / std::max(1, m_cell.width())) : n;
        return true;
    case LVM_GETORIGIN:
        if (auto* p = reinterpret_cast<POINT*>(lParam))
            *p = POINT{horizontalScrollBar()->value(), verticalScrollBar()->value()};
        result = TRUE;
        return true;
    default: return false;
    }
}

void ListPeer::PaintModes(QPainter* painter, const QRect& area)
{
    if (m_layoutDirty)
        Relayout();
    QPoint toView = ModeToClient() - ClientOffset();
    for (int i = 0; i < Count(); ++i)
        if (ModeCell(i).translated(toView).intersects(area))
            PaintModeItem(painter, i);
}

void ListPeer::PaintModeItem(QPainter* painter, int i)
{
    UINT state = StateOf(i);
    bool selected = (state & LVIS_SELECTED) && ShowsSelection();
    QPoint toView = ModeToClient() - ClientOffset();
    QString text = ToQString(Text(i, 0));
    QRect icon = ModeIcon(i).translated(toView);
    QRect label = ModeLabel(i, text).translated(toView);
    COLORREF fore = TextColor(), back = m_textBkColor;
    LRESULT answer = 0;
    NMLVCUSTOMDRAW nm{};
    if (m_prepaint & CDRF_NOTIFYITEMDRAW) {
        nm.nmcd.rc = FromQRect(icon.united(label).translated(ClientOffset()));
        nm.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
        nm.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
        nm.nmcd.lItemlParam = ParamOf(i);
        nm.clrText = fore;
        nm.clrTextBk = back == CLR_DEFAULT ? TextBkColor() : back;
        answer = CustomDrawOn(painter, nm, CDDS_ITEMPREPAINT);
        if (!Valid(i) || (answer & CDRF_SKIPDEFAULT))
            return;
        fore = nm.clrText;
        back = nm.clrTextBk;
    }
    HIMAGELIST images = ModeImages();
    int image = Image(i);
    if (images && image >= 0)
        DrawRowImage(hwnd, painter, ClientOffset(), images, image, icon.left(), icon);
    QColor fg = ColorRefToQColor(fore == CLR_DEFAULT ? TextColor() : fore);
    QColor bg = (back == CLR_DEFAULT || back == CLR_NONE) ? QColor() : ColorRefToQColor(back);
    if (selected) {
        fg = SysQColor(hasFocus() ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        bg = SysQColor(hasFocus() ? COLOR_HIGHLIGHT : COLOR_3DFACE);
    }
    painter->save();
    if (bg.isValid())
        painter->fillRect(label, bg);
    painter->setFont(font());
    painter->setPen(fg);
    painter->setClipRect(label);
    QRect inner = label.adjusted(2, 1, -2, -1);
    if (View() == static_cast<int>(LVS_ICON))
        painter->drawText(inner, static_cast<int>(Qt::AlignHCenter | Qt::AlignTop),
                          IconLabelLines(text, ModeCell(i).width() - 8).join(QLatin1Char('\n')));
    else
        painter->drawText(inner, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter),
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    painter->restore();
    if ((state & LVIS_FOCUSED) && hasFocus()) {
        HDC dc = ViewportDC(painter);
        RECT fr = FromQRect(label.translated(ClientOffset()));
        ::DrawFocusRect(dc, &fr);
        gdi::RemoveDc(dc);
    }
    if (answer & CDRF_NOTIFYPOSTPAINT)
        CustomDrawOn(painter, nm, CDDS_ITEMPOSTPAINT);
}

PeerBase* MakeListViewPeer(WndState& s, QWidget* parent)
{
    return new ListPeer(parent, static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_STYLE)),
                        static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE)), s.hwnd);
}

PeerBase* MakeHeaderPeer(WndState& s, QWidget* parent) { return new HeaderPeer(parent, s.hwnd); }

}  // namespace

void RegisterListViewClasses()
{
    WindowClass list;
    list.name = WC_LISTVIEW;
    list.proc = &ClassProc;
    list.makePeer = &MakeListViewPeer;
    list.makeObject = [] { return static_cast<CWnd*>(new CListCtrl); };
    list.style = 0x0008;
    RegisterClass(list);

    WindowClass header;
    header.name = WC_HEADER;
    header.proc = &ClassProc;
    header.makePeer = &MakeHeaderPeer;
    header.makeObject = [] { return static_cast<CWnd*>(new CHeaderCtrl); };
    header.style = 0x0008;
    RegisterClass(header);
}

}  // namespace platform::ui::detail
