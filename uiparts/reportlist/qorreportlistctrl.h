#pragma once
// The report list of the suite: columns described by descriptors with stable
// ids, shown, hidden, inserted and reordered from them, widths of hidden
// columns remembered, and the column layout, sort rules and header height
// kept per user under a settings key as a property bag in the registry.
#include <list>

#include <boost/intrusive_ptr.hpp>

#include "platform/collections.h"
#include "uiparts/reportlist/printreportlist.h"

class CQorReportListColumnDesc {
public:
    static constexpr UINT kDefaultFormat = 0x40864;  // DT_VCENTER|DT_SINGLELINE|DT_EXPANDTABS|DT_NOPREFIX|DT_WORD_ELLIPSIS

    CQorReportListColumnDesc(UINT id = static_cast<UINT>(-1), const CString& caption = CString(),
                             const CString& description = CString(), int visible = 1, UINT format = kDefaultFormat,
                             const CRect& textRect = CRect(0, 0, 0, 0), const CExtCmdIcon& icon = CExtCmdIcon());
    CQorReportListColumnDesc(UINT id, UINT captionId, UINT descriptionId, int visible, UINT format = kDefaultFormat,
                             const CRect& textRect = CRect(0, 0, 0, 0), const CExtCmdIcon& icon = CExtCmdIcon());
    CQorReportListColumnDesc(UINT id, const CString& caption, UINT format, const CExtCmdIcon& icon = CExtCmdIcon());
    CQorReportListColumnDesc(UINT id, UINT captionId, UINT format, const CExtCmdIcon& icon = CExtCmdIcon());
    CQorReportListColumnDesc(UINT id, UINT captionId, UINT descriptionId, UINT format,
                             const CExtCmdIcon& icon = CExtCmdIcon());

    CString m_strCaption;
    CString m_strDescription;
    UINT m_nColumnID = static_cast<UINT>(-1);
    int m_nVisible = 1;
    int m_nWidth = 65;
    int m_nMaxWidth = 1024;
    int m_nMinWidth = 12;
    CRect m_rcTextAdjust{0, 0, 0, 0};
    UINT m_nTextFormat = kDefaultFormat;
    COLORREF m_clrHeaderBackground = COLORREF(-1);
    COLORREF m_clrHeaderText = COLORREF(-1);
    CExtCmdIcon m_icon;
};

using CQorReportListColumnDescArray = CArray<CQorReportListColumnDesc>;

// Initialize flags.
inline constexpr DWORD QRLF_REORDER = 0x0001;
inline constexpr DWORD QRLF_HEADER_MENU = 0x0002;
inline constexpr DWORD QRLF_SORT = 0x0004;
inline constexpr DWORD QRLF_FIRST_PINNED = 0x0008;
inline constexpr DWORD QRLF_CHECKBOXES = 0x0010;
inline constexpr DWORD QRLF_MULTISORT = 0x0040;
inline constexpr DWORD QRLF_LARGE_ROWS = 0x0080;
inline constexpr DWORD QRLF_LIST_BACKGROUND = 0x0100;
inline constexpr DWORD QRLF_SINGLESEL = 0x0200;
inline constexpr DWORD QRLF_MULTISEL = 0x0400;
inline constexpr DWORD QRLF_OWNERDRAW = 0x0800;
inline constexpr DWORD QRLF_OWNERDRAW_NO_SELECTION = 0x1000;

// Ids of the settings bag.
inline constexpr int QRL_SETTINGS_COLUMNS = 1000;
inline constexpr int QRL_SETTINGS_GENERAL = 1001;
inline constexpr int QRL_SETTINGS_SORT = 1002;
inline constexpr int QRL_PROP_WIDTH = 1;
inline constexpr int QRL_PROP_VISIBLE = 2;
inline constexpr int QRL_PROP_HEADER_RATIO = 4;

class CQorReportListCtrl : public CPrintReportExtNCSBExtListCtrl {
public:
    explicit CQorReportListCtrl(bool delayInit = false, bool kitFlag = false);
    ~CQorReportListCtrl() override;

    virtual void Initialize(const CQorReportListColumnDescArray& columns, const CString& key, DWORD flags);
    BOOL Initialize(int checkBoxes, int largeRows) override;
    BOOL Initialize(const CArray<COptionPair>& columns, CQorPropertyBag* widths, int checkBoxes) override;

    void SetupListColumns(const CQorReportListColumnDescArray& columns);
    void SetColumns(const CQorReportListColumnDescArray& columns);
    int AddColumn(const CQorReportListColumnDesc& desc);
    int IsColumnVisible(UINT id) const;
    int ToggleShowColumn(UINT id);
    virtual int HideListColumn(int displayIndex);

    UINT GetColumnID(int displayIndex) const override;
    virtual int GetColumnItem(UINT id) const;
    UINT GetColumnIDFromOrder(int order) const;
    int GetColumnCount() const;
    CString GetColumnName(int id) const;
    const CQorReportListColumnDescArray& GetColumns() const { return m_columns; }
    const CQorReportListColumnDesc* FindColumn(UINT id) const;

    void EnableSaveRestore(const CString& key);
    const CString& GetSettingsKey() const { return m_strSettingsKey; }
    void SetBackgroundColorIdx(int index);
    int GetBackgroundColorIdx() const { return m_nBackgroundIdx; }
    void SetHeaderColumns(int count);
    int GetHeaderColumns() const;
    DWORD GetFlags() const { return m_dwFlags; }

