// Cloud files: open modes and names, the metadata they keep (times,
// attributes, encryption checksum) over an in-memory engine, and whole
// files written, read, ranged and deleted through both real engines
// against the storage emulators (toolbox loaded on first use).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/buffers/qorcloudfile.h"
#include "baselib/paths/cloudpath.h"
#include "baselib/tests/cloud_engine_double.h"
#include "platform/file.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"
#include "testsupport/cloudemulators.h"

namespace {

constexpr ULONGLONG kMarch5th2024 = 133540704000000000ull;  // 2024-03-05 00:00:00 UTC

FILETIME FileTime(ULONGLONG value)
{
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    t.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return t;
}

ULONGLONG Value(const FILETIME& t)
{
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

class CloudFileTest : public ::testing::Test
{
protected:
    std::shared_ptr<CAzurePath> AzPath(bool encrypt = false)
    {
        CAzureConnection c(L"A");
        c.GetAZConnection().PutContainerName(L"calls");
        c.GetAZConnection().PutUseEncryption(encrypt);
        c.GetAZConnection().PutVaultUri(L"https://vault");
        c.GetAZConnection().PutClientId(L"client");
        c.GetAZConnection().PutClientSecret(L"secret");
        c.GetAZConnection().PutKeyID(L"key1");
        return std::make_shared<CAzurePath>(c);
    }
    std::shared_ptr<CAwsPath> AwsPath()
    {
        CAwsConnection c(L"S");
        c.GetConnection().PutContainerName(L"calls");
        return std::make_shared<CAwsPath>(c);
    }
    // A blob as another writer left it.
    clouddouble::StoredBlob& Put(const std::wstring& name, DWORD crc)
    {
        auto& blob = m_engine.store.blobs[name];
        blob.data = {1, 2, 3};
        blob.meta[L"EncryptionCRC"] = std::to_wstring(crc);
        return blob;
    }

    clouddouble::CEngine m_engine;
    clouddouble::ScopedEngine m_installed{m_engine};
};

TEST_F(CloudFileTest, OpenModesNamesAndClosedFiles)
{
    CQorAzFile noPath(nullptr, CQorAzOperation(), nullptr);
    EXPECT_EQ(noPath.GetEncryptionCRC(), 0xFFFFFFFFu);
    EXPECT_EQ(noPath.Open(L"a.wav", CFile::modeWrite, COpenFileParams()), CQorError(EC_NotInit));

    CQorAzFile file(AzPath(), CQorAzOperation(), nullptr);
    EXPECT_EQ(file.Open(L"a.wav", 3, COpenFileParams()), CQorError(E_INVALIDARG));
    ASSERT_TRUE(file.Open(L"\\\\/2024\\01\\a.wav", CFile::modeWrite, COpenFileParams()).IsSuccess());
    EXPECT_EQ(m_engine.store.opened.back(), L"2024\\01\\a.wav");
    EXPECT_EQ(file.GetFileNameRelative(), CString(L"2024\\01\\a.wav"));
    EXPECT_EQ(file.GetRealFilePath(), CString(L"qorazure://A/2024\\01\\a.wav"));
    DWORD written = 0;
    ASSERT_TRUE(file.Write("abcdef", 6, &written).IsSuccess());
    EXPECT_TRUE(file.CloseFile(0).IsSuccess());
    EXPECT_TRUE(file.GetRealFilePath().IsEmpty());
    DWORD read = 0;
    BYTE buffer[8];
    EXPECT_EQ(file.Read(buffer, 8, read), CQorError(EC_NotInit));
    EXPECT_EQ(file.Write("x", 1, nullptr), CQorError(EC_NotInit));
    DWORD attributes = 0;
    EXPECT_EQ(file.GetFileAttributesW(attributes), CQorError(EC_NotInit));

    ASSERT_TRUE(file.Open(L"2024\\01\\a.wav", CFile::modeRead, COpenFileParams()).IsSuccess());
    LONGLONG position = 0;
    ASSERT_TRUE(file.SetFilePointer(2, 0, &position).IsSuccess());
    ASSERT_TRUE(file.Read(buffer, 8, read).IsSuccess());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read), "cdef");
}

