#include "netlink/connect/multisockmessage.h"

#include "corevalues/values/qorvaluesimple.h"
#include "netlink/connect/multisockmanager.h"
#include "netlink/protocol/sockmessage.h"

namespace {

boost::intrusive_ptr<CQorPropertyBag> NewMessage(UINT id)
{
    return boost::intrusive_ptr<CQorPropertyBag>(new CQorPropertyBag(static_cast<int>(id), nullptr));
}

template <class T>
void Add(CQorPropertyBag* bag, int id, T value)
{
    boost::intrusive_ptr<CQorProperty> property(new CQorProperty(id, new CQorValueSimple(value), nullptr));
    bag->AddProperty(property.get(), 0x7FFFFFFF);
}

void AddAddress(CQorPropertyBag* bag, const CSockAddr& address)
{
    Add(bag, MULTISOCK_PROP_ADDRESS, address.GetIP());
    Add(bag, MULTISOCK_PROP_PORT, static_cast<unsigned short>(address.GetPort()));
}

bool IsMessage(CQorPropertyBag* bag, UINT id) { return bag && bag->GetPropertyID() == static_cast<int>(id); }

int ReadAddress(CQorPropertyBag* bag, CSockAddr& address)
{
    CString ip;
    WORD port = 0;
    if (!bag->GetStringValue(MULTISOCK_PROP_ADDRESS, ip) || !bag->GetWORDValue(MULTISOCK_PROP_PORT, port))
        return FALSE;
    address.SetAddr(ip.GetString(), port);
    return TRUE;
}

}  // namespace

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructNewConnMessage(
    CMultiSockDataManager* manager)
{
    if (!manager)
        return {};
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_NEW_CONN);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, manager->GetConnectionID());
    CSockAddr peer;
    if (boost::intrusive_ptr<CSockBase> socket = manager->GetSocket()) {
        if (socket->GetRemoteAddress(peer))
            AddAddress(bag.get(), peer);
    }
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructConnectedMessage(
    CMultiSockDataManager* manager)
{
    if (!manager)
        return {};
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_CONNECTED);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, manager->GetConnectionID());
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructConnClosedMessage(int connectionID)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_CONN_CLOSED);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, connectionID);
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructConnDownMessage(int connectionID)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_CONN_DOWN);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, connectionID);
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructDataReceivedMessage(int connectionID,
                                                                                                CQorPropertyBag* data)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_DATA_RECEIVED);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, connectionID);
    if (data)
        bag->AddSubSection(data, 0);
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructProtocolMsgReceivedMessage(
    int connectionID, CSockMessage* message)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_PROTOCOL_MSG_RECEIVED);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, connectionID);
    if (message)
        bag->AddSubSection(message, 0);
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructOpResultMessage(
    int connectionID, DWORD code, const CString& message, const CString& description)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_OP_RESULT);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, connectionID);
    Add(bag.get(), MULTISOCK_PROP_RESULT_CODE, static_cast<unsigned int>(code));
    Add(bag.get(), MULTISOCK_PROP_MESSAGE, message);
    Add(bag.get(), MULTISOCK_PROP_DESCRIPTION, description);
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructVersCheckMessage(
    int connectionID, const PROTOCOL_CHECK_DATA& data)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_VERS_CHECK);
    Add(bag.get(), MULTISOCK_PROP_CONNECTION_ID, connectionID);
    Add(bag.get(), MULTISOCK_PROP_VERSION_OK, data.accepted);
    Add(bag.get(), MULTISOCK_PROP_LOCAL_VERSION, static_cast<int>(data.localVersion));
    Add(bag.get(), MULTISOCK_PROP_REMOTE_VERSION, static_cast<int>(data.remoteVersion));
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructListenSocketClosedMessage(
    const CSockAddr& address)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_LISTEN_SOCKET_CLOSED);
    AddAddress(bag.get(), address);
    return bag;
}

boost::intrusive_ptr<CQorPropertyBag> CMultiSockMessageConstructor::ConstructListenConnectedMessage(
    const CSockAddr& address)
{
    boost::intrusive_ptr<CQorPropertyBag> bag = NewMessage(QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED);
    AddAddress(bag.get(), address);
    return bag;
}

// ------------------------------------------------------------------ reading

