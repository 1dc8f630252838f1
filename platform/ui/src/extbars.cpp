// The kit's control bars: self-painted docking bars with caption buttons,
// the tool bar with its button objects, controls and drop-down menus, the
// panel and menu bars, and the kit's names of the status bar and splitter.
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <cwchar>

#include "framework.h"
#include "platform/ui/docview.h"
#include "platform/ui/extbars.h"
#include "platform/ui/extcmd.h"
#include "platform/ui/extcmdicon.h"
#include "platform/ui/extpopup.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"

using namespace platform::ui::detail;

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kNcButtonSize = 14;
constexpr int kSeparatorWidth = 6;
constexpr int kChevronSize = 14;  // along the bar
constexpr int kButtonPadding = 6;  // around a button's text or icon
constexpr int kBarPadding = 2;     // around the row of buttons
// The command id of a menu bar's top-level buttons: they drop, never send.
constexpr UINT kMenuBarPopupCommand = 0xFFFF;

CFrameWnd* FrameOf(HWND hwnd)
{
    for (HWND h = hwnd; h; h = ::GetParent(h))
        if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return f;
    return nullptr;
}

QDockWidget* DockOf(HWND bar)
{
    WndState* s = State(bar);
    return s ? qobject_cast<QDockWidget*>(s->widget) : nullptr;
}

// The button's command string's tip part (after the line break), else the whole string.
CString CommandText(UINT id)
{
    CString full;
    if (id == 0 || id == ID_SEPARATOR || !full.LoadString(id))
        return CString();
    CString tip = platform::ui::ExtractSubString(full, 1);
    return tip.IsEmpty() ? full : tip;
}

}  // namespace

// --- caption buttons
IMPLEMENT_DYNAMIC(CExtBarNcAreaButton, CObject)
IMPLEMENT_DYNAMIC(CExtBarNcAreaButtonClose, CExtBarNcAreaButton)
IMPLEMENT_DYNAMIC(CExtBarNcAreaButtonAutoHide, CExtBarNcAreaButton)
IMPLEMENT_DYNAMIC(CExtBarNcAreaButtonMenu, CExtBarNcAreaButton)

CExtBarNcAreaButton::CExtBarNcAreaButton(CExtControlBar* pBar) : m_pBar(pBar) {}
CExtBarNcAreaButton::~CExtBarNcAreaButton() = default;

void CExtBarNcAreaButton::OnNcAreaClicked(CPoint) {}

void CExtBarNcAreaButton::OnNcAreaDraw(CDC& dc, const CRect& rc)
{
    CRect r(rc);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
    dc.DrawText(Glyph(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CExtBarNcAreaButtonClose::OnNcAreaClicked(CPoint)
{
    if (!m_pBar->_ClosingIsEnabled())
        return;
    if (CFrameWnd* frame = m_pBar->GetDockingFrame())
        frame->ShowControlBar(m_pBar, FALSE, FALSE);
    else
        m_pBar->ShowWindow(SW_HIDE);
}

void CExtBarNcAreaButtonAutoHide::OnNcAreaClicked(CPoint)
{
    if (m_pBar->_AutoHidingIsEnabled())
        m_pBar->AutoHideModeSet(!m_pBar->AutoHideModeGet());
}

void CExtBarNcAreaButtonMenu::OnNcAreaClicked(CPoint)
{
    CFrameWnd* frame = m_pBar->GetDockingFrame();
    if (!frame || !m_pBar->_NcMenuButtonIsEnabled())
        return;
    auto* popup = new CExtPopupMenuWnd;
    CRect r(m_rc);
    m_pBar->ClientToScreen(&r);
    if (!popup->CreatePopupMenu(frame->m_hWnd) ||
        !m_pBar->OnConstructDockSiteControlBarPopupMenu(popup) ||
        !CExtDockBar::_ConstructDockSiteControlBarPopupMenu(frame, popup, 0, m_pBar, WM_NCLBUTTONDOWN) ||
        !popup->TrackPopupMenu(TPMX_RIGHTALIGN, r.right, r.bottom))
        delete popup;  // not shown, so still ours
}

// --- CExtControlBar
IMPLEMENT_DYNAMIC(CExtControlBar, CControlBar)

CExtControlBar::CExtControlBar() = default;
CExtControlBar::~CExtControlBar() = default;

BOOL CExtControlBar::Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return CreateExtBar(lpszWindowName, pParentWnd, nID, dwStyle);
}

BOOL CExtControlBar::CreateExtBar(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    RegisterFrameClasses();
    if (!CreateBar(kDockBarClass, lpszWindowName, dwStyle, pParentWnd, nID, 0))
        return FALSE;
    if (m_ncButtons.empty() && IsBarWithCaption())
        OnNcAreaButtonsReinitialize();
    if (QDockWidget* dock = DockOf(m_hWnd)) {
        QDockWidget::DockWidgetFeatures features = dock->features();
        if (!_DraggingIsEnabled())
            features &= ~QDockWidget::DockWidgetFeatures(QDockWidget::DockWidgetMovable);
        if (!_FloatStateChangingIsEnabled())
            features &= ~QDockWidget::DockWidgetFeatures(QDockWidget::DockWidgetFloatable);
        dock->setFeatures(features);
        if (!_CanDockLTRB())
            dock->setAllowedAreas(m_dwStyle & CBRS_ALIGN_LEFT     ? Qt::LeftDockWidgetArea
                                  : m_dwStyle & CBRS_ALIGN_RIGHT  ? Qt::RightDockWidgetArea
                                  : m_dwStyle & CBRS_ALIGN_BOTTOM ? Qt::BottomDockWidgetArea
                                                                  : Qt::TopDockWidgetArea);
        // A bar moved between a row and a column lays itself out anew.
        HWND self = m_hWnd;
        QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, [self] {
            if (auto* bar = dynamic_cast<CExtControlBar*>(CWnd::FromHandlePermanent(self)))
                bar->RecalcLayout();
        });
    }
    RecalcLayout();
    return TRUE;
}

bool CExtControlBar::IsDockedHorizontally() const
{
    if (QDockWidget* dock = DockOf(m_hWnd))
        if (auto* frame = qobject_cast<QMainWindow*>(dock->parentWidget())) {
            Qt::DockWidgetArea area = frame->dockWidgetArea(dock);
            if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
                return false;
            if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
                return true;
        }
    return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0 ||
           (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0;
}

void CExtControlBar::RecalcLayout()
{
    if (!m_hWnd)
        return;
    UpdateDesiredSize();
    OnRecalcLayout();
    Invalidate();
}

void CExtControlBar::OnNcAreaButtonsReinitialize()
{
    if (!m_ncButtons.empty())
        return;
    if (_ClosingIsEnabled())
        NcButtons_Add(new CExtBarNcAreaButtonClose(this));
    if (_AutoHidingIsEnabled())
        NcButtons_Add(new CExtBarNcAreaButtonAutoHide(this));
    if (_NcMenuButtonIsEnabled())
        NcButtons_Add(new CExtBarNcAreaButtonMenu(this));
}

bool CExtControlBar::OnConstructDockSiteControlBarPopupMenu(CExtPopupMenuWnd*) const { return true; }

void CExtControlBar::NcButtons_Add(CExtBarNcAreaButton* pNcAreaButton)
{
    if (!pNcAreaButton)
        return;
    m_ncButtons.emplace_back(pNcAreaButton);
    LayoutNcButtons();
    if (m_hWnd)
        Invalidate();
}

void CExtControlBar::NcButtons_RemoveAll()
{
    m_pressedNc = nullptr;
    m_ncButtons.clear();
    if (m_hWnd)
        Invalidate();
}

CExtBarNcAreaButton* CExtControlBar::NcButtons_GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < NcButtons_GetCount() ? m_ncButtons[static_cast<std::size_t>(nIndex)].get()
                                                        : nullptr;
}

int CExtControlBar::GetCaptionHeight() const { return IsBarWithCaption() ? kCaptionHeight : 0; }

CRect CExtControlBar::GetContentRect() const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    client.top = std::min(client.bottom, client.top + GetCaptionHeight());
    return client;
}

