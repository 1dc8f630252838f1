#include "sharedcore/dialogs/zuntracewnd.h"

#include "platform/ui/msgmap.h"
#include "platform/uiservice.h"
#include "sharedcore/dialogs/commandprofile.h"

namespace {

constexpr UINT kRichEditID = 1;
constexpr COLORREF kDefaultTextColor = RGB(25, 25, 150);

}  // namespace

CZunLogWndDataArray& GetZunTraceLines()
{
    static CZunLogWndDataArray lines(CZunTraceWnd::kMaxLines + 1);
    return lines;
}

BEGIN_MESSAGE_MAP(CZunTraceWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_NOTIFY(EN_SELCHANGE, kRichEditID, &CZunTraceWnd::OnSelChange)
    ON_COMMAND(ID_ZUN_TRACE_CLEAR_CONTENT, &CZunTraceWnd::OnClearcontent)
    ON_UPDATE_COMMAND_UI(ID_ZUN_TRACE_CLEAR_CONTENT, &CZunTraceWnd::OnUpdateClearcontent)
    ON_COMMAND(ID_ZUN_TRACE_COPY_SELECTION, &CZunTraceWnd::OnCopySelection)
    ON_UPDATE_COMMAND_UI(ID_ZUN_TRACE_COPY_SELECTION, &CZunTraceWnd::OnUpdateCopySelection)
END_MESSAGE_MAP()

CZunTraceWnd::CZunTraceWnd()
{
    m_wndToolBar.m_bNoRedocking = true;
}

CZunTraceWnd::~CZunTraceWnd() = default;

int CZunTraceWnd::Create(CWnd* parent)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    const CRect rect(cx / 4, cy / 4, cx / 4 + cx / 2, cy / 4 + cy / 2);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                        WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CFrameWnd::Create(nullptr, L"Log View", style, rect, parent);
}

int CZunTraceWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    JoinSharedCoreCommandProfile(GetSafeHwnd());
    RegisterSharedCoreCommand(ID_ZUN_TRACE_COPY_SELECTION, L"Copy selection");
    RegisterSharedCoreCommand(ID_ZUN_TRACE_CLEAR_CONTENT, L"Clear content");
    const DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE | WS_HSCROLL | WS_VSCROLL |
                            ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_TABSTOP;
    if (!m_wndRichEdit.Create(editStyle, CRect(0, 32, 100, 100), this, kRichEditID))
        return -1;
    m_wndRichEdit.SetEventMask(m_wndRichEdit.GetEventMask() | ENM_SELCHANGE);
    // The control's default limit (32K characters) would silently drop lines
    // long before the line cap: room for the cap's longest lines instead.
    m_wndRichEdit.LimitText(static_cast<long>(kMaxLines) * kFormatBuffer);
    // A bar that stays put has no gripper to drag it by and no fly-by help.
    DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    if (!m_wndToolBar.m_bNoRedocking)
        barStyle |= CBRS_GRIPPER | CBRS_FLYBY;
    if (!m_wndToolBar.Create(L"ToolBar", this, IDR_ZUN_TRACE_TOOLBAR, barStyle))
        return -1;
    const UINT buttons[] = {ID_ZUN_TRACE_COPY_SELECTION, ID_ZUN_TRACE_CLEAR_CONTENT};
    if (!m_wndToolBar.SetButtons(buttons, 2))
        return -1;
    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = kDefaultTextColor;
    m_wndRichEdit.SetDefaultCharFormat(format);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    m_bFollowEnd = false;
    m_wndRichEdit.SetOptions(ECOOP_XOR, ECO_SAVESEL);
    m_wndRichEdit.HideSelection(TRUE, FALSE);
    m_wndRichEdit.SetFocus();
    return 0;
}

void CZunTraceWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    if (!m_wndToolBar.GetSafeHwnd() || !m_wndRichEdit.GetSafeHwnd())
        return;
    CRect bar;
    m_wndToolBar.GetWindowRect(&bar);
    const int top = bar.Height();
    const int bx = ::GetSystemMetrics(SM_CXBORDER);
    const int by = ::GetSystemMetrics(SM_CYBORDER);
    m_wndToolBar.MoveWindow(0, 0, cx, top);
    m_wndRichEdit.MoveWindow(bx, top, cx - 2 * bx, cy - top - by);
}

void CZunTraceWnd::OnClose()
{
    ShowWindow(SW_HIDE);
}

void CZunTraceWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CFrameWnd::OnShowWindow(bShow, nStatus);
    if (bShow)
        StartTimerRefresh();
    else
        StopTimerRefresh();
}

void CZunTraceWnd::OnDestroy()
{
    StopTimerRefresh();
    LeaveSharedCoreCommandProfile(GetSafeHwnd());
    CFrameWnd::OnDestroy();
}