TEST_F(CloudFileTest, NewBlobGetsItsMetadataAndAnOldOneOnlyItsWriteTime)
{
    CQorAzFile file(AzPath(), CQorAzOperation(), nullptr);
    FILETIME before{};
    ::GetSystemTimeAsFileTime(&before);
    ASSERT_TRUE(file.Open(L"new.wav", CFile::modeReadWrite, COpenFileParams()).IsSuccess());
    auto& meta = m_engine.store.blobs[L"new.wav"].meta;
    EXPECT_EQ(meta[L"Attributes"], L"0");
    EXPECT_EQ(meta[L"EncryptionCRC"], std::to_wstring(file.GetEncryptionCRC()));
    EXPECT_EQ(meta[L"CreationTime_UTC"], meta[L"LastWriteTime_UTC"]);
    EXPECT_EQ(meta[L"LastAccessTime_UTC"], meta[L"LastWriteTime_UTC"]);
    FILETIME written{};
    ASSERT_TRUE(file.GetFileTimes(nullptr, nullptr, &written).IsSuccess());
    EXPECT_GE(Value(written) + 10000000ull, Value(before));
    file.CloseFile(0);

    auto& old = m_engine.store.blobs[L"old.wav"].meta;
    old[L"CreationTime_UTC"] = L"2020-01-02 03:04:05";
    old[L"LastAccessTime_UTC"] = L"2020-01-02 03:04:06";
    old[L"LastWriteTime_UTC"] = L"2020-01-02 03:04:07";
    old[L"Attributes"] = L"32";
    ASSERT_TRUE(file.Open(L"old.wav", CFile::modeWrite, COpenFileParams()).IsSuccess());
    EXPECT_EQ(old[L"CreationTime_UTC"], L"2020-01-02 03:04:05");
    EXPECT_EQ(old[L"LastAccessTime_UTC"], L"2020-01-02 03:04:06");
    EXPECT_NE(old[L"LastWriteTime_UTC"], L"2020-01-02 03:04:07");
    EXPECT_EQ(old[L"Attributes"], L"32");
}

TEST_F(CloudFileTest, ReadingRefusesAnotherEncryption)
{
    const DWORD plain = CQorAzFile(AzPath(false), CQorAzOperation(), nullptr).GetEncryptionCRC();
    // Every connection without encryption, of either kind, shares it.
    EXPECT_EQ(CQorAwsFile(AwsPath(), CQorStorageOperation(), nullptr).GetEncryptionCRC(), plain);
    EXPECT_NE(CQorAzFile(AzPath(true), CQorAzOperation(), nullptr).GetEncryptionCRC(), plain);
    CQorAzOperation never;
    never.PutEncryptionMode(EM_Never);
    EXPECT_EQ(CQorAzFile(AzPath(true), never, nullptr).GetEncryptionCRC(), plain);

    Put(L"plain.wav", plain);
    Put(L"zero.wav", 0);
    Put(L"none.wav", plain).meta.erase(L"EncryptionCRC");
    CQorAzFile reader(AzPath(false), CQorAzOperation(), nullptr);
    EXPECT_TRUE(reader.Open(L"plain.wav", CFile::modeRead, COpenFileParams()).IsSuccess());
    EXPECT_EQ(reader.Open(L"zero.wav", CFile::modeRead, COpenFileParams()), CQorError(0x80071772u));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Open(L"none.wav", CFile::modeRead, COpenFileParams()), CQorError(0x80071772u));

    CQorAzFile encrypted(AzPath(true), CQorAzOperation(), nullptr);
    EXPECT_EQ(encrypted.Open(L"plain.wav", CFile::modeRead, COpenFileParams()), CQorError(0x80071772u));
    Put(L"enc.wav", encrypted.GetEncryptionCRC());
    EXPECT_TRUE(encrypted.Open(L"enc.wav", CFile::modeRead, COpenFileParams()).IsSuccess());
    auto otherKey = AzPath(true);
    CAzureConnection changed = otherKey->GetAzureConnection();
    changed.GetAZConnection().PutKeyID(L"key2");
    CQorAzFile rotated(std::make_shared<CAzurePath>(changed), CQorAzOperation(), nullptr);
    EXPECT_EQ(rotated.Open(L"enc.wav", CFile::modeRead, COpenFileParams()), CQorError(0x80071772u));
}

