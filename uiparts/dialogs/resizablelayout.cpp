#include "uiparts/dialogs/resizablelayout.h"

#include "platform/msgqueue.h"
#include "platform/ui/winuser.h"

const UINT WMU_RESIZESUPPORT = ::RegisterWindowMessage(L"WMU_RESIZESUPPORT");

namespace {

CString ClassNameOf(HWND hWnd)
{
    wchar_t buffer[261] = {};
    ::GetClassName(hWnd, buffer, 260);
    return CString(buffer);
}

// The child's window rectangle in its parent's client coordinates.
CRect ChildRect(HWND child, HWND parent)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SameClass(const CString& a, const wchar_t* b) { return a.CompareNoCase(b) == 0; }

}  // namespace

// ------------------------------------------------------------------ anchors

HWND CResizableLayout::ChildOf(UINT nID)
{
    CWnd* wnd = GetResizableWnd();
    return wnd && wnd->GetSafeHwnd() ? ::GetDlgItem(wnd->GetSafeHwnd(), static_cast<int>(nID)) : nullptr;
}

void CResizableLayout::AddAnchor(HWND hWnd, CSize sizeTypeTL, CSize sizeTypeBR)
{
    CWnd* parent = GetResizableWnd();
    if (!hWnd || !parent || !parent->GetSafeHwnd())
        return;
    LayoutInfo layout;
    layout.hWnd = hWnd;
    layout.sWndClass = ClassNameOf(hWnd);

    CRect client;
    GetTotalClientRect(&client);
    CRect child = ChildRect(hWnd, parent->GetSafeHwnd());
    child.OffsetRect(-client.left, -client.top);
    if (sizeTypeBR == CSize(-1, -1))
        sizeTypeBR = sizeTypeTL;
    layout.sizeTypeTL = sizeTypeTL;
    layout.sizeTypeBR = sizeTypeBR;
    layout.sizeMarginTL = CSize(child.left - sizeTypeTL.cx * client.Width() / 100,
                                child.top - sizeTypeTL.cy * client.Height() / 100);
    layout.sizeMarginBR = CSize(child.right - sizeTypeBR.cx * client.Width() / 100,
                                child.bottom - sizeTypeBR.cy * client.Height() / 100);
    InitResizeProperties(layout);
    m_listLayout.push_back(layout);
    m_mapLayout[hWnd] = m_listLayout.size() - 1;
}

void CResizableLayout::AddAnchor(UINT nID, CSize sizeTypeTL, CSize sizeTypeBR)
{
    AddAnchor(ChildOf(nID), sizeTypeTL, sizeTypeBR);
}

void CResizableLayout::AddAnchorCallback(UINT nCallbackID)
{
    LayoutInfo layout;
    layout.nCallbackID = nCallbackID;
    m_listLayoutCB.push_back(layout);
}

BOOL CResizableLayout::RemoveAnchor(HWND hWnd)
{
    auto it = m_mapLayout.find(hWnd);
    if (it == m_mapLayout.end())
        return FALSE;
    const std::size_t index = it->second;
    m_listLayout.erase(m_listLayout.begin() + static_cast<std::ptrdiff_t>(index));
    m_mapLayout.erase(it);
    // Later entries moved up one place; an earlier duplicate of this window
    // (anchored twice) stays in the list without a map entry, as before.
    for (auto& [wnd, position] : m_mapLayout)
        if (position > index)
            --position;
    return TRUE;
}

BOOL CResizableLayout::RemoveAnchor(UINT nID) { return RemoveAnchor(ChildOf(nID)); }

void CResizableLayout::RemoveAllAnchors()
{
    m_mapLayout.clear();
    m_listLayout.clear();
    m_listLayoutCB.clear();
}

// ------------------------------------------------------------------ layout

void CResizableLayout::CalcNewChildPosition(const LayoutInfo& layout, const CRect& rectParent, CRect& rectChild,
                                            UINT& uFlags)
{
    CWnd* parent = GetResizableWnd();
    const CRect current = ChildRect(layout.hWnd, parent->GetSafeHwnd());
    const int w = rectParent.Width(), h = rectParent.Height();
    CRect proposed(layout.sizeTypeTL.cx * w / 100 + layout.sizeMarginTL.cx,
                   layout.sizeTypeTL.cy * h / 100 + layout.sizeMarginTL.cy,
                   w * layout.sizeTypeBR.cx / 100 + layout.sizeMarginBR.cx,
                   h * layout.sizeTypeBR.cy / 100 + layout.sizeMarginBR.cy);
    proposed.OffsetRect(rectParent.TopLeft());

    const BOOL refresh =
        layout.properties.bAskRefresh ? NeedsRefresh(layout, current, proposed) : layout.properties.bCachedNeedsRefresh;
    uFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (refresh)
        uFlags |= SWP_NOCOPYBITS;
    if (proposed.TopLeft() == current.TopLeft())
        uFlags |= SWP_NOMOVE;
    if (proposed.Size() == current.Size())
        uFlags |= SWP_NOSIZE;
    rectChild = proposed;
}

