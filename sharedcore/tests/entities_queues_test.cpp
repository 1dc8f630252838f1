// Queues: the queue's own rules, its sub-objects (overflow source and
// destination, distribution) in JSON and in their columns, the queue
// serializer's golden body, differences, permissions and narrow numbers,
// and a round trip through the centre database.
#include <gtest/gtest.h>

#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/queues.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;
using qortest::Text;

const CQorQueueSerializator& S()
{
    return CQorQueueSerializator::g_Serializator;
}

CQorSharedQueue SampleQueue()
{
    CQorSharedQueue q(7);
    q.SetName(L"Care \"Premium\"");
    q.SetCategory(L"Care");
    q.SetProjectID(1);
    q.SetMaxDropRatio(0.25);
    COverflowSrc src;
    src.SetQueues({3, 12, -4});
    src.SetCount(5);
    q.SetOverflowSrc(src);
    COverflowDst dst;
    dst.SetActive(1);
    dst.SetAvailableTime(30000);
    q.SetOverflowDst(dst);
    return q;
}

}  // namespace

TEST(Queues, AccessorRules)
{
    CQorSharedQueue q;
    EXPECT_EQ(q.GetID(), -1);
    EXPECT_EQ(q.GetRingsCount(), 8);
    EXPECT_EQ(q.GetPredictiveLevel(), 3);
    EXPECT_EQ(q.GetPredictiveVolume(), 1000);
    q.SetRingsCount(21);
    EXPECT_EQ(q.GetRingsCount(), 8);
    q.SetLeadCallCode(0);
    EXPECT_EQ(q.GetLeadCallCode(), 1);
    q.SetPredictiveType(static_cast<ENUM_PREDICTIVE_TYPES_>(9));
    EXPECT_EQ(q.GetPredictiveType(), PREDICTIVE_TYPE_PROGRESSIVE);
    q.SetVoxPath(L"");
    EXPECT_STREQ(q.GetVoxPath().GetString(), L"music.vox");
    q.SetCategory(L"");
    EXPECT_STREQ(q.GetCategory().GetString(), L" ");
    q.SetCAPpamd_spdval(44);
    EXPECT_EQ(q.GetCAPpamd_spdval(), 3);
    q.SetCAPintflg(9);
    EXPECT_EQ(q.GetCAPintflg(), 7);
    q.SetIsDeleted(5);
    EXPECT_TRUE(q.IsDeleted());
}

TEST(Queues, OverflowListTextAndThePredictiveChangeLog)
{
    COverflowSrc src;
    src.SetQueues({3, 17, 5});
    EXPECT_STREQ(src.GetQueuesString().GetString(), L"3 17 5");
    const struct {
        const wchar_t* text;
        std::vector<int> queues;
    } cases[] = {
        {L"3 17 5", {3, 17, 5}},
        {L"  4   12x  -2 ", {4, 12, -2}},  // empty pieces skipped, what follows a number ignored
        {L"", {}},
        {L"a 7", {0, 7}},
        {L"1\t2 3", {1, 3}},  // only spaces split; a piece reads its leading number
    };
    for (const auto& c : cases) {
        src.SetQueuesString(c.text);
        EXPECT_EQ(src.GetQueues(), c.queues) << CStringA(c.text).GetString();
    }
    src.SetQueues({});
    EXPECT_TRUE(src.GetQueuesString().IsEmpty());

    CQorQueuePredictiveProps before, after;
    after.SetQPPUseCallAnalyze(1);
    after.SetQPPMaxTrialsFor(5);
    after.SetCAPnoanswer(4000);
    CString log = L"start|";
    before.Copy(after, log);
    EXPECT_STREQ(log.GetString(), L"start|UseCallAnalyze: 0, 1|MaxTrialsFor: 3, 5|");
    EXPECT_EQ(before.GetCAPnoanswer(), 4000) << "the call-progress block is copied without an entry";
    before.Copy(after, log);
    EXPECT_STREQ(log.GetString(), L"start|UseCallAnalyze: 0, 1|MaxTrialsFor: 3, 5|") << "nothing changed";
}

