// Device contexts: GDI state, the drawing functions with GDI's edge rules,
// text, blits, and the CDC class.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "../internal.h"
#include "gdiimpl.h"
#include "platform/lasterror.h"

namespace platform::ui::gdi {

namespace {

HBITMAP DefaultBitmap()
{
    static HBITMAP bitmap = [] {
        HBITMAP h = ::CreateBitmap(1, 1, 1, 1, nullptr);
        GetObj(h)->stock = true;
        return h;
    }();
    return bitmap;
}

bool SimpleMapping(const DcState& st) { return st.mapMode == MM_TEXT; }

QRect GdiRect(int l, int t, int r, int b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

}  // namespace

QTransform MappingOf(const DcState& st)
{
    double sx = 1.0, sy = 1.0;
    if (st.mapMode != MM_TEXT && st.windowExt.cx != 0 && st.windowExt.cy != 0) {
        sx = static_cast<double>(st.viewportExt.cx) / st.windowExt.cx;
        sy = static_cast<double>(st.viewportExt.cy) / st.windowExt.cy;
    }
    double dx = st.viewportOrg.x - st.windowOrg.x * sx;
    double dy = st.viewportOrg.y - st.windowOrg.y * sy;
    return QTransform(sx, 0, 0, sy, dx, dy);
}

QImage* TargetImage(Dc& dc)
{
    if (dc.type != DcType::Memory || !dc.st.bitmap || !dc.st.bitmap->image)
        return nullptr;
    return dc.st.bitmap->image.get();
}

QPainter::CompositionMode RopMode(int rop2)
{
    switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

Paint::Paint(Dc& dc, int rop2) : m_dc(dc)
{
    if (dc.painter && dc.painter->isActive()) {
        m_painter = dc.painter;
        m_painter->save();
        m_saved = true;
    } else if (QImage* img = TargetImage(dc)) {
        m_temp = std::make_unique<QPainter>(img);
        m_painter = m_temp.get();
    }
    if (!m_painter)
        return;
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setWorldTransform(QTransform::fromTranslate(dc.origin.x(), dc.origin.y()));
    std::optional<QRegion> clip = dc.systemClip;
    if (dc.st.clip)
        clip = clip ? clip->intersected(*dc.st.clip) : *dc.st.clip;
    if (clip)
        m_painter->setClipRegion(*clip, Qt::IntersectClip);
    m_painter->setWorldTransform(MappingOf(dc.st) * QTransform::fromTranslate(dc.origin.x(), dc.origin.y()));
    int rop = rop2 < 0 ? dc.st.rop2 : rop2;
    if (rop == R2_NOP) {
        m_painter->setOpacity(0.0);
    } else if (rop == R2_BLACK || rop == R2_WHITE) {
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        m_painter->setCompositionMode(RopMode(rop));
    }
}

Paint::~Paint()
{
    if (m_saved)
        m_painter->restore();
    else if (m_temp)
        m_temp->end();
}

QTransform Paint::Mapping() const { return MappingOf(m_dc.st); }

QFont DcFont(const Dc& dc)
{
    if (dc.st.font)
        return dc.st.font->font;
    return platform::ui::detail::QFontFromHandle(nullptr);
}

QBrush BrushOf(const GdiObj& b)
{
    QColor c = b.sysColorIndex >= 0 ? Color(::GetSysColor(b.sysColorIndex)) : Color(b.color);
    switch (b.brushStyle) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: {
        Qt::BrushStyle s = Qt::HorPattern;
        switch (b.hatch) {
        case HS_HORIZONTAL: s = Qt::HorPattern; break;
        case HS_VERTICAL: s = Qt::VerPattern; break;
        case HS_FDIAGONAL: s = Qt::BDiagPattern; break;
        case HS_BDIAGONAL: s = Qt::FDiagPattern; break;
        case HS_CROSS: s = Qt::CrossPattern; break;
        case HS_DIAGCROSS: s = Qt::DiagCrossPattern; break;
        default: break;
        }
        return QBrush(c, s);
    }
    case BS_PATTERN: return b.pattern ? QBrush(*b.pattern) : QBrush(Qt::NoBrush);
    default: return QBrush(c);
    }
}

QBrush DcBrush(const Dc& dc, QPointF)
{
    if (!dc.st.brush)
        return QBrush(Qt::NoBrush);
    if (dc.st.hBrush == ::GetStockObject(DC_BRUSH))
        return QBrush(Color(dc.st.dcBrushColor));
    return BrushOf(*dc.st.brush);
}

QPen DcPen(const Dc& dc)
{
    const GdiObj* p = dc.st.pen.get();
    if (!p || (p->penStyle & PS_STYLE_MASK) == PS_NULL)
        return QPen(Qt::NoPen);
    QColor c = dc.st.hPen == ::GetStockObject(DC_PEN) ? Color(dc.st.dcPenColor) : Color(p->color);
    if (dc.st.rop2 == R2_BLACK)
        c = Qt::black;
    else if (dc.st.rop2 == R2_WHITE)
        c = Qt::white;
    QPen pen(c);
    pen.setWidth(p->penWidth <= 1 ? 0 : p->penWidth);
    pen.setCosmetic(p->penWidth <= 1);
    switch (p->penStyle & PS_STYLE_MASK) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    case PS_ALTERNATE: pen.setDashPattern({1.0, 1.0}); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    int cap = p->penStyle & 0xF00;
    pen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
    if (p->penWidth <= 1)
        pen.setCapStyle(Qt::FlatCap);
    int join = p->penStyle & 0xF000;
    pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
    return pen;
}

namespace {

bool ThinSolidPen(const Dc& dc)
{
    const GdiObj* p = dc.st.pen.get();
    return p && (p->penStyle & PS_STYLE_MASK) == PS_SOLID && p->penWidth <= 1 && SimpleMapping(dc.st);
}

bool NullPen(const Dc& dc)
{
    const GdiObj* p = dc.st.pen.get();
    return !p || (p->penStyle & PS_STYLE_MASK) == PS_NULL;
}

// The pixels of a line from a to b without b (Bresenham).
QPolygon LinePixels(QPoint a, QPoint b)
{
    QPolygon out;
    int x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        out << QPoint(x0, y0);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return out;
}

void DrawLineSegment(Dc& dc, Paint& p, QPoint a, QPoint b)
{
    if (NullPen(dc))
        return;
    if (ThinSolidPen(dc)) {
        QPolygon pixels = LinePixels(a, b);
        if (pixels.isEmpty())
            return;
        QColor c = DcPen(dc).color();
        for (const QPoint& px : pixels)
            p->fillRect(QRect(px, QSize(1, 1)), c);
        return;
    }
    p->setPen(DcPen(dc));
    p->setBrush(Qt::NoBrush);
    p->drawLine(a, b);
}

double AngleDeg(QPointF center, QPointF p)
{
    return std::atan2(-(p.y() - center.y()), p.x() - center.x()) * 180.0 / std::numbers::pi;
}

void ArcParameters(int l, int t, int r, int b, int x1, int y1, int x2, int y2, QRectF& rect, int& start, int& span)
{
    rect = QRectF(GdiRect(l, t, r, b).adjusted(0, 0, -1, -1));
    QPointF c = rect.center();
    double a1 = AngleDeg(c, QPointF(x1, y1));
    double a2 = AngleDeg(c, QPointF(x2, y2));
    double s = a2 - a1;
    while (s <= 0)
        s += 360.0;
    start = static_cast<int>(std::lround(a1 * 16));
    span = static_cast<int>(std::lround(s * 16));
}

void ApplyRopColors(Dc& dc, QImage& src, bool srcMono, bool dstMono, COLORREF srcBk)
{
    if (srcMono && !dstMono) {
        QRgb fore = Color(dc.st.textColor).rgb();
        QRgb back = Color(dc.st.bkColor).rgb();
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y, (src.pixel(x, y) & 0xFFFFFF) ? back : fore);
    } else if (!srcMono && dstMono) {
        QRgb key = Color(srcBk).rgb() & 0xFFFFFF;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y, (src.pixel(x, y) & 0xFFFFFF) == key ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
}

}  // namespace

bool Blit(Dc& dst, QRect dstRect, const QImage* src, QRect srcRect, DWORD rop)
{
    Paint p(dst, R2_COPYPEN);
    if (!p)
        return false;
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    bool pattern = false;
    QColor fill;
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case MERGECOPY: mode = QPainter::CompositionMode_Source; break;
    case PATCOPY: pattern = true; mode = QPainter::CompositionMode_Source; break;
    case PATINVERT: pattern = true; mode = QPainter::RasterOp_SourceXorDestination; break;
    case PATPAINT: pattern = true; mode = QPainter::RasterOp_SourceOrDestination; break;
    case DSTINVERT: pattern = true; mode = QPainter::RasterOp_NotDestination; fill = Qt::black; break;
    case BLACKNESS: pattern = true; fill = Qt::black; break;
    case WHITENESS: pattern = true; fill = Qt::white; break;
    default: mode = QPainter::CompositionMode_Source; break;
    }
    p->setCompositionMode(mode);
    if (pattern) {
        if (fill.isValid())
            p->fillRect(dstRect, fill);
        else
            p->fillRect(dstRect, DcBrush(dst));
        return true;
    }
    if (!src)
        return false;
    QImage part = src->copy(srcRect);
    if (rop == MERGECOPY) {
        QColor b = DcBrush(dst).color();
        QPainter mp(&part);
        mp.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        mp.fillRect(part.rect(), b);
    }
    if (part.format() != QImage::Format_RGB32 && part.format() != QImage::Format_ARGB32_Premultiplied)
        part = part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p->drawImage(QRectF(dstRect), part);
    return true;
}

}  // namespace platform::ui::gdi

