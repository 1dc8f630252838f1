#include "autoupdate/manager/updatesockdatamng.h"

#include <sys/stat.h>

#include <algorithm>

#include "autoupdate/common/filemodulesender.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updatemanifest.h"
#include "autoupdate/common/updaterhelperargs.h"
#include "autoupdate/manager/qorupdatemanager.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/useraccount.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluesimple.h"
#include "netlink/connect/streamsocket.h"
#include "netlink/socket/sockbase.h"
#include "netlink/socket/wsamanager.h"
#include "platform/paths.h"

namespace {

const wchar_t* const kReceived = L"CUpdateSockDataMng::OnMessageReceived";
const wchar_t* const kRequest = L"CUpdateSockDataMng::ProcessRecvMessage";

// Job lines go to the socket library's log.
void JobLog(const wchar_t* source, DWORD level, const CString& text)
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogDirect(CString(source), CString(source), level, text);
}

CString JoinPath(const CString& folder, const CString& file)
{
    CString path = folder;
    if (!path.IsEmpty() && path.Right(1) != L"\\" && path.Right(1) != L"/" && file.Left(1) != L"\\")
        path += L"\\";
    return path + file;
}

void SplitFolders(const CString& text, CStringArray& out)
{
    CStringArray parts;
    CUtils::SplitString(text, CString(L","), parts, TRUE);
    out.RemoveAll();
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        if (!parts[i].IsEmpty())
            out.Add(parts[i]);
    }
}

CString StripLeadingBackslashes(CString file)
{
    file.TrimLeft(L'\\');
    return file;
}

bool SameFile(const CString& a, const CString& b)
{
    return StripLeadingBackslashes(a).CompareNoCase(StripLeadingBackslashes(b)) == 0;
}

// A folder compared without regard to a trailing separator.
CString NormalFolder(const CString& folder) { return FilePath(folder + L"\\1.txt"); }

FILETIME LastWriteOf(const CString& path)
{
    FILETIME time{0, 0};
    struct stat st {};
    const CString native = QorNativeUpdatePath(path);
    if (native.IsEmpty() || ::stat(platform::NativePathBytes(std::wstring(native.GetString())).c_str(), &st) != 0)
        return time;
    const unsigned long long ticks = (static_cast<unsigned long long>(st.st_mtim.tv_sec) * 10000000ull +
                                      static_cast<unsigned long long>(st.st_mtim.tv_nsec) / 100ull) +
                                     116444736000000000ull;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

boost::intrusive_ptr<CSockMessage> Build(UINT id, const CUpdateSockDataMng::CContext& context)
{
    return boost::intrusive_ptr<CSockMessage>(
        CApplicationProtocol::GetCmdMessage(id, context.m_nVersion, context.GetMinorVersion()));
}

}  // namespace

// ------------------------------------------------------------------- jobs

class CUpdateSockDataMng::CJob
{
public:
    virtual ~CJob() = default;
    virtual int IsDone() const { return 1; }
};

class CUpdateSockDataMng::CExpandPathJob : public CJob
{
public:
    CExpandPathJob(const boost::intrusive_ptr<CUpdateApplication>& application, const CContext* context)
        : m_pApplication(application), m_pContext(context)
    {
        auto queue = [this](const CString& text) {
            if (text.IsEmpty())
                return;
            for (INT_PTR i = 0; i < m_queue.GetSize(); ++i)
                if (m_queue[i] == text)
                    return;
            m_queue.Add(text);
        };
        for (int i = 0; i < application->GetNbLaunchModule(); ++i) {
            const boost::intrusive_ptr<CLaunchModule> module = application->GetLaunchModule(i);
            queue(module->GetModulePath());
            queue(module->GetModuleFile());
            queue(module->GetCMD());
        }
        for (int i = 0; i < application->GetNbFileModule(); ++i) {
            const boost::intrusive_ptr<CFileModule> module = application->GetFileModule(i);
            queue(module->GetModulePath());
            queue(module->GetModuleFile());
        }
    }

    int OnReceive(CSockMessage* message, boost::intrusive_ptr<CSockMessage>& reply)
    {
        const wchar_t* const source = L"CUpdateSockDataMng::CExpandPathJob::OnReceive";
        if (message != nullptr && m_queue.GetSize() > 0) {
            const CString asked = m_queue[0];
            m_queue.RemoveAt(0);
            CString expanded;
            bool success = true;
            ExtractString(message, 1, expanded);
            ExtractBool(message, 2, success);
            CString text;
            if (!success) {
                text.Format(L"SHGETFOLDERPATH_RESPONSE fail for Path(%s)", asked.GetString());
                JobLog(source, LOG_LEVEL_ERROR, text);
            } else {
                text.Format(L"SHGETFOLDERPATH_RESPONSE Path(%s) Expanded(%s)", asked.GetString(), expanded.GetString());
                JobLog(source, LOG_LEVEL_INFO, text);
                for (int i = 0; i < m_pApplication->GetNbLaunchModule(); ++i) {
                    const boost::intrusive_ptr<CLaunchModule> module = m_pApplication->GetLaunchModule(i);
                    if (module->GetModulePath() == asked)
                        module->SetModulePath(expanded);
                    if (module->GetModuleFile() == asked)
                        module->SetModuleFile(expanded);
                    if (module->GetCMD() == asked)
                        module->SetCMD(expanded);
                }
                for (int i = 0; i < m_pApplication->GetNbFileModule(); ++i) {
                    const boost::intrusive_ptr<CFileModule> module = m_pApplication->GetFileModule(i);
                    if (module->GetModulePath() == asked)
                        module->SetModulePath(expanded);
                    if (module->GetModuleFile() == asked)
                        module->SetModuleFile(expanded);
                }
            }
        }
        if (m_queue.GetSize() == 0)
            return 0;
        reply = Build(SOCK_MSG_SHGETFOLDERPATH_REQUEST, *m_pContext);
        SetFieldString(reply.get(), 1, m_queue[0]);
        return 1;
    }
    int IsDone() const override { return m_queue.GetSize() == 0 ? 1 : 0; }

private:
    boost::intrusive_ptr<CUpdateApplication> m_pApplication;
    const CContext* m_pContext;
    CStringArray m_queue;
};

