#include "netlink/storage/qorstoragepath.h"

#include <new>

#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/connect/netlinkmodule.h"
#include "netlink/storage/storagestream.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/timeutil.h"

namespace {

constexpr DWORD kErrorWriteFault = 29;             // 0x8007001D
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorAlreadyInitialized = 1247;   // 0x800704DF

// A stream for one request; it closes its connection when released.
CStorageStreamRef OneShotStream() { return CStorageStreamRef(new (std::nothrow) CStorageStream()); }

// Path type 3 is among the library's load-time registrations.
struct StoragePathRegistrar
{
    StoragePathRegistrar()
    {
        CNetlinkModule::AddRegistration(
            [] { CQorPathUtil::GetInstance().RegisterType(CQorPath::PT_BRANTIS_STORAGE, &CQorStoragePath::Create); });
    }
};

// Ahead of the module's registrar, which runs the registrations.
const StoragePathRegistrar g_registrar __attribute__((init_priority(500)));

}  // namespace

// ============================================================ the path

CQorStoragePath::CQorStoragePath(const CString& host, WORD port, const CString& folder, DWORD timeout)
    : CQorPath(PT_BRANTIS_STORAGE), m_strHost(host), m_nPort(port), m_strFolder(NormalizeFolder(folder)),
      m_dwTimeout(timeout)
{
}

CQorStoragePath::CQorStoragePath(const CQorStoragePath& other) = default;

CQorStoragePath& CQorStoragePath::operator=(const CQorStoragePath& other) = default;

CQorStoragePath::~CQorStoragePath() = default;

std::shared_ptr<CQorPath> CQorStoragePath::Create()
{
    return std::make_shared<CQorStoragePath>(CString(), static_cast<WORD>(0), CString(), DEFAULT_TIMEOUT);
}

CString CQorStoragePath::NormalizeFolder(const CString& folder)
{
    if (folder.IsEmpty())
        return folder;
    CString text = folder;
    text.Replace(L"/", L"\\");
    while (!text.IsEmpty() && text[0] == L'\\')
        text.Delete(0, 1);
    while (!text.IsEmpty() && text[text.GetLength() - 1] == L'\\')
        text.Delete(text.GetLength() - 1, 1);
    while (text.Find(L"\\\\") >= 0)
        text.Replace(L"\\\\", L"\\");
    return text;
}

std::shared_ptr<CQorPath> CQorStoragePath::FromString(const CString& text)
{
    if (text.GetLength() < 6)
        return {};
    const wchar_t a = text[4];
    const wchar_t b = text[5];
    if (!((a == L'/' && b == L'/') || (a == L'\\' && b == L'\\')))
        return {};
    const CString rest = text.Mid(6);
    int separator = -1;
    for (int i = 0; i < rest.GetLength(); ++i) {
        if (rest[i] == L'\\' || rest[i] == L'/') {
            separator = i;
            break;
        }
    }
    CString address = rest;
    CString folder;
    if (separator > 0) {
        address = rest.Left(separator);
        folder = rest.Mid(separator);
    }
    CString host;
    WORD port = 0;
    CUtils::ParseIPv4Addr(address, host, port);
    return std::make_shared<CQorStoragePath>(host, port, folder, DEFAULT_TIMEOUT);
}

CString CQorStoragePath::Display() const
{
    CString text;
    if (m_strFolder.IsEmpty()) {
        text.Format(L"qor://%s:%d", m_strHost.GetString(), static_cast<int>(m_nPort));
        return text;
    }
    text.Format(L"qor://%s:%d/%s", m_strHost.GetString(), static_cast<int>(m_nPort), m_strFolder.GetString());
    text.Replace(L"\\", L"/");
    return text;
}

int CQorStoragePath::SamePath(const std::shared_ptr<CQorPath>& other) const
{
    if (!CQorPath::SamePath(other))
        return FALSE;
    const auto* path = dynamic_cast<const CQorStoragePath*>(other.get());
    if (path == nullptr || path->m_nPort != m_nPort)
        return FALSE;
    return path->m_strHost.CompareNoCase(m_strHost) == 0 && path->m_strFolder.CompareNoCase(m_strFolder) == 0 ? TRUE
                                                                                                                : FALSE;
}

CQorError CQorStoragePath::GetPathInfo(CPathInfo& info) const
{
    CStorageStreamRef stream = OneShotStream();
    if (!stream.get())
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    CString text;
    return stream->GetPathInfo(m_strHost, m_nPort, m_strFolder, info, text, m_dwTimeout);
}

