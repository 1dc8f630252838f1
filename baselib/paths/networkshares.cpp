#include "baselib/paths/networkshares.h"

#include <fcntl.h>
#include <libsmbclient.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwctype>
#include <mutex>

#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace qornet {

namespace {

// CreateFile's values, as the callers pass them.
constexpr DWORD kGenericRead = 0x80000000u;
constexpr DWORD kGenericWrite = 0x40000000u;
constexpr DWORD kShareRead = 0x1;
constexpr DWORD kShareWrite = 0x2;
constexpr DWORD kCreateNew = 1;
constexpr DWORD kCreateAlways = 2;
constexpr DWORD kOpenExisting = 3;
constexpr DWORD kOpenAlways = 4;
constexpr DWORD kTruncateExisting = 5;

// How long one request to a server may take before it counts as lost.
constexpr int kRequestTimeoutMs = 15000;

DWORD Done(DWORD error)
{
    ::SetLastError(error);
    return error;
}

std::wstring Lower(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

bool IsSep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The errno of a failed libsmbclient call as a Win32 error. `connecting`:
// the call was the first contact with a share, where a refused account and
// a missing share have names of their own.
DWORD ErrorFromErrno(int err, bool connecting)
{
    switch (err) {
    case 0: return ERROR_GEN_FAILURE;
    case ENOENT: return connecting ? ERROR_BAD_NET_NAME : ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EPERM: return connecting ? ERROR_LOGON_FAILURE : ERROR_ACCESS_DENIED;
    case EACCES: return ERROR_ACCESS_DENIED;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENODEV:
    case ENXIO: return ERROR_BAD_NET_NAME;
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ETIMEDOUT:
    case ENOTCONN:
    case EADDRNOTAVAIL: return ERROR_BAD_NETPATH;
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE: return ERROR_NETNAME_DELETED;
    case ENOSPC: return ERROR_DISK_FULL;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return platform::Win32FromErrno(err);
    }
}

FILETIME FileTimeOf(const struct timespec& t)
{
    const long long ticks = static_cast<long long>(t.tv_sec) * 10000000LL + t.tv_nsec / 100;
    const unsigned long long value = static_cast<unsigned long long>(ticks) + platform::kFileTimeUnixEpoch;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return ft;
}

bool IsZero(const FILETIME* t)
{
    return t == nullptr || (t->dwLowDateTime == 0 && t->dwHighDateTime == 0);
}

struct timeval TimevalOf(const FILETIME& t)
{
    const unsigned long long value = (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    const long long ticks = static_cast<long long>(value - platform::kFileTimeUnixEpoch);
    struct timeval tv;
    tv.tv_sec = static_cast<time_t>(ticks / 10000000LL);
    tv.tv_usec = static_cast<suseconds_t>((ticks % 10000000LL) / 10);
    if (tv.tv_usec < 0) {
        tv.tv_usec += 1000000;
        tv.tv_sec -= 1;
    }
    return tv;
}

// Percent-encodes one element of an SMB URL (UTF-8 bytes).
void AppendEncoded(std::string& url, std::wstring_view element)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : platform::WideToUtf8(element)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 0xF]);
        }
    }
}

// smb://server[:port]/share[/rest]
std::string MakeUrl(const CUncName& unc, std::wstring_view rest)
{
    std::string url = "smb://";
    AppendEncoded(url, unc.server);
    if (unc.port != 0)
        url += ":" + std::to_string(unc.port);
    url.push_back('/');
    AppendEncoded(url, unc.share);
    url.push_back('/');
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find(L'/', start);
        if (end == std::wstring_view::npos)
            end = rest.size();
        AppendEncoded(url, rest.substr(start, end - start));
        if (end < rest.size())
            url.push_back('/');
        start = end + 1;
    }
    return url;
}

std::wstring KeyOf(const CUncName& unc)
{
    std::wstring key = Lower(unc.server);
    if (unc.port != 0)
        key += L"@" + std::to_wstring(unc.port);
    return key;
}

// "domain\user" -> workgroup and user.
void SplitUserName(const std::wstring& userName, std::string& workgroup, std::string& user)
{
    const std::size_t slash = userName.find(L'\\');
    if (slash == std::wstring::npos) {
        workgroup.clear();
        user = platform::WideToUtf8(userName);
    } else {
        workgroup = platform::WideToUtf8(std::wstring_view(userName).substr(0, slash));
        user = platform::WideToUtf8(std::wstring_view(userName).substr(slash + 1));
    }
}

