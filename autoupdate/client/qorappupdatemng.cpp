#include "autoupdate/client/qorappupdatemng.h"

#include <netdb.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "autoupdate/client/updatefiles.h"
#include "autoupdate/common/qorupdater.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/connect/streamsocket.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/sockbase.h"
#include "netlink/socket/sockmessageids.h"
#include "platform/ini.h"
#include "platform/msgqueue.h"
#include "platform/paths.h"
#include "platform/textconv.h"

namespace {

const wchar_t* const kClient = L"CQorAppUpdateMng";
const wchar_t* const kDash = L"-";
const wchar_t* const kCommand = L"-SOCK_MSG_COMMAND-";
const wchar_t* const kProcessCommand = L"CQorAppUpdateMng::ProcessCommand";
const wchar_t* const kRecv = L"CQorAppUpdateMng::ProcessRecvMessage";

CString Narrowed(const std::string& text) { return CString(platform::Utf8ToWide(text).c_str()); }

// Deletes "*.tmpqorfile" in a folder and, for entries of that pattern that
// are folders, inside them.
void DeleteTempFilesIn(const std::filesystem::path& folder, const CQorAppUpdateMng* log, bool top)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& entry = it->path();
        if (entry.extension() != ".tmpqorfile")
            continue;
        std::error_code kind;
        if (it->is_directory(kind)) {
            DeleteTempFilesIn(entry, log, false);
            continue;
        }
        std::error_code removed;
        if (!std::filesystem::remove(entry, removed) && top && log != nullptr) {
            CString text;
            text.Format(L"Could not delete file: %s --- %s", Narrowed(entry.string()).GetString(),
                        Narrowed(removed.message()).GetString());
            log->LogDirect(CString(L"DeleteFile"), CString(L"DeleteTempFiles"), LOG_LEVEL_ERROR, text);
        }
    }
}

}  // namespace

CQorAppUpdateMng* CQorAppUpdateMng::m_pInstance = nullptr;
UINT CQorAppUpdateMng::WM_UPDATE_RESPONSE = 0;

std::recursive_mutex& CQorAppUpdateMng::InstanceLock()
{
    static std::recursive_mutex lock;
    return lock;
}

CQorAppUpdateMng& CQorAppUpdateMng::GetInstance()
{
    std::lock_guard<std::recursive_mutex> guard(InstanceLock());
    if (m_pInstance == nullptr) {
        auto* client = new CQorAppUpdateMng();
        client->IncRefCount();
        m_pInstance = client;
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit(&CQorAppUpdateMng::DestroySingleton);
        }
    }
    return *m_pInstance;
}

int CQorAppUpdateMng::IsCreated()
{
    std::lock_guard<std::recursive_mutex> guard(InstanceLock());
    return m_pInstance != nullptr ? 1 : 0;
}

void CQorAppUpdateMng::DestroySingleton()
{
    std::lock_guard<std::recursive_mutex> guard(InstanceLock());
    if (m_pInstance != nullptr) {
        CQorAppUpdateMng* client = m_pInstance;
        m_pInstance = nullptr;
        client->DecRefCount();
    }
}

CQorAppUpdateMng::CQorAppUpdateMng() { Clear(); }

CQorAppUpdateMng::~CQorAppUpdateMng()
{
    StopQorTimer(m_pReconnectTimer, true);
    if (m_pConnection)
        m_pConnection->Close(SOCK_ASYNC, 0xFFFFFFFF);
}

void CQorAppUpdateMng::Log(const wchar_t* source, const wchar_t* function, DWORD level, const CString& text) const
{
    LogDirect(CString(source), CString(function), level, text);
}

void CQorAppUpdateMng::Clear()
{
    m_strAddress.Empty();
    m_nPort = 0;
    m_strApplicationName.Empty();
    m_bFileReceived = 0;
    m_bFinished = 0;
    m_nMaxConnAttempts = 5;
    m_nConnAttempts = 0;
    m_strLastError.Empty();
    m_strUserName.Empty();
    m_strUserDomain.Empty();
    m_strComputerName.Empty();
    m_strComputerDomain.Empty();
    m_registerOrder.RemoveAll();
    m_registerList.clear();
    m_tempToAccount.clear();
    m_tempToTarget.clear();
    m_tempToModuleFile.clear();
    m_backups.clear();
    m_installed.clear();
    m_manifestBytes.clear();
    m_bManifestTooLarge = false;
    m_bManifestChecked = false;
    m_bUnsigned = false;
    m_manifest.Clear();
}

