#pragma once
// Queued-SQL files. A file connection looks like a database connection, but
// each of its writes becomes one queued write unit appended to a numbered
// data file of a local series (<folder>/<name>_NNNNNNN.qordbfile); a reader
// later executes the units, records each result in place and proves it is
// alive by advancing the counter of the series' control file.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbremoteunit.h"
#include "dbaccess/ops/dbwrite.h"

extern const CString QORDBFILE_EXTENSION;         // "qordbfile"
extern const CString QORDBFILE_EXTENSION_OK;      // "qordbfile_OK"
extern const CString QORDBCONTROLFILE_EXTENSION;  // "qordbcontrolfile"

class CQorDBFile : public virtual CReferenceCount
{
public:
    CQorDBFile(int writer, const CString& folder, const CString& name);
    ~CQorDBFile() override;

    CQorError OpenDBFile(const CString& source, const CString& path);
    CQorError CloseDBFile(const CString& source);
    CString GetCurrentFilePath() const;
    const CString& GetFolder() const { return m_folder; }
    const CString& GetFileRoot() const { return m_name; }
    int HasNewerFile() const;
    int IsOpen() const { return m_fd >= 0 ? 1 : 0; }

    // Writer side.
    CQorError WriteRemoteUnit(CDBRemoteWriteUnit& unit);
    CQorError VerifyControlIndex();
    void SetMaxNrUnitsWritten(DWORD count) { m_maxUnits = count; }
    DWORD GetUnitsWritten() const { return m_unitsWritten; }
    // Only for tests: the tick of the last control-file comparison.
    void SetLastControlCheck(DWORD tick) { m_lastControlCheck = tick; }

    // Reader side.
    CQorError ReadRemoteUnit(CDBRemoteWriteUnit& unit);
    CQorError SetUnitFlags(DWORD flags);
    CQorError WriteControlIndex();
    std::int64_t GetLastUnitStart() const { return m_lastUnitStart; }
    std::int64_t GetLastUnitEnd() const { return m_fpLastReadUnitEndIndex; }

    static CString GetDBControlFileFullPath(const CString& folder, const CString& name);
    static CString FindNewDBFile(const CString& folder, const CString& name);
    static CString FindFirstDBFile(const CString& folder, const CString& name);

protected:
    CQorError OpenForWrite(const CString& source);
    CQorError WriteEOFUnit(const CString& source);
    CQorError OpenForRead(const CString& source, const CString& path);
    CQorError DoOpenForRead(const CString& source);
    CQorError DoCloseForRead(const CString& source);

private:
    void Log(const wchar_t* function, DWORD level, const CString& text) const;
    CQorError CloseDataFile(const CString& source, DWORD level);

    int m_writer;
    CString m_folder;
    CString m_name;
    int m_fd = -1;
    CString m_path;  // of the open data file
    std::int64_t m_lastUnitStart = 0;
    std::int64_t m_fpLastReadUnitEndIndex = 0;
    CString m_readPath;
    DWORD m_unitsWritten = 0;
    DWORD m_maxUnits = 1000;
    DWORD m_lastControlCheck;
    DWORD m_controlIndex = 0;
    DWORD m_openFailures = 0;
};

class CQorDBFilePool : public virtual CReferenceCount
{
public:
    CQorDBFilePool(const CString& key, const CString& folder, const CString& name);
    ~CQorDBFilePool() override;

    const CString& GetKey() const { return m_key; }
    CQorDBFile& GetFile() { return *m_file; }
    std::recursive_mutex& GetLock() { return m_lock; }
    DWORD GetLastWrite() const { return m_lastWrite.load(); }
    void SetLastWrite(DWORD tick) { m_lastWrite.store(tick); }
    void CloseFile(const CString& source);

private:
    CString m_key;
    boost::intrusive_ptr<CQorDBFile> m_file;
    std::recursive_mutex m_lock;
    std::atomic<DWORD> m_lastWrite{0};
};

class CQorDBWriteFile;

class CQorDBConnectionFile : public CQorDBConnection
{
public:
    CQorDBConnectionFile();

    CQorError Open(int verify, boost::intrusive_ptr<CCommandTarget> target, const CString connection,
                   DWORD options) override;
    CQorError Open(boost::intrusive_ptr<CCommandTarget> target, const CString& folder, const CString& name,
                   const CString& connection, DWORD options, int unused);
    CQorError Close() override;
    boost::intrusive_ptr<CQorDBRead> CreateDBRead(const CString sql, const CString queue, DWORD timeout) override;
    using CQorDBConnection::CreateDBWrite;
    boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CString sql, const std::vector<CQorDBVariantPtr>& params,
                                                    const CString queue, DWORD timeout) override;
    boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(boost::intrusive_ptr<CSQLWriteDataArray> statements,
                                                    const CString queue, DWORD timeout) override;
    boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CStringArray& statements, const CString queue,
                                                    DWORD timeout) override;
    boost::intrusive_ptr<CQorDBWrite> CreateDBWrite(const CString sql, const CString queue, DWORD timeout) override;
    CString GetDisplayName() override;
    CString GetCurrentFilePath();

protected:
    ~CQorDBConnectionFile() override;
    friend class CQorDBWriteFile;
    CQorError WriteRemoteUnit(CDBRemoteWriteUnit& unit);
    CQorError VerifyControlFile();

private:
    boost::intrusive_ptr<CQorDBWrite> MakeWrite(boost::intrusive_ptr<CSQLWriteDataArray> statements);

    CString m_folder;
    CString m_name;
};

class CQorDBWriteFile : public CQorDBWrite
{
public:
    CQorError Execute(boost::intrusive_ptr<CCommandTarget> target, int wait, int priority) override;
    CQorError Close() override;

protected:
    friend class CQorDBConnectionFile;
    friend class CQorDBManager;
    CQorDBWriteFile(CQorDBConnectionFile* connection, CQorDBConnectionData data,
                    boost::intrusive_ptr<CSQLWriteDataArray> statements);
    ~CQorDBWriteFile() override;
    CQorError ExecuteInternal() override;

private:
    // MMID_DBFILE_PROBLEM to the target, when there is one.
    void ReportFileProblem();

    boost::intrusive_ptr<CQorDBConnectionFile> m_connection;
};
