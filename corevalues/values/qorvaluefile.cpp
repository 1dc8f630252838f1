#include "corevalues/values/qorvaluefile.h"

#include <new>

#include "baselib/runtime/sharedstrings.h"
#include "baselib/sysinfo/utils.h"
#include "platform/archive.h"

// ---------------------------------------------------------------- folder

CQorValueFolder::CQorValueFolder(const CString& folder)
    : CQorValue(CQorValueType(QOR_TYPEID_FOLDER)), m_strFolder(folder)
{
}

CQorValueFolder::CQorValueFolder(const CQorValueFolder& other) : CQorValue(other), m_strFolder(other.m_strFolder) {}

CQorValueFolder& CQorValueFolder::operator=(const CQorValueFolder& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_strFolder = other.m_strFolder;
    }
    return *this;
}

CQorValueFolder::~CQorValueFolder() = default;

boost::intrusive_ptr<CQorValue> CQorValueFolder::ConstructCQorValueFolder()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueFolder());
}

CQorValue* CQorValueFolder::Clone() const
{
    return new (std::nothrow) CQorValueFolder(*this);
}

void CQorValueFolder::Clear()
{
    m_strFolder.Empty();
}

CString CQorValueFolder::GetStringValueW() const
{
    return m_strFolder;
}

int CQorValueFolder::SupportEqualityOpertors(const CQorValueType& t) const
{
    return t == CQorValueType(QOR_TYPEID_FOLDER) ? 1 : 0;
}

int CQorValueFolder::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* folder = dynamic_cast<const CQorValueFolder*>(&other);
    return (folder != nullptr && m_strFolder.CompareNoCase(folder->m_strFolder) == 0) ? 1 : 0;
}

CQorError CQorValueFolder::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, GetCurrentSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorValueFolder::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strFolder;
    } else {
        CString folder;
        ar >> folder;
        m_strFolder = folder;
    }
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- file

CQorValueFile::CQorValueFile(const CString& path, const CString& filter, int canEdit)
    : CQorValueFile(CQorValueType(QOR_TYPEID_FILE), path, filter, canEdit)
{
}

CQorValueFile::CQorValueFile(const CQorValueType& type, const CString& path, const CString& filter, int canEdit)
    : CQorValue(type), m_strPath(path), m_strFilter(filter), m_bCanEdit(canEdit)
{
}

CQorValueFile::CQorValueFile(const CQorValueFile& other)
    : CQorValue(other), m_strPath(other.m_strPath), m_strFilter(other.m_strFilter), m_bCanEdit(other.m_bCanEdit)
{
}

CQorValueFile& CQorValueFile::operator=(const CQorValueFile& other)
{
    if (this != &other) {
        CQorValue::operator=(other);
        m_strPath = other.m_strPath;
        m_strFilter = other.m_strFilter;
        m_bCanEdit = other.m_bCanEdit;
    }
    return *this;
}

CQorValueFile::~CQorValueFile() = default;

boost::intrusive_ptr<CQorValue> CQorValueFile::ConstructCQorValueFile()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueFile(CString(), CString(ALL_EXTENSIONS), 0));
}

CQorValue* CQorValueFile::Clone() const
{
    return new (std::nothrow) CQorValueFile(*this);
}

void CQorValueFile::Clear()
{
    m_strPath.Empty();
}

CString CQorValueFile::GetStringValueW() const
{
    return m_strPath;
}

int CQorValueFile::SupportEqualityOpertors(const CQorValueType& t) const
{
    return t == CQorValueType(QOR_TYPEID_FILE) ? 1 : 0;
}

bool CQorValueFile::SameFile(const CQorValueFile& other) const
{
    return m_strFilter.CompareNoCase(other.m_strFilter) == 0 && m_strPath.CompareNoCase(other.m_strPath) == 0 &&
           m_bCanEdit == other.m_bCanEdit;
}

int CQorValueFile::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* file = dynamic_cast<const CQorValueFile*>(&other);
    return (file != nullptr && SameFile(*file)) ? 1 : 0;
}

CQorError CQorValueFile::SerializeQor(CArchive& ar)
{
    CQorError base = CQorValue::SerializeQor(ar);
    if (base.IsFailed())
        return base;
    return QorSerializeVersioned(ar, CQorValueFile::GetCurrentSerializeVersion(), [&](BYTE version) {
        return version == 0 ? Serialize0(ar) : Serialize1(ar);
    });
}

CQorError CQorValueFile::Serialize0(CArchive& ar)
{
    // Read only: path and filter; the flag keeps its value.
    CString path;
    CString filter;
    ar >> path;
    ar >> filter;
    m_strPath = path;
    m_strFilter = filter;
    return CQorErrorOKClass();
}

