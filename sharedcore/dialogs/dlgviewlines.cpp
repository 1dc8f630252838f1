#include "sharedcore/dialogs/dlgviewlines.h"

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/timeutil.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgmap.h"
#include "sharedcore/framework/zunenums.h"

namespace {

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString Signalization(int protocol, int value)
{
    CString text;
    if (protocol == 5)
        text.Format(L"ISDN %d", value);
    else if (protocol == 6)
        text.Format(L"GC %d", value);
    else
        text.Format(L"PROTO %d -> %d", protocol, value);
    return text;
}

CString LineStatus(const CLineInputStateBase& state)
{
    const int blocking = state.m_blockStatus.GetBlockingType();
    if (state.m_nLineStatus == 1 && blocking != 9)
        return GetLineStateString(blocking);
    return GetLineStateString(state.m_nLineStatus);
}

CString CallTime(const CLineInputStateBase& state)
{
    if (state.m_nCallStatus == 0)
        return CString();
    const DWORD seconds = static_cast<DWORD>(::GetTickCount() - state.m_dwCallStartTick) / 1000;
    CString text;
    text.Format(L"%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

// ------------------------------------------------------------ CViewLinesListCtrl

using CViewLinesListBase = CQorArrayListCtrl<CLineInputStateBase, CLineInputStateBaseArraySorted>;

BEGIN_MESSAGE_MAP(CViewLinesListCtrl, CViewLinesListBase)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CViewLinesListCtrl::Initialize()
{
    if (!GetSafeHwnd())
        return;
    const wchar_t* captions[ZUN_LINE_COLUMN_COUNT] = {L"No",          L"Line",           L"CallStatus",
                                                      L"VOX",         L"CallType",       L"Status",
                                                      L"Signalization", L"Connections",  L"ANI-DNIS-Queue",
                                                      L"Script Command", L"Time"};
    CQorReportListColumnDescArray columns;
    for (UINT id = 0; id < ZUN_LINE_COLUMN_COUNT; ++id)
        columns.Add(CQorReportListColumnDesc(id, captions[id]));
    SetItemsHeightRatio(2.0);
    CQorReportListCtrl::Initialize(columns, L"ViewLinesListCtrl", 0);
}

CString CViewLinesListCtrl::GetCellDataText(UINT columnId, const ItemPtr& item) const
{
    if (!item)
        return CString();
    const CLineInputStateBase& s = *item;
    switch (columnId) {
    case ZUN_LINE_COL_NO:
        return Number(s.m_nLineNumber);
    case ZUN_LINE_COL_LINE:
        return s.m_strLineName;
    case ZUN_LINE_COL_CALL_STATUS:
        return s.m_nCallStatus == 0 ? CString() : ToString(static_cast<TELEPHONY_STATE>(s.m_nCallStatus));
    case ZUN_LINE_COL_VOX:
        return s.m_nVOXChannel == -1 ? CString() : Number(s.m_nVOXChannel);
    case ZUN_LINE_COL_CALL_TYPE:
        return s.m_strCallType;
    case ZUN_LINE_COL_STATUS:
        return LineStatus(s);
    case ZUN_LINE_COL_SIGNALIZATION:
        return Signalization(s.m_nSignalingProtocol, s.m_nProtocolValue);
    case ZUN_LINE_COL_CONNECTIONS:
        return s.m_strConnections;
    case ZUN_LINE_COL_ANI_DNIS_QUEUE:
        return s.m_strAniDnisQueue;
    case ZUN_LINE_COL_SCRIPT_COMMAND:
        return s.m_strScriptCommand;
    case ZUN_LINE_COL_TIME:
        return CallTime(s);
    default:
        return CString();
    }
}

int CViewLinesListCtrl::CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const
{
    (void)columnId;
    const int x = a ? a->m_nLineNumber : -1;
    const int y = b ? b->m_nLineNumber : -1;
    return x < y ? -1 : x > y ? 1 : 0;
}

void CViewLinesListCtrl::RepaintCell(int row, UINT columnId)
{
    m_lastRepainted.push_back(columnId);
    if (!GetSafeHwnd())
        return;
    const int position = GetColumnItem(columnId);
    CRect cell;
    if (position >= 0 && GetSubItemRect(row, position, LVIR_BOUNDS, cell))
        InvalidateRect(&cell, FALSE);
}

int CViewLinesListCtrl::UpdateLineState(const CLineInputStateBasePtr& state)
{
    if (!state || state->m_nLineNumber < 0)
        return 0;
    for (INT_PTR i = 0; i < Count(); ++i)
        if (m_items[i] && m_items[i]->m_nLineNumber == state->m_nLineNumber)
            return UpdateLineState(state, m_items[i], static_cast<int>(i));
    CLineInputStateBaseArraySorted sorted;
    for (INT_PTR i = 0; i < Count(); ++i)
        sorted.Add(m_items[i]);
    sorted.Add(state);
    SetListItems(sorted, 1, 1);
    return 1;
}

int CViewLinesListCtrl::UpdateLineState(const CLineInputStateBasePtr& state, int index)
{
    if (index >= 0 && index < Count() && m_items[index])
        return UpdateLineState(state, m_items[index], index);
    return UpdateLineState(state);
}

int CViewLinesListCtrl::UpdateLineState(const CLineInputStateBasePtr& state, const CLineInputStateBasePtr& row,
                                        int index)
{
    if (!state || !row || state->m_nLineNumber != row->m_nLineNumber)
        return 0;
    m_lastRepainted.clear();
    CLineInputStateBase& r = *row;
    const CLineInputStateBase& s = *state;
    if (r.m_strLineName != s.m_strLineName) {
        r.m_strLineName = s.m_strLineName;
        RepaintCell(index, ZUN_LINE_COL_LINE);
    }
    if (r.m_nVOXChannel != s.m_nVOXChannel) {
        r.m_nVOXChannel = s.m_nVOXChannel;
        RepaintCell(index, ZUN_LINE_COL_VOX);
    }
    if (r.m_strCallType != s.m_strCallType) {
        r.m_strCallType = s.m_strCallType;
        RepaintCell(index, ZUN_LINE_COL_CALL_TYPE);
    }
    if (r.m_nLineStatus != s.m_nLineStatus || !(r.m_blockStatus == s.m_blockStatus)) {
        r.m_nLineStatus = s.m_nLineStatus;
        r.m_blockStatus = s.m_blockStatus;
        RepaintCell(index, ZUN_LINE_COL_STATUS);
    }
    if (r.m_nSignalingProtocol != s.m_nSignalingProtocol || r.m_nProtocolValue != s.m_nProtocolValue) {
        r.m_nSignalingProtocol = s.m_nSignalingProtocol;
        r.m_nProtocolValue = s.m_nProtocolValue;
        RepaintCell(index, ZUN_LINE_COL_SIGNALIZATION);
    }
    if (r.m_strConnections != s.m_strConnections) {
        r.m_strConnections = s.m_strConnections;
        RepaintCell(index, ZUN_LINE_COL_CONNECTIONS);
    }
    if (r.m_strAniDnisQueue != s.m_strAniDnisQueue) {
        r.m_strAniDnisQueue = s.m_strAniDnisQueue;
        RepaintCell(index, ZUN_LINE_COL_ANI_DNIS_QUEUE);
    }
    if (r.m_strScriptCommand != s.m_strScriptCommand) {
        r.m_strScriptCommand = s.m_strScriptCommand;
        RepaintCell(index, ZUN_LINE_COL_SCRIPT_COMMAND);
    }
    if (r.m_nCallStatus != s.m_nCallStatus) {
        r.m_nCallStatus = s.m_nCallStatus;
        r.m_dwCallStartTick = s.m_dwCallStartTick;
        RepaintCell(index, ZUN_LINE_COL_CALL_STATUS);
        RepaintCell(index, ZUN_LINE_COL_TIME);
    } else if (r.m_nCallStatus != 0) {
        r.m_dwCallStartTick = s.m_dwCallStartTick;
        RepaintCell(index, ZUN_LINE_COL_TIME);
    }
    return 1;
}

void CViewLinesListCtrl::StartRefreshTimer()
{
    if (GetSafeHwnd() && m_nRefreshTimer == 0 && SetTimer(kRefreshTimer, 1000, nullptr) != 0)
        m_nRefreshTimer = kRefreshTimer;
}

void CViewLinesListCtrl::StopRefreshTimer()
{
    if (m_nRefreshTimer != 0 && GetSafeHwnd())
        KillTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
}

void CViewLinesListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRefreshTimer || m_nRefreshTimer == 0) {
        CViewLinesListBase::OnTimer(nIDEvent);
        return;
    }
    for (INT_PTR i = 0; i < Count(); ++i)
        if (m_items[i] && m_items[i]->m_nCallStatus != 0) {
            const int position = GetColumnItem(ZUN_LINE_COL_TIME);
            CRect cell;
            if (position >= 0 && GetSubItemRect(static_cast<int>(i), position, LVIR_BOUNDS, cell))
                InvalidateRect(&cell, FALSE);
        }
}

void CViewLinesListCtrl::OnDestroy()
{
    StopRefreshTimer();
    CViewLinesListBase::OnDestroy();
}

// ------------------------------------------------------------ CDlgViewLinesBase

BEGIN_MESSAGE_MAP(CDlgViewLinesBase, CExtNCW<CQorResizableDialog>)
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
    ON_NOTIFY(NM_RCLICK, IDC_ZUN_LINES_LIST, &CDlgViewLinesBase::OnNMRclickListLines)
    ON_BN_CLICKED(IDC_ZUN_LINES_DIAL, &CDlgViewLinesBase::OnBnClickedButtonDial)
    ON_BN_CLICKED(IDC_ZUN_LINES_VIEW_SCRIPT, &CDlgViewLinesBase::OnBnClickedButtonViewscript)
    ON_EN_KILLFOCUS(IDC_ZUN_LINES_ANI, &CDlgViewLinesBase::OnEnKillfocusEditANI)
    ON_EN_KILLFOCUS(IDC_ZUN_LINES_DNIS, &CDlgViewLinesBase::OnEnKillfocusEditDNIS)
    ON_BN_CLICKED(IDC_ZUN_LINES_LAST_DNIS, &CDlgViewLinesBase::OnLastDNIS)
    ON_BN_CLICKED(IDC_ZUN_LINES_LAST_ANI, &CDlgViewLinesBase::OnLastANI)
END_MESSAGE_MAP()

CDlgViewLinesBase::CDlgViewLinesBase(CWnd* parent) : CExtNCW<CQorResizableDialog>(IDD_ZUN_VIEW_LINES, parent)
{
}

void CDlgViewLinesBase::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CQorResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ZUN_LINES_LIST, m_list);
    DDX_Control(pDX, IDC_ZUN_LINES_SCRIPT, m_comboScripts);
    DDX_Control(pDX, IDC_ZUN_LINES_ANI, m_editANI);
    DDX_Text(pDX, IDC_ZUN_LINES_ANI, m_strANI);
    DDX_Control(pDX, IDC_ZUN_LINES_DNIS, m_editDNIS);
    DDX_Text(pDX, IDC_ZUN_LINES_DNIS, m_strDNIS);
}

