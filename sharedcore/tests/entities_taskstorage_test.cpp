// Basic and scheduled tasks as the task resources carry them and as rows of
// the task tables, read row by row (one row per task and parameter) into
// their containers.
#include <gtest/gtest.h>

#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/entities/taskstorage.h"
#include "entitiestest.h"
#include "testsupport/centredatabase.h"

using qortest::Parse;
using qortest::Text;

TEST(TaskStorage, BasicTaskJson)
{
    CQorBasicTask b;
    b.SetID(2);
    b.SetTaskType(L"Run script");
    JSONVALUE bare;
    ASSERT_TRUE(JsonFromValue(bare, b));
    EXPECT_EQ(Text(bare), "{\"TaskID\":2,\"TaskType\":\"Run script\"}");
    b.SetArrParams({{L"Script file", L"Script", L"BrowseFile"}});
    JSONVALUE full;
    ASSERT_TRUE(JsonFromValue(full, b));
    EXPECT_EQ(Text(full), "{\"TaskID\":2,\"TaskType\":\"Run script\",\"BasicTaskParams\":[{\"ParamName\":\"Script\","
                          "\"ParamDisplayName\":\"Script file\",\"ParamDesc\":\"BrowseFile\"}]}");
    CQorBasicTask back;
    ASSERT_TRUE(JsonToValue(full, back));
    EXPECT_EQ(back, b);
    ASSERT_TRUE(JsonToValue(Parse("{\"BasicTaskParams\":[{\"ParamDesc\":\"String\"},7]}"), back));
    ASSERT_EQ(back.GetArrParams().size(), 3u);
    EXPECT_STREQ(back.GetArrParams()[1].ParamDesc.GetString(), L"String");
    EXPECT_TRUE(back.GetArrParams()[1].ParamName.IsEmpty());
}

TEST(TaskStorage, ScheduledTaskJsonAndStatements)
{
    CQorScheduledTask t;
    t.SetID(7);
    t.SetBasicTaskID(2);
    t.SetStartTime(CQorTime(2027, 3, 1, 8, 30, 0));
    t.SetStrRecurDaysOfMonth(L"1,15");
    JSONVALUE bare;
    ASSERT_TRUE(JsonFromValue(bare, t));
    EXPECT_FALSE(bare.HasMember("TaskParams"));
    EXPECT_EQ(bare.MemberCount(), 17u);
    t.SetTaskParams({{L"Script", L"/opt/x.sh"}, {L"Note", L"it's"}});
    JSONVALUE full;
    ASSERT_TRUE(JsonFromValue(full, t));
    EXPECT_EQ(Text(full["TaskParams"]),
              "[{\"ParamName\":\"Script\",\"ParamValue\":\"/opt/x.sh\"},{\"ParamName\":\"Note\",\"ParamValue\":\"it's\"}]");
    CQorScheduledTask back;
    ASSERT_TRUE(JsonToValue(full, back));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(JsonToValue(Parse("{\"StartTime\":\"not a time\"}"), back));
    ASSERT_TRUE(JsonToValue(Parse("{\"TaskParams\":[{\"ParamName\":5}]}"), back));
    EXPECT_STREQ(back.GetTaskParams().back().first.GetString(), L"5");

    const auto& s = CQorScheduledTasksSerializator::g_Serializator;
    const std::vector<std::wstring> insert = s.getDBInsert(t);
    ASSERT_EQ(insert.size(), 3u);
    EXPECT_NE(insert[2].find(L"N'it''s'"), std::wstring::npos);
    EXPECT_EQ(s.getDBDelete(t).size(), 2u);
    CQorScheduledTask none = t;
    none.ResetParams();
    EXPECT_EQ(s.getDBInsert(none).size(), 1u);
}

