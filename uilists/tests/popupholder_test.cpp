// A child window shown in a popup holder and given back: the buttons by the
// flags, OK that the previous parent may veto, the close told to it.
#include <QDir>

#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uilists/widgets/popupholder.h"

namespace {

namespace t = platform::ui::testing;

class Owner : public CWnd {
public:
    Owner() { CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
    ~Owner() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_POPUP_WINDOW_HOLDER_OK || message == WM_POPUP_WINDOW_HOLDER_CLOSED) {
            messages.push_back(message);
            return message == WM_POPUP_WINDOW_HOLDER_OK ? okReply : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;
    LRESULT okReply = 0;
};

class PopupHolderTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        child.Create(L"picker", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &owner, 77);
    }
    Owner owner;
    CStatic child;
};

TEST_F(PopupHolderTest, OkCanBeVetoedAndTheChildGoesHome)
{
    CPopupWindowHolder holder(PWH_SIZABLE | PWH_OK, QOR_IDD_POPUP_HOLDER);
    ASSERT_TRUE(holder.Create(CRect(50, 50, 350, 250), &owner, &child, 1));
    EXPECT_EQ(child.GetParent(), &holder);
    CRect childRect, okRect, cancelRect, client;
    holder.GetClientRect(&client);
    child.GetWindowRect(&childRect);
    holder.GetDlgItem(IDOK)->GetWindowRect(&okRect);
    holder.GetDlgItem(IDCANCEL)->GetWindowRect(&cancelRect);
    EXPECT_LT(okRect.right, cancelRect.left) << "OK left of Cancel";
    EXPECT_LE(childRect.bottom, okRect.top) << "the child above the buttons";

    owner.okReply = 1;
    t::Click(holder.GetDlgItem(IDOK)->GetSafeHwnd());
    EXPECT_EQ(owner.messages, std::vector<UINT>{WM_POPUP_WINDOW_HOLDER_OK});
    EXPECT_TRUE(holder.GetSafeHwnd() && holder.IsWindowVisible());
    owner.okReply = 0;
    t::Click(holder.GetDlgItem(IDOK)->GetSafeHwnd());
    EXPECT_EQ(owner.messages,
              (std::vector<UINT>{WM_POPUP_WINDOW_HOLDER_OK, WM_POPUP_WINDOW_HOLDER_OK, WM_POPUP_WINDOW_HOLDER_CLOSED}));
    holder.DestroyWindow();
    EXPECT_EQ(child.GetParent(), &owner);
}

TEST_F(PopupHolderTest, CloseOnlyShowsOneButtonCaptionedClose)
{
    CPopupWindowHolder holder(PWH_CLOSE, QOR_IDD_POPUP_HOLDER);
    ASSERT_TRUE(holder.Create(CRect(50, 50, 350, 250), &owner, &child, 1));
    EXPECT_FALSE(holder.GetDlgItem(IDOK)->IsWindowVisible());
    CString text;
    holder.GetDlgItem(IDCANCEL)->GetWindowText(text);
    EXPECT_EQ(text, L"Close");
    t::Click(holder.GetDlgItem(IDCANCEL)->GetSafeHwnd());
    EXPECT_EQ(owner.messages, std::vector<UINT>{WM_POPUP_WINDOW_HOLDER_CLOSED});
    CPopupWindowHolder refused(PWH_OK, QOR_IDD_POPUP_HOLDER);
    EXPECT_FALSE(refused.Create(CRect(0, 0, 10, 10), &owner, nullptr, 1));
    EXPECT_FALSE(refused.GetSafeHwnd());
}

