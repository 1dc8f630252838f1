#include "supervisor/maintree/entitylists.h"

#include <algorithm>
#include <cwchar>
#include <set>
#include <sstream>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/timeutil.h"
#include "sharedcore/settings/supervisorrights.h"
#include "supervisor/bindings/bindingscontainer.h"
#include "supervisor/bindings/bindingsmanager.h"
#include "supervisor/maintree/dlgcolumnsorder.h"
#include "supervisor/maintree/mtreectrl.h"
#include "supervisor/maintree/mtreelisthandler.h"

namespace {

constexpr int kAgentNameColumn = 1000;
constexpr int kStatusColumn = 1002;
constexpr UINT kMoreColumnsCommand = 1;
constexpr int kTimeInStateColumn = 1007;
constexpr int kSkillColumn = 1009;
constexpr COLORREF kInactiveText = RGB(130, 130, 130);
constexpr COLORREF kGaugeFill = RGB(255, 100, 100);

std::map<int, CMListColumnInfo>& Catalogue()
{
    static std::map<int, CMListColumnInfo> catalogue = [] {
        struct Row {
            int id;
            const wchar_t* caption;
            int width;
        };
        static const Row rows[] = {
            {0, L"Queue Name", 100}, {1, L"Agents Busy", 50}, {2, L"Agents Free", 50}, {3, L"Service Level", 50},
            {4, L"Average Wait Time", 50}, {5, L"Clients Waiting Info", 80}, {6, L"Clients Waiting Incoming", 80},
            {7, L"Clients Waiting Predictive", 80}, {8, L"Start Period", 120}, {9, L"Leads Dialed", 50},
            {10, L"Leads to Agents", 50}, {11, L"Leads Closed Queue", 50}, {12, L"Leads Pending", 50},
            {13, L"Agents in Call", 100}, {14, L"Average Abandon Time", 100}, {15, L"Clients in IVR", 150},
            {16, L"Clients Waiting Total", 150}, {17, L"Clients Talking to Agents", 150}, {18, L"Clients on Hold", 150},
            {19, L"Clients Ext Transferred", 150}, {20, L"Agents in Clerical", 150}, {21, L"Predictive Info", 150},
            {22, L"Maximum Wait Time", 100}, {24, L"Leads Closed IVR", 50}, {25, L"Project Name", 100},
            {1000, L"Agent Name", 120}, {1001, L"Extension", 50}, {1002, L"Status", 80}, {1003, L"Auto Calls", 100},
            {1004, L"Domain", 80}, {1005, L"Connected Number", 100}, {1006, L"Last Call Code Entered", 200},
            {1007, L"Time in Current State", 80}, {1008, L"Queue", 50}, {1009, L"Skill", 50},
            {1010, L"Last Call Queue", 80}, {1011, L"Last Call End Time", 80}, {1012, L"Full Name", 200},
            {1013, L"Current IVR Duration", 80}, {1014, L"Current Wait Duration", 80},
            {1015, L"Current Ring Duration", 80}, {1016, L"Personal Numbers", 80},
        };
        std::map<int, CMListColumnInfo> out;
        for (const Row& r : rows)
            out[r.id] = CMListColumnInfo{CString(r.caption), r.width, r.id};
        return out;
    }();
    return catalogue;
}

CString Duration(DWORD ms)
{
    const DWORD seconds = ms / 1000;
    CString text;
    text.Format(L"%02u:%02u:%02u", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

ZUN_AGENT_DISPLAY_TYPE DisplayType()
{
    const auto& hook = MListCtrl::GetEnvironment().displayType;
    return hook ? hook() : ZUN_AGENT_DISPLAY_AD_NAME;
}

CString AgentCellText(const CAgent& agent, const CQueueBinding* binding, int column)
{
    CString text;
    switch (column) {
    case 1000: return agent.GetDisplayName(DisplayType());
    case 1001: return agent.GetLoginExtension();
    case 1002: return agent.GetAgentStateText();
    case 1003: return agent.GetPredictiveText();
    case 1004: return agent.GetDomain();
    case 1005: return agent.m_strConnectedNumber;
    case 1006: return agent.m_strLastCallCode;
    case 1007: return agent.IsLogged() ? Duration(::GetTickCount() - agent.m_dwStateTick) : CString();
    case 1008:
        return binding ? CDataManager::GetInstance().m_arrQueues.GetItemNameFromID(binding->GetQID()) : CString();
    case 1009:
        if (binding)
            text.Format(L"%d", binding->GetSkill());
        return text;
    case 1010: return agent.GetCallQueueName();
    case 1012: return agent.GetDetails();
    case 1013:
    case 1014:
    case 1015: {
        if (!agent.IsInCallOrClerical())
            return CString();
        const int ms = column == 1013 ? agent.m_nCallInfo1 : column == 1014 ? agent.m_nCallInfo2 : agent.m_nCallInfo3;
        return Duration(static_cast<DWORD>(std::max(ms, 0)));
    }
    default: return CString();
    }
}

bool QueueHidden(const CQueue& queue)
{
    const auto& hook = MListCtrl::GetEnvironment().showDeleted;
    return queue.IsDeleted() && !(hook && hook());
}

// The element behind a row (null outside the rows) and two rows exchanged.
template <class Rows>
typename Rows::value_type RowAt(const Rows& rows, int row)
{
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

template <class Rows>
void SwapRowsOf(Rows& rows, int row1, int row2)
{
    if (row1 >= 0 && row2 >= 0 && std::max(row1, row2) < static_cast<int>(rows.size()))
        std::swap(rows[static_cast<size_t>(row1)], rows[static_cast<size_t>(row2)]);
}

}  // namespace

// ------------------------------------------------------------ catalogue

CMListColumnInfo* FindListColumn(int id)
{
    auto& catalogue = Catalogue();
    auto it = catalogue.find(id);
    return it == catalogue.end() ? nullptr : &it->second;
}

namespace {

// "%d" when not 0, else nothing.
CString IfSet(int value)
{
    CString text;
    if (value != 0)
        text.Format(L"%d", value);
    return text;
}

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// A lead count with its share of a total.
CString WithShare(int count, int total)
{
    CString text;
    if (total == 0)
        text.Format(L"%d (0.00%%)", count);
    else
        text.Format(L"%d (%0.02f%%)", count, count * 100.0 / total);
    return text;
}

bool LiveState(const CQueue& queue, CQueueStatusForBroadcast& status)
{
    const auto& hook = MListCtrl::GetEnvironment().queueStatus;
    return hook && hook(queue.GetID(), status);
}

// The value a queue column sorts by; false for the columns that sort by a
// text.
bool QueueSortValue(const CQueue& queue, int column, double& value)
{
    CQueueStatusForBroadcast s;
    const bool live = LiveState(queue, s);
    switch (column) {
    case 1: value = s.m_AgBusy; break;
    case 2: value = s.m_AgFree; break;
    case 3: value = s.m_SL; break;
    case 4: value = s.m_WaitTime; break;
    case 5:
    case 16: value = s.m_ClinQueue; break;
    case 6: value = static_cast<int>(s.m_ClinQueue) - static_cast<int>(s.m_PClients); break;
    case 7: value = s.m_PClients; break;
    case 8: value = static_cast<double>(s.m_statusTime.GetTime()); break;
    case 9: value = s.m_PTotalCalls; break;
    case 10: value = static_cast<int>(s.GetPredictiveLeadsToAgents()); break;
    case 11: value = s.m_PClosed; break;
    case 12: value = s.m_PPending; break;
    case 13: value = s.GetAgentsInCalls(); break;
    case 14: value = s.m_AbandonTime; break;
    case 15: value = s.m_ClinIVR; break;
    case 17: value = s.m_CltoAgents; break;
    case 18: value = s.m_ClOnHold; break;
    case 19: value = s.m_CltoExternal; break;
    case 20: value = s.m_AgClerical; break;
    case 22: value = s.m_MaxWaitTime; break;
    case 24: value = s.m_PClosedIVR; break;
    default: return false;
    }
    if (!live)
        value = 0;
    return true;
}

}  // namespace

bool IsGaugeColumn(int column) { return column == 5 || column == 6 || column == 7 || column == 16; }

CString QueueCellText(const CQueue& queue, int column)
{
    switch (column) {
    case 0: return queue.GetName();
    case 21: return queue.GetPredictiveDescription();
    case 25: return CDataManager::GetInstance().GetProjectName(queue.GetProjectID());
    default: break;
    }
    CQueueStatusForBroadcast s;
    if (!LiveState(queue, s))
        return CString();
    CString text;
    switch (column) {
    case 1: return IfSet(s.m_AgBusy);
    case 2: return IfSet(s.m_AgFree);
    case 3: text.Format(L"%0.2f", static_cast<double>(s.m_SL)); return text;
    case 4: return IfSet(s.m_WaitTime);
    case 5:
        if (s.m_ClinQueue != 0)
            text.Format(L"%d (%d)", static_cast<int>(s.m_ClinQueue), static_cast<int>(s.m_PClients));
        return text;
    case 6: return s.m_PClients < s.m_ClinQueue ? Number(s.m_ClinQueue - s.m_PClients) : CString();
    case 7: return IfSet(s.m_PClients);
    case 8: return s.m_statusTime.GetTime() != 0 ? CUtils::GetTimeString(s.m_statusTime) : CString();
    case 9: return Number(s.m_PTotalCalls);
    case 10: return Number(static_cast<int>(s.GetPredictiveLeadsToAgents()));
    case 11: return WithShare(s.m_PClosed, s.m_PClosedTotal - s.m_PClosedIVR);
    case 12: return Number(s.m_PPending);
    case 13: return Number(s.GetAgentsInCalls());
    case 14: return IfSet(s.m_AbandonTime);
    case 15: return IfSet(s.m_ClinIVR);
    case 16: return IfSet(s.m_ClinQueue);
    case 17: return IfSet(s.m_CltoAgents);
    case 18: return IfSet(s.m_ClOnHold);
    case 19: return IfSet(s.m_CltoExternal);
    case 20: return IfSet(s.m_AgClerical);
    case 22: return IfSet(s.m_MaxWaitTime);
    case 24: return WithShare(s.m_PClosedIVR, s.m_PClosedTotal);
    default: return CString();
    }
}

const std::vector<int>& QueueColumnSet()
{
    static const std::vector<int> set = {0, 1, 2, 13, 20, 3, 4, 22, 14, 9, 10, 11, 24, 12, 5, 15, 16, 6, 7, 17, 18,
                                         19, 21, 8, 25};
    return set;
}

const std::vector<int>& AgentColumnSet()
{
    static const std::vector<int> set = [] {
        std::vector<int> ids;
        for (int id = 1000; id <= 1016; ++id)
            if (id != kSkillColumn)
                ids.push_back(id);
        return ids;
    }();
    return set;
}

const std::vector<int>& BindingColumnSet()
{
    static const std::vector<int> set = [] {
        std::vector<int> ids;
        for (int id = 1000; id <= 1016; ++id)
            ids.push_back(id);
        return ids;
    }();
    return set;
}

// ------------------------------------------------------------ MListCtrl

MListCtrl::Environment& MListCtrl::GetEnvironment()
{
    static Environment environment;
    return environment;
}

MListCtrl::MListCtrl() = default;
MListCtrl::~MListCtrl() = default;

BOOL MListCtrl::CreateList(CWnd* parent, const RECT& rect, UINT id)
{
    LoadVisibleColumns();
    if (!Create(WS_CHILD | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA, rect, parent,
                id))
        return FALSE;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    if (CreateTreeImages(m_images))
        SetImageList(&m_images, LVSIL_SMALL);
    InsertColumns();
    return TRUE;
}

CString MListCtrl::GetColumnsKey() const
{
    CString key;
    key.Format(L"VisibleColumns%d", GetListState());
    return key;
}

void MListCtrl::LoadVisibleColumns()
{
    std::wstring fallback;
    for (size_t i = 0; i < m_arrAvailableColumns.size() && i < 5; ++i)
        fallback += std::to_wstring(m_arrAvailableColumns[i]) + L" ";
    wchar_t buffer[1000] = {};
    ::GetPrivateProfileString(L"VISUAL", GetColumnsKey().GetString(), fallback.c_str(), buffer, 1000,
                              CCurrentAppVersion::GetInstance().GetIniFullPath().GetString());
    m_arrVisibleColumns.clear();
    std::wistringstream tokens{std::wstring(buffer)};
    std::wstring token;
    while (tokens >> token) {
        const int id = static_cast<int>(std::wcstol(token.c_str(), nullptr, 10));
        if (std::find(m_arrAvailableColumns.begin(), m_arrAvailableColumns.end(), id) != m_arrAvailableColumns.end() &&
            std::find(m_arrVisibleColumns.begin(), m_arrVisibleColumns.end(), id) == m_arrVisibleColumns.end())
            m_arrVisibleColumns.push_back(id);
    }
}

void MListCtrl::SaveVisibleColumns() const
{
    std::wstring text;
    for (int id : m_arrVisibleColumns)
        text += std::to_wstring(id) + L" ";
    ::WritePrivateProfileString(L"VISUAL", GetColumnsKey().GetString(), text.c_str(),
                                CCurrentAppVersion::GetInstance().GetIniFullPath().GetString());
}

void MListCtrl::InsertColumns()
{
    for (size_t i = 0; i < m_arrVisibleColumns.size(); ++i)
        if (const CMListColumnInfo* info = FindListColumn(m_arrVisibleColumns[i]))
            InsertColumn(static_cast<int>(i), info->m_strCaption, LVCFMT_LEFT, info->m_nWidth, static_cast<int>(i));
    if (std::find(m_arrVisibleColumns.begin(), m_arrVisibleColumns.end(), kTimeInStateColumn) !=
            m_arrVisibleColumns.end() &&
        m_nBlinkTimer == 0 && GetSafeHwnd())
        m_nBlinkTimer = SetTimer(MLIST_BLINK_TIMER, 1000, nullptr);
}

void MListCtrl::DeleteAllColumns()
{
    CHeaderCtrl* header = GetHeaderCtrl();
    const int count = header ? header->GetItemCount() : 0;
    for (int i = 0; i < count; ++i)
        DeleteColumn(0);
}

void MListCtrl::RefreshData()
{
    Invalidate(FALSE);
    UpdateWindow();
}

int MListCtrl::GetItemID(int) const { return -1; }
CAgentPtr MListCtrl::GetAgent(int) const { return nullptr; }
CQueuePtr MListCtrl::GetQueue(int) const { return nullptr; }
boost::intrusive_ptr<CQueueBinding> MListCtrl::GetBinding(int) const { return nullptr; }

void MListCtrl::CustomizeContextMenu(HMENU menu, int)
{
    if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents))
        RemoveMenuItem(menu, ID_PROJECT_BINDINGS);
}

HMENU MListCtrl::LoadContextMenu()
{
    switch (GetListState()) {
    case LIST_STATE_QUEUES:
    case LIST_STATE_QUEUE:
    case LIST_STATE_PROJECT_QUEUES: return LoadEntityMenu(IDR_MENU_QUEUE);
    case LIST_STATE_PROJECTS:
    case LIST_STATE_PROJECT: return LoadEntityMenu(IDR_MENU_PROJECT);
    case LIST_STATE_GROUPS:
    case LIST_STATE_AGENT_ITEM: return nullptr;
    default: return LoadEntityMenu(IDR_MENU_AGENT);
    }
}

void MListCtrl::ShowEntity(int entityId)
{
    const int state = GetListState();
    if (m_nRememberedID == -1 || state != m_nRememberedState) {
        m_nRememberedState = state;
        const int selected = GetNextItem(-1, LVNI_SELECTED);
        if (selected >= 0 && state != LIST_STATE_PROJECTS && state != LIST_STATE_PROJECT && state != LIST_STATE_GROUPS &&
            state != LIST_STATE_AGENT_ITEM)
            m_nRememberedID = GetItemID(selected);
    }
    m_nEntityID = entityId;
    m_nRows = 0;
    SetItemCountEx(0, LVSICF_NOINVALIDATEALL);
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || header->GetItemCount() == 0)
        InsertColumns();
    RefreshData();
}

