#pragma once
// The kit's tab windows and page containers.
//
// CExtTabWnd is a self-painted strip of tabs ("ProfUIS-TabWindow" in dialog
// templates). Every selection change, by click or by SelectionSet, first
// asks OnTabWndSelectionChange with the pre-selection flag (false keeps the
// old tab), then selects and calls it again without the flag. Clicks reach
// OnTabWndClickedItem (press and release) and OnTabWndClickedButton (the
// strip's own buttons, hit codes below zero); drawing goes through
// OnTabWndEraseClientArea, OnTabWndDrawItem and OnTabWndDrawButton, measuring
// through OnTabWndUpdateItemMeasure and _RecalcLayoutImpl, so derived strips
// change each step.
//
// CExtTabPageContainerWnd shows one page window at a time under such a strip
// (made by OnTabWndGetTabImpl, a CExtTWPC<> that hands the strip's notices to
// the container). CExtPageContainerWnd is a vertical stack of pages, each
// under a caption that expands or collapses it.
#include <memory>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/extcmdicon.h"
#include "platform/ui/profuis.h"

inline const wchar_t* const __PROF_UIS_TAB_WND_CLASS_NAME = L"ProfUIS-TabWindow";
inline const wchar_t* const __PROF_UIS_TAB_PAGE_CONTAINER_CLASS_NAME = L"ProfUIS-TabPageContainer";
inline const wchar_t* const __PROF_UIS_PAGE_CONTAINER_CLASS_NAME = L"ProfUIS-PageContainer";

// --- tab window styles
inline constexpr DWORD __ETWS_ORIENT_TOP = 0x00000000;
inline constexpr DWORD __ETWS_ORIENT_BOTTOM = 0x00000001;
inline constexpr DWORD __ETWS_ORIENT_LEFT = 0x00000002;
inline constexpr DWORD __ETWS_ORIENT_RIGHT = 0x00000003;
inline constexpr DWORD __ETWS_ORIENT_MASK = 0x00000003;
inline constexpr DWORD __ETWS_BOLD_SELECTION = 0x00000004;
inline constexpr DWORD __ETWS_EQUAL_WIDTHS = 0x00000008;
inline constexpr DWORD __ETWS_FULL_WIDTH = 0x00000010;
inline constexpr DWORD __ETWS_SHOW_BTN_HELP = 0x00000020;
inline constexpr DWORD __ETWS_SHOW_BTN_CLOSE = 0x00000040;
inline constexpr DWORD __ETWS_SHOW_BTN_TAB_LIST = 0x00000080;
inline constexpr DWORD __ETWS_AUTOHIDE_SCROLL = 0x00000200;
inline constexpr DWORD __ETWS_HOVER_FOCUS = 0x00004000;
inline constexpr DWORD __ETWS_CENTERED_TEXT = 0x00200000;
inline constexpr DWORD __ETWS_INVERT_VERT_FONT = 0x00400000;
inline constexpr DWORD __ETWS_DEFAULT = __ETWS_ORIENT_TOP | __ETWS_BOLD_SELECTION | __ETWS_AUTOHIDE_SCROLL;
// extended styles
inline constexpr DWORD __ETWS_EX_CLOSE_ON_TABS = 0x00000001;
inline constexpr DWORD __ETWS_EX_CLOSE_ON_SELECTED_ONLY = 0x00000002;

// --- item styles
inline constexpr DWORD __ETWI_INVISIBLE = 0x00000001;
inline constexpr DWORD __ETWI_DISABLED = 0x00000002;
// A tab standing for a page that is shown elsewhere (a floating page).
inline constexpr DWORD __ETWI_EXTERNAL = 0x00000004;
inline constexpr DWORD __ETWI_CENTERED_TEXT = 0x00000008;

// --- hit-test codes of the strip's parts (items have indexes from 0)
inline constexpr LONG __ETWH_NOWHERE = -1;
inline constexpr LONG __ETWH_BORDER_AREA = -2;
inline constexpr LONG __ETWH_ITEMS_AREA = -3;
inline constexpr LONG __ETWH_BUTTON_LEFTUP = -4;
inline constexpr LONG __ETWH_BUTTON_RIGHTDOWN = -5;
inline constexpr LONG __ETWH_BUTTON_HELP = -6;
inline constexpr LONG __ETWH_BUTTON_CLOSE = -7;
inline constexpr LONG __ETWH_BUTTON_TAB_LIST = -8;
inline constexpr LONG __ETWH_ITEM_CLOSE = -9;

