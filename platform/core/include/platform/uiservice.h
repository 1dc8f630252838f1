#pragma once
// The small interface through which code without a user interface asks the
// user something. The program's UI layer installs an implementation; until
// then (and in tests, services and batch runs) a non-interactive default
// answers:
//  - MessageBox returns the box's default button: the button chosen by
//    MB_DEFBUTTON1..4 among the buttons of the type (MB_OK: OK;
//    MB_OKCANCEL: OK, Cancel; MB_ABORTRETRYIGNORE: Abort, Retry, Ignore;
//    MB_YESNOCANCEL: Yes, No, Cancel; MB_YESNO: Yes, No; MB_RETRYCANCEL:
//    Retry, Cancel; MB_CANCELTRYCONTINUE: Cancel, Try Again, Continue; with
//    MB_HELP a Help button last). A default-button number beyond the buttons
//    means the first button, as Windows does. So MB_YESNO answers IDYES,
//    MB_YESNO | MB_DEFBUTTON2 answers IDNO.
//  - PickFile and PickFolder return nothing (the user cancelled).
//  - Windows: no window is on a screen, so none is minimised, in the
//    foreground or on top, and every change of a window reports false.
//  - The clipboard cannot be opened: reading gives nothing, writing false.
//  - The caption and text go to the message sink (SetUiMessageSink), by
//    default one line on stderr, so that nothing asked goes unseen.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_USERICON = 0x00000080;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_NOFOCUS = 0x00008000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_RIGHT = 0x00080000;
inline constexpr UINT MB_RTLREADING = 0x00100000;
inline constexpr UINT MB_SERVICE_NOTIFICATION = 0x00200000;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_MODEMASK = 0x00003000;
inline constexpr UINT MB_MISCMASK = 0x0000C000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

namespace platform {

enum class FileDialogKind { Open, Save };

enum class WindowShowKind { Show, Restore, Minimize };

// One clipboard format with its bytes, as Windows keeps them: CF_UNICODETEXT
// (13) is UTF-16LE text and CF_TEXT (1) text in the ANSI code page, each with
// its terminating zero.
struct ClipboardEntry {
    UINT format = 0;
    std::vector<BYTE> bytes;
};

class IUiService {
public:
    virtual ~IUiService() = default;
    // Returns the ID* of the button chosen.
    virtual int MessageBox(std::wstring_view text, std::wstring_view caption, UINT type) = 0;
    // `filter` in MFC's form: "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||".
    virtual std::optional<std::wstring> PickFile(FileDialogKind kind, std::wstring_view title, std::wstring_view filter,
                                                 std::wstring_view initialPath) = 0;
    virtual std::optional<std::wstring> PickFolder(std::wstring_view title, std::wstring_view initialPath) = 0;

    // Windows are the handles of the core's window table; the UI layer acts
    // on their screen peers. Each returns whether it acted.
    virtual bool ShowWindowAs(HWND window, WindowShowKind how);
    virtual bool IsWindowMinimized(HWND window);
    // The window that has the user's input, and the top of the z-order among
    // the top-level windows; null when there is none.
    virtual HWND ForegroundWindow();
    virtual HWND TopWindow();
    virtual bool MakeForegroundWindow(HWND window);
    // Raises the window to the top of the z-order, shown, neither moved nor
    // resized; with activate it also becomes the active window.
    virtual bool RaiseWindow(HWND window, bool activate);
    // Flashes the caption and the task-bar entry `count` times, or until the
    // window comes to the foreground.
    virtual bool FlashWindowUntilForeground(HWND window, UINT count);

    // The formats on the clipboard in its order; nullopt when it cannot be
    // opened.
    virtual std::optional<std::vector<UINT>> ReadClipboardFormats(HWND owner);
    // The bytes of one format; nullopt when the clipboard cannot be opened or
    // holds no such data.
    virtual std::optional<std::vector<BYTE>> ReadClipboard(HWND owner, UINT format);
    // Replaces the clipboard's contents by the entries, in their order.
    virtual bool WriteClipboard(HWND owner, const std::vector<ClipboardEntry>& entries);
};

// Installs the service the calls below go to (null restores the default) and
// returns the one installed before. The caller keeps ownership and keeps it
// alive while installed.
IUiService* InstallUiService(IUiService* service);

// The installed service, or the non-interactive default; never null.
IUiService& GetUiService();

// The answer the non-interactive default gives for a message-box type.
int DefaultMessageBoxAnswer(UINT type);

// Where AfxMessageBox goes: the UI layer routes it through its application
// object (which may show it its own way); null sends it straight to the
// service. Returns the route set before; thread-safe.
using AfxMessageBoxRoute = int (*)(LPCWSTR text, UINT type, UINT helpId);
AfxMessageBoxRoute SetAfxMessageBoxRoute(AfxMessageBoxRoute route);

// Where the non-interactive default reports what it was asked; an empty
// function restores the stderr line. Returns nothing; thread-safe.
void SetUiMessageSink(std::function<void(std::wstring_view caption, std::wstring_view text)> sink);

}  // namespace platform

// Win32 and MFC shapes that forward to the service. A null caption is
// "Error", as Windows shows; AfxMessageBox has no caption of its own here
// (the UI service shows the program's name) and takes its route if one is set.
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
inline int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBox(owner, text, caption, type);
}
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