int MListCtrl::RememberedRow() const
{
    if (m_nRememberedID == -1)
        return -1;
    for (int row = 0; row < m_nRows; ++row)
        if (GetItemID(row) == m_nRememberedID)
            return row;
    return -1;
}

void MListCtrl::FinishRefresh(int count, int select)
{
    m_nRows = count;
    SetItemCountEx(count, LVSICF_NOINVALIDATEALL);
    for (int row = GetNextItem(-1, LVNI_SELECTED); row != -1; row = GetNextItem(row, LVNI_SELECTED))
        SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (select != -1)
        SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Until the user sorts by a column the rows go by the first column (the
    // name), never in the data cache's order.
    CExtListCtrlDataSortOrder byFirstColumn;
    byFirstColumn.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(0, true));
    const CExtListCtrlDataSortOrder& rules = GetExtHeaderCtrl().SortRulesGet();
    if (count > 1)
        SortItems(rules.IsEmpty() ? byFirstColumn : rules, 0, -1);
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected != -1)
        EnsureVisible(selected, FALSE);
    m_nRememberedState = -1;
    m_nRememberedID = -1;
    Invalidate(FALSE);
    UpdateWindow();
}

void MListCtrl::RememberSelection(int id)
{
    m_nRememberedID = id;
    m_nRememberedState = GetListState();
}

