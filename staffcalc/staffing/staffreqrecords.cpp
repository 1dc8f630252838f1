#include "staffcalc/staffing/staffreqrecords.h"

#include <algorithm>

#include "wfmmodel/core/wfmserialize.h"

const CKwfmStaffReq KWFM_STAFF_REQUIREMENTS_DEF;
const CKwfmStaffReqOut KWFM_STAFF_REQUIREMENTS_OUT_DEF;
const CKwfmStaffReqDetailsIn KWFM_STAFF_DETAILS_IN_DEF;

// --- CKwfmStaffReq

CQorError CKwfmStaffReq::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmStaffReq::Serialize0);
}

CQorError CKwfmStaffReq::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_computed.m_baseStaff);
    wfm::ArchiveDouble(ar, m_computed.m_staffReq);
    wfm::ArchiveInt(ar, m_user.m_baseStaff);
    wfm::ArchiveDouble(ar, m_user.m_staffReq);
    return CQorErrorOKClass();
}

BOOL CKwfmStaffReq::IsEmpty() const
{
    return m_computed.m_baseStaff == -1 && m_user.m_baseStaff == -1 && m_computed.m_staffReq == -1.0 &&
           m_user.m_staffReq == -1.0;
}

bool CKwfmStaffReq::operator==(const CKwfmStaffReq& o) const
{
    return m_computed.m_baseStaff == o.m_computed.m_baseStaff && m_user.m_baseStaff == o.m_user.m_baseStaff &&
           wfm::Equal4(m_computed.m_staffReq, o.m_computed.m_staffReq) &&
           wfm::Equal4(m_user.m_staffReq, o.m_user.m_staffReq);
}

namespace {

bool SameData(const CKwfmStaffReq::CKwfmStaffReqData& a, const CKwfmStaffReq::CKwfmStaffReqData& b)
{
    return a.m_baseStaff == b.m_baseStaff && wfm::Equal4(a.m_staffReq, b.m_staffReq);
}

}  // namespace

BOOL CKwfmStaffReq::SetComputedValue(const CKwfmStaffReqData& value)
{
    if (SameData(value, m_computed))
        return FALSE;
    m_computed = value;
    return TRUE;
}

BOOL CKwfmStaffReq::SetUserValue(const CKwfmStaffReqData& value)
{
    if (SameData(value, m_computed))
        return RemoveUserValue();
    if (SameData(value, m_user))
        return FALSE;
    m_user = value;
    return TRUE;
}

BOOL CKwfmStaffReq::RemoveUserValue()
{
    if (m_user.m_baseStaff == -1 && m_user.m_staffReq == -1.0)
        return FALSE;
    m_user = {};
    return TRUE;
}

// --- CKwfmStaffReqCampaignOut

CQorError CKwfmStaffReqCampaignOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmStaffReqCampaignOut::Serialize0,
                                  &CKwfmStaffReqCampaignOut::Serialize1);
}

CQorError CKwfmStaffReqCampaignOut::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_contributions);
    for (double* v : {&m_goalVolume, &m_calls, &m_leads, &m_rightPartyContacts, &m_staff})
        wfm::ArchiveDouble(ar, *v);
    return CQorErrorOKClass();
}

CQorError CKwfmStaffReqCampaignOut::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveDouble(ar, m_goalRatio);
    return CQorErrorOKClass();
}

bool CKwfmStaffReqCampaignOut::operator==(const CKwfmStaffReqCampaignOut& o) const
{
    return m_contributions == o.m_contributions && m_goalRatio == o.m_goalRatio && m_goalVolume == o.m_goalVolume &&
           m_calls == o.m_calls && m_leads == o.m_leads && m_rightPartyContacts == o.m_rightPartyContacts &&
           m_staff == o.m_staff;
}

// --- CKwfmStaffReqOut

namespace {

void CopyCampaigns(const CKwfmStaffReqCampaignMap& from, CKwfmStaffReqCampaignMap& to)
{
    to.RemoveAll();
    for (POSITION pos = from.GetStartPosition(); pos;) {
        int id = 0;
        boost::intrusive_ptr<CKwfmStaffReqCampaignOut> c;
        from.GetNextAssoc(pos, id, c);
        to.SetAt(id, c ? new CKwfmStaffReqCampaignOut(*c) : nullptr);
    }
}

}  // namespace

CKwfmStaffReqOut::CKwfmStaffReqOut(const CKwfmStaffReqOut& o) : CKwfmStaffReq(o)
{
    CopyCampaigns(o.m_campaigns, m_campaigns);
}

