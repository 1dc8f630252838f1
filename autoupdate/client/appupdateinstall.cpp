// The installing half of the update client: file checksums, chunks collected
// in temporary files, installation with backups, registration, rollback and
// the signed manifest that every installed file must match.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/client/updatefiles.h"
#include "autoupdate/common/qorupdater.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/smartbuffervalue.h"
#include "platform/paths.h"

using namespace updatefiles;

namespace {

const wchar_t* const kClient = L"CQorAppUpdateMng";
const wchar_t* const kCommand = L"-SOCK_MSG_COMMAND-";
const wchar_t* const kCopyFiles = L"CQorAppUpdateMng::CopyFiles";

timespec FileTimeToTimespec(const FILETIME& time)
{
    const unsigned long long ticks =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // 100 ns ticks since 1601 to the Unix epoch.
    const unsigned long long epoch = 116444736000000000ull;
    timespec ts{};
    const unsigned long long since = ticks > epoch ? ticks - epoch : 0;
    ts.tv_sec = static_cast<time_t>(since / 10000000ull);
    ts.tv_nsec = static_cast<long>((since % 10000000ull) * 100);
    return ts;
}

bool IsManifestName(const CString& file)
{
    return FileNameExtension(file).CompareNoCase(qorupdater::pszManifestFile) == 0;
}

// Fields 1 and 2 (folder and file) and the path they make together.
CString ReadTargetPath(CSockMessage* message, CString& folder, CString& file)
{
    ExtractString(message, 1, folder);
    ExtractString(message, 2, file);
    return GetFilePath(folder, file);
}

}  // namespace

// --------------------------------------------------------------- checksum

int CQorAppUpdateMng::ProcessFileCRCRequest(CSockMessage* message)
{
    CString folder;
    CString file;
    const CString path = ReadTargetPath(message, folder, file);
    CString text;
    text.Format(L"FILE_CRC = '%s'", path.GetString());
    Log(L"-", L"CQorAppUpdateMng::ProcessRecvMessage", LOG_LEVEL_INFO, text);
    DWORD crc = 0;
    CString native;
    const CQorError resolved = QorResolveUpdatePath(path, native);
    if (resolved.IsSuccess())
        CUtils::ComputeFileCRC(native, crc);
    else
        Log(kClient, L"CQorAppUpdateMng::ProcessRecvMessage", LOG_LEVEL_ERROR, resolved.GetDisplayName());
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_FILE_CRC_RESPONSE);
    SetFieldString(reply.get(), 1, folder);
    SetFieldString(reply.get(), 2, file);
    SetFieldDWORD(reply.get(), 3, crc);
    return Write(reply.get());
}

// ----------------------------------------------------------------- chunks

int CQorAppUpdateMng::ProcessFileChunk(CSockMessage* message)
{
    CString folder;
    CString file;
    const CString path = ReadTargetPath(message, folder, file);
    CString text;
    text.Format(L"Receiving chunk for file = '%s'", path.GetString());
    Log(kCommand, L"CQorAppUpdateMng::ProcessRecvMessage", LOG_LEVEL_INFO, text);
    bool doRegister = false;
    CString account;
    DWORD high = 0;
    DWORD low = 0;
    ExtractBool(message, 3, doRegister);
    ExtractString(message, 4, account);
    ExtractDWORD(message, 5, high);
    ExtractDWORD(message, 6, low);
    boost::intrusive_ptr<CQorProperty> data(message != nullptr ? message->GetPropertyByIdx(7) : nullptr);

    bool success = false;
    if (IsManifestName(file)) {
        // The manifest is kept in memory and checked before anything is
        // installed or run.
        boost::intrusive_ptr<CSmartBuffer> bytes;
        if (ExtractBuffer(message, 7, bytes)) {
            const int n = bytes ? bytes->GetUsedSize() : 0;
            if (m_manifestBytes.size() + static_cast<std::size_t>(n) > CUpdateManifest::kMaxSignedSize) {
                m_bManifestTooLarge = true;
                m_strLastError = L"The update manifest is too large";
            } else {
                if (n > 0)
                    m_manifestBytes.append(reinterpret_cast<const char*>(bytes->GetReadBuffer(0)),
                                           static_cast<std::size_t>(n));
                m_bManifestChecked = false;
                success = true;
            }
        } else {
            m_strLastError.Format(L"SaveBuffer to temp file fail for %s", path.GetString());
        }
    } else {
        CString target;
        const CQorError resolved = QorResolveUpdatePath(path, target);
        FILETIME time{low, high};
        if (resolved.IsFailed()) {
            m_strLastError = resolved.GetDisplayName();
            Log(kClient, L"CQorAppUpdateMng::ProcessRecvMessage", LOG_LEVEL_ERROR, m_strLastError);
        } else if (!SaveCopyBuffer(data, target, &time, account, file)) {
            m_strLastError.Format(L"SaveBuffer to temp file fail for %s", path.GetString());
            Log(kClient, L"CQorAppUpdateMng::ProcessRecvMessage", LOG_LEVEL_ERROR, m_strLastError);
        } else {
            success = true;
            m_bFileReceived = 1;
        }
        if (doRegister && resolved.IsSuccess()) {
            m_registerList[target] = account;
            m_registerOrder.Add(target);
        }
    }
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_FILE_CHUNK_RESULT);
    FillResponse(reply.get(), success);
    return Write(reply.get());
}

