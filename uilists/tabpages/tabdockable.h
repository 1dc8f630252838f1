#pragma once
// Tab pages that float out of their container into a window of their own
// and dock back; a floating page keeps its tab, which cannot be selected.
#include "uilists/tabpages/tabdragdrop.h"
#include "uilists/widgets/popupholder.h"

class CQorTabDockableContainerWnd;

struct CTabPageDisplaySettings {
    CRect m_rect;
    BOOL m_bFloating = FALSE;
    BOOL m_bMaximized = FALSE;
    BOOL m_bTopMost = FALSE;
    BOOL m_bCaptionShown = TRUE;
    BOOL m_bReserved = TRUE;
};

// The window a floating page lives in.
class CFloatingTabPageHolder : public CExtNCW<CPopupWindowHolder>
{
public:
    explicit CFloatingTabPageHolder(CQorTabDockableContainerWnd* container);
    void PositionComponents() override;
    BOOL m_bCaptionShown = TRUE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CQorTabDockableContainerWnd* m_pContainer;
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
    BOOL MaximizeFloatingTabPage();
    BOOL TopMostFloatingTabPage();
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
    virtual BOOL FloatTabPage(UINT id, const CTabPageDisplaySettings* settings);
    virtual BOOL DockTabPage(UINT id);
    BOOL CanFloatTabPage(long index) const;
    BOOL CanDockTabPage(long index) const;
    BOOL IsTabPageFloating(long index) const { return CanDockTabPage(index); }
    CTabPageDisplaySettings GetCurrentDisplay(long index) const;
    virtual CWnd* GetFloatingPagesParentWnd() { return this; }

    // A floating window asks to be closed: the page goes, after the
    // window's own message has returned.
    static constexpr UINT kRemoveFloatingPage = WM_USER + 0x251;

protected:
    CQorTabPageDockable* Dockable(long index) const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