TEST_F(PopupHolderTest, TheFocusClosingHolderClosesWhenTheFocusLeaves)
{
    CFocusClosePopupWindowHolder holder(PWH_OK, QOR_IDD_POPUP_HOLDER);
    ASSERT_TRUE(holder.Create(CRect(50, 50, 350, 250), &owner, &child, 1));
    t::ProcessEvents();
    EXPECT_FALSE(holder.CheckShouldClose()) << "the focus is inside";
    // Switched off, the holder stays when the focus leaves; on again, it goes.
    holder.DisableAutoClose();
    owner.SetFocus();
    EXPECT_TRUE(holder.CheckShouldClose());
    t::ProcessEvents(60);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_TRUE(holder.EnableAutoClose());
    EXPECT_TRUE(t::WaitFor([&] { return !owner.messages.empty(); }));
    EXPECT_EQ(owner.messages.back(), static_cast<UINT>(WM_POPUP_WINDOW_HOLDER_CLOSED));
    holder.DestroyWindow();
}

// The holder with caption buttons: its frame is the layer's, and the
// buttons in it are pressed with the mouse as a user presses them.
class CaptionButtonsTest : public PopupHolderTest {
protected:
    // The client point over a caption button's middle.
    static POINT OverButton(CWnd& window, const CQorCaptionButton* button)
    {
        CRect windowRect;
        window.GetWindowRect(&windowRect);
        CPoint origin(0, 0);
        window.ClientToScreen(&origin);
        const CPoint centre = button->GetRect().CenterPoint();
        return POINT{windowRect.left + centre.x - origin.x, windowRect.top + centre.y - origin.y};
    }
};