void CQorAppUpdateMng::SetSecurity(const CUpdateClientSecurity& security)
{
    std::lock_guard<std::mutex> guard(m_securityLock);
    m_security = security;
}

CUpdateClientSecurity CQorAppUpdateMng::GetSecurity() const
{
    std::lock_guard<std::mutex> guard(m_securityLock);
    return m_security;
}

int CQorAppUpdateMng::InitInstance()
{
    CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
    if (WM_UPDATE_RESPONSE == 0) {
        const CString name = version.GetModuleName() + L"_UPDATE_RESPONSE";
        WM_UPDATE_RESPONSE = ::RegisterWindowMessageW(name.GetString());
    }
    const CString folder = QorNativeUpdatePath(version.GetModuleDirectory());
    if (!folder.IsEmpty())
        DeleteTempFilesIn(std::filesystem::path(platform::NativePathBytes(std::wstring(folder.GetString()))), this,
                          true);

    // The verification key and the unsigned-update switch come from the
    // program's settings.
    const CString ini = version.GetIniFullPath();
    if (!ini.IsEmpty()) {
        CUpdateClientSecurity security = GetSecurity();
        wchar_t keyFile[1024] = {0};
        ::GetPrivateProfileStringW(L"Updater", L"UpdatePublicKeyFile", L"", keyFile, 1024, ini.GetString());
        if (keyFile[0] != 0) {
            std::string pem;
            const CQorError read = QorReadPemFile(CString(keyFile), pem);
            if (read.IsSuccess())
                security.m_strPublicKeyPem = pem;
            else
                Log(kClient, L"CQorAppUpdateMng::InitInstance", LOG_LEVEL_ERROR, read.GetDisplayName());
        }
        security.m_bAllowUnsigned =
            ::GetPrivateProfileIntW(L"Updater", L"AllowUnsignedUpdates", 0, ini.GetString()) != 0;
        SetSecurity(security);
    }
    return 1;
}

void CQorAppUpdateMng::ExitInstance()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    StopQorTimer(m_pReconnectTimer, true);
    if (m_pProtocol)
        m_pProtocol->SetCommandTarget(nullptr);
    CloseConnection();
    Purge();
}

void CQorAppUpdateMng::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    CCommandTarget::SetCommandProcessor(processor);
    if (processor)
        m_pProtocol = new CApplicationProtocol(this, 1);
}

// ------------------------------------------------------------- identity

void CQorAppUpdateMng::InitUserInfo()
{
    // The login name; a principal name "user@domain" from the environment
    // of a Kerberos session wins when it names this user.
    CString principal;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
        principal = Narrowed(entry->pw_name);
    if (const char* upn = std::getenv("QOR_USER_PRINCIPAL"); upn != nullptr && upn[0] != 0)
        principal = Narrowed(upn);
    if (!principal.IsEmpty()) {
        CStringArray parts;
        CUtils::SplitString(principal, qorupdater::pszAccountSep1, parts, FALSE);
        if (parts.GetSize() > 0)
            m_strUserName = parts[0];
        if (parts.GetSize() > 1) {
            m_strUserDomain = parts[1];
            ComputeDomain(m_strUserDomain);
        }
    }

    char host[256] = {0};
    if (::gethostname(host, sizeof(host) - 1) == 0) {
        std::string fqdn = host;
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME;
        addrinfo* info = nullptr;
        if (fqdn.find('.') == std::string::npos && ::getaddrinfo(host, nullptr, &hints, &info) == 0) {
            if (info != nullptr && info->ai_canonname != nullptr)
                fqdn = info->ai_canonname;
            ::freeaddrinfo(info);
        }
        CStringArray parts;
        CUtils::SplitString(Narrowed(fqdn), qorupdater::pszAccountSep2, parts, FALSE);
        if (parts.GetSize() > 0)
            m_strComputerName = parts[0];
        if (parts.GetSize() > 1)
            m_strComputerDomain = parts[1];
        ComputeDomain(m_strComputerDomain);
    }
}

