#include "uiparts/controls/captionctrls.h"

#include "corevalues/services/qoruihelpers.h"
#include "platform/ui/msgmap.h"
#include "uiparts/look/qorcolors.h"

// ------------------------------------------------------- bitmap button

IMPLEMENT_DYNAMIC(CQorBitmapButton, CButton)

BEGIN_MESSAGE_MAP(CQorBitmapButton, CButton)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CQorBitmapButton::CQorBitmapButton()
{
    PmBridge_Install(true);
    m_clrBackground = QorGetSysColor(m_nBackgroundIdx);
}

CQorBitmapButton::~CQorBitmapButton()
{
    DeleteOffScreen();
    PmBridge_Uninstall();
}

void CQorBitmapButton::PmBridge_Install(bool bAddTail) { CExtPmBridge::PmBridge_Install(bAddTail); }
void CQorBitmapButton::PmBridge_Uninstall() { CExtPmBridge::PmBridge_Uninstall(); }
CExtPaintManager* CQorBitmapButton::PmBridge_GetPM() const { return g_PaintManager.GetPM(); }

void CQorBitmapButton::PmBridge_OnPaintManagerChanged(CExtPaintManager* pGlobalPM)
{
    RecacheUIObjects();
    Redraw(FALSE);
    CExtPmBridge::PmBridge_OnPaintManagerChanged(pGlobalPM);
}

void CQorBitmapButton::SetBackgroundColorIdx(int index, BOOL redraw)
{
    m_nBackgroundIdx = index;
    m_clrBackground = QorGetSysColor(index);
    if (redraw)
        Redraw(TRUE);
}

void CQorBitmapButton::RecacheUIObjects() { SetBackgroundColorIdx(m_nBackgroundIdx, FALSE); }

void CQorBitmapButton::Draw(CDC*, const CArray<CRect>&) {}
void CQorBitmapButton::Draw(CDC*, const CRect&) {}

void CQorBitmapButton::DeleteOffScreen()
{
    if (m_memDC.GetSafeHdc())
        m_memDC.DeleteDC();
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
    m_sizeBitmap = CSize(0, 0);
}

void CQorBitmapButton::RecreateOffScreen()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize size(client.Width() + 1, client.Height() + 1);
    CDC* windowDC = client.Width() > 0 && client.Height() > 0 ? GetDC() : nullptr;
    if (!windowDC) {
        DeleteOffScreen();
        return;
    }
    if (m_bitmap.GetSafeHandle() && m_sizeBitmap != size)
        DeleteOffScreen();
    if (!m_memDC.GetSafeHdc())
        m_memDC.CreateCompatibleDC(windowDC);
    if (!m_bitmap.GetSafeHandle()) {
        m_bitmap.CreateCompatibleBitmap(windowDC, size.cx, size.cy);
        m_sizeBitmap = size;
    }
    ReleaseDC(windowDC);
    CBitmap* old = m_memDC.SelectObject(&m_bitmap);
    const CRect face(0, 0, client.Width(), client.Height());
    m_memDC.FillSolidRect(&face, m_clrBackground);
    Draw(&m_memDC, face);
    m_memDC.SelectObject(old);
}

void CQorBitmapButton::Redraw(BOOL invalidate)
{
    if (!m_bRedrawEnabled)
        return;
    RecreateOffScreen();
    if (m_hWnd && invalidate) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CQorBitmapButton::Redraw(const CArray<CRect>& rects, BOOL invalidate)
{
    if (!m_hWnd || !m_bRedrawEnabled)
        return;
    CRect client;
    GetClientRect(&client);
    if (!m_bitmap.GetSafeHandle() || m_sizeBitmap != CSize(client.Width() + 1, client.Height() + 1)) {
        Redraw(invalidate);
        return;
    }
    if (!m_memDC.GetSafeHdc()) {
        CDC* windowDC = GetDC();
        m_memDC.CreateCompatibleDC(windowDC);
        ReleaseDC(windowDC);
    }
    CBitmap* old = m_memDC.SelectObject(&m_bitmap);
    for (INT_PTR i = 0; i < rects.GetSize(); ++i)
        m_memDC.FillSolidRect(&rects[i], m_clrBackground);
    Draw(&m_memDC, rects);
    m_memDC.SelectObject(old);
    if (invalidate) {
        for (INT_PTR i = 0; i < rects.GetSize(); ++i)
            InvalidateRect(&rects[i], FALSE);
        UpdateWindow();
    }
}

void CQorBitmapButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect rc(item->rcItem);
    if (m_memDC.GetSafeHdc() && m_bitmap.GetSafeHandle()) {
        CBitmap* old = m_memDC.SelectObject(&m_bitmap);
        dc->BitBlt(0, 0, m_sizeBitmap.cx, m_sizeBitmap.cy, &m_memDC, rc.left, rc.top, SRCCOPY);
        m_memDC.SelectObject(old);
    } else {
        dc->FillSolidRect(&rc, m_clrBackground);
    }
}

