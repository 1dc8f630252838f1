#include "dbaccess/manager/dbconnection.h"

#include <climits>

#include "baselib/runtime/duration.h"
#include "baselib/runtime/seexception.h"
#include "dbaccess/core/dberrors.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbmanager.h"
#include "dbaccess/odbc/odbcdrivers.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/sync.h"
#include "platform/timeutil.h"
#include "platform/uiservice.h"

namespace {
int ClampWait(int milliseconds)
{
    return milliseconds < 0 ? 0 : (milliseconds > 7200000 ? 7200000 : milliseconds);
}

CQorError NotFound()
{
    return CQorError(static_cast<DWORD>(ERROR_NOT_FOUND));
}

const CString kEmpty;
}  // namespace

CString QorMakeDBPoolKey(const CString& connection, DWORD options)
{
    CString key;
    key.Format(L"%s%s%u", GetConnectionStringWithoutPassword(connection).GetString(),
               QorDBKeySeparator().GetString(), options);
    return key;
}

// ---------------------------------------------------------------- connection

CQorDBConnection::CQorDBConnection() = default;
CQorDBConnection::~CQorDBConnection() = default;

void CQorDBConnection::SetDefaultWaitForConnectionRelease(int milliseconds)
{
    m_waitForRelease = ClampWait(milliseconds);
}

void CQorDBConnection::SetMaxNrPhysicalConnections(int count)
{
    m_maxPhysicalConnections = count <= 0 ? 1 : count;
}

CQorDBConnectionData CQorDBConnection::MakeDBConnectionData(const CString& connection, DWORD options) const
{
    CQorDBConnectionData data;
    data.m_poolKey = QorMakeDBPoolKey(connection, options);
    data.m_connection = connection;
    data.m_options = options;
    data.m_writesBeforeCheck = m_writesBeforeCheck < 0 ? 0 : m_writesBeforeCheck;
    data.m_maxPhysicalConnections = m_maxPhysicalConnections < 1 ? 1 : m_maxPhysicalConnections;
    data.m_waitForRelease = ClampWait(m_waitForRelease);
    data.m_slowQueryTime = m_slowQueryTime;
    data.m_queryTimeout = m_queryTimeout < 1 ? 1 : m_queryTimeout;
    return data;
}

void CQorDBConnection::SetOpenError(const CQorError& error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_openError = error;
}

CQorError CQorDBConnection::GetOpenError()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_openError;
}

CQorError CQorDBConnection::Open(int verify, boost::intrusive_ptr<CCommandTarget> target, const CString connection,
                                 DWORD options)
{
    LONG expected = QOR_DBCONNECTION_DISCONNECTED;
    if (!m_state.compare_exchange_strong(expected, QOR_DBCONNECTION_CONNECTING)) {
        CQorError error(static_cast<DWORD>(ERROR_ALREADY_INITIALIZED));
        SetOpenError(error);
        return error;
    }
    m_checkOnNextOperation.store(1);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_data = std::make_unique<CQorDBConnectionData>(MakeDBConnectionData(connection, options));
    }
    if (verify && !target) {
        boost::intrusive_ptr<CQorDBRead> read =
            CreateDBRead(GetSpecialSQLString(DB_SQL_SPECIAL_VERIFY_CONNECTION), CString(), 0);
        CQorError result = read ? read->Execute(boost::intrusive_ptr<CCommandTarget>(), INT_MAX, 0)
                                : CQorError(static_cast<LONG>(EC_NotInit));
        SetOpenError(result);
        m_state.store(result.IsFailed() ? QOR_DBCONNECTION_DISCONNECTED : QOR_DBCONNECTION_CONNECTED);
        if (read)
            read->Close();
        return result;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_target = target;
    }
    if (verify) {
        CQorError result = CQorDBManager::GetInstance().StartVerifyConnection(this);
        if (result.IsFailed()) {
            // Nothing will end the verification: the open ends here.
            SetOpenError(result);
            m_state.store(QOR_DBCONNECTION_DISCONNECTED);
        }
        return result;
    }
    NotifyOpen(CQorErrorOKClass());
    m_state.store(QOR_DBCONNECTION_CONNECTED);
    return CQorErrorOKClass();
}

