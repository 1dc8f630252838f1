// Top-level windows whose frame the layer draws: the frame and caption are
// painted through WM_NCPAINT, the mouse over them arrives as non-client
// messages with the hit code the window gives, a captured mouse gets client
// messages wherever it is, and the close box closes the window.
#include <QColor>
#include <QDir>
#include <QImage>

#include <vector>

#include "platform/ui/gui.h"
#include "uitest.h"

namespace {

namespace ui = platform::ui;
namespace t = platform::ui::testing;

struct Heard {
    UINT message;
    WPARAM wParam;
    POINT point;
};

class FramedWindow : public CWnd {
public:
    std::vector<Heard> heard;
    bool captureOnCaptionPress = false;
    bool marked = false;  // draws a green square in the caption after the frame
    int ncPaints = 0;
    bool destroyed = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCHITTEST:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_SYSCOMMAND:
            heard.push_back(Heard{message, message == WM_NCHITTEST ? 0 : wParam,
                                  POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
            break;
        default:
            break;
        }
        if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION && captureOnCaptionPress) {
            SetCapture();
            return 0;
        }
        if (message == WM_LBUTTONUP && GetCapture() == this)
            ReleaseCapture();
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
            ::FillRect(dc, &client, red);
            ::DeleteObject(red);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        if (message == WM_NCPAINT) {
            ++ncPaints;
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            if (marked) {
                HDC dc = ::GetWindowDC(m_hWnd);
                RECT square{10, 8, 18, 16};
                HBRUSH green = ::CreateSolidBrush(RGB(0, 255, 0));
                ::FillRect(dc, &square, green);
                ::DeleteObject(green);
                ::ReleaseDC(m_hWnd, dc);
            }
            return r;
        }
        if (message == WM_NCDESTROY)
            destroyed = true;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<UINT> Messages() const
    {
        std::vector<UINT> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }
    const Heard* Find(UINT message) const
    {
        for (const Heard& h : heard)
            if (h.message == message)
                return &h;
        return nullptr;
    }
};

class LayerFrame : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"Framed by the layer",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, CRect(100, 100, 500, 400),
                                    nullptr, 0));
        ASSERT_TRUE(ui::SetLayerDrawnFrame(window.m_hWnd));
        window.ShowWindow(SW_SHOW);
        t::ProcessEvents();
        ::GetWindowRect(window.m_hWnd, &windowRect);
        POINT origin{0, 0};
        ::ClientToScreen(window.m_hWnd, &origin);
        clientOrigin = origin;
        ::GetClientRect(window.m_hWnd, &client);
    }
    void TearDown() override
    {
        if (::IsWindow(window.m_hWnd))
            window.DestroyWindow();
        UiTest::TearDown();
    }

    // A point of the caption in client coordinates (above the client area).
    POINT CaptionPoint(int x) const { return POINT{x, (windowRect.top + 4 - clientOrigin.y) / 2}; }

    FramedWindow window;
    RECT windowRect{};
    POINT clientOrigin{};
    RECT client{};
};

TEST_F(LayerFrame, OnlyTopLevelWindowsTakeALayerFrameAndTheClientAreaKeepsItsPlace)
{
    EXPECT_TRUE(ui::HasLayerDrawnFrame(window.m_hWnd));
    CWnd child;
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &window, 1));
    EXPECT_FALSE(ui::SetLayerDrawnFrame(child.m_hWnd));
    EXPECT_FALSE(ui::SetLayerDrawnFrame(nullptr));

    // The caption lies above the client area, inside the window rectangle.
    EXPECT_GT(clientOrigin.y, windowRect.top + 10);
    EXPECT_EQ(windowRect.right - windowRect.left, 400);
    EXPECT_EQ(windowRect.bottom - windowRect.top, 300);
    EXPECT_LT(client.right, 400);

    // A child sits at its client position, under the caption.
    RECT childRect;
    child.GetWindowRect(&childRect);
    EXPECT_EQ(childRect.left, clientOrigin.x);
    EXPECT_EQ(childRect.top, clientOrigin.y);
}

