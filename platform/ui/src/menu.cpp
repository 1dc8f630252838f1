// Menus: a table of item trees behind HMENU ids, CMenu over it, and
// TrackPopupMenu, which shows a tree as a QMenu and reports the choice.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"
#include "menupaint.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/testing.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace platform::ui::detail {
void ModalEntered();
void ModalLeft();
bool ModalLoopsScripted();
}  // namespace platform::ui::detail

namespace {

using platform::ui::detail::ToQString;

constexpr DWORD kErrorInvalidMenuHandle = 1401;
constexpr DWORD kErrorInvalidParameter = 87;

struct MenuItem {
    UINT flags = 0;  // MF_ bits of the item (type and state)
    UINT id = 0;
    std::wstring text;
    HMENU sub = nullptr;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
    UINT defaultItem = static_cast<UINT>(-1);  // a command id
    std::unique_ptr<CMenu> wrapper;            // FromHandle's object
};

struct MenuTable {
    std::mutex mutex;
    std::map<std::uintptr_t, MenuData> menus;
    std::uintptr_t next = 0x30000;
};

MenuTable& Table()
{
    static MenuTable* table = new MenuTable;
    return *table;
}

MenuData* FindLocked(HMENU menu)
{
    auto& t = Table();
    auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == t.menus.end() ? nullptr : &it->second;
}

HMENU NewMenu(bool popup)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    std::uintptr_t id = t.next++;
    t.menus[id].popup = popup;
    return reinterpret_cast<HMENU>(id);
}

// The menu and position of an item, by command (searching sub-menus, as
// Windows does) or by position.
struct Where {
    MenuData* menu = nullptr;
    std::size_t index = 0;
};

Where LocateLocked(HMENU menu, UINT item, UINT flags)
{
    MenuData* m = FindLocked(menu);
    if (!m)
        return {};
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? Where{m, item} : Where{};
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.sub) {
            if (Where w = LocateLocked(it.sub, item, flags); w.menu)
                return w;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
            return {m, i};
        }
    }
    return {};
}

// Destroys a menu and its sub-menus; their wrappers are handed back to be
// deleted outside the lock.
void DestroyLocked(HMENU menu, std::vector<std::unique_ptr<CMenu>>& wrappers)
{
    auto& t = Table();
    auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == t.menus.end())
        return;
    std::vector<HMENU> subs;
    for (const MenuItem& item : it->second.items)
        if (item.sub)
            subs.push_back(item.sub);
    if (it->second.wrapper) {
        it->second.wrapper->m_hMenu = nullptr;
        wrappers.push_back(std::move(it->second.wrapper));
    }
    t.menus.erase(it);
    for (HMENU sub : subs)
        DestroyLocked(sub, wrappers);
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    // Owner-drawn and bitmap items carry a value, not a text.
    if (text && !(flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)))
        item.text = text;
    return item;
}

bool ValidNewItemLocked(UINT flags, UINT_PTR idOrPopup)
{
    return !(flags & MF_POPUP) || FindLocked(reinterpret_cast<HMENU>(idOrPopup)) != nullptr;
}

BOOL Fail(DWORD error)
{
    ::SetLastError(error);
    return FALSE;
}

// --- scripted choices of the tests
std::deque<UINT>& Choices()
{
    static std::deque<UINT> choices;
    return choices;
}

// --- the QMenu of a tree
const char* const kCommandProperty = "platformui.command";
const char* const kPositionProperty = "platformui.position";
const char* const kMenuProperty = "platformui.hmenu";

std::function<void(const QImage&)>& ShownMenuHandler()
{
    static std::function<void(const QImage&)> handler;
    return handler;
}

thread_local platform::ui::detail::MenuItemPainter* t_nextPainter = nullptr;
// The next tracked menu is a window's system menu.
thread_local bool t_nextSystemMenu = false;

