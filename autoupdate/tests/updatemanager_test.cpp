// Our update manager and our update client over loopback: a signed update
// of a chunked file with a program run after it, counters in the counter
// file, an application the manager does not know, a client that refuses an
// unsigned update, and a manager description file.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/manager/qorupdatemanager.h"
#include "autoupdate/manager/updatesockdatamng.h"
#include "baselib/security/useraccount.h"
#include "autoupdate/tests/autoupdate_test_util.h"
#include "netlink/protocol/packetcacher.h"
#include "tools/updatemanager/updatemanagerdouble.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/observer.h"
#include "netlink/socket/wsamanager.h"
#include "platform/ini.h"

namespace {

using MessagePtr = boost::intrusive_ptr<CSockMessage>;

unsigned short FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class EndRecorder : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() == SOCK_MSG_UPDATE_END) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_end = dynamic_cast<CSockMessage*>(command->GetCommandData());
        }
        return TRUE;
    }
    using CObserver::ProcessNotification;
    MessagePtr Wait()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_end)
                    return m_end;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }

private:
    std::mutex m_lock;
    MessagePtr m_end;
};

class UpdateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(updtest::StartSockets());
        CUpdateApplication::SetCounterFilePath(m_data.Text("UpdateApplication.ini"));
        updtest::SetUpdateRoots(m_install.Text());
        m_keys = updtest::NewKeyPair();
        m_port = FreePort();

        m_managerProcessor = new CCommandProcessor(0, L"UpdTestManager");
        ASSERT_TRUE(m_managerProcessor->StartProcessor(20000).IsSuccess());
        m_manager = new CQorUpdateManager();
        m_manager->SetCommandProcessor(m_managerProcessor);
        m_manager->SetSigningKey(m_keys.privatePem);

        m_clientProcessor = new CCommandProcessor(0, L"UpdTestClient");
        ASSERT_TRUE(m_clientProcessor->StartProcessor(20000).IsSuccess());
        m_client = new updtest::TracedClient();
        CUpdateClientSecurity security;
        security.m_strPublicKeyPem = m_keys.publicPem;
        m_client->SetSecurity(security);
        m_client->SetCommandProcessor(m_clientProcessor);
        m_client->AddObserver(m_ends.get());
    }
    void TearDown() override
    {
        ExecuteOnProcessor(m_clientProcessor.get(), [client = m_client] { client->ExitInstance(); });
        m_client->RemoveObserver(m_ends.get());
        m_client->SetCommandProcessor(nullptr);
        m_clientProcessor->StopProcessor(20000);
        ExecuteOnProcessor(m_managerProcessor.get(), [manager = m_manager] { manager->ExitInstance(); });
        m_managerProcessor->StopProcessor(20000);
        m_manager->SetCommandProcessor(nullptr);
        QorSetUpdatePathRoots(CStringArray());
        CUpdateApplication::SetCounterFilePath(CString());
    }

    // A configuration with one address and one application.
    boost::intrusive_ptr<CQorPropertyBag> Configuration(const boost::intrusive_ptr<CUpdateApplication>& application)
    {
        CQorUpdateData data;
        data.AddSocket(L"127.0.0.1", m_port);
        if (application)
            data.AddApplication(application);
        boost::intrusive_ptr<CQorPropertyBag> settings(new CQorPropertyBag(0, L"settings"));
        data.Save(GetQorUpdaterDataBag(settings.get()));
        return settings;
    }
    void Start(const boost::intrusive_ptr<CUpdateApplication>& application)
    {
        boost::intrusive_ptr<CQorPropertyBag> settings = Configuration(application);
        ExecuteOnProcessor(m_managerProcessor.get(),
                           [this, settings] { m_manager->InitInstance(settings.get(), CString()); });
        // Listening once InitInstance ran on the manager's processor.
        std::atomic<bool> done{false};
        ExecuteOnProcessor(m_managerProcessor.get(), [&done] { done = true; });
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    boost::intrusive_ptr<CUpdateApplication> Supervisor()
    {
        boost::intrusive_ptr<CUpdateApplication> app(new CUpdateApplication());
        app->SetApplicationName(L"Supervisor");
        app->SetSourceFolder(m_source.Text());
        return app;
    }
    boost::intrusive_ptr<CFileModule> FileModule(const wchar_t* file)
    {
        boost::intrusive_ptr<CFileModule> module(new CFileModule(1, file));
        module->SetModulePath(m_install.Text());
        module->SetModuleFile(file);
        module->SetEvalType(qorupdater::pszFileCRC);
        module->SetUAC(pszCurrentUser);
        return module;
    }
    // The counter of the application "Supervisor" in the counter file, once
    // it reached value (the manager saves it on its own thread) or after
    // 10 s.
    static UINT Counter(const wchar_t* key, UINT value)
    {
        const CString counters = CUpdateApplication::GetCounterFilePath();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A key that is not written reads as 7777, never as a wanted value.
        while (::GetPrivateProfileIntW(L"Supervisor", key, 7777, counters) != value &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ::GetPrivateProfileIntW(L"Supervisor", key, 7777, counters);
    }
    static bool Flag(CSockMessage* message, int field)
    {
        bool value = false;
        ExtractBool(message, field, value);
        return value;
    }

    updtest::TempDir m_install;
    updtest::TempDir m_source;
    updtest::TempDir m_data;
    updtest::KeyPair m_keys;
    unsigned short m_port = 0;
    boost::intrusive_ptr<CCommandProcessor> m_managerProcessor;
    boost::intrusive_ptr<CCommandProcessor> m_clientProcessor;
    boost::intrusive_ptr<CQorUpdateManager> m_manager;
    boost::intrusive_ptr<CQorAppUpdateMng> m_client;
    boost::intrusive_ptr<EndRecorder> m_ends{new EndRecorder()};
};

updatedouble::Bytes BodyOf(CSockMessage* message)
{
    CPacketCacher writer;
    writer.WriteBag(message);
    const CSmartBuffer& buffer = *writer.GetBuffer();
    return updatedouble::Bytes(buffer.GetReadBuffer(0), buffer.GetReadBuffer(0) + buffer.GetUsedSize());
}

// What an old or current client double saw of an update.
struct Conversation {
    int fileChunks = 0;
    std::size_t fileBytes = 0;
    int manifestChunks = 0;
    int registers = 0;
    bool ended = false;
    bool success = false;
    bool updated = false;
    // The command lines of the launch requests.
    std::vector<CString> launches;
};

// Plays a client of the given protocol version with a byte-level double:
// the request of that version, a checksum that never matches, every chunk
// and registration acknowledged, paths expanded as they are, launches
// answered as successful. A request 34 carries the given extra-data block
// in place of the client's own one (a block the manager cannot read leaves
// it at minor version 0).
Conversation PlayClient(unsigned short port, int version, UINT requestId, const std::string* extraBlock = nullptr)
{
    const int managerMinor = requestId == SOCK_MSG_APP_REQUEST_UPDATE && extraBlock == nullptr ? 1 : 0;
    Conversation seen;
    updatedouble::ClientDouble client;
    if (!client.Connect(port))
        return seen;
    client.SendVersion(version >= 5 ? 5 : 4);
    boost::intrusive_ptr<CApplicationProtocol> protocol(new CApplicationProtocol(nullptr, 1));
    protocol->UpdateRemoteVersion(version);
    MessagePtr request(CApplicationProtocol::GetCmdMessage(requestId, version, 1));
    SetFieldString(request.get(), 1, L"Supervisor");
    SetFieldString(request.get(), 2, L"127.0.0.1");
    SetFieldInt(request.get(), 3, port);
    if (requestId == SOCK_MSG_APP_REQUEST_UPDATE) {
        boost::intrusive_ptr<CSmartBuffer> extra;
        if (extraBlock != nullptr) {
            extra = new CSmartBuffer(4096);
            extra->GetBufferForWrite(0, static_cast<int>(extraBlock->size()));
            std::memcpy(extra->GetAt(0), extraBlock->data(), extraBlock->size());
        } else {
            protocol->OnGetExtraData(extra, nullptr);
        }
        SetFieldBuffer(request.get(), 10, extra);
    }
    client.SendBody(BodyOf(request.get()));
    for (int guard = 0; guard < 100 && !seen.ended; ++guard) {
        const updatedouble::Bytes body = client.ReceiveMessage();
        if (body.empty())
            break;
        CPacketData data;
        data.GetCacher()->AddNewPacket(body.data(), static_cast<int>(body.size()));
        MessagePtr message;
        if (!data.ReadData(protocol.get(), message) || !message)
            break;
        MessagePtr reply;
        switch (message->GetMsgID()) {
        case SOCK_MSG_FILE_CRC_REQUEST: {
            reply = CApplicationProtocol::GetCmdMessage(SOCK_MSG_FILE_CRC_RESPONSE, version, 1);
            CString text;
            ExtractString(message.get(), 1, text);
            SetFieldString(reply.get(), 1, text);
            ExtractString(message.get(), 2, text);
            SetFieldString(reply.get(), 2, text);
            break;
        }
        case SOCK_MSG_FILE_CHUNK: {
            CString file;
            ExtractString(message.get(), 2, file);
            boost::intrusive_ptr<CSmartBuffer> chunk;
            ExtractBuffer(message.get(), 7, chunk);
            if (file == qorupdater::pszManifestFile) {
                ++seen.manifestChunks;
            } else {
                ++seen.fileChunks;
                seen.fileBytes += chunk ? static_cast<std::size_t>(chunk->GetUsedSize()) : 0;
            }
            reply = CApplicationProtocol::GetCmdMessage(SOCK_MSG_FILE_CHUNK_RESULT, version, 1);
            break;
        }
        case SOCK_MSG_SHGETFOLDERPATH_REQUEST: {
            reply = CApplicationProtocol::GetCmdMessage(SOCK_MSG_SHGETFOLDERPATH_RESPONSE, version, 1);
            CString path;
            ExtractString(message.get(), 1, path);
            SetFieldString(reply.get(), 1, path);
            SetFieldBool(reply.get(), 2, true);
            break;
        }
        case SOCK_MSG_LAUNCH_MODULE_REQUEST: {
            CString text;
            ExtractString(message.get(), 3, text);
            seen.launches.push_back(text);
            // The answer's result field follows the minor version the manager
            // took from the request (none before version 5).
            reply = CApplicationProtocol::GetCmdMessage(SOCK_MSG_LAUNCH_MODULE_RESPONSE, version, managerMinor);
            ExtractString(message.get(), 2, text);
            SetFieldString(reply.get(), 1, text);
            if (managerMinor == 0)
                SetFieldBool(reply.get(), 3, true);
            break;
        }
        case SOCK_MSG_REGISTER:
            ++seen.registers;
            reply = CApplicationProtocol::GetCmdMessage(SOCK_MSG_REGISTER_RESULT, version, 1);
            break;
        case SOCK_MSG_UPDATE_END:
            seen.ended = true;
            ExtractBool(message.get(), 1, seen.success);
            ExtractBool(message.get(), 3, seen.updated);
            break;
        default:
            break;
        }
        if (reply)
            client.SendBody(BodyOf(reply.get()));
    }
    return seen;
}

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131) % 251);
    return bytes;
}

}  // namespace

