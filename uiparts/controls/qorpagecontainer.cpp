#include "uiparts/controls/qorpagecontainer.h"

#include <algorithm>

#include "platform/ui/profuis.h"
#include "platform/ui/resources.h"
#include "uiparts/look/qorcolors.h"

namespace {

// The kit's bold caption font (the GUI font, bold), made once.
CFont& BoldFont()
{
    static CFont font;
    if (!font.GetSafeHandle()) {
        LOGFONTW lf{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
    }
    return font;
}

// The colour with its lightness moved by a fraction (-1..1) of the way to
// black or white.
COLORREF Lighten(COLORREF color, double fraction)
{
    return CExtPaintManager::stat_HLS_Adjust(color, 0.0, fraction * 100.0, 0.0);
}

bool Visible(CDC& dc, const CRect& rc) { return dc.RectVisible(&rc) != FALSE; }

// The page flags that paint the left icon in its own colours: expanded, or
// hovered.
constexpr DWORD kNormalIconFlags = __EPCIS_EXPANDED | __EPCIS_HOVER;

}  // namespace

IMPLEMENT_DYNCREATE(CCustomDrawnPageContainer, CExtPageContainerWnd)

BEGIN_MESSAGE_MAP(CCustomDrawnPageContainer, CExtPageContainerWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CCustomDrawnPageContainer::OnCreate(LPCREATESTRUCT)
{
    return Default() == -1 ? -1 : 0;
}

BOOL CCustomDrawnPageContainer::PreTranslateMessage(MSG* pMsg)
{
    return CExtPageContainerWnd::PreTranslateMessage(pMsg);
}

void CCustomDrawnPageContainer::OnPageContainerMeasureCaptionSize(CDC& dc, bool, PAGE_ITEM_INFO* pPageInfo,
                                                                  PAGE_ITEM_INFO*, CSize& sizeCaption,
                                                                  CSize& sizeText)
{
    const CString text = OnPageContainerQueryText(pPageInfo);
    sizeText = CSize(0, 0);
    if (!text.IsEmpty() && pPageInfo)
        sizeText = CExtPaintManager::stat_CalcTextDimension(dc, pPageInfo->GetCaptionFont(false), text,
                                                            DT_CALCRECT | DT_SINGLELINE);
    sizeCaption.cy = std::max<LONG>(sizeText.cy, kMinCaptionHeight);
}

void CCustomDrawnPageContainer::OnPageContainerMeasurePageBorderInfo(CDC& dc, CRect& rcPageBorder,
                                                                     CSize& sizeRounders, LONG& nSpaceBetweenPages,
                                                                     LONG& nSpaceAfterCaption, bool bHorzLayout)
{
    CExtPageContainerWnd::OnPageContainerMeasurePageBorderInfo(dc, rcPageBorder, sizeRounders, nSpaceBetweenPages,
                                                               nSpaceAfterCaption, bHorzLayout);
    rcPageBorder.SetRectEmpty();
    sizeRounders = CSize(0, 0);
    nSpaceBetweenPages = 0;
    nSpaceAfterCaption = 0;
}

CFont* CCustomDrawnPageContainer::OnPageContainerQueryItemFont(PAGE_ITEM_INFO*, bool) { return &BoldFont(); }

void CCustomDrawnPageContainer::OnPageContainerEraseEntire(CDC& dc, CRect rcClient)
{
    if (Visible(dc, rcClient))
        dc.FillSolidRect(&rcClient, OnPageContainerQueryBkColor(nullptr));
}

void CCustomDrawnPageContainer::OnPageContainerEraseItem(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcItem, CRect,
                                                         CRect)
{
    if (!rcItem.IsRectEmpty() && Visible(dc, rcItem))
        dc.FillSolidRect(&rcItem, OnPageContainerQueryBkColor(pPageInfo));
}

void CCustomDrawnPageContainer::OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption)
{
    dc.FillSolidRect(&rcCaption, OnPageContainerQueryCaptionBkColor(pPageInfo));
}

void CCustomDrawnPageContainer::OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption)
{
    CRect rc(rcCaption);
    if (rc.Width() <= 4 || rc.Height() <= 4 || !Visible(dc, rc))
        return;
    OnPageContainerEraseCaption(dc, pPageInfo, rc);
    CExtPaintManager* pm = g_PaintManager.GetPM();

    if (CExtCmdIcon* icon = OnPageContainerQueryItemIcon(pPageInfo); icon && !icon->IsEmpty()) {
        const CSize size = icon->GetSize();
        const int top = rc.top + (rc.Height() - size.cy) / 2;
        const int left = rc.left + 2;
        if (pPageInfo && (pPageInfo->GetFlags() & kNormalIconFlags) != 0)
            icon->Paint(pm, dc.GetSafeHdc(), left, top, -1, -1, CExtCmdIcon::__PAINT_NORMAL, 255);
        else
            icon->PaintAccentColorized(pm, dc.GetSafeHdc(), OnPageContainerQueryCaptionBkColor(pPageInfo), left, top,
                                       -1, -1, 255);
        rc.left += size.cx + 5;
    }

    if (CExtCmdIcon* right = OnPageContainerQueryItemRightIcon(pPageInfo); right && !right->IsEmpty()) {
        const CSize size = right->GetSize();
        const int square = rc.Height();
        const int x0 = rc.right - square;
        if (x0 >= rc.left && size.cy <= square)
            right->Paint(pm, dc.GetSafeHdc(), x0 + (square - size.cx) / 2, rc.top + 1 + (square - size.cy) / 2, -1,
                         -1, CExtCmdIcon::__PAINT_NORMAL, 255);
        rc.right -= square;
    }

    const CString text = OnPageContainerQueryText(pPageInfo);
    if (text.IsEmpty() || rc.IsRectEmpty() || !pPageInfo)
        return;
    CFont* oldFont = dc.SelectObject(&pPageInfo->GetCaptionFont(false));
    const COLORREF oldColor = dc.SetTextColor(OnPageContainerQueryTextColor(pPageInfo));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, -1, &rc, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectObject(oldFont);
}

