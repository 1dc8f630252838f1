// The Prof-UIS duration and date-time fields, painted through CDC and driven
// by their own message maps; the date-time field's calendar is a Qt pop-up.
#include <QCalendarWidget>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <map>

#include "internal.h"
#include "platform/exceptions.h"
#include "platform/ui/dialog.h"
#include "platform/ui/extdatetime.h"
#include "platform/ui/msgmap.h"

namespace {

constexpr UINT_PTR kSpinTimer = 0x4E21;
constexpr double kSecondsPerDay = 86400.0;

std::int64_t SpanSeconds(const COleDateTimeSpan& span)
{
    double s = span.m_span * kSecondsPerDay;
    return static_cast<std::int64_t>(s + (s < 0 ? -0.5 : 0.5));
}

std::int64_t UnitOf(CExtDurationWnd::eItem_t item)
{
    switch (item) {
    case CExtDurationWnd::day: return 86400;
    case CExtDurationWnd::hour: return 3600;
    case CExtDurationWnd::minute: return 60;
    default: return 1;
    }
}

int DigitsOf(std::int64_t value)
{
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// The calendars dropped down, by the field that owns them.
std::map<const CExtDateTimeWnd*, QPointer<QCalendarWidget>>& Calendars()
{
    static std::map<const CExtDateTimeWnd*, QPointer<QCalendarWidget>> map;
    return map;
}

}  // namespace

// What one paint or hit test sees.
struct CExtDurationWnd::Layout {
    CRect client;
    CRect inner;
    CRect spinUp, spinDown, dropDown;
    int count = 0;
    eItem_t items[8]{};
    CRect itemRects[8];
    CString texts[8];
    CString separators[8];
    CRect separatorRects[8];
    bool ownBorder = true;
};

namespace platform::ui::detail {
void RegisterProfUisClasses()
{
    WindowClass cls;
    cls.name = EXT_DURATIONWND_CLASS_NAME;
    cls.proc = &ClassProc;
    cls.makePeer = &MakePlainWindowPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CExtDurationWnd); };
    cls.style = 0x0008;  // CS_DBLCLKS
    cls.background = ::GetSysColorBrush(COLOR_WINDOW);
    RegisterClass(cls);
}
}  // namespace platform::ui::detail

// --- CExtDurationWnd
IMPLEMENT_DYNCREATE(CExtDurationWnd, CWnd)

const UINT CExtDurationWnd::g_nMsgChangingNotification =
    ::RegisterWindowMessageW(L"CExtDurationWnd::g_nMsgChangingNotification");

BEGIN_MESSAGE_MAP(CExtDurationWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_CHAR()
    ON_WM_MOUSEWHEEL()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CExtDurationWnd::CExtDurationWnd() = default;
CExtDurationWnd::~CExtDurationWnd() = default;

bool CExtDurationWnd::RegisterWndClass()
{
    platform::ui::detail::RegisterBuiltinClasses();
    return true;
}

bool CExtDurationWnd::Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID, DWORD dwWindowStyle,
                             CCreateContext* pContext)
{
    RegisterWndClass();
    return CWnd::Create(EXT_DURATIONWND_CLASS_NAME, L"", dwWindowStyle, rcWnd, pParentWnd, nDlgCtrlID, pContext) !=
           FALSE;
}

void CExtDurationWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    Redraw();
}

void CExtDurationWnd::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    if (m_bAutoDeleteWindow)
        delete this;
}

void CExtDurationWnd::Redraw()
{
    if (m_hWnd)
        Invalidate(FALSE);
}

void CExtDurationWnd::UpdateDurationWnd(bool, bool bUpdate)
{
    if (m_hWnd) {
        Invalidate(FALSE);
        if (bUpdate)
            UpdateWindow();
    }
}

void CExtDurationWnd::ShowSpinButton(bool bShow)
{
    m_bSpinButtonVisible = bShow;
    Redraw();
}
bool CExtDurationWnd::IsSpinButtonVisible() const { return m_bSpinButtonVisible; }
void CExtDurationWnd::ShowDropDownButton(bool bShow)
{
    m_bDropDownButtonVisible = bShow;
    Redraw();
}
// A duration has nothing to drop down.
bool CExtDurationWnd::IsDropDownButtonVisible() const { return false; }
void CExtDurationWnd::SetContinuousScrolling(bool bSet) { m_bContinuousScrolling = bSet; }
bool CExtDurationWnd::GetContinuousScrolling() const { return m_bContinuousScrolling; }

void CExtDurationWnd::SetDuration(const COleDateTimeSpan& dtSpan)
{
    m_dtSpan = dtSpan;
    m_eStatus = dtSpan.GetStatus() == COleDateTimeSpan::valid  ? valid
                : dtSpan.GetStatus() == COleDateTimeSpan::null ? null
                                                               : invalid;
    m_nTypedDigits = 0;
    Redraw();
}
void CExtDurationWnd::SetDuration(LONG nTotalSeconds) { SetDuration(COleDateTimeSpan(0, 0, 0, static_cast<int>(nTotalSeconds))); }
void CExtDurationWnd::SetDuration(double dSpan) { SetDuration(COleDateTimeSpan(dSpan)); }
void CExtDurationWnd::SetDuration(LONG nDays, INT nHours, INT nMins, INT nSecs)
{
    SetDuration(COleDateTimeSpan(nDays, nHours, nMins, nSecs));
}

COleDateTimeSpan CExtDurationWnd::GetDuration() const
{
    COleDateTimeSpan span = m_dtSpan;
    if (m_eStatus == null)
        span.SetStatus(COleDateTimeSpan::null);
    else if (m_eStatus == invalid)
        span.SetStatus(COleDateTimeSpan::invalid);
    return span;
}

