#pragma once
// CQorLdapConnection: one connection to a directory server over OpenLDAP's
// libldap, made the same safe way for credential checks and for searches:
//  - protocol version 3, referrals not chased, the time-outs of
//    CQorLogonSettings;
//  - TLS always with the server's certificate checked (chain and host name,
//    TLS_REQCERT demand) against LdapCACertFile or the system's trust store,
//    whatever ldap.conf, ldaprc or LDAPTLS_* say;
//  - an "ldaps://" server speaks TLS from the start; on an "ldap://" server
//    StartTLS is asked for; when that fails and a password is to be sent, the
//    connection is refused unless LdapAllowPlainBind is set, in which case a
//    fresh plain connection is made;
//  - a simple bind with an empty password is refused (LDAP 49) before
//    anything is sent: the server would take it as an anonymous bind and
//    answer success.
// Results are OpenLDAP result codes; LdapNumberFromOpenLdap turns them into
// the numbers LDAP_ERROR carries.
//
// Escaping of outside text placed into LDAP strings:
//  - LdapEscapeFilterValue: a value inside a search filter (RFC 4515):
//    * ( ) \ and NUL become \2a \28 \29 \5c \00;
//  - LdapEscapeDNValue: an attribute value inside a distinguished name
//    (RFC 4514): " + , ; < > = \ get a backslash, a leading space or "#"
//    and a trailing space too, NUL becomes \00.
#include <functional>
#include <string>
#include <vector>

#include "baselib/security/qorlogonsettings.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct ldap;
struct ldapmsg;

CString LdapEscapeFilterValue(const CString& value);
CString LdapEscapeDNValue(const CString& value);

// The URIs libldap takes for the server text of a profile: every
// blank-separated host, with the port unless the host names its own
// ("host:port", "[v6]:port"), IPv6 addresses in brackets. Empty when a host
// holds characters a host name cannot have (so that the text cannot change
// the URI's meaning).
std::string LdapServerUris(const CString& servers, USHORT port, bool ssl);

class CQorLdapConnection
{
public:
    explicit CQorLdapConnection(const CQorLogonSettings& settings);
    ~CQorLdapConnection();
    CQorLdapConnection(const CQorLdapConnection&) = delete;
    CQorLdapConnection& operator=(const CQorLdapConnection&) = delete;

    // ldap_initialize over the URIs (empty = the system's default URI).
    int Initialize(const std::string& uris);
    // Protocol version 3.
    int SetProtocolVersion();
    // Time-outs, no referrals and the TLS checks.
    int SetSecurityOptions();
    // Opens the connection (the TLS handshake for ldaps) and, for a plain
    // URI, StartTLS as described above. `failedCall` names the call that
    // failed.
    int Connect(bool willSendPassword, CString& failedCall);
    // A simple bind; an empty password is refused with LDAP_INVALID_CREDENTIALS.
    int SimpleBind(const std::string& name, const std::string& password);
    // Stays anonymous (no bind operation is sent).
    bool IsTLS() const { return m_bTLS; }

    // Runs a search and hands each entry to `onEntry`; with a page size above
    // 0 the results are asked for in pages of that size (RFC 2696, not
    // critical), so directories that cap result sizes give every entry.
    // Returns the search's result code; entries received before a failure
    // have been handed over already.
    int Search(const std::string& base, int scope, const std::string& filter,
               const std::vector<std::string>& attributes, int pageSize,
               const std::function<void(ldapmsg* entry)>& onEntry);

    ldap* Handle() const { return m_ld; }
    // "host" of the connected server ("host:port" for other than the
    // standard ports).
    CString ConnectedHost() const;
    // The server's or library's diagnostic text of the last operation.
    CString Diagnostic() const;
    void Close();

private:
    int Reconnect();

    CQorLogonSettings m_settings;
    ldap* m_ld;
    std::string m_uris;
    bool m_bTLS;
};
