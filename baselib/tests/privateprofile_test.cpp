// Ini convenience functions, binary blobs and the ini merge on real files.
#include "baselib/sysinfo/privateprofile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/qorcipher.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "baselib/tests/sysinfo_test_util.h"
#include "platform/file.h"
#include "platform/ini.h"

namespace {

constexpr char kBuiltInPhrase[] = "pwrtqe&;uy#]{731bvkxfo+~+zzh58";

std::vector<BYTE> Pattern(int length)
{
    std::vector<BYTE> bytes(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>((i * 37 + 11) & 0xFF);
    return bytes;
}

// An ini file in a temporary folder, and the pass phrase from its defaults.
class PrivateProfile : public testing::Test
{
protected:
    PrivateProfile()
        : m_appData("QOR_APPDATA_DIR", m_folder.Path().string()),
          m_phrase("QOR_PROFILE_BIN_PASSPHRASE", std::nullopt),
          m_file(CString(m_folder.Wide("settings.ini").c_str())),
          m_other(CString(m_folder.Wide("other.ini").c_str()))
    {
    }

    CString Value(const wchar_t* section, const CString& key, const CString& file) const
    {
        return GetPrivateProfileStringW(section, key, L"<missing>", file);
    }
    CString Value(const CString& key) const { return Value(L"S", key, m_file); }

    std::vector<BYTE> Read(const wchar_t* key, BOOL* ok = nullptr) const
    {
        BYTE* data = reinterpret_cast<BYTE*>(1);
        int length = -1;
        const BOOL result = GetPrivateProfileBin(L"S", key, data, length, m_file);
        if (ok)
            *ok = result;
        std::vector<BYTE> bytes;
        if (result)
            bytes.assign(data, data + length);
        else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(length, 0);
        }
        std::free(data);
        return bytes;
    }

    qortest::TempFolder m_folder;
    qortest::EnvScope m_appData;
    qortest::EnvScope m_phrase;
    CString m_file;
    CString m_other;
};

TEST_F(PrivateProfile, PlainBlobIsSpreadOverChunkKeys)
{
    const std::vector<BYTE> data = Pattern(5000);
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"K", data.data(), 5000, m_file, FALSE));
    EXPECT_EQ(Value(L"K").GetLength(), 4096);
    EXPECT_EQ(Value(L"K____1").GetLength(), 4096);
    EXPECT_EQ(Value(L"K____2").GetLength(), 1808);
    EXPECT_EQ(Value(L"K____3"), CString(L"<missing>"));
    EXPECT_EQ(Value(L"K____SIZE"), CString(L"10000"));
    EXPECT_EQ(Value(L"K____ENC"), CString(L"0"));
    EXPECT_EQ(Value(L"K").Left(6), CString(L"0b3055"));  // lower-case, high nibble first
    EXPECT_EQ(Read(L"K"), data);

    // A shorter blob over it: the old third chunk stays, the read is exact.
    const std::vector<BYTE> small = Pattern(10);
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"K", small.data(), 10, m_file, FALSE));
    EXPECT_EQ(Value(L"K____2").GetLength(), 1808);
    EXPECT_EQ(Read(L"K"), small);
}

TEST_F(PrivateProfile, EncryptedBlobUsesThePassPhraseSetting)
{
    const std::vector<BYTE> data = Pattern(10);
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"E", data.data(), 10, m_file, TRUE));
    EXPECT_EQ(Value(L"E____ENC"), CString(L"10"));
    EXPECT_EQ(Value(L"E____SIZE"), CString(L"32"));

    // The default is the phrase the system always used: existing blobs stay
    // readable.
    CQOR_KEY_ENC16 builtIn{CStringA(kBuiltInPhrase)};
    BYTE* cipher = nullptr;
    const int cipherLength = QorDESEncrypt16(builtIn, data.data(), 10, &cipher);
    ASSERT_EQ(cipherLength, 16);
    EXPECT_EQ(CStringA(Value(L"E")), qor::BytesToHex(cipher, 16));
    std::free(cipher);
    EXPECT_EQ(Read(L"E"), data);

    // Another phrase reads the bytes but cannot decipher them.
    {
        qortest::EnvScope phrase("QOR_PROFILE_BIN_PASSPHRASE", std::string("another phrase"));
        BOOL ok = FALSE;
        const std::vector<BYTE> wrong = Read(L"E", &ok);
        EXPECT_TRUE(ok);
        EXPECT_NE(wrong, data);
        // Written under it, read under it.
        ASSERT_TRUE(WritePrivateProfileBin(L"S", L"F", data.data(), 10, m_file, TRUE));
        EXPECT_EQ(Read(L"F"), data);
    }
    EXPECT_NE(Read(L"F"), data);

    // The phrase from the settings file when the environment has none.
    qortest::fs::create_directories(m_folder.Path() / "Brantis Data");
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Security", L"ProfileBinPassPhrase", L"another phrase",
                                             GetProfileBinPassPhraseIniPath()));
    EXPECT_EQ(Read(L"F"), data);
}