bool CExtDurationWnd::IsVisibleItem(eItem_t item) const
{
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    return std::find(items, items + count, item) != items + count;
}

bool CExtDurationWnd::SelectItem(eItem_t eItem)
{
    if (!IsVisibleItem(eItem))
        return false;
    if (eItem != m_eSelected)
        FinishInput();
    m_eSelected = eItem;
    Redraw();
    return true;
}

CExtDurationWnd::eItem_t CExtDurationWnd::SelectedItem() const
{
    return IsVisibleItem(m_eSelected) ? m_eSelected : label;
}

bool CExtDurationWnd::SelectFirsItem()
{
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    return count > 0 && SelectItem(items[0]);
}

bool CExtDurationWnd::SelectLastItem()
{
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    return count > 0 && SelectItem(items[count - 1]);
}

bool CExtDurationWnd::IsItemVisible(eItem_t eItem) const
{
    return eItem > label && eItem <= designator && m_visible[eItem];
}

void CExtDurationWnd::SetShowItem(eItem_t eItem, bool bShow, bool bUpdate)
{
    if (eItem <= label || eItem > designator)
        return;
    m_visible[eItem] = bShow;
    if (bUpdate)
        Redraw();
}

void CExtDurationWnd::SetBkColor(COLORREF clrBk)
{
    m_clrBackground = clrBk;
    Redraw();
}
COLORREF CExtDurationWnd::GetBkColor() const { return m_clrBackground; }
void CExtDurationWnd::SetTextColor(COLORREF clrText)
{
    m_clrText = clrText;
    Redraw();
}
COLORREF CExtDurationWnd::GetTextColor() const { return m_clrText; }
void CExtDurationWnd::SetAlign(eAlign_t eAlign)
{
    m_eAlign = eAlign;
    Redraw();
}
CExtDurationWnd::eAlign_t CExtDurationWnd::GetAlign() const { return m_eAlign; }
void CExtDurationWnd::SetStatus(eStatus_t eStatus)
{
    m_eStatus = eStatus;
    m_nTypedDigits = 0;
    Redraw();
}
CExtDurationWnd::eStatus_t CExtDurationWnd::GetStatus() const { return m_eStatus; }
void CExtDurationWnd::SetReadOnly(bool bReadOnly)
{
    m_bReadOnly = bReadOnly;
    Redraw();
}
bool CExtDurationWnd::IsReadOnly() const { return m_bReadOnly; }
bool CExtDurationWnd::NoHideSelectionGet() const { return m_bNoHideSelection; }
bool CExtDurationWnd::NoHideSelectionSet(bool bNoHideSelection, bool bRedraw)
{
    bool old = m_bNoHideSelection;
    m_bNoHideSelection = bNoHideSelection;
    if (bRedraw)
        Redraw();
    return old;
}
void CExtDurationWnd::SetMaxDuration(LONG nMaxDuration)
{
    m_nMaxDuration = std::max<LONG>(nMaxDuration, 0);
    if (m_nMaxDuration > 0 && SpanSeconds(m_dtSpan) > m_nMaxDuration)
        m_dtSpan = COleDateTimeSpan(0, 0, 0, static_cast<int>(m_nMaxDuration));
    Redraw();
}
LONG CExtDurationWnd::GetMaxDuration() const { return m_nMaxDuration; }

// --- the duration's items
void CExtDurationWnd::OnQueryItems(eItem_t* items, const wchar_t** separators, int& count) const
{
    count = 0;
    const eItem_t order[] = {day, hour, minute, second};
    for (eItem_t item : order)
        if (m_visible[item])
            items[count++] = item;
    for (int i = 0; i < count; ++i) {
        bool last = i + 1 == count;
        if (items[i] == day)
            separators[i] = last ? L" d" : L" d ";
        else
            separators[i] = last ? L"" : L":";
    }
}

namespace {
// The unit of the visible item above `item` (0 when it is the top one).
std::int64_t HigherUnit(const CExtDurationWnd::eItem_t* items, int count, CExtDurationWnd::eItem_t item)
{
    for (int i = 0; i < count; ++i)
        if (items[i] == item)
            return i == 0 ? 0 : UnitOf(items[i - 1]);
    return 0;
}
}  // namespace

int CExtDurationWnd::OnQueryItemValue(eItem_t item) const
{
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    std::int64_t total = std::max<std::int64_t>(SpanSeconds(m_dtSpan), 0);
    std::int64_t higher = HigherUnit(items, count, item);
    std::int64_t rest = higher ? total % higher : total;
    return static_cast<int>(rest / UnitOf(item));
}

CString CExtDurationWnd::OnQueryItemText(eItem_t item) const
{
    wchar_t buf[32];
    int value = OnQueryItemValue(item);
    if (item == day)
        std::swprintf(buf, 32, L"%d", value);
    else
        std::swprintf(buf, 32, L"%02d", value);
    return buf;
}

void CExtDurationWnd::OnQueryItemRange(eItem_t item, int& lo, int& hi, int& digits) const
{
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    std::int64_t higher = HigherUnit(items, count, item);
    std::int64_t unit = UnitOf(item);
    std::int64_t max = m_nMaxDuration > 0 ? m_nMaxDuration
                                          : static_cast<std::int64_t>(platform::ole::kMaxDaysInSpan) * 86400;
    lo = 0;
    hi = static_cast<int>(std::min<std::int64_t>(higher ? higher / unit - 1 : max / unit, 999999));
    digits = DigitsOf(hi);
}

