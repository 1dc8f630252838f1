// The update client's handlers of the manager's requests: file operations,
// folder expansion, session information, launches, module registration,
// whole files and message boxes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/client/updatefiles.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updaterhelperargs.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/useraccount.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/socket/sockbase.h"
#include "platform/paths.h"
#include "platform/uiservice.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kAccount = 0x10;
const wchar_t* const kCommand = L"-SOCK_MSG_COMMAND-";

using updatefiles::Bytes;

CString WrongField(const wchar_t* request, const wchar_t* field)
{
    CString text;
    text.Format(L"Wrong Message Structure for %s on field %s", request, field);
    return text;
}

CString InvalidParameter(const wchar_t* request)
{
    CString text;
    text.Format(L"Invalid parameter for %s", request);
    return text;
}

// The account as it may be logged: without its password.
CString LoggedAccount(const CString& account)
{
    if (account.IsEmpty() || account == CString(pszCurrentUser))
        return account;
    CUserAccount parsed;
    parsed.FromString(account);
    return parsed.GetShortUAC();
}

bool IsOtherAccount(const CString& account)
{
    return !account.IsEmpty() && account != CString(pszCurrentUser);
}

CQorError Win32Failure(DWORD code, const CString& text)
{
    return CQorError(static_cast<EC_ERRORS>(0x80070000u | (code & 0xFFFF)),
                     std::make_shared<CQorErrorDescriptionString>(text));
}

