#include "sharedcore/dialogs/dlgworkforcepage.h"

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgshareddbprops.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

constexpr int kPopupHeight = 300;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgWorkforcePage, CDlgQorSettingsPageBase)
    ON_BN_CLICKED(IDC_ZUN_WFM_USE_OWN_DB, &CDlgWorkforcePage::OnClickedUseOwnWfmDb)
    ON_BN_CLICKED(IDC_ZUN_WFM_USE_OWN_EXT_DB, &CDlgWorkforcePage::OnClickedUseOwnExtDb)
    ON_BN_CLICKED(IDC_ZUN_WFM_CHANGE_DB, &CDlgWorkforcePage::OnChangeWfmDb)
    ON_BN_CLICKED(IDC_ZUN_WFM_CHANGE_EXT_DB, &CDlgWorkforcePage::OnChangeExtDb)
    ON_BN_CLICKED(IDC_ZUN_WFM_QUERY_PARAMS, &CDlgWorkforcePage::OnQueryParameters)
END_MESSAGE_MAP()

CDlgWorkforcePage::CDlgWorkforcePage(CZunWorkforceServerParams* params, UINT templateId, CWnd* sheet, bool readOnly)
    : CDlgQorSettingsPageBase(templateId, sheet, readOnly), m_pParams(params)
{
}

CDlgWorkforcePage::~CDlgWorkforcePage() = default;

CPopupWindowHolder* CDlgWorkforcePage::GetQueryPopup() const
{
    return m_pPopup && m_pPopup->GetSafeHwnd() ? m_pPopup.get() : nullptr;
}

BOOL CDlgWorkforcePage::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    m_queryList.InsertColumn(0, LoadSharedCoreString(IDS_ZUN_WFM_PARAM_NAME, L"Parameter Name"), LVCFMT_LEFT, 100);
    m_queryList.InsertColumn(1, LoadSharedCoreString(IDS_ZUN_WFM_PARAM_VALUE, L"Parameter Value"), LVCFMT_LEFT, 100);
    m_queryList.SetExtendedStyle(m_queryList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_queryList.SetCustomStyle(ELCS_ACT_ON_DBLCLK | ELCS_ALLOW_ADD_ITEMS | ELCS_ALLOW_DELETE_ITEMS);
    m_queryList.SetWndOwner(this);
    SetDlgItemText(IDC_ZUN_WFM_DB_CONNECTION, m_pParams->WfmDbSettings.DbSettings.GetServerConnection());
    SetDlgItemText(IDC_ZUN_WFM_EXT_DB_CONNECTION, m_pParams->ExtDbSettings.DbSettings.GetServerConnection());
    m_bLoaded = true;
    UpdateData(FALSE);
    UpdateChangeButtons();
    return TRUE;
}

void CDlgWorkforcePage::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    if (!m_queryList.GetSafeHwnd())
        DDX_Control(pDX, IDC_ZUN_WFM_QUERY_LIST, m_queryList);
    if (!m_bLoaded)
        return;
    DDX_Text(pDX, IDC_ZUN_WFM_STATUS_INTERVAL, m_pParams->ExtStatusCheckInterval);
    DDX_Text(pDX, IDC_ZUN_WFM_QUERY_TIMEOUT, m_pParams->QueryTimeout);
    DDX_Check(pDX, IDC_ZUN_WFM_USE_OWN_DB, m_pParams->WfmDbSettings.UseOwnDbSettings);
    DDX_Check(pDX, IDC_ZUN_WFM_USE_OWN_EXT_DB, m_pParams->ExtDbSettings.UseOwnDbSettings);
    DDX_Check(pDX, IDC_ZUN_WFM_USE_SERVER_GMT, m_pParams->UseServerGMTOffset);
}

void CDlgWorkforcePage::UpdateChangeButtons()
{
    const bool editable = !m_bReadOnly;
    GetDlgItem(IDC_ZUN_WFM_CHANGE_DB)
        ->EnableWindow(editable && !m_pParams->WfmDbSettings.UseOwnDbSettings ? TRUE : FALSE);
    GetDlgItem(IDC_ZUN_WFM_CHANGE_EXT_DB)
        ->EnableWindow(editable && !m_pParams->ExtDbSettings.UseOwnDbSettings ? TRUE : FALSE);
}

