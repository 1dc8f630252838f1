// The update client against a byte-level manager double on loopback:
// version negotiation and the request forms, chunked files at each protocol
// version, the signed manifest (good, tampered, missing), installation with
// backups, rollback after a failure, and the error replies.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updatemanifest.h"
#include "autoupdate/tests/autoupdate_test_util.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/observer.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/socket/sockmessageids.h"
#include "netlink/socket/wsamanager.h"
#include "tools/updatemanager/updatemanagerdouble.h"

namespace {

using updatedouble::Bytes;
using MessagePtr = boost::intrusive_ptr<CSockMessage>;

using updtest::KeyPair;
using updtest::NewKeyPair;

Bytes BodyOf(CSockMessage* message)
{
    CPacketCacher writer;
    writer.WriteBag(message);
    const CSmartBuffer& buffer = *writer.GetBuffer();
    return Bytes(buffer.GetReadBuffer(0), buffer.GetReadBuffer(0) + buffer.GetUsedSize());
}

class Recorder : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_seen.emplace_back(command->GetCommandID(), dynamic_cast<CSockMessage*>(command->GetCommandData()));
        return TRUE;
    }
    using CObserver::ProcessNotification;

    // The first notification with that id (waits up to 20 s).
    MessagePtr WaitFor(UINT id)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                for (const auto& [seen, message] : m_seen)
                    if (seen == id)
                        return message;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }

    void Reset()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_seen.clear();
    }

    int Count(UINT id)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int count = 0;
        for (const auto& seen : m_seen)
            count += seen.first == id ? 1 : 0;
        return count;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<UINT, MessagePtr>> m_seen;
};

