// The Prof-UIS classes: paint managers, the resizable dialog, controls.
#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>

#include "gdi/gdiimpl.h"
#include "internal.h"
#include "platform/registry.h"
#include "platform/ui/gui.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"

using namespace platform::ui::detail;

// --- paint managers
IMPLEMENT_DYNCREATE(CExtPaintManager, CObject)
IMPLEMENT_DYNCREATE(CExtPaintManagerXP, CExtPaintManager)
IMPLEMENT_DYNCREATE(CExtPaintManagerOffice2003, CExtPaintManagerXP)
IMPLEMENT_DYNCREATE(CExtPaintManagerOffice2007_Impl, CExtPaintManagerOffice2003)
IMPLEMENT_DYNCREATE(CExtPaintManagerOffice2007_R2_LunaBlue, CExtPaintManagerOffice2007_Impl)
IMPLEMENT_DYNCREATE(CExtPaintManagerOffice2007_R2_Obsidian, CExtPaintManagerOffice2007_Impl)
IMPLEMENT_DYNCREATE(CExtPaintManagerOffice2007_R2_Silver, CExtPaintManagerOffice2007_Impl)

bool CExtPaintManager::g_bAutoScaleIcons = true;

namespace {
constexpr int kSystemColors = 31;
}

CExtPaintManager::CExtPaintManager() { SyncSysColors(); }

CExtPaintManager::~CExtPaintManager()
{
    for (HBRUSH b : m_brushes)
        if (b)
            ::DeleteObject(b);
}

COLORREF CExtPaintManager::GetColor(int nColorIndex, CObject*, LPARAM)
{
    if (nColorIndex > 999) {
        auto it = m_mapColorTranslate.find(nColorIndex);
        nColorIndex = it == m_mapColorTranslate.end() ? COLOR_3DFACE : it->second;
    }
    if (nColorIndex < 0 || nColorIndex >= static_cast<int>(m_colors.size()))
        return ::GetSysColor(COLOR_3DFACE);
    return m_colors[static_cast<std::size_t>(nColorIndex)];
}

int CExtPaintManager::InstallColor(COLORREF clr, int nColorIndex)
{
    if (nColorIndex < 0) {
        m_colors.push_back(clr);
        return static_cast<int>(m_colors.size()) - 1;
    }
    if (static_cast<std::size_t>(nColorIndex) >= m_colors.size())
        m_colors.resize(static_cast<std::size_t>(nColorIndex) + 1, ::GetSysColor(COLOR_3DFACE));
    m_colors[static_cast<std::size_t>(nColorIndex)] = clr;
    if (static_cast<std::size_t>(nColorIndex) < m_brushes.size() && m_brushes[static_cast<std::size_t>(nColorIndex)]) {
        ::DeleteObject(m_brushes[static_cast<std::size_t>(nColorIndex)]);
        m_brushes[static_cast<std::size_t>(nColorIndex)] = nullptr;
    }
    return nColorIndex;
}

void CExtPaintManager::SyncSysColors()
{
    if (m_colors.size() < kSystemColors)
        m_colors.resize(kSystemColors);
    for (int i = 0; i < kSystemColors; ++i)
        m_colors[static_cast<std::size_t>(i)] = ::GetSysColor(i);
}

