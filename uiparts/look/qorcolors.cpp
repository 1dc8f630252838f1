#include "uiparts/look/qorcolors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/ui/profuis.h"
#include "platform/ui/winuser.h"

namespace {

struct PaletteTable {
    COLORREF rows[4][QPC_COUNT];
    PaletteTable()
    {
        const COLORREF sys[QPC_COUNT] = {
            ::GetSysColor(COLOR_MENU),      ::GetSysColor(COLOR_ACTIVEBORDER), ::GetSysColor(COLOR_BTNFACE),
            ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),      ::GetSysColor(COLOR_BTNSHADOW),
            ::GetSysColor(COLOR_BTNFACE),   ::GetSysColor(COLOR_HIGHLIGHT),    ::GetSysColor(COLOR_BTNTEXT),
            ::GetSysColor(COLOR_INFOBK),    0x0000C0};
        const COLORREF info = ::GetSysColor(COLOR_INFOBK);
        const COLORREF blue[QPC_COUNT] = {0xF7E7DE, 0xE3B28D, 0xFFDBBF, 0xE3B28D, 0xCDB29E, 0x9F7B5D,
                                          0xCFAF97, 0xFFF0E5, 0xFDF6F0, info,     0x0000C0};
        const COLORREF obsidian[QPC_COUNT] = {0xC0C0C0, 0x323232, 0xC0C0C0, 0x8D8D8D, 0x808080, 0x323232,
                                              0x535353, 0xC0C0C0, 0xE8E8E8, info,     0x00C0C0};
        const COLORREF silver[QPC_COUNT] = {0xF7E7DE, 0xE3B28D, 0xFFDBBF, 0xE3B28D, 0xCDB29E, 0x9F7B5D,
                                            0xCFAF97, 0xFFF0E5, 0xE8E8E8, info,     0x0000C0};
        std::copy(sys, sys + QPC_COUNT, rows[0]);
        std::copy(blue, blue + QPC_COUNT, rows[1]);
        std::copy(obsidian, obsidian + QPC_COUNT, rows[2]);
        std::copy(silver, silver + QPC_COUNT, rows[3]);
    }
};

const PaletteTable& Table()
{
    static const PaletteTable table;
    return table;
}

// One component through its factor: 0.5 keeps it, 1 reaches the maximum,
// 0 reaches nothing.
double Translate(double x, double factor, double maximum)
{
    return factor >= 0.5 ? 2.0 * ((factor - 0.5) * maximum + (1.0 - factor) * x) : 2.0 * factor * x;
}

std::mutex g_managerLock;
std::atomic<CQorColorsManager*> g_manager{nullptr};

}  // namespace

// Filled when the library loads.
const COLORREF (&QOR_PROFUIS_COLORS)[4][QPC_COUNT] = Table().rows;

COLORREF QorGetSysColor(int index)
{
    return g_PaintManager->GetColor(index, nullptr, 0);
}

T_HSVColor QorRGBtoHSV(COLORREF color)
{
    const double r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    T_HSVColor hsv;
    hsv.v = maxC;
    const double delta = maxC - minC;
    if (delta <= 1e-10)
        return hsv;
    hsv.s = delta / maxC;
    const double rc = (maxC - r) / delta, gc = (maxC - g) / delta, bc = (maxC - b) / delta;
    double h;
    if (r == maxC)
        h = bc - gc;
    else if (g == maxC)
        h = 2.0 + rc - bc;
    else
        h = 4.0 + gc - rc;
    h /= 6.0;
    hsv.h = h - std::floor(h);
    return hsv;
}

COLORREF QorHSVtoRGB(const T_HSVColor& hsv)
{
    auto byte = [](double x) { return static_cast<BYTE>(static_cast<int>(x) & 0xFF); };
    if (hsv.s == 0.0) {
        const BYTE grey = byte(hsv.v);
        return RGB(grey, grey, grey);
    }
    const double hue = hsv.h - std::floor(hsv.h);
    const int i = static_cast<int>(hue * 6.0);
    const double f = hue * 6.0 - i;
    const double v = hsv.v, p = v * (1 - hsv.s), q = v * (1 - hsv.s * f), t = v * (1 - hsv.s * (1 - f));
    switch (i) {
    case 0: return RGB(byte(v), byte(t), byte(p));
    case 1: return RGB(byte(q), byte(v), byte(p));
    case 2: return RGB(byte(p), byte(v), byte(t));
    case 3: return RGB(byte(p), byte(q), byte(v));
    case 4: return RGB(byte(t), byte(p), byte(v));
    case 5: return RGB(byte(v), byte(p), byte(q));
    default: return RGB(0, 0, 0);
    }
}

COLORREF QorShineColor(COLORREF color, double saturationFactor, double valueFactor)
{
    T_HSVColor hsv = QorRGBtoHSV(color);
    hsv.s = std::clamp(hsv.s * saturationFactor, 0.0, 1.0);
    hsv.v = std::clamp(hsv.v * valueFactor, 0.0, 255.0);
    return QorHSVtoRGB(hsv);
}

// -------------------------------------------------------------- palette

CQorColorsInfo::~CQorColorsInfo() { DeleteBrushes(); }

