#pragma once
// The kit's pop-up menu: a list of items (commands, separators, sub-menus)
// that code fills by hand or from an HMENU and then tracks at a screen
// point. Tracking builds a menu tree and shows it through TrackPopupMenu, so
// the owner sees WM_INITMENUPOPUP and tests choose items as in any menu.
//
// Ownership follows the kit: a pop-up is made on the heap (new or
// InstantiatePopupMenu); once TrackPopupMenu has succeeded the pop-up deletes
// itself when it closes; when it fails the caller still owns it.
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/extcmdicon.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"

// Tracking flags. The low bits align the menu to the point as TPM_ does.
inline constexpr UINT TPMX_LEFTALIGN = 0x0001;
inline constexpr UINT TPMX_RIGHTALIGN = 0x0003;
inline constexpr UINT TPMX_ALIGN_MASK = 0x000F;
// The call waits until the menu closes; the chosen command can then be
// handed back to the caller.
inline constexpr UINT TPMX_DO_MESSAGE_LOOP = 0x0080;
// With TPMX_DO_MESSAGE_LOOP: the chosen command is handed back (through
// lpnResultCmdID) and not sent to the command receiver.
inline constexpr UINT TPMX_NO_WM_COMMAND = 0x0100;
inline constexpr UINT TPMX_NO_CMD_UI = 0x0200;
inline constexpr UINT TPMX_NO_HIDE_RARELY = 0x0400;
inline constexpr UINT TPMX_NO_SHADOWS = 0x0800;

class CExtPopupMenuWnd;

class CExtPopupBaseWnd : public CWnd {
    DECLARE_DYNCREATE(CExtPopupBaseWnd)
public:
    // Registered messages. g_nMsgNotifyMenuClosed is sent when a tracked
    // menu has closed, to the window the pop-up was instantiated for (else
    // its command receiver): wParam = the chosen command (0: none), lParam =
    // the closing pop-up (valid during the call only).
    static const UINT g_nMsgNotifyMenuClosed;
    // Sent to the command receiver before a menu is shown: wParam = a
    // CExtPopupMenuWnd::MsgPrepareMenuData_t, lParam = the pop-up.
    static const UINT g_nMsgPrepareMenu;
    // The paint manager the menu paints with (the installed one).
    CExtPaintManager* PmBridge_GetPM() const;

    // Sent while a tracked menu paints a row, first to the window of the
    // pop-up that holds the item, then (when that answers 0) to the command
    // receiver: lParam = a CExtPopupMenuWnd::DRAWITEMDATA. A non-zero answer
    // means the row was painted; otherwise the kit paints it.
    static const UINT g_nMsgPopupDrawItem;
};

class CExtPopupMenuWnd : public CExtPopupBaseWnd {
    DECLARE_DYNCREATE(CExtPopupMenuWnd)
public:
    static bool g_bMenuExpanding;
    static bool g_bMenuHighlightRarely;
    static bool g_bMenuLargeIcons;

    class MENUITEMDATA {
    public:
        UINT GetCmdID() const { return m_nCmdID; }
        bool IsSeparator() const { return m_nCmdID == ID_SEPARATOR && !m_popup; }
        bool IsPopup() const { return m_popup != nullptr; }
        CExtPopupMenuWnd* GetPopup() const { return m_popup.get(); }
        CString GetText() const { return m_text; }
        void SetText(LPCWSTR text) { m_text = text ? text : L""; }
        HWND GetCmdReceiver() const { return m_hWndCmdReceiver; }
        bool GetCheck() const { return m_check; }
        void Check(bool bCheck) { m_check = bCheck; }
        bool IsEnabled() const { return m_enabled; }
        void Enable(bool bEnable) { m_enabled = bEnable; }
        bool IsBold() const { return m_bold; }
        void SetBold(bool bBold = true) { m_bold = bBold; }
        bool IsToolButton() const { return m_toolButton; }
        void SetToolButton(bool bToolButton = true) { m_toolButton = bToolButton; }
        bool GetRadio() const { return m_radio; }
        void SetRadio(bool bRadio) { m_radio = bRadio; }
        bool IsIndeterminated() const { return m_indeterminate; }
        void SetIndeterminated(bool bOn) { m_indeterminate = bOn; }
        // The row is highlighted (only while the menu is painted).
        bool IsSelected() const { return m_selected; }
        void SetSelected(bool bOn) { m_selected = bOn; }
        bool IsRarelyUsed() const { return false; }
        // The shortcut shown at the right, and a hint shown after the text.
        CString GetAccelText() const { return m_accelText; }
        void SetAccelText(LPCWSTR text) { m_accelText = text ? text : L""; }
        CString GetExtendedText() const { return m_extendedText; }
        void SetExtendedText(LPCWSTR text) { m_extendedText = text ? text : L""; }
        // The control bar a dock-site item shows or hides; null for others.
        HWND GetBarHwnd() const { return m_hWndBar; }
        LPARAM LParamGet() const { return m_lParam; }
        void LParamSet(LPARAM lParam) { m_lParam = lParam; }
        // The item's icon (empty: none); sub-menus and commands alike.
        CExtCmdIcon& GetIcon() { return m_icon; }
        const CExtCmdIcon& GetIcon() const { return m_icon; }
        // Gives the item a copy of the icon (an empty one clears it).
        bool SetPopupIcon(const CExtCmdIcon& icon);
        // Rows take their size from the menu's fixed layout, so there is
        // nothing to measure; kept so callers may ask after a change.
        void MeasureItem(const CDC* pDC = nullptr) { (void)pDC; }

