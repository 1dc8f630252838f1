#pragma once
// The workforce client link as the host sees it: the one connection to the
// workforce server that the workforce link library provides. That library
// installs its object here when it loads; an empty pointer means the program
// has no workforce client. The host's handler drives it through these calls
// only, so the shared core never links the workforce link library itself.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CCommandProcessorBase;

class CWfmClientLinkInterface : public virtual CReferenceCount
{
public:
    ~CWfmClientLinkInterface() override;

    // Connects to the server at address:port; received messages are handled
    // on `processor`. 1 when started, 0 when not.
    virtual int StartProcessing(const CString& address, int port,
                                const boost::intrusive_ptr<CCommandProcessorBase>& processor) = 0;
    // Closes the connection; always 1.
    virtual int StopProcessing() = 0;
    // 1 while the connection is up.
    virtual int IsConnected() = 0;
    // The name/value pairs that fill the placeholders of the server's custom
    // queries.
    virtual void SetQueryArguments(const CMapStringToString& arguments) = 0;
    // The user the link logs in as; set before StartProcessing.
    virtual void SetLoggedAgent(int id, const CString& name) = 0;
    // Sends the login with these parameters (all bits set asks for everything).
    virtual void NotifyClientLoginRequest(unsigned int params) = 0;
    // Tells the server the client has taken in its login answer.
    virtual void NotifyClientReady() = 0;
};

// The installed link: read it, or install (or clear) one by assigning to it.
boost::intrusive_ptr<CWfmClientLinkInterface>& GetWfmClientLink();