TEST_F(UpdateManagerTest, SignedUpdateOfAChunkedFileAndAProgramAfterIt)
{
    // Larger than two chunks of the current protocol version.
    const std::string big = Pattern(2500000);
    updtest::WriteFile(m_source / "app.bin", big);
    updtest::WriteFile(m_source / "same.bin", "unchanged");
    updtest::WriteFile(m_install / "same.bin", "unchanged");
    updtest::WriteFile(m_install / "app.bin", "old");
    updtest::WriteFile(m_source / "after.sh", "#!/bin/sh\necho done > \"$1\"\nexit 0\n");
    // The installed program keeps the mode of the one it replaces.
    updtest::WriteFile(m_install / "after.sh", "#!/bin/sh\nexit 1\n");
    ::chmod((m_install / "after.sh").c_str(), 0755);
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"app.bin"));
    app->AddFileModule(FileModule(L"same.bin"));
    app->AddFileModule(FileModule(L"after.sh"));
    boost::intrusive_ptr<CLaunchModule> launch(new CLaunchModule(2, L"after"));
    launch->SetModulePath(m_install.Text());
    launch->SetModuleFile(L"after.sh");
    launch->SetLaunchTime(qorupdater::pszLaunchAfter);
    launch->SetLaunchCondition(qorupdater::pszLaunchCondition1);
    launch->SetCMD(m_install.Text("marker.txt"));
    launch->SetUAC(pszCurrentUser);
    app->AddLaunchModule(launch);
    Start(app);

    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_port, L"Supervisor", false), 1);
    MessagePtr end = m_ends->Wait();
    ASSERT_TRUE(end);
    EXPECT_TRUE(Flag(end.get(), 1)) << updtest::Narrow(m_client->GetLastErrorText());
    EXPECT_TRUE(Flag(end.get(), 3));
    EXPECT_TRUE(Flag(end.get(), 2));
    EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), big);
    EXPECT_EQ(updtest::ReadFile(m_install / "marker.txt"), "done\n");
    // Counters of the application in the counter file.
    EXPECT_EQ(Counter(L"Succeded", 1), 1u);
    EXPECT_EQ(Counter(L"Attempts", 1), 1u);
    EXPECT_EQ(Counter(L"Progress", 0), 0u);
}

