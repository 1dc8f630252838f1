// The application identity: the singleton with its folders pointed at
// temporary folders, the ini move, module lookup, the OS records and the
// processor record's archive form.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "baselib/tests/sysinfo_test_util.h"

namespace {

namespace fs = std::filesystem;
using qortest::EnvScope;
using qortest::TempFolder;

std::string Narrow(const CString& text) { return platform::WideToUtf8(text.GetStdString()); }

// Every known folder of the identity in one temporary folder; a folder name
// given as "file:" is a plain file, so nothing can be made under it.
class AppFolders
{
public:
    AppFolders(bool appDataUsable, bool localUsable, bool documentsUsable)
        : m_appData("QOR_APPDATA_DIR", Prepare("appdata", appDataUsable)),
          m_local("QOR_LOCALAPPDATA_DIR", Prepare("local", localUsable)),
          m_documents("QOR_DOCUMENTS_DIR", Prepare("documents", documentsUsable)),
          m_programData("QOR_PROGRAMDATA_DIR", (m_dir.Path() / "programdata").string())
    {
        CCurrentAppVersion::DestroySingleton();
    }
    ~AppFolders() { CCurrentAppVersion::DestroySingleton(); }

    fs::path Path(const char* name) const { return m_dir.Path() / name; }

private:
    std::string Prepare(const char* name, bool usable)
    {
        const fs::path path = m_dir.Path() / name;
        if (!usable)
            qortest::WriteAll(path, "not a folder");
        return path.string();
    }

