#pragma once
// Saved report queries and report column definitions, read straight from
// the centre database, and the program's array of saved queries.
#include "dbaccess/odbc/qordbrecordset.h"
#include "platform/collections.h"
#include "platform/cstring.h"

// One row of Queries.
class CQry
{
public:
    CQry() = default;
    CQry(int id, const CString& sql, const CString& fieldNames, const CString& name, int type, int agentTypes)
        : m_nID(id), m_strSQL(sql), m_strFieldsNames(fieldNames), m_strQryName(name), m_nType(type),
          m_nAgentTypes(agentTypes)
    {
    }
    int m_nID = 0;
    CString m_strSQL;
    CString m_strFieldsNames;
    CString m_strQryName;
    int m_nType = 0;
    int m_nAgentTypes = 0;
};

// The saved queries; owns its records.
class CArrayQry : public CArray<CQry*, CQry*>
{
public:
    CArrayQry() = default;
    CArrayQry(const CArrayQry&) = delete;
    CArrayQry& operator=(const CArrayQry&) = delete;
    ~CArrayQry() { DeleteAll(); }
    // Deletes every record (null positions skipped) and empties the array.
    void DeleteAll();
    // The first record of that id, or null.
    CQry* GetQry(int id) const;
};

// The rows of Queries. ExchangeFields copies the current row into the
// members: a NULL number leaves its member as it was, a NULL text reads as
// empty.
class TQrys : public CQorDBRecordset
{
public:
    explicit TQrys(CDatabase* db) : CQorDBRecordset(db) {}
    static CString GetDefaultSQL() { return L"SELECT ID,SQLQry,FieldsNames,QryName,Type,AgentTypes FROM Queries"; }
    void ExchangeFields();

    int m_nID = 0;
    CString m_strSQLQry;
    CString m_strFieldsNames;
    CString m_strQryName;
    int m_nType = 0;
    int m_nAgentTypes = 0;
};

// The rows of ReportColumn. Names and descriptions are stored with U+00BA
// in place of each apostrophe; they are read with the apostrophes back.
class TReportColumn : public CQorDBRecordset
{
public:
    explicit TReportColumn(CDatabase* db) : CQorDBRecordset(db) {}
    static CString GetDefaultSQL()
    {
        return L"SELECT COLUMNID,COLUMNKEY,NAME,LENGTH,DESCRIPTION,COLUMNTYPE FROM ReportColumn ";
    }
    void ExchangeFields();

    int m_nColumnID = 0;
    CString m_strColumnKey;
    CString m_strName;
    int m_nLength = 0;
    CString m_strDescription;
    int m_nColumnType = 0;
};

// Reads every saved query into the array (emptied first), each row's
// numbers starting at 0. False when the table cannot be read; the rows read
// so far stay.
bool CacheQueries(CDatabase* db, CArrayQry& queries);