TEST_F(UpdateManagerTest, ChunkingAtEachProtocolVersion)
{
    updtest::WriteFile(m_source / "app.bin", Pattern(3000000));
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    boost::intrusive_ptr<CFileModule> module = FileModule(L"app.bin");
    module->SetModulePath(L"C:\\Program Files\\Suite");
    app->AddFileModule(module);
    Start(app);
    const struct {
        int version;
        UINT request;
        int chunks;
        int registers;
    } cases[] = {
        // A registration after each of the three sending steps.
        {5, SOCK_MSG_APP_REQUEST_UPDATE, 3, 3},
        {4, SOCK_MSG_APP_REQUEST_UPDATE_V4, 1, 3},
        {3, SOCK_MSG_APP_REQUEST_UPDATE_V3, 1, 3},
        {2, SOCK_MSG_APP_REQUEST_UPDATE_V2, 1, 3},
        // Version 1 has no registration message.
        {1, SOCK_MSG_APP_REQUEST_UPDATE_V1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const Conversation seen = PlayClient(m_port, c.version, c.request);
        ASSERT_TRUE(seen.ended);
        EXPECT_TRUE(seen.success);
        // The end message carries the updated flag from version 5 on.
        EXPECT_EQ(seen.updated, c.version >= 5);
        EXPECT_EQ(seen.fileChunks, c.chunks);
        EXPECT_EQ(seen.fileBytes, 3000000u);
        EXPECT_EQ(seen.manifestChunks, 1);
        EXPECT_EQ(seen.registers, c.registers);
    }
}

TEST_F(UpdateManagerTest, DescriptionFileIsReadBackByTheManager)
{
    Start(Supervisor());
    const CString file = m_data.Text("helper.ini");
    CUpdateApplication written;
    written.SetApplicationName(L"Helper.exe");
    written.SetSourceFolder(L"/srv/helper");
    for (const wchar_t* name : {L"a.bin", L"b.bin", L"c.bin"}) {
        boost::intrusive_ptr<CFileModule> module = FileModule(name);
        written.AddFileModule(module);
    }
    written.Save2Ini(file);
    // A gap in the numbering ends the list.
    ::WritePrivateProfileStringW(L"File2", L"File", nullptr, file);
    CUpdateApplication read;
    m_manager->LoadFromIni(read, file);
    EXPECT_EQ(read.GetApplicationName(), CString(L"Helper.exe"));
    EXPECT_EQ(read.GetSourceFolder(), CString(L"/srv/helper"));
    ASSERT_EQ(read.GetNbFileModule(), 1);
    EXPECT_TRUE(read.GetFileModule(0)->IsHelperModule());
    EXPECT_EQ(read.GetFileModule(0)->GetUAC(), CString(pszCurrentUser));
    // A name the manager already serves changes nothing.
    ::WritePrivateProfileStringW(L"General", L"ApplicationName", L"Supervisor", file);
    CUpdateApplication untouched;
    m_manager->LoadFromIni(untouched, file);
    EXPECT_TRUE(untouched.GetApplicationName().IsEmpty());
    EXPECT_EQ(untouched.GetNbFileModule(), 0);
}

TEST_F(UpdateManagerTest, LaunchConditionsWhenNothingNeedsSending)
{
    // The client already has the file: nothing is sent, so only the
    // programs that run always are started.
    updtest::WriteFile(m_source / "same.bin", "same");
    updtest::WriteFile(m_install / "same.bin", "same");
    for (const char* name : {"always.sh", "needed.sh", "updated.sh"}) {
        updtest::WriteFile(m_install / name, std::string("#!/bin/sh\necho ran > \"$1\"\n"));
        ::chmod((m_install / name).c_str(), 0755);
    }
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"same.bin"));
    const struct {
        const wchar_t* file;
        const CString& condition;
    } launches[] = {{L"always.sh", qorupdater::pszLaunchCondition1},
                    {L"needed.sh", qorupdater::pszLaunchCondition2},
                    {L"updated.sh", qorupdater::pszLaunchCondition3}};
    for (const auto& l : launches) {
        boost::intrusive_ptr<CLaunchModule> launch(new CLaunchModule(3, l.file));
        launch->SetModulePath(m_install.Text());
        launch->SetModuleFile(l.file);
        launch->SetLaunchTime(qorupdater::pszLaunchAfter);
        launch->SetLaunchCondition(l.condition);
        launch->SetCMD(m_install.Text(updtest::Narrow(CString(l.file)) + ".marker"));
        app->AddLaunchModule(launch);
    }
    Start(app);
    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_port, L"Supervisor", false), 1);
    MessagePtr end = m_ends->Wait();
    ASSERT_TRUE(end);
    EXPECT_TRUE(Flag(end.get(), 1)) << updtest::Narrow(m_client->GetLastErrorText());
    EXPECT_TRUE(std::filesystem::exists(m_install / "always.sh.marker"));
    EXPECT_FALSE(std::filesystem::exists(m_install / "needed.sh.marker"));
    EXPECT_FALSE(std::filesystem::exists(m_install / "updated.sh.marker"));
}