void CDlgWorkforcePage::OnClickedUseOwnWfmDb()
{
    UpdateData(TRUE);
    UpdateChangeButtons();
}

void CDlgWorkforcePage::OnClickedUseOwnExtDb()
{
    UpdateData(TRUE);
    UpdateChangeButtons();
}

bool CDlgWorkforcePage::EditDatabase(CZunDBSettings& settings)
{
    CDlgSharedDbProps dialog(settings, this, 0);
    if (dialog.DoModal() != IDOK)
        return false;
    settings = dialog.GetDBSettings();
    return true;
}

void CDlgWorkforcePage::ChangeDatabase(CZunWorkforceDbGroup& group, int editId)
{
    CZunDBSettings copy = group.DbSettings;
    if (!EditDatabase(copy))
        return;
    group.DbSettings = copy;
    SetDlgItemText(editId, copy.GetServerConnection());
}

void CDlgWorkforcePage::OnChangeWfmDb()
{
    ChangeDatabase(m_pParams->WfmDbSettings, IDC_ZUN_WFM_DB_CONNECTION);
}

void CDlgWorkforcePage::OnChangeExtDb()
{
    ChangeDatabase(m_pParams->ExtDbSettings, IDC_ZUN_WFM_EXT_DB_CONNECTION);
}

void CDlgWorkforcePage::ClosePopup()
{
    if (m_pPopup && m_pPopup->GetSafeHwnd())
        m_pPopup->DestroyWindow();
    m_pPopup.reset();
}

void CDlgWorkforcePage::OnQueryParameters()
{
    ClosePopup();
    m_pPopup = std::make_unique<CFocusClosePopupWindowHolder>(PWH_SIZABLE | PWH_OK, CPopupWindowHolder::SGetID());
    m_pPopup->SetCaption(LoadSharedCoreString(IDS_ZUN_WFM_QUERY_PARAMS_CAPTION, L"Workforce Queries Parameters"));
    CRect rect(0, 0, 200, kPopupHeight);
    if (CWnd* button = GetDlgItem(IDC_ZUN_WFM_QUERY_PARAMS)) {
        CRect buttonRect, page;
        button->GetWindowRect(&buttonRect);
        GetWindowRect(&page);
        rect = CRect(buttonRect.left, buttonRect.bottom + 1, page.right, buttonRect.bottom + 1 + kPopupHeight);
    }
    QorAdjustScreenRect(rect);
    if (!m_pPopup->Create(rect, this, &m_queryList, SW_SHOW)) {
        ClosePopup();
        return;
    }
    m_queryList.DeleteAllItems();
    POSITION position = m_pParams->QueryParams.m_params.GetStartPosition();
    while (position != nullptr) {
        CString name, value;
        m_pParams->QueryParams.m_params.GetNextAssoc(position, name, value);
        const int row = m_queryList.InsertItem(m_queryList.GetItemCount(), name);
        m_queryList.CListCtrl::SetItemText(row, 1, value);
    }
    m_queryList.QorSortItems(0, true);
    CRect client;
    m_queryList.GetClientRect(&client);
    m_queryList.SetColumnWidth(0, client.Width() / 2 - 1);
    m_queryList.SetColumnWidth(1, client.Width() / 2 - 1);
    m_queryList.ShowWindow(SW_SHOW);
}

LRESULT CDlgWorkforcePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_POPUP_WINDOW_HOLDER_OK: {
        CMapStringToString& params = m_pParams->QueryParams.m_params;
        params.RemoveAll();
        for (int row = 0; row < m_queryList.GetItemCount(); ++row) {
            const CString name = m_queryList.GetItemText(row, 0);
            // A row left without a name (a new row never filled in) names nothing.
            if (!name.IsEmpty())
                params.SetAt(name, m_queryList.GetItemText(row, 1));
        }
        return 0;
    }
    case WM_POPUP_WINDOW_HOLDER_CLOSED:
        // The holder is still running the close that told us: its window
        // goes now, the object when the next pop-up opens or the page goes.
        if (m_pPopup && m_pPopup->GetSafeHwnd())
            m_pPopup->DestroyWindow();
        m_queryList.ShowWindow(SW_HIDE);
        return 0;
    case WM_DESTROY:
        // Before the page's children go, so the list comes home first.
        ClosePopup();
        break;
    default:
        break;
    }
    return CDlgQorSettingsPageBase::WindowProc(message, wParam, lParam);
}