// One client on a processor of its own, the install folder as the update
// root, and a manager double.
class UpdateClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(updtest::StartSockets());
        updtest::SetUpdateRoots(m_install.Text());
        m_keys = NewKeyPair();
        m_processor = new CCommandProcessor(0, L"UpdTestClient");
        ASSERT_TRUE(m_processor->StartProcessor(20000).IsSuccess());
        m_client = new updtest::TracedClient();
        CUpdateClientSecurity security;
        security.m_strPublicKeyPem = m_keys.publicPem;
        m_client->SetSecurity(security);
        m_client->SetCommandProcessor(m_processor);
        m_client->AddObserver(m_recorder.get());
        m_manager = new CApplicationProtocol(nullptr, 0);
    }
    void TearDown() override
    {
        ExecuteOnProcessor(m_processor.get(), [client = m_client] { client->ExitInstance(); });
        m_client->RemoveObserver(m_recorder.get());
        m_client->SetCommandProcessor(nullptr);
        m_processor->StopProcessor(20000);
        QorSetUpdatePathRoots(CStringArray());
    }

    // Connects, negotiates (the double announces managerVersion) and returns
    // the client's update request as the manager reads it.
    MessagePtr Connect(int managerVersion)
    {
        EXPECT_EQ(m_client->CheckUpdates(L"127.0.0.1", m_double.Port(), L"Supervisor", false), 1);
        return Negotiate(managerVersion);
    }
    // Accepts the client's connection, negotiates and returns its request.
    MessagePtr Negotiate(int managerVersion)
    {
        if (!m_double.Accept())
            return nullptr;
        const Bytes version = m_double.Receive();
        EXPECT_EQ(updatedouble::GetLE32(version, 0), updatedouble::kVersionMessage);
        EXPECT_EQ(updatedouble::GetLE32(version, 4), 5u);
        m_double.SendVersion(managerVersion);
        m_manager->AcceptRemoteVersion(5);
        const Bytes request = m_double.ReceiveMessage();
        const UINT id = updatedouble::GetLE32(request, 0);
        if (id != SOCK_MSG_APP_REQUEST_UPDATE) {
            m_manager = new CApplicationProtocol(nullptr, 0);
        }
        m_manager->UpdateRemoteVersion(GetUpdateRequestVersion(id));
        m_version = m_manager->GetInternalVersion();
        return Read(request);
    }

    MessagePtr Read(const Bytes& body)
    {
        CPacketData data;
        data.GetCacher()->AddNewPacket(body.data(), static_cast<int>(body.size()));
        MessagePtr message;
        if (!data.ReadData(m_manager.get(), message))
            return nullptr;
        return message;
    }
    MessagePtr Exchange(CSockMessage* request)
    {
        m_double.SendBody(BodyOf(request));
        const Bytes body = m_double.ReceiveMessage();
        MessagePtr message = Read(body);
        if (!message)
            ADD_FAILURE() << "unreadable reply of " << body.size() << " bytes, id "
                          << updatedouble::GetLE32(body, 0);
        return message;
    }
    MessagePtr Make(UINT id) { return MessagePtr(CApplicationProtocol::GetCmdMessage(id, m_version, 1)); }

    MessagePtr Chunk(const CString& folder, const CString& file, const std::string& bytes)
    {
        MessagePtr chunk = Make(SOCK_MSG_FILE_CHUNK);
        SetFieldString(chunk.get(), 1, folder);
        SetFieldString(chunk.get(), 2, file);
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        if (!bytes.empty()) {
            buffer->GetBufferForWrite(0, static_cast<int>(bytes.size()));
            std::memcpy(buffer->GetAt(0), bytes.data(), bytes.size());
        }
        SetFieldBuffer(chunk.get(), 7, buffer);
        return chunk;
    }
    // Sends a file in chunks of at most `size` bytes; true when every chunk
    // was acknowledged as stored.
    bool SendFile(const CString& folder, const CString& file, const std::string& bytes, std::size_t size)
    {
        bool all = true;
        std::size_t at = 0;
        do {
            const std::string part = bytes.substr(at, size);
            MessagePtr result = Exchange(Chunk(folder, file, part).get());
            bool stored = false;
            if (!result || result->GetMsgID() != SOCK_MSG_FILE_CHUNK_RESULT || !ExtractBool(result.get(), 1, stored))
                return false;
            all = all && stored;
            at += size;
        } while (at < bytes.size());
        return all;
    }
    std::string Signed(CUpdateManifest& manifest)
    {
        std::string form;
        EXPECT_TRUE(manifest.Sign(m_keys.privatePem, form).IsSuccess());
        return form;
    }
    bool Install(CString* error = nullptr)
    {
        MessagePtr result = Exchange(Make(SOCK_MSG_REGISTER).get());
        bool success = false;
        if (!result || result->GetMsgID() != SOCK_MSG_REGISTER_RESULT)
            return false;
        ExtractBool(result.get(), 1, success);
        if (error != nullptr)
            ExtractString(result.get(), 2, *error);
        return success;
    }
    MessagePtr End(bool success)
    {
        MessagePtr end = Make(SOCK_MSG_UPDATE_END);
        SetFieldBool(end.get(), 1, success);
        m_double.SendBody(BodyOf(end.get()));
        return m_recorder->WaitFor(SOCK_MSG_UPDATE_END);
    }
    CString Folder() const { return m_install.Text(); }
    // Connects and installs a signed update that replaces a.bin ("old a")
    // by "new".
    void InstallSignedFile()
    {
        updtest::WriteFile(m_install / "a.bin", "old a");
        ASSERT_TRUE(Connect(-5));
        CUpdateManifest manifest;
        manifest.SetApplicationName(L"Supervisor");
        manifest.AddFileDigest(L"a.bin", QorSha256Hex("new", 3), 3);
        ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, Signed(manifest), 1 << 20));
        ASSERT_TRUE(SendFile(Folder(), L"a.bin", "new", 1 << 20));
        ASSERT_TRUE(Install());
        ASSERT_EQ(updtest::ReadFile(m_install / "a.bin"), "new");
    }
    // Backups and new files of an update ("*.tmpqorfile") in the install
    // folder.
    int LeftOverFiles() const
    {
        int left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_install.Path()))
            left += entry.path().extension() == ".tmpqorfile" ? 1 : 0;
        return left;
    }
    // The observers were told that the update ended as failed.
    bool EndedAsFailed()
    {
        MessagePtr end = m_recorder->WaitFor(SOCK_MSG_UPDATE_END);
        bool success = true;
        return end && ExtractBool(end.get(), 1, success) && !success;
    }

    updtest::TempDir m_install;
    KeyPair m_keys;
    updatedouble::ManagerDouble m_double;
    boost::intrusive_ptr<Recorder> m_recorder{new Recorder()};
    boost::intrusive_ptr<CCommandProcessor> m_processor;
    boost::intrusive_ptr<CQorAppUpdateMng> m_client;
    CApplicationProtocolPtr m_manager;
    int m_version = 5;
};

