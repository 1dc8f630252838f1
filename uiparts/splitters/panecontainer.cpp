#include "uiparts/splitters/panecontainer.h"

#include <algorithm>

#include "platform/ui/extcmdicon.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/splitters/rotatebitmap.h"

CQorSplitterWndBase::CQorSplitterWndBase() : m_clrDraw(QorGetSysColor(COLOR_BTNFACE))
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    m_cxSplitter = m_cxSplitterGap = pm->UiScalingDo(4, CExtPaintManager::__EUIST_X);
    m_cySplitter = m_cySplitterGap = pm->UiScalingDo(4, CExtPaintManager::__EUIST_Y);
    m_cxBorder = m_cyBorder = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
    PmBridge_Install();
}

CQorSplitterWndBase::~CQorSplitterWndBase() { PmBridge_Uninstall(); }

void CQorSplitterWndBase::PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM)
{
    if (m_nDrawColorIdx >= 0)
        m_clrDraw = QorGetSysColor(m_nDrawColorIdx);
    CExtPmBridge::PmBridge_OnPaintManagerChanged(pGlobalPM);
    if (GetSafeHwnd())
        Invalidate();
}

void CQorSplitterWndBase::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    if (static_cast<int>(nType) < 0)
        return;
    const bool ownLook = m_eDrawType >= DRAW_SOLID && m_eDrawType <= DRAW_PAGE_NAVIGATOR;
    if (nType == splitBorder) {
        if (!ownLook) {
            CExtSplitterWnd::OnDrawSplitter(pDC, nType, rect);
            return;
        }
        CRect frame(rect);
        frame.DeflateRect(1, 1);
        pDC->Draw3dRect(&frame, QorGetSysColor(COLOR_3DSHADOW), QorGetSysColor(COLOR_3DHILIGHT));
        return;
    }
    switch (m_eDrawType) {
    case DRAW_SOLID: pDC->FillSolidRect(&rect, m_clrDraw); break;
    case DRAW_GRIP:
        pDC->FillSolidRect(&rect, m_clrDraw);
        DrawGrip(*pDC, rect);
        break;
    case DRAW_PAGE_NAVIGATOR: DrawPageNavigator(*pDC, rect); break;
    default: CExtSplitterWnd::OnDrawSplitter(pDC, nType, rect); break;
    }
}

void CQorSplitterWndBase::DrawGrip(CDC& dc, const CRect& rect) const
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    const COLORREF shadow = pm->GetColor(COLOR_BTNSHADOW);
    const COLORREF face = pm->GetColor(COLOR_BTNFACE);
    // Shadow, face, face, shadow from the bar's left (top) edge.
    const COLORREF strips[] = {shadow, face, face, shadow};
    for (int i = 0; i < 4; ++i) {
        const CRect strip = m_bVertical ? CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom)
                                        : CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1);
        CRect clipped;
        if (clipped.IntersectRect(&strip, &rect))
            dc.FillSolidRect(&clipped, strips[i]);
    }
}

namespace {

// The page navigator's splitter, lying horizontally: a gradient from the
// light face to the shadow with a row of grip dots in the middle.
void PaintPageNavigatorSplitter(CDC& dc, const CRect& rc)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    CExtPaintManager::stat_PaintGradientRect(dc, rc, pm->GetColor(COLOR_BTNSHADOW), pm->GetColor(COLOR_3DFACE_OUT),
                                             true, 256);
    const int y = rc.top + rc.Height() / 2;
    for (int i = -2; i <= 2 && rc.Height() >= 1; ++i) {
        const int x = rc.left + rc.Width() / 2 + i * 4;
        if (x >= rc.left && x + 2 <= rc.right)
            dc.FillSolidRect(x, y, 2, std::min(2, static_cast<int>(rc.bottom - y)), pm->GetColor(COLOR_BTNHIGHLIGHT));
    }
}

}  // namespace

void CQorSplitterWndBase::DrawPageNavigator(CDC& dc, const CRect& rect) const
{
    if (!m_bVertical) {
        PaintPageNavigatorSplitter(dc, rect);
        return;
    }
    // Painted lying down into a bitmap of the swapped size, then turned a
    // quarter clockwise into the bar.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap lying;
    lying.CreateCompatibleBitmap(&dc, rect.Height(), rect.Width());
    CBitmap* old = memory.SelectObject(&lying);
    PaintPageNavigatorSplitter(memory, CRect(0, 0, rect.Height(), rect.Width()));
    memory.SelectObject(old);
    HBITMAP standing = RotateBitmap(static_cast<HBITMAP>(lying.GetSafeHandle()), -90.0);
    if (!standing)
        return;
    HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), standing);
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, SRCCOPY);
    ::SelectObject(memory.GetSafeHdc(), previous);
    ::DeleteObject(standing);
}

