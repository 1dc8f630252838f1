#include "sharedcore/dialogs/agentstatus.h"

#include <algorithm>
#include <unordered_set>

#include "baselib/buffers/archivebuff.h"
#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ini.h"
#include "platform/timeutil.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/dialogs/dialdata.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunruntimeparams.h"
#include "sharedcore/framework/zunutils.h"

namespace {

constexpr int kFilterMax = 100;
constexpr int kCmdDoubleHeader = 55;
constexpr int kCmdSelectColumns = 56;
constexpr int kCmdColumnBase = 75;
constexpr int kCmdDisplayTypeBase = 82;

struct ColumnInfo {
    ENUM_AGENT_STATUS_COLUMNS column;
    int param;
    int width;
    bool centred;
};
constexpr ColumnInfo kColumns[] = {
    {AGENT_STATUS_COLUMN_NAME, 1000, 120, false},     {AGENT_STATUS_COLUMN_EXTENSION, 1001, 60, true},
    {AGENT_STATUS_COLUMN_STATUS, 1002, 120, true},    {AGENT_STATUS_COLUMN_TIME, 1007, 100, true},
    {AGENT_STATUS_COLUMN_DOMAIN, 1004, 100, true},    {AGENT_STATUS_COLUMN_PERSONAL_NUMBERS, 1016, 100, false},
};

CString IniPath()
{
    return CCurrentAppVersion::GetInstance().GetIniFullPath();
}

// The immediate refreshes of every agent list of the process.
DWORD& LastImmediateRefresh()
{
    static DWORD tick = ::GetTickCount();
    return tick;
}

CString Lower(CString text)
{
    text.MakeLower();
    return text;
}

int Compare3(DWORD a, DWORD b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// ------------------------------------------------------------ zun::CAgent

namespace zun {

CAgent::CAgent(int id, const CString& name) : CQorRTSharedAgent(id), m_TimeEntered(::GetTickCount())
{
    GetSettings().SetName(name);
}

CAgent::CAgent(const CAgent& other)
    : CReferenceCount(), CQorRTSharedAgent(other), m_TimeEntered(other.m_TimeEntered),
      m_IsSupervisor(other.m_IsSupervisor)
{
}

CAgent& CAgent::operator=(const CAgent& other)
{
    if (this != &other) {
        CQorSharedAgent::operator=(other);
        m_TimeEntered = other.m_TimeEntered;
        m_IsSupervisor = other.m_IsSupervisor;
    }
    return *this;
}

int CArrayDep::InsertDept(const CString& name)
{
    CString department = name;
    department.Trim();
    department.MakeUpper();
    if (department.IsEmpty())
        department = LoadSharedCoreString(IDS_ZUN_DEFAULT_DEPARTMENT, L"DEFAULT");
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).CompareNoCase(department) == 0)
            return 0;
    CStringArray::Add(department);
    return 1;
}

CString CAgentArray::GetDeptAt(int position) const
{
    if (position < 0 || position >= m_arrDep.GetSize())
        AfxThrowInvalidArgException();
    return m_arrDep.GetAt(position);
}

int CAgentArray::AddAgent(const CAgentPtr& agent)
{
    const int added = AddItem(agent);
    if (agent)
        m_arrDep.InsertDept(agent->GetDomain());
    return added;
}

void CAgentArray::RemoveAt(int start, int count)
{
    for (int position = start + count - 1; position >= start; --position)
        RemoveItemByPos(position);
}

void CAgentArray::SetAt(int position, const CAgentPtr& agent)
{
    if (position < 0 || position >= CAgentArrayBase::GetSize())
        AfxThrowInvalidArgException();
    CAgentArrayBase::SetAt(position, agent);
}

void CAgentArray::SwapItems(int a, int b)
{
    if (a < 0 || b < 0 || a >= CAgentArrayBase::GetSize() || b >= CAgentArrayBase::GetSize())
        return;
    std::swap(ElementAt(a), ElementAt(b));
}

namespace {

// The initial list as a whole or nothing: one record that does not read (a
// truncated or forged buffer) fails it, so a partial list can never make the
// merge drop agents it did not hear about.
bool ReadInitialAgents(CSmartBuffer& buffer, std::vector<CInitialAgentInfo>& agents)
{
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        const CQorError read =
            QorSerializeVersioned(ar, CInitialAgentInfoArray::GetCurrentQorSerializeVersion(), [&](BYTE) -> CQorError {
                int count = 0;
                ar >> count;
                if (count < 0)
                    return CQorError(L"Negative agent count");
                // A record takes at least its version byte, identifier, name
                // length and flag.
                ar.CheckAvailable(static_cast<ULONGLONG>(count), 7);
                agents.resize(static_cast<std::size_t>(count));
                for (CInitialAgentInfo& info : agents)
                    if (CQorError one = info.SerializeQor(ar); one.IsFailed())
                        return one;
                return CQorErrorOKClass();
            });
        return read.IsSuccess();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

void ApplyInitialInfo(CAgent& agent, const CInitialAgentInfo& info)
{
    agent.SetState(info.IsDeleted() ? AGENT_SETTINGS::STATE_DELETED : AGENT_SETTINGS::STATE_ACTIVE);
    agent.SetAgentStatus(info.GetAgentStatus());
    agent.SetPauseType(info.GetPauseType());
}

}  // namespace

bool CAgentArray::MergeInitialAgentList(CSmartBuffer& buffer)
{
    std::vector<CInitialAgentInfo> records;
    if (!ReadInitialAgents(buffer, records))
        return false;
    std::unordered_set<int> listed;
    for (const CInitialAgentInfo& info : records) {
        listed.insert(info.GetAgentID());
        if (CAgentPtr agent = GetItemByID(info.GetAgentID())) {
            agent->SetName(info.GetAgentName());
            ApplyInitialInfo(*agent, info);
        } else if (!info.IsDeleted()) {
            CAgentPtr fresh(new CAgent(info.GetAgentID(), info.GetAgentName()));
            ApplyInitialInfo(*fresh, info);
            Add(fresh);
        }
    }
    for (int position = 0; position < CAgentArrayBase::GetSize();) {
        const CAgentPtr& agent = CAgentArrayBase::GetAt(position);
        if (agent && listed.count(agent->GetID()) == 0)
            RemoveItemByPos(position);
        else
            ++position;
    }
    return true;
}

}  // namespace zun

std::vector<CString> QorAgentFilterWords(const CString& filter, bool lowerCase)
{
    std::vector<CString> words;
    CString part;
    auto flush = [&] {
        part.Trim();
        if (!part.IsEmpty())
            words.push_back(lowerCase ? Lower(part) : part);
        part.Empty();
    };
    for (int i = 0; i < filter.GetLength(); ++i) {
        const wchar_t c = filter[i];
        if (c == L' ' || c == L',' || c == L';')
            flush();
        else
            part += c;
    }
    flush();
    return words;
}

// ------------------------------------------------------------ CAgentListCtrl

using CAgentListBase = CQorArrayListCtrl<zun::CAgent, zun::CAgentArray>;

BEGIN_MESSAGE_MAP(CAgentListCtrl, CAgentListBase)
    ON_WM_DESTROY()
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CAgentListCtrl::OnNMDblclk)
END_MESSAGE_MAP()

