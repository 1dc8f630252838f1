#include "sharedcore/recording/localstoragemng.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/sysinfo/qorcominitializer.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/filelock.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "sharedcore/recording/filenamelocalstorable.h"

const CString sVideoLocalStorage = L"Video";
const CString sAudioLocalStorage = L"Audio";
const CString FOLDER_USAGE_LOCALSTORAGE = L"ZunLocalFolder";
const CString FOLDER_USAGE_QORSTORAGE = L"QorStorageFolder";

CLocalStorageMng* CLocalStorageMng::m_pInstance = nullptr;
std::mutex CLocalStorageMng::m_csInstance;

namespace {

namespace fs = std::filesystem;

const wchar_t kDeleteMarkerExt[] = L".fordelete";
const wchar_t kLocalStorageFolder[] = L"Brantis Data\\LocalStorage";
constexpr int kMaxFolderParts = 30;
constexpr DWORD kRedundancyTrustMs = 60000;
constexpr DWORD kRedundancyPurgeMs = 60000;
constexpr DWORD kRedundancyKeepMs = 600000;

CString Extension(const CString& name)
{
    int slash = name.ReverseFind(L'\\');
    const int other = name.ReverseFind(L'/');
    if (other > slash)
        slash = other;
    const int dot = name.ReverseFind(L'.');
    return dot > slash ? name.Mid(dot) : CString();
}

bool IsSkippedName(const CString& name)
{
    const CString ext = Extension(name);
    return ext.CompareNoCase(CFileLocker::GetFileExt()) == 0 || ext.CompareNoCase(CFolderUsage::GetFileExt()) == 0 ||
           ext.CompareNoCase(kDeleteMarkerExt) == 0 || ext.CompareNoCase(FILE_EXTENSION_TMP) == 0;
}

std::optional<fs::path> NativeFolder(const CString& folder)
{
    std::optional<std::wstring> native = platform::ToNativePath(folder.GetView());
    if (!native)
        return std::nullopt;
    return fs::path(platform::WideToUtf8(*native));
}

// Whether one calendar day (the same local clock time on the next day) has
// passed since the folder last changed.
bool IsOlderThanADay(const fs::path& folder)
{
    std::error_code error;
    const fs::file_time_type changed = fs::last_write_time(folder, error);
    if (error)
        return false;
    const std::time_t at =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(changed));
    std::tm local{};
    ::localtime_r(&at, &local);
    local.tm_mday += 1;
    local.tm_isdst = -1;
    const std::time_t dayLater = std::mktime(&local);
    return dayLater <= std::time(nullptr);
}

int CountFolderParts(const CString& folder)
{
    CString pretty = CUtils::PathMakeFolderPretty(folder);
    pretty.Replace(L'/', L'\\');
    CStringArray parts;
    return CUtils::SplitString(pretty, CString(L"\\"), parts, FALSE);
}

// The copy buffer of the moving thread: one per thread, never per file.
std::vector<BYTE>& CopyBuffer()
{
    thread_local std::vector<BYTE> buffer(CLocalStorageMng::kCopyChunk);
    return buffer;
}

thread_local std::vector<BYTE> t_verifyBuffer;

}  // namespace

// ---- singleton

CLocalStorageMng& CLocalStorageMng::GetInstance()
{
    if (CLocalStorageMng* instance = m_pInstance)
        return *instance;
    std::lock_guard guard(m_csInstance);
    if (!m_pInstance) {
        m_pInstance = new CLocalStorageMng();
        intrusive_ptr_add_ref(static_cast<CCommandTarget*>(m_pInstance));
        std::atexit(&CLocalStorageMng::DestroySingleton);
    }
    return *m_pInstance;
}

BOOL CLocalStorageMng::IsCreated()
{
    std::lock_guard guard(m_csInstance);
    return m_pInstance ? TRUE : FALSE;
}

void CLocalStorageMng::DestroySingleton()
{
    CLocalStorageMng* instance = nullptr;
    {
        std::lock_guard guard(m_csInstance);
        instance = m_pInstance;
        m_pInstance = nullptr;
    }
    if (instance)
        intrusive_ptr_release(static_cast<CCommandTarget*>(instance));
}

CLocalStorageMng::CLocalStorageMng() { SetLogWriterName(L"CLocalStorageMng"); }

CLocalStorageMng::~CLocalStorageMng() { StopQorTimer(m_scanTimer, true); }

