#include "baselib/security/qorencryptfile.h"
#include "baselib/security/rc4.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string Hex(const unsigned char* p, std::size_t n)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(d[p[i] >> 4]);
        s.push_back(d[p[i] & 15]);
    }
    return s;
}

TEST(QorRC4, Rfc6229KeystreamVectors)
{
    struct Case { std::string key; std::size_t offset; const char* expected; } cases[] = {
        {std::string("\x01\x02\x03\x04\x05", 5), 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {std::string("\x01\x02\x03\x04\x05", 5), 16, "6982944f18fc82d589c403a47a0d0919"},
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16), 0,
         "9ac7cc9a609d1ef7b2932899cde41b97"},
    };
    for (const Case& c : cases) {
        CQorRC4 rc4(reinterpret_cast<const unsigned char*>(c.key.data()), c.key.size());
        std::string stream(c.offset + 16, '\0');
        // Processing in two pieces must continue the same stream.
        rc4.Process(reinterpret_cast<unsigned char*>(stream.data()), 3);
        rc4.Process(reinterpret_cast<unsigned char*>(stream.data()) + 3, stream.size() - 3);
        EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(stream.data()) + c.offset, 16), c.expected);
    }
}

class QorEncryptFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qorencXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::wstring W(const fs::path& p) const { return p.wstring(); }
    void Put(const fs::path& p, const std::string& bytes) const
    {
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Get(const fs::path& p) const
    {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static std::string Pattern(std::size_t n)
    {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
        return s;
    }

    fs::path dir;
};

TEST_F(QorEncryptFileTest, RoundTripsWithStoredKeyAndPassword)
{
    for (std::size_t size : {std::size_t(1), std::size_t(65536), std::size_t(65537), std::size_t(200000)}) {
        for (const wchar_t* password : {static_cast<const wchar_t*>(nullptr), L"pass \u00e9\U0001F600"}) {
            const std::string plain = Pattern(size);
            const fs::path src = dir / "data.bin";
            Put(src, plain);
            ASSERT_TRUE(QorEncryptFile(W(src).c_str(), nullptr, password).IsSuccess());
            const fs::path enc = dir / "data.bin.qorenc";
            const std::string encrypted = Get(enc);
            ASSERT_GT(encrypted.size(), plain.size() + 12);
            EXPECT_EQ(encrypted.substr(0, 8), "YRCNEROQ");
            EXPECT_EQ(encrypted.find(plain.substr(0, std::min<std::size_t>(size, 64))), size < 8 ? encrypted.find(plain) : std::string::npos);
            EXPECT_EQ(fs::status(enc).permissions() & fs::perms::others_all, fs::perms::none);

            // Decrypting without a target restores the stored name beside the
            // encrypted file, whatever that is called now.
            fs::remove(src);
            fs::create_directory(dir / "moved");
            const fs::path renamed = dir / "moved" / "other.qorenc";
            fs::rename(enc, renamed);
            ASSERT_TRUE(QorDecryptFile(W(renamed).c_str(), L"", password, FALSE).IsSuccess());
            EXPECT_EQ(Get(dir / "moved" / "data.bin"), plain) << size;
            fs::remove_all(dir / "moved");
        }
    }
}

TEST_F(QorEncryptFileTest, PasswordRulesAndRestoredTimes)
{
    const fs::path src = dir / "a.txt";
    Put(src, "some secret text");
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
    const fs::path enc = dir / "a.enc";
    ASSERT_TRUE(QorEncryptFile(W(src).c_str(), W(enc).c_str(), L"right").IsSuccess());

    const fs::path out = dir / "out.txt";
    ASSERT_TRUE(QorDecryptFile(W(enc).c_str(), W(out).c_str(), L"right", TRUE).IsSuccess());
    EXPECT_EQ(Get(out), "some secret text");
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);

    // A wrong password gives other bytes of the same length, as the format has
    // no check value.
    ASSERT_TRUE(QorDecryptFile(W(enc).c_str(), W(out).c_str(), L"wrong", FALSE).IsSuccess());
    EXPECT_EQ(Get(out).size(), 16u);
    EXPECT_NE(Get(out), "some secret text");

    // A password for a file that carries its own key is refused.
    const fs::path stored = dir / "b.enc";
    ASSERT_TRUE(QorEncryptFile(W(src).c_str(), W(stored).c_str(), nullptr).IsSuccess());
    EXPECT_EQ(QorDecryptFile(W(stored).c_str(), W(out).c_str(), L"x", FALSE).GetCode(), static_cast<LONG>(0x800703EEu));
}

