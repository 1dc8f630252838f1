// The search history: move to front, no exact duplicates, the 20 newest
// kept in the registry between runs, blank searches not recorded.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/drawing/findhistory.h"
#include "uiparts/tests/printers.h"

namespace {

class HistoryApp : public CWinApp {
public:
    HistoryApp() : CWinApp(Name()) {}
    static LPCWSTR Name()
    {
        static const CString name = QorTestKey(L"uiparts history");
        return name;
    }
};

std::vector<CString> Entries(CFindHistory& h)
{
    std::vector<CString> out;
    for (INT_PTR i = 0; i < h.GetHistory()->GetSize(); ++i)
        out.push_back(h.GetHistory()->GetAt(i));
    return out;
}

class FindHistoryTest : public UiTest {
protected:
    HistoryApp app;
};

TEST_F(FindHistoryTest, MoveToFrontAndCaseMatters)
{
    CFindHistory h;
    h.LoadHistory(L"NoSuchHistory");
    EXPECT_TRUE(Entries(h).empty());
    h.RefreshHistory(L"a");
    h.RefreshHistory(L"b");
    h.RefreshHistory(L"a");
    h.RefreshHistory(L"A");
    EXPECT_EQ(Entries(h), (std::vector<CString>{L"A", L"a", L"b"}));
    h.RefreshHistory(L"   ");
    h.RefreshHistory(L"");
    EXPECT_EQ(h.GetHistory()->GetSize(), 3);
    CFindHistory never;
    EXPECT_FALSE(never.SaveHistory(L"X"));
}

TEST_F(FindHistoryTest, TheTwentyNewestSurviveARestart)
{
    {
        CFindHistory h;
        ASSERT_TRUE(h.LoadHistory(L"Agents"));
        for (int i = 0; i < 25; ++i) {
            CString text;
            text.Format(L"agent %d", i);
            h.RefreshHistory(text);
        }
        EXPECT_EQ(h.GetHistory()->GetSize(), 25);
        ASSERT_TRUE(h.SaveHistory(L"Agents"));
    }
    CFindHistory again;
    ASSERT_TRUE(again.LoadHistory(L"Agents"));
    const std::vector<CString> e = Entries(again);
    ASSERT_EQ(e.size(), 20u);
    EXPECT_EQ(e.front(), CString(L"agent 24"));
    EXPECT_EQ(e.back(), CString(L"agent 5"));
}

}  // namespace
