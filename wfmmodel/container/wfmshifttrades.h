#pragma once
// Shift trades: an agent's request to give away a scheduled shift, with the
// agents, days and shift types it would accept, the offers other agents
// answer with, and the shifts an agent may offer with the trade rules'
// verdict on each.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "wfmmodel/container/wfmshiftdata.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/core/wfmsorted.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CArchive;
class CWorkforceDataContainer;

// QOR_WORKFORCE_TRADE_REQUEST_STATES / QOR_WORKFORCE_TRADE_OFFER_STATES
enum : int {
    KWFM_TRADE_PENDING = 0,
    KWFM_TRADE_WAIT_TO_VALIDATE = 1,  // an offer: accepted
    KWFM_TRADE_VALIDATED = 2,         // an offer: rejected
    KWFM_TRADE_CANCELED = 3,
};
inline constexpr int KWFM_TRADE_OFFER_ACCEPTED = 1;
inline constexpr int KWFM_TRADE_OFFER_REJECTED = 2;

class CWfmShiftTradeMatchingShift
{
public:
    CWfmShiftTradeMatchingShift() = default;
    CWfmShiftTradeMatchingShift(const CWfmShiftData& shift, int shiftId, int result, int codes)
        : m_result(result), m_codes(codes), m_shift(shift, shiftId)
    {
    }
    CWfmShiftTradeMatchingShift(const CWfmShiftTradeMatchingShift&) = default;
    CWfmShiftTradeMatchingShift& operator=(const CWfmShiftTradeMatchingShift&) = default;
    virtual ~CWfmShiftTradeMatchingShift() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 2; }

    int IsAllowedForTrade() const { return m_result != 0; }
    // Version 0: result, shift id, the shift (whose id wins); 1 adds the
    // codes; 2: result, codes, the shift.
    virtual CQorError SerializeQor(CArchive& ar);

    int m_result = 1;
    int m_codes = -1;
    CWfmScheduleShift m_shift;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
};

class CWfmShiftTradeAllowedShifts : public CReferenceCount, public CArray<CWfmShiftTradeMatchingShift>
{
public:
    explicit CWfmShiftTradeAllowedShifts(int codes = -1) : m_codes(codes) {}
    ~CWfmShiftTradeAllowedShifts() override;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // Version 0: the shifts; 1 adds the codes.
    virtual CQorError SerializeQor(CArchive& ar);

    int m_codes;

protected:
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
};

class CWfmShiftTradeOffer : public CReferenceCount
{
public:
    CWfmShiftTradeOffer();
    CWfmShiftTradeOffer(int id, int request, int agent, const CWfmScheduleShift& shift, const CQorTime& date);
    CWfmShiftTradeOffer(const CWfmShiftTradeOffer& o) = default;
    CWfmShiftTradeOffer& operator=(const CWfmShiftTradeOffer& o) = default;
    ~CWfmShiftTradeOffer() override;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int GetID() const { return m_id; }
    int GetAgentID() const { return m_agent; }
    int GetRequestID() const { return m_request; }
    CQorTime GetOfferDate() const { return m_date; }
    CQorTime GetStatusChangeDate() const { return m_changed; }
    int GetOfferStatus() const { return m_status; }
    const CWfmScheduleShift& GetOfferShift() const { return m_shift; }
    int GetShiftID() const { return m_shift.GetShiftID(); }
    CQorTime GetShiftDate() const { return m_shift.GetShiftTimeStart(); }
    const CString& GetOfferDescription() const { return m_description; }
    void SetOfferDescription(const CString& text) { m_description = text; }
    void SetOfferStatus(int status, const CQorTime& date)
    {
        m_status = status;
        m_changed = date;
    }
    int IsActive() const { return m_status == KWFM_TRADE_PENDING || m_status == KWFM_TRADE_OFFER_ACCEPTED; }
    // 0 for another shift id or a closed offer.
    int UpdateOfferShift(const CWfmScheduleShift& shift);
    int IsOfferExpired(const CQorTime& now, const CQorTime& limit) const;

    // Version 1 only (version 0 is no longer read).
    virtual CQorError SerializeQor(CArchive& ar);

private:
    CQorError Serialize1(CArchive& ar);

    int m_id = -1;
    int m_agent = -1;
    int m_request = -1;
    CQorTime m_date;
    CQorTime m_changed;
    int m_status = KWFM_TRADE_PENDING;
    CWfmScheduleShift m_shift;
    CString m_description;
};

