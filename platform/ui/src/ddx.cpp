// Dialog data exchange and validation. Failures never throw: the first one
// shows its message, puts the focus on the control and marks the exchange
// failed, and later calls of the same exchange do nothing.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace platform::ui {

CString DataExchangeText(UINT id)
{
    std::wstring text;
    if (FindString(id, text))
        return CString(text);
    switch (id) {
    case AFX_IDP_PARSE_INT: return L"Please enter an integer.";
    case AFX_IDP_PARSE_REAL: return L"Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE: return L"Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE: return L"Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE: return L"Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON: return L"Please select a button.";
    case AFX_IDP_PARSE_BYTE: return L"Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT: return L"Please enter a positive integer.";
    case AFX_IDP_FAILED_TO_OPEN_DOC: return L"Failed to open document.";
    case AFX_IDP_FAILED_TO_SAVE_DOC: return L"Failed to save document.";
    default: return CString();
    }
}

}  // namespace platform::ui

namespace {

using platform::ui::DataExchangeText;

void Report(UINT id, const CString& first = CString(), const CString& second = CString())
{
    CString text = DataExchangeText(id);
    text.Replace(L"%1", first);
    text.Replace(L"%2", second);
    ::AfxMessageBox(text.GetString(), MB_ICONEXCLAMATION, id);
}

CString WindowText(HWND hwnd)
{
    int n = ::GetWindowTextLengthW(hwnd);
    std::wstring buffer(static_cast<std::size_t>(std::max(n, 0)) + 1, L'\0');
    int got = ::GetWindowTextW(hwnd, buffer.data(), n + 1);
    buffer.resize(static_cast<std::size_t>(std::max(got, 0)));
    return CString(buffer);
}

// Sets the text only when it differs, so an unchanged field is not redrawn.
void SetText(HWND hwnd, const wchar_t* text)
{
    if (WindowText(hwnd) != CString(text))
        ::SetWindowTextW(hwnd, text);
}

// MFC's number syntax: optional blanks, the number, optional blanks, nothing else.
bool ScanSigned(const CString& text, long long minValue, long long maxValue, long long& value)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (!*p)
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    long long v = std::wcstoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == L' ' || *end == L'\t')
        ++end;
    if (*end || v < minValue || v > maxValue)
        return false;
    value = v;
    return true;
}

bool ScanUnsigned(const CString& text, unsigned long long maxValue, unsigned long long& value)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (!*p || *p == L'-')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long v = std::wcstoull(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == L' ' || *end == L'\t')
        ++end;
    if (*end || v > maxValue)
        return false;
    value = v;
    return true;
}

bool ScanDouble(const CString& text, double& value)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (!*p)
        return false;
    wchar_t* end = nullptr;
    double v = std::wcstod(p, &end);
    if (end == p)
        return false;
    while (*end == L' ' || *end == L'\t')
        ++end;
    if (*end)
        return false;
    value = v;
    return true;
}

// The frame every edit-control exchange shares: on save the control's text is
// parsed (the parser reports its own error), otherwise the value is shown.
template <class Parse, class Show>
void ExchangeEdit(CDataExchange* pDX, int nIDC, Parse parse, Show show)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h)
        return;
    if (!pDX->m_bSaveAndValidate) {
        wchar_t text[64];
        show(text, 64);
        SetText(h, text);
    } else if (!parse(WindowText(h))) {
        pDX->Fail();
    }
}

