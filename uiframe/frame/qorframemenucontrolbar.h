#pragma once
// The frame's menu bar. A top-level item may be given a command id, so that
// its button shows that command's icon and tip from the command profile;
// commands can be taken out of the bar's menu.
#include <map>

#include "platform/ui/profuis.h"

class CQorFrameMenuControlBar : public CExtMenuControlBar {
    DECLARE_DYNAMIC(CQorFrameMenuControlBar)
public:
    CQorFrameMenuControlBar();
    ~CQorFrameMenuControlBar() override;

    // Gives the top-level item at nIndex the command id (0 takes it back).
    // False for an index outside the bar's items.
    BOOL SetMenuItemCmd(int nIndex, UINT nCmdID);
    // Deletes the command's item from the bar's menu, at any depth; the bar
    // is rebuilt (and repainted with bRedraw). Non-zero when it was found.
    BOOL RemoveItemCmd(UINT nCmdID, BOOL bRedraw = TRUE);

    // Buttons that drop a pop-up stay usable without a handler of their
    // command; the rest follow the frame's handlers.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

private:
    // Puts the given command ids back on the buttons after a rebuild.
    void ApplyItemCmds();
    std::map<int, UINT> m_itemCmds;
    std::map<int, UINT> m_itemOriginalCmds;
};
