#include "corevalues/services/qoremailmanager.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qormessageids.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/qoremailmessage.h"
#include "platform/exceptions.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

const wchar_t kSendMail[] = L"CQorEMailManager::HandleSendMail";
// Files are read whole into the message; larger ones are refused as
// attachments rather than exhausting memory.
constexpr std::size_t kMaxAttachmentBytes = 256u * 1024u * 1024u;

std::string Utf8(const CString& text) { return platform::WideToUtf8(text.GetView()); }

// Host names, IPv4 and IPv6 literals: nothing that could change what the
// URL built from it means.
bool IsValidServerName(const CString& server)
{
    if (server.IsEmpty() || server.GetLength() > 253)
        return false;
    for (int i = 0; i < server.GetLength(); ++i) {
        const wchar_t c = server[i];
        const bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                        c == L'.' || c == L'-' || c == L'_' || c == L':';
        if (!ok)
            return false;
    }
    return true;
}

// The name we greet the server with: our host name when it is a plain one.
std::string GreetingName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return std::string();
    const CString host(platform::Utf8ToWide(name));
    return IsValidServerName(host) && host.Find(L':') < 0 ? std::string(name) : std::string();
}

struct Upload {
    const std::string* message;
    size_t offset;
};

// Only plain files are read: a pipe or device would block the engine.
bool IsRegularFile(const std::wstring& path)
{
    struct stat st{};
    return ::stat(platform::NativePathBytes(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

size_t ReadMessage(char* buffer, size_t size, size_t count, void* context)
{
    auto* upload = static_cast<Upload*>(context);
    const size_t room = size * count;
    const size_t left = upload->message->size() - upload->offset;
    const size_t n = left < room ? left : room;
    if (n != 0)
        std::memcpy(buffer, upload->message->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

void InitCurlOnce()
{
    // libcurl's global state is set up once for the process and never torn
    // down: other libraries of the process may use it too.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// ---------------------------------------------------------------------------

CSendEMailParams::CSendEMailParams() : m_nSMTPPort(25), m_bHTML(FALSE), m_nConnectionTimeout(0) {}

CSendEMailParams::~CSendEMailParams() = default;

void CSendEMailParams::AddAttachment(const CString& path) { m_arrAttachments.Add(path); }

// ---------------------------------------------------------------------------

CSendEMailCommandData::CSendEMailCommandData(const boost::intrusive_ptr<CSendEMailParams>& params)
    : m_params(params)
{
}

CSendEMailCommandData::CSendEMailCommandData(const CSendEMailCommandData& other)
    : CReferenceCount(), CGenericData(other), m_params(other.m_params)
{
}

CSendEMailCommandData::~CSendEMailCommandData() = default;

boost::intrusive_ptr<CSendEMailParams> CSendEMailCommandData::GetParams() const { return m_params; }

void CSendEMailCommandData::SetParams(const boost::intrusive_ptr<CSendEMailParams>& params) { m_params = params; }

void CSendEMailCommandData::OnOperationStart() {}

void CSendEMailCommandData::OnOperationCompleted(const CQorError& result) { (void)result; }

BOOL CSendEMailCommandData::OnFileAttachFailed(const CString& path, const CQorError& reason)
{
    (void)path;
    (void)reason;
    return TRUE;
}

// ---------------------------------------------------------------------------

CQorEMailManager* CQorEMailManager::m_pInstance = nullptr;
CCriticalSection CQorEMailManager::m_csInstance;

struct CQorEMailManager::Transfer {
    std::string url;
    std::string from;
    std::vector<std::string> recipients;
    std::string message;
    std::string user;
    std::string password;
    std::string caFile;
    long timeoutSeconds = 30;
    bool authenticate = false;
};

CQorEMailManager::CQorEMailManager()
    : m_nDefaultSMTPPort(25), m_nDefaultTimeout(30), m_bTransportInitialized(FALSE), m_bOwnProcessor(FALSE)
{
    SetLogWriterName(L"E-Mail");
}

CQorEMailManager::~CQorEMailManager() = default;

CQorEMailManager& CQorEMailManager::GetInstance()
{
    CSingleLock lock(&m_csInstance, TRUE);
    if (!m_pInstance) {
        m_pInstance = new CQorEMailManager();
        m_pInstance->IncRefCount();
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(&CQorEMailManager::DestroySingleton); });
    }
    return *m_pInstance;
}

BOOL CQorEMailManager::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? TRUE : FALSE;
}

void CQorEMailManager::DestroySingleton()
{
    CQorEMailManager* instance = nullptr;
    {
        CSingleLock lock(&m_csInstance, TRUE);
        instance = m_pInstance;
        m_pInstance = nullptr;
    }
    // Released outside the lock: the destructor may run here.
    if (instance)
        instance->DecRefCount();
}

void CQorEMailManager::SetDefaultSMTPServer(const CString& server, UINT port)
{
    CSingleLock lock(&m_csSettings, TRUE);
    m_strDefaultSMTPServer = server;
    m_nDefaultSMTPPort = port;
}

void CQorEMailManager::SetDefaultTimeout(int seconds)
{
    CSingleLock lock(&m_csSettings, TRUE);
    m_nDefaultTimeout = seconds;
}

void CQorEMailManager::SetTrustedCAFile(const CString& path)
{
    CSingleLock lock(&m_csSettings, TRUE);
    m_strTrustedCAFile = path;
}

CQorError CQorEMailManager::InitInstance()
{
    LogDirect(L"CQorEMailManager::InitInstance", LOG_LEVEL_DEBUG, L"Initializing E-Mail engine");
    m_bOwnProcessor = FALSE;
    if (!GetCommandProcessor()) {
        LogDirect(L"CQorEMailManager::InitInstance", LOG_LEVEL_DEBUG, L"No command processor set, create a new one");
        m_bOwnProcessor = TRUE;
        boost::intrusive_ptr<CCommandProcessor> processor(
            new CCommandProcessor(0, CString(L"E-Mail Processor"), 0xFFFFFFFFu, 0));
        const CQorError started = processor->StartProcessor(5000);
        if (started.IsFailed())
            LogQorError(CString(), L"CQorEMailManager::InitInstance", LOG_LEVEL_ERROR,
                        L"Cannot start the E-Mail processor", started);
        CString text;
        text.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u", processor->GetThreadName().GetString(),
                    processor->GetThreadID());
        LogDirect(L"CQorEMailManager::InitInstance", LOG_LEVEL_DEBUG, text);
        SetCommandProcessor(processor);
    }
    PostCommand(MMID_EMAIL_ENGINE_INIT, nullptr);
    return CQorErrorOKClass();
}

void CQorEMailManager::ExitInstance()
{
    // Keeps this object alive through DestroySingleton below.
    boost::intrusive_ptr<CQorEMailManager> self(this);
    LogDirect(L"CQorEMailManager::ExitInstance", LOG_LEVEL_DEBUG, L"Exiting E-Mail engine");
    PostCommand(MMID_EMAIL_ENGINE_EXIT, nullptr);
    if (m_bOwnProcessor) {
        if (CCommandProcessorBase* processor = GetCommandProcessor()) {
            const CQorError stopped = processor->StopProcessor(5000);
            if (stopped.IsFailed())
                LogQorError(CString(), L"CQorEMailManager::ExitInstance", LOG_LEVEL_ERROR,
                            L"E-Mail processor did not stop", stopped);
        }
    }
    SetCommandProcessor(nullptr);
    SetWriterLog(nullptr);
    DestroySingleton();
}

BOOL CQorEMailManager::RequestSendMail(const boost::intrusive_ptr<CSendEMailCommandData>& data)
{
    return PostCommand(MMID_EMAIL_SEND_MESSAGE, data.get());
}

BOOL CQorEMailManager::RequestSendMail(const boost::intrusive_ptr<CSendEMailParams>& params)
{
    boost::intrusive_ptr<CSendEMailCommandData> data(new CSendEMailCommandData(params));
    return RequestSendMail(data);
}

BOOL CQorEMailManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    switch (command->GetCommandID()) {
    case MMID_EMAIL_ENGINE_INIT:
        return HandleInitialize();
    case MMID_EMAIL_ENGINE_EXIT:
        return HandleUnInitialize();
    case MMID_EMAIL_SEND_MESSAGE:
        return HandleSendMail(dynamic_cast<CSendEMailCommandData*>(command->GetCommandData()));
    default:
        return TRUE;
    }
}

BOOL CQorEMailManager::HandleInitialize()
{
    m_bTransportInitialized = FALSE;
    LogDirect(L"CQorEMailManager::HandleInitialize", LOG_LEVEL_INFO, CString());
    InitCurlOnce();
    curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !(info->features & CURL_VERSION_SSL)) {
        LogDirect(L"CQorEMailManager::HandleInitialize", LOG_LEVEL_ERROR, L"The SMTP library has no TLS support");
        return FALSE;
    }
    m_bTransportInitialized = TRUE;
    return TRUE;
}

