#pragma once
// Recording storage paths together with their last known state.
//
// CRecPathData is a plain value: a storage path (shared, never cloned), the
// readable / writable / free-megabytes state of its last check and the tick
// when the supervisor was last told about it (memory only). CRecPathDataArray
// is an ordered list of them; the order is the order of preference in which
// paths are offered for recording.
//
// Persisted forms:
//  - a state: version byte 0, readable, writable, free MB (4 bytes each,
//    little-endian), 13 bytes; as text the same bytes in lower-case hex;
//  - a list in a buffer: a 4-byte count, then per entry the path record of
//    the path-type registry and the 13 state bytes;
//  - a list in an ini file: "<P>_COUNT" and "<P>_0".."<P>_n-1", each a path
//    record blob (states are not stored).
#include <memory>

#include "baselib/paths/qorpath.h"
#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CSmartBuffer;

class CRecPathData
{
public:
    CRecPathData() = default;
    explicit CRecPathData(std::shared_ptr<CQorPath> path);
    CRecPathData(const CRecPathData&) = default;
    CRecPathData(CRecPathData&&) noexcept = default;
    CRecPathData& operator=(const CRecPathData&) = default;
    CRecPathData& operator=(CRecPathData&&) noexcept = default;
    ~CRecPathData() = default;

    // Free megabytes a local folder on the system drive must keep.
    static DWORD g_dwMinOSSize;
    // The folder whose drive is the system drive (only its first three
    // characters, compared ignoring case, matter).
    static CString g_strSystemFolder;

    std::shared_ptr<CQorPath> GetPath() const { return m_path; }
    BOOL SetPath(std::shared_ptr<CQorPath> path);
    // A storage-server text first, then every text form the path registry
    // knows. The second text is accepted for callers that pass a base folder
    // and is not used.
    BOOL SetPath(const CString& text, const CString& baseFolder);

    const CPathInfo& GetPathInfo() const { return m_info; }
    BOOL IsReadable() const { return m_info.m_readable ? TRUE : FALSE; }
    BOOL IsWritable() const { return m_info.m_writable ? TRUE : FALSE; }
    int GetPathFreeSpaceMB() const { return static_cast<int>(m_info.m_availableMB); }
    DWORD GetLastNotifySupervisorTick() const { return m_lastNotifyTick; }
    void SetLastNotifySupervisorTick(DWORD tick) { m_lastNotifyTick = tick; }
    // For tests and loaders that already know a state.
    void SetPathInfo(const CPathInfo& info) { m_info = info; }

    // Checks the path on the calling thread (may block on slow storage).
    void RefreshPathData();
    BOOL SamePath(const CRecPathData& other) const;
    // From the stored state only.
    BOOL HasSpace(DWORD requiredMB) const;
    BOOL IsRightForRecord(DWORD requiredMB) const;
    CString GetDisplay() const;

    CQorError SavePathInfo(CSmartBuffer* buffer) const;
    CQorError LoadPathInfo(CSmartBuffer* buffer);
    CQorError SavePathInfo(CString& text) const;
    CQorError LoadPathInfo(const CString& text);

private:
    std::shared_ptr<CQorPath> m_path;
    CPathInfo m_info;
    DWORD m_lastNotifyTick = 0;
};

using CRecPathDataList = CArray<CRecPathData, const CRecPathData&>;
using CQorPathList = CArray<std::shared_ptr<CQorPath>, const std::shared_ptr<CQorPath>&>;

class CRecPathDataArray : public CRecPathDataList
{
public:
    CRecPathDataArray() = default;
    CRecPathDataArray(const CRecPathDataArray& other);
    explicit CRecPathDataArray(const CQorPathList& paths);
    CRecPathDataArray& operator=(const CRecPathDataArray& other);
    ~CRecPathDataArray() override = default;

    // ";"-separated texts, each trimmed; the list becomes the paths that
    // parsed; FALSE when any part (an empty one included) gave none.
    BOOL SetPaths(const CString& text, const CString& baseFolder);
    // Checks every record on the path check pool and waits; the list then
    // holds the checked records in the order their checks finished.
    void RefreshPathData();
    int CountWritable() const;
    int CountRightForRecord(DWORD requiredMB) const;
    static int CountRightForRecord(const CRecPathDataList& records, DWORD requiredMB);

    BOOL GetData(const std::shared_ptr<CQorPath>& path, CRecPathData& out) const;
    BOOL GetData(CRecPathData& record) const;
    // Replaces the record of the same path, or appends.
    void SetData(const CRecPathData& record);
    // Replaces the record of the same path; nothing when there is none.
    void UpdateData(const CRecPathData& record);
    int Add(const std::shared_ptr<CQorPath>& path, int unused = 0);
    using CRecPathDataList::Add;
    int Append(const CQorPathList& paths);
    int Append(const CRecPathDataList& records);

    CQorError Save(CSmartBuffer* buffer) const;
    CQorError Load(CSmartBuffer* buffer);

private:
    // The index of the first stored record with a path that is the same path.
    int FindSamePath(const CRecPathData& record) const;
};

void WritePrivateProfilePath(const CString& section, const CString& keyPrefix, const CRecPathDataList& records,
                             const wchar_t* iniFile);
void GetPrivateProfilePath(const CString& section, const CString& keyPrefix, CRecPathDataList& records,
                           const wchar_t* iniFile);
