// Prof-UIS's CExtBitmap, CExtCmdIcon and CExtMemoryDC over QImage and the
// GDI layer's bitmaps and DCs.
#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "gdi/gdiimpl.h"
#include "internal.h"
#include "platform/ui/extcmdicon.h"
#include "platform/ui/resources.h"

using namespace platform::ui::gdi;

struct CExtBitmap::Data {
    QImage image;  // Format_ARGB32, straight alpha
};

namespace {

QImage ImageOfHandle(HGDIOBJ handle)
{
    ObjRef o = GetObj(handle, Kind::Bitmap);
    if (!o || !o->image)
        return QImage();
    return o->image->convertToFormat(QImage::Format_ARGB32);
}

HGDIOBJ HandleOfImage(const QImage& image)
{
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Bitmap;
    o->image = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    o->bitsPerPixel = 32;
    return AddObject(o);
}

QRect Rect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QRgb WithAlpha(COLORREF clr, BYTE alpha) { return qRgba(GetRValue(clr), GetGValue(clr), GetBValue(clr), alpha); }

}  // namespace

// --- CExtBitmap
CExtBitmap::CExtBitmap() : m_data(std::make_unique<Data>()) {}
CExtBitmap::CExtBitmap(const CExtBitmap& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
CExtBitmap::~CExtBitmap() = default;
CExtBitmap& CExtBitmap::operator=(const CExtBitmap& other)
{
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}

bool CExtBitmap::AssignFromHICON(HICON hIcon, bool)
{
    QImage img = ImageOfHandle(reinterpret_cast<HGDIOBJ>(hIcon));
    if (img.isNull())
        return false;
    m_data->image = img;
    return true;
}

bool CExtBitmap::AssignFromOther(const CExtBitmap& other, bool)
{
    *this = other;
    return !IsEmpty();
}

void CExtBitmap::Empty() { m_data->image = QImage(); }
bool CExtBitmap::IsEmpty() const { return m_data->image.isNull(); }
CSize CExtBitmap::GetSize() const { return CSize(m_data->image.width(), m_data->image.height()); }

bool CExtBitmap::FromColor(COLORREF clr, const SIZE& dimension, BYTE nAlpha, bool)
{
    if (dimension.cx <= 0 || dimension.cy <= 0)
        return false;
    QImage img(dimension.cx, dimension.cy, QImage::Format_ARGB32);
    if (img.isNull())
        return false;
    img.fill(WithAlpha(clr, nAlpha));
    m_data->image = img;
    return true;
}

void CExtBitmap::ColorRect(COLORREF clr, const RECT& rcFill, BYTE nAlpha)
{
    QRect r = Rect(rcFill).intersected(m_data->image.rect());
    QRgb px = WithAlpha(clr, nAlpha);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_data->image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = px;
    }
}

bool CExtBitmap::FromGradient(COLORREF clrLeft, COLORREF clrRight, bool bHorz, const SIZE& dimension, UINT nCountOfSteps,
                              BYTE nAlphaLeft, BYTE nAlphaRight, bool)
{
    if (!FromColor(clrLeft, dimension, nAlphaLeft))
        return false;
    int length = bHorz ? dimension.cx : dimension.cy;
    UINT steps = std::max<UINT>(nCountOfSteps, 1);
    for (int i = 0; i < length; ++i) {
        double t = length > 1 ? std::floor(double(i) / (length - 1) * (steps - 1)) / std::max<UINT>(steps - 1, 1) : 0;
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        QRgb px = qRgba(mix(GetRValue(clrLeft), GetRValue(clrRight)), mix(GetGValue(clrLeft), GetGValue(clrRight)),
                        mix(GetBValue(clrLeft), GetBValue(clrRight)), mix(nAlphaLeft, nAlphaRight));
        if (bHorz)
            for (int y = 0; y < dimension.cy; ++y)
                m_data->image.setPixel(i, y, px);
        else
            for (int x = 0; x < dimension.cx; ++x)
                m_data->image.setPixel(x, i, px);
    }
    return true;
}

