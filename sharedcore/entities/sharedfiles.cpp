#include "sharedcore/entities/sharedfiles.h"

#include <cwchar>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/framework/qordbstructure.h"
#include "sharedcore/framework/zunutils.h"

const wchar_t DEFAULT_FULL_PATH[] = L"Default Full Path";

namespace {

const wchar_t kTable[] = L"EMAILSHAREDFILES";

int Int(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

}  // namespace

CQorSharedFile::CQorSharedFile(const CQorSharedFile& o) : CReferenceCount()
{
    *this = o;
}

CQorSharedFile& CQorSharedFile::operator=(const CQorSharedFile& o)
{
    m_id = o.m_id;
    m_name = o.m_name;
    m_file = o.m_file;
    m_description = o.m_description;
    m_state = o.m_state;
    return *this;
}

int CQorSharedFile::Run(CDatabase& db, const CString& sql, const wchar_t* source, int action)
{
    if (CShareFunctions::m_pfnExecuteSQL == nullptr || CShareFunctions::m_pfnExecuteSQL(&db, sql, source, 1) != 1)
        return 0;
    CSupervisorActions::GetInstance().AddSupervisorAction(db.GetConnect(), CZunUtils::GetAgentName(), action, kTable,
                                                          sql);
    // Written: a later write of the list must not send it again.
    m_state = SHARED_FILE_UNCHANGED;
    return 1;
}

int CQorSharedFile::InsertNewInDB(CDatabase& db)
{
    CString sql;
    sql.Format(L"INSERT INTO EMAILSHAREDFILES (SHAREID,SHARENAME,SHAREFILE,DESCRIPTION) VALUES(%d,%s,%s,%s)",
               static_cast<int>(m_id), CUtils::encodeForDB_v2(m_name).GetString(),
               CUtils::encodeForDB_v2(m_file).GetString(), CUtils::encodeForDB_v2(m_description).GetString());
    return Run(db, sql, L"CQorSharedFile::InsertNewInDB", 0);
}

int CQorSharedFile::UpdateInDB(CDatabase& db)
{
    CString sql;
    sql.Format(L"UPDATE EMAILSHAREDFILES SET SHARENAME=%s,SHAREFILE=%s ,DESCRIPTION=%s  WHERE SHAREID=%d",
               CUtils::encodeForDB_v2(m_name).GetString(), CUtils::encodeForDB_v2(m_file).GetString(),
               CUtils::encodeForDB_v2(m_description).GetString(), static_cast<int>(m_id));
    return Run(db, sql, L"CQorSharedFile::UpdateInDB", 1);
}

int CQorSharedFile::DeleteFromDB(CDatabase& db)
{
    CString sql;
    sql.Format(L"DELETE FROM EMAILSHAREDFILES WHERE SHAREID=%d", static_cast<int>(m_id));
    return Run(db, sql, L"CQorSharedFile::DeleteFromDB", 2);
}

int CQorSharedFile::WriteIntoDB(CDatabase& db)
{
    if (m_state == SHARED_FILE_NEW)
        return InsertNewInDB(db);
    if (m_state == SHARED_FILE_CHANGED)
        return UpdateInDB(db);
    return 1;
}

CString CQorSharedFile::FormatMessage() const
{
    const CString& s2 = GetSeparator2W();
    CString text;
    text.Format(L"%d", static_cast<int>(m_id));
    text += s2 + CUtils::ShellEncodeNETMSG(m_name) + s2 + CUtils::ShellEncodeNETMSG(m_file) + s2 +
            CUtils::ShellEncodeNETMSG(m_description) + s2;
    CString state;
    state.Format(L"%d", static_cast<int>(m_state));
    return text + state;
}

int CQorSharedFile::ParseMessage(const CString& text)
{
    CStringArray p;
    if (CUtils::SplitString(text, GetSeparator2W(), p, TRUE) <= 4 || p.GetSize() <= 4)
        return 0;
    m_id = static_cast<UINT>(Int(p[0]));
    m_name = CUtils::ShellDecodeNETMSG(p[1]);
    m_file = CUtils::ShellDecodeNETMSG(p[2]);
    m_description = CUtils::ShellDecodeNETMSG(p[3]);
    m_state = static_cast<ENUM_SHARED_FILE_STATE>(Int(p[4]));
    return 1;
}

// ---------------------------------------------------------------- list

int CSharedFilesArray::CacheSharedFiles(CDatabase& db)
{
    RemoveAll();
    const CString sql = L"SELECT SHAREID,SHARENAME,SHAREFILE,DESCRIPTION FROM EmailSharedFiles ";
    CQorDBRecordset rs(&db);
    if (CShareFunctions::m_pfnExecuteSQLRead == nullptr || CShareFunctions::m_pfnExecuteSQLRead(rs, sql) != 1)
        return 0;
    while (!rs.IsEOF()) {
        CString columns[4];
        for (short i = 0; i < 4; ++i) {
            CRecordsetGetFieldValue(rs, i, columns[i]);
            columns[i].Trim();
        }
        AddSharedFile(static_cast<UINT>(Int(columns[0])), columns[1], columns[2], columns[3], db);
        const CQorError e = CRecordsetMoveNext(rs);
        if (e.IsFailed()) {
            CheckDBResult(L"CSharedFilesArray::CacheSharedFiles", e, sql);
            CRecordsetClose(rs);
            return 0;
        }
    }
    CRecordsetClose(rs);
    return 1;
}

void CSharedFilesArray::AddSharedFile(UINT id, const CString& name, const CString& file, const CString& description,
                                      CDatabase& db)
{
    CQorSharedFilePtr f(new CQorSharedFile());
    f->SetName(name);
    f->SetFile(file);
    f->SetDescription(description);
    if (id != 0) {
        f->SetID(id);
        f->SetState(SHARED_FILE_UNCHANGED);
        if (id > m_lastId)
            m_lastId = id;
    } else {
        f->SetID(++m_lastId);
        f->SetState(SHARED_FILE_NEW);
        f->InsertNewInDB(db);
    }
    Add(f);
}

CQorSharedFilePtr CSharedFilesArray::GetSharedFile(const CString& name) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i)->GetName().CompareNoCase(name) == 0)
            return GetAt(i);
    return nullptr;
}

