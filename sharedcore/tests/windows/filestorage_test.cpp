// Recorded files from the server double into a folder, through the file
// storage dialog and its status window: the request goes out on a real
// link, the double streams the files back as one chunked transfer, and the
// dialog splits it into the files (VOX converted to WAV, times stamped).
// The failures: files the server does not have, a total that is too big, a
// hostile name in the server's descriptors, a cancel by the user, and no
// destination folder.
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/separators.h"
#include "netlink/socket/wsamanager.h"
#include "platform/ini.h"
#include "platform/textconv.h"
#include "platform/ui/tests/uitest.h"
#include "baselib/paths/localpath.h"
#include "sharedcore/recording/dlgfilestorage.h"
#include "sharedcore/recording/dlgnightmessages.h"
#include "testsupport/ccserver.h"
#include "sharedcore/tests/serverlinktestclient.h"
#include "sharedcore/tests/windows/chathostapp.h"

namespace {

namespace t = platform::ui::testing;
namespace fs = std::filesystem;

// One message of the link as it arrived, text or bytes.
struct Arrived {
    int id;
    CString text;
    std::vector<unsigned char> bytes;
};

class TransferLink : public linktest::TestConnectSocket
{
public:
    using TestConnectSocket::TestConnectSocket;
    MSG_RET InterpretMessage(int id, const CString& body) override
    {
        if (id == NETMSG_BINARY_START || id == NETMSG_BINARY_END) {
            std::lock_guard lock(m_transferLock);
            m_transfer.push_back({id, body, {}});
        }
        return TestConnectSocket::InterpretMessage(id, body);
    }
    MSG_RET InterpretMessageBinary(int id, const std::vector<unsigned char>& payload) override
    {
        if (id != NETMSG_BINARY_CHUNK)
            return TestConnectSocket::InterpretMessageBinary(id, payload);
        std::lock_guard lock(m_transferLock);
        m_transfer.push_back({id, CString(), payload});
        return MSG_RET_HANDLED;
    }
    std::vector<Arrived> Take()
    {
        std::lock_guard lock(m_transferLock);
        std::vector<Arrived> taken;
        taken.swap(m_transfer);
        return taken;
    }

private:
    std::mutex m_transferLock;
    std::vector<Arrived> m_transfer;
};

class TransferCreator : public CMultiSockDataManagerCreator
{
public:
    CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) override
    {
        auto* link = new TransferLink(socket, manager, "2.0.0");
        m_last = link;
        return link;
    }
    boost::intrusive_ptr<TransferLink> m_last;
};

// The dialog on the status window's template: the base needs none of its own.
class StorageDialog : public CDlgFileStorage
{
public:
    StorageDialog() : CDlgFileStorage(IDD_SAVE_REC_FILE_STATUS, nullptr) {}
};

void WriteFile(const fs::path& path, const std::string& bytes, time_t mtime)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    struct utimbuf times{mtime, mtime};
    utime(path.c_str(), &times);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// FILETIME of a Unix time.
LONGLONG FileTimeOf(time_t t) { return 116444736000000000LL + static_cast<LONGLONG>(t) * 10000000LL; }

class FileStorageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        CWSAManager& manager = CWSAManager::GetInstance();
        if (!manager.IsUp()) {
            ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
        }
        root = fs::path(qortest::MakePrivateTempFolder("qor-transfer-"));
        recordings = root / "recordings";
        target = root / "saved";
        fs::create_directories(recordings);
        fs::create_directories(target);
    }
    void TearDown() override
    {
        if (client) {
            client->StopManager();
            client->CloseAllConnections();
            client->Clear();
        }
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
        server.Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
        UiTest::TearDown();
    }
    // The double over the recordings folder and a link logged on to it; the
    // dialog sends through that link.
    void Connect(std::vector<std::string> extra = {})
    {
        extra.insert(extra.begin(), {"--recordings", recordings.string(), "--no-relay"});
        std::string failure;
        ASSERT_TRUE(server.Start(extra, failure)) << failure;
        creator = new TransferCreator;
        client = new CMultiSockConnectManager(creator.get(), 0, 0);
        ASSERT_TRUE(client->StartClientsManager());
        ASSERT_GE(client->ConnectToServer(CSockAddr("127.0.0.1", static_cast<unsigned short>(server.Port())), nullptr,
                                          FALSE, TRUE),
                  0);
        ASSERT_TRUE(t::WaitFor([&] { return creator->m_last && creator->m_last->Has(NETMSG_SUP_LOGIN_DATA); }, 20000))
            << server.Transcript();
        link = creator->m_last.get();
        app.Host().forward = [this](int message, const CString& body) { link->SendString(message, body); };
        ASSERT_TRUE(dialog.Create(IDD_SAVE_REC_FILE_STATUS, nullptr));
    }
    // What the server link of the application does: every transfer message
    // to the dialog, in order, until the end has been handed over.
    // `beforeEnd` runs when the end arrives, before it is handed over.
    void FeedUntilEnd(const std::function<void(CWnd* status)>& beforeEnd = {}) { FeedUntilEnd(dialog, beforeEnd); }
    void FeedUntilEnd(CDlgFileStorage& target, const std::function<void(CWnd* status)>& beforeEnd = {})
    {
        t::OnNextModal([this, &target, beforeEnd](CWnd* status) {
            bool ended = false;
            ASSERT_TRUE(t::WaitFor(
                [&] {
                    for (const Arrived& m : link->Take()) {
                        if (m.id == NETMSG_BINARY_END && beforeEnd && status->GetSafeHwnd())
                            beforeEnd(status);
                        target.OnServerTransferMessage(m.id, m.text, m.bytes.data(), static_cast<int>(m.bytes.size()));
                        ended = ended || m.id == NETMSG_BINARY_END;
                    }
                    return ended;
                },
                30000))
                << server.Transcript();
        });
    }
    BOOL Save(CStringArray& files, CString& folder)
    {
        CStringArray direct;
        return dialog.SaveLocalFiles(files, direct, folder, TRUE);
    }

    ChatHostApp app;
    qortest::CcServer server;
    boost::intrusive_ptr<TransferCreator> creator;
    boost::intrusive_ptr<CMultiSockConnectManager> client;
    TransferLink* link = nullptr;
    StorageDialog dialog;
    fs::path root, recordings, target;
};

