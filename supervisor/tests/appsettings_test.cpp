// The Supervisor's own ini preferences: what a missing or odd key gives, the
// keys normalised on the way in, what goes back at exit, and the settings
// bag file moved from beside the program into the user's folder.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ini.h"
#include "supervisor/maintree/entitylists.h"
#include "supervisor/shell/supappsettings.h"

namespace {

namespace fs = std::filesystem;

class SupAppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("supappsettings-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_ini = CString((m_folder / "Supervisor.ini").wstring().c_str());
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void Write(LPCWSTR section, LPCWSTR key, LPCWSTR value)
    {
        ASSERT_TRUE(::WritePrivateProfileString(section, key, value, m_ini.GetString()));
    }
    CString Read(LPCWSTR section, LPCWSTR key)
    {
        wchar_t buffer[256] = {};
        ::GetPrivateProfileString(section, key, L"<missing>", buffer, 256, m_ini.GetString());
        return buffer;
    }

    fs::path m_folder;
    CString m_ini;
};

TEST_F(SupAppSettingsTest, AnEmptyIniGivesTheDefaultsAndCreatesTheNormalisedKeys)
{
    CSupAppSettings settings;
    ASSERT_TRUE(settings.m_bAutoLog);
    settings.LoadAppSettings(m_ini);
    // The member starts on, but the ini's default replaces it.
    EXPECT_FALSE(settings.m_bAutoLog);
    EXPECT_TRUE(settings.m_bShowWarningMessages);
    EXPECT_TRUE(settings.m_bLoadRestFast);
    EXPECT_FALSE(settings.m_bHideUnknownAgents);
    EXPECT_FALSE(settings.m_bShowDeleted);
    EXPECT_EQ(settings.m_chReportExportSeparator, L';');
    EXPECT_EQ(settings.m_nReportCallFilter, 0);
    EXPECT_EQ(settings.m_clrBarFront, static_cast<COLORREF>(0xFF9A9C));
    EXPECT_EQ(settings.m_clrBarTop, static_cast<COLORREF>(0xBD7573));
    EXPECT_TRUE(settings.m_mapVisibleDomains.empty());
    // A missing call filter is written as 0 at the first start.
    EXPECT_STREQ(Read(L"SETTINGS", L"REPORT_CALLFILTER").GetString(), L"0");
}

TEST_F(SupAppSettingsTest, TheExportSeparatorIsTheFirstCharacterAfterBlanks)
{
    struct Case {
        const wchar_t* stored;
        wchar_t used;
        const wchar_t* afterwards;
    };
    for (const Case c : {Case{L" ", L';', L";"}, Case{L"|;", L'|', L"|;"}, Case{L"  ,x", L',', L",x"},
                         Case{L"\t", L';', L";"}}) {
        SCOPED_TRACE(testing::Message() << "[" << CStringA(c.stored).GetString() << "]");
        Write(L"SETTINGS", L"REPORTEXPORT_COLUMNSEPARATOR", c.stored);
        CSupAppSettings settings;
        settings.LoadAppSettings(m_ini);
        EXPECT_EQ(settings.m_chReportExportSeparator, c.used);
        EXPECT_STREQ(Read(L"SETTINGS", L"REPORTEXPORT_COLUMNSEPARATOR").GetString(), c.afterwards);
    }
}

TEST_F(SupAppSettingsTest, TheDomainListDecidesWhichAgentsShow)
{
    Write(L"SHOW", L"DOMAINS", L"sales||Support|");
    CSupAppSettings settings;
    settings.LoadAppSettings(m_ini);
    ASSERT_EQ(settings.m_mapVisibleDomains.size(), 2u);
    EXPECT_EQ(settings.m_mapVisibleDomains.count(L"SALES"), 1u);
    EXPECT_EQ(settings.m_mapVisibleDomains.count(L"SUPPORT"), 1u);
    struct Case {
        const wchar_t* domain;
        BOOL visible;
    };
    for (const Case c : {Case{L"Sales", TRUE}, Case{L"SUPPORT", TRUE}, Case{L"", TRUE}, Case{L"billing", FALSE}}) {
        SCOPED_TRACE(CStringA(c.domain).GetString());
        EXPECT_EQ(settings.IsDomainVisible(c.domain), c.visible);
    }
    // Without a list every domain shows.
    CSupAppSettings all;
    EXPECT_TRUE(all.IsDomainVisible(L"billing"));
}

TEST_F(SupAppSettingsTest, StoredValuesAreReadAndTheKeptOnesGoBack)
{
    Write(L"LOCAL", L"AUTOLOG", L"1");
    Write(L"Local", L"ShowUnknAgents", L"0");
    Write(L"Local", L"Queues", L"1,2,7");
    Write(L"SETTINGS", L"SHOWDELETED", L"1");
    Write(L"SETTINGS", L"SHOW_WARNING_MESAGES", L"0");
    Write(L"SETTINGS", L"REPORT_CALLFILTER", L"3");
    Write(L"CHARTCOLORS", L"BACKCOLOR", L"255");
    Write(L"GENERAL", L"DECISION_ADD_BINDING_AG_ALREADY_BOUND", L"6");
    Write(L"VISUAL", L"ColWidth1001", L"77");
    CMListColumnInfo* extension = FindListColumn(1001);
    ASSERT_NE(extension, nullptr);
    const int widthBefore = extension->m_nWidth;

    CSupAppSettings settings;
    settings.LoadAppSettings(m_ini);
    EXPECT_TRUE(settings.m_bAutoLog);
    EXPECT_TRUE(settings.m_bHideUnknownAgents);
    EXPECT_STREQ(settings.m_strQueues.GetString(), L"1,2,7");
    EXPECT_TRUE(settings.m_bShowDeleted);
    EXPECT_FALSE(settings.m_bShowWarningMessages);
    EXPECT_EQ(settings.m_nReportCallFilter, 3);
    EXPECT_EQ(settings.m_clrBack, static_cast<COLORREF>(255));
    EXPECT_EQ(settings.m_nDecisionAddBindingAlreadyBound, 6);
    EXPECT_EQ(extension->m_nWidth, 77);

    // What the user changed during the run is written back at exit.
    settings.m_strQueues = L"4";
    settings.m_nDecisionAddBindingAlreadyBound = 2;
    settings.m_bShowWarningMessages = TRUE;
    extension->m_nWidth = 64;
    settings.SaveAppSettings(m_ini);
    EXPECT_STREQ(Read(L"Local", L"Queues").GetString(), L"4");
    EXPECT_STREQ(Read(L"GENERAL", L"DECISION_ADD_BINDING_AG_ALREADY_BOUND").GetString(), L"2");
    EXPECT_STREQ(Read(L"SETTINGS", L"SHOW_WARNING_MESAGES").GetString(), L"1");
    EXPECT_STREQ(Read(L"VISUAL", L"ColWidth1001").GetString(), L"64");
    EXPECT_STREQ(Read(L"VISUAL", L"ColWidth0").GetString(), L"100");
    // Id 23 has no catalogue column, so no width.
    EXPECT_STREQ(Read(L"VISUAL", L"ColWidth23").GetString(), L"<missing>");
    extension->m_nWidth = widthBefore;
}

TEST_F(SupAppSettingsTest, TheSettingsBagMovesFromBesideTheProgramToTheUserFolder)
{
    const fs::path program = m_folder / "bin";
    const fs::path user = m_folder / "user";
    fs::create_directories(program);
    std::ofstream(program / "Supervisor_config.qorbag") << "kept";
    const CString path = CSupAppSettings::SettingsFilePathIn(CString(user.wstring().c_str()),
                                                             CString(program.wstring().c_str()), L"Supervisor");
    EXPECT_STREQ(path.GetString(), (user / "Supervisor_config.qorbag").wstring().c_str());
    EXPECT_FALSE(fs::exists(program / "Supervisor_config.qorbag"));
    std::ifstream moved(user / "Supervisor_config.qorbag");
    std::string text;
    moved >> text;
    EXPECT_EQ(text, "kept");
    // Nothing to move: the path all the same, and the file there untouched.
    EXPECT_STREQ(CSupAppSettings::SettingsFilePathIn(CString(user.wstring().c_str()),
                                                     CString(program.wstring().c_str()), L"Supervisor")
                     .GetString(),
                 path.GetString());
    EXPECT_TRUE(fs::exists(user / "Supervisor_config.qorbag"));
}

}  // namespace
