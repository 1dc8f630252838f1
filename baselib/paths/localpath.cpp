#include "baselib/paths/localpath.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <optional>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/networkshares.h"
#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/utils.h"
#include "platform/archive.h"
#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

namespace {

// A folder on a share exists (or is created) and, when asked, takes a
// probe file.
BOOL EnsureNetworkFolder(const CString& folder, int checkWritable, DWORD& lastError)
{
    DWORD rc = qornet::CheckFolder(folder);
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND) {
        // A folder made just now counts as writable.
        rc = qornet::CreateFolderTree(folder);
        lastError = rc;
        return rc == ERROR_SUCCESS;
    }
    if (rc != ERROR_SUCCESS) {
        lastError = rc;
        return FALSE;
    }
    if (!checkWritable)
        return TRUE;
    CString probe;
    probe.Format(L"qor_check_writable%u_%u%s", static_cast<unsigned>(::GetTickCount()),
                 static_cast<unsigned>(CUtils::GetRandom(0, 9999)), L".tmp");
    const CString probePath = CUtils::PathCombineW(folder, probe);
    std::unique_ptr<qornet::CSmbFile> file;
    rc = qornet::OpenFile(probePath, 0xC0000000u, 0, CREATE_NEW, file, nullptr);
    if (rc != ERROR_SUCCESS) {
        lastError = rc;
        return FALSE;
    }
    file->Close();
    qornet::DeleteFile(probePath);
    return TRUE;
}

}  // namespace

COpenFileParams CLocalPath::m_DefaultFileParams(nullptr, 10000, 0);

CLocalPath::CLocalPath(const CString& folder) : CQorPath(PT_LOCAL), m_strFolder(folder) {}

CLocalPath::CLocalPath(CQorPath::PathType type, const CString& folder) : CQorPath(type), m_strFolder(folder) {}

CLocalPath::~CLocalPath() = default;

std::shared_ptr<CQorPath> CLocalPath::Create()
{
    return std::make_shared<CLocalPath>(CString());
}

CString CLocalPath::CombineFileName(const CString& name) const
{
    return CUtils::PathCombineW(m_strFolder, name);
}

CString CLocalPath::GetPath() const
{
    return m_strFolder;
}

CString CLocalPath::Display() const
{
    return m_strFolder;
}

int CLocalPath::IsPathAccesible(int write, CQorError& error) const
{
    DWORD lastError = 0;
    BOOL ok;
    if (qornet::IsNetworkName(m_strFolder)) {
        ok = EnsureNetworkFolder(m_strFolder, write, lastError);
    } else {
        SECURITY_ATTRIBUTES* sa = GetPathType() == PT_LOCAL ? m_DefaultFileParams.SecurityAttributes() : nullptr;
        ok = CUtils::EnsureDirectoryPath(m_strFolder, write ? TRUE : FALSE, sa, &lastError);
    }
    if (ok)
        return 1;
    error = lastError != 0 ? CQorError(static_cast<LONG>(lastError)) : CQorError();
    return 0;
}

CQorError CLocalPath::GetAvailableSizeMB(DWORD& megabytes) const
{
    ULONGLONG bytes = 0;
    if (qornet::IsNetworkName(m_strFolder)) {
        const DWORD rc = qornet::GetFreeBytes(m_strFolder, bytes);
        if (rc != ERROR_SUCCESS)
            return CQorError(static_cast<LONG>(rc));
    } else {
        const std::optional<std::wstring> native = platform::ToNativePath(m_strFolder.GetView());
        if (!native)
            return CQorError(static_cast<LONG>(::GetLastError() != ERROR_SUCCESS ? ::GetLastError()
                                                                                  : ERROR_INVALID_NAME));
        struct statvfs st {};
        if (::statvfs(platform::NativePathBytes(*native).c_str(), &st) != 0) {
            const int err = errno;
            return CQorError(static_cast<LONG>(err == ENOENT ? ERROR_PATH_NOT_FOUND : platform::Win32FromErrno(err)));
        }
        const unsigned long long unit = st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
        bytes = static_cast<ULONGLONG>(st.f_bavail) * unit;
    }
    megabytes = static_cast<DWORD>((bytes / 1048576ull) & 0xFFFFFFFFull);
    return CQorErrorOKClass();
}

CQorError CLocalPath::GetPathInfo(CPathInfo& info) const
{
    CString message;
    CQorError writableError;
    info.m_writable = IsPathAccesible(1, writableError);
    if (!info.m_writable) {
        CString part;
        part.Format(L"errWritable:'%s'; ", writableError.GetDisplayName().GetString());
        message += part;
    }
    CQorError readableError;
    info.m_readable = IsPathAccesible(0, readableError);
    if (!info.m_readable) {
        CString part;
        part.Format(L"errReadable:'%s'; ", readableError.GetDisplayName().GetString());
        message += part;
    }
    if (info.m_writable) {
        CQorError spaceError = GetAvailableSizeMB(info.m_availableMB);
        if (spaceError.IsFailed()) {
            CString part;
            part.Format(L"errFreeSpace:'%s'; ", spaceError.GetDisplayName().GetString());
            message += part;
        }
    } else {
        info.m_availableMB = 0;
    }
    if (!message.IsEmpty())
        return CQorError(message);
    return CQorErrorOKClass();
}

CQorError CLocalPath::OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                                   const COpenFileParams& params) const
{
    auto access = std::make_shared<CFileAccess>();
    auto folder = std::make_shared<CLocalPath>(m_strFolder);
    CQorError result;
    if (params.SecurityAttributes() != nullptr)
        result = access->Open(folder, name, flags, params);
    else
        result = access->Open(folder, name, flags,
                              COpenFileParams(m_DefaultFileParams.SecurityAttributes(), params.Timeout(), 0));
    if (result.IsSuccess())
        file = std::move(access);
    else
        file.reset();
    return result;
}

CQorError CLocalPath::DeletePathFile(const CString& name) const
{
    if (!IsContainedRelativeName(name))
        return CQorError(static_cast<LONG>(ERROR_INVALID_NAME));
    return CFileAccess::RemoveFile(CombineFileName(name));
}

int CLocalPath::SamePath(const std::shared_ptr<CQorPath>& other) const
{
    if (!CQorPath::SamePath(other))
        return 0;
    const auto* local = dynamic_cast<const CLocalPath*>(other.get());
    return local != nullptr && m_strFolder.CompareNoCase(local->m_strFolder) == 0;
}

CQorError CLocalPath::SerializeQor(CArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive << GetCurrentQorSerializeVersion();
            archive << m_strFolder;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        archive >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        CString folder;
        archive >> folder;
        // No file system takes a NUL inside a name.
        if (folder.GetStdString().find(L'\0') != std::wstring::npos)
            return CQorError(EC_Serialize);
        m_strFolder = folder;
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}