void CLocalStorageMng::Log(const wchar_t* function, DWORD level, const CString& line) const
{
    LogDirect(function, level, line);
}

CString CLocalStorageMng::FolderKey(const CString& folder)
{
    CString key = folder;
    key.MakeLower();
    // Either separator names the same folder.
    key.Replace(L'/', L'\\');
    key.TrimRight(L"\\");
    return key;
}

CString CLocalStorageMng::FolderOf(const std::shared_ptr<CQorPath>& path)
{
    if (!path)
        return CString();
    if (path->GetPathType() != CQorPath::PT_LOCAL && path->GetPathType() != CQorPath::PT_NETWORK)
        return CString();
    const auto* local = dynamic_cast<const CLocalPath*>(path.get());
    return local ? local->GetPath() : CString();
}

// ---- configuration

boost::intrusive_ptr<CStoragePathMng> CLocalStorageMng::NewManager(DWORD period, CCommandProcessorBase* processor)
{
    boost::intrusive_ptr<CStoragePathMng> manager(new CStoragePathMng(period));
    manager->AddObserver(this);
    manager->SetCommandProcessor(processor);
    return manager;
}

boost::intrusive_ptr<CStoragePathMng> CLocalStorageMng::GetLocalStorage(const CString& name)
{
    std::lock_guard guard(m_lock);
    auto found = m_localByName.find(std::wstring(name.GetString()));
    return found == m_localByName.end() ? nullptr : found->second;
}

boost::intrusive_ptr<CStoragePathMng> CLocalStorageMng::GetRemoteStorage(const CString& folder)
{
    std::lock_guard guard(m_lock);
    auto found = m_remoteByFolder.find(std::wstring(FolderKey(folder).GetString()));
    return found == m_remoteByFolder.end() ? nullptr : found->second;
}

BOOL CLocalStorageMng::GetRemoteStorage(const CString& folder, CRecPathDataList& out)
{
    boost::intrusive_ptr<CStoragePathMng> remote = GetRemoteStorage(folder);
    if (!remote)
        return FALSE;
    CRecPathDataArray records;
    remote->GetAllPaths(records);
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        bool known = false;
        for (INT_PTR j = 0; j < out.GetSize() && !known; ++j)
            known = CQorPathUtil::SamePath(out[j].GetPath(), records[i].GetPath()) != 0;
        if (!known)
            out.Add(records[i]);
    }
    return TRUE;
}

void CLocalStorageMng::GetLocalStorages(CStringArray& out)
{
    out.RemoveAll();
    std::lock_guard guard(m_lock);
    for (const auto& entry : m_remoteByFolder) {
        auto name = m_folderNames.find(entry.first);
        out.Add(name != m_folderNames.end() ? name->second : CString(entry.first.c_str()));
    }
}

BOOL CLocalStorageMng::SetRemoteStorage(const CString& name, const CString& folder,
                                        const CRecPathDataList& remotePaths, DWORD refreshPeriodMs)
{
    if (name.IsEmpty())
        return FALSE;
    const CString key = FolderKey(folder);
    if (!key.IsEmpty())
        CUtils::EnsureDirectoryPathForEveryone(folder);
    boost::intrusive_ptr<CStoragePathMng> target;
    {
        std::lock_guard guard(m_lock);
        const std::wstring folderKey(key.GetString());
        auto bound = key.IsEmpty() ? m_remoteByFolder.end() : m_remoteByFolder.find(folderKey);
        if (bound != m_remoteByFolder.end()) {
            target = bound->second;
        } else {
            auto named = m_remoteByName.find(std::wstring(name.GetString()));
            if (named != m_remoteByName.end()) {
                target = named->second;
            } else {
                target = NewManager(refreshPeriodMs, m_pathProcessor.get());
                m_remoteByName[std::wstring(name.GetString())] = target;
            }
            if (!key.IsEmpty()) {
                m_remoteByFolder[folderKey] = target;
                m_folderNames[folderKey] = folder;
                // The marker is made in the folder as given: the key is lower
                // case, which names another folder on a case-sensitive disk.
                m_folderUsage[folderKey] = std::make_shared<CFolderUsage>(FOLDER_USAGE_LOCALSTORAGE, folder, TRUE);
            }
        }
    }
    target->InternalSetPaths(remotePaths, 0, 1);
    target->PostCommand(MMID_STORAGE_REFRESH_PATHS, nullptr);
    return TRUE;
}

