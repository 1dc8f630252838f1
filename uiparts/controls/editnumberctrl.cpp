#include "uiparts/controls/editnumberctrl.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/textconv.h"
#include "platform/ui/msgmap.h"
#include "uiparts/controls/notifymessages.h"

IMPLEMENT_DYNCREATE(CEditNumberCtrl, CExtEditSystemNumber)

BEGIN_MESSAGE_MAP(CEditNumberCtrl, CExtEditSystemNumber)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETTINGCHANGE()
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &CEditNumberCtrl::OnEnChange)
END_MESSAGE_MAP()

CEditNumberCtrl::CEditNumberCtrl() : CExtEditSystemNumber(9, 2)
{
    AllowNegativeSet(false);
    double lo = 0, hi = 0;
    GetRangeByType(m_type, lo, hi);
    CExtEditSystemNumber::SetRange(lo, hi);
    AllowNegativeSet(lo < 0);
}

void CEditNumberCtrl::GetRangeByType(T_EditNumberType type, double& minValue, double& maxValue)
{
    switch (type) {
    case EDIT_NUMBER_INT_DEFAULT:
    case EDIT_NUMBER_INT: minValue = INT_MIN; maxValue = INT_MAX; break;
    case EDIT_NUMBER_BYTE: minValue = 0; maxValue = 255; break;
    case EDIT_NUMBER_CHAR: minValue = -128; maxValue = 127; break;
    case EDIT_NUMBER_WORD: minValue = 0; maxValue = 65535; break;
    case EDIT_NUMBER_SHORT: minValue = -32768; maxValue = 32767; break;
    case EDIT_NUMBER_DWORD: minValue = 0; maxValue = 4294967295.0; break;
    case EDIT_NUMBER_DOUBLE: minValue = -DBL_MAX; maxValue = DBL_MAX; break;
    default: minValue = 0; maxValue = 0; break;
    }
}

void CEditNumberCtrl::SetRange(double minValue, double maxValue)
{
    double lo = 0, hi = 0;
    GetRangeByType(m_type, lo, hi);
    const double from = std::max(minValue, lo), to = std::min(maxValue, hi);
    CExtEditSystemNumber::SetRange(from, to);
    AllowNegativeSet(from < 0);
}

void CEditNumberCtrl::GetRange(double& minValue, double& maxValue) const
{
    long double lo = 0, hi = 0;
    CExtEditSystemNumber::GetRange(lo, hi);
    minValue = static_cast<double>(lo);
    maxValue = static_cast<double>(hi);
}

void CEditNumberCtrl::SetEditType(T_EditNumberType type)
{
    m_type = type;
    double lo = 0, hi = 0;
    GetRange(lo, hi);
    SetRange(lo, hi);
}

CString CEditNumberCtrl::GetRangeString()
{
    double lo = 0, hi = 0, natLo = 0, natHi = 0;
    GetRange(lo, hi);
    GetRangeByType(m_type, natLo, natHi);
    CString text;
    switch (m_type) {
    case EDIT_NUMBER_BYTE:
    case EDIT_NUMBER_WORD:
    case EDIT_NUMBER_SHORT:
        text.Format(L"Range: %d to %d", static_cast<int>(lo), static_cast<int>(hi));
        break;
    case EDIT_NUMBER_DWORD:
    case EDIT_NUMBER_INT:
        // Whole numbers as whole numbers: a DWORD bound above INT_MAX keeps its digits.
        if (lo != natLo)
            text.Format(L"Minimum Value: %lld", static_cast<long long>(lo));
        else if (hi != natHi)
            text.Format(L"Maximum Value: %lld", static_cast<long long>(hi));
        else
            text = L"Range: any integer value";
        break;
    case EDIT_NUMBER_DOUBLE: {
        CString format;
        format.Format(L"%%.%df", GetMaxFractionDigits());
        CString number;
        if (lo != natLo) {
            number.Format(format, lo);
            text = L"Minimum Value: " + number;
        } else if (hi != natHi) {
            number.Format(format, hi);
            text = L"Maximum Value: " + number;
        } else {
            text = L"Range: any Double value";
        }
        break;
    }
    default:
        text.Format(L"Range: %.2E to %.2E", lo, hi);
        break;
    }
    return text;
}