TEST_F(FileStorageTest, AThousandFilesComeBackWhole)
{
    // Sizes across the chunk edges, empty files among them, one VOX file.
    const time_t when = 1765000000;
    CStringArray files;
    std::vector<std::string> contents;
    for (int i = 0; i < 1000; ++i) {
        const size_t size = i % 97 == 0 ? 0 : static_cast<size_t>((i * 7919) % 70000);
        std::string bytes(size, '\0');
        for (size_t b = 0; b < size; ++b)
            bytes[b] = static_cast<char>((b * 31 + static_cast<size_t>(i)) & 0xFF);
        char name[32];
        std::snprintf(name, sizeof(name), "day%d/call%04d.wav", i % 3, i);
        WriteFile(recordings / name, bytes, when + i);
        files.Add(CString(name));
        contents.push_back(bytes);
    }
    WriteFile(recordings / "night.vox", std::string(800, '\x08'), when);
    files.Add(L"night.vox");
    ASSERT_NO_FATAL_FAILURE(Connect());

    bool shot = false;
    FeedUntilEnd([&](CWnd* status) {
        fs::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
        shot = t::SavePng(status->GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/save-rec-status.png");
    });
    CString folder(target.c_str());
    ASSERT_TRUE(Save(files, folder)) << server.Transcript();
    EXPECT_TRUE(shot);
    EXPECT_EQ(folder, CString(target.c_str()));
    ASSERT_EQ(files.GetSize(), 1001);
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "call%04d.wav", i);
        ASSERT_EQ(files[i], CString((target / name).c_str()));
        ASSERT_EQ(ReadFile(target / name), contents[static_cast<size_t>(i)]) << name;
        struct stat info{};
        ASSERT_EQ(stat((target / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mtime, when + i) << name;
    }
    // The VOX file is saved as 8 kHz 16-bit WAV under its ".wav" name.
    EXPECT_EQ(files[1000], CString((target / "night.wav").c_str()));
    const std::string wav = ReadFile(target / "night.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(fs::exists(target / "night.vox"), false);
    // Only the saved files are left: no pieces, no joined stream.
    EXPECT_EQ(static_cast<int>(std::distance(fs::directory_iterator(target), fs::directory_iterator())), 1001);

    // The request as the server read it: names joined by separator 2, then
    // separator 1 and the transfer id.
    const std::string transcript = server.Transcript();
    char id[16];
    std::snprintf(id, sizeof(id), "%d", static_cast<int>(dialog.GetTransferId()));
    EXPECT_NE(transcript.find(std::string("night.vox") + platform::WideToUtf8(GetSeparator1W().GetString()) + id),
              std::string::npos);
    EXPECT_NE(transcript.find("sent 1001 files in "), std::string::npos);
}

TEST_F(FileStorageTest, TheStartMessageListsNameSizeAndTimeOfEachFile)
{
    WriteFile(recordings / "a.wav", "abc", 1700000000);
    WriteFile(recordings / "sub/b.wav", "", 1700000060);
    ASSERT_NO_FATAL_FAILURE(Connect());
    CString start;
    t::OnNextModal([&](CWnd*) {
        ASSERT_TRUE(t::WaitFor(
            [&] {
                bool ended = false;
                for (const Arrived& m : link->Take()) {
                    if (m.id == NETMSG_BINARY_START)
                        start = m.text;
                    dialog.OnServerTransferMessage(m.id, m.text, m.bytes.data(), static_cast<int>(m.bytes.size()));
                    ended = ended || m.id == NETMSG_BINARY_END;
                }
                return ended;
            },
            20000));
    });
    CStringArray files;
    files.Add(L"a.wav");
    files.Add(L"sub\\b.wav");
    CString folder(target.c_str());
    ASSERT_TRUE(Save(files, folder));
    const CString s1 = GetSeparator1W(), s2 = GetSeparator2W();
    CString expected;
    expected.Format(L"a.wav%s3%s%lld%sb.wav%s0%s%lld%s%d%s3", s1.GetString(), s1.GetString(), FileTimeOf(1700000000),
                    s1.GetString(), s1.GetString(), s1.GetString(), FileTimeOf(1700000060), s2.GetString(),
                    static_cast<int>(dialog.GetTransferId()), s2.GetString());
    EXPECT_EQ(start, expected);
    EXPECT_EQ(ReadFile(target / "a.wav"), "abc");
    EXPECT_TRUE(fs::exists(target / "b.wav"));
}

// After the server's files, the files the storage paths reach are copied
// straight into the same folder; one that is nowhere is left out.
TEST_F(FileStorageTest, FilesTheStoragePathsReachAreCopiedAfterTheServersOnes)
{
    WriteFile(recordings / "a.wav", "from the server", 1700000000);
    const fs::path stored = root / "stored";
    WriteFile(stored / "day" / "direct.wav", std::string(1048576 + 3, 'd'), 1700000000);
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    CRecPathData record(std::make_shared<CLocalPath>(CString(stored.c_str())));
    CPathInfo state;
    state.m_readable = 1;
    state.m_writable = 1;
    state.m_availableMB = 100000;
    record.SetPathInfo(state);
    CRecPathDataList paths;
    paths.Add(record);
    manager->InternalSetPaths(paths, 0, 1);
    dialog.SetPathManager(manager, FALSE);
    ASSERT_NO_FATAL_FAILURE(Connect());

    FeedUntilEnd();
    CStringArray files, direct;
    files.Add(L"a.wav");
    direct.Add(L"day/direct.wav");
    direct.Add(L"day/nowhere.wav");
    CString folder(target.c_str());
    ASSERT_TRUE(dialog.SaveLocalFiles(files, direct, folder, TRUE));
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(ReadFile(target / "a.wav"), "from the server");
    ASSERT_EQ(direct.GetSize(), 1);
    EXPECT_EQ(direct[0], CString((target / "direct.wav").c_str()));
    EXPECT_EQ(ReadFile(target / "direct.wav"), std::string(1048576 + 3, 'd'));
    EXPECT_FALSE(fs::exists(target / "nowhere.wav"));
}

TEST_F(FileStorageTest, FailedJobsShowTheirTextAndSaveNothing)
{
    WriteFile(recordings / "big.wav", std::string(5000, 'x'), 1700000000);
    WriteFile(recordings / "small.wav", "x", 1700000000);
    ASSERT_NO_FATAL_FAILURE(Connect({"--transfer-max-bytes", "4000"}));
    struct Case {
        const wchar_t* file;
        const wchar_t* text;
    } cases[] = {
        {L"gone.wav", L"The Server could not process your request. Maybe the files do not exist anymore."},
        {L"big.wav", L"The Server could not process your request. The total file size is too big."},
        {L"../recordings/small.wav", L"The Server could not process your request. Maybe the files do not exist anymore."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.file).GetString());
        messageBoxes.clear();
        FeedUntilEnd();
        CStringArray files;
        files.Add(c.file);
        CString folder(target.c_str());
        EXPECT_FALSE(Save(files, folder));
        EXPECT_EQ(files.GetSize(), 0);
        ASSERT_EQ(messageBoxes.size(), 1u);
        EXPECT_EQ(messageBoxes[0].text, std::wstring(c.text));
    }
    EXPECT_TRUE(fs::is_empty(target));
    // The failed job is the server's: nothing is cancelled.
    EXPECT_EQ(server.Transcript().find("cancelled"), std::string::npos);
}

TEST_F(FileStorageTest, AHostileNameFromTheServerIsRefusedAndTheJobCancelled)
{
    WriteFile(recordings / "a.wav", "abc", 1700000000);
    ASSERT_NO_FATAL_FAILURE(Connect({"--transfer-name", "../escaped.wav"}));
    FeedUntilEnd();
    CStringArray files;
    files.Add(L"a.wav");
    CString folder(target.c_str());
    EXPECT_FALSE(Save(files, folder));
    EXPECT_EQ(files.GetSize(), 0);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, std::wstring(L"Cannot save the recorded files to disk"));
    EXPECT_FALSE(fs::exists(root / "escaped.wav"));
    EXPECT_TRUE(fs::is_empty(target));
    char expected[64];
    std::snprintf(expected, sizeof(expected), "transfer %d cancelled", static_cast<int>(dialog.GetTransferId()));
    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find(expected) != std::string::npos; }, 10000))
        << server.Transcript();
}