TEST_F(UpdateManagerTest, UnknownApplicationEndsAtOnce)
{
    Start(Supervisor());
    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_port, L"Nobody", false), 1);
    MessagePtr end = m_ends->Wait();
    ASSERT_TRUE(end);
    EXPECT_TRUE(Flag(end.get(), 1));
    EXPECT_FALSE(Flag(end.get(), 3));
}

TEST_F(UpdateManagerTest, ClientRefusesAnUnsignedUpdate)
{
    m_manager->SetSigningKey(std::string());
    updtest::WriteFile(m_source / "app.bin", "new");
    updtest::WriteFile(m_install / "app.bin", "old");
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"app.bin"));
    Start(app);
    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_port, L"Supervisor", false), 1);
    MessagePtr end = m_ends->Wait();
    ASSERT_TRUE(end);
    EXPECT_FALSE(Flag(end.get(), 1));
    EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), "old");
}

TEST_F(UpdateManagerTest, AccountsReachTheClientWithoutPassword)
{
    ExecuteOnProcessor(m_managerProcessor.get(), [this] { m_manager->Load(nullptr); });
    std::atomic<bool> done{false};
    ExecuteOnProcessor(m_managerProcessor.get(), [&done] { done = true; });
    while (!done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_manager->AddUAC(L"corp", L"svc", L"secret");
    // A data manager without a socket still resolves accounts.
    boost::intrusive_ptr<CUpdateSockDataMng> connection(new CUpdateSockDataMng(nullptr, nullptr, m_manager.get()));
    const CString full = CString(L"corp") + CUserAccount::m_pszSep + L"svc" + CUserAccount::m_pszSep + L"secret";
    for (const CString& account : {full, qorupdater::pszUserDomain}) {
        const CString resolved = connection->ComputeUAC(account);
        EXPECT_EQ(resolved.Find(L"secret"), -1) << updtest::Narrow(resolved);
    }
    EXPECT_EQ(connection->ComputeUAC(pszCurrentUser), CString(pszCurrentUser));
}

namespace {

// Connects a client double and sends the version 5 update request for
// "Supervisor" with the given client address and the client's extra data.
bool SendRequest5(updatedouble::ClientDouble& client, CApplicationProtocol& protocol, const CString& address,
                  unsigned short port)
{
    if (!client.Connect(port) || !client.SendVersion(5))
        return false;
    protocol.UpdateRemoteVersion(5);
    MessagePtr request(CApplicationProtocol::GetCmdMessage(SOCK_MSG_APP_REQUEST_UPDATE, 5, 1));
    SetFieldString(request.get(), 1, L"Supervisor");
    SetFieldString(request.get(), 2, address);
    SetFieldInt(request.get(), 3, port);
    boost::intrusive_ptr<CSmartBuffer> extra;
    protocol.OnGetExtraData(extra, nullptr);
    SetFieldBuffer(request.get(), 10, extra);
    return client.SendBody(BodyOf(request.get()));
}

// The helper pack beside a manager: the helper program itself under the
// pack's name.
void InstallHelperPack(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path pack = folder / "QorUpdaterHelperPack.exe";
    std::filesystem::copy_file(QOR_UPDATER_HELPER_PATH, pack, std::filesystem::copy_options::overwrite_existing);
    ::chmod(pack.c_str(), 0755);
}

// TMPDIR (the updater's %TEMP%) pointed at a folder of the test for its
// lifetime; the helper process inherits it.
class ScopedTempFolder
{
public:
    explicit ScopedTempFolder(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        if (const char* old = std::getenv("TMPDIR"))
            m_old = old;
        m_had = std::getenv("TMPDIR") != nullptr;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTempFolder()
    {
        if (m_had)
            ::setenv("TMPDIR", m_old.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST_F(UpdateManagerTest, HelperProgramUpdatesTheApplicationOnASecondConnection)
{
    const ScopedTempFolder temp(m_data / "tmp");
    updtest::SetUpdateRoots(m_install.Text());
    InstallHelperPack(m_data / "Helper");
    m_manager->SetHelperFolder(m_data.Text("Helper"));
    updtest::WriteFile(m_source / "app.bin", "new application");
    updtest::WriteFile(m_install / "app.bin", "old application");
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"app.bin"));
    Start(app);
    ASSERT_TRUE(m_manager->GetHelperApp());

    // The client's own connection brings the helper into %TEMP% and runs
    // it; the helper updates the application on a connection of its own.
    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_port, L"Supervisor", false), 1);
    MessagePtr end = m_ends->Wait();
    ASSERT_TRUE(end);
    EXPECT_TRUE(Flag(end.get(), 1)) << updtest::Narrow(m_client->GetLastErrorText());
    // The helper's own transfer is no update of the application.
    EXPECT_FALSE(Flag(end.get(), 3));
    const std::filesystem::path pack = m_data / "tmp" / "QorUpdaterHelperPack.exe";
    ASSERT_TRUE(std::filesystem::exists(pack));
    // A new program of the signed update is installed executable.
    EXPECT_NE(std::filesystem::status(pack).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), "new application");
    // Only the helper received the application's file; the user application
    // went with the end of the helper's update.
    CString userName;
    userName.Format(L"Supervisor:127.0.0.1:%d", static_cast<int>(m_port));
    EXPECT_FALSE(m_manager->GetApplication(userName));
    // One attempt, counted as a success by the helper's connection.
    EXPECT_EQ(Counter(L"Succeded", 1), 1u);
    EXPECT_EQ(Counter(L"Attempts", 1), 1u);
    EXPECT_EQ(Counter(L"Progress", 0), 0u);
}

TEST_F(UpdateManagerTest, ClientValuesThatWouldBreakTheHelperCommandLineAreRefused)
{
    InstallHelperPack(m_data / "Helper");
    m_manager->SetHelperFolder(m_data.Text("Helper"));
    updtest::WriteFile(m_source / "app.bin", "new");
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"app.bin"));
    Start(app);
    // The client's address goes into the helper's application name: a blank
    // and a second switch in it end the update before anything is sent.
    updatedouble::ClientDouble client;
    boost::intrusive_ptr<CApplicationProtocol> protocol(new CApplicationProtocol(nullptr, 1));
    ASSERT_TRUE(SendRequest5(client, *protocol, L"127.0.0.1 /UPDATERIP=203.0.113.9", m_port));
    const updatedouble::Bytes body = client.ReceiveMessage();
    CPacketData data;
    data.GetCacher()->AddNewPacket(body.data(), static_cast<int>(body.size()));
    MessagePtr reply;
    ASSERT_TRUE(data.ReadData(protocol.get(), reply) && reply);
    ASSERT_EQ(reply->GetMsgID(), SOCK_MSG_UPDATE_END);
    EXPECT_FALSE(Flag(reply.get(), 1));
    EXPECT_FALSE(m_manager->GetApplication(L"Supervisor:127.0.0.1 /UPDATERIP=203.0.113.9:" +
                                           CString(std::to_wstring(m_port).c_str())));
    // The attempt is counted and ended as failed.
    EXPECT_EQ(Counter(L"Failed", 1), 1u);
    EXPECT_EQ(Counter(L"Progress", 0), 0u);
}

