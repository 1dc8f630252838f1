#pragma once
// HTTP requests on a message port. A listening port speaks the binary
// message protocol; with HTTP parameters that allow it, a connection whose
// first bytes start an HTTP verb is read as HTTP instead. Its requests are
// parsed with the parameters' options and each complete one is posted to the
// parameters' command target (QORMESSAGE_MULTI_SOCK_HTTP_REQUEST, data
// CSockHttpRequestData); the answer goes back on the same socket through
// CSockBase::Write(response), wrapped in a CQorValueHttpResponse.
//
// A request that breaks the parser's rules (sizes, framing) is answered here
// with the status the parser names (400, 413, 414, 431, 501) and
// "Connection: close"; nothing more is read from that connection.
#include <memory>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/security/qorhttpmessage.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/socket/sockbase.h"

class CPacketData;
class CQorHttpRequest;
class CQorHttpResponse;

// The data of QORMESSAGE_MULTI_SOCK_HTTP_REQUEST: the socket that received
// the request, and the request.
using CSockHttpRequestData =
    CGenericDataT<std::pair<boost::intrusive_ptr<CSockBase>, std::shared_ptr<CQorHttpRequest>>>;

// The HTTP settings of one server, shared by its listening socket and every
// connection it accepts; read only once the server runs (no lock).
class CSockHttpParams
{
public:
    explicit CSockHttpParams(boost::intrusive_ptr<CCommandTarget> target = nullptr);
    CSockHttpParams(const CSockHttpParams& other);
    CSockHttpParams& operator=(const CSockHttpParams& other);
    virtual ~CSockHttpParams();

    boost::intrusive_ptr<CCommandTarget> GetCommandTarget() const { return m_pTarget; }
    bool AllowHttpRequests() const { return m_bAllowHttpRequests; }
    void SetAllowHttpRequests(bool allow) { m_bAllowHttpRequests = allow; }
    const CQorHttpMessage::HTTPOptions& GetHttpOptions() const { return m_options; }
    void SetHttpOptions(const CQorHttpMessage::HTTPOptions& options) { m_options = options; }

protected:
    // Posts the complete request to the command target: false without a
    // target (the request is dropped) and when the post is refused (logged).
    bool SetMessageComplete(CSockBase* socket, std::shared_ptr<CQorHttpRequest> request);

private:
    friend int QorSockHttpReadRequests(CSockBase& socket, CPacketData& data);

    boost::intrusive_ptr<CCommandTarget> m_pTarget;
    CQorHttpMessage::HTTPOptions m_options;
    bool m_bAllowHttpRequests = false;
};

// The socket value (custom type 302) that puts a response on the wire: its
// write appends the finalized response's blocks; it is never read.
class CQorValueHttpResponse : public CDataSockValueCustom
{
public:
    explicit CQorValueHttpResponse(std::shared_ptr<CQorHttpResponse> response = nullptr);
    ~CQorValueHttpResponse() override;

    CQorValue* Clone() const override;
    // FALSE: a response cannot be read from a socket.
    int CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>& buffer, int& readPosition) override;
    // TRUE when there is a response whose Finalize gave at least one block
    // and every block was appended.
    int CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>& buffer) override;

    const std::shared_ptr<CQorHttpResponse>& GetResponse() const { return m_pResponse; }

private:
    std::shared_ptr<CQorHttpResponse> m_pResponse;
};

// The socket's HTTP reader (the hook of sockhttphooks.h): parses the bytes
// cached for the connection, hands every complete request to the socket's
// HTTP parameters, and answers a request the parser refuses. 0 (the socket
// disconnects) only for a socket without HTTP parameters.
int QorSockHttpReadRequests(CSockBase& socket, CPacketData& data);

// Installs the reader and the response-value factory as the socket layer's
// HTTP hooks. Done when the library loads; callable again (a test that
// replaced the hooks puts them back).
void QorInstallSockHttpHandlers();
