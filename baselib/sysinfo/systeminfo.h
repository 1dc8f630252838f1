#pragma once
// CSystemInfo: the inventory of one computer (host, operating system, code
// pages, processor, memory, displays, audio devices, drives, drivers, IP
// adapters, the directory account and whether the session is remote). It is
// a plain value: collected on the computer itself (systeminfo_collect.cpp),
// carried to other processes and stored in its archive form, and shown as a
// text report (systeminfo_format.cpp).
//
// The archive form is a wire and storage format shared with peers built for
// Windows: one version byte, then that version's fields; integers
// little-endian at their stated width; texts in MFC's archive string form;
// lists as a 32-bit count and the elements, each with its own version byte.
// A reader accepts every older version.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"
#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/security/qoradusers.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/qorencoding.h"
#include "baselib/sysinfo/winsysinfo.h"
#include "platform/cstring.h"

class CArchive;
class CLOGGER;
class CSmartBuffer;

// The value of the server R2 metric in a record that never captured it.
inline constexpr int SYSINFO_SERVERR2_NOT_CAPTURED = 56223;

class CSystemInfo
{
public:
    class CMemoryInfo
    {
    public:
        virtual ~CMemoryInfo() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 0; }
        // Total and available physical memory and the commit limit of this
        // machine, in MB; a figure that cannot be read stays 0.
        void Init();
        CString Format() const;

