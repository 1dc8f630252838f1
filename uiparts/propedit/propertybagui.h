#pragma once
// CQorPropertyBagUI: the object through which an owner reacts to editing of
// its bag (value changes, editors made and destroyed), vetoes deletions and
// adds its own commands to the bag tree. It travels with the bag as a hidden
// sub-section of property type 5, so every section below finds it; clones
// and copies of the bag never carry it.
#include "corevalues/values/qorpropertybag.h"

class CDlgEditValueBase;

class CQorPropertyBagUI : public CQorPropertyBag
{
public:
    explicit CQorPropertyBagUI(int id);
    ~CQorPropertyBagUI() override;

    // Never copied with its bag.
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;

    // The answers of the first four are ignored by their callers.
    virtual int OnControlCreated(CDlgEditValueBase* editor);
    virtual int OnValueChanged(CDlgEditValueBase* editor);
    virtual int OnValueChanging(CDlgEditValueBase* editor);
    virtual int OnControlDestroyed(CDlgEditValueBase* editor);
    // 0 keeps the property or section; the default lets it go.
    virtual int OnPropertyDeleting(CQorProperty* property);
    virtual void OnPropertyDeleted(CQorProperty* property);
    // Appends commands (text = menu text, value = command id; -1 or an
    // empty text is a separator) for the property; listed before the
    // property's own.
    virtual int GetInterfaceCommands(CArray<COptionPair>& commands, CQorProperty* property);
    virtual int ExecuteInterfaceCommand(DWORD command, CQorProperty* property);

    using CQorProperty::OnValueChanged;
    using CQorPropertyBag::ExecuteInterfaceCommand;
    using CQorPropertyBag::GetInterfaceCommands;

    // The UI object of a property's bag: a section's own, else its parent
    // section's; null when there is none.
    static CQorPropertyBagUI* FindFor(const CQorProperty* property);
};
