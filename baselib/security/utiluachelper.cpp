// The helper side of CUtilUAC: the commands a program serves from its own
// command line, and the loop that serves them from the shared-memory channel
// of a requesting process of the same user.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <string>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/ipcsharedmem.h"
#include "baselib/security/runprocess.h"
#include "baselib/security/utiluac.h"
#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kBadCommand = 22;
constexpr DWORD kFileExists = 80;
const wchar_t kSource[] = L"CUtilUAC::ProcessCommandLine";

void LogTo(CLogWriter* writer, const wchar_t* function, DWORD level, const CString& text)
{
    if (writer != nullptr)
        writer->LogDirect(function, level, text);
}

CString Value(CQorGenericCommandLineInfo& info, const wchar_t* name, BOOL& present)
{
    CString value;
    present = info.GetParamValue(name, value);
    return value;
}

BOOL Has(CQorGenericCommandLineInfo& info, const wchar_t* name)
{
    CString ignored;
    return info.GetParamValue(name, ignored);
}

long Number(const CString& text)
{
    return std::wcstol(text.GetString(), nullptr, 10);
}

// The parameters, time-out (-1, no limit, when missing) and show-window
// value that go with "RunAs" and "Exec".
struct RunSwitches {
    CString parameters;
    DWORD timeoutMs = 0xFFFFFFFF;
    int show = 0;
};

RunSwitches ReadRunSwitches(CQorGenericCommandLineInfo& info, const CString& command)
{
    RunSwitches run;
    BOOL has = FALSE;
    run.parameters = Value(info, command + L"Param", has);
    const CString timeout = Value(info, command + L"Timeout", has);
    if (has)
        run.timeoutMs = static_cast<DWORD>(Number(timeout));
    run.show = static_cast<int>(Number(Value(info, command + L"SW", has)));
    return run;
}

// The commands a requester may send through the channel. The others (Kill,
// BroadcastMessage, RunAs, CreateTool) are for the program's own command
// line only.
bool IsChannelCommandAllowed(CQorGenericCommandLineInfo& info)
{
    for (const wchar_t* refused : {L"Kill", L"BroadcastMessage", L"RunAs", L"CreateTool"})
        if (Has(info, refused))
            return false;
    return true;
}

}  // namespace