void CExtPaintManager::InitTranslatedColors()
{
    m_mapColorTranslate[COLOR_3DFACE_OUT] = COLOR_3DFACE;
    m_mapColorTranslate[COLOR_3DFACE_IN] = COLOR_3DFACE;
    m_mapColorTranslate[COLOR_3DFACE_DISABLED] = COLOR_3DFACE;
    m_mapColorTranslate[COLOR_CONTROLBAR_CAPTION_TEXT] = COLOR_BTNTEXT;
    m_mapColorTranslate[COLOR_CONTROLBAR_CAPTION_BORDER] = COLOR_3DSHADOW;
    m_mapColorTranslate[COLOR_CONTROLBAR_CAPTION_HIGHLIGHT] = COLOR_3DHILIGHT;
}
void CExtPaintManager::InitHelperBrushes() {}
void CExtPaintManager::PaintDockingCaptionButton(CDC& dc, PAINTDOCKINGCAPTIONBUTTONDATA& data)
{
    const CRect rc = data.m_rcClient;
    if (rc.IsRectEmpty())
        return;
    if (data.m_bHover || data.m_bPushed) {
        dc.FillSolidRect(&rc, GetColor(data.m_bPushed ? COLOR_3DSHADOW : COLOR_3DHILIGHT));
        dc.Draw3dRect(&rc, GetColor(data.m_bPushed ? COLOR_3DDKSHADOW : COLOR_3DSHADOW),
                      GetColor(data.m_bPushed ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW));
    }
    const COLORREF ink = GetColor(data.m_bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Arrows are drawn as triangles: a font need not hold the arrow characters.
    const int push = data.m_bPushed ? 1 : 0;
    const CPoint c(rc.left + rc.Width() / 2 + push, rc.top + rc.Height() / 2 + push);
    const int a = std::max(2, std::min(rc.Width(), rc.Height()) / 5);
    POINT triangle[3];
    bool arrow = true;
    switch (data.m_eType) {
    case __DCBT_ROLL_UP:
    case __DCBT_ARROW_UP: triangle[0] = {c.x - a, c.y + a / 2}; triangle[1] = {c.x + a, c.y + a / 2}; triangle[2] = {c.x, c.y - a / 2 - 1}; break;
    case __DCBT_ROLL_DOWN:
    case __DCBT_ARROW_DOWN: triangle[0] = {c.x - a, c.y - a / 2}; triangle[1] = {c.x + a, c.y - a / 2}; triangle[2] = {c.x, c.y + a / 2 + 1}; break;
    case __DCBT_ARROW_LEFT: triangle[0] = {c.x + a / 2, c.y - a}; triangle[1] = {c.x + a / 2, c.y + a}; triangle[2] = {c.x - a / 2 - 1, c.y}; break;
    case __DCBT_ARROW_RIGHT: triangle[0] = {c.x - a / 2, c.y - a}; triangle[1] = {c.x - a / 2, c.y + a}; triangle[2] = {c.x + a / 2 + 1, c.y}; break;
    default: arrow = false; break;
    }
    if (arrow) {
        CBrush brush(ink);
        CPen pen(PS_SOLID, 1, ink);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.Polygon(triangle, 3);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        return;
    }
    const wchar_t* glyph = L"";
    switch (data.m_eType) {
    case __DCBT_CLOSE:
    case __DCBT_CLOSE_DC2K: glyph = L"\u00d7"; break;
    case __DCBT_ROLL_UP:
    case __DCBT_ARROW_UP: glyph = L"\u25b4"; break;
    case __DCBT_ROLL_DOWN:
    case __DCBT_ARROW_DOWN: glyph = L"\u25be"; break;
    case __DCBT_ARROW_LEFT: glyph = L"\u25c2"; break;
    case __DCBT_ARROW_RIGHT: glyph = L"\u25b8"; break;
    case __DCBT_WND_MAXIMIZE: glyph = L"\u25a1"; break;
    case __DCBT_WND_RESTORE: glyph = L"\u2750"; break;
    case __DCBT_WND_MINIMIZE: glyph = L"_"; break;
    case __DCBT_PIN: glyph = L"\u25cf"; break;
    case __DCBT_UNPIN: glyph = L"\u25cb"; break;
    default: break;
    }
    CRect text = rc;
    if (data.m_bPushed)
        text.OffsetRect(1, 1);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ink);
    dc.DrawText(glyph, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CExtPaintManager::GetHSVFactors(double& hue, double& saturation, double& value) const
{
    hue = saturation = value = 0.5;
}
void CExtPaintManager::SetHSVFactors(double, double, double) {}
void CExtPaintManager::OnPaintSessionComplete(CObject*) {}

HBRUSH CExtPaintManager::GetBrush(int nColorIndex)
{
    if (nColorIndex < 0)
        return nullptr;
    auto i = static_cast<std::size_t>(nColorIndex);
    if (i >= m_brushes.size())
        m_brushes.resize(i + 1, nullptr);
    if (!m_brushes[i])
        m_brushes[i] = ::CreateSolidBrush(GetColor(nColorIndex));
    return m_brushes[i];
}

void CExtPaintManager::stat_PaintGradientRect(CDC& dc, const CRect& rc, COLORREF clrLeft, COLORREF clrRight,
                                              bool bHorz, UINT nCountOfSteps)
{
    if (rc.IsRectEmpty())
        return;
    TRIVERTEX v[2];
    auto fill = [](TRIVERTEX& t, LONG x, LONG y, COLORREF c) {
        t.x = x;
        t.y = y;
        t.Red = static_cast<USHORT>(GetRValue(c) << 8);
        t.Green = static_cast<USHORT>(GetGValue(c) << 8);
        t.Blue = static_cast<USHORT>(GetBValue(c) << 8);
        t.Alpha = 0;
    };
    (void)nCountOfSteps;
    if (bHorz) {
        // Vertical run of colours: the first colour at the bottom.
        fill(v[0], rc.left, rc.top, clrRight);
        fill(v[1], rc.right, rc.bottom, clrLeft);
    } else {
        fill(v[0], rc.left, rc.top, clrLeft);
        fill(v[1], rc.right, rc.bottom, clrRight);
    }
    GRADIENT_RECT g{0, 1};
    dc.GradientFill(v, 2, &g, 1, bHorz ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void CExtPaintManager::stat_ExcludeChildAreas(HDC hDC, HWND hWnd)
{
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child))
            continue;
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<LPPOINT>(&r), 2);
        ::ExcludeClipRect(hDC, r.left, r.top, r.right, r.bottom);
    }
}

