#pragma once
// The e-mail engine: callers queue messages with RequestSendMail and hear
// the outcome through the callbacks of CSendEMailCommandData; messages are
// built and sent one at a time on the engine's own command-processor thread,
// over SMTP.
//
// Transport security: with a user name set the engine only talks over TLS
// with a checked certificate (SMTPS on port 465, else STARTTLS, which the
// server must offer), so a password never travels in the clear. Without a
// user name it sends as an anonymous relay client, over SMTPS on port 465.
#include <atomic>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/sync.h"

class CQorEMailMessage;

class CSendEMailParams : public virtual CReferenceCount
{
public:
    CSendEMailParams();
    ~CSendEMailParams() override;

    void AddAttachment(const CString& path);

    CString m_strSMTPServer;  // empty: the engine's default server
    UINT m_nSMTPPort;         // 0: the engine's default port
    CString m_strUserName;    // empty: no authentication
    CString m_strPassword;
    // Address lists: entries separated by ',' or ';', each an address or
    // `Name <address>`.
    CString m_strTo;
    CString m_strCC;
    CString m_strBCC;
    CString m_strFrom;
    CString m_strSubject;
    CString m_strBody;
    BOOL m_bHTML;                   // the body is HTML; a text alternative is generated
    CStringArray m_arrAttachments;  // file paths
    int m_nConnectionTimeout;       // seconds; 0: the engine's default
};

class CSendEMailCommandData : public CGenericData
{
public:
    explicit CSendEMailCommandData(const boost::intrusive_ptr<CSendEMailParams>& params = nullptr);
    // Copies share the parameters object.
    CSendEMailCommandData(const CSendEMailCommandData& other);
    ~CSendEMailCommandData() override;

    boost::intrusive_ptr<CSendEMailParams> GetParams() const;
    void SetParams(const boost::intrusive_ptr<CSendEMailParams>& params);

    // Not called by the engine.
    virtual void OnOperationStart();
    // On the engine thread, once for every request that had parameters:
    // success, the server's refusal, a transport failure, E_INVALIDARG for
    // parameters that cannot make a message, ERROR_CANCELLED when
    // OnFileAttachFailed cancelled it.
    virtual void OnOperationCompleted(const CQorError& result);
    // An attachment cannot be used (missing: ERROR_FILE_NOT_FOUND; not
    // readable: EC_InitFailed). TRUE sends without it, FALSE cancels.
    virtual BOOL OnFileAttachFailed(const CString& path, const CQorError& reason);

private:
    boost::intrusive_ptr<CSendEMailParams> m_params;
};

class CQorEMailManager : public CCommandTarget, public CLogWriter
{
public:
    static CQorEMailManager& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    void SetDefaultSMTPServer(const CString& server, UINT port);
    void SetDefaultTimeout(int seconds);
    // Certificates are checked against the system's trusted authorities, or
    // against this file (PEM) when set.
    void SetTrustedCAFile(const CString& path);

    // Attaches a processor of its own unless the host attached one, and
    // queues the engine's start. Always succeeds.
    CQorError InitInstance();
    // Queues the engine's end, stops its own processor, detaches processor
    // and log, and drops the singleton.
    void ExitInstance();

    // FALSE when the engine has no running processor (before InitInstance,
    // after ExitInstance).
    BOOL RequestSendMail(const boost::intrusive_ptr<CSendEMailCommandData>& data);
    BOOL RequestSendMail(const boost::intrusive_ptr<CSendEMailParams>& params);

    ~CQorEMailManager() override;

protected:
    CQorEMailManager();

    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    BOOL HandleInitialize();
    BOOL HandleUnInitialize();
    BOOL HandleSendMail(CSendEMailCommandData* data);

private:
    // Everything of one send the engine thread needs, settled up front.
    struct Transfer;
    CQorError Deliver(const Transfer& transfer);

    CString m_strDefaultSMTPServer;
    UINT m_nDefaultSMTPPort;
    int m_nDefaultTimeout;
    BOOL m_bTransportInitialized;  // the engine thread holds the SMTP library
    BOOL m_bOwnProcessor;
    CString m_strTrustedCAFile;
    mutable CCriticalSection m_csSettings;  // the defaults, set from any thread

    static CQorEMailManager* m_pInstance;
    static CCriticalSection m_csInstance;
};