    TempFolder m_dir;
    EnvScope m_appData;
    EnvScope m_local;
    EnvScope m_documents;
    EnvScope m_programData;
};

// Numbers separated by single dots ("1.0.3.12").
bool IsVersionText(const std::string& text)
{
    bool digitBefore = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;
}

std::string ExecutablePath()
{
    return fs::read_symlink("/proc/self/exe").string();
}

TEST(AppVersion, SingletonNamesTheProgramAndItsFolders)
{
    AppFolders folders(true, true, true);
    const CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    EXPECT_TRUE(CCurrentAppVersion::IsCreated());

    const std::string exe = ExecutablePath();
    const std::string module = fs::path(exe).filename().string();
    EXPECT_EQ(Narrow(app.GetModuleFullPath()), exe);
    EXPECT_EQ(Narrow(app.GetModuleDirectory()), fs::path(exe).parent_path().string());
    EXPECT_EQ(Narrow(app.GetModuleName()), module);

    const fs::path settings = folders.Path("appdata") / "Brantis Data" / module;
    EXPECT_EQ(Narrow(app.GetCurrentUserSettingsRoot()), folders.Path("appdata").string());
    EXPECT_EQ(Narrow(app.GetCurrentUserSettingsPath()), settings.string());
    EXPECT_EQ(Narrow(app.GetCurrentUserAppIniPath()), (settings / (module + ".ini")).string());
    EXPECT_TRUE(fs::is_directory(settings));
    struct stat st {};
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

    const fs::path exeIni = folders.Path("programdata") / "Brantis Data" / (module + ".ini");
    EXPECT_EQ(Narrow(app.GetCurrentExeAppIniPath()), exeIni.string());
    EXPECT_TRUE(fs::is_directory(exeIni.parent_path()));
    EXPECT_EQ(app.GetIniFullPath(), app.GetCurrentExeAppIniPath());

    EXPECT_TRUE(IsVersionText(Narrow(app.GetFileVersion()))) << Narrow(app.GetFileVersion());
    EXPECT_FALSE(app.GetProductVersion().IsEmpty());
    EXPECT_GT(app.GetLastWriteTime().GetTime(), 0);
    EXPECT_EQ(app.GetCurrentPID(), static_cast<DWORD>(::getpid()));
    EXPECT_FALSE(app.GetCurrentUser().IsEmpty());
    EXPECT_EQ(Narrow(app.GetCurrentUserSID()), "S-1-22-1-" + std::to_string(::geteuid()));
    EXPECT_EQ(app.GetCurrentADUser().Find(app.GetCurrentUser()), 0);
    EXPECT_EQ(app.GetQorEncoding().GetAppCPID(), 65001u);

    // The command line quotes every argument, the program first.
    const CString line = app.GetCurrentAppCommandLine();
    EXPECT_EQ(line.Left(1), CString(L"\""));
    EXPECT_EQ(line.Right(1), CString(L"\""));
    EXPECT_NE(line.Find(app.GetModuleName() + L"\""), -1) << Narrow(line);
}

TEST(AppVersion, SettingsFolderFallsBackToTheLocalThenTheDocumentsFolder)
{
    {
        AppFolders folders(false, true, true);
        const CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
        EXPECT_EQ(Narrow(app.GetCurrentUserSettingsRoot()), folders.Path("local").string());
        // Whatever stood where the folder had to be is still there.
        EXPECT_EQ(qortest::ReadAll(folders.Path("appdata")), "not a folder");
    }
    {
        AppFolders folders(false, false, true);
        EXPECT_EQ(Narrow(CCurrentAppVersion::GetInstance().GetCurrentUserSettingsRoot()),
                  folders.Path("documents").string());
    }
}

TEST(AppVersion, WithoutAnyUserFolderTheProgramKeepsItsOwnIni)
{
    AppFolders folders(false, false, false);
    CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    EXPECT_TRUE(app.GetCurrentUserSettingsRoot().IsEmpty());
    EXPECT_TRUE(app.GetCurrentUserSettingsPath().IsEmpty());
    EXPECT_TRUE(app.GetCurrentUserAppIniPath().IsEmpty());
    EXPECT_EQ(app.GetIniFullPath(), app.GetCurrentExeAppIniPath());
    app.InitUserINI();
    EXPECT_EQ(app.GetIniFullPath(), app.GetCurrentExeAppIniPath());
    EXPECT_FALSE(app.GetIniFullPath().IsEmpty());
}

TEST(AppVersion, InitUserIniMovesTheProgramIniOverTheUserIni)
{
    AppFolders folders(true, true, true);
    CAppVersion version;
    ASSERT_TRUE(version.Init(nullptr));
    const fs::path exeIni(Narrow(version.GetCurrentExeAppIniPath()));
    const fs::path userIni(Narrow(version.GetCurrentUserAppIniPath()));
    qortest::WriteAll(exeIni, "[s]\r\nk=program\r\n");
    qortest::WriteAll(userIni, "[s]\r\nk=old user\r\n");

    version.InitUserINI();
    EXPECT_EQ(version.GetIniFullPath(), version.GetCurrentUserAppIniPath());
    EXPECT_FALSE(fs::exists(exeIni));
    EXPECT_EQ(qortest::ReadAll(userIni), "[s]\r\nk=program\r\n");

    // Without a program ini the user ini stays as it is.
    CAppVersion again;
    ASSERT_TRUE(again.Init(nullptr));
    again.InitUserINI();
    EXPECT_EQ(again.GetIniFullPath(), again.GetCurrentUserAppIniPath());
    EXPECT_EQ(qortest::ReadAll(userIni), "[s]\r\nk=program\r\n");
}

TEST(AppVersion, ConcurrentFirstUseMakesOneInstance)
{
    AppFolders folders(true, true, true);
    std::vector<const CCurrentAppVersion*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &CCurrentAppVersion::GetInstance(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<const CCurrentAppVersion*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen[0], &CCurrentAppVersion::GetInstance());
    EXPECT_EQ(seen[0]->GetRefCount(), 1);

    CCurrentAppVersion::DestroySingleton();
    EXPECT_FALSE(CCurrentAppVersion::IsCreated());
    EXPECT_FALSE(CCurrentAppVersion::GetInstance().GetModuleName().IsEmpty());
    EXPECT_TRUE(CCurrentAppVersion::IsCreated());
}

TEST(AppVersion, ModulesAreFoundByTheirFileOrWindowsName)
{
    const struct {
        const wchar_t* name;
        const char* moduleName;
        bool ours;
    } cases[] = {
        {L"libbaselib.so", "baselib", true},
        {L"baselib.dll", "baselib", true},
        {L"baselib", "baselib", true},
        {L"libc.so.6", "c", false},
    };
    for (const auto& c : cases) {
        CAppVersion version;
        ASSERT_TRUE(version.InitFileVersion(c.name, FALSE)) << Narrow(c.name);
        EXPECT_EQ(Narrow(version.GetModuleName()), c.moduleName);
        EXPECT_TRUE(fs::exists(Narrow(version.GetModuleFullPath())));
        EXPECT_EQ(!version.GetFileVersion().IsEmpty(), c.ours) << Narrow(c.name);
        EXPECT_TRUE(version.GetCurrentUserSettingsPath().IsEmpty());
    }
    CAppVersion missing;
    EXPECT_FALSE(missing.InitFileVersion(L"kernel32.dll", FALSE));
    EXPECT_TRUE(missing.GetModuleFullPath().IsEmpty());
    EXPECT_EQ(missing.GetCurrentPID(), 0xFFFFFFFFu);
    EXPECT_EQ(missing.dwOSVersionInfoSize, 284u);
}

TEST(AppVersion, OsRecordsAndTheirTests)
{
    OSVERSIONINFOEXW os{};
    ASSERT_TRUE(CAppVersion::Init(os));
    EXPECT_EQ(os.dwOSVersionInfoSize, 284u);
    EXPECT_EQ(os.dwMajorVersion, 10u);
    EXPECT_EQ(os.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(os.wProductType, VER_NT_WORKSTATION);
    EXPECT_NE(std::wstring(os.szCSDVersion).find(L"Linux "), std::wstring::npos);
    EXPECT_GT(os.dwBuildNumber, 0u);

    EXPECT_TRUE(QorIsWindowsXPOrGreater());
    EXPECT_TRUE(QorIsWindowsVistaSP2OrGreater());
    EXPECT_TRUE(QorIsWindows7SP1OrGreater());
    EXPECT_TRUE(QorIsWindows8Point1OrGreater());
    EXPECT_TRUE(QorIsWindows10OrGreater());
    EXPECT_TRUE(QorIsWindowsVersionOrGreater(10, 0, 0));
    EXPECT_FALSE(QorIsWindowsVersionOrGreater(10, 0, 1));
    EXPECT_FALSE(QorIsWindowsVersionOrGreater(10, 1, 0));
    EXPECT_FALSE(QorIsWindowsVersionOrGreater(11, 0, 0));
    EXPECT_FALSE(QorIsWindowsServer());

    // The tests on a stored record.
    struct Case {
        DWORD major, minor;
        bool ten, eight, vista, xp;
    };
    const Case cases[] = {
        {5, 1, false, false, false, true},
        {6, 0, false, false, true, true},
        {6, 2, false, true, true, true},
        {6, 3, true, true, true, true},
        {10, 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        CAppVersion v;
        v.dwMajorVersion = c.major;
        v.dwMinorVersion = c.minor;
        EXPECT_EQ(v.VerifyIsWindows10OrGreater(), c.ten) << c.major << "." << c.minor;
        EXPECT_EQ(v.VerifyIsWindows8OrGreater(), c.eight) << c.major << "." << c.minor;
        EXPECT_EQ(v.VerifyIsWindowsVistaOrGreater(), c.vista);
        EXPECT_EQ(v.VerifyIsWindowsXPOrGreater(), c.xp);
    }
}

TEST(AppVersion, OsInfoTextNamesTheSystem)
{
    AppFolders folders(true, true, true);
    CAppVersion version;
    ASSERT_TRUE(version.Init(nullptr));
    const std::string text = Narrow(version.GetOSInfoString());
#if defined(__x86_64__) || defined(__aarch64__)
    const char* bits = "64bit";
#else
    const char* bits = "32bit";
#endif
    const std::string prefix = std::string("OS Version: 10.0 ") + bits + ", ServicePack: 0.0, OS Type: 1, CPU cores: " +
                               std::to_string(version.GetSystemInfo().dwNumberOfProcessors);
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_NE(text.find("Linux"), std::string::npos) << text;
}

TEST(AppVersion, SystemInfoArchiveBytes)
{
    SYSTEM_INFO info{};
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info.wReserved = 0x5555;  // not stored
    info.dwPageSize = 4096;
    info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(0x10000));
    info.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(0x7FFEFFFF));
    info.dwActiveProcessorMask = 0xF;
    info.dwNumberOfProcessors = 4;
    info.dwProcessorType = PROCESSOR_AMD_X8664;
    info.dwAllocationGranularity = 65536;
    info.wProcessorLevel = 6;
    info.wProcessorRevision = 0x9E0A;
    CWinSystemInfo record(info);
    const std::vector<unsigned char> bytes =
        qortest::ArchiveBytes([&](CArchive& ar) { EXPECT_TRUE(record.SerializeQor(ar).IsSuccess()); });
    const std::vector<unsigned char> expected = {
        0x00,                                      // version
        0x09, 0x00,                                // architecture
        0x00, 0x10, 0x00, 0x00,                    // page size
        0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00,        // minimum address, long count form
        0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F,        // maximum address
        0x0F, 0x00,                                // active processor mask, short form
        0x04, 0x00, 0x00, 0x00,                    // processors
        0xD8, 0x21, 0x00, 0x00,                    // processor type 8664
        0x00, 0x00, 0x01, 0x00,                    // allocation granularity
        0x06, 0x00,                                // level
        0x0A, 0x9E,                                // revision
    };
    EXPECT_EQ(bytes, expected);

    CWinSystemInfo read;
    qortest::LoadArchive(bytes, [&](CArchive& ar) { EXPECT_TRUE(read.SerializeQor(ar).IsSuccess()); });
    EXPECT_EQ(read.m_SystemInfo.wProcessorRevision, 0x9E0A);
    EXPECT_EQ(read.m_SystemInfo.lpMaximumApplicationAddress, info.lpMaximumApplicationAddress);
    EXPECT_EQ(read.m_SystemInfo.dwAllocationGranularity, 65536u);
    EXPECT_EQ(read.m_SystemInfo.wReserved, 0);

    // A 64-bit address is stored as far as a 32-bit reader can take it.
    CWinSystemInfo machine;
    CWinSystemInfo::FillFromSystem(machine.m_SystemInfo);
    const std::vector<unsigned char> own =
        qortest::ArchiveBytes([&](CArchive& ar) { EXPECT_TRUE(machine.SerializeQor(ar).IsSuccess()); });
    EXPECT_EQ(own.size(), expected.size());
    CWinSystemInfo ownRead;
    qortest::LoadArchive(own, [&](CArchive& ar) { EXPECT_TRUE(ownRead.SerializeQor(ar).IsSuccess()); });
    EXPECT_EQ(ownRead.m_SystemInfo.dwNumberOfProcessors, machine.m_SystemInfo.dwNumberOfProcessors);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ownRead.m_SystemInfo.lpMaximumApplicationAddress), 0xFFFFFFFEu);

    CWinSystemInfo unknown;
    qortest::LoadArchive({2, 0, 0}, [&](CArchive& ar) {
        EXPECT_EQ(unknown.SerializeQor(ar).GetDisplayName(), CString(L"Unknown serialize version 2"));
    });
    qortest::LoadArchive({0, 9, 0, 0}, [&](CArchive& ar) { EXPECT_TRUE(unknown.SerializeQor(ar).IsFailed()); });
}

