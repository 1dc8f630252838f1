#pragma once
// The property grid in MFC's shape: a window of two columns (name, value)
// listing properties, groups of them that fold open and shut, and values
// edited in place through an edit field or a drop-down list of options.
//
// The grid paints itself; each row is drawn by its property's OnDrawName and
// OnDrawValue, which derived properties override, and a value is shown and
// read back through FormatProperty and TextToVar. A value the user changes
// reaches the grid's OnPropertyChanged, which sends the registered
// AFX_WM_PROPERTY_CHANGED message (wParam the grid's control id, lParam the
// property) to the owner.
#include <list>
#include <memory>
#include <vector>

#include "platform/com.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

// A VARIANT that owns its content, as MFC's OLE classes keep it.
class COleVariant : public CComVariant {
public:
    COleVariant() = default;
    COleVariant(const VARIANT& other) : CComVariant(other) {}
    COleVariant(const COleVariant& other) : CComVariant(other) {}
    COleVariant(const CString& text) : CComVariant(text.GetString()) {}
    COleVariant(LPCWSTR text) : CComVariant(text) {}
    COleVariant(BYTE value) : CComVariant(value) {}
    // A 16-bit value as VT_I2 or VT_BOOL; a 32-bit one as VT_I4, VT_BOOL or
    // VT_ERROR.
    COleVariant(short value, VARTYPE vt = VT_I2);
    COleVariant(LONG value, VARTYPE vt = VT_I4);
    COleVariant(LONGLONG value) : CComVariant(value) {}
    COleVariant(ULONGLONG value) : CComVariant(value) {}
    COleVariant(long long value) : CComVariant(static_cast<LONGLONG>(value)) {}
    COleVariant(unsigned long long value) : CComVariant(static_cast<ULONGLONG>(value)) {}
    COleVariant(float value) : CComVariant(value) {}
    COleVariant(double value) : CComVariant(value) {}
    COleVariant& operator=(const VARIANT& other)
    {
        CComVariant::operator=(other);
        return *this;
    }
    COleVariant& operator=(const COleVariant& other)
    {
        CComVariant::operator=(other);
        return *this;
    }
    // Same type and the same value (texts compared exactly).
    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }
};

class CMFCPropertyGridCtrl;

// The application-wide look of the MFC controls here (the property grid's
// group rows).
class CMFCVisualManager : public CObject {
    DECLARE_DYNCREATE(CMFCVisualManager)
public:
    CMFCVisualManager() = default;
    ~CMFCVisualManager() override = default;
    // Makes an object of the class (a CMFCVisualManager or derived) the
    // look of every control; null goes back to the plain look.
    static void SetDefaultManager(CRuntimeClass* pRTI);
    static CMFCVisualManager* GetInstance();
    virtual COLORREF GetPropertyGridGroupColor(CMFCPropertyGridCtrl* pPropList);
    virtual COLORREF GetPropertyGridGroupTextColor(CMFCPropertyGridCtrl* pPropList);
};

class CMFCVisualManagerOffice2007 : public CMFCVisualManager {
    DECLARE_DYNCREATE(CMFCVisualManagerOffice2007)
public:
    enum Style { Office2007_LunaBlue, Office2007_ObsidianBlack, Office2007_Aqua, Office2007_Silver };
    static BOOL SetStyle(Style style, LPCWSTR lpszPath = nullptr);
    static Style GetStyle();
    COLORREF GetPropertyGridGroupColor(CMFCPropertyGridCtrl* pPropList) override;
    COLORREF GetPropertyGridGroupTextColor(CMFCPropertyGridCtrl* pPropList) override;
};

// Sent to the grid's owner when the user changed a property: wParam the
// grid's control id, lParam the CMFCPropertyGridProperty*.
extern const UINT AFX_WM_PROPERTY_CHANGED;

class CMFCPropertyGridProperty : public CObject {
    DECLARE_DYNAMIC(CMFCPropertyGridProperty)
    friend class CMFCPropertyGridCtrl;

public:
    // Where a point of a row lies (HitTest).
    enum ClickArea { ClickExpandBox, ClickName, ClickValue, ClickDescription };

