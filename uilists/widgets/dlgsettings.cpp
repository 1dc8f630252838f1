#include "uilists/widgets/dlgsettings.h"

#include <algorithm>

#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"

namespace {

void RegisterTemplate(HINSTANCE module)
{
    platform::ui::DialogTemplate t;
    t.id = QOR_IDD_SETTINGS;
    t.caption = L"Qor Settings";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    t.cx = 477;
    t.cy = 198;
    t.items = {
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 367,
         .y = 179, .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 421, .y = 179,
         .cx = 50, .cy = 14},
        {.className = L"ListBox", .id = static_cast<int>(QOR_IDC_SETTINGS_LIST),
         .style = LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, .x = 0,
         .y = 0, .cx = 110, .cy = 197},
        {.className = L"Button", .text = L"Pages", .id = static_cast<int>(QOR_IDC_SETTINGS_PAGES),
         .style = BS_GROUPBOX, .x = 112, .y = 1, .cx = 358, .cy = 174, .hidden = true},
    };
    platform::ui::RegisterDialog(module, t);
}

const platform::ui::ResourceRegistrar g_template("uilists", &RegisterTemplate);

void DisableChildren(CWnd* page)
{
    for (CWnd* child = page->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(FALSE);
}

}  // namespace

// --- page

CDlgQorSettingsPageBase::CDlgQorSettingsPageBase(UINT templateId, CWnd* parent, bool readOnly)
    : CQorResizableDialog(templateId, parent, true), m_bReadOnly(readOnly)
{
}

BOOL CDlgQorSettingsPageBase::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    if (m_bReadOnly)
        DisableChildren(this);
    return TRUE;
}

void CDlgQorSettingsPageBase::PostNcDestroy()
{
    CQorResizableDialog::PostNcDestroy();
    delete this;
}

void CDlgQorSettingsPageBase::DDX_InternalCheck(CDataExchange* pDX, UINT id, int& value)
{
    if (GetDlgItem(static_cast<int>(id)))
        DDX_Check(pDX, static_cast<int>(id), value);
}

void CDlgQorSettingsPageBase::DDX_InternalText(CDataExchange* pDX, UINT id, CString& value)
{
    if (GetDlgItem(static_cast<int>(id)))
        DDX_Text(pDX, static_cast<int>(id), value);
}

void CDlgQorSettingsPageBase::DDX_InternalText(CDataExchange* pDX, UINT id, int& value)
{
    if (GetDlgItem(static_cast<int>(id)))
        DDX_Text(pDX, static_cast<int>(id), value);
}

void CDlgQorSettingsPageBase::DDX_InternalText(CDataExchange* pDX, UINT id, float& value)
{
    if (GetDlgItem(static_cast<int>(id)))
        DDX_Text(pDX, static_cast<int>(id), value);
}

void CDlgQorSettingsPageBase::DDX_InternalText(CDataExchange* pDX, UINT id, double& value)
{
    if (GetDlgItem(static_cast<int>(id)))
        DDX_Text(pDX, static_cast<int>(id), value);
}

// --- dialog

CDlgQorSettingsBase::CDlgQorSettingsBase(UINT templateId, int readOnly, CWnd* parent)
    : CZunNcwIconDialogBase(templateId, parent), m_bReadOnly(readOnly)
{
}

void CDlgQorSettingsBase::DoDataExchange(CDataExchange* pDX)
{
    CZunNcwIconDialogBase::DoDataExchange(pDX);
    if (!m_pageList.GetSafeHwnd())
        DDX_Control(pDX, QOR_IDC_SETTINGS_LIST, m_pageList);
}

CWnd* CDlgQorSettingsBase::GetPage(int index) const
{
    if (index < 0 || index >= m_pageList.GetCount())
        return nullptr;
    return CWnd::FromHandle(m_pageList.GetItemWindow(index));
}

void CDlgQorSettingsBase::AddPage(CDlgQorSettingsPageBase* page, const CString& name, HICON icon)
{
    CExtCmdIcon image;
    if (icon)
        image.AssignFromHICON(icon, true);
    m_pageList.AddIcon(image, name, page->GetSafeHwnd());
}

namespace {

// The largest right and bottom edges of the window's descendants, in the
// client coordinates of `frame`.
void GrowToDescendants(CWnd* window, CWnd* frame, CSize& extent)
{
    for (CWnd* child = window->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        frame->ScreenToClient(&r);
        extent.cx = std::max<LONG>(extent.cx, r.right);
        extent.cy = std::max<LONG>(extent.cy, r.bottom);
        GrowToDescendants(child, frame, extent);
    }
}

}  // namespace