using namespace platform::ui::gdi;
using platform::ui::detail::QFontFromHandle;

// --- DC creation
namespace platform::ui::gdi {
void SelectDefaultObjects(Dc& dc)
{
    dc.st.hPen = ::GetStockObject(BLACK_PEN);
    dc.st.pen = GetObj(dc.st.hPen);
    dc.st.hBrush = ::GetStockObject(WHITE_BRUSH);
    dc.st.brush = GetObj(dc.st.hBrush);
    dc.st.hFont = ::GetStockObject(SYSTEM_FONT);
    dc.st.font = GetObj(dc.st.hFont);
}
}  // namespace platform::ui::gdi

HDC CreateCompatibleDC(HDC dc)
{
    auto d = std::make_shared<Dc>();
    d->type = DcType::Memory;
    if (DcRef source = GetDc(dc))
        d->logPixels = source->logPixels;
    SelectDefaultObjects(*d);
    d->st.hBitmap = DefaultBitmap();
    d->st.bitmap = GetObj(d->st.hBitmap);
    return AddDc(d);
}

BOOL DeleteDC(HDC dc) { return RemoveDc(dc) ? TRUE : FALSE; }

namespace platform::ui::detail {

HDC CreateWindowDC(HWND hwnd, QPainter* painter, QPoint origin)
{
    auto d = std::make_shared<Dc>();
    d->type = painter ? DcType::Window : DcType::Info;
    d->hwnd = hwnd;
    d->painter = painter;
    d->origin = origin;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(hwnd, &client);
    d->bounds = QRect(0, 0, client.right, client.bottom);
    d->st.hPen = ::GetStockObject(BLACK_PEN);
    d->st.pen = GetObj(d->st.hPen);
    d->st.hBrush = ::GetStockObject(WHITE_BRUSH);
    d->st.brush = GetObj(d->st.hBrush);
    d->st.hFont = ::GetStockObject(SYSTEM_FONT);
    d->st.font = GetObj(d->st.hFont);
    return AddDc(d);
}

}  // namespace platform::ui::detail

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DcRef d = GetDc(dc);
    ObjRef o = GetObj(object);
    if (!d || !o) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ old = nullptr;
    switch (o->kind) {
    case Kind::Pen:
        old = d->st.hPen;
        d->st.hPen = object;
        d->st.pen = o;
        break;
    case Kind::Brush:
        old = d->st.hBrush;
        d->st.hBrush = object;
        d->st.brush = o;
        break;
    case Kind::Font:
        old = d->st.hFont;
        d->st.hFont = object;
        d->st.font = o;
        break;
    case Kind::Bitmap:
        if (d->type != DcType::Memory)
            return nullptr;
        old = d->st.hBitmap;
        d->st.hBitmap = object;
        d->st.bitmap = o;
        break;
    case Kind::Region:
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(::SelectClipRgn(dc, object)));
    default:
        return nullptr;
    }
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    DcRef d = GetDc(dc);
    if (!d)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return d->st.hPen;
    case OBJ_BRUSH: return d->st.hBrush;
    case OBJ_FONT: return d->st.hFont;
    case OBJ_BITMAP: return d->st.hBitmap;
    default: return nullptr;
    }
}

#define PLATFORM_DC_ATTR(Type, Setter, Getter, field, fail)  \
    Type Setter(HDC dc, Type value)                         \
    {                                                       \
        DcRef d = GetDc(dc);                                \
        if (!d)                                             \
            return fail;                                    \
        Type old = d->st.field;                             \
        d->st.field = value;                                \
        return old;                                         \
    }                                                       \
    Type Getter(HDC dc)                                     \
    {                                                       \
        DcRef d = GetDc(dc);                                \
        return d ? d->st.field : fail;                      \
    }