void CEditNumberCtrl::IncNumber(int steps, BOOL force)
{
    CString text;
    GetWindowText(text);
    if (text == L"-" || text == L"-0")
        return;
    const CString before = text;
    CString updated = text;
    if (m_type == EDIT_NUMBER_DOUBLE) {
        const CString numeric = _GetNumericText(text);
        const double value = std::atof(platform::WideToCodePage(numeric.GetString(), platform::GetAnsiCodePage()).c_str()) + steps * m_increment;
        double lo = 0, hi = 0;
        GetRange(lo, hi);
        if (value < lo || value > hi)
            return;
        const wchar_t separator = m_strDecimalPoint.IsEmpty() ? L'.' : m_strDecimalPoint[0];
        if (!force && !std::isnan(value) && text.Find(separator) == text.ReverseFind(separator))
            return;
        updated = _GetDoubleText(value);
    } else {
        const double value = static_cast<double>(std::wcstoll(text.GetString(), nullptr, 10)) + steps * m_increment;
        if (!force)
            return;
        updated.Format(L"%.0f", value);
    }
    if (updated != before)
        SetWindowText(updated);
}

void CEditNumberCtrl::NotifyParent(UINT message, LPARAM lParam)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, reinterpret_cast<WPARAM>(m_hWnd), lParam);
}

void CEditNumberCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool digit = nChar >= L'0' && nChar <= L'9';
    if (!digit && nChar != VK_BACK && !IsReadOnly()) {
        if (m_type == EDIT_NUMBER_BYTE || m_type == EDIT_NUMBER_WORD || m_type == EDIT_NUMBER_DWORD)
            return;
        const wchar_t separator = m_strDecimalPoint.IsEmpty() ? L'.' : m_strDecimalPoint[0];
        const bool minus = nChar == L'-';
        const bool decimal = m_type == EDIT_NUMBER_DOUBLE && static_cast<wchar_t>(nChar) == separator;
        if (!minus && !decimal)
            return;
        int start = 0, end = 0;
        GetSel(start, end);
        if (minus && start != 0)
            return;
        CString text;
        GetWindowText(text);
        const CString outside = text.Left(start) + text.Mid(end);
        if (outside.Find(static_cast<wchar_t>(nChar)) >= 0)
            return;
    }
    CExtEditSystemNumber::OnChar(nChar, nRepCnt, nFlags);
    if (!IsReadOnly())
        IncNumber(0, FALSE);
}

void CEditNumberCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!IsReadOnly()) {
        if (nChar == VK_UP) {
            IncNumber(1, TRUE);
            return;
        }
        if (nChar == VK_DOWN) {
            IncNumber(-1, TRUE);
            return;
        }
        if (nChar == VK_DELETE)
            IncNumber(0, FALSE);
    }
    CExtEditSystemNumber::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CEditNumberCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CExtEditSystemNumber::OnKillFocus(pNewWnd);
    NotifyParent(WMU_NOTIFYKILLFOCUS);
    IncNumber(0, FALSE);
}

void CEditNumberCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CExtEditSystemNumber::OnSetFocus(pOldWnd);
    const CString range = GetRangeString();
    NotifyParent(WMU_NOTIFYSETFOCUS, reinterpret_cast<LPARAM>(range.GetString()));
}

BOOL CEditNumberCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (IsReadOnly())
        return FALSE;
    IncNumber(zDelta / 120, TRUE);
    return TRUE;
}

void CEditNumberCtrl::OnSettingChange(UINT uFlags, LPCWSTR lpszSection)
{
    CExtEditSystemNumber::OnSettingChange(uFlags, lpszSection);
    if (lpszSection && CString(lpszSection) == L"intl") {
        LongDoubleSet(LongDoubleGet());
        const int length = GetWindowTextLength();
        SetSel(length, length);
    }
}

BOOL CEditNumberCtrl::OnEnChange()
{
    if (!IsReadOnly())
        NotifyParent(WMU_NOTIFYMODIFIED);
    return FALSE;
}

void CEditNumberCtrl::LongDoubleSetMantissa(long double value)
{
    if (!m_hWnd)
        return;
    if (m_type == EDIT_NUMBER_DOUBLE) {
        LongDoubleSet(value, true);
        return;
    }
    CString text;
    text.Format(L"%d", static_cast<int>(value + 0.5L));
    SetWindowText(text);
}