TEST(TaskStorage, ScheduledTaskUpdateHoldsOnlyWhatChanged)
{
    CQorScheduledTask stored;
    stored.SetID(7);
    stored.SetSupervisorID(1);
    stored.SetStartTime(CQorTime(2027, 3, 1, 8, 30, 0));
    stored.SetStrRecurDaysOfMonth(L"1,15");
    stored.SetTaskParams({{L"Script", L"/opt/x.sh"}});
    const auto& s = CQorScheduledTasksSerializator::g_Serializator;
    EXPECT_TRUE(s.getDBUpdate(stored, stored).empty());

    CQorScheduledTask edited = stored;
    edited.SetSupervisorID(2);
    edited.SetStartTime(CQorTime(2027, 3, 2, 9, 0, 0));
    edited.SetStrRecurDaysOfMonth(L"1,16");
    std::vector<std::wstring> sql = s.getDBUpdate(edited, stored);
    ASSERT_EQ(sql.size(), 3u) << "same parameters: no parameter statement";
    EXPECT_EQ(sql[0], L"UPDATE ScheduledTasks set SupervisorID=2 WHERE ScheduleID =7");
    EXPECT_EQ(sql[1], L"UPDATE ScheduledTasks set StartTime={ts '2027-03-02 09:00:00'} WHERE ScheduleID =7");
    EXPECT_EQ(sql[2], L"UPDATE ScheduledTasks set RecurDaysOfMonth=N'1,16' WHERE ScheduleID =7");

    CQorScheduledTask params = stored;
    params.SetTaskParams({{L"Script", L"/opt/x.sh"}, {L"Note", L"it's"}});
    sql = s.getDBUpdate(params, stored);
    ASSERT_EQ(sql.size(), 3u);
    EXPECT_EQ(sql[0], L"DELETE FROM ScheduledTasksParams WHERE ScheduledTaskID=7");
    EXPECT_NE(sql[1].find(L"N'/opt/x.sh'"), std::wstring::npos);
    EXPECT_NE(sql[2].find(L"N'it''s'"), std::wstring::npos);
    params.SetTaskParams({{L"script", L"/opt/x.sh"}});
    EXPECT_EQ(s.getDBUpdate(params, stored).size(), 2u) << "names compare with case";
}

TEST(TaskStorageDatabase, RowsFillTheContainers)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    const qortest::CentreLiteralDialect dialect;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const auto& s = CQorScheduledTasksSerializator::g_Serializator;
    CQorScheduledTask t;
    t.SetID(9701);
    t.SetSupervisorID(1);
    t.SetBasicTaskID(2);
    t.SetStartTime(CQorTime(2027, 3, 1, 8, 30, 0));
    t.SetStrRecurDaysOfMonth(L"1,15");
    t.SetTaskParams({{L"Script", L"/opt/x.sh"}, {L"Note", L"O'Neil \\"}});
    qortest::RunSql(*db, s.getDBDelete(t));
    ASSERT_TRUE(qortest::RunSql(*db, s.getDBInsert(t)).IsSuccess());

    CQorLockContainer<int, CQorScheduledTask> tasks;
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        L"SELECT * FROM ScheduledTasks LEFT JOIN ScheduledTasksParams ON ScheduledTasks.ScheduleID = "
        L"ScheduledTasksParams.ScheduledTaskID ORDER BY ScheduleID, ParamIndex DESC",
        CString(), 0);
    CQorError e = read->Execute(nullptr, INT_MAX, 0);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        e = s.DBTo(nullptr, read.get(), tasks);
        if (e.IsSuccess())
            e = read->MoveNextNoEOF();
    }
    read->Close();
    ASSERT_TRUE(e.IsSuccess()) << CStringA(e.GetDisplayName()).GetString();
    const std::optional<CQorScheduledTask> got = tasks.find_copy(9701);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, t);
    EXPECT_TRUE(tasks.exists(1)) << "the demonstration task without parameters; held: " << tasks.size();
    EXPECT_TRUE(tasks.find_copy(1)->GetTaskParams().empty());
    ASSERT_TRUE(qortest::RunSql(*db, s.getDBDelete(t)).IsSuccess());

    CQorBasicTasks basics;
    read = db->CreateDBRead(L"SELECT TaskTypes.TaskID, TaskTypes.TaskType, ParamIndex, ParamName, ParamDisplayName, "
                            L"ParamDesc FROM TaskTypes LEFT JOIN TaskScriptParams ON TaskScriptParams.TaskType = "
                            L"TaskTypes.TaskID",
                            CString(), 0);
    e = read->Execute(nullptr, INT_MAX, 0);
    while (e.IsSuccess() && !read->IsEndOfData()) {
        e = CQorBasicTasksSerializator::g_Serializator.DBTo(nullptr, read.get(), basics);
        if (e.IsSuccess())
            e = read->MoveNextNoEOF();
    }
    read->Close();
    ASSERT_TRUE(e.IsSuccess());
    EXPECT_EQ(basics.size(), 2u);
    EXPECT_STREQ(basics.find_copy(2)->GetTaskType().GetString(), L"Run script");
    db->Close();
}
