#include "sharedcore/dialogs/trayiconutility.h"

#include <cwchar>

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/app.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/shell.h"
#include "sharedcore/framework/sharedcorestrings.h"

namespace {

void CopyField(WCHAR* field, size_t size, const CString& text)
{
    std::wcsncpy(field, text.GetString(), size - 1);
    field[size - 1] = 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTrayIconUtility, CWnd)
    ON_MESSAGE(ZUN_TRAY_CALLBACK_MESSAGE, &CTrayIconUtility::OnTrayNotify)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CTrayIconUtility::~CTrayIconUtility()
{
    Hide();
    if (m_hWnd)
        DestroyWindow();
}

bool CTrayIconUtility::EnsureWindow()
{
    if (m_hWnd)
        return true;
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->GetSafeHwnd())
        return CreateEx(0, AfxRegisterWndClass(0), L"TrayIcon", WS_CHILD, CRect(0, 0, 0, 0), main, 0) != FALSE;
    return CreateEx(0, AfxRegisterWndClass(0), L"TrayIcon", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0) != FALSE;
}

BOOL CTrayIconUtility::SetIcon(HICON icon)
{
    NOTIFYICONDATAW data{};
    data.cbSize = 956;
    data.hWnd = m_hWnd;
    data.uID = ZUN_TRAY_ICON_ID;
    data.uCallbackMessage = ZUN_TRAY_CALLBACK_MESSAGE;
    data.hIcon = icon;
    data.uFlags = NIF_ICON;
    if (m_bAdded)
        return ::Shell_NotifyIcon(NIM_MODIFY, &data);
    data.uFlags |= NIF_MESSAGE;
    m_bAdded = TRUE;
    return ::Shell_NotifyIcon(NIM_ADD, &data);
}

int CTrayIconUtility::Show(const HICON* icons, int count, UINT intervalMs, BOOL force)
{
    if (icons == nullptr || !EnsureWindow())
        return 0;
    if (!force && intervalMs == m_nInterval && count == static_cast<int>(m_icons.size()) &&
        std::equal(m_icons.begin(), m_icons.end(), icons))
        return 1;
    m_nInterval = intervalMs;
    m_nCurrent = 0;
    m_icons.assign(icons, icons + (count > 0 ? count : 0));
    if (m_nTimer != 0)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    if (count > 1)
        m_nTimer = SetTimer(kAnimationTimer, intervalMs, nullptr);
    return SetIcon(icons[0]);
}

void CTrayIconUtility::OnTimer(UINT_PTR nIDEvent)
{
    (void)nIDEvent;
    if (m_icons.empty())
        return;
    m_nCurrent = (m_nCurrent + 1) % static_cast<int>(m_icons.size());
    SetIcon(m_icons[static_cast<size_t>(m_nCurrent)]);
}

void CTrayIconUtility::Reset()
{
    if (m_nTimer != 0 && m_hWnd)
        KillTimer(m_nTimer);
    m_nTimer = 0;
    m_icons.clear();
    m_nInterval = 0;
    m_nLastKey = 0;
    m_strLastBalloon.Empty();
    m_strLastTip.Empty();
}

int CTrayIconUtility::Hide()
{
    if (!m_bAdded)
        return 1;
    m_bAdded = FALSE;
    Reset();
    NOTIFYICONDATAW data{};
    data.cbSize = 956;
    data.hWnd = m_hWnd;
    data.uID = ZUN_TRAY_ICON_ID;
    return ::Shell_NotifyIcon(NIM_DELETE, &data);
}

int CTrayIconUtility::SetToolTipInfo(const CString& title, const CString& text, const CString& tip, DWORD infoFlags,
                                     int key, BOOL force)
{
    if (!EnsureWindow())
        return 0;
    bool balloon = false;
    if (force) {
        m_nLastKey = key;
        m_strLastBalloon = text;
        m_strLastTip = tip;
        m_dwLastFlags = infoFlags;
        m_bShowBalloons = TRUE;
        balloon = true;
    } else {
        const bool repetition =
            key == m_nLastKey && text == m_strLastBalloon && tip != m_strLastTip && infoFlags == m_dwLastFlags;
        if (repetition)
            m_bShowBalloons = FALSE;
        else
            balloon = m_bShowBalloons != FALSE;
    }
    NOTIFYICONDATAW data{};
    data.cbSize = 956;
    data.hWnd = m_hWnd;
    data.uID = ZUN_TRAY_ICON_ID;
    data.uCallbackMessage = ZUN_TRAY_CALLBACK_MESSAGE;
    CopyField(data.szTip, 128, tip);
    CopyField(data.szInfo, 256, text);
    CopyField(data.szInfoTitle, 64, title);
    data.dwInfoFlags = infoFlags;
    data.uTimeout = 0;
    data.uFlags = NIF_TIP | (balloon ? NIF_INFO : 0);
    if (m_bAdded)
        return ::Shell_NotifyIcon(NIM_MODIFY, &data);
    data.uFlags |= NIF_MESSAGE;
    m_bAdded = TRUE;
    return ::Shell_NotifyIcon(NIM_ADD, &data);
}

