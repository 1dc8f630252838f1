#include "uiparts/dialogs/dialoghelpers.h"

#include <cmath>
#include <vector>

#include "baselib/runtime/qortime.h"
#include "baselib/sysinfo/appversion.h"
#include "platform/ui/dialog.h"
#include "platform/ui/extdatetime.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/richedit.h"

const CString QOR_PROPBAG_CLIPBOARD_FORMAT(L"QOR_PropertyBagClipboardFormat");
const CString QOR_DIALOG_POSITION_ENTRY(L"Position");

namespace {

template <class T>
T* KitField(CDataExchange* pDX, UINT nIDC)
{
    if (!pDX || !pDX->m_pDlgWnd || pDX->m_bFail)
        return nullptr;
    HWND hwnd = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), static_cast<int>(nIDC));
    return hwnd ? dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd)) : nullptr;
}

// Local time from a field's date, held to the years the runtime keeps; 0
// for dates before the first representable noon.
std::int64_t TimeFromDate(const COleDateTime& date)
{
    if (date < COleDateTime(1970, 1, 1, 12, 0, 0))
        return 0;
    try {
        return CQorTime(CQorTime::NormalizeYear(date.GetYear()), date.GetMonth(), date.GetDay(), date.GetHour(),
                        date.GetMinute(), date.GetSecond())
            .GetTime();
    } catch (...) {
        // A local time that does not exist (a clock change) reads as unset.
        return 0;
    }
}

}  // namespace

void DDX_DateTime(CDataExchange* pDX, UINT nIDC, CQorTime& time, int& valid)
{
    auto* field = KitField<CExtDateTimeWnd>(pDX, nIDC);
    if (!field)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (field->GetStatus() != CExtDurationWnd::valid) {
            valid = 0;
            time = 0;
            return;
        }
        valid = 1;
        time = TimeFromDate(field->GetDateTime());
        return;
    }
    if (valid) {
        CTime value(time.GetTime());
        __EXT_MFC_DDX_DateTimeWnd(pDX, static_cast<INT>(nIDC), value);
    } else {
        field->SetStatus(CExtDurationWnd::null);
    }
}

void DDX_DateTime(CDataExchange* pDX, UINT nIDC, CQorTime& time)
{
    int valid = 1;
    DDX_DateTime(pDX, nIDC, time, valid);
}

void DDX_DateTimeSpan(CDataExchange* pDX, UINT nIDC, CTimeSpan& span)
{
    if (!KitField<CExtDurationWnd>(pDX, nIDC))
        return;
    COleDateTimeSpan value;
    if (pDX->m_bSaveAndValidate) {
        __EXT_MFC_DDX_DurationWnd(pDX, static_cast<INT>(nIDC), value);
        const double seconds = static_cast<double>(value) * 86400.0;
        span = CTimeSpan(static_cast<std::int64_t>(seconds + (seconds < 0 ? -0.5 : 0.5)));
        return;
    }
    value = COleDateTimeSpan(static_cast<LONG>(span.GetDays()), span.GetHours(), span.GetMinutes(), span.GetSeconds());
    __EXT_MFC_DDX_DurationWnd(pDX, static_cast<INT>(nIDC), value);
}

BOOL EnableChildProc(HWND hWnd, LPARAM enable)
{
    if (::IsWindow(hWnd))
        ::EnableWindow(hWnd, enable != 0);
    return TRUE;
}

void QorPositionDlgComponents(CWnd* window, CWnd* model)
{
    if (!window || !window->GetSafeHwnd() || !model || !model->GetSafeHwnd())
        return;
    // Collected first: moving and hiding must not disturb the enumeration.
    std::vector<HWND> children;
    ::EnumChildWindows(
        window->GetSafeHwnd(),
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    const HWND modelWnd = model->GetSafeHwnd();
    for (HWND child : children) {
        if (::GetParent(child) != window->GetSafeHwnd())
            continue;
        HWND counterpart = ::GetDlgItem(modelWnd, ::GetDlgCtrlID(child));
        if (!counterpart) {
            ::ShowWindow(child, SW_HIDE);
            continue;
        }
        CRect r;
        ::GetWindowRect(counterpart, &r);
        ::MapWindowPoints(nullptr, modelWnd, reinterpret_cast<POINT*>(&r), 2);
        ::MoveWindow(child, r.left, r.top, r.Width(), r.Height(), TRUE);
        ::ShowWindow(child, (::GetWindowLongPtr(counterpart, GWL_STYLE) & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    }
    window->Invalidate(TRUE);
}

int ListGetFocusedItem(CListCtrl& list)
{
    return static_cast<int>(list.SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

CString GetSelectedText(CRichEditCtrl& edit)
{
    CHARRANGE range{};
    edit.SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const LONG size = range.cpMax - range.cpMin + 1;
    if (size <= 1)
        return CString();
    std::vector<wchar_t> buffer(static_cast<std::size_t>(size) + 1, L'\0');
    edit.SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

BOOL IsLaterMajorVersion(DWORD major)
{
    return CCurrentAppVersion::GetInstance().GetOSVersion().dwMajorVersion >= major ? TRUE : FALSE;
}

BOOL IsLaterMinorVersion(DWORD minor)
{
    return CCurrentAppVersion::GetInstance().GetOSVersion().dwMinorVersion >= minor ? TRUE : FALSE;
}
