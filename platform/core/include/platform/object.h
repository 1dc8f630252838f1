#pragma once
// CObject and its run-time class records, in the shape MFC code is written
// against: RUNTIME_CLASS, IsKindOf, dynamic creation by class name and the
// class tags that archives store.
//
// Every class declared with DECLARE_DYNAMIC, DECLARE_DYNCREATE or
// DECLARE_SERIAL and implemented with the matching IMPLEMENT_ macro gets a
// statically initialised CRuntimeClass (usable from any static constructor)
// and is entered into one process-wide registry when its library is loaded,
// and left out again when the library is unloaded. CRuntimeClass::FromName and
// CreateObject(name) therefore find classes of every loaded shared library.
#include "platform/wintypes.h"

class CObject;
class CArchive;

// The schema of a class that cannot be stored in an archive.
inline constexpr UINT kNoSchema = 0xFFFF;
// Or-ed into a schema: loading accepts other schema numbers and lets the
// class read the stored one with CArchive::GetObjectSchema.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // kNoSchema for classes that are not serializable
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new object of the class, or nullptr when the class has no creator
    // (DECLARE_DYNAMIC only) or its constructor threw.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that exact (case-sensitive) name, or nullptr.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CRuntimeClass* FromName(LPCWSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCWSTR lpszClassName);

    // The archive form of a class reference: schema WORD, name length WORD,
    // name bytes. Load returns nullptr for an unknown or over-long name.
    void Store(CArchive& ar) const;
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

class CObject {
public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    // The default stores and loads nothing.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
};

namespace platform {

// Enters a class into the registry for the lifetime of the object; the
// IMPLEMENT_ macros place one at namespace scope in the implementing library.
class ClassRegistrar {
public:
    explicit ClassRegistrar(CRuntimeClass* pClass);
    ~ClassRegistrar();
    ClassRegistrar(const ClassRegistrar&) = delete;
    ClassRegistrar& operator=(const ClassRegistrar&) = delete;

private:
    CRuntimeClass* m_pClass;
};

CObject* DynamicDownCast(const CRuntimeClass* pClass, CObject* pObject);

}  // namespace platform

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                      \
public:                                                                  \
    static CRuntimeClass class##class_name;                              \
    static CRuntimeClass* GetThisClass() { return &class##class_name; } \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)   \
    DECLARE_DYNCREATE(class_name)    \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define PLATFORM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                          \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),          \
                                                   static_cast<UINT>(wSchema), pfnNew,                         \
                                                   RUNTIME_CLASS(base_class_name)};                            \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }                   \
    static const ::platform::ClassRegistrar platformClassRegistrar_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    PLATFORM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                       \
    CObject* class_name::CreateObject() { return new class_name; }             \
    PLATFORM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                    \
    CObject* class_name::CreateObject() { return new class_name; }                                \
    PLATFORM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb)                         \
    {                                                                                             \
        pOb = static_cast<class_name*>(::platform::ReadArchiveObject(ar, RUNTIME_CLASS(class_name))); \
        return ar;                                                                                \
    }

namespace platform {
// CArchive::ReadObject, reachable from IMPLEMENT_SERIAL without archive.h.
CObject* ReadArchiveObject(CArchive& ar, const CRuntimeClass* pClass);
}  // namespace platform

// The object as a class_name*, or nullptr when it is not of that kind.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(::platform::DynamicDownCast(RUNTIME_CLASS(class_name), (object))))
// MFC asserts the kind in debug builds only; the cast itself is unchecked.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