bool SecretEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void Wipe(std::string& secret)
{
    if (!secret.empty())
        ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

// Creating and initialising contexts touches libsmbclient's process-wide
// state (its configuration and talloc stack): one at a time.
std::mutex g_initLock;

}  // namespace

// One SMB client context with the credentials it logs on with. A context is
// not safe for concurrent use: every call through it holds `lock`.
class CSmbContext
{
public:
    CSmbContext() = default;
    CSmbContext(const CSmbContext&) = delete;
    CSmbContext& operator=(const CSmbContext&) = delete;
    ~CSmbContext()
    {
        if (ctx != nullptr) {
            std::lock_guard<std::mutex> init(g_initLock);
            smbc_free_context(ctx, 1);
        }
        Wipe(password);
    }

    static void Auth(SMBCCTX* c, const char* /*server*/, const char* /*share*/, char* workgroupOut,
                     int workgroupLength, char* userOut, int userLength, char* passwordOut, int passwordLength)
    {
        auto* self = static_cast<CSmbContext*>(smbc_getOptionUserData(c));
        if (self == nullptr)
            return;
        auto put = [](char* out, int length, const std::string& value) {
            if (out == nullptr || length <= 0)
                return;
            const std::size_t n = std::min(value.size(), static_cast<std::size_t>(length - 1));
            std::memcpy(out, value.data(), n);
            out[n] = '\0';
        };
        if (!self->workgroup.empty())
            put(workgroupOut, workgroupLength, self->workgroup);
        put(userOut, userLength, self->user);
        put(passwordOut, passwordLength, self->password);
    }

    std::mutex lock;
    SMBCCTX* ctx = nullptr;
    std::wstring userName;  // as given: "domain\user" or "user"
    std::string workgroup;
    std::string user;
    std::string password;
};

namespace {

std::shared_ptr<CSmbContext> MakeContext(const std::wstring& userName, const CString& password, DWORD& error)
{
    auto context = std::make_shared<CSmbContext>();
    context->userName = userName;
    SplitUserName(userName, context->workgroup, context->user);
    context->password = platform::WideToUtf8(password.GetStdString());

    std::lock_guard<std::mutex> init(g_initLock);
    SMBCCTX* ctx = smbc_new_context();
    if (ctx == nullptr) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    smbc_setDebug(ctx, 0);
    smbc_setOptionUserData(ctx, context.get());
    smbc_setFunctionAuthDataWithContext(ctx, &CSmbContext::Auth);
    smbc_setTimeout(ctx, kRequestTimeoutMs);
    // With an account, a refused logon is a failure, never a silent guest
    // session.
    smbc_setOptionNoAutoAnonymousLogin(ctx, context->user.empty() ? 0 : 1);
    smbc_setOptionUseKerberos(ctx, 0);
    if (smbc_init_context(ctx) == nullptr) {
        error = ErrorFromErrno(errno, false);
        smbc_free_context(ctx, 0);
        return nullptr;
    }
    // SMB1 is not spoken.
    smbc_setOptionProtocols(ctx, "SMB2_02", "SMB3");
    context->ctx = ctx;
    error = ERROR_SUCCESS;
    return context;
}

struct Connection {
    std::wstring remoteName;  // "\\server\share" as written
    std::wstring serverKey;
    std::wstring shareKey;
    std::shared_ptr<CSmbContext> context;
};

std::mutex g_sessionLock;
std::vector<Connection>& Session()
{
    static std::vector<Connection>* session = new std::vector<Connection>();
    return *session;
}
std::shared_ptr<CSmbContext>& AnonymousContext()
{
    static auto* context = new std::shared_ptr<CSmbContext>();
    return *context;
}

bool SameCredentials(const CSmbContext& context, const std::wstring& userName, const std::string& password)
{
    return Lower(context.userName) == Lower(userName) && SecretEquals(context.password, password);
}

// The context through which a name is reached: the session's connection to
// that share, else to that server, else an anonymous one.
std::shared_ptr<CSmbContext> ContextFor(const CUncName& unc, DWORD& error)
{
    const std::wstring serverKey = KeyOf(unc);
    const std::wstring shareKey = Lower(unc.share);
    std::lock_guard<std::mutex> guard(g_sessionLock);
    std::shared_ptr<CSmbContext> serverMatch;
    for (const Connection& c : Session()) {
        if (c.serverKey != serverKey)
            continue;
        if (c.shareKey == shareKey)
            return c.context;
        if (!serverMatch)
            serverMatch = c.context;
    }
    if (serverMatch)
        return serverMatch;
    std::shared_ptr<CSmbContext>& anonymous = AnonymousContext();
    if (!anonymous)
        anonymous = MakeContext(std::wstring(), CString(), error);
    else
        error = ERROR_SUCCESS;
    return anonymous;
}

// Parses a name that must reach into a share.
bool ParseShareName(const CString& text, CUncName& unc)
{
    return ParseUncName(text.GetStdString(), unc) && !unc.share.empty();
}

}  // namespace

