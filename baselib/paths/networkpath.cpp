#include "baselib/paths/networkpath.h"

#include "baselib/paths/networkshares.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/duration.h"
#include "baselib/runtime/seexception.h"
#include "platform/archive.h"
#include "platform/winerror.h"

namespace {

void Log(const wchar_t* source, DWORD level, const CString& message)
{
    CQorPathUtil::GetInstance().LogDirect(CString(source), level, message);
}

CString DisplayOf(DWORD code)
{
    return CQorError(static_cast<LONG>(code)).GetDisplayName();
}

// The user name and password a connection is made with: the local system
// account connects as its domain text without a password; any other
// account as "domain\user" (or the user alone) with its password.
void CredentialsOf(CUserAccount* account, CString& user, CString& password)
{
    user.Empty();
    password.Empty();
    if (account == nullptr)
        return;
    if (account->GetAndUpdateSID().CompareNoCase(L"S-1-5-18") == 0) {
        user = account->GetDomain();
        return;
    }
    password = account->GetPassword();
    if (account->GetDomain().IsEmpty())
        user = account->GetUser();
    else
        user = account->GetDomain() + L"\\" + account->GetUser();
}

bool HasNul(const CString& text)
{
    return text.GetStdString().find(L'\0') != std::wstring::npos;
}

// The text up to (not including) the first backslash at or after `from`,
// or the whole text.
CString UpToBackslash(const CString& text, int from)
{
    const int at = text.Find(L'\\', from);
    return at < 0 ? text : text.Left(at);
}

}  // namespace

// ------------------------------------------------------------ free functions

bool EnumerateConnected(CStringArray& out)
{
    for (const CString& name : qornet::EnumConnections())
        out.Add(name);
    return true;
}

CQorError CancelConnection(const CString& name)
{
    const DWORD rc = qornet::CancelConnection(name);
    CString message;
    message.Format(L"WNetCancelConnection2('%s') returned:%s", name.GetString(), DisplayOf(rc).GetString());
    Log(L"CancelConnection", rc == ERROR_SUCCESS ? LOG_LEVEL_DEBUG : LOG_LEVEL_ERROR, message);
    return CQorError(static_cast<LONG>(rc));
}

void CancelServerConnections(const CString& server, CUserAccount* account)
{
    CString message;
    message.Format(L"try to Disconnect from '%s'", server.GetString());
    Log(L"CancelServerConnections", LOG_LEVEL_DEBUG, message);

    CString wantedUser;
    CString password;
    CredentialsOf(account, wantedUser, password);
    password.Empty();

    const std::wstring serverKey = qornet::ServerKey(server);
    CStringArray names;
    EnumerateConnected(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString name = names[i];
        // The same server exactly: "\\rec" does not reach "\\recsrv\calls".
        if (serverKey.empty() || qornet::ServerKey(name) != serverKey)
            continue;
        CString user;
        const DWORD rc = qornet::GetConnectionUser(name, user);
        if (rc == ERROR_SUCCESS) {
            message.Format(L"WNetGetUser('%s') = '%s'", name.GetString(), user.GetString());
            Log(L"CancelServerConnections", LOG_LEVEL_DEBUG, message);
            if (user.CompareNoCase(wantedUser) == 0)
                continue;
        } else {
            message.Format(L"WNetGetUser('%s') returned:%s", name.GetString(), DisplayOf(rc).GetString());
            Log(L"CancelServerConnections", rc == qornet::kErrorNotConnected ? LOG_LEVEL_DEBUG : LOG_LEVEL_ERROR,
                message);
        }
        message.Format(L"try CancelConnection('%s')", name.GetString());
        Log(L"CancelServerConnections", LOG_LEVEL_DEBUG, message);
        CancelConnection(name);
    }
}

// ------------------------------------------------------------ CNetworkPath

CNetworkPath::CNetworkPath(const CString& folder, CUserAccount* account)
    : CLocalPath(PT_NETWORK, folder), m_pUser(account)
{
}

CNetworkPath::CNetworkPath() : CLocalPath(PT_NETWORK, CString()) {}

CNetworkPath::CNetworkPath(const CNetworkPath& other) : CLocalPath(other), m_pUser(other.m_pUser) {}

CNetworkPath::CNetworkPath(CNetworkPath&& other) noexcept
    : CLocalPath(static_cast<const CLocalPath&>(other)), m_pUser(std::move(other.m_pUser))
{
    other.m_pUser.reset();
}

CNetworkPath& CNetworkPath::operator=(const CNetworkPath& other)
{
    if (this != &other) {
        CLocalPath::operator=(other);
        m_pUser = other.m_pUser;
    }
    return *this;
}

CNetworkPath& CNetworkPath::operator=(CNetworkPath&& other) noexcept
{
    if (this != &other) {
        CLocalPath::operator=(static_cast<const CLocalPath&>(other));
        m_pUser = std::move(other.m_pUser);
        other.m_pUser.reset();
    }
    return *this;
}

CNetworkPath::~CNetworkPath() = default;

std::shared_ptr<CQorPath> CNetworkPath::Create()
{
    return std::shared_ptr<CQorPath>(new CNetworkPath());
}

CString CNetworkPath::GetShareResource() const
{
    const CString folder = GetPath();
    const int first = folder.Find(L'\\', 2);
    if (first < 0)
        return folder;
    return UpToBackslash(folder, first + 1);
}

CString CNetworkPath::GetServerResource() const
{
    return UpToBackslash(GetPath(), 2);
}

