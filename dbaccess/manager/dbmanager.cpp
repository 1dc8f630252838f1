#include "dbaccess/manager/dbmanager.h"

#include <climits>
#include <cstdlib>

#include "dbaccess/core/dbspecial.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/ops/dbread.h"
#include "platform/timeutil.h"

const CString QORDBMANAGER_NAME(L"CQorDBManager");

namespace {
std::mutex g_singletonLock;
CQorDBManager* g_instance = nullptr;
bool g_atExitRegistered = false;

const CString kProcessCommand(L"CQorDBManager::ProcessCommand");
}  // namespace

CString QorDBKeySeparator()
{
    return CString(L"\u00BB\u00AB");
}

void QorDBLog(const CString& source, const CString& function, DWORD level, const CString& text)
{
    CQorDBManager::GetInstance().LogDirect(source, function, level, text);
}

CQorError CQorDBThreadPool::QueueCommand(CQorCommand* command)
{
    if (command == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    if (!QueueQorCommand(*this, boost::intrusive_ptr<CQorCommand>(command)))
        return CQorError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- singleton

CQorDBManager::CQorDBManager() : CCommandProcessor(1, QORDBMANAGER_NAME, INFINITE, FALSE)
{
    SetLogWriterName(QORDBMANAGER_NAME);
}

CQorDBManager::~CQorDBManager() = default;

CQorDBManager& CQorDBManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_singletonLock);
    if (g_instance == nullptr) {
        g_instance = new CQorDBManager();
        intrusive_ptr_add_ref(static_cast<CCommandTarget*>(g_instance));
        if (!g_atExitRegistered) {
            g_atExitRegistered = true;
            std::atexit(&CQorDBManager::DestroySingleton);
        }
    }
    return *g_instance;
}

int CQorDBManager::IsCreated()
{
    std::lock_guard<std::mutex> lock(g_singletonLock);
    return g_instance != nullptr ? 1 : 0;
}

void CQorDBManager::DestroySingleton()
{
    CQorDBManager* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_singletonLock);
        instance = g_instance;
        g_instance = nullptr;
    }
    if (instance != nullptr)
        intrusive_ptr_release(static_cast<CCommandTarget*>(instance));
}

void CQorDBManager::SetDBIdleTimeout(int milliseconds)
{
    m_dbIdleTimeout = milliseconds < 60000 ? 60000 : (milliseconds > 86400000 ? 86400000 : milliseconds);
}

void CQorDBManager::SetDBFileIdleTimeout(int milliseconds)
{
    m_dbFileIdleTimeout = milliseconds < 60000 ? 60000 : (milliseconds > 86400000 ? 86400000 : milliseconds);
}

// ---------------------------------------------------------------- processor

BOOL CQorDBManager::InitInstance()
{
    BOOL result = CCommandProcessor::InitInstance();
    if (result)
        SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(this));
    boost::intrusive_ptr<CQorDBThreadPool> pool(new CQorDBThreadPool());
    if (pool->Initialize(nullptr, 0).IsFailed()) {
        LogDirect(QORDBMANAGER_NAME, L"CQorDBManager::InitInstance", 4, L"Cannot initialize m_pDBThreadPool!");
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(m_threadPoolLock);
        m_pDBThreadPool = pool;
    }
    if (StartQorTimer(m_pTimerCheckIdle, 60000, 60000, this, 0).IsFailed()) {
        LogDirect(QORDBMANAGER_NAME, L"CQorDBManager::InitInstance", 4, L"Cannot initialize m_pTimerCheckIdle!");
        return FALSE;
    }
    return result;
}

void CQorDBManager::ExitInstance()
{
    SetCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>());
    ClearDBManager();
    CCommandProcessor::ExitInstance();
}

CQorError CQorDBManager::StopProcessor(DWORD waitMilliseconds)
{
    CQorError result = CCommandProcessor::StopProcessor(waitMilliseconds);
    if (result.IsFailed())
        ClearDBManager();
    return result;
}

void CQorDBManager::ClearDBManager()
{
    GetDBStatistics()->LogStatistics();
    boost::intrusive_ptr<CQorDBThreadPool> pool;
    {
        std::lock_guard<std::mutex> lock(m_threadPoolLock);
        pool.swap(m_pDBThreadPool);
    }
    if (pool)
        pool->Shutdown(3000);
    if (m_pTimerCheckIdle)
        StopQorTimer(m_pTimerCheckIdle, true);
    std::map<CString, boost::intrusive_ptr<CQorDBInstancePool>> pools;
    {
        std::lock_guard<std::mutex> lock(m_poolsLock);
        pools.swap(m_pools);
    }
    for (auto& entry : pools)
        entry.second->CloseDBInstancePool();
    std::map<CString, boost::intrusive_ptr<CQorDBFilePool>> files;
    {
        std::lock_guard<std::mutex> lock(m_filePoolsLock);
        files.swap(m_filePools);
    }
    for (auto& entry : files)
        entry.second->CloseFile(L"CQorDBFilePool::CloseDBFilePool");
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    m_instanceStatistics.clear();
}