// --- page container styles
inline constexpr DWORD __EPCWS_HORIZONTAL = 0x00000001;
inline constexpr DWORD __EPCWS_SINGLE_EXPANDED = 0x00000002;
inline constexpr DWORD __EPCWS_CAPTION_FLAT = 0x00000010;
inline constexpr DWORD __EPCWS_CAPTION_TOGGLE = 0x00000020;
inline constexpr DWORD __EPCWS_PAGE_BORDERS = 0x00000100;
inline constexpr DWORD __EPCWS_SCROLL_BY_WHEEL = 0x00000800;
inline constexpr DWORD __EPCWS_SCROLL_POS_AREA = 0x00008000;
inline constexpr DWORD __EPCWS_STYLES_DEFAULT = __EPCWS_CAPTION_TOGGLE | __EPCWS_SCROLL_BY_WHEEL;
// page states
inline constexpr DWORD __EPCIS_EXPANDED = 0x00000001;
inline constexpr DWORD __EPCIS_PRESSED = 0x00000002;
inline constexpr DWORD __EPCIS_HOVER = 0x00000004;

// Mouse capture as the kit's windows take it.
class CExtMouseCaptureSink {
public:
    CExtMouseCaptureSink() = default;
    virtual ~CExtMouseCaptureSink();
    static HWND GetCapture();
    static void SetCapture(HWND hWnd);
    static void ReleaseCapture();
};

// --- the tab strip
class CExtTabWnd : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge {
    DECLARE_DYNCREATE(CExtTabWnd)
public:
    class TAB_ITEM_INFO : public CObject {
    public:
        explicit TAB_ITEM_INFO(CExtTabWnd* pWndTab = nullptr) : m_pWndTab(pWndTab) {}
        CExtTabWnd* GetTabWnd() const { return m_pWndTab; }
        const CString& TextGet() const { return m_sText; }
        void TextSet(LPCWSTR sText) { m_sText = sText ? sText : L""; }
        const CString& TooltipTextGet() const { return m_sTooltipText; }
        void TooltipTextSet(LPCWSTR sText) { m_sTooltipText = sText ? sText : L""; }
        CExtCmdIcon& IconGetRef() { return m_icon; }
        const CExtCmdIcon& IconGetRef() const { return m_icon; }
        void IconSet(HICON hIcon, bool bCopyIcon = true);
        void IconSet(const CExtCmdIcon& icon) { m_icon = icon; }
        LPARAM LParamGet() const { return m_lParam; }
        void LParamSet(LPARAM lParam) { m_lParam = lParam; }
        DWORD GetItemStyle() const { return m_dwItemStyle; }
        DWORD ModifyItemStyle(DWORD dwAdd, DWORD dwRemove = 0);
        bool VisibleGet() const { return (m_dwItemStyle & __ETWI_INVISIBLE) == 0; }
        bool EnabledGet() const { return (m_dwItemStyle & __ETWI_DISABLED) == 0; }
        bool SelectedGet() const;
        LONG GetIndexOf() const;
        // Where the layout put the item, in the strip's client coordinates
        // (empty for a hidden item).
        const CRect& ItemRectGet() const { return m_rcItem; }
        void ItemRectSet(const RECT& rc) { m_rcItem = rc; }
        // The size the last measuring gave.
        CSize m_sizeLastMeasured;

    private:
        friend class CExtTabWnd;
        CExtTabWnd* m_pWndTab;
        CString m_sText;
        CString m_sTooltipText;
        CExtCmdIcon m_icon;
        LPARAM m_lParam = 0;
        DWORD m_dwItemStyle = 0;
        CRect m_rcItem;
    };

    CExtTabWnd();
    ~CExtTabWnd() override;
    // Both bases take the capture; the window's own form and the kit's static one.
    using CWnd::SetCapture;
    using CExtMouseCaptureSink::SetCapture;
    using CWnd::GetCapture;

    virtual BOOL Create(CWnd* pParentWnd, const RECT& rcWnd = CRect(0, 0, 0, 0), UINT nDlgCtrlID = 0xFFFF,
                        DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        DWORD dwTabStyle = __ETWS_DEFAULT, CCreateContext* pContext = nullptr);

