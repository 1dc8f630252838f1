// HTTP requests on a message port, over 127.0.0.1: the parameters and the
// request command, the response value, and a listening socket that answers
// raw peers and curl (requests in pieces, pipelined, chunked, gzip, entity
// tags, refused requests).
#include "netlink/connect/sockhttp.h"

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "baselib/security/qorhttprequest.h"
#include "baselib/security/qorhttpresponse.h"
#include "baselib/security/qorstreamreader.h"
#include "netlink/connect/multisockmessage.h"
#include "netlink/protocol/sockhttphooks.h"
#include "socket_test_util.h"

extern char** environ;

// GCC 12 folds the identical reference-taking code of the two socket and
// target classes below and then checks the folded copy against the smaller
// object: a false bounds warning through the virtual base.
#pragma GCC diagnostic ignored "-Warray-bounds"

namespace {

using socktest::Bytes;
using socktest::Manager;
using socktest::WaitUntil;

constexpr UINT kMarker = 1029999;

std::string Str(const CSmartBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetReadBuffer(0)), static_cast<std::size_t>(b.GetUsedSize()));
}

std::string BodyText(const CQorHttpRequest& request)
{
    const auto& data = request.GetBody().data;
    return data ? std::string(reinterpret_cast<const char*>(data->GetReadBuffer(0)), request.GetBody().GetSize())
                : std::string();
}

// Answers every request it is posted: 200 with the verb, the target and the
// request body as text (2000 more bytes when the query asks for "big").
class HttpAnswerTarget : public CCommandTarget
{
public:
    HttpAnswerTarget()
    {
        m_processor = new CCommandProcessor(TRUE, CString(L"SockHttpTestTarget"));
        m_processor->StartProcessor(10000);
        SetCommandProcessor(m_processor);
    }
    void Stop()
    {
        SetCommandProcessor(nullptr);
        m_processor->StopProcessor(10000);
    }
    int Requests() const { return m_requests.load(); }
    bool Marked() const { return m_marked.load(); }
    std::vector<std::string> Uris() const
    {
        std::lock_guard lock(m_mutex);
        return m_uris;
    }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() == kMarker) {
            m_marked = true;
            return TRUE;
        }
        if (command->GetCommandID() != QORMESSAGE_MULTI_SOCK_HTTP_REQUEST)
            return FALSE;
        auto* data = dynamic_cast<CSockHttpRequestData*>(command->GetCommandData());
        if (data == nullptr || !data->m_data.first || !data->m_data.second)
            return FALSE;
        const std::shared_ptr<CQorHttpRequest>& request = data->m_data.second;
        {
            std::lock_guard lock(m_mutex);
            m_uris.push_back(request->GetResourceUri());
        }
        std::string text = request->GetVerb() + " " + request->GetResourceUri() + " " + BodyText(*request);
        std::wstring big;
        if (request->GetResource().GetQueryField(L"big", big))
            text += std::string(2000, 'x');
        CSockBase* socket = data->m_data.first.get();
        auto response = std::make_shared<CQorHttpResponse>(request, socket->GetHttpParams()->GetHttpOptions());
        response->SetBody(text, CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN, 65001);
        response->SetHeaderField("X-Verb", request->GetVerb());
        socket->Write(response, nullptr, SOCK_ASYNC, INFINITE);
        ++m_requests;
        return TRUE;
    }

private:
    boost::intrusive_ptr<CCommandProcessor> m_processor;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_marked{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_uris;
};

// A connection accepted by the listener below; its bytes take the socket's
// own data path (probe, HTTP reader).
class HttpAccepted : public CSockBase
{
public:
    explicit HttpAccepted(SOCKET handle) : CSockBase(SOCK_TYPE_STREAM_SERVER_CLIENT, FALSE, TRUE)
    {
        m_hSocket = handle;
        m_strAddress = L"http-accepted";
    }
    CQorError InternalInit(CSockAddr*) override
    {
        CWSAManager::GetInstance().AddSocket(this);
        return JumpStateSync(SOCK_STATE_INIT, nullptr);
    }
};