class CUpdateSockDataMng::CFileCRCJob : public CJob
{
public:
    CFileCRCJob(const boost::intrusive_ptr<CFileModule>& module, const CString& sourceFolder, const CContext* context)
        : m_pModule(module), m_pContext(context)
    {
        SplitFolders(module->GetModulePath(), m_candidates);
        m_strServerPath = JoinPath(sourceFolder, module->GetModuleFile());
        const CString native = QorNativeUpdatePath(m_strServerPath);
        // A file the manager cannot read never matches the client's copy.
        m_bCrcKnown = !native.IsEmpty() && CUtils::ComputeFileCRC(native, m_dwCRC);
    }

    int OnReceive(CSockMessage* message, boost::intrusive_ptr<CSockMessage>& reply)
    {
        const wchar_t* const source = L"CUpdateSockDataMng::CFileCRCJob::OnReceive";
        CString text;
        if (message != nullptr) {
            CString folder;
            CString file;
            DWORD crc = 0;
            ExtractString(message, 1, folder);
            ExtractString(message, 2, file);
            ExtractDWORD(message, 3, crc);
            text.Format(L"Receiving CRC 0x%04X for file %s with existing CRC 0x%04X", crc,
                        JoinPath(folder, file).GetString(), m_dwCRC);
            JobLog(source, LOG_LEVEL_DEBUG, text);
            // The client answers 0 for a file it cannot read, which is also
            // the checksum of an empty file: 0 never counts as a match.
            if (m_bCrcKnown && crc != 0 && crc == m_dwCRC) {
                m_pModule->SetFileExist(1);
                m_differing.RemoveAll();
                m_candidates.RemoveAll();
                m_pModule->SetModulePath(folder);
                return 0;
            }
            m_differing.Add(folder);
        }
        if (m_candidates.GetSize() == 0) {
            CString joined;
            for (INT_PTR i = 0; i < m_differing.GetSize(); ++i)
                joined += (i > 0 ? L", " : L"") + m_differing[i];
            if (m_differing.GetSize() > 0)
                m_pModule->SetModulePath(joined);
            return 0;
        }
        m_strCurrent = m_candidates[0];
        m_candidates.RemoveAt(0);
        reply = Build(SOCK_MSG_FILE_CRC_REQUEST, *m_pContext);
        SetFieldString(reply.get(), 1, m_strCurrent);
        SetFieldString(reply.get(), 2, m_pModule->GetModuleFile());
        text.Format(L"Requesting CRC for file %s with existing CRC 0x%04X", m_pModule->GetModuleFile().GetString(),
                    m_dwCRC);
        JobLog(source, LOG_LEVEL_DEBUG, text);
        return 1;
    }
    int IsDone() const override { return m_differing.GetSize() == 0 ? 1 : 0; }
    const boost::intrusive_ptr<CFileModule>& GetModule() const { return m_pModule; }

private:
    boost::intrusive_ptr<CFileModule> m_pModule;
    const CContext* m_pContext;
    CStringArray m_candidates;
    CStringArray m_differing;
    DWORD m_dwCRC = 0;
    bool m_bCrcKnown = false;
    CString m_strServerPath;
    CString m_strCurrent;
};

