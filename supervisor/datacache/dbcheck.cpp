#include "supervisor/datacache/dbcheck.h"

#include <algorithm>
#include <chrono>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/framework/zundbsettings.h"
#include "supervisor/datacache/cacherest.h"

namespace {

constexpr const wchar_t* kProgramSource = L"CDBCheck::Test_Program_DialRule_Queue_Relation_AfterEdit";
constexpr const wchar_t* kLeadsSource = L"Test_LeadsNumbers_DialRuleSettings_PhoneNames";
constexpr const wchar_t* kClockinSource = L"CDBCheck::CheckAndShowWarningClockinInconsistencies";

void Log(const wchar_t* source, DWORD level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), level, text);
}

// The rows of a read-only query, each field as text (NULL as empty, with
// the null flags beside); false with the reason when it fails.
bool ReadRows(CDatabase* db, const CString& sql, CDBCheck::Rows& rows, std::vector<std::vector<bool>>* nulls,
              CString& failure)
{
    rows.clear();
    try {
        CQorDBRecordset set(db);
        if (!set.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly | CRecordset::executeDirect)) {
            failure = L"not opened";
            return false;
        }
        while (!set.IsEOF()) {
            std::vector<CString> row;
            std::vector<bool> rowNulls;
            for (short i = 0; i < set.GetODBCFieldCount(); ++i) {
                CQorDBVariant value;
                set.GetFieldValue(i, value);
                CString text;
                int null = 0;
                ConvertDBVariant(value, text, null);
                row.push_back(null ? CString() : text);
                rowNulls.push_back(null != 0);
            }
            rows.push_back(std::move(row));
            if (nulls != nullptr)
                nulls->push_back(std::move(rowNulls));
            set.MoveNext();
        }
        set.Close();
        return true;
    } catch (CException* e) {
        TCHAR text[512] = {};
        e->GetErrorMessage(text, 511);
        e->Delete();
        failure = text;
        return false;
    }
}

// Appends "'item'," once per distinct item, in order first seen.
void AddDistinct(std::vector<CString>& list, const CString& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

CString QuotedList(const std::vector<CString>& items)
{
    CString text;
    for (const CString& item : items) {
        if (!text.IsEmpty())
            text += L",";
        text += L"'" + item + L"'";
    }
    return text;
}

bool OpenIfClosed(CDatabase* db)
{
    return db != nullptr && db->IsOpen();
}

}  // namespace

const wchar_t* CDBCheck::EditTypeName(int editType)
{
    switch (editType) {
    case Edit_Type_Program:
        return L"Edit_Type_Program";
    case Edit_Type_DialRule:
        return L"Edit_Type_DialRule";
    case Edit_Type_From_Queue_Props:
        return L"Edit_Type_From_Queue_Props";
    default:
        return L"Edit_Type_Unknown";
    }
}

CDBCheck::Texts CDBCheck::DescribeUndefinedPrograms(const Rows& rows, int editType)
{
    // Column order follows the query's ORDER BY: the group key first.
    // Kind 0: program, rule, queue. Kind 1: rule, program, queue. Kind 2:
    // queue, rule, program.
    Texts texts;
    std::vector<CString> first;
    std::vector<CString> second;
    CString key;
    bool open = false;
    auto close = [&] {
        if (!open || first.empty() || second.empty())
            return;
        CString message;
        if (editType == Edit_Type_Program) {
            // first: rules, second: queues
            message.Format(L"\nQueues:%s may not Dial because they contain Dial Rules:%s with Undefined Program:'%s'",
                           QuotedList(second).GetString(), QuotedList(first).GetString(), key.GetString());
            texts.logged.push_back(message);
            if (second.size() < 6) {
                texts.forSupervisor += message;
            } else {
                CString shortText;
                shortText.Format(L"\nSome Queues may not Dial because they contain Dial Rules:%s with Undefined Program:'%s'",
                                 QuotedList(first).GetString(), key.GetString());
                texts.forSupervisor += shortText;
            }
        } else if (editType == Edit_Type_DialRule) {
            // first: programs, second: queues
            message.Format(L"\nQueues:%s may not dial because associated Dial Rule:'%s' contains Undefined Programs:%s ",
                           QuotedList(second).GetString(), key.GetString(), QuotedList(first).GetString());
            texts.logged.push_back(message);
            if (second.size() < 6) {
                texts.forSupervisor += message;
            } else {
                CString shortText;
                shortText.Format(L"\nMany Queues may not dial because associated Dial Rule:'%s' contains Undefined Programs:%s ",
                                 key.GetString(), QuotedList(first).GetString());
                texts.forSupervisor += shortText;
            }
        } else {
            // first: rules, second: programs
            message.Format(L"\nQueue:'%s' may not Dial because it contains Dial Rules:%s with Undefined Programs:%s",
                           key.GetString(), QuotedList(first).GetString(), QuotedList(second).GetString());
            texts.forSupervisor += message;
            texts.logged.push_back(texts.forSupervisor);
        }
        ++texts.messages;
    };
    for (const auto& row : rows) {
        if (row.size() < 3)
            continue;
        if (!open || row[0] != key) {
            close();
            first.clear();
            second.clear();
            key = row[0];
            open = true;
        }
        AddDistinct(first, row[1]);
        AddDistinct(second, row[2]);
    }
    close();
    return texts;
}

