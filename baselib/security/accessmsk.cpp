#include "baselib/security/accessmsk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD kReadData = 0x1, kWriteData = 0x2, kReadEa = 0x8, kWriteEa = 0x10,
                kExecute = 0x20, kDeleteChild = 0x40, kReadAttributes = 0x80, kWriteAttributes = 0x100,
                kDelete = 0x10000, kReadControl = 0x20000, kSynchronize = 0x100000;
constexpr DWORD kFullAccess = 0x1F01FF;

bool Allowed(const std::string& path, int mode, int userType)
{
    const int flags = userType == CAccessMsk::CURRENT_PROCESS ? AT_EACCESS : 0;
    return ::faccessat(AT_FDCWD, path.c_str(), mode, flags) == 0;
}

uid_t IdFor(int userType)
{
    return userType == CAccessMsk::CURRENT_PROCESS ? ::geteuid() : ::getuid();
}

std::string ParentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return p.substr(0, slash);
}

BOOL Test(DWORD mask, CString* name, const wchar_t* text, DWORD anyOf)
{
    if (name != nullptr)
        *name = text;
    return ((mask & kFullAccess) == kFullAccess || (mask & 0x10000000u) != 0 || (mask & anyOf) != 0) ? TRUE : FALSE;
}

}  // namespace

CAccessMsk::CAccessMsk(const CString& path, CLogWriter* logWriter)
    : m_strPath(path), m_pLogWriter(logWriter), m_dwMask(0), m_nUserType(CURRENT_USER)
{
}

void CAccessMsk::LogError(const CString& function, const CString& message) const
{
    if (m_pLogWriter != nullptr)
        m_pLogWriter->LogDirect(L"CAccessMsk::" + function, LOG_LEVEL_ERROR, message);
}

CQorError CAccessMsk::Init(int userType)
{
    m_nUserType = userType;
    const std::string path = platform::WideToUtf8(m_strPath.GetView());
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
        const int err = path.empty() ? ENOENT : errno;
        DWORD code = ERROR_ACCESS_DENIED;
        if (err == ENOENT) {
            struct stat parent {};
            code = ::stat(ParentOf(path).c_str(), &parent) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        } else if (err == ENOTDIR) {
            code = ERROR_PATH_NOT_FOUND;
        }
        const CQorError error(code);
        CString text;
        text.Format(L"GetNamedSecurityInfo('%s') userType:%d, failed with: %s", m_strPath.GetString(), userType,
                    error.GetDisplayName().GetString());
        LogError(L"Init", text);
        return error;
    }
    if (userType != CURRENT_PROCESS && userType != CURRENT_USER) {
        CString text;
        text.Format(L"AuthzInitializeResourceManager('%s') failed with: INTERNAL no User type specifier",
                    m_strPath.GetString());
        LogError(L"UseAuthzSolution", text);
        return CQorError(E_INVALIDARG);
    }

    // Reading the item's attributes and security needs only the search right
    // on its folder, which lstat has just proved.
    DWORD mask = kReadAttributes | kReadControl | kSynchronize;
    if (Allowed(path, R_OK, userType))
        mask |= kReadData | kReadEa;
    // Append (0x4) is left out: CanRead counts that bit as a read right, and
    // a write-only file must not look readable.
    if (Allowed(path, W_OK, userType))
        mask |= kWriteData | kWriteEa;
    if (Allowed(path, X_OK, userType))
        mask |= kExecute;
    const uid_t id = IdFor(userType);
    // Times and modes are changed by the owner (or root) only.
    if (id == 0 || id == info.st_uid)
        mask |= kWriteAttributes;
    if (S_ISDIR(info.st_mode) && Allowed(path, W_OK | X_OK, userType))
        mask |= kDeleteChild;
    const std::string parent = ParentOf(path);
    struct stat parentInfo {};
    if (::stat(parent.c_str(), &parentInfo) == 0 && Allowed(parent, W_OK | X_OK, userType)) {
        const bool sticky = (parentInfo.st_mode & S_ISVTX) != 0;
        if (!sticky || id == 0 || id == info.st_uid || id == parentInfo.st_uid)
            mask |= kDelete;
    }
    m_dwMask = mask;
    return CQorError();
}

BOOL CanRead(DWORD mask, CString* name)
{
    return Test(mask, name, L"CanRead", 0x80000005u);
}

BOOL CanWrite(DWORD mask, CString* name)
{
    return Test(mask, name, L"CanWrite", 0x40000006u);
}

BOOL CanDelete(DWORD mask, CString* name)
{
    return Test(mask, name, L"CanDelete", 0x10040u);
}

BOOL CanWriteAttributes(DWORD mask, CString* name)
{
    if (name != nullptr)
        *name = L"CanWriteAttributes";
    return (mask & 0x100u) != 0 ? TRUE : FALSE;
}

BOOL CanReadAttributes(DWORD mask, CString* name)
{
    if (name != nullptr)
        *name = L"CanReadAttributes";
    return (mask & 0x80u) != 0 ? TRUE : FALSE;
}

BOOL CanDo(const CString& path, AccessTestFn test, BOOL* needsElevation, CLogWriter* logWriter,
           CAccessMsk** userSlot, CAccessMsk** processSlot)
{
    auto log = [logWriter](const CString& text) {
        if (logWriter != nullptr)
            logWriter->LogDirect(L"CanDo", LOG_LEVEL_ERROR, text);
    };
    auto elevate = [needsElevation] {
        if (needsElevation != nullptr)
            *needsElevation = TRUE;
    };
    CString text;
    if (*userSlot == nullptr) {
        *userSlot = new CAccessMsk(path, logWriter);
        const CQorError error = (*userSlot)->Init(CAccessMsk::CURRENT_USER);
        if (error.IsFailed()) {
            text.Format(L"CAccessMsk('%s',CURRENT_USER) failed with: %s", path.GetString(),
                        error.GetDisplayName().GetString());
            log(text);
            elevate();
            return TRUE;
        }
    }
    CString name;
    if (!test((*userSlot)->GetMask(), &name)) {
        text.Format(L"User %s('%x') for %s return FALSE", name.GetString(), (*userSlot)->GetMask(), path.GetString());
        log(text);
        return FALSE;
    }
    if (*processSlot == nullptr) {
        *processSlot = new CAccessMsk(path, logWriter);
        const CQorError error = (*processSlot)->Init(CAccessMsk::CURRENT_PROCESS);
        if (error.IsFailed()) {
            text.Format(L"CAccessMsk('%s',CURRENT_PROCESS) failed with: %s", path.GetString(),
                        error.GetDisplayName().GetString());
            log(text);
            elevate();
            return TRUE;
        }
    }
    if (test((*processSlot)->GetMask(), &name))
        return TRUE;
    text.Format(L"Process %s('%x') for %s return FALSE", name.GetString(), (*processSlot)->GetMask(), path.GetString());
    log(text);
    elevate();
    return TRUE;
}
