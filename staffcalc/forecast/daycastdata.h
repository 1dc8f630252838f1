#pragma once
// The records of the forecast ("daycast") analysis: factors, workload and
// value arrays with their totals and means, the month records of the daily
// analysis, the month-and-weekday records of the intraday analysis, and the
// per-service, per-parameter containers the analyzers fill. In memory only.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/planning/wfmforecastparams.h"
#include "wfmmodel/planning/wfmforecastvalues.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CKwfmDaycastFactor
{
public:
    CKwfmDaycastFactor() = default;
    CKwfmDaycastFactor(double value, int valid) : m_value(value), m_valid(valid) {}

    void Reset()
    {
        m_value = 0.0;
        m_valid = 0;
    }
    void SetValue(double value)
    {
        m_value = value;
        m_valid = 1;
    }
    // 0 and no change for an invalid `other`; otherwise adds its value.
    int AddFactor(const CKwfmDaycastFactor& other);
    // Smaller is better: `other` valid and this one invalid or greater.
    int IsBetterFactor(const CKwfmDaycastFactor& other) const
    {
        return other.m_valid && (!m_valid || m_value > other.m_value);
    }

    double m_value = 0.0;
    int m_valid = 0;
};

// The difference of v from r: v / r - 1 (1.0 for v <= 0) when r > 0, else
// invalid 0.0.
CKwfmDaycastFactor KwfmDifferenceFactor(int value, int reference);
// The ratio of v to r: v / r (1.0 for v <= 0) when r > 0, else invalid 1.0.
CKwfmDaycastFactor KwfmRatioFactor(int value, int reference);

class CKwfmDaycastStatisticFactors : public CArray<CKwfmDaycastFactor>
{
public:
    // The mean absolute value of the valid factors.
    void ComputeAverage();
    CKwfmDaycastFactor m_mean;
};

class CKwfmDaycastWorkloadValues : public CArray<CKwfmWorkload>
{
public:
    // Over the positive actual-side workloads.
    void ComputeAverage();
    int m_total = 0;
    double m_mean = 0.0;
};

class CKwfmDaycastStatisticValues : public CArray<int, int>, public CReferenceCount
{
public:
    // Over the positive values.
    void ComputeAverage();
    int m_total = 0;
    double m_mean = 0.0;
};

class CKwfmDayWorkloadValues : public CKwfmDaycastWorkloadValues, public CReferenceCount
{
public:
    CKwfmDayWorkloadValues(const CQorTime& day, const CKwfmWorkload& dayWorkload) : m_day(day), m_dayWorkload(dayWorkload) {}
    CQorTime m_day;
    CKwfmWorkload m_dayWorkload;
};

class CKwfmDailyAnalyzeHistoryData : public CReferenceCount
{
public:
    CKwfmDailyAnalyzeHistoryData(const CQorTime& month, const CKwfmWorkload& monthWorkload)
        : m_month(month), m_monthWorkload(monthWorkload)
    {
    }
    void ComputeAverages();

    CQorTime m_month;
    CKwfmWorkload m_monthWorkload;
    CKwfmDaycastWorkloadValues m_dayWorkloads;
    CKwfmDaycastStatisticValues m_expected;
    CKwfmDaycastStatisticValues m_adjusted;
    CKwfmDaycastStatisticFactors m_dayFactors;
    CKwfmDaycastFactor m_monthFactor;
};

class CKwfmDailyAnalyzeForecastData : public CReferenceCount
{
public:
    CKwfmDailyAnalyzeForecastData(const CQorTime& month, const CKwfmWorkload& monthWorkload)
        : m_month(month), m_monthWorkload(monthWorkload)
    {
    }
    void ComputeAverages();
    // Day by day against the reference's workloads, then the month.
    void ComputeDifferences(const CKwfmDaycastWorkloadValues& reference);

    CQorTime m_month;
    CKwfmWorkload m_monthWorkload;
    CKwfmDaycastWorkloadValues m_dayWorkloads;
    CKwfmDaycastStatisticValues m_expected;
    CKwfmDaycastStatisticFactors m_dayFactors;
    CKwfmDaycastFactor m_monthFactor;
};

class CKwfmDaytimeAnalyzeHistoryData : public CReferenceCount
{
public:
    explicit CKwfmDaytimeAnalyzeHistoryData(const CQorTime& month) : m_month(month) {}
    // Null for a day of another month or a day not held.
    boost::intrusive_ptr<CKwfmDayWorkloadValues> GetDayData(const CQorTime& day) const;

