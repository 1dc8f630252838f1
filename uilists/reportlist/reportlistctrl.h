#pragma once
// The owner-drawn real-time report list that monitor windows embed: one list
// item per line of the shown data (items are never inserted, only counted),
// columns from the header description, cells painted by the drawing object.
// A new data bag is prepared off-screen (CacheData) and swapped in
// (DisplayCachedData), keeping selection by index, expanded sections by
// property-id path and check marks on the bags.
#include "platform/ui/commctrl.h"
#include "uilists/reportlist/reportdraw.h"
#include "uiparts/reportlist/printreportlist.h"

// Messages to the window that holds the list.
inline constexpr UINT WMU_REPORTLIST_REMOVE_LINE = 2227;
inline constexpr UINT WMU_REPORTLIST_SELECT_PARAMETERS = 2230;
inline constexpr UINT WMU_REPORTLIST_PARAMETER_SETTINGS = 2231;
inline constexpr UINT WMU_REPORTLIST_COLUMN_DROPPED = 2233;
inline constexpr UINT WMU_REPORTLIST_EDIT_ALARMS = 2238;
inline constexpr UINT WMU_REPORTLIST_EDIT_DISPLAY = 2239;
inline constexpr UINT WMU_REPORTLIST_DELETE_ALARMS = 2242;

// Display flags of InitializeControl.
inline constexpr DWORD REPORTLIST_DF_HEADER_DRAG = 0x1;
inline constexpr DWORD REPORTLIST_DF_HEADER_COLUMNS_MENU = 0x2;
inline constexpr DWORD REPORTLIST_DF_LINE_MENU = 0x4;
inline constexpr DWORD REPORTLIST_DF_DISPLAY_SETTINGS = 0x8;
inline constexpr DWORD REPORTLIST_DF_ALARMS = 0x10;
inline constexpr DWORD REPORTLIST_DF_SELECT_PARAMETERS = 0x20;
inline constexpr DWORD REPORTLIST_DF_HEADER_MENU = 0x40;
inline constexpr DWORD REPORTLIST_DF_NO_TOOLTIPS = 0x80;
inline constexpr DWORD REPORTLIST_DF_REMOVE_LINES = 0x100;
inline constexpr DWORD REPORTLIST_DF_PARAMETER_SETTINGS = 0x200;

// An entry of a derived list's own line menu (element 0: the caption).
struct CCustomReportListMenuItem {
    CString m_strText;
    int m_nCommand = -1;
    UINT m_nFlags = 0;
};

class CMenu;

class CCustomReportListCtrl : public CPrintReportExtNCSBExtListCtrl
{
public:
    CCustomReportListCtrl();
    CCustomReportListCtrl(bool delayInit, bool kitFlag, int timeline);
    ~CCustomReportListCtrl() override;

    void InitializeControl(const CString& name, DWORD displayFlags);
    void CacheData(const CQorPropertyBagPtr& bag);
    void DisplayCachedData(int forceAutoLines, int replace);

    const CCustomReportListDataPtr& GetDisplayData() const { return m_displayData; }
    const CCustomReportListSettingsPtr& GetListSettings() const { return m_settings; }
    int GetNbLines() const { return m_displayData ? m_displayData->GetNbLines() : 0; }
    CQorPropertyBag* GetLineData(int line) const { return m_displayData ? m_displayData->GetLineData(line) : nullptr; }
    CQorPropertyBag* GetSelectedLineData() const;
    void SetLineChecked(int line, int checked);
    int IsLineChecked(int line) const { return m_displayData ? m_displayData->IsLineChecked(line) : 0; }
    int SetSelectedData(CQorPropertyBag* bag);
    void SortListData(const CCustomReportListSortParams& params);
    const CCustomReportListSortParams& GetSortParams() const { return m_sortParams; }
    void SetHeaderDirty() { m_bHeaderDirty = TRUE; }
    // DrawText flags of every cell.
    void SetTextDisplayFlags(DWORD flags);
    // After a parameter's description changed: the header again from the
    // shown data, that parameter's display format and the totals.
    void UpdateParamSettings(const CString& parameter);
    void SetTimelineInterval(const CCustomReportTimelineData& data);
    void SetTimelineParamImageIdx(int index) { m_settings->SetTimelineParamImageIdx(index); }
    void SetDataSettings(const boost::intrusive_ptr<CRTParameterDescContainer>& settings) { m_dataSettings = settings; }
    void InitializeHeaderDesc(const CArray<CRTDataParamInfo>& params);
    CCustomReportHeaderDesc& GetHeaderDesc() { return m_settings->GetHeaderDesc(); }
    void SetHeaderDesc(const CCustomReportHeaderDesc& desc, int reload);
    void SetDoubleHeaderHeight(int set) { m_settings->GetHeaderDesc().SetDoubleHeaderHeight(set); }
    int IsDoubleHeaderHeight() const { return m_settings->GetHeaderDesc().IsDoubleHeaderHeight(); }
    int GetColumnByOriginalName(const CString& name) const;
    CString GetCellText(int line, int column);
    int ToggleExpandItem(int line);
    int ExpandItem(int line);
    int CollapseItem(int line);
    int ExpandAll();
    int CollapseAll();
    int ExpandToLevel(int level);
    int SelectAllItems();
    BOOL CanRemoveItem(const CRepListLineInfo& line) const;
    const CRTParameterAlarmsContainerPtr& GetAlarms() const { return m_settings->GetAlarms(); }
    void SetAlarms(const CRTParameterAlarmsContainerPtr& alarms) { m_settings->SetAlarms(alarms); }
    CDrawCustomReportListCtrl& GetDrawing() { return m_drawing; }

