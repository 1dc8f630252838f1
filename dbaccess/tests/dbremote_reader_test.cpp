#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "dbaccess/remote/remoteexecute.h"
#include "dbaccess/remote/remotefile.h"
#include "dbremote_testutil.h"
#include "dbtestutil.h"

using namespace dbremotetest;

namespace {

// The reader driven by hand: executions run synchronously (no target) and
// the test records their outcome as the listener would.
struct DBRemoteReaderTest : ::testing::Test
{
    CString folder = NewFolder("reader");
    CString connect;
    CString table = UniqueName(L"r");
    CQorDBRemoteFile reader;

    void SetUp() override
    {
        qortest::EnsureDBManagerStarted();
        connect = qortest::SQLiteConnectString(Narrow(UniqueName(L"reader")) + ".db");
        ASSERT_TRUE(Exec(connect, L"CREATE TABLE " + table + L" (v INTEGER PRIMARY KEY)").IsSuccess());
    }

    CDBRemoteWriteUnit Insert(int v, DWORD flags = 0) const
    {
        CString sql;
        sql.Format(L"INSERT INTO %s (v) VALUES (%d)", table.GetString(), v);
        return MakeUnit(connect, {sql}, flags);
    }

    std::vector<CString> Values() const { return Column(connect, L"SELECT v FROM " + table + L" ORDER BY v"); }

    // One step; an execution that was started is recorded as `outcome`.
    int Step(DWORD outcome = DBREMOTE_RESULT_SUCCESS)
    {
        int result = reader.ProcessDBFile(nullptr);
        if (result == DBREMOTE_STEP_EXECUTING)
            reader.SetLastDBResult(outcome);
        return result;
    }

    DWORD ControlIndex() const
    {
        std::string path = Narrow(CQorDBFile::GetDBControlFileFullPath(folder, L"Q"));
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return 0;
        BYTE b[4] = {};
        ssize_t got = ::read(fd, b, 4);
        ::close(fd);
        return got == 4 ? (b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24)) : 0;
    }
};

}  // namespace

TEST_F(DBRemoteReaderTest, UnitsExecutedBeforeAreSkippedAndTheFileMovesAside)
{
    const struct { std::vector<DWORD> flags; const char* extension; int errors; int closeResult; } cases[] = {
        {{1, 4, 1}, "qordbfile_OK", 0, DBREMOTE_CLOSE_OK},
        {{1, 2, 6}, "qordberrors", 1, DBREMOTE_CLOSE_ERRORS},
    };
    int round = 0;
    for (const auto& c : cases) {
        std::vector<CDBRemoteWriteUnit> units;
        for (size_t i = 0; i < c.flags.size(); ++i)
            units.push_back(Insert(static_cast<int>(i), c.flags[i]));
        WriteSeriesFile(folder, L"Q", units);
        ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
        for (size_t i = 0; i < c.flags.size(); ++i)
            EXPECT_EQ(DBREMOTE_STEP_NEXT_UNIT, Step());
        EXPECT_EQ(DBREMOTE_STEP_FILE_DONE, Step());
        const CDBRemoteRuntimeStatistics& rt = reader.GetRuntimeStatistics();
        EXPECT_EQ(3, rt.m_nNbSkipped);
        EXPECT_EQ(3, rt.m_nNbQueryRun);
        EXPECT_EQ(c.errors, rt.m_nNbQueryErrors);
        reader.CloseFile();
        EXPECT_TRUE(Values().empty());
        EXPECT_EQ(1u, FilesWithExtension(folder, c.extension).size()) << c.extension;
        EXPECT_TRUE(FilesWithExtension(folder, "qordbfile").empty());
        ASSERT_EQ(round + 1, reader.GetHistoryStatistics().GetSize());
        EXPECT_EQ(c.closeResult, reader.GetHistoryStatistics()[round].m_nCloseResult);
        // Read OK (the end unit included) plus skipped.
        EXPECT_EQ(7, reader.GetHistoryStatistics()[round].m_nUnitsRead);
        ++round;
    }
    EXPECT_FALSE(reader.OpenFile(folder, L"Q"));
    EXPECT_EQ(3, reader.GetLocationStatistics().m_nOpenAttempts);
    EXPECT_EQ(2, reader.GetLocationStatistics().m_nFilesOpened);
    EXPECT_EQ(2, reader.GetLocationStatistics().m_nFilesClosed);
}

