#include "uilists/reportlist/reportdraw.h"

#include <algorithm>

#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"

namespace {

const CQorValueType kDoubleType(QOR_TYPEID_SIMPLE, QORVALUE_SIMPLE_DOUBLE);

bool AsDouble(const CQorValue* v, double& out)
{
    if (v == nullptr || !v->SupportCastOperator(kDoubleType))
        return false;
    out = v->GetDoubleValue();
    return true;
}

}  // namespace

CDrawCustomReportListCtrl::CDrawCustomReportListCtrl() = default;
CDrawCustomReportListCtrl::~CDrawCustomReportListCtrl()
{
    for (int i = 0; i < 3; ++i)
        if (m_ownTrendIcons[i] && m_trendIcons[i] != nullptr)
            ::DestroyIcon(m_trendIcons[i]);
}

void CDrawCustomReportListCtrl::SetListData(CListCtrl* list, const CCustomReportListDataPtr& data,
                                            const CCustomReportListSettingsPtr& settings)
{
    m_pList = list;
    m_data = data;
    m_settings = settings;
    m_columnOrder.clear();
    if (CHeaderCtrl* header = list ? list->GetHeaderCtrl() : nullptr; header && header->GetSafeHwnd()) {
        const int n = header->GetItemCount();
        m_columnOrder.resize(static_cast<std::size_t>(n));
        if (n > 0 && !header->GetOrderArray(m_columnOrder.data(), n))
            for (int i = 0; i < n; ++i)
                m_columnOrder[static_cast<std::size_t>(i)] = i;
    }
    if (m_settings)
        m_converter.SetDisplayProp(m_settings->GetDisplaySection().GetDisplayProp());
    m_general.m_bCheckBoxes = list && list->GetSafeHwnd() && (list->GetExtendedStyle() & LVS_EX_CHECKBOXES) ? 1 : 0;
    UpdateParamTotals();
}

void CDrawCustomReportListCtrl::UpdateParamTotals()
{
    m_totals.clear();
    if (!m_data || !m_settings)
        return;
    const CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    for (int i = 0; i < header.GetNrParameters(); ++i) {
        CListParamDescPtr p = header.GetParamDesc(i);
        if (!p || (p->m_dwDisplayMode & (REPORTLIST_DISPLAY_PERCENT | REPORTLIST_DISPLAY_BAR)) == 0)
            continue;
        double total = 0.0;
        AsDouble(m_data->GetSumValueForParameter(p->m_strParamName).get(), total);
        m_totals.emplace_back(p->m_strParamName, total);
    }
}

double CDrawCustomReportListCtrl::GetTotal(const CString& name) const
{
    for (const auto& [param, total] : m_totals)
        if (param == name)
            return total;
    return 0.0;
}

CString CDrawCustomReportListCtrl::GetHeaderColumnName(int headerItem) const
{
    if (!m_settings || !m_pList || !m_pList->GetHeaderCtrl())
        return CString();
    wchar_t text[256] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    if (!m_pList->GetHeaderCtrl()->GetItem(headerItem, &item))
        return CString();
    return m_settings->GetHeaderDesc().GetColumnName(text);
}

CString CDrawCustomReportListCtrl::FormatValue(const CQorValue* value)
{
    if (value == nullptr)
        return CString();
    return m_converter.GetStringValue(boost::intrusive_ptr<CQorValue>(const_cast<CQorValue*>(value)));
}

CString CDrawCustomReportListCtrl::GetText(const CRepListLineInfo& line, const CCustomReportCellInfo& cell,
                                           const CListParamDesc* param)
{
    if (param == nullptr)
        return CString();
    if (m_data && cell.m_strName == m_data->GetDataName())
        return (cell.m_eColumnType != REPORTLIST_COLUMN_VALUE && line.m_bag) ? line.m_bag->GetPropName() : CString();
    if (line.m_lineType != REPORTLIST_LINE_DATA)
        return FormatValue(cell.m_value.get());
    const CQorValue* value = cell.m_value.get();
    if (value == nullptr && param->m_bShowDefaultValue)
        value = param->m_paramDesc.GetDefaultValue().get();
    if (value == nullptr)
        return CString();
    CString text = (param->m_dwDisplayMode & REPORTLIST_DISPLAY_TEXT) ? FormatValue(value) : CString();
    double d = 0.0;
    if ((param->m_dwDisplayMode & REPORTLIST_DISPLAY_PERCENT) && AsDouble(value, d)) {
        const double total = GetTotal(param->m_strParamName);
        const double percent = (d == 0.0 || total == 0.0) ? 0.0 : d / total * 100.0;
        CString part;
        part.Format(text.IsEmpty() ? L"%0.2f%%" : L" (%0.2f%%)", percent);
        text += part;
    }
    return text;
}

