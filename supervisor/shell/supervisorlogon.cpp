#include "supervisor/shell/supervisorlogon.h"

#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/entities/agentsettings.h"
#include "sharedcore/entities/passwordinstance.h"
#include "sharedcore/settings/passwordpolicies.h"

namespace {

const wchar_t kSelectDirectory[] =
    L"SELECT AgentID, AgentGroup, SupervisorRightsClasses2.RightsClassID FROM agents LEFT JOIN "
    L"SupervisorRightsClasses2 ON (Agents.SupervisorRights=SupervisorRightsClasses2.RightsClassID) and propid = 1 "
    L"and propvalue = 1  WHERE  {fn UCASE(AgentName)} = ? AND IsDeleted = 0";

const wchar_t kSelectAutomatic[] =
    L"SELECT AgentID, AgentGroup, rc2.rcid FROM agents LEFT JOIN (select rc.rightsclassid rcid from (select "
    L"count(*) MayAutologin, rightsclassid from SupervisorRightsClasses2 where (PropID=1 and PropValue=1) or "
    L"(PropID=51 and PropValue=1) group by rightsclassid) rc  where rc.MayAutologin = 2) rc2  ON "
    L"(Agents.SupervisorRights=rc2.rcid)  WHERE  {fn UCASE(AgentName)} = ? AND IsDeleted = 0";

CQorDBVariantPtr Text(const CString& value)
{
    return CQorDBVariantPtr(new CQorDBVariant(value));
}

CQorError FromException(CException* e)
{
    CQorError error(*e);
    e->Delete();
    return error;
}

}  // namespace

CString QorSupervisorPinHash(const CString& password)
{
    return AGENT_SETTINGS::HashPasswordW(password);
}

CSupervisorLogonQuery QorBuildSupervisorLogonQuery(SUPERVISOR_LOGON_KIND kind, const CString& name,
                                                   const CString& password, const CString& hash)
{
    CString upper(name);
    upper.MakeUpper();
    CSupervisorLogonQuery query;
    query.m_params.push_back(Text(upper));
    if (kind == SUPERVISOR_LOGON_KIND::DIRECTORY_AUTOMATIC) {
        query.m_sql = kSelectAutomatic;
        return query;
    }
    query.m_sql = kSelectDirectory;
    if (kind == SUPERVISOR_LOGON_KIND::DIRECTORY)
        return query;
    if (password.IsEmpty() && !hash.IsEmpty()) {
        query.m_sql += L" AND AgentPin = ?";
        query.m_params.push_back(Text(hash));
        return query;
    }
    const CString pinHash = QorSupervisorPinHash(password);
    if (password.GetLength() == pinHash.GetLength()) {
        query.m_sql += L" AND AgentPin = ?";
        query.m_params.push_back(Text(pinHash));
        return query;
    }
    query.m_sql += L" AND AgentPin in (?,?)";
    query.m_params.push_back(Text(pinHash));
    query.m_params.push_back(Text(password));
    return query;
}

CQorError QorFindSupervisor(CDatabase& database, const CSupervisorLogonQuery& query, CSupervisorLogonResult& result)
{
    result = CSupervisorLogonResult();
    try {
        CQorDBRecordset rs(&database);
        rs.SetInputParam(query.m_params);
        rs.Open(CRecordset::forwardOnly, query.m_sql.GetString(), CRecordset::readOnly);
        if (rs.IsOpen() && !rs.IsEOF()) {
            CQorDBVariant value;
            rs.GetFieldValue(static_cast<short>(0), value);
            result.m_nAgentID = CDBVariant2intDef(value, -1);
            CQorDBVariant group;
            rs.GetFieldValue(static_cast<short>(1), group);
            result.m_strAgentGroup = CDBVariant2StringDef(group, CString());
            CQorDBVariant rights;
            rs.GetFieldValue(static_cast<short>(2), rights);
            result.m_nRightsClassID = CDBVariant2intDef(rights, -1);
        }
        rs.Close();
    } catch (CException* e) {
        return FromException(e);
    }
    return CQorErrorOKClass();
}

