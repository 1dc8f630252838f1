#pragma once
// CFolderUsage: a marker file "1.<pid>.<user>.qorfolder" in a folder for as
// long as this process uses the folder, and the list of a folder's live users.
// The marker is held with an open-file-description lock (OFD) that the kernel
// drops when the process ends, however it ends; listing a folder removes the
// markers no one holds any more (left behind by ended processes) and lists
// the rest. A marker is removed only while the remover holds it, so a live
// user's marker is never taken away.
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CFolderUsage
{
public:
    struct CFolderUsageData {
        CString user;
        DWORD pid = 0;
    };
    using CFolderUsageArray = CArray<CFolderUsageData, const CFolderUsageData&>;

    CFolderUsage(const CString& user, const CString& folder, BOOL useNow);
    // A copy names the same user and folder and holds no marker: a marker
    // has one owner.
    CFolderUsage(const CFolderUsage& other);
    CFolderUsage& operator=(const CFolderUsage& other);
    // Releases the marker.
    virtual ~CFolderUsage();

    // Creates and holds this process's marker; TRUE when it is held. FALSE
    // (nothing created) for a missing folder, a refused one, or a user name
    // that is not a plain file-name part ('/' or control characters).
    BOOL UseFolder();
    // Removes and releases the marker; always TRUE.
    BOOL ReleaseFolder();
    BOOL HasLocker() const { return m_fd >= 0 ? TRUE : FALSE; }
    CString GetLockerFileName() const { return m_markerPath; }
    static CString GetFileExt();

    // Appends the live users of the folder (the array is not cleared first);
    // markers of ended processes are removed and not listed; a missing folder
    // appends nothing.
    static void GetFolderUsage(const CString& folder, CFolderUsageArray& users);
    // Whether a live user of that name (any letter case) uses the folder.
    static BOOL IsFolderUsedBy(const CString& folder, const CString& user);

private:
    CString m_user;
    DWORD m_pid = 0;
    CString m_folder;
    CString m_markerPath;
    int m_fd = -1;
};
