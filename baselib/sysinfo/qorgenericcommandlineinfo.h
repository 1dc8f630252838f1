#pragma once
// CQorGenericCommandLineInfo: the command-line parser the suite's programs
// derive theirs from. Besides the framework's positions and switches it
// records six on/off switches every program accepts, the registration mode
// of the four ...UAC switches, named parameters (/name=value) and the other
// flags. It only records; acting on a switch is the program's business.
//
// A derived parser overrides the switch test (ParseParam with one text),
// calls this one first and tests its own switches when it returns FALSE; it
// may take named parameters itself through the name/value hook.
#include "baselib/sysinfo/commandlineinfo.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorGenericCommandLineInfo : public CCommandLineInfo
{
public:
    // The registration mode.
    enum : int {
        REGISTER_MODE_NONE = 100,
        REGISTER_MODE_UNREGISTER = 101,
        REGISTER_MODE_REGISTER = 102,
    };

    // What an embedded Chromium host started this process as (its --type).
    enum CefProcessType : int {
        CEF_PROCESS_NONE = 0,  // no --type: the browser process itself
        CEF_PROCESS_RENDERER = 1,
        CEF_PROCESS_ZYGOTE = 2,
        CEF_PROCESS_GPU = 3,
        CEF_PROCESS_OTHER = 4,
    };

    CQorGenericCommandLineInfo();
    ~CQorGenericCommandLineInfo() override;

    using CCommandLineInfo::ParseParam;

    // One argument as the framework hands it over (flags without their '/'
    // or '-'): a position goes to the framework; a flag holding '=' after its
    // first character is a named parameter (stored under the upper-cased
    // name unless the hook takes it); a flag the switch test accepts stops
    // there; other flags that are not named parameters are kept upper-cased;
    // every flag goes on to the framework too.
    void ParseParam(const wchar_t* param, BOOL flag, BOOL last) override;
    // A list of arguments: one of two or more characters starting with '/'
    // or '-' is a flag without that character; the last one is marked.
    virtual void ParseParam(const CArray<CString>& arguments);
    // The switch test (case-blind); TRUE when the text is one of the
    // switches.
    virtual BOOL ParseParam(const wchar_t* switchText);
    // The named-parameter hook: TRUE when the derived parser took the pair
    // (it is then not stored). FALSE here.
    virtual BOOL ParseParam(const wchar_t* name, const wchar_t* value);

    // The value of a named parameter (the name in any case).
    BOOL GetParamValue(const CString& name, CString& value) const;
    // Whether a kept flag equals the text, ignoring case.
    BOOL GetParamFlag(const CString& flag) const;
    CefProcessType GetCefProcessType() const;

    int m_nRegisterMode = REGISTER_MODE_NONE;
    BOOL m_bRegUrl = FALSE;                // "regurl"
    BOOL m_bUnregUrl = FALSE;              // "unregurl"
    BOOL m_bRegClean = FALSE;              // "regclean"
    BOOL m_bSystemInfo = FALSE;            // "systeminfo"
    BOOL m_bInstallEventSource = FALSE;    // "InstallEventSource"
    BOOL m_bUninstallEventSource = FALSE;  // "UninstallEventSource"
    CMapStringToString m_mapParams{10};    // upper-cased name -> value
    CStringArray m_arrFlags;               // upper-cased, in the order met
};
