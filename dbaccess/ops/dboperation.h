#pragma once
// CQorDBOperation: the base of every database operation. An operation holds a
// copy of its connection's data and its input parameters, is executed once
// (synchronously, on the manager's thread pool, or on a work item when it is
// a priority one), reserves a physical connection for its run and gives it
// back, and reports its timings when closed. Operations that name the same
// SQL queue of one database run one at a time, in the order of Execute.
#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/timer.h"
#include "dbaccess/core/qordbvariant.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/manager/dbstatistics.h"
#include "dbaccess/odbc/qordbrecordset.h"

enum QOR_DBOPERATION_STATE : LONG {
    QOR_DBOPERATION_IDLE = 0,
    QOR_DBOPERATION_EXECUTING = 1,
    QOR_DBOPERATION_EXECUTED = 2,
    QOR_DBOPERATION_CLOSING = 3,
    QOR_DBOPERATION_CLOSED = 4,
};

class CDBExecuteTask;

class CQorDBOperation : public CGenericData
{
public:
    virtual CQorError Execute(boost::intrusive_ptr<CCommandTarget> target, int wait, int priority);
    virtual CQorError Close();
    virtual int IsSuccessful() { return m_success.load() != 0 ? 1 : 0; }
    virtual CString GetDisplaySQLString() = 0;
    virtual int AddInputParam(CQorDBVariantPtr variant);
    virtual int IsLastQuery() { return 1; }
    // The SQL as the ordinary log levels may show it: without parameter
    // values, which may be personal data.
    virtual CString GetLogSQLString() = 0;

    CQorError ExecutePriority(boost::intrusive_ptr<CCommandTarget> target) { return Execute(target, 0, 1); }
    CDBExecuteTask ExecuteAsync(CCommandProcessorBase* processor, int wait, int priority);
    CDBExecuteTask ExecutePriorityAsync(CCommandProcessorBase* processor, int value);