// A loopback port that nothing listens on: connections to it are refused.
unsigned short ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Runs fn on the client's processor and waits for it.
template <class F>
void OnProcessor(CCommandProcessorBase* processor, F fn)
{
    std::atomic<bool> done{false};
    ExecuteOnProcessor(processor, [&] {
        fn();
        done = true;
    });
    while (!done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

}  // namespace

TEST_F(UpdateClientTest, SignedUpdateInstallsChunkedFileAndRunsListedProgram)
{
    for (const int managerVersion : {-4, -5}) {
        SCOPED_TRACE(managerVersion);
        updtest::WriteFile(m_install / "app.bin", "old contents");
        updtest::WriteFile(m_install / "after.sh", "#!/bin/sh\necho ran > \"$1\"\nexit 0\n");
        ::chmod((m_install / "after.sh").c_str(), 0755);
        MessagePtr request = Connect(managerVersion);
        ASSERT_TRUE(request);
        if (managerVersion == -5) {
            ASSERT_EQ(request->GetMsgID(), SOCK_MSG_APP_REQUEST_UPDATE);
            int version = 0;
            EXPECT_EQ(ExtractInt(request.get(), 9, version), 1);
            EXPECT_EQ(version, 5);
            boost::intrusive_ptr<CSmartBuffer> extra;
            ASSERT_EQ(ExtractBuffer(request.get(), 10, extra), 1);
            EXPECT_EQ(extra->GetUsedSize(), 6);
        } else {
            ASSERT_EQ(request->GetMsgID(), SOCK_MSG_APP_REQUEST_UPDATE_V4);
            EXPECT_EQ(request->GetNrProperties() - 1, 7);
        }
        CString name;
        ExtractString(request.get(), 1, name);
        EXPECT_EQ(name, CString(L"Supervisor"));

        const std::string contents = Pattern(10000);
        CUpdateManifest manifest;
        manifest.SetApplicationName(L"Supervisor");
        manifest.AddFileDigest(L"app.bin", QorSha256Hex(contents.data(), contents.size()), contents.size());
        const CString marker = m_install.Text("marker.txt");
        manifest.AddLaunch(Folder(), L"after.sh", marker);
        const std::string form = Signed(manifest);
        // The manifest and the file, each in several chunks.
        ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, form, 100));
        ASSERT_TRUE(SendFile(Folder(), L"app.bin", contents, 4096));
        CString error;
        ASSERT_TRUE(Install(&error)) << updtest::Narrow(error);
        EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), contents);

        MessagePtr launch = Make(SOCK_MSG_LAUNCH_MODULE_REQUEST);
        SetFieldString(launch.get(), 1, Folder());
        SetFieldString(launch.get(), 2, L"after.sh");
        SetFieldString(launch.get(), 3, marker);
        SetFieldDWORD(launch.get(), 5, 20000);
        MessagePtr ran = Exchange(launch.get());
        ASSERT_TRUE(ran);
        ASSERT_EQ(ran->GetMsgID(), SOCK_MSG_LAUNCH_MODULE_RESPONSE);
        DWORD code = 1;
        ExtractDWORD(ran.get(), 2, code);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(updtest::ReadFile(m_install / "marker.txt"), "ran\n");

        MessagePtr end = End(true);
        ASSERT_TRUE(end);
        bool success = false;
        bool restart = false;
        ExtractBool(end.get(), 1, success);
        ExtractBool(end.get(), 2, restart);
        EXPECT_TRUE(success);
        EXPECT_TRUE(restart);
        // The backup went with the successful end.
        EXPECT_EQ(LeftOverFiles(), 0);
        m_double.CloseClient();
        m_recorder->Reset();
        std::filesystem::remove(m_install / "marker.txt");
    }
}

