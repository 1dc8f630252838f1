#pragma once
// One icon of the process in the notification area: a single icon or an
// animation of several, its tip, balloons that are not repeated needlessly,
// and functions called when the user clicks it. Also the shared core's
// ready-made notifications on it (call-back reminder, new fax, old messages).
#include <map>
#include <vector>

#include "platform/ui/wnd.h"

inline constexpr UINT ZUN_TRAY_ICON_ID = 1230;
inline constexpr UINT ZUN_TRAY_CALLBACK_MESSAGE = 0x83E8;

class CTrayIconUtility : public CWnd
{
public:
    enum HandlerMode { HANDLER_REMOVE = 1, HANDLER_SET = 2, HANDLER_SET_ONLY = 3 };
    using Handler = void (*)(void*);

    CTrayIconUtility() = default;
    ~CTrayIconUtility() override;

    int Show(const HICON* icons, int count, UINT intervalMs, BOOL force);
    int Hide();
    int SetToolTipInfo(const CString& title, const CString& text, const CString& tip, DWORD infoFlags, int key,
                       BOOL force);
    int SetHandler(int mode, UINT message, Handler handler, void* argument);

    BOOL GetBShowBaloon() const { return m_bShowBalloons; }
    void SetBShowBaloon(BOOL show) { m_bShowBalloons = show; }
    BOOL IsAdded() const { return m_bAdded; }
    bool IsAnimating() const { return m_nTimer != 0; }
    int GetCurrentIcon() const { return m_nCurrent; }

    inline static constexpr UINT_PTR kAnimationTimer = 300;

protected:
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    bool EnsureWindow();
    BOOL SetIcon(HICON icon);
    void Reset();
    // The texts shown last, which a repeat of the same text does not show again.
    const CString& GetLastBaloonInfo() const { return m_strLastBalloon; }
    void SetLastBaloonInfo(const CString& text) { m_strLastBalloon = text; }
    const CString& GetLastTipInfo() const { return m_strLastTip; }
    void SetLastTipInfo(const CString& text) { m_strLastTip = text; }

    CString m_strLastBalloon;
    CString m_strLastTip;
    BOOL m_bAdded = FALSE;
    UINT_PTR m_nTimer = 0;
    std::vector<HICON> m_icons;
    int m_nCurrent = 0;
    UINT m_nInterval = 0;
    int m_nLastKey = 0;
    DWORD m_dwLastFlags = 0;
    BOOL m_bShowBalloons = TRUE;
    std::map<UINT, std::pair<Handler, void*>> m_handlers;
};

int ShowTrayIconCallBack(CTrayIconUtility& tray, int minutes);
void ShowTrayIconFax(CTrayIconUtility& tray, const CString& queue, const CString& number);
int ShowTrayToolTipInfo(CTrayIconUtility& tray, int veryOld, int old, int callBacks);
// The reminder's text for the counts ("You have ..."); empty when all are 0.
CString FormatTrayReminder(int veryOld, int old, int callBacks);
// The reminder icon for the minutes left (0 when none is due yet).
UINT TrayCallBackIconID(int minutes);
CString GetDefaultColumnName(int column);