// Runs the program with posix_spawn: the program path first, then the
// command line split into separate arguments, started in the program's own
// folder (the caller's current directory is never changed), with the given
// environment ("NAME=value" entries). Waits up to
// timeout ms (0xFFFFFFFF: without limit). The result carries the exit code
// the way a Win32 exit code travels: 0 success, any other code a failure of
// facility 7 whose low 16 bits are the code.
CQorError RunProgram(const CString& program, const CString& commandLine, DWORD timeout,
                     std::vector<std::string> environment)
{
    CArray<CString> arguments;
    CUtils::SplitCommandline(commandLine, arguments);
    std::vector<std::string> items;
    items.push_back(Bytes(program));
    for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
        items.push_back(platform::WideToUtf8(std::wstring_view(arguments[i].GetString())));
    std::vector<char*> argv;
    for (std::string& item : items)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = Bytes(FilePath(program).IsEmpty() ? CString(L"/") : FilePath(program));
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, items[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        CString text;
        text.Format(L"Cannot start %s: %S", program.GetString(), std::strerror(rc));
        return Win32Failure(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED, text);
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status)) {
                const int code = WEXITSTATUS(status);
                if (code == 0)
                    return CQorError();
                return CQorError(static_cast<EC_ERRORS>(0x80070000u | static_cast<DWORD>(code)));
            }
            CString text;
            text.Format(L"%s ended by signal %d", program.GetString(), WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            return Win32Failure(ERROR_OPERATION_ABORTED, text);
        }
        if (done < 0 && errno != EINTR)
            return Win32Failure(ERROR_INVALID_HANDLE, CString(L"The started program cannot be waited for"));
        if (timeout != 0xFFFFFFFFu &&
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeout)) {
            // The program keeps running; it is reaped when it ends.
            std::thread([pid] {
                int ignored = 0;
                ::waitpid(pid, &ignored, 0);
            }).detach();
            CString text;
            text.Format(L"%s did not end within %u ms", program.GetString(), timeout);
            return Win32Failure(WAIT_TIMEOUT, text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

// ---------------------------------------------------------- file operation

int CQorAppUpdateMng::ProcessFileOperationRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_FSO_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessFileOperationRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    int operation = 0;
    if (!ExtractInt(message, 1, operation)) {
        m_strLastError = WrongField(request, L"FSORequest_FLAG");
        return 0;
    }
    if (operation < 2 || operation > 6) {
        m_strLastError = L"Wrong File System Operation Flag Value for SOCK_MSG_FSO_REQUEST on field FSORequest_FLAG";
        return 0;
    }
    CString source;
    CString destination;
    if (!ExtractString(message, 2, source) || source.IsEmpty()) {
        m_strLastError = WrongField(request, L"FSORequest_SOURCE_PATH");
        return 0;
    }
    if (!ExtractString(message, 3, destination) || destination.IsEmpty()) {
        m_strLastError = WrongField(request, L"FSORequest_DESTINATION_PATH");
        return 0;
    }
    CString text;
    text.Format(L"Receiving file operation message: Operation(%d), Source(%s), Destination(%s)", operation,
                source.GetString(), destination.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    ParseCommandLine(source);
    ParseCommandLine(destination);
    text.Format(L"Expanding paths: Source(%s), Destination(%s)", source.GetString(), destination.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);

    bool success = true;
    CString from;
    CString to;
    CQorError resolved = QorResolveUpdatePath(source, from);
    // A deletion or a new folder names no destination file.
    if (resolved.IsSuccess() && operation != 4 && operation != 6)
        resolved = QorResolveUpdatePath(destination, to);
    if (resolved.IsFailed()) {
        success = false;
        m_strLastError = resolved.GetDisplayName();
        Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
    } else {
        auto fail = [&](const CString& failure) {
            success = false;
            m_strLastError = failure;
            Log(kCommand, function, LOG_LEVEL_ERROR, failure);
        };
        switch (operation) {
        case 2:
            if (!updatefiles::ReplaceByCopy(from, to)) {
                text.Format(L"Fail to copy file %s to %s with '%s'", source.GetString(), destination.GetString(),
                            updatefiles::ErrnoText(errno).GetString());
                fail(text);
            }
            break;
        case 3:
            if (!updatefiles::MoveReplacing(from, to)) {
                text.Format(L"Fail to move file %s to %s with '%s'", source.GetString(), destination.GetString(),
                            updatefiles::ErrnoText(errno).GetString());
                fail(text);
            }
            break;
        case 4:
            if (::unlink(Bytes(from).c_str()) != 0) {
                text.Format(L"Fail to delete file %s with '%s'", source.GetString(),
                            updatefiles::ErrnoText(errno).GetString());
                fail(text);
            }
            break;
        case 5:
            if (::rename(Bytes(from).c_str(), Bytes(to).c_str()) != 0) {
                const int error = errno;
                text.Format(L"Fail to rename file %s to %s with '%s' - ErrorCode(0x%04X)", source.GetString(),
                            destination.GetString(), CString(std::strerror(error)).Left(260).GetString(), error);
                fail(text);
            }
            break;
        case 6: {
            CUtils::EnsureDirectoryPath(from);
            CString id;
            if (!GetNewID(GUID_FORMAT_REGISTRY, id)) {
                success = false;
                m_strLastError = L"Can not generate unique directory name";
                break;
            }
            if (source.Right(1) != L"\\")
                source += L"\\";
            source += id;
            CString folder = from;
            if (folder.Right(1) != L"/")
                folder += L"/";
            CUtils::EnsureDirectoryPath(folder + id);
            break;
        }
        default:
            break;
        }
    }
    if (success)
        text.Format(L"File operation command executed: Operation(%d), Source(%s), Destination(%s)", operation,
                    source.GetString(), destination.GetString());
    else
        text.Format(L"File operation fail: Operation(%d), Source(%s), Destination(%s)", operation,
                    source.GetString(), destination.GetString());
    Log(kCommand, function, success ? LOG_LEVEL_DEBUG : LOG_LEVEL_ERROR, text);
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_FSO_RESPONSE);
    SetFieldString(reply.get(), 1, source);
    SetFieldString(reply.get(), 2, destination);
    SetFieldBool(reply.get(), 3, success);
    SetFieldString(reply.get(), 4, m_strLastError);
    return Write(reply.get());
}

// ------------------------------------------------------- folder expansion

int CQorAppUpdateMng::ProcessSHGetFolderPathRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_SHGETFOLDERPATH_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessSHGetFolderPathRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    CString path;
    if (!ExtractString(message, 1, path)) {
        m_strLastError = WrongField(request, L"SHRequest_PATH");
        return 0;
    }
    CString text;
    text.Format(L"SHGETFOLDERPATH for %s", path.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    const CString expanded = CUtils::ShellExpandEnvironment(path);
    text.Format(L"SHGETFOLDERPATH for %s return %s", path.GetString(), expanded.GetString());
    Log(kCommand, function, LOG_LEVEL_INFO, text);
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_SHGETFOLDERPATH_RESPONSE);
    SetFieldString(reply.get(), 1, expanded);
    SetFieldBool(reply.get(), 2, true);
    return Write(reply.get());
}

