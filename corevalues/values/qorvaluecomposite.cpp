#include "corevalues/values/qorvaluecomposite.h"

#include <climits>
#include <memory>
#include <new>

#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"

namespace {

// Least bytes of one stored composite element: type id, a one-byte value
// body, two empty narrow texts.
constexpr ULONGLONG kMinCompositeElementBytes = 4 + 1 + 1 + 1;
// Least bytes of one stored slot: type id and a one-byte value body.
constexpr ULONGLONG kMinSlotBytes = 4 + 1;

CQorError InvalidCount(int count)
{
    CString text;
    text.Format(L"Invalid element count %d", count);
    return CQorError(text);
}

// A missing value is stored as the null value, so the stream stays readable.
const CQorValue& StoredForm(const boost::intrusive_ptr<CQorValue>& value)
{
    return value ? *value : *QOR_VALUE_NULL;
}

}  // namespace

// ---------------------------------------------------------------- composite

CQorValueComposite::CQorValueComposite() : CQorValue(CQorValueType(QOR_TYPEID_COMPOSITE)) {}

CQorValueComposite::CQorValueComposite(const CQorValueType& type) : CQorValue(type) {}

CQorValueComposite::CQorValueComposite(const CQorValueComposite& other)
    : CQorValue(other), m_elements(other.m_elements)
{
}

CQorValueComposite& CQorValueComposite::operator=(const CQorValueComposite& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_elements = other.m_elements;
    }
    return *this;
}

CQorValueComposite::~CQorValueComposite() = default;

boost::intrusive_ptr<CQorValue> CQorValueComposite::ConstructCQorValueComposite()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueComposite());
}

void CQorValueComposite::CloneElementsFrom(const CQorValueComposite& other)
{
    CArray<CQorValueCompositeElem> elements;
    elements.SetSize(other.m_elements.GetSize());
    for (INT_PTR i = 0; i < other.m_elements.GetSize(); ++i) {
        const CQorValueCompositeElem& source = other.m_elements[i];
        CQorValueCompositeElem& target = elements[i];
        if (source.m_value)
            target.m_value = boost::intrusive_ptr<CQorValue>(source.m_value->Clone());
        target.m_name = source.m_name;
        target.m_description = source.m_description;
        target.m_flags = source.m_flags;
    }
    m_elements = std::move(elements);
}

CQorValue* CQorValueComposite::Clone() const
{
    return QorCloneOrNull([this] {
        std::unique_ptr<CQorValueComposite> clone(new CQorValueComposite());
        clone->CloneElementsFrom(*this);
        return clone.release();
    });
}

void CQorValueComposite::Clear()
{
    m_elements.RemoveAll();
}

template <class Query>
int CQorValueComposite::AllElementsSupport(Query&& query) const
{
    for (INT_PTR i = 0; i < m_elements.GetSize(); ++i) {
        const boost::intrusive_ptr<CQorValue>& value = m_elements[i].m_value;
        if (!value || !query(*value))
            return 0;
    }
    return 1;
}

int CQorValueComposite::SupportAddOperators(const CQorValueType& t) const
{
    return AllElementsSupport([&](const CQorValue& v) { return v.SupportAddOperators(t); });
}

int CQorValueComposite::SupportSubOperators(const CQorValueType& t) const
{
    return AllElementsSupport([&](const CQorValue& v) { return v.SupportSubOperators(t); });
}

int CQorValueComposite::SupportMulDivOperators(const CQorValueType& t) const
{
    return AllElementsSupport([&](const CQorValue& v) { return v.SupportMulDivOperators(t); });
}

int CQorValueComposite::SupportIncDecOperators() const
{
    return AllElementsSupport([](const CQorValue& v) { return v.SupportIncDecOperators(); });
}

int CQorValueComposite::SupportSignOperators() const
{
    return AllElementsSupport([](const CQorValue& v) { return v.SupportSignOperators(); });
}

int CQorValueComposite::SupportEqualityOpertors(const CQorValueType& t) const
{
    return t == GetFullType() ? 1 : 0;
}

int CQorValueComposite::SupportLogicalOperators(const CQorValueType& t) const
{
    return AllElementsSupport([&](const CQorValue& v) { return v.SupportLogicalOperators(t); });
}

int CQorValueComposite::SupportLogicalNOTOperator() const
{
    return AllElementsSupport([](const CQorValue& v) { return v.SupportLogicalNOTOperator(); });
}

int CQorValueComposite::SupportBitwiseOperators(const CQorValueType& t) const
{
    return AllElementsSupport([&](const CQorValue& v) { return v.SupportBitwiseOperators(t); });
}

