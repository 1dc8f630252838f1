// The Prof-UIS month calendar, painted through CDC and driven by its own
// message map, and the system date-and-time picker over QDateTimeEdit.
#include <QDateTimeEdit>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "peers.h"
#include "platform/ui/extdatepicker.h"
#include "platform/ui/msgmap.h"

namespace {

using platform::ole::CivilFromDays;
using platform::ole::DaysFromCivil;

// Fixed metrics of a month box, in pixels.
constexpr int kCellWidth = 24;
constexpr int kCellHeight = 18;
constexpr int kBoxPadding = 4;
constexpr int kHeaderHeight = 22;
constexpr int kWeekDaysHeight = 18;
constexpr int kArrowWidth = 18;
constexpr int kButtonsHeight = 28;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 20;
constexpr int kBoxWidth = 7 * kCellWidth + 2 * kBoxPadding;
constexpr int kBoxHeight = kHeaderHeight + kWeekDaysHeight + 6 * kCellHeight + 2 * kBoxPadding;

const wchar_t* const kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};
const wchar_t* const kWeekDayNames[] = {L"Su", L"Mo", L"Tu", L"We", L"Th", L"Fr", L"Sa"};

// A day as a count of days, and back to a date at 00:00.
std::int64_t DayOf(const COleDateTime& dt)
{
    return DaysFromCivil(dt.GetYear(), static_cast<unsigned>(dt.GetMonth()), static_cast<unsigned>(dt.GetDay()));
}

COleDateTime DateOfDay(std::int64_t day)
{
    int y = 0, m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    return COleDateTime(y, m, d, 0, 0, 0);
}

bool IsDate(const COleDateTime& dt) { return dt.GetStatus() == COleDateTime::valid; }

COleDateTime NullDate()
{
    COleDateTime dt;
    dt.SetStatus(COleDateTime::null);
    return dt;
}

// Months counted from year 0, for stepping by months.
int MonthIndex(int year, int month) { return year * 12 + month - 1; }

}  // namespace

// --- text
int CExtRichContentLayout::stat_DrawText(HDC hDC, LPCWSTR str, int nCount, LPRECT lpRect, UINT nDTF, UINT)
{
    if (!hDC || !str || !lpRect)
        return 0;
    return ::DrawTextW(hDC, str, nCount, lpRect, nDTF);
}

// --- the window class
namespace {
const bool g_registered = [] {
    platform::ui::detail::WindowClass cls;
    cls.name = EXT_DATEPICKER_CLASS_NAME;
    cls.proc = &platform::ui::detail::ClassProc;
    cls.makePeer = &platform::ui::detail::MakePlainWindowPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CExtDatePickerWnd); };
    cls.style = 0x0008;  // CS_DBLCLKS
    platform::ui::detail::RegisterClass(cls);
    return true;
}();
}  // namespace

// --- MONTH_INFO
CRect CExtDatePickerWnd::MONTH_INFO::GetCellRect(INT nRow, INT nColumn) const
{
    int x = m_rcDays.left + nColumn * kCellWidth;
    int y = m_rcDays.top + nRow * kCellHeight;
    return CRect(x, y, x + kCellWidth, y + kCellHeight);
}

COleDateTime CExtDatePickerWnd::MONTH_INFO::GetCellDate(INT nRow, INT nColumn) const
{
    std::int64_t first = DaysFromCivil(m_nYear, static_cast<unsigned>(m_nMonth), 1);
    int weekDay = static_cast<int>(((first % 7) + 7 + 4) % 7);  // 0: Sunday
    return DateOfDay(first - weekDay + nRow * 7 + nColumn);
}

LONG CExtDatePickerWnd::MONTH_INFO::HitTest(const POINT& ptClient, COleDateTime* pDT) const
{
    if (!m_rcClient.PtInRect(ptClient))
        return __EDPWH_NOWHERE;
    if (m_rcHeader.PtInRect(ptClient))
        return __EDPWH_HEADER_DATE;
    if (m_rcDays.PtInRect(ptClient)) {
        int column = (ptClient.x - m_rcDays.left) / kCellWidth;
        int row = (ptClient.y - m_rcDays.top) / kCellHeight;
        if (pDT)
            *pDT = GetCellDate(row, column);
        return __EDPWH_DAYS_AREA;
    }
    CRect weekDays(m_rcDays.left, m_rcHeader.bottom, m_rcDays.right, m_rcDays.top);
    if (weekDays.PtInRect(ptClient))
        return __EDPWH_WEEK_DAYS;
    return __EDPWH_MONTH_BORDER;
}

// --- SELECTION_NOTIFICATION
CExtDatePickerWnd::SELECTION_NOTIFICATION::SELECTION_NOTIFICATION(const CExtDatePickerWnd& wndDatePicker,
                                                                  LPARAM lParamCookie, bool bFinalSelectionChanging,
                                                                  bool bAllowFinalParentCancelMode)
    : m_wndDatePicker(wndDatePicker), m_lParamCookie(lParamCookie),
      m_bFinalSelectionChanging(bFinalSelectionChanging), m_bAllowFinalParentCancelMode(bAllowFinalParentCancelMode)
{
    wndDatePicker.SelectionGet(m_dtBegin, m_dtEnd);
}

