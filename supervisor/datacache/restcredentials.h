#pragma once
// The supervisor's REST credentials: the name and the typed password, and
// the REST secret (the password's hash, or the text the server handed out at
// log-on). Built afresh for every request; nothing of it is logged.
#include <mutex>
#include <string>

#include "platform/cstring.h"

class CRestCredentials
{
public:
    static CRestCredentials& GetInstance();

    void SetUserName(const CString& name);
    // The typed password; the secret becomes its hash.
    void SetRestPassword(const CString& password);
    // The decrypted credential from the server's log-on answer.
    void SetServerSecret(const CStringA& secret);
    void SetLoggedIn(bool loggedIn);
    void SetCommandLineLogin(bool given);

    // base64 of "name:password" while the secret is the password's hash,
    // else of "name:secret" (UTF-8), on one line, without "Basic ".
    std::string GetRestBasicAuth() const;
    // 1 when logged in (or given on the command line), a name is known and
    // a password or a secret is.
    int HasLoginCredentials() const;

private:
    mutable std::mutex m_lock;
    CString m_name;
    CString m_password;
    CStringA m_secret;
    bool m_loggedIn = false;
    bool m_commandLine = false;
};
