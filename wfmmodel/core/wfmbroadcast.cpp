#include "wfmmodel/core/wfmbroadcast.h"

#include <atomic>

#include "corevalues/values/qorvaluesimple.h"

namespace {

std::atomic<std::uint32_t> g_nextUniqueID{1};

}  // namespace

CWSABroadcastMessage::CWSABroadcastMessage(UINT id) : CSockMessage(id)
{
    const std::uint32_t sequence = g_nextUniqueID.fetch_add(1, std::memory_order_relaxed);
    boost::intrusive_ptr<CQorProperty> property(new CSockDataProperty(
        PROTOCOL_BROADCAST_SEQUENCE_ID, new CQorValueSimple(static_cast<unsigned int>(sequence)), nullptr, nullptr));
    AddProperty(property.get(), 0x7FFFFFFF);
}

CWSABroadcastMessage::~CWSABroadcastMessage() = default;

UINT CWSABroadcastMessage::GetSequenceNumber() const
{
    return GetDWORDValueDef(PROTOCOL_BROADCAST_SEQUENCE_ID, 0);
}

int CWSABroadcastMessage::GetNextValueID() const
{
    return CSockMessage::GetNextValueID() - 1;
}
