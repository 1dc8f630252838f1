#pragma once
// Splitter bars: a thin child window between two sibling panes of one
// parent. Dragging it re-divides the parent between the panes; its place
// (position, fraction, minimised) is kept in a settings bag. The min/max
// bar adds an arrow button that collapses it against one edge and back.
//
// Dragging follows the mouse while the bar holds the capture: the bar moves
// with the mouse inside its clip range, and on release (or Escape, or a
// right click, or a lost capture) the panes follow it.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "platform/ui/profuis.h"

class CQorSplitterBar : public CExtLabel, public CExtPmBridge
{
    DECLARE_DYNAMIC(CQorSplitterBar)
public:
    enum e_Pane_t { PANE_1 = 0, PANE_2 = 1 };
    enum e_Orientation_t { ORIENT_PANE_1 = 0, ORIENT_PANE_2 = 1 };
    enum e_Draw_t { DRAW_BOX = 0, DRAW_SOLID = 1, DRAW_GRIP = 2, DRAW_LINES = 3, DRAW_PAGE_NAVIGATOR = 4 };

    explicit CQorSplitterBar(BOOL vertical = TRUE);
    ~CQorSplitterBar() override;

    virtual void SetSplitterMargin(const CSize& margin) { m_margin = margin; }
    virtual const CSize& GetSplitterMargin() const { return m_margin; }
    virtual void SetSplitterSize(const CSize& size);
    virtual CSize GetSplitterSize() const { return m_size; }
    virtual BOOL BindWithControl(CWnd* parent, DWORD id);
    virtual void Unbind();
    virtual BOOL Attach(CWnd* pane, e_Pane_t position);
    virtual BOOL Attach(DWORD id, e_Pane_t position);
    // Clears the slot; answers FALSE in every case.
    virtual BOOL Detach(CWnd* pane, e_Pane_t position);
    virtual BOOL Detach(DWORD id, e_Pane_t position);
    virtual BOOL DetachAllPanes();
    virtual void RecalcLayout();
    virtual void Offset(int&) {}
    // Clamps a proposed bar rectangle within area (the parent's client);
    // area then holds the panes' inner edges.
    virtual void AdjustRect(CRect& area, CRect& bar);
    virtual void MoveWindowTo(CRect& bar);
    virtual BOOL IsVertical() const { return m_bVertical; }
    virtual BOOL IsHorizontal() const { return !IsVertical(); }
    virtual BOOL IsMinimized() const { return m_bMinimized; }
    virtual BOOL IsMaximized() const { return !IsMinimized(); }
    virtual void Toggle() {}
    virtual void SetOrientation(e_Orientation_t side) { m_eOrientation = side; }
    virtual BOOL Load(boost::intrusive_ptr<CQorPropertyBag> bag);
    virtual BOOL Save(boost::intrusive_ptr<CQorPropertyBag> bag);
    virtual BOOL GetMouseClipRect(RECT* clip, CPoint point);
    virtual BOOL GetMouseClipRectV(RECT* clip, CPoint point);
    virtual BOOL GetMouseClipRectH(RECT* clip, CPoint point);
    virtual void RecalcLayoutV();
    virtual void RecalcLayoutH();
    virtual void LButtonDownV(UINT flags, CPoint point);
    virtual void LButtonDownH(UINT flags, CPoint point);
    virtual void MoveWindowToV(CRect& bar);
    virtual void MoveWindowToH(CRect& bar);
    virtual void AdjustRectV(CRect& area, CRect& bar);
    virtual void AdjustRectH(CRect& area, CRect& bar);
    virtual BOOL AllowResizeCursor() { return TRUE; }

    BOOL HasPane(CWnd* pane) const { return pane != nullptr && (pane == m_pPane1 || pane == m_pPane2); }
    CWnd* GetPane(e_Pane_t position) const;
    CWnd* GetPane_1() const { return m_pPane1; }
    CWnd* GetPane_2() const { return m_pPane2; }
    CWnd* GetSplitterParent() const { return m_pParent; }
    double GetSplitterPercent() const { return m_dPercent; }
    void Init(int position, int minimized, double percent);
    void SetDrawingType(e_Draw_t type);
    e_Draw_t GetDrawingType() const { return m_eDrawType; }
    void SetDrawColor(COLORREF color);
    void SetDrawColorIdx(int index);
    COLORREF GetDrawColor() const { return m_clrDraw; }
    BOOL IsDragging() const { return m_bDragging; }
    // The bar's rectangle in its parent's client coordinates.
    CRect GetRectInParent() const;

    void PmBridge_OnPaintManagerChanged(CExtPaintManager* manager) override;
    HWND PmBridge_GetSafeHwnd() const override { return GetSafeHwnd(); }

protected:
    CRect GetLinesRect() const;
    void PreSubclassWindow() override;
    void RecomputePercent();
    // Ends a drag; apply moves bar and panes to the last tracked place.
    void EndDrag(bool apply);
    // The V and H variants, along the bar's axis.
    void AdjustAlong(bool vertical, CRect& area, CRect& bar);
    void MoveAlong(bool vertical, CRect& bar);
    BOOL ClipAlong(bool vertical, RECT* clip, CPoint point);
    void StartDrag(bool vertical, CPoint point);
    // The bar's rectangle moved by the offset along the drag axis, inverted
    // over the screen (drawn twice, it is gone).
    void InvertDragRect(int offset);

    int OnCreate(LPCREATESTRUCT create);
    void OnPaint();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent = nullptr;
    CSize m_margin{10, 10};
    CSize m_size{5, 5};
    CWnd* m_pPane1 = nullptr;
    CWnd* m_pPane2 = nullptr;
    BOOL m_bVertical;
    BOOL m_bMinimized = FALSE;
    e_Draw_t m_eDrawType = DRAW_BOX;
    double m_dPercent = 1.0;
    COLORREF m_clrDraw;
    int m_nDrawColorIdx = -1;
    e_Orientation_t m_eOrientation = ORIENT_PANE_2;

private:
    // The drag in progress: where the mouse took the bar (screen), the
    // bar's rectangle then and the allowed range of its leading edge.
    BOOL m_bDragging = FALSE;
    bool m_bEnding = false;
    CPoint m_dragStart;
    CRect m_dragRect;
    int m_dragLo = 0;
    int m_dragHi = 0;
    int m_dragOffset = 0;
};

class CQorMinMaxSplitterBar : public CQorSplitterBar
{
    DECLARE_DYNCREATE(CQorMinMaxSplitterBar)
public:
    explicit CQorMinMaxSplitterBar(BOOL vertical = FALSE);
    ~CQorMinMaxSplitterBar() override;

    // Twice as thick while minimised.
    CSize GetSplitterSize() const override;
    void Toggle() override;
    void SetOrientation(e_Orientation_t side) override;
    BOOL AllowResizeCursor() override;

    // The arrow points to the edge the bar will move to.
    UINT GetIcon() const;
    void SetIcon(UINT id);
    void OnBnClickedButtonSplitter() { Toggle(); }
    CExtButton& GetButton() { return m_button; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    CExtButton m_button;
};

// Icon resources of the min/max bar's arrow.
inline constexpr UINT IDI_QOR_SPLITTER_RIGHT = 10030;
inline constexpr UINT IDI_QOR_SPLITTER_LEFT = 10031;
inline constexpr UINT IDI_QOR_SPLITTER_DOWN = 10032;
inline constexpr UINT IDI_QOR_SPLITTER_UP = 10033;