void CZunTraceWnd::StartTimerRefresh()
{
    if (m_nTimer == 0 && m_hWnd)
        m_nTimer = SetTimer(kTimerID, kTimerMs, nullptr);
}

void CZunTraceWnd::StopTimerRefresh()
{
    if (m_nTimer != 0 && m_hWnd)
        KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CZunTraceWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerID) {
        CFrameWnd::OnTimer(nIDEvent);
        return;
    }
    RefreshNow();
}

void CZunTraceWnd::FormatMessageW(const CBasicLogLine& line, CString& text, COLORREF& color)
{
    const CLogLevelInfo& level = GetQorLogLevelInfo(line.GetLogLevel());
    text.Format(L"%s %010u -> %s:%s|%s", line.GetTime().Format(L"%H:%M:%S").GetString(),
                static_cast<unsigned>(line.GetTick()), level.GetLevelName().GetString(),
                line.GetLogWriter().GetString(), line.GetFormattedMessage().GetString());
    // The line ends inside the formatting buffer, whatever its length.
    if (text.GetLength() > kFormatBuffer - 3)
        text = text.Left(kFormatBuffer - 3);
    text += L"\r\n";
    color = static_cast<COLORREF>(level.GetColor());
}

void CZunTraceWnd::RefreshNow()
{
    if (!m_wndRichEdit.GetSafeHwnd())
        return;
    CZunLogWndDataArray::Queue lines = GetZunTraceLines().GetItems();
    if (lines.empty())
        return;
    const bool timer = m_nTimer != 0;
    StopTimerRefresh();
    long start = 0, end = 0;
    m_wndRichEdit.GetSel(start, end);
    m_bRefreshing = true;
    const int total = m_wndRichEdit.GetLineCount();
    CRect client;
    m_wndRichEdit.GetClientRect(&client);
    const int lastVisible = static_cast<int>(
        m_wndRichEdit.LineFromChar(m_wndRichEdit.CharFromPos(CPoint(client.right - 1, client.bottom - 1))));
    const bool endInView = lastVisible >= total - 1;
    m_wndRichEdit.SetRedraw(FALSE);
    while (!lines.empty()) {
        CString text;
        COLORREF color = 0;
        FormatMessageW(lines.front(), text, color);
        AddMessage(text, color);
        lines.pop();
    }
    if (m_bFollowEnd) {
        const long length = m_wndRichEdit.GetTextLength();
        m_wndRichEdit.SetSel(length, length);
    } else {
        m_wndRichEdit.SetSel(start, end);
    }
    m_wndRichEdit.SetRedraw(TRUE);
    if (endInView || m_bFollowEnd)
        m_wndRichEdit.Invalidate();
    m_bRefreshing = false;
    if (timer)
        StartTimerRefresh();
}

void CZunTraceWnd::AddMessage(const CString& text, COLORREF color)
{
    if (!m_wndRichEdit.GetSafeHwnd())
        return;
    if (++m_nLines > kMaxLines) {
        m_wndRichEdit.SetSel(0, -1);
        m_nLines = 1;
    } else {
        const long length = m_wndRichEdit.GetTextLength();
        m_wndRichEdit.SetSel(length, length);
    }
    SetSelectionColor(color);
    m_wndRichEdit.ReplaceSel(text);
}

void CZunTraceWnd::SetSelectionColor(COLORREF color)
{
    CHARFORMAT format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.dwEffects = 0;
    format.crTextColor = color;
    m_wndRichEdit.SetSelectionCharFormat(format);
}

void CZunTraceWnd::OnSelChange(NMHDR* pNMHDR, LRESULT* pResult)
{
    (void)pNMHDR;
    *pResult = 0;
    if (m_bRefreshing)
        return;
    long start = 0, end = 0;
    m_wndRichEdit.GetSel(start, end);
    m_bFollowEnd = start >= m_wndRichEdit.GetTextLength();
}

void CZunTraceWnd::ClearWindow()
{
    if (m_wndRichEdit.GetSafeHwnd())
        m_wndRichEdit.SetWindowText(L"");
    m_nLines = 0;
}

void CZunTraceWnd::OnClearcontent()
{
    if (AfxMessageBox(L"Clear window content ?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        ClearWindow();
}

void CZunTraceWnd::OnUpdateClearcontent(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nLines > 0);
}

void CZunTraceWnd::OnCopySelection()
{
    long start = 0, end = 0;
    m_wndRichEdit.GetSel(start, end);
    if (start == end)
        m_wndRichEdit.SetSel(0, -1);
    m_wndRichEdit.Copy();
}

void CZunTraceWnd::OnUpdateCopySelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nLines > 0);
}

BOOL CZunTraceWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        (pMsg->wParam == VK_INSERT || pMsg->wParam == 'C')) {
        OnCopySelection();
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}