int CQorAppUpdateMng::SaveCopyBuffer(const boost::intrusive_ptr<CQorProperty>& data, const CString& target,
                                     const FILETIME* lastWrite, const CString& account, const CString& moduleFile)
{
    CString temp;
    int create = 0;
    for (const auto& [collecting, collectedFor] : m_tempToTarget) {
        if (collectedFor == target) {
            temp = collecting;
            break;
        }
    }
    if (temp.IsEmpty()) {
        temp = NewQorFile(CUtils::GetTempFolder(), L"");
        if (temp.IsEmpty()) {
            m_strLastError = L"CUtils::GetTempFileName fail!";
            Log(kClient, L"CQorAppUpdateMng::SaveCopyBuffer", LOG_LEVEL_ERROR, m_strLastError);
            return 0;
        }
        create = 1;
    }
    if (!SaveBuffer(data, temp, lastWrite, create)) {
        if (create)
            ::unlink(Bytes(temp).c_str());
        return 0;
    }
    m_tempToTarget[temp] = target;
    m_tempToAccount[temp] = account;
    m_tempToModuleFile[temp] = moduleFile;
    return 1;
}

int CQorAppUpdateMng::SaveBuffer(const boost::intrusive_ptr<CQorProperty>& data, const CString& path,
                                 const FILETIME* lastWrite, int create)
{
    auto* value = data ? dynamic_cast<CBufferValueBase*>(data->GetPropValue()) : nullptr;
    if (value == nullptr)
        return 0;
    const int fd = ::open(Bytes(path).c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0), 0600);
    if (fd < 0) {
        m_strLastError.Format(L"Fail to create file %s", path.GetString());
        Log(kClient, L"CQorAppUpdateMng::SaveBuffer", LOG_LEVEL_ERROR, m_strLastError);
        return 0;
    }
    // Every write is checked: a full disk is a failed chunk, not a short file.
    const boost::intrusive_ptr<CSmartBuffer> buffer = value->GetBuffer();
    bool ok = ::lseek(fd, 0, SEEK_END) >= 0;
    if (ok && buffer && buffer->GetUsedSize() > 0)
        ok = WriteAll(fd, buffer->GetReadBuffer(0), static_cast<std::size_t>(buffer->GetUsedSize()));
    int error = ok ? 0 : errno;
    if (ok && lastWrite != nullptr && lastWrite->dwHighDateTime != 0 && lastWrite->dwLowDateTime != 0) {
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = FileTimeToTimespec(*lastWrite);
        ::futimens(fd, times);
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        m_strLastError.Format(L"Fail to write file %s with '%s'", path.GetString(), ErrnoText(error).GetString());
        Log(kClient, L"CQorAppUpdateMng::SaveBuffer", LOG_LEVEL_ERROR, m_strLastError);
        return 0;
    }
    return 1;
}

// ----------------------------------------------------------- manifest

