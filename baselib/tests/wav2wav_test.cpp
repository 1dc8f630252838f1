#include "baselib/audio/wav2wav.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"

using namespace qortest;

namespace {

class Wav2WavTest : public ::testing::Test
{
protected:
    std::wstring Put(const std::string& name, const std::string& bytes)
    {
        WriteAll(m_dir.Path() / name, bytes);
        return m_dir.Wide(name);
    }
    std::string Get(const std::string& name) { return ReadAll(m_dir.Path() / name); }
    std::wstring W(const std::string& name) { return m_dir.Wide(name); }
    bool Exists(const std::string& name) { return fs::exists(m_dir.Path() / name); }

    TempFolder m_dir;
    CWav2Wav m_converter;
};

}  // namespace

TEST(VoxAdpcmTest, StepTableAndSilence)
{
    EXPECT_EQ(qoraudio::RateStep(1, 0), 1333333u);
    EXPECT_EQ(qoraudio::RateStep(1, 2), 725623u);
    EXPECT_EQ(qoraudio::RateStep(8, 1), 5512500u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(qoraudio::RateStep(i, i), 1000000u);
    // Encoding silence: codes 0, 8, 0, 8 ...; the prediction swings 2, 0 and
    // the index stays 0.
    qoraudio::CVoxAdpcmState encoder;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(encoder.Encode(0), i % 2 == 0 ? 0 : 8);
        EXPECT_EQ(encoder.last, i % 2 == 0 ? 2 : 0);
        EXPECT_EQ(encoder.index, 0);
    }
    // Clamping at both ends of the 12-bit range and the index table.
    qoraudio::CVoxAdpcmState decoder;
    for (int i = 0; i < 200; ++i)
        decoder.Decode(7);
    EXPECT_EQ(decoder.last, 2047);
    EXPECT_EQ(decoder.index, 48);
    for (int i = 0; i < 200; ++i)
        decoder.Decode(15);
    EXPECT_EQ(decoder.last, -2048);
}

TEST_F(Wav2WavTest, StereoToMonoResampledPicksTheFrameAtOrBefore)
{
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 4410; ++i) {
        frames.push_back(static_cast<std::int16_t>(i * 7 - 15000));
        frames.push_back(static_cast<std::int16_t>(-i * 3 + 101));
    }
    const auto src = Put("in.wav", WavImage(1, 2, 44100, 16, Bytes16(frames)));
    ASSERT_TRUE(m_converter.Convert(src.c_str(), W("out.wav").c_str(), 16, 1, 8000)) << m_converter.GetLastErrorText().GetString();
    const std::string out = Get("out.wav");
    ASSERT_EQ(out.size(), 44u + 2 * 800);
    EXPECT_EQ(Le32(out, 40), 1600u);
    EXPECT_EQ(Le32(out, 4), 1636u);
    for (int k : {0, 1, 2, 333, 798}) {
        const int f = static_cast<int>(std::floor(k * 5.5125));
        const int mean = (frames[2 * f] + frames[2 * f + 1]) / 2;
        EXPECT_EQ(S16(out, 44 + 2 * k), mean) << k;
    }
}

TEST_F(Wav2WavTest, SampleFormatConversions)
{
    const auto src = Put("in8.wav", WavImage(1, 1, 8000, 8, std::string("\x00\x80\xff", 3)));
    ASSERT_TRUE(m_converter.Convert(src.c_str(), W("o16.wav").c_str(), 16, 1, 8000));
    const std::string out = Get("o16.wav");
    ASSERT_EQ(out.size(), 50u);
    EXPECT_EQ(S16(out, 44), -32768);
    EXPECT_EQ(S16(out, 46), 0);
    EXPECT_EQ(S16(out, 48), 32512);

    // 16 to 8 bits, mono to stereo.
    const auto src16 = Put("in16.wav", WavImage(1, 1, 8000, 16, Bytes16({-32768, -1, 0, 300, 32767})));
    ASSERT_TRUE(m_converter.Convert(src16.c_str(), W("o8.wav").c_str(), 8, 2, 8000));
    const std::string o8 = Get("o8.wav");
    ASSERT_EQ(o8.size(), 54u);
    const unsigned char expected[] = {0, 0, 128, 128, 128, 128, 129, 129, 255, 255};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<unsigned char>(o8[44 + i]), expected[i]) << i;
}

