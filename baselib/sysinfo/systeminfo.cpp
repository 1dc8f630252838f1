#include "baselib/sysinfo/systeminfo.h"

#include <cstring>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/codepageconvert.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/runtime/seexception.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/textconv.h"

namespace {

constexpr DWORD OSVERSIONINFOEXA_WINDOWS_SIZE = 156;
constexpr DWORD SYSTEM_INFO_WINDOWS_SIZE = 36;

CQorError UnknownVersion(BYTE version)
{
    CString message;
    message.Format(L"Unknown serialize version %d", static_cast<int>(version));
    return CQorError(message);
}

// Runs `body` and turns an MFC exception raised by the archive into the
// error carrying its text.
template <class F>
CQorError Guarded(F body)
{
    try {
        return body();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

template <class T>
CQorError WriteList(CArchive& ar, std::vector<T>& list)
{
    ar << static_cast<DWORD>(list.size());
    for (T& item : list) {
        CQorError error = item.SerializeQor(ar);
        if (error.IsFailed())
            return error;
    }
    return CQorErrorOKClass();
}

// Empties the list, then appends the elements read; the one that fails is
// not added. The count is not trusted for reserving memory: a cut archive
// ends the loop with its own exception.
template <class T>
CQorError ReadList(CArchive& ar, std::vector<T>& list)
{
    list.clear();
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
        T item;
        CQorError error = item.SerializeQor(ar);
        if (error.IsFailed())
            return error;
        list.push_back(std::move(item));
    }
    return CQorErrorOKClass();
}

template <class T>
CQorError SerializeList(CArchive& ar, std::vector<T>& list)
{
    return ar.IsStoring() ? WriteList(ar, list) : ReadList(ar, list);
}

void PutWord(BYTE*& p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p += 2;
}
void PutDword(BYTE*& p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
    p += 4;
}
WORD GetWord(const BYTE*& p)
{
    const WORD v = static_cast<WORD>(p[0] | (p[1] << 8));
    p += 2;
    return v;
}
DWORD GetDword(const BYTE*& p)
{
    const DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                    (static_cast<DWORD>(p[3]) << 24);
    p += 4;
    return v;
}

// The Windows bytes of the record: 5 DWORDs, 128 UTF-16 units, 3 WORDs,
// 2 BYTEs (284 in all).
void OSVersionToBytes(const OSVERSIONINFOEXW& v, BYTE* out)
{
    BYTE* p = out;
    PutDword(p, v.dwOSVersionInfoSize);
    PutDword(p, v.dwMajorVersion);
    PutDword(p, v.dwMinorVersion);
    PutDword(p, v.dwBuildNumber);
    PutDword(p, v.dwPlatformId);
    // Characters beyond the BMP do not occur in a service-pack text; they
    // would not fit one unit and are written as '?'.
    for (int i = 0; i < 128; ++i) {
        const auto ch = static_cast<std::uint32_t>(v.szCSDVersion[i]);
        PutWord(p, ch > 0xFFFF ? static_cast<WORD>('?') : static_cast<WORD>(ch));
    }
    PutWord(p, v.wServicePackMajor);
    PutWord(p, v.wServicePackMinor);
    PutWord(p, v.wSuiteMask);
    *p++ = v.wProductType;
    *p++ = v.wReserved;
}

}  // namespace

// ---------------------------------------------------------------- CMemoryInfo

CQorError CSystemInfo::CMemoryInfo::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_dwPhysicalTotal << m_dwPhysicalAvailable << m_dwCommitLimit;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return UnknownVersion(version);
        ar >> m_dwPhysicalTotal >> m_dwPhysicalAvailable >> m_dwCommitLimit;
        return CQorErrorOKClass();
    });
}

// ---------------------------------------------------------------- GenericInfo

CSystemInfo::GenericInfo::GenericInfo() : m_OSVersion{}, m_nServerR2(SYSINFO_SERVERR2_NOT_CAPTURED), m_dwProductType(0)
{
    m_OSVersion.dwOSVersionInfoSize = OSVERSIONINFOEXW_WINDOWS_SIZE;
    m_SystemInfo.m_SystemInfo = SYSTEM_INFO{};
}

