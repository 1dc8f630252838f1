#include "sharedcore/business/sharefunctions.h"

#include <chrono>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/settings/agentrights.h"
#include "sharedcore/settings/supervisorrights.h"

const wchar_t CONNECTION_ACCESS[] = L"Driver={Microsoft Access Driver (*.mdb)};Dbq=%s;Uid=%s;Pwd=%s;";
const wchar_t CONNECTION_EXCEL_OLD[] = L"Driver={Microsoft Excel Driver (*.xls)};Dbq=%s;MaxScanRows=16000;";
const wchar_t CONNECTION_EXCEL_NEW[] =
    L"Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};Dbq=%s;MaxScanRows=16000;";
const wchar_t CONNECTION_CSV[] = L"Driver={Microsoft Text Driver (*.txt; *.csv)};DefaultDir=%s;Extensions=asc,csv,tab,txt;";
const wchar_t CONNECTION_FILE_DSN[] = L"FILEDSN=%s;";

CShareFunctions::ExecuteSQLFn CShareFunctions::m_pfnExecuteSQL = nullptr;
CShareFunctions::ExecuteSQLReadFn CShareFunctions::m_pfnExecuteSQLRead = nullptr;

namespace {

struct TNextIdRow {
    int key;
    const wchar_t* column;
    const wchar_t* table;
    const wchar_t* description;
};
const TNextIdRow kNextIds[] = {
    {1, L"AGENTID", L"AGENTS", L"next agent id"},
    {2, L"QUEUEID", L"QUEUES", L"next queue id"},
    {3, L"tblCustomToolsID", L"tblCustomTools", L"next CustomTool id"},
    {4, L"RuleID", L"newAutoRecordRules", L"next auto record rule id"},
    {5, L"DIAL_RULE_ID", L"dial_rule", L"next DIAL_RULE_ID"},
    {6, L"RULE_ROUND_ID", L"dial_rule_round", L"next RULE_ROUND_ID"},
    {7, L"ROUND_CFG_ID", L"dial_round_cfg", L"next ROUND_CFG_ID"},
    {8, L"LP_ID", L"tblleadsProviders", L"next LeadProvider ID"},
    {9, L"PN_ID", L"tblPhoneNames", L"next PhoneType ID"},
    {10, L"tblProjectID", L"tblProjects", L"next Project ID"},
    {11, L"tblProjectBindID", L"tblProjectsBindings", L"next Project Binding ID"},
    {12, L"tblEventBindID", L"tblEventBindings", L"next Event Binding ID"},
    {13, L"EVENTID", L"EVENTTYPES", L"next Event ID"},
    {14, L"GROUPID", L"groups", L"next Group ID"},
    {15, L"rightsclassid", L"agentrightsclassdesc", L"next AgentRights ID"},
    {16, L"CALLCODE", L"CALLCODES", L"next CallCode ID"},
    {17, L"TREEID", L"TBLTREECALLCODES", L"next tree call code ID"},
    {18, L"rightsclassid", L"supervisorrightsclassdesc", L"next SupervisorRights ID"},
    {19, L"SHAREID", L"emailsharedaccounts", L"next Shared Email Account ID"},
    {20, L"ScheduleID", L"scheduledtasks", L"next Scheduled Task ID"},
};

// The default phone names, in the order they are checked.
std::vector<std::pair<int, CString>> DefaultPhoneNames()
{
    return {{9999996, DEFAULT_LastDialed_PhoneTypeName}, {9999997, DEFAULT_MostDialed_PhoneTypeName},
            {10000001, DEFAULT_PHONE_PARAM_NAME},        {1, CString(L"Cell Phone")},
            {2, CString(L"Fax Phone")},                  {3, CString(L"Answering Machine")},
            {4, CString(L"Cell Phone 2")},               {5, CString(L"Work Phone")},
            {6, CString(L"Voicemail")},                  {7, CString(L"Secretary")},
            {8, CString(L"Home Phone")},                 {9, CString(L"Home Phone 2")}};
}

struct TProgram {
    int id;
    const wchar_t* name;
    int firstDay;
    int lastDay;
};
const TProgram kPrograms[] = {{1, L"Day time", 1, 7}, {2, L"M-F 08-20", 2, 6}};

void Log(const CString& source, DWORD level, const CString& text)
{
    GetSharedCoreLog().LogDirect(source, L"", level, text);
}

// The key's generator row seeded from the table's maximum, when it has none.
CString SeedStatement(const TNextIdRow& row)
{
    CString sql;
    if (row.key == NEXT_ID_EVENT)
        sql.Format(L"INSERT into tblidgenerator (KeyID, NextValue, Description) SELECT %d, maxval, '%s' from (select "
                   L"CASE WHEN innerselect.maxval1 <100 THEN 101 ELSE innerselect.maxval1 + 1 END as maxval from "
                   L"(select {fn IFNULL(MAX(%s), 0)} as maxval1 from %s) innerselect) tt WHERE NOT EXISTS (SELECT * "
                   L"FROM tblidgenerator c WHERE c.KeyID = %d)",
                   row.key, row.description, row.column, row.table, row.key);
    else
        sql.Format(L"INSERT into tblidgenerator (KeyID, NextValue, Description) SELECT %d, maxval, '%s' from (select "
                   L"{fn IFNULL(MAX(%s), 0)} + 1 as maxval from %s) tt WHERE NOT EXISTS (SELECT * FROM tblidgenerator "
                   L"c WHERE c.KeyID = %d)",
                   row.key, row.description, row.column, row.table, row.key);
    return sql;
}

const TNextIdRow* FindNextIdRow(int key)
{
    for (const TNextIdRow& row : kNextIds)
        if (row.key == key)
            return &row;
    return nullptr;
}

// One id from the procedure over the connection; false when it gave none.
bool CallNextIdProcedure(CQorDBConnection& db, int key, int& id)
{
    CString sql;
    sql.Format(L"{call SP_GET_NEXT_ID(%d)}", key);
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    if (!read)
        return false;
    const CQorError e = read->Execute(nullptr, 0x7fffffff, 0);
    bool got = false;
    if (e.IsFailed()) {
        Log(L"getNextId", LOG_LEVEL_ERROR, L"CreateDBRead failed: " + e.GetDisplayName());
    } else if (read->IsEndOfData()) {
        Log(L"getNextId", LOG_LEVEL_ERROR, CString(L"Recordset empty"));
    } else {
        CString text;
        int null = 0;
        if (read->GetFieldValue(0, text, null).IsSuccess() && !null) {
            id = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
            got = true;
        }
    }
    read->Close();
    return got;
}

}  // namespace

