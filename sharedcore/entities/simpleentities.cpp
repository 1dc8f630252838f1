#include "sharedcore/entities/simpleentities.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/utils.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/sharedcorestrings.h"

void CSimpleDBEntity::CopyFrom(const CDBEntityBase<int>* from)
{
    const auto* other = dynamic_cast<const CSimpleDBEntity*>(from);
    if (other == nullptr)
        return;
    m_id = other->m_id;
    m_name = other->m_name;
    m_deleted = other->m_deleted;
}

int CSimpleDBEntity::Compare(const CDBEntityBase<int>* other) const
{
    const auto* o = dynamic_cast<const CSimpleDBEntity*>(other);
    if (o == nullptr)
        return 0;
    return m_id != o->m_id || m_name.Compare(o->m_name) != 0 || m_deleted != o->m_deleted ? 1 : 0;
}

int CSimpleDBEntity::CompareName(const CString& name, int caseSensitive) const
{
    return (caseSensitive ? m_name.Compare(name) : m_name.CompareNoCase(name)) == 0 ? 1 : 0;
}

CSupervisorAction CSimpleDBEntity::FormatSave(const CCatalogue& c, CDatabase* db)
{
    CSupervisorAction action;
    action.m_strTable = c.table;
    if (m_id == -1) {
        action.m_type = SUPERVISOR_ACTION_INSERT;
        int id = -1;
        if (!CShareFunctions::GetNextId(static_cast<ENUM_DB_NEXT_ID>(c.nextIdKind), db, id)) {
            GetSharedCoreLog().LogDirect(c.saveSource, L"", LOG_LEVEL_ERROR, c.nextIdFailure);
            return action;
        }
        m_id = id;
        action.m_strSQL.Format(c.insert, m_id, CUtils::encodeForDB_v2(m_name).GetString(), m_deleted);
        return action;
    }
    action.m_type = SUPERVISOR_ACTION_UPDATE;
    action.m_strSQL.Format(c.update, CUtils::encodeForDB_v2(m_name).GetString(), m_deleted, m_id);
    return action;
}

CSupervisorAction CSimpleDBEntity::FormatDelete(const CCatalogue& c) const
{
    CSupervisorAction action;
    action.m_type = SUPERVISOR_ACTION_DELETE;
    action.m_strTable = c.table;
    action.m_strSQL.Format(c.remove, m_id);
    return action;
}

template <class T>
int CSimpleDBEntity::LoadAll(const CCatalogue& c, CDatabase* db,
                             CArray<boost::intrusive_ptr<T>, const boost::intrusive_ptr<T>&>& out)
{
    if (db == nullptr || !CShareFunctions::ActivellyCheckZunDatabase(db, c.loadSource))
        return 0;
    out.RemoveAll();
    CQorDBRecordset rs(db);
    if (CShareFunctions::m_pfnExecuteSQLRead == nullptr || CShareFunctions::m_pfnExecuteSQLRead(rs, c.query) != 1)
        return 0;
    int result = 1;
    while (!rs.IsEOF()) {
        boost::intrusive_ptr<T> entity(new T());
        LONG id = 0, deleted = 0;
        CString name;
        int nullId = 0, nullName = 0, nullFlag = 0;
        if (CRecordsetGetFieldValue(rs, 0, id, nullId).IsFailed() || nullId ||
            CRecordsetGetFieldValue(rs, 1, name, nullName).IsFailed() || nullName ||
            CRecordsetGetFieldValue(rs, 2, deleted, nullFlag).IsFailed() || nullFlag) {
            result = 0;
            break;
        }
        entity->SetID(static_cast<int>(id));
        entity->SetName(name);
        entity->SetDeleted(static_cast<int>(deleted));
        out.Add(entity);
        if (CRecordsetMoveNext(rs).IsFailed())
            break;
    }
    CRecordsetClose(rs);
    return result;
}

const CSimpleDBEntity::CCatalogue& CLeadProvider::Catalogue()
{
    static const CCatalogue c = {L"tblleadsProviders",
                                 NEXT_ID_LEAD_PROVIDER,
                                 L"SELECT LP_ID,LP_Name,LP_ISDELETED FROM tblleadsProviders",
                                 L"INSERT INTO tblleadsProviders (LP_ID,LP_Name,LP_ISDELETED) VALUES (%d,%s,%d)",
                                 L"UPDATE tblleadsProviders set LP_Name = %s, LP_ISDELETED=%d where LP_ID=%d",
                                 L"DELETE FROM tblleadsProviders WHERE LP_ID = %d",
                                 L"Cannot get next LeadproviderID",
                                 L"CLeadProvider::DBLoadAll",
                                 L"CLeadProvider::DBFormatSave"};
    return c;
}

int CLeadProvider::DBLoadAll(CDatabase* db,
                             CArray<boost::intrusive_ptr<CLeadProvider>, const boost::intrusive_ptr<CLeadProvider>&>& out)
{
    return LoadAll(Catalogue(), db, out);
}

const CSimpleDBEntity::CCatalogue& CPhoneType::Catalogue()
{
    static const CCatalogue c = {L"tblPhoneNames",
                                 NEXT_ID_PHONE_TYPE,
                                 L"SELECT PN_ID,PN_Name,PN_ISDELETED FROM tblPhoneNames",
                                 L"INSERT INTO tblPhoneNames (PN_ID,PN_Name,PN_ISDELETED) VALUES (%d,%s,%d)",
                                 L"UPDATE tblPhoneNames set PN_Name=%s, PN_ISDELETED=%d where PN_ID=%d",
                                 L"DELETE FROM tblPhoneNames WHERE PN_ID = %d",
                                 L"Cannot get next PhoneType_NEXT_ID",
                                 L"CPhoneType::DBLoadAll",
                                 L"CPhoneType::DBFormatSave"};
    return c;
}

int CPhoneType::DBLoadAll(CDatabase* db,
                          CArray<boost::intrusive_ptr<CPhoneType>, const boost::intrusive_ptr<CPhoneType>&>& out)
{
    return LoadAll(Catalogue(), db, out);
}
