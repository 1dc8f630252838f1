// Column information: the type codes of the server's type names, the cache
// keyed by table and column without case, misses asked again, and the
// locked array it is built on.
#include <gtest/gtest.h>

#include "testsupport/recordingsink.h"
#include "sharedcore/entities/fieldinfo.h"
#include "sharedcore/framework/appdbsettings.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "testsupport/centredatabase.h"

namespace {

class CentreApp : public CQorAppCommon
{
public:
    CentreApp() : CQorAppCommon(L"FieldInfoTest") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
};

}  // namespace

TEST(FieldInfo, TypeCodesOfTheServersTypeNames)
{
    const struct {
        const wchar_t* name;
        DWORD code;
    } cases[] = {{L"NVARCHAR", 11}, {L"varchar", 10}, {L"int", 4},     {L"BigInt", 101}, {L"datetime", 7},
                 {L"text", 9},      {L"nchar", 2},    {L"bit", 1},     {L"varchar2", 10}, {L"number", 4},
                 {L"mediumtext", 0}, {L"", 0},        {L"tinyint", 0}, {L"nclob", 9}};
    for (const auto& c : cases)
        EXPECT_EQ(CQorFieldInfoArray::TypeFromName(c.name), c.code) << CStringA(c.name).GetString();
}

TEST(FieldInfo, InsertBeyondTheEndGrowsWithDefaultRecords)
{
    CQorFieldInfoArray array;
    CQorFieldInfo r;
    r.m_strName = L"A";
    array.Add(r);
    array.Add(r);
    r.m_strName = L"F";
    array.InsertAt(5, r);
    ASSERT_EQ(array.GetSize(), 6);
    EXPECT_TRUE(array.GetAt(3).m_strName.IsEmpty());
    EXPECT_STREQ(array.GetAt(5).m_strName.GetString(), L"F");
    EXPECT_ANY_THROW(array.InsertAt(-1, r));
    EXPECT_ANY_THROW(array.GetAt(6));
}

TEST(FieldInfo, CachedByTableAndColumnWithoutCaseMissesAskAgain)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CentreApp app;
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");
    qortest::RecordingSink* sink = new qortest::RecordingSink();
    GetSharedCoreLog().SetWriterLog(sink);
    CQorFieldInfoArray& cache = CQorFieldInfoArray::m_Instance;
    cache.Clear();

    const CQorFieldInfo name = cache.GetInfo(L"AGENTS", L"AGENTNAME");
    EXPECT_EQ(name.m_dwSize, 64u);
    EXPECT_EQ(name.m_dwType, 10u);
    EXPECT_STREQ(name.m_strTable.GetString(), L"AGENTS");
    ASSERT_EQ(cache.GetSize(), 1);
    // The cached record answers, even with the database gone.
    app.SetServerConnection(DB_TYPE_MARIADB, L"DRIVER={No such driver}", L"root", L"", L"");
    const CQorFieldInfo again = cache.GetInfo(L"agents", L"agentname");
    EXPECT_EQ(again.m_dwSize, 64u);
    EXPECT_STREQ(again.m_strName.GetString(), L"AGENTNAME");
    app.SetServerConnection(DB_TYPE_MARIADB, connect, L"root", L"", L"");

    const CQorFieldInfo missing = cache.GetInfo(L"Agents", L"NoSuchColumn");
    EXPECT_TRUE(missing.m_strName.IsEmpty());
    EXPECT_EQ(missing.m_dwSize, 0u);
    EXPECT_EQ(sink->Count(L"Agents.NoSuchColumn column info not available!"), 1);
    cache.GetInfo(L"Agents", L"NoSuchColumn");
    EXPECT_EQ(sink->Count(L"Agents.NoSuchColumn column info not available!"), 2) << "a miss is asked again";
    EXPECT_EQ(cache.GetSize(), 1);

    EXPECT_EQ(cache.GetInfo(L"Queues", L"QueueID").m_dwType, 4u);
    EXPECT_EQ(cache.GetInfo(L"O'Brien", L"x'y").m_dwSize, 0u) << "a quote in a name stays inside the call";
    cache.Clear();
    EXPECT_TRUE(cache.IsEmpty());
    GetSharedCoreLog().SetWriterLog(nullptr);
}
