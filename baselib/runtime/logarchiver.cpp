#include "baselib/runtime/logarchiver.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <random>

#include "platform/fileshare.h"
#include "platform/winerror.h"

// ---------------------------------------------------------------- CLogArchiver

CLogArchiver::CTurn::CTurn(CLogArchiver& archiver) : m_archiver(archiver)
{
    LONG idle = 0;
    m_held = m_archiver.m_busy.compare_exchange_strong(idle, 1);
}

CLogArchiver::CTurn::~CTurn()
{
    if (m_held)
        m_archiver.m_busy.store(0);
}

bool CLogArchiver::Expired(std::int64_t ageSeconds, int keepDays)
{
    return keepDays > 0 && ageSeconds / 86400 >= keepDays;
}

DWORD CLogArchiver::DrawDelay(DWORD lowMs, DWORD highMs)
{
    if (highMs <= lowMs)
        return lowMs;
    static std::mutex lock;
    static std::mt19937 generator(std::random_device{}());
    std::lock_guard<std::mutex> guard(lock);
    return std::uniform_int_distribution<DWORD>(lowMs, highMs)(generator);
}

std::vector<std::string> CLogArchiver::ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

bool CLogArchiver::RegularFile(const std::string& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void CLogArchiver::DeleteExpired(const std::string& folder, const std::vector<std::string>& names, std::int64_t now,
                                 int keepDays)
{
    if (keepDays <= 0)
        return;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (!RegularFile(path, st))
            continue;
        if (Expired(now - static_cast<std::int64_t>(st.st_mtime), keepDays) &&
            platform::CheckShareForDelete(path) == ERROR_SUCCESS)
            ::unlink(path.c_str());
    }
}

void CLogArchiver::DropPartialArchive(const std::string& zipPath)
{
    if (platform::CheckShareForDelete(zipPath) == ERROR_SUCCESS)
        ::unlink(zipPath.c_str());
}

// ---------------------------------------------------------------- log days

int QorLogDateNumber(std::int64_t when)
{
    std::tm parts {};
    const std::time_t t = static_cast<std::time_t>(when);
    if (!::localtime_r(&t, &parts))
        return 0;
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::int64_t QorLogNextDayStart(std::int64_t when)
{
    std::tm parts {};
    const std::time_t t = static_cast<std::time_t>(when);
    if (!::localtime_r(&t, &parts))
        return 0;
    parts.tm_mday += 1;
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    const std::time_t next = std::mktime(&parts);
    return next == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(next);
}

// ---------------------------------------------------------------- CHeldLogFile

CHeldLogFile::CHeldLogFile(const std::string& path)
{
    if (path.empty())
        return;
    m_fd = platform::OpenShared(path, platform::kShareAccessRead, platform::kShareDelete,
                                platform::OpenDisposition::OpenExisting, O_NOFOLLOW | O_NONBLOCK, nullptr);
    if (m_fd >= 0 && platform::CheckShareForDelete(path) != ERROR_SUCCESS) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CHeldLogFile::~CHeldLogFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