TEST_F(UpdateManagerTest, HelperCommandLineOfOlderClientsCarriesTheWorkaroundSwitch)
{
    InstallHelperPack(m_data / "Helper");
    m_manager->SetHelperFolder(m_data.Text("Helper"));
    Start(Supervisor());
    CString expected;
    expected.Format(L" /UPDATERAPPNAME=Supervisor:127.0.0.1:%d /UPDATERIP=127.0.0.1 /UPDATERPORT=%d",
                    static_cast<int>(m_port), static_cast<int>(m_port));
    // An extra-data block of an unknown serialize version: helper false,
    // minor version 0.
    const std::string unknownBlock("\x01\x01\x00\x00\x00\x01", 6);
    const struct {
        int version;
        UINT request;
        const std::string* extra;
        const wchar_t* tail;
    } cases[] = {
        {5, SOCK_MSG_APP_REQUEST_UPDATE, nullptr, L""},
        {5, SOCK_MSG_APP_REQUEST_UPDATE, &unknownBlock, L" /UPDATERFIXBUGRUNPROCESS"},
        // No extra data below version 5: minor version 0.
        {4, SOCK_MSG_APP_REQUEST_UPDATE_V4, nullptr, L" /UPDATERFIXBUGRUNPROCESS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const Conversation seen = PlayClient(m_port, c.version, c.request, c.extra);
        ASSERT_TRUE(seen.ended);
        EXPECT_TRUE(seen.success);
        ASSERT_EQ(seen.launches.size(), 1u);
        EXPECT_EQ(seen.launches[0], expected + c.tail) << updtest::Narrow(seen.launches[0]);
    }
}

TEST_F(UpdateManagerTest, EmptyFileMissingOnTheClientIsDelivered)
{
    // A missing file answers the checksum 0, which is also the checksum of
    // no bytes: the answer 0 never counts as a match.
    updtest::WriteFile(m_source / "empty.bin", "");
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"empty.bin"));
    Start(app);
    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_port, L"Supervisor", false), 1);
    MessagePtr end = m_ends->Wait();
    ASSERT_TRUE(end);
    EXPECT_TRUE(Flag(end.get(), 1)) << updtest::Narrow(m_client->GetLastErrorText());
    EXPECT_TRUE(std::filesystem::exists(m_install / "empty.bin"));
    EXPECT_TRUE(Flag(end.get(), 3));
}