CString CDrawCustomReportListCtrl::GetCellText(int line, int column)
{
    if (!m_data || !m_settings)
        return CString();
    const CRepListLineInfo& info = m_data->GetLineInfo(line);
    const CCustomReportCellInfo& cell = info.GetCellInfo(column);
    CListParamDescPtr param = m_settings->GetHeaderDesc().GetParamDesc(cell.m_strName);
    return GetText(info, cell, param.get());
}

int CDrawCustomReportListCtrl::DrawTreeColumn(CDC& dc, const CRect& rect, const CRepListLineInfo& line, COLORREF text)
{
    const int bw = m_general.m_boxSize.cx, bh = m_general.m_boxSize.cy, mx = m_general.m_margin.cx;
    const int indent = bw + std::max(m_general.m_imageSize.cx, 8) / 2;
    const int level = std::max(line.m_nLevel, 0);
    int x0 = rect.left + level * indent;
    if (line.m_lineType == REPORTLIST_LINE_TITLE) {
        const int bx = x0 - mx - bw + indent / 2;
        const int by = rect.top + (rect.Height() - bh) / 2;
        CPen pen(PS_SOLID, 1, text);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(bx, by);
        dc.LineTo(bx + bw, by);
        dc.LineTo(bx + bw, by + bh);
        dc.LineTo(bx, by + bh);
        dc.LineTo(bx, by);
        const int my = by + bh / 2, mxc = bx + bw / 2;
        if (!line.CanExpand()) {
            dc.MoveTo(bx + 2, by + 2);
            dc.LineTo(bx + bw - 1, by + bh - 1);
            dc.MoveTo(bx + bw - 2, by + 2);
            dc.LineTo(bx + 1, by + bh - 1);
        } else {
            dc.MoveTo(bx + 2, my);
            dc.LineTo(bx + bw - 1, my);
            if (line.IsCollapsed()) {
                dc.MoveTo(mxc, by + 2);
                dc.LineTo(mxc, by + bh - 1);
            }
        }
        dc.SelectObject(old);
    }
    return x0 + indent;
}

void CDrawCustomReportListCtrl::DrawOneCell(CDC& dc, const CRect& rect, const CRepListLineInfo& line,
                                            const CCustomReportCellInfo& cell, const CTextDispProp& colours, bool grid)
{
    dc.FillSolidRect(&rect, colours.m_crBackground);
    CListParamDescPtr param = m_settings ? m_settings->GetHeaderDesc().GetParamDesc(cell.m_strName) : nullptr;
    const bool nameParam = m_data && cell.m_strName == m_data->GetDataName();
    if (IsReportAutoComputedLine(line.m_lineType) && !nameParam && param && !param->MustDisplayLine(line.m_lineType))
        return;
    CRect text = rect;
    if (cell.m_eColumnType == REPORTLIST_COLUMN_TITLE && line.m_nLevel >= 1)
        text.left = DrawTreeColumn(dc, rect, line, colours.m_crText);
    // Value bar: a share of the column total.
    double d = 0.0;
    const int justify = param ? param->m_nJustify : 0;
    if (param && line.m_lineType == REPORTLIST_LINE_DATA && (param->m_dwDisplayMode & REPORTLIST_DISPLAY_BAR) &&
        AsDouble(cell.m_value ? cell.m_value.get() : param->m_paramDesc.GetDefaultValue().get(), d)) {
        const double total = GetTotal(param->m_strParamName);
        const double ratio = (d == 0.0 || total == 0.0) ? 0.0 : d / total;
        const int w = rect.Width();
        int b = static_cast<int>(w * ratio);
        if (ratio != 0.0 && b == 0)
            b = 1;
        const int offset = justify == 1 ? w - b : justify == 2 ? (w - b) / 2 : 0;
        if (b > 0) {
            CRect bar(rect.left + offset, rect.top + 2, rect.left + offset + b, rect.bottom - 2);
            dc.FillSolidRect(&bar, param->m_paramDesc.m_crChartColor);
        }
    }
    const CString value = GetText(line, cell, param.get());
    if (!value.IsEmpty()) {
        text.left += m_general.m_margin.cx;
        text.right -= 2;
        UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (justify == 1)
            flags |= DT_RIGHT;
        else if (justify == 2)
            flags |= DT_CENTER;
        dc.SetTextColor(colours.m_crText);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(value, &text, flags);
    }
    DrawTrend(dc, CRect(text.left - m_general.m_margin.cx, rect.top, rect.right, rect.bottom), cell.m_nTrend,
              justify);
    if (grid) {
        const COLORREF line3d = ::GetSysColor(COLOR_3DLIGHT);
        dc.FillSolidRect(rect.left, rect.top, 1, rect.Height(), line3d);
        dc.FillSolidRect(rect.left, rect.top, rect.Width(), 1, line3d);
    }
}