TEST(QueueSerializator, GoldenBodyAndDifferences)
{
    const CQorSharedQueue q = SampleQueue();
    JSONVALUE out;
    ASSERT_TRUE(S().JsonFrom(q, out));
    EXPECT_EQ(Text(out),
              "{\"Accesible\":true,\"State\":1,\"Project\":1,\"WorkTime\":-1,\"ClericalTime\":20,\"DefaultCC\":1,"
              "\"ForceAvailable\":0,\"MultipleCC\":0,\"Name\":\"Care \\\"Premium\\\"\",\"Description\":\"Care\",\"ID\":7,"
              "\"Greeting\":\"\",\"MaxTalkTime\":180,\"Rings\":8,\"HoldMusic\":\"music.vox\",\"SLInterval\":180,"
              "\"Predictive\":{\"Enable\":0,\"Priority\":1,\"Level\":3,\"Type\":10,\"Volume\":1000,\"Trials\":3,"
              "\"IVRLines\":0,\"RuleID\":-1,\"AutoDeactivate\":0,\"MaxDropRatio\":0.25,\"Script\":\"\",\"Seq_ID\":-1,"
              "\"Seq_Order\":-1,\"MaxAlerting\":30000,\"CallAnalyze\":0,\"HangupAM\":0,\"MaxVolume\":20000,"
              "\"CacheSize\":20,\"DropPrgInfo\":0,\"CAP\":{\"Type\":7,\"noanswer\":3000,\"cnosig\":4000,\"AM_Mode\":3,"
              "\"pamd_failtime\":400,\"pamd_minring\":190,\"dtn_pres\":100,\"dtn_npres\":300,\"dtn_deboff\":10,"
              "\"maxintering\":1000}},\"Distribution\":{\"SkillType\":0,\"Timeout\":0,\"Type\":2,\"MinCallDur\":10,"
              "\"Priority\":5,\"EnhancedACD\":0,\"VIP\":1},\"Overflow\":{\"Src\":{\"Count\":5,\"Time\":-1,"
              "\"NoAgents\":0,\"Enabled\":1,\"QUEUES\":[3,12,-4]},\"Dst\":{\"Active\":1,\"AvailableTime\":30000,"
              "\"FreeAgents\":0,\"FreeAgents_Active\":0,\"IVRClients\":0,\"IVRClients_Active\":0}}}");
    CQorSharedQueue back;
    ASSERT_TRUE(S().JsonTo(&back, out));
    JSONVALUE same;
    ASSERT_TRUE(JsonFromDifferences(same, back, q));
    EXPECT_TRUE(same.IsNull()) << Text(same);

    CQorSharedQueue edited = q;
    edited.SetCAPdtn_pres(150);
    JSONVALUE diff;
    ASSERT_TRUE(JsonFromDifferences(diff, edited, q));
    EXPECT_EQ(Text(diff), "{\"Predictive\":{\"CAP\":{\"dtn_pres\":150}}}");
    // The same queues in another order are another list: sent whole.
    COverflowSrc reordered = q.GetOverflowSrc();
    reordered.SetQueues({12, 3, -4});
    edited = q;
    edited.SetOverflowSrc(reordered);
    JSONVALUE listDiff;
    JsonFromDifferences(listDiff, edited, q);
    EXPECT_EQ(Text(listDiff), "{\"Overflow\":{\"Src\":{\"QUEUES\":[12,3,-4]}}}");
}

TEST(QueueSerializator, ReadingNarrowNumbersAndSubObjects)
{
    struct Case
    {
        const char* body;
        bool ok;
    };
    CQorSharedQueue q = SampleQueue();
    ASSERT_TRUE(S().JsonTo(&q, Parse("{\"Predictive\":{\"CAP\":{\"AM_Mode\":300}}}")));
    EXPECT_EQ(q.GetCAPpamd_spdval(), 3) << "300 keeps 44, which the block corrects";
    for (const char* bad : {"{\"Predictive\":{\"CAP\":{\"AM_Mode\":-1}}}", "{\"Predictive\":{\"CAP\":{\"AM_Mode\":\"2\"}}}",
                            "{\"Predictive\":{\"MaxDropRatio\":\"0.5\"}}"})
        EXPECT_FALSE(S().JsonTo(&q, Parse(bad))) << bad;
    ASSERT_TRUE(S().JsonTo(&q, Parse("{\"Predictive\":{\"MaxDropRatio\":true}}")));
    EXPECT_EQ(q.GetMaxDropRatio(), 1.0);

    // Only "Count": the rest of the source and the destination stay.
    ASSERT_TRUE(S().JsonTo(&q, Parse("{\"Overflow\":{\"Src\":{\"Count\":9}}}")));
    EXPECT_EQ(q.GetOverflowSrc().GetCount(), 9);
    EXPECT_EQ(q.GetOverflowSrc().GetQueues(), (std::vector<int>{3, 12, -4}));
    EXPECT_EQ(q.GetOverflowDst().GetActive(), 1);
    // A string in the list fails the whole source, which stays as it was.
    EXPECT_FALSE(S().JsonTo(&q, Parse("{\"Overflow\":{\"Src\":{\"Count\":1,\"QUEUES\":[\"x\"]}}}")));
    EXPECT_EQ(q.GetOverflowSrc().GetCount(), 9);
    // "Enabled" is the access type seen the other way round.
    ASSERT_TRUE(S().JsonTo(&q, Parse("{\"Overflow\":{\"Src\":{\"Enabled\":0}}}")));
    EXPECT_EQ(q.GetOverflowSrc().GetAccessType(), 1);

    std::vector<std::string> unknown;
    S().JsonCheckWriteStructure(Parse("{\"Overflow\":{\"Dst\":{\"Extra\":1}}}"), unknown);
    EXPECT_EQ(unknown, std::vector<std::string>{"Overflow/Dst/Extra"});

    COverflowDst dst;
    ASSERT_TRUE(dst.LoadFromString(q.GetOverflowDst().SaveToString()));
    EXPECT_EQ(dst, q.GetOverflowDst());
    EXPECT_FALSE(dst.LoadFromString(L"{not json"));
}

