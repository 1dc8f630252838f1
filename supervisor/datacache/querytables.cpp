#include "supervisor/datacache/querytables.h"

#include "baselib/sysinfo/separators.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/core/qordbvariant.h"

void CArrayQry::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
}

CQry* CArrayQry::GetQry(int id) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CQry* query = GetAt(i);
        if (query != nullptr && query->m_nID == id)
            return query;
    }
    return nullptr;
}

namespace {

void ExchangeInt(CQorDBRecordset& rs, short column, int& member)
{
    CQorDBVariant value;
    rs.GetFieldValue(column, value);
    if (value.m_dwType != DBVT_NULL)
        member = static_cast<int>(CDBVariant2longDef(value, member));
}

void ExchangeText(CQorDBRecordset& rs, short column, CString& member)
{
    CQorDBVariant value;
    rs.GetFieldValue(column, value);
    member = CDBVariant2StringDef(value, CString());
}

}  // namespace

void TQrys::ExchangeFields()
{
    ExchangeInt(*this, 0, m_nID);
    ExchangeText(*this, 1, m_strSQLQry);
    ExchangeText(*this, 2, m_strFieldsNames);
    ExchangeText(*this, 3, m_strQryName);
    ExchangeInt(*this, 4, m_nType);
    ExchangeInt(*this, 5, m_nAgentTypes);
}

void TReportColumn::ExchangeFields()
{
    ExchangeInt(*this, 0, m_nColumnID);
    ExchangeText(*this, 1, m_strColumnKey);
    ExchangeText(*this, 2, m_strName);
    ExchangeInt(*this, 3, m_nLength);
    ExchangeText(*this, 4, m_strDescription);
    ExchangeInt(*this, 5, m_nColumnType);
    m_strName.Replace(GetSeparator2W(), L"'");
    m_strDescription.Replace(GetSeparator2W(), L"'");
}

bool CacheQueries(CDatabase* db, CArrayQry& queries)
{
    queries.DeleteAll();
    TQrys rs(db);
    try {
        rs.Open(CRecordset::forwardOnly, TQrys::GetDefaultSQL(), CRecordset::readOnly);
        while (!rs.IsEOF()) {
            rs.m_nID = rs.m_nType = rs.m_nAgentTypes = 0;
            rs.ExchangeFields();
            queries.Add(new CQry(rs.m_nID, rs.m_strSQLQry, rs.m_strFieldsNames, rs.m_strQryName, rs.m_nType,
                                 rs.m_nAgentTypes));
            rs.MoveNext();
        }
    } catch (CDBException* e) {
        CZunLogger::GetInstance().LogDirect(CString(L"CacheQueries"), 4, L"Failed caching Queries: " + e->m_strError);
        e->Delete();
        rs.Close();
        return false;
    }
    rs.Close();
    return true;
}
