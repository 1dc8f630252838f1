#pragma once
// Small forecast values: past periods to compare a day with, workload
// figures and factors in a computed and a user layer, and forecast-parameter
// ids with a computed and a user choice.
#include "platform/collections.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/core/wfmtypes.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWfmForecastHistoryPeriod
{
public:
    CWfmForecastHistoryPeriod(QOR_WORKFORCE_DAYCAST_HISTORY_PERIOD kind = 0, int count = 1) : m_kind(kind), m_count(count) {}
    CWfmForecastHistoryPeriod(const CWfmForecastHistoryPeriod&) = default;
    CWfmForecastHistoryPeriod& operator=(const CWfmForecastHistoryPeriod&) = default;
    virtual ~CWfmForecastHistoryPeriod() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmForecastHistoryPeriod& o) const { return m_kind == o.m_kind && m_count == o.m_count; }
    BOOL operator!=(const CWfmForecastHistoryPeriod& o) const { return !(*this == o); }
    // The past period to compare `day` with; both ends unset for count <= 0.
    CWfmTimeInterval GetHistoryPeriodDaily(const CQorTime& day, int monthDays, int sameWeekday) const;
    // The past calendar month or week.
    CWfmTimeInterval GetHistoryPeriodDaytime(const CQorTime& day, int firstWeekday) const;

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    QOR_WORKFORCE_DAYCAST_HISTORY_PERIOD m_kind;
    int m_count;
};

class CWfmForecastHistoryParams
{
public:
    CWfmForecastHistoryParams() = default;
    CWfmForecastHistoryParams(const CWfmForecastHistoryParams& o) { *this = o; }
    CWfmForecastHistoryParams& operator=(const CWfmForecastHistoryParams& o);
    virtual ~CWfmForecastHistoryParams() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Same size and every period of the left list somewhere in the right one.
    BOOL operator==(const CWfmForecastHistoryParams& o) const;
    BOOL operator!=(const CWfmForecastHistoryParams& o) const { return !(*this == o); }
    void GetHistoryPeriodsDaily(const CQorTime& day, int monthDays, int sameWeekday,
                                CArray<CWfmTimeInterval>& out) const;
    void GetHistoryPeriodsDaytime(const CQorTime& day, int firstWeekday, CArray<CWfmTimeInterval>& out) const;

    virtual CQorError SerializeQor(CArchive& ar);

    CArray<CWfmForecastHistoryPeriod> m_periods;
};

class CKwfmWorkload
{
public:
    CKwfmWorkload() = default;
    CKwfmWorkload(const CKwfmWorkload&) = default;
    CKwfmWorkload& operator=(const CKwfmWorkload&) = default;
    virtual ~CKwfmWorkload() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    BOOL operator==(const CKwfmWorkload& o) const
    {
        return m_predicted == o.m_predicted && m_userForecast == o.m_userForecast && m_actual == o.m_actual &&
               m_userActual == o.m_userActual;
    }
    BOOL operator!=(const CKwfmWorkload& o) const { return !(*this == o); }
    BOOL IsEmpty() const { return m_predicted == -1 && m_userForecast == -1 && m_actual == -1 && m_userActual == -1; }
    void SetEmpty() { m_predicted = m_userForecast = m_actual = m_userActual = -1; }
    int GetWorkload(int actual) const;
    int GetActualWorkload() const { return m_userForecast != -1 ? m_userForecast : m_actual; }
    BOOL SetPredictedValue(int v) { return Store(m_predicted, v); }
    BOOL SetActualValue(int v) { return Store(m_actual, v); }
    BOOL SetUserValue(int v, int actual);

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);

    int m_predicted = -1;
    int m_userForecast = -1;
    int m_actual = -1;
    int m_userActual = -1;

private:
    static BOOL Store(int& member, int v)
    {
        if (member == v)
            return FALSE;
        member = v;
        return TRUE;
    }
};

class CKwfmFactor
{
public:
    CKwfmFactor() = default;
    CKwfmFactor(const CKwfmFactor&) = default;
    CKwfmFactor& operator=(const CKwfmFactor&) = default;
    virtual ~CKwfmFactor() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CKwfmFactor& o) const
    {
        return wfm::Equal4(m_predicted, o.m_predicted) && wfm::Equal4(m_user, o.m_user);
    }
    BOOL operator!=(const CKwfmFactor& o) const { return !(*this == o); }
    void Clear() { m_predicted = m_user = 0.0; }
    BOOL IsEmpty() const { return m_predicted == 0.0 && m_user == 0.0; }
    double GetFactor() const { return m_user != 0.0 ? m_user : m_predicted; }
    BOOL SetUserValue(double x);
    BOOL SetPredictedValue(double x);

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    double m_predicted = 0.0;
    double m_user = 0.0;
};

class CKwfmDaycastParamID
{
public:
    CKwfmDaycastParamID() = default;
    CKwfmDaycastParamID(const CKwfmDaycastParamID&) = default;
    CKwfmDaycastParamID& operator=(const CKwfmDaycastParamID&) = default;
    virtual ~CKwfmDaycastParamID() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CKwfmDaycastParamID& o) const { return m_computed == o.m_computed && m_user == o.m_user; }
    BOOL operator!=(const CKwfmDaycastParamID& o) const { return !(*this == o); }
    BOOL IsEmpty() const { return m_user == -1 && (m_computed == -1 || m_computed == 0); }
    int GetParamID() const { return m_user != -1 ? m_user : m_computed; }
    void SetUserParamID(int id) { m_user = id == m_computed ? -1 : id; }
    void SetComputedParamID(int id)
    {
        m_computed = id;
        if (m_user == id)
            m_user = -1;
    }

    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_computed = 0;
    int m_user = -1;
};

const CKwfmWorkload& GetKWFM_STAFF_WORKLOAD_DEF();
const CKwfmFactor& GetKWFM_STAFF_FACTOR_DEF();
const CKwfmDaycastParamID& GetKWFM_STAFF_DAYCAST_PARAM_ID_DEF();