BOOL CLocalStorageMng::SetLocalStorage(const CString& name, const boost::intrusive_ptr<CStoragePathMng>& localManager,
                                       const CRecPathDataList& remotePaths, DWORD refreshPeriodMs)
{
    if (!localManager || name.IsEmpty())
        return FALSE;
    CQorPathList paths;
    localManager->GetAllPaths(paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        const CString folder = FolderOf(paths[i]);
        if (!paths[i] || (paths[i]->GetPathType() != CQorPath::PT_LOCAL &&
                          paths[i]->GetPathType() != CQorPath::PT_NETWORK))
            return FALSE;
        SetRemoteStorage(name, folder, remotePaths, refreshPeriodMs);
    }
    std::lock_guard guard(m_lock);
    m_localByName[std::wstring(name.GetString())] = localManager;
    return TRUE;
}

BOOL CLocalStorageMng::SetLocalStorage(const CString& name, const CRecPathDataList& localPaths,
                                       const CRecPathDataList& remotePaths, DWORD refreshPeriodMs)
{
    std::lock_guard guard(m_lock);
    boost::intrusive_ptr<CStoragePathMng> local = GetLocalStorage(name);
    if (!local)
        local = NewManager(0, GetCommandProcessor());
    CQorPathList before;
    local->GetAllPaths(before);
    local->InternalSetPaths(localPaths, 0, 1);
    local->PostCommand(MMID_STORAGE_REFRESH_PATHS, nullptr);
    CQorPathList after;
    local->GetAllPaths(after);
    for (INT_PTR i = 0; i < before.GetSize(); ++i) {
        bool kept = false;
        for (INT_PTR j = 0; j < after.GetSize() && !kept; ++j)
            kept = CQorPathUtil::SamePath(before[i], after[j]) != 0;
        if (!kept)
            RemoveLocalPath(name, before[i]);
    }
    return SetLocalStorage(name, local, remotePaths, refreshPeriodMs);
}

void CLocalStorageMng::RemoveLocalPath(const CString& name, const std::shared_ptr<CQorPath>& path)
{
    std::lock_guard guard(m_lock);
    for (const auto& entry : m_localByName) {
        if (entry.first == name.GetString())
            continue;
        CQorPathList paths;
        entry.second->GetAllPaths(paths);
        for (INT_PTR i = 0; i < paths.GetSize(); ++i)
            if (CQorPathUtil::SamePath(paths[i], path))
                return;
    }
    const std::wstring key(FolderKey(FolderOf(path)).GetString());
    auto bound = m_remoteByFolder.find(key);
    if (bound != m_remoteByFolder.end()) {
        bound->second->Stop();
        m_remoteByFolder.erase(bound);
    }
    m_folderNames.erase(key);
    m_folderUsage.erase(key);
}

BOOL CLocalStorageMng::SetVideoStorage(const CString& remotePaths, DWORD refreshPeriodMs)
{
    CRecPathDataArray remote;
    remote.SetPaths(remotePaths, CString());
    CQorPathList defaults;
    GetDefaultTempPaths(defaults, sVideoLocalStorage, FALSE);
    CRecPathDataArray local;
    local.Append(defaults);
    return SetLocalStorage(sVideoLocalStorage, local, remote, refreshPeriodMs);
}

BOOL CLocalStorageMng::GetLocalStorage(const CString& name, CRecPathDataList& local, CRecPathDataList& remote)
{
    boost::intrusive_ptr<CStoragePathMng> manager = GetLocalStorage(name);
    if (!manager)
        return FALSE;
    manager->GetAllPaths(local);
    for (INT_PTR i = 0; i < local.GetSize(); ++i)
        if (local[i].GetPath())
            GetRemoteStorage(FolderOf(local[i].GetPath()), remote);
    return TRUE;
}

BOOL CLocalStorageMng::GetLocalStorage(const CString& name, CQorPathList& local, CQorPathList& remote)
{
    CRecPathDataArray localRecords;
    CRecPathDataArray remoteRecords;
    if (!GetLocalStorage(name, localRecords, remoteRecords))
        return FALSE;
    for (INT_PTR i = 0; i < localRecords.GetSize(); ++i)
        local.Add(localRecords[i].GetPath());
    for (INT_PTR i = 0; i < remoteRecords.GetSize(); ++i)
        remote.Add(remoteRecords[i].GetPath());
    return TRUE;
}

