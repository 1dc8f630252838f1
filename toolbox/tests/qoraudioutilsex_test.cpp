#include "toolbox/audio/qoraudioutilsex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "baselib/audio/qorwavheader.h"
#include "baselib/tests/audio_test_util.h"
#include "toolbox/audio/mp3codec.h"

using namespace qortest;

namespace {

class AudioUtilsExTest : public ::testing::Test
{
protected:
    std::wstring Put(const std::string& name, const std::string& bytes)
    {
        WriteAll(m_dir.Path() / name, bytes);
        return m_dir.Wide(name);
    }
    std::string Get(const std::string& name) { return ReadAll(m_dir.Path() / name); }
    std::wstring W(const std::string& name) { return m_dir.Wide(name); }
    std::string P(const std::string& name) { return (m_dir.Path() / name).string(); }

    // Two seconds of 44.1 kHz stereo: left a 440 Hz sine, right silent.
    std::wstring LeftOnlyWav(const std::string& name)
    {
        const auto left = Tone(440, 0, 10000, 88200, 44100);
        std::vector<std::int16_t> frames;
        for (auto s : left) {
            frames.push_back(s);
            frames.push_back(0);
        }
        return Put(name, WavImage(1, 2, 44100, 16, Bytes16(frames)));
    }

    static double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, std::size_t stride = 1,
                      std::size_t offset = 0)
    {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = from * stride + offset; i < to * stride && i < s.size(); i += stride, ++n)
            sum += static_cast<double>(s[i]) * s[i];
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    }

    TempFolder m_dir;
    CString m_error;
};

}  // namespace

TEST_F(AudioUtilsExTest, Mp3RoundTripKeepsLengthAndRate)
{
    const auto wav = LeftOnlyWav("in.wav");
    ASSERT_TRUE(CQorAudioUtilsEx::Wav2MP3Convert(wav.c_str(), W("out.mp3").c_str(), 128, CQorAudioUtilsEx::MP3_MODE_STEREO,
                                                 m_error))
        << m_error.GetString();
    // sox reads what LAME wrote.
    const ProgramResult soxi = RunProgram({"soxi", "-r", P("out.mp3")});
    ASSERT_EQ(soxi.exitCode, 0) << soxi.output;
    EXPECT_EQ(soxi.output.substr(0, 5), "44100");

    ASSERT_TRUE(CQorAudioUtilsEx::MP32WavConvert(W("out.mp3").c_str(), W("back.wav").c_str(), 16, 2, 44100, m_error))
        << m_error.GetString();
    const std::string back = Get("back.wav");
    CQorWavHeader header;
    ASSERT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(back.data()), static_cast<DWORD>(back.size())),
              WAV_HEADER_OK);
    EXPECT_EQ(header.GetFMTHeader().nSamplesPerSec, 44100u);
    EXPECT_EQ(header.GetFMTHeader().nChannels, 2);
    EXPECT_EQ(header.GetDataSize(), back.size() - 44);
    EXPECT_EQ(header.GetFMTHeader().riffSize, back.size() - 8);
    // Encoder delay and padding add at most a few MP3 frames.
    const std::size_t frames = header.GetDataSize() / 4;
    EXPECT_GE(frames, 88200u);
    EXPECT_LE(frames, 88200u + 4 * 1152);
    const auto samples = Samples16(back, 44);
    EXPECT_NEAR(Rms(samples, 10000, 80000, 2, 0), 10000 / std::sqrt(2.0), 1000);
    EXPECT_LT(Rms(samples, 10000, 80000, 2, 1), 500);
}