CAgentListCtrl::CAgentListCtrl()
{
    SetBackgroundColorIdx(101010);
}

void CAgentListCtrl::Initialize()
{
    if (!GetSafeHwnd())
        return;
    const CZunRuntimeParamsContainer& params = CZunRuntimeParamsContainer::GetInstance();
    CQorReportListColumnDescArray columns;
    for (const ColumnInfo& info : kColumns) {
        UINT format = CQorReportListColumnDesc::kDefaultFormat;
        if (info.centred)
            format |= DT_CENTER;
        CQorReportListColumnDesc column(info.column, params.GetParamName(info.param), params.GetParamDesc(info.param), 1,
                                        format);
        column.m_nWidth = info.width;
        columns.Add(column);
    }
    SetItemsHeightRatio(1.15);
    SetSearchColumnID(AGENT_STATUS_COLUMN_NAME);
    CQorReportListCtrl::Initialize(columns, L"AgentListCtrl_v2", 15);
    wchar_t buffer[kFilterMax + 1] = {};
    ::GetPrivateProfileStringW(L"STATUS", L"ONLY", L"", buffer, kFilterMax + 1, IniPath());
    m_strFilter = buffer;
    m_strFilter.Trim();
}

bool CAgentListCtrl::PassesFilter(const zun::CAgent* agent) const
{
    if (agent == nullptr)
        return false;
    const std::vector<CString> words = QorAgentFilterWords(m_strFilter);
    if (words.empty())
        return true;
    const CString texts[] = {Lower(agent->GetDisplayName(CZunUtils::GetAgentDisplayType())), Lower(agent->GetDomain()),
                             Lower(agent->GetLoginExtension()), Lower(agent->GetPersonalNumbers()),
                             Lower(agent->GetDetails())};
    for (const CString& word : words)
        for (const CString& text : texts)
            if (text.Find(word) >= 0)
                return true;
    return false;
}

