#pragma once
// A report list whose cells are edited in place: one editor window over one
// cell at a time, chosen by the cell's type; keyboard moves between cells;
// rows are added below the last one and deleted with the Delete key. The end
// of every edit reaches the list's parent as LVN_ENDLABELEDITW with the text,
// or a null text when it was cancelled.
#include "baselib/runtime/qortime.h"
#include "corevalues/values/qorpropertybag.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

class CExtDateTimeWnd;
class CStringDataConvertor;

inline constexpr DWORD ELCS_ACT_ON_DBLCLK = 0x001;
inline constexpr DWORD ELCS_ALLOW_ADD_ITEMS = 0x002;
inline constexpr DWORD ELCS_ALLOW_DELETE_ITEMS = 0x004;
inline constexpr DWORD ELCS_AUTO_EXPAND_COMBO = 0x008;
inline constexpr DWORD ELCS_DRAW_COLOR_CELL = 0x010;
inline constexpr DWORD ELCS_ALLOW_DRAG_DROP = 0x020;
inline constexpr DWORD ELCS_ALLOW_MULTIPLE_DRAG_DROP = 0x040;
inline constexpr DWORD ELCS_ALLOW_SORT = 0x080;
inline constexpr DWORD ELCS_DISABLE_EDIT_NEXT = 0x100;
inline constexpr DWORD ELCS_ACT_ON_RCLK = 0x200;

inline constexpr UINT QOR_IDC_EL_EDIT = 4660;
inline constexpr UINT QOR_IDC_EL_COMBO = 4661;
inline constexpr UINT QOR_IDC_EL_COLOR = 4663;
inline constexpr UINT QOR_IDC_EL_TIME = 4665;

class CQorEditableListCtrl : public CQorReportListCtrl
{
public:
    enum eCellType : int {
        CT_NONE = 0,
        CT_EDIT = 1,
        CT_COMBO_LIST = 2,
        CT_COMBO_EDIT = 3,
        CT_EDIT_INT = 4,
        CT_EDIT_UINT = 5,
        CT_EDIT_DOUBLE = 6,
        CT_EDIT_UDOUBLE = 7,
        CT_COLOR = 8,
        CT_TIME = 9,
        CT_DATETIME = 10,
        CT_TIMESPAN = 11,
        CT_BOOL = 12,
        CT_BROWSE = 13,
        CT_CUSTOM_COMBO = 14,
        CT_CUSTOM = 15,
        CT_VALUE_COMBO = 16,
        CT_PASSWORD = 17,
    };
    enum editType : int { ET_TEXT = 0, ET_INT = 1, ET_UINT = 2, ET_DOUBLE = 3, ET_UDOUBLE = 4, ET_PASSWORD = 5 };
    enum DIRECTION : int { DIR_LEFT = 0, DIR_RIGHT = 1, DIR_UP = 2, DIR_DOWN = 3 };

    explicit CQorEditableListCtrl(CWnd* owner = nullptr, bool delayInit = false, bool kitFlag = false);
    ~CQorEditableListCtrl() override;

