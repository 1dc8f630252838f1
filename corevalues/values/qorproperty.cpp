#include "corevalues/values/qorproperty.h"

#include "baselib/buffers/smartbuffer.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr unsigned int kSimpleValueType = 0x10000;
constexpr int kBinaryValueType = 4;

}  // namespace

CQorBinaryValueHolder::~CQorBinaryValueHolder() = default;

CQorProperty::CQorProperty(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                           const wchar_t* description, DWORD flags, CQorPropertyBag* parent)
    : m_type(type),
      m_class(propClass),
      m_id(id),
      m_value(value),
      // Properties made to be loaded start without a name or a description:
      // those stay default-constructed, which costs nothing.
      m_name(name ? CString(name) : CString()),
      m_description(description ? CString(description) : CString()),
      m_flags(flags),
      m_trend(QOR_TREND_NONE),
      m_parent(parent)
{
}

CQorProperty::CQorProperty(int id, CQorValue* value, const wchar_t* name, const wchar_t* description, DWORD flags,
                           CQorPropertyBag* parent)
    : CQorProperty(QORPROPERTY_CLASS_PROPERTY, QOR_PROPERTY_TYPE_SIMPLE, id, value, name, description, flags, parent)
{
}

CQorProperty::~CQorProperty() = default;

boost::intrusive_ptr<CQorProperty> CQorProperty::ConstructCQorProperty()
{
    return new CQorProperty(QORPROPERTY_CLASS_PROPERTY, QOR_PROPERTY_TYPE_SIMPLE, -1, nullptr, nullptr);
}

boost::intrusive_ptr<CQorProperty> CQorProperty::CloneProperty(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CQorValue> copy = GetPropValueCopy();
    boost::intrusive_ptr<CQorProperty> clone =
        new CQorProperty(m_class, m_type, m_id, copy.get(), m_name, m_description, m_flags, parent);
    clone->m_trend = m_trend;
    return clone;
}

void CQorProperty::SetPropValue(const boost::intrusive_ptr<CQorValue>& value)
{
    m_value = value;
}

void CQorProperty::SetPropValueCopy(const CQorValue* value)
{
    m_value = value ? boost::intrusive_ptr<CQorValue>(value->Clone()) : nullptr;
}

boost::intrusive_ptr<CQorValue> CQorProperty::GetPropValueCopy() const
{
    return m_value ? boost::intrusive_ptr<CQorValue>(m_value->Clone()) : nullptr;
}

boost::intrusive_ptr<CSmartBuffer> CQorProperty::GetBinaryValue() const
{
    if (!m_value || m_value->GetValueType() != kBinaryValueType)
        return nullptr;
    auto* holder = dynamic_cast<const CQorBinaryValueHolder*>(m_value.get());
    return holder ? holder->GetSmartBuffer() : nullptr;
}

int CQorProperty::GetInterfaceCommands(CArray<COptionPair>&)
{
    return 0;
}

int CQorProperty::ExecuteInterfaceCommand(DWORD)
{
    return 0;
}

int CQorProperty::OnValueChanged()
{
    return m_parent ? m_parent->OnPropertyValueChanged(this) : 0;
}

int CQorProperty::OnReorder(int up, int rearrange)
{
    if (!m_parent)
        return 0;
    if (!rearrange)
        return m_parent->OnPropertyReorder(this, up);
    m_parent->OnRearrange(up);
    return 0;
}

// ------------------------------------------------------------ typed getters

const CQorValue* CQorProperty::GetSimpleValue(int simpleType) const
{
    if (!m_value)
        return nullptr;
    if (static_cast<unsigned int>(m_value->GetValueType()) != kSimpleValueType)
        return nullptr;
    if (static_cast<int>(m_value->GetFullType().GetId() & 0xFFFFu) != simpleType)
        return nullptr;
    return m_value.get();
}

#define QOR_PROPERTY_GETTER(Name, Type, SubType, Getter)              \
    Type CQorProperty::Get##Name##ValueDef(Type defaultValue) const    \
    {                                                                  \
        const CQorValue* v = GetSimpleValue(SubType);                  \
        return v ? static_cast<Type>(v->Getter()) : defaultValue;      \
    }                                                                  \
    int CQorProperty::Get##Name##Value(Type& out) const                \
    {                                                                  \
        const CQorValue* v = GetSimpleValue(SubType);                  \
        if (!v)                                                        \
            return 0;                                                  \
        out = static_cast<Type>(v->Getter());                          \
        return 1;                                                      \
    }

