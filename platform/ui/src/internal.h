#pragma once
// What the implementation files of the window layer share: the per-window
// state kept beside the core window table, the peer interface, the window
// class registry and the bridge between the Qt event loop and the core
// message queue.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/wnd.h"

class QEvent;
class QPainter;
class QPaintEvent;

namespace platform::ui::detail {

class PeerBase;

// Kept with every window the layer creates (platform::SetWindowPeer).
struct WndState {
    HWND hwnd = nullptr;
    DWORD thread = 0;
    CWnd* object = nullptr;        // the attached C++ object
    bool implicitObject = false;   // `object` was made by the layer and is deleted with the window
    std::vector<CWnd*> retired;    // implicit objects replaced by subclassing
    WNDPROC classProc = nullptr;   // the window class's own procedure
    std::wstring className;
    std::wstring text;
    QPointer<QWidget> widget;      // null for message-only windows
    PeerBase* peer = nullptr;
    RECT rect{};                   // window rectangle: screen (top-level) or parent client coordinates
    std::vector<HWND> children;    // z-order, first created first
    HFONT font = nullptr;
    HICON icons[2]{};
    HBRUSH classBackground = nullptr;
    HCURSOR classCursor = nullptr;
    UINT classStyle = 0;
    // Whether a quick second click arrives as a double click: the controls
    // always ask for them; a class the program registers only with CS_DBLCLKS.
    bool doubleClicks = true;
    bool destroying = false;
    bool invalid = false;
    bool redraw = true;
    bool topLevel = false;
    // A top-level window whose frame and caption the layer draws (its widget
    // covers the whole window rectangle, as a child's does), so the window
    // hears the non-client messages.
    bool layerFrame = false;
    int ncPressed = 0;             // the hit code a non-client press began on
    bool ncRightOnCaption = false; // a right press began on the caption (the system menu follows)
    // Moving or sizing from the frame that the layer drives itself (the
    // platform would not): the hit code it began on, where the mouse was and
    // the window rectangle then.
    int ncTrack = 0;
    POINT ncTrackFrom{};
    RECT ncTrackRect{};
    // A child window whose client area its own WM_NCCALCSIZE decides; its
    // widget covers the whole window rectangle, the frame is painted through
    // WM_NCPAINT after the client, and the mouse over the frame arrives as
    // non-client messages.
    bool ownNonClient = false;
    RECT ncClient{};               // window-relative, from the last WM_NCCALCSIZE
    RECT normalRect{};             // the restored rectangle while maximised
    bool hasNormalRect = false;
    SCROLLINFO scroll[2]{};
    // Dialog manager state (class "#32770").
    bool isDialog = false;
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
    HWND lastFocus = nullptr;
    UINT defId = 0;
    LONG_PTR msgResult = 0;
    // Mouse tracking (TrackMouseEvent).
    DWORD trackFlags = 0;
    // Tooltip controls with tools on this window.
    std::vector<HWND> tooltips;
    // The window's own system menu once asked for (GetSystemMenu); destroyed with it.
    HMENU systemMenu = nullptr;
};

// Asked of a tooltip control when its tool window wants a tip: wParam the
// tool window, lParam a ToolTipQuery.
struct ToolTipQuery {
    POINT clientPoint;
    std::wstring text;
    bool found = false;
};
UINT ToolTipQueryMessage();
// Shows the window's system menu at its top-left corner (the window first
// hears WM_INITMENUPOPUP with the system-menu flag); the chosen command, 0
// for none.
UINT TrackSystemMenu(HWND window);
// Lets the window's widgets take dropped files (as WM_DROPFILES) while the
// window has WS_EX_ACCEPTFILES, and stops them when it has not.
void ApplyAcceptFiles(HWND window);
// A DC over the screen overlay (what a drag draws over every window), and
// its release, which shows or hides the overlay; false for another DC.
HDC ScreenOverlayDc();
bool ReleaseScreenOverlayDc(HDC dc);
// The text of the tooltip shown last (empty once one was hidden).
std::wstring& LastToolTipText();

// The state of a live window of the layer; null for other windows.
WndState* State(HWND hwnd);

// Non-client insets of a window from its styles (fixed metrics).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool topLevel);
// The client rectangle in window coordinates (origin at the window's top-left).
RECT ClientInWindow(const WndState& s);

// The behaviour a window class gives its windows beyond DefWindowProc: the
// peer widget it is shown with and the control messages it answers.
class PeerBase {
public:
    virtual ~PeerBase() = default;
    HWND hwnd = nullptr;
    virtual QWidget* Widget() = 0;
    // Answers a message of the window class (BM_*, EM_*, ...); false for
    // messages it leaves to DefWindowProc.
    virtual bool ClassMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // After the styles, text, font or enabled state changed in the table.
    virtual void StyleChanged() {}
    virtual void TextChanged() {}
    virtual void FontChanged() {}
    // The widget's part that receives input besides the widget itself
    // (viewports, inner line edits), routed to this window too.
    virtual std::vector<QWidget*> InputChildren() { return {}; }
    // Hands a saved event to one of the InputChildren the way Qt would
    // (a scroll area's viewport goes through its viewportEvent).
    virtual bool DeliverInner(QObject* target, QEvent* event) { return static_cast<QObject*>(target)->event(event); }
    // Whether the window paints through WM_PAINT with its own background
    // (plain windows and dialogs) rather than through its Qt widget.
    virtual bool PaintsThroughMessages() const { return false; }
    // Whether a click on the window leaves the focus where it is: the window
    // takes none, and neither does the window it lies in (a list's header).
    virtual bool LeavesFocusOnClick() const { return false; }
    // Sends a notification (WM_COMMAND with code) to the parent.
    void Notify(UINT code) const;
    // Set while the layer itself changes the widget, so Qt's signals do not
    // become notifications.
    int quiet = 0;
};

struct PeerQuiet {
    explicit PeerQuiet(PeerBase* p) : peer(p) { if (peer) ++peer->quiet; }
    ~PeerQuiet() { if (peer) --peer->quiet; }
    PeerQuiet(const PeerQuiet&) = delete;
    PeerQuiet& operator=(const PeerQuiet&) = delete;
    PeerBase* peer;
};

// A window class: how windows of that name are made and behave.
struct WindowClass {
    std::wstring name;
    WNDPROC proc = nullptr;  // the class procedure (ClassProc for controls)
    // Makes the peer for a new window; null for classes without one.
    std::function<PeerBase*(WndState& state, QWidget* parent)> makePeer;
    // The MFC class of the object attached to windows the layer makes.
    std::function<CWnd*()> makeObject;
    UINT style = 0;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    bool registeredByProgram = false;  // AfxRegisterWndClass: CS_DBLCLKS decides double clicks
};

// Registers or replaces a class (names compare without case).
void RegisterClass(WindowClass cls);
const WindowClass* FindClass(const std::wstring& name);
// The procedure of control classes: the peer's ClassMessage, else DefWindowProc.
LRESULT ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog class's procedure (DefDlgProc).
LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterBuiltinClasses();
// The desktop window (a window without peer covering the screen), made on
// the GUI thread at first use; null before.
HWND DesktopWindow();
bool IsDesktopWindow(HWND hwnd);
// The stacking of top-level windows as the layer knows it (offscreen there
// is no window system to ask): a window goes on top when it is raised,
// activated or first shown.
void NoteOnTop(HWND topLevel);
// The visible top-level window highest in that stacking; null when none.
HWND TopLevelOnTop();
// The peer of windows that paint themselves through WM_PAINT (a plain widget).
PeerBase* MakePlainWindowPeer(WndState& state, QWidget* parent);
// Work a common control does once it exists (an up-down finds its buddy).
void FinishCommonControl(HWND hwnd);

// --- the GUI thread and the bridge to the core queue
// True on the thread that runs the QApplication.
bool IsGuiThread();
// Sets up the bridge on the GUI thread once (no-op elsewhere).
void EnsureBridge();
// Reports a call that would touch a peer from another thread and answers
// false; true when the caller may go on.
bool CheckPeerThread(HWND hwnd, const char* function);
// Drains the core queue of the GUI thread now.
void DrainQueue();

// Starts routing the Qt input events of `object` to window `hwnd`.
void RouteEvents(QWidget* object, HWND hwnd, QWidget* coordinateWidget);
void StopRouting(QWidget* object);

// The Qt event a message was made from, for DefWindowProc to hand back.
struct RoutedEvent {
    HWND hwnd;
    UINT message;
    QObject* target;
    QEvent* event;
    bool delivered = false;
    bool result = false;
    std::wstring chars;  // WM_KEYDOWN: the characters TranslateMessage makes of it
    // TranslateMessage was called for this key by code that then ate it (a
    // PreTranslateMessage that translates and dispatches by itself).
    bool translateAsked = false;
};
// DefWindowProc's part: delivers the routed event matching (hwnd, message)
// to its Qt widget. True when there was one.
bool DeliverRoutedEvent(HWND hwnd, UINT message);
// The routed event waiting for DefWindowProc for (hwnd, message), or null;
// a class may replace its event before delivering it.
RoutedEvent* PendingRoutedEvent(HWND hwnd, UINT message);

// The full processing of an input or posted message: PreTranslateMessage
// along the window chain, then dispatch (and WM_CHAR after a key).
void ProcessMessage(MSG& msg);
// Dispatches a key message and its characters (TranslateMessage's work).
void TranslateAndDispatch(const MSG& msg);
// TranslateMessage on the GUI thread: a routed key-down that code translates
// and eats in its PreTranslateMessage still gets its characters, after it.
BOOL TranslateRoutedKey(void* context, const MSG* msg);

// --- painting
struct PaintContext {
    HWND hwnd = nullptr;
    QWidget* widget = nullptr;
    QPaintEvent* event = nullptr;
    QPainter* painter = nullptr;
    bool ownsPainter = false;
    bool erased = false;
    bool validated = false;
    int dcCount = 0;
};
PaintContext* CurrentPaint(HWND hwnd);
// Paints a window through WM_PAINT (plain windows, dialogs, and controls
// whose object handles WM_PAINT).
void PaintThroughMessages(HWND hwnd, QWidget* widget, QPaintEvent* event, QObject* qtTarget);
// DefWindowProc's non-client handling for a window with a layer-drawn frame
// (layerframe.cpp); false when the message is not one of them.
bool LayerFrameDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// For a press on `target`: when it lands on a window that leaves the focus
// where it is, its parent widgets stop taking click focus (what they had is
// returned, for RestoreClickFocus once the press is handled).
std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> WithholdClickFocus(QWidget* target);
void RestoreClickFocus(const std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>>& held);
// Asks a window with its own non-client area, or a top-level window with a
// layer-drawn frame, where its client area lies (WM_NCCALCSIZE) and keeps
// the answer; nothing for other windows.
void RecalcOwnNonClient(WndState& s);
// The default of WM_SYSCOMMAND's SC_MOVE and SC_SIZE for a window with a
// layer-drawn frame: the platform moves or sizes the window with the mouse,
// or, where it cannot, the layer follows the mouse until the button is
// released. False for other windows or commands.
bool BeginFrameTracking(HWND hwnd, WPARAM command, LPARAM screenPoint);
// While the layer follows the mouse for a move or size: the window follows
// the mouse at `global` (true), and stops following on release.
bool FrameTrackingMouse(HWND hwnd, bool release, QPoint global);
// The tracking limits the window asks for (WM_GETMINMAXINFO).
MINMAXINFO TrackingLimits(HWND hwnd);
// A DC drawing with `painter` (origin at the client area), or measuring only
// when painter is null. Released with ReleaseDC.
HDC CreateWindowDC(HWND hwnd, QPainter* painter, QPoint origin);

// --- geometry helpers
QRect ToQRect(const RECT& r);
RECT FromQRect(const QRect& r);
// Positions the peer widget from the window rectangle in the state.
void ApplyGeometry(WndState& s);
// The window's client origin in its widget's coordinates.
QPoint ClientOrigin(const WndState& s);

// --- objects
// Attaches `wnd` to `hwnd` (both ways); false when either is taken.
bool AttachObject(HWND hwnd, CWnd* wnd, bool implicitObject);
// Sends the creation messages and builds the window; used by CreateWindowEx
// and CWnd::CreateEx. `object` is attached before the first message.
HWND CreateWindowInternal(CWnd* object, DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                          int y, int cx, int cy, HWND parent, HMENU menuOrId, LPVOID param);

// AfxWndProc's work around the destruction messages: hide the peer before
// WM_DESTROY, free the state after WM_NCDESTROY (deleting the object the
// layer made, `implicitObject`).
void BeforeDestroy(HWND hwnd);
void FinishDestroy(HWND hwnd, CWnd* implicitObject);

// WM_QUIT reached the GUI thread's queue.
void HandleQuit(int code);
// Modal loops running on the GUI thread (innermost last).
int ModalDepth();

// Thread state of the dispatcher.
struct ThreadState {
    MSG lastSent{};                // the message CWnd::Default answers
    HWND lockoutNotify = nullptr;  // UpdateData runs: control notifications are ignored
    std::vector<RoutedEvent*> routed;
    std::vector<PaintContext*> paints;
    MSG current{};                 // the input/posted message being processed
    int modifiers = 0;             // Qt keyboard modifiers of the latest input event
    int mouseButtons = 0;          // Qt mouse buttons of the latest input event
    std::vector<int> keysDown;     // virtual keys held, from the routed key events
    HWND lastFocus = nullptr;      // the window that had the focus last (WM_SETFOCUS's wParam)
    HWND pendingFocus = nullptr;   // SetFocus target of a window not shown yet
    HWND capture = nullptr;        // SetCapture
};
ThreadState& Thread();

// Fonts of the layer: the default dialog font and its base units.
HFONT DefaultGuiFont();
QFont QFontFromHandle(HFONT font);
SIZE DialogBaseUnits(HFONT font);

// The system colour table as Qt colours.
QColor SysQColor(int index);
QColor ColorRefToQColor(COLORREF c);
COLORREF QColorToColorRef(const QColor& c);

// Windows mnemonics ("&File") in Qt's form for widgets that show them.
QString MnemonicText(const std::wstring& text, bool noPrefix);
QString ToQString(const std::wstring& text);
QString ToQString(const wchar_t* text);
std::wstring FromQString(const QString& text);

// The wait cursor count (BeginWaitCursor).
void AdjustWaitCursor(int delta);

// The clipboard as byte blocks for the UI service: text as CF_UNICODETEXT
// (UTF-16LE) and CF_TEXT (ANSI), each with its terminating zero, and the
// registered formats as their raw bytes. Each opens the clipboard for
// `owner` and closes it again; nullopt/false when it cannot be opened (held
// by an OpenClipboard caller, not the GUI thread).
std::optional<std::vector<UINT>> ClipboardFormatsAsBytes(HWND owner);
std::optional<std::vector<BYTE>> ClipboardBytes(HWND owner, UINT format);
// Replaces the clipboard by the entries; false without a change when one of
// them has a format that has no MIME type (neither text nor registered).
bool SetClipboardBytes(HWND owner, const std::vector<platform::ClipboardEntry>& entries);

// The first tab stop inside the dialog itself (nested control parents
// included), never one of the dialog it is nested in; null when none.
HWND FirstTabStopOf(HWND dialog);

}  // namespace platform::ui::detail
