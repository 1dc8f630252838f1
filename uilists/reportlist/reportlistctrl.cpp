#include "uilists/reportlist/reportlistctrl.h"

#include <algorithm>

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/winuser.h"
#include "uilists/reportlist/baghelpers.h"
#include "uiparts/propedit/editpropertiesbag.h"

namespace {

constexpr UINT kHeaderSection = 50;
constexpr UINT kDisplaySection = 51;
constexpr UINT kAlarmsSection = 52;
constexpr int kDisplayInfo = 0;
constexpr int kExpandedLines = 1;
constexpr int kSortInfo = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CCustomReportListCtrl, CPrintReportExtNCSBExtListCtrl)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, &CCustomReportListCtrl::OnHdnItemclick)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CCustomReportListCtrl::OnNMDblclk)
    ON_NOTIFY(HDN_BEGINDRAG, 0, &CCustomReportListCtrl::OnHdnBegindrag)
    ON_NOTIFY(HDN_ENDDRAG, 0, &CCustomReportListCtrl::OnHdnEnddrag)
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, &CCustomReportListCtrl::OnNMRclick)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCustomReportListCtrl::CCustomReportListCtrl() : CCustomReportListCtrl(false, false, 0) {}

CCustomReportListCtrl::CCustomReportListCtrl(bool delayInit, bool kitFlag, int timeline)
    : CPrintReportExtNCSBExtListCtrl(delayInit, kitFlag), m_settings(new CCustomReportListSettings(timeline != 0))
{
}

CCustomReportListCtrl::~CCustomReportListCtrl() = default;

int CCustomReportListCtrl::HeaderItems() const
{
    CHeaderCtrl* header = GetHeaderCtrl();
    return header && header->GetSafeHwnd() ? header->GetItemCount() : 0;
}

void CCustomReportListCtrl::InitializeControl(const CString& name, DWORD displayFlags)
{
    if (!m_hWnd)
        return;
    if (GetHeaderCtrl() == nullptr || GetHeaderCtrl()->GetSafeHwnd() == nullptr)
        Initialize(0, 1);
    m_dwDisplayFlags = displayFlags;
    m_strName = name;
    ModifyStyle(0, LVS_REPORT | LVS_OWNERDRAWFIXED);
    DWORD ex = (GetExtendedStyle() | LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT) & ~LVS_EX_GRIDLINES;
    if (displayFlags & REPORTLIST_DF_HEADER_DRAG)
        ex |= LVS_EX_HEADERDRAGDROP;
    SetExtendedStyle(ex);
    m_drawing.GetGeneralData().m_imageSize = CSize(16, 16);
    SetHeaderHeightRatio(m_settings->GetHeaderDesc().IsDoubleHeaderHeight() ? 2.1 : 1.0);
    CreateListColumns(1);
    if (!(displayFlags & REPORTLIST_DF_NO_TOOLTIPS))
        CreateCellToolTip();
}

void CCustomReportListCtrl::CreateCellToolTip()
{
    if (m_toolTip.GetSafeHwnd())
        return;
    if (!m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_BALLOON))
        return;
    m_toolTip.Activate(TRUE);
    m_toolTip.SetMaxTipWidth(500);
    // The list itself answers for the text, whichever cell the mouse rests on.
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    tool.lpszText = LPSTR_TEXTCALLBACK;
    m_toolTip.SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    m_toolTip.SetDelayTime(TTDT_INITIAL, static_cast<int>(m_nToolTipDelay));
}

void CCustomReportListCtrl::SetToolTipInfo(UINT delay, int icon, const CString& title)
{
    m_nToolTipDelay = std::max<UINT>(delay, 500);
    if (!m_toolTip.GetSafeHwnd())
        return;
    m_toolTip.SetTitle(static_cast<UINT>(icon), title);
    m_toolTip.SetDelayTime(TTDT_INITIAL, static_cast<int>(m_nToolTipDelay));
}

BOOL CCustomReportListCtrl::OnCellToolTipText(NMHDR* nmhdr)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(nmhdr);
    const DWORD at = ::GetMessagePos();
    CPoint point(GET_X_LPARAM(at), GET_Y_LPARAM(at));
    ScreenToClient(&point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    m_strToolTipText.Empty();
    if (SubItemHitTest(&hit) >= 0 && hit.iItem >= 0 && hit.iSubItem >= 0)
        m_strToolTipText = GetCellText(hit.iItem, hit.iSubItem).Left(1024);
    info->lpszText = const_cast<LPWSTR>(m_strToolTipText.GetString());
    return TRUE;
}

