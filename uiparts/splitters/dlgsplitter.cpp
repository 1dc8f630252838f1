#include "uiparts/splitters/dlgsplitter.h"

#include <algorithm>

#include "platform/ui/extcmdicon.h"

// --- the engine dialog

CDlgSplitter::CDlgSplitter(UINT templateId, CWnd* parent)
    : CQorResizableDialog(templateId, parent, true), m_pParentWnd(parent)
{
}

CDlgSplitter::~CDlgSplitter() = default;

BOOL CDlgSplitter::CreateDlg()
{
    if (!CQorResizableDialog::Create(m_pParentWnd))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    SetLastClientRect(client);
    return TRUE;
}

BOOL CDlgSplitter::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    ShowSizeGrip(FALSE);
    CRect client;
    GetClientRect(&client);
    InitializeComponents(client);
    SetLastClientRect(client);
    return TRUE;
}

BOOL CDlgSplitter::LoadWindowInfo()
{
    CQorSplitterBar* bar = GetSplitterBar();
    if (bar == nullptr)
        return FALSE;
    const int minimized = static_cast<int>(ReadIntValue(QOR_STATE_SPLITTERMINMAX, 0));
    const double percent = ReadDoubleValue(QOR_STATE_SPLITTERPERCENT, 1.0);
    const int position = static_cast<int>(ReadIntValue(QOR_STATE_SPLITTERPOS, 0));
    bar->Init(position, minimized, percent);
    return TRUE;
}

BOOL CDlgSplitter::SaveWindowInfo()
{
    CQorSplitterBar* bar = GetSplitterBar();
    if (bar == nullptr)
        return FALSE;
    WriteIntValue(QOR_STATE_SPLITTERMINMAX, bar->IsMinimized() ? 1 : 0);
    WriteDoubleValue(QOR_STATE_SPLITTERPERCENT, bar->GetSplitterPercent());
    const CRect r = bar->GetRectInParent();
    WriteIntValue(QOR_STATE_SPLITTERPOS, bar->IsVertical() ? r.left : r.top);
    return TRUE;
}

LRESULT CDlgSplitter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        const LRESULT result = CQorResizableDialog::WindowProc(message, wParam, lParam);
        Resize();
        return result;
    }
    if (message == WM_DESTROY) {
        if (m_bDestroyChildren)
            DestroyEngine();
    }
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}

// --- the pane holder

CDlgPaneHolder::CDlgPaneHolder(UINT templateId, CWnd* parent, bool sideBySide)
    : CQorResizableDialog(templateId, parent, true), m_bSideBySide(sideBySide)
{
}

CDlgPaneHolder::~CDlgPaneHolder() = default;

BOOL CDlgPaneHolder::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    if (m_nRows <= 0 || m_nColumns <= 0 || !PreparePanes() || m_panes.GetSize() != m_nRows * m_nColumns)
        return FALSE;
    if (!m_container.Create(m_nRows, m_nColumns, *this, m_bSideBySide, 0x56010000, kContainerId))
        return FALSE;
    CRect c;
    GetClientRect(&c);
    const int w = c.Width() / m_nColumns;
    const int h = c.Height() / m_nRows;
    auto place = [&](int r, int col) {
        CWnd* pane = m_panes[r * m_nColumns + col];
        if (pane == nullptr)
            return;
        pane->MoveWindow(c.left + col * w, c.top + r * h, w, h, TRUE);
        m_container.AddPane(r, col, pane);
    };
    if (m_bSideBySide) {
        for (int r = 0; r < m_nRows; ++r)
            for (int col = 0; col < m_nColumns; ++col)
                place(r, col);
    } else {
        for (int col = 0; col < m_nColumns; ++col)
            for (int r = 0; r < m_nRows; ++r)
                place(r, col);
    }
    m_container.MoveWindow(&c, TRUE);
    m_container.RecalcLayout();
    AddAnchor(m_container.GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    return TRUE;
}

