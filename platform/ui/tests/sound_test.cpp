// PlaySound: which wave images play, one sound at a time, synchronous and
// looping sounds, stopping, files; the samples reach the output unchanged.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/lasterror.h"
#include "platform/textconv.h"
#include "platform/ui/sound.h"
#include "platform/ui/winuser.h"
#include "platform/winerror.h"

namespace {

using platform::ui::SoundFormat;

void Put16(std::vector<std::uint8_t>& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

struct WaveSpec {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    std::size_t frames = 100;
    bool extensible = false;
    bool dataFirst = false;
    const char* oddChunk = nullptr;  // an extra chunk of odd length before the samples
};

std::vector<std::uint8_t> Samples(const WaveSpec& w)
{
    std::vector<std::uint8_t> s(w.frames * w.channels * (w.bits / 8));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return s;
}

std::vector<std::uint8_t> Wave(const WaveSpec& w)
{
    std::vector<std::uint8_t> fmt;
    Put16(fmt, w.extensible ? 0xFFFE : w.tag);
    Put16(fmt, w.channels);
    Put32(fmt, w.rate);
    Put32(fmt, w.rate * w.channels * (w.bits / 8));
    Put16(fmt, w.channels * (w.bits / 8));
    Put16(fmt, w.bits);
    if (w.extensible) {
        Put16(fmt, 22);
        Put16(fmt, w.bits);
        Put32(fmt, 0);
        Put16(fmt, w.tag);  // the sub-format's first two bytes name the encoding
        fmt.resize(fmt.size() + 14, 0);
    }
    std::vector<std::uint8_t> data = Samples(w);
    std::vector<std::uint8_t> body;
    PutTag(body, "WAVE");
    auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& bytes) {
        PutTag(body, tag);
        Put32(body, static_cast<std::uint32_t>(bytes.size()));
        body.insert(body.end(), bytes.begin(), bytes.end());
        if (bytes.size() & 1)
            body.push_back(0);
    };
    if (w.dataFirst)
        chunk("data", data);
    chunk("fmt ", fmt);
    if (w.oddChunk)
        chunk("LIST", std::vector<std::uint8_t>(w.oddChunk, w.oddChunk + std::strlen(w.oddChunk)));
    if (!w.dataFirst)
        chunk("data", data);
    std::vector<std::uint8_t> riff;
    PutTag(riff, "RIFF");
    Put32(riff, static_cast<std::uint32_t>(body.size()));
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
}

TEST(SoundTest, WaveImagesAreReadOrRefused)
{
    struct Case {
        const char* name;
        WaveSpec spec;
        bool ok;
    };
    const Case cases[] = {
        {"16-bit mono", {}, true},
        {"8-bit stereo", {.channels = 2, .bits = 8}, true},
        {"32-bit float", {.tag = 3, .rate = 44100, .bits = 32}, true},
        {"24-bit extensible", {.channels = 2, .rate = 48000, .bits = 24, .extensible = true}, true},
        {"an odd-sized chunk before the samples", {.oddChunk = "odd"}, true},
        {"samples before the format", {.dataFirst = true}, false},
        {"ADPCM", {.tag = 2, .bits = 4}, false},
        {"12-bit samples", {.bits = 12}, false},
        {"no channels", {.channels = 0}, false},
        {"an absurd rate", {.rate = 12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> image = Wave(c.spec);
        SoundFormat f;
        const std::uint8_t* samples = nullptr;
        std::size_t bytes = 0;
        ASSERT_EQ(platform::ui::ParseWave(image.data(), image.size(), f, samples, bytes), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(f.channels, static_cast<int>(c.spec.channels));
        EXPECT_EQ(f.samplesPerSecond, static_cast<int>(c.spec.rate));
        EXPECT_EQ(f.bitsPerSample, static_cast<int>(c.spec.bits));
        EXPECT_EQ(f.floatSamples, c.spec.tag == 3);
        EXPECT_EQ(std::vector<std::uint8_t>(samples, samples + bytes), Samples(c.spec));
    }

    // Damaged images: cut short, a chunk running past the end, not RIFF.
    std::vector<std::uint8_t> good = Wave({});
    SoundFormat f;
    const std::uint8_t* samples = nullptr;
    std::size_t bytes = 0;
    EXPECT_FALSE(platform::ui::ParseWave(good.data(), good.size() - 10, f, samples, bytes));
    std::vector<std::uint8_t> longChunk = good;
    longChunk[16] = 0xFF;  // the format chunk's length
    EXPECT_FALSE(platform::ui::ParseWave(longChunk.data(), longChunk.size(), f, samples, bytes));
    std::vector<std::uint8_t> notRiff = good;
    notRiff[0] = 'X';
    EXPECT_FALSE(platform::ui::ParseWave(notRiff.data(), notRiff.size(), f, samples, bytes));
}

// Collects what is played; each write takes a moment, as a device's would.
struct Played {
    std::mutex mutex;
    std::vector<SoundFormat> opened;
    std::vector<std::uint8_t> bytes;
    std::size_t frames = 0;
    int drains = 0;
    int drops = 0;
    std::size_t Frames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
};

class RecordingOutput final : public platform::ui::SoundOutput {
public:
    RecordingOutput(std::shared_ptr<Played> played, int frameBytes) : m_played(std::move(played)), m_frameBytes(frameBytes) {}
    bool Write(const std::uint8_t* frames, std::size_t count) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(m_played->mutex);
        if (m_played->bytes.size() < 1000000)
            m_played->bytes.insert(m_played->bytes.end(), frames, frames + count * static_cast<std::size_t>(m_frameBytes));
        m_played->frames += count;
        return true;
    }
    void Drain() override
    {
        std::lock_guard<std::mutex> lock(m_played->mutex);
        ++m_played->drains;
    }
    void Drop() override
    {
        std::lock_guard<std::mutex> lock(m_played->mutex);
        ++m_played->drops;
    }

private:
    std::shared_ptr<Played> m_played;
    int m_frameBytes;
};

class PlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        played = std::make_shared<Played>();
        platform::ui::SetSoundOutputFactory([p = played](const SoundFormat& f) -> std::unique_ptr<platform::ui::SoundOutput> {
            {
                std::lock_guard<std::mutex> lock(p->mutex);
                p->opened.push_back(f);
            }
            return std::make_unique<RecordingOutput>(p, f.BytesPerFrame());
        });
    }
    void TearDown() override
    {
        ::PlaySoundW(nullptr, nullptr, SND_PURGE);
        platform::ui::SetSoundOutputFactory(nullptr);
    }
    static LPCWSTR Memory(const std::vector<std::uint8_t>& image) { return reinterpret_cast<LPCWSTR>(image.data()); }
    std::shared_ptr<Played> played;
};

TEST_F(PlaySoundTest, ASynchronousSoundIsHeardWholeBeforeTheCallReturns)
{
    WaveSpec spec{.channels = 2, .rate = 22050, .frames = 5000};
    std::vector<std::uint8_t> image = Wave(spec);
    ASSERT_TRUE(::PlaySoundW(Memory(image), nullptr, SND_MEMORY | SND_SYNC | SND_NODEFAULT));
    std::lock_guard<std::mutex> lock(played->mutex);
    ASSERT_EQ(played->opened.size(), 1u);
    EXPECT_EQ(played->opened[0].channels, 2);
    EXPECT_EQ(played->opened[0].samplesPerSecond, 22050);
    EXPECT_EQ(played->bytes, Samples(spec));
    EXPECT_EQ(played->drains, 1);
    EXPECT_EQ(played->drops, 0);
}

TEST_F(PlaySoundTest, ALoopingSoundRepeatsUntilPurged)
{
    std::vector<std::uint8_t> image = Wave({.frames = 300});
    ASSERT_TRUE(::PlaySoundW(Memory(image), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP));
    // The caller's buffer may go: the sound keeps its own copy.
    std::fill(image.begin(), image.end(), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (played->Frames() < 900 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(played->Frames(), 900u) << "three passes and more";
    ASSERT_TRUE(::PlaySoundW(nullptr, nullptr, SND_PURGE));
    std::size_t stopped = played->Frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(played->Frames(), stopped);
    std::lock_guard<std::mutex> lock(played->mutex);
    EXPECT_EQ(played->drops, 1);
    std::vector<std::uint8_t> pass = Samples({.frames = 300});
    ASSERT_GE(played->bytes.size(), 2 * pass.size());
    EXPECT_TRUE(std::equal(pass.begin(), pass.end(), played->bytes.begin() + static_cast<long>(pass.size())));
}

TEST_F(PlaySoundTest, OneSoundAtATime)
{
    std::vector<std::uint8_t> ring = Wave({.frames = 300});
    std::vector<std::uint8_t> other = Wave({.rate = 16000, .frames = 50});
    ASSERT_TRUE(::PlaySoundW(Memory(ring), nullptr, SND_ASYNC | SND_MEMORY | SND_LOOP));
    ::SetLastError(0);
    EXPECT_FALSE(::PlaySoundW(Memory(other), nullptr, SND_ASYNC | SND_MEMORY | SND_NOSTOP));
    EXPECT_EQ(::GetLastError(), ERROR_BUSY);
    // Without SND_NOSTOP the new sound replaces the looping one.
    ASSERT_TRUE(::PlaySoundW(Memory(other), nullptr, SND_SYNC | SND_MEMORY));
    std::lock_guard<std::mutex> lock(played->mutex);
    ASSERT_EQ(played->opened.size(), 2u);
    EXPECT_EQ(played->opened[1].samplesPerSecond, 16000);
    EXPECT_EQ(played->drops, 1) << "the ring was stopped";
    EXPECT_EQ(played->drains, 1) << "the second sound ended by itself";
}

TEST_F(PlaySoundTest, SoundsFromFilesAndWhatCannotPlay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::uint8_t> image = Wave({.frames = 40});
    QString path = QDir(dir.path()).filePath("ring.wav");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    }
    std::wstring file = path.toStdWString();
    EXPECT_TRUE(::PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_TRUE(::sndPlaySoundW(file.c_str(), SND_SYNC)) << "a name without SND_MEMORY is a file";
    {
        std::lock_guard<std::mutex> lock(played->mutex);
        EXPECT_EQ(played->frames, 80u);
    }

    struct Case {
        const char* name;
        std::wstring sound;
        DWORD flags;
    };
    const Case cases[] = {
        {"a missing file", QDir(dir.path()).filePath("none.wav").toStdWString(), SND_FILENAME | SND_SYNC},
        {"a file that is not a wave", dir.path().toStdWString(), SND_FILENAME | SND_SYNC},
        {"a system sound alias", L"SystemAsterisk", SND_ALIAS | SND_SYNC},
        {"a name without a kind", L"ring", SND_ASYNC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(::PlaySoundW(c.sound.c_str(), nullptr, c.flags));
    }
    std::vector<std::uint8_t> broken = image;
    broken[8] = 'X';  // not WAVE
    EXPECT_FALSE(::PlaySoundW(Memory(broken), nullptr, SND_MEMORY | SND_SYNC));

    // No device: a clear FALSE, nothing played.
    platform::ui::SetSoundOutputFactory([](const SoundFormat&) { return std::unique_ptr<platform::ui::SoundOutput>(); });
    ::SetLastError(0);
    EXPECT_FALSE(::PlaySoundW(Memory(image), nullptr, SND_MEMORY | SND_ASYNC));
    EXPECT_EQ(::GetLastError(), ERROR_NOT_READY);
    std::lock_guard<std::mutex> lock(played->mutex);
    EXPECT_EQ(played->frames, 80u);
}

}  // namespace