T_BindingEntity MListCtrl::GetSelectedEntity() const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return T_BindingEntity();
    switch (GetListState()) {
    case LIST_STATE_QUEUES:
    case LIST_STATE_QUEUE:
    case LIST_STATE_PROJECT_QUEUES:
        if (const CQueuePtr queue = GetQueue(row))
            return T_BindingEntity(queue->GetID(), BIND_ENTITY_QUEUE);
        return T_BindingEntity();
    case LIST_STATE_PROJECTS:
    case LIST_STATE_PROJECT: return T_BindingEntity(GetItemID(row), BIND_ENTITY_PROJECT);
    case LIST_STATE_GROUPS:
    case LIST_STATE_AGENT_ITEM: return T_BindingEntity();
    default:
        if (const CAgentPtr agent = GetAgent(row))
            return T_BindingEntity(agent->GetID(), BIND_ENTITY_AGENT);
        return T_BindingEntity();
    }
}

void MListCtrl::ScheduleRefresh()
{
    m_bRefreshPending = true;
    if (m_nRefreshTimer == 0 && GetSafeHwnd())
        m_nRefreshTimer = SetTimer(MLIST_REFRESH_TIMER, 300, nullptr);
}

void MListCtrl::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) const
{
    HWND main = GetEnvironment().mainWindow;
    if (!main && GetSafeHwnd())
        main = ::GetParent(GetSafeHwnd());
    if (main)
        ::PostMessageW(main, message, wParam, lParam);
}

