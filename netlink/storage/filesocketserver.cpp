#include "netlink/storage/filesocketserver.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/localpath.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/protocol/socksettings.h"
#include "netlink/socket/sockmessageids.h"
#include "netlink/socket/wsamanager.h"
#include "platform/lasterror.h"
#include "platform/paths.h"

namespace {

using P = CFileSocketProtocol;

constexpr DWORD kInfo = 1;
constexpr DWORD kError = 4;
constexpr DWORD kDebug = 8;

constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kNoFile = 1006;  // ERROR_FILE_INVALID: no open file
constexpr DWORD kAccessDenied = 5;
constexpr DWORD kInvalidName = 123;
constexpr DWORD kFileTooLarge = 223;
constexpr DWORD kPacketTimeout = 60000;
constexpr DWORD kFileProcessorStart = 5000;

DWORD CodeOf(const CQorError& error) { return static_cast<DWORD>(error.GetCode()); }

CString TextOf(const CQorError& error) { return error.IsSuccess() ? CString() : error.GetDisplayName(); }

CString Backslashed(const CString& text)
{
    CString copy = text;
    copy.Replace(L"/", L"\\");
    return copy;
}

// The largest data a read reply may carry under the frame limit too.
DWORD MaxReadReply()
{
    const DWORD frame = QorGetSockMaxFrameSize();
    const DWORD room = frame > 4096 ? frame - 4096 : 1;
    return std::min(FILE_SOCKET_MAX_READ, room);
}

}  // namespace

// ======================================================== data manager

CFileSocketDataManager::CFileSocketDataManager(CSockBase* socket, CMultiSockConnectManager* manager,
                                               CCommandProcessorBase* fileProcessor)
    : CMultiSockDataManager(socket, manager), m_pFileProcessor(fileProcessor)
{
}

CFileSocketDataManager::~CFileSocketDataManager() = default;

CQorError CFileSocketDataManager::OnMessageReceived(CSockMessage* message)
{
    if (message == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    return HandleFileCommand(message) ? CQorError(CQorErrorOKClass()) : CQorError(static_cast<LONG>(E_NOTIMPL));
}

BOOL CFileSocketDataManager::HandleFileCommand(CSockMessage* message)
{
    if (message == nullptr)
        return FALSE;
    if (m_pFileProcessor && !m_pFileProcessor->IsProcessorThread()) {
        const boost::intrusive_ptr<CQorCommand> command(new CQorCommand(WM_SOCK_FILE_OPERATION, message, this));
        if (PostCommand(command, m_pFileProcessor.get()))
            return TRUE;
    }
    return DispatchFileCommand(message);
}

BOOL CFileSocketDataManager::DispatchFileCommand(CSockMessage*) { return FALSE; }

void CFileSocketDataManager::SendFileResponse(CSockMessage* reply)
{
    const boost::intrusive_ptr<CSockMessage> hold(reply);
    CCommandProcessorBase* own = GetCommandProcessor();
    if (own == nullptr || own->IsProcessorThread())
        SendCommand(WM_SOCK_FILE_OPERATION_RES, reply);
    else
        PostCommand(WM_SOCK_FILE_OPERATION_RES, reply);
}

void CFileSocketDataManager::WritePacket(CSockMessage* message)
{
    const boost::intrusive_ptr<CSockBase> socket = GetSocket();
    if (!socket || message == nullptr || !WasConnected() || GetConnectionData() != nullptr)
        return;
    if (!socket->Write(message, nullptr, SOCK_ASYNC, kPacketTimeout))
        LogDirect(CString(L"CMultiSockDataManager"), CString(L"CMultiSockDataManager::WritePacket"), kError,
                  CString(L"Failed to send packet!!"));
}

BOOL CFileSocketDataManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    static const wchar_t* const kSource = L"CFileSocketDataManager::ProcessCommand";
    switch (command->GetCommandID()) {
    case WM_SOCK_PROTOCOL_CHECK: {
        auto* check = dynamic_cast<CProtocolCheckData*>(command->GetCommandData());
        const boost::intrusive_ptr<CSockBase> socket = GetSocket();
        const int handle = socket ? SocketNumber(socket->GetSocket()) : -1;
        CString text;
        if (check != nullptr && check->m_data.accepted) {
            text.Format(L"WM_SOCK_PROTOCOL_CHECK: SOCK %d, m_nLocalVersion: %d", handle,
                        static_cast<int>(check->m_data.localVersion));
            Log(kSource, kDebug, text);
            const boost::intrusive_ptr<CSockMessage> ready(filemsg::Make(P::FILEMSG_READY));
            ready->AddValue(static_cast<int>(check->m_data.localVersion));
            filemsg::AddBuffer(ready.get(), CFileSocketProtocol::MakeVersionRecord());
            WritePacket(ready.get());
        } else {
            text.Format(L"WM_SOCK_PROTOCOL_CHECK: SOCK %d, version error", handle);
            Log(kSource, kError, text);
        }
        return TRUE;
    }
    case WM_SOCK_FILE_OPERATION:
        DispatchFileCommand(dynamic_cast<CSockMessage*>(command->GetCommandData()));
        return TRUE;
    case WM_SOCK_FILE_OPERATION_RES:
        WritePacket(dynamic_cast<CSockMessage*>(command->GetCommandData()));
        return TRUE;
    default: return CMultiSockDataManager::ProcessCommand(command);
    }
}

