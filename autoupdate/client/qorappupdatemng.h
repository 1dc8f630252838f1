#pragma once
// CQorAppUpdateMng: the update client inside each program of the suite. On
// request it connects to an update manager, announces the program, carries
// out the manager's requests (file checksums, file chunks, installation,
// launches, folder and session questions, message boxes) and tells its
// observers how the update ended (message 9: success, restart, updated).
//
// The client runs on a command processor of its own (CUpdater gives it one);
// every socket notification, timer and received message is handled there,
// one at a time. CheckUpdates and OnUpdateResponse may be called from any
// thread: they post their work to the processor when it runs.
//
// Nothing a peer sends is trusted as it stands:
// - every path it names is resolved and must stay under the update roots
//   (QorResolveUpdatePath);
// - files are installed and programs run only when the update's signed
//   manifest lists them with matching SHA-256 digests, verified with the
//   public key configured on the client; a setting, off by default, lets an
//   older manager that signs nothing update the program.
// - files are installed by writing a temporary file in the target folder,
//   flushing it to disk and renaming it over the target; every file replaced
//   keeps a backup until the update ends, and any failure puts every backup
//   back.
// - a program the update runs (the updater helper among them) is started
//   with an argument vector and handed the client's own update roots and
//   verification key through its environment (updaterhelperargs.h).
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/updatemanifest.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/timer.h"
#include "corevalues/services/observer.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CSockBase;
class CQorProperty;

// The client's own send command: the data is a message to write.
inline constexpr UINT QOR_UPDATE_CMD_SEND = 2000020;
// Work posted from other threads to the client's processor.
inline constexpr UINT QOR_UPDATE_CMD_CHECK = 2000021;
inline constexpr UINT QOR_UPDATE_CMD_RESPONSE = 2000022;

// How the client checks what a manager sends.
struct CUpdateClientSecurity {
    // PEM text of the public key that verifies update manifests; empty when
    // none is configured (then only unsigned updates could pass, and only
    // with m_bAllowUnsigned).
    std::string m_strPublicKeyPem;
    // Accept an update that carries no manifest (an older manager). Off by
    // default; a manifest that is present is always verified.
    bool m_bAllowUnsigned = false;
};

class CQorAppUpdateMng : public CCommandTarget, public CLogWriter, public CObservable
{
public:
    static CQorAppUpdateMng& GetInstance();
    static int IsCreated();
    static void DestroySingleton();
    static std::recursive_mutex& InstanceLock();

    // The registered update-response message (0 until the first InitInstance).
    static UINT WM_UPDATE_RESPONSE;

    // Registers the update-response message, deletes left-over temporary
    // files in the program folder and reads the security settings from the
    // program's settings ("Updater": "UpdatePublicKeyFile",
    // "AllowUnsignedUpdates"). Returns 1.
    int InitInstance();
    void ExitInstance();

    // 0 for an empty address or port 0; else 1 (the outcome comes later to
    // the observers as message 9).
    int CheckUpdates(const CString& address, WORD port, const CString& applicationName, bool helper);
    // The handler of the update-response window message: bit 0 of wParam
    // success, bit 1 updated.
    void OnUpdateResponse(UINT wParam, long lParam);

    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor) override;
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    void SetSecurity(const CUpdateClientSecurity& security);
    CUpdateClientSecurity GetSecurity() const;

    // The wait before the next connection attempt after a failed or lost
    // connection (2000 ms unless set; tests shorten it). Set it before
    // CheckUpdates.
    void SetReconnectInterval(DWORD milliseconds) { m_dwReconnectInterval = milliseconds; }
    DWORD GetReconnectInterval() const { return m_dwReconnectInterval; }

    // For observers and tests.
    CString GetLastErrorText() const { return m_strLastError; }
    int GetConnectionAttempts() const { return m_nConnAttempts; }
    int IsFinished() const { return m_bFinished; }
    CApplicationProtocolPtr GetProtocol() const { return m_pProtocol; }
    const CString& GetUserName() const { return m_strUserName; }
    const CString& GetComputerName() const { return m_strComputerName; }

    CQorAppUpdateMng();
    ~CQorAppUpdateMng() override;

