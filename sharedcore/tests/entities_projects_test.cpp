// Projects and event types (pauses): bindings, the containers' sharing of
// their bindings, the event type's archive form and text form, and the
// four serializers with a round trip through the centre database.
#include <gtest/gtest.h>

#include <climits>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbwrite.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/sysinfo/separators.h"
#include "platform/file.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/projects.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;
using qortest::Text;

CQorProjectBinding ProjectBinding(int bindID, T_BindingEntity a, T_BindingEntity b)
{
    CQorProjectBinding binding(a, b, {});
    binding.SetBindID(bindID);
    return binding;
}

}  // namespace

TEST(Projects, BindingsSidesAndSharedContainers)
{
    const T_BindingEntity project(5, BIND_ENTITY_PROJECT), agent(9, BIND_ENTITY_AGENT);
    CQorProjectBinding b = ProjectBinding(17, project, agent);
    EXPECT_EQ(b.getProjectID(), 5);
    EXPECT_EQ(b.GetEntityID(), 9);
    EXPECT_EQ(b.GetEntityType(), BIND_ENTITY_AGENT);
    EXPECT_TRUE(b == ProjectBinding(3, agent, project)) << "the key takes no part";
    CQorProjectBinding none(T_BindingEntity(1, BIND_ENTITY_AGENT), T_BindingEntity(2, BIND_ENTITY_GROUP), {});
    none.SetEntityID(44);
    EXPECT_EQ(none.GetEntityID(), -1);
    EXPECT_EQ(none.getProjectID(), -1);
    EXPECT_EQ(CQorProjectBinding().getProjectID(), -1);

    CProjectsArrayBase first;
    first.insert(CQorProject(5, L"Alpha"));
    CProjectsArrayBase copy(first);
    first.GetBindings()->AddAgentBinding(9, 5, {}, nullptr);
    EXPECT_TRUE(copy.GetBindings()->ExistBinding(5, 9)) << "copies share their bindings";
    copy.clear();
    EXPECT_FALSE(copy.GetBindings()->ExistBinding(5, 9));
    EXPECT_TRUE(first.GetBindings()->ExistBinding(5, 9));

    CQorProject p(1, L"x");
    p.SetName(p.GetName());
    EXPECT_EQ(p.GetName(), L"x");
}

TEST(EventTypes, ArrayRulesArchiveAndText)
{
    CEventTypeArray a;
    for (int id : {0, 50, 53, -4})
        EXPECT_FALSE(a.insertEvent(CEventType(id, L"built in", false))) << id;
    const unsigned before = a.GetLastModified();
    EXPECT_TRUE(a.insertEvent(CEventType(12, L"Lunch", false)));
    EXPECT_GT(a.GetLastModified(), before);
    EXPECT_TRUE(a.updateEvent(CEventType(12, L"Lunch break", true)));
    EXPECT_FALSE(a.updateEvent(CEventType(13, L"x", false)));
    EXPECT_TRUE(a.find_copy(12)->IsEventTypeDeleted());
    a.GetBindings()->AddGroupBinding(4, 12, {});
    a.RemoveByID(12);
    EXPECT_FALSE(a.exists(12));
    EXPECT_TRUE(a.GetBindings()->GroupOwners().empty());

    // One event type: version byte 0 first; version 1 refused, unchanged.
    const CEventType lunch(12, L"Lunch \x00e9", true);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(const_cast<CEventType&>(lunch).SerializeQor(ar).IsSuccess());
    }
    file.SeekToBegin();
    BYTE first = 9;
    file.Read(&first, 1);
    EXPECT_EQ(first, 0);
    file.SeekToBegin();
    CEventType back;
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(back.SerializeQor(ar).IsSuccess());
    }
    EXPECT_EQ(back, lunch);
    CMemFile v1;
    {
        CArchive ar(&v1, CArchive::store);
        ar << BYTE(1) << int(3);
    }
    v1.SeekToBegin();
    CArchive ar1(&v1, CArchive::load);
    const CQorError e = back.SerializeQor(ar1);
    EXPECT_TRUE(e.IsFailed());
    EXPECT_NE(e.GetDisplayName().Find(L"Unknown serialize version 1"), -1) << e.GetDisplayName().GetString();
    EXPECT_EQ(back, lunch);

    // An array without bindings stores and loads; one with bindings refuses.
    CEventTypeArray plain(false);
    plain.insertEvent(CEventType(12, L"Lunch", false));
    plain.insertEvent(CEventType(14, L"Training", false));
    CMemFile arrayFile;
    {
        CArchive ar(&arrayFile, CArchive::store);
        ASSERT_TRUE(plain.SerializeQor(ar).IsSuccess());
        EXPECT_EQ(a.SerializeQor(ar).GetCode(), static_cast<LONG>(0x80004001));
    }
    arrayFile.SeekToBegin();
    CEventTypeArray loaded(false);
    {
        CArchive ar(&arrayFile, CArchive::load);
        ASSERT_TRUE(loaded.SerializeQor(ar).IsSuccess());
    }
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.find_copy(14)->GetName(), CString(L"Training"));

    CEventType parsed;
    EXPECT_TRUE(parsed.ParseCompatibilityMode(L"a=b=7"));
    EXPECT_EQ(parsed.GetName(), CString(L"a=b"));
    EXPECT_EQ(parsed.GetID(), 7);
    EXPECT_FALSE(parsed.ParseCompatibilityMode(L"no equals"));
    EXPECT_FALSE(parsed.ParseCompatibilityMode(L"x\x00ab=1"));
    EXPECT_STREQ(lunch.FormatCompatibilityMode().GetString(), L"Lunch \x00e9=12");
}

