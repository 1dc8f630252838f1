#include "dbaccess/remote/remoteexecute.h"

#include <chrono>
#include <thread>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/ops/dbwrite.h"
#include "dbaccess/remote/executedunits.h"

namespace {
const CString kExecuteUnit(L"CQorDBRemoteFileExecute::ExecuteUnit");
const CString kExecuteFileUnits(L"CQorDBRemoteFileExecute::ExecuteFileUnits");

CQorError OpenUnitConnection(boost::intrusive_ptr<CQorDBConnection>& connection, const CString& connectionString,
                             DWORD options, DWORD queryTimeout)
{
    connection = new CQorDBConnection();
    if (queryTimeout != 0)
        connection->SetDBConnectionQueryTimeout(queryTimeout);
    return connection->Open(0, nullptr, connectionString, options);
}

void ReplaceAll(CString& text, const CStringPairArray& pairs)
{
    for (INT_PTR i = 0; i < pairs.GetSize(); ++i) {
        const CStringPair& pair = pairs[i];
        if (!pair.m_strKey.IsEmpty() && !pair.m_strValue.IsEmpty())
            text.Replace(pair.m_strKey, pair.m_strValue);
    }
}

// An exchange sort that stops after a pass without exchanges.
void SortAscending(CArray<int>& numbers)
{
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (INT_PTR i = 0; i + 1 < numbers.GetSize(); ++i) {
            if (numbers[i] > numbers[i + 1]) {
                int held = numbers[i];
                numbers[i] = numbers[i + 1];
                numbers[i + 1] = held;
                swapped = true;
            }
        }
    }
}
}  // namespace

CQorDBRemoteFileExecute::CQorDBRemoteFileExecute(boost::intrusive_ptr<CCommandTarget> target)
    : m_target(std::move(target)), m_unit(DWORD(0))
{
}

CQorDBRemoteFileExecute::~CQorDBRemoteFileExecute() = default;

CQorError CQorDBRemoteFileExecute::ExecuteUnit(CDBRemoteWriteUnit& unit, boost::intrusive_ptr<CCommandTarget> target,
                                               DWORD queryTimeout, boost::intrusive_ptr<CQorDBConnection> connection,
                                               CLogWriter* log, boost::intrusive_ptr<CQorDBWrite>* started,
                                               const CString& unitKey, bool verify, bool* alreadyDone)
{
    if (alreadyDone != nullptr)
        *alreadyDone = false;
    if (unit.GetConnectionString().IsEmpty() || unit.GetSQLToExecute().GetSize() == 0) {
        if (log != nullptr)
            log->LogDirect(kExecuteUnit, CString(), 4, L"Empty connection string or empty SQL string!!!!");
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    }
    if (!connection || !connection->IsOpen()) {
        CQorError opened = OpenUnitConnection(connection, unit.GetConnectionString(), unit.GetConnectionOptions(), 0);
        if (opened.IsFailed())
            return opened;
    }
    if (queryTimeout != 0)
        connection->SetDBConnectionQueryTimeout(queryTimeout);
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    bool recorded = false;
    if (!unitKey.IsEmpty()) {
        CQorError prepared = CDBExecutedUnits::Prepare(*connection, recorded);
        if (prepared.IsFailed())
            return prepared;
        if (!recorded && log != nullptr)
            log->LogDirect(kExecuteUnit, CString(), 2, L"The database keeps no record of executed units");
    }
    if (recorded && verify) {
        bool found = false;
        CQorError checked = CDBExecutedUnits::WasExecuted(*connection, unitKey, found);
        if (checked.IsFailed())
            return checked;
        if (found) {
            if (alreadyDone != nullptr)
                *alreadyDone = true;
            return CQorError();
        }
    }
    // The record goes first: a unit recorded already fails there, before
    // any of its statements.
    if (recorded)
        statements->Add(CDBExecutedUnits::Record(unitKey));
    statements->Append(unit.GetSQLToExecute());
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(statements, CString(), 0);
    if (!write)
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    CQorError result = write->Execute(target, 2147483647, 0);
    if (!target)
        write->Close();
    else if (started != nullptr && result.IsSuccess())
        *started = write;
    return result;
}

