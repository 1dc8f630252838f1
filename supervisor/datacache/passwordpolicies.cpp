// The data manager's password policies: read at log-on, merged from the
// server's announcements, or from the supervisor's own edit, which is stored
// and announced; and the check that makes the logged-on supervisor comply
// with his policy.
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "sharedcore/dialogs/dlgchangepassword.h"
#include "sharedcore/serverlink/netmessages.h"
#include "supervisor/datacache/cacherest.h"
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

bool CDataManager::CachePasswordPolicies(CDatabase& db)
{
    m_passwordPolicies.RemoveAll();
    CQorError loaded = m_passwordPolicies.LoadFromDatabase(db);
    if (loaded.IsFailed()) {
        m_passwordPolicies.RemoveAll();
        CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::CachePasswordPolicies"), 4,
                                            loaded.GetDisplayName());
        return false;
    }
    return true;
}

bool CDataManager::CheckSupervisorPassword(const CSupervisorPasswordCheck& check)
{
    constexpr int kPasswordPolicyValue = 33;
    if (!check.mayAsk || check.agentId == -1)
        return true;
    CAgentPtr agent = m_arrAgents.GetItemByID(check.agentId);
    if (!agent)
        return true;
    CPasswordInstance current = agent->GetSettings().GetPasswordInstance();
    if (check.readInstance && !check.readInstance(check.agentId, current))
        return true;
    int policyId = 0;
    if (auto rights = m_agentRights.find_copy(agent->GetAgentRightsID()))
        policyId = rights->GetValue(kPasswordPolicyValue);
    const CPasswordPolicy policy = GetPasswordPolicy(policyId);

    CString newPassword;
    CPasswordInstance newInstance;
    if (!DoVerifyChangePassword(check.typedPassword, policy, current, newPassword, newInstance, check.parent)) {
        QorWipeString(newPassword);
        qorCache::ShowMessage(CUtils::LoadStringFromResource(
            6005, L"You Canceled while trying to log in.\n The application will now close"));
        if (m_mainWindow != nullptr)
            ::PostMessage(m_mainWindow, WM_CLOSE, 0, 0);
        return false;
    }
    if (check.storePassword)
        check.storePassword(newPassword);
    QorWipeString(newPassword);
    if (newInstance != current) {
        agent->GetSettings().SetPasswordInstance(newInstance);
        CQorError saved = newInstance.SaveToDB(check.connectString, check.agentId, check.loginName);
        if (saved.IsFailed())
            CZunLogger::GetInstance().LogDirect(CString(L"CDataManager::CheckSupervisorPassword"), 4,
                                                saved.GetDisplayName());
        if (m_arrAgents.GetItemByID(check.agentId))
            qorCache::SendServerMessage(NETMSG_APP_SETTINGS_CHANGED, agent->GetSettings().FormatMessageW(check.agentId));
    }
    return true;
}
