#pragma once
// CWSABroadcastMessage: a socket message that carries, right after its
// message id, a process-wide sequence number (1 for the first message built
// after loading, wrapping as an unsigned 32-bit counter).
#include "netlink/protocol/sockmessage.h"

inline constexpr int PROTOCOL_BROADCAST_SEQUENCE_ID = 819271;

class CWSABroadcastMessage : public CSockMessage
{
public:
    // Takes the next sequence number (one indivisible step across threads).
    explicit CWSABroadcastMessage(UINT id);
    ~CWSABroadcastMessage() override;

    UINT GetSequenceNumber() const;

protected:
    // The sequence number does not count: payload values start at 1.
    int GetNextValueID() const override;
};
