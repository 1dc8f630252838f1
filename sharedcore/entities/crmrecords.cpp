#include "sharedcore/entities/crmrecords.h"

#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"

namespace {

const wchar_t kTreeSelect[] =
    L"SELECT TREEID, NODEID, PARENTNODEID, CALLCODEID, COALESCE(CallCodeDetails, NODENAME) AS NODENAME , ACTION FROM "
    L"tblTreeCallCodes LEFT JOIN CallCodes ON callcode=callcodeid AND callcodeid > 0";

CQorError ReadError(const CQorError& e, const CString& sql, bool lineFeed)
{
    CString text;
    text.Format(lineFeed ? L"Error '%s', SQL: '%s'\n" : L"Error '%s', SQL: '%s'", e.GetDisplayName().GetString(),
                sql.GetString());
    return CQorError(text);
}

// Opens the query forward-only and read-only and hands each row to row();
// row() answers false to skip, or sets the error that ends the read.
template <class Row>
CQorError ForEachRow(CDatabase* db, const CString& sql, Row&& row)
{
    CQorDBRecordset rs(db);
    CQorError e = CRecordsetOpen(rs, 2, sql.GetString(), 0x2004);
    if (e.IsFailed())
        return e;
    while (!rs.IsEOF()) {
        e = row(rs);
        if (e.IsFailed())
            return e;
        e = CRecordsetMoveNext(rs);
        if (e.IsFailed()) {
            CRecordsetClose(rs);
            return e;
        }
    }
    CRecordsetClose(rs);
    return CQorErrorOKClass();
}

}  // namespace

CString GetCacheTreeCallCodesSQL(int)
{
    return CString(kTreeSelect) + L" ORDER BY TREEID, NODEID";
}

CString GetCacheTreeCallCodesPartSQL(int, int treeId)
{
    CString s;
    s.Format(L"%s WHERE TREEID=%d ORDER BY NODEID", kTreeSelect, treeId);
    return s;
}

CString GetCacheCallCodesSQL(int appType)
{
    CString s;
    s.Format(L"{call CallCodes_load(%d)}", appType);
    return s;
}

CString GetCacheCallCodeBindingsSQL(int)
{
    return L"SELECT CALLCODE,QUEUEID,CALLCODETYPE FROM CallCodesBindings ORDER BY QUEUEID";
}

CString GetCacheCRMSQL(int)
{
    return L"SELECT TBLCRM.CRMID,CRMNAME,CRMTYPE,CRMBINDTYPE, CRMIP,CRMPORT,CRMCOMMAND,AGENTID FROM TBLCRM INNER JOIN "
           L"TBLCRMAGENTS ON TBLCRMAGENTS.CRMID=TBLCRM.CRMID";
}

CString GetCacheQueueBindCRMSQL(int)
{
    return L"SELECT BINDID, QUEUEID, CRMID, CALLMOMENT FROM TBLCRMQUEUES ORDER BY QUEUEID, BINDID";
}

CQorError CacheSharedCRM(CDatabase* db, CQorSharedCRMArray& out, const CString& sql)
{
    if (db == nullptr)
        return CQorError(L"Invalid parameters");
    out.RemoveAll();
    return ForEachRow(db, sql, [&](CQorDBRecordset& rs) -> CQorError {
        CCRMInfo info;
        LONG number = 0;
        int null = 0;
        CQorError e = CRecordsetGetFieldValue(rs, 0, number, null);
        if (e.IsFailed())
            return ReadError(e, sql, false);
        info.m_id = static_cast<int>(number);
        if (info.m_id < 0)
            return CQorErrorOKClass();
        e = CRecordsetGetFieldValue(rs, 1, info.m_name, null);
        if (e.IsFailed())
            return ReadError(e, sql, false);
        info.m_name.Trim();
        if (info.m_name.IsEmpty())
            return CQorErrorOKClass();
        LONG type = 0, bind = 0, port = 0, agent = -1;
        for (auto [index, target] : {std::pair<short, LONG*>{2, &type}, {3, &bind}})
            if ((e = CRecordsetGetFieldValue(rs, index, *target, null)).IsFailed())
                return ReadError(e, sql, true);
        if ((e = CRecordsetGetFieldValue(rs, 4, info.m_ip, null)).IsFailed() ||
            (e = CRecordsetGetFieldValue(rs, 5, port, null)).IsFailed() ||
            (e = CRecordsetGetFieldValue(rs, 6, info.m_command, null)).IsFailed() ||
            (e = CRecordsetGetFieldValue(rs, 7, agent, null)).IsFailed())
            return ReadError(e, sql, true);
        info.m_type = static_cast<ENUM_CRM_TYPE>(type);
        info.m_bindType = static_cast<ENUM_CRM_BIND_TYPE>(bind);
        info.m_port = static_cast<int>(port);
        info.m_agentId = static_cast<int>(agent);
        out.Add(new CQorSharedCRM(info));
        return CQorErrorOKClass();
    });
}

CQorError CacheSharedQueueBindCRM(CDatabase* db, CQorQueueBindCRMArray& out, const CString& sql)
{
    if (db == nullptr)
        return CQorError(L"Invalid parameters");
    out.RemoveAll();
    out.FreeExtra();
    return ForEachRow(db, sql, [&](CQorDBRecordset& rs) -> CQorError {
        CCRMQueueInfo info;
        LONG bind = -1, queue = -1, crm = -1, moment = 1;
        int null = 0;
        CQorError e;
        if ((e = CRecordsetGetFieldValue(rs, 0, bind, null)).IsFailed() ||
            (e = CRecordsetGetFieldValue(rs, 1, queue, null)).IsFailed())
            return ReadError(e, sql, false);
        if ((e = CRecordsetGetFieldValue(rs, 2, crm, null)).IsFailed())
            return ReadError(e, sql, true);
        if (crm < 0)
            return CQorErrorOKClass();
        if ((e = CRecordsetGetFieldValue(rs, 3, moment, null)).IsFailed())
            return ReadError(e, sql, true);
        info.m_bindId = static_cast<int>(bind);
        info.m_queueId = static_cast<int>(queue);
        info.m_crmId = static_cast<int>(crm);
        info.m_callMoment = static_cast<ENUM_CRM_ACTIONS>(moment);
        out.Add(new CQorQueueBindCRM(info));
        return CQorErrorOKClass();
    });
}
