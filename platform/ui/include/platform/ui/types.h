#pragma once
// CPoint, CSize and CRect: the geometry classes the window code is written
// with. They are the Win32 POINT, SIZE and RECT with helpers; a CRect's right
// and bottom edges are exclusive, as everywhere in Win32.
#include <algorithm>

#include "platform/wintypes.h"

class CSize;
class CRect;

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPINT = int*;
using LPBOOL = BOOL*;

class CPoint : public POINT {
public:
    constexpr CPoint() noexcept : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) noexcept : POINT{x0, y0} {}
    constexpr CPoint(POINT p) noexcept : POINT(p) {}
    constexpr CPoint(SIZE s) noexcept : POINT{s.cx, s.cy} {}
    // The low word is x and the high word y, as in a mouse message's lParam.
    explicit constexpr CPoint(LPARAM packed) noexcept
        : POINT{static_cast<short>(LOWORD(static_cast<DWORD_PTR>(packed))),
                static_cast<short>(HIWORD(static_cast<DWORD_PTR>(packed)))}
    {
    }

    constexpr void SetPoint(int x0, int y0) noexcept { x = x0; y = y0; }
    constexpr void Offset(int dx, int dy) noexcept { x += dx; y += dy; }
    constexpr void Offset(POINT p) noexcept { Offset(p.x, p.y); }
    constexpr void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }

    constexpr bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
    constexpr bool operator!=(POINT p) const noexcept { return !(*this == p); }
    constexpr CPoint& operator+=(SIZE s) noexcept { Offset(s); return *this; }
    constexpr CPoint& operator-=(SIZE s) noexcept { x -= s.cx; y -= s.cy; return *this; }
    constexpr CPoint& operator+=(POINT p) noexcept { Offset(p); return *this; }
    constexpr CPoint& operator-=(POINT p) noexcept { x -= p.x; y -= p.y; return *this; }
    constexpr CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
    constexpr CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
    constexpr CPoint operator-() const noexcept { return CPoint(-x, -y); }
    CSize operator-(POINT p) const noexcept;
    CRect operator+(const RECT& r) const noexcept;
    CRect operator-(const RECT& r) const noexcept;
};

class CSize : public SIZE {
public:
    constexpr CSize() noexcept : SIZE{0, 0} {}
    constexpr CSize(int cx0, int cy0) noexcept : SIZE{cx0, cy0} {}
    constexpr CSize(SIZE s) noexcept : SIZE(s) {}
    constexpr CSize(POINT p) noexcept : SIZE{p.x, p.y} {}
    explicit constexpr CSize(DWORD packed) noexcept
        : SIZE{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))}
    {
    }

    constexpr void SetSize(int cx0, int cy0) noexcept { cx = cx0; cy = cy0; }
    constexpr bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
    constexpr bool operator!=(SIZE s) const noexcept { return !(*this == s); }
    constexpr CSize& operator+=(SIZE s) noexcept { cx += s.cx; cy += s.cy; return *this; }
    constexpr CSize& operator-=(SIZE s) noexcept { cx -= s.cx; cy -= s.cy; return *this; }
    constexpr CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
    constexpr CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
    constexpr CSize operator-() const noexcept { return CSize(-cx, -cy); }
    constexpr CPoint operator+(POINT p) const noexcept { return CPoint(cx + p.x, cy + p.y); }
    constexpr CPoint operator-(POINT p) const noexcept { return CPoint(cx - p.x, cy - p.y); }
};

inline CSize CPoint::operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }

