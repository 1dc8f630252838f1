#pragma once
// Outbound campaigns of the outgoing services: each campaign's date range,
// daily window and staffing parameters, a service's campaigns in start
// order, and every service's campaigns keyed by service id.
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmcollections.h"

class CArchive;
class CWfmServiceCampaignsOut;

#include "wfmmodel/core/wfmtypes.h"

// QOR_WORKFORCE_CAMPAIGN_TARGET_OUT: the odd kinds are percentages.
enum : int {
    KWFM_CAMPAIGN_TARGET_CALLS = 0,
    KWFM_CAMPAIGN_TARGET_CALLS_PERCENT = 1,
    KWFM_CAMPAIGN_TARGET_CLIENTS = 2,
    KWFM_CAMPAIGN_TARGET_CLIENTS_PERCENT = 3,
    KWFM_CAMPAIGN_TARGET_RPC = 4,
    KWFM_CAMPAIGN_TARGET_RPC_PERCENT = 5,
};

class CWfmCampaignOutParams
{
public:
    CWfmCampaignOutParams() = default;
    CWfmCampaignOutParams(const CWfmCampaignOutParams&) = default;
    CWfmCampaignOutParams& operator=(const CWfmCampaignOutParams&) = default;
    virtual ~CWfmCampaignOutParams() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    static int IsPercentTarget(QOR_WORKFORCE_CAMPAIGN_TARGET_OUT kind) { return kind % 2 == 1 ? 1 : 0; }

    // 1 when the parameters can be staffed; otherwise 0 and the first
    // problem's text in `message`.
    int IsValidForStaffing(CString& message) const;
    // Drops the source campaigns the service does not have.
    void Validate(CWfmServiceCampaignsOut& service);

    int operator==(const CWfmCampaignOutParams& o) const;
    int operator!=(const CWfmCampaignOutParams& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

    int m_importedCases = 0;
    double m_targetValue = 0.0;
    QOR_WORKFORCE_CAMPAIGN_TARGET_OUT m_targetKind = KWFM_CAMPAIGN_TARGET_CLIENTS_PERCENT;
    double m_businessFactor = 1.0;
    std::set<int> m_sourceCampaigns;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CWfmCampaignOut : public CReferenceCount
{
public:
    explicit CWfmCampaignOut(int id = -1);
    CWfmCampaignOut(const CWfmCampaignOut& o) : CReferenceCount() { *this = o; }
    CWfmCampaignOut& operator=(const CWfmCampaignOut& o);
    ~CWfmCampaignOut() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int GetCampaignID() const { return m_id; }
    void SetCampaignID(int id) { m_id = id; }
    CQorTime GetDateTimeStart() const { return m_start; }
    void SetDateTimeStart(const CQorTime& t) { m_start = t; }
    CQorTime GetDateTimeEnd() const { return m_end; }
    void SetDateTimeEnd(const CQorTime& t) { m_end = t; }
    int GetDailyStart() const { return m_dailyStart; }
    int GetDailyEnd() const { return m_dailyEnd; }
    void SetDailyStart(int minute);
    void SetDailyEnd(int minute);
    int IsActive() const { return m_active; }
    void SetActive(int active) { m_active = active; }
    int IsUsedForStatistics() const { return m_statistics; }
    void SetUseForStatistics(int used) { m_statistics = used; }
    CString GetDescription() const { return m_description; }
    void SetDescription(const CString& text) { m_description = text; }
    CWfmCampaignOutParams& GetParameters() { return m_params; }
    const CWfmCampaignOutParams& GetParameters() const { return m_params; }
    void SetParameters(const CWfmCampaignOutParams& params) { m_params = params; }
    // 1 when the id was not a source yet.
    int AddSrcCampaignID(int id) { return m_params.m_sourceCampaigns.insert(id).second ? 1 : 0; }

    // Inside the date range (both ends included) and the daily window.
    int IsCampaignTime(const CQorTime& t) const;
    // The daily window, end excluded; a start after the end runs past midnight.
    int IsCampaignInterval(int minute) const;
    // Puts start before end, clamps the window, drops unknown source campaigns.
    void ValidateCampaigns(CWfmServiceCampaignsOut& service);

    int operator==(const CWfmCampaignOut& o) const;
    int operator!=(const CWfmCampaignOut& o) const { return !(*this == o); }
    // Later start, then later daily start, then later end.
    int operator>(const CWfmCampaignOut& o) const;
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_id;
    CQorTime m_start;
    CQorTime m_end;
    int m_dailyStart = 0;
    int m_dailyEnd = 1439;
    int m_statistics = 0;
    int m_active = 0;
    CString m_description;
    CWfmCampaignOutParams m_params;
};

using CWfmCampaignOutArray = CArray<boost::intrusive_ptr<CWfmCampaignOut>>;

class CWfmServiceCampaignsOut : public CReferenceCount
{
public:
    CWfmServiceCampaignsOut() = default;
    // Deep: every campaign copied, order kept, empty slots left out.
    CWfmServiceCampaignsOut(const CWfmServiceCampaignsOut& o);
    CWfmServiceCampaignsOut& operator=(const CWfmServiceCampaignsOut&) = delete;
    ~CWfmServiceCampaignsOut() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    const CWfmCampaignOutArray& GetCampaigns() const { return m_campaigns; }
    boost::intrusive_ptr<CWfmCampaignOut> GetCampaign(int id) const;
    // Inserted before the first greater campaign; 0 for a null campaign.
    int AddCampaign(boost::intrusive_ptr<CWfmCampaignOut> campaign);
    void SetCampaignsCopy(const CWfmCampaignOutArray& campaigns);
    void GetCampaignsCopy(CWfmCampaignOutArray& out) const;
    // These append to what the target already holds.
    void GetStatisticsCampaignIDs(CArray<int, int>& ids) const;
    void GetStatisticsCampaigns(CWfmCampaignOutArray& out) const;
    void GetActiveCampaigns(CWfmCampaignOutArray& out) const;
    void GetActiveCampaigns(const CQorTime& t, CWfmCampaignOutArray& out) const;
    int HasStatisticsCampaign(const CQorTime& start, const CQorTime& end) const;
    void ValidateCampaigns();

    // Same count and every campaign equal to one of the other's, in any order.
    int operator==(const CWfmServiceCampaignsOut& o) const;
    int operator!=(const CWfmServiceCampaignsOut& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);

protected:
    CQorError Serialize0(CArchive& ar);

private:
    CWfmCampaignOutArray m_campaigns;
};

class CWfmCampaignsOutList
    : public CQorWorkforceDataCollectionBase<CWfmServiceCampaignsOut, int, CWfmCampaignsOutList>
{
public:
    int operator==(const CWfmCampaignsOutList& o) const;
    int operator!=(const CWfmCampaignsOutList& o) const { return !(*this == o); }
    void ValidateCampaigns();
    // Appends the key of every entry holding campaigns, in collection order.
    void GetServiceIDs(CArray<int, int>& ids) const;
};