TEST_F(CloudFileTest, TimesReadFromTheirTexts)
{
    const DWORD crc = CQorAzFile(AzPath(), CQorAzOperation(), nullptr).GetEncryptionCRC();
    auto& blob = Put(L"t.wav", crc);
    blob.meta[L"CreationTime_UTC"] = L"2024/3/5";
    blob.meta[L"LastWriteTime_UTC"] = L"2024-13-01 00:00:00";
    CQorAzFile file(AzPath(), CQorAzOperation(), nullptr);
    ASSERT_TRUE(file.Open(L"t.wav", CFile::modeRead, COpenFileParams()).IsSuccess());
    FILETIME t{};
    ASSERT_TRUE(file.GetFileTimes(&t, nullptr, nullptr).IsSuccess());
    EXPECT_EQ(Value(t), kMarch5th2024);
    EXPECT_EQ(file.GetFileTimes(nullptr, &t, nullptr), CQorError(0x8000000Fu));
    EXPECT_EQ(file.GetFileTimes(nullptr, nullptr, &t), CQorError(0x80028CA0u));
    m_engine.store.refusedMetadataReads = {L"LastAccessTime_UTC"};
    EXPECT_EQ(file.GetFileTimes(nullptr, &t, nullptr).GetDisplayName(), CString(L"metadata read refused"));
    blob.meta[L"Attributes"] = L"";
    DWORD attributes = 0;
    EXPECT_EQ(file.GetFileAttributesW(attributes), CQorError(0x8000000Fu));
    blob.meta[L"Attributes"] = L"34x";
    ASSERT_TRUE(file.GetFileAttributesW(attributes).IsSuccess());
    EXPECT_EQ(attributes, 34u);
}

TEST_F(CloudFileTest, TimesWrittenAsTextsAndBefore1970IsAnError)
{
    CQorAwsFile file(AwsPath(), CQorStorageOperation(), nullptr);
    ASSERT_TRUE(file.Open(L"w.wav", CFile::modeWrite, COpenFileParams()).IsSuccess());
    auto& meta = m_engine.store.blobs[L"w.wav"].meta;
    const FILETIME march = FileTime(kMarch5th2024 + 12345);  // fractions are cut
    ASSERT_TRUE(file.SetFileTimes(&march, nullptr, nullptr).IsSuccess());
    EXPECT_EQ(meta[L"CreationTime_UTC"], L"2024-03-05 00:00:00");
    // A time with a zero half is left alone.
    const std::wstring access = meta[L"LastAccessTime_UTC"];
    const FILETIME lowZero = FileTime(kMarch5th2024 & 0xFFFFFFFF00000000ull);
    EXPECT_TRUE(file.SetFileTimes(nullptr, &lowZero, nullptr).IsSuccess());
    EXPECT_EQ(meta[L"LastAccessTime_UTC"], access);
    // 1969: no calendar text for it; an error value, nothing written.
    const FILETIME old = FileTime(platform::kFileTimeUnixEpoch - 864000000000ull);
    EXPECT_EQ(file.SetFileTimes(nullptr, &old, nullptr), CQorError(E_INVALIDARG));
    EXPECT_EQ(meta[L"LastAccessTime_UTC"], access);

    CFileStatus status;
    status.m_attribute = 0x21;
    status.m_mtime = CTime(1709596800);
    EXPECT_TRUE(file.SetFileStatus(status).IsSuccess());
    EXPECT_EQ(meta[L"Attributes"], L"33");
    EXPECT_EQ(meta[L"LastWriteTime_UTC"], L"2024-03-05 00:00:00");
    status.m_ctime = CTime(-5);
    EXPECT_EQ(file.SetFileStatus(status), CQorError(E_INVALIDARG));
}