// ---------------------------------------------------- session information

int CQorAppUpdateMng::ProcessGetSessionInfoRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_GETSESSIONINFO_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessGetSessionInfoRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    CString name;
    if (!ExtractString(message, 1, name)) {
        m_strLastError = WrongField(request, L"SIRequest_VAR_NAME");
        return 0;
    }
    CString text;
    text.Format(L"GETSESSIONINFO for %s", name.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    CString value;
    bool success = true;
    if (name.CompareNoCase(qorupdater::pszSI_VAR_PID) == 0) {
        DWORD pid = 0;
        if (GetPID(name, pid, this))
            value.Format(L"0x%04X", pid);
        else
            success = false;
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_UPD_PORT) == 0) {
        value.Format(L"%d", static_cast<int>(m_nPort));
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_UPD_IP) == 0) {
        value = GetDefaultIPAddress(m_pConnection);
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_USER_NAME) == 0) {
        value = m_strUserName;
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_USER_DOMAIN) == 0) {
        value = m_strUserDomain;
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_COMPUTER_NAME) == 0) {
        value = m_strComputerName;
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_COMPUTER_DOMAIN) == 0) {
        value = m_strComputerDomain;
    } else if (name.CompareNoCase(qorupdater::pszSI_VAR_WORKGROUP) == 0) {
        success = GetWorkgroup(value) != FALSE;
    } else {
        success = false;
    }
    if (success)
        text.Format(L"GETSESSIONINFO for %s return %s", name.GetString(), value.GetString());
    else
        text.Format(L"GETSESSIONINFO for %s fail", name.GetString());
    Log(kCommand, function, success ? LOG_LEVEL_DEBUG : LOG_LEVEL_ERROR, text);
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_GETSESSIONINFO_RESPONSE);
    SetFieldString(reply.get(), 1, value);
    SetFieldBool(reply.get(), 2, success);
    return Write(reply.get());
}

// ------------------------------------------------------------------ launch

int CQorAppUpdateMng::ProcessLaunchModuleRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_LAUNCH_MODULE_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessLaunchModuleRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    const bool current = message->GetMsgID() == SOCK_MSG_LAUNCH_MODULE_REQUEST;
    CString folder;
    CString file;
    CString commandLine;
    CString account;
    if (!ExtractString(message, 1, folder)) {
        m_strLastError = WrongField(request, L"LMRequest_FilePath");
        return 0;
    }
    if (!ExtractString(message, 2, file)) {
        m_strLastError = WrongField(request, L"LMRequest_FileName");
        return 0;
    }
    if (!ExtractString(message, 3, commandLine)) {
        m_strLastError = WrongField(request, L"LMRequest_CMD");
        return 0;
    }
    if (!ExtractString(message, 4, account))
        m_strLastError = WrongField(request, L"LMRequest_UAC");
    DWORD timeout = 0xFFFFFFFF;
    if (current) {
        if (!ExtractDWORD(message, 5, timeout)) {
            m_strLastError = WrongField(request, L"LMRequest_Timeout");
            return 0;
        }
        int mode = 0;
        if (!ExtractInt(message, 6, mode)) {
            m_strLastError = WrongField(request, L"LMRequest_Mode");
            return 0;
        }
    }
    CString text;
    text.Format(L"LAUNCH_MODULE_REQUEST for %s - %s - %s - %s", folder.GetString(), file.GetString(),
                commandLine.GetString(), LoggedAccount(account).GetString());
    Log(kCommand, function, kAccount, text);

    const CString sentFolder = folder;
    const CString sentCommandLine = commandLine;
    ParseCommandLine(folder);
    const CString fullPath = GetFilePath(folder, file);
    ParseCommandLine(commandLine);
    text.Format(L"Expanding data: FilePath(%s), CMD(%s)", fullPath.GetString(), commandLine.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);

    // Nothing runs that the signed update does not name, and nothing outside
    // the folders an update may change.
    CQorError result = EnsureManifest();
    if (result.IsSuccess() && !m_bUnsigned)
        result = m_manifest.CheckLaunch(sentFolder, file, sentCommandLine);
    CString program;
    if (result.IsSuccess())
        result = QorResolveUpdatePath(fullPath, program);
    if (result.IsSuccess() && IsOtherAccount(account))
        result = Win32Failure(ERROR_NOT_SUPPORTED, CString(L"Running a program as another account is not "
                                                           L"available on this platform"));
    if (result.IsSuccess()) {
        // A program of the update (the updater helper among them) is told
        // the folders it may change and the key that checks what it
        // receives: the client's own settings, never the manager's.
        const CUpdateClientSecurity security = GetSecurity();
        result = RunProgram(program, commandLine, timeout,
                            QorUpdaterLaunchEnvironment(security.m_strPublicKeyPem, security.m_bAllowUnsigned));
    }

    const DWORD code = result.GetSCode();
    const bool success = code == QOR_UPDATE_SUCCESS_RESTART_REQUIRED || result.IsSuccess();
    if (success)
        m_strLastError.Format(L"Run for %s with %s", fullPath.GetString(), result.GetDisplayName().GetString());
    else
        m_strLastError.Format(L"Run fail for %s with %s", fullPath.GetString(), result.GetDisplayName().GetString());
    if (success) {
        text.Format(L"LAUNCH_MODULE for %s return 0x%04X", fullPath.GetString(), code);
        Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    } else {
        Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
    }
    if (!current)
        return success ? 1 : 0;
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_LAUNCH_MODULE_RESPONSE);
    SetFieldString(reply.get(), 1, fullPath);
    SetFieldDWORD(reply.get(), 2, code);
    const int kind = GetFieldSimpleType(reply.get(), 3);
    text.Format(L"LMResponse_RESULT: MINOR_VERSION(%d) ValueSimpleType(%d)",
                CApplicationProtocol::GetMinorVersion(m_pProtocol.get()), kind);
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    if (kind == QORVALUE_SIMPLE_BOOL)
        SetFieldBool(reply.get(), 3, success);
    else
        SetFieldDWORD(reply.get(), 3, code);
    SetFieldString(reply.get(), 4, m_strLastError);
    return Write(reply.get());
}

