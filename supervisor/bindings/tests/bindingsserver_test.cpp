// The bindings manager against the server double over the demonstration
// centre: the cache equals the seed; a change is one PUT whose effect is in
// the centre's table and in the cache, and a refused one changes neither.
#include <climits>
#include <cwchar>

#include <gtest/gtest.h>

#include "testsupport/ccserver.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "testsupport/centredatabase.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/rest/restrequests.h"

namespace {

constexpr const char* kCredential = "c3VwOnJlc3Q=";  // sup:rest

struct Row {
    int queue, entity, type, skill, manual;
    bool operator==(const Row& o) const
    {
        return queue == o.queue && entity == o.entity && type == o.type && skill == o.skill && manual == o.manual;
    }
    bool operator<(const Row& o) const
    {
        return std::tie(queue, type, entity) < std::tie(o.queue, o.type, o.entity);
    }
};

std::vector<Row> SeedRows(const CString& connect)
{
    std::vector<Row> rows;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (!db->Open(0, nullptr, connect, 0).IsSuccess())
        return rows;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        CString(L"SELECT QueueID, EntityID, EntityType, Skill, IsManualOutgoing FROM newAgentBindings"), CString(), 0);
    if (read && read->Execute(nullptr, INT_MAX, 0).IsSuccess()) {
        while (!read->IsEndOfData()) {
            int v[5] = {};
            for (short i = 0; i < 5; ++i) {
                CString text;
                int null = 0;
                read->GetFieldValue(i, text, null);
                v[i] = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
            }
            rows.push_back({v[0], v[1], v[2], v[3], v[4]});
            if (!read->MoveNextNoEOF().IsSuccess())
                break;
        }
        read->Close();
    }
    db->Close();
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<Row> CacheRows(const CBindingsManager& manager)
{
    std::vector<Row> rows;
    auto c = manager.GetBindingsContainer();
    for (const auto* outer : {&c->OwnerAgents(), &c->OwnerGroups()})
        for (const auto& [queue, inner] : *outer)
            for (const auto& [member, b] : inner)
                rows.push_back({queue, member, static_cast<int>(b->GetMember().GetEntityBindType()), b->GetSkill(),
                                b->GetIsManualOutgoing()});
    std::sort(rows.begin(), rows.end());
    return rows;
}

class BindingsServer : public ::testing::Test
{
protected:
    bool Start(std::vector<std::string> extra = {})
    {
        connect_ = qortest::CentreDatabaseConnectString();
        if (connect_.IsEmpty())
            return false;
        std::vector<std::string> args = {"--db", std::string(CStringA(connect_).GetString())};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string failure;
        if (!server_.Start(args, failure)) {
            ADD_FAILURE() << failure;
            return false;
        }
        const int port = server_.Port();
        SetRestConnectionSource([port] {
            CString endpoint;
            endpoint.Format(L"127.0.0.1:%d", port);
            return qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), kCredential);
        });
        return true;
    }
    void TearDown() override { SetRestConnectionSource({}); }

    CString connect_;
    qortest::CcServer server_;
};

}  // namespace

