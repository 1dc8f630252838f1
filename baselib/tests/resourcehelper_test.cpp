// String tables with their language fall-backs, the language list, locale
// formatting, and the CUtils text loaders on top.
#include "baselib/sysinfo/resourcehelper.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"
#include "platform/uiservice.h"

namespace {

constexpr LANGID kEnglish = 1033;
constexpr LANGID kSpanish = 1034;
constexpr LANGID kPolish = 1045;
constexpr LANGID kRussian = 1049;
constexpr LANGID kSlovak = 1051;

// Ids of this file only, so the process-wide tables of other tests do not
// interfere.
enum : UINT {
    IDS_BOTH = 0x7A10,
    IDS_ENGLISH_ONLY,
    IDS_EMPTY_IN_SLOVAK,
    IDS_NOWHERE,
    IDS_FORMAT,
    IDS_STRING17 = 17,
};

const CQorStringTableRegistrar s_english("resourcehelper_test", kEnglish,
                                         {{IDS_BOTH, L"Save"},
                                          {IDS_ENGLISH_ONLY, L"Only English"},
                                          {IDS_EMPTY_IN_SLOVAK, L"Not empty"},
                                          {IDS_FORMAT, L"%d files in %s"}});
const CQorStringTableRegistrar s_slovak("resourcehelper_test", kSlovak,
                                        {{IDS_BOTH, L"Ulo\u017Ei\u0165"},
                                         {IDS_EMPTY_IN_SLOVAK, L""},
                                         {IDS_FORMAT, L"%d s\u00FAborov v %s"}});

// Restores the interface language and the environment a test changes.
class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override { m_savedLang = CUtils::g_DefaultUILangID; }
    void TearDown() override { CUtils::g_DefaultUILangID = m_savedLang; }
    WORD m_savedLang = 9;
};

class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(ResourceTest, StringsFallBackToEnglishNeverToEmpty)
{
    CQorResourceHelper helper;
    struct Case {
        UINT id;
        LANGID wanted;
        bool found;
        const wchar_t* text;
        LANGID language;
    };
    const Case cases[] = {
        {IDS_BOTH, kSlovak, true, L"Ulo\u017Ei\u0165", kSlovak},
        {IDS_BOTH, kEnglish, true, L"Save", kEnglish},
        {IDS_BOTH, kPolish, true, L"Save", kEnglish},
        {IDS_ENGLISH_ONLY, kSlovak, true, L"Only English", kEnglish},
        {IDS_EMPTY_IN_SLOVAK, kSlovak, true, L"Not empty", kEnglish},
        {IDS_NOWHERE, kSlovak, false, L"", kEnglish},
    };
    for (const Case& c : cases) {
        CString out(L"stale");
        LANGID found = 0;
        HINSTANCE module = nullptr;
        EXPECT_EQ(helper.LoadStringForLanguages(c.id, out, c.wanted, kEnglish, &found, &module), c.found) << c.id;
        EXPECT_EQ(out, CString(c.text)) << c.id;
        EXPECT_EQ(found, c.language) << c.id;
        EXPECT_TRUE(module == (c.found ? CQorResourceModules::Find("resourcehelper_test") : nullptr));
    }

    // The wanted language of the helper itself, and a neutral sub-language.
    helper.SetUILanguage(kSlovak);
    CString out;
    EXPECT_TRUE(helper.LoadStringForWanted(IDS_BOTH, out));
    EXPECT_EQ(out, CString(L"Ulo\u017Ei\u0165"));
    EXPECT_TRUE(helper.LoadStringForLanguages(IDS_BOTH, out, 0x1B /* Slovak, neutral */, kEnglish));
    EXPECT_EQ(out, CString(L"Ulo\u017Ei\u0165"));
}

TEST_F(ResourceTest, ProgramModuleIsSearchedFirst)
{
    const HINSTANCE library = CQorResourceModules::Register("resourcehelper_test_lib");
    CQorResourceModules::RegisterStrings(library, kEnglish, {{0x7A40, L"from the library"}});
    CQorResourceHelper helper;
    CString out;
    ASSERT_TRUE(helper.LoadStringForLanguages(0x7A40, out, kEnglish, kEnglish));
    EXPECT_EQ(out, CString(L"from the library"));

    const HINSTANCE program = CQorResourceModules::Register("resourcehelper_test_program", true);
    CQorResourceModules::RegisterStrings(program, kEnglish, {{0x7A40, L"from the program"}});
    ASSERT_TRUE(helper.LoadStringForLanguages(0x7A40, out, kEnglish, kEnglish));
    EXPECT_EQ(out, CString(L"from the program"));
    EXPECT_TRUE(CQorResourceModules::SearchOrder().front() == program);
    CQorResourceModules::Unregister(program);
    CQorResourceModules::Unregister(library);
}