    // Settings kept by the window holding the list: header, display
    // settings with the expanded sections and the sort, and the alarm rules.
    void SaveListSettings(CQorPropertyBag* bag, UINT id);
    int LoadListSettings(CQorPropertyBag* bag, UINT id);
    void SaveHeaderDesc(CQorPropertyBag* bag);
    void LoadHeaderDesc(CQorPropertyBag* bag);
    void SaveDisplaySettings(CQorPropertyBag* bag);
    void LoadDisplaySettings(CQorPropertyBag* displayBag, const CQorPropertyBagPtr& externalSettings);
    CReportListDisplaySectionPtr GetDisplaySettings() const { return m_settings->GetDisplaySettings(); }
    void SetDisplaySettings(CReportListDisplaySection* section);
    int EditDisplaySettings();

    // The cell tooltips' title and icon, and how long the mouse rests before
    // one shows (at least 500 ms).
    void SetToolTipInfo(UINT delay, int icon, const CString& title);
    UINT GetToolTipDelay() const { return m_nToolTipDelay; }
    CToolTipCtrl* GetCellToolTip() { return m_toolTip.GetSafeHwnd() ? &m_toolTip : nullptr; }
    virtual CString GetColumnToolTip(int column, const CString& name);
    virtual void DisplayPopupMenu(const CPoint& screenPoint, int line, int column);
    virtual void DisplayHeaderPopupMenu(const CPoint& screenPoint);
    virtual void GetCustomMenuItems(const CRepListLineInfo& line, CArray<CCustomReportListMenuItem>& items) const;
    virtual int HandleCustomMenuCommand(const CRepListLineInfo& line, int command);
    // The menus as built for a click, and what their commands do.
    void BuildLineMenu(CMenu& menu, int line, int column);
    void RunLineCommand(int command, int line, int column);
    void BuildHeaderMenu(CMenu& menu, const CString& column);
    void RunHeaderCommand(int command, const CString& column);
    void EditSelectParameters(const CString& name);
    void EditParameterSettings(const CString& name);
    LRESULT EditAlarmSettings(const CString& name, const CRepListLineInfo& line, int allSections);
    LRESULT DeleteAlarmSettings(const CString& name, const CRepListLineInfo& line, int allSections);
    void RequestEditDisplaySettings();
    int CanEditAlarmForParam(const CString& name) const;
    BOOL ToggleCheckItem(int item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void DrawSubItem(CDC& dc, const CRect& cell, int item, int column) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void InitHeaderFromData(const CQorPropertyBagPtr& bag);
    void CreateListColumns(int reload);
    int HeaderItems() const;
    void SelectLine(int line);
    int GetSelectedItem() const { return GetNextItem(-1, LVNI_SELECTED); }
    void SyncItemCount();

    void OnHdnItemclick(NMHDR* nmhdr, LRESULT* result);
    void OnNMDblclk(NMHDR* nmhdr, LRESULT* result);
    void OnHdnBegindrag(NMHDR* nmhdr, LRESULT* result);
    void OnHdnEnddrag(NMHDR* nmhdr, LRESULT* result);
    bool IsFixedHeaderItem(int item) const;
    BOOL OnNMRclick(NMHDR* nmhdr, LRESULT* result);
    LRESULT SendAlarmMessage(UINT message, const CString& name, const CRepListLineInfo& line, int allSections);
    void OnLButtonDown(UINT flags, CPoint point);
    void CreateCellToolTip();
    // The text of the cell under the point the tooltip asks about.
    BOOL OnCellToolTipText(NMHDR* nmhdr);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwDisplayFlags = 0;
    CString m_strName;
    CCustomReportListDataPtr m_displayData;
    CCustomReportListDataPtr m_cachedData;
    CQorPropertyBagPtr m_pendingExpanded;
    CCustomReportListSettingsPtr m_settings;
    boost::intrusive_ptr<CRTParameterDescContainer> m_dataSettings;
    CCustomReportListSortParams m_sortParams;
    BOOL m_bHeaderDirty = TRUE;
    CDrawCustomReportListCtrl m_drawing;
    CToolTipCtrl m_toolTip;
    UINT m_nToolTipDelay = 700;
    CString m_strToolTipText;
};

// Clears `bits` of a list view's extended style (nothing without the window).
void RemoveExStyle(HWND window, DWORD bits);