TEST(EventTypes, QueriesCompatibilityTextJsonAndPausesBuffer)
{
    const CString s2 = GetSeparator2W();
    CEventTypeArray pauses(true);
    pauses.insertEvent(CEventType(9, L"Training", false));
    pauses.insertEvent(CEventType(7, L"Lunch", false));
    pauses.insertEvent(CEventType(3, L"Old", true));
    EXPECT_EQ(pauses.GetDefaultEventTypeID(), 7) << "the smallest id not deleted";
    EXPECT_EQ(CEventTypeArray(false).GetDefaultEventTypeID(), 1);
    EXPECT_STREQ(pauses.GetEventName(9).GetString(), L"Training");
    EXPECT_STREQ(pauses.GetEventName(50).GetString(), L"ForcePause - no answer");
    EXPECT_TRUE(pauses.GetEventName(77).IsEmpty());
    EXPECT_TRUE(pauses.IsEventTypeDeleted(3));
    EXPECT_TRUE(pauses.IsEventTypeDeleted(77)) << "absent counts as deleted";
    EXPECT_FALSE(pauses.IsEventTypeDeleted(7));
    ASSERT_TRUE(pauses.GetEventType(L"Lunch"));
    EXPECT_EQ(pauses.GetEventType(L"Lunch")->GetID(), 7);
    EXPECT_FALSE(pauses.GetEventType(L"lunch")) << "names match with case";
    EXPECT_EQ(pauses.GetEventType(9)->GetName(), CString(L"Training"));

    const CString text = pauses.FormatCompatibilityMode();
    EXPECT_EQ(text.Find(L"Old"), -1) << "deleted types are left out";
    EXPECT_NE(text.Find(L"Lunch=7"), -1);
    EXPECT_NE(text.Find(s2), -1);
    CEventTypeArray read(false);
    EXPECT_TRUE(read.ParseCompatibilityMode(L" a=b=12 " + s2 + L"Login=0" + s2 + L"no equals" + s2 + L"Coffee=x" + s2 + L"Tea=14x"));
    ASSERT_EQ(read.size(), 2u) << "built-in ids (a missing number reads 0) and items without = dropped";
    EXPECT_EQ(read.GetEventName(14), CString(L"Tea"));
    EXPECT_EQ(read.GetEventName(12), CString(L"a=b")) << "the last '=' splits";
    EXPECT_TRUE(read.GetEventType(0 + 0) == std::nullopt);
    EXPECT_FALSE(read.ParseCompatibilityMode(L""));

    CEventTypeArray one(false);
    one.insertEvent(CEventType(3, L"Old \"x\"", true));
    EXPECT_STREQ(one.ToJson().GetString(), LR"([{"ID":3,"Name":"Old \"x\"","Deleted":true}])");
    EXPECT_STREQ(CEventTypeArray(false).ToJson().GetString(), L"[]");

    boost::intrusive_ptr<CSmartBuffer> buffer = pauses.SerializeAllPauses();
    ASSERT_TRUE(buffer) << "an array with bindings writes a plain copy";
    CEventTypeArray back(false);
    ASSERT_TRUE(back.LoadPauses(*buffer));
    EXPECT_EQ(back.size(), 3u);
    EXPECT_TRUE(back.IsEventTypeDeleted(3));
    EXPECT_FALSE(pauses.LoadPauses(*buffer)) << "an array with bindings does not read this form";

    for (const wchar_t* good : {L"Lunch", L"Coffee break", L"a.b"})
        EXPECT_TRUE(CEventType::AcceptName(good)) << CStringA(good).GetString();
    for (const wchar_t* bad : {L"", L" Lunch", L"Lunch\t", L"a/b", L"a:b", L"a?b", L"a|b", L"a\"b", L"a\x01b"})
        EXPECT_FALSE(CEventType::AcceptName(bad) || CQorProject::AcceptName(bad)) << CStringA(bad).GetString();
}

