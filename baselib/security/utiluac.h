#pragma once
// CUtilUAC: copies, moves, deletions and program runs with the rights the job
// needs, and the helper side that serves such requests from a command line
// or through the shared-memory channel.
//
// Linux has no elevation prompt. Each operation tries the plain call first;
// when only more rights of the same user would allow it, the request goes to
// a helper process of the same user that is already serving (the channel is
// owner-only and checks the requesting process), else the program itself
// would be started "elevated", which CRunProcess does only for a process
// that already has root rights and answers "access denied" otherwise. No
// privileged helper is ever started, nothing runs through a shell, and files
// copied or moved are never made writable for everyone.
#include "baselib/runtime/qorconstants.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogWriter;
class CIPCSharedMem;
class CQorGenericCommandLineInfo;

// TRUE for an empty text or exactly pszCurrentUser (qorconstants.h) (case-sensitive).
BOOL IsCurrentUser(const CString& user);

// Results of the elevation route.
inline constexpr LONG QOR_E_ELEVATION_REQUIRED = static_cast<LONG>(0x800702E4u);
inline constexpr LONG QOR_E_HELPER_UNAVAILABLE = static_cast<LONG>(0x80070016u);

class CUtilUAC
{
public:
    static BOOL IsUsingCommandLine() { return m_bIsUsingCommandLine; }

    static CQorError Copy(const CString& source, const CString& destination, int failIfExists, int runAs,
                          const CString& user, CLogWriter* writer);
    static CQorError Move(const CString& source, const CString& destination, int runAs, DWORD flags,
                          const CString& user, CLogWriter* writer);
    static CQorError Delete(const CString& path, int runAs, const CString& user, CLogWriter* writer);
    static CQorError Exec(const CString& program, const CString& parameters, DWORD timeoutMs, const CString& user,
                          int showWindow, CLogWriter* writer, int runAs);
    static CQorError SharedMemCopy(const CString& source, const CString& destination, int flag, const CString& user,
                                   CLogWriter* writer, int runAs);
    static BOOL PathFileRealyExists(const CString& path);

    // The helper side: executes the helper commands of the command line.
    static void ProcessCommandLine(CQorGenericCommandLineInfo& commandLine, DWORD& exitCode, BOOL& processed,
                                   CLogWriter* writer, int runAs);
    // Serves the channel of the requesting process until 120 s pass without
    // a command or the requester ends.
    static CQorError ProcessSharedMem(const CString& toolName, DWORD processId, CLogWriter* writer, int runAs);
    // The segment name for a tool and a process: characters a segment name
    // may not hold become '_'.
    static CStringA GetSharedMemName(const CString& name, DWORD processId);
    // The exit code a result becomes: a Win32 code or success gives its low
    // 16 bits, any other failure 0xFFFF.
    static DWORD ResultToExitCode(const CQorError& result);

    // Set once, on the start-up thread, by the helper's command-line handling.
    static BOOL m_bIsUsingCommandLine;
    static BOOL m_bIsCommandLineHelper;
    // How long the helper waits for the next command (120000 ms).
    static DWORD m_dwHelperIdleMs;

protected:
    static BOOL IsCommandLineHelper() { return m_bIsCommandLineHelper; }

    static CQorError internalCopy(const CString& source, const CString& destination, int failIfExists,
                                  CLogWriter* writer);
    static CQorError internalMove(const CString& source, const CString& destination, DWORD flags,
                                  CLogWriter* writer);
    static CQorError internalDelete(const CString& path, CLogWriter* writer);
    static CQorError internalExec(const CString& program, const CString& parameters, DWORD timeoutMs,
                                  const CString& user, int showWindow, CLogWriter* writer, int runAs);
    static CQorError externalCopy(const CString& source, const CString& destination, int failIfExists,
                                  const CString& user, CLogWriter* writer, int runAs);
    static CQorError externalMove(const CString& source, const CString& destination, DWORD flags,
                                  const CString& user, CLogWriter* writer, int runAs);
    static CQorError externalDelete(const CString& path, const CString& user, CLogWriter* writer, int runAs);
    static CQorError externalExec(const CString& program, const CString& parameters, DWORD timeoutMs,
                                  const CString& user, int showWindow, CLogWriter* writer, int runAs);
    static CQorError externalSharedMem(const CStringArray& arguments, DWORD timeoutMs, const CString& user,
                                       CLogWriter* writer, int runAs);
    static CQorError externalRunTool(const CString& toolName, DWORD processId, const CString& user,
                                     CLogWriter* writer, int runAs);
    static CQorError internalSharedMemCopy(const CString& destination, CQorGenericCommandLineInfo& switches,
                                           CIPCSharedMem& channel, CLogWriter* writer);

private:
    static CQorError externalFileOperation(int kind, const CStringArray& arguments, const CString& user,
                                           CLogWriter* writer, int runAs, const CString& source,
                                           const CString& destination, DWORD flags);
    static BOOL OpenToolChannel(CIPCSharedMem& channel, const CString& toolName, const CString& user,
                                CLogWriter* writer, int runAs);
};
