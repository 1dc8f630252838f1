// The HTTP message core: field names, verbs, the header-value grammar, the
// body (code pages, JSON, gzip both ways, reading from a stream), and the
// request target, credentials and entity tags.
#include "baselib/security/qorhttpmessage.h"

#include <gtest/gtest.h>

#include <string>

#include "baselib/buffers/packshim.h"
#include "baselib/security/qorstreamreader.h"

namespace {

using Field = CQorHttpMessage::T_HeaderField;
using Params = std::map<std::string, std::string>;

boost::intrusive_ptr<CSmartBuffer> Buffer(const std::string& bytes)
{
    boost::intrusive_ptr<CSmartBuffer> b(new CSmartBuffer(4096));
    b->Write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return b;
}

std::string Bytes(const CSmartBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetReadBuffer(0)), static_cast<std::size_t>(b.GetUsedSize()));
}

CQorHttpMessage::HTTPParsedHeader AcceptingGzip(bool gzip)
{
    CQorHttpMessage::HTTPParsedHeader fields;
    if (gzip)
        ParseHeaderValue("deflate, gzip;q=1.0", fields["accept-encoding"]);
    return fields;
}

}  // namespace

TEST(QorHttpNames, FieldNamesAndCodes)
{
    EXPECT_EQ(HeaderFieldName(HTTP_Accept), "Accept");
    EXPECT_EQ(HeaderFieldName(HTTP_ETag), "ETag");
    EXPECT_EQ(HeaderFieldName(HTTP_x_wap_profile), "x-wap-profile");
    EXPECT_EQ(HeaderFieldName(HTTP_Upgrade_Insecure_Requests), "Upgrade-Insecure-Requests");
    EXPECT_EQ(HTTP_Upgrade_Insecure_Requests, 88);
    EXPECT_EQ(HeaderFieldName(static_cast<HTTP_Headers_Fields>(89)), "");
    EXPECT_EQ(HeaderFieldName(static_cast<HTTP_Headers_Fields>(-1)), "");

    EXPECT_EQ(CQorHttpMessage::ContentTypeFromName("Application/JSON"), CQorHttpMessage::CONTENT_TYPE_JSON);
    EXPECT_EQ(CQorHttpMessage::ContentTypeFromName("application/json "), CQorHttpMessage::CONTENT_TYPE_NONE);
    EXPECT_EQ(CQorHttpMessage::ContentTypeName(14), "application/x-www-form-urlencoded");
    EXPECT_EQ(CQorHttpMessage::ContentTypeName(0), "");
    EXPECT_EQ(CQorHttpMessage::ContentTypeName(15), "");
    EXPECT_EQ(CQorHttpMessage::ContentEncodingFromName("GZip"), CQorHttpMessage::ENCODING_GZIP);
    EXPECT_EQ(CQorHttpMessage::ContentEncodingFromName("x-gzip"), CQorHttpMessage::ENCODING_NONE);
    EXPECT_EQ(CQorHttpMessage::ContentEncodingName(5), "br");
    EXPECT_EQ(CQorHttpMessage::ContentEncodingName(6), "");
    EXPECT_EQ(CQorHttpMessage::VerbName(25), "M-SEARCH");
    EXPECT_EQ(CQorHttpMessage::VerbFromName("unsubscribe"), CQorHttpMessage::HTTP_VERB_UNSUBSCRIBE);
    EXPECT_EQ(CQorHttpMessage::VerbFromName("GETX"), 0);
    EXPECT_EQ(CQorHttpMessage::VerbFromName("GE"), 0);
}

