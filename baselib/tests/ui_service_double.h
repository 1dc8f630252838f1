#pragma once
// A UI service for tests: windows with a scripted state, a clipboard in
// memory, pickers with scripted answers; every request and every change of a
// window is recorded. Installed for the life of the object.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/uiservice.h"

namespace qortest {

class UiServiceDouble : public platform::IUiService
{
public:
    UiServiceDouble() : m_previous(platform::InstallUiService(this)) {}
    ~UiServiceDouble() override { platform::InstallUiService(m_previous); }
    UiServiceDouble(const UiServiceDouble&) = delete;
    UiServiceDouble& operator=(const UiServiceDouble&) = delete;

    struct FileRequest {
        platform::FileDialogKind kind;
        std::wstring title;
        std::wstring filter;
        std::wstring initialPath;
    };
    struct FolderRequest {
        std::wstring title;
        std::wstring initialPath;
    };

    // --- scripted state ---
    std::optional<std::wstring> fileAnswer;
    std::optional<std::wstring> folderAnswer;
    std::set<HWND> minimized;
    HWND foreground = nullptr;
    HWND top = nullptr;
    bool foregroundAllowed = true;
    // nullopt: the clipboard cannot be opened.
    std::optional<std::vector<platform::ClipboardEntry>> clipboard = std::vector<platform::ClipboardEntry>();
    // Formats listed whose data cannot be read.
    std::set<UINT> unreadable;

    // --- what happened ---
    std::vector<FileRequest> fileRequests;
    std::vector<FolderRequest> folderRequests;
    // "show", "restore", "minimize", "foreground", "raise", "activate",
    // "flash <count>" in the order asked.
    std::vector<std::string> windowActions;

    int MessageBox(std::wstring_view, std::wstring_view, UINT type) override
    {
        return platform::DefaultMessageBoxAnswer(type);
    }
    std::optional<std::wstring> PickFile(platform::FileDialogKind kind, std::wstring_view title,
                                         std::wstring_view filter, std::wstring_view initialPath) override
    {
        fileRequests.push_back({kind, std::wstring(title), std::wstring(filter), std::wstring(initialPath)});
        return fileAnswer;
    }
    std::optional<std::wstring> PickFolder(std::wstring_view title, std::wstring_view initialPath) override
    {
        folderRequests.push_back({std::wstring(title), std::wstring(initialPath)});
        return folderAnswer;
    }

    bool ShowWindowAs(HWND window, platform::WindowShowKind how) override
    {
        switch (how) {
        case platform::WindowShowKind::Show: windowActions.push_back("show"); break;
        case platform::WindowShowKind::Restore:
            windowActions.push_back("restore");
            minimized.erase(window);
            break;
        case platform::WindowShowKind::Minimize:
            windowActions.push_back("minimize");
            minimized.insert(window);
            break;
        }
        return true;
    }
    bool IsWindowMinimized(HWND window) override { return minimized.count(window) != 0; }
    HWND ForegroundWindow() override { return foreground; }
    HWND TopWindow() override { return top; }
    bool MakeForegroundWindow(HWND window) override
    {
        windowActions.push_back("foreground");
        if (!foregroundAllowed)
            return false;
        foreground = window;
        return true;
    }
    bool RaiseWindow(HWND window, bool activate) override
    {
        windowActions.push_back(activate ? "activate" : "raise");
        top = window;
        return true;
    }
    bool FlashWindowUntilForeground(HWND, UINT count) override
    {
        windowActions.push_back("flash " + std::to_string(count));
        return true;
    }

    std::optional<std::vector<UINT>> ReadClipboardFormats(HWND) override
    {
        if (!clipboard)
            return std::nullopt;
        std::vector<UINT> formats;
        for (const auto& entry : *clipboard)
            formats.push_back(entry.format);
        return formats;
    }
    std::optional<std::vector<BYTE>> ReadClipboard(HWND, UINT format) override
    {
        if (!clipboard || unreadable.count(format))
            return std::nullopt;
        for (const auto& entry : *clipboard)
            if (entry.format == format)
                return entry.bytes;
        return std::nullopt;
    }
    bool WriteClipboard(HWND, const std::vector<platform::ClipboardEntry>& entries) override
    {
        if (!clipboard)
            return false;
        clipboard = entries;
        return true;
    }

private:
    platform::IUiService* m_previous;
};

}  // namespace qortest
