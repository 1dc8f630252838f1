#include "corevalues/services/logbinfileasync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "qorlog_test_util.h"
#include "platform/winerror.h"

using namespace qorlogtest;

namespace {

CBasicLogLine Line(const wchar_t* message, DWORD level = LOG_LEVEL_INFO)
{
    return CBasicLogLine(CString(L"W"), CString(L"S"), CString(L"F"), level, CString(message));
}

// Fails the n-th write (counting from 1) of the index, or of the data file;
// `partial` writes half of it before failing.
class CFailingBinFile : public CLogBinFileAsync
{
public:
    bool failIndex = true;
    int failOn = 0;
    bool partial = false;

protected:
    std::size_t WriteAt(int fd, const BYTE* data, std::size_t size, std::uint64_t position, bool index) override
    {
        if (index == failIndex && ++m_count == failOn) {
            std::size_t done = 0;
            if (partial)
                done = CLogBinFileAsync::WriteAt(fd, data, size / 2, position, index);
            errno = ENOSPC;
            return done;
        }
        return CLogBinFileAsync::WriteAt(fd, data, size, position, index);
    }

private:
    int m_count = 0;
};

class LogBinFileTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::string data = dir.File("sub/App #2024_03_07.qorlog");
    std::string index = dir.File("sub/App #2024_03_07.qorndx");
    CString path = dir.W("sub/App #2024_03_07.qorlog");

    void ExpectConsistent(size_t records)
    {
        const ParsedLog log = ParseLog(ReadBytes(data));
        ASSERT_TRUE(log.ok) << log.error;
        EXPECT_EQ(records, log.records.size());
        EXPECT_EQ(Offsets(log), ParseIndex(ReadBytes(index)));
    }
};