// ------------------------------------------------------------ names

bool ParseUncName(std::wstring_view text, CUncName& out)
{
    std::wstring_view rest;
    if (text.size() >= 8 && (text.substr(0, 8) == L"\\\\?\\UNC\\" || text.substr(0, 8) == L"//?/UNC/"))
        rest = text.substr(8);
    else if (text.size() >= 3 && IsSep(text[0]) && IsSep(text[1]) && !IsSep(text[2]) && text[2] != L'?' &&
             text[2] != L'.')
        rest = text.substr(2);
    else
        return false;
    if (rest.find(L'\0') != std::wstring_view::npos)
        return false;

    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSep(rest[end]))
            ++end;
        if (end > start)
            parts.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty())
        return false;
    CUncName unc;
    std::wstring_view server = parts[0];
    const std::size_t at = server.rfind(L'@');
    if (at != std::wstring_view::npos) {
        const std::wstring_view digits = server.substr(at + 1);
        if (digits.empty() || digits.size() > 5)
            return false;
        unsigned port = 0;
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9')
                return false;
            port = port * 10 + static_cast<unsigned>(c - L'0');
        }
        if (port == 0 || port > 65535)
            return false;
        unc.port = port;
        server = server.substr(0, at);
    }
    if (server.empty())
        return false;
    unc.server = std::wstring(server);
    if (parts.size() > 1)
        unc.share = std::wstring(parts[1]);
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (!unc.rest.empty())
            unc.rest += L'/';
        unc.rest.append(parts[i]);
    }
    out = std::move(unc);
    return true;
}

bool IsNetworkName(const CString& text)
{
    CUncName unc;
    return ParseUncName(text.GetStdString(), unc);
}

std::wstring ServerKey(const CString& name)
{
    CUncName unc;
    if (!ParseUncName(name.GetStdString(), unc))
        return std::wstring();
    return KeyOf(unc);
}

// ------------------------------------------------------------ the session

DWORD AddConnection(const CString& remoteName, const CString& userName, const CString& password)
{
    CUncName unc;
    if (!ParseShareName(remoteName, unc))
        return Done(ERROR_BAD_NET_NAME);
    const std::wstring serverKey = KeyOf(unc);
    const std::wstring shareKey = Lower(unc.share);
    const std::wstring user = userName.GetStdString();
    std::string secret = platform::WideToUtf8(password.GetStdString());

    std::shared_ptr<CSmbContext> context;
    {
        std::lock_guard<std::mutex> guard(g_sessionLock);
        for (const Connection& c : Session()) {
            if (c.serverKey != serverKey)
                continue;
            if (!SameCredentials(*c.context, user, secret)) {
                Wipe(secret);
                return Done(kErrorSessionCredentialConflict);
            }
            if (c.shareKey == shareKey) {
                Wipe(secret);
                return Done(ERROR_SUCCESS);
            }
            context = c.context;
        }
    }
    Wipe(secret);
    DWORD error = ERROR_SUCCESS;
    if (!context)
        context = MakeContext(user, password, error);
    if (!context)
        return Done(error);

    // Reaching the share proves the credentials, as the tree connect does.
    {
        std::lock_guard<std::mutex> guard(context->lock);
        const std::string url = MakeUrl(unc, std::wstring_view());
        errno = 0;
        SMBCFILE* dir = smbc_getFunctionOpendir(context->ctx)(context->ctx, url.c_str());
        if (dir == nullptr)
            error = ErrorFromErrno(errno, true);
        else
            smbc_getFunctionClosedir(context->ctx)(context->ctx, dir);
    }
    if (error != ERROR_SUCCESS)
        return Done(error);

    std::lock_guard<std::mutex> guard(g_sessionLock);
    for (const Connection& c : Session()) {
        if (c.serverKey != serverKey)
            continue;
        // Another thread connected meanwhile.
        if (!SameCredentials(*c.context, user, context->password))
            return Done(kErrorSessionCredentialConflict);
        if (c.shareKey == shareKey)
            return Done(ERROR_SUCCESS);
    }
    Connection connection;
    connection.remoteName = L"\\\\" + unc.server + (unc.port ? L"@" + std::to_wstring(unc.port) : std::wstring()) +
                            L"\\" + unc.share;
    connection.serverKey = serverKey;
    connection.shareKey = shareKey;
    connection.context = std::move(context);
    Session().push_back(std::move(connection));
    return Done(ERROR_SUCCESS);
}

