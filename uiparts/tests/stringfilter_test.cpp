// The string filter box over a list: typed text goes out once after a
// pause, Escape clears it and keeps the box, Clr clears and closes it.
#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/dlgstringfilter.h"

namespace {

namespace t = platform::ui::testing;

class ListHost : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CDlgStringFilter::WM_FILTER) {
            filters.emplace_back(static_cast<UINT>(wParam), *reinterpret_cast<const CString*>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<UINT, CString>> filters;
};

class StringFilterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"list", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                                  nullptr, 0));
        box = new CDlgStringFilter(&host);
        ASSERT_TRUE(box->Create(RES_T_IDD_STRING_FILTER, &host));
        boxWnd = box->GetSafeHwnd();
        ::SetWindowLongPtr(boxWnd, GWLP_ID, 77);
        box->ShowWindow(SW_SHOW);
        box->GetDlgItem(RES_T_IDC_STRING_FILTER_EDIT)->SetFocus();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        UiTest::TearDown();
    }
    ListHost host;
    CDlgStringFilter* box = nullptr;
    HWND boxWnd = nullptr;
};

TEST_F(StringFilterTest, TypingSendsOneFilterAfterThePause)
{
    t::TypeText(L"ann");
    EXPECT_TRUE(host.filters.empty()) << "not while typing";
    ASSERT_TRUE(t::WaitFor([&] { return !host.filters.empty(); }, 3000));
    t::ProcessEvents(500);
    ASSERT_EQ(host.filters.size(), 1u);
    EXPECT_EQ(host.filters[0].first, 77u) << "the box's control id";
    EXPECT_EQ(host.filters[0].second, CString(L"ann"));
    EXPECT_EQ(box->GetFilterString(), CString(L"ann"));

    // Enter does nothing; Escape sends an empty filter and the box stays.
    t::Key(VK_RETURN);
    EXPECT_TRUE(::IsWindow(boxWnd));
    t::Key(VK_ESCAPE);
    ASSERT_EQ(host.filters.size(), 2u);
    EXPECT_EQ(host.filters[1].second, CString());
    EXPECT_TRUE(::IsWindow(boxWnd));
}

TEST_F(StringFilterTest, ClearSendsAnEmptyFilterAndClosesTheBox)
{
    box->SetFilterString(L"queue");
    EXPECT_EQ(::GetFocus(), box->GetDlgItem(RES_T_IDC_STRING_FILTER_EDIT)->GetSafeHwnd());
    t::Click(::GetDlgItem(boxWnd, RES_T_IDC_STRING_FILTER_CLEAR));
    ASSERT_EQ(host.filters.size(), 1u);
    EXPECT_EQ(host.filters[0].second, CString());
    EXPECT_FALSE(::IsWindow(boxWnd)) << "closed (and freed with its window)";
    t::ProcessEvents(500);
    EXPECT_EQ(host.filters.size(), 1u) << "no late filter from a timer";
}

}  // namespace
