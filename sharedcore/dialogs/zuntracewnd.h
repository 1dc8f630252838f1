#pragma once
// "Log View": the program's own log lines as they are written, each in the
// colour of its level. A window log sink queues lines from any thread in a
// bounded queue (the logging thread only takes the queue's short lock and
// never waits on the window); the window drains it every 500 ms while it is
// visible and never holds more than kMaxLines lines.
#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/zunlogwnddataarray.h"
#include "platform/ui/frame.h"
#include "platform/ui/richedit.h"
#include "uiparts/controls/qorcontrolbars.h"

inline constexpr UINT ID_ZUN_TRACE_COPY_SELECTION = 18000;
inline constexpr UINT ID_ZUN_TRACE_CLEAR_CONTENT = 18001;
inline constexpr UINT IDR_ZUN_TRACE_TOOLBAR = 18003;

// The process-wide queue between the window log sink and the trace window:
// at most as many lines as the window shows; when the window falls behind,
// the oldest lines go.
CZunLogWndDataArray& GetZunTraceLines();

// A control bar that stays where it was put: no dragging, resizing,
// floating, closing, auto-hiding or re-docking while the flag is set.
template <class TBase>
class CNoRedockingControlBar : public TBase
{
public:
    bool m_bNoRedocking = false;

    bool IsRedockingAllowed() const { return !m_bNoRedocking; }

    bool OnConstructDockSiteControlBarPopupMenu(CExtPopupMenuWnd* pPopup) const override
    {
        return TBase::OnConstructDockSiteControlBarPopupMenu(pPopup) && !m_bNoRedocking;
    }
    bool _RowResizingIsEnabled() const override { return TBase::_RowResizingIsEnabled() && !m_bNoRedocking; }
    bool _RowRecalcingIsEnabled() const override { return TBase::_RowRecalcingIsEnabled() && !m_bNoRedocking; }
    bool _DraggingIsEnabled() const override { return TBase::_DraggingIsEnabled() && !m_bNoRedocking; }
    bool _CanDockToTabbedContainers() const override
    {
        return TBase::_CanDockToTabbedContainers() && !m_bNoRedocking;
    }
    bool _CanDockLTRB() const override { return TBase::_CanDockLTRB() && !m_bNoRedocking; }
    bool _FloatStateChangingIsEnabled() const override
    {
        return TBase::_FloatStateChangingIsEnabled() && !m_bNoRedocking;
    }
    bool _NcMenuButtonIsEnabled() const override { return TBase::_NcMenuButtonIsEnabled() && !m_bNoRedocking; }
    bool _ClosingIsEnabled() const override { return TBase::_ClosingIsEnabled() && !m_bNoRedocking; }
    bool _AutoHidingIsEnabled() const override { return TBase::_AutoHidingIsEnabled() && !m_bNoRedocking; }
};

class CZunTraceWnd : public CFrameWnd
{
public:
    inline static constexpr int kMaxLines = 2000;
    inline static constexpr int kFormatBuffer = 8192;
    inline static constexpr UINT_PTR kTimerID = 200;
    inline static constexpr UINT kTimerMs = 500;

    CZunTraceWnd();
    ~CZunTraceWnd() override;

    // The hidden "Log View" frame in the middle of the screen.
    int Create(CWnd* parent);

    void SetSelectionColor(COLORREF color);
    void ClearWindow();
    void StartTimerRefresh();
    void StopTimerRefresh();

    int GetLineCount() const { return m_nLines; }
    bool IsRefreshTimerRunning() const { return m_nTimer != 0; }
    CRichEditCtrl& GetRichEdit() { return m_wndRichEdit; }
    CExtControlBar& GetToolBar() { return m_wndToolBar; }
    bool IsFollowingEnd() const { return m_bFollowEnd; }
    // Drains the queue now, as the timer does.
    void RefreshNow();

    // One displayed line: "time tick -> level:writer|message" and its
    // colour; the text is cut to the formatting buffer.
    static void FormatMessageW(const CBasicLogLine& line, CString& text, COLORREF& color);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void AddMessage(const CString& text, COLORREF color);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnDestroy();
    void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnClearcontent();
    void OnUpdateClearcontent(CCmdUI* pCmdUI);
    void OnCopySelection();
    void OnUpdateCopySelection(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    CNoRedockingControlBar<CQorToolControlBar> m_wndToolBar;
    bool m_bRefreshing = false;
    bool m_bFollowEnd = false;
    CRichEditCtrl m_wndRichEdit;
    int m_nLines = 0;
    UINT_PTR m_nTimer = 0;
};
