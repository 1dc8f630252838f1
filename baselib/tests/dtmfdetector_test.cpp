#include "baselib/audio/dtmfdetector.h"

#include <gtest/gtest.h>

#include <random>

#include "audio_test_util.h"
#include "baselib/audio/qoraudioutils.h"

using namespace qortest;

namespace {

constexpr double kRows[4] = {697, 770, 852, 941};
constexpr double kColumns[4] = {1209, 1336, 1477, 1633};
const char* const kKeys = "123A456B789C*0#D";

struct KeyTone {
    double row, column;
};
KeyTone ToneOf(char key)
{
    const int i = static_cast<int>(std::string(kKeys).find(key));
    return {kRows[i / 4], kColumns[i % 4]};
}

// Blocks of 102 samples: tone `key` in the blocks listed, silence elsewhere.
std::vector<std::int16_t> Blocks(int count, const std::vector<std::pair<int, char>>& tones)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count) * 102, 0);
    for (const auto& [block, key] : tones) {
        const KeyTone t = ToneOf(key);
        const auto tone = Tone(t.row, t.column, 8000, 102, 8000, block * 102);
        std::copy(tone.begin(), tone.end(), samples.begin() + block * 102);
    }
    return samples;
}

std::vector<CDTMFPosition> Detect(const std::vector<std::int16_t>& samples)
{
    CDTMFPositionArray positions;
    EXPECT_TRUE(GoertzelDetectDTMFIn16bit8KhzBuffer(samples.data(), static_cast<int>(samples.size()), positions).IsSuccess());
    std::vector<CDTMFPosition> list;
    for (INT_PTR i = 0; i < positions.GetSize(); ++i)
        list.push_back(positions[i]);
    return list;
}

char JudgeOne(const std::vector<std::int16_t>& block)
{
    CGoertzelBlockDetector detector;
    return detector.JudgeBlock(block.data());
}

}  // namespace

TEST(DtmfBlockTest, EveryKeyAndNonTones)
{
    for (const char* k = kKeys; *k; ++k) {
        const KeyTone t = ToneOf(*k);
        for (int offset : {0, 37}) {
            EXPECT_EQ(JudgeOne(Tone(t.row, t.column, 8000, 102, 8000, offset)), *k) << *k << " at " << offset;
            EXPECT_EQ(JudgeOne(Tone(t.row, t.column, 2000, 102, 8000, offset)), *k) << *k << " quiet";
        }
    }
    EXPECT_EQ(JudgeOne(std::vector<std::int16_t>(102, 0)), ' ');
    EXPECT_EQ(JudgeOne(Tone(770, 0, 8000, 102)), ' ');
    // Below the energy gate (mean magnitude under 328).
    EXPECT_EQ(JudgeOne(Tone(770, 1336, 200, 102)), ' ');
    // A column far weaker than its row is no digit.
    auto weakColumn = Tone(770, 0, 8000, 102);
    const auto column = Tone(1336, 0, 3000, 102);
    for (std::size_t i = 0; i < 102; ++i)
        weakColumn[i] = static_cast<std::int16_t>(weakColumn[i] + column[i]);
    EXPECT_EQ(JudgeOne(weakColumn), ' ');
    // Speech-like noise gives nothing.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 4000);
    std::vector<std::int16_t> white(102 * 200);
    for (auto& s : white)
        s = static_cast<std::int16_t>(std::clamp(noise(random), -32768.0, 32767.0));
    EXPECT_TRUE(Detect(white).empty());
}

TEST(DtmfMergeTest, RangesFromBlocks)
{
    auto ranges = Detect(Blocks(22, {{10, '7'}, {11, '7'}, {12, '7'}, {20, '#'}, {21, '#'}}));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].GetStartPosition(), 918);
    EXPECT_EQ(ranges[0].GetSizeInSamples(), 510);
    EXPECT_EQ(ranges[0].GetDTMF(), '7');
    EXPECT_EQ(ranges[1].GetStartPosition(), 1938);
    EXPECT_EQ(ranges[1].GetSizeInSamples(), 306);
    EXPECT_EQ(ranges[1].GetDTMF(), '#');
    EXPECT_EQ(ranges[1].GetEndPosition(), 2243);
    EXPECT_EQ(ranges[0].GetSizeInMs(8000), 63u);

    ranges = Detect(Blocks(3, {{0, '5'}}));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].GetStartPosition(), 0);
    EXPECT_EQ(ranges[0].GetSizeInSamples(), 102);

    ranges = Detect(Blocks(8, {{5, '1'}, {6, '4'}}));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].GetDTMF(), '1');
    EXPECT_TRUE(Detect({}).empty());
}

