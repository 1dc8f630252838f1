#pragma once
// The shell services of the window layer: notification-area (tray) icons,
// the clipboard with its global memory blocks, and the file, folder and
// colour choosers.
//
// Tray icons go to QSystemTrayIcon where the desktop has a tray, else to a
// recording back end (offscreen, tests) that keeps them for inspection. The
// icon's window gets its callback message posted (wParam the icon id, lParam
// the mouse message), as the shell posts it.
//
// Clipboard formats map to MIME types: CF_UNICODETEXT and CF_TEXT to plain
// text, registered formats to "application/x-qor-clipboard;name=<name>",
// CF_DIB/CF_BITMAP to images.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

// --- global memory blocks (GlobalAlloc and friends)
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// A moveable block's handle is an id; a fixed block's handle is its memory.
// Sizes are checked: a request beyond 1 GiB fails with ERROR_NOT_ENOUGH_MEMORY.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

// --- clipboard
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_HDROP = 15;
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block (it must not be freed afterwards).
HANDLE SetClipboardData(UINT format, HANDLE data);
// A block the clipboard keeps until it is closed or emptied.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormatW(LPCWSTR name);
inline UINT RegisterClipboardFormat(LPCWSTR name) { return RegisterClipboardFormatW(name); }
int GetClipboardFormatNameW(UINT format, LPWSTR name, int maxCount);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();

// --- tray icons
inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;
inline constexpr DWORD NIM_SETFOCUS = 3;
inline constexpr DWORD NIM_SETVERSION = 4;
inline constexpr UINT NIF_MESSAGE = 0x01;
inline constexpr UINT NIF_ICON = 0x02;
inline constexpr UINT NIF_TIP = 0x04;
inline constexpr UINT NIF_STATE = 0x08;
inline constexpr UINT NIF_INFO = 0x10;
inline constexpr DWORD NIIF_NONE = 0x00;
inline constexpr DWORD NIIF_INFO = 0x01;
inline constexpr DWORD NIIF_WARNING = 0x02;
inline constexpr DWORD NIIF_ERROR = 0x03;
inline constexpr DWORD NIIF_USER = 0x04;
inline constexpr DWORD NIIF_NOSOUND = 0x10;
inline constexpr DWORD NIS_HIDDEN = 0x01;
inline constexpr UINT NIN_BALLOONSHOW = WM_USER + 2;
inline constexpr UINT NIN_BALLOONHIDE = WM_USER + 3;
inline constexpr UINT NIN_BALLOONTIMEOUT = WM_USER + 4;
inline constexpr UINT NIN_BALLOONUSERCLICK = WM_USER + 5;

struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    BYTE guidItem[16];
    HICON hBalloonIcon;
};
using NOTIFYICONDATA = NOTIFYICONDATAW;
using PNOTIFYICONDATA = NOTIFYICONDATAW*;
// Any cbSize is accepted; texts are cut to their fields and terminated.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATA data);
inline BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data) { return Shell_NotifyIconW(message, data); }

namespace platform::ui {

// A tray icon as the back end holds it.
struct TrayIcon {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::wstring tip;
    std::wstring balloon;
    std::wstring balloonTitle;
    DWORD balloonFlags = 0;
    UINT balloonTimeout = 0;
    bool hidden = false;
};

// The icons now shown, in the order they were added.
std::vector<TrayIcon> TrayIcons();
// Acts as if the user did `mouseMessage` (WM_LBUTTONUP, WM_RBUTTONUP, ...)
// on the icon: its callback message is posted to its window.
bool SimulateTrayEvent(HWND window, UINT id, UINT mouseMessage);

}  // namespace platform::ui

// --- common dialogs
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;
inline constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;  // "Name\0pattern\0...\0\0"
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEW;
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
inline BOOL GetOpenFileName(OPENFILENAMEW* ofn) { return GetOpenFileNameW(ofn); }
inline BOOL GetSaveFileName(OPENFILENAMEW* ofn) { return GetSaveFileNameW(ofn); }

struct CHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORW;
BOOL ChooseColorW(CHOOSECOLORW* cc);
inline BOOL ChooseColor(CHOOSECOLORW* cc) { return ChooseColorW(cc); }

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<UINT>(0), pParentWnd) {}
};

// The system's file chooser; DoModal answers IDOK with the path chosen.
class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    OPENFILENAMEW m_ofn{};

protected:
    BOOL m_bOpenFileDialog;
    CString m_defExt;
    CString m_filter;  // MFC's "|"-separated form
    std::vector<CString> m_paths;
    std::wstring m_fileBuffer;
};

class CFolderPickerDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFolderPickerDialog)
public:
    explicit CFolderPickerDialog(LPCWSTR lpszFolder = nullptr, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                                 DWORD dwSize = 0, BOOL fNonFileSystemFolders = FALSE);
    INT_PTR DoModal() override;
    CString GetPathName() const { return m_path; }
    CString GetFolderPath() const { return m_path; }
    OPENFILENAMEW m_ofn{};

private:
    CString m_path;
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    static COLORREF* GetSavedCustomColors();
    CHOOSECOLORW m_cc{};
};

namespace platform::ui {
// The colour chooser behind CColorDialog and ChooseColor (a test hook or
// the Qt dialog); nothing when cancelled.
std::optional<COLORREF> PickColor(COLORREF initial);
}  // namespace platform::ui
