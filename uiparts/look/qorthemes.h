#pragma once
// The suite's four themes, each a thin class over one kit theme: the suite
// palette colours under 101001.., colourising of the whole theme through the
// palette store (one palette per theme class), a few fixed colours the kit
// theme lacks, ribbon group sizes the main window may override, and no
// ribbon group background.
#include "platform/ui/app.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"
#include "uiparts/look/qorcolors.h"

// Theme ids (also the palette ids of CQorColorsManager).
inline constexpr int QOR_THEME_2000 = 29750;
inline constexpr int QOR_THEME_LUNABLUE = 29758;
inline constexpr int QOR_THEME_OBSIDIAN = 29759;
inline constexpr int QOR_THEME_SILVER = 29760;

// Messages to the main window of the calling thread.
inline constexpr UINT WM_QOR_RIBBON_GROUP_HEIGHT = 2399;
inline constexpr UINT WM_QOR_RIBBON_GROUP_CAPTION_HEIGHT = 2400;
inline constexpr UINT WM_QOR_RIBBON_POPUP_GROUP_CAPTION = 2401;
inline constexpr UINT WM_QOR_RIBBON_ICON_SIZE = 2402;
inline constexpr UINT WM_QOR_THEME_COLORS_CHANGED = 2408;

namespace uiparts::detail {
// The main window of the calling thread, or null.
HWND ThemeMainWindow();
// The fixed colours of numbers the theme's map lacks; false for others.
bool FixedThemeColor(int number, COLORREF& color);
}  // namespace uiparts::detail

template <class TBase, int ThemeId, int PaletteRow>
class CQorPaintManagerBase : public TBase {
public:
    static constexpr int kThemeId = ThemeId;
    static constexpr int kPaletteRow = PaletteRow;

    ~CQorPaintManagerBase() override
    {
        // The first brushes belong to the palette, which outlives the theme.
        const std::size_t owned = std::min<std::size_t>(this->m_brushes.size(), m_paletteBrushes);
        this->m_brushes.erase(this->m_brushes.begin(), this->m_brushes.begin() + static_cast<std::ptrdiff_t>(owned));
    }

    COLORREF GetColor(int nColorIndex, CObject* = nullptr, LPARAM = 0) override
    {
        if (nColorIndex > 999) {
            auto it = this->m_mapColorTranslate.find(nColorIndex);
            if (it != this->m_mapColorTranslate.end()) {
                nColorIndex = it->second;
            } else {
                COLORREF fixed = 0;
                if (uiparts::detail::FixedThemeColor(nColorIndex, fixed))
                    return fixed;
                nColorIndex = COLOR_BTNFACE;
            }
        }
        if (nColorIndex < 0 || nColorIndex >= static_cast<int>(this->m_colors.size()))
            nColorIndex = COLOR_BTNFACE;
        return this->m_colors[static_cast<std::size_t>(nColorIndex)];
    }

    void SyncSysColors() override
    {
        this->m_colors.clear();
        TBase::SyncSysColors();
    }

    void InitTranslatedColors() override
    {
        TBase::InitTranslatedColors();
        for (int k = 0; k < QPC_COUNT; ++k)
            this->m_mapColorTranslate[QPC_FIRST + k] = this->InstallColor(QOR_PROFUIS_COLORS[PaletteRow][k], -1);
    }

    void InitHelperBrushes() override
    {
        CQorColorsManager& palettes = CQorColorsManager::GetInstance();
        boost::intrusive_ptr<CQorColorsInfo> palette = palettes.GetColorsInfo(ThemeId);
        if (palette) {
            CArray<COLORREF> colors;
            palette->GetColors(colors);
            this->m_colors.assign(colors.GetData(), colors.GetData() + colors.GetSize());
        } else {
            CArray<COLORREF> colors;
            for (COLORREF c : this->m_colors)
                colors.Add(c);
            palettes.InitColorsInfo(ThemeId, colors);
        }
        CExtPaintManager::InitHelperBrushes();
        if (palette) {
            // Brushes made on demand beyond the palette's are ours to delete.
            for (std::size_t i = m_paletteBrushes; i < this->m_brushes.size(); ++i)
                if (this->m_brushes[i])
                    ::DeleteObject(this->m_brushes[i]);
            CArray<HBRUSH> brushes;
            palette->GetBrushes(brushes);
            this->m_brushes.assign(brushes.GetData(), brushes.GetData() + brushes.GetSize());
            m_paletteBrushes = this->m_brushes.size();
        }
    }

    void GetHSVFactors(double& hue, double& saturation, double& value) const override
    {
        CQorColorsManager::GetInstance().GetHSVFactors(ThemeId, hue, saturation, value);
    }

