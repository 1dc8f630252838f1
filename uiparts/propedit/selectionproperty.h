#pragma once
// Editing many similar properties as one. A CSelectionProperty stands for a
// group of properties of the same class, type and id whose values have the
// same type: it carries the shared value, a combined name (" 3 x Timeout"),
// marks which parts of the value differ between the members, and writes
// every edit back into all of them. CSelectionPropertyBag does the same for
// a group of similar sections, one selection property per property position.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "platform/collections.h"

class CSelectionProperty : public CQorProperty
{
public:
    explicit CSelectionProperty(CQorProperty* first);
    // Pushes the current value to the members before letting them go.
    ~CSelectionProperty() override;

    void SetPropValue(const boost::intrusive_ptr<CQorValue>& value) override;
    void SetPropValueCopy(const CQorValue* value) override;
    int OnValueChanged() override;
    // mode 0: the first member with a parent section moves within it.
    int OnReorder(int position, int mode) override;

    virtual int OnPropertyValueChanged(CQorProperty* property);
    virtual int OnPropertyReorder(CQorProperty* property, int position);
    virtual int OnRearrange(int mode);
    // The bag UI of the first member whose parent section has one.
    virtual CQorPropertyBag* GetPropertyBagUI();

    // The member's index, or -1 when it is not similar (or has id -1).
    int AddSimilarProperty(CQorProperty* property);
    // Writes the shared value into every member that may be written, unless
    // the members still disagree.
    void UpdatePropValues();
    int GetSimilarPropertiesCount() const { return static_cast<int>(m_similar.GetSize()); }
    CQorProperty* GetSimilarPropertyByIdx(int index) const;
    CString GetSimilarPropertyName() const;
    // Appends every member to the bag.
    void FillBagForSave(CQorPropertyBag* bag) const;
    void ComputeName();

private:
    CArray<boost::intrusive_ptr<CQorProperty>> m_similar;
};

using CSelectionPropertyPtr = boost::intrusive_ptr<CSelectionProperty>;

class CSelectionPropertyBag : public CReferenceCount
{
public:
    explicit CSelectionPropertyBag(CQorPropertyBag* first);
    ~CSelectionPropertyBag() override;

    // The bag's index, or -1 when its class or type differs from the first.
    virtual int AddSimilarBag(CQorPropertyBag* bag);
    virtual BOOL OnPropertyValueChanged(CQorProperty* property);
    virtual BOOL OnPropertyReorder(CQorProperty* property, int position);
    virtual BOOL OnRearrange(int mode);

    int GetBagsCount() const { return static_cast<int>(m_bags.GetSize()); }
    CQorPropertyBag* GetBagByIdx(int index) const;
    int GetPropertiesCount() const { return static_cast<int>(m_properties.GetSize()); }
    CSelectionProperty* GetPropertyByIdx(int index) const;
    void ComputeNames();

private:
    CArray<boost::intrusive_ptr<CQorPropertyBag>> m_bags;
    CArray<CSelectionPropertyPtr> m_properties;
};

using CSelectionPropertyBagPtr = boost::intrusive_ptr<CSelectionPropertyBag>;
