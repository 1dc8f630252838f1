#pragma once
// The base of the peers shown as a QTreeView (the list and tree views):
// the viewport takes its input and paints through window messages, and
// geometry is given in the window's client coordinates.
#include <QPaintEvent>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <vector>

#include "peers.h"

namespace platform::ui::detail {

// The delegate of an item view peer: the peer paints each cell
// (PaintCell) and gives the row height (RowHeight).
template <class Peer>
class PeerDelegate final : public QStyledItemDelegate {
public:
    PeerDelegate(Peer* peer, QObject* parent) : QStyledItemDelegate(parent), m_peer(peer) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_peer->PaintCell(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(50, m_peer->RowHeight()); }

private:
    Peer* m_peer;
};

class ItemViewPeer : public QTreeView, public PeerBase {
public:
    ItemViewPeer(QWidget* parent, HWND window) : QTreeView(parent) { hwnd = window; }

    QWidget* Widget() override { return this; }
    std::vector<QWidget*> InputChildren() override { return {viewport()}; }
    bool DeliverInner(QObject* target, QEvent* event) override
    {
        if (target != viewport())
            return target->event(event);
        ++m_delivering;
        bool r = viewportEvent(event);
        --m_delivering;
        return r;
    }

    // The client point of the viewport's origin.
    QPoint ClientOffset() const
    {
        QPoint v = viewport()->mapTo(const_cast<ItemViewPeer*>(this), QPoint(0, 0));
        if (WndState* s = detail::State(hwnd))
            v -= ClientOrigin(*s);
        return v;
    }

    // WM_PAINT with a DC: the view paints into it.
    void PaintInto(HDC dc)
    {
        ++m_delivering;
        RenderViewport(viewport(), dc, ClientOffset());
        --m_delivering;
    }

protected:
    // The items paint through WM_PAINT, so a subclass may paint them itself
    // or double-buffer them; the default procedure hands the event back.
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_delivering && detail::State(hwnd)) {
            PaintThroughMessages(hwnd, viewport(), static_cast<QPaintEvent*>(event), viewport());
            return true;
        }
        return QTreeView::viewportEvent(event);
    }

private:
    int m_delivering = 0;
};

}  // namespace platform::ui::detail
