#pragma once
// The theme colorize dialog, shown inside the frame's "Colorize" bar: hue,
// saturation and value sliders that colourise the installed suite theme,
// and a button back to the theme's own colours.
#include "platform/ui/commctrl.h"
#include "platform/ui/profuis.h"

class CDlgThemeColorize : public CExtResizableDialog {
    DECLARE_DYNAMIC(CDlgThemeColorize)
public:
    CDlgThemeColorize();
    ~CDlgThemeColorize() override;

    // The dialog template's id.
    static UINT SGetID();
    // A child dialog of the bar (or any window).
    BOOL Create(CWnd* pParentWnd);
    using CExtResizableDialog::Create;

    BOOL OnInitDialog() override;
    // The sliders follow the installed theme's factors.
    void SyncFromTheme();

    // Slider positions run 0..kSteps, the factors 0..1.
    static constexpr int kSteps = 100;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    void ApplyFactors();
    // The slider of a control id; null when the template has none.
    CSliderCtrl* Slider(UINT nID);
};