class CUpdateSockDataMng::CFileSenderJob : public CJob
{
public:
    CFileSenderJob(const boost::intrusive_ptr<CFileModule>& module, const CString& sourceFolder,
                   const CContext* context, CLOGGER* log)
        : m_pModule(module), m_strSource(sourceFolder), m_pContext(context)
    {
        CStringArray folders;
        SplitFolders(module->GetModulePath(), folders);
        for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
            boost::intrusive_ptr<CFileModule> target(new CFileModule(-1, nullptr));
            target->SetModulePath(folders[i]);
            target->SetModuleFile(module->GetModuleFile());
            target->SetUAC(module->GetUAC());
            target->SetEvalType(module->GetEvalType());
            target->SetRegister(module->GetRegister());
            boost::intrusive_ptr<CFileModuleSender> sender(new CFileModuleSender(target.get(), sourceFolder));
            sender->SetWriterLog(log);
            m_senders.push_back(sender);
        }
    }

    int OnReceive(CSockMessage* message, CUpdateSockDataMng* owner)
    {
        const wchar_t* const source = L"CUpdateSockDataMng::CFileSenderJob::OnReceive";
        CString text;
        if (message != nullptr && !m_senders.empty()) {
            bool success = false;
            ExtractBool(message, 1, success);
            m_bSuccess = success;
            const boost::intrusive_ptr<CFileModuleSender> first = m_senders.front();
            if (!success) {
                CString error = L"Unknown error...";
                ExtractString(message, 2, error);
                text.Format(L"Fail to sent file %s with error %s", first->GetSourcePath().GetString(),
                            error.GetString());
                JobLog(source, LOG_LEVEL_ERROR, text);
                m_senders.erase(m_senders.begin());
            } else {
                text.Format(L"File %s sent!", first->GetSourcePath().GetString());
                JobLog(source, LOG_LEVEL_DEBUG, text);
                if (first->IsEOF()) {
                    first->SetUpdated(1);
                    m_pModule->SetModulePath(first->GetFileModulePtr()->GetModulePath());
                    m_senders.erase(m_senders.begin());
                }
            }
        }
        if (m_senders.empty())
            return 0;
        const boost::intrusive_ptr<CFileModuleSender> sender = m_senders.front();
        const boost::intrusive_ptr<CFileModule> target = sender->GetFileModulePtr();
        text.Format(L"sending file '%s'", target->GetModuleFile().GetString());
        JobLog(source, LOG_LEVEL_INFO, text);
        const FILETIME time = LastWriteOf(JoinPath(m_strSource, target->GetModuleFile()));
        target->SetUAC(owner->ComputeUAC(target->GetUAC()));
        const DWORD chunk = m_pContext->m_nVersion >= 5 ? UPDATE_CHUNK_SIZE_V5 : UPDATE_CHUNK_SIZE_WHOLE;
        boost::intrusive_ptr<CSockMessage> message7(
            CApplicationProtocol::GetCmdMessage(sender.get(), time.dwHighDateTime, time.dwLowDateTime, chunk,
                                                CString()));
        if (!message7)
            return 0;
        owner->WritePacket(message7.get());
        return 1;
    }
    int IsDone() const override { return m_senders.empty() ? 1 : 0; }
    bool Succeeded() const { return m_bSuccess; }
    const boost::intrusive_ptr<CFileModule>& GetModule() const { return m_pModule; }
    const CString& GetSourceFolder() const { return m_strSource; }

private:
    boost::intrusive_ptr<CFileModule> m_pModule;
    CString m_strSource;
    const CContext* m_pContext;
    std::vector<boost::intrusive_ptr<CFileModuleSender>> m_senders;
    bool m_bSuccess = false;
};

// ------------------------------------------------------------ data manager

CUpdateSockDataMng::CUpdateSockDataMng(CSockBase* socket, CMultiSockConnectManager* parent,
                                       CQorUpdateManager* manager)
    : CMultiSockDataManager(socket, parent), m_pManager(manager)
{
    SetLogWriterName(CString(L"CUpdateSockDataMng"));
    if (manager != nullptr)
        SetWriterLog(manager->GetWriterLog());
}

CUpdateSockDataMng::~CUpdateSockDataMng() = default;

CSockProtocol* CUpdateSockDataMng::CreateDataSockProtocol() { return new CApplicationProtocol(this, 0); }

int CUpdateSockDataMng::HandleVersionCheck(const PROTOCOL_CHECK_DATA& data)
{
    if (!data.accepted)
        return CMultiSockDataManager::HandleVersionCheck(data);
    if (boost::intrusive_ptr<CSockBase> socket = GetSocket()) {
        if (boost::intrusive_ptr<CSockProtocol> protocol = socket->GetProtocolPtr()) {
            boost::intrusive_ptr<CSockMessage> version(protocol->GetVersionMessage());
            if (version)
                socket->Write(version.get(), nullptr, SOCK_ASYNC, 60000);
        }
    }
    return TRUE;
}

int CUpdateSockDataMng::WritePacket(CSockMessage* message)
{
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    if (message == nullptr || !socket || !WasConnected() || GetConnectionData() != nullptr)
        return 0;
    if (!socket->Write(message, nullptr, SOCK_ASYNC, 60000)) {
        LogDirect(CString(L"CMultiSockDataManager"), CString(L"CMultiSockDataManager::WritePacket"), LOG_LEVEL_ERROR,
                  CString(L"Failed to send packet!!"));
        return 0;
    }
    return 1;
}

void CUpdateSockDataMng::Reset()
{
    m_nStep = -1;
    m_bSuccess = 1;
    m_bUpdated = 0;
    m_bSendPending = 0;
    m_bRestart = false;
    m_context.m_nVersion = 1;
    m_nPort = 0;
    m_context.m_strUserName.Empty();
    m_context.m_strUserDomain.Empty();
    m_context.m_strComputerName.Empty();
    m_context.m_strComputerDomain.Empty();
    m_strClientAddress.Empty();
    m_context.m_pExtra.reset();
    m_pApplication = nullptr;
    m_pCurrentJob.reset();
    m_crcJobs.clear();
    m_before.clear();
    m_after.clear();
    m_files.clear();
    m_programs.clear();
    m_fileSenders.clear();
    m_beforeSenders.clear();
    m_afterSenders.clear();
    m_manifest.clear();
    m_manifestSent = 0;
    m_bManifestPending = false;
}

