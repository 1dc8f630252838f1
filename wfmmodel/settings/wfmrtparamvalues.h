#pragma once
// The store of current runtime parameter values: per parameter type,
// entity, second id and value variant, each value with its trend against
// the previous one, and a flag telling whether anything changed since it
// was last asked. Also a small tree of named entities with parameter sets.
#include <map>
#include <mutex>
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/values/qorvalue.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/planning/wfmextrtparams.h"

class CArchive;

// QOR_PARAMETER_TREND
enum : int {
    KWFM_TREND_NONE = -1,
    KWFM_TREND_UNCHANGED = 0,
    KWFM_TREND_UP = 1,
    KWFM_TREND_CHANGED = 2,
};

class CWfmRuntimeParamValue
{
public:
    CWfmRuntimeParamValue(int type = -1, boost::intrusive_ptr<CQorValue> value = nullptr, int trend = KWFM_TREND_NONE)
        : m_value(std::move(value)), m_trend(trend), m_type(type)
    {
    }

    static const CWfmRuntimeParamValue m__defValue;

    // No version byte: type, trend, a present flag, then the value's type id
    // and its own form.
    CQorError SerializeQor(CArchive& ar);

    boost::intrusive_ptr<CQorValue> m_value;
    int m_trend;
    int m_type;
};

class CWfmRuntimeParamValueSet : public CReferenceCount
{
public:
    void SetValue(int variant, const CWfmRuntimeParamValue& value) { m_values[variant] = value; }
    const CWfmRuntimeParamValue& GetValue(int variant) const;
    int RemoveValueType(int variant) { return m_values.erase(variant) > 0; }
    bool IsEmpty() const { return m_values.empty(); }
    // No version byte: count, then per variant the int32 and the value.
    CQorError SerializeQor(CArchive& ar);

private:
    std::map<int, CWfmRuntimeParamValue> m_values;
};

class CWfmRuntimeParameters
{
public:
    CWfmRuntimeParameters() = default;
    virtual ~CWfmRuntimeParameters() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // A null value removes every value of the entity for the type.
    void SetParamQorValue(int type, int entity, boost::intrusive_ptr<CQorValue> value, int second, int variant);
    void ReplaceParamValues(int type, const CQorWfmExtRTParamValueArray& values);
    void RemoveParamValue(int type, int entity);
    void RemoveValueType(int type, int entity, int variant);
    void RemoveServiceParams(int inbound, int service);
    void RemoveAgentExternalParams(int agent);
    // A copy taken under the lock; the default value when nothing is stored.
    CWfmRuntimeParamValue GetParamValue(int type, int entity, int second, int variant) const;
    int GetParamValueInt(int type, int entity, int second, int variant) const;
    double GetParamValueDouble(int type, int entity, int second, int variant) const;
    // 1 (and the flag cleared) when anything changed since the last ask.
    int ResetUnchanged();
    void StopProcessing();

    // Version 0: types, entities, second ids, value sets, nested by count.
    // A nested failure stops the read with its error.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    using Seconds = std::unordered_map<int, boost::intrusive_ptr<CWfmRuntimeParamValueSet>>;
    using Entities = std::unordered_map<int, Seconds>;

    void RemoveEntityLocked(int type, int entity);
    template <class Pick>
    void RemoveEntityWhere(Pick pick, int entity);
    CQorError Body(CArchive& ar);

    mutable std::recursive_mutex m_lock;
    int m_changed = 1;
    std::unordered_map<int, Entities> m_values;
};

class CWfmRuntimeEntityData;

class CWfmRuntimeParamDataArray
{
public:
    const CArray<boost::intrusive_ptr<CWfmRuntimeEntityData>>& GetEntities() const { return m_entities; }
    // The entity of that exact name, else a new one in case-insensitive
    // name order.
    boost::intrusive_ptr<CWfmRuntimeEntityData> GetEntity(int id, const CString& name);
    boost::intrusive_ptr<CWfmRuntimeEntityData> GetEntity(int id) const;

private:
    CArray<boost::intrusive_ptr<CWfmRuntimeEntityData>> m_entities;
};

class CWfmRuntimeEntityData : public CReferenceCount
{
public:
    CWfmRuntimeEntityData(int id, const CString& name) : m_name(name), m_id(id) {}
    const CArray<boost::intrusive_ptr<CWfmRuntimeParamValueSet>>& GetEntityParams() const { return m_params; }
    const CWfmRuntimeParamDataArray& GetEntitySubSections() const { return m_sections; }
    CString GetName() const { return m_name; }
    int GetID() const { return m_id; }

    CArray<boost::intrusive_ptr<CWfmRuntimeParamValueSet>> m_params;
    CWfmRuntimeParamDataArray m_sections;

private:
    CString m_name;
    int m_id;
};

// The process-wide store.
CWfmRuntimeParameters& WfmGetRuntimeParameters();
