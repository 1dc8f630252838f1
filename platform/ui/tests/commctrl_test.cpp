// The common controls of the first slice: tooltips (fixed, string-table and
// callback texts, rectangles, activation), progress bars, up-down buttons
// with their buddies, and trackbars.
#include <string>
#include <vector>

#include "uitest.h"

namespace {

namespace t = platform::ui::testing;

// A parent that answers tooltip callbacks and records scroll reports.
class Host : public CWnd {
public:
    std::wstring callbackText = L"From the callback";
    std::vector<UINT_PTR> asked;      // idFrom of each TTN_GETDISPINFO
    std::vector<std::string> scrolls;  // "v:code:pos" / "h:code:pos"
    bool refuseSpin = false;
    std::vector<int> spinDeltas;

    BOOL OnToolTipText(UINT, NMHDR* hdr, LRESULT* result)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
        asked.push_back(hdr->idFrom);
        if (info->uFlags & TTF_IDISHWND)
            wcsncpy(info->szText, callbackText.c_str(), 79);
        else
            info->lpszText = const_cast<LPWSTR>(L"Tool by id");
        *result = 0;
        return TRUE;
    }
    void OnDeltaPos(NMHDR* hdr, LRESULT* result)
    {
        auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
        spinDeltas.push_back(nm->iDelta);
        *result = refuseSpin ? 1 : 0;
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        scrolls.push_back("v:" + std::to_string(code) + ":" + std::to_string(static_cast<short>(pos)));
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar*)
    {
        scrolls.push_back("h:" + std::to_string(code) + ":" + std::to_string(static_cast<short>(pos)));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &Host::OnToolTipText)
    ON_NOTIFY(UDN_DELTAPOS, 30, &Host::OnDeltaPos)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

class CommCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"Common controls", WS_POPUP | WS_VISIBLE,
                                  CRect(30, 30, 430, 330), nullptr, 0));
        t::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    Host host;
};

TEST_F(CommCtrlTest, ToolTipsShowFixedAndCallbackTexts)
{
    CButton fixed, called;
    ASSERT_TRUE(fixed.Create(L"Fixed", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &host, 10));
    ASSERT_TRUE(called.Create(L"Called", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 50, 110, 80), &host, 11));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    ASSERT_TRUE(tip.AddTool(&fixed, L"A fixed text"));
    ASSERT_TRUE(tip.AddTool(&called));  // LPSTR_TEXTCALLBACK
    EXPECT_EQ(tip.GetToolCount(), 2);

    EXPECT_EQ(t::ToolTipAt(fixed.m_hWnd), L"A fixed text");
    EXPECT_TRUE(host.asked.empty());

    // The callback is asked each time, by the parent, with the tool's window as id.
    EXPECT_EQ(t::ToolTipAt(called.m_hWnd), L"From the callback");
    host.callbackText = L"Changed";
    EXPECT_EQ(t::ToolTipAt(called.m_hWnd), L"Changed");
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[0], reinterpret_cast<UINT_PTR>(called.m_hWnd));

    tip.UpdateTipText(L"Updated", &fixed);
    EXPECT_EQ(t::ToolTipAt(fixed.m_hWnd), L"Updated");

    // An inactive tooltip shows nothing; a deleted tool neither.
    tip.Activate(FALSE);
    EXPECT_EQ(t::ToolTipAt(fixed.m_hWnd), L"");
    tip.Activate(TRUE);
    tip.DelTool(&fixed);
    EXPECT_EQ(t::ToolTipAt(fixed.m_hWnd), L"");
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.DestroyWindow();
    // Once the tooltip is gone its tools show nothing.
    EXPECT_EQ(t::ToolTipAt(called.m_hWnd), L"");
}

TEST_F(CommCtrlTest, ToolRectanglesSelectTheTool)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    CRect corner(0, 0, 40, 40), other(100, 100, 160, 160);
    ASSERT_TRUE(tip.AddTool(&host, L"Corner", &corner, 1));
    ASSERT_TRUE(tip.AddTool(&host, LPSTR_TEXTCALLBACK, &other, 2));
    EXPECT_EQ(t::ToolTipAt(host.m_hWnd, POINT{5, 5}), L"Corner");
    EXPECT_EQ(t::ToolTipAt(host.m_hWnd, POINT{120, 120}), L"Tool by id");
    EXPECT_EQ(host.asked, std::vector<UINT_PTR>{2});
    EXPECT_EQ(t::ToolTipAt(host.m_hWnd, POINT{300, 250}), L"");
    // A moved rectangle moves the tool.
    CRect moved(200, 200, 260, 260);
    tip.SetToolRect(&host, 1, &moved);
    EXPECT_EQ(t::ToolTipAt(host.m_hWnd, POINT{5, 5}), L"");
    EXPECT_EQ(t::ToolTipAt(host.m_hWnd, POINT{210, 210}), L"Corner");
    tip.DestroyWindow();
}