int CMultiSockMessageConstructor::GetNewConnData(CQorPropertyBag* bag, int& connectionID, CSockAddr& address)
{
    if (!IsMessage(bag, QORMESSAGE_MULTI_SOCK_NEW_CONN) || !bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, connectionID))
        return FALSE;
    if (bag->FindProperty(MULTISOCK_PROP_ADDRESS) && bag->FindProperty(MULTISOCK_PROP_PORT))
        ReadAddress(bag, address);
    return TRUE;
}

int CMultiSockMessageConstructor::GetConnectedData(CQorPropertyBag* bag, int& connectionID)
{
    return IsMessage(bag, QORMESSAGE_MULTI_SOCK_CONNECTED) && bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, connectionID)
               ? TRUE
               : FALSE;
}

int CMultiSockMessageConstructor::GetConnClosedData(CQorPropertyBag* bag, int& connectionID)
{
    return IsMessage(bag, QORMESSAGE_MULTI_SOCK_CONN_CLOSED) &&
                   bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, connectionID)
               ? TRUE
               : FALSE;
}

int CMultiSockMessageConstructor::GetConnDownData(CQorPropertyBag* bag, int& connectionID)
{
    return IsMessage(bag, QORMESSAGE_MULTI_SOCK_CONN_DOWN) && bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, connectionID)
               ? TRUE
               : FALSE;
}

int CMultiSockMessageConstructor::GetDataReceivedData(CQorPropertyBag* bag, int& connectionID, CQorPropertyBag*& data)
{
    if (!IsMessage(bag, QORMESSAGE_MULTI_SOCK_DATA_RECEIVED) ||
        !bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, connectionID))
        return FALSE;
    CQorPropertyBag* section = bag->GetSubsectionByIdx(0);
    if (!section)
        return FALSE;
    data = section;
    return TRUE;
}

int CMultiSockMessageConstructor::GetProtocolMsgReceivedData(CQorPropertyBag* bag, int& connectionID,
                                                              CSockMessage*& message)
{
    if (!IsMessage(bag, QORMESSAGE_MULTI_SOCK_PROTOCOL_MSG_RECEIVED) ||
        !bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, connectionID))
        return FALSE;
    auto* section = dynamic_cast<CSockMessage*>(bag->GetSubsectionByIdx(0));
    if (!section)
        return FALSE;
    message = section;
    return TRUE;
}

int CMultiSockMessageConstructor::GetOpResultMessage(CQorPropertyBag* bag, int& connectionID, DWORD& code,
                                                      CString& message, CString& description)
{
    if (!IsMessage(bag, QORMESSAGE_MULTI_SOCK_OP_RESULT))
        return FALSE;
    int id = 0;
    DWORD result = 0;
    CString text;
    CString desc;
    if (!bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, id) || !bag->GetDWORDValue(MULTISOCK_PROP_RESULT_CODE, result) ||
        !bag->GetStringValue(MULTISOCK_PROP_MESSAGE, text) || !bag->GetStringValue(MULTISOCK_PROP_DESCRIPTION, desc))
        return FALSE;
    connectionID = id;
    code = result;
    message = text;
    description = desc;
    return TRUE;
}

int CMultiSockMessageConstructor::GetVersCheckData(CQorPropertyBag* bag, int& connectionID, PROTOCOL_CHECK_DATA& data)
{
    if (!IsMessage(bag, QORMESSAGE_MULTI_SOCK_VERS_CHECK))
        return FALSE;
    int id = 0;
    int accepted = 0;
    int local = 0;
    int remote = 0;
    // The versions travel as ints and are read back as their unsigned bits.
    if (!bag->GetIntValue(MULTISOCK_PROP_CONNECTION_ID, id) || !bag->GetIntValue(MULTISOCK_PROP_VERSION_OK, accepted) ||
        !bag->GetIntValue(MULTISOCK_PROP_LOCAL_VERSION, local) || !bag->GetIntValue(MULTISOCK_PROP_REMOTE_VERSION, remote))
        return FALSE;
    connectionID = id;
    data.accepted = accepted;
    data.localVersion = static_cast<UINT>(local);
    data.remoteVersion = static_cast<UINT>(remote);
    return TRUE;
}

int CMultiSockMessageConstructor::GetListenSocketClosedData(CQorPropertyBag* bag, CSockAddr& address)
{
    return IsMessage(bag, QORMESSAGE_MULTI_SOCK_LISTEN_SOCKET_CLOSED) ? ReadAddress(bag, address) : FALSE;
}

int CMultiSockMessageConstructor::GetListenConnectedData(CQorPropertyBag* bag, CSockAddr& address)
{
    return IsMessage(bag, QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED) ? ReadAddress(bag, address) : FALSE;
}