BOOL CLocalStorageMng::GetDefaultTempPaths(CQorPathList& out, const CString& subFolder, BOOL programDataLast)
{
    // Local disks here have no drive letters: the one proposed folder is the
    // one under ProgramData.
    const CString programData = CUtils::ShellExpandEnvironment(L"%ProgramData%");
    if (programData.IsEmpty())
        return TRUE;
    auto path = std::make_shared<CLocalPath>(
        CUtils::PathCombineW(CUtils::PathCombineW(programData, kLocalStorageFolder), subFolder));
    if (programDataLast)
        out.Add(path);
    else
        out.InsertAt(0, path);
    return TRUE;
}

// ---- writing and handing over

CFileName2* CLocalStorageMng::OpenFile(const CString& name, const CString& fileName, BOOL forWriting)
{
    boost::intrusive_ptr<CStoragePathMng> local = GetLocalStorage(name);
    if (!local)
        return nullptr;
    CQorPathList accessible;
    local->GetAccesiblePaths(accessible, forWriting);
    CFileName2* result = nullptr;
    if (accessible.GetSize() > 0) {
        result = new CFileNameLocalStorable(accessible[0], fileName);
    } else {
        CQorPathList all;
        local->GetAllPaths(all);
        for (INT_PTR i = 0; i < all.GetSize() && !result; ++i) {
            boost::intrusive_ptr<CStoragePathMng> remote = GetRemoteStorage(FolderOf(all[i]));
            if (!remote)
                continue;
            CQorPathList remotePaths;
            remote->GetAccesiblePaths(remotePaths, forWriting);
            if (remotePaths.GetSize() > 0)
                result = new CFileName2(remotePaths[0], fileName);
        }
    }
    if (result)
        intrusive_ptr_add_ref(result);
    return result;
}

BOOL3 CLocalStorageMng::StoreFile(const CString& folder, const CString& relativeName)
{
    auto* payload = new CGenericDataT<storageDataFileMng>(storageDataFileMng{folder, relativeName});
    if (PostCommand(MMID_STORE_LOCAL_FILE, payload))
        return bool3_true;
    return storeFile(folder, relativeName);
}

BOOL CLocalStorageMng::ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command)
{
    return NotifyObservers(command);
}

// ---- start and stop

CQorError CLocalStorageMng::StartProcessingLocalStorage(DWORD scanPeriodMs)
{
    const wchar_t* const function = L"CLocalStorageMng::StartProcessingLocalStorage";
    Log(function, 1, L"---");
    if (!m_runState.Starting())
        return CQorError(EC_InitFailed);
    m_scanPeriod = scanPeriodMs;
    m_ownProcessor = TRUE;
    CString line;
    boost::intrusive_ptr<CCommandProcessor> own(new CCommandProcessor(0, L"LocalStorageMng", 0xFFFFFFFF, 0));
    CQorError result = own->StartProcessor(2000);
    if (result.IsFailed()) {
        Log(function, 1, L"Cannot start LocalStorageMng processor");
        return result;
    }
    line.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u", own->GetThreadName().GetString(),
                own->GetThreadID());
    Log(function, 8, line);
    SetCommandProcessor(own);

    boost::intrusive_ptr<CCommandProcessor> paths(
        new CCommandProcessor(0, L"LocalStorageMng->StoragePathMng", 0xFFFFFFFF, 0));
    m_pathProcessor = paths;
    result = paths->StartProcessor(2000);
    if (result.IsFailed()) {
        Log(function, 1, L"Cannot start LocalStorageMng->StoragePathMng processor");
        return result;
    }
    line.Format(L"CommandProcessor Started: Name '%s', ThreadID: %u", paths->GetThreadName().GetString(),
                paths->GetThreadID());
    Log(function, 8, line);
    {
        std::lock_guard guard(m_lock);
        for (auto& entry : m_remoteByName)
            entry.second->SetCommandProcessor(m_pathProcessor);
        for (auto& entry : m_localByName)
            entry.second->SetCommandProcessor(GetCommandProcessor());
        for (auto& entry : m_remoteByFolder)
            entry.second->SetCommandProcessor(m_pathProcessor);
    }
    m_runState.Start();
    startScanTimer(m_scanPeriod);
    return CQorErrorOKClass();
}

