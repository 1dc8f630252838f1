#pragma once
// CQorLogonSettings: how this platform checks logons and reaches directories.
// Process-wide; read from the program's ini (CCurrentAppVersion's
// GetIniFullPath, section "Logon") on first use unless a program or a test
// set them before. Values not in the ini keep their defaults:
//
//   PamService=login          PAM service whose stack checks account logons
//                             (CQorUserProfile). "login" exists on every
//                             system; an administrator may install a service
//                             file of the program's own (e.g.
//                             /etc/pam.d/qor-supervisor) and name it here.
//   PamConfDir=               folder of PAM service files to use instead of
//                             the system's (pam_start_confdir); empty = the
//                             system's /etc/pam.d.
//   LdapAllowPlainBind=0      1 lets a simple bind send its password over a
//                             connection without TLS when the server offers
//                             no StartTLS. Off by default.
//   LdapCACertFile=           PEM file of the certificate authorities that
//                             directory servers are checked against; empty =
//                             the system's trust store (ldap.conf TLS_CACERT).
//   LdapTimeoutSec=30         connect and operation time-out of directory
//                             calls, in seconds (1 to 3600).
//   DirectoryURI=             directory searched for users (CQorADUsers), as
//                             LDAP URIs ("ldaps://dc1.example.com"); empty =
//                             the system's default (ldap.conf URI).
//   DirectoryBaseDN=          search base; empty = the server's
//                             defaultNamingContext, else its first
//                             namingContexts value.
//   DirectoryUserFilter=(&(objectClass=user)(objectCategory=person))
//                             the filter that selects user objects.
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct CQorLogonSettings
{
    CString m_strPamService = L"login";
    CString m_strPamConfDir;
    BOOL m_bLdapAllowPlainBind = FALSE;
    CString m_strLdapCACertFile;
    int m_nLdapTimeoutSec = 30;
    CString m_strDirectoryURI;
    CString m_strDirectoryBaseDN;
    CString m_strDirectoryUserFilter = L"(&(objectClass=user)(objectCategory=person))";

    // The settings in force: loaded from the program's ini on the first call
    // unless Set came first.
    static CQorLogonSettings Get();
    // Replaces the settings in force (out-of-range values are clamped).
    static void Set(const CQorLogonSettings& settings);
    // The values of that ini file over the defaults.
    static CQorLogonSettings LoadFromIni(const CString& iniPath);
};
