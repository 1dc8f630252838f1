#pragma once
// The Supervisor's command line: report mode, automatic log-on, the report
// run's output and time-out, and the server list (/ZUNIP=) that the
// application's command-line server handling reads. Switches start with '/'
// or '-' and are compared without regard to case.
#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CQorSupervisorCommandLineInfo : public CQorGenericCommandLineInfo
{
public:
    using CQorGenericCommandLineInfo::ParseParam;
    BOOL ParseParam(const wchar_t* switchText) override;

    // Credentials for an automatic log-on: a name with a password or a hash.
    bool HasLoginWithPassword() const { return !m_strLoginName.IsEmpty() && !m_strPassword.IsEmpty(); }
    bool HasLoginWithHash() const { return !m_strLoginName.IsEmpty() && !m_strPasswordHash.IsEmpty(); }

    BOOL m_bReport = FALSE;
    CString m_strLoginName;
    CString m_strPassword;
    CString m_strPasswordHash;
    CString m_strOutputPath;
    int m_nTaskTimeoutSeconds = 0;
    BOOL m_bHelp = FALSE;
    // Switches neither this parser nor the generic one knows (as typed,
    // without the leading '/' or '-').
    CStringArray m_arrUnknown;
};

// The switches the program takes, one per line, for --help and for an
// unknown switch.
CString QorSupervisorUsage();