void CQorDBConnection::NotifyOpen(CQorError error)
{
    boost::intrusive_ptr<CCommandTarget> target;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_openError = error;
        target = m_target;
    }
    m_state.store(error.IsFailed() ? QOR_DBCONNECTION_DISCONNECTED : QOR_DBCONNECTION_CONNECTED);
    if (target)
        target->PostCommand(MMID_DB_OPEN, this);
}

CQorError CQorDBConnection::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_target.reset();
    }
    m_state.store(QOR_DBCONNECTION_DISCONNECTED);
    return CQorErrorOKClass();
}

int CQorDBConnection::IsOpen()
{
    return m_state.load() == QOR_DBCONNECTION_CONNECTED ? 1 : 0;
}

CString CQorDBConnection::GetFullConnectString()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_data ? m_data->m_connection : CString();
}

CString CQorDBConnection::GetDisplayName()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_data ? GetConnectionStringWithoutPassword(m_data->m_connection) : CString();
}

bool CQorDBConnection::TakeOperationData(CQorDBConnectionData& data, int& check)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_data || m_state.load() == QOR_DBCONNECTION_DISCONNECTED)
        return false;
    data = *m_data;
    check = m_checkOnNextOperation.exchange(0);
    return true;
}

template <class Operation, class Statements>
boost::intrusive_ptr<Operation> CQorDBConnection::MakeOperation(const Statements& statements, const CString& queue,
                                                                DWORD timeout)
{
    CQorDBConnectionData data;
    int check = 0;
    if (!TakeOperationData(data, check))
        return nullptr;
    return boost::intrusive_ptr<Operation>(new Operation(check, data, statements, queue, timeout));
}

