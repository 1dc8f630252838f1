#include "corevalues/services/copydata.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/msgqueue.h"
#include "platform/textconv.h"
#include "platform/thread.h"

namespace {

namespace fs = std::filesystem;

struct Received {
    HWND sender = nullptr;
    ULONG_PTR tag = 0;
    std::string bytes;
};

// Collects what a receiver was handed.
class Collector
{
public:
    CWMCopyDataReceiver::DataHandler Handler(LRESULT result = 1)
    {
        return [this, result](HWND sender, const COPYDATASTRUCT& data) -> LRESULT {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_blocks.push_back({sender, data.dwData,
                                std::string(static_cast<const char*>(data.lpData), data.cbData)});
            return result;
        };
    }
    std::vector<Received> Blocks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks;
    }

private:
    std::mutex m_mutex;
    std::vector<Received> m_blocks;
};

// Every test gets a private runtime folder of its own.
class CopyDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short: socket paths must fit in 108 bytes.
        char pattern[] = "/tmp/qcd-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_root = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static BOOL Send(UINT message, HWND sender, ULONG tag, const std::string& bytes)
    {
        // Generous discovery time: the machine may be loaded; the 200 ms
        // form is exercised where its limit is the point.
        return CWMCopyData::SendCopyDataEx(message, sender, tag, reinterpret_cast<const BYTE*>(bytes.data()),
                                           static_cast<ULONG>(bytes.size()), 10000);
    }

    fs::path m_root;
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(CopyDataTest, BlockReachesEveryReceiverOfTheDiscoveryMessage)
{
    Collector first, second, other;
    CWMCopyDataReceiver a, b, c;
    ASSERT_TRUE(a.Start(0xC123, first.Handler()).IsSuccess());
    ASSERT_TRUE(b.Start(0xC123, second.Handler()).IsSuccess());
    ASSERT_TRUE(c.Start(0xC124, other.Handler()).IsSuccess());

    std::string payload("agentdesk://call?id=1\0tail", 26);
    payload += std::string(70000, '\x5A');  // more than one socket buffer's worth
    HWND sender = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234567890ull));
    ASSERT_TRUE(Send(0xC123, sender, 0x12345678, payload));

    for (Collector* collector : {&first, &second}) {
        const std::vector<Received> blocks = collector->Blocks();
        ASSERT_EQ(1u, blocks.size());
        EXPECT_EQ(sender, blocks[0].sender);
        EXPECT_EQ(0x12345678u, blocks[0].tag);
        EXPECT_EQ(payload, blocks[0].bytes);
    }
    EXPECT_TRUE(other.Blocks().empty());

    // An empty block is still a block.
    ASSERT_TRUE(Send(0xC124, nullptr, 7, std::string()));
    ASSERT_EQ(1u, other.Blocks().size());
    EXPECT_TRUE(other.Blocks()[0].bytes.empty());
    EXPECT_EQ(7u, other.Blocks()[0].tag);
}

TEST_F(CopyDataTest, NoReceiverMeansFalseAndNothingSent)
{
    EXPECT_FALSE(Send(0xC200, nullptr, 1, "x"));  // the folder does not even exist yet

    Collector other;
    CWMCopyDataReceiver receiver;
    ASSERT_TRUE(receiver.Start(0xC201, other.Handler()).IsSuccess());
    EXPECT_FALSE(Send(0xC200, nullptr, 1, "x"));
    EXPECT_TRUE(other.Blocks().empty());

    // A stopped receiver is gone with its socket file.
    const std::string path = platform::WideToUtf8(receiver.GetSocketPath().GetStdString());
    EXPECT_TRUE(fs::exists(path));
    receiver.Stop();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(Send(0xC201, nullptr, 1, "x"));
}

// A listening socket nobody serves stands for a hung program.
int ListenWithoutServing(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
        return -1;
    return fd;
}