bool CExtBitmap::FromBitmap(HBITMAP hBitmap, bool bEnableThrowException, bool bNoAdjustAlpha)
{
    return FromBitmap(hBitmap, nullptr, bEnableThrowException, bNoAdjustAlpha);
}

bool CExtBitmap::FromBitmap(HBITMAP hBitmap, LPCRECT pRectBitmapSrc, bool, bool bNoAdjustAlpha)
{
    ObjRef o = GetObj(reinterpret_cast<HGDIOBJ>(hBitmap), Kind::Bitmap);
    if (!o || !o->image)
        return false;
    QImage img = o->image->convertToFormat(QImage::Format_ARGB32);
    if (pRectBitmapSrc)
        img = img.copy(Rect(*pRectBitmapSrc));
    // A bitmap whose alpha says nothing (all zero) is opaque.
    if (!bNoAdjustAlpha) {
        bool anyAlpha = false;
        for (int y = 0; y < img.height() && !anyAlpha; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(line[x])) {
                    anyAlpha = true;
                    break;
                }
        }
        if (!anyAlpha || o->bitsPerPixel < 32 || !o->image->hasAlphaChannel())
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
    }
    m_data->image = img;
    return !img.isNull();
}

bool CExtBitmap::FromBitmap(const CExtBitmap& other, LPCRECT pRectBitmapSrc, bool)
{
    m_data->image = pRectBitmapSrc ? other.m_data->image.copy(Rect(*pRectBitmapSrc)) : other.m_data->image;
    return !IsEmpty();
}

bool CExtBitmap::FromSurface(HDC hDC, const RECT& rcSrc, bool)
{
    DcRef d = GetDc(hDC);
    QImage* target = d ? TargetImage(*d) : nullptr;
    if (!target)
        return false;
    Paint p(*d);
    QRect device = p ? p.Mapping().mapRect(Rect(rcSrc)) : Rect(rcSrc);
    m_data->image = target->copy(device).convertToFormat(QImage::Format_ARGB32);
    return !IsEmpty();
}

bool CExtBitmap::LoadBMP_Resource(LPCWSTR sResourceID, LPCWSTR, HINSTANCE, bool, bool)
{
    if (!IS_INTRESOURCE(sResourceID))
        return false;
    const platform::ui::BitmapResource* res =
        platform::ui::FindBitmap(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(sResourceID)));
    if (!res || !res->pixels || res->width <= 0 || res->height <= 0)
        return false;
    QImage img(reinterpret_cast<const uchar*>(res->pixels), res->width, res->height, res->width * 4,
               QImage::Format_ARGB32);
    m_data->image = img.copy();
    return true;
}