void CAgentListCtrl::UpdateAgentsArray(const zun::CAgentArray& agents)
{
    zun::CAgentArray shown;
    for (INT_PTR i = 0; i < agents.GetSize(); ++i) {
        const zun::CAgentPtr& agent = agents[i];
        if (agent && !agent->IsSupervisor() && PassesFilter(agent.get()))
            shown.Add(agent);
    }
    SetListItems(shown, TRUE, TRUE);
}

void CAgentListCtrl::UpdateAgent(const zun::CAgentPtr& agent)
{
    if (!agent)
        return;
    DWORD& last = LastImmediateRefresh();
    const DWORD now = ::GetTickCount();
    if (IsAgentDisplayed(agent->GetID())) {
        if (!PassesFilter(agent.get()) || agent->GetAgentStatus() <= 2) {
            RemoveAgent(agent->GetID());
        } else if (static_cast<DWORD>(now - last) <= 500) {
            PostRefresh();
        } else {
            last = now;
            SendRefresh(0);
        }
        return;
    }
    if (!agent->IsSupervisor() && PassesFilter(agent.get()) && agent->GetAgentStatus() > 2)
        AddListItem(agent);
}

void CAgentListCtrl::RemoveAgent(int agentID)
{
    for (INT_PTR i = 0; i < Count(); ++i)
        if (m_items[i] && m_items[i]->GetID() == agentID) {
            RemoveListItem(static_cast<int>(i), TRUE);
            return;
        }
}

int CAgentListCtrl::IsAgentDisplayed(int agentID) const
{
    for (INT_PTR i = 0; i < Count(); ++i)
        if (m_items[i] && m_items[i]->GetID() == agentID)
            return 1;
    return 0;
}

int CAgentListCtrl::GetAgentID(int row) const
{
    if (row < 0 || row >= Count() || !m_items[row])
        return -1;
    return m_items[row]->GetID();
}

