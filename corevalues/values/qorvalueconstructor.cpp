#include "corevalues/values/qorvalueconstructor.h"

#include <atomic>
#include <cstdlib>

#include "corevalues/values/qorproperty.h"
#include "platform/archive.h"
#include "platform/winerror.h"

QORVALUE_DESCRIPTION::~QORVALUE_DESCRIPTION() = default;
QORPROPERTY_DESCRIPTION::~QORPROPERTY_DESCRIPTION() = default;

// --- CQorPropValConstructor

CQorPropValConstructor::~CQorPropValConstructor() = default;

boost::intrusive_ptr<QORVALUE_DESCRIPTION> CQorPropValConstructor::FindValueDescription(const CQorValueType& /*type*/)
{
    return {};
}

boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> CQorPropValConstructor::FindPropertyDescription(int /*type*/)
{
    return {};
}

boost::intrusive_ptr<CQorValue> CQorPropValConstructor::ConstructValue(const CQorValueType& type)
{
    boost::intrusive_ptr<QORVALUE_DESCRIPTION> description = FindValueDescription(type);
    if (!description || description->m_factory == nullptr)
        return {};
    return description->m_factory();
}

boost::intrusive_ptr<CQorProperty> CQorPropValConstructor::ConstructProperty(int type)
{
    boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> description = FindPropertyDescription(type);
    if (!description || description->m_factory == nullptr)
        return {};
    return description->m_factory();
}

void CQorPropValConstructor::GetValueDescriptions(QorValueDescriptionArray& /*list*/) {}

void CQorPropValConstructor::GetPropertyDescriptions(QorPropertyDescriptionArray& /*list*/) {}

// --- the default source

CQorValueConstructor::CDefPropValConstructor::CDefPropValConstructor() : m_values(17), m_properties(17) {}

CQorValueConstructor::CDefPropValConstructor::~CDefPropValConstructor() = default;

boost::intrusive_ptr<QORVALUE_DESCRIPTION>
CQorValueConstructor::CDefPropValConstructor::FindValueDescription(const CQorValueType& type)
{
    auto it = m_values.find(type.GetId());
    return it != m_values.end() ? it->second : boost::intrusive_ptr<QORVALUE_DESCRIPTION>();
}

boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> CQorValueConstructor::CDefPropValConstructor::FindPropertyDescription(int type)
{
    auto it = m_properties.find(type);
    return it != m_properties.end() ? it->second : boost::intrusive_ptr<QORPROPERTY_DESCRIPTION>();
}

boost::intrusive_ptr<CQorValue> CQorValueConstructor::CDefPropValConstructor::ConstructValue(const CQorValueType& type)
{
    auto it = m_values.find(type.GetId());
    if (it == m_values.end() || !it->second || it->second->m_factory == nullptr)
        return {};
    return it->second->m_factory();
}

boost::intrusive_ptr<CQorProperty> CQorValueConstructor::CDefPropValConstructor::ConstructProperty(int type)
{
    auto it = m_properties.find(type);
    if (it == m_properties.end() || !it->second || it->second->m_factory == nullptr)
        return {};
    return it->second->m_factory();
}

void CQorValueConstructor::CDefPropValConstructor::GetValueDescriptions(QorValueDescriptionArray& list)
{
    for (const auto& entry : m_values)
        list.Add(entry.second);
}

void CQorValueConstructor::CDefPropValConstructor::GetPropertyDescriptions(QorPropertyDescriptionArray& list)
{
    for (const auto& entry : m_properties)
        list.Add(entry.second);
}

void CQorValueConstructor::CDefPropValConstructor::SetValueDescription(
    const boost::intrusive_ptr<QORVALUE_DESCRIPTION>& description)
{
    if (description)
        m_values[description->m_type.GetId()] = description;
}

void CQorValueConstructor::CDefPropValConstructor::RemoveValueDescription(const CQorValueType& type)
{
    m_values.erase(type.GetId());
}

void CQorValueConstructor::CDefPropValConstructor::SetPropertyDescription(
    const boost::intrusive_ptr<QORPROPERTY_DESCRIPTION>& description)
{
    if (description)
        m_properties[description->m_type] = description;
}

void CQorValueConstructor::CDefPropValConstructor::RemovePropertyDescription(int type)
{
    m_properties.erase(type);
}

// --- the registry

// Built before the library's other static objects, so that a registrar may
// create the instance during static initialisation.
CQorValueConstructor* CQorValueConstructor::m_pInstance = nullptr;
CCriticalSection CQorValueConstructor::m_csInstance __attribute__((init_priority(200)));

namespace {
std::atomic<CQorValueConstructor*>& InstancePointer()
{
    static std::atomic<CQorValueConstructor*> instance{nullptr};
    return instance;
}

void DestroyAtUnload()
{
    CQorValueConstructor::DestroySingleton();
}
}  // namespace

CQorValueConstructor::CQorValueConstructor() : m_defaultSource(new CDefPropValConstructor())
{
    m_sources.Add(boost::intrusive_ptr<CQorPropValConstructor>(m_defaultSource.get()));
}

CQorValueConstructor::~CQorValueConstructor() = default;