// ----------------------------------------------------------- connection

int CQorAppUpdateMng::CheckUpdates(const CString& address, WORD port, const CString& applicationName, bool helper)
{
    CCommandProcessorBase* processor = GetCommandProcessor();
    if (!address.IsEmpty() && port != 0 && processor != nullptr && !processor->IsProcessorThread()) {
        // The processor owns the client's state: the check starts there.
        struct Request {
            CString address;
            WORD port;
            CString application;
            bool helper;
        };
        boost::intrusive_ptr<CQorAppUpdateMng> self(this);
        const Request request{address, port, applicationName, helper};
        if (ExecuteOnProcessor(processor, [self, request] {
                self->CheckUpdates(request.address, request.port, request.application, request.helper);
            }))
            return 1;
    }
    CString text;
    text.Format(L"Start Checking updates for '%s' on '%s':%d", applicationName.GetString(), address.GetString(),
                static_cast<int>(port));
    Log(kDash, L"CQorAppUpdateMng::CheckUpdates", LOG_LEVEL_INFO, text);
    if (address.IsEmpty() || port == 0)
        return 0;
    Clear();
    m_strAddress = address;
    m_nPort = port;
    m_strApplicationName = applicationName;
    if (!m_pProtocol)
        m_pProtocol = new CApplicationProtocol(this, 1);
    m_pProtocol->SetIsHelper(helper);
    InitUserInfo();
    CloseConnection();
    if (GetCommandProcessor() == nullptr)
        return 1;
    CreateConnection();
    return 1;
}

int CQorAppUpdateMng::CreateConnection()
{
    if (m_bFinished)
        return 1;
    if (m_nPort == 0 || m_strAddress.IsEmpty())
        return 0;
    Log(kDash, L"CQorAppUpdateMng::CreateConnection", LOG_LEVEL_INFO, CString(L"Start"));
    if (m_pConnection && m_pConnection->IsConnected())
        return 1;
    CloseConnection();
    ++m_nConnAttempts;
    CString text;
    text.Format(L"ConnAttempts:%d - ConnAttemptsTrials:%d", m_nConnAttempts, m_nMaxConnAttempts);
    Log(kClient, L"CQorAppUpdateMng::CreateConnection", LOG_LEVEL_INFO, text);
    if (m_nConnAttempts > m_nMaxConnAttempts) {
        StopQorTimer(m_pReconnectTimer, true);
        m_bFinished = 1;
        NotifyUpdateFail();
        return 0;
    }
    boost::intrusive_ptr<CStreamClient> socket(new CStreamClient(0, 1));
    m_pConnection = socket;
    socket->SetProtocol(m_pProtocol);
    const CQorError result = socket->Init(m_nPort, m_strAddress.GetString(), this, SOCK_ASYNC, 0xFFFFFFFF);
    if (result.IsSuccess())
        return 1;
    text.Format(L"Fail to Init TCP/IP communication with %s:%d. Error:%d", m_strAddress.GetString(),
                static_cast<int>(m_nPort), static_cast<int>(result.GetCode()));
    Log(kClient, L"CQorAppUpdateMng::CreateConnection", LOG_LEVEL_ERROR, text);
    StartReconnectTimer();
    return 0;
}

int CQorAppUpdateMng::CloseConnection()
{
    StopQorTimer(m_pReconnectTimer, true);
    if (m_pConnection) {
        boost::intrusive_ptr<CSockBase> connection = std::move(m_pConnection);
        m_pConnection = nullptr;
        connection->Close(SOCK_ASYNC, 0xFFFFFFFF);
    }
    return 1;
}

int CQorAppUpdateMng::StartReconnectTimer()
{
    return StartQorTimer(m_pReconnectTimer, m_dwReconnectInterval.load(), 0, this, 0).IsSuccess() ? 1 : 0;
}