BOOL CQorDBManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return FALSE;
    CGenericData* data = command->GetCommandData();
    switch (command->GetCommandID()) {
    case MMID_TIMER_ELLAPSED: {
        auto* timer = dynamic_cast<CTimer*>(data);
        if (timer == nullptr)
            return FALSE;
        if (timer == m_pTimerCheckIdle.get())
            OnIdleTimer();
        return TRUE;
    }
    case MMID_DB_READNOTIFY: {
        auto* read = dynamic_cast<CQorDBRead*>(data);
        if (read == nullptr) {
            LogDirect(QORDBMANAGER_NAME, kProcessCommand, 4, L"MMID_DB_READNOTIFY with nullptr CQorDBRead*");
            return FALSE;
        }
        NotifyOpenConnection(read);
        return TRUE;
    }
    case MMID_DB_CLOSE: {
        auto* key = dynamic_cast<CGenericDataT<CString>*>(data);
        if (key == nullptr) {
            LogDirect(QORDBMANAGER_NAME, kProcessCommand, 4, L"MMID_DB_CLOSE with nullptr CGenericDataString*");
            return FALSE;
        }
        SetShouldCloseInstancePool(key->m_data);
        return TRUE;
    }
    case MMID_DBOPERATION_STATISTICS: {
        auto* duration = dynamic_cast<CGenericDataT<CQorDBOperationDuration>*>(data);
        if (duration == nullptr) {
            LogDirect(QORDBMANAGER_NAME, kProcessCommand, 4,
                      L"MMID_DBOPERATION_STATISTICS with nullptr CGenericDataDBOperationDuration*");
            return FALSE;
        }
        OnOperationStatistics(duration->m_data);
        return TRUE;
    }
    case MMID_DB_EXECUTE: {
        auto* write = dynamic_cast<CQorDBWriteFile*>(data);
        if (write == nullptr) {
            LogDirect(QORDBMANAGER_NAME, kProcessCommand, 4, L"MMID_DB_EXECUTE with nullptr CQorDBWriteFile*");
            return FALSE;
        }
        write->ExecuteAsyncInternal();
        return TRUE;
    }
    case MMID_DBINSTANCE_STATISTICS: {
        auto* statistics = dynamic_cast<CQorDBInstanceStatistics*>(data);
        if (statistics == nullptr) {
            LogDirect(QORDBMANAGER_NAME, kProcessCommand, 4,
                      L"MMID_DBINSTANCE_STATISTICS with nullptr CQorDBInstanceStatistics*");
            return FALSE;
        }
        UpdateDBInstanceStatistics(statistics);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CQorDBManager::OnIdleTimer()
{
    CheckIdleDatabases();
    CheckIdleDBFiles();
    DWORD now = GetTickCount();
    if (!m_lastResetSet) {
        m_lastResetSet = true;
        m_lastStatisticsReset = now;
    }
    GetDBStatistics()->LogStatistics();
    if (static_cast<DWORD>(now - m_lastStatisticsReset) > 3600000u) {
        ResetStatistics();
        m_lastStatisticsReset = now;
    }
}

void CQorDBManager::OnOperationStatistics(const CQorDBOperationDuration& duration)
{
    UpdateOperationStatistics(duration);
    auto asInt = [](DWORD value) { return value == QOR_DB_TICK_UNSET ? -1 : static_cast<int>(value); };
    if (duration.WasSlowExecution()) {
        CString text;
        text.Format(L"%s (DBReserve %d ms, Exec %d ms): '%s', DB: '%s'", L"SLOW QUERY EXEC",
                    asInt(duration.GetDBReserveDuration()), asInt(duration.GetExecDuration()),
                    duration.GetOperationSQL().GetString(), duration.GetDBConnectString().GetString());
        LogDirect(L"SLOW QUERY EXEC", kProcessCommand, 2, text);
    }
    if (duration.WasSlowTotal()) {
        CString text;
        text.Format(L"%s (Total %d ms, DBReserve %d ms, Exec %d ms): '%s', DB: '%s'", L"SLOW QUERY TOTAL",
                    asInt(duration.GetOperationDuration()), asInt(duration.GetDBReserveDuration()),
                    asInt(duration.GetExecDuration()), duration.GetOperationSQL().GetString(),
                    duration.GetDBConnectString().GetString());
        LogDirect(L"SLOW QUERY TOTAL", kProcessCommand, 2, text);
    }
}

// ---------------------------------------------------------------- pools

boost::intrusive_ptr<CQorDBInstancePool> CQorDBManager::GetDBInstancePool(CString key)
{
    std::lock_guard<std::mutex> lock(m_poolsLock);
    auto it = m_pools.find(key);
    if (it != m_pools.end())
        return it->second;
    boost::intrusive_ptr<CQorDBInstancePool> pool(new CQorDBInstancePool(key));
    m_pools.emplace(key, pool);
    return pool;
}

boost::intrusive_ptr<CQorDBFilePool> CQorDBManager::GetDBFile(const CString& folder, const CString& name)
{
    CString key;
    key.Format(L"%s%s%s", folder.GetString(), QorDBKeySeparator().GetString(), name.GetString());
    std::lock_guard<std::mutex> lock(m_filePoolsLock);
    auto it = m_filePools.find(key);
    if (it != m_filePools.end())
        return it->second;
    boost::intrusive_ptr<CQorDBFilePool> pool(new CQorDBFilePool(key, folder, name));
    m_filePools.emplace(key, pool);
    return pool;
}

int CQorDBManager::GetInstancePoolCount()
{
    std::lock_guard<std::mutex> lock(m_poolsLock);
    return static_cast<int>(m_pools.size());
}

int CQorDBManager::GetFilePoolCount()
{
    std::lock_guard<std::mutex> lock(m_filePoolsLock);
    return static_cast<int>(m_filePools.size());
}

CQorError CQorDBManager::PostDBExecute(CQorDBOperation* operation)
{
    boost::intrusive_ptr<CQorDBThreadPool> pool;
    {
        std::lock_guard<std::mutex> lock(m_threadPoolLock);
        pool = m_pDBThreadPool;
    }
    if (!pool)
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    boost::intrusive_ptr<CQorCommand> command(new CQorDBOperationExecution(operation));
    CQorError result = pool->QueueCommand(command.get());
    if (result.IsFailed()) {
        CString text;
        text.Format(L"Cannot post execution of CQorDBOperation, error '%s'", result.GetDisplayName().GetString());
        LogDirect(QORDBMANAGER_NAME, L"CQorDBManager::PostDBExecute", 2, text);
    }
    return result;
}

void CQorDBManager::CheckIdleDatabases()
{
    std::vector<boost::intrusive_ptr<CQorDBInstancePool>> pools;
    {
        std::lock_guard<std::mutex> lock(m_poolsLock);
        for (auto& entry : m_pools)
            pools.push_back(entry.second);
    }
    for (auto& pool : pools)
        pool->CheckIdle(static_cast<DWORD>(m_dbIdleTimeout));
    std::lock_guard<std::mutex> lock(m_poolsLock);
    for (auto it = m_pools.begin(); it != m_pools.end();) {
        if (it->second->GetInstanceCount() == 0) {
            CString text;
            text.Format(L"RemoveKey(%s) because empty!", GetConnectionStringWithoutPassword(it->first).GetString());
            LogDirect(QORDBMANAGER_NAME, L"CQorDBManager::CheckIdleDatabases", 8, text);
            it = m_pools.erase(it);
        } else {
            ++it;
        }
    }
}

void CQorDBManager::CheckIdleDBFiles()
{
    std::vector<boost::intrusive_ptr<CQorDBFilePool>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_filePoolsLock);
        DWORD now = GetTickCount();
        for (auto it = m_filePools.begin(); it != m_filePools.end();) {
            if (static_cast<DWORD>(now - it->second->GetLastWrite()) >= static_cast<DWORD>(m_dbFileIdleTimeout)) {
                dropped.push_back(it->second);
                it = m_filePools.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The last references go outside the lock: closing writes the end units.
}

void CQorDBManager::SetShouldCloseInstancePool(const CString& key)
{
    std::lock_guard<std::mutex> lock(m_poolsLock);
    auto it = m_pools.find(key);
    if (it != m_pools.end())
        it->second->FlagShouldClose();
}

// ---------------------------------------------------------------- verification

CQorError CQorDBManager::StartVerifyConnection(const boost::intrusive_ptr<CQorDBConnection>& connection)
{
    std::lock_guard<std::recursive_mutex> lock(m_verifyLock);
    boost::intrusive_ptr<CQorDBRead> read =
        connection->CreateDBRead(GetSpecialSQLString(DB_SQL_SPECIAL_VERIFY_CONNECTION), CString(), 0);
    if (!read)
        return CQorError(static_cast<LONG>(EC_NotInit));
    m_verifyConnections.push_back(connection);
    m_verifyReads.push_back(read);
    CQorError result = read->Execute(boost::intrusive_ptr<CCommandTarget>(this), INT_MAX, 0);
    if (result.IsFailed()) {
        m_verifyConnections.pop_back();
        m_verifyReads.pop_back();
        read->Close();
        return result;
    }
    return CQorErrorOKClass();
}

void CQorDBManager::NotifyOpenConnection(CQorDBRead* read)
{
    boost::intrusive_ptr<CQorDBConnection> connection;
    boost::intrusive_ptr<CQorDBRead> held;
    {
        std::lock_guard<std::recursive_mutex> lock(m_verifyLock);
        for (size_t i = 0; i < m_verifyReads.size(); ++i) {
            if (m_verifyReads[i].get() == read) {
                held = m_verifyReads[i];
                connection = m_verifyConnections[i];
                m_verifyReads.erase(m_verifyReads.begin() + static_cast<long>(i));
                m_verifyConnections.erase(m_verifyConnections.begin() + static_cast<long>(i));
                break;
            }
        }
    }
    if (!held)
        return;
    held->Close();
    connection->NotifyOpen(held->GetExecError());
}

// ---------------------------------------------------------------- statistics

void CQorDBManager::UpdateDBInstanceStatistics(CQorDBInstanceStatistics* statistics)
{
    if (statistics == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    m_instanceStatistics[statistics->GetDBInstanceKey()] = statistics;
}

void CQorDBManager::UpdateOperationStatistics(CQorDBOperationDuration duration)
{
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    auto account = [](DWORD value, DWORD bound, std::uint64_t& total, int& count, CQorDBOperationDuration& longest,
                      DWORD longestValue, const CQorDBOperationDuration& source) {
        if (value == QOR_DB_TICK_UNSET || value > bound)
            return;
        total += value;
        ++count;
        if (longestValue == QOR_DB_TICK_UNSET || longestValue < value)
            longest = source;
    };
    account(duration.GetDBReserveDuration(), 60000, m_totalReserve, m_reserveCount, m_longestReserve,
            m_longestReserve.GetDBReserveDuration(), duration);
    account(duration.GetOperationDuration(), 1200000, m_totalOperation, m_operationCount, m_longestOperation,
            m_longestOperation.GetOperationDuration(), duration);
    account(duration.GetExecDuration(), 900000, m_totalExecution, m_executionCount, m_longestExecution,
            m_longestExecution.GetExecDuration(), duration);
}

boost::intrusive_ptr<CQorDBStatistics> CQorDBManager::GetDBStatistics()
{
    boost::intrusive_ptr<CQorDBStatistics> snapshot(new CQorDBStatistics());
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    snapshot->m_longestReserve = m_longestReserve;
    snapshot->m_longestOperation = m_longestOperation;
    snapshot->m_longestExecution = m_longestExecution;
    auto average = [](std::uint64_t total, int count) {
        return count > 0 ? static_cast<DWORD>(total / static_cast<std::uint64_t>(count)) : 0u;
    };
    snapshot->m_avgReserve = average(m_totalReserve, m_reserveCount);
    snapshot->m_avgOperation = average(m_totalOperation, m_operationCount);
    snapshot->m_avgExecution = average(m_totalExecution, m_executionCount);
    snapshot->m_reserveCount = m_reserveCount;
    snapshot->m_operationCount = m_operationCount;
    snapshot->m_executionCount = m_executionCount;
    for (auto& entry : m_instanceStatistics)
        snapshot->m_instances.push_back(entry.second);
    return snapshot;
}

void CQorDBManager::ResetStatistics()
{
    LogDirect(QORDBMANAGER_NAME, L"CQorDBManager::ResetStatistics", 8, L"!");
    std::lock_guard<std::mutex> lock(m_statisticsLock);
    m_longestReserve = CQorDBOperationDuration();
    m_longestOperation = CQorDBOperationDuration();
    m_longestExecution = CQorDBOperationDuration();
    m_totalReserve = m_totalOperation = m_totalExecution = 0;
    m_reserveCount = m_operationCount = m_executionCount = 0;
    m_instanceStatistics.clear();
}