CKwfmStaffReqOut& CKwfmStaffReqOut::operator=(const CKwfmStaffReqOut& o)
{
    if (this != &o) {
        CKwfmStaffReq::operator=(o);
        CopyCampaigns(o.m_campaigns, m_campaigns);
    }
    return *this;
}

namespace {

bool SameCampaigns(const CKwfmStaffReqCampaignMap& a, const CKwfmStaffReqCampaignMap& b)
{
    if (&a == &b)
        return true;
    if (a.GetCount() != b.GetCount())
        return false;
    for (POSITION pos = a.GetStartPosition(); pos;) {
        int id = 0;
        boost::intrusive_ptr<CKwfmStaffReqCampaignOut> c;
        a.GetNextAssoc(pos, id, c);
        boost::intrusive_ptr<CKwfmStaffReqCampaignOut> d;
        if (!b.Lookup(id, d) || (c != d && (!c || !d || !(*c == *d))))
            return false;
    }
    return true;
}

}  // namespace

BOOL CKwfmStaffReqOut::SetComputedValue(const CKwfmStaffReqData& value, const CKwfmStaffReqCampaignMap& campaigns)
{
    if (SameData(value, GetComputedValue()) && SameCampaigns(m_campaigns, campaigns))
        return FALSE;
    CKwfmStaffReqCampaignMap copies;
    CopyCampaigns(campaigns, copies);
    CopyCampaigns(copies, m_campaigns);
    CKwfmStaffReq::SetComputedValue(value);
    return TRUE;
}

BOOL CKwfmStaffReqOut::SetCampaignStaffingData(int campaign, const CKwfmStaffReqCampaignPtr& record)
{
    CKwfmStaffReqCampaignPtr held;
    if (!m_campaigns.Lookup(campaign, held) || !held) {
        if (!record)
            return FALSE;
        m_campaigns.SetAt(campaign, record);
        return TRUE;
    }
    if (!record) {
        m_campaigns.RemoveKey(campaign);
        return TRUE;
    }
    if (held == record || *held == *record)
        return FALSE;
    m_campaigns.SetAt(campaign, record);
    return TRUE;
}

CQorError CKwfmStaffReqOut::SerializeQor(CArchive& ar)
{
    CQorError err = CKwfmStaffReq::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, GetCurrentSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int count = static_cast<int>(m_campaigns.GetCount());
        // Each campaign: its id, a version byte and at least 44 bytes.
        CQorError e = wfm::ArchiveCount(ar, count, 4 + 1 + 44);
        if (e.IsFailed())
            return e;
        if (ar.IsStoring()) {
            for (POSITION pos = m_campaigns.GetStartPosition(); pos;) {
                int id = 0;
                boost::intrusive_ptr<CKwfmStaffReqCampaignOut> c;
                m_campaigns.GetNextAssoc(pos, id, c);
                ar << id;
                CKwfmStaffReqCampaignOut empty;
                if ((e = (c ? *c : empty).SerializeQor(ar)).IsFailed())
                    return e;
            }
            return CQorErrorOKClass();
        }
        m_campaigns.RemoveAll();
        for (int i = 0; i < count; ++i) {
            int id = 0;
            ar >> id;
            boost::intrusive_ptr<CKwfmStaffReqCampaignOut> c(new CKwfmStaffReqCampaignOut);
            m_campaigns.SetAt(id, c);
            if ((e = c->SerializeQor(ar)).IsFailed())
                return e;
        }
        return CQorErrorOKClass();
    });
}

bool CKwfmStaffReqOut::operator==(const CKwfmStaffReqOut& o) const
{
    return this == &o || (CKwfmStaffReq::operator==(o) && SameCampaigns(m_campaigns, o.m_campaigns));
}

// --- CKwfmStatisticsOut

CQorError CKwfmStatisticsOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmStatisticsOut::Serialize0,
                                  &CKwfmStatisticsOut::Serialize1);
}

CQorError CKwfmStatisticsOut::Serialize0(CArchive& ar)
{
    // The stored order differs from the member order.
    wfm::ArchiveDouble(ar, m_leadContactRatio);
    wfm::ArchiveDouble(ar, m_callContactRatio);
    wfm::ArchiveDouble(ar, m_rightContactRatio);
    return CQorErrorOKClass();
}

CQorError CKwfmStatisticsOut::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveDouble(ar, m_callsPerLead);
    return CQorErrorOKClass();
}

BOOL CKwfmStatisticsOut::Clear()
{
    if (m_callContactRatio == -1.0 && m_leadContactRatio == -1.0 && m_rightContactRatio == -1.0 &&
        m_callsPerLead == -1.0)
        return FALSE;
    *this = CKwfmStatisticsOut();
    return TRUE;
}

// --- CKwfmStatDataIntervalOut