DWORD CancelConnection(const CString& remoteName)
{
    CUncName unc;
    if (!ParseUncName(remoteName.GetStdString(), unc))
        return Done(kErrorNotConnected);
    const std::wstring serverKey = KeyOf(unc);
    const std::wstring shareKey = Lower(unc.share);
    std::shared_ptr<CSmbContext> dropped;
    {
        std::lock_guard<std::mutex> guard(g_sessionLock);
        auto& session = Session();
        auto it = std::find_if(session.begin(), session.end(), [&](const Connection& c) {
            return c.serverKey == serverKey && c.shareKey == shareKey;
        });
        if (it == session.end())
            return Done(kErrorNotConnected);
        // The context itself lives on while open files hold it; it is freed
        // outside the session lock.
        dropped = std::move(it->context);
        session.erase(it);
    }
    dropped.reset();
    return Done(ERROR_SUCCESS);
}

std::vector<CString> EnumConnections()
{
    std::vector<CString> names;
    std::lock_guard<std::mutex> guard(g_sessionLock);
    for (const Connection& c : Session())
        names.emplace_back(c.remoteName);
    return names;
}

DWORD GetConnectionUser(const CString& remoteName, CString& user)
{
    CUncName unc;
    if (!ParseUncName(remoteName.GetStdString(), unc))
        return Done(kErrorNotConnected);
    const std::wstring serverKey = KeyOf(unc);
    const std::wstring shareKey = Lower(unc.share);
    std::lock_guard<std::mutex> guard(g_sessionLock);
    for (const Connection& c : Session()) {
        if (c.serverKey == serverKey && (shareKey.empty() || c.shareKey == shareKey)) {
            user = CString(c.context->userName);
            return Done(ERROR_SUCCESS);
        }
    }
    return Done(kErrorNotConnected);
}

bool ConnectionMatches(const CString& remoteName, const CString& userName, const CString& password)
{
    CUncName unc;
    if (!ParseUncName(remoteName.GetStdString(), unc))
        return false;
    const std::wstring serverKey = KeyOf(unc);
    const std::wstring shareKey = Lower(unc.share);
    std::string secret = platform::WideToUtf8(password.GetStdString());
    bool match = false;
    {
        std::lock_guard<std::mutex> guard(g_sessionLock);
        for (const Connection& c : Session()) {
            if (c.serverKey == serverKey && c.shareKey == shareKey) {
                match = SameCredentials(*c.context, userName.GetStdString(), secret);
                break;
            }
        }
    }
    Wipe(secret);
    return match;
}

// ------------------------------------------------------------ files

CSmbFile::CSmbFile(std::shared_ptr<CSmbContext> context, void* file) : m_context(std::move(context)), m_file(file)
{
}

CSmbFile::~CSmbFile()
{
    Close();
}

DWORD CSmbFile::Close()
{
    if (m_file == nullptr)
        return Done(ERROR_SUCCESS);
    std::lock_guard<std::mutex> guard(m_context->lock);
    errno = 0;
    const int rc = smbc_getFunctionClose(m_context->ctx)(m_context->ctx, static_cast<SMBCFILE*>(m_file));
    m_file = nullptr;
    return Done(rc < 0 ? ErrorFromErrno(errno, false) : ERROR_SUCCESS);
}

