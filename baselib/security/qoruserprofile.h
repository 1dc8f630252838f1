#pragma once
// CQorUserProfile: logs an account on with its name, domain and password,
// optionally opens the account's session ("profile") and builds its
// environment, and undoes all of it again.
//
// On this platform a logon is a PAM transaction: the service named by
// CQorLogonSettings (default "login") authenticates the user and checks the
// account (pam_authenticate, pam_acct_mgmt); the token is the PAM handle of
// that transaction. Loading the profile establishes the credentials and opens
// a PAM session (pam_setcred, pam_open_session); the environment block is the
// PAM environment over HOME, USER, LOGNAME, SHELL and PATH of the account;
// the profile directory is the account's home directory.
//
// The name handed to PAM is the user alone when the domain is empty, ".",
// "localhost" or this computer's host name, and "user@domain" otherwise (the
// form sssd and winbind accept for directory accounts).
//
// An empty password is refused without asking PAM (ERROR_LOGON_FAILURE), as
// network logons with blank passwords are refused by default on Windows.
// Passwords are never logged and are cleared from memory on Logoff.
//
// PAM failures become Win32 errors: wrong password or unknown user 1326
// (ERROR_LOGON_FAILURE), expired account 1793, password must change 1907,
// account restriction 1327, too many tries 1909, authentication source
// unavailable 1311, memory 8, a broken PAM configuration 1610, anything else
// 1359.
#include <memory>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogWriter;

class CQorUserProfile : public virtual CReferenceCount
{
public:
    explicit CQorUserProfile(CLogWriter* log);
    ~CQorUserProfile() override;

    CQorUserProfile(const CQorUserProfile&) = delete;
    CQorUserProfile& operator=(const CQorUserProfile&) = delete;

    CQorError Logon(const CString& user, const CString& domain, const CString& password, bool noProfile);
    void Logoff();

    const CString& GetUserName() const { return m_strUser; }
    const CString& GetUserDomain() const { return m_strDomain; }
    const CString& GetUserPassword() const { return m_strPassword; }
    // The PAM handle of the logon (pam_handle_t*); null when not logged on.
    HANDLE GetToken() const { return m_hToken; }
    // The environment block: a null-terminated array of "NAME=value" texts
    // (UTF-8), as posix_spawn takes it; null when none was built. Owned by
    // this object.
    char** GetEnv() const { return m_pEnv; }
    const CString& GetUPD() const { return m_strUPD; }
    BOOL HasUPD() const { return m_bUPD; }
    BOOL IsLoggedOn() const { return m_bLogon; }

    // The name PAM is asked about for that user and domain.
    static CString PamUserName(const CString& user, const CString& domain);

    struct CConversation;

protected:
    // Empties the members without releasing anything.
    void Clear();

private:
    void LoadProfile();
    void BuildEnvironment();
    void ReadProfileDirectory();

    CLogWriter* m_pLog;
    CString m_strUser;
    CString m_strDomain;
    CString m_strPassword;
    HANDLE m_hToken;
    HANDLE m_hProfile;
    char** m_pEnv;
    CString m_strUPD;
    BOOL m_bUPD;
    BOOL m_bLogon;
    // What PAM's conversation answers with; lives as long as the handle.
    std::unique_ptr<CConversation> m_conversation;
};
