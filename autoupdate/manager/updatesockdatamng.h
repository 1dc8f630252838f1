#pragma once
// CUpdateSockDataMng: the update of one client connection on the manager's
// side. It reads the client's update request, copies the application, has
// the client expand its path variables, compares checksums to find what the
// client lacks, signs a manifest of what it will send and run, sends the
// files in chunks and has the client install them and run the launch
// modules, then ends the update with message 9. One request to the client is
// outstanding at any time; all of it runs on the manager's processor.
#include <deque>
#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/launchmodule.h"
#include "autoupdate/common/updateapplication.h"
#include "netlink/connect/multisockmanager.h"

class CQorUpdateManager;
class CFileModuleSender;

class CUpdateSockDataMng : public CMultiSockDataManager
{
public:
    // What the jobs read of the connection.
    struct CContext {
        int m_nVersion = 1;
        std::shared_ptr<CUpdaterExtraData> m_pExtra;
        CString m_strUserName;
        CString m_strUserDomain;
        CString m_strComputerName;
        CString m_strComputerDomain;
        int GetMinorVersion() const { return m_pExtra ? static_cast<int>(m_pExtra->m_dwMinorVersion.load()) : 0; }
    };

    class CJob;
    class CExpandPathJob;
    class CFileCRCJob;
    class CFileSenderJob;

    CUpdateSockDataMng(CSockBase* socket, CMultiSockConnectManager* parent, CQorUpdateManager* manager);
    ~CUpdateSockDataMng() override;

    CSockProtocol* CreateDataSockProtocol() override;
    int HandleVersionCheck(const PROTOCOL_CHECK_DATA& data) override;
    CQorError OnMessageReceived(CSockMessage* message) override;
    CQorError OnConnectionDown() override;

    // The module's account as the client is sent it: "By User Domain" and
    // "By Computer Domain" resolved against the configured accounts, then
    // domain and user only; the password never leaves the manager.
    CString ComputeUAC(const CString& account) const;
    int WritePacket(CSockMessage* message);

private:
    void Reset();
    CQorError ProcessUpdateRequest(CSockMessage* message);
    void StartUpdate(const CString& name, bool helper);
    bool RunCRCStep(CSockMessage* message);
    void JudgeCRCJob(const std::shared_ptr<CFileCRCJob>& job);
    bool RunSendStep(std::deque<std::shared_ptr<CFileSenderJob>>& jobs, CSockMessage* message);
    bool RunRegisterStep();
    bool RunLaunchStep(std::deque<boost::intrusive_ptr<CLaunchModule>>& modules);
    bool SendManifest();
    bool IsProgramUpdated(const CString& file) const;
    void Continue();
    void End();
    void Fail(CSockMessage* message);

    CQorUpdateManager* m_pManager;
    int m_nStep = -1;
    std::shared_ptr<CExpandPathJob> m_pCurrentJob;
    std::deque<std::shared_ptr<CFileCRCJob>> m_crcJobs;
    boost::intrusive_ptr<CUpdateApplication> m_pApplication;
    int m_bSuccess = 1;
    int m_bSendPending = 0;
    int m_bUpdated = 0;
    bool m_bRestart = false;
    CString m_strClientVersion;
    CString m_strClientAddress;
    int m_nPort = 0;
    CContext m_context;
    std::deque<boost::intrusive_ptr<CLaunchModule>> m_before;
    std::deque<boost::intrusive_ptr<CLaunchModule>> m_after;
    std::deque<boost::intrusive_ptr<CFileModule>> m_files;
    std::deque<boost::intrusive_ptr<CFileModule>> m_programs;
    std::deque<std::shared_ptr<CFileSenderJob>> m_fileSenders;
    std::deque<std::shared_ptr<CFileSenderJob>> m_beforeSenders;
    std::deque<std::shared_ptr<CFileSenderJob>> m_afterSenders;
    // The signed manifest being sent (step 1), and how much of it went.
    // The application name the client asked for (the manifest names it).
    CString m_strRequested;
    // The application's counters were begun for this update.
    bool m_bCounted = false;
    std::string m_manifest;
    std::size_t m_manifestSent = 0;
    bool m_bManifestPending = false;
};