TEST_F(PrivateProfile, IncompleteOrDamagedBlobsAreMissing)
{
    BOOL ok = TRUE;
    // Never written.
    Read(L"None", &ok);
    EXPECT_FALSE(ok);

    // Length 0: a size of 0 and no chunk, which reads as missing.
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"Z", nullptr, 0, m_file, FALSE));
    EXPECT_EQ(Value(L"Z____SIZE"), CString(L"0"));
    EXPECT_EQ(Value(L"Z"), CString(L"<missing>"));
    Read(L"Z", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(WritePrivateProfileBin(L"S", L"Bad", nullptr, 5, m_file, FALSE));
    EXPECT_FALSE(WritePrivateProfileBin(L"S", L"Bad", Pattern(1).data(), -1, m_file, FALSE));

    const std::vector<BYTE> data = Pattern(5000);
    auto rewrite = [&] { ASSERT_TRUE(WritePrivateProfileBin(L"S", L"K", data.data(), 5000, m_file, FALSE)); };

    rewrite();
    DeletePrivateProfileKey(L"S", L"K____1", m_file);  // a chunk removed by hand
    Read(L"K", &ok);
    EXPECT_FALSE(ok);

    rewrite();
    ::WritePrivateProfileStringW(L"S", L"K____SIZE", L"-1", m_file);  // a write cut short
    Read(L"K", &ok);
    EXPECT_FALSE(ok);

    rewrite();
    DeletePrivateProfileKey(L"S", L"K____SIZE", m_file);
    Read(L"K", &ok);
    EXPECT_FALSE(ok);

    rewrite();
    // A size far beyond the file is refused before anything is allocated.
    ::WritePrivateProfileStringW(L"S", L"K____SIZE", L"2000000000", m_file);
    Read(L"K", &ok);
    EXPECT_FALSE(ok);

    rewrite();
    ::WritePrivateProfileStringW(L"S", L"K____SIZE", L"9998", m_file);  // chunks longer than recorded
    Read(L"K", &ok);
    EXPECT_FALSE(ok);

    rewrite();
    ::WritePrivateProfileStringW(L"S", L"K____2", L"abc", m_file);  // odd length in total
    ::WritePrivateProfileStringW(L"S", L"K____SIZE", L"8195", m_file);
    Read(L"K", &ok);
    EXPECT_FALSE(ok);

    // An encrypted length beyond the deciphered bytes.
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"E", data.data(), 10, m_file, TRUE));
    ::WritePrivateProfileStringW(L"S", L"E____ENC", L"17", m_file);
    Read(L"E", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(PrivateProfile, SmartBufferAndMemoryFileForms)
{
    const std::vector<BYTE> data = Pattern(300);
    CSmartBuffer source;
    source.Write(data.data(), 300);
    source.SetReadPointer(100, SMART_BUFFER_BEGIN);  // the whole content counts, not the unread part
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"B", source, m_file, TRUE));

    CSmartBuffer target;
    target.Write(Pattern(5).data(), 5);
    ASSERT_TRUE(GetPrivateProfileBin(L"S", L"B", target, m_file));
    ASSERT_EQ(target.GetUsedSize(), 300);
    EXPECT_EQ(target.GetAvailableReadSize(), 300);
    EXPECT_EQ(std::vector<BYTE>(target.GetAt(0), target.GetAt(0) + 300), data);

    CMemFile memory;
    memory.Write(data.data(), 300);
    memory.Seek(17, CFile::begin);
    ASSERT_TRUE(WritePrivateProfileBin(L"S", L"M", memory, m_file, FALSE));
    EXPECT_EQ(memory.GetPosition(), 17u);  // the caller's position is kept

    CMemFile loaded;
    loaded.Write("old content", 11);
    ASSERT_TRUE(GetPrivateProfileBin(L"S", L"M", loaded, m_file));
    ASSERT_EQ(loaded.GetLength(), 300u);
    EXPECT_EQ(loaded.GetPosition(), 0u);
    std::vector<BYTE> back(300);
    EXPECT_EQ(loaded.Read(back.data(), 300), 300u);
    EXPECT_EQ(back, data);
    loaded.Write("grows", 5);  // the file owns its memory again
    EXPECT_EQ(loaded.GetLength(), 305u);

    // A failed read leaves the targets alone.
    EXPECT_FALSE(GetPrivateProfileBin(L"S", L"None", target, m_file));
    EXPECT_EQ(target.GetUsedSize(), 300);
    EXPECT_FALSE(GetPrivateProfileBin(L"S", L"None", loaded, m_file));
    EXPECT_EQ(loaded.GetLength(), 305u);
}