CQorError CQorAppUpdateMng::EnsureManifest()
{
    if (m_bManifestChecked)
        return CQorError();
    const CUpdateClientSecurity security = GetSecurity();
    if (m_bManifestTooLarge)
        return CQorError(CString(L"The update manifest is too large"));
    if (m_manifestBytes.empty()) {
        if (!security.m_bAllowUnsigned)
            return CQorError(CString(L"The update is not signed; unsigned updates are not allowed"));
        m_bUnsigned = true;
        m_bManifestChecked = true;
        Log(kClient, L"CQorAppUpdateMng::EnsureManifest", LOG_LEVEL_ERROR,
            CString(L"Accepting an unsigned update (AllowUnsignedUpdates is set)"));
        return CQorError();
    }
    if (security.m_strPublicKeyPem.empty())
        return CQorError(CString(L"No key to verify the update's signature is configured"));
    const CQorError verified = m_manifest.LoadSigned(m_manifestBytes, security.m_strPublicKeyPem);
    if (verified.IsFailed())
        return verified;
    if (!m_strApplicationName.IsEmpty() && !m_manifest.GetApplicationName().IsEmpty() &&
        m_manifest.GetApplicationName().CompareNoCase(m_strApplicationName) != 0)
        return CQorError(CString(L"The signed update is for another application"));
    m_bUnsigned = false;
    m_bManifestChecked = true;
    return CQorError();
}

// ---------------------------------------------------- install, register

int CQorAppUpdateMng::ProcessRegister(CSockMessage*)
{
    Log(L"-", L"CQorAppUpdateMng::ProcessRecvMessage", LOG_LEVEL_INFO, CString(L"REGISTER"));
    const int result = Register();
    boost::intrusive_ptr<CSockMessage> reply = MakeReply(SOCK_MSG_REGISTER_RESULT);
    FillResponse(reply.get(), result != 0);
    return Write(reply.get());
}

int CQorAppUpdateMng::Register()
{
    if (!CopyFiles()) {
        Rollback();
        return 0;
    }
    if (m_registerList.empty())
        return 1;
    int result = 1;
    for (INT_PTR i = 0; i < m_registerOrder.GetSize(); ++i) {
        const CString& path = m_registerOrder[i];
        // Self-registration of COM servers has no counterpart here.
        CString message;
        ::Register(path, message, 1);
        m_strLastError.Format(L"Register fail for %s with '%s'", path.GetString(), message.GetString());
        Log(kClient, L"CQorAppUpdateMng::Register", LOG_LEVEL_ERROR, m_strLastError);
        result = 0;
    }
    m_registerList.clear();
    m_registerOrder.RemoveAll();
    return result;
}

bool CQorAppUpdateMng::IsSignedProgram(const CString& moduleFile) const
{
    if (m_bUnsigned || !m_bManifestChecked)
        return false;
    CString file = moduleFile;
    file.Replace(L'/', L'\\');
    file.TrimLeft(L'\\');
    for (const CUpdateManifestLaunch& launch : m_manifest.GetLaunches()) {
        CString program = launch.m_strFile;
        program.Replace(L'/', L'\\');
        program.TrimLeft(L'\\');
        if (program == file)
            return true;
    }
    return false;
}

int CQorAppUpdateMng::InstallNewFile(const CString& fresh, const CString& target, const CString& account,
                                     const CString& moduleFile)
{
    const CString folder = FolderOf(target);
    CString text;
    // The new file takes the mode of the file it replaces (a program
    // stays executable); a new file is readable by all, writable by its
    // owner, and executable only when the signed update runs it.
    {
        struct stat st {};
        const mode_t freshMode = IsSignedProgram(moduleFile) ? 0755 : 0644;
        const mode_t mode = ::stat(Bytes(target).c_str(), &st) == 0 ? (st.st_mode & 0777) : freshMode;
        ::chmod(Bytes(fresh).c_str(), mode);
    }
    if (Exists(target) && m_backups.find(target) == m_backups.end()) {
        CString backup = NewQorFile(folder, L"old");
        if (backup.IsEmpty()) {
            const int error = errno;
            ::unlink(Bytes(fresh).c_str());
            m_strLastError.Format(L"Fail to get temp file for %s with '%s'", target.GetString(),
                                  ErrnoText(error).GetString());
            Log(kClient, kCopyFiles, LOG_LEVEL_ERROR, m_strLastError);
            return 0;
        }
        text.Format(L"Backup Moving '%s' to '%s'", target.GetString(), backup.GetString());
        Log(kCommand, kCopyFiles, LOG_LEVEL_DEBUG, text);
        // The backup is a second name of the old file: the target stays
        // in place until the rename replaces it.
        ::unlink(Bytes(backup).c_str());
        if (::link(Bytes(target).c_str(), Bytes(backup).c_str()) != 0 && !CopyToNewFile(target, backup)) {
            const int error = errno;
            ::unlink(Bytes(fresh).c_str());
            m_strLastError += L"\n" + ErrnoText(error);
            return 0;
        }
        m_backups[target] = backup;
    }
    if (::rename(Bytes(fresh).c_str(), Bytes(target).c_str()) != 0) {
        const int error = errno;
        ::unlink(Bytes(fresh).c_str());
        m_strLastError += L"\n" + ErrnoText(error);
        return 0;
    }
    m_installed[target] = account;
    return 1;
}