void CExtControlBar::AutoHideModeSet(bool bAutoHide)
{
    m_autoHide = bAutoHide;
    if (m_hWnd)
        Invalidate();
}

void CExtControlBar::LayoutNcButtons()
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // Right to left in the caption, the first added rightmost.
    int right = client.right - 2;
    int top = (kCaptionHeight - kNcButtonSize) / 2;
    for (auto& b : m_ncButtons) {
        b->m_rc = CRect(right - kNcButtonSize, top, right, top + kNcButtonSize);
        right -= kNcButtonSize + 1;
    }
}

void CExtControlBar::DoEraseBk(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
}

CSize CExtControlBar::CalcDesiredSize() { return CSize(120, 80 + GetCaptionHeight()); }

CSize CExtControlBar::CalcFixedLayout(BOOL, BOOL) { return CalcDesiredSize(); }

void CExtControlBar::UpdateDesiredSize()
{
    // Only a frame's dock layout asks for the size; elsewhere the owner
    // places the bar.
    QDockWidget* dock = DockOf(m_hWnd);
    if (!dock || !qobject_cast<QMainWindow*>(dock->parentWidget()) || !dock->widget())
        return;
    CSize size = CalcDesiredSize();
    CSize minimum = CalcMinimumSize();
    QWidget* content = dock->widget();
    content->setMinimumSize(minimum.cx, minimum.cy);
    // A row of buttons keeps its height (a column its width); a captioned
    // bar may grow.
    if (IsBarWithCaption())
        return;
    bool horz = IsDockedHorizontally();
    content->setMaximumHeight(horz ? size.cy : QWIDGETSIZE_MAX);
    content->setMaximumWidth(horz ? QWIDGETSIZE_MAX : size.cx);
}

HWND CExtControlBar::CommandTarget() const
{
    if (CWnd* owner = GetOwner())
        return owner->m_hWnd;
    return ::GetParent(m_hWnd);
}

void CExtControlBar::OnRecalcLayout()
{
    // The single child window fills the part under the caption.
    CRect content = GetContentRect();
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        ::MoveWindow(h, content.left, content.top, content.Width(), content.Height(), TRUE);
        break;
    }
}

void CExtControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoEraseBk(&dc);
    if (int h = GetCaptionHeight()) {
        CRect client;
        GetClientRect(&client);
        CRect caption(client.left, client.top, client.right, client.top + h);
        dc.FillSolidRect(&caption, ::GetSysColor(COLOR_ACTIVECAPTION));
        wchar_t text[256] = L"";
        ::GetWindowTextW(m_hWnd, text, 256);
        CRect textRect(caption);
        textRect.left += 4;
        if (!m_ncButtons.empty())
            textRect.right = m_ncButtons.back()->m_rc.left - 2;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
        dc.DrawText(text, -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        for (auto& b : m_ncButtons) {
            if (b.get() == m_pressedNc)
                dc.Draw3dRect(&b->m_rc, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
            b->OnNcAreaDraw(dc, b->m_rc);
        }
    }
    PaintClient(dc);
}

void CExtControlBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutNcButtons();
    OnRecalcLayout();
    Invalidate();
}

void CExtControlBar::OnLButtonDown(UINT, CPoint point)
{
    if (point.y < GetCaptionHeight()) {
        for (auto& b : m_ncButtons)
            if (b->m_rc.PtInRect(point)) {
                m_pressedNc = b.get();
                SetCapture();
                Invalidate();
            }
        return;
    }
    OnClientLButtonDown(point);
}

void CExtControlBar::OnLButtonUp(UINT, CPoint point)
{
    if (CExtBarNcAreaButton* pressed = m_pressedNc) {
        m_pressedNc = nullptr;
        ::ReleaseCapture();
        Invalidate();
        // Released over the button it was pressed on.
        if (pressed->m_rc.PtInRect(point))
            pressed->OnNcAreaClicked(point);
        return;
    }
    OnClientLButtonUp(point);
}

void CExtControlBar::OnParentNotify(UINT message, LPARAM lParam)
{
    CControlBar::OnParentNotify(message, lParam);
    if (LOWORD(message) != WM_CREATE)
        return;
    RecalcLayout();
}

bool CExtControlBar::DoFrameBarCheckCmd(CFrameWnd* pFrame, UINT nBarID, bool)
{
    CControlBar* bar = pFrame ? pFrame->GetControlBar(nBarID) : nullptr;
    if (!bar)
        return false;
    pFrame->ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return true;
}

void CExtControlBar::DoFrameBarCheckUpdate(CFrameWnd* pFrame, CCmdUI* pCmdUI, bool)
{
    if (!pCmdUI)
        return;
    CControlBar* bar = pFrame ? pFrame->GetControlBar(pCmdUI->m_nID) : nullptr;
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && bar->IsVisible() ? 1 : 0);
}

