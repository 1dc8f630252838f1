// Automatic-recording rules and their bindings: the normalised file type,
// expiry by calendar days, the database writes (values bound, so names with
// quotes and statement text arrive as written; one audit row each) and the
// load, the binding precedence, the store's views and text form, and the
// run-time resolution checked against an SQLite window-function query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

#include "testsupport/files.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "testsupport/testdatabases.h"
#include "sharedcore/entities/agentgroups.h"
#include "sharedcore/recording/arrbindings.h"
#include "sharedcore/recording/autorecordrule.h"

namespace {

CAutoRecordRulePtr Rule(int id, int percent, bool active = true, int startOffsetDays = -1, int validDays = 3650,
                        int supervisor = 1)
{
    CQorTime start = CQorTime::GetCurrentTime();
    start.AddDays(startOffsetDays);
    return new CAutoRecord_Rule(id, L"rule" + CString(std::to_wstring(id).c_str()), supervisor, start, validDays, 30,
                                percent, AUTORECORD_MODE_AUDIO, active, true, gRecordingFileTypeVOX);
}

CArrBinding Bound(EN_BIND_ENTITY_TYPE type, int id, int rule) { return CArrBinding(T_BindingEntity(id, type), rule); }

std::unique_ptr<CDatabase> OpenDB(const CString& connect)
{
    auto db = std::make_unique<CDatabase>();
    if (CDatabaseOpenEx(*db, connect.GetString(), 8).IsFailed())
        return nullptr;
    return db;
}

bool RunSQL(CDatabase& db, const wchar_t* sql) { return CDatabaseExecuteSQL(db, sql).IsSuccess(); }

std::vector<std::vector<CString>> Rows(CDatabase& db, const CString& sql)
{
    std::vector<std::vector<CString>> rows;
    CQorDBRecordset rs(&db);
    if (CRecordsetOpen(rs, 2, sql.GetString(), 8196).IsFailed())
        return rows;
    const short columns = rs.GetODBCFieldCount();
    while (!rs.IsEOF()) {
        std::vector<CString> row;
        for (short c = 0; c < columns; ++c) {
            CString value;
            CRecordsetGetFieldValue(rs, c, value);
            row.push_back(value);
        }
        rows.push_back(row);
        CRecordsetMoveNext(rs);
    }
    CRecordsetClose(rs);
    return rows;
}

void CreateTables(CDatabase& db)
{
    for (const wchar_t* sql :
         {L"DROP TABLE IF EXISTS newAutoRecordRules", L"DROP TABLE IF EXISTS newAutoRecordRuleBindings",
          L"CREATE TABLE newAutoRecordRules (RuleID INT, RuleName VARCHAR(128), SupID INT, StartDate DATETIME, "
          L"NoDaysValability INT, NoDaysSaveRecordsOnDisc INT, RecordProcent INT, RecordMode INT, IsActive INT, "
          L"RecordTransferredCalls INT, StereoRecord INT, RecordFormat INT)",
          L"CREATE TABLE newAutoRecordRuleBindings (QueueID INT, EntityID INT, EntityType INT, RuleID INT)",
          L"CREATE TABLE IF NOT EXISTS SupervisorActions (ActionTimestamp DATETIME, SupervisorName VARCHAR(128), "
          L"ActionType INT, TableName VARCHAR(128), SQLString TEXT)",
          L"DELETE FROM SupervisorActions"})
        ASSERT_TRUE(RunSQL(db, sql)) << CStringA(sql).GetString();
}

}  // namespace