    void SetHSVFactors(double hue, double saturation, double value) override
    {
        if (!CQorColorsManager::GetInstance().SetHSVFactors(ThemeId, hue, saturation, value))
            return;
        g_CmdManager->OnGlobalPaintManagerChanged();
        HWND main = uiparts::detail::ThemeMainWindow();
        g_PaintManager.OnThemeChanged(main ? CWnd::FromHandle(main) : nullptr, 0, 0);
        if (main)
            ::SendMessage(main, WM_QOR_THEME_COLORS_CHANGED, 0, 0);
    }

    INT Ribbon_GetGroupHeight(const CExtRibbonButtonGroup* pGroupTBB, LPARAM lParam = 0) override
    {
        int height = 0;
        if (AskMain(WM_QOR_RIBBON_GROUP_HEIGHT, reinterpret_cast<WPARAM>(pGroupTBB), reinterpret_cast<LPARAM>(&height)))
            return height;
        return TBase::Ribbon_GetGroupHeight(pGroupTBB, lParam);
    }
    INT Ribbon_GroupCaptionGetHeight(const CExtRibbonButtonGroup* pGroupTBB, LPARAM lParam = 0) override
    {
        int height = 0;
        if (AskMain(WM_QOR_RIBBON_GROUP_CAPTION_HEIGHT, reinterpret_cast<WPARAM>(pGroupTBB),
                    reinterpret_cast<LPARAM>(&height)))
            return height;
        return TBase::Ribbon_GroupCaptionGetHeight(pGroupTBB, lParam);
    }
    bool Ribbon_IsPopupGroupWithCaption(CObject* pHelperSrc, LPARAM lParam = 0) override
    {
        bool caption = false;
        if (AskMain(WM_QOR_RIBBON_POPUP_GROUP_CAPTION, reinterpret_cast<WPARAM>(pHelperSrc),
                    reinterpret_cast<LPARAM>(&caption)))
            return caption;
        return TBase::Ribbon_IsPopupGroupWithCaption(pHelperSrc, lParam);
    }
    CSize Ribbon_GetIconSize(const CObject* pHelperSrc, INT nILV, LPARAM lParam = 0) override
    {
        HWND main = uiparts::detail::ThemeMainWindow();
        if (main && ::IsWindow(main)) {
            const LRESULT r = ::SendMessage(main, WM_QOR_RIBBON_ICON_SIZE, reinterpret_cast<WPARAM>(pHelperSrc),
                                            static_cast<LPARAM>(nILV));
            if (r != 0)
                return CSize(this->UiScalingDo(LOWORD(r), CExtPaintManager::__EUIST_X),
                             this->UiScalingDo(HIWORD(r), CExtPaintManager::__EUIST_Y));
        }
        return TBase::Ribbon_GetIconSize(pHelperSrc, nILV, lParam);
    }
    void Ribbon_PaintGroupBk(CDC&, const RECT&, const CExtRibbonButtonGroup*, LPARAM = 0) override {}

private:
    static bool AskMain(UINT message, WPARAM wParam, LPARAM lParam)
    {
        HWND main = uiparts::detail::ThemeMainWindow();
        return main && ::SendMessage(main, message, wParam, lParam) != 0;
    }
    std::size_t m_paletteBrushes = 0;
};

class CQorPaintManager2000 : public CQorPaintManagerBase<CExtPaintManager, QOR_THEME_2000, 0> {
    DECLARE_DYNCREATE(CQorPaintManager2000)
public:
    ~CQorPaintManager2000() override;
};
class CQorPaintManagerOffice2007_R2_LunaBlue
    : public CQorPaintManagerBase<CExtPaintManagerOffice2007_R2_LunaBlue, QOR_THEME_LUNABLUE, 1> {
    DECLARE_DYNCREATE(CQorPaintManagerOffice2007_R2_LunaBlue)
public:
    ~CQorPaintManagerOffice2007_R2_LunaBlue() override;
};
class CQorPaintManagerOffice2007_R2_Obsidian
    : public CQorPaintManagerBase<CExtPaintManagerOffice2007_R2_Obsidian, QOR_THEME_OBSIDIAN, 2> {
    DECLARE_DYNCREATE(CQorPaintManagerOffice2007_R2_Obsidian)
public:
    ~CQorPaintManagerOffice2007_R2_Obsidian() override;
};
class CQorPaintManagerOffice2007_R2_Silver
    : public CQorPaintManagerBase<CExtPaintManagerOffice2007_R2_Silver, QOR_THEME_SILVER, 3> {
    DECLARE_DYNCREATE(CQorPaintManagerOffice2007_R2_Silver)
public:
    ~CQorPaintManagerOffice2007_R2_Silver() override;
};

// The suite's default theme, with the kit's menu settings the suite uses.
void InstallSystemDefaultPM();
// The theme class of an id; null for any other id.
CRuntimeClass* QorThemeClassFromId(int themeId);
// The id of the installed theme; 0 when it is none of the four.
int QorInstalledThemeId();