TEST_F(UpdateClientTest, TamperedOrMissingManifestInstallsNothing)
{
    updtest::WriteFile(m_install / "app.bin", "old contents");
    ASSERT_TRUE(Connect(-5));
    CUpdateManifest manifest;
    manifest.SetApplicationName(L"Supervisor");
    const std::string good = "new contents";
    manifest.AddFileDigest(L"app.bin", QorSha256Hex(good.data(), good.size()), good.size());
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, Signed(manifest), 1 << 20));
    ASSERT_TRUE(SendFile(Folder(), L"app.bin", "new c0ntents", 1 << 20));
    CString error;
    EXPECT_FALSE(Install(&error));
    EXPECT_NE(error.Find(L"does not match the signed update"), -1) << updtest::Narrow(error);
    EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), "old contents");
    MessagePtr end = End(false);
    ASSERT_TRUE(end);
    bool success = true;
    ExtractBool(end.get(), 1, success);
    EXPECT_FALSE(success);
}

TEST_F(UpdateClientTest, ManifestSignedWithAnotherKeyIsRefused)
{
    ASSERT_TRUE(Connect(-5));
    CUpdateManifest manifest;
    const std::string good = "x";
    manifest.AddFileDigest(L"app.bin", QorSha256Hex(good.data(), good.size()), good.size());
    std::string form;
    ASSERT_TRUE(manifest.Sign(NewKeyPair().privatePem, form).IsSuccess());
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, form, 1 << 20));
    ASSERT_TRUE(SendFile(Folder(), L"app.bin", good, 1 << 20));
    CString error;
    EXPECT_FALSE(Install(&error));
    EXPECT_NE(error.Find(L"signature does not verify"), -1) << updtest::Narrow(error);
    EXPECT_FALSE(std::filesystem::exists(m_install / "app.bin"));
}

TEST_F(UpdateClientTest, UnsignedUpdateNeedsTheSetting)
{
    ASSERT_TRUE(Connect(-5));
    ASSERT_TRUE(SendFile(Folder(), L"app.bin", "plain", 1 << 20));
    CString error;
    EXPECT_FALSE(Install(&error));
    EXPECT_NE(error.Find(L"not signed"), -1) << updtest::Narrow(error);
    EXPECT_FALSE(std::filesystem::exists(m_install / "app.bin"));
    // An older manager that signs nothing, once the setting allows it.
    CUpdateClientSecurity security = m_client->GetSecurity();
    security.m_bAllowUnsigned = true;
    m_client->SetSecurity(security);
    EXPECT_TRUE(Install(&error)) << updtest::Narrow(error);
    EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), "plain");
}