void CCustomReportListCtrl::CacheData(const CQorPropertyBagPtr& bag)
{
    CQorPropertyBagPtr tree = m_pendingExpanded;
    m_pendingExpanded.reset();
    if (!tree && m_displayData)
        tree = m_displayData->GetExpandedLines();
    if ((m_bHeaderDirty && bag) || HeaderItems() == 0)
        InitHeaderFromData(bag);
    m_cachedData = new CCustomReportListData();
    m_cachedData->SetListSettings(m_settings);
    // The automatic lines and the sort are applied while the lines are built.
    m_cachedData->m_dwAutoFlags = m_settings->GetAutoOpFlags();
    m_cachedData->m_sortParams = m_sortParams;
    m_cachedData->SetData(bag, tree);
}

void CCustomReportListCtrl::SyncItemCount()
{
    const int n = GetNbLines();
    if (GetItemCount() != n)
        SetItemCountEx(n, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    else
        Invalidate(FALSE);
}

void CCustomReportListCtrl::DisplayCachedData(int forceAutoLines, int replace)
{
    const bool cached = static_cast<bool>(m_cachedData);
    const CCustomReportListDataPtr previous = m_displayData;
    if (replace || cached) {
        m_displayData = m_cachedData;
        m_cachedData.reset();
    }
    if (m_displayData) {
        if (m_displayData->GetSortParams() != m_sortParams) {
            m_displayData->m_sortParams = m_sortParams;
            m_displayData->ApplySort();
        }
        const DWORD flags = m_settings->GetAutoOpFlags();
        if (forceAutoLines || flags != m_displayData->GetAutoLines())
            m_displayData->SetAutoLines(flags, 1);
    }
    if (!m_hWnd)
        return;
    if ((m_bHeaderDirty || HeaderItems() == 0) && m_displayData && m_displayData->GetData()) {
        InitHeaderFromData(m_displayData->GetData());
        m_drawing.SetListData(this, m_displayData, m_settings);
    } else {
        if (!cached && m_displayData)
            m_displayData->MarkCellsStale();
        if (m_displayData != previous)
            m_drawing.SetListData(this, m_displayData, m_settings);
    }
    SyncItemCount();
    if (!m_bHeaderDirty) {
        m_drawing.UpdateParamTotals();
        m_drawing.UpdateListStyles();
    }
}

void CCustomReportListCtrl::InitHeaderFromData(const CQorPropertyBagPtr& bag)
{
    CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    if (HeaderItems() > 0)
        header.UpdateHeaderInfo(GetHeaderCtrl());
    header.UpdateFromData(bag, m_dataSettings.get());
    CreateListColumns(0);
    m_bHeaderDirty = FALSE;
}

void CCustomReportListCtrl::CreateListColumns(int reload)
{
    if (!m_hWnd)
        return;
    m_settings->GetHeaderDesc().CreateListColumns(this);
    m_drawing.SetListData(this, m_displayData, m_settings);
    if (reload && m_displayData && m_displayData->GetData()) {
        CacheData(m_displayData->GetData());
        DisplayCachedData(0, 1);
    }
    const CCustomReportListSortParams params = m_sortParams;
    m_sortParams = CCustomReportListSortParams();
    SortListData(params);
    Invalidate(TRUE);
}

CQorPropertyBag* CCustomReportListCtrl::GetSelectedLineData() const
{
    return GetLineData(GetSelectedItem());
}

void CCustomReportListCtrl::SetLineChecked(int line, int checked)
{
    if (m_displayData)
        m_displayData->SetLineChecked(line, checked);
}

void CCustomReportListCtrl::SelectLine(int line)
{
    if (line < 0 || line >= GetItemCount())
        return;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(line, FALSE);
}

int CCustomReportListCtrl::SetSelectedData(CQorPropertyBag* bag)
{
    if (!m_displayData)
        return 0;
    const int line = m_displayData->GetDataLineIdx(bag);
    if (line >= 0 && line < GetItemCount())
        SelectLine(line);
    return 1;
}

int CCustomReportListCtrl::GetColumnByOriginalName(const CString& name) const
{
    const CString display = m_settings->GetHeaderDesc().GetColumnNameDisplay(name);
    if (display.IsEmpty())
        return -1;
    CHeaderCtrl* header = GetHeaderCtrl();
    for (int i = 0; i < HeaderItems(); ++i) {
        wchar_t text[256] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        if (header->GetItem(i, &item) && display == text)
            return i;
    }
    return -1;
}

void CCustomReportListCtrl::SortListData(const CCustomReportListSortParams& params)
{
    if (params == m_sortParams)
        return;
    CExtListCtrlDataSortOrder order;
    const int column = GetColumnByOriginalName(params.m_strSortParameter);
    if (column >= 0 && params.m_nSortMode != 0)
        order.m_arrItems.Add(CExtListCtrlDataSortOrder::COLUMN_INFO(column, params.m_nSortMode != 2));
    if (CQorHeaderCtrl* header = QorGetHeaderCtrl(); header && header->GetSafeHwnd())
        header->SortRulesSet(order, true);
    m_sortParams = params;
    if (m_displayData && m_displayData->GetSortParams() != params) {
        m_displayData->m_sortParams = params;
        m_displayData->ApplySort();
    }
    Invalidate(FALSE);
}

void CCustomReportListCtrl::SetTimelineInterval(const CCustomReportTimelineData& data)
{
    m_settings->SetTimelineInterval(data);
    m_bHeaderDirty = TRUE;
}

void CCustomReportListCtrl::InitializeHeaderDesc(const CArray<CRTDataParamInfo>& params)
{
    m_settings->GetHeaderDesc().InitDefaultDesc(params, m_dataSettings.get());
    m_bHeaderDirty = TRUE;
}

void CCustomReportListCtrl::SetHeaderDesc(const CCustomReportHeaderDesc& desc, int reload)
{
    m_settings->SetHeaderDesc(desc);
    CreateListColumns(reload);
}

CString CCustomReportListCtrl::GetCellText(int line, int column)
{
    return m_drawing.GetCellText(line, column);
}

int CCustomReportListCtrl::ToggleExpandItem(int line)
{
    if (!m_displayData)
        return 0;
    SelectLine(line);
    const int before = m_displayData->GetNbLines();
    m_displayData->ToggleExpandLine(line);
    if (m_displayData->GetNbLines() == before)
        return 0;
    SyncItemCount();
    return 1;
}

int CCustomReportListCtrl::ExpandItem(int line)
{
    if (!m_displayData)
        return 0;
    const int chunk = m_displayData->GetTitleChunkIdx(line);
    if (chunk < 0 || m_displayData->ExpandDataChunk(chunk) < 0)
        return 0;
    SyncItemCount();
    return 1;
}

int CCustomReportListCtrl::CollapseItem(int line)
{
    if (!m_displayData)
        return 0;
    const int chunk = m_displayData->GetTitleChunkIdx(line);
    if (chunk < 0 || !m_displayData->CollapseDataChunk(chunk))
        return 0;
    SyncItemCount();
    return 1;
}

int CCustomReportListCtrl::ExpandAll()
{
    if (!m_displayData || !m_displayData->ExpandAll())
        return 0;
    SyncItemCount();
    return 1;
}

int CCustomReportListCtrl::CollapseAll()
{
    if (!m_displayData || !m_displayData->CollapseAll())
        return 0;
    SyncItemCount();
    return 1;
}

int CCustomReportListCtrl::ExpandToLevel(int level)
{
    if (!m_displayData || !m_displayData->ExpandToLevel(level))
        return 0;
    SyncItemCount();
    return 1;
}

int CCustomReportListCtrl::SelectAllItems()
{
    if (GetStyle() & LVS_SINGLESEL)
        return 0;
    for (int i = 0; i < GetItemCount(); ++i)
        SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    return 1;
}

BOOL CCustomReportListCtrl::CanRemoveItem(const CRepListLineInfo& line) const
{
    return (m_dwDisplayFlags & REPORTLIST_DF_REMOVE_LINES) && line.m_bag &&
           (line.m_lineType == REPORTLIST_LINE_DATA || line.m_lineType == REPORTLIST_LINE_TITLE);
}

CString CCustomReportListCtrl::GetColumnToolTip(int, const CString&)
{
    return CString();
}

BOOL CCustomReportListCtrl::ToggleCheckItem(int item)
{
    if (!(GetExtendedStyle() & LVS_EX_CHECKBOXES) || !m_displayData)
        return 0;
    const CRepListLineInfo& line = m_displayData->GetLineInfo(item);
    if (!line.m_bag || line.m_lineType == REPORTLIST_LINE_SEPARATOR)
        return 0;
    const int old = m_displayData->IsLineChecked(item);
    if (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
            m_displayData->SetLineChecked(i, !old);
            Update(i);
        }
    } else {
        m_displayData->SetLineChecked(item, !old);
        Update(item);
    }
    if (CWnd* parent = GetParent()) {
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        nm.hdr.code = LVN_ITEMCHANGED;
        nm.iItem = item;
        nm.uNewState = m_displayData->IsLineChecked(item) ? 0xF000 : 0;
        nm.uOldState = old ? 0xF000 : 0;
        nm.uChanged = LVIF_STATE;
        ::GetCursorPos(&nm.ptAction);
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
    }
    return 1;
}

void CCustomReportListCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item->CtlType == ODT_HEADER)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const BOOL selected = (item->itemState & ODS_SELECTED) ? TRUE : FALSE;
    const BOOL focus = (item->itemState & ODS_FOCUS) ? TRUE : FALSE;
    const CRect rect(item->rcItem);
    if (m_drawing.IsOffScreen() && !dc->IsPrinting()) {
        // The line and the grid lines just right of and below it.
        CDrawCustomReportDC offScreen(*dc, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), GetBkColor());
        CRect local(CPoint(0, 0), rect.Size());
        m_drawing.DrawLine(offScreen.GetDC(), static_cast<int>(item->itemID), local, selected, focus);
        return;
    }
    m_drawing.DrawLine(*dc, static_cast<int>(item->itemID), rect, selected, focus);
}

void CCustomReportListCtrl::DrawSubItem(CDC& dc, const CRect& cell, int item, int column)
{
    m_drawing.DrawCell(dc, cell, item, column);
}

void CCustomReportListCtrl::OnHdnItemclick(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    auto* click = reinterpret_cast<NMHEADERW*>(nmhdr);
    if (click->iButton == 1) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        DisplayHeaderPopupMenu(cursor);
        return;
    }
    if (click->iButton != 0)
        return;
    const CString name = m_drawing.GetHeaderColumnName(click->iItem);
    if (name.IsEmpty())
        return;
    int mode = 1;
    if (name == m_sortParams.m_strSortParameter)
        mode = m_sortParams.m_nSortMode == 2 ? 1 : 2;
    SortListData(CCustomReportListSortParams(name, mode));
}

