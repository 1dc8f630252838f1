// Helpers shared by the control peers.
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "gdi/gdiimpl.h"
#include "peers.h"

namespace platform::ui::detail {

CtlColors AskCtlColors(HWND hwnd, UINT message)
{
    CtlColors out;
    out.text = SysQColor(COLOR_WINDOWTEXT);
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    out.background = SysQColor(window ? COLOR_WINDOW : COLOR_3DFACE);
    out.textBackground = out.background;
    HWND parent = ::GetParent(hwnd);
    if (!parent)
        return out;
    HDC dc = CreateWindowDC(hwnd, nullptr, QPoint(0, 0));
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(hwnd)));
    if (gdi::DcRef d = gdi::GetDc(dc)) {
        out.text = gdi::Color(d->st.textColor);
        out.textBackground = gdi::Color(d->st.bkColor);
        out.opaqueText = d->st.bkMode == OPAQUE;
    }
    gdi::RemoveDc(dc);
    if (brush) {
        out.brush = brush;
        if (gdi::ObjRef b = gdi::GetObj(brush, gdi::Kind::Brush)) {
            if (b->brushStyle == BS_NULL)
                out.background = QColor();
            else
                out.background = b->sysColorIndex >= 0 ? SysQColor(b->sysColorIndex) : gdi::Color(b->color);
        }
    }
    return out;
}

void SetPaletteColor(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    if (!c.isValid())
        return;
    QPalette p = w->palette();
    if (p.color(QPalette::Active, role) == c && p.color(QPalette::Inactive, role) == c)
        return;
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    w->setPalette(p);
}

ScopedWindowDC::ScopedWindowDC(HWND hwnd, QPainter* painter)
{
    QPoint origin(0, 0);
    if (WndState* s = State(hwnd))
        origin = ClientOrigin(*s);
    m_dc = CreateWindowDC(hwnd, painter, origin);
}

ScopedWindowDC::~ScopedWindowDC() { gdi::RemoveDc(m_dc); }

bool SendDrawItem(HWND hwnd, UINT ctlType, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data)
{
    HWND parent = ::GetParent(hwnd);
    if (!parent)
        return false;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
    dis.itemID = itemId;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = rect;
    dis.itemData = data;
    return ::SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)) != 0;
}

LRESULT SendNotify(HWND from, NMHDR& hdr, UINT code)
{
    hdr.hwndFrom = from;
    hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(from));
    hdr.code = code;
    HWND parent = ::GetParent(from);
    return parent ? ::SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

void DrawRowImage(HWND hwnd, QPainter* painter, QPoint toClient, HIMAGELIST list, int index, int x, const QRect& row)
{
    int cx = 16, cy = 16;
    ::ImageList_GetIconSize(list, &cx, &cy);
    HDC dc = CreateWindowDC(hwnd, painter, -toClient);
    QPoint at = QPoint(x, row.top() + (row.height() - cy) / 2) + toClient;
    ::ImageList_Draw(list, index, dc, at.x(), at.y(), 0x0001 /*ILD_TRANSPARENT*/);
    gdi::RemoveDc(dc);
}

int ImageWidth(HIMAGELIST list, int none)
{
    int cx = none, cy = 0;
    if (list)
        ::ImageList_GetIconSize(list, &cx, &cy);
    return cx;
}

void PaintCheckBox(QPainter* painter, int x, const QRect& row, bool checked)
{
    QRect box(x, row.top() + (row.height() - 13) / 2, 13, 13);
    painter->save();
    painter->fillRect(box, Qt::white);
    painter->setPen(SysQColor(COLOR_BTNSHADOW));
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        painter->setPen(QPen(SysQColor(COLOR_WINDOWTEXT), 2));
        painter->drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 3);
        painter->drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
    }
    painter->restore();
}

bool ItemViewMessage(HWND hwnd, QAbstractScrollArea* view, UINT message, WPARAM wParam, LRESULT& result)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        DeliverRoutedEvent(hwnd, message);
        view->viewport()->update();
        NMHDR nm{};
        SendNotify(hwnd, nm, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        result = 0;
        return true;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        QScrollBar* bar = message == WM_VSCROLL ? view->verticalScrollBar() : view->horizontalScrollBar();
        switch (LOWORD(wParam)) {
        case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: bar->setValue(static_cast<short>(HIWORD(wParam))); break;
        default: break;
        }
        result = 0;
        return true;
    }
    default: return false;
    }
}

void RenderViewport(QWidget* viewport, HDC dc, QPoint clientOffset)
{
    gdi::DcRef d = gdi::GetDc(dc);
    if (!d)
        return;
    gdi::Paint painter(*d);
    if (!painter)
        return;
    // Asked from inside the viewport's own paint event: Qt would call that
    // a recursive repaint, though it paints into another device here.
    bool inPaint = viewport->testAttribute(Qt::WA_WState_InPaintEvent);
    viewport->setAttribute(Qt::WA_WState_InPaintEvent, false);
    viewport->render(&*painter, clientOffset, QRegion(), QWidget::DrawChildren);
    viewport->setAttribute(Qt::WA_WState_InPaintEvent, inPaint);
}

void SendMeasureItem(HWND hwnd, UINT ctlType, UINT itemId, ULONG_PTR data, UINT& width, UINT& height)
{
    HWND parent = ::GetParent(hwnd);
    if (!parent)
        return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
    mis.itemID = itemId;
    mis.itemWidth = width;
    mis.itemHeight = height;
    mis.itemData = data;
    ::SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    width = mis.itemWidth;
    height = mis.itemHeight;
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ownerDraw) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    HDC dc = CreateWindowDC(m_hwnd, painter, QPoint(0, 0));
    UINT state = 0;
    if (option.state & QStyle::State_Selected)
        state |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus)
        state |= ODS_FOCUS;
    if (!(option.state & QStyle::State_Enabled))
        state |= ODS_DISABLED;
    painter->save();
    SendDrawItem(m_hwnd, m_type, static_cast<UINT>(index.row()), ODA_DRAWENTIRE, state, dc, FromQRect(option.rect),
                 itemData ? itemData(index.row()) : 0);
    painter->restore();
    gdi::RemoveDc(dc);
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    int height = itemHeight;
    if (ownerDraw && variable) {
        UINT w = static_cast<UINT>(hint.width());
        UINT h = static_cast<UINT>(itemHeight);
        SendMeasureItem(m_hwnd, m_type, static_cast<UINT>(index.row()), itemData ? itemData(index.row()) : 0, w, h);
        height = static_cast<int>(h);
    }
    return QSize(hint.width(), height);
}

int CompareNoCase(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

int FindItem(const QStringList& items, int start, const QString& text, bool exact)
{
    int n = static_cast<int>(items.size());
    if (n == 0)
        return -1;
    int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const QString& item = items[i];
        bool match = exact ? CompareNoCase(item, text) == 0 : item.startsWith(text, Qt::CaseInsensitive);
        if (match)
            return i;
    }
    return -1;
}

LRESULT CopyText(const std::wstring& text, LPWSTR buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return 0;
    std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

}  // namespace platform::ui::detail