SQL_EXECUTE_RETURN CShareFunctions::ExecuteSQL(CDatabase* db, const CString& sql, const CString& source,
                                               int showMessage)
{
    return m_pfnExecuteSQL != nullptr ? m_pfnExecuteSQL(db, sql, source, showMessage) : -2;
}

SQL_EXECUTE_RETURN CShareFunctions::ExecuteSQLRead(CQorDBRecordset& rs, const CString& sql)
{
    return m_pfnExecuteSQLRead != nullptr ? m_pfnExecuteSQLRead(rs, sql) : -2;
}

bool CShareFunctions::ActivellyCheckZunDatabase(CDatabase& db, const CString& source)
{
    if (db.IsOpen())
        return true;
    const CQorError e = CDatabaseOpenEx(db, CZunUtils::GetFullServerConnectionString().GetString(), 8);
    if (e.IsSuccess())
        return true;
    Log(source, LOG_LEVEL_ERROR, L"Could not open database, error '" + e.GetDisplayName() + L"'");
    return false;
}

bool CShareFunctions::ActivellyCheckZunDatabase(CDatabase* db, const CString& source)
{
    if (db == nullptr) {
        Log(source, LOG_LEVEL_ERROR, CString(L"pdb is null"));
        return false;
    }
    return ActivellyCheckZunDatabase(*db, source);
}

