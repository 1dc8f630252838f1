#include "baselib/sysinfo/qorgenericcommandlineinfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Parses the arguments as the program's command line (argv[0] first).
void ParseArgs(CCommandLineInfo& info, std::initializer_list<const wchar_t*> args)
{
    std::vector<const wchar_t*> argv{L"program"};
    argv.insert(argv.end(), args.begin(), args.end());
    ParseCommandLineArgs(info, static_cast<int>(argv.size()), argv.data());
}

CStringArray Array(std::initializer_list<const wchar_t*> items)
{
    CStringArray array;
    for (const wchar_t* item : items)
        array.Add(item);
    return array;
}

struct SwitchCase
{
    const wchar_t* argument;
    BOOL CQorGenericCommandLineInfo::*member;
};

TEST(QorGenericCommandLineInfo, EachSwitchSetsItsMemberOnlyAndIsNotKeptAsFlag)
{
    const SwitchCase cases[] = {
        {L"/regurl", &CQorGenericCommandLineInfo::m_bRegUrl},
        {L"-UNREGURL", &CQorGenericCommandLineInfo::m_bUnregUrl},
        {L"/RegClean", &CQorGenericCommandLineInfo::m_bRegClean},
        {L"/systeminfo", &CQorGenericCommandLineInfo::m_bSystemInfo},
        {L"/installeventsource", &CQorGenericCommandLineInfo::m_bInstallEventSource},
        {L"-UninstallEventSource", &CQorGenericCommandLineInfo::m_bUninstallEventSource},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.argument).GetString());
        CQorGenericCommandLineInfo info;
        ParseArgs(info, {c.argument});
        for (const SwitchCase& other : cases)
            EXPECT_EQ(info.*(other.member), other.member == c.member ? TRUE : FALSE);
        EXPECT_EQ(info.m_arrFlags.GetSize(), 0);
        EXPECT_EQ(info.m_nRegisterMode, CQorGenericCommandLineInfo::REGISTER_MODE_NONE);
    }
}

TEST(QorGenericCommandLineInfo, RegistrationModeSwitches)
{
    const struct
    {
        const wchar_t* argument;
        int mode;
    } cases[] = {
        {L"/RegServerUAC", 102}, {L"/registeruac", 102}, {L"/UnRegServerUAC", 101},
        {L"-UNREGISTERUAC", 101}, {L"--type", 101},     {L"/RegServer", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.argument).GetString());
        CQorGenericCommandLineInfo info;
        ParseArgs(info, {c.argument});
        EXPECT_EQ(info.m_nRegisterMode, c.mode);
    }
}

TEST(QorGenericCommandLineInfo, NamedParametersAndFlags)
{
    CQorGenericCommandLineInfo info;
    ParseArgs(info, {L"/foo=bar", L"/verbose", L"-a=b=c", L"/=odd", L"/Foo=later", L"document.txt"});

    CString value;
    EXPECT_TRUE(info.GetParamValue(L"foo", value));
    EXPECT_EQ(value, CString(L"later"));  // a later value replaces the earlier
    EXPECT_FALSE(info.GetParamFlag(L"foo"));
    EXPECT_FALSE(info.GetParamFlag(L"foo=bar"));

    EXPECT_TRUE(info.GetParamValue(L"A", value));
    EXPECT_EQ(value, CString(L"b=c"));

    EXPECT_TRUE(info.GetParamFlag(L"verbose"));
    // An equals sign in first place makes no pair: the whole text is a flag.
    EXPECT_TRUE(info.GetParamFlag(L"=ODD"));
    EXPECT_FALSE(info.GetParamValue(L"", value));
    ASSERT_EQ(info.m_arrFlags.GetSize(), 2);
    EXPECT_EQ(info.m_arrFlags[0], CString(L"VERBOSE"));
    EXPECT_EQ(info.m_arrFlags[1], CString(L"=ODD"));

    // Positions still reach the framework.
    EXPECT_EQ(info.m_strFileName, CString(L"document.txt"));
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
}

