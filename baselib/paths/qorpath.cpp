#include "baselib/paths/qorpath.h"

#include "baselib/buffers/qorfile.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/seexception.h"
#include "platform/archive.h"
#include "platform/winerror.h"

// ------------------------------------------------------------ CQorPath

CQorPath::~CQorPath() = default;

int CQorPath::SamePath(const std::shared_ptr<CQorPath>& other) const
{
    return other && other->GetPathType() == GetPathType();
}

CString ToString(CQorPath::PathType type)
{
    switch (type) {
    case CQorPath::PT_LOCAL: return L"Local Folder";
    case CQorPath::PT_NETWORK: return L"Network Share";
    case CQorPath::PT_BRANTIS_STORAGE: return L"Brantis Storage";
    case CQorPath::PT_AZURE: return L"Azure Storage";
    case CQorPath::PT_MULTIPLE: return L"Multiple Storage";
    case CQorPath::PT_AWS: return L"Aws Storage";
    default: return L"none";
    }
}

// ------------------------------------------------------------ CPathInfo

CPathInfo::~CPathInfo() = default;

CQorError CPathInfo::SerializeQor(CArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive << GetCurrentQorSerializeVersion();
            archive << static_cast<LONG>(m_readable) << static_cast<LONG>(m_writable) << m_availableMB;
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        archive >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        LONG readable = 0;
        LONG writable = 0;
        DWORD available = 0;
        archive >> readable >> writable >> available;
        m_readable = readable;
        m_writable = writable;
        m_availableMB = available;
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

int CPathInfo::operator==(const CPathInfo& other) const
{
    return this == &other || (m_readable == other.m_readable && m_writable == other.m_writable &&
                              m_availableMB == other.m_availableMB);
}

// ------------------------------------------------------------ CFileName2

bool IsContainedRelativeName(const CString& name)
{
    const std::wstring& text = name.GetStdString();
    if (text.empty() || text.find(L'\0') != std::wstring::npos)
        return false;
    if (text.front() == L'\\' || text.front() == L'/')
        return false;
    // "C:..." names a drive, whatever follows.
    if (text.size() >= 2 && text[1] == L':')
        return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = text.size();
        if (text.compare(start, end - start, L"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

CFileName2::CFileName2(std::shared_ptr<CQorPath> path, const CString& name) : m_name(name), m_path(std::move(path))
{
}

CFileName2::CFileName2(const CFileName2& other) : CReferenceCount(), m_name(other.m_name), m_path(other.m_path)
{
}

CFileName2::CFileName2(CFileName2&& other) noexcept
    : CReferenceCount(), m_name(other.m_name), m_path(std::move(other.m_path))
{
    other.m_path.reset();
}

CFileName2& CFileName2::operator=(const CFileName2& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_path = other.m_path;
    }
    return *this;
}

CFileName2& CFileName2::operator=(CFileName2&& other) noexcept
{
    if (this != &other) {
        m_name = other.m_name;
        m_path = std::move(other.m_path);
        other.m_path.reset();
    }
    return *this;
}

CFileName2::~CFileName2() = default;

CQorError CFileName2::OpenFile(std::shared_ptr<CQorFile>& file, UINT flags, const COpenFileParams& params)
{
    if (!m_path)
        return CQorError(EC_NotInit);
    if (!IsContainedRelativeName(m_name)) {
        file.reset();
        return CQorError(static_cast<LONG>(ERROR_INVALID_NAME));
    }
    CQorError error = m_path->OpenPathFile(file, m_name, flags, params);
    if (error.IsFailed()) {
        file.reset();
        return error;
    }
    if (file) {
        if (std::shared_ptr<CQorPath> own = file->GetQorPath())
            m_path = std::move(own);
    }
    return CQorErrorOKClass();
}

CQorError CFileName2::DeleteFileW()
{
    if (!m_path)
        return CQorError(E_INVALIDARG);
    if (!IsContainedRelativeName(m_name))
        return CQorError(static_cast<LONG>(ERROR_INVALID_NAME));
    return m_path->DeletePathFile(m_name);
}

CString CFileName2::Display() const
{
    if (!m_path)
        return m_name;
    CString text;
    text.Format(L"%s/%s", m_path->Display().GetString(), m_name.GetString());
    return text;
}

boost::intrusive_ptr<CFileName2> CFileName2::FromString(const CString& text)
{
    boost::intrusive_ptr<CFileName2> file;
    try {
        if (CQorPathUtil::FromString(text, file).IsSuccess())
            return file;
    } catch (...) {
        // Never throws: any failure is an empty result.
    }
    return nullptr;
}
