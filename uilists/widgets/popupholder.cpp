#include "uilists/widgets/popupholder.h"

#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"

namespace {

void RegisterTemplates(HINSTANCE module)
{
    platform::ui::DialogTemplate holder;
    holder.id = QOR_IDD_POPUP_HOLDER;
    holder.caption = L"Dialog";
    holder.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | DS_SETFONT;
    holder.cx = 134;
    holder.cy = 82;
    holder.items = {
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 77, .y = 60, .cx = 50,
         .cy = 14},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 20, .y = 60,
         .cx = 50, .cy = 14},
    };
    platform::ui::RegisterDialog(module, holder);
    platform::ui::DialogTemplate child;
    child.id = QOR_IDD_POPUP_HOLDER_CHILD;
    child.style = WS_POPUP | WS_THICKFRAME | WS_SYSMENU | DS_SETFONT;
    child.cx = 186;
    child.cy = 66;
    child.items = {
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 7, .y = 50,
         .cx = 50, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 61, .y = 50, .cx = 50,
         .cy = 14},
    };
    platform::ui::RegisterDialog(module, child);
}

const platform::ui::ResourceRegistrar g_templates("uilists", &RegisterTemplates);
const CQorStringTableRegistrar g_strings("uilists", QOR_LANG_ENGLISH_US, {{QOR_IDS_CLOSE, L"Close"}});

}  // namespace

CPopupWindowHolder::CPopupWindowHolder() : CPopupWindowHolder(PWH_SIZABLE | PWH_OK, QOR_IDD_POPUP_HOLDER) {}

CPopupWindowHolder::CPopupWindowHolder(int sizable, int ok, int close, UINT templateId)
    : CPopupWindowHolder((sizable ? PWH_SIZABLE : 0u) | (ok ? PWH_OK : 0u) | (close ? PWH_CLOSE : 0u), templateId)
{
}

CPopupWindowHolder::CPopupWindowHolder(DWORD flags, UINT templateId)
    : CQorResizableDialog(templateId, nullptr, true), m_dwFlags(flags), m_nTemplate(templateId)
{
}

CPopupWindowHolder::~CPopupWindowHolder()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPopupWindowHolder::Create(const CRect& rect, CWnd* parent, CWnd* child, int show)
{
    if (parent == nullptr || child == nullptr || !CQorResizableDialog::Create(m_nTemplate, parent))
        return 0;
    m_pChild = child;
    m_pPreviousParent = child->SetParent(this);
    child->SetFocus();
    PrepareToDisplay();
    MoveWindow(rect);
    ShowSizeGrip(IsFlagSet(PWH_SIZABLE));
    SetCaption(m_strCaption);
    PositionComponents();
    if (show)
        ShowWindow(SW_SHOW);
    return 1;
}

void CPopupWindowHolder::SetCaption(const CString& caption)
{
    m_strCaption = caption;
    if (GetSafeHwnd())
        SetWindowText(caption);
}

void CPopupWindowHolder::PrepareToDisplay()
{
    if (!GetSafeHwnd())
        return;
    if (IsFlagSet(PWH_SIZABLE))
        ModifyStyle(0, WS_THICKFRAME);
    else
        ModifyStyle(WS_THICKFRAME, 0);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->ShowWindow((m_dwFlags & PWH_OK) ? SW_SHOW : SW_HIDE);
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->ShowWindow((m_dwFlags & (PWH_OK | PWH_CLOSE)) ? SW_SHOW : SW_HIDE);
}

void CPopupWindowHolder::PositionComponents()
{
    if (!GetSafeHwnd())
        return;
    CRect work;
    GetClientRect(&work);
    work.left += 2;
    work.top += 2;
    work.right -= 2;
    work.bottom -= 8;
    CRect placed;
    int cancelWidth = 0;
    CWnd* cancel = GetDlgItem(IDCANCEL);
    if (cancel && (m_dwFlags & (PWH_OK | PWH_CLOSE))) {
        CRect r;
        cancel->GetWindowRect(&r);
        cancelWidth = r.Width();
        cancel->MoveWindow(work.right - r.Width() - r.Width() / 4, work.bottom - r.Height(), r.Width(), r.Height());
        if (m_dwFlags & PWH_CLOSE)
            cancel->SetWindowText(CUtils::LoadStringFromResource(QOR_IDS_CLOSE, CString()));
        cancel->Invalidate();
        placed = r;
    }
    CWnd* ok = GetDlgItem(IDOK);
    if ((m_dwFlags & PWH_OK) && ok) {
        CRect r;
        ok->GetWindowRect(&r);
        const int right = work.right - cancelWidth - cancelWidth / 3;
        ok->MoveWindow(right - r.Width(), work.bottom - r.Height(), r.Width(), r.Height());
        ok->Invalidate();
        placed = r;
    }
    if (m_pChild && ::IsWindow(m_pChild->GetSafeHwnd())) {
        const int bottom = work.bottom - 4 - placed.Height();
        m_pChild->MoveWindow(work.left, work.top, work.Width(), bottom - work.top);
    }
}