TEST_F(ResourceTest, LoadStringFromResourceAndCStringLoadString)
{
    CUtils::g_DefaultUILangID = kSpanish;
    EXPECT_EQ(CUtils::LoadStringFromResource(IDS_ENGLISH_ONLY, L"default"), CString(L"Only English"));
    EXPECT_EQ(CUtils::LoadStringFromResource(IDS_NOWHERE, L"default"), CString(L"default"));
    CString out;
    CUtils::LoadStringFromResource(IDS_NOWHERE, out, L"fallback");
    EXPECT_EQ(out, CString(L"fallback"));

    CUtils::g_DefaultUILangID = kSlovak;
    EXPECT_EQ(CUtils::LoadStringFromResource(IDS_BOTH), CString(L"Ulo\u017Ei\u0165"));
    EXPECT_EQ(CUtils::LoadStringFromResource(IDS_EMPTY_IN_SLOVAK, L"default"), CString(L"Not empty"));

    // The library installs the CString loader when it loads.
    CString viaCString;
    EXPECT_TRUE(viaCString.LoadString(IDS_BOTH));
    EXPECT_EQ(viaCString, CString(L"Ulo\u017Ei\u0165"));
    EXPECT_FALSE(viaCString.LoadString(IDS_NOWHERE));
}

TEST_F(ResourceTest, FormatAndDisplayMessages)
{
    CUtils::g_DefaultUILangID = kSlovak;
    EXPECT_EQ(CUtils::FormatMessageW(IDS_FORMAT, L"%d in %s", 3, CString(L"/tmp")),
              CString(L"3 s\u00FAborov v /tmp"));
    EXPECT_EQ(CUtils::FormatMessageW(IDS_NOWHERE, L"%d in %s", 3, L"x"), CString(L"3 in x"));

    std::wstring shownText, shownCaption;
    platform::SetUiMessageSink([&](std::wstring_view caption, std::wstring_view text) {
        shownCaption = caption;
        shownText = text;
    });
    const int answer = CUtils::DisplayMessage(IDS_NOWHERE, MB_YESNO | MB_DEFBUTTON2, L"Delete %s?", L"a.txt");
    platform::SetUiMessageSink(nullptr);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(shownText, L"Delete a.txt?");
    EXPECT_FALSE(shownCaption.empty());
}

TEST(ResourceLangUtils, LanguagesOfAModule)
{
    const HINSTANCE module = CQorResourceModules::Register("resourcehelper_test_languages");
    CQorResourceModules::RegisterStrings(module, 1033, {{1, L"a"}});
    CQorResourceModules::RegisterStrings(module, 2057, {{1, L"b"}});
    CQorResourceModules::RegisterStrings(module, kPolish, {{1, L"c"}});
    CQorResourceModules::RegisterStrings(module, kRussian, {{1, L"d"}});

    CResourceLangUtils::LangUIArray all;
    ASSERT_TRUE(CResourceLangUtils::EnumLanguages(module, all));
    ASSERT_EQ(all.GetSize(), 4);
    const LANGID expected[] = {1033, 2057, kPolish, kRussian};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].m_langID, expected[i]);
        // Windows-1252, -1250 and -1251 all convert here.
        EXPECT_EQ(all[i].m_bCodePageAvailable, 1u) << expected[i];
    }

    CResourceLangUtils::LangUIArray primary;
    ASSERT_TRUE(CResourceLangUtils::EnumPrimaryLanguages(module, primary));
    ASSERT_EQ(primary.GetSize(), 3);
    EXPECT_EQ(primary[0].m_langID, 1033);
    EXPECT_EQ(primary[1].m_langID, kPolish);
    EXPECT_EQ(primary[2].m_langID, kRussian);

    // The program's list is kept after the first call; asking for it into
    // the cache itself is refused.
    CResourceLangUtils::LangUIArray first, second;
    ASSERT_TRUE(CResourceLangUtils::EnumLanguages(nullptr, first));
    EXPECT_TRUE(CResourceLangUtils::m_bInit);
    ASSERT_TRUE(CResourceLangUtils::EnumLanguages(nullptr, second));
    EXPECT_EQ(first.GetSize(), second.GetSize());
    EXPECT_FALSE(CResourceLangUtils::EnumLanguages(nullptr, CResourceLangUtils::m_aLangIDs));
    CQorResourceModules::Unregister(module);

    CString name;
    EXPECT_TRUE(CResourceLangUtils::GetLangStringFromLangId(kSlovak, name, QOR_LOCALE_SNATIVELANGNAME));
    EXPECT_EQ(name, CString(L"sloven\u010Dina"));
    EXPECT_TRUE(CResourceLangUtils::GetLangStringFromLangId(kSlovak, name, QOR_LOCALE_SLANGUAGE));
    EXPECT_EQ(name, CString(L"Slovak (Slovakia)"));
    EXPECT_TRUE(CResourceLangUtils::GetLangStringFromLangId(kRussian, name, QOR_LOCALE_IDEFAULTANSICODEPAGE));
    EXPECT_EQ(name, CString(L"1251"));
    EXPECT_FALSE(CResourceLangUtils::GetLangStringFromLangId(0x7777, name, QOR_LOCALE_SNATIVELANGNAME));
}

