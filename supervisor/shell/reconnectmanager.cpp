#include "supervisor/shell/reconnectmanager.h"

#include "baselib/runtime/basiclogline.h"
#include "corevalues/services/zunlogger.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/msgqueue.h"
#include "platform/thread.h"

#include <pthread.h>

namespace {

void Log(const wchar_t* source, DWORD level, const CString& text)
{
    CZunLogger::GetInstance().LogDirect(source, level, text);
}

CString ExceptionText(CException* e)
{
    wchar_t text[512] = {0};
    e->GetErrorMessage(text, 511);
    return CString(text);
}

}  // namespace

void DB_RECONNECT::Signal()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bSignalled = true;
    }
    m_done.notify_all();
}

bool DB_RECONNECT::Wait(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_done.wait_for(guard, limit, [this] { return m_bSignalled; });
}

CReconnectManager& CReconnectManager::GetInstance()
{
    static CReconnectManager manager;
    return manager;
}

CReconnectManager::CReconnectManager() = default;

CReconnectManager::~CReconnectManager()
{
    StopReconnectThread();
}

BOOL CReconnectManager::Initialize(HWND mainWindow, DWORD uiThreadId)
{
    if (m_thread.joinable())
        return TRUE;
    m_mainWindow = mainWindow;
    m_uiThreadId = uiThreadId;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = false;
        m_bConnected = true;
    }
    m_thread = std::thread([this] { Run(); });
    Log(L"CReconnectManager::Initialize", LOG_LEVEL_INFO,
        L"CommandProcessor Started: Name 'SupervisorReconnectThread'");
    return TRUE;
}

void CReconnectManager::StopReconnectThread()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Nobody keeps waiting for a thread that is gone.
    std::deque<std::shared_ptr<DB_RECONNECT>> left;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        left.swap(m_pending);
    }
    for (const auto& request : left)
        request->Signal();
}

void CReconnectManager::SetReconnectAllowed(bool allowed)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bAllowed = allowed;
    }
    m_wake.notify_all();
}

size_t CReconnectManager::GetPendingCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pending.size();
}

BOOL CReconnectManager::ExecuteSQLCommand(CDatabase* database, const CString& sql, const CString& context,
                                          BOOL showError)
{
    (void)showError;
    if (database == nullptr)
        return FALSE;
    Log(L"CReconnectManager::ExecuteSQLCommand", LOG_LEVEL_DEBUG, sql);
    try {
        database->ExecuteSQL(sql.GetString());
        return TRUE;
    } catch (CException* e) {
        CString text;
        text.Format(L"%s: %s, SQL: %s", context.GetString(), ExceptionText(e).GetString(), sql.GetString());
        e->Delete();
        Log(L"CReconnectManager::ExecuteSQLCommand", LOG_LEVEL_ERROR, text);
        return FALSE;
    }
}

BOOL CReconnectManager::IsDatabaseUp(CDatabase* database)
{
    if (database == nullptr || !database->IsOpen())
        return FALSE;
    CString error;
    if (VerifyIsDatabaseUp(database->m_hdbc, CString(), error, &CZunLogger::GetInstance()))
        return TRUE;
    CString text;
    text.Format(L"VerifyIsDatabaseUp(), error '%s'!", error.GetString());
    Log(L"CReconnectManager::IsDatabaseUp", LOG_LEVEL_WARNING, text);
    return FALSE;
}

bool CReconnectManager::RequestAndWait(CDatabase* database, const wchar_t* source)
{
    if (m_bNoWaiting || !m_thread.joinable())
        return false;
    auto request = std::make_shared<DB_RECONNECT>();
    request->m_pDatabase = database;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.push_back(request);
        m_bConnected = false;
    }
    m_wake.notify_all();
    const bool uiThread = ::GetCurrentThreadId() == m_uiThreadId;
    if (uiThread)
        ::SendMessage(m_mainWindow, WMS_DB_CONNECTION_LOST, 0, 0);
    else
        ::PostMessage(m_mainWindow, WMS_DB_CONNECTION_LOST, 0, 0);
    Log(source, LOG_LEVEL_INFO, L"Waiting to reconnect to database");
    bool done = false;
    if (uiThread) {
        // The window keeps working while the connection is reopened.
        const auto end = std::chrono::steady_clock::now() + m_waitLimit;
        while (!done && std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            done = request->Wait(std::chrono::milliseconds(10));
        }
    } else {
        done = request->Wait(m_waitLimit);
    }
    Log(source, LOG_LEVEL_INFO, done ? CString(L"Reconnected to database") : CString(L"Gave up waiting for the database"));
    if (!done) {
        std::lock_guard<std::mutex> guard(m_lock);
        std::erase(m_pending, request);
    }
    return done && database->IsOpen();
}