TEST_F(AudioUtilsExTest, Mp3ToWavFormats)
{
    const auto wav = LeftOnlyWav("in.wav");
    const ProgramResult sox = RunProgram({"sox", P("in.wav"), "-C", "128", P("sox.mp3")});
    ASSERT_EQ(sox.exitCode, 0) << sox.output;
    ASSERT_TRUE(CQorAudioUtilsEx::MP32WavConvert(W("sox.mp3").c_str(), W("o8.wav").c_str(), 8, 2, 11025, m_error))
        << m_error.GetString();
    const std::string o8 = Get("o8.wav");
    EXPECT_EQ(Le16(o8, 22), 2);
    EXPECT_EQ(Le32(o8, 24), 11025u);
    EXPECT_EQ(Le32(o8, 28), 22050u);
    EXPECT_EQ(Le16(o8, 32), 2);
    EXPECT_EQ(Le16(o8, 34), 8);
    EXPECT_EQ(Le32(o8, 40), o8.size() - 44);
    EXPECT_EQ(Le32(o8, 4), o8.size() - 8);
    EXPECT_NEAR(static_cast<double>(o8.size() - 44) / 2, 22050, 2 * 1152);

    // Mono output keeps the left channel only.
    ASSERT_TRUE(CQorAudioUtilsEx::MP32WavConvert(W("sox.mp3").c_str(), W("mono.wav").c_str(), 16, 1, 8000, m_error));
    EXPECT_GT(Rms(Samples16(Get("mono.wav"), 44), 2000, 14000), 5000);

    struct Case {
        std::wstring src;
        WORD bits, channels;
        DWORD rate;
        const wchar_t* text;
    } cases[] = {{L"", 16, 1, 8000, L"MP3 or wav path is empty!"},
                 {W("sox.mp3"), 12, 1, 8000, L"Only 8 or 16 bits per sample WAVs are supported!"},
                 {W("sox.mp3"), 16, 0, 8000, L"Only 1 or 2 channels WAVs are supported!"},
                 {W("sox.mp3"), 16, 1, 7000, L"Target WAV sample rate is not supported!"},
                 {W("none.mp3"), 16, 1, 8000, L"MP3 input file cannot be opened!"},
                 {Put("junk.mp3", std::string(5000, 'j')), 16, 1, 8000, L"MP3 decode error!"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(CQorAudioUtilsEx::MP32WavConvert(c.src.c_str(), W("x.wav").c_str(), c.bits, c.channels, c.rate, m_error));
        EXPECT_EQ(m_error, CString(c.text));
        EXPECT_FALSE(fs::exists(m_dir.Path() / "x.wav"));
    }
}

TEST_F(AudioUtilsExTest, VoxAndMp3)
{
    const auto wav = LeftOnlyWav("in.wav");
    ASSERT_TRUE(CQorAudioUtilsEx::Wav2MP3Convert(wav.c_str(), W("in.mp3").c_str(), 64, CQorAudioUtilsEx::MP3_MODE_MONO, m_error));
    ASSERT_TRUE(CQorAudioUtilsEx::MP32VoxConvert(W("in.mp3").c_str(), W("out.vox").c_str(), 8000, m_error))
        << m_error.GetString();
    EXPECT_NEAR(static_cast<double>(Get("out.vox").size()), 8000, 600);
    EXPECT_FALSE(CQorAudioUtilsEx::MP32VoxConvert(W("in.mp3").c_str(), W("bad.vox").c_str(), 11025, m_error));
    EXPECT_EQ(m_error, CString(L"VOX supports only 6000 and 8000 Hz!"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "bad.vox"));

    ASSERT_TRUE(CQorAudioUtilsEx::Vox2MP3Convert(W("out.vox").c_str(), W("vox.mp3").c_str(), 8000, 32,
                                                 CQorAudioUtilsEx::MP3_MODE_MONO, m_error))
        << m_error.GetString();
    const ProgramResult soxi = RunProgram({"soxi", "-r", P("vox.mp3")});
    ASSERT_EQ(soxi.exitCode, 0) << soxi.output;
    EXPECT_EQ(soxi.output.substr(0, 4), "8000");

    ASSERT_TRUE(CQorAudioUtilsEx::MP32MP3Convert(W("in.mp3").c_str(), W("again.mp3").c_str(), 32,
                                                 CQorAudioUtilsEx::MP3_MODE_JOINT, m_error))
        << m_error.GetString();
    EXPECT_LT(Get("again.mp3").size(), Get("in.mp3").size());
}

TEST_F(AudioUtilsExTest, LameOptionsAndErrors)
{
    const auto wav = LeftOnlyWav("in.wav");
    EXPECT_FALSE(CQorAudioUtilsEx::Wav2MP3Convert(wav.c_str(), W("m5.mp3").c_str(), 64, 5, m_error));
    EXPECT_EQ(m_error, CString(L"Lame error converting wav " + wav + L" to mp3 " + W("m5.mp3") +
                               L" with OutBitsPerSample = 64 and OutChannels = 5."));
    EXPECT_FALSE(CQorAudioUtilsEx::MP32MP3Convert(W("none.mp3").c_str(), W("o.mp3").c_str(), 64, 2, m_error));
    EXPECT_EQ(m_error.Left(26), CString(L"Lame error converting mp3 "));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "o.mp3"));

    std::vector<std::string> args = {"lameu", "-mx", "-b64", P("in.wav"), P("o.mp3")};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    EXPECT_NE(qortoolbox::LameFrontEndMain(5, argv.data()), 0);
    args[1] = "-mj";
    args[2] = "-b";
    argv.clear();
    for (auto& a : args)
        argv.push_back(a.data());
    EXPECT_NE(qortoolbox::LameFrontEndMain(5, argv.data()), 0);
}

