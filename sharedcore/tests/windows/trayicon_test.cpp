// The tray icon: showing and animating icons without needless repeats,
// balloons that stop after the user dismissed one, click handlers, and the
// ready-made reminder texts and icons.
#include "platform/ui/shell.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/trayiconutility.h"

namespace {

namespace t = platform::ui::testing;

const platform::ui::TrayIcon* Ours()
{
    static std::vector<platform::ui::TrayIcon> icons;
    icons = platform::ui::TrayIcons();
    for (const auto& icon : icons)
        if (icon.id == ZUN_TRAY_ICON_ID)
            return &icon;
    return nullptr;
}

HICON FakeIcon(int n)
{
    return reinterpret_cast<HICON>(static_cast<intptr_t>(0x7000 + n));
}

TEST(TrayTexts, RemindersIconsAndColumnNames)
{
    EXPECT_EQ(FormatTrayReminder(0, 2, 1), CString(L"You have 2 old message and 1 for callback"));
    EXPECT_EQ(FormatTrayReminder(1, 0, 0), CString(L"You have 1 very old message"));
    EXPECT_EQ(FormatTrayReminder(3, 0, 4), CString(L"You have 3 very old message and 4 for callback"));
    EXPECT_TRUE(FormatTrayReminder(0, 0, 0).IsEmpty());
    const std::pair<int, UINT> minutes[] = {{-61, 18156}, {-60, 18155}, {-6, 18155}, {-5, 18154},
                                            {4, 18154},   {5, 18153},   {19, 18153}, {20, 0}};
    for (const auto& [m, icon] : minutes)
        EXPECT_EQ(TrayCallBackIconID(m), icon) << m;
    EXPECT_EQ(GetDefaultColumnName(0), CString(L"Call Code Name"));
    EXPECT_EQ(GetDefaultColumnName(1), CString(L"Code ID"));
    EXPECT_TRUE(GetDefaultColumnName(2).IsEmpty());
}

class TrayTest : public UiTest {};

TEST_F(TrayTest, IconsAnimateAndAnEqualShowChangesNothing)
{
    CTrayIconUtility tray;
    CTrayIconUtility late;
    EXPECT_EQ(ShowTrayIconCallBack(late, 25), 1);
    EXPECT_FALSE(late.IsAdded()) << "20 minutes or more: nothing yet";
    const HICON icons[2] = {FakeIcon(1), FakeIcon(2)};
    ASSERT_TRUE(tray.Show(icons, 2, 50, FALSE));
    ASSERT_NE(Ours(), nullptr);
    EXPECT_EQ(Ours()->icon, FakeIcon(1));
    EXPECT_TRUE(tray.IsAnimating());
    ASSERT_TRUE(t::WaitFor([&] { return Ours() && Ours()->icon == FakeIcon(2); }));
    // The same icons again: nothing restarts.
    const int current = tray.GetCurrentIcon();
    EXPECT_EQ(tray.Show(icons, 2, 50, FALSE), 1);
    EXPECT_EQ(tray.GetCurrentIcon(), current);
    tray.Show(icons, 1, 50, TRUE);
    EXPECT_FALSE(tray.IsAnimating());
    EXPECT_EQ(Ours()->icon, FakeIcon(1));
    EXPECT_TRUE(tray.Hide());
    EXPECT_EQ(Ours(), nullptr);
}

void CountClick(void* counter)
{
    ++*static_cast<int*>(counter);
}

TEST_F(TrayTest, ADismissedBalloonStopsLaterBalloonsUntilForced)
{
    CTrayIconUtility tray;
    int clicks = 0;
    EXPECT_EQ(tray.SetHandler(3, WM_LBUTTONUP, &CountClick, &clicks), 1);
    EXPECT_EQ(tray.SetHandler(9, WM_LBUTTONUP, &CountClick, &clicks), 0);
    ASSERT_TRUE(ShowTrayToolTipInfo(tray, 0, 2, 1));
    ASSERT_NE(Ours(), nullptr);
    EXPECT_EQ(Ours()->balloon, std::wstring(L"You have 2 old message and 1 for callback"));
    tray.SendMessage(ZUN_TRAY_CALLBACK_MESSAGE, ZUN_TRAY_ICON_ID, WM_LBUTTONUP);
    EXPECT_EQ(clicks, 1);
    // The user closes the balloon.
    tray.SendMessage(ZUN_TRAY_CALLBACK_MESSAGE, ZUN_TRAY_ICON_ID, NIN_BALLOONUSERCLICK);
    EXPECT_FALSE(tray.GetBShowBaloon());
    tray.SetToolTipInfo(L"T", L"new text", L"new tip", 1, 7, FALSE);
    EXPECT_EQ(Ours()->tip, std::wstring(L"new tip"));
    EXPECT_NE(Ours()->balloon, std::wstring(L"new text")) << "only the tip changes";
    tray.SetToolTipInfo(L"T", L"forced", L"tip", 1, 8, TRUE);
    EXPECT_EQ(Ours()->balloon, std::wstring(L"forced"));
    EXPECT_TRUE(tray.GetBShowBaloon());
}

}  // namespace
