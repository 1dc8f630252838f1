// CAppVersion, CCurrentAppVersion and CWinSystemInfo: the identity of the
// running program, filled from /proc, uname, os-release and the known
// folders.
#include "baselib/sysinfo/appversion.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/moduleversion.h"
#include "baselib/sysinfo/utils.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/knownfolders.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

const wchar_t* const ACTIVE_DIRECTORY_SEPARATOR = L"@";

namespace {

constexpr int kMaxUserName = 256;

CString Wide(const std::string& utf8) { return CString(platform::Utf8ToWide(utf8)); }

std::string ReadLink(const char* link)
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && ::strncasecmp(text.c_str() + text.size() - n, suffix, n) == 0;
}

// The folder baselib itself was loaded from: the suite's libraries live
// there.
std::string BaselibFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&BaselibFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    char* real = ::realpath(info.dli_fname, nullptr);
    if (real == nullptr)
        return FolderOf(info.dli_fname);
    std::string path(real);
    std::free(real);
    return FolderOf(path);
}

// The file names a Windows-style module name may have here.
std::vector<std::string> ModuleFileCandidates(const std::string& name)
{
    std::vector<std::string> names{name};
    std::string stem = name;
    if (EndsWithNoCase(stem, ".dll") || EndsWithNoCase(stem, ".exe"))
        stem.resize(stem.size() - 4);
    else if (stem.find('.') != std::string::npos)
        return names;
    names.push_back(stem);
    names.push_back("lib" + stem + ".so");
    names.push_back(stem + ".so");
    return names;
}

bool MatchesCandidate(const std::string& fileName, const std::vector<std::string>& candidates)
{
    for (const std::string& c : candidates) {
        if (fileName == c)
            return true;
        // Versioned shared objects: libx.so.1
        if (c.size() > 3 && c.compare(c.size() - 3, 3, ".so") == 0 && fileName.size() > c.size() &&
            fileName.compare(0, c.size(), c) == 0 && fileName[c.size()] == '.')
            return true;
    }
    return false;
}

// The path of a module loaded in the process, by file name; "" when none.
std::string FindLoadedModule(const std::string& name, const std::string& executable)
{
    const std::vector<std::string> candidates = ModuleFileCandidates(name);
    if (!executable.empty() && MatchesCandidate(BaseName(executable), candidates))
        return executable;
    struct Search {
        const std::vector<std::string>* candidates;
        std::string found;
    } search{&candidates, std::string()};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0')
                return 0;
            const std::string path(info->dlpi_name);
            if (!MatchesCandidate(BaseName(path), *s->candidates))
                return 0;
            s->found = path;
            return 1;
        },
        &search);
    if (search.found.empty())
        return search.found;
    char* real = ::realpath(search.found.c_str(), nullptr);
    if (real == nullptr)
        return search.found;
    std::string path(real);
    std::free(real);
    return path;
}

// "Supervisor" from ".../Supervisor", "baselib" from ".../libbaselib.so.1".
std::string ModuleNameOf(const std::string& path)
{
    std::string name = BaseName(path);
    const std::size_t so = name.find(".so");
    if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) {
        name.resize(so);
        if (name.size() > 3 && name.compare(0, 3, "lib") == 0)
            name.erase(0, 3);
        return name;
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

CString CurrentUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    std::string name;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    CString wide = Wide(name);
    return wide.Left(kMaxUserName);
}

// One argument as Windows programs quote it, always in double quotes:
// backslashes before a quote are doubled and the quote escaped.
void AppendQuoted(std::wstring& out, const std::wstring& arg)
{
    out += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
}

CString ProcessCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring line;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        if (!line.empty())
            line += L' ';
        AppendQuoted(line, platform::Utf8ToWide(std::string_view(bytes).substr(start, end - start)));
        start = end + 1;
    }
    return CString(std::move(line));
}

