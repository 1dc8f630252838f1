#include "uiparts/drawing/drawobjectscale.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/ui/profuis.h"

namespace {

long Trunc(double v) { return static_cast<long>(std::trunc(v)); }

double UnitSize(const CDisplayContext* c, double scale, double minimum)
{
    double u = (c == nullptr || scale == 0) ? 20 : 20 / scale;
    u = std::max(u, 1.0);
    return std::max(u, minimum);
}

}  // namespace

// --- base

CDrawObjectScaleBase::CDrawObjectScaleBase()
    : CDrawObject(nullptr), m_clrBorders(Resolve(1032)), m_clrText(Resolve(1016)), m_clrLines(Resolve(COLOR_BTNSHADOW))
{
    m_font.CreatePointFont(80, L"Arial");
    m_pen.CreatePen(m_nPenStyle, 1, m_clrLines);
}

CDrawObjectScaleBase::~CDrawObjectScaleBase() = default;

COLORREF CDrawObjectScaleBase::Resolve(int index)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    return pm ? pm->GetColor(index) : ::GetSysColor(index);
}

int CDrawObjectScaleBase::RecacheUIObjects()
{
    m_clrBorders = Resolve(m_nBordersIdx);
    m_clrText = Resolve(m_nTextIdx);
    SetLinesColorIdx(m_nLinesIdx);
    return 1;
}

void CDrawObjectScaleBase::SetBordersColorIdx(int index)
{
    m_nBordersIdx = index;
    m_clrBorders = Resolve(index);
}

void CDrawObjectScaleBase::SetTextColorIdx(int index)
{
    m_nTextIdx = index;
    m_clrText = Resolve(index);
}

void CDrawObjectScaleBase::SetLinesColorIdx(int index)
{
    m_nLinesIdx = index;
    m_clrLines = Resolve(index);
    m_pen.DeleteObject();
    m_pen.CreatePen(m_nPenStyle, 1, m_clrLines);
}

void CDrawObjectScaleBase::SetPenLinesStyle(int style)
{
    m_nPenStyle = style;
    m_pen.DeleteObject();
    m_pen.CreatePen(m_nPenStyle, 1, m_clrLines);
}

// --- the scale

CDrawObjectScale::CDrawObjectScale(DRAWOBJ_SCALE_MODE mode) : m_eMode(mode)
{
    SetDisplayContext(new CDisplayContext());
    if (mode == DRAWOBJ_SCALE_GRID || mode == DRAWOBJ_SCALE_GRID_HORZ_LINES)
        SetPenLinesStyle(PS_DOT);
}

CDrawObjectScale::~CDrawObjectScale() = default;

void CDrawObjectScale::SetDataConverterProp(const CStringDataConvertorProp& prop)
{
    m_formatH.SetDisplayProp(prop);
    m_formatV.SetDisplayProp(prop);
}

double CDrawObjectScale::GetSourceUnitSizeX() const
{
    return UnitSize(m_context.get(), m_context ? m_context->GetScaleX() : 0, m_dUnitX);
}

double CDrawObjectScale::GetSourceUnitSizeY() const
{
    return UnitSize(m_context.get(), m_context ? m_context->GetScaleY() : 0, m_dUnitY);
}

void CDrawObjectScale::Follow(bool keepOwnSize)
{
    const CSize own = m_context->GetViewSize();
    *m_context = *m_followed;
    m_context->SetAutoAdjustZoomX(0);
    m_context->SetAutoAdjustZoomY(0);
    if (keepOwnSize)
        m_context->SetViewSize(own);
}

template <class Body>
void CDrawObjectScale::WithObjects(CDC* dc, Body&& body)
{
    const COLORREF oldText = dc->SetTextColor(m_clrText);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&m_font);
    CPen* oldPen = dc->SelectObject(&m_pen);
    body();
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
}

void CDrawObjectScale::Draw(CDC* dc)
{
    if (!m_followed || dc == nullptr)
        return;
    WithObjects(dc, [&] {
        if (m_eMode == DRAWOBJ_SCALE_HORZ)
            DrawHorizontal(dc);
        else if (m_eMode == DRAWOBJ_SCALE_VERT)
            DrawVertical(dc);
        else  // a grid covers the drawing it follows, also on its first drawing
            DrawGrid(dc, CRect(0, 0, m_followed->GetViewSize().cx, m_followed->GetViewSize().cy));
    });
}

void CDrawObjectScale::DrawRect(CDC* dc, const CRect& clip)
{
    if (m_eMode == DRAWOBJ_SCALE_HORZ || m_eMode == DRAWOBJ_SCALE_VERT) {
        Draw(dc);
        return;
    }
    if (!m_followed || dc == nullptr)
        return;
    WithObjects(dc, [&] { DrawGrid(dc, clip); });
}

