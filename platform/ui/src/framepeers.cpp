// The peers of frames and bars: QMainWindow, QDockWidget, QToolBar and
// QStatusBar, and the frame's menu bar built from its HMENU tree.
#include <QDockWidget>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <limits>
#include <mutex>

#include "framework.h"
#include "platform/ui/bars.h"
#include "platform/ui/extbars.h"
#include "platform/ui/menu.h"

namespace platform::ui::detail {

namespace {

// Keeps the window table in step with where Qt's layout puts a child.
void FollowGeometry(HWND hwnd, QWidget* w, QWidget* frame)
{
    WndState* s = State(hwnd);
    if (!s || !w || !frame || s->destroying)
        return;
    QPoint at = w->isWindow() ? w->pos() : w->mapTo(frame, QPoint(0, 0));
    RECT r{at.x(), at.y(), at.x() + w->width(), at.y() + w->height()};
    if (r.left == s->rect.left && r.top == s->rect.top && r.right == s->rect.right && r.bottom == s->rect.bottom)
        return;
    bool sized = r.right - r.left != s->rect.right - s->rect.left || r.bottom - r.top != s->rect.bottom - s->rect.top;
    s->rect = r;
    if (sized) {
        RECT c{};
        ::GetClientRect(hwnd, &c);
        ::SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                       MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    }
}

class FramePeer final : public QMainWindow, public PeerBase {
public:
    explicit FramePeer(QWidget* parent) : QMainWindow(parent)
    {
        setDockNestingEnabled(true);
        setFocusPolicy(Qt::ClickFocus);
    }
    QWidget* Widget() override { return this; }

    // Children that Qt's layout places.
    void Manage(HWND child, QWidget* w)
    {
        if (!w || m_managed.contains(w))
            return;
        m_managed.insert(w, child);
        w->installEventFilter(this);
        QObject::connect(w, &QObject::destroyed, this, [this, w] { m_managed.remove(w); });
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move) {
            auto it = m_managed.find(static_cast<QWidget*>(o));
            if (it != m_managed.end())
                FollowGeometry(it.value(), static_cast<QWidget*>(o), this);
        }
        return QMainWindow::eventFilter(o, e);
    }

    // The docking bars of the top side, row by row from the top. Qt only
    // knows one row per side unless the area is split, so the rows are kept
    // here and the area is rebuilt from them whenever a bar joins it.
    struct TopRow {
        std::vector<QPointer<QDockWidget>> bars;
        bool ownRow = false;  // a menu bar: no tool bar shares its row
    };

    void DockAtTop(QDockWidget* dock, bool ownRow, const RECT* rect)
    {
        ForgetTopBar(dock);
        if (ownRow) {
            m_topRows.insert(m_topRows.begin(), TopRow{{dock}, true});
        } else if (m_topRows.empty() || m_topRows.back().ownRow ||
                   (rect && rect->top >= RowBottom(m_topRows.back()))) {
            m_topRows.push_back(TopRow{{dock}, false});
        } else {
            m_topRows.back().bars.push_back(dock);
        }
        RebuildTopRows();
    }

    void ForgetTopBar(QDockWidget* dock)
    {
        for (TopRow& row : m_topRows)
            std::erase_if(row.bars, [&](const QPointer<QDockWidget>& d) {
                return !d || d == dock || dockWidgetArea(d) != Qt::TopDockWidgetArea || d->isFloating();
            });
        std::erase_if(m_topRows, [](const TopRow& row) { return row.bars.empty(); });
    }

    // The lowest screen edge of the shown tool bars at the top (none: the
    // lowest int, so any place starts a row below them).
    int TopToolBarsBottom() const
    {
        return LowestEdge([this](QWidget* w) {
            auto* tool = qobject_cast<QToolBar*>(w);
            return tool && toolBarArea(tool) == Qt::TopToolBarArea;
        });
    }

    std::vector<TopRow> m_topRows;
    QHash<QWidget*, HWND> m_managed;
    HMENU menu = nullptr;

private:
    // The lowest screen edge of the shown bars `keep` takes, as the window
    // table has it.
    template <class Keep>
    int LowestEdge(Keep keep) const
    {
        int bottom = std::numeric_limits<int>::min();
        for (auto it = m_managed.begin(); it != m_managed.end(); ++it) {
            RECT r{};
            if (!it.key()->isHidden() && keep(it.key()) && ::GetWindowRect(it.value(), &r))
                bottom = std::max<int>(bottom, r.bottom);
        }
        return bottom;
    }

    int RowBottom(const TopRow& row) const
    {
        return LowestEdge([&row](QWidget* w) {
            return std::any_of(row.bars.begin(), row.bars.end(),
                               [w](const QPointer<QDockWidget>& d) { return d.data() == w; });
        });
    }