TEST_F(CopyDataTest, HungReceiverIsSkipped)
{
    const std::string folder = platform::WideToUtf8(CWMCopyData::GetEndpointFolder(true).GetStdString());
    ASSERT_FALSE(folder.empty());
    const int hung = ListenWithoutServing(folder + "/0-hung.sock");
    ASSERT_GE(hung, 0);

    // With the real 200 ms limit: the hung one is no receiver.
    BYTE byte = 1;
    EXPECT_FALSE(CWMCopyData::SendCopyData(0xC300, nullptr, 1, &byte, 1));

    Collector good;
    CWMCopyDataReceiver receiver;
    ASSERT_TRUE(receiver.Start(0xC300, good.Handler()).IsSuccess());
    EXPECT_TRUE(CWMCopyData::SendCopyDataEx(0xC300, nullptr, 1, &byte, 1, 2000));
    EXPECT_EQ(1u, good.Blocks().size());
    ::close(hung);
}

// A window on a thread of its own, answering the discovery message the way
// the agents' program does and keeping the blocks it gets.
class WindowThread
{
public:
    explicit WindowThread(UINT discovery) : m_discovery(discovery)
    {
        std::promise<HWND> created;
        auto future = created.get_future();
        m_thread = std::thread([this, &created] {
            m_threadId = ::GetCurrentThreadId();
            HWND window = platform::CreateMessageWindow(&WindowThread::Proc, reinterpret_cast<LONG_PTR>(this));
            created.set_value(window);
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (!msg.hwnd && msg.message == WM_APP + 1)
                    break;
                ::DispatchMessageW(&msg);
            }
            ::DestroyWindow(window);
        });
        m_window = future.get();
    }
    ~WindowThread()
    {
        ::PostThreadMessageW(m_threadId, WM_APP + 1, 0, 0);
        m_thread.join();
    }

    HWND Window() const { return m_window; }
    std::vector<Received> Blocks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks;
    }
    DWORD ThreadId() const { return m_threadId; }
    std::vector<DWORD> HandlerThreads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handlerThreads;
    }

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<WindowThread*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == self->m_discovery)
            return message;
        if (self && message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_blocks.push_back({reinterpret_cast<HWND>(wParam), data->dwData,
                                      std::string(static_cast<const char*>(data->lpData), data->cbData)});
            self->m_handlerThreads.push_back(::GetCurrentThreadId());
            return 1;
        }
        return 0;
    }

    UINT m_discovery;
    std::thread m_thread;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
    std::mutex m_mutex;
    std::vector<Received> m_blocks;
    std::vector<DWORD> m_handlerThreads;
};

TEST_F(CopyDataTest, WindowReceiverGetsCopyDataOnItsOwnThread)
{
    const UINT discovery = ::RegisterWindowMessageW(L"QorCopyDataTestDiscovery");
    WindowThread answering(discovery);
    WindowThread silent(discovery + 1);  // answers another message only

    CWMCopyDataReceiver first, second;
    ASSERT_TRUE(first.Start(answering.Window()).IsSuccess());
    ASSERT_TRUE(second.Start(silent.Window()).IsSuccess());
    EXPECT_FALSE(CWMCopyDataReceiver().Start(static_cast<HWND>(nullptr)).IsSuccess());

    HWND sender = reinterpret_cast<HWND>(static_cast<uintptr_t>(42));
    ASSERT_TRUE(Send(discovery, sender, 0x12345678, "open contact 7"));
    const std::vector<Received> blocks = answering.Blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(sender, blocks[0].sender);
    EXPECT_EQ(0x12345678u, blocks[0].tag);
    EXPECT_EQ("open contact 7", blocks[0].bytes);
    EXPECT_EQ(std::vector<DWORD>{answering.ThreadId()}, answering.HandlerThreads());
    EXPECT_TRUE(silent.Blocks().empty());
}