int MListCtrl::GetRowImage(int row) const
{
    // The rows of one queue's agents show the agent, the queue rows the
    // queue.
    if (const CAgentPtr agent = GetAgent(row); agent && GetListState() != LIST_STATE_AGENT_QUEUES)
        return AgentImage(agent.get());
    if (const CQueuePtr queue = GetQueue(row))
        return QueueImage(queue.get());
    return -1;
}

CString MListCtrl::GetCellText(int row, int columnId) const
{
    if (columnId < 1000) {
        const CQueuePtr queue = GetQueue(row);
        return queue ? QueueCellText(*queue, columnId) : CString();
    }
    const CAgentPtr agent = GetAgent(row);
    return agent ? AgentCellText(*agent, GetBinding(row).get(), columnId) : CString();
}

bool MListCtrl::IsAgentShown(const CAgent* agent)
{
    const Environment& env = GetEnvironment();
    if (!agent)
        return false;
    if (env.userIsSupervisor && !env.userIsSupervisor())
        return false;
    if (agent->IsDeleted() && !(env.showDeleted && env.showDeleted()))
        return false;
    if (env.showOnlyLoggedIn && env.showOnlyLoggedIn() && !agent->IsLogged())
        return false;
    return !env.domainVisible || env.domainVisible(*agent);
}

bool MListCtrl::AgentsCompare(int a, int b, int column, bool ascending, int& result) const
{
    const CAgentPtr first = GetAgent(a);
    const CAgentPtr second = GetAgent(b);
    const int direction = ascending ? 1 : -1;
    if (!first || !second) {
        result = !first ? direction : -direction;
        return true;
    }
    const ZUN_AGENT_DISPLAY_TYPE type = DisplayType();
    auto byName = [&] { return first->GetDisplayName(type).CompareNoCase(second->GetDisplayName(type)); };
    static const int kLiveExempt[] = {1000, 3000, 1004, 1008, 1009, 1012};
    const bool exempt = std::find(std::begin(kLiveExempt), std::end(kLiveExempt), column) != std::end(kLiveExempt);
    // Live columns: logged-in agents first whatever the direction.
    if ((!first->IsLogged() || !second->IsLogged()) && !exempt) {
        if (first->IsLogged() != second->IsLogged())
            result = first->IsLogged() ? -1 : 1;
        else
            result = byName();
        return true;
    }
    int c = 0;
    if (column == 1003) {
        c = first->IsPredictiveAllowed() - second->IsPredictiveAllowed();
    } else if (column == kTimeInStateColumn) {
        c = first->m_dwStateTick == second->m_dwStateTick ? 0 : (first->m_dwStateTick > second->m_dwStateTick ? -1 : 1);
    } else if (column == kSkillColumn) {
        const auto bindingA = GetBinding(a);
        const auto bindingB = GetBinding(b);
        if (!bindingA || !bindingB)
            c = !bindingA && !bindingB ? 0 : (!bindingA ? 1 : -1);
        else
            c = bindingA->GetSkill() - bindingB->GetSkill();
    } else {
        const CString textA = GetCellText(a, column);
        const CString textB = GetCellText(b, column);
        if (textA.IsEmpty() != textB.IsEmpty()) {
            result = textA.IsEmpty() ? 1 : -1;
            return true;
        }
        if (textA.IsEmpty()) {
            result = byName();
            return true;
        }
        c = textA.CompareNoCase(textB);
    }
    if (c == 0)
        c = byName();
    result = c * direction;
    return true;
}

int MListCtrl::CompareRows(int a, int b, int column, bool ascending) const
{
    const int state = GetListState();
    const int direction = ascending ? 1 : -1;
    if (state == LIST_STATE_QUEUES || state == LIST_STATE_QUEUE || state == LIST_STATE_PROJECT_QUEUES) {
        const CQueuePtr first = GetQueue(a);
        const CQueuePtr second = GetQueue(b);
        if (!first || !second)
            return !first ? direction : -direction;
        int c = 0;
        double valueA = 0, valueB = 0;
        if (column == 25)
            c = QueueCellText(*first, 25).CompareNoCase(QueueCellText(*second, 25));
        else if (column == 21)
            c = first->IsPredictiveActive() - second->IsPredictiveActive();
        else if (QueueSortValue(*first, column, valueA) && QueueSortValue(*second, column, valueB))
            c = valueA < valueB ? -1 : (valueA > valueB ? 1 : 0);
        if (c == 0)
            c = first->GetName().CompareNoCase(second->GetName());
        return c * direction;
    }
    if (state < 0 || state > LIST_STATE_ALL_AGENTS || state == LIST_STATE_PROJECTS || state == LIST_STATE_PROJECT ||
        state == LIST_STATE_GROUPS || state == LIST_STATE_AGENT_ITEM)
        return 0;
    int result = 0;
    AgentsCompare(a, b, column, ascending, result);
    return result;
}

int MListCtrl::CompareItems(const CExtListCtrlDataSortOrder& order, LONG row1, LONG row2) const
{
    if (order.IsEmpty())
        return 0;
    const auto& rule = order.m_arrItems[0];
    if (rule.m_nColNo < 0 || rule.m_nColNo >= static_cast<LONG>(m_arrVisibleColumns.size()))
        return 0;
    return CompareRows(row1, row2, m_arrVisibleColumns[static_cast<size_t>(rule.m_nColNo)], rule.m_bAscending);
}