PLATFORM_DC_ATTR(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
PLATFORM_DC_ATTR(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
PLATFORM_DC_ATTR(int, SetBkMode, GetBkMode, bkMode, 0)
PLATFORM_DC_ATTR(int, SetROP2, GetROP2, rop2, 0)
PLATFORM_DC_ATTR(UINT, SetTextAlign, GetTextAlign, textAlign, 0xFFFFFFFFu)
#undef PLATFORM_DC_ATTR

COLORREF SetDCBrushColor(HDC dc, COLORREF color)
{
    DcRef d = GetDc(dc);
    if (!d)
        return CLR_INVALID;
    return std::exchange(d->st.dcBrushColor, color);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color)
{
    DcRef d = GetDc(dc);
    if (!d)
        return CLR_INVALID;
    return std::exchange(d->st.dcPenColor, color);
}

int SetPolyFillMode(HDC dc, int mode)
{
    DcRef d = GetDc(dc);
    return d ? std::exchange(d->st.polyFillMode, mode) : 0;
}

int SetStretchBltMode(HDC dc, int mode)
{
    DcRef d = GetDc(dc);
    return d ? std::exchange(d->st.stretchMode, mode) : 0;
}

// --- lines and shapes
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    if (old)
        *old = d->st.pos;
    d->st.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT point)
{
    DcRef d = GetDc(dc);
    if (!d || !point)
        return FALSE;
    *point = d->st.pos;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    QPoint from(d->st.pos.x, d->st.pos.y);
    d->st.pos = POINT{x, y};
    Paint p(*d);
    if (p)
        DrawLineSegment(*d, p, from, QPoint(x, y));
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    DcRef d = GetDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    Paint p(*d);
    if (!p)
        return TRUE;
    for (int i = 1; i < count; ++i)
        DrawLineSegment(*d, p, QPoint(points[i - 1].x, points[i - 1].y), QPoint(points[i].x, points[i].y));
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    Paint p(*d);
    if (!p)
        return TRUE;
    QRect r = GdiRect(left, top, right, bottom);
    QBrush brush = DcBrush(*d);
    if (NullPen(*d)) {
        // Without a pen the filled area is one pixel smaller each way.
        if (brush.style() != Qt::NoBrush && r.width() > 1 && r.height() > 1)
            p->fillRect(r.adjusted(0, 0, -1, -1), brush);
        return TRUE;
    }
    if (ThinSolidPen(*d)) {
        if (brush.style() != Qt::NoBrush && r.width() > 2 && r.height() > 2)
            p->fillRect(r.adjusted(1, 1, -1, -1), brush);
        QColor c = DcPen(*d).color();
        if (r.width() <= 0 || r.height() <= 0)
            return TRUE;
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
        if (r.height() > 1)
            p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
        if (r.height() > 2) {
            p->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), c);
            if (r.width() > 1)
                p->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), c);
        }
        return TRUE;
    }
    p->setPen(DcPen(*d));
    p->setBrush(brush);
    p->drawRect(r.adjusted(0, 0, -1, -1));
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    Paint p(*d);
    if (!p)
        return TRUE;
    p->setPen(DcPen(*d));
    p->setBrush(DcBrush(*d));
    p->drawEllipse(GdiRect(left, top, right, bottom).adjusted(0, 0, -1, -1));
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    Paint p(*d);
    if (!p)
        return TRUE;
    p->setPen(DcPen(*d));
    p->setBrush(DcBrush(*d));
    p->drawRoundedRect(QRectF(GdiRect(left, top, right, bottom).adjusted(0, 0, -1, -1)), width / 2.0, height / 2.0);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    DcRef d = GetDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    Paint p(*d);
    if (!p)
        return TRUE;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    p->setPen(DcPen(*d));
    p->setBrush(DcBrush(*d));
    p->drawPolygon(poly, d->st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    if (!points || !counts)
        return FALSE;
    for (int i = 0; i < polygons; ++i) {
        ::Polygon(dc, points, counts[i]);
        points += counts[i];
    }
    return TRUE;
}

namespace {

enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArcKind(HDC dc, ArcKind kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    Paint p(*d);
    if (!p)
        return TRUE;
    QRectF rect;
    int start = 0, span = 0;
    ArcParameters(l, t, r, b, x1, y1, x2, y2, rect, start, span);
    p->setPen(DcPen(*d));
    p->setBrush(kind == ArcKind::Arc ? QBrush(Qt::NoBrush) : DcBrush(*d));
    if (kind == ArcKind::Arc)
        p->drawArc(rect, start, span);
    else if (kind == ArcKind::Pie)
        p->drawPie(rect, start, span);
    else
        p->drawChord(rect, start, span);
    return TRUE;
}

}  // namespace

BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return DrawArcKind(dc, ArcKind::Arc, l, t, r, b, x1, y1, x2, y2);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return DrawArcKind(dc, ArcKind::Pie, l, t, r, b, x1, y1, x2, y2);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return DrawArcKind(dc, ArcKind::Chord, l, t, r, b, x1, y1, x2, y2);
}

// --- filling
int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DcRef d = GetDc(dc);
    ObjRef b = GetObj(brush, Kind::Brush);
    if (!d || !rect || !b)
        return 0;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return 1;
    QRect r = GdiRect(rect->left, rect->top, rect->right, rect->bottom);
    if (b->brushStyle == BS_HATCHED && d->st.bkMode == OPAQUE)
        p->fillRect(r, Color(d->st.bkColor));
    p->fillRect(r, BrushOf(*b));
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DcRef d = GetDc(dc);
    ObjRef b = GetObj(brush, Kind::Brush);
    if (!d || !rect || !b)
        return 0;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return 1;
    QRect r = GdiRect(rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return 1;
    QBrush br = BrushOf(*b);
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), br);
    if (r.height() > 1)
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
    if (r.height() > 2) {
        p->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), br);
        if (r.width() > 1)
            p->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), br);
    }
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return FALSE;
    Paint p(*d, R2_NOT);
    if (p)
        p->fillRect(GdiRect(rect->left, rect->top, rect->right, rect->bottom), Qt::black);
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    DcRef d = GetDc(dc);
    ObjRef r = GetObj(region, Kind::Region);
    ObjRef b = GetObj(brush, Kind::Brush);
    if (!d || !r || !b)
        return FALSE;
    Paint p(*d, R2_COPYPEN);
    if (p)
        for (const QRect& rr : r->region)
            p->fillRect(rr, BrushOf(*b));
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    DcRef d = GetDc(dc);
    ObjRef r = GetObj(region, Kind::Region);
    ObjRef b = GetObj(brush, Kind::Brush);
    if (!d || !r || !b)
        return FALSE;
    QRegion inner = r->region;
    QRegion shrunk = inner;
    for (int dx = -width; dx <= width; dx += std::max(width, 1))
        for (int dy = -height; dy <= height; dy += std::max(height, 1))
            shrunk &= inner.translated(dx, dy);
    Paint p(*d, R2_COPYPEN);
    if (p)
        for (const QRect& rr : inner.subtracted(shrunk))
            p->fillRect(rr, BrushOf(*b));
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    return Blit(*d, GdiRect(x, y, x + width, y + height), nullptr, QRect(), rop) ? TRUE : FALSE;
}

