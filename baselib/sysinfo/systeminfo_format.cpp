// The text report of an inventory record, for people: tab-aligned lines with
// CR LF ends. Nothing parses it back.
#include "baselib/sysinfo/systeminfo.h"

namespace {

const wchar_t* EditionName(DWORD productType)
{
    static const wchar_t* const names[] = {
        L"",
        L"Ultimate Edition",
        L"Home Basic Edition",
        L"Home Premium Edition",
        L"Enterprise Edition",
        L"Home Basic Edition N",
        L"Business Edition",
        L"Standard Edition",
        L"Datacenter Edition",
        L"Small Business Server",
        L"Enterprise Edition",
        L"Starter Edition",
        L"Datacenter Edition (core installation)",
        L"Standard Edition (core installation)",
        L"Enterprise Edition (core installation)",
        L"Enterprise Edition for Itanium-based Systems",
        L"Business N Edition",
        L"Web Server Edition",
        L"Cluster Server Edition",
        L"Storage Server 2008 R2 Essentials",
        L"Storage Server Express",
        L"Storage Server Standard",
        L"Storage Server Workgroup",
        L"Storage Server Enterprise",
        L"Windows Essential Server Solutions",
        L"Small Business Server Premium Edition",
        L"Home Premium N Edition",
        L"Enterprise N",
        L"Ultimate N",
        L"Web Server Edition (core installation)",
        L"Essential Business Server Management Server",
        L"Essential Business Server Security Server",
        L"Essential Business Server Messaging Server",
        L"Server Foundation",
        L"Home Server 2011",
        L"Server 2008 without Hyper-V for Windows Essential Server Solutions",
        L"Standard without Hyper-V Edition",
        L"Datacenter without Hyper-V Edition",
        L"Enterprise without Hyper-V Edition",
        L"Datacenter Edition without Hyper-V (core installation)",
        L"Standard Edition without Hyper-V (core installation)",
        L"Enterprise Edition without Hyper-V (core installation)",
        L"Microsoft Hyper-V Server",
        L"Storage Server Express (core installation)",
        L"Storage Server Standard (core installation)",
        L"Storage Server Workgroup (core installation)",
        L"Storage Server Enterprise (core installation)",
        L"Starter N Edition",
        L"Professional",
        L"Professional N",
        L"Small Business Server 2011 Essentials",
        L"Server For SB Solutions",
        L"Server Solutions Premium",
        L"Server Solutions Premium (core installation)",
        L"Server For SB Solutions EM",
        L"Server For SB Solutions EM",
        L"Windows MultiPoint Server",
        L"Solution Embedded Server (core installation)",
        nullptr,  // 58 has no name
        L"Windows Essential Server Solution Management",
        L"Windows Essential Server Solution Additional",
        L"Windows Essential Server Solution Management SVC",
        L"Windows Essential Server Solution Additional SVC",
        L"Small Business Server Premium (core installation)",
        L"Cluster Server without Hyper-V Edition",
        L"Embedded",
        L"Starter E Edition",
        L"Home Basic Edition E",
        L"Home Premium E Edition",
        L"Professional E",
        L"Enterprise E Edition",
        L"Ultimate E",
    };
    static_assert(sizeof names / sizeof names[0] == 72);
    return productType < 72 ? names[productType] : nullptr;
}

CString OSConfigurationText(BYTE productType)
{
    switch (productType) {
    case 1: return L"Workstation";
    case 2: return L"Domain Controller";
    case 3: return L"Server";
    default: {
        CString text;
        text.Format(L"%d", static_cast<int>(productType));
        return text;
    }
    }
}

CString DriveTypeText(DWORD type)
{
    static const wchar_t* const names[] = {L"Unknown", L"Invalid Root", L"Removable", L"Fixed",
                                           L"Remote/Network", L"CDROM", L"RAMDISK"};
    if (type < 7)
        return names[type];
    CString text;
    text.Format(L"Type: %d", static_cast<int>(type));
    return text;
}

CString AudioRoleText(int role)
{
    switch (role) {
    case 0: return L"Default Device";
    case 1: return L"Default Multimedia Device";
    case 2: return L"Default Communication Device";
    default: {
        CString text;
        text.Format(L"Role: %d", role);
        return text;
    }
    }
}

CString ArchitectureText(WORD architecture)
{
    static const wchar_t* const names[] = {L"Intel x86", L"MIPS", L"Alpha", L"PPC",  L"SHX",       L"ARM",
                                           L"IA64",      L"Alpha64", L"MSIL", L"AMD64", L"IA32/WIN64"};
    if (architecture < 11)
        return names[architecture];
    CString text;
    text.Format(L"Architecture: %d", static_cast<int>(architecture));
    return text;
}

CString AdapterTypeText(DWORD type)
{
    switch (type) {
    case 1: return L"Other\r\n";
    case 6: return L"Ethernet\r\n";
    case 9: return L"Token Ring\r\n";
    case 15: return L"FDDI\r\n";
    case 23: return L"PPP\r\n";
    case 24: return L"Lookback\r\n";
    case 28: return L"Slip\r\n";
    default: {
        CString text;
        text.Format(L"Unknown type %ld\r\n", static_cast<long>(type));
        return text;
    }
    }
}

CString ProcessorTypeText(DWORD type)
{
    struct Entry {
        DWORD type;
        const wchar_t* name;
    };
    static const Entry names[] = {
        {103, L"SHx-SH3"},        {104, L"SHx-SH4"},       {386, L"Intel 386"},      {486, L"Intel 486"},
        {586, L"Intel Pentium"},  {601, L"PPC 601"},       {603, L"PPC 603"},        {604, L"PPC 604"},
        {620, L"PPC 620"},        {821, L"Motorola 821"},  {1824, L"ARM-720"},       {2080, L"ARM-820"},
        {2200, L"Intel IA64"},    {2336, L"ARM-920"},      {2577, L"StrongARM"},     {4000, L"MIPS R4000"},
        {8664, L"AMD X86-64"},    {10003, L"Hitachi SH3"}, {10004, L"Hitachi SH3E"}, {10005, L"Hitachi SH4"},
        {18767, L"OPTIL"},        {21064, L"Alpha 2164"},  {70001, L"ARM-7TDMI"},
    };
    for (const Entry& e : names)
        if (e.type == type)
            return e.name;
    CString text;
    text.Format(L"ProcessorType:0x%x", static_cast<unsigned>(type));
    return text;
}

CString OSFeaturesText(WORD suiteMask)
{
    struct Entry {
        WORD bit;
        const wchar_t* name;
    };
    static const Entry names[] = {
        {0x4, L"Microsoft BackOffice"},  {0x400, L"Web Edition"},       {0x4000, L"Compute Cluster Edition"},
        {0x80, L"Datacenter Edition"},   {0x2, L"Enterprise Edition"},  {0x40, L"Embedded Edition"},
        {0x200, L"Home Edition"},        {0x100, L"Single Remote Desktop"}, {0x1, L"Small Business Server"},
        {0x2000, L"Storage Server"},     {0x10, L"Terminal Services"},  {0x8000, L"Windows Home Server"},
    };
    CString text;
    unsigned rest = suiteMask;
    for (const Entry& e : names) {
        if ((suiteMask & e.bit) == 0)
            continue;
        if (!text.IsEmpty())
            text += L"\r\n";
        text += e.name;
        rest &= ~static_cast<unsigned>(e.bit);
    }
    if (rest != 0) {
        if (!text.IsEmpty())
            text += L"\r\n";
        CString other;
        other.Format(L"Other: %x", rest);
        text += other;
    }
    return text;
}

CString ByteSizeText(ULONGLONG n)
{
    CString text;
    if (n < 1024) {
        text.Format(L"%d bytes", static_cast<int>(n));
        return text;
    }
    if (n < (1ull << 20)) {
        text.Format(L"%.2f KB", static_cast<double>(static_cast<float>(n) / 1024));
        return text;
    }
    ULONGLONG m = n >> 10;
    if (m < (1ull << 20)) {
        text.Format(L"%.2f MB", static_cast<double>(static_cast<float>(m) / 1024));
        return text;
    }
    m >>= 10;
    if (m < (1ull << 20)) {
        text.Format(L"%.2f GB", static_cast<double>(static_cast<float>(m) / 1024));
        return text;
    }
    text.Format(L"%.2f TB", static_cast<double>(static_cast<float>(n >> 30) / 1024));
    return text;
}

bool IsShownAddress(const CString& address)
{
    return !address.IsEmpty() && address != L"0.0.0.0";
}

CString RolesText(const std::vector<int>& roles)
{
    CString text;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (i != 0)
            text += L",";
        text += AudioRoleText(roles[i]);
    }
    return text;
}

}  // namespace