    private:
        friend class CExtPopupMenuWnd;
        friend class CExtDockBar;
        UINT m_nCmdID = ID_SEPARATOR;
        HWND m_hWndBar = nullptr;  // the control bar the item shows or hides
        CString m_text;
        HWND m_hWndCmdReceiver = nullptr;
        bool m_check = false;
        bool m_enabled = true;
        bool m_bold = false;
        bool m_toolButton = false;
        bool m_radio = false;
        bool m_indeterminate = false;
        bool m_selected = false;
        CString m_accelText;
        CString m_extendedText;
        LPARAM m_lParam = 0;
        CExtCmdIcon m_icon;
        std::unique_ptr<CExtPopupMenuWnd> m_popup;
    };

    // What g_nMsgPrepareMenu hands the receiver: it may change the pop-up's
    // items (then it sets m_bMenuChanged, and the items are brought up to
    // date again) or stop the menu from showing (m_bMenuCanceled).
    struct MsgPrepareMenuData_t {
        bool m_bMenuChanged = false;
        bool m_bMenuCanceled = false;
        CExtPopupMenuWnd* m_pPopup = nullptr;
        explicit MsgPrepareMenuData_t(CExtPopupMenuWnd* pPopup) : m_pPopup(pPopup) {}
        operator CExtPopupMenuWnd*() { return m_pPopup; }
    };

    // One row being painted (g_nMsgPopupDrawItem): the DC, the row (in the
    // menu's client coordinates), the item and the pop-up that holds it.
    struct DRAWITEMDATA {
        CDC* m_pDC = nullptr;
        const RECT* m_pRectItem = nullptr;
        const RECT* m_pRectItemWithIndents = nullptr;
        const MENUITEMDATA* m_pItemData = nullptr;
        CExtPopupMenuWnd* m_pPopup = nullptr;
        bool m_bMenuBar = false;
        bool m_bPopupItem = false;  // the row opens a sub-menu
        bool m_bRarelyUsed = false;
        bool m_bRarelyUsedPrev = false;
        bool m_bRarelyUsedNext = false;
        bool m_bSubMenuOpen = false;
        operator CDC*() const { return m_pDC; }
        // The kit's own painting of the row.
        void PaintDefault(bool bForceNoIcon = false, bool bForceNoText = false, bool bForceNoCheck = false,
                          bool bForceEnabled = false, bool bForceUnselected = false) const;
    };

    CExtPopupMenuWnd();
    ~CExtPopupMenuWnd() override;

    // A pop-up of the run-time class (which must derive from this class),
    // for the window (its command receiver until CreatePopupMenu or
    // UpdateFromMenu names another; the closed notification stays with it);
    // null for a class that cannot be made.
    static CExtPopupMenuWnd* InstantiatePopupMenu(HWND hWndCmdReceiver, CRuntimeClass* pRTC,
                                                  CObject* pCreatorObject, LPARAM lParam);
    CObject* GetCreatorObject() const { return m_pCreatorObject; }
    LPARAM GetInstantiateLParam() const { return m_instantiateLParam; }

    // Starts an empty menu whose commands go to hWndCmdReceiver.
    virtual BOOL CreatePopupMenu(HWND hWndCmdReceiver);
    HWND GetCmdReceiverHWND() const { return m_hWndCmdReceiver; }
    // Replaces the items by those of pBuildMenu (its first pop-up when
    // bPopupMenu is false and the menu is a bar); FALSE for no menu. Unless
    // bNoRefToCmdMngr, command items show the icons that the receiver's
    // command profile holds for their commands.
    virtual BOOL UpdateFromMenu(HWND hWndCmdReceiver, CMenu* pBuildMenu, bool bPopupMenu = true,
                                bool bTopLevel = true, bool bNoRefToCmdMngr = false);

