// The application's modeless windows turned off for a modal phase of its
// own and back on afterwards: only the visible, enabled ones other than the
// main window, exactly those again, and nested phases act once.
#include "uitest.h"
#include "platform/ui/app.h"

namespace {

class AppModelessTest : public UiTest {};

TEST_F(AppModelessTest, AModalPhaseTurnsTheOtherWindowsOffAndExactlyThoseBackOn)
{
    CWinApp app(L"ModelessHost");
    auto window = [](CWnd& w, const wchar_t* title, DWORD visible) {
        ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), title, WS_OVERLAPPEDWINDOW | visible, CRect(0, 0, 200, 100),
                               nullptr, 0));
    };
    CWnd main, chat, lines, hidden;
    window(main, L"Main", WS_VISIBLE);
    window(chat, L"Chat", WS_VISIBLE);
    window(lines, L"Lines", WS_VISIBLE);
    window(hidden, L"Hidden", 0);
    app.m_pMainWnd = &main;
    lines.EnableWindow(FALSE);  // off already: stays off afterwards

    app.EnableModeless(FALSE);
    EXPECT_FALSE(app.IsModelessEnabled());
    EXPECT_FALSE(chat.IsWindowEnabled());
    EXPECT_TRUE(main.IsWindowEnabled()) << "the main window is the modal window's owner's business";
    EXPECT_TRUE(hidden.IsWindowEnabled()) << "a hidden window is left alone";
    app.EnableModeless(FALSE);  // a nested phase
    app.EnableModeless(TRUE);
    EXPECT_FALSE(chat.IsWindowEnabled()) << "the outer phase still runs";
    app.EnableModeless(TRUE);
    EXPECT_TRUE(app.IsModelessEnabled());
    EXPECT_TRUE(chat.IsWindowEnabled());
    EXPECT_FALSE(lines.IsWindowEnabled());

    app.EnableModeless(TRUE);  // an end without a start turns nothing on
    EXPECT_FALSE(lines.IsWindowEnabled());
    EXPECT_TRUE(app.IsModelessEnabled());

    app.m_pMainWnd = nullptr;
    for (CWnd* w : {&main, &chat, &lines, &hidden})
        w->DestroyWindow();
}

}  // namespace
