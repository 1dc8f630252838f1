#include "baselib/audio/qorwavheader.h"

#include <gtest/gtest.h>

#include "audio_test_util.h"

using namespace qortest;

TEST(QorWavHeaderTest, VocabularyTables)
{
    EXPECT_EQ(GetRecordingTypeString(RECORDING_TYPE_SINGLE), CString(L"Single Channel"));
    EXPECT_EQ(GetRecordingTypeString(RECORDING_TYPE_DUAL), CString(L"Dual Channel"));
    EXPECT_TRUE(GetRecordingTypeString(static_cast<RECORDING_TYPE>(2)).IsEmpty());
    const wchar_t* texts[] = {L"VOX (32 kbps)", L"PCM 8bit (64 kbps)", L"PCM 16bit (128 kbps)", L"ALAW 8bit (64 kbps)",
                              L"ULAW 8bit (64 kbps)"};
    const WORD tags[] = {23, 1, 1, 6, 7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(GetRecordingFormatString(static_cast<RECORDING_FORMAT>(i)), CString(texts[i]));
        EXPECT_EQ(GetWindowsWavFormat(static_cast<RECORDING_FORMAT>(i)), tags[i]);
    }
    EXPECT_TRUE(GetRecordingFormatString(static_cast<RECORDING_FORMAT>(5)).IsEmpty());
    EXPECT_EQ(GetWindowsWavFormat(static_cast<RECORDING_FORMAT>(5)), 0xFFFF);
    // The texts are constants: the same object each time.
    EXPECT_EQ(&GetRecordingFormatString(RECORDING_FORMAT_VOX), &GetRecordingFormatString(RECORDING_FORMAT_VOX));
    EXPECT_EQ(GetQorRecFormat(1), RECORDING_FORMAT_PCM8);
    EXPECT_EQ(GetQorRecFormat(6), RECORDING_FORMAT_ALAW);
    EXPECT_EQ(GetQorRecFormat(7), RECORDING_FORMAT_ULAW);
    EXPECT_EQ(GetQorRecFormat(23), RECORDING_FORMAT_VOX);
    EXPECT_EQ(static_cast<int>(GetQorRecFormat(2)), -1);
}

TEST(QorWavHeaderTest, DescriptorsAndTheirText)
{
    struct Row {
        const PCMWAVEFORMAT& f;
        WORD tag, channels;
        DWORD rate, avg;
        WORD align, bits;
    } rows[] = {{GetVOX_8000(), 23, 1, 8000, 8000, 1, 8},
                {GetWAV_PCM16_8000_MONO(), 1, 1, 8000, 16000, 2, 16},
                {GetWAV_PCM8_8000_MONO(), 1, 1, 8000, 8000, 1, 8},
                {GetWAV_ALAW_8000_MONO(), 6, 1, 8000, 8000, 1, 8},
                {GetWAV_ULAW_8000_MONO(), 7, 1, 8000, 8000, 1, 8}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.f.wf.wFormatTag, r.tag);
        EXPECT_EQ(r.f.wf.nChannels, r.channels);
        EXPECT_EQ(r.f.wf.nSamplesPerSec, r.rate);
        EXPECT_EQ(r.f.wf.nAvgBytesPerSec, r.avg);
        EXPECT_EQ(r.f.wf.nBlockAlign, r.align);
        EXPECT_EQ(r.f.wBitsPerSample, r.bits);
    }
    PCMWAVEFORMAT twelve{{1, 1, 8000, 0, 0}, 12};
    EXPECT_EQ(PCMWAVEFORMAT2String(twelve), CString(L"{{1,1,8000,x,x},12}"));
}

TEST(QorWavHeaderTest, GoldenHeaderBytes)
{
    BYTE out[46];
    ASSERT_EQ(BuildWavHeaderBytes(out, 1, 1, 8000, 16, 10000, 10036), 44u);
    const unsigned char pcm[44] = {'R', 'I', 'F', 'F', 0x34, 0x27, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                   16,  0,   0,   0,   1,    0,    1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0,
                                   2,   0,   16,  0,   'd',  'a',  't', 'a', 0x10, 0x27, 0, 0};
    EXPECT_EQ(0, std::memcmp(out, pcm, 44));
    ASSERT_EQ(BuildWavHeaderBytes(out, 6, 2, 8000, 8, 954, 992), 46u);
    const unsigned char alaw[46] = {'R', 'I', 'F', 'F', 0xE0, 0x03, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    18,  0,   0,   0,   6,    0,    2, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0,
                                    2,   0,   8,   0,   0,    0,    'd', 'a', 't', 'a', 0xBA, 0x03, 0, 0};
    EXPECT_EQ(0, std::memcmp(out, alaw, 46));
}