TEST_F(FileStorageTest, CancelDuringTheTransferSendsTheCancelAndIgnoresTheRest)
{
    WriteFile(recordings / "a.wav", std::string(300000, 'a'), 1700000000);
    ASSERT_NO_FATAL_FAILURE(Connect());
    t::OnNextModal([&](CWnd* status) {
        std::vector<Arrived> all;
        ASSERT_TRUE(t::WaitFor(
            [&] {
                for (Arrived& m : link->Take())
                    all.push_back(std::move(m));
                return !all.empty() && all.back().id == NETMSG_BINARY_END;
            },
            20000));
        // The start and one chunk arrive; then the user cancels.
        dialog.OnServerTransferMessage(all[0].id, all[0].text, nullptr, 0);
        dialog.OnServerTransferMessage(all[1].id, CString(), all[1].bytes.data(), static_cast<int>(all[1].bytes.size()));
        t::Click(status->GetDlgItem(IDCANCEL)->GetSafeHwnd());
        // What the server still sends finds no transfer.
        for (size_t i = 2; i < all.size(); ++i)
            dialog.OnServerTransferMessage(all[i].id, all[i].text, all[i].bytes.data(), static_cast<int>(all[i].bytes.size()));
    });
    CStringArray files;
    files.Add(L"a.wav");
    CString folder(target.c_str());
    EXPECT_FALSE(Save(files, folder));
    EXPECT_EQ(files.GetSize(), 0);
    EXPECT_TRUE(messageBoxes.empty());
    t::ProcessEvents(50);
    EXPECT_TRUE(fs::is_empty(target));
    char expected[64];
    std::snprintf(expected, sizeof(expected), "transfer %d cancelled", static_cast<int>(dialog.GetTransferId()));
    EXPECT_TRUE(t::WaitFor([&] { return server.Transcript().find(expected) != std::string::npos; }, 10000))
        << server.Transcript();
}

