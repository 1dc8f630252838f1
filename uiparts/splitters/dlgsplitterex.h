#pragma once
// A thin owner-drawn button dragged to move a splitter, and the resizable
// dialog with one such splitter between a left and a right group of panes.
// The splitter's position is held by minimum sizes on both sides, kept
// under the state key "SplitterPos" and applied again on every resize.
//
// While the mouse holds the button, the button follows it along its axis
// (inside the parent's edges less the minimum sizes); on release the parent
// gets 0x0824 with the button's id and the signed distance moved.
#include <vector>

#include "platform/ui/profuis.h"
#include "uiparts/dialogs/qorresizabledialog.h"

inline constexpr UINT WMU_SPLITTER_MOVED = 0x0824;

// A splitter position (from the client's low edge lo to its high edge hi)
// held by the minimum sizes before and after the 10-pixel bar, never
// below 10.
long QorClampSplitterPos(long position, long lo, long hi, long minBefore, long minAfter);

class CSplitterButton : public CExtButton
{
public:
    CSplitterButton();
    ~CSplitterButton() override;

    // 0: a vertical bar moving left and right; 1: a horizontal bar.
    void SetHorizontal(BOOL horizontal);
    BOOL IsHorizontal() const { return m_bHorizontal; }
    void ApplyOrientation();
    void SetMinBefore(LONG size) { m_minBefore = size; }
    void SetMinAfter(LONG size) { m_minAfter = size; }
    LONG GetMinBefore() const { return m_minBefore; }
    LONG GetMinAfter() const { return m_minAfter; }
    BOOL IsDragging() const { return m_bDragging; }

protected:
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The coordinate along the drag axis held to the parent's edges less
    // the minimum sizes (screen coordinates).
    LONG Clamp(LONG coordinate) const;
    void StopDrag(bool notify, LONG coordinate);
    // The tracking band at the coordinate along the drag axis (screen
    // coordinates), XOR-drawn over the screen: drawn twice, it is gone.
    void DrawTracker(LONG coordinate);

    HCURSOR m_hCursor = nullptr;
    BOOL m_bHorizontal = FALSE;
    CPoint m_dragStart;
    CPoint m_current;
    BOOL m_bDragging = FALSE;
    LONG m_minBefore = 40;
    LONG m_minAfter = 40;
    CRect m_startRect;
};

class CDlgSplitterEx : public CQorResizableDialog
{
public:
    enum e_Pane_t { PANE_LEFT = 0, PANE_RIGHT = 1 };
    static constexpr UINT kSplitterId = 1000;

    CDlgSplitterEx();
    CDlgSplitterEx(UINT templateId, CWnd* parent);
    CDlgSplitterEx(const wchar_t* templateName, CWnd* parent);
    ~CDlgSplitterEx() override;

    virtual BOOL BindWithControl(CWnd* parent, unsigned long splitterId);
    virtual void Unbind() {}
    virtual BOOL Attach(CWnd* pane, e_Pane_t side);
    virtual BOOL Attach(unsigned long id, e_Pane_t side);
    virtual BOOL Detach(CWnd* pane, e_Pane_t side);
    virtual BOOL Detach(unsigned long id, e_Pane_t side);
    virtual BOOL DetachAllPanes();
    virtual CRect GetSplitterRect();
    virtual CRect GetBoundingRect();
    virtual CRect GetMinRect();
    // -1: the bar keeps its length.
    virtual long GetSplitterHeight() { return -1; }
    virtual void RecalcLayout();
    virtual void InitializeComponents(CRect&) {}
    virtual void RecalcLayoutV();
    virtual void RecalcLayoutH();
    virtual void OnSplitterMoved() {}

    void SetSplitterPos(long position);
    long GetSplitterPos() const { return m_nSplitterPos; }
    void SetMinLeftSize(long size);
    void SetMinRightSize(long size);
    long GetMinLeftSize() const { return m_splitter.GetMinBefore(); }
    long GetMinRightSize() const { return m_splitter.GetMinAfter(); }
    void PositionSplitter();
    CSplitterButton& GetSplitter() { return m_splitter; }

    BOOL OnInitDialog() override;
    BOOL LoadWindowInfo() override;
    BOOL SaveWindowInfo() override;

protected:
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnSplitterMovedMessage(WPARAM wParam, LPARAM lParam);
    // Moves the bar to the (clamped) position.
    void PlaceBar();
    DECLARE_MESSAGE_MAP()

    CSplitterButton m_splitter;
    BOOL m_bHorizontal = FALSE;
    CWnd* m_pBoundParent = nullptr;
    std::vector<CWnd*> m_leftPanes;
    std::vector<CWnd*> m_rightPanes;
    CRect m_lastClient;
    long m_nSplitterPos = 200;
};
