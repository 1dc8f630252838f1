#include "uiparts/uipartsres.h"
#include "uiparts/reportlist/dlgselectlistcolumns.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

#include <algorithm>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/msgmap.h"
#include "uiparts/look/qorcolors.h"

namespace {

CString ResourceText(UINT id) { return id ? CUtils::LoadStringFromResource(id, CString()) : CString(); }

constexpr int kMaxInsertWidth = 1024;

}  // namespace

// ------------------------------------------------------------ descriptors

CQorReportListColumnDesc::CQorReportListColumnDesc(UINT id, const CString& caption, const CString& description,
                                                   int visible, UINT format, const CRect& textRect,
                                                   const CExtCmdIcon& icon)
    : m_strCaption(caption),
      m_strDescription(description),
      m_nColumnID(id),
      m_nVisible(visible),
      m_rcTextAdjust(textRect),
      m_nTextFormat(format),
      m_icon(icon)
{
}

CQorReportListColumnDesc::CQorReportListColumnDesc(UINT id, UINT captionId, UINT descriptionId, int visible,
                                                   UINT format, const CRect& textRect, const CExtCmdIcon& icon)
    : CQorReportListColumnDesc(id, ResourceText(captionId), ResourceText(descriptionId), visible, format, textRect,
                               icon)
{
}

CQorReportListColumnDesc::CQorReportListColumnDesc(UINT id, const CString& caption, UINT format,
                                                   const CExtCmdIcon& icon)
    : CQorReportListColumnDesc(id, caption, CString(), 1, format, CRect(0, 0, 0, 0), icon)
{
}

CQorReportListColumnDesc::CQorReportListColumnDesc(UINT id, UINT captionId, UINT format, const CExtCmdIcon& icon)
    : CQorReportListColumnDesc(id, ResourceText(captionId), CString(), 1, format, CRect(0, 0, 0, 0), icon)
{
}

CQorReportListColumnDesc::CQorReportListColumnDesc(UINT id, UINT captionId, UINT descriptionId, UINT format,
                                                   const CExtCmdIcon& icon)
    : CQorReportListColumnDesc(id, ResourceText(captionId), ResourceText(descriptionId), 1, format,
                               CRect(0, 0, 0, 0), icon)
{
}

// ------------------------------------------------------------ report list

BEGIN_MESSAGE_MAP(CQorReportListCtrl, CPrintReportExtNCSBExtListCtrl)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CQorReportListCtrl::CQorReportListCtrl(bool delayInit, bool kitFlag)
    : CPrintReportExtNCSBExtListCtrl(delayInit, kitFlag)
{
}

CQorReportListCtrl::~CQorReportListCtrl() = default;

void CQorReportListCtrl::PreSubclassWindow()
{
    CPrintReportExtNCSBExtListCtrl::PreSubclassWindow();
    if (m_nBackgroundIdx >= 0)
        ApplyBackground();
}

void CQorReportListCtrl::OnDestroy()
{
    SaveSettings();
    CPrintReportExtNCSBExtListCtrl::OnDestroy();
}

void CQorReportListCtrl::RebuildColumnMap()
{
    m_columnIndex.RemoveAll();
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
        m_columnIndex.SetAt(m_columns[i].m_nColumnID, static_cast<int>(i));
}

int CQorReportListCtrl::ArrayPosition(UINT id) const
{
    int position = -1;
    return m_columnIndex.Lookup(id, position) ? position : -1;
}

const CQorReportListColumnDesc* CQorReportListCtrl::FindColumn(UINT id) const
{
    const int position = ArrayPosition(id);
    return position >= 0 ? &m_columns[position] : nullptr;
}

void CQorReportListCtrl::Initialize(const CQorReportListColumnDescArray& columns, const CString& key, DWORD flags)
{
    if (!m_hWnd)
        return;
    m_dwFlags = flags;
    SortEnabledSet((flags & QRLF_SORT) != 0);
    if (flags & QRLF_SORT)
        SortEnabledMultipleSet((flags & QRLF_MULTISORT) != 0);
    DWORD remove = 0, add = 0;
    if (flags & QRLF_MULTISEL)
        remove |= LVS_SINGLESEL;
    if (flags & QRLF_SINGLESEL)
        add |= LVS_SINGLESEL;
    if (flags & QRLF_OWNERDRAW)
        add |= LVS_OWNERDRAWFIXED;
    ModifyStyle(remove, add);
    if (GetItemsHeightRatio() != 1.0 && m_nItemHeight == 0)
        RefreshMeasure();
    if (&columns != &m_columns) {
        m_columns.RemoveAll();
        for (INT_PTR i = 0; i < columns.GetSize(); ++i)
            m_columns.Add(columns[i]);
    }
    RebuildColumnMap();
    if (!key.IsEmpty())
        m_strSettingsKey = CUtils::GetRegPathForSaveSettings(key);
    Initialize((flags & QRLF_CHECKBOXES) ? 1 : 0, (flags & QRLF_LARGE_ROWS) ? 1 : 0);
}

BOOL CQorReportListCtrl::Initialize(int checkBoxes, int largeRows)
{
    if (!CPrintReportExtNCSBExtListCtrl::Initialize(checkBoxes, largeRows))
        return 0;
    DWORD ex = LVS_EX_FULLROWSELECT;
    if (GetHeaderColumns() == 0)
        ex |= LVS_EX_GRIDLINES;
    if (m_dwFlags & QRLF_REORDER)
        ex |= LVS_EX_HEADERDRAGDROP;
    SetExtendedStyle(GetExtendedStyle() | ex);
    if ((m_dwFlags & QRLF_LIST_BACKGROUND) && m_nBackgroundIdx != QPC_LISTVIEW_BACKGROUND) {
        m_nBackgroundIdx = QPC_LISTVIEW_BACKGROUND;
        SetCustomDraw(TRUE);
    }
    if (m_nBackgroundIdx >= 0)
        ApplyBackground();
    if (!LoadSettings())
        MakeAllColumnsEqual();
    DisplayColumns();

    // Saved sort rules name column ids; the header wants display indexes.
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl(); header && header->GetSafeHwnd()) {
        CExtListCtrlDataSortOrder order = header->SortRulesGet(), shown;
        for (LONG i = 0; i < order.GetCount(); ++i) {
            const int display = GetColumnItem(static_cast<UINT>(order.m_arrItems[i].m_nColNo));
            if (display >= 0)
                shown.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(display, order.m_arrItems[i].m_bAscending));
        }
        header->SortRulesSet(shown, false);
    }
    return 1;
}

