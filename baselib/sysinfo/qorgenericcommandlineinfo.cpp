#include "baselib/sysinfo/qorgenericcommandlineinfo.h"

CQorGenericCommandLineInfo::CQorGenericCommandLineInfo() = default;

CQorGenericCommandLineInfo::~CQorGenericCommandLineInfo() = default;

BOOL CQorGenericCommandLineInfo::ParseParam(const wchar_t* switchText)
{
    const CString text(switchText ? switchText : L"");
    struct Switch
    {
        const wchar_t* text;
        BOOL CQorGenericCommandLineInfo::*member;
    };
    static const Switch switches[] = {
        {L"regurl", &CQorGenericCommandLineInfo::m_bRegUrl},
        {L"unregurl", &CQorGenericCommandLineInfo::m_bUnregUrl},
        {L"regclean", &CQorGenericCommandLineInfo::m_bRegClean},
        {L"systeminfo", &CQorGenericCommandLineInfo::m_bSystemInfo},
        {L"InstallEventSource", &CQorGenericCommandLineInfo::m_bInstallEventSource},
        {L"UninstallEventSource", &CQorGenericCommandLineInfo::m_bUninstallEventSource},
    };
    for (const Switch& s : switches) {
        if (text.CompareNoCase(s.text) == 0) {
            this->*(s.member) = TRUE;
            return TRUE;
        }
    }
    if (text.CompareNoCase(L"RegServerUAC") == 0 || text.CompareNoCase(L"RegisterUAC") == 0) {
        m_nRegisterMode = REGISTER_MODE_REGISTER;
        return TRUE;
    }
    if (text.CompareNoCase(L"UnRegServerUAC") == 0 || text.CompareNoCase(L"UnRegisterUAC") == 0 ||
        text.CompareNoCase(L"-type") == 0) {
        m_nRegisterMode = REGISTER_MODE_UNREGISTER;
        return TRUE;
    }
    return FALSE;
}

BOOL CQorGenericCommandLineInfo::ParseParam(const wchar_t* /*name*/, const wchar_t* /*value*/)
{
    return FALSE;
}

void CQorGenericCommandLineInfo::ParseParam(const wchar_t* param, BOOL flag, BOOL last)
{
    if (param == nullptr)
        param = L"";
    if (!flag) {
        CCommandLineInfo::ParseParam(param, flag, last);
        return;
    }
    const CString text(param);
    bool pair = false;
    const int equals = text.Find(L'=');
    if (equals > 0) {
        const CString name = text.Left(equals);
        const CString value = text.Mid(equals + 1);
        if (ParseParam(name.GetString(), value.GetString()))
            return;
        CString key(name);
        key.MakeUpper();
        m_mapParams.SetAt(key, value);
        pair = true;
    }
    if (ParseParam(text.GetString()))
        return;
    if (!pair) {
        CString upper(text);
        upper.MakeUpper();
        m_arrFlags.Add(upper);
    }
    // The framework's own switches (shell commands) keep working.
    CCommandLineInfo::ParseParam(param, flag, last);
}

void CQorGenericCommandLineInfo::ParseParam(const CArray<CString>& arguments)
{
    const INT_PTR count = arguments.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        const CString& argument = arguments[i];
        BOOL flag = FALSE;
        CString param(argument);
        if (argument.GetLength() >= 2 && (argument[0] == L'/' || argument[0] == L'-')) {
            flag = TRUE;
            param = argument.Mid(1);
        }
        ParseParam(param.GetString(), flag, i + 1 == count ? TRUE : FALSE);
    }
}

BOOL CQorGenericCommandLineInfo::GetParamValue(const CString& name, CString& value) const
{
    CString key(name);
    key.MakeUpper();
    return m_mapParams.Lookup(key, value);
}

BOOL CQorGenericCommandLineInfo::GetParamFlag(const CString& flag) const
{
    for (INT_PTR i = 0; i < m_arrFlags.GetSize(); ++i) {
        if (m_arrFlags[i].CompareNoCase(flag) == 0)
            return TRUE;
    }
    return FALSE;
}

CQorGenericCommandLineInfo::CefProcessType CQorGenericCommandLineInfo::GetCefProcessType() const
{
    CString type;
    if (!GetParamValue(CString(L"-type"), type))
        return CEF_PROCESS_NONE;
    if (type.CompareNoCase(L"renderer") == 0)
        return CEF_PROCESS_RENDERER;
    if (type.CompareNoCase(L"zygote") == 0)
        return CEF_PROCESS_ZYGOTE;
    if (type.CompareNoCase(L"gpu-process") == 0)
        return CEF_PROCESS_GPU;
    return CEF_PROCESS_OTHER;
}