TEST_F(UpdateClientTest, RefusedRequestRollsBackEveryReplacedFile)
{
    updtest::WriteFile(m_install / "a.bin", "old a");
    ASSERT_TRUE(Connect(-5));
    CUpdateManifest manifest;
    for (const char* name : {"a.bin", "b.bin"})
        manifest.AddFileDigest(CString(name), QorSha256Hex("new", 3), 3);
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, Signed(manifest), 1 << 20));
    ASSERT_TRUE(SendFile(Folder(), L"a.bin", "new", 1 << 20));
    ASSERT_TRUE(SendFile(Folder(), L"b.bin", "new", 1 << 20));
    ASSERT_TRUE(Install());
    EXPECT_EQ(updtest::ReadFile(m_install / "a.bin"), "new");
    EXPECT_EQ(updtest::ReadFile(m_install / "b.bin"), "new");

    // A whole file that the signed update does not list: refused, and the
    // update is undone.
    const Bytes unlisted =
        updatedouble::Body(SOCK_MSG_SEND_BINARY_FILE_REQUEST).Text(updtest::Narrow(Folder())).Text("evil.bin").Buffer("x").Get();
    m_double.SendBody(unlisted);
    const Bytes reply = m_double.ReceiveMessage();
    MessagePtr error = Read(reply);
    ASSERT_TRUE(error);
    ASSERT_EQ(error->GetMsgID(), SOCK_MSG_ERROR);
    DWORD id = 0;
    CString text;
    ExtractDWORD(error.get(), 1, id);
    ExtractString(error.get(), 2, text);
    EXPECT_EQ(id, SOCK_MSG_SEND_BINARY_FILE_REQUEST);
    EXPECT_NE(text.Find(L"not part of the signed update"), -1) << updtest::Narrow(text);
    EXPECT_FALSE(std::filesystem::exists(m_install / "evil.bin"));
    EXPECT_EQ(updtest::ReadFile(m_install / "a.bin"), "old a");
    EXPECT_FALSE(std::filesystem::exists(m_install / "b.bin"));
    EXPECT_TRUE(EndedAsFailed());
}

TEST_F(UpdateClientTest, RequestsOutsideTheRootsAndUnknownIds)
{
    ASSERT_TRUE(Connect(-5));
    EXPECT_FALSE(SendFile(L"/etc", L"passwd", "x", 1 << 20));
    EXPECT_FALSE(SendFile(Folder() + L"\\..\\..", L"x.bin", "x", 1 << 20));

    MessagePtr unknown = Exchange(Make(SOCK_MSG_RESERVED5).get());
    ASSERT_TRUE(unknown);
    ASSERT_EQ(unknown->GetMsgID(), SOCK_MSG_UNKNOWN);
    DWORD id = 0;
    ExtractDWORD(unknown.get(), 1, id);
    EXPECT_EQ(id, 5u);

    MessagePtr operation = Make(SOCK_MSG_FSO_REQUEST);
    SetFieldInt(operation.get(), 1, 7);
    SetFieldString(operation.get(), 2, L"a");
    SetFieldString(operation.get(), 3, L"b");
    MessagePtr refused = Exchange(operation.get());
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->GetMsgID(), SOCK_MSG_ERROR);
    CString text;
    ExtractString(refused.get(), 2, text);
    EXPECT_EQ(text,
              CString(L"Wrong File System Operation Flag Value for SOCK_MSG_FSO_REQUEST on field FSORequest_FLAG"));

    // A file operation that would leave the roots is refused in its reply.
    updtest::WriteFile(m_install / "keep.txt", "k");
    MessagePtr copy = Make(SOCK_MSG_FSO_REQUEST);
    SetFieldInt(copy.get(), 1, 2);
    SetFieldString(copy.get(), 2, m_install.Text("keep.txt"));
    SetFieldString(copy.get(), 3, L"/tmp/../etc/qor-should-not-exist");
    MessagePtr answered = Exchange(copy.get());
    ASSERT_TRUE(answered);
    ASSERT_EQ(answered->GetMsgID(), SOCK_MSG_FSO_RESPONSE);
    bool success = true;
    ExtractBool(answered.get(), 3, success);
    EXPECT_FALSE(success);
    ExtractString(answered.get(), 4, text);
    EXPECT_NE(text.Find(L"outside the folders"), -1) << updtest::Narrow(text);

    MessagePtr session = Make(SOCK_MSG_GETSESSIONINFO_REQUEST);
    SetFieldString(session.get(), 1, L"%upd_port%");
    MessagePtr value = Exchange(session.get());
    ASSERT_TRUE(value);
    ExtractString(value.get(), 1, text);
    EXPECT_EQ(text, CString(std::to_wstring(m_double.Port()).c_str()));

    // Observers get 24 unchanged and the manager no reply.
    MessagePtr info = Make(SOCK_MSG_UPDATE_INFO_REQUEST);
    SetFieldString(info.get(), 1, L"hello");
    m_double.SendBody(BodyOf(info.get()));
    MessagePtr seen = m_recorder->WaitFor(SOCK_MSG_UPDATE_INFO_REQUEST);
    ASSERT_TRUE(seen);
    ExtractString(seen.get(), 1, text);
    EXPECT_EQ(text, CString(L"hello"));
}

