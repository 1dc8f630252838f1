#include "corevalues/values/qorpropertybag.h"

#include <algorithm>
#include <utility>

#include "baselib/buffers/smartbuffer.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"

namespace {

// The smallest stored property record: int32 type, version byte, class, id,
// has-value, two empty narrow strings, flags (version 0 has no trend).
constexpr ULONGLONG kMinPropertyRecord = 4 + 1 + 4 + 4 + 4 + 1 + 1 + 4;
// The smallest stored sub-section: a property record, the bag's version
// byte and its two counts.
constexpr ULONGLONG kMinSectionRecord = kMinPropertyRecord + 1 + 4 + 4;
// One entry of a filter's supported list.
constexpr ULONGLONG kSupportedEntry = 12;

constexpr int kAppend = 0x7FFFFFFF;

int ClampPosition(int position, std::size_t count)
{
    if (position < 0)
        return 0;
    if (static_cast<std::size_t>(position) > count)
        return static_cast<int>(count);
    return position;
}

CQorError ExpectedBagError()
{
    return CQorError(L"serialization error!!! we did expect property bag but something else was serialized");
}

CQorError NegativeCountError(int count)
{
    CString text;
    text.Format(L"Corrupted property bag: element count %d", count);
    return CQorError(text);
}

}  // namespace

// ------------------------------------------------------------ construction

CQorPropertyBag::CQorPropertyBag(QORPROPERTY_CLASS propClass, int type, int id, const wchar_t* name,
                                 const wchar_t* description, DWORD flags, CQorPropertyBag* parent)
    : CQorProperty(propClass, type, id, nullptr, name, description, flags, parent)
{
}

CQorPropertyBag::CQorPropertyBag(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                                 CQorPropertyBag* parent)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, id, name, description, flags, parent)
{
}

CQorPropertyBag::~CQorPropertyBag()
{
    ReleaseAll();
}

boost::intrusive_ptr<CQorProperty> CQorPropertyBag::ConstructCQorPropertyBag()
{
    return new CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_SECTION, -1, L"");
}

void CQorPropertyBag::ReleaseAll()
{
    for (auto& p : m_properties)
        if (p && p->GetParentSection() == this)
            p->SetParentSection(nullptr);
    for (auto& s : m_sections)
        if (s && s->GetParentSection() == this)
            s->SetParentSection(nullptr);
    m_properties.clear();
    m_sections.clear();
}

void CQorPropertyBag::Clear()
{
    ReleaseAll();
}

// ------------------------------------------------------------ adding and removing

bool CQorPropertyBag::IsSelfOrAncestor(const CQorPropertyBag* section) const
{
    for (const CQorPropertyBag* bag = this; bag; bag = bag->GetParentSection())
        if (bag == section)
            return true;
    return false;
}

int CQorPropertyBag::AddProperty(CQorProperty* property, int position)
{
    if (!property)
        return -1;
    if (auto* bag = dynamic_cast<CQorPropertyBag*>(property); bag && IsSelfOrAncestor(bag))
        return -1;
    int at = ClampPosition(position, m_properties.size());
    m_properties.insert(m_properties.begin() + at, boost::intrusive_ptr<CQorProperty>(property));
    property->SetParentSection(this);
    return at;
}

int CQorPropertyBag::AddSubSection(CQorPropertyBag* section, int position)
{
    if (!section || IsSelfOrAncestor(section))
        return -1;
    int at = ClampPosition(position, m_sections.size());
    m_sections.insert(m_sections.begin() + at, boost::intrusive_ptr<CQorPropertyBag>(section));
    section->SetParentSection(this);
    return at;
}

boost::intrusive_ptr<CQorPropertyBag> CQorPropertyBag::CreateNewSubSection()
{
    boost::intrusive_ptr<CQorProperty> p = CQorValueConstructor::GetInstance().ConstructProperty(QOR_PROPERTY_TYPE_SECTION);
    return boost::dynamic_pointer_cast<CQorPropertyBag>(p);
}

int CQorPropertyBag::RemovePropertyByIdx(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_properties.size())
        return 0;
    boost::intrusive_ptr<CQorProperty> removed = std::move(m_properties[static_cast<std::size_t>(index)]);
    m_properties.erase(m_properties.begin() + index);
    if (removed->GetParentSection() == this)
        removed->SetParentSection(nullptr);
    return 1;
}

