// Environment expansion, links from the command line and the URL-scheme
// registration as a desktop entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "baselib/tests/sysinfo_test_util.h"

namespace {

namespace fs = std::filesystem;
using qortest::EnvScope;
using qortest::ReadAll;
using qortest::TempFolder;

TEST(UtilsRegistry, ExpansionLeavesUnpairedPercentSignsAndDoesNotExpandValuesAgain)
{
    EnvScope plain("QOR_TEST_PLAIN", std::string("value"));
    EnvScope nested("QOR_TEST_NESTED", std::string("%QOR_TEST_PLAIN%"));
    EnvScope missing("QOR_TEST_MISSING", std::nullopt);
    EnvScope system("QOR_SYSTEM_DIR", std::string("/opt/qor-system"));
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"50%", L"50%"},
        {L"no variables", L"no variables"},
        {L"", L""},
        {L"%QOR_TEST_MISSING%", L""},
        {L"x%QOR_TEST_PLAIN%y", L"xvaluey"},
        {L"%qor_test_plain%", L"value"},  // names are case-blind
        {L"%QOR_TEST_PLAIN%%QOR_TEST_PLAIN%", L"valuevalue"},
        {L"a%%b", L"ab"},
        {L"%QOR_TEST_NESTED%", L"%QOR_TEST_PLAIN%"},
        {L"%QOR_TEST_PLAIN%\\tail%", L"value\\tail%"},
        {L"%CompanyName%\\x", L"Brantis Data\\x"},
        {L"%systemdirectory%/drivers", L"/opt/qor-system/drivers"},
        {L"100% of %QOR_TEST_PLAIN%", L"100QOR_TEST_PLAIN%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUtils::ShellExpandEnvironment(c.text), CString(c.expected)) << c.text;
}

TEST(UtilsRegistry, LinkIsTakenFromItsOwnQuotedArgument)
{
    const struct {
        const wchar_t* scheme;
        const wchar_t* commandLine;
        const wchar_t* expected;
    } cases[] = {
        {L"abc", L"\"/usr/bin/prog\" \"ABC:open?id=5\"", L"ABC:open?id=5"},
        {L"abc", L"\"/usr/bin/prog\" ABC:open?id=5", L""},
        {L"abc", L"\"/usr/bin/prog\" \"abc:x\" \"--then\" \"more\"", L"abc:x"},
        {L"abc", L"\"/usr/bin/prog\" \"--flag\"", L""},
        {L"abc", L"\"/usr/bin/prog\" \"xabc:1\" \"abc:2\"", L""},  // first mention decides
        {L"abc", L"\"/usr/bin/prog\" \"abc:a\tb\"", L""},          // control characters refused
        {L"abc", L"\"/usr/bin/prog\" \"abc:open", L"abc:open"},
        {L"", L"\"/usr/bin/prog\" \":x\"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUtils::GetURICommandFromCommandLine(c.scheme, c.commandLine), CString(c.expected)) << c.commandLine;

    const CString longLink = L"\"/p\" \"abc:" + CString(L'x', 2100) + L"\"";
    EXPECT_TRUE(CUtils::GetURICommandFromCommandLine(L"abc", longLink).IsEmpty());
}

class UrlProtocol : public ::testing::Test
{
protected:
    UrlProtocol()
        : m_data("XDG_DATA_HOME", (m_dir.Path() / "data").string()),
          m_config("XDG_CONFIG_HOME", (m_dir.Path() / "config").string())
    {
    }

    fs::path DesktopFile(const char* scheme) const
    {
        return m_dir.Path() / "data" / "applications" / (std::string("qor-url-") + scheme + ".desktop");
    }
    fs::path MimeApps() const { return m_dir.Path() / "config" / "mimeapps.list"; }

    TempFolder m_dir;
    EnvScope m_data;
    EnvScope m_config;
};

TEST_F(UrlProtocol, RegistrationWritesADesktopEntryAndTheDefaultHandler)
{
    fs::create_directories(MimeApps().parent_path());
    qortest::WriteAll(MimeApps(), "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\nx=y\n");

    ASSERT_TRUE(CUtils::RegisterURLProtocol(L"QorDemo", L"Demo", L"/opt/qor dir/bin/Super$visor").IsSuccess());
    const std::string entry = ReadAll(DesktopFile("qordemo"));
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=URL: Demo\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=\"/opt/qor dir/bin/Super\\\\$visor\" %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/qordemo;\n"), std::string::npos) << entry;
    struct stat st {};
    ASSERT_EQ(::stat(DesktopFile("qordemo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

    EXPECT_EQ(ReadAll(MimeApps()), "[Default Applications]\ntext/html=browser.desktop\n"
                                   "x-scheme-handler/qordemo=qor-url-qordemo.desktop\n\n"
                                   "[Added Associations]\nx=y\n");

    // Registering again replaces the line instead of adding one.
    ASSERT_TRUE(CUtils::RegisterURLProtocol(L"qordemo", L"Demo 2", L"/usr/bin/x").IsSuccess());
    const std::string list = ReadAll(MimeApps());
    EXPECT_EQ(list.find("x-scheme-handler/qordemo="), list.rfind("x-scheme-handler/qordemo="));

    CUtils::UnregisterURLProtocol(L"QORDEMO");
    EXPECT_FALSE(fs::exists(DesktopFile("qordemo")));
    EXPECT_EQ(ReadAll(MimeApps()), "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\nx=y\n");
}

TEST_F(UrlProtocol, NewListAndRefusedArguments)
{
    ASSERT_TRUE(CUtils::RegisterURLProtocol(L"abc", L"Line\nbreak", L"/bin/prog").IsSuccess());
    EXPECT_EQ(ReadAll(MimeApps()), "[Default Applications]\nx-scheme-handler/abc=qor-url-abc.desktop\n");
    EXPECT_NE(ReadAll(DesktopFile("abc")).find("\nName=URL: Line break\n"), std::string::npos);

    const struct {
        const wchar_t* scheme;
        const wchar_t* path;
    } refused[] = {
        {L"1abc", L"/bin/prog"},
        {L"a/b", L"/bin/prog"},
        {L"", L"/bin/prog"},
        {L"ok", L"relative/prog"},
        {L"ok", L"/bin/prog\n--evil"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(CUtils::RegisterURLProtocol(r.scheme, L"d", r.path).GetCode(), static_cast<LONG>(E_INVALIDARG))
            << r.scheme << L" " << r.path;
    EXPECT_FALSE(fs::exists(DesktopFile("ok")));

    EXPECT_TRUE(CUtils::RegisterBrowserEmulation(11001, L"Supervisor.exe", TRUE).IsSuccess());
    CUtils::UnregisterBrowserEmulation(L"Supervisor.exe", TRUE);
}

}  // namespace
