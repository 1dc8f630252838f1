#pragma once
// What the frame, bar and document files share: the window classes whose
// peers are Qt's main-window parts, and the frames alive on the GUI thread.
#include <QMainWindow>

#include <vector>

#include "internal.h"
#include "platform/ui/frame.h"

class QMenuBar;
class QToolBar;
class QStatusBar;

namespace platform::ui::detail {

// Window classes of the framework: "AfxFrameWnd" (QMainWindow),
// "AfxDockBar" (QDockWidget without a title bar of Qt's), "AfxToolBar"
// (QToolBar) and "AfxStatusBar" (QStatusBar). Registered at first use.
void RegisterFrameClasses();
inline constexpr const wchar_t* kFrameClass = L"AfxFrameWnd";
inline constexpr const wchar_t* kDockBarClass = L"AfxDockBar";
inline constexpr const wchar_t* kToolBarClass = L"AfxToolBar";
inline constexpr const wchar_t* kStatusBarClass = L"AfxStatusBar";

// The QMainWindow of a frame window, null for other windows.
QMainWindow* FrameWidget(HWND frame);
// Shows `menu` as the frame's menu bar (null: none). Each pop-up sends
// WM_INITMENUPOPUP to the frame before it opens and then shows the items
// as they are; a chosen item posts WM_COMMAND to the frame.
void SetFrameMenu(HWND frame, HMENU menu);
QMenuBar* FrameMenuBar(HWND frame);
// Puts the frame's children where a main window keeps them: the pane
// (AFX_IDW_PANE_FIRST) in the centre, tool bars, the status bar and docking
// bars around it. The window table follows Qt's placement from then on.
void ArrangeFrame(HWND frame);
// Docks bar `bar` at the side AFX_IDW_DOCKBAR_* (0: from its style). At the
// top a menu bar keeps a row of its own above the tool bars; `rect` (screen
// coordinates, may be null) below the last row of that side starts a new row.
void DockBar(HWND frame, HWND bar, UINT side, const RECT* rect = nullptr);
QToolBar* ToolBarWidget(HWND bar);
QStatusBar* StatusBarWidget(HWND bar);

// POSITION over a vector: the index of the next element plus one.
inline POSITION FirstPosition(std::size_t count) { return count ? reinterpret_cast<POSITION>(std::size_t{1}) : nullptr; }
template <class T>
T* NextAt(const std::vector<T*>& items, POSITION& pos)
{
    std::size_t i = reinterpret_cast<std::size_t>(pos) - 1;
    if (!pos || i >= items.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < items.size() ? reinterpret_cast<POSITION>(i + 2) : nullptr;
    return items[i];
}

// Frames of the GUI thread, oldest first.
std::vector<CFrameWnd*>& LiveFrames();

}  // namespace platform::ui::detail