namespace {

// Whether a paint event is being handled for the widget or one inside it
// (grabbing the widget would paint those again).
bool InsidePaintOf(const QWidget* widget)
{
    for (const platform::ui::detail::PaintContext* pc : platform::ui::detail::Thread().paints) {
        const QWidget* painting = pc->widget;
        if (painting && (painting == widget || widget->isAncestorOf(painting)))
            return true;
    }
    return false;
}

COLORREF BackgroundOf(const platform::ui::detail::WndState& ws)
{
    if (ObjRef brush = GetObj(reinterpret_cast<HGDIOBJ>(ws.classBackground), Kind::Brush)) {
        if (brush->sysColorIndex >= 0)
            return ::GetSysColor(brush->sysColorIndex);
        if (brush->brushStyle == BS_SOLID)
            return brush->color;
    }
    return ::GetSysColor(COLOR_3DFACE);
}

// The pixels of a DC in logical coordinates, as a source of a blit.
bool SourceImage(HDC src, QRect logical, QImage& out, bool& mono, COLORREF& bk)
{
    DcRef s = GetDc(src);
    if (!s)
        return false;
    bk = s->st.bkColor;
    QRect device = MappingOf(s->st).mapRect(logical);
    if (QImage* img = TargetImage(*s)) {
        mono = s->st.bitmap->bitsPerPixel == 1;
        out = img->copy(device);
        return true;
    }
    if (s->hwnd) {
        platform::ui::detail::WndState* ws = platform::ui::detail::State(s->hwnd);
        if (ws && ws->widget) {
            mono = false;
            if (InsidePaintOf(ws->widget)) {
                // Grabbing a widget while it paints would paint it again from
                // inside its own paint. What the window shows at this point
                // is its erased background, so that is the source.
                out = QImage(device.size(), QImage::Format_RGB32);
                out.fill(Color(BackgroundOf(*ws)));
                return true;
            }
            out = ws->widget->grab(device.translated(s->origin)).toImage().convertToFormat(QImage::Format_RGB32);
            return true;
        }
    }
    return false;
}

BOOL StretchBlitImpl(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop)
{
    DcRef d = GetDc(dst);
    if (!d)
        return FALSE;
    bool usesSource = !(rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS ||
                        rop == WHITENESS || rop == PATPAINT);
    QRect dstRect = GdiRect(x, y, x + w, y + h);
    if (!usesSource)
        return Blit(*d, dstRect, nullptr, QRect(), rop) ? TRUE : FALSE;
    QImage part;
    bool mono = false;
    COLORREF bk = 0;
    if (!SourceImage(src, GdiRect(xs, ys, xs + ws, ys + hs), part, mono, bk))
        return FALSE;
    if (part.format() != QImage::Format_RGB32 && part.format() != QImage::Format_ARGB32_Premultiplied)
        part = part.convertToFormat(QImage::Format_RGB32);
    bool dstMono = d->type == DcType::Memory && d->st.bitmap && d->st.bitmap->bitsPerPixel == 1;
    ApplyRopColors(*d, part, mono, dstMono, bk);
    if (w < 0 || ws < 0 || h < 0 || hs < 0)
        part = part.mirrored(((w < 0) != (ws < 0)), ((h < 0) != (hs < 0)));
    return Blit(*d, dstRect, &part, part.rect(), rop) ? TRUE : FALSE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    return StretchBlitImpl(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop)
{
    return StretchBlitImpl(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparentColor)
{
    DcRef d = GetDc(dst);
    if (!d)
        return FALSE;
    QImage part;
    bool mono = false;
    COLORREF bk = 0;
    if (!SourceImage(src, GdiRect(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc), part, mono, bk))
        return FALSE;
    part = part.convertToFormat(QImage::Format_ARGB32);
    QRgb key = Color(transparentColor).rgb() & 0xFFFFFF;
    for (int yy = 0; yy < part.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(yy));
        for (int xx = 0; xx < part.width(); ++xx)
            line[xx] = (line[xx] & 0xFFFFFF) == key ? 0 : (line[xx] | 0xFF000000);
    }
    Paint p(*d, R2_COPYPEN);
    if (p)
        p->drawImage(QRectF(GdiRect(x, y, x + width, y + height)), part);
    return TRUE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend)
{
    DcRef d = GetDc(dst);
    if (!d)
        return FALSE;
    QImage part;
    bool mono = false;
    COLORREF bk = 0;
    if (!SourceImage(src, GdiRect(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc), part, mono, bk))
        return FALSE;
    if (!(blend.AlphaFormat & AC_SRC_ALPHA))
        part = part.convertToFormat(QImage::Format_RGB32);
    else if (part.format() != QImage::Format_ARGB32_Premultiplied)
        part = part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Paint p(*d, R2_COPYPEN);
    if (p) {
        p->setOpacity(blend.SourceConstantAlpha / 255.0);
        p->drawImage(QRectF(GdiRect(x, y, x + width, y + height)), part);
    }
    return TRUE;
}

BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    DcRef d = GetDc(dc);
    if (!d || !vertices || !mesh || mode > GRADIENT_FILL_RECT_V)
        return FALSE;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return TRUE;
    auto* rects = static_cast<GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i) {
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return FALSE;
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        QRect r = GdiRect(a.x, a.y, b.x, b.y);
        QLinearGradient g(mode == GRADIENT_FILL_RECT_H ? QPointF(r.left(), 0) : QPointF(0, r.top()),
                          mode == GRADIENT_FILL_RECT_H ? QPointF(r.right(), 0) : QPointF(0, r.bottom()));
        g.setColorAt(0, QColor(a.Red >> 8, a.Green >> 8, a.Blue >> 8));
        g.setColorAt(1, QColor(b.Red >> 8, b.Green >> 8, b.Blue >> 8));
        p->fillRect(r, g);
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DcRef d = GetDc(dc);
    if (!d)
        return CLR_INVALID;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), Color(color));
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DcRef d = GetDc(dc);
    if (!d)
        return CLR_INVALID;
    QImage* img = TargetImage(*d);
    if (!img)
        return CLR_INVALID;
    QPoint dev = MappingOf(d->st).map(QPoint(x, y));
    if (!img->rect().contains(dev))
        return CLR_INVALID;
    return ColorRef(img->pixel(dev));
}