void CCustomDrawnPageContainer::OnPageContainerEraseScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG, LONG)
{
    if (rcScrollPosArea.Width() < 2 || rcScrollPosArea.Height() < 2 || !Visible(dc, rcScrollPosArea))
        return;
    const COLORREF bk = OnPageContainerQueryBkColor(nullptr);
    dc.FillSolidRect(&rcScrollPosArea, Lighten(bk, -0.1));
    dc.Draw3dRect(&rcScrollPosArea, Lighten(bk, -0.5), Lighten(bk, 0.7));
}

CRect CCustomDrawnPageContainer::ScrollPosThumbRect(const CRect& rcArea, LONG nScrollPos, LONG nScrollSize) const
{
    CRect inner(rcArea);
    inner.DeflateRect(1, 1);
    if (inner.Width() < 2 || inner.Height() < 2 || nScrollSize <= 0)
        return inner;
    const bool horz = IsHorizontalLayout();
    const int percent = ::MulDiv(nScrollPos, 100, nScrollSize);
    const int extent = horz ? rcArea.Width() : rcArea.Height();
    const int length = horz ? inner.Width() : inner.Height();
    int thumb = std::max(::MulDiv(::MulDiv(extent, 100, extent + nScrollSize), extent, 100), 10);
    int offset = 0;
    if (thumb < length && thumb < extent - 2)
        offset = ::MulDiv(extent - thumb, percent, 100);
    else
        thumb = std::min(extent - 2, length);
    CRect rc(inner);
    if (horz) {
        rc.left = inner.left + offset;
        rc.right = rc.left + thumb;
        if (rc.right + 1 >= rcArea.right)
            rc.right = rcArea.right - 1;
    } else {
        rc.top = inner.top + offset;
        rc.bottom = rc.top + thumb;
        if (rc.bottom + 1 >= rcArea.bottom)
            rc.bottom = rcArea.bottom - 1;
    }
    return rc;
}

void CCustomDrawnPageContainer::OnPageContainerDrawScrollPosArea(CDC& dc, CRect rcScrollPosArea, LONG nScrollPos,
                                                                 LONG nScrollSize)
{
    if (rcScrollPosArea.Width() < 2 || rcScrollPosArea.Height() < 2 || !Visible(dc, rcScrollPosArea))
        return;
    const CRect thumb = ScrollPosThumbRect(rcScrollPosArea, nScrollPos, nScrollSize);
    if (thumb.Width() < 2 || thumb.Height() < 2)
        return;
    const COLORREF bk = OnPageContainerQueryBkColor(nullptr);
    dc.FillSolidRect(&thumb, Lighten(bk, 0.4));
    dc.Draw3dRect(&thumb, Lighten(bk, 0.7), Lighten(bk, -0.5));
}

