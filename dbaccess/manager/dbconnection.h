#pragma once
// Between a caller's logical connection and the physical ODBC connections:
// CQorDBConnection (what callers hold and create operations from),
// CQorDBInstancePool (the physical connections of one pool key),
// CQorDBInstance (one physical connection) and CQorDB (its CDatabase).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorerror.h"
#include "dbaccess/core/qordbvariant.h"
#include "platform/odbc/database.h"
#include "platform/collections.h"

class CQorDBOperation;
class CQorDBRead;
class CQorDBWrite;
class CQorDBInstance;
class CSQLWriteData;
class CSQLWriteDataArray;

enum QOR_DBCONNECTION_STATE : LONG {
    QOR_DBCONNECTION_CONNECTING = 0,
    QOR_DBCONNECTION_CONNECTED = 1,
    QOR_DBCONNECTION_DISCONNECTED = 2,
};

struct CQorDBConnectionData
{
    CString m_poolKey;
    CString m_connection;
    DWORD m_options = 0;
    int m_writesBeforeCheck = 100;
    int m_maxPhysicalConnections = 200;
    int m_waitForRelease = 100;
    DWORD m_slowQueryTime = 700;
    DWORD m_queryTimeout = 15;
};

// The pool key: the connection string without password, the separator and
// the open options in decimal.
CString QorMakeDBPoolKey(const CString& connection, DWORD options);

class CQorDBConnection : public CGenericData
{
public:
    CQorDBConnection();

    void SetDefaultWaitForConnectionRelease(int milliseconds);
    void SetMaxNrPhysicalConnections(int count);
    void SetSlowQueryTime(DWORD milliseconds) { m_slowQueryTime = milliseconds; }
    void SetDBConnectionQueryTimeout(DWORD seconds) { m_queryTimeout = seconds <= 1 ? 1 : seconds; }
    void SetNrSuccessfulWritesAfterWhichCheckDatabase(int count) { m_writesBeforeCheck = count < 0 ? 0 : count; }
    int GetDefaultWaitForConnectionRelease() const { return m_waitForRelease; }
    int GetMaxNrPhysicalConnections() const { return m_maxPhysicalConnections; }
    DWORD GetDBConnectionQueryTimeout() const { return m_queryTimeout; }

    virtual CQorError Open(int verify, boost::intrusive_ptr<CCommandTarget> target, const CString connection,
                           DWORD options);
    virtual CQorError Close();
    virtual int IsOpen();
    virtual boost::intrusive_ptr<CQorDBRead> CreateDBRead(const CString sql, const CString queue, DWORD timeout);
    virtual boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CString sql,
                                                            const std::vector<CQorDBVariantPtr>& params,
                                                            const CString queue, DWORD timeout);
    virtual boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CSQLWriteData& statement, const CString queue,
                                                            DWORD timeout);
    virtual boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(boost::intrusive_ptr<CSQLWriteDataArray> statements,
                                                            const CString queue, DWORD timeout);
    virtual boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const std::vector<std::wstring>& statements,
                                                            const CString queue, DWORD timeout);
    virtual boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CStringArray& statements, const CString queue,
                                                            DWORD timeout);
    virtual boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CString sql, const CString queue, DWORD timeout);
    virtual CString GetDisplayName();

    QOR_DBCONNECTION_STATE GetDBConnectionState() const { return static_cast<QOR_DBCONNECTION_STATE>(m_state.load()); }
    CQorError GetOpenError();
    CString GetFullConnectString();

    // Completes a connection string through the ODBC dialogs of the user
    // interface; empty when the open fails.
    static CString GetFullConnectString(const CString connection, DWORD options);

protected:
    ~CQorDBConnection() override;

    friend class CQorDBManager;
    void SetDBConnectionState(QOR_DBCONNECTION_STATE state) { m_state.store(state); }
    void NotifyOpen(CQorError error);
    void SetOpenError(const CQorError& error);
    CQorDBConnectionData MakeDBConnectionData(const CString& connection, DWORD options) const;
    // The connection data for a new operation and its check flag; false when
    // operations cannot be made now.
    bool TakeOperationData(CQorDBConnectionData& data, int& check);
    // A new read or write for these statements, or null when operations
    // cannot be made now.
    template <class Operation, class Statements>
    boost::intrusive_ptr<Operation> MakeOperation(const Statements& statements, const CString& queue, DWORD timeout);

    std::atomic<LONG> m_state{QOR_DBCONNECTION_DISCONNECTED};
    std::unique_ptr<CQorDBConnectionData> m_data;
    boost::intrusive_ptr<CCommandTarget> m_target;
    CQorError m_openError;
    std::mutex m_lock;  // the data, the target and the open error
    int m_writesBeforeCheck = 100;
    int m_maxPhysicalConnections = 200;
    int m_waitForRelease = 100;
    DWORD m_slowQueryTime = 700;
    DWORD m_queryTimeout = 15;
    std::atomic<LONG> m_checkOnNextOperation{1};
};