CString CAgentListCtrl::TimeInState(const zun::CAgent& agent)
{
    if (agent.GetAgentStatus() <= 2)
        return CString();
    const DWORD seconds = static_cast<DWORD>(::GetTickCount() - agent.GetTimeEntered()) / 1000;
    CString text;
    text.Format(L"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

CString CAgentListCtrl::GetCellDataText(UINT columnId, const ItemPtr& item) const
{
    if (!item)
        return CString();
    switch (columnId) {
    case AGENT_STATUS_COLUMN_NAME:
        return item->GetDisplayName(CZunUtils::GetAgentDisplayType());
    case AGENT_STATUS_COLUMN_EXTENSION:
        return item->GetLoginExtension();
    case AGENT_STATUS_COLUMN_STATUS:
        if (item->GetAgentStatus() == 12)
            return CZunUtils::GetEventName(item->GetPauseType());
        return CZunUtils::GetAgentStateStringEx(static_cast<ENUM_AGENT_STATUS>(item->GetAgentStatus() == 30 ? 31 : static_cast<int>(item->GetAgentStatus())));
    case AGENT_STATUS_COLUMN_TIME:
        return TimeInState(*item);
    case AGENT_STATUS_COLUMN_DOMAIN:
        return item->GetDomain();
    case AGENT_STATUS_COLUMN_PERSONAL_NUMBERS:
        return item->GetPersonalNumbers();
    default:
        return CString();
    }
}

int CAgentListCtrl::CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    int result = 0;
    switch (columnId) {
    case AGENT_STATUS_COLUMN_NAME:
    case AGENT_STATUS_COLUMN_STATUS:
        result = GetCellDataText(columnId, a).CompareNoCase(GetCellDataText(columnId, b));
        break;
    case AGENT_STATUS_COLUMN_EXTENSION:
    case AGENT_STATUS_COLUMN_DOMAIN:
    case AGENT_STATUS_COLUMN_PERSONAL_NUMBERS:
        result = GetCellDataText(columnId, a).Compare(GetCellDataText(columnId, b));
        break;
    case AGENT_STATUS_COLUMN_TIME:
        result = Compare3(a->GetTimeEntered(), b->GetTimeEntered());
        break;
    default:
        break;
    }
    return result != 0 ? result : a->GetName().Compare(b->GetName());
}

void CAgentListCtrl::SwapItems(LONG a, LONG b)
{
    if (a == b || a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    const UINT stateA = GetItemState(a, LVIS_SELECTED | LVIS_FOCUSED);
    const UINT stateB = GetItemState(b, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(a, stateB, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(b, stateA, LVIS_SELECTED | LVIS_FOCUSED);
    std::lock_guard lock(m_lock);
    m_items.SwapItems(a, b);
}

BOOL CAgentListCtrl::OnGetSubItemDataColors(const ItemPtr& item, UINT columnId, COLORREF& text, COLORREF& back) const
{
    if (!item || columnId != AGENT_STATUS_COLUMN_STATUS || item->GetAgentStatus() <= 2 || !CZunUtils::GetAppInterface())
        return FALSE;
    DWORD textColor = text, backColor = back;
    CZunUtils::GetAgentStatusColorsEx(static_cast<int>(item->GetAgentStatus()), textColor, backColor);
    text = textColor;
    back = backColor;
    return TRUE;
}

int CAgentListCtrl::CreateSubMenu(HMENU parent, int column, const CString& caption)
{
    if (column != AGENT_STATUS_COLUMN_NAME || !IsColumnVisible(AGENT_STATUS_COLUMN_NAME))
        return 0;
    CMenu sub;
    sub.CreatePopupMenu();
    const wchar_t* names[] = {L"Login Name", L"Full Name", L"Active Directory Name", L"User Name [Full Name]"};
    const int current = CZunUtils::GetAppInterface() ? static_cast<int>(CZunUtils::GetAgentDisplayType()) : 2;
    for (int type = 0; type < 4; ++type)
        sub.AppendMenu(MF_STRING | (type == current ? MF_CHECKED : 0), static_cast<UINT_PTR>(kCmdDisplayTypeBase + type),
                       names[type]);
    ::AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.Detach()), caption);
    return 1;
}

int CAgentListCtrl::CreateHeaderPopupMenu(CMenu& menu)
{
    if (!menu.GetSafeHmenu())
        menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | (GetHeaderHeightRatio() > 1.1 ? MF_CHECKED : 0), kCmdDoubleHeader,
                    L"Double Header Height");
    menu.AppendMenu(MF_STRING, kCmdSelectColumns, L"Select Columns...");
    menu.AppendMenu(MF_SEPARATOR);
    for (const ColumnInfo& info : kColumns) {
        const CString caption = CZunRuntimeParamsContainer::GetInstance().GetParamName(info.param);
        if (CreateSubMenu(menu.GetSafeHmenu(), static_cast<int>(info.column), caption))
            continue;
        menu.AppendMenu(MF_STRING | (IsColumnVisible(info.column) ? MF_CHECKED : 0),
                        static_cast<UINT_PTR>(kCmdColumnBase + static_cast<int>(info.column)), caption);
    }
    return 1;
}

int CAgentListCtrl::HandleHeaderPopupMenuCmd(int command)
{
    if (command >= kCmdDisplayTypeBase && command <= kCmdDisplayTypeBase + 3) {
        if (CZunUtils::GetAppInterface())
            CZunUtils::SetAgentDisplayType(static_cast<ZUN_AGENT_DISPLAY_TYPE>(command - kCmdDisplayTypeBase));
        SendRefresh(0);
        return 1;
    }
    return CAgentListBase::HandleHeaderPopupMenuCmd(command);
}

void CAgentListCtrl::UpdateColumn(ENUM_AGENT_STATUS_COLUMNS column)
{
    const int position = GetColumnItem(column);
    if (position < 0)
        return;
    const int first = GetTopIndex();
    const int last = std::min(first + GetCountPerPage(), GetItemCount() - 1);
    for (int row = first; row <= last; ++row) {
        CRect cell;
        if (GetSubItemRect(row, position, LVIR_BOUNDS, cell))
            InvalidateRect(&cell, FALSE);
    }
}

void CAgentListCtrl::UITimerProcessing(ENUM_AGENT_STATUS_COLUMNS column)
{
    if (GetSafeHwnd())
        UpdateColumn(column);
}

void CAgentListCtrl::OnDestroy()
{
    CAgentListBase::OnDestroy();
    ::WritePrivateProfileStringW(L"STATUS", L"ONLY", m_strFilter.Left(kFilterMax), IniPath());
}

void CAgentListCtrl::OnNMDblclk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* hit = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    const int row = hit != nullptr ? hit->iItem : -1;
    if (row < 0 || row >= GetItemCount())
        return;
    CString name = GetItemText(row, 0);
    const int star = name.Find(L'*');
    if (star > 0)
        name = name.Left(star);
    const CString extension = GetItemText(row, 1);
    const int agentID = GetAgentID(row);
    const bool other = agentID != -1 && agentID != CZunUtils::GetAgentID();
    CMenu menu;
    menu.CreatePopupMenu();
    CString text;
    text.Format(LoadSharedCoreString(IDS_ZUN_CALL_AGENT, L"Call %s"), name.GetString());
    menu.AppendMenu(MF_STRING | (other && CZunUtils::IsDialPadCommandAllowed() ? 0 : MF_GRAYED), 1, text);
    text.Format(LoadSharedCoreString(IDS_ZUN_SEND_MESSAGE_TO, L"Send message to %s"), name.GetString());
    menu.AppendMenu(MF_STRING | (other ? 0 : MF_GRAYED), 2, text);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const int command =
        static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, cursor.x, cursor.y, this, nullptr));
    if (command == 1) {
        DIAL_DATA dial;
        dial.m_strNumber = extension;
        dial.m_nQueueID = CZunUtils::GetCurrentCallQueue();
        dial.m_nValue = -1;
        CZunUtils::AutoDialNumber(dial);
    } else if (command == 2) {
        CZunUtils::SendMessage2Agent(agentID);
    }
}

