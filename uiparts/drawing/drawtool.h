#pragma once
// The window that shows draw objects (off-screen painted, partial
// repaints) and the tools that turn its mouse and keyboard input into
// operations on them: the base tool routes messages and owns the capture;
// the selection tool clicks, shift-clicks, drags selections, draws rubber
// bands, nudges with the arrow keys and cancels with Escape.
#include <boost/intrusive_ptr.hpp>

#include "uiparts/controls/captionctrls.h"
#include "uiparts/drawing/drawobject.h"

class CDrawTool : public CReferenceCount
{
public:
    explicit CDrawTool(CWnd* owner = nullptr) : m_pOwner(owner) {}
    CDrawTool(const CDrawTool& other);
    ~CDrawTool() override;

    virtual void SetDrawObject(const CDrawObjectPtr& object) { m_root = object; }
    virtual void OnOwnerWindowDestroyed() { m_pOwner = nullptr; }
    // 0: the message is consumed.
    virtual long HandleEvents(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty);
    virtual void AddDraw(CDC*) {}
    virtual long HandleMouseEvent(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty);
    virtual long HandleKeyEvent(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty);
    virtual long HandleCaptureChanged(LPARAM lParam, CRectCollection& dirty);
    virtual long HandleKillFocus(CRectCollection& dirty);
    virtual void SetCapture();
    virtual int ReleaseCapture(CRectCollection& dirty);

    void SetOwnerWindow(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetOwnerWindow() const { return m_pOwner; }
    void SetScrollersHolderWindow(CWnd* holder) { m_pScrollers = holder; }
    const CDrawObjectPtr& GetDrawObject() const { return m_root; }
    BOOL HasCapture() const { return m_bCapture; }

protected:
    static void AddDirtyRects(const CDrawObjectArray& objects, CRectCollection& dirty, CSize offset,
                              const CRect& inflation);

    CWnd* m_pOwner;
    CWnd* m_pScrollers = nullptr;
    CDrawObjectPtr m_root;
    int m_bCapture = 0;
    int m_bTracked = 0;
};

class CDrawObjectSelection
{
public:
    int GetObjectIndex(const CDrawObject* object) const;
    BOOL HasObject(const CDrawObject* object) const { return GetObjectIndex(object) >= 0; }
    int AddObject(const CDrawObjectPtr& object, CRectCollection& dirty);
    int RemoveObject(const CDrawObjectPtr& object, CRectCollection& dirty);
    void Empty(CRectCollection& dirty);
    int MoveBy(double dx, double dy, CRectCollection& dirty);
    CRect GetBoundingRect() const;
    const CDrawObjectArray& GetObjects() const { return m_objects; }
    int GetCount() const { return static_cast<int>(m_objects.GetSize()); }

private:
    CDrawObjectArray m_objects;
};

class CDrawToolSelection : public CDrawTool
{
public:
    enum { OP_NONE = 0, OP_MOVE = 1, OP_BAND = 2 };

    explicit CDrawToolSelection(CWnd* owner = nullptr);
    ~CDrawToolSelection() override;

    long HandleMouseEvent(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty) override;
    long HandleKeyEvent(UINT message, WPARAM wParam, LPARAM lParam, CRectCollection& dirty) override;
    int ReleaseCapture(CRectCollection& dirty) override;
    void AddDraw(CDC* dc) override { DDOperationDrawTracker(dc); }

    virtual int SelectObjectFromViewPoint(CPoint point, int toggle, CRectCollection& dirty);
    virtual void DragDropOperationStart(CDoublePoint point, CRectCollection& dirty);
    virtual void DragDropOperationEnd(CDoublePoint point, int cancel, CRectCollection& dirty);
    virtual void DragDropOperationMove(CDoublePoint point, CRectCollection& dirty);
    virtual void DragDropHighlight(CDoublePoint point, CRectCollection& dirty);
    virtual int DragDropDefaultHighlight(CDoublePoint point, CRectCollection& dirty);
    virtual int DragDropOperationCommit(CDoublePoint point, CRectCollection& dirty);
    virtual int DragDropGetOperation(CDoublePoint) { return m_selection.GetCount() ? OP_MOVE : OP_BAND; }
    virtual HCURSOR DragDropGetCursor(int operation);
    virtual void DDOperationMoveTracker(CDoublePoint point, CRectCollection& dirty);
    virtual void DDOperationDrawTracker(CDC* dc);
    virtual void DrawTracker(CDC* dc, CRect tracker, CRect visible, CDrawObject* object);
    virtual void GetMoveDeltaPos(double& dx, double& dy);
    virtual int MoveSelection(double dx, double dy, CRectCollection& dirty) { return m_selection.MoveBy(dx, dy, dirty); }
    virtual int DeleteSelection() { return 0; }

    int GetSelectionCount() const { return m_selection.GetCount(); }
    void EmptySelection(CRectCollection& dirty) { m_selection.Empty(dirty); }
    const CDrawObjectSelection& GetSelection() const { return m_selection; }
    int GetOperation() const { return m_nOperation; }
    void SetKeyStep(int x, int y)
    {
        m_nKeyStepX = x;
        m_nKeyStepY = y;
    }

protected:
    int ToggleSelection(const CDrawObjectPtr& object, CRectCollection& dirty);
    CDoublePoint SourceOf(LPARAM lParam) const;
    CSize TrackerOffset();
    CRect BandViewRect(CDoublePoint a, CDoublePoint b) const;
    void HighlightList(const CDrawObjectArray& list, CRectCollection& dirty);
    void DrawTrackerRect(CDC* dc, CRect rect, CDrawObject* object);

    int m_nKeyStepX = 1;
    int m_nKeyStepY = 1;
    CRect m_inflation{0, 0, 0, 0};
    int m_nLookupFlags = 1;
    CDrawObjectSelection m_selection;
    int m_nOperation = OP_NONE;
    CDoublePoint m_press;
    CDoublePoint m_last;
    CBrush m_brush;
    CBitmap m_pattern;
    CPen m_pen;
};

class CDrawObjectButton : public CQorBitmapButton
{
public:
    CDrawObjectButton() = default;
    ~CDrawObjectButton() override;

    void SetDrawTool(const boost::intrusive_ptr<CDrawTool>& tool);
    const boost::intrusive_ptr<CDrawTool>& GetDrawTool() const { return m_tool; }
    void SetAllowSelect(int allow) { m_bAllowSelect = allow; }
    virtual void SetDrawObject(const CDrawObjectPtr& object, int redraw);
    virtual void AddDrawObject(const CDrawObjectPtr& object, int redraw);
    virtual int ProcessKeyEvent(int key, int& flag);
    const CDrawObjectArray& GetDrawObjects() const { return m_objects; }
    boost::intrusive_ptr<CDisplayContext> GetBtnDisplayContext(int index) const;
    void UpdateSize();

protected:
    void Draw(CDC* dc, const CArray<CRect>& rects) override;
    void Draw(CDC* dc, const CRect& rect) override;
    void RecacheUIObjects() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CDrawObjectArray m_objects;
    int m_bAllowSelect = 0;
    boost::intrusive_ptr<CDrawTool> m_tool;
};
