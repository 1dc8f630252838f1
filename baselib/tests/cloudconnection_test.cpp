// Cloud connections: equality, copying, the persisted form (golden bytes)
// and the process-wide holders.
#include <gtest/gtest.h>

#include <string>

#include "baselib/paths/cloudconnection.h"
#include "toolbox/tests/cloud_archive_util.h"

namespace {

using cloudtest::WideField;

template <class Connection>
std::string Stored(Connection& connection)
{
    return cloudtest::StoredBytes(
        [&](CArchive& archive) { EXPECT_TRUE(connection.SerializeQor(archive).IsSuccess()); });
}

template <class Connection>
CQorError Loaded(Connection& connection, const std::string& bytes, ULONGLONG* end = nullptr)
{
    CQorError result;
    const ULONGLONG position =
        cloudtest::LoadBytes(bytes, [&](CArchive& archive) { result = connection.SerializeQor(archive); });
    if (end != nullptr)
        *end = position;
    return result;
}

TEST(CloudConnection, EqualityIgnoresTargetButNotAliasCaseOrRecord)
{
    CAzureConnection a(L"Rec"), b(L"Rec");
    EXPECT_EQ(a.GetTargetGB(), 102400u);
    EXPECT_TRUE(a == b);
    b.GetTargetGB() = 5;
    EXPECT_TRUE(a == b);
    b.GetAZConnection().PutContainerName(L"other");
    EXPECT_TRUE(a != b);
    b = a;
    b.GetAZConnection().PutAccountKey(L"k");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(CAzureConnection(L"rec") != a);
    CAwsConnection x(L"A"), y(L"A");
    y.GetConnection().Set(KEY_ServiceURL, L"http://s3");
    EXPECT_TRUE(x != y);
}

TEST(CloudConnection, CopiesOwnTheirRecordAndSelfAssignmentKeepsAll)
{
    CAzureConnection a(L"Rec");
    a.GetTargetGB() = 7;
    a.GetAZConnection().PutUseEncryption(true);
    CAzureConnection copy(a);
    copy.GetAZConnection().PutUseEncryption(false);
    EXPECT_TRUE(a.GetAZConnection().GetUseEncryption());
    auto& self = a;
    a = self;
    EXPECT_EQ(a.GetAlias(), CString(L"Rec"));
    EXPECT_EQ(a.GetTargetGB(), 7u);
    EXPECT_TRUE(a.GetAZConnection().GetUseEncryption());
}

TEST(CloudConnection, AzureRecordHasItsGoldenBytesAndReadsBack)
{
    CAzureConnection a(L"Rec");
    a.GetTargetGB() = 100;
    a.GetAZConnection().PutContainerName(L"c");
    a.GetAZConnection().PutUseEncryption(true);
    a.GetAZConnection().PutAccountName(L"n");
    const std::string expected = std::string("\x00", 1) + WideField(u"Rec") + std::string("\x64\x00\x00\x00", 4) +
                                 WideField(u"c") + "\x01" + std::string("\x01\x00\x00\x00", 4) +
                                 WideField(u"AccountName") + WideField(u"n");
    EXPECT_EQ(Stored(a), expected);

    CAzureConnection back(L"x");
    back.GetAZConnection().Set(L"Kept", L"1");
    ASSERT_TRUE(Loaded(back, expected).IsSuccess());
    EXPECT_EQ(back.GetTargetGB(), 100u);
    EXPECT_EQ(back.GetAZConnection().GetAppSettings().size(), 2u);  // loading adds
    back.GetAZConnection().GetAppSettings().erase(L"Kept");
    EXPECT_TRUE(back == a);
}

TEST(CloudConnection, AwsRecordHasNoFlagByte)
{
    CAwsConnection a(L"S3");
    a.GetConnection().PutContainerName(L"b");
    const std::string expected = std::string("\x00", 1) + WideField(u"S3") + std::string("\x00\x90\x01\x00", 4) +
                                 WideField(u"b") + std::string("\x00\x00\x00\x00", 4);
    EXPECT_EQ(Stored(a), expected);
    CAwsConnection back;
    ASSERT_TRUE(Loaded(back, expected).IsSuccess());
    EXPECT_TRUE(back == a);
    EXPECT_EQ(back.GetTargetGB(), 102400u);
}

TEST(CloudConnection, BadRecordsAreRefused)
{
    CAzureConnection c(L"old");
    ULONGLONG end = 0;
    const CQorError version = Loaded(c, std::string("\x01\x00\x00", 3), &end);
    EXPECT_EQ(version.GetDisplayName(), CString(L"Unknown serialize version 1"));
    EXPECT_EQ(end, 1u);  // nothing after the version byte is read
    EXPECT_EQ(c.GetAlias(), CString(L"old"));

    // The toolbox record ends early: its own failure text.
    const std::string shortRecord = std::string("\x00", 1) + WideField(u"n") + std::string("\x01\x00\x00\x00", 4) +
                                    WideField(u"c") + "\x00" + std::string("\x02\x00\x00\x00", 4);
    EXPECT_EQ(Loaded(c, shortRecord).GetDisplayName(), CString(L"CQorAzConnection::Serialize() failed!"));
    EXPECT_EQ(c.GetAlias(), CString(L"n"));
    CAwsConnection aws;
    EXPECT_EQ(Loaded(aws, std::string("\x00", 1) + WideField(u"n") + std::string("\x01\x00\x00\x00", 4) +
                              WideField(u"c") + std::string("\x02\x00\x00\x00", 4))
                  .GetDisplayName(),
              CString(L"CQorAwsConnection::Serialize() failed!"));

    // The archive ends inside the alias: an error with the archive's text.
    EXPECT_TRUE(Loaded(c, std::string("\x00\xFF\xFE\xFF\x09", 5)).IsFailed());
}

TEST(CloudConnection, HolderKeepsNamedConnections)
{
    CAzureConnectionHolder::DestroySingleton();
    EXPECT_FALSE(CAzureConnectionHolder::IsCreated());
    auto& holder = CAzureConnectionHolder::GetInstance();
    EXPECT_TRUE(CAzureConnectionHolder::IsCreated());

    CAzureConnection kept(L"unchanged");
    EXPECT_EQ(holder.GetConnection(L"none", kept), 0);
    EXPECT_EQ(kept.GetAlias(), CString(L"unchanged"));

    EXPECT_EQ(holder.SetConnection(L"main", CAzureConnection(L"first")), 1);
    EXPECT_EQ(holder.SetConnection(L"main", CAzureConnection(L"second")), 1);
    EXPECT_EQ(holder.SetConnection(L"Main", CAzureConnection(L"third")), 1);
    CAzureConnection got;
    ASSERT_EQ(holder.GetConnection(L"main", got), 1);
    EXPECT_EQ(got.GetAlias(), CString(L"second"));
    ASSERT_EQ(holder.GetConnection(L"Main", got), 1);
    EXPECT_EQ(got.GetAlias(), CString(L"third"));

    CAzureConnectionHolder::DestroySingleton();
    EXPECT_FALSE(CAzureConnectionHolder::IsCreated());
    EXPECT_EQ(CAzureConnectionHolder::GetInstance().GetConnection(L"main", got), 0);
    CAzureConnectionHolder::DestroySingleton();
}

}  // namespace
