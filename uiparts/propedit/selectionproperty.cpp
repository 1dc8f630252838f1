#include "uiparts/propedit/selectionproperty.h"

#include "corevalues/values/qorvaluecomposite.h"

namespace {

CQorValueComposite* AsComposite(CQorValue* value)
{
    return value && value->IsComposite() ? dynamic_cast<CQorValueComposite*>(value) : nullptr;
}

}  // namespace

// --- CSelectionProperty

CSelectionProperty::CSelectionProperty(CQorProperty* first)
    : CQorProperty(QORPROPERTY_CLASS_PROPERTY, 0, -1, nullptr, nullptr, nullptr, 0, nullptr)
{
    if (first == nullptr)
        return;
    m_class = first->GetPropClass();
    m_type = first->GetPropType();
    m_id = first->GetPropertyID();
    m_flags = first->GetFlags();
    CQorProperty::SetPropValue(first->GetPropValueCopy());
    ResetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    m_similar.Add(first);
    ComputeName();
}

CSelectionProperty::~CSelectionProperty() { UpdatePropValues(); }

void CSelectionProperty::SetPropValue(const boost::intrusive_ptr<CQorValue>& value)
{
    CQorProperty::SetPropValue(value);
    ResetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    UpdatePropValues();
}

void CSelectionProperty::SetPropValueCopy(const CQorValue* value)
{
    CQorProperty::SetPropValueCopy(value);
    ResetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    UpdatePropValues();
}

int CSelectionProperty::OnValueChanged()
{
    UpdatePropValues();
    int result = 0;
    for (INT_PTR i = 0; i < m_similar.GetSize(); ++i)
        if (m_similar[i])
            result |= m_similar[i]->OnValueChanged();
    if (result)
        ComputeName();
    return result;
}

int CSelectionProperty::OnReorder(int position, int mode)
{
    if (m_similar.GetSize() == 0)
        return TRUE;
    if (mode != 0)
        return m_similar[0] ? m_similar[0]->OnReorder(position, mode) : TRUE;
    for (INT_PTR i = 0; i < m_similar.GetSize(); ++i) {
        CQorProperty* member = m_similar[i].get();
        if (member && member->GetParentSection())
            return member->GetParentSection()->OnPropertyReorder(member, position);
    }
    return TRUE;
}

int CSelectionProperty::OnPropertyValueChanged(CQorProperty*) { return 0; }
int CSelectionProperty::OnPropertyReorder(CQorProperty*, int) { return 0; }
int CSelectionProperty::OnRearrange(int) { return 0; }

CQorPropertyBag* CSelectionProperty::GetPropertyBagUI()
{
    for (INT_PTR i = 0; i < m_similar.GetSize(); ++i) {
        CQorProperty* member = m_similar[i].get();
        if (member && member->GetParentSection())
            if (CQorPropertyBag* ui = member->GetParentSection()->GetPropertyBagUI())
                return ui;
    }
    return nullptr;
}

int CSelectionProperty::AddSimilarProperty(CQorProperty* property)
{
    if (m_similar.GetSize() == 0 || property == nullptr || !m_similar[0])
        return -1;
    const CQorProperty& first = *m_similar[0];
    if (property->GetPropClass() != first.GetPropClass() || property->GetPropertyID() != first.GetPropertyID() ||
        property->GetPropertyID() == -1 || property->GetPropType() != first.GetPropType())
        return -1;
    CQorValue* ours = GetPropValue();
    CQorValue* theirs = property->GetPropValue();
    if (ours == nullptr || theirs == nullptr || ours->GetFullType() != theirs->GetFullType())
        return -1;
    const int index = static_cast<int>(m_similar.Add(property));

    CQorValueComposite* ourComposite = AsComposite(ours);
    CQorValueComposite* theirComposite = AsComposite(theirs);
    if (ourComposite && theirComposite && ourComposite->GetNrValues() == theirComposite->GetNrValues()) {
        for (int i = 0; i < ourComposite->GetNrValues(); ++i) {
            const auto a = ourComposite->GetValue(i);
            const auto b = theirComposite->GetValue(i);
            const bool equal = a && b ? a->IsEqualValue(*b) != 0 : a == b;
            if (!equal)
                ourComposite->SetValueFlags(i, ourComposite->GetValueFlags(i) | QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
        }
    } else if (!ours->IsEqualValue(*theirs)) {
        SetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    }
    if (!(IsFlagSet(QOR_PROPERTY_FLAG_READONLY) && property->IsFlagSet(QOR_PROPERTY_FLAG_READONLY)))
        ResetFlags(QOR_PROPERTY_FLAG_READONLY);
    if (property->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE))
        SetFlags(QOR_PROPERTY_FLAG_NO_DELETE);
    ComputeName();
    return index;
}

