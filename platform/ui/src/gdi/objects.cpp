// The GDI object table and the pens, brushes, fonts, bitmaps and regions in
// it, with their MFC classes.
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <unordered_map>

#include "../internal.h"
#include "gdiimpl.h"
#include "platform/lasterror.h"
#include "platform/ui/resources.h"

namespace platform::ui::gdi {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, ObjRef> objects;
    std::unordered_map<std::uintptr_t, DcRef> dcs;
    std::uintptr_t next = 0x40000;
};

Table& Objects()
{
    static Table* table = new Table;  // outlives every static that may still hold handles
    return *table;
}

std::uintptr_t Key(const void* h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace

HGDIOBJ AddObject(ObjRef object)
{
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    std::uintptr_t id = t.next;
    t.next += 4;
    t.objects.emplace(id, std::move(object));
    return reinterpret_cast<HGDIOBJ>(id);
}

ObjRef GetObj(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(Key(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

ObjRef GetObj(HGDIOBJ handle, Kind kind)
{
    // A system colour index + 1 stands for that colour's brush, as Windows
    // accepts in FillRect and class backgrounds.
    auto small = Key(handle);
    if (kind == Kind::Brush && small >= 1 && small <= 31)
        return GetObj(::GetSysColorBrush(static_cast<int>(small - 1)), Kind::Brush);
    ObjRef o = GetObj(handle);
    return o && o->kind == kind ? o : nullptr;
}

HDC AddDc(DcRef dc)
{
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    std::uintptr_t id = t.next;
    t.next += 4;
    t.dcs.emplace(id, std::move(dc));
    return reinterpret_cast<HDC>(id);
}

DcRef GetDc(HDC handle)
{
    if (!handle)
        return nullptr;
    Table& t = Objects();
    std::lock_guard lock(t.mutex);
    auto it = t.dcs.find(Key(handle));
    return it == t.dcs.end() ? nullptr : it->second;
}

bool RemoveDc(HDC handle)
{
    DcRef removed;
    {
        Table& t = Objects();
        std::lock_guard lock(t.mutex);
        auto it = t.dcs.find(Key(handle));
        if (it == t.dcs.end())
            return false;
        removed = std::move(it->second);
        t.dcs.erase(it);
    }
    if (removed->wrapper)
        removed->wrapper->m_hDC = nullptr;
    if (removed->attached)
        removed->attached->m_hDC = nullptr;
    return true;
}

QColor Color(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ColorRef(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

bool IsGdiObject(HGDIOBJ object) { return GetObj(object) != nullptr; }

namespace {

QString FaceFor(const std::wstring& face, BYTE pitchAndFamily)
{
    std::wstring f;
    for (wchar_t c : face)
        f.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
    static const wchar_t* const mono[] = {L"courier new", L"courier", L"lucida console", L"consolas", L"fixedsys",
                                          L"terminal", L"system fixed"};
    static const wchar_t* const serif[] = {L"times new roman", L"times", L"georgia", L"ms serif"};
    for (const wchar_t* m : mono)
        if (f == m)
            return QStringLiteral("Liberation Mono");
    for (const wchar_t* s : serif)
        if (f == s)
            return QStringLiteral("Liberation Serif");
    if (f.empty() && (pitchAndFamily & 0x3) == FIXED_PITCH)
        return QStringLiteral("Liberation Mono");
    // The Windows dialog and interface fonts, and anything unknown.
    return QStringLiteral("Liberation Sans");
}

}  // namespace

QFont MakeQFont(const LOGFONTW& lf)
{
    QFont font(FaceFor(lf.lfFaceName, lf.lfPitchAndFamily));
    int height = lf.lfHeight;
    int pixels;
    if (height < 0)
        pixels = -height;
    else if (height > 0)
        pixels = std::max(1, (height * 100 + 56) / 112);  // cell height to character height
    else
        pixels = 11;
    font.setPixelSize(std::max(1, pixels));
    int weight = lf.lfWeight == 0 ? FW_NORMAL : static_cast<int>(lf.lfWeight);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

ObjRef NewObj(Kind kind)
{
    auto o = std::make_shared<GdiObj>();
    o->kind = kind;
    return o;
}

HFONT StockFont(const wchar_t* face, int height, int weight)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    auto o = NewObj(Kind::Font);
    o->logFont = lf;
    o->font = MakeQFont(lf);
    o->stock = true;
    return AddObject(o);
}

HGDIOBJ StockBrush(COLORREF c, UINT style = BS_SOLID)
{
    auto o = NewObj(Kind::Brush);
    o->color = c;
    o->brushStyle = style;
    o->stock = true;
    return AddObject(o);
}

HGDIOBJ StockPen(COLORREF c, int style = PS_SOLID)
{
    auto o = NewObj(Kind::Pen);
    o->color = c;
    o->penStyle = style;
    o->stock = true;
    return AddObject(o);
}

}  // namespace

}  // namespace platform::ui::gdi

using namespace platform::ui::gdi;

HGDIOBJ GetStockObject(int index)
{
    static HGDIOBJ stock[20] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        stock[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
        stock[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
        stock[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
        stock[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
        stock[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
        stock[NULL_BRUSH] = StockBrush(0, BS_NULL);
        stock[WHITE_PEN] = StockPen(RGB(255, 255, 255));
        stock[BLACK_PEN] = StockPen(RGB(0, 0, 0));
        stock[NULL_PEN] = StockPen(0, PS_NULL);
        stock[OEM_FIXED_FONT] = StockFont(L"Terminal", -12, FW_NORMAL);
        stock[ANSI_FIXED_FONT] = StockFont(L"Courier", -13, FW_NORMAL);
        stock[ANSI_VAR_FONT] = StockFont(L"MS Sans Serif", -11, FW_NORMAL);
        stock[SYSTEM_FONT] = StockFont(L"System", -13, FW_BOLD);
        stock[DEVICE_DEFAULT_FONT] = stock[SYSTEM_FONT];
        auto palette = std::make_shared<GdiObj>();
        palette->kind = Kind::Palette;
        palette->stock = true;
        stock[DEFAULT_PALETTE] = AddObject(palette);
        stock[SYSTEM_FIXED_FONT] = StockFont(L"Fixedsys", -13, FW_NORMAL);
        stock[DEFAULT_GUI_FONT] = StockFont(L"MS Shell Dlg", -11, FW_NORMAL);
        stock[DC_BRUSH] = StockBrush(RGB(255, 255, 255));
        stock[DC_PEN] = StockPen(RGB(0, 0, 0));
    });
    if (index < 0 || index >= 20 || index == 9)
        return nullptr;
    return stock[index];
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Pen;
    o->penStyle = style;
    o->penWidth = std::max(width, 0);
    o->color = color & 0x00FFFFFF;
    return AddObject(o);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    if (!brush || brush->lbStyle != BS_SOLID) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The alternate style is a cosmetic one: one pixel wide.
    int w = (static_cast<int>(style) & PS_STYLE_MASK) == PS_ALTERNATE ? 1 : static_cast<int>(std::min<DWORD>(width, 0x7FFF));
    return CreatePen(static_cast<int>(style & 0xFFFF), w, brush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Brush;
    o->color = color & 0x00FFFFFF;
    return AddObject(o);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Brush;
    o->brushStyle = BS_HATCHED;
    o->hatch = hatch;
    o->color = color & 0x00FFFFFF;
    return AddObject(o);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    ObjRef b = GetObj(bitmap, Kind::Bitmap);
    if (!b) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Brush;
    o->brushStyle = BS_PATTERN;
    o->pattern = std::make_shared<QImage>(b->image->copy());
    return AddObject(o);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_NULL: return CreateSolidBrush(0) ? GetStockObject(NULL_BRUSH) : nullptr;
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return CreateSolidBrush(brush->lbColor);
    }
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Font;
    o->logFont = *font;
    o->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    o->font = MakeQFont(o->logFont);
    return AddObject(o);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

namespace {

HBITMAP NewBitmap(int width, int height, int bpp, QImage::Format format)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Bitmap;
    o->image = std::make_shared<QImage>(width, height, format);
    if (o->image->isNull()) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    o->image->fill(bpp == 1 ? Qt::black : QColor(0, 0, 0, format == QImage::Format_RGB32 ? 255 : 0));
    o->bitsPerPixel = bpp;
    return AddObject(o);
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    (void)planes;
    int bpp = static_cast<int>(bitsPerPixel);
    HBITMAP h = NewBitmap(width, height, bpp == 1 ? 1 : 32, bpp == 32 ? QImage::Format_ARGB32_Premultiplied
                                                                       : QImage::Format_RGB32);
    if (!h || !bits)
        return h;
    QImage& img = *GetObj(h)->image;
    auto* in = static_cast<const BYTE*>(bits);
    // Rows of CreateBitmap's data are padded to 16 bits.
    int stride = ((width * bpp + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = in + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x) {
            QRgb px;
            switch (bpp) {
            case 1: px = (row[x / 8] & (0x80 >> (x % 8))) ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
            case 24: px = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32: px = qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]); break;
            default: px = qRgb(0, 0, 0); break;
            }
            img.setPixel(x, y, px);
        }
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return NewBitmap(width, height, 32, QImage::Format_RGB32);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    if (!info)
        return nullptr;
    int width = info->bmiHeader.biWidth;
    int height = std::abs(info->bmiHeader.biHeight);
    int bpp = info->bmiHeader.biBitCount;
    HBITMAP h = NewBitmap(width, height, bpp == 32 ? 32 : 24,
                          bpp == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (h && bits)
        *bits = bpp == 32 ? GetObj(h)->image->bits() : nullptr;
    return h;
}

// --- regions
namespace {

HRGN NewRegion(const QRegion& r)
{
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Region;
    o->region = r;
    return AddObject(o);
}

int RegionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect Rect(int l, int t, int r, int b) { return QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1)); }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return NewRegion(QRegion(Rect(left, top, right, bottom))); }
HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return NewRegion(QRegion(Rect(left, top, right, bottom), QRegion::Ellipse));
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(Rect(left, top, right, bottom)), width / 2.0, height / 2.0);
    return NewRegion(QRegion(path.toFillPolygon().toPolygon()));
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return NewRegion(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode)
{
    ObjRef d = GetObj(dst, Kind::Region);
    ObjRef a = GetObj(src1, Kind::Region);
    ObjRef b = mode == RGN_COPY ? a : GetObj(src2, Kind::Region);
    if (!d || !a || !b)
        return RGN_ERROR;
    switch (mode) {
    case RGN_AND: d->region = a->region.intersected(b->region); break;
    case RGN_OR: d->region = a->region.united(b->region); break;
    case RGN_XOR: d->region = a->region.xored(b->region); break;
    case RGN_DIFF: d->region = a->region.subtracted(b->region); break;
    case RGN_COPY: d->region = a->region; break;
    default: return RGN_ERROR;
    }
    return RegionType(d->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    ObjRef r = GetObj(region, Kind::Region);
    if (!r)
        return FALSE;
    r->region = QRegion(Rect(left, top, right, bottom));
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    ObjRef r = GetObj(region, Kind::Region);
    if (!r)
        return RGN_ERROR;
    r->region.translate(dx, dy);
    return RegionType(r->region);
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    ObjRef r = GetObj(region, Kind::Region);
    if (!r || !rect)
        return RGN_ERROR;
    QRect b = r->region.boundingRect();
    *rect = r->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RegionType(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    ObjRef r = GetObj(region, Kind::Region);
    return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    ObjRef r = GetObj(region, Kind::Region);
    return r && rect && r->region.intersects(Rect(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    ObjRef ra = GetObj(a, Kind::Region);
    ObjRef rb = GetObj(b, Kind::Region);
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

BOOL DeleteObject(HGDIOBJ object)
{
    ObjRef removed;
    {
        Table& t = Objects();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(Key(object));
        if (it == t.objects.end())
            return FALSE;
        if (it->second->stock)
            return TRUE;  // stock objects are never deleted
        removed = std::move(it->second);
        t.objects.erase(it);
    }
    // A DC that still has the object selected keeps drawing with it.
    if (removed->wrapper)
        removed->wrapper->m_hObject = nullptr;
    if (removed->attached)
        removed->attached->m_hObject = nullptr;
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    ObjRef o = GetObj(object);
    if (!o)
        return 0;
    switch (o->kind) {
    case Kind::Pen: {
        if (!buffer)
            return sizeof(LOGPEN);
        if (size < static_cast<int>(sizeof(LOGPEN)))
            return 0;
        LOGPEN lp{static_cast<UINT>(o->penStyle), POINT{o->penWidth, 0}, o->color};
        std::memcpy(buffer, &lp, sizeof lp);
        return sizeof(LOGPEN);
    }
    case Kind::Brush: {
        if (!buffer)
            return sizeof(LOGBRUSH);
        if (size < static_cast<int>(sizeof(LOGBRUSH)))
            return 0;
        COLORREF color = o->sysColorIndex >= 0 ? ::GetSysColor(o->sysColorIndex) : o->color;
        LOGBRUSH lb{o->brushStyle, color, static_cast<ULONG_PTR>(o->hatch)};
        std::memcpy(buffer, &lb, sizeof lb);
        return sizeof(LOGBRUSH);
    }
    case Kind::Font: {
        if (!buffer)
            return sizeof(LOGFONTW);
        int n = std::min<int>(size, sizeof(LOGFONTW));
        std::memcpy(buffer, &o->logFont, static_cast<std::size_t>(n));
        return n;
    }
    case Kind::Bitmap: {
        if (!buffer)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        BITMAP bm{};
        bm.bmWidth = o->image->width();
        bm.bmHeight = o->image->height();
        bm.bmBitsPixel = static_cast<WORD>(o->bitsPerPixel);
        bm.bmPlanes = 1;
        bm.bmWidthBytes = ((bm.bmWidth * o->bitsPerPixel + 15) / 16) * 2;
        std::memcpy(buffer, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    default:
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ object)
{
    if (ObjRef o = GetObj(object)) {
        switch (o->kind) {
        case Kind::Pen: return OBJ_PEN;
        case Kind::Brush: return OBJ_BRUSH;
        case Kind::Font: return OBJ_FONT;
        case Kind::Bitmap: return OBJ_BITMAP;
        case Kind::Region: return OBJ_REGION;
        case Kind::Palette: return OBJ_PAL;
        }
    }
    if (DcRef d = GetDc(reinterpret_cast<HDC>(object)))
        return d->type == DcType::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    ObjRef b = GetObj(bitmap, Kind::Bitmap);
    if (!b || !bits)
        return 0;
    QImage img = b->image->convertToFormat(QImage::Format_ARGB32);
    LONG total = static_cast<LONG>(img.width()) * img.height() * 4;
    LONG n = std::min(size, total);
    std::memcpy(bits, img.constBits(), static_cast<std::size_t>(n));
    return n;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT)
{
    ObjRef b = GetObj(bitmap, Kind::Bitmap);
    if (!b || !info)
        return 0;
    const QImage& img = *b->image;
    if (!bits) {
        info->bmiHeader.biWidth = img.width();
        info->bmiHeader.biHeight = img.height();
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = 32;
        info->bmiHeader.biCompression = BI_RGB;
        info->bmiHeader.biSizeImage = static_cast<DWORD>(img.width() * img.height() * 4);
        return img.height();
    }
    bool bottomUp = info->bmiHeader.biHeight > 0;
    int height = img.height();
    auto* out = static_cast<BYTE*>(bits);
    UINT done = 0;
    for (UINT line = start; line < start + lines && static_cast<int>(line) < height; ++line, ++done) {
        int y = bottomUp ? height - 1 - static_cast<int>(line) : static_cast<int>(line);
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            BYTE* px = out + (static_cast<std::size_t>(done) * static_cast<std::size_t>(img.width()) + static_cast<std::size_t>(x)) * 4;
            px[0] = static_cast<BYTE>(qBlue(p));
            px[1] = static_cast<BYTE>(qGreen(p));
            px[2] = static_cast<BYTE>(qRed(p));
            px[3] = static_cast<BYTE>(qAlpha(p));
        }
    }
    return static_cast<int>(done);
}

// --- icons: an HICON is a bitmap handle of the GDI table holding the image
HICON CopyIcon(HICON icon)
{
    ObjRef b = GetObj(reinterpret_cast<HGDIOBJ>(icon), Kind::Bitmap);
    if (!b)
        return nullptr;
    auto o = std::make_shared<GdiObj>();
    o->kind = Kind::Bitmap;
    o->image = std::make_shared<QImage>(b->image->copy());
    return reinterpret_cast<HICON>(AddObject(o));
}

BOOL DestroyIcon(HICON icon) { return DeleteObject(reinterpret_cast<HGDIOBJ>(icon)); }

// --- the MFC classes
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

namespace platform::ui {
HGDIOBJ SafeGdiHandle(const CGdiObject* object) { return object ? object->m_hObject : nullptr; }
}  // namespace platform::ui

CGdiObject::operator HGDIOBJ() const { return platform::ui::SafeGdiHandle(this); }
HGDIOBJ CGdiObject::GetSafeHandle() const { return platform::ui::SafeGdiHandle(this); }

namespace {

CGdiObject* WrapperFor(HGDIOBJ h)
{
    ObjRef o = GetObj(h);
    if (!o)
        return nullptr;
    if (o->attached)
        return o->attached;
    if (!o->wrapper) {
        CGdiObject* w;
        switch (o->kind) {
        case Kind::Pen: w = new CPen; break;
        case Kind::Brush: w = new CBrush; break;
        case Kind::Font: w = new CFont; break;
        case Kind::Bitmap: w = new CBitmap; break;
        case Kind::Region: w = new CRgn; break;
        default: w = new CGdiObject; break;
        }
        w->m_hObject = h;
        o->wrapper.reset(w);
    }
    return o->wrapper.get();
}

}  // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return WrapperFor(hObject); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    ObjRef o = GetObj(hObject);
    if (!o || m_hObject)
        return FALSE;
    m_hObject = hObject;
    o->attached = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (ObjRef o = GetObj(h); o && o->attached == this)
        o->attached = nullptr;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    HGDIOBJ h = Detach();
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }
BOOL CGdiObject::CreateStockObject(int nIndex)
{
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h)
        return FALSE;
    m_hObject = h;
    return TRUE;
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
CPen* CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(WrapperFor(hPen)); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
BOOL CPen::CreatePenIndirect(LOGPEN* lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    return Attach(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(std::max(nWidth, 0)), pLogBrush,
                                 static_cast<DWORD>(std::max(nStyleCount, 0)), lpStyle));
}
int CPen::GetLogPen(LOGPEN* pLogPen) { return ::GetObjectW(m_hObject, sizeof(LOGPEN), pLogPen); }

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(WrapperFor(hBrush)); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) { return Attach(::CreatePatternBrush(pBitmap->m_hObject)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::CreateSolidBrush(::GetSysColor(nIndex))); }
int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) { return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), pLogBrush); }

CFont* CFont::FromHandle(HFONT hFont) { return static_cast<CFont*>(WrapperFor(hFont)); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirectW(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCWSTR lpszFacename)
{
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}
BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC)
{
    LOGFONTW lf{};
    lf.lfHeight = nPointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName)
        std::wcsncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    LOGFONTW lf = *lpLogFont;
    int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // Tenths of a point to pixels, rounded like MulDiv.
    lf.lfHeight = -std::abs(::MulDiv(lf.lfHeight, dpi, 720));
    return CreateFontIndirect(&lf);
}
int CFont::GetLogFont(LOGFONT* pLogFont) { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), pLogFont); }

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(WrapperFor(hBitmap)); }
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    const platform::ui::BitmapResource* res = platform::ui::FindBitmap(nIDResource);
    if (!res || !res->pixels || res->width <= 0 || res->height <= 0)
        return FALSE;
    HBITMAP h = ::CreateCompatibleBitmap(nullptr, res->width, res->height);
    if (!h)
        return FALSE;
    QImage& img = *GetObj(h)->image;
    img = QImage(reinterpret_cast<const uchar*>(res->pixels), res->width, res->height, res->width * 4,
                 QImage::Format_ARGB32)
              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Attach(h);
}
BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName)
{
    if (IS_INTRESOURCE(lpszResourceName))
        return LoadBitmap(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
    return FALSE;
}
int CBitmap::GetBitmap(BITMAP* pBitMap) { return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitMap); }
CSize CBitmap::GetBitmapDimension() const
{
    ObjRef b = GetObj(m_hObject, Kind::Bitmap);
    return b ? CSize(b->image->width(), b->image->height()) : CSize();
}
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return static_cast<DWORD>(::GetBitmapBits(m_hObject, static_cast<LONG>(dwCount), lpBits));
}

CRgn* CRgn::FromHandle(HRGN hRgn) { return static_cast<CRgn*>(WrapperFor(hRgn)); }
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    return Attach(::CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(m_hObject, x1, y1, x2, y2); }
void CRgn::SetRectRgn(LPCRECT lpRect) { ::SetRectRgn(m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(m_hObject, pRgn1 ? pRgn1->m_hObject : nullptr, pRgn2 ? pRgn2->m_hObject : nullptr,
                        nCombineMode);
}
int CRgn::CopyRgn(const CRgn* pRgnSrc) { return ::CombineRgn(m_hObject, pRgnSrc->m_hObject, nullptr, RGN_COPY); }
BOOL CRgn::EqualRgn(const CRgn* pRgn) const { return ::EqualRgn(m_hObject, pRgn->m_hObject); }
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(m_hObject, x, y); }
int CRgn::OffsetRgn(POINT point) { return ::OffsetRgn(m_hObject, point.x, point.y); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(m_hObject, lpRect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(m_hObject, x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return ::PtInRegion(m_hObject, point.x, point.y); }
BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(m_hObject, lpRect); }
