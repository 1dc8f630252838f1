#include "sharedcore/dialogs/staticcounter.h"

#include <algorithm>
#include <cmath>

#include "baselib/runtime/qortime.h"
#include "platform/ui/msgmap.h"

namespace {

constexpr int kPoint = 256, kColon = 257;

}  // namespace

// ------------------------------------------------------------ C3DBar

C3DBar::C3DBar(COLORREF base) : m_base(base)
{
    UpdateColours();
}

COLORREF C3DBar::LightenColor(COLORREF colour, int amount)
{
    int c[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int& v : c)
        if (v + amount < 256)
            v += amount;
    return RGB(c[0], c[1], c[2]);
}

COLORREF C3DBar::DarkenColor(COLORREF colour, int amount)
{
    int c[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int& v : c)
        if (v >= amount)
            v -= amount;
    return RGB(c[0], c[1], c[2]);
}

void C3DBar::SetBarColour(COLORREF colour)
{
    m_base = colour;
    UpdateColours();
}

void C3DBar::UpdateColours()
{
    m_light1 = LightenColor(m_base, 51);
    m_light2 = LightenColor(m_light1, 51);
    m_light3 = LightenColor(m_light2, 51);
    m_dark1 = DarkenColor(m_base, 51);
    m_dark2 = DarkenColor(m_dark1, 51);
    m_darkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    m_shadow = ::GetSysColor(COLOR_BTNSHADOW);
    auto mid = [](int shadow, int dark) { return shadow + (dark - shadow) / 2; };
    m_averageShadow = RGB(mid(GetRValue(m_shadow), GetRValue(m_darkShadow)), mid(GetGValue(m_shadow), GetGValue(m_darkShadow)),
                          mid(GetBValue(m_shadow), GetBValue(m_darkShadow)));
}

void C3DBar::DrawHorizontal(CDC* dc, const CRect& rect)
{
    if (rect.Width() <= 0)
        return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    dc->FillSolidRect(&rect, m_light3);
    auto line = [dc](COLORREF c, int x1, int y1, int x2, int y2) {
        CPen pen(PS_SOLID, 1, c);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
        dc->SelectObject(old);
    };
    line(m_light1, l + 2, b - 4, r - 2, b - 4);
    line(m_light1, l + 2, t + 2, r - 2, t + 2);
    line(m_light2, l + 2, b - 5, r - 3, b - 5);
    line(m_light2, r - 3, b - 5, r - 3, t + 3);
    line(m_base, l, b - 1, l, t);
    line(m_base, l + 2, b - 3, r - 2, b - 3);
    line(m_base, l + 2, t + 1, r - 1, t + 1);
    line(m_dark1, l + 2, b - 2, r - 2, b - 2);
    line(m_dark1, l + 2, t, r, t);
    line(m_dark2, l + 2, b - 1, r - 1, b - 1);
    line(m_dark2, r - 1, b - 1, r - 1, t);
    line(m_averageShadow, r, t, r, b);
    line(m_shadow, r + 1, t, r + 1, b);
}

// ------------------------------------------------------------ CStaticCounter