CWnd* CQorSplitterWndBase::PaneAt(int row, int column) const
{
    return m_hWnd ? CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, column))) : nullptr;
}

BOOL CQorSplitterWndBase::HideColumn(int column)
{
    if (column == m_nHiddenCol)
        return TRUE;
    const int n = m_nCols;
    if (n < 2 || m_nHiddenCol >= 0 || column < 0 || column >= n)
        return FALSE;
    m_nHiddenCol = column;
    // The focus leaves the column for the next one in its row.
    const HWND focus = ::GetFocus();
    for (int r = 0; r < m_nRows; ++r) {
        CWnd* pane = PaneAt(r, column);
        if (pane && focus && (focus == pane->m_hWnd || ::IsChild(pane->m_hWnd, focus)))
            if (CWnd* next = PaneAt(r, column + 1 < n ? column + 1 : 0))
                next->SetFocus();
    }
    for (int r = 0; r < m_nRows; ++r) {
        std::vector<CWnd*> panes;
        for (int c = 0; c < n; ++c)
            panes.push_back(PaneAt(r, c));
        if (CWnd* hidden = panes[static_cast<size_t>(column)]) {
            hidden->ShowWindow(SW_HIDE);
            hidden->SetDlgCtrlID(IdFromRowCol(r, n));
        }
        for (int c = column + 1; c < n; ++c)
            if (CWnd* pane = panes[static_cast<size_t>(c)])
                pane->SetDlgCtrlID(IdFromRowCol(r, c - 1));
    }
    const int hiddenWidth = m_pColInfo[static_cast<size_t>(column)].nCurSize;
    m_nCols = n - 1;
    m_pColInfo[static_cast<size_t>(n - 1)].nCurSize = hiddenWidth;
    RecalcLayout();
    return TRUE;
}

BOOL CQorSplitterWndBase::ShowHiddenColumn()
{
    if (m_nHiddenCol < 0)
        return TRUE;
    const int h = std::exchange(m_nHiddenCol, -1);
    const int n = m_nCols;
    const int savedWidth = m_pColInfo[static_cast<size_t>(n)].nCurSize;
    m_nCols = n + 1;
    for (int r = 0; r < m_nRows; ++r) {
        CWnd* shown = PaneAt(r, n + 1);
        if (shown)
            shown->ShowWindow(SW_SHOWNOACTIVATE);
        for (int c = n - 1; c >= h; --c)
            if (CWnd* pane = PaneAt(r, c))
                pane->SetDlgCtrlID(IdFromRowCol(r, c + 1));
        if (shown)
            shown->SetDlgCtrlID(IdFromRowCol(r, h));
    }
    for (int c = n; c > h; --c)
        m_pColInfo[static_cast<size_t>(c)].nIdealSize = m_pColInfo[static_cast<size_t>(c - 1)].nCurSize;
    m_pColInfo[static_cast<size_t>(h)].nIdealSize = savedWidth;
    RecalcLayout();
    return TRUE;
}

// --- the splitter over two sibling controls
bool CQorSplitterWnd::Create(CWnd& firstPane, CWnd& secondPane, CWnd& parent, bool vertical, DWORD style, UINT id)
{
    if (GetSafeHwnd() || !firstPane.GetSafeHwnd() || !secondPane.GetSafeHwnd() || !parent.GetSafeHwnd())
        return false;
    m_bVertical = vertical;
    if (!CreateStatic(&parent, vertical ? 1 : 2, vertical ? 2 : 1, style, id))
        return false;
    SetWindowPos(&secondPane, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    CRect first, second, all;
    firstPane.GetWindowRect(&first);
    secondPane.GetWindowRect(&second);
    parent.ScreenToClient(&first);
    parent.ScreenToClient(&second);
    all.UnionRect(&first, &second);

    m_nFirstPaneId = firstPane.GetDlgCtrlID();
    m_nSecondPaneId = secondPane.GetDlgCtrlID();
    firstPane.SetParent(this);
    secondPane.SetParent(this);
    secondPane.SetWindowPos(&firstPane, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    firstPane.SetDlgCtrlID(IdFromRowCol(0, 0));
    secondPane.SetDlgCtrlID(vertical ? IdFromRowCol(0, 1) : IdFromRowCol(1, 0));

    if (vertical) {
        SetColumnInfo(0, std::min<int>(all.Width() / 2, first.Width()), 0);
        SetColumnInfo(1, std::min<int>(all.Width() / 2, second.Width()), 0);
    } else {
        SetRowInfo(0, std::min<int>(all.Height() / 2, first.Height()), 0);
        SetRowInfo(1, std::min<int>(all.Height() / 2, second.Height()), 0);
    }
    MoveWindow(&all, TRUE);
    RecalcLayout();
    return true;
}

LRESULT CQorSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_COMMAND || message == WM_NOTIFY) && GetParent()) {
        const int id = LOWORD(wParam);
        const int secondCell = m_bVertical ? IdFromRowCol(0, 1) : IdFromRowCol(1, 0);
        const bool secondShown = m_bVertical ? m_nCols > 1 : m_nRows > 1;
        int initial = id;
        if (id == IdFromRowCol(0, 0))
            initial = m_nFirstPaneId;
        else if (id == secondCell && secondShown)
            initial = m_nSecondPaneId;
        if (message == WM_NOTIFY)
            if (auto* hdr = reinterpret_cast<NMHDR*>(lParam))
                hdr->idFrom = static_cast<UINT_PTR>(initial);
        return GetParent()->SendMessage(message, MAKEWPARAM(static_cast<WORD>(initial), HIWORD(wParam)), lParam);
    }
    return CQorSplitterWndBase::WindowProc(message, wParam, lParam);
}

