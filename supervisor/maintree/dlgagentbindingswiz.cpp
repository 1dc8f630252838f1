#include "supervisor/maintree/dlgagentbindingswiz.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/resources.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/maintree/entitymenus.h"

namespace {

constexpr int kChangeGlobalGroups = 54;

void RegisterWizardTemplate()
{
    static const bool done = [] {
        HINSTANCE module = platform::ui::RegisterResourceModule("supervisor");
        platform::ui::DialogTemplate wizard;
        wizard.id = IDD_AGENT_BINDINGS_WIZ;
        wizard.caption = L"Select project/global group bindings for agent ";
        wizard.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT | DS_MODALFRAME;
        wizard.cx = 324;
        wizard.cy = 262;
        constexpr DWORD list = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
        wizard.items = {
            {.className = L"SysListView32", .id = IDC_WIZ_PROJECTS, .style = list, .x = 9, .y = 8, .cx = 148, .cy = 231},
            {.className = L"SysListView32", .id = IDC_WIZ_GROUPS, .style = list, .x = 167, .y = 8, .cx = 148, .cy = 231},
            {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 212,
             .y = 243, .cx = 50, .cy = 14},
            {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 266, .y = 243,
             .cx = 50, .cy = 14},
        };
        platform::ui::RegisterDialog(module, wizard);
        return true;
    }();
    (void)done;
}

// The rows by name, each ticked when its id was chosen before.
void ShowChoices(CListCtrl& list, std::vector<std::pair<CString, int>> rows, const std::set<int>& chosen)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
    for (const auto& [name, id] : rows) {
        const int item = list.InsertItem(list.GetItemCount(), name);
        list.SetItemData(item, static_cast<DWORD_PTR>(id));
        list.SetCheck(item, chosen.count(id) ? TRUE : FALSE);
    }
}

}  // namespace

CDlgAgentBindingsWiz::CDlgAgentBindingsWiz(CAgentBindingsData& data, CWnd* parent)
    : CDialog(IDD_AGENT_BINDINGS_WIZ, parent), m_data(data)
{
    RegisterWizardTemplate();
}

void CDlgAgentBindingsWiz::PrepareList(CListCtrl& list, const wchar_t* heading)
{
    while (list.DeleteColumn(0)) {
    }
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    CRect client;
    list.GetClientRect(&client);
    // A little narrower than the client area, so no scroll bar shows.
    list.InsertColumn(0, heading, LVCFMT_LEFT, client.Width() - 4);
}

void CDlgAgentBindingsWiz::FillProjects()
{
    // Without the right over global groups, only the supervisor's own
    // projects.
    const CDataManager& cache = CDataManager::GetInstance();
    const bool all = HasSupervisorRightValue(kChangeGlobalGroups);
    std::vector<std::pair<CString, int>> rows;
    (all ? cache.m_arrProjects : cache.m_arrAllowedProjects).for_each([&](int id, const CQorProject& project) {
        if (project.GetState() != 0)
            rows.emplace_back(CString(project.GetName().c_str()), id);
    });
    ShowChoices(m_projects, std::move(rows), m_data.m_projects);
}

void CDlgAgentBindingsWiz::FillGroups()
{
    const CDataManager& cache = CDataManager::GetInstance();
    const bool all = HasSupervisorRightValue(kChangeGlobalGroups);
    std::vector<std::pair<CString, int>> rows;
    for (int id : cache.m_groups.GetGroupIDs()) {
        const auto group = cache.m_groups.find_copy(id);
        if (!group || !group->IsActive() || group->GetProjectID() != -1)
            continue;
        if (!all && !cache.m_groups.ExistBinding(id, cache.GetOwnAgentID()))
            continue;
        rows.emplace_back(group->GetGroupName(), id);
    }
    ShowChoices(m_groups, std::move(rows), m_data.m_groups);
}

BOOL CDlgAgentBindingsWiz::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_projects.SubclassDlgItem(IDC_WIZ_PROJECTS, this);
    m_groups.SubclassDlgItem(IDC_WIZ_GROUPS, this);
    PrepareList(m_projects, L"Projects");
    PrepareList(m_groups, L"Global Groups");
    FillProjects();
    FillGroups();
    UpdateOk();
    return TRUE;
}

void CDlgAgentBindingsWiz::UpdateOk()
{
    bool ticked = false;
    for (CListCtrl* list : {&m_projects, &m_groups})
        for (int item = 0; item < list->GetItemCount() && !ticked; ++item)
            ticked = list->GetCheck(item) != FALSE;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(ticked ? TRUE : FALSE);
}

BOOL CDlgAgentBindingsWiz::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == LVN_ITEMCHANGED && (hdr->idFrom == IDC_WIZ_PROJECTS || hdr->idFrom == IDC_WIZ_GROUPS)) {
        if (reinterpret_cast<const NMLISTVIEW*>(lParam)->uChanged & LVIF_STATE)
            UpdateOk();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgAgentBindingsWiz::Collect(CListCtrl& list, std::set<int>& ids)
{
    ids.clear();
    for (int item = 0; item < list.GetItemCount(); ++item)
        if (list.GetCheck(item))
            ids.insert(static_cast<int>(list.GetItemData(item)));
}

void CDlgAgentBindingsWiz::OnOK()
{
    Collect(m_projects, m_data.m_projects);
    Collect(m_groups, m_data.m_groups);
    CDialog::OnOK();
}

void CDlgAgentBindingsWiz::OnCancel()
{
    m_data.m_projects.clear();
    m_data.m_groups.clear();
    CDialog::OnCancel();
}
