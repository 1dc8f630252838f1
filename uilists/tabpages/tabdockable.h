#pragma once
// Tab pages that float out of their container into a window of their own
// and dock back; a floating page keeps its tab, which cannot be selected.
#include "uilists/tabpages/tabdragdrop.h"
#include "uilists/widgets/popupholder.h"

class CQorTabDockableContainerWnd;

using CTabPageDisplaySettings = CQorTabPage::CDisplaySettings;

inline constexpr UINT QOR_ID_FLOATING_DOCK = 37507;
inline constexpr UINT QOR_ID_FLOATING_TOPMOST = 37508;
inline constexpr UINT QOR_ID_FLOATING_CAPTION = 37509;

// The window a floating page lives in. Its system menu and frame follow the
// page's rights (size, move, minimise, maximise, close), and it offers
// docking, top-most and, with the right, hiding its caption.
class CFloatingTabPageHolder : public CExtNCW<CPopupWindowHolder>
{
public:
    explicit CFloatingTabPageHolder(CQorTabDockableContainerWnd* container);
    BOOL Create(const CRect& rect, CWnd* parent, CWnd* child, int show) override;
    using CExtNCW<CPopupWindowHolder>::Create;
    void PositionComponents() override;
    const CQorTabPage::CUserRights& GetRights() const { return m_rights; }
    BOOL m_bCaptionShown = TRUE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    long PageIndex() const;
    void ToggleCaption();
    void ToggleTopMost();
    void UpdateSystemMenuTexts(HMENU menu);

    CQorTabDockableContainerWnd* m_pContainer;
    CQorTabPage::CUserRights m_rights;
};

// The strip of the dockable container: docked tabs from the left, floating
// ones at the right end; a click on a floating tab raises its window.
class CTabWndDockable : public CQorTabDragDropWnd
{
public:
    using CQorTabDragDropWnd::CQorTabDragDropWnd;
    bool OnTabWndClickedItem(LONG index, bool pressed, INT button, UINT flags) override;
    void SetLayoutEnabled(bool on) { m_bLayout = on; }

protected:
    bool _RecalcLayoutImpl() override;
    bool IsFloating(LONG index) const;

    bool m_bLayout = true;
};

class CQorTabPageDockable : public CQorTabPage
{
public:
    explicit CQorTabPageDockable(CWnd* window) : CQorTabPage(window, 0) {}
    ~CQorTabPageDockable() override;

    BOOL FloatTabPage(CQorTabDockableContainerWnd* container, const CTabPageDisplaySettings* settings, CWnd* parent);
    BOOL DockTabPage();
    BOOL IsTabPageFloating() const { return m_pFloating != nullptr ? TRUE : FALSE; }
    BOOL CanActivatePage() const override { return m_pFloating == nullptr ? TRUE : FALSE; }
    void ClosePage() override;
    void SetPageName(const CString& name) override;
    BOOL ActivateFloatingTabPage();
    BOOL MinimizeFloatingTabPage();
    BOOL MaximizeFloatingTabPage();
    BOOL RestoreFloatingTabPage();
    BOOL TopMostFloatingTabPage();
    BOOL HasCaption() const;
    BOOL IsMaximized() const;
    BOOL IsTopMost() const;
    BOOL GetFloatingRect(CRect& rect) const;
    BOOL ShowCaptionBar(int show);
    CTabPageDisplaySettings GetCurrentDisplay() const;
    CFloatingTabPageHolder* GetFloatingWindow() const { return m_pFloating; }

private:
    void DeleteFloating();
    CFloatingTabPageHolder* m_pFloating = nullptr;
};

class CQorTabDockableContainerWnd : public CQorTabDragDropContainerWnd
{
public:
    // Floats the page; FALSE always (the page keeps its tab).
    BOOL FloatTabPage(UINT id, const CTabPageDisplaySettings* settings) override;
    BOOL DockTabPage(UINT id) override;
    BOOL CanFloatTabPage(long index) const override;
    BOOL CanDockTabPage(long index) const override;
    BOOL IsTabPageFloating(long index) const { return CanDockTabPage(index); }
    // The floating page at the index (FALSE when docked, missing or windowless).
    BOOL GetFloatingTabPageRect(long index, CRect& rect) const;
    BOOL IsFloatingTabPageMaximized(long index) const;
    BOOL IsFloatingTabPageTopMost(long index) const;
    BOOL ActivateFloatingTabPage(long index);
    BOOL MinimizeFloatingTabPage(long index);
    BOOL MaximizeFloatingTabPage(long index);
    BOOL RestoreFloatingTabPage(long index);
    BOOL TopMostFloatingTabPage(long index);
    CTabPageDisplaySettings GetCurrentDisplay(long index) const;
    // Adds the page and floats it at once.
    BOOL AddFloatingPage(UINT id, const CQorTabPagePtr& page, int position, int activate,
                         const CTabPageDisplaySettings* settings);
    // A new page owning the window, with its name, icons and rights; not added.
    virtual CQorTabPagePtr CreateTabPage(CWnd* window, const CString& name, UINT iconId,
                                         const CQorTabPage::CUserRights& rights);
    using CQorTabDragDropContainerWnd::CreateTabPage;
    CWnd* GetFloatingPagesParentWnd() override { return this; }

    // A floating window asks to be closed: the page goes, after the
    // window's own message has returned.
    static constexpr UINT kRemoveFloatingPage = WM_USER + 0x251;
    static constexpr UINT kDockFloatingPage = WM_USER + 0x252;

protected:
    CQorTabPageDockable* Dockable(long index) const;
    // The page at the index while it floats with a window; null otherwise.
    CQorTabPageDockable* Floating(long index) const;
    // The page operation on that page; FALSE without one.
    template <class Operation>
    BOOL OnFloating(long index, Operation operation) const;
    CQorTabDragDropWnd* AllocTabImpl() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