TEST_F(UpdateClientTest, UpdateResponseMessageEndsTheUpdate)
{
    const struct {
        UINT wParam;
        bool success;
        bool updated;
    } cases[] = {{1, true, false}, {0, false, false}, {3, true, true}};
    for (const auto& c : cases) {
        boost::intrusive_ptr<Recorder> recorder(new Recorder());
        m_client->AddObserver(recorder.get());
        m_client->OnUpdateResponse(c.wParam, 0);
        MessagePtr end = recorder->WaitFor(SOCK_MSG_UPDATE_END);
        m_client->RemoveObserver(recorder.get());
        ASSERT_TRUE(end);
        bool success = !c.success;
        bool updated = !c.updated;
        ExtractBool(end.get(), 1, success);
        ExtractBool(end.get(), 3, updated);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(updated, c.updated);
    }
    EXPECT_EQ(m_client->CheckUpdates(CString(), 4000, L"A", false), 0);
    EXPECT_EQ(m_client->CheckUpdates(L"127.0.0.1", 0, L"A", false), 0);
}

TEST_F(UpdateClientTest, RefusedConnectionIsTriedFiveTimesThenEndsAsFailed)
{
    // Two seconds between attempts, shortened here: the count is what
    // matters.
    EXPECT_EQ(m_client->GetReconnectInterval(), 2000u);
    m_client->SetReconnectInterval(40);
    const unsigned short port = ClosedPort();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(m_client->CheckUpdates(L"127.0.0.1", port, L"Supervisor", false), 1);
    MessagePtr end = m_recorder->WaitFor(SOCK_MSG_UPDATE_END);
    ASSERT_TRUE(end);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    bool success = true;
    ExtractBool(end.get(), 1, success);
    EXPECT_FALSE(success);
    // Four waits between the five attempts.
    EXPECT_GE(elapsed, std::chrono::milliseconds(4 * 40));
    // No sixth connection: the sixth attempt only gives up, and nothing
    // follows it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int attempts = 0;
    int finished = 0;
    OnProcessor(m_processor.get(), [&] {
        attempts = m_client->GetConnectionAttempts();
        finished = m_client->IsFinished();
    });
    EXPECT_EQ(attempts, 6);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(m_recorder->Count(SOCK_MSG_UPDATE_END), 1);
}

TEST_F(UpdateClientTest, MalformedFileOperationFieldsGiveTheirErrorTexts)
{
    ASSERT_TRUE(Connect(-5));
    updtest::WriteFile(m_install / "gone.txt", "x");
    const std::string folder = updtest::Narrow(Folder());
    const struct {
        Bytes body;
        const wchar_t* text;
    } cases[] = {
        {updatedouble::Body(SOCK_MSG_FSO_REQUEST).Int(1).Text("a").Text("b").Get(),
         L"Wrong File System Operation Flag Value for SOCK_MSG_FSO_REQUEST on field FSORequest_FLAG"},
        {updatedouble::Body(SOCK_MSG_FSO_REQUEST).Int(2).Text("").Text("b").Get(),
         L"Wrong Message Structure for SOCK_MSG_FSO_REQUEST on field FSORequest_SOURCE_PATH"},
        // A deletion names no destination, yet the field is required.
        {updatedouble::Body(SOCK_MSG_FSO_REQUEST).Int(4).Text(folder + "/gone.txt").Text("").Get(),
         L"Wrong Message Structure for SOCK_MSG_FSO_REQUEST on field FSORequest_DESTINATION_PATH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(updtest::Narrow(CString(c.text)));
        m_double.SendBody(c.body);
        MessagePtr reply = Read(m_double.ReceiveMessage());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->GetMsgID(), SOCK_MSG_ERROR);
        DWORD id = 0;
        CString text;
        ExtractDWORD(reply.get(), 1, id);
        ExtractString(reply.get(), 2, text);
        EXPECT_EQ(id, SOCK_MSG_FSO_REQUEST);
        EXPECT_EQ(text, CString(c.text));
    }
    EXPECT_TRUE(std::filesystem::exists(m_install / "gone.txt"));
    // With a destination given, only the source is deleted; the reply of a
    // successful operation carries no old error text.
    m_double.SendBody(
        updatedouble::Body(SOCK_MSG_FSO_REQUEST).Int(4).Text(folder + "/gone.txt").Text("unused").Get());
    MessagePtr deleted = Read(m_double.ReceiveMessage());
    ASSERT_TRUE(deleted);
    ASSERT_EQ(deleted->GetMsgID(), SOCK_MSG_FSO_RESPONSE);
    bool success = false;
    CString text = L"unchanged";
    ExtractBool(deleted.get(), 3, success);
    ExtractString(deleted.get(), 4, text);
    EXPECT_TRUE(success);
    EXPECT_TRUE(text.IsEmpty()) << updtest::Narrow(text);
    EXPECT_FALSE(std::filesystem::exists(m_install / "gone.txt"));
}