TEST(ProjectSerializators, JsonRightsAndDeletes)
{
    CQorProject p(5, L"\x00c5rhus \x4e2d");
    JSONVALUE out;
    ASSERT_TRUE(JsonFromValue(out, p));
    EXPECT_EQ(Text(out), "{\"ID\":5,\"Name\":\"\xC3\x85rhus \xE4\xB8\xAD\",\"State\":1}");
    CQorProject back;
    ASSERT_TRUE(JsonToValue(out, back));
    EXPECT_EQ(back, p);

    CEventType e(12, L"Lunch", true);
    JSONVALUE ev;
    ASSERT_TRUE(JsonFromValue(ev, e));
    EXPECT_EQ(Text(ev), "{\"ID\":12,\"Name\":\"Lunch\",\"IsDeleted\":true}");

    CSupervisorRights everything;
    for (int r = 1; r <= 100; ++r)
        everything.SetValue(r, 1);
    std::vector<std::string> denied;
    CQorProjectSerializator::g_Serializator.JsonCheckWritePermissions(everything, Parse("{\"ID\":1,\"Name\":\"x\",\"State\":0}"),
                                                                      denied);
    EXPECT_EQ(denied, std::vector<std::string>{"ID"});

    // Bindings: the fixed side picks what "Entity" describes.
    const CQorProjectBinding group = ProjectBinding(17, T_BindingEntity(5, BIND_ENTITY_PROJECT),
                                                    T_BindingEntity(4, BIND_ENTITY_GROUP));
    struct Case { EN_BIND_ENTITY_TYPE type; const char* json; };
    for (const Case& c : {Case{BIND_ENTITY_GROUP, "{\"Entity\":{\"Type\":3,\"ID\":5},\"ID\":17}"},
                          Case{BIND_ENTITY_PROJECT, "{\"Entity\":{\"Type\":2,\"ID\":4},\"ID\":17}"},
                          Case{BIND_ENTITY_NONE, "{\"Entities\":[{\"ID\":5,\"Type\":3},{\"ID\":4,\"Type\":2}],\"ID\":17}"}}) {
        JSONVALUE v;
        ASSERT_TRUE(JsonFromValue(v, group, c.type));
        EXPECT_EQ(Text(v), c.json) << c.type;
    }
    CQorProjectBinding read;
    ASSERT_TRUE(JsonToValue(Parse("{\"Entity\":{\"Type\":1,\"ID\":9},\"ID\":3}"), read, T_BindingEntity(5, BIND_ENTITY_PROJECT)));
    EXPECT_EQ(read.getProjectID(), 5);
    EXPECT_EQ(read.GetEntityID(), 9);
    EXPECT_EQ(read.GetBindID(), 3);

    const CQorProjectBindingSerializator ps{T_BindingEntity()};
    EXPECT_EQ(ps.getDBDelete(ProjectBinding(17, T_BindingEntity(5, BIND_ENTITY_PROJECT), T_BindingEntity(9, BIND_ENTITY_AGENT))),
              std::vector<std::wstring>{L"delete from tblProjectsBindings where tblProjectBindID = 17 and ProjectID=5"});
    EXPECT_EQ(ps.getDBDelete(ProjectBinding(-1, T_BindingEntity(5, BIND_ENTITY_PROJECT), T_BindingEntity(9, BIND_ENTITY_AGENT))),
              std::vector<std::wstring>{L"delete from tblProjectsBindings where ObjectID=9 and ObjectType=1 and ProjectID=5"});
    EXPECT_EQ(ps.getDBDelete(ProjectBinding(-1, T_BindingEntity(1, BIND_ENTITY_AGENT), T_BindingEntity(2, BIND_ENTITY_GROUP))),
              std::vector<std::wstring>{L"delete from tblProjectsBindings where ObjectID=-1 and ObjectType=-1 and ProjectID=-1"});
    const CQorEventBindingSerializator es{T_BindingEntity()};
    CQorEventBinding pause(T_BindingEntity(4, BIND_ENTITY_GROUP), T_BindingEntity(12, BIND_ENTITY_PAUSE), {});
    EXPECT_EQ(es.getDBDelete(pause),
              std::vector<std::wstring>{L"delete from tblEventBindings where ObjectID=4 and ObjectType=2 and EventID=12"});
    JSONVALUE pv;
    ASSERT_TRUE(JsonFromValue(pv, pause, BIND_ENTITY_PAUSE));
    EXPECT_EQ(Text(pv), "{\"Entity\":{\"Type\":2,\"ID\":4},\"ID\":-1,\"EventID\":12}");
}


