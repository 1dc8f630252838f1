#include "uiparts/drawing/displaycontext.h"

#include <algorithm>
#include <cmath>

#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorvaluesimple.h"

namespace {

long Trunc(double v) { return static_cast<long>(std::trunc(v)); }

double ClampZoom(double f) { return f < 0.02 ? 0.02 : f >= 50 ? 50 : f; }

}  // namespace

// --- rectangles

int CDoubleRect::IntersectRect(const CDoubleRect& a, const CDoubleRect& b)
{
    CDoubleRect na(a), nb(b);
    na.NormalizeRect();
    nb.NormalizeRect();
    const double l = std::max(na.left, nb.left), r = std::min(na.right, nb.right);
    const double t = std::max(na.top, nb.top), bo = std::min(na.bottom, nb.bottom);
    if (l > r || t > bo)
        return 0;
    *this = CDoubleRect(l, t, r, bo);
    return 1;
}

int CDoubleRect::UnionRect(const CDoubleRect& a, const CDoubleRect& b)
{
    CDoubleRect na(a), nb(b);
    na.NormalizeRect();
    nb.NormalizeRect();
    *this = CDoubleRect(std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
                        std::max(na.bottom, nb.bottom));
    return 1;
}

int CDoubleRect::PtInRect(const CDoublePoint& p) const
{
    CDoubleRect n(*this);
    n.NormalizeRect();
    return p.x >= n.left && p.x <= n.right && p.y >= n.top && p.y <= n.bottom ? 1 : 0;
}

void CDoubleRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

CDoubleRect::operator CRect() const
{
    return CRect(Trunc(left + 0.5), Trunc(top + 0.5), Trunc(right + 0.5), Trunc(bottom + 0.5));
}

// --- the display context

CDisplayContext::CDisplayContext(const CDisplayContext& other) : CReferenceCount() { *this = other; }

CDisplayContext& CDisplayContext::operator=(const CDisplayContext& other)
{
    if (this == &other)
        return *this;
    m_dSourceX = other.m_dSourceX;
    m_dSourceY = other.m_dSourceY;
    m_dSourceOffsetX = other.m_dSourceOffsetX;
    m_dSourceOffsetY = other.m_dSourceOffsetY;
    m_dPatternX = other.m_dPatternX;
    m_dPatternY = other.m_dPatternY;
    m_viewSize = other.m_viewSize;
    m_viewPos = other.m_viewPos;
    m_bAutoScrollX = other.m_bAutoScrollX;
    m_bStickLeft = other.m_bStickLeft;
    m_dZoomX = other.m_dZoomX;
    m_dZoomY = other.m_dZoomY;
    m_dZoomIncX = other.m_dZoomIncX;
    m_dZoomIncY = other.m_dZoomIncY;
    m_dBaseX = other.m_dBaseX;
    m_dBaseY = other.m_dBaseY;
    m_bAutoAdjustX = other.m_bAutoAdjustX;
    m_bAutoAdjustY = other.m_bAutoAdjustY;
    m_dScaleX = other.m_dScaleX;
    m_dScaleY = other.m_dScaleY;
    return *this;
}

CDisplayContext::~CDisplayContext() = default;

void CDisplayContext::AdjustZoomBase()
{
    if (m_bAutoAdjustX) {
        const double w = m_viewSize.cx > 1 ? m_viewSize.cx : 1;
        const double s = m_dSourceX > 1 ? m_dSourceX : 1;
        m_dBaseX = w / s;
        m_dScaleX = m_dBaseX * m_dZoomX;
    }
    if (m_bAutoAdjustY) {
        const double h = m_viewSize.cy > 1 ? m_viewSize.cy : 1;
        const double m = m_dSourceY > 0.000001 ? m_dSourceY : 0.000001;
        if (m * m_dBaseY > h || h / 1.2 >= m * m_dBaseY) {
            m_dBaseY = h / 1.2 / m;
            m_dScaleY = m_dBaseY * m_dZoomY;
        }
    }
}

