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
    if (!CKwfmStaffReq::operator==(o) || m_campaigns.GetCount() != o.m_campaigns.GetCount())
        return false;
    for (POSITION pos = m_campaigns.GetStartPosition(); pos;) {
        int id = 0;
        boost::intrusive_ptr<CKwfmStaffReqCampaignOut> c;
        m_campaigns.GetNextAssoc(pos, id, c);
        boost::intrusive_ptr<CKwfmStaffReqCampaignOut> d;
        if (!o.m_campaigns.Lookup(id, d) || (c != d && (!c || !d || !(*c == *d))))
            return false;
    }
    return true;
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

// --- CKwfmStatDataIntervalOut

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

double CKwfmServiceStaffReq::GetRemainingRequirements(int serviceId) const
{
    const auto it = m_services.find(serviceId);
    if (it == m_services.end())
        return 0.0;
    const CStaffReq& e = it->second;
    return std::max(e.m_staffReq, 0.0) + std::max(e.m_secondReq, 0.0) - e.m_staffWorking;
}
