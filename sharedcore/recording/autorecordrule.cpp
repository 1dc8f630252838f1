#include "sharedcore/recording/autorecordrule.h"

#include <sql.h>
#include <sqlext.h>

#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/timeutil.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/framework/qordbstructure.h"

const CString Default_RuleName = L"_def_Rule_Name";
const CString AutoRecordRule_Active = L"Active";
const CString AutoRecordRule_Inactive = L"Inactive";

namespace {

const wchar_t kRulesTable[] = L"newAutoRecordRules";

void Log(const wchar_t* source, DWORD level, const CString& line)
{
    CZunLogger::GetInstance().LogDirect(source, level, line);
}

CQorDBVariantPtr Value(int value) { return CQorDBVariantPtr(new CQorDBVariant(value)); }
CQorDBVariantPtr Value(const CString& value) { return CQorDBVariantPtr(new CQorDBVariant(value)); }
CQorDBVariantPtr Value(const CQorTime& value) { return CQorDBVariantPtr(new CQorDBVariant(value)); }

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// Runs one statement with its parameters bound on the open connection.
bool ExecuteBound(CDatabase& db, const CString& sql, const std::vector<CQorDBVariantPtr>& params,
                  const CString& source)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &statement)))
        return false;
    db.OnSetOptions(statement);
    CDBBindParams bind;
    bind.m_params = params;
    bind.BindInputParameters(statement, nullptr);
    std::u16string text = QorToSQLWide(sql);
    const SQLRETURN rc = SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
    const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    if (!ok)
        Log(source, 4, L"Statement failed: " + GetODBCError(SQL_HANDLE_STMT, statement) + L", SQL: " + sql);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return ok;
}

}  // namespace

bool ExecuteRecordingSQL(CDatabase* db, const CRecordingStatement& statement, const CString& source,
                         const CString& supervisor, int actionType, const CString& table)
{
    if (!CShareFunctions::ActivellyCheckZunDatabase(db, source))
        return false;
    if (!ExecuteBound(*db, statement.sql, statement.params, source))
        return false;
    CSupervisorActions::GetInstance().AddSupervisorAction(GetDBConnectString(*db), supervisor, actionType, table,
                                                          statement.auditText);
    return true;
}

// ---- CAutoRecord_Rule

CAutoRecord_Rule::CAutoRecord_Rule() { SetDefaultValues(); }

CAutoRecord_Rule::CAutoRecord_Rule(int id, const CString& name, int supervisorId, const CQorTime& start,
                                   int validDays, int keepDays, int percent, T_AUTORECORD_MODE mode, bool active,
                                   bool recordTransferred, const CRecordingFileType& fileType)
    : m_id(id), m_name(name), m_supervisorId(supervisorId), m_start(start), m_validDays(validDays),
      m_keepDays(keepDays), m_percent(percent), m_mode(mode), m_active(active),
      m_recordTransferred(recordTransferred), m_fileType(fileType)
{
}

CAutoRecord_Rule::CAutoRecord_Rule(const CAutoRecord_Rule& other) : CReferenceCount(), CQorSharedObjectT(other)
{
    *this = other;
}

CAutoRecord_Rule& CAutoRecord_Rule::operator=(const CAutoRecord_Rule& other)
{
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_name = other.m_name;
    m_supervisorId = other.m_supervisorId;
    m_start = other.m_start;
    m_validDays = other.m_validDays;
    m_keepDays = other.m_keepDays;
    m_percent = other.m_percent;
    m_mode = other.m_mode;
    m_active = other.m_active;
    m_recordTransferred = other.m_recordTransferred;
    m_fileType = other.m_fileType;
    return *this;
}

CAutoRecord_Rule::~CAutoRecord_Rule() = default;

void CAutoRecord_Rule::SetDefaultValues()
{
    m_id = -1;
    m_name.Format(L"_def_Rule_Name_%x", static_cast<unsigned>(::GetTickCount()));
    m_supervisorId = -1;
    m_start = CQorTime::GetCurrentTime();
    m_validDays = 3650;
    m_keepDays = 1825;
    m_percent = 100;
    m_mode = AUTORECORD_MODE_AUDIO;
    m_active = true;
    m_recordTransferred = true;
    m_fileType = gRecordingFileTypeVOX;
}

const CString& CAutoRecord_Rule::GetStrStatus() const
{
    return m_active ? AutoRecordRule_Active : AutoRecordRule_Inactive;
}

CQorTime CAutoRecord_Rule::GetEndDate() const
{
    CQorTime end = m_start;
    try {
        end.AddDays(m_validDays);
    } catch (...) {
        // A date outside the calendar: the rule never ends.
        return CQorTime(static_cast<std::int64_t>(0x7fffffffffffLL));
    }
    return end;
}

