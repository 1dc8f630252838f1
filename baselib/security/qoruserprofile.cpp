#include "baselib/security/qoruserprofile.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/qorlogonsettings.h"
#include "baselib/security/secretwipe.h"
#include "baselib/security/userentry.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr const wchar_t* kLogonFunction = L"CQorUserProfile::Logon";
constexpr const wchar_t* kLogoffFunction = L"CQorUserProfile::Logoff";

// Win32 numbers that winerror.h does not carry (yet).
constexpr DWORD kErrorNoLogonServers = 1311;
constexpr DWORD kErrorAccountRestriction = 1327;
constexpr DWORD kErrorNoSuchUser = 1317;
constexpr DWORD kErrorInternalError = 1359;
constexpr DWORD kErrorAccountExpired = 1793;
constexpr DWORD kErrorPasswordMustChange = 1907;
constexpr DWORD kErrorAccountLockedOut = 1909;

DWORD PamToWin32(int rc)
{
    switch (rc) {
    case PAM_AUTH_ERR:
    case PAM_USER_UNKNOWN:
    case PAM_CRED_INSUFFICIENT:
        return ERROR_LOGON_FAILURE;
    case PAM_ACCT_EXPIRED:
        return kErrorAccountExpired;
    case PAM_NEW_AUTHTOK_REQD:
    case PAM_AUTHTOK_EXPIRED:
        return kErrorPasswordMustChange;
    case PAM_PERM_DENIED:
        return kErrorAccountRestriction;
    case PAM_MAXTRIES:
        return kErrorAccountLockedOut;
    case PAM_AUTHINFO_UNAVAIL:
    case PAM_CRED_UNAVAIL:
        return kErrorNoLogonServers;
    case PAM_BUF_ERR:
        return ERROR_NOT_ENOUGH_MEMORY;
    case PAM_SERVICE_ERR:
    case PAM_OPEN_ERR:
    case PAM_SYMBOL_ERR:
        return ERROR_BAD_CONFIGURATION;
    default:
        return kErrorInternalError;
    }
}

CString PamText(pam_handle_t* handle, int rc)
{
    const char* text = ::pam_strerror(handle, rc);
    return CString(platform::Utf8ToWide(text ? text : ""));
}

std::string Utf8(const CString& text)
{
    return platform::WideToUtf8(text.GetView());
}

CString HostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0)
        return CString();
    return CString(platform::Utf8ToWide(host));
}

bool PasswdOf(const std::string& name, passwd& entry, std::vector<char>& buffer)
{
    return qoruserentry::Lookup(
        [&name](passwd* e, char* b, std::size_t n, passwd** r) { return ::getpwnam_r(name.c_str(), e, b, n, r); },
        entry, buffer);
}

void FreeEnvironment(char** env)
{
    if (env == nullptr)
        return;
    for (char** p = env; *p != nullptr; ++p)
        std::free(*p);
    std::free(env);
}

}  // namespace

// The answers of PAM's conversation: the password for hidden prompts, the
// user name for echoed ones.
struct CQorUserProfile::CConversation
{
    std::string user;
    std::string password;
    ~CConversation() { qorsecret::Wipe(password); }

    static int Converse(int count, const pam_message** messages, pam_response** responses, void* data)
    {
        if (count <= 0 || messages == nullptr || responses == nullptr || data == nullptr)
            return PAM_CONV_ERR;
        auto* self = static_cast<CConversation*>(data);
        auto* replies = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
        if (replies == nullptr)
            return PAM_BUF_ERR;
        for (int i = 0; i < count; ++i) {
            const std::string* answer = nullptr;
            switch (messages[i]->msg_style) {
            case PAM_PROMPT_ECHO_OFF:
                answer = &self->password;
                break;
            case PAM_PROMPT_ECHO_ON:
                answer = &self->user;
                break;
            case PAM_ERROR_MSG:
            case PAM_TEXT_INFO:
                break;
            default:
                for (int j = 0; j < i; ++j) {
                    if (replies[j].resp != nullptr) {
                        ::explicit_bzero(replies[j].resp, ::strlen(replies[j].resp));
                        std::free(replies[j].resp);
                    }
                }
                std::free(replies);
                return PAM_CONV_ERR;
            }
            if (answer != nullptr) {
                replies[i].resp = ::strdup(answer->c_str());
                if (replies[i].resp == nullptr) {
                    for (int j = 0; j < i; ++j) {
                        if (replies[j].resp != nullptr) {
                            ::explicit_bzero(replies[j].resp, ::strlen(replies[j].resp));
                            std::free(replies[j].resp);
                        }
                    }
                    std::free(replies);
                    return PAM_BUF_ERR;
                }
            }
        }
        *responses = replies;
        return PAM_SUCCESS;
    }
};

CQorUserProfile::CQorUserProfile(CLogWriter* log)
    : m_pLog(log), m_hToken(nullptr), m_hProfile(nullptr), m_pEnv(nullptr), m_bUPD(FALSE), m_bLogon(FALSE)
{
}