    // A group: a row with a caption that holds sub-items.
    explicit CMFCPropertyGridProperty(const CString& strGroupName, DWORD_PTR dwData = 0, BOOL bIsValueList = FALSE);
    // A value.
    CMFCPropertyGridProperty(const CString& strName, const COleVariant& varValue, LPCWSTR lpszDescr = nullptr,
                             DWORD_PTR dwData = 0, LPCWSTR lpszEditMask = nullptr, LPCWSTR lpszEditTemplate = nullptr,
                             LPCWSTR lpszValidChars = nullptr);
    // Deletes the sub-items.
    ~CMFCPropertyGridProperty() override;
    CMFCPropertyGridProperty(const CMFCPropertyGridProperty&) = delete;
    CMFCPropertyGridProperty& operator=(const CMFCPropertyGridProperty&) = delete;

    // --- the tree; a property owns its sub-items
    BOOL AddSubItem(CMFCPropertyGridProperty* pProp);
    BOOL RemoveSubItem(CMFCPropertyGridProperty*& pProp, BOOL bDelete = TRUE);
    int GetSubItemsCount() const { return static_cast<int>(m_lstSubItems.size()); }
    CMFCPropertyGridProperty* GetSubItem(int nIndex) const;
    CMFCPropertyGridProperty* GetParent() const { return m_pParent; }
    BOOL IsGroup() const { return m_bGroup; }
    BOOL IsParentExpanded() const;
    // Depth below the top level (0 for a top-level property).
    int GetHierarchyLevel() const;
    CMFCPropertyGridProperty* FindSubItemByData(DWORD_PTR dwData) const;

    // --- options: the values the drop-down list offers
    BOOL AddOption(LPCWSTR lpszOption, BOOL bInsertUnique = TRUE);
    void RemoveAllOptions();
    int GetOptionCount() const { return static_cast<int>(m_lstOptions.size()); }
    LPCWSTR GetOption(int nIndex) const;

    // --- value and identity
    virtual const COleVariant& GetValue() const { return m_varValue; }
    // Shows a new value; the owner is not told (only the user's changes are).
    virtual void SetValue(const COleVariant& varValue);
    const COleVariant& GetOriginalValue() const { return m_varValueOrig; }
    // The value the change marking compares with.
    void SetOriginalValue(const COleVariant& varValue);
    void ResetOriginalValue();
    BOOL IsModified() const { return m_bIsModified; }
    LPCWSTR GetName() const { return m_strName.GetString(); }
    void SetName(LPCWSTR lpszName, BOOL bRedraw = TRUE);
    const CString& GetDescription() const { return m_strDescr; }
    void SetDescription(const CString& strDescr);
    DWORD_PTR GetData() const { return m_dwData; }
    void SetData(DWORD_PTR dwData) { m_dwData = dwData; }

    // --- state
    // Whether the value may be typed; without it only the options choose it.
    void AllowEdit(BOOL bAllow = TRUE) { m_bAllowEdit = bAllow; }
    BOOL IsAllowEdit() const { return m_bAllowEdit; }
    BOOL IsExpanded() const { return m_bExpanded; }
    void Expand(BOOL bExpand = TRUE);
    BOOL IsEnabled() const { return m_bEnabled; }
    void Enable(BOOL bEnable = TRUE);
    BOOL IsVisible() const { return m_bIsVisible; }
    void Show(BOOL bShow = TRUE, BOOL bAdjustLayout = TRUE);
    BOOL IsSelected() const;
    BOOL IsInPlaceEditing() const { return m_bInPlaceEdit; }
    // The row in the grid's client coordinates; empty while not shown.
    CRect GetRect() const { return m_Rect; }
    void Redraw();

    // --- overridables
    // The value as text: options and texts as they are, numbers in decimal,
    // booleans with the grid's labels.
    virtual CString FormatProperty();
    // Text typed or chosen into the value, of the value's type; FALSE when
    // the text does not make one (the value is then unchanged).
    virtual BOOL TextToVar(const CString& strText);
    virtual void OnDrawName(CDC* pDC, CRect rect);
    virtual void OnDrawValue(CDC* pDC, CRect rect);
    virtual void OnDrawExpandBox(CDC* pDC, CRect rectExpand);
    virtual void OnDrawDescription(CDC* pDC, CRect rect);
    // Starts editing in place; FALSE when the property cannot be edited.
    virtual BOOL OnEdit(LPPOINT lptClick);
    // The in-place edit field; bDefaultFormat TRUE lets the grid put the
    // formatted value in it.
    virtual CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat);
    virtual CComboBox* CreateCombo(CWnd* pWndParent, CRect rect);
    // Reads the in-place editor back into the value; the owner is told when
    // it changed. FALSE when the text was refused.
    virtual BOOL OnUpdateValue();
    virtual BOOL OnEndEdit();
    virtual void OnSelectCombo();
    virtual void OnCloseCombo() {}
    virtual BOOL OnClickValue(UINT uiMsg, CPoint point);
    virtual void OnClickName(CPoint) {}
    virtual void OnRClickName(CPoint) {}
    virtual void OnRClickValue(CPoint, BOOL) {}
    // A double click on an option value moves to the next option.
    virtual BOOL OnDblClk(CPoint point);
    virtual CString GetNameTooltip();
    virtual CString GetValueTooltip();

    CMFCPropertyGridCtrl* m_pWndList = nullptr;
    CWnd* m_pWndInPlace = nullptr;
    CComboBox* m_pWndCombo = nullptr;
    // Whether OnDrawName/OnDrawValue had to cut the text (for tooltips).
    BOOL m_bNameIsTruncated = FALSE;
    BOOL m_bValueIsTruncated = FALSE;