CSize CExtPaintManager::stat_CalcTextDimension(CDC& dc, CFont& font, const CString& text, UINT nFormat)
{
    CFont* old = dc.SelectObject(&font);
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, &r, nFormat | DT_CALCRECT);
    dc.SelectObject(old);
    return r.Size();
}

void CExtPaintManager::stat_RGBtoHLS(COLORREF rgb, double* pHue, double* pLuminance, double* pSaturation)
{
    double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, h = 0, s = 0;
    if (mx != mn) {
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h *= 60;
    }
    if (pHue)
        *pHue = h;
    if (pLuminance)
        *pLuminance = l;
    if (pSaturation)
        *pSaturation = s;
}

COLORREF CExtPaintManager::stat_HLStoRGB(double hue, double luminance, double saturation)
{
    auto channel = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double r, g, b;
    if (saturation <= 0) {
        r = g = b = luminance;
    } else {
        double h = std::fmod(hue, 360.0) / 360.0;
        if (h < 0)
            h += 1;
        double q = luminance < 0.5 ? luminance * (1 + saturation) : luminance + saturation - luminance * saturation;
        double p = 2 * luminance - q;
        r = channel(p, q, h + 1.0 / 3);
        g = channel(p, q, h);
        b = channel(p, q, h - 1.0 / 3);
    }
    auto byte = [](double v) { return static_cast<BYTE>(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return RGB(byte(r), byte(g), byte(b));
}

COLORREF CExtPaintManager::stat_HLS_Adjust(COLORREF clr, double percentH, double percentL, double percentS)
{
    double h = 0, l = 0, s = 0;
    stat_RGBtoHLS(clr, &h, &l, &s);
    auto move = [](double v, double percent) {
        return percent >= 0 ? v + (1 - v) * percent / 100.0 : v + v * percent / 100.0;
    };
    h = std::fmod(h + percentH * 3.6, 360.0);
    return stat_HLStoRGB(h, std::clamp(move(l, percentL), 0.0, 1.0), std::clamp(move(s, percentS), 0.0, 1.0));
}

// --- the global paint manager and its bridges
namespace {

std::mutex& BridgeMutex()
{
    static std::mutex m;
    return m;
}

std::vector<CExtPmBridge*>& Bridges()
{
    static std::vector<CExtPmBridge*> bridges;
    return bridges;
}

}  // namespace

CExtPaintManagerAutoPtr g_PaintManager;

CExtPaintManagerAutoPtr::CExtPaintManagerAutoPtr() = default;
CExtPaintManagerAutoPtr::~CExtPaintManagerAutoPtr() { delete m_pPaintManager; }

CExtPaintManager* CExtPaintManagerAutoPtr::GetPM()
{
    if (!m_pPaintManager) {
        m_pPaintManager = new CExtPaintManagerOffice2003;
        m_pPaintManager->InitTranslatedColors();
        m_pPaintManager->InitHelperBrushes();
    }
    return m_pPaintManager;
}

CExtPaintManager* CExtPaintManagerAutoPtr::operator->() { return GetPM(); }
CExtPaintManagerAutoPtr::operator CExtPaintManager*() { return GetPM(); }

bool CExtPaintManagerAutoPtr::InstallPaintManager(CExtPaintManager* pPaintManager)
{
    if (pPaintManager == m_pPaintManager && pPaintManager)
        return true;
    delete m_pPaintManager;
    m_pPaintManager = pPaintManager;
    OnThemeChanged(nullptr, 0, 0);
    return true;
}

void CExtPaintManagerAutoPtr::OnThemeChanged(CWnd*, WPARAM, LPARAM)
{
    CExtPaintManager* pm = GetPM();
    pm->SyncSysColors();
    pm->InitTranslatedColors();
    pm->InitHelperBrushes();
    std::vector<CExtPmBridge*> bridges;
    {
        std::lock_guard lock(BridgeMutex());
        bridges = Bridges();
    }
    for (CExtPmBridge* b : bridges)
        b->PmBridge_OnPaintManagerChanged(pm);
}

bool CExtPaintManagerAutoPtr::InstallPaintManager(CRuntimeClass* pRtcPaintManager)
{
    if (!pRtcPaintManager || !pRtcPaintManager->IsDerivedFrom(RUNTIME_CLASS(CExtPaintManager)))
        return false;
    CObject* made = pRtcPaintManager->CreateObject();
    auto* pm = dynamic_cast<CExtPaintManager*>(made);
    if (!pm) {
        delete made;
        return false;
    }
    return InstallPaintManager(pm);
}

CExtPmBridge::~CExtPmBridge() { PmBridge_Uninstall(); }

void CExtPmBridge::PmBridge_Install(bool bAddTail)
{
    std::lock_guard lock(BridgeMutex());
    if (m_installed)
        return;
    auto& b = Bridges();
    if (bAddTail)
        b.push_back(this);
    else
        b.insert(b.begin(), this);
    m_installed = true;
}

void CExtPmBridge::PmBridge_Uninstall()
{
    std::lock_guard lock(BridgeMutex());
    if (!m_installed)
        return;
    auto& b = Bridges();
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
    m_installed = false;
}

CExtPaintManager* CExtPmBridge::PmBridge_GetPM() const { return g_PaintManager.GetPM(); }

void CExtPmBridge::PmBridge_OnPaintManagerChanged(CExtPaintManager*)
{
    if (HWND h = PmBridge_GetSafeHwnd())
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// --- anchors
namespace platform::ui {

namespace {
CString g_profileRoot;
}

void SetProfileRoot(const wchar_t* registryPath) { g_profileRoot = registryPath ? registryPath : L""; }

CString ProfileRoot()
{
    if (!g_profileRoot.IsEmpty())
        return g_profileRoot;
    CString root = L"Software\\Qor\\";
    LPCWSTR app = ApplicationName();
    root += app ? app : L"Application";
    return root;
}

void AnchorLayout::Reset(HWND parent)
{
    m_parent = parent;
    RECT c{};
    ::GetClientRect(parent, &c);
    m_startClient = CSize(c.right, c.bottom);
    m_anchors.clear();
}

bool AnchorLayout::Add(HWND child, CSize topLeft, CSize bottomRight)
{
    if (!m_parent || !::IsWindow(child) || ::GetParent(child) != m_parent)
        return false;
    Remove(child);
    RECT c{};
    ::GetClientRect(m_parent, &c);
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, m_parent, reinterpret_cast<LPPOINT>(&r), 2);
    // Positions are kept relative to the client size the layout started
    // from, so a control anchored later is still placed right.
    int dx = c.right - m_startClient.cx, dy = c.bottom - m_startClient.cy;
    Anchor a{child, r, topLeft, bottomRight};
    auto back = [](LONG v, int delta, LONG pct) { return pct < 0 ? v : v - delta * pct / 100; };
    a.start.left = back(r.left, dx, topLeft.cx);
    a.start.top = back(r.top, dy, topLeft.cy);
    a.start.right = back(r.right, dx, bottomRight.cx < 0 ? topLeft.cx : bottomRight.cx);
    a.start.bottom = back(r.bottom, dy, bottomRight.cy < 0 ? topLeft.cy : bottomRight.cy);
    m_anchors.push_back(a);
    return true;
}

bool AnchorLayout::Remove(HWND child)
{
    auto it = std::find_if(m_anchors.begin(), m_anchors.end(), [child](const Anchor& a) { return a.hwnd == child; });
    if (it == m_anchors.end())
        return false;
    m_anchors.erase(it);
    return true;
}

void AnchorLayout::RemoveAll() { m_anchors.clear(); }

void AnchorLayout::Arrange()
{
    if (!m_parent)
        return;
    RECT c{};
    ::GetClientRect(m_parent, &c);
    int dx = c.right - m_startClient.cx, dy = c.bottom - m_startClient.cy;
    HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_anchors.size()));
    for (const Anchor& a : m_anchors) {
        if (!::IsWindow(a.hwnd))
            continue;
        LONG l = a.start.left + (a.topLeft.cx < 0 ? 0 : dx * a.topLeft.cx / 100);
        LONG t = a.start.top + (a.topLeft.cy < 0 ? 0 : dy * a.topLeft.cy / 100);
        LONG r, b;
        if (a.bottomRight.cx < 0)
            r = l + a.start.Width();
        else
            r = a.start.right + dx * a.bottomRight.cx / 100;
        if (a.bottomRight.cy < 0)
            b = t + a.start.Height();
        else
            b = a.start.bottom + dy * a.bottomRight.cy / 100;
        CRect now;
        ::GetWindowRect(a.hwnd, &now);
        ::MapWindowPoints(nullptr, m_parent, reinterpret_cast<LPPOINT>(&now), 2);
        if (now == CRect(l, t, r, b))
            continue;
        batch = ::DeferWindowPos(batch, a.hwnd, nullptr, l, t, r - l, b - t, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::EndDeferWindowPos(batch);
}

void SetWindowToolTip(HWND window, const wchar_t* text)
{
    WndState* s = State(window);
    if (s && s->widget)
        s->widget->setToolTip(ToQString(text));
}

HICON LoadIconResource(UINT id, int cx, int cy)
{
    const BitmapResource* res = FindBitmap(id);
    if (!res || !res->pixels || res->width <= 0 || res->height <= 0)
        return nullptr;
    QImage img(reinterpret_cast<const uchar*>(res->pixels), res->width, res->height, res->width * 4, QImage::Format_ARGB32);
    if (cx > 0 && cy > 0 && (cx != res->width || cy != res->height))
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto o = std::make_shared<gdi::GdiObj>();
    o->kind = gdi::Kind::Bitmap;
    o->image = std::make_shared<QImage>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return reinterpret_cast<HICON>(gdi::AddObject(o));
}

}  // namespace platform::ui

// --- the resizable dialog
IMPLEMENT_DYNAMIC(CExtResDlg, CDialog)
IMPLEMENT_DYNAMIC(CExtResizableDialog, CExtResDlg)

CExtResDlg::CExtResDlg() = default;
CExtResDlg::CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}
CExtResDlg::CExtResDlg(LPCWSTR lpszTemplateName, CWnd* pParentWnd) : CDialog(lpszTemplateName, pParentWnd) {}

BEGIN_MESSAGE_MAP(CExtResizableDialog, CExtResDlg)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExtResizableDialog::CExtResizableDialog() = default;
CExtResizableDialog::CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd) : CExtResDlg(nIDTemplate, pParentWnd) {}
CExtResizableDialog::CExtResizableDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : CExtResDlg(lpszTemplateName, pParentWnd)
{
}
CExtResizableDialog::~CExtResizableDialog() = default;

int CExtResizableDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CExtResDlg::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_layout.Reset(m_hWnd);
    return 0;
}

BOOL CExtResizableDialog::OnInitDialog()
{
    BOOL result = CExtResDlg::OnInitDialog();
    m_layout.Reset(m_hWnd);
    // The dialog cannot be made smaller than its template.
    if (!m_useMinTrack) {
        CRect r;
        GetWindowRect(&r);
        m_minTrack = r.Size();
        m_useMinTrack = true;
    }
    if (GetStyle() & WS_THICKFRAME) {
        CRect client;
        GetClientRect(&client);
        int w = ::GetSystemMetrics(SM_CXVSCROLL), h = ::GetSystemMetrics(SM_CYHSCROLL);
        if (m_grip.Create(WS_CHILD | SBS_SIZEGRIP | (m_showGrip ? WS_VISIBLE : 0),
                          CRect(client.right - w, client.bottom - h, client.right, client.bottom), this, 0)) {
            m_layout.Add(m_grip.m_hWnd, __RDA_RB, __RDA_RB);
        }
    }
    return result;
}

BOOL CExtResizableDialog::AddAnchor(UINT nDlgCtrlID, const CSize& anchorLeftTop, const CSize& anchorRightBottom)
{
    HWND h = ::GetDlgItem(m_hWnd, static_cast<int>(nDlgCtrlID));
    return h ? AddAnchor(h, anchorLeftTop, anchorRightBottom) : FALSE;
}

