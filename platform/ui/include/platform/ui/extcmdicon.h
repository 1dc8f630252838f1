#pragma once
// Prof-UIS's image classes: CExtBitmap (a 32-bit image with alpha),
// CExtCmdIcon (an icon with its normal, disabled, hover and pressed looks)
// and CExtMemoryDC (drawing off screen, copied to the target when done).
//
// HICON and HBITMAP handles are the GDI layer's bitmaps (gdi.h); an icon's
// transparency is its alpha channel.
#include <memory>

#include "platform/ui/gdi.h"

class CExtPaintManager;

inline constexpr UINT EXT_RT_BITMAP = 2;

class CExtBitmap {
public:
    CExtBitmap();
    CExtBitmap(const CExtBitmap& other);
    virtual ~CExtBitmap();
    CExtBitmap& operator=(const CExtBitmap& other);

    virtual bool AssignFromHICON(HICON hIcon, bool bForceLowColorMode = false);
    virtual bool AssignFromOther(const CExtBitmap& other, bool bEnableThrowException = false);
    virtual void Empty();
    virtual bool IsEmpty() const;
    CSize GetSize() const;

    // A bitmap of that size filled with one colour and alpha.
    bool FromColor(COLORREF clr, const SIZE& dimension, BYTE nAlpha = 255, bool bEnableThrowException = false);
    // Fills a rectangle of the bitmap (pixels replaced, alpha included).
    void ColorRect(COLORREF clr, const RECT& rcFill, BYTE nAlpha = 255);
    bool FromGradient(COLORREF clrLeft, COLORREF clrRight, bool bHorz, const SIZE& dimension, UINT nCountOfSteps = 256,
                      BYTE nAlphaLeft = 255, BYTE nAlphaRight = 255, bool bEnableThrowException = false);
    // A copy of a GDI bitmap (or of part of it); a bitmap without alpha is opaque.
    bool FromBitmap(HBITMAP hBitmap, bool bEnableThrowException = false, bool bNoAdjustAlpha = false);
    bool FromBitmap(HBITMAP hBitmap, LPCRECT pRectBitmapSrc, bool bEnableThrowException, bool bNoAdjustAlpha);
    bool FromBitmap(const CExtBitmap& other, LPCRECT pRectBitmapSrc, bool bEnableThrowException = false);
    // What the DC shows in the rectangle now.
    bool FromSurface(HDC hDC, const RECT& rcSrc, bool bEnableThrowException = false);
    // A bitmap of the registered resources (resources.h), by id.
    bool LoadBMP_Resource(LPCWSTR sResourceID, LPCWSTR sResourceType = MAKEINTRESOURCEW(EXT_RT_BITMAP),
                          HINSTANCE hInst = nullptr, bool bMake32 = false, bool bEnableThrowException = false);
    bool LoadBMP_File(LPCWSTR strFilePath, bool bMake32 = false, bool bEnableThrowException = false,
                      bool bResourceFormat = false);
    bool Make32(bool bEnableThrowException = false);
    bool Scale(INT nWidth, INT nHeight);
    bool FlipHorizontal(LPCRECT pRectFlip = nullptr);
    bool FlipVertical(LPCRECT pRectFlip = nullptr);

    // An icon or a GDI bitmap made from the image, owned by the caller.
    // clrTransparent other than -1 makes that colour transparent too.
    virtual HICON CreateHICON(bool bReplaceSysColors = true, COLORREF clrTransparent = COLORREF(-1)) const;
    HBITMAP CreateBitmap(HDC hDC, bool bCreateDDB) const;
    HBITMAP CreateBitmap(bool bCreateDDB) const;