// The style of a menu whose rows a MenuItemPainter sizes and draws. The
// menu gets no margins of its own, so its rows start at its top left corner.
class ItemPaintingStyle : public QProxyStyle {
public:
    explicit ItemPaintingStyle(platform::ui::detail::MenuItemPainter* painter) : m_painter(painter) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        auto* menu = qobject_cast<const QMenu*>(widget);
        if (type != CT_MenuItem || !item || !menu)
            return s;
        SIZE rs{s.width(), s.height()};
        m_painter->MeasureItem(MenuOf(menu), item->menuItemType == QStyleOptionMenuItem::Separator, rs);
        return QSize(rs.cx, rs.cy);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        auto* menu = qobject_cast<const QMenu*>(widget);
        if (menu && element == CE_MenuEmptyArea) {
            // The menu paints its empty area last: the rows are done.
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->save();
            painter->setClipping(false);
            HDC dc = platform::ui::detail::CreateWindowDC(nullptr, painter, QPoint(0, 0));
            m_painter->ItemsPainted(MenuOf(menu), dc);
            ::DeleteDC(dc);
            painter->restore();
            return;
        }
        QAction* action = menu && element == CE_MenuItem ? menu->actionAt(option->rect.center()) : nullptr;
        if (action && action->property(kPositionProperty).isValid()) {
            UINT state = 0;
            if (option->state & State_Selected)
                state |= ODS_SELECTED;
            if (!(option->state & State_Enabled))
                state |= ODS_DISABLED;
            if (action->isChecked())
                state |= ODS_CHECKED;
            if (action->menu() && action->menu()->isVisible())
                state |= platform::ui::detail::kMenuItemSubMenuOpen;
            painter->save();
            HDC dc = platform::ui::detail::CreateWindowDC(nullptr, painter, QPoint(0, 0));
            bool drawn = m_painter->DrawItem(MenuOf(menu), action->property(kPositionProperty).toUInt(), dc,
                                             platform::ui::detail::FromQRect(option->rect), state);
            ::DeleteDC(dc);
            painter->restore();
            if (drawn)
                return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    platform::ui::detail::MenuItemPainter* Painter() const { return m_painter; }

private:
    static HMENU MenuOf(const QMenu* menu)
    {
        return reinterpret_cast<HMENU>(menu->property(kMenuProperty).value<quintptr>());
    }
    platform::ui::detail::MenuItemPainter* m_painter;
};

void Fill(QMenu* qmenu, HMENU menu, HWND owner);

void FillOnShow(QMenu* qmenu, HMENU menu, HWND owner, UINT position, bool systemMenu = false)
{
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, menu, owner, position, systemMenu] {
        // The owner still changes the items (enables, checks) here.
        if (owner && ::IsWindow(owner))
            ::SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                           MAKELPARAM(position, systemMenu ? TRUE : FALSE));
        if (auto* painting = dynamic_cast<ItemPaintingStyle*>(qmenu->style()))
            painting->Painter()->ItemsInitialized(menu);
        Fill(qmenu, menu, owner);
    });
}

void Fill(QMenu* qmenu, HMENU menu, HWND owner)
{
    std::vector<MenuItem> items;
    UINT defaultItem;
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        MenuData* m = FindLocked(menu);
        if (!m)
            return;
        items = m->items;
        defaultItem = m->defaultItem;
    }
    for (QAction* a : qmenu->actions())
        if (QMenu* sub = a->menu())
            sub->deleteLater();
    qmenu->clear();
    qmenu->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
    auto* painting = dynamic_cast<ItemPaintingStyle*>(qmenu->style());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator()->setProperty(kPositionProperty, static_cast<UINT>(i));
            continue;
        }
        QString text = platform::ui::detail::MnemonicText(item.text, false);
        QAction* action;
        if (item.sub) {
            auto* sub = new QMenu(text, qmenu);
            if (painting)
                sub->setStyle(painting);
            Fill(sub, item.sub, owner);  // so the pop-up is known before it opens
            FillOnShow(sub, item.sub, owner, static_cast<UINT>(i));
            action = qmenu->addMenu(sub);
        } else {
            action = qmenu->addAction(text);
            action->setProperty(kCommandProperty, item.id);
        }
        action->setProperty(kPositionProperty, static_cast<UINT>(i));
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (!item.sub && item.id == defaultItem) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
        }
    }
}