BOOL CExtResizableDialog::AddAnchor(HWND hWnd, const CSize& anchorLeftTop, const CSize& anchorRightBottom)
{
    return m_layout.Add(hWnd, anchorLeftTop, anchorRightBottom) ? TRUE : FALSE;
}

BOOL CExtResizableDialog::AddAnchor(UINT nDlgCtrlID, const CRect& rcAnchor)
{
    return AddAnchor(nDlgCtrlID, CSize(rcAnchor.left, rcAnchor.top), CSize(rcAnchor.right, rcAnchor.bottom));
}

BOOL CExtResizableDialog::AddAnchor(HWND hWnd, const CRect& rcAnchor)
{
    return AddAnchor(hWnd, CSize(rcAnchor.left, rcAnchor.top), CSize(rcAnchor.right, rcAnchor.bottom));
}

BOOL CExtResizableDialog::RemoveAnchor(UINT nDlgCtrlID)
{
    HWND h = ::GetDlgItem(m_hWnd, static_cast<int>(nDlgCtrlID));
    return h && m_layout.Remove(h) ? TRUE : FALSE;
}

BOOL CExtResizableDialog::RemoveAnchor(HWND hWnd) { return m_layout.Remove(hWnd) ? TRUE : FALSE; }
void CExtResizableDialog::RemoveAllAnchors() { m_layout.RemoveAll(); }
void CExtResizableDialog::ArrangeLayout(int, int) { m_layout.Arrange(); }

