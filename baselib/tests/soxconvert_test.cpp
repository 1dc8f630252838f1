#include "baselib/audio/soxconvert.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "audio_test_util.h"
#include "baselib/audio/qoraudioutils.h"

using namespace qortest;

namespace {

class SoxConvertTest : public ::testing::Test
{
protected:
    std::wstring Put(const std::string& name, const std::string& bytes)
    {
        WriteAll(m_dir.Path() / name, bytes);
        return m_dir.Wide(name);
    }
    std::string Get(const std::string& name) { return ReadAll(m_dir.Path() / name); }
    std::wstring W(const std::string& name) { return m_dir.Wide(name); }
    // A stand-in sox in folder `name`: records its arguments, one a line,
    // touches "ran" and ends with `exitCode`.
    std::wstring FakeSox(const std::string& name, int exitCode)
    {
        const fs::path folder = m_dir.Path() / name;
        fs::create_directories(folder);
        const fs::path script = folder / "sox";
        WriteAll(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (folder / "args").string() + "'\ntouch '" +
                             (folder / "ran").string() + "'\nexit " + std::to_string(exitCode) + "\n");
        ::chmod(script.c_str(), 0700);
        return m_dir.Wide(name);
    }
    std::wstring SineWav(const std::string& name, int rate = 8000)
    {
        return Put(name, WavImage(1, 1, static_cast<DWORD>(rate), 16, Bytes16(Tone(440, 0, 6000, rate))));
    }

    TempFolder m_dir;
};

// The facade's sox folder is process-wide: put it back after each test.
class SoxFolderScope
{
public:
    explicit SoxFolderScope(const CString& folder) : m_saved(CQorAudioUtils::GetSOXFolder())
    {
        CQorAudioUtils::SetSOXFolder(folder);
    }
    ~SoxFolderScope() { CQorAudioUtils::SetSOXFolder(m_saved); }

private:
    CString m_saved;
};

}  // namespace

TEST(SoxEncodingOptionTest, Table)
{
    struct Row {
        WORD tag, channels;
        DWORD rate;
        WORD bits;
        const wchar_t* text;
    } rows[] = {
        {1, 1, 8000, 8, L"-e unsigned-integer -b 8 -r 8000 -c 1"},
        {1, 1, 8000, 16, L"-e signed-integer -b 16 -r 8000 -c 1"},
        {1, 1, 8000, 12, L""},
        {6, 2, 0, 8, L"-e a-law -c 2"},
        {7, 0, 6000, 8, L"-e u-law -r 6000"},
        {23, 1, 8000, 4, L"-e oki-adpcm -r 8000 -c 1"},
        {0, 1, 8000, 0, L" -r 8000 -c 1"},
        {2, 1, 8000, 4, L""},
    };
    for (const Row& r : rows) {
        PCMWAVEFORMAT f{{r.tag, r.channels, r.rate, 0, 0}, r.bits};
        EXPECT_EQ(CSOXConvert::BuildSOXEncodingOption(f), CString(r.text)) << r.tag << "/" << r.bits;
    }
    EXPECT_EQ(CSOXConvert::BuildSOXEncodingOption(GetVOX_8000()), CString(L"-e oki-adpcm -r 8000 -c 1"));
    EXPECT_EQ(SplitSOXArguments(L"-t wav \"a b.wav\"  -r 8000"),
              (std::vector<CString>{L"-t", L"wav", L"a b.wav", L"-r", L"8000"}));
}

