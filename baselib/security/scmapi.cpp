#include "baselib/security/scmapi.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "baselib/sysinfo/utils.h"
#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

using namespace QorScm;

IQorServiceBus::~IQorServiceBus() = default;

struct SC_HANDLE__ {
    bool isManager = false;
    DWORD access = 0;
    std::shared_ptr<IQorServiceBus> bus;
    std::string unit;      // services only
    CString serviceName;   // services only
};

namespace {

std::mutex g_configLock;
QorServiceBusFactory g_factory;
CString g_unitFolder;

DWORD Fail(DWORD code)
{
    ::SetLastError(code);
    return code;
}

BOOL Result(DWORD code)
{
    ::SetLastError(code);
    return code == 0 ? TRUE : FALSE;
}

std::string Utf8(LPCWSTR text)
{
    return text ? platform::WideToUtf8(text) : std::string();
}

CString Wide(const std::string& text)
{
    return CString(platform::Utf8ToWide(text).c_str());
}

bool IsService(SC_HANDLE h)
{
    return h != nullptr && !h->isManager && h->bus;
}

bool IsManager(SC_HANDLE h)
{
    return h != nullptr && h->isManager && h->bus;
}

std::string UnitFolder()
{
    return platform::WideToUtf8(GetServiceUnitFolder().GetString());
}

std::string UnitFilePath(const std::string& unit)
{
    return UnitFolder() + "/" + unit;
}

bool UnitFileExists(const std::string& unit)
{
    struct stat info {};
    return ::stat(UnitFilePath(unit).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first line of every unit file the install command writes.
constexpr char kOurUnitMarker[] = "written by its install command.";

std::string FirstUnitLine(const std::string& name)
{
    return "# The service \"" + name + "\", " + kOurUnitMarker;
}

// A unit file in the folder that the install command wrote (an
// administrator's own unit or override there is never changed or removed).
bool OurUnitFileExists(const std::string& unit)
{
    if (!UnitFileExists(unit))
        return false;
    std::ifstream in(UnitFilePath(unit));
    std::string first;
    std::getline(in, first);
    return first.rfind("# The service \"", 0) == 0 && first.size() >= sizeof(kOurUnitMarker) - 1 &&
           first.compare(first.size() - (sizeof(kOurUnitMarker) - 1), std::string::npos, kOurUnitMarker) == 0;
}

// ---- unit files ----

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return true;
}

std::string Trim(const std::string& text)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const auto e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

// The value of key in section, false when absent.
bool GetKey(const std::vector<std::string>& lines, const std::string& section, const std::string& key,
            std::string& value)
{
    std::string current;
    bool found = false;
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || current != section)
            continue;
        if (Trim(line.substr(0, eq)) == key) {
            value = Trim(line.substr(eq + 1));  // the last assignment counts, as systemd reads it
            found = true;
        }
    }
    return found;
}

// Replaces every assignment of key in section with one line (none when the
// value is null); adds it at the section's end when there was none.
void SetKey(std::vector<std::string>& lines, const std::string& section, const std::string& key,
            const std::string* value)
{
    std::string current;
    std::ptrdiff_t sectionEnd = -1;
    bool written = false;
    std::vector<std::string> out;
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            if (current == section)
                sectionEnd = static_cast<std::ptrdiff_t>(out.size());
            current = line.substr(1, line.size() - 2);
        } else if (current == section) {
            const auto eq = line.find('=');
            if (eq != std::string::npos && Trim(line.substr(0, eq)) == key) {
                if (value && !written)
                    out.push_back(key + "=" + *value);
                written = true;
                continue;
            }
        }
        out.push_back(raw);
    }
    if (current == section)
        sectionEnd = static_cast<std::ptrdiff_t>(out.size());
    if (!written && value) {
        if (sectionEnd < 0) {
            out.push_back("[" + section + "]");
            out.push_back(key + "=" + *value);
        } else {
            // Before the blank lines that close the section.
            std::ptrdiff_t at = sectionEnd;
            while (at > 0 && Trim(out[static_cast<size_t>(at - 1)]).empty())
                --at;
            out.insert(out.begin() + at, key + "=" + *value);
        }
    }
    lines.swap(out);
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Writes the file through a temporary in the same folder; `exclusive` never
// replaces an existing file.
DWORD WriteUnitFile(const std::string& path, const std::string& text, bool exclusive)
{
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return platform::Win32FromErrno(errno);
    temp.assign(name.data());
    ::fchmod(fd, 0644);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return platform::Win32FromErrno(err);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return platform::Win32FromErrno(err);
    }
    int rc = 0;
    if (exclusive) {
        rc = ::link(temp.c_str(), path.c_str());
        const int err = errno;
        ::unlink(temp.c_str());
        if (rc != 0)
            return err == EEXIST ? ERROR_SERVICE_EXISTS : platform::Win32FromErrno(err);
        return 0;
    }
    rc = ::rename(temp.c_str(), path.c_str());
    if (rc != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return platform::Win32FromErrno(err);
    }
    return 0;
}

