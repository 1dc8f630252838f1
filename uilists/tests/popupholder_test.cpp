// A child window shown in a popup holder and given back: the buttons by the
// flags, OK that the previous parent may veto, the close told to it.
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
    owner.SetFocus();
    EXPECT_TRUE(t::WaitFor([&] { return !owner.messages.empty(); }));
    EXPECT_EQ(owner.messages.back(), static_cast<UINT>(WM_POPUP_WINDOW_HOLDER_CLOSED));
    holder.DestroyWindow();
}

}  // namespace