BOOL CDlgViewLinesBase::OnInitDialog()
{
    CExtNCW<CQorResizableDialog>::OnInitDialog();
    m_list.Initialize();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (CanManageLines()) {
        const BOOL scripts = CanEditScripts() ? TRUE : FALSE;
        m_comboScripts.EnableWindow(scripts);
        if (CWnd* view = GetDlgItem(IDC_ZUN_LINES_VIEW_SCRIPT))
            view->EnableWindow(scripts);
    } else {
        for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            child->EnableWindow(FALSE);
        m_list.EnableWindow(TRUE);
        for (CWnd* child = m_list.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            child->EnableWindow(TRUE);
    }
    AddAnchor(IDC_ZUN_LINES_LIST, __RDA_LT, __RDA_RB);
    EnableSaveRestore(L"CDlgViewLinesBase_v1");
    CString folder = CCurrentAppVersion::GetInstance().GetIniFullPath();
    const int slash = folder.ReverseFind(L'/');
    folder = slash >= 0 ? folder.Left(slash + 1) : CString();
    m_lastDNIS.SetFileName(folder + L"LastDNIS.txt");
    m_lastANI.SetFileName(folder + L"LastANI.txt");
    m_lastDNIS.LoadFile();
    m_lastANI.LoadFile();
    return TRUE;
}

void CDlgViewLinesBase::PostNcDestroy()
{
    CExtNCW<CQorResizableDialog>::PostNcDestroy();
    if (DeletesItself())
        delete this;
}

void CDlgViewLinesBase::OnCancel()
{
    m_list.SetFocus();
    ShowWindow(SW_HIDE);
}

void CDlgViewLinesBase::OnClose()
{
    OnCancel();
}

void CDlgViewLinesBase::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CExtNCW<CQorResizableDialog>::OnShowWindow(bShow, nStatus);
    if (bShow) {
        FillComboScripts();
        FillListLines();
    }
}