CExtCmdIcon* CCustomDrawnPageContainer::OnPageContainerQueryItemRightIcon(PAGE_ITEM_INFO*) { return nullptr; }

COLORREF CCustomDrawnPageContainer::OnPageContainerQueryBkColor(PAGE_ITEM_INFO*) { return RGB(178, 178, 178); }

COLORREF CCustomDrawnPageContainer::OnPageContainerQueryCaptionBkColor(PAGE_ITEM_INFO*)
{
    return RGB(178, 178, 178);
}

CString CCustomDrawnPageContainer::OnPageContainerQueryText(PAGE_ITEM_INFO* pPageInfo)
{
    return pPageInfo ? pPageInfo->TextGet() : CString();
}

COLORREF CCustomDrawnPageContainer::OnPageContainerQueryTextColor(PAGE_ITEM_INFO*) { return RGB(255, 255, 255); }

// --- the suite's page container
namespace {

void LoadChevron(CExtCmdIcon& icon, UINT id)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id))
        return;
    icon.AssignFromHBITMAP(static_cast<HBITMAP>(bitmap.GetSafeHandle()), RGB(0, 255, 255), nullptr, true);
    bitmap.DeleteObject();
}

}  // namespace

CQorPageContainer::CQorPageContainer()
{
    LoadChevron(m_iconCollapsed, IDB_QOR_PAGE_COLLAPSED);
    LoadChevron(m_iconExpanded, IDB_QOR_PAGE_EXPANDED);
}

CQorPageContainer::~CQorPageContainer() = default;

CExtCmdIcon* CQorPageContainer::OnPageContainerQueryItemRightIcon(PAGE_ITEM_INFO* pPageInfo)
{
    return pPageInfo && pPageInfo->IsExpanded() ? &m_iconExpanded : &m_iconCollapsed;
}

COLORREF CQorPageContainer::OnPageContainerQueryBkColor(PAGE_ITEM_INFO*) { return QorGetSysColor(QPC_CAPTION_BACKGROUND); }

COLORREF CQorPageContainer::OnPageContainerQueryCaptionBkColor(PAGE_ITEM_INFO*)
{
    return QorGetSysColor(QPC_CAPTION_GRADIENT_BOTTOM);
}

COLORREF CQorPageContainer::OnPageContainerQueryTextColor(PAGE_ITEM_INFO* pPageInfo)
{
    if (!pPageInfo)
        return RGB(255, 255, 255);
    return QorGetSysColor(pPageInfo->IsExpanded() ? QPC_CAPTION_TEXT_HIGHLIGHT : QPC_CAPTION_TEXT);
}

void CQorPageContainer::OnPageContainerEraseCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption)
{
    dc.FillSolidRect(&rcCaption, QorGetSysColor(QPC_CAPTION_BORDER));
    CRect rc(rcCaption);
    rc.DeflateRect(1, 0);
    const bool expanded = pPageInfo && pPageInfo->IsExpanded();
    const bool first = pPageInfo && PageGetInfo(0) == pPageInfo;
    if (first)
        rc.top += 1;
    if (!expanded)
        rc.bottom -= 1;
    CExtPaintManager::stat_PaintGradientRect(
        dc, rc, QorGetSysColor(expanded ? QPC_CAPTION_GRADIENT_TOP_HIGHLIGHT : QPC_CAPTION_GRADIENT_TOP),
        QorGetSysColor(QPC_CAPTION_GRADIENT_BOTTOM), true, 256);
}

void CQorPageContainer::OnPageContainerDrawCaption(CDC& dc, PAGE_ITEM_INFO* pPageInfo, CRect rcCaption)
{
    if (rcCaption.Width() < 5 || rcCaption.Height() < 5 || !Visible(dc, rcCaption))
        return;
    CCustomDrawnPageContainer::OnPageContainerDrawCaption(dc, pPageInfo, rcCaption);
}