void CQorBitmapButton::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    Redraw(TRUE);
}

void CQorBitmapButton::OnDestroy()
{
    DeleteOffScreen();
    CButton::OnDestroy();
}

BOOL CQorBitmapButton::OnEraseBkgnd(CDC*) { return TRUE; }

// ------------------------------------------------------- caption strip

CQorCaptionWnd::CQorCaptionWnd() { SetFontParams(8, 1, 0); }

CQorCaptionWnd::~CQorCaptionWnd()
{
    if (m_font.GetSafeHandle())
        m_font.DeleteObject();
    m_rightIcon.Empty();
}

int CQorCaptionWnd::CreateCaption(CWnd* parent, const CString& title, UINT id)
{
    return CButton::Create(title, WS_CHILD | WS_VISIBLE | BS_FLAT | BS_OWNERDRAW, CRect(0, 0, 100, 20), parent, id);
}

int CQorCaptionWnd::SetText(const CString& text, BOOL redraw)
{
    if (!m_hWnd)
        return 0;
    SetWindowText(text);
    RedrawIf(redraw);
    return 1;
}

void CQorCaptionWnd::SetTextColorIdx(int index, BOOL redraw)
{
    m_nTextIdx = index;
    RedrawIf(redraw);
}

void CQorCaptionWnd::SetBorderColorIdx(int index, BOOL redraw)
{
    m_nBorderIdx = index;
    RedrawIf(redraw);
}

void CQorCaptionWnd::SetGradientColorsIdx(int first, int second, BOOL redraw)
{
    m_nGradientFirstIdx = first;
    m_nGradientSecondIdx = second;
    RedrawIf(redraw);
}

void CQorCaptionWnd::SetBorderSizes(const CRect& sizes, BOOL redraw)
{
    m_borders = sizes;
    RedrawIf(redraw);
}

void CQorCaptionWnd::SetFontParams(int size, int, int)
{
    CFont probe;
    probe.CreatePointFont(size * 10, L"Arial");
    LOGFONT lf{};
    probe.GetLogFont(&lf);
    probe.DeleteObject();
    lf.lfWeight = FW_BOLD;
    lf.lfHeight = size * 10;
    if (m_font.GetSafeHandle())
        m_font.DeleteObject();
    m_font.CreatePointFontIndirect(&lf);
}

int CQorCaptionWnd::SetRightIcon(HICON icon, BOOL copy, BOOL redraw)
{
    if (icon)
        m_rightIcon.AssignFromHICON(icon, copy != FALSE);
    else
        m_rightIcon.Empty();
    RedrawIf(redraw);
    return 1;
}

int CQorCaptionWnd::SetRightIcon(UINT iconId, BOOL redraw)
{
    HICON icon = QorLoadIcon(iconId, 0, 0, FALSE);
    if (icon)
        m_rightIcon.AssignFromHICON(icon, false);
    else
        m_rightIcon.Empty();
    RedrawIf(redraw);
    return 1;
}

void CQorCaptionWnd::Draw(CDC* pDC, const CRect& rect)
{
    CRect rc = rect;
    pDC->FillSolidRect(&rc, QorGetSysColor(m_nBorderIdx));
    rc.DeflateRect(m_borders.left, m_borders.top, m_borders.right, m_borders.bottom);
    CExtPaintManager::stat_PaintGradientRect(*pDC, rc, QorGetSysColor(m_nGradientFirstIdx),
                                             QorGetSysColor(m_nGradientSecondIdx), true, 256);
    CString title;
    if (m_hWnd)
        GetWindowText(title);
    if (!title.IsEmpty()) {
        const int saved = pDC->SaveDC();
        pDC->SelectObject(&m_font);
        pDC->SetTextColor(QorGetSysColor(m_nTextIdx));
        pDC->SetBkMode(TRANSPARENT);
        CRect text(rc.left + 4, rc.top + 1, rc.right, rc.bottom);
        pDC->DrawText(title, &text, DT_SINGLELINE | DT_VCENTER);
        pDC->RestoreDC(saved);
    }
    if (!m_rightIcon.IsEmpty()) {
        const CSize icon = m_rightIcon.GetSize();
        m_rightIcon.Paint(g_PaintManager.GetPM(), pDC->GetSafeHdc(), rc.right - (icon.cx * 3) / 2,
                          rc.top + (rc.Height() - icon.cy) / 2, -1, -1);
    }
}

// ------------------------------------------------------ caption button

IMPLEMENT_DYNCREATE(CQorCaptionButton, CObject)

void CQorCaptionButton::RepaintCaption()
{
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->PostMessage(WM_NCPAINT, 0, 0);
}

