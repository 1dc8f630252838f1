#include "netlink/socket/sockrwdata.h"

#include "netlink/socket/sockbase.h"
#include "platform/sync.h"

CSockRWData::CSockRWData(T_SOCKSYNC sync, CSockAddr* address) : m_pAddress(address)
{
    if (sync == SOCK_SYNC)
        m_hEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CSockRWData::~CSockRWData()
{
    if (m_hEvent) {
        ::SetEvent(m_hEvent);
        ::CloseHandle(m_hEvent);
    }
}

LONG CSockRWData::GetResult() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nResult), 0, 0); }

void CSockRWData::Complete(LONG result, const sockaddr* from, CSockBase* socket)
{
    if (m_pAddress) {
        if (from)
            m_pAddress->SetAddr(*from);
        else
            m_pAddress->Clear();
    }
    InterlockedExchange(&m_nResult, result);
    if (m_hEvent)
        ::SetEvent(m_hEvent);
    if (!m_pTarget)
        return;
    const UINT id = GetCommandID();
    if (id != 0)
        m_pTarget->PostCommand(id, m_pBag.get());
    if (result == 0)
        m_pTarget->PostCommand(WM_SOCK_CONNECTIONDOWN, socket);
}

void CSockRWData::Abandon()
{
    InterlockedExchange(&m_nResult, 0);
    if (m_hEvent)
        ::SetEvent(m_hEvent);
}