int CQorValueComposite::SupportBitwiseNOTOperator() const
{
    return AllElementsSupport([](const CQorValue& v) { return v.SupportBitwiseNOTOperator(); });
}

int CQorValueComposite::SupportShiftOperators(const CQorValueType& t) const
{
    return AllElementsSupport([&](const CQorValue& v) { return v.SupportShiftOperators(t); });
}

int CQorValueComposite::AddValue(const CQorValue& /*other*/)
{
    return 0;
}

int CQorValueComposite::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* composite = dynamic_cast<const CQorValueComposite*>(&other);
    if (composite == nullptr)
        return 0;
    if (composite == this)
        return 1;
    const INT_PTR n = m_elements.GetSize();
    if (n != composite->m_elements.GetSize())
        return 0;
    for (INT_PTR i = 0; i < n; ++i) {
        const CQorValueCompositeElem& a = m_elements[i];
        const CQorValueCompositeElem& b = composite->m_elements[i];
        if (a.m_value || b.m_value) {
            if (!a.m_value || !b.m_value || !a.m_value->IsEqualValue(*b.m_value))
                return 0;
        }
        if (a.m_name != b.m_name || a.m_description != b.m_description || a.m_flags != b.m_flags)
            return 0;
    }
    return 1;
}

int CQorValueComposite::AddValue(CQorValue* value, const wchar_t* name, const wchar_t* description)
{
    CQorValueCompositeElem element(boost::intrusive_ptr<CQorValue>(value), name ? CString(name) : CString(),
                                   description ? CString(description) : CString(), 0);
    return static_cast<int>(m_elements.Add(element));
}

int CQorValueComposite::GetNrValues() const
{
    return static_cast<int>(m_elements.GetSize());
}

boost::intrusive_ptr<CQorValue> CQorValueComposite::GetValue(int index) const
{
    if (index < 0 || index >= m_elements.GetSize())
        return {};
    return m_elements[index].m_value;
}

boost::intrusive_ptr<CQorValue> CQorValueComposite::GetValue(const CString& name) const
{
    for (const CQorValueCompositeElem& element : m_elements)
        if (element.m_name == name)
            return element.m_value;
    return {};
}

void CQorValueComposite::SetValue(int index, boost::intrusive_ptr<CQorValue> value)
{
    if (index >= 0 && index < m_elements.GetSize())
        m_elements[index].m_value = std::move(value);
}

void CQorValueComposite::SetValue(const CString& name, boost::intrusive_ptr<CQorValue> value)
{
    for (CQorValueCompositeElem& element : m_elements)
        if (element.m_name == name)
            element.m_value = value;
}

CString CQorValueComposite::GetValueName(int index) const
{
    if (index < 0 || index >= m_elements.GetSize())
        return CString();
    return m_elements[index].m_name;
}

CString CQorValueComposite::GetValueDesc(int index) const
{
    if (index < 0 || index >= m_elements.GetSize())
        return CString();
    return m_elements[index].m_description;
}

DWORD CQorValueComposite::GetValueFlags(int index) const
{
    if (index < 0 || index >= m_elements.GetSize())
        return 0;
    return m_elements[index].m_flags;
}

int CQorValueComposite::IsValueFlagSet(int index, DWORD mask) const
{
    if (index < 0 || index >= m_elements.GetSize())
        return 0;
    return (m_elements[index].m_flags & mask) == mask ? 1 : 0;
}

void CQorValueComposite::SetValueFlags(int index, DWORD flags)
{
    if (index >= 0 && index < m_elements.GetSize())
        m_elements[index].m_flags = flags;
}

void CQorValueComposite::ResetValueFlags(int index, DWORD mask)
{
    if (index >= 0 && index < m_elements.GetSize())
        m_elements[index].m_flags &= ~mask;
}

CQorError CQorValueComposite::SerializeQor(CArchive& ar)
{
    // The composite's form has no CQorValue part: its own version comes first.
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorValueComposite::Serialize0(CArchive& ar)
{
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_elements.GetSize());
            for (const CQorValueCompositeElem& element : m_elements) {
                CQorError result = QorStoreValueToArchive(ar, &StoredForm(element.m_value));
                if (result.IsFailed())
                    return result;
                ar << element.m_name;
                ar << element.m_description;
            }
            return CQorErrorOKClass();
        }
        Clear();
        int count = 0;
        ar >> count;
        if (count < 0)
            return InvalidCount(count);
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinCompositeElementBytes);
        CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
        for (int i = 0; i < count; ++i) {
            boost::intrusive_ptr<CQorValue> value;
            CQorError result = registry.ConstructQorValueFromArchive(ar, value);
            // What follows a failed element cannot be located (no lengths).
            if (result.IsFailed())
                return result;
            CQorValueCompositeElem element;
            element.m_value = std::move(value);
            ar >> element.m_name;
            ar >> element.m_description;
            m_elements.Add(element);
        }
        return CQorErrorOKClass();
    });
}