TEST_F(FileStorageTest, TheDestinationIsAskedForAndRememberedWhenNoneIsGiven)
{
    WriteFile(recordings / "a.wav", "abc", 1700000000);
    ASSERT_NO_FATAL_FAILURE(Connect());
    const CString ini = CCurrentAppVersion::GetInstance().GetIniFullPath();
    ::WritePrivateProfileString(L"CDlgFileStorage", L"DestinationFolder", nullptr, ini);

    // Picker cancelled: the transfer is dropped without a message.
    std::vector<std::wstring> asked;
    t::SetFolderPickerHandler([&](const std::wstring& title, const std::wstring&) -> std::optional<std::wstring> {
        asked.push_back(title);
        return std::nullopt;
    });
    FeedUntilEnd();
    CStringArray files;
    files.Add(L"a.wav");
    CString folder;
    EXPECT_FALSE(Save(files, folder));
    EXPECT_TRUE(messageBoxes.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], L"Where to save the recorded conversations?");

    // A chosen folder is used and remembered.
    const std::wstring chosen = target.wstring();
    t::SetFolderPickerHandler([&](const std::wstring&, const std::wstring&) -> std::optional<std::wstring> { return chosen; });
    FeedUntilEnd();
    files.RemoveAll();
    files.Add(L"a.wav");
    folder.Empty();
    EXPECT_TRUE(Save(files, folder));
    t::SetFolderPickerHandler(nullptr);
    EXPECT_EQ(folder, CString(chosen.c_str()));
    EXPECT_EQ(ReadFile(target / "a.wav"), "abc");
    wchar_t remembered[1024] = {};
    ::GetPrivateProfileString(L"CDlgFileStorage", L"DestinationFolder", L"", remembered, 1024, ini);
    EXPECT_EQ(std::wstring(remembered), chosen);
}

// Night messages of a queue, kept in memory.
class MemoryNightMessages : public CDlgNightMessagesBase
{
public:
    void OnLoadNightMessagesFromDB(int) override
    {
        m_arrMessages.RemoveAll();
        for (const wchar_t* file : {L"n1.wav", L"n2.vox", L"n3.wav"}) {
            S_NIGHT_MESSAGE_PTR m(new S_NIGHT_MESSAGE);
            m->m_strFileName = file;
            m->m_nMessageID = m_arrMessages.GetSize() + 1;
            m_arrMessages.Add(m);
        }
    }
    void FillQueues() override { m_cbQueues.SetItemData(m_cbQueues.AddString(L"All"), static_cast<DWORD_PTR>(-1000)); }
    BOOL CanManageMessages() override { return TRUE; }
    BOOL CanDeleteMessages() override { return TRUE; }
    BOOL CanDeletePermanently() override { return TRUE; }
    void DeletePermanently() override {}
    BOOL IsConnected() override { return TRUE; }
    void DeleteNightMessages() override {}
    int SetSolved(int) override { return -1; }
    int SetListened(int) override { return -1; }
};