bool CCustomReportListCtrl::IsFixedHeaderItem(int item) const
{
    CListColumnDescPtr column = m_settings->GetHeaderDesc().GetColumnDesc(m_drawing.GetHeaderColumnName(item));
    return column && column->IsTitle();
}

// Title columns stay left of the others and never move; in a timeline no
// column moves.
void CCustomReportListCtrl::OnHdnBegindrag(NMHDR* nmhdr, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHEADERW*>(nmhdr);
    *result = (m_settings->GetHeaderDesc().IsTimeline() || IsFixedHeaderItem(header->iItem)) ? 1 : 0;
}

void CCustomReportListCtrl::OnHdnEnddrag(NMHDR* nmhdr, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHEADERW*>(nmhdr);
    if (m_settings->GetHeaderDesc().IsTimeline() || IsFixedHeaderItem(header->iItem)) {
        *result = 1;
        return;
    }
    // A column dropped in front of a title column is refused.
    const int target = header->pitem ? header->pitem->iOrder : -1;
    int titles = 0;
    for (int i = 0; i < HeaderItems(); ++i)
        if (IsFixedHeaderItem(i))
            ++titles;
    *result = (target >= 0 && target < titles) ? 1 : 0;
    if (*result == 0)
        PostMessage(WM_USER + 1);
}

void CCustomReportListCtrl::OnNMDblclk(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(nmhdr);
    if (activate->iItem >= 0)
        ToggleExpandItem(activate->iItem);
}

void CCustomReportListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    const int item = HitTest(point);
    if (m_displayData && item >= 0) {
        const CRepListLineInfo& line = m_displayData->GetLineInfo(item);
        if (line.m_lineType == REPORTLIST_LINE_TITLE) {
            // The expand box sits in the title column, indented by the level.
            CRect rect;
            GetItemRect(item, &rect, LVIR_BOUNDS);
            CRect box = m_drawing.GetExpandBoxRect(line, rect);
            box.InflateRect(1, 0, 2, 0);
            box.top = rect.top;
            box.bottom = rect.bottom;
            if (box.PtInRect(point) && ToggleExpandItem(item))
                return;
        }
    }
    CPrintReportExtNCSBExtListCtrl::OnLButtonDown(flags, point);
}