namespace {

constexpr double CKwfmStatisticsOut::* kRatios[] = {
    &CKwfmStatisticsOut::m_callContactRatio, &CKwfmStatisticsOut::m_leadContactRatio,
    &CKwfmStatisticsOut::m_rightContactRatio, &CKwfmStatisticsOut::m_callsPerLead};

}  // namespace

BOOL CKwfmStatDataIntervalOut::SetOriginalStatistics(int workload, const CKwfmStatisticsOut& stats)
{
    BOOL changed = FALSE;
    if (m_workload != workload) {
        m_workload = workload;
        changed = TRUE;
    }
    for (double CKwfmStatisticsOut::* field : kRatios) {
        if (!wfm::Equal4(m_original.*field, stats.*field)) {
            m_original.*field = stats.*field;
            changed = TRUE;
        }
    }
    return changed;
}

BOOL CKwfmStatDataIntervalOut::SetUser(double CKwfmStatisticsOut::* field, double v)
{
    double& user = m_user.*field;
    if (wfm::Equal4(v, m_original.*field)) {
        if (user == -1.0)
            return FALSE;
        user = -1.0;
        return TRUE;
    }
    if (wfm::Equal4(v, user))
        return FALSE;
    user = v;
    return TRUE;
}

CQorError CKwfmStatDataIntervalOut::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CKwfmStatDataIntervalOut::Serialize0);
}

CQorError CKwfmStatDataIntervalOut::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_workload);
    CQorError err = m_original.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return m_user.SerializeQor(ar);
}

// --- CKwfmServiceStaffReq

CKwfmServiceStaffReq::CKwfmServiceStaffReq(CKwfmServiceStaffReq&& o) noexcept : CReferenceCount()
{
    CopyTotals(o);
    m_services.swap(o.m_services);
}

CKwfmServiceStaffReq& CKwfmServiceStaffReq::operator=(const CKwfmServiceStaffReq& o)
{
    CopyTotals(o);
    if (this != &o)
        m_services = o.m_services;
    return *this;
}

CKwfmServiceStaffReq& CKwfmServiceStaffReq::operator=(CKwfmServiceStaffReq&& o) noexcept
{
    CopyTotals(o);
    if (this != &o) {
        m_services.clear();
        m_services.swap(o.m_services);
    }
    return *this;
}

void CKwfmServiceStaffReq::CopyTotals(const CKwfmServiceStaffReq& o)
{
    m_totalBaseStaff = o.m_totalBaseStaff;
    m_sumStaffReq = o.m_sumStaffReq;
    m_sumSecondReq = o.m_sumSecondReq;
    m_totalServiceReq = o.m_totalServiceReq;
    m_staffWorking = o.m_staffWorking;
}

void CKwfmServiceStaffReq::SetServiceReq(int serviceId, CStaffReq&& req)
{
    const double inbound = std::max(req.m_staffReq, 0.0);
    const double outbound = std::max(req.m_secondReq, 0.0);
    m_sumStaffReq += inbound;
    m_sumSecondReq += outbound;
    m_totalBaseStaff += req.m_baseStaff;
    m_services.emplace(serviceId, std::move(req));
    m_totalServiceReq = m_totalServiceReq < 0.0 ? inbound + outbound : m_totalServiceReq + inbound + outbound;
}

void CKwfmServiceStaffReq::SetServiceReq(int serviceId, int baseStaff, double inbound, double outbound)
{
    SetServiceReq(serviceId, CStaffReq{baseStaff > 0 ? baseStaff : 0, inbound, outbound, 0.0});
}

int CKwfmServiceStaffReq::GetTotalBaseServiceReq(int serviceId) const
{
    const auto it = m_services.find(serviceId);
    return it == m_services.end() ? 0 : it->second.m_baseStaff;
}

double CKwfmServiceStaffReq::GetTotalServiceReq(int serviceId) const
{
    const auto it = m_services.find(serviceId);
    return it == m_services.end() ? 0.0
                                  : std::max(it->second.m_staffReq, 0.0) + std::max(it->second.m_secondReq, 0.0);
}

double CKwfmServiceStaffReq::GetTotalServiceRemainingReq() const
{
    return std::max(m_totalServiceReq, 0.0) - std::max(m_staffWorking, 0.0);
}

double CKwfmServiceStaffReq::GetServiceWorking(int serviceId) const
{
    const auto it = m_services.find(serviceId);
    return it == m_services.end() ? 0.0 : it->second.m_staffWorking;
}

double CKwfmServiceStaffReq::GetRemainingRequirements(int serviceId) const
{
    const auto it = m_services.find(serviceId);
    return it == m_services.end() ? 0.0 : GetTotalServiceReq(serviceId) - it->second.m_staffWorking;
}
