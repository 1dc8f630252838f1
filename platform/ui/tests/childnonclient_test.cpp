// Child windows that decide their own client area: WM_NCCALCSIZE shapes the
// client rectangle, the frame is painted through WM_NCPAINT over the peer,
// and the mouse over the frame arrives as non-client messages.
#include <QColor>
#include <QDir>
#include <QImage>

#include <vector>

#include "platform/ui/gui.h"
#include "uitest.h"

namespace {

namespace ui = platform::ui;
namespace t = platform::ui::testing;

constexpr int kStrip = 16;  // the right-hand strip the edit keeps for itself

struct Heard {
    UINT message;
    WPARAM wParam;
    POINT point;
};

// An edit that keeps a green strip at its right end, outside its client area.
class StripEdit : public CEdit {
public:
    std::vector<Heard> heard;
    int calcs = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCALCSIZE: {
            ++calcs;
            LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
            client.right -= kStrip;
            return r;
        }
        case WM_NCPAINT: {
            LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            RECT window;
            GetWindowRect(&window);
            HDC dc = ::GetWindowDC(m_hWnd);
            RECT strip{window.right - window.left - kStrip, 0, window.right - window.left, window.bottom - window.top};
            HBRUSH green = ::CreateSolidBrush(RGB(0, 255, 0));
            ::FillRect(dc, &strip, green);
            ::DeleteObject(green);
            ::ReleaseDC(m_hWnd, dc);
            return r;
        }
        case WM_NCHITTEST:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            heard.push_back(Heard{message, message == WM_NCHITTEST ? 0 : wParam,
                                  POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
            break;
        default:
            break;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }

    const Heard* Find(UINT message) const
    {
        for (const Heard& h : heard)
            if (h.message == message)
                return &h;
        return nullptr;
    }
};

class ChildNonClient : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 400, 200), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 210, 34), &parent, 7));
        edit.SetWindowText(L"some text");
        t::ProcessEvents();
    }
    void TearDown() override
    {
        if (::IsWindow(parent.m_hWnd))
            parent.DestroyWindow();
        UiTest::TearDown();
    }

    CWnd parent;
    StripEdit edit;
};

TEST_F(ChildNonClient, TheWindowsAnswerShapesTheClientAreaAndFollowsSizeChanges)
{
    CRect client;
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200) << "nothing is asked before the window takes its own area";
    EXPECT_EQ(edit.calcs, 0);

    EXPECT_FALSE(ui::SetOwnNonClientArea(parent.m_hWnd)) << "a top-level window's frame is the desktop's";
    ASSERT_TRUE(ui::SetOwnNonClientArea(edit.m_hWnd));
    EXPECT_TRUE(ui::HasOwnNonClientArea(edit.m_hWnd));
    EXPECT_EQ(edit.calcs, 1);
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200 - kStrip);
    EXPECT_EQ(client.Height(), 24);

    // Client and screen coordinates agree with the new area.
    POINT origin{0, 0};
    edit.ClientToScreen(&origin);
    CRect window;
    edit.GetWindowRect(&window);
    EXPECT_EQ(origin.x, window.left);

    // A new size asks again; a move alone does not.
    edit.SetWindowPos(nullptr, 0, 0, 150, 24, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(edit.calcs, 2);
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 150 - kStrip);
    edit.SetWindowPos(nullptr, 20, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(edit.calcs, 2);
    edit.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(edit.calcs, 3);

    // Let go: the styles decide again.
    ASSERT_TRUE(ui::SetOwnNonClientArea(edit.m_hWnd, false));
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 150);
}

TEST_F(ChildNonClient, TheFrameIsPaintedOverThePeerAndTheMouseOverItIsNonClient)
{
    ASSERT_TRUE(ui::SetOwnNonClientArea(edit.m_hWnd));
    ASSERT_TRUE(t::WaitFor([&] { return t::Grab(edit.m_hWnd).pixelColor(200 - kStrip / 2, 12) == QColor(0, 255, 0); }));
    const QImage image = t::Grab(edit.m_hWnd);
    EXPECT_NE(image.pixelColor(200 - kStrip - 3, 12), QColor(0, 255, 0)) << "the client area is the edit's own";
    QDir().mkpath(QStringLiteral(PLATFORMUI_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(edit.m_hWnd, std::string(PLATFORMUI_TEST_OUTPUT_DIR) + "/child-nonclient.png"));

    // Client points of the strip lie beyond the client width.
    const POINT onStrip{200 - kStrip + 5, 10};
    t::Click(edit.m_hWnd, onStrip);
    const Heard* down = edit.Find(WM_NCLBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(HTBORDER)) << "the default answer for a frame without a caption";
    POINT screen = onStrip;
    edit.ClientToScreen(&screen);
    EXPECT_EQ(down->point.x, screen.x);
    EXPECT_EQ(down->point.y, screen.y);
    EXPECT_NE(edit.Find(WM_NCLBUTTONUP), nullptr);
    EXPECT_EQ(edit.Find(WM_LBUTTONDOWN), nullptr);

    edit.heard.clear();
    t::Click(edit.m_hWnd, POINT{20, 10});
    const Heard* clientDown = edit.Find(WM_LBUTTONDOWN);
    ASSERT_NE(clientDown, nullptr);
    EXPECT_EQ(clientDown->point.x, 20);
    EXPECT_EQ(edit.Find(WM_NCLBUTTONDOWN), nullptr);
    EXPECT_EQ(edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTBORDER);
}

}  // namespace