template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, UINT errorId)
{
    ExchangeEdit(
        pDX, nIDC,
        [&](const CString& text) {
            long long v = 0;
            if (!ScanSigned(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) {
                Report(errorId);
                return false;
            }
            value = static_cast<T>(v);
            return true;
        },
        [&](wchar_t* text, size_t size) { std::swprintf(text, size, L"%lld", static_cast<long long>(value)); });
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, UINT errorId)
{
    ExchangeEdit(
        pDX, nIDC,
        [&](const CString& text) {
            unsigned long long v = 0;
            if (!ScanUnsigned(text, std::numeric_limits<T>::max(), v)) {
                Report(errorId);
                return false;
            }
            value = static_cast<T>(v);
            return true;
        },
        [&](wchar_t* text, size_t size) {
            std::swprintf(text, size, L"%llu", static_cast<unsigned long long>(value));
        });
}

template <class T>
void TextFloat(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    ExchangeEdit(
        pDX, nIDC,
        [&](const CString& text) {
            double v = 0;
            if (!ScanDouble(text, v)) {
                Report(platform::ui::AFX_IDP_PARSE_REAL);
                return false;
            }
            value = static_cast<T>(v);
            return true;
        },
        [&](wchar_t* text, size_t size) { std::swprintf(text, size, L"%.*g", digits, static_cast<double>(value)); });
}

CString Format(long long v)
{
    CString s;
    s.Format(L"%I64d", v);
    return s;
}

CString FormatU(unsigned long long v)
{
    CString s;
    s.Format(L"%I64u", v);
    return s;
}

CString FormatD(double v, int digits)
{
    CString s;
    s.Format(L"%.*g", digits, v);
    return s;
}

void RangeFail(CDataExchange* pDX, UINT id, const CString& low, const CString& high)
{
    Report(id, low, high);
    pDX->Fail();
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    if (!h) {
        std::fprintf(stderr, "platformui: data exchange with control %d, which the dialog does not have\n", nIDC);
        m_bFail = TRUE;
        return nullptr;
    }
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    if (h)
        m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (m_bFail)
        return;
    m_bFail = TRUE;
    if (!m_bSaveAndValidate || !m_idLastControl || !m_pDlgWnd)
        return;
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
    if (!h)
        return;
    ::SetFocus(h);
    if (m_bEditLastControl)
        ::SendMessageW(h, EM_SETSEL, 0, -1);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h && !rControl.SubclassWindow(h))
        std::fprintf(stderr, "platformui: DDX_Control: control %d already has an object of the program\n", nIDC);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(h);
    else
        SetText(h, value.GetString());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextSigned(pDX, nIDC, value, platform::ui::AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextUnsigned(pDX, nIDC, value, platform::ui::AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextSigned(pDX, nIDC, value, platform::ui::AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    TextUnsigned(pDX, nIDC, value, platform::ui::AFX_IDP_PARSE_BYTE);
}
void DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value)
{
    TextSigned(pDX, nIDC, value, platform::ui::AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value)
{
    TextUnsigned(pDX, nIDC, value, platform::ui::AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextFloat(pDX, nIDC, value, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { TextFloat(pDX, nIDC, value, FLT_DIG); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
    } else {
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFail)
        return;
    HWND first = pDX->PrepareCtrl(nIDC);
    if (!first)
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(h, GWL_STYLE));
        if (h != first && (style & WS_GROUP))
            break;
        LRESULT code = ::SendMessageW(h, WM_GETDLGCODE, 0, 0);
        if (!(code & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0)
                value = index;
        } else {
            ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(h);
    } else if (::SendMessageW(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
               CB_ERR) {
        SetText(h, value.GetString());
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(h);
        return;
    }
    LRESULT i = ::SendMessageW(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i == CB_ERR)
        SetText(h, value.GetString());
    else
        ::SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageW(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

void ListString(CDataExchange* pDX, int nIDC, CString& value, bool exact)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate) {
        auto i = static_cast<int>(::SendMessageW(h, LB_GETCURSEL, 0, 0));
        value.Empty();
        if (i >= 0) {
            auto n = static_cast<int>(::SendMessageW(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
            std::wstring buffer(static_cast<std::size_t>(std::max(n, 0)) + 1, L'\0');
            ::SendMessageW(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
            buffer.resize(static_cast<std::size_t>(std::max(n, 0)));
            value = buffer;
        }
        return;
    }
    LRESULT i = ::SendMessageW(h, exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(value.GetString()));
    ::SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

}  // namespace

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { ListString(pDX, nIDC, value, false); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) { ListString(pDX, nIDC, value, true); }

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(h, SBM_GETPOS, 0, 0));
    else
        ::SendMessageW(h, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    constexpr UINT kGetPos = WM_USER;
    constexpr UINT kSetPos = WM_USER + 5;
    if (pDX->m_bFail)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(h, kGetPos, 0, 0));
    else
        ::SendMessageW(h, kSetPos, TRUE, value);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFail)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars)
            RangeFail(pDX, platform::ui::AFX_IDP_PARSE_STRING_SIZE, Format(nChars), CString());
        return;
    }
    // Loading limits what the user can type into the field.
    if (pDX->m_idLastControl && pDX->m_pDlgWnd) {
        HWND h = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<int>(pDX->m_idLastControl));
        wchar_t cls[32] = L"";
        ::GetClassNameW(h, cls, 32);
        if (std::wcscmp(cls, L"ComboBox") == 0)
            ::SendMessageW(h, CB_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        else if (pDX->m_bEditLastControl)
            ::SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_INT_RANGE, Format(minVal), Format(maxVal));
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_INT_RANGE, FormatU(minVal), FormatU(maxVal));
}
void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_INT_RANGE, Format(minVal), Format(maxVal));
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_INT_RANGE, FormatU(minVal), FormatU(maxVal));
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    DDV_MinMaxInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}
void DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_INT_RANGE, Format(minVal), Format(maxVal));
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_REAL_RANGE, FormatD(minVal, DBL_DIG), FormatD(maxVal, DBL_DIG));
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal)
{
    if (!pDX->m_bFail && pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        RangeFail(pDX, platform::ui::AFX_IDP_PARSE_REAL_RANGE, FormatD(minVal, FLT_DIG), FormatD(maxVal, FLT_DIG));
}
