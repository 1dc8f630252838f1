// Splitter bars and the splitter engine through real mouse input: dragging
// within the margins, panes following, resizing in proportion, and the
// bar's place saved into a bag and restored by a new host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/tests/printers.h"
#include "platform/ui/app.h"
#include "uiparts/splitters/dlgsplitterex.h"
#include "uiparts/splitters/qorsplitterengine.h"
#include "uiparts/splitters/splitterbarpaint.h"

namespace {

namespace t = platform::ui::testing;
using BagPtr = boost::intrusive_ptr<CQorPropertyBag>;

CRect RectIn(CWnd* w, CWnd* parent)
{
    CRect r;
    w->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

// A plain window hosting two static panes through the engine.
class Host : public CWnd, public CQorSplitterEngine
{
public:
    CWnd* GetSplitterParent() override { return this; }

    bool Open(int width, int height, int vertical, int minMax = 0)
    {
        if (!CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0))
            return false;
        Init(vertical, minMax);
        SetOwnsPanes(FALSE);
        left.Create(L"left", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 101);
        right.Create(L"right", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 102);
        return true;
    }
    void Resize(int width, int height)
    {
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        CQorSplitterEngine::Resize();
    }

    CStatic left;
    CStatic right;
};

class SplitterTest : public UiTest {
protected:
    void TearDown() override
    {
        for (auto& h : hosts)
            if (h->GetSafeHwnd())
                h->DestroyWindow();
        UiTest::TearDown();
    }
    Host& NewHost(int width, int height, int vertical, int minMax = 0)
    {
        hosts.push_back(std::make_unique<Host>());
        EXPECT_TRUE(hosts.back()->Open(width, height, vertical, minMax));
        return *hosts.back();
    }
    std::vector<std::unique_ptr<Host>> hosts;
};

// The window that shows what a drag draws over the screen, when it shows.
QWidget* ScreenOverlay()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("qor-screen-overlay"))
            return w;
    return nullptr;
}

TEST_F(SplitterTest, PanesFillTheHostAndShareItAroundTheBar)
{
    Host& h = NewHost(1000, 400, 1);
    ASSERT_TRUE(h.AddPane(&h.right, CQorSplitterBar::PANE_2));
    EXPECT_EQ(RectIn(&h.right, &h), CRect(0, 0, 1000, 400));  // alone, it fills the host
    EXPECT_EQ(h.GetSplitterBar(), nullptr);

    ASSERT_TRUE(h.AddPane(&h.left, CQorSplitterBar::PANE_1));
    CQorSplitterBar* bar = h.GetSplitterBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPane_1(), &h.left);
    EXPECT_EQ(bar->GetPane_2(), &h.right);
    const CRect b = bar->GetRectInParent();
    EXPECT_EQ(b, CRect(495, 0, 500, 400));
    EXPECT_EQ(RectIn(&h.left, &h), CRect(0, 0, 495, 400));
    EXPECT_EQ(RectIn(&h.right, &h), CRect(500, 0, 1000, 400));

    // Removing a pane drops the bar; the other pane fills the host again.
    ASSERT_TRUE(h.RemovePane(&h.left));
    EXPECT_EQ(h.GetSplitterBar(), nullptr);
    EXPECT_EQ(RectIn(&h.right, &h), CRect(0, 0, 1000, 400));
    EXPECT_FALSE(h.RemovePane(&h.left));
}