// ---------------------------------------------------------------- values array

CQorValueValuesPtrArray::CQorValueValuesPtrArray() : CQorValue(CQorValueType(QOR_TYPEID_VALUES_ARRAY)) {}

CQorValueValuesPtrArray::CQorValueValuesPtrArray(const CArray<boost::intrusive_ptr<CQorValue>>& list)
    : CQorValue(CQorValueType(QOR_TYPEID_VALUES_ARRAY)), m_values(list)
{
}

CQorValueValuesPtrArray::CQorValueValuesPtrArray(const CQorValueValuesPtrArray& other) : CQorValue(other)
{
    CopySlotsFrom(other);
}

CQorValueValuesPtrArray& CQorValueValuesPtrArray::operator=(const CQorValueValuesPtrArray& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        CopySlotsFrom(other);
    }
    return *this;
}

CQorValueValuesPtrArray::~CQorValueValuesPtrArray() = default;

void CQorValueValuesPtrArray::CopySlotsFrom(const CQorValueValuesPtrArray& other)
{
    CArray<boost::intrusive_ptr<CQorValue>> values;
    values.SetSize(other.m_values.GetSize());
    for (INT_PTR i = 0; i < other.m_values.GetSize(); ++i) {
        // An empty slot (left by a failed read) stays empty.
        if (other.m_values[i])
            values[i] = QorCloneValue(*other.m_values[i]);
    }
    m_values = std::move(values);
}

boost::intrusive_ptr<CQorValue> CQorValueValuesPtrArray::ConstructCQorValueValuesPtrArray()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueValuesPtrArray());
}

CQorValue* CQorValueValuesPtrArray::Clone() const
{
    return QorCloneOrNull([this] { return new CQorValueValuesPtrArray(*this); });
}

int CQorValueValuesPtrArray::GetNrElements() const
{
    return static_cast<int>(m_values.GetSize());
}

int CQorValueValuesPtrArray::SetNrElements(int n)
{
    if (n < 0)
        n = 0;
    const INT_PTR old = m_values.GetSize();
    if (n == old)
        return 1;
    try {
        m_values.SetSize(n);
        for (INT_PTR i = old; i < n; ++i)
            m_values[i] = QOR_VALUE_NULL;
    } catch (CException* e) {
        e->Delete();
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CQorValueValuesPtrArray::SetElementAt(int index, const CQorValue& value)
{
    if (index < 0)
        return 0;
    // Cloned first: value may be one of this array's own slots.
    CQorValue* raw = value.Clone();
    if (raw == nullptr)
        return 0;
    boost::intrusive_ptr<CQorValue> clone(raw);
    if (index >= GetNrElements()) {
        if (index == INT_MAX || !SetNrElements(index + 1))
            return 0;
    }
    m_values[index] = std::move(clone);
    return 1;
}

boost::intrusive_ptr<CQorValue> CQorValueValuesPtrArray::GetElementAt(int index) const
{
    if (index < 0 || index >= m_values.GetSize())
        return {};
    return m_values[index];
}

CQorError CQorValueValuesPtrArray::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorValueValuesPtrArray::Serialize0(CArchive& ar)
{
    return QorSerializeGuard([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_values.GetSize());
            for (const boost::intrusive_ptr<CQorValue>& value : m_values) {
                CQorError result = QorStoreValueToArchive(ar, &StoredForm(value));
                if (result.IsFailed())
                    return result;
            }
            return CQorErrorOKClass();
        }
        int count = 0;
        ar >> count;
        if (count < 0)
            return InvalidCount(count);
        ar.CheckAvailable(static_cast<ULONGLONG>(count), kMinSlotBytes);
        m_values.RemoveAll();
        m_values.SetSize(count);
        CQorValueConstructor& registry = CQorValueConstructor::GetInstance();
        for (int i = 0; i < count; ++i) {
            boost::intrusive_ptr<CQorValue> value;
            CQorError result = registry.ConstructQorValueFromArchive(ar, value);
            if (result.IsFailed())
                return result;  // this slot and the rest stay empty
            m_values[i] = std::move(value);
        }
        return CQorErrorOKClass();
    });
}