TEST(ResourceHelper, AcceleratorsAndRightToLeft)
{
    const HINSTANCE module = CQorResourceModules::Register("resourcehelper_test_accel");
    // Two entries: Ctrl+S -> 57603 and F5 (last entry flag 0x80) -> 32771.
    CQorResourceModules::RegisterRaw(module, QOR_RT_ACCELERATOR, 0x7A50, kEnglish,
                                     {0x09, 0, 'S', 0, 0x03, 0xE1, 0, 0, 0x81, 0, 0x74, 0, 0x03, 0x80, 0, 0});
    CQorResourceHelper helper;
    helper.SetUILanguage(kSlovak);
    std::vector<QorAccel> table;
    ASSERT_TRUE(helper.LoadAcceleratorsForWanted(0x7A50, table));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].fVirt, 0x09);
    EXPECT_EQ(table[0].key, 'S');
    EXPECT_EQ(table[0].cmd, 57603);
    EXPECT_EQ(table[1].fVirt, 0x81);
    EXPECT_EQ(table[1].cmd, 32771);
    EXPECT_FALSE(helper.LoadAcceleratorsForWanted(0x7A51, table));
    EXPECT_TRUE(helper.FindModuleForWanted(QOR_RT_ACCELERATOR, 0x7A50) == module);
    CQorResourceModules::Unregister(module);

    helper.SetUILanguage(1037);
    EXPECT_EQ(helper.IsRightToLeft(), 1);
    EXPECT_EQ(helper.SetRightToLeftSetting(0), -1);
    EXPECT_EQ(helper.IsRightToLeft(), 0);
    helper.SetUILanguage(kSlovak);
    helper.SetRightToLeftSetting(-1);
    EXPECT_EQ(helper.IsRightToLeft(), 0);
}

SYSTEMTIME Tuesday()
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 14;
    t.wMinute = 7;
    t.wSecond = 9;
    return t;
}

