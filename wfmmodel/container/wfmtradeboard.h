#pragma once
// The shift-trade board of the whole centre: every request with its offers,
// reachable by request id, by offer id, by agent and, per agent, by the
// shift involved. Additions and removals go through the board so that the
// requests, the per-agent lists and the global indexes stay in step.
#include <unordered_map>

#include <boost/intrusive_ptr.hpp>

#include "wfmmodel/container/wfmshifttrades.h"
#include "wfmmodel/core/wfmcollections.h"

class CWfmAgentsShiftTradeData;

class CWfmAgentTradeList : public CReferenceCount
{
public:
    template <class T>
    class CKwfmTradePtrArray : public CArray<boost::intrusive_ptr<T>>, public CReferenceCount
    {
    };
    using Requests = CArray<boost::intrusive_ptr<CWfmShiftTradeRequest>>;
    using Offers = CArray<boost::intrusive_ptr<CWfmShiftTradeOffer>>;

    CWfmAgentTradeList() = default;
    CWfmAgentTradeList(const CWfmAgentTradeList&) = delete;
    ~CWfmAgentTradeList() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int IsEmpty() const { return m_requests.IsEmpty() && m_byShift.empty() && m_offersByShift.empty(); }
    int GetRequestsCount() const { return m_requests.GetCount(); }
    boost::intrusive_ptr<CWfmShiftTradeRequest> GetTradeRequestByIdx(int index) const;
    boost::intrusive_ptr<CWfmShiftTradeRequest> GetActiveShiftRequest(int shiftId) const;
    // `out` is replaced only when the shift has requests.
    void GetShiftRequests(int shiftId, Requests& out) const;
    boost::intrusive_ptr<CWfmShiftTradeOffer> GetActiveShiftOffer(int shiftId) const;
    // Appends the shift's active offers.
    void GetActiveShiftOffers(int shiftId, Offers& out) const;
    void GetShiftOffers(int shiftId, Offers& out) const;
    void GetAllOffers(Offers& out) const;

    // A list is not archived on its own: E_NOTIMPL.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    friend class CWfmAgentsShiftTradeData;
    int AddTradeRequest(const boost::intrusive_ptr<CWfmShiftTradeRequest>& request);
    int DeleteTradeRequest(int requestId);
    int AddTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer);
    int DeleteTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer);

    CQorSearchArrayPtr<int, CWfmShiftTradeRequest> m_requests;
    std::unordered_map<int, boost::intrusive_ptr<CKwfmTradePtrArray<CWfmShiftTradeRequest>>> m_byShift;
    std::unordered_map<int, boost::intrusive_ptr<CKwfmTradePtrArray<CWfmShiftTradeOffer>>> m_offersByShift;
};

class CWfmAgentsShiftTradeData : public CReferenceCount
{
public:
    CWfmAgentsShiftTradeData() = default;
    CWfmAgentsShiftTradeData(const CWfmAgentsShiftTradeData&) = delete;
    ~CWfmAgentsShiftTradeData() override;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }

    int GetDataCount() const { return m_agents.GetItemCount(); }
    boost::intrusive_ptr<CWfmAgentTradeList> GetDataByIdx(int index, int* agent = nullptr) const
    {
        return m_agents.GetDataByIdx(index, agent);
    }
    boost::intrusive_ptr<CWfmAgentTradeList> GetAgentTradeData(int agent) const { return m_agents.GetData(agent); }
    void GetAllData(CArray<boost::intrusive_ptr<CWfmAgentTradeList>>& lists, CArray<int, int>* agents) const
    {
        m_agents.GetAllData(lists, agents);
    }
    boost::intrusive_ptr<CWfmShiftTradeRequest> GetTradeRequest(int id) const;
    boost::intrusive_ptr<CWfmShiftTradeOffer> GetTradeOffer(int id) const;
    int GetRequestAgentID(int requestId) const;
    boost::intrusive_ptr<CWfmShiftTradeRequest> GetActiveShiftRequest(int agent, int shiftId) const;
    boost::intrusive_ptr<CWfmShiftTradeOffer> GetActiveShiftOffer(int agent, int shiftId) const;
    void GetActiveShiftOffers(int agent, int shiftId, CWfmAgentTradeList::Offers& out) const;
    // Every offer of the agent, whatever its status.
    void GetActiveAgentOffers(int agent, CWfmAgentTradeList::Offers& out) const;

    // With onlyNewOffers set, the offers the request already holds are not
    // indexed (the form used when appending one agent's requests).
    int AddTradeRequest(const boost::intrusive_ptr<CWfmShiftTradeRequest>& request, int onlyNewOffers);
    int AppendTradeRequests(const boost::intrusive_ptr<CWfmAgentTradeList>& list);
    int DeleteTradeRequest(int requestId);
    int AddTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer, int onlyNewOffers);
    int AppendTradeOffers(const boost::intrusive_ptr<CWfmAgentTradeList>& list);
    int DeleteTradeOffer(int offerId);

    // Version 1: per agent the count of its requests, then the requests; the
    // board is rebuilt from the requests' own agents.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    class Agents : public CQorWorkforceDataCollectionBase<CWfmAgentTradeList, int, Agents>
    {
    };
    boost::intrusive_ptr<CWfmAgentTradeList> ListOf(int agent);
    void DropIfEmpty(int agent);
    CQorError Serialize1(CArchive& ar);

    Agents m_agents;
    std::unordered_map<int, boost::intrusive_ptr<CWfmShiftTradeRequest>> m_requests;
    std::unordered_map<int, boost::intrusive_ptr<CWfmShiftTradeOffer>> m_offers;
};
