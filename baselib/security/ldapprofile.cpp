#include "baselib/security/ldapprofile.h"

#include <ldap.h>

#include <string>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/seexception.h"
#include "baselib/security/qorldapconnection.h"
#include "baselib/security/qorlogonsettings.h"
#include "baselib/security/qoruserprofile.h"
#include "baselib/security/secretwipe.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr const wchar_t* kBindFunction = L"LDAPBind";

CQorError UnknownVersion(int version)
{
    CString message;
    message.Format(L"Unknown serialize version %d", version);
    return CQorError(message);
}

void LogBindFailure(CLogWriter* log, const CString& line)
{
    if (log)
        log->LogDirect(kBindFunction, LOG_LEVEL_ERROR, line);
}

// The account split at every separator, empty parts kept.
CStringArray SplitAccount(const CString& account)
{
    CStringArray parts;
    if (account.IsEmpty())
        return parts;
    const CString separator(ACTIVE_DIRECTORY_SEPARATOR);
    int start = 0;
    for (;;) {
        const int at = account.Find(separator.GetString(), start);
        if (at < 0) {
            parts.Add(account.Mid(start));
            break;
        }
        parts.Add(account.Mid(start, at - start));
        start = at + separator.GetLength();
    }
    return parts;
}

}  // namespace

// ---------------------------------------------------------------- profile

CLDAPProfile::CLDAPProfile() : m_bUseSSL(0), m_nLDAPPort(389), m_nAuthType(AUTH_SIMPLE) {}

CLDAPProfile::CLDAPProfile(const CString& name, int useSSL, const CString& server, USHORT port,
                           const CString& principal, int authType)
    : m_strProfileName(name), m_bUseSSL(useSSL), m_strLDAPServer(server), m_nLDAPPort(port),
      m_strPrincipal(principal), m_nAuthType(authType)
{
}

CLDAPProfile::~CLDAPProfile() = default;

bool CLDAPProfile::operator==(const CLDAPProfile& other) const
{
    return m_strProfileName == other.m_strProfileName && m_bUseSSL == other.m_bUseSSL &&
           m_strLDAPServer == other.m_strLDAPServer && m_nLDAPPort == other.m_nLDAPPort &&
           m_strPrincipal == other.m_strPrincipal && m_nAuthType == other.m_nAuthType;
}

CQorError CLDAPProfile::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_strProfileName << m_bUseSSL << m_strLDAPServer << m_nLDAPPort << m_strPrincipal << m_nAuthType;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version > 1)
            return UnknownVersion(version);
        CString name;
        int useSSL = 0;
        CString server;
        USHORT port = 0;
        CString principal;
        int authType = AUTH_SIMPLE;
        ar >> name >> useSSL >> server >> port >> principal;
        if (version >= 1)
            ar >> authType;
        *this = CLDAPProfile(name, useSSL, server, port, principal, authType);
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

CString CLDAPProfile::GetBindName(const CString& user) const
{
    if (m_nAuthType == AUTH_NEGOTIATE) {
        if (user.Find(L'\\') >= 0)
            return user;
        CString domain = m_strLDAPServer;
        domain.Trim();
        int start = 0;
        CString first = domain.Tokenize(L" \t", start);
        // A host's own port is no part of the user's domain.
        if (!first.IsEmpty() && first[0] != L'[') {
            const int colon = first.Find(L':');
            if (colon >= 0 && first.Find(L':', colon + 1) < 0)
                first = first.Left(colon);
        }
        return user + L"@" + first;
    }
    CString name = m_strPrincipal;
    const CString value = m_strPrincipal.Find(L'=') >= 0 ? LdapEscapeDNValue(user) : user;
    name.Replace(L"__UID__", value.GetString());
    return name;
}

// ---------------------------------------------------------------- list

CLDAPProfilesArray::CLDAPProfilesArray() = default;

CLDAPProfilesArray::CLDAPProfilesArray(const CLDAPProfilesArray& other) : m_arr(other.m_arr) {}

CLDAPProfilesArray& CLDAPProfilesArray::operator=(const CLDAPProfilesArray& other)
{
    if (this != &other)
        m_arr.Copy(other.m_arr);
    return *this;
}

CLDAPProfilesArray::~CLDAPProfilesArray() = default;

