// The line and header menus of the report list and the commands behind
// them; what only the monitor window can do goes to it as a message.
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"
#include "uilists/reportlist/reportlistctrl.h"
#include "uilists/uilistsres.h"

namespace {

enum : UINT {
    kExpand = 15000,
    kCollapse = 15001,
    kSelectParameters = 15002,
    kDisplaySettings = 15003,
    kParameterAlarms = 15004,
    kDeleteParameterAlarms = 15005,
    kSectionAlarms = 15006,
    kDeleteSectionAlarm = 15007,
    kExpandAll = 15065,
    kCollapseAll = 15066,
    kExpandTo = 15072,
    kLevel = 15073,
    kRemoveItem = 15091,
    kParameterSettings = 15110,
    kHdrDoubleHeight = 37500,
    kHdrSelectParameters = 37501,
    kHdrDisplaySettings = 37502,
    kHdrParameterAlarms = 37503,
    kHdrParameterSettings = 37504,
};

constexpr UINT kHeaderMenu = 15007;

void RegisterHeaderMenu(HINSTANCE module)
{
    using Item = platform::ui::MenuItemTemplate;
    platform::ui::RegisterMenu(module, platform::ui::MenuTemplate{
                                           kHeaderMenu,
                                           {Item{L"Header", 0, MF_POPUP,
                                                 {Item{L"Double-Height Header", kHdrDoubleHeight},
                                                  Item{L"Parameter Settings ...", kHdrParameterSettings},
                                                  Item{L"Parameter Alarms ...", kHdrParameterAlarms},
                                                  Item{L"Display Settings ...", kHdrDisplaySettings},
                                                  Item{L"Select Parameters ...", kHdrSelectParameters}}}}});
}

const platform::ui::ResourceRegistrar g_headerMenu("uilists", &RegisterHeaderMenu);

void Separator(CMenu& menu)
{
    if (menu.GetMenuItemCount() > 0)
        menu.AppendMenu(MF_SEPARATOR);
}

}  // namespace

void CCustomReportListCtrl::GetCustomMenuItems(const CRepListLineInfo&, CArray<CCustomReportListMenuItem>&) const {}

int CCustomReportListCtrl::HandleCustomMenuCommand(const CRepListLineInfo&, int)
{
    return 0;
}

int CCustomReportListCtrl::CanEditAlarmForParam(const CString& name) const
{
    if (name.IsEmpty() || !m_settings->GetAlarms() || !(m_dwDisplayFlags & REPORTLIST_DF_ALARMS))
        return 0;
    CListParamDescPtr desc = m_settings->GetHeaderDesc().GetParamDesc(name);
    return desc && desc->m_paramDesc.GetDefaultValue() ? 1 : 0;
}

