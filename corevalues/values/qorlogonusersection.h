#pragma once
// CQorLogonUserSection: a ready-made section holding the credentials of one
// login (user name, password, domain name, host name) that sits in any
// settings tree and is stored with it. The password is never kept in clear
// text inside the tree: it is stored as the hex cipher text of a CStringEnc
// under LOGON_ENCRYPT_KEY (two-key triple DES).
//
// The key is the MD5 digest of the login pass phrase, a setting of the
// installation: "PassPhrase" in section "Login" of
// <ProgramData>/Brantis Data/security.ini (one file for every program of the
// installation, so the updater and the supervisor share the key), or what the
// program sets with QorSetLogonPassPhrase before the first password is stored
// or read; without either, the built-in default. Data
// stored under one pass phrase reads back only under the same one. The pass
// phrase and the key are never logged.
#include <boost/intrusive_ptr.hpp>

#include "baselib/security/qorcipher.h"
#include "corevalues/values/qorpropertybag.h"
#include "platform/cstring.h"

// The process-wide login key, also used by other libraries (the updater).
// Filled by QorMakeLogonEncryptKey, which the library's load-time registrar
// calls; code of this library reaches it through QorGetLogonEncryptKey, which
// makes it first when needed.
extern QOR_KEY_ENC<16> LOGON_ENCRYPT_KEY;

// Derives LOGON_ENCRYPT_KEY from the configured pass phrase (once; later
// calls do nothing unless the pass phrase was changed).
void QorMakeLogonEncryptKey();
const QOR_KEY_ENC<16>& QorGetLogonEncryptKey();
// Replaces the configured pass phrase and derives the key again. Meant for
// start-up, before any thread uses the key.
void QorSetLogonPassPhrase(const CStringA& passPhrase);
// Forgets a pass phrase set by QorSetLogonPassPhrase: the next use reads the
// setting (or the default) again.
void QorResetLogonPassPhrase();
// The ini file that holds the setting.
CString QorGetLogonSettingsPath();

class CQorLogonUserSection : public CQorPropertyBag
{
public:
    enum : int {
        ID_USER_NAME = 0,
        ID_PASSWORD = 1,
        ID_DOMAIN_NAME = 2,
        ID_HOST_NAME = 3,
    };
    static constexpr DWORD kFixedFlags = 0x7000;

    explicit CQorLogonUserSection(int id);
    ~CQorLogonUserSection() override;

    // The factory registered for property type 3 (id -1).
    static boost::intrusive_ptr<CQorProperty> ConstructCQorLogonUserSection();

    // Getters give the empty text for a missing property or value; setters
    // give 0 when their property is missing (a stored section may lack it).
    CString GetUserNameW() const;
    int SetUserName(const wchar_t* userName);
    CString GetDomainName() const;
    int SetDomainName(const wchar_t* domainName);
    // Empty when the stored host is "localhost" (any case): connect locally.
    CString GetHostNameConnect() const;
    // "localhost" when no host is stored.
    CString GetHostNameDisplay() const;
    int SetHostName(const wchar_t* hostName);
    // The decrypted password; empty when none is stored or the stored text
    // is no cipher text.
    CString GetPassword() const;
    // Stores the cipher text; 0, with the stored password unchanged, when
    // the property is missing or the encryption fails.
    int SetPassword(const wchar_t* password);
    // Name, description, flags and the four values (the password decrypted
    // and encrypted again).
    void CopyDataFrom(CQorLogonUserSection* source);
    void Empty();

protected:
    void ConstructSection();

private:
    CString GetText(int id) const;
    int SetText(int id, const wchar_t* text);
};
