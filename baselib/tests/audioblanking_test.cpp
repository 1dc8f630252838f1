#include "baselib/audio/audioblanking.h"

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/winerror.h"

using namespace qortest;

namespace {

CDTMFPositionArray Ranges(std::initializer_list<std::pair<int, int>> list)
{
    CDTMFPositionArray ranges;
    for (const auto& [start, size] : list)
        ranges.Add(CDTMFPosition('1', start, size));
    return ranges;
}

PCMWAVEFORMAT Format(WORD tag, WORD channels, WORD bits)
{
    return PCMWAVEFORMAT{{tag, channels, 8000, 0, static_cast<WORD>(channels * bits / 8)}, bits};
}

}  // namespace

TEST(AudioBlankingTest, EightBitRangesFollowEachOther)
{
    std::vector<BYTE> data(400, 0x11);
    ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(data.data(), 400, Ranges({{100, 50}, {120, 100}}), Format(1, 1, 8),
                                                      RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(data[static_cast<std::size_t>(i)], (i >= 100 && i <= 219) ? 0x80 : 0x11) << i;
}

TEST(AudioBlankingTest, SilenceValuePerFormat)
{
    struct Row {
        WORD tag, bits;
        BYTE silence;
    } rows[] = {{1, 8, 0x80}, {6, 8, 0xD5}, {7, 8, 0xFF}};
    for (const Row& r : rows) {
        std::vector<BYTE> data(50, 0x11);
        ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(data.data(), 50, Ranges({{10, 5}}), Format(r.tag, 1, r.bits),
                                                          RECORDING_CHANNEL_FIRST)
                        .IsSuccess());
        EXPECT_EQ(data[9], 0x11);
        EXPECT_EQ(data[10], r.silence);
        EXPECT_EQ(data[14], r.silence);
        EXPECT_EQ(data[15], 0x11);
    }
    std::vector<BYTE> data(50, 0x11);
    EXPECT_EQ(ProcessAudioBufferSilenceSampleRanges(data.data(), 50, Ranges({{10, 5}}), Format(2, 1, 4),
                                                    RECORDING_CHANNEL_FIRST)
                  .GetCode(),
              E_NOTIMPL);
    EXPECT_EQ(ProcessAudioBufferSilenceSampleRanges(data.data(), 50, Ranges({{10, 5}}), Format(1, 1, 12),
                                                    RECORDING_CHANNEL_FIRST)
                  .GetCode(),
              E_NOTIMPL);
    EXPECT_EQ(data, std::vector<BYTE>(50, 0x11));
}

TEST(AudioBlankingTest, StereoBlanksOneChannelOnly)
{
    for (RECORDING_CHANNEL channel : {RECORDING_CHANNEL_FIRST, RECORDING_CHANNEL_SECOND}) {
        std::vector<std::int16_t> samples(200, 999);
        ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(reinterpret_cast<BYTE*>(samples.data()), 400,
                                                          Ranges({{10, 20}}), Format(1, 2, 16), channel)
                        .IsSuccess());
        for (int i = 0; i < 200; ++i) {
            const bool inRange = i / 2 >= 10 && i / 2 < 30;
            const bool chosen = (i % 2 == 1) == (channel == RECORDING_CHANNEL_SECOND);
            EXPECT_EQ(samples[static_cast<std::size_t>(i)], inRange && chosen ? 0 : 999) << i;
        }
    }
}