// -------------------------------------------------------- register module

int CQorAppUpdateMng::ProcessRegisterModuleRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_REGISTER_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessRegisterModuleRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    CString folder;
    CString file;
    CString account;
    if (!ExtractString(message, 1, folder)) {
        m_strLastError = WrongField(request, L"RMRequest_FilePath");
        return 0;
    }
    if (!ExtractString(message, 2, file)) {
        m_strLastError = WrongField(request, L"RMRequest_FileName");
        return 0;
    }
    if (!ExtractString(message, 3, account)) {
        m_strLastError = WrongField(request, L"RMRequest_UAC");
        return 0;
    }
    CString text;
    text.Format(L"REGISTER_MODULE for %s - %s - %s", folder.GetString(), file.GetString(),
                LoggedAccount(account).GetString());
    Log(kCommand, function, kAccount, text);
    ParseCommandLine(folder);
    const CString fullPath = GetFilePath(folder, file);
    text.Format(L"Expanding data: FilePath(%s)", fullPath.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    CString native;
    CQorError result = QorResolveUpdatePath(fullPath, native);
    if (result.IsSuccess()) {
        CString registerText;
        ::Register(native, registerText, 1);
        result = Win32Failure(ERROR_NOT_SUPPORTED, registerText);
    }
    m_strLastError.Format(L"Register fail for %s with %s", fullPath.GetString(), result.GetDisplayName().GetString());
    Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_REGISTER_RESPONSE);
    SetFieldString(reply.get(), 1, fullPath);
    SetFieldDWORD(reply.get(), 2, result.GetSCode());
    SetFieldBool(reply.get(), 3, false);
    SetFieldString(reply.get(), 4, m_strLastError);
    return Write(reply.get());
}

// ------------------------------------------------------------- whole file