namespace {

CString BarStateKey(LPCWSTR company, LPCWSTR product, LPCWSTR profile)
{
    CString key;
    for (LPCWSTR part : {company, product, profile})
        if (part && *part) {
            if (!key.IsEmpty())
                key += L"\\";
            key += part;
        }
    return key + L"\\ControlBars";
}

// The frame's bars that have an id, with the kinds the caller keeps.
std::vector<CControlBar*> FrameBars(CFrameWnd* frame, bool fixedBars, bool resizableBars)
{
    std::vector<CControlBar*> bars;
    for (HWND h = ::GetWindow(frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
        if (!bar || ::GetDlgCtrlID(h) == 0)
            continue;
        auto* ext = dynamic_cast<CExtControlBar*>(bar);
        bool resizable = ext && ext->IsBarWithCaption();
        if (resizable ? resizableBars : fixedBars)
            bars.push_back(bar);
    }
    return bars;
}

CString BarValueName(HWND bar)
{
    CString name;
    name.Format(L"Bar%d", ::GetDlgCtrlID(bar));
    return name;
}

}  // namespace

bool CExtControlBar::ProfileBarStateSave(CFrameWnd* pFrame, LPCWSTR sSectionNameCompany, LPCWSTR sSectionNameProduct,
                                         LPCWSTR sSectionNameProfile, LPWINDOWPLACEMENT pFrameWp,
                                         bool bSerializeFixedBarsState, bool bSerializeResizableBarsState,
                                         HKEY hKeyRoot)
{
    if (!pFrame || !pFrame->m_hWnd)
        return false;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (pFrameWp)
        wp = *pFrameWp;
    else if (!::GetWindowPlacement(pFrame->m_hWnd, &wp))
        return false;
    HKEY key = nullptr;
    if (::RegCreateKeyExW(hKeyRoot, BarStateKey(sSectionNameCompany, sSectionNameProduct, sSectionNameProfile), 0,
                          nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (CControlBar* bar : FrameBars(pFrame, bSerializeFixedBarsState, bSerializeResizableBarsState)) {
        DWORD visible = bar->IsVisible() ? 1 : 0;
        ok = ::RegSetValueExW(key, BarValueName(bar->m_hWnd), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&visible),
                              sizeof visible) == ERROR_SUCCESS &&
             ok;
    }
    CString placement;
    placement.Format(L"%d,%d,%d,%d,%u", wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                     wp.rcNormalPosition.right, wp.rcNormalPosition.bottom, wp.showCmd);
    ok = ::RegSetValueExW(key, L"FramePlacement", 0, REG_SZ, reinterpret_cast<const BYTE*>(placement.GetString()),
                          static_cast<DWORD>((placement.GetLength() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
         ok;
    ::RegCloseKey(key);
    return ok;
}

bool CExtControlBar::ProfileBarStateLoad(CFrameWnd* pFrame, LPCWSTR sSectionNameCompany, LPCWSTR sSectionNameProduct,
                                         LPCWSTR sSectionNameProfile, LPWINDOWPLACEMENT pFrameWp,
                                         bool bSerializeFixedBarsState, bool bSerializeResizableBarsState,
                                         HKEY hKeyRoot)
{
    if (!pFrame || !pFrame->m_hWnd)
        return false;
    CString path = BarStateKey(sSectionNameCompany, sSectionNameProduct, sSectionNameProfile);
    wchar_t text[128] = L"";
    DWORD size = sizeof text;
    if (::RegGetValueW(hKeyRoot, path, L"FramePlacement", RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return false;
    // A placement that does not read back whole is not applied.
    int l = 0, t = 0, r = 0, b = 0;
    unsigned show = 0;
    wchar_t extra = 0;
    if (std::swscanf(text, L"%d,%d,%d,%d,%u%lc", &l, &t, &r, &b, &show, &extra) != 5 || r < l || b < t)
        return false;
    for (CControlBar* bar : FrameBars(pFrame, bSerializeFixedBarsState, bSerializeResizableBarsState)) {
        DWORD visible = 0;
        DWORD vsize = sizeof visible;
        if (::RegGetValueW(hKeyRoot, path, BarValueName(bar->m_hWnd), RRF_RT_REG_DWORD, nullptr, &visible,
                           &vsize) == ERROR_SUCCESS &&
            (visible != 0) != (bar->IsVisible() != FALSE))
            pFrame->ShowControlBar(bar, visible != 0, FALSE);
    }
    if (pFrameWp) {
        pFrameWp->length = sizeof(WINDOWPLACEMENT);
        pFrameWp->rcNormalPosition = RECT{l, t, r, b};
        pFrameWp->showCmd = show;
    }
    return true;
}

BEGIN_MESSAGE_MAP(CExtControlBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

// --- CExtBarButton
IMPLEMENT_DYNAMIC(CExtBarButton, CObject)

CExtBarButton::CExtBarButton(CExtToolControlBar* pBar, UINT nCmdID, UINT nStyle)
    : m_pBar(pBar), m_nCmdID(nCmdID), m_nStyle(nStyle | (nCmdID == ID_SEPARATOR ? TBBS_SEPARATOR : 0)),
      m_rc(0, 0, 0, 0)
{
}

CExtBarButton::~CExtBarButton()
{
    CtrlSet(nullptr, false);
    ReleaseMenu();
}

UINT CExtBarButton::GetCmdID(bool) const { return m_nCmdID; }

CExtCmdItem* CExtBarButton::GetCmdItem() const
{
    if (!m_pBar || !m_pBar->m_hWnd || IsSeparator())
        return nullptr;
    return g_CmdManager->WndCmdGetPtr(m_pBar->m_hWnd, GetCmdID());
}

CString CExtBarButton::GetText() const
{
    if (!m_text.IsEmpty())
        return m_text;
    // A command of the bar's profile shows its tool-bar text, even an empty one.
    if (const CExtCmdItem* item = GetCmdItem())
        return item->m_sToolbarText;
    return CommandText(m_nCmdID);
}

CExtCmdIcon* CExtBarButton::GetIconPtr()
{
    if (!m_pBar || !m_pBar->m_hWnd || IsSeparator())
        return nullptr;
    return g_CmdManager->WndCmdGetIconPtr(m_pBar->m_hWnd, GetCmdID());
}

int CExtBarButton::DropDownArrowWidth() { return 12; }

CSize CExtBarButton::CalculateLayout(CDC& dc, CSize, BOOL bHorz)
{
    if (IsSeparator()) {
        m_ActiveSize = bHorz ? CSize(kSeparatorWidth, 1) : CSize(1, kSeparatorWidth);
        return m_ActiveSize;
    }
    if (HWND ctrl = CtrlHwnd()) {
        CRect r;
        ::GetWindowRect(ctrl, &r);
        m_ActiveSize = CSize(r.Width(), r.Height());
        return m_ActiveSize;
    }
    CString label = GetText();
    CSize text = label.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(label);
    CSize size(text.cx + 2 * kButtonPadding, text.cy + kButtonPadding);
    if (const CExtCmdIcon* icon = GetIconPtr(); icon && !icon->IsEmpty()) {
        CSize is = icon->GetSize();
        if (TextUnderIcon()) {
            size.cx = std::max<LONG>(size.cx, is.cx + 2 * kButtonPadding);
            size.cy += is.cy;
        } else {
            size.cx += is.cx + (text.cx ? kButtonPadding / 2 : 0);
            size.cy = std::max<LONG>(size.cy, is.cy + kButtonPadding);
        }
    }
    size.cx = std::max<LONG>(size.cx, 22);
    size.cy = std::max<LONG>(size.cy, 22);
    if (IsAbleToTrackMenu())
        size.cx += DropDownArrowWidth();
    m_ActiveSize = size;
    return m_ActiveSize;
}

void CExtBarButton::SetRect(const CRect& rc)
{
    m_rc = rc;
    // A bar laid out before it has a size gives empty places: the control
    // keeps its own size, which is what the next layout measures it by.
    if (HWND ctrl = CtrlHwnd(); ctrl && !rc.IsRectEmpty())
        ::MoveWindow(ctrl, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

CRect CExtBarButton::DropDownRect() const
{
    if (!IsAbleToTrackMenu())
        return CRect(0, 0, 0, 0);
    return CRect(m_rc.right - DropDownArrowWidth(), m_rc.top, m_rc.right, m_rc.bottom);
}

void CExtBarButton::PaintCompound(CDC& dc, bool, bool, bool)
{
    if (!IsVisible() || m_pCtrl)
        return;
    CRect r(m_rc);
    if (IsSeparator()) {
        // Across the bar: upright in a row, flat in a column.
        if (r.Height() > r.Width())
            dc.FillSolidRect(r.left + r.Width() / 2, r.top + 2, 1, r.Height() - 4, ::GetSysColor(COLOR_3DSHADOW));
        else
            dc.FillSolidRect(r.left + 2, r.top + r.Height() / 2, r.Width() - 4, 1, ::GetSysColor(COLOR_3DSHADOW));
        return;
    }
    bool pressed = IsPressed() || (m_pBar && m_pBar->m_pressedButton >= 0 &&
                                   m_pBar->GetButton(m_pBar->m_pressedButton) == this);
    if (pressed)
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
    CRect content(r);
    if (IsAbleToTrackMenu()) {
        CRect arrow = DropDownRect();
        content.right = arrow.left;
        if (m_separatedDropDown)
            dc.FillSolidRect(arrow.left, arrow.top + 3, 1, arrow.Height() - 6, ::GetSysColor(COLOR_3DSHADOW));
        // A small downward triangle.
        int cx = arrow.left + arrow.Width() / 2, cy = arrow.top + arrow.Height() / 2 - 1;
        for (int i = 0; i < 3; ++i)
            dc.FillSolidRect(cx - 2 + i, cy + i, 5 - 2 * i, 1, ::GetSysColor(COLOR_BTNTEXT));
    }
    CString text = GetText();
    if (CExtCmdIcon* icon = GetIconPtr(); icon && !icon->IsEmpty()) {
        CSize is = icon->GetSize();
        bool under = TextUnderIcon();
        // The icon's place: its own alignment across the part it shares
        // with the text (the upper part when the text goes under it).
        CRect area(content);
        area.DeflateRect(kButtonPadding / 2, kButtonPadding / 2);
        if (under && !text.IsEmpty())
            area.bottom = area.top + is.cy;
        INT align = OnQueryAlignmentIcon();
        int x = area.left;
        if ((align & __ALIGN_HORIZ_MASK) == __ALIGN_HORIZ_CENTER || (text.IsEmpty() && !under))
            x = area.left + (area.Width() - is.cx) / 2;
        else if ((align & __ALIGN_HORIZ_MASK) == __ALIGN_HORIZ_RIGHT)
            x = area.right - is.cx;
        int y = area.top + (area.Height() - is.cy) / 2;
        if ((align & __ALIGN_VERT_MASK) == __ALIGN_VERT_TOP && !under)
            y = area.top;
        CRect ir(x, y, x + is.cx, y + is.cy);
        icon->Paint(nullptr, dc.GetSafeHdc(), ir,
                    IsDisabled() ? CExtCmdIcon::__PAINT_DISABLED : CExtCmdIcon::__PAINT_NORMAL);
        if (under)
            content.top = ir.bottom;
        else
            content.left = ir.right;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(IsDisabled() ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    INT align = OnQueryAlignmentText();
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if ((align & __ALIGN_HORIZ_MASK) == __ALIGN_HORIZ_CENTER)
        format |= DT_CENTER;
    else if ((align & __ALIGN_HORIZ_MASK) == __ALIGN_HORIZ_RIGHT)
        format |= DT_RIGHT;
    dc.DrawText(text, &content, format);
}

bool CExtBarButton::TextUnderIcon() const { return (OnQueryAlignmentText() & __ALIGN_VERT_MASK) == __ALIGN_VERT_BOTTOM; }

void CExtBarButton::CtrlSet(CWnd* pCtrl, bool bCtrlAutoDestroyed)
{
    HWND old = CtrlHwnd();
    if (old && m_pCtrl != pCtrl && m_ctrlAutoDestroyed)
        ::DestroyWindow(old);
    m_pCtrl = pCtrl;
    m_hCtrl = pCtrl ? pCtrl->m_hWnd : nullptr;
    m_ctrlAutoDestroyed = pCtrl && bCtrlAutoDestroyed;
}

void CExtBarButton::ReleaseMenu()
{
    if (m_hMenu && m_autoDestroyMenu && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
}

void CExtBarButton::SetMenu(HMENU hMenu, bool bPopupMenu, bool bAutoDestroyMenu)
{
    if (hMenu != m_hMenu)
        ReleaseMenu();
    m_hMenu = hMenu;
    m_popupMenu = bPopupMenu;
    m_autoDestroyMenu = hMenu && bAutoDestroyMenu;
}

HMENU CExtBarButton::GetDropMenu() const { return m_popupMenu && m_hMenu ? ::GetSubMenu(m_hMenu, 0) : m_hMenu; }

bool CExtBarButton::IsAbleToTrackMenu(bool) const { return m_hMenu && ::IsMenu(m_hMenu) && !IsSeparator(); }

CExtPopupMenuWnd* CExtBarButton::OnCreatePopupMenuWnd()
{
    return CExtPopupMenuWnd::InstantiatePopupMenu(m_pBar ? m_pBar->m_hWnd : nullptr, RUNTIME_CLASS(CExtPopupMenuWnd),
                                                  this, 0);
}

void CExtBarButton::OnTrackPopup()
{
    if (!IsAbleToTrackMenu() || !m_pBar)
        return;
    HMENU drop = GetDropMenu();
    if (!drop)
        return;
    CExtToolControlBar* bar = m_pBar;
    HWND barWnd = bar->m_hWnd;
    CPoint at(m_rc.left, m_rc.bottom);
    bar->ClientToScreen(&at);
    auto self = std::find(bar->m_buttons.begin(), bar->m_buttons.end(), this);
    bar->m_trackingButton = static_cast<int>(self - bar->m_buttons.begin());
    HWND target = bar->CommandTarget();
    CExtPopupMenuWnd* popup = OnCreatePopupMenuWnd();
    UINT command = 0;
    if (popup && !(popup->UpdateFromMenu(target, CMenu::FromHandle(drop)) &&
                   popup->TrackPopupMenu(TPMX_LEFTALIGN | TPMX_DO_MESSAGE_LOOP | TPMX_NO_WM_COMMAND, at.x, at.y,
                                         nullptr, nullptr, nullptr, &command)))
        delete popup;  // not shown, so still ours
    if (!::IsWindow(barWnd))
        return;  // the command's handler may not find the bar any more
    bar->m_trackingButton = -1;
    bar->Invalidate();
    if (command && ::IsWindow(target))
        ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
}

void CExtBarButton::OnDeliverCmd()
{
    if (!m_pBar || IsSeparator() || IsDisabled() || m_nCmdID == kMenuBarPopupCommand)
        return;
    if (m_nStyle & TBBS_CHECKBOX)
        m_nStyle ^= TBBS_CHECKED;
    HWND target = m_pBar->CommandTarget();
    if (target)
        ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nCmdID), 0),
                       reinterpret_cast<LPARAM>(m_pBar->m_hWnd));
}

// --- CExtBarContentExpandButton
IMPLEMENT_DYNAMIC(CExtBarContentExpandButton, CExtBarButton)

CExtBarContentExpandButton::CExtBarContentExpandButton(CExtToolControlBar* pBar) : CExtBarButton(pBar, 0, 0) {}

CSize CExtBarContentExpandButton::CalculateLayout(CDC&, CSize, BOOL bHorz)
{
    m_ActiveSize = bHorz ? CSize(kChevronSize, 22) : CSize(22, kChevronSize);
    return m_ActiveSize;
}

void CExtBarContentExpandButton::PaintCompound(CDC& dc, bool, bool, bool)
{
    CRect r = Rect();
    if (r.IsRectEmpty())
        return;
    // Two small chevrons pointing along the bar.
    COLORREF c = ::GetSysColor(COLOR_BTNTEXT);
    int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i) {
            dc.FillSolidRect(cx - 4 + 4 * k + i, cy - 2 + i, 1, 1, c);
            dc.FillSolidRect(cx - 4 + 4 * k + i, cy + 2 - i, 1, 1, c);
        }
}

void CExtBarContentExpandButton::OnTrackPopup()
{
    CExtToolControlBar* bar = GetBar();
    if (!bar || m_hidden.empty())
        return;
    HWND barWnd = bar->m_hWnd;
    HWND target = bar->CommandTarget();
    auto* popup = CExtPopupMenuWnd::InstantiatePopupMenu(barWnd, RUNTIME_CLASS(CExtPopupMenuWnd), this, 0);
    if (!popup || !popup->CreatePopupMenu(target)) {
        delete popup;
        return;
    }
    for (CExtBarButton* b : m_hidden) {
        if (b->IsSeparator()) {
            if (popup->ItemGetCount() > 0 && !popup->ItemGetInfo(popup->ItemGetCount() - 1).IsSeparator())
                popup->ItemInsert(ID_SEPARATOR);
            continue;
        }
        if (b->CtrlHwnd())
            continue;  // a control cannot sit in a menu
        const CExtCmdItem* cmd = b->GetCmdItem();
        CString text = cmd && !cmd->m_sMenuText.IsEmpty() ? cmd->m_sMenuText : b->GetText();
        if (b->IsAbleToTrackMenu()) {
            auto* sub = new CExtPopupMenuWnd;
            if (!sub->UpdateFromMenu(target, CMenu::FromHandle(b->GetDropMenu())) || !popup->ItemInsertSpecPopup(sub, -1, text))
                delete sub;
            continue;
        }
        popup->ItemInsert(b->GetCmdID(), -1, text);
        CExtPopupMenuWnd::MENUITEMDATA& item = popup->ItemGetInfo(popup->ItemGetCount() - 1);
        item.Enable(!b->IsDisabled());
        item.Check(b->IsPressed());
    }
    CRect r = Rect();
    CPoint at(r.left, r.bottom);
    bar->ClientToScreen(&at);
    UINT command = 0;
    if (!popup->TrackPopupMenu(TPMX_LEFTALIGN | TPMX_DO_MESSAGE_LOOP | TPMX_NO_WM_COMMAND, at.x, at.y, nullptr,
                               nullptr, nullptr, &command))
        delete popup;  // not shown, so still ours
    if (command && ::IsWindow(barWnd) && ::IsWindow(target))
        ::SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), reinterpret_cast<LPARAM>(barWnd));
}

// --- CExtToolControlBar
IMPLEMENT_DYNAMIC(CExtToolControlBar, CExtControlBar)

CExtToolControlBar::CExtToolControlBar() = default;

CExtToolControlBar::~CExtToolControlBar() { RemoveAllButtons(); }

BOOL CExtToolControlBar::Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return CreateExtBar(lpszWindowName, pParentWnd, nID, dwStyle);
}

CExtBarButton* CExtToolControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    return new CExtBarButton(this, nCmdID, nStyle);
}

BOOL CExtToolControlBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    RemoveAllButtons();
    for (int i = 0; lpIDArray && i < nIDCount; ++i)
        InsertButton(-1, lpIDArray[i], FALSE);
    RecalcLayout();
    return TRUE;
}

BOOL CExtToolControlBar::LoadToolBar(UINT nIDResource)
{
    const platform::ui::ToolBarTemplate* t = platform::ui::FindToolBarTemplate(nIDResource);
    if (!t)
        return FALSE;
    std::vector<UINT> ids;
    for (UINT id : t->items)
        ids.push_back(id == 0 ? ID_SEPARATOR : id);
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CExtToolControlBar::InsertButton(int nPos, UINT nCmdID, BOOL bDoRecalcLayout)
{
    int count = GetButtonsCount();
    if (nPos < 0 || nPos > count)
        nPos = count;
    CExtBarButton* button = OnCreateBarCommandBtn(nCmdID, nCmdID == ID_SEPARATOR ? TBBS_SEPARATOR : 0);
    if (!button)
        return FALSE;
    button->m_pBar = this;
    m_buttons.insert(m_buttons.begin() + nPos, button);
    if (bDoRecalcLayout)
        RecalcLayout();
    return TRUE;
}

BOOL CExtToolControlBar::RemoveButton(int nPos, BOOL bDoRecalcLayout)
{
    if (nPos < 0 || nPos >= GetButtonsCount())
        return FALSE;
    CExtBarButton* button = m_buttons[static_cast<std::size_t>(nPos)];
    m_buttons.erase(m_buttons.begin() + nPos);
    if (m_pRightBtn)
        std::erase(m_pRightBtn->m_hidden, button);  // the chevron never lists a button that is gone
    m_pressedButton = -1;
    // A control that stays with its owner is hidden with its button.
    if (HWND ctrl = button->CtrlHwnd(); ctrl && !button->m_ctrlAutoDestroyed)
        ::ShowWindow(ctrl, SW_HIDE);
    delete button;
    if (bDoRecalcLayout)
        RecalcLayout();
    return TRUE;
}

void CExtToolControlBar::RemoveAllButtons()
{
    while (!m_buttons.empty())
        RemoveButton(GetButtonsCount() - 1, FALSE);
}

CExtBarButton* CExtToolControlBar::GetButton(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetButtonsCount() ? m_buttons[static_cast<std::size_t>(nIndex)] : nullptr;
}

int CExtToolControlBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->GetCmdID() == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CExtToolControlBar::GetButtonID(int nIndex) const
{
    CExtBarButton* b = GetButton(nIndex);
    return b ? b->GetCmdID() : ID_SEPARATOR;
}

void CExtToolControlBar::GetButtonRect(int nIndex, LPRECT lpRect) const
{
    CExtBarButton* b = GetButton(nIndex);
    *lpRect = b ? static_cast<RECT>(b->Rect()) : RECT{0, 0, 0, 0};
}

UINT CExtToolControlBar::GetButtonStyle(int nIndex) const
{
    CExtBarButton* b = GetButton(nIndex);
    return b ? b->GetStyle() : 0;
}

void CExtToolControlBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    CExtBarButton* b = GetButton(nIndex);
    if (!b || b->GetStyle() == nStyle)
        return;
    bool shown = ((b->GetStyle() ^ nStyle) & TBBS_HIDDEN) != 0;
    b->SetStyle(nStyle);
    if (HWND ctrl = b->CtrlHwnd())
        ::EnableWindow(ctrl, !(nStyle & TBBS_DISABLED));
    if (shown)
        RecalcLayout();
    else if (m_hWnd)
        Invalidate();
}

BOOL CExtToolControlBar::SetButtonCtrl(int nIndex, CWnd* pCtrl, bool bCtrlAutoDestroyed)
{
    CExtBarButton* b = GetButton(nIndex);
    if (!b || b->IsSeparator())
        return FALSE;
    // Only a child of the bar can stand in the bar's row.
    if (pCtrl && (!pCtrl->m_hWnd || ::GetParent(pCtrl->m_hWnd) != m_hWnd))
        return FALSE;
    if (HWND old = b->CtrlHwnd(); old && b->CtrlGet() != pCtrl && !b->m_ctrlAutoDestroyed)
        ::ShowWindow(old, SW_HIDE);
    b->CtrlSet(pCtrl, bCtrlAutoDestroyed);
    if (pCtrl)
        pCtrl->ShowWindow(b->IsVisible() ? SW_SHOW : SW_HIDE);
    RecalcLayout();
    return TRUE;
}

CWnd* CExtToolControlBar::GetButtonCtrl(int nIndex) const
{
    CExtBarButton* b = GetButton(nIndex);
    return b ? b->CtrlGet() : nullptr;
}

BOOL CExtToolControlBar::SetButtonMenu(int nIndex, HMENU hMenu, BOOL bPopupMenu, BOOL bAutoDestroyMenu,
                                       BOOL bDoRecalcLayout)
{
    CExtBarButton* b = GetButton(nIndex);
    if (!b || b->IsSeparator() || (hMenu && !::IsMenu(hMenu)))
        return FALSE;
    if (hMenu && bPopupMenu && !::GetSubMenu(hMenu, 0))
        return FALSE;
    b->SetMenu(hMenu, bPopupMenu != FALSE, bAutoDestroyMenu != FALSE);
    if (bDoRecalcLayout)
        RecalcLayout();
    return TRUE;
}

HMENU CExtToolControlBar::GetButtonMenu(int nIndex) const
{
    CExtBarButton* b = GetButton(nIndex);
    return b ? b->GetMenu() : nullptr;
}

void CExtToolControlBar::MeasureButtons()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    BOOL horz = IsDockedHorizontally() ? TRUE : FALSE;
    for (CExtBarButton* b : m_buttons)
        b->CalculateLayout(dc, CSize(0, 0), horz);
    dc.SelectObject(old);
}

void CExtToolControlBar::_RecalcPositionsImpl()
{
    CRect content = GetContentRect();
    bool horz = IsDockedHorizontally();
    // The row's height (the column's width): the largest button's.
    int across = 0;
    for (CExtBarButton* b : m_buttons)
        if (b->IsVisible())
            across = std::max<int>(across, horz ? b->m_ActiveSize.cy : b->m_ActiveSize.cx);
    CPoint at(content.left + kBarPadding, content.top + kBarPadding);
    for (CExtBarButton* b : m_buttons) {
        if (!b->IsVisible()) {
            b->SetRect(CRect(at, at));
            continue;
        }
        CSize size = b->m_ActiveSize;
        if (horz) {
            int h = b->CtrlGet() ? size.cy : across;
            int y = at.y + (across - h) / 2;
            b->SetRect(CRect(at.x, y, at.x + size.cx, y + h));
            at.x += size.cx;
        } else {
            int w = b->CtrlGet() ? size.cx : across;
            int x = at.x + (across - w) / 2;
            b->SetRect(CRect(x, at.y, x + w, at.y + size.cy));
            at.y += size.cy;
        }
    }
}

void CExtToolControlBar::PlaceControls()
{
    for (CExtBarButton* b : m_buttons)
        if (HWND ctrl = b->CtrlHwnd()) {
            CRect r = b->Rect();
            if (!r.IsRectEmpty())
                ::MoveWindow(ctrl, r.left, r.top, r.Width(), r.Height(), TRUE);
            ::ShowWindow(ctrl, b->IsVisible() && !IsHiddenByOverflow(b) ? SW_SHOWNA : SW_HIDE);
        }
}

CExtBarContentExpandButton* CExtToolControlBar::OnCreateBarRightBtn() { return new CExtBarContentExpandButton(this); }

bool CExtToolControlBar::IsHiddenByOverflow(const CExtBarButton* b) const
{
    return m_pRightBtn && std::find(m_pRightBtn->m_hidden.begin(), m_pRightBtn->m_hidden.end(), b) !=
                              m_pRightBtn->m_hidden.end();
}

void CExtToolControlBar::FitIntoBar()
{
    if (!m_pRightBtn)
        return;
    CExtBarContentExpandButton& chevron = *m_pRightBtn;
    chevron.m_hidden.clear();
    chevron.SetRect(CRect(0, 0, 0, 0));
    CRect content = GetContentRect();
    bool horz = IsDockedHorizontally();
    int end = (horz ? content.right : content.bottom) - kBarPadding;
    auto far = [horz](const CRect& r) { return horz ? r.right : r.bottom; };
    bool overflow = false;
    for (CExtBarButton* b : m_buttons)
        overflow = overflow || (b->IsVisible() && far(b->Rect()) > end);
    if (!overflow)
        return;
    CClientDC dc(this);
    CSize size = chevron.CalculateLayout(dc, CSize(0, 0), horz ? TRUE : FALSE);
    int limit = end - (horz ? size.cx : size.cy);
    int across = 0;
    for (CExtBarButton* b : m_buttons) {
        if (!b->IsVisible())
            continue;
        CRect r = b->Rect();
        across = std::max<int>(across, horz ? r.bottom : r.right);
        if (far(r) > limit) {
            chevron.m_hidden.push_back(b);
            b->SetRect(CRect(r.TopLeft(), r.TopLeft()));
        }
    }
    int start = (horz ? content.top : content.left) + kBarPadding;
    chevron.SetRect(horz ? CRect(limit, start, end, std::max(across, start + 22))
                         : CRect(start, limit, std::max(across, start + 22), end));
}

void CExtToolControlBar::RecalcLayout()
{
    if (!m_hWnd)
        return;
    if (!m_rightBtnAsked) {
        m_rightBtnAsked = true;
        m_pRightBtn.reset(OnCreateBarRightBtn());
    }
    MeasureButtons();
    UpdateDesiredSize();
    OnRecalcLayout();
    Invalidate();
}

void CExtToolControlBar::UpdateToolTips()
{
    if (!(m_dwStyle & CBRS_TOOLTIPS))
        return;
    if (!m_tips.m_hWnd && !m_tips.Create(this))
        return;
    for (int i = 1; i <= m_tipTools; ++i)
        m_tips.DelTool(this, static_cast<UINT_PTR>(i));
    m_tipTools = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CExtBarButton* b = m_buttons[i];
        if (b->IsSeparator() || !b->IsVisible() || b->CtrlGet() || IsHiddenByOverflow(b))
            continue;
        const CExtCmdItem* item = b->GetCmdItem();
        CString tip = item ? item->m_sTipTool : CommandText(b->GetCmdID());
        if (tip.IsEmpty())
            tip = b->GetText();
        if (tip.IsEmpty())
            continue;
        CRect r = b->Rect();
        m_tips.AddTool(this, tip, &r, ++m_tipTools);
    }
}

void CExtToolControlBar::OnRecalcLayout()
{
    _RecalcPositionsImpl();
    FitIntoBar();
    PlaceControls();
    // The tips follow the buttons, which a change of the bar's size moves.
    UpdateToolTips();
}

CSize CExtToolControlBar::CalcDesiredSize()
{
    bool horz = IsDockedHorizontally();
    int along = 0, across = 0;
    for (CExtBarButton* b : m_buttons)
        if (b->IsVisible()) {
            along += horz ? b->m_ActiveSize.cx : b->m_ActiveSize.cy;
            across = std::max<int>(across, horz ? b->m_ActiveSize.cy : b->m_ActiveSize.cx);
        }
    along += 2 * kBarPadding;
    across = std::max(across, 22) + 2 * kBarPadding;
    return horz ? CSize(along, across + GetCaptionHeight()) : CSize(across, along + GetCaptionHeight());
}

CSize CExtToolControlBar::CalcMinimumSize()
{
    CSize size = CalcDesiredSize();
    if (!m_pRightBtn)
        return size;
    bool horz = IsDockedHorizontally();
    int along = 2 * kBarPadding + kChevronSize;
    for (CExtBarButton* b : m_buttons)
        if (b->IsVisible()) {
            along += horz ? b->m_ActiveSize.cx : b->m_ActiveSize.cy;
            break;
        }
    LONG& length = horz ? size.cx : size.cy;
    length = std::min<LONG>(length, along);
    return size;
}

void CExtToolControlBar::PaintClient(CDC& dc)
{
    CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    for (CExtBarButton* b : m_buttons)
        if (!IsHiddenByOverflow(b))
            b->PaintCompound(dc);
    if (m_pRightBtn && !m_pRightBtn->m_hidden.empty())
        m_pRightBtn->PaintCompound(dc);
    dc.SelectObject(old);
}

int CExtToolControlBar::HitTest(CPoint point) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CExtBarButton* b = m_buttons[i];
        if (b->IsVisible() && !b->IsSeparator() && !b->CtrlGet() && b->Rect().PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

void CExtToolControlBar::OnClientLButtonDown(CPoint point)
{
    if (m_pRightBtn && !m_pRightBtn->m_hidden.empty() && m_pRightBtn->Rect().PtInRect(point)) {
        m_pRightBtn->OnTrackPopup();
        return;
    }
    int hit = HitTest(point);
    CExtBarButton* b = GetButton(hit);
    if (!b || b->IsDisabled())
        return;
    // The menu drops at the press: from the whole button, or with a
    // separated drop-down from its arrow part only.
    if (b->IsAbleToTrackMenu() && (!b->GetSeparatedDropDown() || b->DropDownRect().PtInRect(point))) {
        b->OnTrackPopup();
        return;
    }
    m_pressedButton = hit;
    SetCapture();
    Invalidate();
}

void CExtToolControlBar::OnClientLButtonUp(CPoint point)
{
    int pressed = m_pressedButton;
    if (pressed < 0)
        return;
    m_pressedButton = -1;
    ::ReleaseCapture();
    Invalidate();
    if (HitTest(point) == pressed)
        if (CExtBarButton* b = GetButton(pressed))
            b->OnDeliverCmd();
}

namespace {

class BarButtonCmdUI final : public CCmdUI {
public:
    BarButtonCmdUI(CExtToolControlBar* bar, int index) : m_bar(bar), m_index(index) {}
    void Enable(BOOL bOn) override
    {
        UINT style = m_bar->GetButtonStyle(m_index);
        m_bar->SetButtonStyle(m_index, bOn ? style & ~TBBS_DISABLED : style | TBBS_DISABLED);
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        UINT style = m_bar->GetButtonStyle(m_index);
        m_bar->SetButtonStyle(m_index, nCheck ? style | TBBS_CHECKED : style & ~TBBS_CHECKED);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCWSTR) override {}

private:
    CExtToolControlBar* m_bar;
    int m_index;
};

}  // namespace

void CExtToolControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        UINT id = GetButtonID(i);
        if (id == ID_SEPARATOR || id == kMenuBarPopupCommand)
            continue;
        BarButtonCmdUI state(this, i);
        state.m_nID = id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(GetButtonsCount());
        // A button with a control or a drop-down only is not disabled for
        // want of a handler: the control or the menu is what it does.
        CExtBarButton* b = GetButton(i);
        state.DoUpdate(pTarget, bDisableIfNoHndler && !b->CtrlGet());
    }
}

// --- CExtPanelControlBar
IMPLEMENT_DYNAMIC(CExtPanelControlBar, CExtToolControlBar)

CExtPanelControlBar::CExtPanelControlBar() : m_rcMargins(3, 3, 3, 3) {}

BOOL CExtPanelControlBar::Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return CreateExtBar(lpszWindowName, pParentWnd, nID, dwStyle);
}