// ======================================================== file handlers

CFileSocketBase::CFileSocketBase(CSockBase* socket, CMultiSockConnectManager* manager,
                                 CCommandProcessorBase* fileProcessor)
    : CFileSocketDataManager(socket, manager, fileProcessor)
{
}

CFileSocketBase::~CFileSocketBase() { ClearInternalFile(); }

CSockProtocol* CFileSocketBase::CreateDataSockProtocol() { return new CFileSocketProtocol(this); }

CQorError CFileSocketBase::OnConnectionDown()
{
    // The file is let go on the thread that works on it, after the requests
    // already queued there.
    const boost::intrusive_ptr<CFileSocketBase> self(this);
    if (m_pFileProcessor && m_pFileProcessor->IsUp())
        ExecuteOnProcessor(m_pFileProcessor.get(), [self] { self->ClearInternalFile(); });
    else
        ClearInternalFile();
    return CQorErrorOKClass();
}

CQorError CFileSocketBase::ClearInternalFile()
{
    CQorError result;
    if (m_pFile) {
        result = m_pFile->CloseFile(0);
        m_pFile.reset();
    }
    m_ullServerPos = 0;
    return result;
}

bool CFileSocketBase::HasFile() const { return m_pFile && m_pFile->IsOpen(); }

CString CFileSocketBase::OpenFilePath() const { return m_pFile ? m_pFile->GetRealFilePath() : CString(); }

void CFileSocketBase::LogFile(const wchar_t* handler, DWORD level, const CString& text) const
{
    CString function(L"CFileSocketBase::");
    function += handler;
    Log(function.GetString(), level, text);
}

std::uint64_t CFileSocketBase::MaxWriteEnd() const
{
    if (const auto* server = dynamic_cast<const CFileSocketServer*>(GetParent()))
        return server->GetMaxWriteEnd();
    return CFileSocketServer::kDefaultMaxWriteEnd;
}

CQorError CFileSocketBase::SeekTo(std::uint64_t position)
{
    if (position == m_ullServerPos)
        return CQorErrorOKClass();
    CQorError error = m_pFile->SetFilePointer(static_cast<LONGLONG>(position), CQorFile::FileBegin, nullptr);
    if (error.IsSuccess())
        m_ullServerPos = position;
    return error;
}

