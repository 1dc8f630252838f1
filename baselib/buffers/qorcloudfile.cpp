#include "baselib/buffers/qorcloudfile.h"

#include <cwchar>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "platform/ctime.h"
#include "platform/file.h"
#include "platform/textconv.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

static_assert(std::char_traits<wchar_t>::length(QOR_CLOUD_UNENCRYPTED_MARKER) == 17);

namespace qorcloud_detail {

template <class Kind>
struct FileTraits;

template <>
struct FileTraits<AzFileKind> {
    using File = CQorAzFile;
    using Params = CQorAzParams;
    using Blob = IQorAzCloudBlob;
    static const auto& Record(const CAzurePath& path) { return path.GetAzureConnection().GetAZConnection(); }
    static std::unique_ptr<Blob> NewBlob(IQorCloudEngine& engine) { return engine.NewAzBlob(); }
    // The four Key Vault settings joined, when the parameters encrypt.
    static std::wstring EncryptionText(Params& params)
    {
        if (!params.GetUseEncryption())
            return QOR_CLOUD_UNENCRYPTED_MARKER;
        return params.GetVaultUri() + params.GetClientId() + params.GetClientSecret() + params.GetKeyID();
    }
};

template <>
struct FileTraits<AwsFileKind> {
    using File = CQorAwsFile;
    using Params = CQorAwsParams;
    using Blob = IQorAwsCloudBlob;
    static const auto& Record(const CAwsPath& path) { return path.GetConnection().GetConnection(); }
    static std::unique_ptr<Blob> NewBlob(IQorCloudEngine& engine) { return engine.NewAwsBlob(); }
    static std::wstring EncryptionText(Params&) { return QOR_CLOUD_UNENCRYPTED_MARKER; }
};

namespace {

constexpr const wchar_t* kCreation = L"CreationTime_UTC";
constexpr const wchar_t* kLastAccess = L"LastAccessTime_UTC";
constexpr const wchar_t* kLastWrite = L"LastWriteTime_UTC";
constexpr const wchar_t* kAttributes = L"Attributes";
constexpr const wchar_t* kEncryptionCRC = L"EncryptionCRC";

ULONGLONG ValueOf(const FILETIME& t)
{
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME FileTimeOf(ULONGLONG value)
{
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    t.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return t;
}

// The leading decimal digits of a text (0 without any), kept in 32 bits.
DWORD LeadingNumber(const CString& text)
{
    DWORD value = 0;
    for (wchar_t c : text.GetStdString()) {
        if (c < L'0' || c > L'9')
            break;
        value = value * 10u + static_cast<DWORD>(c - L'0');
    }
    return value;
}

// A time as the metadata text; times before 1970 (or after the calendar
// window of the framework's time type) are E_INVALIDARG, not a crash.
bool FormatUtc(const FILETIME& time, CString& text)
{
    const ULONGLONG value = ValueOf(time);
    if (value < platform::kFileTimeUnixEpoch)
        return false;
    const ULONGLONG seconds = (value - platform::kFileTimeUnixEpoch) / 10000000ull;
    if (seconds > static_cast<ULONGLONG>(CTime::kMaxTime))
        return false;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr)
        return false;
    text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
    return true;
}

CTime CTimeOf(const FILETIME& t)
{
    const ULONGLONG value = ValueOf(t);
    if (value < platform::kFileTimeUnixEpoch)
        return CTime();
    const ULONGLONG seconds = (value - platform::kFileTimeUnixEpoch) / 10000000ull;
    if (seconds > static_cast<ULONGLONG>(CTime::kMaxTime))
        return CTime();
    return CTime(static_cast<std::int64_t>(seconds));
}

}  // namespace

template <class Kind>
class CCloudFileOps
{
public:
    using Traits = FileTraits<Kind>;
    using File = typename Traits::File;

    static void ComputeEncryptionCRC(File& f)
    {
        f.m_encryptionCRC = 0xFFFFFFFFu;
        if (!f.m_path)
            return;
        typename Traits::Params params(Traits::Record(*f.m_path), *f.m_operation);
        const std::string bytes = platform::WideToUtf16LE(Traits::EncryptionText(params));
        DWORD crc = 0;
        CUtils::ComputeCRC(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), crc);
        f.m_encryptionCRC = crc;
    }

    static DWORD GetEncryptionCRCFromBlob(const File& f)
    {
        if (!f.IsOpen())
            return 0xFFFFFFFFu;
        CString text;
        if (!f.m_blob->GetMetadataValue(kEncryptionCRC, text))
            text.Empty();
        if (text.IsEmpty())
            return 0xFFFFFFFFu;
        const DWORD value = LeadingNumber(text);
        return value == 0 ? 0xFFFFFFFFu : value;
    }

