#pragma once
// The kit's window wrapper templates and mix-ins, over any window class of
// the layer:
//  - CExtNcFrameImpl and CExtNCW<T>: the themed non-client frame. The
//    toolkit draws caption and border; what stays is the order in which the
//    frame part sees messages (filter, before, after the window's own
//    procedure), its minimum/maximum tracking hook and its share of
//    PreSubclassWindow, PostNcDestroy and CalcWindowRect.
//  - CExtWA<T>: children anchored to the window's client area.
//  - CExtWS<T>: saved and restored placement, tracking limits and the size
//    gripper (CExtWSGripper).
//  - CExtAFV<T>: the form-view layer; nothing of it differs from the base here.
//  - CExtHookSpy: a mix-in offered every message the GUI thread's loop takes
//    before PreTranslateMessage while it is registered.
#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/wnd.h"

class CExtNcFrameImpl {
public:
    CExtNcFrameImpl() = default;
    virtual ~CExtNcFrameImpl() = default;
    CExtNcFrameImpl(const CExtNcFrameImpl&) = delete;
    CExtNcFrameImpl& operator=(const CExtNcFrameImpl&) = delete;

    // The window the frame belongs to.
    virtual HWND NcFrameImpl_OnQueryHWND() = 0;
    // Whether the themed frame is in use; without it only the window's own
    // procedure runs.
    virtual bool NcFrameImpl_IsSupported() const { return m_bNcFrameImpl_Enabled; }
    // May consume a message before anything else sees it (TRUE: lResult is
    // the answer). Nothing is consumed here.
    virtual bool NcFrameImpl_FilterWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    // May answer a message instead of the window's own procedure:
    // WM_GETMINMAXINFO goes to NcFrameImpl_GetMinMaxInfo, and when that took
    // the structure the window never sees the message.
    virtual bool NcFrameImpl_PreWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs after the window's own procedure while the window still exists.
    virtual void NcFrameImpl_PostWindowProc(LRESULT& lResult, UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE when it filled the tracking limits itself. The toolkit's frame
    // needs no limits of its own, so nothing is taken here.
    virtual bool NcFrameImpl_GetMinMaxInfo(LPMINMAXINFO pMMI);
    virtual void NcFrameImpl_PreSubclassWindow() {}
    virtual void NcFrameImpl_PostNcDestroy() {}
    // The window rectangle around a client rectangle (the window's styles
    // decide the border, as for any window).
    virtual void NcFrameImpl_CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType);

    bool m_bNcFrameImpl_Enabled = true;
};

// A window class T with the kit's non-client frame.
template <class T>
class CExtNCW : public T, public CExtNcFrameImpl {
public:
    using T::T;
    CExtNCW() = default;

    HWND NcFrameImpl_OnQueryHWND() override { return this->m_hWnd; }

    void PreSubclassWindow() override
    {
        T::PreSubclassWindow();
        NcFrameImpl_PreSubclassWindow();
    }
    // The frame's part first: T's may delete the object.
    void PostNcDestroy() override
    {
        NcFrameImpl_PostNcDestroy();
        T::PostNcDestroy();
    }
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override
    {
        NcFrameImpl_CalcWindowRect(lpClientRect, nAdjustType);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const HWND hWnd = this->m_hWnd;
        LRESULT lResult = 0;
        if (NcFrameImpl_FilterWindowProc(lResult, message, wParam, lParam) || !::IsWindow(hWnd))
            return lResult;
        if (!NcFrameImpl_IsSupported())
            return T::WindowProc(message, wParam, lParam);
        if (NcFrameImpl_PreWindowProc(lResult, message, wParam, lParam))
            return lResult;
        lResult = T::WindowProc(message, wParam, lParam);
        // After WM_NCDESTROY the object may be gone: only the handle is read.
        if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == static_cast<CWnd*>(this))
            NcFrameImpl_PostWindowProc(lResult, message, wParam, lParam);
        return lResult;
    }
};

// The size gripper in the bottom-right corner of a resizable window.
class CExtWSGripper : public CScrollBar {
    DECLARE_DYNAMIC(CExtWSGripper)
public:
    CExtWSGripper() = default;
    // A gripper child of `pParentWnd` in its client area's bottom-right corner.
    BOOL Create(CWnd* pParentWnd, BOOL bVisible = TRUE);
    using CScrollBar::Create;
    // Back into the bottom-right corner of the parent's client area.
    void MoveToCorner();
};

