#pragma once
// Shrinkage: the share of paid agent time not available for contacts, in
// percent per intraday interval: the actual value from statistics, a user's
// override and a smoothed value. Key -1 holds the value for any interval
// without one of its own.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmserialize.h"

class CKwfmShrinkageValue : public virtual CReferenceCount
{
public:
    CKwfmShrinkageValue() = default;
    CKwfmShrinkageValue(const CKwfmShrinkageValue& o) : CReferenceCount(), m_actual(o.m_actual), m_user(o.m_user), m_smoothed(o.m_smoothed) {}
    CKwfmShrinkageValue& operator=(const CKwfmShrinkageValue& o)
    {
        m_actual = o.m_actual;
        m_user = o.m_user;
        m_smoothed = o.m_smoothed;
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    double GetShrinkageActualValue() const { return m_actual; }
    double GetShrinkageUserValue() const { return m_user; }
    double GetShrinkageSmoothedValue() const { return m_smoothed; }
    void SetShrinkageActualValue(double v) { m_actual = v; }
    void SetShrinkageSmoothedValue(double v) { m_smoothed = v; }
    // A user value equal to the actual one is no override.
    void SetShrinkageUserValue(double v) { m_user = v == m_actual ? -1.0 : v; }

    BOOL operator==(const CKwfmShrinkageValue& o) const
    {
        return this == &o || (m_smoothed == o.m_smoothed && m_actual == o.m_actual && m_user == o.m_user);
    }
    BOOL operator!=(const CKwfmShrinkageValue& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    double m_actual = -1.0;
    double m_user = -1.0;
    double m_smoothed = -1.0;
};

class CKwfmShrinkageParams : public virtual CReferenceCount
{
public:
    using Map = std::map<int, boost::intrusive_ptr<CKwfmShrinkageValue>>;

    CKwfmShrinkageParams() = default;
    CKwfmShrinkageParams(const CKwfmShrinkageParams& o) : CReferenceCount() { *this = o; }
    CKwfmShrinkageParams& operator=(const CKwfmShrinkageParams& o);
    boost::intrusive_ptr<CKwfmShrinkageParams> Clone() const;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void SetShrinkageActualValue(double v, int key) { Value(key)->SetShrinkageActualValue(v); }
    void SetShrinkageUserValue(double v, int key) { Value(key)->SetShrinkageUserValue(v); }
    void SetShrinkageSmoothedValue(double v, int key) { Value(key)->SetShrinkageSmoothedValue(v); }
    double GetShrinkageActualValue(int key) const;
    double GetShrinkageUserValue(int key) const;
    double GetShrinkageSmoothedValue(int key) const;
    // The user value, else the actual value, else the actual value of key -1.
    double GetShrinkageForInterval(int key) const;
    const Map& GetValues() const { return m_values; }

    int operator==(const CKwfmShrinkageParams& o) const;
    int operator!=(const CKwfmShrinkageParams& o) const { return !(*this == o); }

    // Reading goes into a separate map: a value that fails stops the read at
    // once, the failure is returned and this object keeps what it held.
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    boost::intrusive_ptr<CKwfmShrinkageValue> Value(int key);
    const CKwfmShrinkageValue* Find(int key) const;

    Map m_values;
};
