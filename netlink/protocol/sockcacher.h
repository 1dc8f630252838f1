#pragma once
// CSockCacher: a socket's receive cache. It holds at most one CPacketData,
// made at the first bytes received (keeping the sender given with them):
// every received byte not yet turned into messages, the message being read,
// and the HTTP request being parsed. Used only on the socket manager's
// thread.
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "netlink/protocol/packetcacher.h"

class CSockCacher : public CReferenceCount
{
public:
    CSockCacher();
    ~CSockCacher() override;
    CSockCacher(const CSockCacher&) = delete;
    CSockCacher& operator=(const CSockCacher&) = delete;

    // The record, or null before the first bytes.
    CPacketData* GetPacketData() const { return m_pData.get(); }
    // The record, made now with the sender when there is none.
    CPacketData& EnsurePacketData(const sockaddr* sender);
    // Forgets everything cached (a datagram socket's cache lives for one
    // datagram).
    void Reset();

    // After a protocol error the byte stream has lost its framing: nothing
    // more is read from it.
    void SetBroken() { m_bBroken = true; }
    bool IsBroken() const { return m_bBroken; }

private:
    std::unique_ptr<CPacketData> m_pData;
    bool m_bBroken = false;
};

void intrusive_ptr_add_ref(const CSockCacher* p);
void intrusive_ptr_release(const CSockCacher* p);