CString CUpdateSockDataMng::ComputeUAC(const CString& account) const
{
    CString text = account;
    auto byDomain = [&](const CString& domain) {
        for (int i = 0; m_pManager != nullptr && i < m_pManager->GetNbUserAccount(); ++i) {
            boost::intrusive_ptr<CUserAccount> known = m_pManager->GetUserAccount(i);
            if (known && known->GetDomain().CompareNoCase(domain) == 0)
                return known->GetUAC();
        }
        return CString(pszCurrentUser);
    };
    if (text.CompareNoCase(qorupdater::pszUserDomain) == 0)
        text = byDomain(m_context.m_strUserDomain);
    else if (text.CompareNoCase(qorupdater::pszComputerDomain) == 0)
        text = byDomain(m_context.m_strComputerDomain);
    if (text == CString(pszCurrentUser) || text.IsEmpty()) {
        JobLog(L"ComputeUAC", LOG_LEVEL_DEBUG, CString(L"send user account: CurrentUser"));
        return text;
    }
    CUserAccount parsed;
    parsed.FromString(text);
    const CString domain = parsed.GetDomain();
    parsed.SetDomain(domain == L"." || domain.CompareNoCase(L"localhost") == 0 ? CString(L".") : CString());
    CString user = parsed.GetUser();
    CString lower = user;
    lower.MakeLower();
    const int at = lower.Find(L"@%computername%");
    if (at >= 0) {
        parsed.SetDomain(m_context.m_strComputerName);
        parsed.SetUser(user.Left(at));
    }
    // Domain and user only: the password stays on the manager.
    const CString shortForm = parsed.GetShortUAC();
    CString line;
    line.Format(L"send user account: %s", shortForm.GetString());
    JobLog(L"ComputeUAC", LOG_LEVEL_DEBUG, line);
    return shortForm;
}

CQorError CUpdateSockDataMng::OnMessageReceived(CSockMessage* message)
{
    if (message == nullptr)
        return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
    CString text;
    const UINT id = message->GetMsgID();
    switch (id) {
    case SOCK_MSG_APP_REQUEST_UPDATE_V1:
    case SOCK_MSG_APP_REQUEST_UPDATE_V2:
    case SOCK_MSG_APP_REQUEST_UPDATE_V3:
    case SOCK_MSG_APP_REQUEST_UPDATE_V4:
    case SOCK_MSG_APP_REQUEST_UPDATE:
        return ProcessUpdateRequest(message);
    case SOCK_MSG_LAUNCH_MODULE_RESULT:
    case SOCK_MSG_REGISTER_RESULT: {
        bool success = true;
        ExtractBool(message, 1, success);
        m_bSuccess = m_bSuccess && success;
        if (m_bSuccess)
            Continue();
        else
            Fail(message);
        break;
    }
    case SOCK_MSG_FILE_CRC_RESPONSE:
        if (!RunCRCStep(message))
            Continue();
        break;
    case SOCK_MSG_FILE_CHUNK_RESULT: {
        if (m_bManifestPending) {
            bool success = false;
            ExtractBool(message, 1, success);
            if (!success) {
                m_bSuccess = 0;
                Fail(message);
            } else if (!SendManifest()) {
                m_nStep = 2;
                Continue();
            }
            break;
        }
        auto* list = m_nStep == 2 ? &m_beforeSenders : m_nStep == 5 ? &m_fileSenders : m_nStep == 7 ? &m_afterSenders
                                                                                                        : nullptr;
        if (list == nullptr)
            break;
        if (RunSendStep(*list, message))
            break;
        if (m_bSuccess)
            Continue();
        else
            Fail(message);
        break;
    }
    case SOCK_MSG_UNKNOWN: {
        DWORD unknown = 0;
        ExtractDWORD(message, 1, unknown);
        text.Format(L"Client Report : Unknown Sock Message: 0x%04X", unknown);
        LogDirect(CString(kReceived), LOG_LEVEL_ERROR, text);
        Continue();
        break;
    }
    case SOCK_MSG_ERROR: {
        DWORD failed = 0;
        CString error;
        ExtractDWORD(message, 1, failed);
        ExtractString(message, 2, error);
        text.Format(L"Error on message: 0x%04X with %s", failed, error.GetString());
        LogDirect(CString(kReceived), LOG_LEVEL_ERROR, text);
        if (failed == 22 || failed == 23 || failed == 26 || failed == 27 || failed == 28 || failed == 29) {
            m_bSuccess = 0;
            End();
        } else {
            Continue();
        }
        break;
    }
    case SOCK_MSG_FSO_RESPONSE:
    case SOCK_MSG_REGISTER_RESPONSE:
    case SOCK_MSG_SEND_BINARY_FILE_RESPONSE: {
        const int successField = id == SOCK_MSG_FSO_RESPONSE ? 3 : id == SOCK_MSG_REGISTER_RESPONSE ? 3 : 2;
        bool success = true;
        ExtractBool(message, successField, success);
        CString path;
        ExtractString(message, 1, path);
        text.Format(L"Response %d for %s: %s", static_cast<int>(id), path.GetString(), success ? L"ok" : L"fail");
        LogDirect(CString(kReceived), success ? LOG_LEVEL_INFO : LOG_LEVEL_ERROR, text);
        if (success) {
            Continue();
        } else {
            m_bSuccess = 0;
            End();
        }
        break;
    }
    case SOCK_MSG_SHGETFOLDERPATH_RESPONSE: {
        LogDirect(CString(kReceived), LOG_LEVEL_DEBUG, CString(L"SHGETFOLDERPATH_RESPONSE"));
        if (m_pCurrentJob) {
            boost::intrusive_ptr<CSockMessage> reply;
            if (m_pCurrentJob->OnReceive(message, reply)) {
                WritePacket(reply.get());
                break;
            }
            m_pCurrentJob.reset();
        }
        if (!RunCRCStep(nullptr))
            Continue();
        break;
    }
    case SOCK_MSG_GETSESSIONINFO_RESPONSE:
    case SOCK_MSG_DISPLAY_MSGBOX_RESPONSE:
        LogDirect(CString(kReceived), LOG_LEVEL_DEBUG, CString(L"Response received"));
        if (id == SOCK_MSG_GETSESSIONINFO_RESPONSE)
            Continue();
        break;
    case SOCK_MSG_LAUNCH_MODULE_RESPONSE: {
        LogDirect(CString(kReceived), LOG_LEVEL_DEBUG, CString(L"LAUNCH_MODULE_RESPONSE"));
        CString path;
        CString error;
        DWORD code = 0;
        ExtractString(message, 1, path);
        ExtractDWORD(message, 2, code);
        ExtractString(message, 4, error);
        if (code == QOR_UPDATE_SUCCESS_RESTART_REQUIRED)
            m_bRestart = true;
        const int kind = GetFieldSimpleType(message, 3);
        text.Format(L"LMResponse_RESULT: MINOR_VERSION(%d) ValueSimpleType(%d)", m_context.GetMinorVersion(), kind);
        LogDirect(CString(kReceived), LOG_LEVEL_DEBUG, text);
        bool success = true;
        DWORD result = 0;
        if (kind == QORVALUE_SIMPLE_BOOL) {
            ExtractBool(message, 3, success);
        } else if (kind != 0) {
            ExtractDWORD(message, 3, result);
            success = ProcessLaunchModuleRequestIsSuccess(
                CQorError(static_cast<EC_ERRORS>(result == 0 ? 0u : (0x80070000u | (result & 0xFFFF)))));
        }
        if (!success) {
            text.Format(L"LAUNCH_MODULE_RESPONSE fail Path(%s) ExitCode(0x%04X) Error(%s)", path.GetString(), code,
                        error.GetString());
            LogDirect(CString(kReceived), LOG_LEVEL_ERROR, text);
            m_bSuccess = 0;
            End();
        } else {
            text.Format(L"LAUNCH_MODULE_RESPONSE Path(%s) ExitCode(0x%04X)", path.GetString(), code);
            LogDirect(CString(kReceived), LOG_LEVEL_INFO, text);
            Continue();
        }
        break;
    }
    default:
        break;
    }
    return CQorError();
}

