#include "baselib/security/utiluac.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/security/accessmsk.h"
#include "baselib/security/ipcsharedmem.h"
#include "baselib/security/runprocess.h"
#include "baselib/security/useraccount.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/msgqueue.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/winerror.h"

BOOL CUtilUAC::m_bIsUsingCommandLine = FALSE;
BOOL CUtilUAC::m_bIsCommandLineHelper = FALSE;
DWORD CUtilUAC::m_dwHelperIdleMs = 120000;

BOOL IsCurrentUser(const CString& user)
{
    return (user.IsEmpty() || user == pszCurrentUser) ? TRUE : FALSE;
}

namespace {

enum { OP_COPY = 0, OP_MOVE = 1, OP_DELETE = 2 };
constexpr DWORD kChunkSize = 2097152;

void Log(CLogWriter* writer, const wchar_t* operation, DWORD level, const CString& text)
{
    if (writer != nullptr)
        writer->LogDirect(CString(L"CUtilUAC::") + operation, level, text);
}

bool RunsElevated()
{
    return ::geteuid() == 0;
}

CQorError FromErrno(int error)
{
    return CQorError(platform::Win32FromErrno(error));
}

std::string Native(const CString& path)
{
    const auto native = platform::ToNativePath(path.GetString());
    return native ? platform::WideToUtf8(*native) : std::string();
}

CString FolderOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return slash > 0 ? path.Left(slash) : (slash == 0 ? CString(L"/") : CString());
}

// The plain call of each operation.
CQorError PlainCall(int kind, const CString& source, const CString& destination, DWORD flags)
{
    if (kind == OP_COPY)
        return CUtils::CopyFileW(source.GetString(), destination.GetString(), flags != 0 ? TRUE : FALSE);
    if (kind == OP_MOVE)
        return CUtils::MoveFileExW(source.GetString(), destination.GetString(), flags);
    const std::string native = Native(source);
    if (native.empty())
        return CQorError(static_cast<DWORD>(ERROR_INVALID_NAME));
    if (::unlink(native.c_str()) != 0)
        return FromErrno(errno);
    return CQorErrorOKClass();
}

// One access test with a fresh pair of mask objects.
BOOL Check(const CString& path, AccessTestFn test, BOOL& needsElevation, CLogWriter* writer)
{
    CAccessMsk* user = nullptr;
    CAccessMsk* process = nullptr;
    const BOOL allowed = CanDo(path, test, &needsElevation, writer, &user, &process);
    delete user;
    delete process;
    return allowed;
}

CString Quoted(const CQorError& error)
{
    return error.GetDisplayName();
}

CQorError LaunchResult(const CRunProcess& process)
{
    if (process.m_result.IsFailed())
        return process.m_result;
    return CQorError(process.m_dwExitCode);
}

}  // namespace

DWORD CUtilUAC::ResultToExitCode(const CQorError& result)
{
    if (result.IsSuccess() && !result.IsWin32())
        return static_cast<DWORD>(result.GetCode()) & 0xFFFFu;
    return result.IsWin32() ? (static_cast<DWORD>(result.GetCode()) & 0xFFFFu) : 0xFFFFu;
}

CStringA CUtilUAC::GetSharedMemName(const CString& name, DWORD processId)
{
    CStringA narrow = CUtils::String2StringA(name, CP_ACP);
    for (int i = 0; i < narrow.GetLength(); ++i) {
        const char c = narrow[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            narrow.SetAt(i, '_');
    }
    if (!narrow.IsEmpty() && narrow[0] == '.')
        narrow.SetAt(0, '_');
    CStringA text;
    text.Format("%s%d", narrow.GetString(), static_cast<int>(processId));
    return text;
}

BOOL CUtilUAC::PathFileRealyExists(const CString& path)
{
    if (::PathFileExistsW(path.GetString()))
        return TRUE;
    CAccessMsk mask(path, nullptr);
    const CQorError result = mask.Init(CAccessMsk::CURRENT_USER);
    if (result == CQorError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) ||
        result == CQorError(static_cast<DWORD>(ERROR_PATH_NOT_FOUND))) {
        ::SetLastError(static_cast<DWORD>(result.GetCode()) & 0xFFFFu);
        return FALSE;
    }
    return TRUE;
}

// ---- the internal operations ----