BOOL CFileSocketBase::DispatchFileCommand(CSockMessage* message)
{
    if (message == nullptr)
        return FALSE;
    const CSockMessage* m = message;
    switch (static_cast<UINT>(QorGetProtocolMessageID(message, -1))) {
    case P::FILEMSG_OPEN: return OnFileOpen(Backslashed(filemsg::GetString(m, 1)), filemsg::GetDWORD(m, 2));
    case P::FILEMSG_CLOSE: return OnFileClose();
    case P::FILEMSG_READ: {
        DWORD size = filemsg::GetDWORD(m, 2);
        return OnFileRead(filemsg::GetUInt64(m, 1), size);
    }
    case P::FILEMSG_WRITE: return OnFileWrite(filemsg::GetUInt64(m, 1), filemsg::GetBuffer(m, 2).get());
    case P::FILEMSG_REMOVE: return OnFileRemove(Backslashed(filemsg::GetString(m, 1)));
    case P::FILEMSG_DISK_FREE_SPACE: return OnGetDiskFreeSpaceEx(Backslashed(filemsg::GetString(m, 1)));
    case P::FILEMSG_SET_FILE_TIME: {
        CSTATSTG stat;
        const boost::intrusive_ptr<CSmartBuffer> block = filemsg::GetBuffer(m, 1);
        // A block that cannot be read gets no reply.
        if (!block || !stat.LoadFromBuff(block))
            return TRUE;
        return OnSetFileTime(stat);
    }
    case P::FILEMSG_GET_ATTRIBUTES: return OnGetFileAttributes();
    case P::FILEMSG_SET_ATTRIBUTES: return OnSetFileAttributes(filemsg::GetDWORD(m, 1));
    case P::FILEMSG_IS_ACCESSIBLE: return OnIsAccesible(filemsg::GetDWORD(m, 1));
    case P::FILEMSG_PATH_INFO: return OnGetPathInfo(Backslashed(filemsg::GetString(m, 1)));
    default: return FALSE;
    }
}

