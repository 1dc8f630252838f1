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