TEST(RecordingFileType, NormalisesAndDescribesItsFiles)
{
    const struct {
        int type, format, wantType, wantFormat;
        const wchar_t* extension;
    } cases[] = {
        {1, 0, 1, 1, L".wav"},  // dual-channel VOX does not exist
        {5, 2, 1, 2, L".wav"},
        {0, -3, 0, 0, L".vox"},
        {0, 9, 0, 4, L".wav"},
        {-1, 3, 0, 3, L".wav"},
    };
    for (const auto& c : cases) {
        CRecordingFileType type(static_cast<RECORDING_TYPE>(c.type), static_cast<RECORDING_FORMAT>(c.format));
        EXPECT_EQ(c.wantType, type.GetRecType());
        EXPECT_EQ(c.wantFormat, type.GetRecFormat());
        EXPECT_EQ(CString(c.extension), type.GetFileExtension());
        EXPECT_EQ(CString(c.wantType ? L".sec.wav" : L""), type.GetSecondaryFileExtension());
        EXPECT_EQ(c.wantFormat != 0, type.NeedsAdjustmentAfterFinish() != FALSE);
    }
    EXPECT_EQ(4u, gRecordingFileTypeVOX.GetDefaultXPB().wBitsPerSample);
    EXPECT_EQ(16u, CRecordingFileType(RECORDING_TYPE_SINGLE, RECORDING_FORMAT_PCM16).GetDefaultXPB().wBitsPerSample);
    EXPECT_EQ(7, CRecordingFileType(RECORDING_TYPE_SINGLE, RECORDING_FORMAT_ULAW).GetDefaultXPB().wDataFormat);

    class qortest::TempFolder folder;
    qortest::WriteAll(folder.Path() / "a.wav", std::string(16000, 'x'));
    const CString path(folder.Wide("a.wav").c_str());
    for (RECORDING_FORMAT format : {RECORDING_FORMAT_PCM8, RECORDING_FORMAT_ALAW, RECORDING_FORMAT_ULAW})
        EXPECT_EQ(2000u, CRecordingFileType(RECORDING_TYPE_SINGLE, format).GetAudioDurationInMilliseconds(path));
    EXPECT_EQ(1000u,
              CRecordingFileType(RECORDING_TYPE_SINGLE, RECORDING_FORMAT_PCM16).GetAudioDurationInMilliseconds(path));
    EXPECT_EQ(0xFFFFFFFFu, CRecordingFileType(RECORDING_TYPE_SINGLE, RECORDING_FORMAT_PCM8)
                               .GetAudioDurationInMilliseconds(CString(folder.Wide("missing.wav").c_str())));
}

TEST(AutoRecordRule, ValidityCountsCalendarDaysAcrossDaylightSaving)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    CAutoRecord_Rule rule;
    rule.SetStartDate(CQorTime(2026, 3, 28, 10, 0, 0));  // the clocks go forward that night
    rule.SetNoDaysValability(1);
    EXPECT_EQ(CQorTime(2026, 3, 29, 10, 0, 0), rule.GetEndDate());
    EXPECT_EQ(23 * 3600, rule.GetEndDate().GetTime() - rule.GetStartDate().GetTime());
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    EXPECT_FALSE(Rule(1, 50)->IsExpired());
    EXPECT_TRUE(Rule(1, 50, true, -3, 1)->IsExpired());
    EXPECT_TRUE(Rule(1, 50, true, 1)->RuleStartsLater());
    EXPECT_TRUE(Rule(1, 50)->IsArrUsefull());
    EXPECT_FALSE(Rule(1, 50, false, -3, 1)->IsArrUsefull());
    EXPECT_FALSE(Rule(1, 50, true, 1)->IsArrUsefull());

    CAutoRecord_Rule defaults;
    EXPECT_EQ(-1, defaults.GetID());
    EXPECT_EQ(0, defaults.GetName().Find(L"_def_Rule_Name_"));
    EXPECT_EQ(3650, defaults.GetNoDaysValability());
    EXPECT_EQ(1825, defaults.GetNoDaysSaveRecordsOnDisc());
    defaults.SetRecType(RECORDING_TYPE_DUAL);  // VOX cannot be dual: PCM 8-bit
    EXPECT_EQ(RECORDING_FORMAT_PCM8, defaults.GetRecordingFileType().GetRecFormat());
}

TEST(AutoRecordRule, WritesBindTheirValuesAndLeaveAnAuditRow)
{
    QOR_REQUIRE_MARIADB(connect);
    auto db = OpenDB(connect);
    ASSERT_TRUE(db);
    CreateTables(*db);

    const CString hostile = L"O'Brien\\'); DROP TABLE newAutoRecordRules; --";
    CAutoRecordRulePtr rule = new CAutoRecord_Rule(7, hostile, 3, CQorTime(2026, 1, 2, 3, 4, 5), 10, 20, 30,
                                                   AUTORECORD_MODE_AUDIO_AND_VIDEO, true, false,
                                                   CRecordingFileType(RECORDING_TYPE_DUAL, RECORDING_FORMAT_ALAW));
    ASSERT_TRUE(rule->dbInsertAutoRecordRule(db.get(), L"boss"));
    auto rows = Rows(*db, L"SELECT RuleID,RuleName,SupID,NoDaysValability,RecordMode,IsActive,RecordTransferredCalls,"
                          L"StereoRecord,RecordFormat FROM newAutoRecordRules");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ((std::vector<CString>{L"7", hostile, L"3", L"10", L"3", L"1", L"0", L"1", L"3"}), rows[0]);
    auto audit = Rows(*db, L"SELECT SupervisorName,ActionType,TableName,SQLString FROM SupervisorActions");
    ASSERT_EQ(1u, audit.size());
    EXPECT_EQ(CString(L"boss"), audit[0][0]);
    EXPECT_EQ(CString(L"0"), audit[0][1]);
    EXPECT_EQ(CString(L"newAutoRecordRules"), audit[0][2]);
    EXPECT_EQ(0, audit[0][3].Find(L"insert into newAutoRecordRules(RuleID,RuleName,"));

    rule->SetName(L"renamed");
    rule->SetRecordProcent(55);
    ASSERT_TRUE(rule->dbUpdateAutoRecordRule(db.get(), L"boss"));
    rows = Rows(*db, L"SELECT RuleName,RecordProcent FROM newAutoRecordRules WHERE RuleID=7");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ((std::vector<CString>{L"renamed", L"55"}), rows[0]);
    ASSERT_TRUE(CAutoRecord_Rule::dbDeleteAutoRecordRule(db.get(), 7, L"boss"));
    EXPECT_TRUE(Rows(*db, L"SELECT RuleID FROM newAutoRecordRules").empty());
    EXPECT_EQ(3u, Rows(*db, L"SELECT ActionType FROM SupervisorActions").size());
    CDatabaseClose(*db);
}

