#include "uiparts/splitters/splitterdialog.h"

#include "platform/ui/extcmdicon.h"

CSplitterDialog::CSplitterDialog() : CQorResizableDialog(true) {}

CSplitterDialog::CSplitterDialog(UINT templateId, CWnd* parent) : CQorResizableDialog(templateId, parent, true) {}

CSplitterDialog::~CSplitterDialog() = default;

BOOL CSplitterDialog::AttachWndToSplitter(HWND window, SPLIT_POSITION_ATTACH side, const CSize& topLeft,
                                          const CSize& bottomRight)
{
    if (window == nullptr)
        return FALSE;
    CSplitterAttachInfo info{side, topLeft, bottomRight};
    m_attached[window] = info;
    AnchorWnd(window, info);
    return TRUE;
}

BOOL CSplitterDialog::AttachWndToSplitter(UINT id, SPLIT_POSITION_ATTACH side, const CSize& topLeft,
                                          const CSize& bottomRight)
{
    CWnd* child = GetDlgItem(static_cast<int>(id));
    return child ? AttachWndToSplitter(child->GetSafeHwnd(), side, topLeft, bottomRight) : FALSE;
}

BOOL CSplitterDialog::DetachWndFromSplitter(HWND window)
{
    if (window == nullptr)
        return FALSE;
    RemoveAnchor(window);
    return m_attached.erase(window) ? TRUE : FALSE;
}

BOOL CSplitterDialog::DetachWndFromSplitter(UINT id)
{
    CWnd* child = GetDlgItem(static_cast<int>(id));
    return child ? DetachWndFromSplitter(child->GetSafeHwnd()) : FALSE;
}

void CSplitterDialog::AnchorWnd(HWND window, const CSplitterAttachInfo& info)
{
    AddAnchor(window, info.m_topLeft, info.m_bottomRight);
}

void CSplitterDialog::SetMinLeftSize(int size)
{
    m_splitter.SetMinBefore(size);
    PositionSplitter();
}

void CSplitterDialog::SetMinRightSize(int size)
{
    m_splitter.SetMinAfter(size);
    PositionSplitter();
}

void CSplitterDialog::SetSplitterPos(int position)
{
    if (position == m_nPos)
        return;
    m_nPos = position;
    PositionSplitter();
}

BOOL CSplitterDialog::SetVerticalSplitter(BOOL stacked)
{
    if (m_splitter.GetSafeHwnd())
        return FALSE;
    m_splitter.SetHorizontal(stacked);
    return TRUE;
}

void CSplitterDialog::DisplaySplitter(BOOL show)
{
    if (m_splitter.GetSafeHwnd())
        m_splitter.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

CRect CSplitterDialog::GetSplitterRect() const
{
    CRect r;
    if (!m_splitter.GetSafeHwnd())
        return r;
    m_splitter.GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

void CSplitterDialog::PositionSplitter()
{
    if (!m_splitter.GetSafeHwnd())
        return;
    const bool stacked = m_splitter.IsHorizontal() != FALSE;
    CRect c;
    GetClientRect(&c);
    m_nPos = static_cast<int>(QorClampSplitterPos(m_nPos, stacked ? c.top : c.left, stacked ? c.bottom : c.right,
                                                  m_splitter.GetMinBefore(), m_splitter.GetMinAfter()));
    const CRect r = GetSplitterRect();
    const int length = GetSplitterHeight() >= 0 ? GetSplitterHeight() : (stacked ? r.Width() : r.Height());
    const int edge = stacked ? r.top : r.left;
    if (edge == m_nPos && length == (stacked ? r.Width() : r.Height()))
        return;
    RemoveAnchor(m_splitter.GetSafeHwnd());
    if (stacked)
        m_splitter.MoveWindow(r.left, m_nPos + c.top, length, 10, TRUE);
    else
        m_splitter.MoveWindow(m_nPos + c.left, r.top, 10, length, TRUE);
    const int d = m_nPos - edge;
    for (auto& [window, info] : m_attached) {
        CRect w;
        ::GetWindowRect(window, &w);
        ScreenToClient(&w);
        if (info.m_side == SPLIT_ATTACH_BEFORE) {
            (stacked ? w.bottom : w.right) += d;
        } else {
            (stacked ? w.top : w.left) += d;
            (stacked ? w.bottom : w.right) = stacked ? c.bottom : c.right;
        }
        RemoveAnchor(window);
        ::MoveWindow(window, w.left, w.top, w.Width(), w.Height(), TRUE);
        ::InvalidateRect(window, nullptr, TRUE);
        AnchorWnd(window, info);
    }
    OnSplitterMoved();
}

BOOL CSplitterDialog::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    CRect c;
    GetClientRect(&c);
    CRect r(c);
    if (m_splitter.IsHorizontal()) {
        r.top = m_nPos;
        r.bottom = r.top + 10;
    } else {
        r.left = m_nPos;
        r.right = r.left + 10;
    }
    m_splitter.Create(L"", WS_CHILD | WS_VISIBLE | BS_FLAT | BS_OWNERDRAW, r, this, kSplitterId);
    CRect bar(r);
    InitializeComponents(bar);
    if (bar != r) {
        RemoveAnchor(m_splitter.GetSafeHwnd());
        m_splitter.MoveWindow(&bar, TRUE);
    }
    PositionSplitter();
    return TRUE;
}

BOOL CSplitterDialog::LoadWindowInfo()
{
    const int stored = static_cast<int>(ReadIntValue(QOR_STATE_SPLITTERPOS, -1));
    if (stored != -1 && stored != m_nPos) {
        m_nPos = stored;
        PositionSplitter();
    }
    return TRUE;
}

BOOL CSplitterDialog::SaveWindowInfo()
{
    WriteIntValue(QOR_STATE_SPLITTERPOS, m_nPos);
    return TRUE;
}

LRESULT CSplitterDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CQorResizableDialog::WindowProc(message, wParam, lParam);
        PositionSplitter();
        return result;
    }
    case WMU_SPLITTER_MOVED:
        m_nPos += static_cast<int>(lParam);
        PositionSplitter();
        return 0;
    case WM_DESTROY:
        m_attached.clear();
        if (m_splitter.GetSafeHwnd()) {
            m_splitter.ShowWindow(SW_HIDE);
            m_splitter.DestroyWindow();
        }
        break;
    default: break;
    }
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}
