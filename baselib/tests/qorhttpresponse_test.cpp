// Responses as they go on the wire (byte-exact), status texts and classes,
// gzip, entity tags and 304, and fields that cannot carry a line break.
#include "baselib/security/qorhttpresponse.h"

#include <gtest/gtest.h>

#include <string>

#include "baselib/buffers/packshim.h"
#include "baselib/security/qorstreamreader.h"
#include "baselib/sysinfo/utils.h"

namespace {

using Options = CQorHttpMessage::HTTPOptions;

std::string Text(const CSmartBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.GetReadBuffer(0)), static_cast<std::size_t>(b.GetUsedSize()));
}

std::shared_ptr<CQorHttpRequest> Request(const std::string& raw)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    buffer->Write(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    CQorStreamReaderBuff reader(buffer);
    auto request = std::make_shared<CQorHttpRequest>();
    EXPECT_EQ(request->Parse(&reader, Options(), nullptr), static_cast<int>(raw.size()));
    EXPECT_TRUE(request->IsComplete());
    return request;
}

std::string Crc(const std::string& bytes)
{
    DWORD crc = 0;
    CUtils::ComputeCRC(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), crc);
    return std::to_string(crc);
}

}  // namespace

TEST(QorHttpStatus, TextsAndClasses)
{
    struct Text {
        int code;
        const char* text;
    };
    const Text texts[] = {
        {100, "100 Continue"},       {200, "200 OK"},
        {203, "203 Non-authoritative Information"},
        {304, "304 Not Modified"},   {307, "307 Temporary Redirect"},
        {306, "500 Internal Server Error"},
        {414, "414 Request URI Too Long"},
        {418, "418 I'm a teapot"},   {431, "431 Request Header Fields Too Large"},
        {599, "599 Network Connect Timeout Error"},
        {600, "500 Internal Server Error"},
        {0, "500 Internal Server Error"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(ToString(static_cast<httpCode>(t.code)), t.text) << t.code;

    struct Class {
        int code;
        bool info, success, redirect, client, server, network;
    };
    const Class classes[] = {
        {99, false, false, false, false, false, false},  {100, true, false, false, false, false, false},
        {199, true, false, false, false, false, false},  {200, false, true, false, false, false, false},
        {299, false, true, false, false, false, false},  {300, false, false, false, false, false, false},
        {301, false, false, true, false, false, false},  {399, false, false, true, false, false, false},
        {400, false, false, false, true, false, false},  {499, false, false, false, true, false, true},
        {500, false, false, false, false, true, false},  {503, false, false, false, false, true, false},
        {504, false, false, false, false, true, true},   {599, false, false, false, false, true, true},
        {600, false, false, false, false, true, false},
    };
    for (const Class& c : classes) {
        const auto code = static_cast<httpCode>(c.code);
        EXPECT_EQ(isInformational(code), c.info) << c.code;
        EXPECT_EQ(isSuccess(code), c.success) << c.code;
        EXPECT_EQ(isRedirect(code), c.redirect) << c.code;
        EXPECT_EQ(isClientError(code), c.client) << c.code;
        EXPECT_EQ(isServerError(code), c.server) << c.code;
        EXPECT_EQ(isNetworkError(code), c.network) << c.code;
    }
}

TEST(QorHttpResponse, DefaultResponseBytes)
{
    CQorHttpResponse response(nullptr, Options());
    ASSERT_TRUE(response.GetRequest());
    const auto blocks = response.Finalize();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Text(*blocks[0]), "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Type: text/plain\r\n\r\n");
}

TEST(QorHttpResponse, FieldsInByteOrderAndStatusLine)
{
    CQorHttpResponse response(Request("POST /x HTTP/1.1\r\nHost: h\r\n\r\n"), Options());
    response.SetResponseCode(307);
    EXPECT_TRUE(response.SetHeaderField(HTTP_Location, "/elsewhere"));
    EXPECT_TRUE(response.SetHeaderField("x-lower", ""));
    EXPECT_TRUE(response.SetHeaderFieldAllow("GET, POST"));
    // The same name in other letter case replaces the field.
    EXPECT_TRUE(response.SetHeaderField("location", "/final"));
    const auto blocks = response.Finalize();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Text(*blocks[0]), "HTTP/1.1 307 Temporary Redirect\r\n"
                                "Access-Control-Allow-Methods: GET, POST\r\n"
                                "Allow: GET, POST\r\n"
                                "Content-Length: 0\r\n"
                                "Content-Type: text/plain\r\n"
                                "location: /final\r\n"
                                "x-lower: \r\n"
                                "\r\n");
}