void CLocalStorageMng::StopProcessing(DWORD timeoutMs)
{
    Log(L"CLocalStorageMng::StopProcessing", 1, L"----");
    BOOL stopped = m_runState.Stop();
    stopScanTimer();
    const DWORD start = ::GetTickCount();
    for (;;) {
        BOOL all = TRUE;
        {
            std::lock_guard guard(m_lock);
            for (auto& entry : m_remoteByName)
                if (!entry.second->Stop())
                    all = FALSE;
            for (auto& entry : m_localByName)
                if (!entry.second->Stop())
                    all = FALSE;
        }
        stopped = m_runState.Stop();
        if (::GetTickCount() - start >= timeoutMs || (stopped && all))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard guard(m_lock);
        for (ManagerMap* map : {&m_remoteByFolder, &m_remoteByName, &m_localByName}) {
            for (auto& entry : *map)
                entry.second->Stop();
            map->clear();
        }
        m_folderUsage.clear();
        m_folderNames.clear();
    }
    if (m_ownProcessor) {
        if (CCommandProcessorBase* own = GetCommandProcessor())
            own->StopProcessor(2000);
        m_ownProcessor = FALSE;
    }
    SetCommandProcessor(nullptr);
    if (m_pathProcessor) {
        m_pathProcessor->StopProcessor(5000);
        m_pathProcessor.reset();
    }
    // A start that failed half way leaves the state starting; stopping
    // always ends stopped.
    m_runState.Stop();
    SetWriterLog(nullptr);
}

// ---- scan

void CLocalStorageMng::startScanTimer(DWORD periodMs)
{
    stopScanTimer();
    const DWORD period = periodMs ? periodMs : m_scanPeriod;
    if (GetCommandProcessor() && m_runState.Is(CSyncState::SyncStarted)) {
        m_armedPeriod = period;
        StartQorTimer(m_scanTimer, period, 0, this, 0);
    }
}

void CLocalStorageMng::stopScanTimer()
{
    m_armedPeriod = 0;
    StopQorTimer(m_scanTimer, true);
}

BOOL CLocalStorageMng::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    if (command->GetCommandID() == MMID_TIMER_ELLAPSED) {
        if (command->GetCommandData() == m_scanTimer.get() && m_scanTimer) {
            stopScanTimer();
            const int moved = scanLocalStorages(kFilesPerScan);
            startScanTimer(moved == kFilesPerScan ? m_scanPeriod / 5 : m_scanPeriod);
        }
    } else if (command->GetCommandID() == MMID_STORE_LOCAL_FILE) {
        if (auto* data = dynamic_cast<CGenericDataT<storageDataFileMng>*>(command->GetCommandData()))
            storeFile(data->m_data.folder, data->m_data.fileName);
    }
    return TRUE;
}

int CLocalStorageMng::scanLocalStorages(int limit)
{
    CSetBackgroundPriority background;
    CStringArray folders;
    GetLocalStorages(folders);
    int moved = 0;
    for (INT_PTR i = 0; i < folders.GetSize() && moved <= limit; ++i) {
        if (!m_runState.ProcessIn())
            break;
        if (boost::intrusive_ptr<CStoragePathMng> remote = GetRemoteStorage(folders[i])) {
            int scratch = 0;
            moved += processLocalStorages(folders[i], CString(), remote, limit - moved, scratch);
        }
        if (!m_runState.ProcessOut())
            break;
    }
    return moved;
}

