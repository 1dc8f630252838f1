#pragma once
// The kit's shortcut list: a column of large icons with captions under
// them, the way a navigation pane shows its tools. An item has a text, an
// icon, item data and state bits (a marked item is drawn highlighted). A
// press of the left button on an item, released over the same item, is the
// item-pressed event; the wheel scrolls a list taller than its window.
#include <memory>
#include <vector>

#include "platform/ui/profuis.h"

class CExtShortcutListWnd : public CWnd, public CExtPmBridge {
    DECLARE_DYNCREATE(CExtShortcutListWnd)
public:
    // List styles.
    enum : DWORD {
        __ESLW_HORIZONTAL = 0x0001,       // items in a row instead of a column
        __ESLW_SHOW_TEXT = 0x0002,        // captions under the icons
        __ESLW_SMALL_ICONS = 0x0004,      // 16x16 icons instead of 32x32
        __ESLW_HOVER_EFFECTS = 0x0008,    // the item under the mouse is framed
        __ESLW_TRACK_PRESSED = 0x0010,    // a pressed item looks pushed in
        __ESLW_SCROLL_BY_WHEEL = 0x0020,  // the wheel scrolls the list
        __ESLW_DEF_STYLES = __ESLW_SHOW_TEXT | __ESLW_HOVER_EFFECTS | __ESLW_TRACK_PRESSED | __ESLW_SCROLL_BY_WHEEL,
    };
    // Item state bits; either draws the item highlighted.
    enum : DWORD {
        __ESLW_ITEM_STATE_SELECTED = 0x0001,
        __ESLW_ITEM_STATE_MARKED = 0x0002,
        __ESLW_ITEM_STATE_HIGHLIGHT_MASK = __ESLW_ITEM_STATE_SELECTED | __ESLW_ITEM_STATE_MARKED,
    };

    class CExtShortcutListItem {
    public:
        const CString& TextGet() const { return m_sText; }
        void TextSet(LPCWSTR sText) { m_sText = sText ? sText : L""; }
        const CString& TooltipTextGet() const { return m_sTooltipText; }
        void TooltipTextSet(LPCWSTR sText) { m_sTooltipText = sText ? sText : L""; }
        CExtCmdIcon& IconGetRef() { return m_icon; }
        const CExtCmdIcon& IconGetRef() const { return m_icon; }
        LPARAM LParamGet() const { return m_lParam; }
        void LParamSet(LPARAM lParam) { m_lParam = lParam; }
        DWORD GetState() const { return m_dwState; }
        // Returns the previous state.
        DWORD ModifyState(DWORD dwAdd, DWORD dwRemove = 0)
        {
            DWORD old = m_dwState;
            m_dwState = (m_dwState & ~dwRemove) | dwAdd;
            return old;
        }

    private:
        CString m_sText;
        CString m_sTooltipText;
        CExtCmdIcon m_icon;
        LPARAM m_lParam = 0;
        DWORD m_dwState = 0;
    };

    CExtShortcutListWnd();
    ~CExtShortcutListWnd() override;

    BOOL Create(CWnd* pParentWnd, const RECT& rcWnd = CRect(0, 0, 0, 0), UINT nDlgCtrlID = 0,
                DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                DWORD dwShortcutListStyle = __ESLW_DEF_STYLES);
    DWORD GetShortcutListStyle() const { return m_dwListStyle; }
    DWORD ModifyShortcutListStyle(DWORD dwAdd, DWORD dwRemove = 0, bool bRedraw = true);

    LONG ItemGetCount() const { return static_cast<LONG>(m_items.size()); }
    // Inserts before nPos (-1 or past the end: appends); the icon is copied
    // with bCopyIcon, otherwise taken over. Null for a failed insert.
    CExtShortcutListItem* ItemInsert(LONG nPos, LPCWSTR sText, HICON hIcon = nullptr, bool bCopyIcon = true,
                                     LPARAM lParam = 0);
    CExtShortcutListItem* ItemInsert(LONG nPos, LPCWSTR sText, const CExtCmdIcon& icon, LPARAM lParam = 0);
    // Null outside the list.
    CExtShortcutListItem* ItemGet(LONG nPos);
    const CExtShortcutListItem* ItemGet(LONG nPos) const;
    // The number of items removed.
    LONG ItemRemove(LONG nPos, LONG nCount = 1);
    void ItemRemoveAll();
    // The item whose data is lParam, -1 for none.
    LONG ItemFindByLParam(LPARAM lParam) const;

    // Client rectangle of an item as placed now (empty outside the list)
    // and the item at a client point (-1 for none).
    CRect ItemGetRect(LONG nPos) const;
    LONG ItemHitTest(const POINT& ptClient) const;
    void ItemEnsureVisible(LONG nPos);

    LONG ItemGetHover() const { return m_nHover; }
    // While the left button is held on an item, the list is tracking it.
    bool IsTracking() const { return m_nPressed >= 0; }
    LONG ItemGetPressed() const { return m_nPressed; }

    // Scrolling by pixels along the list.
    LONG ScrollPosGet() const { return m_nScrollPos; }
    LONG ScrollLimitGet() const;
    void ScrollPosSet(LONG nPos, bool bRedraw = true);

    // The end of a press: bPressed true when the button went up over the
    // item it went down on, false when the press was given up.
    virtual void OnShortcutListItemPressed(LONG nItem, bool bPressed);
    // Draws one item (background, icon, caption).
    virtual void OnShortcutListDrawItem(CDC& dc, LONG nItem, const CRect& rcItem);
    virtual void OnShortcutListEraseBackground(CDC& dc, const CRect& rcClient);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    HWND PmBridge_GetSafeHwnd() const override { return GetSafeHwnd(); }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnCaptureChanged(CWnd* pWnd);
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    int ItemExtent() const;
    int ContentExtent() const;
    void EndPress(bool bPressed);

    std::vector<std::unique_ptr<CExtShortcutListItem>> m_items;
    DWORD m_dwListStyle = __ESLW_DEF_STYLES;
    LONG m_nHover = -1;
    LONG m_nPressed = -1;
    LONG m_nScrollPos = 0;
};