// A single-line unit value; specifiers ('%') are doubled. False for text
// with a line break, which would start a directive of its own.
bool UnitValue(LPCWSTR text, std::string& value)
{
    value.clear();
    const std::string utf8 = Utf8(text);
    for (char c : utf8) {
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
        if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return true;
}

std::string FromUnitValue(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        out += value[i];
        if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%')
            ++i;
    }
    return out;
}

bool IsLocalSystem(LPCWSTR account)
{
    if (account == nullptr || *account == 0)
        return true;
    CString name(account);
    return name.CompareNoCase(L"LocalSystem") == 0 || name.CompareNoCase(L".\\LocalSystem") == 0;
}

bool IsValidUserName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '-')
        return false;
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '@'))
            return false;
    return true;
}

// ---- status ----

DWORD StateFromUnit(const QorUnitInfo& info)
{
    const std::string& s = info.activeState;
    if (s == "active" || s == "reloading")
        return SERVICE_RUNNING;
    if (s == "activating")
        return SERVICE_START_PENDING;
    if (s == "deactivating")
        return SERVICE_STOP_PENDING;
    return SERVICE_STOPPED;
}

bool IsActive(const QorUnitInfo& info)
{
    return StateFromUnit(info) != SERVICE_STOPPED;
}

void FillStatus(const QorUnitInfo& info, SERVICE_STATUS& status)
{
    status = SERVICE_STATUS{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = StateFromUnit(info);
    SERVICE_STATUS reported{};
    if (status.dwCurrentState != SERVICE_STOPPED && ParseServiceStatusText(info.statusText, reported)) {
        // A host of ours tells its own state (paused, pending) and controls.
        if (status.dwCurrentState == SERVICE_RUNNING || reported.dwCurrentState == SERVICE_STOP_PENDING)
            status.dwCurrentState = reported.dwCurrentState;
        status.dwControlsAccepted = reported.dwControlsAccepted;
        status.dwWin32ExitCode = reported.dwWin32ExitCode;
        status.dwServiceSpecificExitCode = reported.dwServiceSpecificExitCode;
    } else if (status.dwCurrentState == SERVICE_RUNNING) {
        status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
    }
    if (status.dwCurrentState == SERVICE_START_PENDING)
        status.dwControlsAccepted = 0;
}

DWORD LoadService(SC_HANDLE service, QorUnitInfo& info)
{
    const DWORD rc = service->bus->LoadUnit(service->unit, info);
    if (rc != 0)
        return rc;
    if (info.loadState == "not-found")
        return ERROR_SERVICE_DOES_NOT_EXIST;
    return 0;
}

DWORD NeedAccess(SC_HANDLE h, DWORD access)
{
    return (h->access & access) == access ? 0 : ERROR_ACCESS_DENIED;
}

// A service handle with the access asked for, and its unit as it is now.
DWORD LoadWithAccess(SC_HANDLE service, DWORD access, QorUnitInfo& info)
{
    if (!IsService(service))
        return ERROR_INVALID_HANDLE;
    if (NeedAccess(service, access) != 0)
        return ERROR_ACCESS_DENIED;
    return LoadService(service, info);
}

// Packs texts after a fixed part: returns the bytes needed.
struct Packer {
    BYTE* base;
    DWORD size;
    DWORD used;
    bool fits() const { return used <= size && base != nullptr; }
    LPWSTR Add(const CString& text)
    {
        const DWORD bytes = static_cast<DWORD>((text.GetLength() + 1) * sizeof(wchar_t));
        // Keep wide characters aligned.
        used = (used + alignof(wchar_t) - 1) & ~static_cast<DWORD>(alignof(wchar_t) - 1);
        LPWSTR at = nullptr;
        if (base != nullptr && used + bytes <= size) {
            at = reinterpret_cast<LPWSTR>(base + used);
            std::memcpy(at, text.GetString(), bytes);
        }
        used += bytes;
        return at;
    }
    // Tells the bytes needed, then puts the fixed part in front of the texts
    // when everything fits.
    template <class Fixed>
    DWORD Finish(const Fixed& fixed, LPDWORD bytesNeeded) const
    {
        if (bytesNeeded)
            *bytesNeeded = used;
        if (!fits())
            return ERROR_INSUFFICIENT_BUFFER;
        std::memcpy(base, &fixed, sizeof fixed);
        return 0;
    }
};

std::mutex g_lockMutex;
SC_LOCK g_lockHeld = nullptr;
int g_lockToken = 0;

}  // namespace

