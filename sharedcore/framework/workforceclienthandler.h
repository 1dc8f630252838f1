#pragma once
// CWorkforceClientHandler: the shared core's side of the workforce client.
// It fronts the link that the workforce link library installs
// (GetWfmClientLink) and is driven in this order: InitInstance with the
// parameters the contact-centre server sent, SetAgent, StartProcessing,
// then OnClientLoginRequest and OnClientReady as the link comes up, and
// ExitInstance at the end. Without an installed link nothing is available
// and every call answers 0.
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "netlink/socket/sockaddr.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CCommandProcessorBase;
class CWfmClientLinkInterface;
class CWorkforceClientParams;

class CWorkforceClientHandler
{
public:
    static CWorkforceClientHandler& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    CWorkforceClientHandler(const CWorkforceClientHandler&) = delete;
    CWorkforceClientHandler& operator=(const CWorkforceClientHandler&) = delete;

    // TRUE between a successful InitInstance and ExitInstance.
    BOOL IsAvailable() const;
    // Ends a previous instance, takes the installed link and hands it the
    // query arguments of `params`. 0 without a link or with an address that
    // names no host or port.
    int InitInstance(const CWorkforceClientParams& params, const CSockAddr& address);
    void SetAgent(int id, const CString& name);
    // Connects the link to the server address of InitInstance; received
    // messages are handled on `processor`. 0 when not initialised or when the
    // link refuses.
    int StartProcessing(const boost::intrusive_ptr<CCommandProcessorBase>& processor);
    void SetQueryArguments(const CMapStringToString& arguments);
    // -1 asks for everything (all bits of the login parameters set).
    void OnClientLoginRequest(int params);
    void OnClientReady();
    // Stops a started link and forgets it.
    void ExitInstance();

private:
    CWorkforceClientHandler() = default;
    ~CWorkforceClientHandler();
    boost::intrusive_ptr<CWfmClientLinkInterface> Link() const;

    mutable std::mutex m_lock;
    boost::intrusive_ptr<CWfmClientLinkInterface> m_link;
    CSockAddr m_address;
    bool m_started = false;
};
