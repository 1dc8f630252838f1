#pragma once
// CFileLocker: holds the lock file "<path>.lock" open while this process
// works on <path>, so that other processes of the suite (on this machine or
// on a shared folder) see the claim. Two lockers of one path exclude each
// other whatever their share type, as on the original platform, where the
// lock file's delete-on-close open asked for delete access that no holder
// shares; readers that merely open the lock file are refused by an exclusive
// lock and allowed by a shared one.
//
// The claim is an open-file-description lock (OFD), which the kernel drops
// when the holder ends, however it ends. The file itself is removed by its
// holder on release; a file left behind by a killed holder is taken over by
// the next locker and removed by it. Nothing is deleted that this object did
// not lock: a file is removed only while held.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CFileLocker
{
public:
    enum SHARE_TYPE : int {
        SHARE_EXCLUSIVE = 0,  // opened for reading and writing, nothing shared
        SHARE_READ = 1,       // opened for reading, reading shared
    };

    // With lockNow a lock is tried at once (see HasLock). An empty path locks
    // nothing, ever.
    CFileLocker(const CString& path, DWORD timeoutMs, SHARE_TYPE shareType, BOOL lockNow);
    // A copy has the same path, time-out and share type, and holds no lock:
    // a lock has one owner.
    CFileLocker(const CFileLocker& other);
    CFileLocker& operator=(const CFileLocker& other);
    // As UnLockFile.
    virtual ~CFileLocker();

    // Tries, every 10 ms until timeoutMs has passed (at least once), while
    // another holder has the file; TRUE when the lock is held. Any share type
    // other than the two above fails without touching the file system.
    BOOL LockFile();
    // Releases the lock and removes the lock file; without a lock of its own
    // the file is removed only when no one holds it. Always TRUE.
    BOOL UnLockFile();
    BOOL HasLock() const { return m_fd >= 0 ? TRUE : FALSE; }
    CString GetLockerFileName() const { return m_lockPath; }
    static CString GetFileExt();

private:
    SHARE_TYPE m_shareType;
    CString m_lockPath;
    DWORD m_timeoutMs;
    int m_fd = -1;
};