void CExtResizableDialog::ShowSizeGrip(BOOL bShow)
{
    m_showGrip = bShow;
    if (m_grip.m_hWnd)
        m_grip.ShowWindow(bShow && !IsZoomed() ? SW_SHOWNA : SW_HIDE);
}

BOOL CExtResizableDialog::IsSizeGripVisible() const { return m_grip.m_hWnd && (m_grip.GetStyle() & WS_VISIBLE); }

void CExtResizableDialog::SetMinTrackSize(const CSize& size)
{
    m_minTrack = size;
    m_useMinTrack = true;
}

void CExtResizableDialog::SetMaxTrackSize(const CSize& size)
{
    m_maxTrack = size;
    m_useMaxTrack = true;
}

void CExtResizableDialog::OnSize(UINT nType, int cx, int cy)
{
    CExtResDlg::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED)
        return;
    if (m_grip.m_hWnd)
        m_grip.ShowWindow(m_showGrip && nType != SIZE_MAXIMIZED ? SW_SHOWNA : SW_HIDE);
    m_layout.Arrange();
}

void CExtResizableDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CExtResDlg::OnGetMinMaxInfo(lpMMI);
    if (m_useMinTrack)
        lpMMI->ptMinTrackSize = POINT{m_minTrack.cx, m_minTrack.cy};
    if (m_useMaxTrack)
        lpMMI->ptMaxTrackSize = POINT{m_maxTrack.cx, m_maxTrack.cy};
}

void CExtResizableDialog::EnableSaveRestore(LPCWSTR pszSection, LPCWSTR pszEntry, bool bForceHideWindow)
{
    m_section = pszSection ? pszSection : L"";
    m_entry = pszEntry ? pszEntry : L"";
    m_saveRestore = !m_section.IsEmpty() && !m_entry.IsEmpty();
    if (m_saveRestore)
        LoadWindowRect(bForceHideWindow);
}

bool CExtResizableDialog::SaveWindowRect() const
{
    return m_saveRestore && platform::ui::SaveWindowPlacement(m_hWnd, m_section, m_entry);
}

bool CExtResizableDialog::LoadWindowRect(bool bForceHideWindow)
{
    return m_saveRestore && platform::ui::LoadWindowPlacement(m_hWnd, m_section, m_entry,
                                                              m_useMinTrack ? &m_minTrack : nullptr, bForceHideWindow);
}

void CExtResizableDialog::OnDestroy()
{
    SaveWindowRect();
    CExtResDlg::OnDestroy();
}

// --- controls
IMPLEMENT_DYNAMIC(CExtButton, CButton)
IMPLEMENT_DYNAMIC(CExtCheckBox, CExtButton)
IMPLEMENT_DYNAMIC(CExtRadioButton, CExtButton)
IMPLEMENT_DYNAMIC(CExtGroupBox, CButton)
IMPLEMENT_DYNAMIC(CExtEdit, CEdit)
IMPLEMENT_DYNAMIC(CExtEditMasked, CExtEdit)
IMPLEMENT_DYNAMIC(CExtComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CExtLabel, CStatic)

