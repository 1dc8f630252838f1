#pragma once
// A tab container whose pages move by drag and drop: inside one container
// the tab changes position; dropped on another container of the same
// process the page is created there by id. The drag carries 8 bytes: the
// process id and the page id.
#include "platform/ui/dragdrop.h"
#include "platform/ui/exttabs.h"
#include "uilists/tabpages/tabpages.h"
#include "uiparts/drawing/qordragdrop.h"

inline constexpr UINT QOR_TAB_FLAG_DRAGDROP = 0x1;
inline constexpr UINT QOR_TAB_FLAG_POPUPMENU = 0x2;
inline constexpr UINT QOR_TAB_FLAG_FLOAT = 0x4;
inline constexpr UINT QOR_TAB_FLAG_KIT_BACKGROUND = 0x8;

// The page menu of a tab and its commands.
inline constexpr UINT QOR_IDR_TAB_PAGE_MENU = 15009;
inline constexpr UINT QOR_ID_TAB_CLOSE = 37505;
inline constexpr UINT QOR_ID_TAB_FLOAT = 37506;
inline constexpr UINT QOR_ID_TAB_DOCK = 37507;

// Page operations asked of the container (wParam the tab index; the result
// is the operation's).
inline constexpr UINT WMU_TABPAGE_CLOSE = 0x963;
inline constexpr UINT WMU_TABPAGE_FLOAT = 0x964;
inline constexpr UINT WMU_TABPAGE_UNGROUP = 0x965;

class CQorTabDragDropWnd : public CExtTabWnd, public CQorDragDrop
{
public:
    explicit CQorTabDragDropWnd(CQorTabPagesHolder* owner = nullptr) : m_pOwner(owner) {}
    ~CQorTabDragDropWnd() override;

    static CLIPFORMAT GetQorTabDragDropClipboardFormat();

    void SetOwner(CQorTabPagesHolder* owner) { m_pOwner = owner; }
    void SetTabFlags(UINT flags);
    UINT GetTabFlags() const { return m_nTabFlags; }
    void EnablePageSelection(BOOL enable) { m_bPageSelection = enable; }
    BOOL IsEnablePageSelection() const { return m_bPageSelection; }
    // A tab height above 0 replaces the measured one.
    void SetTabsHeight(int height) { m_nTabsHeight = height; }
    int GetTabsHeight() const { return m_nTabsHeight; }
    // The last `count` tabs sit at the right end of the strip (0 or less: none).
    void SetNbRightPages(int count) { m_nNbRightPages = count; }
    // The colour id of the strip's background (0 or less: button face).
    void SetBackgroundColor(int colourId) { m_nBackgroundColor = colourId; }
    void SetPopupMenuId(UINT id) { m_nPopupMenuId = id; }
    // The tab the page menu acts on (the one right-clicked last).
    int GetMenuPageIndex() const { return m_nMenuPageIndex; }
    void SetMenuPageIndex(int index) { m_nMenuPageIndex = index; }
    // The selected tab's page ungrouped by the owner.
    void OnUngroupTabItem();

    // The drop: a page of this container moves to the tab under the point,
    // a page of another container is created here; anything else is ignored.
    BOOL Drop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    // Reads the 8 bytes of a drag; false for other data or a short block.
    static bool ReadPayload(COleDataObject* data, DWORD& processId, UINT& pageId);
    // The drag data of a page.
    static void FillPayload(COleDataSource& source, DWORD processId, UINT pageId);

    virtual void DragDropPage(int index);
    // The page menu of the tab last right-clicked, at a screen point.
    virtual void DisplayPopupMenu(const CPoint& screenPoint);
    // Leaves in the menu only what the owner and the page's rights allow.
    virtual void PreparePopupMenu(CMenu* menu);
    virtual void UpdateMenu(CMenu&) {}

    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keys, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    bool OnTabWndClickedItem(LONG index, bool pressed, INT button, UINT flags) override;
    bool OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preTest) override;
    bool OnTabWndClickedItemCloseButton(LONG index) override;
    void OnTabWndUpdateItemMeasure(TAB_ITEM_INFO* item, CDC& dc, CSize& size) override;
    void OnTabWndEraseClientArea(CDC& dc, CRect& client, CRect& itemsArea, CRect& nearBorder, DWORD orientation,
                                 bool grouped) override;

protected:
    bool _RecalcLayoutImpl() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateDropTarget();
    bool Accepts(COleDataObject* data, CPoint point);
    void OnMenuCommand(UINT command);

    CQorTabPagesHolder* m_pOwner;
    UINT m_nTabFlags = 7;
    int m_nTabsHeight = -1;
    int m_nNbRightPages = -1;
    int m_nBackgroundColor = -1;
    BOOL m_bPageSelection = TRUE;
    UINT m_nPopupMenuId = QOR_IDR_TAB_PAGE_MENU;
    int m_nMenuPageIndex = -1;
    COleDropSource m_dropSource;
};

class CQorTabDragDropContainerWnd : public CExtTabPageContainerFlatWnd, public CQorTabPagesHolder
{
public:
    CQorTabDragDropContainerWnd() = default;
    ~CQorTabDragDropContainerWnd() override;

    long GetPageIndex(UINT id) const override;
    UINT GetPageID(long index) const override;
    BOOL AddPage(UINT id, const CQorTabPagePtr& page, int position, int activate) override;
    BOOL RemovePageByIndex(long index) override;
    BOOL MovePage(long from, long to) override;
    BOOL ActivatePageByID(UINT id);
    // The tab shows the page's window, name, tip and icon again; show 0
    // repaints, otherwise the tab is shown (or selected again when it is).
    BOOL UpdatePageByID(UINT id, int show);
    virtual BOOL TogglePage(UINT id);
    virtual void RemoveAllPages();
    // Kept for the strip, which takes them when the kit asks for it.
    void SetTabFlags(UINT flags) { m_nTabFlags = flags; }
    UINT GetTabFlags() const { return m_nTabFlags; }
    void SetTabsHeight(int height) { m_nTabsHeight = height; }
    int GetTabsHeight() const { return m_nTabsHeight; }
    void SetNbRightPages(int count) { m_nNbRightPages = count; }
    void SetBackgroundColor(int colourId) { m_nBackgroundColor = colourId; }
    void SetDeferredDestruction(BOOL on) { m_bDeferredDestruction = on; }
    CQorTabDragDropWnd* GetStrip() const;

    CExtTabWnd* OnTabWndGetTabImpl() override;
    // Below the strip, the page colour.
    void DoPaint(CDC* dc) override;

protected:
    // No border; the pages and the strip are not painted over.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void PageAutoSelectNext(int index);
    // Called once when the window is made; TRUE.
    virtual BOOL CreatePages() { return TRUE; }
    virtual CQorTabDragDropWnd* AllocTabImpl();
    void Initialize();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT_PTR m_nTimer = 0;
    BOOL m_bDeferredDestruction = FALSE;
    UINT m_nTabFlags = 7;
    int m_nTabsHeight = -1;
    int m_nNbRightPages = -1;
    int m_nBackgroundColor = -1;
    BOOL m_bInitialized = FALSE;
};
