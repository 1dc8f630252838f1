#pragma once
// The project filter bar of the projects tool bar: a read-only text naming
// the chosen projects and a "..." button that drops down the supervisor's
// projects with check boxes. A tick changes the data cache's project filter
// and rebuilds every filtered collection; the cache loads and keeps the
// filter, the bar only shows and edits it.
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/listctrl.h"
#include "sharedcore/entities/projects.h"
#include "supervisor/datacache/datamanager.h"
#include "uiparts/dialogs/listtoolbardlg.h"

inline constexpr UINT IDD_PROJECT_FILTER = 545;
inline constexpr UINT IDD_PROJECT_FILTER_POPUP = 564;
inline constexpr UINT IDC_FILTER_PROJECTS = 1510;
inline constexpr UINT IDC_FILTER_DROPDOWN = 1999;
inline constexpr UINT IDC_FILTER_LIST = 2000;
inline constexpr UINT_PTR FILTER_RELOAD_TIMER = 1001;

class CDlgFilter;

// The drop-down: the offered projects, each with its check box.
class CPopupWindowProjects : public CFocusCloseWnd<CDialog>
{
public:
    explicit CPopupWindowProjects(CDlgFilter* filter);
    BOOL CreatePopup(const CRect& screen, CWnd* owner);
    CListCtrl& GetList() { return m_list; }
    // Rows from the filter bar's projects, ticks from the filter.
    void Fill();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange*) override {}
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CDlgFilter* m_pFilter;
    CListCtrl m_list;
    bool m_bFilling = false;
};

class CDlgFilter : public CDialog, public CDataItem
{
public:
    CDlgFilter();
    ~CDlgFilter() override;
    BOOL CreateBar(CWnd* parent);

    // The supervisor's own projects, by name.
    static std::vector<CQorProject> LoadAllowedProjects();
    // "<<All Projects>>" when every offered project is chosen (and when
    // none is offered); else the chosen names joined by ";"; empty for an
    // empty filter.
    static CString ProjectsText(const std::vector<CQorProject>& offered, const std::map<int, bool>& filter);
    void UpdateProjectsText();
    // A tick changed on a row: that project (or every selected one when the
    // row is selected) takes the opposite of the row's former state; the
    // cache rebuilds. False for a row outside the list.
    bool ToggleCheckItem(int row, const std::vector<int>& selectedRows);
    bool GetItemCheck(int row) const;

    void OnDataRefresh() override;
    void DropDown();
    void ClosePopup();
    const std::vector<CQorProject>& GetOfferedProjects() const { return m_vecOfferedProjects; }
    CPopupWindowProjects* GetPopup() const { return m_pPopup.get(); }
    CString GetText() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange*) override {}
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<CQorProject> m_vecOfferedProjects;
    std::uint32_t m_dwProjectsStamp = 0;
    bool m_bLoaded = false;
    UINT_PTR m_nTimer = 0;
    std::unique_ptr<CPopupWindowProjects> m_pPopup;
};