TEST(QorHttpResponse, LineBreaksCannotEnterTheHeader)
{
    CQorHttpResponse response(nullptr, Options());
    EXPECT_FALSE(response.SetHeaderField("X-Note", "a\r\nSet-Cookie: stolen=1"));
    EXPECT_FALSE(response.SetHeaderField("X-Note", std::string("a\0b", 3)));
    EXPECT_FALSE(response.SetHeaderField("X-Note", "only\nLF"));
    EXPECT_FALSE(response.SetHeaderField("Bad Name", "v"));
    EXPECT_FALSE(response.SetHeaderField("Bad:Name", "v"));
    EXPECT_FALSE(response.SetHeaderField("", "v"));
    EXPECT_FALSE(response.SetHeaderFieldAllow("GET\r\nX: y"));
    const std::string header = Text(*response.Finalize()[0]);
    EXPECT_EQ(header, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Type: text/plain\r\n\r\n");
}

TEST(QorHttpResponse, JsonBodyWithCharset)
{
    CQorHttpResponse response(Request("POST /j HTTP/1.1\r\nHost: h\r\n\r\n"), Options());
    const std::wstring json = L"{\"name\":\"J\u00f3zef\"}";
    ASSERT_TRUE(response.SetBody(json, CQorHttpMessage::CONTENT_TYPE_JSON, 65001));
    const auto blocks = response.Finalize();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(Text(*blocks[0]), "HTTP/1.1 200 OK\r\nContent-Length: 17\r\nContent-Type: application/json; "
                                "charset=utf-8\r\n\r\n");
    EXPECT_EQ(Text(*blocks[1]), "{\"name\":\"J\xC3\xB3zef\"}");
}

TEST(QorHttpResponse, BodySettersAndCodePages)
{
    CQorHttpResponse response(nullptr, Options());
    EXPECT_FALSE(response.SetBody(std::wstring(L"x"), CQorHttpMessage::CONTENT_TYPE_TEXT_HTML, 12345));
    EXPECT_FALSE(response.GetBody().data);
    ASSERT_TRUE(response.SetBody(std::wstring(L"<p>\u00e9"), CQorHttpMessage::CONTENT_TYPE_TEXT_HTML, 28591));
    EXPECT_TRUE(response.AppendBody(std::wstring(L"</p>"), 28591));
    EXPECT_TRUE(response.AppendBody(std::string("!"), 28591));
    const auto blocks = response.Finalize();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(Text(*blocks[0]), "HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-Type: text/html; "
                                "charset=iso-8859-1\r\n\r\n");
    EXPECT_EQ(Text(*blocks[1]), "<p>\xe9</p>!");

    // The byte form takes any code page; one without a name gets no charset.
    CQorHttpResponse bytes(nullptr, Options());
    ASSERT_TRUE(bytes.SetBody(std::string("abc"), CQorHttpMessage::CONTENT_TYPE_OCTET_STREAM, 12345));
    EXPECT_EQ(Text(*bytes.Finalize()[0]),
              "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Type: application/octet-stream\r\n\r\n");
}

TEST(QorHttpResponse, GzipWhenTheRequestAcceptsIt)
{
    const std::string text(600, 'w');
    for (bool accepts : {true, false}) {
        const std::string raw =
            std::string("GET /t HTTP/1.1\r\n") + (accepts ? "Accept-Encoding: deflate, gzip\r\n" : "Host: h\r\n") + "\r\n";
        Options options;
        options.useEtag = false;
        CQorHttpResponse response(Request(raw), options);
        ASSERT_TRUE(response.SetBody(text, CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN, 65001));
        const auto blocks = response.Finalize();
        ASSERT_EQ(blocks.size(), 2u);
        const std::string header = Text(*blocks[0]);
        if (!accepts) {
            EXPECT_EQ(header, "HTTP/1.1 200 OK\r\nContent-Length: 600\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n");
            EXPECT_EQ(Text(*blocks[1]), text);
            continue;
        }
        const boost::intrusive_ptr<CSmartBuffer> plain = DecompressSmartBuffer(*blocks[1]);
        ASSERT_TRUE(plain);
        EXPECT_EQ(Text(*plain), text);
        EXPECT_EQ(header, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                              std::to_string(blocks[1]->GetUsedSize()) +
                              "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n");
    }
}

TEST(QorHttpResponse, EntityTagsAndNotModified)
{
    const std::string body = "{\"agents\":[]}";
    const std::string tag = "qor#1#0#" + Crc(body) + "#0000";
    struct Case {
        const char* name;
        std::string request;
        bool useEtag;
        int code;
        bool hasTag;
    };
    const Case cases[] = {
        {"no client tag", "GET /a HTTP/1.1\r\nHost: h\r\n\r\n", true, 200, true},
        {"matching tag", "GET /a HTTP/1.1\r\nIf-None-Match: \"x\", " + tag + "\r\n\r\n", true, 304, true},
        {"quoted matching tag", "GET /a HTTP/1.1\r\nIf-None-Match: \"" + tag + "\"\r\n\r\n", true, 304, true},
        {"other tag", "GET /a HTTP/1.1\r\nIf-None-Match: qor#1#0#1#0000\r\n\r\n", true, 200, true},
        // A tag in our form that cannot be read is no match.
        {"unreadable tag", "GET /a HTTP/1.1\r\nIf-None-Match: qor#1#7#" + Crc(body) + "#0000\r\n\r\n", true, 200, true},
        {"tags off", "GET /a HTTP/1.1\r\nIf-None-Match: " + tag + "\r\n\r\n", false, 200, false},
        {"not a GET", "POST /a HTTP/1.1\r\nIf-None-Match: " + tag + "\r\n\r\n", true, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.useEtag = c.useEtag;
        CQorHttpResponse response(Request(c.request), options);
        ASSERT_TRUE(response.SetBody(body, CQorHttpMessage::CONTENT_TYPE_JSON, 65001));
        const auto blocks = response.Finalize();
        EXPECT_EQ(response.GetResponseCode(), c.code);
        std::string etag;
        EXPECT_EQ(response.GetHeaderField(HTTP_ETag, etag) == 1, c.hasTag);
        if (c.hasTag) {
            EXPECT_EQ(etag, tag);
        }
        ASSERT_EQ(blocks.size(), 2u);
        const std::string header = Text(*blocks[0]);
        if (c.code == 304) {
            EXPECT_EQ(header, "HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\nContent-Type: application/json; "
                              "charset=utf-8\r\nETag: " + tag + "\r\n\r\n");
            EXPECT_EQ(blocks[1]->GetUsedSize(), 0);
        } else {
            EXPECT_EQ(Text(*blocks[1]), body);
        }
    }
}

TEST(QorHttpResponse, ApplicationTagAndEmptyBody)
{
    // A tag the handler set is the one compared and sent.
    CQorHttpResponse coded(Request("GET /a HTTP/1.1\r\nIf-None-Match: qor#1#1#v42#0000\r\n\r\n"), Options());
    CQorHttpMessage::HttpEtag update;
    update.SetUpdateCode("v42");
    ASSERT_TRUE(coded.SetHeaderField(HTTP_ETag, update.Save()));
    ASSERT_TRUE(coded.SetBody(std::string("changed body"), CQorHttpMessage::CONTENT_TYPE_TEXT_PLAIN, 65001));
    coded.Finalize();
    EXPECT_EQ(coded.GetResponseCode(), 304);

    // An empty body has the checksum 0.
    CQorHttpResponse empty(Request("GET /e HTTP/1.1\r\nHost: h\r\n\r\n"), Options());
    const auto blocks = empty.Finalize();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Text(*blocks[0]), "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Type: text/plain\r\n"
                                "ETag: qor#1#0#0#0000\r\n\r\n");
}
