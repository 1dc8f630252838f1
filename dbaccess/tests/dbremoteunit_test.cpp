#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dbaccess/ops/dbfile.h"
#include "dbaccess/ops/dbremoteunit.h"
#include "platform/file.h"
#include "testsupport/testdatabases.h"

namespace {
std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string text;
    char part[4];
    for (BYTE b : bytes) {
        snprintf(part, sizeof(part), "%02X ", b);
        text += part;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// A temporary file opened read/write, as the data files are.
struct TempFile
{
    std::string path;
    int fd;
    explicit TempFile(const std::string& name)
    {
        path = qortest::TempFolder() + "/" + name;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    }
    ~TempFile()
    {
        ::close(fd);
        ::unlink(path.c_str());
    }
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }
};

CDBRemoteWriteUnit MakeUnit(const CString& connection, const CString& sql, CQorDBVariantPtr param)
{
    CDBRemoteWriteUnit unit;
    unit.SetConnectionString(connection);
    CSQLWriteDataList statements;
    statements.Add(CSQLWriteData(sql, param));
    unit.SetSQLToExecute(statements);
    return unit;
}
}  // namespace

TEST(DBRemoteWriteUnit, GoldenBytesOfTheEndOfFileUnit)
{
    CDBRemoteWriteUnit eof(DBREMOTE_STATUS_EOF);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(eof.SaveToBytes(bytes).IsSuccess());
    EXPECT_EQ("11 00 00 00 02 03 00 00 00 FF FE FF 00 00 00 00 00 00 00 00 00", Hex(bytes));
}

TEST(DBRemoteWriteUnit, GoldenBytesOfAStatementWithAParameter)
{
    CDBRemoteWriteUnit unit = MakeUnit(L"D", L"X?", CQorDBVariantPtr(new CQorDBVariant(static_cast<long>(7))));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(unit.SaveToBytes(bytes).IsSuccess());
    // size, version 2, flags, "D", options, 1 statement: version 0, "X?",
    // one parameter: version 0, DBVT_LONG, 7.
    EXPECT_EQ("29 00 00 00 02 00 00 00 00 FF FE FF 01 44 00 00 00 00 00 01 00 00 00 00 FF FE FF 02 58 00 3F 00 "
              "01 00 00 00 00 04 00 00 00 07 00 00 00",
              Hex(bytes));
    CString longConnection;
    for (int i = 0; i < 300; ++i)
        longConnection += L"a";
    CDBRemoteWriteUnit big = MakeUnit(longConnection, L"S", nullptr);
    ASSERT_TRUE(big.SaveToBytes(bytes).IsSuccess());
    EXPECT_EQ("FF FE FF FF 2C 01", Hex(std::vector<BYTE>(bytes.begin() + 9, bytes.begin() + 15)));
}

TEST(DBRemoteWriteUnit, OlderVersionsLoadAndUnknownOnesFail)
{
    CDBRemoteWriteUnit unit = MakeUnit(L"DSN=a;PWD=b", L"INSERT ?", CQorDBVariantPtr(new CQorDBVariant()));
    std::vector<BYTE> v2;
    ASSERT_TRUE(unit.SaveToBytes(v2).IsSuccess());
    CDBRemoteWriteUnit loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(v2.data() + 4, v2.size() - 4).IsSuccess());
    ASSERT_EQ(1, loaded.GetSQLToExecute().GetSize());
    ASSERT_EQ(1u, loaded.GetSQLToExecute()[0].GetInputParams().size());
    EXPECT_EQ(DBVT_NULL, loaded.GetSQLToExecute()[0].GetInputParams()[0]->m_dwType);

    unit = MakeUnit(L"DSN=a;PWD=b", L"INSERT ?", CQorDBVariantPtr(new CQorDBVariant(CString(L"x"))));
    ASSERT_TRUE(unit.SaveToBytes(v2).IsSuccess());
    ASSERT_TRUE(loaded.LoadFromBytes(v2.data() + 4, v2.size() - 4).IsSuccess());
    EXPECT_EQ(CString(L"DSN=a;"), loaded.GetConnectionStringDisplay());
    EXPECT_EQ(CString(L"INSERT 'x'"), loaded.FormatDisplay());

    // Version 1: the same body with statements inline (no version byte each).
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar << static_cast<BYTE>(1);
        ASSERT_TRUE(unit.Serialize1(ar).IsSuccess());
        ar.Close();
    }
    std::vector<BYTE> v1(static_cast<size_t>(memory.GetLength()));
    memory.SeekToBegin();
    memory.Read(v1.data(), static_cast<UINT>(v1.size()));
    CDBRemoteWriteUnit older;
    ASSERT_TRUE(older.LoadFromBytes(v1.data(), v1.size()).IsSuccess());
    EXPECT_EQ(CString(L"INSERT 'x'"), older.FormatDisplay());

    std::vector<BYTE> v3(v2.begin() + 4, v2.end());
    v3[0] = 3;
    CQorError error = older.LoadFromBytes(v3.data(), v3.size());
    EXPECT_EQ(CString(L"Unknown serialize version 3"), error.GetDisplayName());
    EXPECT_EQ(CString(L"Unknown"), QorGetDBRemoteStatusName(static_cast<DBREMOTE_STATUS>(7)));
    EXPECT_EQ(CString(L"Failed DBDown"), QorGetDBRemoteStatusName(DBREMOTE_STATUS_FAILED_DBDOWN));
}

