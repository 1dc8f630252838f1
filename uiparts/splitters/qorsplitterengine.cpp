#include "uiparts/splitters/qorsplitterengine.h"

#include <algorithm>
#include <cmath>

#include "corevalues/services/qoruihelpers.h"

namespace {

bool IsNothing(const CRect& r) { return r.IsRectEmpty() || r.IsRectNull(); }

LONG Scale(LONG v, double factor) { return static_cast<LONG>(std::trunc(v * factor + 0.5)); }

}  // namespace

CQorSplitterEngine::~CQorSplitterEngine()
{
    delete m_pBar;
    m_pBar = nullptr;
}

void CQorSplitterEngine::Init(int vertical, int minMax)
{
    m_nVertical = vertical;
    m_nMinMax = minMax;
}

BOOL CQorSplitterEngine::HasPane(CWnd* pane) const
{
    return pane != nullptr && std::find(m_panes.begin(), m_panes.end(), pane) != m_panes.end();
}

CQorSplitterBar* CQorSplitterEngine::AllocSplitterBar()
{
    if (IsMinMax())
        return new CQorMinMaxSplitterBar(IsVertical());
    return new CQorSplitterBar(IsVertical());
}

BOOL CQorSplitterEngine::AddPane(UINT id, CQorSplitterBar::e_Pane_t position)
{
    CWnd* host = GetSplitterParent();
    return host ? AddPane(host->GetDlgItem(static_cast<int>(id)), position) : FALSE;
}

BOOL CQorSplitterEngine::AddPane(CWnd* pane, CQorSplitterBar::e_Pane_t position)
{
    CWnd* host = GetSplitterParent();
    if (pane == nullptr || !::IsWindow(pane->GetSafeHwnd()) || host == nullptr)
        return FALSE;
    // Both panes present: the one at this position makes room first.
    if (m_panes.size() >= 2) {
        CWnd* previous = GetPane(position);
        if (!RemovePane(previous ? previous : m_panes.back()))
            return FALSE;
    }
    if (pane->GetParent() != host)
        pane->SetParent(host);
    CRect r;
    host->GetWindowRect(&r);
    if (m_panes.empty()) {
        m_panes.push_back(pane);
        WINDOWPOS pos{};
        pos.hwnd = host->GetSafeHwnd();
        pos.cx = r.Width();
        pos.cy = r.Height();
        pos.flags = 0x216;
        host->SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        // The host lays a single pane out over its client area.
        Resize();
        return TRUE;
    }
    if (m_pBar == nullptr) {
        m_pBar = AllocSplitterBar();
        if (m_pBar == nullptr)
            return FALSE;
        host->GetClientRect(&r);
        CRect barRect;
        CRect paneRect;
        if (IsVertical()) {
            const int d = GetDefaultPaneWidth(r);
            const int s = m_pBar->GetSplitterSize().cx;
            barRect = CRect(r.right - s - d, r.top, r.right - d, r.bottom);
            paneRect = CRect(r.right - d, r.top, r.right, r.bottom);
        } else {
            const int d = GetDefaultPaneHeight(r);
            const int s = m_pBar->GetSplitterSize().cy;
            barRect = CRect(r.left, r.bottom - s - d, r.right, r.bottom - d);
            paneRect = CRect(r.left, r.bottom - d, r.right, r.bottom);
        }
        pane->MoveWindow(&paneRect, TRUE);
        if (!m_pBar->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, barRect, host, kBarId) ||
            !m_pBar->BindWithControl(host, kBarId)) {
            delete m_pBar;
            m_pBar = nullptr;
            return FALSE;
        }
        if (position == CQorSplitterBar::PANE_1)
            m_pBar->Attach(m_panes.back(), CQorSplitterBar::PANE_2);
        else if (position == CQorSplitterBar::PANE_2)
            m_pBar->Attach(m_panes.back(), CQorSplitterBar::PANE_1);
    }
    m_pBar->Attach(pane, position);
    m_panes.push_back(pane);
    m_pBar->RecalcLayout();
    return TRUE;
}

BOOL CQorSplitterEngine::RemovePane(CWnd* pane)
{
    auto it = std::find(m_panes.begin(), m_panes.end(), pane);
    if (pane == nullptr || it == m_panes.end())
        return FALSE;
    m_panes.erase(it);
    delete m_pBar;
    m_pBar = nullptr;
    Resize();
    return TRUE;
}

void CQorSplitterEngine::Resize()
{
    CWnd* host = GetSplitterParent();
    if (host == nullptr || !host->GetSafeHwnd())
        return;
    CRect c;
    host->GetClientRect(&c);
    if (IsNothing(c))
        return;
    if (m_pBar && m_pBar->GetSafeHwnd()) {
        bool force = false;
        CRect last = m_lastClient;
        if (IsNothing(last)) {
            last = c;
            force = true;
        }
        const double sx = static_cast<double>(c.Width()) / last.Width();
        const double sy = static_cast<double>(c.Height()) / last.Height();
        CRect b = m_pBar->GetRectInParent();
        if (IsNothing(b)) {
            if (IsVertical())
                b.bottom = c.bottom;
            else
                b.right = c.right;
            force = true;
        }
        const CRect before = b;
        CRect scaled(Scale(b.left, sx), Scale(b.top, sy), Scale(b.right, sx), Scale(b.bottom, sy));
        // The bar keeps its thickness; only its place follows the host.
        if (IsVertical()) {
            scaled.right = scaled.left + before.Width();
            scaled.top = c.top;
            scaled.bottom = c.bottom;
        } else {
            scaled.bottom = scaled.top + before.Height();
            scaled.left = c.left;
            scaled.right = c.right;
        }
        CRect area(c);
        m_pBar->AdjustRect(area, scaled);
        if (force || scaled != before) {
            m_pBar->MoveWindowTo(scaled);
            m_pBar->RecalcLayout();
        }
    } else if (m_panes.size() == 1 && m_panes[0]->GetSafeHwnd()) {
        m_panes[0]->MoveWindow(&c, TRUE);
    }
    m_lastClient = c;
}

BOOL CQorSplitterEngine::_EngineSave(boost::intrusive_ptr<CQorPropertyBag> bag)
{
    if (!bag || m_pBar == nullptr)
        return FALSE;
    CString name;
    name.Format(L"Splitter_%d", static_cast<int>(m_nBagID));
    auto section = QorCreateSettingsPropBag(bag, m_nBagID, name, name, QOR_PROPERTY_FLAG_HIDDEN);
    return section ? m_pBar->Save(section) : FALSE;
}

BOOL CQorSplitterEngine::_EngineLoad(boost::intrusive_ptr<CQorPropertyBag> bag)
{
    if (!bag || m_pBar == nullptr)
        return FALSE;
    CQorPropertyBag* section = bag->FindSubSection(static_cast<int>(m_nBagID));
    return section ? m_pBar->Load(section) : FALSE;
}

void CQorSplitterEngine::DestroyEngine()
{
    if (!m_bOwnsPanes)
        return;
    for (CWnd* pane : m_panes)
        delete pane;
    m_panes.clear();
}

void CQorSplitterEngine::SetOrientation(CQorSplitterBar::e_Orientation_t side)
{
    if (m_pBar)
        m_pBar->SetOrientation(side);
}

void CQorSplitterEngine::SetDrawingType(CQorSplitterBar::e_Draw_t type)
{
    if (m_pBar)
        m_pBar->SetDrawingType(type);
}

void CQorSplitterEngine::SetDrawColor(COLORREF color)
{
    if (m_pBar)
        m_pBar->SetDrawColor(color);
}