void CDlgViewLinesBase::UpdateLineState(const CLineInputStateBasePtr& state)
{
    if (m_list.GetSafeHwnd())
        m_list.UpdateLineState(state);
}

void CDlgViewLinesBase::RemoveAll()
{
    m_list.RemoveAllItems(1);
}

int CDlgViewLinesBase::SetLinesDialogData(const CArray<CLineInputStateBasePtr>* states)
{
    if (!m_hWnd || states == nullptr)
        return 0;
    if (!IsWindowVisible())
        return 1;
    bool applied = states->GetSize() == m_list.GetItemCount();
    for (INT_PTR i = 0; applied && i < states->GetSize(); ++i) {
        CLineInputStateBasePtr row;
        applied = m_list.GetListItem(static_cast<int>(i), row) &&
                  m_list.UpdateLineState((*states)[i], row, static_cast<int>(i)) != 0;
    }
    if (applied)
        return 1;
    CLineInputStateBaseArraySorted sorted;
    for (INT_PTR i = 0; i < states->GetSize(); ++i)
        sorted.Add((*states)[i]);
    m_list.SetListItems(sorted, 1, 1);
    return 1;
}

void CDlgViewLinesBase::OnNMRclickListLines(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!CanManageLines())
        return;
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    const int row = click != nullptr ? click->iItem : -1;
    CLineInputStateBasePtr state;
    if (row < 0 || !(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) || !m_list.GetListItem(row, state) ||
        !state)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ZUN_LINE_CMD_FORCE_CLOSE, L"Force close");
    menu.AppendMenu(MF_STRING, ZUN_LINE_CMD_BLOCK, L"Block channel");
    menu.AppendMenu(MF_STRING, ZUN_LINE_CMD_UNBLOCK, L"UnBlock channel");
    menu.AppendMenu(MF_STRING, ZUN_LINE_CMD_RESET, L"Reset channel");
    if (state->m_blockStatus.m_nBoardCode == 966)
        menu.AppendMenu(MF_STRING, ZUN_LINE_CMD_BLOCK_BOARD, L"Try Block Board");
    else if (state->m_blockStatus.m_nBoardCode == 965)
        menu.AppendMenu(MF_STRING, ZUN_LINE_CMD_UNBLOCK_BOARD, L"Try Unblock Board");
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const int command =
        static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, cursor.x, cursor.y, this, nullptr));
    if (command > 0)
        OnPopupCommand(command, row);
}