CQorError CUpdateSockDataMng::ProcessUpdateRequest(CSockMessage* message)
{
    Reset();
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    // Held for the whole request: the socket thread drops its own reference when the peer goes away.
    const boost::intrusive_ptr<CSockProtocol> held = socket ? socket->GetProtocolPtr() : nullptr;
    auto* protocol = dynamic_cast<CApplicationProtocol*>(held.get());
    if (protocol == nullptr) {
        LogDirect(CString(kRequest), LOG_LEVEL_ERROR, CString(L"Wrong CApplicationProtocol Version"));
        return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
    }
    protocol->UpdateRemoteVersion(GetUpdateRequestVersion(message->GetMsgID()));
    m_context.m_nVersion = protocol->GetInternalVersion();
    const int version = m_context.m_nVersion;
    auto missing = [&](int field, DWORD level) {
        CString text;
        text.Format(L"Wrong Message Structure for SOCK_MSG_APP_REQUEST_UPDATE on field %d", field);
        LogDirect(CString(kRequest), level, text);
    };
    CString name;
    if (!ExtractString(message, 1, name)) {
        missing(1, LOG_LEVEL_ERROR);
        return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
    }
    if (!ExtractString(message, 2, m_strClientAddress)) {
        missing(2, LOG_LEVEL_ERROR);
        return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
    }
    if (!ExtractInt(message, 3, m_nPort)) {
        missing(3, LOG_LEVEL_ERROR);
        return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
    }
    if (version >= 3) {
        CString* fields[] = {&m_context.m_strUserName, &m_context.m_strUserDomain, &m_context.m_strComputerName,
                             &m_context.m_strComputerDomain};
        for (int i = 0; i < 4; ++i) {
            if (!ExtractString(message, 4 + i, *fields[i])) {
                missing(4 + i, LOG_LEVEL_ERROR);
                return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
            }
        }
    }
    boost::intrusive_ptr<CSmartBuffer> extra;
    if (version >= 5) {
        int announced = 0;
        if (!ExtractString(message, 8, m_strClientVersion))
            missing(8, LOG_LEVEL_DEBUG);
        if (!ExtractInt(message, 9, announced))
            missing(9, LOG_LEVEL_DEBUG);
        if (!ExtractBuffer(message, 10, extra))
            missing(10, LOG_LEVEL_DEBUG);
    }
    protocol->OnReceiveExtraData(extra, this);
    m_context.m_pExtra = protocol->GetExtraData();
    CString text;
    text.Format(L"Received user information: UserName(%s) - UserDomain(%s) - ComputerName(%s) - ComputerDomain(%s) - "
                L"ClientVERSION(%s), - NegociatedProtocolVersion(%d), - HighestProtocolVersion(%d), - "
                L"MinorVersion(%d), - IsHelper(%d)",
                m_context.m_strUserName.GetString(), m_context.m_strUserDomain.GetString(),
                m_context.m_strComputerName.GetString(), m_context.m_strComputerDomain.GetString(),
                m_strClientVersion.GetString(), version, UPDATE_PROTOCOL_VERSION, m_context.GetMinorVersion(),
                protocol->IsHelper() ? 1 : 0);
    LogDirect(CString(kRequest), LOG_LEVEL_DEBUG, text);
    text.Format(L"Update proccess begin for %s with ip address %s and port %d.", name.GetString(),
                m_strClientAddress.GetString(), m_nPort);
    LogDirect(CString(kRequest), LOG_LEVEL_DEBUG, text);
    StartUpdate(name, protocol->IsHelper());
    return CQorError();
}