bool CExtBitmap::LoadBMP_File(LPCWSTR strFilePath, bool, bool, bool)
{
    if (!strFilePath)
        return false;
    QImage img(QString::fromWCharArray(strFilePath));
    if (img.isNull())
        return false;
    m_data->image = img.convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool CExtBitmap::Make32(bool) { return !IsEmpty(); }

bool CExtBitmap::Scale(INT nWidth, INT nHeight)
{
    if (IsEmpty() || nWidth <= 0 || nHeight <= 0)
        return false;
    m_data->image = m_data->image.scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    return true;
}

bool CExtBitmap::FlipHorizontal(LPCRECT pRectFlip)
{
    if (IsEmpty())
        return false;
    QRect r = pRectFlip ? Rect(*pRectFlip).intersected(m_data->image.rect()) : m_data->image.rect();
    QImage part = m_data->image.copy(r).mirrored(true, false);
    QPainter p(&m_data->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r.topLeft(), part);
    return true;
}

bool CExtBitmap::FlipVertical(LPCRECT pRectFlip)
{
    if (IsEmpty())
        return false;
    QRect r = pRectFlip ? Rect(*pRectFlip).intersected(m_data->image.rect()) : m_data->image.rect();
    QImage part = m_data->image.copy(r).mirrored(false, true);
    QPainter p(&m_data->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r.topLeft(), part);
    return true;
}

HICON CExtBitmap::CreateHICON(bool, COLORREF clrTransparent) const
{
    if (IsEmpty())
        return nullptr;
    QImage img = m_data->image;
    if (clrTransparent != COLORREF(-1)) {
        QRgb key = WithAlpha(clrTransparent, 0) & 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
    }
    return reinterpret_cast<HICON>(HandleOfImage(img));
}

HBITMAP CExtBitmap::CreateBitmap(HDC, bool bCreateDDB) const { return CreateBitmap(bCreateDDB); }
HBITMAP CExtBitmap::CreateBitmap(bool) const
{
    return IsEmpty() ? nullptr : reinterpret_cast<HBITMAP>(HandleOfImage(m_data->image));
}

COLORREF CExtBitmap::GetPixel(int x, int y, BYTE* pAlpha) const
{
    if (!m_data->image.rect().contains(x, y))
        return CLR_INVALID;
    QRgb px = m_data->image.pixel(x, y);
    if (pAlpha)
        *pAlpha = static_cast<BYTE>(qAlpha(px));
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

bool CExtBitmap::SetPixel(int x, int y, COLORREF clr, BYTE nAlpha)
{
    if (!m_data->image.rect().contains(x, y))
        return false;
    m_data->image.setPixel(x, y, WithAlpha(clr, nAlpha));
    return true;
}

void CExtBitmap::MakeMono(COLORREF clrMono, LPCRECT pRect)
{
    QRect r = pRect ? Rect(*pRect).intersected(m_data->image.rect()) : m_data->image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_data->image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            int a = qAlpha(line[x]);
            if (clrMono != COLORREF(-1)) {
                line[x] = WithAlpha(clrMono, static_cast<BYTE>(a));
            } else {
                int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, a);
            }
        }
    }
}

void CExtBitmap::AlphaColor(COLORREF clr, COLORREF clrTolerance, BYTE nAlpha, LPCRECT pRect)
{
    QRect r = pRect ? Rect(*pRect).intersected(m_data->image.rect()) : m_data->image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_data->image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb px = line[x];
            if (std::abs(qRed(px) - GetRValue(clr)) <= GetRValue(clrTolerance) &&
                std::abs(qGreen(px) - GetGValue(clr)) <= GetGValue(clrTolerance) &&
                std::abs(qBlue(px) - GetBValue(clr)) <= GetBValue(clrTolerance))
                line[x] = qRgba(qRed(px), qGreen(px), qBlue(px), nAlpha);
        }
    }
}

bool CExtBitmap::AdjustHLS(COLORREF clrTransparent, COLORREF clrTolerance, double percentH, double percentL,
                           double percentS, LPCRECT pRect)
{
    if (IsEmpty())
        return false;
    QRect r = pRect ? Rect(*pRect).intersected(m_data->image.rect()) : m_data->image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_data->image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb px = line[x];
            if (clrTransparent != COLORREF(-1) &&
                std::abs(qRed(px) - GetRValue(clrTransparent)) <= GetRValue(clrTolerance) &&
                std::abs(qGreen(px) - GetGValue(clrTransparent)) <= GetGValue(clrTolerance) &&
                std::abs(qBlue(px) - GetBValue(clrTransparent)) <= GetBValue(clrTolerance))
                continue;
            QColor c = QColor::fromRgb(px).toHsl();
            double h = c.hslHueF() < 0 ? 0 : c.hslHueF();
            double l = c.lightnessF(), s = c.hslSaturationF();
            h = std::fmod(h + percentH / 100.0 + 1.0, 1.0);
            l = percentL >= 0 ? l + (1 - l) * percentL / 100.0 : l + l * percentL / 100.0;
            s = percentS >= 0 ? s + (1 - s) * percentS / 100.0 : s + s * percentS / 100.0;
            QColor out = QColor::fromHslF(static_cast<float>(h), static_cast<float>(std::clamp(s, 0.0, 1.0)),
                                          static_cast<float>(std::clamp(l, 0.0, 1.0)));
            line[x] = qRgba(out.red(), out.green(), out.blue(), qAlpha(px));
        }
    }
    return true;
}

