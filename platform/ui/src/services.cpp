// The real UI service (message boxes and pickers over Qt dialogs), the test
// hooks in front of it, the test input helpers, and event pumping.
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <QHelpEvent>

#include <algorithm>
#include <deque>
#include <mutex>

#include "internal.h"
#include "platform/ui/gui.h"
#include "platform/ui/shell.h"
#include "platform/ui/testing.h"

namespace platform::ui::testing_hooks {
extern void (*g_modalStarted)(CWnd*);
}  // namespace platform::ui::testing_hooks

namespace platform::ui::detail {

namespace {

struct Hooks {
    std::function<int(const testing::MessageBoxRequest&)> messageBox;
    std::function<std::optional<std::wstring>(const testing::FilePickRequest&)> file;
    std::function<std::optional<std::wstring>(const std::wstring&, const std::wstring&)> folder;
    std::function<std::optional<COLORREF>(COLORREF)> color;
    std::deque<std::function<void(CWnd*)>> modal;
    std::function<void(CWnd*)> unscripted;
};

Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||" in Qt's form.
QString QtFilter(const std::wstring& mfc)
{
    QStringList parts = ToQString(mfc).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        QString name = parts[i];
        int paren = static_cast<int>(name.indexOf(QLatin1Char('(')));
        if (paren >= 0)
            name = name.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

int RealMessageBox(std::wstring_view text, std::wstring_view caption, UINT type)
{
    QMessageBox box;
    box.setText(ToQString(std::wstring(text)));
    box.setWindowTitle(ToQString(std::wstring(caption)));
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    std::size_t def = ((type & MB_DEFMASK) >> 8);
    if (def >= choices.size())
        def = 0;
    box.setDefaultButton(choices[def].button);
    auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : choices)
        if (c.button == chosen)
            return c.id;
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

class QtUiService final : public IUiService {
public:
    int MessageBox(std::wstring_view text, std::wstring_view caption, UINT type) override
    {
        std::wstring cap(caption);
        if (cap.empty())
            if (LPCWSTR app = platform::ui::ApplicationName())
                cap = app;
        if (auto& h = TheHooks().messageBox)
            return h(testing::MessageBoxRequest{std::wstring(text), cap, type});
        if (!IsGuiThread())
            return platform::DefaultMessageBoxAnswer(type);
        return RealMessageBox(text, cap, type);
    }

    std::optional<std::wstring> PickFile(FileDialogKind kind, std::wstring_view title, std::wstring_view filter,
                                         std::wstring_view initialPath) override
    {
        testing::FilePickRequest request{kind == FileDialogKind::Save, std::wstring(title), std::wstring(filter),
                                         std::wstring(initialPath)};
        if (auto& h = TheHooks().file)
            return h(request);
        if (!IsGuiThread())
            return std::nullopt;
        QString chosen = request.save
                             ? QFileDialog::getSaveFileName(nullptr, ToQString(request.title), ToQString(request.initialPath),
                                                            QtFilter(request.filter))
                             : QFileDialog::getOpenFileName(nullptr, ToQString(request.title), ToQString(request.initialPath),
                                                            QtFilter(request.filter));
        if (chosen.isEmpty())
            return std::nullopt;
        return FromQString(chosen);
    }

    std::optional<std::wstring> PickFolder(std::wstring_view title, std::wstring_view initialPath) override
    {
        if (auto& h = TheHooks().folder)
            return h(std::wstring(title), std::wstring(initialPath));
        if (!IsGuiThread())
            return std::nullopt;
        QString chosen = QFileDialog::getExistingDirectory(nullptr, ToQString(std::wstring(title)),
                                                           ToQString(std::wstring(initialPath)));
        if (chosen.isEmpty())
            return std::nullopt;
        return FromQString(chosen);
    }

    // --- windows: their screen peers, on the GUI thread only
    bool ShowWindowAs(HWND window, WindowShowKind how) override
    {
        if (!OnScreen(window, "ShowWindowAs"))
            return false;
        switch (how) {
        case WindowShowKind::Show: ::ShowWindow(window, SW_SHOW); break;
        case WindowShowKind::Restore: ::ShowWindow(window, SW_RESTORE); break;
        case WindowShowKind::Minimize: ::ShowWindow(window, SW_MINIMIZE); break;
        }
        return ::IsWindow(window) != FALSE;
    }

    bool IsWindowMinimized(HWND window) override { return State(window) && ::IsIconic(window); }

    HWND ForegroundWindow() override { return IsGuiThread() ? ::GetForegroundWindow() : nullptr; }

    HWND TopWindow() override { return TopLevelOnTop(); }

    bool MakeForegroundWindow(HWND window) override
    {
        return OnScreen(window, "MakeForegroundWindow") && ::SetForegroundWindow(window);
    }

    bool RaiseWindow(HWND window, bool activate) override
    {
        if (!OnScreen(window, "RaiseWindow"))
            return false;
        if (!::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE)))
            return false;
        // SetWindowPos activates top-level windows only; a child's window comes forward with it.
        return !activate || ::GetForegroundWindow() == ::GetAncestor(window, GA_ROOT) ||
               ::SetForegroundWindow(window);
    }

