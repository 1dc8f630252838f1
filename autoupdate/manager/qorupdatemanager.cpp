#include "autoupdate/manager/qorupdatemanager.h"

#include <sys/stat.h>

#include <cstdlib>

#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/manager/updatesockdatamng.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/ini.h"
#include "platform/paths.h"

namespace {

const wchar_t* const kHelperName = L"QorUpdaterHelper.exe";
const wchar_t* const kHelperPack = L"QorUpdaterHelperPack.exe";
const wchar_t* const kHelperIni = L"QorUpdaterHelper.ini";

std::recursive_mutex& SingletonLock()
{
    static std::recursive_mutex lock;
    return lock;
}

CString DefaultHelperFolder()
{
    CString folder = CCurrentAppVersion::GetInstance().GetModuleDirectory();
    if (!folder.IsEmpty() && folder.Right(1) != L"/" && folder.Right(1) != L"\\")
        folder += L"/";
    return folder + L"Helper";
}

CString ReadIni(const wchar_t* section, const wchar_t* key, const CString& file)
{
    wchar_t buffer[4096] = {0};
    ::GetPrivateProfileStringW(section, key, L"", buffer, 4096, file.GetString());
    return CString(buffer);
}

}  // namespace

// ------------------------------------------------------------ socket manager

CUpdateSockMng::CUpdateSockMng(CQorUpdateManager* manager)
    : CMultiSockConnectManager(nullptr, 0, 0), m_pManager(manager)
{
}

CMultiSockDataManager* CUpdateSockMng::CreateSockDataManager(CSockBase* socket)
{
    return new CUpdateSockDataMng(socket, this, m_pManager);
}

CSockProtocol* CUpdateSockMng::CreateServerSockProtocol() { return new CApplicationProtocol(this, 0); }

void CUpdateSockMng::OnConnectionDown(int connectionID)
{
    boost::intrusive_ptr<CMultiSockDataManager> data = GetSockDataManager(connectionID);
    if (data && data->WasConnected())
        data->OnConnectionDown();
}

CQorError CUpdateSockMng::OnMessageReceived(int, CSockMessage* message)
{
    if (message == nullptr)
        return CQorError(static_cast<EC_ERRORS>(E_INVALIDARG));
    return CQorError();
}

// ------------------------------------------------------------------ manager

CQorUpdateManager* CQorUpdateManager::m_pInstance = nullptr;

CQorUpdateManager& CQorUpdateManager::GetInstance()
{
    std::lock_guard<std::recursive_mutex> guard(SingletonLock());
    if (m_pInstance == nullptr) {
        auto* manager = new CQorUpdateManager();
        manager->IncRefCount();
        m_pInstance = manager;
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit(&CQorUpdateManager::DestroySingleton);
        }
    }
    return *m_pInstance;
}

int CQorUpdateManager::IsCreated()
{
    std::lock_guard<std::recursive_mutex> guard(SingletonLock());
    return m_pInstance != nullptr ? 1 : 0;
}

void CQorUpdateManager::DestroySingleton()
{
    std::lock_guard<std::recursive_mutex> guard(SingletonLock());
    if (m_pInstance != nullptr) {
        CQorUpdateManager* manager = m_pInstance;
        m_pInstance = nullptr;
        manager->DecRefCount();
    }
}

CQorUpdateManager::CQorUpdateManager() { SetLogWriterName(CString(L"CQorUpdateManager")); }

CQorUpdateManager::~CQorUpdateManager()
{
    StopQorTimer(m_pReconnectTimer, true);
    StopQorTimer(m_pReloadTimer, true);
    if (m_pSockMng)
        m_pSockMng->CloseAllConnections();
}

void CQorUpdateManager::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    CCommandTarget::SetCommandProcessor(processor);
}

CQorUpdateDataPtr CQorUpdateManager::Data() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pData;
}

int CQorUpdateManager::InitInstance(CQorPropertyBag* bag, const CString& path)
{
    m_strPath = path;
    LogDirect(CString(L"CQorUpdateManager::InitInstance"), LOG_LEVEL_INFO, CString(L"InitInstance"));
    Load(bag);
    InitHelperApp();
    OpenSockets();
    StartReconnectTimer();
    StartReloadTimer();
    return 1;
}

