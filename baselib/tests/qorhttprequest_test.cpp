// Parsing requests as a connection receives them: a table of raw requests
// (valid, malformed, over the limits) fed whole, byte by byte and split at
// every point; pipelining; gzip bodies; the debug log without secrets.
#include "baselib/security/qorhttprequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/buffers/packshim.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/qorstreamreader.h"
#include "testsupport/recordingsink.h"

namespace {

using Options = CQorHttpMessage::HTTPOptions;

struct Outcome {
    bool complete = false;
    int error = 0;
    int taken = 0;
    std::string body;
    std::string verb;
    std::string uri;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << "{complete=" << o.complete << " error=" << o.error << " taken=" << o.taken << " body=" << o.body
              << " verb=" << o.verb << " uri=" << o.uri << "}";
}

std::string BodyOf(const CQorHttpRequest& request)
{
    const auto& data = request.GetBody().data;
    if (!data)
        return {};
    return std::string(reinterpret_cast<const char*>(data->GetReadBuffer(0)), request.GetBody().GetSize());
}

// Feeds the bytes the way a connection receives them: each piece is added
// to the receive buffer and Parse runs over what is unread.
Outcome Feed(const std::string& raw, const std::vector<std::size_t>& cuts, const Options& options = Options())
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    CQorStreamReaderBuff reader(buffer);
    CQorHttpRequest request;
    Outcome outcome;
    std::size_t position = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(raw.size());
    for (std::size_t end : ends) {
        if (end < position)
            continue;
        buffer->Write(reinterpret_cast<const unsigned char*>(raw.data() + position), static_cast<int>(end - position));
        position = end;
        const int result = request.Parse(&reader, options, nullptr);
        if (result < 0) {
            EXPECT_EQ(result, CQorHttpRequest::HTTP_PARSE_ERROR);
            outcome.error = request.GetParseError();
            EXPECT_NE(outcome.error, 0);
            // What a refused request took does not matter any more.
            outcome.taken = 0;
            break;
        }
        EXPECT_FALSE(outcome.complete) << "completed before its last byte";
        outcome.taken += result;
        outcome.complete = request.IsComplete() != 0;
    }
    if (outcome.complete) {
        outcome.body = BodyOf(request);
        outcome.verb = request.GetVerb();
        outcome.uri = request.GetResourceUri();
    }
    return outcome;
}

Outcome Refused(int status)
{
    Outcome o;
    o.error = status;
    return o;
}

struct RawCase {
    const char* name;
    std::string raw;
    Outcome expected;
    Options options = Options();
};

Options Limits(int header, int line, int fields, std::uint32_t body)
{
    Options o;
    o.maxHeaderSize = header;
    o.maxHeaderLine = line;
    o.maxHeaderFields = fields;
    o.maxBodySize = body;
    return o;
}