TEST_F(BindingsServer, TheCacheEqualsTheSeedAndAChangeIsOnePutTheCentreKeeps)
{
    if (!Start())
        GTEST_SKIP() << "no centre database: " << qortest::CentreDatabaseFailure();
    CBindingsManager manager;
    ASSERT_TRUE(manager.LoadFromServer());
    const std::vector<Row> seed = SeedRows(connect_);
    ASSERT_FALSE(seed.empty());
    EXPECT_EQ(CacheRows(manager), seed);

    // Agent 1001 serves queue 1 with skill 8: moved to queue 3.
    CQueueBindingPtr binding = manager.GetBinding(1001, 1);
    ASSERT_TRUE(binding);
    EXPECT_EQ(manager.MoveBinding(binding, 3), 1);
    EXPECT_FALSE(manager.GetBinding(1001, 1));
    ASSERT_TRUE(manager.GetBinding(1001, 3));
    // An agent added to queue 2, then removed again.
    CQueueBindingPtr added(new CQueueBinding(T_BindingEntity(2, BIND_ENTITY_QUEUE), T_BindingEntity(1005, BIND_ENTITY_AGENT),
                                             CQueueBindingsProps(6, 1)));
    EXPECT_EQ(manager.AddBinding(added), 1);
    EXPECT_EQ(CacheRows(manager), SeedRows(connect_));
    EXPECT_EQ(manager.RemoveBinding(manager.GetBinding(1005, 2)), 1);
    EXPECT_EQ(CacheRows(manager), SeedRows(connect_));

    // What the server stored reads back the same.
    CBindingsManager fresh;
    ASSERT_TRUE(fresh.LoadFromServer());
    EXPECT_EQ(CacheRows(fresh), CacheRows(manager));
    ASSERT_TRUE(fresh.LoadQueueFromServer(3));
    EXPECT_EQ(CacheRows(fresh), CacheRows(manager));

    // Back as seeded, for the other tests of this process.
    EXPECT_EQ(manager.MoveBinding(manager.GetBinding(1001, 3), 1), 1);
    EXPECT_EQ(CacheRows(manager), seed);
}

TEST_F(BindingsServer, ARefusedChangeLeavesTheCentreAndTheCacheAsTheyWere)
{
    if (!Start({"--deny-write", "agents.bindings"}))
        GTEST_SKIP() << "no centre database: " << qortest::CentreDatabaseFailure();
    CBindingsManager manager;
    ASSERT_TRUE(manager.LoadFromServer());
    const std::vector<Row> before = CacheRows(manager);
    CQueueBindingPtr binding = manager.GetBinding(1001, 1);
    ASSERT_TRUE(binding);
    EXPECT_EQ(manager.MoveBinding(binding, 3), 0);
    EXPECT_EQ(manager.RemoveBinding(binding), 0);
    EXPECT_EQ(CacheRows(manager), before);
    EXPECT_EQ(SeedRows(connect_), before);
}

TEST_F(BindingsServer, AnotherSupervisorsChangeArrivesThroughTheNotification)
{
    if (!Start())
        GTEST_SKIP() << "no centre database: " << qortest::CentreDatabaseFailure();
    CBindingsManager mine, theirs;
    ASSERT_TRUE(mine.LoadFromServer());
    ASSERT_TRUE(theirs.LoadFromServer());
    CQueueBindingPtr added(new CQueueBinding(T_BindingEntity(5, BIND_ENTITY_QUEUE), T_BindingEntity(1002, BIND_ENTITY_AGENT),
                                             CQueueBindingsProps(3, 0)));
    ASSERT_EQ(theirs.AddBinding(added), 1);
    EXPECT_FALSE(mine.GetBinding(1002, 5));

    // The server's notification names the queue's bindings.
    std::shared_ptr<CQorRestResponse> notes = RestWaitPumping(RestGet(L"v1/notifications"), 30000);
    ASSERT_TRUE(notes && notes->IsSuccess());
    CString url;
    for (const auto& n : notes->GetBody().GetArray())
        if (n.HasMember("Data") && n["Data"].HasMember("URL"))
            url = CString(n["Data"]["URL"].GetString());
    EXPECT_EQ(url, L"v1/queues/5/bindings");
    const auto before = mine.GetChangeCounter();
    EXPECT_TRUE(mine.OnNotification(url));
    EXPECT_NE(mine.GetChangeCounter(), before);
    ASSERT_TRUE(mine.GetBinding(1002, 5));
    EXPECT_EQ(mine.GetBinding(1002, 5)->GetSkill(), 3);
    EXPECT_EQ(CacheRows(mine), CacheRows(theirs));
    for (const wchar_t* other : {L"v1/queues/5", L"v1/projects/1/bindings", L"v1/queues/x/bindings", L"v1/queues//bindings"})
        EXPECT_FALSE(mine.OnNotification(other)) << CStringA(other).GetString();

    ASSERT_EQ(theirs.RemoveBinding(theirs.GetBinding(1002, 5)), 1);
}