// --- text
namespace {

QString Q(LPCWSTR text, int length)
{
    if (!text)
        return QString();
    std::size_t n = length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length);
    return platform::ui::detail::ToQString(std::wstring(text, n));
}

}  // namespace

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    QString s = Q(text, static_cast<int>(length));
    QFont font = DcFont(*d);
    QFontMetrics fm(font);
    int width = 0;
    if (dx) {
        for (UINT i = 0; i < length; ++i)
            width += dx[i];
    } else {
        width = fm.horizontalAdvance(s);
    }
    UINT align = d->st.textAlign;
    if (align & TA_UPDATECP) {
        x = d->st.pos.x;
        y = d->st.pos.y;
    }
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int baseline;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (align & TA_BOTTOM)
        baseline = y - fm.descent();
    else
        baseline = y + fm.ascent();
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        d->st.pos.x = (align & TA_RIGHT) ? x - width : x + width;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return TRUE;
    if ((options & ETO_OPAQUE) && rect)
        p->fillRect(GdiRect(rect->left, rect->top, rect->right, rect->bottom), Color(d->st.bkColor));
    if ((options & ETO_CLIPPED) && rect)
        p->setClipRect(GdiRect(rect->left, rect->top, rect->right, rect->bottom), Qt::IntersectClip);
    if (d->st.bkMode == OPAQUE && !(options & ETO_OPAQUE))
        p->fillRect(QRect(left, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), Color(d->st.bkColor));
    p->setFont(font);
    p->setPen(Color(d->st.textColor));
    if (dx) {
        int cx = left;
        for (UINT i = 0; i < length; ++i) {
            p->drawText(QPoint(cx, baseline), s.mid(static_cast<int>(i), 1));
            cx += dx[i];
        }
    } else {
        p->drawText(QPoint(left, baseline), s);
    }
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length)
{
    return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(length, 0)), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size)
{
    DcRef d = GetDc(dc);
    if (!d || !size)
        return FALSE;
    QFontMetrics fm(DcFont(*d));
    size->cx = fm.horizontalAdvance(Q(text, length));
    size->cy = fm.height();
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, LPTEXTMETRIC tm)
{
    DcRef d = GetDc(dc);
    if (!d || !tm)
        return FALSE;
    QFont font = DcFont(*d);
    QFontMetrics fm(font);
    *tm = TEXTMETRICW{};
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    tm->tmInternalLeading = std::max(0, tm->tmHeight - font.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = font.weight() * 1;
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmPitchAndFamily = font.fixedPitch() ? 0x30 : 0x27;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

namespace {

struct PreparedText {
    QString text;       // without mnemonic markers
    int underline = -1; // index of the mnemonic character in `text`
};

PreparedText StripPrefix(const QString& in, UINT format)
{
    PreparedText out;
    if (format & DT_NOPREFIX) {
        out.text = in;
        return out;
    }
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == QLatin1Char('&') && i + 1 < in.size()) {
            if (in[i + 1] == QLatin1Char('&')) {
                out.text += QLatin1Char('&');
                ++i;
                continue;
            }
            if (out.underline < 0 && !(format & DT_HIDEPREFIX))
                out.underline = static_cast<int>(out.text.size());
            continue;
        }
        if (in[i] == QLatin1Char('&'))
            continue;
        out.text += in[i];
    }
    return out;
}

QStringList WrapLine(const QString& line, const QFontMetrics& fm, int width, bool wordBreak)
{
    if (!wordBreak || width <= 0 || fm.horizontalAdvance(line) <= width)
        return {line};
    QStringList out;
    QString current;
    int i = 0;
    while (i < line.size()) {
        int j = i;
        while (j < line.size() && line[j] != QLatin1Char(' '))
            ++j;
        QString word = line.mid(i, j - i);
        int spaces = 0;
        while (j < line.size() && line[j] == QLatin1Char(' ')) {
            ++j;
            ++spaces;
        }
        QString candidate = current.isEmpty() ? word : current + word;
        if (!current.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            out << current.trimmed();
            current = word;
        } else {
            current = candidate;
        }
        current += QString(spaces, QLatin1Char(' '));
        i = j;
    }
    if (!current.trimmed().isEmpty() || out.isEmpty())
        out << current.trimmed();
    return out;
}

QString Ellipsize(const QString& line, const QFontMetrics& fm, int width, UINT format)
{
    if (width <= 0 || fm.horizontalAdvance(line) <= width)
        return line;
    if (format & DT_PATH_ELLIPSIS) {
        int slash = static_cast<int>(std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/'))));
        if (slash > 0) {
            QString tail = line.mid(slash);
            QString head = line.left(slash);
            while (!head.isEmpty() && fm.horizontalAdvance(head + QStringLiteral("...") + tail) > width)
                head.chop(1);
            return head + QStringLiteral("...") + tail;
        }
        return fm.elidedText(line, Qt::ElideMiddle, width);
    }
    if (format & DT_WORD_ELLIPSIS) {
        QString cut = line;
        while (!cut.isEmpty() && fm.horizontalAdvance(cut + QStringLiteral("...")) > width) {
            int space = static_cast<int>(cut.lastIndexOf(QLatin1Char(' ')));
            if (space <= 0) {
                cut.chop(1);
            } else {
                cut = cut.left(space);
            }
        }
        return cut + QStringLiteral("...");
    }
    QString cut = line;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + QStringLiteral("...")) > width)
        cut.chop(1);
    return cut + QStringLiteral("...");
}

}  // namespace

