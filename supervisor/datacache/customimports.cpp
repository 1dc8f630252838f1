#include "supervisor/datacache/customimports.h"

#include "dbaccess/core/qordbvariant.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/supervisoractions.h"
#include "supervisor/datacache/cachedb.h"

namespace {

constexpr const wchar_t* kTable = L"TBLCustomImports";

}  // namespace

bool CCustomImportArray::Load()
{
    RemoveAll();
    bool complete = true;
    const bool read = qorCache::ReadBound(
        qorCache::GetDatabase(),
        qorCache::CBoundStatement(L"SELECT CI_ID,CI_Name,CI_Command,CI_Parameters,CI_UseExplorer FROM TBLCustomImports"),
        L"CCustomImportArray::Load", [&](CQorDBRecordset& rs) {
            if (!complete)
                return;
            CQorDBVariant values[5];
            for (short i = 0; i < 5; ++i)
                rs.GetFieldValue(i, values[i]);
            for (int required : {0, 1, 2, 4})
                if (values[required].m_dwType == DBVT_NULL) {
                    complete = false;
                    return;
                }
            Add(CCustomImportPtr(new CCustomImport(static_cast<int>(CDBVariant2longDef(values[0], -1)),
                                                   CDBVariant2StringDef(values[1], CString()),
                                                   CDBVariant2StringDef(values[2], CString()),
                                                   CDBVariant2StringDef(values[3], CString()),
                                                   static_cast<int>(CDBVariant2longDef(values[4], 0)))));
        });
    return read && complete;
}

bool CCustomImportArray::AddNew(const CString& name, const CString& command, const CString& parameters, int useExplorer)
{
    CDatabase* db = qorCache::GetDatabase();
    int highest = 1;
    if (!qorCache::ReadBound(db, qorCache::CBoundStatement(L"SELECT MAX(CI_ID) FROM TBLCustomImports"), L"CCustomImportArray::AddNew",
                             [&](CQorDBRecordset& rs) {
                                 CQorDBVariant value;
                                 rs.GetFieldValue(static_cast<short>(0), value);
                                 highest = static_cast<int>(CDBVariant2longDef(value, highest));
                             }))
        return false;
    const int id = highest + 1;
    const qorCache::CBoundStatement insert =
        qorCache::CBoundStatement(
            L"INSERT INTO TBLCustomImports (CI_ID,CI_Name,CI_Command,CI_Parameters,CI_UseExplorer) VALUES (?,?,?,?,?)")
            .Int(id)
            .Text(name)
            .Text(command)
            .Text(parameters)
            .Int(useExplorer);
    if (!qorCache::ExecuteAudited(db, insert, L"CCustomImportArray::AddNew", SUPERVISOR_ACTION_INSERT, kTable))
        return false;
    Add(CCustomImportPtr(new CCustomImport(id, name, command, parameters, useExplorer)));
    return true;
}

bool CCustomImport::Modify(const CString& name, const CString& command, const CString& parameters, int useExplorer)
{
    const qorCache::CBoundStatement update =
        qorCache::CBoundStatement(
            L"UPDATE TBLCustomImports SET CI_Name=?,CI_Command=?,CI_Parameters=?,CI_UseExplorer=? WHERE CI_ID=?")
            .Text(name)
            .Text(command)
            .Text(parameters)
            .Int(useExplorer)
            .Int(m_nID);
    if (!qorCache::ExecuteAudited(qorCache::GetDatabase(), update, L"CCustomImport::Modify", SUPERVISOR_ACTION_UPDATE, kTable))
        return false;
    m_strName = name;
    m_strCommand = command;
    m_strParameters = parameters;
    m_nUseExplorer = useExplorer;
    return true;
}

bool CCustomImportArray::Delete(int id)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i)->m_nID != id)
            continue;
        const qorCache::CBoundStatement remove =
            qorCache::CBoundStatement(L"DELETE FROM TBLCustomImports WHERE CI_ID=?").Int(id);
        if (qorCache::ExecuteAudited(qorCache::GetDatabase(), remove, L"CCustomImportArray::Delete", SUPERVISOR_ACTION_DELETE,
                                     kTable))
            RemoveAt(i);
        return true;
    }
    return false;
}
