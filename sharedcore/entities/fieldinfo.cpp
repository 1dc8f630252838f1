#include "sharedcore/entities/fieldinfo.h"

#include <climits>

#include "baselib/runtime/basiclogline.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"

CQorFieldInfoArray CQorFieldInfoArray::m_Instance;

namespace {

const wchar_t kSource[] = L"CQorFieldInfoArray::ReadInfo";

bool SameColumn(const CQorFieldInfo& info, const CString& table, const CString& column)
{
    return info.m_strTable.CompareNoCase(table) == 0 && info.m_strName.CompareNoCase(column) == 0;
}

// A name inside the call's quotes: apostrophes doubled, so a name cannot
// end the literal.
CString Quoted(const CString& name)
{
    CString s = name;
    s.Replace(L"'", L"''");
    return s;
}

}  // namespace

DWORD CQorFieldInfoArray::TypeFromName(const CString& typeName)
{
    static const struct {
        const wchar_t* name;
        DWORD code;
    } kTypes[] = {{L"varchar", 10}, {L"nvarchar", 11}, {L"int", 4},    {L"bigint", 101}, {L"datetime", 7},
                  {L"decimal", 6},  {L"float", 5},     {L"image", 9},  {L"smallint", 3}, {L"text", 9},
                  {L"varbinary", 9}, {L"binary", 9},   {L"nchar", 2},  {L"bit", 1},      {L"varchar2", 10},
                  {L"nvarchar2", 11}, {L"long", 4},    {L"timestamp", 7}, {L"number", 4}, {L"date", 7},
                  {L"blob", 9},     {L"clob", 9},      {L"nclob", 9}};
    for (const auto& t : kTypes)
        if (typeName.CompareNoCase(t.name) == 0)
            return t.code;
    return 0;
}

CQorFieldInfo CQorFieldInfoArray::GetInfo(const CString& table, const CString& column)
{
    LockArray();
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        if (SameColumn(m_array[i], table, column)) {
            CQorFieldInfo found = m_array[i];
            UnlockArray();
            return found;
        }
    }
    UnlockArray();
    bool ok = false;
    CQorFieldInfo info = ReadInfo(table, column, &ok);
    if (!ok || info.m_strName.IsEmpty())
        return CQorFieldInfo();
    UpdateInfo(info);
    return info;
}

void CQorFieldInfoArray::UpdateInfo(const CQorFieldInfo& info)
{
    CSingleLock lock(&m_cs, TRUE);
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        if (SameColumn(m_array[i], info.m_strTable, info.m_strName)) {
            m_array[i] = info;
            return;
        }
    }
    m_array.Add(info);
}

CQorFieldInfo CQorFieldInfoArray::ReadInfo(const CString& table, const CString& column, bool* ok)
{
    return ReadInfo(CZunUtils::GetFullServerConnectionString(), table, column, ok);
}

CQorFieldInfo CQorFieldInfoArray::ReadInfo(const CString& connection, const CString& table, const CString& column,
                                           bool* ok)
{
    if (ok != nullptr)
        *ok = false;
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    db->Open(0, nullptr, connection, 8);
    CString sql;
    sql.Format(L"{call getDBFieldschema('%s','%s')}", Quoted(table).GetString(), Quoted(column).GetString());
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
    if (!read) {
        db->Close();
        return CQorFieldInfo();
    }
    const CQorError e = read->Execute(nullptr, 0x7FFFFFFF, 0);
    CQorFieldInfo info;
    if (e.IsFailed()) {
        GetSharedCoreLog().LogDirect(kSource, L"", LOG_LEVEL_ERROR, e.GetDisplayName());
    } else if (read->IsEndOfData()) {
        CString text;
        text.Format(L"%s.%s column info not available!", table.GetString(), column.GetString());
        GetSharedCoreLog().LogDirect(kSource, L"", LOG_LEVEL_WARNING, text);
    } else {
        int length = 0, null = 0;
        if (read->GetFieldValueT(0, length, null, 0).IsFailed() || null)
            length = 0;
        CString typeName;
        if (read->GetFieldValue(1, typeName, null).IsSuccess() && !null)
            info.m_dwType = TypeFromName(typeName);
        info.m_dwSize = static_cast<DWORD>(length);
        info.m_strTable = table;
        info.m_strName = column;
        if (ok != nullptr)
            *ok = true;
    }
    read->Close();
    db->Close();
    return info;
}
