#include "baselib/paths/cloudpath.h"

#include "baselib/buffers/qorcloudfile.h"
#include "baselib/paths/cloudengine.h"
#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "platform/archive.h"
#include "platform/timeutil.h"
#include "platform/winerror.h"

CQorError CloudErrorFromText(const CString& text)
{
    // An empty text would read as success.
    if (text.IsEmpty())
        return CQorError(E_FAIL);
    return CQorError(text);
}

namespace {

template <class Path>
struct PathTraits;

template <>
struct PathTraits<CAzurePath> {
    using Path = CAzurePath;
    using File = CQorAzFile;
    using Params = CQorAzParams;
    using Operation = CQorAzOperation;
    static constexpr const wchar_t* Prefix = L"qorazure://";
    static const auto& Connection(const Path& p) { return p.GetAzureConnection(); }
    static const auto& Record(const Path& p) { return p.GetAzureConnection().GetAZConnection(); }
};

template <>
struct PathTraits<CAwsPath> {
    using Path = CAwsPath;
    using File = CQorAwsFile;
    using Params = CQorAwsParams;
    using Operation = CQorStorageOperation;
    static constexpr const wchar_t* Prefix = L"qoraws://";
    static const auto& Connection(const Path& p) { return p.GetConnection(); }
    static const auto& Record(const Path& p) { return p.GetConnection().GetConnection(); }
};

// A number from 0 to 10000 drawn without bias from the thread's generator.
unsigned ProbeNumber()
{
    std::mt19937& generator = qor::Get_mt19937_Generator();
    for (;;) {
        const std::uint32_t draw = static_cast<std::uint32_t>(generator());
        if (draw / 10001u < 429453u)
            return draw % 10001u;
    }
}

template <class Traits>
struct PathOps {
    using Path = typename Traits::Path;

    static CQorError GetAvailableSizeMB(const Path& path, DWORD& freeMB)
    {
        typename Traits::Params params(Traits::Record(path), typename Traits::Operation());
        CString engineError;
        IQorCloudEngine* engine = GetCloudEngine(&engineError);
        if (engine == nullptr) {
            freeMB = 0;
            return CloudErrorFromText(engineError);
        }
        const LONGLONG used = engine->GetSpaceUsed(&params, nullptr, nullptr);
        if (used == -1) {
            freeMB = 0;
            return CloudErrorFromText(params.GetErrorDescription());
        }
        const DWORD usedMB = static_cast<DWORD>(static_cast<ULONGLONG>(used / 1048576));
        const DWORD targetMB = Traits::Connection(path).GetTargetGB() * 1024u;
        freeMB = targetMB > usedMB ? targetMB - usedMB : 0;
        return CQorErrorOKClass();
    }

    static CQorError DeletePathFile(const Path& path, const CString& name)
    {
        typename Traits::Operation operation;
        operation.PutSourceName(name);
        operation.PutOperation(SO_Delete);
        typename Traits::Params params(Traits::Record(path), operation);
        CString engineError;
        IQorCloudEngine* engine = GetCloudEngine(&engineError);
        if (engine == nullptr)
            return CloudErrorFromText(engineError);
        if (engine->BlobOperation(&params, nullptr, nullptr))
            return CQorErrorOKClass();
        return CloudErrorFromText(params.GetErrorDescription());
    }

    static CQorError OpenPathFile(const Path& path, std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                                  const COpenFileParams& params)
    {
        auto copy = std::make_shared<Path>(path);
        auto cloudFile = std::make_shared<typename Traits::File>(copy, typename Traits::Operation(), nullptr);
        CQorError result = cloudFile->Open(name, flags, params);
        if (result.IsSuccess())
            file = std::move(cloudFile);
        else
            file.reset();
        return result;
    }

    static CQorError IsPathWritable(const Path& path, CQorError& deleteError)
    {
        auto copy = std::make_shared<Path>(path);
        typename Traits::File file(copy, typename Traits::Operation(), nullptr);
        CString probe;
        probe.Format(L"%u_%u", static_cast<unsigned>(::GetTickCount()), ProbeNumber());
        const CQorError result = file.Open(probe, 0x8080022u, COpenFileParams(nullptr, 10000, 0));
        deleteError = file.CloseFile(1);
        return result;
    }

    static int IsPathAccesible(const Path& path, int writeTest, CQorError& error)
    {
        if (writeTest) {
            CQorError deleteError;
            error = IsPathWritable(path, deleteError);
        } else {
            DWORD scratch = 0;
            error = path.GetAvailableSizeMB(scratch);
        }
        return error.IsSuccess() ? 1 : 0;
    }