TEST_F(PrivateProfile, StringsIntegersKeysAndSections)
{
    ASSERT_TRUE(WritePrivateProfileInt(L"S", L"N", -5, m_file));
    EXPECT_EQ(Value(L"N"), CString(L"-5"));
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"none", L"dflt", m_file), CString(L"dflt"));

    const CString longValue(L'v', 20000);
    ASSERT_TRUE(::WritePrivateProfileStringW(L"S", L"Long", longValue, m_file));
    EXPECT_EQ(GetPrivateProfileStringW(L"S", L"Long", L"", m_file).GetLength(), 16383);
    const CStringA narrowFile(m_file);
    EXPECT_EQ(GetPrivateProfileStringA("S", "Long", "", narrowFile).GetLength(), 16383);
    EXPECT_EQ(GetPrivateProfileStringA("S", "N", "", narrowFile), CStringA("-5"));
    EXPECT_EQ(GetPrivateProfileStringA("S", "none", "d", narrowFile), CStringA("d"));

    DeletePrivateProfileKey(L"S", L"N", m_file);
    EXPECT_EQ(Value(L"N"), CString(L"<missing>"));
    EXPECT_EQ(Value(L"Long").GetLength(), 16383);

    // Enough sections that the name list outgrows its first buffer.
    CStringArray expected;
    for (int i = 0; i < 40; ++i) {
        CString section;
        section.Format(L"Section with a name long enough %03d", i);
        expected.Add(section);
        ASSERT_TRUE(WritePrivateProfileInt(section, L"k", i, m_other));
    }
    CStringArray names;
    names.Add(L"stale");
    ASSERT_TRUE(EnumPrivateProfileSections(m_other, names));
    ASSERT_EQ(names.GetSize(), expected.GetSize());
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        EXPECT_EQ(names[i], expected[i]);

    DeletePrivateProfileSection(L"S", m_file);
    EXPECT_FALSE(EnumPrivateProfileSections(m_file, names));
    EXPECT_EQ(names.GetSize(), 0);
}

TEST_F(PrivateProfile, MergeIniKeyByKeyOrWholeSections)
{
    ASSERT_TRUE(::WritePrivateProfileStringW(L"A", L"common", L"target", m_other));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"A", L"onlyTarget", L"kept", m_other));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"A", L"common", L"source", m_file));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"A", L"url", L"http://h/?a=b", m_file));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"B", L"new", L"1", m_file));

    ASSERT_TRUE(CUtils::MergeINI(m_file, m_other, FALSE));
    EXPECT_EQ(Value(L"A", L"common", m_other), CString(L"source"));
    EXPECT_EQ(Value(L"A", L"onlyTarget", m_other), CString(L"kept"));
    EXPECT_EQ(Value(L"A", L"url", m_other), CString(L"http://h/?a=b"));
    EXPECT_EQ(Value(L"B", L"new", m_other), CString(L"1"));

    ASSERT_TRUE(CUtils::MergeINI(m_file, m_other, TRUE));
    EXPECT_EQ(Value(L"A", L"common", m_other), CString(L"source"));
    EXPECT_EQ(Value(L"A", L"onlyTarget", m_other), CString(L"<missing>"));

    const CString empty(m_folder.Wide("empty.ini").c_str());
    EXPECT_FALSE(CUtils::MergeINI(empty, m_other, FALSE));
}

}  // namespace