    // Styles; with bUpdateTabWnd the strip is laid out and painted again.
    DWORD GetTabWndStyle() const { return m_dwTabWndStyle; }
    DWORD ModifyTabWndStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdateTabWnd = false);
    DWORD GetTabWndStyleEx() const { return m_dwTabWndStyleEx; }
    DWORD ModifyTabWndStyleEx(DWORD dwRemove, DWORD dwAdd, bool bUpdateTabWnd = false);
    DWORD OrientationGet() const { return m_dwTabWndStyle & __ETWS_ORIENT_MASK; }
    DWORD OrientationSet(DWORD dwOrientation, bool bUpdateTabWnd = false);
    bool OrientationIsHorizontal() const;
    bool OrientationIsTopLeft() const;
    bool AutoHideScrollGet() const { return (m_dwTabWndStyle & __ETWS_AUTOHIDE_SCROLL) != 0; }
    void AutoHideScrollSet(bool bAutoHide = true);
    void ShowBtnClose(bool bShow = true, bool bUpdateTabWnd = false);
    void ShowBtnHelp(bool bShow = true, bool bUpdateTabWnd = false);
    void ShowBtnTabList(bool bShow = true, bool bUpdateTabWnd = false);

    // Items. ItemInsert answers the new item (null when it cannot be made);
    // nIndex -1 appends.
    TAB_ITEM_INFO* ItemInsert(LPCWSTR sText = nullptr, HICON hIcon = nullptr, bool bCopyIcon = true,
                              DWORD dwItemStyle = 0, LONG nIndex = -1, LPARAM lParam = 0, bool bUpdateTabWnd = false);
    TAB_ITEM_INFO* ItemInsert(LPCWSTR sText, const CExtCmdIcon& icon, DWORD dwItemStyle = 0, LONG nIndex = -1,
                              LPARAM lParam = 0, bool bUpdateTabWnd = false);
    // Removes up to nCountToRemove items from nIndex on; answers how many went.
    LONG ItemRemove(LONG nIndex, LONG nCountToRemove = 1, bool bUpdateTabWnd = false);
    void ItemRemoveAll(bool bUpdateTabWnd = false);
    LONG ItemGetCount() const { return static_cast<LONG>(m_items.size()); }
    LONG ItemGetVisibleCount() const;
    TAB_ITEM_INFO* ItemGet(LONG nIndex) const;
    CString ItemTextGet(LONG nIndex) const;
    void ItemTextSet(LONG nIndex, LPCWSTR sText, bool bUpdateTabWnd = false);
    LPARAM ItemLParamGet(LONG nIndex) const;
    void ItemLParamSet(LONG nIndex, LPARAM lParam);
    CString ItemTooltipTextGet(LONG nIndex) const;
    void ItemTooltipTextSet(LONG nIndex, LPCWSTR sText);
    // The item's icon; an empty icon for an index without item.
    CExtCmdIcon& ItemIconGet(LONG nIndex);
    void ItemIconSet(LONG nIndex, HICON hIcon, bool bCopyIcon = true, bool bUpdateTabWnd = false);
    void ItemIconSet(LONG nIndex, const CExtCmdIcon& icon, bool bUpdateTabWnd = false);
    DWORD ItemStyleGet(LONG nIndex) const;
    DWORD ModifyItemStyle(LONG nIndex, DWORD dwAdd, DWORD dwRemove = 0, bool bUpdateTabWnd = false);
    bool ItemVisibleGet(LONG nIndex) const;
    bool ItemVisibleSet(LONG nIndex, bool bVisible, bool bUpdateTabWnd = false);
    bool ItemEnabledGet(LONG nIndex) const;
    void ItemEnabledSet(LONG nIndex, bool bEnabled, bool bUpdateTabWnd = false);
    LONG ItemFindByLParam(LPARAM lParam, LONG nIndexStartSearch = -1) const;
    // Moves the item to nIndexNew (the selection goes with it); false for an
    // index outside the items.
    bool ItemMove(LONG nIndex, LONG nIndexNew, bool bUpdateTabWnd = false);
    // Scrolls the items so that the item lies in the items area.
    void ItemEnsureVisible(LONG nIndex, bool bUpdateTabWnd = false);
    // How far the items are scrolled, and the farthest they can be.
    LONG ScrollPosGet() const { return m_nScrollPos; }
    LONG ScrollMaxGet() const { return m_nScrollMax; }

    // The item or part under a client point: an index, else an __ETWH_ code
    // (a derived strip may answer codes of its own buttons, -100 and below).
    virtual LONG ItemHitTest(const POINT& ptClient) const;

    LONG SelectionGet() const { return m_nSelIndex; }
    // Selects (-1: none) when OnTabWndSelectionChange allows it; answers the
    // selection afterwards.
    LONG SelectionSet(LONG nSelIndex, bool bEnsureVisible = false, bool bUpdateTabWnd = false);
    bool SelectionBoldGet() const { return (m_dwTabWndStyle & __ETWS_BOLD_SELECTION) != 0; }

    // Lays the items out again; with bImmediate also repaints now.
    void UpdateTabWnd(bool bImmediate = true);
    // The thickness of the strip across its orientation that shows every item.
    virtual int OnTabWndQueryStripExtent();
    // The area that holds the items (client coordinates, after the layout).
    const CRect& GetRectTabItemsArea() const { return m_rcTabItemsArea; }
    // The strip's own buttons (empty when not shown).
    CRect m_rcBtnUp, m_rcBtnDown, m_rcBtnHelp, m_rcBtnClose, m_rcBtnTabList;

    // --- overridables
    // Asked before (bPreSelectionTest) and told after a selection change.
    virtual bool OnTabWndSelectionChange(LONG nOldItemIndex, LONG nNewItemIndex, bool bPreSelectionTest);
    // A click on an item: pressed, then released (nMouseButton MK_LBUTTON,
    // MK_RBUTTON or MK_MBUTTON). The kit selects on a left press.
    virtual bool OnTabWndClickedItem(LONG nItemIndex, bool bButtonPressed, INT nMouseButton, UINT nMouseEventFlags);
    // A click on one of the strip's buttons (nHitTest an __ETWH_BUTTON_ code,
    // or a derived strip's own code).
    virtual bool OnTabWndClickedButton(LONG nHitTest, bool bButtonPressed, INT nMouseButton, UINT nMouseEventFlags);
    // The close button of an item (or the strip's close button for the
    // selected item) was clicked; the kit does nothing.
    virtual bool OnTabWndClickedItemCloseButton(LONG nItemIndex);
    virtual void OnTabWndItemInsert(LONG nItemIndex, TAB_ITEM_INFO* pTii);
    virtual void OnTabWndRemoveItem(LONG nItemIndex, LONG nCount, bool bPreNotify);
    virtual void OnTabWndItemPosChanged(LONG nItemIndex, LONG nItemNewIndex);
    // Whether an item is drawn enabled (its disabled style by default).
    virtual bool OnTabWndQueryItemEnabled(const TAB_ITEM_INFO* pTii) const;
    // The size an item needs (icon, text, margins); sizePreCalc in and out.
    virtual void OnTabWndUpdateItemMeasure(TAB_ITEM_INFO* pTii, CDC& dcMeasure, CSize& sizePreCalc);
    // The whole drawing: erase, items, buttons.
    virtual void OnTabWndDrawEntire(CDC& dc, CRect& rcClient);
    virtual void OnTabWndEraseClientArea(CDC& dc, CRect& rcClient, CRect& rcTabItemsArea, CRect& rcTabNearBorderArea,
                                         DWORD dwOrientation, bool bGroupedMode);
    virtual void OnTabWndDrawItem(CDC& dc, CRect& rcTabItemsArea, LONG nItemIndex, TAB_ITEM_INFO* pTii,
                                  bool bTopLeft, bool bHorz, bool bSelected, bool bCenteredText, bool bGroupedMode,
                                  bool bInGroupActive, bool bInvertedVerticalMode, const CRect& rcEntireItem,
                                  CSize sizeTextMeasured, CFont* pFont, const CString& sText, CExtCmdIcon* pIcon);
    virtual void OnTabWndDrawButton(CDC& dc, CRect& rcButton, LONG nHitTest, bool bTopLeft, bool bHorz,
                                    bool bEnabled, bool bHover, bool bPushed, bool bGroupedMode);
    // The width the strip's buttons take, and their places in the area.
    virtual INT OnTabWndButtonsCalcWidth(INT nButtonExtent, INT nBetweenButtonExtent);
    virtual void OnTabWndButtonsRecalcLayout(CRect& rcButtonsArea, INT nButtonExtent, INT nBetweenButtonExtent);

    HWND PmBridge_GetSafeHwnd() const override { return m_hWnd; }
    void PreSubclassWindow() override;

