#include "sharedcore/settings/passwordpolicies.h"

#include "baselib/buffers/archivebuff.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/settings/settingsarchive.h"

namespace {

void LogError(const wchar_t* source, const CString& text)
{
    GetSharedCoreLog().LogDirect(source, L"", LOG_LEVEL_ERROR, text);
}

CQorError WriteStatements(const CString& connect, const CStringArray& statements, const wchar_t* source,
                          bool logWriteFailure)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    const CQorError opened = db->Open(1, nullptr, connect, 8);
    if (opened.IsFailed()) {
        LogError(source, L"Err:'" + opened.GetDisplayName() + L"' while open database");
        return opened;
    }
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(statements, CString(), 0);
    const CQorError e = write ? write->Execute(nullptr, 0x7fffffff, 0) : CQorError(L"The database write could not be made.");
    if (write)
        write->Close();
    db->Close();
    if (e.IsFailed() && logWriteFailure)
        LogError(source, L"Err:'" + e.GetDisplayName() + L"' while saving to database");
    return e;
}

}  // namespace

CZunPasswordPolicy::CZunPasswordPolicy()
    : m_nID(0), m_strName(L"No Restriction"), m_policy(CPasswordPolicy::NO_RESTRICTION())
{
}

CZunPasswordPolicy::CZunPasswordPolicy(int id, const CString& name, const CPasswordPolicy& policy)
    : m_nID(id), m_strName(name), m_policy(policy)
{
}

CQorError CZunPasswordPolicy::SerializeQor(CArchive& ar)
{
    return QorGuardedSerialize([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
        } else {
            BYTE version = 0;
            ar >> version;
            if (version != 0)
                return QorUnknownSerializeVersion(version);
        }
        CQorError e = m_policy.SerializeQor(ar);
        if (e.IsFailed())
            return e;
        if (ar.IsStoring())
            ar << m_nID << m_strName;
        else
            ar >> m_nID >> m_strName;
        return CQorError();
    });
}

CZunPasswordPolicyArray::CZunPasswordPolicyArray(const CZunPasswordPolicyArray& other)
    : CQorSharedArray<CZunPasswordPolicyPtr>()
{
    *this = other;
}

CZunPasswordPolicyArray& CZunPasswordPolicyArray::operator=(const CZunPasswordPolicyArray& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i)
        if (const CZunPasswordPolicyPtr& item = other.GetItemRefByPos(i))
            AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(*item)));
    return *this;
}

CString CZunPasswordPolicyArray::SaveStatement(const CZunPasswordPolicy& policy)
{
    CString sql;
    sql.Format(L"{call SavePasswordPolicy(%d,%s,'%s')}", policy.GetID(),
               CUtils::encodeForDB_v2(policy.GetName()).GetString(),
               policy.GetPasswordPolicy().ToJsonString().GetString());
    return sql;
}

CQorError CZunPasswordPolicyArray::LoadFromDatabase(CDatabase& db)
{
    RemoveAll();
    CQorDBRecordset rs(&db);
    CQorError e = CRecordsetOpen(rs, 2, L"SELECT PP_ID, PP_NAME, PP_PROPERTIES FROM PasswordPolicies ORDER BY PP_NAME",
                                 0x2004);
    if (e.IsFailed())
        return e;
    while (!rs.IsEOF()) {
        LONG id = 0;
        int null = 0;
        CString name, properties;
        if ((e = CRecordsetGetFieldValue(rs, 0, id, null)).IsFailed() ||
            (e = CRecordsetGetFieldValue(rs, 1, name, null)).IsFailed()) {
            CRecordsetClose(rs);
            return e;
        }
        name.Trim();
        if (!name.IsEmpty()) {
            if ((e = CRecordsetGetFieldValue(rs, 2, properties, null)).IsFailed()) {
                CRecordsetClose(rs);
                return e;
            }
            CPasswordPolicy policy;
            if (policy.FromJsonString(properties)) {
                AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(static_cast<int>(id), name, policy)));
            } else {
                CString text;
                text.Format(L"CZunPasswordPolicy(%d,'%s') has invalid properties: '%s'", static_cast<int>(id),
                            name.GetString(), properties.GetString());
                LogError(L"CZunPasswordPolicyArray::LoadFromDatabase", text);
            }
        }
        if ((e = CRecordsetMoveNext(rs)).IsFailed()) {
            CRecordsetClose(rs);
            return e;
        }
    }
    CRecordsetClose(rs);
    RemoveItemByID(0);
    AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy()));
    return CQorError();
}