    static int SaveEncryptionCRCToBlob(const File& f)
    {
        if (!f.IsOpen())
            return 0;
        CString text;
        text.Format(L"%u", static_cast<unsigned>(f.m_encryptionCRC));
        return f.m_blob->AddMetadataValue(kEncryptionCRC, text);
    }

    static CQorError BlobError(const File& f) { return CloudErrorFromText(f.m_blob ? f.m_blob->GetErrorDescription() : CString()); }

    static CQorError Open(File& f, const CString& name, UINT flags)
    {
        (void)f.CloseFile(0);
        if (!f.m_path)
            return CQorError(EC_NotInit);
        const UINT mode = flags & 3u;
        if (mode == 3)
            return CQorError(E_INVALIDARG);
        const bool reading = mode == 0;
        f.m_operation->PutOperation(reading ? SO_Download : SO_Upload);
        std::wstring blobName = name.GetStdString();
        const std::size_t first = blobName.find_first_not_of(L"\\/");
        blobName = first == std::wstring::npos ? std::wstring() : blobName.substr(first);
        f.m_operation->PutSourceName(CString(blobName));

        typename Traits::Params params(Traits::Record(*f.m_path), *f.m_operation);
        CString engineError;
        IQorCloudEngine* engine = GetCloudEngine(&engineError);
        if (engine == nullptr)
            return CloudErrorFromText(engineError);
        f.m_blob = Traits::NewBlob(*engine);
        if (!f.m_blob)
            return CloudErrorFromText(L"The cloud storage engine made no blob");
        if (!f.m_blob->Open(&params, f.m_sink)) {
            CString text = params.GetErrorDescription();
            if (text.IsEmpty())
                text = f.m_blob->GetErrorDescription();
            return CloudErrorFromText(text);
        }
        if (reading) {
            if (GetEncryptionCRCFromBlob(f) != f.m_encryptionCRC) {
                (void)f.CloseFile(0);
                return CQorError(QOR_E_FILE_ENCRYPTED);
            }
        } else {
            SaveEncryptionCRCToBlob(f);
            DWORD attributes = 0;
            if (f.GetFileAttributesW(attributes).IsFailed())
                (void)f.SetFileAttributesW(0);
            FILETIME now{};
            ::GetSystemTimeAsFileTime(&now);
            FILETIME c{}, a{}, w{};
            if (f.GetFileTimes(&c, &a, &w).IsSuccess())
                (void)f.SetFileTimes(nullptr, nullptr, &now);
            else
                (void)f.SetFileTimes(&now, &now, &now);
        }
        f.m_openFlags = flags;
        f.m_realFilePath.Format(L"%s/%s", f.m_path->Display().GetString(), CString(blobName).GetString());
        return CQorErrorOKClass();
    }

    static CQorError CloseFile(File& f, int deleteFile)
    {
        CQorError result = CQorErrorOKClass();
        if (f.m_blob) {
            // A written blob reaches the store here; a failure to store it
            // is the close's result rather than lost silently.
            if ((f.m_openFlags & 3u) != 0 && f.m_blob->IsOpen() && !f.m_blob->Flush())
                result = BlobError(f);
            f.m_blob.reset();
        }
        if ((f.m_openFlags & CQorFile::modeDeleteOnClose) != 0 || deleteFile != 0) {
            if (f.m_path) {
                const CQorError deleted = f.m_path->DeletePathFile(f.GetFileNameRelative());
                if (result.IsSuccess() || deleted.IsFailed())
                    result = deleted;
            }
        }
        f.m_openFlags = 0;
        f.m_operation->PutSourceName(CString());
        f.m_operation->PutDestinationName(CString());
        f.m_operation->PutRoot(CString());
        f.m_operation->PutOperation(SO_None);
        f.m_realFilePath.Empty();
        return result;
    }

    static CQorError GetFileAttributes(const File& f, DWORD& attributes)
    {
        if (!f.IsOpen())
            return CQorError(EC_NotInit);
        CString text;
        if (!f.m_blob->GetMetadataValue(kAttributes, text))
            return BlobError(f);
        if (text.IsEmpty())
            return CQorError(QOR_E_METADATA_MISSING);
        attributes = LeadingNumber(text);
        return CQorErrorOKClass();
    }

    static CQorError SetFileAttributes(const File& f, DWORD attributes)
    {
        if (!f.IsOpen())
            return CQorError(EC_NotInit);
        CString text;
        text.Format(L"%u", static_cast<unsigned>(attributes));
        if (!f.m_blob->AddMetadataValue(kAttributes, text))
            return BlobError(f);
        return CQorErrorOKClass();
    }

