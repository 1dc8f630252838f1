#include "uiparts/propedit/dlgeditvaluebase.h"

#include <algorithm>

#include "platform/msgqueue.h"
#include "uiparts/propedit/propertybagui.h"

namespace {

CString ClassOf(HWND window)
{
    wchar_t name[64] = {};
    if (::GetClassNameW(window, name, 64) <= 0)
        return CString();
    return CString(name);
}

// The child windows of a window, in z-order.
template <class F>
void ForEachChild(CWnd* parent, F&& f)
{
    for (CWnd* child = parent->GetWindow(GW_CHILD); child != nullptr; child = child->GetNextWindow(GW_HWNDNEXT))
        f(child);
}

bool IsGripper(CWnd* child) { return ClassOf(child->GetSafeHwnd()).CompareNoCase(L"ScrollBar") == 0 && child->GetDlgCtrlID() <= 0; }

}  // namespace

CDlgEditValueBase::CDlgEditValueBase(UINT templateId) : CQorResizableDialog(templateId, nullptr, true) {}

CDlgEditValueBase::~CDlgEditValueBase()
{
    for (CExtButton** button : {&m_pDownButton, &m_pUpButton}) {
        if (*button) {
            if ((*button)->GetSafeHwnd())
                (*button)->DestroyWindow();
            delete *button;
            *button = nullptr;
        }
    }
    m_convertor = nullptr;
    m_property = nullptr;
}

BOOL CDlgEditValueBase::SpecificCreate(CWnd* parent)
{
    ShowSizeGrip(FALSE);
    if (!CQorResizableDialog::Create(parent))
        return FALSE;
    if (m_property)
        AddToolTips();
    return TRUE;
}

void CDlgEditValueBase::SetDialogOptions(const CEditValueBaseOptions& options)
{
    m_dwOptionFlags = options.m_dwFlags;
    m_convertor = options.m_pDisplayConvertor;
}

void CDlgEditValueBase::OnControlCreated() {}

BOOL CDlgEditValueBase::AllowSubclass(UINT) { return TRUE; }

void CDlgEditValueBase::SetProperty(CSelectionProperty* property)
{
    m_property = property;
    if (!GetSafeHwnd() || !m_property || !m_property->IsFlagSet(QOR_PROPERTY_FLAG_READONLY))
        return;
    // Read-only: texts stay selectable, everything else is disabled.
    ForEachChild(this, [](CWnd* child) {
        const CString cls = ClassOf(child->GetSafeHwnd());
        if (cls.CompareNoCase(L"Edit") == 0)
            child->SendMessage(EM_SETREADONLY, TRUE, 0);
        else if (cls.CompareNoCase(L"Static") != 0)
            child->EnableWindow(FALSE);
    });
}

void CDlgEditValueBase::SetTooltipCtrl(CToolTipCtrl* tooltip)
{
    m_pTooltip = tooltip;
    AddToolTips();
}

void CDlgEditValueBase::AddToolTips()
{
    if (m_pTooltip == nullptr || !m_pTooltip->GetSafeHwnd() || !GetSafeHwnd() || !m_property)
        return;
    const CString description = m_property->GetPropDescription();
    if (description.IsEmpty())
        return;
    ForEachChild(this, [&](CWnd* child) {
        if (ClassOf(child->GetSafeHwnd()).CompareNoCase(L"Static") != 0)
            m_pTooltip->AddTool(child, description, nullptr, 0);
    });
}

BOOL CDlgEditValueBase::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    InitializeComponents();
    SizeToContents();
    AnchorComponents();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgEditValueBase::InitializeComponents()
{
    SetProperty(m_property.get());
    int rightmost = 0;
    ForEachChild(this, [&](CWnd* child) {
        const int id = child->GetDlgCtrlID();
        if (id > 0)
            AllowSubclass(static_cast<UINT>(id));
        if (IsGripper(child))
            return;
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        rightmost = std::max(rightmost, static_cast<int>(r.right));
    });
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, window.Width() + 36, window.Height(), FALSE);

    if (m_property && m_property->GetPropClass() == QORPROPERTY_CLASS_PROPERTY &&
        m_property->IsFlagSet(QOR_PROPERTY_FLAG_EXTRA_BUTTONS)) {
        CRect client;
        GetClientRect(&client);
        const int x = std::max(client.Width() - 36, rightmost - 36);
        struct Spec {
            CExtButton** button;
            UINT id;
            int left;
        };
        for (const Spec& spec : {Spec{&m_pUpButton, IDC_EDITVAL_UP, x + 3}, Spec{&m_pDownButton, IDC_EDITVAL_DOWN, x + 21}}) {
            auto* button = new CExtButton();
            if (!button->Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                CRect(spec.left, client.top, spec.left + 15, client.top + 15), this, spec.id)) {
                delete button;
                continue;
            }
            *spec.button = button;
            AddAnchor(button->GetSafeHwnd(), CSize(100, 0), CSize(100, 0));
        }
    }
    if (CWnd* aux = GetDlgItem(IDC_EDITVAL_AUX)) {
        aux->ShowWindow(m_auxInfo.IsEmpty() ? SW_HIDE : SW_SHOW);
        aux->SetWindowText(m_auxInfo);
    }
}

