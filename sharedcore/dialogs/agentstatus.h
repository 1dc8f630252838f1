#pragma once
// The agents status window: the centre's agents other than supervisors,
// kept current from agent-state broadcasts, with their state in its colour
// and the time in that state; a filter line narrows the list to agents
// whose texts contain given words, a department menu offers ready-made
// words, and a double click offers to call or message the agent.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/collections.h"
#include "platform/ui/controls.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/entities/qorsharedagent.h"
#include "sharedcore/framework/zunenums.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

class CSmartBuffer;

// The shared core's agent list behind the status window (the Supervisor
// program has agent classes of the same names of its own, hence the
// namespace).
namespace zun {

// One agent of the list: the shared live agent, the tick count at which it
// entered its current state, and whether it is a supervisor (supervisors are
// kept in the list but never shown).
class CAgent : public CQorRTSharedAgent
{
public:
    CAgent() : CAgent(-1, CString()) {}
    CAgent(int id, const CString& name);
    CAgent(const CAgent& other);
    CAgent& operator=(const CAgent& other);
    ~CAgent() override = default;

    DWORD GetTimeEntered() const { return m_TimeEntered; }
    void SetTimeEntered(DWORD tick) { m_TimeEntered = tick; }
    int IsSupervisor() const { return m_IsSupervisor; }
    void SetIsSupervisor(int supervisor) { m_IsSupervisor = supervisor; }

private:
    DWORD m_TimeEntered = 0;
    int m_IsSupervisor = 0;
};
using CAgentPtr = boost::intrusive_ptr<CAgent>;

// Department names in the order first seen: trimmed, upper-cased, unique
// without regard to case; a blank name counts as the default department.
class CArrayDep : public CStringArray
{
public:
    // True when the name was new and appended.
    int InsertDept(const CString& name);
};

using CAgentArrayBase = CQorSharedArray<CAgentPtr, CArray<CAgentPtr, const CAgentPtr&>, 1>;

// The agents with the departments they belong to. Departments only grow:
// removing an agent keeps its department.
class CAgentArray : public CAgentArrayBase
{
public:
    CAgentArray() = default;
    CAgentArray(const CAgentArray&) = default;
    CAgentArray& operator=(const CAgentArray&) = default;
    ~CAgentArray() override = default;

    CAgentPtr GetItemByName(const CString& name) const { return CAgentArrayBase::GetItemByName(name, 1); }
    int GetItemIDFromName(const CString& name) const { return CAgentArrayBase::GetItemIDFromName(name, 1); }

    // Out of range raises CInvalidArgException.
    CString GetDeptAt(int position) const;
    int GetDeptCount() const { return static_cast<int>(m_arrDep.GetSize()); }
    const CArrayDep& GetDepartments() const { return m_arrDep; }

    // Adds the agent (nothing when its id is already there) and its domain
    // to the departments; the result is AddItem's.
    virtual int AddAgent(const CAgentPtr& agent);
    int Add(const CAgentPtr& agent) { return AddAgent(agent); }
    // Positions out of range and empty entries are skipped.
    void RemoveAt(int start, int count = 1);
    // Out of range raises CInvalidArgException; the id index is not touched.
    void SetAt(int position, const CAgentPtr& agent);
    // Nothing unless both positions are inside the array.
    void SwapItems(int a, int b);

    // Brings the list in line with the server's initial agent list (the
    // archived records in the buffer): known agents take the record's name,
    // state, status and pause; unknown ones not marked deleted are added;
    // agents without a record are removed. A buffer that does not read as a
    // whole leaves the list as it was and gives false.
    bool MergeInitialAgentList(CSmartBuffer& buffer);

private:
    CArrayDep m_arrDep;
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
