// Top-level windows whose frame the layer draws: the frame and caption are
// painted through WM_NCPAINT, the mouse over them arrives as non-client
// messages with the hit code the window gives, a captured mouse gets client
// messages wherever it is, and the close box closes the window.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <vector>

#include "../src/internal.h"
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

TEST_F(LayerFrame, TheMouseMovingOverTheCaptionIsHitTestedAndHeardAsANonClientMove)
{
    QWidget* widget = ui::detail::State(window.m_hWnd)->widget;
    ASSERT_NE(widget, nullptr);
    const int captionY = (clientOrigin.y - windowRect.top) / 2;
    QTest::mouseMove(widget, QPoint(70, captionY));
    const std::vector<UINT> heard = window.Messages();
    const auto move = std::find(heard.begin(), heard.end(), UINT(WM_NCMOUSEMOVE));
    ASSERT_NE(move, heard.end());
    ASSERT_NE(move, heard.begin());
    EXPECT_EQ(*(move - 1), UINT(WM_NCHITTEST)) << "the hit test comes first";
    const Heard* nc = window.Find(WM_NCMOUSEMOVE);
    EXPECT_EQ(nc->wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(nc->point.x, windowRect.left + 70);
    EXPECT_EQ(nc->point.y, windowRect.top + captionY);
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

namespace {

// What a move or size from the frame tells the window, in order.
class TrackedWindow : public FramedWindow {
public:
    std::vector<UINT> sizeMove;  // WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING/WM_SIZING, WM_EXITSIZEMOVE
    std::vector<WPARAM> commands;
    std::vector<WPARAM> sizingEdges;
    int extraTop = 0;  // client area pushed down by the window's own WM_NCCALCSIZE
    int ncCalcs = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SYSCOMMAND:
            commands.push_back(wParam);
            break;
        case WM_ENTERSIZEMOVE:
        case WM_EXITSIZEMOVE:
        case WM_MOVING:
            if (sizeMove.empty() || sizeMove.back() != message)
                sizeMove.push_back(message);
            break;
        case WM_SIZING:
            sizingEdges.push_back(wParam);
            if (sizeMove.empty() || sizeMove.back() != message)
                sizeMove.push_back(message);
            break;
        case WM_NCCALCSIZE: {
            ++ncCalcs;
            const LRESULT r = FramedWindow::WindowProc(message, wParam, lParam);
            auto* c = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            c->top += extraTop;
            return r;
        }
        default:
            break;
        }
        return FramedWindow::WindowProc(message, wParam, lParam);
    }
};

class LayerFrameTracking : public UiTest {
protected:
    void Open(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, int extraTop = 0)
    {
        window.extraTop = extraTop;
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"Tracked", style, CRect(100, 100, 500, 400), nullptr,
                                    0));
        ASSERT_TRUE(ui::SetLayerDrawnFrame(window.m_hWnd));
        window.ShowWindow(SW_SHOW);
        t::ProcessEvents();
        ::GetWindowRect(window.m_hWnd, &start);
        POINT origin{0, 0};
        ::ClientToScreen(window.m_hWnd, &origin);
        clientOrigin = origin;
    }
    void TearDown() override
    {
        if (::IsWindow(window.m_hWnd))
            window.DestroyWindow();
        UiTest::TearDown();
    }
    // Client coordinates of a point given relative to the window's corner.
    POINT FromCorner(int x, int y) const { return POINT{start.left + x - clientOrigin.x, start.top + y - clientOrigin.y}; }
    RECT Now() const
    {
        RECT r;
        ::GetWindowRect(window.m_hWnd, &r);
        return r;
    }

    TrackedWindow window;
    RECT start{};
    POINT clientOrigin{};
};