namespace platform::ui {

class AnchorLayout;

// The anchors of one window's children (see AnchorLayout): started on the
// first anchor, arranged when the window's size changes.
class WindowAnchors {
public:
    WindowAnchors();
    ~WindowAnchors();
    WindowAnchors(const WindowAnchors&) = delete;
    WindowAnchors& operator=(const WindowAnchors&) = delete;

    bool Add(HWND parent, HWND child, CSize topLeft, CSize bottomRight);
    bool Remove(HWND child);
    void RemoveAll();
    void Arrange();
    // Starts over from the parent's present client size (no anchors).
    void Reset(HWND parent);

private:
    std::unique_ptr<AnchorLayout> m_layout;
    HWND m_parent = nullptr;
};

// A window's rectangle (and whether it was maximised) kept in the registry
// under HKEY_CURRENT_USER\<ProfileRoot()>\<section>, value <entry>.
bool SaveWindowPlacement(HWND hWnd, const CString& section, const CString& entry);
// Puts the saved rectangle back; a saved size below `minSize` (when given)
// grows back to it. False when nothing usable was saved.
bool LoadWindowPlacement(HWND hWnd, const CString& section, const CString& entry, const CSize* minSize,
                         bool bForceHideWindow);

// Placement saving, tracking limits and the size gripper of one window.
class WindowState {
public:
    void EnableSaveRestore(HWND hWnd, LPCWSTR pszSection, LPCWSTR pszEntry, bool bForceHideWindow);
    bool SaveWindowRect(HWND hWnd) const;
    bool LoadWindowRect(HWND hWnd, bool bForceHideWindow) const;
    bool IsSaveRestoreEnabled() const { return m_saveRestore; }
    // Applies the limits that were set.
    void GetMinMaxInfo(MINMAXINFO* pMMI) const;
    // The gripper of a window with a sizing border (made on creation).
    void CreateGripper(CWnd* pWnd);
    void ShowSizeGrip(HWND hWnd, BOOL bShow);
    BOOL IsSizeGripVisible() const;
    // After a size change: the gripper follows the corner, hidden while maximised.
    void OnSize(HWND hWnd, UINT nType);

    CSize m_minTrack;
    CSize m_maxTrack;
    bool m_useMinTrack = false;
    bool m_useMaxTrack = false;

private:
    CExtWSGripper m_gripper;
    BOOL m_showGrip = TRUE;
    CString m_section;
    CString m_entry;
    bool m_saveRestore = false;
};

// Gives the kit's control classes to the children of `parent` that still
// carry the layer's own object (buttons, check boxes, radio buttons, group
// boxes, edits, combo boxes, text labels); a child a caller attached its own
// object to is left alone. The number of children changed.
int SubclassKitControls(HWND parent);

}  // namespace platform::ui

// A window whose children keep their place relative to its client area:
// each edge moves by its percentage of the size change ((-1, -1) keeps the
// control's size).
template <class T>
class CExtWA : public T {
public:
    using T::T;
    CExtWA() = default;

    BOOL AddAnchor(UINT nDlgCtrlID, const CSize& anchorLeftTop, const CSize& anchorRightBottom = CSize(-1, -1))
    {
        HWND h = ::GetDlgItem(this->m_hWnd, static_cast<int>(nDlgCtrlID));
        return h ? AddAnchor(h, anchorLeftTop, anchorRightBottom) : FALSE;
    }
    BOOL AddAnchor(HWND hWnd, const CSize& anchorLeftTop, const CSize& anchorRightBottom = CSize(-1, -1))
    {
        return m_anchors.Add(this->m_hWnd, hWnd, anchorLeftTop, anchorRightBottom) ? TRUE : FALSE;
    }
    // (left, top, right, bottom) in percent.
    BOOL AddAnchor(UINT nDlgCtrlID, const CRect& rcAnchor)
    {
        return AddAnchor(nDlgCtrlID, CSize(rcAnchor.left, rcAnchor.top), CSize(rcAnchor.right, rcAnchor.bottom));
    }
    BOOL AddAnchor(HWND hWnd, const CRect& rcAnchor)
    {
        return AddAnchor(hWnd, CSize(rcAnchor.left, rcAnchor.top), CSize(rcAnchor.right, rcAnchor.bottom));
    }
    BOOL RemoveAnchor(UINT nDlgCtrlID)
    {
        HWND h = ::GetDlgItem(this->m_hWnd, static_cast<int>(nDlgCtrlID));
        return h && m_anchors.Remove(h) ? TRUE : FALSE;
    }
    BOOL RemoveAnchor(HWND hWnd) { return m_anchors.Remove(hWnd) ? TRUE : FALSE; }
    void RemoveAllAnchors() { m_anchors.RemoveAll(); }
    void ArrangeLayout(int = -1, int = -1) { m_anchors.Arrange(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const HWND hWnd = this->m_hWnd;
        LRESULT r = T::WindowProc(message, wParam, lParam);
        if (message == WM_SIZE && wParam != SIZE_MINIMIZED && ::IsWindow(hWnd))
            m_anchors.Arrange();
        return r;
    }

private:
    platform::ui::WindowAnchors m_anchors;
};

// A window that keeps its placement under a profile section, has tracking
// limits and a size gripper when it has a sizing border. The second
// parameter is a timer id the kit keeps for the window; no timer runs here.
template <class T, UINT nReservedTimerID = 301>
class CExtWS : public T {
public:
    using T::T;
    CExtWS() = default;

