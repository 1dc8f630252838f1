// An edit box's formatting rectangle is its client area inside the margins;
// setting it moves the margins.
#include "platform/ui/controls.h"
#include "uitest.h"

namespace {

class EditRectTest : public UiTest {};

TEST_F(EditRectTest, TheFormattingRectangleFollowsTheMargins)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100),
                              nullptr, 0));
    for (DWORD style : {DWORD(0), DWORD(ES_MULTILINE)}) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 210, 40), &host, 3));
        CRect client, rect;
        edit.GetClientRect(&client);
        edit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
        CRect wanted(22, 0, client.right - 5, client.bottom);
        edit.SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&wanted));
        edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
        EXPECT_EQ(rect.left, 22) << style;
        EXPECT_EQ(rect.right, client.right - 5) << style;
        EXPECT_EQ(LOWORD(edit.GetMargins()), 22u);
        EXPECT_EQ(HIWORD(edit.GetMargins()), 5u);
        edit.DestroyWindow();
    }
    host.DestroyWindow();
}

}  // namespace
