#pragma once
// Test support: the program's side of the server link reduced to what the
// log-on needs (157 on connect, 39 on 159, 246 on 40, 301 on 237), recording
// what it receives, and the creator that makes it for a client manager.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sharedcore/serverlink/agentserverconnect.h"

namespace linktest {

template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Received {
    int id;
    CString text;
    UINT relayedID = 0;
};

// The program's side, reduced to what the log-on needs.
class TestConnectSocket : public CConnectSocketBase
{
public:
    TestConnectSocket(CSockBase* socket, CMultiSockConnectManager* parent, std::string version)
        : CConnectSocketBase(socket, parent), m_version(std::move(version))
    {
    }

    CQorError OnNewConnection() override
    {
        CQorError result = CConnectSocketBase::OnNewConnection();
        SendString(NETMSG_SUPREQUESTDBCONNSTR, CString(L"60"));
        return result;
    }
    CQorError OnConnectionDown() override
    {
        m_down = true;
        return CConnectSocketBase::OnConnectionDown();
    }

    MSG_RET InterpretMessage(int id, const CString& body) override
    {
        Record(id, body);
        MSG_RET base = CConnectSocketBase::InterpretMessage(id, body);
        if (base != MSG_RET_NOT_HANDLED)
            return base;
        if (id == NETMSG_SUPER_LOGIN_ACK) {
            // Field 10 (counted from 0): the server wants the link's
            // texts encrypted.
            int field = 0;
            int at = 0;
            while (field < 10 && at >= 0) {
                at = body.Find(L'|', at);
                if (at >= 0) {
                    ++at;
                    ++field;
                }
            }
            if (at >= 0 && body.Mid(at, 1) == L"1")
                SetShouldEncryptSocketMessages(1);
            SendString(NETMSG_USER_REQUEST_DATA, CString(L"1"));
            return MSG_RET_HANDLED;
        }
        if (id == NETMSG_SUP_LOGIN_DATA) {
            SendString(NETMSG_SUPER_INIT_DONE, CString());
            return MSG_RET_HANDLED;
        }
        return MSG_RET_NOT_HANDLED;
    }
    void OnReceiveDBConnectString(const CString& body) override
    {
        m_dbString = body;
        CString login;
        login.Format(L"100|60|%S|0|%S|1|0", m_user.c_str(), m_version.c_str());
        SendString(NETMSG_SUPER_LOGIN_REQ, login);
    }
    void OnRelayedBroadcast(UINT id, const unsigned char* bytes, int length) override
    {
        CSockMessagePtr message = CBroadcastProtocol::ReadBroadcastBody(bytes, length);
        std::lock_guard lock(m_lock);
        m_received.push_back({NETMSG_FROM_BROADCAST_BINARY, message ? message->GetEncryptedString(10) : CString(), id});
    }

    std::vector<Received> Messages()
    {
        std::lock_guard lock(m_lock);
        return m_received;
    }
    bool Has(int id)
    {
        for (const Received& r : Messages())
            if (r.id == id)
                return true;
        return false;
    }

    std::atomic<bool> m_down{false};
    CString m_dbString;
    std::string m_user = "SUP1";  // the name the link logs on with

private:
    void Record(int id, const CString& body)
    {
        std::lock_guard lock(m_lock);
        m_received.push_back({id, body});
    }
    std::string m_version;
    std::mutex m_lock;
    std::vector<Received> m_received;
};

class TestCreator : public CMultiSockDataManagerCreator
{
public:
    explicit TestCreator(std::string version) : m_version(std::move(version)) {}
    CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) override
    {
        auto* session = new TestConnectSocket(socket, manager, m_version);
        session->m_user = m_user;
        m_last = session;
        return session;
    }
    boost::intrusive_ptr<TestConnectSocket> m_last;
    std::string m_user = "SUP1";

private:
    std::string m_version;
};


}  // namespace linktest