void CQorUpdateManager::ExitInstance()
{
    LogDirect(CString(L"CQorUpdateManager::ExitInstance"), LOG_LEVEL_INFO, CString(L"ExitInstance"));
    StopQorTimer(m_pReconnectTimer, true);
    StopQorTimer(m_pReloadTimer, true);
    boost::intrusive_ptr<CUpdateSockMng> sockets;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        sockets = std::move(m_pSockMng);
        m_pSockMng = nullptr;
        m_pData = nullptr;
    }
    // The listening sockets close too, so that the manager can be started
    // again on the same addresses and nothing keeps it alive.
    if (sockets) {
        sockets->CloseAllConnections();
        sockets->StopManager();
        sockets->SetDataCommandProcessor(nullptr);
    }
}

void CQorUpdateManager::Save(CQorPropertyBag* bag)
{
    if (CQorUpdateDataPtr data = Data())
        data->Save(GetQorUpdaterDataBag(bag));
}

void CQorUpdateManager::Load(CQorPropertyBag* bag)
{
    CQorUpdateDataPtr data(new CQorUpdateData());
    if (bag != nullptr)
        data->Load(GetQorUpdaterDataBag(bag));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pData = data;
}

int CQorUpdateManager::Import(const CString& file)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_pData && !m_pData->Import(file))
        return 0;
    return NotifyObservers(QOR_UPDATE_NOTIFY_IMPORTED, nullptr);
}

int CQorUpdateManager::Export(const CString& file)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pData ? m_pData->Export(file) : 0;
}

// ------------------------------------------------------------ applications

int CQorUpdateManager::AddApplication(const boost::intrusive_ptr<CUpdateApplication>& application)
{
    CQorUpdateDataPtr data = Data();
    if (!data || !application || !data->AddApplication(application))
        return 0;
    return NotifyObservers(QOR_UPDATE_NOTIFY_APP_ADDED, application.get());
}

int CQorUpdateManager::ModifyApplication(const boost::intrusive_ptr<CUpdateApplication>&,
                                         const boost::intrusive_ptr<CUpdateApplication>& newApplication)
{
    return NotifyObservers(QOR_UPDATE_NOTIFY_APP_MODIFIED, newApplication.get());
}

int CQorUpdateManager::RemoveApplication(const CString& name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_pData)
        m_pData->RemoveApplication(name);
    return 0;
}

int CQorUpdateManager::GetNbApplication() const
{
    CQorUpdateDataPtr data = Data();
    return data ? data->GetNbApplication() : 0;
}

boost::intrusive_ptr<CUpdateApplication> CQorUpdateManager::GetApplication(int index) const
{
    CQorUpdateDataPtr data = Data();
    if (!data || index < 0 || index >= data->GetNbApplication())
        return nullptr;
    return data->GetApplication(index);
}

boost::intrusive_ptr<CUpdateApplication> CQorUpdateManager::GetApplication(const CString& name) const
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto found = m_userApps.find(name);
        if (found != m_userApps.end())
            return found->second;
    }
    CQorUpdateDataPtr data = Data();
    return data ? data->GetApplication(name) : nullptr;
}

int CQorUpdateManager::AddUserApplication(const boost::intrusive_ptr<CUpdateApplication>& application)
{
    if (!application)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_userApps[application->GetApplicationName()] = application;
    return 1;
}

int CQorUpdateManager::RemoveUserApplication(const CString& name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_userApps.erase(name);
    return 1;
}

boost::intrusive_ptr<CUpdateApplication> CQorUpdateManager::GetHelperApp() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_pHelperApp)
        return nullptr;
    return boost::intrusive_ptr<CUpdateApplication>(m_pHelperApp->Clone());
}

void CQorUpdateManager::OnUpdateBegin(const CString& name)
{
    if (boost::intrusive_ptr<CUpdateApplication> application = GetApplication(name))
        application->OnUpdateBegin();
}

void CQorUpdateManager::OnUpdateEnd(const CString& name, BOOL success, BOOL updated)
{
    if (boost::intrusive_ptr<CUpdateApplication> application = GetApplication(name))
        application->OnUpdateEnd(success, updated);
}

// ----------------------------------------------------------------- sockets

void CQorUpdateManager::GetSockAddr(CArray<boost::intrusive_ptr<CSockAddr>>& out) const
{
    if (CQorUpdateDataPtr data = Data())
        data->GetSockAddr(out);
}

CSockAddr* CQorUpdateManager::FindSocket(const CString& ip, WORD port) const
{
    CQorUpdateDataPtr data = Data();
    return data ? data->FindSocket(ip, port) : nullptr;
}

