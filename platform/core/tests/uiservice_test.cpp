#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/uiservice.h"

namespace {

TEST(UiService, DefaultAnswerIsTheDefaultButton)
{
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
        {MB_YESNO | MB_HELP | MB_DEFBUTTON3, IDHELP},
        {MB_OK | MB_DEFBUTTON4, IDOK},
        {0xE, IDOK},  // an unknown type is an OK box
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(UiService, NonInteractiveDefaultReportsAndCancelsPickers)
{
    std::vector<std::pair<std::wstring, std::wstring>> seen;
    platform::SetUiMessageSink([&](std::wstring_view caption, std::wstring_view text) {
        seen.emplace_back(caption, text);
    });
    EXPECT_EQ(MessageBox(nullptr, L"Delete the file?", L"Confirm", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Failed", nullptr, MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox(L"Retry?", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(platform::GetUiService().PickFile(platform::FileDialogKind::Open, L"Open log", L"Logs|*.log||", L"/tmp"),
              std::nullopt);
    EXPECT_EQ(platform::GetUiService().PickFolder(L"Choose folder", L""), std::nullopt);
    platform::SetUiMessageSink(nullptr);

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], (std::pair<std::wstring, std::wstring>{L"Confirm", L"Delete the file?"}));
    EXPECT_EQ(seen[1].first, L"Error");
    EXPECT_EQ(seen[2].second, L"Retry?");
    EXPECT_EQ(seen[3].second, L"Open log");
}

TEST(UiService, NonInteractiveDefaultHasNoWindowsOnScreenAndNoClipboard)
{
    platform::IUiService& ui = platform::GetUiService();
    HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));
    EXPECT_FALSE(ui.ShowWindowAs(window, platform::WindowShowKind::Restore));
    EXPECT_FALSE(ui.IsWindowMinimized(window));
    EXPECT_EQ(ui.ForegroundWindow(), nullptr);
    EXPECT_EQ(ui.TopWindow(), nullptr);
    EXPECT_FALSE(ui.MakeForegroundWindow(window));
    EXPECT_FALSE(ui.RaiseWindow(window, true));
    EXPECT_FALSE(ui.FlashWindowUntilForeground(window, 20));
    EXPECT_EQ(ui.ReadClipboardFormats(nullptr), std::nullopt);
    EXPECT_EQ(ui.ReadClipboard(nullptr, 13), std::nullopt);
    EXPECT_FALSE(ui.WriteClipboard(nullptr, {platform::ClipboardEntry{1, {'a', 0}}}));
}

class RecordingService : public platform::IUiService {
public:
    int MessageBox(std::wstring_view text, std::wstring_view caption, UINT type) override
    {
        calls.push_back(std::wstring(caption) + L"|" + std::wstring(text) + L"|" + std::to_wstring(type));
        return IDCANCEL;
    }
    std::optional<std::wstring> PickFile(platform::FileDialogKind kind, std::wstring_view, std::wstring_view filter,
                                         std::wstring_view initial) override
    {
        calls.push_back(std::wstring(kind == platform::FileDialogKind::Save ? L"save|" : L"open|") +
                        std::wstring(filter));
        return std::wstring(initial) + L"/chosen.txt";
    }
    std::optional<std::wstring> PickFolder(std::wstring_view, std::wstring_view initial) override
    {
        return std::wstring(initial);
    }
    std::vector<std::wstring> calls;
};

TEST(UiService, InstalledServiceReceivesTheCalls)
{
    RecordingService service;
    platform::IUiService* previous = platform::InstallUiService(&service);
    EXPECT_EQ(MessageBox(nullptr, L"text", L"caption", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(platform::GetUiService().PickFile(platform::FileDialogKind::Save, L"t", L"A|*.a||", L"/home"),
              L"/home/chosen.txt");
    EXPECT_EQ(platform::GetUiService().PickFolder(L"t", L"/srv"), L"/srv");
    EXPECT_EQ(service.calls, (std::vector<std::wstring>{L"caption|text|1", L"save|A|*.a||"}));

    EXPECT_EQ(platform::InstallUiService(previous), &service);
    EXPECT_NE(&platform::GetUiService(), &service);
    // Back to the non-interactive default.
    platform::SetUiMessageSink([](std::wstring_view, std::wstring_view) {});
    EXPECT_EQ(AfxMessageBox(L"x", MB_OKCANCEL), IDOK);
    platform::SetUiMessageSink(nullptr);
}

TEST(UiService, AfxMessageBoxTakesItsRouteWhenOneIsSet)
{
    static std::vector<std::wstring> routed;
    routed.clear();
    auto route = [](LPCWSTR text, UINT type, UINT helpId) {
        routed.push_back(std::wstring(text) + L"|" + std::to_wstring(type) + L"|" + std::to_wstring(helpId));
        return IDNO;
    };
    platform::AfxMessageBoxRoute previous = platform::SetAfxMessageBoxRoute(route);
    EXPECT_EQ(AfxMessageBox(L"Save?", MB_YESNO, 12), IDNO);
    EXPECT_EQ(AfxMessageBox(nullptr, MB_OK), IDNO);
    EXPECT_EQ(routed, (std::vector<std::wstring>{L"Save?|4|12", L"|0|0"}));

    EXPECT_EQ(platform::SetAfxMessageBoxRoute(previous), +route);
    platform::SetUiMessageSink([](std::wstring_view, std::wstring_view) {});
    EXPECT_EQ(AfxMessageBox(L"Save?", MB_YESNO), IDYES);  // the service's default again
    platform::SetUiMessageSink(nullptr);
    EXPECT_EQ(routed.size(), 2u);
}

}  // namespace
