// The further Prof-UIS controls: thin classes over the common controls and
// the number edit.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"

IMPLEMENT_DYNAMIC(CExtSliderWnd, CSliderCtrl)
IMPLEMENT_DYNAMIC(CExtProgressWnd, CProgressCtrl)
IMPLEMENT_DYNAMIC(CExtSpinWnd, CSpinButtonCtrl)
IMPLEMENT_DYNAMIC(CExtScrollBar, CScrollBar)
IMPLEMENT_DYNAMIC(CExtEditSystemNumber, CExtEdit)

void CExtProgressWnd::SetEndlessMode(bool bEndless)
{
    m_bEndlessMode = bEndless;
    if (!m_hWnd)
        return;
    ModifyStyle(bEndless ? 0 : PBS_MARQUEE, bEndless ? PBS_MARQUEE : 0);
    SetMarquee(bEndless, 30);
}

void CExtScrollBar::PostNcDestroy()
{
    CScrollBar::PostNcDestroy();
    if (m_bAutoDeleteOnPostNcDestroy)
        delete this;
}

// --- the number edit
BEGIN_MESSAGE_MAP(CExtEditSystemNumber, CExtEdit)
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_PASTE, &CExtEditSystemNumber::OnPaste)
END_MESSAGE_MAP()

CExtEditSystemNumber::CExtEditSystemNumber(INT nMaxWholeDigits, INT nMaxFractionDigits)
    : m_nMaxWholeDigits(nMaxWholeDigits), m_nMaxFractionDigits(nMaxFractionDigits), m_lfMin(-LDBL_MAX),
      m_lfMax(LDBL_MAX)
{
}

void CExtEditSystemNumber::SetMaxWholeDigits(INT nDigits) { m_nMaxWholeDigits = nDigits < 1 ? 1 : nDigits; }
void CExtEditSystemNumber::SetMaxFractionDigits(INT nDigits) { m_nMaxFractionDigits = nDigits < 0 ? 0 : nDigits; }

void CExtEditSystemNumber::SetRange(long double lfMin, long double lfMax)
{
    if (lfMin > lfMax)
        std::swap(lfMin, lfMax);
    m_lfMin = lfMin;
    m_lfMax = lfMax;
    m_bAllowNegative = lfMin < 0;
}

void CExtEditSystemNumber::GetRange(long double& lfMin, long double& lfMax) const
{
    lfMin = m_lfMin;
    lfMax = m_lfMax;
}

CString CExtEditSystemNumber::_GetNumericText(const CString& strText, bool) const
{
    CString out;
    bool point = false;
    for (int i = 0; i < strText.GetLength(); ++i) {
        wchar_t c = strText[i];
        if (c >= L'0' && c <= L'9') {
            out += c;
        } else if (!m_strNegativeSign.IsEmpty() && c == m_strNegativeSign[0] && out.IsEmpty()) {
            out += L'-';
        } else if (!point && !m_strDecimalPoint.IsEmpty() && c == m_strDecimalPoint[0]) {
            out += L'.';
            point = true;
        }
    }
    return out;
}

CString CExtEditSystemNumber::_GetDoubleText(long double lfValue, bool bTrimTrailingZeros) const
{
    wchar_t buf[512];
    std::swprintf(buf, 512, L"%.*Lf", static_cast<int>(m_nMaxFractionDigits), lfValue);
    CString text = buf;
    if (bTrimTrailingZeros && text.Find(L'.') >= 0) {
        text.TrimRight(L'0');
        text.TrimRight(L'.');
    }
    if (text == L"-0")
        text = L"0";
    else if (text.Left(2) == L"-0" && text.SpanIncluding(L"-0.").GetLength() == text.GetLength())
        text = text.Mid(1);  // "-0.00" is "0.00"
    if (m_strDecimalPoint != L".")
        text.Replace(L".", m_strDecimalPoint);
    if (m_strNegativeSign != L"-")
        text.Replace(L"-", m_strNegativeSign);
    return text;
}

long double CExtEditSystemNumber::LongDoubleGet() const
{
    CString text;
    GetWindowText(text);
    CString plain = _GetNumericText(text);
    if (plain.IsEmpty() || plain == L"-" || plain == L".")
        return 0;
    return std::wcstold(plain.GetString(), nullptr);
}

void CExtEditSystemNumber::LongDoubleSet(long double lfValue, bool bTrimTrailingZeros)
{
    if (m_hWnd)
        SetWindowText(_GetDoubleText(lfValue, bTrimTrailingZeros));
}

void CExtEditSystemNumber::LongDoubleSetMantissa(long double lfValue) { LongDoubleSet(lfValue, true); }

bool CExtEditSystemNumber::IsAcceptable(const CString& text) const
{
    int whole = 0, fraction = 0;
    bool point = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            (point ? fraction : whole) += 1;
        } else if (!m_strNegativeSign.IsEmpty() && c == m_strNegativeSign[0]) {
            if (i != 0 || !m_bAllowNegative)
                return false;
        } else if (!m_strDecimalPoint.IsEmpty() && c == m_strDecimalPoint[0]) {
            if (point || m_nMaxFractionDigits <= 0)
                return false;
            point = true;
        } else {
            return false;
        }
    }
    return whole <= m_nMaxWholeDigits && fraction <= m_nMaxFractionDigits;
}

void CExtEditSystemNumber::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar < L' ' || (GetStyle() & ES_READONLY)) {
        CExtEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    GetSel(start, end);
    CString result = text.Left(start) + static_cast<wchar_t>(nChar) + text.Mid(end);
    if (!IsAcceptable(result)) {
        ::MessageBeep(0);
        return;
    }
    CExtEdit::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CExtEditSystemNumber::OnPaste(WPARAM wParam, LPARAM lParam)
{
    CString before;
    GetWindowText(before);
    int start = 0, end = 0;
    GetSel(start, end);
    LRESULT r = DefWindowProc(WM_PASTE, wParam, lParam);
    CString after;
    GetWindowText(after);
    if (!IsAcceptable(after)) {
        SetWindowText(before);
        SetSel(start, end);
        ::MessageBeep(0);
    }
    return r;
}

void CExtEditSystemNumber::OnKillFocus(CWnd* pNewWnd)
{
    CExtEdit::OnKillFocus(pNewWnd);
    CString text;
    GetWindowText(text);
    CString plain = _GetNumericText(text);
    if (plain.IsEmpty() || plain == L"-" || plain == L".")
        return;
    long double v = LongDoubleGet();
    if (v < m_lfMin)
        LongDoubleSetMantissa(m_lfMin);
    else if (v > m_lfMax)
        LongDoubleSetMantissa(m_lfMax);
}