TEST(AutoRecordRule, LoadingFiltersExpiredAndVideoRulesAndKeepsTheFirstOfAnId)
{
    QOR_REQUIRE_MARIADB(connect);
    auto db = OpenDB(connect);
    ASSERT_TRUE(db);
    CreateTables(*db);
    CAutoRecordRuleArray rules;
    EXPECT_EQ(0, rules.CacheAutoRecordRules(db.get(), 0, -1, true, true));  // an empty table fails

    for (const wchar_t* sql : {
             L"INSERT INTO newAutoRecordRules VALUES (1,'audio',1,NOW() - INTERVAL 1 DAY,100,5,50,1,1,1,0,0)",
             L"INSERT INTO newAutoRecordRules VALUES (2,'video',1,NOW() - INTERVAL 1 DAY,100,5,50,2,1,1,0,0)",
             L"INSERT INTO newAutoRecordRules VALUES (3,'both',2,NOW() - INTERVAL 1 DAY,100,5,50,3,1,1,1,0)",
             L"INSERT INTO newAutoRecordRules VALUES (4,'old',1,NOW() - INTERVAL 10 DAY,2,5,50,1,1,1,0,0)",
             L"INSERT INTO newAutoRecordRules VALUES (1,'second row of 1',1,NOW(),100,5,50,1,1,1,0,0)"})
        ASSERT_TRUE(RunSQL(*db, sql));
    ASSERT_EQ(1, rules.CacheAutoRecordRules(db.get(), 0, -1, false, false));
    EXPECT_EQ(2, rules.GetCount());
    EXPECT_EQ(CString(L"audio"), rules.GetItemByID(1)->GetName());
    EXPECT_FALSE(rules.GetItemByID(2));  // video only, and no video here
    EXPECT_EQ(AUTORECORD_MODE_AUDIO, rules.GetItemByID(3)->GetRecordMode());
    EXPECT_EQ(RECORDING_FORMAT_PCM8, rules.GetItemByID(3)->GetRecordingFileType().GetRecFormat());  // dual VOX
    EXPECT_FALSE(rules.GetItemByID(4));  // expired

    ASSERT_EQ(1, rules.CacheAutoRecordRules(db.get(), 0, 1, true, true));
    EXPECT_EQ(3, rules.GetCount());  // supervisor 1's: 1, 2 and 4
    EXPECT_EQ(AUTORECORD_MODE_VIDEO, rules.GetItemByID(2)->GetRecordMode());
    EXPECT_EQ(1, rules.IsAtLeastOneRuleExpired());

    // Ids: a taken name gives none; otherwise past the highest when the
    // database has no id service.
    EXPECT_EQ(-1, rules.GetNext_RuleID(db.get(), L"audio"));
    EXPECT_EQ(5, rules.GetNext_RuleID(db.get(), L"new"));
    CAutoRecordRuleArray empty;
    EXPECT_EQ(0, empty.GetNext_RuleID(db.get(), L"new"));
    CAutoRecordRulePtr fresh = Rule(-1, 10);
    ASSERT_EQ(1, rules.AddNewAutoRecordRule(db.get(), fresh));
    EXPECT_EQ(5, fresh->GetID());

    // An update changes the object every holder sees.
    CAutoRecordRulePtr held = rules.GetItemByID(1);
    CAutoRecordRulePtr changed = new CAutoRecord_Rule(*held);
    changed->SetRecordProcent(99);
    ASSERT_EQ(1, rules.UpdateItem(changed));
    EXPECT_EQ(99, held->GetRecordProcent());
    EXPECT_EQ(0, rules.UpdateItem(Rule(77, 1)));
    EXPECT_EQ(1, rules.RemoveItem(held));
    EXPECT_EQ(0, rules.RemoveItem(nullptr));
    CDatabaseClose(*db);
}

