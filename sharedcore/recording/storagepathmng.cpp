#include "sharedcore/recording/storagepathmng.h"

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/seexception.h"
#include "corevalues/services/zunlogger.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "sharedcore/recording/pathdataworkpool.h"

namespace {

void Log(const wchar_t* function, DWORD level, const CString& line)
{
    CZunLogger::GetInstance().LogDirect(function, level, line);
}

// Opening for writing, reading-and-writing or creating needs a writable path.
bool AsksForWriting(UINT flags)
{
    return (flags & (CFile::modeWrite | CFile::modeReadWrite | CFile::modeCreate)) != 0;
}

struct MultiPathRegistrar {
    MultiPathRegistrar() { CQorPathUtil::GetInstance().RegisterType(CQorPath::PT_MULTIPLE, &CMultiPath::Create); }
};
const MultiPathRegistrar s_registrar;

}  // namespace

CStoragePathMng::CStoragePathMng(DWORD refreshPeriodMs) : m_refreshPeriod(refreshPeriodMs ? refreshPeriodMs : 10000)
{
}

CStoragePathMng::~CStoragePathMng() { StopQorTimer(m_timer, true); }

void CStoragePathMng::InternalSetPaths(const CRecPathDataList& records, int generation, int force)
{
    CSingleLock guard(&m_lock, TRUE);
    if (force)
        ++m_generation;
    else if (generation != m_generation)
        return;
    m_paths.CRecPathDataList::Copy(records);
}

void CStoragePathMng::SetNewPaths(const CRecPathDataList& records)
{
    InternalSetPaths(records, 0, 1);
    PostCommand(MMID_STORAGE_REFRESH_PATHS, nullptr);
}

int CStoragePathMng::GetAllPaths(CRecPathDataList& out) const
{
    CSingleLock guard(&m_lock, TRUE);
    out.Copy(m_paths);
    return m_generation;
}

void CStoragePathMng::GetAllPaths(CQorPathList& out) const
{
    CRecPathDataArray copy;
    GetAllPaths(copy);
    out.RemoveAll();
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        out.Add(copy[i].GetPath());
}

void CStoragePathMng::UpdatePathData(const CRecPathData& record)
{
    CSingleLock guard(&m_lock, TRUE);
    m_paths.UpdateData(record);
}

BOOL CStoragePathMng::IsRightForRecord(const CRecPathData& record) const
{
    return record.HasSpace(GetMinFreeSpaceMB()) && record.IsWritable() ? TRUE : FALSE;
}

void CStoragePathMng::GetWritablePaths(CQorPathList& out) const
{
    CRecPathDataArray copy;
    GetAllPaths(copy);
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        if (IsRightForRecord(copy[i]))
            out.Add(copy[i].GetPath());
}

void CStoragePathMng::GetReadablePaths(CQorPathList& out) const
{
    CRecPathDataArray copy;
    GetAllPaths(copy);
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        if (copy[i].IsReadable())
            out.Add(copy[i].GetPath());
}

void CStoragePathMng::GetAccesiblePaths(CQorPathList& out, int writable) const
{
    if (writable)
        GetWritablePaths(out);
    else
        GetReadablePaths(out);
}

UINT CStoragePathMng::GetDiskFreeSpaceMB() const
{
    CRecPathDataArray copy;
    GetAllPaths(copy);
    UINT total = 0;
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        if (IsRightForRecord(copy[i]))
            total += static_cast<UINT>(copy[i].GetPathFreeSpaceMB());
    return total;
}

CQorError CStoragePathMng::GetPathInfo(CPathInfo& out) const
{
    CRecPathDataArray copy;
    GetAllPaths(copy);
    out = CPathInfo();
    for (INT_PTR i = 0; i < copy.GetSize(); ++i) {
        if (copy[i].IsReadable())
            out.m_readable = TRUE;
        if (copy[i].IsWritable())
            out.m_writable = TRUE;
    }
    out.m_availableMB = GetDiskFreeSpaceMB();
    return CQorErrorOKClass();
}

void CStoragePathMng::NotifyPathWritable(const std::shared_ptr<CQorPath>& path, int /*writable*/)
{
    CSingleLock guard(&m_lock, TRUE);
    CRecPathData found;
    m_paths.GetData(path, found);
}

int CStoragePathMng::Stop()
{
    SetCommandProcessor(nullptr);
    const BOOL stopped = m_runState.Stop();
    StopQorTimer(m_timer, true);
    return stopped;
}