// ---- configuration ----

QorServiceBusFactory SetServiceBusFactory(QorServiceBusFactory factory)
{
    std::lock_guard<std::mutex> guard(g_configLock);
    QorServiceBusFactory old = std::move(g_factory);
    g_factory = std::move(factory);
    return old;
}

void SetServiceUnitFolder(const CString& folder)
{
    std::lock_guard<std::mutex> guard(g_configLock);
    g_unitFolder = folder;
}

CString GetServiceUnitFolder()
{
    {
        std::lock_guard<std::mutex> guard(g_configLock);
        if (!g_unitFolder.IsEmpty())
            return g_unitFolder;
    }
    if (const char* env = ::getenv("QOR_SYSTEMD_UNIT_DIR"); env != nullptr && *env == '/')
        return Wide(env);
    return CString(L"/etc/systemd/system");
}

std::string ServiceNameToUnit(const CString& serviceName)
{
    const std::string name = platform::WideToUtf8(serviceName.GetString());
    if (name.empty() || name.size() > 200 || name[0] == '.' || name[0] == '-')
        return std::string();
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '_' || c == '.' || c == '@' || c == '-'))
            return std::string();
    return name + ".service";
}

bool CommandLineToExecStart(const CString& commandLine, std::string& execStart)
{
    execStart.clear();
    CArray<CString> arguments;
    CUtils::SplitCommandline(commandLine, arguments);
    if (arguments.GetSize() == 0 || arguments[0].IsEmpty() || arguments[0][0] != L'/')
        return false;
    for (INT_PTR i = 0; i < arguments.GetSize(); ++i) {
        const std::string arg = platform::WideToUtf8(arguments[i].GetString());
        if (i > 0)
            execStart += ' ';
        execStart += '"';
        for (char c : arg) {
            switch (c) {
            case '\n':
            case '\r':
            case '\0':
                execStart.clear();
                return false;
            case '\\': execStart += "\\\\"; break;
            case '"': execStart += "\\\""; break;
            case '%': execStart += "%%"; break;
            case '$': execStart += "$$"; break;
            default: execStart += c; break;
            }
        }
        execStart += '"';
    }
    return true;
}

CString ExecStartToCommandLine(const std::string& execStart)
{
    CArray<CString> arguments;
    std::string current;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < execStart.size(); ++i) {
        const char c = execStart[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                arguments.Add(Wide(current));
            current.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < execStart.size()) {
            current += execStart[++i];
        } else if ((c == '%' || c == '$') && i + 1 < execStart.size() && execStart[i + 1] == c) {
            current += c;
            ++i;
        } else {
            current += c;
        }
    }
    if (inWord)
        arguments.Add(Wide(current));
    return CUtils::FormatCommandline(arguments, false);
}

std::string FormatServiceStatusText(const SERVICE_STATUS& status)
{
    static const char* const names[] = {"Unknown",          "Stopped",         "Starting", "Stopping", "Running",
                                        "Continuing",       "Pausing",         "Paused"};
    const char* name = status.dwCurrentState < 8 ? names[status.dwCurrentState] : names[0];
    char text[160];
    std::snprintf(text, sizeof text, "%s (state %u, accepts 0x%X, exit %u/%u)", name, status.dwCurrentState,
                  status.dwControlsAccepted, status.dwWin32ExitCode, status.dwServiceSpecificExitCode);
    return text;
}

bool ParseServiceStatusText(const std::string& text, SERVICE_STATUS& status)
{
    const auto open = text.rfind(" (state ");
    if (open == std::string::npos)
        return false;
    unsigned state = 0, accepts = 0, win32 = 0, specific = 0;
    char close = 0;
    if (std::sscanf(text.c_str() + open, " (state %u, accepts 0x%X, exit %u/%u%c", &state, &accepts, &win32,
                    &specific, &close) != 5 ||
        close != ')' || state < SERVICE_STOPPED || state > SERVICE_PAUSED)
        return false;
    status.dwCurrentState = state;
    status.dwControlsAccepted = accepts;
    status.dwWin32ExitCode = win32;
    status.dwServiceSpecificExitCode = specific;
    return true;
}

// ---- client calls ----

SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD desiredAccess)
{
    if (machineName != nullptr && *machineName != 0) {
        Fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (databaseName != nullptr && CString(databaseName).CompareNoCase(L"ServicesActive") != 0) {
        Fail(1065);  // ERROR_DATABASE_DOES_NOT_EXIST
        return nullptr;
    }
    QorServiceBusFactory factory;
    {
        std::lock_guard<std::mutex> guard(g_configLock);
        factory = g_factory;
    }
    std::shared_ptr<IQorServiceBus> bus;
    const DWORD rc = factory ? factory(bus) : OpenSystemdServiceBus(bus);
    if (rc != 0 || !bus) {
        Fail(rc != 0 ? rc : RPC_S_SERVER_UNAVAILABLE);
        return nullptr;
    }
    auto* handle = new SC_HANDLE__;
    handle->isManager = true;
    handle->access = desiredAccess | SC_MANAGER_CONNECT;
    handle->bus = std::move(bus);
    ::SetLastError(0);
    return handle;
}

BOOL CloseServiceHandle(SC_HANDLE handle)
{
    if (handle == nullptr)
        return Result(ERROR_INVALID_HANDLE);
    delete handle;
    return Result(0);
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD desiredAccess)
{
    if (!IsManager(manager)) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const CString name(serviceName ? serviceName : L"");
    const std::string unit = ServiceNameToUnit(name);
    if (unit.empty()) {
        Fail(ERROR_INVALID_NAME);
        return nullptr;
    }
    QorUnitInfo info;
    DWORD rc = manager->bus->LoadUnit(unit, info);
    if (rc == 0 && info.loadState == "not-found")
        rc = ERROR_SERVICE_DOES_NOT_EXIST;
    if (rc != 0) {
        Fail(rc);
        return nullptr;
    }
    auto* handle = new SC_HANDLE__;
    handle->access = desiredAccess;
    handle->bus = manager->bus;
    handle->unit = unit;
    handle->serviceName = name;
    ::SetLastError(0);
    return handle;
}

SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName, DWORD desiredAccess,
                         DWORD /*serviceType*/, DWORD startType, DWORD /*errorControl*/, LPCWSTR binaryPathName,
                         LPCWSTR /*loadOrderGroup*/, LPDWORD tagId, LPCWSTR /*dependencies*/,
                         LPCWSTR serviceStartName, LPCWSTR password)
{
    if (!IsManager(manager)) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (NeedAccess(manager, SC_MANAGER_CREATE_SERVICE) != 0) {
        Fail(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const CString name(serviceName ? serviceName : L"");
    const std::string unit = ServiceNameToUnit(name);
    if (unit.empty()) {
        Fail(ERROR_INVALID_NAME);
        return nullptr;
    }
    // A unit file cannot hold a password; the account's own logon is used.
    if (password != nullptr && *password != 0) {
        Fail(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::string execStart, description, user;
    if (binaryPathName == nullptr || !CommandLineToExecStart(CString(binaryPathName), execStart) ||
        !UnitValue(displayName && *displayName ? displayName : name.GetString(), description)) {
        Fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!IsLocalSystem(serviceStartName)) {
        user = Utf8(serviceStartName);
        if (!IsValidUserName(user)) {
            Fail(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    }
    QorUnitInfo info;
    DWORD rc = manager->bus->LoadUnit(unit, info);
    if (rc != 0) {
        Fail(rc);
        return nullptr;
    }
    if (info.loadState != "not-found" || UnitFileExists(unit)) {
        Fail(ERROR_SERVICE_EXISTS);
        return nullptr;
    }
    std::string text;
    text += FirstUnitLine(platform::WideToUtf8(name.GetString())) + "\n";
    text += "[Unit]\n";
    text += "Description=" + description + "\n";
    text += "\n[Service]\n";
    text += "Type=notify\n";
    text += "NotifyAccess=main\n";
    text += "ExecStart=" + execStart + "\n";
    if (!user.empty())
        text += "User=" + user + "\n";
    text += "\n[Install]\n";
    text += "WantedBy=multi-user.target\n";
    const std::string path = UnitFilePath(unit);
    rc = WriteUnitFile(path, text, true);
    if (rc == 0)
        rc = manager->bus->Reload();
    if (rc == 0 && startType == SERVICE_AUTO_START)
        rc = manager->bus->EnableUnit(unit, true);
    if (rc != 0) {
        if (rc != ERROR_SERVICE_EXISTS) {
            // Nothing half-made stays behind.
            ::unlink(path.c_str());
            manager->bus->Reload();
        }
        Fail(rc);
        return nullptr;
    }
    if (tagId)
        *tagId = 0;
    auto* handle = new SC_HANDLE__;
    handle->access = desiredAccess;
    handle->bus = manager->bus;
    handle->unit = unit;
    handle->serviceName = name;
    ::SetLastError(0);
    return handle;
}

BOOL DeleteService(SC_HANDLE service)
{
    QorUnitInfo info;
    DWORD rc = LoadWithAccess(service, SERVICE_DELETE_ACCESS, info);
    if (rc != 0)
        return Result(rc);
    // Only units written by the install command are ever removed.
    if (!OurUnitFileExists(service->unit))
        return Result(ERROR_ACCESS_DENIED);
    service->bus->EnableUnit(service->unit, false);
    if (::unlink(UnitFilePath(service->unit).c_str()) != 0)
        return Result(platform::Win32FromErrno(errno));
    return Result(service->bus->Reload());
}

BOOL StartServiceW(SC_HANDLE service, DWORD /*argc*/, LPCWSTR* /*argv*/)
{
    QorUnitInfo info;
    DWORD rc = LoadWithAccess(service, SERVICE_START, info);
    if (rc != 0)
        return Result(rc);
    if (info.loadState == "masked")
        return Result(ERROR_SERVICE_DISABLED);
    if (IsActive(info))
        return Result(ERROR_SERVICE_ALREADY_RUNNING);
    return Result(service->bus->StartUnit(service->unit));
}

BOOL ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    DWORD access = 0;
    int signal = 0;
    switch (control) {
    case SERVICE_CONTROL_STOP: access = SERVICE_STOP; break;
    case SERVICE_CONTROL_PAUSE: access = SERVICE_PAUSE_CONTINUE; signal = SIGUSR1; break;
    case SERVICE_CONTROL_CONTINUE: access = SERVICE_PAUSE_CONTINUE; signal = SIGUSR2; break;
    case SERVICE_CONTROL_INTERROGATE: access = SERVICE_INTERROGATE; break;
    default:
        if (control < 128 || control > 255 || static_cast<int>(control - 128) > SIGRTMAX - SIGRTMIN)
            return Result(ERROR_INVALID_SERVICE_CONTROL);
        access = SERVICE_USER_DEFINED_CONTROL;
        signal = SIGRTMIN + static_cast<int>(control - 128);
        break;
    }
    QorUnitInfo info;
    DWORD rc = LoadWithAccess(service, access, info);
    if (rc != 0)
        return Result(rc);
    if (!IsActive(info))
        return Result(ERROR_SERVICE_NOT_ACTIVE);
    SERVICE_STATUS current{};
    FillStatus(info, current);
    if ((control == SERVICE_CONTROL_PAUSE || control == SERVICE_CONTROL_CONTINUE) &&
        (current.dwControlsAccepted & SERVICE_ACCEPT_PAUSE_CONTINUE) == 0)
        return Result(ERROR_INVALID_SERVICE_CONTROL);
    // A real-time signal ends a process that does not handle it: user-defined
    // controls go only to a service host of ours, which reports its status.
    SERVICE_STATUS reported{};
    if (control >= 128 && !ParseServiceStatusText(info.statusText, reported))
        return Result(ERROR_INVALID_SERVICE_CONTROL);
    if (control == SERVICE_CONTROL_STOP)
        rc = service->bus->StopUnit(service->unit);
    else if (signal != 0)
        rc = service->bus->KillUnit(service->unit, signal);
    if (rc == 0 && status != nullptr) {
        QorUnitInfo after;
        if (LoadService(service, after) == 0)
            FillStatus(after, *status);
        else
            *status = current;
    }
    return Result(rc);
}

BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    if (status == nullptr)
        return Result(ERROR_INVALID_PARAMETER);
    QorUnitInfo info;
    const DWORD rc = LoadWithAccess(service, SERVICE_QUERY_STATUS, info);
    if (rc != 0)
        return Result(rc);
    FillStatus(info, *status);
    return Result(0);
}

BOOL QueryServiceStatusEx(SC_HANDLE service, int infoLevel, LPBYTE buffer, DWORD bufferSize, LPDWORD bytesNeeded)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    if (infoLevel != SC_STATUS_PROCESS_INFO)
        return Result(ERROR_INVALID_LEVEL);
    if (bytesNeeded)
        *bytesNeeded = sizeof(SERVICE_STATUS_PROCESS);
    if (buffer == nullptr || bufferSize < sizeof(SERVICE_STATUS_PROCESS))
        return Result(ERROR_INSUFFICIENT_BUFFER);
    QorUnitInfo info;
    const DWORD rc = LoadWithAccess(service, SERVICE_QUERY_STATUS, info);
    if (rc != 0)
        return Result(rc);
    SERVICE_STATUS status{};
    FillStatus(info, status);
    SERVICE_STATUS_PROCESS out{};
    std::memcpy(&out, &status, sizeof status);
    out.dwProcessId = status.dwCurrentState == SERVICE_STOPPED ? 0 : info.mainPid;
    std::memcpy(buffer, &out, sizeof out);
    return Result(0);
}

namespace {

struct ServiceConfigTexts {
    DWORD startType = SERVICE_DEMAND_START;
    CString path, user, display, description;
};

void ReadConfig(SC_HANDLE service, const QorUnitInfo& info, ServiceConfigTexts& config)
{
    config.display = Wide(info.description);
    if (info.unitFileState == "enabled" || info.unitFileState == "enabled-runtime")
        config.startType = SERVICE_AUTO_START;
    else if (info.loadState == "masked" || info.unitFileState == "masked")
        config.startType = SERVICE_DISABLED;
    std::vector<std::string> lines;
    const std::string path = UnitFileExists(service->unit) ? UnitFilePath(service->unit) : info.fragmentPath;
    if (path.empty() || !ReadLines(path, lines))
        return;
    std::string value;
    if (GetKey(lines, "Service", "ExecStart", value))
        config.path = ExecStartToCommandLine(value);
    value.clear();
    if (GetKey(lines, "Service", "User", value))
        config.user = Wide(value);
    value.clear();
    if (GetKey(lines, "Unit", "X-QorDescription", value))
        config.description = Wide(FromUnitValue(value));
    value.clear();
    if (config.display.IsEmpty() && GetKey(lines, "Unit", "Description", value))
        config.display = Wide(FromUnitValue(value));
}

}  // namespace

BOOL QueryServiceConfigW(SC_HANDLE service, QUERY_SERVICE_CONFIGW* config, DWORD bufferSize, LPDWORD bytesNeeded)
{
    QorUnitInfo info;
    const DWORD rc = LoadWithAccess(service, SERVICE_QUERY_CONFIG, info);
    if (rc != 0)
        return Result(rc);
    ServiceConfigTexts texts;
    ReadConfig(service, info, texts);
    Packer packer{reinterpret_cast<BYTE*>(config), config ? bufferSize : 0, sizeof(QUERY_SERVICE_CONFIGW)};
    QUERY_SERVICE_CONFIGW fixed{};
    fixed.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    fixed.dwStartType = texts.startType;
    fixed.dwErrorControl = SERVICE_ERROR_NORMAL;
    fixed.lpBinaryPathName = packer.Add(texts.path);
    fixed.lpLoadOrderGroup = packer.Add(CString());
    fixed.lpDependencies = packer.Add(CString());  // one more terminator below
    packer.Add(CString());
    fixed.lpServiceStartName = packer.Add(texts.user.IsEmpty() ? CString(L"LocalSystem") : texts.user);
    fixed.lpDisplayName = packer.Add(texts.display);
    return Result(packer.Finish(fixed, bytesNeeded));
}

BOOL QueryServiceConfig2W(SC_HANDLE service, DWORD infoLevel, LPBYTE buffer, DWORD bufferSize, LPDWORD bytesNeeded)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    if (infoLevel != SERVICE_CONFIG_DESCRIPTION)
        return Result(ERROR_INVALID_LEVEL);
    QorUnitInfo info;
    const DWORD rc = LoadWithAccess(service, SERVICE_QUERY_CONFIG, info);
    if (rc != 0)
        return Result(rc);
    ServiceConfigTexts texts;
    ReadConfig(service, info, texts);
    Packer packer{buffer, buffer ? bufferSize : 0, sizeof(SERVICE_DESCRIPTIONW)};
    SERVICE_DESCRIPTIONW fixed{};
    fixed.lpDescription = texts.description.IsEmpty() ? nullptr : packer.Add(texts.description);
    return Result(packer.Finish(fixed, bytesNeeded));
}

namespace {

DWORD RewriteOurUnit(SC_HANDLE service, const std::function<DWORD(std::vector<std::string>&)>& change)
{
    if (!OurUnitFileExists(service->unit))
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> lines;
    if (!ReadLines(UnitFilePath(service->unit), lines))
        return platform::Win32FromErrno(errno ? errno : EIO);
    DWORD rc = change(lines);
    if (rc == 0)
        rc = WriteUnitFile(UnitFilePath(service->unit), JoinLines(lines), false);
    if (rc == 0)
        rc = service->bus->Reload();
    return rc;
}

}  // namespace

BOOL ChangeServiceConfigW(SC_HANDLE service, DWORD /*serviceType*/, DWORD startType, DWORD /*errorControl*/,
                          LPCWSTR binaryPathName, LPCWSTR /*loadOrderGroup*/, LPDWORD tagId,
                          LPCWSTR /*dependencies*/, LPCWSTR serviceStartName, LPCWSTR password,
                          LPCWSTR displayName)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    if (NeedAccess(service, SERVICE_CHANGE_CONFIG) != 0)
        return Result(ERROR_ACCESS_DENIED);
    if (password != nullptr && *password != 0)
        return Result(ERROR_NOT_SUPPORTED);
    QorUnitInfo info;
    DWORD rc = LoadService(service, info);
    if (rc != 0)
        return Result(rc);
    std::string execStart, description, user;
    if (binaryPathName != nullptr && !CommandLineToExecStart(CString(binaryPathName), execStart))
        return Result(ERROR_INVALID_PARAMETER);
    if (displayName != nullptr && !UnitValue(displayName, description))
        return Result(ERROR_INVALID_PARAMETER);
    if (serviceStartName != nullptr && !IsLocalSystem(serviceStartName)) {
        user = Utf8(serviceStartName);
        if (!IsValidUserName(user))
            return Result(ERROR_INVALID_PARAMETER);
    }
    rc = RewriteOurUnit(service, [&](std::vector<std::string>& lines) -> DWORD {
        if (binaryPathName != nullptr)
            SetKey(lines, "Service", "ExecStart", &execStart);
        if (displayName != nullptr)
            SetKey(lines, "Unit", "Description", &description);
        if (serviceStartName != nullptr)
            SetKey(lines, "Service", "User", user.empty() ? nullptr : &user);
        return 0;
    });
    if (rc == 0 && startType != SERVICE_NO_CHANGE)
        rc = service->bus->EnableUnit(service->unit, startType == SERVICE_AUTO_START);
    if (rc == 0 && tagId)
        *tagId = 0;
    return Result(rc);
}

BOOL ChangeServiceConfig2W(SC_HANDLE service, DWORD infoLevel, LPVOID info)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    if (infoLevel != SERVICE_CONFIG_DESCRIPTION)
        return Result(ERROR_INVALID_LEVEL);
    if (info == nullptr)
        return Result(ERROR_INVALID_PARAMETER);
    if (NeedAccess(service, SERVICE_CHANGE_CONFIG) != 0)
        return Result(ERROR_ACCESS_DENIED);
    const auto* description = static_cast<const SERVICE_DESCRIPTIONW*>(info);
    if (description->lpDescription == nullptr)
        return Result(0);  // null leaves the description as it is
    std::string value;
    if (!UnitValue(description->lpDescription, value))
        return Result(ERROR_INVALID_PARAMETER);
    return Result(RewriteOurUnit(service, [&](std::vector<std::string>& lines) -> DWORD {
        SetKey(lines, "Unit", "X-QorDescription", value.empty() ? nullptr : &value);
        return 0;
    }));
}