void CQorColorsInfo::InitColorsInfo(const CArray<COLORREF>& colors)
{
    m_hue = m_saturation = m_value = 0.5;
    m_colors.RemoveAll();
    for (INT_PTR i = 0; i < colors.GetSize(); ++i)
        m_colors.Add(QorRGBtoHSV(colors[i]));
    m_bBrushesStale = TRUE;
}

COLORREF CQorColorsInfo::Translated(const T_HSVColor& hsv) const
{
    T_HSVColor out;
    out.h = Translate(hsv.h, m_hue, 1.0);
    out.s = Translate(hsv.s, m_saturation, 1.0);
    out.v = Translate(hsv.v, m_value, 255.0);
    return QorHSVtoRGB(out);
}

BOOL CQorColorsInfo::GetColors(CArray<COLORREF>& colors)
{
    colors.RemoveAll();
    for (INT_PTR i = 0; i < m_colors.GetSize(); ++i)
        colors.Add(Translated(m_colors[i]));
    return TRUE;
}

BOOL CQorColorsInfo::GetBrushes(CArray<HBRUSH>& brushes)
{
    CreateBrushes();
    brushes.RemoveAll();
    for (INT_PTR i = 0; i < m_brushes.GetSize(); ++i)
        brushes.Add(m_brushes[i]);
    return TRUE;
}

void CQorColorsInfo::GetHSVFactors(double& hue, double& saturation, double& value) const
{
    hue = m_hue;
    saturation = m_saturation;
    value = m_value;
}

BOOL CQorColorsInfo::SetHSVFactors(double hue, double saturation, double value)
{
    auto same = [](double a, double b) { return static_cast<int>(a * 1000) == static_cast<int>(b * 1000); };
    if (same(m_hue, hue) && same(m_saturation, saturation) && same(m_value, value))
        return FALSE;
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    m_bBrushesStale = TRUE;
    return TRUE;
}

void CQorColorsInfo::CreateBrushes()
{
    if (m_bBrushesStale)
        DeleteBrushes();
    if (m_brushes.GetSize() > 0 || m_colors.GetSize() == 0)
        return;
    // A palette shorter than the brush table repeats the face colour's
    // place with the button face (the lookups fall back to it too).
    for (int i = 0; i < kBrushCount; ++i) {
        const COLORREF color =
            i < m_colors.GetSize() ? Translated(m_colors[i]) : ::GetSysColor(COLOR_BTNFACE);
        m_brushes.Add(::CreateSolidBrush(color));
    }
    m_bBrushesStale = FALSE;
}

void CQorColorsInfo::DeleteBrushes()
{
    for (INT_PTR i = 0; i < m_brushes.GetSize(); ++i)
        ::DeleteObject(m_brushes[i]);
    m_brushes.RemoveAll();
}

// -------------------------------------------------------------- manager

CQorColorsManager& CQorColorsManager::GetInstance()
{
    if (CQorColorsManager* m = g_manager.load(std::memory_order_acquire))
        return *m;
    std::lock_guard lock(g_managerLock);
    if (CQorColorsManager* m = g_manager.load(std::memory_order_relaxed))
        return *m;
    auto* made = new CQorColorsManager;
    made->IncRefCount();
    g_manager.store(made, std::memory_order_release);
    static const bool registered = (std::atexit(&CQorColorsManager::DestroySingleton), true);
    (void)registered;
    return *made;
}

BOOL CQorColorsManager::IsCreated()
{
    std::lock_guard lock(g_managerLock);
    return g_manager.load() ? TRUE : FALSE;
}

void CQorColorsManager::DestroySingleton()
{
    std::lock_guard lock(g_managerLock);
    if (CQorColorsManager* m = g_manager.exchange(nullptr))
        m->DecRefCount();
}

boost::intrusive_ptr<CQorColorsInfo> CQorColorsManager::GetColorsInfo(int id) const
{
    auto it = m_palettes.find(id);
    return it == m_palettes.end() ? nullptr : it->second;
}

void CQorColorsManager::InitColorsInfo(int id, const CArray<COLORREF>& colors)
{
    boost::intrusive_ptr<CQorColorsInfo> info(new CQorColorsInfo);
    info->InitColorsInfo(colors);
    m_palettes[id] = info;
}

BOOL CQorColorsManager::GetColors(int id, CArray<COLORREF>& colors)
{
    auto info = GetColorsInfo(id);
    return info ? info->GetColors(colors) : FALSE;
}

BOOL CQorColorsManager::GetBrushes(int id, CArray<HBRUSH>& brushes)
{
    auto info = GetColorsInfo(id);
    return info ? info->GetBrushes(brushes) : FALSE;
}

void CQorColorsManager::GetHSVFactors(int id, double& hue, double& saturation, double& value) const
{
    if (auto info = GetColorsInfo(id))
        info->GetHSVFactors(hue, saturation, value);
}

BOOL CQorColorsManager::SetHSVFactors(int id, double hue, double saturation, double value)
{
    auto info = GetColorsInfo(id);
    return info ? info->SetHSVFactors(hue, saturation, value) : FALSE;
}