// The actions leading to `command`: each pop-up's action, then the item's.
bool PathTo(QMenu* qmenu, UINT command, std::vector<std::pair<QMenu*, QAction*>>& path)
{
    for (QAction* a : qmenu->actions()) {
        if (QMenu* sub = a->menu()) {
            path.emplace_back(qmenu, a);
            if (PathTo(sub, command, path))
                return true;
            path.pop_back();
        } else if (!a->isSeparator() && a->property(kCommandProperty).isValid() &&
                   a->property(kCommandProperty).toUInt() == command) {
            path.emplace_back(qmenu, a);
            return true;
        }
    }
    return false;
}

// Clicks through the pop-ups to the chosen item, as a user would. Each
// pop-up is searched once it is open, for it refills itself as it opens.
void Drive(QMenu* top, UINT command)
{
    // The menu is drawn as the user would see it before anything is chosen.
    top->repaint();
    if (auto& shown = ShownMenuHandler())
        shown(top->grab().toImage());
    QMenu* current = top;
    while (current && current->isVisible()) {
        std::vector<std::pair<QMenu*, QAction*>> path;
        if (command == 0 || !PathTo(current, command, path)) {
            QTest::keyClick(current, Qt::Key_Escape);
            break;
        }
        QAction* action = path.front().second;
        if (QMenu* sub = action->menu()) {
            // The pop-up opens at once from the keyboard (a click opens it after a delay).
            current->setActiveAction(action);
            QTest::keyClick(current, Qt::Key_Right);
            if (!QTest::qWaitFor([sub] { return sub->isVisible(); }, 1000))
                break;
            current = sub;
            continue;
        }
        QPoint at = current->actionGeometry(action).center();
        QTest::mouseMove(current, at);
        QTest::mouseClick(current, Qt::LeftButton, Qt::NoModifier, at);
        break;
    }
    // A disabled item leaves the menu open: it closes without a choice.
    QTimer::singleShot(0, top, [top] {
        if (top->isVisible())
            top->close();
    });
}

}  // namespace

// --- Win32 functions
HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL IsMenu(HMENU menu)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    return FindLocked(menu) != nullptr;
}

BOOL DestroyMenu(HMENU menu)
{
    std::vector<std::unique_ptr<CMenu>> wrappers;
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        if (!FindLocked(menu))
            return Fail(kErrorInvalidMenuHandle);
        // A sub-menu still held by a parent is taken out of it first.
        for (auto& [id, data] : t.menus)
            std::erase_if(data.items, [menu](const MenuItem& item) { return item.sub == menu; });
        DestroyLocked(menu, wrappers);
    }
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m)
        return Fail(kErrorInvalidMenuHandle);
    if (!ValidNewItemLocked(flags, idOrPopup))
        return Fail(kErrorInvalidMenuHandle);
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m || !ValidNewItemLocked(flags, idOrPopup))
        return Fail(kErrorInvalidMenuHandle);
    MenuItem item = MakeItem(flags, idOrPopup, text);
    if (flags & MF_BYPOSITION) {
        // Past the end (0xFFFFFFFF included) appends.
        std::size_t at = std::min<std::size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return TRUE;
    }
    Where w = LocateLocked(menu, position, flags);
    if (!w.menu)
        return Fail(kErrorInvalidParameter);
    w.menu->items.insert(w.menu->items.begin() + static_cast<std::ptrdiff_t>(w.index), std::move(item));
    return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    std::vector<std::unique_ptr<CMenu>> wrappers;
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Where w = LocateLocked(menu, position, flags);
    if (!w.menu || !ValidNewItemLocked(flags, idOrPopup))
        return Fail(kErrorInvalidParameter);
    MenuItem& item = w.menu->items[w.index];
    HMENU oldSub = item.sub;
    item = MakeItem(flags, idOrPopup, text);
    if (oldSub && oldSub != item.sub)
        DestroyLocked(oldSub, wrappers);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Where w = LocateLocked(menu, position, flags);
    if (!w.menu)
        return Fail(kErrorInvalidParameter);
    w.menu->items.erase(w.menu->items.begin() + static_cast<std::ptrdiff_t>(w.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    std::vector<std::unique_ptr<CMenu>> wrappers;
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Where w = LocateLocked(menu, position, flags);
    if (!w.menu)
        return Fail(kErrorInvalidParameter);
    HMENU sub = w.menu->items[w.index].sub;
    w.menu->items.erase(w.menu->items.begin() + static_cast<std::ptrdiff_t>(w.index));
    if (sub)
        DestroyLocked(sub, wrappers);
    return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Where w = LocateLocked(menu, item, enable);
    if (!w.menu)
        return -1;
    MenuItem& it = w.menu->items[w.index];
    UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Where w = LocateLocked(menu, item, check);
    if (!w.menu)
        return static_cast<DWORD>(-1);
    MenuItem& it = w.menu->items[w.index];
    DWORD old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m)
        return Fail(kErrorInvalidMenuHandle);
    bool found = false;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : it.id;
        if (it.sub || (it.flags & MF_SEPARATOR) || key < first || key > last)
            continue;
        bool on = key == check;
        found = found || on;
        it.flags = on ? ((it.flags | MF_CHECKED | MFT_RADIOCHECK)) : (it.flags & ~MF_CHECKED);
    }
    return found ? TRUE : Fail(kErrorInvalidParameter);
}