    bool FlashWindowUntilForeground(HWND window, UINT count) override
    {
        if (!OnScreen(window, "FlashWindowUntilForeground"))
            return false;
        QWidget* top = State(window)->widget->window();
        if (!top->isActiveWindow())
            QApplication::alert(top, static_cast<int>(std::min<UINT>(count, 1000) * kFlashPeriodMs));
        return true;
    }

    // --- the clipboard
    std::optional<std::vector<UINT>> ReadClipboardFormats(HWND owner) override
    {
        return ClipboardFormatsAsBytes(owner);
    }

    std::optional<std::vector<BYTE>> ReadClipboard(HWND owner, UINT format) override
    {
        return ClipboardBytes(owner, format);
    }

    bool WriteClipboard(HWND owner, const std::vector<ClipboardEntry>& entries) override
    {
        return SetClipboardBytes(owner, entries);
    }

private:
    // One flash of a caption: Windows' default rhythm, the caret blink time.
    static constexpr UINT kFlashPeriodMs = 530;

    // A window with a screen peer that this thread may touch.
    static bool OnScreen(HWND window, const char* function)
    {
        WndState* s = State(window);
        return s && s->widget && CheckPeerThread(window, function);
    }
};

QtUiService g_service;

void ModalStarted(CWnd* dialog)
{
    Hooks& h = TheHooks();
    if (!h.modal.empty()) {
        auto action = std::move(h.modal.front());
        h.modal.pop_front();
        action(dialog);
    } else if (h.unscripted) {
        h.unscripted(dialog);
    }
}

QWidget* WidgetOf(HWND hwnd)
{
    WndState* s = State(hwnd);
    return s ? s->widget.data() : nullptr;
}

QPoint WidgetPoint(HWND hwnd, POINT p)
{
    WndState* s = State(hwnd);
    if (!s)
        return QPoint();
    if (p.x < 0 && p.y < 0) {
        RECT c;
        ::GetClientRect(hwnd, &c);
        p = POINT{c.right / 2, c.bottom / 2};
    }
    return QPoint(p.x, p.y) + ClientOrigin(*s);
}

Qt::Key QtKey(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + static_cast<int>(vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + static_cast<int>(vk - '0'));
    if (vk >= VK_F1 && vk <= VK_F12)
        return static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(vk - VK_F1));
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_OEM_PERIOD:
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    default: return Qt::Key_unknown;
    }
}

}  // namespace

void InstallServices()
{
    platform::InstallUiService(&g_service);
    platform::ui::testing_hooks::g_modalStarted = &ModalStarted;
}

}  // namespace platform::ui::detail

namespace platform::ui {

std::optional<COLORREF> PickColor(COLORREF initial)
{
    detail::EnsureBridge();
    if (auto& h = detail::TheHooks().color)
        return h(initial);
    if (!detail::IsGuiThread())
        return std::nullopt;
    QColor chosen = QColorDialog::getColor(detail::ColorRefToQColor(initial));
    if (!chosen.isValid())
        return std::nullopt;
    return detail::QColorToColorRef(chosen);
}

void PumpEvents(DWORD milliseconds)
{
    detail::EnsureBridge();
    if (!detail::IsGuiThread()) {
        ::Sleep(milliseconds);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        detail::DrainQueue();
        if (milliseconds == 0)
            break;
        qint64 left = static_cast<qint64>(milliseconds) - timer.elapsed();
        if (left <= 0)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, static_cast<int>(std::min<qint64>(left, 10)));
    } while (timer.elapsed() < static_cast<qint64>(milliseconds));
}

}  // namespace platform::ui