CQorUserProfile::~CQorUserProfile()
{
    Logoff();
}

void CQorUserProfile::Clear()
{
    qorsecret::Wipe(m_strPassword);
    m_strUser.Empty();
    m_strDomain.Empty();
    m_strUPD.Empty();
    m_hToken = nullptr;
    m_hProfile = nullptr;
    m_pEnv = nullptr;
    m_bUPD = FALSE;
    m_bLogon = FALSE;
}

CString CQorUserProfile::PamUserName(const CString& user, const CString& domain)
{
    if (domain.IsEmpty() || domain == L"." || domain.CompareNoCase(L"localhost") == 0)
        return user;
    const CString host = HostName();
    if (!host.IsEmpty()) {
        CString shortHost = host;
        const int dot = shortHost.Find(L'.');
        if (dot >= 0)
            shortHost = shortHost.Left(dot);
        if (domain.CompareNoCase(host) == 0 || domain.CompareNoCase(shortHost) == 0)
            return user;
    }
    return user + L"@" + domain;
}

CQorError CQorUserProfile::Logon(const CString& user, const CString& domain, const CString& password,
                                 bool noProfile)
{
    Logoff();
    if (m_pLog) {
        CString line;
        line.Format(L"Begin User(%s) Domain(%s)", user.GetString(), domain.GetString());
        m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_INFO, line);
    }
    m_strUser = user;
    m_strDomain = domain;
    m_strPassword = password;

    CString lower = m_strUser;
    lower.MakeLower();
    const int local = lower.Find(L"@localhost");
    if (local >= 0) {
        m_strUser = m_strUser.Left(local);
        m_strDomain = L".";
    }
    if (m_pLog) {
        CString line;
        line.Format(L"LogonUserW(%s, %s)", m_strUser.GetString(), m_strDomain.GetString());
        m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_DEBUG, line);
    }

    const CQorLogonSettings settings = CQorLogonSettings::Get();
    CQorError result = CQorErrorOKClass();
    int rc = PAM_SUCCESS;
    pam_handle_t* handle = nullptr;
    const char* failedCall = "";
    if (m_strPassword.IsEmpty()) {
        result = CQorError(ERROR_LOGON_FAILURE);
        failedCall = "empty password refused";
    } else {
        auto conversation = std::make_unique<CConversation>();
        conversation->user = Utf8(PamUserName(m_strUser, m_strDomain));
        conversation->password = Utf8(m_strPassword);
        const pam_conv conv{&CConversation::Converse, conversation.get()};
        const std::string service = Utf8(settings.m_strPamService);
        const std::string confDir = Utf8(settings.m_strPamConfDir);
        rc = confDir.empty()
                 ? ::pam_start(service.c_str(), conversation->user.c_str(), &conv, &handle)
                 : ::pam_start_confdir(service.c_str(), conversation->user.c_str(), &conv, confDir.c_str(), &handle);
        failedCall = "pam_start";
        if (rc == PAM_SUCCESS) {
            rc = ::pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
            failedCall = "pam_authenticate";
        }
        if (rc == PAM_SUCCESS) {
            rc = ::pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
            failedCall = "pam_acct_mgmt";
        }
        if (rc == PAM_SUCCESS) {
            m_conversation = std::move(conversation);
        } else {
            result = CQorError(PamToWin32(rc));
            if (m_pLog) {
                CString line;
                line.Format(L"%S: %s", failedCall, PamText(handle, rc).GetString());
                m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_DEBUG, line);
            }
            if (handle != nullptr)
                ::pam_end(handle, rc);
            handle = nullptr;
        }
    }

    m_hToken = handle;
    m_bLogon = result.IsSuccess() ? TRUE : FALSE;
    if (result.IsFailed()) {
        if (m_pLog) {
            CString line;
            line.Format(L"error (%s)", result.GetDisplayName().GetString());
            m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_WARNING, line);
        }
        return result;
    }

    if (!noProfile) {
        LoadProfile();
        BuildEnvironment();
        ReadProfileDirectory();
    }
    return CQorErrorOKClass();
}

void CQorUserProfile::LoadProfile()
{
    auto* handle = static_cast<pam_handle_t*>(m_hToken);
    int rc = ::pam_setcred(handle, PAM_ESTABLISH_CRED | PAM_SILENT);
    if (rc == PAM_SUCCESS) {
        rc = ::pam_open_session(handle, PAM_SILENT);
        if (rc != PAM_SUCCESS)
            ::pam_setcred(handle, PAM_DELETE_CRED | PAM_SILENT);
    }
    if (rc == PAM_SUCCESS) {
        m_hProfile = m_hToken;
        if (m_pLog) {
            CString line;
            line.Format(L"LoadUserProfileW(%s) OK", m_strUser.GetString());
            m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_DEBUG, line);
        }
    } else if (m_pLog) {
        CString line;
        line.Format(L"LoadUserProfileW(%s) error (%s)", m_strUser.GetString(),
                    CQorError(PamToWin32(rc)).GetDisplayName().GetString());
        m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_WARNING, line);
    }
}