CQorSharedFilePtr CSharedFilesArray::GetSharedFile(UINT id) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i)->GetID() == id)
            return GetAt(i);
    return nullptr;
}

int CSharedFilesArray::RemoveSharedFile(const CString& name, CDatabase& db)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i)->GetName().CompareNoCase(name) == 0) {
            GetAt(i)->DeleteFromDB(db);
            RemoveAt(i);
            return 1;
        }
    }
    return 0;
}

int CSharedFilesArray::WriteIntoDB(CDatabase& db)
{
    int result = 1;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CQorSharedFilePtr& f = GetAt(i);
        if (f->GetState() != SHARED_FILE_CHANGED && f->GetState() != SHARED_FILE_NEW)
            continue;
        if (!f->WriteIntoDB(db))
            result = 0;
    }
    return result;
}

CString CSharedFilesArray::FormatMessage() const
{
    CString text;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (i != 0)
            text += GetSeparator1W();
        text += GetAt(i)->FormatMessage();
    }
    return text;
}

int CSharedFilesArray::ParseMessage(const CString& text)
{
    RemoveAll();
    m_lastId = 0;
    CStringArray pieces;
    CUtils::SplitString(text, GetSeparator1W(), pieces, TRUE);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        CQorSharedFilePtr f(new CQorSharedFile());
        if (!f->ParseMessage(pieces[i]))
            continue;
        Add(f);
        if (f->GetID() > m_lastId)
            m_lastId = f->GetID();
    }
    return GetSize() > 0 ? 1 : 0;
}