    static CQorError ReadTime(const File& f, const wchar_t* key, FILETIME& time)
    {
        CString text;
        if (!f.m_blob->GetMetadataValue(key, text))
            return BlobError(f);
        if (text.IsEmpty())
            return CQorError(QOR_E_METADATA_MISSING);
        int v[6] = {0, 0, 0, 0, 0, 0};
        int n = std::swscanf(text.GetString(), L"%d-%d-%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        if (n < 3) {
            for (int& x : v)
                x = 0;
            n = std::swscanf(text.GetString(), L"%d/%d/%d %d:%d:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        }
        if (n < 3)
            return CQorError(QOR_E_TIME_TEXT);
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(v[0]);
        st.wMonth = static_cast<WORD>(v[1]);
        st.wDay = static_cast<WORD>(v[2]);
        st.wHour = static_cast<WORD>(v[3]);
        st.wMinute = static_cast<WORD>(v[4]);
        st.wSecond = static_cast<WORD>(v[5]);
        if (!::SystemTimeToFileTime(&st, &time))
            return CQorError(QOR_E_TIME_TEXT);
        return CQorErrorOKClass();
    }

    static CQorError GetFileTimes(const File& f, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
    {
        if (!f.IsOpen())
            return CQorError(EC_NotInit);
        const std::pair<FILETIME*, const wchar_t*> wanted[] = {
            {creation, kCreation}, {lastAccess, kLastAccess}, {lastWrite, kLastWrite}};
        for (const auto& [time, key] : wanted) {
            if (time == nullptr)
                continue;
            CQorError result = ReadTime(f, key, *time);
            if (result.IsFailed())
                return result;
        }
        return CQorErrorOKClass();
    }

    static CQorError SetFileTimes(const File& f, const FILETIME* creation, const FILETIME* lastAccess,
                                  const FILETIME* lastWrite)
    {
        if (!f.IsOpen())
            return CQorError(EC_NotInit);
        const std::pair<const FILETIME*, const wchar_t*> given[] = {
            {creation, kCreation}, {lastAccess, kLastAccess}, {lastWrite, kLastWrite}};
        for (const auto& [time, key] : given) {
            if (time == nullptr || time->dwLowDateTime == 0 || time->dwHighDateTime == 0)
                continue;
            CString text;
            if (!FormatUtc(*time, text))
                return CQorError(E_INVALIDARG);
            if (!f.m_blob->AddMetadataValue(key, text))
                return BlobError(f);
        }
        return CQorErrorOKClass();
    }

    static CQorError GetFileStatus(const File& f, CFileStatus& status)
    {
        FILETIME c{}, a{}, w{};
        CQorError result = f.GetFileTimes(&c, &a, &w);
        if (result.IsFailed())
            return result;
        status.m_ctime = CTimeOf(c);
        status.m_mtime = CTimeOf(w);
        status.m_atime = CTimeOf(a);
        if (status.m_ctime.GetTime() == 0)
            status.m_ctime = status.m_mtime;
        if (status.m_atime.GetTime() == 0)
            status.m_atime = status.m_mtime;
        LONGLONG size = 0;
        result = f.GetFileSize(size);
        if (result.IsFailed())
            return result;
        status.m_size = static_cast<ULONGLONG>(size);
        DWORD attributes = 0;
        result = f.GetFileAttributesW(attributes);
        if (result.IsFailed())
            return result;
        status.m_attribute = static_cast<BYTE>(attributes & 0xFFu);
        const std::wstring& name = f.m_realFilePath.GetStdString();
        const std::size_t length = name.size() < MAX_PATH - 1 ? name.size() : MAX_PATH - 1;
        name.copy(status.m_szFullName, length);
        status.m_szFullName[length] = 0;
        return CQorErrorOKClass();
    }

    static CQorError SetFileStatus(const File& f, const CFileStatus& status)
    {
        CQorError result = f.SetFileAttributesW(status.m_attribute);
        if (result.IsFailed())
            return result;
        FILETIME m{}, a{}, c{};
        auto convert = [](const CTime& t, FILETIME& out) -> bool {
            if (t.GetTime() < 0)
                return false;
            out = FileTimeOf(static_cast<ULONGLONG>(t.GetTime()) * 10000000ull + platform::kFileTimeUnixEpoch);
            return true;
        };
        if (status.m_mtime.GetTime() != 0 && !convert(status.m_mtime, m))
            return CQorError(E_INVALIDARG);
        if (status.m_atime.GetTime() != 0 && !convert(status.m_atime, a))
            return CQorError(E_INVALIDARG);
        if (status.m_ctime.GetTime() != 0 && !convert(status.m_ctime, c))
            return CQorError(E_INVALIDARG);
        return f.SetFileTimes(status.m_ctime.GetTime() != 0 ? &c : nullptr,
                              status.m_atime.GetTime() != 0 ? &a : nullptr,
                              status.m_mtime.GetTime() != 0 ? &m : nullptr);
    }

    static CQorError GetFileSTATSTG(const File& f, tagSTATSTG& stat)
    {
        LONGLONG size = 0;
        CQorError result = f.GetFileSize(size);
        if (result.IsFailed())
            return result;
        stat.cbSize.QuadPart = static_cast<ULONGLONG>(size);
        return f.GetFileTimes(&stat.ctime, &stat.atime, &stat.mtime);
    }
};

}  // namespace qorcloud_detail

template <class Kind>
using Ops = qorcloud_detail::CCloudFileOps<Kind>;

template <class Kind>
CQorCloudFile<Kind>::CQorCloudFile(std::shared_ptr<Path> path, const Operation& operation,
                                   IQorStorageSinkEvents* sink)
    : m_operation(std::make_unique<Operation>(operation)), m_sink(sink), m_path(std::move(path))
{
    Ops<Kind>::ComputeEncryptionCRC(*this);
}

template <class Kind>
CQorCloudFile<Kind>::~CQorCloudFile()
{
    (void)CloseFile(0);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::Open(const CString& name, UINT openFlags, const COpenFileParams&)
{
    return Ops<Kind>::Open(*this, name, openFlags);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::CloseFile(int deleteFile)
{
    return Ops<Kind>::CloseFile(*this, deleteFile);
}

template <class Kind>
int CQorCloudFile<Kind>::IsOpen() const
{
    return m_blob && m_blob->IsOpen() ? 1 : 0;
}

template <class Kind>
CQorError CQorCloudFile<Kind>::Flush()
{
    if (!IsOpen())
        return CQorError(EC_NotInit);
    return m_blob->Flush() ? CQorError() : Ops<Kind>::BlobError(*this);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::SetFilePointer(LONGLONG distance, UINT moveMethod, LONGLONG* newPosition) const
{
    if (!IsOpen())
        return CQorError(EC_NotInit);
    return m_blob->SetFilePointer(distance, moveMethod, newPosition) ? CQorError() : Ops<Kind>::BlobError(*this);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::GetFilePointer(LONGLONG& position) const
{
    if (!IsOpen())
        return CQorError(EC_NotInit);
    return m_blob->GetFilePointer(position) ? CQorError() : Ops<Kind>::BlobError(*this);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::GetFileSize(LONGLONG& size) const
{
    if (!IsOpen())
        return CQorError(EC_NotInit);
    return m_blob->GetFileSize(size) ? CQorError() : Ops<Kind>::BlobError(*this);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::Read(BYTE* dst, DWORD count, DWORD& read) const
{
    if (!IsOpen())
        return CQorError(EC_NotInit);
    return m_blob->Read(dst, count, read) ? CQorError() : Ops<Kind>::BlobError(*this);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::Write(const void* src, DWORD count, DWORD* written) const
{
    if (!IsOpen())
        return CQorError(EC_NotInit);
    return m_blob->Write(src, count, written) ? CQorError() : Ops<Kind>::BlobError(*this);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::GetFileStatus(CFileStatus& status) const
{
    return Ops<Kind>::GetFileStatus(*this, status);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::SetFileStatus(const CFileStatus& status) const
{
    return Ops<Kind>::SetFileStatus(*this, status);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::GetFileSTATSTG(tagSTATSTG& stat) const
{
    return Ops<Kind>::GetFileSTATSTG(*this, stat);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::GetFileAttributesW(DWORD& attributes) const
{
    return Ops<Kind>::GetFileAttributes(*this, attributes);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::SetFileAttributesW(DWORD attributes) const
{
    return Ops<Kind>::SetFileAttributes(*this, attributes);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::GetFileTimes(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const
{
    return Ops<Kind>::GetFileTimes(*this, creation, lastAccess, lastWrite);
}

template <class Kind>
CQorError CQorCloudFile<Kind>::SetFileTimes(const FILETIME* creation, const FILETIME* lastAccess,
                                            const FILETIME* lastWrite) const
{
    return Ops<Kind>::SetFileTimes(*this, creation, lastAccess, lastWrite);
}

template class CQorCloudFile<qorcloud_detail::AzFileKind>;
template class CQorCloudFile<qorcloud_detail::AwsFileKind>;