namespace platform::ui::testing {

using namespace platform::ui::detail;

void SetMessageBoxHandler(std::function<int(const MessageBoxRequest&)> handler)
{
    EnsureBridge();
    TheHooks().messageBox = std::move(handler);
}

void SetFilePickerHandler(std::function<std::optional<std::wstring>(const FilePickRequest&)> handler)
{
    EnsureBridge();
    TheHooks().file = std::move(handler);
}

void SetFolderPickerHandler(
    std::function<std::optional<std::wstring>(const std::wstring&, const std::wstring&)> handler)
{
    EnsureBridge();
    TheHooks().folder = std::move(handler);
}

void SetColorPickerHandler(std::function<std::optional<COLORREF>(COLORREF)> handler)
{
    EnsureBridge();
    TheHooks().color = std::move(handler);
}

void OnNextModal(std::function<void(CWnd*)> action)
{
    EnsureBridge();
    TheHooks().modal.push_back(std::move(action));
}

void SetUnscriptedModalHandler(std::function<void(CWnd*)> handler)
{
    EnsureBridge();
    TheHooks().unscripted = std::move(handler);
}

std::size_t PendingModalActions() { return TheHooks().modal.size(); }
void ClearModalActions() { TheHooks().modal.clear(); }

namespace {

// The widget a real click at `p` of `w` reaches (a viewport, an inner
// edit), and the point in its coordinates.
QWidget* ClickTarget(QWidget* w, QPoint& p)
{
    QWidget* target = w;
    while (QWidget* child = target->childAt(p)) {
        if (!child->isVisible() || child->testAttribute(Qt::WA_TransparentForMouseEvents))
            break;
        p = child->mapFrom(target, p);
        target = child;
    }
    return target;
}

}  // namespace

void Click(HWND window, POINT point, bool shift, bool control)
{
    if (QWidget* w = WidgetOf(window)) {
        QPoint p = WidgetPoint(window, point);
        QWidget* target = ClickTarget(w, p);
        Qt::KeyboardModifiers mods;
        if (shift)
            mods |= Qt::ShiftModifier;
        if (control)
            mods |= Qt::ControlModifier;
        QTest::mouseClick(target, Qt::LeftButton, mods, p);
    }
}

void Drag(HWND window, POINT from, POINT to)
{
    QWidget* w = WidgetOf(window);
    if (!w)
        return;
    QPoint start = WidgetPoint(window, from);
    QWidget* target = ClickTarget(w, start);
    QPoint offset = target->mapFrom(w, QPoint(0, 0));
    QPoint end = WidgetPoint(window, to) + offset;
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, start);
    // In steps, as a hand moves, so drag thresholds are crossed on the way.
    // The hand moves over the screen: a target that moves while dragged (a
    // size grip) gets each point in its coordinates of that moment.
    const QPoint globalStart = target->mapToGlobal(start);
    const QPoint delta = end - start;
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(target, target->mapFromGlobal(globalStart + delta * i / steps));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(globalStart + delta));
}

void RightClick(HWND window, POINT point)
{
    if (QWidget* w = WidgetOf(window)) {
        QPoint p = WidgetPoint(window, point);
        QWidget* target = ClickTarget(w, p);
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, p);
    }
}

void DoubleClick(HWND window, POINT point)
{
    if (QWidget* w = WidgetOf(window)) {
        QPoint p = WidgetPoint(window, point);
        QWidget* target = ClickTarget(w, p);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, p);
    }
}

void Key(UINT virtualKey, bool shift, bool control, bool alt)
{
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (control)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    Qt::Key key = QtKey(virtualKey);
    if (key == Qt::Key_Tab && shift)
        key = Qt::Key_Backtab;
    if (virtualKey == VK_DECIMAL)
        mods |= Qt::KeypadModifier;
    QTest::keyClick(target, key, mods);
    // A click lets the key go, even when the window that had the focus went
    // with the press and never heard the release.
    auto& keys = Thread().keysDown;
    keys.erase(std::remove(keys.begin(), keys.end(), static_cast<int>(virtualKey)), keys.end());
}

void TypeText(const std::wstring& text)
{
    for (wchar_t ch : text) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        QString s(QChar(static_cast<char16_t>(ch)));
        QTest::keyClicks(target, s);
    }
}

std::wstring ToolTipAt(HWND window, POINT point)
{
    QWidget* w = WidgetOf(window);
    if (!w)
        return {};
    QPoint p = WidgetPoint(window, point);
    QWidget* target = ClickTarget(w, p);
    LastToolTipText().clear();
    QHelpEvent e(QEvent::ToolTip, p, target->mapToGlobal(p));
    QApplication::sendEvent(target, &e);
    std::wstring text = LastToolTipText();
    QToolTip::hideText();
    return text;
}

void ProcessEvents(DWORD milliseconds) { platform::ui::PumpEvents(milliseconds); }

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() >= static_cast<qint64>(timeoutMs))
            return condition();
        platform::ui::PumpEvents(5);
    }
    return true;
}

QImage Grab(HWND window)
{
    QWidget* w = WidgetOf(window);
    if (!w)
        return QImage();
    return w->grab().toImage();
}

bool SavePng(HWND window, const std::string& path)
{
    QImage image = Grab(window);
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

std::vector<std::string> SaveTopLevelWindows(const std::string& pathPrefix)
{
    std::vector<std::string> written;
    if (!QApplication::instance())
        return written;
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->inherits("QTipLabel"))
            continue;
        std::string path = pathPrefix + "-" + std::to_string(++n) + ".png";
        if (w->grab().toImage().save(QString::fromStdString(path), "PNG"))
            written.push_back(path);
    }
    return written;
}

}  // namespace platform::ui::testing

namespace platform::ui::detail {
// Tests that script their modal loops want no unscripted pop-up menu either.
bool ModalLoopsScripted() { return static_cast<bool>(TheHooks().unscripted); }
}  // namespace platform::ui::detail
