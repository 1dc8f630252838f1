#include "wfmmodel/settings/wfmrtparamvalues.h"

#include <vector>

#include "corevalues/values/qorvalueconstructor.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/settings/wfmrtparamdesc.h"

const CWfmRuntimeParamValue CWfmRuntimeParamValue::m__defValue;

CQorError CWfmRuntimeParamValue::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            const int present = m_value ? 1 : 0;
            ar << m_type << m_trend << present;
            return present ? QorStoreValueToArchive(ar, m_value.get()) : CQorErrorOKClass();
        }
        m_value.reset();
        int present = 0;
        ar >> m_type >> m_trend >> present;
        if (!present)
            return CQorErrorOKClass();
        return CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, m_value);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

const CWfmRuntimeParamValue& CWfmRuntimeParamValueSet::GetValue(int variant) const
{
    auto it = m_values.find(variant);
    return it == m_values.end() ? CWfmRuntimeParamValue::m__defValue : it->second;
}

CQorError CWfmRuntimeParamValueSet::SerializeQor(CArchive& ar)
{
    int count = static_cast<int>(m_values.size());
    CQorError err = wfm::ArchiveCount(ar, count, 16);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (auto& [variant, value] : m_values) {
            ar << variant;
            if ((err = value.SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    m_values.clear();
    for (int i = 0; i < count; ++i) {
        int variant = 0;
        ar >> variant;
        CWfmRuntimeParamValue value;
        if ((err = value.SerializeQor(ar)).IsFailed())
            return err;
        m_values[variant] = value;
    }
    return CQorErrorOKClass();
}

// --- CWfmRuntimeParameters

void CWfmRuntimeParameters::SetParamQorValue(int type, int entity, boost::intrusive_ptr<CQorValue> value, int second,
                                             int variant)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!value) {
        RemoveEntityLocked(type, entity);
        return;
    }
    auto& set = m_values[type][entity][second];
    if (!set)
        set = new CWfmRuntimeParamValueSet();
    const CWfmRuntimeParamValue& stored = set->GetValue(variant);
    const bool trended = WfmGetRuntimeParametersDesc().ParamHasTrend(type) != 0;
    int trend = KWFM_TREND_NONE;
    if (stored.m_value && stored.m_value->IsEqualValue(*value)) {
        if (trended) {
            trend = KWFM_TREND_UNCHANGED;
            if (stored.m_trend != KWFM_TREND_UNCHANGED)
                m_changed = 1;
        }
    } else {
        m_changed = 1;
        if (trended && stored.m_value)
            trend = stored.m_value->IsLessThanValue(*value) ? KWFM_TREND_UP : KWFM_TREND_CHANGED;
    }
    set->SetValue(variant, CWfmRuntimeParamValue(type, std::move(value), trend));
}

void CWfmRuntimeParameters::ReplaceParamValues(int type, const CQorWfmExtRTParamValueArray& values)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_values.erase(type);
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        const int mapped = WfmGetRuntimeParametersDesc().GetExternalParam(values[i].m_id);
        if (mapped != -1)
            SetParamQorValue(mapped, values[i].m_entity, values[i].m_value, -1, -1);
    }
}

void CWfmRuntimeParameters::RemoveEntityLocked(int type, int entity)
{
    auto t = m_values.find(type);
    if (t == m_values.end() || !t->second.erase(entity))
        return;
    m_changed = 1;
    if (t->second.empty())
        m_values.erase(t);
}

void CWfmRuntimeParameters::RemoveParamValue(int type, int entity)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    RemoveEntityLocked(type, entity);
}

void CWfmRuntimeParameters::RemoveValueType(int type, int entity, int variant)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto t = m_values.find(type);
    if (t == m_values.end())
        return;
    auto e = t->second.find(entity);
    if (e == t->second.end())
        return;
    bool removed = false;
    for (auto s = e->second.begin(); s != e->second.end();) {
        if (s->second && s->second->RemoveValueType(variant))
            removed = true;
        if (!s->second || s->second->IsEmpty())
            s = e->second.erase(s);
        else
            ++s;
    }
    if (!removed)
        return;
    m_changed = 1;
    if (e->second.empty())
        t->second.erase(e);
    if (t->second.empty())
        m_values.erase(t);
}

template <class Pick>
void CWfmRuntimeParameters::RemoveEntityWhere(Pick pick, int entity)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<int> types;
    for (const auto& [type, entities] : m_values) {
        if (pick(type))
            types.push_back(type);
    }
    for (int type : types)
        RemoveEntityLocked(type, entity);
}

void CWfmRuntimeParameters::RemoveServiceParams(int inbound, int service)
{
    const auto& desc = WfmGetRuntimeParametersDesc();
    RemoveEntityWhere([&](int type) { return desc.IsServiceParam(inbound, type) != 0; }, service);
}