void CUpdateSockDataMng::StartUpdate(const CString& name, bool helper)
{
    m_strRequested = name;
    boost::intrusive_ptr<CUpdateApplication> application = m_pManager ? m_pManager->GetApplication(name) : nullptr;
    if (!application || !application->GetActive()) {
        End();
        return;
    }
    m_bCounted = true;
    boost::intrusive_ptr<CUpdateApplication> helperApp;
    if (!helper) {
        application->OnUpdateBegin();
        helperApp = m_pManager->GetHelperApp();
    }
    if (helperApp && helperApp->GetActive()) {
        boost::intrusive_ptr<CSockBase> socket = GetSocket();
        if (dynamic_cast<CStreamServerClient*>(socket.get()) != nullptr) {
            CString userName;
            userName.Format(L"%s:%s:%d", name.GetString(), m_strClientAddress.GetString(), m_nPort);
            CSockAddr local;
            CString listening;
            if (socket->GetLocalAddress(local))
                listening = local.GetIP();
            // The helper's command line takes only values it can hold as
            // single arguments; a client that sends others is not updated.
            CString command;
            const CQorError formatted = QorFormatUpdaterHelperCommandLine(
                userName, listening, m_nPort, !m_context.m_pExtra || m_context.GetMinorVersion() < 1, command);
            if (formatted.IsFailed()) {
                LogDirect(CString(kRequest), LOG_LEVEL_ERROR, formatted.GetDisplayName());
                m_pApplication = application->Clone();
                m_bSuccess = 0;
                End();
                return;
            }
            boost::intrusive_ptr<CUpdateApplication> user(application->Clone());
            user->SetApplicationName(userName);
            user->SetBaseApplicationName(name);
            m_pManager->AddUserApplication(user);
            m_pCurrentJob = std::make_shared<CExpandPathJob>(user, &m_context);
            if (boost::intrusive_ptr<CLaunchModule> launch = helperApp->GetLaunchModule(0))
                launch->SetCMD(command);
        }
        m_pApplication = helperApp;
    } else {
        m_pApplication = application->Clone();
        if (!m_pApplication) {
            End();
            return;
        }
    }
    for (int i = 0; i < m_pApplication->GetNbLaunchModule(); ++i) {
        const boost::intrusive_ptr<CLaunchModule> module = m_pApplication->GetLaunchModule(i);
        if (module->GetLaunchTime().CompareNoCase(qorupdater::pszLaunchBefore) == 0)
            m_before.push_back(module);
        else if (module->GetLaunchTime().CompareNoCase(qorupdater::pszLaunchAfter) == 0)
            m_after.push_back(module);
    }
    for (int i = 0; i < m_pApplication->GetNbFileModule(); ++i) {
        const boost::intrusive_ptr<CFileModule> module = m_pApplication->GetFileModule(i);
        bool program = false;
        for (const auto& launch : m_before)
            program = program || SameFile(launch->GetModuleFile(), module->GetModuleFile());
        for (const auto& launch : m_after)
            program = program || SameFile(launch->GetModuleFile(), module->GetModuleFile());
        (program ? m_programs : m_files).push_back(module);
    }
    for (const auto& module : m_files)
        m_crcJobs.push_back(std::make_shared<CFileCRCJob>(module, m_pApplication->GetSourceFolder(), &m_context));
    for (const auto& module : m_programs)
        m_crcJobs.push_back(std::make_shared<CFileCRCJob>(module, m_pApplication->GetSourceFolder(), &m_context));
    m_nStep = 0;
    if (m_pCurrentJob) {
        boost::intrusive_ptr<CSockMessage> reply;
        if (m_pCurrentJob->OnReceive(nullptr, reply)) {
            WritePacket(reply.get());
            return;
        }
        m_pCurrentJob.reset();
    }
    if (!RunCRCStep(nullptr))
        Continue();
}

bool CUpdateSockDataMng::RunCRCStep(CSockMessage* message)
{
    if (m_nStep != 0)
        return false;
    while (!m_crcJobs.empty()) {
        const std::shared_ptr<CFileCRCJob> job = m_crcJobs.front();
        boost::intrusive_ptr<CSockMessage> reply;
        if (job->OnReceive(message, reply)) {
            WritePacket(reply.get());
            return true;
        }
        m_crcJobs.pop_front();
        JudgeCRCJob(job);
        message = nullptr;
    }
    m_nStep = 1;
    return false;
}