CQorError CQorValueFile::Serialize1(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strPath;
        ar << m_strFilter;
        ar << static_cast<int>(m_bCanEdit);
    } else {
        CString path;
        CString filter;
        int canEdit = 0;
        ar >> path;
        ar >> filter;
        ar >> canEdit;
        m_strPath = path;
        m_strFilter = filter;
        m_bCanEdit = canEdit;
    }
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- location

void CQorFileLocation::SetLocation(const CString& path)
{
    m_location = QOR_FILE_LOCATION_DISK;
    m_strPath = path;
    m_dwCRC = 0;
    if (!path.IsEmpty()) {
        DWORD crc = 0;
        CUtils::ComputeFileCRC(path, crc);
        m_dwCRC = crc;
    }
}

int CQorFileLocation::operator==(const CQorFileLocation& other) const
{
    return (m_location == other.m_location && m_dwCRC == other.m_dwCRC &&
            m_strPath.CompareNoCase(other.m_strPath) == 0)
               ? 1
               : 0;
}

int QorFindFileLocation(const CArray<CQorFileLocation>& locations, const CQorFileLocation& location)
{
    for (const CQorFileLocation& candidate : locations)
        if (candidate == location)
            return 1;
    return 0;
}

// ---------------------------------------------------------------- file-location value

CQorValueFileLocation::CQorValueFileLocation()
    : CQorValueFile(CQorValueType(QOR_TYPEID_FILE_LOCATION), CString(), CString(ALL_EXTENSIONS), 0),
      m_location(QOR_FILE_LOCATION_DISK), m_dwCRC(0)
{
}

CQorValueFileLocation::CQorValueFileLocation(const CQorFileLocation& location, const CString& filter, int canEdit)
    : CQorValueFile(CQorValueType(QOR_TYPEID_FILE_LOCATION), location.m_strPath, filter, canEdit),
      m_location(location.m_location), m_dwCRC(location.m_dwCRC)
{
}

CQorValueFileLocation::CQorValueFileLocation(const CQorValueFileLocation& other)
    : CQorValueFile(other), m_location(other.m_location), m_dwCRC(other.m_dwCRC)
{
}

CQorValueFileLocation& CQorValueFileLocation::operator=(const CQorValueFileLocation& other)
{
    if (this != &other) {
        CQorValueFile::operator=(other);
        m_location = other.m_location;
        m_dwCRC = other.m_dwCRC;
    }
    return *this;
}

CQorValueFileLocation::~CQorValueFileLocation() = default;

boost::intrusive_ptr<CQorValue> CQorValueFileLocation::ConstructCQorValueFileLocation()
{
    return boost::intrusive_ptr<CQorValue>(new CQorValueFileLocation());
}

CQorFileLocation CQorValueFileLocation::GetLocation() const
{
    return CQorFileLocation(m_strPath, m_location, m_dwCRC);
}

void CQorValueFileLocation::SetLocation(const CQorFileLocation& location)
{
    m_location = location.m_location;
    m_dwCRC = location.m_dwCRC;
    m_strPath = location.m_strPath;
}

CQorValue* CQorValueFileLocation::Clone() const
{
    return new (std::nothrow) CQorValueFileLocation(*this);
}

void CQorValueFileLocation::Clear()
{
    m_strPath.Empty();
    m_location = QOR_FILE_LOCATION_DISK;
    m_dwCRC = 0;
}

int CQorValueFileLocation::SupportEqualityOpertors(const CQorValueType& t) const
{
    return t == CQorValueType(QOR_TYPEID_FILE_LOCATION) ? 1 : 0;
}

int CQorValueFileLocation::IsEqualValue(const CQorValue& other) const
{
    if (GetFullType() != other.GetFullType())
        return 0;
    const auto* location = dynamic_cast<const CQorValueFileLocation*>(&other);
    return (location != nullptr && SameFile(*location) && m_location == location->m_location &&
            m_dwCRC == location->m_dwCRC)
               ? 1
               : 0;
}

CQorError CQorValueFileLocation::SerializeQor(CArchive& ar)
{
    CQorError file = CQorValueFile::SerializeQor(ar);
    if (file.IsFailed())
        return file;
    return QorSerializeVersioned(ar, CQorValueFileLocation::GetCurrentSerializeVersion(),
                                 [&](BYTE) { return Serialize0(ar); });
}

CQorError CQorValueFileLocation::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_location);
        ar << static_cast<DWORD>(m_dwCRC);
    } else {
        int kind = 0;
        DWORD crc = 0;
        ar >> kind;
        ar >> crc;
        m_location = static_cast<QOR_FILE_LOCATION>(kind);
        m_dwCRC = crc;
    }
    return CQorErrorOKClass();
}