    // The header's pop-up menu: double header height, column chooser, one
    // item per column (command = column id + 75).
    virtual int CreateHeaderPopupMenu(CMenu& menu);
    void DisplayHeaderPopupMenu(const CPoint& screenPoint);
    virtual int HandleHeaderPopupMenuCmd(int command);
    // Runs the column chooser on the columns; TRUE with the user's choice in `columns`.
    virtual BOOL RunColumnChooser(CQorReportListColumnDescArray& columns);

    virtual int LoadSettings();
    virtual int SaveSettings();
    virtual int SaveColumns(boost::intrusive_ptr<CQorPropertyBag> section);
    virtual int LoadColumns(boost::intrusive_ptr<CQorPropertyBag> section);
    virtual int SaveGenSettings(boost::intrusive_ptr<CQorPropertyBag> section);
    virtual int LoadGenSettings(boost::intrusive_ptr<CQorPropertyBag> section);
    // The settings bag as SaveSettings would write it now.
    boost::intrusive_ptr<CQorPropertyBag> BuildSettingsBag();

    // Cell drawing (printing and owner-drawn rows): by display index, and by
    // column id with the cell's text, colours and text format.
    void DrawSubItem(CDC& dc, const CRect& cell, int item, int column) override;
    // Owner-drawn rows: background by selection and row colours, the grid of
    // fixed columns, every cell through DrawSubItem, the focus rectangle.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual void DrawSubItem(CDC* pDC, const CRect& cell, int item, UINT columnId, int firstColumn);
    virtual UINT GetDrawSubItemTextFormat(int item, UINT columnId, CRect& adjustment) const;
    // The text DrawSubItem paints: the item's sub-item text at the column.
    virtual CString GetDrawSubItemText(int item, UINT columnId);

    // Cell hooks of owner-drawn rows: a hatched (disabled) cell, a frame in
    // the text colour (with cell colours only), extra rectangles filled with
    // a brush inside the cell, the state image and the value trend.
    virtual bool OnGetDrawSubItemDisabled(int item, UINT columnId) const
    {
        (void)item;
        (void)columnId;
        return false;
    }
    virtual bool OnGetDrawSubItemBorder(int item, UINT columnId) const
    {
        (void)item;
        (void)columnId;
        return false;
    }
    virtual int OnGetSubItemPartialTimeOffRects(int item, UINT columnId, CRect cell, COLORREF& background,
                                                COLORREF& text, CBrush*& brush, std::list<CRect>& rectangles) const
    {
        (void)item, (void)columnId, (void)cell, (void)background, (void)text, (void)brush, (void)rectangles;
        return 0;
    }
    virtual int GetOwnStateImageIdx(int item) { return GetCheck(item) ? 1 : 0; }
    // Owner-drawn rows: the row whose painted check box (from x = 2, as wide
    // as the row is high) is under the point.
    int HitTestStateImage(const CPoint& point) const override;
    // QOR_PARAMETER_TREND: -1 none, 0 unchanged, 1 rising, 2 falling.
    virtual int GetSubItemTrend(int item, UINT columnId)
    {
        (void)item;
        (void)columnId;
        return -1;
    }
    // Draw at the cell's left (or right) edge and move that edge past it.
    virtual void DrawItemImage(CDC* pDC, int item, CRect& cell);
    virtual void DrawSubItemImage(CDC* pDC, int item, UINT columnId, CRect& cell);

    // Small-image index of a row (-1: none) and its indent.
    virtual int GetOwnItemImageIdx(int item, int& indent) const
    {
        (void)item;
        indent = 0;
        return -1;
    }

    BOOL GetHeaderItemColors(int item, COLORREF& text, COLORREF& background) const override;
    void PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM) override;

    // The auto-fit column (display index, -1 none) takes the width the other
    // columns leave; in equal-widths mode resizing one movable column gives
    // every movable column that width.
    void SetAutoFitColumn(int displayIndex);
    int GetAutoFitColumn() const { return m_nAutoFitColumn; }
    virtual void AutoFitColumns(int column, int otherColumn, int otherWidth);
    virtual void AutoResizeColumns(int column, int width);
    // Counts columns without the auto-fit one, which is fitted again after.
    void ColumnAutoSize(LONG column, bool canShrink = true, bool useHeaderText = true) override;
    // With fixed columns, which are painted at the left edge however far the
    // list is scrolled: a point in that painted zone names the fixed sub-item
    // shown there.
    void AdjustHitTestItem(const POINT& point, int item, int& subItem);
    void AdjustHitTestItem(LVHITTESTINFO* info);
    void AdjustHitTestItem(NMLISTVIEW* info);

    int m_nEqualWidths = 0;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnHeaderBeginDrag(int item);
    LRESULT OnHeaderEndDrag(int item);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    int DisplayListColumn(const CQorReportListColumnDesc& desc, BOOL append, int position);
    void DisplayColumns();
    void MakeAllColumnsEqual();
    void SaveColumnsData();
    void RebuildColumnMap();
    void RefreshHeaderItem(int displayIndex);
    void ApplyBackground();
    int ArrayPosition(UINT id) const;

    CQorReportListColumnDescArray m_columns;
    CMap<UINT, UINT, int, int> m_columnIndex;
    CUIntArray m_displayedIds;
    CString m_strSettingsKey;
    DWORD m_dwFlags = 0;
    int m_nBackgroundIdx = -1;
    int m_nAutoFitColumn = -1;
    int m_nResizing = 0;
};