int CExtBitmap::Draw(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, int nSrcX, int nSrcY,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop) const
{
    DcRef d = GetDc(hDC);
    if (!d || IsEmpty())
        return 0;
    QImage opaque = m_data->image.convertToFormat(QImage::Format_RGB32);
    QImage src = opaque.copy(nSrcX, nSrcY, nSrcWidth, nSrcHeight);
    if (src.size() != QSize(nDstWidth, nDstHeight) && nDstWidth > 0 && nDstHeight > 0)
        src = src.scaled(nDstWidth, nDstHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Blit(*d, QRect(nDstX, nDstY, nDstWidth, nDstHeight), &src, src.rect(), dwRop);
    return nDstHeight;
}
int CExtBitmap::Draw(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, DWORD dwRop) const
{
    CSize s = GetSize();
    return Draw(hDC, nDstX, nDstY, nDstWidth, nDstHeight, 0, 0, s.cx, s.cy, dwRop);
}
int CExtBitmap::Draw(HDC hDC, const RECT& rcDst, const RECT& rcSrc, DWORD dwRop) const
{
    return Draw(hDC, rcDst.left, rcDst.top, rcDst.right - rcDst.left, rcDst.bottom - rcDst.top, rcSrc.left, rcSrc.top,
                rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top, dwRop);
}
int CExtBitmap::Draw(HDC hDC, const RECT& rcDst, DWORD dwRop) const
{
    return Draw(hDC, rcDst.left, rcDst.top, rcDst.right - rcDst.left, rcDst.bottom - rcDst.top, dwRop);
}

int CExtBitmap::AlphaBlend(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, int nSrcX, int nSrcY,
                           int nSrcWidth, int nSrcHeight, BYTE nSCA) const
{
    DcRef d = GetDc(hDC);
    if (!d || IsEmpty())
        return 0;
    Paint p(*d, R2_COPYPEN);
    if (!p)
        return nDstHeight;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setOpacity(nSCA / 255.0);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRect(nDstX, nDstY, nDstWidth, nDstHeight), m_data->image, QRect(nSrcX, nSrcY, nSrcWidth, nSrcHeight));
    return nDstHeight;
}
int CExtBitmap::AlphaBlend(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, BYTE nSCA) const
{
    CSize s = GetSize();
    return AlphaBlend(hDC, nDstX, nDstY, nDstWidth, nDstHeight, 0, 0, s.cx, s.cy, nSCA);
}
int CExtBitmap::AlphaBlend(HDC hDC, const RECT& rcDst, const RECT& rcSrc, BYTE nSCA) const
{
    return AlphaBlend(hDC, rcDst.left, rcDst.top, rcDst.right - rcDst.left, rcDst.bottom - rcDst.top, rcSrc.left,
                      rcSrc.top, rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top, nSCA);
}
int CExtBitmap::AlphaBlend(HDC hDC, const RECT& rcDst, BYTE nSCA) const
{
    return AlphaBlend(hDC, rcDst.left, rcDst.top, rcDst.right - rcDst.left, rcDst.bottom - rcDst.top, nSCA);
}

// --- CExtCmdIcon
CExtCmdIcon::CExtCmdIcon() = default;
CExtCmdIcon::CExtCmdIcon(const CExtCmdIcon& other) { AssignFromOther(other); }
CExtCmdIcon::~CExtCmdIcon() = default;
CExtCmdIcon& CExtCmdIcon::operator=(const CExtCmdIcon& other)
{
    if (this != &other)
        AssignFromOther(other);
    return *this;
}

void CExtCmdIcon::AssignFromOther(const CExtCmdIcon& other)
{
    m_bmpNormal = other.m_bmpNormal;
    m_bmpDisabled = other.m_bmpDisabled;
    m_bmpHover = other.m_bmpHover;
    m_bmpPressed = other.m_bmpPressed;
    m_dwFlags = other.m_dwFlags;
    OnEmptyGeneratedBitmaps();
}

void CExtCmdIcon::AssignFromHICON(HICON hIcon, bool bCreateCopy, bool bForceLowColorMode)
{
    Empty();
    if (!hIcon)
        return;
    m_bmpNormal.AssignFromHICON(hIcon, bForceLowColorMode);
    if (!bCreateCopy)
        ::DestroyIcon(hIcon);
}