void CDisplayContext::AdjustViewPosition()
{
    m_dPatternX = m_dScaleX * m_dSourceX;
    m_dPatternY = m_dScaleY * m_dSourceY;
    if (m_viewPos.x < 0)
        m_viewPos.x = 0;
    if (m_viewPos.y < 0)
        m_viewPos.y = 0;
    if (m_bAutoScrollX)
        m_viewPos.x = Trunc(m_dPatternX - m_viewSize.cx + 0.5);
    if (m_viewPos.x + m_viewSize.cx >= m_dPatternX) {
        if (m_dPatternX >= m_viewSize.cx)
            m_viewPos.x = Trunc(m_dPatternX - m_viewSize.cx + 1.5);
        else
            m_viewPos.x = m_bStickLeft ? 0 : Trunc(m_dPatternX - m_viewSize.cx + 0.5);
    }
    if (m_viewPos.y + m_viewSize.cy >= m_dPatternY)
        m_viewPos.y = m_dPatternY >= m_viewSize.cy ? Trunc(m_dPatternY - m_viewSize.cy + 1.5)
                                                   : Trunc(m_dPatternY - m_viewSize.cy + 0.5);
}

void CDisplayContext::SetViewSize(const CSize& size)
{
    m_viewSize = size;
    AdjustZoomBase();
    AdjustViewPosition();
}

int CDisplayContext::SetViewPosition(const CPoint& position)
{
    const CPoint before = m_viewPos;
    m_viewPos = position;
    AdjustViewPosition();
    return m_viewPos != before ? 1 : 0;
}

int CDisplayContext::SetAutoScrollX(int autoScroll)
{
    if (autoScroll == m_bAutoScrollX)
        return 0;
    m_bAutoScrollX = autoScroll;
    if (autoScroll)
        AdjustViewPosition();
    return 1;
}

void CDisplayContext::SetSourceSize(double x, double y)
{
    m_dSourceX = x;
    m_viewPos.y += Trunc((y - m_dSourceY) * m_dScaleY + 0.5);
    m_dSourceY = y;
    AdjustZoomBase();
    AdjustViewPosition();
}

void CDisplayContext::SetBase(double& base, double& scale, double factor, double value)
{
    value = value < 0.0001 ? 0.0001 : value >= 100000 ? 100000 : value;
    const long change = Trunc((value - base) * 100000);
    if (change >= -1 && change <= 1)
        return;
    base = value;
    scale = base * factor;
    AdjustViewPosition();
}

void CDisplayContext::SetZoomFactorBaseX(double base)
{
    if (!m_bAutoAdjustX)
        SetBase(m_dBaseX, m_dScaleX, m_dZoomX, base);
}

void CDisplayContext::SetZoomFactorBaseY(double base)
{
    if (!m_bAutoAdjustY)
        SetBase(m_dBaseY, m_dScaleY, m_dZoomY, base);
}

void CDisplayContext::SetAutoAdjustZoomX(int adjust)
{
    if (adjust == m_bAutoAdjustX)
        return;
    m_bAutoAdjustX = adjust;
    AdjustZoomBase();
    AdjustViewPosition();
}

void CDisplayContext::SetAutoAdjustZoomY(int adjust)
{
    if (adjust == m_bAutoAdjustY)
        return;
    m_bAutoAdjustY = adjust;
    AdjustZoomBase();
    AdjustViewPosition();
}

int CDisplayContext::SetZoomFactorX(double factor)
{
    m_dZoomX = ClampZoom(factor);
    m_dScaleX = m_dZoomX * m_dBaseX;
    AdjustViewPosition();
    return 1;
}

int CDisplayContext::SetZoomFactorY(double factor)
{
    m_dZoomY = ClampZoom(factor);
    m_dScaleY = m_dZoomY * m_dBaseY;
    AdjustViewPosition();
    return 1;
}

int CDisplayContext::IncrementZoom(int direction)
{
    if (direction & DISPCTX_ZOOM_HORZ)
        SetZoomFactorX(m_dZoomX * m_dZoomIncX);
    if (direction & DISPCTX_ZOOM_VERT)
        SetZoomFactorY(m_dZoomY * m_dZoomIncY);
    return (direction & DISPCTX_ZOOM_BOTH) ? 1 : 0;
}

int CDisplayContext::DecrementZoom(int direction)
{
    if (direction & DISPCTX_ZOOM_HORZ)
        SetZoomFactorX(m_dZoomX / m_dZoomIncX);
    if (direction & DISPCTX_ZOOM_VERT)
        SetZoomFactorY(m_dZoomY / m_dZoomIncY);
    return (direction & DISPCTX_ZOOM_BOTH) ? 1 : 0;
}

int CDisplayContext::IsSourceRectVisible(double left, double top, double right, double bottom) const
{
    const double l = SourceToViewX(left), r = SourceToViewX(right);
    const double t = SourceToViewY(top), b = SourceToViewY(bottom);
    if ((l < 0 && r < 0) || (l > m_viewSize.cx && r > m_viewSize.cx))
        return 0;
    if ((t < 0 && b < 0) || (t > m_viewSize.cy && b > m_viewSize.cy))
        return 0;
    return 1;
}