protected:
    // Draws text the way rows do: one line, vertically centred, no prefix,
    // an ellipsis when cut; TRUE when it was cut.
    static BOOL DrawRowText(CDC* pDC, const CString& text, CRect rect);
    void SetOwnerList(CMFCPropertyGridCtrl* pWndList);
    void ResetOriginalValueDeep();

    CString m_strName;
    CString m_strDescr;
    COleVariant m_varValue;
    COleVariant m_varValueOrig;
    DWORD_PTR m_dwData = 0;
    std::vector<CString> m_lstOptions;
    std::vector<CMFCPropertyGridProperty*> m_lstSubItems;
    CMFCPropertyGridProperty* m_pParent = nullptr;
    CRect m_Rect;
    BOOL m_bGroup = FALSE;
    BOOL m_bIsValueList = FALSE;
    BOOL m_bAllowEdit = TRUE;
    BOOL m_bExpanded = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bIsVisible = TRUE;
    BOOL m_bInPlaceEdit = FALSE;
    BOOL m_bIsModified = FALSE;
};

class CMFCPropertyGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CMFCPropertyGridCtrl)
    friend class CMFCPropertyGridProperty;

public:
    CMFCPropertyGridCtrl();
    // Deletes the properties.
    ~CMFCPropertyGridCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // --- properties; the grid owns the top-level ones
    int AddProperty(CMFCPropertyGridProperty* pProp, BOOL bRedraw = TRUE, BOOL bAdjustLayout = TRUE);
    BOOL DeleteProperty(CMFCPropertyGridProperty*& pProp, BOOL bRedraw = TRUE, BOOL bAdjustLayout = TRUE);
    void RemoveAll();
    int GetPropertyCount() const { return static_cast<int>(m_lstProps.size()); }
    CMFCPropertyGridProperty* GetProperty(int nIndex) const;
    CMFCPropertyGridProperty* FindItemByData(DWORD_PTR dwData, BOOL bSearchSubItems = TRUE) const;
    // The visible row at a client point, or null.
    CMFCPropertyGridProperty* HitTest(CPoint pt, CMFCPropertyGridProperty::ClickArea* pnArea = nullptr,
                                      BOOL bPropsOnly = FALSE) const;

    // --- selection and editing
    void SetCurSel(CMFCPropertyGridProperty* pProp, BOOL bRedraw = TRUE);
    CMFCPropertyGridProperty* GetCurSel() const { return m_pSel; }
    void EnsureVisible(CMFCPropertyGridProperty* pProp, BOOL bExpandParents = FALSE);
    void ExpandAll(BOOL bExpand = TRUE);
    virtual BOOL EditItem(CMFCPropertyGridProperty* pProp, LPPOINT lptClick = nullptr);
    // Ends editing in place; with bUpdateData the editor's text becomes the
    // value. FALSE when that text was refused (editing goes on).
    virtual BOOL EndEditItem(BOOL bUpdateData = TRUE);
    virtual BOOL ValidateItemData(CMFCPropertyGridProperty*) { return TRUE; }
    // Tells the owner about the user's change (AFX_WM_PROPERTY_CHANGED).
    virtual void OnPropertyChanged(CMFCPropertyGridProperty* pProp) const;
    virtual void OnChangeSelection(CMFCPropertyGridProperty*, CMFCPropertyGridProperty*) {}

    // --- look
    void EnableHeaderCtrl(BOOL bEnable = TRUE, LPCWSTR lpszLeftColumn = L"Property", LPCWSTR lpszRightColumn = L"Value");
    BOOL IsHeaderCtrl() const { return m_bHeaderCtrl; }
    void EnableDescriptionArea(BOOL bEnable = TRUE);
    BOOL IsDescriptionArea() const { return m_bDescriptionArea; }
    void SetDescriptionRows(int nDescRows);
    int GetDescriptionHeight() const;
    void SetVSDotNetLook(BOOL bSet = TRUE);
    BOOL IsVSDotNetLook() const { return m_bVSDotNetLook; }
    // Modified values are drawn in the bold font.
    void MarkModifiedProperties(BOOL bMark = TRUE, BOOL bRedraw = TRUE);
    BOOL IsMarkModifiedProperties() const { return m_bMarkModifiedProperties; }
    // The texts of boolean values.
    void SetBoolLabels(LPCWSTR lpszTrue, LPCWSTR lpszFalse);
    int GetLeftColumnWidth() const { return m_nLeftColumnWidth; }
    void SetLeftColumnWidth(int cx);
    int GetRowHeight() const { return m_nRowHeight; }
    CFont* GetFont() const;
    CFont& GetBoldFont() { return m_fontBold; }
    COLORREF GetTextColor() const;
    COLORREF GetGrayTextColor() const { return ::GetSysColor(COLOR_GRAYTEXT); }
    // The background of the selected row's name: the highlight while the grid
    // (or its editor) has the focus, the face colour otherwise.
    COLORREF GetSelectionBackgroundColor() const;
    BOOL HasFocus() const { return m_bFocused; }
    virtual void AdjustLayout();

    CString m_strTrue = L"True";
    CString m_strFalse = L"False";