int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return 0;
    QString raw = Q(text, length);
    QFont font = DcFont(*d);
    QFontMetrics fm(font);
    int lineHeight = fm.ascent() + fm.descent() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    if (format & DT_EXPANDTABS)
        raw.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString one = raw;
        one.remove(QLatin1Char('\r'));
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << one;
    } else {
        QString norm = raw;
        norm.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        norm.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines = norm.split(QLatin1Char('\n'));
    }
    int width = rect->right - rect->left;
    std::vector<PreparedText> prepared;
    for (const QString& line : lines) {
        PreparedText p = StripPrefix(line, format);
        if (!(format & DT_SINGLELINE) && (format & DT_WORDBREAK)) {
            QStringList wrapped = WrapLine(p.text, fm, width, true);
            for (int i = 0; i < wrapped.size(); ++i)
                prepared.push_back(PreparedText{wrapped[i], i == 0 ? p.underline : -1});
        } else {
            prepared.push_back(p);
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        for (auto& p : prepared) {
            QString e = Ellipsize(p.text, fm, width, format);
            if (e != p.text) {
                p.text = e;
                p.underline = -1;
            }
        }
        if ((format & DT_MODIFYSTRING) && !(format & DT_CALCRECT) && text && length != 0 && prepared.size() == 1) {
            std::wstring w = platform::ui::detail::FromQString(prepared[0].text);
            std::size_t cap = length < 0 ? std::wcslen(text) + 4 : static_cast<std::size_t>(length) + 4;
            std::size_t n = std::min(w.size(), cap - 1);
            std::copy_n(w.data(), n, const_cast<LPWSTR>(text));
            const_cast<LPWSTR>(text)[n] = 0;
        }
    }
    int maxWidth = 0;
    for (const auto& p : prepared)
        maxWidth = std::max(maxWidth, fm.horizontalAdvance(p.text));
    int total = lineHeight * static_cast<int>(prepared.size());
    if (format & DT_CALCRECT) {
        if (format & DT_SINGLELINE || !(format & DT_WORDBREAK) || maxWidth > width)
            rect->right = rect->left + maxWidth;
        else
            rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }
    int top = rect->top;
    int offset = 0;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            offset = (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            offset = rect->bottom - rect->top - lineHeight;
        top += offset;
    }
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return total + offset;
    if (!(format & DT_NOCLIP))
        p->setClipRect(GdiRect(rect->left, rect->top, rect->right, rect->bottom), Qt::IntersectClip);
    p->setFont(font);
    int y = top;
    for (const auto& line : prepared) {
        int w = fm.horizontalAdvance(line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        if (d->st.bkMode == OPAQUE)
            p->fillRect(QRect(x, y, w, lineHeight), Color(d->st.bkColor));
        p->setPen(Color(d->st.textColor));
        p->drawText(QPoint(x, y + fm.ascent()), line.text);
        if (line.underline >= 0 && line.underline < line.text.size()) {
            int ux = x + fm.horizontalAdvance(line.text.left(line.underline));
            int uw = fm.horizontalAdvance(line.text.mid(line.underline, 1));
            p->fillRect(QRect(ux, y + fm.ascent() + 1, uw, 1), Color(d->st.textColor));
        }
        y += lineHeight;
    }
    return (format & DT_SINGLELINE) ? lineHeight + offset : total;
}

// --- state, clipping and mapping
int SaveDC(HDC dc)
{
    DcRef d = GetDc(dc);
    if (!d)
        return 0;
    d->saved.push_back(d->st);
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    int count = static_cast<int>(d->saved.size());
    int level = saved < 0 ? count + saved + 1 : saved;
    if (level < 1 || level > count)
        return FALSE;
    d->st = d->saved[static_cast<std::size_t>(level - 1)];
    d->saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}

namespace {

int ClipType(const Dc& d)
{
    QRegion r = d.st.clip ? *d.st.clip : QRegion(d.bounds);
    if (d.systemClip)
        r &= *d.systemClip;
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion CurrentClip(const Dc& d)
{
    if (d.st.clip)
        return *d.st.clip;
    if (d.type == DcType::Memory && d.st.bitmap && d.st.bitmap->image)
        return QRegion(d.st.bitmap->image->rect());
    if (!d.bounds.isEmpty())
        return QRegion(d.bounds);
    return QRegion(QRect(-0x3FFFFFFF, -0x3FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF));
}

}  // namespace

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    DcRef d = GetDc(dc);
    if (!d)
        return RGN_ERROR;
    ObjRef r = GetObj(region, Kind::Region);
    if (!r) {
        if (mode != RGN_COPY)
            return RGN_ERROR;
        d->st.clip.reset();
        return ClipType(*d);
    }
    QRegion cur = CurrentClip(*d);
    switch (mode) {
    case RGN_AND: d->st.clip = cur.intersected(r->region); break;
    case RGN_OR: d->st.clip = cur.united(r->region); break;
    case RGN_XOR: d->st.clip = cur.xored(r->region); break;
    case RGN_DIFF: d->st.clip = cur.subtracted(r->region); break;
    default: d->st.clip = r->region; break;
    }
    return ClipType(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DcRef d = GetDc(dc);
    if (!d)
        return RGN_ERROR;
    QRect dev = MappingOf(d->st).mapRect(GdiRect(left, top, right, bottom));
    d->st.clip = CurrentClip(*d).intersected(dev);
    return ClipType(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DcRef d = GetDc(dc);
    if (!d)
        return RGN_ERROR;
    QRect dev = MappingOf(d->st).mapRect(GdiRect(left, top, right, bottom));
    d->st.clip = CurrentClip(*d).subtracted(dev);
    return ClipType(*d);
}

int GetClipBox(HDC dc, LPRECT rect)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return RGN_ERROR;
    QRegion r = CurrentClip(*d);
    if (d->systemClip)
        r &= *d->systemClip;
    QRect b = MappingOf(d->st).inverted().mapRect(r.boundingRect());
    *rect = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return ClipType(*d);
}

int GetClipRgn(HDC dc, HRGN region)
{
    DcRef d = GetDc(dc);
    ObjRef r = GetObj(region, Kind::Region);
    if (!d || !r)
        return -1;
    if (!d->st.clip)
        return 0;
    r->region = *d->st.clip;
    return 1;
}

BOOL PtVisible(HDC dc, int x, int y)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    QPoint dev = MappingOf(d->st).map(QPoint(x, y));
    QRegion r = CurrentClip(*d);
    if (d->systemClip)
        r &= *d->systemClip;
    return r.contains(dev) ? TRUE : FALSE;
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return FALSE;
    QRect dev = MappingOf(d->st).mapRect(GdiRect(rect->left, rect->top, rect->right, rect->bottom));
    QRegion r = CurrentClip(*d);
    if (d->systemClip)
        r &= *d->systemClip;
    return r.intersects(dev) ? TRUE : FALSE;
}

int SetMapMode(HDC dc, int mode)
{
    DcRef d = GetDc(dc);
    if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = d->st.mapMode;
    d->st.mapMode = mode;
    int dpi = d->logPixels;
    // Fixed modes: logical units per inch and the y axis pointing up.
    auto fixed = [&](int unitsPerInch) {
        d->st.windowExt = SIZE{unitsPerInch, unitsPerInch};
        d->st.viewportExt = SIZE{dpi, -dpi};
    };
    switch (mode) {
    case MM_TEXT:
        d->st.windowExt = SIZE{1, 1};
        d->st.viewportExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    default: break;
    }
    return old;
}

int GetMapMode(HDC dc)
{
    DcRef d = GetDc(dc);
    return d ? d->st.mapMode : 0;
}

#define PLATFORM_DC_POINT(SetName, GetName, OffsetName, field)      \
    BOOL SetName(HDC dc, int x, int y, LPPOINT old)                 \
    {                                                               \
        DcRef d = GetDc(dc);                                        \
        if (!d)                                                     \
            return FALSE;                                           \
        if (old)                                                    \
            *old = d->st.field;                                     \
        d->st.field = POINT{x, y};                                  \
        return TRUE;                                                \
    }                                                               \
    BOOL GetName(HDC dc, LPPOINT point)                             \
    {                                                               \
        DcRef d = GetDc(dc);                                        \
        if (!d || !point)                                           \
            return FALSE;                                           \
        *point = d->st.field;                                       \
        return TRUE;                                                \
    }                                                               \
    BOOL OffsetName(HDC dc, int dx, int dy, LPPOINT old)            \
    {                                                               \
        DcRef d = GetDc(dc);                                        \
        if (!d)                                                     \
            return FALSE;                                           \
        if (old)                                                    \
            *old = d->st.field;                                     \
        d->st.field.x += dx;                                        \
        d->st.field.y += dy;                                        \
        return TRUE;                                                \
    }

PLATFORM_DC_POINT(SetViewportOrgEx, GetViewportOrgEx, OffsetViewportOrgEx, viewportOrg)
PLATFORM_DC_POINT(SetWindowOrgEx, GetWindowOrgEx, OffsetWindowOrgEx, windowOrg)
#undef PLATFORM_DC_POINT

namespace {

BOOL SetExtent(HDC dc, int x, int y, LPSIZE old, bool viewport)
{
    DcRef d = GetDc(dc);
    if (!d)
        return FALSE;
    SIZE& ext = viewport ? d->st.viewportExt : d->st.windowExt;
    if (old)
        *old = ext;
    // Only the scalable modes take extents.
    if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    ext = SIZE{x, y};
    if (d->st.mapMode == MM_ISOTROPIC && d->st.windowExt.cx && d->st.windowExt.cy) {
        // Equal units on both axes: the smaller scale wins, signs are kept.
        double sx = std::abs(static_cast<double>(d->st.viewportExt.cx) / d->st.windowExt.cx);
        double sy = std::abs(static_cast<double>(d->st.viewportExt.cy) / d->st.windowExt.cy);
        if (sx > sy)
            d->st.viewportExt.cx = static_cast<LONG>(std::lround((d->st.viewportExt.cx < 0 ? -1 : 1) * sy * std::abs(d->st.windowExt.cx)));
        else if (sy > sx)
            d->st.viewportExt.cy = static_cast<LONG>(std::lround((d->st.viewportExt.cy < 0 ? -1 : 1) * sx * std::abs(d->st.windowExt.cy)));
    }
    return TRUE;
}

}  // namespace

BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old) { return SetExtent(dc, x, y, old, true); }
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old) { return SetExtent(dc, x, y, old, false); }

