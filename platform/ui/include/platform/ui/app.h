#pragma once
// CWinApp: the application object. It is the GUI thread's CWinThread
// (AfxGetThread) and a command target at the end of every command route.
// Run() runs the Qt event loop, which also drains the core message queue;
// when the loop runs out of work, OnIdle is called with a rising count
// until it answers FALSE, and idle count 0 updates the main frame's bars
// (WM_IDLEUPDATECMDUI) as MFC does.
#include <vector>

#include "platform/ui/docview.h"
#include "platform/ui/msgmap.h"

class CWinApp : public CWinThread, public CCmdTarget {
public:
    // CObject is reached through CWinThread; the command-target side only
    // lends the message map.
    static CRuntimeClass classCWinApp;
    static CRuntimeClass* GetThisClass() { return &classCWinApp; }
    CRuntimeClass* GetRuntimeClass() const override;
    BOOL IsKindOf(const CRuntimeClass* pClass) const { return CWinThread::IsKindOf(pClass); }

    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The Qt loop until WM_QUIT; then ExitInstance's value.
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Thread messages (no window) through the message map (ON_THREAD_MESSAGE).
    BOOL DispatchThreadMessageEx(MSG* pMsg) override;
    virtual int DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // --- documents
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCWSTR lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);
    BOOL SaveAllModified();
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    // --- the command line (cmdline.cpp). The record class (CCommandLineInfo
    // and the parsers derived from it) lives with the code that parses;
    // ParseCommandLineArgs, found through the record's class, hands it the
    // arguments SetCommandLine recorded (after the program name), each flag
    // without its leading '-' or '/'.
    void SetCommandLine(int argc, const wchar_t* const* argv);
    template <class Info>
    void ParseCommandLine(Info& rCmdInfo)
    {
        ParseCommandLineArgs(rCmdInfo, static_cast<int>(m_argPointers.size()), m_argPointers.data());
    }
    // What the command line asked for, as MFC does it (the values of the
    // record's m_nShellCommand):
    //  FileNew (0): ID_FILE_NEW through the application's command map, else
    //    OnFileNew; FALSE when no main window exists afterwards.
    //  FileOpen (1): opens m_strFileName; FALSE when that failed.
    //  FilePrint (2), FilePrintTo (3): hidden start, the document is opened
    //    and the main window sent ID_FILE_PRINT_DIRECT; FALSE (the program ends).
    //  FileDDE (4): hidden start (m_nCmdShow becomes SW_HIDE); TRUE.
    //  AppRegister (5), AppUnregister (6): there is no shell registration
    //    here; FALSE (the program ends, as after registering).
    //  RestartByRestartManager (7): as FileNew.
    //  FileNothing (-1): TRUE.
    template <class Info>
    BOOL ProcessShellCommand(Info& rCmdInfo)
    {
        return ProcessShellCommand(rCmdInfo.m_nShellCommand, rCmdInfo.m_strFileName);
    }
    BOOL ProcessShellCommand(int nShellCommand, const CString& strFileName);
    // The command line's arguments after the program name.
    int GetCommandLineArgCount() const { return static_cast<int>(m_args.size()); }
    LPCWSTR GetCommandLineArg(int nIndex) const;

    // --- settings: the profile calls go to the registry stand-in of the core
    void SetRegistryKey(LPCWSTR lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4) { m_nMaxMRU = nMaxMRU; }
    void EnableControlContainer() {}
    UINT GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue);
    CString GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue);

    // A modal phase that runs outside DoModal (a window's own modal loop):
    // FALSE disables the application's visible modeless windows (this
    // thread's top-level windows other than the main window); TRUE enables
    // again exactly the ones it disabled. Calls nest: only the outermost
    // pair acts, and a TRUE without a FALSE does nothing.
    virtual void EnableModeless(BOOL bEnable);
    bool IsModelessEnabled() const { return m_nModelessOff == 0; }

    HCURSOR LoadStandardCursor(LPCWSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;

    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    LPCWSTR m_pszProfileName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    UINT m_nMaxMRU = 0;

    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();

private:
    std::vector<CDocTemplate*> m_templates;
    std::vector<std::wstring> m_args;
    // The program name first, then m_args; ParseCommandLine passes it as argv.
    std::vector<const wchar_t*> m_argPointers;
    std::wstring m_programName;
    std::wstring m_appName;
    std::wstring m_registryKey;
    void* m_idleHook = nullptr;
    int m_nModelessOff = 0;
    std::vector<HWND> m_modelessOff;
};

// The application object, or null.
CWinApp* AfxGetApp();
// The program's main for an application object: makes the QApplication
// (unless one exists), records the command line, runs InitInstance and then
// Run, or ExitInstance when InitInstance refused; the exit code.
int AfxWinMain(int argc, char** argv);
LPCWSTR AfxGetAppName();

// A thread message of the application's (or a CWinThread's) map:
// handler void (WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) \
    PLATFORM_MM_ENTRY(message, 0, 0, 0, VoidMessage, void (ThisClass::*)(WPARAM, LPARAM), memberFxn)
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, &(nMessageVariable),                         \
     PLATFORM_MM_THUNK(VoidMessage, void (ThisClass::*)(WPARAM, LPARAM), memberFxn)},