// Listens like the stream server: every accepted connection gets the
// listener's HTTP parameters.
class HttpListener : public CSockBase
{
public:
    HttpListener() : CSockBase(SOCK_TYPE_STREAM_SERVER, FALSE, TRUE) {}

    CQorError InternalInit(CSockAddr* address) override
    {
        m_hSocket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        sockaddr where = address->GetAddr();
        if (::bind(m_hSocket, &where, sizeof(sockaddr_in)) != 0 || ::listen(m_hSocket, 16) != 0)
            return CQorError(static_cast<LONG>(WSAGetLastError()));
        sockaddr_in bound{};
        int length = sizeof(bound);
        ::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&bound), &length);
        m_port = ntohs(bound.sin_port);
        void* event = nullptr;
        CWSAManager::GetInstance().AddSocket(this, event);
        if (!event)
            return CQorError(EC_InitFailed);
        ::WSAEventSelect(m_hSocket, event, FD_ACCEPT);
        return JumpStateSync(SOCK_STATE_CONNECTED, nullptr);
    }

    CQorError HandleSocketEvent() override
    {
        WSANETWORKEVENTS events{};
        ::WSAEnumNetworkEvents(m_hSocket, nullptr, &events);
        if (events.lNetworkEvents & FD_ACCEPT)
            PostCommand(WM_SOCK_ACCEPT,
                        new CGenericDataT<unsigned int>(static_cast<unsigned int>(events.iErrorCode[FD_ACCEPT_BIT])));
        return CQorErrorOKClass();
    }

    unsigned short Port() const { return m_port; }
    std::vector<boost::intrusive_ptr<HttpAccepted>> Accepted() const
    {
        std::lock_guard lock(m_lock);
        return m_accepted;
    }
    void CloseAll()
    {
        for (const auto& accepted : Accepted())
            accepted->Close(SOCK_SYNC, 30000);
        Close(SOCK_SYNC, 30000);
    }

protected:
    void InternalAccept(int error) override
    {
        if (error)
            return;
        SOCKET handle = ::accept(m_hSocket, nullptr, nullptr);
        if (handle == INVALID_SOCKET)
            return;
        boost::intrusive_ptr<HttpAccepted> accepted(new HttpAccepted(handle));
        accepted->SetHttpParams(GetHttpParams());
        {
            std::lock_guard lock(m_lock);
            m_accepted.push_back(accepted);
        }
        accepted->Init(CSockAddr(), nullptr, SOCK_ASYNC, 0);
    }

private:
    unsigned short m_port = 0;
    mutable std::mutex m_lock;
    std::vector<boost::intrusive_ptr<HttpAccepted>> m_accepted;
};

// One response as the peer reads it: the header up to the empty line, then
// as many bytes as "Content-Length" says.
std::string ReadResponse(int fd)
{
    std::string text;
    while (text.find("\r\n\r\n") == std::string::npos) {
        const Bytes b = socktest::RawRecv(fd, 1);
        if (b.empty())
            return text;
        text += static_cast<char>(b[0]);
    }
    const std::size_t at = text.find("Content-Length: ");
    if (at == std::string::npos)
        return text;
    const std::size_t length = std::stoul(text.substr(at + 16));
    const Bytes body = socktest::RawRecv(fd, length);
    return text + std::string(body.begin(), body.end());
}

bool Send(int fd, const std::string& text)
{
    return socktest::RawSend(fd, Bytes(text.begin(), text.end()));
}

class SockHttpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Manager();
        // Other tests replace the hooks; these run with the library's own.
        QorInstallSockHttpHandlers();
        m_target.reset(new HttpAnswerTarget());
    }
    void TearDown() override
    {
        if (m_listener)
            m_listener->CloseAll();
        m_target->Stop();
    }

    void Listen(bool allow, const CQorHttpMessage::HTTPOptions& options = CQorHttpMessage::HTTPOptions())
    {
        auto params = std::make_shared<CSockHttpParams>(boost::intrusive_ptr<CCommandTarget>(m_target.get()));
        params->SetAllowHttpRequests(allow);
        params->SetHttpOptions(options);
        m_listener = new HttpListener();
        m_listener->SetHttpParams(params);
        ASSERT_TRUE(m_listener->Init(CSockAddr(L"127.0.0.1", 0), nullptr, SOCK_SYNC, 30000).IsSuccess());
        ASSERT_NE(0, m_listener->Port());
    }

    // Every request posted to the target before now has been handled.
    void Drain()
    {
        m_target->PostCommand(kMarker, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return m_target->Marked(); }));
    }

    boost::intrusive_ptr<HttpAnswerTarget> m_target;
    boost::intrusive_ptr<HttpListener> m_listener;
};

// Runs curl (no shell) and returns what it wrote to stdout; "" when it
// cannot be run or fails.
std::string Curl(const std::vector<std::string>& arguments)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{"curl", "-s", "-S", "--noproxy", "*", "--max-time", "60"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return text;
}

bool HaveCurl()
{
    return ::access("/usr/bin/curl", X_OK) == 0 || ::access("/usr/local/bin/curl", X_OK) == 0;
}

}  // namespace

// ------------------------------------------------------------ parameters

TEST(SockHttpParams, SettingsAndTheSocketsHttpState)
{
    CSockHttpParams params;
    EXPECT_FALSE(params.AllowHttpRequests());
    EXPECT_FALSE(params.GetCommandTarget());
    EXPECT_EQ(params.GetHttpOptions().reserved, 20);
    EXPECT_TRUE(params.GetHttpOptions().useEtag);
    EXPECT_EQ(params.GetHttpOptions().minCompressSize, 512);
    EXPECT_TRUE(params.GetHttpOptions().allowCompression);

    boost::intrusive_ptr<CCommandTarget> target(new CCommandTarget());
    auto shared = std::make_shared<CSockHttpParams>(target);
    CQorHttpMessage::HTTPOptions options;
    options.minCompressSize = 99;
    shared->SetHttpOptions(options);
    CSockHttpParams copy(*shared);
    EXPECT_EQ(copy.GetCommandTarget().get(), target.get());
    EXPECT_EQ(copy.GetHttpOptions().minCompressSize, 99);

    boost::intrusive_ptr<HttpAccepted> socket(new HttpAccepted(INVALID_SOCKET));
    // Parameters that keep HTTP out leave the socket to framed messages.
    socket->SetHttpParams(shared);
    EXPECT_EQ(socket->GetHttpState(), SOCK_HTTP_NO);
    EXPECT_EQ(socket->GetHttpParams(), shared);
    shared->SetAllowHttpRequests(true);
    socket->SetHttpParams(shared);
    EXPECT_EQ(socket->GetHttpState(), SOCK_HTTP_CHECK);
    socket->SetHttpParams(std::shared_ptr<CSockHttpParams>());
    EXPECT_EQ(socket->GetHttpState(), SOCK_HTTP_NO);
}

namespace {

class ExposedParams : public CSockHttpParams
{
public:
    using CSockHttpParams::CSockHttpParams;
    using CSockHttpParams::SetMessageComplete;
};

}  // namespace

TEST(SockHttpParams, CompleteRequestsArePostedToTheTarget)
{
    Manager();
    boost::intrusive_ptr<HttpAccepted> socket(new HttpAccepted(INVALID_SOCKET));
    auto request = std::make_shared<CQorHttpRequest>();

    ExposedParams without;
    EXPECT_FALSE(without.SetMessageComplete(socket.get(), request));

    boost::intrusive_ptr<socktest::RecordingTarget> target(new socktest::RecordingTarget());
    ExposedParams with(target);
    ASSERT_TRUE(with.SetMessageComplete(socket.get(), request));
    ASSERT_TRUE(target->WaitFor(QORMESSAGE_MULTI_SOCK_HTTP_REQUEST));
    target->Stop();
    // A target whose processor is gone refuses the post.
    EXPECT_FALSE(with.SetMessageComplete(socket.get(), request));
    // The command's data held a reference to each while it lived.
    EXPECT_EQ(request.use_count(), 1);
}

