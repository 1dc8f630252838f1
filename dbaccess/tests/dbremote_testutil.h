#pragma once
// Helpers of the remote-execution tests: private folders, queued-SQL files
// written unit by unit, and small synchronous database calls.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbfile.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "baselib/runtime/logger.h"
#include "testsupport/recordingsink.h"
#include "testsupport/testdatabases.h"

namespace dbremotetest {

inline std::string Narrow(const CString& text)
{
    return std::string(CStringA(text).GetString());
}

// A new owner-only folder of this process.
inline CString NewFolder(const char* stem)
{
    static std::atomic<int> counter{0};
    std::string path =
        qortest::TempFolder() + "/remote_" + stem + std::to_string(getpid()) + "_" + std::to_string(++counter);
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
    return CString(path.c_str());
}

inline CString UniqueName(const wchar_t* stem)
{
    static std::atomic<int> counter{0};
    CString name;
    name.Format(L"%s_%d_%d", stem, static_cast<int>(getpid()), ++counter);
    return name;
}

inline CDBRemoteWriteUnit MakeUnit(const CString& connect, const std::vector<CString>& sql, DWORD flags = 0)
{
    CDBRemoteWriteUnit unit(flags);
    unit.SetConnectionString(connect);
    CSQLWriteDataList statements;
    for (const CString& text : sql)
        statements.Add(CSQLWriteData(text));
    unit.SetSQLToExecute(statements);
    return unit;
}

// Writes the units into the next file of the series and ends it with the
// end-of-file unit unless `leaveOpen`; the file's path.
inline CString WriteSeriesFile(const CString& folder, const CString& root, std::vector<CDBRemoteWriteUnit> units,
                               bool leaveOpen = false, boost::intrusive_ptr<CQorDBFile>* writerOut = nullptr)
{
    boost::intrusive_ptr<CQorDBFile> writer(new CQorDBFile(1, folder, root));
    writer->SetMaxNrUnitsWritten(100000);
    for (CDBRemoteWriteUnit& unit : units)
        EXPECT_TRUE(writer->WriteRemoteUnit(unit).IsSuccess());
    CString path = writer->GetCurrentFilePath();
    if (!leaveOpen)
        writer->CloseDBFile(L"test");
    if (writerOut)
        *writerOut = writer;
    return path;
}

inline CQorError Exec(const CString& connect, const CString& sql)
{
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    CQorError result = connection->Open(0, nullptr, connect, 0);
    if (result.IsFailed())
        return result;
    boost::intrusive_ptr<CQorDBWrite> write = connection->CreateDBWrite(sql, CString(), 0);
    if (!write)
        return CQorError(static_cast<LONG>(E_FAIL));
    result = write->Execute(nullptr, INT_MAX, 0);
    write->Close();
    return result;
}

// The first column of every row as text.
inline std::vector<CString> Column(const CString& connect, const CString& sql)
{
    std::vector<CString> values;
    boost::intrusive_ptr<CQorDBConnection> connection(new CQorDBConnection());
    if (connection->Open(0, nullptr, connect, 0).IsFailed())
        return values;
    boost::intrusive_ptr<CQorDBRead> read = connection->CreateDBRead(sql, CString(), 0);
    if (!read)
        return values;
    if (read->Execute(nullptr, INT_MAX, 0).IsFailed()) {
        read->Close();
        return values;
    }
    while (!read->IsEndOfData()) {
        CString text;
        int null = 0;
        read->GetFieldValue(0, text, null);
        values.push_back(null ? CString(L"<null>") : text);
        read->MoveNextNoEOF();
    }
    read->Close();
    return values;
}

// Names of the folder's entries with that extension (no dot), sorted.
inline std::vector<std::string> FilesWithExtension(const CString& folder, const std::string& extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Narrow(folder), ec)) {
        if (entry.is_regular_file() && entry.path().extension() == "." + extension)
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The execution flags of every unit of a file, in order (end unit included).
inline std::vector<DWORD> UnitFlags(const CString& path)
{
    std::vector<DWORD> flags;
    boost::intrusive_ptr<CQorDBFile> file(new CQorDBFile(0, CUtils::GetFileDirectory(path), CString()));
    if (file->OpenDBFile(L"test", path).IsFailed())
        return flags;
    for (;;) {
        CDBRemoteWriteUnit unit(DWORD(0));
        if (file->ReadRemoteUnit(unit).IsFailed())
            break;
        flags.push_back(unit.GetExecutionFlags());
        if (unit.IsEOF())
            break;
    }
    file->CloseDBFile(L"test");
    return flags;
}

using qortest::RecordingSink;

}  // namespace dbremotetest