CQorError QorReadSupervisorRights(CDatabase& database, int rightsClassID, std::vector<int>& granted)
{
    granted.clear();
    try {
        CQorDBRecordset rs(&database);
        rs.SetInputParam({CQorDBVariantPtr(new CQorDBVariant(rightsClassID))});
        rs.Open(CRecordset::forwardOnly,
                L"SELECT PropID FROM SupervisorRightsClasses2 WHERE RightsClassID = ? AND PropValue = 1 ORDER BY PropID",
                CRecordset::readOnly);
        while (rs.IsOpen() && !rs.IsEOF()) {
            CQorDBVariant value;
            rs.GetFieldValue(static_cast<short>(0), value);
            granted.push_back(CDBVariant2intDef(value, 0));
            rs.MoveNext();
        }
        rs.Close();
    } catch (CException* e) {
        return FromException(e);
    }
    return CQorErrorOKClass();
}

CQorError QorReadAgentPasswordPolicy(CDatabase& database, int agentRightsClassID, CPasswordPolicy& policy)
{
    constexpr int kPasswordPolicyValue = 33;
    policy = CPasswordPolicy::NO_RESTRICTION();
    int policyID = 0;
    try {
        CQorDBRecordset rs(&database);
        rs.SetInputParam({CQorDBVariantPtr(new CQorDBVariant(agentRightsClassID)),
                          CQorDBVariantPtr(new CQorDBVariant(kPasswordPolicyValue))});
        rs.Open(CRecordset::forwardOnly,
                L"SELECT PropValue FROM agentrightsclasses2 WHERE RightsClassID = ? AND PropID = ?",
                CRecordset::readOnly);
        if (rs.IsOpen() && !rs.IsEOF()) {
            CQorDBVariant value;
            rs.GetFieldValue(static_cast<short>(0), value);
            policyID = CDBVariant2intDef(value, 0);
        }
        rs.Close();
    } catch (CException* e) {
        return FromException(e);
    }
    if (policyID == 0)
        return CQorErrorOKClass();
    CZunPasswordPolicyArray policies;
    CQorError loaded = policies.LoadFromDatabase(database);
    if (loaded.IsFailed())
        return loaded;
    for (INT_PTR i = 0; i < policies.GetSize(); ++i)
        if (policies[i] && policies[i]->GetID() == policyID) {
            policy = policies[i]->GetPasswordPolicy();
            break;
        }
    return CQorErrorOKClass();
}

bool QorReadAgentPasswordState(CDatabase& database, int agentID, int& agentRightsClassID, CPasswordInstance& instance,
                               CQorError& error)
{
    bool found = false;
    error = CQorErrorOKClass();
    try {
        CQorDBRecordset rs(&database);
        rs.SetInputParam({CQorDBVariantPtr(new CQorDBVariant(agentID))});
        rs.Open(CRecordset::forwardOnly, L"SELECT RIGHTS, PasswordInstance, AgentPin FROM Agents WHERE AgentID = ?",
                CRecordset::readOnly);
        if (rs.IsOpen() && !rs.IsEOF()) {
            found = true;
            CQorDBVariant rights, json, pin;
            rs.GetFieldValue(static_cast<short>(0), rights);
            rs.GetFieldValue(static_cast<short>(1), json);
            rs.GetFieldValue(static_cast<short>(2), pin);
            agentRightsClassID = CDBVariant2intDef(rights, 0);
            instance = CPasswordInstance();
            const CString text = CDBVariant2StringDef(json, CString());
            if (text.IsEmpty() || !instance.FromJsonString(text)) {
                instance = CPasswordInstance();
                instance.CurrentPasswordHash = CStringA(CDBVariant2StringDef(pin, CString()));
            }
        }
        rs.Close();
    } catch (CException* e) {
        error = FromException(e);
        return false;
    }
    return found;
}
