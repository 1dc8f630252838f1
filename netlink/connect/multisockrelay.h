#pragma once
// The payload with which a data manager relays its connection's version
// check to the connection manager: the check itself (so that it still reads
// as a CGenericDataT<PROTOCOL_CHECK_DATA>) and the connection it concerns.
#include "netlink/protocol/sockprotocol.h"

class CProtocolCheckRelayData : public CProtocolCheckData
{
public:
    CProtocolCheckRelayData(const PROTOCOL_CHECK_DATA& data, int connectionID)
        : CProtocolCheckData(data), m_nConnectionID(connectionID)
    {
    }

    int m_nConnectionID;
};
