// Ring files: melody texts with any line ends, a bad line ending the
// melody, files read for storing (a beeper file turned into UTF-16 first),
// and a melody ring that plays its notes on its own thread until stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "baselib/buffers/hextext.h"
#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "sharedcore/recording/ringfile.h"
#include "sharedcore/tests/recordingtest.h"

namespace {

std::vector<std::vector<int>> Notes(const CMelody& melody)
{
    std::vector<std::vector<int>> notes;
    for (INT_PTR i = 0; i < melody.GetSize(); ++i)
        notes.push_back({melody[i].m_nFrequency, melody[i].m_nDuration, melody[i].m_nPause});
    return notes;
}

}  // namespace

TEST(RingFile, MelodyTextsParseWithAnyLineEnds)
{
    const std::vector<std::vector<int>> two = {{440, 100, 50}, {880, 200, 0}};
    for (const wchar_t* text : {L"440 100 50\r\n880 200 0", L"440 100 50\n880 200 0\n", L"440 100 50\r880 200 0\r",
                                L"440 100 50\n\r880 200 0", L"\r\n\r\n440 100 50 extra\n\n880 200 0"}) {
        CMelody melody;
        LoadBeeperMelody(text, melody);
        EXPECT_EQ(two, Notes(melody)) << CStringA(text).GetString();
    }
    CMelody melody;
    LoadBeeperMelody(L"440 100 50\nnot a note\n880 200 0\n", melody);
    EXPECT_EQ((std::vector<std::vector<int>>{{440, 100, 50}}), Notes(melody));
    LoadBeeperMelody(L"", melody);
    EXPECT_EQ(0, melody.GetSize());
}

TEST(RingFile, LoadsFilesForStoring)
{
    qortest::TempFolder folder;
    boost::intrusive_ptr<CSmartBuffer> buffer;
    DWORD checksum = 0;
    EXPECT_EQ(CQorError(static_cast<LONG>(E_INVALIDARG)),
              LoadRingFile(static_cast<RING_FILE_TYPE>(2), CString(folder.Wide("none").c_str()), buffer, checksum));

    qortest::WriteAll(folder.Path() / "ring.wav", "RIFF....WAVEdata");
    ASSERT_TRUE(LoadRingFile(RING_FILE_WAVE, CString(folder.Wide("ring.wav").c_str()), buffer, checksum).IsSuccess());
    EXPECT_EQ(16, buffer->GetUsedSize());

    // An 8-bit beeper file becomes UTF-16 on disk; the buffer holds the text
    // after the mark, the checksum covers the converted file.
    const CString melodyPath(folder.Wide("tune.txt").c_str());
    qortest::WriteAll(folder.Path() / "tune.txt", "440 100 50\r\n");
    boost::intrusive_ptr<CSmartBuffer> text;
    ASSERT_TRUE(LoadRingFile(RING_FILE_MELODY, melodyPath, text, checksum).IsSuccess());
    const std::string onDisk = qortest::ReadAll(folder.Path() / "tune.txt");
    ASSERT_GE(onDisk.size(), 2u);
    EXPECT_EQ("\xFF\xFE", onDisk.substr(0, 2));
    EXPECT_EQ(static_cast<int>(onDisk.size()) - 2, text->GetUsedSize());
    DWORD crc = 0;
    ASSERT_TRUE(CUtils::ComputeFileCRC(melodyPath, crc));
    EXPECT_EQ(crc, checksum);
}

TEST(RingFile, AMelodyRingPlaysItsNotesUntilStopped)
{
    std::mutex lock;
    std::vector<int> played;
    CRingFileBuffer::SetBeeper([&](int frequency, int) {
        std::lock_guard guard(lock);
        played.push_back(frequency);
    });
    const std::wstring tune = L"300 1 1\r\n400 1 1\r\n";
    CString hex;
    Bin2String(reinterpret_cast<const BYTE*>(std::u16string(tune.begin(), tune.end()).data()),
               static_cast<int>(tune.size() * 2), hex);
    boost::intrusive_ptr<CRingFileBuffer> ring(new CRingFileBuffer);
    ring->UpdateContents(hex);
    ring->SetAsMelody();
    EXPECT_EQ((std::vector<std::vector<int>>{{300, 1, 1}, {400, 1, 1}}), Notes(ring->GetMelody()));
    ring->PlayRing();
    EXPECT_TRUE(ring->IsPlaying());
    ASSERT_TRUE(qortest::WaitFor([&] {
        std::lock_guard guard(lock);
        return played.size() >= 2;
    }));
    ring->StopPlayRing();
    EXPECT_FALSE(ring->IsPlaying());
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(300, played[0]);
        EXPECT_EQ(400, played[1]);
    }
    ring->StopPlayRing();  // idle: nothing happens
    CRingFileBuffer::SetBeeper(nullptr);

    boost::intrusive_ptr<CRingFileBuffer> silent(new CRingFileBuffer);
    silent->PlayRing();  // an empty wave buffer plays nothing
    EXPECT_FALSE(silent->IsPlaying());
}
