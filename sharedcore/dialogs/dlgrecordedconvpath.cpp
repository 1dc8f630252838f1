#include "sharedcore/dialogs/dlgrecordedconvpath.h"

#include "platform/ui/msgmap.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/recording/localstoragemng.h"

BEGIN_MESSAGE_MAP(CDlgRecordedConvPathBase, CExtNCW<CQorResizableDialog>)
    ON_BN_CLICKED(IDC_ZUN_RECPATH_REFRESH, &CDlgRecordedConvPathBase::OnRefresh)
    ON_BN_CLICKED(IDC_ZUN_RECPATH_DEFAULT, &CDlgRecordedConvPathBase::OnDefault)
    ON_BN_CLICKED(IDC_ZUN_RECPATH_TEMP, &CDlgRecordedConvPathBase::OnTemp)
    ON_REGISTERED_MESSAGE(CQorPathsEditList::m_wmItemRefreshing, &CDlgRecordedConvPathBase::OnCheckStateChanged)
    ON_REGISTERED_MESSAGE(CQorPathsEditList::m_wmItemRefreshed, &CDlgRecordedConvPathBase::OnCheckStateChanged)
END_MESSAGE_MAP()

CDlgRecordedConvPathBase::CDlgRecordedConvPathBase(UINT mode, UINT id, CWnd* parent)
    : CExtNCW<CQorResizableDialog>(id, parent), m_nMode(mode), m_nTemplateID(id)
{
}

void CDlgRecordedConvPathBase::SetDataArray(const CRecPathDataList* paths, const CRecPathDataList* tempFolders,
                                            int checkOnOpen)
{
    auto copy = [](const CRecPathDataList& from, CRecPathDataArray& to) {
        to.RemoveAll();
        for (INT_PTR i = 0; i < from.GetSize(); ++i)
            to.Add(from[i]);
    };
    if (paths)
        copy(*paths, m_paths);
    if (tempFolders)
        copy(*tempFolders, m_tempFolders);
    m_list.ClearRefreshData();
    if (checkOnOpen)
        m_nMode |= RECPATH_MODE_CHECK_ON_OPEN;
    else
        m_nMode &= ~static_cast<UINT>(RECPATH_MODE_CHECK_ON_OPEN);
}

void CDlgRecordedConvPathBase::GetDataArray(CRecPathDataList* paths, CRecPathDataList* tempFolders) const
{
    auto copy = [](const CRecPathDataArray& from, CRecPathDataList& to) {
        to.RemoveAll();
        for (INT_PTR i = 0; i < from.GetSize(); ++i)
            to.Add(from[i]);
    };
    if (paths)
        copy(m_paths, *paths);
    if (tempFolders)
        copy(m_tempFolders, *tempFolders);
}

void CDlgRecordedConvPathBase::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_RECPATH_LIST, m_list);
    CQorPathsEditList::DDX_Paths(pDX, m_list, m_paths);
}

BOOL CDlgRecordedConvPathBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    InitControls();
    AddAnchor(IDC_ZUN_RECPATH_LIST, __RDA_LT, __RDA_RB);
    for (int id : {IDOK, IDCANCEL, IDC_ZUN_RECPATH_REFRESH, IDC_ZUN_RECPATH_TEMP, IDC_ZUN_RECPATH_DEFAULT})
        AddAnchor(id, __RDA_RT);
    EnableSaveRestore(L"CDlgRecordedConvPathBase");
    ShowWindow(SW_SHOW);
    InitPathsList();
    EnableCtrls(TRUE);
    return TRUE;
}

void CDlgRecordedConvPathBase::InitControls()
{
    m_list.Initialize(this, GetPathsEditListHelper());
    if (m_nMode & RECPATH_MODE_TEMP_FOLDERS) {
        m_list.AddEditableType(CQorPath::PT_LOCAL);
        GetDlgItem(IDC_ZUN_RECPATH_DEFAULT)->ShowWindow(SW_SHOW);
        SetWindowText(LoadSharedCoreString(IDS_ZUN_RECPATH_TEMP_CAPTION, L"Edit Local Temporary Folders"));
    } else {
        m_list.AddEditableType(CQorPath::PT_NETWORK);
        m_list.AddEditableType(CQorPath::PT_BRANTIS_STORAGE);
        m_list.SetNetShareWithUser(FALSE);
    }
    if (m_nMode & RECPATH_MODE_SHOW_TEMP)
        GetDlgItem(IDC_ZUN_RECPATH_TEMP)->ShowWindow(SW_SHOW);
}