// The computer's fully qualified name from the host name, else from the
// local hosts file (no name service is asked, so start-up never waits on
// the network); the DNS domain is what follows its first dot.
void ComputerNames(CString& fullName, CString& domain)
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return;
    std::string fqdn(host);
    if (fqdn.find('.') == std::string::npos) {
        std::ifstream hosts("/etc/hosts");
        std::string line;
        while (fqdn.find('.') == std::string::npos && std::getline(hosts, line)) {
            line = line.substr(0, line.find('#'));
            std::istringstream fields(line);
            std::string address, name;
            fields >> address;
            std::vector<std::string> names;
            while (fields >> name)
                names.push_back(name);
            bool mentionsHost = false;
            for (const std::string& n : names)
                if (n == host)
                    mentionsHost = true;
            if (!mentionsHost)
                continue;
            for (const std::string& n : names) {
                if (n.size() > fqdn.size() + 1 && n.compare(0, fqdn.size(), fqdn) == 0 && n[fqdn.size()] == '.') {
                    fqdn = n;
                    break;
                }
            }
        }
    }
    fullName = Wide(fqdn);
    const std::size_t dot = fqdn.find('.');
    if (dot != std::string::npos && dot + 1 < fqdn.size())
        domain = Wide(fqdn.substr(dot + 1));
}

// PRETTY_NAME of os-release, without its quotes.
std::string OsPrettyName()
{
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.compare(0, 12, "PRETTY_NAME=") != 0)
                continue;
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            std::string plain;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                plain += value[i];
            }
            return plain;
        }
    }
    return std::string();
}

DWORD PackedKernelVersion(const char* release)
{
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(release, "%u.%u.%u", &major, &minor, &patch);
    if (patch > 99)
        patch = 99;
    if (minor > 99)
        minor = 99;
    return static_cast<DWORD>(major * 10000 + minor * 100 + patch);
}

bool IsArchitecture64(WORD architecture)
{
    return architecture == PROCESSOR_ARCHITECTURE_AMD64 || architecture == PROCESSOR_ARCHITECTURE_ARM64 ||
           architecture == PROCESSOR_ARCHITECTURE_IA64;
}

// Counts are stored as a 32-bit reader takes them back.
void WriteCount32(CArchive& ar, ULONGLONG value)
{
    ar.WriteCount(static_cast<DWORD_PTR>(value > 0xFFFFFFFEull ? 0xFFFFFFFEull : value));
}

std::mutex& InstanceLock()
{
    static std::mutex lock;
    return lock;
}

const OSVERSIONINFOEXW& SystemVersion()
{
    static const OSVERSIONINFOEXW version = [] {
        OSVERSIONINFOEXW v{};
        CAppVersion::Init(v);
        return v;
    }();
    return version;
}

}  // namespace

// ------------------------------------------------------------ CWinSystemInfo

CWinSystemInfo::CWinSystemInfo() : m_SystemInfo{} {}

void CWinSystemInfo::FillFromSystem(SYSTEM_INFO& info)
{
    info = SYSTEM_INFO{};
#if defined(__x86_64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info.dwProcessorType = PROCESSOR_AMD_X8664;
#elif defined(__aarch64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
    info.dwProcessorType = PROCESSOR_ARM;
#elif defined(__i386__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info.dwProcessorType = PROCESSOR_INTEL_PENTIUM;
#elif defined(__arm__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
    info.dwProcessorType = PROCESSOR_ARM;
#else
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    const long page = ::sysconf(_SC_PAGESIZE);
    info.dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
    info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(0x10000));
    info.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(
        sizeof(void*) == 8 ? static_cast<std::uintptr_t>(0x00007FFFFFFEFFFFull) : static_cast<std::uintptr_t>(0x7FFEFFFFu));
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < static_cast<int>(sizeof(DWORD_PTR) * 8); ++cpu)
            if (CPU_ISSET(cpu, &set))
                info.dwActiveProcessorMask |= static_cast<DWORD_PTR>(1) << cpu;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    info.dwNumberOfProcessors = online > 0 ? static_cast<DWORD>(online) : 1;
    info.dwAllocationGranularity = 65536;

    // Family, model and stepping as Windows reports them for x86.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    int family = -1, model = -1, stepping = -1;
    while (std::getline(cpuinfo, line) && (family < 0 || model < 0 || stepping < 0)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        const int value = std::atoi(line.c_str() + colon + 1);
        if (key == "cpu family" && family < 0)
            family = value;
        else if (key == "model" && model < 0)
            model = value;
        else if (key == "stepping" && stepping < 0)
            stepping = value;
    }
    if (family >= 0)
        info.wProcessorLevel = static_cast<WORD>(family);
    if (model >= 0 && stepping >= 0)
        info.wProcessorRevision = static_cast<WORD>(((model & 0xFF) << 8) | (stepping & 0xFF));
}

