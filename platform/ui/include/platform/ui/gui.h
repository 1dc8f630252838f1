#pragma once
// The GUI thread of the window layer: the thread that runs the
// QApplication. Windows with peers live there; windows created on other
// threads are message-only. Posted messages for the GUI thread's windows are
// drained in order by the Qt event loop; window timers fire from it.
#include "platform/ui/winuser.h"

namespace platform::ui {

// Sets up the layer on the GUI thread (done by the first window anyway):
// the queue bridge, the fixed look (style, palette, fonts) and the real
// message-box and chooser services.
void InitializeGuiThread();

// Processes the Qt events and posted messages that are waiting, then, for
// up to `milliseconds`, whatever arrives (a wait that keeps the user
// interface alive, as Sleep_DispatchMsg does on Windows).
void PumpEvents(DWORD milliseconds = 0);

// Lets the layer draw a top-level window's frame and caption (false for a
// child or an unknown window). Its widget then covers the whole window
// rectangle, and the window hears WM_NCHITTEST, WM_NCPAINT, WM_NCACTIVATE
// and the non-client mouse messages, as on Windows; a press on the caption
// moves the window, on a thick frame's border sizes it, and the close box
// sends SC_CLOSE. For windows that keep buttons of their own in the caption.
bool SetLayerDrawnFrame(HWND window, bool on = true);
bool HasLayerDrawnFrame(HWND window);

// Lets a child window decide its own client area, as on Windows (false for
// a top-level or an unknown window): the window hears WM_NCCALCSIZE now and
// whenever its size or frame changes, WM_NCPAINT after its client is
// painted (a window DC taken in it draws over the whole window), and
// WM_NCHITTEST with the non-client mouse messages over what lies outside
// its client area. For controls that keep a button beside their text.
bool SetOwnNonClientArea(HWND window, bool on = true);
bool HasOwnNonClientArea(HWND window);

// The name message boxes show when a window gives no caption.
void SetApplicationName(const wchar_t* name);
LPCWSTR ApplicationName();

}  // namespace platform::ui