BOOL CQorReportListCtrl::Initialize(const CArray<COptionPair>& columns, CQorPropertyBag* widths, int checkBoxes)
{
    DWORD remove = 0, add = 0;
    if (m_dwFlags & QRLF_MULTISEL)
        remove |= LVS_SINGLESEL;
    if (m_dwFlags & QRLF_SINGLESEL)
        add |= LVS_SINGLESEL;
    if (m_dwFlags & QRLF_OWNERDRAW)
        add |= LVS_OWNERDRAWFIXED;
    ModifyStyle(remove, add);
    return CPrintReportExtNCSBExtListCtrl::Initialize(columns, widths, checkBoxes);
}

void CQorReportListCtrl::ApplyBackground()
{
    if (!m_hWnd)
        return;
    SetBkColor(m_nBackgroundIdx >= 0 ? QorGetSysColor(m_nBackgroundIdx) : QorGetSysColor(COLOR_WINDOW));
    Invalidate();
}

void CQorReportListCtrl::SetBackgroundColorIdx(int index)
{
    if (index == m_nBackgroundIdx)
        return;
    m_nBackgroundIdx = index;
    if (index >= 0)
        SetCustomDraw(TRUE);
    ApplyBackground();
}

void CQorReportListCtrl::PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM)
{
    CPrintReportExtNCSBExtListCtrl::PmBridge_OnPaintManagerChanged(pGlobalPM);
    if (m_nBackgroundIdx >= 0)
        ApplyBackground();
}

void CQorReportListCtrl::SetHeaderColumns(int count)
{
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl())
        header->SetFixedColumns(count);
}

int CQorReportListCtrl::GetHeaderColumns() const
{
    const CQorHeaderCtrl* header = m_header.get();
    return header ? header->GetFixedColumns() : 0;
}

void CQorReportListCtrl::EnableSaveRestore(const CString& key)
{
    m_strSettingsKey = CUtils::GetRegPathForSaveSettings(key);
}

// ------------------------------------------------------------- columns

void CQorReportListCtrl::RefreshHeaderItem(int displayIndex)
{
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    const CQorReportListColumnDesc* desc = FindColumn(GetColumnID(displayIndex));
    if (!header || !desc)
        return;
    CExtHeaderCtrl::EXTENDED_ITEM_DATA& data = header->ExtendedItemDataGet(displayIndex);
    data.m_strTipText = desc->m_strDescription.IsEmpty() ? CString()
                                                         : desc->m_strCaption + L"\r\n" + desc->m_strDescription;
    if (desc->m_nMaxWidth >= 0)
        data.m_nExtentMax = desc->m_nMaxWidth;
    if (desc->m_nMinWidth >= 0)
        data.m_nExtentMin = desc->m_nMinWidth;
    if (!desc->m_icon.IsEmpty())
        data.m_iconItem = desc->m_icon;
}

int CQorReportListCtrl::DisplayListColumn(const CQorReportListColumnDesc& desc, BOOL append, int position)
{
    if (desc.m_nColumnID == static_cast<UINT>(-1) || GetColumnItem(desc.m_nColumnID) >= 0)
        return 0;
    int at = position;
    if (at < 0) {
        at = static_cast<int>(m_displayedIds.GetSize());
        if (!append) {
            // Before the first displayed column that follows it in the array.
            const int mine = ArrayPosition(desc.m_nColumnID);
            for (INT_PTR i = mine + 1; i < m_columns.GetSize(); ++i) {
                const int shown = GetColumnItem(m_columns[i].m_nColumnID);
                if (shown >= 0) {
                    at = shown;
                    break;
                }
            }
        }
    }
    const int inserted = InsertColumn(at, desc.m_strCaption, LVCFMT_LEFT, std::min(desc.m_nWidth, kMaxInsertWidth), -1);
    if (inserted < 0)
        return 0;
    m_displayedIds.InsertAt(inserted, desc.m_nColumnID);
    for (int i = inserted; i < static_cast<int>(m_displayedIds.GetSize()); ++i)
        RefreshHeaderItem(i);
    return 1;
}

void CQorReportListCtrl::DisplayColumns()
{
    m_displayedIds.RemoveAll();
    for (int n = GetColumnCount(); n > 0; --n)
        DeleteColumn(0);
    const int fixed = GetHeaderColumns();
    int commonWidth = -1;
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        CQorReportListColumnDesc& desc = m_columns[i];
        if (!desc.m_nVisible && !(i == 0 && (m_dwFlags & QRLF_FIRST_PINNED)))
            continue;
        if (m_nEqualWidths && static_cast<int>(m_displayedIds.GetSize()) >= fixed) {
            if (commonWidth < 0)
                commonWidth = desc.m_nWidth;
            desc.m_nWidth = commonWidth;
        }
        DisplayListColumn(desc, TRUE, -1);
    }
    Invalidate();
}