BOOL CFileSocketBase::OnFileOpen(const CString& name, DWORD flags)
{
    CString text;
    text.Format(L"File: '%s', flags %u", name.GetString(), static_cast<unsigned>(flags));
    LogFile(L"OnFileOpen", kDebug, text);
    ClearInternalFile();
    CSTATSTG stat;
    CQorError error = internalOpenFile(name, flags);
    if (error.IsSuccess()) {
        STATSTG opened{};
        error = m_pFile->GetFileSTATSTG(opened);
        if (error.IsSuccess())
            // The server's own path stays on the server.
            stat.Copy(opened, STATFLAG_NONAME);
        ClearSTATSTG(&opened);
        if (error.IsFailed())
            ClearInternalFile();
    }
    m_ullServerPos = 0;
    if (error.IsSuccess()) {
        LogFile(L"OnFileOpen", kDebug, CString(L"OK"));
    } else {
        text.Format(L"error %s", error.GetDisplayName().GetString());
        LogFile(L"OnFileOpen", kError, text);
    }
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_OPEN_RES));
    filemsg::AddBuffer(reply.get(), stat.SaveToBuff());
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnFileClose()
{
    CString text;
    text.Format(L"file '%s'", OpenFilePath().GetString());
    LogFile(L"OnFileClose", kDebug, text);
    const CQorError error = ClearInternalFile();
    if (error.IsSuccess()) {
        LogFile(L"OnFileClose", kDebug, CString(L"OK"));
    } else {
        text.Format(L"error %s", error.GetDisplayName().GetString());
        LogFile(L"OnFileClose", kError, text);
    }
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_CLOSE_RES));
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnFileRead(std::uint64_t position, DWORD& size)
{
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_READ_RES));
    if (!HasFile()) {
        filemsg::AddBuffer(reply.get(), nullptr);
        reply->AddValue(kNoFile);
        reply->AddValue(CString(), 1);
        SendFileResponse(reply.get());
        return TRUE;
    }
    // A reply never carries more than the cap: the peer reads on.
    size = std::min(size, MaxReadReply());
    CString text;
    text.Format(L"file '%s', pos %I64u size %u", OpenFilePath().GetString(), static_cast<unsigned long long>(position),
                static_cast<unsigned>(size));
    LogFile(L"OnFileRead", kDebug, text);
    boost::intrusive_ptr<CSmartBuffer> data(new CSmartBuffer(4096));
    CQorError error = SeekTo(position);
    if (error.IsSuccess() && size > 0) {
        error = m_pFile->ReadSmartBuff(*data, 1, size);
        if (error.IsSuccess())
            m_ullServerPos += static_cast<std::uint64_t>(data->GetUsedSize());
    }
    if (error.IsSuccess()) {
        LogFile(L"OnFileRead", kDebug, CString(L"OK"));
    } else {
        text.Format(L"error %s", error.GetDisplayName().GetString());
        LogFile(L"OnFileRead", kError, text);
    }
    filemsg::AddBuffer(reply.get(), data);
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnFileWrite(std::uint64_t position, CSmartBuffer* data)
{
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_WRITE_RES));
    if (!HasFile() || data == nullptr) {
        reply->AddValue(static_cast<DWORD>(0));
        reply->AddValue(!HasFile() ? kNoFile : kInvalidParameter);
        reply->AddValue(CString(), 1);
        SendFileResponse(reply.get());
        return TRUE;
    }
    CString text;
    text.Format(L"file '%s', pos %I64u size %u", OpenFilePath().GetString(), static_cast<unsigned long long>(position),
                static_cast<unsigned>(data->GetUsedSize()));
    LogFile(L"OnFileWrite", kDebug, text);
    const std::uint64_t limit = MaxWriteEnd();
    const auto size = static_cast<std::uint64_t>(data->GetUsedSize());
    CQorError error = position > limit || size > limit - position ? CQorError(kFileTooLarge) : SeekTo(position);
    if (error.IsSuccess()) {
        error = m_pFile->WriteSmartBuff(*data);
        if (error.IsSuccess())
            m_ullServerPos += static_cast<std::uint64_t>(data->GetUsedSize());
    }
    if (error.IsSuccess()) {
        LogFile(L"OnFileWrite", kDebug, CString(L"OK"));
    } else {
        text.Format(L"error %s", error.GetDisplayName().GetString());
        LogFile(L"OnFileWrite", kError, text);
    }
    reply->AddValue(error.IsSuccess() ? static_cast<DWORD>(data->GetUsedSize()) : static_cast<DWORD>(0));
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnFileRemove(const CString& name)
{
    CString text;
    text.Format(L"file '%s'", name.GetString());
    LogFile(L"OnFileRemove", kDebug, text);
    const CQorError error = internalRemoveFile(name);
    if (error.IsSuccess()) {
        LogFile(L"OnFileRemove", kDebug, CString(L"OK"));
    } else {
        text.Format(L"error %s", error.GetDisplayName().GetString());
        LogFile(L"OnFileRemove", kError, text);
    }
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_REMOVE_RES));
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnGetDiskFreeSpaceEx(const CString& folder)
{
    ULARGE_INTEGER freeToCaller{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER totalFree{};
    const CQorError error = internalGetDiskFreeSpaceEx(folder, freeToCaller, total, totalFree);
    if (error.IsFailed())
        freeToCaller.QuadPart = total.QuadPart = totalFree.QuadPart = 0;
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_DISK_FREE_SPACE_RES));
    reply->AddValue(static_cast<std::uint64_t>(freeToCaller.QuadPart));
    reply->AddValue(static_cast<std::uint64_t>(total.QuadPart));
    reply->AddValue(static_cast<std::uint64_t>(totalFree.QuadPart));
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnGetPathInfo(const CString& folder)
{
    CPathInfo info;
    const CQorError error = internalGetPathInfo(folder, info);
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_PATH_INFO_RES));
    reply->AddValue(static_cast<int>(info.m_writable));
    reply->AddValue(static_cast<int>(info.m_readable));
    reply->AddValue(static_cast<DWORD>(info.m_availableMB));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnSetFileTime(CSTATSTG& stat)
{
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_SET_FILE_TIME_RES));
    CQorError error;
    if (!HasFile()) {
        error = CQorError(kNoFile);
    } else {
        error = m_pFile->SetFileTimes(&stat.ctime, &stat.atime, &stat.mtime);
        if (error.IsSuccess())
            error = m_pFile->GetFileTimes(&stat.ctime, &stat.atime, &stat.mtime);
        if (error.IsFailed()) {
            CString text;
            text.Format(L"file '%s', err '%s'", OpenFilePath().GetString(), error.GetDisplayName().GetString());
            LogFile(L"OnSetFileTime", kError, text);
        }
    }
    filemsg::AddBuffer(reply.get(), stat.SaveToBuff());
    reply->AddValue(HasFile() ? CodeOf(error) : kNoFile);
    reply->AddValue(HasFile() ? TextOf(error) : CString(), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnSetFileAttributes(DWORD attributes)
{
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_SET_ATTRIBUTES_RES));
    if (!HasFile()) {
        reply->AddValue(static_cast<DWORD>(0));
        reply->AddValue(kNoFile);
        reply->AddValue(CString(), 1);
        SendFileResponse(reply.get());
        return TRUE;
    }
    DWORD answered = attributes;
    CQorError error = m_pFile->SetFileAttributesW(attributes);
    if (error.IsFailed()) {
        CString text;
        text.Format(L"file '%s', set err '%s'", OpenFilePath().GetString(), error.GetDisplayName().GetString());
        LogFile(L"OnSetFileAttributes", kError, text);
        error = m_pFile->GetFileAttributesW(answered);
        if (error.IsFailed()) {
            answered = 0;
            text.Format(L"file '%s', get err '%s'", OpenFilePath().GetString(), error.GetDisplayName().GetString());
            LogFile(L"OnSetFileAttributes", kError, text);
        }
    }
    reply->AddValue(answered);
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnGetFileAttributes()
{
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_GET_ATTRIBUTES_RES));
    if (!HasFile()) {
        reply->AddValue(static_cast<DWORD>(0));
        reply->AddValue(kNoFile);
        reply->AddValue(CString(), 1);
        SendFileResponse(reply.get());
        return TRUE;
    }
    DWORD attributes = 0;
    const CQorError error = m_pFile->GetFileAttributesW(attributes);
    if (error.IsFailed()) {
        attributes = 0;
        CString text;
        text.Format(L"file '%s', err '%s'", OpenFilePath().GetString(), error.GetDisplayName().GetString());
        LogFile(L"OnGetFileAttributes", kError, text);
    }
    reply->AddValue(attributes);
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