int CQorStoragePath::IsPathAccesible(int write, CQorError& error) const
{
    CStorageStreamRef stream = OneShotStream();
    if (!stream.get()) {
        error = CQorError(static_cast<LONG>(E_OUTOFMEMORY));
        return FALSE;
    }
    DWORD result = 0;
    const CQorError called =
        stream->IsAccesible(m_strHost, m_nPort, m_strFolder, static_cast<DWORD>(write), result, m_dwTimeout);
    if (called.IsFailed()) {
        error = called;
        return FALSE;
    }
    // The check ran but found the storage unusable.
    if (result == 0) {
        error = CQorError(kErrorAccessDenied);
        return FALSE;
    }
    error = CQorErrorOKClass();
    return TRUE;
}

CQorError CQorStoragePath::GetAvailableSizeMB(DWORD& megabytes) const
{
    CStorageStreamRef stream = OneShotStream();
    if (!stream.get())
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    ULARGE_INTEGER freeToCaller{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER totalFree{};
    const CQorError error =
        stream->GetDiskFreeSpaceExW(m_strHost, m_nPort, m_strFolder, freeToCaller, total, totalFree, m_dwTimeout);
    if (error.IsSuccess())
        megabytes = static_cast<DWORD>(freeToCaller.QuadPart >> 20);
    return error;
}

CQorError CQorStoragePath::OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                                        const COpenFileParams& params) const
{
    std::shared_ptr<CQorStorageFile> made;
    if (flags & modeReadCache)
        made = std::make_shared<CQorStorageFileCached>(m_strHost, m_nPort);
    else
        made = std::make_shared<CQorStorageFile>(m_strHost, m_nPort);
    const CQorError error = made->Open(CUtils::PathCombineW(m_strFolder, name), flags, params);
    if (error.IsSuccess())
        file = std::move(made);
    else
        file.reset();
    return error;
}

CQorError CQorStoragePath::DeletePathFile(const CString& name) const
{
    CStorageStreamRef stream = OneShotStream();
    if (!stream.get())
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    return stream->RemoveFile(m_strHost, m_nPort, CUtils::PathCombineW(m_strFolder, name), m_dwTimeout);
}

