#include "uiframe/frame/qorframemenucontrolbar.h"

IMPLEMENT_DYNAMIC(CQorFrameMenuControlBar, CExtMenuControlBar)

CQorFrameMenuControlBar::CQorFrameMenuControlBar() = default;
CQorFrameMenuControlBar::~CQorFrameMenuControlBar() = default;

BOOL CQorFrameMenuControlBar::SetMenuItemCmd(int nIndex, UINT nCmdID)
{
    CExtBarButton* button = GetButton(nIndex);
    if (!button || button->IsSeparator())
        return FALSE;
    if (!m_itemOriginalCmds.contains(nIndex))
        m_itemOriginalCmds[nIndex] = button->GetCmdID(false);
    if (nCmdID == 0) {
        button->SetCmdID(m_itemOriginalCmds[nIndex]);
        m_itemCmds.erase(nIndex);
    } else {
        button->SetCmdID(nCmdID);
        m_itemCmds[nIndex] = nCmdID;
    }
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

BOOL CQorFrameMenuControlBar::RemoveItemCmd(UINT nCmdID, BOOL bRedraw)
{
    HMENU menu = GetMenu();
    if (!menu || nCmdID == 0 || !::DeleteMenu(menu, nCmdID, MF_BYCOMMAND))
        return FALSE;
    const int before = GetButtonsCount();
    UpdateMenuBar(bRedraw);
    // A top-level item that went shifts the items after it.
    if (GetButtonsCount() != before) {
        m_itemCmds.clear();
        m_itemOriginalCmds.clear();
    }
    ApplyItemCmds();
    if (bRedraw && GetSafeHwnd()) {
        Invalidate();
        UpdateWindow();
    }
    return TRUE;
}

void CQorFrameMenuControlBar::ApplyItemCmds()
{
    for (const auto& [index, cmd] : m_itemCmds) {
        CExtBarButton* button = GetButton(index);
        if (!button)
            continue;
        m_itemOriginalCmds[index] = button->GetCmdID(false);
        button->SetCmdID(cmd);
    }
}

void CQorFrameMenuControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CExtMenuControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    bool changed = false;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* button = GetButton(i);
        if (button->GetMenu() && button->IsDisabled()) {
            button->ModifyStyle(0, TBBS_DISABLED);
            changed = true;
        }
    }
    if (changed && GetSafeHwnd())
        Invalidate();
}
