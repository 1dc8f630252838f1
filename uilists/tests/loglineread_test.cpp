// Log lines read back from files the suite's own log writers produced, and
// from hand-made records at the edges of the format.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logfileasync.h"
#include "corevalues/services/logbinfileasync.h"
#include "platform/textconv.h"
#include "uilists/widgets/loglineread.h"

namespace {

namespace fs = std::filesystem;

struct CTempFolder {
    CTempFolder()
    {
        char pattern[] = "/tmp/qor-loglines-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~CTempFolder() { fs::remove_all(path); }
    CString File(const char* name) const { return CString(platform::Utf8ToWide((path / name).string()).c_str()); }
    fs::path path;
};

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LogLineReadTest, TextLogOfTheTextWriterReadsBackField)
{
    CTempFolder folder;
    const CString path = folder.File("app.log");
    {
        CLogTextFileAsync writer;
        ASSERT_TRUE(writer.OpenLogFile(path, false, false).IsSuccess());
        writer.WriteLogLine(CBasicLogLine(L"Supervisor", L"Link", L"Connect", 4, L"Server refused the login"), 1);
        writer.WriteLogLine(CBasicLogLine(L"Supervisor", L"Link", L"Poll", 1, L"Polling every 30 s"), 1);
        writer.CloseLogFile();
    }
    std::string text;
    for (char c : ReadAll(folder.path / "app.log"))
        text.push_back(c);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);  // the file's byte-order mark
    std::vector<std::wstring> lines;
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(platform::Utf8ToWide(text.substr(from, nl - from)));
    ASSERT_GE(lines.size(), 2u);
    const std::wstring& first = lines[lines.size() - 2];

    CString separator;
    const CQorTime today = CQorTime::GetCurrentTime();
    CLogLineReadPtr line = CLogLineRead::ConstructLineReadFromText(7, first.c_str(), separator, today);
    ASSERT_TRUE(line);
    EXPECT_EQ(separator, L"\t");
    EXPECT_EQ(line->GetLineIndex(), 7u);
    EXPECT_EQ(line->GetLineLogLevel(), 4u);
    EXPECT_STREQ(line->GetLogSource(), L"Supervisor");
    EXPECT_STREQ(line->GetLogWriter(), L"");
    EXPECT_STREQ(line->GetFunction(), L"Connect");
    EXPECT_STREQ(line->GetMessageW(), L"Server refused the login");
    EXPECT_TRUE(line->IsLineValid());
    EXPECT_EQ(line->GetLineTime().GetDay(), today.GetDay());
    const int at = line->FindTextW(L"login", L"login", CLogLineRead::kFindForward | CLogLineRead::kFindWholeWord, 0);
    EXPECT_GT(at, 0);
    EXPECT_EQ(line->GetFormattedLine()[line->GetFormattedLineLen() - 1], L'\n');
}

TEST(LogLineReadTest, BinaryLogOfTheRecordWriterReadsBack)
{
    CTempFolder folder;
    const CString path = folder.File("app #2026_03_02.qorlog");
    {
        CLogBinFileAsync writer;
        ASSERT_TRUE(writer.Open(path, false, false).IsSuccess());
        writer.WriteLine(CBasicLogLine(L"Supervisor", L"Monitor", L"Refresh", 2, L"Queue Sales: 12 waiting"), 1);
        writer.WriteLine(CBasicLogLine(L"Supervisor", L"Monitor", L"Refresh", 1, std::wstring(6000, L'x').c_str()), 1);
        writer.Close();
    }
    const std::vector<char> bytes = ReadAll(folder.path / "app #2026_03_02.qorlog");
    ASSERT_GT(bytes.size(), 12u);
    std::vector<CLogLineReadPtr> lines;
    for (std::size_t at = 12; at + 2 <= bytes.size();) {
        const auto* p = reinterpret_cast<const BYTE*>(bytes.data() + at);
        const WORD length = static_cast<WORD>(p[0] | (p[1] << 8));
        ASSERT_GE(length, 2);
        lines.push_back(CLogLineRead::ConstructLineRead(static_cast<DWORD>(lines.size()), 0, p + 2,
                                                        static_cast<WORD>(length - 2), 4, 65001, 0));
        at += length;
    }
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines[0]);
    EXPECT_STREQ(lines[0]->GetLogWriter(), L"Supervisor");
    EXPECT_STREQ(lines[0]->GetLogSource(), L"Monitor");
    EXPECT_STREQ(lines[0]->GetFunction(), L"Refresh");
    EXPECT_STREQ(lines[0]->GetMessageW(), L"Queue Sales: 12 waiting");
    EXPECT_EQ(lines[0]->GetLineLogLevel(), 2u);
    EXPECT_NE(lines[0]->GetWriterThreadID(), 0u);
    EXPECT_TRUE(lines[0]->IsLineValid());
    ASSERT_TRUE(lines[1]);
    EXPECT_LE(std::wcslen(lines[1]->GetMessageW()), 5118u);
}