void CExtButton::SetIcon(UINT nIconResourceID) { SetIcon(platform::ui::LoadIconResource(nIconResourceID)); }
void CExtButton::SetIcon(HICON hIcon) { CButton::SetIcon(hIcon); }
HICON CExtButton::GetIcon() const { return CButton::GetIcon(); }
void CExtButton::SetTooltipText(LPCWSTR lpszText) { platform::ui::SetWindowToolTip(m_hWnd, lpszText); }
void CExtButton::SetTooltipText(UINT nStringResourceID)
{
    CString text;
    text.LoadString(nStringResourceID);
    SetTooltipText(text.GetString());
}
void CExtButton::SetFlat(BOOL bFlat)
{
    m_flat = bFlat;
    if (WndState* s = State(m_hWnd); s && s->widget) {
        if (auto* push = qobject_cast<QPushButton*>(s->widget.data()))
            push->setFlat(bFlat != FALSE);
    }
}

void CExtEdit::SetTooltipText(LPCWSTR lpszText) { platform::ui::SetWindowToolTip(m_hWnd, lpszText); }
void CExtEdit::SetBkColor(COLORREF clr)
{
    m_bk = clr;
    m_brush.DeleteObject();
    if (clr != CLR_DEFAULT && clr != CLR_NONE)
        m_brush.CreateSolidBrush(clr);
    if (m_hWnd)
        Invalidate();
}
void CExtEdit::SetTextColor(COLORREF clr)
{
    m_text = clr;
    if (m_hWnd)
        Invalidate();
}

BEGIN_MESSAGE_MAP(CExtEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH CExtEdit::CtlColor(CDC* pDC, UINT)
{
    if (m_text != CLR_DEFAULT && m_text != CLR_NONE)
        pDC->SetTextColor(m_text);
    if (m_brush.m_hObject) {
        pDC->SetBkColor(m_bk);
        return m_brush;
    }
    return m_text != CLR_DEFAULT && m_text != CLR_NONE ? ::GetSysColorBrush(COLOR_WINDOW) : nullptr;
}

const CExtEditMasked::CharRule* CExtEditMasked::CharRuleArray::Find(wchar_t cMask) const
{
    // The rule added last for a mask character wins.
    for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it)
        if (it->m_cMask == cMask)
            return &*it;
    return nullptr;
}

CExtEditMasked::CExtEditMasked()
{
    // The usual placeholders; callers add or replace their own.
    m_arrRules.Add(CharRule(L'#', [](wchar_t c) { return c >= L'0' && c <= L'9'; }));
    m_arrRules.Add(CharRule(L'@', [](wchar_t c) { return std::iswalpha(static_cast<wint_t>(c)) != 0; }));
    m_arrRules.Add(CharRule(L'$', [](wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }));
}

void CExtEditMasked::MaskSet(LPCWSTR lpszMask)
{
    m_mask = lpszMask ? lpszMask : L"";
    if (m_hWnd && !m_mask.IsEmpty())
        LimitText(m_mask.GetLength());
}

bool CExtEditMasked::IsCharAcceptable(wchar_t ch, int nPos) const
{
    if (m_mask.IsEmpty())
        return true;
    if (nPos < 0 || nPos >= m_mask.GetLength())
        return false;
    wchar_t maskChar = m_mask[nPos];
    const CharRule* rule = m_arrRules.Find(maskChar);
    if (!rule)
        return ch == maskChar;
    return rule->Match(ch);
}

BEGIN_MESSAGE_MAP(CExtEditMasked, CExtEdit)
    ON_WM_CHAR()
    ON_MESSAGE(WM_PASTE, &CExtEditMasked::OnPaste)
END_MESSAGE_MAP()

