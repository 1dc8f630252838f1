#pragma once
// The supervisor's log-on check against the agents table: which agent the
// name and PIN belong to and whether its supervisor-rights class lets it
// supervise. Name and PIN always travel as bound parameters; the statement
// text holds neither and may be logged.
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "dbaccess/core/qordbvariant.h"
#include "platform/cstring.h"

class CDatabase;
class CPasswordInstance;
class CPasswordPolicy;

// The right that makes an agent a supervisor, and the one that allows the
// automatic directory log-on.
inline constexpr int SUP_RIGHT_SUPERVISE = 1;
inline constexpr int SUP_RIGHT_AD_AUTOLOGIN = 51;

enum class SUPERVISOR_LOGON_KIND {
    DATABASE,           // name and PIN (hash, or hash or plain text for old rows)
    DIRECTORY,          // a validated directory user: the name alone
    DIRECTORY_AUTOMATIC // the signed-in user, needs both rights
};

struct CSupervisorLogonQuery {
    CString m_sql;
    std::vector<CQorDBVariantPtr> m_params;
};

struct CSupervisorLogonResult {
    int m_nAgentID = -1;
    CString m_strAgentGroup;
    int m_nRightsClassID = -1;  // -1 also when the class lacks the supervising right
};

// The PIN hash the agents table stores (the agent model's password hash).
CString QorSupervisorPinHash(const CString& password);

// Builds the statement and its parameters. For a database log-on: with an
// empty password and a hash, the hash alone; with a password as long as a
// hash, its hash alone; otherwise the hash or the plain password.
CSupervisorLogonQuery QorBuildSupervisorLogonQuery(SUPERVISOR_LOGON_KIND kind, const CString& name,
                                                   const CString& password, const CString& hash);

// Runs the statement; `result` keeps -1 when no row matched. A database
// error is returned (its text holds no parameter value).
CQorError QorFindSupervisor(CDatabase& database, const CSupervisorLogonQuery& query, CSupervisorLogonResult& result);

// The rights (PropID) the class grants (PropValue 1), read from
// SupervisorRightsClasses2.
CQorError QorReadSupervisorRights(CDatabase& database, int rightsClassID, std::vector<int>& granted);

// The password policy of an agent-rights class (the policy id is the class's
// value 33) read from the database; the unrestricted policy when the class
// names none or a policy that does not exist.
CQorError QorReadAgentPasswordPolicy(CDatabase& database, int agentRightsClassID, CPasswordPolicy& policy);

// An agent's agent-rights class and password instance as the agents table
// holds them (rows without an instance give one of the stored PIN hash);
// false when there is no such agent.
bool QorReadAgentPasswordState(CDatabase& database, int agentID, int& agentRightsClassID, CPasswordInstance& instance,
                               CQorError& error);