void CExtCmdIcon::AssignFromHBITMAP(HBITMAP hBitmap, COLORREF clrTransparent, LPCRECT pRectBitmapSrc,
                                    bool bCloneBitmap)
{
    Empty();
    if (!hBitmap)
        return;
    m_bmpNormal.FromBitmap(hBitmap, pRectBitmapSrc, false, false);
    if (clrTransparent != COLORREF(-1))
        m_bmpNormal.AlphaColor(clrTransparent, RGB(0, 0, 0), 0);
    if (!bCloneBitmap)
        ::DeleteObject(hBitmap);
}

bool CExtCmdIcon::IsEmpty() const { return m_bmpNormal.IsEmpty(); }

void CExtCmdIcon::Empty()
{
    m_bmpNormal.Empty();
    m_bmpDisabled.Empty();
    m_bmpHover.Empty();
    m_bmpPressed.Empty();
    OnEmptyGeneratedBitmaps();
}

CSize CExtCmdIcon::GetSize() const { return m_bmpNormal.GetSize(); }

void CExtCmdIcon::OnEmptyGeneratedBitmaps()
{
    for (CExtBitmap& b : m_generated)
        b.Empty();
}

void CExtCmdIcon::SyncSysColors(CExtPaintManager* pPM)
{
    (void)pPM;
    OnEmptyGeneratedBitmaps();
}

bool CExtCmdIcon::Scale(const SIZE& newSize)
{
    if (IsEmpty())
        return false;
    if (GetSize() == CSize(newSize))
        return true;
    bool ok = m_bmpNormal.Scale(newSize.cx, newSize.cy);
    for (CExtBitmap* b : {&m_bmpDisabled, &m_bmpHover, &m_bmpPressed})
        if (!b->IsEmpty())
            b->Scale(newSize.cx, newSize.cy);
    OnEmptyGeneratedBitmaps();
    return ok;
}

bool CExtCmdIcon::CreateScaledCopy(const CExtCmdIcon& other, const SIZE& newSize)
{
    AssignFromOther(other);
    return Scale(newSize);
}

bool CExtCmdIcon::CreateEmptyIcon(CExtPaintManager*, COLORREF, CSize sizeIcon)
{
    Empty();
    return m_bmpNormal.FromColor(RGB(0, 0, 0), sizeIcon, 0);
}

HICON CExtCmdIcon::ExtractHICON(bool bReplaceSysColors, COLORREF clrTransparent) const
{
    return m_bmpNormal.CreateHICON(bReplaceSysColors, clrTransparent);
}

CExtBitmap& CExtCmdIcon::GetBitmap(e_paint_type_t ePT, CExtPaintManager*)
{
    switch (ePT) {
    case __PAINT_DISABLED:
        if (!m_bmpDisabled.IsEmpty())
            return m_bmpDisabled;
        if (m_generated[1].IsEmpty() && !IsEmpty()) {
            // Grey and faded, as disabled command images are.
            m_generated[1] = m_bmpNormal;
            m_generated[1].MakeMono();
            CSize s = m_generated[1].GetSize();
            for (int y = 0; y < s.cy; ++y)
                for (int x = 0; x < s.cx; ++x) {
                    BYTE a = 0;
                    COLORREF c = m_generated[1].GetPixel(x, y, &a);
                    int g = 128 + GetRValue(c) / 2;
                    m_generated[1].SetPixel(x, y, RGB(g, g, g), static_cast<BYTE>(a * 2 / 3));
                }
        }
        return m_generated[1];
    case __PAINT_HOVER:
        if (!m_bmpHover.IsEmpty())
            return m_bmpHover;
        return m_bmpNormal;
    case __PAINT_PRESSED:
        if (!m_bmpPressed.IsEmpty())
            return m_bmpPressed;
        return m_bmpNormal;
    default: return m_bmpNormal;
    }
}

const CExtBitmap& CExtCmdIcon::GetBitmap(e_paint_type_t ePT, CExtPaintManager* pPM) const
{
    return const_cast<CExtCmdIcon*>(this)->GetBitmap(ePT, pPM);
}

