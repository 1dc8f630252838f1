#pragma once
// Asked before a new agent is made: the projects and the global agent groups
// it shall belong to. The supervisor ticks them; nothing ticked, nothing can
// be confirmed.
#include <set>

#include "platform/ui/mfc.h"

inline constexpr UINT IDD_AGENT_BINDINGS_WIZ = 559;
inline constexpr int IDC_WIZ_PROJECTS = 1996;
inline constexpr int IDC_WIZ_GROUPS = 1997;

class CAgentBindingsData
{
public:
    virtual ~CAgentBindingsData() = default;
    std::set<int> m_projects;
    std::set<int> m_groups;
};

class CDlgAgentBindingsWiz : public CDialog
{
public:
    explicit CDlgAgentBindingsWiz(CAgentBindingsData& data, CWnd* parent = nullptr);

    CListCtrl& GetProjectsList() { return m_projects; }
    CListCtrl& GetGroupsList() { return m_groups; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void PrepareList(CListCtrl& list, const wchar_t* heading);
    void FillProjects();
    void FillGroups();
    void UpdateOk();
    static void Collect(CListCtrl& list, std::set<int>& ids);

    CAgentBindingsData& m_data;
    CListCtrl m_projects;
    CListCtrl m_groups;
};
