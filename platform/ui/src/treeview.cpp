// The "SysTreeView32" class over a QTreeView and a model of our own nodes.
//
// The tree keeps its items, their Windows states and the caret itself; Qt's
// selection and Qt's own expanding by the user are not used. Input reaches
// the tree as window messages and the tree applies Windows' rules, so that
// code and user changes take the same notification paths.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

#include "gdi/gdiimpl.h"
#include "itemview.h"
#include "peers.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/treectrl.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// Item ids are process-wide and never reused.
std::atomic<std::uintptr_t> g_nextItem{0x1000};

struct Node {
    HTREEITEM id = nullptr;
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::wstring text;
    // The text as the sorted insertion compares it, made once per text.
    QString sortKey;
    bool sortKeyValid = false;
    // Where the item last was among its siblings; checked before use, as
    // insertions and deletions before it move it.
    mutable std::size_t rowHint = 0;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int childrenFlag = 0;  // cChildren: 0, 1 or I_CHILDRENCALLBACK
    bool childrenGiven = false;
    // Children inserted but not yet announced to the view: the view sees
    // none until they are announced at once (see TreePeer::Announce).
    bool unannounced = false;
    // The deleted only child the view still shows in place of the
    // unannounced children, until they are announced.
    Node* stale = nullptr;
    bool deleted = false;
    UINT state = 0;
    LPARAM lParam = 0;
};

class TreePeer;

class TreeModel final : public QAbstractItemModel {
public:
    explicit TreeModel(TreePeer* tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree) {}
    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QModelIndex IndexOf(Node* node) const;

    void BeginInsert(Node* parent, int first, int last) { beginInsertRows(IndexOf(parent), first, last); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(Node* parent, int row) { beginRemoveRows(IndexOf(parent), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void LayoutAboutToChange(const QList<QPersistentModelIndex>& parents = {}) { emit layoutAboutToBeChanged(parents); }
    void LayoutChanged(const QList<QPersistentModelIndex>& parents = {}) { emit layoutChanged(parents); }
    void Invalidate(Node* n) { changePersistentIndex(createIndex(0, 0, n), QModelIndex()); }
    // After children were reordered: every index the view keeps (its
    // expanded and current items) moves with its node to the node's new row.
    void FollowMovedRows()
    {
        const QModelIndexList kept = persistentIndexList();
        QModelIndexList moved;
        moved.reserve(kept.size());
        for (const QModelIndex& index : kept)
            moved.append(IndexOf(static_cast<Node*>(index.internalPointer())));
        changePersistentIndexList(kept, moved);
    }

private:
    TreePeer* m_tree;
};

// The edit control of label editing: it keeps Enter and Escape from the
// dialog manager and ends the editing on them or when it loses the focus.
class LabelEdit final : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                EndEditing(wParam == VK_ESCAPE);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == L'\r' || wParam == 0x1B)
                return 0;
            break;
        case WM_KILLFOCUS: {
            LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            EndEditing(false);
            return r;
        }
        default: break;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

private:
    void EndEditing(bool cancel)
    {
        if (HWND owner = ::GetParent(m_hWnd))
            ::SendMessageW(owner, TVM_ENDEDITLABELNOW, cancel ? TRUE : FALSE, 0);
    }
};

class TreePeer final : public ItemViewPeer {
public:
    TreePeer(QWidget* parent, DWORD exStyle, HWND window) : ItemViewPeer(parent, window)
    {
        m_model = new TreeModel(this, this);
        setModel(m_model);
        setHeaderHidden(true);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setItemsExpandable(false);  // the tree expands items itself, with notifications
        setExpandsOnDoubleClick(false);
        setFocusPolicy(Qt::StrongFocus);
        setAllColumnsShowFocus(true);
        setItemDelegate(new PeerDelegate<TreePeer>(this, this));
        header()->setStretchLastSection(true);
        if (exStyle & WS_EX_CLIENTEDGE) {
            setFrameShape(QFrame::StyledPanel);
            setFrameShadow(QFrame::Sunken);
        } else {
            setFrameShape(QFrame::NoFrame);
        }
        m_rowHeight = std::max(16, QFontMetrics(font()).height() + 2);
        ApplyStyle();
    }
    ~TreePeer() override = default;

    // --- announcing insertions
    // Qt updates every persistent index (one per expanded item) on each
    // announced insertion, so items inserted one by one under a parent the
    // view shows empty are announced together: when the next message other
    // than an insertion or a plain item query arrives, before the view
    // lays out, paints or takes input, and at the latest from the event
    // loop. Until then the view sees the parent as it was, which keeps
    // the model consistent for Qt at every moment.
    std::vector<Node*> m_unannounced;
    std::vector<std::unique_ptr<Node>> m_stale;
    // Kept one announcement longer: the view drops its plain indexes of
    // them only when it lays out again.
    std::vector<std::unique_ptr<Node>> m_announcedStale;

    void PostAnnounce(Node* parent)
    {
        parent->unannounced = true;
        if (m_unannounced.empty())
            QMetaObject::invokeMethod(this, [this] { Announce(); }, Qt::QueuedConnection);
        m_unannounced.push_back(parent);
    }
    bool Hidden(const Node* n) const
    {
        for (const Node* p = n->parent; p; p = p->parent)
            if (p->unannounced)
                return true;
        return false;
    }
    void Announce()
    {
        if (m_unannounced.empty())
            return;
        std::vector<Node*> parents;
        parents.swap(m_unannounced);
        // As a change of layout: no index the view holds moves (it knew no
        // rows under these parents but the stale one), so Qt need not walk
        // its persistent indexes as it does for inserted rows.
        QList<QPersistentModelIndex> hint;
        for (Node* p : parents)
            if (p == &root) {
                hint.clear();
                break;
            } else {
                hint.push_back(m_model->IndexOf(p));
            }
        m_model->LayoutAboutToChange(hint);
        for (Node* p : parents) {
            if (p->stale)
                m_model->Invalidate(p->stale);
            p->stale = nullptr;
            p->unannounced = false;
        }
        m_model->LayoutChanged(hint);
        m_announcedStale = std::move(m_stale);
        m_stale.clear();
        // Expansion set while the items were unknown to the view, and a
        // parent's own, which an emptied branch may have lost meanwhile.
        std::function<void(Node*)> expand = [&](Node* n) {
            if (n->state & TVIS_EXPANDED)
                setExpanded(m_model->IndexOf(n), true);
            for (Node* c : n->children)
                if (!c->children.empty())
                    expand(c);
        };
        for (Node* p : parents) {
            if (p != &root)
                setExpanded(m_model->IndexOf(p), (p->state & TVIS_EXPANDED) != 0);
            for (Node* c : p->children)
                if (!c->children.empty())
                    expand(c);
        }
        viewport()->update();
    }
    // The view's index of an item, announcing pending insertions first
    // when the item is one of them.
    QModelIndex ViewIndex(Node* n)
    {
        if (Hidden(n))
            Announce();
        return m_model->IndexOf(n);
    }
    bool viewportEvent(QEvent* event) override
    {
        Announce();
        return ItemViewPeer::viewportEvent(event);
    }