int CQorPropertyBag::RemoveProperty(CQorProperty* property)
{
    int index = GetPropertyIdx(property);
    return index < 0 ? 0 : RemovePropertyByIdx(index);
}

int CQorPropertyBag::RemovePropertyByID(int id)
{
    int index = FindPropertyIdx(id);
    return index < 0 ? 0 : RemovePropertyByIdx(index);
}

int CQorPropertyBag::RemoveSubSectionByIdx(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sections.size())
        return 0;
    boost::intrusive_ptr<CQorPropertyBag> removed = std::move(m_sections[static_cast<std::size_t>(index)]);
    m_sections.erase(m_sections.begin() + index);
    if (removed->GetParentSection() == this)
        removed->SetParentSection(nullptr);
    return 1;
}

int CQorPropertyBag::RemoveSubSection(CQorProperty* section)
{
    int index = GetSubsectionIdx(dynamic_cast<CQorPropertyBag*>(section));
    return index < 0 ? 0 : RemoveSubSectionByIdx(index);
}

int CQorPropertyBag::RemoveSubSectionByID(int id)
{
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i]->GetPropertyID() == id)
            return RemoveSubSectionByIdx(static_cast<int>(i));
    return 0;
}

// ------------------------------------------------------------ lookup

CQorProperty* CQorPropertyBag::GetPropertyByIdx(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_properties.size())
        return nullptr;
    return m_properties[static_cast<std::size_t>(index)].get();
}

CQorPropertyBag* CQorPropertyBag::GetSubsectionByIdx(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sections.size())
        return nullptr;
    return m_sections[static_cast<std::size_t>(index)].get();
}

int CQorPropertyBag::GetPropertyIdx(const CQorProperty* property) const
{
    if (!property)
        return -1;
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].get() == property)
            return static_cast<int>(i);
    return -1;
}

int CQorPropertyBag::GetSubsectionIdx(const CQorPropertyBag* section) const
{
    if (!section)
        return -1;
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].get() == section)
            return static_cast<int>(i);
    return -1;
}

CQorProperty* CQorPropertyBag::FindProperty(int id) const
{
    for (const auto& p : m_properties)
        if (p->GetPropertyID() == id)
            return p.get();
    return nullptr;
}

CQorProperty* CQorPropertyBag::FindProperty(const CString& name) const
{
    for (const auto& p : m_properties)
        if (p->GetPropName().CompareNoCase(name) == 0)
            return p.get();
    return nullptr;
}

CQorPropertyBag* CQorPropertyBag::FindSubSection(int id) const
{
    for (const auto& s : m_sections)
        if (s->GetPropertyID() == id)
            return s.get();
    return nullptr;
}

CQorPropertyBag* CQorPropertyBag::FindSubSection(const CString& name) const
{
    for (const auto& s : m_sections)
        if (s->GetPropName().CompareNoCase(name) == 0)
            return s.get();
    return nullptr;
}

int CQorPropertyBag::FindPropertyIdx(int id) const
{
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i]->GetPropertyID() == id)
            return static_cast<int>(i);
    return -1;
}

CQorValue* CQorPropertyBag::GetPropertyValue(int id) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetPropValue() : nullptr;
}

boost::intrusive_ptr<CQorValue> CQorPropertyBag::GetPropertyValueCopy(int id) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetPropValueCopy() : nullptr;
}

// ------------------------------------------------------------ typed getters by id

#define QOR_BAG_GETTER(Name, Type)                                              \
    Type CQorPropertyBag::Get##Name##ValueDef(int id, Type defaultValue) const  \
    {                                                                           \
        CQorProperty* p = FindProperty(id);                                     \
        return p ? p->Get##Name##ValueDef(defaultValue) : defaultValue;         \
    }                                                                           \
    int CQorPropertyBag::Get##Name##Value(int id, Type& out) const              \
    {                                                                           \
        CQorProperty* p = FindProperty(id);                                     \
        return p ? p->Get##Name##Value(out) : 0;                                \
    }

QOR_BAG_GETTER(BYTE, BYTE)
QOR_BAG_GETTER(Char, char)
QOR_BAG_GETTER(WORD, WORD)
QOR_BAG_GETTER(Short, short)
QOR_BAG_GETTER(DWORD, DWORD)
QOR_BAG_GETTER(Int, int)
QOR_BAG_GETTER(Int64, std::int64_t)
QOR_BAG_GETTER(UInt64, std::uint64_t)
QOR_BAG_GETTER(Bool, bool)
QOR_BAG_GETTER(Double, double)

