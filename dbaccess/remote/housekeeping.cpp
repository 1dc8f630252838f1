#include "dbaccess/remote/housekeeping.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>
#include <cwchar>

#include "baselib/runtime/qortime.h"
#include "baselib/sysinfo/qorcominitializer.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/ops/dbfile.h"
#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/workpool.h"

namespace {
const CString kFunction(L"BACKGROUND_MOVE_OLD_FILES_FUNC");

CString Extension(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return dot > slash ? path.Mid(dot + 1) : CString();
}

CString TodayFolder(const CString& folder, const wchar_t* sub)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    wchar_t day[32];
    std::wcsftime(day, 32, L"%Y-%m-%d", &local);
    return CUtils::PathCombineW(CUtils::PathCombineW(folder, CString(sub)), CString(day));
}

// The entries of the folder named root, underscore, anything, dot,
// anything, last written more than `days` days ago.
void FindSeriesFilesOlderThan(CStringArray& out, const CString& folder, const CString& root, int days)
{
    out.RemoveAll();
    const std::string native =
        platform::WideToUtf8(std::wstring_view(folder.GetString(), static_cast<size_t>(folder.GetLength())));
    const long long limit = static_cast<long long>(::time(nullptr)) - static_cast<long long>(days) * 86400;
    const CString head = root + L"_";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(native, ec)) {
        const CString name(platform::Utf8ToWide(entry.path().filename().string()).c_str());
        if (name.Left(head.GetLength()) != head || name.Find(L'.', head.GetLength()) < 0)
            continue;
        struct stat st{};
        if (::stat(entry.path().c_str(), &st) != 0 || static_cast<long long>(st.st_mtime) >= limit)
            continue;
        out.Add(CUtils::PathCombineW(folder, name));
    }
}

bool IsOpenElsewhere(const CString& path)
{
    return platform::CheckShareForDelete(platform::WideToUtf8(std::wstring_view(
               path.GetString(), static_cast<size_t>(path.GetLength())))) != ERROR_SUCCESS;
}

void Write(const CDBRemoteHousekeepingJob& job, const CString& source, DWORD level, const CString& text)
{
    if (job.m_log)
        job.m_log->LogDirect(CString(L"Listener"), source, kFunction, level, text);
}

void MoveFiles(const CDBRemoteHousekeepingJob& job, const CStringArray& files, const wchar_t* sub)
{
    if (files.GetSize() == 0)
        return;
    const CString target = TodayFolder(job.m_folder, sub);
    CUtils::EnsureDirectoryPath(target);
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const CString& path = files[i];
        const CString extension = Extension(path);
        if (extension.CompareNoCase(QORDBCONTROLFILE_EXTENSION) == 0)
            continue;
        // A queued file that was never read to its end, or one that a writer
        // or reader holds open, stays where the reader will find it.
        if (extension.CompareNoCase(QORDBFILE_EXTENSION) == 0 || IsOpenElsewhere(path))
            continue;
        const CString to = CUtils::PathCombineW(target, CUtils::GetFileName(path));
        CQorError moved = CUtils::MoveFileExW(path.GetString(), to.GetString(), 0);
        CString text;
        text.Format(L"Move file: '%s' -> '%s', %s", path.GetString(), to.GetString(),
                    moved.IsSuccess() ? L"OK" : moved.GetDisplayName().GetString());
        Write(job, L"DBRemote Writer", 1, text);
    }
}
}  // namespace

CDBRemoteHousekeeping::CDBRemoteHousekeeping()
    : m_lastStart(GetTickCount()), m_busy(std::make_shared<std::atomic<BYTE>>(0))
{
}

bool CDBRemoteHousekeeping::StartMoveOldFiles(const CString& folder, const CString& root, DWORD oldFilesDays,
                                              DWORD goodFilesDays, CLOGGER* log)
{
    const DWORD now = GetTickCount();
    if (now - m_lastStart < 60000)
        return false;
    m_lastStart = now;
    BYTE expected = 0;
    if (!m_busy->compare_exchange_strong(expected, 1))
        return false;
    CDBRemoteHousekeepingJob job;
    job.m_busy = m_busy;
    job.m_folder = folder;
    job.m_root = root;
    job.m_oldFilesDays = oldFilesDays;
    job.m_goodFilesDays = goodFilesDays;
    job.m_log = log;
    std::shared_ptr<std::atomic<BYTE>> busy = m_busy;
    if (!platform::QueueWorkItem([job]() { Run(job); })) {
        busy->store(0);
        return false;
    }
    return true;
}

void CDBRemoteHousekeeping::Run(const CDBRemoteHousekeepingJob& job)
{
    {
        CSetBackgroundPriority background;
        CStringArray files;
        const int oldDays = static_cast<int>(std::min<DWORD>(job.m_oldFilesDays, 1825));
        FindSeriesFilesOlderThan(files, job.m_folder, job.m_root, oldDays);
        MoveFiles(job, files, L"OLD");
        CUtils::FindFilesOlderThan(files, job.m_folder, job.m_root, QORDBFILE_EXTENSION_OK, 0);
        MoveFiles(job, files, L"EXECUTED_OK");

        files.RemoveAll();
        const int goodDays = static_cast<int>(std::min<DWORD>(job.m_goodFilesDays, 1825));
        CUtils::GetAllFilesFromFolder(job.m_folder, files, TRUE, goodDays);
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            if (Extension(files[i]).CompareNoCase(QORDBFILE_EXTENSION_OK) != 0)
                continue;
            CString path = files[i];
            BOOL deleted = CUtils::DeleteFileW(path);
            CString text;
            text.Format(L"DeleteFile(%s), %s", files[i].GetString(),
                        deleted ? L"OK" : CQorError(static_cast<DWORD>(::GetLastError())).GetDisplayName().GetString());
            Write(job, CString(), 8, text);
        }
        CUtils::DeleteEmptyFolders(job.m_folder, FALSE);
    }
    if (job.m_busy)
        job.m_busy->store(0);
}