// The window decides its client area through WM_NCCALCSIZE, at once and on
// every change of size or frame; the caption strip is what lies above it.
TEST_F(LayerFrameTracking, TheWindowsOwnClientAreaIsKeptAndFollowsItsSize)
{
    Open();
    EXPECT_GT(window.ncCalcs, 0);
    RECT client;
    ::GetClientRect(window.m_hWnd, &client);
    const int top = clientOrigin.y - start.top, height = client.bottom;
    CWnd child;
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &window, 1));

    // The window now wants 30 more pixels of caption: told on a frame change.
    window.extraTop = 30;
    window.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    POINT origin{0, 0};
    ::ClientToScreen(window.m_hWnd, &origin);
    EXPECT_EQ(origin.y - start.top, top + 30);
    ::GetClientRect(window.m_hWnd, &client);
    EXPECT_EQ(client.bottom, height - 30);
    RECT childRect;
    child.GetWindowRect(&childRect);
    EXPECT_EQ(childRect.top, origin.y) << "a child sits in the client area the window chose";

    const int calcs = window.ncCalcs;
    window.SetWindowPos(nullptr, 0, 0, 400, 360, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GT(window.ncCalcs, calcs);
    ::GetClientRect(window.m_hWnd, &client);
    EXPECT_EQ(client.bottom, height - 30 + 60);

    // The caption is painted down to the client area the window chose.
    window.ncPaints = 0;
    ::RedrawWindow(window.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    ASSERT_TRUE(t::WaitFor([&] { return window.ncPaints > 0; }));
    const QImage image = t::Grab(window.m_hWnd);
    const COLORREF active = ::GetSysColor(COLOR_ACTIVECAPTION), inactive = ::GetSysColor(COLOR_INACTIVECAPTION);
    const QColor low = image.pixelColor(200, top + 20);
    EXPECT_TRUE(low == QColor(GetRValue(active), GetGValue(active), GetBValue(active)) ||
                low == QColor(GetRValue(inactive), GetGValue(inactive), GetBValue(inactive)))
        << low.name().toStdString();
}

// A drag on the caption moves the window through SC_MOVE, a drag on a
// border sizes it through SC_SIZE with the edge, within its tracking limits.
TEST_F(LayerFrameTracking, DraggingTheCaptionMovesAndABorderSizesTheWindow)
{
    Open();
    t::Drag(window.m_hWnd, FromCorner(60, 10), FromCorner(110, 40));
    RECT r = Now();
    EXPECT_EQ(r.left, start.left + 50);
    EXPECT_EQ(r.top, start.top + 30);
    EXPECT_EQ(r.right - r.left, 400);
    ASSERT_FALSE(window.commands.empty());
    EXPECT_EQ(window.commands.front(), static_cast<WPARAM>(SC_MOVE | HTCAPTION));
    EXPECT_EQ(window.sizeMove, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}));

    // Each drag starts where the last one left the window; the changes of
    // its edges (left, top, right, bottom) follow the mouse.
    const int leastWidth = ::GetSystemMetrics(SM_CXMINTRACK);
    const struct {
        const char* edge;
        bool fromRight, fromBottom, fromMiddle;  // where on the frame the drag starts
        int dx, dy;
        WPARAM command;
    } cases[] = {
        {"bottom-right", true, true, false, 40, 20, SC_SIZE | WMSZ_BOTTOMRIGHT},
        {"left", false, false, true, -30, 0, SC_SIZE | WMSZ_LEFT},
        {"left past the least width", false, false, true, 1000, 0, SC_SIZE | WMSZ_LEFT},
        {"top", false, false, false, 0, -25, SC_SIZE | WMSZ_TOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        start = Now();
        POINT origin{0, 0};
        ::ClientToScreen(window.m_hWnd, &origin);
        clientOrigin = origin;
        const int width = start.right - start.left, height = start.bottom - start.top;
        POINT from = c.fromMiddle ? FromCorner(1, height / 2) : FromCorner(width / 2, 1);
        if (c.fromRight || c.fromBottom)
            from = FromCorner(width - 1, height - 1);
        window.commands.clear();
        window.sizingEdges.clear();
        t::Drag(window.m_hWnd, from, POINT{from.x + c.dx, from.y + c.dy});
        const RECT now = Now();
        ASSERT_FALSE(window.commands.empty());
        EXPECT_EQ(window.commands.front(), c.command);
        ASSERT_FALSE(window.sizingEdges.empty());
        EXPECT_EQ(window.sizingEdges.back(), c.command & 0xF);
        if (c.command == (SC_SIZE | WMSZ_BOTTOMRIGHT)) {
            EXPECT_EQ(now.right, start.right + c.dx);
            EXPECT_EQ(now.bottom, start.bottom + c.dy);
            EXPECT_EQ(now.left, start.left);
        } else if (c.command == (SC_SIZE | WMSZ_LEFT)) {
            EXPECT_EQ(now.right, start.right);
            EXPECT_EQ(now.left, std::min<LONG>(start.left + c.dx, start.right - leastWidth));
        } else {
            EXPECT_EQ(now.top, start.top + c.dy);
            EXPECT_EQ(now.bottom, start.bottom);
        }
    }
    EXPECT_EQ(Now().right - Now().left, leastWidth);
}

// A right click on the caption opens the system menu, whose choice comes
// back as a system command; a right click in the client area does not.
TEST_F(LayerFrameTracking, ARightClickOnTheCaptionOpensTheSystemMenu)
{
    Open();
    constexpr UINT kOwnCommand = 0x0110;
    ::AppendMenuW(::GetSystemMenu(window.m_hWnd, FALSE), MF_STRING, kOwnCommand, L"Own");
    t::ChooseInNextPopupMenu(kOwnCommand);
    t::RightClick(window.m_hWnd, FromCorner(80, 10));
    EXPECT_EQ(t::PendingPopupMenuChoices(), 0u);
    EXPECT_NE(std::find(window.commands.begin(), window.commands.end(), WPARAM(kOwnCommand)), window.commands.end());

    window.commands.clear();
    t::RightClick(window.m_hWnd, POINT{30, 30});
    EXPECT_TRUE(window.commands.empty());
}

// A window with a layer-drawn frame that cannot be sized keeps its size
// when its border is dragged; maximised, it is not moved by its caption.
TEST_F(LayerFrameTracking, AFixedOrMaximisedWindowStaysPut)
{
    Open(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    const int width = start.right - start.left;
    t::Drag(window.m_hWnd, FromCorner(width - 1, 150), FromCorner(width + 40, 150));
    RECT now = Now();
    EXPECT_EQ(now.right - now.left, width);

    window.ShowWindow(SW_SHOWMAXIMIZED);
    t::ProcessEvents();
    const RECT maximised = Now();
    start = maximised;
    POINT origin{0, 0};
    ::ClientToScreen(window.m_hWnd, &origin);
    clientOrigin = origin;
    t::Drag(window.m_hWnd, FromCorner(60, 10), FromCorner(120, 60));
    now = Now();
    EXPECT_EQ(now.left, maximised.left);
    EXPECT_EQ(now.top, maximised.top);
}

}  // namespace