protected:
    // Places the items and buttons; false when there is no window.
    virtual bool _RecalcLayoutImpl();
    // The font of an item's text.
    virtual CFont* OnTabWndQueryItemFont(bool bSelected);
    // The area outside the items (client coordinates, after the layout).
    CRect m_rcTabNearBorderArea;
    CRect m_rcTabItemsArea;
    // The item or button a press is tracking until its release, and
    // whether the press was on a strip button.
    LONG m_nPushedTrackingHitTest = __ETWH_NOWHERE;
    bool m_bPushedTrackingButton = false;
    INT m_nPushedTrackingMouseButton = 0;
    LONG m_nHoverTrackingHitTest = __ETWH_NOWHERE;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    void OnCancelMode();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<TAB_ITEM_INFO>> m_items;
    // One tool per item that has a tooltip text.
    CToolTipCtrl m_tips;
    int m_tipTools = 0;
    void UpdateToolTips();
    LONG m_nSelIndex = -1;
    DWORD m_dwTabWndStyle = __ETWS_DEFAULT;
    DWORD m_dwTabWndStyleEx = 0;
    CExtCmdIcon m_emptyIcon;
    CFont m_fontNormal;
    CFont m_fontBold;
    void Press(INT nMouseButton, UINT nFlags, CPoint point);
    void Release(INT nMouseButton, UINT nFlags, CPoint point);
    void Changed(bool bUpdate);
    void SwitchStyle(DWORD dwBit, bool bOn, bool bUpdateTabWnd);
    void ScrollBy(LONG nDelta);
    bool m_bScrollButtons = false;
    LONG m_nScrollPos = 0;
    LONG m_nScrollMax = 0;
    CRect ItemCloseRect(LONG nIndex) const;
};

