#pragma once
// The kit's colour picker button and its colour pop-up.
//
// A click on a CExtColorButton (or _OnClick) opens a CExtPopupColorMenuWnd
// below it: an optional "Default" entry, a grid of 40 colours and an
// optional "More Colors..." entry. The pop-up keeps no focus: keys reach
// it through the button (Escape closes it, Enter takes the colour under the
// mouse), and a click outside it closes it. Its notifications go to the
// button, whose own handling updates the button and passes them on to the
// notification receiver (m_hWndNotificationReceiver, else the parent):
//   g_nMsgNotifyColorChanged         the colour under the mouse changed:
//                                    wParam = the colour (COLORREF(-1): none),
//   g_nMsgNotifyColorChangedFinally  a colour was chosen: wParam = the
//                                    colour (the default entry gives the
//                                    default colour; the button then holds
//                                    the no-selection marker 0xFF000000),
//   g_nMsgNotifyCustColor            "More Colors..." was chosen; the button
//                                    asks the colour chooser and reports a
//                                    choice as colour changed finally,
// each with lParam = the button's m_lParamCookie.
#include "platform/ui/extcmdicon.h"
#include "platform/ui/profuis.h"

// The selected colour of a button whose default entry was chosen.
inline constexpr COLORREF EXT_COLOR_NOT_SELECTED = 0xFF000000;

class CExtPopupColorMenuWnd : public CWnd {
    DECLARE_DYNAMIC(CExtPopupColorMenuWnd)
public:
    CExtPopupColorMenuWnd();
    ~CExtPopupColorMenuWnd() override;

    static const UINT g_nMsgNotifyColorChanged;
    static const UINT g_nMsgNotifyColorChangedFinally;
    static const UINT g_nMsgNotifyCustColor;

    // What a place of the pop-up is: a colour of the grid (0..39), the
    // default entry, the custom entry, or nothing.
    enum : int { HT_NOWHERE = -1, HT_DEFAULT = -2, HT_CUSTOM = -3 };
    static constexpr int kColorCount = 40;
    static COLORREF stat_GetStandardColor(int nIndex);

    COLORREF m_clrDefault = RGB(0, 0, 0);
    COLORREF m_clrInitial = COLORREF(-1);  // framed in the grid when it is there
    bool m_bEnableBtnColorDefault = true;
    bool m_bEnableBtnColorCustom = true;
    CString m_sBtnTextColorDefault = L"Default";
    CString m_sBtnTextColorCustom = L"More Colors...";

    // Shows the pop-up with its top-left corner at the screen point and
    // waits until it closes. Notifications go to hWndNotify with the cookie.
    // The choice: a grid index, HT_DEFAULT, HT_CUSTOM, or HT_NOWHERE when
    // it was closed without one.
    int TrackColorPopup(HWND hWndNotify, POINT ptScreen, LPARAM lParamCookie);
    // Closes a tracked pop-up without a choice.
    void CancelTracking();

    // Geometry in client coordinates.
    CSize CalcSize() const;
    CRect GetItemRect(int nItem) const;
    int HitTest(CPoint point) const;
    int HoverItem() const { return m_nHover; }
    // The choice the pop-up closed with (HT_NOWHERE while open).
    int GetChoice() const { return m_nChoice; }
    bool IsTracking() const { return m_bTracking; }

    // Keys the owner passes on while the pop-up is tracked; true when used.
    bool OnKey(UINT nChar);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnCancelMode();
    void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()

    void SetHover(int nItem);
    void Finish(int nChoice);

    HWND m_hWndNotify = nullptr;
    LPARAM m_lParamCookie = 0;
    int m_nHover = HT_NOWHERE;
    int m_nChoice = HT_NOWHERE;
    bool m_bTracking = false;
};

class CExtColorButton : public CExtButton {
    DECLARE_DYNAMIC(CExtColorButton)
public:
    CExtColorButton();
    ~CExtColorButton() override;

    COLORREF m_clrDefault = RGB(0, 0, 0);
    COLORREF m_clrSelected = RGB(0, 0, 0);
    // The colour under the mouse while the pop-up is open (-1: none).
    COLORREF m_clrLastHover = COLORREF(-1);
    LPARAM m_lParamCookie = 0;
    HWND m_hWndNotificationReceiver = nullptr;
    // The pop-up's default and "More Colors..." entries.
    bool m_bEnableBtnColorDefault = true;
    bool m_bEnableBtnColorCustom = true;
    // The face follows the colour under the mouse while the pop-up is open.
    bool m_bTrackColorPickerSelection = false;
    // "More Colors..." opens the system's colour chooser.
    bool m_bUseStdColorDlg = false;
    CString m_sBtnTextColorDefault = L"Default";
    CString m_sBtnTextColorCustom = L"More Colors...";

    // The selected colour, or the default one for the marker.
    COLORREF GetCurrentColor() const;
    // The pop-up while it is open (null otherwise).
    CExtPopupColorMenuWnd* GetTrackedPopup() const { return m_pPopup; }

    // Opens the pop-up as a click does and returns when it has closed.
    virtual void _OnClick(bool bSelectAny, bool bSeparatedDropDownClicked);
    // Builds the face icon: a 16 x 16 square of the current colour (the
    // hovered one while tracking it) with a dark frame.
    virtual void OnGenerateColorBtnIcon(CExtCmdIcon& icon);
    // Rebuilds the face through OnGenerateColorBtnIcon.
    void UpdateColorIcon();
    virtual HWND OnQueryNotificationReceiver() const;

protected:
    BOOL OnClicked();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void PreSubclassWindow() override;
    LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorChangedFinally(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorSelectCustom(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Sends one of the pop-up's messages on to the receiver.
    LRESULT Forward(UINT message, WPARAM wParam) const;

    CExtCmdIcon m_icon;
    HICON m_hFace = nullptr;
    CExtPopupColorMenuWnd* m_pPopup = nullptr;
};
