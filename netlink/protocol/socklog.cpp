#include "netlink/protocol/socklog.h"

#include "netlink/socket/wsamanager.h"

void QorSockLog(const CString& writerName, const wchar_t* source, DWORD level, const CString& message)
{
    const boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated();
    if (manager)
        manager->LogAs(writerName, CString(source), level, message);
}
