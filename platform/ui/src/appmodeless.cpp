// The application's modeless windows turned off and on around a modal phase
// that runs outside DoModal.
#include <utility>
#include <vector>

#include "framework.h"
#include "platform/ui/app.h"

void CWinApp::EnableModeless(BOOL bEnable)
{
    if (!bEnable) {
        if (m_nModelessOff++ > 0)
            return;
        struct Scan {
            HWND main;
            std::vector<HWND>* disabled;
        } scan{m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, &m_modelessOff};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Scan*>(param);
                if (window != s->main && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
                    ::EnableWindow(window, FALSE);
                    s->disabled->push_back(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&scan));
        return;
    }
    if (m_nModelessOff == 0 || --m_nModelessOff > 0)
        return;
    for (HWND window : std::exchange(m_modelessOff, {}))
        if (::IsWindow(window))
            ::EnableWindow(window, TRUE);
}