#undef QOR_BAG_GETTER

CQorTime CQorPropertyBag::GetTimeValueDef(int id, const CQorTime& defaultValue) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetTimeValueDef(defaultValue) : defaultValue;
}

int CQorPropertyBag::GetTimeValue(int id, CQorTime& out) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetTimeValue(out) : 0;
}

CTimeSpan CQorPropertyBag::GetTimeSpanValueDef(int id, const CTimeSpan& defaultValue) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetTimeSpanValueDef(defaultValue) : defaultValue;
}

int CQorPropertyBag::GetTimeSpanValue(int id, CTimeSpan& out) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetTimeSpanValue(out) : 0;
}

CString CQorPropertyBag::GetStringValueDef(int id, const CString& defaultValue) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetStringValueDef(defaultValue) : defaultValue;
}

int CQorPropertyBag::GetStringValue(int id, CString& out) const
{
    CQorProperty* p = FindProperty(id);
    return p ? p->GetStringValue(out) : 0;
}

int CQorPropertyBag::GetIntArrayValue(int id, CArray<int>& out) const
{
    CQorValue* value = GetPropertyValue(id);
    if (!value)
        return 0;
    unsigned int type = value->GetFullType().GetId();
    if (type < 0x8001 || type > 0x800E)
        return 0;
    // Element by element: the arrays hold elements of every width, and
    // reading their storage as ints would run past the narrower ones.
    int n = value->GetNrElements();
    for (int i = 0; i < n; ++i) {
        boost::intrusive_ptr<CQorValue> element = value->GetElementAt(i);
        out.Add(element ? element->GetIntValue() : 0);
    }
    return 1;
}

int CQorPropertyBag::GetBinaryValue(int id, boost::intrusive_ptr<CSmartBuffer>& out) const
{
    CQorProperty* p = FindProperty(id);
    if (!p)
        return 0;
    out = p->GetBinaryValue();
    return 1;
}

// ------------------------------------------------------------ user-interface section

CQorPropertyBag* CQorPropertyBag::GetPropertyBagUI() const
{
    for (const auto& s : m_sections)
        if (s->GetPropType() == QOR_PROPERTY_TYPE_BAG_UI)
            return s.get();
    return m_parent ? m_parent->GetPropertyBagUI() : nullptr;
}

int CQorPropertyBag::SetPropertyBagUI(CQorPropertyBag* section)
{
    if (!section || section->GetPropType() != QOR_PROPERTY_TYPE_BAG_UI || IsSelfOrAncestor(section))
        return 0;
    boost::intrusive_ptr<CQorPropertyBag> keep(section);
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i]->GetPropType() == QOR_PROPERTY_TYPE_BAG_UI) {
            RemoveSubSectionByIdx(static_cast<int>(i));
            break;
        }
    }
    m_sections.push_back(keep);
    section->SetParentSection(this);
    return 1;
}

int CQorPropertyBag::RemovePropertyBagUI()
{
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i]->GetPropType() == QOR_PROPERTY_TYPE_BAG_UI)
            return RemoveSubSectionByIdx(static_cast<int>(i));
    return 0;
}

int CQorPropertyBag::CanAddProperty(QORPROPERTY_CLASS propClass, int, const CQorValueType&) const
{
    if (propClass == QORPROPERTY_CLASS_PROPERTY)
        return IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_PROPERTIES) ? 0 : 1;
    return IsFlagSet(QOR_PROPERTY_FLAG_NO_ADD_SECTIONS) ? 0 : 1;
}

int CQorPropertyBag::GetInterfaceCommands(CArray<COptionPair>&)
{
    return 1;
}

int CQorPropertyBag::ReparseTree()
{
    return 0;
}

int CQorPropertyBag::OnPropertyValueChanged(CQorProperty*)
{
    return 0;
}

template <class List>
int CQorPropertyBag::SwapNeighbour(List& list, const CQorProperty* element, int up)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != element)
            continue;
        if (up) {
            if (i == 0)
                return 0;
            std::swap(list[i], list[i - 1]);
        } else {
            if (i + 1 >= list.size())
                return 0;
            std::swap(list[i], list[i + 1]);
        }
        return 1;
    }
    return 0;
}

int CQorPropertyBag::OnPropertyReorder(CQorProperty* property, int up)
{
    return SwapNeighbour(m_properties, property, up);
}

int CQorPropertyBag::OnSectionReorder(CQorProperty* section, int up)
{
    return SwapNeighbour(m_sections, section, up);
}

