// The cloud store records: keys, operation texts, equality, copying,
// effective encryption and the stored form of the connections.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "baselib/paths/qorstorageparams.h"
#include "toolbox/tests/cloud_archive_util.h"

namespace {

using cloudtest::WideField;

template <class Record>
std::string Stored(Record& record, BOOL* ok = nullptr, unsigned version = 0)
{
    return cloudtest::StoredBytes([&](CArchive& archive) {
        const BOOL result = record.Serialize(archive, version);
        if (ok != nullptr)
            *ok = result;
    });
}

template <class Record>
BOOL Load(Record& record, const std::string& bytes, ULONGLONG* endPosition = nullptr, unsigned version = 0)
{
    BOOL result = FALSE;
    const ULONGLONG end =
        cloudtest::LoadBytes(bytes, [&](CArchive& archive) { result = record.Serialize(archive, version); });
    if (endPosition != nullptr)
        *endPosition = end;
    return result;
}

TEST(QorStorageRecords, KeysHaveTheirTexts)
{
    EXPECT_STREQ(KEY_StorageConnectionString, L"StorageConnectionString");
    EXPECT_STREQ(KEY_ForcePathStyle, L"ForcePathStyle");
    EXPECT_STREQ(KEY_UseHttp, L"UseHttp");
    EXPECT_STREQ(KEY_AZ_UseEncryption, L"UseEncryption");
    EXPECT_STREQ(KEY_AZ_VaultUri, L"VaultUri");
    EXPECT_STREQ(KEY_AZ_KeyID, L"KeyID");
}

TEST(QorStorageRecords, OperationTextsBothWays)
{
    const struct {
        const wchar_t* text;
        StorageOperation value;
    } cases[] = {{L"upload", SO_Upload}, {L"DOWNLOAD", SO_Download}, {L"Delete", SO_Delete},
                 {L"delete", SO_Delete}, {L"copy", SO_None},          {L"", SO_None}};
    for (const auto& c : cases)
        EXPECT_EQ(GetStorageOperation(CString(c.text)), c.value) << c.text;
    EXPECT_EQ(GetStorageOperation(SO_Upload), CString(L"upload"));
    EXPECT_EQ(GetStorageOperation(SO_Delete), CString(L"delete"));
    EXPECT_EQ(GetStorageOperation(SO_None), CString());
    EXPECT_EQ(GetStorageOperation(static_cast<StorageOperation>(7)), CString());
}

TEST(QorStorageRecords, ReadingASettingAddsItsKey)
{
    CQorAwsConnection fresh, read;
    EXPECT_TRUE(read.GetAccountKey().empty());
    EXPECT_NE(read, fresh);
    EXPECT_EQ(read.GetAppSettings().count(KEY_AccountKey), 1u);
    CQorAzConnection az;
    az.GetVaultUri() = L"https://vault";
    EXPECT_EQ(az.Get(KEY_AZ_VaultUri), L"https://vault");
}

TEST(QorStorageRecords, EqualityAndCopying)
{
    CQorAzConnection a;
    a.PutContainerName(L"calls");
    a.PutAccountName(L"acct");
    CQorAzConnection b(a);
    EXPECT_EQ(a, b);
    b.PutUseEncryption(true);
    EXPECT_NE(a, b);
    b = a;
    b.PutContainerName(L"Calls");  // exact comparison
    EXPECT_NE(a, b);

    CQorAzOperation op;
    op.PutSourceName(L"x.wav");
    CQorAzParams p1(a, op), p2(a, op);
    p1.PutErrorDescription(L"failed");
    EXPECT_EQ(p1, p2);  // the error takes no part
    CQorAzParams copied(p1);
    EXPECT_TRUE(copied.GetErrorDescription().IsEmpty());
    CQorAzParams assigned;
    assigned = p1;
    EXPECT_EQ(assigned.GetErrorDescription(), CString(L"failed"));
    op.PutEncryptionMode(EM_Never);
    EXPECT_NE(p1, CQorAzParams(a, op));

    CQorStorageOperation so;
    CQorStorageOperation other(so);
    other.PutLowerCase(false);
    EXPECT_NE(so, other);
}

TEST(QorStorageRecords, EffectiveEncryptionFollowsTheMode)
{
    const struct {
        EncryptionMode mode;
        bool flag;
        bool expected;
    } cases[] = {{EM_FollowConnection, true, true}, {EM_FollowConnection, false, false}, {EM_Never, true, false},
                 {EM_Always, false, true},          {static_cast<EncryptionMode>(9), true, false}};
    for (const auto& c : cases) {
        CQorAzConnection connection;
        connection.PutUseEncryption(c.flag);
        CQorAzOperation operation;
        operation.PutEncryptionMode(c.mode);
        const CQorAzParams params(connection, operation);
        EXPECT_EQ(params.GetUseEncryption(), c.expected) << c.mode << " " << c.flag;
        EXPECT_EQ(params.GetConnectionUseEncryption(), c.flag);
    }
}

TEST(QorStorageRecords, AwsConnectionStoredFormHasItsGoldenBytes)
{
    CQorAwsConnection c;
    c.PutContainerName(L"rec");
    c.Set(L"B", L"2");
    c.Set(L"A", L"1");  // stored before B
    const std::string expected = WideField(u"rec") + std::string("\x02\x00\x00\x00", 4) + WideField(u"A") +
                                 WideField(u"1") + WideField(u"B") + WideField(u"2");
    BOOL ok = FALSE;
    EXPECT_EQ(Stored(c, &ok), expected);
    EXPECT_TRUE(ok);

    // Loading adds to what the record holds and replaces the container.
    CQorAwsConnection loaded;
    loaded.PutContainerName(L"old");
    loaded.Set(L"C", L"3");
    ASSERT_TRUE(Load(loaded, expected));
    EXPECT_EQ(loaded.GetContainerName(), CString(L"rec"));
    EXPECT_EQ(loaded.GetAppSettings().size(), 3u);
    EXPECT_EQ(loaded.Get(L"C"), L"3");
    EXPECT_EQ(loaded.Get(L"A"), L"1");
}

TEST(QorStorageRecords, AzureConnectionStoredFormCarriesTheFlagByte)
{
    CQorAzConnection c;
    c.PutContainerName(L"r");
    c.PutUseEncryption(true);
    c.PutAccountName(L"n");
    const std::string expected =
        WideField(u"r") + "\x01" + std::string("\x01\x00\x00\x00", 4) + WideField(u"AccountName") + WideField(u"n");
    EXPECT_EQ(Stored(c), expected);

    std::string anyNonZero = expected;
    anyNonZero[WideField(u"r").size()] = '\x07';
    CQorAzConnection loaded;
    ASSERT_TRUE(Load(loaded, anyNonZero));
    EXPECT_TRUE(loaded.GetUseEncryption());
    EXPECT_EQ(loaded, c);
}

TEST(QorStorageRecords, WrongVersionAndShortRecordsAreRefused)
{
    CQorAwsConnection c;
    c.PutContainerName(L"rec");
    BOOL ok = TRUE;
    EXPECT_EQ(Stored(c, &ok, 1), std::string());
    EXPECT_FALSE(ok);
    ULONGLONG position = 99;
    CQorAwsConnection loaded;
    EXPECT_FALSE(Load(loaded, Stored(c), &position, 1));
    EXPECT_EQ(position, 0u);

    // A count that promises more pairs than there are: FALSE, and the pairs
    // read before the end stay.
    CQorAwsConnection shortOne;
    const std::string truncated =
        WideField(u"rec") + std::string("\x05\x00\x00\x00", 4) + WideField(u"A") + WideField(u"1");
    EXPECT_FALSE(Load(shortOne, truncated));
    EXPECT_EQ(shortOne.GetContainerName(), CString(L"rec"));
    EXPECT_EQ(shortOne.Get(L"A"), L"1");

    // A negative count reads no pairs.
    CQorAwsConnection negative;
    EXPECT_TRUE(Load(negative, WideField(u"x") + std::string("\xFF\xFF\xFF\xFF", 4)));
    EXPECT_TRUE(negative.GetAppSettings().empty());
}

TEST(QorStorageRecords, TextsWithNulCharactersRoundTrip)
{
    CQorAwsConnection c;
    c.Set(std::wstring(L"a\0b", 3), std::wstring(L"x\0y", 3));
    CQorAwsConnection back;
    ASSERT_TRUE(Load(back, Stored(c)));
    EXPECT_EQ(back, c);
}

TEST(QorStorageRecords, KeysOrderByUtf16CodeUnits)
{
    // U+10000 is D800 DC00 in UTF-16 and sorts before U+FFFD there.
    CQorAwsConnection c;
    c.Set(std::wstring(1, static_cast<wchar_t>(0xFFFD)), L"a");
    c.Set(std::wstring(1, static_cast<wchar_t>(0x10000)), L"b");
    EXPECT_EQ(c.GetAppSettings().begin()->second, L"b");
}

}  // namespace