void CQorReportListCtrl::SetupListColumns(const CQorReportListColumnDescArray& columns)
{
    if (!m_hWnd)
        return;
    if (&columns != &m_columns) {
        m_columns.RemoveAll();
        for (INT_PTR i = 0; i < columns.GetSize(); ++i)
            m_columns.Add(columns[i]);
    }
    RebuildColumnMap();
    LoadSettings();
    const int fixed = GetHeaderColumns();
    int commonWidth = -1;
    int display = 0;
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        CQorReportListColumnDesc& desc = m_columns[i];
        const bool show = desc.m_nVisible || (i == 0 && (m_dwFlags & QRLF_FIRST_PINNED));
        const int shownAt = GetColumnItem(desc.m_nColumnID);
        if (!show) {
            if (shownAt >= 0) {
                m_displayedIds.RemoveAt(shownAt);
                DeleteColumn(shownAt);
            }
            continue;
        }
        if (m_nEqualWidths && i >= fixed) {
            if (commonWidth < 0)
                commonWidth = desc.m_nWidth;
            desc.m_nWidth = commonWidth;
        }
        if (shownAt > display) {
            for (int k = shownAt - 1; k >= display; --k) {
                m_displayedIds.RemoveAt(k);
                DeleteColumn(k);
            }
        }
        if (GetColumnItem(desc.m_nColumnID) == display) {
            LVCOLUMN column{};
            column.mask = LVCF_TEXT;
            column.pszText = const_cast<LPWSTR>(desc.m_strCaption.GetString());
            SetColumn(display, &column);
            m_displayedIds.SetAt(display, desc.m_nColumnID);
            ++display;
        } else if (GetColumnItem(desc.m_nColumnID) < 0) {
            if (DisplayListColumn(desc, FALSE, display))
                ++display;
        }
    }
    while (GetColumnCount() > static_cast<int>(m_columns.GetSize()) && GetColumnCount() > 0) {
        const int last = GetColumnCount() - 1;
        if (last < static_cast<int>(m_displayedIds.GetSize()))
            m_displayedIds.RemoveAt(last);
        DeleteColumn(last);
    }
    Invalidate();
}

void CQorReportListCtrl::SetColumns(const CQorReportListColumnDescArray& columns)
{
    if (&columns != &m_columns) {
        m_columns.RemoveAll();
        for (INT_PTR i = 0; i < columns.GetSize(); ++i)
            m_columns.Add(columns[i]);
    }
    RebuildColumnMap();
    if (m_hWnd)
        DisplayColumns();
}

int CQorReportListCtrl::AddColumn(const CQorReportListColumnDesc& desc)
{
    if (!m_hWnd || desc.m_nColumnID == static_cast<UINT>(-1) || GetColumnItem(desc.m_nColumnID) >= 0)
        return 0;
    const int at = static_cast<int>(m_displayedIds.GetSize());
    m_columns.Add(desc);
    RebuildColumnMap();
    return DisplayListColumn(desc, TRUE, at);
}

int CQorReportListCtrl::IsColumnVisible(UINT id) const { return GetColumnItem(id) >= 0 ? 1 : 0; }

int CQorReportListCtrl::HideListColumn(int displayIndex)
{
    if (displayIndex == 0 && (m_dwFlags & QRLF_FIRST_PINNED))
        return 0;
    const UINT id = GetColumnID(displayIndex);
    const int position = ArrayPosition(id);
    if (id == static_cast<UINT>(-1) || position < 0)
        return 0;
    m_columns[position].m_nWidth = GetColumnWidth(displayIndex);
    m_displayedIds.RemoveAt(displayIndex);
    DeleteColumn(displayIndex);
    return 1;
}

int CQorReportListCtrl::ToggleShowColumn(UINT id)
{
    const int shown = GetColumnItem(id);
    if (shown >= 0) {
        if (!HideListColumn(shown))
            return 1;
    } else {
        const CQorReportListColumnDesc* desc = FindColumn(id);
        if (!desc || !DisplayListColumn(*desc, FALSE, -1))
            return 0;
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        if (::GetScrollInfo(m_hWnd, SB_HORZ, &si)) {
            const int shift = si.nMax - si.nPos - static_cast<int>(si.nPage);
            if (shift > 0)
                Scroll(CSize(shift, 0));
        }
    }
    Invalidate();
    return 1;
}

UINT CQorReportListCtrl::GetColumnID(int displayIndex) const
{
    return displayIndex >= 0 && displayIndex < m_displayedIds.GetSize() ? m_displayedIds[displayIndex]
                                                                        : static_cast<UINT>(-1);
}

int CQorReportListCtrl::GetColumnItem(UINT id) const
{
    for (INT_PTR i = 0; i < m_displayedIds.GetSize(); ++i)
        if (m_displayedIds[i] == id)
            return static_cast<int>(i);
    return -1;
}

UINT CQorReportListCtrl::GetColumnIDFromOrder(int order) const
{
    const CQorHeaderCtrl* header = m_header.get();
    if (!header || !header->GetSafeHwnd())
        return GetColumnID(order);
    return GetColumnID(header->VisualIndex2ColNo(order));
}

int CQorReportListCtrl::GetColumnCount() const
{
    const CQorHeaderCtrl* header = m_header.get();
    return header && header->GetSafeHwnd() ? header->GetItemCount() : -1;
}

CString CQorReportListCtrl::GetColumnName(int id) const
{
    if (id == 55)
        return QorUipartsText(RES_T_IDS_DOUBLE_HEADER_HEIGHT, L"Double Header Height");
    if (id == 56)
        return QorUipartsText(RES_T_IDS_SELECT_COLUMNS, L"Select Columns...");
    const CQorReportListColumnDesc* desc = FindColumn(static_cast<UINT>(id));
    return desc ? desc->m_strCaption : CString();
}

void CQorReportListCtrl::MakeAllColumnsEqual()
{
    if (m_columns.GetSize() == 0)
        return;
    CRect r;
    GetWindowRect(&r);
    const int width = std::max(50, static_cast<int>(r.Width() / m_columns.GetSize()));
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
        m_columns[i].m_nWidth = width;
}

void CQorReportListCtrl::SaveColumnsData()
{
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        const int shown = m_hWnd ? GetColumnItem(m_columns[i].m_nColumnID) : -1;
        m_columns[i].m_nVisible = shown >= 0 ? 1 : 0;
        if (shown >= 0)
            m_columns[i].m_nWidth = GetColumnWidth(shown);
    }
}