CSize CExtPanelControlBar::_GetChildSize() const
{
    for (HWND h = m_hWnd ? ::GetWindow(m_hWnd, GW_CHILD) : nullptr; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CRect r;
        ::GetWindowRect(h, &r);
        return CSize(r.Width(), r.Height());
    }
    return CSize(0, 0);
}

CSize CExtPanelControlBar::CalcDesiredSize()
{
    CSize child = _GetChildSize();
    return CSize(child.cx + m_rcMargins.left + m_rcMargins.right,
                 child.cy + m_rcMargins.top + m_rcMargins.bottom + GetCaptionHeight());
}

void CExtPanelControlBar::OnRecalcLayout()
{
    CRect content = GetContentRect();
    content.DeflateRect(m_rcMargins.left, m_rcMargins.top, m_rcMargins.right, m_rcMargins.bottom);
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        ::MoveWindow(h, content.left, content.top, std::max<int>(content.Width(), 0),
                     std::max<int>(content.Height(), 0), TRUE);
        break;
    }
}

// --- CExtMenuControlBar
IMPLEMENT_DYNAMIC(CExtMenuControlBar, CExtToolControlBar)

CExtMenuControlBar::CExtMenuControlBar() = default;
CExtMenuControlBar::~CExtMenuControlBar()
{
    RemoveAllButtons();
    ReleaseMenu();
}