int CDBCheck::Test_Program_DialRule_Queue_Relation_AfterEdit(CDatabase* db, int editType)
{
    const auto start = std::chrono::steady_clock::now();
    if (!OpenIfClosed(db)) {
        Log(kProgramSource, 1,
            CString(L"CDBCheck::Test_Program_DialRule_Queue_Relation_AfterEdit: Couldn't connect with the database!Please "
                    L"talk with the DB administrator"));
        return 0;
    }
    const wchar_t* order = nullptr;
    switch (editType) {
    case Edit_Type_Program:
        order = L"ORDER BY program_name, dial_rule_name, QueueDescription";
        break;
    case Edit_Type_DialRule:
        order = L"ORDER BY dial_rule_name, program_name, QueueDescription";
        break;
    case Edit_Type_From_Queue_Props:
        order = L"ORDER BY QueueDescription, dial_rule_name, program_name";
        break;
    default:
        Log(kProgramSource, 4, CString(L"Unknown Edit Type"));
        return 0;
    }
    const wchar_t* columns = editType == Edit_Type_Program    ? L"PROGRAM_NAME, Dial_Rule_Name, QueueDescription"
                             : editType == Edit_Type_DialRule ? L"Dial_Rule_Name, PROGRAM_NAME, QueueDescription"
                                                              : L"QueueDescription, Dial_Rule_Name, PROGRAM_NAME";
    CString sql;
    sql.Format(L"select distinct %s from dial_rule_round INNER JOIN dial_rule on Rule_ID = DIAL_RULE_ID INNER JOIN "
               L"queues on DIALRULEID = DIAL_RULE_ID INNER JOIN dial_round_cfg on RULE_ROUND_ID = DIAL_ROUND_ID INNER "
               L"JOIN tbl_programs on tbl_programs.Program_ID = dial_round_cfg.Program_ID LEFT JOIN tbl_Program_Cfg on "
               L"tbl_Program_Cfg.Program_ID = dial_round_cfg.Program_ID where program_cfg_id is null %s",
               columns, order);
    Rows rows;
    CString failure;
    if (!ReadRows(db, sql, rows, nullptr, failure)) {
        CString text;
        text.Format(L"%s: Failed to open recordset: '%s', error '%s'", kProgramSource, sql.GetString(), failure.GetString());
        Log(kProgramSource, 4, text);
        return 0;
    }
    Texts texts = DescribeUndefinedPrograms(rows, editType);
    for (const CString& line : texts.logged)
        Log(kProgramSource, 1, line);
    if (!texts.forSupervisor.IsEmpty()) {
        texts.forSupervisor += L"\n\nPlease see the log file for further details ... ";
        qorCache::ShowMessage(texts.forSupervisor);
    }
    CString timing;
    timing.Format(L"Test_Program_DialRule_Queue_Relation_AfterEdit(%s) took: '%d' ms", EditTypeName(editType),
                  static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count()));
    Log(kProgramSource, 1, timing);
    return 1;
}

