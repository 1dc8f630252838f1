#pragma once
// The daytime statistic periods of an inbound service (a default list of
// minute intervals plus optional per-weekday lists) and its forecast inputs.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"

class CWfmServiceWorkingPeriods
{
public:
    // Minutes from midnight, both ends included; an end below the start wraps.
    class CWfmWorkingInterval
    {
    public:
        CWfmWorkingInterval(int start = 0, int end = 1439) : m_start(start), m_end(end) {}
        virtual ~CWfmWorkingInterval() = default;
        CWfmWorkingInterval(const CWfmWorkingInterval&) = default;
        CWfmWorkingInterval& operator=(const CWfmWorkingInterval&) = default;
        static BYTE GetCurrentQorSerializeVersion() { return 0; }
        int operator==(const CWfmWorkingInterval& o) const { return m_start == o.m_start && m_end == o.m_end; }
        int operator!=(const CWfmWorkingInterval& o) const { return !(*this == o); }
        int IsWorkingPeriod(int minute) const
        {
            return m_end >= m_start ? (m_start <= minute && minute <= m_end) : (minute >= m_start || minute <= m_end);
        }
        virtual CQorError SerializeQor(CArchive& ar);

        int m_start;
        int m_end;
    };

    class CWfmWorkingIntervalArray : public CArray<CWfmWorkingInterval>, public CReferenceCount
    {
    public:
        CWfmWorkingIntervalArray() = default;
        CWfmWorkingIntervalArray(const CWfmWorkingIntervalArray& o) : CArray<CWfmWorkingInterval>(o), CReferenceCount(), m_working(o.m_working) {}
        const CWfmWorkingIntervalArray& operator=(const CWfmWorkingIntervalArray& o)
        {
            if (this != &o) {
                Copy(o);
                m_working = o.m_working;
            }
            return *this;
        }
        static BYTE GetCurrentQorSerializeVersion() { return 0; }
        int operator==(const CWfmWorkingIntervalArray& o) const;
        int operator!=(const CWfmWorkingIntervalArray& o) const { return !(*this == o); }
        int IsWorkingPeriod(int minute) const;
        CString GetDispayInfo(int dashWhenEmpty) const;
        virtual CQorError SerializeQor(CArchive& ar);

        int m_working = 1;
    };

    CWfmServiceWorkingPeriods() = default;
    CWfmServiceWorkingPeriods(const CWfmServiceWorkingPeriods& o) { *this = o; }
    const CWfmServiceWorkingPeriods& operator=(const CWfmServiceWorkingPeriods& o);
    virtual ~CWfmServiceWorkingPeriods() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void InitDefault();
    int operator==(const CWfmServiceWorkingPeriods& o) const;
    int operator!=(const CWfmServiceWorkingPeriods& o) const { return !(*this == o); }
    void AddWorkingPeriod(int weekday, const CWfmWorkingInterval& interval) { AddWeekdayData(weekday)->Add(interval); }
    boost::intrusive_ptr<CWfmWorkingIntervalArray> AddWeekdayData(int weekday);
    // Weekdays 1 (Sunday) to 7; a weekday list without intervals falls back
    // to the default list.
    int IsWorkingPeriod(int weekday, int minute) const;
    int IsWorkingPeriod(const CQorTime& time, int minute) const;
    CWfmWorkingIntervalArray& GetDefault() { return m_default; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    std::map<int, boost::intrusive_ptr<CWfmWorkingIntervalArray>> m_weekdays;
    CWfmWorkingIntervalArray m_default;
};

class CWfmServiceForecastParamsIn
{
public:
    CWfmServiceForecastParamsIn() = default;
    CWfmServiceForecastParamsIn(const CWfmServiceForecastParamsIn&) = default;
    const CWfmServiceForecastParamsIn& operator=(const CWfmServiceForecastParamsIn& o)
    {
        if (this != &o) {
            m_smoothAHT = o.m_smoothAHT;
            m_smoothStatistics = o.m_smoothStatistics;
            m_periods = o.m_periods;
        }
        return *this;
    }
    virtual ~CWfmServiceForecastParamsIn() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void InitDefault()
    {
        m_smoothAHT = m_smoothStatistics = 1;
        m_periods.InitDefault();
    }
    int operator==(const CWfmServiceForecastParamsIn& o) const
    {
        return m_smoothAHT == o.m_smoothAHT && m_smoothStatistics == o.m_smoothStatistics && m_periods == o.m_periods;
    }
    int operator!=(const CWfmServiceForecastParamsIn& o) const { return !(*this == o); }

    virtual CQorError SerializeQor(CArchive& ar);

    int m_smoothAHT = 1;
    int m_smoothStatistics = 1;
    CWfmServiceWorkingPeriods m_periods;
};