BOOL CFileSocketBase::OnIsAccesible(DWORD flag)
{
    DWORD result = 1;
    const CQorError error = internalIsAccesible(flag, result);
    boost::intrusive_ptr<CSockMessage> reply(filemsg::Make(P::FILEMSG_IS_ACCESSIBLE_RES));
    reply->AddValue(result);
    reply->AddValue(CodeOf(error));
    reply->AddValue(TextOf(error), 1);
    SendFileResponse(reply.get());
    return TRUE;
}

// ======================================================== the connection

CFileSocket::CFileSocket(CString root, CSockBase* socket, CMultiSockConnectManager* manager,
                         CCommandProcessorBase* fileProcessor)
    : CFileSocketBase(socket, manager, fileProcessor), m_strRoot(std::move(root))
{
}

CFileSocket::~CFileSocket() = default;

CQorError CFileSocket::ResolveName(const CString& root, const CString& name, CString& path)
{
    const std::wstring& text = name.GetStdString();
    if (text.find(L'\0') != std::wstring::npos)
        return CQorError(kInvalidName);
    std::wstring relative = text;
    // The joined form of the protocol: one leading separator stands for the
    // root itself.
    if (!relative.empty() && (relative[0] == L'\\' || relative[0] == L'/'))
        relative.erase(0, 1);
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = relative.size();
        if (relative.compare(start, end - start, L"..") == 0)
            return CQorError(kAccessDenied);
        start = end + 1;
    }
    const std::optional<std::wstring> resolved = platform::ResolveUnderRoot(root.GetStdString(), relative);
    if (!resolved) {
        const DWORD error = ::GetLastError();
        return CQorError(error != 0 ? error : kAccessDenied);
    }
    path = CString(resolved->c_str());
    return CQorErrorOKClass();
}

CQorError CFileSocket::internalOpenFile(const CString& name, DWORD flags)
{
    CString path;
    CQorError error = ResolveName(m_strRoot, name, path);
    if (error.IsFailed())
        return error;
    // Files it creates are the owner's alone, as its folders are.
    CSecurityAttributes owner;
    if (owner.InitializeSecurityAttributesForOwner().IsFailed())
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    auto file = std::make_shared<CFileAccess>();
    m_pFile = file;
    error = file->Open(path, static_cast<UINT>(flags), COpenFileParams(owner.GetSecurityAttributes()));
    if (error.IsFailed())
        m_pFile.reset();
    return error;
}

CQorError CFileSocket::internalRemoveFile(const CString& name)
{
    CString path;
    const CQorError error = ResolveName(m_strRoot, name, path);
    if (error.IsFailed())
        return error;
    if (::unlink(platform::NativePathBytes(path.GetStdString()).c_str()) != 0)
        return CQorError(platform::Win32FromErrno(errno));
    return CQorErrorOKClass();
}