TEST_F(CloudFileTest, StatusCarriesTimesSizeAttributesAndName)
{
    const DWORD crc = CQorAwsFile(AwsPath(), CQorStorageOperation(), nullptr).GetEncryptionCRC();
    auto& blob = Put(L"s.wav", crc);
    blob.meta[L"CreationTime_UTC"] = L"1960-01-01 00:00:00";  // no calendar time: the write time stands in
    blob.meta[L"LastAccessTime_UTC"] = L"2024-03-05 00:00:00";
    blob.meta[L"LastWriteTime_UTC"] = L"2024-03-05 00:00:00";
    blob.meta[L"Attributes"] = L"32";
    CQorAwsFile file(AwsPath(), CQorStorageOperation(), nullptr);
    ASSERT_TRUE(file.Open(L"s.wav", CFile::modeRead, COpenFileParams()).IsSuccess());
    CFileStatus status;
    ASSERT_TRUE(file.GetFileStatus(status).IsSuccess());
    EXPECT_EQ(status.m_mtime.GetTime(), 1709596800);
    EXPECT_EQ(status.m_ctime.GetTime(), 1709596800);
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(status.m_attribute, 32);
    EXPECT_EQ(std::wstring(status.m_szFullName), L"qoraws://S/s.wav");
    tagSTATSTG stat{};
    ASSERT_TRUE(file.GetFileSTATSTG(stat).IsSuccess());
    EXPECT_EQ(stat.cbSize.QuadPart, 3u);
    EXPECT_EQ(Value(stat.mtime), kMarch5th2024);
}

TEST_F(CloudFileTest, DeleteOnCloseAndAfterAFailedOpen)
{
    CQorAzFile file(AzPath(), CQorAzOperation(), nullptr);
    ASSERT_TRUE(file.Open(L"tmp.wav", CFile::modeWrite | CQorFile::modeDeleteOnClose, COpenFileParams())
                    .IsSuccess());
    EXPECT_TRUE(file.CloseFile(0).IsSuccess());
    EXPECT_EQ(m_engine.store.deleted, std::vector<std::wstring>{L"tmp.wav"});
    EXPECT_EQ(m_engine.store.blobs.count(L"tmp.wav"), 0u);

    m_engine.store.refuseDelete = true;
    ASSERT_TRUE(file.Open(L"tmp.wav", CFile::modeWrite | CQorFile::modeDeleteOnClose, COpenFileParams())
                    .IsSuccess());
    EXPECT_EQ(file.CloseFile(0).GetDisplayName(), CString(L"delete refused"));

    // A failed open keeps the name, so CloseFile(1) deletes that blob.
    m_engine.store.refuseDelete = false;
    m_engine.store.refuseUpload = true;
    EXPECT_EQ(file.Open(L"\\probe", CFile::modeWrite, COpenFileParams()).GetDisplayName(),
              CString(L"the store takes no writes"));
    EXPECT_TRUE(file.CloseFile(1).IsSuccess());
    EXPECT_EQ(m_engine.store.deleted.back(), L"probe");
}

// ---- the real engines against the emulators

struct AzureKind {
    using Path = CAzurePath;
    static bool Up() { return cloudtest::Emulators::Get().AzureUp(); }
    static std::string Why() { return cloudtest::Emulators::Get().AzureWhy(); }
    static std::shared_ptr<Path> Make(const CString& container)
    {
        CAzureConnection c(L"Emulated");
        c.GetTargetGB() = 1;
        c.GetAZConnection() = cloudtest::Emulators::Get().AzureConnection(container);
        return std::make_shared<Path>(c);
    }
};

struct AwsKind {
    using Path = CAwsPath;
    static bool Up() { return cloudtest::Emulators::Get().S3Up(); }
    static std::string Why() { return cloudtest::Emulators::Get().S3Why(); }
    static std::shared_ptr<Path> Make(const CString& container)
    {
        CAwsConnection c(L"Emulated");
        c.GetTargetGB() = 1;
        c.GetConnection() = cloudtest::Emulators::Get().S3Connection(container);
        return std::make_shared<Path>(c);
    }
};

template <class Kind>
class CloudFileEmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Kind::Up())
            GTEST_SKIP() << "storage emulator not available: " << Kind::Why();
    }
};