std::vector<BYTE> Record(int version, const std::string& message, std::int64_t time = 1772450000)
{
    std::vector<BYTE> r(8);
    std::memcpy(r.data(), &time, 8);
    auto dword = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            r.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    auto text = [&](const std::string& s) {
        r.push_back(static_cast<BYTE>(s.size()));
        r.push_back(static_cast<BYTE>(s.size() >> 8));
        r.insert(r.end(), s.begin(), s.end());
    };
    dword(1234);
    if (version >= 2)
        dword(77);
    text("W");
    text("S");
    text("F");
    dword(8);
    text(message);
    return r;
}

TEST(LogLineReadTest, RecordsAtTheEdgesOfTheFormat)
{
    std::vector<BYTE> v1 = Record(1, "old");
    CLogLineReadPtr old = CLogLineRead::ConstructLineRead(0, 0, v1.data(), static_cast<WORD>(v1.size()), 1, 65001, 0);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetWriterThreadID(), 0u);
    EXPECT_STREQ(old->GetLogWriter(), L"W");
    EXPECT_STREQ(old->GetMessageW(), L"old");

    // Every cut of a record short of its end gives no line.
    const std::vector<BYTE> v4 = Record(4, "message");
    for (std::size_t n = 0; n < v4.size(); ++n)
        EXPECT_FALSE(CLogLineRead::ConstructLineRead(0, 0, v4.data(), static_cast<WORD>(n), 4, 65001, 0)) << n;
    std::vector<BYTE> lying = v4;
    lying[lying.size() - 8] = 0xFF;  // the message length points past the end
    EXPECT_FALSE(CLogLineRead::ConstructLineRead(0, 0, lying.data(), static_cast<WORD>(lying.size()), 4, 65001, 0));

    const std::vector<BYTE> early = Record(4, "from 2003", 1060000000);
    CLogLineReadPtr line =
        CLogLineRead::ConstructLineRead(0, 0, early.data(), static_cast<WORD>(early.size()), 4, 65001, 0);
    ASSERT_TRUE(line);
    EXPECT_STREQ(line->GetFormattedLine(), L"from 2003\n");
}

TEST(LogLineReadTest, TextLinesWithFewFieldsAndWholeWordSearch)
{
    CString separator = L"\t";
    const CQorTime day(2026, 3, 2, 0, 0, 0);
    CLogLineReadPtr line = CLogLineRead::ConstructLineReadFromText(0, L"10:15:30\t99\t1\trest of it", separator, day);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetTick(), 99u);
    EXPECT_EQ(line->GetLineLogLevel(), 1u);
    EXPECT_STREQ(line->GetMessageW(), L"rest of it");
    EXPECT_EQ(line->GetLineTime().GetHour(), 10);
    EXPECT_EQ(line->GetLineTime().GetSecond(), 30);

    CLogLineReadPtr plain = CLogLineRead::ConstructLineReadFromText(0, L"no separator here", separator, day);
    EXPECT_FALSE(plain->IsLineValid());
    EXPECT_STREQ(plain->GetFormattedLine(), L"no separator here\n");

    CString none;
    CLogLineReadPtr words = CLogLineRead::ConstructLineReadFromText(0, L"xerror error", none, day);
    EXPECT_EQ(none, L"");
    const DWORD forwardWord = CLogLineRead::kFindForward | CLogLineRead::kFindWholeWord;
    // Line of the day: formatted with time and fields; "error" as a word is
    // the second occurrence, the first is inside "xerror".
    const CString formatted = words->GetFormattedLine();
    EXPECT_EQ(words->FindTextW(L"error", L"error", forwardWord, 0), formatted.Find(L" error") + 1);
    EXPECT_EQ(words->FindTextW(L"ERROR", L"error", CLogLineRead::kFindForward, 0), formatted.Find(L"error"));
    EXPECT_EQ(words->FindTextW(L"ERROR", L"error", CLogLineRead::kFindForward | CLogLineRead::kFindMatchCase, 0),
              -1);
    EXPECT_EQ(words->FindTextW(L"error", L"error", CLogLineRead::kFindWholeWord, words->GetFormattedLineLen()),
              formatted.Find(L" error") + 1);
}

}  // namespace