TEST_F(LayerFrame, FrameAndCaptionArePaintedAndWhatTheWindowAddsStays)
{
    ASSERT_TRUE(t::WaitFor([&] { return window.ncPaints > 0; }));
    QImage image = t::Grab(window.m_hWnd);
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 300);
    const int captionY = (clientOrigin.y - windowRect.top) / 2 + 2;
    const QColor caption = image.pixelColor(200, captionY);
    const COLORREF active = ::GetSysColor(COLOR_ACTIVECAPTION), inactive = ::GetSysColor(COLOR_INACTIVECAPTION);
    const QColor activeColour(GetRValue(active), GetGValue(active), GetBValue(active));
    const QColor inactiveColour(GetRValue(inactive), GetGValue(inactive), GetBValue(inactive));
    EXPECT_TRUE(caption == activeColour || caption == inactiveColour) << caption.name().toStdString();
    const int clientTop = clientOrigin.y - windowRect.top;
    EXPECT_EQ(image.pixelColor(200, clientTop + 50), QColor(255, 0, 0));

    // WM_NCPAINT sent outside painting: the frame is painted again, and what
    // the window draws on its window DC then is on the screen.
    window.marked = true;
    window.SendMessage(WM_NCPAINT, 1, 0);
    ASSERT_TRUE(t::WaitFor([&] { return t::Grab(window.m_hWnd).pixelColor(14, 12) == QColor(0, 255, 0); }));
    QDir().mkpath(QStringLiteral(PLATFORMUI_TEST_OUTPUT_DIR));
    EXPECT_TRUE(t::SavePng(window.m_hWnd, std::string(PLATFORMUI_TEST_OUTPUT_DIR) + "/layer-frame.png"));
}

TEST_F(LayerFrame, MouseOverTheFrameArrivesAsNonClientMessages)
{
    const POINT onCaption = CaptionPoint(60);
    t::Click(window.m_hWnd, onCaption);
    const std::vector<UINT> heard = window.Messages();
    ASSERT_GE(heard.size(), 3u);
    const Heard* down = window.Find(WM_NCLBUTTONDOWN);
    const Heard* up = window.Find(WM_NCLBUTTONUP);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(down->point.x, clientOrigin.x + onCaption.x);  // screen coordinates
    EXPECT_EQ(down->point.y, clientOrigin.y + onCaption.y);
    EXPECT_EQ(window.Find(WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(heard.front(), WM_NCHITTEST);

    // The client area still hears client messages in client coordinates.
    window.heard.clear();
    t::Click(window.m_hWnd, POINT{30, 40});
    const Heard* clientDown = window.Find(WM_LBUTTONDOWN);
    ASSERT_NE(clientDown, nullptr);
    EXPECT_EQ(clientDown->point.x, 30);
    EXPECT_EQ(clientDown->point.y, 40);
    EXPECT_EQ(window.Find(WM_NCLBUTTONDOWN), nullptr);
}

TEST_F(LayerFrame, AWindowHoldingTheMouseHearsClientMessagesOverItsFrame)
{
    window.captureOnCaptionPress = true;
    const POINT onCaption = CaptionPoint(80);
    t::Click(window.m_hWnd, onCaption);
    const Heard* up = window.Find(WM_LBUTTONUP);
    ASSERT_NE(up, nullptr) << "the release of a captured press is a client message";
    EXPECT_EQ(up->point.x, onCaption.x);
    EXPECT_EQ(up->point.y, onCaption.y);
    EXPECT_LT(up->point.y, 0);
    EXPECT_EQ(window.Find(WM_NCLBUTTONUP), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(LayerFrame, TheCloseBoxClosesTheWindowAndABorderIsNoCaption)
{
    // The right end of the caption is the close box.
    const int width = windowRect.right - windowRect.left;
    const POINT onClose = CaptionPoint(width - (clientOrigin.x - windowRect.left) - 12);
    POINT screen = onClose;
    ::ClientToScreen(window.m_hWnd, &screen);
    EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCLOSE);
    EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(windowRect.left + 1, windowRect.top + 150)), HTLEFT);
    EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(windowRect.right - 1, windowRect.bottom - 1)),
              HTBOTTOMRIGHT);
    EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(clientOrigin.x + 5, clientOrigin.y + 5)), HTCLIENT);
    EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(windowRect.right + 5, windowRect.top)), HTNOWHERE);

    t::Click(window.m_hWnd, onClose);
    const Heard* command = window.Find(WM_SYSCOMMAND);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_TRUE(window.destroyed);
}

}  // namespace