BOOL CExtMenuControlBar::Create(LPCWSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!CreateExtBar(lpszWindowName, pParentWnd, nID, dwStyle))
        return FALSE;
    // The bar takes the frame's menu when it has one.
    // The bar shows the frame's menu when it has one; the frame keeps it.
    if (CFrameWnd* frame = FrameOf(m_hWnd); frame && !m_hMenu && frame->m_hMenuDefault) {
        SetFrameMenu(frame->m_hWnd, nullptr);
        m_hMenu = frame->m_hMenuDefault;
        m_ownsMenu = false;
        UpdateMenuBar();
    }
    return TRUE;
}

void CExtMenuControlBar::ReleaseMenu()
{
    if (m_hMenu && m_ownsMenu && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    m_ownsMenu = false;
}

BOOL CExtMenuControlBar::LoadMenuBar(UINT nResourceID)
{
    HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(nResourceID));
    if (!menu)
        return FALSE;
    RemoveAllButtons();
    ReleaseMenu();
    m_hMenu = menu;
    m_ownsMenu = true;
    if (CFrameWnd* frame = FrameOf(m_hWnd))
        SetFrameMenu(frame->m_hWnd, nullptr);
    return UpdateMenuBar();
}

BOOL CExtMenuControlBar::SetMenuHandle(HMENU hMenu)
{
    if (!hMenu || !::IsMenu(hMenu))
        return FALSE;
    RemoveAllButtons();
    ReleaseMenu();
    m_hMenu = hMenu;
    return UpdateMenuBar();
}

