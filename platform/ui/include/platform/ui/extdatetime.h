#pragma once
// The Prof-UIS duration and date-time fields: windows of the class
// "ProfUIS-DurationWnd" that show a value as items (days, hours, minutes,
// seconds; or month, day, year, hour, minute, second and the AM/PM
// designator) which the user selects with the mouse or the arrow keys and
// changes by typing digits, with the arrow keys, the mouse wheel or the spin
// buttons; a date-time field also drops a calendar down (button, F4 or
// Alt+Down).
//
// The controls are ordinary CWnd classes painted through CDC. A dialog
// template control of that class gets a CExtDurationWnd; DDX_Control or
// SubclassDlgItem with a CExtDateTimeWnd makes it a date-time field.
//
// Every change the user makes is reported to the notification receiver (the
// parent unless m_hWndNotificationReceiver is set) with the class's
// registered g_nMsgChangingNotification message: wParam is the class's
// CHANGING_NOTIFICATION (read with FromWPARAM), lParam the control's
// m_lParamCookie. m_bChangedFinally is false while the user is still typing
// into an item and true once a change is complete (an item filled or left, a
// step, a calendar pick). Changes made by code are not reported.
#include "platform/ui/gdi.h"
#include "platform/ui/oledatetime.h"
#include "platform/ui/wnd.h"

class CDataExchange;

inline const wchar_t* const EXT_DURATIONWND_CLASS_NAME = L"ProfUIS-DurationWnd";

class CExtDurationWnd : public CWnd {
    DECLARE_DYNCREATE(CExtDurationWnd)
public:
    enum eAlign_t { left = 0, right = 1, center = 2 };
    enum eStatus_t { valid = 0, invalid = 1, null = 2 };
    enum eItem_t { label = 0, year = 1, month = 2, day = 3, hour = 4, minute = 5, second = 6, designator = 7 };

    class CHANGING_NOTIFICATION {
    public:
        CHANGING_NOTIFICATION(bool bChangedFinally, const COleDateTimeSpan& dtSpanOld,
                              const COleDateTimeSpan& dtSpanNew, LPARAM lParamCookie = 0)
            : m_bChangedFinally(bChangedFinally), m_lParamCookie(lParamCookie), m_dtSpanOld(dtSpanOld),
              m_dtSpanNew(dtSpanNew)
        {
        }
        bool m_bChangedFinally;
        LPARAM m_lParamCookie;
        COleDateTimeSpan m_dtSpanOld;
        COleDateTimeSpan m_dtSpanNew;
        operator WPARAM() const { return reinterpret_cast<WPARAM>(this); }
        static const CHANGING_NOTIFICATION* FromWPARAM(WPARAM wParam)
        {
            return reinterpret_cast<const CHANGING_NOTIFICATION*>(wParam);
        }
    };

    CExtDurationWnd();
    ~CExtDurationWnd() override;

    static const UINT g_nMsgChangingNotification;
    LPARAM m_lParamCookie = 0;
    HWND m_hWndNotificationReceiver = nullptr;
    bool m_bAutoDeleteWindow = false;

    static bool RegisterWndClass();
    virtual bool Create(CWnd* pParentWnd, const RECT& rcWnd = CRect(0, 0, 0, 0), UINT nDlgCtrlID = 0xFFFF,
                        DWORD dwWindowStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CCreateContext* pContext = nullptr);
    using CWnd::Create;

    void UpdateDurationWnd(bool bRecalcLayout = true, bool bUpdate = true);
    void ShowSpinButton(bool bShow = true);
    virtual bool IsSpinButtonVisible() const;
    void ShowDropDownButton(bool bShow = true);
    virtual bool IsDropDownButtonVisible() const;
    // With continuous scrolling a step carries into the neighbouring items
    // (59 minutes + 1 is the next hour); without, an item wraps on its own.
    void SetContinuousScrolling(bool bSet = true);
    bool GetContinuousScrolling() const;

    void SetDuration(const COleDateTimeSpan& dtSpan);
    void SetDuration(LONG nTotalSeconds);
    void SetDuration(double dSpan);
    void SetDuration(LONG nDays, INT nHours, INT nMins, INT nSecs);
    COleDateTimeSpan GetDuration() const;

    bool SelectItem(eItem_t eItem);
    // The selected item; label when none is.
    eItem_t SelectedItem() const;
    bool SelectFirsItem();
    bool SelectLastItem();
    bool IsItemVisible(eItem_t eItem) const;
    void SetShowItem(eItem_t eItem, bool bShow = true, bool bUpdate = true);
    // One step of the selected item (positive: up).
    virtual void ScrollCurrentItem(INT nDelta);