LRESULT CExtDatePickerWnd::SELECTION_NOTIFICATION::Notify(HWND hWndNotify) const
{
    if (!hWndNotify || !::IsWindow(hWndNotify))
        return 0;
    return ::SendMessageW(hWndNotify, g_nMsgSelectionNotification, *this, m_lParamCookie);
}

// --- CExtDatePickerWnd
IMPLEMENT_DYNCREATE(CExtDatePickerWnd, CWnd)

const UINT CExtDatePickerWnd::g_nMsgSelectionNotification =
    ::RegisterWindowMessageW(L"CExtDatePickerWnd::g_nMsgSelectionNotification");

BEGIN_MESSAGE_MAP(CExtDatePickerWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CExtDatePickerWnd::CExtDatePickerWnd()
{
    COleDateTime today = COleDateTime::GetCurrentTime();
    m_dtCurrentDate = COleDateTime(today.GetYear(), today.GetMonth(), 1, 0, 0, 0);
    m_dtSelBegin = m_dtSelEnd = m_dtDragAnchor = NullDate();
}

CExtDatePickerWnd::~CExtDatePickerWnd() = default;

bool CExtDatePickerWnd::RegisterDatePickerWndClass() { return g_registered; }

bool CExtDatePickerWnd::Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID, CSize sizeMin, CSize sizeMax,
                               DWORD dwWindowStyle, DWORD dwDatePickerStyle, CCreateContext* pContext)
{
    m_dwDatePickerStyle = dwDatePickerStyle;
    m_sizeDimMin = sizeMin;
    m_sizeDimMax = sizeMax;
    if (!CWnd::Create(EXT_DATEPICKER_CLASS_NAME, L"", dwWindowStyle, rcWnd, pParentWnd, nDlgCtrlID, pContext))
        return false;
    DimSet(sizeMin, sizeMax, false);
    return true;
}

void CExtDatePickerWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    RecalcLayout();
}

void CExtDatePickerWnd::PostNcDestroy()
{
    m_months.clear();
    CWnd::PostNcDestroy();
    if (m_bAutoDeleteWindow)
        delete this;
}

DWORD CExtDatePickerWnd::ModifyDatePickerStyle(DWORD dwRemove, DWORD dwAdd, bool bUpdateDatePickerWnd)
{
    DWORD old = m_dwDatePickerStyle;
    m_dwDatePickerStyle = (m_dwDatePickerStyle & ~dwRemove) | dwAdd;
    // A single-day picker keeps one day of a range.
    if (!(m_dwDatePickerStyle & __EDPWS_MULTIPLE_SELECTION) && IsDate(m_dtSelBegin))
        m_dtSelEnd = m_dtSelBegin;
    UpdateDatePickerWnd(true, bUpdateDatePickerWnd);
    return old;
}

void CExtDatePickerWnd::DimGet(CSize* pMin, CSize* pMax, CSize* pCurrent) const
{
    if (pMin)
        *pMin = m_sizeDimMin;
    if (pMax)
        *pMax = m_sizeDimMax;
    if (pCurrent)
        *pCurrent = m_sizeDim;
}

void CExtDatePickerWnd::DimSet(CSize sizeMin, CSize sizeMax, bool bUpdateNow)
{
    // Nonsense sizes become one box; a maximum below the minimum is the minimum.
    sizeMin.cx = std::clamp<LONG>(sizeMin.cx, 1, 12);
    sizeMin.cy = std::clamp<LONG>(sizeMin.cy, 1, 12);
    sizeMax.cx = std::clamp<LONG>(std::max(sizeMax.cx, sizeMin.cx), 1, 12);
    sizeMax.cy = std::clamp<LONG>(std::max(sizeMax.cy, sizeMin.cy), 1, 12);
    m_sizeDimMin = sizeMin;
    m_sizeDimMax = sizeMax;
    UpdateDatePickerWnd(true, bUpdateNow);
}

CSize CExtDatePickerWnd::OnDatePickerQueryMonthSize() const { return CSize(kBoxWidth, kBoxHeight); }

CSize CExtDatePickerWnd::OnDatePickerCalcContentSize(const SIZE& sizeDim) const
{
    int buttons = (m_dwDatePickerStyle & (__EDPWS_BUTTON_TODAY | __EDPWS_BUTTON_NONE)) ? kButtonsHeight : 0;
    return CSize(sizeDim.cx * kBoxWidth + 2, sizeDim.cy * kBoxHeight + buttons + 2);
}

void CExtDatePickerWnd::UpdateDatePickerWnd(bool bRecalcLayout, bool bUpdateNow)
{
    if (bRecalcLayout)
        RecalcLayout();
    Redraw(bUpdateNow);
}

