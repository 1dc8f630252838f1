#pragma once
// Directory logons. An account written user "@" domain is checked either by
// an LDAP bind against the directory profile whose name is the domain, or by
// an account logon (CQorUserProfile) in that domain.
//
// CLDAPProfile: one directory server with its connection and authentication
// settings; archive form (version 1): version byte, name, use-SSL (32-bit),
// server, port (16-bit), principal, authentication type (32-bit, version 1
// only; version-0 profiles read as 128). CLDAPProfilesArray: the list,
// archive form version byte 0, 32-bit count (at most 1000), the profiles.
//
// LDAPBind on this platform (OpenLDAP's libldap, see qorldapconnection.h):
//  - the server text may name several hosts separated by blanks, each
//    possibly with its own port; use-SSL selects ldaps, otherwise StartTLS
//    is required before the password is sent (LdapAllowPlainBind allows a
//    plain bind as a fallback); the server's certificate and host name are
//    checked;
//  - authentication type 1158 (negotiate) becomes a simple bind over TLS
//    with the name user@<server text>, the user-principal form Active
//    Directory accepts (a user name holding a "\" is sent as it is); every
//    other type binds with the principal in which each "__UID__" is
//    replaced by the user name, escaped as a DN value (RFC 4514) when the
//    principal is a distinguished name (it holds "=");
//  - an empty user name or an empty password gives LDAP 49 (invalid
//    credentials) without contacting anything: a simple bind with an empty
//    password would be an anonymous bind that succeeds.
// Passwords are never logged.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/security/qorerrordescriptionldap.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CLogWriter;
class CSmartBuffer;

// "@", between user and domain (defined with the application identity).
extern const wchar_t* const ACTIVE_DIRECTORY_SEPARATOR;

class CLDAPProfile
{
public:
    static constexpr int AUTH_SIMPLE = 128;       // 0x80
    static constexpr int AUTH_NEGOTIATE = 1158;   // 0x486

    CLDAPProfile();
    CLDAPProfile(const CString& name, int useSSL, const CString& server, USHORT port, const CString& principal,
                 int authType);
    CLDAPProfile(const CLDAPProfile&) = default;
    CLDAPProfile& operator=(const CLDAPProfile&) = default;
    virtual ~CLDAPProfile();

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    const CString& GetProfileName() const { return m_strProfileName; }
    void SetProfileName(const CString& name) { m_strProfileName = name; }
    int GetUseSSL() const { return m_bUseSSL; }
    void SetUseSSL(int useSSL) { m_bUseSSL = useSSL; }
    const CString& GetLDAPServer() const { return m_strLDAPServer; }
    void SetLDAPServer(const CString& server) { m_strLDAPServer = server; }
    USHORT GetLDAPPort() const { return m_nLDAPPort; }
    void SetLDAPPort(USHORT port) { m_nLDAPPort = port; }
    const CString& GetPrincipal() const { return m_strPrincipal; }
    void SetPrincipal(const CString& principal) { m_strPrincipal = principal; }
    int GetAuthType() const { return m_nAuthType; }
    void SetAuthType(int authType) { m_nAuthType = authType; }

    // All six members, texts with case.
    bool operator==(const CLDAPProfile& other) const;
    bool operator!=(const CLDAPProfile& other) const { return !(*this == other); }

    virtual CQorError SerializeQor(CArchive& ar);

    // The name a simple bind uses for that user (see above).
    CString GetBindName(const CString& user) const;

private:
    CString m_strProfileName;
    int m_bUseSSL;
    CString m_strLDAPServer;
    USHORT m_nLDAPPort;
    CString m_strPrincipal;
    int m_nAuthType;
};

class CLDAPProfilesArray
{
public:
    static constexpr DWORD MAX_PROFILES = 1000;

    CLDAPProfilesArray();
    CLDAPProfilesArray(const CLDAPProfilesArray& other);
    CLDAPProfilesArray& operator=(const CLDAPProfilesArray& other);
    ~CLDAPProfilesArray();

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetCount() const { return static_cast<int>(m_arr.GetCount()); }
    int GetSize() const { return static_cast<int>(m_arr.GetSize()); }
    // An invalid index raises CInvalidArgException.
    CLDAPProfile& GetAt(int index) { return m_arr.GetAt(index); }
    const CLDAPProfile& GetAt(int index) const { return m_arr.GetAt(index); }
    CLDAPProfile& operator[](int index) { return m_arr.GetAt(index); }
    const CLDAPProfile& operator[](int index) const { return m_arr.GetAt(index); }
    int Add(const CLDAPProfile& profile) { return static_cast<int>(m_arr.Add(profile)); }
    void RemoveAt(int index, int count = 1) { m_arr.RemoveAt(index, count); }
    void RemoveAll() { m_arr.RemoveAll(); }
    void SetSize(int size, int growBy = -1) { m_arr.SetSize(size, growBy); }

    // Names compare ignoring case.
    BOOL RemoveByName(const CString& name);
    BOOL Find(const CString& name, CLDAPProfile& profile) const;

    bool operator==(const CLDAPProfilesArray& other) const;
    bool operator!=(const CLDAPProfilesArray& other) const { return !(*this == other); }

    virtual CQorError SerializeQor(CArchive& ar);

    // Empties the list and reads it from the buffer's read position; a null
    // buffer gives TRUE and an empty list; FALSE (and an empty list) when the
    // data is not a valid list.
    BOOL LoadLDAPProfiles(CSmartBuffer* buffer);
    // A new buffer holding exactly the list's archive form; null on failure.
    boost::intrusive_ptr<CSmartBuffer> SaveLDAPProfiles();

private:
    CArray<CLDAPProfile> m_arr;
};

// Checks the user's password against the profile's directory by a bind.
// Success is code 0; failures are LDAP_ERROR values, logged at level Error
// with the source function "LDAPBind".
CQorError LDAPBind(const CString& user, const CString& password, const CLDAPProfile& profile, CLogWriter* log);

// Checks an account "user@domain": by LDAPBind when a profile is named
// `domain` (ignoring case), otherwise by an account logon without profile.
// `isDirectoryAccount` is 1 for such two-part accounts; any other account
// (no "@", or more than one) gives 0 and success without a check, for the
// caller to check against its own database.
CQorError ValidateUserCredential(const CLDAPProfilesArray& profiles, const CString& account,
                                 const CString& password, int& isDirectoryAccount, CLogWriter* log);
// Without profiles: every two-part account is an account logon that also
// loads the profile.
CQorError ValidateUserCredential(const CString& account, const CString& password, int& isDirectoryAccount,
                                 CLogWriter* log);
