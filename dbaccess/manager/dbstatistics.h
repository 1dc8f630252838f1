#pragma once
// Timings of the database layer: one record per operation (reserve and
// execution times, for the slow-query lines and the averages), one per pool
// key (physical connections and their opening times), and the snapshot the
// manager builds from both and writes to its log.
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

inline constexpr DWORD QOR_DB_TICK_UNSET = 0xFFFFFFFF;

class CQorDBOperationDuration
{
public:
    CQorDBOperationDuration();
    // The connection is kept without its password; the three starts are now.
    CQorDBOperationDuration(const CString& connection, const CString& sql, DWORD slowQueryTime);

    DWORD GetOperationDuration() const { return Span(m_operationStart, m_operationEnd); }
    DWORD GetDBReserveDuration() const { return Span(m_reserveStart, m_reserveEnd); }
    DWORD GetExecDuration() const { return Span(m_execStart, m_execEnd); }
    const CString& GetOperationSQL() const { return m_sql; }
    const CString& GetDBConnectString() const { return m_connection; }
    int WasSlowTotal() const;
    int WasSlowExecution() const;

    CString m_sql;
    CString m_connection;
    DWORD m_operationStart = QOR_DB_TICK_UNSET;
    DWORD m_operationEnd = QOR_DB_TICK_UNSET;
    DWORD m_reserveStart = QOR_DB_TICK_UNSET;
    DWORD m_reserveEnd = QOR_DB_TICK_UNSET;
    DWORD m_execStart = QOR_DB_TICK_UNSET;
    DWORD m_execEnd = QOR_DB_TICK_UNSET;
    DWORD m_slowQueryTime = 700;

private:
    static DWORD Span(DWORD start, DWORD end) { return end == QOR_DB_TICK_UNSET ? QOR_DB_TICK_UNSET : end - start; }
};

class CQorDBInstanceStatistics : public CGenericData
{
public:
    CQorDBInstanceStatistics(const CString& key, int maxConnections, int totalConnects,
                             std::uint64_t totalConnectTime);
    CQorDBInstanceStatistics(const CQorDBInstanceStatistics& other);
    CQorDBInstanceStatistics& operator=(const CQorDBInstanceStatistics& other);
    ~CQorDBInstanceStatistics() override;

    const CString& GetDBInstanceKey() const { return m_key; }
    int GetMaxConnections() const { return m_maxConnections; }
    int GetTotalConnects() const { return m_totalConnects; }
    DWORD GetAVGConnectionDuration() const;

private:
    CString m_key;
    int m_maxConnections;
    int m_totalConnects;
    std::uint64_t m_totalConnectTime;
};

class CQorDBStatistics : public virtual CReferenceCount
{
public:
    CQorDBStatistics();
    ~CQorDBStatistics() override;
    // Writes the snapshot through the manager's log; nothing when there is no
    // manager.
    void LogStatistics() const;

    CQorDBOperationDuration m_longestReserve;
    CQorDBOperationDuration m_longestOperation;
    CQorDBOperationDuration m_longestExecution;
    DWORD m_avgReserve = 0;
    DWORD m_avgOperation = 0;
    DWORD m_avgExecution = 0;
    int m_reserveCount = 0;
    int m_operationCount = 0;
    int m_executionCount = 0;
    std::vector<boost::intrusive_ptr<CQorDBInstanceStatistics>> m_instances;
};
