#pragma once
// CUniqueAppInstance: tells a program whether another copy of it already
// runs within a scope (the system, the desktop, the logon session or the user
// account). The guard is an exclusive flock on a lock file named after the
// program's chosen name and the scope; the object holds the lock for its
// lifetime, so a program keeps it for its whole run. The kernel drops the
// lock when the process ends, however it ends.
//
// Lock files: system scope in /run/lock (QOR_SYSTEM_LOCK_DIR overrides it),
// readable by everyone so that any user's copy can test the same lock; the
// other scopes in the user's $XDG_RUNTIME_DIR (else /run/user/<uid>, else an
// owner-only folder in /tmp), owner-only.
#include "platform/cstring.h"
#include "platform/wintypes.h"

enum APP_UNIQUENESS_TYPE : int {
    UNIQUE_TO_SYSTEM = 0,
    UNIQUE_TO_DESKTOP = 1,
    UNIQUE_TO_SESSION = 2,
    UNIQUE_TO_TRUSTEE = 3,
};

class CUniqueAppInstance
{
public:
    CUniqueAppInstance(const CString& name, APP_UNIQUENESS_TYPE type);
    ~CUniqueAppInstance();
    CUniqueAppInstance(const CUniqueAppInstance&) = delete;
    CUniqueAppInstance& operator=(const CUniqueAppInstance&) = delete;

    // TRUE when no other instance was found; fixed at construction.
    BOOL IsUniqueAppInstance() const { return m_bAnotherInstance ? FALSE : TRUE; }

protected:
    // The name of the guard:
    //   system   "Global\" + name
    //   desktop  name + "-" + the display (WAYLAND_DISPLAY, else DISPLAY), or
    //            name + "-Win9x" when there is none
    //   session  name + "-%08x%08x" of the logon session (high, low part)
    //   user     name + "-%s-%s" of the domain (USERDOMAIN, else the host
    //            name) and the user name; the name alone without a user name
    //   other    the name as given
    static CString CreateExclusionName(const CString& name, APP_UNIQUENESS_TYPE type);
    // The lock file of a guard name: the scope's folder and "qor-" followed
    // by the name (without "Global\") with every byte outside letters,
    // digits, '.', '_' and '-' written as %XX, then ".lock".
    static CString GetLockFilePath(const CString& exclusionName, APP_UNIQUENESS_TYPE type);

private:
    int m_lockFd = -1;  // -1 when the lock file could not be opened
    BOOL m_bAnotherInstance = FALSE;
};
