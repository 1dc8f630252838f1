#pragma once
// The quality of service a service must be planned for: inbound targets
// (service level, average speed of answer or answer rate, with occupancy) and
// outbound targets (occupancy and a maximum of agents), each a default value
// plus exceptions that apply during day intervals.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmdayid.h"

class CWfmPerformanceValueIn
{
public:
    static constexpr DWORD kASA = static_cast<DWORD>(-1);
    static constexpr DWORD kAnswerRate = static_cast<DWORD>(-2);

    virtual ~CWfmPerformanceValueIn() = default;
    CWfmPerformanceValueIn() = default;
    CWfmPerformanceValueIn(const CWfmPerformanceValueIn&) = default;
    CWfmPerformanceValueIn& operator=(const CWfmPerformanceValueIn&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int operator==(const CWfmPerformanceValueIn& o) const
    {
        return m_value == o.m_value && m_answerRate == o.m_answerRate && m_interval == o.m_interval &&
               m_occupancy == o.m_occupancy;
    }
    int operator!=(const CWfmPerformanceValueIn& o) const { return !(*this == o); }

    void SetSL(unsigned percent, unsigned seconds);
    void SetASA(unsigned seconds);
    void SetAnswerRate(unsigned percent);
    void SetOccupancy(unsigned percent);
    int IsASA() const { return m_interval == kASA; }
    int IsAnswerRate() const { return m_interval == kAnswerRate; }
    DWORD GetSLValue() const { return m_value; }
    DWORD GetASA() const { return m_value; }
    DWORD GetSLInterval() const { return m_interval; }
    DWORD GetOccupancy() const { return m_occupancy; }
    DWORD GetAnswerRate() const { return m_answerRate; }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    DWORD m_value = 80;
    DWORD m_interval = 20;
    DWORD m_occupancy = 95;
    DWORD m_answerRate = 95;
};

class CWfmPerformanceValueOut
{
public:
    virtual ~CWfmPerformanceValueOut() = default;
    CWfmPerformanceValueOut() = default;
    CWfmPerformanceValueOut(const CWfmPerformanceValueOut&) = default;
    CWfmPerformanceValueOut& operator=(const CWfmPerformanceValueOut&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int operator==(const CWfmPerformanceValueOut& o) const { return m_occupancy == o.m_occupancy && m_maxAgents == o.m_maxAgents; }
    int operator!=(const CWfmPerformanceValueOut& o) const { return !(*this == o); }
    void SetOccupancy(unsigned percent);
    void SetMaxNumberAgents(int n) { m_maxAgents = n; }
    DWORD GetOccupancy() const { return m_occupancy; }
    int GetMaxNumberAgents() const { return m_maxAgents; }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

private:
    DWORD m_occupancy = 80;
    int m_maxAgents = -1;
};

// Equal counts and every day interval of one present in the other.
bool KwfmSameDayIntervals(const CArray<CWfmDayInterval>& a, const CArray<CWfmDayInterval>& b);

template <class V>
class CWfmDayIntervalPerfValueT : public CReferenceCount
{
public:
    CWfmDayIntervalPerfValueT() = default;
    CWfmDayIntervalPerfValueT(const CWfmDayIntervalPerfValueT& o) : CReferenceCount(), m_value(o.m_value)
    {
        m_intervals.Copy(o.m_intervals);
    }

    bool Equals(const CWfmDayIntervalPerfValueT& o) const
    {
        return this == &o || (m_value == o.m_value && KwfmSameDayIntervals(m_intervals, o.m_intervals));
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            CQorError err = wfm::SerializeValueArray(ar, m_intervals);
            if (err.IsFailed())
                return err;
            return m_value.SerializeQor(ar);
        });
    }

    V m_value;
    CArray<CWfmDayInterval> m_intervals;
};

template <class V>
class CWfmServicePerformanceT : public CReferenceCount
{
public:
    using Exception = CWfmDayIntervalPerfValueT<V>;

    CWfmServicePerformanceT() = default;
    // Deep: new exceptions; empty ones are dropped.
    CWfmServicePerformanceT(const CWfmServicePerformanceT& o) : CReferenceCount(), m_default(o.m_default)
    {
        for (INT_PTR i = 0; i < o.m_exceptions.GetSize(); ++i) {
            if (o.m_exceptions[i])
                m_exceptions.Add(boost::intrusive_ptr<Exception>(new Exception(*o.m_exceptions[i])));
        }
    }

    // Default values equal and the same exceptions in any order.
    bool Equals(const CWfmServicePerformanceT& o) const
    {
        if (this == &o)
            return true;
        if (m_default != o.m_default || m_exceptions.GetSize() != o.m_exceptions.GetSize())
            return false;
        for (INT_PTR i = 0; i < m_exceptions.GetSize(); ++i) {
            bool found = false;
            for (INT_PTR j = 0; j < o.m_exceptions.GetSize() && !found; ++j) {
                const auto& a = m_exceptions[i];
                const auto& b = o.m_exceptions[j];
                found = a == b || (a && b && a->Equals(*b));
            }
            if (!found)
                return false;
        }
        return true;
    }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            CQorError err = m_default.SerializeQor(ar);
            if (err.IsFailed())
                return err;
            return wfm::SerializeSharedArray<Exception>(ar, m_exceptions);
        });
    }

    CArray<boost::intrusive_ptr<Exception>> m_exceptions;
    V m_default;
};

using CWfmServicePerformanceIn = CWfmServicePerformanceT<CWfmPerformanceValueIn>;
using CWfmServicePerformanceOut = CWfmServicePerformanceT<CWfmPerformanceValueOut>;
