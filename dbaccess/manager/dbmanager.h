#pragma once
// CQorDBManager: the process-wide service behind every database connection.
// It keeps one pool of physical connections per pool key and one queued-SQL
// file pool per folder and name, runs asynchronous operations on its thread
// pool, and on its own processor thread receives the layer's notifications,
// closes idle connections every minute and logs the statistics.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorthreadpoolworker.h"
#include "baselib/runtime/timer.h"
#include "dbaccess/manager/dbstatistics.h"

extern const CString QORDBMANAGER_NAME;  // "CQorDBManager"

class CQorDBInstancePool;
class CQorDBFilePool;
class CQorDBOperation;
class CQorDBConnection;
class CQorDBRead;

// The pool key separator: U+00BB followed by U+00AB.
CString QorDBKeySeparator();

class CQorDBThreadPool : public virtual CReferenceCount, public CQorThreadPool<CQorThreadPoolWorker>
{
public:
    // One reference travels with the queued command.
    CQorError QueueCommand(CQorCommand* command);
};

class CQorDBManager : public CLogWriter, public CCommandTarget, public CCommandProcessor
{
public:
    static CQorDBManager& GetInstance();
    static int IsCreated();
    static void DestroySingleton();

    void SetDBIdleTimeout(int milliseconds);
    void SetDBFileIdleTimeout(int milliseconds);
    void SetCheckDBConnectionOnFirstOperation(int check) { m_checkOnFirstOperation = check; }
    int GetDBIdleTimeout() const { return m_dbIdleTimeout; }
    int GetDBFileIdleTimeout() const { return m_dbFileIdleTimeout; }
    int GetCheckDBConnectionOnFirstOperation() const { return m_checkOnFirstOperation; }

    boost::intrusive_ptr<CQorDBStatistics> GetDBStatistics();
    void ResetStatistics();

    BOOL InitInstance() override;
    void ExitInstance() override;
    CQorError StopProcessor(DWORD waitMilliseconds) override;
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    // Used inside the layer.
    boost::intrusive_ptr<CQorDBInstancePool> GetDBInstancePool(CString key);
    boost::intrusive_ptr<CQorDBFilePool> GetDBFile(const CString& folder, const CString& name);
    CQorError PostDBExecute(CQorDBOperation* operation);
    CQorError StartVerifyConnection(const boost::intrusive_ptr<CQorDBConnection>& connection);
    void NotifyOpenConnection(CQorDBRead* read);
    void SetShouldCloseInstancePool(const CString& key);
    void UpdateDBInstanceStatistics(CQorDBInstanceStatistics* statistics);
    void UpdateOperationStatistics(CQorDBOperationDuration duration);
    void CheckIdleDatabases();
    void CheckIdleDBFiles();
    void ClearDBManager();

    // The number of pools and file pools in the maps (for diagnostics).
    int GetInstancePoolCount();
    int GetFilePoolCount();

    ~CQorDBManager() override;

protected:
    CQorDBManager();

private:
    void OnIdleTimer();
    void OnOperationStatistics(const CQorDBOperationDuration& duration);

    std::map<CString, boost::intrusive_ptr<CQorDBInstancePool>> m_pools;
    std::mutex m_poolsLock;
    boost::intrusive_ptr<CQorDBThreadPool> m_pDBThreadPool;
    std::mutex m_threadPoolLock;
    boost::intrusive_ptr<CTimer> m_pTimerCheckIdle;
    int m_dbIdleTimeout = 600000;
    int m_dbFileIdleTimeout = 1800000;
    int m_checkOnFirstOperation = 0;

    std::map<CString, boost::intrusive_ptr<CQorDBInstanceStatistics>> m_instanceStatistics;
    CQorDBOperationDuration m_longestReserve;
    CQorDBOperationDuration m_longestOperation;
    CQorDBOperationDuration m_longestExecution;
    std::uint64_t m_totalReserve = 0;
    std::uint64_t m_totalOperation = 0;
    std::uint64_t m_totalExecution = 0;
    int m_reserveCount = 0;
    int m_operationCount = 0;
    int m_executionCount = 0;
    std::mutex m_statisticsLock;

    std::vector<boost::intrusive_ptr<CQorDBConnection>> m_verifyConnections;
    std::vector<boost::intrusive_ptr<CQorDBRead>> m_verifyReads;
    std::recursive_mutex m_verifyLock;

    std::map<CString, boost::intrusive_ptr<CQorDBFilePool>> m_filePools;
    std::mutex m_filePoolsLock;

    DWORD m_lastStatisticsReset = 0;
    bool m_lastResetSet = false;
};

// Logs through the manager's writer.
void QorDBLog(const CString& source, const CString& function, DWORD level, const CString& text);
