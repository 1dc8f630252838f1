#include "wfmmodel/container/wfmtradeboard.h"

#include "wfmmodel/core/wfmserialize.h"

namespace {

// Removes the first element with the id; true when one went.
template <class Array>
bool RemoveFirstWithId(Array& items, int id)
{
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        if (items[i] && items[i]->GetID() == id) {
            items.RemoveAt(i);
            return true;
        }
    }
    return false;
}

template <class Map>
bool RemoveFromShift(Map& byShift, int shiftId, int id)
{
    auto it = byShift.find(shiftId);
    if (it == byShift.end() || !RemoveFirstWithId(*it->second, id))
        return false;
    if (it->second->IsEmpty())
        byShift.erase(it);
    return true;
}

template <class Map, class T>
void AppendToShift(Map& byShift, int shiftId, const boost::intrusive_ptr<T>& item)
{
    auto& array = byShift[shiftId];
    if (!array)
        array = new CWfmAgentTradeList::CKwfmTradePtrArray<T>();
    array->Add(item);
}

}  // namespace

// --- CWfmAgentTradeList

CWfmAgentTradeList::~CWfmAgentTradeList() = default;

boost::intrusive_ptr<CWfmShiftTradeRequest> CWfmAgentTradeList::GetTradeRequestByIdx(int index) const
{
    return index >= 0 && index < m_requests.GetCount() ? m_requests.GetAt(index) : nullptr;
}

boost::intrusive_ptr<CWfmShiftTradeRequest> CWfmAgentTradeList::GetActiveShiftRequest(int shiftId) const
{
    auto it = m_byShift.find(shiftId);
    if (it != m_byShift.end()) {
        for (INT_PTR i = 0; i < it->second->GetSize(); ++i) {
            if (const auto& r = it->second->GetAt(i); r && r->IsActive())
                return r;
        }
    }
    return {};
}

void CWfmAgentTradeList::GetShiftRequests(int shiftId, Requests& out) const
{
    auto it = m_byShift.find(shiftId);
    if (it != m_byShift.end())
        out.Copy(*it->second);
}

boost::intrusive_ptr<CWfmShiftTradeOffer> CWfmAgentTradeList::GetActiveShiftOffer(int shiftId) const
{
    Offers active;
    GetActiveShiftOffers(shiftId, active);
    return active.IsEmpty() ? nullptr : active[0];
}

void CWfmAgentTradeList::GetActiveShiftOffers(int shiftId, Offers& out) const
{
    auto it = m_offersByShift.find(shiftId);
    if (it == m_offersByShift.end())
        return;
    for (INT_PTR i = 0; i < it->second->GetSize(); ++i) {
        if (const auto& o = it->second->GetAt(i); o && o->IsActive())
            out.Add(o);
    }
}

void CWfmAgentTradeList::GetShiftOffers(int shiftId, Offers& out) const
{
    auto it = m_offersByShift.find(shiftId);
    if (it != m_offersByShift.end())
        out.Copy(*it->second);
}

void CWfmAgentTradeList::GetAllOffers(Offers& out) const
{
    for (const auto& [shift, offers] : m_offersByShift)
        out.Append(*offers);
}

int CWfmAgentTradeList::AddTradeRequest(const boost::intrusive_ptr<CWfmShiftTradeRequest>& request)
{
    if (!request)
        return 0;
    m_requests.Add(request);
    AppendToShift(m_byShift, request->GetShiftID(), request);
    return 1;
}

int CWfmAgentTradeList::DeleteTradeRequest(int requestId)
{
    boost::intrusive_ptr<CWfmShiftTradeRequest> request;
    if (!m_requests.Lookup(requestId, request) || !request)
        return 0;
    m_requests.RemoveKey(requestId);
    RemoveFromShift(m_byShift, request->GetShiftID(), requestId);
    return 1;
}

int CWfmAgentTradeList::AddTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer)
{
    if (!offer)
        return 0;
    AppendToShift(m_offersByShift, offer->GetShiftID(), offer);
    return 1;
}

int CWfmAgentTradeList::DeleteTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer)
{
    return offer && RemoveFromShift(m_offersByShift, offer->GetShiftID(), offer->GetID()) ? 1 : 0;
}

CQorError CWfmAgentTradeList::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return CQorError(static_cast<LONG>(E_NOTIMPL));
    });
}

// --- CWfmAgentsShiftTradeData

CWfmAgentsShiftTradeData::~CWfmAgentsShiftTradeData() = default;

boost::intrusive_ptr<CWfmShiftTradeRequest> CWfmAgentsShiftTradeData::GetTradeRequest(int id) const
{
    auto it = m_requests.find(id);
    return it == m_requests.end() ? nullptr : it->second;
}

boost::intrusive_ptr<CWfmShiftTradeOffer> CWfmAgentsShiftTradeData::GetTradeOffer(int id) const
{
    auto it = m_offers.find(id);
    return it == m_offers.end() ? nullptr : it->second;
}

int CWfmAgentsShiftTradeData::GetRequestAgentID(int requestId) const
{
    auto request = GetTradeRequest(requestId);
    return request ? request->GetAgentID() : -1;
}

boost::intrusive_ptr<CWfmShiftTradeRequest> CWfmAgentsShiftTradeData::GetActiveShiftRequest(int agent, int shiftId) const
{
    auto list = GetAgentTradeData(agent);
    return list ? list->GetActiveShiftRequest(shiftId) : nullptr;
}

boost::intrusive_ptr<CWfmShiftTradeOffer> CWfmAgentsShiftTradeData::GetActiveShiftOffer(int agent, int shiftId) const
{
    auto list = GetAgentTradeData(agent);
    return list ? list->GetActiveShiftOffer(shiftId) : nullptr;
}