TEST_F(FileStorageTest, NightMessagesSaveTheirFilesThroughTheServer)
{
    WriteFile(recordings / "n1.wav", "first", 1700000000);
    WriteFile(recordings / "n2.vox", std::string(400, '\x11'), 1700000000);
    WriteFile(recordings / "n3.wav", "third", 1700000000);
    ASSERT_NO_FATAL_FAILURE(Connect());
    MemoryNightMessages night;
    ASSERT_TRUE(night.CreateDlgNightMessages(nullptr));
    ASSERT_TRUE(t::WaitFor([&] { return night.GetList().GetItemCount() == 3; }));
    night.GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    night.GetList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    t::ProcessEvents();
    const std::wstring chosen = target.wstring();
    t::SetFolderPickerHandler([&](const std::wstring&, const std::wstring&) -> std::optional<std::wstring> { return chosen; });
    FeedUntilEnd(night);
    t::Click(night.GetDlgItem(1015)->GetSafeHwnd());
    t::SetFolderPickerHandler(nullptr);
    EXPECT_EQ(ReadFile(target / "n1.wav"), "first");
    EXPECT_TRUE(fs::exists(target / "n2.wav"));
    EXPECT_FALSE(fs::exists(target / "n3.wav"));
    EXPECT_TRUE(messageBoxes.empty());
    night.DestroyWindow();
}

// The storage paths reach the recordings themselves: each is copied into a
// temporary file (VOX converted), in the order asked, and a recording that
// is nowhere is dropped from the list.
TEST_F(FileStorageTest, RecordingsTheStoragePathsReachAreCopiedWhole)
{
    std::string big(3 * 1048576 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) & 0xFF);
    WriteFile(recordings / "day/a.wav", big, 1700000000);
    WriteFile(recordings / "day/b.vox", std::string(600, '\x21'), 1700000000);
    WriteFile(recordings / "empty.wav", "", 1700000000);
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    CRecPathData record(std::make_shared<CLocalPath>(CString(recordings.c_str())));
    CPathInfo state;
    state.m_readable = 1;
    state.m_writable = 1;
    state.m_availableMB = 100000;
    record.SetPathInfo(state);
    CRecPathDataList paths;
    paths.Add(record);
    manager->InternalSetPaths(paths, 0, 1);
    dialog.SetPathManager(manager, FALSE);
    ASSERT_TRUE(dialog.Create(IDD_SAVE_REC_FILE_STATUS, nullptr));

    CArray<boost::intrusive_ptr<CFileName2>> files;
    for (const wchar_t* name : {L"day/a.wav", L"gone.wav", L"day/b.vox", L"empty.wav"}) {
        auto multi = std::make_shared<CMultiPath>(manager);
        files.Add(boost::intrusive_ptr<CFileName2>(new CFileName2(multi, CString(name))));
    }
    CStringArray copies;
    CString folder(target.c_str());
    ASSERT_TRUE(dialog.SaveLocalFiles(files, copies, folder));
    ASSERT_EQ(files.GetSize(), 3);
    EXPECT_EQ(files[1]->GetFileNameRelative(), CString(L"day/b.vox"));
    ASSERT_EQ(copies.GetSize(), 3);
    EXPECT_EQ(ReadFile(std::string(CStringA(copies[0]).GetString())), big);
    EXPECT_TRUE(copies[1].Right(4) == L".wav");
    EXPECT_EQ(ReadFile(std::string(CStringA(copies[1]).GetString())).substr(0, 4), "RIFF");
    EXPECT_EQ(ReadFile(std::string(CStringA(copies[2]).GetString())), "");
    for (int i = 0; i < copies.GetSize(); ++i)
        EXPECT_EQ(fs::path(std::string(CStringA(copies[i]).GetString())).parent_path(), target);
    EXPECT_TRUE(dialog.IsWindowEnabled());
    // The copies stay until the temporary files are let go.
    EXPECT_GE(dialog.GetTempFiles().GetSize(), 3);
}

