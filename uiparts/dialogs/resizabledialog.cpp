#include "uiparts/dialogs/resizabledialog.h"

#include "corevalues/values/qorproperty.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/winuser.h"

namespace {

constexpr int kStateRootId = 0x7FFFFFFF;
constexpr int kWindowSettingsId = 0;
enum StateProperty { kLeft = 1, kTop, kRight, kBottom, kCmdShow, kFlags };
constexpr DWORD kSizeGripStyle = 0x44000010;  // WS_CHILD | WS_CLIPSIBLINGS | SBS_SIZEGRIP

}  // namespace

// ------------------------------------------------------------------- grip

CResizableGrip::CSizeGrip::CSizeGrip() { ReadMetrics(); }
CResizableGrip::CSizeGrip::~CSizeGrip() = default;

void CResizableGrip::CSizeGrip::ReadMetrics()
{
    m_size = SIZE{::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)};
}

BOOL CResizableGrip::CSizeGrip::PreCreateWindow(CREATESTRUCT& cs)
{
    ReadMetrics();
    cs.cx = m_size.cx;
    cs.cy = m_size.cy;
    return CScrollBar::PreCreateWindow(cs);
}

void CResizableGrip::CSizeGrip::SetTriangularShape(BOOL bEnable)
{
    m_bTriangular = bEnable;
    if (m_hWnd && IsWindowVisible())
        Invalidate();
}

void CResizableGrip::CSizeGrip::SetTransparency(BOOL bActivate)
{
    if ((bActivate != FALSE) == (m_bTransparent != FALSE))
        return;
    m_bTransparent = bActivate;
    if (bActivate) {
        CDC* screen = CDC::FromHandle(::GetDC(nullptr));
        m_dcGrip.CreateCompatibleDC(screen);
        m_bmGrip.CreateCompatibleBitmap(screen, m_size.cx, m_size.cy);
        m_dcGrip.SelectObject(&m_bmGrip);
        m_dcMask.CreateCompatibleDC(screen);
        m_bmMask.CreateBitmap(m_size.cx, m_size.cy, 1, 1, nullptr);
        m_dcMask.SelectObject(&m_bmMask);
        ::ReleaseDC(nullptr, screen->GetSafeHdc());
    } else {
        m_dcGrip.DeleteDC();
        m_dcMask.DeleteDC();
        m_bmGrip.DeleteObject();
        m_bmMask.DeleteObject();
    }
}

LRESULT CResizableGrip::CSizeGrip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        SetTransparency(FALSE);
        break;
    case WM_NCHITTEST: {
        // Triangular: only the lower-right half grips, the rest is the parent's.
        if (m_bTriangular) {
            CRect r;
            GetWindowRect(&r);
            const int x = GET_X_LPARAM(lParam) - r.left, y = GET_Y_LPARAM(lParam) - r.top;
            if (x * r.Height() + y * r.Width() < r.Width() * r.Height())
                return HTTRANSPARENT;
        }
        return (GetExStyle() & WS_EX_LAYOUTRTL) ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTINGCHANGE: {
        const LRESULT result = CScrollBar::WindowProc(message, wParam, lParam);
        CRect r;
        GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&r), 2);
        ReadMetrics();
        if (m_bTransparent) {
            SetTransparency(FALSE);
            SetTransparency(TRUE);
        }
        // The bottom-right corner stays where it was.
        SetWindowPos(nullptr, r.right - m_size.cx, r.bottom - m_size.cy, m_size.cx, m_size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return result;
    }
    default:
        break;
    }
    return CScrollBar::WindowProc(message, wParam, lParam);
}

CResizableGrip::~CResizableGrip() = default;

BOOL CResizableGrip::CreateSizeGrip(BOOL bVisible, BOOL bTriangular, BOOL bTransparent)
{
    CWnd* owner = GetResizableWnd();
    if (!owner || !owner->GetSafeHwnd())
        return FALSE;
    const BOOL created = m_wndGrip.Create(kSizeGripStyle, CRect(CPoint(0, 0), m_wndGrip.m_size), owner, 0);
    if (created) {
        SetSizeGripShape(bTriangular);
        SetSizeGripBkMode(bTransparent ? TRANSPARENT : OPAQUE);
        m_nShowCount = bVisible ? 1 : 0;
        UpdateSizeGrip();
    }
    return created;
}

