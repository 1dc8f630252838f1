#pragma once
// Directory users (the attribute names AD_cn ... AD_Domain and the type
// descriptions are in qorconstants.h): CQorADUsers::FindUsers searches the user objects that
// match a text, SearchME fetches the entry of one account; each entry found
// is a CADUser, attribute names with text values.
//
// On this platform the directory is any LDAP server reached with OpenLDAP's
// libldap (qorldapconnection.h), named by the DirectoryURI setting (empty =
// the system's ldap.conf URI). The request's user name and password bind to
// it by a simple bind over TLS (the user name as the bind name: a DN, or for
// Active Directory user@domain or DOMAIN\user; an empty password with a user
// name is refused); an empty user name searches anonymously. The search
// root is the DirectoryBaseDN setting, else the server's
// defaultNamingContext, else its first namingContexts value; the global
// catalog is not used. Results are read in pages (RFC 2696) so every entry
// arrives.
//
// The search text is escaped as a filter value (RFC 4515) before it goes
// into the filter, so "*", "(" and ")" in it match themselves. The user
// object filter is the DirectoryUserFilter setting, by default
// "(&(objectClass=user)(objectCategory=person))".
//
// Values are converted by the syntax the server's schema gives the attribute
// (Boolean and postal address: not stored; integer: unsigned 32-bit
// decimal; Active Directory large integer: signed 64-bit decimal; octet
// string: the first 16 bytes as a GUID, shorter values as upper-case hex;
// generalized or UTC time: "UTC:%Y-%m-%d %H:%M:%S" or "Invalid DateTime";
// security descriptor, DN with binary or string: the type's description;
// anything else: the texts joined by ";"). Without a readable schema a table
// of well-known Active Directory attributes decides, and values that are
// not UTF-8 text count as octet strings. Each entry also gets
// "distinguishedName" and "name" (the value of its first RDN) when the
// server does not send them, and, when all attributes were asked for,
// "ADsPath" = "LDAP://<server>/<DN>".
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorconstants.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CArchive;
class CLOGGER;

class CADUser
{
public:
    CADUser();
    CADUser(const CADUser& other);
    CADUser& operator=(const CADUser& other);
    virtual ~CADUser();

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Also stores the host of an "ADsPath" value (between "//" and the next
    // "/") under "Domain".
    void SetAt(const CString& name, const CString& value);
    BOOL Lookup(const CString& name, CString& value) const { return m_map.Lookup(name, value); }
    CString GetValue(const CString& name) const;
    CString& operator[](const CString& name) { return m_map[name]; }
    BOOL RemoveKey(const CString& name) { return m_map.RemoveKey(name); }
    void RemoveAll() { m_map.RemoveAll(); }
    BOOL IsEmpty() const { return m_map.IsEmpty(); }
    INT_PTR GetCount() const { return m_map.GetCount(); }
    INT_PTR GetSize() const { return m_map.GetSize(); }
    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& position, CString& name, CString& value) const
    {
        m_map.GetNextAssoc(position, name, value);
    }

    CString Format() const;
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CMapStringToString m_map;
};

class CQorADData
{
public:
    CQorADData();
    explicit CQorADData(const CString& filter);
    CQorADData(const CQorADData& other);
    CQorADData& operator=(const CQorADData& other);
    virtual ~CQorADData();

    const CString& GetError() const { return m_strError; }
    void SetError(const CString& error) { m_strError = error; }
    const CString& GetFilter() const { return m_strFilter; }
    void SetFilter(const CString& filter) { m_strFilter = filter; }
    const CString& GetUserName() const { return m_strUserName; }
    void SetUserName(const CString& user) { m_strUserName = user; }
    const CString& GetPassword() const { return m_strPassword; }
    void SetPassword(const CString& password);
    int GetVerbose() const { return m_nVerbose; }
    void SetVerbose(int verbose) { m_nVerbose = verbose; }

private:
    CString m_strError;
    CString m_strFilter;
    CString m_strUserName;
    CString m_strPassword;
    int m_nVerbose;
};

class CQorADUsers : public CArray<CADUser*, CADUser*>
{
public:
    // The longest filter sent; a longer one is refused with E_INVALIDARG.
    static constexpr int MAX_FILTER_LENGTH = 519;

    explicit CQorADUsers(int unused = 0);
    ~CQorADUsers() override;
    CQorADUsers(const CQorADUsers&) = delete;
    CQorADUsers& operator=(const CQorADUsers&) = delete;

    CQorError FindUsers(CQorADData& request, boost::intrusive_ptr<CLOGGER> logger);
    CQorError SearchME(const CString& user, const CString& password, CADUser& entry,
                       boost::intrusive_ptr<CLOGGER> logger);
    // "name=value" and U+00BA for each of cn, name, distinguishedName,
    // displayName, sAMAccountName, userPrincipalName and ADsPath the entry has.
    CString GetData(int index) const;
    CString GetValue(const CString& name, int index) const;
    void Clear();

    // The filter FindUsers sends for that search text.
    static CString BuildFilter(const CString& text, const CString& userObjectFilter);
};
