#include "uilists/reportlist/baghelpers.h"

#include "uilists/reportlist/reportdefs.h"

CQorProperty* QorAppendProp(CQorPropertyBag* bag, int id, const CString& name, CQorValue* value,
                            const CString& description)
{
    auto* property = new CQorProperty(id, value, name, description.IsEmpty() ? nullptr : description.GetString());
    bag->AddProperty(property, bag->GetNrProperties());
    return property;
}

CQorPropertyBag* QorAppendSection(CQorPropertyBag* bag, int id, const CString& name, CQorValue* value)
{
    auto* section = new CQorPropertyBag(id, name);
    if (value != nullptr)
        section->SetPropValue(boost::intrusive_ptr<CQorValue>(value));
    bag->AddSubSection(section, bag->GetNrSubsections());
    return section;
}

int QorCountLevels(const CQorPropertyBag* data, const CQorPropertyBag** lastDescriptor)
{
    int levels = 0;
    const CQorPropertyBag* current = data;
    while (current != nullptr) {
        const CQorPropertyBag* next = current->FindSubSection(REPORTLIST_ID_LEVEL_DESC);
        if (next == nullptr)
            break;
        ++levels;
        current = next;
    }
    if (lastDescriptor != nullptr)
        *lastDescriptor = levels > 0 ? current : nullptr;
    return levels;
}