int CQorPropertyBag::OnRearrange(int up)
{
    if (m_parent)
        m_parent->OnPropertyReorder(this, up);
    return 0;
}

// ------------------------------------------------------------ copying and comparing

boost::intrusive_ptr<CQorProperty> CQorPropertyBag::CloneProperty(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CQorPropertyBag> clone =
        new CQorPropertyBag(m_class, m_type, m_id, m_name, m_description, m_flags, parent);
    clone->CopyPropAndSectionsFrom(this);
    if (m_value)
        clone->m_value = m_value->Clone();
    return clone;
}

boost::intrusive_ptr<CQorPropertyBag> CQorPropertyBag::ClonePropertyBag(CQorPropertyBag* parent) const
{
    return boost::dynamic_pointer_cast<CQorPropertyBag>(CloneProperty(parent));
}

void CQorPropertyBag::CopyPropAndSectionsFrom(const CQorPropertyBag* source)
{
    if (!source)
        return;
    // Copies of the lists, so that copying from ourselves terminates.
    auto properties = source->m_properties;
    auto sections = source->m_sections;
    for (const auto& p : properties)
        if (boost::intrusive_ptr<CQorProperty> clone = p->CloneProperty(this))
            AddProperty(clone.get(), kAppend);
    for (const auto& s : sections)
        if (boost::intrusive_ptr<CQorPropertyBag> clone = s->ClonePropertyBag(this))
            AddSubSection(clone.get(), kAppend);
}

void CQorPropertyBag::AppendPropAndSectionsFrom(CQorPropertyBag* source)
{
    if (!source)
        return;
    auto properties = source->m_properties;
    auto sections = source->m_sections;
    for (const auto& p : properties)
        AddProperty(p.get(), kAppend);
    for (const auto& s : sections)
        AddSubSection(s.get(), kAppend);
}

int CQorPropertyBag::Compare(const CQorPropertyBag* other, int ordered) const
{
    if (!other)
        return 0;
    if (m_name != other->m_name)
        return 0;
    if (m_properties.size() != other->m_properties.size())
        return 0;
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        const CQorProperty* mine = m_properties[i].get();
        const CQorProperty* theirs = nullptr;
        if (ordered) {
            theirs = other->m_properties[i].get();
            if (theirs->GetPropertyID() != mine->GetPropertyID())
                return 0;
        } else {
            theirs = other->FindProperty(mine->GetPropertyID());
            if (!theirs)
                return 0;
        }
        const CQorValue* a = mine->GetPropValue();
        const CQorValue* b = theirs->GetPropValue();
        if ((a == nullptr) != (b == nullptr))
            return 0;
        if (a && !a->IsEqualValue(*b))
            return 0;
    }
    if (m_sections.size() != other->m_sections.size())
        return 0;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const CQorPropertyBag* mine = m_sections[i].get();
        const CQorPropertyBag* theirs = nullptr;
        if (ordered) {
            theirs = other->m_sections[i].get();
            if (theirs->GetPropertyID() != mine->GetPropertyID())
                return 0;
        } else {
            theirs = other->FindSubSection(mine->GetPropertyID());
            if (!theirs)
                return 0;
        }
        if (!mine->Compare(theirs, ordered))
            return 0;
    }
    return 1;
}

// ------------------------------------------------------------ archive

CQorError CQorPropertyBag::SerializeQor(CArchive& ar)
{
    CQorError error = CQorProperty::SerializeQor(ar);
    if (error.IsFailed())
        return error;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE) { return SerializeBody(ar); });
}