// The flat look of the strip: tabs side by side without gaps, the selected
// one in the window colour.
class CExtTabFlatWnd : public CExtTabWnd {
    DECLARE_DYNCREATE(CExtTabFlatWnd)
public:
    CExtTabFlatWnd() = default;
    bool ItemsHasInclineBeforeGet() const { return m_inclineBefore; }
    void ItemsHasInclineBeforeSet(bool bSet = true) { m_inclineBefore = bSet; }
    bool ItemsHasInclineAfterGet() const { return m_inclineAfter; }
    void ItemsHasInclineAfterSet(bool bSet = true) { m_inclineAfter = bSet; }

    void OnTabWndEraseClientArea(CDC& dc, CRect& rcClient, CRect& rcTabItemsArea, CRect& rcTabNearBorderArea,
                                 DWORD dwOrientation, bool bGroupedMode) override;
    void OnTabWndDrawItem(CDC& dc, CRect& rcTabItemsArea, LONG nItemIndex, TAB_ITEM_INFO* pTii, bool bTopLeft,
                          bool bHorz, bool bSelected, bool bCenteredText, bool bGroupedMode, bool bInGroupActive,
                          bool bInvertedVerticalMode, const CRect& rcEntireItem, CSize sizeTextMeasured,
                          CFont* pFont, const CString& sText, CExtCmdIcon* pIcon) override;

private:
    bool m_inclineBefore = true;
    bool m_inclineAfter = true;
};

class CExtTabPageContainerWnd;

// The glue between a page container and its strip: the strip's notices go
// on to the container (the selection only after the strip itself accepted
// it), and an item whose page window is disabled is drawn disabled.
namespace platform::ui::detail {
CExtTabPageContainerWnd* TabPageContainerOf(const CWnd* strip);
bool ContainerSelectionChange(CExtTabPageContainerWnd* c, LONG nOld, LONG nNew, bool bPre);
bool ContainerClickedCloseButton(CExtTabPageContainerWnd* c, LONG nIndex);
bool ContainerClickedButton(CExtTabPageContainerWnd* c, LONG nHitTest, bool bPressed, INT nButton, UINT nFlags);
void ContainerItemPosChanged(CExtTabPageContainerWnd* c, LONG nIndex, LONG nIndexNew);
bool ContainerPageEnabled(const CWnd* strip, LPARAM lParam);
}  // namespace platform::ui::detail