    // Restores the window rectangle saved under (section, entry) now and
    // saves it when the window is destroyed.
    void EnableSaveRestore(LPCWSTR pszSection, LPCWSTR pszEntry, bool bForceHideWindow = false)
    {
        m_state.EnableSaveRestore(this->m_hWnd, pszSection, pszEntry, bForceHideWindow);
    }
    bool SaveWindowRect() const { return m_state.SaveWindowRect(this->m_hWnd); }
    bool LoadWindowRect(bool bForceHideWindow = false) { return m_state.LoadWindowRect(this->m_hWnd, bForceHideWindow); }

    void SetMinTrackSize(const CSize& size)
    {
        m_state.m_minTrack = size;
        m_state.m_useMinTrack = true;
    }
    void SetMaxTrackSize(const CSize& size)
    {
        m_state.m_maxTrack = size;
        m_state.m_useMaxTrack = true;
    }
    void ResetMinTrackSize() { m_state.m_useMinTrack = false; }
    void ResetMaxTrackSize() { m_state.m_useMaxTrack = false; }
    CSize GetMinTrackSize() const { return m_state.m_minTrack; }
    CSize GetMaxTrackSize() const { return m_state.m_maxTrack; }

    void ShowSizeGrip(BOOL bShow = TRUE) { m_state.ShowSizeGrip(this->m_hWnd, bShow); }
    BOOL IsSizeGripVisible() const { return m_state.IsSizeGripVisible(); }

    // The kit's control classes for the children still carrying the layer's
    // own objects.
    void SubclassChildControls() { platform::ui::SubclassKitControls(this->m_hWnd); }

    static constexpr UINT kReservedTimerID = nReservedTimerID;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const HWND hWnd = this->m_hWnd;
        if (message == WM_DESTROY)
            m_state.SaveWindowRect(hWnd);
        LRESULT r = T::WindowProc(message, wParam, lParam);
        if (!::IsWindow(hWnd))
            return r;
        switch (message) {
        case WM_CREATE:
            if (r != -1)
                m_state.CreateGripper(this);
            break;
        case WM_GETMINMAXINFO:
            m_state.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_SIZE:
            m_state.OnSize(hWnd, static_cast<UINT>(wParam));
            break;
        default:
            break;
        }
        return r;
    }

private:
    platform::ui::WindowState m_state;
};

// The form-view layer of the kit (focus and background follow the base here).
template <class T>
class CExtAFV : public T {
public:
    using T::T;
    CExtAFV() = default;
};

// While registered, sees every message the GUI thread's loop takes (input,
// posted and thread messages alike) before PreTranslateMessage does.
class CExtHookSpy {
public:
    CExtHookSpy() = default;
    virtual ~CExtHookSpy();
    CExtHookSpy(const CExtHookSpy&) = delete;
    CExtHookSpy& operator=(const CExtHookSpy&) = delete;

    // Spies hear in the order they registered; registering twice changes nothing.
    bool HookSpyRegister();
    void HookSpyUnregister();
    bool HookSpyIsRegistered() const;

    // TRUE eats the message: nothing else sees it.
    virtual bool HookSpyPreTranslateMessage(MSG* pMSG);

    // Offers the message to the registered spies of the calling thread; TRUE
    // when one ate it.
    static bool HookSpyDispatch(MSG* pMSG);
};
