#include "baselib/security/qorldapconnection.h"

#include <ldap.h>
#include <sys/time.h>

#include <cstring>

#include "platform/textconv.h"

namespace {

bool IsHostChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'.' ||
           c == L'-' || c == L'_' || c == L':' || c == L'[' || c == L']' || c == L'%';
}

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetView());
}

}  // namespace

CString LdapEscapeFilterValue(const CString& value)
{
    CString out;
    for (int i = 0; i < value.GetLength(); ++i) {
        const wchar_t c = value[i];
        switch (c) {
        case L'*':
            out += L"\\2a";
            break;
        case L'(':
            out += L"\\28";
            break;
        case L')':
            out += L"\\29";
            break;
        case L'\\':
            out += L"\\5c";
            break;
        case L'\0':
            out += L"\\00";
            break;
        default:
            out += c;
        }
    }
    return out;
}

CString LdapEscapeDNValue(const CString& value)
{
    CString out;
    const int length = value.GetLength();
    for (int i = 0; i < length; ++i) {
        const wchar_t c = value[i];
        if (c == L'\0') {
            out += L"\\00";
            continue;
        }
        const bool special = c == L'"' || c == L'+' || c == L',' || c == L';' || c == L'<' || c == L'>' ||
                             c == L'=' || c == L'\\';
        const bool edge = (i == 0 && (c == L' ' || c == L'#')) || (i == length - 1 && c == L' ');
        if (special || edge)
            out += L'\\';
        out += c;
    }
    return out;
}

std::string LdapServerUris(const CString& servers, USHORT port, bool ssl)
{
    std::string uris;
    int start = 0;
    for (;;) {
        CString host = servers.Tokenize(L" \t", start);
        if (start < 0)
            break;
        if (host.IsEmpty())
            continue;
        for (int i = 0; i < host.GetLength(); ++i) {
            if (!IsHostChar(host[i]))
                return std::string();
        }
        CString hostPort;
        const int colons = [&host] {
            int n = 0;
            for (int i = 0; i < host.GetLength(); ++i)
                n += host[i] == L':' ? 1 : 0;
            return n;
        }();
        if (host[0] == L'[') {
            const int close = host.Find(L']');
            if (close < 0)
                return std::string();
            const CString rest = host.Mid(close + 1);
            if (rest.IsEmpty())
                hostPort.Format(L"%s:%u", host.GetString(), static_cast<unsigned>(port));
            else if (rest[0] == L':')
                hostPort = host;
            else
                return std::string();
        } else if (colons > 1) {
            hostPort.Format(L"[%s]:%u", host.GetString(), static_cast<unsigned>(port));
        } else if (colons == 1) {
            hostPort = host;
        } else {
            hostPort.Format(L"%s:%u", host.GetString(), static_cast<unsigned>(port));
        }
        if (!uris.empty())
            uris += ' ';
        uris += ssl ? "ldaps://" : "ldap://";
        uris += Narrow(hostPort);
    }
    return uris;
}

CQorLdapConnection::CQorLdapConnection(const CQorLogonSettings& settings)
    : m_settings(settings), m_ld(nullptr), m_bTLS(false)
{
}

CQorLdapConnection::~CQorLdapConnection()
{
    Close();
}

void CQorLdapConnection::Close()
{
    if (m_ld != nullptr)
        ::ldap_unbind_ext_s(m_ld, nullptr, nullptr);
    m_ld = nullptr;
    m_bTLS = false;
}

int CQorLdapConnection::Initialize(const std::string& uris)
{
    Close();
    m_uris = uris;
    LDAP* ld = nullptr;
    const int rc = ::ldap_initialize(&ld, uris.empty() ? nullptr : uris.c_str());
    if (rc != LDAP_SUCCESS || ld == nullptr)
        return rc != LDAP_SUCCESS ? rc : LDAP_LOCAL_ERROR;
    m_ld = ld;
    return LDAP_SUCCESS;
}

int CQorLdapConnection::SetProtocolVersion()
{
    const int version = LDAP_VERSION3;
    return ::ldap_set_option(m_ld, LDAP_OPT_PROTOCOL_VERSION, &version);
}