protected:
    void Clear();
    void Purge();
    void InitUserInfo();
    int CheckUpdates();
    // Drops the files being collected and the manifest received so far.
    void RestartTransfer();
    int FillAppRequestMsg5(CSockMessage* message);
    int CheckUpdates5();
    int CheckUpdates4();
    int CreateConnection();
    int CloseConnection();
    int StartReconnectTimer();
    int ProcessRecvMessage(CSockMessage* message);
    int FillResponse(CSockMessage* message, bool success);
    int WriteError(UINT id);
    int Write(CSockMessage* message);
    int NotifyUpdateFail();
    int ProcessUpdateEnd(CSockMessage* message);
    void DeleteTempFiles();

    // A new reply of that id for the negotiated version; null without one.
    boost::intrusive_ptr<CSockMessage> MakeReply(UINT id) const;

    // ---- installation
    int ProcessFileCRCRequest(CSockMessage* message);
    int ProcessFileChunk(CSockMessage* message);
    int ProcessRegister(CSockMessage* message);
    int SaveCopyBuffer(const boost::intrusive_ptr<CQorProperty>& data, const CString& target,
                       const FILETIME* lastWrite, const CString& account, const CString& moduleFile);
    int SaveBuffer(const boost::intrusive_ptr<CQorProperty>& data, const CString& path, const FILETIME* lastWrite,
                   int create);
    int CopyFiles();
    // Puts fresh (a complete new file beside target) in place of target by a
    // rename, keeping the first backup of what it replaces; failure leaves
    // target as it was and fresh removed.
    int InstallNewFile(const CString& fresh, const CString& target, const CString& account,
                       const CString& moduleFile);
    int Register();
    void Rollback();
    // The manifest of this update, verified once; failure when the update
    // cannot be trusted.
    CQorError EnsureManifest();
    // The verified manifest runs this module file (a new file of it is
    // installed executable).
    bool IsSignedProgram(const CString& moduleFile) const;

    // ---- requests
    int ProcessFileOperationRequest(CSockMessage* message);
    int ProcessSHGetFolderPathRequest(CSockMessage* message);
    int ProcessGetSessionInfoRequest(CSockMessage* message);
    int ProcessLaunchModuleRequest(CSockMessage* message);
    int ProcessRegisterModuleRequest(CSockMessage* message);
    int ProcessSendBinaryFileRequest(CSockMessage* message);
    int ProcessDisplayMsgBoxRequest(CSockMessage* message);

    void Log(const wchar_t* source, const wchar_t* function, DWORD level, const CString& text) const;

private:
    static CQorAppUpdateMng* m_pInstance;

    CApplicationProtocolPtr m_pProtocol;
    boost::intrusive_ptr<CSockBase> m_pConnection;
    boost::intrusive_ptr<CTimer> m_pReconnectTimer;
    CString m_strAddress;
    WORD m_nPort = 0;
    CString m_strApplicationName;
    std::recursive_mutex m_lock;
    int m_bFileReceived = 0;
    int m_bFinished = 0;
    int m_nMaxConnAttempts = 5;
    CStringArray m_registerOrder;
    std::map<CString, CString> m_registerList;
    std::map<CString, CString> m_tempToAccount;
    std::map<CString, CString> m_tempToTarget;
    std::map<CString, CString> m_backups;
    std::map<CString, CString> m_installed;
    // The module file each collecting file was sent as (the manifest's key).
    std::map<CString, CString> m_tempToModuleFile;
    CString m_strLastError;
    CString m_strUserName;
    CString m_strUserDomain;
    CString m_strComputerName;
    CString m_strComputerDomain;
    int m_nConnAttempts = 0;
    const int m_nElevation = 1;
    std::atomic<DWORD> m_dwReconnectInterval{2000};

    mutable std::mutex m_securityLock;
    CUpdateClientSecurity m_security;
    // The signed manifest as it arrives, and what it says once verified.
    std::string m_manifestBytes;
    bool m_bManifestTooLarge = false;
    bool m_bManifestChecked = false;
    bool m_bUnsigned = false;
    CUpdateManifest m_manifest;
};

using CQorAppUpdateMngPtr = boost::intrusive_ptr<CQorAppUpdateMng>;
