// Playing times of recordings from their headers and sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"

namespace {

using qortest::TempFolder;
using qortest::WriteAll;

void Put16(std::string& s, std::uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void Put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PCM WAV file with `dataBytes` bytes of silence.
std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t dataBytes)
{
    std::string s = "RIFF";
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * bits / 8);
    Put16(s, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(s, bits);
    s += "data";
    Put32(s, dataBytes);
    return s + std::string(dataBytes, '\0');
}

CString Wide(const std::string& path) { return CString(std::wstring(path.begin(), path.end()).c_str()); }

}  // namespace

TEST(UtilsAudio, DurationsComeFromHeadersAndSizes)
{
    TempFolder dir;
    const std::string mono = (dir.Path() / "mono.wav").string();
    const std::string stereo = (dir.Path() / "stereo.WAV").string();
    const std::string vox = (dir.Path() / "call.vox").string();
    const std::string mp3 = (dir.Path() / "call.mp3").string();
    WriteAll(mono, Wav(1, 8000, 16, 16000));
    WriteAll(stereo, Wav(2, 8000, 16, 16000));
    WriteAll(vox, std::string(4000, '\x11'));
    WriteAll(mp3, std::string(4000, '\x11'));

    EXPECT_EQ(CUtils::GetWaveDuration(Wide(mono)), 1000u);
    EXPECT_EQ(CUtils::GetAudioFileDuration(Wide(stereo), 8000), 500u);
    EXPECT_EQ(CUtils::GetVoxDuration(Wide(vox), 8000), 1000u);
    EXPECT_EQ(CUtils::GetAudioFileDuration(Wide(vox), 6000), 1333u);
    EXPECT_EQ(CUtils::GetAudioFileDuration(Wide(mp3), 8000), QOR_NO_DURATION);
    EXPECT_EQ(CUtils::GetVoxDuration(Wide(vox), 0), QOR_NO_DURATION);
    EXPECT_EQ(CUtils::GetWaveDuration(Wide((dir.Path() / "missing.wav").string())), QOR_NO_DURATION);
    EXPECT_EQ(CUtils::GetVoxDuration(Wide((dir.Path() / "missing.vox").string()), 8000), QOR_NO_DURATION);
}
