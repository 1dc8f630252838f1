#pragma once
// Turns a host window into a two-pane splitter: the first pane fills the
// host; the second brings a splitter bar between them; bar and panes keep
// their proportions when the host is resized; the bar's place is kept in a
// settings bag under "Splitter_<bag id>". The host is given by the pure
// GetSplitterParent().
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "uiparts/splitters/qorsplitterbar.h"

class CQorSplitterEngine
{
public:
    // Control id of the bar the engine creates.
    static constexpr UINT kBarId = 35000;

    CQorSplitterEngine() = default;
    CQorSplitterEngine(const CQorSplitterEngine&) = delete;
    CQorSplitterEngine& operator=(const CQorSplitterEngine&) = delete;
    virtual ~CQorSplitterEngine();

    virtual CWnd* GetSplitterParent() = 0;
    virtual void Init(int vertical, int minMax);
    virtual int IsVertical() const { return m_nVertical; }
    virtual int IsMinMax() const { return m_nMinMax; }
    virtual BOOL AddPane(CWnd* pane, CQorSplitterBar::e_Pane_t position);
    virtual BOOL AddPane(UINT id, CQorSplitterBar::e_Pane_t position);
    virtual BOOL RemovePane(CWnd* pane);
    virtual void Resize();
    virtual BOOL _EngineLoad(boost::intrusive_ptr<CQorPropertyBag> bag);
    virtual BOOL _EngineSave(boost::intrusive_ptr<CQorPropertyBag> bag);
    virtual CQorSplitterBar* AllocSplitterBar();
    virtual void DestroyEngine();
    virtual void InitializeComponents(CRect&) {}
    virtual int GetDefaultPaneWidth(const CRect& rect) { return (rect.right - rect.left) / 2; }
    virtual int GetDefaultPaneHeight(const CRect& rect) { return (rect.bottom - rect.top) / 2; }

    BOOL HasPanes() const { return !m_panes.empty(); }
    BOOL HasBothPanes() const { return m_panes.size() == 2; }
    BOOL HasPane(CWnd* pane) const;
    CWnd* GetPane(CQorSplitterBar::e_Pane_t position) const { return m_pBar ? m_pBar->GetPane(position) : nullptr; }
    CWnd* GetPane_1() const { return m_panes.size() > 0 ? m_panes[0] : nullptr; }
    CWnd* GetPane_2() const { return m_panes.size() > 1 ? m_panes[1] : nullptr; }
    UINT GetBagID() const { return m_nBagID; }
    void SetBagID(UINT id) { m_nBagID = id; }
    void SetOwnsPanes(BOOL owns) { m_bOwnsPanes = owns; }
    void SetOrientation(CQorSplitterBar::e_Orientation_t side);
    void SetDrawingType(CQorSplitterBar::e_Draw_t type);
    void SetDrawColor(COLORREF color);
    CQorSplitterBar* GetSplitterBar() const { return m_pBar; }
    const CRect& GetLastClientRect() const { return m_lastClient; }
    void SetLastClientRect(const CRect& rect) { m_lastClient = rect; }

protected:
    CQorSplitterBar* m_pBar = nullptr;
    std::vector<CWnd*> m_panes;
    CRect m_lastClient{0, 0, 0, 0};
    int m_nVertical = 0;
    int m_nMinMax = 0;
    BOOL m_bOwnsPanes = TRUE;
    UINT m_nBagID = 0;
};
