// Cloud storage paths over an in-memory engine: texts, sameness, the
// persisted record (golden bytes), free space, the write probe and the
// path report.
#include <gtest/gtest.h>

#include <string>

#include "baselib/buffers/qorcloudfile.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/cloudpath.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/tests/cloud_engine_double.h"
#include "platform/file.h"
#include "platform/winerror.h"
#include "toolbox/tests/cloud_archive_util.h"

namespace {

using cloudtest::WideField;

std::string Bytes(const CSmartBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetReadBuffer(0)),
                       static_cast<std::size_t>(buffer.GetUsedSize()));
}

CAzureConnection AzConnection(const CString& alias, DWORD targetGB = 100)
{
    CAzureConnection c(alias);
    c.GetTargetGB() = targetGB;
    c.GetAZConnection().PutContainerName(L"calls");
    return c;
}

CAwsConnection AwsConnection(const CString& alias, DWORD targetGB = 100)
{
    CAwsConnection c(alias);
    c.GetTargetGB() = targetGB;
    c.GetConnection().PutContainerName(L"calls");
    return c;
}

TEST(CloudEngineLoad, ToolboxIsLoadedOnFirstUse)
{
    // No engine is installed by this test: the first use loads toolbox,
    // which installs its own, and later uses find it.
    CString error;
    IQorCloudEngine* engine = GetCloudEngine(&error);
    ASSERT_NE(engine, nullptr) << error.GetString();
    EXPECT_EQ(GetCloudEngine(), engine);
    EXPECT_TRUE(engine->NewAzBlob());
    EXPECT_TRUE(engine->NewAwsBlob());
}

class CloudPathTest : public ::testing::Test
{
protected:
    clouddouble::CEngine m_engine;
    clouddouble::ScopedEngine m_installed{m_engine};
};

TEST_F(CloudPathTest, DisplayShowsOnlyTheAlias)
{
    CAzureConnection c = AzConnection(L"Recordings");
    c.GetAZConnection().PutAccountKey(L"secret-key");
    EXPECT_EQ(CAzurePath(c).Display(), CString(L"qorazure://Recordings"));
    EXPECT_EQ(CAwsPath(AwsConnection(L"Recordings")).Display(), CString(L"qoraws://Recordings"));
    EXPECT_EQ(CAzurePath::Create()->Display(), CString(L"qorazure://"));
    EXPECT_EQ(CAwsPath::Create()->GetPathType(), CQorPath::PT_AWS);
}

TEST_F(CloudPathTest, SamePathComparesAliasAndRecordNotTarget)
{
    const CAzurePath path(AzConnection(L"A"));
    EXPECT_EQ(path.SamePath(std::make_shared<CAzurePath>(AzConnection(L"A", 5))), 1);
    EXPECT_EQ(path.SamePath(std::make_shared<CAwsPath>(AwsConnection(L"A"))), 0);
    EXPECT_EQ(path.SamePath(nullptr), 0);
    CAzureConnection other = AzConnection(L"A");
    other.GetAZConnection().PutContainerName(L"x");
    EXPECT_EQ(path.SamePath(std::make_shared<CAzurePath>(other)), 0);
    EXPECT_EQ(path.SamePath(std::make_shared<CAzurePath>(AzConnection(L"a"))), 0);
}

TEST_F(CloudPathTest, RecordsHaveTheirGoldenBytesAndLoadThroughTheRegistry)
{
    CAzureConnection c = AzConnection(L"R");
    c.GetAZConnection().PutAccountName(L"n");
    const std::string azure = std::string("\x01\x00\x04\x00\x00\x00", 6) + WideField(u"R") +
                              std::string("\x64\x00\x00\x00", 4) + WideField(u"calls") + std::string("\x00", 1) +
                              std::string("\x01\x00\x00\x00", 4) + WideField(u"AccountName") + WideField(u"n");
    CSmartBufferPtr buffer(new CSmartBuffer());
    ASSERT_TRUE(CQorPathUtil::Save(buffer.get(), std::make_shared<CAzurePath>(c)).IsSuccess());
    EXPECT_EQ(Bytes(*buffer), azure);
    std::shared_ptr<CQorPath> loaded;
    ASSERT_TRUE(CQorPathUtil::Load(buffer.get(), loaded).IsSuccess());
    auto az = std::dynamic_pointer_cast<CAzurePath>(loaded);
    ASSERT_TRUE(az);
    EXPECT_EQ(az->GetAzureConnection().GetTargetGB(), 100u);
    EXPECT_EQ(CQorPathUtil::SamePath(loaded, std::make_shared<CAzurePath>(c)), 1);

    const std::string aws = std::string("\x01\x00\x06\x00\x00\x00", 6) + WideField(u"S") +
                            std::string("\x64\x00\x00\x00", 4) + WideField(u"calls") +
                            std::string("\x00\x00\x00\x00", 4);
    CString text;
    ASSERT_TRUE(CQorPathUtil::Save(text, std::make_shared<CAwsPath>(AwsConnection(L"S"))).IsSuccess());
    EXPECT_EQ(text.Find(L"0100060000"), 0) << text.GetString();
    std::shared_ptr<CQorPath> fromText;
    ASSERT_TRUE(CQorPathUtil::Load(text, fromText).IsSuccess());
    EXPECT_EQ(fromText->Display(), CString(L"qoraws://S"));
    CSmartBufferPtr awsBuffer(new CSmartBuffer());
    ASSERT_TRUE(CQorPathUtil::Save(awsBuffer.get(), fromText).IsSuccess());
    EXPECT_EQ(Bytes(*awsBuffer), aws);
}