TEST_F(DBRemoteReaderTest, RetriesAreCountedAndFinallyRecorded)
{
    const struct { DWORD outcome; int dbDownTries; int timeoutTries; int steps; DWORD flag; int errors; } cases[] = {
        {DBREMOTE_RESULT_DBDOWN, 3, 5, 3, DBREMOTE_STATUS_FAILED_DBDOWN, 0},
        {DBREMOTE_RESULT_TIMEOUT, 3, 5, 5, DBREMOTE_STATUS_FAILED, 1},
        // Failures that are not the database's are limited by the timeout tries.
        {DBREMOTE_RESULT_OTHER_FAILURE, -1, 2, 2, DBREMOTE_STATUS_FAILED, 1},
    };
    for (const auto& c : cases) {
        // A statement that can run any number of times.
        CDBRemoteWriteUnit repeatable = MakeUnit(connect, {L"UPDATE " + table + L" SET v = v WHERE v < 0"});
        WriteSeriesFile(folder, L"Q", {repeatable, Insert(static_cast<int>(c.outcome))});
        ::unlink(Narrow(CQorDBFile::GetDBControlFileFullPath(folder, L"Q")).c_str());
        reader.SetDBDownTries(c.dbDownTries);
        reader.SetTimeoutTries(c.timeoutTries);
        ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
        int executions = 0;
        for (int guard = 0; guard < 50; ++guard) {
            int result = reader.ProcessDBFile(nullptr);
            if (result != DBREMOTE_STEP_EXECUTING)
                continue;
            ++executions;
            // The outcome played here leaves nothing committed, so neither
            // is the unit's record of having run.
            ASSERT_TRUE(Exec(connect, L"DELETE FROM qor_executed_units").IsSuccess());
            if (executions == c.steps) {
                reader.SetLastDBResult(c.outcome);
                break;
            }
            // Until the tries are used up the unit is resent after a wait.
            EXPECT_TRUE(reader.SetLastDBResult(c.outcome));
            EXPECT_EQ(DBREMOTE_STEP_WAIT, reader.ProcessDBFile(nullptr));
            // No proof of life while a resend is pending.
            DWORD before = ControlIndex();
            reader.SignalServerStatus();
            EXPECT_EQ(before, ControlIndex());
        }
        EXPECT_EQ(c.steps, executions);
        // The next unit runs.
        EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());
        EXPECT_EQ(DBREMOTE_STEP_FILE_DONE, Step());
        EXPECT_EQ(c.errors, reader.GetRuntimeStatistics().m_nNbQueryErrors);
        DWORD before = ControlIndex();
        reader.SignalServerStatus();
        EXPECT_EQ(before + 1, ControlIndex());
        reader.CloseFile();
        std::vector<std::string> errors = FilesWithExtension(folder, "qordberrors");
        ASSERT_FALSE(errors.empty());
        std::vector<DWORD> flags = UnitFlags(folder + L"/" + CString(errors.back().c_str()));
        ASSERT_EQ(3u, flags.size());
        EXPECT_EQ(c.flag, flags[0]);
        EXPECT_EQ(DWORD(DBREMOTE_STATUS_SUCCEEDED), flags[1]);
        ::unlink(Narrow(folder + L"/" + CString(errors.back().c_str())).c_str());
    }
}

TEST_F(DBRemoteReaderTest, EndOfWrittenDataWaitsUnlessANewerFileExists)
{
    boost::intrusive_ptr<CQorDBFile> writer;
    CString first = WriteSeriesFile(folder, L"Q", {Insert(1)}, true, &writer);
    ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
    EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());
    EXPECT_EQ(DBREMOTE_STEP_WAIT, Step());
    EXPECT_EQ(0, reader.GetRuntimeStatistics().m_nNbReadFail);
    EXPECT_EQ(DBREMOTE_FILE_WAITING, reader.GetRuntimeStatistics().m_nFileState);

    // The writer goes on in the same file.
    CDBRemoteWriteUnit more = Insert(2);
    ASSERT_TRUE(writer->WriteRemoteUnit(more).IsSuccess());
    EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());

    // The writer dies before it ends its file: the end unit is missing.
    writer->CloseDBFile(L"test");
    std::vector<BYTE> endUnit;
    ASSERT_TRUE(CDBRemoteWriteUnit(DWORD(DBREMOTE_STATUS_EOF)).SaveToBytes(endUnit).IsSuccess());
    std::string native = Narrow(first);
    ::truncate(native.c_str(), static_cast<off_t>(std::filesystem::file_size(native) - endUnit.size()));
    EXPECT_EQ(DBREMOTE_STEP_WAIT, Step());

    // A newer file while this one has no end unit: a possible crash.
    WriteSeriesFile(folder, L"Q", {Insert(3)});
    EXPECT_EQ(DBREMOTE_STEP_FILE_DONE, Step());
    EXPECT_EQ(DBREMOTE_FILE_NEWER, reader.GetRuntimeStatistics().m_nFileState);
    reader.CloseFile();
    EXPECT_EQ(1u, FilesWithExtension(folder, "qordbcrash").size());
    EXPECT_EQ(1, reader.GetLocationStatistics().m_nPossibleCrashes);
    EXPECT_EQ(DBREMOTE_CLOSE_CRASH, reader.GetHistoryStatistics()[0].m_nCloseResult);
    EXPECT_FALSE(reader.GetHistoryStatistics()[0].m_strNewPath.IsEmpty());
    EXPECT_EQ((std::vector<CString>{L"1", L"2"}), Values());
}