CSize CDlgQorSettingsBase::ComputeMinWindowSize()
{
    if (!m_pageList.GetSafeHwnd())
        return CSize(0, 0);
    // Shrunk as far as it may go, the anchored controls sit where they are
    // closest; the margins below hold at any size the client area keeps.
    CRect saved;
    GetWindowRect(&saved);
    constexpr UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(nullptr, 0, 0, 10, 10, flags);
    CSize margin(10, 10);
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        CRect window, client, button;
        GetWindowRect(&window);
        GetClientRect(&client);
        cancel->GetWindowRect(&button);
        ScreenToClient(&button);
        margin.cx = window.Width() - button.right;
        margin.cy = window.Height() + client.Height() - button.top - button.bottom;
    }
    CSize extent(0, 0);
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* page = GetPage(i))
            GrowToDescendants(page, this, extent);
    SetWindowPos(nullptr, 0, 0, saved.Width(), saved.Height(), flags);
    return extent + margin;
}

bool CDlgQorSettingsBase::NcFrameImpl_GetMinMaxInfo(LPMINMAXINFO pMMI)
{
    bool handled = CZunNcwIconDialogBase::NcFrameImpl_GetMinMaxInfo(pMMI);
    if (m_sizeMin.cx >= 1 && m_sizeMin.cy >= 1) {
        pMMI->ptMinTrackSize = POINT{m_sizeMin.cx, m_sizeMin.cy};
        handled = true;
    }
    return handled;
}

BOOL CDlgQorSettingsBase::OnInitDialog()
{
    CZunNcwIconDialogBase::OnInitDialog();
    CreatePages();
    CRect area;
    GetDlgItem(QOR_IDC_SETTINGS_PAGES)->GetWindowRect(&area);
    ScreenToClient(&area);
    const CSize before = area.Size();
    for (int i = 0; i < GetPageCount(); ++i) {
        CRect r;
        GetPage(i)->GetWindowRect(&r);
        area.right = std::max(area.right, area.left + r.Width());
        area.bottom = std::max(area.bottom, area.top + r.Height());
    }
    const CSize growth(area.Width() - before.cx, area.Height() - before.cy);
    AddAnchor(QOR_IDC_SETTINGS_PAGES, CSize(0, 0), CSize(100, 100));
    AddAnchor(QOR_IDC_SETTINGS_LIST, CSize(0, 0), CSize(0, 100));
    AddAnchor(IDOK, CSize(100, 100));
    AddAnchor(IDCANCEL, CSize(100, 100));
    if (growth.cx > 0 || growth.cy > 0) {
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width() + growth.cx, window.Height() + growth.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        CWnd* page = GetPage(i);
        page->MoveWindow(area, FALSE);
        AddAnchor(page->GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
        if (m_bReadOnly)
            DisableChildren(page);
    }
    m_sizeMin = ComputeMinWindowSize();
    m_nCurrentPage = 0;
    m_pageList.SetCurSel(0);
    OnSelchangeList();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgQorSettingsBase::ShowPage(int index)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* page = GetPage(i))
            page->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
}

void CDlgQorSettingsBase::OnSelchangeList()
{
    if (auto* current = dynamic_cast<CDlgQorSettingsPageBase*>(GetPage(m_nCurrentPage))) {
        CString text;
        // Only a move to another page is checked: the dialog opening on a
        // page, or a page chosen again, says nothing.
        if (m_pageList.GetCurSel() != m_nCurrentPage && !current->CheckValidData(text)) {
            m_pageList.SetCurSel(m_nCurrentPage);
            AfxMessageBox(text, MB_ICONERROR);
            return;
        }
    }
    m_nCurrentPage = std::max(m_pageList.GetCurSel(), 0);
    ShowPage(m_nCurrentPage);
}

BOOL CDlgQorSettingsBase::UpdateInternalData(int save)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CQorResizableDialog*>(GetPage(i));
        if (page == nullptr || page->UpdateData(save))
            continue;
        // Shown, and its own check may say what is wrong.
        m_nCurrentPage = i;
        m_pageList.SetCurSel(i);
        ShowPage(i);
        if (auto* settingsPage = dynamic_cast<CDlgQorSettingsPageBase*>(page)) {
            CString text;
            if (!settingsPage->CheckValidData(text))
                AfxMessageBox(text, MB_ICONERROR);
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CDlgQorSettingsBase::OnBeforeOK()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<CDlgQorSettingsPageBase*>(GetPage(i));
        if (page == nullptr || page->OnBeforeOK())
            continue;
        m_pageList.SetCurSel(i);
        m_nCurrentPage = i;
        ShowPage(i);
        return FALSE;
    }
    return TRUE;
}

void CDlgQorSettingsBase::OnOK()
{
    if (UpdateInternalData(TRUE) && OnBeforeOK())
        CZunNcwIconDialogBase::OnOK();
}

LRESULT CDlgQorSettingsBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == QOR_IDC_SETTINGS_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        OnSelchangeList();
        return 0;
    }
    return CZunNcwIconDialogBase::WindowProc(message, wParam, lParam);
}
