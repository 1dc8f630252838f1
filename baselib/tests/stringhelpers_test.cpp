// The qor:: string bridges, case changes and the per-thread locale and
// generator.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "platform/textconv.h"

namespace {

TEST(StringHelpers, SplitStringPieces)
{
    const struct {
        const wchar_t* text;
        const wchar_t* separator;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"a;;b", L";", {L"a", L"", L"b"}},
        {L"a;", L";", {L"a", L""}},
        {L";", L";", {L"", L""}},
        {L"", L";", {}},
        {L"abc", L";", {L"abc"}},
        {L"a::b::", L"::", {L"a", L"b", L""}},
        {L"abc", L"", {L"abc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> got;
        for (const CString& piece : qor::SplitString(c.text, c.separator))
            got.push_back(piece.GetStdString());
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(StringHelpers, CodePageConversionsKeepTheWholeLength)
{
    EXPECT_EQ(qor::StringToWString(std::string("\xC3\xA4"), CP_UTF8), std::wstring(L"\u00E4"));
    EXPECT_EQ(qor::StringToWString(CStringA("\xC3\xA4"), CP_UTF8), std::wstring(L"\u00E4"));
    // A cut sequence becomes the replacement character, as on Windows.
    EXPECT_EQ(qor::StringToWString(std::string("a\xC3"), CP_UTF8), std::wstring(L"a\uFFFD"));
    EXPECT_EQ(qor::StringToWString(std::string("a\0b", 3), CP_UTF8), std::wstring(L"a\0b", 3));
    EXPECT_EQ(qor::StringToWString(std::string(), CP_UTF8), std::wstring());

    EXPECT_EQ(qor::WStringToString(std::wstring(L"\u00E4\u20AC"), CP_UTF8), std::string("\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ(qor::WStringToString(CString(L"x\0y", 3), CP_UTF8), std::string("x\0y", 3));
    EXPECT_EQ(qor::WStringToString(std::wstring(), CP_UTF8), std::string());

    const UINT saved = platform::GetAnsiCodePage();
    ASSERT_TRUE(platform::SetAnsiCodePage(1252));
    EXPECT_EQ(qor::WStringToString(std::wstring(L"\u00E4\u20AC"), 0), std::string("\xE4\x80"));
    EXPECT_EQ(qor::StringToWString(std::string("\xE4\x80"), 0), std::wstring(L"\u00E4\u20AC"));
    // Not in the page: the default character.
    EXPECT_EQ(qor::WStringToString(std::wstring(L"\u0141"), 0), std::string("?"));
    platform::SetAnsiCodePage(saved);
}

TEST(StringHelpers, CaseChangesFollowTheCLocale)
{
    std::string text("Hello \xC4 World");
    qor::toupper_ansi(text);
    EXPECT_EQ(text, std::string("HELLO \xC4 WORLD"));  // above 127 unchanged in "C"
    EXPECT_EQ(qor::tolower_ansi_copy("MiXeD 1"), std::string("mixed 1"));
    EXPECT_EQ(qor::toupper_ansi_copy("MiXeD 1"), std::string("MIXED 1"));
    const std::string source("KEEP");
    EXPECT_EQ(qor::tolower_ansi_copy(source), std::string("keep"));
    EXPECT_EQ(source, std::string("KEEP"));

    std::wstring wide(L"AbC");
    qor::towlower(wide);
    EXPECT_EQ(wide, std::wstring(L"abc"));
    qor::towupper(wide);
    EXPECT_EQ(wide, std::wstring(L"ABC"));
    EXPECT_EQ(qor::towlower_copy(L"XY"), std::wstring(L"xy"));
    EXPECT_EQ(qor::towupper_copy(L"xy"), std::wstring(L"XY"));
}

TEST(StringHelpers, GeneratorIsOnePerThreadAndIndependent)
{
    std::mt19937* mine = &qor::Get_mt19937_Generator();
    EXPECT_EQ(mine, &qor::Get_mt19937_Generator());

    auto draw = [] {
        std::vector<unsigned> numbers;
        for (int i = 0; i < 4; ++i)
            numbers.push_back(qor::Get_mt19937_Generator()());
        return numbers;
    };
    std::vector<unsigned> first;
    std::vector<unsigned> second;
    std::mt19937* firstEngine = nullptr;
    std::mt19937* secondEngine = nullptr;
    std::thread a([&] {
        firstEngine = &qor::Get_mt19937_Generator();
        first = draw();
    });
    std::thread b([&] {
        secondEngine = &qor::Get_mt19937_Generator();
        second = draw();
    });
    a.join();
    b.join();
    EXPECT_NE(firstEngine, secondEngine);
    EXPECT_NE(firstEngine, mine);
    EXPECT_NE(first, second);
}

TEST(StringHelpers, LocaleIsOnePerThreadAndABadLangDoesNotThrow)
{
    EXPECT_EQ(&qor::Get_NativeEnvironmentLocale(), &qor::Get_NativeEnvironmentLocale());

    qortest::EnvScope lcAll("LC_ALL", std::string("xx_NOWHERE.UTF-8"));
    qortest::EnvScope lang("LANG", std::string("xx_NOWHERE.UTF-8"));
    std::string name;
    bool threw = false;
    std::thread t([&] {
        try {
            name = qor::Get_NativeEnvironmentLocale().name();
        } catch (...) {
            threw = true;
        }
    });
    t.join();
    EXPECT_FALSE(threw);
    EXPECT_EQ(name, std::string("C"));
}

}  // namespace