TEST_F(CommCtrlTest, ProgressBarsClampAndStepAround)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &host, 20));
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(bar.GetPos(), 0);

    struct Case {
        const char* what;
        int (*act)(CProgressCtrl&);
        int returned;
        int after;
    };
    const Case cases[] = {
        {"SetPos answers the old position", [](CProgressCtrl& b) { return b.SetPos(40); }, 0, 40},
        {"SetPos beyond the range clamps", [](CProgressCtrl& b) { return b.SetPos(150); }, 40, 100},
        {"OffsetPos moves by the delta", [](CProgressCtrl& b) { return b.OffsetPos(-30); }, 100, 70},
        {"SetStep answers the old step", [](CProgressCtrl& b) { return b.SetStep(20); }, 10, 70},
        {"StepIt answers the old position", [](CProgressCtrl& b) { return b.StepIt(); }, 70, 90},
        {"StepIt past the end starts over", [](CProgressCtrl& b) { return b.StepIt(); }, 90, 10},
        {"negative positions clamp to the bottom", [](CProgressCtrl& b) { return b.SetPos(-5); }, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(bar), c.returned);
        EXPECT_EQ(bar.GetPos(), c.after);
    }
    bar.SetRange32(-50, 50);
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, -50);
    EXPECT_EQ(hi, 50);
    bar.SetPos(-20);
    EXPECT_EQ(bar.GetPos(), -20);
}

TEST_F(CommCtrlTest, SpinButtonsStepTheirBuddyAndAskTheParent)
{
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &host, 29));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT,
                            CRect(0, 0, 16, 22), &host, 30));
    ASSERT_EQ(spin.GetBuddy(), &buddy);
    // The arrows take their room from the buddy's right side.
    CRect b, s;
    buddy.GetWindowRect(&b);
    spin.GetWindowRect(&s);
    EXPECT_EQ(b.right, s.left);
    EXPECT_EQ(b.Width() + s.Width(), 100);

    int lo = 0, hi = 0;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(lo, 100);  // a new up-down counts from 100 down to 0
    EXPECT_EQ(hi, 0);
    spin.SetRange32(0, 3);
    spin.SetPos32(1);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, L"1");

    // The user's arrows: the parent sees UDN_DELTAPOS first, then the scroll report.
    CRect client;
    spin.GetClientRect(&client);
    POINT up{client.Width() / 2, 3}, down{client.Width() / 2, client.bottom - 3};
    t::Click(spin.m_hWnd, up);
    EXPECT_EQ(spin.GetPos32(), 2);
    buddy.GetWindowText(text);
    EXPECT_EQ(text, L"2");
    EXPECT_EQ(host.spinDeltas, std::vector<int>{1});
    EXPECT_EQ(host.scrolls, std::vector<std::string>{"v:" + std::to_string(SB_THUMBPOSITION) + ":2"});

    // A refused step changes nothing.
    host.refuseSpin = true;
    t::Click(spin.m_hWnd, up);
    EXPECT_EQ(spin.GetPos32(), 2);
    host.refuseSpin = false;

    // The top of the range holds (no UDS_WRAP); down goes down.
    t::Click(spin.m_hWnd, up);
    t::Click(spin.m_hWnd, up);
    EXPECT_EQ(spin.GetPos32(), 3);
    t::Click(spin.m_hWnd, down);
    EXPECT_EQ(spin.GetPos32(), 2);

    // What the user typed into the buddy is the position.
    buddy.SetWindowText(L"0");
    EXPECT_EQ(spin.GetPos32(), 0);
    buddy.SetWindowText(L"99");
    EXPECT_EQ(spin.GetPos32(), 3);
}

TEST_F(CommCtrlTest, TrackbarsReportUserMovesOnly)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 100, 310, 130), &host, 40));
    slider.SetRange(0, 10);
    slider.SetPos(4);
    EXPECT_EQ(slider.GetPos(), 4);
    EXPECT_EQ(slider.GetRangeMin(), 0);
    EXPECT_EQ(slider.GetRangeMax(), 10);
    slider.SetPos(40);
    EXPECT_EQ(slider.GetPos(), 10);
    EXPECT_TRUE(host.scrolls.empty());  // code's changes are quiet

    slider.SetPos(4);
    slider.SetFocus();
    t::Key(VK_RIGHT);
    EXPECT_EQ(slider.GetPos(), 5);
    const std::vector<std::string> expected{"h:" + std::to_string(TB_LINEDOWN) + ":5",
                                            "h:" + std::to_string(TB_ENDTRACK) + ":5"};
    EXPECT_EQ(host.scrolls, expected);
}

}  // namespace
