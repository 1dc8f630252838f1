// The data manager's password policies: merged from the server's
// announcements, or from the supervisor's own edit, which is stored and
// announced.
#include "corevalues/services/zunlogger.h"
#include "dbaccess/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "supervisor/datacache/cachedb.h"
#include "supervisor/datacache/datamanager.h"

bool CDataManager::SavePasswordPolicies(const CZunPasswordPolicyArray& policies, bool edit)
{
    CString connect;
    if (edit) {
        CDatabase* db = qorCache::GetDatabase();
        if (db == nullptr || !db->IsOpen()) {
            CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::SavePasswordPolicies"), 4,
                                                CString(L"No database: the password policies were not stored"));
            return false;
        }
        connect = GetDBConnectString(*db);
    }
    CZunPasswordPolicyArray changed, deleted;
    if (m_passwordPolicies.MergeArray(policies, changed, deleted, connect).IsFailed())
        return false;
    if (!edit)
        return true;
    CSmartBuffer encoded(4096);
    if (m_passwordPolicies.ToSmartBuffer(encoded).IsFailed())
        return false;
    if (m_announcePolicies)
        m_announcePolicies(encoded);
    return true;
}

CPasswordPolicy CDataManager::GetPasswordPolicy(int id) const
{
    if (CZunPasswordPolicyPtr policy = m_passwordPolicies.GetItemByID(id))
        return policy->GetPasswordPolicy();
    return CPasswordPolicy::NO_RESTRICTION();
}
