// The kit's colour button and colour pop-up, and recolouring a kit bitmap.
#include <algorithm>
#include <cmath>

#include "platform/ui/extcolor.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/shell.h"

namespace {

constexpr int kMargin = 4;
constexpr int kCell = 18;
constexpr int kColumns = 8;
constexpr int kRows = CExtPopupColorMenuWnd::kColorCount / kColumns;
constexpr int kEntryHeight = 22;

const COLORREF kStandardColors[CExtPopupColorMenuWnd::kColorCount] = {
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
    RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
    RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
    RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255),
};

}  // namespace

// --- the pop-up
IMPLEMENT_DYNAMIC(CExtPopupColorMenuWnd, CWnd)

const UINT CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged =
    ::RegisterWindowMessageW(L"CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged");
const UINT CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally =
    ::RegisterWindowMessageW(L"CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally");
const UINT CExtPopupColorMenuWnd::g_nMsgNotifyCustColor =
    ::RegisterWindowMessageW(L"CExtPopupColorMenuWnd::g_nMsgNotifyCustColor");

BEGIN_MESSAGE_MAP(CExtPopupColorMenuWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CExtPopupColorMenuWnd::CExtPopupColorMenuWnd() = default;

CExtPopupColorMenuWnd::~CExtPopupColorMenuWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

COLORREF CExtPopupColorMenuWnd::stat_GetStandardColor(int nIndex)
{
    return nIndex >= 0 && nIndex < kColorCount ? kStandardColors[nIndex] : COLORREF(-1);
}

CSize CExtPopupColorMenuWnd::CalcSize() const
{
    int height = 2 * kMargin + kRows * kCell + (m_bEnableBtnColorDefault ? kEntryHeight + kMargin : 0) +
                 (m_bEnableBtnColorCustom ? kEntryHeight + kMargin : 0);
    return CSize(2 * kMargin + kColumns * kCell, height);
}

CRect CExtPopupColorMenuWnd::GetItemRect(int nItem) const
{
    int gridTop = kMargin + (m_bEnableBtnColorDefault ? kEntryHeight + kMargin : 0);
    int width = kColumns * kCell;
    if (nItem == HT_DEFAULT)
        return m_bEnableBtnColorDefault ? CRect(kMargin, kMargin, kMargin + width, kMargin + kEntryHeight) : CRect();
    if (nItem == HT_CUSTOM) {
        int top = gridTop + kRows * kCell + kMargin;
        return m_bEnableBtnColorCustom ? CRect(kMargin, top, kMargin + width, top + kEntryHeight) : CRect();
    }
    if (nItem < 0 || nItem >= kColorCount)
        return CRect();
    int x = kMargin + (nItem % kColumns) * kCell;
    int y = gridTop + (nItem / kColumns) * kCell;
    return CRect(x, y, x + kCell, y + kCell);
}

int CExtPopupColorMenuWnd::HitTest(CPoint point) const
{
    for (int item : {static_cast<int>(HT_DEFAULT), static_cast<int>(HT_CUSTOM)})
        if (GetItemRect(item).PtInRect(point))
            return item;
    for (int i = 0; i < kColorCount; ++i)
        if (GetItemRect(i).PtInRect(point))
            return i;
    return HT_NOWHERE;
}

int CExtPopupColorMenuWnd::TrackColorPopup(HWND hWndNotify, POINT ptScreen, LPARAM lParamCookie)
{
    m_hWndNotify = hWndNotify;
    m_lParamCookie = lParamCookie;
    m_nChoice = HT_NOWHERE;
    m_nHover = HT_NOWHERE;
    CSize size = CalcSize();
    HWND owner = hWndNotify ? ::GetAncestor(hWndNotify, GA_ROOT) : nullptr;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), L"", WS_POPUP, ptScreen.x, ptScreen.y,
                  size.cx, size.cy, owner, nullptr))
        return HT_NOWHERE;
    // The focus stays where it was (the button passes the keys on), also
    // where showing a window would activate it.
    HWND focus = ::GetFocus();
    ShowWindow(SW_SHOWNA);
    if (focus && ::IsWindow(focus) && ::GetFocus() != focus)
        ::SetFocus(focus);
    m_bTracking = true;
    SetCapture();
    RunModalLoop(MLF_NOIDLEMSG);
    m_bTracking = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DestroyWindow();
    if (focus && ::IsWindow(focus) && ::GetFocus() != focus)
        ::SetFocus(focus);

    int choice = m_nChoice;
    HWND notify = m_hWndNotify;
    if (!notify || !::IsWindow(notify))
        return choice;
    if (choice >= 0)
        ::SendMessageW(notify, g_nMsgNotifyColorChangedFinally, kStandardColors[choice], m_lParamCookie);
    else if (choice == HT_DEFAULT)
        ::SendMessageW(notify, g_nMsgNotifyColorChangedFinally, m_clrDefault, m_lParamCookie);
    else if (choice == HT_CUSTOM)
        ::SendMessageW(notify, g_nMsgNotifyCustColor, m_clrInitial, m_lParamCookie);
    return choice;
}