// Presses Cancel of the progress window titled "Processing..." when the
// message posted to it is handled, that is as soon as the window pumps.
class CancelPresser : public CWnd
{
public:
    CancelPresser() { CreateEx(0, AfxRegisterWndClass(0), L"presser", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
    ~CancelPresser() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7) {
            ::EnumWindows(
                [](HWND window, LPARAM self) -> BOOL {
                    wchar_t title[64] = {};
                    ::GetWindowTextW(window, title, 64);
                    if (std::wstring(title) != L"Processing...")
                        return TRUE;
                    ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
                    ++reinterpret_cast<CancelPresser*>(self)->pressed;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(this));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int pressed = 0;
};

TEST_F(FileStorageTest, ACancelBeforeTheFirstCopyKeepsEveryRecordingAndCopiesNothing)
{
    WriteFile(recordings / "a.wav", std::string(3 * 1048576, 'a'), 1700000000);
    WriteFile(recordings / "b.wav", "b", 1700000000);
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(0));
    CRecPathData record(std::make_shared<CLocalPath>(CString(recordings.c_str())));
    CPathInfo state;
    state.m_readable = 1;
    record.SetPathInfo(state);
    CRecPathDataList paths;
    paths.Add(record);
    manager->InternalSetPaths(paths, 0, 1);
    dialog.SetPathManager(manager, FALSE);
    ASSERT_TRUE(dialog.Create(IDD_SAVE_REC_FILE_STATUS, nullptr));

    CArray<boost::intrusive_ptr<CFileName2>> files;
    for (const wchar_t* name : {L"a.wav", L"b.wav"})
        files.Add(boost::intrusive_ptr<CFileName2>(new CFileName2(std::make_shared<CMultiPath>(manager), CString(name))));
    CancelPresser presser;
    presser.PostMessage(WM_APP + 7, 0, 0);
    CStringArray copies;
    CString folder(target.c_str());
    EXPECT_FALSE(dialog.SaveLocalFiles(files, copies, folder));
    EXPECT_EQ(presser.pressed, 1);
    EXPECT_EQ(copies.GetSize(), 0);
    // Nothing was started: both recordings stay in the list, no file was made.
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(files[1]->GetFileNameRelative(), CString(L"b.wav"));
    EXPECT_TRUE(dialog.IsWindowEnabled());
    EXPECT_EQ(dialog.GetTempFiles().GetSize(), 0);
    EXPECT_TRUE(fs::is_empty(target));
}

TEST(FileStorageOffline, WithoutARequestNothingIsSentOrShown)
{
    ChatHostApp app;
    StorageDialog dialog;
    EXPECT_EQ(dialog.GetLocalFilePath(L"a.wav", FALSE), CString());
    EXPECT_TRUE(app.Host().sent.empty());
    // Messages of a transfer nobody asked for, or malformed, change nothing.
    const unsigned char chunk[] = {1, 0, 0, 0, 'x'};
    EXPECT_TRUE(dialog.OnServerTransferMessage(NETMSG_BINARY_CHUNK, CString(), chunk, 5));
    EXPECT_FALSE(dialog.OnServerTransferMessage(NETMSG_BINARY_CHUNK, CString(), chunk, 3));
    EXPECT_FALSE(dialog.OnServerTransferMessage(NETMSG_BINARY_START, L"no separators", nullptr, 0));
    EXPECT_FALSE(dialog.OnServerTransferMessage(NETMSG_BINARY_END, L"x", nullptr, 0));
    EXPECT_FALSE(dialog.OnServerTransferMessage(NETMSG_SEND_MESSAGE, L"", nullptr, 0));
}

}  // namespace
