#pragma once
// CQorValueConstructor: the process-wide registry that builds values and
// properties from the numeric type ids stored in archives, files and socket
// messages. Every library registers its kinds when it loads; readers rely on
// the registrations being complete before the first read.
//
// The registry asks a list of constructor sources in order; its own default
// source holds two maps from type id to a description (name and factory).
// Registration happens while the libraries load, one thread at a time;
// lookups may then come from any thread.
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvaluetype.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/sync.h"

class CArchive;
class CQorProperty;

// Factories: plain functions building a new object.
using QorValueFactory = boost::intrusive_ptr<CQorValue> (*)();
using QorPropertyFactory = boost::intrusive_ptr<CQorProperty> (*)();

struct QORVALUE_DESCRIPTION : public CReferenceCount {
    QORVALUE_DESCRIPTION(CQorValueType type, const CString& name, QorValueFactory factory)
        : m_type(type), m_name(name), m_factory(factory)
    {
    }
    QORVALUE_DESCRIPTION(const QORVALUE_DESCRIPTION& other)
        : CReferenceCount(), m_type(other.m_type), m_name(other.m_name), m_factory(other.m_factory)
    {
    }
    QORVALUE_DESCRIPTION& operator=(const QORVALUE_DESCRIPTION& other)
    {
        m_type = other.m_type;
        m_name = other.m_name;
        m_factory = other.m_factory;
        return *this;
    }
    ~QORVALUE_DESCRIPTION() override;

    CQorValueType GetValueType() const { return m_type; }
    const CString& GetValueName() const { return m_name; }
    QorValueFactory GetFactory() const { return m_factory; }

    CQorValueType m_type;
    CString m_name;
    QorValueFactory m_factory;
};

struct QORPROPERTY_DESCRIPTION : public CReferenceCount {
    QORPROPERTY_DESCRIPTION(int type, const CString& name, QorPropertyFactory factory)
        : m_type(type), m_name(name), m_factory(factory)
    {
    }
    QORPROPERTY_DESCRIPTION(const QORPROPERTY_DESCRIPTION& other)
        : CReferenceCount(), m_type(other.m_type), m_name(other.m_name), m_factory(other.m_factory)
    {
    }
    QORPROPERTY_DESCRIPTION& operator=(const QORPROPERTY_DESCRIPTION& other)
    {
        m_type = other.m_type;
        m_name = other.m_name;
        m_factory = other.m_factory;
        return *this;
    }
    ~QORPROPERTY_DESCRIPTION() override;

    int GetPropertyType() const { return m_type; }
    const CString& GetPropertyName() const { return m_name; }
    QorPropertyFactory GetFactory() const { return m_factory; }

    int m_type;
    CString m_name;
    QorPropertyFactory m_factory;
};

using QorValueDescriptionArray = CArray<boost::intrusive_ptr<QORVALUE_DESCRIPTION>>;
using QorPropertyDescriptionArray = CArray<boost::intrusive_ptr<QORPROPERTY_DESCRIPTION>>;

// A source of constructors; a library may register one of its own.
class CQorPropValConstructor : public CReferenceCount
{
public:
    CQorPropValConstructor() = default;
    ~CQorPropValConstructor() override;

    virtual boost::intrusive_ptr<QORVALUE_DESCRIPTION> FindValueDescription(const CQorValueType& type);
    virtual boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> FindPropertyDescription(int type);
    // The factory of the found description; empty when none.
    virtual boost::intrusive_ptr<CQorValue> ConstructValue(const CQorValueType& type);
    virtual boost::intrusive_ptr<CQorProperty> ConstructProperty(int type);
    // Append this source's descriptions.
    virtual void GetValueDescriptions(QorValueDescriptionArray& list);
    virtual void GetPropertyDescriptions(QorPropertyDescriptionArray& list);
};

class CQorValueConstructor : public CReferenceCount
{
public:
    // The default source: maps filled by the Register...Construct calls.
    class CDefPropValConstructor : public CQorPropValConstructor
    {
    public:
        CDefPropValConstructor();
        ~CDefPropValConstructor() override;

        boost::intrusive_ptr<QORVALUE_DESCRIPTION> FindValueDescription(const CQorValueType& type) override;
        boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> FindPropertyDescription(int type) override;
        // As the base's, without taking a reference to the description per object.
        boost::intrusive_ptr<CQorValue> ConstructValue(const CQorValueType& type) override;
        boost::intrusive_ptr<CQorProperty> ConstructProperty(int type) override;
        void GetValueDescriptions(QorValueDescriptionArray& list) override;
        void GetPropertyDescriptions(QorPropertyDescriptionArray& list) override;

        void SetValueDescription(const boost::intrusive_ptr<QORVALUE_DESCRIPTION>& description);
        void RemoveValueDescription(const CQorValueType& type);
        void SetPropertyDescription(const boost::intrusive_ptr<QORPROPERTY_DESCRIPTION>& description);
        void RemovePropertyDescription(int type);

    private:
        std::unordered_map<unsigned int, boost::intrusive_ptr<QORVALUE_DESCRIPTION>> m_values;
        std::unordered_map<int, boost::intrusive_ptr<QORPROPERTY_DESCRIPTION>> m_properties;
    };

    ~CQorValueConstructor() override;
    CQorValueConstructor(const CQorValueConstructor&) = delete;
    CQorValueConstructor& operator=(const CQorValueConstructor&) = delete;

    // The instance, created on first use.
    static CQorValueConstructor& GetInstance();
    static int IsCreated();
    // Releases the instance; a later GetInstance makes a new, empty one.
    static void DestroySingleton();

    // Appends source unless it is null or already listed.
    void RegisterConstructor(CQorPropValConstructor* source);
    // 1 when source was listed (and is released), else 0.
    int UnregisterConstructor(CQorPropValConstructor* source);

    // The last registration of an id wins.
    void RegisterValueTypeConstruct(const CQorValueType& type, QorValueFactory factory, const CString& name);
    void UnRegisterValueTypeConstruct(const CQorValueType& type);
    void RegisterPropertyTypeConstruct(int type, QorPropertyFactory factory, const CString& name);
    void UnRegisterPropertyTypeConstruct(int type);

    // The first source that knows the id answers; empty when none does.
    boost::intrusive_ptr<CQorValue> ConstructValue(const CQorValueType& type);
    boost::intrusive_ptr<CQorProperty> ConstructProperty(int type);
    boost::intrusive_ptr<QORVALUE_DESCRIPTION> FindValueDescription(const CQorValueType& type);
    boost::intrusive_ptr<QORPROPERTY_DESCRIPTION> FindPropertyDescription(int type);
    // Empties list, then every source appends its descriptions.
    void GetValueDescriptions(QorValueDescriptionArray& list);
    void GetPropertyDescriptions(QorPropertyDescriptionArray& list);

    // Reads a value stored as its 32-bit type id and its SerializeQor. An id
    // no source knows gives E_NOTIMPL and an empty value, the archive left
    // just behind the id. Never raises: archive errors become the result.
    CQorError ConstructQorValueFromArchive(CArchive& ar, boost::intrusive_ptr<CQorValue>& value);

    static CQorValueConstructor* m_pInstance;
    static CCriticalSection m_csInstance;

private:
    CQorValueConstructor();

    CArray<boost::intrusive_ptr<CQorPropValConstructor>> m_sources;
    boost::intrusive_ptr<CDefPropValConstructor> m_defaultSource;
};

// The other half of storing a value inside another object: its full type id
// (32-bit) and its SerializeQor. A null pointer cannot be stored: E_POINTER.
CQorError QorStoreValueToArchive(CArchive& ar, const CQorValue* value);
