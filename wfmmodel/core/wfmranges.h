#pragma once
// Bounds given as a number or a percentage, and plain min-max ranges.
#include "wfmmodel/core/wfmserialize.h"

template <class T>
class CWfmNumberPercentValueT
{
public:
    CWfmNumberPercentValueT() = default;
    CWfmNumberPercentValueT(T number, double percent) : m_number(number), m_percent(percent) {}
    virtual ~CWfmNumberPercentValueT() = default;
    CWfmNumberPercentValueT(const CWfmNumberPercentValueT&) = default;
    CWfmNumberPercentValueT& operator=(const CWfmNumberPercentValueT&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Numbers exactly, percents at four decimals.
    BOOL operator==(const CWfmNumberPercentValueT& o) const
    {
        return this == &o || (m_number == o.m_number && wfm::Equal4(m_percent, o.m_percent));
    }
    BOOL operator!=(const CWfmNumberPercentValueT& o) const { return !(*this == o); }
    // Neither a number (below 1) nor a percentage (negative).
    BOOL IsEmpty() const { return m_percent < 0 && m_number < 1; }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            int n = static_cast<int>(m_number);
            wfm::ArchiveInt(ar, n);
            m_number = static_cast<T>(n);
            wfm::ArchiveDouble(ar, m_percent);
            return CQorErrorOKClass();
        });
    }

    T m_number = static_cast<T>(-1);
    double m_percent = -1.0;
};

template <class T>
class CWfmValueMinMaxPercentT
{
public:
    CWfmValueMinMaxPercentT() = default;
    CWfmValueMinMaxPercentT(int minNumber, int maxNumber)
        : m_min(static_cast<T>(minNumber), -1.0), m_max(static_cast<T>(maxNumber), -1.0)
    {
    }
    CWfmValueMinMaxPercentT(const CWfmNumberPercentValueT<T>& min, const CWfmNumberPercentValueT<T>& max)
        : m_min(min), m_max(max)
    {
    }
    CWfmValueMinMaxPercentT(const CWfmValueMinMaxPercentT&) = default;
    CWfmValueMinMaxPercentT& operator=(const CWfmValueMinMaxPercentT&) = default;
    virtual ~CWfmValueMinMaxPercentT() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    virtual BOOL IsEmpty() const { return m_min.IsEmpty() && m_max.IsEmpty(); }
    BOOL operator==(const CWfmValueMinMaxPercentT& o) const { return this == &o || (m_min == o.m_min && m_max == o.m_max); }
    BOOL operator!=(const CWfmValueMinMaxPercentT& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            CQorError err = m_min.SerializeQor(ar);
            if (err.IsFailed())
                return err;
            return m_max.SerializeQor(ar);
        });
    }

    CWfmNumberPercentValueT<T> m_min;
    CWfmNumberPercentValueT<T> m_max;
};

template <class T>
class CWfmValueMinMaxRange
{
public:
    CWfmValueMinMaxRange() = default;
    CWfmValueMinMaxRange(T min, T max) : m_min(min), m_max(max) {}
    virtual ~CWfmValueMinMaxRange() = default;
    CWfmValueMinMaxRange(const CWfmValueMinMaxRange&) = default;
    CWfmValueMinMaxRange& operator=(const CWfmValueMinMaxRange&) = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmValueMinMaxRange& o) const { return this == &o || (m_min == o.m_min && m_max == o.m_max); }
    BOOL operator!=(const CWfmValueMinMaxRange& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar)
    {
        return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
            if (version != 0)
                return wfm::UnknownVersion(version);
            int lo = static_cast<int>(m_min), hi = static_cast<int>(m_max);
            wfm::ArchiveInt(ar, lo);
            wfm::ArchiveInt(ar, hi);
            m_min = static_cast<T>(lo);
            m_max = static_cast<T>(hi);
            return CQorErrorOKClass();
        });
    }

    T m_min{};
    T m_max{};
};
