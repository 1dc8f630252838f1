#include "uiparts/reportlist/qorheaderctrl.h"

#include "uiparts/look/qorcolors.h"

CQorHeaderCtrl::CQorHeaderCtrl(CQorHeaderCtrlHelper* owner) : m_pOwner(owner)
{
    LOGFONT lf{};
    if (MessageFont(lf))
        m_fontText.CreateFontIndirect(&lf);
}

CQorHeaderCtrl::~CQorHeaderCtrl() = default;

bool CQorHeaderCtrl::MessageFont(LOGFONT& lf)
{
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    return font && font->GetLogFont(&lf) != 0;
}

int CQorHeaderCtrl::SetHeightRatio(double ratio)
{
    if (!m_hWnd)
        return 0;
    m_dHeightRatio = ratio;
    if (m_fontHeader.GetSafeHandle())
        m_fontHeader.DeleteObject();
    LOGFONT lf{};
    MessageFont(lf);
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * ratio + 0.5);
    m_fontHeader.CreateFontIndirect(&lf);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontHeader.GetSafeHandle()), TRUE);
    return 1;
}

int CQorHeaderCtrl::GetItemRect(int item, RECT* rect) const
{
    if (!rect || !SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)))
        return 0;
    if (m_nFixedColumns <= 0)
        return 1;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return 1;
    const int scroll = ::GetScrollPos(parent, SB_HORZ);
    if (item < m_nFixedColumns) {
        ::OffsetRect(rect, scroll, 0);
        return 1;
    }
    RECT lastFixed{};
    SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(m_nFixedColumns - 1), reinterpret_cast<LPARAM>(&lastFixed));
    const int boundary = scroll + lastFixed.right;
    const LONG right = rect->right;
    rect->left = std::max<LONG>(rect->left, boundary);
    rect->right = std::max<LONG>(rect->right, boundary);
    return boundary < right ? 1 : 0;
}

void CQorHeaderCtrl::OnPaintHeaderItem(CDC& dc, const HD_ITEM& item, INT nColNo, const CRect& rcItem, bool bPressed)
{
    COLORREF text = COLORREF(-1), background = COLORREF(-1);
    const bool coloured = m_pOwner && m_pOwner->GetHeaderItemColors(nColNo, text, background);
    if (coloured)
        dc.FillSolidRect(&rcItem, background);

    // The kit paints the item without its text; the text is ours.
    HD_ITEM plain = item;
    const CString title = (item.mask & HDI_TEXT) && item.pszText ? CString(item.pszText) : CString();
    wchar_t empty[1] = {L'\0'};
    plain.pszText = empty;
    plain.cchTextMax = 0;
    CExtHeaderCtrl::OnPaintHeaderItem(dc, plain, nColNo, rcItem, bPressed);

    CRect rcInner, rcIcon, rcText, rcSortArrow, rcButton, rcButtonIcon;
    OnCalcHeaderItemLayout(nColNo, rcItem, rcInner, rcIcon, rcText, rcSortArrow, rcButton, rcButtonIcon);
    if (nColNo + 1 == m_nFixedColumns)
        dc.FillSolidRect(rcItem.right - m_nDividerWidth - 1, rcItem.top, m_nDividerWidth, rcItem.Height() - 1,
                         QorGetSysColor(COLOR_BTNHIGHLIGHT));
    if (title.IsEmpty())
        return;
    CFont* oldFont = dc.SelectObject(m_fontText.GetSafeHandle() ? &m_fontText : GetFont());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(coloured ? text : QorGetSysColor(COLOR_BTNTEXT));
    CRect measure = rcText;
    dc.DrawText(title, &measure, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (measure.Width() > rcText.Width()) {
        CRect wrapped = rcText;
        dc.DrawText(title, &wrapped, DT_CALCRECT | DT_WORDBREAK);
        if (wrapped.Height() <= rcText.Height())
            format = DT_WORDBREAK | DT_END_ELLIPSIS;
    }
    CRect draw = rcText;
    dc.DrawText(title, &draw, format);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}

INT CQorHeaderCtrl::_DndCalcOuterDropTarget(CPoint point)
{
    m_ptLastDrag = point;
    return CExtHeaderCtrl::_DndCalcOuterDropTarget(point);
}