TEST_F(SplitterTest, DraggingTheBarMovesThePanesWithinTheMargins)
{
    Host& h = NewHost(1000, 400, 1);
    ASSERT_TRUE(h.AddPane(&h.left, CQorSplitterBar::PANE_1));
    ASSERT_TRUE(h.AddPane(&h.right, CQorSplitterBar::PANE_2));
    CQorSplitterBar* bar = h.GetSplitterBar();
    ASSERT_NE(bar, nullptr);
    const HWND bw = bar->GetSafeHwnd();
    const int startLeft = bar->GetRectInParent().left;

    t::Drag(bw, POINT{2, 200}, POINT{2 + 120, 200});
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(bar->GetRectInParent().left, startLeft + 120);
    EXPECT_EQ(RectIn(&h.left, &h).right, startLeft + 120);
    EXPECT_EQ(RectIn(&h.right, &h).left, startLeft + 125);

    // Far past either edge: held at the margin (10 from the edges).
    t::Drag(bw, POINT{2, 200}, POINT{2 + 5000, 200});
    EXPECT_EQ(bar->GetRectInParent().left, 985);
    t::Drag(bw, POINT{2, 200}, POINT{2 - 5000, 200});
    EXPECT_EQ(bar->GetRectInParent().left, 10);
    EXPECT_EQ(RectIn(&h.left, &h).right, 10);

    // A drag that ends where it started moves nothing.
    t::Drag(bw, POINT{2, 200}, POINT{2, 200});
    EXPECT_EQ(bar->GetRectInParent().left, 10);
    t::SavePng(h.GetSafeHwnd(), ::testing::TempDir() + "splitter-engine.png");

    // While the mouse is held the bar's outline is inverted over the screen
    // and the bar stays; after the release nothing is left.
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 200));
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + 100, 200));
    EXPECT_EQ(bar->GetRectInParent().left, 10);
    QWidget* overlay = ScreenOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    CPoint at(2 + 100, 200);
    bar->ClientToScreen(&at);
    const QImage shown = overlay->grab().toImage();
    EXPECT_NE(shown.pixel(QPoint(at.x, at.y) - overlay->pos()) & 0xFFFFFF, 0u);
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2 + 100, 200));
    EXPECT_EQ(bar->GetRectInParent().left, 110);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(SplitterTest, ResizeKeepsTheProportionAndReopenRestoresThePlace)
{
    Host& h = NewHost(400, 300, 1);
    ASSERT_TRUE(h.AddPane(&h.left, CQorSplitterBar::PANE_1));
    ASSERT_TRUE(h.AddPane(&h.right, CQorSplitterBar::PANE_2));
    CQorSplitterBar* bar = h.GetSplitterBar();
    h.CQorSplitterEngine::Resize();  // first resize: remembers the size
    CRect b = bar->GetRectInParent();
    b.OffsetRect(100 - b.left, 0);
    bar->MoveWindowTo(b);
    h.Resize(800, 300);
    EXPECT_EQ(bar->GetRectInParent().left, 200);
    EXPECT_EQ(bar->GetRectInParent().Width(), 5);
    EXPECT_EQ(RectIn(&h.right, &h), CRect(205, 0, 800, 300));

    BagPtr settings(new CQorPropertyBag(0, L"Settings"));
    h.SetBagID(7);
    ASSERT_TRUE(h._EngineSave(settings));
    CQorPropertyBag* saved = settings->FindSubSection(7);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetPropName(), CString(L"Splitter_7"));
    EXPECT_EQ(saved->GetIntValueDef(2, -1), 200);
    EXPECT_EQ(saved->GetIntValueDef(0, -1), 0);
    EXPECT_DOUBLE_EQ(saved->GetDoubleValueDef(1, 0.0), 205.0 / 800.0);

    // A new host of the same size restores the same positions.
    Host& again = NewHost(800, 300, 1);
    ASSERT_TRUE(again.AddPane(&again.left, CQorSplitterBar::PANE_1));
    ASSERT_TRUE(again.AddPane(&again.right, CQorSplitterBar::PANE_2));
    again.SetBagID(8);
    EXPECT_FALSE(again._EngineLoad(settings));  // nothing stored under 8
    again.SetBagID(7);
    ASSERT_TRUE(again._EngineLoad(settings));
    EXPECT_EQ(again.GetSplitterBar()->GetRectInParent().left, 200);
    EXPECT_EQ(RectIn(&again.left, &again), RectIn(&h.left, &h));
    EXPECT_EQ(RectIn(&again.right, &again), RectIn(&h.right, &h));
}

