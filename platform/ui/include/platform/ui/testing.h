#pragma once
// Test support for code written against the window layer: scripted answers
// for message boxes and choosers, actions for the next modal dialogs, real
// input through QTest (so it takes the path a user's input takes), waiting
// with the event loop running, and window images.
//
// Every function runs on the GUI thread.
#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/wnd.h"

struct PRINTDLGW;

namespace platform::ui::testing {

struct MessageBoxRequest {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};
// Answers every message box (AfxMessageBox, CWnd::MessageBox, the core's
// UI service) instead of showing one; an empty function shows real ones.
void SetMessageBoxHandler(std::function<int(const MessageBoxRequest&)> handler);

struct FilePickRequest {
    bool save = false;
    std::wstring title;
    std::wstring filter;  // MFC's form: "Text (*.txt)|*.txt||"
    std::wstring initialPath;
};
// The chosen path, or nothing for Cancel.
void SetFilePickerHandler(std::function<std::optional<std::wstring>(const FilePickRequest&)> handler);
void SetFolderPickerHandler(
    std::function<std::optional<std::wstring>(const std::wstring& title, const std::wstring& initialPath)> handler);
void SetColorPickerHandler(std::function<std::optional<COLORREF>(COLORREF initial)> handler);

// Runs `action` once the next modal loop (DoModal) has started, with the
// dialog running; actions are used in the order they were queued.
void OnNextModal(std::function<void(CWnd* dialog)> action);
// Called for a modal loop that has no queued action (for example to end it
// and record a failure rather than wait forever); empty: nothing is done.
void SetUnscriptedModalHandler(std::function<void(CWnd* dialog)> handler);
std::size_t PendingModalActions();
void ClearModalActions();

// Chooses `command` in the next pop-up menu that TrackPopupMenu shows, by
// clicking it (through its pop-up when it lies in one); 0 closes the menu
// with Escape. While unscripted modal loops are handled, a pop-up menu
// without a choice closes at once.
void ChooseInNextPopupMenu(UINT command);
std::size_t PendingPopupMenuChoices();
void ClearPopupMenuChoices();
// Receives the image of each pop-up menu a scripted choice drives, as it
// shows before the choice; an empty function stops it.
void SetPopupMenuShownHandler(std::function<void(const QImage& menu)> handler);

// Answers the print dialog instead of showing it: the handler may change
// the page range and copies; true stands for OK. Without one, a test that
// handles unscripted modal loops gets Cancel.
void SetPrintDialogHandler(std::function<bool(PRINTDLGW& pd)> handler);
// Receives every page a printer DC prints, as an image at the printer's
// resolution. While it is set, pages go nowhere else unless the document
// names an output file.
void SetPrintedPageHandler(std::function<void(const std::wstring& document, const QImage& page)> handler);
// The resolution (dots per inch) of printers set up from now on; 0: the
// printer's own (300 for PDF output).
void SetPrinterResolution(int dpi);

// Input, delivered through QTest to the window's widget. Points are in the
// window's client coordinates; the default is the middle of the window.
void Click(HWND window, POINT point = POINT{-1, -1}, bool shift = false, bool control = false);
void RightClick(HWND window, POINT point = POINT{-1, -1});
// Presses the left button at `from`, moves to `to` and lets go there.
void Drag(HWND window, POINT from, POINT to);
void DoubleClick(HWND window, POINT point = POINT{-1, -1});
// Keys go to the window that has the focus.
void Key(UINT virtualKey, bool shift = false, bool control = false, bool alt = false);
void TypeText(const std::wstring& text);

// The tooltip the mouse resting at `point` (client coordinates) of the
// window brings up now; empty when none.
std::wstring ToolTipAt(HWND window, POINT point = POINT{-1, -1});

// Processes events for at least `milliseconds` (0: what is waiting now).
void ProcessEvents(DWORD milliseconds = 0);
// Processes events until `condition` holds or the time is up; its value.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 5000);

// Saves every visible top-level window as "<pathPrefix>-<n>.png"; the files
// written. The test main does this when a test fails.
std::vector<std::string> SaveTopLevelWindows(const std::string& pathPrefix);

// The window as it would be drawn now (its client area for a top-level window).
QImage Grab(HWND window);
bool SavePng(HWND window, const std::string& path);

}  // namespace platform::ui::testing