    CQorTime m_month;
    CKwfmDaycastStatisticValues m_expected;
    CArray<boost::intrusive_ptr<CKwfmDayWorkloadValues>> m_days;
};

class CKwfmDaytimeForecastParamData : public CReferenceCount
{
public:
    // Interval by interval against the reference, then the day; the own
    // total is the one the interval values last computed.
    void ComputeDifferences(const CKwfmDaycastWorkloadValues& reference);
    void ComputeDifferences(const CKwfmDaycastStatisticValues& reference);

    CKwfmDaycastStatisticValues m_values;
    CKwfmDaycastStatisticFactors m_factors;
    CKwfmDaycastFactor m_dayFactor;

private:
    template <class Value>
    void Differences(INT_PTR count, Value referenceValue, int referenceTotal);
};

class CKwfmDaytimeForecastDayData : public CReferenceCount
{
public:
    using ParamMap = CMap<int, int, boost::intrusive_ptr<CKwfmDaytimeForecastParamData>,
                          const boost::intrusive_ptr<CKwfmDaytimeForecastParamData>&>;

    CKwfmDaytimeForecastDayData(const CQorTime& day, const CKwfmWorkload& dayWorkload);
    boost::intrusive_ptr<CKwfmDaytimeForecastParamData> GetParamData(int id) const;
    boost::intrusive_ptr<CKwfmDaytimeForecastParamData> AddParamData(int id);

    CQorTime m_day;
    CKwfmWorkload m_dayWorkload;
    ParamMap m_params;
};

class CKwfmDaytimeAnalyzeForecastData : public CReferenceCount
{
public:
    explicit CKwfmDaytimeAnalyzeForecastData(const CQorTime& month) : m_month(month) {}
    CQorTime m_month;
    CKwfmDaycastStatisticValues m_expected;
    CArray<boost::intrusive_ptr<CKwfmDaytimeForecastDayData>> m_days;
};

// The first day of a time's local month at 00:00 (years brought into
// 1970-3000); the invalid time when the time has no local form.
CQorTime KwfmMonthStart(const CQorTime& t);

// Month number (1-12) -> month record.
template <class T>
class CKwfmDaycastAnalyzeParameterData : public CReferenceCount
{
public:
    using MonthMap = CMap<int, int, boost::intrusive_ptr<T>, const boost::intrusive_ptr<T>&>;

    CKwfmDaycastAnalyzeParameterData() : m_months(10) { m_months.InitHashTable(17); }

    boost::intrusive_ptr<T> GetMonthData(int month) const
    {
        boost::intrusive_ptr<T> record;
        m_months.Lookup(month, record);
        return record;
    }
    // The record of the month start's month, made from the arguments when
    // missing; an existing record is returned unchanged.
    template <class... Args>
    boost::intrusive_ptr<T> AddMonthData(const CQorTime& monthStart, const Args&... args)
    {
        const int key = monthStart.GetHour() >= 0 ? monthStart.GetMonth() : 0;
        if (auto found = GetMonthData(key))
            return found;
        boost::intrusive_ptr<T> record(new T(monthStart, args...));
        m_months.SetAt(key, record);
        return record;
    }

    MonthMap m_months;
};

// Parameter id -> parameter data.
template <class T>
class CKwfmDaycastAnalyzeServiceData : public CReferenceCount
{
public:
    using Param = CKwfmDaycastAnalyzeParameterData<T>;
    using ParamMap = CMap<int, int, boost::intrusive_ptr<Param>, const boost::intrusive_ptr<Param>&>;

    CKwfmDaycastAnalyzeServiceData() : m_mapParameters(10) { m_mapParameters.InitHashTable(17); }

    boost::intrusive_ptr<Param> GetParameterData(int id) const
    {
        boost::intrusive_ptr<Param> data;
        m_mapParameters.Lookup(id, data);
        return data;
    }
    boost::intrusive_ptr<Param> AddParameterData(int id)
    {
        if (auto found = GetParameterData(id))
            return found;
        boost::intrusive_ptr<Param> data(new Param());
        m_mapParameters.SetAt(id, data);
        return data;
    }

    ParamMap m_mapParameters;
};

// One parameter choice of an analysis: its text and id.
struct CKwfmAnalyzeParameter {
    CString m_text;
    int m_id;
};