TEST(QorWavHeaderTest, ReadsFromBytes)
{
    CQorWavHeader fresh;
    EXPECT_EQ(fresh.GetFMTHeader().fmtSize, 16u);
    EXPECT_EQ(fresh.GetFMTHeader().wFormatTag, 1);
    EXPECT_EQ(fresh.GetDataOffset(), 0u);

    // Junk before RIFF, a fact chunk between fmt and data.
    std::string image = "junk" + WavImage(6, 1, 8000, 8, "");
    image.insert(4 + 38, std::string("fact\4\0\0\0\0\0\0\0", 12));
    image += std::string(20, 'x');
    CQorWavHeader header;
    ASSERT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(image.data()), static_cast<DWORD>(image.size())),
              WAV_HEADER_OK);
    EXPECT_EQ(header.GetFMTHeader().wFormatTag, 6);
    EXPECT_EQ(header.GetFMTHeader().fmtSize, 18u);
    EXPECT_EQ(header.GetDataOffset(), 4u + 38 + 12 + 8);

    // A PCM fmt of 18 bytes with cbSize 0: data 24 bytes after "fmt ".
    std::string pcm18 = WavImage(6, 1, 8000, 16, "abcd");
    pcm18[20] = 1;
    ASSERT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(pcm18.data()), static_cast<DWORD>(pcm18.size())),
              WAV_HEADER_OK);
    EXPECT_EQ(header.GetDataOffset(), 46u);
    EXPECT_EQ(header.GetDataSize(), 4u);

    const std::string noWave = "RIFF\0\0\0\0WAVXfmt ";
    EXPECT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(noWave.data()), static_cast<DWORD>(noWave.size())),
              WAV_HEADER_INVALID);
    EXPECT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>("RIF"), 3), WAV_HEADER_INVALID);
    // A header cut inside the data chunk header is refused, not read past.
    const std::string cut = WavImage(1, 1, 8000, 16, "").substr(0, 42);
    EXPECT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(cut.data()), static_cast<DWORD>(cut.size())),
              WAV_HEADER_INVALID);
    std::string badFmt = WavImage(1, 1, 8000, 16, "");
    badFmt[16] = 20;
    EXPECT_EQ(header.InitWavHeader(reinterpret_cast<const BYTE*>(badFmt.data()), static_cast<DWORD>(badFmt.size())),
              WAV_HEADER_INVALID);
}

TEST(QorWavHeaderTest, RepairFillsHeaderSpaceOnce)
{
    TempFolder dir;
    const auto raw = dir.Path() / "call.raw";
    WriteAll(raw, std::string(10044, '\x11'));
    EXPECT_EQ(EnsureWavHeaderInFile(dir.Wide("call.raw").c_str(), 8000, 16, 1, 1), WAV_HEADER_OK);
    const std::string bytes = ReadAll(raw);
    ASSERT_EQ(bytes.size(), 10044u);
    EXPECT_EQ(Le32(bytes, 4), 10036u);
    EXPECT_EQ(Le16(bytes, 32), 2);
    EXPECT_EQ(Le32(bytes, 40), 10000u);
    EXPECT_EQ(bytes[44], '\x11');
    EXPECT_EQ(EnsureWavHeaderInFile(dir.Wide("call.raw").c_str(), 8000, 16, 1, 1), WAV_HEADER_EXISTS);
    // soxi reads the repaired header.
    const ProgramResult soxi = RunProgram({"soxi", "-r", raw.string()});
    EXPECT_EQ(soxi.exitCode, 0);
    EXPECT_EQ(soxi.output.substr(0, 4), "8000");

    WriteAll(dir.Path() / "a.raw", std::string(1000, '\0'));
    EXPECT_EQ(EnsureWavHeaderInFile(dir.Wide("a.raw").c_str(), 8000, 16, 2, 6), WAV_HEADER_INVALID);
    WriteAll(dir.Path() / "b.raw", std::string(45, '\0'));
    EXPECT_EQ(EnsureWavHeaderInFile(dir.Wide("b.raw").c_str(), 8000, 8, 1, 6), WAV_HEADER_INVALID);
    EXPECT_EQ(EnsureWavHeaderInFile(dir.Wide("a.raw").c_str(), 8000, 12, 1, 1), WAV_HEADER_INVALID);
    EXPECT_EQ(EnsureWavHeaderInFile(dir.Wide("missing.raw").c_str(), 8000, 16, 1, 1), WAV_HEADER_IO_ERROR);
}

TEST(QorWavHeaderTest, MergeTwoMonoFiles)
{
    TempFolder dir;
    std::string left(20001, '\0');
    std::string right(30000, '\0');
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<char>(i & 0x7F);
    for (std::size_t i = 0; i < right.size(); ++i)
        right[i] = static_cast<char>(0x80 | (i & 0x7F));
    WriteAll(dir.Path() / "l.raw", left);
    WriteAll(dir.Path() / "r.raw", right);
    CString error;
    ASSERT_TRUE(MergeMonoToStereoWav(dir.Wide("l.raw").c_str(), dir.Wide("r.raw").c_str(), dir.Wide("s.wav").c_str(),
                                     8000, 16, 1, error))
        << error.GetString();
    const std::string wav = ReadAll(dir.Path() / "s.wav");
    ASSERT_EQ(wav.size(), 40044u);
    EXPECT_EQ(Le32(wav, 40), 40000u);
    EXPECT_EQ(Le16(wav, 22), 2);
    EXPECT_EQ(Le16(wav, 32), 4);
    // Frame k: left sample k then right sample k.
    for (std::size_t k : {0u, 1u, 4999u, 9999u}) {
        EXPECT_EQ(wav.substr(44 + 4 * k, 2), left.substr(2 * k, 2));
        EXPECT_EQ(wav.substr(46 + 4 * k, 2), right.substr(2 * k, 2));
    }

    struct Case {
        DWORD rate;
        WORD bits;
        const wchar_t* left;
        const wchar_t* text;
    } cases[] = {{16000, 16, L"x", L"Only 6000 or 8000 samples per second are supported!"},
                 {8000, 12, L"x", L"Only 8 or 16 bits per sample are supported!"},
                 {8000, 8, L"", L"PCM path or Wav path is empty!"},
                 {6000, 8, L"/nonexistent/l.raw", L"PCM left file cannot be opened!"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(MergeMonoToStereoWav(c.left, dir.Wide("r.raw").c_str(), dir.Wide("o.wav").c_str(), c.rate, c.bits,
                                          1, error));
        EXPECT_EQ(error, CString(c.text));
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "o.wav"));
}
