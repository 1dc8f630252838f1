#include "uilists/reportlist/reportdraw.h"

#include <algorithm>

#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"
#include "uiparts/propedit/valueeditcontrolcreator.h"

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

CCustomReportDrawGeneralData::CCustomReportDrawGeneralData()
{
    CreateGdiObjects();
}

void CCustomReportDrawGeneralData::CreateGdiObjects()
{
    m_margin = CSize(5, 5);
    m_boxSize = CSize(8, 8);
    m_nTextFlags = 0x100024;
    if (!m_framePen.GetSafeHandle()) {
        m_framePen.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        m_signPen.CreatePen(PS_SOLID, 1, RGB(96, 96, 96));
        m_treePen.CreatePen(PS_DOT, 1, RGB(128, 128, 128));
        m_focusPen.CreatePen(PS_DOT, 1, RGB(90, 90, 90));
    }
    // The cells use the system's message font, whatever font the list has.
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONT lf{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        lf = metrics.lfMessageFont;
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    m_normalFont.DeleteObject();
    m_boldFont.DeleteObject();
    lf.lfWeight = FW_NORMAL;
    m_normalFont.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&lf);
}

CDrawCustomReportDC::CDrawCustomReportDC(CDC& target, const CRect& rect, COLORREF background)
    : m_target(target), m_rect(rect)
{
    m_memory.CreateCompatibleDC(&target);
    m_bitmap.CreateCompatibleBitmap(&target, std::max<LONG>(rect.Width(), 1), std::max<LONG>(rect.Height(), 1));
    m_pOldBitmap = m_memory.SelectObject(&m_bitmap);
    m_memory.FillSolidRect(0, 0, rect.Width(), rect.Height(), background);
}

CDrawCustomReportDC::~CDrawCustomReportDC()
{
    m_target.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_memory, 0, 0, SRCCOPY);
    m_memory.SelectObject(m_pOldBitmap);
}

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
    UpdateParamConverters(CString());
    UpdateListStyles();
    UpdateParamTotals();
}

void CDrawCustomReportListCtrl::ResetListData()
{
    m_data.reset();
    m_settings.reset();
    m_converters.clear();
    m_totals.clear();
}

