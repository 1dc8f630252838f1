#pragma once
// CQorUpdateManager: the serving side of the update protocol, one per
// process. It holds the update configuration, listens for update clients on
// every configured address (CUpdateSockMng), keeps the configuration file and
// the listening sockets in step on two timers, keeps the per-client copies
// of applications while they are being updated, the optional helper
// application, and the per-application counters. Each accepted connection is
// served by a CUpdateSockDataMng.
//
// The manager signs what it sends: with a signing key configured
// (SetSigningKey), every update carries a manifest of its files and programs
// signed with that key, which the client verifies before it installs or
// runs anything. Account passwords never leave the manager.
#include <map>
#include <mutex>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/qorupdatedata.h"
#include "autoupdate/common/updateapplication.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/timer.h"
#include "corevalues/services/observer.h"
#include "netlink/connect/multisockmanager.h"
#include "platform/cstring.h"

class CQorUpdateManager;

// Observer notifications of the manager.
inline constexpr UINT QOR_UPDATE_NOTIFY_UAC_ADDED = 2000001;
inline constexpr UINT QOR_UPDATE_NOTIFY_SOCKET_ADDED = 2000004;
inline constexpr UINT QOR_UPDATE_NOTIFY_APP_ADDED = 2000007;
inline constexpr UINT QOR_UPDATE_NOTIFY_APP_MODIFIED = 2000009;
inline constexpr UINT QOR_UPDATE_NOTIFY_IMPORTED = 2000013;

class CUpdateSockMng : public CMultiSockConnectManager
{
public:
    explicit CUpdateSockMng(CQorUpdateManager* manager);

protected:
    CMultiSockDataManager* CreateSockDataManager(CSockBase* socket) override;
    CSockProtocol* CreateServerSockProtocol() override;
    void OnConnectionDown(int connectionID) override;
    CQorError OnMessageReceived(int connectionID, CSockMessage* message) override;

private:
    CQorUpdateManager* m_pManager;
};

class CQorUpdateManager : public CCommandTarget, public CLogWriter, public CObservable
{
public:
    static CQorUpdateManager& GetInstance();
    static int IsCreated();
    static void DestroySingleton();

    CQorUpdateManager();
    ~CQorUpdateManager() override;

    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor) override;

    int InitInstance(CQorPropertyBag* bag, const CString& path);
    void ExitInstance();
    void Save(CQorPropertyBag* bag);
    void Load(CQorPropertyBag* bag);
    int Import(const CString& file);
    int Export(const CString& file);

    // ---- applications
    int AddApplication(const boost::intrusive_ptr<CUpdateApplication>& application);
    int ModifyApplication(const boost::intrusive_ptr<CUpdateApplication>& oldApplication,
                          const boost::intrusive_ptr<CUpdateApplication>& newApplication);
    int RemoveApplication(const CString& name);
    int GetNbApplication() const;
    boost::intrusive_ptr<CUpdateApplication> GetApplication(int index) const;
    // The user applications first, then the configuration.
    boost::intrusive_ptr<CUpdateApplication> GetApplication(const CString& name) const;
    int AddUserApplication(const boost::intrusive_ptr<CUpdateApplication>& application);
    int RemoveUserApplication(const CString& name);
    // A copy the caller owns; empty without a helper.
    boost::intrusive_ptr<CUpdateApplication> GetHelperApp() const;
    void OnUpdateBegin(const CString& name);
    void OnUpdateEnd(const CString& name, BOOL success, BOOL updated);

    // ---- sockets
    void GetSockAddr(CArray<boost::intrusive_ptr<CSockAddr>>& out) const;
    CSockAddr* FindSocket(const CString& ip, WORD port) const;
    int AddSocket(const CString& ip, WORD port);
    int AddSocket(const boost::intrusive_ptr<CSockAddr>& address);
    int ModifySocket(const boost::intrusive_ptr<CSockAddr>& oldAddress,
                     const boost::intrusive_ptr<CSockAddr>& newAddress);
    int RemoveSocket(const CString& ip, WORD port);

    // ---- accounts
    int GetNbUserAccount() const;
    boost::intrusive_ptr<CUserAccount> GetUserAccount(int index) const;
    boost::intrusive_ptr<CUserAccount> GetUserAccount(const CString& shortUAC) const;
    int AddUAC(const CString& domain, const CString& user, const CString& password);
    int AddUAC(const boost::intrusive_ptr<CUserAccount>& account);
    int RemoveUAC(const CString& domain, const CString& user, const CString& password);

    // ---- signing
    // The PEM private key that signs update manifests; empty: updates go
    // unsigned (only clients that allow unsigned updates accept them).
    void SetSigningKey(const std::string& privateKeyPem);
    std::string GetSigningKey() const;

    // The folder of the helper pack and its description ("Helper" beside
    // the manager's module unless set; set it before InitInstance).
    void SetHelperFolder(const CString& folder);
    CString GetHelperFolder() const;

    // Reads a description file into the application (steps that consult
    // this manager's applications and accounts).
    void LoadFromIni(CUpdateApplication& application, const wchar_t* path) const;

protected:
    int StartReconnectTimer();
    int StartReloadTimer();
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;
    int ProcessRecvMessage(CSockMessage* message);
    int OpenSockets();
    int CloseSockets();
    int OpenSocket(const boost::intrusive_ptr<CSockAddr>& address);
    int CloseSocket(const boost::intrusive_ptr<CSockAddr>& address);
    void ReloadData();
    void InitHelperApp();

private:
    CQorUpdateDataPtr Data() const;

    static CQorUpdateManager* m_pInstance;

    mutable std::recursive_mutex m_lock;
    boost::intrusive_ptr<CTimer> m_pReconnectTimer;
    boost::intrusive_ptr<CTimer> m_pReloadTimer;
    CQorUpdateDataPtr m_pData;
    unsigned long long m_lastWrite = 0;
    CString m_strPath;
    boost::intrusive_ptr<CUpdateSockMng> m_pSockMng;
    boost::intrusive_ptr<CUpdateApplication> m_pHelperApp;
    std::map<CString, boost::intrusive_ptr<CUpdateApplication>> m_userApps;
    std::string m_signingKey;
    CString m_strHelperFolder;
};
