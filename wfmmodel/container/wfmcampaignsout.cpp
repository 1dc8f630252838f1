#include "wfmmodel/container/wfmcampaignsout.h"

#include <algorithm>
#include <utility>

#include "wfmmodel/core/wfmserialize.h"

namespace {

int ClampMinute(int minute)
{
    return std::clamp(minute, 0, 1439);
}

}  // namespace

// --- CWfmCampaignOutParams

int CWfmCampaignOutParams::IsValidForStaffing(CString& message) const
{
    if (m_importedCases <= 0) {
        message = L"Number of import cases was not defined";
        return 0;
    }
    if (m_targetValue <= 0) {
        message = L"Target campaign value was not defined";
        return 0;
    }
    if (IsPercentTarget(m_targetKind) && m_targetValue > 100) {
        message = L"Invalid target percent value defined";
        return 0;
    }
    if (m_businessFactor <= 0) {
        message = L"Invalid business factor value";
        return 0;
    }
    return 1;
}

void CWfmCampaignOutParams::Validate(CWfmServiceCampaignsOut& service)
{
    const CWfmServiceCampaignsOut copy(service);
    for (auto it = m_sourceCampaigns.begin(); it != m_sourceCampaigns.end();) {
        if (copy.GetCampaign(*it))
            ++it;
        else
            it = m_sourceCampaigns.erase(it);
    }
}

int CWfmCampaignOutParams::operator==(const CWfmCampaignOutParams& o) const
{
    if (this == &o)
        return 1;
    return m_importedCases == o.m_importedCases && wfm::Equal4(m_targetValue, o.m_targetValue) &&
           m_targetKind == o.m_targetKind && wfm::Equal4(m_businessFactor, o.m_businessFactor) &&
           m_sourceCampaigns == o.m_sourceCampaigns;
}

CQorError CWfmCampaignOutParams::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmCampaignOutParams::Serialize0);
}

CQorError CWfmCampaignOutParams::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_importedCases);
    wfm::ArchiveDouble(ar, m_targetValue);
    wfm::ArchiveInt(ar, m_targetKind);
    wfm::ArchiveDouble(ar, m_businessFactor);
    return wfm::SerializeIntSet(ar, m_sourceCampaigns);
}

// --- CWfmCampaignOut

CWfmCampaignOut::CWfmCampaignOut(int id) : m_id(id), m_start(GetINVALID_TIME()), m_end(GetINVALID_TIME()) {}

CWfmCampaignOut& CWfmCampaignOut::operator=(const CWfmCampaignOut& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_start = o.m_start;
        m_end = o.m_end;
        m_dailyStart = o.m_dailyStart;
        m_dailyEnd = o.m_dailyEnd;
        m_statistics = o.m_statistics;
        m_active = o.m_active;
        m_description = o.m_description;
        m_params = o.m_params;
    }
    return *this;
}

CWfmCampaignOut::~CWfmCampaignOut() = default;

void CWfmCampaignOut::SetDailyStart(int minute)
{
    m_dailyStart = ClampMinute(minute);
}

void CWfmCampaignOut::SetDailyEnd(int minute)
{
    m_dailyEnd = ClampMinute(minute);
}

int CWfmCampaignOut::IsCampaignInterval(int minute) const
{
    if (m_dailyStart <= m_dailyEnd)
        return m_dailyStart <= minute && minute < m_dailyEnd;
    return (m_dailyStart <= minute && minute < 1440) || (0 <= minute && minute < m_dailyEnd);
}

int CWfmCampaignOut::IsCampaignTime(const CQorTime& t) const
{
    if (t.GetTime() < m_start.GetTime() || t.GetTime() > m_end.GetTime())
        return 0;
    const int minute = t.GetHour() >= 0 ? t.GetHour() * 60 + t.GetMinute() : -1;
    return minute >= 0 && IsCampaignInterval(minute);
}

void CWfmCampaignOut::ValidateCampaigns(CWfmServiceCampaignsOut& service)
{
    if (m_start.GetTime() > m_end.GetTime())
        std::swap(m_start, m_end);
    m_dailyStart = ClampMinute(m_dailyStart);
    m_dailyEnd = ClampMinute(m_dailyEnd);
    m_params.Validate(service);
}

int CWfmCampaignOut::operator==(const CWfmCampaignOut& o) const
{
    if (this == &o)
        return 1;
    return m_id == o.m_id && m_start.GetTime() == o.m_start.GetTime() && m_end.GetTime() == o.m_end.GetTime() &&
           m_dailyStart == o.m_dailyStart && m_dailyEnd == o.m_dailyEnd && m_statistics == o.m_statistics &&
           m_active == o.m_active && m_description == o.m_description && m_params == o.m_params;
}

int CWfmCampaignOut::operator>(const CWfmCampaignOut& o) const
{
    if (m_start.GetTime() != o.m_start.GetTime())
        return m_start.GetTime() > o.m_start.GetTime();
    if (m_dailyStart != o.m_dailyStart)
        return m_dailyStart > o.m_dailyStart;
    return m_end.GetTime() > o.m_end.GetTime();
}

CQorError CWfmCampaignOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmCampaignOut::Serialize0);
}

