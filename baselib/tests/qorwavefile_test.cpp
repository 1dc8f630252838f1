#include "baselib/audio/qorwavefile.h"

#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/winerror.h"

using namespace qortest;

TEST(QorWaveFileTest, WriteThenReadBack)
{
    TempFolder dir;
    WAVEFORMATEX format{1, 1, 8000, 16000, 2, 16, 0};
    std::vector<BYTE> data(30001);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 13);
    {
        CQorWaveFile out;
        ASSERT_EQ(out.Open(dir.Wide("w.wav").c_str(), &format, WAVEFILE_WRITE), S_OK);
        UINT written = 0;
        ASSERT_EQ(out.Write(10000, data.data(), &written), S_OK);
        EXPECT_EQ(written, 10000u);
        ASSERT_EQ(out.Write(20001, data.data() + 10000, &written), S_OK);
        ASSERT_EQ(out.Close(), S_OK);
    }
    const std::string bytes = ReadAll(dir.Path() / "w.wav");
    // RIFF, fmt (16), fact (value 0), data (size of all written, padded).
    ASSERT_EQ(bytes.size(), 12u + 24 + 12 + 8 + 30002);
    EXPECT_EQ(bytes.substr(36, 4), "fact");
    EXPECT_EQ(Le32(bytes, 44), 0u);
    EXPECT_EQ(bytes.substr(48, 4), "data");
    EXPECT_EQ(Le32(bytes, 52), 30001u);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    const ProgramResult soxi = RunProgram({"soxi", "-s", (dir.Path() / "w.wav").string()});
    EXPECT_EQ(soxi.exitCode, 0) << soxi.output;

    CQorWaveFile in;
    ASSERT_EQ(in.Open(dir.Wide("w.wav").c_str(), nullptr, WAVEFILE_READ), S_OK);
    EXPECT_EQ(in.GetSize(), 30001u);
    ASSERT_NE(in.GetFormat(), nullptr);
    EXPECT_EQ(in.GetFormat()->nSamplesPerSec, 8000u);
    EXPECT_EQ(in.GetFormat()->cbSize, 0);
    std::vector<BYTE> back(40000);
    DWORD read = 0;
    ASSERT_EQ(in.Read(back.data(), 40000, &read), S_OK);
    ASSERT_EQ(read, 30001u);
    back.resize(read);
    EXPECT_EQ(back, data);
    ASSERT_EQ(in.Read(back.data(), 10, &read), S_OK);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(in.ResetFile(), S_OK);
    ASSERT_EQ(in.Read(back.data(), 3, &read), S_OK);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(back[2], data[2]);
}

TEST(QorWaveFileTest, ReadingOddFiles)
{
    TempFolder dir;
    CQorWaveFile file;
    EXPECT_EQ(file.Open(dir.Wide("none.wav").c_str(), nullptr, WAVEFILE_READ), E_FAIL);
    EXPECT_EQ(file.Open(CString(), nullptr, WAVEFILE_READ), E_INVALIDARG);

    std::string avi = WavImage(1, 1, 8000, 16, "abcd");
    avi.replace(8, 4, "AVI ");
    WriteAll(dir.Path() / "avi.wav", avi);
    EXPECT_EQ(file.Open(dir.Wide("avi.wav").c_str(), nullptr, WAVEFILE_READ), E_FAIL);
    EXPECT_EQ(file.GetFormat(), nullptr);

    // A-law with an 18-byte fmt, a LIST chunk before data, and a data chunk
    // that claims more than the file holds.
    std::string alaw = WavImage(6, 1, 8000, 8, "0123456789");
    alaw.insert(38, std::string("LIST\3\0\0\0xyz\0", 12));
    alaw[54] = 100;
    alaw[4] = static_cast<char>(alaw[4] + 12);
    WriteAll(dir.Path() / "alaw.wav", alaw);
    ASSERT_EQ(file.Open(dir.Wide("alaw.wav").c_str(), nullptr, WAVEFILE_READ), S_OK);
    EXPECT_EQ(file.GetFormat()->wFormatTag, 6);
    EXPECT_EQ(file.GetFormat()->cbSize, 0);
    EXPECT_EQ(file.GetSize(), 10u);
    BYTE buffer[20];
    DWORD read = 0;
    ASSERT_EQ(file.Read(buffer, 20, &read), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read), "0123456789");
    EXPECT_EQ(file.Close(), S_OK);

    // An extra size beyond the fmt chunk is refused, not allocated.
    std::string bad = WavImage(6, 1, 8000, 8, "0123");
    bad[36] = static_cast<char>(0xFF);
    bad[37] = static_cast<char>(0xFF);
    WriteAll(dir.Path() / "bad.wav", bad);
    EXPECT_EQ(file.Open(dir.Wide("bad.wav").c_str(), nullptr, WAVEFILE_READ), E_FAIL);

    // A registered WAVE resource of the program, by name.
    const std::string image = WavImage(1, 1, 8000, 8, "xyz");
    RegisterWaveResource(L"RING", reinterpret_cast<const BYTE*>(image.data()), static_cast<DWORD>(image.size()));
    ASSERT_EQ(file.Open(L"RING", nullptr, WAVEFILE_READ), S_OK);
    EXPECT_EQ(file.GetSize(), 3u);
    RegisterWaveResource(L"RING", nullptr, 0);
    EXPECT_EQ(file.Open(L"RING", nullptr, WAVEFILE_READ), E_FAIL);
}

TEST(QorWaveFileTest, MemoryMode)
{
    std::vector<BYTE> samples(150, 7);
    WAVEFORMATEX format{1, 1, 8000, 8000, 1, 8, 0};
    CQorWaveFile file;
    ASSERT_EQ(file.OpenFromMemory(samples.data(), 150, &format, WAVEFILE_READ), S_OK);
    EXPECT_EQ(file.GetFormat(), &format);
    BYTE buffer[100];
    DWORD read = 0;
    ASSERT_EQ(file.Read(buffer, 100, &read), S_OK);
    EXPECT_EQ(read, 100u);
    ASSERT_EQ(file.Read(buffer, 100, &read), S_OK);
    EXPECT_EQ(read, 50u);
    ASSERT_EQ(file.Read(buffer, 100, &read), S_OK);
    EXPECT_EQ(read, 0u);
    UINT written = 0;
    EXPECT_EQ(file.Write(1, buffer, &written), E_NOTIMPL);
    EXPECT_EQ(file.OpenFromMemory(samples.data(), 150, &format, WAVEFILE_WRITE), E_NOTIMPL);
    CQorWaveFile closed;
    EXPECT_EQ(closed.Read(buffer, 1, &read), CO_E_NOTINITIALIZED);
    EXPECT_EQ(closed.ResetFile(), CO_E_NOTINITIALIZED);
}
