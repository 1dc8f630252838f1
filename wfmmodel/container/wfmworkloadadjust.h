#pragma once
// The workload adjustment of one service (its forecast holidays, campaigns
// and local peaks, and which of them covers a day), and the list of all
// services' adjustments.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/container/wfmforecastdays.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmsorted.h"

class CWfmServiceWorkloadAdjust : public CReferenceCount
{
public:
    using HolidayPtr = boost::intrusive_ptr<CWfmForecastHoliday>;
    using CampaignPtr = boost::intrusive_ptr<CWfmForecastCampaign>;
    using PeakPtr = boost::intrusive_ptr<CWfmForecastLocalPeak>;

    explicit CWfmServiceWorkloadAdjust(int service = -1) : m_service(service) {}
    CWfmServiceWorkloadAdjust(const CWfmServiceWorkloadAdjust&) = delete;
    // Deep copies of every non-null element.
    CWfmServiceWorkloadAdjust& operator=(const CWfmServiceWorkloadAdjust& o);

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The service id takes no part.
    int operator==(const CWfmServiceWorkloadAdjust& o) const;
    int operator!=(const CWfmServiceWorkloadAdjust& o) const { return !(*this == o); }

    // Drops null elements and everything the history analysis made (creator 0).
    void ClearRuntimeData();
    BOOL ValidateAdjustParams(const CQorTime& reference, const boost::intrusive_ptr<CLegalHolidaysArray>& holidays);
    BOOL IsDayInvalid(const CQorTime& day, const CWorkforceDataContainer& data) const;
    BOOL GetDayAdjustFactor(const CQorTime& day, const CWorkforceDataContainer& data, int enabledOnly,
                            CKwfmFactor& factor) const;
    HolidayPtr GetDayHoliday(const CQorTime& day, const CWorkforceDataContainer& data, int enabledOnly,
                             CWfmTimeInterval* window = nullptr, int* position = nullptr) const;
    CampaignPtr GetDayCampaign(const CQorTime& day, int enabledOnly, CWfmTimeInterval* window = nullptr,
                               int* position = nullptr) const;
    PeakPtr GetDayLocalPeak(const CQorTime& day, int enabledOnly, int* position = nullptr) const;

    void AddHolidayData(HolidayPtr h);
    int AddCampaignData(CampaignPtr c);
    // Before the first later peak; equal times keep their order.
    void AddLocalPeakData(PeakPtr p);
    HolidayPtr GetHoliday(int index) const;
    CampaignPtr GetCampaign(int index) const;
    PeakPtr GetLocalPeak(int index) const;
    BOOL RemoveHoliday(int index);
    BOOL RemoveCampaign(int index);
    BOOL RemoveLocalPeak(int index);
    BOOL RemoveAllHolidays();
    BOOL RemoveAllCampaigns();
    BOOL RemoveAllLocalPeaks();
    BOOL RemoveMonthLocalPeaks(int month);
    BOOL RemoveYearLocalPeaks(int year);
    BOOL RemoveMonthCampaigns(int month);
    BOOL RemoveYearCampaigns(int year);
    BOOL RemoveUserFactors();

    int GetID() const { return m_service; }
    int GetHolidaysCount() const { return static_cast<int>(m_holidays.GetSize()); }
    int GetCampaignsCount() const { return static_cast<int>(m_campaigns.GetSize()); }
    int GetLocalPeaksCount() const { return m_peaks.GetCount(); }
    const CArray<HolidayPtr>& GetHolidaysData() const { return m_holidays; }
    const CArray<CampaignPtr>& GetCampaignsData() const { return m_campaigns; }
    const CSortedPtrArray<CWfmForecastLocalPeak>& GetLocalPeaksData() const { return m_peaks; }

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_service;
    CArray<HolidayPtr> m_holidays;
    CArray<CampaignPtr> m_campaigns;
    CSortedPtrArray<CWfmForecastLocalPeak> m_peaks;
};

class CWfmWorkloadAdjustParamsList : public CQorSearchArrayPtr<int, CWfmServiceWorkloadAdjust>, public CReferenceCount
{
public:
    CWfmWorkloadAdjustParamsList() = default;
    CWfmWorkloadAdjustParamsList(const CWfmWorkloadAdjustParamsList&) = delete;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    BOOL ValidateAdjustParams(const CQorTime& reference, const boost::intrusive_ptr<CLegalHolidaysArray>& holidays);
    void CopyFrom(const CWfmWorkloadAdjustParamsList& o);
    int operator==(const CWfmWorkloadAdjustParamsList& o) const;
    int operator!=(const CWfmWorkloadAdjustParamsList& o) const { return !(*this == o); }
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> AddServiceParams(int service);
    boost::intrusive_ptr<CWfmServiceWorkloadAdjust> GetServiceParams(int service) const;

    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);
};
