#include "dbaccess/ops/dboperation.h"

#include <cstdlib>

#include "dbaccess/core/dberrors.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/ops/dbread.h"
#include "platform/sync.h"
#include "platform/timeutil.h"
#include "platform/workpool.h"

// ---------------------------------------------------------------- operation

CQorDBOperation::CQorDBOperation(int check, CQorDBConnectionData data, const CString& queue, DWORD queryTimeout)
    : m_data(std::move(data)), m_queue(queue), m_queryTimeout(queryTimeout)
{
    if (m_queryTimeout == 0)
        m_queryTimeout = m_data.m_queryTimeout;
    m_checkConnection = check && CQorDBManager::GetInstance().GetCheckDBConnectionOnFirstOperation() ? 1 : 0;
}

CQorDBOperation::~CQorDBOperation() = default;

CQorError CQorDBOperation::GetExecError() const
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_execError;
}

void CQorDBOperation::SetExecError(const CQorError& error)
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    m_execError = error;
}

bool CQorDBOperation::ChangeState(QOR_DBOPERATION_STATE from, QOR_DBOPERATION_STATE to)
{
    LONG expected = from;
    return m_state.compare_exchange_strong(expected, to);
}

int CQorDBOperation::IsDatabaseDown() const
{
    return QorIsDatabaseDown(GetExecError());
}

int CQorDBOperation::IsQueryTimeoutExpired() const
{
    return QorIsDatabaseQueryTimeout(GetExecError());
}

void CQorDBOperation::UpdateFinishTime()
{
    if (m_duration.m_operationEnd == QOR_DB_TICK_UNSET)
        m_duration.m_operationEnd = GetTickCount();
}

boost::intrusive_ptr<CCommandTarget> CQorDBOperation::TakeTarget()
{
    boost::intrusive_ptr<CCommandTarget> target;
    std::lock_guard<std::mutex> lock(m_targetLock);
    target.swap(m_target);
    return target;
}

bool CQorDBOperation::BeginExecute(const boost::intrusive_ptr<CCommandTarget>& target, int wait, int priority,
                                   CQorError& refused)
{
    if (!ChangeState(QOR_DBOPERATION_IDLE, QOR_DBOPERATION_EXECUTING)) {
        refused = CQorError(static_cast<DWORD>(ERROR_ALREADY_INITIALIZED));
        return false;
    }
    m_success.store(0);
    m_duration = CQorDBOperationDuration(m_data.m_poolKey, GetLogSQLString(), m_data.m_slowQueryTime);
    m_reserveWait = static_cast<DWORD>(wait) <= 7199999u ? static_cast<DWORD>(wait)
                                                         : static_cast<DWORD>(m_data.m_waitForRelease);
    {
        std::lock_guard<std::mutex> lock(m_targetLock);
        m_target = target;
    }
    m_priority = priority;
    return true;
}

CQorError CQorDBOperation::Execute(boost::intrusive_ptr<CCommandTarget> target, int wait, int priority)
{
    CQorError refused;
    if (!BeginExecute(target, wait, priority, refused)) {
        SetExecError(refused);
        return refused;
    }
    CQorDBOperationPtr self(this);
    CDBQueueManager& queues = CDBQueueManager::GetInstance();
    CQorDBOperationPtr first = queues.QueueOperation(self);
    if (target) {
        if (first != self)
            return CQorErrorOKClass();
        CQorError result = priority ? PostPriorityExecution() : CQorDBManager::GetInstance().PostDBExecute(this);
        if (result.IsFailed()) {
            // Nothing will run it: it ends here, and its queue moves on.
            TakeTarget();
            SetExecError(result);
            SetDBOperationState(QOR_DBOPERATION_EXECUTED);
            QueueOperationTermination();
        }
        return result;
    }
    while (first != self) {
        ::Sleep(20);
        first = queues.QueueOperation(self);
    }
    CQorError result = ExecuteInternal();
    SetExecError(result);
    SetDBOperationState(QOR_DBOPERATION_EXECUTED);
    return result;
}

void CQorDBOperation::ExecuteAsyncInternal()
{
    CQorDBOperationPtr hold(this);
    SetExecError(ExecuteInternal());
    SetDBOperationState(QOR_DBOPERATION_EXECUTED);
    NotifyCompletion();
}

CQorError CQorDBOperation::PostPriorityExecution()
{
    auto* cell = new CQorDBOperationPtr(this);
    if (!QueueUserWorkItem(reinterpret_cast<LPTHREAD_START_ROUTINE>(&CQorDBOperation::DBOperationPriorityExec), cell,
                           WT_EXECUTELONGFUNCTION)) {
        CQorError error(static_cast<DWORD>(::GetLastError()));
        delete cell;
        return error.IsFailed() ? error : CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    }
    return CQorErrorOKClass();
}

DWORD CQorDBOperation::DBOperationPriorityExec(void* context)
{
    auto* cell = static_cast<CQorDBOperationPtr*>(context);
    CQorDBOperationPtr operation = std::move(*cell);
    delete cell;
    if (operation)
        operation->ExecuteAsyncInternal();
    return 0;
}

