#include "sharedcore/framework/zunlockengine.h"

#include <climits>
#include <ctime>

#include "dbaccess/core/qorerrordb.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

// -1 for an unreachable database, 0 for another failure, 1 on success.
int Outcome(const CQorError& error)
{
    if (error.IsSuccess())
        return 1;
    return QorIsDatabaseDown(error) ? -1 : 0;
}

int Write(CQorDBConnection& db, const CString& sql, std::initializer_list<CQorDBVariantPtr> params)
{
    boost::intrusive_ptr<CQorDBWrite> write = db.CreateDBWrite(sql, std::vector<CQorDBVariantPtr>(params), CString(), 0);
    if (!write)
        return db.IsOpen() ? 0 : -1;
    const CQorError result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    return Outcome(result);
}

// The count, or -1 (unreachable) / -2 (failed).
int Count(CQorDBConnection& db, const CString& sql, std::initializer_list<CQorDBVariantPtr> params)
{
    boost::intrusive_ptr<CQorDBRead> read = db.CreateDBRead(sql, CString(), 0);
    if (!read)
        return db.IsOpen() ? -2 : -1;
    for (const auto& p : params)
        read->AddInputParam(p);
    const CQorError result = read->Execute(nullptr, INT_MAX, 0);
    int count = -2;
    if (result.IsSuccess() && !read->IsEndOfData()) {
        CString text;
        int null = 0;
        read->GetFieldValue(0, text, null);
        count = null ? 0 : static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
    } else if (result.IsFailed()) {
        count = QorIsDatabaseDown(result) ? -1 : -2;
    }
    read->Close();
    return count;
}

CQorDBVariantPtr Int(int value)
{
    return CQorDBVariantPtr(new CQorDBVariant(static_cast<long long>(value)));
}

// Lock dates are UTC, written as "YYYY-MM-DD HH:MM:SS", so that programs in
// different time zones agree on when a lock lapses.
CQorDBVariantPtr Time(const CQorTime& value)
{
    const std::time_t t = static_cast<std::time_t>(value.GetTime());
    std::tm parts{};
    gmtime_r(&t, &parts);
    CString text;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour, parts.tm_min, parts.tm_sec);
    return CQorDBVariantPtr(new CQorDBVariant(text));
}

void Report(const wchar_t* function, int resource, int sub, int locker, const wchar_t* what)
{
    CString text;
    text.Format(L"Resource %d/%d, locker %d: %s", resource, sub, locker, what);
    GetSharedCoreLog().LogDirect(L"CZunLockEngine", function, LOG_LEVEL_WARNING, text);
}

}  // namespace

CZunLockEngine& CZunLockEngine::GetInstance()
{
    static CZunLockEngine engine;
    return engine;
}

int CZunLockEngine::LockResource(CQorDBConnection* db, int resource, int locker, int lapseSeconds, int sub)
{
    if (db == nullptr || locker == -1)
        return 0;
    const CQorTime now = CQorTime::GetCurrentTime();
    const CQorTime lapsed(now.GetTime() - (lapseSeconds > 0 ? lapseSeconds : 0));
    int rc = Write(*db,
                   L"DELETE FROM tblResourceLock WHERE ResourceID=? AND SubResourceID=? AND "
                   L"(LockerID=-1 OR LockerID=? OR LockDate<?)",
                   {Int(resource), Int(sub), Int(locker), Time(lapsed)});
    if (rc != 1)
        return rc;
    const int others = Count(*db, L"SELECT COUNT(*) FROM tblResourceLock WHERE ResourceID=? AND SubResourceID=?",
                             {Int(resource), Int(sub)});
    if (others == -1)
        return -1;
    if (others != 0)
        return 0;
    // The primary key refuses a competitor that inserted in between.
    rc = Write(*db, L"INSERT INTO tblResourceLock (ResourceID,SubResourceID,LockerID,LockDate) VALUES (?,?,?,?)",
               {Int(resource), Int(sub), Int(locker), Time(now)});
    return rc;
}

int CZunLockEngine::ReLockResource(CQorDBConnection* db, int resource, int locker, int sub)
{
    if (db == nullptr || locker == -1)
        return 0;
    const int rc = Write(*db,
                         L"UPDATE tblResourceLock SET LockDate=? WHERE ResourceID=? AND SubResourceID=? AND LockerID=?",
                         {Time(CQorTime::GetCurrentTime()), Int(resource), Int(sub), Int(locker)});
    if (rc != 1)
        return rc;
    const int held = Count(*db,
                           L"SELECT COUNT(*) FROM tblResourceLock WHERE ResourceID=? AND SubResourceID=? AND "
                           L"LockerID=?",
                           {Int(resource), Int(sub), Int(locker)});
    if (held == -1)
        return -1;
    return held > 0 ? 1 : 0;
}

int CZunLockEngine::UnlockResource(CQorDBConnection* db, int resource, int locker, int sub)
{
    if (db == nullptr)
        return 0;
    return Write(*db, L"DELETE FROM tblResourceLock WHERE ResourceID=? AND SubResourceID=? AND LockerID=?",
                 {Int(resource), Int(sub), Int(locker)});
}

CAutoZunLockEngine::CAutoZunLockEngine(CQorDBConnection* db, int resource, int owner, int sub)
    : m_db(db), m_resource(resource), m_owner(owner), m_sub(sub)
{
}

CAutoZunLockEngine::~CAutoZunLockEngine()
{
    Unlock();
}

int CAutoZunLockEngine::AutoLock(Handle& handle, CQorDBConnection* db, int resource, int owner, int lapseSeconds,
                                 int sub)
{
    handle.reset();
    const int rc = CZunLockEngine::GetInstance().LockResource(db, resource, owner, lapseSeconds, sub);
    if (rc != 1)
        return rc;
    handle.reset(new CAutoZunLockEngine(db, resource, owner, sub));
    return 1;
}

BOOL CAutoZunLockEngine::IsLocked()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_locked)
        return FALSE;
    const int rc = CZunLockEngine::GetInstance().ReLockResource(m_db.get(), m_resource, m_owner, m_sub);
    if (rc == 0) {
        m_locked = false;
        Report(L"IsLocked", m_resource, m_sub, m_owner, L"the lock was lost");
        return FALSE;
    }
    // An unreachable database leaves the question open; the lock counts
    // as held until the database says otherwise.
    return TRUE;
}

void CAutoZunLockEngine::Unlock()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_locked)
        return;
    m_locked = false;
    CZunLockEngine::GetInstance().UnlockResource(m_db.get(), m_resource, m_owner, m_sub);
}