void CCustomReportListCtrl::BuildLineMenu(CMenu& menu, int line, int column)
{
    menu.CreatePopupMenu();
    if (!m_displayData)
        return;
    const CRepListLineInfo& info = m_displayData->GetLineInfo(line);
    const CCustomReportCellInfo& cell = info.GetCellInfo(column);
    const bool titleColumn = cell.m_eColumnType == REPORTLIST_COLUMN_TITLE || cell.m_eColumnType == REPORTLIST_COLUMN_TITLE2;
    const int levels = m_displayData->GetNbLevels();
    if (info.m_lineType == REPORTLIST_LINE_TITLE && info.CanExpand())
        menu.AppendMenu(MF_STRING, info.IsExpanded() ? kCollapse : kExpand,
                        QorListString(info.IsExpanded() ? kCollapse : kExpand));
    if (levels > 1) {
        menu.AppendMenu(MF_STRING, kExpandAll, QorListString(kExpandAll));
        menu.AppendMenu(MF_STRING, kCollapseAll, QorListString(kCollapseAll));
        CMenu levelsMenu;
        levelsMenu.CreatePopupMenu();
        for (int level = 1; level <= levels; ++level) {
            CString text;
            text.Format(QorListString(kLevel), level);
            levelsMenu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(level), text);
        }
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(levelsMenu.Detach()), QorListString(kExpandTo));
    }
    if (CanRemoveItem(info)) {
        Separator(menu);
        menu.AppendMenu(MF_STRING, kRemoveItem, QorListString(kRemoveItem));
    }
    bool justAdded = false;
    if ((m_dwDisplayFlags & REPORTLIST_DF_PARAMETER_SETTINGS) && !titleColumn) {
        Separator(menu);
        menu.AppendMenu(MF_STRING, kParameterSettings, QorListString(kParameterSettings));
        justAdded = true;
    }
    if (!titleColumn && CanEditAlarmForParam(cell.m_strName)) {
        if (!justAdded)
            Separator(menu);
        menu.AppendMenu(MF_STRING, kParameterAlarms, QorListString(kParameterAlarms));
        const CRTParameterAlarmsContainerPtr& alarms = m_settings->GetAlarms();
        if (alarms->GetDefaultParameterAlarm(cell.m_strName))
            menu.AppendMenu(MF_STRING, kDeleteParameterAlarms, QorListString(kDeleteParameterAlarms));
        if (levels > 1) {
            menu.AppendMenu(MF_STRING, kSectionAlarms, QorListString(kSectionAlarms));
            if (alarms->GetParameterAlarm(cell.m_strName, info.GetSectionDataNbKey()))
                menu.AppendMenu(MF_STRING, kDeleteSectionAlarm, QorListString(kDeleteSectionAlarm));
        }
    }
    justAdded = false;
    if (m_dwDisplayFlags & REPORTLIST_DF_DISPLAY_SETTINGS) {
        Separator(menu);
        menu.AppendMenu(MF_STRING, kDisplaySettings, QorListString(kDisplaySettings));
        justAdded = true;
    }
    if (m_dwDisplayFlags & REPORTLIST_DF_SELECT_PARAMETERS) {
        if (!justAdded)
            Separator(menu);
        menu.AppendMenu(MF_STRING, kSelectParameters, QorListString(kSelectParameters));
    }
    CArray<CCustomReportListMenuItem> custom;
    GetCustomMenuItems(info, custom);
    if (custom.GetSize() > 1) {
        CMenu sub;
        sub.CreatePopupMenu();
        for (INT_PTR i = 1; i < custom.GetSize(); ++i) {
            if (custom[i].m_nCommand <= 0) {
                if (i > 1)
                    sub.AppendMenu(MF_SEPARATOR);
                continue;
            }
            sub.AppendMenu(MF_STRING | custom[i].m_nFlags, static_cast<UINT_PTR>(custom[i].m_nCommand),
                           custom[i].m_strText);
        }
        Separator(menu);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), custom[0].m_strText);
    }
}

void CCustomReportListCtrl::RunLineCommand(int command, int line, int column)
{
    if (!m_displayData || command <= 0)
        return;
    const CRepListLineInfo& info = m_displayData->GetLineInfo(line);
    const CString name = info.GetCellInfo(column).m_strName;
    switch (command) {
    case kExpand: ExpandItem(line); break;
    case kCollapse: CollapseItem(line); break;
    case kExpandAll: ExpandAll(); break;
    case kCollapseAll: CollapseAll(); break;
    case kRemoveItem:
        if (GetParent())
            GetParent()->SendMessage(WMU_REPORTLIST_REMOVE_LINE, reinterpret_cast<WPARAM>(info.m_bag.get()), 0);
        break;
    case kParameterSettings: EditParameterSettings(name); break;
    case kParameterAlarms: EditAlarmSettings(name, info, 1); break;
    case kDeleteParameterAlarms: DeleteAlarmSettings(name, info, 1); break;
    case kSectionAlarms: EditAlarmSettings(name, info, 0); break;
    case kDeleteSectionAlarm: DeleteAlarmSettings(name, info, 0); break;
    case kDisplaySettings: RequestEditDisplaySettings(); break;
    case kSelectParameters: EditSelectParameters(name); break;
    default:
        if (command < 100)
            ExpandToLevel(command - 1);
        else
            HandleCustomMenuCommand(info, command);
        break;
    }
}

void CCustomReportListCtrl::DisplayPopupMenu(const CPoint& screenPoint, int line, int column)
{
    if (!(m_dwDisplayFlags & REPORTLIST_DF_LINE_MENU) || !m_displayData)
        return;
    CMenu menu;
    BuildLineMenu(menu, line, column);
    if (menu.GetMenuItemCount() == 0)
        return;
    const int command = static_cast<int>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, screenPoint.x, screenPoint.y, this));
    RunLineCommand(command, line, column);
}