class CQorDB : public CDatabase
{
public:
    explicit CQorDB(CQorDBInstance* owner = nullptr);
    ~CQorDB() override;

    BOOL Open(LPCTSTR dsn, BOOL exclusive, BOOL readOnly, LPCTSTR connect, BOOL useCursorLib);
    BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0) override;
    void Close() override;
    void BindParameters(HSTMT hstmt) override;
    const CString& GetFullConnectString() const { return m_fullConnect; }
    DWORD GetOpenOptions() const { return m_openOptions; }

private:
    CQorDBInstance* m_owner;
    CString m_fullConnect;
    DWORD m_openOptions = 0;
};

class CQorDBInstance : public virtual CReferenceCount
{
public:
    CQorDBInstance(int quiet, const CQorDBConnectionData& data);
    ~CQorDBInstance() override;

    CQorError OpenDBInstance();
    CQorError CloseDBInstance();
    int TryReserveInstance(int check, const boost::intrusive_ptr<CQorDBOperation>& operation);
    // Closes an idle instance flagged should-close; true when it did.
    bool TryShouldClose();
    int CheckIdleTimeout(DWORD timeout);
    int IsDatabaseUp();
    // Gives the instance back: no operation, idle since now.
    void Release();

    CQorDB& GetDatabase() { return *m_db; }
    HDBC GetHDBC() const { return m_db->m_hdbc; }
    const CString& GetPoolKey() const { return m_data.m_poolKey; }
    const CQorDBConnectionData& GetConnectionData() const { return m_data; }
    boost::intrusive_ptr<CQorDBOperation> GetOperation();
    void DropOperation();
    bool IsIdle() const { return m_idle.load() == 1; }
    bool IsOpening() const { return m_opening.load() == 1; }
    bool ShouldClose() const { return m_bShouldClose.load() == 1; }
    void SetShouldClose() { m_bShouldClose.store(1); }
    void SetIdleSince(DWORD tick) { m_idleSince = tick; }
    // Counts one successful write; true when the database is due a check.
    bool CountWriteAndCheckDue();

private:
    CString DisplayConnection() const;

    CQorDBConnectionData m_data;
    std::unique_ptr<CQorDB> m_db;
    boost::intrusive_ptr<CQorDBOperation> m_operation;
    std::mutex m_operationLock;
    std::atomic<LONG> m_opening{0};
    std::atomic<LONG> m_idle{1};
    CString m_operationText;
    std::atomic<DWORD> m_idleSince;
    std::atomic<LONG> m_bShouldClose{0};
    int m_writesSinceCheck = 0;
    int m_quiet;
};

class CQorDBInstancePool : public virtual CReferenceCount
{
public:
    explicit CQorDBInstancePool(const CString& key);
    ~CQorDBInstancePool() override;

    CQorError OpenDBInstancePool(int check, boost::intrusive_ptr<CQorDBInstance>& out,
                                 const boost::intrusive_ptr<CQorDBOperation>& operation, int maximum, DWORD wait);
    CQorError ReserveIdleInstance(int check, boost::intrusive_ptr<CQorDBInstance>& out,
                                  const boost::intrusive_ptr<CQorDBOperation>& operation);
    CQorError OpenIdleConnection(int check, boost::intrusive_ptr<CQorDBInstance>& out,
                                 const boost::intrusive_ptr<CQorDBOperation>& operation, int maximum, DWORD wait);
    void CloseDBInstancePool();
    void ProbeBigIntFetch(CQorDBInstance& instance);
    void PostInstanceStatistics(DWORD openDuration);

    const CString& GetKey() const { return m_key; }
    int GetInstanceCount();
    std::vector<boost::intrusive_ptr<CQorDBInstance>> GetInstances();
    // Closes the idle instances idle for at least the timeout (idle check).
    void CheckIdle(DWORD timeout);
    void FlagShouldClose();
    // The probe result: {probed, 64-bit fetch works}.
    std::pair<bool, bool> GetBigIntProbe();
    // Only for tests: pretends the last open failed at this tick.
    void SetLastFailedOpen(DWORD tick) { m_lastFailedOpen.store(tick); }

private:
    CString m_key;
    std::vector<boost::intrusive_ptr<CQorDBInstance>> m_instances;
    std::atomic<LONG> m_opening{0};
    std::atomic<DWORD> m_lastFailedOpen{0};
    std::recursive_mutex m_lock;
    std::recursive_mutex m_probeLock;
    bool m_bigIntFetch = false;
    bool m_probed = false;
    int m_maxSeen = 0;
    std::uint64_t m_totalOpenTime = 0;
    int m_totalOpens = 0;
};