CString CDBCheck::BuildLeadsNumbersQuery(int queueId)
{
    CString queue;
    if (queueId != -1)
        queue.Format(L" QUEUES.QueueID = %d AND ", queueId);
    const bool oracle = CZunDBSettingsImpl().GetDBType() == static_cast<ENUM_DB_TYPES>(6);
    CString sql;
    sql.Format(L"SELECT distinct ph_types_actual.QueueDescription, DIAL_RULE.DIAL_RULE_NAME, ph_types_actual.PhoneTypeID, "
               L"TBLPhoneNames.PN_NAME, QUEUES.QueueID FROM queues inner join DIAL_RULE_ROUND ON %s queues.DialRuleID = "
               L"DIAL_RULE_ROUND.RULE_ID and queues.QueueActive = 1 inner join DIAL_ROUND_CFG ON "
               L"DIAL_RULE_ROUND.RULE_ROUND_ID = DIAL_ROUND_CFG.DIAL_ROUND_ID right join (   SELECT distinct "
               L"Queues.QueueID, ln.PhoneTypeID, Queues.DialRuleID, Queues.QueueDescription FROM Queues INNER JOIN "
               L"QueuesPredictiveProps QPP ON queues.QueueActive = 1 and queues.QueueID = Qpp.QueueID INNER JOIN "
               L"leads_clients lc on %s lc.Queue_ID = queues.QueueID and lc.status = -1 and "
               L"lc.Client_Trials<Qpp.MaxTrialsFor INNER JOIN leads_numbers ln on lc.client_id = ln.client_id and "
               L"ln.number_status=0 ) %s  ph_types_actual ON ph_types_actual.QueueID = queues.queueid and "
               L"ph_types_actual.PhoneTypeID = DIAL_ROUND_CFG.phone_type LEFT JOIN TBLPhoneNames on "
               L"ph_types_actual.PhoneTypeID = TBLPhoneNames.PN_ID LEFT JOIN DIAL_RULE ON ph_types_actual.DialRuleID = "
               L"DIAL_RULE.DIAL_RULE_ID WHERE queues.queueid is null or TBLPhoneNames.PN_ID is null ORDER BY "
               L"ph_types_actual.QueueDescription, Dial_Rule_Name, TBLPhoneNames.PN_Name ",
               queue.GetString(), queue.GetString(), oracle ? L"" : L" as ");
    return sql;
}

CString CDBCheck::BuildQueueLeadsNumbersQuery(const CString& queueName, int queueId, int dialRuleId,
                                              std::optional<int> maxTrials)
{
    CString trials = L"queuespredictiveprops.MaxTrialsFor";
    if (maxTrials)
        trials.Format(L"%d", *maxTrials);
    CString sql;
    sql.Format(L"SELECT distinct %s, DIAL_RULE.DIAL_RULE_NAME, ph_tpes_actual.PhoneTypeID, TBLPhoneNames.PN_NAME, NULL "
               L"FROM DIAL_RULE_ROUND inner join DIAL_ROUND_CFG ON DIAL_RULE_ROUND.RULE_ROUND_ID = "
               L"DIAL_ROUND_CFG.DIAL_ROUND_ID and DIAL_RULE_ROUND.RULE_ID = %d right join ( \tSELECT distinct "
               L"ln.PhoneTypeID \tFROM \t\tleads_clients lc \t\tINNER JOIN leads_numbers ln on \t\t\tlc.client_id = "
               L"ln.client_id \t\t\tand ln.number_status = 0 \t\tleft join queuespredictiveprops on lc.Queue_ID = "
               L"queuespredictiveprops.queueid \twhere \tlc.Queue_ID = %d \tand lc.status = -1 \tand lc.Client_Trials < "
               L"%s )  ph_tpes_actual ON ph_tpes_actual.PhoneTypeID = DIAL_ROUND_CFG.phone_type LEFT JOIN "
               L"TBLPhoneNames on ph_tpes_actual.PhoneTypeID = TBLPhoneNames.PN_ID LEFT JOIN DIAL_RULE ON "
               L"DIAL_RULE.dial_RULE_ID = %d WHERE DIAL_ROUND_CFG.phone_type is null ORDER By Dial_Rule_Name, "
               L"TBLPhoneNames.PN_Name ",
               CUtils::encodeForDB_v2(queueName).GetString(), dialRuleId, queueId, trials.GetString(), dialRuleId);
    return sql;
}