// ------------------------------------------------------------ CDlgAgentStatus

BEGIN_MESSAGE_MAP(CDlgAgentStatus, CQorResizableDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_QUERYDRAGICON()
    ON_EN_CHANGE(IDC_ZUN_AGENT_FILTER, &CDlgAgentStatus::OnChangeEditOnlyFields)
    ON_NOTIFY(NM_RCLICK, IDC_ZUN_AGENT_LIST, &CDlgAgentStatus::OnRclickListStatus)
END_MESSAGE_MAP()

CDlgAgentStatus::CDlgAgentStatus(zun::CAgentArray& agents, UINT id, CWnd* parent, UINT iconID)
    : CQorResizableDialog(id, parent), m_pAgents(&agents), m_nIconID(iconID)
{
}

void CDlgAgentStatus::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_AGENT_FILTER, m_editFilter);
    DDX_Control(pDX, IDC_ZUN_AGENT_LIST, m_list);
    CString filter = m_list.GetFilterText();
    DDX_Text(pDX, IDC_ZUN_AGENT_FILTER, filter);
    if (pDX->m_bSaveAndValidate) {
        filter.Trim();
        m_list.SetFilterText(filter);
    }
}

BOOL CDlgAgentStatus::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    if (m_nIconID != 0) {
        SetIcon(QorLoadIcon(m_nIconID, 16, 16, TRUE), FALSE);
        SetIcon(QorLoadIcon(m_nIconID, 32, 32, TRUE), TRUE);
    }
    m_list.Initialize();
    m_list.UpdateAgentsArray(*m_pAgents);
    UpdateData(FALSE);
    m_nTimer = 0;  // the text just shown is no user change
    KillTimer(kFilterTimer);
    AddAnchor(IDC_ZUN_AGENT_FILTER, CSize(0, 0), CSize(100, 0));
    AddAnchor(IDC_ZUN_AGENT_LIST, CSize(0, 0), CSize(100, 100));
    return TRUE;
}

