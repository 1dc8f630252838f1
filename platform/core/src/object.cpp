#include "platform/object.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/textconv.h"

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

namespace {

// Classes are registered from static constructors of any library, possibly
// while another thread runs dlopen; the registry itself is never destroyed so
// that registrars destroyed late at exit still find it.
struct ClassRegistry {
    std::mutex lock;
    std::vector<CRuntimeClass*> classes;
};

ClassRegistry& Registry()
{
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

const platform::ClassRegistrar registerCObject(&CObject::classCObject);

}  // namespace

namespace platform {

ClassRegistrar::ClassRegistrar(CRuntimeClass* pClass) : m_pClass(pClass)
{
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    reg.classes.push_back(pClass);
}

ClassRegistrar::~ClassRegistrar()
{
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    for (auto it = reg.classes.begin(); it != reg.classes.end(); ++it) {
        if (*it == m_pClass) {
            reg.classes.erase(it);
            break;
        }
    }
}

CObject* DynamicDownCast(const CRuntimeClass* pClass, CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

}  // namespace platform

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    for (CRuntimeClass* p : reg.classes)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    return FromName(platform::WideToUtf8(lpszClassName).c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p != nullptr ? p->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p != nullptr ? p->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}