    // Pixels: COLORREF and alpha.
    COLORREF GetPixel(int x, int y, BYTE* pAlpha = nullptr) const;
    bool SetPixel(int x, int y, COLORREF clr, BYTE nAlpha = 255);
    // Greys the image (keeping alpha), or paints it in one colour.
    void MakeMono(COLORREF clrMono = COLORREF(-1), LPCRECT pRect = nullptr);
    // Pixels within the tolerance of `clr` get the alpha `nAlpha`.
    void AlphaColor(COLORREF clr, COLORREF clrTolerance, BYTE nAlpha, LPCRECT pRect = nullptr);
    // Hue, luminance and saturation changes in percent (-100..100) over the
    // image or a part of it.
    bool AdjustHLS(COLORREF clrTransparent = COLORREF(-1), COLORREF clrTolerance = RGB(0, 0, 0), double percentH = 0.0,
                   double percentL = 0.0, double percentS = 0.0, LPCRECT pRect = nullptr);
    // Recolours the image (or a part of it) pixel by pixel. nMode 0 moves
    // hue (degrees), saturation and lightness (percent); nMode 1 sets hue
    // and saturation and moves lightness. Lightness then stays within
    // [fMinValue, fMaxValue] (0..255); visible pixels take an alpha within
    // [fMinAlpha, fMaxAlpha] (their own scaled by fMaxAlpha / 255); pixels
    // with an alpha at or below fAlphaThreshold are left as they are.
    bool ProcessBitmapHSL(INT nMode, double fHue, double fSaturation, double fLightness, double fMaxValue,
                          double fMinValue, double fMaxAlpha, double fMinAlpha, double fAlphaThreshold = 0.0,
                          LPCRECT pRect = nullptr);

    // Copies the image (alpha ignored) into the destination.
    int Draw(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, int nSrcX, int nSrcY, int nSrcWidth,
             int nSrcHeight, DWORD dwRop = SRCCOPY) const;
    int Draw(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, DWORD dwRop = SRCCOPY) const;
    int Draw(HDC hDC, const RECT& rcDst, const RECT& rcSrc, DWORD dwRop = SRCCOPY) const;
    int Draw(HDC hDC, const RECT& rcDst, DWORD dwRop = SRCCOPY) const;
    // Blends the image over the destination by its alpha and nSCA.
    int AlphaBlend(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, int nSrcX, int nSrcY, int nSrcWidth,
                   int nSrcHeight, BYTE nSCA = 0xFF) const;
    int AlphaBlend(HDC hDC, int nDstX, int nDstY, int nDstWidth, int nDstHeight, BYTE nSCA = 0xFF) const;
    int AlphaBlend(HDC hDC, const RECT& rcDst, const RECT& rcSrc, BYTE nSCA = 0xFF) const;
    int AlphaBlend(HDC hDC, const RECT& rcDst, BYTE nSCA = 0xFF) const;

    struct Data;
    const Data* GetData() const { return m_data.get(); }
    Data* GetData() { return m_data.get(); }

private:
    std::unique_ptr<Data> m_data;
};

// Prof-UIS's bitmap that also reads PNG: here every format is read.
class CExtSkinBitmap : public CExtBitmap {
public:
    bool LoadImage_File(LPCWSTR strFilePath, bool bMake32 = false, bool bEnableThrowException = false)
    {
        return LoadBMP_File(strFilePath, bMake32, bEnableThrowException);
    }
};

class CExtCmdIcon {
public:
    enum e_paint_type_t {
        __PAINT_NORMAL = 0,
        __PAINT_DISABLED = 1,
        __PAINT_HOVER = 2,
        __PAINT_PRESSED = 3,
        __PAINT_INVISIBLE = 4,
    };

    CExtBitmap m_bmpNormal, m_bmpDisabled, m_bmpHover, m_bmpPressed;
    DWORD m_dwFlags = 0;

    CExtCmdIcon();
    CExtCmdIcon(const CExtCmdIcon& other);
    virtual ~CExtCmdIcon();
    CExtCmdIcon& operator=(const CExtCmdIcon& other);