void CResizableGrip::UpdateSizeGrip()
{
    CWnd* owner = GetResizableWnd();
    if (!m_wndGrip.GetSafeHwnd() || !owner)
        return;
    CRect client;
    owner->GetClientRect(&client);
    m_wndGrip.SetWindowPos(&CWnd::wndBottom, client.right - m_wndGrip.m_size.cx, client.bottom - m_wndGrip.m_size.cy,
                           0, 0, SWP_NOSIZE | SWP_NOACTIVATE | (IsSizeGripVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CResizableGrip::ShowSizeGrip(DWORD* pStatus, DWORD dwMask)
{
    if (pStatus && !(*pStatus & dwMask)) {
        ++m_nShowCount;
        *pStatus |= dwMask;
    }
}

void CResizableGrip::HideSizeGrip(DWORD* pStatus, DWORD dwMask)
{
    if (pStatus && (*pStatus & dwMask)) {
        --m_nShowCount;
        *pStatus &= ~dwMask;
    }
}

BOOL CResizableGrip::SetSizeGripBkMode(int nBkMode)
{
    if (!m_wndGrip.GetSafeHwnd())
        return FALSE;
    if (nBkMode == TRANSPARENT)
        m_wndGrip.SetTransparency(TRUE);
    else if (nBkMode == OPAQUE)
        m_wndGrip.SetTransparency(FALSE);
    else
        return FALSE;
    return TRUE;
}

void CResizableGrip::SetSizeGripShape(BOOL bTriangular) { m_wndGrip.SetTriangularShape(bTriangular); }

// ------------------------------------------------------------------ state

CResizableState::CResizableState(const CResizableState& other)
    : m_pStateBag(other.m_pStateBag),
      m_sRegPath(other.m_sRegPath),
      m_bRectOnly(other.m_bRectOnly),
      m_bCreatePropertiesOnly(other.m_bCreatePropertiesOnly)
{
}

CResizableState& CResizableState::operator=(const CResizableState& other)
{
    m_pStateBag = other.m_pStateBag;
    m_sRegPath = other.m_sRegPath;
    m_bRectOnly = other.m_bRectOnly;
    m_bCreatePropertiesOnly = other.m_bCreatePropertiesOnly;
    return *this;
}

CResizableState::~CResizableState() = default;

BOOL CResizableState::InitInfoBag()
{
    if (m_sRegPath.IsEmpty())
        return FALSE;
    m_pStateBag = new CQorPropertyBag(kStateRootId, L"ResizableState");
    if (m_bCreatePropertiesOnly)
        return TRUE;
    boost::intrusive_ptr<CQorPropertyBag> settings(new CQorPropertyBag(kWindowSettingsId, L"WindowSettings"));
    m_pStateBag->AddSubSection(settings.get(), 0x7FFFFFFF);
    static const struct {
        int id;
        const wchar_t* name;
    } kProperties[] = {{kLeft, L"Left"},     {kTop, L"Top"},         {kRight, L"Right"},
                       {kBottom, L"Bottom"}, {kCmdShow, L"CmdShow"}, {kFlags, L"Flags"}};
    for (const auto& p : kProperties) {
        boost::intrusive_ptr<CQorProperty> property(new CQorProperty(p.id, nullptr, p.name));
        if (settings->AddProperty(property.get(), 0x7FFFFFFF) < 0)
            return FALSE;
    }
    return TRUE;
}

namespace {

void SetIntProperty(CQorPropertyBag* section, int id, int value)
{
    if (CQorProperty* p = section->FindProperty(id))
        p->SetPropValue(boost::intrusive_ptr<CQorValue>(new CQorValueSimple(value)));
}

void SetDwordProperty(CQorPropertyBag* section, int id, DWORD value)
{
    if (CQorProperty* p = section->FindProperty(id))
        p->SetPropValue(boost::intrusive_ptr<CQorValue>(new CQorValueSimple(static_cast<unsigned int>(value))));
}

}  // namespace

BOOL CResizableState::SaveWindowInfo()
{
    if (m_sRegPath.IsEmpty() || (!m_pStateBag && !InitInfoBag()))
        return FALSE;
    if (m_bCreatePropertiesOnly)
        return RegSaveQorPropertyBag(m_pStateBag.get(), m_sRegPath, nullptr, nullptr).IsSuccess() ? TRUE : FALSE;
    CQorPropertyBag* settings = m_pStateBag->FindSubSection(kWindowSettingsId);
    CWnd* wnd = GetResizableWnd();
    if (!settings || !wnd || !wnd->GetSafeHwnd())
        return FALSE;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!wnd->GetWindowPlacement(&wp))
        return FALSE;
    CRect rect(wp.rcNormalPosition);
    if (m_bRectOnly)
        wnd->GetWindowRect(&rect);
    SetIntProperty(settings, kLeft, rect.left);
    SetIntProperty(settings, kTop, rect.top);
    SetIntProperty(settings, kRight, rect.right);
    SetIntProperty(settings, kBottom, rect.bottom);
    if (!m_bRectOnly) {
        SetDwordProperty(settings, kCmdShow, wp.showCmd);
        SetDwordProperty(settings, kFlags, wp.flags);
    }
    return RegSaveQorPropertyBag(m_pStateBag.get(), m_sRegPath, nullptr, nullptr).IsSuccess() ? TRUE : FALSE;
}

BOOL CResizableState::PlaceWindowRect(CWnd* pWnd, CRect rect, UINT flags)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    rect.NormalizeRect();
    // The window's own minimum when it sets one.
    MINMAXINFO mmi{};
    const POINT preset{::GetSystemMetrics(SM_CXMINTRACK), ::GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMinTrackSize = preset;
    pWnd->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    CSize minimum(50, 20);
    if (mmi.ptMinTrackSize.x != preset.x || mmi.ptMinTrackSize.y != preset.y)
        minimum = CSize(mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
    if (rect.Width() < minimum.cx)
        rect.right = rect.left + minimum.cx;
    if (rect.Height() < minimum.cy)
        rect.bottom = rect.top + minimum.cy;
    const int screenW = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), screenH = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (rect.right > screenW)
        rect.OffsetRect(screenW - rect.right, 0);
    if (rect.bottom > screenH)
        rect.OffsetRect(0, screenH - rect.bottom);
    if (rect.left < 0)
        rect.OffsetRect(-rect.left, 0);
    if (rect.top < 0)
        rect.OffsetRect(0, -rect.top);
    return pWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags | SWP_NOOWNERZORDER);
}

BOOL CResizableState::LoadWindowInfo()
{
    if (m_sRegPath.IsEmpty())
        return FALSE;
    m_pStateBag = RegLoadQorPropertyBag(m_sRegPath, nullptr, nullptr);
    CWnd* wnd = GetResizableWnd();
    const UINT plainFlags = m_bRectOnly ? (SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER) : SWP_NOACTIVATE;
    if (!m_pStateBag) {
        if (wnd && wnd->GetSafeHwnd()) {
            CRect current;
            wnd->GetWindowRect(&current);
            PlaceWindowRect(wnd, current, plainFlags);
            wnd->CenterWindow();
        }
        return FALSE;
    }
    if (m_bCreatePropertiesOnly)
        return TRUE;
    if (!wnd || !wnd->GetSafeHwnd())
        return FALSE;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!wnd->GetWindowPlacement(&wp))
        return FALSE;
    CQorPropertyBag* settings = m_pStateBag->FindSubSection(kWindowSettingsId);
    if (!settings)
        return FALSE;
    CRect rect(wp.rcNormalPosition);
    settings->GetIntValue(kLeft, reinterpret_cast<int&>(rect.left));
    settings->GetIntValue(kTop, reinterpret_cast<int&>(rect.top));
    settings->GetIntValue(kRight, reinterpret_cast<int&>(rect.right));
    settings->GetIntValue(kBottom, reinterpret_cast<int&>(rect.bottom));
    DWORD cmdShow = wp.showCmd, flags = wp.flags;
    settings->GetDWORDValue(kCmdShow, cmdShow);
    settings->GetDWORDValue(kFlags, flags);
    if ((cmdShow & 3) == 3) {
        PlaceWindowRect(wnd, rect, SWP_NOSENDCHANGING | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
        wnd->PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return TRUE;
    }
    return PlaceWindowRect(wnd, rect, plainFlags);
}

// ----------------------------------------------------------------- dialog

BEGIN_MESSAGE_MAP(CResizableDialog, CDialog)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CResizableDialog::CResizableDialog() = default;
CResizableDialog::CResizableDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}
CResizableDialog::CResizableDialog(const wchar_t* lpszTemplateName, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd)
{
}
CResizableDialog::~CResizableDialog() = default;

int CResizableDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    const bool child = (GetStyle() & WS_CHILD) != 0;
    if (!child) {
        CRect client;
        GetClientRect(&client);
        ModifyStyle(DS_MODALFRAME, WS_POPUP | WS_THICKFRAME);
        CRect window = client;
        CalcWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        GetWindowRect(&window);
        SetMinTrackSize(window.Size());
    }
    return CreateSizeGrip(!child, TRUE, FALSE) ? 0 : -1;
}

void CResizableDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MAXSHOW || nType == SIZE_MAXHIDE)
        return;
    if (nType == SIZE_MAXIMIZED)
        HideSizeGrip(&m_dwGripTempState);
    else
        ShowSizeGrip(&m_dwGripTempState);
    UpdateSizeGrip();
    ArrangeLayout();
}

void CResizableDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) { MinMaxInfo(lpMMI); }

BOOL CResizableDialog::OnEraseBkgnd(CDC* pDC)
{
    EraseBackground(pDC);
    return TRUE;
}

void CResizableDialog::OnDestroy()
{
    if (m_bEnableSaveRestore)
        SaveWindowInfo();
    RemoveAllAnchors();
    CDialog::OnDestroy();
}

void CResizableDialog::EnableSaveRestore(const wchar_t* pszPath, BOOL bRectOnly)
{
    if (pszPath)
        SetRegistryPath(pszPath);
    m_bEnableSaveRestore = TRUE;
    SetRectOnly(bRectOnly);
    LoadWindowInfo();
}
