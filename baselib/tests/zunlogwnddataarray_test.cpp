// The log-window line buffer: bounded FIFO, newest line, taking all lines.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "baselib/runtime/zunlogwnddataarray.h"

namespace {

CBasicLogLine Line(const wchar_t* text)
{
    return CBasicLogLine(L"W", L"S", L"F", LOG_LEVEL_INFO, text);
}

std::vector<CString> Texts(CZunLogWndDataArray::Queue q)
{
    std::vector<CString> out;
    while (!q.empty()) {
        out.push_back(q.front().GetFormattedMessage());
        q.pop();
    }
    return out;
}

TEST(ZunLogWndDataArray, HoldsCapacityMinusOneOldestFirst)
{
    CZunLogWndDataArray buffer(3);
    buffer.Add(Line(L"A"));
    buffer.Add(Line(L"B"));
    buffer.Add(Line(L"C"));
    EXPECT_EQ(Texts(buffer.GetItems()), (std::vector<CString>{L"B", L"C"}));
    EXPECT_TRUE(buffer.GetItems().empty());
    EXPECT_FALSE(buffer.GetLastItem().has_value());
}

TEST(ZunLogWndDataArray, CapacityOneKeepsNothing)
{
    CZunLogWndDataArray buffer(1);
    buffer.Add(Line(L"A"));
    EXPECT_FALSE(buffer.GetLastItem().has_value());
    EXPECT_TRUE(buffer.GetItems().empty());
}

TEST(ZunLogWndDataArray, LastItemLeavesTheLinesInPlace)
{
    CZunLogWndDataArray buffer(10);
    EXPECT_FALSE(buffer.GetLastItem().has_value());
    buffer.Add(Line(L"A"));
    buffer.Add(Line(L"B"));
    const auto last = buffer.GetLastItem();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->GetFormattedMessage(), CString(L"B"));
    EXPECT_EQ(Texts(buffer.GetItems()), (std::vector<CString>{L"A", L"B"}));
}

TEST(ZunLogWndDataArray, ManyThreadsAddWhileTheWindowTakes)
{
    CZunLogWndDataArray buffer(2000);
    constexpr int kThreads = 5;
    constexpr int kLines = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&buffer, t] {
            for (int i = 0; i < kLines; ++i) {
                CString text;
                text.Format(L"%d:%d", t, i);
                buffer.Add(CBasicLogLine(L"W", L"S", L"F", LOG_LEVEL_INFO, text));
            }
        });
    std::size_t taken = 0;
    for (int i = 0; i < 50; ++i)
        taken += buffer.GetItems().size();
    for (auto& t : threads)
        t.join();
    const auto rest = buffer.GetItems();
    EXPECT_LE(rest.size(), 1999u);
    EXPECT_LE(taken + rest.size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST(ZunLogWndDataArray, FiveThousandLinesLeaveTheLast1999)
{
    CZunLogWndDataArray buffer(2000);
    for (int i = 0; i < 5000; ++i) {
        CString text;
        text.Format(L"%d", i);
        buffer.Add(CBasicLogLine(L"W", L"S", L"F", LOG_LEVEL_INFO, text));
    }
    const std::vector<CString> texts = Texts(buffer.GetItems());
    ASSERT_EQ(texts.size(), 1999u);
    EXPECT_EQ(texts.front(), CString(L"3001"));
    EXPECT_EQ(texts.back(), CString(L"4999"));
}

}  // namespace
