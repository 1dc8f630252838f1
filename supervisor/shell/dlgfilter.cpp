#include "supervisor/shell/dlgfilter.h"

#include <algorithm>

#include "platform/ui/resources.h"

namespace {

// Registered with every bar: the program's resources may have been released
// by an earlier run in the same process.
void RegisterFilterTemplates()
{
    HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
    platform::ui::DialogTemplate bar;
    bar.id = IDD_PROJECT_FILTER;
    bar.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    bar.cx = 115;
    bar.cy = 12;
    bar.items = {
        {.className = L"Edit", .id = IDC_FILTER_PROJECTS, .style = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, .x = 0,
         .y = 0, .cx = 99, .cy = 12},
        {.className = L"Button", .text = L"...", .id = IDC_FILTER_DROPDOWN, .style = WS_TABSTOP, .x = 99, .y = 0,
         .cx = 16, .cy = 12},
    };
    platform::ui::RegisterDialog(module, bar);
    platform::ui::DialogTemplate popup;
    popup.id = IDD_PROJECT_FILTER_POPUP;
    popup.style = WS_POPUP | WS_BORDER | WS_THICKFRAME | DS_SETFONT;
    popup.cx = 92;
    popup.cy = 138;
    platform::ui::RegisterDialog(module, popup);
}

}  // namespace

// ---------------------------------------------------------------- popup

CPopupWindowProjects::CPopupWindowProjects(CDlgFilter* filter) : m_pFilter(filter)
{
}

BOOL CPopupWindowProjects::CreatePopup(const CRect& screen, CWnd* owner)
{
    if (!Create(IDD_PROJECT_FILTER_POPUP, owner))
        return FALSE;
    MoveWindow(&screen);
    ShowWindow(SW_SHOW);
    m_list.SetFocus();
    StartAutoClose();
    return TRUE;
}

BOOL CPopupWindowProjects::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, client, this,
                  IDC_FILTER_LIST);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, std::max(40, client.Width() - ::GetSystemMetrics(SM_CXVSCROLL)));
    Fill();
    return TRUE;
}

void CPopupWindowProjects::Fill()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_bFilling = true;
    m_list.DeleteAllItems();
    const std::vector<CQorProject>& projects = m_pFilter->GetOfferedProjects();
    for (int row = 0; row < static_cast<int>(projects.size()); ++row) {
        m_list.InsertItem(row, CString(projects[row].GetName().c_str()));
        m_list.SetCheck(row, m_pFilter->GetItemCheck(row) ? TRUE : FALSE);
    }
    m_bFilling = false;
}

LRESULT CPopupWindowProjects::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && m_list.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_list.MoveWindow(&client);
    }
    if (message == WM_NOTIFY && lParam != 0 && !m_bFilling) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->hdr.idFrom == IDC_FILTER_LIST && change->hdr.code == LVN_ITEMCHANGED &&
            (change->uChanged & LVIF_STATE) &&
            ((change->uOldState ^ change->uNewState) & LVIS_STATEIMAGEMASK) && (change->uOldState & LVIS_STATEIMAGEMASK)) {
            std::vector<int> selected;
            for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
                selected.push_back(row);
            const int row = change->iItem;
            m_pFilter->ToggleCheckItem(row, selected);
            Fill();
            return 0;
        }
    }
    if (message == WM_CLOSE) {
        StopAutoClose();
        ShowWindow(SW_HIDE);
        return 0;
    }
    return CFocusCloseWnd<CDialog>::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- the bar

CDlgFilter::CDlgFilter()
{
    RegisterFilterTemplates();
}

CDlgFilter::~CDlgFilter()
{
    ClosePopup();
}

BOOL CDlgFilter::CreateBar(CWnd* parent)
{
    return Create(IDD_PROJECT_FILTER, parent);
}

BOOL CDlgFilter::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The bar's size is what the tool bar gives its place.
    CRect size(0, 0, 115, 12);
    MapDialogRect(&size);
    if (size.Width() <= 0 || size.Height() <= 0)
        size = CRect(0, 0, 172, 20);
    SetWindowPos(nullptr, 0, 0, size.Width(), size.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_nTimer == 0)
        m_nTimer = SetTimer(FILTER_RELOAD_TIMER, 3000, nullptr);
    OnDataRefresh();
    return TRUE;
}