BOOL CQorAppUpdateMng::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return FALSE;
    CGenericData* data = command->GetCommandData();
    CString text;
    switch (command->GetCommandID()) {
    case MMID_TIMER_ELLAPSED:
        if (m_pReconnectTimer && data == static_cast<CGenericData*>(m_pReconnectTimer.get())) {
            StopQorTimer(m_pReconnectTimer, true);
            CreateConnection();
        }
        return FALSE;
    case WM_SOCK_CONNECTIONDOWN: {
        auto* socket = dynamic_cast<CSockBase*>(data);
        if (socket != nullptr)
            socket->Close(SOCK_ASYNC, 0xFFFFFFFF);
        text.Format(L"WM_SOCK_CONNECTIONDOWN for %s",
                    socket != nullptr && !socket->GetAddress().IsEmpty() ? socket->GetAddress().GetString()
                                                                         : L"Unknown");
        Log(kClient, kProcessCommand, LOG_LEVEL_INFO, text);
        // Only the connection in use matters; an old one going down is not
        // a reason to connect again.
        if (socket != nullptr && socket != m_pConnection.get())
            return FALSE;
        if (!StartReconnectTimer())
            CreateConnection();
        return FALSE;
    }
    case WM_SOCK_CONNECTED: {
        auto* socket = dynamic_cast<CSockBase*>(data);
        text.Format(L"WM_SOCK_CONNECTED with %s",
                    socket != nullptr && !socket->GetAddress().IsEmpty() ? socket->GetAddress().GetString()
                                                                         : L"Unknown");
        Log(kClient, kProcessCommand, LOG_LEVEL_INFO, text);
        return FALSE;
    }
    case WM_SOCK_INIT:
        Log(kClient, kProcessCommand, LOG_LEVEL_INFO, CString(L"WM_SOCK_INIT"));
        return FALSE;
    case WM_SOCK_RECEIVECOMPLETE_MESSAGE:
        Log(kClient, kProcessCommand, LOG_LEVEL_INFO, CString(L"WM_SOCK_RECEIVECOMPLETE_MESSAGE"));
        ProcessRecvMessage(dynamic_cast<CSockMessage*>(data));
        return FALSE;
    case WM_SOCK_PROTOCOL_CHECK: {
        Log(kClient, kProcessCommand, LOG_LEVEL_INFO, CString(L"WM_SOCK_PROTOCOL_CHECK"));
        auto* check = dynamic_cast<CProtocolCheckData*>(data);
        if (check != nullptr && check->m_data.accepted) {
            CheckUpdates();
            return FALSE;
        }
        if (!m_pConnection) {
            Log(kClient, kProcessCommand, LOG_LEVEL_ERROR, CString(L"WM_SOCK_PROTOCOL_CHECK Failed for:'UNKNOWN'"));
            NotifyUpdateFail();
            return FALSE;
        }
        text.Format(L"WM_SOCK_PROTOCOL_CHECK Failed for:'%s'", m_pConnection->GetAddress().GetString());
        Log(kClient, kProcessCommand, LOG_LEVEL_ERROR, text);
        CloseConnection();
        NotifyUpdateFail();
        return FALSE;
    }
    case QOR_UPDATE_CMD_SEND: {
        auto* message = dynamic_cast<CSockMessage*>(data);
        if (message == nullptr || !m_pConnection || !m_pConnection->IsConnected())
            return TRUE;
        text.Format(L"Send messageid: 0x%04X", message->GetMsgID());
        Log(kClient, kProcessCommand, LOG_LEVEL_INFO, text);
        return m_pConnection->Write(message, this, SOCK_ASYNC, 0xFFFFFFFF);
    }
    default:
        text.Format(L"Unhandled command. ID=0x%04X", command->GetCommandID());
        Log(kClient, kProcessCommand, LOG_LEVEL_WARNING, text);
        return FALSE;
    }
}

// ------------------------------------------------------------- requests

