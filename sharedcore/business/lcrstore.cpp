#include "sharedcore/business/lcrstore.h"

#include <cwchar>

#include "baselib/runtime/seexception.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"

int ExecuteLcrSQL(const CStringArray& statements, CString& error, const CString& supervisorName,
                  const CString& table)
{
    boost::intrusive_ptr<CSQLWriteDataArray> batch(new CSQLWriteDataArray());
    for (INT_PTR i = 0; i < statements.GetSize(); ++i)
        if (!statements[i].IsEmpty())
            batch->Add(CSQLWriteData(statements[i]));
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CZunUtils::SetDBConnectionPhysicalSettings(*db);
    if (db->Open(0, nullptr, CZunUtils::GetFullServerConnectionString(), 8).IsFailed()) {
        db->Close();
        return 0;
    }
    CLogWriter& log = GetSharedCoreLog();
    log.LogDirect(CString(L"ExecuteLcrSQL"), 8, CString(L"Try to execute queries:"));
    for (INT_PTR i = 0; i < batch->GetSize(); ++i)
        log.LogDirect(CString(L"ExecuteLcrSQL"), 8, batch->GetAt(i).GetSQL());
    log.LogDirect(CString(L"ExecuteLcrSQL"), 8, CString(L"END Queries"));
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(batch, CString(), 0);
    CQorError e = write ? write->Execute(nullptr, 0x7fffffff, 0) : CQorError(CString(L"No write operation"));
    if (write)
        write->Close();
    if (e.IsFailed()) {
        error = e.GetDisplayName();
        CString text;
        text.Format(L"DB error: '%s'", error.GetString());
        log.LogDirect(CString(L"ExecuteLcrSQL"), 4, text);
        db->Close();
        return 0;
    }
    CStringArray written;
    for (INT_PTR i = 0; i < batch->GetSize(); ++i)
        written.Add(batch->GetAt(i).GetSQL());
    CSupervisorActions::GetInstance().AddSupervisorAction(db.get(), supervisorName, 1, table, written, nullptr);
    db->Close();
    return 1;
}

namespace lcrstore {

bool ReadRows(CDatabase& db, const CString& sql, CString& error, const wchar_t* source,
              const std::function<void(CQorDBRecordset&)>& row, bool oneLineError)
{
    CQorDBRecordset rs(&db);
    const CQorError opened = CRecordsetOpenForwardOnly(rs, sql.GetString());
    CString failure;
    if (opened.IsFailed()) {
        failure.Format(L"LCR Database SQL: '%s' error: '%s'", sql.GetString(), opened.GetDisplayName().GetString());
    } else {
        try {
            while (!rs.IsEOF()) {
                row(rs);
                const CQorError moved = CRecordsetMoveNext(rs);
                if (moved.IsFailed()) {
                    failure.Format(L"LCR Database SQL: '%s' error: '%s'", sql.GetString(),
                                   moved.GetDisplayName().GetString());
                    break;
                }
            }
        } catch (CException* e) {
            failure.Format(oneLineError ? L"LCR Error: %s SQL: %s" : L"LCR Error: %s\nSQL: %s",
                           GetExceptionErrorString(e).GetString(), sql.GetString());
            e->Delete();
        }
        CRecordsetClose(rs);
    }
    if (failure.IsEmpty())
        return true;
    error = failure;
    GetSharedCoreLog().LogDirect(CString(source), 4, error);
    return false;
}

bool TryInt(CQorDBRecordset& rs, short column, int& value)
{
    CString text;
    int null = 0;
    if (CRecordsetGetFieldValue(rs, column, text, null).IsFailed() || null)
        return false;
    text.Trim();
    wchar_t* end = nullptr;
    const long v = std::wcstol(text.GetString(), &end, 10);
    if (text.IsEmpty() || end == text.GetString())
        return false;
    value = static_cast<int>(v);
    return true;
}

int Int(CQorDBRecordset& rs, short column, int def)
{
    int v = def;
    return TryInt(rs, column, v) ? v : def;
}

CString Text(CQorDBRecordset& rs, short column)
{
    CString text;
    int null = 0;
    CRecordsetGetFieldValue(rs, column, text, null);
    return null ? CString() : text;
}

}  // namespace lcrstore
