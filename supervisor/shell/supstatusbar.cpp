#include "supervisor/shell/supstatusbar.h"

#include "supervisor/shell/supervisormessages.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 100, 100);
constexpr COLORREF kPaleRed = RGB(255, 200, 200);
constexpr COLORREF kYellow = RGB(255, 255, 100);
constexpr COLORREF kBlack = RGB(0, 0, 0);

CString LoadText(UINT id, const wchar_t* fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

}  // namespace

CModifyCJStatusBar::CModifyCJStatusBar() = default;

bool CModifyCJStatusBar::ComputeLook(int pane, const Inputs& in, PaneLook& look) const
{
    switch (pane) {
    case kServerPane:
        look = in.connected ? PaneLook{m_strConnected, kGreen, kBlack} : PaneLook{m_strNotConnected, kRed, kPaleRed};
        return true;
    case kDatabasePane:
        if (!in.connected || in.databaseState == 2) {
            look = PaneLook{m_strDBUnknown, kRed, kPaleRed};
            return true;
        }
        if (in.databaseState == 4) {
            look = PaneLook{m_strDBConnected, kGreen, kBlack};
            return true;
        }
        if (in.databaseState == 8) {
            look = PaneLook{m_strDBDisconnected, kYellow, kBlack};
            return true;
        }
        return false;
    case kJobPane:
        look = in.jobRunning ? PaneLook{m_strJob, kRed, kPaleRed} : PaneLook{m_strNoJob, kGreen, kBlack};
        return true;
    default:
        return false;
    }
}

CModifyCJStatusBar::PaneLook CModifyCJStatusBar::GetPaneLook(int pane) const
{
    return pane >= kServerPane && pane <= kJobPane ? m_looks[pane] : PaneLook{};
}

void CModifyCJStatusBar::ReloadTexts()
{
    m_strNoJob = LoadText(5896, L"No job");
    m_strJob = LoadText(6762, L"Have job");
    m_strConnected = LoadText(5742, L"Connected");
    m_strNotConnected = LoadText(5898, L"Not connected");
    m_strDBConnected = LoadText(6763, L"DB Connected");
    m_strDBDisconnected = LoadText(5897, L"DB Disconnected");
    m_strDBUnknown = LoadText(6764, L"DB Status Unknown");
    for (int pane = kServerPane; pane <= kJobPane && pane < GetCount(); ++pane) {
        UINT id = 0, style = 0;
        int width = 0;
        GetPaneInfo(pane, id, style, width);
        // Wide enough for the longest word ("DB Status Unknown") in the
        // layer's font.
        SetPaneInfo(pane, id, style | SBPS_OWNERDRAW, 130);
    }
    for (int pane = kServerPane; pane <= kJobPane; ++pane)
        RefreshPane(pane);
}

void CModifyCJStatusBar::RefreshPane(int pane)
{
    if (pane < kServerPane || pane > kJobPane || pane >= GetCount())
        return;
    const Inputs inputs = m_inputs ? m_inputs() : Inputs{};
    PaneLook look;
    if (ComputeLook(pane, inputs, look))
        ApplyLook(pane, look);
}

void CModifyCJStatusBar::ApplyLook(int pane, const PaneLook& look)
{
    const bool changed = !(m_looks[pane] == look);
    m_looks[pane] = look;
    // The text is kept in the pane too, so that it reads as the pane's text.
    if (GetPaneText(pane) != look.text)
        SetPaneText(pane, look.text);
    else if (changed && GetSafeHwnd())
        Invalidate();
}

LRESULT CModifyCJStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WMS_STATUSBAR_RELOAD:
        ReloadTexts();
        return 0;
    case WMS_STATUSBAR_UPDATE:
        RefreshPane(kServerPane);
        RefreshPane(kDatabasePane);
        return 0;
    case WMS_STATUSBAR_DB: {
        const int pane = static_cast<int>(wParam);
        if (pane == 0)
            return 0;
        if (pane >= kServerPane && pane <= kJobPane && pane < GetCount()) {
            RefreshPane(pane);
        } else {
            for (int p = kServerPane; p <= kJobPane; ++p)
                RefreshPane(p);
        }
        return 0;
    }
    case WMS_JOB_STATUS:
        RefreshPane(kServerPane);
        RefreshPane(kJobPane);
        return 0;
    default:
        return CExtStatusControlBar::WindowProc(message, wParam, lParam);
    }
}

void CModifyCJStatusBar::DrawItem(LPDRAWITEMSTRUCT item)
{
    const int pane = static_cast<int>(item->itemID);
    if (pane < kServerPane || pane > kJobPane) {
        CExtStatusControlBar::DrawItem(item);
        return;
    }
    const PaneLook& look = m_looks[pane];
    RECT rect = item->rcItem;
    HBRUSH brush = ::CreateSolidBrush(look.back);
    ::FillRect(item->hDC, &rect, brush);
    ::DeleteObject(brush);
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, look.textColor);
    ::DrawText(item->hDC, look.text.GetString(), look.text.GetLength(), &rect,
               static_cast<UINT>(m_nTextFlags) | DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