        DWORD m_dwPhysicalTotal = 0;
        DWORD m_dwPhysicalAvailable = 0;
        DWORD m_dwCommitLimit = 0;
    };

    struct GenericInfo {
        GenericInfo();
        virtual ~GenericInfo() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 4; }
        CString GetOSName() const;
        CString GetOSName_short() const;

        CQorEncoding m_Encoding;
        OSVERSIONINFOEXW m_OSVersion;
        int m_nServerR2;
        DWORD m_dwProductType;
        CWinSystemInfo m_SystemInfo;
        CString m_strCPUVendor;
        CString m_strCPUBrand;
        CMemoryInfo m_Memory;
        CString m_strUser;
        CString m_strAppCmdLine;
        CString m_strProgramData;
        CString m_strAllUsersProfile;
        CString m_strAppData;
        CString m_strTemp;
        CString m_strTmp;
        CString m_strWinDir;
        CString m_strComSpec;
        CString m_strUserSettings;

    private:
        CQorError SerializeOSVersion(CArchive& ar);
        CQorError ReadLegacySystemBlock(CArchive& ar);
        void SerializeEnvironment(CArchive& ar);
    };

    struct VideoDevice {
        virtual ~VideoDevice() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 0; }

        CString m_strName;
        CString m_strString2;
        DWORD m_dwWidth = 0;
        DWORD m_dwHeight = 0;
        DWORD m_dwBitsPerPixel = 0;
    };

    struct AudioDevice {
        virtual ~AudioDevice() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 1; }

        CString m_strName;
        CString m_strString2;
        DWORD m_dwValue1 = 0;
        DWORD m_dwValue2 = 0;
        // 0 console, 1 multimedia, 2 communications, ascending.
        std::vector<int> m_Roles;
    };

    struct HDDDrive {
        virtual ~HDDDrive() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 1; }

        CString m_strRootPath;
        CString m_strNetworkPath;
        // Windows drive type: 0 unknown, 1 no root, 2 removable, 3 fixed,
        // 4 remote, 5 CD-ROM, 6 RAM disk.
        DWORD m_dwDriveType = 3;
        ULONGLONG m_FreeBytesAvailableToCaller = 0;
        ULONGLONG m_TotalNumberOfBytes = 0;
        ULONGLONG m_TotalNumberOfFreeBytes = 0;
    };

    class CDriverInfo
    {
    public:
        enum DRIVER_TYPE : DWORD {
            DRIVER_DISPLAY = 0,
            DRIVER_NETWORK = 1,
            DRIVER_HDD_CONTROLLER = 2,
            DRIVER_SCSI_CONTROLLER = 3,
            DRIVER_MEDIA = 4,
            DRIVER_SOUND = 5,
        };
        CDriverInfo() = default;
        CDriverInfo(DRIVER_TYPE type, const CString& description, const CString& version, const CString& date)
            : m_Type(type), m_strDescription(description), m_strVersion(version), m_strDate(date)
        {
        }
        virtual ~CDriverInfo() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 0; }
        // The Windows device setup class of the type, as "{...}" text.
        static CString DriverTypeToDriverClass(DRIVER_TYPE type);
        static CString DriverTypeToString(DRIVER_TYPE type);
        CString Format() const;

        DRIVER_TYPE m_Type = DRIVER_DISPLAY;
        CString m_strDescription;
        CString m_strVersion;
        CString m_strDate;
    };

    struct CIP_ADDR_STRING {
        virtual ~CIP_ADDR_STRING() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 0; }

        CString m_strIpAddress;
        CString m_strIpMask;
        DWORD m_dwContext = 0;
    };

    struct CIP_ADAPTER_INFO {
        virtual ~CIP_ADAPTER_INFO() = default;
        virtual CQorError SerializeQor(CArchive& ar);
        static BYTE GetCurrentQorSerializeVersion() { return 0; }

        DWORD m_dwComboIndex = 0;
        CString m_strAdapterName;
        CString m_strDescription;
        CString m_strAddress;  // "00-1A-2B-3C-4D-5E"
        DWORD m_dwIndex = 0;
        DWORD m_dwType = 0;
        DWORD m_bDhcpEnabled = 0;
        std::vector<CIP_ADDR_STRING> m_IpAddressList;
        std::vector<CIP_ADDR_STRING> m_GatewayList;
        CIP_ADDR_STRING m_DhcpServer;
        DWORD m_bHaveWins = 0;
        CIP_ADDR_STRING m_PrimaryWinsServer;
        CIP_ADDR_STRING m_SecondaryWinsServer;
    };

    CSystemInfo();
    CSystemInfo(const CSystemInfo&) = default;
    CSystemInfo& operator=(const CSystemInfo&) = default;
    virtual ~CSystemInfo() = default;

    // Never raises: archive and file exceptions come back as the error.
    virtual CQorError SerializeQor(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 6; }

    // The archive form in a new buffer (read position at the start); empty
    // on failure.
    boost::intrusive_ptr<CSmartBuffer> SaveToBuffer();
    // Reads from the buffer's read position and leaves it behind the bytes
    // consumed; a buffer without used bytes resets the record.
    BOOL LoadFromBuffer(CSmartBuffer& buffer);

    // Collectors (this machine). Each replaces only its own part.
    BOOL FillAllFields(const CString& user, const CString& password, boost::intrusive_ptr<CLOGGER> log);
    BOOL FillComputername(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillUserData(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillSystemInfo(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillVideo(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillAudio(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillHDD(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillDriverInfo(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillIPAdapterInfo(boost::intrusive_ptr<CLOGGER> log);
    BOOL FillADUser(const CString& user, const CString& password, boost::intrusive_ptr<CLOGGER> log);

    // The text report for people (tabs, CR LF line ends).
    CString Format() const;

    CQorTime m_LastUpdate;  // set only by the agent-station store; not archived
    CString m_strHostName;
    GenericInfo m_GenericInfo;
    std::vector<VideoDevice> m_VideoDevices;
    std::vector<AudioDevice> m_Speakers;
    std::vector<AudioDevice> m_Microphones;
    std::vector<HDDDrive> m_HDDDrives;
    std::vector<CDriverInfo> m_Drivers;
    std::vector<CIP_ADAPTER_INFO> m_IPAdapters;
    CADUser m_ADUser;
    int m_bRemoteSession = 0;
};
