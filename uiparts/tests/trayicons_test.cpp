// Tray icons: numbering, the shell record's texts, clicks turned into
// commands for the bound target, the end of the session told to targets.
#include <vector>

#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorproperty.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/qortrayicons.h"

namespace {

namespace t = platform::ui::testing;

constexpr UINT kTrayIcon = 33201;
const DWORD kPixels[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
const platform::ui::ResourceRegistrar g_icons("uiparts_tests_tray", [](HINSTANCE m) {
    platform::ui::RegisterBitmap(m, {kTrayIcon, 2, 2, kPixels});
});

class Listener : public CCommandTarget {
public:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        auto* property = dynamic_cast<CQorProperty*>(command->GetCommandData());
        int value = -1;
        bool flag = false;
        if (property && !property->GetIntValue(value) && property->GetBoolValue(flag))
            value = flag ? 1 : 0;
        received.emplace_back(command->GetCommandID(), value);
        return TRUE;
    }
    std::vector<std::pair<UINT, int>> received;
};

class TrayIconsTest : public UiTest {
protected:
    void TearDown() override
    {
        CQorTrayIconsManager::DestroySingleton();
        UiTest::TearDown();
    }
};

TEST_F(TrayIconsTest, IconsAreNumberedAndClicksReachTheirTargets)
{
    CQorTrayIconsManager& tray = CQorTrayIconsManager::GetInstance();
    const CString longText(L'x', 300);
    const UINT first = tray.InstallIcon(kTrayIcon, longText, TRUE);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(tray.InstallIcon(static_cast<HICON>(nullptr), L"none", FALSE), 0u) << "no icon: refused";
    EXPECT_EQ(tray.InstallIcon(31999u, L"missing", FALSE), 0u);
    const UINT second = tray.InstallIcon(kTrayIcon, L"Supervisor", FALSE);
    EXPECT_EQ(second, 2u) << "failures consume no id";

    auto icons = platform::ui::TrayIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].tip.size(), 127u);
    EXPECT_EQ(icons[0].balloon.size(), 255u);
    EXPECT_EQ(icons[1].tip, L"Supervisor");

    EXPECT_FALSE(tray.UpdateIconInfo(0, L"x", FALSE));
    EXPECT_FALSE(tray.UpdateIconInfo(99, L"x", FALSE));
    EXPECT_FALSE(tray.SetTrayIconNotifier(99, nullptr));
    EXPECT_TRUE(tray.UpdateIconInfo(second, L"Supervisor - 3 alarms", FALSE));
    EXPECT_EQ(platform::ui::TrayIcons()[1].tip, L"Supervisor - 3 alarms");

    // A click on an icon without a target does nothing; with one, a command.
    HWND notify = tray.GetTrayIconNotifyWnd()->GetSafeHwnd();
    EXPECT_EQ(::SendMessage(notify, WM_QOR_TRAY_CALLBACK, second, WM_LBUTTONUP), 0);
    boost::intrusive_ptr<Listener> listener(new Listener);
    EXPECT_TRUE(tray.SetTrayIconNotifier(second, listener));
    ASSERT_TRUE(platform::ui::SimulateTrayEvent(notify, second, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(t::WaitFor([&] { return !listener->received.empty(); }));
    EXPECT_EQ(listener->received[0], std::make_pair(MMID_TRAY_ICON_EVENT, static_cast<int>(WM_LBUTTONDBLCLK)));

    ::SendMessage(notify, WM_ENDSESSION, TRUE, 0);
    ASSERT_EQ(listener->received.size(), 2u);
    EXPECT_EQ(listener->received[1], std::make_pair(MMID_TRAY_ICON_SESSION_ENDING, 1));

    EXPECT_TRUE(tray.RemoveIcon(first));
    EXPECT_FALSE(tray.RemoveIcon(first)) << "the shell knows it no more";
    EXPECT_EQ(platform::ui::TrayIcons().size(), 1u);
}

}  // namespace