protected:
    virtual int OnDrawProperty(CDC* pDC, CMFCPropertyGridProperty* pProp) const;
    virtual void OnDrawList(CDC* pDC);
    virtual void OnDrawDescription(CDC* pDC, CRect rect);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Tooltips of names and values that do not fit their cells.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PreSubclassWindow() override;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT nType, int cx, int cy);
    // Ends editing with the typed text; a refused text keeps the editor,
    // with the focus, and the user hears so.
    BOOL EndEditOrRefuse();
    // The row a mouse press lands on, after focus and editing moved.
    CMFCPropertyGridProperty* PressedRow(CPoint point, CMFCPropertyGridProperty::ClickArea& area);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    UINT OnGetDlgCode();
    void OnDestroy();
    LRESULT OnEndEditPosted(WPARAM, LPARAM);

    // Rows shown now, top to bottom (groups open or not, their open
    // sub-items), and the row rectangles from the scroll position.
    void VisibleRows(std::vector<CMFCPropertyGridProperty*>& rows) const;
    void LayoutRows();
    void MakeFonts();
    CRect ListRect() const;
    // Before a property and what it holds leave the grid: no selection or
    // editing stays on them.
    void DetachSubtree(CMFCPropertyGridProperty* pProp);
    // One tool for the name and one for the value of each row shown.
    void UpdateToolTips(const std::vector<CMFCPropertyGridProperty*>& shown);

    std::vector<CMFCPropertyGridProperty*> m_lstProps;
    CMFCPropertyGridProperty* m_pSel = nullptr;
    CFont m_fontBold;
    HFONT m_hFont = nullptr;  // the font the bold font and row height were made from
    int m_nRowHeight = 0;
    int m_nHeaderHeight = 0;
    int m_nLeftColumnWidth = 0;
    int m_nDescrRows = 3;
    int m_nVertScrollOffset = 0;  // rows scrolled off the top
    BOOL m_bHeaderCtrl = TRUE;
    BOOL m_bDescriptionArea = FALSE;
    BOOL m_bVSDotNetLook = FALSE;
    BOOL m_bMarkModifiedProperties = FALSE;
    BOOL m_bFocused = FALSE;
    BOOL m_bLeftColumnSet = FALSE;
    BOOL m_bInLayout = FALSE;
    CString m_strLeftColumn = L"Property";
    CString m_strRightColumn = L"Value";
    CMFCPropertyGridProperty* m_pEditing = nullptr;
    CToolTipCtrl m_ToolTip;
    std::vector<CMFCPropertyGridProperty*> m_tipRows;  // tool 2k+1: name of row k, 2k+2: its value
    CString m_strTip;

    DECLARE_MESSAGE_MAP()
};