int CQorUpdateManager::AddSocket(const CString& ip, WORD port)
{
    boost::intrusive_ptr<CSockAddr> address(new CSockAddr());
    address->SetAddr(ip.GetString(), port);
    if (!AddSocket(address))
        return 0;
    boost::intrusive_ptr<CQorProperty> property = CreateSockAddrProp(-1, ip, port, nullptr);
    return NotifyObservers(QOR_UPDATE_NOTIFY_SOCKET_ADDED, property.get());
}

int CQorUpdateManager::AddSocket(const boost::intrusive_ptr<CSockAddr>& address)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_pData || !m_pData->AddSocket(address))
            return 0;
    }
    return OpenSocket(address);
}

int CQorUpdateManager::ModifySocket(const boost::intrusive_ptr<CSockAddr>& oldAddress,
                                    const boost::intrusive_ptr<CSockAddr>& newAddress)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_pData)
            return 0;
        if (oldAddress) {
            CloseSocket(oldAddress);
            m_pData->RemoveSocket(oldAddress->GetIP(), oldAddress->GetPort());
        }
        if (!m_pData->AddSocket(newAddress))
            return 0;
    }
    return OpenSocket(newAddress);
}

int CQorUpdateManager::RemoveSocket(const CString& ip, WORD port)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CloseSocket(boost::intrusive_ptr<CSockAddr>(new CSockAddr(ip.GetString(), port)));
    return m_pData ? m_pData->RemoveSocket(ip, port) : 0;
}

// ---------------------------------------------------------------- accounts

int CQorUpdateManager::GetNbUserAccount() const
{
    CQorUpdateDataPtr data = Data();
    return data ? data->GetNbUserAccount() : 0;
}

boost::intrusive_ptr<CUserAccount> CQorUpdateManager::GetUserAccount(int index) const
{
    CQorUpdateDataPtr data = Data();
    return data ? data->GetUserAccount(index) : nullptr;
}

boost::intrusive_ptr<CUserAccount> CQorUpdateManager::GetUserAccount(const CString& shortUAC) const
{
    CQorUpdateDataPtr data = Data();
    return data ? data->GetUserAccount(shortUAC) : nullptr;
}

int CQorUpdateManager::AddUAC(const CString& domain, const CString& user, const CString& password)
{
    return AddUAC(boost::intrusive_ptr<CUserAccount>(new CUserAccount(domain, user, password)));
}

int CQorUpdateManager::AddUAC(const boost::intrusive_ptr<CUserAccount>& account)
{
    CQorUpdateDataPtr data = Data();
    if (!data || !data->AddUAC(account))
        return 0;
    return NotifyObservers(QOR_UPDATE_NOTIFY_UAC_ADDED, account.get());
}

int CQorUpdateManager::RemoveUAC(const CString& domain, const CString& user, const CString& password)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pData ? m_pData->RemoveUAC(domain, user, password) : 0;
}

void CQorUpdateManager::SetSigningKey(const std::string& privateKeyPem)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_signingKey = privateKeyPem;
}

std::string CQorUpdateManager::GetSigningKey() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_signingKey;
}

// ------------------------------------------------------------------ timers

int CQorUpdateManager::StartReconnectTimer()
{
    if (GetCommandProcessor() == nullptr)
        return 0;
    return StartQorTimer(m_pReconnectTimer, 10000, 0, this, 0).IsSuccess() ? 1 : 0;
}

int CQorUpdateManager::StartReloadTimer()
{
    if (GetCommandProcessor() == nullptr)
        return 0;
    return StartQorTimer(m_pReloadTimer, 5000, 0, this, 1).IsSuccess() ? 1 : 0;
}

BOOL CQorUpdateManager::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (!command)
        return FALSE;
    if (command->GetCommandID() == MMID_TIMER_ELLAPSED) {
        CGenericData* data = command->GetCommandData();
        if (m_pReconnectTimer && data == static_cast<CGenericData*>(m_pReconnectTimer.get())) {
            StopQorTimer(m_pReconnectTimer, true);
            OpenSockets();
            StartReconnectTimer();
        } else if (m_pReloadTimer && data == static_cast<CGenericData*>(m_pReloadTimer.get())) {
            StopQorTimer(m_pReloadTimer, true);
            ReloadData();
            StartReloadTimer();
        }
        return TRUE;
    }
    CString text;
    text.Format(L"Unhandled command. ID=%d", static_cast<int>(command->GetCommandID()));
    LogDirect(CString(L"CQorUpdateManager::ProcessCommand"), LOG_LEVEL_WARNING, text);
    return FALSE;
}