BOOL CResizableLayout::GetAnchorPosition(HWND hWnd, const CRect& rectParent, CRect& rectChild, UINT* lpFlags)
{
    auto it = m_mapLayout.find(hWnd);
    if (it == m_mapLayout.end())
        return FALSE;
    UINT flags = 0;
    CalcNewChildPosition(m_listLayout[it->second], rectParent, rectChild, flags);
    if (lpFlags)
        *lpFlags = flags;
    return TRUE;
}

BOOL CResizableLayout::GetAnchorPosition(UINT nID, const CRect& rectParent, CRect& rectChild, UINT* lpFlags)
{
    return GetAnchorPosition(ChildOf(nID), rectParent, rectChild, lpFlags);
}

void CResizableLayout::ArrangeLayout()
{
    CWnd* parent = GetResizableWnd();
    if (!parent || !parent->GetSafeHwnd())
        return;
    CRect rectParent;
    GetTotalClientRect(&rectParent);
    HDWP hdwp = ::BeginDeferWindowPos(static_cast<int>(m_listLayout.size() + m_listLayoutCB.size()));
    auto place = [&](const LayoutInfo& layout) {
        if (!::IsWindow(layout.hWnd))
            return;
        CRect rc;
        UINT flags = 0;
        CalcNewChildPosition(layout, rectParent, rc, flags);
        if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
            hdwp = ::DeferWindowPos(hdwp, layout.hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), flags);
    };
    for (const LayoutInfo& layout : m_listLayout)
        place(layout);
    for (const LayoutInfo& entry : m_listLayoutCB) {
        LayoutInfo layout = entry;
        if (ArrangeLayoutCallback(layout))
            place(layout);
    }
    ::EndDeferWindowPos(hdwp);
}

// ------------------------------------------------------------- properties

void CResizableLayout::InitResizeProperties(LayoutInfo& layout)
{
    layout.bMsgSupport = ::SendMessage(layout.hWnd, WMU_RESIZESUPPORT, RSZSUP_QUERYPROPERTIES,
                                       reinterpret_cast<LPARAM>(&layout.properties)) != 0;
    if (!layout.bMsgSupport) {
        layout.properties.bAskClipping = FALSE;
        layout.properties.bCachedLikesClipping = LikesClipping(layout);
        layout.properties.bAskRefresh = TRUE;
    }
}

BOOL CResizableLayout::LikesClipping(const LayoutInfo& layout)
{
    if (layout.bMsgSupport) {
        BOOL answer = FALSE;
        if (::SendMessage(layout.hWnd, WMU_RESIZESUPPORT, RSZSUP_LIKESCLIPPING, reinterpret_cast<LPARAM>(&answer)))
            return answer;
    }
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(layout.hWnd, GWL_STYLE));
    if (SameClass(layout.sWndClass, L"ToolbarWindow32"))
        return (style & 0x8000) ? FALSE : TRUE;
    if (SameClass(layout.sWndClass, L"Button")) {
        const DWORD type = style & 0x0F;
        if (type == 0x07)  // group box
            return FALSE;
        if (type == 0x0B) {  // owner-drawn: transparent when it says so
            CRect r;
            ::GetWindowRect(layout.hWnd, &r);
            const LRESULT hit = ::SendMessage(layout.hWnd, WM_NCHITTEST, 0, MAKELPARAM(r.left, r.top));
            return hit == HTTRANSPARENT ? FALSE : TRUE;
        }
        return TRUE;
    }
    if (SameClass(layout.sWndClass, L"Static")) {
        const DWORD type = style & 0x1F;
        if ((type == 0x03 || type == 0x0F) && (style & 0x200))
            return FALSE;
        if ((type >= 0x07 && type <= 0x0A) || type == 0x0D || type >= 0x12)
            return FALSE;
    }
    return TRUE;
}

BOOL CResizableLayout::NeedsRefresh(const LayoutInfo& layout, const CRect& rectOld, const CRect& rectNew)
{
    if (layout.bMsgSupport) {
        REFRESHPROPERTY question{TRUE, rectOld, rectNew};
        if (::SendMessage(layout.hWnd, WMU_RESIZESUPPORT, RSZSUP_NEEDSREFRESH, reinterpret_cast<LPARAM>(&question)))
            return question.bNeedsRefresh;
    }
    const int dx = rectNew.Width() - rectOld.Width();
    const int dy = rectNew.Height() - rectOld.Height();
    if (dx == 0 && dy == 0)
        return FALSE;
    BOOL refresh = FALSE;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(layout.hWnd, GWL_STYLE));
    if (SameClass(layout.sWndClass, L"Static")) {
        const DWORD type = style & 0x1F;
        const bool centreImage = (style & 0x200) != 0;
        switch (type) {
        case 0x00:
        case 0x01:
        case 0x02:
            refresh = dx != 0 || (centreImage && dy != 0);
            break;
        case 0x0C:
            refresh = (dx != 0 && (style & 0xC000)) || (centreImage && dy != 0);
            break;
        case 0x03:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0E:
        case 0x0F:
        case 0x12:
            refresh = TRUE;
            break;
        default:
            break;
        }
    }
    if (SameClass(layout.sWndClass, L"ListBox") && dx > 0) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_PAGE | SIF_POS | SIF_RANGE;
        int maxPos = 0;
        if (::GetScrollInfo(layout.hWnd, SB_HORZ, &si))
            maxPos = si.nMax - static_cast<int>(si.nPage) + 1;
        if (maxPos > 0 && maxPos < si.nPos + dx)
            refresh = TRUE;
    }
    return refresh;
}

