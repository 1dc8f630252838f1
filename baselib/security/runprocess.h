#pragma once
// CRunProcess: starts one external program through an argument vector (never
// a shell) and, when asked, waits for it and collects its exit code.
//
// On this platform a program can only be started as the current user:
// another account, the consent prompt and COM registration answer
// ERROR_NOT_SUPPORTED ("not available on this platform"); RunElevated runs
// the program directly when the process already has root rights and answers
// ERROR_ACCESS_DENIED otherwise. No sudo or su is ever started.
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CLogWriter;

class CRunProcess
{
public:
    CRunProcess();
    CRunProcess(const CString& module, const CString& command, DWORD timeout, CLogWriter* logWriter);
    CRunProcess(const CRunProcess&) = default;
    CRunProcess(CRunProcess&&) noexcept = default;
    CRunProcess& operator=(const CRunProcess&) = default;
    CRunProcess& operator=(CRunProcess&&) noexcept = default;

    void Run(const CString& sourceName, int showWindow);
    void RunAsDirect(const CString& sourceName, int showWindow);
    void RunAs(const CString& sourceName, int showWindow, int unused);
    void RunElevated(const CString& sourceName, int showWindow);
    void RunAsElevated(const CString& sourceName, int showWindow, int unused);
    void Register(int unused);
    void GetResults(const CRunProcess& other);

    // The command line Run hands over: "\"module\" command", or the command
    // alone when the module is empty.
    CString BuildCommandLine() const;

    CString m_strAccount;
    CString m_strModule;
    CString m_strCommand;
    DWORD m_dwTimeout;
    CLogWriter* m_pLogWriter;
    DWORD m_dwExitCode;
    CQorError m_result;

private:
    void Log(const CString& function, DWORD level, const CString& message) const;
    void LogBegin(const CString& sourceName) const;
    // Waits for the child per m_dwTimeout; a child not waited for is reaped
    // in the background so it never lingers as a zombie.
    void WaitFor(DWORD pid);
};