TEST_F(SoxConvertTest, FormatAndFoundChecks)
{
    fs::create_directories(m_dir.Path() / "nosox");
    CSOXConvert missing(W("nosox").c_str());
    EXPECT_FALSE(missing.IsSOXFound());
    EXPECT_FALSE(missing.WAV2VOX(L"a.wav", L"b.vox"));
    EXPECT_EQ(missing.GetConvertError(), CString(L"SOX: " + W("nosox") + L"/sox NOT FOUND"));

    PCMWAVEFORMAT twelve{{1, 1, 8000, 0, 0}, 12};
    EXPECT_FALSE(missing.WAV2WAV(L"a.wav", L"b.wav", twelve));
    EXPECT_EQ(missing.GetConvertError(), CString(L"CSOXConvert::WAV2WAV - pcmwfOut: {{1,1,8000,x,x},12} NOT SUPPORTED"));
    PCMWAVEFORMAT adpcm{{2, 1, 8000, 0, 0}, 4};
    EXPECT_FALSE(missing.RAW2RAW(L"a.raw", adpcm, L"b.raw", twelve));
    EXPECT_EQ(missing.GetConvertError(), CString(L"CSOXConvert::RAW2RAW - pcmwfIn: {{2,1,8000,x,x},4} NOT SUPPORTED"));
    // An empty path ends the conversion without a text.
    EXPECT_FALSE(missing.WAV2VOX(L"", L"b.vox"));
    EXPECT_TRUE(missing.GetConvertError().IsEmpty());

    // Without sox the facade still converts through its own converter.
    SoxFolderScope scope(W("nosox").c_str());
    CString error;
    const auto src = SineWav("s.wav");
    EXPECT_TRUE(CQorAudioUtils::Wav2VoxConvert(src.c_str(), W("s.vox").c_str(), 8000, error)) << error.GetString();
    EXPECT_EQ(Get("s.vox").size(), 4000u);
    EXPECT_TRUE(CQorAudioUtils::Wav2WavConvert(src.c_str(), W("w.wav").c_str(), SOX_ENCODING_PCM8, 2, 16000, error));
    EXPECT_EQ(Get("w.wav").size(), 44u + 2 * 16000);
    EXPECT_FALSE(CQorAudioUtils::Wav2WavConvert(src.c_str(), W("x.wav").c_str(), SOX_ENCODING_ALAW, 1, 8000, error));
    EXPECT_EQ(error, CString(L"Invalid format!!!"));
    EXPECT_EQ(CQorAudioUtils::GetBitsPerSample(SOX_ENCODING_ALAW), 0xFFFF);
    EXPECT_EQ(CQorAudioUtils::GetBitsPerSample(SOX_ENCODING_PCM16), 16);
}

TEST_F(SoxConvertTest, ExitCodesAndArgumentVector)
{
    struct Case {
        int exitCode;
        const wchar_t* prefix;
    } cases[] = {{1, L"CommandLine: "}, {2, L"AudioProcessing: "}, {3, L"UNKNOWN SOX ERROR"}};
    for (const Case& c : cases) {
        CSOXConvert sox(FakeSox("fake" + std::to_string(c.exitCode), c.exitCode).c_str());
        ASSERT_TRUE(sox.IsSOXFound());
        EXPECT_FALSE(sox.WAV2VOX(L"in put.wav", L"/tmp/out.vox"));
        if (c.exitCode == 3)
            EXPECT_EQ(sox.GetConvertError(), CString(c.prefix));
        else
            EXPECT_EQ(sox.GetConvertError(),
                      CString(c.prefix) + L"-t wav \"in put.wav\" -t vox -e oki-adpcm -r 8000 -c 1 \"/tmp/out.vox\" HAS ERRORS");
    }
    // Each value is one argument; a relative name cannot pass for a pipe.
    CSOXConvert sox(FakeSox("ok", 0).c_str());
    EXPECT_TRUE(sox.WAV2VOX(L"|rm -rf x; y.wav", L"out dir/o.vox"));
    EXPECT_EQ(Get("ok/args"), "-t\nwav\n./|rm -rf x; y.wav\n-t\nvox\n-e\noki-adpcm\n-r\n8000\n-c\n1\n./out dir/o.vox\n");
    EXPECT_TRUE(sox.WAV2MP3(L"/a/b.wav", L"/a/b.mp3", 8000, 32, 2));
    EXPECT_EQ(Get("ok/args"), "/a/b.wav\n-r\n8000\n-C\n32.2\n/a/b.mp3\n");
    // A name that sox would take for an option is refused before sox runs.
    fs::remove(m_dir.Path() / "ok" / "ran");
    EXPECT_FALSE(sox.WAV2VOX(L"-n", L"o.vox"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "ok" / "ran"));
    EXPECT_FALSE(sox.GetConvertError().IsEmpty());
    EXPECT_TRUE(sox.RunSOX(L"-t raw \"x\" -n"));
    EXPECT_EQ(Get("ok/args"), "-t\nraw\n./x\n-n\n");

    // The facade tries sox for VOX at 8000 Hz only.
    SoxFolderScope scope(FakeSox("marker", 1).c_str());
    const auto vox = Put("in.vox", std::string(100, '\x21'));
    CString error;
    EXPECT_TRUE(CQorAudioUtils::Vox2WavConvert(vox.c_str(), W("o6.wav").c_str(), 6000, SOX_ENCODING_PCM16, 1, 8000, error));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "marker" / "ran"));
    EXPECT_TRUE(CQorAudioUtils::Vox2WavConvert(vox.c_str(), W("o8.wav").c_str(), 8000, SOX_ENCODING_PCM16, 1, 8000, error));
    EXPECT_TRUE(fs::exists(m_dir.Path() / "marker" / "ran"));
    // sox's failure text stays although the own converter succeeded.
    EXPECT_EQ(error.Left(13), CString(L"CommandLine: "));
}

