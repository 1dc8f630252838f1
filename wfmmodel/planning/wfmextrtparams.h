#pragma once
// Parameters that an outside source computes: their settings record, their
// descriptions and their values per entity.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvalue.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluetype.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"

using QOR_WFM_RT_PARAM_CLASS = int;

// The type of a plain double value.
inline constexpr unsigned int KWFM_VALUE_TYPE_DOUBLE = QOR_TYPEID_SIMPLE | QORVALUE_SIMPLE_DOUBLE;

class CWorkforceExtRuntimeParams
{
public:
    CWorkforceExtRuntimeParams() = default;
    CWorkforceExtRuntimeParams(const CWorkforceExtRuntimeParams&) = default;
    CWorkforceExtRuntimeParams& operator=(const CWorkforceExtRuntimeParams&) = default;
    virtual ~CWorkforceExtRuntimeParams() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWorkforceExtRuntimeParams& o) const { return this == &o || m_interval == o.m_interval; }
    int operator!=(const CWorkforceExtRuntimeParams& o) const { return this != &o && m_interval != o.m_interval; }

    virtual CQorError SerializeQor(CArchive& ar);

    int m_interval = 0;  // "DataCheckInterval"
};

class CQorWfmExtRTParamDescription
{
public:
    CQorWfmExtRTParamDescription() = default;
    CQorWfmExtRTParamDescription(unsigned int id, QOR_WFM_RT_PARAM_CLASS cls, const CString& name,
                                 const CString& description, const CQorValueType& type, unsigned int flags)
        : CQorWfmExtRTParamDescription(id, cls, name, description, type, type, flags)
    {
    }
    CQorWfmExtRTParamDescription(unsigned int id, QOR_WFM_RT_PARAM_CLASS cls, const CString& name,
                                 const CString& description, const CQorValueType& valueType,
                                 const CQorValueType& displayType, unsigned int flags)
        : m_id(id), m_class(cls), m_name(name), m_description(description), m_valueType(valueType),
          m_displayType(displayType), m_flags(flags)
    {
    }
    CQorWfmExtRTParamDescription(const CQorWfmExtRTParamDescription&) = default;
    CQorWfmExtRTParamDescription& operator=(const CQorWfmExtRTParamDescription&) = default;
    virtual ~CQorWfmExtRTParamDescription() = default;

    unsigned int m_id = 0;
    QOR_WFM_RT_PARAM_CLASS m_class = -1;
    CString m_name;
    CString m_description;
    CQorValueType m_valueType{KWFM_VALUE_TYPE_DOUBLE};
    CQorValueType m_displayType{KWFM_VALUE_TYPE_DOUBLE};
    unsigned int m_flags = 0;
};

using CQorWfmExtRTParamDescArray = CArray<CQorWfmExtRTParamDescription>;

class CQorWfmExtRTParamValue
{
public:
    CQorWfmExtRTParamValue() = default;
    CQorWfmExtRTParamValue(unsigned int id, int entity, boost::intrusive_ptr<CQorValue> value)
        : m_id(id), m_entity(entity), m_value(std::move(value))
    {
    }
    CQorWfmExtRTParamValue(unsigned int id, int entity, int value)
        : Made(id, entity, Simple(new CQorValueSimple(value))) {}
    // A plain double, never a percentage.
    CQorWfmExtRTParamValue(unsigned int id, int entity, double value)
        : Made(id, entity, Simple(new CQorValueSimple(value, 0))) {}
    CQorWfmExtRTParamValue(unsigned int id, int entity, bool value)
        : Made(id, entity, Simple(new CQorValueSimple(value))) {}
    CQorWfmExtRTParamValue(unsigned int id, int entity, const CTimeSpan& value)
        : Made(id, entity, Simple(new CQorValueSimple(value)))
    {
    }
    // Copies share the value; moves take it over.
    CQorWfmExtRTParamValue(const CQorWfmExtRTParamValue&) = default;
    CQorWfmExtRTParamValue& operator=(const CQorWfmExtRTParamValue&) = default;
    CQorWfmExtRTParamValue(CQorWfmExtRTParamValue&&) noexcept = default;
    CQorWfmExtRTParamValue& operator=(CQorWfmExtRTParamValue&&) noexcept = default;

    unsigned int m_id = 0;
    int m_entity = 0;
    boost::intrusive_ptr<CQorValue> m_value;

private:
    using Made = CQorWfmExtRTParamValue;
    static boost::intrusive_ptr<CQorValue> Simple(CQorValueSimple* v) { return boost::intrusive_ptr<CQorValue>(v); }
};

class CQorWfmExtRTParamValueArray : public CArray<CQorWfmExtRTParamValue>
{
public:
    explicit CQorWfmExtRTParamValueArray(int tag = -1) : m_tag(tag) {}
    CQorWfmExtRTParamValueArray(const CQorWfmExtRTParamValueArray& o) : CArray<CQorWfmExtRTParamValue>(), m_tag(o.m_tag)
    {
        Copy(o);
    }

    int m_tag;
};