void CExtDurationWnd::OnSetItemValue(eItem_t item, int value)
{
    std::int64_t total = std::max<std::int64_t>(SpanSeconds(m_dtSpan), 0);
    std::int64_t unit = UnitOf(item);
    total += (static_cast<std::int64_t>(value) - OnQueryItemValue(item)) * unit;
    std::int64_t max = m_nMaxDuration > 0 ? m_nMaxDuration
                                          : static_cast<std::int64_t>(platform::ole::kMaxDaysInSpan) * 86400;
    total = std::clamp<std::int64_t>(total, 0, max);
    m_dtSpan = COleDateTimeSpan(static_cast<double>(total) / kSecondsPerDay);
}

void CExtDurationWnd::OnStepItem(eItem_t item, int delta)
{
    if (m_bContinuousScrolling) {
        std::int64_t total = std::max<std::int64_t>(SpanSeconds(m_dtSpan), 0) + delta * UnitOf(item);
        std::int64_t max = m_nMaxDuration > 0 ? m_nMaxDuration
                                              : static_cast<std::int64_t>(platform::ole::kMaxDaysInSpan) * 86400;
        total = std::clamp<std::int64_t>(total, 0, max);
        m_dtSpan = COleDateTimeSpan(static_cast<double>(total) / kSecondsPerDay);
        return;
    }
    int lo, hi, digits;
    OnQueryItemRange(item, lo, hi, digits);
    int v = OnQueryItemValue(item) + delta;
    if (v > hi)
        v = lo;
    if (v < lo)
        v = hi;
    OnSetItemValue(item, v);
}

bool CExtDurationWnd::OnShowDropDownMenu() { return false; }

void CExtDurationWnd::OnSnapshotValue()
{
    m_dtSpanSnapshot = GetDuration();
    m_eStatusSnapshot = m_eStatus;
}

HWND CExtDurationWnd::OnQueryNotificationReceiver() const
{
    if (m_hWndNotificationReceiver && ::IsWindow(m_hWndNotificationReceiver))
        return m_hWndNotificationReceiver;
    return ::GetParent(m_hWnd);
}

void CExtDurationWnd::OnNotifyChange(bool bFinally)
{
    HWND receiver = OnQueryNotificationReceiver();
    if (!receiver)
        return;
    CHANGING_NOTIFICATION cn(bFinally, m_dtSpanSnapshot, GetDuration(), m_lParamCookie);
    ::SendMessageW(receiver, g_nMsgChangingNotification, cn, m_lParamCookie);
}

void CExtDurationWnd::BeginUserChange()
{
    if (!m_bSnapshot) {
        OnSnapshotValue();
        m_bSnapshot = true;
    }
    if (m_eStatus != valid)
        m_eStatus = valid;
}

void CExtDurationWnd::EndUserChange(bool bFinally)
{
    Redraw();
    HWND self = m_hWnd;
    OnNotifyChange(bFinally);
    if (bFinally && ::IsWindow(self))
        m_bSnapshot = false;
}

// Typing into an item ends: what was typed stays, the change is final.
void CExtDurationWnd::FinishInput()
{
    bool typing = m_nTypedDigits > 0;
    m_nTypedDigits = 0;
    m_nTyped = 0;
    if (typing && m_bSnapshot)
        EndUserChange(true);
}

void CExtDurationWnd::ScrollCurrentItem(INT nDelta)
{
    eItem_t item = SelectedItem();
    if (item == label) {
        SelectFirsItem();
        item = SelectedItem();
    }
    if (item == label || m_bReadOnly || !IsWindowEnabled())
        return;
    FinishInput();
    BeginUserChange();
    OnStepItem(item, nDelta);
    EndUserChange(true);
}

CString CExtDurationWnd::GetDisplayText() const
{
    if (m_eStatus == null)
        return CString();
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    CString text;
    for (int i = 0; i < count; ++i) {
        text += OnQueryItemText(items[i]);
        text += seps[i];
    }
    return text;
}

