#include "sharedcore/settings/zundbmodel.h"

#include "baselib/runtime/duration.h"
#include "baselib/runtime/seexception.h"
#include "platform/odbc/database.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr wchar_t kCheckSource[] = L"DBCheck_CheckTables";

bool HasColumn(const CArray<CDBColumnDesc>& columns, const wchar_t* name)
{
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        if (columns[i].m_name.CompareNoCase(name) == 0)
            return true;
    return false;
}

}  // namespace

CZunDBModel::~CZunDBModel() = default;

BOOL CZunDBModel::CheckTables(CDatabase& db, const wchar_t* const* model, int count, CString& report)
{
    CLogWriter& log = GetSharedCoreLog();
    if (!db.IsOpen()) {
        log.LogDirect(kCheckSource, L"CheckDBTables", LOG_LEVEL_INFO,
                      CString(L"CDBCheck:: Couldn't connect with the database!Please talk with the DB administrator"));
        return FALSE;
    }
    CDuration total;
    total.Start();
    int pos = 0;
    while (pos < count) {
        const CString table = model[pos++];
        CArray<CDBColumnDesc> columns;
        CDuration one;
        one.Start();
        CString line;
        if (CZunUtils::GetTableColumns(db, table, columns)) {
            line.Format(L"GetTableColumns('%s') took: '%d' ms", table.GetString(),
                        static_cast<int>(one.StopAndGetMillisecs()));
            log.LogDirect(kCheckSource, L"CheckDBTables", LOG_LEVEL_INFO, line);
        } else {
            columns.RemoveAll();
            line.Format(L"CDBCheck::CheckDBTables: GetTableColumns Failed for table %s", table.GetString());
            log.LogDirect(kCheckSource, L"CheckDBTables", LOG_LEVEL_ERROR, line);
        }
        CStringArray missing;
        for (; pos < count && model[pos] != nullptr; ++pos)
            if (!HasColumn(columns, model[pos]))
                missing.Add(CString(model[pos]));
        ++pos;  // the group's end
        CString text;
        if (columns.GetSize() == 0) {
            text.Format(LoadSharedCoreString(18066, CString(L"\nMissing Table: '%s'")).GetString(), table.GetString());
            report += text;
        } else if (missing.GetSize() > 0) {
            text.Format(LoadSharedCoreString(18161, CString(L"\nMissing columns from Table '%s':")).GetString(),
                        table.GetString());
            report += text;
            for (INT_PTR i = 0; i < missing.GetSize(); ++i) {
                text.Format(i == 0 ? L"\n\t%s" : L", %s", missing[i].GetString());
                report += text;
            }
        }
    }
    CString line;
    line.Format(L"CheckDBTables took: '%d' ms", static_cast<int>(total.StopAndGetMillisecs()));
    log.LogDirect(kCheckSource, L"CheckDBTables", LOG_LEVEL_INFO, line);
    return report.IsEmpty() ? TRUE : FALSE;
}

BOOL CZunDBModel::CheckDBTables(CDatabase* db, CString& report)
{
    if (db == nullptr)
        return FALSE;
    return CheckTables(*db, g_ZunCentreDBModel, g_ZunCentreDBModelCount, report);
}

int CZunDBModel::CheckWFMDatabase(const CString& connection, unsigned long queryTimeout, CString& report) const
{
    report.Empty();
    CDatabase db;
    try {
        if (!db.OpenEx(connection.GetString(), CDatabase::noOdbcDialog)) {
            GetSharedCoreLog().LogDirect(L"CZunDBModel", L"CheckWFMDatabase", LOG_LEVEL_ERROR,
                                         CString(L"_WFM_ Cannot database: the database did not open"));
            return TRUE;
        }
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        GetSharedCoreLog().LogDirect(L"CZunDBModel", L"CheckWFMDatabase", LOG_LEVEL_ERROR,
                                     L"_WFM_ Cannot database: " + GetExceptionErrorString(*e));
        return TRUE;
    }
    db.SetQueryTimeout(static_cast<DWORD>(queryTimeout));
    const BOOL ok = CheckTables(db, g_ZunWfmDBModel, g_ZunWfmDBModelCount, report);
    db.Close();
    if (ok)
        GetSharedCoreLog().LogDirect(L"CZunDBModel", L"CheckWFMDatabase", LOG_LEVEL_DEBUG,
                                     CString(L"_WFM_ Check tables SUCCEEDED!"));
    else
        GetSharedCoreLog().LogDirect(L"CZunDBModel", L"CheckWFMDatabase", LOG_LEVEL_ERROR,
                                     L"_WFM_ Check tables FAILED: " + report);
    return ok;
}

BOOL CZunDBModel::GetExtraColumnsFromTable(CDatabase* db, const CString& table, std::vector<CDBColumnDesc>& columns)
{
    if (db == nullptr)
        return FALSE;
    CArray<CDBColumnDesc> read;
    if (!CZunUtils::GetTableColumns(*db, table, read))
        return FALSE;
    columns.clear();
    // The model's group of the table, if any.
    int group = -1;
    for (int pos = 0; pos < g_ZunCentreDBModelCount && group < 0;) {
        if (table.CompareNoCase(g_ZunCentreDBModel[pos]) == 0)
            group = pos;
        while (pos < g_ZunCentreDBModelCount && g_ZunCentreDBModel[pos] != nullptr)
            ++pos;
        ++pos;
    }
    for (INT_PTR i = 0; i < read.GetSize(); ++i) {
        bool known = false;
        if (group >= 0)
            for (int pos = group + 1; pos < g_ZunCentreDBModelCount && g_ZunCentreDBModel[pos] != nullptr && !known;
                 ++pos)
                known = read[i].m_name.CompareNoCase(g_ZunCentreDBModel[pos]) == 0;
        if (!known)
            columns.push_back(read[i]);
    }
    return TRUE;
}