TEST_F(AudioUtilsExTest, WavToWavThroughOwnConverter)
{
    const auto wav = LeftOnlyWav("in.wav");
    EXPECT_FALSE(CQorAudioUtilsEx::NAudio_Wav2WavConvert(wav.c_str(), W("x.wav").c_str(), 0xFFFF, 1, 8000, m_error));
    EXPECT_EQ(m_error, CString(L"Invalid format!!!"));
    ASSERT_TRUE(CQorAudioUtilsEx::NAudio_Wav2WavConvert(wav.c_str(), W("o.wav").c_str(), 8, 1, 8000, m_error));
    EXPECT_EQ(Get("o.wav").size(), 44u + 16000);
    std::string adpcm = WavImage(2, 1, 8000, 4, "abcd");
    EXPECT_FALSE(CQorAudioUtilsEx::NAudio_Wav2WavConvert(Put("adpcm.wav", adpcm).c_str(), W("y.wav").c_str(), 16, 1,
                                                         8000, m_error));
    EXPECT_NE(m_error.Find(L"not available on this platform"), -1);
}

// The other programs' encoder and decoder agree with ours: mpg123 decodes
// what we encode, and we decode what the lame program encodes.
TEST_F(AudioUtilsExTest, LameAndMpg123ReadAndWriteWhatWeDo)
{
    const auto wav = LeftOnlyWav("in.wav");
    ASSERT_TRUE(CQorAudioUtilsEx::Wav2MP3Convert(wav.c_str(), W("ours.mp3").c_str(), 128, CQorAudioUtilsEx::MP3_MODE_JOINT,
                                                 m_error))
        << m_error.GetString();
    const ProgramResult mpg123 = RunProgram({"mpg123", "-q", "-w", P("mpg123.wav"), P("ours.mp3")});
    ASSERT_EQ(mpg123.exitCode, 0) << mpg123.output;
    CQorWavHeader decoded;
    const std::string decodedBytes = Get("mpg123.wav");
    ASSERT_EQ(decoded.InitWavHeader(reinterpret_cast<const BYTE*>(decodedBytes.data()),
                                    static_cast<DWORD>(decodedBytes.size())),
              WAV_HEADER_OK);
    EXPECT_EQ(decoded.GetFMTHeader().nSamplesPerSec, 44100u);

    const ProgramResult lame = RunProgram({"lame", "--quiet", "-b", "96", P("in.wav"), P("lame.mp3")});
    ASSERT_EQ(lame.exitCode, 0) << lame.output;
    ASSERT_TRUE(CQorAudioUtilsEx::MP32WavConvert(W("lame.mp3").c_str(), W("fromlame.wav").c_str(), 16, 2, 44100, m_error))
        << m_error.GetString();
    const std::string back = Get("fromlame.wav");
    CQorWavHeader header;
    ASSERT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(back.data()), static_cast<DWORD>(back.size())),
              WAV_HEADER_OK);
    const auto samples = Samples16(back, 44);
    // The tone stays on the left, the right stays near silence.
    EXPECT_GT(Rms(samples, 4410, 80000, 2, 0), 3000);
    EXPECT_LT(Rms(samples, 4410, 80000, 2, 1), 300);
}