BOOL CQorReportListCtrl::GetHeaderItemColors(int item, COLORREF& text, COLORREF& background) const
{
    if (item < 0 || item >= m_columns.GetSize())
        return FALSE;
    const CQorReportListColumnDesc& desc = m_columns[item];
    if (desc.m_clrHeaderText == COLORREF(-1) && desc.m_clrHeaderBackground == COLORREF(-1))
        return FALSE;
    text = desc.m_clrHeaderText;
    background = desc.m_clrHeaderBackground;
    return TRUE;
}

// ------------------------------------------------------------ settings

int CQorReportListCtrl::LoadSettings()
{
    if (m_strSettingsKey.IsEmpty())
        return 0;
    boost::intrusive_ptr<CQorPropertyBag> bag = RegLoadQorPropertyBag(m_strSettingsKey, nullptr, nullptr);
    if (!bag)
        return 0;
    if (!LoadColumns(bag->FindSubSection(QRL_SETTINGS_COLUMNS)))
        return 0;
    LoadGenSettings(bag->FindSubSection(QRL_SETTINGS_GENERAL));
    return 1;
}

int CQorReportListCtrl::LoadColumns(boost::intrusive_ptr<CQorPropertyBag> section)
{
    if (!section)
        return 0;
    const int fixed = static_cast<int>(std::min<INT_PTR>(m_columns.GetSize(), GetHeaderColumns()));
    std::vector<CQorReportListColumnDesc> ordered, remaining;
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
        (i < fixed ? ordered : remaining).push_back(m_columns[i]);
    auto clampWidth = [](const CQorReportListColumnDesc& d, int saved) {
        return std::max(d.m_nMinWidth, std::min(d.m_nMaxWidth, saved));
    };
    for (int s = 0; s < section->GetNrSubsections(); ++s) {
        CQorPropertyBag* column = section->GetSubsectionByIdx(s);
        const UINT id = static_cast<UINT>(column->GetPropertyID());
        int width = 0;
        const bool hasWidth = column->GetIntValue(QRL_PROP_WIDTH, width) != 0;
        const bool visible = column->GetBoolValueDef(QRL_PROP_VISIBLE, true);
        auto fixedIt = std::find_if(ordered.begin(), ordered.begin() + fixed,
                                    [&](const CQorReportListColumnDesc& d) { return d.m_nColumnID == id; });
        if (fixedIt != ordered.begin() + fixed) {
            if (hasWidth)
                fixedIt->m_nWidth = clampWidth(*fixedIt, width);
            fixedIt->m_nVisible = visible ? 1 : 0;
            continue;
        }
        auto it = std::find_if(remaining.begin(), remaining.end(),
                               [&](const CQorReportListColumnDesc& d) { return d.m_nColumnID == id; });
        if (it == remaining.end())
            continue;
        if (hasWidth)
            it->m_nWidth = clampWidth(*it, width);
        if (m_dwFlags & QRLF_REORDER) {
            it->m_nVisible = visible ? 1 : 0;
            ordered.push_back(*it);
            remaining.erase(it);
        }
    }
    m_columns.RemoveAll();
    for (const auto& d : ordered)
        m_columns.Add(d);
    for (const auto& d : remaining)
        m_columns.Add(d);
    RebuildColumnMap();
    return 1;
}

int CQorReportListCtrl::LoadGenSettings(boost::intrusive_ptr<CQorPropertyBag> section)
{
    if (!section)
        return 0;
    double ratio = 0;
    if (section->GetDoubleValue(QRL_PROP_HEADER_RATIO, ratio)) {
        ratio = std::min(ratio, 4.0);
        if (!(ratio > 1.0))
            ratio = 1.0;
        SetHeaderHeightRatio(ratio);
    }
    CQorPropertyBag* sort = section->FindSubSection(QRL_SETTINGS_SORT);
    if ((m_dwFlags & QRLF_SORT) && sort) {
        CExtListCtrlDataSortOrder order;
        for (int p = 0; p < sort->GetNrProperties(); ++p) {
            CQorProperty* rule = sort->GetPropertyByIdx(p);
            const UINT id = static_cast<UINT>(rule->GetPropertyID());
            const int shown = GetColumnItem(id);
            order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(shown >= 0 ? shown : static_cast<LONG>(id),
                                                                        rule->GetBoolValueDef(true)));
        }
        if (!order.IsEmpty())
            if (CQorHeaderCtrl* header = QorGetHeaderCtrl(); header && header->GetSafeHwnd())
                header->SortRulesSet(order, false);
    }
    return 1;
}

boost::intrusive_ptr<CQorPropertyBag> CQorReportListCtrl::BuildSettingsBag()
{
    boost::intrusive_ptr<CQorPropertyBag> root(new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, 1, -1, L""));
    SaveColumns(QorCreateSettingsPropBag(root, QRL_SETTINGS_COLUMNS, L"Columns", L"", 0));
    SaveGenSettings(QorCreateSettingsPropBag(root, QRL_SETTINGS_GENERAL, L"Settings", L"", 0));
    return root;
}

int CQorReportListCtrl::SaveSettings()
{
    if (m_strSettingsKey.IsEmpty())
        return 0;
    boost::intrusive_ptr<CQorPropertyBag> root = BuildSettingsBag();
    return RegSaveQorPropertyBag(root.get(), m_strSettingsKey, nullptr, nullptr).IsFailed() ? 0 : 1;
}

int CQorReportListCtrl::SaveColumns(boost::intrusive_ptr<CQorPropertyBag> section)
{
    if (!section)
        return 0;
    SaveColumnsData();
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        const CQorReportListColumnDesc& desc = m_columns[i];
        boost::intrusive_ptr<CQorPropertyBag> column(
            new CQorPropertyBag(static_cast<int>(desc.m_nColumnID), desc.m_strCaption, nullptr, 0));
        section->AddSubSection(column.get(), 0x7FFFFFFF);
        column->AddProperty(new CQorProperty(QRL_PROP_VISIBLE, new CQorValueSimple(desc.m_nVisible != 0), L""),
                            0x7FFFFFFF);
        column->AddProperty(new CQorProperty(QRL_PROP_WIDTH, new CQorValueSimple(desc.m_nWidth), L""), 0x7FFFFFFF);
    }
    return 1;
}