BOOL CQorEMailManager::HandleUnInitialize()
{
    if (!m_bTransportInitialized)
        return TRUE;
    LogDirect(L"CQorEMailManager::HandleUnInitialize", LOG_LEVEL_INFO, CString());
    m_bTransportInitialized = FALSE;
    return TRUE;
}

BOOL CQorEMailManager::HandleSendMail(CSendEMailCommandData* data)
{
    if (!data)
        return FALSE;
    const boost::intrusive_ptr<CSendEMailParams> params = data->GetParams();
    if (!params) {
        LogDirect(kSendMail, LOG_LEVEL_ERROR, L"Invalid parameters");
        return FALSE;
    }
    const CSendEMailParams& p = *params;
    try {
        {
            CString text;
            text.Format(L"Srv: '%s', Port: %d, User: '%s', From: '%s', To: '%s', CC: '%s', BCC: '%s'",
                        p.m_strSMTPServer.GetString(), static_cast<int>(p.m_nSMTPPort), p.m_strUserName.GetString(),
                        p.m_strFrom.GetString(), p.m_strTo.GetString(), p.m_strCC.GetString(),
                        p.m_strBCC.GetString());
            // Addresses and the user name are personal data.
            LogDirect(kSendMail, LOG_LEVEL_DEBUG | LOG_LEVEL_PII, text);
        }

        CString server = p.m_strSMTPServer;
        UINT port = p.m_nSMTPPort;
        int timeout = p.m_nConnectionTimeout;
        CString caFile;
        {
            CSingleLock lock(&m_csSettings, TRUE);
            if (server.IsEmpty()) {
                CString text;
                text.Format(L"Server name is empty, use defauls: '%s'", m_strDefaultSMTPServer.GetString());
                LogDirect(kSendMail, LOG_LEVEL_DEBUG, text);
                server = m_strDefaultSMTPServer;
            }
            if (port == 0) {
                CString text;
                text.Format(L"Server port is empty, use defauls: %d", static_cast<int>(m_nDefaultSMTPPort));
                LogDirect(kSendMail, LOG_LEVEL_DEBUG, text);
                port = m_nDefaultSMTPPort;
            }
            if (timeout == 0)
                timeout = m_nDefaultTimeout;
            caFile = m_strTrustedCAFile;
        }

        // Parameters that cannot make a message end here, before any
        // connection: a line break in an address or the subject would let
        // the caller's text add headers or SMTP commands of its own.
        auto refuse = [this, data](const CString& reason) {
            LogDirect(kSendMail, LOG_LEVEL_ERROR, L"Invalid e-mail parameters: " + reason);
            data->OnOperationCompleted(CQorError(static_cast<LONG>(E_INVALIDARG)));
            return TRUE;
        };
        struct Field {
            const wchar_t* name;
            const CString* value;
        } const fields[] = {
            {L"To", &p.m_strTo},   {L"CC", &p.m_strCC},           {L"BCC", &p.m_strBCC},
            {L"From", &p.m_strFrom}, {L"Subject", &p.m_strSubject}, {L"User", &p.m_strUserName},
        };
        for (const Field& field : fields) {
            if (CQorEMailMessage::HasLineBreak(*field.value))
                return refuse(CString(L"line break in ") + field.name);
        }
        if (!IsValidServerName(server))
            return refuse(L"no usable SMTP server name");
        if (port == 0 || port > 65535)
            return refuse(L"no usable SMTP port");

        CQorEMailMessage message;
        std::vector<CEMailAddress> bcc;
        CString reason;
        if (!CQorEMailMessage::ParseAddressList(p.m_strFrom, message.m_from, &reason) ||
            !CQorEMailMessage::ParseAddressList(p.m_strTo, message.m_to, &reason) ||
            !CQorEMailMessage::ParseAddressList(p.m_strCC, message.m_cc, &reason) ||
            !CQorEMailMessage::ParseAddressList(p.m_strBCC, bcc, &reason))
            return refuse(reason);
        if (message.m_from.empty())
            return refuse(L"no sender address");
        if (message.m_to.empty() && message.m_cc.empty() && bcc.empty())
            return refuse(L"no recipient");
        message.m_strSubject = p.m_strSubject;
        message.m_strBody = p.m_strBody;
        message.m_bHTML = p.m_bHTML;

        for (int i = 0; i < p.m_arrAttachments.GetSize(); ++i) {
            const CString path = p.m_arrAttachments.GetAt(i);
            bool missing = false;
            CQorError failure;
            // Stored paths may be in Windows form; UNC shares are not files here.
            const std::optional<std::wstring> native = platform::ToNativePath(path.GetView());
            if (!native || !CUtils::CheckFileExists(CString(*native))) {
                missing = true;
                CString text;
                text.Format(L"Attachment not found: '%s'", path.GetString());
                LogDirect(kSendMail, LOG_LEVEL_WARNING, text);
                failure = CQorError(ERROR_FILE_NOT_FOUND);
            } else if (std::optional<std::string> bytes = IsRegularFile(*native)
                                                              ? platform::ReadWholeFile(*native, kMaxAttachmentBytes)
                                                              : std::nullopt) {
                CEMailAttachment attachment;
                attachment.m_data = std::move(*bytes);
                const size_t slash = native->rfind(L'/');
                attachment.m_strFileName = CString(slash == std::wstring::npos ? *native : native->substr(slash + 1));
                message.m_attachments.push_back(std::move(attachment));
                continue;
            } else {
                failure = CQorError(EC_InitFailed);
                CString text;
                text.Format(L"Add attachment FAILED: '%s'", path.GetString());
                LogQorError(CString(), kSendMail, LOG_LEVEL_WARNING, text, failure);
            }
            if (!data->OnFileAttachFailed(path, failure)) {
                CString text;
                text.Format(missing ? L"Attachment not found: '%s'; Cancel sending mail"
                                    : L"Add attachment FAILED: '%s'; Cancel sending mail",
                            path.GetString());
                LogDirect(kSendMail, LOG_LEVEL_DEBUG, text);
                // The caller still hears that its request ended.
                data->OnOperationCompleted(CQorError(ERROR_CANCELLED));
                return TRUE;
            }
        }

        Transfer transfer;
        const bool implicitTls = port == 465;
        std::string host = Utf8(server);
        if (host.find(':') != std::string::npos)
            host = "[" + host + "]";
        transfer.url = std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(port) + "/" +
                       GreetingName();
        transfer.from = Utf8(message.m_from.front().m_strAddress);
        for (const auto* list : {&message.m_to, &message.m_cc, &bcc}) {
            for (const CEMailAddress& address : *list)
                transfer.recipients.push_back(Utf8(address.m_strAddress));
        }
        transfer.message = message.Build(std::time(nullptr));
        transfer.authenticate = !p.m_strUserName.IsEmpty();
        transfer.user = Utf8(p.m_strUserName);
        transfer.password = Utf8(p.m_strPassword);
        transfer.caFile = Utf8(caFile);
        transfer.timeoutSeconds = timeout > 0 ? timeout : 30;

        const CQorError result = Deliver(transfer);
        LogQorError(CString(), kSendMail, LOG_LEVEL_DEBUG, L"Send complete", result);
        data->OnOperationCompleted(result);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    LogDirect(kSendMail, LOG_LEVEL_ERROR, L"Other exception!");
    data->OnOperationCompleted(CQorError(static_cast<LONG>(E_FAIL)));
    return TRUE;
}

CQorError CQorEMailManager::Deliver(const Transfer& transfer)
{
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    curl_slist* recipients = nullptr;
    for (const std::string& recipient : transfer.recipients)
        recipients = curl_slist_append(recipients, ("<" + recipient + ">").c_str());
    const std::string from = "<" + transfer.from + ">";
    Upload upload{&transfer.message, 0};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, transfer.timeoutSeconds);
    // Every answer of the server is awaited as long as the connection.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, transfer.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transfer.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, transfer.caFile.c_str());
    if (transfer.authenticate) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_USERNAME, transfer.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, transfer.password.c_str());
    } else {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.message.size()));

    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return CQorErrorOKClass();

    CString text;
    text.Format(L"SMTP error: %d, %S%s%S", static_cast<int>(code), curl_easy_strerror(code),
                errorText[0] ? L": " : L"", errorText);
    if (response != 0) {
        CString reply;
        reply.Format(L" (server reply %d)", static_cast<int>(response));
        text += reply;
    }
    LogDirect(kSendMail, LOG_LEVEL_ERROR, text);
    return CQorError(text);
}
