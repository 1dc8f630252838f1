#pragma once
// A window (form view or resizable dialog) scrolled by two scroll-bar
// controls of its own rather than window scroll bars: the derived class says
// what range, page and position each direction has and reacts to changes;
// keys, the wheel and zoom keys are handled here.
#include <algorithm>
#include <memory>

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"

inline constexpr UINT WM_POPUP_HOLDER_CLOSED = 2155;

template <class TBase, class TScrollBar>
class CQorScrollWndBase : public TBase {
public:
    template <class... Args>
    explicit CQorScrollWndBase(Args&&... args) : TBase(std::forward<Args>(args)...)
    {
    }

    // Range, page and position of each direction; none by default.
    virtual void GetHScrollInfo(int& range, int& page, int& position) { range = page = position = 0; }
    virtual void GetVScrollInfo(int& range, int& page, int& position) { range = page = position = 0; }
    // After a change of the position: 0 horizontal, 1 vertical.
    virtual void OnScrollPosChanged(int) {}
    virtual void RefreshScrollView()
    {
        int range = 0, page = 0, position = 0;
        if (m_wndHScroll.GetSafeHwnd()) {
            GetHScrollInfo(range, page, position);
            ApplyScrollInfo(m_wndHScroll, range, page, position);
        }
        if (m_wndVScroll.GetSafeHwnd()) {
            GetVScrollInfo(range, page, position);
            ApplyScrollInfo(m_wndVScroll, range, page, position);
        }
    }
    virtual int ZoomIn() { return 0; }
    virtual int ZoomOut() { return 0; }
    virtual int ZoomReset() { return 0; }
    virtual int HandleKeyDown(UINT key)
    {
        const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        switch (key) {
        case VK_PRIOR: return Scroll(1, SB_PAGEUP);
        case VK_NEXT: return Scroll(1, SB_PAGEDOWN);
        case VK_END: return control ? Scroll(1, SB_BOTTOM) : Scroll(0, SB_BOTTOM);
        case VK_HOME: return control ? Scroll(1, SB_TOP) : Scroll(0, SB_TOP);
        case VK_LEFT: return Scroll(0, SB_LINEUP);
        case VK_RIGHT: return Scroll(0, SB_LINEDOWN);
        case VK_UP: return Scroll(1, SB_LINEUP);
        case VK_DOWN: return Scroll(1, SB_LINEDOWN);
        case VK_MULTIPLY: return Zoomed(ZoomReset());
        case VK_ADD: return Zoomed(ZoomIn());
        case VK_SUBTRACT: return Zoomed(ZoomOut());
        default: return FALSE;
        }
    }

    // The window's own bar of a direction while it has a window, else none
    // (the window layer has no scroll-bar controls of a window otherwise).
    virtual CScrollBar* GetScrollBarCtrl(int bar) const
    {
        if (bar == SB_HORZ && m_wndHScroll.GetSafeHwnd())
            return const_cast<TScrollBar*>(&m_wndHScroll);
        if (bar == SB_VERT && m_wndVScroll.GetSafeHwnd())
            return const_cast<TScrollBar*>(&m_wndVScroll);
        return nullptr;
    }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_wndToolTip.GetSafeHwnd())
            m_wndToolTip.RelayEvent(pMsg);
        if (pMsg->message == WM_KEYDOWN && HandleKeyDown(static_cast<UINT>(pMsg->wParam)))
            return TRUE;
        return TBase::PreTranslateMessage(pMsg);
    }

    TScrollBar m_wndHScroll;
    TScrollBar m_wndVScroll;
    CToolTipCtrl m_wndToolTip;
    std::unique_ptr<CWnd> m_pZoomPopup;
    int m_nHLineStep = 1;
    int m_nVLineStep = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_HSCROLL:
        case WM_VSCROLL: {
            const int direction = message == WM_HSCROLL ? 0 : 1;
            TScrollBar& own = direction ? m_wndVScroll : m_wndHScroll;
            if (own.GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == own.GetSafeHwnd() && own.IsWindowEnabled()) {
                if (MoveBar(own, direction, LOWORD(wParam), static_cast<short>(HIWORD(wParam))))
                    OnScrollPosChanged(direction);
                return 0;
            }
            break;
        }
        case WM_MOUSEWHEEL:
            if (m_wndVScroll.GetSafeHwnd() && m_wndVScroll.IsWindowEnabled()) {
                const int steps = static_cast<short>(HIWORD(wParam)) / 120;
                const int before = m_wndVScroll.GetScrollPos();
                m_wndVScroll.SetScrollPos(before - steps * m_nVLineStep * 2);
                if (m_wndVScroll.GetScrollPos() != before)
                    OnScrollPosChanged(1);
            }
            return 0;
        case WM_DESTROY:
        case WM_POPUP_HOLDER_CLOSED:
            CloseZoomPopup();
            break;
        default:
            break;
        }
        return TBase::WindowProc(message, wParam, lParam);
    }

    void CloseZoomPopup()
    {
        if (m_pZoomPopup && m_pZoomPopup->GetSafeHwnd())
            m_pZoomPopup->DestroyWindow();
        m_pZoomPopup.reset();
    }

private:
    static void ApplyScrollInfo(TScrollBar& bar, int range, int page, int position)
    {
        if (range < 1) {
            bar.EnableWindow(FALSE);
            return;
        }
        bar.EnableWindow(TRUE);
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nPage = static_cast<UINT>(std::max(1, page));
        si.nMax = range + static_cast<int>(si.nPage) - 1;
        si.nPos = position;
        bar.SetScrollInfo(&si, TRUE);
    }

    // Moves a bar by a scroll code; whether its position changed.
    bool MoveBar(TScrollBar& bar, int direction, UINT code, int thumb)
    {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        bar.GetScrollInfo(&si, SIF_ALL);
        const int step = direction ? m_nVLineStep : m_nHLineStep;
        int position = si.nPos;
        switch (code) {
        case SB_LINEUP: position -= step; break;
        case SB_LINEDOWN: position += step; break;
        case SB_PAGEUP: position -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: position += static_cast<int>(si.nPage); break;
        case SB_THUMBPOSITION: position = thumb; break;
        case SB_THUMBTRACK: position = si.nTrackPos; break;
        case SB_TOP: position = si.nMin; break;
        case SB_BOTTOM: position = si.nMax; break;
        default: return false;
        }
        bar.SetScrollPos(position);
        return bar.GetScrollPos() != si.nPos;
    }

    int Scroll(int direction, UINT code)
    {
        TScrollBar& bar = direction ? m_wndVScroll : m_wndHScroll;
        if (!bar.GetSafeHwnd() || !bar.IsWindowEnabled())
            return FALSE;
        if (MoveBar(bar, direction, code, 0))
            OnScrollPosChanged(direction);
        return TRUE;
    }

    int Zoomed(int changed)
    {
        if (changed)
            RefreshScrollView();
        return TRUE;
    }
};