BOOL CExtMenuControlBar::UpdateMenuBar(BOOL bDoRecalcLayout)
{
    RemoveAllButtons();
    if (!m_hMenu)
        return FALSE;
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        ::GetMenuStringW(m_hMenu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        UINT id = sub ? kMenuBarPopupCommand : ::GetMenuItemID(m_hMenu, i);
        InsertButton(-1, id, FALSE);
        CExtBarButton* b = GetButton(GetButtonsCount() - 1);
        // The mnemonic marker is not drawn.
        CString label(text);
        label.Remove(L'&');
        b->SetText(label);
        if (sub) {
            // The button drops the pop-up itself; the bar does not own it.
            b->SetMenu(sub, false, false);
        }
    }
    if (bDoRecalcLayout)
        RecalcLayout();
    return TRUE;
}

// --- the window class of bars in dialog templates
namespace platform::ui::detail {
void RegisterExtBarClasses()
{
    // A bar that a dialog template places (and DDX_Control attaches to a
    // tool bar object) is a plain self-painted window: it never docks.
    WindowClass cls;
    cls.name = L"ProfUIS-ControlBar";
    cls.proc = &ClassProc;
    cls.makePeer = &MakePlainWindowPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CExtToolControlBar); };
    cls.background = ::GetSysColorBrush(COLOR_3DFACE);
    RegisterClass(cls);
}
}  // namespace platform::ui::detail