void CPopupWindowHolder::TellPreviousParent(UINT message)
{
    if (m_pPreviousParent && ::IsWindow(m_pPreviousParent->GetSafeHwnd()))
        m_pPreviousParent->SendMessage(message, 0, 0);
}

void CPopupWindowHolder::OnOK()
{
    if (m_pPreviousParent && ::IsWindow(m_pPreviousParent->GetSafeHwnd()) &&
        m_pPreviousParent->SendMessage(WM_POPUP_WINDOW_HOLDER_OK, 0, 0) == 1)
        return;
    CQorResizableDialog::OnOK();
    TellPreviousParent(WM_POPUP_WINDOW_HOLDER_CLOSED);
}

void CPopupWindowHolder::OnCancel()
{
    CQorResizableDialog::OnCancel();
    TellPreviousParent(WM_POPUP_WINDOW_HOLDER_CLOSED);
}

LRESULT CPopupWindowHolder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        const LRESULT r = CQorResizableDialog::WindowProc(message, wParam, lParam);
        PositionComponents();
        return r;
    }
    if (message == WM_DESTROY && m_pChild && m_pPreviousParent && ::IsWindow(m_pChild->GetSafeHwnd()) &&
        ::IsWindow(m_pPreviousParent->GetSafeHwnd())) {
        // The child goes home, out of sight until its owner places it.
        m_pChild->MoveWindow(0, 0, 0, 0);
        m_pChild->SetParent(m_pPreviousParent);
    }
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}

CPopupWindowHolderCB::CPopupWindowHolderCB(int sizable, int ok, int close, UINT templateId)
    : Base(sizable, ok, close, templateId)
{
}

CPopupWindowHolderCB::CPopupWindowHolderCB(DWORD flags, UINT templateId) : Base(flags, templateId) {}

void CPopupWindowHolderCB::PrepareToDisplay()
{
    Base::PrepareToDisplay();
    if (!GetCaptionButton(QOR_CAPTION_BUTTON_CLOSE))
        AddCaptionButton(QOR_CAPTION_BUTTON_CLOSE);
    if (IsFlagSet(PWH_PIN) && !GetCaptionButton(QOR_CAPTION_BUTTON_PIN) && AddCaptionButton(QOR_CAPTION_BUTTON_PIN))
        CheckCaptionButton(QOR_CAPTION_BUTTON_PIN, IsAutoClose());
    if (GetCaptionButton(QOR_CAPTION_BUTTON_MAXIMIZE) && GetSafeHwnd())
        ModifyStyle(0, WS_MAXIMIZEBOX);
}

BOOL CPopupWindowHolderCB::StartAutoClose()
{
    if (!GetSafeHwnd() || !IsFlagSet(PWH_PIN))
        return 0;
    m_bAutoClose = TRUE;
    if (!m_nTimer)
        m_nTimer = SetTimer(QOR_AUTOCLOSE_TIMER, QOR_AUTOCLOSE_PERIOD_MS, nullptr);
    CheckCaptionButton(QOR_CAPTION_BUTTON_PIN, TRUE);
    return static_cast<BOOL>(m_nTimer);
}

void CPopupWindowHolderCB::StopAutoClose()
{
    if (!GetSafeHwnd() || !IsFlagSet(PWH_PIN))
        return;
    m_bAutoClose = FALSE;
    StopTimer();
    CheckCaptionButton(QOR_CAPTION_BUTTON_PIN, FALSE);
}

void CPopupWindowHolderCB::OnBnClickedButtonPin()
{
    // The click has already turned the pin over.
    if (IsCaptionButtonChecked(QOR_CAPTION_BUTTON_PIN))
        StartAutoClose();
    else
        StopAutoClose();
}

void CPopupWindowHolderCB::OnBnClickedButtonMaximize()
{
    ShowWindow(IsCaptionButtonChecked(QOR_CAPTION_BUTTON_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

LRESULT CPopupWindowHolderCB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam == reinterpret_cast<LPARAM>(GetSafeHwnd())) {
        switch (LOWORD(wParam)) {
        case ID_QOR_CAPTION_PIN: OnBnClickedButtonPin(); return 0;
        case ID_QOR_CAPTION_MAXIMIZE: OnBnClickedButtonMaximize(); return 0;
        default: break;
        }
    }
    if (message == WM_SIZE) {
        const LRESULT r = Base::WindowProc(message, wParam, lParam);
        CheckCaptionButton(QOR_CAPTION_BUTTON_MAXIMIZE, wParam == SIZE_MAXIMIZED);
        return r;
    }
    return Base::WindowProc(message, wParam, lParam);
}
