// The queue-status record of the queue broadcasts: its four archive
// versions byte by byte, the plain and encrypted text forms, equality, its
// JSON, and the record carried in broadcast 214/215.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/file.h"
#include "sharedcore/entities/queuestatus.h"
#include "sharedcore/serverlink/broadcastqueueinfo.h"
#include "entitiestest.h"

namespace {

std::vector<BYTE> Store(CQueueStatusForBroadcast& r, CQorError* result = nullptr)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const CQorError e = r.SerializeQor(ar);
        if (result != nullptr)
            *result = e;
    }
    const ULONGLONG length = file.GetLength();
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

CQorError Load(std::vector<BYTE> bytes, CQueueStatusForBroadcast& r)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return r.SerializeQor(ar);
}

CQueueStatusForBroadcast Sample()
{
    CQueueStatusForBroadcast r;
    r.m_nQueueID = 7;
    r.m_strText = L"Collections \x00e9";
    r.m_SL = 0.5f;
    r.m_AgFree = 3;
    r.m_MaxWaitTime = 40;
    r.m_PToAgents = 5;
    r.m_PClosedTotal = 10;
    r.m_PClosedIVR = 3;
    r.m_PClosed = 2;
    r.m_statusTime = CQorTime(1767600000);
    r.m_predictiveRunning = 1;
    return r;
}

}  // namespace

TEST(QueueStatus, VersionsAndTextForms)
{
    // A default record: version byte 3, id -1, text as a 0 count and an
    // empty one-byte-prefixed string, then the fixed 81 further bytes.
    CQueueStatusForBroadcast empty;
    const std::vector<BYTE> bytes = Store(empty);
    ASSERT_EQ(bytes.size(), 1u + 4u + 2u + 1u + 81u);
    EXPECT_EQ((std::vector<BYTE>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<BYTE>{3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
    CQueueStatusForBroadcast back = Sample();
    ASSERT_TRUE(Load(bytes, back).IsSuccess());
    EXPECT_TRUE(back == CQSBEmpty);

    CQueueStatusForBroadcast sample = Sample();
    CQueueStatusForBroadcast read;
    ASSERT_TRUE(Load(Store(sample), read).IsSuccess());
    EXPECT_TRUE(read == sample);

    // Encrypted: the text is the socket key's cipher and reads back only as
    // an encrypted record; a plain reader refuses it, and the reverse.
    CQueueStatusForBroadcast secret = Sample();
    secret.SetEncrypted(1);
    const std::vector<BYTE> cipher = Store(secret);
    CQueueStatusForBroadcast plainReader;
    EXPECT_EQ(Load(cipher, plainReader).GetCode(), static_cast<LONG>(0x80004001));
    CQueueStatusForBroadcast cipherReader;
    cipherReader.SetEncrypted(1);
    ASSERT_TRUE(Load(cipher, cipherReader).IsSuccess());
    EXPECT_STREQ(cipherReader.m_strText.GetString(), sample.m_strText.GetString());
    EXPECT_TRUE(cipherReader == sample) << "the encrypted flag takes no part";
    CQueueStatusForBroadcast wantsCipher;
    wantsCipher.SetEncrypted(1);
    EXPECT_EQ(Load(Store(sample), wantsCipher).GetCode(), static_cast<LONG>(0x80004001));

    // A version-0 body leaves the later fields as they were.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << BYTE(0);
        sample.Serialize0(ar);
    }
    const ULONGLONG length = file.GetLength();
    BYTE* data = file.Detach();
    std::vector<BYTE> v0(data, data + length);
    std::free(data);
    EXPECT_EQ(v0.size(), 1u + 71u + 2u + 1u + CUtils::StringtoUTF8(sample.m_strText).GetLength());
    CQueueStatusForBroadcast older;
    older.m_MaxWaitTime = 99;
    older.m_PClosedIVR = 98;
    older.m_PRinging = 97;
    ASSERT_TRUE(Load(v0, older).IsSuccess());
    EXPECT_EQ(older.m_MaxWaitTime, 99);
    EXPECT_EQ(older.m_PClosedIVR, 98);
    EXPECT_EQ(older.m_PRinging, 97);
    EXPECT_EQ(older.m_AgFree, 3);

    // Cut short: an error, never an exception.
    std::vector<BYTE> cut = Store(sample);
    cut.resize(cut.size() - 3);
    CQueueStatusForBroadcast truncated;
    EXPECT_TRUE(Load(cut, truncated).IsFailed());
}

TEST(QueueStatus, JsonAndDerivedValues)
{
    const CQueueStatusForBroadcast r = Sample();
    EXPECT_EQ(r.GetPredictiveLeadsToAgents(), 10u);
    JSONVALUE v;
    r.ToJson(v);
    ASSERT_TRUE(v.IsObject());
    EXPECT_EQ(v.MemberCount(), 23u);
    EXPECT_EQ(v["SL"].GetDouble(), 0.5);
    EXPECT_EQ(v["MaxWaitTime"].GetUint(), 40u);
    JSONVALUE number(5);
    r.ToJson(number);
    EXPECT_TRUE(number.IsInt()) << "a value that is not an object stays as it was";

    CQueueStatusForBroadcast nan = r;
    nan.m_SL = std::numeric_limits<float>::quiet_NaN();
    CQueueStatusForBroadcast other = nan;
    EXPECT_FALSE(nan == other) << "a service level that is no number is never equal";
}

TEST(QueueStatus, CarriedInTheQueueBroadcast)
{
    CBroadcastQueueInfo info;
    info.m_nQueueID = 7;
    info.m_nPredictive = 1;
    info.m_record = Sample();
    for (int encrypted : {0, 1}) {
        CSockMessagePtr message = info.FormatSockMessage(encrypted);
        ASSERT_TRUE(message) << encrypted;
        EXPECT_EQ(message->GetMsgID(), static_cast<UINT>(encrypted ? BCAST_QUEUE_INFO_ENC : BCAST_QUEUE_INFO));
        CBroadcastQueueInfo read;
        ASSERT_TRUE(read.LoadFromSockMessage(message.get())) << encrypted;
        EXPECT_EQ(read.m_nQueueID, 7);
        EXPECT_EQ(read.m_bEncrypted, encrypted);
        EXPECT_STREQ(read.m_record.m_strText.GetString(), Sample().m_strText.GetString());
        EXPECT_EQ(read.m_record.m_AgFree, 3);
    }
}