BOOL CShareFunctions::GetSingleLongValue(LONG& value, CDatabase* db, const wchar_t* sql)
{
    const CString source(L"CShareFunctions::GetSingleLongValue");
    if (!ActivellyCheckZunDatabase(db, source))
        return FALSE;
    value = -1;
    CQorDBRecordset rs(db);
    const CQorError e = CRecordsetOpen(rs, 2, sql, 0x2004);
    if (e.IsFailed()) {
        Log(source, LOG_LEVEL_INFO, source + L": " + e.GetDisplayName() + L", SQL: " + sql);
        return FALSE;
    }
    int null = 0;
    const bool ok = !rs.IsEOF() && CRecordsetGetFieldValue(rs, 0, value, null).IsSuccess() && !null;
    CRecordsetClose(rs);
    return ok ? TRUE : FALSE;
}

// The read executor's statement; column 0 as a long.
static BOOL ReadLong(CDatabase* db, const CString& sql, LONG& value, const wchar_t* source, bool logFailure)
{
    CQorDBRecordset rs(db);
    if (CShareFunctions::ExecuteSQLRead(rs, sql) != 1) {
        if (logFailure)
            GetSharedCoreLog().LogDirect(source, L"", LOG_LEVEL_ERROR, L"Error ExecuteSQLRead; sSQL='" + sql);
        return FALSE;
    }
    int null = 0;
    const bool ok = !rs.IsEOF() && CRecordsetGetFieldValue(rs, 0, value, null).IsSuccess() && !null;
    CRecordsetClose(rs);
    return ok ? TRUE : FALSE;
}

BOOL CShareFunctions::GetNoRecordsFromTableForCondition(LONG& count, CDatabase* db, const wchar_t* table,
                                                        const wchar_t* condition)
{
    count = 0;
    const wchar_t* source = L"CShareFunctions::GetNoRecordsFromTableForCondition";
    if (!ActivellyCheckZunDatabase(db, CString(source)))
        return FALSE;
    CString sql;
    sql.Format(L"SELECT COUNT(*) FROM %s %s", table, condition != nullptr ? condition : L"");
    return ReadLong(db, sql, count, source, true);
}

BOOL CShareFunctions::SelectSingle_INT_Value(LONG& value, CDatabase* db, const wchar_t* column, const wchar_t* table,
                                             const wchar_t* condition)
{
    CString sql;
    sql.Format(L"SELECT %s FROM %s %s", column, table, condition != nullptr ? condition : L"");
    return ReadLong(db, sql, value, L"CShareFunctions::SelectSingle_INT_Value", false);
}

BOOL CShareFunctions::GetNextIDFomTable(CDatabase* db, int& id, const CString& table, const CString& column)
{
    if (!ActivellyCheckZunDatabase(db, CString(L"CShareFunctions::GetNextIDFomTable")))
        return FALSE;
    if (table.IsEmpty())
        return column.IsEmpty() ? TRUE : FALSE;
    CQorDBRecordset rs(db);
    if (ExecuteSQLRead(rs, L"SELECT MAX(" + column + L") FROM " + table) != 1)
        return FALSE;
    CString text;
    if (rs.IsEOF() || CRecordsetGetFieldValue(rs, 0, text).IsFailed())
        text.Empty();
    id = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)) + 1;
    CRecordsetClose(rs);
    return TRUE;
}

BOOL CShareFunctions::GetNextIdRow(int key, CString& column, CString& table, CString& description)
{
    const TNextIdRow* row = FindNextIdRow(key);
    if (row == nullptr)
        return FALSE;
    column = row->column;
    table = row->table;
    description = row->description;
    return TRUE;
}