// ---------------------------------------------------------- response value

TEST(SockHttpResponseValue, WritesTheFinalizedResponseAndNeverReads)
{
    auto response = std::make_shared<CQorHttpResponse>(nullptr, CQorHttpMessage::HTTPOptions());
    response->SetResponseCode(404);
    response->SetBody(std::string("none"), CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN, 65001);
    CQorValueHttpResponse value(response);
    boost::intrusive_ptr<CSmartBuffer> out(new CSmartBuffer(4096));
    out->Write(reinterpret_cast<const unsigned char*>("before|"), 7);
    ASSERT_TRUE(value.CustomSockWrite(out));
    EXPECT_EQ(Str(*out), "before|HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nContent-Type: text/plain; "
                         "charset=utf-8\r\n\r\nnone");
    int position = 0;
    EXPECT_FALSE(value.CustomSockRead(out, position));
    EXPECT_EQ(position, 0);

    CQorValueHttpResponse empty;
    EXPECT_FALSE(empty.CustomSockWrite(out));
    EXPECT_FALSE(value.CustomSockWrite(nullptr));
    boost::intrusive_ptr<CQorValue> clone(value.Clone());
    auto* copy = dynamic_cast<CQorValueHttpResponse*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetResponse(), response);
    EXPECT_EQ(copy->GetFullType().GetId(), QOR_TYPEID_SOCK_CUSTOM);
}

// ------------------------------------------------------------- loopback

