#include "sharedcore/dialogs/dlgagentstate.h"

#include <cwchar>

#include "platform/ui/msgmap.h"
#include "platform/ui/shell.h"

namespace {

enum : UINT { kColumnState = 0, kColumnBackground = 1, kColumnText = 2 };

}  // namespace

BEGIN_MESSAGE_MAP(CAgentStateListCtrl, CQorOwnDataListCtrl)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void CAgentStateListCtrl::Initialize()
{
    CQorReportListColumnDescArray columns;
    const struct {
        UINT id;
        const wchar_t* caption;
        int width;
    } table[] = {{kColumnState, L"State", 150}, {kColumnBackground, L"Background", 100}, {kColumnText, L"Text", 100}};
    for (const auto& c : table) {
        CQorReportListColumnDesc column(c.id, c.caption);
        column.m_nWidth = c.width;
        columns.Add(column);
    }
    CQorReportListCtrl::Initialize(columns, L"CDlgAgentState", 4);
    SetItemCountEx(GetItemsCount(), 0);
}

CQorSharedState* CAgentStateListCtrl::State(int row) const
{
    if (m_pStates == nullptr || row < 0 || row >= m_pStates->GetSize())
        return nullptr;
    return m_pStates->GetAt(row).get();
}

int CAgentStateListCtrl::GetItemsCount()
{
    return m_pStates ? static_cast<int>(m_pStates->GetSize()) : 0;
}

CString CAgentStateListCtrl::GetCellText(UINT columnId, int row) const
{
    const CQorSharedState* state = State(row);
    if (state == nullptr)
        return CString();
    return columnId == kColumnState ? state->GetName() : CString(L"...");
}

BOOL CAgentStateListCtrl::OnGetSubItemColors(int row, UINT columnId, COLORREF& text, COLORREF& background) const
{
    const CQorSharedState* state = State(row);
    if (state == nullptr)
        return FALSE;
    switch (columnId) {
    case kColumnState:
        text = state->GetTextColor();
        background = state->GetBkColor();
        return TRUE;
    case kColumnBackground:
        text = background = state->GetBkColor();
        return TRUE;
    case kColumnText:
        text = background = state->GetTextColor();
        return TRUE;
    default:
        return FALSE;
    }
}

LONGLONG CAgentStateListCtrl::GetCurrentColor(int row, int column) const
{
    const CQorSharedState* state = State(row);
    if (state == nullptr)
        return -1;
    if (column == static_cast<int>(kColumnBackground))
        return state->GetBkColor();
    if (column == static_cast<int>(kColumnText))
        return state->GetTextColor();
    return -1;
}

bool CAgentStateListCtrl::OnCellEditComplete(int row, int column, const CString& text)
{
    CQorSharedState* state = State(row);
    if (state == nullptr || (column != static_cast<int>(kColumnBackground) && column != static_cast<int>(kColumnText)))
        return false;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.GetString(), &end, 10);
    if (end == text.GetString())
        return false;
    if (column == static_cast<int>(kColumnBackground))
        state->SetBkColor(static_cast<DWORD>(value));
    else
        state->SetTextColor(static_cast<DWORD>(value));
    CRect rect;
    if (GetItemRect(row, rect, LVIR_BOUNDS))
        InvalidateRect(&rect, FALSE);
    return true;
}

bool CAgentStateListCtrl::EditColor(int row, int column)
{
    const LONGLONG current = GetCurrentColor(row, column);
    if (current < 0)
        return false;
    CColorDialog chooser(static_cast<COLORREF>(current), 0, this);
    if (chooser.DoModal() != IDOK || chooser.GetColor() == static_cast<COLORREF>(current))
        return false;
    CString text;
    text.Format(L"%lld", static_cast<long long>(chooser.GetColor()));
    return OnCellEditComplete(row, column, text);
}

void CAgentStateListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    SubItemHitTest(&hit);
    if (hit.iItem >= 0 && IsWindowEnabled() && EditColor(hit.iItem, hit.iSubItem))
        return;
    CQorOwnDataListCtrl::OnLButtonDblClk(nFlags, point);
}

// ------------------------------------------------------------ CDlgAgentState

CDlgAgentState::CDlgAgentState(CSystemSettings* record, UINT id, CWnd* sheet, bool readOnly)
    : CDlgSystemSettingsPage(record, id, sheet, readOnly), m_list(&record->m_ASSettings)
{
}

void CDlgAgentState::DoDataExchange(CDataExchange* pDX)
{
    CDlgQorSettingsPageBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_AGENT_STATE_LIST, m_list);
}

BOOL CDlgAgentState::OnInitDialog()
{
    CDlgQorSettingsPageBase::OnInitDialog();
    m_list.Initialize();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    if (m_bReadOnly)
        m_list.EnableWindow(FALSE);
    m_list.ShowWindow(SW_SHOW);
    AddAnchor(IDC_ZUN_AGENT_STATE_LIST, __RDA_LT, __RDA_RB);
    return TRUE;
}