CQorError CWinSystemInfo::SerializeQor(CArchive& ar)
{
    try {
        SYSTEM_INFO& s = m_SystemInfo;
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(0);
            ar << s.wProcessorArchitecture;
            ar << s.dwPageSize;
            WriteCount32(ar, reinterpret_cast<std::uintptr_t>(s.lpMinimumApplicationAddress));
            WriteCount32(ar, reinterpret_cast<std::uintptr_t>(s.lpMaximumApplicationAddress));
            WriteCount32(ar, s.dwActiveProcessorMask);
            ar << s.dwNumberOfProcessors;
            ar << s.dwProcessorType;
            ar << s.dwAllocationGranularity;
            ar << s.wProcessorLevel;
            ar << s.wProcessorRevision;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        SYSTEM_INFO read{};
        ar >> read.wProcessorArchitecture;
        ar >> read.dwPageSize;
        read.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(ar.ReadCount()));
        read.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(ar.ReadCount()));
        read.dwActiveProcessorMask = ar.ReadCount();
        ar >> read.dwNumberOfProcessors;
        ar >> read.dwProcessorType;
        ar >> read.dwAllocationGranularity;
        ar >> read.wProcessorLevel;
        ar >> read.wProcessorRevision;
        s = read;
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

// --------------------------------------------------------------- CAppVersion

CAppVersion::CAppVersion()
    : OSVERSIONINFOEXW{}, m_bUseUserINI(FALSE), m_dwCurrentPID(0xFFFFFFFFu)
{
    dwOSVersionInfoSize = OSVERSIONINFOEXW_WINDOWS_SIZE;
}

BOOL CAppVersion::Init(const wchar_t* moduleName)
{
    m_strCurrentUser = CurrentUserName();

    CString fullName;
    CString domain;
    ComputerNames(fullName, domain);
    m_strCurrentADUser = m_strCurrentUser;
    if (!domain.IsEmpty())
        m_strCurrentADUser += CString(ACTIVE_DIRECTORY_SEPARATOR) + domain;
    m_strComputerFullName = fullName;

    m_strCommandLine = ProcessCommandLine();
    m_dwCurrentPID = static_cast<DWORD>(::getpid());

    InitFileVersion(moduleName, TRUE);
    Init(m_QorEncoding);
    Init(static_cast<OSVERSIONINFOEXW&>(*this));
    CWinSystemInfo::FillFromSystem(m_SystemInfo.m_SystemInfo);

    const SYSTEM_INFO& si = m_SystemInfo.m_SystemInfo;
    m_strOSInfo.Format(L"OS Version: %d.%d %s, ServicePack: %d.%d, OS Type: %d, CPU cores: %d",
                       static_cast<int>(dwMajorVersion), static_cast<int>(dwMinorVersion),
                       IsArchitecture64(si.wProcessorArchitecture) ? L"64bit" : L"32bit",
                       static_cast<int>(wServicePackMajor), static_cast<int>(wServicePackMinor),
                       static_cast<int>(wProductType), static_cast<int>(si.dwNumberOfProcessors));
    if (szCSDVersion[0] != L'\0')
        m_strOSInfo.AppendFormat(L", %s", szCSDVersion);
    return TRUE;
}

BOOL CAppVersion::InitFileVersion(const wchar_t* moduleName, BOOL userFolder)
{
    const std::string executable = ReadLink("/proc/self/exe");
    const std::string path = moduleName ? FindLoadedModule(platform::WideToUtf8(moduleName), executable) : executable;
    if (path.empty()) {
        ::SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }

    m_strModuleFullPath = Wide(path);
    m_strModuleName = Wide(ModuleNameOf(path));
    m_strModuleDirectory = Wide(FolderOf(path));

    const CString programData(platform::KnownFolder(platform::KnownFolderId::ProgramData));
    const CString iniFolder = CUtils::PathCombineW(programData, REG_KEY_BRANTISDATA_NEW);
    m_strExeAppIniPath = CUtils::PathCombineW(iniFolder, m_strModuleName + L".ini");
    if (moduleName == nullptr)
        CUtils::EnsureDirectoryPath(iniFolder, FALSE, nullptr, nullptr);

    if (userFolder) {
        struct Base {
            int csidl;            // a known folder, or
            const wchar_t* text;  // a text to expand
        };
        static const Base kBases[] = {
            {CSIDL_APPDATA, nullptr},       {0, L"%APPDATA%"},     {CSIDL_LOCAL_APPDATA, nullptr},
            {0, L"%LOCALAPPDATA%"},         {CSIDL_PERSONAL, nullptr},
        };
        for (const Base& base : kBases) {
            CString folder;
            if (base.text) {
                folder = CUtils::ShellExpandEnvironment(base.text);
            } else {
                std::wstring buffer(MAX_PATH + 1, L'\0');
                if (FAILED(::SHGetFolderPathW(nullptr, base.csidl, nullptr, SHGFP_TYPE_CURRENT, buffer.data())))
                    continue;
                folder = CString(buffer.c_str());
            }
            if (CheckUserSettingsFolder(folder))
                break;
        }
    }

    if (!ReadAppVersion(9, 1) && m_strFileVersion.IsEmpty() && m_strProductVersion.IsEmpty())
        ReadAppVersion(0, 0);

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        m_LastWriteTime = CQorTime(static_cast<std::int64_t>(st.st_mtime));
    return TRUE;
}