CString CSystemInfo::CMemoryInfo::Format() const
{
    CString text;
    text.Format(L"Physical Total: %d MB, Available: %d MB, PageFile: %d MB", static_cast<int>(m_dwPhysicalTotal),
                static_cast<int>(m_dwPhysicalAvailable), static_cast<int>(m_dwCommitLimit));
    return text;
}

CString CSystemInfo::CDriverInfo::Format() const
{
    CString text;
    text.Format(L"'%s' DriverDate: '%s', Ver: '%s'", m_strDescription.GetString(), m_strDate.GetString(),
                m_strVersion.GetString());
    return text;
}

CString CSystemInfo::CDriverInfo::DriverTypeToString(DRIVER_TYPE type)
{
    switch (type) {
    case DRIVER_DISPLAY: return L"Display";
    case DRIVER_NETWORK: return L"Network";
    case DRIVER_HDD_CONTROLLER: return L"HDD Controller";
    case DRIVER_SCSI_CONTROLLER: return L"SCSI Controller";
    case DRIVER_MEDIA: return L"Media Device";
    case DRIVER_SOUND: return L"Sound Device";
    }
    return CString();
}

CString CSystemInfo::GenericInfo::GetOSName_short() const
{
    const DWORD major = m_OSVersion.dwMajorVersion;
    const DWORD minor = m_OSVersion.dwMinorVersion;
    const bool workstation = m_OSVersion.wProductType == VER_NT_WORKSTATION;
    switch (major * 10 + minor) {
    case 0: return L"not captured";
    case 50: return L"Windows 2000";
    case 51: return L"Windows XP";
    case 52:
        if (m_nServerR2 != 0 && m_nServerR2 != SYSINFO_SERVERR2_NOT_CAPTURED)
            return L"Windows Server 2003 R2";
        if (m_OSVersion.wSuiteMask & 0x8000)
            return L"Windows Home Server";
        if (m_nServerR2 == 0)
            return L"Windows Server 2003";
        if (workstation && m_SystemInfo.m_SystemInfo.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
            return L"Windows XP Professional x64 Edition";
        return L"Windows XP";
    case 60: return workstation ? L"Windows Vista" : L"Windows Server 2008";
    case 61: return workstation ? L"Windows 7" : L"Windows Server 2008 R2";
    case 62: return workstation ? L"Windows 8" : L"Windows Server 2012";
    case 63: return workstation ? L"Windows 8.1" : L"Windows Server 2012 R2";
    case 100: return workstation ? L"Windows 10" : L"Windows Server 2016 Technical Preview";
    default: {
        CString text;
        text.Format(L"OS Version : %d.%d", static_cast<int>(major), static_cast<int>(minor));
        return text;
    }
    }
}

CString CSystemInfo::GenericInfo::GetOSName() const
{
    CString text = GetOSName_short();
    text += L" ";
    if (const wchar_t* edition = EditionName(m_dwProductType)) {
        text += edition;
    } else {
        CString unknown;
        unknown.Format(L"Product type:0x%X", static_cast<unsigned>(m_dwProductType));
        text += unknown;
    }
    if (m_SystemInfo.m_SystemInfo.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
        text += L", 64-bit";
    return text;
}

CString CSystemInfo::Format() const
{
    const GenericInfo& g = m_GenericInfo;
    const OSVERSIONINFOEXW& os = g.m_OSVersion;
    const SYSTEM_INFO& si = g.m_SystemInfo.m_SystemInfo;
    CString out;
    CString line;

    line.Format(L"Host Name:\t %s\r\n", m_strHostName.GetString());
    out += line;
    line.Format(L"OS Name:\t %s\r\n", g.GetOSName().GetString());
    out += line;
    line.Format(L"OS Version:\t %d.%d.%d\r\n", static_cast<int>(os.dwMajorVersion), static_cast<int>(os.dwMinorVersion),
                static_cast<int>(os.dwBuildNumber));
    out += line;
    line.Format(L"OS Configuration:\t %s\r\n", OSConfigurationText(os.wProductType).GetString());
    out += line;
    line.Format(L"Service Pack Name:\t %s\r\n", CString(os.szCSDVersion).GetString());
    out += line;
    line.Format(L"Service Pack Version:\t %d.%d\r\n", static_cast<int>(os.wServicePackMajor),
                static_cast<int>(os.wServicePackMinor));
    out += line;
    line.Format(L"OS Features: \t %s\r\n", OSFeaturesText(os.wSuiteMask).GetString());
    out += line;
    line.Format(L"IsRemoteSession: \t %s\r\n", m_bRemoteSession ? L"YES" : L"NO");
    out += line;

    out += L"\r\n";
    for (const CString* env : {&g.m_strUser, &g.m_strAppCmdLine, &g.m_strUserSettings, &g.m_strProgramData,
                               &g.m_strAllUsersProfile, &g.m_strAppData, &g.m_strTemp, &g.m_strTmp, &g.m_strWinDir,
                               &g.m_strComSpec}) {
        out += *env;
        out += L"\r\n";
    }
    out += L"\r\n";

    line.Format(L"CPU:\t\t %s, %s\r\n", g.m_strCPUBrand.GetString(), g.m_strCPUVendor.GetString());
    out += line;
    line.Format(L"\t\t #CPU cores: %d\r\n", static_cast<int>(si.dwNumberOfProcessors));
    out += line;
    line.Format(L"\t\t Architecture: %s\r\n", ArchitectureText(si.wProcessorArchitecture).GetString());
    out += line;
    line.Format(L"\t\t Level: %d, Revision:0x%x \r\n", static_cast<int>(si.wProcessorLevel),
                static_cast<unsigned>(si.wProcessorRevision));
    out += line;
    line.Format(L"\t\t Type: %s Model %d Stepping %d\r\n", ProcessorTypeText(si.dwProcessorType).GetString(),
                static_cast<int>(si.wProcessorRevision >> 8), static_cast<int>(si.wProcessorRevision & 0xFF));
    out += line;
    out += L"\r\n";

    line.Format(L"MEMORY:\t\t %s\r\n", g.m_Memory.Format().GetString());
    out += line;
    out += L"\r\n";

    line.Format(L"HDD Drives:\t %zu\r\n", m_HDDDrives.size());
    out += line;
    for (const HDDDrive& d : m_HDDDrives) {
        line.Format(L"\t\t %s(%s) Total size: %s, Free size: %s", d.m_strRootPath.GetString(),
                    DriveTypeText(d.m_dwDriveType).GetString(), ByteSizeText(d.m_TotalNumberOfBytes).GetString(),
                    ByteSizeText(d.m_TotalNumberOfFreeBytes).GetString());
        out += line;
        if (d.m_dwDriveType == 4) {
            line.Format(L" Path: %s", d.m_strNetworkPath.GetString());
            out += line;
        }
        out += L"\r\n";
    }

    line.Format(L"Speaker Devices:\t %zu\r\n", m_Speakers.size());
    out += line;
    for (const AudioDevice& a : m_Speakers) {
        line.Format(L"\t\t %s", a.m_strName.GetString());
        out += line;
        if (!a.m_Roles.empty()) {
            line.Format(L" - %s", RolesText(a.m_Roles).GetString());
            out += line;
        }
        out += L"\r\n";
    }
    line.Format(L"Microphone Devices:\t %zu\r\n", m_Microphones.size());
    out += line;
    for (const AudioDevice& a : m_Microphones) {
        line.Format(L"\t\t %s", a.m_strName.GetString());
        out += line;
        if (!a.m_Roles.empty()) {
            line.Format(L"(%s)", RolesText(a.m_Roles).GetString());
            out += line;
        }
        out += L"\r\n";
    }

    line.Format(L"Video Devices:\t %zu\r\n", m_VideoDevices.size());
    out += line;
    for (const VideoDevice& v : m_VideoDevices) {
        line.Format(L"\t\t %s(%dx%d)\r\n", v.m_strName.GetString(), static_cast<int>(v.m_dwWidth),
                    static_cast<int>(v.m_dwHeight));
        out += line;
    }
    out += L"\r\n";

    if (m_IPAdapters.empty()) {
        out += L"No IP Adapter Info\r\n";
    } else {
        line.Format(L"IP Adapters Info:\t%zu\r\n", m_IPAdapters.size());
        out += line;
        bool first = true;
        for (const CIP_ADAPTER_INFO& a : m_IPAdapters) {
            if (!first)
                out += L"\r\n";
            first = false;
            line.Format(L"\tAdapter Desc: \t%s (MAC: %s)\r\n", a.m_strDescription.GetString(),
                        a.m_strAddress.GetString());
            out += line;
            line.Format(L"\tComboIndex: \t%d, Index: %d\r\n", static_cast<int>(a.m_dwComboIndex),
                        static_cast<int>(a.m_dwIndex));
            out += line;
            out += L"\tType: \t\t";
            out += AdapterTypeText(a.m_dwType);
            for (const CIP_ADDR_STRING& ip : a.m_IpAddressList) {
                if (!IsShownAddress(ip.m_strIpAddress))
                    continue;
                line.Format(L"\tIP Address: \t%s / %s\r\n", ip.m_strIpAddress.GetString(), ip.m_strIpMask.GetString());
                out += line;
            }
            for (const CIP_ADDR_STRING& gw : a.m_GatewayList) {
                if (!IsShownAddress(gw.m_strIpAddress))
                    continue;
                line.Format(L"\tGateway: \t%s\r\n", gw.m_strIpAddress.GetString());
                out += line;
            }
            if (a.m_bDhcpEnabled) {
                out += L"\tDHCP Enabled: \tYes\r\n";
                if (IsShownAddress(a.m_DhcpServer.m_strIpAddress)) {
                    line.Format(L"\tDHCP Server: \t%s\r\n", a.m_DhcpServer.m_strIpAddress.GetString());
                    out += line;
                }
            } else {
                out += L"\tDHCP Enabled: \tNo\r\n";
            }
            if (a.m_bHaveWins) {
                out += L"\tHave Wins: \tYes\r\n";
                if (IsShownAddress(a.m_PrimaryWinsServer.m_strIpAddress)) {
                    line.Format(L"\tPrimary Wins Server:    %s\r\n", a.m_PrimaryWinsServer.m_strIpAddress.GetString());
                    out += line;
                }
                if (IsShownAddress(a.m_SecondaryWinsServer.m_strIpAddress)) {
                    line.Format(L"\tSecondary Wins Server:  %s\r\n",
                                a.m_SecondaryWinsServer.m_strIpAddress.GetString());
                    out += line;
                }
            } else {
                out += L"\tHave Wins: \tNo\r\n";
            }
        }
    }
    out += L"\r\n";

    line.Format(L"Encoding:\t %s\r\n", g.m_Encoding.FormatQorEncodingString().GetString());
    out += line;
    out += L"\r\n";

    out += L"Drivers:\r\n";
    if (!m_Drivers.empty()) {
        CDriverInfo::DRIVER_TYPE heading = m_Drivers.front().m_Type;
        line.Format(L"\t %s:\r\n", CDriverInfo::DriverTypeToString(heading).GetString());
        out += line;
        for (const CDriverInfo& d : m_Drivers) {
            if (d.m_Type != heading) {
                heading = d.m_Type;
                line.Format(L"\t %s:\r\n", CDriverInfo::DriverTypeToString(heading).GetString());
                out += line;
            }
            line.Format(L"\t\t %s\r\n", d.Format().GetString());
            out += line;
        }
    }
    out += L"\r\n";

    out += m_ADUser.Format();
    return out;
}