TEST_F(CloudPathTest, UnknownVersionIsRefused)
{
    std::shared_ptr<CQorPath> loaded;
    const CQorError result = CQorPathUtil::Load(CString(L"010004000200"), loaded);
    EXPECT_EQ(result.GetDisplayName(), CString(L"Unknown serialize version 2"));
}

TEST_F(CloudPathTest, AvailableSpaceIsTargetLessUsed)
{
    const struct {
        LONGLONG used;
        DWORD expected;
    } cases[] = {{53687091200LL, 51200}, {1048575, 102400}, {0, 102400}, {200LL * 1024 * 1048576, 0}};
    const CAzurePath az(AzConnection(L"A", 100));
    const CAwsPath aws(AwsConnection(L"A", 100));
    for (const auto& c : cases) {
        m_engine.store.spaceUsed = c.used;
        DWORD free = 1;
        EXPECT_TRUE(az.GetAvailableSizeMB(free).IsSuccess());
        EXPECT_EQ(free, c.expected) << c.used;
        free = 1;
        EXPECT_TRUE(aws.GetAvailableSizeMB(free).IsSuccess());
        EXPECT_EQ(free, c.expected) << c.used;
    }
    m_engine.store.failSpace = true;
    DWORD free = 7;
    EXPECT_EQ(az.GetAvailableSizeMB(free).GetDisplayName(), CString(L"space query failed"));
    EXPECT_EQ(free, 0u);
    free = 7;
    EXPECT_EQ(aws.GetAvailableSizeMB(free).GetDisplayName(), CString(L"space query failed"));
    EXPECT_EQ(free, 0u);
}

TEST_F(CloudPathTest, DeleteUsesTheNameAsGivenWhileOpenTrimsIt)
{
    const CAzurePath path(AzConnection(L"A"));
    EXPECT_TRUE(path.DeletePathFile(L"\\x.wav").IsSuccess());
    ASSERT_EQ(m_engine.store.deleted.size(), 1u);
    EXPECT_EQ(m_engine.store.deleted[0], L"\\x.wav");
    std::shared_ptr<CQorFile> file;
    EXPECT_TRUE(path.OpenPathFile(file, L"\\x.wav", CFile::modeWrite, COpenFileParams()).IsSuccess());
    EXPECT_EQ(m_engine.store.opened.back(), L"x.wav");
    m_engine.store.refuseDelete = true;
    EXPECT_EQ(path.DeletePathFile(L"x.wav").GetDisplayName(), CString(L"delete refused"));
}

TEST_F(CloudPathTest, OpenPathFileHandsOutAFileOverACopyOrNothing)
{
    const CAwsPath path(AwsConnection(L"A"));
    std::shared_ptr<CQorFile> file = std::make_shared<CQorAwsFile>(nullptr, CQorStorageOperation(), nullptr);
    EXPECT_TRUE(path.OpenPathFile(file, L"missing.wav", CFile::modeRead, COpenFileParams()).IsFailed());
    EXPECT_FALSE(file);
    ASSERT_TRUE(path.OpenPathFile(file, L"new.wav", CFile::modeWrite, COpenFileParams()).IsSuccess());
    ASSERT_TRUE(file);
    EXPECT_NE(file->GetQorPath().get(), &path);
    EXPECT_EQ(CQorPathUtil::SamePath(file->GetQorPath(), std::make_shared<CAwsPath>(path)), 1);
}

TEST_F(CloudPathTest, PathInfoReportsEachFailure)
{
    const CAzurePath path(AzConnection(L"A"));
    m_engine.store.spaceUsed = 0;
    CPathInfo info;
    ASSERT_TRUE(path.GetPathInfo(info).IsSuccess());
    EXPECT_EQ(info.m_writable, 1);
    EXPECT_EQ(info.m_readable, 1);
    EXPECT_EQ(info.m_availableMB, 102400u);
    // The probe was written with its metadata and deleted again.
    ASSERT_EQ(m_engine.store.deleted.size(), 1u);
    EXPECT_TRUE(m_engine.store.blobs.empty());
    EXPECT_GE(m_engine.store.metadataWrites, 5);
    CQorError error;
    EXPECT_EQ(path.IsPathAccesible(1, error), 1);
    EXPECT_EQ(path.IsPathAccesible(0, error), 1);

    m_engine.store.refuseUpload = true;
    CQorError result = path.GetPathInfo(info);
    EXPECT_EQ(info.m_writable, 0);
    EXPECT_EQ(info.m_readable, 1);
    EXPECT_EQ(result.GetDisplayName().Find(L"errWritable:'the store takes no writes'; "), 0)
        << result.GetDisplayName().GetString();
    EXPECT_EQ(path.IsPathAccesible(1, error), 0);
    EXPECT_EQ(error.GetDisplayName(), CString(L"the store takes no writes"));

    m_engine.store.refuseUpload = false;
    m_engine.store.refuseDelete = true;
    result = path.GetPathInfo(info);
    EXPECT_EQ(info.m_writable, 1);
    EXPECT_EQ(info.m_readable, 1);
    EXPECT_EQ(result.GetDisplayName(), CString(L"errDelete:'delete refused'; "));

    m_engine.store.refuseDelete = false;
    m_engine.store.failSpace = true;
    result = path.GetPathInfo(info);
    EXPECT_EQ(info.m_writable, 1);
    EXPECT_EQ(info.m_readable, 0);
    EXPECT_EQ(result.GetDisplayName(), CString(L"errFreeSpace:'space query failed'; "));
    EXPECT_EQ(path.IsPathAccesible(0, error), 0);
}

}  // namespace