TEST(QueueSerializator, PermissionsByRight)
{
    CSupervisorRights predictive;
    predictive.SetValue(19, 1, false);
    JSONVALUE image;
    S().JsonFromPermissions(predictive, image);
    auto at = [&](std::initializer_list<const char*> path) {
        const JSONVALUE* v = &image;
        for (const char* step : path)
            v = &Json::getMember(*v, std::string(step));
        return Text(Json::getMember(*v, std::string("permissions")));
    };
    EXPECT_EQ(at({"Accesible"}), "3");
    EXPECT_EQ(at({"ID"}), "1");
    EXPECT_EQ(at({"Predictive", "Trials"}), "3");
    EXPECT_EQ(at({"Predictive", "MaxAlerting"}), "3");
    EXPECT_EQ(at({"Predictive", "CallAnalyze"}), "1");
    EXPECT_EQ(at({"Predictive", "CAP", "dtn_pres"}), "1");
    EXPECT_EQ(at({"Overflow", "Src", "Count"}), "1");
    std::vector<std::string> denied;
    S().JsonCheckWritePermissions(predictive, Parse("{\"ID\":7,\"Overflow\":{\"Dst\":{\"Active\":1}},\"Predictive\":{\"Level\":2}}"),
                                  denied);
    EXPECT_EQ(denied, (std::vector<std::string>{"ID", "Overflow/Dst/Active"}));
}

TEST(QueueSerializator, StructureColumns)
{
    CQorSharedQueue q = SampleQueue();
    q.SetState(CQorSharedQueue::STATE_DELETED);
    const CQorDBStructure s = S().GetDBStructure(q);
    auto value = [&](const char* table, const wchar_t* column) {
        for (const auto& e : s.GetTableStructure(table))
            if (e.first == column)
                return e.second;
        return std::wstring(L"<none>");
    };
    EXPECT_EQ(value("queues", L"IsDeleted"), L"1");
    EXPECT_EQ(value("queuespredictiveprops", L"QueueID"), L"7");
    EXPECT_EQ(value("queues", L"QueueID"), L"7");
    EXPECT_EQ(value("queues", L"QueueToQueue"), L"N'3 12 -4'");
    EXPECT_EQ(value("queues", L"QueueAccessType"), L"0");
    EXPECT_EQ(value("queues", L"MaxDropRatio"), L"0.250000");
    EXPECT_EQ(value("queues", L"AllowRestrictions"), L"1");
    EXPECT_EQ(value("queues", L"Distribution").find(L"VIP"), std::wstring::npos);
}

