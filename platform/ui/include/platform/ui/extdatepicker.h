#pragma once
// The Prof-UIS month calendar: a window of the class "ProfUIS-DatePickerWnd"
// that shows a grid of month boxes (columns x rows between the dimensions
// set with DimSet), lets the user pick a day or drag over a range of days
// (with __EDPWS_MULTIPLE_SELECTION), scroll by months with the arrows of the
// outer month captions, and jump to today or clear the selection with the
// optional buttons below the months.
//
// Every selection the user makes is reported to the notification receiver
// (m_hWndNotificationReceiver, else the parent) with the registered
// g_nMsgSelectionNotification message: wParam is a SELECTION_NOTIFICATION
// (read with FromWPARAM), lParam the window's m_lParamCookie. While the
// mouse drags over days the notifications are not final; the release of the
// button, a right click on a day and the Today and None buttons send a final
// one. Selections made by code are not reported.
//
// Derived calendars paint each day cell themselves (OnDatePickerDrawDateCell
// and the other OnDatePicker... overridables) and take over the selection
// (SelectionSet, CurrentDateSet are virtual).
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/oledatetime.h"
#include "platform/ui/profuis.h"
#include "platform/ui/wnd.h"

inline const wchar_t* const EXT_DATEPICKER_CLASS_NAME = L"ProfUIS-DatePickerWnd";

// The kit's text drawing: DrawText with the DT_ flags (nCount -1: up to the
// terminator); the extended flags are accepted and have no effect here.
class CExtRichContentLayout {
public:
    static int stat_DrawText(HDC hDC, LPCWSTR str, int nCount, LPRECT lpRect, UINT nDTF, UINT nExtDTF = 0);
    static int stat_DrawText(HDC hDC, LPCWSTR str, LPRECT lpRect, UINT nDTF, UINT nExtDTF = 0)
    {
        return stat_DrawText(hDC, str, -1, lpRect, nDTF, nExtDTF);
    }
};

// Date-picker styles (ModifyDatePickerStyle).
inline constexpr DWORD __EDPWS_BUTTON_TODAY = 0x00000001;      // a "Today" button below the months
inline constexpr DWORD __EDPWS_BUTTON_NONE = 0x00000002;       // a "None" button that clears the selection
inline constexpr DWORD __EDPWS_BUTTON_SEPARATOR = 0x00000004;  // a line between the months and the buttons
inline constexpr DWORD __EDPWS_SHOW_NON_MONTH_DAYS = 0x00000200;  // days of the neighbouring months in every box
inline constexpr DWORD __EDPWS_SHOW_TODAY_HIGHLIGHT = 0x00000400; // today's cell framed
inline constexpr DWORD __EDPWS_AUTO_DIMENSION = 0x00000800;       // as many boxes as fit, within DimSet's range
inline constexpr DWORD __EDPWS_MULTIPLE_SELECTION = 0x00002000;   // ranges of days by dragging
inline constexpr DWORD __EDPWS_BOLD_HEADER = 0x00004000;          // month captions in bold
inline constexpr DWORD __EDPWS_NO_BORDER = 0x00008000;            // no frame around the client area
inline constexpr DWORD __EDPWS_DEFAULT =
    __EDPWS_BUTTON_TODAY | __EDPWS_BUTTON_NONE | __EDPWS_BUTTON_SEPARATOR | __EDPWS_SHOW_TODAY_HIGHLIGHT;

class CExtDatePickerWnd : public CWnd, public CExtPmBridge {
    DECLARE_DYNCREATE(CExtDatePickerWnd)
public:
    // What a point of the window is over (HitTest).
    enum e_HitTestCode_t : LONG {
        __EDPWH_NOWHERE = 0,
        __EDPWH_BTN_NONE = 1,
        __EDPWH_BTN_TODAY = 2,
        __EDPWH_BTN_BACKWARD = 3,
        __EDPWH_BTN_FORWARD = 4,
        __EDPWH_HEADER_DATE = 5,
        __EDPWH_WEEK_DAYS = 6,
        __EDPWH_MONTH_BORDER = 7,
        __EDPWH_DAYS_AREA = 8,  // a day cell
    };
    // What the mouse is doing with the button held (m_eMTT).
    enum e_MouseTrackType_t {
        __EMTT_NOTHING = 0,
        __EMTT_BUTTON_TODAY_PRESSED = 1,
        __EMTT_BUTTON_NONE_PRESSED = 2,
        __EMTT_SCROLLING_BACKWARD = 3,
        __EMTT_SCROLLING_FORWARD = 4,
        __EMTT_BUTTON_TODAY_HOVERED = 5,
        __EMTT_BUTTON_NONE_HOVERED = 6,
        __EMTT_DAYS_SELECTING = 7,
    };

