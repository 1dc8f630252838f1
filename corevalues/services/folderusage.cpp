#include "corevalues/services/folderusage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/fileshare.h"
#include "platform/lasterror.h"
#include "platform/sync.h"
#include "platform/textconv.h"
#include "platform/thread.h"
#include "platform/winerror.h"

namespace {

std::string Native(const CString& path)
{
    return platform::WideToUtf8(std::wstring_view(path.GetString(), static_cast<std::size_t>(path.GetLength())));
}

bool SameFile(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

void RemoveHeld(int fd, const std::string& path)
{
    if (SameFile(fd, path))
        ::unlink(path.c_str());
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A number the way _wtoi reads it: leading digits, 0 when there are none.
long LeadingNumber(const CString& text)
{
    return std::wcstol(text.GetString(), nullptr, 10);
}

// Removes a marker that no process holds; FALSE when one does (a live user).
bool RemoveIfStale(const std::string& path)
{
    // Held for reading, sharing only deleting: fails while a user holds it
    // (users write), and keeps a new user out until the name is gone.
    const int fd = platform::OpenShared(path, platform::kShareAccessRead, platform::kShareDelete,
                                        platform::OpenDisposition::OpenExisting, O_NOFOLLOW | O_NONBLOCK, nullptr);
    if (fd < 0)
        return false;
    const bool free = platform::CheckShareForDelete(path) == ERROR_SUCCESS;
    if (free)
        RemoveHeld(fd, path);
    ::close(fd);
    return free;
}

}  // namespace

CFolderUsage::CFolderUsage(const CString& user, const CString& folder, BOOL useNow) : m_user(user), m_folder(folder)
{
    if (useNow)
        UseFolder();
}

CFolderUsage::CFolderUsage(const CFolderUsage& other) : m_user(other.m_user), m_folder(other.m_folder) {}

CFolderUsage& CFolderUsage::operator=(const CFolderUsage& other)
{
    if (this != &other) {
        ReleaseFolder();
        m_user = other.m_user;
        m_folder = other.m_folder;
        m_pid = 0;
        m_markerPath.Empty();
    }
    return *this;
}

CFolderUsage::~CFolderUsage()
{
    ReleaseFolder();
}

CString CFolderUsage::GetFileExt()
{
    return CString(L".qorfolder");
}

BOOL CFolderUsage::UseFolder()
{
    if (m_fd >= 0)
        return TRUE;
    // The user name becomes part of a file name: no folders, no controls.
    for (int i = 0; i < m_user.GetLength(); ++i) {
        const wchar_t c = m_user[i];
        if (c == L'/' || c < 0x20) {
            ::SetLastError(ERROR_INVALID_NAME);
            return FALSE;
        }
    }
    m_pid = ::GetCurrentProcessId();
    CString name;
    name.Format(L"1.%u.%s", static_cast<unsigned>(m_pid), m_user.GetString());
    m_markerPath = m_folder;
    if (m_markerPath.IsEmpty() || m_markerPath[m_markerPath.GetLength() - 1] != L'/')
        m_markerPath += L'/';
    m_markerPath += name + GetFileExt();

    const std::string path = Native(m_markerPath);
    // A lister holds a marker it finds unheld only while it checks and
    // removes it, so a sharing violation here is a moment, not a refusal.
    constexpr int kAttempts = 200;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Readable by others so that they can see it is held; never writable.
        const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (created >= 0)
            ::close(created);
        DWORD error = ERROR_SUCCESS;
        const int fd = platform::OpenShared(path, platform::kShareAccessRead | platform::kShareAccessWrite,
                                            platform::kShareRead, platform::OpenDisposition::OpenAlways,
                                            O_NOFOLLOW | O_NONBLOCK, &error);
        if (fd < 0) {
            if (error != ERROR_SHARING_VIOLATION)
                return FALSE;
            ::Sleep(1);
            continue;
        }
        if (SameFile(fd, path)) {
            m_fd = fd;
            return TRUE;
        }
        // A lister removed a stale marker of the same name meanwhile.
        ::close(fd);
    }
    ::SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
}

BOOL CFolderUsage::ReleaseFolder()
{
    if (m_fd >= 0) {
        RemoveHeld(m_fd, Native(m_markerPath));
        ::close(m_fd);
        m_fd = -1;
    }
    return TRUE;
}

void CFolderUsage::GetFolderUsage(const CString& folder, CFolderUsageArray& users)
{
    std::string dirPath = Native(folder);
    if (dirPath.empty())
        return;
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return;
    if (dirPath.back() != '/')
        dirPath += '/';
    const std::string ext = Native(GetFileExt());
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (EndsWith(entry->d_name, ext))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);

    for (const std::string& entry : names) {
        const std::string path = dirPath + entry;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (RemoveIfStale(path))
            continue;
        const CString name(platform::Utf8ToWide(entry));
        const int first = name.Find(L'.');
        if (first < 1 || LeadingNumber(name.Left(first)) != 1)
            continue;
        const CString rest = name.Mid(first + 1);
        const int second = rest.Find(L'.');
        if (second < 0)
            continue;
        const CString pid = rest.Left(second);
        CString user = rest.Mid(second + 1);
        const int last = user.ReverseFind(L'.');
        if (last < 0)
            continue;
        user = user.Left(last);
        CFolderUsageData data;
        data.user = user;
        data.pid = static_cast<DWORD>(LeadingNumber(pid));
        users.Add(data);
    }
}

BOOL CFolderUsage::IsFolderUsedBy(const CString& folder, const CString& user)
{
    CFolderUsageArray users;
    GetFolderUsage(folder, users);
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        if (users[i].user.CompareNoCase(user) == 0)
            return TRUE;
    return FALSE;
}
