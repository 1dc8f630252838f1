#include "wfmmodel/container/wfmshifttrades.h"

#include "wfmmodel/container/wfmhumanreslookup.h"
#include "wfmmodel/core/wfmdaykeys.h"
#include "wfmmodel/core/wfmserialize.h"

namespace {

// A version no longer read.
CQorError NotSupported()
{
    return CQorError(static_cast<LONG>(E_NOTIMPL));
}

bool IsClosed(int status)
{
    return status == KWFM_TRADE_VALIDATED || status == KWFM_TRADE_CANCELED;
}

// The shift's interval, type and id taken over when it is the same
// scheduled shift and the trade is still open.
int UpdateShift(CWfmScheduleShift& held, int status, const CWfmScheduleShift& shift)
{
    if (shift.GetShiftID() != held.GetShiftID() || IsClosed(status))
        return 0;
    held = shift;
    return 1;
}

}  // namespace

// --- CWfmShiftTradeMatchingShift

CQorError CWfmShiftTradeMatchingShift::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmShiftTradeMatchingShift::Serialize0,
                                  &CWfmShiftTradeMatchingShift::Serialize1, &CWfmShiftTradeMatchingShift::Serialize2);
}

CQorError CWfmShiftTradeMatchingShift::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_result);
    int shiftId = m_shift.GetShiftID();
    wfm::ArchiveInt(ar, shiftId);
    return m_shift.SerializeQor(ar);
}

CQorError CWfmShiftTradeMatchingShift::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_codes);
    return CQorErrorOKClass();
}

CQorError CWfmShiftTradeMatchingShift::Serialize2(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_result);
    wfm::ArchiveInt(ar, m_codes);
    return m_shift.SerializeQor(ar);
}

// --- CWfmShiftTradeAllowedShifts

CWfmShiftTradeAllowedShifts::~CWfmShiftTradeAllowedShifts() = default;

CQorError CWfmShiftTradeAllowedShifts::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmShiftTradeAllowedShifts::Serialize0,
                                  &CWfmShiftTradeAllowedShifts::Serialize1);
}

CQorError CWfmShiftTradeAllowedShifts::Serialize0(CArchive& ar)
{
    return wfm::SerializeValueArray(ar, static_cast<CArray<CWfmShiftTradeMatchingShift>&>(*this));
}

CQorError CWfmShiftTradeAllowedShifts::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    wfm::ArchiveInt(ar, m_codes);
    return CQorErrorOKClass();
}

// --- CWfmShiftTradeOffer

CWfmShiftTradeOffer::CWfmShiftTradeOffer() : m_date(GetINVALID_TIME()), m_changed(GetINVALID_TIME()) {}

CWfmShiftTradeOffer::CWfmShiftTradeOffer(int id, int request, int agent, const CWfmScheduleShift& shift,
                                         const CQorTime& date)
    : m_id(id), m_agent(agent), m_request(request), m_date(date), m_changed(date), m_shift(shift)
{
}

CWfmShiftTradeOffer::~CWfmShiftTradeOffer() = default;

int CWfmShiftTradeOffer::UpdateOfferShift(const CWfmScheduleShift& shift)
{
    return UpdateShift(m_shift, m_status, shift);
}

int CWfmShiftTradeOffer::IsOfferExpired(const CQorTime& now, const CQorTime& limit) const
{
    if (now.GetTime() >= GetShiftDate().GetTime())
        return 1;
    return m_status == KWFM_TRADE_CANCELED && m_changed.GetTime() <= limit.GetTime();
}

CQorError CWfmShiftTradeOffer::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version == 0)
            return NotSupported();
        return version == 1 ? Serialize1(ar) : wfm::UnknownVersion(version);
    });
}

CQorError CWfmShiftTradeOffer::Serialize1(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_agent);
    wfm::ArchiveInt(ar, m_request);
    wfm::ArchiveTime(ar, m_date);
    wfm::ArchiveTime(ar, m_changed);
    wfm::ArchiveInt(ar, m_status);
    wfm::ArchiveString(ar, m_description);
    return m_shift.SerializeQor(ar);
}