// --- ribbon groups and their metrics
IMPLEMENT_DYNAMIC(CExtRibbonButtonGroup, CExtBarButton)

namespace {
constexpr INT kRibbonGroupHeight = 92;
constexpr INT kRibbonCaptionHeight = 17;
}  // namespace

INT CExtPaintManager::Ribbon_GetGroupHeight(const CExtRibbonButtonGroup*, LPARAM) { return kRibbonGroupHeight; }
INT CExtPaintManager::Ribbon_GroupCaptionGetHeight(const CExtRibbonButtonGroup*, LPARAM)
{
    return kRibbonCaptionHeight;
}
bool CExtPaintManager::Ribbon_IsPopupGroupWithCaption(CObject*, LPARAM) { return true; }
INT CExtPaintManager::UiScalingDo(INT nValue, e_ui_scaling_type_t eUIST) const
{
    HDC screen = ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, eUIST == __EUIST_Y ? LOGPIXELSY : LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? ::MulDiv(nValue, dpi, 96) : nValue;
}

CSize CExtPaintManager::Ribbon_GetIconSize(const CObject*, INT nILV, LPARAM)
{
    return nILV == 0 ? CSize(16, 16) : CSize(32, 32);
}
void CExtPaintManager::Ribbon_PaintGroupBk(CDC& dc, const RECT& rcGroupBk, const CExtRibbonButtonGroup*, LPARAM)
{
    dc.FillSolidRect(&rcGroupBk, GetColor(COLOR_3DFACE));
}