BOOL CCustomReportListCtrl::OnNMRclick(NMHDR* nmhdr, LRESULT* result)
{
    *result = 0;
    const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(nmhdr);
    if (activate->iItem >= 0) {
        CPoint point = activate->ptAction;
        ClientToScreen(&point);
        DisplayPopupMenu(point, activate->iItem, std::max(activate->iSubItem, 0));
    }
    return FALSE;
}

void CCustomReportListCtrl::BuildHeaderMenu(CMenu& menu, const CString& column)
{
    // The first pop-up of the library's header menu, taken out of its bar.
    CMenu resource;
    HMENU popup = nullptr;
    if (resource.LoadMenu(kHeaderMenu) && (popup = ::GetSubMenu(resource.GetSafeHmenu(), 0)) != nullptr)
        ::RemoveMenu(resource.GetSafeHmenu(), 0, MF_BYPOSITION);
    resource.DestroyMenu();
    if (popup == nullptr || !menu.Attach(popup)) {
        if (popup)
            ::DestroyMenu(popup);
        menu.CreatePopupMenu();
    }
    CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    const DWORD f = m_dwDisplayFlags;
    menu.CheckMenuItem(kHdrDoubleHeight,
                       MF_BYCOMMAND | (header.IsDoubleHeaderHeight() ? MF_CHECKED : MF_UNCHECKED));
    if ((f & (REPORTLIST_DF_PARAMETER_SETTINGS | REPORTLIST_DF_ALARMS)) &&
        (f & (REPORTLIST_DF_SELECT_PARAMETERS | REPORTLIST_DF_DISPLAY_SETTINGS)))
        menu.InsertMenu(kHdrDisplaySettings, MF_BYCOMMAND | MF_SEPARATOR);
    if (!(f & REPORTLIST_DF_SELECT_PARAMETERS))
        menu.RemoveMenu(kHdrSelectParameters, MF_BYCOMMAND);
    if (!(f & REPORTLIST_DF_DISPLAY_SETTINGS))
        menu.RemoveMenu(kHdrDisplaySettings, MF_BYCOMMAND);
    CListColumnDescPtr desc = column.IsEmpty() ? nullptr : header.GetColumnDesc(column);
    if (!(f & REPORTLIST_DF_PARAMETER_SETTINGS))
        menu.RemoveMenu(kHdrParameterSettings, MF_BYCOMMAND);
    else if (!desc || desc->IsTitle())
        menu.EnableMenuItem(kHdrParameterSettings, MF_BYCOMMAND | MF_GRAYED);
    if (!CanEditAlarmForParam(column)) {
        if (f & REPORTLIST_DF_ALARMS)
            menu.EnableMenuItem(kHdrParameterAlarms, MF_BYCOMMAND | MF_GRAYED);
        else
            menu.RemoveMenu(kHdrParameterAlarms, MF_BYCOMMAND);
    }
    if (HeaderItems() > 0)
        header.UpdateHeaderInfo(GetHeaderCtrl());
    if (!header.IsTimeline() && (f & REPORTLIST_DF_HEADER_COLUMNS_MENU)) {
        const DWORD all = REPORTLIST_DF_PARAMETER_SETTINGS | REPORTLIST_DF_SELECT_PARAMETERS | REPORTLIST_DF_ALARMS |
                          REPORTLIST_DF_DISPLAY_SETTINGS;
        if ((f & all) == all)
            menu.AppendMenu(MF_SEPARATOR);
        for (int i = 0; i < header.GetNrColumns(); ++i) {
            CListColumnDescPtr c = header.GetColumnDesc(i);
            if (!c || c->IsTitle())
                continue;
            CListParamDescPtr p = header.GetParamDesc(c->m_strColumnName);
            menu.AppendMenu(MF_STRING | ((!p || p->m_bColumnVisible) ? MF_CHECKED : 0), static_cast<UINT_PTR>(i + 1),
                            header.GetColumnNameDisplay(c->m_strColumnName));
        }
    }
}

