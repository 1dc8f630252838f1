#pragma once
// CUserAccount: an account named by domain and user, with its password and
// its security identifier (SID), the credential object of the whole system.
//
// Text forms: full (GetUAC) domain ÷ user ÷ password, short (GetShortUAC)
// domain ÷ user, user-at-domain (GetUserDomain) user@domain or the user alone.
// Archive form: version byte 0, then domain, user and password as MFC archive
// strings (the SID is not stored). Buffer form (static Save/Load): a 32-bit
// count, then each account's archive form.
//
// On this platform accounts are resolved through the system's user and group
// databases (getpwnam, getgrnam: local files, LDAP or AD through NSS). A SID
// is the text form Samba gives Unix ids, so it is stable for an account:
//   user  -> "S-1-22-1-<uid>"
//   group -> "S-1-22-2-<gid>"
// FromCurrentUser takes the effective user of the process; a name in
// "user@domain" form (sssd, winbind) is split at its first "@", otherwise the
// domain is the computer's short host name (as Windows names local accounts).
//
// The password is held in the clear while the object lives; it is cleared
// from memory when it is replaced and when the object goes.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CSmartBuffer;

class CUserAccount : public CGenericData
{
public:
    // The separator of the text forms, U+00F7.
    static const wchar_t m_pszSep[2];

    CUserAccount();
    CUserAccount(const CString& domain, const CString& user, const CString& password);
    // A copy starts with an empty SID (it is looked up again on demand).
    CUserAccount(const CUserAccount& other);
    // Takes domain, user, password and the SID, so the SID always belongs to
    // the account named.
    CUserAccount& operator=(const CUserAccount& other);
    ~CUserAccount() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetUAC(const CString& domain, const CString& user, const CString& password);

    const CString& GetDomain() const { return m_strDomain; }
    const CString& GetUser() const { return m_strUser; }
    const CString& GetPassword() const { return m_strPassword; }
    const CString& GetSID() const { return m_strSID; }
    // Changing the domain or the user drops a cached SID of the old name.
    void SetDomain(const CString& domain);
    void SetUser(const CString& user);
    void SetPassword(const CString& password);
    void SetSID(const CString& sid) { m_strSID = sid; }

    CString GetUAC() const;
    CString GetShortUAC() const;
    CString GetUserDomain() const;

    // Exactly three ÷-separated parts become domain, user and password;
    // anything else leaves the account unchanged.
    void FromString(const CString& text);
    // User and domain of the effective user of the process; password and SID
    // are not touched (the SID is dropped when the name changes).
    void FromCurrentUser();
    // The cached SID, looked up first when the cache is empty: "domain\user"
    // when there is a domain, then the user name alone; empty when unknown.
    CString GetAndUpdateSID();

    // Domain and user ignoring case, password with case; not the SID.
    bool operator==(const CUserAccount& other) const;
    bool operator!=(const CUserAccount& other) const { return !(*this == other); }

    virtual CQorError SerializeQor(CArchive& ar);

    CQorError Save(CSmartBuffer* buffer);
    CQorError Load(CSmartBuffer* buffer);
    static CQorError Save(const CArray<CUserAccount>& accounts, CSmartBuffer* buffer);
    // Appends to the array; the entries already there stay.
    static CQorError Load(CArray<CUserAccount>& accounts, CSmartBuffer* buffer);

    // The SID text of a user or group name, empty when the system knows no
    // such name.
    static CString LookupSID(const CString& name);

protected:
    void UserAccount(const CString& domain, const CString& user, const CString& password)
    {
        SetUAC(domain, user, password);
    }
    CQorError Serialize0(CArchive& ar);

private:
    CString m_strDomain;
    CString m_strUser;
    CString m_strPassword;
    CString m_strSID;
};

using CUserAccountPtr = boost::intrusive_ptr<CUserAccount>;