void CQorAppUpdateMng::RestartTransfer()
{
    for (const auto& [temp, target] : m_tempToTarget)
        ::unlink(updatefiles::Bytes(temp).c_str());
    m_tempToTarget.clear();
    m_tempToAccount.clear();
    m_tempToModuleFile.clear();
    m_registerList.clear();
    m_registerOrder.RemoveAll();
    m_manifestBytes.clear();
    m_bManifestTooLarge = false;
    m_bManifestChecked = false;
    m_bUnsigned = false;
    m_manifest.Clear();
}

int CQorAppUpdateMng::CheckUpdates()
{
    // The manager starts the update again on this connection and sends
    // every file and the manifest from their first byte: what a lost
    // connection left half received is dropped (what was installed stays
    // until the update ends, so that a failure still undoes it).
    RestartTransfer();
    if (m_pProtocol && m_pProtocol->GetRemoteVersion() >= 5)
        return CheckUpdates5();
    return CheckUpdates4();
}

int CQorAppUpdateMng::CheckUpdates4()
{
    if (!m_pConnection || !m_pConnection->IsConnected() || !m_pProtocol)
        return 0;
    m_pProtocol->UpdateRemoteVersion(4);
    boost::intrusive_ptr<CSockMessage> message(m_pProtocol->CreateProtocolMessage(SOCK_MSG_APP_REQUEST_UPDATE_V4));
    if (!message)
        return 0;
    boost::intrusive_ptr<CSockBase> socket = m_pConnection;
    if (!SetFieldString(message.get(), 1, m_strApplicationName) ||
        !SetFieldString(message.get(), 2, GetDefaultIPAddress(socket)) ||
        !SetFieldInt(message.get(), 3, m_nPort) || !SetFieldString(message.get(), 4, m_strUserName) ||
        !SetFieldString(message.get(), 5, m_strUserDomain) || !SetFieldString(message.get(), 6, m_strComputerName) ||
        !SetFieldString(message.get(), 7, m_strComputerDomain))
        return 0;
    NotifyObservers(SOCK_MSG_APP_REQUEST_UPDATE_V4, message.get());
    return Write(message.get());
}

int CQorAppUpdateMng::FillAppRequestMsg5(CSockMessage* message)
{
    if (message == nullptr)
        return 0;
    boost::intrusive_ptr<CSockBase> socket = m_pConnection;
    if (!SetFieldString(message, 1, m_strApplicationName) || !SetFieldString(message, 2, GetDefaultIPAddress(socket)) ||
        !SetFieldInt(message, 3, m_nPort) || !SetFieldString(message, 4, m_strUserName) ||
        !SetFieldString(message, 5, m_strUserDomain) || !SetFieldString(message, 6, m_strComputerName) ||
        !SetFieldString(message, 7, m_strComputerDomain) ||
        !SetFieldString(message, 8, CCurrentAppVersion::GetInstance().GetProductVersion()) ||
        !SetFieldInt(message, 9, m_pProtocol->GetInternalVersion()))
        return 0;
    boost::intrusive_ptr<CSmartBuffer> extra;
    if (m_pProtocol->OnGetExtraData(extra, this))
        SetFieldBuffer(message, 10, extra);
    return 1;
}

int CQorAppUpdateMng::CheckUpdates5()
{
    if (!m_pConnection || !m_pConnection->IsConnected() || !m_pProtocol)
        return 0;
    boost::intrusive_ptr<CSockMessage> message(m_pProtocol->CreateProtocolMessage(SOCK_MSG_APP_REQUEST_UPDATE));
    if (!FillAppRequestMsg5(message.get()))
        return 0;
    NotifyObservers(SOCK_MSG_APP_REQUEST_UPDATE, message.get());
    return Write(message.get());
}

int CQorAppUpdateMng::Write(CSockMessage* message)
{
    if (message == nullptr)
        return 0;
    CCommandProcessorBase* processor = GetCommandProcessor();
    if (processor == nullptr || processor->IsProcessorThread()) {
        if (!m_pConnection)
            return 0;
        return m_pConnection->Write(message, this, SOCK_ASYNC, 0xFFFFFFFF) ? 1 : 0;
    }
    return PostCommand(QOR_UPDATE_CMD_SEND, message) ? 1 : 0;
}