TEST(ProjectSerializatorsDatabase, RoundTripOnTheCentreDatabase)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const auto& ps = CQorProjectSerializator::g_Serializator;
    CQorProject p(9701, L"O'Neil \\ \x00e9");
    qortest::RunSql(*db, ps.getDBDelete(p));
    ASSERT_TRUE(qortest::RunSql(*db, ps.getDBInsert(p)).IsSuccess());
    std::vector<CQorProject> projects;
    ASSERT_TRUE(QorReadEntities<CQorProject>(*db, L"SELECT * FROM tblProjects WHERE tblProjectID = 9701", ps,
                                             [&](CQorProject&& r) { projects.push_back(r); })
                    .IsSuccess());
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0], p);
    ASSERT_TRUE(qortest::RunSql(*db, ps.getDBDelete(p)).IsSuccess());

    const CQorProjectBindingSerializator bs{T_BindingEntity()};
    const CQorProjectBinding b = ProjectBinding(9701, T_BindingEntity(3, BIND_ENTITY_PROJECT), T_BindingEntity(1001, BIND_ENTITY_AGENT));
    qortest::RunSql(*db, bs.getDBDelete(b));
    ASSERT_TRUE(qortest::RunSql(*db, bs.getDBInsert(b)).IsSuccess());
    std::vector<CQorProjectBinding> bindings;
    ASSERT_TRUE(QorReadEntities<CQorProjectBinding>(*db, L"SELECT * FROM tblProjectsBindings WHERE tblProjectBindID = 9701", bs,
                                                    [&](CQorProjectBinding&& r) { bindings.push_back(r); },
                                                    ProjectBinding(-1, T_BindingEntity(-1, BIND_ENTITY_PROJECT),
                                                                   T_BindingEntity(-1, BIND_ENTITY_AGENT)))
                    .IsSuccess());
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0], b);
    EXPECT_EQ(bindings[0].GetBindID(), 9701);
    ASSERT_TRUE(qortest::RunSql(*db, bs.getDBDelete(b)).IsSuccess());

    // The demonstration pauses and their bindings load.
    CEventTypeArray pauses;
    ASSERT_TRUE(pauses.LoadFromDB(std::wstring(connect.GetString())).IsSuccess());
    EXPECT_GT(pauses.size(), 0u);
    db->Close();
}