namespace {

struct EnumItem {
    CString name, display;
    SERVICE_STATUS status;
};

BOOL PackEnum(const std::vector<EnumItem>& items, ENUM_SERVICE_STATUSW* services, DWORD bufferSize,
              LPDWORD bytesNeeded, LPDWORD servicesReturned)
{
    if (servicesReturned)
        *servicesReturned = 0;
    if (items.empty()) {
        if (bytesNeeded)
            *bytesNeeded = 0;
        return Result(0);
    }
    const DWORD fixed = static_cast<DWORD>(items.size() * sizeof(ENUM_SERVICE_STATUSW));
    Packer measure{nullptr, 0, fixed};
    for (const EnumItem& item : items) {
        measure.Add(item.name);
        measure.Add(item.display);
    }
    if (bytesNeeded)
        *bytesNeeded = measure.used;
    if (services == nullptr || measure.used > bufferSize)
        return Result(ERROR_MORE_DATA);
    Packer packer{reinterpret_cast<BYTE*>(services), bufferSize, fixed};
    for (size_t i = 0; i < items.size(); ++i) {
        services[i].lpServiceName = packer.Add(items[i].name);
        services[i].lpDisplayName = packer.Add(items[i].display);
        services[i].ServiceStatus = items[i].status;
    }
    if (servicesReturned)
        *servicesReturned = static_cast<DWORD>(items.size());
    return Result(0);
}

bool StateMatches(DWORD filter, DWORD state)
{
    const bool active = state != SERVICE_STOPPED;
    return ((filter & SERVICE_ACTIVE) != 0 && active) || ((filter & SERVICE_INACTIVE) != 0 && !active);
}

}  // namespace