void MListCtrl::SwapItems(LONG row1, LONG row2)
{
    if (row1 == row2 || row1 < 0 || row2 < 0 || row1 >= m_nRows || row2 >= m_nRows)
        return;
    const UINT state1 = GetItemState(row1, LVIS_SELECTED | LVIS_FOCUSED);
    const UINT state2 = GetItemState(row2, LVIS_SELECTED | LVIS_FOCUSED);
    SwapRows(row1, row2);
    SetItemState(row1, state2, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(row2, state1, LVIS_SELECTED | LVIS_FOCUSED);
}

void MListCtrl::OnContextMenu(CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    const int row = HitTest(client);
    if (row < 0)
        return;
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Update(row);
    HMENU menu = LoadContextMenu();
    if (!menu)
        return;
    EnableMenuItemsByRights(menu);
    CustomizeContextMenu(menu, row);
    const UINT command = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, 0, GetSafeHwnd(), nullptr));
    ::DestroyMenu(menu);
    if (command != 0)
        PostToMain(WM_ENTITY_LIST_COMMAND, static_cast<WPARAM>(row), static_cast<LPARAM>(command));
}

void MListCtrl::OnDoubleClick(CPoint point)
{
    const int row = HitTest(point);
    if (row < 0)
        return;
    const CEntityCommandServices& services = EntityCommandServices();
    switch (GetListState()) {
    case LIST_STATE_AGENT_QUEUES:
    case LIST_STATE_AGENTS:
    case LIST_STATE_GROUP_AGENTS:
    case LIST_STATE_PROJECT_AGENTS:
    case LIST_STATE_ALL_AGENTS:
        if (const CAgentPtr agent = GetAgent(row); agent && HasServerLink() && services.sendSupervision) {
            CString id;
            id.Format(L"%d", agent->GetID());
            services.sendSupervision(ID_AGENT_QUERY, CString(), id);
        }
        break;
    case LIST_STATE_QUEUES:
    case LIST_STATE_QUEUE:
    case LIST_STATE_PROJECT_QUEUES:
        if (const CQueuePtr queue = GetQueue(row)) {
            if (services.queueProperties)
                services.queueProperties(queue->GetID(), 0);
            RememberSelection(queue->GetID());
        }
        break;
    default: break;
    }
    PostToMain(WM_REFRESH_ENTITY_VIEWS);
}

void MListCtrl::OnHeaderRightClick()
{
    HMENU menu = ::CreatePopupMenu();
    for (int id : m_arrAvailableColumns) {
        const CMListColumnInfo* info = FindListColumn(id);
        if (!info)
            continue;
        if (id == kAgentNameColumn) {
            HMENU types = ::CreatePopupMenu();
            static const wchar_t* const names[] = {L"Login Name", L"Full Name", L"Active Directory Name",
                                                   L"User Name [Full Name]"};
            for (int type = 0; type < 4; ++type)
                ::AppendMenuW(types, MF_STRING | (DisplayType() == type ? MF_CHECKED : 0), 2017 + type, names[type]);
            ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(types), info->m_strCaption.GetString());
            continue;
        }
        const bool visible =
            std::find(m_arrVisibleColumns.begin(), m_arrVisibleColumns.end(), id) != m_arrVisibleColumns.end();
        ::AppendMenuW(menu, MF_STRING | (visible ? MF_CHECKED : 0), static_cast<UINT_PTR>(id + 1000),
                      info->m_strCaption.GetString());
    }
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kMoreColumnsCommand, CUtils::LoadStringFromResource(5150, L"More..."));
    const DWORD pos = ::GetMessagePos();
    const UINT command = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, GET_X_LPARAM(pos),
                                                            GET_Y_LPARAM(pos), 0, GetSafeHwnd(), nullptr));
    ::DestroyMenu(menu);
    if (command >= 2017 && command <= 2020) {
        PostToMain(WM_REFRESH_ENTITY_VIEWS);
        PostToMain(WM_REFRESH_ENTITY_LIST);
        return;
    }
    if (command == kMoreColumnsCommand) {
        CDlgColumnsOrder dialog(m_arrVisibleColumns, m_arrAvailableColumns, this);
        if (dialog.DoModal() == IDOK)
            SaveVisibleColumns();
        DeleteAllColumns();
        PostToMain(WM_REFRESH_ENTITY_LIST);
        return;
    }
    if (command < 1000)
        return;
    const int id = static_cast<int>(command) - 1000;
    auto it = std::find(m_arrVisibleColumns.begin(), m_arrVisibleColumns.end(), id);
    if (it == m_arrVisibleColumns.end()) {
        m_arrVisibleColumns.push_back(id);
    } else if (m_arrVisibleColumns.size() == 1) {
        EntityMessageBox(CUtils::LoadStringFromResource(6631, L"It must be at lest one column visible"),
                         MB_OK | MB_ICONERROR);
        return;
    } else {
        m_arrVisibleColumns.erase(it);
    }
    SaveVisibleColumns();
    DeleteAllColumns();
    PostToMain(WM_REFRESH_ENTITY_LIST);
}

LRESULT MListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CONTEXTMENU:
        // A mouse click comes through NM_RCLICK; the menu key directly.
        if (reinterpret_cast<HWND>(wParam) == GetSafeHwnd()) {
            if (lParam == -1) {
                const int row = GetNextItem(-1, LVNI_SELECTED);
                CRect rect;
                if (row >= 0 && GetItemRect(row, &rect, LVIR_BOUNDS)) {
                    ClientToScreen(&rect);
                    OnContextMenu(rect.CenterPoint());
                }
            }
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
        m_rightClickPoint = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_LBUTTONDBLCLK: {
        const LRESULT result = CExtListCtrl::WindowProc(message, wParam, lParam);
        OnDoubleClick(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return result;
    }
    case WM_TIMER:
        if (wParam == MLIST_REFRESH_TIMER && m_nRefreshTimer != 0) {
            if (m_bRefreshPending) {
                m_bRefreshPending = false;
                Invalidate(FALSE);
                if (HWND parent = ::GetParent(GetSafeHwnd()))
                    ::PostMessageW(parent, WM_UPDATE_ENTITY_VIEWS, 0, 0);
            }
            return 0;
        }
        if (wParam == MLIST_BLINK_TIMER && m_nBlinkTimer != 0) {
            Invalidate(FALSE);
            return 0;
        }
        break;
    case WM_DESTROY:
        SaveVisibleColumns();
        if (m_nBlinkTimer)
            KillTimer(m_nBlinkTimer);
        if (m_nRefreshTimer)
            KillTimer(m_nRefreshTimer);
        m_nBlinkTimer = m_nRefreshTimer = 0;
        break;
    default: break;
    }
    return CExtListCtrl::WindowProc(message, wParam, lParam);
}