HFONT CExtDurationWnd::FontHandle() const
{
    auto font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    if (!font)
        font = reinterpret_cast<HFONT>(::SendMessageW(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return font;
}

CSize CExtDurationWnd::OnCalcContentSize() const
{
    CClientDC dc(const_cast<CExtDurationWnd*>(this));
    HGDIOBJ old = dc.SelectObject(FontHandle());
    CSize text = dc.GetTextExtent(GetDisplayText().IsEmpty() ? CString(L"00:00") : GetDisplayText());
    dc.SelectObject(old);
    int buttons = (IsSpinButtonVisible() ? ::GetSystemMetrics(SM_CXVSCROLL) : 0) +
                  (IsDropDownButtonVisible() ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    return CSize(text.cx + buttons + 8, text.cy + 6);
}

void CExtDurationWnd::AdjustSize()
{
    if (!m_hWnd)
        return;
    CSize want = OnCalcContentSize();
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, want.cx, std::max<int>(want.cy, r.Height()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CExtDurationWnd::ComputeLayout(CDC& dc, Layout& l) const
{
    GetClientRect(&l.client);
    DWORD style = GetStyle(), exStyle = GetExStyle();
    l.ownBorder = !(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    l.inner = l.client;
    if (l.ownBorder)
        l.inner.DeflateRect(1, 1);
    int bw = ::GetSystemMetrics(SM_CXVSCROLL);
    int right = l.inner.right;
    if (IsDropDownButtonVisible()) {
        l.dropDown = CRect(right - bw, l.inner.top, right, l.inner.bottom);
        right -= bw;
    }
    if (IsSpinButtonVisible()) {
        int mid = l.inner.top + l.inner.Height() / 2;
        l.spinUp = CRect(right - bw, l.inner.top, right, mid);
        l.spinDown = CRect(right - bw, mid, right, l.inner.bottom);
        right -= bw;
    }
    CRect text(l.inner.left + 2, l.inner.top, right - 2, l.inner.bottom);

    eItem_t items[8];
    const wchar_t* seps[8];
    OnQueryItems(items, seps, l.count);
    int total = 0;
    int widths[8], sepWidths[8];
    for (int i = 0; i < l.count; ++i) {
        l.items[i] = items[i];
        l.texts[i] = OnQueryItemText(items[i]);
        if (m_nTypedDigits > 0 && items[i] == m_eSelected) {
            wchar_t buf[16];
            std::swprintf(buf, 16, L"%d", m_nTyped);
            l.texts[i] = buf;
        }
        l.separators[i] = seps[i];
        widths[i] = dc.GetTextExtent(l.texts[i]).cx;
        sepWidths[i] = l.separators[i].IsEmpty() ? 0 : dc.GetTextExtent(l.separators[i]).cx;
        total += widths[i] + sepWidths[i];
    }
    int x = text.left;
    if (m_eAlign == right)
        x = std::max<int>(text.left, text.right - total);
    else if (m_eAlign == center)
        x = std::max<int>(text.left, text.left + (text.Width() - total) / 2);
    for (int i = 0; i < l.count; ++i) {
        l.itemRects[i] = CRect(x, text.top, x + widths[i], text.bottom);
        x += widths[i];
        l.separatorRects[i] = CRect(x, text.top, x + sepWidths[i], text.bottom);
        x += sepWidths[i];
    }
}

BOOL CExtDurationWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtDurationWnd::OnPaint()
{
    CPaintDC dc(this);
    HGDIOBJ oldFont = dc.SelectObject(FontHandle());
    Layout l;
    ComputeLayout(dc, l);
    bool enabled = IsWindowEnabled() != FALSE;
    COLORREF bk = !enabled ? ::GetSysColor(COLOR_3DFACE)
                  : m_clrBackground != COLORREF(-1) ? m_clrBackground
                                                    : ::GetSysColor(m_bReadOnly ? COLOR_3DFACE : COLOR_WINDOW);
    COLORREF fg = !enabled ? ::GetSysColor(COLOR_GRAYTEXT)
                  : m_clrText != COLORREF(-1) ? m_clrText
                                              : ::GetSysColor(COLOR_WINDOWTEXT);
    dc.FillSolidRect(&l.client, bk);
    if (l.ownBorder)
        dc.Draw3dRect(&l.client, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DSHADOW));

    bool focused = ::GetFocus() == m_hWnd;
    dc.SetBkMode(TRANSPARENT);
    if (m_eStatus != null) {
        for (int i = 0; i < l.count; ++i) {
            bool selected = l.items[i] == m_eSelected && enabled && (focused || m_bNoHideSelection);
            CRect r = l.itemRects[i];
            if (selected) {
                dc.FillSolidRect(&r, ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
                dc.SetTextColor(focused ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : fg);
            } else {
                dc.SetTextColor(fg);
            }
            dc.DrawText(l.texts[i], &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
            if (!l.separators[i].IsEmpty()) {
                dc.SetTextColor(fg);
                CRect s = l.separatorRects[i];
                dc.DrawText(l.separators[i], &s, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
            }
        }
    } else if (focused && m_eSelected != label) {
        for (int i = 0; i < l.count; ++i)
            if (l.items[i] == m_eSelected) {
                CRect r = l.itemRects[i];
                dc.DrawFocusRect(&r);
            }
    }
    UINT inactive = enabled && !m_bReadOnly ? 0 : DFCS_INACTIVE;
    if (IsSpinButtonVisible()) {
        CRect up = l.spinUp, down = l.spinDown;
        dc.DrawFrameControl(&up, DFC_SCROLL, DFCS_SCROLLUP | inactive | (m_nSpinning > 0 ? DFCS_PUSHED : 0));
        dc.DrawFrameControl(&down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive | (m_nSpinning < 0 ? DFCS_PUSHED : 0));
    }
    if (IsDropDownButtonVisible()) {
        CRect dd = l.dropDown;
        dc.DrawFrameControl(&dd, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive);
    }
    dc.SelectObject(oldFont);
}

void CExtDurationWnd::OnLButtonDown(UINT, CPoint point)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    CClientDC dc(this);
    HGDIOBJ oldFont = dc.SelectObject(FontHandle());
    Layout l;
    ComputeLayout(dc, l);
    dc.SelectObject(oldFont);
    bool editable = !m_bReadOnly && IsWindowEnabled();
    if (IsDropDownButtonVisible() && l.dropDown.PtInRect(point)) {
        if (editable) {
            FinishInput();
            OnShowDropDownMenu();
        }
        return;
    }
    if (IsSpinButtonVisible() && (l.spinUp.PtInRect(point) || l.spinDown.PtInRect(point))) {
        if (!editable)
            return;
        m_nSpinning = l.spinUp.PtInRect(point) ? 1 : -1;
        ScrollCurrentItem(m_nSpinning);
        if (::IsWindow(m_hWnd) && m_nSpinning) {
            SetCapture();
            SetTimer(kSpinTimer, 400, nullptr);
        }
        return;
    }
    // The item under the mouse, else the nearest one.
    int best = -1;
    int bestDistance = 1 << 30;
    for (int i = 0; i < l.count; ++i) {
        const CRect& r = l.itemRects[i];
        int d = point.x < r.left ? r.left - point.x : point.x >= r.right ? point.x - r.right + 1 : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best >= 0)
        SelectItem(l.items[best]);
}

void CExtDurationWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_nSpinning) {
        m_nSpinning = 0;
        KillTimer(kSpinTimer);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        Redraw();
    }
}

void CExtDurationWnd::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CExtDurationWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSpinTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (!m_nSpinning || !(::GetKeyState(VK_LBUTTON) & 0x8000)) {
        OnLButtonUp(0, CPoint());
        return;
    }
    SetTimer(kSpinTimer, 80, nullptr);
    ScrollCurrentItem(m_nSpinning);
}

void CExtDurationWnd::OnCancelMode()
{
    OnLButtonUp(0, CPoint());
    CWnd::OnCancelMode();
}

void CExtDurationWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    int at = static_cast<int>(std::find(items, items + count, m_eSelected) - items);
    switch (nChar) {
    case VK_LEFT:
        if (count)
            SelectItem(items[at >= count ? 0 : std::max(at - 1, 0)]);
        return;
    case VK_RIGHT:
        if (count)
            SelectItem(items[at >= count ? 0 : std::min(at + 1, count - 1)]);
        return;
    case VK_HOME: SelectFirsItem(); return;
    case VK_END: SelectLastItem(); return;
    case VK_UP: ScrollCurrentItem(1); return;
    case VK_DOWN: ScrollCurrentItem(-1); return;
    case VK_F4:
        if (IsDropDownButtonVisible() && !m_bReadOnly) {
            FinishInput();
            OnShowDropDownMenu();
        }
        return;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
}

void CExtDurationWnd::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DOWN && IsDropDownButtonVisible() && !m_bReadOnly) {
        FinishInput();
        OnShowDropDownMenu();
        return;
    }
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CExtDurationWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    eItem_t item = SelectedItem();
    if (item == label) {
        SelectFirsItem();
        item = SelectedItem();
    }
    if (item == label || m_bReadOnly || !IsWindowEnabled()) {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    eItem_t items[8];
    const wchar_t* seps[8];
    int count = 0;
    OnQueryItems(items, seps, count);
    int at = static_cast<int>(std::find(items, items + count, item) - items);
    auto advance = [&] {
        if (at + 1 < count && ::IsWindow(m_hWnd))
            m_eSelected = items[at + 1];
        Redraw();
    };
    if (item == designator) {
        wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(nChar)));
        if (c == L'A' || c == L'P') {
            bool pm = OnQueryItemValue(designator) != 0;
            if (pm != (c == L'P')) {
                BeginUserChange();
                OnSetItemValue(designator, c == L'P' ? 1 : 0);
                EndUserChange(true);
            }
        }
        return;
    }
    if (nChar >= L'0' && nChar <= L'9') {
        int digit = static_cast<int>(nChar - L'0');
        int lo, hi, digits;
        OnQueryItemRange(item, lo, hi, digits);
        int candidate = m_nTypedDigits > 0 ? m_nTyped * 10 + digit : digit;
        int typed = m_nTypedDigits + 1;
        if (candidate > hi) {
            candidate = digit;
            typed = 1;
        }
        BeginUserChange();
        m_nTyped = candidate;
        m_nTypedDigits = typed;
        bool complete = typed >= digits || static_cast<long long>(candidate) * 10 > hi;
        // A value below the range waits for more digits (a year, a month "0").
        if (candidate >= lo)
            OnSetItemValue(item, candidate);
        if (complete) {
            if (candidate < lo)
                OnSetItemValue(item, std::clamp(candidate, lo, hi));
            m_nTypedDigits = 0;
            m_nTyped = 0;
            EndUserChange(true);
            advance();
        } else {
            EndUserChange(false);
        }
        return;
    }
    // A separator moves on to the next item.
    if (nChar == L':' || nChar == L'/' || nChar == L'.' || nChar == L' ' || nChar == L'-') {
        FinishInput();
        advance();
        return;
    }
    if (nChar == VK_BACK && m_nTypedDigits > 0) {
        m_nTyped /= 10;
        if (--m_nTypedDigits == 0)
            m_nTyped = 0;
        Redraw();
        return;
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CExtDurationWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (::GetFocus() == m_hWnd && !m_bReadOnly && IsWindowEnabled())
        ScrollCurrentItem(zDelta > 0 ? 1 : -1);
    return TRUE;
}

UINT CExtDurationWnd::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CExtDurationWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (SelectedItem() == label)
        SelectFirsItem();
    Redraw();
}

void CExtDurationWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    FinishInput();
    Redraw();
}