HCURSOR CDlgAgentStatus::OnQueryDragIcon()
{
    return m_nIconID != 0 ? static_cast<HCURSOR>(QorLoadIcon(m_nIconID, 16, 16, TRUE)) : nullptr;
}

void CDlgAgentStatus::UITimerProcessing(ENUM_AGENT_STATUS_COLUMNS column)
{
    if (GetSafeHwnd())
        m_list.UpdateColumn(column);
}

void CDlgAgentStatus::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CQorResizableDialog::OnShowWindow(bShow, nStatus);
    if (CZunAppInterface* app = CZunUtils::GetAppInterface()) {
        if (bShow)
            app->AddRealTimeInterests(static_cast<BRODCAST_MSG_TYPE>(2));
        else
            app->RemoveRealTimeInterests(static_cast<BRODCAST_MSG_TYPE>(2));
    }
}

void CDlgAgentStatus::OnChangeEditOnlyFields()
{
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = SetTimer(kFilterTimer, 500, nullptr) != 0 ? kFilterTimer : 0;
}

void CDlgAgentStatus::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFilterTimer) {
        CQorResizableDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kFilterTimer);
    m_nTimer = 0;
    UpdateData(TRUE);
    m_list.UpdateAgentsArray(*m_pAgents);
}

void CDlgAgentStatus::OnDestroy()
{
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    CQorResizableDialog::OnDestroy();
}

bool CDlgAgentStatus::IsDepartmentSelected(const CString& filter, const CString& department)
{
    const std::vector<CString> words = QorAgentFilterWords(filter);
    if (words.empty())
        return true;
    const CString lower = Lower(department);
    return std::any_of(words.begin(), words.end(), [&](const CString& word) { return lower.Find(word) >= 0; });
}

CString CDlgAgentStatus::ToggleDepartment(const CString& filter, const CString& department)
{
    if (IsDepartmentSelected(filter, department)) {
        CString rebuilt;
        for (const CString& part : QorAgentFilterWords(filter, false)) {
            if (part.CompareNoCase(department) == 0)
                continue;
            if (!rebuilt.IsEmpty())
                rebuilt += L";";
            rebuilt += part;
        }
        return rebuilt;
    }
    return filter.IsEmpty() ? department : filter + L";" + department;
}

void CDlgAgentStatus::OnRclickListStatus(NMHDR* pNMHDR, LRESULT* pResult)
{
    (void)pNMHDR;
    *pResult = 0;
    CPoint at;
    ::GetCursorPos(&at);
    const zun::CArrayDep& departments = m_pAgents->GetDepartments();
    for (;;) {
        UpdateData(TRUE);
        CMenu menu;
        menu.CreatePopupMenu();
        for (INT_PTR i = 0; i < departments.GetSize(); ++i)
            menu.AppendMenu(MF_STRING | (IsDepartmentSelected(m_list.GetFilterText(), departments[i]) ? MF_CHECKED : 0),
                            static_cast<UINT_PTR>(i + 1), departments[i]);
        const int chosen = static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, this, nullptr));
        if (chosen <= 0 || chosen > departments.GetSize())
            return;
        m_list.SetFilterText(ToggleDepartment(m_list.GetFilterText(), departments[chosen - 1]));
        UpdateData(FALSE);
        OnChangeEditOnlyFields();
    }
}