    int ItemGetCount() const { return static_cast<int>(m_items.size()); }
    MENUITEMDATA& ItemGetInfo(int nPos);
    const MENUITEMDATA& ItemGetInfo(int nPos) const;
    UINT ItemGetCmdID(int nPos) const;
    // The first position of the command; -1 when none.
    int ItemFindPosForCmdID(UINT nCmdID, int nPosStart = -1) const;
    // A command (ID_SEPARATOR: a separator) at nPos (-1: the end). Without
    // a text the item takes the command's menu text, shortcut and icon from
    // the receiver's command profile.
    virtual BOOL ItemInsert(UINT nCmdID = ID_SEPARATOR, int nPos = -1, LPCWSTR sText = nullptr,
                            HWND hWndSpecCmdReceiver = nullptr);
    // A sub-menu at nPos; the menu takes ownership of pSpecPopup.
    BOOL ItemInsertSpecPopup(CExtPopupMenuWnd* pSpecPopup, int nPos = -1, LPCWSTR sText = nullptr);
    // The same with the sub-menu item showing a copy of the icon.
    BOOL ItemInsertSpecPopup(CExtPopupMenuWnd* pSpecPopup, int nPos, LPCWSTR sText, const CExtCmdIcon& icon);
    BOOL ItemRemove(int nPos = -1);  // -1: every item
    void ItemSetPopupText(int nPos, LPCWSTR sText) { ItemGetInfo(nPos).SetText(sText); }

    // Shows the menu at the screen point. Answers FALSE (the caller still
    // owns the pop-up) when it cannot be shown; otherwise the pop-up is
    // gone when the call returns.
    virtual BOOL TrackPopupMenu(UINT nTrackFlags, int x, int y, LPCRECT lpRect = nullptr,
                                LPVOID pCbPaintCombinedCookie = nullptr, void* pCbPaintCombinedContent = nullptr,
                                UINT* lpnResultCmdID = nullptr, bool bCookieIsObject = false);
    // The flags of the tracking under way (0 before it starts).
    UINT TrackFlagsGet() const { return m_trackFlags; }

    // Item geometry in the menu window's client coordinates: one row per
    // item, separators thinner. _HitTest answers the item under the point,
    // -1 for none.
    static constexpr int kItemHeight = 22;
    static constexpr int kSeparatorHeight = 8;
    static constexpr int kMenuWidth = 200;
    virtual void _GetItemRect(int nIndex, RECT& rcItem, bool bIncludeIndent = true) const;
    int _HitTest(const CPoint& point) const;
    // No-ops kept for derived menus that stay open: the row menu keeps no
    // hover focus and no capture of its own between clicks.
    void _ItemFocusCancel(BOOL bRepaint) { (void)bRepaint; }
    void _SetCapture() {}

    // The rows as they are shown: item index, command and rectangle (in the
    // menu's client coordinates). The base lists every item with its
    // _GetItemRect; derived menus move rows (indents) here, and the row's
    // content is drawn from the moved left edge.
    struct VisibleItemDefinition_t {
        int m_nIndex = -1;
        UINT m_nHelperCmdID = 0;
        CRect m_rcItem;
        bool m_bHelperIsSeparator = false;
        bool m_bHelperIsPopup = false;
    };
    using visible_items_t = std::vector<VisibleItemDefinition_t>;
    virtual void GetVisibleItems(visible_items_t& arrItems);

protected:
    // A click on an item while the menu is tracked (client coordinates;
    // the menu has a window then). Answers true when the click was consumed:
    // the menu then stays open with its items as they are now. The base
    // consumes nothing, so the item's command is chosen and the menu closes.
    virtual bool _OnMouseClick(UINT message, CPoint point, bool& bNoEat);

    // Makes the menu's window while it is tracked (hidden: the toolkit's
    // menu shows the rows); false when it cannot be made.
    virtual bool _CreateHelper(CWnd* pWndCmdReceiver);

    // Just before the menu is shown: prepares the pop-up (derived menus fill
    // or change items here), then _SyncItems.
    virtual void _Init();

    // Paints over the menu once its rows are painted (dc in the menu's
    // client coordinates); the base adds nothing.
    virtual void DoPaintMenuItems(CDC& dc);

    // An item was chosen (nCmdID; 0: the menu was dismissed). The base ends
    // the menu, which then delivers the command to hWndDeliver; a derived
    // menu that does not call it stays open with its items as they are now.
    virtual void EndSequence(UINT nCmdID = 0, HWND hWndDeliver = nullptr);

public:
    // Brings the items up to date before they are shown (also after an
    // owner changed them).
    virtual void _SyncItems();

private:
    bool m_sequenceEnded = false;
    friend class PopupRowPainter;
    std::vector<MENUITEMDATA> m_items;
    HWND m_hWndCmdReceiver = nullptr;
    HWND m_hWndNotify = nullptr;
    CObject* m_pCreatorObject = nullptr;
    LPARAM m_instantiateLParam = 0;
    UINT m_trackFlags = 0;
    BOOL InsertItem(MENUITEMDATA&& item, int nPos, LPCWSTR sText);
    // Builds the menu tree that is shown; `menus` learns which pop-up each
    // menu of the tree stands for.
    void AppendTo(HMENU menu, std::vector<std::pair<HMENU, CExtPopupMenuWnd*>>* menus = nullptr);
    void BuildFrom(HMENU menu, HWND receiver, bool useCmdManager);
    void CreateHelpers(CWnd* pWndCmdReceiver);
    void DestroyHelpers();
};
