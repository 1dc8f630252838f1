#include "netlink/connect/netlinkmodule.h"
#include "netlink/connect/sockhttp.h"

#include <atomic>
#include <vector>

#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/socket/sockmessageids.h"

namespace {

std::atomic<bool> g_setUpComplete{false};

// The connection managers' close and notify commands (their other ids are
// not named).
constexpr UINT kMultiSockCloseConnection = 1020050;
constexpr UINT kMultiSockCloseAllConnections = 1020051;
constexpr UINT kMultiSockNotifyObservers = 1020052;
constexpr UINT kMultiSockRemoveObserver = 1020053;

struct MessageName {
    UINT id;
    const wchar_t* name;
};

// 1020004 has no name: nothing sends it any more.
constexpr MessageName kMessageNames[] = {
    {WM_SOCK_SEND, L"WM_SOCK_SEND"},
    {WM_SOCK_ACTIVATE, L"WM_SOCK_ACTIVATE"},
    {WM_SOCK_CONNECTIONDOWN, L"WM_SOCK_CONNECTIONDOWN"},
    {WM_SOCK_ACCEPT, L"WM_SOCK_ACCEPT"},
    {WM_SOCK_CONNECTED, L"WM_SOCK_CONNECTED"},
    {WM_SOCK_INIT, L"WM_SOCK_INIT"},
    {WM_SOCK_RECEIVECOMPLETE, L"WM_SOCK_RECEIVECOMPLETE"},
    {WM_SOCK_RECEIVECOMPLETE_MESSAGE, L"WM_SOCK_RECEIVECOMPLETE_MESSAGE"},
    {WM_SOCK_PROTOCOL_CHECK, L"WM_SOCK_PROTOCOL_CHECK"},
    {WM_SOCK_RECV, L"WM_SOCK_RECV"},
    {WM_SOCK_NEW_PROTOCOL, L"WM_SOCK_NEW_PROTOCOL"},
    {WM_SOCK_ADD_WRITE_MESSAGES, L"WM_SOCK_ADD_WRITE_MESSAGES"},
    {WM_SOCK_START_KEEPALIVE, L"WM_SOCK_START_KEEPALIVE"},
    {WM_SOCK_FILE_OPERATION, L"WM_SOCK_FILE_OPERATION"},
    {WM_SOCK_FILE_OPERATION_RES, L"WM_SOCK_FILE_OPERATION_RES"},
    {WM_SOCK_CONNECTIONDOWN_INTERNAL, L"WM_SOCK_CONNECTIONDOWN_INTERNAL"},
    {kMultiSockCloseConnection, L"QORMESSAGE_MULTI_SOCK_CLOSE_CONNECTION"},
    {kMultiSockCloseAllConnections, L"QORMESSAGE_MULTI_SOCK_CLOSE_ALLCONNECTIONS"},
    {kMultiSockNotifyObservers, L"QORMESSAGE_MULTI_SOCK_NOTIFY_OBSERVERS"},
    {kMultiSockRemoveObserver, L"QORMESSAGE_MULTI_SOCK_REMOVE_OBSERVER"},
};

// Every registry reached here is made on first use behind its own lock, so
// the order against the library's other static objects does not matter.
class NetlinkRegistrar
{
public:
    NetlinkRegistrar()
    {
        CNetlinkModule::RegisterAll();
        g_setUpComplete.store(true, std::memory_order_release);
    }
    ~NetlinkRegistrar() { g_setUpComplete.store(false, std::memory_order_release); }
};

const NetlinkRegistrar g_registrar;

}  // namespace

CString ToString(SOCK_TYPE type)
{
    switch (static_cast<int>(type)) {
    case SOCK_TYPE_STREAM_SERVER: return CString(L"Stream Server");
    case SOCK_TYPE_STREAM_SERVER_CLIENT: return CString(L"Stream Server Client");
    case SOCK_TYPE_STREAM_CLIENT: return CString(L"Stream Client");
    case SOCK_TYPE_DATAGRAM: return CString(L"Datagram");
    default: return CString(L"Unknown");
    }
}

namespace {
std::vector<void (*)()>& Registrations()
{
    static std::vector<void (*)()> registrations;
    return registrations;
}
}  // namespace

void CNetlinkModule::AddRegistration(void (*registration)())
{
    Registrations().push_back(registration);
}

bool CNetlinkModule::IsLoadSetUpComplete() { return g_setUpComplete.load(std::memory_order_acquire); }

void CNetlinkModule::RegisterAll()
{
    CQorValueConstructor& values = CQorValueConstructor::GetInstance();
    // Custom socket values (302) have no factory of their own: each is read
    // into a value its message already holds.
    values.RegisterValueTypeConstruct(CQorValueType(static_cast<int>(QOR_TYPEID_SOCK_STRING), 0),
                                      &CDataSockValue::Construct, CString(L"Socket String Value"));
    values.RegisterPropertyTypeConstruct(QOR_PROPERTY_TYPE_SOCK_DATA, &CSockDataProperty::ConstructSockProperty,
                                         CString(L"Socket Data Property"));
    CQorMessageIDs& names = CQorMessageIDs::GetInstance();
    for (const MessageName& entry : kMessageNames)
        names.RegisterMessageName(entry.id, entry.name);
    for (void (*registration)() : Registrations())
        registration();
    // HTTP on message ports is answered from the first socket on.
    QorInstallSockHttpHandlers();
}
