#include "uiparts/controls/innertoolbar.h"

#include <algorithm>

#include "platform/ui/extcmd.h"
#include "platform/ui/profuis.h"
#include "uiparts/look/qorcolors.h"

HICON QorCreateColorIconBox(COLORREF colour, const CSize& boxSize, const CSize&, HICON innerIcon,
                            const CSize& innerIconSize)
{
    CExtBitmap box;
    if (!box.FromColor(RGB(0, 0, 0), boxSize, 255))
        return nullptr;
    CRect inside(0, 0, boxSize.cx, boxSize.cy);
    inside.DeflateRect(1, 1);
    if (!inside.IsRectEmpty())
        box.ColorRect(colour, inside, 255);
    if (!innerIcon)
        return box.CreateHICON(true, COLORREF(-1));
    CExtBitmap inner;
    if (!inner.AssignFromHICON(innerIcon))
        return box.CreateHICON(true, COLORREF(-1));
    CExtBitmap scaled(inner);
    scaled.Scale(innerIconSize.cx, innerIconSize.cy);
    const CPoint centre = inside.CenterPoint();
    const int left = centre.x - innerIconSize.cx / 2, top = centre.y - innerIconSize.cy / 2;
    for (int y = 0; y < innerIconSize.cy; ++y)
        for (int x = 0; x < innerIconSize.cx; ++x) {
            BYTE alpha = 0;
            const COLORREF c = scaled.GetPixel(x, y, &alpha);
            if (alpha > 127 && left + x >= 0 && top + y >= 0 && left + x < boxSize.cx && top + y < boxSize.cy)
                box.SetPixel(left + x, top + y, c, 255);
        }
    return box.CreateHICON(true, COLORREF(-1));
}

// -------------------------------------------------------------- buttons

CQorColorBarButton::CQorColorBarButton(CExtToolControlBar* bar, UINT commandId, int normalPaint)
    : CExtBarButton(bar, commandId, 0), m_nNormalPaint(normalPaint)
{
}

CQorColorBarButton::~CQorColorBarButton() = default;

CExtCmdIcon* CQorColorBarButton::GetIconPtr() { return m_icon.IsEmpty() ? CExtBarButton::GetIconPtr() : &m_icon; }

// -------------------------------------------------------------- tool bar

CQorInnerDlgToolControlBar::~CQorInnerDlgToolControlBar() { delete m_pPendingButton; }

void CQorInnerDlgToolControlBar::SetRightButton(UINT commandId)
{
    if (!IsRightButton(commandId))
        m_rightButtons.push_back(commandId);
}

int CQorInnerDlgToolControlBar::IsRightButton(UINT commandId) const
{
    return std::find(m_rightButtons.begin(), m_rightButtons.end(), commandId) != m_rightButtons.end() ? 1 : 0;
}

bool CQorInnerDlgToolControlBar::EnsureCommand(UINT commandId)
{
    LPCWSTR profile = m_hWnd ? g_CmdManager->ProfileNameFromWnd(m_hWnd) : nullptr;
    if (g_CmdManager->CmdGetPtr(profile, commandId))
        return false;
    g_CmdManager->CmdAllocPtr(profile, commandId);
    return true;
}

CExtBarButton* CQorInnerDlgToolControlBar::OnCreateBarCommandBtn(UINT nCmdID, UINT nStyle)
{
    if (m_pPendingButton) {
        CExtBarButton* pending = m_pPendingButton;
        m_pPendingButton = nullptr;
        return pending;
    }
    return CExtToolControlBar::OnCreateBarCommandBtn(nCmdID, nStyle);
}

int CQorInnerDlgToolControlBar::CreateColorButton(UINT commandId, COLORREF colour, const CString& text,
                                                  int normalPaint, const CSize& unused, HICON innerIcon,
                                                  const CSize& innerIconSize)
{
    EnsureCommand(commandId);
    CSize box(16, 16);
    if (GetButtonsCount() > 0)
        if (CExtCmdIcon* first = GetButton(0)->GetIconPtr(); first && !first->IsEmpty())
            box = first->GetSize();
    auto* button = new CQorColorBarButton(this, commandId, normalPaint);
    button->SetText(text);
    button->m_clrColor = colour;
    if (HICON icon = QorCreateColorIconBox(colour, box, unused, innerIcon, innerIconSize))
        button->m_icon.AssignFromHICON(icon, false);
    delete m_pPendingButton;
    m_pPendingButton = button;
    InsertButton(-1, commandId, TRUE);
    delete m_pPendingButton;
    m_pPendingButton = nullptr;
    return 1;
}

