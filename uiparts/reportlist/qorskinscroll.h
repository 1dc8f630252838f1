#pragma once
// Themed scroll bars for windows that draw their own (list views): the
// window is wrapped in a frame that clips away its native bars and shows two
// kit scroll bars in their place, kept in step with the native ones.
//
// parent -> frame "SkinScrollBarFrame" (the window's place and control id)
//        -> clipping window "LIMIT" -> the wrapped window;
// the two kit bars are further children of the frame. The wrapped window's
// user data holds the frame and its window procedure is the frame's hook.
#include "platform/ui/extcontrols.h"
#include "platform/ui/listctrl.h"

// Posted by the hook to the frame after the wrapped window's bars were laid
// out: wParam = its WS_VSCROLL bit, lParam = its WS_EX_LEFTSCROLLBAR bit.
inline constexpr UINT WM_QOR_SKINSCROLL_DESTMOVE = 0x464;

class CQorSkinScrollWnd : public CWnd {
    DECLARE_DYNCREATE(CQorSkinScrollWnd)
public:
    CQorSkinScrollWnd();
    ~CQorSkinScrollWnd() override;

    // Wraps the window (always 1 once the frame is made, 0 when it cannot be).
    int SkinWindow(CWnd* pWnd);

    CExtScrollBar& HorzBar() { return m_sbHorz; }
    CExtScrollBar& VertBar() { return m_sbVert; }
    CWnd& LimitWnd() { return m_wndLimit; }
    // The wrapped window (the clipping window's first child).
    HWND WrappedHwnd() const;
    int BarWidth() const { return m_nScrollWid; }

    void OnSize(UINT nType, int cx, int cy);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnDestMove(WPARAM wParam, LPARAM lParam);

    static constexpr UINT kLimitId = 1023;
    static constexpr UINT kHorzBarId = 1024;
    static constexpr UINT kVertBarId = 1025;
    static constexpr UINT_PTR kSyncTimer = 100;

protected:
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    int m_nScrollWid = 16;
    CExtScrollBar m_sbHorz;
    CExtScrollBar m_sbVert;
    CWnd m_wndLimit;
    BOOL m_bOp = FALSE;
    WNDPROC m_funOldProc = nullptr;

    static LRESULT HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The kit bars take the native bars' information.
    void CopyScrollInfo(int nBar, bool bEnableByRange);
    // Places and shows the kit bars where the native ones are, then posts
    // the clipping window's placement.
    void LayoutBars();
    void OnScroll(UINT message, UINT nSBCode, UINT nPos);
};

// Wraps the window; the frame deletes itself when its window goes.
CQorSkinScrollWnd* SkinWndScroll(CWnd* pWnd);

// A list that understands the thumb drags the kit bars forward to it.
class CQorSkinListCtrlBase : public CListCtrl {
public:
    CQorSkinListCtrlBase() = default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A list that wraps itself when it is created or a dialog item is attached.
class CQorSkinListCtrl : public CQorSkinListCtrlBase {
public:
    CQorSkinListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    CQorSkinScrollWnd* GetSkinFrame() const { return m_pSkinFrame; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CQorSkinScrollWnd* m_pSkinFrame = nullptr;
};