TEST(AudioBlankingTest, RangesAreCutAtTheEnd)
{
    std::vector<BYTE> data(100, 0x11);
    ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(data.data(), 100, Ranges({{90, 50}, {95, 2}}), Format(1, 1, 8),
                                                      RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    EXPECT_EQ(data[89], 0x11);
    EXPECT_EQ(data[90], 0x80);
    EXPECT_EQ(data[99], 0x80);
    // A range that ends before the last frame leaves it alone.
    std::vector<BYTE> other(100, 0x11);
    ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(other.data(), 100, Ranges({{50, 49}}), Format(1, 1, 8),
                                                      RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    EXPECT_EQ(other[98], 0x80);
    EXPECT_EQ(other[99], 0x11);
    // Empty ranges and a range of size 0 change nothing.
    ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(other.data(), 100, Ranges({{10, 0}}), Format(1, 1, 8),
                                                      RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    EXPECT_EQ(other[10], 0x11);
}

TEST(AudioBlankingTest, VoxPattern)
{
    std::vector<BYTE> data(80, 0x11);
    ASSERT_TRUE(ProcessAudioBufferSilenceSampleRanges(data.data(), 80, Ranges({{101, 10}, {150, 1000}}), GetVOX_8000(),
                                                      RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    EXPECT_EQ(data[49], 0x11);
    const BYTE expected[] = {0x80, 0x08, 0x80, 0x08, 0x80, 0x08};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(data[static_cast<std::size_t>(50 + i)], expected[i]);
    EXPECT_EQ(data[56], 0x11);
    EXPECT_EQ(data[75], 0x80);
    EXPECT_EQ(data[78], 0x08);
    EXPECT_EQ(data[79], 0x80);
}

TEST(AudioBlankingTest, Files)
{
    TempFolder dir;
    // A-law without header.
    WriteAll(dir.Path() / "a.raw", std::string(100, '\x11'));
    ASSERT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("a.raw").c_str(), Ranges({{20, 10}}), GetWAV_ALAW_8000_MONO(),
                                                    RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    std::string bytes = ReadAll(dir.Path() / "a.raw");
    EXPECT_EQ(bytes.substr(20, 10), std::string(10, '\xD5'));
    EXPECT_EQ(bytes[19], '\x11');
    EXPECT_EQ(bytes[30], '\x11');

    // A stereo WAV: the header is skipped, only the second channel blanked,
    // and bytes after the data chunk stay.
    std::string image = WavImage(1, 2, 8000, 16, Bytes16(std::vector<std::int16_t>(100, 77))) + "TAIL";
    WriteAll(dir.Path() / "s.wav", image);
    ASSERT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("s.wav").c_str(), Ranges({{40, 100}}), GetVOX_8000(),
                                                    RECORDING_CHANNEL_SECOND)
                    .IsSuccess());
    bytes = ReadAll(dir.Path() / "s.wav");
    ASSERT_EQ(bytes.size(), image.size());
    EXPECT_EQ(bytes.substr(0, 44), image.substr(0, 44));
    EXPECT_EQ(S16(bytes, 44 + 4 * 40), 77);
    EXPECT_EQ(S16(bytes, 46 + 4 * 40), 0);
    EXPECT_EQ(S16(bytes, 46 + 4 * 49), 0);
    EXPECT_EQ(S16(bytes, 46 + 4 * 39), 77);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "TAIL");

    // A header that gives no frame size is refused.
    std::string broken = WavImage(1, 2, 8000, 16, std::string(40, '\x11'));
    broken[32] = 0;
    WriteAll(dir.Path() / "b.wav", broken);
    EXPECT_EQ(ProcessAudioFileSilenceSampleRanges(dir.Wide("b.wav").c_str(), Ranges({{1, 2}}), GetVOX_8000(),
                                                  RECORDING_CHANNEL_FIRST)
                  .GetCode(),
              static_cast<LONG>(0x8007000D));
    EXPECT_EQ(ReadAll(dir.Path() / "b.wav"), broken);

    EXPECT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("missing.wav").c_str(), Ranges({}), GetVOX_8000(),
                                                    RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    EXPECT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("missing.wav").c_str(), Ranges({{1, 2}}), GetVOX_8000(),
                                                    RECORDING_CHANNEL_FIRST)
                    .IsFailed());
    // An empty file cannot be mapped and has nothing to blank.
    WriteAll(dir.Path() / "empty.raw", "");
    EXPECT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("empty.raw").c_str(), Ranges({{1, 2}}),
                                                    GetWAV_PCM8_8000_MONO(), RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
}

