#include "uiparts/look/qorthemes.h"

#include "platform/ui/extpopup.h"

namespace uiparts::detail {

HWND ThemeMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

bool FixedThemeColor(int number, COLORREF& color)
{
    switch (number) {
    case 3000: color = 0xCDCDCD; return true;
    case 3005: color = 0x5C534C; return true;
    case 3006: color = 0xD6FBFF; return true;
    case 3007: color = 0x73C3FF; return true;
    default: return false;
    }
}

}  // namespace uiparts::detail

IMPLEMENT_DYNCREATE(CQorPaintManager2000, CExtPaintManager)
IMPLEMENT_DYNCREATE(CQorPaintManagerOffice2007_R2_LunaBlue, CExtPaintManagerOffice2007_R2_LunaBlue)
IMPLEMENT_DYNCREATE(CQorPaintManagerOffice2007_R2_Obsidian, CExtPaintManagerOffice2007_R2_Obsidian)
IMPLEMENT_DYNCREATE(CQorPaintManagerOffice2007_R2_Silver, CExtPaintManagerOffice2007_R2_Silver)

CQorPaintManager2000::~CQorPaintManager2000() = default;
CQorPaintManagerOffice2007_R2_LunaBlue::~CQorPaintManagerOffice2007_R2_LunaBlue() = default;
CQorPaintManagerOffice2007_R2_Obsidian::~CQorPaintManagerOffice2007_R2_Obsidian() = default;
CQorPaintManagerOffice2007_R2_Silver::~CQorPaintManagerOffice2007_R2_Silver() = default;

void InstallSystemDefaultPM()
{
    CExtPopupMenuWnd::g_bMenuExpanding = false;
    CExtPopupMenuWnd::g_bMenuHighlightRarely = false;
    CExtPaintManager::g_bAutoScaleIcons = true;
    g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CQorPaintManager2000));
}

CRuntimeClass* QorThemeClassFromId(int themeId)
{
    switch (themeId) {
    case QOR_THEME_2000: return RUNTIME_CLASS(CQorPaintManager2000);
    case QOR_THEME_LUNABLUE: return RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_LunaBlue);
    case QOR_THEME_OBSIDIAN: return RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Obsidian);
    case QOR_THEME_SILVER: return RUNTIME_CLASS(CQorPaintManagerOffice2007_R2_Silver);
    default: return nullptr;
    }
}

int QorInstalledThemeId()
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    for (int id : {QOR_THEME_2000, QOR_THEME_LUNABLUE, QOR_THEME_OBSIDIAN, QOR_THEME_SILVER})
        if (pm->IsKindOf(QorThemeClassFromId(id)))
            return id;
    return 0;
}