TEST(AppVersion, SuiteVariablesExpandFromTheIdentity)
{
    AppFolders folders(true, true, true);
    const CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    const std::string module = Narrow(app.GetModuleName());
    const std::string root = folders.Path("appdata").string();
    const struct {
        const wchar_t* text;
        std::string expected;
    } cases[] = {
        {L"%QorLogs%\\x", root + "/Brantis Data/" + module + "/Logs\\x"},
        {L"%qorcrashdumps%", root + "/Brantis Data/" + module + "/CrashDumps"},
        {L"%QorAppData%", root + "/Brantis Data"},
        {L"%CurrentUserSettings%/a.ini", Narrow(app.GetCurrentUserSettingsPath()) + "/a.ini"},
        {L"%CurrentUserSettingsRoot%", root},
        {L"%AppName%", module},
        {L"%LOCALPATH%", Narrow(app.GetModuleDirectory())},
        {L"%APPDATA%", root},
        {L"%LOCALAPPDATA%", folders.Path("local").string()},
        {L"%CommonAppData%\\Brantis Data\\Cluster.ini", folders.Path("programdata").string() + "\\Brantis Data\\Cluster.ini"},
        {L"%ProgramData%", folders.Path("programdata").string()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(CUtils::ShellExpandEnvironment(c.text)), c.expected) << Narrow(c.text);

    EXPECT_EQ(Narrow(CUtils::GetRegPathForSaveSettings(L"Grid")), "Software\\Brantis Data\\" + module + "\\Grid");
    // This process was started without a link.
    EXPECT_TRUE(CUtils::GetURICommandFromCommandLine(L"qorlinktest").IsEmpty());
}

}  // namespace
