#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "baselib/sysinfo/separators.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/ini.h"
#include "platform/msgqueue.h"
#include "sharedcore/framework/qorapplicationmanager.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/framework/zundbsettings.h"
#include "sharedcore/framework/zunhelpers.h"
#include "sharedcore/framework/zunkeys.h"
#include "testsupport/centredatabase.h"

namespace {

TEST(CheckExpPattern, CaseTable)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        BOOL flexible;
        BOOL match;
    };
    const Case cases[] = {
        {L"123", L"ddd", FALSE, TRUE},
        {L"12a", L"ddd", FALSE, FALSE},
        {L"12", L"ddd", FALSE, FALSE},
        {L"1234", L"ddd", FALSE, FALSE},
        {L"a1", L"cd", FALSE, TRUE},
        {L"AB-12", L"*-dd", FALSE, TRUE},
        {L"AB12", L"*-dd", FALSE, FALSE},
        {L"key=value", L"key=*", FALSE, TRUE},
        {L"x", L"*", FALSE, TRUE},
        {L"", L"", FALSE, TRUE},
        {L"a  b", L"c c", TRUE, TRUE},
        {L"ab", L"c c", TRUE, TRUE},
        {L"a  b", L"c c", FALSE, FALSE},
        {L"a b", L"c c", FALSE, TRUE},
        {L"Ab", L"ab", FALSE, FALSE},
        {L"x=1;", L"x=d;", FALSE, TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckExpPattern(c.text, c.pattern, c.flexible), c.match)
            << CStringA(c.text).GetString() << " / " << CStringA(c.pattern).GetString();
}

TEST(LastNumbers, FileRoundTripAndCap)
{
    const std::string folder = qortest::TempFolder();
    const CString path = CString(CStringA((folder + "/lastnumbers.txt").c_str()));
    {
        std::ofstream out((folder + "/lastnumbers.txt").c_str());
        out << "  0711\n\n5\nAG12\n0722  \n0711\n";
    }
    CLastNumbers numbers(path);
    ASSERT_TRUE(numbers.LoadFile());
    ASSERT_EQ(numbers.GetSize(), 2);
    EXPECT_STREQ(numbers[0].GetString(), L"0722");
    EXPECT_STREQ(numbers[1].GetString(), L"0711");

    for (int i = 0; i < 12; ++i) {
        CString n;
        n.Format(L"08%02d", i);
        EXPECT_TRUE(numbers.AddEntry(n));
    }
    EXPECT_FALSE(numbers.AddEntry(L" 7 "));
    EXPECT_FALSE(numbers.AddEntry(L"xAGx"));
    ASSERT_EQ(numbers.GetSize(), CLastNumbers::kMaxEntries);
    EXPECT_STREQ(numbers[0].GetString(), L"0802");
    EXPECT_TRUE(numbers.AddEntry(L"0805"));
    EXPECT_STREQ(numbers[9].GetString(), L"0805");
    EXPECT_EQ(numbers.GetSize(), CLastNumbers::kMaxEntries);
    ASSERT_TRUE(numbers.SaveToFile());

    CLastNumbers again(path);
    ASSERT_TRUE(again.LoadFile());
    ASSERT_EQ(again.GetSize(), CLastNumbers::kMaxEntries);
    for (int i = 0; i < again.GetSize(); ++i)
        EXPECT_EQ(again[i], numbers[i]);

    CLastNumbers missing(CString(CStringA((folder + "/no/such/file").c_str())));
    EXPECT_FALSE(missing.LoadFile());
}

TEST(BitsTimming, DaysAndHalfHours)
{
    CBitsTimming bits;
    EXPECT_FALSE(bits.IsAllowed(0, 9.0));
    bits.SetBit(2, 9.5);
    EXPECT_TRUE(bits.IsAllowed(2, 9.5));
    EXPECT_TRUE(bits.IsAllowed(2, 9.9));
    EXPECT_FALSE(bits.IsAllowed(2, 9.0));
    EXPECT_FALSE(bits.IsAllowed(3, 9.5));
    EXPECT_EQ(bits.GetBytes()[19], 0x04);
    bits.SetBit(6, 23.5);
    EXPECT_EQ(bits.GetBytes()[47], 0x40);
    bits.SetBit(0, 24.0);
    bits.SetBit(7, 1.0);
    bits.SetBit(0, -0.5);
    EXPECT_FALSE(bits.IsAllowed(0, 24.0));
    bits.ResetBit(2, 9.5);
    EXPECT_FALSE(bits.IsAllowed(2, 9.5));
    int set = 0;
    for (int i = 0; i < CBitsTimming::kBytes; ++i)
        set += bits.GetBytes()[i] != 0;
    EXPECT_EQ(set, 1);
}

