#pragma once
// A tool window for trying the three ways a call is handed to a CRM system:
// a URL in the CRM web view, a command over a socket, a program started. The
// typed values go, as typed, to what the application supplies.
#include "uiparts/dialogs/qorresizabledialog.h"

class CCRMTestBase
{
public:
    virtual ~CCRMTestBase() = default;
    virtual void Navigate(const CString& url) = 0;
    virtual void SendToSocket(const CString& ip, const CString& port, const CString& command) = 0;
    virtual void LaunchProgram(const CString& commandLine) = 0;
};

class CDlgCRMTest : public CExtNCW<CQorResizableDialog>
{
public:
    CDlgCRMTest(CCRMTestBase* tester, UINT id, CWnd* parent);
    static UINT SGetID();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter navigates and keeps the window open.
    void OnOK() override;
    void OnNavigate();
    void OnSend();
    void OnLaunch();
    DECLARE_MESSAGE_MAP()

    CCRMTestBase* m_pTester;
    CString m_strURL, m_strIP, m_strPort, m_strCommand, m_strProgram;
};