TEST_F(QorEncryptFileTest, ReadsGoldenFileBuiltFromTheFormat)
{
    // Password "pw": the RC4 key is MD5 of the UTF-16LE bytes "p\0w\0".
    std::string header;
    header += '\0';                                      // version
    header += std::string("\x02\0\0\0", 4);              // key kind: password
    header += '\0';                                      // key base version
    header += std::string("\xFF\xFE\xFF\x00", 4);        // empty container name
    const std::string provider = "Microsoft Enhanced Cryptographic Provider v1.0";
    header += std::string("\xFF\xFE\xFF", 3) + static_cast<char>(provider.size());
    for (char c : provider)
        header += std::string(1, c) + '\0';
    header += std::string("\x01\0\0\0", 4);              // PROV_RSA_FULL
    header += std::string("\x01\x68\0\0", 4);            // CALG_RC4
    header += '\0';                                      // password key version
    header += std::string(36, '\0');                     // attributes
    header += std::string("\xFF\xFE\xFF\x05g\0.\0t\0x\0t\0", 14);
    std::string file = "YRCNEROQ";
    file += static_cast<char>(header.size());
    file += std::string(3, '\0');
    file += header;
    file += std::string("\x73\x55\xaf", 3);              // "abc" under that key
    const fs::path golden = dir / "golden.qorenc";
    Put(golden, file);
    ASSERT_TRUE(QorDecryptFile(W(golden).c_str(), nullptr, L"pw", TRUE).IsSuccess());
    EXPECT_EQ(Get(dir / "g.txt"), "abc");

    // The password key's own version byte is checked too.
    std::string newer = file;
    newer[12 + header.size() - 36 - 14 - 1] = '\x01';
    const fs::path newerPath = dir / "newer.qorenc";
    Put(newerPath, newer);
    EXPECT_EQ(static_cast<std::uint32_t>(QorDecryptFile(W(newerPath).c_str(), nullptr, L"pw", TRUE).GetCode()),
              0xA0C80212u);

    // And our writer produces that same header for the same inputs.
    CQorEncryptHeader h;
    auto key = std::make_unique<CPasswordKey>();
    key->m_strPassword = L"pw";
    h.m_pKey = std::move(key);
    h.m_strFileName = L"g.txt";
    std::string image;
    h.Write(image);
    EXPECT_EQ(image, header);
}

TEST_F(QorEncryptFileTest, RefusesEmptyTruncatedAndForeignInput)
{
    const fs::path empty = dir / "empty";
    Put(empty, "");
    EXPECT_EQ(QorEncryptFile(W(empty).c_str(), nullptr, nullptr).GetCode(), static_cast<LONG>(0x800703EEu));
    EXPECT_FALSE(fs::exists(dir / "empty.qorenc"));
    EXPECT_EQ(QorDecryptFile(W(empty).c_str(), nullptr, nullptr, FALSE).GetCode(), static_cast<LONG>(0x800703EEu));

    const fs::path src = dir / "plain";
    Put(src, Pattern(1000));
    const fs::path enc = dir / "plain.qorenc";
    ASSERT_TRUE(QorEncryptFile(W(src).c_str(), nullptr, nullptr).IsSuccess());
    const std::string good = Get(enc);
    const std::uint32_t headerLength = static_cast<unsigned char>(good[8]) | (static_cast<unsigned char>(good[9]) << 8);
    const fs::path bad = dir / "bad.qorenc";
    const fs::path out = dir / "out";

    struct Case { std::string bytes; std::uint32_t code; } cases[] = {
        {good.substr(0, 5), 0x80070026u},                                   // magic cut short
        {"NOTMAGIC" + good.substr(8), 0x80004001u},                         // foreign file
        {good.substr(0, 10), 0x80070026u},                                  // length cut short
        {good.substr(0, 12 + headerLength - 1), 0x80070026u},               // header cut short
        {good.substr(0, 8) + std::string("\xF0\xFF\xFF\xFF", 4) + good.substr(12), 0x80070026u},  // huge length
        {good.substr(0, 12) + '\x01' + good.substr(13), 0xA0C80212u},       // unknown header version
        {good.substr(0, 13) + '\x07' + good.substr(14), 0x80004001u},       // unknown key kind
        {good.substr(0, 17) + '\x01' + good.substr(18), 0xA0C80212u},       // unknown key version
    };
    for (const Case& c : cases) {
        Put(bad, c.bytes);
        EXPECT_EQ(static_cast<std::uint32_t>(QorDecryptFile(W(bad).c_str(), W(out).c_str(), nullptr, FALSE).GetCode()), c.code) << c.bytes.size();
    }
    // A header whose inner counts run past its own length is refused, not
    // read beyond: shorten the declared length and keep the bytes.
    std::string inner = good;
    inner[8] = static_cast<char>(headerLength - 20);
    Put(bad, inner);
    EXPECT_TRUE(QorDecryptFile(W(bad).c_str(), W(out).c_str(), nullptr, FALSE).IsFailed());

    // A stored name with folders cannot move the output out of the source's folder.
    CQorEncryptHeader h;
    auto key = std::make_unique<CPasswordKey>();
    h.m_pKey = std::move(key);
    h.m_strFileName = L"../../escaped";
    std::string image;
    h.Write(image);
    std::string file = "YRCNEROQ";
    file += static_cast<char>(image.size() & 0xFF);
    file += static_cast<char>(image.size() >> 8);
    file += std::string(2, '\0');
    file += image + "x";
    fs::create_directory(dir / "sub");
    Put(dir / "sub" / "e.qorenc", file);
    ASSERT_TRUE(QorDecryptFile(W(dir / "sub" / "e.qorenc").c_str(), nullptr, L"p", FALSE).IsSuccess());
    EXPECT_TRUE(fs::exists(dir / "sub" / "escaped"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped"));
}

} // namespace