std::vector<CQorProject> CDlgFilter::LoadAllowedProjects()
{
    std::vector<CQorProject> projects;
    CDataManager::GetInstance().m_arrAllowedProjects.for_each(
        [&projects](int, const CQorProject& project) { projects.push_back(project); });
    std::sort(projects.begin(), projects.end(),
              [](const CQorProject& a, const CQorProject& b) { return a.GetName() < b.GetName(); });
    return projects;
}

CString CDlgFilter::ProjectsText(const std::vector<CQorProject>& offered, const std::map<int, bool>& filter)
{
    CString text;
    bool all = true;
    for (const CQorProject& project : offered) {
        if (filter.empty())
            all = false;
        const auto found = filter.find(project.GetID());
        if (found != filter.end() && found->second) {
            if (!text.IsEmpty())
                text += L";";
            text += project.GetName().c_str();
        } else {
            all = false;
        }
    }
    if (!all)
        return text;
    CString every;
    if (!every.LoadString(7068) || every.IsEmpty())
        every = L"<<All Projects>>";
    return every;
}

void CDlgFilter::UpdateProjectsText()
{
    if (GetSafeHwnd())
        SetDlgItemText(IDC_FILTER_PROJECTS,
                       ProjectsText(m_vecOfferedProjects, CDataManager::GetInstance().m_mapSelectedProjects));
}

CString CDlgFilter::GetText() const
{
    CString text;
    if (GetSafeHwnd())
        GetDlgItemText(IDC_FILTER_PROJECTS, text);
    return text;
}

bool CDlgFilter::GetItemCheck(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_vecOfferedProjects.size()))
        return false;
    return CDataManager::GetInstance().IsProjectSelected(m_vecOfferedProjects[row].GetID());
}

bool CDlgFilter::ToggleCheckItem(int row, const std::vector<int>& selectedRows)
{
    if (row < 0 || row >= static_cast<int>(m_vecOfferedProjects.size()))
        return false;
    const bool wasOn = GetItemCheck(row);
    std::vector<int> rows{row};
    if (std::find(selectedRows.begin(), selectedRows.end(), row) != selectedRows.end())
        rows = selectedRows;
    CDataManager& cache = CDataManager::GetInstance();
    for (const int changed : rows)
        if (changed >= 0 && changed < static_cast<int>(m_vecOfferedProjects.size()))
            cache.m_mapSelectedProjects[m_vecOfferedProjects[changed].GetID()] = !wasOn;
    cache.PostRefresh(-1);
    UpdateProjectsText();
    return true;
}

void CDlgFilter::OnDataRefresh()
{
    const std::uint32_t stamp = CDataManager::GetInstance().GetChangeStamp(DATA_STAMP_PROJECTS);
    if (m_bLoaded && stamp == m_dwProjectsStamp) {
        UpdateProjectsText();
        return;
    }
    std::vector<CQorProject> loaded = LoadAllowedProjects();
    m_bLoaded = true;
    m_dwProjectsStamp = stamp;
    if (loaded != m_vecOfferedProjects) {
        m_vecOfferedProjects = std::move(loaded);
        if (m_pPopup)
            m_pPopup->Fill();
    }
    UpdateProjectsText();
}

void CDlgFilter::ClosePopup()
{
    if (m_pPopup && ::IsWindow(m_pPopup->GetSafeHwnd()))
        m_pPopup->DestroyWindow();
    m_pPopup.reset();
}

void CDlgFilter::DropDown()
{
    ClosePopup();
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || GetParent() == nullptr)
        return;
    CRect bar;
    GetParent()->GetWindowRect(&bar);
    const CRect screen(bar.left, bar.bottom, bar.right, bar.bottom + 300);
    m_pPopup = std::make_unique<CPopupWindowProjects>(this);
    if (!m_pPopup->CreatePopup(screen, main))
        m_pPopup.reset();
}

LRESULT CDlgFilter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == FILTER_RELOAD_TIMER) {
        OnDataRefresh();
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_FILTER_DROPDOWN && HIWORD(wParam) == BN_CLICKED) {
        DropDown();
        return 0;
    }
    if (message == WM_DESTROY) {
        ClosePopup();
        if (m_nTimer != 0)
            KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