BEGIN_MESSAGE_MAP(CStaticCounter, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

int CStaticCounter::SegmentMask(wchar_t ch)
{
    static const int kDigits[10] = {0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6};
    if (ch >= L'0' && ch <= L'9')
        return kDigits[ch - L'0'];
    if (ch == L'-')
        return 0x02;
    if (ch == L'.')
        return kPoint;
    if (ch == L':')
        return kColon;
    return 0;
}

void CStaticCounter::Update()
{
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CStaticCounter::SetFormatString(const CString& format)
{
    m_strFormat = format;
    m_bFloat = format.Find(L'f', 1) > 0;
    Update();
}

void CStaticCounter::SetRange(float minimum, float maximum)
{
    m_fMin = minimum;
    m_fMax = maximum;
    m_fValue = std::clamp(m_fValue, std::min(m_fMin, m_fMax), std::max(m_fMin, m_fMax));
}

void CStaticCounter::SetPos(int value, bool withRange, float minimum, float maximum)
{
    m_bFloat = false;
    if (withRange) {
        m_fMin = minimum;
        m_fMax = maximum;
        value = std::max(value, static_cast<int>(minimum));
        if (static_cast<float>(value) > maximum)
            value = static_cast<int>(maximum);
    }
    m_fValue = static_cast<float>(value);
}

void CStaticCounter::SetPos(float value, bool withRange, float minimum, float maximum)
{
    m_bFloat = true;
    if (withRange) {
        m_fMin = minimum;
        m_fMax = maximum;
        value = std::min(std::max(value, minimum), maximum);
    }
    m_fValue = value;
    m_strText.Format(m_strFormat, static_cast<double>(m_fValue));
    Update();
}

void CStaticCounter::Display(const CString& text)
{
    m_strText = text;
    Update();
}

void CStaticCounter::DisplayInt(int value, bool newFormat, const CString& format)
{
    m_bFloat = false;
    if (newFormat)
        m_strFormat = format;
    m_strText.Format(m_strFormat, value);
    Update();
}

void CStaticCounter::DisplayFloat(float value, bool newFormat, const CString& format)
{
    m_bFloat = true;
    if (newFormat)
        m_strFormat = format;
    m_strText.Format(m_strFormat, static_cast<double>(value));
    Update();
}

void CStaticCounter::DisplayTime(const CString& format)
{
    m_bDraw3DBar = false;
    m_strText = CQorTime::GetCurrentTime().Format(format);
    Update();
}

void CStaticCounter::DisplayTime(UINT seconds, UINT minutes, UINT hours, UINT days, const CString& format)
{
    m_bDraw3DBar = false;
    const unsigned long long total = days * 86400ull + hours * 3600ull + minutes * 60ull + seconds;
    // The duration format's fields: %D days, %H hours, %M minutes, %S seconds.
    CString text = format;
    CString part;
    part.Format(L"%llu", total / 86400);
    text.Replace(L"%D", part);
    part.Format(L"%02llu", total / 3600 % 24);
    text.Replace(L"%H", part);
    part.Format(L"%02llu", total / 60 % 60);
    text.Replace(L"%M", part);
    part.Format(L"%02llu", total % 60);
    text.Replace(L"%S", part);
    m_strText = text;
    Update();
}

void CStaticCounter::SetColours(COLORREF foreground, COLORREF background, COLORREF bar)
{
    m_foreground = foreground;
    m_background = background;
    m_bar.SetBarColour(bar);
    Update();
}

void CStaticCounter::SetColourFaded(COLORREF colour)
{
    m_faded = colour;
    m_bFadedSet = true;
    Update();
}

CString CStaticCounter::PaddedText() const
{
    const int pad = std::min(40, std::max(0, m_nBlankPadding - m_strText.GetLength()));
    return CString(L' ', pad) + m_strText;
}

CRect CStaticCounter::GetRect(int id, CWnd* dialog)
{
    CRect rect;
    if (CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr) {
        item->GetWindowRect(&rect);
        dialog->ScreenToClient(&rect);
    }
    return rect;
}

void CStaticCounter::DrawCharacter(CDC& dc, int mask, int x, COLORREF colour)
{
    CRect client;
    GetClientRect(&client);
    const int h = client.Height() - (m_bDraw3DBar ? m_nBarHeight - 2 : 0);
    const int s = std::max(1, static_cast<int>(0.06 * h));
    const int L = std::max(1, static_cast<int>(0.35 * h));
    CPen pen(PS_SOLID, s, colour);
    CPen* old = dc.SelectObject(&pen);
    auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    if (mask == kPoint) {
        line(x + 2 * s, 2 * L + 4 * s, x + L / 2, 2 * L + 4 * s);
    } else if (mask == kColon) {
        line(x + 4 * s, L, x + L / 2 + 2 * s, L);
        line(x + 4 * s, 2 * L + s, x + L / 2 + 2 * s, 2 * L + s);
    } else {
        if (mask & 0x80) line(x + 2 * s, s, x + L, s);
        if (mask & 0x40) line(x + L + s, 2 * s, x + L + s, L + 2 * s);
        if (mask & 0x20) line(x + L + s, L + 4 * s, x + L + s, 2 * L + 3 * s);
        if (mask & 0x10) line(x + 2 * s, 2 * L + 4 * s, x + L, 2 * L + 4 * s);
        if (mask & 0x08) line(x + s, L + 4 * s, x + s, 2 * L + 3 * s);
        if (mask & 0x04) line(x + s, 2 * s, x + s, L + 2 * s);
        if (mask & 0x02) line(x + 2 * s, L + 3 * s, x + L, L + 3 * s);
    }
    dc.SelectObject(old);
}

void CStaticCounter::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, m_background);

    const int h = client.Height() - (m_bDraw3DBar ? m_nBarHeight - 2 : 0);
    const int s = std::max(1, static_cast<int>(0.06 * h));
    const int L = std::max(1, static_cast<int>(0.35 * h));
    const COLORREF faded = m_bFadedSet ? m_faded
                                       : RGB(GetRValue(m_foreground) / 3, GetGValue(m_foreground) / 3, GetBValue(m_foreground) / 3);
    const CString text = PaddedText();
    int x = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (i > 0)
            x += ch == L':' ? s + L : text[i - 1] == L':' ? L + 1 : L + 4 * s;
        if (ch == L':') {
            DrawCharacter(memory, kColon, x, m_foreground);
            continue;
        }
        if (m_bDrawFaded)
            DrawCharacter(memory, 0xFE, x, faded);
        if (const int mask = SegmentMask(ch))
            DrawCharacter(memory, mask, x, m_foreground);
    }
    if (m_bDraw3DBar) {
        CRect box(client.left, client.bottom - m_nBarHeight, client.right, client.bottom);
        memory.FillSolidRect(&box, RGB(0, 0, 0));
        memory.Draw3dRect(&box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        const long long span = std::llabs(static_cast<long long>((m_fMax - m_fMin) * 100));
        if (span > 0) {
            const long long width = static_cast<long long>((m_fValue - m_fMin) * 100) * client.Width() / span;
            CRect filled(box.left, box.top, box.left + static_cast<int>(std::clamp<long long>(width, 0, client.Width())),
                         box.bottom);
            m_bar.DrawHorizontal(&memory, filled);
        }
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}

void CStaticCounter::ShowValue()
{
    m_fValue = std::clamp(m_fValue, std::min(m_fMin, m_fMax), std::max(m_fMin, m_fMax));
    if (m_bFloat)
        m_strText.Format(m_strFormat, static_cast<double>(m_fValue));
    else
        m_strText.Format(m_strFormat, static_cast<int>(m_fValue));
    Update();
}

void CStaticCounter::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    m_bLeftDrag = true;
    m_nLastX = point.x;
    m_nMovement = 0;
}

void CStaticCounter::OnRButtonDown(UINT, CPoint point)
{
    SetCapture();
    m_bRightDrag = true;
    m_nLastX = point.x;
    m_nMovement = 0;
}

void CStaticCounter::OnMouseMove(UINT, CPoint point)
{
    if (!(m_bLeftDrag || m_bRightDrag) || !m_bAllowInteraction)
        return;
    m_nMovement = point.x - m_nLastX;
    m_nLastX = point.x;
    m_fValue += m_bLeftDrag ? static_cast<float>(m_nMovement) : static_cast<float>(m_nMovement) / 100.0f;
    ShowValue();
}

void CStaticCounter::Release(bool left)
{
    ::ReleaseCapture();
    if (m_nMovement == 0 && m_bAllowInteraction) {
        const float step = m_bFloat ? 0.01f : 1.0f;
        m_fValue += left ? -step : step;
        ShowValue();
    }
    m_bLeftDrag = m_bRightDrag = false;
    m_nMovement = 0;
}

void CStaticCounter::OnLButtonUp(UINT, CPoint)
{
    Release(true);
}

void CStaticCounter::OnRButtonUp(UINT, CPoint)
{
    Release(false);
}