void CExtDurationWnd::OnEnable(BOOL)
{
    FinishInput();
    Redraw();
}

void CExtDurationWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Redraw();
}

// --- CExtDateTimeWnd
IMPLEMENT_DYNCREATE(CExtDateTimeWnd, CExtDurationWnd)

const UINT CExtDateTimeWnd::g_nMsgChangingNotification =
    ::RegisterWindowMessageW(L"CExtDateTimeWnd::g_nMsgChangingNotification");

CExtDateTimeWnd::CExtDateTimeWnd()
{
    m_bDropDownButtonVisible = true;
    m_bContinuousScrolling = false;
    m_dtValue = COleDateTime::GetCurrentTime();
    m_dtRangeMin.SetStatus(COleDateTime::null);
    m_dtRangeMax.SetStatus(COleDateTime::null);
}

INT CExtDateTimeWnd::stat_GetDaysInMonth(INT nYear, INT nMonth)
{
    if (nMonth < 1 || nMonth > 12)
        return 0;
    return platform::ole::DaysInMonth(nYear, nMonth);
}

void CExtDateTimeWnd::SetMode(eMode_t eMode)
{
    m_eMode = eMode;
    Redraw();
}
CExtDateTimeWnd::eMode_t CExtDateTimeWnd::GetMode() const { return m_eMode; }
void CExtDateTimeWnd::SetTimeFormat(eTimeFormat_t eTimeFormat)
{
    m_eTimeFormat = eTimeFormat;
    Redraw();
}
CExtDateTimeWnd::eTimeFormat_t CExtDateTimeWnd::GetTimeFormat() const { return m_eTimeFormat; }
bool CExtDateTimeWnd::Is12Hour() const { return m_eTimeFormat == h12; }