int CQorReportListCtrl::SaveGenSettings(boost::intrusive_ptr<CQorPropertyBag> section)
{
    if (!section)
        return 0;
    section->AddProperty(new CQorProperty(QRL_PROP_HEADER_RATIO, new CQorValueSimple(GetHeaderHeightRatio(), 0), L""),
                         0x7FFFFFFF);
    const CQorHeaderCtrl* header = m_header.get();
    if (header && header->GetSafeHwnd() && !header->SortRulesGet().IsEmpty()) {
        boost::intrusive_ptr<CQorPropertyBag> sort = QorCreateSettingsPropBag(section, QRL_SETTINGS_SORT, L"Sort", L"", 0);
        const CExtListCtrlDataSortOrder& order = header->SortRulesGet();
        for (LONG i = 0; i < order.GetCount(); ++i) {
            const UINT id = GetColumnID(order.m_arrItems[i].m_nColNo);
            if (id == static_cast<UINT>(-1))
                continue;
            sort->AddProperty(new CQorProperty(static_cast<int>(id), new CQorValueSimple(order.m_arrItems[i].m_bAscending),
                                               L""),
                              0x7FFFFFFF);
        }
    }
    return 1;
}

// ------------------------------------------------------------ drawing

UINT CQorReportListCtrl::GetDrawSubItemTextFormat(int, UINT columnId, CRect& adjustment) const
{
    const CQorReportListColumnDesc* desc = FindColumn(columnId);
    if (!desc)
        return CQorReportListColumnDesc::kDefaultFormat;
    adjustment = desc->m_rcTextAdjust;
    return desc->m_nTextFormat;
}

void CQorReportListCtrl::DrawSubItem(CDC& dc, const CRect& cell, int item, int column)
{
    DrawSubItem(&dc, cell, item, GetColumnID(column), column == 0 ? 1 : 0);
}

CString CQorReportListCtrl::GetDrawSubItemText(int item, UINT columnId)
{
    return GetItemText(item, std::max(0, ArrayPosition(columnId)));
}

void CQorReportListCtrl::DrawSubItem(CDC* pDC, const CRect& cell, int item, UINT columnId, int firstColumn)
{
    const CString text = GetDrawSubItemText(item, columnId);
    CRect adjustment(0, 0, 0, 0);
    const UINT format = GetDrawSubItemTextFormat(item, columnId, adjustment);
    // A hook that colours only some cells leaves the others as the row is
    // drawn, never black on black.
    COLORREF textColour = pDC->GetTextColor(), background = pDC->GetBkColor();
    const BOOL coloured = OnGetSubItemColors(item, columnId, textColour, background);
    CRect rc = cell;
    auto hatch = [&](COLORREF colour) {
        CBrush brush(HS_DIAGCROSS, colour);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        CPen* oldPen = static_cast<CPen*>(pDC->SelectStockObject(NULL_PEN));
        pDC->Rectangle(&rc);
        pDC->SelectObject(oldPen);
        pDC->SelectObject(oldBrush);
    };
    auto partial = [&] {
        COLORREF partBack = 0, partText = 0;
        CBrush* brush = nullptr;
        std::list<CRect> rectangles;
        if (!OnGetSubItemPartialTimeOffRects(item, columnId, rc, partBack, partText, brush, rectangles) || !brush)
            return;
        const COLORREF oldBack = pDC->SetBkColor(partBack);
        const COLORREF oldText = pDC->SetTextColor(partText);
        for (const CRect& r : rectangles)
            pDC->FillRect(&r, brush);
        pDC->SetBkColor(oldBack);
        pDC->SetTextColor(oldText);
    };
    auto image = [&] {
        if (firstColumn)
            DrawItemImage(pDC, item, rc);
        else
            DrawSubItemImage(pDC, item, columnId, rc);
    };
    auto adjust = [&] {
        rc.left -= adjustment.left;
        rc.top -= adjustment.top;
        rc.right += adjustment.right;
        rc.bottom += adjustment.bottom;
    };
    if (coloured) {
        if (OnGetDrawSubItemDisabled(item, columnId)) {
            hatch(background);
        } else {
            pDC->FillSolidRect(&rc, background);
            if (OnGetDrawSubItemBorder(item, columnId))
                pDC->Draw3dRect(rc.left + 1, rc.top, rc.Width() - 1, rc.Height() - 1, textColour, textColour);
            rc.DeflateRect(1, 0, 1, 1);
        }
        rc.left += 2;
        partial();
        image();
        adjust();
        const COLORREF old = pDC->SetTextColor(textColour);
        pDC->DrawText(text, &rc, format);
        pDC->SetTextColor(old);
        return;
    }
    if (OnGetDrawSubItemDisabled(item, columnId))
        hatch(GetBkColor());
    partial();
    rc.left += 2;
    image();
    adjust();
    pDC->DrawText(text, &rc, format);
}

