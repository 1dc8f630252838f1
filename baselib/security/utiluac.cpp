#include "baselib/security/utiluac.h"

BOOL CUtilUAC::m_bIsUsingCommandLine = FALSE;
BOOL CUtilUAC::m_bIsCommandLineHelper = FALSE;

BOOL IsCurrentUser(const CString& user)
{
    return (user.IsEmpty() || user == pszCurrentUser) ? TRUE : FALSE;
}