BOOL CAppVersion::ReadAppVersion(BYTE, BYTE)
{
    // The build gives every module of the suite one version, language
    // neutral: the program itself and the libraries beside baselib.
    const std::string path = platform::WideToUtf8(m_strModuleFullPath.GetStdString());
    const std::string executable = ReadLink("/proc/self/exe");
    const bool ours = !path.empty() && (path == executable || FolderOf(path) == BaselibFolder());
    if (!ours) {
        m_strFileVersion.Empty();
        m_strProductVersion.Empty();
        return FALSE;
    }
    auto tidy = [](const wchar_t* text) {
        CString value(text);
        value.Replace(L',', L'.');
        value.Remove(L' ');
        return value;
    };
    m_strFileVersion = tidy(kQorModuleFileVersion);
    m_strProductVersion = tidy(kQorModuleProductVersion);
    return TRUE;
}

BOOL CAppVersion::CheckUserSettingsFolder(const CString& base)
{
    if (base.IsEmpty() || m_strModuleName.IsEmpty())
        return FALSE;
    const CString folder = CUtils::PathCombineW(CUtils::PathCombineW(base, REG_KEY_BRANTISDATA_NEW), m_strModuleName);
    if (!CUtils::EnsureDirectoryPath(folder, TRUE, nullptr, nullptr))
        return FALSE;
    m_strUserSettingsRoot = base;
    m_strUserAppIniPath = CUtils::PathCombineW(folder, m_strModuleName + L".ini");
    m_strUserSettingsPath = folder;
    return TRUE;
}

void CAppVersion::InitUserINI()
{
    // Without a user settings folder the program keeps its own ini: an empty
    // ini path would lose every setting.
    if (m_strUserAppIniPath.IsEmpty())
        return;
    m_bUseUserINI = TRUE;

    const std::optional<std::wstring> from = platform::ToNativePath(m_strExeAppIniPath.GetStdString());
    const std::optional<std::wstring> to = platform::ToNativePath(m_strUserAppIniPath.GetStdString());
    if (!from || !to)
        return;
    const std::string source = platform::NativePathBytes(*from);
    const std::string target = platform::NativePathBytes(*to);
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return;
    if (errno != EXDEV)
        return;
    // Another file system: copy, then remove the original.
    constexpr std::size_t kMaxIni = 64u * 1024u * 1024u;
    std::optional<std::string> bytes = platform::ReadWholeFile(*from, kMaxIni);
    if (bytes && platform::WriteFileAtomically(*to, *bytes, 0600))
        ::unlink(source.c_str());
}

BOOL CAppVersion::InitUserSID()
{
    m_strCurrentUserSID.Empty();
    const std::string name = platform::WideToUtf8(m_strCurrentUser.GetStdString());
    if (name.empty())
        return FALSE;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return FALSE;
    m_strCurrentUserSID.Format(L"S-1-22-1-%u", static_cast<unsigned>(found->pw_uid));
    return TRUE;
}

BOOL CAppVersion::Init(OSVERSIONINFOEXW& version)
{
    utsname names{};
    if (::uname(&names) != 0)
        return FALSE;
    version = OSVERSIONINFOEXW{};
    version.dwOSVersionInfoSize = OSVERSIONINFOEXW_WINDOWS_SIZE;
    version.dwMajorVersion = 10;
    version.dwMinorVersion = 0;
    version.dwBuildNumber = PackedKernelVersion(names.release);
    version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    version.wSuiteMask = VER_SUITE_SINGLEUSERTS;
    version.wProductType = VER_NT_WORKSTATION;

    std::string text = OsPrettyName();
    if (!text.empty())
        text += ", ";
    text += std::string(names.sysname) + " " + names.release;
    const std::wstring wide = platform::Utf8ToWide(text);
    const std::size_t n = wide.size() < 127 ? wide.size() : 127;
    std::wmemcpy(version.szCSDVersion, wide.data(), n);
    version.szCSDVersion[n] = L'\0';
    return TRUE;
}

