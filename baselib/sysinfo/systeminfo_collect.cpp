// The inventory collectors, reading this Linux machine: the host's DNS name,
// uname and os-release (through CAppVersion), /proc/meminfo, the DRM
// connectors of /sys/class/drm, the ALSA devices of /proc/asound, the mounted
// file systems with statvfs, the drivers bound to devices under /sys, and the
// interfaces of getifaddrs with /sys/class/net and /proc/net/route.
//
// What Windows has and Linux does not stays at the value of a new record:
// WINS servers, the DHCP server address and the default audio device roles
// are not known here; the product type stays 0 (no Windows edition) and the
// server R2 metric reads 0, as Windows answers it on every other system.
#include "baselib/sysinfo/systeminfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mntent.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "baselib/runtime/duration.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/cpuinfo.h"
#include "baselib/sysinfo/utils.h"
#include "platform/exceptions.h"

namespace fs = std::filesystem;

namespace {

// The first line of a small system file, without its line end; empty when
// it cannot be read.
std::string ReadFirstLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    return line;
}

CString Wide(const std::string& text)
{
    return CString(CStringA(text.c_str()));
}

// The name of the driver bound to the device behind a /sys node, or empty.
std::string DriverName(const fs::path& deviceNode)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(deviceNode / "driver", ec);
    return ec ? std::string() : target.filename().string();
}

CString DriverVersion(const std::string& driver)
{
    std::string version = ReadFirstLine(fs::path("/sys/module") / driver / "version");
    if (version.empty()) {
        // Drivers built into the kernel carry the kernel's release.
        version = ReadFirstLine("/proc/sys/kernel/osrelease");
    }
    return Wide(version);
}

bool IsNetworkFileSystem(const std::string& type)
{
    static const std::set<std::string> types = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                                "9p",  "ceph", "glusterfs", "afs"};
    return types.count(type) != 0;
}

bool IsPseudoFileSystem(const std::string& type)
{
    static const std::set<std::string> types = {
        "proc",    "sysfs",   "devtmpfs", "devpts",   "securityfs", "cgroup",   "cgroup2", "pstore",
        "bpf",     "debugfs", "tracefs",  "mqueue",   "hugetlbfs",  "configfs", "fusectl", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "overlay"};
    return types.count(type) != 0;
}

DWORD DriveTypeOf(const std::string& type, const std::string& source)
{
    if (IsNetworkFileSystem(type))
        return 4;
    if (type == "iso9660" || type == "udf")
        return 5;
    if (type == "tmpfs" || type == "ramfs")
        return 6;
    if (source.rfind("/dev/", 0) == 0) {
        const std::string device = fs::path(source).filename().string();
        // A partition's disk is its parent in /sys/class/block.
        std::error_code ec;
        fs::path node = fs::canonical(fs::path("/sys/class/block") / device, ec);
        if (!ec) {
            if (!fs::exists(node / "removable"))
                node = node.parent_path();
            if (ReadFirstLine(node / "removable") == "1")
                return 2;
        }
        return 3;
    }
    return 0;
}

CString Ipv4Text(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return CString();
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return CString(CStringA(text));
}

// Default gateways by interface from the kernel's IPv4 routing table.
std::map<std::string, std::vector<CString>> ReadGateways()
{
    std::map<std::string, std::vector<CString>> gateways;
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        unsigned flags = 0;
        if (!(fields >> name >> destination >> gateway >> std::hex >> flags))
            continue;
        if (destination != "00000000" || (flags & 0x2) == 0)  // RTF_GATEWAY
            continue;
        in_addr address{};
        address.s_addr = static_cast<in_addr_t>(std::stoul(gateway, nullptr, 16));
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        gateways[name].push_back(CString(CStringA(text)));
    }
    return gateways;
}

// The Windows interface type of a Linux hardware type (ARPHRD_*).
DWORD InterfaceType(const std::string& name, unsigned int flags)
{
    if (flags & IFF_LOOPBACK)
        return 24;
    const std::string type = ReadFirstLine(fs::path("/sys/class/net") / name / "type");
    if (type == "1")
        return 6;  // Ethernet
    if (type == "512")
        return 23;  // PPP
    if (type == "256")
        return 28;  // SLIP
    return 1;
}

}  // namespace