// Tones found by the detector and blanked are gone on a second detection.
TEST(AudioBlankingTest, DetectBlankDetect)
{
    TempFolder dir;
    std::vector<std::int16_t> samples(8000, 0);
    const auto tone = Tone(852, 1477, 7000, 800);
    std::copy(tone.begin(), tone.end(), samples.begin() + 3000);
    for (std::size_t i = 0; i < samples.size(); i += 7)
        samples[i] = static_cast<std::int16_t>(samples[i] + 50);
    WriteAll(dir.Path() / "t.wav", WavImage(1, 1, 8000, 16, Bytes16(samples)));
    CDTMFPositionArray positions;
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("t.wav").c_str(), GetWAV_PCM16_8000_MONO(), positions).IsSuccess());
    ASSERT_EQ(positions.GetSize(), 1);
    EXPECT_EQ(positions[0].GetDTMF(), '9');
    ASSERT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("t.wav").c_str(), positions, GetWAV_PCM16_8000_MONO(),
                                                    RECORDING_CHANNEL_FIRST)
                    .IsSuccess());
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("t.wav").c_str(), GetWAV_PCM16_8000_MONO(), positions).IsSuccess());
    EXPECT_EQ(positions.GetSize(), 0);
    const auto after = Samples16(ReadAll(dir.Path() / "t.wav"), 44);
    EXPECT_EQ(after[0], samples[0]);
    EXPECT_EQ(after[3400], 0);
}

// A tone pair made by sox's synthesizer is found; in a stereo copy the second
// channel is blanked and only the first still holds the digit.
TEST(AudioBlankingTest, SoxSynthesizedTonesInOneChannel)
{
    TempFolder dir;
    const auto mono = (dir.Path() / "five.wav").string();
    // Two channels of one sine each, mixed into one.
    const ProgramResult synth =
        RunProgram({"sox", "-r", "8000", "-c", "2", "-n", "-b", "16", "-c", "1", mono, "synth", "0.2", "sine", "770",
                    "sine", "1336", "remix", "1,2", "vol", "0.4", "pad", "0.3", "0.3"});
    ASSERT_EQ(synth.exitCode, 0) << synth.output;
    CDTMFPositionArray positions;
    ASSERT_TRUE(GoertzelDetectDTMFInFile(dir.Wide("five.wav").c_str(), GetWAV_PCM16_8000_MONO(), positions).IsSuccess());
    ASSERT_EQ(positions.GetSize(), 1);
    EXPECT_EQ(positions[0].GetDTMF(), '5');
    EXPECT_NEAR(positions[0].GetStartPosition(), 2400, 2 * 102);
    EXPECT_NEAR(positions[0].GetSizeInSamples(), 1600, 4 * 102);

    // The same tone in both channels of a 16-bit stereo file: blank the
    // second channel only, then each channel on its own.
    const auto stereo = (dir.Path() / "stereo.wav").string();
    ASSERT_EQ(RunProgram({"sox", mono, "-c", "2", stereo}).exitCode, 0);
    ASSERT_TRUE(ProcessAudioFileSilenceSampleRanges(dir.Wide("stereo.wav").c_str(), positions, GetWAV_PCM16_8000_MONO(),
                                                    RECORDING_CHANNEL_SECOND)
                    .IsSuccess());
    for (const char* channel : {"1", "2"}) {
        const auto one = (dir.Path() / (std::string("ch") + channel + ".wav")).string();
        ASSERT_EQ(RunProgram({"sox", stereo, one, "remix", channel}).exitCode, 0);
        ASSERT_TRUE(GoertzelDetectDTMFInFile(platform::Utf8ToWide(one).c_str(), GetWAV_PCM16_8000_MONO(), positions)
                        .IsSuccess());
        EXPECT_EQ(positions.GetSize(), channel[0] == '1' ? 1 : 0) << "channel " << channel;
    }
}
