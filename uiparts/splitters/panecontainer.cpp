#include "uiparts/splitters/panecontainer.h"

#include <algorithm>

#include "platform/ui/extcmdicon.h"
#include "uiparts/look/qorcolors.h"

CQorSplitterWndBase::CQorSplitterWndBase() : m_clrDraw(QorGetSysColor(COLOR_BTNFACE))
{
    m_cxSplitter = m_cySplitter = 4;
    m_cxSplitterGap = m_cySplitterGap = 4;
    m_cxBorder = m_cyBorder = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
}

CQorSplitterWndBase::~CQorSplitterWndBase() = default;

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
