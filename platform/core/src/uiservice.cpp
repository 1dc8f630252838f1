#include "platform/uiservice.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/textconv.h"

namespace platform {
namespace {

class NonInteractiveUiService final : public IUiService {
public:
    int MessageBox(std::wstring_view text, std::wstring_view caption, UINT type) override;
    std::optional<std::wstring> PickFile(FileDialogKind, std::wstring_view title, std::wstring_view,
                                         std::wstring_view) override
    {
        Report(L"file selection", title);
        return std::nullopt;
    }
    std::optional<std::wstring> PickFolder(std::wstring_view title, std::wstring_view) override
    {
        Report(L"folder selection", title);
        return std::nullopt;
    }

    static void Report(std::wstring_view caption, std::wstring_view text);
};

std::atomic<IUiService*> g_service{nullptr};
std::atomic<AfxMessageBoxRoute> g_afxRoute{nullptr};
std::mutex g_sinkMutex;
std::function<void(std::wstring_view, std::wstring_view)> g_sink;

NonInteractiveUiService& DefaultService()
{
    static NonInteractiveUiService service;
    return service;
}

void NonInteractiveUiService::Report(std::wstring_view caption, std::wstring_view text)
{
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        g_sink(caption, text);
        return;
    }
    std::string line = "[no user interface] " + WideToUtf8(caption) + ": " + WideToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int NonInteractiveUiService::MessageBox(std::wstring_view text, std::wstring_view caption, UINT type)
{
    Report(caption, text);
    return DefaultMessageBoxAnswer(type);
}

}  // namespace

// The non-interactive answers of the calls a UI layer may leave out.
bool IUiService::ShowWindowAs(HWND, WindowShowKind) { return false; }
bool IUiService::IsWindowMinimized(HWND) { return false; }
HWND IUiService::ForegroundWindow() { return nullptr; }
HWND IUiService::TopWindow() { return nullptr; }
bool IUiService::MakeForegroundWindow(HWND) { return false; }
bool IUiService::RaiseWindow(HWND, bool) { return false; }
bool IUiService::FlashWindowUntilForeground(HWND, UINT) { return false; }
std::optional<std::vector<UINT>> IUiService::ReadClipboardFormats(HWND) { return std::nullopt; }
std::optional<std::vector<BYTE>> IUiService::ReadClipboard(HWND, UINT) { return std::nullopt; }
bool IUiService::WriteClipboard(HWND, const std::vector<ClipboardEntry>&) { return false; }

int DefaultMessageBoxAnswer(UINT type)
{
    static const int kButtons[][4] = {
        {IDOK, 0, 0, 0},                        // MB_OK
        {IDOK, IDCANCEL, 0, 0},                 // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE, 0},        // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL, 0},             // MB_YESNOCANCEL
        {IDYES, IDNO, 0, 0},                    // MB_YESNO
        {IDRETRY, IDCANCEL, 0, 0},              // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE, 0},  // MB_CANCELTRYCONTINUE
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind >= sizeof kButtons / sizeof kButtons[0])
        kind = 0;  // Windows shows an unknown type as a plain OK box
    int buttons[5] = {};
    int count = 0;
    for (int b : kButtons[kind])
        if (b)
            buttons[count++] = b;
    if (type & MB_HELP)
        buttons[count++] = IDHELP;
    UINT index = (type & MB_DEFMASK) >> 8;
    return index < static_cast<UINT>(count) ? buttons[index] : buttons[0];
}

IUiService* InstallUiService(IUiService* service) { return g_service.exchange(service); }

AfxMessageBoxRoute SetAfxMessageBoxRoute(AfxMessageBoxRoute route) { return g_afxRoute.exchange(route); }

IUiService& GetUiService()
{
    IUiService* s = g_service.load();
    return s ? *s : DefaultService();
}

void SetUiMessageSink(std::function<void(std::wstring_view, std::wstring_view)> sink)
{
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

}  // namespace platform

int MessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return platform::GetUiService().MessageBox(text ? text : L"", caption ? caption : L"Error", type);
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT helpId)
{
    if (platform::AfxMessageBoxRoute route = platform::g_afxRoute.load())
        return route(text ? text : L"", type, helpId);
    return platform::GetUiService().MessageBox(text ? text : L"", L"", type);
}
