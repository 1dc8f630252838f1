// CFile::GetStatus / SetStatus: the file system's view of a file in MFC's
// CFileStatus shape.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"

namespace {

// The absolute form of a path, as CFile keeps it ("." and ".." resolved in
// the text only, links left alone).
std::string FullPath(const std::string& path)
{
    std::filesystem::path p(path);
    if (p.is_relative()) {
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec)
            p = cwd / p;
    }
    std::string full = p.lexically_normal().string();
    if (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return full;
}

// The parts of a file's status both stat forms give.
struct FileFacts {
    mode_t mode = 0;
    ULONGLONG size = 0;
    timespec birth{};  // tv_sec < 0: not known
    timespec change{};
    timespec modify{};
    timespec access{};
};

// statx where the kernel has it (for the birth time), else fstatat.
bool Examine(int dirFd, const char* path, int flags, FileFacts& facts)
{
    struct statx sx {};
    if (statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        facts.mode = sx.stx_mode;
        facts.size = sx.stx_size;
        facts.birth = (sx.stx_mask & STATX_BTIME) ? timespec{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec}
                                                   : timespec{-1, 0};
        facts.change = timespec{sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
        facts.modify = timespec{sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
        facts.access = timespec{sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
        return true;
    }
    if (errno != ENOSYS && errno != EPERM)
        return false;
    struct stat st {};
    if (fstatat(dirFd, path, &st, flags) != 0)
        return false;
    facts.mode = st.st_mode;
    facts.size = static_cast<ULONGLONG>(st.st_size);
    facts.birth = timespec{-1, 0};
    facts.change = st.st_ctim;
    facts.modify = st.st_mtim;
    facts.access = st.st_atim;
    return true;
}

// The instant as a CTime; 0 when CTime cannot hold it.
CTime TimeOrZero(const timespec& ts)
{
    if (ts.tv_sec < 0 || ts.tv_sec > CTime::kMaxTime)
        return CTime();
    return CTime(static_cast<std::int64_t>(ts.tv_sec));
}

void FillStatus(const FileFacts& facts, const std::string& name, CFileStatus& rStatus)
{
    rStatus.m_ctime = TimeOrZero(facts.birth.tv_sec >= 0 ? facts.birth : facts.change);
    rStatus.m_mtime = TimeOrZero(facts.modify);
    rStatus.m_atime = TimeOrZero(facts.access);
    rStatus.m_size = S_ISREG(facts.mode) ? facts.size : 0;
    BYTE attribute = CFile::normal;
    if (S_ISDIR(facts.mode))
        attribute |= CFile::directory;
    else
        attribute |= CFile::archive;
    if ((facts.mode & S_IWUSR) == 0)
        attribute |= CFile::readOnly;
    const std::string::size_type slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attribute |= CFile::hidden;
    rStatus.m_attribute = attribute;
}

// Copies the name whole, or leaves it empty and returns false.
bool SetFullName(const std::wstring& name, CFileStatus& rStatus)
{
    if (name.size() >= static_cast<std::size_t>(MAX_PATH)) {
        rStatus.m_szFullName[0] = 0;
        return false;
    }
    std::wmemcpy(rStatus.m_szFullName, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus{};
    if (m_hFile == hFileNull) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    FileFacts facts;
    if (!Examine(GetDescriptor(), "", AT_EMPTY_PATH, facts)) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    const std::wstring name(m_strFileName.GetString(), static_cast<std::size_t>(m_strFileName.GetLength()));
    FillStatus(facts, platform::WideToUtf8(name), rStatus);
    SetFullName(name, rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus{};
    const std::string path = lpszFileName != nullptr ? platform::WideToUtf8(lpszFileName) : std::string();
    if (path.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (path.find('\0') != std::string::npos) {
        ::SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    const std::string full = FullPath(path);
    FileFacts facts;
    if (!Examine(AT_FDCWD, full.c_str(), 0, facts)) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if (!SetFullName(platform::Utf8ToWide(full), rStatus)) {
        ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    FillStatus(facts, full, rStatus);
    return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    const std::string path = lpszFileName != nullptr ? platform::WideToUtf8(lpszFileName) : std::string();
    if (path.empty())
        CFileException::ThrowOsError(static_cast<LONG>(ERROR_PATH_NOT_FOUND), lpszFileName);
    const std::string full = FullPath(path);
    struct stat st {};
    if (stat(full.c_str(), &st) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
    timespec times[2];
    times[0] = status.m_atime.GetTime() != 0 ? timespec{static_cast<time_t>(status.m_atime.GetTime()), 0}
                                              : timespec{0, UTIME_OMIT};
    times[1] = status.m_mtime.GetTime() != 0 ? timespec{static_cast<time_t>(status.m_mtime.GetTime()), 0}
                                              : timespec{0, UTIME_OMIT};
    if (times[0].tv_nsec == UTIME_OMIT && times[1].tv_nsec == UTIME_OMIT)
        return;
    if (utimensat(AT_FDCWD, full.c_str(), times, 0) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
}

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus{};
    rStatus.m_size = m_nFileSize;
    rStatus.m_attribute = normal;
    return TRUE;
}
