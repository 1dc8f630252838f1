#pragma once
// A static control showing a number, a time, a duration or a short text as
// seven-segment digits, with an optional 3D bar along its bottom edge that
// shows where the value lies in its range. A click steps the value, a drag
// slides it (the right button in hundredths).
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

class C3DBar
{
public:
    explicit C3DBar(COLORREF base = RGB(0, 100, 0));
    virtual ~C3DBar() = default;

    void SetBarColour(COLORREF colour);
    void UpdateColours();
    void DrawHorizontal(CDC* dc, const CRect& rect);
    static COLORREF LightenColor(COLORREF colour, int amount);
    static COLORREF DarkenColor(COLORREF colour, int amount);

    COLORREF m_base, m_light1 = 0, m_light2 = 0, m_light3 = 0, m_dark1 = 0, m_dark2 = 0;
    COLORREF m_darkShadow = 0, m_shadow = 0, m_averageShadow = 0;
};

class CStaticCounter : public CStatic
{
public:
    CStaticCounter() = default;

    void SetFormatString(const CString& format);
    void SetPos(int value, bool withRange = false, float minimum = 0, float maximum = 100);
    void SetPos(float value, bool withRange = false, float minimum = 0, float maximum = 100);
    float GetPos() const { return m_fValue; }
    void SetRange(float minimum, float maximum);
    void SetBarHeight(int height) { m_nBarHeight = height < 6 ? 6 : height; }
    int GetBarHeight() const { return m_nBarHeight; }
    void SetBlankPadding(int padding) { m_nBlankPadding = padding; }
    void SetID(UINT id) { m_nID = id; }
    void SetAllowInteraction(bool allow) { m_bAllowInteraction = allow; }
    void SetDrawFaded(bool faded) { m_bDrawFaded = faded; }
    void SetDraw3DBar(bool draw) { m_bDraw3DBar = draw; }
    bool GetDraw3DBar() const { return m_bDraw3DBar; }
    bool IsFloatingPoint() const { return m_bFloat; }
    void Display(const CString& text);
    void DisplayInt(int value, bool newFormat = false, const CString& format = CString());
    void DisplayFloat(float value, bool newFormat = false, const CString& format = CString());
    void DisplayTime(const CString& format);
    void DisplayTime(UINT seconds, UINT minutes, UINT hours, UINT days, const CString& format);
    void SetColours(COLORREF foreground, COLORREF background, COLORREF bar);
    void SetColourFaded(COLORREF colour);
    void Update();
    const CString& GetText() const { return m_strText; }
    // The text as it is drawn: padded with blanks to the padding.
    CString PaddedText() const;
    static CRect GetRect(int id, CWnd* dialog);
    // The segments a character lights (0 for none; 256 point, 257 colon).
    static int SegmentMask(wchar_t ch);

protected:
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void ShowValue();
    void Release(bool left);
    void DrawCharacter(CDC& dc, int mask, int x, COLORREF colour);

    int m_nMovement = 0;
    int m_nBarHeight = 10;
    bool m_bDrawFaded = true;
    bool m_bFadedSet = false;
    CString m_strText = L"0";
    CString m_strFormat = L"%.3d";
    float m_fMin = 0, m_fMax = 100;
    int m_nBlankPadding = 0;
    UINT m_nID = 0;
    int m_nLastX = 0;
    C3DBar m_bar;
    COLORREF m_background = RGB(0, 0, 0);
    COLORREF m_foreground = RGB(100, 255, 100);
    COLORREF m_faded = 0;
    float m_fValue = 0;
    bool m_bDraw3DBar = true;
    bool m_bLeftDrag = false, m_bRightDrag = false;
    bool m_bAllowInteraction = true;
    bool m_bFloat = false;
};