void CExtDatePickerWnd::Redraw(bool bUpdateNow)
{
    if (!m_hWnd)
        return;
    Invalidate(TRUE);
    if (bUpdateNow)
        UpdateWindow();
}

void CExtDatePickerWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_rcDatePickerClient = client;
    int buttons = (m_dwDatePickerStyle & (__EDPWS_BUTTON_TODAY | __EDPWS_BUTTON_NONE)) ? kButtonsHeight : 0;
    CSize dim = m_sizeDimMin;
    if (m_dwDatePickerStyle & __EDPWS_AUTO_DIMENSION) {
        dim.cx = std::clamp<LONG>((client.Width() - 2) / kBoxWidth, m_sizeDimMin.cx, m_sizeDimMax.cx);
        dim.cy = std::clamp<LONG>((client.Height() - 2 - buttons) / kBoxHeight, m_sizeDimMin.cy, m_sizeDimMax.cy);
    }
    m_sizeDim = dim;
    // The grid sits in the middle of the area above the buttons.
    int gridWidth = dim.cx * kBoxWidth;
    int gridHeight = dim.cy * kBoxHeight;
    int left = client.left + std::max(0, (client.Width() - gridWidth) / 2);
    int top = client.top + std::max(1, (client.Height() - buttons - gridHeight) / 2);
    m_months.clear();
    int first = MonthIndex(m_dtCurrentDate.GetYear(), m_dtCurrentDate.GetMonth());
    for (int row = 0; row < dim.cy; ++row) {
        for (int column = 0; column < dim.cx; ++column) {
            MONTH_INFO mi;
            mi.m_nRow = row;
            mi.m_nColumn = column;
            int index = first + row * dim.cx + column;
            mi.m_nYear = index / 12;
            mi.m_nMonth = index % 12 + 1;
            int x = left + column * kBoxWidth;
            int y = top + row * kBoxHeight;
            mi.m_rcClient = CRect(x, y, x + kBoxWidth, y + kBoxHeight);
            mi.m_rcHeader = CRect(x + kBoxPadding, y + kBoxPadding, x + kBoxWidth - kBoxPadding,
                                  y + kBoxPadding + kHeaderHeight);
            int daysTop = mi.m_rcHeader.bottom + kWeekDaysHeight;
            mi.m_rcDays = CRect(x + kBoxPadding, daysTop, x + kBoxPadding + 7 * kCellWidth, daysTop + 6 * kCellHeight);
            m_months.push_back(mi);
        }
    }
    if (!m_fontDays.GetSafeHandle()) {
        auto base = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
        if (!base)
            base = reinterpret_cast<HFONT>(::SendMessageW(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
        if (!base)
            base = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        LOGFONT lf{};
        CFont::FromHandle(base)->GetLogFont(&lf);
        m_fontDays.CreateFontIndirect(&lf);
        lf.lfWeight = FW_BOLD;
        m_fontBold.CreateFontIndirect(&lf);
    }
}

const CExtDatePickerWnd::MONTH_INFO* CExtDatePickerWnd::GetMonthInfo(INT nIndex) const
{
    if (nIndex < 0 || nIndex >= MonthCount())
        return nullptr;
    return &m_months[static_cast<std::size_t>(nIndex)];
}

CRect CExtDatePickerWnd::GetButtonRect(bool bToday) const
{
    if (!(m_dwDatePickerStyle & (bToday ? __EDPWS_BUTTON_TODAY : __EDPWS_BUTTON_NONE)))
        return CRect(0, 0, 0, 0);
    bool both = (m_dwDatePickerStyle & __EDPWS_BUTTON_TODAY) && (m_dwDatePickerStyle & __EDPWS_BUTTON_NONE);
    const CRect& c = m_rcDatePickerClient;
    int top = c.bottom - kButtonsHeight + (kButtonsHeight - kButtonHeight) / 2;
    int centre = c.left + c.Width() / 2;
    int left = !both ? centre - kButtonWidth / 2 : bToday ? centre - kButtonWidth - 4 : centre + 4;
    return CRect(left, top, left + kButtonWidth, top + kButtonHeight);
}

// --- the current date and the shown range
void CExtDatePickerWnd::CurrentDateSet(const COleDateTime& dtCurrentDate, bool bUpdateNow)
{
    if (!IsDate(dtCurrentDate))
        return;
    m_dtCurrentDate = COleDateTime(dtCurrentDate.GetYear(), dtCurrentDate.GetMonth(), 1, 0, 0, 0);
    UpdateDatePickerWnd(true, bUpdateNow);
}

void CExtDatePickerWnd::GetDisplayedRange(COleDateTime& dtBegin, COleDateTime& dtEnd, bool bIncludeNonMonthDays) const
{
    int first = MonthIndex(m_dtCurrentDate.GetYear(), m_dtCurrentDate.GetMonth());
    int last = first + static_cast<int>(m_sizeDim.cx * m_sizeDim.cy) - 1;
    MONTH_INFO firstBox, lastBox;
    firstBox.m_nYear = first / 12;
    firstBox.m_nMonth = first % 12 + 1;
    lastBox.m_nYear = last / 12;
    lastBox.m_nMonth = last % 12 + 1;
    if (bIncludeNonMonthDays) {
        dtBegin = firstBox.GetCellDate(0, 0);
        dtEnd = lastBox.GetCellDate(5, 6);
    } else {
        dtBegin = COleDateTime(firstBox.m_nYear, firstBox.m_nMonth, 1, 0, 0, 0);
        dtEnd = COleDateTime(lastBox.m_nYear, lastBox.m_nMonth,
                             platform::ole::DaysInMonth(lastBox.m_nYear, lastBox.m_nMonth), 0, 0, 0);
    }
}

void CExtDatePickerWnd::EnsureVisible(const COleDateTime& dt, bool bUpdateNow)
{
    if (!IsDate(dt))
        return;
    int first = MonthIndex(m_dtCurrentDate.GetYear(), m_dtCurrentDate.GetMonth());
    int count = static_cast<int>(std::max<LONG>(m_sizeDim.cx * m_sizeDim.cy, 1));
    int wanted = MonthIndex(dt.GetYear(), dt.GetMonth());
    int newFirst = first;
    if (wanted < first)
        newFirst = wanted;
    else if (wanted >= first + count)
        newFirst = wanted - count + 1;
    if (newFirst != first)
        CurrentDateSet(COleDateTime(newFirst / 12, newFirst % 12 + 1, 1, 0, 0, 0), bUpdateNow);
}

// --- the selection
void CExtDatePickerWnd::SelectionGet(COleDateTime& dtBegin, COleDateTime& dtEnd) const
{
    dtBegin = m_dtSelBegin;
    dtEnd = m_dtSelEnd;
}

void CExtDatePickerWnd::SelectionSet(const COleDateTime& dtBegin, const COleDateTime& dtEnd, bool bNormalize,
                                     bool bUpdateNow)
{
    if (!IsDate(dtBegin)) {
        SelectionClear(bUpdateNow);
        return;
    }
    COleDateTime begin = DateOfDay(DayOf(dtBegin));
    COleDateTime end = IsDate(dtEnd) ? DateOfDay(DayOf(dtEnd)) : begin;
    if (!(m_dwDatePickerStyle & __EDPWS_MULTIPLE_SELECTION))
        end = begin;
    if (bNormalize && end < begin)
        std::swap(begin, end);
    m_dtSelBegin = begin;
    m_dtSelEnd = end;
    Redraw(bUpdateNow);
}

void CExtDatePickerWnd::SelectionClear(bool bUpdateNow)
{
    m_dtSelBegin = m_dtSelEnd = NullDate();
    Redraw(bUpdateNow);
}

bool CExtDatePickerWnd::SelectionIsEmpty() const { return !IsDate(m_dtSelBegin); }

bool CExtDatePickerWnd::IsSelectedDate(const COleDateTime& dt) const
{
    if (SelectionIsEmpty() || !IsDate(dt))
        return false;
    std::int64_t a = DayOf(m_dtSelBegin), b = DayOf(m_dtSelEnd), d = DayOf(dt);
    return d >= std::min(a, b) && d <= std::max(a, b);
}

// --- hit testing
const CExtDatePickerWnd::MONTH_INFO* CExtDatePickerWnd::HitTestMonth(const POINT& ptClient) const
{
    for (const MONTH_INFO& mi : m_months)
        if (mi.m_rcClient.PtInRect(ptClient))
            return &mi;
    return nullptr;
}

LONG CExtDatePickerWnd::HitTest(const POINT& ptClient, COleDateTime* pDT, const MONTH_INFO** ppMonth) const
{
    if (ppMonth)
        *ppMonth = nullptr;
    if (GetButtonRect(true).PtInRect(ptClient))
        return __EDPWH_BTN_TODAY;
    if (GetButtonRect(false).PtInRect(ptClient))
        return __EDPWH_BTN_NONE;
    const MONTH_INFO* mi = HitTestMonth(ptClient);
    if (!mi)
        return __EDPWH_NOWHERE;
    if (ppMonth)
        *ppMonth = mi;
    LONG code = mi->HitTest(ptClient, pDT);
    if (code == __EDPWH_HEADER_DATE) {
        if (mi->m_nRow == 0 && mi->m_nColumn == 0 && ptClient.x < mi->m_rcHeader.left + kArrowWidth)
            return __EDPWH_BTN_BACKWARD;
        if (mi->m_nRow == 0 && mi->m_nColumn == m_sizeDim.cx - 1 && ptClient.x >= mi->m_rcHeader.right - kArrowWidth)
            return __EDPWH_BTN_FORWARD;
    }
    return code;
}

HWND CExtDatePickerWnd::OnDatePickerGetNotificationReceiver() const
{
    if (m_hWndNotificationReceiver && ::IsWindow(m_hWndNotificationReceiver))
        return m_hWndNotificationReceiver;
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

void CExtDatePickerWnd::NotifySelection(bool bFinal)
{
    SELECTION_NOTIFICATION sn(*this, m_lParamCookie, bFinal);
    sn.Notify(OnDatePickerGetNotificationReceiver());
}

// --- the mouse
bool CExtDatePickerWnd::_ProcessMouseClick(CPoint point, bool bButtonPressed, INT nMouseButton, UINT)
{
    COleDateTime dt;
    const MONTH_INFO* mi = nullptr;
    LONG code = HitTest(point, &dt, &mi);
    // A day cell counts when it is drawn: its own month's, or any with the
    // neighbouring months' days shown.
    bool onDay = code == __EDPWH_DAYS_AREA && mi && IsDate(dt) &&
                 ((dt.GetMonth() == mi->m_nMonth && dt.GetYear() == mi->m_nYear) ||
                  (m_dwDatePickerStyle & __EDPWS_SHOW_NON_MONTH_DAYS));
    if (nMouseButton == VK_RBUTTON) {
        if (!onDay)
            return false;
        m_eMTT = __EMTT_NOTHING;
        SelectionSet(dt, dt, true, false);
        NotifySelection(true);
        return true;
    }
    if (nMouseButton != VK_LBUTTON)
        return false;
    HWND self = m_hWnd;
    if (bButtonPressed) {
        switch (code) {
        case __EDPWH_BTN_BACKWARD:
        case __EDPWH_BTN_FORWARD: {
            m_eMTT = code == __EDPWH_BTN_BACKWARD ? __EMTT_SCROLLING_BACKWARD : __EMTT_SCROLLING_FORWARD;
            int first = MonthIndex(m_dtCurrentDate.GetYear(), m_dtCurrentDate.GetMonth()) +
                        (code == __EDPWH_BTN_BACKWARD ? -1 : 1);
            CurrentDateSet(COleDateTime(first / 12, first % 12 + 1, 1, 0, 0, 0), false);
            return true;
        }
        case __EDPWH_BTN_TODAY: m_eMTT = __EMTT_BUTTON_TODAY_PRESSED; return true;
        case __EDPWH_BTN_NONE: m_eMTT = __EMTT_BUTTON_NONE_PRESSED; return true;
        default: break;
        }
        if (!onDay)
            return false;
        m_dtDragAnchor = dt;
        m_eMTT = __EMTT_DAYS_SELECTING;
        SelectionSet(dt, dt, false, false);
        if (::IsWindow(self))
            NotifySelection(false);
        return true;
    }
    // The button went up.
    e_MouseTrackType_t was = m_eMTT;
    m_eMTT = __EMTT_NOTHING;
    switch (was) {
    case __EMTT_DAYS_SELECTING:
        Redraw(false);
        NotifySelection(true);
        return true;
    case __EMTT_BUTTON_TODAY_PRESSED:
        if (code == __EDPWH_BTN_TODAY) {
            COleDateTime today = OnDatePickerQueryToday();
            EnsureVisible(today, false);
            SelectionSet(today, today, true, false);
            if (::IsWindow(self))
                NotifySelection(true);
        }
        return true;
    case __EMTT_BUTTON_NONE_PRESSED:
        if (code == __EDPWH_BTN_NONE) {
            SelectionClear(false);
            NotifySelection(true);
        }
        return true;
    case __EMTT_SCROLLING_BACKWARD:
    case __EMTT_SCROLLING_FORWARD: return true;
    default: return false;
    }
}

void CExtDatePickerWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetStyle() & WS_TABSTOP)
        SetFocus();
    if (!_ProcessMouseClick(point, true, VK_LBUTTON, nFlags))
        Default();
}

void CExtDatePickerWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!_ProcessMouseClick(point, false, VK_LBUTTON, nFlags))
        Default();
}

void CExtDatePickerWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!_ProcessMouseClick(point, true, VK_RBUTTON, nFlags))
        Default();
}

void CExtDatePickerWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_eMTT != __EMTT_DAYS_SELECTING)
        return;
    COleDateTime dt;
    const MONTH_INFO* mi = nullptr;
    if (HitTest(point, &dt, &mi) != __EDPWH_DAYS_AREA || !mi || !IsDate(dt))
        return;
    if (!(dt.GetMonth() == mi->m_nMonth && dt.GetYear() == mi->m_nYear) &&
        !(m_dwDatePickerStyle & __EDPWS_SHOW_NON_MONTH_DAYS))
        return;
    COleDateTime begin = (m_dwDatePickerStyle & __EDPWS_MULTIPLE_SELECTION) ? m_dtDragAnchor : dt;
    if (IsDate(m_dtSelBegin) && DayOf(begin) == DayOf(m_dtSelBegin) && DayOf(dt) == DayOf(m_dtSelEnd))
        return;
    SelectionSet(begin, dt, false, false);
    if (m_hWnd)
        NotifySelection(false);
}

void CExtDatePickerWnd::OnCancelMode()
{
    m_eMTT = __EMTT_NOTHING;
    Default();
}