CQorError CZunPasswordPolicyArray::SaveToDatabase(const CString& connect) const
{
    if (connect.IsEmpty())
        return CQorError();
    CStringArray statements;
    for (int i = 0; i < GetCount(); ++i)
        statements.Add(SaveStatement(*GetItemRefByPos(i)));
    return WriteStatements(connect, statements, L"CZunPasswordPolicyArray::SaveToDatabase", false);
}

CQorError CZunPasswordPolicyArray::MergeArray(const CZunPasswordPolicyArray& edited, CZunPasswordPolicyArray& changed,
                                              CZunPasswordPolicyArray& deleted, const CString& connect)
{
    changed.RemoveAll();
    deleted.RemoveAll();
    for (int i = 0; i < edited.GetCount(); ++i) {
        const CZunPasswordPolicyPtr& item = edited.GetItemRefByPos(i);
        const CZunPasswordPolicyPtr current = GetItemByID(item->GetID());
        if (!current) {
            changed.AddItem(item);
            AddItem(item);
        } else if (*current != *item) {
            changed.AddItem(item);
            RemoveItemByID(item->GetID());
            AddItem(item);
        }
    }
    for (int i = 0; i < GetCount(); ++i)
        if (!edited.GetItemByID(GetItemRefByPos(i)->GetID()))
            deleted.AddItem(GetItemRefByPos(i));
    for (int i = 0; i < deleted.GetCount(); ++i)
        RemoveItemByID(deleted.GetItemRefByPos(i)->GetID());
    if (connect.IsEmpty())
        return CQorError();
    CStringArray statements;
    for (int i = 0; i < changed.GetCount(); ++i)
        statements.Add(SaveStatement(*changed.GetItemRefByPos(i)));
    for (int i = 0; i < deleted.GetCount(); ++i) {
        CString sql;
        sql.Format(L"DELETE FROM PasswordPolicies WHERE PP_ID = %d", deleted.GetItemRefByPos(i)->GetID());
        statements.Add(sql);
    }
    if (statements.GetSize() == 0)
        return CQorError();
    return WriteStatements(connect, statements, L"CZunPasswordPolicyArray::MergeArray", true);
}

CQorError CZunPasswordPolicyArray::SerializeQor(CArchive& ar)
{
    return QorGuardedSerialize([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
            return Serialize0(ar);
        }
        BYTE version = 0;
        ar >> version;
        return version == 0 ? Serialize0(ar) : QorUnknownSerializeVersion(version);
    });
}

CQorError CZunPasswordPolicyArray::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(GetCount());
        for (int i = 0; i < GetCount(); ++i) {
            const CQorError e = GetItemRefByPos(i)->SerializeQor(ar);
            if (e.IsFailed())
                return e;
        }
        return CQorError();
    }
    RemoveAll();
    DWORD count = 0;
    ar >> count;
    // Entries are read one at a time: a count larger than the archive ends
    // with the archive's own error, never with a large allocation.
    for (DWORD i = 0; i < count; ++i) {
        CZunPasswordPolicyPtr item(new CZunPasswordPolicy());
        const CQorError e = item->SerializeQor(ar);
        if (e.IsFailed())
            return e;
        AddItem(item);
    }
    return CQorError();
}

CQorError CZunPasswordPolicyArray::ToSmartBuffer(CSmartBuffer& buffer)
{
    return QorGuardedSerialize([&]() -> CQorError {
        CArchiveBuff ar(buffer, CArchive::store);
        const CQorError e = SerializeQor(ar);
        ar.Close();
        return e;
    });
}

CQorError CZunPasswordPolicyArray::FromSmartBuffer(CSmartBuffer& buffer)
{
    const CQorError e = QorGuardedSerialize([&]() -> CQorError {
        CArchiveBuff ar(buffer, CArchive::load);
        const CQorError read = SerializeQor(ar);
        ar.Close();
        return read;
    });
    if (e.IsFailed())
        RemoveAll();
    return e;
}

void CZunPasswordPolicyArray::EnsureUniqueName(CString& name) const
{
    const CString base = name.IsEmpty() ? CString(L"New Policy") : name;
    for (int n = 1;; ++n) {
        name.Format(L"%s %d", base.GetString(), n);
        if (!GetItemByName(name, 1))
            return;
    }
}

int CZunPasswordPolicyArray::NextID() const
{
    int id = GetCount() + 1;
    while (GetItemByID(id))
        ++id;
    return id;
}