void CDlgViewLinesBase::OnBnClickedButtonDial()
{
    if (!UpdateData(TRUE))
        return;
    DialLines();
    if (m_lastDNIS.AddEntry(m_strDNIS))
        m_lastDNIS.SaveToFile();
    if (m_lastANI.AddEntry(m_strANI))
        m_lastANI.SaveToFile();
}

void CDlgViewLinesBase::OnBnClickedButtonViewscript()
{
    Viewscript();
}

void CDlgViewLinesBase::OnEnKillfocusEditANI()
{
    if (!UpdateData(TRUE))
        return;
    CUtils::RemoveNotAllowableCharactersFromPhone(m_strANI);
    UpdateData(FALSE);
}

void CDlgViewLinesBase::OnEnKillfocusEditDNIS()
{
    if (!UpdateData(TRUE))
        return;
    CUtils::RemoveNotAllowableCharactersFromPhone(m_strDNIS);
    UpdateData(FALSE);
}

void CDlgViewLinesBase::ChooseFromHistory(const CLastNumbers& history, CString& target, int buttonId)
{
    if (history.GetSize() == 0)
        return;
    UpdateData(TRUE);
    CMenu menu;
    menu.CreatePopupMenu();
    for (INT_PTR i = history.GetSize() - 1; i >= 0; --i)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), history[i]);
    CRect button;
    if (CWnd* wnd = GetDlgItem(buttonId))
        wnd->GetWindowRect(&button);
    const int chosen =
        static_cast<int>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, button.left, button.bottom, this, nullptr));
    if (chosen <= 0 || chosen > history.GetSize())
        return;
    target = history[chosen - 1];
    UpdateData(FALSE);
}

void CDlgViewLinesBase::OnLastDNIS()
{
    ChooseFromHistory(m_lastDNIS, m_strDNIS, IDC_ZUN_LINES_LAST_DNIS);
}

void CDlgViewLinesBase::OnLastANI()
{
    ChooseFromHistory(m_lastANI, m_strANI, IDC_ZUN_LINES_LAST_ANI);
}