int CQorReportListCtrl::HitTestStateImage(const CPoint& point) const
{
    if (!(GetStyle() & LVS_OWNERDRAWFIXED))
        return CPrintReportExtNCSBExtListCtrl::HitTestStateImage(point);
    LVHITTESTINFO info{};
    info.pt = point;
    const int item = static_cast<int>(const_cast<CQorReportListCtrl*>(this)->SendMessage(
        LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (item < 0 || info.iSubItem != 0)
        return -1;
    CRect row;
    if (!GetItemRect(item, &row, LVIR_BOUNDS))
        return -1;
    // The painted box's place, not the list view's own idea of a state icon.
    const int x = point.x - row.left;
    return x >= 2 && x <= row.Height() + 2 && point.y >= row.top && point.y < row.bottom ? item : -1;
}

void CQorReportListCtrl::DrawItemImage(CDC* pDC, int item, CRect& cell)
{
    if ((GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
        if (CImageList* states = GetImageList(LVSIL_STATE)) {
            IMAGEINFO info{};
            const int index = GetOwnStateImageIdx(item);
            if (index < 0) {
                if (states->GetImageInfo(0, &info))
                    cell.left += CRect(info.rcImage).Width() + 4;
                return;
            }
            if (states->GetImageInfo(index, &info)) {
                const CRect r(info.rcImage);
                states->Draw(pDC, index, CPoint(cell.left + 2, cell.top + (cell.Height() - r.Height()) / 2),
                             ILD_TRANSPARENT);
                cell.left += r.Width() + 4;
            }
        }
    }
    int indent = 0;
    const int index = GetOwnItemImageIdx(item, indent);
    CImageList* small = GetImageList(LVSIL_SMALL);
    IMAGEINFO info{};
    if (small && index >= 0 && small->GetImageInfo(index, &info)) {
        const CRect r(info.rcImage);
        small->Draw(pDC, index, CPoint(cell.left + indent, cell.top + (cell.Height() - r.Height()) / 2),
                    ILD_TRANSPARENT);
        cell.left += r.Width() + 4;
    }
}

void CQorReportListCtrl::DrawSubItemImage(CDC* pDC, int item, UINT columnId, CRect& cell)
{
    UINT icon = 0;
    switch (GetSubItemTrend(item, columnId)) {
    case 0: icon = 10044; break;
    case 1: icon = 10042; break;
    case 2: icon = 10043; break;
    default: return;
    }
    HICON handle = QorLoadIcon(icon, 0, 0, TRUE);
    HICON own = nullptr; // without a desktop service that loads icons: the library's own
    if (!handle)
        handle = own = platform::ui::LoadIconResource(icon, 32, 32);
    if (!handle)
        return;
    const int y = cell.CenterPoint().y - 16;
    CRect adjustment;
    if (GetDrawSubItemTextFormat(item, columnId, adjustment) == 0x40864) {
        pDC->DrawIcon(cell.right - 24, y, handle);
        cell.right -= 16;
    } else {
        pDC->DrawIcon(cell.left - 8, y, handle);
        cell.left += 16;
    }
    if (own)
        ::DestroyIcon(own);
}

// ------------------------------------------------------ header commands

namespace {
constexpr int kCmdDoubleHeight = 55;
constexpr int kCmdSelectColumns = 56;
constexpr int kCmdFirstColumn = 75;
}  // namespace

int CQorReportListCtrl::CreateHeaderPopupMenu(CMenu& menu)
{
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING | (GetHeaderHeightRatio() > 1.1 ? MF_CHECKED : 0), kCmdDoubleHeight,
                     GetColumnName(kCmdDoubleHeight));
    popup.AppendMenu(MF_STRING, kCmdSelectColumns,
                     QorUipartsText(RES_T_IDS_SELECT_COLUMNS, L"Select Columns..."));
    if (m_columns.GetSize() > 0)
        popup.AppendMenu(MF_SEPARATOR);
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        UINT flags = MF_STRING;
        if (GetColumnItem(m_columns[i].m_nColumnID) >= 0)
            flags |= MF_CHECKED;
        if (i == 0 && (m_dwFlags & QRLF_FIRST_PINNED))
            flags |= MF_GRAYED;
        popup.AppendMenu(flags, m_columns[i].m_nColumnID + kCmdFirstColumn, m_columns[i].m_strCaption);
    }
    menu.CreateMenu();
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"POPUP");
    return 1;
}

void CQorReportListCtrl::DisplayHeaderPopupMenu(const CPoint& screenPoint)
{
    if (!(m_dwFlags & QRLF_HEADER_MENU))
        return;
    CMenu menu;
    CreateHeaderPopupMenu(menu);
    if (CMenu* popup = menu.GetSubMenu(0)) {
        const int command = static_cast<int>(
            popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, screenPoint.x, screenPoint.y, this));
        if (command)
            HandleHeaderPopupMenuCmd(command);
    }
    menu.DestroyMenu();
}

BOOL CQorReportListCtrl::RunColumnChooser(CQorReportListColumnDescArray& columns)
{
    CDlgSelectListColumns chooser;
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        chooser.m_columns.Add(columns[i]);
    chooser.m_nFirstColumnPinned = (m_dwFlags & QRLF_FIRST_PINNED) ? 1 : 0;
    if (chooser.DoModal() != IDOK)
        return FALSE;
    columns.RemoveAll();
    for (INT_PTR i = 0; i < chooser.m_columns.GetSize(); ++i)
        columns.Add(chooser.m_columns[i]);
    return TRUE;
}

int CQorReportListCtrl::HandleHeaderPopupMenuCmd(int command)
{
    if (command == kCmdDoubleHeight) {
        const double ratio = GetHeaderHeightRatio() > 1.5 ? ((m_dwFlags & QRLF_LARGE_ROWS) ? 1.2 : 1.0) : 2.1;
        SetHeaderHeightRatio(ratio);
        RefreshMeasure();
        Invalidate();
        UpdateWindow();
        return 1;
    }
    if (command == kCmdSelectColumns) {
        SaveColumnsData();
        CQorReportListColumnDescArray columns;
        for (INT_PTR i = 0; i < m_columns.GetSize(); ++i)
            columns.Add(m_columns[i]);
        if (RunColumnChooser(columns))
            SetColumns(columns);
        return 1;
    }
    if (command < kCmdFirstColumn)
        return 0;
    ToggleShowColumn(static_cast<UINT>(command - kCmdFirstColumn));
    return 1;
}

LRESULT CQorReportListCtrl::OnHeaderBeginDrag(int item)
{
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    const int count = header ? header->GetItemCount() : 0;
    const bool allowed = count > 1 && !(item == 0 && (m_dwFlags & QRLF_FIRST_PINNED)) && item >= GetHeaderColumns();
    if (!allowed)
        ::ReleaseCapture();
    return allowed ? 0 : -1;
}