    // One month box of the grid.
    class MONTH_INFO {
    public:
        INT m_nRow = 0, m_nColumn = 0;
        INT m_nYear = 0, m_nMonth = 0;
        CRect m_rcClient;  // the whole box
        CRect m_rcHeader;  // the caption with the month's name
        CRect m_rcDays;    // the 7 x 6 day cells
        // The day cell at (row, column) of the box, and its date (a day of a
        // neighbouring month outside the month's own weeks).
        CRect GetCellRect(INT nRow, INT nColumn) const;
        COleDateTime GetCellDate(INT nRow, INT nColumn) const;
        // A hit-test code of the point; for a day cell the cell's date.
        LONG HitTest(const POINT& ptClient, COleDateTime* pDT = nullptr) const;
    };

    class SELECTION_NOTIFICATION {
    public:
        // The picker's selection now, with the two flags.
        SELECTION_NOTIFICATION(const CExtDatePickerWnd& wndDatePicker, LPARAM lParamCookie,
                               bool bFinalSelectionChanging, bool bAllowFinalParentCancelMode = true);
        const CExtDatePickerWnd& m_wndDatePicker;
        LPARAM m_lParamCookie;
        COleDateTime m_dtBegin, m_dtEnd;
        // The user has finished choosing (the button was released, a day
        // was right-clicked, a button was pressed).
        bool m_bFinalSelectionChanging;
        // A drop-down that holds the picker may close now.
        bool m_bAllowFinalParentCancelMode;
        operator WPARAM() const { return reinterpret_cast<WPARAM>(this); }
        static const SELECTION_NOTIFICATION* FromWPARAM(WPARAM wParam)
        {
            return reinterpret_cast<const SELECTION_NOTIFICATION*>(wParam);
        }
        // Sends the notification to hWndNotify (nothing for no window).
        LRESULT Notify(HWND hWndNotify) const;
    };

    CExtDatePickerWnd();
    ~CExtDatePickerWnd() override;

    static const UINT g_nMsgSelectionNotification;
    HWND PmBridge_GetSafeHwnd() const override { return m_hWnd; }
    LPARAM m_lParamCookie = 0;
    HWND m_hWndNotificationReceiver = nullptr;
    bool m_bAutoDeleteWindow = false;
    // What the mouse is doing now; derived windows read and reset it.
    e_MouseTrackType_t m_eMTT = __EMTT_NOTHING;

    static bool RegisterDatePickerWndClass();
    virtual bool Create(CWnd* pParentWnd, const RECT& rcWnd, UINT nDlgCtrlID = 0xFFFF,
                        CSize sizeCalendarDimensionsMin = CSize(1, 1), CSize sizeCalendarDimensionsMax = CSize(1, 1),
                        DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        DWORD dwDatePickerStyle = __EDPWS_DEFAULT, CCreateContext* pContext = nullptr);
    using CWnd::Create;

    DWORD GetDatePickerStyle() const { return m_dwDatePickerStyle; }
    DWORD ModifyDatePickerStyle(DWORD dwRemove, DWORD dwAdd = 0, bool bUpdateDatePickerWnd = false);

    // The range of month boxes (columns x rows) the window shows.
    void DimGet(CSize* pSizeCalendarDimensionsMin, CSize* pSizeCalendarDimensionsMax = nullptr,
                CSize* pSizeCalendarDimensionsCurrent = nullptr) const;
    void DimSet(CSize sizeCalendarDimensionsMin, CSize sizeCalendarDimensionsMax = CSize(0, 0),
                bool bUpdateNow = false);
    // The size of one month box, and of the window's client area for the
    // dimensions (the buttons row included).
    CSize OnDatePickerQueryMonthSize() const;
    CSize OnDatePickerCalcContentSize(const SIZE& sizeDim) const;
    void UpdateDatePickerWnd(bool bRecalcLayout = true, bool bUpdateNow = false);

    // The first shown month is the current date's month.
    COleDateTime CurrentDateGet() const { return m_dtCurrentDate; }
    virtual void CurrentDateSet(const COleDateTime& dtCurrentDate, bool bUpdateNow = false);
    // The first and last day of the shown months (with the neighbouring
    // months' days shown in the first and last box).
    void GetDisplayedRange(COleDateTime& dtBegin, COleDateTime& dtEnd, bool bIncludeNonMonthDays = false) const;
    // Scrolls by whole months until the day is shown.
    void EnsureVisible(const COleDateTime& dt, bool bUpdateNow = false);

    // The selection as it was made (begin may lie after end; both null when
    // nothing is selected).
    void SelectionGet(COleDateTime& dtBegin, COleDateTime& dtEnd) const;
    // bNormalize puts the earlier day first; bUpdateNow repaints at once.
    virtual void SelectionSet(const COleDateTime& dtBegin, const COleDateTime& dtEnd, bool bNormalize = false,
                              bool bUpdateNow = false);
    void SelectionClear(bool bUpdateNow = false);
    bool SelectionIsEmpty() const;
    bool IsSelectedDate(const COleDateTime& dt) const;