BOOL GetViewportExtEx(HDC dc, LPSIZE size)
{
    DcRef d = GetDc(dc);
    if (!d || !size)
        return FALSE;
    *size = d->st.viewportExt;
    return TRUE;
}

BOOL GetWindowExtEx(HDC dc, LPSIZE size)
{
    DcRef d = GetDc(dc);
    if (!d || !size)
        return FALSE;
    *size = d->st.windowExt;
    return TRUE;
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    DcRef d = GetDc(dc);
    if (!d || !points)
        return FALSE;
    QTransform t = MappingOf(d->st);
    for (int i = 0; i < count; ++i) {
        QPointF p = t.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))};
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    DcRef d = GetDc(dc);
    if (!d || !points)
        return FALSE;
    QTransform t = MappingOf(d->st).inverted();
    for (int i = 0; i < count; ++i) {
        QPointF p = t.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))};
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    DcRef d = GetDc(dc);
    int dpi = d ? d->logPixels : 96;
    QSize size(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    if (d && d->device)
        size = QSize(d->bounds.width(), d->bounds.height());
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    case HORZSIZE: return size.width() * 254 / (dpi * 10);
    case VERTSIZE: return size.height() * 254 / (dpi * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmaps over 64K, stretchblt
    case PHYSICALWIDTH: return size.width();
    case PHYSICALHEIGHT: return size.height();
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

// --- frames and icons
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return FALSE;
    QRect r = GdiRect(rect->left, rect->top, rect->right, rect->bottom);
    Paint p(*d, R2_COPYPEN);
    auto line = [&](int x, int y, int w, int h, int colorIndex) {
        if (p && w > 0 && h > 0)
            p->fillRect(QRect(x, y, w, h), Color(::GetSysColor(colorIndex)));
    };
    bool mono = (flags & BF_MONO) != 0;
    bool flat = (flags & BF_FLAT) != 0;
    struct Layer {
        UINT raised, sunken;
        int tlRaised, brRaised, tlSunken, brSunken;
    };
    const Layer layers[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (const Layer& layer : layers) {
        bool raised = (edge & layer.raised) != 0;
        bool sunken = (edge & layer.sunken) != 0;
        if (!raised && !sunken)
            continue;
        int tl = raised ? layer.tlRaised : layer.tlSunken;
        int br = raised ? layer.brRaised : layer.brSunken;
        if (mono)
            tl = br = COLOR_WINDOWFRAME;
        else if (flat)
            tl = br = COLOR_3DSHADOW;
        if (flags & BF_LEFT)
            line(r.left(), r.top(), 1, r.height(), tl);
        if (flags & BF_TOP)
            line(r.left(), r.top(), r.width(), 1, tl);
        if (flags & BF_RIGHT)
            line(r.right(), r.top(), 1, r.height(), br);
        if (flags & BF_BOTTOM)
            line(r.left(), r.bottom(), r.width(), 1, br);
        r.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
                 (flags & BF_BOTTOM) ? -1 : 0);
    }
    if ((flags & BF_MIDDLE) && p && !r.isEmpty())
        p->fillRect(r, Color(::GetSysColor(mono ? COLOR_WINDOW : COLOR_3DFACE)));
    if (flags & BF_ADJUST)
        *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return FALSE;
    Paint p(*d, R2_XORPEN);
    if (!p)
        return TRUE;
    QRect r = GdiRect(rect->left, rect->top, rect->right, rect->bottom);
    // Every other pixel of the border, XOR-ed so a second call removes it.
    QColor white(255, 255, 255);
    for (int x = r.left(); x <= r.right(); x += 2) {
        p->fillRect(QRect(x, r.top(), 1, 1), white);
        if (r.height() > 1)
            p->fillRect(QRect(x, r.bottom(), 1, 1), white);
    }
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
        p->fillRect(QRect(r.left(), y, 1, 1), white);
        if (r.width() > 1)
            p->fillRect(QRect(r.right(), y, 1, 1), white);
    }
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state)
{
    DcRef d = GetDc(dc);
    if (!d || !rect)
        return FALSE;
    RECT r = *rect;
    bool pushed = (state & DFCS_PUSHED) != 0;
    switch (type) {
    case DFC_BUTTON:
        if ((state & 0xFF) == DFCS_BUTTONPUSH) {
            DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0));
        } else {
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            ::FillRect(dc, &r, ::GetSysColorBrush((state & DFCS_INACTIVE) || pushed ? COLOR_3DFACE : COLOR_WINDOW));
            if (state & DFCS_CHECKED) {
                Paint p(*d, R2_COPYPEN);
                if (p) {
                    p->setPen(QPen(Color(::GetSysColor(COLOR_WINDOWTEXT)), 2));
                    QRect in = GdiRect(r.left, r.top, r.right, r.bottom).adjusted(2, 2, -2, -2);
                    p->drawLine(in.left(), in.center().y(), in.center().x(), in.bottom());
                    p->drawLine(in.center().x(), in.bottom(), in.right(), in.top());
                }
            }
        }
        return TRUE;
    case DFC_SCROLL: {
        DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        Paint p(*d, R2_COPYPEN);
        if (!p)
            return TRUE;
        QRect in = GdiRect(r.left, r.top, r.right, r.bottom).adjusted(4, 4, -4, -4);
        QPolygon tri;
        switch (state & 0xFF) {
        case DFCS_SCROLLUP: tri << QPoint(in.center().x(), in.top()) << in.bottomLeft() << in.bottomRight(); break;
        case DFCS_SCROLLLEFT: tri << QPoint(in.left(), in.center().y()) << in.topRight() << in.bottomRight(); break;
        case DFCS_SCROLLRIGHT: tri << QPoint(in.right(), in.center().y()) << in.topLeft() << in.bottomLeft(); break;
        default: tri << in.topLeft() << in.topRight() << QPoint(in.center().x(), in.bottom()); break;
        }
        QColor c = Color(::GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        p->setPen(c);
        p->setBrush(c);
        p->drawPolygon(tri);
        return TRUE;
    }
    case DFC_CAPTION: {
        DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        Paint p(*d, R2_COPYPEN);
        if (!p)
            return TRUE;
        const int inset = std::max<int>(3, (r.right - r.left) / 4);
        QRect in = GdiRect(r.left, r.top, r.right, r.bottom).adjusted(inset, inset, -inset, -inset);
        if (pushed)
            in.translate(1, 1);
        p->setPen(QPen(Color(::GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT)), 1.5));
        p->setBrush(Qt::NoBrush);
        switch (state & 0xFF) {
        case DFCS_CAPTIONCLOSE:
            p->drawLine(in.topLeft(), in.bottomRight());
            p->drawLine(in.topRight(), in.bottomLeft());
            break;
        case DFCS_CAPTIONMIN: p->drawLine(in.bottomLeft(), in.bottomRight()); break;
        case DFCS_CAPTIONMAX: p->drawRect(in); break;
        case DFCS_CAPTIONRESTORE: {
            const int step = std::max(2, in.width() / 3);
            p->drawRect(in.adjusted(step, 0, 0, -step));
            p->drawRect(in.adjusted(0, step, -step, 0));
            break;
        }
        default: break;
        }
        return TRUE;
    }
    default:
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        return TRUE;
    }
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker, UINT)
{
    DcRef d = GetDc(dc);
    ObjRef b = GetObj(reinterpret_cast<HGDIOBJ>(icon), Kind::Bitmap);
    if (!d || !b)
        return FALSE;
    if (width == 0)
        width = b->image->width();
    if (height == 0)
        height = b->image->height();
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return TRUE;
    QRect target(x, y, width, height);
    if (ObjRef f = GetObj(flicker, Kind::Brush))
        p->fillRect(target, BrushOf(*f));
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRectF(target), *b->image);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0, nullptr,
                      DI_NORMAL);
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT)
{
    DcRef d = GetDc(dc);
    if (!d || !bits || !info || info->bmiHeader.biBitCount != 32)
        return 0;
    int w = info->bmiHeader.biWidth;
    int h = std::abs(info->bmiHeader.biHeight);
    if (w <= 0 || h <= 0)
        return 0;
    QImage img(static_cast<const uchar*>(bits), w, h, w * 4, QImage::Format_RGB32);
    if (info->bmiHeader.biHeight > 0)
        img = img.mirrored(false, true);
    (void)start;
    Paint p(*d, R2_COPYPEN);
    if (p)
        p->drawImage(QPoint(x, y), img, QRect(xSrc, ySrc, static_cast<int>(width), static_cast<int>(height)));
    return static_cast<int>(lines);
}