TEST_F(SplitterTest, HorizontalBarAndMinimumSizes)
{
    Host& h = NewHost(300, 600, 0);
    ASSERT_TRUE(h.AddPane(&h.left, CQorSplitterBar::PANE_1));
    ASSERT_TRUE(h.AddPane(&h.right, CQorSplitterBar::PANE_2));
    CQorSplitterBar* bar = h.GetSplitterBar();
    bar->SetSplitterMargin(CSize(50, 80));
    EXPECT_EQ(bar->GetRectInParent(), CRect(0, 295, 300, 300));
    t::Drag(bar->GetSafeHwnd(), POINT{150, 2}, POINT{150, 2 + 1000});
    // margin.cy guards the second pane while dragging.
    EXPECT_EQ(bar->GetRectInParent().top, 600 - 80 - 5);
    EXPECT_EQ(RectIn(&h.right, &h).Height(), 80);
    t::Drag(bar->GetSafeHwnd(), POINT{150, 2}, POINT{150, 2 - 1000});
    EXPECT_EQ(bar->GetRectInParent().top, 50);
    EXPECT_EQ(RectIn(&h.left, &h), CRect(0, 0, 300, 50));

    // Clamping on resize keeps the minimum on both sides.
    CRect area(0, 0, 300, 600);
    CRect proposed(0, 590, 300, 595);
    bar->AdjustRect(area, proposed);
    EXPECT_EQ(proposed.bottom, 600 - 80);
}

TEST_F(SplitterTest, MinMaxBarCollapsesAndRestores)
{
    Host& h = NewHost(1000, 400, 1, 1);
    ASSERT_TRUE(h.AddPane(&h.left, CQorSplitterBar::PANE_1));
    ASSERT_TRUE(h.AddPane(&h.right, CQorSplitterBar::PANE_2));
    auto* bar = dynamic_cast<CQorMinMaxSplitterBar*>(h.GetSplitterBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetIcon(), IDI_QOR_SPLITTER_RIGHT);
    const CRect before = bar->GetRectInParent();
    EXPECT_EQ(before.Width(), 9);

    // The arrow button collapses the bar against the right edge.
    t::Click(bar->GetButton().GetSafeHwnd());
    ASSERT_TRUE(bar->IsMinimized());
    EXPECT_EQ(bar->GetIcon(), IDI_QOR_SPLITTER_LEFT);
    EXPECT_EQ(bar->GetRectInParent(), CRect(1000 - 18, 0, 1000, 400));
    EXPECT_EQ(RectIn(&h.left, &h).right, 1000 - 18);
    EXPECT_DOUBLE_EQ(bar->GetSplitterPercent(), before.right / 1000.0);

    BagPtr settings(new CQorPropertyBag(0, L"Settings"));
    ASSERT_TRUE(h._EngineSave(settings));
    EXPECT_EQ(settings->FindSubSection(0)->GetIntValueDef(0, -1), 1);
    EXPECT_DOUBLE_EQ(settings->FindSubSection(0)->GetDoubleValueDef(1, 0), before.right / 1000.0);

    t::Click(bar->GetButton().GetSafeHwnd());
    EXPECT_FALSE(bar->IsMinimized());
    EXPECT_EQ(bar->GetRectInParent(), before);
    EXPECT_EQ(RectIn(&h.right, &h).left, before.right);

    // A restore that would end inside the margin is held at the margin.
    BagPtr near(new CQorPropertyBag(0, L"Near"));
    auto* section = new CQorPropertyBag(0, L"Splitter_0");
    near->AddSubSection(section, 0x7FFFFFFF);
    section->AddProperty(new CQorProperty(0, new CQorValueSimple(1), L"SplitterMinMax"), 0x7FFFFFFF);
    section->AddProperty(new CQorProperty(1, new CQorValueSimple(0.99), L"SplitterPercent"), 0x7FFFFFFF);
    ASSERT_TRUE(h._EngineLoad(near));
    ASSERT_TRUE(bar->IsMinimized());
    t::Click(bar->GetButton().GetSafeHwnd());
    EXPECT_EQ(bar->GetRectInParent().right, 1000 - 200);
}

TEST(SplitterPaint, FractionAndCursors)
{
    double f = 0.7;
    ComputeSplitterFraction(0, TRUE, CRect(0, 0, 150, 10), CRect(0, 0, 600, 400), &f);
    EXPECT_DOUBLE_EQ(f, 0.25);
    ComputeSplitterFraction(1, FALSE, CRect(0, 0, 150, 100), CRect(0, 0, 600, 400), &f);
    EXPECT_DOUBLE_EQ(f, 0.25);
    ComputeSplitterFraction(2, TRUE, CRect(0, 0, 300, 10), CRect(0, 0, 600, 400), &f);
    EXPECT_DOUBLE_EQ(f, 0.25);
    ComputeSplitterFraction(0, TRUE, CRect(0, 0, 300, 10), CRect(0, 0, 0, 0), &f);
    EXPECT_DOUBLE_EQ(f, 0.25);  // an empty client changes nothing

    InitSplitterCursors();
    EXPECT_NE(GetSplitterCursorWE(), nullptr);
    EXPECT_NE(GetSplitterCursorNS(), nullptr);
    EXPECT_NE(GetSplitterCursorWE(), GetSplitterCursorNS());

    CWnd gone;
    CClientDC* none = nullptr;
    EXPECT_FALSE(PaintSplitterBar(&gone, none, TRUE, FALSE));
}

}  // namespace

