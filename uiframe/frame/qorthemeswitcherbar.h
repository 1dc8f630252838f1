#pragma once
// The theme tool bar: one button per suite theme; the installed theme's
// button is checked, and pressing another switches the whole program to it.
#include "platform/ui/profuis.h"

class CQorThemeSwitcherToolControlBar : public CExtToolControlBar {
    DECLARE_DYNAMIC(CQorThemeSwitcherToolControlBar)
public:
    CQorThemeSwitcherToolControlBar();
    ~CQorThemeSwitcherToolControlBar() override;

    // The buttons of the four themes, named after them. False before the
    // bar's window exists.
    BOOL ThemeSwitcherInit();
    // A theme button pressed: switches to its theme unless it is installed.
    // False for a command that is no theme of the bar, or no change.
    bool OnThemeCommand(UINT nCmdID);
    // Checks the installed theme's button.
    void SyncCheckedTheme();

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CExtBarButton* OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle = 0) override;
};