BOOL EnumServicesStatusW(SC_HANDLE manager, DWORD serviceType, DWORD serviceState, ENUM_SERVICE_STATUSW* services,
                         DWORD bufferSize, LPDWORD bytesNeeded, LPDWORD servicesReturned, LPDWORD resumeHandle)
{
    if (!IsManager(manager))
        return Result(ERROR_INVALID_HANDLE);
    if (NeedAccess(manager, SC_MANAGER_ENUMERATE_SERVICE) != 0)
        return Result(ERROR_ACCESS_DENIED);
    if (serviceState == 0 || serviceState > SERVICE_STATE_ALL)
        return Result(ERROR_INVALID_PARAMETER);
    std::vector<QorUnitListEntry> units;
    const DWORD rc = manager->bus->ListUnits(units);
    if (rc != 0)
        return Result(rc);
    std::vector<EnumItem> items;
    if ((serviceType & SERVICE_WIN32) != 0) {
        for (const QorUnitListEntry& unit : units) {
            const std::string suffix = ".service";
            if (unit.name.size() <= suffix.size() ||
                unit.name.compare(unit.name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            QorUnitInfo info;
            info.activeState = unit.activeState;
            EnumItem item;
            FillStatus(info, item.status);
            if (!StateMatches(serviceState, item.status.dwCurrentState))
                continue;
            item.name = Wide(unit.name.substr(0, unit.name.size() - suffix.size()));
            item.display = Wide(unit.description);
            items.push_back(item);
        }
    }
    if (resumeHandle)
        *resumeHandle = 0;
    return PackEnum(items, services, bufferSize, bytesNeeded, servicesReturned);
}

BOOL EnumDependentServicesW(SC_HANDLE service, DWORD serviceState, ENUM_SERVICE_STATUSW* services, DWORD bufferSize,
                            LPDWORD bytesNeeded, LPDWORD servicesReturned)
{
    if (!IsService(service))
        return Result(ERROR_INVALID_HANDLE);
    if (NeedAccess(service, SERVICE_ENUMERATE_DEPENDENTS) != 0)
        return Result(ERROR_ACCESS_DENIED);
    if (serviceState == 0 || serviceState > SERVICE_STATE_ALL)
        return Result(ERROR_INVALID_PARAMETER);
    std::vector<std::string> dependents;
    DWORD rc = service->bus->ListRequiredBy(service->unit, dependents);
    if (rc != 0)
        return Result(rc);
    std::vector<EnumItem> items;
    for (const std::string& unit : dependents) {
        const std::string suffix = ".service";
        if (unit.size() <= suffix.size() || unit.compare(unit.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        QorUnitInfo info;
        if (service->bus->LoadUnit(unit, info) != 0)
            continue;
        EnumItem item;
        FillStatus(info, item.status);
        if (!StateMatches(serviceState, item.status.dwCurrentState))
            continue;
        item.name = Wide(unit.substr(0, unit.size() - suffix.size()));
        item.display = Wide(info.description);
        items.push_back(item);
    }
    return PackEnum(items, services, bufferSize, bytesNeeded, servicesReturned);
}

// systemd has no database lock; the lock is kept inside the process so that
// its users still exclude each other.
SC_LOCK LockServiceDatabase(SC_HANDLE manager)
{
    if (!IsManager(manager)) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (NeedAccess(manager, SC_MANAGER_LOCK) != 0) {
        Fail(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_lockMutex);
    if (g_lockHeld != nullptr) {
        Fail(ERROR_SERVICE_DATABASE_LOCKED);
        return nullptr;
    }
    g_lockHeld = &g_lockToken;
    ::SetLastError(0);
    return g_lockHeld;
}

BOOL UnlockServiceDatabase(SC_LOCK lock)
{
    std::lock_guard<std::mutex> guard(g_lockMutex);
    if (lock == nullptr || lock != g_lockHeld)
        return Result(ERROR_INVALID_SERVICE_LOCK);
    g_lockHeld = nullptr;
    return Result(0);
}

BOOL QueryServiceLockStatusW(SC_HANDLE manager, QUERY_SERVICE_LOCK_STATUSW* lockStatus, DWORD bufferSize,
                             LPDWORD bytesNeeded)
{
    if (!IsManager(manager))
        return Result(ERROR_INVALID_HANDLE);
    if (NeedAccess(manager, SC_MANAGER_QUERY_LOCK_STATUS) != 0)
        return Result(ERROR_ACCESS_DENIED);
    bool locked = false;
    {
        std::lock_guard<std::mutex> guard(g_lockMutex);
        locked = g_lockHeld != nullptr;
    }
    Packer packer{reinterpret_cast<BYTE*>(lockStatus), lockStatus ? bufferSize : 0,
                  sizeof(QUERY_SERVICE_LOCK_STATUSW)};
    QUERY_SERVICE_LOCK_STATUSW fixed{};
    fixed.fIsLocked = locked ? 1 : 0;
    fixed.lpLockOwner = packer.Add(CString());
    return Result(packer.Finish(fixed, bytesNeeded));
}

BOOL SetServiceObjectSecurity(SC_HANDLE service, DWORD, void*)
{
    return Result(IsService(service) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
}

BOOL QueryServiceObjectSecurity(SC_HANDLE service, DWORD, void*, DWORD, LPDWORD)
{
    return Result(IsService(service) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
}