void CDlgEditValueBase::SizeToContents()
{
    CRect all;
    bool any = false;
    ForEachChild(this, [&](CWnd* child) {
        if (!child->GetSafeHwnd() || (child->GetStyle() & 0x10) != 0)
            return;
        if (child->GetDlgCtrlID() == static_cast<int>(IDC_EDITVAL_AUX) && m_auxInfo.IsEmpty())
            return;
        if (IsGripper(child)) {
            child->ShowWindow(SW_HIDE);
            return;
        }
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        if (!any)
            all = r;
        else
            all.UnionRect(&all, &r);
        any = true;
    });
    if (!any)
        return;
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, m_nExtraWidth + all.right - all.left, m_nExtraHeight + all.bottom - window.top,
               FALSE);
}

void CDlgEditValueBase::AnchorComponents()
{
    if (GetDlgItem(IDC_EDITVAL_AUX))
        AddAnchor(IDC_EDITVAL_AUX, CSize(100, 0), CSize(100, 0));
}

BOOL CDlgEditValueBase::UpdateData(BOOL save)
{
    const BOOL notify = save && m_bModified;
    m_bRefused = FALSE;
    const BOOL result = CWnd::UpdateData(save);
    // A refused text changed nothing: nothing to announce.
    if (notify && !m_bRefused && m_property && m_property->OnValueChanged()) {
        if (auto* ui = dynamic_cast<CQorPropertyBagUI*>(m_property->GetPropertyBagUI()))
            ui->OnValueChanged(this);
        if (CWnd* owner = GetReportWnd())
            owner->PostMessage(WMU_POSTVALUECHANGED, 0, 0);
    }
    return result;
}

void CDlgEditValueBase::DoDataExchange(CDataExchange* pDX)
{
    CQorResizableDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate && m_property && m_bModified)
        m_property->ResetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
}

LRESULT CDlgEditValueBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WMU_NOTIFYKILLFOCUS: OnNotifyKillFocus(reinterpret_cast<HWND>(wParam)); break;
    case WMU_NOTIFYSETFOCUS: OnNotifySetFocus(reinterpret_cast<HWND>(wParam), reinterpret_cast<LPCWSTR>(lParam)); break;
    case WMU_NOTIFYMODIFIED: OnNotifyModified(reinterpret_cast<HWND>(wParam)); break;
    case WMU_REFOCUS_REFUSED:
        if (CWnd* control = GetDlgItem(static_cast<int>(wParam))) {
            control->SetFocus();
            control->SendMessage(EM_SETSEL, 0, -1);
        }
        return 0;
    default: break;
    }
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}

void CDlgEditValueBase::OnNotifyModified(HWND)
{
    m_bModified = TRUE;
    if (m_property)
        if (auto* ui = dynamic_cast<CQorPropertyBagUI*>(m_property->GetPropertyBagUI()))
            ui->OnValueChanging(this);
}

void CDlgEditValueBase::OnNotifyKillFocus(HWND)
{
    if (!m_bModified)
        return;
    UpdateData(TRUE);
    m_bModified = FALSE;
}

void CDlgEditValueBase::OnNotifySetFocus(HWND ctrl, LPCWSTR extra)
{
    CWnd* owner = GetReportWnd();
    if (owner == nullptr)
        return;
    owner->SendMessage(WMU_MAKECHILDVISIBLE, reinterpret_cast<WPARAM>(ctrl), 0);
    CString info;
    if (m_property)
        info = m_property->GetPropDescription();
    if (!info.IsEmpty() && extra != nullptr && *extra != L'\0')
        info += L"\r\n";
    if (extra != nullptr)
        info += extra;
    owner->SendMessage(WMU_SETINFO, reinterpret_cast<WPARAM>(info.GetString()), 0);
}

BOOL CDlgEditValueBase::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_LBUTTONDOWN) {
        const bool up = m_pUpButton && msg->hwnd == m_pUpButton->GetSafeHwnd();
        const bool down = m_pDownButton && msg->hwnd == m_pDownButton->GetSafeHwnd();
        if (up || down) {
            if (m_property)
                m_property->OnReorder(up ? TRUE : FALSE, 0);
            const BOOL result = CQorResizableDialog::PreTranslateMessage(msg);
            if (CWnd* owner = GetReportWnd())
                owner->PostMessage(WMU_POSTREORDER, 0, 0);
            return result;
        }
    }
    if (m_pTooltip && m_pTooltip->GetSafeHwnd())
        m_pTooltip->RelayEvent(msg);
    return CQorResizableDialog::PreTranslateMessage(msg);
}

CWnd* CDlgEditValueBase::GetReportWnd() const { return m_pReportWnd ? m_pReportWnd : GetOwner(); }

void CDlgEditValueBase::RefocusRefused(UINT id)
{
    m_bRefused = TRUE;
    if (GetSafeHwnd())
        PostMessage(WMU_REFOCUS_REFUSED, id, 0);
}
