#include "corevalues/services/qoremailmanager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "baselib/runtime/logger.h"
#include "testsupport/recordingsink.h"
#include "corevalues/tests/qoremail_test_util.h"
#include "platform/textconv.h"

namespace {

namespace fs = std::filesystem;
using qoremailtest::DecodeBody;
using qoremailtest::Entity;
using qoremailtest::ParseEntity;
using qoremailtest::SplitMultipart;

// An SMTP server on 127.0.0.1 speaking just enough of RFC 5321 for one
// client at a time: it records the envelope, the commands and the DATA.
class SmtpDouble
{
public:
    struct Options {
        bool offerStartTls = false;  // advertised, then refused with 454
        int refuseRecipientCode = 0;
    };

    SmtpDouble() : SmtpDouble(Options()) {}
    explicit SmtpDouble(Options options) : m_options(options)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 4) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("SMTP double cannot listen");
        m_port = ntohs(address.sin_port);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { Run(); });
    }
    ~SmtpDouble()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_listen);
        ::close(m_stop);
    }

    UINT Port() const { return m_port; }

    struct Record {
        int connections = 0;
        std::vector<std::string> commands;
        std::string mailFrom;
        std::vector<std::string> recipients;
        std::vector<std::string> messages;
        bool sawAuth = false;
    };
    Record Get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_record;
    }

private:
    void Run()
    {
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_record.connections;
            }
            Serve(client);
            ::close(client);
        }
    }

    bool ReadLine(int fd, std::string& buffer, std::string& line)
    {
        for (;;) {
            const size_t end = buffer.find("\r\n");
            if (end != std::string::npos) {
                line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            pollfd s{m_stop, POLLIN, 0};
            pollfd both[2] = {p, s};
            if (::poll(both, 2, 60000) <= 0 || both[1].revents)
                return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    static void Reply(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    void Serve(int fd)
    {
        Reply(fd, "220 smtp.test ESMTP double\r\n");
        std::string buffer, line;
        while (ReadLine(fd, buffer, line)) {
            std::string verb = line.substr(0, line.find(' '));
            for (char& c : verb)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_record.commands.push_back(line);
            }
            if (verb == "EHLO") {
                Reply(fd, std::string("250-smtp.test\r\n250-AUTH PLAIN LOGIN\r\n") +
                              (m_options.offerStartTls ? "250-STARTTLS\r\n" : "") + "250 SIZE 10000000\r\n");
            } else if (verb == "HELO") {
                Reply(fd, "250 smtp.test\r\n");
            } else if (verb == "STARTTLS") {
                Reply(fd, "454 TLS not available\r\n");
            } else if (verb == "AUTH") {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_record.sawAuth = true;
                Reply(fd, "235 ok\r\n");
            } else if (verb == "MAIL") {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_record.mailFrom = line.substr(line.find(':') + 1);
                m_record.mailFrom = m_record.mailFrom.substr(0, m_record.mailFrom.find('>') + 1);
                Reply(fd, "250 ok\r\n");
            } else if (verb == "RCPT") {
                if (m_options.refuseRecipientCode) {
                    Reply(fd, std::to_string(m_options.refuseRecipientCode) + " no such user\r\n");
                    continue;
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                std::string to = line.substr(line.find(':') + 1);
                m_record.recipients.push_back(to.substr(0, to.find('>') + 1));
                Reply(fd, "250 ok\r\n");
            } else if (verb == "DATA") {
                Reply(fd, "354 go ahead\r\n");
                std::string message;
                bool complete = false;
                while (ReadLine(fd, buffer, line)) {
                    if (line == ".") {
                        complete = true;
                        break;
                    }
                    if (!line.empty() && line[0] == '.')
                        line.erase(0, 1);  // dot-stuffing
                    message += line + "\r\n";
                }
                if (!complete)
                    return;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_record.messages.push_back(message);
                }
                Reply(fd, "250 queued\r\n");
            } else if (verb == "QUIT") {
                Reply(fd, "221 bye\r\n");
                return;
            } else if (verb == "RSET" || verb == "NOOP") {
                Reply(fd, "250 ok\r\n");
            } else {
                Reply(fd, "502 not implemented\r\n");
            }
        }
    }

    Options m_options;
    int m_listen = -1;
    int m_stop = -1;
    UINT m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    Record m_record;
};

using qortest::RecordingSink;

// Keeps what the engine reported back.
class Recorder : public CSendEMailCommandData
{
public:
    explicit Recorder(const boost::intrusive_ptr<CSendEMailParams>& params, BOOL attachAnswer = TRUE)
        : CSendEMailCommandData(params), m_attachAnswer(attachAnswer)
    {
    }

    void OnOperationCompleted(const CQorError& result) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(result);
        m_changed.notify_all();
    }
    BOOL OnFileAttachFailed(const CString& path, const CQorError& reason) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_attachFailures.emplace_back(path, reason);
        return m_attachAnswer;
    }

    // The one result, after waiting generously for it.
    CQorError WaitResult()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(120), [this] { return !m_results.empty(); }))
            return CQorError(CString(L"no result reported"));
        return m_results.front();
    }
    size_t ResultCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results.size();
    }
    std::vector<std::pair<CString, CQorError>> AttachFailures()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_attachFailures;
    }