TEST(LogSink2Wnd, LinesReachTheBufferOnlyWhileTheWindowLives)
{
    CZunLogWndDataArray lines(100);
    HWND window = platform::CreateMessageWindow(
        [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(window, nullptr);
    boost::intrusive_ptr<CZunLogSink2Wnd> sink(new CZunLogSink2Wnd(window, &lines));
    sink->SetLevel(LOG_LEVEL_ERROR | LOG_LEVEL_WARNING);
    sink->LogDirect(L"w", L"f", LOG_LEVEL_ERROR, L"first");
    sink->LogDirect(L"w", L"f", LOG_LEVEL_DEBUG, L"filtered");
    ::DestroyWindow(window);
    sink->LogDirect(L"w", L"f", LOG_LEVEL_ERROR, L"after the window went");
    sink->SetLogWindow(nullptr);
    sink->LogDirect(L"w", L"f", LOG_LEVEL_ERROR, L"without a window");
    auto queue = lines.GetItems();
    ASSERT_EQ(queue.size(), 1u);
}

TEST(SharedCoreStrings, TableAndDefaults)
{
    EXPECT_STREQ(LoadSharedCoreString(18079).GetString(), L"Failed to create requested tool window!");
    EXPECT_STREQ(LoadSharedCoreString(0, L"fallback").GetString(), L"fallback");
    EXPECT_STREQ(LoadSharedCoreString(0).GetString(), L"");
    EXPECT_STREQ(LoadSharedCoreString(17999, L"x").GetString(), L"x");
}

// ---- database settings

CString IniPath(const char* name)
{
    return CString(CStringA((qortest::TempFolder() + "/" + name).c_str()));
}

CString ReadKey(const CString& path, const wchar_t* key)
{
    wchar_t buffer[4096] = {};
    const DWORD n = ::GetPrivateProfileStringW(L"DATABASEFMT", key, L"<none>", buffer, 4096, path.GetString());
    return CString(buffer, static_cast<int>(n));
}

TEST(ZunDBSettings, ConnectionStringTexts)
{
    CString text = L"DRIVER={SQL Server};SERVER=db1;UID=sa;PWD=pw;DATABASE=cc";
    CZunDBSettings::DeleteEmbeddedUIDPWD(text);
    EXPECT_STREQ(text.GetString(), L"DRIVER={SQL Server};SERVER=db1;DATABASE=cc;");
    CString value;
    CZunDBSettings::GetODBCKeywordValue(L"SERVER=x;UID=ann", L"UID", value);
    EXPECT_STREQ(value.GetString(), L"ann");
    CZunDBSettings::GetODBCKeywordValue(L"SERVER=x;UID=ann", L"PWD", value);
    EXPECT_STREQ(value.GetString(), L"");
    CString driver = L"DRIVER={SQL Server};SERVER=x;";
    CZunDBSettings::ReplaceDRIVER(driver, L"MariaDB");
    EXPECT_STREQ(driver.GetString(), L"DRIVER={MariaDB};SERVER=x;");

    CZunDBSettings s;
    s.SetServerConnection(DB_TYPE_MSSQL, L"DRIVER={SQL Server};SERVER=h;UID=x;PWD=y;DATABASE=cc", L"ann", L"p1",
                          L"");
    EXPECT_STREQ(s.GetServerConnection().GetString(), L"DRIVER={SQL Server};SERVER=h;DATABASE=cc;");
    EXPECT_STREQ(s.GetFullServerConnectionString().GetString(),
                 L"DRIVER={SQL Server};SERVER=h;DATABASE=cc;UID=ann;PWD=p1;");
    // MariaDB sessions are told to take backslashes literally.
    s.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={MariaDB};SERVER=h", L"ann", L"p1", L"");
    EXPECT_EQ(s.GetFullServerConnectionString(),
              CString(L"DRIVER={MariaDB};SERVER=h;UID=ann;PWD=p1;") + MARIADB_SESSION_INIT);
    // A password holding ';' cannot add a keyword of its own.
    s.SetServerConnection(DB_TYPE_MSSQL, L"SERVER=h", L"ann", L"x;DRIVER=evil}", L"");
    EXPECT_STREQ(s.GetFullServerConnectionString().GetString(), L"SERVER=h;UID=ann;PWD={x;DRIVER=evil}}};");
}

TEST(ZunDBSettings, TextFormAndEquality)
{
    CZunDBSettings s;
    s.SetServerConnection(DB_TYPE_MSSQL, L"SERVER=h", L"ann", L"pw", L"");
    const CString line = s.FormatAsString();
    EXPECT_EQ(line, L"2" + GetSeparator2W() + L"SERVER=h;" + GetSeparator2W() + L"ann" + GetSeparator2W() + L"pw" +
                        GetSeparator2W());
    CZunDBSettings back;
    ASSERT_TRUE(back.ParseFromString(line));
    EXPECT_TRUE(back == s);
    EXPECT_FALSE(back.ParseFromString(L"2" + GetSeparator2W() + L"a" + GetSeparator2W() + L"b"));
    CZunDBSettings other = s;
    other.SetEncryptInIni(0);
    EXPECT_TRUE(other == s);
    other.SetDBTimeout(31);
    EXPECT_TRUE(other != s);
}

TEST(ZunDBSettings, IniFormEncryptsAndRewrites)
{
    const CString path = IniPath("db1.ini");
    ::WritePrivateProfileStringW(L"DATABASEFMT", L"DATABASETYPE", L"OrAcLe", path.GetString());
    ::WritePrivateProfileStringW(L"DATABASEFMT", L"DBTIMEOUT", L"60", path.GetString());
    CZunDBSettingsImpl impl;
    ASSERT_TRUE(impl.LoadDBSettingsFromIni(path));
    EXPECT_EQ(impl.GetDBType(), DB_TYPE_ORACLE);
    EXPECT_EQ(impl.GetDBTimeout(), 60);
    EXPECT_STREQ(ReadKey(path, L"DBTIMEOUT_NEW").GetString(), L"60");
    EXPECT_STREQ(ReadKey(path, L"DBTIMEOUT").GetString(), L"60");
    EXPECT_STREQ(ReadKey(path, L"DRIVER").GetString(), L"<none>");
    EXPECT_NE(ReadKey(path, L"DRIVER_ENC"), L"<none>");
    EXPECT_STREQ(ReadKey(path, L"AGENTUSER").GetString(), L"");

    impl.SetServerConnection(DB_TYPE_MARIADB, L"SERVER=h;DATABASE=cc", L"ann", L"s3cret", L"sch");
    ASSERT_TRUE(impl.SaveDBSettingsToIni(path));
    std::ifstream file(CStringA(path).GetString());
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    EXPECT_STREQ(ReadKey(path, L"DATABASETYPE").GetString(), L"mariadb");

    CZunDBSettingsImpl again;
    ASSERT_TRUE(again.LoadDBSettingsFromIni(path));
    EXPECT_TRUE(again.GetDBSettings() == impl.GetDBSettings());
    EXPECT_EQ(again.GetFullServerConnectionString(),
              CString(L"SERVER=h;DATABASE=cc;UID=ann;PWD=s3cret;") + MARIADB_SESSION_INIT);

    // A password that does not decrypt leaves the one held.
    ::WritePrivateProfileStringW(L"DATABASEFMT", L"PASSWORD", L"zz", path.GetString());
    CZunDBSettings kept = again.GetDBSettings();
    kept.LoadFromIni(path, L"DATABASEFMT");
    CString user, password;
    kept.GetServerCredentials(user, password);
    EXPECT_STREQ(password.GetString(), L"s3cret");
}

TEST(ZunDBSettings, ArchiveVersionsRoundTrip)
{
    CZunDBSettings s;
    s.SetServerConnection(DB_TYPE_MSSQL, L"SERVER=h", L"ann", L"pw", L"dbo");
    s.SetAgentCredentials(1, L"agent", L"apw");
    s.SetMaxConnections(12);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(s.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    file.SeekToBegin();
    CZunDBSettings back;
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(back.SerializeQor(ar).IsSuccess());
    }
    EXPECT_TRUE(back == s);
    CString user, password;
    back.GetSpecificAgentCredentials(user, password);
    EXPECT_STREQ(password.GetString(), L"apw");

    // Version 1 leaves the later fields at their defaults.
    CMemFile v1;
    {
        CArchive ar(&v1, CArchive::store);
        ar << static_cast<BYTE>(1) << 2 << CString(L"SERVER=h;") << CString() << CString(L"ann") << CStringA()
           << 0 << CString() << 0 << CString() << CStringA() << 0 << CString() << CStringA() << 45 << 600 << 0
           << 100 << 9;
        ar.Close();
    }
    v1.SeekToBegin();
    {
        CArchive ar(&v1, CArchive::load);
        CZunDBSettings fresh;
        ASSERT_TRUE(fresh.SerializeQor(ar).IsSuccess());
        EXPECT_EQ(fresh.GetDBTimeout(), 45);
        EXPECT_EQ(fresh.GetMaxConnections(), 9);
        EXPECT_EQ(fresh.GetDaysToKeepGoodDBFiles(), 14);
        EXPECT_EQ(fresh.GetEncryptInIni(), 1);
    }

    // A cut archive and an unknown version are errors, not crashes.
    CMemFile cut;
    {
        CArchive ar(&cut, CArchive::store);
        ar << static_cast<BYTE>(2) << 2;
        ar.Close();
    }
    cut.SeekToBegin();
    {
        CArchive ar(&cut, CArchive::load);
        EXPECT_TRUE(CZunDBSettings().SerializeQor(ar).IsFailed());
    }
    CMemFile future;
    {
        CArchive ar(&future, CArchive::store);
        ar << static_cast<BYTE>(9);
        ar.Close();
    }
    future.SeekToBegin();
    {
        CArchive ar(&future, CArchive::load);
        const CQorError error = CZunDBSettings().SerializeQor(ar);
        EXPECT_STREQ(error.GetDisplayName().GetString(), L"Unknown serialize version 9");
    }
}

TEST(ZunDBSettings, ConnectionTestNeverShowsThePassword)
{
    CString error;
    EXPECT_FALSE(CZunDBSettings::CanConnectDBWithConnectionString(L"DRIVER={NoSuchDriver};SERVER=h", L"ann",
                                                                  L"TopSecret9", 0, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_LT(error.Find(L"TopSecret9"), 0);
    QOR_REQUIRE_MARIADB(connect);
    CString value;
    CZunDBSettings::GetODBCKeywordValue(connect, L"UID", value);
    EXPECT_TRUE(CZunDBSettings::CanConnectDBWithConnectionString(connect, value, L"secret", 0, error));
}

}  // namespace

namespace {

TEST(OverrideIni, MergesTheProgramFoldersOverrides)
{
    const std::string program = CQorApplicationManager::GetProgramFolder();
    ASSERT_FALSE(program.empty());
    const std::string overridePath = program + "/_override.ini";
    const CString target = CString(CStringA((qortest::TempFolder() + "/program.ini").c_str()));
    ::WritePrivateProfileStringW(L"Main", L"Keep", L"1", target.GetString());
    ::WritePrivateProfileStringW(L"Main", L"Server", L"old", target.GetString());
    EXPECT_FALSE(CZunUtils::OverrideIniSettings(target));
    const CString source = CString(CStringA(overridePath.c_str()));
    ::WritePrivateProfileStringW(L"Main", L"Server", L"new", source.GetString());
    EXPECT_TRUE(CZunUtils::OverrideIniSettings(target));
    std::remove(overridePath.c_str());
    wchar_t buffer[64] = {};
    ::GetPrivateProfileStringW(L"Main", L"Server", L"", buffer, 64, target.GetString());
    EXPECT_STREQ(buffer, L"new");
    ::GetPrivateProfileStringW(L"Main", L"Keep", L"", buffer, 64, target.GetString());
    EXPECT_STREQ(buffer, L"1");
    EXPECT_FALSE(CZunUtils::OverrideIniSettings());

    EXPECT_EQ(GetUseNewExcelDriver(), 0);
    SetUseNewExcelDriver(1);
    EXPECT_EQ(GetUseNewExcelDriver(), 1);
    SetUseNewExcelDriver(0);
}

TEST(EventLogAlarm, LevelsBelowTheThresholdAreDropped)
{
    boost::intrusive_ptr<CEventLogAlarmBase> alarm(new CEventLogAlarmBase(nullptr, 1));
    EXPECT_FALSE(alarm->OnAlarm(5, L"no writer"));
    EXPECT_EQ(alarm->GetLevel(), 1);
}

}  // namespace
