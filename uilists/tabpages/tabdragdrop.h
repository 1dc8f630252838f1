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

    // The drop: a page of this container moves to the tab under the point,
    // a page of another container is created here; anything else is ignored.
    BOOL Drop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    // Reads the 8 bytes of a drag; false for other data or a short block.
    static bool ReadPayload(COleDataObject* data, DWORD& processId, UINT& pageId);
    // The drag data of a page.
    static void FillPayload(COleDataSource& source, DWORD processId, UINT pageId);

    virtual void DragDropPage(int index);

    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keys, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    bool OnTabWndClickedItem(LONG index, bool pressed, INT button, UINT flags) override;
    bool OnTabWndSelectionChange(LONG oldIndex, LONG newIndex, bool preTest) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateDropTarget();
    bool Accepts(COleDataObject* data, CPoint point);

    CQorTabPagesHolder* m_pOwner;
    UINT m_nTabFlags = 7;
    BOOL m_bPageSelection = TRUE;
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
    void SetTabFlags(UINT flags) { m_nTabFlags = flags; }
    UINT GetTabFlags() const { return m_nTabFlags; }
    void SetDeferredDestruction(BOOL on) { m_bDeferredDestruction = on; }
    CQorTabDragDropWnd* GetStrip() const;

    CExtTabWnd* OnTabWndGetTabImpl() override;

protected:
    virtual void PageAutoSelectNext(int index);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT_PTR m_nTimer = 0;
    BOOL m_bDeferredDestruction = FALSE;
    UINT m_nTabFlags = 7;
};