TEST(DtmfMergeTest, PartialBlocksWaitForMoreSamples)
{
    const KeyTone t = ToneOf('9');
    const auto tone = Tone(t.row, t.column, 8000, 306);
    C16bit8KhzDTMFDetector detector;
    detector.KeepDetecting(tone.data(), 250);
    EXPECT_EQ(detector.GetFrames().GetSize(), 2);
    detector.KeepDetecting(tone.data() + 250, 56);
    EXPECT_EQ(detector.GetFrames().GetSize(), 3);
    EXPECT_EQ(detector.GetFrames()[2].m_block, 2);
    detector.Reset();
    EXPECT_EQ(detector.GetFrames().GetSize(), 0);
    detector.KeepDetecting(tone.data(), 102);
    EXPECT_EQ(detector.GetFrames()[0].m_block, 0);
}

// A dialled sequence of every key, 60 ms tones with 60 ms pauses: each key
// is found once, in order, within two blocks of where it was sent.
TEST(DtmfMergeTest, DialledSequence)
{
    std::vector<std::int16_t> samples(4000, 0);
    std::vector<int> starts;
    for (const char* k = kKeys; *k; ++k) {
        starts.push_back(static_cast<int>(samples.size()));
        const KeyTone t = ToneOf(*k);
        const auto tone = Tone(t.row, t.column, 6000, 480);
        samples.insert(samples.end(), tone.begin(), tone.end());
        samples.insert(samples.end(), 480, 0);
    }
    const auto ranges = Detect(samples);
    ASSERT_EQ(ranges.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ranges[static_cast<std::size_t>(i)].GetDTMF(), kKeys[i]);
        EXPECT_NEAR(ranges[static_cast<std::size_t>(i)].GetStartPosition(), starts[static_cast<std::size_t>(i)], 2 * 102);
        EXPECT_NEAR(ranges[static_cast<std::size_t>(i)].GetEndPosition(), starts[static_cast<std::size_t>(i)] + 480, 2 * 102);
    }
}

TEST(DtmfFileTest, DirectAndThroughSox)
{
    TempFolder dir;
    const auto samples = Blocks(30, {{10, '3'}, {11, '3'}, {12, '3'}, {13, '3'}, {25, 'D'}, {26, 'D'}});
    WriteAll(dir.Path() / "call.wav", WavImage(1, 1, 8000, 16, Bytes16(samples)));
    CDTMFPositionArray positions;
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("call.wav").c_str(), GetWAV_PCM16_8000_MONO(), positions).IsSuccess());
    ASSERT_EQ(positions.GetSize(), 2);
    EXPECT_EQ(positions[0].GetStartPosition(), 918);
    EXPECT_EQ(positions[1].GetDTMF(), 'D');

    // Raw 16-bit samples without header.
    WriteAll(dir.Path() / "call.raw", Bytes16(samples));
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("call.raw").c_str(), GetWAV_PCM16_8000_MONO(), positions).IsSuccess());
    EXPECT_EQ(positions.GetSize(), 2);

    // Other formats go through sox; the temporary file does not stay.
    const ProgramResult toStereo = RunProgram({"sox", (dir.Path() / "call.wav").string(), "-b", "8", "-c", "2",
                                               (dir.Path() / "stereo8.wav").string()});
    ASSERT_EQ(toStereo.exitCode, 0) << toStereo.output;
    const ProgramResult toVox = RunProgram({"sox", (dir.Path() / "call.wav").string(), "-t", "vox", "-e", "oki-adpcm",
                                            (dir.Path() / "call.vox").string()});
    ASSERT_EQ(toVox.exitCode, 0) << toVox.output;
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("stereo8.wav").c_str(), GetWAV_PCM16_8000_MONO(), positions).IsSuccess());
    ASSERT_EQ(positions.GetSize(), 2);
    EXPECT_EQ(positions[0].GetDTMF(), '3');
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("call.vox").c_str(), GetVOX_8000(), positions).IsSuccess());
    ASSERT_EQ(positions.GetSize(), 2);
    EXPECT_EQ(positions[1].GetDTMF(), 'D');
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 4);

    // Without sox the converter's text is the error.
    fs::create_directories(dir.Path() / "nosox");
    const CString saved = CQorAudioUtils::GetSOXFolder();
    CQorAudioUtils::SetSOXFolder(dir.Wide("nosox").c_str());
    const CQorError error = GoertzelDetectDTMFInFile(dir.Wide("call.vox").c_str(), GetVOX_8000(), positions);
    CQorAudioUtils::SetSOXFolder(saved);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_NE(error.GetDisplayName().Find(L"NOT FOUND"), -1);
    EXPECT_EQ(positions.GetSize(), 0);

    EXPECT_EQ(GoertzelDetectDTMFInFile(dir.Wide("none.wav").c_str(), GetWAV_PCM16_8000_MONO(), positions).GetCode(),
              static_cast<LONG>(0x8007001E));
}