    // Typed parameters; each reaches the virtual AddInputParam.
    // An int is the BOOL of the calling code; its value is kept unchanged.
    int AddInputParam(int value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(BYTE value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(short value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(long value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(float value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(double value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(long long value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(const CQorTime& value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(boost::intrusive_ptr<CSmartBuffer> value)
    {
        return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(std::move(value))));
    }
    int AddInputParam(const CStringA& value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }
    int AddInputParam(const CString& value) { return AddInputParam(CQorDBVariantPtr(new CQorDBVariant(value))); }

    void BindInputParameters(HSTMT hstmt);

    const CString& GetDBConnectionString() const { return m_data.m_connection; }
    const CString& GetDBInstancePoolKey() const { return m_data.m_poolKey; }
    DWORD GetDBConnectionOptions() const { return m_data.m_options; }
    CQorDBConnectionData GetDBConnectionData() const { return m_data; }
    const CString& GetSQLQueue() const { return m_queue; }
    CQorDBInstance* GetQorDatabaseInstance() const { return m_instance.get(); }
    CQorError GetExecError() const;
    QOR_DBOPERATION_STATE GetDBOperationState() const { return static_cast<QOR_DBOPERATION_STATE>(m_state.load()); }
    int IsPriorityExecution() const { return m_priority; }
    CQorDBOperationDuration GetOperationDuration() const { return m_duration; }
    DWORD GetOperationQueryTimeout() const { return m_queryTimeout; }
    DWORD GetReserveWait() const { return m_reserveWait; }
    DWORD GetUserData() const { return m_userData; }
    void SetUserData(DWORD data) { m_userData = data; }
    int GetCheckConnection() const { return m_checkConnection; }
    void UpdateFinishTime();
    int IsDatabaseDown() const;
    int IsQueryTimeoutExpired() const;

protected:
    CQorDBOperation(int check, CQorDBConnectionData data, const CString& queue, DWORD queryTimeout);
    ~CQorDBOperation() override;

    friend class CQorDBManager;
    friend class CQorDBOperationExecution;
    friend class CDBQueueManager;

    virtual CQorError ExecuteInternal() = 0;
    virtual void NotifyCompletion() = 0;

    CQorError ReserveDatabaseInstance();
    void SetIdleDBInstance();
    void QueueOperationTermination();
    void CleanBindParams();
    void SetDBOperationState(QOR_DBOPERATION_STATE state) { m_state.store(state); }
    bool ChangeState(QOR_DBOPERATION_STATE from, QOR_DBOPERATION_STATE to);
    void SetExecError(const CQorError& error);
    void ExecuteAsyncInternal();
    CQorError PostPriorityExecution();
    static DWORD DBOperationPriorityExec(void* context);
    CString FormatDisplaySQLString(CString sql, const std::vector<CQorDBVariantPtr>& params);
    // The SQL as logs may show it at the ordinary levels: no parameter values.
    CString FormatLogSQLString(const CString& sql);
    // Starts the run as Execute does: duration, wait, target; false (with
    // 1247 returned) when the operation is not idle.
    bool BeginExecute(const boost::intrusive_ptr<CCommandTarget>& target, int wait, int priority, CQorError& refused);
    boost::intrusive_ptr<CCommandTarget> TakeTarget();
    void PostStatistics();

    CDBBindParams m_bind;
    CQorDBConnectionData m_data;
    boost::intrusive_ptr<CQorDBInstance> m_instance;
    boost::intrusive_ptr<CCommandTarget> m_target;
    std::mutex m_targetLock;
    CQorDBOperationDuration m_duration;
    CString m_queue;
    CQorError m_execError;
    mutable std::mutex m_errorLock;
    std::atomic<LONG> m_success{0};
    std::atomic<LONG> m_state{QOR_DBOPERATION_IDLE};
    DWORD m_queryTimeout;
    DWORD m_reserveWait = 0x7FFFFFFF;
    int m_priority = 0;
    int m_checkConnection = 0;
    DWORD m_userData = 0;
    BYTE m_bigIntFetch = 0;
};

using CQorDBOperationPtr = boost::intrusive_ptr<CQorDBOperation>;

// The command that runs an operation on the manager's thread pool.
class CQorDBOperationExecution : public CQorCommand
{
public:
    explicit CQorDBOperationExecution(CQorDBOperation* operation);
    BOOL ExecuteCommand() override;
};

// The registry of SQL queues: per pool key, per queue name, a FIFO of the
// operations executed in that queue; the first one is the one that runs.
class CDBQueueManager : public virtual CReferenceCount
{
public:
    static CDBQueueManager& GetInstance();
    CQorDBOperationPtr QueueOperation(const CQorDBOperationPtr& operation);
    CQorDBOperationPtr RemoveOperation(const CQorDBOperationPtr& operation);
    // Number of pool keys with a queue (for diagnostics).
    int GetHolderCount();

private:
    std::map<CString, std::map<CString, std::list<CQorDBOperationPtr>>> m_holders;
    std::mutex m_lock;
};

// Callbacks of an asynchronous task, called on the task's processor.
struct CAsyncFunctor
{
    std::function<void()> OnSuccess = [] {};
    std::function<void()> OnError = [] {};
    std::function<void()> OnAlways = [] {};
    std::function<void()> OnTimeout = [] {};
};

// Runs an operation with a completion target on a chosen processor and
// reports to the callbacks there.
class CDBExecuteTask
{
public:
    CDBExecuteTask(CQorDBOperation* operation, CCommandProcessorBase* processor, int wait, int priority);
    CDBExecuteTask(CDBExecuteTask&& other) noexcept;
    CDBExecuteTask& operator=(CDBExecuteTask&& other) noexcept;
    CDBExecuteTask(const CDBExecuteTask&) = delete;
    CDBExecuteTask& operator=(const CDBExecuteTask&) = delete;
    virtual ~CDBExecuteTask();

    virtual void Start();

    CDBExecuteTask& OnSuccess(std::function<void()> f) { m_callbacks.OnSuccess = std::move(f); return *this; }
    CDBExecuteTask& OnError(std::function<void()> f) { m_callbacks.OnError = std::move(f); return *this; }
    CDBExecuteTask& OnAlways(std::function<void()> f) { m_callbacks.OnAlways = std::move(f); return *this; }
    CDBExecuteTask& OnTimeout(std::function<void()> f) { m_callbacks.OnTimeout = std::move(f); return *this; }
    CDBExecuteTask& SetTimeout(DWORD milliseconds) { m_timeout = milliseconds; return *this; }

private:
    void myStart();

    DWORD m_timeout = 0xFFFFFFFF;
    CQorDBOperationPtr m_operation;
    boost::intrusive_ptr<CCommandProcessorBase> m_processor;
    CAsyncFunctor m_callbacks;
    bool m_started = false;
    boost::intrusive_ptr<CTimer> m_timer;
    int m_wait;
    int m_priority;
};