boost::intrusive_ptr<CSockMessage> CQorAppUpdateMng::MakeReply(UINT id) const
{
    return boost::intrusive_ptr<CSockMessage>(CApplicationProtocol::GetCmdMessage(
        id, CApplicationProtocol::GetInternalVersion(m_pProtocol.get()),
        CApplicationProtocol::GetMinorVersion(m_pProtocol.get())));
}

int CQorAppUpdateMng::FillResponse(CSockMessage* message, bool success)
{
    if (message == nullptr)
        return 0;
    SetFieldBool(message, 1, success);
    SetFieldString(message, 2, m_strLastError);
    return 1;
}

int CQorAppUpdateMng::WriteError(UINT id)
{
    CString text;
    text.Format(L"Operation(%d) fail with %s", static_cast<int>(id), m_strLastError.GetString());
    Log(kCommand, L"CQorAppUpdateMng::WriteError", LOG_LEVEL_ERROR, text);
    switch (id) {
    case SOCK_MSG_LAUNCH_MODULE_REQUEST:
    case SOCK_MSG_LAUNCH_MODULE_RESPONSE:
    case SOCK_MSG_REGISTER_REQUEST:
    case SOCK_MSG_REGISTER_RESPONSE:
    case SOCK_MSG_SEND_BINARY_FILE_REQUEST:
    case SOCK_MSG_SEND_BINARY_FILE_RESPONSE:
        Rollback();
        NotifyUpdateFail();
        break;
    default:
        break;
    }
    boost::intrusive_ptr<CSockMessage> error(CApplicationProtocol::GetErrorMessage(id, CStringA(m_strLastError)));
    if (!error)
        return 0;
    return Write(error.get());
}

int CQorAppUpdateMng::NotifyUpdateFail()
{
    m_bFinished = 1;
    // An update that ends as failed keeps nothing of what it installed.
    Rollback();
    Purge();
    boost::intrusive_ptr<CSockMessage> end = MakeReply(SOCK_MSG_UPDATE_END);
    SetFieldBool(end.get(), 1, false);
    NotifyObservers(SOCK_MSG_UPDATE_END, end.get());
    return 1;
}

int CQorAppUpdateMng::ProcessUpdateEnd(CSockMessage* message)
{
    m_bFinished = 1;
    CloseConnection();
    bool success = false;
    ExtractBool(message, 1, success);
    SetFieldBool(message, 2, m_bFileReceived != 0);
    if (!success)
        Rollback();
    Purge();
    NotifyObservers(SOCK_MSG_UPDATE_END, message);
    return 1;
}

void CQorAppUpdateMng::OnUpdateResponse(UINT wParam, long /*lParam*/)
{
    CCommandProcessorBase* processor = GetCommandProcessor();
    if (processor != nullptr && !processor->IsProcessorThread()) {
        boost::intrusive_ptr<CQorAppUpdateMng> self(this);
        if (ExecuteOnProcessor(processor, [self, wParam] { self->OnUpdateResponse(wParam, 0); }))
            return;
    }
    // Built for the observers only, never sent: in its full layout, so that
    // the updated flag has its field whatever the manager spoke.
    boost::intrusive_ptr<CSockMessage> end(
        CApplicationProtocol::GetCmdMessage(SOCK_MSG_UPDATE_END, UPDATE_PROTOCOL_VERSION, 1));
    if (!end)
        return;
    SetFieldBool(end.get(), 1, (wParam & 1) != 0);
    SetFieldBool(end.get(), 3, (wParam & 2) != 0);
    ProcessUpdateEnd(end.get());
}

