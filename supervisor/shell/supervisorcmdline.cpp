#include "supervisor/shell/supervisorcmdline.h"

#include <cwchar>
#include <cwctype>

BOOL CQorSupervisorCommandLineInfo::ParseParam(const wchar_t* switchText)
{
    if (CQorGenericCommandLineInfo::ParseParam(switchText))
        return TRUE;
    const CString text(switchText ? switchText : L"");
    // Named parameters (/ZUNIP=...) are the generic parser's.
    if (text.Find(L'=') > 0)
        return FALSE;
    if (text.CompareNoCase(L"R") == 0 || text.CompareNoCase(L"Report") == 0) {
        m_bReport = TRUE;
        return TRUE;
    }
    if (text.CompareNoCase(L"-help") == 0 || text.CompareNoCase(L"help") == 0 || text == L"?") {
        m_bHelp = TRUE;
        return TRUE;
    }
    if (text.GetLength() >= 2) {
        const CString value = text.Mid(1);
        switch (std::towupper(text[0])) {
        case L'U':
            m_strLoginName = value;
            return TRUE;
        case L'P':
            m_strPassword = value;
            return TRUE;
        case L'H':
            m_strPasswordHash = value;
            m_strPassword.Empty();
            return TRUE;
        case L'O':
            m_strOutputPath = value;
            return TRUE;
        case L'T':
            m_nTaskTimeoutSeconds = static_cast<int>(std::wcstol(value.GetString(), nullptr, 10));
            return TRUE;
        default:
            break;
        }
    }
    m_arrUnknown.Add(text);
    return FALSE;
}

CString QorSupervisorUsage()
{
    return CString(
        L"Usage: Supervisor [switches] [monitor file]\n"
        L"Switches start with / or - and are not case-sensitive:\n"
        L"  /U<name>            supervisor name for an automatic log-on\n"
        L"  /P<password>        password for the automatic log-on\n"
        L"  /H<hash>            hashed PIN for the automatic log-on (instead of /P)\n"
        L"  /ZUNIP=<a:p>[;...]  contact-centre servers to connect to (address:port, ';' between)\n"
        L"  /R or /Report       report mode: run the monitor file without a window\n"
        L"  /O<path>            output path of the report run\n"
        L"  /T<seconds>         task time-out of the report run\n"
        L"  /systeminfo, /InstallEventSource, /UninstallEventSource\n"
        L"                      maintenance commands; the program ends after them\n"
        L"  --help              this text\n");
}