void CQorSplitterWndBase::SetMetric(int& cx, int& cy, const CSize& value)
{
    cx = value.cx;
    cy = value.cy;
    if (GetSafeHwnd())
        RecalcLayout();
}

void CQorSplitterWndBase::SetSplitterSize(const CSize& size) { SetMetric(m_cxSplitter, m_cySplitter, size); }
void CQorSplitterWndBase::SetSplitterGap(const CSize& gap) { SetMetric(m_cxSplitterGap, m_cySplitterGap, gap); }
void CQorSplitterWndBase::SetBorder(const CSize& border) { SetMetric(m_cxBorder, m_cyBorder, border); }
void CQorSplitterWndBase::SetBorderShare(const CSize& share) { SetMetric(m_cxBorderShare, m_cyBorderShare, share); }

void CQorSplitterWndBase::SetDrawingType(e_Draw_t type)
{
    m_eDrawType = type;
    if (GetSafeHwnd())
        Invalidate();
}

void CQorSplitterWndBase::SetDrawColor(COLORREF color)
{
    m_clrDraw = color;
    if (GetSafeHwnd())
        Invalidate();
}

void CQorSplitterWndBase::SetDrawColorIdx(int index)
{
    m_nDrawColorIdx = index;
    m_clrDraw = QorGetSysColor(index);
    if (GetSafeHwnd())
        Invalidate();
}

namespace QOR {

bool CPaneContainer::Create(int rows, int columns, CWnd& parent, bool vertical, DWORD style, UINT id)
{
    if (GetSafeHwnd() || !parent.GetSafeHwnd())
        return false;
    m_bVertical = vertical;
    if (!CreateStatic(&parent, rows, columns, style, id))
        return false;
    Init();
    return true;
}

void CPaneContainer::Init()
{
    m_panes.assign(static_cast<size_t>(m_nMaxRows * m_nMaxCols), nullptr);
    m_visibleRows.clear();
    m_visibleCols.clear();
    for (int r = 0; r < m_nMaxRows; ++r)
        m_visibleRows.push_back(r);
    for (int c = 0; c < m_nMaxCols; ++c)
        m_visibleCols.push_back(c);
    m_hiddenRows.clear();
    m_hiddenCols.clear();
    m_savedRows.assign(static_cast<size_t>(m_nMaxRows), CRowColInfo{0, 0, 0});
    m_savedCols.assign(static_cast<size_t>(m_nMaxCols), CRowColInfo{0, 0, 0});
}

CWnd*& CPaneContainer::Cell(int row, int column)
{
    if (row < 0 || row >= m_nMaxRows || column < 0 || column >= m_nMaxCols)
        AfxThrowInvalidArgException();
    return m_panes[static_cast<size_t>(row * m_nMaxCols + column)];
}

void CPaneContainer::AddPane(int row, int column, CWnd* pane)
{
    if (pane == nullptr || !pane->GetSafeHwnd())
        return;
    const UINT initial = static_cast<UINT>(pane->GetDlgCtrlID());
    pane->SetParent(this);
    const UINT id = static_cast<UINT>(IdFromRowCol(row, column));
    pane->SetDlgCtrlID(static_cast<int>(id));
    m_ids[id] = initial;
    Cell(row, column) = pane;
    CRect r;
    pane->GetWindowRect(&r);
    auto& rowInfo = m_pRowInfo[static_cast<size_t>(row)];
    rowInfo.nIdealSize = std::max(rowInfo.nCurSize, static_cast<int>(r.Height()));
    rowInfo.nMinSize = std::min(static_cast<int>(r.Height()), rowInfo.nMinSize);
    auto& colInfo = m_pColInfo[static_cast<size_t>(column)];
    colInfo.nIdealSize = std::max(colInfo.nCurSize, static_cast<int>(r.Width()));
    colInfo.nMinSize = std::min(static_cast<int>(r.Width()), colInfo.nMinSize);
}

void CPaneContainer::RenumeratePanes()
{
    std::vector<int> rows(m_visibleRows);
    rows.insert(rows.end(), m_hiddenRows.begin(), m_hiddenRows.end());
    std::vector<int> cols(m_visibleCols);
    cols.insert(cols.end(), m_hiddenCols.begin(), m_hiddenCols.end());
    std::map<UINT, UINT> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < cols.size(); ++j) {
            CWnd* pane = Cell(rows[i], cols[j]);
            if (pane == nullptr)
                continue;
            const UINT oldId = static_cast<UINT>(pane->GetDlgCtrlID());
            const UINT newId = static_cast<UINT>(IdFromRowCol(static_cast<int>(i), static_cast<int>(j)));
            pane->SetDlgCtrlID(static_cast<int>(newId));
            if (auto it = m_ids.find(oldId); it != m_ids.end())
                ids[newId] = it->second;
            const bool shown = IsRowVisible(rows[i]) && IsColumnVisible(cols[j]);
            pane->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        }
    }
    m_ids = ids;
}

