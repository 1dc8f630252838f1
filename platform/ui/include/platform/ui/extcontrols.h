#pragma once
// Prof-UIS controls over the standard and common controls: the slider,
// progress, spin and scroll bar windows (the toolkit draws them), and the
// number edit.
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/profuis.h"

class CExtSliderWnd : public CSliderCtrl {
    DECLARE_DYNAMIC(CExtSliderWnd)
public:
    enum e_style_t { ES_NORMAL = 0, ES_PROFUIS = 1, ES_BUTTON = 2 };
    CExtSliderWnd() = default;
    e_style_t SetStyle(e_style_t eStyle)
    {
        e_style_t old = m_eStyle;
        m_eStyle = eStyle;
        return old;
    }
    e_style_t GetSliderStyle() const { return m_eStyle; }

private:
    e_style_t m_eStyle = ES_NORMAL;
};

class CExtProgressWnd : public CProgressCtrl {
    DECLARE_DYNAMIC(CExtProgressWnd)
public:
    CExtProgressWnd() = default;
    bool m_bUsePaintManager = true;
    bool m_bHasBorder = false;
    bool m_bHorizontalMode = true;
    bool m_bInvertedMode = false;
    // An endless bar moves without a position (the marquee).
    bool m_bEndlessMode = false;
    void SetEndlessMode(bool bEndless);
};

class CExtSpinWnd : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CExtSpinWnd)
public:
    CExtSpinWnd() = default;
};

class CExtScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CExtScrollBar)
public:
    // Where the bar sits; only remembered.
    enum eScrollerOrientation_t { __ESO_AUTO = 0, __ESO_TOP, __ESO_BOTTOM, __ESO_LEFT, __ESO_RIGHT, __ESO_NONE };
    CExtScrollBar() = default;
    eScrollerOrientation_t m_eSO = __ESO_AUTO;
    bool m_bAlwaysSendThumbButtonNotifications = false;
    bool m_bSendActionNotifications = true;
    bool m_bAutoDeleteOnPostNcDestroy = false;

protected:
    void PostNcDestroy() override;
};

// An edit for numbers: whole and fraction digits are limited, the decimal
// point appears once, a minus sign only first and only where negative
// numbers are allowed; leaving the field pulls a value back into the range.
// The number format is the English one (decimal point ".", no grouping).
class CExtEditSystemNumber : public CExtEdit {
    DECLARE_DYNAMIC(CExtEditSystemNumber)
public:
    explicit CExtEditSystemNumber(INT nMaxWholeDigits = 9, INT nMaxFractionDigits = 2);

    void SetMaxWholeDigits(INT nDigits);
    INT GetMaxWholeDigits() const { return m_nMaxWholeDigits; }
    void SetMaxFractionDigits(INT nDigits);
    INT GetMaxFractionDigits() const { return m_nMaxFractionDigits; }
    void AllowNegativeSet(bool bAllow) { m_bAllowNegative = bAllow; }
    bool AllowNegativeGet() const { return m_bAllowNegative; }
    // Negative numbers are allowed exactly when the minimum is below zero.
    void SetRange(long double lfMin, long double lfMax);
    void GetRange(long double& lfMin, long double& lfMax) const;

    long double LongDoubleGet() const;
    // Shows the value (its fraction cut to the allowed digits); with
    // bTrimTrailingZeros the fraction loses its trailing zeros.
    void LongDoubleSet(long double lfValue, bool bTrimTrailingZeros = false);
    double DoubleGet() const { return static_cast<double>(LongDoubleGet()); }
    void DoubleSet(double lfValue) { LongDoubleSet(lfValue); }
    // How the control itself sets a value (range corrections); a subclass
    // may show it differently.
    virtual void LongDoubleSetMantissa(long double lfValue);

    // The text as a plain number ("-1234.5"): the decimal point as ".", other
    // characters dropped.
    virtual CString _GetNumericText(const CString& strText, bool bUseMathSymbols = false) const;
    // The value as this control shows it.
    virtual CString _GetDoubleText(long double lfValue, bool bTrimTrailingZeros = false) const;

    CString m_strDecimalPoint = L".";
    CString m_strNegativeSign = L"-";

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Whether the text would still be a number this control accepts.
    bool IsAcceptable(const CString& text) const;

    INT m_nMaxWholeDigits;
    INT m_nMaxFractionDigits;
    bool m_bAllowNegative = false;
    long double m_lfMin;
    long double m_lfMax;
};