    static CQorError GetPathInfo(const Path& path, CPathInfo& info)
    {
        CString report;
        CQorError deleteResult;
        const CQorError openResult = IsPathWritable(path, deleteResult);
        if (openResult.IsSuccess()) {
            info.m_writable = 1;
            info.m_readable = 1;
        } else {
            CString part;
            part.Format(L"errWritable:'%s'; ", openResult.GetDisplayName().GetString());
            report += part;
            info.m_writable = 0;
            info.m_readable = 0;
        }
        if (deleteResult.IsFailed()) {
            CString part;
            part.Format(L"errDelete:'%s'; ", deleteResult.GetDisplayName().GetString());
            report += part;
        }
        const CQorError space = path.GetAvailableSizeMB(info.m_availableMB);
        if (space.IsSuccess()) {
            info.m_readable = 1;
        } else {
            CString part;
            part.Format(L"errFreeSpace:'%s'; ", space.GetDisplayName().GetString());
            report += part;
            info.m_readable = 0;
        }
        if (!report.IsEmpty())
            return CQorError(report);
        return CQorErrorOKClass();
    }

    static int SamePath(const Path& path, const std::shared_ptr<CQorPath>& other)
    {
        if (!other || other->GetPathType() != path.GetPathType())
            return 0;
        const auto* same = dynamic_cast<const Path*>(other.get());
        return same != nullptr && Traits::Connection(path) == Traits::Connection(*same) ? 1 : 0;
    }
};

template <class Connection>
CQorError SerializePath(CArchive& archive, Connection& connection, BYTE version)
{
    try {
        if (archive.IsStoring()) {
            archive << version;
        } else {
            BYTE read = 0;
            archive >> read;
            if (read != 0) {
                CString message;
                message.Format(L"Unknown serialize version %d", static_cast<int>(read));
                return CQorError(message);
            }
        }
        return connection.SerializeQor(archive);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

}  // namespace

// ------------------------------------------------------------ cloud paths

template <class Path, class Connection, CQorPath::PathType Type>
CCloudStoragePath<Path, Connection, Type>::CCloudStoragePath(const Connection& connection) : CQorPath(Type), m_connection(connection)
{
}

template <class Path, class Connection, CQorPath::PathType Type>
CCloudStoragePath<Path, Connection, Type>::CCloudStoragePath() : CQorPath(Type), m_connection(CString())
{
}

template <class Path, class Connection, CQorPath::PathType Type>
CCloudStoragePath<Path, Connection, Type>::~CCloudStoragePath() = default;

template <class Path, class Connection, CQorPath::PathType Type>
std::shared_ptr<CQorPath> CCloudStoragePath<Path, Connection, Type>::Create()
{
    return std::shared_ptr<CQorPath>(new Path());
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::GetPathInfo(CPathInfo& info) const
{
    return PathOps<PathTraits<Path>>::GetPathInfo(static_cast<const Path&>(*this), info);
}

template <class Path, class Connection, CQorPath::PathType Type>
int CCloudStoragePath<Path, Connection, Type>::IsPathAccesible(int write, CQorError& error) const
{
    return PathOps<PathTraits<Path>>::IsPathAccesible(static_cast<const Path&>(*this), write, error);
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::GetAvailableSizeMB(DWORD& megabytes) const
{
    return PathOps<PathTraits<Path>>::GetAvailableSizeMB(static_cast<const Path&>(*this), megabytes);
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name,
                                                        UINT flags, const COpenFileParams& params) const
{
    return PathOps<PathTraits<Path>>::OpenPathFile(static_cast<const Path&>(*this), file, name, flags, params);
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::DeletePathFile(const CString& name) const
{
    return PathOps<PathTraits<Path>>::DeletePathFile(static_cast<const Path&>(*this), name);
}

template <class Path, class Connection, CQorPath::PathType Type>
CString CCloudStoragePath<Path, Connection, Type>::Display() const
{
    return CString(PathTraits<Path>::Prefix) + m_connection.GetAlias();
}

template <class Path, class Connection, CQorPath::PathType Type>
int CCloudStoragePath<Path, Connection, Type>::SamePath(const std::shared_ptr<CQorPath>& other) const
{
    return PathOps<PathTraits<Path>>::SamePath(static_cast<const Path&>(*this), other);
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::IsPathWritable(CQorError& deleteError) const
{
    return PathOps<PathTraits<Path>>::IsPathWritable(static_cast<const Path&>(*this), deleteError);
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::SerializeQor(CArchive& archive)
{
    return SerializePath(archive, m_connection, GetCurrentQorSerializeVersion());
}

template <class Path, class Connection, CQorPath::PathType Type>
CQorError CCloudStoragePath<Path, Connection, Type>::Serialize0(CArchive& archive)
{
    return m_connection.SerializeQor(archive);
}

template class CCloudStoragePath<CAzurePath, CAzureConnection, CQorPath::PT_AZURE>;
template class CCloudStoragePath<CAwsPath, CAwsConnection, CQorPath::PT_AWS>;