BOOL CShareFunctions::GetNextId(ENUM_DB_NEXT_ID key, CDatabase* db, int& id)
{
    id = -1;
    const CString source(L"CShareFunctions::GetNextId");
    if (!ActivellyCheckZunDatabase(db, source))
        return FALSE;
    if (static_cast<unsigned>(key) > 20u)
        return FALSE;
    CString sql;
    sql.Format(L"{call SP_GET_NEXT_ID(%d)}", static_cast<int>(key));
    LONG value = 0;
    if (ReadLong(db, sql, value, source.GetString(), false)) {
        id = static_cast<int>(value);
        return TRUE;
    }
    const TNextIdRow* row = FindNextIdRow(key);
    if (row == nullptr)
        return FALSE;
    // Seed the generator from the table and ask it again: a maximum read
    // here and used directly could be handed out twice.
    ExecuteSQL(db, SeedStatement(*row), source, 0);
    if (ReadLong(db, sql, value, source.GetString(), false)) {
        id = static_cast<int>(value);
        return TRUE;
    }
    return FALSE;
}

bool CShareFunctions::GetNextId(ENUM_DB_NEXT_ID key, const wchar_t* connect, int& id)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    const CQorError opened = db->Open(0, nullptr, CString(connect), 8);
    if (opened.IsFailed()) {
        Log(L"CShareFunctions::GetNextId", LOG_LEVEL_ERROR,
            L"Cannot connect to the application database! - " + opened.GetDisplayName());
        return false;
    }
    bool got = CallNextIdProcedure(*db, key, id);
    const TNextIdRow* row = FindNextIdRow(key);
    if (!got && row != nullptr) {
        boost::intrusive_ptr<CQorDBWrite> seed = db->CreateDBWrite(SeedStatement(*row), CString(), 0);
        if (seed) {
            seed->Execute(nullptr, 0x7fffffff, 0);
            seed->Close();
        }
        got = CallNextIdProcedure(*db, key, id);
    }
    db->Close();
    return got;
}

FILE_DB_TYPE CShareFunctions::GetFileDBType(const wchar_t* path)
{
    CString text(path != nullptr ? path : L"");
    text.Replace(L'\\', L'/');
    const int slash = text.ReverseFind(L'/');
    const CString name = text.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    if (dot < 0)
        return FILE_DB_NONE;
    CString ext = name.Mid(dot);
    ext.MakeLower();
    if (ext == L".mdb")
        return FILE_DB_ACCESS;
    if (ext == L".xls")
        return GetUseNewExcelDriver() ? FILE_DB_EXCEL_NEW : FILE_DB_EXCEL_OLD;
    if (ext == L".txt" || ext == L".csv")
        return FILE_DB_CSV;
    if (ext == L".dsn")
        return FILE_DB_FILE_DSN;
    if (ext == L".xlsx")
        return FILE_DB_EXCEL_NEW;
    return FILE_DB_NONE;
}

CString CShareFunctions::GetFileDBConnection(FILE_DB_TYPE type, const wchar_t* path)
{
    CString text;
    switch (type) {
    case FILE_DB_ACCESS:
        text.Format(CONNECTION_ACCESS, path, L"", L"");
        break;
    case FILE_DB_EXCEL_OLD:
        text.Format(GetUseNewExcelDriver() ? CONNECTION_EXCEL_NEW : CONNECTION_EXCEL_OLD, path);
        break;
    case FILE_DB_EXCEL_NEW:
        text.Format(CONNECTION_EXCEL_NEW, path);
        break;
    case FILE_DB_FILE_DSN:
        text.Format(CONNECTION_FILE_DSN, path);
        break;
    case FILE_DB_CSV: {
        CString folder(path);
        const int cut = std::max(folder.ReverseFind(L'/'), folder.ReverseFind(L'\\'));
        folder = cut >= 0 ? folder.Left(cut) : CString();
        text.Format(CONNECTION_CSV, folder.GetString());
        break;
    }
    default:
        break;
    }
    return text;
}

