#include "uiparts/propedit/dlgeditvalpaths.h"

#include "baselib/sysinfo/utils.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/shell.h"

namespace {

// The system's open-file dialog over a path and filter; the chosen path or
// nothing.
bool PickFile(const CString& path, const CString& filter, CString& chosen)
{
    CFileDialog dialog(TRUE, nullptr, path, OFN_EXPLORER | OFN_DONTADDTORECENT, filter, nullptr, 0, TRUE);
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = dialog.GetPathName();
    return true;
}

void SetEditWritable(CWnd* edit, bool writable)
{
    if (edit == nullptr)
        return;
    edit->EnableWindow(writable ? TRUE : FALSE);
    edit->SendMessage(EM_SETREADONLY, writable ? FALSE : TRUE, 0);
}

}  // namespace

// --- files

CDlgEditValFile::CDlgEditValFile() : CDlgEditValPathBase(10003) {}
CDlgEditValFile::~CDlgEditValFile() = default;

void CDlgEditValFile::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    if (CQorValueFile* value = GetData(); value && value->CanEditFilePath())
        SetEditWritable(GetDlgItem(IDC_EDITVAL_PATH), true);
    m_edit.SetMaxChars(261);
    m_edit.SetUpdateOnEditChange(FALSE);
}

void CDlgEditValFile::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    BindEdit(pDX);
    // The path reaches the value only through typing and browsing.
    if (!pDX->m_bSaveAndValidate) {
        CQorValueFile* value = GetData();
        m_edit.SetWindowText(value && !IsUndetermined() ? value->GetFilePath() : CString());
    }
    DDX_Control(pDX, IDC_EDITVAL_BROWSE, m_browse);
}

LRESULT CDlgEditValFile::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WMU_NOTIFYMODIFIED) {
        CQorValueFile* value = GetData();
        if (value && value->CanEditFilePath())
            m_edit.GetWindowText(value->GetFilePath());
    }
    return CDlgEditValPathBase::WindowProc(message, wParam, lParam);
}

BOOL CDlgEditValFile::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EDITVAL_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CDlgEditValPathBase::OnCommand(wParam, lParam);
}

void CDlgEditValFile::OnBrowse()
{
    CQorValueFile* value = GetData();
    CString chosen;
    if (value == nullptr || !PickFile(value->GetFilePath(), value->GetExtFilter(), chosen))
        return;
    value->GetFilePath() = chosen;
    TakeChoice();
}

// --- folders

CDlgEditValFolder::CDlgEditValFolder() : CDlgEditValPathBase(10003) {}
CDlgEditValFolder::~CDlgEditValFolder() = default;

void CDlgEditValFolder::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    m_edit.SetMaxChars(261);
    m_edit.SetUpdateOnEditChange(TRUE);
}

void CDlgEditValFolder::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    BindEdit(pDX);
    if (CQorValueFolder* value = GetData())
        DDX_Text(pDX, IDC_EDITVAL_PATH, value->GetFolder());
    DDX_Control(pDX, IDC_EDITVAL_BROWSE, m_browse);
}

BOOL CDlgEditValFolder::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EDITVAL_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CDlgEditValPathBase::OnCommand(wParam, lParam);
}

void CDlgEditValFolder::OnBrowse()
{
    CQorValueFolder* value = GetData();
    if (value == nullptr)
        return;
    if (CUtils::BrowseForFolder(value->GetFolder(), L"Choose a Folder", 0x51, &CUtils::QorBrowseFolderProc, 0,
                                GetSafeHwnd()))
        TakeChoice();
}

// --- file locations

CDlgEditValFileLocation::CDlgEditValFileLocation() : CDlgEditValPathBase(10022) {}
CDlgEditValFileLocation::~CDlgEditValFileLocation() = default;

void CDlgEditValFileLocation::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    m_edit.SetMaxChars(261);
    m_edit.SetUpdateOnEditChange(FALSE);
    UpdateEditState();
}

void CDlgEditValFileLocation::UpdateEditState()
{
    CQorValueFileLocation* value = GetData();
    const bool typeable = value && value->CanEditFilePath() && value->GetFileLocation() != 1;
    SetEditWritable(GetDlgItem(IDC_EDITVAL_PATH), typeable);
}