DWORD CSmbFile::Read(void* dst, DWORD count, DWORD& read)
{
    read = 0;
    if (m_file == nullptr)
        return Done(ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(m_context->lock);
    auto fn = smbc_getFunctionRead(m_context->ctx);
    auto* out = static_cast<char*>(dst);
    while (read < count) {
        const std::size_t chunk = std::min<std::size_t>(count - read, 1u << 20);
        errno = 0;
        const ssize_t n = fn(m_context->ctx, static_cast<SMBCFILE*>(m_file), out + read, chunk);
        if (n < 0)
            return Done(ErrorFromErrno(errno, false));
        if (n == 0)
            break;
        read += static_cast<DWORD>(n);
    }
    return Done(ERROR_SUCCESS);
}

DWORD CSmbFile::Write(const void* src, DWORD count, DWORD& written)
{
    written = 0;
    if (m_file == nullptr)
        return Done(ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(m_context->lock);
    auto fn = smbc_getFunctionWrite(m_context->ctx);
    const auto* in = static_cast<const char*>(src);
    while (written < count) {
        const std::size_t chunk = std::min<std::size_t>(count - written, 1u << 20);
        errno = 0;
        const ssize_t n = fn(m_context->ctx, static_cast<SMBCFILE*>(m_file), in + written, chunk);
        if (n < 0)
            return Done(ErrorFromErrno(errno, false));
        if (n == 0)
            return Done(ERROR_WRITE_FAULT);
        written += static_cast<DWORD>(n);
    }
    return Done(ERROR_SUCCESS);
}

DWORD CSmbFile::Seek(LONGLONG distance, int whence, LONGLONG& position)
{
    if (m_file == nullptr)
        return Done(ERROR_INVALID_HANDLE);
    const int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    if (how < 0)
        return Done(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(m_context->lock);
    auto fn = smbc_getFunctionLseek(m_context->ctx);
    // A target before the start is refused as Windows refuses it; the
    // current position is needed to tell.
    if (distance < 0 && how != SEEK_SET) {
        errno = 0;
        const off_t base = how == SEEK_CUR ? fn(m_context->ctx, static_cast<SMBCFILE*>(m_file), 0, SEEK_CUR) : -1;
        off_t end = -1;
        if (how == SEEK_END) {
            struct stat st {};
            if (smbc_getFunctionFstat(m_context->ctx)(m_context->ctx, static_cast<SMBCFILE*>(m_file), &st) == 0)
                end = st.st_size;
        }
        const off_t from = how == SEEK_CUR ? base : end;
        if (from < 0)
            return Done(ErrorFromErrno(errno, false));
        if (from + distance < 0)
            return Done(ERROR_NEGATIVE_SEEK);
    } else if (distance < 0) {
        return Done(ERROR_NEGATIVE_SEEK);
    }
    errno = 0;
    const off_t result = fn(m_context->ctx, static_cast<SMBCFILE*>(m_file), static_cast<off_t>(distance), how);
    if (result < 0)
        return Done(ErrorFromErrno(errno, false));
    position = static_cast<LONGLONG>(result);
    return Done(ERROR_SUCCESS);
}

DWORD CSmbFile::Stat(CSmbStat& stat)
{
    if (m_file == nullptr)
        return Done(ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(m_context->lock);
    struct stat st {};
    errno = 0;
    if (smbc_getFunctionFstat(m_context->ctx)(m_context->ctx, static_cast<SMBCFILE*>(m_file), &st) != 0)
        return Done(ErrorFromErrno(errno, false));
    stat.size = static_cast<ULONGLONG>(st.st_size);
    stat.lastWrite = FileTimeOf(st.st_mtim);
    stat.lastAccess = FileTimeOf(st.st_atim);
    stat.creation = FileTimeOf(st.st_ctim);
    stat.attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        stat.attributes |= FILE_ATTRIBUTE_READONLY;
    return Done(ERROR_SUCCESS);
}

DWORD CSmbFile::Truncate(LONGLONG size)
{
    if (m_file == nullptr)
        return Done(ERROR_INVALID_HANDLE);
    std::lock_guard<std::mutex> guard(m_context->lock);
    errno = 0;
    if (smbc_getFunctionFtruncate(m_context->ctx)(m_context->ctx, static_cast<SMBCFILE*>(m_file),
                                                  static_cast<off_t>(size)) != 0)
        return Done(ErrorFromErrno(errno, false));
    return Done(ERROR_SUCCESS);
}

DWORD OpenFile(const CString& path, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
               std::unique_ptr<CSmbFile>& file, bool* existed)
{
    file.reset();
    CUncName unc;
    if (!ParseShareName(path, unc))
        return Done(ERROR_BAD_NETPATH);
    if (unc.rest.empty())
        return Done(ERROR_ACCESS_DENIED);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);

    int access = O_RDONLY;
    if ((desiredAccess & kGenericWrite) != 0)
        access = (desiredAccess & kGenericRead) != 0 ? O_RDWR : O_WRONLY;
    smbc_share_mode share = SMBC_SHAREMODE_DENY_ALL;
    switch (shareMode & (kShareRead | kShareWrite)) {
    case kShareRead: share = SMBC_SHAREMODE_DENY_WRITE; break;
    case kShareWrite: share = SMBC_SHAREMODE_DENY_READ; break;
    case kShareRead | kShareWrite: share = SMBC_SHAREMODE_DENY_NONE; break;
    default: break;
    }
    const std::string url = MakeUrl(unc, unc.rest);

    std::lock_guard<std::mutex> guard(context->lock);
    smbc_setOptionOpenShareMode(context->ctx, share);
    auto open = smbc_getFunctionOpen(context->ctx);
    auto tryOpen = [&](int flags) {
        errno = 0;
        return open(context->ctx, url.c_str(), access | flags, 0644);
    };
    SMBCFILE* handle = nullptr;
    bool found = true;
    switch (creationDisposition) {
    case kCreateNew:
        handle = tryOpen(O_CREAT | O_EXCL);
        found = false;
        break;
    case kCreateAlways:
    case kOpenAlways: {
        const int truncate = creationDisposition == kCreateAlways ? O_TRUNC : 0;
        for (int attempt = 0; attempt < 4 && handle == nullptr; ++attempt) {
            handle = tryOpen(truncate);
            if (handle != nullptr || errno != ENOENT)
                break;
            handle = tryOpen(O_CREAT | O_EXCL);
            if (handle != nullptr) {
                found = false;
                break;
            }
            if (errno != EEXIST)
                break;
        }
        break;
    }
    case kOpenExisting: handle = tryOpen(0); break;
    case kTruncateExisting: handle = tryOpen(O_TRUNC); break;
    default: return Done(ERROR_INVALID_PARAMETER);
    }
    if (handle == nullptr) {
        const int err = errno;
        if (err == ENOENT && unc.rest.find(L'/') != std::wstring::npos) {
            // A missing folder on the way is a missing path, as Windows says.
            const std::size_t slash = unc.rest.rfind(L'/');
            struct stat st {};
            const std::string folderUrl = MakeUrl(unc, std::wstring_view(unc.rest).substr(0, slash));
            if (smbc_getFunctionStat(context->ctx)(context->ctx, folderUrl.c_str(), &st) != 0)
                return Done(ERROR_PATH_NOT_FOUND);
        }
        return Done(err == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(err, false));
    }
    if (existed != nullptr)
        *existed = found;
    file.reset(new CSmbFile(context, handle));
    return Done(ERROR_SUCCESS);
}

DWORD DeleteFile(const CString& path)
{
    CUncName unc;
    if (!ParseShareName(path, unc) || unc.rest.empty())
        return Done(ERROR_BAD_NETPATH);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);
    const std::string url = MakeUrl(unc, unc.rest);
    std::lock_guard<std::mutex> guard(context->lock);
    errno = 0;
    if (smbc_getFunctionUnlink(context->ctx)(context->ctx, url.c_str()) != 0)
        return Done(ErrorFromErrno(errno, false));
    return Done(ERROR_SUCCESS);
}

DWORD CheckFolder(const CString& folder)
{
    CUncName unc;
    if (!ParseShareName(folder, unc))
        return Done(ERROR_BAD_NETPATH);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);
    const std::string url = MakeUrl(unc, unc.rest);
    std::lock_guard<std::mutex> guard(context->lock);
    struct stat st {};
    errno = 0;
    if (smbc_getFunctionStat(context->ctx)(context->ctx, url.c_str(), &st) != 0) {
        const int err = errno;
        return Done(err == ENOENT ? (unc.rest.empty() ? ERROR_BAD_NET_NAME : ERROR_PATH_NOT_FOUND)
                                  : ErrorFromErrno(err, unc.rest.empty()));
    }
    return Done(S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY);
}

DWORD CreateFolderTree(const CString& folder)
{
    CUncName unc;
    if (!ParseShareName(folder, unc))
        return Done(ERROR_BAD_NETPATH);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);
    std::lock_guard<std::mutex> guard(context->lock);
    auto stat = smbc_getFunctionStat(context->ctx);
    auto mkdir = smbc_getFunctionMkdir(context->ctx);
    // The share itself must be there.
    {
        struct stat st {};
        const std::string url = MakeUrl(unc, std::wstring_view());
        errno = 0;
        if (stat(context->ctx, url.c_str(), &st) != 0)
            return Done(ErrorFromErrno(errno, true));
    }
    std::size_t end = 0;
    while (end < unc.rest.size()) {
        end = unc.rest.find(L'/', end + 1);
        if (end == std::wstring::npos)
            end = unc.rest.size();
        const std::string url = MakeUrl(unc, std::wstring_view(unc.rest).substr(0, end));
        struct stat st {};
        errno = 0;
        if (stat(context->ctx, url.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return Done(ERROR_DIRECTORY);
            continue;
        }
        if (errno != ENOENT)
            return Done(ErrorFromErrno(errno, false));
        errno = 0;
        if (mkdir(context->ctx, url.c_str(), 0700) != 0 && errno != EEXIST)
            return Done(ErrorFromErrno(errno, false));
    }
    return Done(ERROR_SUCCESS);
}

DWORD GetFreeBytes(const CString& folder, ULONGLONG& bytes)
{
    CUncName unc;
    if (!ParseShareName(folder, unc))
        return Done(ERROR_BAD_NETPATH);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);
    std::string url = MakeUrl(unc, unc.rest);
    std::lock_guard<std::mutex> guard(context->lock);
    struct statvfs st {};
    errno = 0;
    if (smbc_getFunctionStatVFS(context->ctx)(context->ctx, url.data(), &st) != 0)
        return Done(ErrorFromErrno(errno, unc.rest.empty()));
    // The SMB client answers in allocation units: f_bsize holds the bytes of
    // a sector and f_frsize the sectors of a unit (not a size in bytes).
    const unsigned long long unit =
        static_cast<unsigned long long>(st.f_bsize) * (st.f_frsize != 0 ? st.f_frsize : 1);
    bytes = static_cast<ULONGLONG>(st.f_bavail) * unit;
    return Done(ERROR_SUCCESS);
}