BOOL CShareFunctions::UpdatePredictiveClientsForDialingRule(CDatabase* db, int queueId)
{
    const CString source(L"CShareFunctions::UpdatePredictiveClientsForDialingRule");
    if (!ActivellyCheckZunDatabase(db, source))
        return FALSE;
    const auto started = std::chrono::steady_clock::now();
    const ENUM_DB_TYPES type = CZunUtils::GetDBType();
    BOOL result = FALSE;
    CString text;
    if (type == DB_TYPE_MSSQL || type == DB_TYPE_ORACLE || type == DB_TYPE_MARIADB) {
        CString sql;
        sql.Format(L"{call UpdateRules(%d)}", queueId);
        result = ExecuteSQL(db, sql, source, 0) == 1 ? TRUE : FALSE;
        if (!result)
            Log(source, LOG_LEVEL_ERROR, L"Failed to ExecuteSQL : '" + sql + L"'");
    } else {
        text.Format(L"Couldn't update dialing rules on queueID %d! Unsupported db type %d", queueId,
                    static_cast<int>(type));
        Log(source, LOG_LEVEL_ERROR, text);
    }
    text.Format(L"UpdatePredictiveClientsForDialingRule(nQID='%d') took: '%d' ms", queueId,
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count()));
    Log(source, LOG_LEVEL_INFO, text);
    return result;
}

BOOL CShareFunctions::DBWriteArraySQL(const CStringArray& statements)
{
    const CString source(L"CShareFunctions::DBWriteArraySQL");
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    const CQorError opened = db->Open(1, nullptr, CZunUtils::GetFullServerConnectionString(), 8);
    if (opened.IsFailed()) {
        Log(source, LOG_LEVEL_ERROR, L"CQorDBConnection::Open FAILED: " + opened.GetDisplayName());
        return FALSE;
    }
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(statements, CString(), 0);
    if (!write) {
        db->Close();
        return FALSE;
    }
    const CQorError e = write->Execute(nullptr, 0x7fffffff, 0);
    write->Close();
    db->Close();
    if (e.IsFailed()) {
        Log(source, LOG_LEVEL_ERROR, L"CQorDBConnection::Write FAILED: " + e.GetDisplayName() + L"\n");
        return FALSE;
    }
    return TRUE;
}

BOOL CShareFunctions::UpdateLeadCallCodeAllQueues(CDatabase* db, const int& callCode)
{
    CString sql;
    sql.Format(L"UPDATE Queues SET LeadCallCode = %d WHERE LeadCallCode NOT IN (SELECT CALLCODE FROM callcodes WHERE "
               L"IsDeleted = 0)",
               callCode);
    return ExecuteSQL(db, sql, CString(L"CDBCheck::Test_AndUpdate_Queues_LeadCallCode"), 1) == 1 ? TRUE : FALSE;
}

BOOL CShareFunctions::UpdateMissingLeadCallCode(CDatabase* db, int callCode, int queueId)
{
    CString sql;
    sql.Format(L"UPDATE QUEUES SET LEADCALLCODE = %d WHERE (LEADCALLCODE = -1 OR LEADCALLCODE IS NULL) AND QUEUEID <> -1",
               callCode);
    if (queueId != -1) {
        CString one;
        one.Format(L" AND QUEUEID = %d", queueId);
        sql += one;
    }
    return ExecuteSQL(db, sql, CString(L"CDBCheck::UpdateMissingLeadCallCode"), 1) == 1 ? TRUE : FALSE;
}

// ---- default rows ---------------------------------------------------------------

bool CShareFunctions::Exists(CDatabase* db, const wchar_t* table, const CString& condition)
{
    LONG count = 0;
    return GetNoRecordsFromTableForCondition(count, db, table, condition.GetString()) && count > 0;
}

bool CShareFunctions::Run(CDatabase* db, const CString& sql, const wchar_t* source)
{
    return ExecuteSQL(db, sql, CString(source), 1) == 1;
}

int CShareFunctions::VerifyExistANDCreate_IdGenerator_Default_Settings(CDatabase* db)
{
    if (!ActivellyCheckZunDatabase(db, CString(L"CShareFunctions::VerifyExistANDCreate_IdGenerator_Default_Settings")))
        return 0;
    for (const TNextIdRow& row : kNextIds)
        Run(db, SeedStatement(row), L"CDBCheck::VerifyExistANDCreate_IdGenerator_Default_Settings");
    return 1;
}

