#pragma once
// The supervisor's own connection to the centre database and the few
// statements the cache writes there itself. Values go in as bound
// parameters; the audit trail gets the statement with its values written
// in, as a text for people to read, after the statement succeeded.
#include <functional>
#include <vector>

#include "dbaccess/core/qordbvariant.h"
#include "platform/cstring.h"

class CDatabase;
class CQorDBRecordset;
class CArrBindingsData;
class CAgentsGroupsContainer;
struct T_BindingEntity;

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

// The program's configured recording-rule bindings (not owned; null: none).
void SetRecordingBindings(CArrBindingsData* bindings);
CArrBindingsData* GetRecordingBindings();
// Reads them afresh from the centre database (the database type decides
// the statement's case) and installs them, owned here, in place of what was
// installed; false, with an empty set installed, when they cannot be read.
bool CacheRecordingBindings(CDatabase& db, int dbType);
// One entity's recording-rule bindings (also through its groups) given to
// another; false when the program holds none.
bool CopyRecordingBindings(const T_BindingEntity& from, const T_BindingEntity& to, const CAgentsGroupsContainer* groups);

// Reads the rows of a statement, each handed to `row` while current; false
// (with a log line) when it could not be read.
bool ReadBound(CDatabase* db, const CBoundStatement& statement, const wchar_t* source,
               const std::function<void(CQorDBRecordset& row)>& row);
// The column's highest value plus one (1 for an empty table); false when it
// cannot be read.
bool NextIdFromTable(CDatabase* db, const wchar_t* table, const wchar_t* column, int& id, const wchar_t* source);

// What sends a text message to the server over the link (none: the link is
// down); the cache asks the server to re-read what it changed directly in
// the database.
void SetServerMessageSender(std::function<void(int message, const CString& body)> send);
// False when no sender is installed.
bool SendServerMessage(int message, const CString& body);

}  // namespace qorCache