void CExtPopupColorMenuWnd::CancelTracking()
{
    if (m_bTracking)
        Finish(HT_NOWHERE);
}

void CExtPopupColorMenuWnd::Finish(int nChoice)
{
    if (!m_bTracking)
        return;
    m_nChoice = nChoice;
    m_bTracking = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    EndModalLoop(0);
}

void CExtPopupColorMenuWnd::SetHover(int nItem)
{
    if (nItem != HT_DEFAULT && nItem != HT_CUSTOM && (nItem < 0 || nItem >= kColorCount))
        nItem = HT_NOWHERE;
    if (nItem == m_nHover)
        return;
    m_nHover = nItem;
    Invalidate(FALSE);
    COLORREF colour = nItem >= 0 ? kStandardColors[nItem] : nItem == HT_DEFAULT ? m_clrDefault : COLORREF(-1);
    if (m_hWndNotify && ::IsWindow(m_hWndNotify))
        ::SendMessageW(m_hWndNotify, g_nMsgNotifyColorChanged, colour, m_lParamCookie);
}

bool CExtPopupColorMenuWnd::OnKey(UINT nChar)
{
    if (!m_bTracking)
        return false;
    switch (nChar) {
    case VK_ESCAPE: Finish(HT_NOWHERE); return true;
    case VK_RETURN:
    case VK_SPACE:
        if (m_nHover != HT_NOWHERE)
            Finish(m_nHover);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        int at = m_nHover >= 0 ? m_nHover : 0;
        int step = nChar == VK_LEFT ? -1 : nChar == VK_RIGHT ? 1 : nChar == VK_UP ? -kColumns : kColumns;
        if (m_nHover >= 0)
            at = std::clamp(at + step, 0, kColorCount - 1);
        SetHover(at);
        return true;
    }
    default: return false;
    }
}

// Where the window system gave the pop-up the focus after all.
void CExtPopupColorMenuWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!OnKey(nChar))
        Default();
}

void CExtPopupColorMenuWnd::OnMouseMove(UINT, CPoint point) { SetHover(HitTest(point)); }

void CExtPopupColorMenuWnd::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        Finish(HT_NOWHERE);  // a click outside closes the pop-up
}

void CExtPopupColorMenuWnd::OnLButtonUp(UINT, CPoint point)
{
    int item = HitTest(point);
    if (item != HT_NOWHERE)
        Finish(item);
}

void CExtPopupColorMenuWnd::OnCancelMode() { Finish(HT_NOWHERE); }

void CExtPopupColorMenuWnd::OnCaptureChanged(CWnd* pWnd)
{
    if (pWnd != this)
        Finish(HT_NOWHERE);
}