int CShareFunctions::VerifyANDCreateDefaultDialingRulesSettings(CDatabase* db)
{
    const CString source(L"CShareFunctions::VerifyANDCreateDefaultDialingRulesSettings");
    const CString prefix(L"CDBCheck::VerifyANDCreateDefaultDialingRulesSettings -> ERROR ");
    if (!VerifyExistANDCreate_PhoneNames_DefaultSettings(db))
        Log(source, LOG_LEVEL_INFO, prefix + L"VerifyExistANDCreate_PhoneNames_DefaultSettings !!! ");
    if (!VerifyExistANDCreate_Programs_Default_Settings(db))
        Log(source, LOG_LEVEL_INFO, prefix + L"VerifyExistANDCreate_Programs_Default_Settings !!! ");
    if (!VerifyExistANDCreate_DialRule_DefaultSettings(db))
        Log(source, LOG_LEVEL_INFO, prefix + L"VerifyExistANDCreate_DialRule_DefaultSettings !!! ");
    return 1;
}

int CShareFunctions::VerifyExistANDCreate_PhoneNames_DefaultSettings(CDatabase* db)
{
    if (!ActivellyCheckZunDatabase(db, CString(L"CShareFunctions::VerifyExistANDCreate_PhoneNames_DefaultSettings")))
        return 0;
    int result = 1;
    for (const auto& [id, name] : DefaultPhoneNames()) {
        CString where, sql;
        where.Format(L"WHERE PN_ID = %d", id);
        if (Exists(db, L"tblPhoneNames", where))
            continue;
        sql.Format(L"INSERT into TBLPHONENAMES(PN_ID,PN_Name,PN_IsDeleted) VALUES(%d,%s,%d)", id,
                   CUtils::encodeForDB_v2(name).GetString(), 0);
        if (!Run(db, sql, L"CDBCheck::Create_Phone_Name"))
            result = 0;
    }
    return result;
}

int CShareFunctions::VerifyExistANDCreate_Programs_Default_Settings(CDatabase* db)
{
    if (!ActivellyCheckZunDatabase(db, CString(L"CShareFunctions::VerifyExistANDCreate_Programs_Default_Settings")))
        return 0;
    int result = 1;
    for (const TProgram& program : kPrograms) {
        CString where, sql;
        where.Format(L"WHERE PROGRAM_ID = %d", program.id);
        if (Exists(db, L"TBL_PROGRAMS", where))
            continue;
        sql.Format(L"INSERT INTO TBL_PROGRAMS(PROGRAM_ID,PROGRAM_NAME) VALUES(%d,%s)", program.id,
                   CUtils::encodeForDB_v2(CString(program.name)).GetString());
        if (!Run(db, sql, L"CDBCheck::CreateProgram")) {
            result = 0;
            continue;
        }
        if (!result)
            continue;
        LONG count = 0;
        if (!GetNoRecordsFromTableForCondition(count, db, L"tbl_program_cfg", where.GetString())) {
            result = 0;
            continue;
        }
        if (count == program.lastDay - program.firstDay + 1)
            continue;
        int cfgId = 0;
        if (!GetNextIDFomTable(db, cfgId, CString(L"tbl_program_cfg"), CString(L"PROGRAM_CFG_ID")))
            cfgId = 0;
        for (int day = program.firstDay; day <= program.lastDay; ++day, ++cfgId) {
            sql.Format(L"INSERT INTO TBL_PROGRAM_CFG(PROGRAM_CFG_ID,PROGRAM_ID,PROGRAM_DAY,PROGRAM_START,PROGRAM_END)"
                       L"VALUES(%d,%d,%d,%d,%d)",
                       cfgId, program.id, day, DEFAULT_PROGRAM_START_HOUR, DEFAULT_PROGRAM_END_HOUR);
            if (!Run(db, sql, L"CDBCheck::Create_Program_Cfg_ForDefaultPrograms"))
                result = 0;
        }
    }
    return result;
}