int CLocalStorageMng::processLocalStorages(const CString& root, const CString& subFolder,
                                           const boost::intrusive_ptr<CStoragePathMng>& remote, int limit,
                                           int& removable)
{
    const wchar_t* const function = L"CLocalStorageMng::processLocalStorages";
    if (!remote || limit < 1)
        return 0;
    const CString folder = subFolder.IsEmpty() ? root : CUtils::PathCombineW(root, subFolder);
    CString line;
    const int parts = CountFolderParts(folder);
    if (parts > kMaxFolderParts) {
        line.Format(L"Path too long '%s' -it has %d subfolders", folder.GetString(), parts);
        Log(function, 4, line);
        return 0;
    }
    if (GetRedundantStatus(folder)) {
        line.Format(L"consider still redundant path: '%s'", folder.GetString());
        Log(function, 8, line);
        return 0;
    }
    std::optional<fs::path> native = NativeFolder(folder);
    std::error_code error;
    fs::directory_iterator it;
    if (native)
        it = fs::directory_iterator(*native, error);
    if (!native || error) {
        // ERROR_PATH_NOT_FOUND for a missing or unreachable folder, else
        // ERROR_ACCESS_DENIED.
        const DWORD code = (!error || error.value() == ENOENT) ? 3 : 5;
        line.Format(L"Cannot find files in folder '%s' error: %s", folder.GetString(),
                    CQorError(code).GetDisplayName().GetString());
        Log(function, 4, line);
        return 0;
    }
    const bool old = IsOlderThanADay(*native);
    CStringArray files;
    CStringArray folders;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        const CString name(platform::Utf8ToWide(it->path().filename().string()).c_str());
        if (IsSkippedName(name))
            continue;
        std::error_code typeError;
        if (it->is_directory(typeError) && !it->is_symlink(typeError))
            folders.Add(name);
        else
            files.Add(name);
    }
    if ((files.GetSize() > 0 || folders.GetSize() > 0) && CheckRedundantStatus(folder, remote)) {
        line.Format(L"Found redundant path: '%s'", folder.GetString());
        Log(function, 2, line);
        return 0;
    }
    int moved = 0;
    for (INT_PTR i = 0; i < files.GetSize() && moved <= limit; ++i) {
        const BOOL3 result = processFile(root, subFolder, files[i], remote);
        if (result == bool3_true)
            ++moved;
        else if (result == bool3_undefined)
            return moved;
    }
    BOOL allRemovable = TRUE;
    for (INT_PTR i = 0; i < folders.GetSize() && moved <= limit; ++i) {
        const CString child = subFolder.IsEmpty() ? folders[i] : CUtils::PathCombineW(subFolder, folders[i]);
        int childRemovable = 0;
        moved += processLocalStorages(root, child, remote, limit - moved, childRemovable);
        allRemovable = allRemovable && childRemovable;
        if (childRemovable) {
            const CString target = CUtils::PathCombineW(root, child);
            line.Format(L"try remove folder '%s' ", target.GetString());
            Log(function, 1, line);
            CUtils::DeleteFolder(target);
        }
    }
    removable = old && files.GetSize() == 0 && allRemovable ? TRUE : FALSE;
    return moved;
}

BOOL3 CLocalStorageMng::storeFile(const CString& folder, const CString& relativeName)
{
    boost::intrusive_ptr<CStoragePathMng> remote = GetRemoteStorage(folder);
    if (!remote)
        return bool3_false;
    int split = relativeName.ReverseFind(L'\\');
    const int slash = relativeName.ReverseFind(L'/');
    if (slash > split)
        split = slash;
    if (split > 0)
        return processFile(folder, relativeName.Left(split), relativeName.Mid(split + 1), remote);
    return processFile(folder, CString(), relativeName, remote);
}

