#pragma once
// Retained, drawable and hit-testable objects of the drawing framework,
// with geometry in source units reached through a shared display context;
// the collection of dirty window rectangles an operation leaves; a layout
// that draws several objects at pixel offsets; and the saver that renders a
// layout into a bitmap file in bands.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/ui/gdi.h"
#include "uiparts/drawing/displaycontext.h"

class CRectCollection
{
public:
    // Keeps the list short: contained rectangles are absorbed and an
    // overlapping one is merged into the stored rectangle it overlaps most.
    void AddRect(CRect rect);
    void Empty() { m_rects.RemoveAll(); }
    BOOL IsEmpty() const { return m_rects.GetSize() == 0; }
    const CArray<CRect>& GetRects() const { return m_rects; }

private:
    CArray<CRect> m_rects;
};

class CDrawObject;
using CDrawObjectPtr = boost::intrusive_ptr<CDrawObject>;
using CDrawObjectArray = CArray<CDrawObjectPtr>;

class CDrawObject : public CReferenceCount
{
public:
    explicit CDrawObject(const boost::intrusive_ptr<CDisplayContext>& context = nullptr);
    ~CDrawObject() override;

    virtual void Draw(CDC* dc) = 0;
    virtual void DrawRect(CDC* dc, const CRect& clip);
    virtual void PrepareForDisplay() {}
    virtual int RecacheUIObjects() { return 0; }
    virtual void SetDisplayContext(const boost::intrusive_ptr<CDisplayContext>& context) { m_context = context; }
    virtual CString GetObjectDescription() const { return m_description; }
    virtual CString GetObjectName() const { return m_name; }
    virtual CString GetViewYInfo(double viewY) const;
    virtual CDrawObjectPtr GetObjFromViewPoint(CPoint point, int flags);
    virtual CDrawObjectPtr GetObjFromSourcePoint(CDoublePoint point, int flags);
    virtual int GetListObjFromSourceRect(CDoubleRect rect, CDrawObjectArray& out);
    virtual int HitTest(CDoublePoint point);
    virtual int HighlightObjects(const CDrawObjectArray& objects, int part, CDrawObjectArray& changed);
    virtual int SetHighlightPart(int part, CDrawObjectArray& changed);
    virtual CString GetTextFromViewPoint(CPoint point);
    virtual int SelectObjectFromViewPoint(CPoint point, int flags);
    virtual int SetSelected(int selected, CRectCollection& dirty);
    virtual int SetSelected(int) { return 0; }
    virtual int IsSelected() { return 0; }
    virtual int AllowSelect() const { return 1; }
    virtual int SelectByDescription(const CString& text);
    virtual int CanBeExpandedOrCollapsed(CPoint) { return 0; }
    virtual int GetIsExpanded() { return 0; }
    virtual void SetIsExpanded(int) {}
    virtual int MoveBy(double, double) { return 0; }
    virtual int ResizeBy(double, double) { return 0; }
    virtual CDoubleRect GetObjectRect() const { return CDoubleRect(); }
    virtual CRect GetObjectViewRect() const;
    virtual int RemoveDrawObjects(const CDrawObjectArray&) { return 0; }

    const boost::intrusive_ptr<CDisplayContext>& GetDisplayContext() const { return m_context; }
    void SetObjectDescription(const CString& text) { m_description = text; }
    void SetObjectName(const CString& name) { m_name = name; }
    int GetHighlightPart() const { return m_nHighlight; }
    double SourceToViewX(double x) const { return m_context ? m_context->SourceToViewX(x) : x; }
    double SourceToViewY(double y) const { return m_context ? m_context->SourceToViewY(y) : y; }
    double ViewToSourceX(double v) const { return m_context ? m_context->ViewToSourceX(v) : v; }
    double ViewToSourceY(double v) const { return m_context ? m_context->ViewToSourceY(v) : v; }
    void SourceToViewRect(CDoubleRect& r) const
    {
        if (m_context)
            m_context->SourceToViewRect(r);
    }

protected:
    boost::intrusive_ptr<CDisplayContext> m_context;
    CString m_description;
    CString m_name;
    int m_nHighlight = 0;
};

class CDrawObjectLayout : public CReferenceCount
{
public:
    class CDrawObjectLayoutData : public CReferenceCount
    {
    public:
        CDrawObjectLayoutData(const CDrawObjectPtr& object, int x, int y);
        // The object gets back the zoom, scroll and size it had.
        ~CDrawObjectLayoutData() override;
        CDrawObjectPtr m_object;
        CDisplayContext m_saved;
        bool m_hasSaved = false;
        int m_x;
        int m_y;
    };

    ~CDrawObjectLayout() override;
    void AddDrawObject(const CDrawObjectPtr& object, int x, int y, int fullWidth, int fullHeight);
    virtual void DrawRect(CDC* dc, const CRect& clip);
    void SetPatternSize(const CSize& size) { m_pattern = size; }
    const CSize& GetPatternSize() const { return m_pattern; }

private:
    CArray<boost::intrusive_ptr<CDrawObjectLayoutData>> m_items;
    CSize m_pattern{0, 0};
};

class CDrawObjectSaver
{
public:
    explicit CDrawObjectSaver(const boost::intrusive_ptr<CDrawObjectLayout>& layout) : m_layout(layout) {}
    virtual ~CDrawObjectSaver();
    // Writes a bottom-up BMP of the layout's pattern size, rendered in
    // bands; a partial file is deleted.
    CQorError Save(const wchar_t* path);

private:
    boost::intrusive_ptr<CDrawObjectLayout> m_layout;
};