// --- CWfmShiftTradeRequest

CWfmShiftTradeRequest::CWfmShiftTradeRequest() : m_date(GetINVALID_TIME()), m_changed(GetINVALID_TIME()) {}

CWfmShiftTradeRequest::CWfmShiftTradeRequest(int id, int agent, const CWfmScheduleShift& shift, const CQorTime& date)
    : m_id(id), m_agent(agent), m_date(date), m_changed(date), m_shift(shift)
{
}

CWfmShiftTradeRequest::CWfmShiftTradeRequest(int id, const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer,
                                             const CQorTime&)
    : CWfmShiftTradeRequest()
{
    m_id = id;
    if (offer)
        m_offers.Add(offer);
}

CWfmShiftTradeRequest::~CWfmShiftTradeRequest() = default;

void CWfmShiftTradeRequest::CopyRequestData(const CWfmShiftTradeRequest& o, int keepId)
{
    if (this == &o)
        return;
    if (!keepId)
        m_id = o.m_id;
    m_agent = o.m_agent;
    m_date = o.m_date;
    m_changed = o.m_changed;
    m_status = o.m_status;
    m_shift = o.m_shift;
    m_description = o.m_description;
    m_accepted = o.m_accepted;
    m_periods.Copy(o.m_periods);
    m_humanRes.Copy(o.m_humanRes);
    m_shiftTypes.Copy(o.m_shiftTypes);
}

void CWfmShiftTradeRequest::AddTargetPeriod(const CWfmDayInterval& period)
{
    for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
        if (m_periods[i] == period)
            return;
    }
    m_periods.Add(period);
}

boost::intrusive_ptr<CWfmShiftTradeOffer> CWfmShiftTradeRequest::GetTradeOfferByIdx(int index) const
{
    return index >= 0 && index < m_offers.GetCount() ? m_offers.GetAt(index) : nullptr;
}

boost::intrusive_ptr<CWfmShiftTradeOffer> CWfmShiftTradeRequest::GetTradeOffer(int id) const
{
    boost::intrusive_ptr<CWfmShiftTradeOffer> offer;
    m_offers.Lookup(id, offer);
    return offer;
}

void CWfmShiftTradeRequest::GetTradeOfferIDs(CArray<int, int>& ids) const
{
    ids.SetSize(m_offers.GetCount());
    for (int i = 0; i < m_offers.GetCount(); ++i)
        ids[i] = m_offers.GetAt(i) ? m_offers.GetAt(i)->GetID() : -1;
}

boost::intrusive_ptr<CWfmShiftTradeOffer> CWfmShiftTradeRequest::GetAcceptedOffer() const
{
    return m_accepted == -1 ? nullptr : GetTradeOffer(m_accepted);
}

int CWfmShiftTradeRequest::HasActiveOffer(int agent, int shiftId) const
{
    for (int i = 0; i < m_offers.GetCount(); ++i) {
        const auto& o = m_offers.GetAt(i);
        if (o && o->GetAgentID() == agent && o->GetShiftID() == shiftId && o->IsActive())
            return 1;
    }
    return 0;
}

int CWfmShiftTradeRequest::AddTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer)
{
    if (!offer || GetTradeOffer(offer->GetID()))
        return 0;
    m_offers.Add(offer);
    return 1;
}

int CWfmShiftTradeRequest::DeleteTradeOffer(int offerId)
{
    return m_offers.RemoveKey(offerId) ? 1 : 0;
}

int CWfmShiftTradeRequest::SetOfferStatus(int offerId, int status, const CQorTime& date)
{
    auto offer = GetTradeOffer(offerId);
    if (!offer)
        return 0;
    offer->SetOfferStatus(status, date);
    return 1;
}

int CWfmShiftTradeRequest::AcceptOffer(int offerId, const CQorTime& date)
{
    if (offerId == m_accepted)
        return 0;
    if (offerId != -1 && !SetOfferStatus(offerId, KWFM_TRADE_OFFER_ACCEPTED, date))
        return 0;
    SetRequestStatus(offerId != -1 ? KWFM_TRADE_WAIT_TO_VALIDATE : KWFM_TRADE_PENDING, date);
    if (m_accepted != -1)
        SetOfferStatus(m_accepted, KWFM_TRADE_OFFER_REJECTED, date);
    m_accepted = offerId;
    return 1;
}

