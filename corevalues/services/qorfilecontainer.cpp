#include "corevalues/services/qorfilecontainer.h"

#include "baselib/sysinfo/utils.h"

CQorFileContainer::CQorFileContainerData::~CQorFileContainerData() = default;

CQorFileContainer::CQorFileContainer() = default;

CQorFileContainer::~CQorFileContainer() = default;

CQorFileContainer::CQorFileContainerDataPtr CQorFileContainer::GetFileData(const CQorFileLocation& location,
                                                                           int& index) const
{
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        if (entries[i] && entries[i]->location == location) {
            index = static_cast<int>(i);
            return entries[i];
        }
    }
    index = -1;
    return {};
}

CQorFileContainer::CQorFileContainerDataPtr CQorFileContainer::GetFileData(const CQorFileLocation& location) const
{
    int index = -1;
    return GetFileData(location, index);
}

BOOL CQorFileContainer::AddFileLocation(const CQorFileLocation& location)
{
    if (location.IsEmpty())
        return FALSE;
    if (CQorFileContainerDataPtr entry = GetFileData(location)) {
        ++entry->useCount;
        return TRUE;
    }
    entries.Add(CQorFileContainerDataPtr(new CQorFileContainerData(location)));
    return TRUE;
}

BOOL CQorFileContainer::RemoveFileLocation(const CQorFileLocation& location)
{
    if (location.IsEmpty())
        return FALSE;
    int index = -1;
    CQorFileContainerDataPtr entry = GetFileData(location, index);
    if (!entry)
        return FALSE;
    if (--entry->useCount <= 0)
        entries.RemoveAt(index);
    return TRUE;
}

boost::intrusive_ptr<CSmartBuffer> CQorFileContainer::GetFileBuffer(const CQorFileLocation& location)
{
    CQorFileContainerDataPtr entry = GetFileData(location);
    if (!entry)
        return {};
    LoadFile(entry);
    return entry->buffer;
}

BOOL CQorFileContainer::SetFileBuffer(const CQorFileLocation& location, boost::intrusive_ptr<CSmartBuffer> buffer)
{
    CQorFileContainerDataPtr entry = GetFileData(location);
    if (!entry)
        return FALSE;
    entry->buffer = std::move(buffer);
    return TRUE;
}

void CQorFileContainer::GetAllFileLocations(CArray<CQorFileLocation, const CQorFileLocation&>& out) const
{
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if (entries[i])
            out.Add(entries[i]->location);
}

void CQorFileContainer::LoadFile(CQorFileContainerDataPtr entry)
{
    if (!entry || entry->buffer || entry->location.GetKind() != QOR_FILE_LOCATION_DISK)
        return;
    boost::intrusive_ptr<CSmartBuffer> buffer;
    if (CUtils::ReadFile(entry->location.GetPath(), buffer, true).IsSuccess())
        entry->buffer = buffer;
}
