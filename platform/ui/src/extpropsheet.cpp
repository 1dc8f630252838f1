// The kit's resizable property sheet: a sizing border, tracking limits and
// the set-up hook.
#include "platform/ui/extpropsheet.h"

IMPLEMENT_DYNAMIC(CExtResizablePropertyPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CExtResizablePropertySheet, CPropertySheet)

void CExtResizablePropertySheet::SetMinTrackSize(const CSize& size) { m_minTrack = size; }
void CExtResizablePropertySheet::SetMaxTrackSize(const CSize& size) { m_maxTrack = size; }

BOOL CExtResizablePropertySheet::OnInitDialog()
{
    // The sizing border first, so the sheet's size takes it into account.
    ModifyStyle(DS_MODALFRAME, WS_THICKFRAME, SWP_FRAMECHANGED);
    BOOL result = CPropertySheet::OnInitDialog();
    OnResizablePropertySheetInitialized();
    return result;
}

LRESULT CExtResizablePropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (m_minTrack.cx > 0 && m_minTrack.cy > 0)
            info->ptMinTrackSize = POINT{m_minTrack.cx, m_minTrack.cy};
        if (m_maxTrack.cx > 0 && m_maxTrack.cy > 0)
            info->ptMaxTrackSize = POINT{m_maxTrack.cx, m_maxTrack.cy};
    }
    return result;
}
