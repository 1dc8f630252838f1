#include "sharedcore/recording/recpathdata.h"

#include <cstdlib>

#include "baselib/buffers/archivebuff.h"
#include "baselib/runtime/seexception.h"
#include "baselib/buffers/hextext.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/sysinfo/privateprofile.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "netlink/storage/qorstoragepath.h"
#include "sharedcore/recording/pathdataworkpool.h"

DWORD CRecPathData::g_dwMinOSSize = 512;
CString CRecPathData::g_strSystemFolder = L"C:\\Windows";

namespace {

CString ProfileKey(const CString& prefix, int index)
{
    CString key;
    key.Format(L"%s_%d", prefix.GetString(), index);
    return key;
}

CString ProfileCountKey(const CString& prefix)
{
    CString key;
    key.Format(L"%s_COUNT", prefix.GetString());
    return key;
}

}  // namespace

CRecPathData::CRecPathData(std::shared_ptr<CQorPath> path) : m_path(std::move(path)) {}

BOOL CRecPathData::SetPath(std::shared_ptr<CQorPath> path)
{
    m_path = std::move(path);
    return TRUE;
}

BOOL CRecPathData::SetPath(const CString& text, const CString& /*baseFolder*/)
{
    m_path = CQorStoragePath::FromString(text);
    if (m_path)
        return TRUE;
    CQorPathUtil::GetInstance();
    return CQorPathUtil::FromString(text, m_path).IsSuccess() ? TRUE : FALSE;
}

void CRecPathData::RefreshPathData()
{
    m_info = CPathInfo();
    if (!m_path)
        return;
    CQorError error = m_path->GetPathInfo(m_info);
    if (error.IsFailed()) {
        CString line;
        line.Format(L"GetPathInfo(%s) - error '%s'", m_path->Display().GetString(),
                    error.GetDisplayName().GetString());
        CZunLogger::GetInstance().LogDirect(L"CRecPathData::RefreshPathData", 4, line);
    }
    if (!m_info.m_writable)
        m_info.m_availableMB = 0;
}

BOOL CRecPathData::SamePath(const CRecPathData& other) const
{
    return CQorPathUtil::SamePath(m_path, other.m_path) ? TRUE : FALSE;
}

BOOL CRecPathData::HasSpace(DWORD requiredMB) const
{
    DWORD needed = requiredMB;
    if (m_path && m_path->GetPathType() == CQorPath::PT_LOCAL) {
        const auto* local = dynamic_cast<const CLocalPath*>(m_path.get());
        if (local) {
            CString folder = local->GetPath().Left(3);
            CString system = g_strSystemFolder.Left(3);
            if (folder.MakeLower() == system.MakeLower() && needed < g_dwMinOSSize)
                needed = g_dwMinOSSize;
        }
    }
    return m_info.m_availableMB >= needed ? TRUE : FALSE;
}

BOOL CRecPathData::IsRightForRecord(DWORD requiredMB) const
{
    return HasSpace(requiredMB) && m_info.m_writable ? TRUE : FALSE;
}

CString CRecPathData::GetDisplay() const
{
    if (!m_path)
        return L"Empty path";
    return m_path->Display();
}

CQorError CRecPathData::SavePathInfo(CSmartBuffer* buffer) const
{
    if (buffer == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    try {
        CArchiveBuff archive(buffer, CArchive::store);
        CPathInfo info = m_info;
        CQorError result = info.SerializeQor(archive);
        archive.Close();
        return result;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(*e);
    }
}

CQorError CRecPathData::LoadPathInfo(CSmartBuffer* buffer)
{
    if (buffer == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    try {
        CArchiveBuff archive(buffer, CArchive::load);
        CPathInfo info;
        CQorError result = info.SerializeQor(archive);
        archive.Close();
        if (result.IsSuccess())
            m_info = info;
        return result;
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(*e);
    }
}

CQorError CRecPathData::SavePathInfo(CString& text) const
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    CQorError result = SavePathInfo(buffer.get());
    if (result.IsFailed())
        return result;
    CString hex;
    Bin2String(buffer->GetReadBuffer(0), buffer->GetUsedSize(), hex);
    text = hex;
    return result;
}

CQorError CRecPathData::LoadPathInfo(const CString& text)
{
    if (text.GetLength() % 2 != 0)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    const int size = text.GetLength() / 2;
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    if (size > 0) {
        buffer->EnsureMinSize(size);
        CArray<BYTE, BYTE> bytes;
        bytes.SetSize(size);
        String2Bin(text.GetString(), text.GetLength(), bytes.GetData(), size);
        buffer->Write(bytes.GetData(), size);
    }
    return LoadPathInfo(buffer.get());
}

CRecPathDataArray::CRecPathDataArray(const CRecPathDataArray& other) : CRecPathDataList()
{
    CRecPathDataList::Copy(other);
}

CRecPathDataArray::CRecPathDataArray(const CQorPathList& paths)
{
    Append(paths);
}

CRecPathDataArray& CRecPathDataArray::operator=(const CRecPathDataArray& other)
{
    if (this != &other)
        CRecPathDataList::Copy(other);
    return *this;
}

BOOL CRecPathDataArray::SetPaths(const CString& text, const CString& baseFolder)
{
    CStringArray parts;
    CUtils::SplitString(text, CString(L";"), parts, TRUE);
    BOOL all = TRUE;
    CRecPathDataList parsed;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        CRecPathData record;
        if (record.SetPath(parts[i], baseFolder))
            parsed.Add(record);
        else
            all = FALSE;
    }
    CRecPathDataList::Copy(parsed);
    return all;
}