LRESULT CCustomReportListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && m_toolTip.GetSafeHwnd()) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && hdr->hwndFrom == m_toolTip.GetSafeHwnd() && hdr->code == TTN_GETDISPINFOW)
            return OnCellToolTipText(hdr);
    }
    if (message == WM_USER + 1) {
        // The new column order is read once the header has applied it.
        m_drawing.SetListData(this, m_displayData, m_settings);
        Invalidate(FALSE);
        return 0;
    }
    return CPrintReportExtNCSBExtListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CCustomReportListCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && m_displayData) {
        const int selected = GetSelectedItem();
        switch (msg->wParam) {
        case VK_RETURN:
            ToggleExpandItem(selected);
            break;
        case VK_SPACE:
            if ((GetExtendedStyle() & LVS_EX_CHECKBOXES) && ToggleCheckItem(selected))
                return TRUE;
            break;
        case VK_LEFT:
            if (!CollapseItem(selected)) {
                const int parent = m_displayData->GetParentLineIdx(selected);
                if (parent >= 0)
                    SelectLine(parent);
            }
            return TRUE;
        case VK_RIGHT:
            if (!ExpandItem(selected)) {
                const int last = m_displayData->GetLastChildLineIdx(selected);
                if (last >= 0)
                    SelectLine(last);
            }
            return TRUE;
        case VK_DELETE:
            if (GetParent() && CanRemoveItem(m_displayData->GetLineInfo(selected))) {
                GetParent()->SendMessage(WMU_REPORTLIST_REMOVE_LINE,
                                         reinterpret_cast<WPARAM>(m_displayData->GetLineData(selected)), 0);
                break;
            }
            return FALSE;
        case 'A':
            if (::GetKeyState(VK_CONTROL) & 0x8000) {
                SelectAllItems();
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return CPrintReportExtNCSBExtListCtrl::PreTranslateMessage(msg);
}

// --- settings

void CCustomReportListCtrl::SaveListSettings(CQorPropertyBag* bag, UINT id)
{
    if (bag == nullptr)
        return;
    CQorPropertyBagPtr settings = QorCreateSettingsPropBag(bag, id, L"ListSettings", L"", 0);
    settings->Clear();
    SaveHeaderDesc(QorCreateSettingsPropBag(settings, kHeaderSection, L"Header", L"", 0).get());
    SaveDisplaySettings(QorCreateSettingsPropBag(settings, kDisplaySection, L"DisplyParams", L"", 0).get());
    if (const CRTParameterAlarmsContainerPtr& alarms = m_settings->GetAlarms())
        alarms->SaveAlarmsInfo(QorCreateSettingsPropBag(settings, kAlarmsSection, L"Alarms", L"", 0).get(), nullptr);
}

int CCustomReportListCtrl::LoadListSettings(CQorPropertyBag* bag, UINT id)
{
    CQorPropertyBag* settings = bag ? bag->FindSubSection(static_cast<int>(id)) : nullptr;
    if (settings == nullptr)
        return 0;
    if (CQorPropertyBag* header = settings->FindSubSection(kHeaderSection))
        LoadHeaderDesc(header);
    if (CQorPropertyBag* display = settings->FindSubSection(kDisplaySection))
        LoadDisplaySettings(display, nullptr);
    CQorPropertyBag* alarmsBag = settings->FindSubSection(kAlarmsSection);
    if (alarmsBag == nullptr)
        return 0;
    CRTParameterAlarmsContainerPtr alarms(new CRTParameterAlarmsContainer());
    alarms->LoadAlarmsInfo(alarmsBag);
    alarms->LoadAlarmFiles(nullptr);
    SetAlarms(alarms);
    return 1;
}

void CCustomReportListCtrl::SaveHeaderDesc(CQorPropertyBag* bag)
{
    CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    if (HeaderItems() > 0)
        header.UpdateHeaderInfo(GetHeaderCtrl());
    header.SaveHeaderDesc(bag);
}

void CCustomReportListCtrl::LoadHeaderDesc(CQorPropertyBag* bag)
{
    if (m_settings->GetHeaderDesc().LoadHeaderDesc(bag, m_dataSettings.get()))
        m_bHeaderDirty = TRUE;
}

void CCustomReportListCtrl::SaveDisplaySettings(CQorPropertyBag* bag)
{
    if (bag == nullptr)
        return;
    CQorPropertyBag* info = QorAppendSection(bag, kDisplayInfo, L"Display Info");
    CQorPropertyBagPtr display = m_settings->CloneDisplaySettings();
    info->AddSubSection(display.get(), 0);
    if (m_displayData && m_displayData->GetData()) {
        CQorPropertyBagPtr tree = m_displayData->GetExpandedLines();
        if (tree && tree->GetNrSubsections() > 0)
            QorAppendSection(bag, kExpandedLines, L"Expanded Lines")->AddSubSection(tree.get(), 0);
    }
    m_sortParams.SaveSortParameters(QorAppendSection(bag, kSortInfo, L"Sort Info"));
}

void CCustomReportListCtrl::LoadDisplaySettings(CQorPropertyBag* displayBag, const CQorPropertyBagPtr& externalSettings)
{
    if (externalSettings)
        m_settings->SetExtrenalSettings(externalSettings);
    if (displayBag == nullptr)
        return;
    if (CQorPropertyBag* info = displayBag->FindSubSection(kDisplayInfo); info && info->GetNrSubsections() > 0) {
        if (const auto* section = dynamic_cast<const CReportListDisplaySection*>(info->GetSubsectionByIdx(0)))
            m_settings->SetDisplaySettings(section);
    }
    if (CQorPropertyBag* expanded = displayBag->FindSubSection(kExpandedLines))
        m_pendingExpanded = expanded->GetNrSubsections() > 0 ? expanded->GetSubsectionByIdx(0) : nullptr;
    if (CQorPropertyBag* sort = displayBag->FindSubSection(kSortInfo)) {
        CCustomReportListSortParams params = m_sortParams;
        params.LoadSortParameters(sort);
        SortListData(params);
    }
    if (m_hWnd)
        Invalidate(TRUE);
}

void CCustomReportListCtrl::SetDisplaySettings(CReportListDisplaySection* section)
{
    if (section == nullptr)
        return;
    const DWORD before = m_settings->GetAutoOpFlags();
    m_settings->SetDisplaySettings(section);
    if (!m_hWnd)
        return;
    m_drawing.UpdateParamConverters(CString());
    SetExtendedStyle(GetExtendedStyle() & ~LVS_EX_GRIDLINES);
    const DWORD after = m_settings->GetAutoOpFlags();
    if (before != after && m_displayData) {
        if (m_displayData->GetAutoLines() != after)
            m_displayData->SetAutoLines(after, 1);
        SyncItemCount();
        return;
    }
    m_drawing.UpdateListStyles();
    Invalidate(TRUE);
}

void CCustomReportListCtrl::SetTextDisplayFlags(DWORD flags)
{
    m_drawing.GetGeneralData().m_nTextFlags = flags;
}

void CCustomReportListCtrl::UpdateParamSettings(const CString& parameter)
{
    if (!m_displayData || !m_displayData->GetData())
        return;
    InitHeaderFromData(m_displayData->GetData());
    m_drawing.UpdateParamConverters(parameter);
    m_drawing.UpdateParamTotals();
    if (m_hWnd)
        Invalidate(FALSE);
}

void RemoveExStyle(HWND window, DWORD bits)
{
    if (!::IsWindow(window))
        return;
    const DWORD style = static_cast<DWORD>(::SendMessageW(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    ::SendMessageW(window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style & ~bits));
}

int CCustomReportListCtrl::EditDisplaySettings()
{
    CReportListDisplaySectionPtr copy = GetDisplaySettings();
    CQorPropertyBagPtr external = m_settings->GetExternalSettings();
    CQorPropertyBagPtr externalCopy = external ? external->ClonePropertyBag(nullptr) : nullptr;
    if (externalCopy)
        copy->AddSubSection(externalCopy.get(), copy->GetNrSubsections());
    T_EditPropertiesBagParams params;
    params.strTitle = L"Display Settings";
    params.strStateKey = m_strName.IsEmpty() ? CString(L"DisplaySettings") : m_strName + L"\\DisplaySettings";
    if (!EditPropertyBag(copy.get(), &params))
        return 0;
    if (externalCopy) {
        copy->RemoveSubSection(externalCopy.get());
        external->Clear();
        external->AppendPropAndSectionsFrom(externalCopy.get());
    }
    SetDisplaySettings(copy.get());
    return 1;
}
