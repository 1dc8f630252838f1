#include "sharedcore/dialogs/dlgdncpage.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dlgshareddbprops.h"
#include "sharedcore/framework/zunutils.h"

namespace {

constexpr int kOtherDatabaseEngine = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgDNCPage, CDlgSystemSettingsPage)
    ON_CBN_SELCHANGE(IDC_ZUN_DNC_ENGINE, &CDlgDNCPage::OnEngineChange)
    ON_BN_CLICKED(IDC_ZUN_DNC_CHANGE, &CDlgDNCPage::OnChangeDatabase)
END_MESSAGE_MAP()

CDlgDNCPage::CDlgDNCPage(CSystemSettings* record, UINT id, CWnd* sheet, bool readOnly)
    : CDlgSystemSettingsPage(record, id, sheet, readOnly), m_dnc(record->m_DNCSettings)
{
}

BOOL CDlgDNCPage::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    auto* engine = static_cast<CComboBox*>(GetDlgItem(IDC_ZUN_DNC_ENGINE));
    for (const wchar_t* text : {L"Internal DNC Engine", L"Internal Database Engine", L"Other Database Engine"})
        engine->AddString(text);
    auto* fail = static_cast<CComboBox*>(GetDlgItem(IDC_ZUN_DNC_FAIL_ACTION));
    for (const wchar_t* text : {L"Keep Dialing", L"Stop Dialing"})
        fail->AddString(text);
    m_bListsFilled = true;
    UpdateData(FALSE);
    UpdateDBControls();
    return TRUE;
}

void CDlgDNCPage::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    if (!m_bListsFilled)
        return;
    DDX_Text(pDX, IDC_ZUN_DNC_MIN_SIZE, m_dnc.m_dwMinDNCNoSize);
    int engine = m_dnc.m_EngineType, fail = m_dnc.m_FailAction;
    DDX_CBIndex(pDX, IDC_ZUN_DNC_ENGINE, engine);
    DDX_CBIndex(pDX, IDC_ZUN_DNC_FAIL_ACTION, fail);
    if (pDX->m_bSaveAndValidate && !pDX->m_bFail) {
        m_dnc.m_EngineType = static_cast<CSystemSettingsDNC::enumEngine>(engine);
        m_dnc.m_FailAction = static_cast<CSystemSettingsDNC::enumFailAction>(fail);
    }
}

void CDlgDNCPage::UpdateDBControls()
{
    const bool other = m_dnc.m_EngineType == kOtherDatabaseEngine;
    GetDlgItem(IDC_ZUN_DNC_CHANGE)->EnableWindow(other && !m_bReadOnly ? TRUE : FALSE);
    SetDlgItemText(IDC_ZUN_DNC_CONNECTION, other ? m_dnc.m_DBSettings.GetServerConnection() : CString());
}

void CDlgDNCPage::OnEngineChange()
{
    UpdateData(TRUE);
    UpdateDBControls();
}

bool CDlgDNCPage::EditDatabase(CZunDBSettings& settings)
{
    CDlgSharedDbProps dialog(settings, this, 0);
    if (dialog.DoModal() != IDOK)
        return false;
    settings = dialog.GetDBSettings();
    return true;
}

void CDlgDNCPage::OnChangeDatabase()
{
    CZunDBSettings copy = m_dnc.m_DBSettings;
    if (copy.GetServerConnection().IsEmpty())
        CZunUtils::GetServerDBSettings(copy);
    if (!EditDatabase(copy))
        return;
    m_dnc.m_DBSettings = copy;
    SetDlgItemText(IDC_ZUN_DNC_CONNECTION, copy.GetServerConnection());
}
