#pragma once
// What a connection manager tells its observers, and the commands its
// sockets, data managers and itself exchange. Each notification is a small
// property bag whose property id is the notification id; its values are
// CQorProperty objects (ids 10200 ...) holding simple values, and a received
// bag or message rides along as sub-section 0. CMultiSockMessageConstructor
// builds and reads them.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/socket/sockaddr.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CMultiSockDataManager;
class CSockMessage;

// Commands between sockets, data managers and the connection manager.
inline constexpr UINT QORMESSAGE_MULTI_SOCK_DOWN_RELAY = 1020018;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_CONNECTED_RELAY = 1020019;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_PROTOCOL_CHECK_RELAY = 1020020;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_HTTP_REQUEST = 1020040;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_CLOSE_CONNECTION = 1020050;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_CLOSE_ALLCONNECTIONS = 1020051;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_NOTIFY_OBSERVERS = 1020052;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_REMOVE_OBSERVER = 1020053;

// Notifications (the observers' ids).
inline constexpr UINT QORMESSAGE_MULTI_SOCK_NEW_CONN = 1020021;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_CONNECTED = 1020022;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_CONN_CLOSED = 1020023;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_CONN_DOWN = 1020024;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_DATA_RECEIVED = 1020025;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_PROTOCOL_MSG_RECEIVED = 1020026;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_OP_RESULT = 1020027;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_VERS_CHECK = 1020028;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_LISTEN_SOCKET_CLOSED = 1020029;
inline constexpr UINT QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED = 1020030;

// Property ids of the notifications.
inline constexpr int MULTISOCK_PROP_CONNECTION_ID = 10200;
inline constexpr int MULTISOCK_PROP_MESSAGE = 10201;
inline constexpr int MULTISOCK_PROP_DESCRIPTION = 10202;
inline constexpr int MULTISOCK_PROP_VERSION_OK = 10203;
inline constexpr int MULTISOCK_PROP_RESULT_CODE = 10204;
inline constexpr int MULTISOCK_PROP_ADDRESS = 10205;
inline constexpr int MULTISOCK_PROP_PORT = 10206;
inline constexpr int MULTISOCK_PROP_LOCAL_VERSION = 10207;
inline constexpr int MULTISOCK_PROP_REMOTE_VERSION = 10208;

class CMultiSockMessageConstructor
{
public:
    CMultiSockMessageConstructor() = default;
    CMultiSockMessageConstructor(const CMultiSockMessageConstructor&) {}
    CMultiSockMessageConstructor& operator=(const CMultiSockMessageConstructor&) { return *this; }

    // Null for a null data manager.
    boost::intrusive_ptr<CQorPropertyBag> ConstructNewConnMessage(CMultiSockDataManager* manager);
    boost::intrusive_ptr<CQorPropertyBag> ConstructConnectedMessage(CMultiSockDataManager* manager);
    boost::intrusive_ptr<CQorPropertyBag> ConstructConnClosedMessage(int connectionID);
    boost::intrusive_ptr<CQorPropertyBag> ConstructConnDownMessage(int connectionID);
    boost::intrusive_ptr<CQorPropertyBag> ConstructDataReceivedMessage(int connectionID, CQorPropertyBag* data);
    boost::intrusive_ptr<CQorPropertyBag> ConstructProtocolMsgReceivedMessage(int connectionID, CSockMessage* message);
    boost::intrusive_ptr<CQorPropertyBag> ConstructOpResultMessage(int connectionID, DWORD code, const CString& message,
                                                                   const CString& description);
    boost::intrusive_ptr<CQorPropertyBag> ConstructVersCheckMessage(int connectionID, const PROTOCOL_CHECK_DATA& data);
    boost::intrusive_ptr<CQorPropertyBag> ConstructListenSocketClosedMessage(const CSockAddr& address);
    boost::intrusive_ptr<CQorPropertyBag> ConstructListenConnectedMessage(const CSockAddr& address);

    // FALSE for a null bag, another message or a missing value. The address
    // of a new connection is set only when both its values are there.
    int GetNewConnData(CQorPropertyBag* bag, int& connectionID, CSockAddr& address);
    int GetConnectedData(CQorPropertyBag* bag, int& connectionID);
    int GetConnClosedData(CQorPropertyBag* bag, int& connectionID);
    int GetConnDownData(CQorPropertyBag* bag, int& connectionID);
    // No new reference to the sub-section.
    int GetDataReceivedData(CQorPropertyBag* bag, int& connectionID, CQorPropertyBag*& data);
    int GetProtocolMsgReceivedData(CQorPropertyBag* bag, int& connectionID, CSockMessage*& message);
    int GetOpResultMessage(CQorPropertyBag* bag, int& connectionID, DWORD& code, CString& message,
                           CString& description);
    int GetVersCheckData(CQorPropertyBag* bag, int& connectionID, PROTOCOL_CHECK_DATA& data);
    int GetListenSocketClosedData(CQorPropertyBag* bag, CSockAddr& address);
    int GetListenConnectedData(CQorPropertyBag* bag, CSockAddr& address);
};
