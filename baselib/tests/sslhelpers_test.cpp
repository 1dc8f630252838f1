#include "baselib/security/sslhelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string Hex(const std::string& bytes) { return digest_to_hex_string(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())); }

struct DigestCase {
    std::string (*fn)(std::string);
    const char* input;
    const char* expected;
};

TEST(SslHelpersDigest, KnownAnswers)
{
    const std::string million(1000000, 'a');
    const DigestCase cases[] = {
        // RFC 1321 test suite
        {md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // FIPS 180 examples
        {sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(c.fn(c.input), c.expected) << c.input;
    EXPECT_EQ(sha1(million), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // Bytes after a zero byte count too.
    EXPECT_NE(sha256(std::string("a\0b", 3)), sha256("a"));
}

TEST(SslHelpersDigest, HexTextIsCappedAt510Bytes)
{
    const std::string bytes(600, '\xAB');
    const std::string hex = Hex(bytes);
    EXPECT_EQ(hex.size(), 1020u);
    EXPECT_EQ(hex.substr(0, 4), "abab");
    EXPECT_EQ(digest_to_hex_string(reinterpret_cast<const unsigned char*>("\x01\xfe"), 2), "01fe");
    EXPECT_EQ(digest_to_hex_string(reinterpret_cast<const unsigned char*>("x"), 0), "");
    EXPECT_EQ(digest_to_hex_string(reinterpret_cast<const unsigned char*>("x"), -3), "");
}

TEST(SslHelpersBase64, Rfc4648VectorsInOpenSslLineFormat)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"f", "Zg==\n"},         {"fo", "Zm8=\n"},         {"foo", "Zm9v\n"},
        {"foob", "Zm9vYg==\n"}, {"fooba", "Zm9vYmE=\n"}, {"foobar", "Zm9vYmFy\n"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64_encodestring(plain), encoded);
        EXPECT_EQ(base64_decodestring(encoded), plain);
    }
}

TEST(SslHelpersBase64, LinesOf64CharactersEachEndedByLineFeed)
{
    const std::string e48 = base64_encodestring(std::string(48, 'x'));
    EXPECT_EQ(e48.size(), 65u);
    EXPECT_EQ(e48.back(), '\n');
    const std::string e49 = base64_encodestring(std::string(49, 'x'));
    ASSERT_EQ(e49.size(), 65u + 5u);
    EXPECT_EQ(e49.substr(65), "eA==\n");

    // Decoding accepts one long line, short lines and CR LF line ends.
    std::string data;
    for (int i = 0; i < 300; ++i)
        data.push_back(static_cast<char>(i * 7));
    const std::string encoded = base64_encodestring(data);
    const std::string joined = unite_lines(encoded);
    EXPECT_EQ(joined.find('\n'), std::string::npos);
    EXPECT_EQ(base64_decodestring(joined), data);
    std::string shortLines;
    for (std::size_t i = 0; i < joined.size(); i += 10)
        shortLines += joined.substr(i, 10) + "\r\n";
    EXPECT_EQ(base64_decodestring(shortLines), data);
    // Undecodable input gives at most what came before the fault, never more.
    const std::string damaged = base64_decodestring("Zm9vYmFy\n!!!!\n");
    EXPECT_LE(damaged.size(), 6u);
    EXPECT_EQ(damaged, std::string("foobar").substr(0, damaged.size()));
}

TEST(SslHelpersRandom, LengthAndAlphabet)
{
    for (int n : {1, 10, 64, 200}) {
        const std::string r = randomstring(n);
        ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
        for (char c : r)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') << c;
    }
    EXPECT_EQ(randomstring(0), "");
    EXPECT_NE(randomstring(32), randomstring(32));
}

TEST(SslHelpersAes, KnownAnswerAndSizes)
{
    // Checked against `openssl enc -aes-256-cbc` with the key and vector
    // derived from "secret" the documented way.
    EXPECT_EQ(Hex(aes_encrypt("hello world", "secret")), "470cd4d8d49013a2e6be0390cc16841c");
    EXPECT_EQ(aes_decrypt(aes_encrypt("hello world", "secret"), "secret"), "hello world");
    EXPECT_EQ(aes_encrypt(std::string(16, 'a'), "p").size(), 32u);
    EXPECT_EQ(aes_encrypt("", "p").size(), 16u);
    EXPECT_EQ(aes_decrypt(aes_encrypt("", "p"), "p"), "");
    const std::string data(100, 'z');
    // A wrong password fails the padding check and is cut before the last block.
    const std::string wrong = aes_decrypt(aes_encrypt(data, "right"), "wrong");
    EXPECT_NE(wrong, data);
    EXPECT_LE(wrong.size(), 96u);
}

class SslHelpersRsa : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        privateKey = new std::string(rsa_genkey(1024));
        publicKey = new std::string(rsa_get_pk(*privateKey));
    }
    static void TearDownTestSuite()
    {
        delete privateKey;
        delete publicKey;
    }
    static std::string* privateKey;
    static std::string* publicKey;
};
std::string* SslHelpersRsa::privateKey = nullptr;
std::string* SslHelpersRsa::publicKey = nullptr;

TEST_F(SslHelpersRsa, KeysArePem)
{
    EXPECT_EQ(privateKey->rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EXPECT_EQ(publicKey->rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    EXPECT_EQ(rsa_get_pk("not a key"), "");
}

TEST_F(SslHelpersRsa, RawOperationsRoundTripAndRefuseLongInput)
{
    const std::string data = "the quick brown fox";
    const std::string c = rsa_pkencrypt_raw(data, *publicKey);
    EXPECT_EQ(c.size(), 128u);
    EXPECT_EQ(rsa_skdecrypt_raw(c, *privateKey), data);
    const std::string s = rsa_skencrypt_raw(data, *privateKey);
    EXPECT_EQ(s.size(), 128u);
    EXPECT_EQ(rsa_pkdecrypt_raw(s, *publicKey), data);
    // The signing form is deterministic (PKCS #1 type 1 padding).
    EXPECT_EQ(rsa_skencrypt_raw(data, *privateKey), s);

    EXPECT_EQ(rsa_pkencrypt_raw(std::string(117, 'x'), *publicKey).size(), 128u);
    EXPECT_EQ(rsa_pkencrypt_raw(std::string(118, 'x'), *publicKey), "");
    EXPECT_EQ(rsa_skencrypt_raw(std::string(118, 'x'), *privateKey), "");
    EXPECT_EQ(rsa_pkencrypt_raw(data, "garbage"), "");
    EXPECT_EQ(rsa_skdecrypt_raw("short", *privateKey), "");
    // A public key is not accepted where the private one is needed.
    EXPECT_EQ(rsa_skdecrypt_raw(c, *publicKey), "");
}

TEST_F(SslHelpersRsa, EnvelopeRoundTrip)
{
    for (const std::string& d : {std::string(), std::string("x"), std::string(5000, '\0') + "tail"}) {
        const std::string envelope = xssl_encrypt(d, *publicKey);
        EXPECT_EQ(std::count(envelope.begin(), envelope.end(), '#'), 1);
        EXPECT_EQ(envelope.find('\n'), std::string::npos);
        EXPECT_EQ(xssl_decrypt(envelope, *privateKey), d);
    }
    const std::string other = rsa_genkey(1024);
    EXPECT_NE(xssl_decrypt(xssl_encrypt("secret data", *publicKey), other), "secret data");
}

} // namespace