int CQorAppUpdateMng::ProcessSendBinaryFileRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_SEND_BINARY_FILE_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessSendBinaryFileRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    CString folder;
    CString file;
    if (!ExtractString(message, 1, folder)) {
        m_strLastError = WrongField(request, L"SBFRequest_FilePath");
        return 0;
    }
    if (!ExtractString(message, 2, file)) {
        m_strLastError = WrongField(request, L"SBFRequest_FileName");
        return 0;
    }
    CString text;
    text.Format(L"SEND_BINARY_FILE_REQUEST for %s - %s", folder.GetString(), file.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    const CString fullPath = GetFilePath(folder, file);
    text.Format(L"Expanding data: FilePath(%s)", fullPath.GetString());
    Log(kCommand, function, LOG_LEVEL_DEBUG, text);
    boost::intrusive_ptr<CSmartBuffer> bytes;
    if (!ExtractBuffer(message, 3, bytes)) {
        m_strLastError = WrongField(request, L"SBFRequest_Buffer");
        return 0;
    }
    CString native;
    CQorError result = QorResolveUpdatePath(fullPath, native);
    if (result.IsSuccess())
        result = EnsureManifest();
    if (result.IsSuccess() && !m_bUnsigned)
        result = m_manifest.CheckBytes(file, bytes ? bytes->GetReadBuffer(0) : nullptr,
                                       bytes ? static_cast<std::size_t>(bytes->GetUsedSize()) : 0);
    bool success = false;
    if (result.IsFailed()) {
        m_strLastError = result.GetDisplayName();
        Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
    } else {
        // Written beside the target, flushed, then renamed over it: the
        // target is never truncated in place, and a later failure of the
        // update puts the old file back.
        const CString folder = updatefiles::FolderOf(native);
        CUtils::EnsureDirectoryPath(folder);
        const CString fresh = updatefiles::NewQorFile(folder, L"new");
        if (fresh.IsEmpty()) {
            m_strLastError.Format(L"Fail to create file %s", fullPath.GetString());
            Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
        } else if (!SaveBuffer(boost::intrusive_ptr<CQorProperty>(message->GetPropertyByIdx(3)), fresh, nullptr, 1)) {
            ::unlink(Bytes(fresh).c_str());
        } else if (!updatefiles::SyncFile(fresh)) {
            m_strLastError.Format(L"Fail to write file %s with '%s'", fullPath.GetString(),
                                  updatefiles::ErrnoText(errno).GetString());
            Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
            ::unlink(Bytes(fresh).c_str());
        } else {
            success = InstallNewFile(fresh, native, CString(), file) != 0;
        }
    }
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_SEND_BINARY_FILE_RESPONSE);
    SetFieldString(reply.get(), 1, fullPath);
    SetFieldBool(reply.get(), 2, success);
    SetFieldString(reply.get(), 3, m_strLastError);
    if (!success) {
        // A file that could not be stored ends the update as failed.
        WriteError(SOCK_MSG_SEND_BINARY_FILE_REQUEST);
        return 1;
    }
    return Write(reply.get());
}

// ------------------------------------------------------------ message box

int CQorAppUpdateMng::ProcessDisplayMsgBoxRequest(CSockMessage* message)
{
    const wchar_t* const request = L"SOCK_MSG_DISPLAY_MSGBOX_REQUEST";
    const wchar_t* const function = L"CQorAppUpdateMng::ProcessDisplayMsgBoxRequest";
    if (message == nullptr) {
        m_strLastError = InvalidParameter(request);
        return 0;
    }
    CString text;
    DWORD type = 0;
    if (!ExtractString(message, 1, text)) {
        m_strLastError = WrongField(request, L"MSGRequest_Text");
        return 0;
    }
    if (!ExtractDWORD(message, 2, type)) {
        m_strLastError = WrongField(request, L"MSGRequest_Type");
        return 0;
    }
    CString line;
    line.Format(L"SOCK_MSG_DISPLAY_MSGBOX_REQUEST for Text(%s) Type(0x%04X)", text.GetString(), type);
    Log(kCommand, function, LOG_LEVEL_DEBUG, line);
    // The UI service shows the box on the user-interface thread.
    const int answer = ::AfxMessageBox(text.GetString(), type, 0);
    const bool success = answer != 0;
    if (success) {
        line.Format(L"SOCK_MSG_DISPLAY_MSGBOX_REQUEST - Success MessageBox: Text(%s) Type(0x%04X)",
                    text.GetString(), type);
        Log(kCommand, function, LOG_LEVEL_DEBUG, line);
    } else {
        m_strLastError.Format(L"MessageBox fail with '%s'",
                              CQorError(static_cast<DWORD>(::GetLastError())).GetDisplayName().GetString());
        Log(kCommand, function, LOG_LEVEL_ERROR, m_strLastError);
    }
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_DISPLAY_MSGBOX_RESPONSE);
    SetFieldInt(reply.get(), 1, answer);
    SetFieldBool(reply.get(), 2, success);
    SetFieldString(reply.get(), 3, m_strLastError);
    return Write(reply.get());
}