int CReconnectManager::EnsureExecuteSQLCommand(CDatabase* database, const CString& sql, const CString& context,
                                               BOOL showError)
{
    if (m_bGivenUp)
        return 0;
    if (ExecuteSQLCommand(database, sql, context, showError))
        return 1;
    if (database == nullptr || IsDatabaseUp(database))
        return 0;
    if (m_mainWindow == nullptr)
        return -1;
    if (!RequestAndWait(database, L"CReconnectManager::EnsureExecuteSQLCommand"))
        return 0;
    return ExecuteSQLCommand(database, sql, context, showError) ? 1 : 0;
}

bool CReconnectManager::OpenRead(CRecordset* recordset, const CString& sql)
{
    try {
        if (recordset->IsOpen())
            recordset->Close();
        recordset->Open(CRecordset::forwardOnly, sql.GetString(), CRecordset::readOnly | CRecordset::executeDirect);
        return true;
    } catch (CException* e) {
        CString text;
        text.Format(L"%s, SQL: %s", ExceptionText(e).GetString(), sql.GetString());
        e->Delete();
        Log(L"CReconnectManager::EnsureExecuteSQLRead", LOG_LEVEL_ERROR, text);
        return false;
    }
}

int CReconnectManager::EnsureExecuteSQLRead(CRecordset* recordset, const CString& sql)
{
    Log(L"CReconnectManager::EnsureExecuteSQLRead", LOG_LEVEL_DEBUG, sql);
    if (recordset == nullptr)
        return 0;
    if (OpenRead(recordset, sql))
        return 1;
    CDatabase* database = recordset->GetDatabase();
    if (database == nullptr || IsDatabaseUp(database))
        return 0;
    if (m_mainWindow == nullptr)
        return -1;
    if (m_bGivenUp || !RequestAndWait(database, L"CReconnectManager::EnsureExecuteSQLRead"))
        return 0;
    return OpenRead(recordset, sql) ? 1 : 0;
}

bool CReconnectManager::ReconnectFirst()
{
    std::shared_ptr<DB_RECONNECT> request;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pending.empty())
            return true;
        request = m_pending.front();
    }
    CDatabase* database = request->m_pDatabase;
    try {
        if (database->IsOpen())
            database->Close();
        const CString connect = m_source ? m_source() : CString();
        if (connect.IsEmpty() || !database->OpenEx(connect.GetString(), CDatabase::noOdbcDialog))
            return false;
    } catch (CException* e) {
        Log(L"CReconnectThread::OpenDatabase", LOG_LEVEL_ERROR, ExceptionText(e));
        e->Delete();
        return false;
    }
    database->SetQueryTimeout(1200);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::erase(m_pending, request);
    }
    request->Signal();
    return false;
}

void CReconnectManager::Run()
{
    pthread_setname_np(pthread_self(), "SupReconnect");
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_bStop) {
        m_wake.wait_for(guard, m_retryInterval, [this] { return m_bStop; });
        if (m_bStop)
            break;
        if (m_bConnected || !m_bAllowed)
            continue;
        guard.unlock();
        const bool allDone = ReconnectFirst();
        guard.lock();
        if (allDone && !m_bConnected) {
            m_bConnected = true;
            Log(L"CReconnectThread::DBReconnect", LOG_LEVEL_INFO, L"Database reconnect - SUCCESS -");
            ::PostMessage(m_mainWindow, WMS_DB_RECONNECTED, 0, 0);
        }
    }
}