void CExtDatePickerWnd::OnSize(UINT, int, int) { UpdateDatePickerWnd(true, false); }

// --- painting
COleDateTime CExtDatePickerWnd::OnDatePickerQueryToday() const
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

CFont* CExtDatePickerWnd::OnDatePickerQueryDayCellFont(const COleDateTime&, bool, bool) { return &m_fontDays; }

BOOL CExtDatePickerWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtDatePickerWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_months.empty())
        RecalcLayout();
    CRect client;
    GetClientRect(&client);
    OnDatePickerEraseClientArea(dc, client);
    CFont* oldFont = dc.SelectObject(&m_fontDays);
    bool showOther = (m_dwDatePickerStyle & __EDPWS_SHOW_NON_MONTH_DAYS) != 0;
    bool showToday = (m_dwDatePickerStyle & __EDPWS_SHOW_TODAY_HIGHLIGHT) != 0;
    std::int64_t today = DayOf(OnDatePickerQueryToday());
    for (const MONTH_INFO& mi : m_months) {
        bool backward = mi.m_nRow == 0 && mi.m_nColumn == 0;
        bool forward = mi.m_nRow == 0 && mi.m_nColumn == m_sizeDim.cx - 1;
        OnDatePickerDrawMonthHeader(dc, mi, backward, forward);
        OnDatePickerDrawDaysOfWeek(dc, mi);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 7; ++column) {
                COleDateTime dt = mi.GetCellDate(row, column);
                bool other = dt.GetMonth() != mi.m_nMonth || dt.GetYear() != mi.m_nYear;
                OnDatePickerDrawDateCell(dc, showOther, showToday, other, DayOf(dt) == today,
                                         mi.GetCellRect(row, column), dt, IsSelectedDate(dt));
            }
        }
    }
    OnDatePickerDrawButtons(dc);
    dc.SelectObject(oldFont);
}