BOOL3 CLocalStorageMng::processFile(const CString& folder, const CString& subFolder, const CString& fileName,
                                    const boost::intrusive_ptr<CStoragePathMng>& remote)
{
    const wchar_t* const function = L"CLocalStorageMng::processFile";
    const CString localName =
        CUtils::PathCombineW(subFolder.IsEmpty() ? folder : CUtils::PathCombineW(folder, subFolder), fileName);
    if (Extension(localName).CompareNoCase(kDeleteMarkerExt) == 0)
        return bool3_false;
    CFileLocker reader(localName, 0, CFileLocker::SHARE_READ, TRUE);
    if (!reader.HasLock())
        return bool3_false;
    CString line;
    const CString marker = localName + kDeleteMarkerExt;
    if (CUtils::CheckFileExists(marker)) {
        // Copied and verified earlier; only the deletion is outstanding.
        line.Format(L"File '%s' is marked for delete. Try to delete...", localName.GetString());
        Log(function, 1, line);
        if (CUtils::DeleteFileW(localName) || !CUtils::CheckFileExists(localName)) {
            line.Format(L"Succes deleting '%s'", localName.GetString());
            Log(function, 1, line);
            CUtils::DeleteFileW(marker);
        }
        return bool3_true;
    }

    const COpenFileParams params(nullptr, 10000, 0);
    CFileAccess local;
    CQorError result = local.Open(localName, CFile::modeRead | CFile::shareExclusive, params);
    if (result.IsFailed()) {
        const DWORD code = result.GetSCode();
        if (!(result.IsWin32() && (code == 32 || code == 2))) {
            line.Format(L"Cannot open local '%s' error: %s", localName.GetString(), result.GetDisplayName().GetString());
            Log(function, 4, line);
        }
        return bool3_false;
    }
    line.Format(L"Try process: %s", localName.GetString());
    Log(function, 8, line);

    // A relative name never starts with a separator: paths refuse those.
    const CString remoteName = subFolder.IsEmpty() ? fileName : subFolder + L"\\" + fileName;
    auto multi = std::make_shared<CMultiPath>(remote);
    boost::intrusive_ptr<CFileName2> target(new CFileName2(multi, remoteName));
    std::shared_ptr<CQorFile> remoteFile;
    result = target->OpenFile(remoteFile, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, params);
    if (result.IsFailed() || !remoteFile) {
        line.Format(L"Cannot open remote '%s' error: %s", remoteName.GetString(), result.GetDisplayName().GetString());
        Log(function, 4, line);
        return bool3_undefined;
    }

    BOOL3 moved = bool3_true;
    LONGLONG size = 0;
    local.GetFileSize(size);
    std::vector<BYTE>& buffer = CopyBuffer();
    for (LONGLONG remaining = size; remaining > 0 && moved == bool3_true;) {
        const DWORD wanted = static_cast<DWORD>(std::min<LONGLONG>(remaining, kCopyChunk));
        DWORD read = 0;
        result = local.Read(buffer.data(), wanted, read);
        if (result.IsFailed() || read < wanted) {
            line.Format(L"Fail reading '%s' error: %s", localName.GetString(), result.GetDisplayName().GetString());
            Log(function, 4, line);
            moved = bool3_false;
            break;
        }
        DWORD written = 0;
        result = remoteFile->Write(buffer.data(), read, &written);
        if (result.IsFailed() || written != read) {
            line.Format(L"Fail copying '%s' to '%s' error: %s", localName.GetString(), remoteName.GetString(),
                        result.GetDisplayName().GetString());
            Log(function, 4, line);
            moved = bool3_undefined;
            break;
        }
        remaining -= read;
    }
    if (moved == bool3_true) {
        CFileStatus status;
        result = local.GetFileStatus(status);
        if (result.IsFailed()) {
            line.Format(L"Fail GetFileStatus '%s' error: %s", local.GetRealFilePath().GetString(),
                        result.GetDisplayName().GetString());
            Log(function, 4, line);
        } else if ((result = remoteFile->SetFileStatus(status)).IsFailed()) {
            line.Format(L"Fail SetFileStatus '%s' error: %s", remoteFile->GetRealFilePath().GetString(),
                        result.GetDisplayName().GetString());
            Log(function, 4, line);
        }
        FILETIME lastWrite{};
        result = local.GetFileLastWriteTime(lastWrite);
        if (result.IsFailed()) {
            line.Format(L"Fail GetFileLastWriteTime '%s' error: %s", local.GetRealFilePath().GetString(),
                        result.GetDisplayName().GetString());
            Log(function, 4, line);
        } else if ((result = remoteFile->SetFileLastWriteTime(lastWrite)).IsFailed()) {
            line.Format(L"Fail SetFileLastWriteTime '%s' error: %s", remoteFile->GetRealFilePath().GetString(),
                        result.GetDisplayName().GetString());
            Log(function, 4, line);
        }
    }
    // Where the copy really is: the file knows its own path and name (a
    // name opened through a path may end up relative to another root).
    std::shared_ptr<CQorPath> copyPath = remoteFile->GetQorPath();
    CString copyName = remoteFile->GetFileNameRelative();
    if (!copyPath || copyName.IsEmpty()) {
        copyPath = target->GetPath();
        copyName = target->GetFileNameRelative();
    }
    // The copy counts only once the destination took all of it: a close
    // that fails (a cloud upload refused, a share gone) keeps the original.
    const CQorError closed = remoteFile->CloseFile(0);
    remoteFile.reset();
    if (moved == bool3_true && closed.IsFailed()) {
        line.Format(L"Fail copying '%s' to '%s' error: %s", localName.GetString(), remoteName.GetString(),
                    closed.GetDisplayName().GetString());
        Log(function, 4, line);
        moved = bool3_undefined;
    }
    if (moved == bool3_true && !VerifyCopy(local, copyPath, copyName, size, remoteName))
        moved = bool3_undefined;
    local.CloseFile(0);
    if (moved != bool3_true)
        return moved;

    if (CUtils::DeleteFileW(localName)) {
        line.Format(L"Succes deleting '%s'", localName.GetString());
        Log(function, 1, line);
        return moved;
    }
    line.Format(L"Fail deleting '%s' error: %s", localName.GetString(),
                CQorError(static_cast<DWORD>(::GetLastError())).GetDisplayName().GetString());
    Log(function, 4, line);
    CSecurityAttributes everyone;
    everyone.InitializeSecurityAttributesForEveryone();
    CFileAccess markerFile;
    result = markerFile.Open(marker,
                             CFile::modeReadWrite | CFile::shareDenyWrite | CFile::modeCreate | CFile::osSequentialScan,
                             COpenFileParams(everyone.GetSecurityAttributes(), 10000, 0));
    if (result.IsSuccess()) {
        markerFile.CloseFile(0);
        line.Format(L"Succes creating '%s'", marker.GetString());
        Log(function, 1, line);
    } else {
        line.Format(L"Fail creating '%s' error: %s", marker.GetString(), result.GetDisplayName().GetString());
        Log(function, 4, line);
    }
    return moved;
}

