#pragma once
// Scales of the drawing framework: a ruler along the top, a ruler along
// the side, or a dotted grid over the drawing area. A scale follows the
// display context of the drawing it describes (scrolling and zooming with
// it) while keeping the pixel size of its own window; its labels come from
// the number formatters, so they show numbers, times or durations.
#include "uiparts/drawing/drawobject.h"
#include "uiparts/propedit/idnameconvertor.h"

enum DRAWOBJ_SCALE_MODE : int {
    DRAWOBJ_SCALE_HORZ = 0,
    DRAWOBJ_SCALE_VERT = 1,
    DRAWOBJ_SCALE_GRID = 2,
    DRAWOBJ_SCALE_GRID_HORZ_LINES = 3,
};

class CDrawObjectScaleBase : public CDrawObject
{
public:
    CDrawObjectScaleBase();
    ~CDrawObjectScaleBase() override;

    int RecacheUIObjects() override;
    void SetBordersColorIdx(int index);
    void SetTextColorIdx(int index);
    void SetLinesColorIdx(int index);
    void SetPenLinesStyle(int style);
    int GetPenLinesStyle() const { return m_nPenStyle; }

protected:
    static COLORREF Resolve(int index);

    CFont m_font;
    CPen m_pen;
    int m_nPenStyle = PS_SOLID;
    int m_nBordersIdx = 1032;
    int m_nTextIdx = 1016;
    int m_nLinesIdx = COLOR_BTNSHADOW;
    COLORREF m_clrBorders;
    COLORREF m_clrText;
    COLORREF m_clrLines;
};

class CDrawObjectScale : public CDrawObjectScaleBase
{
public:
    explicit CDrawObjectScale(DRAWOBJ_SCALE_MODE mode);
    ~CDrawObjectScale() override;

    void Draw(CDC* dc) override;
    void DrawRect(CDC* dc, const CRect& clip) override;
    CString GetTextFromViewPoint(CPoint point) override;

    void SetScaleDisplayContext(const boost::intrusive_ptr<CDisplayContext>& context) { m_followed = context; }
    void SetUnitSourceSize(double x, double y)
    {
        m_dUnitX = x;
        m_dUnitY = y;
    }
    double GetUnitSourceSizeX() const { return m_dUnitX; }
    double GetUnitSourceSizeY() const { return m_dUnitY; }
    void SetUnitTypeH(const CQorValueType& type) { m_formatH.SetConvertType(type); }
    void SetUnitTypeV(const CQorValueType& type) { m_formatV.SetConvertType(type); }
    void SetDataConverterProp(const CStringDataConvertorProp& prop);
    double GetSourceUnitSizeX() const;
    double GetSourceUnitSizeY() const;

protected:
    // Copies the followed context (without auto zoom); rulers keep the
    // pixel size of their own window.
    void Follow(bool keepOwnSize);
    void DrawHorizontal(CDC* dc);
    void DrawVertical(CDC* dc);
    void DrawGrid(CDC* dc, const CRect& clip);
    template <class Body>
    void WithObjects(CDC* dc, Body&& body);

    boost::intrusive_ptr<CDisplayContext> m_followed;
    DRAWOBJ_SCALE_MODE m_eMode;
    double m_dUnitX = 1.0;
    double m_dUnitY = 1.0;
    CNumericValueToString m_formatH;
    CNumericValueToString m_formatV;
};