using Kinds = ::testing::Types<AzureKind, AwsKind>;
TYPED_TEST_SUITE(CloudFileEmulatorTest, Kinds);

TYPED_TEST(CloudFileEmulatorTest, RecordingWrittenReadRangedAndDeleted)
{
    auto path = TypeParam::Make(L"recordings");
    std::vector<BYTE> data(300000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 31 + 7);

    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(path->OpenPathFile(file, L"\\2024\\01\\call.wav", CFile::modeWrite, COpenFileParams()).IsSuccess());
    DWORD written = 0;
    ASSERT_TRUE(file->Write(data.data(), static_cast<DWORD>(data.size()), &written).IsSuccess());
    EXPECT_EQ(written, data.size());
    ASSERT_TRUE(file->SetFileAttributesW(0x20).IsSuccess());
    const FILETIME march = FileTime(kMarch5th2024);
    ASSERT_TRUE(file->SetFileTimes(&march, nullptr, nullptr).IsSuccess());
    const FILETIME old = FileTime(platform::kFileTimeUnixEpoch - 10000000ull);
    EXPECT_EQ(file->SetFileTimes(&old, nullptr, nullptr), CQorError(E_INVALIDARG));
    ASSERT_TRUE(file->CloseFile(0).IsSuccess());

    ASSERT_TRUE(path->OpenPathFile(file, L"2024\\01\\call.wav", CFile::modeRead, COpenFileParams()).IsSuccess());
    CFileStatus status;
    ASSERT_TRUE(file->GetFileStatus(status).IsSuccess());
    EXPECT_EQ(status.m_size, data.size());
    EXPECT_EQ(status.m_attribute, 0x20);
    EXPECT_EQ(status.m_ctime.GetTime(), 1709596800);
    EXPECT_EQ(file->GetRealFilePath(), CString(L"") + path->Display() + L"/2024\\01\\call.wav");
    std::vector<BYTE> back(data.size() + 10);
    DWORD read = 0;
    ASSERT_TRUE(file->Read(back.data(), static_cast<DWORD>(back.size()), read).IsSuccess());
    ASSERT_EQ(read, data.size());
    back.resize(read);
    EXPECT_TRUE(back == data);
    LONGLONG position = 0;
    ASSERT_TRUE(file->SetFilePointer(123456, 0, &position).IsSuccess());
    BYTE part[16];
    ASSERT_TRUE(file->Read(part, sizeof part, read).IsSuccess());
    ASSERT_EQ(read, sizeof part);
    EXPECT_TRUE(std::equal(part, part + sizeof part, data.begin() + 123456));
    // Writing a file opened for reading is refused with the engine's reason.
    EXPECT_TRUE(file->Write("x", 1, nullptr).IsFailed());
    file->CloseFile(0);

    DWORD free = 0;
    ASSERT_TRUE(path->GetAvailableSizeMB(free).IsSuccess());
    EXPECT_LE(free, 1024u);
    ASSERT_TRUE(path->DeletePathFile(L"2024\\01\\call.wav").IsSuccess());
    EXPECT_TRUE(path->OpenPathFile(file, L"2024\\01\\call.wav", CFile::modeRead, COpenFileParams()).IsFailed());
    EXPECT_FALSE(file);
}

TYPED_TEST(CloudFileEmulatorTest, PathInfoProbesTheStore)
{
    auto path = TypeParam::Make(L"probes");
    CPathInfo info;
    const CQorError result = path->GetPathInfo(info);
    ASSERT_TRUE(result.IsSuccess()) << result.GetDisplayName().GetString();
    EXPECT_EQ(info.m_writable, 1);
    EXPECT_EQ(info.m_readable, 1);
    EXPECT_EQ(info.m_availableMB, 1024u);  // the probe is gone again

    CQorError error;
    std::shared_ptr<CQorPath> broken = TypeParam::Make(L"Not_A_Valid_Container!");
    EXPECT_EQ(broken->IsPathAccesible(1, error), 0);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_FALSE(error.GetDisplayName().IsEmpty());
}

}  // namespace
