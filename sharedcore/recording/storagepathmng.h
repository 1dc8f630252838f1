#pragma once
// CStoragePathMng keeps an ordered list of storage paths fresh: on its
// command processor it checks every path on the path check pool, one pass
// after another with the refresh period between the end of a pass and the
// start of the next, and tells its observers (MMID_STORAGE_PATH_CHECKED with
// a CNotifyData) whenever a path's state changed. Any thread may ask which
// paths are writable (fit for recording) or readable.
//
// CMultiPath is a storage path (type 5) standing for a whole manager:
// opening a file opens it on the first path that allows it, deleting deletes
// it everywhere. Read back from storage it has no manager and answers
// EC_NotInit.
//
// Order of use: create, add observers, give the paths, attach a processor
// (which starts it); Stop before the last reference goes.
#include <atomic>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/syncstate.h"
#include "baselib/runtime/timer.h"
#include "corevalues/services/observer.h"
#include "platform/sync.h"
#include "sharedcore/recording/recpathdata.h"

inline constexpr UINT MMID_STORAGE_PATH_CHECKED = 1400014;
inline constexpr UINT MMID_STORAGE_PROCESSOR_CHANGED = 2000001;
inline constexpr UINT MMID_STORAGE_REFRESH_PATHS = 2000002;

class CStoragePathMng : public CCommandTarget, public CObservable
{
public:
    class CNotifyData : public CGenericData
    {
    public:
        CNotifyData(const CRecPathData& record, const CPathInfo& oldState, int storageType)
            : m_record(record), m_oldState(oldState), m_storageType(storageType)
        {
        }
        CRecPathData m_record;
        CPathInfo m_oldState;
        int m_storageType;
    };

    // 0 selects 10000 ms.
    explicit CStoragePathMng(DWORD refreshPeriodMs);
    ~CStoragePathMng() override;

    // Replaces the list and asks for a pass now.
    void SetNewPaths(const CRecPathDataList& records);
    // The generation the list has; `out` becomes a copy of the list.
    int GetAllPaths(CRecPathDataList& out) const;
    void GetAllPaths(CQorPathList& out) const;
    void UpdatePathData(const CRecPathData& record);
    // These append (in list order) without emptying `out` first.
    void GetWritablePaths(CQorPathList& out) const;
    void GetReadablePaths(CQorPathList& out) const;
    void GetAccesiblePaths(CQorPathList& out, int writable) const;
    // The free room of the paths that are fit for recording.
    UINT GetDiskFreeSpaceMB() const;
    CQorError GetPathInfo(CPathInfo& out) const;
    bool IsAtLeastOneCheckDone() const { return m_checkDone.load() != 0; }
    void SetStorageType(int type) { m_storageType = type; }
    int GetStorageType() const { return m_storageType; }
    void NotifyPathWritable(const std::shared_ptr<CQorPath>& path, int writable);
    DWORD GetRefreshPeriod() const { return m_refreshPeriod; }
    // TRUE when stopped; FALSE while a pass still runs (the stop completes
    // when that pass ends).
    int Stop();

    void SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor) override;
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override;

    virtual void OnRefreshInfo();
    virtual DWORD GetMinFreeSpaceMB() const { return 512; }

    // Without force the list is replaced only when `generation` is still
    // the current one; with force always, and the generation grows.
    void InternalSetPaths(const CRecPathDataList& records, int generation, int force);

protected:
    void StartTimer();
    void StopTimer();

private:
    BOOL IsRightForRecord(const CRecPathData& record) const;
    void OnPathChecked(const boost::intrusive_ptr<CQorCommand>& command);
    void EndPass();

    mutable CCriticalSection m_lock;
    CRecPathDataArray m_paths;
    int m_generation = 0;
    int m_storageType = 0;
    boost::intrusive_ptr<CTimer> m_timer;
    CSyncState m_runState;
    int m_outstanding = 0;
    DWORD m_refreshPeriod;
    std::atomic<LONG> m_checkDone{0};
};

class CMultiPath : public CQorPath
{
public:
    explicit CMultiPath(const boost::intrusive_ptr<CStoragePathMng>& manager);
    CMultiPath(const CMultiPath&) = default;
    CMultiPath(CMultiPath&&) noexcept = default;
    CMultiPath& operator=(const CMultiPath&) = default;
    CMultiPath& operator=(CMultiPath&&) noexcept = default;
    ~CMultiPath() override;

    // The registry's creator of type 5: a multi-path without a manager.
    static std::shared_ptr<CQorPath> Create();

    CQorError GetPathInfo(CPathInfo& info) const override;
    int IsPathAccesible(int write, CQorError& error) const override;
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    CQorError DeletePathFile(const CString& name) const override;
    CString Display() const override;
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

    void GetAccesiblePaths(CQorPathList& out, int writable) const;
    void GetAllPaths(CQorPathList& out) const;
    const boost::intrusive_ptr<CStoragePathMng>& GetManager() const { return m_manager; }

protected:
    CQorError SerializeQor(CArchive& archive) override;

private:
    boost::intrusive_ptr<CStoragePathMng> m_manager;
};
