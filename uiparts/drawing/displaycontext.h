#pragma once
// Source-space geometry of the drawing framework and the mapping from
// source units (seconds, minutes, rows: whatever a view chooses) to the
// pixels of a window, with the zoom and scroll state behind it.
// CDisplayContext has Y growing upward; CDisplayContextTB top to bottom.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorpropertybag.h"
#include "platform/ui/types.h"

struct CDoublePoint {
    CDoublePoint(double px = 0, double py = 0) : x(px), y(py) {}
    bool operator==(const CDoublePoint& o) const { return x == o.x && y == o.y; }
    double x;
    double y;
};

struct CDoubleRect {
    CDoubleRect(double l = 0, double t = 0, double r = 0, double b = 0) : left(l), top(t), right(r), bottom(b) {}
    CDoubleRect(const CDoublePoint& topLeft, const CDoublePoint& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y)
    {
    }
    // Closed intervals: touching edges overlap. 0 keeps this rectangle.
    int IntersectRect(const CDoubleRect& a, const CDoubleRect& b);
    int UnionRect(const CDoubleRect& a, const CDoubleRect& b);
    int PtInRect(const CDoublePoint& p) const;
    void NormalizeRect();
    // Each coordinate rounded half up toward zero's integer part.
    operator CRect() const;

    double left;
    double top;
    double right;
    double bottom;
};

enum DISPCTX_ZOOM_DIRECTION : int { DISPCTX_ZOOM_HORZ = 1, DISPCTX_ZOOM_VERT = 2, DISPCTX_ZOOM_BOTH = 3 };

class CDisplayContext : public CReferenceCount
{
public:
    CDisplayContext() = default;
    CDisplayContext(const CDisplayContext& other);
    CDisplayContext& operator=(const CDisplayContext& other);
    ~CDisplayContext() override;

    virtual void SetSourceSize(double x, double y);
    virtual double SourceToViewY(double y) const;
    virtual double ViewToSourceY(double v) const;

    void SetViewSize(const CSize& size);
    void SetViewSize(int cx, int cy) { SetViewSize(CSize(cx, cy)); }
    int SetViewPosition(const CPoint& position);
    int SetAutoScrollX(int autoScroll);
    void SetStickLeft(int stick) { m_bStickLeft = stick; }
    void SetSourceOffset(double x, double y)
    {
        m_dSourceOffsetX = x;
        m_dSourceOffsetY = y;
    }
    void SetZoomIncrementX(double v) { m_dZoomIncX = v; }
    void SetZoomIncrementY(double v) { m_dZoomIncY = v; }
    void SetZoomFactorBaseX(double base);
    void SetZoomFactorBaseY(double base);
    void SetAutoAdjustZoomX(int adjust);
    void SetAutoAdjustZoomY(int adjust);
    int SetZoomFactorX(double factor);
    int SetZoomFactorY(double factor);
    int IncrementZoom(int direction);
    int DecrementZoom(int direction);
    int IsSourceRectVisible(double left, double top, double right, double bottom) const;
    double SourceToViewX(double x) const;
    double SourceToViewSizeX(double s) const { return s * m_dScaleX; }
    double SourceToViewSizeY(double s) const { return s * m_dScaleY; }
    double ViewToSourceX(double v) const;
    double ViewToSourceSizeX(double s) const { return m_dScaleX == 0 ? s : s / m_dScaleX; }
    double ViewToSourceSizeY(double s) const { return m_dScaleY == 0 ? s : s / m_dScaleY; }
    void SourceToViewRect(CDoubleRect& rect) const;
    void ViewToSourceRect(CDoubleRect& rect) const;
    void Reset();
    void SaveSettings(const boost::intrusive_ptr<CQorPropertyBag>& bag) const;
    void LoadSettings(const boost::intrusive_ptr<CQorPropertyBag>& bag);

    const CSize& GetViewSize() const { return m_viewSize; }
    const CPoint& GetViewPosition() const { return m_viewPos; }
    int GetAutoScrollX() const { return m_bAutoScrollX; }
    double GetPatternSizeX() const { return m_dPatternX; }
    double GetPatternSizeY() const { return m_dPatternY; }
    double GetSourceSizeX() const { return m_dSourceX; }
    double GetSourceSizeY() const { return m_dSourceY; }
    double GetSourceOffsetX() const { return m_dSourceOffsetX; }
    double GetSourceOffsetY() const { return m_dSourceOffsetY; }
    double GetZoomFactorX() const { return m_dZoomX; }
    double GetZoomFactorY() const { return m_dZoomY; }
    double GetZoomFactorBaseX() const { return m_dBaseX; }
    double GetZoomFactorBaseY() const { return m_dBaseY; }
    double GetZoomIncrementX() const { return m_dZoomIncX; }
    double GetZoomIncrementY() const { return m_dZoomIncY; }
    int GetAutoAdjustZoomX() const { return m_bAutoAdjustX; }
    int GetAutoAdjustZoomY() const { return m_bAutoAdjustY; }
    double GetScaleX() const { return m_dScaleX; }
    double GetScaleY() const { return m_dScaleY; }

protected:
    void AdjustViewPosition();
    void AdjustZoomBase();
    void SetBase(double& base, double& scale, double factor, double value);

    double m_dSourceX = 0, m_dSourceY = 0;
    double m_dSourceOffsetX = 0, m_dSourceOffsetY = 0;
    double m_dPatternX = 0, m_dPatternY = 0;
    CSize m_viewSize{0, 0};
    CPoint m_viewPos{0, 0};
    int m_bAutoScrollX = 1;
    int m_bStickLeft = 0;
    double m_dZoomX = 1.0, m_dZoomY = 1.0;
    double m_dZoomIncX = 1.2, m_dZoomIncY = 1.2;
    double m_dBaseX = 1.0, m_dBaseY = 1.0;
    int m_bAutoAdjustX = 0, m_bAutoAdjustY = 1;
    double m_dScaleX = 1.0, m_dScaleY = 1.0;
};

class CDisplayContextTB : public CDisplayContext
{
public:
    void SetSourceSize(double x, double y) override;
    double SourceToViewY(double y) const override;
    double ViewToSourceY(double v) const override;
};
