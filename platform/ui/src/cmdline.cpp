// CWinApp's command line: the arguments recorded at start-up and the shell
// command the parsed record asks for.
#include "platform/ui/app.h"
#include "platform/ui/frame.h"

void CWinApp::SetCommandLine(int argc, const wchar_t* const* argv)
{
    m_programName = argc > 0 && argv && argv[0] ? argv[0] : L"";
    m_args.clear();
    for (int i = 1; i < argc && argv; ++i)
        m_args.emplace_back(argv[i] ? argv[i] : L"");
    // The parser skips argv[0] as the C run time's vector has it.
    m_argPointers.clear();
    m_argPointers.push_back(m_programName.c_str());
    for (const std::wstring& a : m_args)
        m_argPointers.push_back(a.c_str());
}

LPCWSTR CWinApp::GetCommandLineArg(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_args.size()) ? m_args[static_cast<std::size_t>(nIndex)].c_str()
                                                                   : nullptr;
}

BOOL CWinApp::ProcessShellCommand(int nShellCommand, const CString& strFileName)
{
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, RestartByRestartManager,
           FileNothing = -1 };
    switch (nShellCommand) {
    case FileNew:
    case RestartByRestartManager:
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr ? TRUE : FALSE;
    case FileOpen:
        return OpenDocumentFile(strFileName) != nullptr ? TRUE : FALSE;
    case FilePrint:
    case FilePrintTo:
        // Printing from the command line shows no window and ends the program.
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(strFileName) && m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return FALSE;
    case FileDDE:
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case AppRegister:
    case AppUnregister:
        return FALSE;
    case FileNothing:
    default:
        return TRUE;
    }
}