void CStoragePathMng::SetCommandProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor)
{
    CCommandProcessorBase* current = GetCommandProcessor();
    if (processor || !current) {
        if (processor.get() == current)
            return;
        CCommandTarget::SetCommandProcessor(processor);
        if (processor) {
            m_runState.Starting();
            PostCommand(MMID_STORAGE_PROCESSOR_CHANGED, new CGenericDataT<int>(1));
        }
        return;
    }
    m_runState.Stop();
    StopTimer();
    PostCommand(MMID_STORAGE_PROCESSOR_CHANGED, new CGenericDataT<int>(0));
}

BOOL CStoragePathMng::ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command)
{
    switch (command->GetCommandID()) {
    case MMID_TIMER_ELLAPSED:
        if (command->GetCommandData() != m_timer.get())
            return TRUE;  // a tick of a timer already replaced
        StopTimer();
        OnRefreshInfo();
        return TRUE;
    case MMID_STORAGE_PATH_CHECKED:
        OnPathChecked(command);
        return TRUE;
    case MMID_STORAGE_PROCESSOR_CHANGED: {
        auto* value = dynamic_cast<CGenericDataT<int>*>(command->GetCommandData());
        if (value && value->m_data) {
            m_runState.Start();
            if (m_runState.Is(CSyncState::SyncStarted))
                OnRefreshInfo();
            return TRUE;
        }
        // A pass still running can no longer deliver its results once the
        // processor is gone: end it here so the manager is really stopped.
        if (m_runState.Is(CSyncState::SyncStopping))
            m_runState.ProcessOut();
        m_runState.Stop();
        StopTimer();
        RemoveAllObservers();
        CCommandTarget::SetCommandProcessor(nullptr);
        return TRUE;
    }
    case MMID_STORAGE_REFRESH_PATHS:
        if (m_runState.Is(CSyncState::SyncStarted)) {
            StopTimer();
            OnRefreshInfo();
        } else if (m_runState.Is(CSyncState::SyncProcessing)) {
            StopTimer();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CStoragePathMng::OnRefreshInfo()
{
    if (!m_runState.ProcessIn())
        return;
    m_outstanding = 0;
    CRecPathDataArray copy;
    GetAllPaths(copy);
    if (copy.GetSize() == 0) {
        m_runState.ProcessOut();
        StartTimer();
        return;
    }
    const int storageType = m_storageType;
    boost::intrusive_ptr<CStoragePathMng> self(this);
    for (INT_PTR i = 0; i < copy.GetSize(); ++i) {
        ++m_outstanding;
        const CRecPathData before = copy[i];
        CPathDataWorkPool::Check(before, [self, before, storageType](const CRecPathData& checked) {
            self->PostCommand(MMID_STORAGE_PATH_CHECKED,
                              new CNotifyData(checked, before.GetPathInfo(), storageType));
        });
    }
}

void CStoragePathMng::OnPathChecked(const boost::intrusive_ptr<CQorCommand>& command)
{
    auto* data = dynamic_cast<CNotifyData*>(command->GetCommandData());
    if (!data)
        return;
    UpdatePathData(data->m_record);
    if (--m_outstanding < 1)
        EndPass();
    if (data->m_oldState != data->m_record.GetPathInfo())
        NotifyObservers(command);
}

void CStoragePathMng::EndPass()
{
    m_runState.ProcessOut();
    StartTimer();
    m_checkDone.exchange(1);
}

void CStoragePathMng::StartTimer()
{
    StopQorTimer(m_timer, true);
    if (m_runState.Is(CSyncState::SyncStarted))
        StartQorTimer(m_timer, m_refreshPeriod, 0, this, 0);
}

void CStoragePathMng::StopTimer() { StopQorTimer(m_timer, true); }

// ---- CMultiPath

CMultiPath::CMultiPath(const boost::intrusive_ptr<CStoragePathMng>& manager)
    : CQorPath(PT_MULTIPLE), m_manager(manager)
{
}

CMultiPath::~CMultiPath() = default;

std::shared_ptr<CQorPath> CMultiPath::Create() { return std::make_shared<CMultiPath>(nullptr); }

CQorError CMultiPath::GetPathInfo(CPathInfo& info) const
{
    if (!m_manager)
        return CQorError(EC_NotInit);
    return m_manager->GetPathInfo(info);
}

int CMultiPath::IsPathAccesible(int write, CQorError& error) const
{
    if (!m_manager)
        return FALSE;
    error = CQorErrorOKClass();
    CQorPathList paths;
    m_manager->GetAccesiblePaths(paths, write);
    return paths.GetSize() > 0 ? TRUE : FALSE;
}

CQorError CMultiPath::GetAvailableSizeMB(DWORD& megabytes) const
{
    if (!m_manager)
        return CQorError(EC_NotInit);
    megabytes = m_manager->GetDiskFreeSpaceMB();
    return CQorErrorOKClass();
}

CQorError CMultiPath::OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                                   const COpenFileParams& params) const
{
    file.reset();
    if (!m_manager)
        return CQorError(EC_NotInit);
    CQorPathList candidates;
    m_manager->GetAccesiblePaths(candidates, AsksForWriting(flags) ? 1 : 0);
    CString line;
    line.Format(L"Path: '%s' Try open :'%s'", Display().GetString(), name.GetString());
    Log(L"CMultiPath::OpenPathFile", 1, line);
    CQorError last(static_cast<LONG>(0x80070094));
    for (INT_PTR i = 0; i < candidates.GetSize(); ++i) {
        std::shared_ptr<CQorFile> opened;
        CQorError result = candidates[i]->OpenPathFile(opened, name, flags, params);
        if (result.IsSuccess()) {
            line.Format(L"Path: '%s' Open OK", candidates[i]->Display().GetString());
            Log(L"CMultiPath::OpenPathFile", 8, line);
            file = std::move(opened);
            return result;
        }
        if (result.IsWin32())
            last = result;
    }
    line.Format(L"Checked %d paths, cannot open file: '%s'", static_cast<int>(candidates.GetSize()),
                name.GetString());
    Log(L"CMultiPath::OpenPathFile", 8, line);
    return last;
}

CQorError CMultiPath::DeletePathFile(const CString& name) const
{
    if (!m_manager)
        return CQorError(EC_NotInit);
    CQorPathList candidates;
    m_manager->GetWritablePaths(candidates);
    CString line;
    line.Format(L"Path: '%s' Try delete :'%s'", Display().GetString(), name.GetString());
    Log(L"CMultiPath::DeletePathFile", 1, line);
    const CQorError missing(static_cast<LONG>(0x80070002));
    bool deleted = false;
    for (INT_PTR i = 0; i < candidates.GetSize(); ++i) {
        CQorError result = candidates[i]->DeletePathFile(name);
        if (result.IsSuccess()) {
            deleted = true;
            line.Format(L"Path: '%s' Delete OK", candidates[i]->Display().GetString());
            Log(L"CMultiPath::DeletePathFile", 8, line);
        } else if (result != missing) {
            line.Format(L"Path: '%s' Delete FAIL, err: %s", candidates[i]->Display().GetString(),
                        result.GetDisplayName().GetString());
            Log(L"CMultiPath::DeletePathFile", 4, line);
        }
    }
    return deleted ? CQorError(CQorErrorOKClass()) : missing;
}

CString CMultiPath::Display() const
{
    CString text;
    if (!m_manager)
        return text;
    CQorPathList paths;
    m_manager->GetAllPaths(paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        if (i > 0)
            text += L";";
        if (paths[i])
            text += paths[i]->Display();
    }
    return text;
}

int CMultiPath::SamePath(const std::shared_ptr<CQorPath>& other) const
{
    const auto* multi = dynamic_cast<const CMultiPath*>(other.get());
    if (!multi || other->GetPathType() != PT_MULTIPLE)
        return FALSE;
    if (!m_manager || !multi->m_manager)
        return !m_manager && !multi->m_manager ? TRUE : FALSE;
    CQorPathList mine;
    CQorPathList theirs;
    m_manager->GetAllPaths(mine);
    multi->m_manager->GetAllPaths(theirs);
    if (mine.GetSize() != theirs.GetSize())
        return FALSE;
    for (INT_PTR i = 0; i < mine.GetSize(); ++i)
        if (!mine[i] || !mine[i]->SamePath(theirs[i]))
            return FALSE;
    return TRUE;
}

void CMultiPath::GetAccesiblePaths(CQorPathList& out, int writable) const
{
    if (m_manager)
        m_manager->GetAccesiblePaths(out, writable);
}

void CMultiPath::GetAllPaths(CQorPathList& out) const
{
    if (m_manager)
        m_manager->GetAllPaths(out);
}

CQorError CMultiPath::SerializeQor(CArchive& archive)
{
    try {
        BYTE version = 0;
        if (archive.IsStoring()) {
            archive << version;
            return CQorErrorOKClass();
        }
        archive >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(*e);
    }
}
