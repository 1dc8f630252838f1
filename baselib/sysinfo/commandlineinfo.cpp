#include "baselib/sysinfo/commandlineinfo.h"

#include <string>

#include "platform/textconv.h"

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const wchar_t* param, BOOL flag, BOOL last)
{
    if (param == nullptr)
        param = L"";
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    ParseLast(last);
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last)
{
    const std::wstring wide = platform::CodePageToWide(param ? param : "", platform::GetAnsiCodePage());
    ParseParam(wide.c_str(), flag, last);
}

void CCommandLineInfo::ParseParamFlag(const wchar_t* param)
{
    const CString text(param);
    if (text.CompareNoCase(L"pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (text.CompareNoCase(L"p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (text.CompareNoCase(L"Register") == 0 || text.CompareNoCase(L"Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (text.CompareNoCase(L"Unregister") == 0 || text.CompareNoCase(L"Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (text.CompareNoCase(L"dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (text.CompareNoCase(L"Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (text.CompareNoCase(L"Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const wchar_t* param)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;
}

void CCommandLineInfo::ParseLast(BOOL last)
{
    if (!last)
        return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

void ParseCommandLineArgs(CCommandLineInfo& info, int argc, const wchar_t* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const wchar_t* param = argv[i] ? argv[i] : L"";
        BOOL flag = FALSE;
        if (param[0] == L'-' || param[0] == L'/') {
            flag = TRUE;
            ++param;
        }
        info.ParseParam(param, flag, i + 1 == argc);
    }
}