int CQorAppUpdateMng::ProcessRecvMessage(CSockMessage* message)
{
    if (message == nullptr)
        return 0;
    const UINT id = message->GetMsgID();
    // A reply reports what its own request did, nothing older.
    m_strLastError.Empty();
    CString name;
    auto logName = [&](const wchar_t* text) { Log(kCommand, kRecv, LOG_LEVEL_DEBUG, CString(text)); };
    // Requests answered by their handler (an error reply when it cannot),
    // and requests only passed to the observers.
    using Handler = int (CQorAppUpdateMng::*)(CSockMessage*);
    static const struct {
        UINT id;
        const wchar_t* name;
        Handler handler;
        UINT errorId;
    } requests[] = {
        {SOCK_MSG_FSO_REQUEST, L"FILE_OPERATION_REQUEST", &CQorAppUpdateMng::ProcessFileOperationRequest,
         SOCK_MSG_FSO_REQUEST},
        {SOCK_MSG_SHGETFOLDERPATH_REQUEST, L"SH_GET_FOLDER_PATH_REQUEST",
         &CQorAppUpdateMng::ProcessSHGetFolderPathRequest, SOCK_MSG_SHGETFOLDERPATH_REQUEST},
        {SOCK_MSG_GETSESSIONINFO_REQUEST, L"GET_SESSION_INFO_REQUEST",
         &CQorAppUpdateMng::ProcessGetSessionInfoRequest, SOCK_MSG_GETSESSIONINFO_REQUEST},
        {SOCK_MSG_LAUNCH_MODULE_REQUEST, L"LAUNCH_MODULE_REQUEST", &CQorAppUpdateMng::ProcessLaunchModuleRequest,
         SOCK_MSG_LAUNCH_MODULE_REQUEST},
        {SOCK_MSG_REGISTER_REQUEST, L"REGISTER_REQUEST", &CQorAppUpdateMng::ProcessRegisterModuleRequest,
         SOCK_MSG_REGISTER_REQUEST},
        {SOCK_MSG_SEND_BINARY_FILE_REQUEST, L"SEND_BINARY_FILE_REQUEST",
         &CQorAppUpdateMng::ProcessSendBinaryFileRequest, SOCK_MSG_SEND_BINARY_FILE_REQUEST},
        {SOCK_MSG_DISPLAY_MSGBOX_REQUEST, L"DISPLAY_MSGBOX_REQUEST", &CQorAppUpdateMng::ProcessDisplayMsgBoxRequest,
         SOCK_MSG_DISPLAY_MSGBOX_RESPONSE},
        {SOCK_MSG_UPDATE_INFO_REQUEST, L"UPDATE_INFO_REQUEST", nullptr, 0},
        {SOCK_MSG_UPDATE_DETAILS_REQUEST, L"UPDATE_DETAILS_REQUEST", nullptr, 0},
        {SOCK_MSG_APP_CLOSE_REQUEST, L"APP_CLOSE_REQUEST", nullptr, 0},
    };
    for (const auto& request : requests) {
        if (request.id != id)
            continue;
        logName(request.name);
        if (request.handler == nullptr) {
            NotifyObservers(id, message);
            return 1;
        }
        return (this->*request.handler)(message) ? 1 : WriteError(request.errorId);
    }
    switch (id) {
    case SOCK_MSG_LAUNCH_MODULE: {
        logName(L"LAUNCH_MODULE");
        const int success = ProcessLaunchModuleRequest(message);
        boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_LAUNCH_MODULE_RESULT);
        FillResponse(reply.get(), success != 0);
        return Write(reply.get());
    }
    case SOCK_MSG_FILE_CRC_REQUEST:
        return ProcessFileCRCRequest(message);
    case SOCK_MSG_FILE_CHUNK:
        return ProcessFileChunk(message);
    case SOCK_MSG_UPDATE_END: {
        CString text;
        text.Format(L"UPDATE_END restart:%d", m_bFileReceived);
        Log(kDash, kRecv, LOG_LEVEL_INFO, text);
        ProcessUpdateEnd(message);
        return 1;
    }
    case SOCK_MSG_REGISTER:
        return ProcessRegister(message);
    default: {
        CString text;
        text.Format(L"Unknown Sock Message: 0x%04X", id);
        Log(kCommand, kRecv, LOG_LEVEL_ERROR, text);
        boost::intrusive_ptr<CSockMessage> unknown(CApplicationProtocol::GetUnknownMessage(id));
        return Write(unknown.get());
    }
    }
}

void CQorAppUpdateMng::DeleteTempFiles() { Purge(); }