TEST_F(SoxConvertTest, RealSoxConversions)
{
    CSOXConvert sox;
    if (!sox.IsSOXFound())
        GTEST_SKIP() << "sox is not installed";
    const auto src = SineWav("in.wav");
    PCMWAVEFORMAT out{{1, 2, 16000, 0, 0}, 8};
    ASSERT_TRUE(sox.WAV2WAV(src.c_str(), W("out.wav").c_str(), out)) << sox.GetConvertError().GetString();
    CQorWavHeader header;
    ASSERT_EQ(header.InitWavHeader(CString(W("out.wav").c_str())), WAV_HEADER_OK);
    EXPECT_EQ(header.GetFMTHeader().nChannels, 2);
    EXPECT_EQ(header.GetFMTHeader().nSamplesPerSec, 16000u);
    EXPECT_EQ(header.GetFMTHeader().wBitsPerSample, 8);
    EXPECT_EQ(header.GetDataSize(), 2u * 16000);

    ASSERT_TRUE(sox.WAV2VOX(src.c_str(), W("out.vox").c_str()));
    EXPECT_EQ(Get("out.vox").size(), 4000u);
    ASSERT_TRUE(sox.VOX2RAW(W("out.vox").c_str(), W("out.raw").c_str(), GetWAV_PCM16_8000_MONO()));
    EXPECT_EQ(Get("out.raw").size(), 16000u);
    ASSERT_TRUE(sox.RAW2WAV(W("out.raw").c_str(), GetWAV_PCM16_8000_MONO(), W("alaw.wav").c_str(), GetWAV_ALAW_8000_MONO()));
    ASSERT_EQ(header.InitWavHeader(CString(W("alaw.wav").c_str())), WAV_HEADER_OK);
    EXPECT_EQ(header.GetFMTHeader().wFormatTag, 6);
    EXPECT_EQ(header.GetDataSize(), 8000u);
    ASSERT_TRUE(sox.WAV2MP3(src.c_str(), W("out.mp3").c_str(), 8000, 32, 2)) << sox.GetConvertError().GetString();
    EXPECT_GT(Get("out.mp3").size(), 100u);
    // A missing input is sox's processing or command-line failure.
    EXPECT_FALSE(sox.WAV2WAV(W("none.wav").c_str(), W("x.wav").c_str(), out));
    EXPECT_FALSE(sox.GetConvertError().IsEmpty());
}

TEST_F(SoxConvertTest, VoxRateChangeThroughOwnConverter)
{
    const auto vox = Put("call.vox", std::string(4000, '\x35'));
    CString error;
    ASSERT_TRUE(CQorAudioUtils::Vox2VoxConvert(vox.c_str(), W("call6.vox").c_str(), 8000, 6000, error)) << error.GetString();
    EXPECT_EQ(Get("call6.vox").size(), 3000u);
    EXPECT_FALSE(CQorAudioUtils::Vox2VoxConvert(vox.c_str(), W("x.vox").c_str(), 8000, 11025, error));
    EXPECT_EQ(error, CString(L"VOX supports only 6000 and 8000 Hz!"));
}