// --- CExtDockBar
IMPLEMENT_DYNAMIC(CExtDockBar, CControlBar)

bool CExtDockBar::_ConstructDockSiteControlBarPopupMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pPopup, SHORT,
                                                         CWnd*, UINT, CObject*)
{
    if (!pFrame || !pPopup || !::IsWindow(pFrame->m_hWnd))
        return false;
    bool any = false;
    for (HWND h = ::GetWindow(pFrame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
        UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
        if (!bar || ::GetWindowTextLengthW(h) == 0 || id == 0 || id == ID_SEPARATOR)
            continue;
        wchar_t text[256] = L"";
        ::GetWindowTextW(h, text, 256);
        if (!pPopup->ItemInsert(id, -1, text, pFrame->m_hWnd))
            continue;
        CExtPopupMenuWnd::MENUITEMDATA& item = pPopup->ItemGetInfo(pPopup->ItemGetCount() - 1);
        item.m_hWndBar = h;
        item.Check(bar->IsVisible() != FALSE);
        any = true;
    }
    return any;
}

// --- CExtStatusControlBar
IMPLEMENT_DYNAMIC(CExtStatusControlBar, CStatusBar)

namespace {

QLabel* PaneOf(HWND bar, int index)
{
    QStatusBar* sb = StatusBarWidget(bar);
    if (!sb)
        return nullptr;
    for (QLabel* label : sb->findChildren<QLabel*>())
        if (QVariant v = label->property("platformui.pane"); v.isValid() && v.toInt() == index)
            return label;
    return nullptr;
}

}  // namespace

void CExtStatusControlBar::SetTipText(int nIndex, LPCWSTR lpszText)
{
    if (QLabel* pane = PaneOf(m_hWnd, nIndex))
        pane->setToolTip(ToQString(lpszText));
}

CString CExtStatusControlBar::GetTipText(int nIndex) const
{
    QLabel* pane = PaneOf(m_hWnd, nIndex);
    return pane ? CString(pane->toolTip().toStdWString().c_str()) : CString();
}

// --- CExtSplitterWnd
IMPLEMENT_DYNAMIC(CExtSplitterWnd, CSplitterWnd)
