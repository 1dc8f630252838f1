// The kit's wrapper templates: the non-client frame's hooks, anchors,
// placement keeping with the size gripper, child-control subclassing and
// the hook spies.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>
#include <vector>

#include "internal.h"
#include "platform/registry.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/profuis.h"

using namespace platform::ui::detail;

// --- the non-client frame
bool CExtNcFrameImpl::NcFrameImpl_FilterWindowProc(LRESULT&, UINT, WPARAM, LPARAM) { return false; }

bool CExtNcFrameImpl::NcFrameImpl_PreWindowProc(LRESULT& lResult, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO && lParam && NcFrameImpl_GetMinMaxInfo(reinterpret_cast<LPMINMAXINFO>(lParam))) {
        lResult = 0;
        return true;
    }
    return false;
}

void CExtNcFrameImpl::NcFrameImpl_PostWindowProc(LRESULT&, UINT, WPARAM, LPARAM) {}

bool CExtNcFrameImpl::NcFrameImpl_GetMinMaxInfo(LPMINMAXINFO) { return false; }

void CExtNcFrameImpl::NcFrameImpl_CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    if (CWnd* wnd = CWnd::FromHandlePermanent(NcFrameImpl_OnQueryHWND()))
        wnd->CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

// --- the size gripper
IMPLEMENT_DYNAMIC(CExtWSGripper, CScrollBar)