bool CAutoRecord_Rule::IsExpired() const { return CQorTime::GetCurrentTime() > GetEndDate(); }

bool CAutoRecord_Rule::RuleStartsLater() const { return m_start > CQorTime::GetCurrentTime(); }

bool CAutoRecord_Rule::IsArrUsefull() const
{
    const wchar_t* const source = L"CAutoRecord_Rule::IsArrUsefull";
    const wchar_t* reason = nullptr;
    if (!m_active)
        reason = L"autorecord rule:'%s' is not active";
    else if (IsExpired())
        reason = L"autorecord rule:'%s' is expired";
    else if (RuleStartsLater())
        reason = L"autorecord rule:'%s' starts later";
    if (!reason)
        return true;
    CString line;
    line.Format(reason, getFullDescription().GetString());
    Log(source, 4, line);
    return false;
}

CString CAutoRecord_Rule::getFullDescription() const
{
    CString text;
    text.Format(L"Autorecord Rule: RuleID:'%d', RuleName:'%s', SupID:'%d', StartDate:'%s',NoDaysValability:'%d', "
                L"NoDaysSaveRecordsOnDisc:'%d', RecordProcent:'%d', RecordMode:'%s', bIsActive:'%d', "
                L"bRecordTransferredCalls:'%d', RecordType:'%s', RecordFormat:'%s'",
                m_id, m_name.GetString(), m_supervisorId, CUtils::GetTimeString(m_start, 0).GetString(), m_validDays,
                m_keepDays, m_percent, getAutoRecordModeDescription(m_mode).GetString(), m_active ? 1 : 0,
                m_recordTransferred ? 1 : 0, GetRecordingTypeString(m_fileType.GetRecType()).GetString(),
                GetRecordingFormatString(m_fileType.GetRecFormat()).GetString());
    return text;
}

std::vector<CQorDBVariantPtr> CAutoRecord_Rule::ColumnValues() const
{
    return {Value(m_name),
            Value(m_supervisorId),
            Value(m_start),
            Value(m_validDays),
            Value(m_keepDays),
            Value(m_percent),
            Value(static_cast<int>(m_mode)),
            Value(m_active ? 1 : 0),
            Value(m_recordTransferred ? 1 : 0),
            Value(static_cast<int>(m_fileType.GetRecType())),
            Value(static_cast<int>(m_fileType.GetRecFormat()))};
}

bool CAutoRecord_Rule::dbInsertAutoRecordRule(CDatabase* db, const CString& supervisor)
{
    CRecordingStatement statement;
    statement.sql = L"insert into newAutoRecordRules(RuleID,RuleName,SupID,StartDate,NoDaysValability,"
                    L"NoDaysSaveRecordsOnDisc,RecordProcent,RecordMode,IsActive,RecordTransferredCalls,StereoRecord,"
                    L"RecordFormat)  values(?,?,?,?,?,?,?,?,?,?,?,?)";
    statement.params = ColumnValues();
    statement.params.insert(statement.params.begin(), Value(m_id));
    statement.auditText.Format(
        L"insert into newAutoRecordRules(RuleID,RuleName,SupID,StartDate,NoDaysValability,NoDaysSaveRecordsOnDisc,"
        L"RecordProcent,RecordMode,IsActive,RecordTransferredCalls,StereoRecord,RecordFormat)  "
        L"values(%d,%s,%d,%s,%d,%d,%d,%d,%d,%d,%d,%d)",
        m_id, CUtils::encodeForDB_v2(m_name).GetString(), m_supervisorId, CUtils::GetDBTimeString(m_start).GetString(),
        m_validDays, m_keepDays, m_percent, static_cast<int>(m_mode), m_active ? 1 : 0, m_recordTransferred ? 1 : 0,
        static_cast<int>(m_fileType.GetRecType()), static_cast<int>(m_fileType.GetRecFormat()));
    return ExecuteRecordingSQL(db, statement, L"CAutoRecord_Rule::dbInsertAutoRecordRule", supervisor, 0, kRulesTable);
}