// Service id -> service data, the parameters the analysis offers, and the
// twelve months it covers.
template <class T>
class CKwfmDaycastAnalyzeDataBase : public CReferenceCount
{
public:
    using Service = CKwfmDaycastAnalyzeServiceData<T>;
    using ServiceMap = CMap<int, int, boost::intrusive_ptr<Service>, const boost::intrusive_ptr<Service>&>;

    CKwfmDaycastAnalyzeDataBase() : m_mapServices(10), m_mapMonths(10)
    {
        m_mapServices.InitHashTable(17);
        m_mapMonths.InitHashTable(17);
    }

    const ServiceMap& GetServicesData() const { return m_mapServices; }
    boost::intrusive_ptr<Service> GetServiceData(int id) const
    {
        boost::intrusive_ptr<Service> data;
        m_mapServices.Lookup(id, data);
        return data;
    }
    boost::intrusive_ptr<Service> CreateServiceData(int id)
    {
        if (auto found = GetServiceData(id))
            return found;
        boost::intrusive_ptr<Service> data(new Service());
        m_mapServices.SetAt(id, data);
        return data;
    }
    // Filled on first ask.
    virtual const CArray<CKwfmAnalyzeParameter>& GetParametersList()
    {
        if (m_arrParameters.IsEmpty())
            FillParametersList();
        return m_arrParameters;
    }
    // From t's month, twelve consecutive month starts by month number.
    void InitializeMonths(const CQorTime& t)
    {
        CQorTime month = KwfmMonthStart(t);
        for (int i = 0; i < 12 && month.GetHour() >= 0; ++i) {
            m_mapMonths.SetAt(month.GetMonth(), month);
            try {
                month.AddMonths(1);
            } catch (...) {
                break;
            }
        }
    }
    CQorTime GetMonthTime(int month) const
    {
        CQorTime t;
        return m_mapMonths.Lookup(month, t) ? t : GetINVALID_TIME();
    }

protected:
    virtual void FillParametersList() = 0;

    ServiceMap m_mapServices;
    CArray<CKwfmAnalyzeParameter> m_arrParameters;
    CMap<int, int, CQorTime, const CQorTime&> m_mapMonths;
};

class CKwfmDailyHistoryAnalyzeData : public CKwfmDaycastAnalyzeDataBase<CKwfmDailyAnalyzeHistoryData>
{
public:
    void SetFullInterval(const CWfmTimeInterval& interval) { m_full = interval; }
    const CWfmTimeInterval& GetFullInterval() const { return m_full; }

protected:
    // One per year of the full interval.
    void FillParametersList() override;

private:
    CWfmTimeInterval m_full;
};

class CKwfmDaytimeHistoryAnalyzeData : public CKwfmDaycastAnalyzeDataBase<CKwfmDaytimeAnalyzeHistoryData>
{
public:
    void SetFullInterval(const CWfmTimeInterval& interval) { m_full = interval; }
    const CWfmTimeInterval& GetFullInterval() const { return m_full; }
    void SetFirstWeekday(int weekday) { m_firstWeekday = weekday; }
    // weekday 1 (Sunday) .. 7 (Saturday).
    int GetParamID(int year, int weekday) const { return year * 1000 + weekday; }
    int GetParamYear(int id) const { return id / 1000; }
    int GetParamWeekday(int id) const { return id % 1000; }

protected:
    // Weekday-major: every year of the first weekday, then the next weekday.
    void FillParametersList() override;

private:
    CWfmTimeInterval m_full;
    int m_firstWeekday = 0;
};

class CKwfmDailyForecastAnalyzeData : public CKwfmDaycastAnalyzeDataBase<CKwfmDailyAnalyzeForecastData>
{
public:
    void SetForecastParams(boost::intrusive_ptr<CWfmDailyForecastParamsList> list) { m_params = list; }
    boost::intrusive_ptr<CWfmDailyForecastParamsList> GetForecastParams() const { return m_params; }

protected:
    void FillParametersList() override;

private:
    boost::intrusive_ptr<CWfmDailyForecastParamsList> m_params;
};

class CKwfmDaytimeForecastAnalyzeData : public CKwfmDaycastAnalyzeDataBase<CKwfmDaytimeAnalyzeForecastData>
{
public:
    void SetForecastParams(boost::intrusive_ptr<CWfmDaytimeForecastParamsList> list) { m_params = list; }
    boost::intrusive_ptr<CWfmDaytimeForecastParamsList> GetForecastParams() const { return m_params; }

protected:
    void FillParametersList() override;

private:
    boost::intrusive_ptr<CWfmDaytimeForecastParamsList> m_params;
};