void CDrawCustomReportListCtrl::UpdateListStyles()
{
    m_general.m_bCheckBoxes =
        m_pList && m_pList->GetSafeHwnd() && (m_pList->GetExtendedStyle() & LVS_EX_CHECKBOXES) ? 1 : 0;
    if (m_settings)
        m_general.m_bGridLines = m_settings->HasGridLines() ? TRUE : FALSE;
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

void CDrawCustomReportListCtrl::UpdateParamConverters(const CString& name)
{
    if (name.IsEmpty())
        m_converters.clear();
    else
        std::erase_if(m_converters, [&](const auto& entry) { return entry.first == name; });
    if (!m_settings)
        return;
    const CStringDataConvertorProp display = m_settings->GetDisplaySection().GetDisplayProp();
    if (name.IsEmpty())
        m_converter.SetDisplayProp(display);
    const CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    for (int i = 0; i < header.GetNrParameters(); ++i) {
        CListParamDescPtr p = header.GetParamDesc(i);
        if (!p || (!name.IsEmpty() && p->m_strParamName != name))
            continue;
        CStringDataConvertorPtr converter =
            CValueEditControlCreator::GetInstance().CreateStringDataConvertor(p->m_paramDesc.GetDefaultValue().get());
        if (converter) {
            converter->SetDisplayProp(display);
            converter->SetDataConvertType(p->GetDisplayType());
            m_converters.emplace_back(p->m_strParamName, converter);
        }
        if (!name.IsEmpty())
            break;
    }
}

CString CDrawCustomReportListCtrl::FormatValue(const CQorValue* value, const CString& param)
{
    if (value == nullptr)
        return CString();
    const boost::intrusive_ptr<CQorValue> held(const_cast<CQorValue*>(value));
    for (auto& [name, converter] : m_converters)
        if (name == param)
            return converter->GetStringValue(held);
    return m_converter.GetStringValue(held);
}

CString CDrawCustomReportListCtrl::GetText(const CRepListLineInfo& line, const CCustomReportCellInfo& cell,
                                           const CListParamDesc* param)
{
    if (param == nullptr)
        return CString();
    if (m_data && cell.m_strName == m_data->GetDataName())
        return (cell.m_eColumnType != REPORTLIST_COLUMN_VALUE && line.m_bag) ? line.m_bag->GetPropName() : CString();
    if (line.m_lineType != REPORTLIST_LINE_DATA)
        return FormatValue(cell.m_value.get(), param->m_strParamName);
    const CQorValue* value = cell.m_value.get();
    if (value == nullptr && param->m_bShowDefaultValue)
        value = param->m_paramDesc.GetDefaultValue().get();
    if (value == nullptr)
        return CString();
    CString text = (param->m_dwDisplayMode & REPORTLIST_DISPLAY_TEXT) ? FormatValue(value, param->m_strParamName) : CString();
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

namespace {

void Line(CDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

}  // namespace

int CDrawCustomReportListCtrl::TreeIndent(const CRepListLineInfo& line, int& left) const
{
    const int iw = m_general.m_imageSize.cx, bw = m_general.m_boxSize.cx;
    int indent = bw + iw / 2;
    if (line.m_nLevel == 1 && (line.m_lineType == REPORTLIST_LINE_DATA || m_general.m_bCheckBoxes)) {
        if (m_general.m_bCheckBoxes) {
            left -= iw + bw / 2;
            if (line.m_lineType != REPORTLIST_LINE_SEPARATOR)
                indent += bw;
        } else {
            left -= bw;
            indent += bw;
        }
    }
    return indent;
}

CRect CDrawCustomReportListCtrl::GetExpandBoxRect(const CRepListLineInfo& line, const CRect& cell) const
{
    int left = cell.left;
    const int indent = TreeIndent(line, left);
    const int bw = m_general.m_boxSize.cx, bh = m_general.m_boxSize.cy;
    const int bx = left + line.m_nLevel * indent - m_general.m_margin.cx - bw;
    const int by = cell.top + (cell.Height() - bh) / 2;
    return CRect(bx, by, bx + bw, by + bh);
}

void CDrawCustomReportListCtrl::DrawTreeColumn(CDC& dc, CRect& w, const CRepListLineInfo& line,
                                               const CCustomReportCellInfo& cell, COLORREF background)
{
    const int level = line.m_nLevel;
    if (level < 1 || cell.m_eColumnType != REPORTLIST_COLUMN_TITLE)
        return;
    const CCustomReportDrawGeneralData& g = m_general;
    const int iw = g.m_imageSize.cx, ih = g.m_imageSize.cy, bw = g.m_boxSize.cx, bh = g.m_boxSize.cy;
    const int mx = g.m_margin.cx, my = g.m_margin.cy;
    constexpr int a = 4;
    const bool checkBoxes = g.m_bCheckBoxes != FALSE;
    const bool data = line.m_lineType == REPORTLIST_LINE_DATA;
    const bool automatic = IsReportAutoComputedLine(line.m_lineType) != 0;
    const int cellLeft = w.left;
    const int indent = TreeIndent(line, w.left);
    const int x0 = w.left + level * indent;
    const int y0 = w.top + (w.Height() - ih) / 2;
    dc.FillSolidRect(cellLeft, w.top, std::max(0, x0 + iw - cellLeft), w.Height(), background);
    // The line's image by its key (a merged section's image follows it), or
    // a check box on data lines of a list with them.
    int reduction = 0;
    CImageList* images = m_pList ? m_pList->GetImageList(LVSIL_SMALL) : nullptr;
    if (cell.m_nKey >= 0 && images != nullptr) {
        const int index = 3 * cell.m_nKey + (line.m_bag && line.m_bag->IsFlagSet(REPORTLIST_FLAG_MERGE_ADDED) ? 1 : 0);
        ::ImageList_DrawEx(images->GetSafeHandle(), index, dc.GetSafeHdc(), x0, y0, iw, ih, CLR_NONE, background,
                           ILD_TRANSPARENT);
        reduction = iw - a;
    } else if (cell.m_nKey < 0 && data && checkBoxes) {
        CRect box(x0 + 1, y0 + 1, x0 + iw - 1, y0 + ih - 1);
        const bool checked = line.m_bag && line.m_bag->IsFlagSet(REPORTLIST_FLAG_CHECKED);
        dc.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
        reduction = iw - a;
    }
    CPen* oldPen = dc.SelectObject(&m_general.m_treePen);
    if (line.m_lineType == REPORTLIST_LINE_TITLE) {
        const int bx = x0 - mx - bw, by = w.top + (w.bottom - bh - w.top) / 2;
        const int midY = by + bh / 2, midX = bx + bw / 2;
        dc.SelectObject(&m_general.m_framePen);
        Line(dc, bx, by, bx + bw, by);
        dc.LineTo(bx + bw, by + bh);
        dc.LineTo(bx, by + bh);
        dc.LineTo(bx, by);
        dc.SelectObject(&m_general.m_signPen);
        if (!line.CanExpand()) {
            Line(dc, bx + 2, by + 2, bx + bw - 1, by + bh - 1);
            Line(dc, bx + bw - 2, by + 2, bx + 1, by + bh - 1);
        } else {
            Line(dc, bx + 2, midY, bx + bw - 1, midY);
            if (line.IsCollapsed())
                Line(dc, midX, by + 2, midX, by + bh - 1);
        }
        dc.SelectObject(&m_general.m_treePen);
        Line(dc, bx + bw, midY, bx + bw + mx, midY);
        Line(dc, midX, by + bh, midX, w.bottom);
    }
    const int midY = (w.top + w.bottom) / 2;
    if ((data || automatic) && !checkBoxes) {
        if (level >= 2) {
            const int x = w.left + (level - 1) * indent - bw / 2 - mx;
            Line(dc, x, midY, x + indent, midY);
        } else {
            const int x = x0 - bw / 2 - mx;
            Line(dc, x, w.top, x, w.bottom);
            Line(dc, x, midY, x + indent - reduction - bw, midY);
        }
    }
    if (line.m_lineType == REPORTLIST_LINE_SEPARATOR && !checkBoxes) {
        const int x = x0 - mx - bw / 2;
        Line(dc, x, w.top, x, midY);
        dc.LineTo(x + my, midY);
    }
    // The lines of the ancestors.
    for (int i = 0, x = w.left + (level - 1) * indent - bw / 2 - mx; i < level - 1; ++i, x -= indent)
        Line(dc, x, w.top, x, w.bottom);
    dc.SelectObject(oldPen);
    const int step = (level == 1 && data) ? indent - bw / 2 : indent;
    w.left += (level + 1) * step;
    if (automatic)
        w.left -= indent + bw;
}

void CDrawCustomReportListCtrl::DrawText(CDC& dc, const CRect& cell, CRect w, const CString& text, int justify,
                                         bool automatic, bool fill, bool hatched, const CTextDispProp& colours)
{
    const int textCellLeft = w.left;
    w.left += m_general.m_margin.cx;
    dc.SetTextColor(colours.m_crText);
    if (fill) {
        dc.SetBkColor(colours.m_crBackground);
        dc.SetBkMode(OPAQUE);
    } else {
        dc.SetBkMode(TRANSPARENT);
    }
    CFont* font = automatic ? &m_general.m_boldFont : &m_general.m_normalFont;
    CFont* oldFont = font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    const CRect textCell(textCellLeft, w.top, cell.right, w.bottom);
    UINT flags = m_general.m_nTextFlags;
    if (text.IsEmpty()) {
        if (fill && !hatched)
            dc.FillSolidRect(&textCell, colours.m_crBackground);
    } else if (flags & DT_SINGLELINE) {
        CRect measured(0, 0, 0, 0);
        dc.DrawText(text, &measured, flags | DT_CALCRECT);
        CRect r;
        r.left = std::max<LONG>(w.left, textCellLeft);
        r.right = std::min<LONG>(r.left + measured.Width(), cell.right);
        r.top = w.top + (w.Height() - measured.Height()) / 2;
        r.bottom = r.top + measured.Height();
        int shift = 0;
        if (justify == 1)
            shift = cell.right - r.right;
        else if (justify == 2)
            shift = ((cell.right - r.right) + (r.left - textCellLeft)) / 2;
        r.OffsetRect(std::max(shift, 0), 0);
        dc.DrawText(text, &r, flags);
        if (fill && !hatched) {
            // The bands around the text.
            dc.FillSolidRect(textCell.left, textCell.top, r.left - textCell.left, textCell.Height(),
                             colours.m_crBackground);
            dc.FillSolidRect(r.right, textCell.top, textCell.right - r.right, textCell.Height(), colours.m_crBackground);
            dc.FillSolidRect(r.left, textCell.top, r.Width(), r.top - textCell.top, colours.m_crBackground);
            dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), textCell.bottom - r.bottom + 1, colours.m_crBackground);
        }
    } else {
        flags |= justify == 1 ? DT_RIGHT : justify == 2 ? DT_CENTER : 0;
        if (fill)
            dc.FillSolidRect(&textCell, colours.m_crBackground);
        CRect r(w.left, w.top, cell.right, w.bottom);
        dc.DrawText(text, &r, flags);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CDrawCustomReportListCtrl::DrawOneCell(CDC& dc, const CRect& rect, const CRepListLineInfo& line,
                                            const CCustomReportCellInfo& cell, const CTextDispProp& colours, bool grid)
{
    CRect w = rect;
    const bool automatic = IsReportAutoComputedLine(line.m_lineType) != 0;
    if (grid && (m_general.m_bGridLines || automatic)) {
        dc.FillSolidRect(rect.left, rect.top, 1, rect.Height(), QOR_REPORT_GRID_COLOUR);
        dc.FillSolidRect(rect.left, rect.top, rect.Width(), 1, QOR_REPORT_GRID_COLOUR);
        w.top += 1;
        if (m_general.m_bGridLines)
            w.left += 1;
    }
    CListParamDescPtr param = m_settings ? m_settings->GetHeaderDesc().GetParamDesc(cell.m_strName) : nullptr;
    if (!param) {
        dc.FillSolidRect(&w, colours.m_crBackground);
        return;
    }
    const bool nameParam = m_data && cell.m_strName == m_data->GetDataName();
    bool hatched = false;
    if (!m_strHighlightName.IsEmpty() && m_strHighlightName == param->m_strParamName &&
        (m_dHighlightKey == 0.0 ||
         m_dHighlightKey == RTMonGetDataSectionNbKey(line.m_bag.get(), line.m_lineType, nullptr))) {
        CBrush hatch;
        hatch.CreateHatchBrush(HS_DIAGCROSS, QOR_REPORT_GRID_COLOUR);
        dc.SetBkColor(colours.m_crBackground);
        dc.SetBkMode(OPAQUE);
        dc.FillRect(&w, &hatch);
        hatched = true;
    }
    if (automatic && !nameParam && !param->MustDisplayLine(line.m_lineType)) {
        dc.FillSolidRect(&w, colours.m_crBackground);
        return;
    }
    // Value bar: a share of the column total.
    bool bar = false;
    double d = 0.0;
    const int justify = param->m_nJustify;
    const CQorValue* value = cell.m_value ? cell.m_value.get()
                             : param->m_bShowDefaultValue ? param->m_paramDesc.GetDefaultValue().get()
                                                          : nullptr;
    if (line.m_lineType == REPORTLIST_LINE_DATA && (param->m_dwDisplayMode & REPORTLIST_DISPLAY_BAR) &&
        AsDouble(value, d)) {
        const double total = GetTotal(param->m_strParamName);
        const double ratio = (d == 0.0 || total == 0.0) ? 0.0 : d / total;
        const int width = rect.Width();
        int b = static_cast<int>(width * ratio);
        if (ratio != 0.0 && b == 0)
            b = 1;
        const double offset = justify == 1 ? width - b : justify == 2 ? (width - b) * 0.5 : 0.0;
        CRect box(rect.left + static_cast<int>(offset), rect.top, rect.left + static_cast<int>(offset) + b,
                  rect.bottom);
        if (!box.IsRectEmpty()) {
            dc.FillSolidRect(&w, colours.m_crBackground);
            dc.DrawEdge(&box, EDGE_RAISED, BF_RECT);
            box.DeflateRect(2, 2);
            dc.FillSolidRect(&box, param->m_paramDesc.m_crChartColor);
            bar = true;
        }
    }
    DrawTreeColumn(dc, w, line, cell, colours.m_crBackground);
    const int textCellLeft = w.left;
    const CString text = GetText(line, cell, param.get());
    DrawText(dc, rect, w, text, justify, automatic, !bar, hatched, colours);
    DrawTrend(dc, CRect(textCellLeft, rect.top, rect.right, rect.bottom), cell.m_nTrend, justify);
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
    const int count = header->GetItemCount();
    for (int i = 0; i < count; ++i) {
        const int column = i < static_cast<int>(m_columnOrder.size()) ? m_columnOrder[static_cast<std::size_t>(i)] : i;
        CRect item;
        if (!header->GetItemRect(column, &item))
            continue;
        CRect cellRect(item.left + rect.left, rect.top, item.right + rect.left, rect.bottom);
        if (!dc.IsPrinting() && (cellRect.right < 0 || cellRect.bottom < 0))
            continue;
        const CCustomReportCellInfo& cell = info.GetCellInfo(column);
        CTextDispProp colours;
        if (m_settings)
            colours = m_settings->GetDispInfo(info, cell, selected);
        DrawOneCell(dc, cellRect, info, cell, colours, true);
    }
    const bool gridLines = m_general.m_bGridLines != FALSE;
    if (focus) {
        CRect f(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
        if (gridLines)
            f.TopLeft() += CPoint(1, 1);
        CPen* old = dc.SelectObject(&m_general.m_focusPen);
        Line(dc, f.left, f.top, f.right, f.top);
        dc.LineTo(f.right, f.bottom);
        dc.LineTo(f.left, f.bottom);
        dc.LineTo(f.left, f.top);
        dc.SelectObject(old);
    }
    if (gridLines) {
        dc.FillSolidRect(rect.right, rect.top, 1, rect.Height(), QOR_REPORT_GRID_COLOUR);
        if (m_pList->GetItemCount() == line + 1)
            dc.FillSolidRect(rect.left, rect.bottom, rect.Width(), 1, QOR_REPORT_GRID_COLOUR);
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
