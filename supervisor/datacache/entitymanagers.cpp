#include "supervisor/datacache/entitymanagers.h"

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/core/qordbvariant.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/framework/zunenums.h"
#include "supervisor/datacache/cachedb.h"

namespace {

void LogError(const wchar_t* source, const wchar_t* text)
{
    CZunLogger::GetInstance().LogDirect(CString(source), 4, CString(text));
}

}  // namespace

template <class T>
bool CSimpleEntityMng<T>::_idIsUsed(CDatabase* db, int dbType, int id)
{
    if (db == nullptr) {
        LogError(Source(L"_idIsUsed"), L"pdb is null.");
        return false;
    }
    CString sql(UsageSQL());
    if (dbType == DB_TYPE_ORACLE)
        sql.MakeUpper();
    int count = -1;
    if (!qorCache::ReadBound(db, qorCache::CBoundStatement(sql).Int(id), Source(L"_idIsUsed"), [&](CQorDBRecordset& rs) {
            CQorDBVariant value;
            rs.GetFieldValue(static_cast<short>(0), value);
            count = static_cast<int>(CDBVariant2longDef(value, -1));
        }))
        return false;
    return count > 0;
}

template <class T>
bool CSimpleEntityMng<T>::CanDelete(CString& message, CDatabase* db, int dbType, int id)
{
    if (!_idIsUsed(db, dbType, id))
        return true;
    if (boost::intrusive_ptr<T> entry = m_working.FindByID(id))
        message.Format(InUseText().GetString(), entry->GetName().GetString());
    else
        LogError(Source(L"CanDelete"), MissingText());
    return false;
}

template <class T>
bool CSimpleEntityMng<T>::Load(CDatabase* db)
{
    m_working.RemoveAll();
    m_loaded.RemoveAll();
    if (T::DBLoadAll(db, m_loaded) == 0)
        return false;
    for (INT_PTR i = 0; i < m_loaded.GetSize(); ++i) {
        boost::intrusive_ptr<T> copy(new T());
        copy->CopyFrom(m_loaded[i].get());
        m_working.Add(copy);
    }
    return true;
}

template <class T>
bool CSimpleEntityMng<T>::Save(CDatabase* db, const CString& userName)
{
    // Deletions first, then the new and the changed entries, in order.
    std::vector<CSupervisorAction> actions;
    for (INT_PTR i = 0; i < m_loaded.GetSize(); ++i)
        if (!m_working.FindByID(m_loaded[i]->GetID()))
            actions.push_back(m_loaded[i]->DBFormatDelete());
    for (INT_PTR i = 0; i < m_working.GetSize(); ++i) {
        const boost::intrusive_ptr<T>& entry = m_working[i];
        if (entry->IsNew()) {
            actions.push_back(entry->DBFormatSave(db));
            continue;
        }
        boost::intrusive_ptr<T> loaded = m_loaded.FindByID(entry->GetID());
        if (loaded && entry->Compare(loaded.get()) != 0)
            actions.push_back(entry->DBFormatSave(db));
    }
    const wchar_t* source = Source(L"DBSaveAll");
    for (const CSupervisorAction& action : actions) {
        if (action.m_strSQL.IsEmpty())
            continue;
        const qorCache::CBoundStatement statement(action.m_strSQL);
        if (!qorCache::ExecuteBound(db, statement, source) || userName.IsEmpty())
            continue;
        CSupervisorActions::GetInstance().AddSupervisorAction(db, userName, action);
    }
    return true;
}

template <class T>
bool CSimpleEntityMng<T>::AddNew(const CString& name)
{
    m_working.Add(boost::intrusive_ptr<T>(new T(-1, name, 0)));
    return true;
}

template <class T>
void CSimpleEntityMng<T>::Remove(const boost::intrusive_ptr<CSimpleDBEntity>& entry)
{
    if (dynamic_cast<T*>(entry.get()) == nullptr)
        return;
    for (INT_PTR i = 0; i < m_working.GetSize(); ++i)
        if (m_working[i].get() == entry.get()) {
            m_working.RemoveAt(i);
            return;
        }
}

template <class T>
boost::intrusive_ptr<CSimpleDBEntity> CSimpleEntityMng<T>::GetAt(int position)
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_working[position];
}

template <class T>
boost::intrusive_ptr<CSimpleDBEntity> CSimpleEntityMng<T>::Find(const boost::intrusive_ptr<CSimpleDBEntity>& entry)
{
    for (INT_PTR i = m_working.GetSize() - 1; i >= 0; --i)
        if (m_working[i].get() == entry.get())
            return m_working[i];
    return nullptr;
}

template class CSimpleEntityMng<CPhoneType>;
template class CSimpleEntityMng<CLeadProvider>;

// ---------------------------------------------------------------- phone names

bool CPhoneTypeMng::PrepareTable(CDatabase* db)
{
    return CShareFunctions::VerifyExistANDCreate_PhoneNames_DefaultSettings(db) != 0;
}

CString CPhoneTypeMng::GetAddFailedText() { return CUtils::LoadStringFromResource(5039, L"Add PhoneName failed!"); }
CString CPhoneTypeMng::GetNotAvailableText()
{
    return CUtils::LoadStringFromResource(5035, L"Defining Phone Names not available.");
}
CString CPhoneTypeMng::GetLoadFailedText() { return L"Failed to load TBLPhoneNames!"; }
CString CPhoneTypeMng::InUseText() const
{
    return CUtils::LoadStringFromResource(5697, L"PhoneName '%s' is already used! You have to unbind it from DialRules!");
}
const wchar_t* CPhoneTypeMng::Source(const wchar_t* operation) const
{
    const CString op(operation);
    if (op == L"DBSaveAll")
        return L"CDBEntityArray<class CPhoneType>::DBSaveAll";
    return op == L"CanDelete" ? L"CPhoneTypeMng::CanDelete" : L"CPhoneTypeMng::_idIsUsed";
}

// ---------------------------------------------------------------- lead providers

CString CLeadProviderMng::GetAddFailedText() { return CUtils::LoadStringFromResource(6482, L"Add Lead Provider failed!"); }
CString CLeadProviderMng::GetNotAvailableText()
{
    return CUtils::LoadStringFromResource(6483, L"Defining Leads Providers not available.");
}
CString CLeadProviderMng::GetLoadFailedText()
{
    return CUtils::LoadStringFromResource(6484, L"Failed to load tblLeadsProviders!");
}
CString CLeadProviderMng::InUseText() const
{
    return CUtils::LoadStringFromResource(
        6485, L"Leads Provider: '%s' is already used in predictive tables! Hence it cannot be deleted.");
}
const wchar_t* CLeadProviderMng::Source(const wchar_t* operation) const
{
    const CString op(operation);
    if (op == L"DBSaveAll")
        return L"CDBEntityArray<class CLeadProvider>::DBSaveAll";
    return op == L"CanDelete" ? L"CLeadProviderMng::CanDelete" : L"CLeadProviderMng::_idIsUsed";
}