TEST_F(UpdateClientTest, OlderLaunchFormIsAnsweredWithItsResult)
{
    updtest::WriteFile(m_install / "run.sh", "#!/bin/sh\necho ran > \"$1\"\n");
    ::chmod((m_install / "run.sh").c_str(), 0755);
    ASSERT_TRUE(Connect(-5));
    const CString marker = m_install.Text("marker.txt");
    CUpdateManifest manifest;
    manifest.SetApplicationName(L"Supervisor");
    manifest.AddLaunch(Folder(), L"run.sh", marker);
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, Signed(manifest), 1 << 20));
    const struct {
        std::string commandLine;
        bool success;
    } cases[] = {{updtest::Narrow(marker), true}, {updtest::Narrow(marker) + " extra", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // The four texts of the older form: folder, file, command line,
        // account; the answer is message 2.
        m_double.SendBody(updatedouble::Body(SOCK_MSG_LAUNCH_MODULE)
                              .Text(updtest::Narrow(Folder()))
                              .Text("run.sh")
                              .Text(c.commandLine)
                              .Text("")
                              .Get());
        MessagePtr reply = Read(m_double.ReceiveMessage());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->GetMsgID(), SOCK_MSG_LAUNCH_MODULE_RESULT);
        bool success = !c.success;
        CString text;
        ExtractBool(reply.get(), 1, success);
        ExtractString(reply.get(), 2, text);
        EXPECT_EQ(success, c.success) << updtest::Narrow(text);
        EXPECT_EQ(text.Find(c.success ? L"Run for " : L"Run fail for "), 0) << updtest::Narrow(text);
    }
    EXPECT_EQ(updtest::ReadFile(m_install / "marker.txt"), "ran\n");
}

TEST_F(UpdateClientTest, LaunchRequestWithoutItsModeFieldRollsBack)
{
    ASSERT_NO_FATAL_FAILURE(InstallSignedFile());
    // A launch request that reached the client without its last field, as
    // a broken peer's reader could hand it over.
    MessagePtr launch = Make(SOCK_MSG_LAUNCH_MODULE_REQUEST);
    SetFieldString(launch.get(), 1, Folder());
    SetFieldString(launch.get(), 2, L"a.bin");
    SetFieldString(launch.get(), 3, L"");
    ASSERT_TRUE(launch->RemovePropertyByIdx(6));
    ASSERT_TRUE(m_client->PostCommand(WM_SOCK_RECEIVECOMPLETE_MESSAGE, launch.get()));
    MessagePtr error = Read(m_double.ReceiveMessage());
    ASSERT_TRUE(error);
    ASSERT_EQ(error->GetMsgID(), SOCK_MSG_ERROR);
    DWORD id = 0;
    CString text;
    ExtractDWORD(error.get(), 1, id);
    ExtractString(error.get(), 2, text);
    EXPECT_EQ(id, SOCK_MSG_LAUNCH_MODULE_REQUEST);
    EXPECT_EQ(text, CString(L"Wrong Message Structure for SOCK_MSG_LAUNCH_MODULE_REQUEST on field LMRequest_Mode"));
    EXPECT_EQ(updtest::ReadFile(m_install / "a.bin"), "old a");
    EXPECT_TRUE(EndedAsFailed());
}