template <class _BTW>
class CExtTWPC : public _BTW {
public:
    using _BTW::_BTW;
    bool OnTabWndSelectionChange(LONG nOldItemIndex, LONG nNewItemIndex, bool bPreSelectionTest) override
    {
        if (!_BTW::OnTabWndSelectionChange(nOldItemIndex, nNewItemIndex, bPreSelectionTest))
            return false;
        CExtTabPageContainerWnd* c = platform::ui::detail::TabPageContainerOf(this);
        return !c || platform::ui::detail::ContainerSelectionChange(c, nOldItemIndex, nNewItemIndex,
                                                                    bPreSelectionTest);
    }
    bool OnTabWndClickedItemCloseButton(LONG nItemIndex) override
    {
        CExtTabPageContainerWnd* c = platform::ui::detail::TabPageContainerOf(this);
        return c ? platform::ui::detail::ContainerClickedCloseButton(c, nItemIndex)
                 : _BTW::OnTabWndClickedItemCloseButton(nItemIndex);
    }
    bool OnTabWndClickedButton(LONG nHitTest, bool bButtonPressed, INT nMouseButton, UINT nMouseEventFlags) override
    {
        CExtTabPageContainerWnd* c = platform::ui::detail::TabPageContainerOf(this);
        return c ? platform::ui::detail::ContainerClickedButton(c, nHitTest, bButtonPressed, nMouseButton,
                                                                nMouseEventFlags)
                 : _BTW::OnTabWndClickedButton(nHitTest, bButtonPressed, nMouseButton, nMouseEventFlags);
    }
    // A right press selects the item under it first (the container's menu
    // then acts on the page shown).
    bool OnTabWndClickedItem(LONG nItemIndex, bool bButtonPressed, INT nMouseButton, UINT nMouseEventFlags) override
    {
        if (bButtonPressed && nMouseButton == MK_RBUTTON && this->ItemEnabledGet(nItemIndex))
            this->SelectionSet(nItemIndex, true, true);
        return _BTW::OnTabWndClickedItem(nItemIndex, bButtonPressed, nMouseButton, nMouseEventFlags);
    }
    void OnTabWndItemPosChanged(LONG nItemIndex, LONG nItemNewIndex) override
    {
        _BTW::OnTabWndItemPosChanged(nItemIndex, nItemNewIndex);
        if (CExtTabPageContainerWnd* c = platform::ui::detail::TabPageContainerOf(this))
            platform::ui::detail::ContainerItemPosChanged(c, nItemIndex, nItemNewIndex);
    }
    bool OnTabWndQueryItemEnabled(const typename _BTW::TAB_ITEM_INFO* pTii) const override
    {
        return _BTW::OnTabWndQueryItemEnabled(pTii) &&
               platform::ui::detail::ContainerPageEnabled(this, pTii ? pTii->LParamGet() : 0);
    }
};

// --- the tab page container
class CExtTabPageContainerWnd : public CWnd {
    DECLARE_DYNCREATE(CExtTabPageContainerWnd)
public:
    CExtTabPageContainerWnd();
    ~CExtTabPageContainerWnd() override;

    virtual BOOL Create(CWnd* pParentWnd, const RECT& rcWnd = CRect(0, 0, 0, 0), UINT nDlgCtrlID = 0xFFFF,
                        DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CCreateContext* pContext = nullptr);

    // The strip (made on first use once the container has its window).
    CExtTabWnd* GetSafeTabWindow() const;

    // Pages. PageInsert makes the window a child of the container; false for
    // a window that is not live or is a page already.
    bool PageInsert(HWND hWnd, LPCWSTR sItemText = nullptr, HICON hIcon = nullptr, bool bCopyIcon = true,
                    int nPos = -1, bool bSelect = false);
    // Removes up to nCountToRemove pages; their windows are destroyed with
    // bDestroyPageWnd, else hidden. Answers how many went.
    int PageRemove(int nIndex, int nCountToRemove = 1, bool bDestroyPageWnd = true);
    void PageRemoveAll(bool bDestroyPageWnd = true);
    bool PageMove(int nIndex, int nIndexNew, bool bUpdateTabWnd = true);
    int PageGetCount() const;
    HWND PageHwndGetSafe(int nIndex) const;
    bool PageHwndSet(int nIndex, HWND hWnd);
    int PageFind(HWND hWnd) const;
    CString PageTextGet(int nIndex) const;
    void PageTextSet(int nIndex, LPCWSTR sText);
    CString PageTooltipTextGet(int nIndex) const;
    void PageTooltipTextSet(int nIndex, LPCWSTR sText);
    void PageIconSet(int nIndex, HICON hIcon, bool bCopyIcon = true);
    bool PageVisibleGet(int nIndex) const;
    bool PageVisibleSet(int nIndex, bool bVisible);
    bool PageEnabledGet(int nIndex) const;
    int PageSelectionGet() const;
    // Selects the page (through the strip, so the selection hooks run);
    // false when it was refused or the index is no page.
    bool PageSelectionSet(int nIndex);

