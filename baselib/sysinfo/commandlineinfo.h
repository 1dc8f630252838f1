#pragma once
// CCommandLineInfo: the framework's command-line record, in the shape the
// suite's parsers derive from (the platform layer has none yet). It knows
// the framework's own positions and switches: the file name, the printer,
// driver and port of "print to", and the switches p, pt, dde, Automation,
// Embedding, Register/Regserver and Unregister/Unregserver (case-blind).
//
// ParseCommandLineArgs does what CWinApp::ParseCommandLine does with the
// program's arguments: an argument starting with '-' or '/' is a flag and
// loses that character; each goes to ParseParam, the last one marked.
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CCommandLineInfo
{
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister,
           RestartByRestartManager, FileNothing = -1 };

    CCommandLineInfo() = default;
    CCommandLineInfo(const CCommandLineInfo&) = default;
    CCommandLineInfo& operator=(const CCommandLineInfo&) = default;
    virtual ~CCommandLineInfo();

    // One argument: a flag without its leading '-' or '/', or a position.
    virtual void ParseParam(const wchar_t* param, BOOL flag, BOOL last);
    // The same for narrow text (ANSI code page).
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    BOOL m_bRegisterPerUser = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
    CString m_strRestartIdentifier;

protected:
    void ParseParamFlag(const wchar_t* param);
    void ParseParamNotFlag(const wchar_t* param);
    void ParseLast(BOOL last);
};

// The arguments after the program name (argv[1] .. argv[argc-1]).
void ParseCommandLineArgs(CCommandLineInfo& info, int argc, const wchar_t* const* argv);