void CUtilUAC::ProcessCommandLine(CQorGenericCommandLineInfo& commandLine, DWORD& exitCode, BOOL& processed,
                                  CLogWriter* writer, int runAs)
{
    m_bIsUsingCommandLine = TRUE;
    m_bIsCommandLineHelper = TRUE;
    CString text;
    BOOL present = FALSE;
    auto begin = [&](const wchar_t* name) {
        processed = TRUE;
        text.Format(L"Begin Processing command %s", name);
        LogTo(writer, kSource, LOG_LEVEL_DEBUG, text);
    };
    auto end = [&](const wchar_t* name) {
        text.Format(L"End Processing command %s", name);
        LogTo(writer, kSource, LOG_LEVEL_DEBUG, text);
    };

    CString value = Value(commandLine, L"Kill", present);
    if (present) {
        begin(L"Kill");
        if (!value.IsEmpty()) {
            CString error;
            if (CUtils::KillProcess(value, FALSE, &error, 10000)) {
                text.Format(L"All instances of process'%s' were killed:", value.GetString());
                LogTo(writer, kSource, LOG_LEVEL_DEBUG, text);
            } else {
                LogTo(writer, kSource, LOG_LEVEL_ERROR, error);
            }
        }
        end(L"Kill");
    }

    value = Value(commandLine, L"BroadcastMessage", present);
    if (present) {
        begin(L"BroadcastMessage");
        if (!value.IsEmpty()) {
            BOOL has = FALSE;
            const WPARAM wParam = static_cast<WPARAM>(Number(Value(commandLine, L"WPARAM", has)));
            const LPARAM lParam = static_cast<LPARAM>(Number(Value(commandLine, L"LPARAM", has)));
            const UINT message = ::RegisterWindowMessageW(value.GetString());
            ::PostMessageW(HWND_BROADCAST, message, wParam, lParam);
            const CString wait = Value(commandLine, L"WaitTime", has);
            if (has)
                ::Sleep(static_cast<DWORD>(Number(wait)));
        }
        exitCode = 0;
        end(L"BroadcastMessage");
    }

    value = Value(commandLine, L"RunAs", present);
    if (present) {
        begin(L"RunAs");
        const RunSwitches run = ReadRunSwitches(commandLine, L"RunAs");
        CRunProcess process(value, run.parameters, run.timeoutMs, writer);
        process.RunElevated(kSource, run.show);
        exitCode = process.m_result.IsFailed() ? ResultToExitCode(process.m_result) : process.m_dwExitCode;
        end(L"RunAs");
    }

    value = Value(commandLine, L"Exec", present);
    if (present) {
        begin(L"Exec");
        const RunSwitches run = ReadRunSwitches(commandLine, L"Exec");
        const CQorError result = Exec(value, run.parameters, run.timeoutMs, pszCurrentUser, run.show, writer, runAs);
        exitCode = result.IsSuccess() ? 0 : ResultToExitCode(result);
        if (result.IsFailed()) {
            text.Format(L"ExecFile failed with: '%s'", result.GetDisplayName().GetString());
            LogTo(writer, L"CClientApp::ExecFile", LOG_LEVEL_ERROR, text);
        }
        end(L"Exec");
    }

    static const struct {
        const wchar_t* name;
        const wchar_t* failure;
        const wchar_t* function;
    } fileCommands[] = {
        {L"CopyFile", L"CopyFile failed with: '%s'", L"CClientApp::CopyFile"},
        {L"MoveFile", L"MoveFile failed with: '%s'", L"CClientApp::MoveFile"},
        {L"DeleteFile", L"DeleteFile failed with: '%s'", L"CClientApp::DeleteFile"},
    };
    for (const auto& command : fileCommands) {
        value = Value(commandLine, command.name, present);
        if (!present)
            continue;
        begin(command.name);
        const bool isDelete = command.name[0] == L'D';
        BOOL hasDestination = FALSE, hasFlag = FALSE;
        const CString destination = Value(commandLine, L"Dst", hasDestination);
        const CString flag = Value(commandLine, L"Flag", hasFlag);
        if (!isDelete && (!hasDestination || !hasFlag)) {
            exitCode = kInvalidParameter;
        } else {
            CQorError result;
            if (command.name[0] == L'C')
                result = Copy(value, destination, static_cast<int>(Number(flag)), runAs, pszCurrentUser, writer);
            else if (command.name[0] == L'M')
                result = Move(value, destination, runAs, static_cast<DWORD>(Number(flag)), pszCurrentUser, writer);
            else
                result = Delete(value, runAs, pszCurrentUser, writer);
            exitCode = result.IsSuccess() ? 0 : ResultToExitCode(result);
            if (result.IsFailed()) {
                text.Format(command.failure, result.GetDisplayName().GetString());
                LogTo(writer, command.function, LOG_LEVEL_ERROR, text);
            }
        }
        end(command.name);
    }

    if (Has(commandLine, L"Test")) {
        begin(L"Test");
        exitCode = 0;
        end(L"Test");
    }

    value = Value(commandLine, L"CreateTool", present);
    if (present) {
        processed = TRUE;
        LogTo(writer, kSource, LOG_LEVEL_DEBUG, L"Begin Processing CreateTool");
        BOOL hasPid = FALSE;
        const CString pid = Value(commandLine, L"Pid", hasPid);
        exitCode = hasPid ? ResultToExitCode(ProcessSharedMem(value, static_cast<DWORD>(Number(pid)), writer, runAs))
                          : kInvalidParameter;
        LogTo(writer, kSource, LOG_LEVEL_DEBUG, L"End Processing CreateTool");
    }
    m_bIsCommandLineHelper = FALSE;
}