void CExtEditMasked::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar < L' ' || m_mask.IsEmpty()) {
        CExtEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    int start = 0, end = 0;
    GetSel(start, end);
    if (!IsCharAcceptable(static_cast<wchar_t>(nChar), start)) {
        ::MessageBeep(0);
        return;
    }
    if (!m_insert && start == end && start < GetWindowTextLength())
        SetSel(start, start + 1);  // overwrite mode replaces the character at the caret
    CExtEdit::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CExtEditMasked::OnPaste(WPARAM wParam, LPARAM lParam)
{
    // Pasted text goes through the rules character by character.
    CString before;
    GetWindowText(before);
    LRESULT r = DefWindowProc(WM_PASTE, wParam, lParam);
    CString after;
    GetWindowText(after);
    for (int i = 0; i < after.GetLength(); ++i) {
        if (!IsCharAcceptable(after[i], i)) {
            SetWindowText(before);
            ::MessageBeep(0);
            break;
        }
    }
    return r;
}

void CExtComboBox::SetTooltipText(LPCWSTR lpszText) { platform::ui::SetWindowToolTip(m_hWnd, lpszText); }

BEGIN_MESSAGE_MAP(CExtLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CExtLabel::SetTextColor(bool bEnabled, COLORREF clrText)
{
    if (clrText == static_cast<COLORREF>(-1))
        clrText = CLR_DEFAULT;
    (bEnabled ? m_textEnabled : m_textDisabled) = clrText;
    if (m_hWnd)
        Invalidate();
}

void CExtLabel::SetBkColor(COLORREF clrBk)
{
    if (clrBk == static_cast<COLORREF>(-1))
        clrBk = CLR_DEFAULT;
    m_bk = clrBk;
    m_brush.DeleteObject();
    if (clrBk != CLR_DEFAULT)
        m_brush.CreateSolidBrush(clrBk);
    if (m_hWnd)
        Invalidate();
}

void CExtLabel::SetFontBold(bool bSet)
{
    if (!m_hWnd)
        return;
    LOGFONT lf{};
    CFont* current = GetFont();
    if (current)
        current->GetLogFont(&lf);
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = bSet ? FW_BOLD : FW_NORMAL;
    m_bold.DeleteObject();
    m_bold.CreateFontIndirect(&lf);
    SetFont(&m_bold);
}

void CExtLabel::SetTooltipText(LPCWSTR lpszText) { platform::ui::SetWindowToolTip(m_hWnd, lpszText); }

HBRUSH CExtLabel::CtlColor(CDC* pDC, UINT)
{
    COLORREF text = IsWindowEnabled() ? m_textEnabled : m_textDisabled;
    bool custom = false;
    if (text != CLR_DEFAULT) {
        pDC->SetTextColor(text);
        custom = true;
    }
    pDC->SetBkMode(TRANSPARENT);
    if (m_brush.m_hObject) {
        pDC->SetBkColor(m_bk);
        return m_brush;
    }
    return custom ? ::GetSysColorBrush(COLOR_3DFACE) : nullptr;
}

namespace {

// The standard icons, drawn by the style once and shared.
HICON SystemIcon(UINT id)
{
    static std::map<UINT, HICON> cache;
    auto it = cache.find(id);
    if (it != cache.end() && platform::ui::gdi::GetObj(reinterpret_cast<HGDIOBJ>(it->second), platform::ui::gdi::Kind::Bitmap))
        return it->second;
    QStyle::StandardPixmap which;
    switch (id) {
    case 32512: which = QStyle::SP_ComputerIcon; break;
    case 32513: which = QStyle::SP_MessageBoxCritical; break;
    case 32514: which = QStyle::SP_MessageBoxQuestion; break;
    case 32515: which = QStyle::SP_MessageBoxWarning; break;
    case 32516: which = QStyle::SP_MessageBoxInformation; break;
    case 32517: which = QStyle::SP_DesktopIcon; break;
    case 32518: which = QStyle::SP_VistaShield; break;
    default: return nullptr;
    }
    if (!QApplication::instance())
        return nullptr;
    int size = ::GetSystemMetrics(SM_CXICON);
    QImage img = QApplication::style()->standardIcon(which).pixmap(size, size).toImage();
    if (img.isNull()) {
        img = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
    }
    if (img.size() != QSize(size, size))
        img = img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto o = std::make_shared<platform::ui::gdi::GdiObj>();
    o->kind = platform::ui::gdi::Kind::Bitmap;
    o->image = std::make_shared<QImage>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    HICON icon = reinterpret_cast<HICON>(platform::ui::gdi::AddObject(o));
    cache[id] = icon;
    return icon;
}

}  // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    if (!instance && id >= 32512 && id <= 32518)
        return SystemIcon(id);
    return platform::ui::LoadIconResource(id);
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    if (type == IMAGE_BITMAP)
        return LoadBitmapW(instance, name);
    if (flags & LR_DEFAULTSIZE) {
        cx = cx ? cx : ::GetSystemMetrics(SM_CXICON);
        cy = cy ? cy : ::GetSystemMetrics(SM_CYICON);
    }
    return platform::ui::LoadIconResource(id, cx, cy);
}

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name)
{
    CBitmap bitmap;
    if (!IS_INTRESOURCE(name) || !bitmap.LoadBitmap(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))))
        return nullptr;
    return static_cast<HBITMAP>(bitmap.Detach());
}
