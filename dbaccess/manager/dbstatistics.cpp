#include "dbaccess/manager/dbstatistics.h"

#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/timeutil.h"

CQorDBOperationDuration::CQorDBOperationDuration() = default;

CQorDBOperationDuration::CQorDBOperationDuration(const CString& connection, const CString& sql, DWORD slowQueryTime)
    : m_sql(sql), m_connection(GetConnectionStringWithoutPassword(connection)), m_slowQueryTime(slowQueryTime)
{
    DWORD now = GetTickCount();
    m_operationStart = now;
    m_reserveStart = now;
    m_execStart = now;
}

int CQorDBOperationDuration::WasSlowTotal() const
{
    DWORD total = GetOperationDuration();
    return total != QOR_DB_TICK_UNSET && static_cast<std::uint64_t>(total) >= 2ull * m_slowQueryTime ? 1 : 0;
}

int CQorDBOperationDuration::WasSlowExecution() const
{
    DWORD reserve = GetDBReserveDuration();
    DWORD exec = GetExecDuration();
    if (reserve == QOR_DB_TICK_UNSET || exec == QOR_DB_TICK_UNSET)
        return 0;
    return static_cast<std::uint64_t>(reserve) + exec >= m_slowQueryTime ? 1 : 0;
}

CQorDBInstanceStatistics::CQorDBInstanceStatistics(const CString& key, int maxConnections, int totalConnects,
                                                   std::uint64_t totalConnectTime)
    : m_key(GetConnectionStringWithoutPassword(key)),
      m_maxConnections(maxConnections),
      m_totalConnects(totalConnects),
      m_totalConnectTime(totalConnectTime)
{
}

CQorDBInstanceStatistics::CQorDBInstanceStatistics(const CQorDBInstanceStatistics& other)
    : CReferenceCount(),
      CGenericData(),
      m_key(other.m_key),
      m_maxConnections(other.m_maxConnections),
      m_totalConnects(other.m_totalConnects),
      m_totalConnectTime(other.m_totalConnectTime)
{
}

CQorDBInstanceStatistics& CQorDBInstanceStatistics::operator=(const CQorDBInstanceStatistics& other)
{
    m_key = other.m_key;
    m_maxConnections = other.m_maxConnections;
    m_totalConnects = other.m_totalConnects;
    m_totalConnectTime = other.m_totalConnectTime;
    return *this;
}

CQorDBInstanceStatistics::~CQorDBInstanceStatistics() = default;

DWORD CQorDBInstanceStatistics::GetAVGConnectionDuration() const
{
    return m_totalConnects > 0 ? static_cast<DWORD>(m_totalConnectTime / static_cast<std::uint64_t>(m_totalConnects))
                               : 0;
}

CQorDBStatistics::CQorDBStatistics() = default;
CQorDBStatistics::~CQorDBStatistics() = default;

void CQorDBStatistics::LogStatistics() const
{
    if (!CQorDBManager::IsCreated())
        return;
    CQorDBManager& manager = CQorDBManager::GetInstance();
    const CString function(L"CQorDBStatistics::LogStatistics");
    CString text;
    text.Format(L"Counters: Operations=%d, AVG Operation=%dms, Execs=%d, AVG Exec=%dms, DBReserves=%d, AVG "
                L"DBReserve=%dms!",
                m_operationCount, static_cast<int>(m_avgOperation), m_executionCount, static_cast<int>(m_avgExecution),
                m_reserveCount, static_cast<int>(m_avgReserve));
    manager.LogDirect(QORDBMANAGER_NAME, function, 8, text);
    if (m_longestOperation.GetOperationDuration() != QOR_DB_TICK_UNSET) {
        text.Format(L"Max Operation=%dms, '%s' - '%s", static_cast<int>(m_longestOperation.GetOperationDuration()),
                    m_longestOperation.GetOperationSQL().GetString(),
                    m_longestOperation.GetDBConnectString().GetString());
        manager.LogDirect(QORDBMANAGER_NAME, function, 8, text);
    }
    if (m_longestExecution.GetExecDuration() != QOR_DB_TICK_UNSET) {
        text.Format(L"Max Execution=%dms, '%s' - '%s", static_cast<int>(m_longestExecution.GetExecDuration()),
                    m_longestExecution.GetOperationSQL().GetString(),
                    m_longestExecution.GetDBConnectString().GetString());
        manager.LogDirect(QORDBMANAGER_NAME, function, 8, text);
    }
    if (m_longestReserve.GetDBReserveDuration() != QOR_DB_TICK_UNSET) {
        text.Format(L"Max DBReserve=%dms, '%s'", static_cast<int>(m_longestReserve.GetDBReserveDuration()),
                    m_longestReserve.GetDBConnectString().GetString());
        manager.LogDirect(QORDBMANAGER_NAME, function, 8, text);
    }
    for (const auto& instance : m_instances) {
        if (!instance)
            continue;
        text.Format(L"Max PhysicalConnections=%d, TotalConnects=%d, AVG Connection=%dms on '%s'",
                    instance->GetMaxConnections(), instance->GetTotalConnects(),
                    static_cast<int>(instance->GetAVGConnectionDuration()), instance->GetDBInstanceKey().GetString());
        manager.LogDirect(QORDBMANAGER_NAME, function, 8, text);
    }
}