void CUpdateSockDataMng::JudgeCRCJob(const std::shared_ptr<CFileCRCJob>& job)
{
    const boost::intrusive_ptr<CFileModule>& module = job->GetModule();
    if (module->FileExist()) {
        const CString folder = NormalFolder(module->GetModulePath());
        auto propagate = [&](const std::deque<boost::intrusive_ptr<CFileModule>>& list) {
            for (const auto& other : list) {
                CStringArray candidates;
                SplitFolders(other->GetModulePath(), candidates);
                for (INT_PTR i = 0; i < candidates.GetSize(); ++i) {
                    if (NormalFolder(candidates[i]).CompareNoCase(folder) == 0) {
                        other->SetModulePath(module->GetModulePath());
                        break;
                    }
                }
            }
        };
        propagate(m_files);
        propagate(m_programs);
        return;
    }
    if (job->IsDone() || m_pApplication->GetSourceFolder().IsEmpty())
        return;
    auto sender = std::make_shared<CFileSenderJob>(module, m_pApplication->GetSourceFolder(), &m_context,
                                                   GetWriterLog());
    std::deque<std::shared_ptr<CFileSenderJob>>* list = &m_fileSenders;
    for (const auto& launch : m_before)
        if (SameFile(launch->GetModuleFile(), module->GetModuleFile()))
            list = &m_beforeSenders;
    for (const auto& launch : m_after)
        if (SameFile(launch->GetModuleFile(), module->GetModuleFile()))
            list = &m_afterSenders;
    list->push_back(sender);
    m_bSendPending = 1;
}

bool CUpdateSockDataMng::RunSendStep(std::deque<std::shared_ptr<CFileSenderJob>>& jobs, CSockMessage* message)
{
    while (!jobs.empty()) {
        const std::shared_ptr<CFileSenderJob> job = jobs.front();
        if (job->OnReceive(message, this))
            return true;
        message = nullptr;
        jobs.pop_front();
        // A job that could build no chunk for a folder left is a failed
        // transfer, and so is one whose last acknowledgement failed.
        if (!job->IsDone() || !job->Succeeded()) {
            m_bSuccess = 0;
            return false;
        }
        if (!job->GetModule()->IsHelperModule())
            m_bUpdated = 1;
    }
    ++m_nStep;
    return false;
}

bool CUpdateSockDataMng::RunRegisterStep()
{
    ++m_nStep;
    if (m_context.m_nVersion < 2)
        return false;
    boost::intrusive_ptr<CSockMessage> message = Build(SOCK_MSG_REGISTER, m_context);
    WritePacket(message.get());
    return true;
}

bool CUpdateSockDataMng::IsProgramUpdated(const CString& file) const
{
    for (const auto& job : m_fileSenders)
        if (SameFile(job->GetModule()->GetModuleFile(), file))
            return !job->IsDone();
    for (const auto* list : {&m_before, &m_after})
        for (const auto& launch : *list)
            if (SameFile(launch->GetModuleFile(), file) && launch->IsUpdated())
                return true;
    return false;
}

bool CUpdateSockDataMng::RunLaunchStep(std::deque<boost::intrusive_ptr<CLaunchModule>>& modules)
{
    while (!modules.empty()) {
        const boost::intrusive_ptr<CLaunchModule> module = modules.front();
        modules.pop_front();
        const CString condition = module->GetLaunchCondition();
        if (condition.CompareNoCase(qorupdater::pszLaunchCondition2) == 0 && !m_bSendPending)
            continue;
        if (condition.CompareNoCase(qorupdater::pszLaunchCondition3) == 0 &&
            (!m_bSendPending || !m_bSuccess || !IsProgramUpdated(module->GetModuleFile())))
            continue;
        CString text;
        text.Format(L"send Launch '%s' with cmd '%s'", module->GetModuleFile().GetString(), module->GetCMD().GetString());
        LogDirect(CString(L"CUpdateSockDataMng::LaunchModule"), LOG_LEVEL_INFO, text);
        module->SetUAC(ComputeUAC(module->GetUAC()));
        boost::intrusive_ptr<CSockMessage> message(CApplicationProtocol::GetCmdMessage(module));
        WritePacket(message.get());
        if (!module->IsHelperModule())
            m_bUpdated = 1;
        return true;
    }
    return false;
}

