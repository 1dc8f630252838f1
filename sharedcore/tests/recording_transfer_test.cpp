// Recorded files streamed by the server as one joined stream: split into
// the destination folder (VOX converted to WAV, times stamped, existing
// files replaced), hostile descriptors refused whole, and streams whose
// sizes do not add up leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "baselib/sysinfo/separators.h"
#include "testsupport/files.h"
#include "platform/textconv.h"
#include "sharedcore/recording/saverectodisk.h"

namespace fs = std::filesystem;

namespace {

CString Wide(const fs::path& path) { return CString(platform::Utf8ToWide(path.string()).c_str()); }

struct File {
    std::string name;
    std::string bytes;
    long long time;
};

CString Descriptors(const std::vector<File>& files)
{
    CString text;
    for (const File& f : files) {
        if (!text.IsEmpty())
            text += GetSeparator1W();
        CString part;
        part.Format(L"%s%s%d%s%lld", CString(platform::Utf8ToWide(f.name).c_str()).GetString(),
                    GetSeparator1W().GetString(), static_cast<int>(f.bytes.size()), GetSeparator1W().GetString(),
                    f.time);
        text += part;
    }
    return text;
}

// Feeds the joined stream in chunks of uneven sizes.
bool Feed(CSaveRecToDisk& transfer, const std::string& stream)
{
    std::size_t at = 0;
    for (std::size_t step = 1; at < stream.size(); step = step * 3 % 7919 + 1) {
        const std::size_t n = std::min(step, stream.size() - at);
        if (!transfer.AddChunk(reinterpret_cast<const BYTE*>(stream.data() + at), static_cast<int>(n)))
            return false;
        at += n;
    }
    return true;
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(SaveRecToDisk, SplitsTheStreamIntoFilesConvertsVoxAndStampsTimes)
{
    qortest::TempFolder folder;
    const fs::path out = folder.Path() / "out";
    fs::create_directories(out);
    qortest::WriteAll(out / "b.wav", "old content");  // replaced
    const long long time = 133000000000000000LL;  // a FILETIME in 2022
    const std::vector<File> files = {
        {"a.VOX", std::string(4000, '\x11'), time},
        {"b.wav", "second file", time + 10000000},
        {"noext", "third", time},
        {"empty.wav", "", time},
    };
    std::string stream;
    for (const File& f : files)
        stream += f.bytes;
    CStringArray requested;
    boost::intrusive_ptr<CSaveRecToDisk> transfer(new CSaveRecToDisk(requested, 77, CString()));
    EXPECT_TRUE(transfer->IsTheSame(77));
    ASSERT_TRUE(transfer->Init(Descriptors(files), static_cast<DWORD>(stream.size())));
    ASSERT_TRUE(Feed(*transfer, stream));
    EXPECT_EQ(stream.size(), transfer->GetCurrentTransferred());
    CStringArray saved;
    ASSERT_TRUE(transfer->EndTransfer(Wide(out), saved, nullptr));
    ASSERT_EQ(4, saved.GetSize());
    EXPECT_EQ(Wide(out / "a.wav"), saved[0]);
    EXPECT_EQ((std::set<std::string>{"a.wav", "b.wav", "noext", "empty.wav"}), Names(out));
    EXPECT_EQ("second file", qortest::ReadAll(out / "b.wav"));
    EXPECT_EQ("third", qortest::ReadAll(out / "noext"));
    EXPECT_EQ(0u, fs::file_size(out / "empty.wav"));
    const std::string wav = qortest::ReadAll(out / "a.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ("RIFF", wav.substr(0, 4));
    // 4000 VOX bytes are 8000 samples of 16 bits.
    EXPECT_EQ(16000u + 44u, wav.size());
    // FILETIME 133000000000000000 is 1655526400 s after 1970; b.wav is 1 s later.
    const auto stamped = fs::last_write_time(out / "b.wav");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(stamped).time_since_epoch())
                             .count();
    EXPECT_EQ(1655526401, seconds);
}

TEST(SaveRecToDisk, RefusesDescriptorsThatNameAnythingButOneFile)
{
    qortest::TempFolder folder;
    for (const std::vector<File>& files : std::vector<std::vector<File>>{
             {{"../escape.wav", "x", 0}},
             {{"sub/a.wav", "x", 0}},
             {{"sub\\a.wav", "x", 0}},
             {{"C:a.wav", "x", 0}},
             {{"/etc/passwd", "x", 0}},
             {{"..", "x", 0}},
             {{"good.wav", "x", 0}, {"", "y", 0}},
         }) {
        CStringArray requested;
        CSaveRecToDisk transfer(requested, 1, CString());
        EXPECT_FALSE(transfer.Init(Descriptors(files), 1)) << files.back().name;
        EXPECT_EQ(0, transfer.GetDescriptors().GetSize());
    }
    const CString sep = GetSeparator1W();
    for (const CString& text : {CString(L"a.wav") + sep + L"-5" + sep + L"0", CString(L"a.wav") + sep + L"x" + sep + L"0",
                                CString(L"a.wav") + sep + L"1" + sep + L"0" + sep + L"b.wav"}) {
        CStringArray requested;
        CSaveRecToDisk transfer(requested, 1, CString());
        EXPECT_FALSE(transfer.Init(text, 1)) << CStringA(text).GetString();
    }
}

TEST(SaveRecToDisk, SizesThatDoNotAddUpLeaveNoPiecesAndEmptyListsSaveNothing)
{
    qortest::TempFolder folder;
    const fs::path out = folder.Path() / "out";
    fs::create_directories(out);
    CStringArray requested;
    CStringArray saved;

    // More announced than arrived: the split fails and leaves nothing.
    boost::intrusive_ptr<CSaveRecToDisk> longer(new CSaveRecToDisk(requested, 1, CString()));
    ASSERT_TRUE(longer->Init(Descriptors({{"a.wav", "12345", 0}, {"b.wav", "678", 0}}), 8));
    ASSERT_TRUE(Feed(*longer, "1234567"));
    EXPECT_FALSE(longer->EndTransfer(Wide(out), saved, nullptr));
    EXPECT_TRUE(Names(out).empty());

    // Less announced than arrived: the rest is dropped.
    boost::intrusive_ptr<CSaveRecToDisk> shorter(new CSaveRecToDisk(requested, 2, CString()));
    ASSERT_TRUE(shorter->Init(Descriptors({{"a.wav", "12", 0}}), 5));
    ASSERT_TRUE(Feed(*shorter, "12345"));
    ASSERT_TRUE(shorter->EndTransfer(Wide(out), saved, nullptr));
    EXPECT_EQ("12", qortest::ReadAll(out / "a.wav"));

    boost::intrusive_ptr<CSaveRecToDisk> empty(new CSaveRecToDisk(requested, 3, CString()));
    ASSERT_TRUE(empty->Init(CString(), 0));
    EXPECT_TRUE(empty->EndTransfer(Wide(out), saved, nullptr));
    EXPECT_EQ(0, saved.GetSize());

    // Chunks before Init, and an end without one, fail.
    CSaveRecToDisk idle(requested, 4, CString());
    const BYTE byte = 1;
    EXPECT_FALSE(idle.AddChunk(&byte, 1));
    EXPECT_FALSE(idle.EndTransfer(Wide(out), saved, nullptr));
}

TEST(SaveRecToDisk, AThousandFilesArriveWhole)
{
    qortest::TempFolder folder;
    const fs::path out = folder.Path() / "out";
    fs::create_directories(out);
    std::vector<File> files;
    std::string stream;
    for (int i = 0; i < 1000; ++i) {
        File f{"rec" + std::to_string(i) + ".wav", std::string(static_cast<std::size_t>(i % 97) * 13, static_cast<char>(i)),
               133000000000000000LL + i};
        stream += f.bytes;
        files.push_back(std::move(f));
    }
    CStringArray requested;
    boost::intrusive_ptr<CSaveRecToDisk> transfer(new CSaveRecToDisk(requested, 9, CString()));
    ASSERT_TRUE(transfer->Init(Descriptors(files), static_cast<DWORD>(stream.size())));
    ASSERT_TRUE(Feed(*transfer, stream));
    CStringArray saved;
    ASSERT_TRUE(transfer->EndTransfer(Wide(out), saved, nullptr));
    ASSERT_EQ(1000, saved.GetSize());
    EXPECT_EQ(1000u, Names(out).size());
    for (const File& f : files)
        ASSERT_EQ(f.bytes, qortest::ReadAll(out / f.name)) << f.name;
}