LRESULT CQorReportListCtrl::OnHeaderEndDrag(int item)
{

    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    const int count = header ? header->GetItemCount() : 0;
    if (count < 2 || (item == 0 && (m_dwFlags & QRLF_FIRST_PINNED)))
        return -1;
    // Where the mouse was released, as the header's drag last saw it.
    const CPoint cursor = header->GetLastDragPoint();
    CRect client;
    header->GetClientRect(&client);

    if (!client.PtInRect(cursor)) {
        if (HideListColumn(item))
            Invalidate();
        return 0;
    }
    std::vector<int> order(static_cast<std::size_t>(count));
    header->GetOrderArray(order.data(), count);
    if ((m_dwFlags & QRLF_FIRST_PINNED) && order[0] != 0) {
        // The first column stays first; the one dropped there takes its place.
        const auto zero = std::find(order.begin(), order.end(), 0);
        std::iter_swap(order.begin(), zero);
        header->SetOrderArray(count, order.data());
    } else {
        const int p = static_cast<int>(std::find(order.begin(), order.end(), item) - order.begin());
        const int from = ArrayPosition(GetColumnID(item));
        if (from >= 0 && p < count) {
            int target = 0;
            if (p > 0) {
                const int c = ArrayPosition(GetColumnID(order[static_cast<std::size_t>(p - 1)]));
                target = from < c ? c : c + 1;
            }
            CQorReportListColumnDesc moved = m_columns[from];
            m_columns.RemoveAt(from);
            target = std::max(0, std::min(target, static_cast<int>(m_columns.GetSize())));
            m_columns.InsertAt(target, moved);
            RebuildColumnMap();
        }
    }
    Invalidate();
    return 0;
}

void CQorReportListCtrl::SetAutoFitColumn(int displayIndex)
{
    m_nAutoFitColumn = displayIndex;
    if (GetSafeHwnd() && displayIndex >= 0)
        AutoFitColumns(displayIndex, -1, -1);
}

void CQorReportListCtrl::AutoFitColumns(int column, int otherColumn, int otherWidth)
{
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    if (!header || !header->GetSafeHwnd() || m_nResizing || column < 0 || column >= header->GetItemCount())
        return;
    ++m_nResizing;
    CRect client;
    GetClientRect(&client);
    int available = client.Width();
    for (int i = 0; i < header->GetItemCount(); ++i)
        if (i != column && i != otherColumn)
            available -= GetColumnWidth(i);
    if (otherColumn >= 0 && otherColumn != column)
        available -= otherWidth;
    if (const CQorReportListColumnDesc* desc = FindColumn(GetColumnID(column))) {
        if (desc->m_nMaxWidth >= 0)
            available = std::min(available, desc->m_nMaxWidth);
        if (desc->m_nMinWidth >= 0)
            available = std::max(available, desc->m_nMinWidth);
    }
    available = std::max(available, 0);
    const int current = GetColumnWidth(column);
    if (available != current && (otherColumn < 0 || available < current))
        SetColumnWidth(column, available);
    --m_nResizing;
}

void CQorReportListCtrl::ColumnAutoSize(LONG column, bool canShrink, bool useHeaderText)
{
    if (m_nAutoFitColumn < 0) {
        CPrintReportExtNCSBExtListCtrl::ColumnAutoSize(column, canShrink, useHeaderText);
        return;
    }
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    const int count = header && header->GetSafeHwnd() ? header->GetItemCount() : 0;
    ++m_nResizing;
    if (column < 0) {
        for (int c = 0; c < count; ++c)
            if (c != m_nAutoFitColumn)
                CPrintReportExtNCSBExtListCtrl::ColumnAutoSize(c, canShrink, useHeaderText);
    } else {
        if (column >= m_nAutoFitColumn)
            column = std::min<LONG>(column + 1, count - 1);
        CPrintReportExtNCSBExtListCtrl::ColumnAutoSize(column, canShrink, useHeaderText);
    }
    --m_nResizing;
    AutoFitColumns(m_nAutoFitColumn, -1, -1);
}

void CQorReportListCtrl::AutoResizeColumns(int column, int width)
{
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    if (m_nResizing || !header || !header->GetSafeHwnd() || width <= 0 || column < header->GetFixedColumns())
        return;
    ++m_nResizing;
    SendMessage(WM_SETREDRAW, FALSE);
    for (int i = header->GetFixedColumns(); i < header->GetItemCount(); ++i)
        if (GetColumnWidth(i) != width)
            SetColumnWidth(i, width);
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    --m_nResizing;
}

void CQorReportListCtrl::AdjustHitTestItem(const POINT& point, int item, int& subItem)
{
    const int fixed = GetHeaderColumns();
    if (fixed <= 0 || item < 0)
        return;
    CRect first, last;
    if (!GetSubItemRect(item, 0, LVIR_BOUNDS, first) || !GetSubItemRect(item, fixed - 1, LVIR_BOUNDS, last))
        return;
    // Sub-item 0's bounds cover the whole row; it ends where sub-item 1 starts.
    first.right = first.left + GetColumnWidth(0);
    if (fixed == 1)
        last = first;
    if (point.x > last.right - first.left)
        return; // right of the painted fixed zone
    const CPoint moved(first.left + point.x, point.y);
    for (int i = 0; i < fixed; ++i) {
        CRect cell;
        if (i == 0)
            cell = first;
        else if (!GetSubItemRect(item, i, LVIR_BOUNDS, cell))
            return;
        if (cell.PtInRect(moved)) {
            subItem = i;
            return;
        }
    }
}

void CQorReportListCtrl::AdjustHitTestItem(LVHITTESTINFO* info)
{
    if (info)
        AdjustHitTestItem(info->pt, info->iItem, info->iSubItem);
}

void CQorReportListCtrl::AdjustHitTestItem(NMLISTVIEW* info)
{
    if (info)
        AdjustHitTestItem(info->ptAction, info->iItem, info->iSubItem);
}

