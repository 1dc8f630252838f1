#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/sysinfo/cpuinfo.h"
#include "baselib/sysinfo/systeminfo.h"
#include "sysinfo_test_util.h"

using qortest::ArchiveBytes;
using qortest::LoadArchive;

namespace {

using Bytes = std::vector<unsigned char>;

// "06 FFFEFF00 z284" : hex bytes, and zN for N zero bytes.
Bytes Hex(const std::string& text)
{
    Bytes out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == 'z') {
            std::size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            out.insert(out.end(), std::stoul(text.substr(i + 1, end - i - 1)), 0);
            i = end;
        } else {
            out.push_back(static_cast<unsigned char>(std::stoul(text.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <class T>
Bytes Save(T& record)
{
    return ArchiveBytes([&](CArchive& ar) { EXPECT_TRUE(record.SerializeQor(ar).IsSuccess()); });
}

template <class T>
CQorError Load(T& record, const Bytes& bytes)
{
    CQorError error;
    LoadArchive(bytes, [&](CArchive& ar) { error = record.SerializeQor(ar); });
    return error;
}

const std::string EmptyText = "FFFEFF00 ";

CSystemInfo FilledRecord()
{
    CSystemInfo info;
    info.m_strHostName = L"pc1.example.org";
    auto& g = info.m_GenericInfo;
    g.m_Encoding.InitFromSystem();
    g.m_OSVersion.dwMajorVersion = 6;
    g.m_OSVersion.dwMinorVersion = 1;
    g.m_OSVersion.dwBuildNumber = 7601;
    g.m_OSVersion.dwPlatformId = 2;
    std::wcscpy(g.m_OSVersion.szCSDVersion, L"Service Pack 1");
    g.m_OSVersion.wServicePackMajor = 1;
    g.m_OSVersion.wSuiteMask = 0x110;
    g.m_OSVersion.wProductType = 1;
    g.m_nServerR2 = 0;
    g.m_dwProductType = 48;
    g.m_SystemInfo.m_SystemInfo.wProcessorArchitecture = 9;
    g.m_SystemInfo.m_SystemInfo.dwNumberOfProcessors = 8;
    g.m_strCPUVendor = L"GenuineIntel";
    g.m_strCPUBrand = L"Intel(R) Core(TM) i7";
    g.m_Memory.m_dwPhysicalTotal = 16000;
    g.m_Memory.m_dwPhysicalAvailable = 8000;
    g.m_Memory.m_dwCommitLimit = 20000;
    g.m_strUser = L"User:\t\t\tanna";
    g.m_strUserSettings = L"%CurrentUserSettings%:\t/home/anna";
    CSystemInfo::VideoDevice video;
    video.m_strName = L"i915 - (HDMI-A-1)";
    video.m_dwWidth = 1920;
    video.m_dwHeight = 1080;
    video.m_dwBitsPerPixel = 32;
    info.m_VideoDevices.push_back(video);
    CSystemInfo::AudioDevice speaker;
    speaker.m_strName = L"Speakers";
    speaker.m_Roles = {0, 1};
    info.m_Speakers.push_back(speaker);
    CSystemInfo::AudioDevice mic;
    mic.m_strName = L"Mic";
    mic.m_Roles = {2};
    info.m_Microphones.push_back(mic);
    CSystemInfo::HDDDrive drive;
    drive.m_strRootPath = L"/";
    drive.m_TotalNumberOfBytes = 1ull << 40;
    drive.m_TotalNumberOfFreeBytes = 1ull << 30;
    info.m_HDDDrives.push_back(drive);
    CSystemInfo::HDDDrive share;
    share.m_strRootPath = L"/mnt/share";
    share.m_dwDriveType = 4;
    share.m_strNetworkPath = L"//srv/share";
    info.m_HDDDrives.push_back(share);
    info.m_Drivers.emplace_back(CSystemInfo::CDriverInfo::DRIVER_DISPLAY, L"i915", L"6.1", L"2016-06-21");
    info.m_Drivers.emplace_back(CSystemInfo::CDriverInfo::DRIVER_DISPLAY, L"nouveau", L"6.1", L"");
    info.m_Drivers.emplace_back(CSystemInfo::CDriverInfo::DRIVER_HDD_CONTROLLER, L"ahci", L"3.0", L"");
    CSystemInfo::CIP_ADAPTER_INFO adapter;
    adapter.m_dwComboIndex = 2;
    adapter.m_dwIndex = 2;
    adapter.m_strAdapterName = L"eth0";
    adapter.m_strDescription = L"eth0";
    adapter.m_strAddress = L"00-1A-2B-3C-4D-5E";
    adapter.m_dwType = 6;
    adapter.m_bDhcpEnabled = 1;
    CSystemInfo::CIP_ADDR_STRING ip;
    ip.m_strIpAddress = L"10.0.0.5";
    ip.m_strIpMask = L"255.255.255.0";
    adapter.m_IpAddressList.push_back(ip);
    CSystemInfo::CIP_ADDR_STRING zero;
    zero.m_strIpAddress = L"0.0.0.0";
    adapter.m_IpAddressList.push_back(zero);
    CSystemInfo::CIP_ADDR_STRING gw;
    gw.m_strIpAddress = L"10.0.0.1";
    adapter.m_GatewayList.push_back(gw);
    adapter.m_DhcpServer.m_strIpAddress = L"10.0.0.1";
    info.m_IPAdapters.push_back(adapter);
    info.m_ADUser.SetAt(L"cn", L"Anna");
    info.m_bRemoteSession = 1;
    return info;
}

}  // namespace

TEST(SystemInfoArchive, NewRecordGoldenBytes)
{
    CSystemInfo info;
    CADUser user;
    CQorEncoding encoding;
    const Bytes encodingBytes = Save(encoding);
    ASSERT_EQ(encodingBytes, Hex("00 20020000 z544 20020000 z544 20020000 z544"));
    const Bytes expected = Hex("06 " + EmptyText + "00000000 00000000 00000000 00000000 " +
                               // GenericInfo: version, code pages, OS version block, memory,
                               // system information, R2 56223, product type, 12 texts
                               "04") +
                           encodingBytes + Hex("1C010000 1C010000 z280 00 z12 00 z28 9FDB0000 00000000") +
                           Hex([] {
                               std::string texts;
                               for (int i = 0; i < 12; ++i)
                                   texts += EmptyText;
                               return texts;
                           }()) +
                           Hex("00000000 00000000") + Save(user) + Hex("00000000");
    EXPECT_EQ(Save(info), expected);
}

TEST(SystemInfoArchive, FilledRecordRoundTripsThroughBuffers)
{
    CSystemInfo info = FilledRecord();
    boost::intrusive_ptr<CSmartBuffer> buffer = info.SaveToBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetReadPointer(), 0);
    const int used = buffer->GetUsedSize();

    CSystemInfo read;
    ASSERT_TRUE(read.LoadFromBuffer(*buffer));
    EXPECT_EQ(buffer->GetReadPointer(), used);
    // Equal records have equal archive forms and equal reports.
    EXPECT_EQ(Save(read), Save(info));
    EXPECT_EQ(read.Format(), info.Format());
    EXPECT_EQ(read.m_Speakers.at(0).m_Roles, (std::vector<int>{0, 1}));
    EXPECT_EQ(read.m_HDDDrives.at(1).m_strNetworkPath, CString(L"//srv/share"));
    EXPECT_EQ(CString(read.m_GenericInfo.m_OSVersion.szCSDVersion), CString(L"Service Pack 1"));
    EXPECT_EQ(read.m_GenericInfo.m_OSVersion.dwOSVersionInfoSize, 284u);

    // Microphones precede speakers on the wire, whatever the member order.
    const Bytes bytes = Save(info);
    const std::string wire(bytes.begin(), bytes.end());
    EXPECT_LT(wire.find(std::string("M\0i\0c\0", 6)), wire.find(std::string("S\0p\0e\0", 6)));

    // A copy is deep.
    CSystemInfo copy = info;
    info.m_IPAdapters[0].m_IpAddressList[0].m_strIpAddress = L"1.1.1.1";
    EXPECT_EQ(copy.m_IPAdapters[0].m_IpAddressList[0].m_strIpAddress, CString(L"10.0.0.5"));

    // An empty buffer resets the record.
    CSmartBuffer empty(4096);
    ASSERT_TRUE(read.LoadFromBuffer(empty));
    EXPECT_EQ(Save(read), Save(*std::make_unique<CSystemInfo>()));
}

TEST(SystemInfoArchive, OlderVersionsLeaveLaterMembersAlone)
{
    CSystemInfo info = FilledRecord();
    // Version 0: host name and the three device lists only.
    const Bytes v0 = Hex("00 FFFEFF02 4800 3200 00000000 00000000 00000000");
    ASSERT_TRUE(Load(info, v0).IsSuccess());
    EXPECT_EQ(info.m_strHostName, CString(L"H2"));
    EXPECT_TRUE(info.m_VideoDevices.empty());
    EXPECT_TRUE(info.m_Speakers.empty());
    EXPECT_EQ(info.m_HDDDrives.size(), 2u);
    EXPECT_EQ(info.m_Drivers.size(), 3u);
    EXPECT_EQ(info.m_IPAdapters.size(), 1u);
    EXPECT_EQ(info.m_bRemoteSession, 1);

    // GenericInfo version 0 and 1: the legacy 36-byte system block; narrow
    // OS version block of 156 bytes.
    const Bytes enc = Save(*std::make_unique<CQorEncoding>());
    const Bytes osNarrow = Hex("9C000000 9C000000 05000000 02000000 CE0E0000 02000000") +
                           Hex("53 50 32 z125 0200 0000 0000 01 00");  // "SP2"
    const Bytes legacy = Hex("24000000 0900 0000 00100000 z12 04000000 D8210000 00000100 0600 0A3A");
    {
        CSystemInfo::GenericInfo g;
        g.m_Memory.m_dwPhysicalTotal = 7;
        ASSERT_TRUE(Load(g, Hex("00") + enc + osNarrow + legacy).IsSuccess());
        EXPECT_EQ(g.m_OSVersion.dwMajorVersion, 5u);
        EXPECT_EQ(g.m_OSVersion.dwBuildNumber, 3790u);
        EXPECT_EQ(CString(g.m_OSVersion.szCSDVersion), CString(L"SP2"));
        EXPECT_EQ(g.m_OSVersion.dwOSVersionInfoSize, 284u);
        EXPECT_EQ(g.m_OSVersion.wProductType, 1);
        EXPECT_EQ(g.m_SystemInfo.m_SystemInfo.wProcessorArchitecture, 9);
        EXPECT_EQ(g.m_SystemInfo.m_SystemInfo.dwNumberOfProcessors, 4u);
        EXPECT_EQ(g.m_SystemInfo.m_SystemInfo.wProcessorRevision, 0x3A0A);
        EXPECT_EQ(g.m_nServerR2, SYSINFO_SERVERR2_NOT_CAPTURED);
        EXPECT_EQ(g.m_Memory.m_dwPhysicalTotal, 7u);
        EXPECT_EQ(g.GetOSName_short(), CString(L"Windows XP Professional x64 Edition"));
    }
    {
        CSystemInfo::GenericInfo g;
        const Bytes v1 = Hex("01") + enc + osNarrow + legacy + Hex("00000000 30000000") +
                         Hex("FFFEFF01 4100 " + EmptyText);
        ASSERT_TRUE(Load(g, v1).IsSuccess());
        EXPECT_EQ(g.m_nServerR2, 0);
        EXPECT_EQ(g.m_dwProductType, 48u);
        EXPECT_EQ(g.m_strCPUVendor, CString(L"A"));
        EXPECT_EQ(g.m_Memory.m_dwPhysicalTotal, 0u);
        EXPECT_TRUE(g.m_strUser.IsEmpty());
        EXPECT_EQ(g.GetOSName_short(), CString(L"Windows Server 2003"));
    }

    // AudioDevice version 0 keeps the roles; version 1 replaces them.
    CSystemInfo::AudioDevice device;
    device.m_Roles = {1};
    ASSERT_TRUE(Load(device, Hex("00 FFFEFF01 5800 " + EmptyText + "00000000 00000000")).IsSuccess());
    EXPECT_EQ(device.m_strName, CString(L"X"));
    EXPECT_EQ(device.m_Roles, std::vector<int>{1});
    ASSERT_TRUE(Load(device, Hex("01 " + EmptyText + EmptyText + "00000000 00000000 01000000 02000000")).IsSuccess());
    EXPECT_EQ(device.m_Roles, std::vector<int>{2});
}

TEST(SystemInfoArchive, BrokenArchivesFailWithoutThrowing)
{
    // Unknown version.
    CSystemInfo info;
    CQorError error = Load(info, Hex("07"));
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(CString(error.GetDisplayName()), CString(L"Unknown serialize version 7"));

    // OS version blocks of a wrong length or cut short.
    const Bytes enc = Save(*std::make_unique<CQorEncoding>());
    CSystemInfo::GenericInfo g;
    error = Load(g, Hex("04") + enc + Hex("C8000000 z200"));
    EXPECT_EQ(static_cast<DWORD>(error.GetCode()), 0xA0C80204u);
    error = Load(g, Hex("04") + enc + Hex("1C010000 z100"));
    EXPECT_EQ(static_cast<DWORD>(error.GetCode()), 0xA0C80204u);
    error = Load(g, Hex("02") + enc + Hex("1C010000 1C010000 z280 20000000 z32"));
    EXPECT_EQ(static_cast<DWORD>(error.GetCode()), 0xA0C80204u);

    // Cut in the middle of the drive list: the earlier members stay read.
    CSystemInfo full = FilledRecord();
    Bytes bytes = Save(full);
    const std::string wire(bytes.begin(), bytes.end());
    const std::size_t cut = wire.find(std::string("/\0m\0n\0t\0", 8));
    ASSERT_NE(cut, std::string::npos);
    bytes.resize(cut);
    CSystemInfo read;
    error = Load(read, bytes);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_NE(CString(error.GetDisplayName()).Find(L"CArchiveException"), -1) << error.GetDisplayName().GetString();
    EXPECT_EQ(read.m_strHostName, CString(L"pc1.example.org"));
    EXPECT_EQ(read.m_VideoDevices.size(), 1u);
    EXPECT_EQ(read.m_HDDDrives.size(), 1u);

    CSmartBuffer buffer(4096);
    buffer.Write(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(CSystemInfo().LoadFromBuffer(buffer));
}

TEST(SystemInfoReport, NewRecordLayout)
{
    CSystemInfo info;
    const CString report = info.Format();
    const CString head = L"Host Name:\t \r\nOS Name:\t not captured \r\nOS Version:\t 0.0.0\r\nOS Configuration:\t 0\r\n"
                         L"Service Pack Name:\t \r\nService Pack Version:\t 0.0\r\nOS Features: \t \r\n"
                         L"IsRemoteSession: \t NO\r\n\r\n";
    EXPECT_EQ(report.Left(head.GetLength()), head);
    const CString tail = CString(L"No IP Adapter Info\r\n\r\nEncoding:\t \r\n\r\nDrivers:\r\n\r\n") + CADUser().Format();
    EXPECT_EQ(report.Right(tail.GetLength()), tail);
    EXPECT_NE(report.Find(L"MEMORY:\t\t Physical Total: 0 MB, Available: 0 MB, PageFile: 0 MB\r\n\r\n"), -1);
}

TEST(SystemInfoReport, FilledRecordLines)
{
    const CString report = FilledRecord().Format();
    const wchar_t* lines[] = {
        L"OS Name:\t Windows 7 Professional, 64-bit\r\n",
        L"OS Configuration:\t Workstation\r\n",
        L"Service Pack Name:\t Service Pack 1\r\n",
        L"OS Features: \t Single Remote Desktop\r\nTerminal Services\r\n",
        L"IsRemoteSession: \t YES\r\n",
        L"\r\nUser:\t\t\tanna\r\n\r\n%CurrentUserSettings%:\t/home/anna\r\n",
        L"CPU:\t\t Intel(R) Core(TM) i7, GenuineIntel\r\n\t\t #CPU cores: 8\r\n\t\t Architecture: AMD64\r\n",
        L"MEMORY:\t\t Physical Total: 16000 MB, Available: 8000 MB, PageFile: 20000 MB\r\n\r\n",
        L"HDD Drives:\t 2\r\n\t\t /(Fixed) Total size: 1.00 TB, Free size: 1.00 GB\r\n"
        L"\t\t /mnt/share(Remote/Network) Total size: 0 bytes, Free size: 0 bytes Path: //srv/share\r\n",
        L"Speaker Devices:\t 1\r\n\t\t Speakers - Default Device,Default Multimedia Device\r\n",
        L"Microphone Devices:\t 1\r\n\t\t Mic(Default Communication Device)\r\n",
        L"Video Devices:\t 1\r\n\t\t i915 - (HDMI-A-1)(1920x1080)\r\n\r\n",
        L"IP Adapters Info:\t1\r\n\tAdapter Desc: \teth0 (MAC: 00-1A-2B-3C-4D-5E)\r\n\tComboIndex: \t2, Index: 2\r\n"
        L"\tType: \t\tEthernet\r\n\tIP Address: \t10.0.0.5 / 255.255.255.0\r\n\tGateway: \t10.0.0.1\r\n"
        L"\tDHCP Enabled: \tYes\r\n\tDHCP Server: \t10.0.0.1\r\n\tHave Wins: \tNo\r\n\r\n",
        L"Drivers:\r\n\t Display:\r\n\t\t 'i915' DriverDate: '2016-06-21', Ver: '6.1'\r\n"
        L"\t\t 'nouveau' DriverDate: '', Ver: '6.1'\r\n\t HDD Controller:\r\n\t\t 'ahci' DriverDate: '', Ver: '3.0'\r\n\r\n",
    };
    for (const wchar_t* line : lines)
        EXPECT_NE(report.Find(line), -1) << CStringA(CString(line)).GetString();
    EXPECT_EQ(report.Find(L"0.0.0.0"), -1);
}

TEST(SystemInfoReport, OSNames)
{
    struct Case {
        DWORD major, minor;
        BYTE productType;
        int serverR2;
        WORD suite;
        DWORD edition;
        WORD architecture;
        const wchar_t* name;
    } cases[] = {
        {6, 1, 1, 0, 0, 48, 9, L"Windows 7 Professional, 64-bit"},
        {6, 0, 3, 0, 0, 0, 0, L"Windows Server 2008 "},
        {6, 0, 1, 0, 0, 0, 0, L"Windows Vista "},
        {5, 2, 1, 56223, 0, 0, 9, L"Windows XP Professional x64 Edition , 64-bit"},
        {5, 2, 1, 0, 0, 0, 9, L"Windows Server 2003 , 64-bit"},
        {5, 2, 3, 1, 0, 0, 0, L"Windows Server 2003 R2 "},
        {5, 2, 3, 0, 0x8000, 0, 0, L"Windows Home Server "},
        {10, 1, 1, 0, 0, 0, 0, L"OS Version : 10.1 "},
        {10, 0, 1, 0, 0, 58, 0, L"Windows 10 Product type:0x3A"},
        {10, 0, 3, 0, 0, 72, 0, L"Windows Server 2016 Technical Preview Product type:0x48"},
        {6, 3, 1, 0, 0, 71, 0, L"Windows 8.1 Ultimate E"},
    };
    for (const Case& c : cases) {
        CSystemInfo::GenericInfo g;
        g.m_OSVersion.dwMajorVersion = c.major;
        g.m_OSVersion.dwMinorVersion = c.minor;
        g.m_OSVersion.wProductType = c.productType;
        g.m_OSVersion.wSuiteMask = c.suite;
        g.m_nServerR2 = c.serverR2;
        g.m_dwProductType = c.edition;
        g.m_SystemInfo.m_SystemInfo.wProcessorArchitecture = c.architecture;
        EXPECT_EQ(g.GetOSName(), CString(c.name));
    }
}

TEST(SystemInfoReport, FeaturesAndSizes)
{
    struct Case {
        WORD suite;
        ULONGLONG size;
        const wchar_t* expected;
    } cases[] = {
        {0x0801, 0, L"OS Features: \t Small Business Server\r\nOther: 800\r\n"},
        {0, 1536, L"Total size: 1.50 KB"},
        {0, (1ull << 20) - 1, L"Total size: 1024.00 KB"},
        {0, 1ull << 30, L"Total size: 1.00 GB"},
        {0, 1023, L"Total size: 1023 bytes"},
        {0, 5ull << 20, L"Total size: 5.00 MB"},
    };
    for (const Case& c : cases) {
        CSystemInfo info;
        info.m_GenericInfo.m_OSVersion.wSuiteMask = c.suite;
        CSystemInfo::HDDDrive drive;
        drive.m_TotalNumberOfBytes = c.size;
        info.m_HDDDrives.push_back(drive);
        EXPECT_NE(info.Format().Find(c.expected), -1) << CStringA(CString(c.expected)).GetString();
    }
    EXPECT_EQ(CSystemInfo::CDriverInfo::DriverTypeToString(static_cast<CSystemInfo::CDriverInfo::DRIVER_TYPE>(9)),
              CString());
    EXPECT_EQ(CSystemInfo::CDriverInfo::DriverTypeToDriverClass(static_cast<CSystemInfo::CDriverInfo::DRIVER_TYPE>(9)),
              CString(L"{4d36e972-e325-11ce-bfc1-08002be10318}"));
}

TEST(SystemInfoCollect, MainFieldsOfThisMachine)
{
    CSystemInfo info;
    EXPECT_TRUE(info.FillComputername(nullptr));
    EXPECT_FALSE(info.m_strHostName.IsEmpty());

    EXPECT_TRUE(info.FillSystemInfo(nullptr));
    const auto& g = info.m_GenericInfo;
    EXPECT_NE(g.m_Encoding.GetAppCPID(), 0u);
    EXPECT_EQ(g.m_OSVersion.dwOSVersionInfoSize, 284u);
    EXPECT_NE(g.m_OSVersion.dwMajorVersion, 0u);
    EXPECT_GT(g.m_SystemInfo.m_SystemInfo.dwNumberOfProcessors, 0u);
    EXPECT_EQ(g.m_strCPUVendor, CCPUInfo::Vendor());
    EXPECT_GT(g.m_Memory.m_dwPhysicalTotal, 0u);
    EXPECT_LE(g.m_Memory.m_dwPhysicalAvailable, g.m_Memory.m_dwPhysicalTotal);
    EXPECT_GT(g.m_Memory.m_dwCommitLimit, 0u);

    EXPECT_TRUE(info.FillUserData(nullptr));
    EXPECT_EQ(g.m_strUser.Left(8), CString(L"User:\t\t\t"));
    EXPECT_EQ(g.m_strTemp.Left(9), CString(L"%TEMP%\t\t\t"));

    EXPECT_TRUE(info.FillHDD(nullptr));
    bool root = false;
    for (const auto& d : info.m_HDDDrives) {
        EXPECT_NE(d.m_dwDriveType, 1u);
        if (d.m_strRootPath == L"/") {
            root = true;
            EXPECT_GT(d.m_TotalNumberOfBytes, 0u);
            EXPECT_LE(d.m_TotalNumberOfFreeBytes, d.m_TotalNumberOfBytes);
        }
        if (d.m_dwDriveType != 4) {
            EXPECT_TRUE(d.m_strNetworkPath.IsEmpty());
        }
    }
    EXPECT_TRUE(root);

    EXPECT_TRUE(info.FillIPAdapterInfo(nullptr));
    bool loopback = false;
    for (const auto& a : info.m_IPAdapters)
        for (const auto& ip : a.m_IpAddressList)
            if (ip.m_strIpAddress == L"127.0.0.1") {
                loopback = true;
                EXPECT_EQ(a.m_dwType, 24u);
                EXPECT_EQ(ip.m_strIpMask, CString(L"255.0.0.0"));
            }
    EXPECT_TRUE(loopback);

    EXPECT_TRUE(info.FillVideo(nullptr));
    EXPECT_TRUE(info.FillAudio(nullptr));
    EXPECT_TRUE(info.FillDriverInfo(nullptr));

    // What was collected travels whole.
    boost::intrusive_ptr<CSmartBuffer> buffer = info.SaveToBuffer();
    ASSERT_TRUE(buffer);
    CSystemInfo read;
    ASSERT_TRUE(read.LoadFromBuffer(*buffer));
    EXPECT_EQ(read.Format(), info.Format());
}
