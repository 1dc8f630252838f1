#include "sharedcore/dialogs/dlgcrmtest.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"

BEGIN_MESSAGE_MAP(CDlgCRMTest, CExtNCW<CQorResizableDialog>)
    ON_BN_CLICKED(IDC_ZUN_CRM_NAVIGATE, &CDlgCRMTest::OnNavigate)
    ON_BN_CLICKED(IDC_ZUN_CRM_SEND, &CDlgCRMTest::OnSend)
    ON_BN_CLICKED(IDC_ZUN_CRM_LAUNCH, &CDlgCRMTest::OnLaunch)
END_MESSAGE_MAP()

CDlgCRMTest::CDlgCRMTest(CCRMTestBase* tester, UINT id, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(id, parent), m_pTester(tester)
{
}

UINT CDlgCRMTest::SGetID()
{
    return IDD_ZUN_CRM_TEST;
}

void CDlgCRMTest::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ZUN_CRM_URL, m_strURL);
    DDX_Text(pDX, IDC_ZUN_CRM_IP, m_strIP);
    DDX_Text(pDX, IDC_ZUN_CRM_PORT, m_strPort);
    DDX_Text(pDX, IDC_ZUN_CRM_COMMAND, m_strCommand);
    DDX_Text(pDX, IDC_ZUN_CRM_PROGRAM, m_strProgram);
}

void CDlgCRMTest::OnOK()
{
    OnNavigate();
}

void CDlgCRMTest::OnNavigate()
{
    if (m_pTester != nullptr && UpdateData(TRUE))
        m_pTester->Navigate(m_strURL);
}

void CDlgCRMTest::OnSend()
{
    if (m_pTester != nullptr && UpdateData(TRUE))
        m_pTester->SendToSocket(m_strIP, m_strPort, m_strCommand);
}

void CDlgCRMTest::OnLaunch()
{
    if (m_pTester != nullptr && UpdateData(TRUE))
        m_pTester->LaunchProgram(m_strProgram);
}