void CWfmAgentsShiftTradeData::GetActiveShiftOffers(int agent, int shiftId, CWfmAgentTradeList::Offers& out) const
{
    if (auto list = GetAgentTradeData(agent))
        list->GetActiveShiftOffers(shiftId, out);
}

void CWfmAgentsShiftTradeData::GetActiveAgentOffers(int agent, CWfmAgentTradeList::Offers& out) const
{
    if (auto list = GetAgentTradeData(agent))
        list->GetAllOffers(out);
}

boost::intrusive_ptr<CWfmAgentTradeList> CWfmAgentsShiftTradeData::ListOf(int agent)
{
    auto list = m_agents.GetData(agent);
    if (!list) {
        list = new CWfmAgentTradeList();
        m_agents.AddData(agent, list);
    }
    return list;
}

void CWfmAgentsShiftTradeData::DropIfEmpty(int agent)
{
    auto list = m_agents.GetData(agent);
    if (list && list->IsEmpty())
        m_agents.RemoveData(agent);
}

int CWfmAgentsShiftTradeData::AddTradeRequest(const boost::intrusive_ptr<CWfmShiftTradeRequest>& request,
                                              int onlyNewOffers)
{
    if (!request || m_requests.count(request->GetID()) || request->GetAgentID() == -1)
        return 0;
    ListOf(request->GetAgentID())->AddTradeRequest(request);
    m_requests[request->GetID()] = request;
    for (int i = 0; i < request->GetOffersCount(); ++i)
        AddTradeOffer(request->GetTradeOfferByIdx(i), onlyNewOffers);
    return 1;
}

int CWfmAgentsShiftTradeData::AppendTradeRequests(const boost::intrusive_ptr<CWfmAgentTradeList>& list)
{
    if (!list)
        return 0;
    for (int i = 0; i < list->GetRequestsCount(); ++i) {
        auto request = list->GetTradeRequestByIdx(i);
        if (request && !AddTradeRequest(request, 1))
            return 0;
    }
    return 1;
}

int CWfmAgentsShiftTradeData::AddTradeOffer(const boost::intrusive_ptr<CWfmShiftTradeOffer>& offer, int onlyNewOffers)
{
    if (!offer)
        return 0;
    auto request = GetTradeRequest(offer->GetRequestID());
    if (!request)
        return 0;
    if (!request->AddTradeOffer(offer) && onlyNewOffers)
        return 0;
    ListOf(offer->GetAgentID())->AddTradeOffer(offer);
    m_offers[offer->GetID()] = offer;
    return 1;
}

int CWfmAgentsShiftTradeData::AppendTradeOffers(const boost::intrusive_ptr<CWfmAgentTradeList>& list)
{
    if (!list)
        return 0;
    CWfmAgentTradeList::Offers offers;
    list->GetAllOffers(offers);
    for (INT_PTR i = 0; i < offers.GetSize(); ++i)
        AddTradeOffer(offers[i], 1);
    return 1;
}

int CWfmAgentsShiftTradeData::DeleteTradeOffer(int offerId)
{
    auto offer = GetTradeOffer(offerId);
    if (!offer)
        return 0;
    auto request = GetTradeRequest(offer->GetRequestID());
    if (!request)
        return 0;
    request->DeleteTradeOffer(offerId);
    if (auto list = m_agents.GetData(offer->GetAgentID())) {
        list->DeleteTradeOffer(offer);
        DropIfEmpty(offer->GetAgentID());
    }
    m_offers.erase(offerId);
    return 1;
}

int CWfmAgentsShiftTradeData::DeleteTradeRequest(int requestId)
{
    auto request = GetTradeRequest(requestId);
    if (!request)
        return 0;
    auto list = m_agents.GetData(request->GetAgentID());
    if (!list)
        return 0;
    CArray<int, int> offers;
    request->GetTradeOfferIDs(offers);
    for (INT_PTR i = 0; i < offers.GetSize(); ++i)
        DeleteTradeOffer(offers[i]);
    if (!list->DeleteTradeRequest(requestId))
        return 0;
    DropIfEmpty(request->GetAgentID());
    m_requests.erase(requestId);
    return 1;
}

CQorError CWfmAgentsShiftTradeData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version == 0)
            return CQorError(static_cast<LONG>(E_NOTIMPL));
        return version == 1 ? Serialize1(ar) : wfm::UnknownVersion(version);
    });
}

CQorError CWfmAgentsShiftTradeData::Serialize1(CArchive& ar)
{
    CQorError err;
    if (ar.IsStoring()) {
        ar << GetDataCount();
        for (int i = 0; i < GetDataCount(); ++i) {
            auto list = GetDataByIdx(i);
            const int count = list ? list->GetRequestsCount() : 0;
            ar << count;
            for (int r = 0; r < count; ++r) {
                if ((err = list->GetTradeRequestByIdx(r)->SerializeQor(ar)).IsFailed())
                    return err;
            }
        }
        return CQorErrorOKClass();
    }
    m_agents.Clear();
    m_requests.clear();
    m_offers.clear();
    int agents = 0;
    if ((err = wfm::ArchiveCount(ar, agents, 4)).IsFailed())
        return err;
    for (int a = 0; a < agents; ++a) {
        int count = 0;
        if ((err = wfm::ArchiveCount(ar, count, 1)).IsFailed())
            return err;
        for (int r = 0; r < count; ++r) {
            boost::intrusive_ptr<CWfmShiftTradeRequest> request(new CWfmShiftTradeRequest());
            if ((err = request->SerializeQor(ar)).IsFailed())
                return err;
            AddTradeRequest(request, 0);
        }
    }
    return CQorErrorOKClass();
}