void CQorUserProfile::BuildEnvironment()
{
    auto* handle = static_cast<pam_handle_t*>(m_hToken);
    // The account's own values first; what PAM's modules set wins.
    std::map<std::string, std::string> values;
    const std::string pamUser = m_conversation ? m_conversation->user : Utf8(m_strUser);
    const void* item = nullptr;
    std::string user = pamUser;
    if (::pam_get_item(handle, PAM_USER, &item) == PAM_SUCCESS && item != nullptr)
        user = static_cast<const char*>(item);
    values["USER"] = user;
    values["LOGNAME"] = user;
    values["PATH"] = "/usr/local/bin:/usr/bin:/bin";
    passwd entry{};
    std::vector<char> buffer;
    if (PasswdOf(user, entry, buffer)) {
        if (entry.pw_dir)
            values["HOME"] = entry.pw_dir;
        if (entry.pw_shell)
            values["SHELL"] = entry.pw_shell;
    }
    if (char** pamEnv = ::pam_getenvlist(handle)) {
        for (char** p = pamEnv; *p != nullptr; ++p) {
            const std::string pair(*p);
            const std::size_t eq = pair.find('=');
            if (eq != std::string::npos && eq > 0)
                values[pair.substr(0, eq)] = pair.substr(eq + 1);
            ::explicit_bzero(*p, pair.size());
            std::free(*p);
        }
        std::free(pamEnv);
    }

    auto** env = static_cast<char**>(std::calloc(values.size() + 1, sizeof(char*)));
    bool ok = env != nullptr;
    std::size_t n = 0;
    for (const auto& [name, value] : values) {
        if (!ok)
            break;
        const std::string pair = name + "=" + value;
        env[n] = ::strdup(pair.c_str());
        ok = env[n] != nullptr;
        ++n;
    }
    if (!ok) {
        FreeEnvironment(env);
        if (m_pLog) {
            CString line;
            line.Format(L"CreateEnvironmentBlock() error (%s)",
                        CQorError(ERROR_NOT_ENOUGH_MEMORY).GetDisplayName().GetString());
            m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_WARNING, line);
        }
        return;
    }
    m_pEnv = env;
    if (m_pLog)
        m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_DEBUG, CString(L"CreateEnvironmentBlock() OK"));
}

void CQorUserProfile::ReadProfileDirectory()
{
    auto* handle = static_cast<pam_handle_t*>(m_hToken);
    const void* item = nullptr;
    std::string user = m_conversation ? m_conversation->user : Utf8(m_strUser);
    if (::pam_get_item(handle, PAM_USER, &item) == PAM_SUCCESS && item != nullptr)
        user = static_cast<const char*>(item);
    passwd entry{};
    std::vector<char> buffer;
    if (PasswdOf(user, entry, buffer) && entry.pw_dir != nullptr && entry.pw_dir[0] != '\0') {
        m_strUPD = CString(platform::Utf8ToWide(entry.pw_dir));
        m_bUPD = TRUE;
        if (m_pLog) {
            CString line;
            line.Format(L"GetUserProfileDirectory() returned (%s)", m_strUPD.GetString());
            m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_DEBUG, line);
        }
        return;
    }
    m_bUPD = FALSE;
    if (m_pLog) {
        CString line;
        line.Format(L"GetUserProfileDirectory() error (%s)", CQorError(kErrorNoSuchUser).GetDisplayName().GetString());
        m_pLog->LogDirect(kLogonFunction, LOG_LEVEL_WARNING, line);
    }
}

void CQorUserProfile::Logoff()
{
    if (m_pEnv != nullptr) {
        FreeEnvironment(m_pEnv);
        m_pEnv = nullptr;
        if (m_pLog)
            m_pLog->LogDirect(kLogoffFunction, LOG_LEVEL_DEBUG, CString(L"DestroyEnvironmentBlock OK"));
    }
    auto* handle = static_cast<pam_handle_t*>(m_hToken);
    if (handle != nullptr && m_hProfile != nullptr) {
        int rc = ::pam_close_session(handle, PAM_SILENT);
        const int credRc = ::pam_setcred(handle, PAM_DELETE_CRED | PAM_SILENT);
        if (rc == PAM_SUCCESS)
            rc = credRc;
        if (m_pLog) {
            if (rc == PAM_SUCCESS) {
                m_pLog->LogDirect(kLogoffFunction, LOG_LEVEL_DEBUG, CString(L"UnloadUserProfile() OK"));
            } else {
                CString line;
                line.Format(L"UnloadUserProfile() error (%s)", CQorError(PamToWin32(rc)).GetDisplayName().GetString());
                m_pLog->LogDirect(kLogoffFunction, LOG_LEVEL_ERROR, line);
            }
        }
    }
    if (handle != nullptr)
        ::pam_end(handle, PAM_SUCCESS);
    m_conversation.reset();
    Clear();
}