int CQorUpdateManager::ProcessRecvMessage(CSockMessage* message)
{
    CString text;
    text.Format(L"Receive message: %d", message != nullptr ? static_cast<int>(message->GetMsgID()) : -1);
    LogDirect(CString(L"CQorUpdateManager::ProcessRecvMessage"), LOG_LEVEL_INFO, text);
    return 1;
}

void CQorUpdateManager::ReloadData()
{
    if (m_strPath.IsEmpty())
        return;
    struct stat st {};
    const CString native = QorNativeUpdatePath(m_strPath);
    if (native.IsEmpty() || ::stat(platform::NativePathBytes(std::wstring(native.GetString())).c_str(), &st) != 0)
        return;
    const unsigned long long written =
        static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull + st.st_mtim.tv_nsec;
    if (written == m_lastWrite)
        return;
    m_lastWrite = written;
    boost::intrusive_ptr<CQorPropertyBag> bag = LoadQorPropertyBag(native.GetString(), this);
    if (!bag)
        return;
    CQorUpdateDataPtr data(new CQorUpdateData());
    data->Load(GetQorUpdaterDataBag(bag.get()));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pData = data;
}

// ---------------------------------------------------------------- sockets

int CQorUpdateManager::OpenSockets()
{
    if (GetCommandProcessor() == nullptr)
        return 0;
    CArray<CSockAddr, const CSockAddr&> current;
    CArray<boost::intrusive_ptr<CSockAddr>> configured;
    boost::intrusive_ptr<CUpdateSockMng> sockets;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        sockets = m_pSockMng;
        if (m_pData)
            m_pData->GetSockAddr(configured);
    }
    if (sockets)
        sockets->GetServerConnections(current);
    for (INT_PTR i = 0; i < configured.GetSize(); ++i) {
        OpenSocket(configured[i]);
        for (INT_PTR k = 0; k < current.GetSize(); ++k) {
            if (current[k] == *configured[i]) {
                current.RemoveAt(k);
                break;
            }
        }
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        sockets = m_pSockMng;
    }
    for (INT_PTR k = 0; sockets && k < current.GetSize(); ++k)
        sockets->CloseServerConnection(current[k]);
    return 1;
}

int CQorUpdateManager::CloseSockets()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_pSockMng)
        m_pSockMng->CloseAllConnections();
    return 1;
}

int CQorUpdateManager::OpenSocket(const boost::intrusive_ptr<CSockAddr>& address)
{
    CCommandProcessorBase* processor = GetCommandProcessor();
    if (processor == nullptr || !processor->IsUp() || !address)
        return 0;
    boost::intrusive_ptr<CUpdateSockMng> sockets;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_pSockMng) {
            m_pSockMng = new CUpdateSockMng(this);
            m_pSockMng->SetDataCommandProcessor(boost::intrusive_ptr<CCommandProcessorBase>(processor));
            m_pSockMng->SetWriterLog(GetWriterLog());
        }
        sockets = m_pSockMng;
    }
    if (sockets->IsServerManagerRunning(*address))
        return 1;
    CString text;
    if (!sockets->StartServerManager(*address, 0, 1)) {
        text.Format(L"Failed to connect on ip %s and port %d", address->GetIP().GetString(),
                    static_cast<int>(address->GetPort()));
        LogDirect(CString(L"CQorUpdateManager::OpenSocket"), LOG_LEVEL_INFO, text);
        return 0;
    }
    text.Format(L"Connected on ip %s and port %d", address->GetIP().GetString(),
                static_cast<int>(address->GetPort()));
    LogDirect(CString(L"CQorUpdateManager::OpenSocket"), LOG_LEVEL_INFO, text);
    return 1;
}

int CQorUpdateManager::CloseSocket(const boost::intrusive_ptr<CSockAddr>& address)
{
    if (GetCommandProcessor() == nullptr || !address)
        return 0;
    CString text;
    text.Format(L"Stoping socket on %s", static_cast<CString>(*address).GetString());
    LogDirect(CString(L"CQorUpdateManager::CloseSocket"), LOG_LEVEL_INFO, text);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_pSockMng)
        m_pSockMng->CloseServerConnection(*address);
    return 1;
}

// ------------------------------------------------------------------ helper

void CQorUpdateManager::SetHelperFolder(const CString& folder)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_strHelperFolder = folder;
}

CString CQorUpdateManager::GetHelperFolder() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_strHelperFolder.IsEmpty() ? DefaultHelperFolder() : m_strHelperFolder;
}