BOOL CLocalStorageMng::VerifyCopy(CFileAccess& local, const std::shared_ptr<CQorPath>& copyPath,
                                  const CString& copyName, LONGLONG size, const CString& remoteName)
{
    const wchar_t* const function = L"CLocalStorageMng::processFile";
    CString line;
    std::shared_ptr<CQorFile> copy;
    CQorError result = copyPath ? copyPath->OpenPathFile(copy, copyName, CFile::modeRead | CFile::shareDenyNone,
                                                         COpenFileParams(nullptr, 10000, 0))
                                : CQorError(EC_NotInit);
    LONGLONG copied = -1;
    if (result.IsSuccess() && copy)
        result = copy->GetFileSize(copied);
    if (result.IsFailed() || copied != size) {
        line.Format(L"Copy of '%s' not complete (%lld of %lld bytes) error: %s", remoteName.GetString(), copied, size,
                    result.GetDisplayName().GetString());
        Log(function, 4, line);
        if (copy)
            copy->CloseFile(0);
        return FALSE;
    }
    BOOL same = TRUE;
    if (m_verifyReadBack && size > 0) {
        local.SetFilePointer(0, CQorFile::FileBegin, nullptr);
        std::vector<BYTE>& mine = CopyBuffer();
        t_verifyBuffer.resize(kCopyChunk);
        for (LONGLONG remaining = size; remaining > 0 && same;) {
            const DWORD wanted = static_cast<DWORD>(std::min<LONGLONG>(remaining, kCopyChunk));
            DWORD a = 0;
            DWORD b = 0;
            if (local.Read(mine.data(), wanted, a).IsFailed() ||
                copy->Read(t_verifyBuffer.data(), wanted, b).IsFailed() || a != wanted || b != wanted ||
                std::memcmp(mine.data(), t_verifyBuffer.data(), wanted) != 0)
                same = FALSE;
            remaining -= wanted;
        }
        if (!same) {
            line.Format(L"Copy of '%s' differs from the original", remoteName.GetString());
            Log(function, 4, line);
        }
    }
    copy->CloseFile(0);
    return same;
}

// ---- redundancy

BOOL CLocalStorageMng::CheckRedundantStatus(const CString& folder,
                                            const boost::intrusive_ptr<CStoragePathMng>& /*remote*/)
{
    const BOOL redundant = CFolderUsage::IsFolderUsedBy(folder, FOLDER_USAGE_QORSTORAGE);
    m_redundancy[std::wstring(folder.GetString())] = redundancyData{redundant, ::GetTickCount()};
    if (!redundant)
        return FALSE;
    CString line;
    line.Format(L"Found redundant path: '%s'", folder.GetString());
    Log(L"CLocalStorageMng::CheckRedundantStatus", 2, line);
    return TRUE;
}

BOOL CLocalStorageMng::GetRedundantStatus(const CString& folder)
{
    const DWORD now = ::GetTickCount();
    if (now - m_lastPurge > kRedundancyPurgeMs) {
        for (auto it = m_redundancy.begin(); it != m_redundancy.end();) {
            if (now - it->second.testedAt > kRedundancyKeepMs)
                it = m_redundancy.erase(it);
            else
                ++it;
        }
        m_lastPurge = now;
    }
    auto found = m_redundancy.find(std::wstring(folder.GetString()));
    if (found == m_redundancy.end() || !found->second.redundant || now - found->second.testedAt >= kRedundancyTrustMs)
        return FALSE;
    CString line;
    line.Format(L"consider still redundant path: '%s'", folder.GetString());
    Log(L"CLocalStorageMng::GetRedundantStatus", 8, line);
    return TRUE;
}