BOOL CAppVersion::Init(CQorEncoding& encoding)
{
    return encoding.InitFromSystem();
}

bool CAppVersion::VerifyIsWindows10OrGreater() const
{
    return dwMajorVersion >= 10 || (dwMajorVersion >= 6 && dwMinorVersion >= 3);
}

bool CAppVersion::VerifyIsWindows8OrGreater() const
{
    return dwMajorVersion > 6 || (dwMajorVersion == 6 && dwMinorVersion >= 2);
}

bool CAppVersion::VerifyIsWindowsVistaOrGreater() const
{
    return dwMajorVersion >= 6;
}

bool CAppVersion::VerifyIsWindowsXPOrGreater() const
{
    return dwMajorVersion >= 5;
}

// -------------------------------------------------------- CCurrentAppVersion

std::atomic<CCurrentAppVersion*> CCurrentAppVersion::m_pInstance{nullptr};

CCurrentAppVersion::CCurrentAppVersion()
{
    m_AppVersion.Init(nullptr);
    m_AppVersion.InitUserSID();
}

CCurrentAppVersion::~CCurrentAppVersion() = default;

CCurrentAppVersion& CCurrentAppVersion::GetInstance()
{
    if (CCurrentAppVersion* instance = m_pInstance.load(std::memory_order_acquire))
        return *instance;
    std::lock_guard<std::mutex> lock(InstanceLock());
    if (CCurrentAppVersion* instance = m_pInstance.load(std::memory_order_relaxed))
        return *instance;
    auto* instance = new CCurrentAppVersion();
    instance->IncRefCount();
    m_pInstance.store(instance, std::memory_order_release);
    static const bool registered = (std::atexit(&CCurrentAppVersion::DestroySingleton), true);
    (void)registered;
    return *instance;
}

BOOL CCurrentAppVersion::IsCreated()
{
    std::lock_guard<std::mutex> lock(InstanceLock());
    return m_pInstance.load(std::memory_order_relaxed) != nullptr ? TRUE : FALSE;
}

void CCurrentAppVersion::DestroySingleton()
{
    std::lock_guard<std::mutex> lock(InstanceLock());
    if (CCurrentAppVersion* instance = m_pInstance.exchange(nullptr, std::memory_order_acq_rel))
        instance->DecRefCount();
}

// ------------------------------------------------------------- free functions

bool QorIsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor)
{
    const OSVERSIONINFOEXW& v = SystemVersion();
    if (v.dwMajorVersion != major)
        return v.dwMajorVersion > major;
    if (v.dwMinorVersion != minor)
        return v.dwMinorVersion > minor;
    return v.wServicePackMajor >= servicePackMajor;
}

bool QorIsWindowsXPOrGreater() { return QorIsWindowsVersionOrGreater(5, 1, 0); }
bool QorIsWindowsXPSP1OrGreater() { return QorIsWindowsVersionOrGreater(5, 1, 1); }
bool QorIsWindowsXPSP2OrGreater() { return QorIsWindowsVersionOrGreater(5, 1, 2); }
bool QorIsWindowsXPSP3OrGreater() { return QorIsWindowsVersionOrGreater(5, 1, 3); }
bool QorIsWindowsVistaOrGreater() { return QorIsWindowsVersionOrGreater(6, 0, 0); }
bool QorIsWindowsVistaSP1OrGreater() { return QorIsWindowsVersionOrGreater(6, 0, 1); }
bool QorIsWindowsVistaSP2OrGreater() { return QorIsWindowsVersionOrGreater(6, 0, 2); }
bool QorIsWindows7OrGreater() { return QorIsWindowsVersionOrGreater(6, 1, 0); }
bool QorIsWindows7SP1OrGreater() { return QorIsWindowsVersionOrGreater(6, 1, 1); }
bool QorIsWindows8OrGreater() { return QorIsWindowsVersionOrGreater(6, 2, 0); }
bool QorIsWindows8Point1OrGreater() { return QorIsWindowsVersionOrGreater(6, 3, 0); }
bool QorIsWindowsThresholdOrGreater() { return QorIsWindowsVersionOrGreater(6, 3, 0); }
bool QorIsWindows10OrGreater() { return QorIsWindowsVersionOrGreater(6, 3, 0); }

bool QorIsWindowsServer()
{
    return SystemVersion().wProductType != VER_NT_WORKSTATION;
}