    void StyleChanged() override { ApplyStyle(); }

    void ApplyStyle()
    {
        DWORD style = StyleOf(hwnd);
        setRootIsDecorated((style & TVS_LINESATROOT) && (style & (TVS_HASBUTTONS | TVS_HASLINES)));
        setHorizontalScrollBarPolicy((style & (TVS_NOSCROLL | TVS_NOHSCROLL)) ? Qt::ScrollBarAlwaysOff
                                                                              : Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy((style & TVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        viewport()->update();
    }

    // --- nodes
    Node root;
    std::unordered_map<HTREEITEM, std::unique_ptr<Node>> nodes;
    Node* caret = nullptr;
    Node* dropHilite = nullptr;

    Node* Find(HTREEITEM h) const
    {
        auto it = nodes.find(h);
        return it == nodes.end() ? nullptr : it->second.get();
    }
    Node* FindOrRoot(HTREEITEM h)
    {
        if (!h || h == TVI_ROOT)
            return &root;
        return Find(h);
    }
    int RowOf(const Node* n) const
    {
        if (n->deleted)
            return 0;  // the stale only child
        const auto& siblings = n->parent->children;
        if (n->rowHint < siblings.size() && siblings[n->rowHint] == n)
            return static_cast<int>(n->rowHint);
        n->rowHint = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
        return static_cast<int>(n->rowHint);
    }
    bool Expanded(const Node* n) const { return n == &root || (n->state & TVIS_EXPANDED); }
    int Level(const Node* n) const
    {
        int level = 0;
        for (const Node* p = n->parent; p && p != &root; p = p->parent)
            ++level;
        return level;
    }

    std::wstring Text(Node* n)
    {
        if (!n->textCallback)
            return n->text;
        wchar_t buffer[520] = {};
        NMTVDISPINFOW nm{};
        nm.item.mask = TVIF_TEXT;
        nm.item.hItem = n->id;
        nm.item.state = n->state;
        nm.item.lParam = n->lParam;
        nm.item.pszText = buffer;
        nm.item.cchTextMax = 520;
        SendNotify(hwnd, nm.hdr, TVN_GETDISPINFOW);
        if (!nm.item.pszText || nm.item.pszText == LPSTR_TEXTCALLBACKW)
            return {};
        return nm.item.pszText;
    }

    int ImageOf(Node* n, bool selected)
    {
        int image = selected ? n->selectedImage : n->image;
        if (image != I_IMAGECALLBACK)
            return image;
        NMTVDISPINFOW nm{};
        nm.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
        nm.item.hItem = n->id;
        nm.item.state = n->state;
        nm.item.lParam = n->lParam;
        SendNotify(hwnd, nm.hdr, TVN_GETDISPINFOW);
        return selected ? nm.item.iSelectedImage : nm.item.iImage;
    }

    bool HasChildren(Node* n)
    {
        if (n == &root || !n->children.empty())
            return !n->children.empty();
        if (!n->childrenGiven)
            return false;
        if (n->childrenFlag != I_CHILDRENCALLBACK)
            return n->childrenFlag != 0;
        NMTVDISPINFOW nm{};
        nm.item.mask = TVIF_CHILDREN;
        nm.item.hItem = n->id;
        nm.item.lParam = n->lParam;
        SendNotify(hwnd, nm.hdr, TVN_GETDISPINFOW);
        return nm.item.cChildren != 0;
    }

    // --- visible order
    std::vector<Node*> VisibleNodes() const
    {
        std::vector<Node*> out;
        std::function<void(const Node*)> walk = [&](const Node* p) {
            for (Node* c : p->children) {
                out.push_back(c);
                if (c->state & TVIS_EXPANDED)
                    walk(c);
            }
        };
        walk(&root);
        return out;
    }
    Node* VisibleStep(Node* n, int step) const
    {
        std::vector<Node*> v = VisibleNodes();
        auto it = std::find(v.begin(), v.end(), n);
        if (it == v.end())
            return nullptr;
        auto pos = (it - v.begin()) + step;
        return pos >= 0 && pos < static_cast<std::ptrdiff_t>(v.size()) ? v[static_cast<std::size_t>(pos)] : nullptr;
    }
    Node* FirstVisible() const
    {
        QModelIndex top = indexAt(QPoint(1, 1));
        return top.isValid() ? static_cast<Node*>(top.internalPointer()) : (root.children.empty() ? nullptr : root.children[0]);
    }

    // --- notifications
    static void FillItem(TVITEMW& item, const Node* n)
    {
        if (!n)
            return;
        item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        item.hItem = n->id;
        item.state = n->state;
        item.stateMask = 0xFFFF;
        item.lParam = n->lParam;
    }
    LRESULT NotifyTree(UINT code, UINT action, const Node* oldNode, const Node* newNode, POINT pt = {0, 0})
    {
        NMTREEVIEWW nm{};
        nm.action = action;
        FillItem(nm.itemOld, oldNode);
        FillItem(nm.itemNew, newNode);
        nm.ptDrag = pt;
        return SendNotify(hwnd, nm.hdr, code);
    }

    // Moves the caret by Windows' rules; false when refused.
    bool SelectCaret(Node* n, UINT action)
    {
        if (n == caret)
            return true;
        // Handlers may delete items: they are found again by id afterwards.
        HTREEITEM oldId = caret ? caret->id : nullptr;
        HTREEITEM newId = n ? n->id : nullptr;
        if (NotifyTree(TVN_SELCHANGINGW, action, caret, n))
            return false;
        n = newId ? Find(newId) : nullptr;
        if (newId && !n)
            return false;
        if (Node* old = oldId ? Find(oldId) : nullptr)
            old->state &= ~TVIS_SELECTED;
        caret = n;
        if (n) {
            n->state |= TVIS_SELECTED;
            EnsureVisible(n);
        }
        viewport()->update();
        NotifyTree(TVN_SELCHANGEDW, action, oldId ? Find(oldId) : nullptr, newId ? Find(newId) : nullptr);
        return true;
    }

    // Expands or collapses; `notify` as the user's action or the first TVM_EXPAND.
    bool Expand(Node* n, UINT code, bool byUser)
    {
        if (!n || n == &root)
            return false;
        UINT action = code & 0x3;
        bool expanded = (n->state & TVIS_EXPANDED) != 0;
        if (action == TVE_TOGGLE)
            action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
        if (action != TVE_EXPAND && action != TVE_COLLAPSE)
            return false;
        bool expand = action == TVE_EXPAND;
        if (expand == expanded && !(code & TVE_COLLAPSERESET))
            return true;
        bool notify = byUser || (expand && !(n->state & TVIS_EXPANDEDONCE));
        if (notify && expand && !HasChildren(n))
            return false;
        HTREEITEM id = n->id;
        if (notify && NotifyTree(TVN_ITEMEXPANDINGW, action, nullptr, n))
            return false;
        n = Find(id);
        if (!n)
            return false;
        if (expand)
            n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        else
            n->state &= ~TVIS_EXPANDED;
        if ((code & TVE_COLLAPSERESET) && !expand)
            DeleteChildren(n);
        ApplyExpansion(n);
        // The caret inside a collapsed branch moves up to the branch.
        if (!expand && caret && caret != n) {
            for (Node* p = caret->parent; p && p != &root; p = p->parent)
                if (p == n) {
                    SelectCaret(n, TVC_UNKNOWN);
                    break;
                }
        }
        if (notify && (n = Find(id)) != nullptr)
            NotifyTree(TVN_ITEMEXPANDEDW, action, nullptr, n);
        return true;
    }

    void ApplyExpansion(Node* n)
    {
        if (Hidden(n))
            return;  // applied when announced
        QModelIndex index = m_model->IndexOf(n);
        if (index.isValid())
            setExpanded(index, (n->state & TVIS_EXPANDED) != 0);
        viewport()->update();
    }

    void EnsureVisible(Node* n)
    {
        for (Node* p = n->parent; p && p != &root; p = p->parent)
            if (!(p->state & TVIS_EXPANDED))
                Expand(p, TVE_EXPAND, false);
        QModelIndex index = ViewIndex(n);
        if (index.isValid())
            scrollTo(index);
    }

    // --- insertion and deletion
    HTREEITEM Insert(const TVINSERTSTRUCTW& ins)
    {
        Node* parent = FindOrRoot(ins.hParent);
        if (!parent)
            return nullptr;
        const TVITEMW& item = ins.item;
        auto node = std::make_unique<Node>();
        node->id = reinterpret_cast<HTREEITEM>(g_nextItem.fetch_add(1));
        node->parent = parent;
        if (item.mask & TVIF_TEXT) {
            node->textCallback = item.pszText == LPSTR_TEXTCALLBACKW;
            if (item.pszText && !node->textCallback)
                node->text = item.pszText;
        }
        if (item.mask & TVIF_IMAGE)
            node->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            node->selectedImage = item.iSelectedImage;
        else if (item.mask & TVIF_IMAGE)
            node->selectedImage = item.iImage;
        if (item.mask & TVIF_PARAM)
            node->lParam = item.lParam;
        if (item.mask & TVIF_CHILDREN) {
            node->childrenFlag = item.cChildren;
            node->childrenGiven = true;
        }
        if (item.mask & TVIF_STATE)
            node->state = item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDEDONCE);
        if ((StyleOf(hwnd) & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK))
            node->state |= INDEXTOSTATEIMAGEMASK(1);

        std::size_t at = parent->children.size();
        if (ins.hInsertAfter == TVI_FIRST) {
            at = 0;
        } else if (ins.hInsertAfter == TVI_SORT) {
            // After every sibling whose text is not greater, by binary search
            // over the siblings' kept keys (siblings inserted sorted stay so).
            const QString& t = SortKey(node.get());
            auto it = std::upper_bound(parent->children.begin(), parent->children.end(), t,
                                       [](const QString& key, Node* c) { return CompareNoCase(key, SortKey(c)) < 0; });
            at = static_cast<std::size_t>(it - parent->children.begin());
        } else if (ins.hInsertAfter && ins.hInsertAfter != TVI_LAST && ins.hInsertAfter != TVI_ROOT) {
            Node* after = Find(ins.hInsertAfter);
            if (after && after->parent == parent)
                at = static_cast<std::size_t>(RowOf(after)) + 1;
        }
        Node* raw = node.get();
        HTREEITEM id = raw->id;
        const bool hidden = parent->unannounced || Hidden(parent);
        if (!hidden && parent->children.empty()) {
            // The first child under a parent the view shows empty: the
            // run of insertions that follows is announced at once.
            PostAnnounce(parent);
        }
        if (parent->unannounced || hidden) {
            nodes.emplace(id, std::move(node));
            parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), raw);
        } else {
            m_model->BeginInsert(parent, static_cast<int>(at), static_cast<int>(at));
            nodes.emplace(id, std::move(node));
            parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), raw);
            m_model->EndInsert();
        }
        if (parent != &root && !parent->unannounced && (parent->state & TVIS_EXPANDED))
            ApplyExpansion(parent);
        if (raw->state & TVIS_EXPANDED)
            ApplyExpansion(raw);
        viewport()->update();
        return id;
    }

    static const QString& SortKey(Node* n)
    {
        if (!n->sortKeyValid) {
            n->sortKey = ToQString(n->text);
            n->sortKeyValid = true;
        }
        return n->sortKey;
    }

    void Forget(Node* n)
    {
        for (Node* c : std::vector<Node*>(n->children))
            Forget(c);
        NotifyTree(TVN_DELETEITEMW, 0, n, nullptr);
        if (caret == n)
            caret = nullptr;
        if (dropHilite == n)
            dropHilite = nullptr;
        if (m_pressed == n)
            m_pressed = nullptr;
    }

    bool Delete(Node* n)
    {
        if (!n)
            return false;
        if (n == &root) {
            if (root.children.empty())
                return true;
            for (Node* c : std::vector<Node*>(root.children))
                Forget(c);
            m_model->BeginReset();
            root.children.clear();
            root.unannounced = false;
            root.stale = nullptr;
            m_unannounced.clear();
            nodes.clear();
            m_model->EndReset();
            m_stale.clear();
            m_announcedStale.clear();
            caret = dropHilite = m_pressed = nullptr;
            viewport()->update();
            return true;
        }
        // The caret inside the branch moves to the next item, else the
        // previous one, else the parent, as on Windows.
        for (Node* c = caret; c && c != &root; c = c->parent) {
            if (c != n)
                continue;
            int at = RowOf(n);
            auto& siblings = n->parent->children;
            Node* next = static_cast<std::size_t>(at) + 1 < siblings.size() ? siblings[static_cast<std::size_t>(at) + 1]
                         : at > 0                                          ? siblings[static_cast<std::size_t>(at) - 1]
                         : n->parent != &root                              ? n->parent
                                                                           : nullptr;
            HTREEITEM id = n->id;
            if (!SelectCaret(next, TVC_UNKNOWN) && Find(id))
                caret = nullptr;  // refused: the caret goes with the item
            if (!Find(id))
                return true;  // a handler deleted it meanwhile
            break;
        }
        Forget(n);
        Node* parent = n->parent;
        int row = RowOf(n);
        if (row >= static_cast<int>(parent->children.size()))
            return false;  // a handler already removed it
        if (parent->unannounced || Hidden(parent)) {
            // The view does not know the item.
            parent->children.erase(parent->children.begin() + row);
            Erase(n);
        } else if (parent->children.size() == 1 && n->children.empty()) {
            // The only child, as a program empties a branch to fill it
            // again: the view keeps showing it until the new children are
            // announced with its removal.
            parent->children.clear();
            n->deleted = true;
            parent->stale = n;
            auto it = nodes.find(n->id);
            m_stale.push_back(std::move(it->second));
            nodes.erase(it);
            PostAnnounce(parent);
        } else {
            m_model->BeginRemove(parent, row);
            parent->children.erase(parent->children.begin() + row);
            Erase(n);
            m_model->EndRemove();
        }
        if (parent != &root && parent->children.empty() && !parent->childrenGiven)
            parent->state &= ~TVIS_EXPANDED;
        viewport()->update();
        return true;
    }

    void Erase(Node* n)
    {
        for (Node* c : n->children)
            Erase(c);
        nodes.erase(n->id);
    }

    void DeleteChildren(Node* n)
    {
        for (Node* c : std::vector<Node*>(n->children))
            Delete(c);
    }

    // --- geometry in client coordinates
    int StateWidth() const
    {
        bool shown = (StyleOf(hwnd) & TVS_CHECKBOXES) || m_images[TVSIL_STATE];
        return shown ? ImageWidth(m_images[TVSIL_STATE], 16) + 2 : 0;
    }
    int IconWidth() const { return m_images[TVSIL_NORMAL] ? ImageWidth(m_images[TVSIL_NORMAL], 0) + 2 : 0; }
    // The item's row from its indentation on (viewport coordinates).
    QRect ItemArea(Node* n) const
    {
        QModelIndex index = m_model->IndexOf(n);
        return index.isValid() ? visualRect(index) : QRect();
    }
    QRect LabelRect(Node* n) const
    {
        QRect area = ItemArea(n);
        if (area.isNull())
            return area;
        int left = area.left() + StateWidth() + IconWidth();
        int width = QFontMetrics(font()).horizontalAdvance(ToQString(n->textCallback ? std::wstring() : n->text)) + 6;
        if (n->textCallback)
            width = std::max(width, 40);
        return QRect(left, area.top(), width, area.height());
    }

    Node* HitTest(TVHITTESTINFO& ht) const
    {
        ht.flags = 0;
        ht.hItem = nullptr;
        QPoint p = QPoint(ht.pt.x, ht.pt.y) - ClientOffset();
        QRect view = viewport()->rect();
        if (p.y() < 0)
            ht.flags |= TVHT_ABOVE;
        else if (p.y() > view.bottom())
            ht.flags |= TVHT_BELOW;
        if (p.x() < 0)
            ht.flags |= TVHT_TOLEFT;
        else if (p.x() > view.right())
            ht.flags |= TVHT_TORIGHT;
        if (ht.flags)
            return nullptr;
        QModelIndex index = indexAt(p);
        if (!index.isValid()) {
            ht.flags = TVHT_NOWHERE;
            return nullptr;
        }
        Node* n = static_cast<Node*>(index.internalPointer());
        ht.hItem = n->id;
        QRect area = visualRect(index);
        int x = p.x() - area.left();
        if (x < 0)
            ht.flags = (x >= -indentation()) && (StyleOf(hwnd) & TVS_HASBUTTONS) && const_cast<TreePeer*>(this)->HasChildren(n)
                           ? TVHT_ONITEMBUTTON
                           : TVHT_ONITEMINDENT;
        else if (x < StateWidth())
            ht.flags = TVHT_ONITEMSTATEICON;
        else if (x < StateWidth() + IconWidth())
            ht.flags = TVHT_ONITEMICON;
        else if (p.x() <= LabelRect(n).right())
            ht.flags = TVHT_ONITEMLABEL;
        else
            ht.flags = TVHT_ONITEMRIGHT;
        return n;
    }

    // --- painting
    HDC ViewportDC(QPainter* painter) const { return CreateWindowDC(hwnd, painter, -ClientOffset()); }
    COLORREF TextColor() const { return m_textColor == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOWTEXT) : m_textColor; }
    COLORREF BkColor() const { return m_bkColor == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOW) : m_bkColor; }

    void paintEvent(QPaintEvent* event) override
    {
        HDC measure = CreateWindowDC(hwnd, nullptr, QPoint(0, 0));
        NMTVCUSTOMDRAW nm{};
        nm.nmcd.rc = FromQRect(viewport()->rect().translated(ClientOffset()));
        nm.nmcd.hdc = measure;
        nm.nmcd.dwDrawStage = CDDS_PREPAINT;
        m_prepaint = SendNotify(hwnd, nm.nmcd.hdr, NM_CUSTOMDRAW);
        gdi::RemoveDc(measure);
        QPainter background(viewport());
        background.fillRect(event->rect(), ColorRefToQColor(BkColor()));
        background.end();
        if (!(m_prepaint & CDRF_SKIPDEFAULT))
            QTreeView::paintEvent(event);
        m_prepaint = 0;
    }

    int RowHeight() const { return m_rowHeight; }
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        Node* n = static_cast<Node*>(index.internalPointer());
        if (!n || !Find(n->id))
            return;
        bool focus = hasFocus();
        bool selected = (n->state & TVIS_SELECTED) && (focus || (StyleOf(hwnd) & TVS_SHOWSELALWAYS) || n != caret);
        bool hilite = (n->state & TVIS_DROPHILITED) || selected;
        COLORREF text = TextColor();
        COLORREF back = CLR_NONE;
        if (hilite) {
            text = ::GetSysColor(focus || (n->state & TVIS_DROPHILITED) ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
            back = ::GetSysColor(focus || (n->state & TVIS_DROPHILITED) ? COLOR_HIGHLIGHT : COLOR_3DFACE);
        }
        if (m_prepaint & CDRF_NOTIFYITEMDRAW) {
            NMTVCUSTOMDRAW nm{};
            HDC dc = ViewportDC(painter);
            nm.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            nm.nmcd.hdc = dc;
            nm.nmcd.rc = FromQRect(option.rect.translated(ClientOffset()));
            nm.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(n->id);
            nm.nmcd.uItemState = (hilite ? CDIS_SELECTED : 0) | (n == caret && focus ? CDIS_FOCUS : 0);
            nm.nmcd.lItemlParam = n->lParam;
            nm.clrText = text;
            nm.clrTextBk = back == CLR_NONE ? BkColor() : back;
            nm.iLevel = Level(n);
            painter->save();
            LRESULT answer = SendNotify(hwnd, nm.nmcd.hdr, NM_CUSTOMDRAW);
            painter->restore();
            gdi::RemoveDc(dc);
            if (answer & CDRF_SKIPDEFAULT)
                return;
            text = nm.clrText;
            if (nm.clrTextBk != (back == CLR_NONE ? BkColor() : back))
                back = nm.clrTextBk;
        }
        QRect area = option.rect;
        int x = area.left();
        if (int sw = StateWidth()) {
            // Tree state images index the list directly (image 0 is unused).
            int image = static_cast<int>((n->state & TVIS_STATEIMAGEMASK) >> 12);
            if (m_images[TVSIL_STATE] && image > 0)
                DrawRowImage(hwnd, painter, ClientOffset(), m_images[TVSIL_STATE], image, x, area);
            else if (image > 0)
                PaintCheckBox(painter, x + 1, area, image == 2);
            x += sw;
        }
        if (int iw = IconWidth()) {
            int image = ImageOf(n, n == caret);
            if (image >= 0)
                DrawRowImage(hwnd, painter, ClientOffset(), m_images[TVSIL_NORMAL], image, x, area);
            x += iw;
        }
        QFont f = font();
        if (n->state & TVIS_BOLD)
            f.setBold(true);
        QString s = ToQString(Text(n));
        QFontMetrics fm(f);
        QRect label(x, area.top(), fm.horizontalAdvance(s) + 6, area.height());
        if (StyleOf(hwnd) & TVS_FULLROWSELECT)
            label.setRight(viewport()->width());
        painter->save();
        if (back != CLR_NONE)
            painter->fillRect(label, ColorRefToQColor(back));
        painter->setFont(f);
        painter->setPen(ColorRefToQColor(text));
        painter->drawText(label.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, s);
        painter->restore();
        if (n == caret && focus) {
            HDC dc = ViewportDC(painter);
            RECT fr = FromQRect(label.translated(ClientOffset()));
            ::DrawFocusRect(dc, &fr);
            gdi::RemoveDc(dc);
        }
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    TreeModel* m_model = nullptr;
    HIMAGELIST m_images[3]{};
    COLORREF m_bkColor = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    int m_rowHeight = 17;
    int m_indent = 19;
    LRESULT m_prepaint = 0;
    Node* m_pressed = nullptr;
    POINT m_pressPoint{};
    bool m_pressedLeft = false;
    bool m_pressedRight = false;
    bool m_dragSent = false;

    // --- label editing
    HWND m_edit = nullptr;
    HWND m_tooltips = nullptr;  // TVM_SETTOOLTIPS
    HTREEITEM m_editItem = nullptr;

    HWND BeginLabelEdit(Node* n)
    {
        if (!n)
            return nullptr;
        EndLabelEdit(false);
        EnsureVisible(n);
        HTREEITEM id = n->id;
        std::wstring text = Text(n);
        NMTVDISPINFOW nm{};
        nm.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
        nm.item.hItem = id;
        nm.item.state = n->state;
        nm.item.lParam = n->lParam;
        nm.item.pszText = text.data();
        nm.item.cchTextMax = static_cast<int>(text.size()) + 1;
        if (SendNotify(hwnd, nm.hdr, TVN_BEGINLABELEDITW) || !(n = Find(id)))
            return nullptr;
        QRect label = LabelRect(n).translated(ClientOffset());
        label.setWidth(std::max(label.width() + 20, 80));
        auto* edit = new LabelEdit;
        if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, FromQRect(label), CWnd::FromHandle(hwnd),
                          1)) {
            delete edit;
            return nullptr;
        }
        ::SendMessageW(edit->m_hWnd, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(hwnd, WM_GETFONT, 0, 0)), FALSE);
        edit->SetWindowText(text.c_str());
        edit->SetSel(0, -1);
        m_edit = edit->m_hWnd;
        m_editItem = id;
        edit->SetFocus();
        return m_edit;
    }

    // Ends the editing: the parent decides with TVN_ENDLABELEDIT whether the
    // new text is kept (a null text when cancelled).
    bool EndLabelEdit(bool cancel)
    {
        if (!m_edit)
            return false;
        HWND edit = m_edit;
        HTREEITEM id = m_editItem;
        m_edit = nullptr;  // the edit's losing the focus below ends nothing more
        m_editItem = nullptr;
        int length = ::GetWindowTextLengthW(edit);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(edit, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        if (::GetFocus() == edit)
            ::SetFocus(hwnd);
        ::DestroyWindow(edit);
        Node* n = Find(id);
        if (!n)
            return true;
        NMTVDISPINFOW nm{};
        nm.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
        nm.item.hItem = id;
        nm.item.lParam = n->lParam;
        nm.item.pszText = cancel ? nullptr : text.data();
        nm.item.cchTextMax = cancel ? 0 : length + 1;
        LRESULT keep = SendNotify(hwnd, nm.hdr, TVN_ENDLABELEDITW);
        if (!cancel && keep && (n = Find(id)) != nullptr && !n->textCallback) {
            n->text = text;
            n->sortKeyValid = false;
            viewport()->update();
        }
        return true;
    }

    void SetIndentation(int indent)
    {
        m_indent = std::max(indent, 5);
        setIndentation(m_indent);
    }

    bool ToggleCheck(Node* n)
    {
        UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
        n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
        viewport()->update();
        return true;
    }

    int CompareChildren(Node* parent, PFNTVCOMPARE compare, LPARAM data, bool recurse)
    {
        if (!parent)
            return FALSE;
        m_model->LayoutAboutToChange();
        std::function<void(Node*)> sortOne = [&](Node* p) {
            if (compare)
                std::stable_sort(p->children.begin(), p->children.end(),
                                 [&](Node* a, Node* b) { return compare(a->lParam, b->lParam, data) < 0; });
            else
                std::stable_sort(p->children.begin(), p->children.end(), [&](Node* a, Node* b) {
                    return CompareNoCase(ToQString(Text(a)), ToQString(Text(b))) < 0;
                });
            if (recurse)
                for (Node* c : p->children)
                    sortOne(c);
        };
        sortOne(parent);
        m_model->FollowMovedRows();
        m_model->LayoutChanged();
        viewport()->update();
        return TRUE;
    }
};