    void SetBkColor(COLORREF clrBk = COLORREF(-1));
    COLORREF GetBkColor() const;
    void SetTextColor(COLORREF clrText = COLORREF(-1));
    COLORREF GetTextColor() const;
    void SetAlign(eAlign_t eAlign);
    eAlign_t GetAlign() const;
    virtual void SetStatus(eStatus_t eStatus);
    virtual eStatus_t GetStatus() const;
    void SetReadOnly(bool bReadOnly = true);
    bool IsReadOnly() const;
    bool NoHideSelectionGet() const;
    bool NoHideSelectionSet(bool bNoHideSelection, bool bRedraw = true);
    // The largest duration in seconds (0: no limit but the span's own).
    void SetMaxDuration(LONG nMaxDuration);
    LONG GetMaxDuration() const;
    // Sizes the window to its content (height kept when it is larger).
    void AdjustSize();

    // The text shown now, item texts and separators as drawn ("" when the
    // status is null).
    CString GetDisplayText() const;

protected:
    struct Layout;
    // --- what a kind of field shows; the date-time field overrides these.
    // The items in display order with the separator drawn after each.
    virtual void OnQueryItems(eItem_t* items, const wchar_t** separators, int& count) const;
    virtual int OnQueryItemValue(eItem_t item) const;
    virtual CString OnQueryItemText(eItem_t item) const;
    // The range typed digits must stay in, and how many digits fill the item.
    virtual void OnQueryItemRange(eItem_t item, int& lo, int& hi, int& digits) const;
    // Sets an item to `value` (already in range) or steps it by `delta`.
    virtual void OnSetItemValue(eItem_t item, int value);
    virtual void OnStepItem(eItem_t item, int delta);
    virtual bool OnShowDropDownMenu();
    virtual void OnSnapshotValue();
    // Reports the change since the last snapshot (nothing when there is none).
    virtual void OnNotifyChange(bool bFinally);
    virtual HWND OnQueryNotificationReceiver() const;
    virtual CSize OnCalcContentSize() const;

    void BeginUserChange();
    void EndUserChange(bool bFinally);
    void FinishInput();
    void Redraw();
    HFONT FontHandle() const;
    void ComputeLayout(CDC& dc, Layout& layout) const;
    bool IsVisibleItem(eItem_t item) const;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    UINT OnGetDlgCode();
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnEnable(BOOL bEnable);
    void OnTimer(UINT_PTR nIDEvent);
    void OnSize(UINT nType, int cx, int cy);
    void OnCancelMode();
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    COleDateTimeSpan m_dtSpan;
    COleDateTimeSpan m_dtSpanSnapshot;
    bool m_bSnapshot = false;
    eStatus_t m_eStatus = valid;
    eStatus_t m_eStatusSnapshot = valid;
    eAlign_t m_eAlign = left;
    eItem_t m_eSelected = label;
    bool m_visible[8] = {false, true, true, true, true, true, true, true};
    bool m_bSpinButtonVisible = true;
    bool m_bDropDownButtonVisible = false;
    bool m_bContinuousScrolling = true;
    bool m_bReadOnly = false;
    bool m_bNoHideSelection = false;
    LONG m_nMaxDuration = 0;
    COLORREF m_clrBackground = COLORREF(-1);
    COLORREF m_clrText = COLORREF(-1);
    // Typing in progress: the digits typed into the selected item so far.
    int m_nTyped = 0;
    int m_nTypedDigits = 0;
    // The spin button held down (+1 up, -1 down), repeating on a timer.
    int m_nSpinning = 0;
};

class CExtDateTimeWnd : public CExtDurationWnd {
    DECLARE_DYNCREATE(CExtDateTimeWnd)
public:
    // What the field shows: both parts, the time, or the date. 4 and 5 are
    // the later kit's numbers for the date alone and for date and time.
    enum eMode_t { all = 0, time = 1, date = 2, date_only = 4, date_and_time = 5 };
    // The hour clock: 12 hours with AM/PM, 24 hours, or the locale's (24 here).
    enum eTimeFormat_t { h12 = 0, h24 = 1, automatic = 2 };

    class CHANGING_NOTIFICATION {
    public:
        CHANGING_NOTIFICATION(bool bChangedFinally, COleDateTime dtDateTimeOld, COleDateTime dtDateTimeNew,
                              LPARAM lParamCookie = 0)
            : m_bChangedFinally(bChangedFinally), m_lParamCookie(lParamCookie), m_dtDateTimeOld(dtDateTimeOld),
              m_dtDateTimeNew(dtDateTimeNew)
        {
        }
        bool m_bChangedFinally;
        LPARAM m_lParamCookie;
        COleDateTime m_dtDateTimeOld;
        COleDateTime m_dtDateTimeNew;
        operator WPARAM() const { return reinterpret_cast<WPARAM>(this); }
        static const CHANGING_NOTIFICATION* FromWPARAM(WPARAM wParam)
        {
            return reinterpret_cast<const CHANGING_NOTIFICATION*>(wParam);
        }
    };

