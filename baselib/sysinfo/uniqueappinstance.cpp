#include "baselib/sysinfo/uniqueappinstance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/env.h"
#include "platform/textconv.h"

namespace {

constexpr wchar_t kGlobalPrefix[] = L"Global\\";
// Room the system gave the user and domain names.
constexpr std::size_t kNameRoom = 63;
// File names stay well below the 255 bytes a name may have.
constexpr std::size_t kMaxEncodedName = 200;

std::optional<std::wstring> Variable(const wchar_t* name)
{
    std::optional<std::wstring> value = platform::GetProcessEnvironment(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

bool IsFolder(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An owner-only folder of ours: created when missing; refused when it is a
// link, not a folder, someone else's, or open to others.
bool EnsurePrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

std::string UserLockFolder()
{
    if (const std::optional<std::wstring> runtime = Variable(L"XDG_RUNTIME_DIR")) {
        const std::string path = platform::WideToUtf8(*runtime);
        if (!path.empty() && path[0] == '/' && IsFolder(path))
            return path;
    }
    const std::string run = "/run/user/" + std::to_string(::geteuid());
    if (IsFolder(run) && ::access(run.c_str(), W_OK) == 0)
        return run;
    const std::string fallback = "/tmp/qor-runtime-" + std::to_string(::geteuid());
    if (EnsurePrivateFolder(fallback))
        return fallback;
    return std::string();
}

std::string SystemLockFolder()
{
    if (const std::optional<std::wstring> configured = Variable(L"QOR_SYSTEM_LOCK_DIR")) {
        const std::string path = platform::WideToUtf8(*configured);
        if (!path.empty() && path[0] == '/')
            return path;
    }
    for (const char* folder : {"/run/lock", "/var/lock", "/tmp"}) {
        if (IsFolder(folder))
            return folder;
    }
    return "/tmp";
}

std::string EncodeName(const CString& name)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const std::string bytes = platform::WideToUtf8(name.GetView());
    std::string encoded;
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        if (keep) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 0xF];
        }
    }
    if (encoded.size() > kMaxEncodedName) {
        // Long names keep their start and a hash of the whole (FNV-1a).
        unsigned long long hash = 1469598103934665603ull;
        for (const char ch : bytes) {
            hash ^= static_cast<unsigned char>(ch);
            hash *= 1099511628211ull;
        }
        char tail[24];
        std::snprintf(tail, sizeof tail, "~%016llx", hash);
        encoded = encoded.substr(0, kMaxEncodedName - 20) + tail;
    }
    return encoded;
}

std::wstring Truncated(std::wstring text)
{
    if (text.size() > kNameRoom)
        text.resize(kNameRoom);
    return text;
}

std::optional<std::wstring> UserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_name == nullptr || result->pw_name[0] == '\0')
        return std::nullopt;
    return Truncated(platform::Utf8ToWide(result->pw_name));
}

std::wstring DomainName()
{
    if (const std::optional<std::wstring> domain = Variable(L"USERDOMAIN"))
        return Truncated(*domain);
    // A local account's domain is the computer.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0')
        return Truncated(platform::Utf8ToWide(host));
    return std::wstring();
}

}  // namespace

CString CUniqueAppInstance::CreateExclusionName(const CString& name, APP_UNIQUENESS_TYPE type)
{
    CString result;
    switch (type) {
    case UNIQUE_TO_SYSTEM:
        result = CString(kGlobalPrefix) + name;
        break;
    case UNIQUE_TO_DESKTOP: {
        std::optional<std::wstring> display = Variable(L"WAYLAND_DISPLAY");
        if (!display)
            display = Variable(L"DISPLAY");
        if (display)
            result = name + L"-" + CString(display->c_str());
        else
            result = name + L"-Win9x";
        break;
    }
    case UNIQUE_TO_SESSION: {
        const LUID session = CUtils::GetCurrentAuthenticationID();
        result.Format(L"%s-%08x%08x", name.GetString(), static_cast<unsigned>(session.HighPart),
                      static_cast<unsigned>(session.LowPart));
        break;
    }
    case UNIQUE_TO_TRUSTEE: {
        const std::optional<std::wstring> user = UserName();
        if (user)
            result.Format(L"%s-%s-%s", name.GetString(), DomainName().c_str(), user->c_str());
        else
            result = name;
        break;
    }
    default:
        result = name;
        break;
    }
    return result;
}

CString CUniqueAppInstance::GetLockFilePath(const CString& exclusionName, APP_UNIQUENESS_TYPE type)
{
    CString name(exclusionName);
    std::string folder;
    if (type == UNIQUE_TO_SYSTEM) {
        if (name.Left(7) == kGlobalPrefix)
            name = name.Mid(7);
        folder = SystemLockFolder();
    } else {
        folder = UserLockFolder();
        if (folder.empty())
            return CString();
    }
    const std::string path = folder + "/qor-" + EncodeName(name) + ".lock";
    return CString(platform::Utf8ToWide(path).c_str());
}

CUniqueAppInstance::CUniqueAppInstance(const CString& name, APP_UNIQUENESS_TYPE type)
{
    const CString lockPath = GetLockFilePath(CreateExclusionName(name, type), type);
    if (lockPath.IsEmpty())
        return;  // nowhere to keep the lock: counts as unique
    const std::string path = platform::WideToUtf8(lockPath.GetView());
    // Everyone may test a system-wide guard (flock needs only read access);
    // the others stay the user's.
    const mode_t mode = type == UNIQUE_TO_SYSTEM ? 0644 : 0600;
    const int common = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

    int fd = -1;
    int error = 0;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        // Open an existing file first, so that a file another user made in a
        // shared sticky folder is used, not refused for O_CREAT.
        fd = ::open(path.c_str(), O_RDWR | common);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.c_str(), O_RDONLY | common);
        if (fd >= 0)
            break;
        error = errno;
        if (error != ENOENT)
            break;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | common, mode);
        if (fd < 0) {
            error = errno;
            if (error != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        // A guard we may not open belongs to someone else (as a mutex of
        // another user gives access denied): another instance.
        if (error == EACCES || error == EPERM || error == ELOOP)
            m_bAnotherInstance = TRUE;
        return;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            m_bAnotherInstance = TRUE;
        ::close(fd);
        return;
    }
    m_lockFd = fd;
}

CUniqueAppInstance::~CUniqueAppInstance()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}