int CQorInnerDlgToolControlBar::CreateIconButton(int position, UINT commandId, int normalPaint, HICON icon,
                                                 const CString& text, const CString& tooltip, const CSize&)
{
    const bool isNew = EnsureCommand(commandId);
    auto* button = new CQorColorBarButton(this, commandId, normalPaint);
    if (!text.IsEmpty())
        button->SetText(text);
    if (icon)
        button->m_icon.AssignFromHICON(icon, true);
    delete m_pPendingButton;
    m_pPendingButton = button;
    InsertButton(position, commandId, TRUE);
    delete m_pPendingButton;
    m_pPendingButton = nullptr;
    if (isNew && m_hWnd)
        if (CExtCmdItem* item = g_CmdManager->CmdGetPtr(g_CmdManager->ProfileNameFromWnd(m_hWnd), commandId))
            item->m_sTipTool = tooltip;
    return 1;
}

COLORREF CQorInnerDlgToolControlBar::GetButtonColor(UINT commandId) const
{
    const int index = CommandToIndex(commandId);
    auto* button = index >= 0 ? dynamic_cast<CQorColorBarButton*>(GetButton(index)) : nullptr;
    return button ? button->m_clrColor : COLORREF(-1);
}

void CQorInnerDlgToolControlBar::DoEraseBk(CDC* pDC)
{
    CExtPaintManager* pm = g_PaintManager.GetPM();
    const bool office2003 = pm && pm->IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003));
    if (m_nBgColorIdx < 0 && (!m_nPaintGradient || !office2003)) {
        CExtToolControlBar::DoEraseBk(pDC);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    if (m_nBorderColorIdx >= 0) {
        const COLORREF border = QorGetSysColor(m_nBorderColorIdx);
        if (m_rcBorders.left >= 1) {
            pDC->FillSolidRect(rc.left, rc.top, m_rcBorders.left, rc.Height(), border);
            rc.left += m_rcBorders.left;
        }
        if (m_rcBorders.right >= 1) {
            pDC->FillSolidRect(rc.right - m_rcBorders.right, rc.top, m_rcBorders.right, rc.Height(), border);
            rc.right -= m_rcBorders.right;
        }
        if (m_rcBorders.top >= 1) {
            pDC->FillSolidRect(rc.left, rc.top, rc.Width(), m_rcBorders.top, border);
            rc.top += m_rcBorders.top;
        }
        if (m_rcBorders.bottom >= 1) {
            pDC->FillSolidRect(rc.left, rc.bottom - m_rcBorders.bottom, rc.Width(), m_rcBorders.bottom, border);
            rc.bottom -= m_rcBorders.bottom;
        }
    }
    if (m_nPaintGradient && office2003) {
        // The Office 2003 tool-bar gradient: light face above, darker face below.
        CExtPaintManager::stat_PaintGradientRect(*pDC, rc, pm->GetColor(COLOR_3DFACE),
                                                 pm->GetColor(COLOR_3DHILIGHT), true);
        return;
    }
    pDC->FillSolidRect(&rc, QorGetSysColor(m_nBgColorIdx));
}

void CQorInnerDlgToolControlBar::_RecalcPositionsImpl()
{
    CExtToolControlBar::_RecalcPositionsImpl();
    if (!m_hWnd)
        return;
    int right = GetContentRect().right, shift = 0;
    for (int i = 0; i < GetButtonsCount(); ++i) {
        CExtBarButton* button = GetButton(i);
        if (!button || !button->IsVisible())
            continue;
        CRect rc = button->Rect();
        if (IsRightButton(button->GetCmdID(false))) {
            const int w = rc.Width();
            button->SetRect(CRect(right - w, rc.top, right, rc.bottom));
            right -= w;
            shift -= w;
        } else if (shift != 0) {
            rc.OffsetRect(shift, 0);
            button->SetRect(rc);
        }
    }
}

// ---------------------------------------------------------- colour button

CQorExtColorButton::CQorExtColorButton() { m_bUseStdColorDlg = true; }

COLORREF CQorExtColorButton::GetColor() const
{
    return m_clrSelected == COLORREF(0xFF000000) ? m_clrDefault : m_clrSelected;
}

void CQorExtColorButton::ShowDropDown() { _OnClick(true, false); }

HICON CQorExtColorButton::CreateButtonIcon(COLORREF colour, const CSize& size) const
{
    return QorCreateColorIconBox(colour, size, size, nullptr, CSize(16, 16));
}

void CQorExtColorButton::OnGenerateColorBtnIcon(CExtCmdIcon& icon)
{
    icon.Empty();
    COLORREF colour = m_clrSelected;
    if (m_bTrackColorPickerSelection && m_clrLastHover != COLORREF(-1))
        colour = m_clrLastHover;
    if (HICON made = CreateButtonIcon(colour, CSize(16, 16)))
        icon.AssignFromHICON(made, false);
}