std::vector<RawCase> Cases()
{
    const std::string chunked = "POST /up HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n"
                                "4\r\nWiki\r\n5;name=val\r\npedia\r\nE\r\n in\r\n\r\nchunks.\r\n0\r\nX-Trailer: 1\r\n\r\n";
    const std::string post = "POST /v1/x?a=1 HTTP/1.1\r\nContent-Length: 10\r\nContent-Type: application/json\r\n\r\n"
                             "{\"a\":123}\n";
    std::vector<RawCase> cases = {
        {"simple get", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", {true, 0, 27, "", "GET", "/"}},
        {"no fields", "GET /status HTTP/1.0\r\n\r\n", {true, 0, 24, "", "GET", "/status"}},
        {"body by length", post, {true, 0, static_cast<int>(post.size()), "{\"a\":123}\n", "POST", "/v1/x?a=1"}},
        {"chunked", chunked, {true, 0, static_cast<int>(chunked.size()), "Wikipedia in\r\n\r\nchunks.", "POST", "/up"}},
        {"zero length", "PUT /a HTTP/1.1\r\ncontent-length:  0 \r\n\r\n", {true, 0, 40, "", "PUT", "/a"}},
        {"equal lengths", "PUT /a HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok",
         {true, 0, 59, "ok", "PUT", "/a"}},
        {"unknown verb completes", "FOO /a HTTP/1.1\r\nHost: y\r\n\r\n", {true, 0, 28, "", "FOO", "/a"}},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", Refused(400)},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Refused(400)},
        {"two numbers", "POST / HTTP/1.1\r\nContent-Length: 1 2\r\n\r\n", Refused(400)},
        {"empty length", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", Refused(400)},
        {"length beyond 64 bits", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", Refused(413)},
        {"lengths disagree", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", Refused(400)},
        {"length and chunks", "POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", Refused(400)},
        {"other transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", Refused(501)},
        {"chunk size not hex", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", Refused(400)},
        {"chunk size missing", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n\r\n", Refused(400)},
        {"chunk size overflows", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\n",
         Refused(413)},
        {"chunk without its CRLF", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWikiXX", Refused(400)},
        {"no request line", "\r\n\r\n", Refused(400)},
        {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 17\r\n\r\n", Refused(413),
         Limits(1024, 1024, 10, 16)},
        {"body at the limit", "POST / HTTP/1.1\r\nContent-Length: 16\r\n\r\n0123456789abcdef",
         {true, 0, 55, "0123456789abcdef", "POST", "/"}, Limits(1024, 1024, 10, 16)},
        {"chunks over the limit", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n8\r\n",
         Refused(413), Limits(1024, 1024, 10, 16)},
        {"header over the limit", "GET / HTTP/1.1\r\nA: " + std::string(300, 'a') + "\r\n\r\n", Refused(431),
         Limits(256, 1024, 10, 16)},
        {"header at the limit", "GET / HTTP/1.1\r\nA: " + std::string(233, 'a') + "\r\n\r\n",
         {true, 0, 256, "", "GET", "/"}, Limits(256, 1024, 10, 16)},
        {"request line too long", "GET /" + std::string(200, 'p') + " HTTP/1.1\r\n\r\n", Refused(414),
         Limits(1024, 100, 10, 16)},
        {"field line too long", "GET / HTTP/1.1\r\nA: " + std::string(200, 'a') + "\r\n\r\n", Refused(431),
         Limits(1024, 100, 10, 16)},
        {"too many fields", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\n\r\n", Refused(431), Limits(1024, 100, 2, 16)},
        {"trailer too large", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: " + std::string(80, 't') +
                                  "\r\nY: " + std::string(80, 't') + "\r\n\r\n",
         Refused(431), Limits(150, 100, 2, 16)},
    };
    return cases;
}

}  // namespace

TEST(QorHttpRequestParse, RawRequestsWholeBytewiseAndSplitAtEveryPoint)
{
    for (const RawCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Feed(c.raw, {}, c.options), c.expected);
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < c.raw.size(); ++i)
            everyByte.push_back(i);
        EXPECT_EQ(Feed(c.raw, everyByte, c.options), c.expected);
        for (std::size_t i = 1; i < c.raw.size(); ++i)
            ASSERT_EQ(Feed(c.raw, {i}, c.options), c.expected) << "split at " << i;
    }
}

TEST(QorHttpRequestParse, EveryTruncationOfAValidRequestIsIncomplete)
{
    for (const RawCase& c : Cases()) {
        if (!c.expected.complete)
            continue;
        SCOPED_TRACE(c.name);
        for (std::size_t n = 0; n < c.raw.size(); ++n) {
            const Outcome o = Feed(c.raw.substr(0, n), {}, c.options);
            ASSERT_FALSE(o.complete) << "truncated to " << n;
            ASSERT_EQ(o.error, 0) << "truncated to " << n;
        }
    }
}

TEST(QorHttpRequestParse, HeaderTakesNothingUntilWholeAndBodyTopsUp)
{
    const std::string header = "POST /p HTTP/1.1\r\nContent-Length: 10\r\n\r\n";
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    CQorStreamReaderBuff reader(buffer);
    CQorHttpRequest request;
    buffer->Write(reinterpret_cast<const unsigned char*>(header.data()), static_cast<int>(header.size() - 2));
    EXPECT_EQ(request.Parse(&reader, Options(), nullptr), 0);
    EXPECT_EQ(buffer->GetReadPointer(), 0);
    EXPECT_EQ(request.GetVerbLine(), "");
    buffer->Write(reinterpret_cast<const unsigned char*>("\r\nabcd"), 6);
    EXPECT_EQ(request.Parse(&reader, Options(), nullptr), static_cast<int>(header.size()) + 4);
    EXPECT_FALSE(request.IsComplete());
    EXPECT_EQ(request.GetVerbLine(), "POST /p HTTP/1.1");
    buffer->Write(reinterpret_cast<const unsigned char*>("efghijNEXT"), 10);
    EXPECT_EQ(request.Parse(&reader, Options(), nullptr), 6);
    EXPECT_TRUE(request.IsComplete());
    EXPECT_EQ(BodyOf(request), "abcdefghij");
    // A complete request takes nothing more; the rest is the next one's.
    EXPECT_EQ(request.Parse(&reader, Options(), nullptr), 0);
    EXPECT_EQ(buffer->GetWritePointer() - buffer->GetReadPointer(), 4);
    EXPECT_EQ(request.Parse(nullptr, Options(), nullptr), CQorHttpRequest::HTTP_PARSE_NO_READER);
}

TEST(QorHttpRequestParse, PipelinedRequestsAreTakenOneByOne)
{
    const std::string first = "GET /one HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string second = "DELETE /two HTTP/1.1\r\nContent-Length: 3\r\n\r\nxyz";
    const std::string both = first + second;
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    buffer->Write(reinterpret_cast<const unsigned char*>(both.data()), static_cast<int>(both.size()));
    CQorStreamReaderBuff reader(buffer);
    CQorHttpRequest one;
    EXPECT_EQ(one.Parse(&reader, Options(), nullptr), static_cast<int>(first.size()));
    EXPECT_TRUE(one.IsComplete());
    EXPECT_EQ(one.GetResourceUri(), "/one");
    CQorHttpRequest two;
    EXPECT_EQ(two.Parse(&reader, Options(), nullptr), static_cast<int>(second.size()));
    EXPECT_TRUE(two.IsComplete());
    EXPECT_EQ(two.GetResource().verb, CQorHttpMessage::HTTP_VERB_DELETE);
    EXPECT_EQ(BodyOf(two), "xyz");
    EXPECT_TRUE(reader.EOB());
}

TEST(QorHttpRequestParse, FieldsByLowerCaseName)
{
    const std::string raw = "GET /a/b.json?Q=%41 HTTP/1.1\r\n"
                            "HoSt :  example \r\n"
                            "Accept: text/html, application/json;q=0.5\r\n"
                            "ACCEPT: */*\r\n"
                            "User-Agent: Mozilla/5.0 (X11; Linux, x86_64)\r\n"
                            "no colon here\r\n"
                            "Authorization: Basic dXNlcjpwYXNz\r\n"
                            "Content-Type: text/plain; charset=windows-1250\r\n"
                            "\r\n";
    const Outcome o = Feed(raw, {});
    ASSERT_TRUE(o.complete);
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    buffer->Write(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    CQorStreamReaderBuff reader(buffer);
    CQorHttpRequest request;
    ASSERT_EQ(request.Parse(&reader, Options(), nullptr), static_cast<int>(raw.size()));
    std::string value;
    EXPECT_EQ(request.GetHeaderField(HTTP_Host, value), 1);
    EXPECT_EQ(value, "example");
    EXPECT_EQ(request.GetHeaderField("accept", value), 1);
    EXPECT_EQ(value, "text/html, application/json;q=0.5");
    EXPECT_EQ(request.GetRawFields().count("host"), 1u);
    std::vector<CQorHttpMessage::T_HeaderField> elements;
    ASSERT_EQ(request.GetHeaderField(HTTP_Accept, elements), 1);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].value, "application/json");
    EXPECT_EQ(elements[2].value, "*/*");
    ASSERT_EQ(request.GetHeaderField("User-Agent", elements), 1);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].value, "Mozilla/5.0 (X11; Linux, x86_64)");
    EXPECT_TRUE(elements[0].params.empty());
    EXPECT_EQ(request.GetHeaders().count("no colon here"), 0u);
    EXPECT_EQ(request.GetAuthorization().scheme, 2);
    EXPECT_EQ(request.GetAuthorization().fields.at("username"), L"user");
    EXPECT_EQ(request.GetBody().contentType, CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN);
    EXPECT_EQ(request.GetBody().codePage, 1250u);
    EXPECT_EQ(request.GetResource().path, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(request.GetResource().extension, "json");
    std::wstring q;
    EXPECT_EQ(request.GetResource().GetQueryField(L"q", q), 1);
    EXPECT_EQ(q, L"A");

    request.clear();
    EXPECT_FALSE(request.IsComplete());
    EXPECT_EQ(request.GetVerbLine(), "");
    EXPECT_TRUE(request.GetHeaders().empty());
    EXPECT_TRUE(request.GetAuthorization().fields.empty());
    EXPECT_EQ(request.GetHeaderField(HTTP_Host, value), 0);
}

TEST(QorHttpRequestParse, GzipBodyCompletesAndArrivesDecoded)
{
    const std::string plain = "{\"text\":\"" + std::string(3000, 'g') + "\"}";
    CSmartBuffer source;
    source.Write(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    const boost::intrusive_ptr<CSmartBuffer> packed = CompressSmartBuffer(source);
    ASSERT_TRUE(packed);
    const std::string coded(reinterpret_cast<const char*>(packed->GetReadBuffer(0)),
                            static_cast<std::size_t>(packed->GetUsedSize()));
    const std::string raw = "POST /g HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Type: application/json\r\n"
                            "Content-Length: " + std::to_string(coded.size()) + "\r\n\r\n" + coded;
    const Outcome o = Feed(raw, {raw.size() / 2});
    ASSERT_TRUE(o.complete);
    EXPECT_EQ(o.body, plain);
    EXPECT_EQ(o.taken, static_cast<int>(raw.size()));
}

TEST(QorHttpRequestParse, DebugLogLeavesSecretsOut)
{
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
    sink->SetLevel(0xFFFFFFFF);
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    const std::string raw = "GET / HTTP/1.1\r\n"
                            "Authorization: Basic c2VjcmV0OnBhc3M=\r\n"
                            "Proxy-Authorization: Basic cHJveHk6c2VjcmV0\r\n"
                            "Cookie: session=TOPSECRET\r\n"
                            "Accept-Encoding: gzip;q=1.0, br\r\n"
                            "\r\n";
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    buffer->Write(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    CQorStreamReaderBuff reader(buffer);
    CQorHttpRequest request;
    ASSERT_EQ(request.Parse(&reader, Options(), &writer), static_cast<int>(raw.size()));
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    const CString original = lines[0].GetFormattedMessage();
    const CString parsed = lines[1].GetFormattedMessage();
    EXPECT_EQ(original, CString(L"original header:\nGET / HTTP/1.1\nAuthorization:\nProxy-Authorization:\n"
                                L"Cookie:\nAccept-Encoding: gzip;q=1.0, br"));
    EXPECT_EQ(parsed, CString(L"parsed header:\n[accept-encoding]={gzip,[q]=1.0}{br}\n[authorization]=\n"
                              L"[cookie]=\n[proxy-authorization]="));
    EXPECT_EQ(lines[0].GetLogLevel(), LOG_LEVEL_DEBUG);
}