TEST(ArrBinding, PrecedenceBetweenTwoBindings)
{
    CAutoRecordRuleArray rules;
    rules.AddItem(Rule(1, 50));
    rules.AddItem(Rule(2, 50));
    rules.AddItem(Rule(3, 80));
    rules.AddItem(Rule(4, 90, false));     // inactive
    rules.AddItem(Rule(5, 100, true, 1));  // starts tomorrow
    rules.AddItem(Rule(6, 10, true, -5, 1));  // expired: expiry plays no part here
    const struct {
        int mine, theirs;
        bool better;
    } cases[] = {
        {1, 2, false}, {2, 1, false},  // equal percentages: neither
        {3, 1, true},  {1, 3, false},
        {-1, 1, false}, {1, -1, true}, {-1, -1, false},
        {1, 4, true},  {4, 1, false},  // an inactive rule always loses
        {5, 1, false}, {1, 5, true},   // a rule that starts later loses
        {99, 1, false}, {1, 99, false},  // a rule that is gone makes both false
        {6, 1, false}, {1, 6, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.better, Bound(BIND_ENTITY_AGENT, 1, c.mine).IsBetterArrBinding(Bound(BIND_ENTITY_GROUP, 2, c.theirs),
                                                                                    rules))
            << c.mine << " vs " << c.theirs;
    }
    EXPECT_FALSE(Bound(BIND_ENTITY_AGENT, 1, 99).IsUsefull(rules));
    EXPECT_FALSE(Bound(BIND_ENTITY_AGENT, 1, 6).IsUsefull(rules));
    EXPECT_TRUE(Bound(BIND_ENTITY_AGENT, 1, 6).IsCorrespondingRuleActive(rules));
}

TEST(ArrBinding, KeysListsAndOperations)
{
    EXPECT_NE(ArrBindingKey(T_BindingEntity(5, BIND_ENTITY_AGENT)), ArrBindingKey(T_BindingEntity(5, BIND_ENTITY_GROUP)));
    EXPECT_EQ(0x00000001FFFFFFFFull, ArrBindingKey(T_BindingEntity(-1, BIND_ENTITY_AGENT)));
    EXPECT_EQ(0x0000000200000005ull, ArrBindingKey(T_BindingEntity(5, BIND_ENTITY_GROUP)));

    CArrBindingArray list;
    EXPECT_TRUE(list.AddItem(new CArrBinding(Bound(BIND_ENTITY_AGENT, 5, 1))));
    EXPECT_FALSE(list.AddItem(new CArrBinding(Bound(BIND_ENTITY_AGENT, 5, 2))));
    EXPECT_EQ(1, list.Find(T_BindingEntity(5, BIND_ENTITY_AGENT))->m_ruleID);
    list.UpsertItem(new CArrBinding(Bound(BIND_ENTITY_AGENT, 5, 2)));
    EXPECT_EQ(2, list.Find(T_BindingEntity(5, BIND_ENTITY_AGENT))->m_ruleID);
    EXPECT_FALSE(list.AddItem(nullptr));
    EXPECT_TRUE(list.IsRuleUsed(2));

    CSimpleArrBindingArray simple;
    for (int rule : {3, -1, 4, -1})
        simple.Add(new CArrBinding(Bound(BIND_ENTITY_AGENT, 1, rule)));
    EXPECT_TRUE(simple.IsAtLeastOneArrBindWInvalidRuleID());
    EXPECT_TRUE(simple.FilterArrBindsWInvalidRuleID());
    ASSERT_EQ(2, simple.GetCount());
    EXPECT_EQ(3, simple.GetAt(0)->m_ruleID);
    EXPECT_EQ(4, simple.GetAt(1)->m_ruleID);
    EXPECT_FALSE(simple.FilterArrBindsWInvalidRuleID());
    EXPECT_THROW(simple.GetAt(2), std::out_of_range);

    CArrBindingOperation both(Bound(BIND_ENTITY_QUEUE, 8, 1), T_BindingEntity(7, BIND_ENTITY_QUEUE), BIND_OPCODE_ADD);
    EXPECT_EQ(7, both.GetQID());
    EXPECT_EQ(INVALID_ENTITY, both.GetOtherEntity());
    CArrBindingOperation normal(Bound(BIND_ENTITY_QUEUE, 8, 1), T_BindingEntity(3, BIND_ENTITY_AGENT), BIND_OPCODE_ADD);
    EXPECT_EQ(8, normal.GetQID());
    EXPECT_EQ(T_BindingEntity(3, BIND_ENTITY_AGENT), normal.GetOtherEntity());
}