    virtual void AssignFromOther(const CExtCmdIcon& other);
    // bCreateCopy false: the icon is taken over (destroyed here).
    virtual void AssignFromHICON(HICON hIcon, bool bCreateCopy, bool bForceLowColorMode = false);
    // bCloneBitmap false: the bitmap is taken over (deleted here).
    virtual void AssignFromHBITMAP(HBITMAP hBitmap, COLORREF clrTransparent = COLORREF(-1),
                                   LPCRECT pRectBitmapSrc = nullptr, bool bCloneBitmap = true);
    virtual bool IsEmpty() const;
    virtual void Empty();
    virtual CSize GetSize() const;
    operator CSize() const { return GetSize(); }
    virtual void OnEmptyGeneratedBitmaps();
    // The disabled, hover and pressed looks follow the paint manager's
    // colours again (they are made anew when next asked for).
    void SyncSysColors(CExtPaintManager* pPM = nullptr);
    virtual bool Scale(const SIZE& newSize);
    virtual bool CreateScaledCopy(const CExtCmdIcon& other, const SIZE& newSize);
    virtual bool CreateEmptyIcon(CExtPaintManager* pPM, COLORREF clrTransparent = COLORREF(-1),
                                 CSize sizeIcon = CSize(16, 16));
    virtual HICON ExtractHICON(bool bReplaceSysColors = true, COLORREF clrTransparent = COLORREF(-1)) const;
    // The look for a paint type (disabled, hover and pressed made from the
    // normal one when not set).
    virtual CExtBitmap& GetBitmap(e_paint_type_t ePT = __PAINT_NORMAL, CExtPaintManager* pPM = nullptr);
    const CExtBitmap& GetBitmap(e_paint_type_t ePT = __PAINT_NORMAL, CExtPaintManager* pPM = nullptr) const;

    void Paint(CExtPaintManager* pPM, HDC hDC, const RECT& rc, e_paint_type_t ePT = __PAINT_NORMAL,
               BYTE nSCA = 255) const;
    // nDX, nDY -1: the icon's own size.
    virtual void Paint(CExtPaintManager* pPM, HDC hDC, INT nX, INT nY, INT nDX, INT nDY,
                       e_paint_type_t ePT = __PAINT_NORMAL, BYTE nSCA = 255) const;
    // The icon's shape in one colour, shaded by the icon's own brightness.
    virtual void PaintAccentColorized(CExtPaintManager* pPM, HDC hDC, COLORREF clrAccent, INT nX, INT nY, INT nDX = -1,
                                      INT nDY = -1, BYTE nSCA = 255);
    // The icon's shape in one flat colour.
    virtual void PaintAccentMono(CExtPaintManager* pPM, HDC hDC, COLORREF clrAccent, INT nX, INT nY, INT nDX = -1,
                                 INT nDY = -1, BYTE nSCA = 255);

private:
    mutable CExtBitmap m_generated[4];
};

// Drawing off screen: the memory DC covers the rectangle (the target's clip
// box by default) with the same coordinates; what was drawn goes to the
// target when the object is destroyed (or at __Flush).
class CExtMemoryDC : public CDC {
public:
    enum eOptFlags : DWORD {
        MDCOPT_TO_MEMORY = 0x001,
        MDCOPT_FILL_SURFACE = 0x002,  // starts with what the target shows
        MDCOPT_FORCE_BLACK = 0x004,   // starts black
        MDCOPT_FORCE_DIB = 0x008,
        MDCOPT_NO_COPY_OPT = 0x010,
        MDCOPT_FILL_BITS = 0x020,
        MDCOPT_RTL_COMPATIBILITY = 0x040,
        MDCOPT_DEFAULT = MDCOPT_TO_MEMORY | MDCOPT_FILL_SURFACE,
    };
    CExtMemoryDC(CDC* pDC = nullptr, const RECT* pRect = nullptr, DWORD dwOpt = MDCOPT_DEFAULT);
    ~CExtMemoryDC() override;
    void __InitMemoryDC(CDC* pDC, const RECT* pRect = nullptr, DWORD dwOpt = MDCOPT_DEFAULT);
    void __Flush(BOOL bMoveImage = TRUE);
    CRect& __GetDrawRect() { return m_rect; }
    bool __IsMemDC() const { return m_memory; }
    CExtMemoryDC* operator->() { return this; }
    operator CExtMemoryDC*() { return this; }

private:
    CDC* m_target = nullptr;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CRect m_rect;
    bool m_memory = false;
};