void CSystemInfo::CMemoryInfo::Init()
{
    m_dwPhysicalTotal = m_dwPhysicalAvailable = m_dwCommitLimit = 0;
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kib = 0;
    std::string unit;
    while (in >> key >> kib) {
        std::getline(in, unit);
        const DWORD mb = static_cast<DWORD>(kib >> 10);
        if (key == "MemTotal:")
            m_dwPhysicalTotal = mb;
        else if (key == "MemAvailable:")
            m_dwPhysicalAvailable = mb;
        else if (key == "CommitLimit:")
            m_dwCommitLimit = mb;
    }
}

CString CSystemInfo::CDriverInfo::DriverTypeToDriverClass(DRIVER_TYPE type)
{
    switch (type) {
    case DRIVER_DISPLAY: return L"{4d36e968-e325-11ce-bfc1-08002be10318}";
    case DRIVER_HDD_CONTROLLER: return L"{4d36e96a-e325-11ce-bfc1-08002be10318}";
    case DRIVER_SCSI_CONTROLLER: return L"{4d36e97b-e325-11ce-bfc1-08002be10318}";
    case DRIVER_MEDIA: return L"{4d36e96c-e325-11ce-bfc1-08002be10318}";
    case DRIVER_SOUND: return L"{4d36e97c-e325-11ce-bfc1-08002be10318}";
    case DRIVER_NETWORK:
    default: return L"{4d36e972-e325-11ce-bfc1-08002be10318}";
    }
}

BOOL CSystemInfo::FillAllFields(const CString& user, const CString& password, boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillAllFields", 100, 500, false);
    BOOL ok = TRUE;
    if (!FillComputername(log))
        ok = FALSE;
    FillUserData(log);
    if (!FillSystemInfo(log))
        ok = FALSE;
    if (!FillVideo(log))
        ok = FALSE;
    if (!FillAudio(log))
        ok = FALSE;
    if (!FillHDD(log))
        ok = FALSE;
    if (!FillDriverInfo(log))
        ok = FALSE;
    FillIPAdapterInfo(log);
    FillADUser(user, password, log);
    m_bRemoteSession = CUtils::IsRemoteSession() ? 1 : 0;
    return ok;
}

BOOL CSystemInfo::FillComputername(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillComputername", 100, 200, false);
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    std::string name = host;
    // The fully qualified name is the canonical name the resolver gives.
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    addrinfo* result = nullptr;
    if (!name.empty() && ::getaddrinfo(host, nullptr, &hints, &result) == 0) {
        if (result != nullptr && result->ai_canonname != nullptr && *result->ai_canonname != '\0')
            name = result->ai_canonname;
        ::freeaddrinfo(result);
    }
    m_strHostName = Wide(name);
    return TRUE;
}

BOOL CSystemInfo::FillUserData(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillUserData", 100, 200, false);
    CCurrentAppVersion& app = CCurrentAppVersion::GetInstance();
    GenericInfo& g = m_GenericInfo;
    g.m_strUser.Format(L"User:\t\t\t%s", app.GetCurrentUser().GetString());
    g.m_strAppCmdLine.Format(L"AppCmdLine:\t\t%s\t\t\tVersion %s", app.GetCurrentAppCommandLine().GetString(),
                             app.GetFileVersion().GetString());
    g.m_strProgramData.Format(L"%%ProgramData%%\t\t%s",
                              CUtils::ShellExpandEnvironment(L"%ProgramData%").GetString());
    g.m_strAllUsersProfile.Format(L"%%AllUsersProfile%%\t%s",
                                  CUtils::ShellExpandEnvironment(L"%AllUsersProfile%").GetString());
    g.m_strAppData.Format(L"%%APPDATA%%\t\t%s", CUtils::ShellExpandEnvironment(L"%APPDATA%").GetString());
    g.m_strTemp.Format(L"%%TEMP%%\t\t\t%s", CUtils::ShellExpandEnvironment(L"%TEMP%").GetString());
    g.m_strTmp.Format(L"%%TMP%%\t\t\t%s", CUtils::ShellExpandEnvironment(L"%TMP%").GetString());
    g.m_strWinDir.Format(L"%%WINDIR%%\t\t%s", CUtils::ShellExpandEnvironment(L"%WINDIR%").GetString());
    g.m_strComSpec.Format(L"%%COMSPEC%%\t\t%s", CUtils::ShellExpandEnvironment(L"%COMSPEC%").GetString());
    g.m_strUserSettings.Format(L"%%CurrentUserSettings%%:\t%s", app.GetCurrentUserSettingsPath().GetString());
    return TRUE;
}