TEST_F(Wav2WavTest, UpsampleKeepsTheAnnouncedFrameCount)
{
    std::vector<std::int16_t> samples(1000000, 1234);
    const auto src = Put("long.wav", WavImage(1, 1, 8000, 16, Bytes16(samples)));
    ASSERT_TRUE(m_converter.Convert(src.c_str(), W("up.wav").c_str(), 16, 1, 11025));
    const std::string out = Get("up.wav");
    ASSERT_EQ(out.size(), 44u + 2 * 1378125);
    EXPECT_EQ(Le32(out, 40), 2u * 1378125);
    EXPECT_EQ(S16(out, out.size() - 4), 1234);
    EXPECT_EQ(S16(out, out.size() - 2), 0);
}

TEST_F(Wav2WavTest, SameFormatCopiesAndEmptyData)
{
    std::string data;
    for (int i = 0; i < 999; ++i)
        data += static_cast<char>(i * 31);
    const auto src = Put("same.wav", WavImage(1, 1, 22050, 8, data));
    ASSERT_TRUE(m_converter.Convert(src.c_str(), W("copy.wav").c_str(), 8, 1, 22050));
    EXPECT_EQ(Get("copy.wav"), Get("same.wav"));

    const auto empty = Put("empty.wav", WavImage(1, 2, 8000, 16, ""));
    ASSERT_TRUE(m_converter.Convert(empty.c_str(), W("e.wav").c_str(), 16, 1, 16000));
    const std::string out = Get("e.wav");
    ASSERT_EQ(out.size(), 44u);
    EXPECT_EQ(Le32(out, 40), 0u);
}

TEST_F(Wav2WavTest, DataChunkAfterAnotherChunkIsFound)
{
    std::string image = WavImage(1, 1, 8000, 16, Bytes16({100, 200, 300, 400}));
    image.insert(36, std::string("LIST\6\0\0\0abcdef", 14));
    const auto src = Put("list.wav", image);
    ASSERT_TRUE(m_converter.Convert(src.c_str(), W("o.wav").c_str(), 16, 1, 8000));
    EXPECT_EQ(Samples16(Get("o.wav"), 44), (std::vector<std::int16_t>{100, 200, 300, 400}));
}