TEST(QorGenericCommandLineInfo, FrameworkSwitchesStillWork)
{
    CQorGenericCommandLineInfo info;
    ParseArgs(info, {L"/Embedding", L"/pt", L"file.txt", L"printer"});
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_FALSE(info.m_bShowSplash);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strPrinterName, CString(L"printer"));
    EXPECT_TRUE(info.GetParamFlag(L"embedding"));
}

TEST(QorGenericCommandLineInfo, ChromiumProcessType)
{
    const struct
    {
        std::initializer_list<const wchar_t*> args;
        CQorGenericCommandLineInfo::CefProcessType type;
    } cases[] = {
        {{}, CQorGenericCommandLineInfo::CEF_PROCESS_NONE},
        {{L"--type=renderer"}, CQorGenericCommandLineInfo::CEF_PROCESS_RENDERER},
        {{L"--type=Zygote"}, CQorGenericCommandLineInfo::CEF_PROCESS_ZYGOTE},
        {{L"--type=gpu-process"}, CQorGenericCommandLineInfo::CEF_PROCESS_GPU},
        {{L"--type=utility"}, CQorGenericCommandLineInfo::CEF_PROCESS_OTHER},
        {{L"/type=renderer"}, CQorGenericCommandLineInfo::CEF_PROCESS_NONE},
    };
    for (const auto& c : cases) {
        CQorGenericCommandLineInfo info;
        ParseArgs(info, c.args);
        EXPECT_EQ(info.GetCefProcessType(), c.type);
    }
}

TEST(QorGenericCommandLineInfo, ArgumentListMarksFlagsAndSkipsBareDashes)
{
    CQorGenericCommandLineInfo info;
    info.ParseParam(Array({L"-systeminfo", L"/copy=/tmp/a", L"-", L"plain", L"/x"}));
    EXPECT_TRUE(info.m_bSystemInfo);
    CString value;
    EXPECT_TRUE(info.GetParamValue(L"copy", value));
    EXPECT_EQ(value, CString(L"/tmp/a"));
    EXPECT_TRUE(info.GetParamFlag(L"x"));
    // "-" alone is too short to be a flag: a position, the file name.
    EXPECT_EQ(info.m_strFileName, CString(L"-"));
    EXPECT_FALSE(info.GetParamFlag(L"plain"));

    CQorGenericCommandLineInfo empty;
    empty.ParseParam(CStringArray());
    EXPECT_EQ(empty.m_arrFlags.GetSize(), 0);
    EXPECT_TRUE(empty.m_strFileName.IsEmpty());
}

// A derived parser that takes one switch and one named parameter itself.
class DerivedInfo : public CQorGenericCommandLineInfo
{
public:
    using CQorGenericCommandLineInfo::ParseParam;
    BOOL ParseParam(const wchar_t* switchText) override
    {
        if (CQorGenericCommandLineInfo::ParseParam(switchText))
            return TRUE;
        if (CString(switchText).CompareNoCase(L"mine") == 0) {
            m_mine = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    BOOL ParseParam(const wchar_t* name, const wchar_t* value) override
    {
        if (CString(name).CompareNoCase(L"port") == 0) {
            m_port = value;
            return TRUE;
        }
        return FALSE;
    }
    BOOL m_mine = FALSE;
    CString m_port;
};

TEST(QorGenericCommandLineInfo, DerivedParserTakesItsOwnSwitchesAndPairs)
{
    DerivedInfo info;
    ParseArgs(info, {L"/MINE", L"/port=5060", L"/regurl"});
    EXPECT_TRUE(info.m_mine);
    EXPECT_TRUE(info.m_bRegUrl);
    EXPECT_EQ(info.m_port, CString(L"5060"));
    CString value;
    EXPECT_FALSE(info.GetParamValue(L"port", value));
    EXPECT_EQ(info.m_arrFlags.GetSize(), 0);
}

}  // namespace
