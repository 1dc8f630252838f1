#include "netlink/connect/sockhttp.h"

#include "baselib/runtime/basiclogline.h"
#include "baselib/security/qorhttprequest.h"
#include "baselib/security/qorhttpresponse.h"
#include "baselib/security/qorstreamreader.h"
#include "netlink/connect/multisockmessage.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/sockhttphooks.h"
#include "netlink/protocol/socklog.h"
#include "netlink/socket/wsamanager.h"

// ================================================================== params

CSockHttpParams::CSockHttpParams(boost::intrusive_ptr<CCommandTarget> target) : m_pTarget(std::move(target)) {}

CSockHttpParams::CSockHttpParams(const CSockHttpParams& other) = default;

CSockHttpParams& CSockHttpParams::operator=(const CSockHttpParams& other) = default;

CSockHttpParams::~CSockHttpParams() = default;

bool CSockHttpParams::SetMessageComplete(CSockBase* socket, std::shared_ptr<CQorHttpRequest> request)
{
    if (!m_pTarget)
        return false;
    const boost::intrusive_ptr<CSockHttpRequestData> data(
        new CSockHttpRequestData(std::make_pair(boost::intrusive_ptr<CSockBase>(socket), std::move(request))));
    if (m_pTarget->PostCommand(QORMESSAGE_MULTI_SOCK_HTTP_REQUEST, data.get()))
        return true;
    QorSockLog(CString(), L"CSockHttpParams::SetMessageComplete", LOG_LEVEL_ERROR, CString(L"PostCommand FAILED!!!"));
    return false;
}

// The hook of CSockBase::SetHttpParams that asks the parameters whether they
// let HTTP requests in.
void CSockBase::SetHttpParams(std::shared_ptr<CSockHttpParams> params)
{
    const BOOL allow = params && params->AllowHttpRequests() ? TRUE : FALSE;
    SetHttpParams(std::move(params), allow);
}

// ========================================================= response value

CQorValueHttpResponse::CQorValueHttpResponse(std::shared_ptr<CQorHttpResponse> response)
    : m_pResponse(std::move(response))
{
}

CQorValueHttpResponse::~CQorValueHttpResponse() = default;

CQorValue* CQorValueHttpResponse::Clone() const
{
    return new CQorValueHttpResponse(m_pResponse);
}

int CQorValueHttpResponse::CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>&, int&)
{
    return FALSE;
}

int CQorValueHttpResponse::CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>& buffer)
{
    if (!m_pResponse || !buffer)
        return FALSE;
    const std::vector<boost::intrusive_ptr<CSmartBuffer>> blocks = m_pResponse->Finalize();
    if (blocks.empty())
        return FALSE;
    for (const boost::intrusive_ptr<CSmartBuffer>& block : blocks) {
        if (!block || !buffer->Append(*block))
            return FALSE;
    }
    return TRUE;
}

// ================================================================== reader

namespace {

CQorValue* MakeResponseValue(const std::shared_ptr<CQorHttpResponse>& response)
{
    if (!response)
        return nullptr;
    return new CQorValueHttpResponse(response);
}

// Answers a request the parser refused and closes the exchange on our side.
void AnswerRefused(CSockBase& socket, const std::shared_ptr<CQorHttpRequest>& request,
                   const CQorHttpMessage::HTTPOptions& options)
{
    auto response = std::make_shared<CQorHttpResponse>(request, options);
    response->SetResponseCode(request->GetParseError());
    response->SetHeaderField(HTTP_Connection, "close");
    CString text;
    text.Format(L"HTTP request refused with %d", request->GetParseError());
    QorSockLog(socket.GetAddress(), L"QorSockHttpReadRequests", LOG_LEVEL_WARNING, text);
    socket.Write(response, nullptr, SOCK_ASYNC, INFINITE);
}

}  // namespace

int QorSockHttpReadRequests(CSockBase& socket, CPacketData& data)
{
    const std::shared_ptr<CSockHttpParams> params = socket.GetHttpParams();
    CPacketCacher* cacher = data.GetCacher();
    if (!params || cacher == nullptr)
        return 0;
    const CQorHttpMessage::HTTPOptions& options = params->GetHttpOptions();
    const boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated();

    for (;;) {
        const int unread = cacher->GetUnreadSize();
        // After a refused request the connection carries nothing we read.
        if (data.m_pHttpRequest && data.m_pHttpRequest->GetParseError() != 0) {
            cacher->Consume(unread);
            return 1;
        }
        if (unread <= 0)
            return 1;
        if (!data.m_pHttpRequest)
            data.m_pHttpRequest = std::make_shared<CQorHttpRequest>();

        // The parser reads the unread bytes in place.
        boost::intrusive_ptr<CSmartBuffer> view(new CSmartBuffer(CSmartBuffer::DefaultGranularity));
        view->Attach(cacher->GetBuffer()->GetAt(cacher->GetReadPosition()), unread, 1);
        CQorStreamReaderBuff reader(view);
        const int result = data.m_pHttpRequest->Parse(&reader, options, manager.get());
        const int taken = view->GetReadPointer();
        view.reset();
        if (taken > 0)
            cacher->Consume(taken);

        if (result < 0) {
            AnswerRefused(socket, data.m_pHttpRequest, options);
            cacher->Consume(cacher->GetUnreadSize());
            return 1;
        }
        if (!data.m_pHttpRequest->IsComplete())
            return 1;
        // A complete request goes to its handler; the bytes after it begin
        // the next one.
        std::shared_ptr<CQorHttpRequest> complete = std::move(data.m_pHttpRequest);
        data.m_pHttpRequest.reset();
        params->SetMessageComplete(&socket, std::move(complete));
        if (taken <= 0)
            return 1;
    }
}

void QorInstallSockHttpHandlers()
{
    QorSetSockHttpHandlers(QorSockHttpReadRequests, MakeResponseValue);
}