CDBCheck::Texts CDBCheck::DescribeLeadNumbers(const Rows& rows)
{
    Texts texts;
    CString queue;
    CString rule;
    CString listA, listB, listC;
    bool open = false;
    auto add = [](CString& list, const CString& item) { list += L"'" + item + L"',"; };
    auto trimmed = [](CString list) {
        if (!list.IsEmpty())
            list.Delete(list.GetLength() - 1);
        return list;
    };
    auto close = [&] {
        if (!open)
            return;
        CString message;
        if (!listA.IsEmpty()) {
            message.Format(L"\n\tOn Queue: %s Phone numbers with PhoneTypeID: %s will not be dialed because they are not "
                           L"part of associated DialRule: '%s' and they had been deleted from tblPhoneNames",
                           queue.GetString(), trimmed(listA).GetString(), rule.GetString());
            texts.forSupervisor += message;
            ++texts.messages;
        }
        if (!listB.IsEmpty()) {
            message.Format(L"\n\tOn Queue: %s Phone numbers: %s will not be dialed because they are not part of "
                           L"associated DialRule: '%s'",
                           queue.GetString(), trimmed(listB).GetString(), rule.GetString());
            texts.forSupervisor += message;
            ++texts.messages;
        }
        if (!listC.IsEmpty()) {
            message.Format(L"\n\tOn Queue: %s Phone numbers with PhoneTypeID: %s will not be dialed because they had been "
                           L"deleted from tblPhoneNames",
                           queue.GetString(), trimmed(listC).GetString());
            texts.forSupervisor += message;
            ++texts.messages;
        }
        listA.Empty();
        listB.Empty();
        listC.Empty();
    };
    for (auto row : rows) {
        if (row.size() < 5)
            continue;
        for (CString& field : row)
            field.Trim();
        if (!open || row[0] != queue) {
            close();
            queue = row[0];
            rule = row[1];
            open = true;
        }
        CString typeId;
        typeId.Format(L"%d", static_cast<int>(std::wcstol(row[2].GetString(), nullptr, 10)));
        const bool noName = row[3].IsEmpty();
        const bool notInRule = row[4].IsEmpty();
        if (noName && notInRule)
            add(listA, typeId);
        else if (!noName && notInRule)
            add(listB, row[3]);
        else if (noName && !notInRule)
            add(listC, typeId);
    }
    close();
    texts.logged.push_back(texts.forSupervisor);
    if (texts.messages > 9)
        texts.forSupervisor =
            L"There are Too Many Phone Numbers associated with Predictive Queues that will not be Dialed. \nPlease see the "
            L"log file for details ... ";
    return texts;
}

int CDBCheck::Test_LeadsNumbers_DialRuleSettings_PhoneNames(CDatabase* db, const CString& query)
{
    if (!OpenIfClosed(db)) {
        Log(kLeadsSource, 1,
            CString(L"CDBCheck::Test_LeadsNumbers_DialRuleSettings_PhoneNames-> Couldn't connect with the database!Please "
                    L"talk with the DB administrator"));
        return 0;
    }
    Log(kLeadsSource, 1, query);
    Rows rows;
    CString failure;
    if (!ReadRows(db, query, rows, nullptr, failure)) {
        Log(kLeadsSource, 1, failure);
        return 0;
    }
    const Texts texts = DescribeLeadNumbers(rows);
    for (const CString& line : texts.logged)
        Log(kLeadsSource, 1, line);
    if (!texts.forSupervisor.IsEmpty())
        qorCache::ShowMessage(texts.forSupervisor, true);
    return texts.forSupervisor.IsEmpty() ? 1 : 0;
}

int CDBCheck::TestQueuesLeadsNumbers(CDatabase* db, int queueId)
{
    return Test_LeadsNumbers_DialRuleSettings_PhoneNames(db, BuildLeadsNumbersQuery(queueId));
}

void CDBCheck::CheckAndShowWarningClockinInconsistencies(CDatabase* db, const CQorTime& start, const CQorTime& end)
{
    const CString s = CUtils::GetDBTimeString(start);
    const CString e = CUtils::GetDBTimeString(end);
    CString sql;
    sql.Format(L"select count(*) as cnt from clockin where ( (LogInDate>=%s AND LogOutDate<=%s) OR (LogInDate<%s AND "
               L"LogOutDate>%s)  OR (LogInDate<%s AND LogOutDate>=%s)) and (LogInDate>LogOutDate AND LogOutDate IS NOT "
               L"NULL)",
               s.GetString(), e.GetString(), s.GetString(), s.GetString(), e.GetString(), e.GetString());
    Rows rows;
    CString failure;
    if (!OpenIfClosed(db) || !ReadRows(db, sql, rows, nullptr, failure) || rows.empty() || rows[0].empty()) {
        CString text;
        text.Format(L" Context:'CheckClockinInconsistencies'. Error identifying inconsistencies in clockin table. SQL:'%s'",
                    sql.GetString());
        Log(kClockinSource, 4, text);
        return;
    }
    if (std::wcstol(rows[0][0].GetString(), nullptr, 10) < 1)
        return;
    const CString text = CUtils::LoadStringFromResource(6706,
        L"Database Inconsistencies found in clockin table. Please contact your database administrator.");
    qorCache::ShowMessage(text);
    Log(kClockinSource, 4, text + L"There are records in clockin table for which: clockin.LogInDate>clockin.LogOutDate.");
}