BOOL CLDAPProfilesArray::RemoveByName(const CString& name)
{
    for (INT_PTR i = 0; i < m_arr.GetSize(); ++i) {
        if (m_arr[i].GetProfileName().CompareNoCase(name) == 0) {
            m_arr.RemoveAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CLDAPProfilesArray::Find(const CString& name, CLDAPProfile& profile) const
{
    for (INT_PTR i = 0; i < m_arr.GetSize(); ++i) {
        if (m_arr[i].GetProfileName().CompareNoCase(name) == 0) {
            profile = m_arr[i];
            return TRUE;
        }
    }
    return FALSE;
}

bool CLDAPProfilesArray::operator==(const CLDAPProfilesArray& other) const
{
    if (m_arr.GetSize() != other.m_arr.GetSize())
        return false;
    for (INT_PTR i = 0; i < m_arr.GetSize(); ++i) {
        if (m_arr[i] != other.m_arr[i])
            return false;
    }
    return true;
}

CQorError CLDAPProfilesArray::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << static_cast<DWORD>(m_arr.GetSize());
            for (INT_PTR i = 0; i < m_arr.GetSize(); ++i)
                m_arr[i].SerializeQor(ar);
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return UnknownVersion(version);
        m_arr.RemoveAll();
        DWORD count = 0;
        ar >> count;
        if (count > MAX_PROFILES) {
            CString message;
            message.Format(L"Too many profiles: %d", static_cast<int>(count));
            return CQorError(message);
        }
        for (DWORD i = 0; i < count; ++i) {
            CLDAPProfile profile;
            CQorError error = profile.SerializeQor(ar);
            if (error.IsFailed()) {
                m_arr.RemoveAll();
                return error;
            }
            m_arr.Add(profile);
        }
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        m_arr.RemoveAll();
        return CQorError(GetExceptionErrorString(*e));
    }
}

BOOL CLDAPProfilesArray::LoadLDAPProfiles(CSmartBuffer* buffer)
{
    m_arr.RemoveAll();
    if (buffer == nullptr)
        return TRUE;
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        const CQorError error = SerializeQor(ar);
        ar.Close();
        if (error.IsFailed()) {
            m_arr.RemoveAll();
            return FALSE;
        }
        return TRUE;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        m_arr.RemoveAll();
        return FALSE;
    }
}

boost::intrusive_ptr<CSmartBuffer> CLDAPProfilesArray::SaveLDAPProfiles()
{
    try {
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        CArchiveBuff ar(buffer, CArchive::store);
        const CQorError error = SerializeQor(ar);
        ar.Close();
        if (error.IsFailed())
            return nullptr;
        return buffer;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return nullptr;
    }
}

// ---------------------------------------------------------------- checks

CQorError LDAPBind(const CString& user, const CString& password, const CLDAPProfile& profile, CLogWriter* log)
{
    if (user.IsEmpty())
        return LDAP_ERROR(LDAP_INVALID_CREDENTIALS);
    if (password.IsEmpty()) {
        const CQorError error = LDAP_ERROR(LDAP_INVALID_CREDENTIALS);
        CString line;
        line.Format(L"empty password refused for User(%s): %s", user.GetString(), error.GetDisplayName().GetString());
        LogBindFailure(log, line);
        return error;
    }

    const CQorLogonSettings settings = CQorLogonSettings::Get();
    CQorLdapConnection connection(settings);
    const std::string uris = LdapServerUris(profile.GetLDAPServer(), profile.GetLDAPPort(), profile.GetUseSSL() != 0);
    int rc = uris.empty() ? LDAP_PARAM_ERROR : connection.Initialize(uris);
    if (rc != LDAP_SUCCESS) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        CString line;
        line.Format(L"ldap_initW(%s,%d) err: %s", profile.GetLDAPServer().GetString(),
                    static_cast<int>(profile.GetLDAPPort()), error.GetDisplayName().GetString());
        LogBindFailure(log, line);
        return error;
    }
    rc = connection.SetProtocolVersion();
    if (rc != LDAP_SUCCESS) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        LogBindFailure(log, L"ldap_set_option(LDAP_OPT_PROTOCOL_VERSION) err: " + error.GetDisplayName());
        return error;
    }
    rc = connection.SetSecurityOptions();
    if (rc != LDAP_SUCCESS) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        LogBindFailure(log, L"ldap_set_option(LDAP_OPT_X_TLS) err: " + error.GetDisplayName());
        return error;
    }
    CString failedCall;
    rc = connection.Connect(true, failedCall);
    if (rc != LDAP_SUCCESS) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        CString line = failedCall + L" err: " + error.GetDisplayName();
        const CString diagnostic = connection.Diagnostic();
        if (!diagnostic.IsEmpty())
            line += L" (" + diagnostic + L")";
        LogBindFailure(log, line);
        return error;
    }

    const std::string name = platform::WideToUtf8(profile.GetBindName(user).GetView());
    const qorsecret::CSecretUtf8 secret(password);
    rc = connection.SimpleBind(name, secret.Bytes());
    if (rc != LDAP_SUCCESS) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        LogBindFailure(log, L"ldap_bind_sW() or ldap_simple_bind_sW() err: " + error.GetDisplayName());
        return error;
    }
    // Only a credential test: nothing is searched or kept.
    connection.Close();
    return LDAP_ERROR(LDAP_SUCCESS);
}

CQorError ValidateUserCredential(const CLDAPProfilesArray& profiles, const CString& account,
                                 const CString& password, int& isDirectoryAccount, CLogWriter* log)
{
    const CStringArray parts = SplitAccount(account);
    if (parts.GetSize() != 2) {
        isDirectoryAccount = 0;
        return CQorErrorOKClass();
    }
    isDirectoryAccount = 1;
    CLDAPProfile profile;
    if (profiles.Find(parts[1], profile))
        return LDAPBind(parts[0], password, profile, log);
    CQorUserProfile logon(log);
    return logon.Logon(parts[0], parts[1], password, true);
}

CQorError ValidateUserCredential(const CString& account, const CString& password, int& isDirectoryAccount,
                                 CLogWriter* log)
{
    const CStringArray parts = SplitAccount(account);
    if (parts.GetSize() != 2) {
        isDirectoryAccount = 0;
        return CQorErrorOKClass();
    }
    isDirectoryAccount = 1;
    CQorUserProfile logon(log);
    return logon.Logon(parts[0], parts[1], password, false);
}