void CDlgPaneHolder::HideColumn(int column)
{
    if (m_container.GetSafeHwnd())
        m_container.HideColumn(column);
}

void CDlgPaneHolder::ShowColumn(int column)
{
    if (m_container.GetSafeHwnd())
        m_container.ShowColumn(column);
}

void CDlgPaneHolder::HideRow(int row)
{
    if (m_container.GetSafeHwnd())
        m_container.HideRow(row);
}

void CDlgPaneHolder::ShowRow(int row)
{
    if (m_container.GetSafeHwnd())
        m_container.ShowRow(row);
}

BOOL CDlgPaneHolder::IsColumnVisible(int column) const
{
    return m_container.GetSafeHwnd() ? m_container.IsColumnVisible(column) : FALSE;
}

BOOL CDlgPaneHolder::IsRowVisible(int row) const
{
    return m_container.GetSafeHwnd() ? m_container.IsRowVisible(row) : FALSE;
}

void CDlgPaneHolder::ToggleColumn(int column)
{
    if (!m_container.GetSafeHwnd())
        return;
    if (IsColumnVisible(column))
        HideColumn(column);
    else
        ShowColumn(column);
}

void CDlgPaneHolder::ToggleRow(int row)
{
    if (!m_container.GetSafeHwnd())
        return;
    if (IsRowVisible(row))
        HideRow(row);
    else
        ShowRow(row);
}

LRESULT CDlgPaneHolder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        ReleasePanes();
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}

// --- the thin frame

BOOL CQorThinFrame::Create(CWnd* parent, UINT id)
{
    return CWnd::Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

BOOL CQorThinFrame::CreateDynamicThinFrame(CWnd* control)
{
    if (control == nullptr || control->GetParent() == nullptr)
        return FALSE;
    auto* frame = new CQorThinFrame();
    if (!frame->Create(control->GetParent(), static_cast<UINT>(control->GetDlgCtrlID()))) {
        delete frame;
        return FALSE;
    }
    control->SetParent(frame);
    frame->m_bAutoDelete = TRUE;
    return TRUE;
}

LRESULT CQorThinFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            // Where the window layer keeps no non-client area, the border is
            // drawn inside the client area and the child sits within it.
            const int inset = BorderInClient() ? 2 : 0;
            if (CWnd* child = GetWindow(GW_CHILD))
                child->MoveWindow(inset, inset, std::max(0, LOWORD(lParam) - 2 * inset),
                                  std::max(0, HIWORD(lParam) - 2 * inset), FALSE);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        return 0;
    case WM_SETFOCUS:
        if (CWnd* child = GetWindow(GW_CHILD)) {
            child->SetFocus();
            return 0;
        }
        break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
        if (BorderInClient()) {
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            const COLORREF face = g_PaintManager->GetColor(COLOR_BTNFACE, this);
            const COLORREF edge = g_PaintManager->GetColor(COLOR_BTNSHADOW, this);
            dc.FillSolidRect(&r, face);
            dc.Draw3dRect(&r, edge, edge);
            return 0;
        }
        break;
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r) {
            // With wParam set the first of the proposed rectangles.
            r->left += 2;
            r->top += 2;
            r->right -= 2;
            r->bottom -= 2;
        }
        return 0;
    }
    case WM_NCPAINT: {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        ClientToScreen(&client);
        if (window == client)
            return 0;
        CWindowDC dc(this);
        CRect r(0, 0, window.Width(), window.Height());
        client.OffsetRect(-window.left, -window.top);
        dc.ExcludeClipRect(&client);
        dc.FillSolidRect(&r, g_PaintManager->GetColor(COLOR_BTNFACE, this));
        const COLORREF edge = g_PaintManager->GetColor(COLOR_BTNSHADOW, this);
        dc.Draw3dRect(&r, edge, edge);
        return 0;
    }
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CQorThinFrame::BorderInClient() const
{
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    return window.Width() == client.Width() && window.Height() == client.Height();
}

void CQorThinFrame::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}