    virtual void Act(int item, int subItem);
    virtual void DeleteSelectedItems();
    virtual void EditSelectedItem(int subItem);
    virtual int SetOwnItemText(int item, int subItem, const CString& text);
    virtual eCellType OnGetCellType(int item, int subItem);
    virtual int OnCellEditComplete(int item, int subItem, CString& text);
    virtual int OnCellEditCancelled(int item, int subItem, CString& text);
    virtual int IsNewEditContentValid(int item, int subItem, const wchar_t* text);
    virtual int IsCharAllowed(int item, int subItem, UINT ch);
    virtual int OnMayDeleteItem(int item);
    virtual void OnBeforeCellEdit(int item, int subItem);
    virtual void OnAfterItemAdded(int item);
    virtual int OnIsItemEmpty(int item);
    virtual void OnItemSelect(int item);
    virtual CRect GetEditableRect(int item, int subItem, eCellType type);
    virtual int HandleChildKeyDown(UINT vk, int item, int subItem);
    // An editor's context menu; TRUE when the list showed one of its own
    // (else the editor shows its control's).
    virtual int HandleChildContextMenu(CWnd* editor, CPoint screenPoint, int item, int subItem);
    // A right click on an editable cell with ELCS_ACT_ON_RCLK.
    virtual void ShowContextMenu(int item, int subItem, CPoint screenPoint);
    // The editor of a CT_CUSTOM cell, made by the derived list.
    virtual CWnd* CustomItem(int item, int subItem, CRect rect);
    // Follows the selection: OnItemSelect with the row that became selected,
    // or -1 when one lost it.
    virtual int OnEditItemChanged(NMHDR* nmhdr, LRESULT* result);
    // The path editor's button: a file chooser (m_dwBrowseFlags 0x1) or a
    // folder chooser (0x4) from the text; TRUE with the chosen path in text.
    virtual int OnButtonBrowse(int item, int subItem, CString& text);
    // Moves (or with Ctrl held copies) the selected rows to the drop row.
    virtual int OnDragDrop(int dragItem, int& dropItem);
    BOOL OnGetSubItemColors(int item, UINT subItem, COLORREF& text, COLORREF& background) const override;
    // For derived lists that paint their own cells: a colour swatch on a
    // button face with the column's text, and a check box (state 1 checked,
    // 2 undetermined, otherwise empty) centred in the cell.
    virtual void DrawColorItem(int item, UINT subItem, CDC* dc, const CRect& rect, COLORREF colour) const;
    virtual void DrawCheckboxItem(int item, UINT subItem, CDC* dc, const CRect& rect, int state) const;
    // One band per selected row (column 0's text, the row's small image);
    // null without a selected row. The caller deletes it.
    CImageList* CreateDragImageEx(int item);

    // Sort by one column (-1: none), kept in a settings bag.
    void QorSortItems(int column, bool ascending);
    void SaveSettings(const CQorPropertyBagPtr& bag);
    void LoadSettings(const CQorPropertyBagPtr& bag);
    // A row drag: from the row, dropped on the row (or -1 below the rows).
    void DropRows(int dragItem, int dropItem);

    void SetCustomStyle(DWORD style);
    DWORD GetCustomStyles() const { return m_dwCustomStyle; }
    int AllowsAddItems() const { return (m_dwCustomStyle & ELCS_ALLOW_ADD_ITEMS) ? 1 : 0; }
    int AllowsDeleteItems() const { return (m_dwCustomStyle & ELCS_ALLOW_DELETE_ITEMS) ? 1 : 0; }
    int ActOnDblClk() const { return (m_dwCustomStyle & ELCS_ACT_ON_DBLCLK) ? 1 : 0; }
    int DisableEditNext() const { return (m_dwCustomStyle & ELCS_DISABLE_EDIT_NEXT) ? 1 : 0; }
    int AutoExpandCombo() const { return (m_dwCustomStyle & ELCS_AUTO_EXPAND_COMBO) ? 1 : 0; }
    int AllowDrawColorCell() const { return (m_dwCustomStyle & ELCS_DRAW_COLOR_CELL) ? 1 : 0; }
    int AllowDragDrop() const { return (m_dwCustomStyle & ELCS_ALLOW_DRAG_DROP) ? 1 : 0; }
    int AllowMultipleDragDrop() const { return (m_dwCustomStyle & ELCS_ALLOW_MULTIPLE_DRAG_DROP) ? 1 : 0; }
    int AllowSortListItems() const { return (m_dwCustomStyle & ELCS_ALLOW_SORT) ? 1 : 0; }
    int ActOnRClk() const { return (m_dwCustomStyle & ELCS_ACT_ON_RCLK) ? 1 : 0; }
    int IsDragging() const { return m_bDragging; }
    void SetDragging(int dragging) { m_bDragging = dragging; }
    // Inserts a column; -1 when the list refuses it.
    int InsertColumn_Safe(int index, const wchar_t* heading, int format = LVCFMT_LEFT, int width = -1,
                          int subItem = -1)
    {
        return InsertColumn(index, heading, format, width, subItem);
    }
    int InsertColumn_Safe(int index, const LVCOLUMNW* column) { return InsertColumn(index, column); }
    void SetWndOwner(CWnd* owner) { m_pWndOwner = owner; }
    CWnd* GetWndOwner() const { return m_pWndOwner; }
    CWnd* GetEditableWnd() const { return m_pEditableWnd; }
    int GetLastSelComboItem() const { return m_nLastSelComboItem; }
    CString GetLastSelectedComboString() const { return m_strLastSelComboString; }
    int GetLastBooleanValue() const { return m_nLastSelComboItem == 0 ? TRUE : FALSE; }
    int SetItemText(int item, int subItem, const CString& text) { return SetOwnItemText(item, subItem, text); }