CQorError CSystemInfo::GenericInfo::SerializeOSVersion(CArchive& ar)
{
    if (ar.IsStoring()) {
        BYTE bytes[OSVERSIONINFOEXW_WINDOWS_SIZE];
        OSVersionToBytes(m_OSVersion, bytes);
        ar << OSVERSIONINFOEXW_WINDOWS_SIZE;
        ar.Write(bytes, sizeof bytes);
        return CQorErrorOKClass();
    }
    DWORD length = 0;
    ar >> length;
    if (length != OSVERSIONINFOEXW_WINDOWS_SIZE && length != OSVERSIONINFOEXA_WINDOWS_SIZE)
        return CQorError(EC_Serialize);
    BYTE bytes[OSVERSIONINFOEXW_WINDOWS_SIZE];
    if (ar.Read(bytes, length) != length)
        return CQorError(EC_Serialize);
    const bool wide = length == OSVERSIONINFOEXW_WINDOWS_SIZE;
    OSVERSIONINFOEXW v{};
    const BYTE* p = bytes;
    GetDword(p);  // the size field is set below
    v.dwMajorVersion = GetDword(p);
    v.dwMinorVersion = GetDword(p);
    v.dwBuildNumber = GetDword(p);
    v.dwPlatformId = GetDword(p);
    if (wide) {
        for (int i = 0; i < 128; ++i)
            v.szCSDVersion[i] = static_cast<WCHAR>(GetWord(p));
        v.szCSDVersion[127] = 0;
    } else {
        std::size_t n = 0;
        while (n < 128 && p[n] != 0)
            ++n;
        const CString text = ConvertToStringW(reinterpret_cast<const char*>(p), static_cast<int>(n), CP_THREAD_ACP);
        const int copy = text.GetLength() < 127 ? text.GetLength() : 127;
        for (int i = 0; i < copy; ++i)
            v.szCSDVersion[i] = text[i];
        p += 128;
    }
    v.wServicePackMajor = GetWord(p);
    v.wServicePackMinor = GetWord(p);
    v.wSuiteMask = GetWord(p);
    v.wProductType = *p++;
    v.wReserved = *p++;
    v.dwOSVersionInfoSize = OSVERSIONINFOEXW_WINDOWS_SIZE;
    m_OSVersion = v;
    return CQorErrorOKClass();
}

// The 32-bit Windows SYSTEM_INFO of the old versions.
CQorError CSystemInfo::GenericInfo::ReadLegacySystemBlock(CArchive& ar)
{
    DWORD length = 0;
    ar >> length;
    if (length != SYSTEM_INFO_WINDOWS_SIZE)
        return CQorError(EC_Serialize);
    BYTE bytes[SYSTEM_INFO_WINDOWS_SIZE];
    if (ar.Read(bytes, length) != length)
        return CQorError(EC_Serialize);
    const BYTE* p = bytes;
    SYSTEM_INFO s{};
    s.wProcessorArchitecture = GetWord(p);
    s.wReserved = GetWord(p);
    s.dwPageSize = GetDword(p);
    s.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(GetDword(p)));
    s.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(GetDword(p)));
    s.dwActiveProcessorMask = GetDword(p);
    s.dwNumberOfProcessors = GetDword(p);
    s.dwProcessorType = GetDword(p);
    s.dwAllocationGranularity = GetDword(p);
    s.wProcessorLevel = GetWord(p);
    s.wProcessorRevision = GetWord(p);
    m_SystemInfo.m_SystemInfo = s;
    return CQorErrorOKClass();
}

void CSystemInfo::GenericInfo::SerializeEnvironment(CArchive& ar)
{
    CString* lines[] = {&m_strUser,    &m_strAppCmdLine, &m_strProgramData, &m_strAllUsersProfile, &m_strAppData,
                        &m_strTemp,    &m_strTmp,        &m_strWinDir,      &m_strComSpec,         &m_strUserSettings};
    for (CString* line : lines) {
        if (ar.IsStoring())
            ar << *line;
        else
            ar >> *line;
    }
}

CQorError CSystemInfo::GenericInfo::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        CQorError error;
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            if ((error = m_Encoding.SerializeQor(ar)).IsFailed() || (error = SerializeOSVersion(ar)).IsFailed() ||
                (error = m_Memory.SerializeQor(ar)).IsFailed() || (error = m_SystemInfo.SerializeQor(ar)).IsFailed())
                return error;
            ar << m_nServerR2 << m_dwProductType << m_strCPUVendor << m_strCPUBrand;
            SerializeEnvironment(ar);
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version > 4)
            return UnknownVersion(version);
        if ((error = m_Encoding.SerializeQor(ar)).IsFailed() || (error = SerializeOSVersion(ar)).IsFailed())
            return error;
        if (version == 4) {
            if ((error = m_Memory.SerializeQor(ar)).IsFailed() || (error = m_SystemInfo.SerializeQor(ar)).IsFailed())
                return error;
            ar >> m_nServerR2 >> m_dwProductType >> m_strCPUVendor >> m_strCPUBrand;
            SerializeEnvironment(ar);
            return CQorErrorOKClass();
        }
        if ((error = ReadLegacySystemBlock(ar)).IsFailed())
            return error;
        if (version >= 1)
            ar >> m_nServerR2 >> m_dwProductType >> m_strCPUVendor >> m_strCPUBrand;
        if (version >= 2 && (error = m_Memory.SerializeQor(ar)).IsFailed())
            return error;
        if (version >= 3)
            SerializeEnvironment(ar);
        return CQorErrorOKClass();
    });
}

// ------------------------------------------------------------- small records

CQorError CSystemInfo::VideoDevice::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_strName << m_strString2 << m_dwWidth << m_dwHeight << m_dwBitsPerPixel;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return UnknownVersion(version);
        ar >> m_strName >> m_strString2 >> m_dwWidth >> m_dwHeight >> m_dwBitsPerPixel;
        return CQorErrorOKClass();
    });
}