void CWfmRuntimeParameters::RemoveAgentExternalParams(int agent)
{
    const auto& desc = WfmGetRuntimeParametersDesc();
    RemoveEntityWhere([&](int type) { return desc.IsExternalParam(type) && desc.GetParamClass(type) == 0; }, agent);
}

CWfmRuntimeParamValue CWfmRuntimeParameters::GetParamValue(int type, int entity, int second, int variant) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto t = m_values.find(type);
    if (t == m_values.end())
        return CWfmRuntimeParamValue::m__defValue;
    auto e = t->second.find(entity);
    if (e == t->second.end())
        return CWfmRuntimeParamValue::m__defValue;
    auto s = e->second.find(second);
    if (s == e->second.end() || !s->second)
        return CWfmRuntimeParamValue::m__defValue;
    return s->second->GetValue(variant);
}

int CWfmRuntimeParameters::GetParamValueInt(int type, int entity, int second, int variant) const
{
    const CWfmRuntimeParamValue v = GetParamValue(type, entity, second, variant);
    return v.m_value ? v.m_value->GetIntValue() : -1;
}

double CWfmRuntimeParameters::GetParamValueDouble(int type, int entity, int second, int variant) const
{
    const CWfmRuntimeParamValue v = GetParamValue(type, entity, second, variant);
    return v.m_value ? v.m_value->GetDoubleValue() : -1.0;
}

int CWfmRuntimeParameters::ResetUnchanged()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int was = m_changed;
    m_changed = 0;
    return was ? 1 : 0;
}

void CWfmRuntimeParameters::StopProcessing()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_values.clear();
}

CQorError CWfmRuntimeParameters::SerializeQor(CArchive& ar)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        return version == 0 ? Body(ar) : wfm::UnknownVersion(version);
    });
}

CQorError CWfmRuntimeParameters::Body(CArchive& ar)
{
    CQorError err;
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_values.size());
        for (auto& [type, entities] : m_values) {
            ar << type << static_cast<int>(entities.size());
            for (auto& [entity, seconds] : entities) {
                ar << entity << static_cast<int>(seconds.size());
                for (auto& [second, set] : seconds) {
                    ar << second;
                    if (!set)
                        set = new CWfmRuntimeParamValueSet();
                    if ((err = set->SerializeQor(ar)).IsFailed())
                        return err;
                }
            }
        }
        return CQorErrorOKClass();
    }
    // Read aside: a form that fails part-way leaves the values held before.
    decltype(m_values) read;
    int types = 0;
    if ((err = wfm::ArchiveCount(ar, types, 8)).IsFailed())
        return err;
    for (int t = 0; t < types; ++t) {
        int type = 0, entities = 0;
        ar >> type;
        if ((err = wfm::ArchiveCount(ar, entities, 8)).IsFailed())
            return err;
        auto& byEntity = read[type];
        for (int e = 0; e < entities; ++e) {
            int entity = 0, seconds = 0;
            ar >> entity;
            if ((err = wfm::ArchiveCount(ar, seconds, 8)).IsFailed())
                return err;
            auto& bySecond = byEntity[entity];
            for (int s = 0; s < seconds; ++s) {
                int second = 0;
                ar >> second;
                boost::intrusive_ptr<CWfmRuntimeParamValueSet> set(new CWfmRuntimeParamValueSet());
                bySecond[second] = set;
                if ((err = set->SerializeQor(ar)).IsFailed())
                    return err;
            }
        }
    }
    m_values.swap(read);
    return CQorErrorOKClass();
}

// --- named entities

boost::intrusive_ptr<CWfmRuntimeEntityData> CWfmRuntimeParamDataArray::GetEntity(int id, const CString& name)
{
    INT_PTR i = 0;
    for (; i < m_entities.GetSize(); ++i) {
        const CString held = m_entities[i]->GetName();
        if (held == name)
            return m_entities[i];
        if (held.CompareNoCase(name) > 0)
            break;
    }
    boost::intrusive_ptr<CWfmRuntimeEntityData> entity(new CWfmRuntimeEntityData(id, name));
    m_entities.InsertAt(i, entity);
    return entity;
}

boost::intrusive_ptr<CWfmRuntimeEntityData> CWfmRuntimeParamDataArray::GetEntity(int id) const
{
    for (INT_PTR i = 0; i < m_entities.GetSize(); ++i) {
        if (m_entities[i]->GetID() == id)
            return m_entities[i];
    }
    return {};
}

CWfmRuntimeParameters& WfmGetRuntimeParameters()
{
    static CWfmRuntimeParameters store;
    return store;
}