void CExtCmdIcon::Paint(CExtPaintManager* pPM, HDC hDC, const RECT& rc, e_paint_type_t ePT, BYTE nSCA) const
{
    Paint(pPM, hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, ePT, nSCA);
}

void CExtCmdIcon::Paint(CExtPaintManager* pPM, HDC hDC, INT nX, INT nY, INT nDX, INT nDY, e_paint_type_t ePT,
                        BYTE nSCA) const
{
    if (IsEmpty() || ePT == __PAINT_INVISIBLE)
        return;
    CSize s = GetSize();
    const CExtBitmap& bmp = GetBitmap(ePT, pPM);
    bmp.AlphaBlend(hDC, nX, nY, nDX < 0 ? s.cx : nDX, nDY < 0 ? s.cy : nDY, nSCA);
}

void CExtCmdIcon::PaintAccentColorized(CExtPaintManager*, HDC hDC, COLORREF clrAccent, INT nX, INT nY, INT nDX,
                                       INT nDY, BYTE nSCA)
{
    if (IsEmpty())
        return;
    CExtBitmap tinted = m_bmpNormal;
    CSize s = tinted.GetSize();
    for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x) {
            BYTE a = 0;
            COLORREF c = tinted.GetPixel(x, y, &a);
            // The accent at the pixel's brightness.
            double k = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 25500.0;
            auto tint = [k](int v) { return static_cast<int>(std::lround(k < 0.5 ? v * 2 * k : v + (255 - v) * (2 * k - 1))); };
            tinted.SetPixel(x, y, RGB(tint(GetRValue(clrAccent)), tint(GetGValue(clrAccent)), tint(GetBValue(clrAccent))),
                            a);
        }
    tinted.AlphaBlend(hDC, nX, nY, nDX < 0 ? s.cx : nDX, nDY < 0 ? s.cy : nDY, nSCA);
}

void CExtCmdIcon::PaintAccentMono(CExtPaintManager*, HDC hDC, COLORREF clrAccent, INT nX, INT nY, INT nDX, INT nDY,
                                  BYTE nSCA)
{
    if (IsEmpty())
        return;
    CExtBitmap mono = m_bmpNormal;
    mono.MakeMono(clrAccent);
    CSize s = mono.GetSize();
    mono.AlphaBlend(hDC, nX, nY, nDX < 0 ? s.cx : nDX, nDY < 0 ? s.cy : nDY, nSCA);
}

// --- CExtMemoryDC
CExtMemoryDC::CExtMemoryDC(CDC* pDC, const RECT* pRect, DWORD dwOpt)
{
    if (pDC)
        __InitMemoryDC(pDC, pRect, dwOpt);
}

CExtMemoryDC::~CExtMemoryDC() { __Flush(); }

void CExtMemoryDC::__InitMemoryDC(CDC* pDC, const RECT* pRect, DWORD dwOpt)
{
    m_target = pDC;
    if (pRect)
        m_rect = *pRect;
    else
        pDC->GetClipBox(&m_rect);
    m_memory = (dwOpt & MDCOPT_TO_MEMORY) != 0 && !m_rect.IsRectEmpty();
    if (!m_memory) {
        Attach(pDC->GetSafeHdc());
        return;
    }
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    // The same logical coordinates as the target.
    SetWindowOrg(m_rect.left, m_rect.top);
    if (dwOpt & MDCOPT_FORCE_BLACK)
        FillSolidRect(&m_rect, RGB(0, 0, 0));
    else if (dwOpt & MDCOPT_FILL_SURFACE)
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
    // Drawing state like the target's.
    SelectObject(pDC->GetCurrentFont());
    SetTextColor(pDC->GetTextColor());
    SetBkColor(pDC->GetBkColor());
    SetBkMode(pDC->GetBkMode());
}

void CExtMemoryDC::__Flush(BOOL bMoveImage)
{
    if (!m_target)
        return;
    if (m_memory) {
        if (bMoveImage)
            m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                             SRCCOPY);
        SelectObject(m_oldBitmap);
        DeleteDC();
    } else {
        Detach();
    }
    m_target = nullptr;
    m_memory = false;
}