// --- the model
QModelIndex TreeModel::IndexOf(Node* node) const
{
    if (!node || node == &m_tree->root || !node->parent)
        return {};
    return createIndex(m_tree->RowOf(node), 0, node);
}
QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : &m_tree->root;
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    return createIndex(row, 0, p->unannounced ? p->stale : p->children[static_cast<std::size_t>(row)]);
}
QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(static_cast<Node*>(child.internalPointer())->parent);
}
int TreeModel::rowCount(const QModelIndex& parent) const
{
    Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : &m_tree->root;
    if (p->unannounced)
        return p->stale ? 1 : 0;
    return static_cast<int>(p->children.size());
}
bool TreeModel::hasChildren(const QModelIndex& parent) const
{
    Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : &m_tree->root;
    return !p->deleted && m_tree->HasChildren(p);
}
QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    auto* n = static_cast<Node*>(index.internalPointer());
    return ToQString(n->textCallback ? std::wstring() : n->text);
}


// --- the tree's messages
bool TreePeer::ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Messages that only insert, expand or read items keep a run of
    // insertions pending; anything that may ask the view announces it.
    switch (message) {
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_EXPAND:
    case TVM_GETITEMW:
    case TVM_SETITEMW:
    case TVM_GETITEMSTATE:
    case TVM_GETCOUNT: break;
    case TVM_GETNEXTITEM:
        if (wParam != TVGN_FIRSTVISIBLE)
            break;
        [[fallthrough]];
    default: Announce(); break;
    }
    DWORD style = StyleOf(hwnd);
    switch (message) {
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_CHAR:
        // Control characters (Ctrl+C and the like) mean nothing to the tree;
        // the view's own shortcuts (copying its item text) must not run on
        // them after the program handled the key.
        if (static_cast<wchar_t>(wParam) < L' ') {
            result = 0;
            return true;
        }
        return false;
    case WM_PAINT:
        if (!wParam)
            return false;
        PaintInto(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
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
        TVHITTESTINFO ht{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
        Node* n = HitTest(ht);
        HTREEITEM id = ht.hItem;  // handlers may delete the item: found again by id
        bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
        bool dbl = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
        if (dbl) {
            NMHDR nm{};
            LRESULT r = SendNotify(hwnd, nm, left ? NM_DBLCLK : NM_RDBLCLK);
            if (left && !r && id && (n = Find(id)) != nullptr && (ht.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)))
                Expand(n, TVE_TOGGLE, true);
            result = 0;
            return true;
        }
        if (left && n && (ht.flags & TVHT_ONITEMBUTTON)) {
            Expand(n, TVE_TOGGLE, true);
        } else if (left && n && (ht.flags & TVHT_ONITEMSTATEICON) && (style & TVS_CHECKBOXES)) {
            ToggleCheck(n);
        } else if (left && n && (ht.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
            SelectCaret(n, TVC_BYMOUSE);
        }
        (left ? m_pressedLeft : m_pressedRight) = true;
        m_pressed = (id && (ht.flags & TVHT_ONITEM)) ? Find(id) : nullptr;
        m_pressPoint = ht.pt;
        m_dragSent = false;
        result = 0;
        return true;
    }
    case WM_MOUSEMOVE: {
        if (m_pressed && !m_dragSent && (wParam & (MK_LBUTTON | MK_RBUTTON)) && !(style & TVS_DISABLEDRAGDROP)) {
            int dx = std::abs(GET_X_LPARAM(lParam) - m_pressPoint.x), dy = std::abs(GET_Y_LPARAM(lParam) - m_pressPoint.y);
            if (dx > ::GetSystemMetrics(SM_CXDRAG) || dy > ::GetSystemMetrics(SM_CYDRAG)) {
                m_dragSent = true;
                m_pressedLeft = m_pressedRight = false;  // no click follows a drag
                NotifyTree((wParam & MK_LBUTTON) ? TVN_BEGINDRAGW : TVN_BEGINRDRAGW, 0, nullptr, m_pressed, m_pressPoint);
            }
        }
        return false;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        bool& pressed = message == WM_LBUTTONUP ? m_pressedLeft : m_pressedRight;
        m_pressed = nullptr;
        if (pressed) {
            pressed = false;
            NMHDR nm{};
            SendNotify(hwnd, nm, message == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK);
        }
        result = 0;
        return true;
    }
    case WM_KEYDOWN: {
        UINT vk = static_cast<UINT>(wParam);
        NMTVKEYDOWN kd{};
        kd.wVKey = static_cast<WORD>(vk);
        SendNotify(hwnd, kd.hdr, TVN_KEYDOWN);
        if (!::IsWindow(hwnd))
            return true;
        std::vector<Node*> visible = VisibleNodes();
        if (visible.empty()) {
            result = 0;
            return true;
        }
        Node* target = nullptr;
        int page = std::max(1, viewport()->height() / std::max(1, m_rowHeight) - 1);
        auto at = std::find(visible.begin(), visible.end(), caret);
        std::ptrdiff_t pos = at == visible.end() ? -1 : at - visible.begin();
        auto clampTo = [&](std::ptrdiff_t p) {
            p = std::clamp<std::ptrdiff_t>(p, 0, static_cast<std::ptrdiff_t>(visible.size()) - 1);
            return visible[static_cast<std::size_t>(p)];
        };
        switch (vk) {
        case VK_DOWN: target = clampTo(pos + 1); break;
        case VK_UP: target = clampTo(pos < 0 ? 0 : pos - 1); break;
        case VK_HOME: target = visible.front(); break;
        case VK_END: target = visible.back(); break;
        case VK_NEXT: target = clampTo(pos + page); break;
        case VK_PRIOR: target = clampTo(pos - page); break;
        case VK_LEFT:
            if (caret && (caret->state & TVIS_EXPANDED))
                Expand(caret, TVE_COLLAPSE, true);
            else if (caret && caret->parent != &root)
                target = caret->parent;
            break;
        case VK_RIGHT:
            if (caret && !(caret->state & TVIS_EXPANDED) && HasChildren(caret))
                Expand(caret, TVE_EXPAND, true);
            else if (caret && !caret->children.empty())
                target = caret->children.front();
            break;
        case VK_ADD:
            if (caret)
                Expand(caret, TVE_EXPAND, true);
            break;
        case VK_SUBTRACT:
            if (caret)
                Expand(caret, TVE_COLLAPSE, true);
            break;
        case VK_SPACE:
            if (caret && (style & TVS_CHECKBOXES))
                ToggleCheck(caret);
            break;
        case VK_RETURN: {
            NMHDR nm{};
            SendNotify(hwnd, nm, NM_RETURN);
            break;
        }
        default: return false;
        }
        if (target)
            SelectCaret(target, TVC_BYKEYBOARD);
        result = 0;
        return true;
    }

    case TVM_INSERTITEMW: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
        result = ins ? reinterpret_cast<LRESULT>(Insert(*ins)) : 0;
        return true;
    }
    case TVM_DELETEITEM: {
        auto h = reinterpret_cast<HTREEITEM>(lParam);
        result = Delete(FindOrRoot(h)) ? TRUE : FALSE;
        return true;
    }
    case TVM_EXPAND: result = Expand(Find(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam), false); return true;
    case TVM_GETCOUNT: result = static_cast<LRESULT>(nodes.size()); return true;
    case TVM_GETVISIBLECOUNT: result = std::max(1, viewport()->height() / std::max(1, m_rowHeight)); return true;
    case TVM_GETINDENT: result = m_indent; return true;
    case TVM_SETINDENT: SetIndentation(static_cast<int>(wParam)); result = 0; return true;
    case TVM_GETIMAGELIST: {
        int which = static_cast<int>(wParam);
        result = (which == TVSIL_NORMAL || which == TVSIL_STATE) ? reinterpret_cast<LRESULT>(m_images[which]) : 0;
        return true;
    }
    case TVM_SETIMAGELIST: {
        int which = static_cast<int>(wParam);
        if (which != TVSIL_NORMAL && which != TVSIL_STATE) {
            result = 0;
            return true;
        }
        result = reinterpret_cast<LRESULT>(m_images[which]);
        m_images[which] = reinterpret_cast<HIMAGELIST>(lParam);
        if (m_images[TVSIL_NORMAL]) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(m_images[TVSIL_NORMAL], &cx, &cy);
            m_rowHeight = std::max(m_rowHeight, cy + 1);
            doItemsLayout();
        }
        viewport()->update();
        return true;
    }
    case TVM_GETNEXTITEM: {
        Node* n = Find(reinterpret_cast<HTREEITEM>(lParam));
        Node* out = nullptr;
        switch (static_cast<UINT>(wParam)) {
        case TVGN_ROOT: out = root.children.empty() ? nullptr : root.children.front(); break;
        case TVGN_CARET: out = caret; break;
        case TVGN_DROPHILITE: out = dropHilite; break;
        case TVGN_FIRSTVISIBLE: out = FirstVisible(); break;
        case TVGN_LASTVISIBLE: {
            std::vector<Node*> v = VisibleNodes();
            out = v.empty() ? nullptr : v.back();
            break;
        }
        case TVGN_NEXT:
            if (n) {
                std::size_t r = static_cast<std::size_t>(RowOf(n)) + 1;
                out = r < n->parent->children.size() ? n->parent->children[r] : nullptr;
            }
            break;
        case TVGN_PREVIOUS:
            if (n) {
                int r = RowOf(n);
                out = r > 0 ? n->parent->children[static_cast<std::size_t>(r - 1)] : nullptr;
            }
            break;
        case TVGN_PARENT: out = n && n->parent != &root ? n->parent : nullptr; break;
        case TVGN_CHILD: {
            Node* p = lParam ? n : &root;
            out = p && !p->children.empty() ? p->children.front() : nullptr;
            break;
        }
        case TVGN_NEXTVISIBLE: out = n ? VisibleStep(n, 1) : nullptr; break;
        case TVGN_PREVIOUSVISIBLE: out = n ? VisibleStep(n, -1) : nullptr; break;
        default: break;
        }
        result = reinterpret_cast<LRESULT>(out ? out->id : nullptr);
        return true;
    }
    case TVM_SELECTITEM: {
        auto h = reinterpret_cast<HTREEITEM>(lParam);
        Node* n = Find(h);
        if (h && !n) {
            result = FALSE;
            return true;
        }
        switch (static_cast<UINT>(wParam) & 0xFF) {
        case TVGN_CARET: result = SelectCaret(n, TVC_UNKNOWN) ? TRUE : FALSE; return true;
        case TVGN_DROPHILITE:
            if (dropHilite && Find(dropHilite->id))
                dropHilite->state &= ~TVIS_DROPHILITED;
            dropHilite = n;
            if (n)
                n->state |= TVIS_DROPHILITED;
            viewport()->update();
            result = TRUE;
            return true;
        case TVGN_FIRSTVISIBLE:
            if (n) {
                EnsureVisible(n);
                scrollTo(ViewIndex(n), QAbstractItemView::PositionAtTop);
            }
            result = n ? TRUE : FALSE;
            return true;
        default: result = FALSE; return true;
        }
    }
    case TVM_GETITEMW: {
        auto* item = reinterpret_cast<TVITEMW*>(lParam);
        Node* n = item ? Find(item->hItem) : nullptr;
        if (!n) {
            result = FALSE;
            return true;
        }
        if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0)
            CopyText(Text(n), item->pszText, static_cast<std::size_t>(item->cchTextMax));
        if (item->mask & TVIF_IMAGE)
            item->iImage = n->image;
        if (item->mask & TVIF_SELECTEDIMAGE)
            item->iSelectedImage = n->selectedImage;
        if (item->mask & TVIF_PARAM)
            item->lParam = n->lParam;
        if (item->mask & TVIF_STATE)
            item->state = n->state & (item->stateMask ? item->stateMask : 0xFFFFu);
        if (item->mask & TVIF_CHILDREN)
            item->cChildren = n->childrenGiven ? n->childrenFlag : (n->children.empty() ? 0 : 1);
        result = TRUE;
        return true;
    }
    case TVM_SETITEMW: {
        auto* item = reinterpret_cast<const TVITEMW*>(lParam);
        Node* n = item ? Find(item->hItem) : nullptr;
        if (!n) {
            result = FALSE;
            return true;
        }
        if (item->mask & TVIF_TEXT) {
            n->textCallback = item->pszText == LPSTR_TEXTCALLBACKW;
            n->text = (item->pszText && !n->textCallback) ? item->pszText : L"";
            n->sortKeyValid = false;
        }
        if (item->mask & TVIF_IMAGE)
            n->image = item->iImage;
        if (item->mask & TVIF_SELECTEDIMAGE)
            n->selectedImage = item->iSelectedImage;
        if (item->mask & TVIF_PARAM)
            n->lParam = item->lParam;
        if (item->mask & TVIF_CHILDREN) {
            n->childrenFlag = item->cChildren;
            n->childrenGiven = true;
        }
        if (item->mask & TVIF_STATE) {
            UINT mask = item->stateMask;
            bool wasExpanded = (n->state & TVIS_EXPANDED) != 0;
            n->state = (n->state & ~mask) | (item->state & mask);
            if (((n->state & TVIS_EXPANDED) != 0) != wasExpanded)
                ApplyExpansion(n);
        }
        viewport()->update();
        result = TRUE;
        return true;
    }
    case TVM_GETITEMSTATE: {
        Node* n = Find(reinterpret_cast<HTREEITEM>(wParam));
        result = n ? (n->state & static_cast<UINT>(lParam)) : 0;
        return true;
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) {
            result = FALSE;
            return true;
        }
        Node* n = Find(*reinterpret_cast<HTREEITEM*>(r));
        QRect q = n ? (wParam ? LabelRect(n) : ItemArea(n)) : QRect();
        if (!n || q.isNull()) {
            result = FALSE;
            return true;
        }
        if (!wParam)
            q = QRect(0, q.top(), viewport()->width(), q.height());
        *r = FromQRect(q.translated(ClientOffset()));
        result = TRUE;
        return true;
    }
    case TVM_HITTEST: {
        auto* ht = reinterpret_cast<TVHITTESTINFO*>(lParam);
        Node* n = ht ? HitTest(*ht) : nullptr;
        result = reinterpret_cast<LRESULT>(n ? n->id : nullptr);
        return true;
    }
    case TVM_ENSUREVISIBLE: {
        Node* n = Find(reinterpret_cast<HTREEITEM>(lParam));
        if (n)
            EnsureVisible(n);
        result = n ? TRUE : FALSE;
        return true;
    }
    case TVM_SORTCHILDREN:
        result = CompareChildren(FindOrRoot(reinterpret_cast<HTREEITEM>(lParam)), nullptr, 0, wParam != 0);
        return true;
    case TVM_SORTCHILDRENCB: {
        auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
        result = sort && sort->lpfnCompare
                     ? CompareChildren(FindOrRoot(sort->hParent), sort->lpfnCompare, sort->lParam, wParam != 0)
                     : FALSE;
        return true;
    }
    case TVM_SETITEMHEIGHT: {
        result = m_rowHeight;
        int h = static_cast<short>(wParam);
        m_rowHeight = h <= 0 ? std::max(16, QFontMetrics(font()).height() + 2) : h;
        doItemsLayout();
        return true;
    }
    case TVM_GETITEMHEIGHT: result = m_rowHeight; return true;
    case TVM_SETBKCOLOR:
    case TVM_GETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_GETTEXTCOLOR: {
        // -1 stands for the system colour, both ways.
        COLORREF& colour = (message == TVM_SETBKCOLOR || message == TVM_GETBKCOLOR) ? m_bkColor : m_textColor;
        result = static_cast<LRESULT>(colour == CLR_DEFAULT ? static_cast<COLORREF>(-1) : colour);
        if (message == TVM_SETBKCOLOR || message == TVM_SETTEXTCOLOR) {
            auto wanted = static_cast<COLORREF>(lParam);
            colour = wanted == static_cast<COLORREF>(-1) ? CLR_DEFAULT : wanted;
            viewport()->update();
        }
        return true;
    }
    case TVM_EDITLABELW: result = reinterpret_cast<LRESULT>(BeginLabelEdit(Find(reinterpret_cast<HTREEITEM>(lParam)))); return true;
    case TVM_GETEDITCONTROL: result = reinterpret_cast<LRESULT>(m_edit); return true;
    case TVM_ENDEDITLABELNOW: result = EndLabelEdit(wParam != 0) ? TRUE : FALSE; return true;
    case TVM_CREATEDRAGIMAGE: result = 0; return true;
    case TVM_SETINSERTMARK: result = TRUE; return true;
    case TVM_SETTOOLTIPS:
        result = reinterpret_cast<LRESULT>(m_tooltips);
        m_tooltips = reinterpret_cast<HWND>(wParam);
        return true;
    case TVM_GETTOOLTIPS: result = reinterpret_cast<LRESULT>(m_tooltips); return true;
    default: return false;
    }
}

PeerBase* MakeTreePeer(WndState& s, QWidget* parent)
{
    return new TreePeer(parent, static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE)), s.hwnd);
}

}  // namespace

void RegisterTreeViewClass()
{
    WindowClass tree;
    tree.name = WC_TREEVIEW;
    tree.proc = &ClassProc;
    tree.makePeer = &MakeTreePeer;
    tree.makeObject = [] { return static_cast<CWnd*>(new CTreeCtrl); };
    tree.style = 0x0008;
    RegisterClass(tree);
}

}  // namespace platform::ui::detail