void CExtDateTimeWnd::SetRange(const COleDateTime* pdtRangeMin, const COleDateTime* pdtRangeMax)
{
    m_dtRangeMin = pdtRangeMin ? *pdtRangeMin : COleDateTime();
    m_dtRangeMax = pdtRangeMax ? *pdtRangeMax : COleDateTime();
    if (!pdtRangeMin)
        m_dtRangeMin.SetStatus(COleDateTime::null);
    if (!pdtRangeMax)
        m_dtRangeMax.SetStatus(COleDateTime::null);
}
void CExtDateTimeWnd::SetRange(const COleDateTime& dtRangeMin, const COleDateTime& dtRangeMax)
{
    SetRange(&dtRangeMin, &dtRangeMax);
}
void CExtDateTimeWnd::SetRange(const CTime* pdtRangeMin, const CTime* pdtRangeMax)
{
    COleDateTime lo = pdtRangeMin ? COleDateTime(*pdtRangeMin) : COleDateTime();
    COleDateTime hi = pdtRangeMax ? COleDateTime(*pdtRangeMax) : COleDateTime();
    SetRange(pdtRangeMin ? &lo : nullptr, pdtRangeMax ? &hi : nullptr);
}
void CExtDateTimeWnd::SetRange(const CTime& dtRangeMin, const CTime& dtRangeMax) { SetRange(&dtRangeMin, &dtRangeMax); }
void CExtDateTimeWnd::GetRange(COleDateTime* pdtRangeMin, COleDateTime* pdtRangeMax) const
{
    if (pdtRangeMin)
        *pdtRangeMin = m_dtRangeMin;
    if (pdtRangeMax)
        *pdtRangeMax = m_dtRangeMax;
}

void CExtDateTimeWnd::SetDateTime(const COleDateTime& dateSrc, bool bResetBlankMode, bool bUpdate)
{
    if (dateSrc.GetStatus() == COleDateTime::valid) {
        m_dtValue = dateSrc;
        if (bResetBlankMode || m_eStatus != null)
            m_eStatus = valid;
    } else {
        m_eStatus = dateSrc.GetStatus() == COleDateTime::null ? null : invalid;
    }
    m_nTypedDigits = 0;
    if (bUpdate)
        Redraw();
}
void CExtDateTimeWnd::SetDateTime(const DATE& dtSrc, bool bResetBlankMode, bool bUpdate)
{
    SetDateTime(COleDateTime(dtSrc), bResetBlankMode, bUpdate);
}
void CExtDateTimeWnd::SetDateTime(std::int64_t timeSrc, bool bResetBlankMode, bool bUpdate)
{
    SetDateTime(COleDateTime(timeSrc), bResetBlankMode, bUpdate);
}
void CExtDateTimeWnd::SetDateTime(const SYSTEMTIME& systimeSrc, bool bResetBlankMode, bool bUpdate)
{
    SetDateTime(COleDateTime(systimeSrc), bResetBlankMode, bUpdate);
}
INT CExtDateTimeWnd::SetDateTime(INT nYear, INT nMonth, INT nDay, INT nHour, INT nMin, INT nSec, bool bResetBlankMode,
                                 bool bUpdate)
{
    COleDateTime dt(nYear, nMonth, nDay, nHour, nMin, nSec);
    if (dt.GetStatus() != COleDateTime::valid)
        return 1;
    SetDateTime(dt, bResetBlankMode, bUpdate);
    return 0;
}
INT CExtDateTimeWnd::SetDate(INT nYear, INT nMonth, INT nDay, bool bResetBlankMode, bool bUpdate)
{
    return SetDateTime(nYear, nMonth, nDay, std::max(m_dtValue.GetHour(), 0), std::max(m_dtValue.GetMinute(), 0),
                       std::max(m_dtValue.GetSecond(), 0), bResetBlankMode, bUpdate);
}
INT CExtDateTimeWnd::SetTime(INT nHour, INT nMin, INT nSec, bool bResetBlankMode, bool bUpdate)
{
    return SetDateTime(m_dtValue.GetYear(), m_dtValue.GetMonth(), m_dtValue.GetDay(), nHour, nMin, nSec,
                       bResetBlankMode, bUpdate);
}

COleDateTime CExtDateTimeWnd::GetDateTime() const
{
    COleDateTime dt = m_dtValue;
    if (m_eStatus == null) {
        dt = COleDateTime();
        dt.SetStatus(COleDateTime::null);
    } else if (m_eStatus == invalid) {
        dt.SetStatus(COleDateTime::invalid);
    }
    return dt;
}
BOOL CExtDateTimeWnd::GetAsSystemTime(SYSTEMTIME& sysTime) const { return GetDateTime().GetAsSystemTime(sysTime); }
INT CExtDateTimeWnd::GetYear() const { return GetDateTime().GetYear(); }
INT CExtDateTimeWnd::GetMonth() const { return GetDateTime().GetMonth(); }
INT CExtDateTimeWnd::GetDay() const { return GetDateTime().GetDay(); }
INT CExtDateTimeWnd::GetHour() const { return GetDateTime().GetHour(); }
INT CExtDateTimeWnd::GetMinute() const { return GetDateTime().GetMinute(); }
INT CExtDateTimeWnd::GetSecond() const { return GetDateTime().GetSecond(); }
INT CExtDateTimeWnd::GetDayOfWeek() const { return GetDateTime().GetDayOfWeek(); }
INT CExtDateTimeWnd::GetDayOfYear() const { return GetDateTime().GetDayOfYear(); }

