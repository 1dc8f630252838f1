#pragma once
// CZunBroadcast: the program's broadcast listener. It opens one UDP socket
// (type 0: broadcasts to the port on the local interface; type 1: the
// multicast group joined on the local interface), reads the broadcasts of
// the message table on its processor, and hands every one accepted to
// InterpretMessage. Datagrams from any sender but the source filter's
// address (the connected server) are dropped and counted. Broadcasts
// relayed over the link (313) come in through InterpretRelayed and take the
// same road.
#include <atomic>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "netlink/socket/sockbase.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "sharedcore/serverlink/linkprotocol.h"

class CZunBroadcast : public CCommandTarget, public CLogWriter
{
public:
    explicit CZunBroadcast(int flag);
    ~CZunBroadcast() override;
    CZunBroadcast(const CZunBroadcast&) = delete;
    CZunBroadcast& operator=(const CZunBroadcast&) = delete;

    // Non-zero on success. `processor` may be null: the object runs one of
    // its own.
    int Init(int type, unsigned short port, const CString& address, const CString& localAddress,
             const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    void Close();
    void CloseSockets();

    // Only datagrams from this address are taken (empty: none are, until a
    // server is connected).
    void SetSourceFilter(const CString& address);
    CString GetSourceFilter() const;

    // The broadcast of a relayed 313 payload (bytes after the id); false
    // when it does not parse.
    bool InterpretRelayed(const unsigned char* bytes, int length);

    virtual int ShouldHandleMessage(UINT msg, int flag);
    // Call-back hooks, then 1.
    virtual int InterpretMessage(CSockMessage* message);
    virtual int OnCallBackAdded(CSockMessage* message) { (void)message; return 1; }
    virtual int OnCallBackUpdated(CSockMessage* message) { (void)message; return 1; }
    virtual int OnCallBackDeleted(CSockMessage* message) { (void)message; return 1; }
    virtual int OnCallBackLocked(CSockMessage* message) { (void)message; return 1; }
    virtual int OnCallBackUnLocked(CSockMessage* message) { (void)message; return 1; }
    // A server describing itself (109): name and cluster, then per
    // interface its IP, port, multicast group, broadcast port, type and last
    // value, then the fail-over state.
    virtual void OnServerDescription(CSockMessage* message) { (void)message; }

    CSockProtocol* GetSockProtocolPtr() const { return m_pProtocol.get(); }
    // True when the marker is this object's instance number.
    bool CheckMessageMarker(int marker) const { return marker == m_nInstance; }
    int GetInstanceNumber() const { return m_nInstance; }
    // Datagrams dropped for their sender.
    long GetForeignDropped() const { return m_lForeign.load(); }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    int m_nFlag;
    int m_nInstance;
    boost::intrusive_ptr<CBroadcastProtocol> m_pProtocol;
    boost::intrusive_ptr<CSockBase> m_pSocket;
    boost::intrusive_ptr<CCommandProcessorBase> m_pOwnProcessor;
    mutable CCriticalSection m_csFilter;
    CString m_strSourceFilter;
    std::atomic<long> m_lForeign{0};
};