    // Month boxes and hit testing (client coordinates).
    INT MonthCount() const { return static_cast<INT>(m_months.size()); }
    const MONTH_INFO* GetMonthInfo(INT nIndex) const;
    const MONTH_INFO* HitTestMonth(const POINT& ptClient) const;
    LONG HitTest(const POINT& ptClient, COleDateTime* pDT = nullptr, const MONTH_INFO** ppMonth = nullptr) const;
    CRect GetButtonRect(bool bToday) const;

    // The window that hears the selection notifications.
    virtual HWND OnDatePickerGetNotificationReceiver() const;

    // Mouse clicks: nMouseButton is VK_LBUTTON, VK_RBUTTON or VK_MBUTTON,
    // bButtonPressed whether it went down. True when the click was used.
    virtual bool _ProcessMouseClick(CPoint point, bool bButtonPressed, INT nMouseButton, UINT nMouseEventFlags);

    // --- drawing overridables
    virtual void OnDatePickerEraseClientArea(CDC& dc, const CRect& rcClient);
    virtual void OnDatePickerDrawMonthHeader(CDC& dc, const MONTH_INFO& month, bool bDrawBackward, bool bDrawForward);
    virtual void OnDatePickerDrawDaysOfWeek(CDC& dc, const MONTH_INFO& month);
    // One day cell: whether days of neighbouring months are shown, whether
    // today is highlighted, whether the date lies outside the box's month,
    // whether it is today, the cell, the date and whether it is selected.
    virtual void OnDatePickerDrawDateCell(CDC& dc, bool bShowNonMonthDays, bool bShowTodayHighlight, bool bNonMonthDay,
                                          bool bToday, const CRect& rcCell, const COleDateTime& dt, bool bSelected);
    // The frame around today's cell (same arguments as the cell).
    virtual void OnDatePickerDrawTodayBorder(CDC& dc, bool bShowNonMonthDays, bool bShowTodayHighlight,
                                             bool bNonMonthDay, bool bToday, const CRect& rcCell,
                                             const COleDateTime& dt, bool bSelected);
    virtual void OnDatePickerDrawButtons(CDC& dc);
    // The font of one day cell (owned by the window).
    virtual CFont* OnDatePickerQueryDayCellFont(const COleDateTime& dt, bool bNonMonthDay, bool bSelected);
    // Today (the local date); a derived window may answer another day.
    virtual COleDateTime OnDatePickerQueryToday() const;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    void OnCancelMode();
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    void RecalcLayout();
    void Redraw(bool bUpdateNow);
    // Sends the selection notification now (nothing without a receiver).
    void NotifySelection(bool bFinal);

    // The client area the months are laid out in.
    CRect m_rcDatePickerClient;
    DWORD m_dwDatePickerStyle = __EDPWS_DEFAULT;
    CSize m_sizeDimMin{1, 1}, m_sizeDimMax{1, 1}, m_sizeDim{1, 1};
    COleDateTime m_dtCurrentDate;
    COleDateTime m_dtSelBegin, m_dtSelEnd;
    COleDateTime m_dtDragAnchor;
    std::vector<MONTH_INFO> m_months;
    CFont m_fontDays, m_fontBold;
};

// --- the system date-and-time picker ("SysDateTimePick32") over
// QDateTimeEdit. The window text is the value as shown; setting it parses
// the text in the shown format (a text that does not parse changes
// nothing). Every change the user makes is reported to the parent as
// WM_NOTIFY DTN_DATETIMECHANGE; changes made by code are not.
inline const wchar_t* const DATETIMEPICK_CLASSW = L"SysDateTimePick32";

inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_SHOWNONE = 0x0002;
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
inline constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
inline constexpr DWORD DTS_APPCANPARSE = 0x0010;
inline constexpr DWORD DTS_RIGHTALIGN = 0x0020;

inline constexpr UINT DTM_FIRST = 0x1000;
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
inline constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
inline constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
inline constexpr UINT DTM_SETFORMATW = DTM_FIRST + 50;
inline constexpr UINT DTM_SETFORMAT = DTM_SETFORMATW;

inline constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;
inline constexpr DWORD GDTR_MIN = 0x0001;
inline constexpr DWORD GDTR_MAX = 0x0002;

inline constexpr UINT DTN_FIRST = 0u - 740u;
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;  // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // A format in the system's pictures ("HH':'mm", "dd/MM/yyyy hh:mm tt");
    // null returns to the style's own.
    BOOL SetFormat(LPCWSTR pstrFormat);
    BOOL SetTime(const COleDateTime& timeNew);
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
    BOOL GetTime(COleDateTime& timeDest) const;
    DWORD GetTime(CTime& timeDest) const;
    DWORD GetTime(SYSTEMTIME* pTimeDest) const;
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
};
