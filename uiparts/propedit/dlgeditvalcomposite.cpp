#include "uiparts/propedit/dlgeditvalcomposite.h"

#include <algorithm>
#include <vector>

CDlgEditValComposite::CDlgEditValComposite() : CDlgEditValueBaseTempl(10000) { SetControlsGap(2); }

CDlgEditValComposite::~CDlgEditValComposite()
{
    m_bDestroying = true;
    DestroyControls();
}

int CDlgEditValComposite::SetData(CQorValueComposite* value)
{
    if (value != nullptr && !value->IsComposite())
        return FALSE;
    CBagDataHolder<CQorValueComposite>::m_data = value;
    return TRUE;
}

void CDlgEditValComposite::SetDialogOptions(const CEditValueBaseOptions& options)
{
    CDlgEditValueBase::SetDialogOptions(options);
    if (options.m_nControlsGap >= 0)
        SetControlsGap(options.m_nControlsGap);
    if (options.m_nMiddleSize >= 0)
        SetMiddleSize(CSize(options.m_nMiddleSize, options.m_nMiddleSize + 2));
}

void CDlgEditValComposite::InitializeComponents()
{
    CDlgEditValueBase::InitializeComponents();
    CQorValueComposite* composite = GetData();
    if (composite == nullptr)
        return;
    if (CSelectionProperty* property = GetProperty()) {
        m_parentSection = new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, 1, -1, nullptr, nullptr, 0, nullptr);
        if (CQorPropertyBag* ui = property->GetPropertyBagUI())
            m_parentSection->SetPropertyBagUI(ui);
    }
    boost::intrusive_ptr<CPropertyBagSelection> selection(new CPropertyBagSelection());
    selection->SetSmartSelect(FALSE);
    std::vector<boost::intrusive_ptr<CQorProperty>> members;
    for (int i = 0; i < composite->GetNrValues(); ++i) {
        boost::intrusive_ptr<CQorProperty> member(new CQorProperty(i, composite->GetValue(i).get(),
                                                                   composite->GetValueName(i),
                                                                   composite->GetValueDesc(i), 0, nullptr));
        member->SetParentSection(m_parentSection.get());
        if (CSelectionProperty* property = GetProperty()) {
            member->ResetFlags(0xFFFFFFFFu);
            member->SetFlags(property->GetFlags());
            member->SetFlags(composite->GetValueFlags(i));
        }
        selection->AddPropertyToSelection(member.get());
        members.push_back(member);
    }
    CEditValueControlsHolder::SetData(selection.get());
    const CSize size = CreateControls();
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&window);
    MoveWindow(window.left, window.top, std::max<LONG>(window.Width(), size.cx), size.cy, FALSE);
}

void CDlgEditValComposite::OnControlCreated(CEditValueControl* control)
{
    CEditValueControlsHolder::OnControlCreated(control);
    if (control->m_pEditor) {
        AddAnchor(control->m_pEditor->GetSafeHwnd(), CSize(0, 0), CSize(100, 0));
        control->m_pEditor->SetReportWnd(this);
    }
    if (control->m_pLabel)
        AddAnchor(control->m_pLabel->GetSafeHwnd(), CSize(0, 0), CSize(0, 0));
}

void CDlgEditValComposite::OnControlDestroyed(CEditValueControl* control)
{
    CEditValueControlsHolder::OnControlDestroyed(control);
    if (control->m_pEditor && GetSafeHwnd())
        RemoveAnchor(control->m_pEditor->GetSafeHwnd());
    if (control->m_pLabel && GetSafeHwnd())
        RemoveAnchor(control->m_pLabel->GetSafeHwnd());
}

void CDlgEditValComposite::DoDataExchange(CDataExchange* pDX)
{
    CDlgEditValueBase::DoDataExchange(pDX);
    CQorValueComposite* composite = GetData();
    for (int i = 0; i < GetNbControls(); ++i) {
        CDlgEditValueBase* nested = GetControl(i)->m_pEditor;
        if (nested == nullptr || !nested->GetSafeHwnd())
            continue;
        nested->UpdateData(pDX->m_bSaveAndValidate);
        if (!pDX->m_bSaveAndValidate || composite == nullptr)
            continue;
        CSelectionProperty* property = nested->GetProperty();
        if (property == nullptr || property->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT))
            continue;
        const int member = property->GetPropertyID();
        if (member < 0 || member >= composite->GetNrValues())
            continue;
        composite->ResetValueFlags(member, QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
        composite->SetValue(member, property->GetPropValueCopy());
    }
}

LRESULT CDlgEditValComposite::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        m_bDestroying = true;
        DestroyControls();
        CEditValueControlsHolder::SetData(nullptr);
        break;
    case WMU_MAKECHILDVISIBLE:
        if (CWnd* owner = GetReportWnd())
            owner->SendMessage(message, wParam, lParam);
        return 0;
    case WMU_SETINFO:
        if (m_bDestroying)
            return 0;
        UpdateData(TRUE);
        if (CWnd* owner = GetReportWnd())
            owner->SendMessage(message, wParam, lParam);
        return 0;
    default: break;
    }
    return CDlgEditValueBaseTempl::WindowProc(message, wParam, lParam);
}
