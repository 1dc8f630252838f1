#pragma once
// The outbound campaign statistics of a staffing project: per service, per
// campaign, per interval the original and user contact ratios. A copy of a
// service's statistics shares the campaign records with its source.
#include <map>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "staffcalc/staffing/staffreqrecords.h"
#include "wfmmodel/core/wfmcollections.h"

class CArchive;
class CWfmServiceCampaignsOut;

class CWfmDataPrjStatCampaignOut : public CReferenceCount
{
public:
    using IntervalPtr = boost::intrusive_ptr<CKwfmStatDataIntervalOut>;

    CWfmDataPrjStatCampaignOut() = default;
    // The copy gets its own interval records.
    CWfmDataPrjStatCampaignOut(const CWfmDataPrjStatCampaignOut& o);
    CWfmDataPrjStatCampaignOut& operator=(const CWfmDataPrjStatCampaignOut&) = delete;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Count, then per interval its number and its record; reading empties
    // the map first and stops at the first record that fails.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    IntervalPtr GetStatistics(int interval) const;
    // The interval's record, made when missing.
    IntervalPtr CreateStatistics(int interval);
    // Every interval's user ratios unset; TRUE when any was set.
    BOOL RemoveUserStatistics();

    std::map<int, IntervalPtr> m_intervals;
};

class CServiceStaffStatisticsOutData
    : public CQorWorkforceDataCollectionBase<CWfmDataPrjStatCampaignOut, int, CServiceStaffStatisticsOutData>
{
public:
    CServiceStaffStatisticsOutData() = default;
    // Shares the campaign records; keeps the flag.
    CServiceStaffStatisticsOutData(const CServiceStaffStatisticsOutData& o);
    CServiceStaffStatisticsOutData& operator=(const CServiceStaffStatisticsOutData&) = delete;

    // Null when the campaign or the interval has no statistics.
    boost::intrusive_ptr<CKwfmStatDataIntervalOut> GetCampaignStatData(int campaign, int interval) const;
    BOOL RemoveUserStatistics();
    // Keeps exactly the service's campaigns that are used for statistics:
    // others go, missing ones get empty statistics. TRUE when anything
    // changed; no list changes nothing.
    BOOL ValidateCampaigns(const boost::intrusive_ptr<CWfmServiceCampaignsOut>& campaigns);

    BOOL IsModified() const { return m_modified; }
    void ResetModified() { m_modified = FALSE; }
    void SetModified() { m_modified = TRUE; }

private:
    BOOL m_modified = FALSE;
};