BOOL CQorCaptionButton::CreateButton(QOR_CAPTION_BUTTON_TYPE type)
{
    switch (type) {
    case QOR_CAPTION_BUTTON_PIN:
        m_nCommand = ID_QOR_CAPTION_PIN;
        if (!m_bCheckBox) {
            m_bCheckBox = TRUE;
            RepaintCaption();
        }
        break;
    case QOR_CAPTION_BUTTON_CLOSE:
    case QOR_CAPTION_BUTTON_ROLL:
        m_nCommand = type == QOR_CAPTION_BUTTON_CLOSE ? IDCANCEL : ID_QOR_CAPTION_ROLL;
        if (m_bCheckBox) {
            m_bCheckBox = FALSE;
            m_bChecked = FALSE;
            RepaintCaption();
        }
        break;
    case QOR_CAPTION_BUTTON_MAXIMIZE:
        m_nCommand = ID_QOR_CAPTION_MAXIMIZE;
        if (!m_bCheckBox) {
            m_bCheckBox = TRUE;
            RepaintCaption();
        }
        if (m_bChecked) {
            m_bChecked = FALSE;
            RepaintCaption();
        }
        break;
    default:
        return FALSE;
    }
    m_type = type;
    return TRUE;
}

void CQorCaptionButton::SetCheckBox(BOOL on)
{
    if ((on != FALSE) == (m_bCheckBox != FALSE))
        return;
    m_bCheckBox = on;
    if (!on)
        m_bChecked = FALSE;
    RepaintCaption();
}

void CQorCaptionButton::SetChecked(BOOL on)
{
    if ((on != FALSE) == (m_bChecked != FALSE))
        return;
    m_bChecked = on;
    RepaintCaption();
}

void CQorCaptionButton::Destroy() { delete this; }

UINT CQorCaptionButton::HitTest(const CPoint& point, BOOL& changed)
{
    changed = FALSE;
    if (m_rect.PtInRect(point)) {
        m_bPressed = (::GetKeyState(VK_LBUTTON) & 0x8000) && !(::GetKeyState(VK_MBUTTON) & 0x8000) &&
                     !(::GetKeyState(VK_RBUTTON) & 0x8000);
        m_bHover = TRUE;
        changed = TRUE;
        return HTCAPTION;
    }
    if (m_bHover || m_bPressed) {
        m_bHover = m_bPressed = FALSE;
        changed = TRUE;
    }
    return HTCLIENT;
}

void CQorCaptionButton::PositionButton(const CRect& area, CQorCaptionButton* previous)
{
    const int h = area.Height();
    m_rect = CRect(area.right - h + 6, area.top + 5, area.right - 4, area.bottom - 5);
    if (previous)
        m_rect.OffsetRect(-(area.right - previous->m_rect.left - 1), 0);
}

void CQorCaptionButton::Draw(CDC& dc, CExtPaintManager* pm)
{
    if (m_rect.IsRectEmpty())
        return;
    if (!DrawDefault(dc, pm))
        dc.FillSolidRect(&m_rect, 0x8080FF);
}

BOOL CQorCaptionButton::DrawDefault(CDC& dc, CExtPaintManager* pm)
{
    if (m_rect.IsRectEmpty())
        return FALSE;
    int glyph = 0;
    switch (m_type) {
    case QOR_CAPTION_BUTTON_PIN: glyph = m_bChecked ? 10 : 11; break;
    case QOR_CAPTION_BUTTON_CLOSE: glyph = 21; break;
    case QOR_CAPTION_BUTTON_ROLL: glyph = 2; break;
    case QOR_CAPTION_BUTTON_MAXIMIZE: glyph = m_bChecked ? 7 : 8; break;
    default: return FALSE;
    }
    CExtPaintManager::PAINTDOCKINGCAPTIONBUTTONDATA data;
    data.m_rcClient = m_rect;
    data.m_eType = glyph;
    data.m_bHover = m_bHover != FALSE;
    data.m_bPushed = m_bChecked || m_bPressed;
    data.m_bEnabled = true;
    data.m_bSideBar = false;
    data.m_bBarWndActive = false;
    data.m_bFloating = true;
    (pm ? pm : g_PaintManager.GetPM())->PaintDockingCaptionButton(dc, data);
    return TRUE;
}

BOOL CQorCaptionButton::HandleMouseClicked(const CPoint& point)
{
    if (m_nCommand == 0 || !m_rect.PtInRect(point))
        return FALSE;
    if (!m_pOwner)
        return TRUE;
    if (m_bCheckBox)
        SetChecked(!m_bChecked);
    m_pOwner->PostMessage(WM_COMMAND, static_cast<WPARAM>(m_nCommand & 0xFFFF),
                          reinterpret_cast<LPARAM>(m_pOwner->GetSafeHwnd()));
    return TRUE;
}