boost::intrusive_ptr<CQorDBRead> CQorDBConnection::CreateDBRead(const CString sql, const CString queue, DWORD timeout)
{
    return MakeOperation<CQorDBRead>(sql, queue, timeout);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnection::CreateDBWrite(const CString sql,
                                                                  const std::vector<CQorDBVariantPtr>& params,
                                                                  const CString queue, DWORD timeout)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    statements->Add(CSQLWriteData(sql, params));
    return CreateDBWrite(statements, queue, timeout);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnection::CreateDBWrite(const CSQLWriteData& statement, const CString queue,
                                                                  DWORD timeout)
{
    boost::intrusive_ptr<CSQLWriteDataArray> statements(new CSQLWriteDataArray());
    statements->Add(statement);
    return CreateDBWrite(statements, queue, timeout);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnection::CreateDBWrite(boost::intrusive_ptr<CSQLWriteDataArray> statements,
                                                                  const CString queue, DWORD timeout)
{
    return MakeOperation<CQorDBWrite>(statements, queue, timeout);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnection::CreateDBWrite(const std::vector<std::wstring>& statements,
                                                                  const CString queue, DWORD timeout)
{
    CStringArray texts;
    for (const std::wstring& text : statements)
        texts.Add(CString(text.c_str(), static_cast<int>(text.size())));
    return MakeOperation<CQorDBWrite>(texts, queue, timeout);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnection::CreateDBWrite(const CStringArray& statements, const CString queue,
                                                                  DWORD timeout)
{
    return MakeOperation<CQorDBWrite>(statements, queue, timeout);
}

boost::intrusive_ptr<CQorDBWrite> CQorDBConnection::CreateDBWrite(const CString sql, const CString queue, DWORD timeout)
{
    return MakeOperation<CQorDBWrite>(sql, queue, timeout);
}

CString CQorDBConnection::GetFullConnectString(const CString connection, DWORD options)
{
    bool dsnWay = false;
    if (connection.Find(L"DRIVER=") >= 0) {
        dsnWay = false;
    } else if (connection.Find(L"DSN=") >= 0 || connection.Find(L"FILEDSN=") >= 0) {
        dsnWay = true;
    } else {
        int answer = AfxMessageBox(L"Database Open: Do you want to use:\n-DSN (Yes)\n-Driver Connect (No)",
                                   MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return connection;
        dsnWay = answer == IDYES;
    }
    options &= ~static_cast<DWORD>(CDatabase::noOdbcDialog);
    CQorDB db;
    try {
        BOOL opened = FALSE;
        if (dsnWay) {
            opened = db.Open(connection, (options & 1) != 0, (options & 2) != 0, L"ODBC;", (options & 4) != 0);
        } else {
            // Without a driver chooser the connection string is used as it is.
            CString chosen = QorChooseODBCDriver();
            opened = db.OpenEx(chosen.IsEmpty() ? connection : chosen, options);
        }
        if (!opened)
            return CString();
        CString result = db.GetFullConnectString();
        try {
            db.Close();
        } catch (CException* e) {
            e->Delete();
        }
        return result;
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
}

// ---------------------------------------------------------------- CQorDB

CQorDB::CQorDB(CQorDBInstance* owner) : m_owner(owner) {}
CQorDB::~CQorDB() = default;

BOOL CQorDB::Open(LPCTSTR dsn, BOOL exclusive, BOOL readOnly, LPCTSTR, BOOL useCursorLib)
{
    CString text(dsn != nullptr ? dsn : L"");
    if (text.Find(L"DSN=") < 0 && text.Find(L"FILEDSN=") < 0 && !text.IsEmpty())
        text = L"DSN=" + text;
    DWORD options = (exclusive ? 1u : 0u) | (readOnly ? 2u : 0u) | (useCursorLib ? 4u : 0u);
    BOOL result = CDatabase::OpenEx(text, options);
    if (result) {
        m_fullConnect = GetDBConnectString(*this);
        m_openOptions |= options;
    }
    return result;
}

BOOL CQorDB::OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions)
{
    BOOL result = CDatabase::OpenEx(lpszConnectString, dwOptions);
    if (result) {
        m_fullConnect = GetDBConnectString(*this);
        m_openOptions = dwOptions;
    }
    return result;
}

void CQorDB::Close()
{
    m_fullConnect.Empty();
    try {
        CDatabase::Close();
    } catch (CException* e) {
        CString text;
        text.Format(L"PANIC ERROR: '%s'... Application might become UNSTABLE!", GetExceptionErrorString(e).GetString());
        QorDBLog(CString(), L"CQorDB::Close", 4, text);
        e->Delete();
        m_hdbc = SQL_NULL_HDBC;
    }
}

void CQorDB::BindParameters(HSTMT hstmt)
{
    if (m_owner == nullptr)
        return;
    boost::intrusive_ptr<CQorDBOperation> operation = m_owner->GetOperation();
    if (!operation)
        return;
    operation->BindInputParameters(hstmt);
    if (operation->IsLastQuery())
        m_owner->DropOperation();
}

// ---------------------------------------------------------------- instance

CQorDBInstance::CQorDBInstance(int quiet, const CQorDBConnectionData& data)
    : m_data(data), m_db(new CQorDB(this)), m_idleSince(GetTickCount()), m_quiet(quiet)
{
}

CQorDBInstance::~CQorDBInstance()
{
    m_idle.store(1);
    m_opening.store(0);
    CloseDBInstance();
}

CString CQorDBInstance::DisplayConnection() const
{
    return GetConnectionStringWithoutPassword(m_data.m_connection);
}

boost::intrusive_ptr<CQorDBOperation> CQorDBInstance::GetOperation()
{
    std::lock_guard<std::mutex> lock(m_operationLock);
    return m_operation;
}

void CQorDBInstance::DropOperation()
{
    boost::intrusive_ptr<CQorDBOperation> dropped;
    std::lock_guard<std::mutex> lock(m_operationLock);
    dropped.swap(m_operation);
}

CQorError CQorDBInstance::OpenDBInstance()
{
    const CString function(L"CQorDBInstance::OpenDBInstance");
    LONG expected = 0;
    if (!m_opening.compare_exchange_strong(expected, 1)) {
        CString text;
        text.Format(L"Try open new QorDBInstance, string '%s', is already opening!", DisplayConnection().GetString());
        QorDBLog(CString(), function, 8, text);
        return CQorError(static_cast<LONG>(EC_InProgress));
    }
    if (m_idle.load() != 1) {
        CString text;
        text.Format(L"Try open new QorDBInstance, string '%s', is not idle!", DisplayConnection().GetString());
        QorDBLog(CString(), function, 8, text);
        m_opening.store(0);
        return CQorError(static_cast<LONG>(EC_InProgress));
    }
    CDuration duration;
    CQorError result;
    try {
        m_db->SetQueryTimeout(m_data.m_queryTimeout);
        if (!m_db->OpenEx(m_data.m_connection, m_data.m_options | CDatabase::noOdbcDialog)) {
            result = CQorError(static_cast<LONG>(EC_InitFailed));
            CString text;
            text.Format(L"Try open new QorDBInstance, string '%s' error '%s'", DisplayConnection().GetString(),
                        result.GetDisplayName().GetString());
            QorDBLog(CString(), function, 4, text);
        } else {
            DWORD ms = duration.StopAndGetMillisecs();
            if (!m_quiet || ms >= 1000) {
                CString text;
                text.Format(L"Open HDBC %d took %u ms, string '%s'",
                            static_cast<int>(reinterpret_cast<intptr_t>(m_db->m_hdbc)), ms,
                            DisplayConnection().GetString());
                QorDBLog(CString(), function, ms < 1000 ? 8 : 2, text);
            }
        }
    } catch (CDBException* e) {
        result = DB_ERROR(DisplayConnection(), function, e);
        e->Delete();
        CString text;
        text.Format(L"Try open new QorDBInstance, error '%s'", result.GetDisplayName().GetString());
        QorDBLog(CString(), function, 4, text);
        QorSetDatabaseDown(result);
    } catch (CException* e) {
        CString text;
        text.Format(L"Try open new QorDBInstance, string '%s' error '%s'", DisplayConnection().GetString(),
                    GetExceptionErrorString(e).GetString());
        e->Delete();
        QorDBLog(CString(), function, 4, text);
        result = CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    }
    m_opening.store(0);
    return result;
}

CQorError CQorDBInstance::CloseDBInstance()
{
    const CString function(L"CQorDBInstance::CloseDBInstance");
    if (m_opening.load() == 1) {
        CString text;
        text.Format(L"connection '%s' is still opening!", DisplayConnection().GetString());
        QorDBLog(CString(), function, 2, text);
        return CQorError(static_cast<LONG>(EC_InProgress));
    }
    if (m_idle.load() != 1) {
        CString text;
        text.Format(L"connection '%s', operation (%s) is not idle!", DisplayConnection().GetString(),
                    m_operationText.GetString());
        QorDBLog(CString(), function, 2, text);
        return CQorError(static_cast<LONG>(EC_InProgress));
    }
    if (!m_db->IsOpen()) {
        if (!m_quiet) {
            CString text;
            text.Format(L"Already Closed QorDBInstance string '%s'", DisplayConnection().GetString());
            QorDBLog(CString(), function, 8, text);
        }
        return CQorErrorOKClass();
    }
    int handle = static_cast<int>(reinterpret_cast<intptr_t>(m_db->m_hdbc));
    CDuration duration;
    try {
        m_db->Close();
    } catch (CDBException* e) {
        CQorError error = DB_ERROR(DisplayConnection(), function, e);
        e->Delete();
        CString text;
        text.Format(L"Try close QorDBInstance HDBC %d, error '%s'", handle, error.GetDisplayName().GetString());
        QorDBLog(CString(), function, 2, text);
        return error;
    } catch (CException* e) {
        CQorError error(GetExceptionErrorString(e));
        e->Delete();
        CString text;
        text.Format(L"Try close QorDBInstance HDBC %d, string '%s', error '%s'", handle,
                    DisplayConnection().GetString(), error.GetDisplayName().GetString());
        QorDBLog(CString(), function, 4, text);
        return error;
    }
    DWORD ms = duration.StopAndGetMillisecs();
    if (!m_quiet || ms >= 500) {
        CString text;
        text.Format(L"Closed QorDBInstance HDBC %d, string '%s'", handle, DisplayConnection().GetString());
        QorDBLog(CString(), function, ms < 500 ? 8 : 2, text);
    }
    return CQorErrorOKClass();
}

int CQorDBInstance::TryReserveInstance(int check, const boost::intrusive_ptr<CQorDBOperation>& operation)
{
    if (m_opening.load() == 1 || m_bShouldClose.load() == 1)
        return 0;
    LONG expected = 1;
    if (!m_idle.compare_exchange_strong(expected, 0))
        return 0;
    CString display = operation ? operation->GetLogSQLString() : CString();
    if (check) {
        CString text;
        text.Format(L"(%s) operation (%s) check IsDatabaseUp!", DisplayConnection().GetString(), display.GetString());
        QorDBLog(QORDBMANAGER_NAME, L"CQorDBInstance::TryReserveInstance", 8, text);
        if (!IsDatabaseUp()) {
            m_idle.store(1);
            return 0;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_operationLock);
        m_operation = operation;
        m_operationText = display;
    }
    m_idleSince.store(0);
    return 1;
}

void CQorDBInstance::Release()
{
    DropOperation();
    m_idleSince.store(GetTickCount());
    m_idle.exchange(1);
}

bool CQorDBInstance::TryShouldClose()
{
    if (m_opening.load() == 1 || m_bShouldClose.load() != 1 || m_idle.load() != 1)
        return false;
    CString text;
    text.Format(L"Close(HDBC %d - %s) because idle and m_bShouldClose!",
                static_cast<int>(reinterpret_cast<intptr_t>(m_db->m_hdbc)), DisplayConnection().GetString());
    QorDBLog(QORDBMANAGER_NAME, L"CQorDBInstance::TryShouldClose", 8, text);
    CloseDBInstance();
    return true;
}

int CQorDBInstance::IsDatabaseUp()
{
    CString errorText;
    int up = VerifyIsDatabaseUp(m_db->m_hdbc, m_db->GetFullConnectString(), errorText, &CQorDBManager::GetInstance());
    if (!up) {
        CString text;
        text.Format(L"ShouldClose(HDBC %d, '%s') because ::VerifyIsDatabaseUp() failed with error '%s'!",
                    static_cast<int>(reinterpret_cast<intptr_t>(m_db->m_hdbc)), DisplayConnection().GetString(),
                    errorText.GetString());
        QorDBLog(QORDBMANAGER_NAME, L"CQorDBInstance::IsDatabaseUp", 8, text);
        m_bShouldClose.store(1);
        CQorDBManager& manager = CQorDBManager::GetInstance();
        boost::intrusive_ptr<CGenericData> key(new CGenericDataT<CString>(m_data.m_poolKey));
        manager.PostCommand(MMID_DB_CLOSE, key.get());
    }
    return up;
}

int CQorDBInstance::CheckIdleTimeout(DWORD timeout)
{
    const CString function(L"CQorDBInstance::CheckIdleTimeout");
    int handle = static_cast<int>(reinterpret_cast<intptr_t>(m_db->m_hdbc));
    CString text;
    if (m_opening.load() == 1) {
        text.Format(L"(%s) is opening!", DisplayConnection().GetString());
        QorDBLog(QORDBMANAGER_NAME, function, 8, text);
        return 0;
    }
    if (m_idle.load() == 1) {
        DWORD idle = GetTickCount() - m_idleSince.load();
        if (idle >= timeout) {
            text.Format(L"Close(HDBC %d - %s) because idle for %d milliseconds!", handle,
                        DisplayConnection().GetString(), static_cast<int>(idle));
            QorDBLog(QORDBMANAGER_NAME, function, 8, text);
            CloseDBInstance();
            return 1;
        }
        text.Format(L"(HDBC %d - %s) idle for %d milliseconds!", handle, DisplayConnection().GetString(),
                    static_cast<int>(idle));
        QorDBLog(QORDBMANAGER_NAME, function, 8, text);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_operationLock);
    text.Format(L"(HDBC %d - %s) operation '%s'!", handle, DisplayConnection().GetString(), m_operationText.GetString());
    QorDBLog(QORDBMANAGER_NAME, function, 8, text);
    return 0;
}

bool CQorDBInstance::CountWriteAndCheckDue()
{
    if (m_writesSinceCheck < m_data.m_writesBeforeCheck) {
        ++m_writesSinceCheck;
        return false;
    }
    m_writesSinceCheck = 0;
    return true;
}

// ---------------------------------------------------------------- pool

CQorDBInstancePool::CQorDBInstancePool(const CString& key) : m_key(key) {}

CQorDBInstancePool::~CQorDBInstancePool()
{
    CloseDBInstancePool();
}

int CQorDBInstancePool::GetInstanceCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return static_cast<int>(m_instances.size());
}

std::vector<boost::intrusive_ptr<CQorDBInstance>> CQorDBInstancePool::GetInstances()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_instances;
}

std::pair<bool, bool> CQorDBInstancePool::GetBigIntProbe()
{
    std::lock_guard<std::recursive_mutex> lock(m_probeLock);
    return {m_probed, m_bigIntFetch};
}

CQorError CQorDBInstancePool::ReserveIdleInstance(int check, boost::intrusive_ptr<CQorDBInstance>& out,
                                                  const boost::intrusive_ptr<CQorDBOperation>& operation)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (size_t i = m_instances.size(); i-- > 0;) {
        boost::intrusive_ptr<CQorDBInstance> instance = m_instances[i];
        if (instance->TryShouldClose()) {
            m_instances.erase(m_instances.begin() + static_cast<long>(i));
            continue;
        }
        if (instance->TryReserveInstance(check, operation)) {
            out = instance;
            if (static_cast<int>(m_instances.size()) > m_maxSeen)
                m_maxSeen = static_cast<int>(m_instances.size());
            PostInstanceStatistics(0xFFFFFFFF);
            return CQorErrorOKClass();
        }
    }
    return NotFound();
}

CQorError CQorDBInstancePool::OpenDBInstancePool(int check, boost::intrusive_ptr<CQorDBInstance>& out,
                                                 const boost::intrusive_ptr<CQorDBOperation>& operation, int maximum,
                                                 DWORD wait)
{
    CDuration duration;
    while (duration.ContinuouslyGetMillisecs() < wait) {
        CQorError result = ReserveIdleInstance(check, out, operation);
        if (!(result == static_cast<LONG>(ERROR_NOT_FOUND)))
            return result;
        ::Sleep(50);
    }
    CQorError result = OpenIdleConnection(check, out, operation, maximum, wait);
    if (result.IsFailed()) {
        CString text;
        text.Format(L"'%s' error '%s'", operation ? operation->GetLogSQLString().GetString() : L"",
                    result.GetDisplayName().GetString());
        QorDBLog(CString(), L"CQorDBInstancePool::OpenDBInstancePool", 4, text);
    }
    return result;
}

CQorError CQorDBInstancePool::OpenIdleConnection(int check, boost::intrusive_ptr<CQorDBInstance>& out,
                                                 const boost::intrusive_ptr<CQorDBOperation>& operation, int maximum,
                                                 DWORD wait)
{
    const CString function(L"CQorDBInstancePool::OpenIdleConnection");
    CDuration duration;
    for (;;) {
        if (ReserveIdleInstance(check, out, operation).IsSuccess())
            return CQorErrorOKClass();
        int count = GetInstanceCount();
        LONG opening = m_opening.load();
        bool maximumReached = false;
        if (opening > 0 && static_cast<long long>(count) + 10LL * opening >= maximum) {
            ::Sleep(20);
            if (duration.ContinuouslyGetMillisecs() <= wait)
                continue;
            maximumReached = true;
        } else if (count < maximum) {
            DWORD before = GetTickCount();
            DWORD lastFailed = m_lastFailedOpen.load();
            if (lastFailed != 0 && static_cast<DWORD>(before - lastFailed) < 2000) {
                CString text;
                text.Format(L"Try open too soon after a failed connect! - Connection: %s",
                            GetConnectionStringWithoutPassword(m_key).GetString());
                QorDBLog(CString(), function, 2, text);
                return NotFound();
            }
            ++m_opening;
            boost::intrusive_ptr<CQorDBInstance> instance(new CQorDBInstance(0, operation->GetDBConnectionData()));
            CQorError result = instance->OpenDBInstance();
            --m_opening;
            if (result.IsFailed()) {
                out.reset();
                m_lastFailedOpen.store(before == 0 ? 1 : before);
                return result;
            }
            DWORD openTime = GetTickCount() - before;
            instance->TryReserveInstance(0, operation);
            out = instance;
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_instances.push_back(instance);
            ProbeBigIntFetch(*instance);
            PostInstanceStatistics(openTime);
            return CQorErrorOKClass();
        } else {
            maximumReached = true;
        }
        if (maximumReached) {
            CString text;
            text.Format(L"Max nr. connections %d reached, currently open %d, opening %d!", maximum, count,
                        static_cast<int>(m_opening.load()));
            QorDBLog(CString(), function, 4, text);
            return NotFound();
        }
    }
}

void CQorDBInstancePool::PostInstanceStatistics(DWORD openDuration)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (openDuration != 0xFFFFFFFF) {
        m_totalOpenTime += openDuration;
        ++m_totalOpens;
    }
    if (static_cast<int>(m_instances.size()) > m_maxSeen)
        m_maxSeen = static_cast<int>(m_instances.size());
    boost::intrusive_ptr<CGenericData> statistics(
        new CQorDBInstanceStatistics(m_key, m_maxSeen, m_totalOpens, m_totalOpenTime));
    CQorDBManager::GetInstance().PostCommand(MMID_DBINSTANCE_STATISTICS, statistics.get());
}

void CQorDBInstancePool::ProbeBigIntFetch(CQorDBInstance& instance)
{
    std::lock_guard<std::recursive_mutex> lock(m_probeLock);
    if (m_probed)
        return;
    CQorDBRecordset rs(&instance.GetDatabase());
    if (CRecordsetOpenForwardOnly(rs, L"SELECT 1").IsFailed() &&
        CRecordsetOpen(rs, CRecordset::forwardOnly, L"SELECT 1 FROM DUAL",
                       CRecordset::executeDirect | CRecordset::readOnly)
            .IsFailed())
        return;
    CQorDBVariant value;
    m_bigIntFetch = CRecordsetGetFieldValue(rs, static_cast<short>(0), value, static_cast<short>(SQL_C_SBIGINT)).IsSuccess() &&
                    value.m_dwType == QOR_DBVT_INT64;
    m_probed = true;
    CRecordsetClose(rs);
}

void CQorDBInstancePool::CloseDBInstancePool()
{
    std::vector<boost::intrusive_ptr<CQorDBInstance>> instances;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        instances.swap(m_instances);
    }
    for (auto& instance : instances) {
        if (instance->CloseDBInstance().IsFailed()) {
            CString text;
            text.Format(L"(%s) operation (%s) is not idle!",
                        GetConnectionStringWithoutPassword(instance->GetDatabase().GetFullConnectString()).GetString(),
                        L"");
            QorDBLog(QORDBMANAGER_NAME, L"CQorDBInstancePool::CloseDBInstancePool", 4, text);
        }
    }
}

void CQorDBInstancePool::CheckIdle(DWORD timeout)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (size_t i = m_instances.size(); i-- > 0;) {
        if (m_instances[i]->CheckIdleTimeout(timeout))
            m_instances.erase(m_instances.begin() + static_cast<long>(i));
    }
}

void CQorDBInstancePool::FlagShouldClose()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& instance : m_instances)
        instance->SetShouldClose();
}