void MListCtrl::DrawGauge(CDC& dc, const CRect& cell, const CString& text)
{
    // Up to 15 waiting clients fill the cell in steps; the count stays
    // readable in black over the bar.
    const int count = std::min(static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)), 15);
    dc.FillSolidRect(cell, ::GetSysColor(COLOR_WINDOW));
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&frame);
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Rectangle(cell.left + 1, cell.top, cell.right, cell.bottom - 1);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    const int barRight = cell.left + static_cast<int>((static_cast<float>(cell.Width()) / 15.0f) * static_cast<float>(count));
    if (count > 0)
        dc.FillSolidRect(CRect(cell.left + 2, cell.top + 1, barRight - 1, cell.bottom - 2), kGaugeFill);
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect inner(cell.left + 2, cell.top, cell.right - 1, cell.bottom);
    dc.DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}

BOOL MListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && hdr) {
        if (hdr->hwndFrom == GetSafeHwnd() && hdr->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            const int column = info->item.iSubItem;
            if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
                CString text;
                if (column >= 0 && column < static_cast<int>(m_arrVisibleColumns.size()))
                    text = GetCellText(info->item.iItem, m_arrVisibleColumns[static_cast<size_t>(column)]);
                wcsncpy(info->item.pszText, text.GetString(), static_cast<size_t>(info->item.cchTextMax) - 1);
                info->item.pszText[info->item.cchTextMax - 1] = 0;
            }
            if ((info->item.mask & LVIF_IMAGE) && column == 0)
                info->item.iImage = GetRowImage(info->item.iItem);
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (hdr->hwndFrom == GetSafeHwnd() && hdr->code == NM_RCLICK) {
            CPoint at = m_rightClickPoint;
            ClientToScreen(&at);
            OnContextMenu(at);
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        if (hdr->hwndFrom == GetSafeHwnd() && hdr->code == NM_CUSTOMDRAW) {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            LRESULT result = CDRF_DODEFAULT;
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                result = CDRF_NOTIFYITEMDRAW;
            } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                result = CDRF_NOTIFYSUBITEMDRAW;
            } else if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
                const int row = static_cast<int>(draw->nmcd.dwItemSpec);
                const int sub = draw->iSubItem;
                const int column =
                    sub >= 0 && sub < static_cast<int>(m_arrVisibleColumns.size()) ? m_arrVisibleColumns[sub] : -1;
                draw->clrText = ::GetSysColor(COLOR_WINDOWTEXT);
                draw->clrTextBk = ::GetSysColor(COLOR_WINDOW);
                const CQueuePtr queue = column < 1000 ? GetQueue(row) : nullptr;
                if (queue && queue->IsDeleted())
                    draw->clrText = kInactiveText;
                if (queue && IsGaugeColumn(column) && draw->nmcd.hdc) {
                    DrawGauge(*CDC::FromHandle(draw->nmcd.hdc), CRect(draw->nmcd.rc), QueueCellText(*queue, column));
                    if (pResult)
                        *pResult = CDRF_SKIPDEFAULT;
                    return TRUE;
                }
                const auto& colors = GetEnvironment().statusColors;
                if (column == kStatusColumn && colors) {
                    if (const CAgentPtr agent = GetAgent(row)) {
                        COLORREF text = 0, back = 0;
                        if (colors(agent->GetAgentStatus(), text, back)) {
                            draw->clrText = text;
                            draw->clrTextBk = back;
                        }
                    }
                }
                result = CDRF_NEWFONT;
            }
            if (pResult)
                *pResult = result;
            return TRUE;
        }
    }
    return CExtListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL MListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A right click on a column heading opens the column menu; a left click
    // sorts (the base).
    const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
    if (header && header->hdr.code == HDN_ITEMCLICKW && header->iButton == 1) {
        OnHeaderRightClick();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CExtListCtrl::OnNotify(wParam, lParam, pResult);
}

// ------------------------------------------------------------ agents

void CAgentsListCtrl::RefreshData()
{
    m_agents.clear();
    CDataManager& cache = CDataManager::GetInstance();
    const int state = GetListState();
    if (state == LIST_STATE_AGENTS || state == LIST_STATE_ALL_AGENTS) {
        const CAgentArray& source = state == LIST_STATE_AGENTS && !cache.m_arrInSelectedProjects.IsEmpty()
                                        ? static_cast<const CAgentArray&>(cache.m_arrInSelectedProjects)
                                        : static_cast<const CAgentArray&>(cache.GetAgents());
        source.ForEach([&](const CAgentPtr& agent) {
            if (IsAgentShown(agent.get()))
                m_agents.push_back(agent);
        });
    } else if (state == LIST_STATE_PROJECT_AGENTS && m_nEntityID != -1 && cache.IsProjectSelected(m_nEntityID)) {
        std::set<int> added;
        cache.m_arrProjects.GetBindings()->ForEntity(BIND_ENTITY_PROJECT, m_nEntityID, [&](const auto& binding) {
            const T_BindingEntity member = binding->getOtherEntity(BIND_ENTITY_PROJECT);
            if (member.GetEntityBindType() != BIND_ENTITY_AGENT || !added.insert(member.GetEntityID()).second)
                return;
            if (CAgentPtr agent = cache.GetAgents().GetItemByID(member.GetEntityID()))
                m_agents.push_back(agent);
        });
        FinishRefresh(static_cast<int>(m_agents.size()), -1);
        return;
    }
    FinishRefresh(static_cast<int>(m_agents.size()), RememberedRow());
}