QOR_PROPERTY_GETTER(BYTE, BYTE, 1, GetBYTEValue)
QOR_PROPERTY_GETTER(Char, char, 2, GetCharValue)
QOR_PROPERTY_GETTER(WORD, WORD, 3, GetWORDValue)
QOR_PROPERTY_GETTER(Short, short, 4, GetShortValue)
QOR_PROPERTY_GETTER(DWORD, DWORD, 5, GetDWORDValue)
QOR_PROPERTY_GETTER(Int, int, 6, GetIntValue)
QOR_PROPERTY_GETTER(Bool, bool, 9, GetBoolValue)
QOR_PROPERTY_GETTER(Double, double, 10, GetDoubleValue)
QOR_PROPERTY_GETTER(Int64, std::int64_t, 13, GetInt64Value)
QOR_PROPERTY_GETTER(UInt64, std::uint64_t, 14, GetUInt64Value)

#undef QOR_PROPERTY_GETTER

CQorTime CQorProperty::GetTimeValueDef(const CQorTime& defaultValue) const
{
    const CQorValue* v = GetSimpleValue(8);
    return v ? v->GetTimeValue() : defaultValue;
}

int CQorProperty::GetTimeValue(CQorTime& out) const
{
    const CQorValue* v = GetSimpleValue(8);
    if (!v)
        return 0;
    out = v->GetTimeValue();
    return 1;
}

CTimeSpan CQorProperty::GetTimeSpanValueDef(const CTimeSpan& defaultValue) const
{
    const CQorValue* v = GetSimpleValue(12);
    return v ? v->GetTimeSpanValue() : defaultValue;
}

int CQorProperty::GetTimeSpanValue(CTimeSpan& out) const
{
    const CQorValue* v = GetSimpleValue(12);
    if (!v)
        return 0;
    out = v->GetTimeSpanValue();
    return 1;
}

CStringA CQorProperty::GetStringValueDefA(const CStringA& defaultValue) const
{
    CStringA text;
    if (GetStringValueA(text))
        return text;
    return defaultValue;
}

int CQorProperty::GetStringValueA(CStringA& out) const
{
    const CQorValue* v = GetSimpleValue(11);
    if (!v)
        return 0;
    out = v->GetStringValueA();
    return 1;
}

CStringW CQorProperty::GetStringValueDefW(const CStringW& defaultValue) const
{
    CStringW text;
    if (GetStringValueW(text))
        return text;
    return defaultValue;
}

int CQorProperty::GetStringValueW(CStringW& out) const
{
    const CQorValue* v = GetSimpleValue(7);
    if (!v)
        return 0;
    out = v->GetStringValueW();
    return 1;
}

CString CQorProperty::GetStringValueDef(const CString& defaultValue) const
{
    CString text;
    if (GetStringValue(text))
        return text;
    return defaultValue;
}

int CQorProperty::GetStringValue(CString& out) const
{
    if (const CQorValue* wide = GetSimpleValue(7)) {
        out = wide->GetStringValueW();
        return 1;
    }
    if (const CQorValue* narrow = GetSimpleValue(11)) {
        out = CString(platform::CodePageToWide(narrow->GetStringValueA().GetView(), CP_ACP));
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------ archive

CQorError CQorProperty::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE version) -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<int>(m_class) << m_id;
            if (m_value) {
                ar << 1;
                // A value that cannot store itself leaves a stream nobody
                // can read back: the whole property fails.
                CQorError error = QorStoreValueToArchive(ar, m_value.get());
                if (error.IsFailed())
                    return error;
            } else {
                ar << 0;
            }
            ar << m_name << m_description << static_cast<DWORD>(m_flags) << static_cast<int>(m_trend);
            return CQorErrorOKClass();
        }
        int propClass = 0, id = 0, hasValue = 0;
        ar >> propClass >> id >> hasValue;
        m_class = static_cast<QORPROPERTY_CLASS>(propClass);
        m_id = id;
        if (hasValue == 1) {
            boost::intrusive_ptr<CQorValue> value;
            CQorError error = CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, value);
            if (error.IsFailed())
                return error;
            if (!value)
                return CQorError(static_cast<LONG>(E_NOTIMPL));
            m_value = value;
        } else if (hasValue != 0) {
            CString text;
            text.Format(L"Corrupted property data: value marker %d", hasValue);
            return CQorError(text);
        }
        DWORD flags = 0;
        ar >> m_name >> m_description >> flags;
        m_flags = flags;
        if (version == 1) {
            int trend = 0;
            ar >> trend;
            m_trend = static_cast<QOR_PARAMETER_TREND>(trend);
        }
        return CQorErrorOKClass();
    });
}

CQorError ConstructQorPropertyFromArchive(CArchive& ar, boost::intrusive_ptr<CQorProperty>& property)
{
    property.reset();
    CQorArchiveDepthGuard depth;
    if (depth.Exceeded())
        return CQorArchiveDepthGuard::DepthError();
    return QorSerializeGuard([&]() -> CQorError {
        int type = 0;
        ar >> type;
        property = CQorValueConstructor::GetInstance().ConstructProperty(type);
        if (!property)
            return CQorError(static_cast<LONG>(E_NOTIMPL));
        return property->SerializeQor(ar);
    });
}
