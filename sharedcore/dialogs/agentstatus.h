#pragma once
// The agents status window: the centre's agents other than supervisors,
// kept current from agent-state broadcasts, with their state in its colour
// and the time in that state; a filter line narrows the list to agents
// whose texts contain given words, a department menu offers ready-made
// words, and a double click offers to call or message the agent.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/ui/controls.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/framework/zunenums.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

// The shared core's agent as the status window reads it (the Supervisor
// program has agent classes of the same names of its own, hence the
// namespace).
namespace zun {

class CAgent : public CReferenceCount
{
public:
    int m_nID = -1;
    CString m_strName;       // the directory form, "user@domain" or the login name
    CString m_strLoginName;
    CString m_strFullName;
    CString m_strDomain;
    CString m_strExtension;
    CString m_strPersonalNumbers;
    int m_nStatus = 2;       // ENUM_AGENT_STATUS; 2 or less: not logged in
    int m_nEventID = -1;     // the current pause while the status is 12
    DWORD m_dwStateTick = 0; // tick count at which the state was entered
    bool m_bSupervisor = false;

    int GetID() const { return m_nID; }
    const CString& GetName() const { return m_strName; }
    int IsLogged() const { return m_nStatus > 2 ? 1 : 0; }
    bool IsSupervisor() const { return m_bSupervisor; }
    CString GetDisplayName(ZUN_AGENT_DISPLAY_TYPE type) const;
};
using CAgentPtr = boost::intrusive_ptr<CAgent>;

// Agents with the departments of the agents added: each distinct domain,
// upper-cased and trimmed ("DEFAULT" for none), compared without case.
class CAgentArray : public CArray<CAgentPtr>
{
public:
    INT_PTR Add(const CAgentPtr& agent);
    void SwapItems(INT_PTR a, INT_PTR b);
    const std::vector<CString>& GetDepartments() const { return m_departments; }

private:
    std::vector<CString> m_departments;
};

}  // namespace zun

enum ENUM_AGENT_STATUS_COLUMNS : UINT {
    AGENT_STATUS_COLUMN_NAME = 0,
    AGENT_STATUS_COLUMN_EXTENSION = 1,
    AGENT_STATUS_COLUMN_STATUS = 2,
    AGENT_STATUS_COLUMN_TIME = 3,
    AGENT_STATUS_COLUMN_DOMAIN = 4,
    AGENT_STATUS_COLUMN_PERSONAL_NUMBERS = 5,
};

// The filter's words: split at blanks, commas and semicolons, trimmed and
// lower-cased (or in the case typed), empty parts dropped.
std::vector<CString> QorAgentFilterWords(const CString& filter, bool lowerCase = true);

class CAgentListCtrl : public CQorArrayListCtrl<zun::CAgent, zun::CAgentArray>
{
public:
    CAgentListCtrl();

    void Initialize();
    void UpdateAgentsArray(const zun::CAgentArray& agents);
    void UpdateAgent(const zun::CAgentPtr& agent);
    void RemoveAgent(int agentID);
    int IsAgentDisplayed(int agentID) const;
    int GetAgentID(int row) const;
    void UpdateColumn(ENUM_AGENT_STATUS_COLUMNS column);
    void UITimerProcessing(ENUM_AGENT_STATUS_COLUMNS column);

    void SetFilterText(const CString& text) { m_strFilter = text; }
    const CString& GetFilterText() const { return m_strFilter; }
    bool PassesFilter(const zun::CAgent* agent) const;

    // The time-in-state text of an agent now.
    static CString TimeInState(const zun::CAgent& agent);

    CString GetCellDataText(UINT columnId, const ItemPtr& item) const override;
    int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const override;
    void SwapItems(LONG a, LONG b) override;
    BOOL OnGetSubItemDataColors(const ItemPtr& item, UINT columnId, COLORREF& text, COLORREF& back) const override;
    int CreateHeaderPopupMenu(CMenu& menu) override;
    int HandleHeaderPopupMenuCmd(int command) override;

protected:
    int CreateSubMenu(HMENU parent, int column, const CString& caption);
    void OnDestroy();
    void OnNMDblclk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CString m_strFilter;
};

class CDlgAgentStatus : public CQorResizableDialog
{
public:
    CDlgAgentStatus(zun::CAgentArray& agents, UINT id, CWnd* parent, UINT iconID = 0);
    static UINT SGetID() { return IDD_ZUN_AGENT_STATUS; }
    static UINT SGetIDEx() { return IDD_ZUN_AGENT_STATUS_EX; }

    void UITimerProcessing(ENUM_AGENT_STATUS_COLUMNS column);
    CAgentListCtrl& GetList() { return m_list; }

    inline static constexpr UINT_PTR kFilterTimer = 30;

    // The filter after a department was picked from the menu: a selected
    // department leaves it, another one is appended after a semicolon.
    static CString ToggleDepartment(const CString& filter, const CString& department);
    static bool IsDepartmentSelected(const CString& filter, const CString& department);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    HCURSOR OnQueryDragIcon();
    void OnChangeEditOnlyFields();
    void OnRclickListStatus(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CExtEdit m_editFilter;
    CAgentListCtrl m_list;
    UINT_PTR m_nTimer = 0;
    zun::CAgentArray* m_pAgents;
    UINT m_nIconID;
};

// The stand-alone framed form; closing it only hides it.
class CDlgAgentStatusEx : public CExtNCW<CDlgAgentStatus>
{
public:
    CDlgAgentStatusEx(zun::CAgentArray& agents, UINT id, CWnd* parent, UINT iconID)
        : CExtNCW<CDlgAgentStatus>(agents, id, parent, iconID)
    {
    }

protected:
    void OnCancel() override { ShowWindow(SW_HIDE); }
};
