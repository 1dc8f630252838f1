#include "staffcalc/staffing/statisticsoutdata.h"

#include "staffcalc/staffing/servicedatastream.h"
#include "wfmmodel/container/wfmcampaignsout.h"

CWfmDataPrjStatCampaignOut::CWfmDataPrjStatCampaignOut(const CWfmDataPrjStatCampaignOut& o) : CReferenceCount()
{
    for (const auto& [interval, record] : o.m_intervals)
        m_intervals[interval] = record ? IntervalPtr(new CKwfmStatDataIntervalOut(*record)) : IntervalPtr();
}

CQorError CWfmDataPrjStatCampaignOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmDataPrjStatCampaignOut::Serialize0);
}

CQorError CWfmDataPrjStatCampaignOut::Serialize0(CArchive& ar)
{
    // Interval number, then at least a version byte.
    return staffcalc::SerializeServiceMap(ar, m_intervals, 4 + 1);
}

CWfmDataPrjStatCampaignOut::IntervalPtr CWfmDataPrjStatCampaignOut::GetStatistics(int interval) const
{
    auto it = m_intervals.find(interval);
    return it == m_intervals.end() ? nullptr : it->second;
}

CWfmDataPrjStatCampaignOut::IntervalPtr CWfmDataPrjStatCampaignOut::CreateStatistics(int interval)
{
    IntervalPtr& slot = m_intervals[interval];
    if (!slot)
        slot = new CKwfmStatDataIntervalOut();
    return slot;
}

BOOL CWfmDataPrjStatCampaignOut::RemoveUserStatistics()
{
    const CKwfmStatisticsOut unset;
    BOOL changed = FALSE;
    for (auto& [interval, record] : m_intervals) {
        if (!record)
            continue;
        const CKwfmStatisticsOut& u = record->m_user;
        if (u.m_callContactRatio != unset.m_callContactRatio || u.m_leadContactRatio != unset.m_leadContactRatio ||
            u.m_rightContactRatio != unset.m_rightContactRatio || u.m_callsPerLead != unset.m_callsPerLead) {
            record->m_user = unset;
            changed = TRUE;
        }
    }
    return changed;
}

CServiceStaffStatisticsOutData::CServiceStaffStatisticsOutData(const CServiceStaffStatisticsOutData& o)
    : CReferenceCount(), m_modified(o.m_modified)
{
    CArray<boost::intrusive_ptr<CWfmDataPrjStatCampaignOut>> campaigns;
    CArray<int, int> ids;
    o.GetAllData(campaigns, &ids);
    for (INT_PTR i = 0; i < campaigns.GetSize(); ++i)
        AddData(ids[i], campaigns[i]);
}

boost::intrusive_ptr<CKwfmStatDataIntervalOut> CServiceStaffStatisticsOutData::GetCampaignStatData(int campaign,
                                                                                                   int interval) const
{
    auto record = GetData(campaign);
    return record ? record->GetStatistics(interval) : nullptr;
}

BOOL CServiceStaffStatisticsOutData::RemoveUserStatistics()
{
    BOOL changed = FALSE;
    for (int i = 0; i < GetItemCount(); ++i)
        if (auto campaign = GetDataByIdx(i))
            changed |= campaign->RemoveUserStatistics();
    m_modified |= changed;
    return changed;
}

BOOL CServiceStaffStatisticsOutData::ValidateCampaigns(const boost::intrusive_ptr<CWfmServiceCampaignsOut>& campaigns)
{
    if (!campaigns)
        return FALSE;
    BOOL changed = FALSE;
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        int id = 0;
        if (GetDataByIdx(i, &id)) {
            auto campaign = campaigns->GetCampaign(id);
            if (campaign && campaign->IsUsedForStatistics())
                continue;
        }
        m_entries.RemoveAt(i);
        changed = TRUE;
    }
    CArray<int, int> used;
    campaigns->GetStatisticsCampaignIDs(used);
    for (INT_PTR i = 0; i < used.GetSize(); ++i) {
        if (GetData(used[i]))
            continue;
        AddData(used[i], ConstructNewData());
        changed = TRUE;
    }
    m_modified |= changed;
    return changed;
}