namespace {

class SplitterDlgApp : public CWinApp {
public:
    SplitterDlgApp() : CWinApp(L"uiparts splitters") { SetRegistryKey(L"QorTests"); }
};

// Two label panes left and right of the button splitter.
class TwoPaneDialog : public CDlgSplitterEx
{
public:
    explicit TwoPaneDialog(const wchar_t* section) : CDlgSplitterEx(10000, nullptr) { SetRegistryPath(section); }
    void InitializeComponents(CRect&) override
    {
        CRect c;
        GetClientRect(&c);
        left.Create(L"L", WS_CHILD | WS_VISIBLE, CRect(0, 10, 50, 60), this, 201);
        right.Create(L"R", WS_CHILD | WS_VISIBLE, CRect(60, 10, 120, 60), this, 202);
        Attach(&left, PANE_LEFT);
        Attach(&right, PANE_RIGHT);
    }
    void OnSplitterMoved() override { ++moves; }
    CStatic left;
    CStatic right;
    int moves = 0;
};

class SplitterDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::SetProfileRoot(QorTestKey(L"Software\\QorTests\\uiparts-splitters"));
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120),
                                  nullptr, 0));
    }
    void TearDown() override
    {
        for (auto& d : dialogs)
            if (d->GetSafeHwnd())
                d->DestroyWindow();
        host.DestroyWindow();
        UiTest::TearDown();
    }
    TwoPaneDialog& Open(const wchar_t* section)
    {
        dialogs.push_back(std::make_unique<TwoPaneDialog>(section));
        TwoPaneDialog& d = *dialogs.back();
        EXPECT_TRUE(d.Create(&host));
        d.MoveWindow(0, 0, 300, 120);
        d.ShowWindow(SW_SHOW);
        return d;
    }
    SplitterDlgApp app;
    CWnd host;
    std::vector<std::unique_ptr<TwoPaneDialog>> dialogs;
};

TEST_F(SplitterDialogTest, PositionsAreHeldByTheMinimumSizes)
{
    TwoPaneDialog& d = Open(L"");
    EXPECT_EQ(d.GetSplitterPos(), 200);
    EXPECT_EQ(d.GetSplitterRect().left, 200);
    EXPECT_EQ(d.GetSplitterRect().Width(), 10);
    EXPECT_EQ(RectIn(&d.left, &d), CRect(0, 10, 200, 60));  // top and bottom kept
    EXPECT_EQ(RectIn(&d.right, &d), CRect(210, 10, 300, 60));
    d.SetSplitterPos(280);
    EXPECT_EQ(d.GetSplitterPos(), 300 - 40 - 10);
    d.SetSplitterPos(5);
    EXPECT_EQ(d.GetSplitterPos(), 40);
    d.SetMinLeftSize(120);
    EXPECT_EQ(d.GetSplitterPos(), 120);
    // Too narrow for both minimums: never below 10.
    d.MoveWindow(0, 0, 90, 120);
    EXPECT_GE(d.GetSplitterPos(), 10);
}

TEST_F(SplitterDialogTest, ADragShowsAnInvertedBandUntilRelease)
{
    TwoPaneDialog& d = Open(L"");
    d.SetSplitterPos(100);
    CSplitterButton& button = d.GetSplitter();
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 60));
    button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 60));
    EXPECT_EQ(d.GetSplitterPos(), 100) << "nothing moves before the release";
    QWidget* overlay = ScreenOverlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    CPoint at(35, 60);
    button.ClientToScreen(&at);
    const QImage shown = overlay->grab().toImage();
    const QPoint inBand = QPoint(at.x, at.y) - overlay->pos();
    EXPECT_NE(shown.pixel(inBand) & 0xFFFFFF, 0u) << "the band is drawn where the mouse is";
    const QPoint left = inBand - QPoint(30, 0);
    EXPECT_EQ(shown.pixel(left) & 0xFFFFFF, 0u) << "and was taken away where it was";

    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(35, 60));
    EXPECT_EQ(d.GetSplitterPos(), 130);
    EXPECT_FALSE(overlay->isVisible()) << "nothing is left on the screen";
}