BOOL CExtPopupColorMenuWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtPopupColorMenuWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_MENU));
    dc.Draw3dRect(&client, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DDKSHADOW));
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    int oldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_MENUTEXT));
    auto entry = [&](int item, const CString& text) {
        CRect r = GetItemRect(item);
        if (r.IsRectEmpty())
            return;
        if (m_nHover == item)
            dc.FillSolidRect(&r, ::GetSysColor(COLOR_HIGHLIGHT));
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DSHADOW));
        dc.SetTextColor(::GetSysColor(m_nHover == item ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    entry(HT_DEFAULT, m_sBtnTextColorDefault);
    entry(HT_CUSTOM, m_sBtnTextColorCustom);
    for (int i = 0; i < kColorCount; ++i) {
        CRect r = GetItemRect(i);
        bool marked = i == m_nHover || kStandardColors[i] == m_clrInitial;
        if (marked)
            dc.Draw3dRect(&r, ::GetSysColor(i == m_nHover ? COLOR_HIGHLIGHT : COLOR_MENUTEXT),
                          ::GetSysColor(i == m_nHover ? COLOR_HIGHLIGHT : COLOR_MENUTEXT));
        r.DeflateRect(3, 3);
        dc.FillSolidRect(&r, kStandardColors[i]);
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DSHADOW));
    }
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

// --- the button
IMPLEMENT_DYNAMIC(CExtColorButton, CExtButton)

BEGIN_MESSAGE_MAP(CExtColorButton, CExtButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CExtColorButton::OnClicked)
    ON_WM_KEYDOWN()
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, &CExtColorButton::OnColorChanged)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally,
                          &CExtColorButton::OnColorChangedFinally)
    ON_REGISTERED_MESSAGE(CExtPopupColorMenuWnd::g_nMsgNotifyCustColor, &CExtColorButton::OnColorSelectCustom)
END_MESSAGE_MAP()

CExtColorButton::CExtColorButton() = default;

CExtColorButton::~CExtColorButton()
{
    if (m_hFace)
        ::DestroyIcon(m_hFace);
}

COLORREF CExtColorButton::GetCurrentColor() const
{
    return m_clrSelected == EXT_COLOR_NOT_SELECTED ? m_clrDefault : m_clrSelected;
}

HWND CExtColorButton::OnQueryNotificationReceiver() const
{
    if (m_hWndNotificationReceiver && ::IsWindow(m_hWndNotificationReceiver))
        return m_hWndNotificationReceiver;
    return m_hWnd ? ::GetParent(m_hWnd) : nullptr;
}

LRESULT CExtColorButton::Forward(UINT message, WPARAM wParam) const
{
    HWND receiver = OnQueryNotificationReceiver();
    if (!receiver || !::IsWindow(receiver))
        return 0;
    return ::SendMessageW(receiver, message, wParam, m_lParamCookie);
}

void CExtColorButton::OnGenerateColorBtnIcon(CExtCmdIcon& icon)
{
    COLORREF colour = m_bTrackColorPickerSelection && m_pPopup && m_clrLastHover != COLORREF(-1) ? m_clrLastHover
                                                                                                  : GetCurrentColor();
    CExtBitmap bitmap;
    if (!bitmap.FromColor(colour, CSize(16, 16)))
        return;
    for (int i = 0; i < 16; ++i) {
        bitmap.SetPixel(i, 0, RGB(0, 0, 0));
        bitmap.SetPixel(i, 15, RGB(0, 0, 0));
        bitmap.SetPixel(0, i, RGB(0, 0, 0));
        bitmap.SetPixel(15, i, RGB(0, 0, 0));
    }
    icon.m_bmpNormal = bitmap;
}

void CExtColorButton::UpdateColorIcon()
{
    m_icon.Empty();
    OnGenerateColorBtnIcon(m_icon);
    if (!m_hWnd || m_icon.IsEmpty())
        return;
    HICON face = m_icon.ExtractHICON();
    SetIcon(face);
    if (m_hFace)
        ::DestroyIcon(m_hFace);
    m_hFace = face;
}

int CExtColorButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CExtButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    UpdateColorIcon();
    return 0;
}

void CExtColorButton::PreSubclassWindow()
{
    CExtButton::PreSubclassWindow();
    UpdateColorIcon();
}