int GetMenuItemCount(HMENU menu)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m) {
        ::SetLastError(kErrorInvalidMenuHandle);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<std::size_t>(position)];
    if (it.sub)
        return static_cast<UINT>(-1);
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(position)].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    Where w = LocateLocked(menu, item, flags);
    if (!w.menu)
        return static_cast<UINT>(-1);
    const MenuItem& it = w.menu->items[w.index];
    UINT state = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK |
                             MF_OWNERDRAW | MF_BITMAP | MF_HILITE | MF_DEFAULT);
    if (it.sub) {
        // A pop-up: the item count in the high byte of the low word's upper half.
        MenuData* sub = FindLocked(it.sub);
        std::size_t count = sub ? sub->items.size() : 0;
        state = (static_cast<UINT>(count) << 8) | (state & 0xFF) | MF_POPUP;
    }
    return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int bufferMax, UINT flags)
{
    std::wstring text;
    {
        auto& t = Table();
        std::lock_guard lock(t.mutex);
        Where w = LocateLocked(menu, item, flags);
        if (!w.menu) {
            if (buffer && bufferMax > 0)
                buffer[0] = 0;
            return 0;
        }
        text = w.menu->items[w.index].text;
    }
    if (!buffer || bufferMax <= 0)
        return static_cast<int>(text.size());
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufferMax - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(menu);
    if (!m)
        return Fail(kErrorInvalidMenuHandle);
    if (item == static_cast<UINT>(-1)) {
        m->defaultItem = item;
        return TRUE;
    }
    if (byPosition) {
        if (item >= m->items.size() || m->items[item].sub)
            return Fail(kErrorInvalidParameter);
        item = m->items[item].id;
    }
    m->defaultItem = item;
    return TRUE;
}

namespace {

void BuildFromTemplate(HMENU menu, const std::vector<platform::ui::MenuItemTemplate>& items)
{
    for (const auto& it : items) {
        if (it.flags & MF_POPUP) {
            HMENU sub = ::CreatePopupMenu();
            BuildFromTemplate(sub, it.items);
            ::AppendMenuW(menu, it.flags, reinterpret_cast<UINT_PTR>(sub), it.text);
        } else {
            ::AppendMenuW(menu, it.flags, it.id, it.text);
        }
    }
}

}  // namespace