bool CUpdateSockDataMng::SendManifest()
{
    if (!m_bManifestPending) {
        const std::string key = m_pManager != nullptr ? m_pManager->GetSigningKey() : std::string();
        const bool nothing = m_beforeSenders.empty() && m_fileSenders.empty() && m_afterSenders.empty() &&
                             m_before.empty() && m_after.empty();
        if (key.empty() || nothing)
            return false;
        CUpdateManifest manifest;
        manifest.SetApplicationName(m_strRequested);
        for (const auto* list : {&m_beforeSenders, &m_fileSenders, &m_afterSenders}) {
            for (const auto& job : *list) {
                const CString file = job->GetModule()->GetModuleFile();
                const CQorError added = manifest.AddFile(file, JoinPath(job->GetSourceFolder(), file));
                if (added.IsFailed()) {
                    LogDirect(CString(L"CUpdateSockDataMng::SendManifest"), LOG_LEVEL_ERROR, added.GetDisplayName());
                    m_bSuccess = 0;
                    return false;
                }
            }
        }
        for (const auto* list : {&m_before, &m_after})
            for (const auto& launch : *list)
                manifest.AddLaunch(launch->GetModulePath(), launch->GetModuleFile(), launch->GetCMD());
        const CQorError signedOk = manifest.Sign(key, m_manifest);
        if (signedOk.IsFailed()) {
            LogDirect(CString(L"CUpdateSockDataMng::SendManifest"), LOG_LEVEL_ERROR, signedOk.GetDisplayName());
            m_bSuccess = 0;
            return false;
        }
        m_manifestSent = 0;
        m_bManifestPending = true;
    }
    if (m_manifestSent >= m_manifest.size()) {
        m_bManifestPending = false;
        return false;
    }
    const std::size_t chunk = m_context.m_nVersion >= 5 ? UPDATE_CHUNK_SIZE_V5 : m_manifest.size();
    const std::size_t n = std::min(chunk, m_manifest.size() - m_manifestSent);
    boost::intrusive_ptr<CSockMessage> message = Build(SOCK_MSG_FILE_CHUNK, m_context);
    SetFieldString(message.get(), 1, qorupdater::pszTempPath);
    SetFieldString(message.get(), 2, qorupdater::pszManifestFile);
    boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer(4096));
    bytes->GetBufferForWrite(0, static_cast<int>(n));
    std::copy(m_manifest.begin() + static_cast<std::ptrdiff_t>(m_manifestSent),
              m_manifest.begin() + static_cast<std::ptrdiff_t>(m_manifestSent + n), bytes->GetAt(0));
    SetFieldBuffer(message.get(), 7, bytes);
    m_manifestSent += n;
    WritePacket(message.get());
    return true;
}

void CUpdateSockDataMng::Continue()
{
    for (;;) {
        if (!m_bSuccess && m_nStep >= 0 && m_nStep < 10) {
            End();
            return;
        }
        switch (m_nStep) {
        case 0:
            if (RunCRCStep(nullptr))
                return;
            break;
        case 1:
            if (SendManifest())
                return;
            if (m_bSuccess)
                m_nStep = 2;
            break;
        case 2:
            if (RunSendStep(m_beforeSenders, nullptr))
                return;
            break;
        case 3:
        case 6:
        case 8:
            if (RunRegisterStep())
                return;
            break;
        case 4:
            if (RunLaunchStep(m_before))
                return;
            m_nStep = 5;
            break;
        case 5:
            if (RunSendStep(m_fileSenders, nullptr))
                return;
            break;
        case 7:
            if (RunSendStep(m_afterSenders, nullptr))
                return;
            break;
        case 9:
            if (RunLaunchStep(m_after))
                return;
            m_nStep = 10;
            break;
        case 10:
            End();
            return;
        default:
            return;
        }
    }
}

void CUpdateSockDataMng::Fail(CSockMessage* message)
{
    CString error = L"Unknown error...";
    ExtractString(message, 2, error);
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    CString text;
    text.Format(L"Update proccess fail for IP:%s - %s", socket ? socket->GetAddress().GetString() : L"UNK",
                error.GetString());
    LogDirect(CString(kReceived), LOG_LEVEL_ERROR, text);
    End();
}

void CUpdateSockDataMng::End()
{
    if (m_pApplication) {
        CString text;
        text.Format(L"Update proccess end for %s.", m_pApplication->GetApplicationName().GetString());
        LogDirect(CString(L"CUpdateSockDataMng::End"), LOG_LEVEL_DEBUG, text);
    }
    boost::intrusive_ptr<CSockMessage> end = Build(SOCK_MSG_UPDATE_END, m_context);
    SetFieldBool(end.get(), 1, m_bSuccess != 0);
    SetFieldBool(end.get(), 2, m_bRestart);
    SetFieldBool(end.get(), 3, m_bUpdated != 0);
    WritePacket(end.get());
    m_nStep = 10;
    const boost::intrusive_ptr<CUpdateApplication> application = std::move(m_pApplication);
    m_pApplication = nullptr;
    if (m_pManager != nullptr && application) {
        m_pManager->RemoveUserApplication(application->GetApplicationName());
        if (m_bCounted)
            m_pManager->OnUpdateEnd(application->GetBaseApplicationName(), m_bSuccess, m_bUpdated);
    }
    m_bCounted = false;
}

CQorError CUpdateSockDataMng::OnConnectionDown()
{
    boost::intrusive_ptr<CSockBase> socket = GetSocket();
    const bool error = socket && socket->GetSockLastError() != 0;
    LogDirect(CString(L"CUpdateSockDataMng::OnConnectionDown"), error ? LOG_LEVEL_ERROR : LOG_LEVEL_DEBUG,
              CString(L"OnConnectionDown"));
    if (m_nStep >= 0 && m_nStep < 10 && m_pApplication && m_pManager != nullptr && m_bCounted)
        m_pManager->OnUpdateEnd(m_pApplication->GetBaseApplicationName(), m_bSuccess, m_bUpdated);
    m_bCounted = false;
    Reset();
    return CQorError();
}