void CDrawCustomReportListCtrl::DrawTrend(CDC& dc, const CRect& cell, int trend, int justify)
{
    UINT id = 0;
    switch (trend) {
    case QOR_TREND_UNCHANGED: id = 10044; break;
    case QOR_TREND_UP: id = 10042; break;
    case QOR_TREND_DOWN: id = 10043; break;
    default: return;
    }
    if (cell.Width() <= 15)
        return;
    HICON& icon = m_trendIcons[id - 10042];
    if (icon == nullptr) {
        // Loaded once per list (without a desktop service: the common UI's
        // own images, then owned here).
        icon = QorLoadIcon(id, 0, 0, TRUE);
        if (icon == nullptr) {
            icon = platform::ui::LoadIconResource(id, 32, 32);
            m_ownTrendIcons[id - 10042] = icon != nullptr;
        }
    }
    if (icon == nullptr)
        return;
    const int x = justify != 0 ? cell.left - 8 : cell.right - 24;
    dc.DrawIcon(x, (cell.top + cell.bottom) / 2 - 16, icon);
}

void CDrawCustomReportListCtrl::DrawLine(CDC& dc, int line, const CRect& rect, BOOL selected, BOOL focus)
{
    if (!m_pList || !m_pList->GetHeaderCtrl())
        return;
    CHeaderCtrl* header = m_pList->GetHeaderCtrl();
    static const CRepListLineInfo emptyLine(nullptr, REPORTLIST_LINE_DATA, 0);
    const CRepListLineInfo& info = m_data ? m_data->GetLineInfo(line) : emptyLine;
    const bool grid = m_settings && m_settings->HasGridLines();
    for (int column = 0; column < header->GetItemCount(); ++column) {
        CRect item;
        if (!header->GetItemRect(column, &item))
            continue;
        CRect cellRect(item.left + rect.left, rect.top, item.right + rect.left, rect.bottom);
        if (cellRect.right < 0 || cellRect.bottom < 0)
            continue;
        const CCustomReportCellInfo& cell = info.GetCellInfo(column);
        CTextDispProp colours;
        if (m_settings)
            colours = m_settings->GetDispInfo(info, cell, selected);
        DrawOneCell(dc, cellRect, info, cell, colours, grid);
    }
    if (focus) {
        CRect f = rect;
        dc.DrawFocusRect(&f);
    }
}

void CDrawCustomReportListCtrl::DrawCell(CDC& dc, const CRect& rect, int line, int column)
{
    if (!m_data)
        return;
    const CRepListLineInfo& info = m_data->GetLineInfo(line);
    const CCustomReportCellInfo& cell = info.GetCellInfo(column);
    CTextDispProp colours;
    if (m_settings)
        colours = m_settings->GetDispInfo(info, cell, FALSE);
    DrawOneCell(dc, rect, info, cell, colours, false);
}
