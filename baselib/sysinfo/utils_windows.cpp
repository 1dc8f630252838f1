// CUtils: bringing windows to the front, waits that keep the thread's
// messages flowing, and text on the clipboard. Windows and the clipboard
// belong to the UI layer, reached through the platform's UI service.
#include <optional>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/msgqueue.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/uiservice.h"
#include "platform/winerror.h"

namespace {

// The clipboard formats of text, as Windows numbers them.
constexpr UINT kClipboardText = 1;
constexpr UINT kClipboardUnicodeText = 13;

constexpr UINT kFlashCount = 20;
constexpr DWORD kPumpStepMs = 10;

// Whether `window` is `ancestor` or lies below it.
bool IsSelfOrDescendant(HWND window, HWND ancestor)
{
    if (!ancestor)
        return false;
    for (HWND w = window; w; w = platform::GetWindowParent(w))
        if (w == ancestor)
            return true;
    return false;
}

// Dispatches the messages waiting for the calling thread, for at most 10 ms.
// A WM_QUIT ends the step and is left in the queue: the loop that owns the
// thread has to see it to end.
void PumpMessages()
{
    const DWORD start = ::GetTickCount();
    MSG msg;
    while (::GetTickCount() - start <= kPumpStepMs) {
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT)
            return;
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            return;
        if (msg.message == WM_QUIT) {
            // Arrived between the two looks: put it back.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

std::vector<BYTE> WithTerminator(const std::string& bytes, std::size_t terminatorSize)
{
    std::vector<BYTE> block(bytes.begin(), bytes.end());
    block.resize(block.size() + terminatorSize, 0);
    return block;
}

// The text of a clipboard block up to its terminating zero.
CString ClipboardText(UINT format, const std::vector<BYTE>& bytes)
{
    if (format == kClipboardUnicodeText) {
        std::size_t units = bytes.size() / 2;
        for (std::size_t i = 0; i < units; ++i)
            if (bytes[2 * i] == 0 && bytes[2 * i + 1] == 0) {
                units = i;
                break;
            }
        return CString(platform::Utf16LEToWide(bytes.data(), units * 2));
    }
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    return CString(platform::CodePageToWide(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), length), CP_ACP));
}

}  // namespace

void CUtils::BringWindowToTop(HWND window, BOOL flashOnly)
{
    if (!::IsWindow(window))
        return;
    platform::IUiService& ui = platform::GetUiService();
    if (flashOnly) {
        ui.ShowWindowAs(window, platform::WindowShowKind::Show);
        ui.FlashWindowUntilForeground(window, kFlashCount);
        return;
    }
    if (ui.IsWindowMinimized(window))
        ui.ShowWindowAs(window, platform::WindowShowKind::Restore);
    // Windows needed a top-most round trip to lift a window without
    // activating it; raising it unactivated is the same here.
    ui.RaiseWindow(window, false);
}

void CUtils::PopupWindow(HWND window, BOOL flashOnly)
{
    if (!::IsWindow(window))
        return;
    platform::IUiService& ui = platform::GetUiService();
    if (flashOnly) {
        ui.FlashWindowUntilForeground(window, kFlashCount);
        return;
    }
    // No foreground lock to get around by sharing the foreground thread's
    // input state: the UI layer decides whether the window may come forward.
    if (!IsSelfOrDescendant(window, ui.ForegroundWindow()))
        ui.MakeForegroundWindow(window);
    if (ui.IsWindowMinimized(window)) {
        ui.ShowWindowAs(window, platform::WindowShowKind::Restore);
    } else if (!IsSelfOrDescendant(window, ui.TopWindow()) && !ui.MakeForegroundWindow(window)) {
        // Minimising and restoring gets a window forward where it may not
        // simply be put there.
        ui.ShowWindowAs(window, platform::WindowShowKind::Minimize);
        ui.ShowWindowAs(window, platform::WindowShowKind::Restore);
    }
    ui.RaiseWindow(window, true);
}

DWORD CUtils::WaitForSingleObject_DispatchMsg(HANDLE object, DWORD timeoutMs)
{
    if (!object)
        return WAIT_FAILED;
    const DWORD start = ::GetTickCount();
    for (;;) {
        // New messages end the 1-ms wait early; they are handled below.
        const DWORD result = ::MsgWaitForMultipleObjectsEx(1, &object, 1, QS_ALLINPUT, MWMO_ALERTABLE);
        if (result != WAIT_TIMEOUT && result != WAIT_OBJECT_0 + 1)
            return result;
        PumpMessages();
        if (timeoutMs != INFINITE && ::GetTickCount() - start > timeoutMs)
            return WAIT_TIMEOUT;
    }
}

void CUtils::Sleep_DispatchMsg(DWORD milliseconds)
{
    const DWORD start = ::GetTickCount();
    do {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, 0);
        PumpMessages();
    } while (::GetTickCount() - start <= milliseconds);
}

void CUtils::GetClipboardFormats(HWND owner, CUIntArray& formats)
{
    formats.RemoveAll();
    if (std::optional<std::vector<UINT>> present = platform::GetUiService().ReadClipboardFormats(owner))
        for (UINT format : *present)
            formats.Add(format);
}

BOOL CUtils::TrySetTextInClipboard(HWND owner, const wchar_t* text)
{
    const std::wstring_view value = text ? std::wstring_view(text) : std::wstring_view();
    std::vector<platform::ClipboardEntry> entries;
    entries.push_back({kClipboardUnicodeText, WithTerminator(platform::WideToUtf16LE(value), 2)});
    entries.push_back({kClipboardText, WithTerminator(platform::WideToCodePage(value, CP_THREAD_ACP), 1)});
    return platform::GetUiService().WriteClipboard(owner, entries) ? TRUE : FALSE;
}

BOOL CUtils::TryGetTextFromClipboard(HWND owner, CString& text)
{
    text.Empty();
    platform::IUiService& ui = platform::GetUiService();
    std::optional<std::vector<UINT>> formats = ui.ReadClipboardFormats(owner);
    if (!formats)
        return FALSE;
    for (UINT format : *formats) {
        if (format != kClipboardUnicodeText && format != kClipboardText)
            continue;
        std::optional<std::vector<BYTE>> bytes = ui.ReadClipboard(owner, format);
        if (!bytes)
            return FALSE;
        text = ClipboardText(format, *bytes);
        return TRUE;
    }
    return FALSE;
}