CQorError CWfmCampaignOut::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveTime(ar, m_start);
    wfm::ArchiveTime(ar, m_end);
    wfm::ArchiveInt(ar, m_dailyStart);
    wfm::ArchiveInt(ar, m_dailyEnd);
    wfm::ArchiveInt(ar, m_statistics);
    wfm::ArchiveInt(ar, m_active);
    wfm::ArchiveString(ar, m_description);
    return m_params.SerializeQor(ar);
}

// --- CWfmServiceCampaignsOut

CWfmServiceCampaignsOut::CWfmServiceCampaignsOut(const CWfmServiceCampaignsOut& o) : CReferenceCount()
{
    o.GetCampaignsCopy(m_campaigns);
}

CWfmServiceCampaignsOut::~CWfmServiceCampaignsOut() = default;

boost::intrusive_ptr<CWfmCampaignOut> CWfmServiceCampaignsOut::GetCampaign(int id) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i] && m_campaigns[i]->GetCampaignID() == id)
            return m_campaigns[i];
    }
    return {};
}

int CWfmServiceCampaignsOut::AddCampaign(boost::intrusive_ptr<CWfmCampaignOut> campaign)
{
    if (!campaign)
        return 0;
    INT_PTR at = 0;
    while (at < m_campaigns.GetSize() && !(m_campaigns[at] && *m_campaigns[at] > *campaign))
        ++at;
    m_campaigns.InsertAt(at, campaign);
    return 1;
}

void CWfmServiceCampaignsOut::SetCampaignsCopy(const CWfmCampaignOutArray& campaigns)
{
    m_campaigns.RemoveAll();
    for (INT_PTR i = 0; i < campaigns.GetSize(); ++i) {
        if (campaigns[i])
            AddCampaign(new CWfmCampaignOut(*campaigns[i]));
    }
}

void CWfmServiceCampaignsOut::GetCampaignsCopy(CWfmCampaignOutArray& out) const
{
    out.RemoveAll();
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i])
            out.Add(new CWfmCampaignOut(*m_campaigns[i]));
    }
}

void CWfmServiceCampaignsOut::GetStatisticsCampaignIDs(CArray<int, int>& ids) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i] && m_campaigns[i]->IsUsedForStatistics())
            ids.Add(m_campaigns[i]->GetCampaignID());
    }
}

void CWfmServiceCampaignsOut::GetStatisticsCampaigns(CWfmCampaignOutArray& out) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i] && m_campaigns[i]->IsUsedForStatistics())
            out.Add(m_campaigns[i]);
    }
}

void CWfmServiceCampaignsOut::GetActiveCampaigns(CWfmCampaignOutArray& out) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i] && m_campaigns[i]->IsActive())
            out.Add(m_campaigns[i]);
    }
}

void CWfmServiceCampaignsOut::GetActiveCampaigns(const CQorTime& t, CWfmCampaignOutArray& out) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i] && m_campaigns[i]->IsActive() && m_campaigns[i]->IsCampaignTime(t))
            out.Add(m_campaigns[i]);
    }
}

int CWfmServiceCampaignsOut::HasStatisticsCampaign(const CQorTime& start, const CQorTime& end) const
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        const auto& c = m_campaigns[i];
        if (c && c->IsUsedForStatistics() && c->GetDateTimeStart().GetTime() == start.GetTime() &&
            c->GetDateTimeEnd().GetTime() == end.GetTime())
            return 1;
    }
    return 0;
}

void CWfmServiceCampaignsOut::ValidateCampaigns()
{
    for (INT_PTR i = 0; i < m_campaigns.GetSize(); ++i) {
        if (m_campaigns[i])
            m_campaigns[i]->ValidateCampaigns(*this);
    }
}

int CWfmServiceCampaignsOut::operator==(const CWfmServiceCampaignsOut& o) const
{
    return this == &o || wfm::SameSharedAllFound(m_campaigns, o.m_campaigns);
}

CQorError CWfmServiceCampaignsOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmServiceCampaignsOut::Serialize0);
}

CQorError CWfmServiceCampaignsOut::Serialize0(CArchive& ar)
{
    return wfm::SerializeSharedArray<CWfmCampaignOut>(ar, m_campaigns);
}

// --- CWfmCampaignsOutList

int CWfmCampaignsOutList::operator==(const CWfmCampaignsOutList& o) const
{
    if (this == &o)
        return 1;
    if (GetItemCount() != o.GetItemCount())
        return 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        int key = 0;
        auto mine = GetDataByIdx(i, &key);
        if (!mine)
            return 0;
        // A key the other lacks, or holds without campaigns, cannot match a
        // present campaign set.
        auto theirs = o.GetData(key);
        if (!theirs || *mine != *theirs)
            return 0;
    }
    return 1;
}

void CWfmCampaignsOutList::ValidateCampaigns()
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (auto service = GetDataByIdx(i))
            service->ValidateCampaigns();
    }
}

void CWfmCampaignsOutList::GetServiceIDs(CArray<int, int>& ids) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        int key = 0;
        if (GetDataByIdx(i, &key))
            ids.Add(key);
    }
}