DWORD CExtDateTimeWnd::GetDropDownCalendarStyle() const { return m_dwCalendarStyle; }
DWORD CExtDateTimeWnd::ModifyDropDownCalendarStyle(DWORD dwRemove, DWORD dwAdd)
{
    DWORD old = m_dwCalendarStyle;
    m_dwCalendarStyle = (m_dwCalendarStyle & ~dwRemove) | dwAdd;
    return old;
}

bool CExtDateTimeWnd::IsDropDownButtonVisible() const
{
    return m_bDropDownButtonVisible && m_eMode != time;
}

void CExtDateTimeWnd::OnQueryItems(eItem_t* items, const wchar_t** separators, int& count) const
{
    count = 0;
    bool showDate = m_eMode != time;
    bool showTime = m_eMode != date && m_eMode != date_only;
    if (showDate)
        for (eItem_t item : {month, day, year})
            if (m_visible[item]) {
                separators[count] = L"/";
                items[count++] = item;
            }
    int dateCount = count;
    if (showTime) {
        for (eItem_t item : {hour, minute, second})
            if (m_visible[item]) {
                separators[count] = L":";
                items[count++] = item;
            }
        if (Is12Hour() && m_visible[designator] && m_visible[hour]) {
            separators[count] = L"";
            items[count++] = designator;
        }
    }
    if (dateCount > 0)
        separators[dateCount - 1] = count > dateCount ? L" " : L"";
    for (int i = dateCount; i < count; ++i) {
        bool last = i + 1 == count;
        bool beforeDesignator = !last && items[i + 1] == designator;
        if (items[i] != designator)
            separators[i] = last ? L"" : beforeDesignator ? L" " : L":";
    }
}

int CExtDateTimeWnd::OnQueryItemValue(eItem_t item) const
{
    switch (item) {
    case year: return m_dtValue.GetYear();
    case month: return m_dtValue.GetMonth();
    case day: return m_dtValue.GetDay();
    case hour: {
        int h = m_dtValue.GetHour();
        if (!Is12Hour())
            return h;
        return h % 12 == 0 ? 12 : h % 12;
    }
    case minute: return m_dtValue.GetMinute();
    case second: return m_dtValue.GetSecond();
    case designator: return m_dtValue.GetHour() >= 12 ? 1 : 0;
    default: return 0;
    }
}

CString CExtDateTimeWnd::OnQueryItemText(eItem_t item) const
{
    wchar_t buf[16];
    int v = OnQueryItemValue(item);
    switch (item) {
    case year: std::swprintf(buf, 16, L"%04d", v); break;
    case designator: return v ? L"PM" : L"AM";
    default: std::swprintf(buf, 16, L"%02d", v); break;
    }
    return buf;
}

void CExtDateTimeWnd::OnQueryItemRange(eItem_t item, int& lo, int& hi, int& digits) const
{
    digits = 2;
    switch (item) {
    case year: lo = 100; hi = 9999; digits = 4; break;
    case month: lo = 1; hi = 12; break;
    case day: lo = 1; hi = stat_GetDaysInMonth(m_dtValue.GetYear(), m_dtValue.GetMonth()); break;
    case hour: lo = Is12Hour() ? 1 : 0; hi = Is12Hour() ? 12 : 23; break;
    case minute:
    case second: lo = 0; hi = 59; break;
    case designator: lo = 0; hi = 1; digits = 1; break;
    default: lo = hi = 0; break;
    }
}

// Sets the parts, the day kept inside its month and the value inside the range.
void CExtDateTimeWnd::ApplyDate(int y, int mo, int d, int h, int mi, int s)
{
    y = std::clamp(y, 100, 9999);
    mo = std::clamp(mo, 1, 12);
    d = std::clamp(d, 1, stat_GetDaysInMonth(y, mo));
    COleDateTime dt(y, mo, d, h, mi, s);
    if (dt.GetStatus() != COleDateTime::valid)
        return;
    if (m_dtRangeMin.GetStatus() == COleDateTime::valid && dt < m_dtRangeMin)
        dt = m_dtRangeMin;
    if (m_dtRangeMax.GetStatus() == COleDateTime::valid && dt > m_dtRangeMax)
        dt = m_dtRangeMax;
    m_dtValue = dt;
}

void CExtDateTimeWnd::OnSetItemValue(eItem_t item, int value)
{
    int y = m_dtValue.GetYear(), mo = m_dtValue.GetMonth(), d = m_dtValue.GetDay();
    int h = m_dtValue.GetHour(), mi = m_dtValue.GetMinute(), s = m_dtValue.GetSecond();
    switch (item) {
    case year: y = value; break;
    case month: mo = value; break;
    case day: d = value; break;
    case hour:
        if (Is12Hour())
            h = (value % 12) + (h >= 12 ? 12 : 0);
        else
            h = value;
        break;
    case minute: mi = value; break;
    case second: s = value; break;
    case designator: h = (h % 12) + (value ? 12 : 0); break;
    default: return;
    }
    ApplyDate(y, mo, d, h, mi, s);
}