    void RebuildTopRows()
    {
        std::vector<std::pair<QDockWidget*, bool>> bars;  // each bar and whether it was shown
        for (const TopRow& row : m_topRows)
            for (const QPointer<QDockWidget>& d : row.bars) {
                bars.emplace_back(d.data(), !d->isHidden());
                if (dockWidgetArea(d) != Qt::NoDockWidgetArea)
                    removeDockWidget(d);
            }
        // The first bar of each row goes below the rows before it; the others
        // of the row split its width.
        std::size_t at = 0;
        for (const TopRow& row : m_topRows) {
            QDockWidget* previous = nullptr;
            for (const QPointer<QDockWidget>& d : row.bars) {
                if (previous)
                    splitDockWidget(previous, d, Qt::Horizontal);
                else
                    addDockWidget(Qt::TopDockWidgetArea, d, Qt::Vertical);
                previous = d;
                if (bars[at++].second)
                    d->show();
            }
        }
    }
};

FramePeer* Frame(HWND hwnd)
{
    WndState* s = State(hwnd);
    return s ? dynamic_cast<FramePeer*>(s->peer) : nullptr;
}

// A docking bar: its window is the whole dock widget (Qt's own title bar
// is replaced by an empty one, so the client area starts at the top).
class DockPeer final : public QDockWidget, public PeerBase {
public:
    explicit DockPeer(QWidget* parent) : QDockWidget(parent)
    {
        // Qt's layout wants a content widget; the bar's own children lie
        // over this empty one.
        auto* content = new QWidget(this);
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->setMinimumSize(0, 0);
        setWidget(content);
        auto* title = new QWidget(this);
        title->setFixedSize(0, 0);
        setTitleBarWidget(title);
        setFeatures(QDockWidget::DockWidgetMovable);
    }
    QWidget* Widget() override { return this; }
    bool PaintsThroughMessages() const override { return true; }
    void TextChanged() override
    {
        if (WndState* s = State(hwnd))
            setWindowTitle(ToQString(s->text));
    }
};

class ToolBarPeer final : public QToolBar, public PeerBase {
public:
    explicit ToolBarPeer(QWidget* parent) : QToolBar(parent)
    {
        setMovable(false);
        setFloatable(false);
        setFocusPolicy(Qt::NoFocus);
    }
    QWidget* Widget() override { return this; }
};

class StatusBarPeer final : public QStatusBar, public PeerBase {
public:
    explicit StatusBarPeer(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }
    QWidget* Widget() override { return this; }
};

template <class Peer>
PeerBase* MakePeer(WndState&, QWidget* parent)
{
    return new Peer(parent);
}

// The QMenu of a pop-up, filled from the tree through the menu functions.
void FillMenu(QMenu* qmenu, HMENU menu, HWND frame);

void FillOnShow(QMenu* qmenu, HMENU menu, HWND frame, UINT position)
{
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, menu, frame, position] {
        if (::IsWindow(frame))
            ::SendMessageW(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, FALSE));
        FillMenu(qmenu, menu, frame);
    });
}

QAction* AddItem(QWidget* container, HMENU menu, int i, HWND frame)
{
    UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    HMENU sub = ::GetSubMenu(menu, i);
    wchar_t text[256] = L"";
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    QString label = MnemonicText(text, false);
    QAction* action = nullptr;
    if (sub) {
        auto* qsub = new QMenu(label, container);
        FillMenu(qsub, sub, frame);
        FillOnShow(qsub, sub, frame, static_cast<UINT>(i));
        action = qsub->menuAction();
    } else if (state & MF_SEPARATOR) {
        action = new QAction(container);
        action->setSeparator(true);
    } else {
        action = new QAction(label, container);
        UINT id = ::GetMenuItemID(menu, i);
        QObject::connect(action, &QAction::triggered, action, [frame, id] {
            // Posted, as the menu loop's own WM_COMMAND is: the menu closes first.
            if (::IsWindow(frame))
                ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        });
        if (state & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)) || sub);
    container->addAction(action);
    return action;
}

void FillMenu(QMenu* qmenu, HMENU menu, HWND frame)
{
    for (QAction* a : qmenu->actions()) {
        qmenu->removeAction(a);
        if (QMenu* sub = a->menu())
            sub->deleteLater();
        else if (a->parent() == qmenu)
            a->deleteLater();
    }
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        AddItem(qmenu, menu, i, frame);
}

}  // namespace

void RegisterFrameClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WindowClass cls;
        cls.proc = &ClassProc;
        cls.name = kFrameClass;
        cls.makePeer = &MakePeer<FramePeer>;
        cls.background = ::GetSysColorBrush(COLOR_3DFACE);
        RegisterClass(cls);
        cls.name = kDockBarClass;
        cls.makePeer = &MakePeer<DockPeer>;
        RegisterClass(cls);
        cls.name = kToolBarClass;
        cls.makePeer = &MakePeer<ToolBarPeer>;
        RegisterClass(cls);
        cls.name = kStatusBarClass;
        cls.makePeer = &MakePeer<StatusBarPeer>;
        RegisterClass(cls);
    });
}