TEST_F(SockHttpTest, RequestsInPiecesAndPipelinedAreAnsweredInOrder)
{
    Listen(true);
    const int peer = socktest::RawConnect(m_listener->Port());
    ASSERT_GE(peer, 0);
    const std::string first = "GET /v1/status?x=1 HTTP/1.1\r\nHost: h\r\n\r\n";
    // The verb split inside the probe, then the rest byte by byte.
    ASSERT_TRUE(Send(peer, first.substr(0, 2)));
    for (std::size_t i = 2; i < first.size(); ++i)
        ASSERT_TRUE(Send(peer, first.substr(i, 1)));
    const std::string answer = ReadResponse(peer);
    const std::string text = "GET /v1/status?x=1 ";
    ASSERT_EQ(answer.substr(0, answer.find("ETag: ")),
              "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(text.size()) +
                  "\r\nContent-Type: text/plain; charset=utf-8\r\n");
    EXPECT_EQ(answer.substr(answer.size() - text.size()), text);
    const std::size_t tagAt = answer.find("ETag: ") + 6;
    const std::string tag = answer.substr(tagAt, answer.find("\r\n", tagAt) - tagAt);
    EXPECT_EQ(tag.rfind("qor#1#0#", 0), 0u);

    // Two requests in one send: a POST with a body, then the same GET with
    // the tag it was given.
    const std::string both = "POST /v1/echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"
                             "GET /v1/status?x=1 HTTP/1.1\r\nIf-None-Match: " + tag + "\r\n\r\n";
    ASSERT_TRUE(Send(peer, both));
    const std::string echo = ReadResponse(peer);
    EXPECT_NE(echo.find("X-Verb: POST\r\n"), std::string::npos) << echo;
    EXPECT_EQ(echo.substr(echo.size() - 19), "POST /v1/echo hello");
    EXPECT_EQ(echo.find("ETag"), std::string::npos);
    const std::string unchanged = ReadResponse(peer);
    EXPECT_EQ(unchanged, "HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                         "ETag: " + tag + "\r\nX-Verb: GET\r\n\r\n");
    EXPECT_EQ(m_target->Uris(), (std::vector<std::string>{"/v1/status?x=1", "/v1/echo", "/v1/status?x=1"}));
    ::close(peer);
}

TEST_F(SockHttpTest, ARefusedRequestIsAnsweredAndNothingMoreIsRead)
{
    CQorHttpMessage::HTTPOptions options;
    options.maxBodySize = 1000;
    Listen(true, options);
    struct Case {
        std::string request;
        std::string status;
    };
    const Case cases[] = {
        {"POST /a HTTP/1.1\r\nContent-Length: abc\r\n\r\n", "400 Bad Request"},
        {"POST /a HTTP/1.1\r\nContent-Length: 1001\r\n\r\n", "413 Payload Too Large"},
        {"GET /a HTTP/1.1\r\nX: " + std::string(70000, 'x'), "431 Request Header Fields Too Large"},
        {"POST /a HTTP/1.1\r\nTransfer-Encoding: br\r\n\r\n", "501 Not Implemented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const int peer = socktest::RawConnect(m_listener->Port());
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(Send(peer, c.request));
        EXPECT_EQ(ReadResponse(peer), "HTTP/1.1 " + c.status +
                                          "\r\nConnection: close\r\nContent-Length: 0\r\nContent-Type: text/plain\r\n\r\n");
        // What follows on that connection is not taken as a request.
        ASSERT_TRUE(Send(peer, "GET /ignored HTTP/1.1\r\nHost: h\r\n\r\n"));
        const std::size_t index = m_listener->Accepted().size() - 1;
        ::close(peer);
        ASSERT_TRUE(WaitUntil([&] { return !m_listener->Accepted()[index]->IsConnected(); }));
    }
    Drain();
    EXPECT_EQ(m_target->Requests(), 0);
}

TEST_F(SockHttpTest, WithoutTheHttpFlagTheRequestLineIsAFrame)
{
    Listen(false);
    const int peer = socktest::RawConnect(m_listener->Port());
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_listener->Accepted().size() == 1; }));
    EXPECT_EQ(m_listener->Accepted()[0]->GetHttpState(), SOCK_HTTP_NO);
    // "GET " read as a frame length is far beyond the limit: the link ends.
    ASSERT_TRUE(Send(peer, "GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_TRUE(socktest::RawSeesClose(peer));
    Drain();
    EXPECT_EQ(m_target->Requests(), 0);
    ::close(peer);
}

TEST_F(SockHttpTest, CurlGetsPlainGzipAndChunkedExchanges)
{
    if (!HaveCurl())
        GTEST_SKIP() << "curl is not installed";
    Listen(true);
    const std::string base = "http://127.0.0.1:" + std::to_string(m_listener->Port());
    EXPECT_EQ(Curl({base + "/v1/agents?id=7"}), "GET /v1/agents?id=7 ");
    // Compressed on the wire, decoded by curl.
    const std::string headers = Curl({"--compressed", "-D", "-", "-o", "/dev/null", base + "/big?big=1"});
    EXPECT_NE(headers.find("Content-Encoding: gzip\r\n"), std::string::npos) << headers;
    EXPECT_EQ(Curl({"--compressed", base + "/big?big=1"}), "GET /big?big=1 " + std::string(2000, 'x'));
    // An upload of unknown length comes in chunks.
    EXPECT_EQ(Curl({"-H", "Transfer-Encoding: chunked", "--data-binary", "chunked body", base + "/up"}),
              "POST /up chunked body");
    EXPECT_EQ(Curl({"-X", "PUT", "--data-binary", "put body", base + "/item"}), "PUT /item put body");
    // A refused request comes back with its status.
    EXPECT_EQ(Curl({"-o", "/dev/null", "-w", "%{http_code}", "-H", "Content-Length: x", base + "/bad"}), "400");
}