void CExtDateTimeWnd::OnStepItem(eItem_t item, int delta)
{
    int y = m_dtValue.GetYear(), mo = m_dtValue.GetMonth(), d = m_dtValue.GetDay();
    int h = m_dtValue.GetHour(), mi = m_dtValue.GetMinute(), s = m_dtValue.GetSecond();
    if (item == designator) {
        ApplyDate(y, mo, d, (h + 12) % 24, mi, s);
        return;
    }
    if (m_bContinuousScrolling) {
        switch (item) {
        case year: ApplyDate(y + delta, mo, d, h, mi, s); return;
        case month: {
            int m0 = (y * 12 + (mo - 1)) + delta;
            ApplyDate(m0 / 12, m0 % 12 + 1, d, h, mi, s);
            return;
        }
        default: {
            COleDateTime next = m_dtValue + COleDateTimeSpan(0, 0, 0, static_cast<int>(delta * UnitOf(item)));
            ApplyDate(next.GetYear(), next.GetMonth(), next.GetDay(), next.GetHour(), next.GetMinute(),
                      next.GetSecond());
            return;
        }
        }
    }
    int lo, hi, digits;
    OnQueryItemRange(item, lo, hi, digits);
    int v = OnQueryItemValue(item) + delta;
    if (item == year) {
        v = std::clamp(v, lo, hi);
    } else {
        if (v > hi)
            v = lo;
        if (v < lo)
            v = hi;
    }
    OnSetItemValue(item, v);
}

void CExtDateTimeWnd::OnSnapshotValue()
{
    m_dtSnapshot = GetDateTime();
    m_eStatusSnapshot = m_eStatus;
}

void CExtDateTimeWnd::OnNotifyChange(bool bFinally)
{
    HWND receiver = OnQueryNotificationReceiver();
    if (!receiver)
        return;
    CHANGING_NOTIFICATION cn(bFinally, m_dtSnapshot, GetDateTime(), m_lParamCookie);
    ::SendMessageW(receiver, g_nMsgChangingNotification, cn, m_lParamCookie);
}

bool CExtDateTimeWnd::IsDropDownCalendarShown() const
{
    auto it = Calendars().find(this);
    return it != Calendars().end() && it->second && it->second->isVisible();
}

bool CExtDateTimeWnd::PickDropDownDate(int nYear, int nMonth, int nDay)
{
    auto it = Calendars().find(this);
    if (it == Calendars().end() || !it->second)
        return false;
    QDate date(nYear, nMonth, nDay);
    if (!date.isValid())
        return false;
    it->second->setSelectedDate(date);
    emit it->second->clicked(date);
    return true;
}

bool CExtDateTimeWnd::OnShowDropDownMenu()
{
    using namespace platform::ui::detail;
    WndState* s = State(m_hWnd);
    if (!s || !s->widget || IsDropDownCalendarShown())
        return false;
    auto* calendar = new QCalendarWidget(s->widget.data());
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (m_dtRangeMin.GetStatus() == COleDateTime::valid)
        calendar->setMinimumDate(QDate(m_dtRangeMin.GetYear(), m_dtRangeMin.GetMonth(), m_dtRangeMin.GetDay()));
    if (m_dtRangeMax.GetStatus() == COleDateTime::valid)
        calendar->setMaximumDate(QDate(m_dtRangeMax.GetYear(), m_dtRangeMax.GetMonth(), m_dtRangeMax.GetDay()));
    calendar->setSelectedDate(QDate(m_dtValue.GetYear(), m_dtValue.GetMonth(), m_dtValue.GetDay()));
    CRect r;
    GetWindowRect(&r);
    calendar->adjustSize();
    calendar->move(r.left, r.bottom);
    Calendars()[this] = calendar;
    HWND self = m_hWnd;
    auto pick = [this, self, calendar](QDate date) {
        if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this)
            return;
        BeginUserChange();
        ApplyDate(date.year(), date.month(), date.day(), m_dtValue.GetHour(), m_dtValue.GetMinute(),
                  m_dtValue.GetSecond());
        EndUserChange(true);
        calendar->close();
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, calendar, pick);
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, pick);
    const CExtDateTimeWnd* key = this;
    QObject::connect(calendar, &QObject::destroyed, [key] { Calendars().erase(key); });
    calendar->show();
    calendar->setFocus();
    return true;
}

// --- the exchange routines
namespace {
template <class T>
T* FieldOf(CDataExchange* pDX, INT nIDC)
{
    HWND hwnd = pDX->PrepareCtrl(nIDC);
    return hwnd ? dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd)) : nullptr;
}
}  // namespace

void __EXT_MFC_DDX_DurationWnd(CDataExchange* pDX, INT nIDC, COleDateTimeSpan& value)
{
    if (pDX->m_bFail)
        return;
    auto* field = FieldOf<CExtDurationWnd>(pDX, nIDC);
    if (!field)
        return;
    if (pDX->m_bSaveAndValidate)
        value = field->GetDuration();
    else
        field->SetDuration(value);
}

void __EXT_MFC_DDX_DateTimeWnd(CDataExchange* pDX, INT nIDC, COleDateTime& value)
{
    if (pDX->m_bFail)
        return;
    auto* field = FieldOf<CExtDateTimeWnd>(pDX, nIDC);
    if (!field)
        return;
    if (pDX->m_bSaveAndValidate)
        value = field->GetDateTime();
    else
        field->SetDateTime(value);
}

void __EXT_MFC_DDX_DateTimeWnd(CDataExchange* pDX, INT nIDC, CTime& value)
{
    if (pDX->m_bFail)
        return;
    auto* field = FieldOf<CExtDateTimeWnd>(pDX, nIDC);
    if (!field)
        return;
    if (pDX->m_bSaveAndValidate) {
        COleDateTime dt = field->GetDateTime();
        // A value the C runtime cannot hold leaves the time unchanged.
        if (dt.GetStatus() == COleDateTime::valid && dt.GetYear() >= 1970 && dt.GetYear() <= 3000) {
            try {
                value = CTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond());
            } catch (CException* e) {
                e->Delete();
            }
        }
    } else {
        field->SetDateTime(COleDateTime(value));
    }
}