CQorError CNetworkPath::EnsureNetworkUser() const
{
    if (!m_pUser)
        return CQorError(static_cast<LONG>(ERROR_BAD_ARGUMENTS));
    CQorPathUtil& util = CQorPathUtil::GetInstance();
    CDurationLogger duration(boost::intrusive_ptr<CLOGGER>(util.GetWriterLog()), util.GetLogWriterName(),
                             L"CNetworkPath::EnsureNetworkUser", 50, 200, true);
    const wchar_t* source = L"CNetworkPath::EnsureNetworkUser";
    const CString share = GetShareResource();
    CString server = GetServerResource();

    CancelServerConnections(server, m_pUser.get());

    CString user;
    CString password;
    CredentialsOf(m_pUser.get(), user, password);

    DWORD rc = qornet::AddConnection(share, user, password);
    CString message;
    message.Format(L"WNetAddConnection2('%s', '%s') returned:%s", share.GetString(), user.GetString(),
                   DisplayOf(rc).GetString());
    Log(source, rc == ERROR_SUCCESS ? LOG_LEVEL_DEBUG : LOG_LEVEL_ERROR, message);
    if (rc == ERROR_SUCCESS) {
        password.Empty();
        return CQorErrorOKClass();
    }
    if (rc == qornet::kErrorSessionCredentialConflict) {
        server.MakeLower();
        message.Format(L"try to Disconnect from '%s'", server.GetString());
        Log(source, LOG_LEVEL_DEBUG, message);
        const std::wstring serverKey = qornet::ServerKey(server);
        CStringArray names;
        EnumerateConnected(names);
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            CString name = names[i];
            name.MakeLower();
            // Only the connections to this very server that conflict with
            // the account are dropped; those made with the same credentials
            // stay for whoever still uses them.
            if (!serverKey.empty() && qornet::ServerKey(name) == serverKey &&
                !qornet::ConnectionMatches(names[i], user, password)) {
                message.Format(L"try CancelConnection('%s')", name.GetString());
                Log(source, LOG_LEVEL_DEBUG, message);
                CancelConnection(names[i]);
            } else {
                message.Format(L"Found Connection:'%s'", name.GetString());
                Log(source, LOG_LEVEL_DEBUG, message);
            }
        }
        rc = qornet::AddConnection(share, user, password);
        message.Format(L"final try WNetAddConnection2('%s', '%s') returned:%s", share.GetString(), user.GetString(),
                       DisplayOf(rc).GetString());
        Log(source, rc == ERROR_SUCCESS ? LOG_LEVEL_DEBUG : LOG_LEVEL_ERROR, message);
    }
    password.Empty();
    return CQorError(static_cast<LONG>(rc));
}

int CNetworkPath::IsPathAccesible(int write, CQorError& error) const
{
    if (m_pUser) {
        CQorError result = EnsureNetworkUser();
        if (result.IsFailed()) {
            error = result;
            return 0;
        }
    }
    return CLocalPath::IsPathAccesible(write, error);
}

CQorError CNetworkPath::GetAvailableSizeMB(DWORD& megabytes) const
{
    if (m_pUser) {
        CQorError result = EnsureNetworkUser();
        if (result.IsFailed())
            return result;
    }
    return CLocalPath::GetAvailableSizeMB(megabytes);
}

CQorError CNetworkPath::GetPathInfo(CPathInfo& info) const
{
    if (m_pUser) {
        CQorError result = EnsureNetworkUser();
        if (result.IsFailed())
            return result;
    }
    return CLocalPath::GetPathInfo(info);
}

CQorError CNetworkPath::OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                                     const COpenFileParams& params) const
{
    return CLocalPath::OpenPathFile(file, name, flags, params);
}

CQorError CNetworkPath::DeletePathFile(const CString& name) const
{
    return CLocalPath::DeletePathFile(name);
}

CString CNetworkPath::Display() const
{
    if (!m_pUser)
        return GetPath();
    return L"<" + m_pUser->GetUserDomain() + L">" + GetPath();
}

int CNetworkPath::SamePath(const std::shared_ptr<CQorPath>& other) const
{
    if (!CLocalPath::SamePath(other))
        return 0;
    const auto* network = dynamic_cast<const CNetworkPath*>(other.get());
    if (network == nullptr)
        return 0;
    if (!m_pUser || !network->m_pUser)
        return !m_pUser && !network->m_pUser;
    return *m_pUser == *network->m_pUser;
}

CQorError CNetworkPath::SerializeQor(CArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive << GetCurrentQorSerializeVersion();
            archive << m_strFolder;
            archive << static_cast<BYTE>(m_pUser ? 1 : 0);
            if (m_pUser)
                return m_pUser->SerializeQor(archive);
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        archive >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        CString folder;
        archive >> folder;
        // No file system or account name takes a NUL inside it.
        if (HasNul(folder))
            return CQorError(EC_Serialize);
        m_strFolder = folder;
        BYTE hasAccount = 0;
        archive >> hasAccount;
        m_pUser.reset();
        if (hasAccount != 0) {
            m_pUser = new CUserAccount();
            CQorError result = m_pUser->SerializeQor(archive);
            if (result.IsSuccess() &&
                (HasNul(m_pUser->GetDomain()) || HasNul(m_pUser->GetUser()) || HasNul(m_pUser->GetPassword())))
                return CQorError(EC_Serialize);
            return result;
        }
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}