BOOL CSystemInfo::FillSystemInfo(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillSystemInfo", 100, 200, false);
    GenericInfo& g = m_GenericInfo;
    BOOL pages = FALSE;
    BOOL version = FALSE;
    try {
        pages = g.m_Encoding.InitFromSystem();
        version = CAppVersion::Init(g.m_OSVersion);
        CWinSystemInfo::FillFromSystem(g.m_SystemInfo.m_SystemInfo);
        g.m_nServerR2 = 0;
        g.m_dwProductType = 0;
        g.m_strCPUBrand = CCPUInfo::Brand();
        g.m_strCPUVendor = CCPUInfo::Vendor();
        g.m_Memory.Init();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        return FALSE;
    }
    return pages && version ? TRUE : FALSE;
}

BOOL CSystemInfo::FillVideo(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillVideo", 100, 200, false);
    m_VideoDevices.clear();
    try {
        // Each connector with a display attached ("card0-HDMI-A-1") is one
        // record; its first mode is the current one.
        std::error_code ec;
        std::vector<fs::path> connectors;
        for (const auto& entry : fs::directory_iterator("/sys/class/drm", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("card", 0) == 0 && name.find('-') != std::string::npos)
                connectors.push_back(entry.path());
        }
        std::sort(connectors.begin(), connectors.end());
        for (const fs::path& connector : connectors) {
            if (ReadFirstLine(connector / "status") != "connected")
                continue;
            const std::string name = connector.filename().string();
            const std::string card = name.substr(0, name.find('-'));
            std::string description = DriverName(fs::path("/sys/class/drm") / card / "device");
            if (description.empty())
                description = card;
            VideoDevice device;
            device.m_strName.Format(L"%s - (%s)", Wide(description).GetString(),
                                    Wide(name.substr(name.find('-') + 1)).GetString());
            unsigned width = 0, height = 0;
            if (std::sscanf(ReadFirstLine(connector / "modes").c_str(), "%ux%u", &width, &height) == 2) {
                device.m_dwWidth = width;
                device.m_dwHeight = height;
                device.m_dwBitsPerPixel = 32;
            }
            m_VideoDevices.push_back(device);
        }
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSystemInfo::FillAudio(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillAudio", 100, 200, false);
    m_Microphones.clear();
    m_Speakers.clear();
    try {
        // "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1"
        std::ifstream in("/proc/asound/pcm");
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> parts;
            std::size_t start = 0;
            for (std::size_t colon; (colon = line.find(" : ", start)) != std::string::npos; start = colon + 3)
                parts.push_back(line.substr(start, colon - start));
            parts.push_back(line.substr(start));
            if (parts.size() < 3)
                continue;
            const std::string id = parts[0].substr(0, parts[0].find(':'));
            std::string name = parts[0].find(": ") != std::string::npos ? parts[0].substr(parts[0].find(": ") + 2)
                                                                         : parts[0];
            AudioDevice device;
            device.m_strName.Format(L"%s (%s)", Wide(name).GetString(), Wide(id).GetString());
            for (std::size_t i = 2; i < parts.size(); ++i) {
                if (parts[i].rfind("capture", 0) == 0)
                    m_Microphones.push_back(device);
                else if (parts[i].rfind("playback", 0) == 0)
                    m_Speakers.push_back(device);
            }
        }
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSystemInfo::FillHDD(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillHDD", 100, 200, false);
    m_HDDDrives.clear();
    try {
        FILE* mounts = ::setmntent("/proc/self/mounts", "r");
        if (mounts == nullptr)
            return TRUE;
        std::set<std::string> seen;
        mntent entry{};
        char text[4096];
        while (::getmntent_r(mounts, &entry, text, sizeof text) != nullptr) {
            const std::string type = entry.mnt_type;
            const std::string dir = entry.mnt_dir;
            const std::string source = entry.mnt_fsname;
            if (IsPseudoFileSystem(type) || !seen.insert(dir).second)
                continue;
            if (type == "tmpfs" && dir != "/tmp" && dir != "/dev/shm")
                continue;  // the many run-time tmpfs mounts are no drives
            HDDDrive drive;
            drive.m_strRootPath = Wide(dir);
            drive.m_dwDriveType = DriveTypeOf(type, source);
            if (drive.m_dwDriveType == 4)
                drive.m_strNetworkPath = Wide(source);
            struct statvfs st {};
            if (::statvfs(dir.c_str(), &st) == 0) {
                const ULONGLONG unit = st.f_frsize ? st.f_frsize : st.f_bsize;
                drive.m_TotalNumberOfBytes = unit * st.f_blocks;
                drive.m_TotalNumberOfFreeBytes = unit * st.f_bfree;
                drive.m_FreeBytesAvailableToCaller = unit * st.f_bavail;
            }
            m_HDDDrives.push_back(drive);
        }
        ::endmntent(mounts);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

BOOL CSystemInfo::FillDriverInfo(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillDriverInfo", 100, 200, false);
    m_Drivers.clear();
    // Device classes of /sys in the order of the driver types; a class may
    // hold devices without a driver (virtual ones), which are left out.
    struct Source {
        CDriverInfo::DRIVER_TYPE type;
        const char* folder;
    };
    static const Source sources[] = {
        {CDriverInfo::DRIVER_DISPLAY, "/sys/class/drm"},        {CDriverInfo::DRIVER_NETWORK, "/sys/class/net"},
        {CDriverInfo::DRIVER_HDD_CONTROLLER, "/sys/class/ata_port"}, {CDriverInfo::DRIVER_SCSI_CONTROLLER, "/sys/class/scsi_host"},
        {CDriverInfo::DRIVER_MEDIA, "/sys/class/video4linux"},  {CDriverInfo::DRIVER_SOUND, "/sys/class/sound"},
    };
    for (const Source& source : sources) {
        std::set<std::string> drivers;
        std::error_code ec;
        std::vector<fs::path> nodes;
        for (const auto& entry : fs::directory_iterator(source.folder, ec))
            nodes.push_back(entry.path());
        std::sort(nodes.begin(), nodes.end());
        for (const fs::path& node : nodes) {
            const std::string driver = DriverName(node / "device");
            if (driver.empty() || !drivers.insert(driver).second)
                continue;
            m_Drivers.emplace_back(source.type, Wide(driver), DriverVersion(driver), CString());
        }
    }
    return TRUE;
}

BOOL CSystemInfo::FillIPAdapterInfo(boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillIPAdapterInfo", 100, 200, false);
    m_IPAdapters.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return FALSE;
    const auto gateways = ReadGateways();
    std::vector<std::string> order;
    std::map<std::string, CIP_ADAPTER_INFO> adapters;
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_name == nullptr)
            continue;
        const std::string name = it->ifa_name;
        auto found = adapters.find(name);
        if (found == adapters.end()) {
            CIP_ADAPTER_INFO adapter;
            adapter.m_dwIndex = ::if_nametoindex(name.c_str());
            adapter.m_dwComboIndex = adapter.m_dwIndex;
            adapter.m_strAdapterName = Wide(name);
            adapter.m_strDescription = Wide(name);
            adapter.m_dwType = InterfaceType(name, it->ifa_flags);
            // "00:1a:2b:3c:4d:5e" becomes "00-1A-2B-3C-4D-5E".
            CString mac = Wide(ReadFirstLine(fs::path("/sys/class/net") / name / "address"));
            mac.Replace(L':', L'-');
            mac.MakeUpper();
            adapter.m_strAddress = mac;
            if (auto gw = gateways.find(name); gw != gateways.end()) {
                for (const CString& address : gw->second) {
                    CIP_ADDR_STRING entry;
                    entry.m_strIpAddress = address;
                    adapter.m_GatewayList.push_back(entry);
                }
            }
            found = adapters.emplace(name, adapter).first;
            order.push_back(name);
        }
        if (it->ifa_addr != nullptr && it->ifa_addr->sa_family == AF_INET) {
            CIP_ADDR_STRING entry;
            entry.m_strIpAddress = Ipv4Text(it->ifa_addr);
            entry.m_strIpMask = Ipv4Text(it->ifa_netmask);
            found->second.m_IpAddressList.push_back(entry);
        }
    }
    ::freeifaddrs(list);
    for (const std::string& name : order)
        m_IPAdapters.push_back(adapters[name]);
    return m_IPAdapters.empty() ? FALSE : TRUE;
}

BOOL CSystemInfo::FillADUser(const CString& user, const CString& password, boost::intrusive_ptr<CLOGGER> log)
{
    CDurationLogger duration(log, CString(), L"CSystemInfo::FillADUser", 100, 500, false);
    CQorADUsers users;
    users.SearchME(user, password, m_ADUser, log);
    users.Clear();
    return TRUE;
}