double CDisplayContext::SourceToViewX(double x) const { return (x - m_dSourceOffsetX) * m_dScaleX - m_viewPos.x; }

double CDisplayContext::SourceToViewY(double y) const
{
    return m_dPatternY - (y - m_dSourceOffsetY) * m_dScaleY - m_viewPos.y;
}

double CDisplayContext::ViewToSourceX(double v) const
{
    return m_dScaleX == 0 ? 0 : (m_viewPos.x + v) / m_dScaleX + m_dSourceOffsetX;
}

double CDisplayContext::ViewToSourceY(double v) const
{
    return m_dScaleY == 0 ? 0 : (m_dPatternY - v - m_viewPos.y) / m_dScaleY + m_dSourceOffsetY;
}

void CDisplayContext::SourceToViewRect(CDoubleRect& r) const
{
    r = CDoubleRect(static_cast<double>(Trunc(SourceToViewX(r.left) + 0.5)),
                    static_cast<double>(Trunc(SourceToViewY(r.top) + 0.5)),
                    static_cast<double>(Trunc(SourceToViewX(r.right) + 0.5)),
                    static_cast<double>(Trunc(SourceToViewY(r.bottom) + 0.5)));
}

void CDisplayContext::ViewToSourceRect(CDoubleRect& r) const
{
    r = CDoubleRect(ViewToSourceX(r.left), ViewToSourceY(r.top), ViewToSourceX(r.right), ViewToSourceY(r.bottom));
}

void CDisplayContext::Reset()
{
    m_dSourceX = m_dSourceY = 0;
    m_dPatternX = m_dPatternY = 0;
    AdjustViewPosition();
}

void CDisplayContext::SaveSettings(const boost::intrusive_ptr<CQorPropertyBag>& bag) const
{
    if (!bag)
        return;
    bag->Clear();
    auto put = [&](UINT id, const wchar_t* name, CQorValue* value) {
        boost::intrusive_ptr<CQorValue> owned(value);
        if (auto p = QorCreateSettingsProp(bag, id, name, L"", 0))
            p->SetPropValue(owned);
    };
    put(0, L"ZoomBaseX", new CQorValueSimple(m_dBaseX));
    put(1, L"ZoomBaseY", new CQorValueSimple(m_dBaseY));
    put(2, L"ZoomX", new CQorValueSimple(m_dZoomX));
    put(3, L"ZoomY", new CQorValueSimple(m_dZoomY));
    put(4, L"AutoAdjustZoomX", new CQorValueSimple(m_bAutoAdjustX == 1));
    put(5, L"AutoAdjustZoomY", new CQorValueSimple(m_bAutoAdjustY == 1));
    put(6, L"AutoScrollX", new CQorValueSimple(m_bAutoScrollX == 1));
}

void CDisplayContext::LoadSettings(const boost::intrusive_ptr<CQorPropertyBag>& bag)
{
    if (!bag)
        return;
    bag->GetDoubleValue(0, m_dBaseX);
    bag->GetDoubleValue(1, m_dBaseY);
    bag->GetDoubleValue(2, m_dZoomX);
    bag->GetDoubleValue(3, m_dZoomY);
    m_dScaleX = m_dZoomX * m_dBaseX;
    m_dScaleY = m_dZoomY * m_dBaseY;
    bool flag = false;
    if (bag->GetBoolValue(4, flag))
        m_bAutoAdjustX = flag ? 1 : 0;
    if (bag->GetBoolValue(5, flag))
        m_bAutoAdjustY = flag ? 1 : 0;
    if (bag->GetBoolValue(6, flag))
        m_bAutoScrollX = flag ? 1 : 0;
}

// --- top to bottom

void CDisplayContextTB::SetSourceSize(double x, double y)
{
    m_dSourceX = x;
    m_dSourceY = y;
    AdjustZoomBase();
    AdjustViewPosition();
}

double CDisplayContextTB::SourceToViewY(double y) const { return (y - m_dSourceOffsetY) * m_dScaleY - m_viewPos.y; }

double CDisplayContextTB::ViewToSourceY(double v) const
{
    return m_dScaleY == 0 ? 0 : (m_viewPos.y + v) / m_dScaleY + m_dSourceOffsetY;
}