void CExtDatePickerWnd::OnDatePickerEraseClientArea(CDC& dc, const CRect& rcClient)
{
    dc.FillSolidRect(&rcClient, ::GetSysColor(COLOR_WINDOW));
    if (!(m_dwDatePickerStyle & __EDPWS_NO_BORDER))
        dc.Draw3dRect(&rcClient, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DSHADOW));
}

void CExtDatePickerWnd::OnDatePickerDrawMonthHeader(CDC& dc, const MONTH_INFO& month, bool bDrawBackward,
                                                    bool bDrawForward)
{
    CRect header = month.m_rcHeader;
    dc.FillSolidRect(&header, ::GetSysColor(COLOR_3DFACE));
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CFont* oldFont = dc.SelectObject((m_dwDatePickerStyle & __EDPWS_BOLD_HEADER) ? &m_fontBold : &m_fontDays);
    CString caption;
    caption.Format(L"%s %d", kMonthNames[month.m_nMonth - 1], month.m_nYear);
    dc.DrawText(caption, &header, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (bDrawBackward) {
        CRect r(header.left, header.top, header.left + kArrowWidth, header.bottom);
        dc.DrawText(CString(L"<"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (bDrawForward) {
        CRect r(header.right - kArrowWidth, header.top, header.right, header.bottom);
        dc.DrawText(CString(L">"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}

void CExtDatePickerWnd::OnDatePickerDrawDaysOfWeek(CDC& dc, const MONTH_INFO& month)
{
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    for (int column = 0; column < 7; ++column) {
        CRect r = month.GetCellRect(0, column);
        r.OffsetRect(0, -kWeekDaysHeight);
        r.right -= 2;
        dc.DrawText(CString(kWeekDayNames[column]), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    CRect line(month.m_rcDays.left, month.m_rcDays.top - 1, month.m_rcDays.right, month.m_rcDays.top);
    dc.FillSolidRect(&line, ::GetSysColor(COLOR_3DSHADOW));
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}

void CExtDatePickerWnd::OnDatePickerDrawDateCell(CDC& dc, bool bShowNonMonthDays, bool bShowTodayHighlight,
                                                 bool bNonMonthDay, bool bToday, const CRect& rcCell,
                                                 const COleDateTime& dt, bool bSelected)
{
    if (bNonMonthDay && !bShowNonMonthDays)
        return;
    COLORREF text;
    if (bSelected) {
        dc.FillSolidRect(&rcCell, ::GetSysColor(COLOR_HIGHLIGHT));
        text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        text = ::GetSysColor(bNonMonthDay ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    }
    CFont* oldFont = dc.SelectObject(OnDatePickerQueryDayCellFont(dt, bNonMonthDay, bSelected));
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.SetTextColor(text);
    CString day;
    day.Format(L"%d", dt.GetDay());
    CRect r = rcCell;
    r.right -= 2;
    CExtRichContentLayout::stat_DrawText(dc.GetSafeHdc(), day, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    OnDatePickerDrawTodayBorder(dc, bShowNonMonthDays, bShowTodayHighlight, bNonMonthDay, bToday, rcCell, dt,
                                bSelected);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

void CExtDatePickerWnd::OnDatePickerDrawTodayBorder(CDC& dc, bool, bool bShowTodayHighlight, bool, bool bToday,
                                                    const CRect& rcCell, const COleDateTime&, bool)
{
    if (bToday && bShowTodayHighlight)
        dc.Draw3dRect(&rcCell, RGB(128, 0, 0), RGB(128, 0, 0));
}

void CExtDatePickerWnd::OnDatePickerDrawButtons(CDC& dc)
{
    if (!(m_dwDatePickerStyle & (__EDPWS_BUTTON_TODAY | __EDPWS_BUTTON_NONE)))
        return;
    if (m_dwDatePickerStyle & __EDPWS_BUTTON_SEPARATOR) {
        int y = m_rcDatePickerClient.bottom - kButtonsHeight;
        CRect line(m_rcDatePickerClient.left + 4, y, m_rcDatePickerClient.right - 4, y + 1);
        dc.FillSolidRect(&line, ::GetSysColor(COLOR_3DSHADOW));
    }
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (bool today : {true, false}) {
        CRect r = GetButtonRect(today);
        if (r.IsRectEmpty())
            continue;
        bool pressed = m_eMTT == (today ? __EMTT_BUTTON_TODAY_PRESSED : __EMTT_BUTTON_NONE_PRESSED);
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_3DFACE));
        dc.Draw3dRect(&r, ::GetSysColor(pressed ? COLOR_3DSHADOW : COLOR_3DHILIGHT),
                      ::GetSysColor(pressed ? COLOR_3DHILIGHT : COLOR_3DSHADOW));
        dc.DrawText(CString(today ? L"Today" : L"None"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
}

// --- the system date-and-time picker
namespace platform::ui::detail {
namespace {

// The system's picture format in Qt's: the letters mostly agree; "tt" and
// "t" are the AM/PM marker, quoted text stays literal.
QString QtFormatOf(const std::wstring& win)
{
    QString out;
    for (std::size_t i = 0; i < win.size();) {
        wchar_t c = win[i];
        if (c == L'\'') {
            std::size_t end = win.find(L'\'', i + 1);
            std::wstring literal = win.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
            out += QLatin1Char('\'') + (literal.empty() ? QString() : ToQString(literal)) + QLatin1Char('\'');
            if (literal.empty())
                out += QLatin1Char('\'');
            i = end == std::wstring::npos ? win.size() : end + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < win.size() && win[i + run] == c)
            ++run;
        switch (c) {
        case L't': out += QStringLiteral("AP"); break;
        case L'd':
        case L'M':
        case L'y':
        case L'h':
        case L'H':
        case L'm':
        case L's': out += QString(static_cast<int>(c == L'y' && run == 3 ? 4 : run), QChar(c)); break;
        default:
            if (std::iswalpha(static_cast<wint_t>(c)))
                out += QLatin1Char('\'') + QString(static_cast<int>(run), QChar(c)) + QLatin1Char('\'');
            else
                out += QString(static_cast<int>(run), QChar(c));
        }
        i += run;
    }
    return out;
}

QDateTime FromSystemTime(const SYSTEMTIME& st)
{
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond));
}

SYSTEMTIME ToSystemTime(const QDateTime& dt)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(dt.date().year());
    st.wMonth = static_cast<WORD>(dt.date().month());
    st.wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);
    st.wDay = static_cast<WORD>(dt.date().day());
    st.wHour = static_cast<WORD>(dt.time().hour());
    st.wMinute = static_cast<WORD>(dt.time().minute());
    st.wSecond = static_cast<WORD>(dt.time().second());
    return st;
}

class DateTimePeer final : public QDateTimeEdit, public PeerBase {
public:
    explicit DateTimePeer(QWidget* parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) {
            SyncText();
            if (quiet)
                return;
            NMDATETIMECHANGE change{};
            change.dwFlags = GDT_VALID;
            change.st = ToSystemTime(dt);
            SendNotify(hwnd, change.nmhdr, DTN_DATETIMECHANGE);
        });
    }
    QWidget* Widget() override { return this; }
    std::vector<QWidget*> InputChildren() override { return {lineEdit()}; }

    void StyleChanged() override
    {
        if (!customFormat.isEmpty())
            return;
        DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        PeerQuiet q(this);
        if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
            setDisplayFormat(QStringLiteral("h:mm:ss AP"));
        else if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT)
            setDisplayFormat(QStringLiteral("M/d/yyyy"));
        else if (style & DTS_LONGDATEFORMAT)
            setDisplayFormat(QStringLiteral("dddd, MMMM d, yyyy"));
        else
            setDisplayFormat(QStringLiteral("M/d/yyyy"));
        setCalendarPopup(!(style & DTS_UPDOWN));
        setAlignment((style & DTS_RIGHTALIGN) ? Qt::AlignRight : Qt::AlignLeft);
        SyncText();
    }

    void TextChanged() override
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        QDateTime parsed = QDateTime::fromString(ToQString(s->text), displayFormat());
        // What the format does not show keeps its value.
        Sections shown = displayedSections();
        if (parsed.isValid() && !(shown & DateSections_Mask))
            parsed.setDate(date());
        if (parsed.isValid() && !(shown & TimeSections_Mask))
            parsed.setTime(time());
        if (parsed.isValid()) {
            PeerQuiet q(this);
            setDateTime(parsed);
        }
        SyncText();
    }

    void SyncText()
    {
        if (WndState* s = State(hwnd))
            s->text = FromQString(text());
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        result = 0;
        switch (message) {
        case WM_SETTEXT: return false;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: SyncText(); return false;
        case WM_CHAR:
        case WM_SETFOCUS:
        case WM_KILLFOCUS: DeliverRoutedEvent(hwnd, message); return true;
        case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
        case DTM_GETSYSTEMTIME:
            if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam))
                *st = ToSystemTime(dateTime());
            result = GDT_VALID;
            return true;
        case DTM_SETSYSTEMTIME: {
            auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            QDateTime dt = st ? FromSystemTime(*st) : QDateTime();
            if (wParam != GDT_VALID || !dt.isValid()) {
                result = FALSE;
                return true;
            }
            PeerQuiet q(this);
            setDateTime(dt);
            SyncText();
            result = TRUE;
            return true;
        }
        case DTM_SETRANGE: {
            auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            PeerQuiet q(this);
            if (st && (wParam & GDTR_MIN))
                setMinimumDateTime(FromSystemTime(st[0]));
            if (st && (wParam & GDTR_MAX))
                setMaximumDateTime(FromSystemTime(st[1]));
            SyncText();
            result = TRUE;
            return true;
        }
        case DTM_GETRANGE:
            if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam)) {
                st[0] = ToSystemTime(minimumDateTime());
                st[1] = ToSystemTime(maximumDateTime());
            }
            result = GDTR_MIN | GDTR_MAX;
            return true;
        case DTM_SETFORMATW: {
            auto* format = reinterpret_cast<LPCWSTR>(lParam);
            customFormat = format ? QtFormatOf(format) : QString();
            if (customFormat.isEmpty()) {
                StyleChanged();
            } else {
                PeerQuiet q(this);
                setDisplayFormat(customFormat);
                SyncText();
            }
            result = TRUE;
            return true;
        }
        default: return false;
        }
    }

    QString customFormat;
};

PeerBase* MakeDateTimePeer(WndState& s, QWidget* parent)
{
    auto* peer = new DateTimePeer(parent);
    peer->hwnd = s.hwnd;
    peer->StyleChanged();
    return peer;
}

const bool g_dateTimeRegistered = [] {
    WindowClass cls;
    cls.name = DATETIMEPICK_CLASSW;
    cls.proc = &ClassProc;
    cls.makePeer = &MakeDateTimePeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CDateTimeCtrl); };
    RegisterClass(cls);
    return true;
}();

}  // namespace
}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(DATETIMEPICK_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::SetFormat(LPCWSTR pstrFormat)
{
    return static_cast<BOOL>(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew)
{
    SYSTEMTIME st{};
    if (!timeNew.GetAsSystemTime(st))
        return FALSE;
    return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    if (!pTimeNew)
        return FALSE;
    SYSTEMTIME st{};
    if (!pTimeNew->GetAsSystemTime(st))
        return FALSE;
    return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    return static_cast<BOOL>(
        SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const
{
    SYSTEMTIME st{};
    if (GetTime(&st) != GDT_VALID) {
        timeDest.SetStatus(COleDateTime::null);
        return FALSE;
    }
    timeDest = st;
    return TRUE;
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    SYSTEMTIME st{};
    DWORD r = GetTime(&st);
    if (r == GDT_VALID)
        timeDest = CTime(st);
    return r;
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* pTimeDest) const
{
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange)
{
    SYSTEMTIME st[2]{};
    WPARAM flags = 0;
    if (pMinRange && pMinRange->GetAsSystemTime(st[0]))
        flags |= GDTR_MIN;
    if (pMaxRange && pMaxRange->GetAsSystemTime(st[1]))
        flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(st)));
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const
{
    SYSTEMTIME st[2]{};
    auto r = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(st)));
    if (pMinRange)
        *pMinRange = st[0];
    if (pMaxRange)
        *pMaxRange = st[1];
    return r;
}
