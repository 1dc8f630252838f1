#pragma once
// CAccessMsk: the access a file or folder grants, as a Windows-style access
// mask, and CanDo, which says whether an operation is allowed and whether
// only more rights would allow it.
//
// On this platform the mask comes from faccessat on the item and its parent
// folder: CURRENT_PROCESS asks with the effective ids (AT_EACCESS),
// CURRENT_USER with the real ids, i.e. the logged-on user. Deleting needs
// write and search rights on the parent (and, with the sticky bit, owning
// the item or the folder).
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogWriter;

class CAccessMsk
{
public:
    enum { CURRENT_PROCESS = 0, CURRENT_USER = 1 };

    CAccessMsk(const CString& path, CLogWriter* logWriter);

    // ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (as HRESULT) for a missing
    // item or folder; E_INVALIDARG for an unknown user type. A failure keeps
    // the previous mask.
    CQorError Init(int userType);

    DWORD GetMask() const { return m_dwMask; }
    int GetUserType() const { return m_nUserType; }
    const CString& GetPath() const { return m_strPath; }

private:
    void LogError(const CString& function, const CString& message) const;

    CString m_strPath;
    CLogWriter* m_pLogWriter;
    DWORD m_dwMask;
    int m_nUserType;
};

typedef BOOL (*AccessTestFn)(DWORD mask, CString* name);

BOOL CanRead(DWORD mask, CString* name = nullptr);
BOOL CanWrite(DWORD mask, CString* name = nullptr);
BOOL CanDelete(DWORD mask, CString* name = nullptr);
BOOL CanWriteAttributes(DWORD mask, CString* name = nullptr);
BOOL CanReadAttributes(DWORD mask, CString* name = nullptr);

// FALSE only when the user lacks the right; sets *needsElevation (never
// clears it) when the process lacks a right the user has or a mask could not
// be read. Empty slots are filled with new objects the caller deletes.
BOOL CanDo(const CString& path, AccessTestFn test, BOOL* needsElevation, CLogWriter* logWriter,
           CAccessMsk** userSlot, CAccessMsk** processSlot);