CQorError CSystemInfo::AudioDevice::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_strName << m_strString2 << m_dwValue1 << m_dwValue2;
            ar << static_cast<DWORD>(m_Roles.size());
            for (int role : m_Roles)
                ar << role;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version > 1)
            return UnknownVersion(version);
        ar >> m_strName >> m_strString2 >> m_dwValue1 >> m_dwValue2;
        if (version >= 1) {
            m_Roles.clear();
            DWORD count = 0;
            ar >> count;
            for (DWORD i = 0; i < count; ++i) {
                int role = 0;
                ar >> role;
                m_Roles.push_back(role);
            }
        }
        return CQorErrorOKClass();
    });
}

CQorError CSystemInfo::HDDDrive::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_strRootPath << m_dwDriveType << m_FreeBytesAvailableToCaller << m_TotalNumberOfBytes
               << m_TotalNumberOfFreeBytes << m_strNetworkPath;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version > 1)
            return UnknownVersion(version);
        ar >> m_strRootPath >> m_dwDriveType >> m_FreeBytesAvailableToCaller >> m_TotalNumberOfBytes >>
            m_TotalNumberOfFreeBytes;
        if (version >= 1)
            ar >> m_strNetworkPath;
        return CQorErrorOKClass();
    });
}

CQorError CSystemInfo::CDriverInfo::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << static_cast<DWORD>(m_Type) << m_strDescription << m_strVersion << m_strDate;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return UnknownVersion(version);
        DWORD type = 0;
        ar >> type;
        m_Type = static_cast<DRIVER_TYPE>(type);
        ar >> m_strDescription >> m_strVersion >> m_strDate;
        return CQorErrorOKClass();
    });
}

CQorError CSystemInfo::CIP_ADDR_STRING::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_strIpAddress << m_strIpMask << m_dwContext;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0)
            return UnknownVersion(version);
        ar >> m_strIpAddress >> m_strIpMask >> m_dwContext;
        return CQorErrorOKClass();
    });
}

CQorError CSystemInfo::CIP_ADAPTER_INFO::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        CQorError error;
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            ar << m_dwComboIndex << m_strAdapterName << m_strDescription << m_strAddress;
            ar << m_dwIndex << m_dwType << m_bDhcpEnabled << m_bHaveWins;
        } else {
            BYTE version = 0;
            ar >> version;
            if (version != 0)
                return UnknownVersion(version);
            ar >> m_dwComboIndex >> m_strAdapterName >> m_strDescription >> m_strAddress;
            ar >> m_dwIndex >> m_dwType >> m_bDhcpEnabled >> m_bHaveWins;
        }
        if ((error = SerializeList(ar, m_IpAddressList)).IsFailed() ||
            (error = SerializeList(ar, m_GatewayList)).IsFailed() || (error = m_DhcpServer.SerializeQor(ar)).IsFailed() ||
            (error = m_PrimaryWinsServer.SerializeQor(ar)).IsFailed() ||
            (error = m_SecondaryWinsServer.SerializeQor(ar)).IsFailed())
            return error;
        return CQorErrorOKClass();
    });
}

// ---------------------------------------------------------------- CSystemInfo

CSystemInfo::CSystemInfo() = default;

CQorError CSystemInfo::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        CQorError error;
        BYTE version = GetCurrentQorSerializeVersion();
        if (ar.IsStoring()) {
            ar << version;
            ar << m_strHostName;
        } else {
            ar >> version;
            if (version > GetCurrentQorSerializeVersion())
                return UnknownVersion(version);
            ar >> m_strHostName;
        }
        // The microphones come before the speakers on the wire.
        if ((error = SerializeList(ar, m_VideoDevices)).IsFailed() ||
            (error = SerializeList(ar, m_Microphones)).IsFailed() || (error = SerializeList(ar, m_Speakers)).IsFailed())
            return error;
        if (version >= 1 && (error = SerializeList(ar, m_HDDDrives)).IsFailed())
            return error;
        if (version >= 2 && (error = m_GenericInfo.SerializeQor(ar)).IsFailed())
            return error;
        if (version >= 3 && (error = SerializeList(ar, m_Drivers)).IsFailed())
            return error;
        if (version >= 4 && (error = SerializeList(ar, m_IPAdapters)).IsFailed())
            return error;
        if (version >= 5 && (error = m_ADUser.SerializeQor(ar)).IsFailed())
            return error;
        if (version >= 6) {
            if (ar.IsStoring())
                ar << m_bRemoteSession;
            else
                ar >> m_bRemoteSession;
        }
        return CQorErrorOKClass();
    });
}

boost::intrusive_ptr<CSmartBuffer> CSystemInfo::SaveToBuffer()
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    try {
        CArchiveBuff ar(buffer, CArchive::store);
        if (SerializeQor(ar).IsFailed())
            return {};
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return {};
    }
    return buffer;
}

BOOL CSystemInfo::LoadFromBuffer(CSmartBuffer& buffer)
{
    if (buffer.GetUsedSize() <= 0) {
        *this = CSystemInfo();
        return TRUE;
    }
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        const CQorError error = SerializeQor(ar);
        ar.Close();
        return error.IsSuccess() ? TRUE : FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}