void CWfmShiftTradeRequest::ValidateRequestStatus()
{
    if (m_status != KWFM_TRADE_WAIT_TO_VALIDATE || GetAcceptedOffer())
        return;
    SetRequestStatus(KWFM_TRADE_PENDING, CQorTime::GetCurrentTime());
    m_accepted = -1;
}

int CWfmShiftTradeRequest::UpdateRequestShift(const CWfmScheduleShift& shift)
{
    return UpdateShift(m_shift, m_status, shift);
}

int CWfmShiftTradeRequest::IsRequestExpired(const CQorTime& now, const CQorTime& limit) const
{
    if (now.GetTime() >= GetShiftDate().GetTime())
        return 1;
    return IsClosed(m_status) && m_changed.GetTime() <= limit.GetTime();
}

int CWfmShiftTradeRequest::CanDeleteOffer(int offerId) const
{
    auto offer = GetTradeOffer(offerId);
    return offer && !IsClosed(offer->GetOfferStatus()) && !IsClosed(m_status);
}

int CWfmShiftTradeRequest::CanAcceptOffer(int offerId) const
{
    auto offer = GetTradeOffer(offerId);
    return offer && offer->GetOfferStatus() == KWFM_TRADE_PENDING && !IsClosed(m_status);
}

int CWfmShiftTradeRequest::CanValidateTrade(int offerId) const
{
    auto offer = GetTradeOffer(offerId);
    return offer && offer->GetOfferStatus() == KWFM_TRADE_OFFER_ACCEPTED && m_status == KWFM_TRADE_WAIT_TO_VALIDATE;
}

int CWfmShiftTradeRequest::IsAgentAllowed(int agent, const CQorTime& t, const CWorkforceDataContainer& data) const
{
    return m_humanRes.IsEmpty() ? 1 : KwfmIsAgentInHumanResList(m_humanRes, agent, t, data, m_agent);
}

int CWfmShiftTradeRequest::IsShiftAllowed(int shiftType, const CWfmTimeInterval& shift,
                                          const CWorkforceDataContainer& data) const
{
    if (!m_shiftTypes.IsEmpty() && m_shiftTypes.Find(shiftType) < 0)
        return 0;
    if (m_periods.IsEmpty())
        return 1;
    // The end is tested as the last minute of the shift.
    CWfmTimeInterval tested = shift;
    tested.m_end = CQorTime(static_cast<std::int64_t>(shift.m_end.GetTime() - 60));
    for (INT_PTR i = 0; i < m_periods.GetSize(); ++i) {
        if (KwfmDayIntervalInclude(data, tested, m_periods[i]))
            return 1;
    }
    return 0;
}

CQorError CWfmShiftTradeRequest::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version == 0)
            return NotSupported();
        return version == 1 ? Serialize1(ar) : wfm::UnknownVersion(version);
    });
}

CQorError CWfmShiftTradeRequest::Serialize1(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_agent);
    wfm::ArchiveTime(ar, m_date);
    wfm::ArchiveTime(ar, m_changed);
    wfm::ArchiveInt(ar, m_status);
    wfm::ArchiveString(ar, m_description);
    wfm::ArchiveInt(ar, m_accepted);
    CQorError err = wfm::SerializeValueArray(ar, m_periods);
    if (err.IsFailed() || (err = m_offers.SerializeSearchArray(ar)).IsFailed() ||
        (err = m_humanRes.SerializeQor(ar)).IsFailed())
        return err;
    int count = m_shiftTypes.GetCount();
    if ((err = wfm::ArchiveCount(ar, count, 4)).IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int i = 0; i < count; ++i)
            ar << m_shiftTypes[i];
    } else {
        m_shiftTypes.RemoveAll();
        for (int i = 0; i < count; ++i) {
            int type = 0;
            ar >> type;
            m_shiftTypes.Add(type);
        }
    }
    return m_shift.SerializeQor(ar);
}