BOOL CExtWSGripper::Create(CWnd* pParentWnd, BOOL bVisible)
{
    if (!pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    CRect client;
    pParentWnd->GetClientRect(&client);
    int w = ::GetSystemMetrics(SM_CXVSCROLL), h = ::GetSystemMetrics(SM_CYHSCROLL);
    return CScrollBar::Create(WS_CHILD | SBS_SIZEGRIP | (bVisible ? WS_VISIBLE : 0),
                              CRect(client.right - w, client.bottom - h, client.right, client.bottom), pParentWnd, 0);
}

void CExtWSGripper::MoveToCorner()
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    CRect client, own;
    ::GetClientRect(parent, &client);
    GetWindowRect(&own);
    SetWindowPos(nullptr, client.right - own.Width(), client.bottom - own.Height(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace platform::ui {

// --- anchors
WindowAnchors::WindowAnchors() = default;
WindowAnchors::~WindowAnchors() = default;

void WindowAnchors::Reset(HWND parent)
{
    if (!m_layout)
        m_layout = std::make_unique<AnchorLayout>();
    m_layout->Reset(parent);
    m_parent = parent;
}

bool WindowAnchors::Add(HWND parent, HWND child, CSize topLeft, CSize bottomRight)
{
    // The layout starts from the client size at the first anchor, so
    // controls placed before it keep their places.
    if (!m_layout || m_parent != parent)
        Reset(parent);
    return m_layout->Add(child, topLeft, bottomRight);
}

bool WindowAnchors::Remove(HWND child) { return m_layout && m_layout->Remove(child); }

void WindowAnchors::RemoveAll()
{
    if (m_layout)
        m_layout->RemoveAll();
}

void WindowAnchors::Arrange()
{
    if (m_layout)
        m_layout->Arrange();
}

// --- placement, limits and the gripper
void WindowState::EnableSaveRestore(HWND hWnd, LPCWSTR pszSection, LPCWSTR pszEntry, bool bForceHideWindow)
{
    m_section = pszSection ? pszSection : L"";
    m_entry = pszEntry ? pszEntry : L"";
    m_saveRestore = !m_section.IsEmpty() && !m_entry.IsEmpty();
    if (m_saveRestore)
        LoadWindowRect(hWnd, bForceHideWindow);
}

bool SaveWindowPlacement(HWND hWnd, const CString& section, const CString& entry)
{
    if (!::IsWindow(hWnd))
        return false;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(hWnd, &wp))
        return false;
    CString value;
    value.Format(L"%d,%d,%d,%d,%u", wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                 wp.rcNormalPosition.bottom, wp.showCmd);
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, ProfileRoot() + L"\\" + section, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                         nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = ::RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                             static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool LoadWindowPlacement(HWND hWnd, const CString& section, const CString& entry, const CSize* minSize,
                         bool bForceHideWindow)
{
    if (!::IsWindow(hWnd))
        return false;
    wchar_t buffer[128] = L"";
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (::RegGetValue(HKEY_CURRENT_USER, ProfileRoot() + L"\\" + section, entry, RRF_RT_REG_SZ, &type, buffer,
                      &size) != ERROR_SUCCESS)
        return false;
    int l = 0, t = 0, r = 0, b = 0;
    unsigned show = SW_SHOWNORMAL;
    // A damaged value is ignored rather than giving the window no size.
    if (std::swscanf(buffer, L"%d,%d,%d,%d,%u", &l, &t, &r, &b, &show) < 4 || r <= l || b <= t)
        return false;
    // A saved size below the minimum (an older, smaller template) grows back.
    if (minSize) {
        r = std::max(r, l + static_cast<int>(minSize->cx));
        b = std::max(b, t + static_cast<int>(minSize->cy));
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.rcNormalPosition = RECT{l, t, r, b};
    wp.showCmd = bForceHideWindow ? SW_HIDE : (show == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    bool child = (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) != 0;
    if (child || (!::IsWindowVisible(hWnd) && wp.showCmd != SW_SHOWMAXIMIZED)) {
        ::SetWindowPos(hWnd, nullptr, l, t, r - l, b - t, SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    return ::SetWindowPlacement(hWnd, &wp) != FALSE;
}

bool WindowState::SaveWindowRect(HWND hWnd) const
{
    return m_saveRestore && SaveWindowPlacement(hWnd, m_section, m_entry);
}

bool WindowState::LoadWindowRect(HWND hWnd, bool bForceHideWindow) const
{
    return m_saveRestore &&
           LoadWindowPlacement(hWnd, m_section, m_entry, m_useMinTrack ? &m_minTrack : nullptr, bForceHideWindow);
}

void WindowState::GetMinMaxInfo(MINMAXINFO* pMMI) const
{
    if (!pMMI)
        return;
    if (m_useMinTrack)
        pMMI->ptMinTrackSize = POINT{m_minTrack.cx, m_minTrack.cy};
    if (m_useMaxTrack)
        pMMI->ptMaxTrackSize = POINT{m_maxTrack.cx, m_maxTrack.cy};
}

void WindowState::CreateGripper(CWnd* pWnd)
{
    DWORD style = pWnd->GetStyle();
    if (m_gripper.m_hWnd || !(style & WS_THICKFRAME) || (style & WS_CHILD))
        return;
    m_gripper.Create(pWnd, m_showGrip);
}

void WindowState::ShowSizeGrip(HWND hWnd, BOOL bShow)
{
    m_showGrip = bShow;
    if (m_gripper.m_hWnd)
        m_gripper.ShowWindow(bShow && !::IsZoomed(hWnd) ? SW_SHOWNA : SW_HIDE);
}

BOOL WindowState::IsSizeGripVisible() const
{
    return m_gripper.m_hWnd && (m_gripper.GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

void WindowState::OnSize(HWND, UINT nType)
{
    if (!m_gripper.m_hWnd || nType == SIZE_MINIMIZED || nType == SIZE_MAXSHOW || nType == SIZE_MAXHIDE)
        return;
    m_gripper.ShowWindow(m_showGrip && nType != SIZE_MAXIMIZED ? SW_SHOWNA : SW_HIDE);
    m_gripper.MoveToCorner();
}

// --- kit controls for the children
namespace {

template <class T>
CWnd* Make() { return new T; }

// The kit class for a child, or null when it keeps the layer's object.
CWnd* KitObjectFor(const std::wstring& className, DWORD style, CWnd* current)
{
    auto is = [&](const wchar_t* name) { return ::wcscasecmp(className.c_str(), name) == 0; };
    auto already = [&](CRuntimeClass* kit) { return current && current->IsKindOf(kit); };
    if (is(L"Button")) {
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return already(RUNTIME_CLASS(CExtButton)) ? nullptr : Make<CExtButton>();
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return already(RUNTIME_CLASS(CExtCheckBox)) ? nullptr : Make<CExtCheckBox>();
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return already(RUNTIME_CLASS(CExtRadioButton)) ? nullptr : Make<CExtRadioButton>();
        case BS_GROUPBOX:
            return already(RUNTIME_CLASS(CExtGroupBox)) ? nullptr : Make<CExtGroupBox>();
        default:
            return nullptr;  // owner-drawn and other buttons draw themselves
        }
    }
    if (is(L"Edit"))
        return already(RUNTIME_CLASS(CExtEdit)) ? nullptr : Make<CExtEdit>();
    if (is(L"ComboBox"))
        return already(RUNTIME_CLASS(CExtComboBox)) ? nullptr : Make<CExtComboBox>();
    if (is(L"Static")) {
        DWORD type = style & SS_TYPEMASK;
        bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                    type == SS_LEFTNOWORDWRAP;
        return text && !already(RUNTIME_CLASS(CExtLabel)) ? Make<CExtLabel>() : nullptr;
    }
    return nullptr;
}

}  // namespace

int SubclassKitControls(HWND parent)
{
    if (!::IsWindow(parent))
        return 0;
    int changed = 0;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        WndState* s = State(child);
        // A caller's own object (DDX_Control, SubclassDlgItem) stays.
        if (!s || (s->object && !s->implicitObject))
            continue;
        CWnd* kit = KitObjectFor(s->className, static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE)), s->object);
        if (!kit)
            continue;
        // The layer deletes the object with the window, as it did its own.
        if (!AttachObject(child, kit, true)) {
            delete kit;
            continue;
        }
        kit->PreSubclassWindow();
        ++changed;
    }
    return changed;
}

}  // namespace platform::ui

// --- hook spies
namespace {

struct SpyEntry {
    CExtHookSpy* spy;
    DWORD thread;
};

std::mutex& SpyMutex()
{
    static std::mutex m;
    return m;
}

std::vector<SpyEntry>& Spies()
{
    static std::vector<SpyEntry> spies;
    return spies;
}

bool IsRegisteredLocked(const CExtHookSpy* spy)
{
    const auto& all = Spies();
    return std::any_of(all.begin(), all.end(), [spy](const SpyEntry& e) { return e.spy == spy; });
}

}  // namespace

CExtHookSpy::~CExtHookSpy() { HookSpyUnregister(); }

bool CExtHookSpy::HookSpyRegister()
{
    std::lock_guard<std::mutex> lock(SpyMutex());
    if (!IsRegisteredLocked(this))
        Spies().push_back(SpyEntry{this, ::GetCurrentThreadId()});
    return true;
}

void CExtHookSpy::HookSpyUnregister()
{
    std::lock_guard<std::mutex> lock(SpyMutex());
    auto& all = Spies();
    all.erase(std::remove_if(all.begin(), all.end(), [this](const SpyEntry& e) { return e.spy == this; }), all.end());
}

bool CExtHookSpy::HookSpyIsRegistered() const
{
    std::lock_guard<std::mutex> lock(SpyMutex());
    return IsRegisteredLocked(this);
}

bool CExtHookSpy::HookSpyPreTranslateMessage(MSG*) { return false; }

bool CExtHookSpy::HookSpyDispatch(MSG* pMSG)
{
    if (!pMSG)
        return false;
    const DWORD thread = ::GetCurrentThreadId();
    std::vector<CExtHookSpy*> hearing;
    {
        std::lock_guard<std::mutex> lock(SpyMutex());
        for (const SpyEntry& e : Spies())
            if (e.thread == thread)
                hearing.push_back(e.spy);
    }
    for (CExtHookSpy* spy : hearing) {
        // A spy may unregister (or destroy) another one while it hears.
        {
            std::lock_guard<std::mutex> lock(SpyMutex());
            if (!IsRegisteredLocked(spy))
                continue;
        }
        if (spy->HookSpyPreTranslateMessage(pMSG))
            return true;
    }
    return false;
}