TEST_F(CaptionButtonsTest, ThePinSwitchesClosingOnFocusLossAndCloseEndsThePopup)
{
    CPopupWindowHolderCB holder(PWH_SIZABLE | PWH_OK | PWH_PIN, QOR_IDD_POPUP_HOLDER);
    holder.SetCaption(L"Agent details");
    ASSERT_TRUE(holder.Create(CRect(60, 60, 420, 300), &owner, &child, 1));
    t::ProcessEvents();
    EXPECT_TRUE(platform::ui::HasLayerDrawnFrame(holder.GetSafeHwnd()));
    CQorCaptionButton* close = holder.GetCaptionButton(QOR_CAPTION_BUTTON_CLOSE);
    CQorCaptionButton* pin = holder.GetCaptionButton(static_cast<UINT>(ID_QOR_CAPTION_PIN));
    ASSERT_NE(close, nullptr);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(holder.GetCaptionButtonCount(), 2);
    EXPECT_TRUE(pin->GetChecked()) << "the pin starts as the closing is: on";
    EXPECT_LT(pin->GetRect().right, close->GetRect().left) << "the first button added is the rightmost";
    EXPECT_FALSE(close->GetRect().IsRectEmpty());
    QDir().mkpath(QStringLiteral(UILISTS_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(holder.GetSafeHwnd(), std::string(UILISTS_TEST_OUTPUT_DIR) + "/popup-caption-buttons.png"));

    // Unpinned, the popup stays when the focus goes elsewhere.
    t::Click(holder.GetSafeHwnd(), OverButton(holder, pin));
    ASSERT_TRUE(t::WaitFor([&] { return !holder.IsAutoClose(); }));
    EXPECT_FALSE(pin->GetChecked());
    owner.SetFocus();
    t::ProcessEvents(60);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_TRUE(holder.IsWindowVisible());

    // The close button ends it as Cancel does.
    t::Click(holder.GetSafeHwnd(), OverButton(holder, close));
    ASSERT_TRUE(t::WaitFor([&] { return !owner.messages.empty(); }));
    EXPECT_EQ(owner.messages, std::vector<UINT>{WM_POPUP_WINDOW_HOLDER_CLOSED});
    holder.DestroyWindow();
}

TEST_F(CaptionButtonsTest, PinnedAgainItClosesOnFocusLossAndMaximiseFollowsTheWindow)
{
    CPopupWindowHolderCB holder(PWH_SIZABLE | PWH_CLOSE | PWH_PIN, QOR_IDD_POPUP_HOLDER);
    ASSERT_TRUE(holder.AddCaptionButton(QOR_CAPTION_BUTTON_MAXIMIZE));
    EXPECT_FALSE(holder.AddCaptionButton(QOR_CAPTION_BUTTON_MAXIMIZE)) << "one button per command";
    EXPECT_FALSE(holder.AddCaptionButton(static_cast<QOR_CAPTION_BUTTON_TYPE>(9)));
    EXPECT_FALSE(holder.AddCaptionButton(static_cast<CQorCaptionButton*>(nullptr)));
    ASSERT_TRUE(holder.Create(CRect(60, 60, 420, 300), &owner, &child, 1));
    t::ProcessEvents();
    EXPECT_TRUE(holder.GetStyle() & WS_MAXIMIZEBOX);
    CQorCaptionButton* maximize = holder.GetCaptionButton(QOR_CAPTION_BUTTON_MAXIMIZE);
    ASSERT_NE(maximize, nullptr);

    t::Click(holder.GetSafeHwnd(), OverButton(holder, maximize));
    ASSERT_TRUE(t::WaitFor([&] { return (holder.GetStyle() & WS_MAXIMIZE) != 0; }));
    EXPECT_TRUE(holder.IsCaptionButtonChecked(QOR_CAPTION_BUTTON_MAXIMIZE));
    holder.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(holder.IsCaptionButtonChecked(QOR_CAPTION_BUTTON_MAXIMIZE)) << "the button follows the window";

    // Off and on again: closing on focus loss is back.
    CQorCaptionButton* pin = holder.GetCaptionButton(QOR_CAPTION_BUTTON_PIN);
    ASSERT_NE(pin, nullptr);
    t::Click(holder.GetSafeHwnd(), OverButton(holder, pin));
    ASSERT_TRUE(t::WaitFor([&] { return !holder.IsAutoClose(); }));
    t::Click(holder.GetSafeHwnd(), OverButton(holder, pin));
    ASSERT_TRUE(t::WaitFor([&] { return holder.IsAutoClose() && pin->GetChecked(); }));
    owner.SetFocus();
    ASSERT_TRUE(t::WaitFor([&] { return !owner.messages.empty(); }));
    EXPECT_EQ(owner.messages.back(), static_cast<UINT>(WM_POPUP_WINDOW_HOLDER_CLOSED));
    holder.DestroyWindow();
}

// Dragging the caption moves the popup; a drag that starts on a caption
// button never moves it.
TEST_F(CaptionButtonsTest, TheCaptionMovesThePopupButItsButtonsDoNot)
{
    CPopupWindowHolderCB holder(PWH_SIZABLE | PWH_CLOSE | PWH_PIN, QOR_IDD_POPUP_HOLDER);
    ASSERT_TRUE(holder.Create(CRect(60, 60, 420, 300), &owner, &child, 1));
    t::ProcessEvents();
    holder.StopAutoClose();
    CQorCaptionButton* pin = holder.GetCaptionButton(QOR_CAPTION_BUTTON_PIN);
    ASSERT_NE(pin, nullptr);
    CRect start;
    holder.GetWindowRect(&start);
    const POINT onPin = OverButton(holder, pin);
    const BOOL pinned = pin->GetChecked();
    t::Drag(holder.GetSafeHwnd(), onPin, POINT{onPin.x + 40, onPin.y + 30});
    CRect now;
    holder.GetWindowRect(&now);
    EXPECT_EQ(now, start);
    // Released away from every button: no command, and the mouse is free.
    EXPECT_EQ(pin->GetChecked(), pinned);
    EXPECT_EQ(::GetCapture(), nullptr);

    const POINT onCaption{onPin.x - 150, onPin.y};  // left of every button, still in the caption
    CPoint screen(onCaption);
    holder.ClientToScreen(&screen);
    ASSERT_EQ(holder.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCAPTION);
    t::Drag(holder.GetSafeHwnd(), onCaption, POINT{onCaption.x + 40, onCaption.y + 30});
    holder.GetWindowRect(&now);
    EXPECT_EQ(now, CRect(start.left + 40, start.top + 30, start.right + 40, start.bottom + 30));
    holder.DestroyWindow();
}

}  // namespace