void CDlgRecordedVideoPath::InitControls()
{
    m_list.Initialize(this, GetPathsEditListHelper());
    m_list.AddEditableType(CQorPath::PT_BRANTIS_STORAGE);
    SetWindowText(LoadSharedCoreString(IDS_ZUN_RECPATH_VIDEO_CAPTION, L"Edit Video Storage"));
}

void CDlgRecordedConvPathBase::ComputeWritable()
{
    m_bWritableExists = 0;
    for (INT_PTR i = 0; i < m_paths.GetSize(); ++i)
        if (m_paths[i].IsWritable())
            m_bWritableExists = 1;
}

void CDlgRecordedConvPathBase::InitPathsList()
{
    if (m_nMode != 0) {
        // The checks start once the window is up.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_ZUN_RECPATH_REFRESH, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(IDC_ZUN_RECPATH_REFRESH)->GetSafeHwnd()));
        return;
    }
    ComputeWritable();
    EnableCtrls(TRUE);
    UpdateData(FALSE);
}

void CDlgRecordedConvPathBase::EnableCtrls(int enable)
{
    if (!GetSafeHwnd())
        return;
    GetDlgItem(IDC_ZUN_RECPATH_REFRESH)->EnableWindow(enable);
    m_list.EnableWindow(enable);
    GetDlgItem(IDOK)->EnableWindow(m_list.IsAnyRefreshing() ? FALSE : TRUE);
}

LRESULT CDlgRecordedConvPathBase::OnCheckStateChanged(WPARAM, LPARAM)
{
    EnableCtrls(TRUE);
    return 0;
}

void CDlgRecordedConvPathBase::OnBnClickedButtonRefresh()
{
    m_list.StartRefreshAllData();
    EnableCtrls(TRUE);
}

CRecPathDataArray CDlgRecordedConvPathBase::DefaultTempFolders()
{
    CQorPathList folders;
    CLocalStorageMng::GetDefaultTempPaths(folders, sAudioLocalStorage, FALSE);
    return CRecPathDataArray(folders);
}

void CDlgRecordedConvPathBase::OnBnClickedEditDefault()
{
    m_paths = DefaultTempFolders();
    UpdateData(FALSE);
    OnBnClickedButtonRefresh();
}

void CDlgRecordedConvPathBase::OnBnClickedEditTemp()
{
    CDlgRecordedConvPathBase temp(RECPATH_MODE_TEMP_FOLDERS | RECPATH_MODE_CHECK_ON_OPEN, m_nTemplateID, this);
    temp.SetDataArray(&m_tempFolders, nullptr, 1);
    if (temp.DoModal() != IDOK)
        return;
    temp.GetDataArray(&m_tempFolders, nullptr);
    if (m_tempFolders.GetSize() == 0)
        m_tempFolders = DefaultTempFolders();
}

void CDlgRecordedConvPathBase::OnOK()
{
    UpdateData(TRUE);
    EnableCtrls(TRUE);
    if (m_list.IsAnyRefreshing())
        return;
    OKClose();
}

void CDlgRecordedConvPathBase::OKClose()
{
    ComputeWritable();
    if (!m_bWritableExists) {
        if (m_nMode & RECPATH_MODE_REFUSE_NONE) {
            AfxMessageBox(LoadSharedCoreString(IDS_ZUN_RECPATH_NO_PATH, L"There is no accesible path!"), MB_OK | MB_ICONERROR);
            return;
        }
        if (AfxMessageBox(LoadSharedCoreString(IDS_ZUN_RECPATH_NO_PATH_ASK,
                                               L"There is no accesible path! Do you want to save these settings?"),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    EndDialog(IDOK);
}
