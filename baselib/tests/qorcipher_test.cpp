#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "baselib/security/qorcipher.h"
#include "baselib/security/stringenc.h"
#include "platform/textconv.h"

namespace {

std::string Hex(const BYTE* p, std::size_t n)
{
    return qor::BytesToHex(p, n).GetStdString();
}

std::string Unhex(const char* hex)
{
    std::string bytes;
    EXPECT_TRUE(qor::HexToBytes(CStringA(hex), bytes));
    return bytes;
}

const BYTE* U(const std::string& s)
{
    return reinterpret_cast<const BYTE*>(s.data());
}

}  // namespace

// RFC 1321, appendix A.5.
TEST(QorCipherMD5, Rfc1321Suite)
{
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        CStringA code;
        QorComputeMD5Code16(CStringA(c.text), code);
        EXPECT_EQ(code.GetStdString(), c.digest) << c.text;
        QorComputeMD5Code8(CStringA(c.text), code);
        EXPECT_EQ(code.GetStdString(), std::string(c.digest, 16)) << c.text;

        QOR_KEY_ENC<16> key;
        QorComputeMD5Code16(reinterpret_cast<const unsigned char*>(c.text), static_cast<int>(strlen(c.text)), key);
        EXPECT_EQ(Hex(key.key, 16), c.digest);
        EXPECT_EQ(CQOR_KEY_ENC16(CStringA(c.text)), key);
    }
}

TEST(QorCipherMD5, PaddingBoundaries)
{
    // Lengths at the edges where the length field moves into a second block.
    std::string a55(55, 'a'), a56(56, 'a'), a64(64, 'a');
    CStringA code;
    QorComputeMD5Code16(CStringA(a55.c_str()), code);
    EXPECT_EQ(code.GetStdString(), "ef1772b6dff9a122358552954ad0df65");
    QorComputeMD5Code16(CStringA(a56.c_str()), code);
    EXPECT_EQ(code.GetStdString(), "3b0c8ac703f828b04c6c197006d17218");
    QorComputeMD5Code16(CStringA(a64.c_str()), code);
    EXPECT_EQ(code.GetStdString(), "014842d480b571495a4a0363793f7367");
}

// Every length through several blocks, against OpenSSL's digest.
TEST(QorCipherMD5, AgreesWithOpenSsl)
{
    std::string data(300, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 167 + 13);
    for (int length = 0; length <= static_cast<int>(data.size()); ++length) {
        BYTE ours[16];
        QorComputeMD5(U(data), length, ours);
        BYTE theirs[EVP_MAX_MD_SIZE];
        unsigned int theirLength = 0;
        ASSERT_EQ(
            EVP_Digest(data.data(), static_cast<std::size_t>(length), theirs, &theirLength, EVP_md5(), nullptr), 1);
        ASSERT_EQ(theirLength, 16u);
        ASSERT_EQ(Hex(ours, 16), Hex(theirs, 16)) << "length " << length;
    }
}

TEST(QorCipherMD5, WideTextHashesItsUtf8Form)
{
    CString wide(L"Gr\u00fc\u00dfe \u20ac");
    CStringA fromWide, fromUtf8;
    QorComputeMD5Code16(wide, fromWide);
    QorComputeMD5Code16(CStringA(platform::WideToUtf8(wide.GetView())), fromUtf8);
    EXPECT_EQ(fromWide, fromUtf8);
    EXPECT_EQ(fromWide.GetLength(), 32);
}

