#pragma once
// CFileNameLocalStorable: the file name the local storage manager hands a
// writer when a local folder of the storage is usable. While the file is
// open through it a ".lock" beside the file keeps the mover away (exclusive
// for writing, shared for reading); releasing the name removes the lock and
// hands the file to the manager, which moves it to the folder's remote
// storage. A writer thus writes, releases, and is done.
#include <memory>

#include "baselib/paths/qorpath.h"

class CFileLocker;

class CFileNameLocalStorable : public CFileName2
{
public:
    CFileNameLocalStorable(std::shared_ptr<CQorPath> path, const CString& relativeName);
    // Unlocks, then hands the file over (in that order: the mover's shared
    // lock is refused while the writer's exclusive one exists).
    ~CFileNameLocalStorable() override;
    CFileNameLocalStorable(const CFileNameLocalStorable&) = delete;
    CFileNameLocalStorable& operator=(const CFileNameLocalStorable&) = delete;

    CQorError OpenFile(std::shared_ptr<CQorFile>& file, UINT flags, const COpenFileParams& params) override;
    CString Display() const override;

    BOOL MoveToStorage();
    CString GetFullFileName() const;

protected:
    BOOL LockFile(const CString& fullName, int shareType);

private:
    std::unique_ptr<CFileLocker> m_lock;
    // The folder the file lives in, kept from construction: opening replaces
    // the base's path by the opened file's own.
    std::shared_ptr<CQorPath> m_folder;
};