TEST_F(SplitterDialogTest, DragResizeAndReopenGiveTheSamePositions)
{
    {
        TwoPaneDialog& d = Open(L"TwoPane");
        d.SetSplitterPos(100);
        const HWND button = d.GetSplitter().GetSafeHwnd();
        t::Drag(button, POINT{5, 60}, POINT{5 + 50, 60});
        EXPECT_FALSE(d.GetSplitter().IsDragging());
        EXPECT_EQ(d.GetSplitterPos(), 150);
        EXPECT_EQ(d.moves, 1);
        EXPECT_EQ(RectIn(&d.left, &d).right, 150);
        EXPECT_EQ(RectIn(&d.right, &d).left, 160);
        // Released past the edge: held at the minimum size before the message.
        t::Drag(button, POINT{5, 60}, POINT{5 + 1000, 60});
        EXPECT_EQ(d.GetSplitterPos(), 250);
        t::Drag(button, POINT{5, 60}, POINT{5 - 1000, 60});
        EXPECT_EQ(d.GetSplitterPos(), 40);
        t::Drag(button, POINT{5, 60}, POINT{5 + 77, 60});
        EXPECT_EQ(d.GetSplitterPos(), 117);
        // A resize keeps the position and moves the right group.
        d.MoveWindow(0, 0, 280, 120);
        EXPECT_EQ(d.GetSplitterPos(), 117);
        EXPECT_EQ(RectIn(&d.right, &d).right, 280);
        t::SavePng(d.GetSafeHwnd(), ::testing::TempDir() + "splitter-dialog.png");
        d.DestroyWindow();
    }
    TwoPaneDialog& again = Open(L"TwoPane");
    EXPECT_EQ(again.GetSplitterPos(), 117);
    EXPECT_EQ(RectIn(&again.left, &again).right, 117);
}

}  // namespace

#include "uiparts/splitters/dlgsplitter.h"

namespace {

class EngineDialog : public CDlgSplitter
{
public:
    explicit EngineDialog(CWnd* parent) : CDlgSplitter(10000, parent)
    {
        Init(1, 0);
        SetDestroyChildren(FALSE);
    }
    void InitializeComponents(CRect&) override
    {
        left.Create(L"tree", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 301);
        right.Create(L"values", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 302);
        AddPane(&left, CQorSplitterBar::PANE_1);
        AddPane(&right, CQorSplitterBar::PANE_2);
    }
    CStatic left;
    CStatic right;
};

TEST_F(SplitterDialogTest, EngineDialogKeepsItsBarInTheWindowState)
{
    auto open = [&] {
        auto* d = new EngineDialog(&host);
        d->SetRegistryPath(L"EngineDialog");
        EXPECT_TRUE(d->CreateDlg());
        d->MoveWindow(0, 0, 300, 120);
        d->ShowWindow(SW_SHOW);
        return d;
    };
    EngineDialog* d = open();
    CQorSplitterBar* bar = d->GetSplitterBar();
    ASSERT_NE(bar, nullptr);
    t::Drag(bar->GetSafeHwnd(), POINT{2, 50}, POINT{2 - 40, 50});
    const CRect moved = bar->GetRectInParent();
    ASSERT_TRUE(d->SaveWindowInfo());
    d->DestroyWindow();
    delete d;

    EngineDialog* again = open();
    ASSERT_TRUE(again->LoadWindowInfo());
    EXPECT_EQ(again->GetSplitterBar()->GetRectInParent().left, moved.left);
    EXPECT_EQ(RectIn(&again->left, again).right, moved.left);
    again->DestroyWindow();
    delete again;
}

TEST_F(SplitterDialogTest, ThinFrameKeepsItsChildInsideTheBorder)
{
    CStatic* label = new CStatic();
    ASSERT_TRUE(label->Create(L"inside", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &host, 401));
    ASSERT_TRUE(CQorThinFrame::CreateDynamicThinFrame(label));
    CWnd* frame = label->GetParent();
    ASSERT_NE(frame, &host);
    EXPECT_EQ(frame->GetDlgCtrlID(), 401);
    frame->MoveWindow(10, 10, 100, 50);
    CRect r;
    label->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 96);
    EXPECT_EQ(r.Height(), 46);
    frame->DestroyWindow();  // deletes the frame
    delete label;
}

}  // namespace