int CQorLdapConnection::SetSecurityOptions()
{
    int rc = ::ldap_set_option(m_ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval timeout{};
    timeout.tv_sec = m_settings.m_nLdapTimeoutSec;
    if (rc == LDAP_OPT_SUCCESS)
        rc = ::ldap_set_option(m_ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    if (rc == LDAP_OPT_SUCCESS)
        rc = ::ldap_set_option(m_ld, LDAP_OPT_TIMEOUT, &timeout);
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    if (rc == LDAP_OPT_SUCCESS)
        rc = ::ldap_set_option(m_ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (rc == LDAP_OPT_SUCCESS && !m_settings.m_strLdapCACertFile.IsEmpty()) {
        const std::string file = Narrow(m_settings.m_strLdapCACertFile);
        rc = ::ldap_set_option(m_ld, LDAP_OPT_X_TLS_CACERTFILE, file.c_str());
    }
    // The handle's own TLS context, built from the options above.
    const int server = 0;
    if (rc == LDAP_OPT_SUCCESS)
        rc = ::ldap_set_option(m_ld, LDAP_OPT_X_TLS_NEWCTX, &server);
    return rc == LDAP_OPT_SUCCESS ? LDAP_SUCCESS : (rc > 0 ? rc : LDAP_LOCAL_ERROR);
}

int CQorLdapConnection::Reconnect()
{
    const std::string uris = m_uris;
    int rc = Initialize(uris);
    if (rc == LDAP_SUCCESS)
        rc = SetProtocolVersion();
    if (rc == LDAP_SUCCESS)
        rc = SetSecurityOptions();
    if (rc == LDAP_SUCCESS)
        rc = ::ldap_connect(m_ld);
    return rc;
}

int CQorLdapConnection::Connect(bool willSendPassword, CString& failedCall)
{
    failedCall = L"ldap_connect()";
    int rc = ::ldap_connect(m_ld);
    if (rc != LDAP_SUCCESS)
        return rc;
    if (::ldap_tls_inplace(m_ld)) {
        m_bTLS = true;
        return LDAP_SUCCESS;
    }
    failedCall = L"ldap_start_tls_s()";
    rc = ::ldap_start_tls_s(m_ld, nullptr, nullptr);
    if (rc == LDAP_SUCCESS) {
        m_bTLS = true;
        return LDAP_SUCCESS;
    }
    if (willSendPassword && !m_settings.m_bLdapAllowPlainBind)
        return rc;
    // A failed StartTLS may leave the connection unusable: start again plain.
    failedCall = L"ldap_connect()";
    rc = Reconnect();
    m_bTLS = false;
    return rc;
}

int CQorLdapConnection::SimpleBind(const std::string& name, const std::string& password)
{
    if (password.empty())
        return LDAP_INVALID_CREDENTIALS;
    if (!m_bTLS && !m_settings.m_bLdapAllowPlainBind)
        return LDAP_CONFIDENTIALITY_REQUIRED;
    berval credentials{};
    credentials.bv_len = password.size();
    credentials.bv_val = const_cast<char*>(password.data());
    return ::ldap_sasl_bind_s(m_ld, name.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
}

int CQorLdapConnection::Search(const std::string& base, int scope, const std::string& filter,
                               const std::vector<std::string>& attributes, int pageSize,
                               const std::function<void(ldapmsg* entry)>& onEntry)
{
    std::vector<char*> attrs;
    for (const std::string& a : attributes)
        attrs.push_back(const_cast<char*>(a.c_str()));
    attrs.push_back(nullptr);
    char** attrList = attributes.empty() ? nullptr : attrs.data();

    timeval timeout{};
    timeout.tv_sec = m_settings.m_nLdapTimeoutSec;
    const bool paged = pageSize > 0;
    berval* cookie = nullptr;
    int result = LDAP_SUCCESS;
    for (;;) {
        LDAPControl* pageControl = nullptr;
        LDAPControl* controls[2] = {nullptr, nullptr};
        if (paged) {
            if (::ldap_create_page_control(m_ld, static_cast<ber_int_t>(pageSize), cookie, 0, &pageControl) == LDAP_SUCCESS)
                controls[0] = pageControl;
        }
        LDAPMessage* response = nullptr;
        result = ::ldap_search_ext_s(m_ld, base.c_str(), scope, filter.c_str(), attrList, 0,
                                     controls[0] ? controls : nullptr, nullptr, &timeout, 0, &response);
        if (pageControl != nullptr)
            ::ldap_control_free(pageControl);
        if (cookie != nullptr) {
            ::ber_bvfree(cookie);
            cookie = nullptr;
        }
        if (response != nullptr) {
            for (LDAPMessage* entry = ::ldap_first_entry(m_ld, response); entry != nullptr;
                 entry = ::ldap_next_entry(m_ld, entry))
                onEntry(entry);
        }
        bool more = false;
        if (result == LDAP_SUCCESS && paged && response != nullptr) {
            LDAPControl** serverControls = nullptr;
            int code = LDAP_SUCCESS;
            if (::ldap_parse_result(m_ld, response, &code, nullptr, nullptr, nullptr, &serverControls, 0) ==
                    LDAP_SUCCESS &&
                serverControls != nullptr) {
                if (LDAPControl* page = ::ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, serverControls, nullptr)) {
                    ber_int_t estimate = 0;
                    berval next{};
                    if (::ldap_parse_pageresponse_control(m_ld, page, &estimate, &next) == LDAP_SUCCESS) {
                        if (next.bv_len > 0 && next.bv_val != nullptr) {
                            cookie = ::ber_bvdup(&next);
                            more = cookie != nullptr;
                        }
                        ::ber_memfree(next.bv_val);
                    }
                }
                ::ldap_controls_free(serverControls);
            }
        }
        if (response != nullptr)
            ::ldap_msgfree(response);
        if (!more)
            break;
    }
    if (cookie != nullptr)
        ::ber_bvfree(cookie);
    return result;
}

CString CQorLdapConnection::ConnectedHost() const
{
    if (m_ld == nullptr)
        return CString();
    char* host = nullptr;
    if (::ldap_get_option(m_ld, LDAP_OPT_HOST_NAME, &host) != LDAP_OPT_SUCCESS || host == nullptr)
        return CString();
    std::string text(host);
    ::ldap_memfree(host);
    for (const char* standard : {":389", ":636"}) {
        const std::size_t n = std::strlen(standard);
        if (text.size() > n && text.compare(text.size() - n, n, standard) == 0) {
            text.resize(text.size() - n);
            break;
        }
    }
    return CString(platform::Utf8ToWide(text));
}

CString CQorLdapConnection::Diagnostic() const
{
    if (m_ld == nullptr)
        return CString();
    char* message = nullptr;
    if (::ldap_get_option(m_ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &message) != LDAP_OPT_SUCCESS || message == nullptr)
        return CString();
    CString text(platform::Utf8ToWide(message));
    ::ldap_memfree(message);
    return text;
}