CQorError CUtilUAC::ProcessSharedMem(const CString& toolName, DWORD processId, CLogWriter* writer, int runAs)
{
    const wchar_t* function = L"CUtilUAC::ProcessSharedMem";
    // Only a process of this same user is served.
    struct stat info {};
    const std::string procPath = "/proc/" + std::to_string(processId);
    if (processId == 0 || ::stat(procPath.c_str(), &info) != 0 || info.st_uid != ::geteuid()) {
        CString text;
        text.Format(L"Requesting process %d is not a process of this user", static_cast<int>(processId));
        LogTo(writer, function, LOG_LEVEL_ERROR, text);
        return CQorError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    CIPCSharedMem channel(writer, GetSharedMemName(toolName, processId));
    if (!channel.Create(processId))
        return CQorError(static_cast<DWORD>(0x8007000C));
    for (;;) {
        CMemFile in(1024);
        if (!channel.Read(CIPCSharedMem::SLOT_COMMAND, in, m_dwHelperIdleMs, TRUE))
            break;
        in.SeekToBegin();
        CStringArray arguments;
        if (!CIPCSharedMem::GetCommand(in, arguments, writer))
            break;
        CArray<CString> list;
        for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
            list.Add(arguments[i]);
        CString text;
        text.Format(L"Start new command: '%s'", CUtils::FormatCommandline(list, false).GetString());
        LogTo(writer, function, LOG_LEVEL_DEBUG, text);
        CQorGenericCommandLineInfo switches;
        switches.ParseParam(list);
        CString destination;
        if (switches.GetParamValue(L"SharedMemCopy", destination)) {
            internalSharedMemCopy(destination, switches, channel, writer);
            continue;
        }
        if (!IsChannelCommandAllowed(switches)) {
            LogTo(writer, function, LOG_LEVEL_ERROR, L"Command refused: not served through the channel");
            channel.SendResponse(kBadCommand);
            continue;
        }
        DWORD exitCode = 0;
        BOOL processed = FALSE;
        ProcessCommandLine(switches, exitCode, processed, writer, runAs);
        channel.SendResponse(processed ? exitCode : kBadCommand);
    }
    LogTo(writer, function, LOG_LEVEL_DEBUG, L"Timeout - exiting");
    return CQorErrorOKClass();
}

CQorError CUtilUAC::internalSharedMemCopy(const CString& destination, CQorGenericCommandLineInfo& switches,
                                          CIPCSharedMem& channel, CLogWriter* writer)
{
    const wchar_t* function = L"CUtilUAC::internalSharedMemCopy";
    const CQorError unavailable(QOR_E_HELPER_UNAVAILABLE);
    auto respond = [&](DWORD value) -> CQorError {
        return channel.SendResponse(value) ? CQorError(CQorErrorOKClass()) : unavailable;
    };
    BOOL hasIndex = FALSE, hasFlag = FALSE, hasSize = FALSE;
    const long index = Number(Value(switches, L"BuffNdx", hasIndex));
    const long flag = Number(Value(switches, L"Flag", hasFlag));
    const long size = Number(Value(switches, L"BuffSize", hasSize));
    if (!hasIndex || !hasFlag || !hasSize || index < 0 || size < 0) {
        respond(kBadCommand);
        return unavailable;
    }
    CMemFile buffer(1024);
    if (!channel.Read(CIPCSharedMem::SLOT_TOOL_BUFFER, buffer, 0, TRUE) ||
        buffer.GetLength() != static_cast<ULONGLONG>(size)) {
        respond(kBadCommand);
        return unavailable;
    }
    const auto native = platform::ToNativePath(destination.GetString());
    const std::string path = native ? platform::WideToUtf8(*native) : std::string();
    int openFlags = O_WRONLY | O_CLOEXEC;
    if (index == 0) {
        if (flag != 0 && !path.empty() && ::access(path.c_str(), F_OK) == 0)
            return respond(kFileExists);
        openFlags |= O_CREAT | O_TRUNC;
    }
    const int fd = path.empty() ? -1 : ::open(path.c_str(), openFlags, 0644);
    CString text;
    if (fd < 0) {
        const CQorError error(platform::Win32FromErrno(path.empty() ? EINVAL : errno));
        text.Format(L"Open File '%s', nBuffNdx=%d failed with: '%s'", destination.GetString(), static_cast<int>(index),
                    error.GetDisplayName().GetString());
        LogTo(writer, function, LOG_LEVEL_ERROR, text);
        return respond(static_cast<DWORD>(error.GetCode()));
    }
    buffer.SeekToBegin();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0)
        buffer.Read(bytes.data(), static_cast<UINT>(size));
    bool written = ::lseek(fd, 0, SEEK_END) >= 0;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<size_t>(n);
    }
    const int writeErrno = errno;
    if (::close(fd) != 0 && written)
        written = false;
    if (!written) {
        const CQorError error(platform::Win32FromErrno(writeErrno));
        text.Format(L"Write File '%s', nBuffNdx=%d failed with: '%s'", destination.GetString(), static_cast<int>(index),
                    error.GetDisplayName().GetString());
        LogTo(writer, function, LOG_LEVEL_ERROR, text);
        return respond(static_cast<DWORD>(error.GetCode()));
    }
    // The file keeps its owner-only-writable mode: it is never opened up to
    // everyone.
    return respond(0);
}
