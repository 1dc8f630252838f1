#include "corevalues/services/qoremailmessage.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corevalues/tests/qoremail_test_util.h"
#include "platform/textconv.h"

namespace {

TEST(QorEMailMessageTest, Base64KnownAnswersAndWrapping)
{
    struct Case {
        const char* in;
        const char* out;
    } const cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, CQorEMailMessage::EncodeBase64(c.in, std::strlen(c.in), false)) << c.in;

    const std::string data(100, '\xFF');
    const std::string wrapped = CQorEMailMessage::EncodeBase64(data.data(), data.size(), true);
    // 57 bytes make a full line of 76 characters.
    EXPECT_EQ(76u, wrapped.find("\r\n"));
    EXPECT_EQ("\r\n", wrapped.substr(wrapped.size() - 2));
    EXPECT_EQ(76u + 2 + 60 + 2, wrapped.size());
}

TEST(QorEMailMessageTest, QuotedPrintable)
{
    struct Case {
        std::string in;
        std::string out;
    } const cases[] = {
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"trailing \r\nnext\t", "trailing=20\r\nnext=09"},
        {"\xC3\xA9t\xC3\xA9", "=C3=A9t=C3=A9"},
        {".dot\r\n.again", "=2Edot\r\n=2Eagain"},
        {"\r\n\r\n", "\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, CQorEMailMessage::EncodeQuotedPrintable(c.in)) << c.in;

    // Long lines are cut with soft breaks, every piece within 76 characters,
    // and no piece starts with a dot.
    const std::string original = std::string(200, 'x') + "=" + std::string(80, '.') + "\r\n" + std::string(75, 'y') +
                                 "\xC3\xA9";
    const std::string encoded = CQorEMailMessage::EncodeQuotedPrintable(original);
    size_t start = 0;
    while (start < encoded.size()) {
        size_t end = encoded.find("\r\n", start);
        if (end == std::string::npos)
            end = encoded.size();
        const std::string line = encoded.substr(start, end - start);
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_NE('.', line.empty() ? ' ' : line[0]) << line;
        start = end + 2;
    }
    EXPECT_EQ(original, qoremailtest::DecodeQuotedPrintable(encoded));
}

TEST(QorEMailMessageTest, AddressLists)
{
    struct Case {
        const wchar_t* list;
        bool ok;
        std::vector<std::pair<std::wstring, std::wstring>> expected;  // display, address
    } const cases[] = {
        {L"ann@example.com", true, {{L"", L"ann@example.com"}}},
        {L" Ann Example <ann@example.com> ; bob@example.com,", true,
         {{L"Ann Example", L"ann@example.com"}, {L"", L"bob@example.com"}}},
        {L"\"Doe, John\" <jd@example.com>, \"Q \\\"T\\\"\" <q@x.org>", true,
         {{L"Doe, John", L"jd@example.com"}, {L"Q \"T\"", L"q@x.org"}}},
        {L"", true, {}},
        {L" ; , ", true, {}},
        {L"not an address", false, {}},
        {L"no-at-sign", false, {}},
        {L"@example.com", false, {}},
        {L"Ann <ann@example.com", false, {}},
        {L"Ann <ann@example.com> trailing", false, {}},
        {L"ann@exämple.com", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<CEMailAddress> addresses;
        CString reason;
        EXPECT_EQ(c.ok, CQorEMailMessage::ParseAddressList(CString(c.list), addresses, &reason) != FALSE)
            << CStringA(c.list).GetString();
        if (!c.ok) {
            EXPECT_FALSE(reason.IsEmpty());
            continue;
        }
        ASSERT_EQ(c.expected.size(), addresses.size()) << CStringA(c.list).GetString();
        for (size_t i = 0; i < addresses.size(); ++i) {
            EXPECT_EQ(c.expected[i].first, addresses[i].m_strDisplayName.GetStdString());
            EXPECT_EQ(c.expected[i].second, addresses[i].m_strAddress.GetStdString());
        }
    }
}

TEST(QorEMailMessageTest, HeaderTextAndLineBreaks)
{
    EXPECT_EQ("Daily report", CQorEMailMessage::EncodeHeaderText(CString(L"Daily report")));
    const CString subject(L"Gr\u00fc\u00dfe aus K\u00f6ln \u2013 ein sehr langer Betreff, der auf mehrere "
                          L"kodierte W\u00f6rter verteilt werden muss \u20ac\u20ac\u20ac");
    const std::string encoded = CQorEMailMessage::EncodeHeaderText(subject);
    std::string decoded;
    size_t start = 0;
    while (start < encoded.size()) {
        size_t end = encoded.find("\r\n ", start);
        if (end == std::string::npos)
            end = encoded.size();
        const std::string word = encoded.substr(start, end - start);
        EXPECT_LE(word.size(), 75u);
        ASSERT_EQ(0u, word.find("=?UTF-8?B?"));
        ASSERT_EQ("?=", word.substr(word.size() - 2));
        const std::string b64 = word.substr(10, word.size() - 12);
        // Each word holds whole characters: it decodes on its own.
        const std::string bytes = qoremailtest::DecodeBase64(b64);
        EXPECT_EQ(platform::Utf8ToWide(bytes).find(L'\uFFFD'), std::wstring::npos);
        decoded += bytes;
        start = end + 3;
    }
    EXPECT_EQ(platform::WideToUtf8(subject.GetView()), decoded);

    EXPECT_TRUE(CQorEMailMessage::HasLineBreak(CString(L"a\rb")));
    EXPECT_TRUE(CQorEMailMessage::HasLineBreak(CString(L"a\nBcc: x@y.z")));
    EXPECT_FALSE(CQorEMailMessage::HasLineBreak(CString(L"a b")));
}

TEST(QorEMailMessageTest, HtmlToText)
{
    struct Case {
        const wchar_t* html;
        const wchar_t* text;
    } const cases[] = {
        {L"<p>Hello &amp; welcome</p><p>Second</p>", L"Hello & welcome\nSecond"},
        {L"<html><head><title>Title</title><style>p{}</style></head><body>Body</body></html>", L"Body"},
        {L"a<br>b<BR/>c<br><br>d", L"a\nb\nc\n\nd"},
        {L"<div>one<div>two</div></div>three", L"one\ntwo\nthree"},
        {L"<ul><li>one</li><li>two</li></ul>", L"- one\n- two"},
        {L"x&lt;y &#65;&#x42; &unknown; &nbsp;z", L"x<y AB &unknown;  z"},  // &nbsp; never collapses
        {L"<script>alert(1)</script>  spaced    out  ", L"spaced out"},
        {L"<table><tr><td>a</td><td>b</td></tr></table>", L"a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.text), CQorEMailMessage::HtmlToText(CString(c.html)).GetStdString())
            << CStringA(c.html).GetString();
}

}  // namespace