int CAgentsListCtrl::GetItemID(int row) const
{
    const CAgentPtr agent = GetAgent(row);
    return agent ? agent->GetID() : -1;
}

CAgentPtr CAgentsListCtrl::GetAgent(int row) const
{
    return RowAt(m_agents, row);
}

void CAgentsListCtrl::SwapRows(int row1, int row2) { SwapRowsOf(m_agents, row1, row2); }

namespace {

bool OwnAgentIsSupervisor()
{
    const auto& hook = MListCtrl::GetEnvironment().userIsSupervisor;
    return !hook || hook();
}

void InsertQueryItem(HMENU menu, const CAgent& agent)
{
    CString text = L"Query " + agent.GetDisplayName(DisplayType());
    ::InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, ID_AGENT_QUERY, text.GetString());
}

}  // namespace

void CAgentsListCtrl::CustomizeContextMenu(HMENU menu, int row)
{
    MListCtrl::CustomizeContextMenu(menu, row);
    const CAgentPtr agent = GetAgent(row);
    if (!agent)
        return;
    if (OwnAgentIsSupervisor()) {
        AddAgentMenuItems(*agent, menu, false);
        if (!HasSupervisorRight(&CSupervisorRights::CanManageAgents) || agent->IsDeleted())
            GreyMenuItem(menu, ID_ENTITY_REMOVE);
    } else {
        RemoveMenuItem(menu, ID_ENTITY_REMOVE);
        RemoveMenuItem(menu, ID_AGENT_PROPERTIES);
    }
    InsertQueryItem(menu, *agent);
}

void CAgentsGroupListCtrl::RefreshData()
{
    m_agents.clear();
    CDataManager& cache = CDataManager::GetInstance();
    if (m_nEntityID != -1 && m_nEntityID != NO_AGENTS_GROUP_ID)
        for (int agentId : cache.m_groups.GetGroupAgents(m_nEntityID))
            if (CAgentPtr agent = cache.GetAgents().GetItemByID(agentId); IsAgentShown(agent.get()))
                m_agents.push_back(agent);
    FinishRefresh(static_cast<int>(m_agents.size()), RememberedRow());
}

void CAgentsGroupListCtrl::CustomizeContextMenu(HMENU menu, int row)
{
    MListCtrl::CustomizeContextMenu(menu, row);
    const CAgentPtr agent = GetAgent(row);
    if (!agent)
        return;
    if (OwnAgentIsSupervisor()) {
        RemoveMenuItem(menu, ID_ENTITY_REMOVE);
        AddAgentMenuItems(*agent, menu, false);
    } else {
        RemoveMenuItem(menu, ID_ENTITY_REMOVE);
        RemoveMenuItem(menu, ID_AGENT_PROPERTIES);
    }
    InsertQueryItem(menu, *agent);
}

// ------------------------------------------------------------ bindings

void CBindingsListCtrl::RefreshData()
{
    m_bindings.clear();
    const auto container = CBindingsManager::GetInstance().GetBindingsContainer();
    if (container && m_nEntityID != -1) {
        const T_BindingEntity entity(m_nEntityID,
                                     GetListState() == LIST_STATE_AGENT_QUEUES ? BIND_ENTITY_AGENT : BIND_ENTITY_QUEUE);
        CDataManager& cache = CDataManager::GetInstance();
        const auto runTime = qorBindings::GenRTBindings_ForEntity(*container, cache.m_groups, entity, false);
        qorBindings::BindingArray<CQueueBindingsContainer> bindings;
        qorBindings::GetBindings(*runTime, entity, bindings);
        for (const auto& binding : bindings)
            if (IsAgentShown(cache.GetAgents().GetItemByID(binding->GetAgID()).get()))
                m_bindings.push_back(binding);
    }
    FinishRefresh(static_cast<int>(m_bindings.size()), RememberedRow());
}

boost::intrusive_ptr<CQueueBinding> CBindingsListCtrl::GetBinding(int row) const
{
    return RowAt(m_bindings, row);
}

int CBindingsListCtrl::GetItemID(int row) const
{
    const auto binding = GetBinding(row);
    if (!binding)
        return -1;
    switch (GetListState()) {
    case LIST_STATE_AGENT_QUEUES: return binding->GetQID();
    case LIST_STATE_QUEUE_AGENTS: return binding->GetAgID();
    default: return -1;
    }
}

CAgentPtr CBindingsListCtrl::GetAgent(int row) const
{
    const auto binding = GetBinding(row);
    return binding ? CDataManager::GetInstance().GetAgents().GetItemByID(binding->GetAgID()) : nullptr;
}

CQueuePtr CBindingsListCtrl::GetQueue(int row) const
{
    const auto binding = GetBinding(row);
    return binding ? CDataManager::GetInstance().m_arrQueues.GetItemByID(binding->GetQID()) : nullptr;
}

void CBindingsListCtrl::SwapRows(int row1, int row2) { SwapRowsOf(m_bindings, row1, row2); }

void CBindingsListCtrl::CustomizeContextMenu(HMENU menu, int row)
{
    MListCtrl::CustomizeContextMenu(menu, row);
    const CAgentPtr agent = GetAgent(row);
    if (!agent)
        return;
    if (OwnAgentIsSupervisor()) {
        // The supervision items take the place of "Remove", as on the
        // tree's agent under a queue.
        RemoveMenuItem(menu, ID_ENTITY_REMOVE);
        AddAgentMenuItems(*agent, menu, false);
    } else {
        RemoveMenuItem(menu, ID_AGENT_PROPERTIES);
    }
    InsertQueryItem(menu, *agent);
}

// ------------------------------------------------------------ queues