void CSelectionProperty::UpdatePropValues()
{
    if (IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT))
        return;
    CQorValue* ours = GetPropValue();
    for (INT_PTR i = 0; i < m_similar.GetSize(); ++i) {
        CQorProperty* member = m_similar[i].get();
        if (member == nullptr || member->IsFlagSet(QOR_PROPERTY_FLAG_READONLY))
            continue;
        CQorValueComposite* ourComposite = AsComposite(ours);
        CQorValueComposite* theirComposite = AsComposite(member->GetPropValue());
        if (ourComposite && theirComposite) {
            // Only the parts the members agree on (or that were edited).
            for (int k = 0; k < ourComposite->GetNrValues() && k < theirComposite->GetNrValues(); ++k) {
                if (ourComposite->IsValueFlagSet(k, QOR_PROPERTY_FLAG_MULTI_DIFFERENT))
                    continue;
                if (const auto part = ourComposite->GetValue(k))
                    theirComposite->SetValue(k, boost::intrusive_ptr<CQorValue>(part->Clone()));
            }
        } else {
            member->SetPropValue(ours ? boost::intrusive_ptr<CQorValue>(ours->Clone()) : nullptr);
        }
        member->ResetFlags(QOR_PROPERTY_FLAG_MULTI_DIFFERENT);
    }
}

CQorProperty* CSelectionProperty::GetSimilarPropertyByIdx(int index) const
{
    return index >= 0 && index < m_similar.GetSize() ? m_similar[index].get() : nullptr;
}

CString CSelectionProperty::GetSimilarPropertyName() const
{
    return m_similar.GetSize() > 0 && m_similar[0] ? m_similar[0]->GetPropName() : CString();
}

void CSelectionProperty::FillBagForSave(CQorPropertyBag* bag) const
{
    if (bag == nullptr)
        return;
    for (INT_PTR i = 0; i < m_similar.GetSize(); ++i)
        if (m_similar[i])
            bag->AddProperty(m_similar[i].get(), 0x7FFFFFFF);
}

void CSelectionProperty::ComputeName()
{
    CString name;
    CString description;
    const INT_PTR n = m_similar.GetSize();
    if (n == 1) {
        if (m_similar[0] && !m_similar[0]->GetPropName().IsEmpty())
            name = CString(L"       ") + m_similar[0]->GetPropName();
        if (m_similar[0])
            description = m_similar[0]->GetPropDescription();
    } else if (n > 1) {
        for (INT_PTR i = 0; i < n && i < 5; ++i) {
            description += i == 0 ? L"(" : L", ";
            if (m_similar[i])
                description += m_similar[i]->GetPropName();
        }
        if (n > 5)
            description += L" ...";
        name.Format(L"%s%d x %s", n <= 10 ? L" " : L"", static_cast<int>(n), GetSimilarPropertyName().GetString());
        description += L")";
    }
    m_name = name;
    m_description = description;
}

// --- CSelectionPropertyBag

CSelectionPropertyBag::CSelectionPropertyBag(CQorPropertyBag* first)
{
    if (first == nullptr)
        return;
    m_bags.Add(first);
    for (int i = 0; i < first->GetNrProperties(); ++i)
        m_properties.Add(new CSelectionProperty(first->GetPropertyByIdx(i)));
    ComputeNames();
}

CSelectionPropertyBag::~CSelectionPropertyBag() = default;

int CSelectionPropertyBag::AddSimilarBag(CQorPropertyBag* bag)
{
    if (m_bags.GetSize() == 0 || bag == nullptr || !m_bags[0] || bag->GetPropClass() != m_bags[0]->GetPropClass() ||
        bag->GetPropType() != m_bags[0]->GetPropType())
        return -1;
    const int index = static_cast<int>(m_bags.Add(bag));
    for (int i = 0; i < bag->GetNrProperties(); ++i) {
        CQorProperty* property = bag->GetPropertyByIdx(i);
        for (INT_PTR k = 0; k < m_properties.GetSize(); ++k)
            if (m_properties[k] && m_properties[k]->AddSimilarProperty(property) >= 0)
                break;
    }
    ComputeNames();
    return index;
}

BOOL CSelectionPropertyBag::OnPropertyValueChanged(CQorProperty* property)
{
    int result = 0;
    for (INT_PTR i = 0; i < m_bags.GetSize(); ++i)
        if (m_bags[i])
            result |= m_bags[i]->OnPropertyValueChanged(property);
    if (result)
        ComputeNames();
    return result ? TRUE : FALSE;
}

BOOL CSelectionPropertyBag::OnPropertyReorder(CQorProperty* property, int position)
{
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            m_properties[i]->OnPropertyReorder(property, position);
    return TRUE;
}

BOOL CSelectionPropertyBag::OnRearrange(int mode)
{
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            m_properties[i]->OnRearrange(mode);
    return TRUE;
}

CQorPropertyBag* CSelectionPropertyBag::GetBagByIdx(int index) const
{
    return index >= 0 && index < m_bags.GetSize() ? m_bags[index].get() : nullptr;
}

CSelectionProperty* CSelectionPropertyBag::GetPropertyByIdx(int index) const
{
    return index >= 0 && index < m_properties.GetSize() ? m_properties[index].get() : nullptr;
}

void CSelectionPropertyBag::ComputeNames()
{
    for (INT_PTR i = 0; i < m_properties.GetSize(); ++i)
        if (m_properties[i])
            m_properties[i]->ComputeName();
}