TEST_F(CopyDataTest, OnlyPeersOfOurOwnUserAreServed)
{
    EXPECT_TRUE(CWMCopyData::IsPeerUidAllowed(::geteuid()));
    EXPECT_FALSE(CWMCopyData::IsPeerUidAllowed(::geteuid() + 1));
    EXPECT_FALSE(CWMCopyData::IsPeerUidAllowed(static_cast<uid_t>(-1)));
}

TEST_F(CopyDataTest, FolderIsPrivateAndAnOpenFolderIsRefused)
{
    const std::string folder = platform::WideToUtf8(CWMCopyData::GetEndpointFolder(true).GetStdString());
    ASSERT_FALSE(folder.empty());
    struct stat st{};
    ASSERT_EQ(0, ::stat(folder.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);

    Collector collector;
    CWMCopyDataReceiver receiver;
    ASSERT_TRUE(receiver.Start(0xC400, collector.Handler()).IsSuccess());
    const std::string socketPath = platform::WideToUtf8(receiver.GetSocketPath().GetStdString());
    ASSERT_EQ(0, ::stat(socketPath.c_str(), &st));
    EXPECT_EQ(0u, st.st_mode & 0077);
    receiver.Stop();

    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(CWMCopyData::GetEndpointFolder(true).IsEmpty());
    EXPECT_FALSE(receiver.Start(0xC400, collector.Handler()).IsSuccess());
    EXPECT_FALSE(Send(0xC400, nullptr, 1, "x"));
}

// Speaks the wire form by hand, to send what a well-behaved sender never does.
int RawConnect(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

void Le(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

TEST_F(CopyDataTest, OversizedOrMalformedBlocksAreRefusedUnread)
{
    Collector collector;
    CWMCopyDataReceiver receiver;
    ASSERT_TRUE(receiver.Start(0xC500, collector.Handler()).IsSuccess());
    const std::string path = platform::WideToUtf8(receiver.GetSocketPath().GetStdString());

    struct Case {
        const char* what;
        uint32_t magic;
        uint32_t type;
        uint32_t size;
    } const cases[] = {
        {"size above the limit", 0x44504351u, 3, CWMCopyData::MAX_DATA_SIZE + 1},
        {"4 GB announced", 0x44504351u, 3, 0xFFFFFFFFu},
        {"wrong magic", 0x11111111u, 3, 4},
        {"wrong frame type", 0x44504351u, 9, 4},
    };
    for (const Case& c : cases) {
        const int fd = RawConnect(path);
        ASSERT_GE(fd, 0) << c.what;
        std::string discover;
        Le(discover, 0x44504351u, 4);
        Le(discover, 1, 4);
        Le(discover, 0xC500, 4);
        ASSERT_EQ(static_cast<ssize_t>(discover.size()), ::send(fd, discover.data(), discover.size(), MSG_NOSIGNAL));
        char answer[16];
        ASSERT_EQ(16, ::recv(fd, answer, sizeof answer, MSG_WAITALL)) << c.what;
        EXPECT_EQ(0xC5, static_cast<unsigned char>(answer[9])) << c.what;

        std::string header;
        Le(header, c.magic, 4);
        Le(header, c.type, 4);
        Le(header, 0, 8);
        Le(header, 1, 8);
        Le(header, c.size, 4);
        header += "abcd";
        ::send(fd, header.data(), header.size(), MSG_NOSIGNAL);
        char result[16];
        // The receiver hangs up instead of answering (a reset, as it leaves
        // the rest unread).
        EXPECT_GE(0, ::recv(fd, result, sizeof result, MSG_WAITALL)) << c.what;
        ::close(fd);
    }
    EXPECT_TRUE(collector.Blocks().empty());

    // The receiver still serves well-formed senders afterwards.
    EXPECT_TRUE(Send(0xC500, nullptr, 2, "ok"));
    EXPECT_EQ(1u, collector.Blocks().size());
}

}  // namespace
