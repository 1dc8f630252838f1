#include "uilists/widgets/dlgcomponents.h"

#include <algorithm>

#include "platform/ui/resources.h"
#include "platform/ui/winuser.h"

namespace {

void RegisterTemplate(HINSTANCE module)
{
    platform::ui::DialogTemplate t;
    t.id = QOR_IDD_COMPONENTS;
    t.caption = L"Container";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    t.cx = 344;
    t.cy = 150;
    t.items = {
        {.className = L"Button", .text = L"<  &Back", .id = static_cast<int>(QOR_IDC_COMPONENTS_BACK),
         .style = WS_TABSTOP, .x = 195, .y = 127, .cx = 42, .cy = 14},
        {.className = L"Button", .text = L"&Next  >", .id = static_cast<int>(QOR_IDC_COMPONENTS_NEXT),
         .style = WS_TABSTOP, .x = 245, .y = 127, .cx = 42, .cy = 14},
        {.className = L"Button", .text = L"OK", .id = IDOK, .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 245,
         .y = 127, .cx = 42, .cy = 14},
        {.className = L"Button", .text = L"Cancel", .id = IDCANCEL, .style = WS_TABSTOP, .x = 295, .y = 127,
         .cx = 42, .cy = 14},
        {.className = L"Button", .text = L"Tools", .id = static_cast<int>(QOR_IDC_COMPONENTS_TOOLS),
         .style = BS_GROUPBOX, .x = 7, .y = 0, .cx = 104, .cy = 123},
        {.className = L"Static", .id = static_cast<int>(QOR_IDC_COMPONENTS_LINE), .style = SS_ETCHEDHORZ, .x = 10,
         .y = 123, .cx = 324, .cy = 1},
    };
    platform::ui::RegisterDialog(module, t);
}

const platform::ui::ResourceRegistrar g_template("uilists", &RegisterTemplate);

CRect ClientRectOf(const CWnd* dialog, UINT id)
{
    CRect r;
    if (CWnd* item = dialog->GetDlgItem(static_cast<int>(id))) {
        item->GetWindowRect(&r);
        dialog->ScreenToClient(&r);
    }
    return r;
}

}  // namespace

// --- component

CDialogComponent::CDialogComponent(UINT templateId, CWnd* parent) : CQorResizableDialog(templateId, parent, true) {}

void CDialogComponent::ActivateComponent()
{
    if (GetSafeHwnd())
        ShowWindow(SW_SHOW);
}

void CDialogComponent::DeactivateComponent()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

// --- the dialog

CDialogMultiComponents::CDialogMultiComponents(UINT templateId, CWnd* parent)
    : CQorResizableDialog(templateId, parent, true)
{
}

CDialogMultiComponents::~CDialogMultiComponents()
{
    DeleteComponents();
}

CRect CDialogMultiComponents::GetComponentsRect() const
{
    if (!GetSafeHwnd())
        return CRect();
    CRect client;
    GetClientRect(&client);
    if (m_bWizardMode) {
        client.DeflateRect(5, 5);
        if (GetDlgItem(QOR_IDC_COMPONENTS_LINE)) {
            client.left += 4;
            client.right -= 4;
            client.bottom = ClientRectOf(this, QOR_IDC_COMPONENTS_LINE).top - 10;
        }
        return client;
    }
    if (!GetDlgItem(QOR_IDC_COMPONENTS_TOOLS))
        return CRect();
    const CRect group = ClientRectOf(this, QOR_IDC_COMPONENTS_TOOLS);
    return CRect(group.right + 7, group.top, client.right - 7, group.bottom);
}