CQorError CQorPropertyBag::SerializeBody(CArchive& ar)
{
    CQorArchiveDepthGuard depth;
    if (depth.Exceeded())
        return CQorArchiveDepthGuard::DepthError();
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_properties.size());
            for (const auto& p : m_properties) {
                ar << p->GetPropType();
                CQorError error = p->SerializeQor(ar);
                if (error.IsFailed())
                    return error;
            }
            ar << static_cast<int>(m_sections.size());
            for (const auto& s : m_sections) {
                ar << s->GetPropType();
                CQorError error = s->SerializeQor(ar);
                if (error.IsFailed())
                    return error;
            }
            return CQorErrorOKClass();
        }

        // Read into new lists and take them over only when all is read; the
        // first failing element ends the load with its error.
        int count = 0;
        ar >> count;
        if (count < 0)
            return NegativeCountError(count);
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinPropertyRecord);
        std::vector<boost::intrusive_ptr<CQorProperty>> properties;
        properties.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            boost::intrusive_ptr<CQorProperty> p;
            CQorError error = ConstructQorPropertyFromArchive(ar, p);
            if (error.IsFailed())
                return error;
            properties.push_back(std::move(p));
        }

        ar >> count;
        if (count < 0)
            return NegativeCountError(count);
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinSectionRecord);
        std::vector<boost::intrusive_ptr<CQorPropertyBag>> sections;
        sections.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            boost::intrusive_ptr<CQorProperty> p;
            CQorError error = ConstructQorPropertyFromArchive(ar, p);
            if (error.IsFailed())
                return error;
            boost::intrusive_ptr<CQorPropertyBag> bag = boost::dynamic_pointer_cast<CQorPropertyBag>(p);
            if (!bag)
                return ExpectedBagError();
            sections.push_back(std::move(bag));
        }

        ReleaseAll();
        m_properties = std::move(properties);
        m_sections = std::move(sections);
        for (auto& p : m_properties)
            p->SetParentSection(this);
        for (auto& s : m_sections)
            s->SetParentSection(this);
        return CQorErrorOKClass();
    });
}

// ------------------------------------------------------------ filter

CQorPropertyBagFilter::CQorPropertyBagFilter(QORPROPERTY_CLASS propClass, int type, int id, const wchar_t* name,
                                             const wchar_t* description, DWORD flags, CQorPropertyBag* parent)
    : CQorPropertyBag(propClass, type, id, name, description, flags, parent)
{
}

CQorPropertyBagFilter::CQorPropertyBagFilter(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                                             CQorPropertyBag* parent)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_FILTER, id, name, description, flags, parent)
{
}

CQorPropertyBagFilter::~CQorPropertyBagFilter() = default;

boost::intrusive_ptr<CQorProperty> CQorPropertyBagFilter::ConstructCQorPropertyBagFilter()
{
    return new CQorPropertyBagFilter(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_FILTER, -1, L"");
}

void CQorPropertyBagFilter::SetSupportProperty(int propertyType, const CQorValueType& valueType)
{
    if (CanAddProperty(QORPROPERTY_CLASS_PROPERTY, propertyType, valueType))
        return;
    m_supported.push_back(CPropType{propertyType, valueType});
}

void CQorPropertyBagFilter::SetSupportProperty(const CPropType& entry)
{
    SetSupportProperty(entry.m_propertyType, entry.m_valueType);
}

int CQorPropertyBagFilter::CanAddProperty(QORPROPERTY_CLASS propClass, int propertyType,
                                          const CQorValueType& valueType) const
{
    if (!CQorPropertyBag::CanAddProperty(propClass, propertyType, valueType))
        return 0;
    for (const auto& entry : m_supported)
        if (entry.m_propertyType == propertyType && entry.m_valueType.GetId() == valueType.GetId())
            return 1;
    return 0;
}

boost::intrusive_ptr<CQorProperty> CQorPropertyBagFilter::CloneProperty(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CQorPropertyBagFilter> clone =
        new CQorPropertyBagFilter(m_class, m_type, m_id, m_name, m_description, m_flags, parent);
    clone->CopyPropAndSectionsFrom(this);
    return clone;
}

CQorError CQorPropertyBagFilter::SerializeQor(CArchive& ar)
{
    CQorError error = CQorPropertyBag::SerializeQor(ar);
    if (error.IsFailed())
        return error;
    return QorSerializeVersioned(ar, BYTE(0), [&](BYTE) -> CQorError {
        CQorError body = SerializeBody(ar);
        if (body.IsFailed())
            return body;
        if (ar.IsStoring()) {
            ar.WriteCount(m_supported.size());
            for (const auto& entry : m_supported)
                ar << entry.m_propertyType << DWORD(0) << static_cast<DWORD>(entry.m_valueType.GetId());
            return CQorErrorOKClass();
        }
        DWORD_PTR count = QorReadCheckedCount(ar, kSupportedEntry);
        std::vector<CPropType> supported;
        supported.reserve(count);
        for (DWORD_PTR i = 0; i < count; ++i) {
            int propertyType = 0;
            DWORD unused = 0, valueType = 0;
            ar >> propertyType >> unused >> valueType;
            supported.push_back(CPropType{propertyType, CQorValueType(static_cast<unsigned int>(valueType))});
        }
        m_supported = std::move(supported);
        return CQorErrorOKClass();
    });
}
