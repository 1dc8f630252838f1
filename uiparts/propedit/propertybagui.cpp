#include "uiparts/propedit/propertybagui.h"

CQorPropertyBagUI::CQorPropertyBagUI(int id)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_BAG_UI, id, L"PropertyBag UI", nullptr, 0, nullptr)
{
    SetFlags(QOR_PROPERTY_FLAG_HIDDEN);
}

CQorPropertyBagUI::~CQorPropertyBagUI() = default;

boost::intrusive_ptr<CQorProperty> CQorPropertyBagUI::CloneProperty(CQorPropertyBag*) const { return nullptr; }

int CQorPropertyBagUI::OnControlCreated(CDlgEditValueBase*) { return 0; }
int CQorPropertyBagUI::OnValueChanged(CDlgEditValueBase*) { return 0; }
int CQorPropertyBagUI::OnValueChanging(CDlgEditValueBase*) { return 0; }
int CQorPropertyBagUI::OnControlDestroyed(CDlgEditValueBase*) { return 0; }
int CQorPropertyBagUI::OnPropertyDeleting(CQorProperty*) { return 1; }
void CQorPropertyBagUI::OnPropertyDeleted(CQorProperty*) {}
int CQorPropertyBagUI::GetInterfaceCommands(CArray<COptionPair>&, CQorProperty*) { return 0; }
int CQorPropertyBagUI::ExecuteInterfaceCommand(DWORD, CQorProperty*) { return 0; }

CQorPropertyBagUI* CQorPropertyBagUI::FindFor(const CQorProperty* property)
{
    if (property == nullptr)
        return nullptr;
    const CQorPropertyBag* section = property->GetPropClass() == QORPROPERTY_CLASS_SECTION
                                         ? dynamic_cast<const CQorPropertyBag*>(property)
                                         : property->GetParentSection();
    return section ? dynamic_cast<CQorPropertyBagUI*>(section->GetPropertyBagUI()) : nullptr;
}