void CRecPathDataArray::RefreshPathData()
{
    CPathDataWorkPool::Check(*this);
}

int CRecPathDataArray::CountWritable() const
{
    int count = 0;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).IsWritable())
            ++count;
    return count;
}

int CRecPathDataArray::CountRightForRecord(DWORD requiredMB) const
{
    return CountRightForRecord(*this, requiredMB);
}

int CRecPathDataArray::CountRightForRecord(const CRecPathDataList& records, DWORD requiredMB)
{
    int count = 0;
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        if (records.GetAt(i).IsRightForRecord(requiredMB))
            ++count;
    return count;
}

BOOL CRecPathDataArray::GetData(const std::shared_ptr<CQorPath>& path, CRecPathData& out) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (CQorPathUtil::SamePath(GetAt(i).GetPath(), path)) {
            out = GetAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CRecPathDataArray::GetData(CRecPathData& record) const
{
    return GetData(record.GetPath(), record);
}

int CRecPathDataArray::FindSamePath(const CRecPathData& record) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CRecPathData& stored = GetAt(i);
        if (stored.GetPath() && stored.SamePath(record))
            return static_cast<int>(i);
    }
    return -1;
}

void CRecPathDataArray::SetData(const CRecPathData& record)
{
    const int index = FindSamePath(record);
    if (index >= 0)
        SetAt(index, record);
    else
        CRecPathDataList::Add(record);
}

void CRecPathDataArray::UpdateData(const CRecPathData& record)
{
    const int index = FindSamePath(record);
    if (index >= 0)
        SetAt(index, record);
}

int CRecPathDataArray::Add(const std::shared_ptr<CQorPath>& path, int /*unused*/)
{
    return static_cast<int>(CRecPathDataList::Add(CRecPathData(path)));
}

int CRecPathDataArray::Append(const CQorPathList& paths)
{
    const int before = static_cast<int>(GetSize());
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        CRecPathDataList::Add(CRecPathData(paths.GetAt(i)));
    return before;
}

int CRecPathDataArray::Append(const CRecPathDataList& records)
{
    return static_cast<int>(CRecPathDataList::Append(records));
}

CQorError CRecPathDataArray::Save(CSmartBuffer* buffer) const
{
    if (buffer == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    if (!buffer->Write(static_cast<int>(GetSize())))
        return CQorError(static_cast<LONG>(E_POINTER));
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CQorError result = CQorPathUtil::Save(buffer, GetAt(i).GetPath());
        if (result.IsFailed())
            return result;
        result = GetAt(i).SavePathInfo(buffer);
        if (result.IsFailed())
            return result;
    }
    return CQorErrorOKClass();
}

CQorError CRecPathDataArray::Load(CSmartBuffer* buffer)
{
    if (buffer == nullptr)
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    RemoveAll();
    int count = 0;
    if (buffer->Read(reinterpret_cast<BYTE*>(&count), 4) < 4)
        return CQorError(static_cast<LONG>(E_POINTER));
    // Entries are read one by one and each must be complete, so a hostile
    // count ends at the buffer's end instead of allocating ahead.
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<CQorPath> path;
        CQorError result = CQorPathUtil::Load(buffer, path);
        if (result.IsFailed())
            return result;
        CRecPathData record(path);
        result = record.LoadPathInfo(buffer);
        if (result.IsFailed())
            return result;
        CRecPathDataList::Add(record);
    }
    return CQorErrorOKClass();
}

void WritePrivateProfilePath(const CString& section, const CString& keyPrefix, const CRecPathDataList& records,
                             const wchar_t* iniFile)
{
    int written = 0;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        if (CQorPathUtil::Save(buffer.get(), records.GetAt(i).GetPath()).IsFailed())
            continue;
        WritePrivateProfileBin(section, ProfileKey(keyPrefix, written), *buffer, iniFile, FALSE);
        ++written;
    }
    WritePrivateProfileInt(section, ProfileCountKey(keyPrefix), written, iniFile);
}

void GetPrivateProfilePath(const CString& section, const CString& keyPrefix, CRecPathDataList& records,
                           const wchar_t* iniFile)
{
    const int count = static_cast<int>(GetPrivateProfileIntW(section, ProfileCountKey(keyPrefix), 0, iniFile));
    records.RemoveAll();
    for (int i = 0; i < count; ++i) {
        boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
        if (!GetPrivateProfileBin(section, ProfileKey(keyPrefix, i), *buffer, iniFile))
            continue;
        std::shared_ptr<CQorPath> path;
        if (CQorPathUtil::Load(buffer.get(), path).IsSuccess() && path)
            records.Add(CRecPathData(path));
    }
}