void CExtColorButton::_OnClick(bool, bool)
{
    if (m_pPopup || !m_hWnd)
        return;
    CExtPopupColorMenuWnd popup;
    popup.m_clrDefault = m_clrDefault;
    popup.m_clrInitial = GetCurrentColor();
    popup.m_bEnableBtnColorDefault = m_bEnableBtnColorDefault;
    popup.m_bEnableBtnColorCustom = m_bEnableBtnColorCustom;
    popup.m_sBtnTextColorDefault = m_sBtnTextColorDefault;
    popup.m_sBtnTextColorCustom = m_sBtnTextColorCustom;
    CRect rc;
    GetWindowRect(&rc);
    HWND self = m_hWnd;
    m_pPopup = &popup;
    m_clrLastHover = COLORREF(-1);
    popup.TrackColorPopup(self, CPoint(rc.left, rc.bottom), m_lParamCookie);
    // The notifications may have ended the button (and its object).
    if (!::IsWindow(self))
        return;
    m_pPopup = nullptr;
    m_clrLastHover = COLORREF(-1);
    UpdateColorIcon();
}

BOOL CExtColorButton::OnClicked()
{
    _OnClick(false, false);
    return TRUE;
}

void CExtColorButton::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_pPopup && m_pPopup->OnKey(nChar))
        return;
    Default();
}

LRESULT CExtColorButton::OnColorChanged(WPARAM wParam, LPARAM)
{
    m_clrLastHover = static_cast<COLORREF>(wParam);
    if (m_bTrackColorPickerSelection)
        UpdateColorIcon();
    Forward(CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged, wParam);
    return 0;
}

LRESULT CExtColorButton::OnColorChangedFinally(WPARAM wParam, LPARAM)
{
    bool fromDefault = m_pPopup && m_pPopup->GetChoice() == CExtPopupColorMenuWnd::HT_DEFAULT;
    m_clrSelected = fromDefault ? EXT_COLOR_NOT_SELECTED : static_cast<COLORREF>(wParam);
    m_clrLastHover = COLORREF(-1);
    UpdateColorIcon();
    Forward(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, wParam);
    return 0;
}

LRESULT CExtColorButton::OnColorSelectCustom(WPARAM, LPARAM)
{
    HWND self = m_hWnd;
    CColorDialog dialog(GetCurrentColor(), 0, this);
    if (dialog.DoModal() != IDOK || !::IsWindow(self))
        return 0;
    m_clrSelected = dialog.GetColor();
    UpdateColorIcon();
    Forward(CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally, m_clrSelected);
    return 0;
}

// --- recolouring a bitmap
bool CExtBitmap::ProcessBitmapHSL(INT nMode, double fHue, double fSaturation, double fLightness, double fMaxValue,
                                  double fMinValue, double fMaxAlpha, double fMinAlpha, double fAlphaThreshold,
                                  LPCRECT pRect)
{
    if (IsEmpty() || (nMode != 0 && nMode != 1))
        return false;
    CSize size = GetSize();
    CRect area(0, 0, size.cx, size.cy);
    if (pRect)
        area.IntersectRect(&area, pRect);
    double maxL = std::clamp(fMaxValue, 0.0, 255.0) / 255.0;
    double minL = std::min(std::clamp(fMinValue, 0.0, 255.0) / 255.0, maxL);
    double maxA = std::clamp(fMaxAlpha, 0.0, 255.0);
    double minA = std::min(std::clamp(fMinAlpha, 0.0, 255.0), maxA);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            BYTE alpha = 0;
            COLORREF clr = GetPixel(x, y, &alpha);
            if (alpha <= fAlphaThreshold)
                continue;
            double h = 0, l = 0, s = 0;
            CExtPaintManager::stat_RGBtoHLS(clr, &h, &l, &s);
            if (nMode == 0) {
                h = std::fmod(h + fHue + 360.0 * 4, 360.0);
                s = std::clamp(s + fSaturation / 100.0, 0.0, 1.0);
            } else {
                h = std::fmod(std::fmod(fHue, 360.0) + 360.0, 360.0);
                s = std::clamp(fSaturation / 100.0, 0.0, 1.0);
            }
            l = std::clamp(l + fLightness / 100.0, minL, maxL);
            double a = std::clamp(alpha * maxA / 255.0, minA, maxA);
            SetPixel(x, y, CExtPaintManager::stat_HLStoRGB(h, l, s), static_cast<BYTE>(a + 0.5));
        }
    }
    return true;
}