void CPaneContainer::HideIndex(bool columns, int index)
{
    auto& visible = columns ? m_visibleCols : m_visibleRows;
    auto& hidden = columns ? m_hiddenCols : m_hiddenRows;
    auto& info = columns ? m_pColInfo : m_pRowInfo;
    auto& saved = columns ? m_savedCols : m_savedRows;
    int& shown = columns ? m_nCols : m_nRows;
    const int max = columns ? m_nMaxCols : m_nMaxRows;
    auto it = std::find(visible.begin(), visible.end(), index);
    if (visible.size() < 2 || index >= max || it == visible.end())
        return;
    const size_t r = static_cast<size_t>(it - visible.begin());
    visible.erase(it);
    hidden.push_back(index);
    --shown;
    RenumeratePanes();
    saved[static_cast<size_t>(index)] = info[r];
    info.erase(info.begin() + static_cast<std::ptrdiff_t>(r));
    RecalcLayout();
}

void CPaneContainer::ShowIndex(bool columns, int index)
{
    auto& visible = columns ? m_visibleCols : m_visibleRows;
    auto& hidden = columns ? m_hiddenCols : m_hiddenRows;
    auto& info = columns ? m_pColInfo : m_pRowInfo;
    auto& saved = columns ? m_savedCols : m_savedRows;
    int& shown = columns ? m_nCols : m_nRows;
    const int max = columns ? m_nMaxCols : m_nMaxRows;
    if (shown >= max || std::find(visible.begin(), visible.end(), index) != visible.end())
        return;
    auto hiddenAt = std::find(hidden.begin(), hidden.end(), index);
    if (hiddenAt == hidden.end())
        return;
    const size_t r = static_cast<size_t>(
        std::count_if(visible.begin(), visible.end(), [index](int v) { return v <= index; }));
    ++shown;
    visible.push_back(index);
    std::sort(visible.begin(), visible.end());
    hidden.erase(hiddenAt);
    RenumeratePanes();
    info.insert(info.begin() + static_cast<std::ptrdiff_t>(r), saved[static_cast<size_t>(index)]);
    RecalcLayout();
}

void CPaneContainer::HideColumn(int column) { HideIndex(true, column); }
void CPaneContainer::ShowColumn(int column) { ShowIndex(true, column); }
void CPaneContainer::HideRow(int row) { HideIndex(false, row); }
void CPaneContainer::ShowRow(int row) { ShowIndex(false, row); }

BOOL CPaneContainer::IsColumnVisible(int column) const
{
    return std::find(m_visibleCols.begin(), m_visibleCols.end(), column) != m_visibleCols.end();
}

BOOL CPaneContainer::IsRowVisible(int row) const
{
    return std::find(m_visibleRows.begin(), m_visibleRows.end(), row) != m_visibleRows.end();
}

LRESULT CPaneContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    auto it = m_ids.find(id);
    if ((message == WM_COMMAND || message == WM_NOTIFY || message > 1023) && it != m_ids.end() && GetParent()) {
        const WPARAM forwarded = MAKEWPARAM(it->second, HIWORD(wParam));
        if (message == WM_NOTIFY)
            if (auto* hdr = reinterpret_cast<NMHDR*>(lParam))
                hdr->idFrom = it->second;
        return GetParent()->SendMessage(message, forwarded, lParam);
    }
    return CQorSplitterWndBase::WindowProc(message, wParam, lParam);
}

}  // namespace QOR