bool CAutoRecord_Rule::dbUpdateAutoRecordRule(CDatabase* db, const CString& supervisor)
{
    CRecordingStatement statement;
    statement.sql = L"update newAutoRecordRules set RuleName=?,SupID=?,StartDate=?,NoDaysValability=?,"
                    L"NoDaysSaveRecordsOnDisc=?,RecordProcent=?,RecordMode=?,IsActive=?,RecordTransferredCalls=?,"
                    L"StereoRecord=?,RecordFormat=? where RuleID=?";
    statement.params = ColumnValues();
    statement.params.push_back(Value(m_id));
    statement.auditText.Format(
        L"update newAutoRecordRules set RuleName=%s,SupID=%d,StartDate=%s,NoDaysValability=%d,"
        L"NoDaysSaveRecordsOnDisc=%d,RecordProcent=%d,RecordMode=%d,IsActive=%d,RecordTransferredCalls=%d,"
        L"StereoRecord=%d,RecordFormat=%d where RuleID=%d",
        CUtils::encodeForDB_v2(m_name).GetString(), m_supervisorId, CUtils::GetDBTimeString(m_start).GetString(),
        m_validDays, m_keepDays, m_percent, static_cast<int>(m_mode), m_active ? 1 : 0, m_recordTransferred ? 1 : 0,
        static_cast<int>(m_fileType.GetRecType()), static_cast<int>(m_fileType.GetRecFormat()), m_id);
    return ExecuteRecordingSQL(db, statement, L"CAutoRecord_Rule::dbUpdateAutoRecordRule", supervisor, 1, kRulesTable);
}

bool CAutoRecord_Rule::dbDeleteAutoRecordRule(CDatabase* db, int ruleId, const CString& supervisor)
{
    CRecordingStatement statement;
    statement.sql = L"delete from newAutoRecordRules where RuleID=?";
    statement.params = {Value(ruleId)};
    statement.auditText = L"delete from newAutoRecordRules where RuleID=" + Number(ruleId);
    return ExecuteRecordingSQL(db, statement, L"CAutoRecord_Rule::dbDeleteAutoRecordRule", supervisor, 2, kRulesTable);
}

bool CAutoRecord_Rule::dbDeleteOldest(CDatabase* db, int supervisorId)
{
    const CString source(L"CAutoRecord_Rule::dbDeleteOldest");
    if (!CShareFunctions::ActivellyCheckZunDatabase(db, source))
        return false;
    return ExecuteBound(*db, L"DELETE FROM AutoRecordsRules WHERE SupervisorID=? AND EndDate<?",
                        {Value(supervisorId), Value(CQorTime::GetCurrentTime())}, source);
}

// ---- CAutoRecordRuleArray

int CAutoRecordRuleArray::CacheAutoRecordRules(CDatabase* db, int dbType, int supervisorId, bool keepExpired,
                                               bool videoAvailable)
{
    const CString source(L"CAutoRecordRuleArray::CacheAutoRecordRules");
    if (!CShareFunctions::ActivellyCheckZunDatabase(db, source))
        return 0;
    RemoveAll();
    CString sql = L"select RuleID,RuleName,SupID,StartDate,NoDaysValability,NoDaysSaveRecordsOnDisc,RecordProcent,"
                  L"RecordMode,IsActive,RecordTransferredCalls,StereoRecord,RecordFormat from newAutoRecordRules";
    if (dbType == 6)
        sql.MakeUpper();
    if (supervisorId != -1)
        sql += L" where SupID=" + Number(supervisorId) + L" ";
    CQorDBRecordset rs(db);
    if (!CheckDBResult(source, CRecordsetOpen(rs, 2, sql, 8196), sql))
        return 0;
    if (rs.IsEOF()) {
        Log(source, 4, L"No records retrieved, SQL: '" + sql + L"'");
        CRecordsetClose(rs);
        return 0;
    }
    while (!rs.IsEOF()) {
        LONG id = -1, supervisor = -1, valid = 0, keep = 0, percent = 0, mode = 0, active = 0, transferred = 0,
             layout = 0, format = 0;
        CString name;
        CQorTime start = GetINVALID_TIME();
        int null = 0;
        bool read = CheckDBResult(source, CRecordsetGetFieldValue(rs, 0, id, null), sql) &&
                    CheckDBResult(source, CRecordsetGetFieldValue(rs, 1, name, null), sql) &&
                    CheckDBResult(source, CRecordsetGetFieldValue(rs, 2, supervisor, null), sql) &&
                    CheckDBResult(source, CRecordsetGetFieldValue(rs, 3, start, null), sql) &&
                    CheckDBResult(source, CRecordsetGetFieldValue(rs, 4, valid, null), sql);
        if (!read) {
            CRecordsetClose(rs);
            return 0;
        }
        CAutoRecordRulePtr rule(new CAutoRecord_Rule(id, name, supervisor, start, valid, 0, 0, AUTORECORD_MODE_AUDIO,
                                                     true, true, gRecordingFileTypeVOX));
        if (!keepExpired && rule->IsExpired()) {
            Log(source, 1, L"Rule '" + name + L"' expired");
        } else {
            read = CheckDBResult(source, CRecordsetGetFieldValue(rs, 5, keep, null), sql) &&
                   CheckDBResult(source, CRecordsetGetFieldValue(rs, 6, percent, null), sql) &&
                   CheckDBResult(source, CRecordsetGetFieldValue(rs, 7, mode, null), sql);
            bool skip = false;
            if (read && !videoAvailable) {
                skip = mode == AUTORECORD_MODE_VIDEO;
                mode = AUTORECORD_MODE_AUDIO;
            }
            read = read && CheckDBResult(source, CRecordsetGetFieldValue(rs, 8, active, null), sql) &&
                   CheckDBResult(source, CRecordsetGetFieldValue(rs, 9, transferred, null), sql) &&
                   CheckDBResult(source, CRecordsetGetFieldValue(rs, 10, layout, null), sql) &&
                   CheckDBResult(source, CRecordsetGetFieldValue(rs, 11, format, null), sql);
            if (!read) {
                CRecordsetClose(rs);
                return 0;
            }
            if (!skip) {
                *rule = CAutoRecord_Rule(id, name, supervisor, start, valid, keep, percent,
                                         static_cast<T_AUTORECORD_MODE>(mode), active != 0, transferred != 0,
                                         CRecordingFileType(static_cast<RECORDING_TYPE>(layout),
                                                            static_cast<RECORDING_FORMAT>(format)));
                AddItem(rule);
            }
        }
        if (!CheckDBResult(source, CRecordsetMoveNext(rs), sql)) {
            CRecordsetClose(rs);
            return 0;
        }
    }
    CRecordsetClose(rs);
    return 1;
}

