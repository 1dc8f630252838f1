#include "sharedcore/recording/filenamelocalstorable.h"

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/localpath.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/filelock.h"
#include "corevalues/services/zunlogger.h"
#include "platform/file.h"
#include "sharedcore/recording/localstoragemng.h"

CFileNameLocalStorable::CFileNameLocalStorable(std::shared_ptr<CQorPath> path, const CString& relativeName)
    : CFileName2(path, relativeName), m_folder(std::move(path))
{
}

CFileNameLocalStorable::~CFileNameLocalStorable()
{
    m_lock.reset();
    MoveToStorage();
}

CQorError CFileNameLocalStorable::OpenFile(std::shared_ptr<CQorFile>& file, UINT flags,
                                           const COpenFileParams& params)
{
    CQorError result = CFileName2::OpenFile(file, flags, params);
    if (result.IsSuccess() && file) {
        const CString real = file->GetRealFilePath();
        if (!real.IsEmpty()) {
            const bool reading = (flags & (CFile::modeWrite | CFile::modeReadWrite | CFile::modeCreate)) == 0;
            LockFile(real, reading ? CFileLocker::SHARE_READ : CFileLocker::SHARE_EXCLUSIVE);
        }
    }
    return result;
}

BOOL CFileNameLocalStorable::LockFile(const CString& fullName, int shareType)
{
    CZunLogger& logger = CZunLogger::GetInstance();
    const wchar_t* const function = L"CFileNameLocalStorable::LockFile";
    CString line;
    if (m_lock && m_lock->HasLock()) {
        line.Format(L"Reusing lock for %s", fullName.GetString());
        logger.LogDirect(function, 8, line);
        return TRUE;
    }
    if (m_lock) {
        line.Format(L"Filename is USED!! THIS IS FATAL: %s", fullName.GetString());
        logger.LogDirect(function, 4, line);
        m_lock.reset();
    }
    m_lock = std::make_unique<CFileLocker>(fullName, 0, static_cast<CFileLocker::SHARE_TYPE>(shareType), TRUE);
    if (m_lock->HasLock())
        return TRUE;
    line.Format(L"Cannot lock: %s", fullName.GetString());
    logger.LogDirect(function, 4, line);
    return FALSE;
}

CString CFileNameLocalStorable::GetFullFileName() const
{
    const CString folder = CLocalStorageMng::FolderOf(m_folder);
    if (folder.IsEmpty())
        return GetFileNameRelative();
    return CUtils::PathCombineW(folder, GetFileNameRelative());
}

CString CFileNameLocalStorable::Display() const
{
    const CString full = GetFullFileName();
    return full.IsEmpty() ? CFileName2::Display() : full;
}

BOOL CFileNameLocalStorable::MoveToStorage()
{
    CLocalStorageMng& manager = CLocalStorageMng::GetInstance();
    const wchar_t* const function = L"CFileNameLocalStorable::MoveToStorage";
    CString line;
    if (!m_folder) {
        line.Format(L"Critical: Path is empty for localfile:'%s'", GetFileNameRelative().GetString());
        manager.LogDirect(function, 4, line);
        return FALSE;
    }
    if (m_folder->GetPathType() != CQorPath::PT_LOCAL && m_folder->GetPathType() != CQorPath::PT_NETWORK) {
        line.Format(L"Critical: Wrong Local path type:'%s' for localfile:'%s'",
                    ToString(m_folder->GetPathType()).GetString(), GetFileNameRelative().GetString());
        manager.LogDirect(function, 4, line);
        return FALSE;
    }
    const CString folder = CLocalStorageMng::FolderOf(m_folder);
    if (folder.IsEmpty()) {
        line.Format(L"Critical: LocalStoragePath is empty for localfile:'%s'", GetFileNameRelative().GetString());
        manager.LogDirect(function, 4, line);
        return FALSE;
    }
    manager.StoreFile(folder, GetFileNameRelative());
    return TRUE;
}