    // The strip's looks. The Modify calls add, then remove bits (the strip's
    // own ModifyTabWndStyle takes them the other way round) and answer the
    // old style; set before the strip has its window, they are kept for it.
    DWORD GetTabStyle() const;
    DWORD ModifyTabStyle(DWORD dwAdd, DWORD dwRemove = 0, bool bUpdate = false);
    DWORD GetTabStyleEx() const;
    DWORD ModifyTabStyleEx(DWORD dwAdd, DWORD dwRemove = 0, bool bUpdate = false);
    DWORD OrientationGet() const;
    void OrientationSet(DWORD dwOrientation, bool bUpdate = true);
    void AutoHideScrollSet(bool bAutoHide = true);
    void ShowBtnClose(bool bShow = true);
    void ShowBtnHelp(bool bShow = true);
    void ShowBtnTabList(bool bShow = true);
    void UpdateTabWnd(bool bImmediate = true);

    // --- overridables: the strip's notices
    virtual bool OnTabWndSelectionChange(LONG nOldItemIndex, LONG nNewItemIndex, bool bPreSelectionTest);
    virtual bool OnTabWndClickedItemCloseButton(LONG nItemIndex);
    virtual bool OnTabWndClickedButton(LONG nHitTest, bool bButtonPressed, INT nMouseButton, UINT nMouseEventFlags);
    virtual void OnTabWndItemPosChanged(LONG nItemIndex, LONG nItemNewIndex);
    // Makes the strip object (the container deletes it).
    virtual CExtTabWnd* OnTabWndGetTabImpl();
    // Paints the part of the client area the strip and page do not cover.
    virtual void DoPaint(CDC* pDC);
    void PreSubclassWindow() override;

protected:
    // Places the strip and the selected page.
    virtual void _RealignAllImpl();
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CExtTabWnd* m_pWndTab = nullptr;
    bool EnsureTab() const;
    void SwitchTabStyle(DWORD dwBit, bool bOn);
    void ShowSelectedPage();
};

class CExtTabPageContainerFlatWnd : public CExtTabPageContainerWnd {
    DECLARE_DYNCREATE(CExtTabPageContainerFlatWnd)
public:
    CExtTabPageContainerFlatWnd() = default;
    CExtTabWnd* OnTabWndGetTabImpl() override;
};

// --- the page container
class CExtPageContainerWnd : public CWnd {
    DECLARE_DYNCREATE(CExtPageContainerWnd)
public:
    class PAGE_ITEM_INFO {
    public:
        PAGE_ITEM_INFO(CExtPageContainerWnd* pContainer, HWND hWndPage);
        CExtPageContainerWnd* GetContainer() const { return m_pContainer; }
        HWND GetSafePageHwnd() const { return ::IsWindow(m_hWndPage) ? m_hWndPage : nullptr; }
        const CString& TextGet() const { return m_sText; }
        void TextSet(LPCWSTR sText) { m_sText = sText ? sText : L""; }
        LPARAM LParamGet() const { return m_lParam; }
        void LParamSet(LPARAM lParam) { m_lParam = lParam; }
        CExtCmdIcon& IconGetRef() { return m_icon; }
        DWORD GetFlags() const { return m_dwFlags; }
        DWORD ModifyFlags(DWORD dwAdd, DWORD dwRemove = 0);
        bool IsExpanded() const { return (m_dwFlags & __EPCIS_EXPANDED) != 0; }
        bool IsVisible() const { return m_bVisible; }
        // The caption and the page area (client coordinates after the
        // layout; the page area's height is the height the page keeps while
        // expanded and can be set).
        CRect& CaptionRectGet() { return m_rcCaption; }
        CRect& ItemRectGet() { return m_rcItem; }
        void ItemRectSet(const RECT& rc) { m_rcItem = rc; }
        // The rectangle the page was given at first; its height is the page's
        // height until one is set.
        CRect& InitialRectGet() { return m_rcInitial; }
        void InitialRectSet(const RECT& rc);
        // The font of the caption text.
        CFont& GetCaptionFont(bool bHorzLayout) const;

    private:
        friend class CExtPageContainerWnd;
        CExtPageContainerWnd* m_pContainer;
        HWND m_hWndPage;
        CString m_sText;
        LPARAM m_lParam = 0;
        CExtCmdIcon m_icon;
        DWORD m_dwFlags = 0;
        bool m_bVisible = true;
        CRect m_rcCaption, m_rcItem, m_rcInitial;
    };

    CExtPageContainerWnd();
    ~CExtPageContainerWnd() override;