int CAutoRecordRuleArray::UpdateItem(const CAutoRecordRulePtr& rule)
{
    const wchar_t* const source = L"CAutoRecordRuleArray::UpdateItem";
    if (!rule) {
        Log(source, 4, L"pArr is NULL.");
        return 0;
    }
    CAutoRecordRulePtr stored = GetItemByID(rule->GetID());
    if (!stored) {
        Log(source, 4, L"pExistingArr is NULL.");
        return 0;
    }
    *stored = *rule;
    return 1;
}

int CAutoRecordRuleArray::RemoveItem(const CAutoRecordRulePtr& rule)
{
    if (!rule) {
        Log(L"CAutoRecordRuleArray::RemoveItem", 4, L"pArr is NULL.");
        return 0;
    }
    return RemoveItemByID(rule->GetID()) ? 1 : 0;
}

int CAutoRecordRuleArray::IsAtLeastOneRuleExpired() const
{
    for (int i = 0; i < GetCount(); ++i) {
        CAutoRecordRulePtr rule = GetItemByPos(i);
        if (rule && rule->IsExpired())
            return 1;
    }
    return 0;
}

long CAutoRecordRuleArray::GetNext_RuleID(CDatabase* db, const CString& name) const
{
    if (!CShareFunctions::ActivellyCheckZunDatabase(db, L"CAutoRecordRuleArray::GetNext_RuleID"))
        return -1;
    int highest = -1;
    for (int i = 0; i < GetCount(); ++i) {
        CAutoRecordRulePtr rule = GetItemByPos(i);
        if (!rule)
            continue;
        if (rule->GetName() == name)
            return -1;
        if (rule->GetID() > highest)
            highest = rule->GetID();
    }
    int next = -1;
    if (CShareFunctions::GetNextId(NEXT_ID_AUTO_RECORD_RULE, db, next) && next >= 0)
        return next;
    return highest + 1;
}

int CAutoRecordRuleArray::AddNewAutoRecordRule(CDatabase* db, const CAutoRecordRulePtr& rule)
{
    const wchar_t* const source = L"CAutoRecordRuleArray::AddNewAutoRecordRule";
    if (!CShareFunctions::ActivellyCheckZunDatabase(db, source))
        return 0;
    if (!rule) {
        Log(source, 4, L"pArr is NULL.");
        return 0;
    }
    const long id = GetNext_RuleID(db, rule->GetName());
    if (id == -1) {
        Log(source, 4, L"Could not get new RuleID for auto record rule: '" + rule->GetName() + L"'");
        return 0;
    }
    rule->SetID(static_cast<int>(id));
    return AddItem(rule);
}

bool CAutoRecordRuleArray::CopyData(CAutoRecordRuleArray& destination) const
{
    destination.RemoveAll();
    for (int i = 0; i < GetCount(); ++i)
        destination.AddItem(GetItemRefByPos(i));
    return true;
}