QMainWindow* FrameWidget(HWND frame) { return Frame(frame); }

QMenuBar* FrameMenuBar(HWND frame)
{
    FramePeer* f = Frame(frame);
    return f && f->menu ? f->menuBar() : nullptr;
}

void SetFrameMenu(HWND frame, HMENU menu)
{
    FramePeer* f = Frame(frame);
    if (!f)
        return;
    f->menu = menu;
    if (!menu) {
        if (QWidget* old = f->menuWidget()) {
            f->setMenuWidget(nullptr);
            old->deleteLater();
        }
        return;
    }
    auto* bar = new QMenuBar(f);
    bar->setNativeMenuBar(false);
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        AddItem(bar, menu, i, frame);
    f->setMenuBar(bar);  // replaces (and deletes) the previous bar
}

QToolBar* ToolBarWidget(HWND bar)
{
    WndState* s = State(bar);
    return s ? dynamic_cast<ToolBarPeer*>(s->peer) : nullptr;
}

QStatusBar* StatusBarWidget(HWND bar)
{
    WndState* s = State(bar);
    return s ? dynamic_cast<StatusBarPeer*>(s->peer) : nullptr;
}

namespace {

Qt::DockWidgetArea AreaOf(UINT side, DWORD barStyle)
{
    switch (side) {
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: break;
    }
    if (barStyle & 0x1000)  // CBRS_ALIGN_LEFT
        return Qt::LeftDockWidgetArea;
    if (barStyle & 0x4000)  // CBRS_ALIGN_RIGHT
        return Qt::RightDockWidgetArea;
    if (barStyle & 0x8000)  // CBRS_ALIGN_BOTTOM
        return Qt::BottomDockWidgetArea;
    return Qt::TopDockWidgetArea;
}

// CControlBar keeps its CBRS_ style beside the window style.
DWORD BarStyle(HWND bar)
{
    auto* b = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(bar));
    return b ? b->m_dwStyle : 0;
}

}  // namespace

void DockBar(HWND frame, HWND bar, UINT side, const RECT* rect)
{
    FramePeer* f = Frame(frame);
    WndState* s = State(bar);
    if (!f || !s)
        return;
    Qt::DockWidgetArea area = AreaOf(side, BarStyle(bar));
    if (auto* dock = dynamic_cast<DockPeer*>(s->peer)) {
        f->Manage(bar, dock);
        if (area == Qt::TopDockWidgetArea) {
            f->DockAtTop(dock, dynamic_cast<CExtMenuControlBar*>(CWnd::FromHandlePermanent(bar)) != nullptr, rect);
        } else {
            f->ForgetTopBar(dock);
            f->addDockWidget(area, dock);
        }
    } else if (auto* tool = dynamic_cast<ToolBarPeer*>(s->peer)) {
        Qt::ToolBarArea toolArea = area == Qt::LeftDockWidgetArea    ? Qt::LeftToolBarArea
                                   : area == Qt::RightDockWidgetArea ? Qt::RightToolBarArea
                                   : area == Qt::BottomDockWidgetArea ? Qt::BottomToolBarArea
                                                                      : Qt::TopToolBarArea;
        // A place below the tool bars at the top starts a row of its own.
        bool newRow = false, shown = !tool->isHidden();
        if (rect && toolArea == Qt::TopToolBarArea) {
            if (f->toolBarArea(tool) == Qt::TopToolBarArea)
                f->removeToolBar(tool);
            newRow = rect->top >= f->TopToolBarsBottom();
        }
        if (newRow)
            f->addToolBarBreak(toolArea);
        f->addToolBar(toolArea, tool);
        if (rect && shown)
            tool->show();
        f->Manage(bar, tool);
    }
}

void ArrangeFrame(HWND frame)
{
    FramePeer* f = Frame(frame);
    WndState* fs = State(frame);
    if (!f || !fs)
        return;
    for (HWND child : std::vector<HWND>(fs->children)) {
        WndState* s = State(child);
        if (!s || !s->widget || s->destroying || f->m_managed.contains(s->widget))
            continue;
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (auto* status = dynamic_cast<StatusBarPeer*>(s->peer)) {
            f->setStatusBar(status);
            f->Manage(child, status);
        } else if (dynamic_cast<ToolBarPeer*>(s->peer) || dynamic_cast<DockPeer*>(s->peer)) {
            DockBar(frame, child, 0);
        } else if (id == AFX_IDW_PANE_FIRST) {
            QWidget* old = f->centralWidget();
            if (old != s->widget) {
                if (old)
                    f->takeCentralWidget();
                f->setCentralWidget(s->widget);
            }
            f->Manage(child, s->widget);
        }
    }
}

std::vector<CFrameWnd*>& LiveFrames()
{
    static std::vector<CFrameWnd*> frames;
    return frames;
}

}  // namespace platform::ui::detail