// FIPS 46-3 single DES known answers, and two-key triple DES.
TEST(QorCipherDES, KnownAnswers)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    } single[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
        // Rows of the NIST variable-plaintext and variable-key tables, the
        // all-ones block and a key that maps a block to zero: each bit of
        // the block and of the key reaches the output through its own path.
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0101010101010101", "4000000000000000", "dd7f121ca5015619"},
        {"0101010101010101", "2000000000000000", "2e8653104f3834ea"},
        {"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
        {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
        {"4001010101010101", "0000000000000000", "0eec1487dd8c26d5"},
        {"0101010101010180", "0000000000000000", "9cc62df43b6eed74"},
        {"ffffffffffffffff", "ffffffffffffffff", "7359b2163e4edc58"},
        {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
    };
    for (const auto& c : single) {
        std::string key = Unhex(c.key), plain = Unhex(c.plain);
        BYTE out[8];
        DESEncryption(U(key)).TransformBlock(U(plain), out);
        EXPECT_EQ(Hex(out, 8), c.cipher) << c.key << " " << c.plain;
        DESDecryption(U(key)).TransformBlock(out);
        EXPECT_EQ(Hex(out, 8), c.plain) << c.key << " " << c.cipher;
    }

    // "Now is the time for all " under 0123456789abcdef (ECB, three blocks).
    std::string text = "Now is the time for all ";
    QOR_KEY_ENC<8> k8;
    std::string k8bytes = Unhex("0123456789abcdef");
    std::memcpy(k8.key, k8bytes.data(), 8);
    CStringA hex;
    ASSERT_EQ(QorDESEncrypt8(k8, CStringA(text.c_str()), hex), 1);
    EXPECT_EQ(hex.GetStdString(), "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");

    QOR_KEY_ENC<16> k16;
    std::string k16bytes = Unhex("0123456789abcdeffedcba9876543210");
    std::memcpy(k16.key, k16bytes.data(), 16);
    ASSERT_EQ(QorDESEncrypt16(k16, CStringA(text.c_str()), hex), 1);
    EXPECT_EQ(hex.GetStdString(), "d80a0d8b2bae5e4e6a0094171abcfc2775d2235a706e232c");
    CStringA back;
    ASSERT_EQ(QorDESDecrypt16(k16, hex, back), 1);
    EXPECT_EQ(back.GetStdString(), text);
}

TEST(QorCipherDES, TripleWithEqualHalvesIsSingle)
{
    QOR_KEY_ENC<16> k16;
    QOR_KEY_ENC<8> k8;
    for (int i = 0; i < 8; ++i)
        k8.key[i] = k16.key[i] = k16.key[i + 8] = static_cast<BYTE>(0x31 * i + 7);
    CStringA a, b;
    ASSERT_EQ(QorDESEncrypt16(k16, CStringA("some secret text"), a), 1);
    ASSERT_EQ(QorDESEncrypt8(k8, CStringA("some secret text"), b), 1);
    EXPECT_EQ(a, b);
}

// Our triple DES against OpenSSL's on many keys and blocks, both ways; with
// equal halves the key is single DES, so that is checked too.
TEST(QorCipherDES, AgreesWithOpenSsl)
{
    std::uint32_t x = 0x9E3779B9u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return static_cast<BYTE>(x >> 11);
    };
    std::vector<BYTE> plain(8 * 64);
    for (int round = 0; round < 200; ++round) {
        BYTE key[16];
        for (BYTE& b : key)
            b = next();
        if (round % 2 == 1)
            std::memcpy(key + 8, key, 8);
        for (BYTE& b : plain)
            b = next();

        std::vector<BYTE> theirs(plain.size());
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_NE(ctx, nullptr);
        int written = 0;
        ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key, nullptr), 1);
        ASSERT_EQ(EVP_CIPHER_CTX_set_padding(ctx, 0), 1);
        ASSERT_EQ(EVP_EncryptUpdate(ctx, theirs.data(), &written, plain.data(), static_cast<int>(plain.size())), 1);
        EVP_CIPHER_CTX_free(ctx);
        ASSERT_EQ(written, static_cast<int>(plain.size()));

        std::vector<BYTE> ours(plain.size());
        std::vector<BYTE> back(plain.size());
        const DES_EDE_Encryption encrypt(key);
        const DES_EDE_Decryption decrypt(key);
        for (std::size_t i = 0; i < plain.size(); i += 8) {
            encrypt.TransformBlock(plain.data() + i, ours.data() + i);
            decrypt.TransformBlock(ours.data() + i, back.data() + i);
        }
        ASSERT_EQ(ours, theirs) << "round " << round;
        ASSERT_EQ(back, plain) << "round " << round;

        if (round % 2 == 1) {
            const DESEncryption single(key);
            const DESDecryption singleBack(key);
            BYTE block[8];
            single.TransformBlock(plain.data(), block);
            ASSERT_EQ(std::memcmp(block, theirs.data(), 8), 0) << "round " << round;
            singleBack.TransformBlock(block);
            ASSERT_EQ(std::memcmp(block, plain.data(), 8), 0) << "round " << round;
        }
    }
}

