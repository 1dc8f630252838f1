#include "netlink/protocol/sockcacher.h"

void intrusive_ptr_add_ref(const CSockCacher* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CSockCacher* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}

CSockCacher::CSockCacher() = default;

CSockCacher::~CSockCacher() = default;

CPacketData& CSockCacher::EnsurePacketData(const sockaddr* sender)
{
    if (!m_pData)
        m_pData = std::make_unique<CPacketData>(sender);
    return *m_pData;
}

void CSockCacher::Reset()
{
    m_pData.reset();
    m_bBroken = false;
}