int CQorAppUpdateMng::CopyFiles()
{
    if (m_tempToAccount.empty())
        return 1;
    const CQorError trusted = EnsureManifest();
    if (trusted.IsFailed()) {
        m_strLastError = trusted.GetDisplayName();
        Log(kClient, kCopyFiles, LOG_LEVEL_ERROR, m_strLastError);
        return 0;
    }
    // Every file is checked before the first one is installed.
    if (!m_bUnsigned) {
        for (const auto& [temp, account] : m_tempToAccount) {
            const CQorError checked = m_manifest.CheckFile(m_tempToModuleFile[temp], temp);
            if (checked.IsFailed()) {
                m_strLastError = checked.GetDisplayName();
                Log(kClient, kCopyFiles, LOG_LEVEL_ERROR, m_strLastError);
                return 0;
            }
        }
    }
    CString text;
    for (const auto& [temp, account] : m_tempToAccount) {
        const CString target = m_tempToTarget[temp];
        const CString folder = FolderOf(target);
        CUtils::EnsureDirectoryPath(folder);
        // The new bytes go to a file beside the target and replace it by a
        // rename, so a running program is never overwritten in place.
        const CString fresh = NewQorFile(folder, L"new");
        if (fresh.IsEmpty() || !CopyToNewFile(temp, fresh)) {
            const int error = errno;
            if (!fresh.IsEmpty())
                ::unlink(Bytes(fresh).c_str());
            m_strLastError.Format(L"Fail to get temp file for %s with '%s'", target.GetString(),
                                  ErrnoText(error).GetString());
            Log(kClient, kCopyFiles, LOG_LEVEL_ERROR, m_strLastError);
            return 0;
        }
        text.Format(L"Copying '%s' to '%s'", temp.GetString(), target.GetString());
        Log(kCommand, kCopyFiles, LOG_LEVEL_DEBUG, text);
        if (!InstallNewFile(fresh, target, account, m_tempToModuleFile[temp]))
            return 0;
        text.Format(L"Delete '%s'", temp.GetString());
        Log(kCommand, kCopyFiles, LOG_LEVEL_DEBUG, text);
        if (::unlink(Bytes(temp).c_str()) != 0) {
            text.Format(L"Could not delete file: %s --- %s", temp.GetString(), ErrnoText(errno).GetString());
            Log(L"DeleteFile", kCopyFiles, LOG_LEVEL_ERROR, text);
        }
    }
    m_tempToTarget.clear();
    m_tempToAccount.clear();
    m_tempToModuleFile.clear();
    return 1;
}

void CQorAppUpdateMng::Rollback()
{
    Log(kClient, L"CQorAppUpdateMng::Rollback", 0x2, CString(L"Start rolling back"));
    for (const auto& [target, account] : m_installed) {
        auto backup = m_backups.find(target);
        if (backup != m_backups.end()) {
            // The rename puts the old file back in one step.
            ::rename(Bytes(backup->second).c_str(), Bytes(target).c_str());
            m_backups.erase(backup);
        } else {
            ::unlink(Bytes(target).c_str());
        }
    }
    // A backup whose target was never replaced is only a second name of the
    // file still in place.
    for (const auto& [target, backup] : m_backups)
        ::unlink(Bytes(backup).c_str());
    Log(kClient, L"CQorAppUpdateMng::Rollback", 0x2, CString(L"End rolling back"));
    m_installed.clear();
    m_backups.clear();
}

void CQorAppUpdateMng::Purge()
{
    CString text;
    auto remove = [&](const CString& path) {
        if (::unlink(Bytes(path).c_str()) != 0 && errno != ENOENT) {
            text.Format(L"Could not delete file: %s --- %s", path.GetString(), ErrnoText(errno).GetString());
            Log(L"__DeleteFiles", L"__DeleteFiles", LOG_LEVEL_ERROR, text);
        }
    };
    for (const auto& [target, backup] : m_backups)
        remove(backup);
    for (const auto& [temp, target] : m_tempToTarget)
        remove(temp);
    // What stays installed is final now: a later rollback must not touch it.
    m_backups.clear();
    m_installed.clear();
    m_tempToTarget.clear();
    m_tempToAccount.clear();
    m_tempToModuleFile.clear();
}
