// The recording displays without a media player (the screen player library
// is not part of this build): the display still opens for live use, takes
// its caption from the mode, ignores Enter and tells its owner when it is
// closed; nothing can be played, and the message player says so and closes.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/recording/recordingdisplay.h"

namespace {

namespace t = platform::ui::testing;

class Owner : public CWnd
{
public:
    Owner() { CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0); }
    ~Owner() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WMU_RECORDING_DISPLAY_CLOSED)
            closed.push_back(reinterpret_cast<HWND>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<HWND> closed;
};

class RecordingDisplayTest : public UiTest {};

TEST_F(RecordingDisplayTest, TheDisplayTakesItsCaptionFromTheModeAndTellsItsOwnerWhenClosed)
{
    ASSERT_FALSE(HasRecordingPlayer());
    EXPECT_FALSE(CDlgFileStorage::CanDisplayRecordings());
    Owner owner;
    struct Case {
        T_AUTORECORD_MODE mode;
        const wchar_t* caption;
        const wchar_t* shown;
    } cases[] = {
        {AUTORECORD_MODE_AUDIO, L"", L"Playing audio file"},
        {AUTORECORD_MODE_VIDEO, L"", L"Playing video file"},
        {AUTORECORD_MODE_AUDIO_AND_VIDEO, L"", L"Playing video file"},
        {AUTORECORD_MODE_AUDIO, L"Agent 12", L"Agent 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The window deletes itself when it closes.
        auto* display = new CDlgVideoCaptureDisplay(c.caption, nullptr, c.mode);
        display->SetNotifyWnd(&owner);
        ASSERT_TRUE(display->Display(nullptr));
        const HWND window = display->GetSafeHwnd();
        CString caption;
        display->GetWindowText(caption);
        EXPECT_EQ(caption, CString(c.shown));
        EXPECT_EQ((display->GetStyle() & WS_THICKFRAME) != 0, c.mode != AUTORECORD_MODE_AUDIO);
        // A live stream's header without its stream is refused.
        EXPECT_EQ(display->SendMessage(WMU_AVI_RECV_HEADER, 0, 0), 0);
        EXPECT_EQ(display->SendMessage(WMU_AVI_RECV_FRAME, 40, 0), 1);
        // Enter does not close it; Escape does, and the owner hears of it.
        display->SetFocus();
        t::Key(VK_RETURN);
        t::ProcessEvents();
        ASSERT_TRUE(::IsWindow(window));
        owner.closed.clear();
        t::Key(VK_ESCAPE);
        t::ProcessEvents();
        EXPECT_FALSE(::IsWindow(window));
        ASSERT_EQ(owner.closed.size(), 1u);
        EXPECT_EQ(owner.closed[0], window);
    }
}

TEST_F(RecordingDisplayTest, WithoutAPlayerNothingPlaysAndTheMessagePlayerCloses)
{
    auto* display = new CDlgVideoCaptureDisplay(L"", nullptr, AUTORECORD_MODE_AUDIO_AND_VIDEO);
    EXPECT_FALSE(display->Display(nullptr, L"/nowhere/screen.avi", L"/nowhere/call.wav"));
    ASSERT_NE(display->GetSafeHwnd(), nullptr);
    display->DestroyWindow();

    CDlgPlayMessage player;
    EXPECT_FALSE(player.PlayMessage(CString(), L"Caller 0612345", nullptr));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, std::wstring(L"Failed to open specific media file(s)!"));
    ASSERT_TRUE(t::WaitFor([&] { return player.GetSafeHwnd() == nullptr; }));
}

}  // namespace
