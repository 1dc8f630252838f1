// The Supervisor's command line: report mode, automatic log-on switches,
// report output and time-out, help, and switches nobody knows.
#include <gtest/gtest.h>

#include "supervisor/shell/supervisorcmdline.h"

namespace {

CQorSupervisorCommandLineInfo Parse(std::initializer_list<const wchar_t*> args)
{
    CQorSupervisorCommandLineInfo info;
    CArray<CString> list;
    for (const wchar_t* a : args)
        list.Add(CString(a));
    info.ParseParam(list);
    return info;
}

TEST(SupervisorCommandLine, SwitchesSetTheirFields)
{
    struct Case {
        std::initializer_list<const wchar_t*> args;
        bool report;
        const wchar_t* name;
        const wchar_t* password;
        const wchar_t* hash;
        const wchar_t* output;
        int timeout;
    };
    const Case cases[] = {
        {{L"/R"}, true, L"", L"", L"", L"", 0},
        {{L"-report"}, true, L"", L"", L"", L"", 0},
        {{L"/REPORT", L"/Oout.csv", L"/T30"}, true, L"", L"", L"", L"out.csv", 30},
        {{L"/USUP1", L"/Psecret"}, false, L"SUP1", L"secret", L"", L"", 0},
        {{L"-uSUP1", L"-pone", L"-Habc"}, false, L"SUP1", L"", L"abc", L"", 0},
        {{L"/Habc", L"/Ptwo"}, false, L"", L"two", L"abc", L"", 0},
        {{L"/Tabc"}, false, L"", L"", L"", L"", 0},
    };
    for (const Case& c : cases) {
        const CQorSupervisorCommandLineInfo info = Parse(c.args);
        const CString first(*c.args.begin());
        EXPECT_EQ(info.m_bReport != FALSE, c.report) << first.GetString();
        EXPECT_STREQ(info.m_strLoginName.GetString(), c.name) << first.GetString();
        EXPECT_STREQ(info.m_strPassword.GetString(), c.password) << first.GetString();
        EXPECT_STREQ(info.m_strPasswordHash.GetString(), c.hash) << first.GetString();
        EXPECT_STREQ(info.m_strOutputPath.GetString(), c.output) << first.GetString();
        EXPECT_EQ(info.m_nTaskTimeoutSeconds, c.timeout) << first.GetString();
        EXPECT_EQ(info.m_arrUnknown.GetSize(), 0) << first.GetString();
    }
}

TEST(SupervisorCommandLine, AutomaticLogOnNeedsANameWithAPasswordOrAHash)
{
    EXPECT_FALSE(Parse({L"/USUP1"}).HasLoginWithPassword());
    EXPECT_FALSE(Parse({L"/USUP1"}).HasLoginWithHash());
    EXPECT_TRUE(Parse({L"/USUP1", L"/Psecret"}).HasLoginWithPassword());
    EXPECT_TRUE(Parse({L"/USUP1", L"/Hx"}).HasLoginWithHash());
    EXPECT_FALSE(Parse({L"/Psecret"}).HasLoginWithPassword());
}

TEST(SupervisorCommandLine, HelpUnknownSwitchesAndNamedParameters)
{
    EXPECT_TRUE(Parse({L"--help"}).m_bHelp);
    EXPECT_TRUE(Parse({L"/?"}).m_bHelp);

    const CQorSupervisorCommandLineInfo unknown = Parse({L"/Xyz", L"/ZUNIP=127.0.0.1:11211", L"/systeminfo"});
    ASSERT_EQ(unknown.m_arrUnknown.GetSize(), 1);
    EXPECT_STREQ(unknown.m_arrUnknown[0].GetString(), L"Xyz");
    CString servers;
    EXPECT_TRUE(unknown.GetParamValue(L"zunip", servers));
    EXPECT_STREQ(servers.GetString(), L"127.0.0.1:11211");
    EXPECT_TRUE(unknown.m_bSystemInfo);
    // A one-letter switch other than R is nobody's.
    EXPECT_EQ(Parse({L"/U"}).m_arrUnknown.GetSize(), 1);

    const CString usage = QorSupervisorUsage();
    for (const wchar_t* word : {L"/U<name>", L"/P<password>", L"/H<hash>", L"/ZUNIP=", L"/Report", L"--help"})
        EXPECT_GE(usage.Find(word), 0) << word;
}

}  // namespace