TEST(QueueSerializatorDatabase, RoundTripOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    CQorSharedQueue q = SampleQueue();
    q.SetID(9701);
    qortest::RunSql(*db, S().getDBDelete(q));
    ASSERT_TRUE(qortest::RunSql(*db, S().getDBInsert(q)).IsSuccess());
    CQorSharedQueue edited = q;
    edited.SetName(L"O'Neil \\ \x00e9");
    edited.SetCAPdtn_pres(150);
    edited.SetIsDeleted(1);
    ASSERT_TRUE(qortest::RunSql(*db, S().GetSqlUpdateFromDifferences(edited, q)).IsSuccess());

    const CString sql = L"SELECT * FROM Queues LEFT JOIN QueuesPredictiveProps USING (QueueID) WHERE QueueID = ";
    std::vector<CQorSharedQueue> rows;
    ASSERT_TRUE(QorReadEntities<CQorSharedQueue>(*db, sql + L"9701", S(), [&](CQorSharedQueue&& r) { rows.push_back(r); })
                    .IsSuccess());
    ASSERT_EQ(rows.size(), 1u);
    JSONVALUE diff;
    JsonFromDifferences(diff, rows[0], edited);
    EXPECT_TRUE(diff.IsNull()) << Text(diff);
    EXPECT_TRUE(rows[0].IsDeleted());

    // A stored distribution that is no JSON fails the row; the queue keeps
    // its distribution.
    ASSERT_TRUE(qortest::RunSql(*db, {L"UPDATE Queues SET Distribution='{broken' WHERE QueueID=9701"}).IsSuccess());
    CQorSharedQueue broken;
    CQorError e = QorReadEntities<CQorSharedQueue>(*db, sql + L"9701", S(), [](CQorSharedQueue&&) {});
    EXPECT_EQ(e.GetCode(), static_cast<LONG>(0x80070057));
    ASSERT_TRUE(qortest::RunSql(*db, S().getDBDelete(edited)).IsSuccess());

    // The demonstration queues read whole.
    rows.clear();
    ASSERT_TRUE(QorReadEntities<CQorSharedQueue>(*db, L"SELECT * FROM Queues LEFT JOIN QueuesPredictiveProps USING (QueueID)",
                                                 S(), [&](CQorSharedQueue&& r) { rows.push_back(r); })
                    .IsSuccess());
    EXPECT_EQ(rows.size(), 10u);
    db->Close();
}

// The demonstration queues through the serializer's own select: every
// column of the queue and of its predictive properties, joined as the
// server and the data cache read them; a queue without predictive
// properties keeps the defaults.
TEST(QueueSerializatorDatabase, DemonstrationQueuesThroughTheOwnSelect)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const std::wstring sql = S().GetDBStructure(CQorSharedQueue()).select(DB_TYPE_MARIADB);
    std::map<int, CQorSharedQueue> rows;
    const CQorError e = QorReadEntities<CQorSharedQueue>(*db, CString(sql.c_str()), S(), [&](CQorSharedQueue&& r) {
        rows.emplace(r.GetID(), r);
    });
    ASSERT_TRUE(e.IsSuccess()) << CStringA(e.GetDisplayName()).GetString() << " SQL: " << CStringA(sql.c_str()).GetString();
    ASSERT_EQ(rows.size(), 10u);

    const CQorSharedQueue& early = rows.at(7);
    EXPECT_STREQ(early.GetName().GetString(), L"Collections Early");
    EXPECT_STREQ(early.GetCategory().GetString(), L"1");
    EXPECT_EQ(early.GetProjectID(), 3);
    EXPECT_EQ(early.GetServiceLevelPeriod(), 30);
    EXPECT_EQ(early.GetPredictiveType(), PREDICTIVE_TYPE_PREDICTIVE);
    EXPECT_EQ(early.GetDialRuleID(), 1);
    EXPECT_EQ(early.GetQPPMaxTrialsFor(), 5);
    EXPECT_EQ(early.GetQPPMaximumAlertingTime(), 30);
    EXPECT_EQ(early.GetQPPUseCallAnalyze(), 1);
    EXPECT_EQ(early.GetQPPMaxPredictiveVolume(), 150);
    EXPECT_EQ(early.GetOverflowSrc().GetTime(), -1);
    EXPECT_FALSE(early.IsDeleted());

    const CQorSharedQueue& general = rows.at(1);
    const CQorSharedQueue fresh;
    EXPECT_STREQ(general.GetName().GetString(), L"Care General");
    EXPECT_EQ(general.GetQPPMaxTrialsFor(), fresh.GetQPPMaxTrialsFor());
    EXPECT_EQ(general.GetCAPdtn_pres(), fresh.GetCAPdtn_pres());

    // What is read is what the serializer writes back: the JSON form of a
    // demo queue survives a trip through JSON unchanged.
    JSONVALUE body;
    ASSERT_TRUE(S().JsonFrom(early, body));
    CQorSharedQueue back;
    ASSERT_TRUE(S().JsonTo(&back, body));
    JSONVALUE diff;
    JsonFromDifferences(diff, back, early);
    EXPECT_TRUE(diff.IsNull()) << Text(diff);
    db->Close();
}