void CQorDBOperation::QueueOperationTermination()
{
    CQorDBOperationPtr next = CDBQueueManager::GetInstance().RemoveOperation(CQorDBOperationPtr(this));
    while (next) {
        boost::intrusive_ptr<CCommandTarget> target;
        {
            std::lock_guard<std::mutex> lock(next->m_targetLock);
            target = next->m_target;
        }
        if (!target)
            return;  // a synchronous caller notices by itself
        CQorError result = CQorDBManager::GetInstance().PostDBExecute(next.get());
        if (result.IsSuccess())
            return;
        // The next one cannot run: its caller is told, and the queue goes on.
        next->SetExecError(result);
        next->SetDBOperationState(QOR_DBOPERATION_EXECUTED);
        next->NotifyCompletion();
        next = CDBQueueManager::GetInstance().RemoveOperation(next);
    }
}

CQorError CQorDBOperation::ReserveDatabaseInstance()
{
    if (m_data.m_connection.IsEmpty())
        return CQorError(static_cast<DWORD>(5023));
    m_duration.m_reserveStart = GetTickCount();
    boost::intrusive_ptr<CQorDBInstancePool> pool = CQorDBManager::GetInstance().GetDBInstancePool(m_data.m_poolKey);
    CQorDBOperationPtr self(this);
    CQorError result;
    if (m_priority) {
        result = pool->ReserveIdleInstance(m_checkConnection, m_instance, self);
        if (result.IsFailed()) {
            m_instance = new CQorDBInstance(1, m_data);
            result = m_instance->OpenDBInstance();
            if (result.IsSuccess())
                m_instance->TryReserveInstance(0, self);
            else
                m_instance.reset();
        }
    } else {
        result = pool->OpenDBInstancePool(m_checkConnection, m_instance, self, m_data.m_maxPhysicalConnections,
                                          m_reserveWait);
    }
    SetExecError(result);
    m_duration.m_reserveEnd = result.IsSuccess() ? GetTickCount() : QOR_DB_TICK_UNSET;
    if (result.IsSuccess()) {
        std::pair<bool, bool> probe = pool->GetBigIntProbe();
        m_bigIntFetch = probe.first && probe.second ? 1 : 0;
    }
    return result;
}

void CQorDBOperation::SetIdleDBInstance()
{
    if (!m_instance)
        return;
    m_instance->Release();
    m_instance.reset();
}

void CQorDBOperation::CleanBindParams()
{
    m_bind.m_params.clear();
    m_bind.m_lengths.clear();
    m_bind.m_wide.clear();
}

void CQorDBOperation::BindInputParameters(HSTMT hstmt)
{
    m_bind.BindInputParameters(hstmt, &CQorDBManager::GetInstance());
}

int CQorDBOperation::AddInputParam(CQorDBVariantPtr variant)
{
    if (!variant || variant->m_dwType == DBVT_NULL)
        return 0;
    m_bind.m_params.push_back(std::move(variant));
    return 1;
}

void CQorDBOperation::PostStatistics()
{
    UpdateFinishTime();
    boost::intrusive_ptr<CGenericData> data(new CGenericDataT<CQorDBOperationDuration>(m_duration));
    CQorDBManager::GetInstance().PostCommand(MMID_DBOPERATION_STATISTICS, data.get());
}

CQorError CQorDBOperation::Close()
{
    SetIdleDBInstance();
    CleanBindParams();
    TakeTarget();
    PostStatistics();
    SetDBOperationState(QOR_DBOPERATION_CLOSED);
    return CQorErrorOKClass();
}

CString CQorDBOperation::FormatDisplaySQLString(CString sql, const std::vector<CQorDBVariantPtr>& params)
{
    CString text = params.empty() ? sql : FormatDisplay(sql, params);
    if (m_queue.IsEmpty())
        return text;
    CString result;
    result.Format(L"SQLQueue '%s' - %s", m_queue.GetString(), text.GetString());
    return result;
}

CString CQorDBOperation::FormatLogSQLString(const CString& sql)
{
    return FormatDisplaySQLString(sql, {});
}

// ---------------------------------------------------------------- pool command

CQorDBOperationExecution::CQorDBOperationExecution(CQorDBOperation* operation)
    : CQorCommand(MMID_DB_EXECUTE, operation, nullptr)
{
}

BOOL CQorDBOperationExecution::ExecuteCommand()
{
    auto* operation = dynamic_cast<CQorDBOperation*>(GetCommandData());
    if (operation != nullptr)
        operation->ExecuteAsyncInternal();
    return TRUE;
}

// ---------------------------------------------------------------- SQL queues

namespace {
std::mutex g_queueSingletonLock;
CDBQueueManager* g_queues = nullptr;

void DestroyQueueManager()
{
    CDBQueueManager* queues = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_queueSingletonLock);
        queues = g_queues;
        g_queues = nullptr;
    }
    if (queues != nullptr)
        intrusive_ptr_release(queues);
}
}  // namespace