CQorError CQorStoragePath::SerializeQor(CArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive << GetCurrentQorSerializeVersion();
            archive << m_strHost;
            archive << static_cast<WORD>(m_nPort);
            archive << m_strFolder;
            archive << static_cast<DWORD>(m_dwTimeout);
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        archive >> version;
        CString host;
        CString folder;
        DWORD timeout = m_dwTimeout;
        WORD port = 0;
        switch (version) {
        case 0:
        case 1:
        case 2: {
            int wide = 0;
            archive >> host;
            archive >> wide;
            port = static_cast<WORD>(wide);
            if (version >= 1)
                archive >> folder;
            if (version == 2)
                archive >> timeout;
            break;
        }
        case 3:
            archive >> host;
            archive >> port;
            archive >> folder;
            archive >> timeout;
            break;
        default: {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        }
        m_strHost = host;
        m_nPort = port;
        m_strFolder = NormalizeFolder(folder);
        m_dwTimeout = timeout;
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

// ============================================================ the file

CQorStorageFile::CQorStorageFile(const CString& host, WORD port) : m_strHost(host), m_nPort(port) {}

CQorStorageFile::~CQorStorageFile() { CloseFile(0); }

CStorageStream* CQorStorageFile::ConstructStream() { return new (std::nothrow) CStorageStream(); }

CQorError CQorStorageFile::Open(const CString& name, UINT openFlags, const COpenFileParams& params)
{
    if (m_pStream != nullptr)
        return CQorError(kErrorAlreadyInitialized);
    m_pPath = std::make_shared<CQorStoragePath>(m_strHost, m_nPort, CString(), CQorStoragePath::DEFAULT_TIMEOUT);
    CStorageStream* stream = ConstructStream();
    if (stream == nullptr)
        return CQorError(static_cast<LONG>(E_OUTOFMEMORY));
    // Held from here on, so every way out releases it.
    CStorageStreamRef held(stream);
    m_dwTimeout = params.Timeout();
    const CQorError error = stream->AttachToFile(m_strHost, m_nPort, name.GetString(), openFlags, m_dwTimeout);
    if (error.IsFailed()) {
        m_pPath.reset();
        return error;
    }
    stream->AddRef();
    m_pStream = stream;
    m_strRealPath.Format(L"%s/%s", m_pPath->Display().GetString(), name.GetString());
    m_strRelativeName = name;
    m_nOpenFlags = openFlags;
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::CloseFile(int deleteFile)
{
    if (m_pStream != nullptr) {
        Flush();
        m_pStream->CloseFile();
        m_pStream->Release();
        m_pStream = nullptr;
    }
    if (((m_nOpenFlags & CQorFile::modeDeleteOnClose) != 0 || deleteFile != 0) && m_pPath)
        m_pPath->DeletePathFile(m_strRelativeName);
    m_pPath.reset();
    m_strRealPath.Empty();
    m_strRelativeName.Empty();
    m_nOpenFlags = 0;
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::Flush()
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    m_pStream->Commit(0);
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    LARGE_INTEGER move{};
    move.QuadPart = distance;
    ULARGE_INTEGER landed{};
    const HRESULT result = m_pStream->Seek(move, moveMethod, &landed);
    if (result != S_OK)
        return CQorError(static_cast<LONG>(result));
    if (newPosition != nullptr)
        *newPosition = static_cast<LONGLONG>(landed.QuadPart);
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::GetFilePointer(LONGLONG& position) const
{
    return SetFilePointer(0, CQorFile::FileCurrent, &position);
}

CQorError CQorStorageFile::GetFileSize(LONGLONG& size) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    STATSTG stat{};
    m_pStream->Stat(&stat, STATFLAG_NONAME);
    size = static_cast<LONGLONG>(stat.cbSize.QuadPart);
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::Read(BYTE* dst, DWORD count, DWORD& read) const
{
    read = 0;
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    if (dst == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    ULONG got = 0;
    const HRESULT result = m_pStream->Read(dst, count, &got);
    read = got;
    if (result != S_OK)
        return CQorError(static_cast<LONG>(result));
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::Write(const void* src, DWORD count, DWORD* written) const
{
    if (written != nullptr)
        *written = 0;
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    if (count == 0)
        return CQorErrorOKClass();
    if (src == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    ULONG done = 0;
    const HRESULT result = m_pStream->Write(src, count, &done);
    if (written != nullptr)
        *written = done;
    if (result != S_OK)
        return CQorError(static_cast<LONG>(result));
    if (done != count)
        return CQorError(kErrorWriteFault);
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::GetFileSTATSTG(tagSTATSTG& stat) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    const HRESULT result = m_pStream->Stat(&stat, STATFLAG_NONAME);
    return result == S_OK ? CQorError(CQorErrorOKClass()) : CQorError(static_cast<LONG>(result));
}

CQorError CQorStorageFile::GetFileAttributesW(DWORD& attributes) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    return m_pStream->GetFileAttributesW(attributes, m_dwTimeout);
}

CQorError CQorStorageFile::SetFileAttributesW(DWORD attributes) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    return m_pStream->SetFileAttributesW(attributes, m_dwTimeout);
}

CQorError CQorStorageFile::GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    return m_pStream->GetFileTime(creation, lastAccess, lastWrite);
}

CQorError CQorStorageFile::SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess,
                                        const FILETIME* lastWrite) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    return m_pStream->SetFileTime(creation, lastAccess, lastWrite, m_dwTimeout);
}

CQorError CQorStorageFile::GetFileStatus(CFileStatus& status) const
{
    if (m_pStream == nullptr)
        return CQorError(EC_NotInit);
    DWORD attributes = 0;
    CQorError error = GetFileAttributesW(attributes);
    if (error.IsFailed())
        return error;
    status.m_attribute = static_cast<BYTE>(attributes);
    STATSTG stat{};
    error = GetFileSTATSTG(stat);
    if (error.IsFailed())
        return error;
    const FILETIME* times[3] = {&stat.mtime, &stat.ctime, &stat.atime};
    CTime* targets[3] = {&status.m_mtime, &status.m_ctime, &status.m_atime};
    for (int i = 0; i < 3; ++i) {
        FILETIME local{};
        SYSTEMTIME system{};
        if (!::FileTimeToLocalFileTime(times[i], &local) || !::FileTimeToSystemTime(&local, &system))
            return CQorError(static_cast<LONG>(E_INVALIDARG));
        *targets[i] = CTime(*times[i]);
    }
    status.m_size = stat.cbSize.QuadPart;
    const int length = std::min(m_strRealPath.GetLength(), static_cast<int>(MAX_PATH) - 1);
    for (int i = 0; i < length; ++i)
        status.m_szFullName[i] = m_strRealPath[i];
    status.m_szFullName[length] = L'\0';
    return CQorErrorOKClass();
}

CQorError CQorStorageFile::SetFileStatus(const CFileStatus& status) const
{
    CQorError error = SetFileAttributesW(status.m_attribute);
    if (error.IsFailed())
        return error;
    FILETIME times[3] = {};
    const CTime* sources[3] = {&status.m_ctime, &status.m_atime, &status.m_mtime};
    const FILETIME* given[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (sources[i]->GetTime() == 0)
            continue;
        error = CUtils::CTime2FILETIME(CQorTime(sources[i]->GetTime()), times[i]);
        if (error.IsFailed())
            return error;
        given[i] = &times[i];
    }
    return SetFileTimes(given[0], given[1], given[2]);
}

// ====================================================== the cached file

CQorStorageFileCached::CQorStorageFileCached(const CString& host, WORD port) : CQorStorageFile(host, port) {}

CQorStorageFileCached::~CQorStorageFileCached() = default;

CStorageStream* CQorStorageFileCached::ConstructStream() { return new (std::nothrow) CStorageStreamCached(); }