CQorValueConstructor& CQorValueConstructor::GetInstance()
{
    CQorValueConstructor* instance = InstancePointer().load(std::memory_order_acquire);
    if (instance != nullptr)
        return *instance;
    CSingleLock lock(&m_csInstance, TRUE);
    instance = InstancePointer().load(std::memory_order_relaxed);
    if (instance == nullptr) {
        instance = new CQorValueConstructor();
        instance->IncRefCount();  // the registry's own reference
        static const bool registered = (std::atexit(DestroyAtUnload) == 0);
        (void)registered;
        m_pInstance = instance;
        InstancePointer().store(instance, std::memory_order_release);
    }
    return *instance;
}

int CQorValueConstructor::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return InstancePointer().load(std::memory_order_relaxed) != nullptr ? 1 : 0;
}

void CQorValueConstructor::DestroySingleton()
{
    CQorValueConstructor* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = InstancePointer().exchange(nullptr, std::memory_order_acq_rel);
        m_pInstance = nullptr;
    }
    if (instance != nullptr)
        instance->DecRefCount();
}

void CQorValueConstructor::RegisterConstructor(CQorPropValConstructor* source)
{
    if (source == nullptr)
        return;
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i)
        if (m_sources[i].get() == source)
            return;
    m_sources.Add(boost::intrusive_ptr<CQorPropValConstructor>(source));
}

int CQorValueConstructor::UnregisterConstructor(CQorPropValConstructor* source)
{
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) {
        if (m_sources[i].get() == source) {
            m_sources.RemoveAt(i);
            return 1;
        }
    }
    return 0;
}

void CQorValueConstructor::RegisterValueTypeConstruct(const CQorValueType& type, QorValueFactory factory,
                                                      const CString& name)
{
    m_defaultSource->SetValueDescription(
        boost::intrusive_ptr<QORVALUE_DESCRIPTION>(new QORVALUE_DESCRIPTION(type, name, factory)));
}

void CQorValueConstructor::UnRegisterValueTypeConstruct(const CQorValueType& type)
{
    m_defaultSource->RemoveValueDescription(type);
}

void CQorValueConstructor::RegisterPropertyTypeConstruct(int type, QorPropertyFactory factory, const CString& name)
{
    m_defaultSource->SetPropertyDescription(
        boost::intrusive_ptr<QORPROPERTY_DESCRIPTION>(new QORPROPERTY_DESCRIPTION(type, name, factory)));
}

void CQorValueConstructor::UnRegisterPropertyTypeConstruct(int type)
{
    m_defaultSource->RemovePropertyDescription(type);
}

boost::intrusive_ptr<CQorValue> CQorValueConstructor::ConstructValue(const CQorValueType& type)
{
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) {
        boost::intrusive_ptr<CQorValue> value = m_sources[i]->ConstructValue(type);
        if (value)
            return value;
    }
    return {};
}

boost::intrusive_ptr<CQorProperty> CQorValueConstructor::ConstructProperty(int type)
{
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) {
        boost::intrusive_ptr<CQorProperty> property = m_sources[i]->ConstructProperty(type);
        if (property)
            return property;
    }
    return {};
}

boost::intrusive_ptr<QORVALUE_DESCRIPTION> CQorValueConstructor::FindValueDescription(const CQorValueType& type)
{
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) {
        boost::intrusive_ptr<QORVALUE_DESCRIPTION> description = m_sources[i]->FindValueDescription(type);
        if (description)
            return description;
    }
    return {};
}

boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> CQorValueConstructor::FindPropertyDescription(int type)
{
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) {
        boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> description = m_sources[i]->FindPropertyDescription(type);
        if (description)
            return description;
    }
    return {};
}

void CQorValueConstructor::GetValueDescriptions(QorValueDescriptionArray& list)
{
    list.RemoveAll();
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i)
        m_sources[i]->GetValueDescriptions(list);
}

void CQorValueConstructor::GetPropertyDescriptions(QorPropertyDescriptionArray& list)
{
    list.RemoveAll();
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i)
        m_sources[i]->GetPropertyDescriptions(list);
}

CQorError CQorValueConstructor::ConstructQorValueFromArchive(CArchive& ar, boost::intrusive_ptr<CQorValue>& value)
{
    value.reset();
    CQorArchiveDepthGuard depth;
    if (depth.Exceeded())
        return CQorArchiveDepthGuard::DepthError();
    return QorSerializeGuard([&]() -> CQorError {
        DWORD id = 0;
        ar >> id;
        value = ConstructValue(CQorValueType(static_cast<unsigned int>(id)));
        if (!value)
            return CQorError(static_cast<LONG>(E_NOTIMPL));
        return value->SerializeQor(ar);
    });
}

CQorError QorStoreValueToArchive(CArchive& ar, const CQorValue* value)
{
    if (value == nullptr)
        return CQorError(static_cast<LONG>(E_POINTER));
    return QorSerializeGuard([&]() -> CQorError {
        ar << static_cast<DWORD>(value->GetFullType().GetId());
        // Storing does not change the value; SerializeQor is not const
        // because the same call also loads.
        return const_cast<CQorValue*>(value)->SerializeQor(ar);
    });
}