CDBQueueManager& CDBQueueManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_queueSingletonLock);
    if (g_queues == nullptr) {
        g_queues = new CDBQueueManager();
        intrusive_ptr_add_ref(g_queues);
        std::atexit(&DestroyQueueManager);
    }
    return *g_queues;
}

CQorDBOperationPtr CDBQueueManager::QueueOperation(const CQorDBOperationPtr& operation)
{
    if (operation->GetSQLQueue().IsEmpty())
        return operation;
    std::lock_guard<std::mutex> lock(m_lock);
    std::list<CQorDBOperationPtr>& list = m_holders[operation->GetDBInstancePoolKey()][operation->GetSQLQueue()];
    bool present = false;
    for (const auto& entry : list)
        present = present || entry == operation;
    if (!present)
        list.push_back(operation);
    return list.front();
}

CQorDBOperationPtr CDBQueueManager::RemoveOperation(const CQorDBOperationPtr& operation)
{
    if (operation->GetSQLQueue().IsEmpty())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    auto holder = m_holders.find(operation->GetDBInstancePoolKey());
    if (holder == m_holders.end())
        return nullptr;
    auto queue = holder->second.find(operation->GetSQLQueue());
    if (queue == holder->second.end())
        return nullptr;
    CQorDBOperationPtr next;
    if (!queue->second.empty()) {
        queue->second.pop_front();
        if (!queue->second.empty())
            next = queue->second.front();
    }
    if (!next && queue->second.empty())
        holder->second.erase(queue);
    if (!next && holder->second.empty())
        m_holders.erase(holder);
    return next;
}

int CDBQueueManager::GetHolderCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_holders.size());
}

// ---------------------------------------------------------------- asynchronous task

namespace {
class CDBTaskTarget : public CCommandTarget
{
public:
    explicit CDBTaskTarget(const CAsyncFunctor& callbacks) : m_callbacks(callbacks) {}

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        switch (command->GetCommandID()) {
        // Writes report their end as reads do: a caller that gave callbacks
        // is told either way.
        case MMID_DB_READNOTIFY:
        case MMID_DB_WRITENOTIFY:
            if (auto* operation = dynamic_cast<CQorDBOperation*>(command->GetCommandData())) {
                if (operation->IsSuccessful())
                    m_callbacks.OnSuccess();
                else
                    m_callbacks.OnError();
                m_callbacks.OnAlways();
            }
            return TRUE;
        case MMID_TIMER_ELLAPSED:
            m_callbacks.OnTimeout();
            return TRUE;
        default:
            return FALSE;
        }
    }

private:
    CAsyncFunctor m_callbacks;
};
}  // namespace

CDBExecuteTask::CDBExecuteTask(CQorDBOperation* operation, CCommandProcessorBase* processor, int wait, int priority)
    : m_operation(operation), m_processor(processor), m_wait(wait), m_priority(priority)
{
}

CDBExecuteTask::CDBExecuteTask(CDBExecuteTask&& other) noexcept
    : m_timeout(other.m_timeout),
      m_operation(std::move(other.m_operation)),
      m_processor(std::move(other.m_processor)),
      m_callbacks(std::move(other.m_callbacks)),
      m_started(other.m_started),
      m_timer(std::move(other.m_timer)),
      m_wait(other.m_wait),
      m_priority(other.m_priority)
{
    other.m_started = true;
}

CDBExecuteTask& CDBExecuteTask::operator=(CDBExecuteTask&& other) noexcept
{
    if (this != &other) {
        m_timeout = other.m_timeout;
        m_operation = std::move(other.m_operation);
        m_processor = std::move(other.m_processor);
        m_callbacks = std::move(other.m_callbacks);
        m_started = other.m_started;
        m_timer = std::move(other.m_timer);
        m_wait = other.m_wait;
        m_priority = other.m_priority;
        other.m_started = true;
    }
    return *this;
}

CDBExecuteTask::~CDBExecuteTask()
{
    if (!m_started)
        myStart();
}

void CDBExecuteTask::Start()
{
    if (m_started)
        return;
    m_started = true;
    myStart();
}

void CDBExecuteTask::myStart()
{
    m_started = true;
    if (!m_operation)
        return;
    boost::intrusive_ptr<CDBTaskTarget> target(new CDBTaskTarget(m_callbacks));
    target->SetCommandProcessor(m_processor);
    if (m_timeout != 0xFFFFFFFF)
        StartQorTimer(m_timer, m_timeout, 0, target.get(), 0);
    CQorError result = m_operation->Execute(target, m_wait, m_priority);
    if (result.IsFailed()) {
        m_callbacks.OnError();
        m_callbacks.OnAlways();
    }
    m_operation.reset();
}

CDBExecuteTask CQorDBOperation::ExecuteAsync(CCommandProcessorBase* processor, int wait, int priority)
{
    return CDBExecuteTask(this, processor, wait, priority);
}

CDBExecuteTask CQorDBOperation::ExecutePriorityAsync(CCommandProcessorBase* processor, int value)
{
    return CDBExecuteTask(this, processor, value, 0);
}