LRESULT CQorReportListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LVM_SUBITEMHITTEST) {
        const LRESULT result = CPrintReportExtNCSBExtListCtrl::WindowProc(message, wParam, lParam);
        AdjustHitTestItem(reinterpret_cast<LVHITTESTINFO*>(lParam));
        return result;
    }
    if (((message == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) || message == WM_HSCROLL ||
         message == WM_MOUSEWHEEL) &&
        GetHeaderColumns() > 0) {
        const LRESULT result = CPrintReportExtNCSBExtListCtrl::WindowProc(message, wParam, lParam);
        Invalidate(FALSE); // the fixed cells are repainted at the left edge
        return result;
    }
    if (message == WM_SIZE) {
        const LRESULT result = CPrintReportExtNCSBExtListCtrl::WindowProc(message, wParam, lParam);
        if (m_nAutoFitColumn >= 0)
            AutoFitColumns(m_nAutoFitColumn, -1, -1);
        return result;
    }
    if (message == WM_NOTIFY && m_header && m_header->GetSafeHwnd()) {
        auto* nm = reinterpret_cast<NMHEADERW*>(lParam);
        const int count = m_header->GetItemCount();
        if (nm && nm->hdr.hwndFrom == m_header->GetSafeHwnd() && count > 0 &&
            (m_nAutoFitColumn >= 0 || m_nEqualWidths)) {
            const UINT code = nm->hdr.code;
            if (m_nAutoFitColumn >= 0 && (code == HDN_BEGINTRACKW || code == HDN_TRACKW) && nm->iItem == count - 1 &&
                GetColumnWidth(nm->iItem) > 0) {
                m_header->SendMessage(WM_CANCELMODE);
                return 1; // the last column is not resized by hand
            }
            const bool changing = code == HDN_ITEMCHANGINGW || code == HDN_ITEMCHANGINGA;
            const bool changed = code == HDN_ITEMCHANGEDW || code == HDN_ITEMCHANGEDA;
            if ((changing || changed) && nm->pitem && (nm->pitem->mask & HDI_WIDTH) && !m_nResizing) {
                if (m_nEqualWidths)
                    AutoResizeColumns(nm->iItem, nm->pitem->cxy);
                if (m_nAutoFitColumn >= 0) {
                    const int fit = std::max(m_nAutoFitColumn, (nm->iItem + 1) % count);
                    if (changing)
                        AutoFitColumns(fit, nm->iItem, nm->pitem->cxy);
                    else
                        AutoFitColumns(fit, -1, -1);
                }
            }
        }
    }
    if (message == WM_NOTIFY && m_header && m_header->GetSafeHwnd()) {
        auto* nm = reinterpret_cast<NMHEADERW*>(lParam);
        if (nm && nm->hdr.hwndFrom == m_header->GetSafeHwnd()) {
            switch (nm->hdr.code) {
            case HDN_ITEMCLICKW:
            case HDN_ITEMCLICKA:
                if (nm->iButton == 1) {
                    CPoint cursor;
                    ::GetCursorPos(&cursor);
                    DisplayHeaderPopupMenu(cursor);
                    return 0;
                }
                if (!(m_dwFlags & QRLF_SORT))
                    return 0;
                break;
            case HDN_BEGINDRAG:
                return OnHeaderBeginDrag(nm->iItem);
            case HDN_ENDDRAG: {
                const LRESULT answer = OnHeaderEndDrag(nm->iItem);
                CPrintReportExtNCSBExtListCtrl::WindowProc(message, wParam, lParam);
                return answer;
            }
            default:
                break;
            }
        }
    }
    return CPrintReportExtNCSBExtListCtrl::WindowProc(message, wParam, lParam);
}

void CQorReportListCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    const int row = static_cast<int>(item->itemID);
    if (row < 0 || row >= GetItemCount())
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rowRect(item->rcItem);
    CRect clip;
    dc->GetClipBox(&clip);
    CRect visible;
    if (!visible.IntersectRect(&rowRect, &clip))
        return;
    const bool selected = (item->itemState & ODS_SELECTED) && !(m_dwFlags & QRLF_OWNERDRAW_NO_SELECTION);
    COLORREF text = QorGetSysColor(COLOR_BTNTEXT), background = GetBkColor();
    if (selected) {
        text = QorGetSysColor(COLOR_HIGHLIGHTTEXT);
        background = QorGetSysColor(COLOR_HIGHLIGHT);
    } else {
        OnGetItemColors(row, text, background);
    }
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
        dc->FillSolidRect(&rowRect, background);
    CQorHeaderCtrl* header = QorGetHeaderCtrl();
    if (!header || !header->GetSafeHwnd())
        return;
    // The cells are written in the list's own font, as the list view's
    // painting of its other rows is, not in whatever the device had.
    CFont* font = GetFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const COLORREF oldText = dc->SetTextColor(text);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int fixed = GetHeaderColumns();
    const COLORREF grid = QorGetSysColor(COLOR_MENUBAR), light = QorGetSysColor(COLOR_BTNHIGHLIGHT);
    CRect cells = rowRect;
    if (fixed > 0) {
        dc->FillSolidRect(rowRect.left, rowRect.bottom - 1, rowRect.Width(), 1, grid);
        cells.bottom -= 1;
    }
    for (int i = 0, n = header->GetItemCount(); i < n; ++i) {
        CRect h;
        if (!header->GetItemRect(i, &h))
            continue;
        CRect cell(h.left + rowRect.left, cells.top, h.right + rowRect.left, cells.bottom);
        if (!CRect().IntersectRect(&cell, &clip))
            continue;
        if (fixed > 0) {
            if (i == fixed - 1) {
                dc->FillSolidRect(cell.right - 4, cell.top, 4, cell.Height() + 1, grid);
                dc->FillSolidRect(cell.right - 3, cell.top, 2, cell.Height() + 1, light);
                cell.right -= 4;
            } else {
                dc->FillSolidRect(cell.right - 1, cell.top, 1, cell.Height(), grid);
                cell.right -= 1;
            }
        }
        DrawSubItem(dc, cell, row, GetColumnID(i), i == 0 ? 1 : 0);
    }
    if (fixed == 0)
        rowRect.bottom -= 1;
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    if (oldFont)
        dc->SelectObject(oldFont);
    if (item->itemState & ODS_FOCUS) {
        CRect focus(std::max(rowRect.left, clip.left), rowRect.top, std::min(rowRect.right, clip.right), rowRect.bottom);
        dc->DrawFocusRect(&focus);
    }
}
