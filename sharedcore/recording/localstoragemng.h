#pragma once
// CLocalStorageMng: recordings are written into local folders first and
// moved to their final (remote) storage afterwards.
//
// A local storage is a named set of local folders; every folder is bound to
// the remote storage of the same name (a CStoragePathMng over the final
// paths). Writers get a file name on a writable local folder (OpenFile);
// releasing it hands the file to StoreFile, which moves it on the manager's
// thread "LocalStorageMng"; a periodic scan moves whatever is still lying in
// the local folders.
//
// A move never loses a recording: the local file is deleted only after its
// copy at the destination was closed and read back with the same size and
// bytes. A move cut short (the process killed, the storage gone) leaves the
// local file in place; the next move writes the destination anew under the
// same name, so a recording ends up there exactly once. Files a writer still
// holds (its ".lock") are left alone; files copied but not deletable get a
// ".fordelete" marker and are deleted at a later visit without a new copy.
// Folders that a storage service serves itself (its "QorStorageFolder"
// usage marker) are never emptied.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "baselib/paths/qorpath.h"
#include "baselib/runtime/bool3.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/syncstate.h"
#include "baselib/runtime/timer.h"
#include "corevalues/services/folderusage.h"
#include "corevalues/services/observer.h"
#include "platform/collections.h"
#include "platform/sync.h"
#include "sharedcore/recording/storagepathmng.h"

class CFileAccess;
class CFileName2;

extern const CString sVideoLocalStorage;  // "Video"
extern const CString sAudioLocalStorage;  // "Audio"
extern const CString FOLDER_USAGE_LOCALSTORAGE;  // "ZunLocalFolder"
extern const CString FOLDER_USAGE_QORSTORAGE;    // "QorStorageFolder"

inline constexpr UINT MMID_STORE_LOCAL_FILE = 1400013;

class CLocalStorageMng : public CLogWriter, public CCommandTarget, public CObservable, public CObserver
{
public:
    struct storageDataFileMng {
        CString folder;
        CString fileName;
    };
    struct redundancyData {
        BOOL redundant = FALSE;
        DWORD testedAt = 0;
    };

    static CLocalStorageMng& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();
    // Proposed local folders: "<drive>/Brantis Data/LocalStorage/<sub>" on
    // every fixed drive but the system one, and the same under ProgramData
    // (first, or last with programDataLast).
    static BOOL GetDefaultTempPaths(CQorPathList& out, const CString& subFolder, BOOL programDataLast);
    // The folder key: lower case, '\\' for either separator, no trailing ones.
    static CString FolderKey(const CString& folder);
    // The folder of a local or network-share path; empty for other kinds.
    static CString FolderOf(const std::shared_ptr<CQorPath>& path);

    CQorError StartProcessingLocalStorage(DWORD scanPeriodMs);
    void StopProcessing(DWORD timeoutMs);

    BOOL SetLocalStorage(const CString& name, const CRecPathDataList& localPaths, const CRecPathDataList& remotePaths,
                         DWORD refreshPeriodMs);
    BOOL SetLocalStorage(const CString& name, const boost::intrusive_ptr<CStoragePathMng>& localManager,
                         const CRecPathDataList& remotePaths, DWORD refreshPeriodMs);
    BOOL SetRemoteStorage(const CString& name, const CString& folder, const CRecPathDataList& remotePaths,
                          DWORD refreshPeriodMs);
    BOOL SetVideoStorage(const CString& remotePaths, DWORD refreshPeriodMs);
    BOOL GetLocalStorage(const CString& name, CRecPathDataList& local, CRecPathDataList& remote);
    BOOL GetLocalStorage(const CString& name, CQorPathList& local, CQorPathList& remote);

    // A new name with one reference (the caller adopts it), or null.
    CFileName2* OpenFile(const CString& name, const CString& fileName, BOOL forWriting);
    // Moves the file on the manager's thread; without one, at once here.
    BOOL3 StoreFile(const CString& folder, const CString& relativeName);

    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override;
    using CObserver::ProcessNotification;

    // Whether a copy is read back and compared before the local file goes
    // (the size is always compared). On by default.
    void SetVerifyReadBack(BOOL verify) { m_verifyReadBack = verify; }
    BOOL IsRunning() const { return m_runState.Is(CSyncState::SyncStarted) || m_runState.Is(CSyncState::SyncProcessing); }

    static constexpr int kFilesPerScan = 100;
    static constexpr DWORD kCopyChunk = 1048576;

protected:
    CLocalStorageMng();
    ~CLocalStorageMng() override;

    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    boost::intrusive_ptr<CStoragePathMng> GetLocalStorage(const CString& name);
    boost::intrusive_ptr<CStoragePathMng> GetRemoteStorage(const CString& folder);
    BOOL GetRemoteStorage(const CString& folder, CRecPathDataList& out);
    void GetLocalStorages(CStringArray& out);
    void RemoveLocalPath(const CString& name, const std::shared_ptr<CQorPath>& path);

public:
    // The working half; public so that a test or a tool can drive one step.
    BOOL3 storeFile(const CString& folder, const CString& relativeName);
    BOOL3 processFile(const CString& folder, const CString& subFolder, const CString& fileName,
                      const boost::intrusive_ptr<CStoragePathMng>& remote);
    int processLocalStorages(const CString& root, const CString& subFolder,
                             const boost::intrusive_ptr<CStoragePathMng>& remote, int limit, int& removable);
    int scanLocalStorages(int limit);
    BOOL GetRedundantStatus(const CString& folder);
    BOOL CheckRedundantStatus(const CString& folder, const boost::intrusive_ptr<CStoragePathMng>& remote);
    DWORD GetScanPeriod() const { return m_scanPeriod; }
    // The period the scan timer was last armed with (0 when not armed).
    DWORD GetArmedPeriod() const { return m_armedPeriod.load(); }

protected:
    void startScanTimer(DWORD periodMs);
    void stopScanTimer();

private:
    // The destination holds the whole file: its size and (when asked) bytes.
    BOOL VerifyCopy(CFileAccess& local, const std::shared_ptr<CQorPath>& copyPath, const CString& copyName,
                    LONGLONG size, const CString& remoteName);
    void Log(const wchar_t* function, DWORD level, const CString& line) const;
    boost::intrusive_ptr<CStoragePathMng> NewManager(DWORD period, CCommandProcessorBase* processor);

    static CLocalStorageMng* m_pInstance;
    static std::mutex m_csInstance;

    CSyncState m_runState;
    BOOL m_ownProcessor = FALSE;
    mutable std::recursive_mutex m_lock;
    boost::intrusive_ptr<CTimer> m_scanTimer;
    DWORD m_scanPeriod = 5000;
    std::atomic<DWORD> m_armedPeriod{0};
    using ManagerMap = std::map<std::wstring, boost::intrusive_ptr<CStoragePathMng>>;
    ManagerMap m_remoteByName;
    ManagerMap m_localByName;
    ManagerMap m_remoteByFolder;  // by folder key
    // The folder as configured, by folder key: the scan walks this text,
    // since the key's lower case names another folder on a case-sensitive
    // disk.
    std::map<std::wstring, CString> m_folderNames;
    std::map<std::wstring, std::shared_ptr<CFolderUsage>> m_folderUsage;
    boost::intrusive_ptr<CCommandProcessor> m_pathProcessor;
    DWORD m_lastPurge = 0;
    std::map<std::wstring, redundancyData> m_redundancy;
    BOOL m_verifyReadBack = TRUE;
};