void CQorDBRemoteFileExecute::StoreLastRun(const CQorError& result)
{
    CSingleLock lock(&m_lock, TRUE);
    m_lastResult = result;
    m_unit.GetUnitData(m_lastRun);
}

CQorError CQorDBRemoteFileExecute::ExecuteFileUnits(const CString& path, CArray<int>& units, DWORD queryTimeout)
{
    if (units.GetSize() == 0 || path.IsEmpty())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    // The file's own folder, so that the owner-only checks of queued files
    // apply to a file chosen by hand as well.
    boost::intrusive_ptr<CQorDBFile> file(new CQorDBFile(0, CUtils::GetFileDirectory(path), CString()));
    CQorError result = file->OpenDBFile(kExecuteFileUnits, path);
    if (result.IsFailed())
        return result;
    OnPrepareTask(path, CString());
    SortAscending(units);
    OnTaskStarted(static_cast<int>(units.GetSize()), 0);

    result = file->ReadRemoteUnit(m_unit);
    int unitNumber = 0;
    INT_PTR wanted = 0;
    int steps = 0;
    boost::intrusive_ptr<CQorDBConnection> connection;
    CString connectionString;
    DWORD connectionOptions = 0;
    while (result.IsSuccess() && !m_unit.IsEOF()) {
        if (unitNumber == units[wanted]) {
            PrepareUnit();
            if (!connection || m_unit.GetConnectionOptions() != connectionOptions ||
                m_unit.GetConnectionString() != connectionString) {
                connectionString = m_unit.GetConnectionString();
                connectionOptions = m_unit.GetConnectionOptions();
                CQorError opened = OpenUnitConnection(connection, connectionString, connectionOptions, queryTimeout);
                if (opened.IsFailed()) {
                    file->CloseDBFile(kExecuteFileUnits);
                    return opened;
                }
            }
            CQorError executed = ExecuteUnit(m_unit, m_target, 0, connection, nullptr);
            m_unit.SetExecutionFlags(executed.IsFailed() ? DBREMOTE_STATUS_MANUAL_FAILED
                                                         : DBREMOTE_STATUS_MANUAL_SUCCEEDED);
            file->SetUnitFlags(m_unit.GetExecutionFlags());
            StoreLastRun(executed);
            ++steps;
            if (!OnTaskSetStep(steps, CString())) {
                OnTaskFinished();
                file->CloseDBFile(kExecuteFileUnits);
                return CQorError(static_cast<LONG>(EC_InProgress));
            }
            if (++wanted >= units.GetSize())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(m_delay));
        } else {
            StoreLastRun(CQorError());
        }
        result = file->ReadRemoteUnit(m_unit);
        ++unitNumber;
    }
    if (result == static_cast<LONG>(ERROR_HANDLE_EOF))
        result = CQorError();
    file->CloseDBFile(kExecuteFileUnits);
    OnTaskFinished();
    return result;
}

void CQorDBRemoteFileExecute::PrepareUnit()
{
    CString connection = m_unit.GetConnectionString();
    ReplaceAll(connection, m_replaceConnection);
    m_unit.SetConnectionString(connection);
    CSQLWriteDataList statements;
    statements.Copy(m_unit.GetSQLToExecute());
    for (INT_PTR i = 0; i < statements.GetSize(); ++i)
        ReplaceAll(statements[i].GetSQL(), m_replaceSQL);
    m_unit.SetSQLToExecute(statements);
}

void CQorDBRemoteFileExecute::GetLastExecuteResult(CQorError& result) const
{
    CSingleLock lock(&m_lock, TRUE);
    result = m_lastResult;
}

void CQorDBRemoteFileExecute::GetLastUnitRunData(CDBRemoteWriteUnitData& data) const
{
    CSingleLock lock(&m_lock, TRUE);
    data = m_lastRun;
}

void CQorDBRemoteFileExecute::SetDelayTime(DWORD milliseconds)
{
    if (milliseconds == 0)
        milliseconds = 1;
    m_delay = milliseconds > 60000 ? 60000 : milliseconds;
}

void CQorDBRemoteFileExecute::SetReplaceConnString(const CStringPairArray& pairs)
{
    m_replaceConnection.Copy(pairs);
}

void CQorDBRemoteFileExecute::SetReplaceSQLQuery(const CStringPairArray& pairs)
{
    m_replaceSQL.Copy(pairs);
}