class CWfmShiftTradeRequest : public CReferenceCount
{
public:
    CWfmShiftTradeRequest();
    CWfmShiftTradeRequest(int id, int agent, const CWfmScheduleShift& shift, const CQorTime& date);
    // One new offer for request `id`, as handed to the storage.
    CWfmShiftTradeRequest(int id, const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer, const CQorTime& date);
    CWfmShiftTradeRequest(const CWfmShiftTradeRequest&) = delete;
    ~CWfmShiftTradeRequest() override;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    // Everything but the offers (the id only when keepId is 0).
    void CopyRequestData(const CWfmShiftTradeRequest& o, int keepId);

    int GetID() const { return m_id; }
    int GetAgentID() const { return m_agent; }
    int GetShiftID() const { return m_shift.GetShiftID(); }
    CQorTime GetShiftDate() const { return m_shift.GetShiftTimeStart(); }
    CQorTime GetRequestDate() const { return m_date; }
    CQorTime GetStatusChangeDate() const { return m_changed; }
    int GetRequestStatus() const { return m_status; }
    const CWfmScheduleShift& GetRequestShift() const { return m_shift; }
    const CString& GetRequestDescription() const { return m_description; }
    void SetRequestDescription(const CString& text) { m_description = text; }
    int GetAcceptedOfferID() const { return m_accepted; }
    int GetOffersCount() const { return m_offers.GetCount(); }
    void SetRequestStatus(int status, const CQorTime& date)
    {
        m_status = status;
        m_changed = date;
    }

    const CArray<CWfmDayInterval>& GetTargetPeriodArr() const { return m_periods; }
    const CWfmHumanResIdentifierSortArray& GetTargetHumanResArr() const { return m_humanRes; }
    const CSortedArray<int, int>& GetTargetShiftTypeArr() const { return m_shiftTypes; }
    void SetTargetPeriodArr(const CArray<CWfmDayInterval>& periods) { m_periods.Copy(periods); }
    void SetTargetHumanResArr(const CWfmHumanResIdentifierSortArray& ids) { m_humanRes.Copy(ids); }
    void SetTargetShiftTypeArr(const CSortedArray<int, int>& types) { m_shiftTypes.Copy(types); }
    void AddTargetPeriod(const CWfmDayInterval& period);
    void AddTargetHumanRes(const CWfmHumanResIdentifier& id) { m_humanRes.AddUnique(id); }
    void AddTargetShiftType(int type) { m_shiftTypes.AddUnique(type); }

    boost::intrusive_ptr<CWfmShiftTradeOffer> GetTradeOfferByIdx(int index) const;
    boost::intrusive_ptr<CWfmShiftTradeOffer> GetTradeOffer(int id) const;
    void GetTradeOfferIDs(CArray<int, int>& ids) const;
    boost::intrusive_ptr<CWfmShiftTradeOffer> GetAcceptedOffer() const;
    int HasActiveOffer(int agent, int shiftId) const;

    int SetOfferStatus(int offerId, int status, const CQorTime& date);
    // -1 withdraws an acceptance; 0 when nothing changes.
    int AcceptOffer(int offerId, const CQorTime& date);
    // Back to pending when the accepted offer is gone.
    void ValidateRequestStatus();
    int UpdateRequestShift(const CWfmScheduleShift& shift);

    int IsActive() const { return m_status == KWFM_TRADE_PENDING || m_status == KWFM_TRADE_WAIT_TO_VALIDATE; }
    int IsRequestExpired(const CQorTime& now, const CQorTime& limit) const;
    int CanAddOffer() const { return IsActive(); }
    int CanCancelRequest() const { return IsActive(); }
    int CanDeleteOffer(int offerId) const;
    int CanRejectOffer(int offerId) const { return CanDeleteOffer(offerId); }
    int CanAcceptOffer(int offerId) const;
    int CanValidateTrade(int offerId) const;
    int IsAgentAllowed(int agent, const CQorTime& t, const CWorkforceDataContainer& data) const;
    int IsShiftAllowed(int shiftType, const CWfmTimeInterval& shift, const CWorkforceDataContainer& data) const;

    // Version 1 only (version 0 is no longer read).
    virtual CQorError SerializeQor(CArchive& ar);

    // The board of all trades keeps its indexes in step through these.
    int AddTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer);
    int DeleteTradeOffer(int offerId);

private:
    CQorError Serialize1(CArchive& ar);

    int m_id = -1;
    int m_agent = -1;
    CQorTime m_date;
    CQorTime m_changed;
    int m_status = KWFM_TRADE_PENDING;
    CWfmScheduleShift m_shift;
    CString m_description;
    int m_accepted = -1;
    CQorSearchArrayPtr<int, CWfmShiftTradeOffer> m_offers;
    CArray<CWfmDayInterval> m_periods;
    CWfmHumanResIdentifierSortArray m_humanRes;
    CSortedArray<int, int> m_shiftTypes;
};