    virtual BOOL Create(CWnd* pParentWnd, const RECT& rcWnd = CRect(0, 0, 0, 0), UINT nDlgCtrlID = 0xFFFF,
                        DWORD dwPageContainerStyle = __EPCWS_STYLES_DEFAULT,
                        DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CCreateContext* pContext = nullptr);

    DWORD GetPageContainerStyle() const { return m_dwStyle; }
    DWORD ModifyPageContainerStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdatePageContainerWnd = false);
    bool IsHorizontalLayout() const { return (m_dwStyle & __EPCWS_HORIZONTAL) != 0; }

    // A page: its window becomes a child of the container. Null for a window
    // that is not live or is a page already.
    PAGE_ITEM_INFO* PageInsert(HWND hWndPage, LPCWSTR sText = nullptr, HICON hIcon = nullptr, bool bCopyIcon = true,
                               LONG nPos = -1, bool bExpanded = false, bool bUpdatePageContainerWnd = false);
    // Removes up to nCount pages (their windows are destroyed with
    // bDestroyPageWnd, else hidden); answers how many went.
    LONG PageRemove(LONG nPos, LONG nCount = 1, bool bDestroyPageWnd = true, bool bUpdatePageContainerWnd = false);
    void PageRemoveAll(bool bDestroyPageWnd = true, bool bUpdatePageContainerWnd = false);
    LONG PageGetCount() const { return static_cast<LONG>(m_pages.size()); }
    PAGE_ITEM_INFO* PageGetInfo(LONG nPos) const;
    LONG PageGetIndexOf(const PAGE_ITEM_INFO* pPageInfo) const;
    LONG PageFind(HWND hWndPage) const;
    // Expands or collapses a page when OnPageContainerItemExpanding allows
    // it, then tells OnPageContainerItemExpanded; false when refused or no page.
    bool PageExpand(LONG nPos, bool bExpand = true, bool bEnsureVisible = false, bool bUpdatePageContainerWnd = true);

    // The stack scrolls when it is taller than the window.
    LONG ScrollPosGet() const { return m_nScrollPos; }
    LONG ScrollRangeGet() const;
    virtual void ScrollPosAdjust(LONG nPos, bool bUpdatePageContainerWnd = true);

    void UpdatePageContainerWnd(bool bUpdateNow = true);
    // Takes the wheel turned over the container (with __EPCWS_SCROLL_BY_WHEEL).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // --- overridables
    virtual bool OnPageContainerItemExpanding(LONG nPos, bool bExpanding);
    virtual void OnPageContainerItemExpanded(LONG nPos, bool bExpanded);
    // A press (bPressed) and the release of a caption; the kit toggles the
    // page on the release over the caption pressed.
    virtual bool OnPageContainerCaptionPressed(LONG nPos, bool bPressed);
    virtual void OnPageContainerMeasureCaptionSize(CDC& dc, bool bHorzLayout, PAGE_ITEM_INFO* pPageInfo,
                                                   PAGE_ITEM_INFO* pPageInfoNext, CSize& sizeCaption,
                                                   CSize& sizeText);
    virtual void OnPageContainerMeasurePageBorderInfo(CDC& dc, CRect& rcPageBorder, CSize& sizeRounders,
                                                      LONG& nSpaceBetweenPages, LONG& nSpaceAfterCaption,
                                                      bool bHorzLayout);
    virtual CFont* OnPageContainerQueryItemFont(PAGE_ITEM_INFO* pPageInfo, bool bHorzLayout);
    virtual CExtCmdIcon* OnPageContainerQueryItemIcon(PAGE_ITEM_INFO* pPageInfo);
    virtual void OnPageContainerEraseEntire(CDC& dc, CRect rcClient);
    virtual void OnPageContainerEraseItem(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcItem, CRect rcCaption,
                                          CRect rcPage);
    virtual void OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption);
    virtual void OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption);
    virtual void OnPageContainerEraseScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG nScrollPos,
                                                   LONG nScrollSize);
    virtual void OnPageContainerDrawScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG nScrollPos,
                                                  LONG nScrollSize);
    void PreSubclassWindow() override;

protected:
    // Places captions and pages from the scroll position down.
    virtual void _RecalcLayoutImpl();
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::unique_ptr<PAGE_ITEM_INFO>> m_pages;
    DWORD m_dwStyle = __EPCWS_STYLES_DEFAULT;
    LONG m_nScrollPos = 0;
    LONG m_nContentExtent = 0;
    LONG m_nPressed = -1;
    CRect m_rcScrollPosArea;
    CFont m_captionFont;
    LONG CaptionAt(CPoint point) const;
};
