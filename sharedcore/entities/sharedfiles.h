#pragma once
// The e-mail settings' shared files (table EMAILSHAREDFILES): a display
// name, a full path and a description per file, the list loaded from the
// centre database and written change by change with an audit row after each
// statement, and the text forms of a file and of the list.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CDatabase;

extern const wchar_t DEFAULT_FULL_PATH[];

enum ENUM_SHARED_FILE_STATE : int {
    SHARED_FILE_UNCHANGED = 0,
    SHARED_FILE_CHANGED = 1,
    SHARED_FILE_NEW = 2,
};

class CQorSharedFile : public CReferenceCount
{
public:
    CQorSharedFile() = default;
    CQorSharedFile(const CQorSharedFile& o);
    CQorSharedFile& operator=(const CQorSharedFile& o);
    ~CQorSharedFile() override = default;

    UINT GetID() const { return m_id; }
    void SetID(UINT id) { m_id = id; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& v) { m_name = v; }
    const CString& GetFile() const { return m_file; }
    void SetFile(const CString& v) { m_file = v; }
    const CString& GetDescription() const { return m_description; }
    void SetDescription(const CString& v) { m_description = v; }
    ENUM_SHARED_FILE_STATE GetState() const { return m_state; }
    void SetState(ENUM_SHARED_FILE_STATE state) { m_state = state; }
    bool HasChanged() const { return m_state != SHARED_FILE_UNCHANGED; }

    // Each runs its statement through the installed executor and, on
    // success, writes the audit row and marks the file unchanged.
    int InsertNewInDB(CDatabase& db);
    int UpdateInDB(CDatabase& db);
    int DeleteFromDB(CDatabase& db);
    // By the state: new inserted, changed updated, else nothing (1).
    int WriteIntoDB(CDatabase& db);

    // Id, name, file, description and state joined by separator 2; the
    // texts escaped so that a separator inside one cannot shift the rest.
    CString FormatMessage() const;
    int ParseMessage(const CString& text);

private:
    int Run(CDatabase& db, const CString& sql, const wchar_t* source, int action);

    UINT m_id = 0;
    CString m_name;
    CString m_file = DEFAULT_FULL_PATH;
    CString m_description;
    ENUM_SHARED_FILE_STATE m_state = SHARED_FILE_UNCHANGED;
};
using CQorSharedFilePtr = boost::intrusive_ptr<CQorSharedFile>;

class CSharedFilesArray : public CArray<CQorSharedFilePtr, const CQorSharedFilePtr&>
{
public:
    int CacheSharedFiles(CDatabase& db);
    // id 0: a new file, numbered after the last id and inserted at once.
    void AddSharedFile(UINT id, const CString& name, const CString& file, const CString& description, CDatabase& db);
    int RemoveSharedFile(const CString& name, CDatabase& db);
    CQorSharedFilePtr GetSharedFile(const CString& name) const;
    CQorSharedFilePtr GetSharedFile(UINT id) const;
    int WriteIntoDB(CDatabase& db);
    CString FormatMessage() const;
    int ParseMessage(const CString& text);
    UINT GetLastID() const { return m_lastId; }

private:
    UINT m_lastId = 0;
};