void CDrawObjectScale::DrawHorizontal(CDC* dc)
{
    Follow(true);
    const int w = m_context->GetViewSize().cx;
    const int h = m_context->GetViewSize().cy;
    const int half = h / 2;
    dc->FillSolidRect(0, 0, w, 1, m_clrBorders);
    dc->FillSolidRect(0, 2, w, 1, m_clrBorders);
    const double u = GetSourceUnitSizeX();
    long n = Trunc(m_context->ViewToSourceX(0) / u - 0.5);
    double p = n * u;
    const double end = m_context->ViewToSourceX(w) + u;
    const double spacing = u * m_context->GetScaleX();
    const CSize sample = dc->GetTextExtent(m_formatH.GetString(static_cast<double>(std::time(nullptr))) + L"00");
    const long step = sample.cx > spacing && spacing > 0 ? std::max(1L, Trunc(sample.cx / spacing + 0.5)) : 1;
    static const double kFactor[10] = {0.8, 0.2, 0.2, 0.2, 0.2, 0.5, 0.2, 0.2, 0.2, 0.2};
    while (end > p) {
        for (int i = 0; i < 10; ++i) {
            const int length = static_cast<int>(Trunc(half * kFactor[i] + 0.5));
            const int x = static_cast<int>(Trunc(m_context->SourceToViewX(p + i * u / 10) + 0.5));
            if (x >= w)
                break;
            dc->MoveTo(x, 4);
            dc->LineTo(x, length + 4);
            if (i == 0 && n % step == 0) {
                dc->Ellipse(x - 2, length + 2, x + 3, length + 7);
                CRect label(x - 30, half, x + 30, h);
                dc->DrawText(m_formatH.GetString(p), &label, 0x125);
            }
        }
        p += u;
        n += 1;
    }
}

void CDrawObjectScale::DrawVertical(CDC* dc)
{
    Follow(true);
    const int w = m_context->GetViewSize().cx;
    const int h = m_context->GetViewSize().cy;
    const int half = w / 2;
    dc->FillSolidRect(0, 0, 1, h, m_clrBorders);
    dc->FillSolidRect(2, 0, 1, h, m_clrBorders);
    const double u = GetSourceUnitSizeY();
    const long n = Trunc(m_context->ViewToSourceY(h) / u - 0.5);
    double p = n * u;
    const double end = m_context->ViewToSourceY(0) + u;
    static const double kFactor[10] = {1.5, 0.2, 0.2, 0.2, 0.2, 0.5, 0.2, 0.2, 0.2, 0.2};
    while (end > p) {
        for (int i = 0; i < 10; ++i) {
            const int length = static_cast<int>(Trunc(half * kFactor[i] + 0.5));
            const int y = static_cast<int>(Trunc(m_context->SourceToViewY(p + i * u / 10) + 0.49));
            if (y <= 0)
                break;
            dc->MoveTo(4, y);
            dc->LineTo(length + 4, y);
            if (i == 0) {
                CRect label(half / 5 + 5, y - 30, w + 2, y + 1);
                dc->DrawText(m_formatV.GetString(p), &label, 0x128);
                dc->Ellipse(length + 2, y - 2, length + 7, y + 3);
            }
        }
        p += u;
    }
}

void CDrawObjectScale::DrawGrid(CDC* dc, const CRect& clip)
{
    Follow(false);
    const CSize view = m_context->GetViewSize();
    const double x0 = std::max<double>(std::min(clip.left, clip.right), 0);
    const double x1 = std::min<double>(std::max(clip.left, clip.right), view.cx - 1);
    const double y0 = std::max<double>(std::min(clip.top, clip.bottom), 0);
    const double y1 = std::min<double>(std::max(clip.top, clip.bottom), view.cy - 1);
    const double uY = GetSourceUnitSizeY();
    double step = uY / 2;
    double p = uY * Trunc(m_context->ViewToSourceY(y1) / uY + 0.5);
    double end = m_context->ViewToSourceY(y0) + step;
    if (p > end) {
        end = m_context->ViewToSourceY(y1) + step;
        p = step * Trunc(m_context->ViewToSourceY(y0) / step - 0.5);
    }
    for (; p < end; p += step) {
        const long y = Trunc(m_context->SourceToViewY(p) + 0.5);
        if (y >= y0 && y <= y1) {
            dc->MoveTo(static_cast<int>(Trunc(x0 + 0.5)), static_cast<int>(y));
            dc->LineTo(static_cast<int>(Trunc(x1 + 0.5)), static_cast<int>(y));
        }
    }
    if (m_eMode == DRAWOBJ_SCALE_GRID_HORZ_LINES)
        return;
    const double uX = GetSourceUnitSizeX();
    step = uX / 2;
    p = uX * Trunc(m_context->ViewToSourceX(x0) / uX - 0.5);
    end = m_context->ViewToSourceX(x1) + step;
    for (; p < end; p += step) {
        const long x = Trunc(m_context->SourceToViewX(p) + 0.5);
        if (x < x0)
            continue;
        if (x > x1)
            break;
        dc->MoveTo(static_cast<int>(x), static_cast<int>(Trunc(y0 + 0.5)));
        dc->LineTo(static_cast<int>(x), static_cast<int>(Trunc(y1 + 0.5)));
    }
}

CString CDrawObjectScale::GetTextFromViewPoint(CPoint point)
{
    const CString h = m_formatH.GetString(m_context->ViewToSourceX(point.x));
    const CString v = m_formatV.GetString(m_context->ViewToSourceY(point.y));
    if (m_eMode == DRAWOBJ_SCALE_HORZ)
        return h;
    if (m_eMode == DRAWOBJ_SCALE_VERT)
        return v;
    return (h.IsEmpty() ? CString(L"-") : h) + L", " + (v.IsEmpty() ? CString(L"-") : v);
}