TEST_F(UpdateManagerTest, FileThatCannotBeSentFailsTheUpdate)
{
    // Unsigned, so that nothing reads the file before its sender: the sender
    // can build no chunk, and that is a failed update, not a finished one.
    m_manager->SetSigningKey(std::string());
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"vanished.bin"));
    Start(app);
    const Conversation seen = PlayClient(m_port, 5, SOCK_MSG_APP_REQUEST_UPDATE);
    ASSERT_TRUE(seen.ended);
    EXPECT_FALSE(seen.success);
    EXPECT_FALSE(seen.updated);
    EXPECT_EQ(seen.fileChunks, 0);
    EXPECT_EQ(Counter(L"Failed", 1), 1u);
}

TEST_F(UpdateManagerTest, RequestFormsOfEachVersionWrittenByteByByte)
{
    Start(Supervisor());
    const std::string extra("\x00\x01\x00\x00\x00\x00", 6);
    const struct {
        const char* name;
        int announced;
        updatedouble::Bytes request;
        updatedouble::Bytes end;
    } cases[] = {
        // Version 1: the client's address as wide text; an end message of
        // two flags.
        {"0", 4, updatedouble::Body(SOCK_MSG_APP_REQUEST_UPDATE_V1).Text("Nobody").WideText(u"127.0.0.1").Int(1).Get(),
         updtest::Hex("09000000 01000000 00000000")},
        {"12", 4, updatedouble::Body(SOCK_MSG_APP_REQUEST_UPDATE_V2).Text("Nobody").WideText(u"127.0.0.1").Int(1).Get(),
         updtest::Hex("09000000 01000000 00000000")},
        {"13", 4,
         updatedouble::Body(SOCK_MSG_APP_REQUEST_UPDATE_V3)
             .Text("Nobody").Text("127.0.0.1").Int(1).Text("u").Text("d").Text("c").Text("cd").Get(),
         updtest::Hex("09000000 01000000 00000000")},
        {"33", 4,
         updatedouble::Body(SOCK_MSG_APP_REQUEST_UPDATE_V4)
             .Text("Nobody").Text("127.0.0.1").Int(1).Text("u").Text("d").Text("c").Text("cd").Get(),
         updtest::Hex("09000000 01000000 00000000")},
        // Version 5: the updated flag as a third field.
        {"34", 5,
         updatedouble::Body(SOCK_MSG_APP_REQUEST_UPDATE)
             .Text("Nobody").Text("127.0.0.1").Int(1).Text("u").Text("d").Text("c").Text("cd")
             .Text("1.0").Int(5).Buffer(extra).Get(),
         updtest::Hex("09000000 01000000 00000000 00000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        updatedouble::ClientDouble client;
        ASSERT_TRUE(client.Connect(m_port));
        client.SendVersion(c.announced);
        client.SendBody(c.request);
        EXPECT_EQ(client.ReceiveMessage(), c.end);
    }
}

// Clients that reset the connection right after their request race the
// manager's handling of that request against the socket thread dropping the
// connection; the manager must survive and still serve a well-behaved client.
TEST_F(UpdateManagerTest, ClientsResettingRightAfterTheirRequestLeaveTheManagerServing)
{
    Start(Supervisor());
    const updatedouble::Bytes request = updatedouble::Body(SOCK_MSG_APP_REQUEST_UPDATE_V3)
                                            .Text("Nobody").Text("127.0.0.1").Int(1)
                                            .Text("u").Text("d").Text("c").Text("cd").Get();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; i < 5000 && std::chrono::steady_clock::now() < until; ++i) {
        updatedouble::ClientDouble client;
        ASSERT_TRUE(client.Connect(m_port));
        client.SendVersion(4);
        client.SendBody(request);
        client.ResetClient();
    }
    updatedouble::ClientDouble client;
    ASSERT_TRUE(client.Connect(m_port));
    client.SendVersion(4);
    client.SendBody(request);
    EXPECT_EQ(client.ReceiveMessage(), updtest::Hex("09000000 01000000 00000000"));
}

TEST_F(UpdateManagerTest, ConnectionLostInTheMiddleEndsTheCountersOnce)
{
    updtest::WriteFile(m_source / "app.bin", Pattern(3000000));
    boost::intrusive_ptr<CUpdateApplication> app = Supervisor();
    app->AddFileModule(FileModule(L"app.bin"));
    Start(app);
    {
        updatedouble::ClientDouble client;
        boost::intrusive_ptr<CApplicationProtocol> protocol(new CApplicationProtocol(nullptr, 1));
        ASSERT_TRUE(SendRequest5(client, *protocol, L"127.0.0.1", m_port));
        // The checksum request comes; the client goes away without answering.
        const updatedouble::Bytes first = client.ReceiveMessage();
        ASSERT_EQ(updatedouble::GetLE32(first, 0), SOCK_MSG_FILE_CRC_REQUEST);
    }
    EXPECT_EQ(Counter(L"Progress", 0), 0u);
    EXPECT_EQ(Counter(L"Attempts", 1), 1u);
    // Neither failed nor succeeded: nothing was judged.
    const CString counters = CUpdateApplication::GetCounterFilePath();
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Failed", 0, counters), 0u);
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Succeded", 0, counters), 0u);
}