void CResizableLayout::GetTotalClientRect(LPRECT lpRect)
{
    CWnd* wnd = GetResizableWnd();
    if (wnd && wnd->GetSafeHwnd())
        wnd->GetClientRect(lpRect);
    else
        *lpRect = RECT{0, 0, 0, 0};
}

BOOL CResizableLayout::ArrangeLayoutCallback(LayoutInfo&) { return FALSE; }

// ---------------------------------------------------------------- clipping

void CResizableLayout::ApplyChildClipping(const LayoutInfo& layout, CRgn& region)
{
    const CRect rc = ChildRect(layout.hWnd, GetResizableWnd()->GetSafeHwnd());
    CRgn child;
    child.CreateRectRgnIndirect(&rc);
    const BOOL likes =
        layout.properties.bAskClipping ? LikesClipping(layout) : layout.properties.bCachedLikesClipping;
    region.CombineRgn(&region, &child, likes ? RGN_DIFF : RGN_OR);
}

void CResizableLayout::GetClippingRegion(CRgn* pRegion)
{
    CWnd* wnd = GetResizableWnd();
    if (!pRegion || !wnd || !wnd->GetSafeHwnd())
        return;
    CRect client;
    wnd->GetClientRect(&client);
    if (pRegion->GetSafeHandle())
        pRegion->SetRectRgn(&client);
    else
        pRegion->CreateRectRgnIndirect(&client);
    for (const LayoutInfo& layout : m_listLayout)
        if (::IsWindowVisible(layout.hWnd))
            ApplyChildClipping(layout, *pRegion);
    for (const LayoutInfo& entry : m_listLayoutCB) {
        LayoutInfo layout = entry;
        if (ArrangeLayoutCallback(layout) && ::IsWindowVisible(layout.hWnd))
            ApplyChildClipping(layout, *pRegion);
    }
    if (wnd->GetExStyle() & WS_EX_LAYOUTRTL)
        pRegion->OffsetRgn(-1, 0);
}

void CResizableLayout::ClipChildren(CDC* pDC)
{
    if (!pDC)
        return;
    CRgn region;
    GetClippingRegion(&region);
    const CPoint origin = pDC->GetWindowOrg();
    region.OffsetRgn(-origin.x, -origin.y);
    pDC->SelectClipRgn(&region);
}

void CResizableLayout::EraseBackground(CDC* pDC)
{
    CWnd* wnd = GetResizableWnd();
    if (!pDC || !wnd || !wnd->GetSafeHwnd())
        return;
    HBRUSH brush = nullptr;
    if (SameClass(ClassNameOf(wnd->GetSafeHwnd()), L"#32770"))
        brush = reinterpret_cast<HBRUSH>(
            wnd->SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                             reinterpret_cast<LPARAM>(wnd->GetSafeHwnd())));
    if (!brush)
        brush = ::GetSysColorBrush(COLOR_BTNFACE);
    CRgn region;
    GetClippingRegion(&region);
    pDC->FillRgn(&region, CBrush::FromHandle(brush));
}

// ------------------------------------------------------------------ limits

void CResizableMinMax::MinMaxInfo(MINMAXINFO* lpMMI) const
{
    if (!lpMMI)
        return;
    if (m_bUseMinTrack)
        lpMMI->ptMinTrackSize = m_ptMinTrackSize;
    if (m_bUseMaxTrack)
        lpMMI->ptMaxTrackSize = m_ptMaxTrackSize;
    if (m_bUseMaxRect) {
        lpMMI->ptMaxPosition = m_ptMaxPos;
        lpMMI->ptMaxSize = m_ptMaxSize;
    }
}

void CResizableMinMax::SetMinTrackSize(const CSize& size)
{
    m_ptMinTrackSize = POINT{size.cx, size.cy};
    m_bUseMinTrack = TRUE;
}

void CResizableMinMax::SetMaxTrackSize(const CSize& size)
{
    m_ptMaxTrackSize = POINT{size.cx, size.cy};
    m_bUseMaxTrack = TRUE;
}

void CResizableMinMax::SetMaximizedRect(const CRect& rc)
{
    m_ptMaxPos = POINT{rc.left, rc.top};
    m_ptMaxSize = POINT{rc.Width(), rc.Height()};
    m_bUseMaxRect = TRUE;
}