class CRect : public RECT {
public:
    constexpr CRect() noexcept : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) noexcept : RECT(r) {}
    constexpr CRect(const RECT* r) noexcept : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    constexpr CRect(POINT p, SIZE s) noexcept : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight) noexcept
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    constexpr int Width() const noexcept { return right - left; }
    constexpr int Height() const noexcept { return bottom - top; }
    constexpr CSize Size() const noexcept { return CSize(Width(), Height()); }
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    constexpr CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator LPRECT() noexcept { return this; }
    operator const RECT*() const noexcept { return this; }

    constexpr bool IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(POINT p) const noexcept { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr bool EqualRect(const RECT* r) const noexcept
    {
        return r && left == r->left && top == r->top && right == r->right && bottom == r->bottom;
    }

    constexpr void SetRect(int l, int t, int r, int b) noexcept { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRect(POINT tl, POINT br) noexcept { SetRect(tl.x, tl.y, br.x, br.y); }
    constexpr void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    constexpr void CopyRect(const RECT* r) noexcept { if (r) SetRect(r->left, r->top, r->right, r->bottom); }
    constexpr void NormalizeRect() noexcept
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    constexpr void InflateRect(int dx, int dy) noexcept { left -= dx; top -= dy; right += dx; bottom += dy; }
    constexpr void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
    constexpr void InflateRect(const RECT* r) noexcept
    {
        left -= r->left; top -= r->top; right += r->right; bottom += r->bottom;
    }
    constexpr void InflateRect(int l, int t, int r, int b) noexcept { left -= l; top -= t; right += r; bottom += b; }
    constexpr void DeflateRect(int dx, int dy) noexcept { InflateRect(-dx, -dy); }
    constexpr void DeflateRect(SIZE s) noexcept { InflateRect(-s.cx, -s.cy); }
    constexpr void DeflateRect(const RECT* r) noexcept
    {
        left += r->left; top += r->top; right -= r->right; bottom -= r->bottom;
    }
    constexpr void DeflateRect(int l, int t, int r, int b) noexcept { left += l; top += t; right -= r; bottom -= b; }
    constexpr void OffsetRect(int dx, int dy) noexcept { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
    constexpr void MoveToX(int x) noexcept { right = Width() + x; left = x; }
    constexpr void MoveToY(int y) noexcept { bottom = Height() + y; top = y; }
    constexpr void MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
    constexpr void MoveToXY(POINT p) noexcept { MoveToXY(p.x, p.y); }

    // Empty (all zero) and FALSE when the rectangles do not overlap.
    BOOL IntersectRect(const RECT* a, const RECT* b) noexcept
    {
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // An empty rectangle does not count.
    BOOL UnionRect(const RECT* a, const RECT* b) noexcept
    {
        CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            if (rb.IsRectEmpty()) {
                SetRectEmpty();
                return FALSE;
            }
            *this = rb;
            return TRUE;
        }
        if (rb.IsRectEmpty()) {
            *this = ra;
            return TRUE;
        }
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
        return TRUE;
    }

    constexpr bool operator==(const RECT& r) const noexcept { return EqualRect(&r); }
    constexpr bool operator!=(const RECT& r) const noexcept { return !EqualRect(&r); }
    constexpr void operator+=(POINT p) noexcept { OffsetRect(p); }
    constexpr void operator+=(SIZE s) noexcept { OffsetRect(s); }
    constexpr void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
    constexpr void operator-=(SIZE s) noexcept { OffsetRect(-s.cx, -s.cy); }
    constexpr CRect operator+(POINT p) const noexcept { CRect r(*this); r.OffsetRect(p); return r; }
    constexpr CRect operator-(POINT p) const noexcept { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    constexpr CRect operator+(SIZE s) const noexcept { CRect r(*this); r.OffsetRect(s); return r; }
    constexpr CRect operator-(SIZE s) const noexcept { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
    CRect operator&(const RECT& r) const noexcept { CRect out; out.IntersectRect(this, &r); return out; }
    CRect operator|(const RECT& r) const noexcept { CRect out; out.UnionRect(this, &r); return out; }
    void operator&=(const RECT& r) noexcept { IntersectRect(this, &r); }
    void operator|=(const RECT& r) noexcept { UnionRect(this, &r); }
};

inline CRect CPoint::operator+(const RECT& r) const noexcept { return CRect(r) + *this; }
inline CRect CPoint::operator-(const RECT& r) const noexcept { return CRect(r) - *this; }

// The Win32 rectangle helpers.
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT r);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);
BOOL OffsetRect(LPRECT r, int dx, int dy);
BOOL InflateRect(LPRECT r, int dx, int dy);
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
int MulDiv(int number, int numerator, int denominator);