void CCustomReportListCtrl::RunHeaderCommand(int command, const CString& column)
{
    CCustomReportHeaderDesc& header = m_settings->GetHeaderDesc();
    switch (command) {
    case 0:
        return;
    case kHdrDoubleHeight:
        header.SetDoubleHeaderHeight(!header.IsDoubleHeaderHeight());
        SetHeaderHeightRatio(header.IsDoubleHeaderHeight() ? 2.1 : 1.0);
        CreateListColumns(0);
        Invalidate();
        return;
    case kHdrParameterSettings: EditParameterSettings(column); return;
    case kHdrParameterAlarms: EditAlarmSettings(column, CCustomReportListData::m_defLineInfo, 1); return;
    case kHdrDisplaySettings: RequestEditDisplaySettings(); return;
    case kHdrSelectParameters: EditSelectParameters(column); return;
    default:
        break;
    }
    if (command < 1 || command > header.GetNrColumns())
        return;
    CListColumnDescPtr c = header.GetColumnDesc(command - 1);
    if (CListParamDescPtr p = c ? header.GetParamDesc(c->m_strColumnName) : nullptr) {
        p->m_bColumnVisible = !p->m_bColumnVisible;
        CreateListColumns(1);
    }
}

void CCustomReportListCtrl::DisplayHeaderPopupMenu(const CPoint& screenPoint)
{
    if (!(m_dwDisplayFlags & REPORTLIST_DF_HEADER_MENU) || HeaderItems() == 0)
        return;
    CString column;
    if (!m_settings->GetHeaderDesc().IsTimeline()) {
        CPoint point = screenPoint;
        GetHeaderCtrl()->ScreenToClient(&point);
        HDHITTESTINFO hit{};
        hit.pt = point;
        const int item = GetHeaderCtrl()->HitTest(&hit);
        if (item >= 0)
            column = m_drawing.GetHeaderColumnName(item);
    }
    CMenu menu;
    BuildHeaderMenu(menu, column);
    const int command = static_cast<int>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, screenPoint.x, screenPoint.y, this));
    RunHeaderCommand(command, column);
}

void CCustomReportListCtrl::EditSelectParameters(const CString& name)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WMU_REPORTLIST_SELECT_PARAMETERS, reinterpret_cast<WPARAM>(&name), 0);
}

void CCustomReportListCtrl::EditParameterSettings(const CString& name)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // The parameter's cells stay marked while the parent edits it.
    m_drawing.SetHighlight(name, 0.0);
    Invalidate(FALSE);
    parent->SendMessage(WMU_REPORTLIST_PARAMETER_SETTINGS, reinterpret_cast<WPARAM>(&name), 0);
    if (!GetSafeHwnd())
        return;
    m_drawing.SetHighlight(CString(), 0.0);
    Invalidate(FALSE);
}

LRESULT CCustomReportListCtrl::SendAlarmMessage(UINT message, const CString& name, const CRepListLineInfo& line,
                                                int allSections)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    double key = allSections ? 0.0 : RTMonGetDataSectionNbKey(line.m_bag.get(), line.m_lineType, nullptr);
    m_drawing.SetHighlight(name, key);
    Invalidate(FALSE);
    const LRESULT reply =
        parent->SendMessage(message, reinterpret_cast<WPARAM>(&name), reinterpret_cast<LPARAM>(&key));
    if (GetSafeHwnd()) {
        m_drawing.SetHighlight(CString(), 0.0);
        Invalidate(FALSE);
    }
    return reply;
}

LRESULT CCustomReportListCtrl::EditAlarmSettings(const CString& name, const CRepListLineInfo& line, int allSections)
{
    return SendAlarmMessage(WMU_REPORTLIST_EDIT_ALARMS, name, line, allSections);
}

LRESULT CCustomReportListCtrl::DeleteAlarmSettings(const CString& name, const CRepListLineInfo& line, int allSections)
{
    return SendAlarmMessage(WMU_REPORTLIST_DELETE_ALARMS, name, line, allSections);
}

void CCustomReportListCtrl::RequestEditDisplaySettings()
{
    CWnd* parent = GetParent();
    if (parent == nullptr || parent->SendMessage(WMU_REPORTLIST_EDIT_DISPLAY, 0, 0) == 0)
        EditDisplaySettings();
}