CQorError CFileSocket::internalGetDiskFreeSpaceEx(const CString& folder, ULARGE_INTEGER& freeToCaller,
                                                  ULARGE_INTEGER& total, ULARGE_INTEGER& totalFree)
{
    CString path;
    const CQorError error = ResolveName(m_strRoot, folder, path);
    if (error.IsFailed())
        return error;
    struct statvfs info {};
    if (::statvfs(platform::NativePathBytes(path.GetStdString()).c_str(), &info) != 0)
        return CQorError(platform::Win32FromErrno(errno));
    const ULONGLONG unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    freeToCaller.QuadPart = static_cast<ULONGLONG>(info.f_bavail) * unit;
    total.QuadPart = static_cast<ULONGLONG>(info.f_blocks) * unit;
    totalFree.QuadPart = static_cast<ULONGLONG>(info.f_bfree) * unit;
    return CQorErrorOKClass();
}

CQorError CFileSocket::internalGetPathInfo(const CString& folder, CPathInfo& info)
{
    CString path;
    const CQorError error = ResolveName(m_strRoot, folder, path);
    if (error.IsFailed())
        return error;
    CLocalPath local(path);
    return local.GetPathInfo(info);
}

CQorError CFileSocket::internalIsAccesible(DWORD flag, DWORD& result)
{
    DWORD error = 0;
    result = CUtils::EnsureDirectoryPath(m_strRoot, flag != 0 ? TRUE : FALSE, nullptr, &error) ? 1 : 0;
    if (result == 0 && error == 0)
        error = kAccessDenied;
    return result != 0 ? CQorError(CQorErrorOKClass()) : CQorError(error);
}

// ======================================================== the server

CFileSocketServer::CFileSocketServer(const CString& root) : CMultiSockConnectManager(nullptr, 0, 0), m_strRoot(root)
{
}

CFileSocketServer::~CFileSocketServer()
{
    StopManager();
    if (m_pFileProcessor) {
        m_pFileProcessor->StopProcessor(kFileProcessorStart);
        m_pFileProcessor.reset();
    }
}

void CFileSocketServer::SetStoragePath(const CString& root)
{
    CSingleLock lock(&m_csRoot, TRUE);
    m_strRoot = root;
}

CString CFileSocketServer::GetStoragePath() const
{
    CSingleLock lock(&m_csRoot, TRUE);
    return m_strRoot;
}

BOOL CFileSocketServer::CreateFileProcessor()
{
    CSingleLock lock(&m_csRoot, TRUE);
    if (m_pFileProcessor)
        return TRUE;
    boost::intrusive_ptr<CCommandProcessor> processor(
        new CCommandProcessor(0, CString(L"File Operations Processor"), INFINITE, FALSE));
    m_pFileProcessor = processor;
    if (processor->StartProcessor(kFileProcessorStart).IsFailed())
        return FALSE;
    CString text;
    text.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u", processor->GetThreadName().GetString(),
                static_cast<unsigned>(processor->GetThreadID()));
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogAs(CString(L"CFileSocketServer"), CString(L"CFileSocketServer::CreateFileProcessor"), kDebug,
                       text);
    return TRUE;
}

CCommandProcessorBase* CFileSocketServer::GetFileProcessor() const
{
    CSingleLock lock(&m_csRoot, TRUE);
    return m_pFileProcessor.get();
}

CMultiSockDataManager* CFileSocketServer::CreateSockDataManager(CSockBase* socket)
{
    boost::intrusive_ptr<CCommandProcessorBase> processor;
    CString root;
    {
        CSingleLock lock(&m_csRoot, TRUE);
        processor = m_pFileProcessor;
        root = m_strRoot;
        if (processor && !processor->IsUp())
            processor.reset();
    }
    return new CFileSocket(root, socket, this, processor.get());
}

CSockProtocol* CFileSocketServer::CreateServerSockProtocol() { return new CFileSocketProtocol(this); }

BOOL CFileSocketServer::Start(const CSockAddr& address) { return StartServerManager(address, FALSE, TRUE); }

unsigned short CFileSocketServer::GetListeningPort()
{
    CSingleLock lock(&m_csLock, TRUE);
    for (INT_PTR i = 0; i < m_aServerSockets.GetCount(); ++i) {
        CSockAddr local;
        if (m_aServerSockets[i] && m_aServerSockets[i]->GetSocket() != INVALID_SOCKET &&
            m_aServerSockets[i]->GetLocalAddress(local))
            return local.GetPort();
    }
    return 0;
}