int CShareFunctions::VerifyExistANDCreate_DialRule_DefaultSettings(CDatabase* db)
{
    if (!ActivellyCheckZunDatabase(db, CString(L"CShareFunctions::VerifyExistANDCreate_DialRule_DefaultSettings")))
        return 0;
    CString where, sql;
    where.Format(L"WHERE DIAL_RULE_ID = %d", DEFAULT_DIAL_RULE_ID);
    bool complete = false;
    if (Exists(db, L"DIAL_RULE", where)) {
        LONG round = 0;
        CString roundWhere;
        roundWhere.Format(L"WHERE RULE_ID = %d", DEFAULT_DIAL_RULE_ID);
        const bool hasRound = SelectSingle_INT_Value(round, db, L"RULE_ROUND_ID", L"DIAL_RULE_ROUND", roundWhere.GetString());
        CString cfgWhere;
        cfgWhere.Format(L"WHERE DIAL_ROUND_ID = %d", static_cast<int>(round));
        complete = hasRound && Exists(db, L"DIAL_ROUND_CFG", cfgWhere);
        if (!complete) {
            // Only the default rule's own rows go; without a round row the
            // default round id stands for it.
            const int roundId = hasRound ? static_cast<int>(round) : DEFAULT_RULE_ROUND_ID;
            const wchar_t* source = L"CQueue::VerifyExistDialingRulesSettings";
            sql.Format(L"DELETE FROM DIAL_ROUND_CFG WHERE DIAL_ROUND_ID = %d", roundId);
            Run(db, sql, source);
            sql.Format(L"DELETE FROM dial_rule_round WHERE RULE_ROUND_ID = %d", roundId);
            Run(db, sql, source);
            sql.Format(L"DELETE FROM DIAL_RULE WHERE DIAL_RULE_ID = %d", DEFAULT_DIAL_RULE_ID);
            Run(db, sql, source);
        }
    }
    bool ok = complete;
    if (!complete) {
        ok = true;
        sql.Format(L"INSERT INTO DIAL_RULE(DIAL_RULE_ID,DIAL_RULE_NAME) VALUES(%d,%s)", DEFAULT_DIAL_RULE_ID,
                   CUtils::encodeForDB_v2(CString(L"Default Rule")).GetString());
        ok = Run(db, sql, L"CQueue::CreateDefaultDialingRulesSettings") && ok;
        sql.Format(L"INSERT INTO DIAL_RULE_ROUND(RULE_ROUND_ID,RULE_ID,OPERATION_TYPE,DIAL_ORDER,MANDATORY_PROGRAM)"
                   L"VALUES(%d,%d,%d,%d,%d)",
                   DEFAULT_RULE_ROUND_ID, DEFAULT_DIAL_RULE_ID, DEFAULT_OPERATION_TYPE, DEFAULT_DIALER_ORDER,
                   DEFAULT_MANDATORY_PROGRAM);
        ok = Run(db, sql, L"CQueue::CreateDefaultDialingRulesSettings") && ok;
        for (int phone : {10000001, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            // The configuration ids come from the id generator: ids equal to
            // the phone types would collide with the rows of other rounds.
            int cfgId = phone;
            GetNextId(NEXT_ID_ROUND_CFG, db, cfgId);
            if (cfgId <= 0)
                cfgId = phone;
            sql.Format(L"INSERT INTO DIAL_ROUND_CFG(ROUND_CFG_ID,DIAL_ROUND_ID,PHONE_TYPE,PROGRAM_ID)VALUES(%d,%d,%d,%d)",
                       cfgId, DEFAULT_RULE_ROUND_ID, phone, 1);
            ok = Run(db, sql, L"CDBCheck::CreateDefaultDialingRulesSettings") && ok;
        }
    }
    sql.Format(L"UPDATE QUEUES SET DialRuleID = %d WHERE DialRuleID IS NULL OR DialRuleID = -1", DEFAULT_DIAL_RULE_ID);
    const bool queues = Run(db, sql, L"CDBCheck::VerifyExistANDCreate_DialRule_DefaultSettings");
    return ok && queues ? 1 : 0;
}

int CShareFunctions::VerifyExistANDCreate_AgentsRights_Default_Settings(CDatabase* db)
{
    if (!ActivellyCheckZunDatabase(db, CString(L"CShareFunctions::VerifyExistANDCreate_AgentsRights_Default_Settings")))
        return 0;
    LONG count = 0;
    const BOOL counted = GetNoRecordsFromTableForCondition(count, db, L"agentrightsclasses2", L"WHERE RIGHTSCLASSID = 0");
    if (counted && count > 0)
        return 1;
    const CAgentRights rights = CAgentRights::ConstructDefAgentRights();
    const CRightsUI& ui = CAgentRightsUI::GetInstance();
    CStringArray statements;
    CString sql;
    sql.Format(L"update agentRightsClassDesc set rightclassname=%s where rightsclassid=%d",
               CUtils::encodeForDB_v2(rights.GetName()).GetString(), rights.GetID());
    statements.Add(sql);
    for (int id = 1; id <= 33; ++id) {
        CString name = ui.GetRightsDesc(id).m_strName;
        name.Replace(L"'", L"''");
        sql.Format(L"{call SaveAgentRightsClasses(%d,%d,'%s',%d)}", rights.GetID(), id, name.GetString(),
                   rights.GetValue(id));
        statements.Add(sql);
    }
    sql.Format(L"insert into agentrightsclassDesc(rightsclassid,rightclassname) values(%d,%s)", rights.GetID(),
               CUtils::encodeForDB_v2(rights.GetName()).GetString());
    statements.Add(sql);
    const BOOL written = DBWriteArraySQL(statements);
    return counted && written ? 1 : 0;
}

int CShareFunctions::VerifyExistANDCreate_SupervisorRights_Default_Settings(CDatabase* db)
{
    if (!ActivellyCheckZunDatabase(db,
                                   CString(L"CShareFunctions::VerifyExistANDCreate_SupervisorRights_Default_Settings")))
        return 0;
    int result = 1;
    const CRightsUI& ui = CSupervisorRightsUI::GetInstance();
    for (int classId : {0, 2, 3, 4}) {
        CString where;
        where.Format(L"WHERE RIGHTSCLASSID = %d", classId);
        if (Exists(db, L"SUPERVISORRIGHTSCLASSES2", where))
            continue;
        const CSupervisorRights rights = classId == 0   ? CSupervisorRights::ConstructDefAgentRights()
                                         : classId == 2 ? CSupervisorRights::ConstructDefRegularSupervisorRights()
                                         : classId == 3 ? CSupervisorRights::ConstructDefReportSupervisorRights()
                                                        : CSupervisorRights::ConstructDefPowerSupervisorRights();
        CStringArray statements;
        CString sql;
        sql.Format(L"update SupervisorRightsClassDesc set rightclassname=%s where rightsclassid=%d",
                   CUtils::encodeForDB_v2(rights.GetName()).GetString(), classId);
        statements.Add(sql);
        auto add = [&](int id) {
            CString name = ui.GetRightsDesc(id).m_nID == id ? ui.GetRightsDesc(id).m_strName : CString();
            name.Replace(L"'", L"''");
            sql.Format(L"{call SaveSupervisoRrightsClasses(%d,%d,'%s',%d)}", classId, id, name.GetString(),
                       rights.GetValue(id));
            statements.Add(sql);
        };
        for (int id = 1; id <= 55; ++id)
            add(id);
        for (int id = 1001; id <= 1033; ++id)
            if (ui.IsValidRight(id))
                add(id);
        sql.Format(L"insert into supervisorrightsclassDesc(rightsclassid,rightclassname) values(%d,%s)", classId,
                   CUtils::encodeForDB_v2(rights.GetName()).GetString());
        statements.Add(sql);
        if (!DBWriteArraySQL(statements))
            result = 0;
    }
    return result;
}