TEST_F(LogBinFileTest, NewFileHasHeaderOnlyThenOneEmptyRecordIsExactly30Bytes)
{
    CLogBinFileAsyncPtr file(new CLogBinFileAsync);
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    EXPECT_TRUE(file->IsOpen());

    std::vector<std::uint8_t> bytes = ReadBytes(data);
    ASSERT_EQ(12u, bytes.size());
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x00, 0x4C, 0x4D, 0x04, 0x00, 0xE9, 0xFD}),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8));
    const std::time_t now = ::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    EXPECT_EQ(local.tm_gmtoff, static_cast<long>(ParseLog(bytes).utcOffset));
    EXPECT_TRUE(ReadBytes(index).empty());

    CBasicLogLine empty(true, CString(), CString(), CString(), 0x4D2, CString());
    file->WriteLine(empty, 0);
    bytes = ReadBytes(data);
    ASSERT_EQ(42u, bytes.size());
    std::vector<std::uint8_t> expected = {30, 0};
    const std::int64_t fixed = LocalTime(2000, 1, 1, 0, 0, 0);
    for (int i = 0; i < 8; ++i)
        expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(fixed) >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        expected.push_back(static_cast<std::uint8_t>(empty.GetTick() >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        expected.push_back(static_cast<std::uint8_t>(empty.GetThreadID() >> (8 * i)));
    for (std::uint8_t b : {0, 0, 0, 0, 0, 0, 0xD2, 0x04, 0, 0, 0, 0})
        expected.push_back(b);
    EXPECT_EQ(expected, std::vector<std::uint8_t>(bytes.begin() + 12, bytes.end()));
    EXPECT_EQ(std::vector<std::uint64_t>{12}, ParseIndex(ReadBytes(index)));
    EXPECT_EQ(42u, file->GetOffset());
}

TEST_F(LogBinFileTest, FieldsAreUtf8AndCutToTheirLimitsAtCharacterBoundaries)
{
    struct Case {
        std::wstring text;
        bool inMessage;
        std::size_t expectedBytes;
    };
    const Case cases[] = {
        {std::wstring(6000, L'a'), true, 5120},
        {std::wstring(3000, L'\u00E9'), true, 5120},     // 2-byte characters, even cut
        {std::wstring(2000, L'\u20AC'), true, 5118},     // 3-byte characters: no split one
        {std::wstring(300, L'b'), false, 256},
        {std::wstring(100, L'\U0001F600'), false, 256},  // 4-byte characters
        {std::wstring(1, L'\xD800'), true, 3},           // a lone surrogate becomes U+FFFD
    };
    CLogBinFileAsyncPtr file(new CLogBinFileAsync);
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    for (const Case& c : cases) {
        const CString text(c.text);
        CBasicLogLine line(CString(c.inMessage ? L"w" : c.text.c_str()), CString(L"src"), CString(L"fn"), 2,
                           c.inMessage ? text : CString(L"m"));
        file->WriteLine(line, 0);
    }
    file->Close();
    const ParsedLog log = ParseLog(ReadBytes(data));
    ASSERT_TRUE(log.ok) << log.error;
    ASSERT_EQ(std::size(cases), log.records.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Record& r = log.records[i];
        const std::string& field = cases[i].inMessage ? r.message : r.writer;
        EXPECT_EQ(cases[i].expectedBytes, field.size()) << i;
        // What is stored is a prefix of the whole text's UTF-8, ending at a character.
        const std::string whole = platform::WideToUtf8(cases[i].text == std::wstring(1, L'\xD800')
                                                           ? std::wstring(1, L'\uFFFD')
                                                           : cases[i].text);
        EXPECT_EQ(whole.substr(0, field.size()), field) << i;
        EXPECT_EQ(std::string("src"), r.source);
        EXPECT_EQ(std::string("fn"), r.function);
        EXPECT_EQ(2u, r.level);
        EXPECT_EQ(30u + r.writer.size() + 3 + 2 + r.message.size(), r.length);
    }
    EXPECT_EQ(Offsets(log), ParseIndex(ReadBytes(index)));
}

TEST_F(LogBinFileTest, ReopeningAppendsAndAnEmptyDataFileStartsAFreshPair)
{
    {
        CLogBinFileAsyncPtr file(new CLogBinFileAsync);
        ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
        for (int i = 0; i < 3; ++i) {
            CBasicLogLine line = Line(L"first");
            file->WriteLine(line, 0);
        }
    }
    {
        CLogBinFileAsyncPtr file(new CLogBinFileAsync);
        ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
        EXPECT_EQ(3u, file->GetRecordCount());
        CBasicLogLine line = Line(L"second");
        file->WriteLine(line, 0);
    }
    ExpectConsistent(4);
    const ParsedLog log = ParseLog(ReadBytes(data));
    EXPECT_EQ("second", log.records.back().message);

    // A 0-byte data file: a header and an emptied index.
    WriteBytes(data, {});
    CLogBinFileAsyncPtr file(new CLogBinFileAsync);
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    EXPECT_EQ(12u, ReadBytes(data).size());
    EXPECT_TRUE(ReadBytes(index).empty());
}

TEST_F(LogBinFileTest, AFailedIndexWriteTakesTheRecordBackAndIsReported)
{
    boost::intrusive_ptr<CFailingBinFile> file(new CFailingBinFile);
    file->failIndex = true;
    file->failOn = 2;
    file->partial = true;
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    for (const wchar_t* text : {L"one", L"two", L"three"}) {
        CBasicLogLine line = Line(text);
        file->WriteLine(line, 0);
    }
    EXPECT_EQ(1u, file->GetLostLineCount());
    // Flush reports the loss; GetWriteError hands it over once.
    EXPECT_TRUE(file->Flush().IsFailed());
    const CQorError error = file->GetWriteError();
    EXPECT_TRUE(error.IsFailed());
    EXPECT_TRUE(file->GetWriteError().IsSuccess());
    EXPECT_TRUE(file->Flush().IsSuccess());
    file->Close();

    ExpectConsistent(2);
    const ParsedLog log = ParseLog(ReadBytes(data));
    EXPECT_EQ("one", log.records[0].message);
    EXPECT_EQ("three", log.records[1].message);
}

TEST_F(LogBinFileTest, ATornDataWriteLeavesNoBytesBehind)
{
    boost::intrusive_ptr<CFailingBinFile> file(new CFailingBinFile);
    file->failIndex = false;
    file->failOn = 3;  // the header is the first data write
    file->partial = true;
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    for (const wchar_t* text : {L"one", L"two", L"three"}) {
        CBasicLogLine line = Line(text);
        file->WriteLine(line, 0);
    }
    file->Close();
    ExpectConsistent(2);
    EXPECT_EQ("three", ParseLog(ReadBytes(data)).records[1].message);
}

TEST_F(LogBinFileTest, ReopenCompletesAnIndexLeftBehindAndCutsATornRecord)
{
    {
        CLogBinFileAsyncPtr file(new CLogBinFileAsync);
        ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
        for (const wchar_t* text : {L"a", L"b", L"c"}) {
            CBasicLogLine line = Line(text);
            file->WriteLine(line, 0);
        }
    }
    // As after a crash: the index lost its last entry, a whole record and a
    // torn one follow in the data file.
    std::vector<std::uint8_t> bytes = ReadBytes(data);
    std::vector<std::uint8_t> ndx = ReadBytes(index);
    ndx.resize(16 + 3);  // two entries and a torn third
    WriteBytes(index, ndx);
    const ParsedLog before = ParseLog(bytes);
    const Record& last = before.records.back();
    std::vector<std::uint8_t> extra(bytes.begin() + static_cast<std::ptrdiff_t>(last.offset), bytes.end());
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    bytes.insert(bytes.end(), extra.begin(), extra.begin() + 7);
    WriteBytes(data, bytes);

    CLogBinFileAsyncPtr file(new CLogBinFileAsync);
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    EXPECT_EQ(4u, file->GetRecordCount());
    CBasicLogLine line = Line(L"after");
    file->WriteLine(line, 0);
    file->Close();
    ExpectConsistent(5);
    EXPECT_EQ("after", ParseLog(ReadBytes(data)).records.back().message);
}

TEST_F(LogBinFileTest, AForeignFileIsRefusedAndLeftAlone)
{
    std::filesystem::create_directories(dir.File("sub"));
    const std::vector<std::uint8_t> foreign = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
    WriteBytes(data, foreign);
    CLogBinFileAsyncPtr file(new CLogBinFileAsync);
    const CQorError result = file->Open(path, false, false);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(foreign, ReadBytes(data));
}

TEST_F(LogBinFileTest, ASecondWriterIsRefusedAndFilesAreOwnerOnly)
{
    CLogBinFileAsyncPtr first(new CLogBinFileAsync);
    ASSERT_TRUE(first->Open(path, false, false).IsSuccess());
    CLogBinFileAsyncPtr second(new CLogBinFileAsync);
    EXPECT_TRUE(second->Open(path, false, false).IsFailed());
    EXPECT_EQ(0600u, Mode(data));
    EXPECT_EQ(0600u, Mode(index));
    EXPECT_EQ(0u, Mode(dir.File("sub")) & 0077u);
    first->Close();
    EXPECT_TRUE(first->Close().IsSuccess());  // closing twice is fine
    EXPECT_TRUE(second->Open(path, false, false).IsSuccess());
}

// The writer thread's batches, driven directly: what a batch gathers reaches
// the files whole when the batch ends or a flush comes first, and a failed
// write takes the whole batch back from both files.
class CBatchingBinFile : public CFailingBinFile
{
public:
    using CLogBinFileAsync::BeginLineBatch;
    using CLogBinFileAsync::EndLineBatch;
};

TEST_F(LogBinFileTest, ABatchReachesBothFilesWholeAtItsEndOrAtAFlush)
{
    boost::intrusive_ptr<CBatchingBinFile> file(new CBatchingBinFile);
    ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
    file->BeginLineBatch();
    for (const wchar_t* text : {L"one", L"two"}) {
        CBasicLogLine line = Line(text);
        file->WriteLine(line, 0);
    }
    EXPECT_EQ(0u, file->GetRecordCount());
    ASSERT_TRUE(file->Flush().IsSuccess());
    EXPECT_EQ(2u, file->GetRecordCount());
    ExpectConsistent(2);
    CBasicLogLine three = Line(L"three");
    file->WriteLine(three, 0);
    file->EndLineBatch();
    EXPECT_EQ(3u, file->GetRecordCount());
    ExpectConsistent(3);
    // Outside a batch a line is in the files at once.
    CBasicLogLine four = Line(L"four");
    file->WriteLine(four, 0);
    ExpectConsistent(4);
    file->Close();
    const ParsedLog log = ParseLog(ReadBytes(data));
    ASSERT_EQ(4u, log.records.size());
    EXPECT_EQ("three", log.records[2].message);
}

TEST_F(LogBinFileTest, AFailedBatchWriteTakesTheWholeBatchBackAndCountsItsLines)
{
    for (const bool failIndex : {true, false}) {
        SCOPED_TRACE(failIndex ? "index" : "data");
        boost::intrusive_ptr<CBatchingBinFile> file(new CBatchingBinFile);
        file->failIndex = failIndex;
        // The header is the first data write, the line before the batch the
        // next of either file.
        file->failOn = failIndex ? 2 : 3;
        file->partial = true;
        ASSERT_TRUE(file->Open(path, false, false).IsSuccess());
        CBasicLogLine first = Line(L"first");
        file->WriteLine(first, 0);
        file->BeginLineBatch();
        for (const wchar_t* text : {L"a", L"b", L"c"}) {
            CBasicLogLine line = Line(text);
            file->WriteLine(line, 0);
        }
        file->EndLineBatch();
        CBasicLogLine last = Line(L"last");
        file->WriteLine(last, 0);
        file->Close();
        EXPECT_EQ(3u, file->GetLostLineCount());
        ExpectConsistent(2);
        const ParsedLog log = ParseLog(ReadBytes(data));
        ASSERT_EQ(2u, log.records.size());
        EXPECT_EQ("last", log.records[1].message);
        std::remove(data.c_str());
        std::remove(index.c_str());
    }
}

TEST_F(LogBinFileTest, TheWriterThreadKeepsEveryLineInOrderPerThread)
{
    CLogBinFileAsyncPtr file(new CLogBinFileAsync);
    ASSERT_TRUE(file->Open(path, true, false).IsSuccess());
    EXPECT_TRUE(file->HasWriterThread());
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&file, t] {
            for (int i = 0; i < kLines; ++i) {
                CString text;
                text.Format(L"%d:%d", t, i);
                CBasicLogLine line = Line(text.GetString());
                file->Write(line, i % 100 == 0);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    file->Close();
    ExpectConsistent(kThreads * kLines);
    const ParsedLog log = ParseLog(ReadBytes(data));
    std::vector<int> next(kThreads, 0);
    for (const Record& r : log.records) {
        const int t = std::stoi(r.message.substr(0, r.message.find(':')));
        const int i = std::stoi(r.message.substr(r.message.find(':') + 1));
        ASSERT_EQ(next[static_cast<std::size_t>(t)], i);
        ++next[static_cast<std::size_t>(t)];
    }
}

}  // namespace