void CQorUpdateManager::InitHelperApp()
{
    const CString folder = GetHelperFolder();
    if (!CUtils::CheckFileExists(folder + L"/" + kHelperPack))
        return;
    boost::intrusive_ptr<CUpdateApplication> helper(new CUpdateApplication());
    helper->SetApplicationName(kHelperName);
    helper->SetSourceFolder(folder);
    helper->SetActive(true);
    boost::intrusive_ptr<CFileModule> file(new CFileModule(QOR_HELPER_FILE_MODULE_ID, kHelperName));
    file->SetModulePath(qorupdater::pszTempPath);
    file->SetModuleFile(kHelperPack);
    file->SetPropName(kHelperName);
    file->SetEvalType(qorupdater::pszFileCRC);
    file->SetRegister(false);
    file->SetUAC(pszCurrentUser);
    helper->AddFileModule(file);
    boost::intrusive_ptr<CLaunchModule> launch(new CLaunchModule(QOR_HELPER_LAUNCH_MODULE_ID, kHelperName));
    launch->SetModulePath(qorupdater::pszTempPath);
    launch->SetModuleFile(kHelperPack);
    launch->SetPropName(kHelperName);
    launch->SetLaunchTime(qorupdater::pszLaunchBefore);
    launch->SetUAC(pszCurrentUser);
    launch->SetLaunchCondition(qorupdater::pszLaunchCondition1);
    helper->AddLaunchModule(launch);
    const CString ini = folder + L"/" + kHelperIni;
    if (CUtils::CheckFileExists(ini))
        LoadFromIni(*helper, ini.GetString());
    helper->Save2Ini(ini.GetString());
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pHelperApp = helper;
}

void CQorUpdateManager::LoadFromIni(CUpdateApplication& application, const wchar_t* path) const
{
    const CString file(path);
    const CString name = ReadIni(L"General", L"ApplicationName", file);
    if (name.IsEmpty() || GetApplication(name))
        return;
    application.SetApplicationName(name);
    const CString source = ReadIni(L"General", L"SourceFolder", file);
    if (!source.IsEmpty())
        application.SetSourceFolder(source);
    application.SetActive(::GetPrivateProfileIntW(L"General", L"Active", 0, file.GetString()) != 0);
    auto account = [this](const CString& stored) {
        CString text = stored == CString(pszCurrentUser) ? stored : Decrypt(CStringA(stored));
        if (boost::intrusive_ptr<CUserAccount> known = GetUserAccount(text))
            text = known->GetUAC();
        return text;
    };
    CUpdateApplication loaded;
    for (int k = 1;; ++k) {
        CString section;
        section.Format(L"File%d", k);
        const CString moduleFile = ReadIni(section, L"File", file);
        if (moduleFile.IsEmpty())
            break;
        boost::intrusive_ptr<CFileModule> module(new CFileModule(QOR_HELPER_FILE_MODULE_ID, nullptr));
        module->SetModuleFile(moduleFile);
        module->SetModulePath(ReadIni(section, L"Path", file));
        module->SetEvalType(ReadIni(section, L"EvalType", file));
        module->SetRegister(::GetPrivateProfileIntW(section.GetString(), L"Register", 0, file.GetString()) != 0);
        module->SetUAC(account(ReadIni(section, L"UAC", file)));
        loaded.AddFileModule(module);
    }
    for (int k = 1;; ++k) {
        CString section;
        section.Format(L"Module%d", k);
        const CString moduleFile = ReadIni(section, L"File", file);
        if (moduleFile.IsEmpty())
            break;
        boost::intrusive_ptr<CLaunchModule> module(new CLaunchModule(QOR_HELPER_LAUNCH_MODULE_ID, nullptr));
        module->SetModuleFile(moduleFile);
        module->SetModulePath(ReadIni(section, L"Path", file));
        module->SetCMD(ReadIni(section, L"CMD", file));
        module->SetLaunchTime(ReadIni(section, L"LaunchTime", file));
        module->SetLaunchCondition(ReadIni(section, L"LaunchCondition", file));
        module->SetUAC(account(ReadIni(section, L"UAC", file)));
        loaded.AddLaunchModule(module);
    }
    // The lists are replaced as a whole (the modules keep their helper ids).
    application.ClearModules();
    for (int i = 0; i < loaded.GetNbFileModule(); ++i)
        application.AddFileModule(loaded.GetFileModule(i));
    for (int i = 0; i < loaded.GetNbLaunchModule(); ++i)
        application.AddLaunchModule(loaded.GetLaunchModule(i));
}
