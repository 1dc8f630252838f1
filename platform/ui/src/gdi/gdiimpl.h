#pragma once
// The GDI table: objects (pens, brushes, fonts, bitmaps, regions) and device
// contexts behind their handles, shared by the GDI files.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/gdi.h"

class QPaintDevice;

namespace platform::ui::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette };

struct GdiObj {
    Kind kind;
    bool stock = false;
    // Pen
    int penStyle = PS_SOLID;
    int penWidth = 0;
    COLORREF color = 0;  // pen and brush colour
    // Brush
    UINT brushStyle = BS_SOLID;
    int hatch = 0;
    std::shared_ptr<QImage> pattern;
    int sysColorIndex = -1;  // a system colour brush
    // Font
    LOGFONTW logFont{};
    QFont font;
    // Bitmap: the pixels live in a shared image so a DC and the bitmap see
    // the same memory.
    std::shared_ptr<QImage> image;
    int bitsPerPixel = 32;
    // Region
    QRegion region;
    // The MFC objects that stand for this handle.
    CGdiObject* attached = nullptr;
    std::unique_ptr<CGdiObject> wrapper;
    GdiObj() = default;
    GdiObj(const GdiObj&) = delete;
    GdiObj& operator=(const GdiObj&) = delete;
    ~GdiObj()
    {
        if (wrapper)
            wrapper->m_hObject = nullptr;
    }
};

using ObjRef = std::shared_ptr<GdiObj>;

HGDIOBJ AddObject(ObjRef object);
QFont MakeQFont(const LOGFONTW& lf);
ObjRef GetObj(HGDIOBJ handle);
ObjRef GetObj(HGDIOBJ handle, Kind kind);
// The QColor of a COLORREF (0x00BBGGRR).
QColor Color(COLORREF c);
COLORREF ColorRef(QRgb rgb);

// The saveable state of a DC (SaveDC/RestoreDC).
struct DcState {
    HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hBitmap = nullptr;
    ObjRef pen, brush, font, bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    POINT pos{0, 0};
    int mapMode = MM_TEXT;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    SIZE viewportExt{1, 1};
    SIZE windowExt{1, 1};
    std::optional<QRegion> clip;  // device coordinates
};

enum class DcType { Window, Memory, Info, Printer, Picture };

struct Dc {
    DcType type = DcType::Info;
    HWND hwnd = nullptr;
    QPainter* painter = nullptr;  // a window DC draws with the painter of the paint event
    QPaintDevice* device = nullptr;  // printer or picture device
    std::unique_ptr<QPainter> ownPainter;
    QPoint origin{0, 0};   // device origin inside the painter's coordinates
    QRect bounds;          // the device area (client rectangle), device coordinates
    DcState st;
    std::vector<DcState> saved;
    CDC* attached = nullptr;
    std::unique_ptr<CDC> wrapper;
    int logPixels = 96;
    std::optional<QRegion> systemClip;  // device coordinates: the painted area
    std::shared_ptr<void> printJob;     // a printer DC's job (print.cpp)
    Dc() = default;
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;
    ~Dc()
    {
        if (wrapper)
            wrapper->m_hDC = nullptr;
    }
};

using DcRef = std::shared_ptr<Dc>;
// Selects the objects a new DC starts with (black pen, white brush, system
// font).
void SelectDefaultObjects(Dc& dc);
HDC AddDc(DcRef dc);
DcRef GetDc(HDC handle);
bool RemoveDc(HDC handle);

// Starts drawing on a DC: the painter with the DC's transform, clipping
// and raster operation set up. Invalid (no painter) for a DC that only
// measures.
class Paint {
public:
    explicit Paint(Dc& dc, int rop2 = -1);
    ~Paint();
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;
    QPainter* operator->() { return m_painter; }
    QPainter& operator*() { return *m_painter; }
    explicit operator bool() const { return m_painter != nullptr; }
    // Logical to device (before the DC origin) for the current mapping.
    QTransform Mapping() const;

private:
    Dc& m_dc;
    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_temp;
    bool m_saved = false;
};

// The image a memory DC draws on (its selected bitmap), or null.
QImage* TargetImage(Dc& dc);
// The QFont of the DC's selected font.
QFont DcFont(const Dc& dc);
QPen DcPen(const Dc& dc);
QBrush DcBrush(const Dc& dc, QPointF brushOrigin = {});
QBrush BrushOf(const GdiObj& brush);
QPainter::CompositionMode RopMode(int rop2);
// Applies a raster operation of a blit (SRCCOPY, SRCAND, ...) to the
// destination pixels from a source image (null for pattern-only operations).
bool Blit(Dc& dst, QRect dstRect, const QImage* src, QRect srcRect, DWORD rop);

}  // namespace platform::ui::gdi