    // Used by the in-place editors.
    void SetEditingMode(int on) { m_bEditingMode = on; }
    int IsEditingMode() const { return m_bEditingMode; }
    int ActOnNextSubItem(int item, int subItem, DIRECTION direction);
    void SetLastComboChoice(int index, const CString& text)
    {
        m_nLastSelComboItem = index;
        m_strLastSelComboString = text;
    }

    // The cell type that suits a typed value (dates and spans also take the
    // value to edit).
    eCellType GetCellTypeForQorValue(const CQorValueType& type, const CQorValue* value);

    CStringArray m_arrComboStrings;
    CString m_strComboText;
    CString m_strPasswordText;
    CTimeSpan m_timeSpanEdit;
    DWORD m_dwTimeSpanItems = 60;
    CQorTime m_timeEdit;
    int m_nDateTimeMode = 0;
    CString m_strDateTimeFormat = L"%c";
    CString m_strTimeFormat;
    COLORREF m_clrEdit = 0;
    DWORD m_dwBrowseFlags = 1;
    // The values the value combo offers, and how it shows them.
    CArray<boost::intrusive_ptr<CQorValue>> m_arrComboValues;
    boost::intrusive_ptr<CStringDataConvertor> m_spComboConvertor;

protected:
    CWnd* EditItem(int item, int subItem, editType type);
    CWnd* ComboItem(int item, int subItem, CRect rect, CStringArray& strings, CString text, DWORD comboStyle);
    CWnd* TimeSpanItem(int item, int subItem, CRect rect, const CTimeSpan& span);
    CWnd* TimeItem(int item, int subItem, CRect rect, CString text);
    CWnd* TimeExtItem(int item, int subItem, CRect rect, const CQorTime& time);
    CWnd* ColorItem(int item, int subItem, CRect rect, COLORREF colour);
    CWnd* BrowseItem(int item, int subItem, CRect rect);
    void OnPreBrowse(NMHDR* nmhdr, LRESULT* result);
    // A custom combo whose drop-down CreateCustomComboItemDropWnd gives.
    virtual CWnd* CustomComboItem(int item, int subItem, CRect rect, CString text);
    virtual CWnd* CreateCustomComboItemDropWnd(int item, int subItem, CRect rect);
    // A combo over m_arrComboValues.
    virtual CWnd* CustomComboItemQorValueEdit(int item, int subItem, CRect rect);
    // Last say over a date-and-time editor before it shows.
    virtual void OnPrepareDateTimeCtrl(CExtDateTimeWnd* editor) { (void)editor; }
    void PositionEditableItem();
    void SelectRow(int row);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEndlabeledit(NMHDR* nmhdr, LRESULT* result);
    void OnClick(NMHDR* nmhdr, LRESULT* result);
    void OnDblClick(NMHDR* nmhdr, LRESULT* result);
    BOOL OnRClick(NMHDR* nmhdr, LRESULT* result);
    BOOL OnLvnItemchanged(NMHDR* nmhdr, LRESULT* result);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLvnBegindrag(NMHDR* nmhdr, LRESULT* result);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    int m_nDragItem = -1;
    int m_nDropItem = -1;
    BOOL m_bDragging = FALSE;

    CWnd* m_pEditableWnd = nullptr;
    CWnd* m_pWndOwner = nullptr;
    DWORD m_dwCustomStyle = 0;
    int m_nEditItem = -1;
    int m_nEditSubItem = -1;
    eCellType m_eEditCellType = CT_NONE;
    int m_nLastSelComboItem = -1;
    CString m_strLastSelComboString;
    BOOL m_bEditingMode = FALSE;
};

// The editable list over rows the derived class keeps itself.
class CQorEditableListCtrlOwnData : public CQorEditableListCtrl
{
public:
    using CQorEditableListCtrl::CQorEditableListCtrl;
    virtual CString GetOwnItemText(int item, int subItem) = 0;
    int SetOwnItemText(int, int, const CString&) override { return FALSE; }
    int OnDragDrop(int, int&) override { return TRUE; }
    int CompareItems(const CExtListCtrlDataSortOrder&, LONG a, LONG b) const override
    {
        return a < b ? -1 : a > b ? 1 : 0;
    }
    void SwapItems(LONG, LONG) override {}

protected:
    // Owner data, a report with one selection always shown.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnGetDispInfo(NMHDR* nmhdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