namespace {

CQorError InternalFileOperation(int kind, const CString& source, const CString& destination, DWORD flags,
                                CLogWriter* writer)
{
    static const wchar_t* const names[] = {L"internalCopy", L"internalMove", L"internalDelete"};
    const wchar_t* op = names[kind];
    CQorError first = PlainCall(kind, source, destination, flags);
    if (first.IsSuccess())
        return first;
    const bool elevated = RunsElevated();
    BOOL needsElevation = FALSE;
    bool retry = false;
    CString text;

    if (!CUtilUAC::PathFileRealyExists(source)) {
        if (kind == OP_DELETE)
            return CQorErrorOKClass();  // nothing to delete
        const CQorError missing(::GetLastError());
        text.Format(L"PathFileRealyExists('%s') failed with: %s", source.GetString(), Quoted(missing).GetString());
        Log(writer, op, LOG_LEVEL_ERROR, text);
        return missing;
    }
    if (kind != OP_DELETE) {
        if (!Check(source, CanRead, needsElevation, writer))
            return first;
        if (kind == OP_MOVE && !Check(source, CanDelete, needsElevation, writer))
            return first;
    }

    std::vector<CString> items;
    const CString target = kind == OP_DELETE ? source : destination;
    const CString folder = FolderOf(target);
    if (kind != OP_DELETE && !folder.IsEmpty() && !CUtilUAC::PathFileRealyExists(folder)) {
        // Made like any folder of the user's, never open to everyone.
        DWORD error = 0;
        if (CUtils::EnsureDirectoryPath(folder, FALSE, nullptr, &error)) {
            retry = true;
        } else {
            text.Format(L"EnsureDirectoryPath('%s') failed with: %s", folder.GetString(),
                        Quoted(CQorError(error)).GetString());
            Log(writer, op, LOG_LEVEL_ERROR, text);
            needsElevation = TRUE;
        }
    }
    if (kind == OP_DELETE || ::PathFileExistsW(destination.GetString()))
        items.push_back(target);
    if (!folder.IsEmpty())
        items.push_back(folder);

    for (const CString& item : items) {
        if (!Check(item, kind == OP_DELETE ? CanDelete : CanWrite, needsElevation, writer))
            return first;
        const DWORD attributes = ::GetFileAttributesW(item.GetString());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            text.Format(L"GetFileAttributes('%s') failed with: %s", item.GetString(),
                        Quoted(CQorError(::GetLastError())).GetString());
            Log(writer, op, LOG_LEVEL_ERROR, text);
            if (!Check(item, CanReadAttributes, needsElevation, writer))
                return first;
            continue;  // no attribute value to clear from
        }
        // A read-only file is made writable for its owner (Windows clears the
        // read-only attribute); a folder keeps its mode.
        if ((attributes & FILE_ATTRIBUTE_READONLY) == 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const std::string native = Native(item);
        struct stat info {};
        if (!native.empty() && ::stat(native.c_str(), &info) == 0 &&
            ::chmod(native.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0) {
            retry = true;
        } else {
            text.Format(L"SetFileAttributes(%x) for '%s' failed with: %s",
                        static_cast<unsigned>(attributes & ~FILE_ATTRIBUTE_READONLY), item.GetString(),
                        Quoted(FromErrno(errno)).GetString());
            Log(writer, op, LOG_LEVEL_ERROR, text);
            if (!Check(item, CanWriteAttributes, needsElevation, writer))
                return first;
        }
    }
    if (retry && PlainCall(kind, source, destination, flags).IsSuccess())
        return CQorErrorOKClass();
    if (needsElevation && !elevated)
        return CQorError(QOR_E_ELEVATION_REQUIRED);
    return first;
}

}  // namespace

CQorError CUtilUAC::internalCopy(const CString& source, const CString& destination, int failIfExists,
                                 CLogWriter* writer)
{
    return InternalFileOperation(OP_COPY, source, destination, failIfExists != 0 ? 1 : 0, writer);
}

CQorError CUtilUAC::internalMove(const CString& source, const CString& destination, DWORD flags, CLogWriter* writer)
{
    return InternalFileOperation(OP_MOVE, source, destination, flags, writer);
}

CQorError CUtilUAC::internalDelete(const CString& path, CLogWriter* writer)
{
    return InternalFileOperation(OP_DELETE, path, CString(), 0, writer);
}

CQorError CUtilUAC::internalExec(const CString& program, const CString& parameters, DWORD timeoutMs,
                                 const CString& user, int showWindow, CLogWriter* writer, int runAs)
{
    CRunProcess process(program, parameters, timeoutMs, writer);
    if (!IsCurrentUser(user)) {
        process.m_strAccount = user;
        process.RunAs(L"CUtilUAC::internalExec", showWindow, runAs);
    } else {
        process.Run(L"CUtilUAC::internalExec", showWindow);
    }
    return LaunchResult(process);
}

// ---- the public operations ----

namespace {

// Steps 3 to 5 of the public operations, after the internal one.
template <class External>
CQorError ElevateIfNeeded(const CQorError& result, const wchar_t* operation, bool abortWhenElevated,
                          const CString& elevating, const CString& alreadyAdmin, CLogWriter* writer,
                          External external)
{
    if (result != CQorError(QOR_E_ELEVATION_REQUIRED))
        return result;
    if (abortWhenElevated && RunsElevated()) {
        Log(writer, operation, LOG_LEVEL_ERROR, alreadyAdmin);
        return CQorError(static_cast<LONG>(E_ACCESSDENIED));
    }
    Log(writer, operation, LOG_LEVEL_DEBUG, elevating);
    return external();
}

}  // namespace

CQorError CUtilUAC::Copy(const CString& source, const CString& destination, int failIfExists, int runAs,
                         const CString& user, CLogWriter* writer)
{
    if (!IsCurrentUser(user))
        return externalCopy(source, destination, failIfExists, user, writer, runAs);
    // The copy keeps the source's own permission bits; nothing is opened up
    // for everyone afterwards.
    CString elevating, admin;
    elevating.Format(L"Elevating Copy '%s' to '%s'", source.GetString(), destination.GetString());
    admin.Format(L"User is already Admin Abort Copy '%s' to '%s'", source.GetString(), destination.GetString());
    return ElevateIfNeeded(internalCopy(source, destination, failIfExists, writer), L"Copy", true, elevating, admin,
                           writer, [&] { return externalCopy(source, destination, failIfExists, pszCurrentUser,
                                                             writer, runAs); });
}

CQorError CUtilUAC::Move(const CString& source, const CString& destination, int runAs, DWORD flags,
                         const CString& user, CLogWriter* writer)
{
    if (!IsCurrentUser(user))
        return externalMove(source, destination, flags, user, writer, runAs);
    CString elevating, admin;
    elevating.Format(L"Elevating Move '%s' to '%s'", source.GetString(), destination.GetString());
    admin.Format(L"User is already Admin Abort Move '%s' to '%s'", source.GetString(), destination.GetString());
    return ElevateIfNeeded(internalMove(source, destination, flags, writer), L"Move", true, elevating, admin, writer,
                           [&] { return externalMove(source, destination, flags, pszCurrentUser, writer, runAs); });
}

CQorError CUtilUAC::Delete(const CString& path, int runAs, const CString& user, CLogWriter* writer)
{
    if (!IsCurrentUser(user))
        return externalDelete(path, user, writer, runAs);
    CString elevating, admin;
    elevating.Format(L"Elevating Delete '%s'", path.GetString());
    admin.Format(L"User is already Admin Abort Delete '%s'", path.GetString());
    return ElevateIfNeeded(internalDelete(path, writer), L"Delete", true, elevating, admin, writer,
                           [&] { return externalDelete(path, pszCurrentUser, writer, runAs); });
}

CQorError CUtilUAC::Exec(const CString& program, const CString& parameters, DWORD timeoutMs, const CString& user,
                         int showWindow, CLogWriter* writer, int runAs)
{
    CString elevating, admin;
    elevating.Format(L"Elevating Exec '%s' cmd:'%s'", program.GetString(), parameters.GetString());
    admin.Format(L"User is already Admin Abort Exec '%s'", program.GetString());
    return ElevateIfNeeded(internalExec(program, parameters, timeoutMs, user, showWindow, writer, runAs), L"Exec",
                           IsCurrentUser(user) != FALSE, elevating, admin, writer, [&] {
                               return externalExec(program, parameters, timeoutMs, user, showWindow, writer, runAs);
                           });
}

// ---- the external operations ----

CQorError CUtilUAC::externalFileOperation(int kind, const CStringArray& arguments, const CString& user,
                                          CLogWriter* writer, int runAs, const CString& source,
                                          const CString& destination, DWORD flags)
{
    static const wchar_t* const names[] = {L"CUtilUAC::externalCopy", L"CUtilUAC::externalMove",
                                           L"CUtilUAC::externalDelete"};
    if (!m_bIsUsingCommandLine) {
        // No command interpreter: the operation itself, where the process
        // has the rights ("elevated"); another account is not available.
        if (!IsCurrentUser(user))
            return CQorError(static_cast<DWORD>(ERROR_NOT_SUPPORTED));
        if (!RunsElevated())
            return CQorError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return PlainCall(kind, source, destination, flags);
    }
    const CQorError viaHelper = externalSharedMem(arguments, 0xFFFFFFFF, user, writer, runAs);
    if (viaHelper != CQorError(QOR_E_HELPER_UNAVAILABLE))
        return viaHelper;
    CArray<CString> list;
    for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
        list.Add(arguments[i]);
    CRunProcess process(CCurrentAppVersion::GetInstance().GetModuleFullPath(), CUtils::FormatCommandline(list, false),
                        120000, writer);
    if (!IsCurrentUser(user)) {
        process.m_strAccount = user;
        process.RunAs(names[kind], 0, runAs);
    } else {
        process.RunElevated(names[kind], 0);
    }
    return LaunchResult(process);
}

CQorError CUtilUAC::externalCopy(const CString& source, const CString& destination, int failIfExists,
                                 const CString& user, CLogWriter* writer, int runAs)
{
    CStringArray list;
    CString item;
    item.Format(L"/CopyFile=%s", source.GetString());
    list.Add(item);
    item.Format(L"/Dst=%s", destination.GetString());
    list.Add(item);
    item.Format(L"/Flag=%d", failIfExists);
    list.Add(item);
    return externalFileOperation(OP_COPY, list, user, writer, runAs, source, destination,
                                 failIfExists != 0 ? 1 : 0);
}

CQorError CUtilUAC::externalMove(const CString& source, const CString& destination, DWORD flags,
                                 const CString& user, CLogWriter* writer, int runAs)
{
    CStringArray list;
    CString item;
    item.Format(L"/MoveFile=%s", source.GetString());
    list.Add(item);
    item.Format(L"/Dst=%s", destination.GetString());
    list.Add(item);
    item.Format(L"/Flag=%d", static_cast<int>(flags));
    list.Add(item);
    return externalFileOperation(OP_MOVE, list, user, writer, runAs, source, destination, flags);
}

CQorError CUtilUAC::externalDelete(const CString& path, const CString& user, CLogWriter* writer, int runAs)
{
    CStringArray list;
    CString item;
    item.Format(L"/DeleteFile=%s", path.GetString());
    list.Add(item);
    return externalFileOperation(OP_DELETE, list, user, writer, runAs, path, CString(), 0);
}

CQorError CUtilUAC::externalExec(const CString& program, const CString& parameters, DWORD timeoutMs,
                                 const CString& user, int showWindow, CLogWriter* writer, int runAs)
{
    if (!m_bIsUsingCommandLine)
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    CStringArray list;
    CString item;
    item.Format(L"/Exec=%s", program.GetString());
    list.Add(item);
    item.Format(L"/ExecParam=%s", parameters.GetString());
    list.Add(item);
    item.Format(L"/ExecTimeout=%d", static_cast<int>(timeoutMs));
    list.Add(item);
    item.Format(L"/ExecSW=%d", showWindow);
    list.Add(item);
    const CQorError viaHelper = externalSharedMem(list, timeoutMs, user, writer, runAs);
    if (viaHelper != CQorError(QOR_E_HELPER_UNAVAILABLE))
        return viaHelper;
    CRunProcess process(program, parameters, timeoutMs, writer);
    if (!IsCurrentUser(user)) {
        process.m_strAccount = user;
        process.RunAsElevated(L"CUtilUAC::externalExec", showWindow, runAs);
    } else {
        process.RunElevated(L"CUtilUAC::externalExec", showWindow);
    }
    return LaunchResult(process);
}

BOOL CUtilUAC::OpenToolChannel(CIPCSharedMem& channel, const CString& toolName, const CString& user,
                               CLogWriter* writer, int runAs)
{
    if (channel.Open(0, FALSE))
        return TRUE;
    const DWORD self = static_cast<DWORD>(::getpid());
    if (externalRunTool(toolName, self, user, writer, runAs).IsFailed())
        return FALSE;
    return channel.Open(10000, TRUE);
}

namespace {
CString ToolName(const CString& user)
{
    CUserAccount account;
    if (IsCurrentUser(user))
        account.FromCurrentUser();
    else
        account.FromString(user);
    CString name;
    name.Format(L"Local\\%s-%s", account.GetUser().GetString(), account.GetDomain().GetString());
    return name;
}
}  // namespace

CQorError CUtilUAC::externalSharedMem(const CStringArray& arguments, DWORD timeoutMs, const CString& user,
                                      CLogWriter* writer, int runAs)
{
    if (m_bIsCommandLineHelper)
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    const CString tool = ToolName(user);
    CIPCSharedMem channel(writer, GetSharedMemName(tool, static_cast<DWORD>(::getpid())));
    if (!OpenToolChannel(channel, tool, user, writer, runAs))
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    if (!channel.SendCommand(arguments))
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    DWORD response = 0;
    if (!channel.ReadResponse(response, timeoutMs))
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    return CQorError(response);
}

CQorError CUtilUAC::externalRunTool(const CString& toolName, DWORD processId, const CString& user,
                                    CLogWriter* writer, int runAs)
{
    if (m_bIsCommandLineHelper) {
        Log(writer, L"externalRunTool", LOG_LEVEL_ERROR, L"failed with: 'I am already a tool - aborting'");
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    }
    if (!m_bIsUsingCommandLine)
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    CArray<CString> list;
    CString item;
    item.Format(L"/CreateTool=%s", toolName.GetString());
    list.Add(item);
    item.Format(L"/Pid=%d", static_cast<int>(processId));
    list.Add(item);
    CRunProcess process(CCurrentAppVersion::GetInstance().GetModuleFullPath(), CUtils::FormatCommandline(list, false),
                        0, writer);
    // Started only where the process already has the rights (never a prompt
    // and never a privileged helper); otherwise "access denied".
    if (!IsCurrentUser(user)) {
        process.m_strAccount = user;
        process.RunAsElevated(L"CUtilUAC::externalRunTool", 0, runAs);
    } else {
        process.RunElevated(L"CUtilUAC::externalRunTool", 0);
    }
    if (process.m_result.IsFailed())
        return process.m_result;
    return process.m_dwExitCode == STILL_ACTIVE ? CQorError(CQorErrorOKClass()) : CQorError(process.m_dwExitCode);
}

CQorError CUtilUAC::SharedMemCopy(const CString& source, const CString& destination, int flag, const CString& user,
                                  CLogWriter* writer, int runAs)
{
    if (m_bIsCommandLineHelper)
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    const std::string native = Native(source);
    std::ifstream in(native, std::ios::binary);
    if (native.empty() || !in)
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    const CString tool = ToolName(user);
    CIPCSharedMem channel(writer, GetSharedMemName(tool, static_cast<DWORD>(::getpid())));
    if (!OpenToolChannel(channel, tool, user, writer, runAs))
        return CQorError(QOR_E_HELPER_UNAVAILABLE);
    std::vector<BYTE> buffer(kChunkSize);
    for (int index = 0;; ++index) {
        in.read(reinterpret_cast<char*>(buffer.data()), kChunkSize);
        const DWORD count = static_cast<DWORD>(in.gcount());
        if (in.bad()) {
            CString text;
            text.Format(L"exception creating shMem: '%s'", Quoted(FromErrno(errno)).GetString());
            Log(writer, L"SharedMemCopy", LOG_LEVEL_ERROR, text);
            return CQorError(QOR_E_HELPER_UNAVAILABLE);
        }
        const bool last = count < kChunkSize;
        CStringArray list;
        CString item;
        item.Format(L"/SharedMemCopy=%s", destination.GetString());
        list.Add(item);
        item.Format(L"/BuffNdx=%d", index);
        list.Add(item);
        item.Format(L"/Flag=%d", flag);
        list.Add(item);
        item.Format(L"/BuffSize=%d", static_cast<int>(count));
        list.Add(item);
        // An empty chunk still goes as a (zero-length) buffer.
        static const BYTE empty = 0;
        if (!channel.SendCommand(list, count != 0 ? buffer.data() : &empty, count))
            return CQorError(QOR_E_HELPER_UNAVAILABLE);
        DWORD response = 0;
        if (!channel.ReadResponse(response, 10000))
            return CQorError(QOR_E_HELPER_UNAVAILABLE);
        if (response != 0)
            return CQorError(response);
        if (last)
            return CQorErrorOKClass();
    }
}