DWORD SetTimes(const CString& path, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    if (IsZero(lastAccess) && IsZero(lastWrite))
        return Done(ERROR_SUCCESS);
    CUncName unc;
    if (!ParseShareName(path, unc) || unc.rest.empty())
        return Done(ERROR_BAD_NETPATH);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);
    const std::string url = MakeUrl(unc, unc.rest);
    std::lock_guard<std::mutex> guard(context->lock);
    struct timeval times[2];
    if (IsZero(lastAccess) || IsZero(lastWrite)) {
        struct stat st {};
        errno = 0;
        if (smbc_getFunctionStat(context->ctx)(context->ctx, url.c_str(), &st) != 0)
            return Done(ErrorFromErrno(errno, false));
        times[0].tv_sec = st.st_atim.tv_sec;
        times[0].tv_usec = st.st_atim.tv_nsec / 1000;
        times[1].tv_sec = st.st_mtim.tv_sec;
        times[1].tv_usec = st.st_mtim.tv_nsec / 1000;
    }
    if (!IsZero(lastAccess))
        times[0] = TimevalOf(*lastAccess);
    if (!IsZero(lastWrite))
        times[1] = TimevalOf(*lastWrite);
    errno = 0;
    if (smbc_getFunctionUtimes(context->ctx)(context->ctx, url.c_str(), times) != 0)
        return Done(ErrorFromErrno(errno, false));
    return Done(ERROR_SUCCESS);
}

DWORD SetReadOnly(const CString& path, bool readOnly)
{
    CUncName unc;
    if (!ParseShareName(path, unc) || unc.rest.empty())
        return Done(ERROR_BAD_NETPATH);
    DWORD error = ERROR_SUCCESS;
    std::shared_ptr<CSmbContext> context = ContextFor(unc, error);
    if (!context)
        return Done(error);
    const std::string url = MakeUrl(unc, unc.rest);
    std::lock_guard<std::mutex> guard(context->lock);
    errno = 0;
    if (smbc_getFunctionChmod(context->ctx)(context->ctx, url.c_str(), readOnly ? 0444 : 0644) != 0)
        return Done(ErrorFromErrno(errno, false));
    return Done(ERROR_SUCCESS);
}

}  // namespace qornet
