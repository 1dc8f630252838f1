#include "uiframe/frame/qorthemecommands.h"

#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"
#include "uiframe/frame/qorncwframewnd.h"
#include "uiparts/look/qorthemes.h"

const std::array<QorThemeCommand, 4>& QorThemeCommands()
{
    static const std::array<QorThemeCommand, 4> table = {{
        {QOR_THEME_2000, L"Windows Native"},
        {QOR_THEME_LUNABLUE, L"Office 2007 R2 Luna Blue"},
        {QOR_THEME_OBSIDIAN, L"Office 2007 R2 Obsidian"},
        {QOR_THEME_SILVER, L"Office 2007 R2 Silver"},
    }};
    return table;
}

CRuntimeClass* QorThemeCommandClass(UINT nCmdID)
{
    for (const QorThemeCommand& c : QorThemeCommands())
        if (c.nCmdID == nCmdID)
            return QorThemeClassFromId(static_cast<int>(nCmdID));
    return nullptr;
}

bool QorIsThemeInstalled(const CRuntimeClass* pClass)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    return pClass && pm && pm->GetRuntimeClass() == pClass;
}

bool QorSwitchTheme(CRuntimeClass* pClass, CWnd* notify)
{
    if (!pClass || QorIsThemeInstalled(pClass))
        return false;
    if (!g_PaintManager.InstallPaintManager(pClass))
        return false;
    g_CmdManager->OnGlobalPaintManagerChanged();
    CQorNCWFrameWnd::NotifyThemeChanged(notify);
    return true;
}
