#include "wfmmodel/container/wfmshrinkage.h"

CQorError CKwfmShrinkageValue::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmShrinkageValue::Serialize0);
}

CQorError CKwfmShrinkageValue::Serialize0(CArchive& ar)
{
    wfm::ArchiveDouble(ar, m_actual);
    wfm::ArchiveDouble(ar, m_user);
    wfm::ArchiveDouble(ar, m_smoothed);
    return CQorErrorOKClass();
}

CKwfmShrinkageParams& CKwfmShrinkageParams::operator=(const CKwfmShrinkageParams& o)
{
    if (this == &o)
        return *this;
    m_values.clear();
    for (const auto& [key, value] : o.m_values) {
        if (value)
            m_values[key] = new CKwfmShrinkageValue(*value);
    }
    return *this;
}

boost::intrusive_ptr<CKwfmShrinkageParams> CKwfmShrinkageParams::Clone() const
{
    return new CKwfmShrinkageParams(*this);
}

boost::intrusive_ptr<CKwfmShrinkageValue> CKwfmShrinkageParams::Value(int key)
{
    auto& slot = m_values[key];
    if (!slot)
        slot = new CKwfmShrinkageValue();
    return slot;
}

const CKwfmShrinkageValue* CKwfmShrinkageParams::Find(int key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : it->second.get();
}

double CKwfmShrinkageParams::GetShrinkageActualValue(int key) const
{
    const auto* v = Find(key);
    return v ? v->GetShrinkageActualValue() : -1.0;
}

double CKwfmShrinkageParams::GetShrinkageUserValue(int key) const
{
    const auto* v = Find(key);
    return v ? v->GetShrinkageUserValue() : -1.0;
}

double CKwfmShrinkageParams::GetShrinkageSmoothedValue(int key) const
{
    const auto* v = Find(key);
    return v ? v->GetShrinkageSmoothedValue() : -1.0;
}

double CKwfmShrinkageParams::GetShrinkageForInterval(int key) const
{
    if (const auto* v = Find(key)) {
        if (v->GetShrinkageUserValue() != -1.0)
            return v->GetShrinkageUserValue();
        if (v->GetShrinkageActualValue() != -1.0)
            return v->GetShrinkageActualValue();
    }
    return GetShrinkageActualValue(-1);
}

int CKwfmShrinkageParams::operator==(const CKwfmShrinkageParams& o) const
{
    if (this == &o)
        return TRUE;
    if (m_values.size() != o.m_values.size())
        return FALSE;
    for (const auto& [key, value] : m_values) {
        const CKwfmShrinkageValue* other = o.Find(key);
        if (!o.m_values.count(key))
            return FALSE;
        if (value.get() == other)
            continue;
        if (!value || !other || *value != *other)
            return FALSE;
    }
    return TRUE;
}

CQorError CKwfmShrinkageParams::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmShrinkageParams::Serialize0);
}

CQorError CKwfmShrinkageParams::Serialize0(CArchive& ar)
{
    int count = static_cast<int>(m_values.size());
    CQorError err = wfm::ArchiveCount(ar, count, 4 + 1);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (const auto& [key, value] : m_values) {
            ar << key;
            CKwfmShrinkageValue unset;
            err = value ? value->SerializeQor(ar) : unset.SerializeQor(ar);
            if (err.IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    Map read;
    for (int i = 0; i < count; ++i) {
        int key = 0;
        ar >> key;
        boost::intrusive_ptr<CKwfmShrinkageValue> value(new CKwfmShrinkageValue());
        err = value->SerializeQor(ar);
        if (err.IsFailed())
            return err;
        read[key] = value;
    }
    m_values.swap(read);
    return CQorErrorOKClass();
}