private:
    BOOL m_attachAnswer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CQorError> m_results;
    std::vector<std::pair<CString, CQorError>> m_attachFailures;
};

class EMailEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qor-mail-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_folder = pattern;
        m_sink = new RecordingSink;
        CQorEMailManager& engine = CQorEMailManager::GetInstance();
        engine.SetWriterLog(m_sink.get());
        engine.SetDefaultSMTPServer(CString(), 25);
        engine.SetDefaultTimeout(30);
        ASSERT_TRUE(engine.InitInstance().IsSuccess());
    }
    void TearDown() override
    {
        if (CQorEMailManager::IsCreated())
            CQorEMailManager::GetInstance().ExitInstance();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    boost::intrusive_ptr<CSendEMailParams> Params(UINT port)
    {
        boost::intrusive_ptr<CSendEMailParams> params(new CSendEMailParams);
        params->m_strSMTPServer = L"127.0.0.1";
        params->m_nSMTPPort = port;
        params->m_strFrom = L"Supervisor <sup@example.com>";
        params->m_strTo = L"ann@example.com";
        params->m_strSubject = L"Daily report";
        params->m_strBody = L"Hello";
        return params;
    }

    CQorError Send(const boost::intrusive_ptr<Recorder>& recorder)
    {
        if (!CQorEMailManager::GetInstance().RequestSendMail(boost::intrusive_ptr<CSendEMailCommandData>(recorder)))
            return CQorError(CString(L"request refused"));
        return recorder->WaitResult();
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string m_folder;
    boost::intrusive_ptr<RecordingSink> m_sink;
};

CString Wide(const std::string& utf8) { return CString(platform::Utf8ToWide(utf8)); }

TEST_F(EMailEngineTest, PlainMessageWithAttachmentsOnTheWire)
{
    SmtpDouble server;
    std::string binary;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            binary += static_cast<char>(b);
    const std::string blob = WriteFile("blob.bin", binary);
    const std::string report = WriteFile("report \xC3\xBC.txt", "r\xC3\xA9sum\xC3\xA9\r\n");
    const std::string missing = m_folder + "/missing.pdf";

    auto params = Params(server.Port());
    params->m_strTo = L"Ann Example <ann@example.com>; bob@example.com";
    params->m_strCC = L"carol@example.com";
    params->m_strBCC = L"dave@example.com";
    params->m_strBody = L"Line one\nLine two\n.dot line";
    params->AddAttachment(Wide(blob));
    params->AddAttachment(Wide(missing));
    // Stored paths may come in Windows form; drive C: is the root here
    // unless the drives are mapped elsewhere.
    std::string reportPath = report;
    if (!std::getenv("QOR_DRIVES_DIR")) {
        reportPath = "C:" + report;
        std::replace(reportPath.begin(), reportPath.end(), '/', '\\');
    }
    params->AddAttachment(Wide(reportPath));
    boost::intrusive_ptr<Recorder> recorder(new Recorder(params));

    const CQorError result = Send(recorder);
    ASSERT_TRUE(result.IsSuccess()) << CStringA(result.GetDisplayName()).GetString();
    EXPECT_EQ(1u, recorder->ResultCount());

    const SmtpDouble::Record record = server.Get();
    EXPECT_EQ("<sup@example.com>", record.mailFrom);
    EXPECT_EQ((std::vector<std::string>{"<ann@example.com>", "<bob@example.com>", "<carol@example.com>",
                                        "<dave@example.com>"}),
              record.recipients);
    EXPECT_FALSE(record.sawAuth);
    ASSERT_EQ(1u, record.messages.size());
    const std::string& wire = record.messages[0];
    EXPECT_EQ(std::string::npos, wire.find("dave")) << "BCC recipients are never named";

    const Entity message = ParseEntity(wire);
    EXPECT_EQ("Supervisor <sup@example.com>", message.Header("From"));
    EXPECT_EQ("Ann Example <ann@example.com>, bob@example.com", message.Header("To"));
    EXPECT_EQ("carol@example.com", message.Header("Cc"));
    EXPECT_EQ("Daily report", message.Header("Subject"));
    EXPECT_EQ("1.0", message.Header("MIME-Version"));
    EXPECT_FALSE(message.Header("Date").empty());
    EXPECT_FALSE(message.Header("Message-ID").empty());
    EXPECT_EQ(0u, message.Header("Content-Type").find("multipart/mixed"));

    const std::vector<Entity> parts = SplitMultipart(message);
    ASSERT_EQ(3u, parts.size());
    EXPECT_EQ(0u, parts[0].Header("Content-Type").find("text/plain"));
    EXPECT_EQ("Line one\r\nLine two\r\n.dot line", DecodeBody(parts[0]));

    EXPECT_EQ("base64", parts[1].Header("Content-Transfer-Encoding"));
    EXPECT_EQ(0u, parts[1].Header("Content-Type").find("application/octet-stream"));
    EXPECT_EQ("blob.bin", parts[1].Parameter("Content-Disposition", "filename"));
    EXPECT_EQ(binary, DecodeBody(parts[1]));

    EXPECT_EQ(0u, parts[2].Header("Content-Type").find("text/plain"));
    EXPECT_EQ("UTF-8''report%20%C3%BC.txt", parts[2].Parameter("Content-Disposition", "filename*"));
    EXPECT_EQ("r\xC3\xA9sum\xC3\xA9\r\n", DecodeBody(parts[2]));

    // The missing file was reported and left out.
    const auto failures = recorder->AttachFailures();
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(Wide(missing), failures[0].first);
    EXPECT_EQ(static_cast<LONG>(0x80070002u), failures[0].second.GetCode());
    DWORD level = 0;
    EXPECT_TRUE(m_sink->Find(L"Attachment not found: '", &level));
    EXPECT_EQ(LOG_LEVEL_WARNING, level);
    // The addresses travel in a debug line marked as personal data.
    EXPECT_TRUE(m_sink->Find(L"To: 'Ann Example <ann@example.com>; bob@example.com'", &level));
    EXPECT_EQ(LOG_LEVEL_DEBUG | LOG_LEVEL_PII, level);
    EXPECT_TRUE(m_sink->Find(L"Send complete"));
}

TEST_F(EMailEngineTest, HtmlBodyGoesWithAGeneratedTextBody)
{
    SmtpDouble server;
    auto params = Params(server.Port());
    const std::wstring subject = L"Gr\u00fc\u00dfe \u2013 report";
    params->m_strSubject = subject.c_str();
    params->m_bHTML = TRUE;
    params->m_strBody = L"<html><head><title>Hidden</title></head><body><p>Hello &amp; welcome</p>"
                        L"<p>Second \u00e9</p></body></html>";
    boost::intrusive_ptr<Recorder> recorder(new Recorder(params));
    ASSERT_TRUE(Send(recorder).IsSuccess());

    const SmtpDouble::Record record = server.Get();
    ASSERT_EQ(1u, record.messages.size());
    const Entity message = ParseEntity(record.messages[0]);
    const std::string encodedSubject = message.Header("Subject");
    ASSERT_EQ(0u, encodedSubject.find("=?UTF-8?B?"));
    EXPECT_EQ(platform::WideToUtf8(subject),
              qoremailtest::DecodeBase64(encodedSubject.substr(10, encodedSubject.size() - 12)));
    EXPECT_EQ(0u, message.Header("Content-Type").find("multipart/alternative"));

    const std::vector<Entity> parts = SplitMultipart(message);
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(0u, parts[0].Header("Content-Type").find("text/plain"));
    EXPECT_EQ("Hello & welcome\r\nSecond \xC3\xA9", DecodeBody(parts[0]));
    EXPECT_EQ(0u, parts[1].Header("Content-Type").find("text/html"));
    EXPECT_EQ(platform::WideToUtf8(params->m_strBody.GetStdString()), DecodeBody(parts[1]));
}

TEST_F(EMailEngineTest, EmptyServerAndPortTakeTheDefaults)
{
    SmtpDouble server;
    CQorEMailManager::GetInstance().SetDefaultSMTPServer(CString(L"127.0.0.1"), server.Port());
    auto params = Params(0);
    params->m_strSMTPServer.Empty();
    boost::intrusive_ptr<Recorder> recorder(new Recorder(params));
    ASSERT_TRUE(Send(recorder).IsSuccess());
    EXPECT_EQ(1u, server.Get().messages.size());
    EXPECT_TRUE(m_sink->Find(L"Server name is empty, use defauls: '127.0.0.1'"));
    CString portLine;
    portLine.Format(L"Server port is empty, use defauls: %d", static_cast<int>(server.Port()));
    EXPECT_TRUE(m_sink->Find(portLine));
}

TEST_F(EMailEngineTest, UnusableParametersAreRefusedBeforeAnyConnection)
{
    SmtpDouble server;
    struct Case {
        const char* what;
        void (*change)(CSendEMailParams&);
    } const cases[] = {
        {"LF in To", [](CSendEMailParams& p) { p.m_strTo = L"ann@example.com\nBcc: eve@example.com"; }},
        {"CR in CC", [](CSendEMailParams& p) { p.m_strCC = L"carol@example.com\r"; }},
        {"LF in BCC", [](CSendEMailParams& p) { p.m_strBCC = L"\ndave@example.com"; }},
        {"CRLF in From", [](CSendEMailParams& p) { p.m_strFrom = L"sup@example.com\r\nRCPT TO:<eve@x.org>"; }},
        {"LF in Subject", [](CSendEMailParams& p) { p.m_strSubject = L"Report\nBcc: eve@example.com"; }},
        {"server with a path", [](CSendEMailParams& p) { p.m_strSMTPServer = L"127.0.0.1/evil"; }},
        {"no server at all", [](CSendEMailParams& p) { p.m_strSMTPServer.Empty(); }},
        {"no address in To", [](CSendEMailParams& p) { p.m_strTo = L"just a name"; }},
        {"no sender", [](CSendEMailParams& p) { p.m_strFrom.Empty(); }},
        {"no recipient", [](CSendEMailParams& p) { p.m_strTo = L" ; "; }},
    };
    for (const Case& c : cases) {
        auto params = Params(server.Port());
        c.change(*params);
        boost::intrusive_ptr<Recorder> recorder(new Recorder(params));
        EXPECT_EQ(static_cast<LONG>(E_INVALIDARG), Send(recorder).GetCode()) << c.what;
    }
    EXPECT_EQ(0, server.Get().connections);
    EXPECT_TRUE(m_sink->Find(L"Invalid e-mail parameters: line break in Subject"));
}

TEST_F(EMailEngineTest, UserNameWithoutTlsIsRefused)
{
    for (bool offerStartTls : {false, true}) {
        SmtpDouble::Options options;
        options.offerStartTls = offerStartTls;
        SmtpDouble server(options);
        auto params = Params(server.Port());
        params->m_strUserName = L"agent7";
        params->m_strPassword = L"S3cret-Pa55";
        boost::intrusive_ptr<Recorder> recorder(new Recorder(params));
        const CQorError result = Send(recorder);
        EXPECT_TRUE(result.IsFailed()) << offerStartTls;

        const SmtpDouble::Record record = server.Get();
        EXPECT_EQ(1, record.connections);
        EXPECT_FALSE(record.sawAuth) << offerStartTls;
        EXPECT_TRUE(record.mailFrom.empty());
        EXPECT_TRUE(record.messages.empty());
        for (const std::string& command : record.commands)
            EXPECT_EQ(std::string::npos, command.find("S3cret")) << command;
    }
    for (const CBasicLogLine& line : m_sink->Lines())
        EXPECT_LT(line.GetFormattedMessage().Find(L"S3cret"), 0) << CStringA(line.GetFormattedMessage()).GetString();
}

TEST_F(EMailEngineTest, CancelledAttachmentStillCompletesTheOperation)
{
    SmtpDouble server;
    auto params = Params(server.Port());
    params->AddAttachment(Wide(m_folder + "/nowhere.txt"));
    boost::intrusive_ptr<Recorder> recorder(new Recorder(params, FALSE));
    EXPECT_EQ(static_cast<LONG>(0x800704C7u), Send(recorder).GetCode());  // ERROR_CANCELLED
    EXPECT_EQ(1u, recorder->AttachFailures().size());
    EXPECT_EQ(0, server.Get().connections);
    EXPECT_TRUE(m_sink->Find(L"nowhere.txt'; Cancel sending mail"));
}

TEST_F(EMailEngineTest, AttachmentThatIsNoPlainFileIsLeftOut)
{
    SmtpDouble server;
    // Reading a pipe would block the engine for good.
    const std::string pipe = m_folder + "/pipe.txt";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    auto params = Params(server.Port());
    params->AddAttachment(Wide(pipe));
    boost::intrusive_ptr<Recorder> recorder(new Recorder(params));
    ASSERT_TRUE(Send(recorder).IsSuccess());
    const auto failures = recorder->AttachFailures();
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(static_cast<LONG>(EC_InitFailed), failures[0].second.GetCode());
    DWORD level = 0;
    EXPECT_TRUE(m_sink->Find(L"Add attachment FAILED: '", &level));
    EXPECT_EQ(LOG_LEVEL_WARNING, level);
    ASSERT_EQ(1u, server.Get().messages.size());
    EXPECT_EQ(std::string::npos, server.Get().messages[0].find("pipe.txt"));
}

TEST_F(EMailEngineTest, ServerRefusalAndMissingParametersAreReported)
{
    SmtpDouble::Options options;
    options.refuseRecipientCode = 550;
    SmtpDouble server(options);

    // Command data without parameters: logged, no callback. The request
    // queued after it tells when it has been handled.
    boost::intrusive_ptr<Recorder> empty(new Recorder(nullptr));
    ASSERT_TRUE(CQorEMailManager::GetInstance().RequestSendMail(boost::intrusive_ptr<CSendEMailCommandData>(empty)));

    boost::intrusive_ptr<Recorder> recorder(new Recorder(Params(server.Port())));
    const CQorError result = Send(recorder);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_TRUE(server.Get().messages.empty());
    EXPECT_TRUE(m_sink->Find(L"SMTP error: "));

    EXPECT_EQ(0u, empty->ResultCount());
    EXPECT_TRUE(m_sink->Find(L"Invalid parameters"));
}

TEST(EMailEngineLifetimeTest, RequestsOutsideTheEngineLifetimeAreRefused)
{
    boost::intrusive_ptr<CSendEMailParams> params(new CSendEMailParams);
    EXPECT_EQ(25u, params->m_nSMTPPort);
    EXPECT_EQ(0, params->m_nConnectionTimeout);
    EXPECT_FALSE(params->m_bHTML);

    EXPECT_FALSE(CQorEMailManager::GetInstance().RequestSendMail(params));
    ASSERT_TRUE(CQorEMailManager::GetInstance().InitInstance().IsSuccess());
    CQorEMailManager::GetInstance().ExitInstance();
    EXPECT_FALSE(CQorEMailManager::IsCreated());
    EXPECT_FALSE(CQorEMailManager::GetInstance().RequestSendMail(params));
    CQorEMailManager::DestroySingleton();
    EXPECT_FALSE(CQorEMailManager::IsCreated());
}

}  // namespace
