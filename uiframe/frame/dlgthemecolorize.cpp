#include "uiframe/frame/dlgthemecolorize.h"

#include <cmath>

#include "uiframe/frame/qorncwframewnd.h"
#include "uiframe/uiframeres.h"

IMPLEMENT_DYNAMIC(CDlgThemeColorize, CExtResizableDialog)

namespace {
constexpr UINT kSliders[3] = {IDC_QOR_COLORIZE_HUE, IDC_QOR_COLORIZE_SATURATION, IDC_QOR_COLORIZE_VALUE};
}  // namespace

CDlgThemeColorize::CDlgThemeColorize() : CExtResizableDialog(IDD_QOR_THEME_COLORIZE, nullptr) {}
CDlgThemeColorize::~CDlgThemeColorize() = default;

UINT CDlgThemeColorize::SGetID() { return IDD_QOR_THEME_COLORIZE; }

BOOL CDlgThemeColorize::Create(CWnd* pParentWnd) { return CExtResizableDialog::Create(SGetID(), pParentWnd); }

BOOL CDlgThemeColorize::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(FALSE);
    for (UINT id : kSliders)
        if (CSliderCtrl* slider = Slider(id)) {
            slider->SetRange(0, kSteps);
            slider->SetPageSize(10);
        }
    SyncFromTheme();
    return TRUE;
}

void CDlgThemeColorize::SyncFromTheme()
{
    double h = 0.5, s = 0.5, v = 0.5;
    if (CExtPaintManager* pm = g_PaintManager.GetPM())
        pm->GetHSVFactors(h, s, v);
    const double factors[3] = {h, s, v};
    for (int i = 0; i < 3; ++i)
        if (CSliderCtrl* slider = Slider(kSliders[i]))
            slider->SetPos(static_cast<int>(std::lround(factors[i] * kSteps)));
}

CSliderCtrl* CDlgThemeColorize::Slider(UINT nID)
{
    return GetSafeHwnd() ? dynamic_cast<CSliderCtrl*>(GetDlgItem(static_cast<int>(nID))) : nullptr;
}

void CDlgThemeColorize::ApplyFactors()
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    double factors[3] = {0.5, 0.5, 0.5};
    if (!pm)
        return;
    pm->GetHSVFactors(factors[0], factors[1], factors[2]);
    for (int i = 0; i < 3; ++i)
        if (CSliderCtrl* slider = Slider(kSliders[i]))
            factors[i] = slider->GetPos() / double(kSteps);
    pm->SetHSVFactors(factors[0], factors[1], factors[2]);
    // The frame repaints in the new colours.
    CQorNCWFrameWnd::NotifyThemeChanged(GetTopLevelParent());
}

LRESULT CDlgThemeColorize::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
        if (lParam) {
            ApplyFactors();
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_QOR_COLORIZE_RESET) {
            for (UINT id : kSliders)
                if (CSliderCtrl* slider = Slider(id))
                    slider->SetPos(kSteps / 2);
            ApplyFactors();
            return 0;
        }
        break;
    default:
        break;
    }
    return CExtResizableDialog::WindowProc(message, wParam, lParam);
}