    CExtDateTimeWnd();
    static const UINT g_nMsgChangingNotification;
    static INT stat_GetDaysInMonth(INT nYear, INT nMonth);

    void SetMode(eMode_t eMode);
    eMode_t GetMode() const;
    void SetTimeFormat(eTimeFormat_t eTimeFormat);
    eTimeFormat_t GetTimeFormat() const;

    // Limits what the user can choose (null pointers: no limit).
    void SetRange(const COleDateTime* pdtRangeMin, const COleDateTime* pdtRangeMax);
    void SetRange(const COleDateTime& dtRangeMin, const COleDateTime& dtRangeMax);
    void SetRange(const CTime* pdtRangeMin, const CTime* pdtRangeMax);
    void SetRange(const CTime& dtRangeMin, const CTime& dtRangeMax);
    void GetRange(COleDateTime* pdtRangeMin, COleDateTime* pdtRangeMax) const;

    // bResetBlankMode: the field shows the value (status valid) even if it
    // was blank; otherwise a blank field stays blank and keeps the value.
    void SetDateTime(const COleDateTime& dateSrc, bool bResetBlankMode = true, bool bUpdate = true);
    void SetDateTime(const DATE& dtSrc, bool bResetBlankMode = true, bool bUpdate = true);
    void SetDateTime(std::int64_t timeSrc, bool bResetBlankMode = true, bool bUpdate = true);
    void SetDateTime(const SYSTEMTIME& systimeSrc, bool bResetBlankMode = true, bool bUpdate = true);
    // 0 on success, 1 when a field is out of range (nothing changes then).
    INT SetDateTime(INT nYear, INT nMonth, INT nDay, INT nHour, INT nMin, INT nSec, bool bResetBlankMode = true,
                    bool bUpdate = true);
    INT SetDate(INT nYear, INT nMonth, INT nDay, bool bResetBlankMode = true, bool bUpdate = true);
    INT SetTime(INT nHour, INT nMin, INT nSec, bool bResetBlankMode = true, bool bUpdate = true);

    // The value with the field's status (null when blank).
    COleDateTime GetDateTime() const;
    BOOL GetAsSystemTime(SYSTEMTIME& sysTime) const;
    INT GetYear() const;
    INT GetMonth() const;
    INT GetDay() const;
    INT GetHour() const;
    INT GetMinute() const;
    INT GetSecond() const;
    INT GetDayOfWeek() const;
    INT GetDayOfYear() const;

    DWORD GetDropDownCalendarStyle() const;
    DWORD ModifyDropDownCalendarStyle(DWORD dwRemove, DWORD dwAdd = 0);
    bool IsDropDownButtonVisible() const override;

    // The calendar dropped down now (a test can pick a date in it).
    bool IsDropDownCalendarShown() const;
    bool PickDropDownDate(int nYear, int nMonth, int nDay);

protected:
    void OnQueryItems(eItem_t* items, const wchar_t** separators, int& count) const override;
    int OnQueryItemValue(eItem_t item) const override;
    CString OnQueryItemText(eItem_t item) const override;
    void OnQueryItemRange(eItem_t item, int& lo, int& hi, int& digits) const override;
    void OnSetItemValue(eItem_t item, int value) override;
    void OnStepItem(eItem_t item, int delta) override;
    bool OnShowDropDownMenu() override;
    void OnSnapshotValue() override;
    void OnNotifyChange(bool bFinally) override;

    void ApplyDate(int y, int mo, int d, int h, int mi, int s);
    bool Is12Hour() const;

    COleDateTime m_dtValue;
    COleDateTime m_dtSnapshot;
    COleDateTime m_dtRangeMin;
    COleDateTime m_dtRangeMax;
    eMode_t m_eMode = all;
    eTimeFormat_t m_eTimeFormat = automatic;
    DWORD m_dwCalendarStyle = 0;
    void* m_pCalendar = nullptr;  // the dropped-down calendar while shown
};

// The kit's exchange routines: the control with that id must be one of the
// classes above (template controls of the class are).
void __EXT_MFC_DDX_DurationWnd(CDataExchange* pDX, INT nIDC, COleDateTimeSpan& value);
void __EXT_MFC_DDX_DateTimeWnd(CDataExchange* pDX, INT nIDC, COleDateTime& value);
void __EXT_MFC_DDX_DateTimeWnd(CDataExchange* pDX, INT nIDC, CTime& value);