BOOL CDialogMultiComponents::AddComponent(CDialogComponent* component, int pushLike, int indent)
{
    if (component == nullptr || !GetSafeHwnd())
        return FALSE;
    if (!m_bWizardMode) {
        const CRect cancel = ClientRectOf(this, IDCANCEL);
        const int h = cancel.IsRectEmpty() ? 24 : cancel.Height();
        const int n = static_cast<int>(m_checkBoxes.GetSize());
        const CRect group = ClientRectOf(this, QOR_IDC_COMPONENTS_TOOLS);
        const CRect box(group.left + 15 * indent + 7, group.top + h * (n + 1) + 1, group.right - 7,
                        group.top + h * (n + 1) + h);
        auto* check = new CExtCheckBox();
        DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX;
        if (pushLike)
            style |= BS_PUSHLIKE;
        if (!check->Create(component->GetCaption(), style, box, this, QOR_IDC_COMPONENTS_FIRST_BOX + n)) {
            delete check;
            return FALSE;
        }
        check->SetFont(GetFont());
        m_checkBoxes.Add(check);
    }
    m_components.Add(component);
    component->SetOwnerDialog(this);
    component->MoveWindow(GetComponentsRect());
    return TRUE;
}

BOOL CDialogMultiComponents::OnInitDialog()
{
    CQorResizableDialog::OnInitDialog();
    CreateComponents();
    AddAnchor(IDOK, CSize(100, 100));
    AddAnchor(IDCANCEL, CSize(100, 100));
    const auto show = [this](UINT id, bool visible) {
        if (CWnd* item = GetDlgItem(static_cast<int>(id)))
            item->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    show(QOR_IDC_COMPONENTS_TOOLS, !m_bWizardMode);
    show(IDOK, !m_bWizardMode);
    show(QOR_IDC_COMPONENTS_LINE, m_bWizardMode);
    show(QOR_IDC_COMPONENTS_BACK, m_bWizardMode);
    show(QOR_IDC_COMPONENTS_NEXT, m_bWizardMode);
    if (m_bWizardMode) {
        AddAnchor(QOR_IDC_COMPONENTS_LINE, CSize(0, 100), CSize(100, 100));
        AddAnchor(QOR_IDC_COMPONENTS_BACK, CSize(100, 100));
        AddAnchor(QOR_IDC_COMPONENTS_NEXT, CSize(100, 100));
    } else {
        AddAnchor(QOR_IDC_COMPONENTS_TOOLS, CSize(0, 0), CSize(0, 100));
    }
    for (INT_PTR i = 0; i < m_checkBoxes.GetSize(); ++i)
        AddAnchor(m_checkBoxes[i]->GetSafeHwnd(), CSize(0, 0));
    for (INT_PTR i = 0; i < m_components.GetSize(); ++i)
        AddAnchor(m_components[i]->GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    if (!m_strName.IsEmpty())
        SetWindowText(m_strName);
    ActivateComponent(0);
    return TRUE;
}

void CDialogMultiComponents::ActivateComponent(int index)
{
    if (index == m_nCurrent) {
        UpdateCheckState();
        return;
    }
    if (index < 0 || index >= GetComponentCount())
        return;
    boost::intrusive_ptr<CDialogComponent> next = m_components[index];
    boost::intrusive_ptr<CDialogComponent> nextParent = next->GetParentComponent();
    if (m_nCurrent >= 0 && m_nCurrent < GetComponentCount()) {
        boost::intrusive_ptr<CDialogComponent> current = m_components[m_nCurrent];
        if (!current->CanDeactivate()) {
            UpdateCheckState();
            return;
        }
        boost::intrusive_ptr<CDialogComponent> oldParent = current->GetParentComponent();
        if (oldParent == nextParent || oldParent == next)
            oldParent.reset();
        if (oldParent && !oldParent->CanDeactivate()) {
            UpdateCheckState();
            return;
        }
        current->DeactivateComponent();
        if (oldParent)
            oldParent->DeactivateComponent();
    }
    CRect area = GetComponentsRect();
    if (nextParent) {
        nextParent->MoveWindow(CRect(area.left, area.top, area.right, area.top + 140));
        nextParent->ActivateComponent();
        area.top += 143;
    }
    next->MoveWindow(area);
    next->ActivateComponent();
    m_nCurrent = index;
    UpdateCheckState();
}

void CDialogMultiComponents::UpdateCheckState()
{
    if (!m_bWizardMode) {
        for (INT_PTR i = 0; i < m_checkBoxes.GetSize(); ++i)
            m_checkBoxes[i]->SetCheck(i == m_nCurrent ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    CDialogComponent* current =
        (m_nCurrent >= 0 && m_nCurrent < GetComponentCount()) ? m_components[m_nCurrent].get() : nullptr;
    const bool leave = current == nullptr || current->CanDeactivate();
    if (CWnd* back = GetDlgItem(QOR_IDC_COMPONENTS_BACK))
        back->EnableWindow(m_nCurrent != 0 && leave && (current == nullptr || current->CanGoBack()));
    if (CWnd* next = GetDlgItem(QOR_IDC_COMPONENTS_NEXT))
        next->EnableWindow((m_bWrapAround || m_nCurrent < GetComponentCount() - 1) && leave);
}

BOOL CDialogMultiComponents::PrepareToExit()
{
    if (m_nCurrent >= 0 && m_nCurrent < GetComponentCount()) {
        boost::intrusive_ptr<CDialogComponent> current = m_components[m_nCurrent];
        if (boost::intrusive_ptr<CDialogComponent> parent = current->GetParentComponent()) {
            if (!parent->CanDeactivate())
                return FALSE;
            parent->DeactivateComponent();
        }
        if (!current->CanDeactivate())
            return FALSE;
        current->DeactivateComponent();
    }
    for (int i = 0; i < GetComponentCount(); ++i) {
        if (!m_components[i]->CanRemoveComponent()) {
            m_nCurrent = -1;
            ActivateComponent(i);
            return FALSE;
        }
    }
    return TRUE;
}

void CDialogMultiComponents::OnOK()
{
    if (PrepareToExit())
        CQorResizableDialog::OnOK();
}

void CDialogMultiComponents::OnCancel()
{
    if (PrepareToExit())
        CQorResizableDialog::OnCancel();
}

BOOL CDialogMultiComponents::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= QOR_IDC_COMPONENTS_FIRST_BOX && id <= 1200) {
        ActivateComponent(static_cast<int>(id - QOR_IDC_COMPONENTS_FIRST_BOX));
        return TRUE;
    }
    if (id == QOR_IDC_COMPONENTS_BACK) {
        ActivateComponent(m_nCurrent - 1);
        return TRUE;
    }
    if (id == QOR_IDC_COMPONENTS_NEXT) {
        ActivateComponent(m_bWrapAround && m_nCurrent == GetComponentCount() - 1 ? 0 : m_nCurrent + 1);
        return TRUE;
    }
    return CQorResizableDialog::OnCommand(wParam, lParam);
}

void CDialogMultiComponents::DeleteComponents()
{
    for (INT_PTR i = 0; i < m_checkBoxes.GetSize(); ++i) {
        if (m_checkBoxes[i]->GetSafeHwnd())
            m_checkBoxes[i]->DestroyWindow();
        delete m_checkBoxes[i];
    }
    m_checkBoxes.RemoveAll();
    for (INT_PTR i = 0; i < m_components.GetSize(); ++i)
        if (m_components[i]->GetSafeHwnd())
            m_components[i]->DestroyWindow();
    m_components.RemoveAll();
}

LRESULT CDialogMultiComponents::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        const LRESULT r = CQorResizableDialog::WindowProc(message, wParam, lParam);
        DeleteComponents();
        return r;
    }
    return CQorResizableDialog::WindowProc(message, wParam, lParam);
}

// --- a component holding one control

void CDialogComponentAX::DoDataExchange(CDataExchange* pDX)
{
    CDialogComponent::DoDataExchange(pDX);
    if (m_nControlId != 0 && !m_control.GetSafeHwnd() && GetDlgItem(static_cast<int>(m_nControlId)))
        DDX_Control(pDX, static_cast<int>(m_nControlId), m_control);
}

BOOL CDialogComponentAX::OnInitDialog()
{
    CDialogComponent::OnInitDialog();
    if (m_control.GetSafeHwnd())
        AddAnchor(m_control.GetSafeHwnd(), CSize(0, 0), CSize(100, 100));
    return TRUE;
}