TEST(ResourceHelper, FormatsThroughTheLanguagesLocale)
{
    const SYSTEMTIME t = Tuesday();
    CQorResourceHelper english;
    CString out;
    EXPECT_GT(english.FormatDate(0, &t, L"dddd, MMMM d, yyyy", out), 0);
    EXPECT_EQ(out, CString(L"Tuesday, March 5, 2024"));
    EXPECT_GT(english.FormatDate(0, &t, L"ddd dd.MM.yy 'at' HH", out), 0);
    EXPECT_EQ(out, CString(L"Tue 05.03.24 at HH"));
    EXPECT_GT(english.FormatTime(0, &t, nullptr, out), 0);
    EXPECT_EQ(out, CString(L"2:07:09 PM"));
    EXPECT_GT(english.FormatTime(0, &t, L"hh:mm tt '(it''s)'", out), 0);
    EXPECT_EQ(out, CString(L"02:07 PM (it's)"));
    EXPECT_EQ(english.FormatNumber(0, L"1234567.891", out), 13);
    EXPECT_EQ(out, CString(L"1,234,567.89"));
    EXPECT_GT(english.FormatCurrency(0, L"1234.5", out), 0);
    EXPECT_EQ(out, CString(L"$1,234.50"));

    CQorResourceHelper slovak;
    slovak.SetUILanguage(kSlovak);
    EXPECT_GT(slovak.FormatDate(0, &t, L"dddd", out), 0);
    EXPECT_EQ(out.CompareNoCase(L"utorok"), 0) << testing::PrintToString(out.GetStdString());
    EXPECT_GT(slovak.FormatTime(0, &t, nullptr, out), 0);
    EXPECT_EQ(out, CString(L"14:07:09"));
    CString thousands;
    ASSERT_GT(slovak.QueryLocaleInfo(QOR_LOCALE_STHOUSAND, thousands), 0);
    EXPECT_GT(slovak.FormatNumber(0, L"-1234567.891", out), 0);
    EXPECT_EQ(out, L"-1" + thousands + L"234" + thousands + L"567,89");

    // Rounding, and values that are not plain numbers.
    struct Case {
        const wchar_t* value;
        const wchar_t* text;
    };
    const Case numbers[] = {{L"0.995", L"1.00"}, {L"-0.001", L"0.00"}, {L"999.999", L"1,000.00"}, {L".5", L"0.50"},
                            {L"12", L"12.00"}};
    for (const Case& c : numbers) {
        EXPECT_GT(english.FormatNumber(0, c.value, out), 0) << CStringA(c.value).GetString();
        EXPECT_EQ(out, CString(c.text));
    }
    for (const wchar_t* bad : {L"12a", L"", L"-", L"1.2.3", L"1e5"})
        EXPECT_EQ(english.FormatNumber(0, bad, out), 0) << CStringA(bad).GetString();

    SYSTEMTIME invalid = t;
    invalid.wMonth = 13;
    EXPECT_EQ(english.FormatDate(0, &invalid, nullptr, out), 0);
}

TEST(ResourceHelper, UnknownLanguagesFallBackToEnglish)
{
    CQorResourceHelper helper;
    helper.SetUILanguage(0x7777);
    const SYSTEMTIME t = Tuesday();
    CString out;
    EXPECT_GT(helper.FormatDate(0, &t, L"dddd", out), 0);
    EXPECT_EQ(out, CString(L"Tuesday"));
    EXPECT_GT(helper.QueryLocaleInfo(QOR_LOCALE_SNATIVELANGNAME, out), 0);
    EXPECT_EQ(out, CString(L"English"));
}

TEST(ResourceHelper, UserLanguageFromTheEnvironmentNeverThrows)
{
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lcMessages("LC_MESSAGES", nullptr);
    struct Case {
        const char* lang;
        LANGID expected;
    };
    const std::string longValue(300, 'x');
    const Case cases[] = {
        {"sk_SK.UTF-8", kSlovak}, {"pl_PL", kPolish}, {"ru_RU.KOI8-R@x", kRussian}, {"ru", kRussian},
        {"C", kEnglish},          {"POSIX", kEnglish}, {"", kEnglish},             {"\xFF\xFE garbage", kEnglish},
        {"_", kEnglish},          {".UTF-8", kEnglish}, {longValue.c_str(), kEnglish},
    };
    for (const Case& c : cases) {
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(CQorResourceHelper::UserDefaultLanguage(), c.expected) << c.lang;
    }
    ScopedEnv lang("LANG", "sk_SK.UTF-8");
    ScopedEnv all("LC_ALL", "pl_PL.UTF-8");
    EXPECT_EQ(CQorResourceHelper::UserDefaultLanguage(), kPolish);
    EXPECT_EQ(CQorResourceHelper::LocaleNameOf(kSlovak), "sk_SK");
    EXPECT_EQ(CQorResourceHelper::LocaleNameOf(0x7777), "");
}

TEST(OSErrorString, WrappedWin32ErrorsReadLikeTheirNumbers)
{
    EXPECT_FALSE(CUtils::GetOSErrorString(5).IsEmpty());
    EXPECT_EQ(CUtils::GetOSErrorString(0x80070005), CUtils::GetOSErrorString(5));
    EXPECT_EQ(CUtils::GetOSErrorString(0x80004005), CString(L"Unspecified error"));
    const CString text = CUtils::GetOSErrorString(2);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_NE(text.Right(1), CString(L"\n"));
}

}  // namespace