void CQueuesListCtrl::RefreshData()
{
    m_queues.clear();
    const CDataManager& cache = CDataManager::GetInstance();
    const int state = GetListState();
    if (state == LIST_STATE_QUEUES || state == LIST_STATE_QUEUE) {
        bool found = false;
        cache.m_arrVisibleQueues.ForEach([&](const CQueuePtr& queue) {
            if (found || QueueHidden(*queue))
                return;
            if (m_nEntityID != -1 && queue->GetID() != m_nEntityID)
                return;
            m_queues.push_back(queue);
            found = m_nEntityID != -1;
        });
    } else if (state == LIST_STATE_PROJECT_QUEUES) {
        cache.m_arrVisibleQueues.ForEach([&](const CQueuePtr& queue) {
            if (!QueueHidden(*queue) && queue->GetProjectID() == m_nEntityID)
                m_queues.push_back(queue);
        });
    }
    FinishRefresh(static_cast<int>(m_queues.size()), RememberedRow());
}

int CQueuesListCtrl::GetItemID(int row) const
{
    const CQueuePtr queue = GetQueue(row);
    return queue ? queue->GetID() : -1;
}

CQueuePtr CQueuesListCtrl::GetQueue(int row) const
{
    return RowAt(m_queues, row);
}

void CQueuesListCtrl::SwapRows(int row1, int row2) { SwapRowsOf(m_queues, row1, row2); }

void CQueuesListCtrl::CustomizeContextMenu(HMENU menu, int row)
{
    MListCtrl::CustomizeContextMenu(menu, row);
    AddQueueMenuItems(GetQueue(row).get(), menu, GetListState());
}

// ------------------------------------------------------------ the pane

CEntityListsPane::CEntityListsPane() = default;

CEntityListsPane::~CEntityListsPane()
{
    for (auto& [state, list] : m_lists) {
        if (list->GetSafeHwnd())
            list->DestroyWindow();
        delete list;
    }
}

BOOL CEntityListsPane::CreatePane(CWnd* parent, const RECT& rect, UINT id, CMTreeCtrl* tree)
{
    m_pTree = tree;
    if (!CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    MListCtrl::GetEnvironment().mainWindow = GetSafeHwnd();
    if (m_pTree)
        m_pTree->GetEnvironment().selectionChanged = [this] { ShowForTreeSelection(); };
    const std::pair<int, MListCtrl*> lists[] = {
        {LIST_STATE_AGENT_QUEUES, new CQueueBindingsListCtrl()},
        {LIST_STATE_AGENTS, new CAgentsListCtrl(LIST_STATE_AGENTS)},
        {LIST_STATE_QUEUES, new CQueuesListCtrl(LIST_STATE_QUEUES)},
        {LIST_STATE_QUEUE, new CQueuesListCtrl(LIST_STATE_QUEUE)},
        {LIST_STATE_QUEUE_AGENTS, new CAgentBindingsListCtrl()},
        {LIST_STATE_GROUP_AGENTS, new CAgentsGroupListCtrl()},
        {LIST_STATE_PROJECT_QUEUES, new CQueuesListCtrl(LIST_STATE_PROJECT_QUEUES)},
        {LIST_STATE_PROJECT_AGENTS, new CAgentsListCtrl(LIST_STATE_PROJECT_AGENTS)},
        {LIST_STATE_ALL_AGENTS, new CAgentsListCtrl(LIST_STATE_ALL_AGENTS)},
    };
    CRect client;
    GetClientRect(&client);
    UINT listId = 100;
    for (const auto& [state, list] : lists) {
        m_lists[state] = list;
        list->CreateList(this, client, listId++);
    }
    return TRUE;
}

MListCtrl* CEntityListsPane::GetList(int state) const
{
    auto it = m_lists.find(state);
    return it == m_lists.end() ? nullptr : it->second;
}

int CEntityListsPane::ListStateOfNode(int type, int id, int parentType, int& entityId)
{
    (void)parentType;
    entityId = -1;
    switch (type) {
    case MTREE_AGENTS_FOLDER: return LIST_STATE_AGENTS;
    case MTREE_AGENT:
    case MTREE_QUEUE_AGENT: entityId = id; return LIST_STATE_AGENT_QUEUES;
    case MTREE_QUEUES_FOLDER: return LIST_STATE_QUEUES;
    case MTREE_QUEUE: entityId = id; return LIST_STATE_QUEUE;
    case MTREE_GROUP: entityId = id; return LIST_STATE_GROUP_AGENTS;
    case MTREE_PROJECT_QUEUES: entityId = id; return LIST_STATE_PROJECT_QUEUES;
    case MTREE_PROJECT_AGENTS: entityId = id; return LIST_STATE_PROJECT_AGENTS;
    default: return LIST_STATE_NONE;
    }
}

void CEntityListsPane::Layout()
{
    if (!m_pCurrent || !m_pCurrent->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_pCurrent->MoveWindow(&client);
}

void CEntityListsPane::ShowForTreeSelection()
{
    if (!GetSafeHwnd())
        return;
    std::vector<CMTreeSelection> selection;
    if (m_pTree && m_pTree->GetSafeHwnd())
        m_pTree->GetSelection(selection);
    int entity = -1;
    const int state = selection.empty() ? LIST_STATE_NONE
                                        : ListStateOfNode(selection.front().m_nType, selection.front().m_nID,
                                                          selection.front().m_nParentType, entity);
    MListCtrl* next = GetList(state);
    if (m_pCurrent && m_pCurrent != next)
        m_pCurrent->ShowWindow(SW_HIDE);
    m_pCurrent = next;
    if (!m_pCurrent)
        return;
    Layout();
    m_pCurrent->ShowEntity(entity);
    m_pCurrent->ShowWindow(SW_SHOW);
}

LRESULT CEntityListsPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Layout();
        break;
    case WM_ENTITY_LIST_COMMAND:
        MTreeListHandler(m_pTree, m_pCurrent).HandleListCommand(static_cast<UINT>(lParam), static_cast<int>(wParam));
        return 0;
    case WM_REFRESH_ENTITY_LIST:
        ShowForTreeSelection();
        return 0;
    case WM_REFRESH_ENTITY_VIEWS:
        if (m_pTree && m_pTree->GetSafeHwnd())
            m_pTree->RefillTree();
        ShowForTreeSelection();
        return 0;
    case WM_UPDATE_ENTITY_VIEWS:
        if (m_pTree && m_pTree->GetSafeHwnd())
            m_pTree->Invalidate(FALSE);
        return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
