#pragma once
// The supervisor's own connection to the centre database and the few
// statements the cache writes there itself. Values go in as bound
// parameters; the audit trail gets the statement with its values written
// in, as a text for people to read, after the statement succeeded.
#include <vector>

#include "dbaccess/core/qordbvariant.h"
#include "platform/cstring.h"

class CDatabase;

namespace qorCache {

// The program's main connection (not owned; null: none) and the name of the
// supervisor who is logged on, which the audit rows carry.
void SetDatabase(CDatabase* db);
CDatabase* GetDatabase();
void SetSupervisorName(const CString& name);
CString GetSupervisorName();

// A statement with "?" for each value, built value by value.
class CBoundStatement
{
public:
    explicit CBoundStatement(const CString& sql) : m_sql(sql) {}
    CBoundStatement& Int(int value);
    CBoundStatement& Text(const CString& value);

    const CString& GetSQL() const { return m_sql; }
    const std::vector<CQorDBVariantPtr>& GetParams() const { return m_params; }
    // The statement with its values written in (texts quoted, apostrophes
    // doubled): for the audit trail and the log only, never run.
    CString GetAuditText() const;

private:
    CString m_sql;
    std::vector<CQorDBVariantPtr> m_params;
    std::vector<CString> m_rendered;
};

// Runs the statement on the connection, which is checked (and opened again
// when it was lost) first; false, with a log line under `source`, when it
// did not run.
bool ExecuteBound(CDatabase* db, const CBoundStatement& statement, const wchar_t* source);
// The same, and when it ran one row of the supervisor audit trail.
bool ExecuteAudited(CDatabase* db, const CBoundStatement& statement, const wchar_t* source, int actionType,
                    const wchar_t* table);

}  // namespace qorCache