TEST_F(DBRemoteReaderTest, ClosingInTheMiddleKeepsTheFileAndARestartSkipsWhatWasDone)
{
    WriteSeriesFile(folder, L"Q", {Insert(1), Insert(2), Insert(3)});
    ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
    EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());
    EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());
    reader.CloseFile();
    EXPECT_EQ(1u, FilesWithExtension(folder, "qordbfile").size());
    EXPECT_EQ(DBREMOTE_CLOSE_NONE, reader.GetHistoryStatistics()[0].m_nCloseResult);

    CQorDBRemoteFile restarted;
    ASSERT_TRUE(restarted.OpenFile(folder, L"Q"));
    int executed = 0;
    for (int result = 0; result != DBREMOTE_STEP_FILE_DONE;) {
        result = restarted.ProcessDBFile(nullptr);
        if (result == DBREMOTE_STEP_EXECUTING) {
            ++executed;
            restarted.SetLastDBResult(DBREMOTE_RESULT_SUCCESS);
        }
    }
    EXPECT_EQ(1, executed);
    EXPECT_EQ(2, restarted.GetRuntimeStatistics().m_nNbSkipped);
    restarted.CloseFile();
    EXPECT_EQ((std::vector<CString>{L"1", L"2", L"3"}), Values());
    EXPECT_EQ(1u, FilesWithExtension(folder, "qordbfile_OK").size());
}

TEST_F(DBRemoteReaderTest, PoisonUnitsAreFailedAndTheUnitsBehindThemRun)
{
    CDBRemoteWriteUnit noConnection = MakeUnit(CString(), {L"INSERT INTO x VALUES (1)"});
    CDBRemoteWriteUnit empty = MakeUnit(connect, {});
    WriteSeriesFile(folder, L"Q", {noConnection, empty, Insert(7)});
    ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
    int steps = 0;
    for (int result = 0; result != DBREMOTE_STEP_FILE_DONE && steps < 20; ++steps) {
        result = reader.ProcessDBFile(nullptr);
        if (result == DBREMOTE_STEP_EXECUTING)
            reader.SetLastDBResult(DBREMOTE_RESULT_SUCCESS);
    }
    EXPECT_LT(steps, 20);
    EXPECT_EQ(2, reader.GetRuntimeStatistics().m_nNbQueryErrors);
    reader.CloseFile();
    EXPECT_EQ((std::vector<CString>{L"7"}), Values());
    std::vector<std::string> errors = FilesWithExtension(folder, "qordberrors");
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ((std::vector<DWORD>{2, 2, 1, 3}), UnitFlags(folder + L"/" + CString(errors[0].c_str())));
}

TEST_F(DBRemoteReaderTest, AnUnreadableUnitGivesTheFileUpAndTheUnitsBehindItAreQueuedAgain)
{
    CString path = WriteSeriesFile(folder, L"Q", {Insert(1), Insert(2), Insert(3), Insert(4, 1)});
    // Damage the second unit's version byte: complete, but unreadable.
    CDBRemoteWriteUnit first = Insert(1);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(first.SaveToBytes(bytes).IsSuccess());
    int fd = ::open(Narrow(path).c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const BYTE bad = 0x7F;
    ASSERT_EQ(1, ::pwrite(fd, &bad, 1, static_cast<off_t>(bytes.size() + 4)));
    ::close(fd);

    ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
    EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());
    EXPECT_EQ(DBREMOTE_STEP_READ_ERROR, Step());
    EXPECT_TRUE(reader.IsReadBroken());
    reader.CloseFile();
    EXPECT_EQ(1u, FilesWithExtension(folder, "qordbcrash").size());

    // Unit 3 was never run: it waits in a new file; unit 4 ran before.
    std::vector<std::string> queued = FilesWithExtension(folder, "qordbfile");
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ((std::vector<DWORD>{0, 3}), UnitFlags(folder + L"/" + CString(queued[0].c_str())));
    ASSERT_TRUE(reader.OpenFile(folder, L"Q"));
    EXPECT_EQ(DBREMOTE_STEP_EXECUTING, Step());
    EXPECT_EQ(DBREMOTE_STEP_FILE_DONE, Step());
    reader.CloseFile();
    EXPECT_EQ((std::vector<CString>{L"1", L"3"}), Values());
}

TEST_F(DBRemoteReaderTest, AFolderOthersCanWriteToIsRefused)
{
    CString path = WriteSeriesFile(folder, L"Q", {Insert(1)});
    const std::string native = Narrow(folder);
    for (mode_t mode : {0770, 0707}) {
        ::chmod(native.c_str(), mode);
        EXPECT_FALSE(reader.OpenFile(folder, L"Q")) << std::oct << mode;
        boost::intrusive_ptr<CQorDBRemoteFileExecute> executor(new CQorDBRemoteFileExecute());
        CArray<int> wanted;
        wanted.Add(0);
        EXPECT_TRUE(executor->ExecuteFileUnits(path, wanted, 0) == static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    ::chmod(native.c_str(), 0700);
    EXPECT_TRUE(reader.OpenFile(folder, L"Q"));
    EXPECT_TRUE(Values().empty());
}