TEST_F(Wav2WavTest, FailuresLeaveNoOutput)
{
    std::string image = WavImage(1, 1, 8000, 16, Bytes16({1, 2}));
    image[20] = 3;
    const auto floatWav = Put("float.wav", image);
    struct Case {
        std::wstring src;
        WORD bits, channels;
        DWORD rate;
        const wchar_t* text;
    } cases[] = {
        {L"", 16, 1, 8000, L"One of wav paths is empty!"},
        {floatWav, 12, 1, 8000, L"Only 8 or 16 bits per sample WAVs are supported!"},
        {floatWav, 16, 3, 8000, L"Only 1 or 2 channels WAVs are supported!"},
        {floatWav, 16, 1, 9000, L"Target WAV sample rate is not supported!"},
        {W("missing.wav"), 16, 1, 8000, L"Wav input file cannot be opened!"},
        {floatWav, 16, 1, 8000, L"Input file is not an uncompressed PCM .wav!"},
        {Put("short.wav", "RIFF"), 16, 1, 8000, L"Input file is not a .wav!"},
        {Put("rate.wav", WavImage(1, 1, 9000, 16, Bytes16({1, 2}))), 16, 1, 8000, L"Not supported input file!"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(m_converter.Convert(c.src.c_str(), W("out.wav").c_str(), c.bits, c.channels, c.rate));
        EXPECT_EQ(m_converter.GetLastErrorText(), CString(c.text));
        EXPECT_FALSE(Exists("out.wav")) << platform::WideToUtf8(c.text);
    }
    wchar_t buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    m_converter.GetLastError(buffer, 10);
    EXPECT_EQ(std::wstring(buffer), L"Not supp");
}

TEST_F(Wav2WavTest, VoxToWavSizes)
{
    const auto vox = Put("in.vox", std::string(4000, '\x17'));
    ASSERT_TRUE(m_converter.ConvertVoxToWav(vox.c_str(), W("o.wav").c_str(), 8000, 8, 1, 8000));
    EXPECT_EQ(Get("o.wav").size(), 8044u);
    const auto small = Put("s.vox", std::string(3, '\x17'));
    ASSERT_TRUE(m_converter.ConvertVoxToWav(small.c_str(), W("s.wav").c_str(), 6000, 16, 1, 8000));
    EXPECT_EQ(Le32(Get("s.wav"), 40), 16u);
    EXPECT_FALSE(m_converter.ConvertVoxToWav(vox.c_str(), W("x.wav").c_str(), 7000, 16, 1, 8000));
    EXPECT_EQ(m_converter.GetLastErrorText(), CString(L"Target VOX sample rate is not supported!"));
    EXPECT_FALSE(m_converter.ConvertVoxToWav(W("none.vox").c_str(), W("x.wav").c_str(), 8000, 16, 1, 8000));
    EXPECT_EQ(m_converter.GetLastErrorText(), CString(L"Vox file cannot be opened!"));
    EXPECT_FALSE(Exists("x.wav"));
}

TEST_F(Wav2WavTest, WavToVoxChecks)
{
    const auto src = Put("five.wav", WavImage(1, 1, 8000, 16, Bytes16({0, 0, 0, 0, 0})));
    ASSERT_TRUE(m_converter.ConvertWavToVox(src.c_str(), W("five.vox").c_str(), 8000));
    EXPECT_EQ(Get("five.vox"), std::string("\x08\x08", 2));
    EXPECT_FALSE(m_converter.ConvertWavToVox(src.c_str(), W("x.vox").c_str(), 11025));
    EXPECT_EQ(m_converter.GetLastErrorText(), CString(L"VOX supports only 6000 and 8000 Hz!"));
    EXPECT_FALSE(Exists("x.vox"));
}

// A 440 Hz sine through VOX and back stays close to the original, and our
// decoding of the VOX file matches sox's OKI ADPCM decoding.
TEST_F(Wav2WavTest, SineRoundTripThroughVox)
{
    const auto sine = Tone(440, 0, 8000, 8000);
    const auto src = Put("sine.wav", WavImage(1, 1, 8000, 16, Bytes16(sine)));
    ASSERT_TRUE(m_converter.ConvertWavToVox(src.c_str(), W("sine.vox").c_str(), 8000));
    EXPECT_EQ(Get("sine.vox").size(), 4000u);
    ASSERT_TRUE(m_converter.ConvertVoxToWav(W("sine.vox").c_str(), W("back.wav").c_str(), 8000, 16, 1, 8000));
    const auto back = Samples16(Get("back.wav"), 44);
    ASSERT_EQ(back.size(), sine.size());
    double error = 0, energy = 0;
    for (std::size_t i = 200; i < sine.size(); ++i) {
        error += std::pow(back[i] - sine[i], 2);
        energy += std::pow(sine[i], 2);
    }
    EXPECT_LT(error / energy, 0.01);  // better than 20 dB SNR after the start-up

    const ProgramResult sox = RunProgram({"sox", "-t", "vox", "-r", "8000", (m_dir.Path() / "sine.vox").string(), "-t",
                                          "raw", "-e", "signed-integer", "-b", "16", (m_dir.Path() / "sox.raw").string()});
    ASSERT_EQ(sox.exitCode, 0) << sox.output;
    const auto theirs = Samples16(Get("sox.raw"));
    ASSERT_EQ(theirs.size(), back.size());
    // sox rounds the step fractions in one sum where the Dialogic algorithm
    // adds them bit by bit: the two decodings differ in the last bits of
    // some samples and follow the same wave.
    double apart = 0;
    for (std::size_t i = 0; i < back.size(); ++i)
        apart += std::pow(back[i] - theirs[i], 2);
    EXPECT_LT(apart / energy, 0.02);
    EXPECT_EQ(back[0], theirs[0]);
}
