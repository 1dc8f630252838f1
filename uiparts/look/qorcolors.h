#pragma once
// Colours by number for every window of the suite (the installed theme
// decides them), the suite's own eleven palette colours per theme, RGB/HSV
// conversion, lightening and darkening, and the palette store through which
// a whole theme is colourised by hue, saturation and value factors.
#include <map>
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/ui/gdi.h"

// The suite palette, installed under 101001 + k by the suite themes.
inline constexpr int QPC_TAB_BACKGROUND = 101001;
inline constexpr int QPC_TAB_BORDER = 101002;
inline constexpr int QPC_TAB_ROUND_FLAT_BACKGROUND = 101003;
inline constexpr int QPC_TAB_ROUND_FLAT_BORDER = 101004;
inline constexpr int QPC_TAB_ROUND_SUNKEN_BACKGROUND = 101005;
inline constexpr int QPC_TAB_ROUND_SUNKEN_BORDER = 101006;
inline constexpr int QPC_TAB_ROUND_RAISED_BACKGROUND = 101007;
inline constexpr int QPC_TAB_ROUND_RAISED_BORDER = 101008;
inline constexpr int QPC_TAB_ROUND_TEXT = 101009;
inline constexpr int QPC_LISTVIEW_BACKGROUND = 101010;
inline constexpr int QPC_CHANGED_SETTINGS = 101011;
inline constexpr int QPC_FIRST = QPC_TAB_BACKGROUND;
inline constexpr int QPC_COUNT = 11;

// Caption window colours.
inline constexpr int QPC_CAPTION_BACKGROUND = 15;
inline constexpr int QPC_CAPTION_BORDER = 1032;
inline constexpr int QPC_CAPTION_GRADIENT_TOP = 1032;
inline constexpr int QPC_CAPTION_GRADIENT_BOTTOM = 1000;
inline constexpr int QPC_CAPTION_GRADIENT_TOP_HIGHLIGHT = 20;
inline constexpr int QPC_CAPTION_GRADIENT_BOTTOM_HIGHLIGHT = 1000;
inline constexpr int QPC_CAPTION_TEXT = 1031;
inline constexpr int QPC_CAPTION_TEXT_HIGHLIGHT = 8;

// One row per theme (its palette row), read from the system when the
// library loads.
extern const COLORREF (&QOR_PROFUIS_COLORS)[4][QPC_COUNT];

// Hue 0 <= h < 1 (a full turn is 1), saturation 0..1, value 0..255.
struct T_HSVColor {
    double h = 0;
    double s = 0;
    double v = 0;
};

// The colour of that number from the installed paint manager (the system
// colour without one).
COLORREF QorGetSysColor(int index);
T_HSVColor QorRGBtoHSV(COLORREF color);
COLORREF QorHSVtoRGB(const T_HSVColor& hsv);
// Saturation and value scaled by the factors (held to their ranges).
COLORREF QorShineColor(COLORREF color, double saturationFactor, double valueFactor);

// One theme's palette and its colourising factors (0.5 leaves a component).
class CQorColorsInfo : public CReferenceCount {
public:
    CQorColorsInfo() = default;
    ~CQorColorsInfo() override;
    CQorColorsInfo(const CQorColorsInfo&) = delete;
    CQorColorsInfo& operator=(const CQorColorsInfo&) = delete;

    void InitColorsInfo(const CArray<COLORREF>& colors);
    // The palette through the factors, in order.
    BOOL GetColors(CArray<COLORREF>& colors);
    // Solid brushes of entries 0..49 through the factors, owned by the palette.
    BOOL GetBrushes(CArray<HBRUSH>& brushes);
    void GetHSVFactors(double& hue, double& saturation, double& value) const;
    // Whether the factors changed (compared in thousandths).
    BOOL SetHSVFactors(double hue, double saturation, double value);

    static constexpr int kBrushCount = 50;

protected:
    void CreateBrushes();
    void DeleteBrushes();
    COLORREF Translated(const T_HSVColor& hsv) const;

    CArray<T_HSVColor> m_colors;
    CArray<HBRUSH> m_brushes;
    BOOL m_bBrushesStale = FALSE;
    double m_hue = 0.5;
    double m_saturation = 0.5;
    double m_value = 0.5;
};

// The process's palettes by id (the theme ids).
class CQorColorsManager : public CReferenceCount {
public:
    static CQorColorsManager& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    boost::intrusive_ptr<CQorColorsInfo> GetColorsInfo(int id) const;
    void InitColorsInfo(int id, const CArray<COLORREF>& colors);
    BOOL GetColors(int id, CArray<COLORREF>& colors);
    BOOL GetBrushes(int id, CArray<HBRUSH>& brushes);
    void GetHSVFactors(int id, double& hue, double& saturation, double& value) const;
    BOOL SetHSVFactors(int id, double hue, double saturation, double value);

private:
    CQorColorsManager() = default;
    ~CQorColorsManager() override = default;
    std::map<int, boost::intrusive_ptr<CQorColorsInfo>> m_palettes;
};
