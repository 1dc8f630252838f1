#include "staffcalc/staffing/staffreqrecords.h"

#include <algorithm>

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