void CDlgEditValFileLocation::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    BindEdit(pDX);
    if (!pDX->m_bSaveAndValidate) {
        CQorValueFileLocation* value = GetData();
        m_edit.SetWindowText(value && !IsUndetermined() ? value->GetFilePath() : CString());
    }
    DDX_Control(pDX, IDC_EDITVAL_BROWSE, m_browse);
    DDX_Control(pDX, IDC_EDITVAL_ENTRIES, m_entries);
}

LRESULT CDlgEditValFileLocation::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WMU_NOTIFYMODIFIED) {
        CQorValueFileLocation* value = GetData();
        if (value && value->CanEditFilePath())
            m_edit.GetWindowText(value->GetFilePath());
    }
    return CDlgEditValPathBase::WindowProc(message, wParam, lParam);
}

BOOL CDlgEditValFileLocation::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_EDITVAL_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_EDITVAL_ENTRIES) {
        OnChooseEntry();
        return TRUE;
    }
    return CDlgEditValPathBase::OnCommand(wParam, lParam);
}

void CDlgEditValFileLocation::OnBrowse()
{
    CQorValueFileLocation* value = GetData();
    CString chosen;
    if (value == nullptr || !value->CanEditFilePath() || !PickFile(value->GetFilePath(), value->GetExtFilter(), chosen))
        return;
    CQorFileLocation location;
    location.SetLocation(chosen);
    value->SetLocation(location);
    TakeChoice();
    UpdateEditState();
}

void CDlgEditValFileLocation::OnChooseEntry()
{
    CQorValueFileLocation* value = GetData();
    if (m_pContainer == nullptr || value == nullptr || !value->CanEditFilePath())
        return;
    CArray<CQorFileLocation, const CQorFileLocation&> entries;
    m_pContainer->GetAllFileLocations(entries);
    if (entries.GetSize() == 0)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), entries[i].GetPath());
    CRect button;
    m_entries.GetWindowRect(&button);
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, button.left, button.bottom, this, nullptr));
    if (chosen == 0 || chosen > static_cast<UINT>(entries.GetSize()))
        return;
    value->SetLocation(entries[chosen - 1]);
    UpdateData(FALSE);
    UpdateEditState();
}

// --- option lists

CDlgEditValOptionsArray::CDlgEditValOptionsArray() : CDlgEditValueBaseTempl(10004) {}
CDlgEditValOptionsArray::~CDlgEditValOptionsArray() = default;

void CDlgEditValOptionsArray::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    if (!m_options.GetSafeHwnd())
        m_options.SubclassDlgItem(IDC_EDITVAL_OPTIONS, this);
    if (CQorValueOptionArray* value = GetData())
        m_options.SetOptions(value->GetOptionArray(), 0);
}

void CDlgEditValOptionsArray::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    if (!m_options.GetSafeHwnd())
        DDX_Control(pDX, IDC_EDITVAL_OPTIONS, m_options);
    CQorValueOptionArray* value = GetData();
    if (value == nullptr)
        return;
    const bool undetermined = GetProperty() && GetProperty()->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    int index = undetermined ? -1 : value->GetSelectedOption();
    DDX_OptionsArray(pDX, IDC_EDITVAL_OPTIONS, m_options, index);
    if (pDX->m_bSaveAndValidate && index >= 0 && index < value->GetNrElements())
        value->GetSelectedOption() = index;
}

void CDlgEditValOptionsArray::AnchorComponents()
{
    if (GetOptionFlags() & CEditValueBaseOptions::FLAG_STRETCH)
        AddAnchor(IDC_EDITVAL_OPTIONS, CSize(0, 0), CSize(100, 0));
}

LRESULT CDlgEditValOptionsArray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
    if (message == WM_SHOWWINDOW && wParam && (GetOptionFlags() & CEditValueBaseOptions::FLAG_DROP_ON_SHOW) &&
        m_options.GetSafeHwnd())
        m_options.ShowDropDown(TRUE);
    return result;
}
