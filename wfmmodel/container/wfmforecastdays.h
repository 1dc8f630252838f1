#pragma once
// Special days of a service's daily forecast: holidays (a legal holiday
// widened by days before and after), campaigns (explicit intervals or a
// yearly day rule) and single local-peak days.
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/planning/wfmadjustfactors.h"
#include "wfmmodel/planning/wfmtimeinterval.h"

class CWorkforceDataContainer;

using QOR_DAYCAST_CAMPAIGN_DAYS_TYPE = int;
inline constexpr QOR_DAYCAST_CAMPAIGN_DAYS_TYPE KWFM_CAMPAIGN_DAYS_NONE = -1;
inline constexpr QOR_DAYCAST_CAMPAIGN_DAYS_TYPE KWFM_CAMPAIGN_DAYS_DATE = 100;
inline constexpr QOR_DAYCAST_CAMPAIGN_DAYS_TYPE KWFM_CAMPAIGN_DAYS_EVERY_WEEKDAY = 101;
inline constexpr QOR_DAYCAST_CAMPAIGN_DAYS_TYPE KWFM_CAMPAIGN_DAYS_NTH_WEEKDAY = 102;
inline constexpr QOR_DAYCAST_CAMPAIGN_DAYS_TYPE KWFM_CAMPAIGN_DAYS_NTH_LAST_WEEKDAY = 103;

class CWfmForecastCampaignDays
{
public:
    CWfmForecastCampaignDays() = default;
    CWfmForecastCampaignDays(const CWfmForecastCampaignDays&) = default;
    CWfmForecastCampaignDays& operator=(const CWfmForecastCampaignDays&) = default;
    virtual ~CWfmForecastCampaignDays() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL operator==(const CWfmForecastCampaignDays& o) const;
    BOOL operator!=(const CWfmForecastCampaignDays& o) const { return !(*this == o); }
    BOOL IsValid() const { return m_type != KWFM_CAMPAIGN_DAYS_NONE; }
    // The first moment of the occurrence in that year; unset for type 101
    // and unknown types.
    static CQorTime GetTimeStart(int year, QOR_DAYCAST_CAMPAIGN_DAYS_TYPE type, int month, int day, int weekday,
                                 int weekOffset);
    BOOL IsTimeInInterval(const CQorTime& t, CWfmTimeInterval* out = nullptr) const;

    virtual CQorError SerializeQor(CArchive& ar);

    QOR_DAYCAST_CAMPAIGN_DAYS_TYPE m_type = KWFM_CAMPAIGN_DAYS_NONE;
    int m_month = 1;
    int m_day = 1;
    int m_weekday = 1;  // 1 Sunday .. 7 Saturday
    int m_weekOffset = 1;
    int m_days = 1;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmForecastCampaign : public CReferenceCount
{
public:
    explicit CWfmForecastCampaign(int creator = -1) : m_creator(creator) {}
    CWfmForecastCampaign(const CWfmForecastCampaign& o) : CReferenceCount() { *this = o; }
    CWfmForecastCampaign& operator=(const CWfmForecastCampaign& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmForecastCampaign& o) const;
    int operator!=(const CWfmForecastCampaign& o) const { return !(*this == o); }
    BOOL CheckCampaignDay(const CQorTime& t, CWfmTimeInterval* out = nullptr) const;
    // Drops the explicit intervals that end at or before the reference.
    BOOL ValidateTimeIntervals(const CQorTime& reference);
    BOOL RemoveUserFactors() { return m_factors.RemoveUserFactors(); }
    CString GetCampaignName() const { return m_name; }
    void SetCampaignName(const CString& name) { m_name = name; }

    virtual CQorError SerializeQor(CArchive& ar);

    CString m_name;
    CArray<CWfmTimeInterval> m_intervals;
    CWfmForecastCampaignDays m_rule;
    CWfmAdjustFactorsList m_factors;
    int m_creator;
    BOOL m_enabled = TRUE;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmForecastHoliday : public CReferenceCount
{
public:
    explicit CWfmForecastHoliday(int legalHoliday = -1, int creator = -1) : m_legalHoliday(legalHoliday), m_creator(creator) {}
    CWfmForecastHoliday(const CWfmForecastHoliday& o) : CReferenceCount() { *this = o; }
    CWfmForecastHoliday& operator=(const CWfmForecastHoliday& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmForecastHoliday& o) const;
    int operator!=(const CWfmForecastHoliday& o) const { return !(*this == o); }
    BOOL CheckHolidayDay(const CQorTime& t, const CWorkforceDataContainer& data, CWfmTimeInterval* out = nullptr) const;
    // Ignores a negative value; factors keep their calendar days.
    void SetDaysBefore(int days);
    int GetDaysBefore() const { return m_daysBefore; }
    BOOL RemoveUserFactors() { return m_factors.RemoveUserFactors(); }

    virtual CQorError SerializeQor(CArchive& ar);

    int m_legalHoliday;
    int m_daysAfter = 0;
    CWfmAdjustFactorsList m_factors;
    int m_creator;
    BOOL m_enabled = TRUE;

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_daysBefore = 0;
};

class CWfmForecastLocalPeak : public CReferenceCount
{
public:
    explicit CWfmForecastLocalPeak(const CQorTime& time = CQorTime(), int creator = -1) : m_time(time), m_creator(creator) {}
    CWfmForecastLocalPeak(const CWfmForecastLocalPeak& o) : CReferenceCount() { *this = o; }
    CWfmForecastLocalPeak& operator=(const CWfmForecastLocalPeak& o)
    {
        m_time = o.m_time, m_creator = o.m_creator, m_enabled = o.m_enabled;
        return *this;
    }

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmForecastLocalPeak& o) const
    {
        return m_time == o.m_time && m_creator == o.m_creator && m_enabled == o.m_enabled;
    }
    int operator!=(const CWfmForecastLocalPeak& o) const { return !(*this == o); }
    int operator>(const CWfmForecastLocalPeak& o) const { return m_time > o.m_time; }

    virtual CQorError SerializeQor(CArchive& ar);

    CQorTime m_time;
    int m_creator;
    BOOL m_enabled = TRUE;

protected:
    CQorError Serialize0(CArchive& ar);
};