TEST(QorHttpNames, CanBeHttpRequest)
{
    struct Case {
        const char* text;
        unsigned length;
        int result;
        int partial;
    };
    const Case cases[] = {
        {"GE", 2, 1, 1},    {"GET", 3, 1, 0}, {"GET /", 5, 1, 0}, {"get", 3, 1, 0}, {"", 0, 0, -1},
        {"1GET", 4, 0, -1}, {"XYZ", 3, 0, -1}, {"M", 1, 1, 1},    {"MKCOL", 5, 1, 0}, {" GET", 4, 0, -1},
    };
    for (const Case& c : cases) {
        int partial = -1;
        EXPECT_EQ(CQorHttpMessage::CanBeHttpRequest(c.text, c.length, &partial), c.result) << c.text;
        EXPECT_EQ(partial, c.partial) << c.text;
    }
    EXPECT_EQ(CQorHttpMessage::CanBeHttpRequest(nullptr, 3, nullptr), 0);
    EXPECT_EQ(CQorHttpMessage::GetHttpVerbSizeMin(), 3);
    EXPECT_EQ(CQorHttpMessage::GetHttpVerbSizeMax(), 11);
}

TEST(QorHttpHeaderValue, Grammar)
{
    struct Case {
        const char* value;
        std::vector<Field> expected;
    };
    const Case cases[] = {
        {"text/html; charset=\"utf-8\", application/json;q=0.9",
         {{"text/html", Params{{"charset", "utf-8"}}}, {"application/json", Params{{"q", "0.9"}}}}},
        {"a=1; bare", {{"", Params{{"a", "1"}, {"bare", ""}}}}},
        {"x=\"a,b\", y", {{"", Params{{"x", "a,b"}}}, {"y", {}}}},
        {"key=\"v;w=z\"", {{"", Params{{"key", "v;w=z"}}}}},
        {"  gzip ;  q = 0.5 ", {{"gzip", Params{{"q", "0.5"}}}}},
        {"a=b=c", {{"", {}}}},
        {"v; p=1; p=2; p", {{"v", Params{{"p", ""}}}}},
        {"=", {{"", Params{{"=", ""}}}}},
        {"a,,b", {{"a", {}}, {"b", {}}}},
        {"\"quoted\"", {{"quoted", {}}}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : cases) {
        std::vector<Field> out{{"stale", {}}};
        EXPECT_TRUE(ParseHeaderValue(c.value, out));
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

TEST(QorHttpHeaderValue, ParsedHeaderLookups)
{
    CQorHttpMessage::HTTPParsedHeader header;
    ParseHeaderValue("br;q=0.1, GZIP", header["accept-encoding"]);
    std::vector<Field> out{{"untouched", {}}};
    EXPECT_EQ(header.GetHeaderField("Accept-Encoding", out), 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(header.GetHeaderField(HTTP_Accept_Encoding, out), 1);
    out = {{"untouched", {}}};
    EXPECT_EQ(header.GetHeaderField(HTTP_Accept, out), 0);
    EXPECT_EQ(header.GetHeaderField("", out), 0);
    EXPECT_EQ(out[0].value, "untouched");
    EXPECT_TRUE(header.AcceptEncoding(CQorHttpMessage::ENCODING_GZIP));
    EXPECT_TRUE(header.AcceptEncoding(CQorHttpMessage::ENCODING_BR));
    EXPECT_FALSE(header.AcceptEncoding(CQorHttpMessage::ENCODING_DEFLATE));
    EXPECT_FALSE(header.AcceptEncoding(CQorHttpMessage::ENCODING_NONE));
}

TEST(QorHttpBody, ContentTypeAndCharset)
{
    CQorHttpMessage::HttpBody body;
    EXPECT_EQ(body.codePage, 28591u);
    EXPECT_TRUE(body.ParseContentType("Text/HTML; charset=utf-8"));
    EXPECT_EQ(body.contentType, CQorHttpMessage::CONTENT_TYPE_TEXT_HTML);
    EXPECT_EQ(body.codePage, 65001u);
    // The key is matched exactly.
    EXPECT_TRUE(body.ParseContentType("application/json; Charset=windows-1250"));
    EXPECT_EQ(body.contentType, CQorHttpMessage::CONTENT_TYPE_JSON);
    EXPECT_EQ(body.codePage, 65001u);
    EXPECT_TRUE(body.ParseContentType("text/plain; charset=no-such-set"));
    EXPECT_EQ(body.codePage, 0u);
    EXPECT_TRUE(body.ParseContentType(""));
    EXPECT_EQ(body.contentType, CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN);
    EXPECT_TRUE(body.ParseContentEncoding("gzip, br"));
    EXPECT_EQ(body.contentEncoding, CQorHttpMessage::ENCODING_GZIP);
}

TEST(QorHttpBody, TextInCodePages)
{
    CQorHttpMessage::HttpBody body;
    EXPECT_EQ(body.GetSize(), 0u);
    EXPECT_EQ(body.ReadString(), L"");
    body.Set(std::wstring(L"caf\u00e9"), 28591);
    EXPECT_EQ(Bytes(*body.data), "caf\xe9");
    EXPECT_EQ(body.GetSize(), 4u);
    EXPECT_EQ(body.ReadString(), L"caf\u00e9");
    body.Set(std::wstring(L"\u0142\U0001F600"), 65001);
    EXPECT_EQ(Bytes(*body.data), "\xc5\x82\xf0\x9f\x98\x80");
    EXPECT_EQ(body.ReadString(), L"\u0142\U0001F600");
    EXPECT_EQ(body.Append(std::string("!"), 65001), 1);
    EXPECT_EQ(body.ReadString(), L"\u0142\U0001F600!");
    // A coded body is not text.
    body.contentEncoding = CQorHttpMessage::ENCODING_GZIP;
    EXPECT_EQ(body.ReadString(), L"");
    body.contentEncoding = CQorHttpMessage::ENCODING_NONE;
    body.Clear();
    EXPECT_FALSE(body.data);
    EXPECT_EQ(body.codePage, 28591u);
}

TEST(QorHttpBody, ReadJSon)
{
    CQorHttpMessage::HttpBody body;
    JSONDOCUMENT document;
    document.SetObject();
    document.AddMember("keep", 1, document.GetAllocator());
    // No bytes: true, the document as it was.
    EXPECT_TRUE(body.ReadJSon(document));
    EXPECT_TRUE(document.HasMember("keep"));
    body.Set(std::string("{\"a\": [1, 2"), 65001);
    EXPECT_FALSE(body.ReadJSon(document));
    EXPECT_TRUE(document.HasMember("keep"));
    body.Set(std::string("\xEF\xBB\xBF{\"a\": \"\xC3\xA9\"}"), 65001);
    body.contentEncoding = CQorHttpMessage::ENCODING_GZIP;
    EXPECT_FALSE(body.ReadJSon(document));
    body.contentEncoding = CQorHttpMessage::ENCODING_NONE;
    ASSERT_TRUE(body.ReadJSon(document));
    EXPECT_FALSE(document.HasMember("keep"));
    EXPECT_EQ(std::string(document["a"].GetString()), "\xC3\xA9");
}

TEST(QorHttpBody, AppendFromReaderTopsUpToTheTotal)
{
    CQorHttpMessage::HttpBody body;
    body.Set(std::string(40, 'a'), 28591);
    CQorStreamReaderBuff reader(Buffer(std::string(200, 'b')));
    EXPECT_EQ(body.Append(&reader, 100), 60u);
    EXPECT_EQ(body.GetSize(), 100u);
    EXPECT_EQ(Bytes(*body.data), std::string(40, 'a') + std::string(60, 'b'));
    unsigned char rest[256];
    EXPECT_EQ(reader.Peek(rest, 256), 140);
    EXPECT_EQ(body.Append(&reader, 100), 0u);
    EXPECT_EQ(body.Append(nullptr, 200), 0u);
    EXPECT_EQ(body.Append(&reader, 0), 0u);

    // Announcing a huge total holds only what the reader has.
    CQorHttpMessage::HttpBody fresh;
    CQorStreamReaderBuff small(Buffer("xyz"));
    EXPECT_EQ(fresh.Append(&small, 1u << 30), 3u);
    EXPECT_EQ(fresh.GetSize(), 3u);
    EXPECT_LE(fresh.data->GetTotalAllocatedSize(), 128 * 1024);
}

TEST(QorHttpBody, FormatCompressesAboveTheThresholdWhenAccepted)
{
    struct Case {
        std::size_t size;
        bool accepts;
        bool allow;
        bool gzip;
    };
    const Case cases[] = {
        {512, true, true, false}, {513, true, true, true},  {513, false, true, false},
        {5000, true, false, false}, {0, true, true, false},
    };
    for (const Case& c : cases) {
        CQorHttpMessage::HttpBody body;
        const std::string plain(c.size, 'q');
        body.Set(plain, 65001);
        CQorHttpMessage::HTTPOptions options;
        options.allowCompression = c.allow;
        boost::intrusive_ptr<CSmartBuffer> block = body.Format(AcceptingGzip(c.accepts), options);
        ASSERT_TRUE(block) << c.size;
        EXPECT_EQ(body.contentEncoding == CQorHttpMessage::ENCODING_GZIP, c.gzip) << c.size;
        if (!c.gzip) {
            EXPECT_EQ(block.get(), body.data.get());
            continue;
        }
        const boost::intrusive_ptr<CSmartBuffer> back = DecompressSmartBuffer(*block);
        ASSERT_TRUE(back);
        EXPECT_EQ(Bytes(*back), plain);
        // The coded block is kept until the body is cleared.
        EXPECT_EQ(body.Format(AcceptingGzip(c.accepts), options).get(), block.get());
    }
    CQorHttpMessage::HttpBody empty;
    EXPECT_FALSE(empty.Format(AcceptingGzip(true), CQorHttpMessage::HTTPOptions()));
    empty.Set(std::string("x"), 65001);
    empty.contentEncoding = CQorHttpMessage::ENCODING_BR;
    EXPECT_FALSE(empty.Format(AcceptingGzip(true), CQorHttpMessage::HTTPOptions()));
}

TEST(QorHttpBody, ReceivedGzipIsDecodedWithinTheLimit)
{
    const std::string plain(100000, 'z');
    CSmartBuffer source;
    source.Write(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    const boost::intrusive_ptr<CSmartBuffer> packed = CompressSmartBuffer(source);
    ASSERT_TRUE(packed);

    CQorHttpMessage::HttpBody body;
    body.data = new CSmartBuffer(*packed);
    body.data->SetWritePointer(0, SMART_BUFFER_END);
    body.contentEncoding = CQorHttpMessage::ENCODING_GZIP;
    CQorHttpMessage::HTTPOptions tight;
    tight.maxInflatedSize = 50000;
    body.OnReceiveComplete({}, tight);
    EXPECT_EQ(body.contentEncoding, CQorHttpMessage::ENCODING_GZIP);
    EXPECT_EQ(body.ReadString(), L"");

    body.OnReceiveComplete({}, CQorHttpMessage::HTTPOptions());
    EXPECT_EQ(body.contentEncoding, CQorHttpMessage::ENCODING_NONE);
    EXPECT_EQ(body.GetSize(), plain.size());
    EXPECT_EQ(body.ReadString(), std::wstring(plain.size(), L'z'));

    CQorHttpMessage::HttpBody corrupt;
    corrupt.Set(std::string("not gzip at all"), 65001);
    corrupt.contentEncoding = CQorHttpMessage::ENCODING_GZIP;
    corrupt.OnReceiveComplete({}, CQorHttpMessage::HTTPOptions());
    EXPECT_EQ(corrupt.contentEncoding, CQorHttpMessage::ENCODING_GZIP);
    EXPECT_EQ(Bytes(*corrupt.data), "not gzip at all");

    CQorHttpMessage::HttpBody none;
    none.contentEncoding = CQorHttpMessage::ENCODING_GZIP;
    none.OnReceiveComplete({}, CQorHttpMessage::HTTPOptions());
    EXPECT_EQ(none.contentEncoding, CQorHttpMessage::ENCODING_NONE);
}

// ------------------------------------------------------------- resource

TEST(QorHttpResource, RequestLines)
{
    CQorHttpMessage::HttpResource r;
    ASSERT_EQ(r.Parse("GET /a/b%20c/file.tar.gz?X=1&y=%C3%A9&x=2&flag HTTP/1.1"), 1);
    EXPECT_EQ(r.verb, CQorHttpMessage::HTTP_VERB_GET);
    EXPECT_EQ(r.path, (std::vector<std::string>{"a", "b c", "file.tar"}));
    EXPECT_EQ(r.extension, "gz");
    EXPECT_EQ(r.query, "X=1&y=\xC3\xA9&x=2&flag");
    EXPECT_EQ(r.queryFields, (std::map<std::wstring, std::wstring>{{L"x", L"1"}, {L"y", L"\u00e9"}}));
    std::wstring value = L"old";
    EXPECT_EQ(r.GetQueryField(L"X", value), 1);
    EXPECT_EQ(value, L"1");
    EXPECT_EQ(r.GetQueryField(L"flag", value), 0);
    EXPECT_EQ(r.GetQueryField(L"", value), 0);
    EXPECT_EQ(value, L"1");
    std::string file;
    EXPECT_TRUE(r.GetRelativePath(file));
    EXPECT_EQ(file, "a/b c/file.tar.gz");

    struct Case {
        const char* line;
        int result;
        int verb;
        std::vector<std::string> path;
        const char* extension;
    };
    const Case cases[] = {
        {"get /v1/agents HTTP/1.1", 1, 2, {"v1", "agents"}, ""},
        {"DELETE //a//b/ HTTP/1.0", 1, 1, {"a", "b"}, ""},
        {"GET / HTTP/1.1", 1, 2, {}, ""},
        {"GET /.htaccess HTTP/1.1", 1, 2, {""}, "htaccess"},
        {"GET /a%2Fb HTTP/1.1", 1, 2, {"a/b"}, ""},
        {"GET /a%zz%4 HTTP/1.1", 1, 2, {"a%zz%4"}, ""},
        {"GET /a/b+c HTTP/1.1", 1, 2, {"a", "b+c"}, ""},
        // The HTTP marker is the last one on the line.
        {"GET /x HTTP/1 HTTP/1.1", 1, 2, {"x HTTP", "1"}, ""},
        {"GET /a", 0, 2, {}, ""},
        {"GETX /a HTTP/1.1", 0, 0, {}, ""},
        {"GE /a HTTP/1.1", 0, 0, {}, ""},
        {" /a HTTP/1.1", 0, 0, {}, ""},
        {"GET a HTTP/1.1", 0, 0, {}, ""},
        // Paths that could climb out of their folder.
        {"GET /a/../b HTTP/1.1", 0, 2, {}, ""},
        {"GET /a/%2e%2E/b HTTP/1.1", 0, 2, {}, ""},
        {"GET /a%2F..%2Fb HTTP/1.1", 0, 2, {}, ""},
        {"GET /..%5Cetc HTTP/1.1", 0, 2, {}, ""},
        {"GET /a%00.txt HTTP/1.1", 0, 2, {}, ""},
        {"GET /a/..b/c. HTTP/1.1", 1, 2, {"a", "..b", "c"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Parse(c.line), c.result) << c.line;
        EXPECT_EQ(r.verb, c.verb) << c.line;
        EXPECT_EQ(r.path, c.path) << c.line;
        EXPECT_EQ(r.extension, c.extension) << c.line;
    }
}

TEST(QorHttpResource, RelativePathRefusesWhatIsNotAFileName)
{
    CQorHttpMessage::HttpResource r;
    std::string file = "old";
    ASSERT_EQ(r.Parse("GET / HTTP/1.1"), 1);
    EXPECT_FALSE(r.GetRelativePath(file));
    ASSERT_EQ(r.Parse("GET /a%2Fb/c HTTP/1.1"), 1);
    EXPECT_FALSE(r.GetRelativePath(file));
    ASSERT_EQ(r.Parse("GET /a/. HTTP/1.1"), 1);
    EXPECT_FALSE(r.GetRelativePath(file));
    ASSERT_EQ(r.Parse("GET /a/b%5Cc HTTP/1.1"), 1);
    EXPECT_FALSE(r.GetRelativePath(file));
    EXPECT_EQ(file, "old");
    ASSERT_EQ(r.Parse("GET /docs/readme.txt?x=1 HTTP/1.1"), 1);
    EXPECT_TRUE(r.GetRelativePath(file));
    EXPECT_EQ(file, "docs/readme.txt");
}

TEST(QorHttpResource, QueryFields)
{
    CQorHttpMessage::HttpResource r;
    ASSERT_EQ(r.Parse("GET /q?%20Name%20=J%C3%B3zef+K&=empty&a=&a=second&b=1=2&%zz=%41 HTTP/1.1"), 1);
    EXPECT_EQ(r.queryFields,
              (std::map<std::wstring, std::wstring>{
                  {L"name", L"J\u00f3zef+K"}, {L"", L"empty"}, {L"a", L""}, {L"b", L"1=2"}, {L"%zz", L"A"}}));
}

// -------------------------------------------------------- authorization

TEST(QorHttpAuthorization, Basic)
{
    struct Case {
        const char* value;
        bool result;
        int scheme;
        const wchar_t* user;
        const wchar_t* password;
    };
    const Case cases[] = {
        // "user:pa:ss"
        {"Basic dXNlcjpwYTpzcw==", true, 2, L"user", L"pa:ss"},
        // "Aladdin:open sesame", with junk outside the alphabet.
        {"  basic QWxh ZGRp\tbjpvc*GVuIHNlc2FtZQ==  ", true, 2, L"Aladdin", L"open sesame"},
        // "\xc5\x82:" (UTF-8 user, empty password)
        {"BASIC xYI6", true, 2, L"\u0142", L""},
        // "nocolon"
        {"Basic bm9jb2xvbg==", false, 0, nullptr, nullptr},
        {"Basic", true, 0, nullptr, nullptr},
        {"", true, 0, nullptr, nullptr},
        {"!!!", false, 0, nullptr, nullptr},
        {"Bearer abc.def", false, 0, nullptr, nullptr},
        {"Basicx dXNlcjpwYXNz", false, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CQorHttpMessage::HttpAuthorization a;
        EXPECT_EQ(a.Parse(c.value), c.result) << c.value;
        EXPECT_EQ(a.scheme, c.scheme) << c.value;
        std::wstring user;
        std::wstring password;
        EXPECT_EQ(a.GetField(CQorHttpMessage::AUTH_USERNAME, user), c.user != nullptr) << c.value;
        EXPECT_EQ(a.GetField(CQorHttpMessage::AUTH_PASSWD, password), c.password != nullptr) << c.value;
        if (c.user != nullptr) {
            EXPECT_EQ(user, c.user);
            EXPECT_EQ(password, c.password);
        }
    }
}

TEST(QorHttpAuthorization, DigestFields)
{
    CQorHttpMessage::HttpAuthorization a;
    ASSERT_TRUE(a.Parse("Digest username=\"Mufasa\", Realm=\"testrealm@host.com\",nonce=dcd98b7102dd2f0e, "
                        "uri=\"/dir/index.html\" ,  qop=auth, junk here, opaque=\"\", bad= x, nc=00000001, "
                        "cnonce=\"0a4f113b\" algorithm=MD5 domain=\"a\xe9\""));
    EXPECT_EQ(a.scheme, 0);
    const std::map<std::string, std::wstring> expected{
        {"username", L"Mufasa"}, {"realm", L"testrealm@host.com"}, {"nonce", L"dcd98b7102dd2f0e"},
        {"uri", L"/dir/index.html"}, {"qop", L"auth"}, {"nc", L"00000001"},
        {"cnonce", L"0a4f113b"}, {"algorithm", L"MD5"}, {"domain", L"a\u00e9"}};
    EXPECT_EQ(a.fields, expected);
    std::wstring realm;
    EXPECT_TRUE(a.GetField(static_cast<CQorHttpMessage::Authorization_fields>(2), realm));
    EXPECT_EQ(realm, L"testrealm@host.com");
    EXPECT_FALSE(a.GetField(static_cast<CQorHttpMessage::Authorization_fields>(10), realm));
    EXPECT_FALSE(a.GetField(CQorHttpMessage::AUTH_STALE, realm));
    // Later values add to the earlier ones; Clear drops them.
    EXPECT_TRUE(a.Parse("Digest stale=true"));
    EXPECT_TRUE(a.GetField(CQorHttpMessage::AUTH_STALE, realm));
    EXPECT_TRUE(a.GetField(CQorHttpMessage::AUTH_USERNAME, realm));
    a.Clear();
    EXPECT_TRUE(a.fields.empty());
}

TEST(QorHttpAuthorization, LongHostileValuesParseInOnePass)
{
    // Unclosed quotes and long words must not make the scan quadratic; the
    // value is only checked for being read sensibly.
    CQorHttpMessage::HttpAuthorization a;
    EXPECT_TRUE(a.Parse("Digest a=\"" + std::string(200000, 'x')));
    EXPECT_TRUE(a.Parse("Digest " + std::string(200000, 'w') + " k=v"));
    std::wstring v;
    EXPECT_TRUE(a.GetField(CQorHttpMessage::AUTH_USERNAME, v) == false);
    EXPECT_EQ(a.fields.at("k"), L"v");
}

// ----------------------------------------------------------------- etag

TEST(QorHttpEtag, SaveAndLoad)
{
    CQorHttpMessage::HttpEtag tag;
    tag.SetCRC("12345");
    EXPECT_EQ(tag.Save(), "qor#1#0#12345#0000");
    CQorHttpMessage::HttpEtag back;
    EXPECT_TRUE(back.Load(tag.Save()));
    EXPECT_TRUE(back == tag);
    tag.SetUpdateCode("u7");
    EXPECT_EQ(tag.Save(), "qor#1#1#u7#0000");

    struct Case {
        const char* text;
        bool result;
        int kind;
        const char* value;
        const char* random;
    };
    const Case cases[] = {
        {"qor#1#1#abc#r1", true, 1, "abc", "r1"},
        {"qor#2#0#v#r#extra", true, 0, "v", "r"},
        {"qor#1#0##r#", true, 0, "", "r"},
        {"\"W/xyz\"", true, 0, "\"W/xyz\"", "0000"},
        {"", true, 0, "", "0000"},
        {"qor#1#2#x#y", false, 9, "keep", "0000"},
        {"qor#0#0#x#y", false, 0, "qor#0#0#x#y", "0000"},
        {"qor#1#0#x", false, 0, "qor#1#0#x", "0000"},
        {"qor#v#0#x#y", false, 0, "qor#v#0#x#y", "0000"},
    };
    for (const Case& c : cases) {
        CQorHttpMessage::HttpEtag t;
        t.kind = 9;
        t.value = "keep";
        EXPECT_EQ(t.Load(c.text), c.result) << c.text;
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.value, c.value) << c.text;
        EXPECT_EQ(t.random, c.random) << c.text;
    }
}