TEST_F(UpdateClientTest, UnreadableMessageAfterInstallRollsBack)
{
    ASSERT_NO_FATAL_FAILURE(InstallSignedFile());
    // An id outside the protocol: the stream cannot be read any further and
    // the update ends as failed, without what it installed.
    m_double.SendBody(updatedouble::Body(40).Int(0).Get());
    EXPECT_TRUE(EndedAsFailed());
    EXPECT_EQ(updtest::ReadFile(m_install / "a.bin"), "old a");
    EXPECT_EQ(LeftOverFiles(), 0);
}

TEST_F(UpdateClientTest, TransferCutByALostConnectionStartsAgain)
{
    m_client->SetReconnectInterval(40);
    updtest::WriteFile(m_install / "app.bin", "old");
    ASSERT_TRUE(Connect(-5));
    const std::string contents = Pattern(20000);
    CUpdateManifest manifest;
    manifest.SetApplicationName(L"Supervisor");
    manifest.AddFileDigest(L"app.bin", QorSha256Hex(contents.data(), contents.size()), contents.size());
    const std::string form = Signed(manifest);
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, form, 1 << 20));
    ASSERT_TRUE(SendFile(Folder(), L"app.bin", contents.substr(0, 5000), 1 << 20));
    // The connection goes down in the middle of the file; the client comes
    // back with a new request and the manager sends everything again.
    m_double.CloseClient();
    MessagePtr again = Negotiate(-5);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetMsgID(), SOCK_MSG_APP_REQUEST_UPDATE);
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, form, 1 << 20));
    ASSERT_TRUE(SendFile(Folder(), L"app.bin", contents, 8192));
    CString error;
    ASSERT_TRUE(Install(&error)) << updtest::Narrow(error);
    EXPECT_EQ(updtest::ReadFile(m_install / "app.bin"), contents);
    MessagePtr end = End(true);
    ASSERT_TRUE(end);
    bool success = false;
    ExtractBool(end.get(), 1, success);
    EXPECT_TRUE(success);
}

TEST_F(UpdateClientTest, WholeFileReplacesItsTargetAndAFailedEndPutsItBack)
{
    updtest::WriteFile(m_install / "tool.bin", "old tool");
    ASSERT_TRUE(Connect(-5));
    CUpdateManifest manifest;
    manifest.SetApplicationName(L"Supervisor");
    manifest.AddFileDigest(L"tool.bin", QorSha256Hex("new tool", 8), 8);
    ASSERT_TRUE(SendFile(L"%TEMP%", qorupdater::pszManifestFile, Signed(manifest), 1 << 20));
    m_double.SendBody(updatedouble::Body(SOCK_MSG_SEND_BINARY_FILE_REQUEST)
                          .Text(updtest::Narrow(Folder()))
                          .Text("tool.bin")
                          .Buffer("new tool")
                          .Get());
    MessagePtr reply = Read(m_double.ReceiveMessage());
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->GetMsgID(), SOCK_MSG_SEND_BINARY_FILE_RESPONSE);
    bool success = false;
    ExtractBool(reply.get(), 2, success);
    EXPECT_TRUE(success);
    EXPECT_EQ(updtest::ReadFile(m_install / "tool.bin"), "new tool");
    MessagePtr end = End(false);
    ASSERT_TRUE(end);
    EXPECT_EQ(updtest::ReadFile(m_install / "tool.bin"), "old tool");
    EXPECT_EQ(LeftOverFiles(), 0);
}