TEST(DBRemoteWriteUnit, ReaderWaitsForAUnitStillBeingWritten)
{
    TempFile file("partial.bin");
    ASSERT_GE(file.fd, 0);
    CDBRemoteWriteUnit unit = MakeUnit(L"DSN=a", L"INSERT 1", nullptr);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(unit.SaveToBytes(bytes).IsSuccess());
    CFile view(file.Handle());
    CDBRemoteWriteUnit reader;
    EXPECT_TRUE(reader.ReadFromFile(view) == static_cast<LONG>(ERROR_HANDLE_EOF));
    ASSERT_EQ(2, ::write(file.fd, bytes.data(), 2));
    ::lseek(file.fd, 0, SEEK_SET);
    EXPECT_TRUE(reader.ReadFromFile(view) == static_cast<LONG>(EC_InProgress));
    EXPECT_EQ(0, ::lseek(file.fd, 0, SEEK_CUR));
    ASSERT_EQ(static_cast<ssize_t>(bytes.size() - 5), ::pwrite(file.fd, bytes.data() + 2, bytes.size() - 5, 2));
    EXPECT_TRUE(reader.ReadFromFile(view) == static_cast<LONG>(EC_InProgress));
    EXPECT_EQ(0, ::lseek(file.fd, 0, SEEK_CUR));
    ASSERT_EQ(3, ::pwrite(file.fd, bytes.data() + bytes.size() - 3, 3, static_cast<off_t>(bytes.size() - 3)));
    ASSERT_TRUE(reader.ReadFromFile(view).IsSuccess());
    EXPECT_EQ(static_cast<off_t>(bytes.size()), ::lseek(file.fd, 0, SEEK_CUR));
    EXPECT_EQ(CString(L"INSERT 1"), reader.FormatDisplay());
}

TEST(DBRemoteWriteUnit, AHugeAnnouncedSizeIsNotAllocated)
{
    TempFile file("huge.bin");
    BYTE header[5] = {0xFF, 0xFF, 0xFF, 0x7F, 2};
    ASSERT_EQ(5, ::write(file.fd, header, 5));
    ::lseek(file.fd, 0, SEEK_SET);
    CFile view(file.Handle());
    CDBRemoteWriteUnit reader;
    EXPECT_TRUE(reader.ReadFromFile(view) == static_cast<LONG>(EC_InProgress));
    EXPECT_EQ(0, ::lseek(file.fd, 0, SEEK_CUR));
}

TEST(SQLWriteDataDisplay, ListsTheFirstTenStatementsJoinedBySemicolons)
{
    CArray<CSQLWriteData, const CSQLWriteData&> list;
    EXPECT_EQ(CString(), FormatWriteDataDisplay(list));

    list.Add(CSQLWriteData(L"DELETE FROM t WHERE a = ?", CQorDBVariantPtr(new CQorDBVariant(static_cast<long>(1)))));
    EXPECT_EQ(CString(L"DELETE FROM t WHERE a = 1"), FormatWriteDataDisplay(list));

    CString expected(L"DELETE FROM t WHERE a = 1");
    for (long i = 2; i <= 12; ++i) {
        list.Add(CSQLWriteData(L"DELETE FROM t WHERE a = ?", CQorDBVariantPtr(new CQorDBVariant(i))));
        if (i <= 10) {
            CString part;
            part.Format(L";DELETE FROM t WHERE a = %ld", i);
            expected += part;
        }
    }
    EXPECT_EQ(expected, FormatWriteDataDisplay(list));

    CDBRemoteWriteUnit unit;
    unit.SetSQLToExecute(list);
    EXPECT_EQ(expected, unit.FormatDisplay());
}
