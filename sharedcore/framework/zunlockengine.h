#pragma once
// Resource locks shared by every program on the centre database, in table
// tblResourceLock(ResourceID, SubResourceID, LockerID, LockDate) whose
// primary key (ResourceID, SubResourceID) lets only one locker hold a
// resource. A holder refreshes its LockDate (UTC) with ReLockResource; a
// lock whose LockDate is older than its lapse belongs to a holder presumed
// dead and is taken over by the next LockResource.
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"

class CQorDBConnection;

class CZunLockEngine
{
public:
    static CZunLockEngine& GetInstance();

    // 1 when this locker holds the lock, 0 when another holds it (or a
    // statement failed, or the locker is -1 or there is no database), -1
    // when the database is unreachable.
    int LockResource(CQorDBConnection* db, int resource, int locker, int lapseSeconds, int sub = -1);
    // 1 only while this locker still holds the lock (its date refreshed), 0
    // when it lost it, -1 when the database is unreachable.
    int ReLockResource(CQorDBConnection* db, int resource, int locker, int sub = -1);
    // 1 when the statement ran.
    int UnlockResource(CQorDBConnection* db, int resource, int locker, int sub = -1);

private:
    CZunLockEngine() = default;
};

// A lock held as long as its handle lives.
class CAutoZunLockEngine : public virtual CReferenceCount
{
public:
    using Handle = boost::intrusive_ptr<CAutoZunLockEngine>;

    ~CAutoZunLockEngine() override;

    // 0 when another owner holds the lock, -1 on error, 1 when taken; the
    // handle then holds it until released or destroyed.
    static int AutoLock(Handle& handle, CQorDBConnection* db, int resource, int owner, int lapseSeconds = 3600,
                        int sub = -1);
    // Whether the handle still holds the lock: refreshes it, and a lost lock
    // is reported (logged) and forgotten.
    BOOL IsLocked();
    void Unlock();

private:
    CAutoZunLockEngine(CQorDBConnection* db, int resource, int owner, int sub);

    boost::intrusive_ptr<CQorDBConnection> m_db;
    int m_resource;
    int m_owner;
    int m_sub;
    bool m_locked = true;
    std::mutex m_lock;
};