HMENU LoadMenuW(HINSTANCE, LPCWSTR name)
{
    if (!name || !IS_INTRESOURCE(name)) {
        ::SetLastError(1812);  // ERROR_RESOURCE_DATA_NOT_FOUND: menus are registered by number
        return nullptr;
    }
    const platform::ui::MenuTemplate* tmpl =
        platform::ui::FindMenuTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    if (!tmpl) {
        ::SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
        return nullptr;
    }
    HMENU menu = ::CreateMenu();
    BuildFromTemplate(menu, tmpl->items);
    return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    using namespace platform::ui::detail;
    if (!::IsMenu(menu))
        return Fail(kErrorInvalidMenuHandle);
    if (!IsGuiThread()) {
        std::fprintf(stderr, "platformui: TrackPopupMenu from a thread that is not the GUI thread; refused\n");
        return Fail(1444);  // ERROR_INVALID_THREAD_ID
    }
    if (owner && !::IsWindow(owner))
        return Fail(1400);  // ERROR_INVALID_WINDOW_HANDLE
    EnsureBridge();
    QWidget* parent = nullptr;
    if (WndState* s = State(owner))
        parent = s->widget ? s->widget->window() : nullptr;
    // The style outlives the menu and its sub-menus, which use it too.
    std::unique_ptr<ItemPaintingStyle> painting;
    if (MenuItemPainter* painter = std::exchange(t_nextPainter, nullptr))
        painting = std::make_unique<ItemPaintingStyle>(painter);
    QMenu qmenu(parent);
    if (painting)
        qmenu.setStyle(painting.get());
    FillOnShow(&qmenu, menu, owner, 0, std::exchange(t_nextSystemMenu, false));
    if (owner)
        ::SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);

    auto& choices = Choices();
    if (!choices.empty()) {
        UINT command = choices.front();
        choices.pop_front();
        QTimer::singleShot(0, &qmenu, [&qmenu, command] { Drive(&qmenu, command); });
    } else if (ModalLoopsScripted()) {
        std::fprintf(stderr, "platformui: a pop-up menu opened that the test did not script; closed\n");
        QTimer::singleShot(0, &qmenu, [&qmenu] { qmenu.close(); });
    }

    QPoint at(x, y);
    QSize size = qmenu.sizeHint();
    if (flags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;

    ModalEntered();
    QAction* chosen = qmenu.exec(at);
    ModalLeft();
    UINT command = 0;
    if (chosen && chosen->property(kCommandProperty).isValid())
        command = chosen->property(kCommandProperty).toUInt();
    if (owner && ::IsWindow(owner))
        ::SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    if (command && owner && !(flags & TPM_NONOTIFY))
        ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    using namespace platform::ui::detail;
    WndState* s = State(window);
    if (!s)
        return nullptr;
    if (revert) {
        if (s->systemMenu)
            ::DestroyMenu(std::exchange(s->systemMenu, nullptr));
        return nullptr;
    }
    if (!s->systemMenu) {
        s->systemMenu = ::CreatePopupMenu();
        ::AppendMenuW(s->systemMenu, MF_STRING, SC_RESTORE, L"&Restore");
        ::AppendMenuW(s->systemMenu, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
        ::AppendMenuW(s->systemMenu, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
        ::AppendMenuW(s->systemMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(s->systemMenu, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
    }
    return s->systemMenu;
}

UINT platform::ui::detail::TrackSystemMenu(HWND window)
{
    HMENU menu = ::GetSystemMenu(window, FALSE);
    RECT rc{};
    if (!menu || !::GetWindowRect(window, &rc))
        return 0;
    t_nextSystemMenu = true;
    const UINT command = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, rc.left, rc.top, 0, window, nullptr));
    t_nextSystemMenu = false;
    return command;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void*)
{
    return ::TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

// --- CMenu
HMENU platform::ui::SafeHmenu(const CMenu* menu) { return menu ? menu->m_hMenu : nullptr; }

CMenu::~CMenu()
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    MenuData* m = FindLocked(hMenu);
    if (!m)
        return nullptr;
    if (!m->wrapper) {
        m->wrapper = std::make_unique<CMenu>();
        m->wrapper->m_hMenu = hMenu;
    }
    return m->wrapper.get();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }
BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName)
{
    if (m_hMenu)
        return FALSE;
    return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    HMENU h = Detach();
    return ::DestroyMenu(h);
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos ? 1 : 0); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int n = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(n) + 1);
    n = ::GetMenuStringW(m_hMenu, nIDItem, buffer.data(), n + 1, nFlags);
    rString = buffer.data();
    return n;
}
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

void platform::ui::detail::SetNextMenuPainter(MenuItemPainter* painter) { t_nextPainter = painter; }

// --- test hooks
namespace platform::ui::testing {
void SetPopupMenuShownHandler(std::function<void(const QImage& menu)> handler)
{
    ShownMenuHandler() = std::move(handler);
}
void ChooseInNextPopupMenu(UINT command) { Choices().push_back(command); }
std::size_t PendingPopupMenuChoices() { return Choices().size(); }
void ClearPopupMenuChoices() { Choices().clear(); }
}  // namespace platform::ui::testing