TEST(QorCipherDES, BufferSizesAndPadding)
{
    EXPECT_EQ(QorGetEncryptedDataSize(0), 0);
    EXPECT_EQ(QorGetEncryptedDataSize(1), 8);
    EXPECT_EQ(QorGetEncryptedDataSize(8), 8);
    EXPECT_EQ(QorGetEncryptedDataSize(9), 16);
    EXPECT_LT(QorGetEncryptedDataSize(-1), 0);
    EXPECT_LT(QorGetEncryptedDataSize(0x7FFFFFFF), 0);

    CQOR_KEY_ENC8 key(CStringA("phrase"));
    const BYTE plain[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    BYTE* enc = nullptr;
    ASSERT_EQ(QorDESEncrypt8(key, plain, 9, &enc), 16);
    BYTE small[8];
    EXPECT_EQ(QorDESEncrypt8NoAlloc(key, plain, 9, small, 8), -1);
    BYTE big[16];
    EXPECT_EQ(QorDESEncrypt8NoAlloc(key, plain, 9, big, 16), 16);
    EXPECT_EQ(std::memcmp(big, enc, 16), 0);

    BYTE* dec = nullptr;
    EXPECT_EQ(QorDESDecrypt8(key, enc, 12, &dec), 0);
    EXPECT_EQ(dec, nullptr);
    ASSERT_EQ(QorDESDecrypt8(key, enc, 16, &dec), 1);
    const BYTE expect[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(dec, expect, 16), 0);
    std::free(enc);
    std::free(dec);
}

TEST(QorCipherDES, TextFormsAndRejects)
{
    CQOR_KEY_ENC16 key(CStringA("phrase"));
    CStringA hex("unchanged");
    EXPECT_EQ(QorDESEncrypt16(key, CStringA(""), hex), 0);
    EXPECT_TRUE(hex.IsEmpty());

    ASSERT_EQ(QorDESEncrypt16(key, CStringA("12345678"), hex), 1);
    EXPECT_EQ(hex.GetLength(), 16);
    CStringA plain("keep");
    EXPECT_EQ(QorDESDecrypt16(key, CStringA(""), plain), 0);
    EXPECT_EQ(QorDESDecrypt16(key, CStringA("0123456789abcdef0"), plain), 0);
    EXPECT_EQ(QorDESDecrypt16(key, CStringA("0123456789abcdefgh"), plain), 0);
    EXPECT_EQ(QorDESDecrypt16(key, CStringA("0123456789ab"), plain), 0);
    EXPECT_EQ(plain, CStringA("keep"));
    // Upper-case hex is read too.
    CStringA upper = hex;
    upper.MakeUpper();
    ASSERT_EQ(QorDESDecrypt16(key, upper, plain), 1);
    EXPECT_EQ(plain, CStringA("12345678"));

    // Trailing zeros of the plain text go with the padding.
    std::string withZeros("ab\0\0", 4);
    ASSERT_EQ(QorDESEncrypt16(key, CStringA(withZeros), hex), 1);
    CStringA hexPlain;
    ASSERT_EQ(QorDESEncrypt16(key, CStringA("ab"), hexPlain), 1);
    EXPECT_EQ(hex, hexPlain);
    ASSERT_EQ(QorDESDecrypt16(key, hex, plain), 1);
    EXPECT_EQ(plain, CStringA("ab"));

    EXPECT_EQ(QorIsEncrypted(CStringA("")), 1);
    EXPECT_EQ(QorIsEncrypted(CStringA("0z")), 1);
    EXPECT_EQ(QorIsEncrypted(CStringA("zz")), 0);
    EXPECT_EQ(QorIsEncrypted(hex), 1);
}

TEST(QorStringEnc, RoundTripsCarryTheCodePage)
{
    CQOR_KEY_ENC16 key(CStringA("login phrase"));
    struct Case {
        const wchar_t* text;
        UINT codePage;
    } cases[] = {{L"", 0}, {L"secret", 0}, {L"p\u00e4ss w\u00f6rd", 1252}, {L"\u043f\u0430\u0440\u043e\u043b\u044c \u20ac \U0001F600", 65001}};
    for (const auto& c : cases) {
        CStringEnc enc(c.text, c.codePage);
        CStringA hex;
        ASSERT_EQ(enc.DESEncrypt16To(key, hex, static_cast<UINT>(-1)), 1);
        EXPECT_EQ(hex.GetLength() % 16, 0);
        if (!*c.text) {
            EXPECT_EQ(hex.GetLength(), 16);  // zero byte + digits: one block
        }
        CStringEnc back(L"", 0);
        ASSERT_EQ(back.DESDecrypt16From(key, hex), 1);
        EXPECT_EQ(static_cast<CString>(back), CString(c.text));
        EXPECT_EQ(back.GetCodePage(), c.codePage ? c.codePage : CStringEnc::GetDefaultCodePage());
    }
}

TEST(QorStringEnc, PlainBytesLayoutAndOldForm)
{
    CQOR_KEY_ENC16 key(CStringA("k"));
    // The plain bytes are text, NUL, code page digits: decrypt with the raw
    // function and look.
    CStringA hex;
    ASSERT_EQ(CStringEnc(L"ab", 65001).DESEncrypt16To(key, hex, static_cast<UINT>(-1)), 1);
    CStringA plain;
    ASSERT_EQ(QorDESDecrypt16(key, hex, plain), 1);
    EXPECT_EQ(plain.GetStdString(), std::string("ab\0" "65001", 8));

    // Argument 1252 overrides the stored 65001 without changing it.
    CStringEnc s(L"x", 65001);
    ASSERT_EQ(s.DESEncrypt16To(key, hex, 1252), 1);
    ASSERT_EQ(QorDESDecrypt16(key, hex, plain), 1);
    EXPECT_EQ(plain.GetStdString(), std::string("x\0" "1252", 6));
    EXPECT_EQ(s.GetCodePage(), 65001u);

    // Older texts carry no code page: read in the ANSI code page.
    ASSERT_EQ(QorDESEncrypt16(key, CStringA("old\xe9"), hex), 1);
    CStringEnc old(L"", 65001);
    ASSERT_EQ(old.DESDecrypt16From(key, hex), 1);
    EXPECT_EQ(old.GetCodePage(), CStringEnc::GetDefaultCodePage());
    EXPECT_EQ(static_cast<CString>(old), CString(platform::CodePageToWide("old\xe9", CP_ACP)));
}

TEST(QorStringEnc, FailedDecryptLeavesTheObject)
{
    CQOR_KEY_ENC16 key(CStringA("k"));
    CStringEnc s(L"before", 65001);
    EXPECT_EQ(s.DESDecrypt16From(key, CStringA("abc")), 0);
    EXPECT_EQ(static_cast<CString>(s), CString(L"before"));
    CString text(L"x");
    EXPECT_EQ(CStringEnc::DESDecrypt16(key, CStringA("zz"), text), 0);
    EXPECT_TRUE(text.IsEmpty());

    // A wrong key still "decrypts": the text is just not the original.
    CStringA hex;
    ASSERT_EQ(CStringEnc::DESEncrypt16(key, L"secret", hex, 65001), 1);
    CString wrong;
    EXPECT_EQ(CStringEnc::DESDecrypt16(CQOR_KEY_ENC16(CStringA("other")), hex, wrong), 1);
    EXPECT_NE(wrong, CString(L"secret"));
    CString right;
    EXPECT_EQ(CStringEnc::DESDecrypt16(key, hex, right), 1);
    EXPECT_EQ(right, CString(L"secret"));
}