#include "uiparts/splitters/splitterdialog.h"

namespace {

constexpr UINT kAnchoredDlg = 31501;

const platform::ui::ResourceRegistrar g_anchoredTemplate("uiparts_tests_splitters", [](HINSTANCE m) {
    platform::ui::DialogTemplate d;
    d.id = kAnchoredDlg;
    d.style = WS_POPUP | WS_THICKFRAME | DS_SETFONT;
    d.cx = 200;  // 300 x 150 pixels
    d.cy = 92;
    platform::ui::RegisterDialog(m, d);
});

class AnchoredDialog : public CSplitterDialog
{
public:
    AnchoredDialog() : CSplitterDialog(kAnchoredDlg, nullptr) {}
    BOOL OnInitDialog() override
    {
        CSplitterDialog::OnInitDialog();
        left.Create(L"left", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), this, 501);
        right.Create(L"right", WS_CHILD | WS_VISIBLE, CRect(210, 0, 300, 100), this, 502);
        badge.Create(L"badge", WS_CHILD | WS_VISIBLE, CRect(100, 110, 140, 130), this, 503);
        AttachWndToSplitter(left.GetSafeHwnd(), SPLIT_ATTACH_BEFORE, CSize(0, 0), CSize(0, 100));
        AttachWndToSplitter(right.GetSafeHwnd(), SPLIT_ATTACH_AFTER, CSize(0, 0), CSize(100, 100));
        AddAnchor(badge.GetSafeHwnd(), CSize(50, 100), CSize(50, 100));
        return TRUE;
    }
    CStatic left, right, badge;
};

TEST_F(SplitterDialogTest, AnchoredNeighboursFollowTheSplitterAndKeepTheirPercentages)
{
    AnchoredDialog d;
    ASSERT_TRUE(d.Create(kAnchoredDlg, nullptr));
    d.ShowWindow(SW_SHOW);
    CRect client;
    d.GetClientRect(&client);
    EXPECT_EQ(d.GetSplitterPos(), 200);
    const CRect leftBefore = RectIn(&d.left, &d);
    const CRect rightBefore = RectIn(&d.right, &d);

    t::Drag(d.GetSplitter().GetSafeHwnd(), POINT{5, 20}, POINT{5 + 30, 20});
    EXPECT_EQ(d.GetSplitterPos(), 230);
    EXPECT_EQ(RectIn(&d.left, &d).right, leftBefore.right + 30);
    EXPECT_EQ(RectIn(&d.right, &d).left, rightBefore.left + 30);
    EXPECT_EQ(RectIn(&d.right, &d).right, client.right);

    // Growing the dialog by 100: the stretching pane takes all of it, the
    // badge anchored at 50% moves by half, the splitter stays.
    const CRect badgeBefore = RectIn(&d.badge, &d);
    const CRect leftNow = RectIn(&d.left, &d);
    CRect window;
    d.GetWindowRect(&window);
    d.SetWindowPos(nullptr, 0, 0, window.Width() + 100, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(RectIn(&d.right, &d).right, client.right + 100);
    EXPECT_EQ(RectIn(&d.left, &d).Width(), leftNow.Width());
    EXPECT_EQ(RectIn(&d.badge, &d).left, badgeBefore.left + 50);
    EXPECT_EQ(d.GetSplitterPos(), 230);

    // Positioning again with no change moves nothing.
    const CRect rightNow = RectIn(&d.right, &d);
    d.PositionSplitter();
    EXPECT_EQ(RectIn(&d.right, &d), rightNow);
    EXPECT_FALSE(d.SetVerticalSplitter(TRUE));
    t::SavePng(d.GetSafeHwnd(), ::testing::TempDir() + "anchored-splitter.png");
    d.DestroyWindow();
}

}  // namespace