// --- CDC
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace platform::ui {
HDC SafeHdc(const CDC* dc) { return dc ? dc->m_hDC : nullptr; }
}  // namespace platform::ui

CDC::~CDC()
{
    if (m_hDC && m_ownsDC)
        ::DeleteDC(Detach());
    else if (m_hDC)
        Detach();
}

CDC::operator HDC() const { return platform::ui::SafeHdc(this); }
HDC CDC::GetSafeHdc() const { return platform::ui::SafeHdc(this); }

CDC* CDC::FromHandle(HDC hDC)
{
    DcRef d = GetDc(hDC);
    if (!d)
        return nullptr;
    if (d->attached)
        return d->attached;
    if (!d->wrapper) {
        d->wrapper = std::make_unique<CDC>();
        d->wrapper->m_hDC = hDC;
        d->wrapper->m_hAttribDC = hDC;
        d->wrapper->m_bPrinting = d->type == DcType::Printer;
    }
    return d->wrapper.get();
}

BOOL CDC::Attach(HDC hDC)
{
    DcRef d = GetDc(hDC);
    if (!d || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    d->attached = this;
    m_bPrinting = d->type == DcType::Printer;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (DcRef d = GetDc(h); d && d->attached == this)
        d->attached = nullptr;
    m_hDC = m_hAttribDC = nullptr;
    m_ownsDC = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)))
        return FALSE;
    m_ownsDC = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const
{
    DcRef d = GetDc(m_hDC);
    return d && d->hwnd ? CWnd::FromHandle(d->hwnd) : nullptr;
}

CPen* CDC::SelectObject(CPen* pPen) { return CPen::FromHandle(::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* pFont) { return CFont::FromHandle(::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr)); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr));
}
int CDC::SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? pRgn->m_hObject : nullptr); }
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex))); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetROP2() const { return ::GetROP2(m_hDC); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hDC); }
int CDC::SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
COLORREF CDC::SetDCBrushColor(COLORREF crColor) { return ::SetDCBrushColor(m_hDC, crColor); }
COLORREF CDC::SetDCPenColor(COLORREF crColor) { return ::SetDCPenColor(m_hDC, crColor); }

int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::GetViewportOrg() const
{
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT old{};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    return old;
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::GetWindowOrg() const
{
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT old{};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &old);
    return old;
}
CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE old{};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}
CSize CDC::GetViewportExt() const
{
    SIZE s{};
    ::GetViewportExtEx(m_hDC, &s);
    return s;
}
CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE old{};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}
CSize CDC::GetWindowExt() const
{
    SIZE s{};
    ::GetWindowExtEx(m_hDC, &s);
    return s;
}
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::LPtoDP(LPSIZE lpSize) const
{
    POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::LPtoDP(m_hDC, p, 2);
    lpSize->cx = std::abs(p[1].x - p[0].x);
    lpSize->cy = std::abs(p[1].y - p[0].y);
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::DPtoLP(LPSIZE lpSize) const
{
    POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::DPtoLP(m_hDC, p, 2);
    lpSize->cx = std::abs(p[1].x - p[0].x);
    lpSize->cy = std::abs(p[1].y - p[0].y);
}
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? pRgn->m_hObject : nullptr); }
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) { return ::ExtSelectClipRgn(m_hDC, pRgn ? pRgn->m_hObject : nullptr, nMode); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
CPoint CDC::GetCurrentPosition() const
{
    POINT p{};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
BOOL CDC::RoundRect(LPCRECT r, POINT point)
{
    return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, point.x, point.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Arc(LPCRECT r, POINT a, POINT b) { return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT a, POINT b) { return ::Pie(m_hDC, r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, pBrush ? pBrush->m_hObject : nullptr); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, pBrush ? pBrush->m_hObject : nullptr); }
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, pRgn->m_hObject, pBrush->m_hObject); }
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, pRgn->m_hObject, pBrush->m_hObject, nWidth, nHeight);
}
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // MFC's way: an opaque ExtTextOut with no text, in the background colour.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode)
{
    return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}
BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc,
                            ySrc, nSrcWidth, nSrcHeight, clrTransparent);
}
BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, blend);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor) != CLR_INVALID; }

BOOL CDC::TextOut(int x, int y, LPCWSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
BOOL CDC::TextOut(int x, int y, const CString& str) { return ::TextOutW(m_hDC, x, y, str, str.GetLength()); }
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
{
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
}
int CDC::DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextW(m_hDC, str, str.GetLength(), lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const
{
    SIZE s{};
    ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &s);
    return s;
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }
int CDC::GetTextFace(int nCount, LPWSTR lpszFacename) const
{
    LOGFONTW lf{};
    ::GetObjectW(::GetCurrentObject(m_hDC, OBJ_FONT), sizeof lf, &lf);
    if (!lpszFacename || nCount <= 0)
        return static_cast<int>(std::wcslen(lf.lfFaceName)) + 1;
    std::wcsncpy(lpszFacename, lf.lfFaceName, static_cast<std::size_t>(nCount - 1));
    lpszFacename[nCount - 1] = 0;
    return static_cast<int>(std::wcslen(lpszFacename));
}
int CDC::GetTextFace(CString& rString) const
{
    wchar_t face[LF_FACESIZE] = L"";
    int n = GetTextFace(LF_FACESIZE, face);
    rString = face;
    return n;
}

// --- window DCs
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC()
{
    HDC h = Detach();
    ::ReleaseDC(m_hWnd, h);
}
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC()
{
    HDC h = Detach();
    ::ReleaseDC(m_hWnd, h);
}