int CTrayIconUtility::SetHandler(int mode, UINT message, Handler handler, void* argument)
{
    switch (mode) {
    case HANDLER_REMOVE:
        m_handlers.erase(message);
        return 1;
    case HANDLER_SET:
        m_handlers[message] = {handler, argument};
        return 1;
    case HANDLER_SET_ONLY:
        m_handlers.clear();
        m_handlers[message] = {handler, argument};
        return 1;
    default:
        return 0;
    }
}

LRESULT CTrayIconUtility::OnTrayNotify(WPARAM, LPARAM lParam)
{
    const auto it = m_handlers.find(static_cast<UINT>(lParam));
    if (it != m_handlers.end() && it->second.first != nullptr)
        it->second.first(it->second.second);
    const UINT code = LOWORD(lParam);
    if (code >= NIN_BALLOONHIDE && code <= NIN_BALLOONUSERCLICK)
        m_bShowBalloons = FALSE;
    return 0;
}

// ------------------------------------------------------------ ready-made notifications

UINT TrayCallBackIconID(int minutes)
{
    if (minutes < -60)
        return 18156;
    if (minutes < -5)
        return 18155;
    if (minutes < 5)
        return 18154;
    if (minutes < 20)
        return 18153;
    return 0;
}

int ShowTrayIconCallBack(CTrayIconUtility& tray, int minutes)
{
    const UINT reminder = TrayCallBackIconID(minutes);
    if (reminder == 0)
        return 1;
    const HICON icons[2] = {QorLoadIcon(18164, 0, 0, TRUE), QorLoadIcon(reminder, 0, 0, TRUE)};
    return tray.Show(icons, 2, 1000, FALSE);
}

void ShowTrayIconFax(CTrayIconUtility& tray, const CString& queue, const CString& number)
{
    const HICON icon = QorLoadIcon(18153, 0, 0, TRUE);
    tray.Show(&icon, 0, 1000, FALSE);
    CString text;
    text.Format(LoadSharedCoreString(18151, L"New faxes on queue %s from number %s"), queue.GetString(), number.GetString());
    tray.SetToolTipInfo(LoadSharedCoreString(18153, L"Fax Status"), text, LoadSharedCoreString(18152, L"New faxes"), 2,
                        1000, FALSE);
}

CString FormatTrayReminder(int veryOld, int old, int callBacks)
{
    if (veryOld == 0 && old == 0 && callBacks == 0)
        return CString();
    CString text = LoadSharedCoreString(18154, L"You have");
    auto trimAt = [&text] { text.TrimRight(L'@'); };
    CString piece;
    if (veryOld != 0) {
        piece.Format(LoadSharedCoreString(18155, L" %d very old message@"), veryOld);
        text += piece;
    }
    if (old != 0) {
        const bool joined = text.Right(1) == L"@";
        piece.Format(joined ? LoadSharedCoreString(18156, L" and %d old message@")
                            : LoadSharedCoreString(18157, L" %d old message@"),
                     old);
        trimAt();
        text += piece;
    }
    if (callBacks != 0) {
        const bool joined = text.Right(1) == L"@";
        piece.Format(joined ? LoadSharedCoreString(18158, L" and %d for callback")
                            : LoadSharedCoreString(18159, L" %d for callback"),
                     callBacks);
        trimAt();
        text += piece;
    }
    trimAt();
    return text;
}

int ShowTrayToolTipInfo(CTrayIconUtility& tray, int veryOld, int old, int callBacks)
{
    const CString text = FormatTrayReminder(veryOld, old, callBacks);
    if (text.IsEmpty())
        return 1;
    return tray.SetToolTipInfo(LoadSharedCoreString(18160, L"Callback reminder"), text, text, 2, 1000, FALSE);
}

CString GetDefaultColumnName(int column)
{
    if (column == 0)
        return LoadSharedCoreString(18063, L"Call Code Name");
    if (column == 1)
        return LoadSharedCoreString(18064, L"Code ID");
    return CString();
}
