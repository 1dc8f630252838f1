// PlaySound: one sound at a time, from a RIFF/WAVE image in memory or a
// file, played on a worker thread through the installed output (ALSA by
// default).
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/lasterror.h"
#include "platform/paths.h"
#include "platform/ui/sound.h"
#include "platform/ui/winuser.h"
#include "platform/winerror.h"

namespace platform::ui {

namespace {

std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A memory image gives no length but its own header's; a header claiming
// more than this is taken as damaged rather than read past.
constexpr std::size_t kMaxImageBytes = 256u << 20;

// --- the default output
class AlsaOutput final : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> Open(const SoundFormat& f)
    {
        snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
        if (f.floatSamples)
            format = f.bitsPerSample == 32 ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_UNKNOWN;
        else if (f.bitsPerSample == 8)
            format = SND_PCM_FORMAT_U8;
        else if (f.bitsPerSample == 16)
            format = SND_PCM_FORMAT_S16_LE;
        else if (f.bitsPerSample == 24)
            format = SND_PCM_FORMAT_S24_3LE;
        else if (f.bitsPerSample == 32)
            format = SND_PCM_FORMAT_S32_LE;
        if (format == SND_PCM_FORMAT_UNKNOWN)
            return nullptr;
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
            return nullptr;
        if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(f.channels),
                               static_cast<unsigned>(f.samplesPerSecond), 1, 200000) < 0) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::unique_ptr<SoundOutput>(new AlsaOutput(pcm, f.BytesPerFrame()));
    }

    ~AlsaOutput() override { snd_pcm_close(m_pcm); }

    bool Write(const std::uint8_t* frames, std::size_t count) override
    {
        while (count > 0) {
            snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, frames, count);
            if (n < 0) {
                if (snd_pcm_recover(m_pcm, static_cast<int>(n), 1) < 0)
                    return false;
                continue;
            }
            frames += static_cast<std::size_t>(n) * static_cast<std::size_t>(m_frameBytes);
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }
    void Drain() override { snd_pcm_drain(m_pcm); }
    void Drop() override { snd_pcm_drop(m_pcm); }

private:
    AlsaOutput(snd_pcm_t* pcm, int frameBytes) : m_pcm(pcm), m_frameBytes(frameBytes) {}
    snd_pcm_t* m_pcm;
    int m_frameBytes;
};

// --- the player
class Player {
public:
    static Player& Instance()
    {
        static Player player;
        return player;
    }

    void SetFactory(SoundOutputFactory factory)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_factory = std::move(factory);
    }

    bool Playing()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_thread.joinable() && !m_finished;
    }

    void Stop()
    {
        std::thread old;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            old = std::move(m_thread);
        }
        if (old.joinable())
            old.join();
    }

    bool Play(std::vector<std::uint8_t> image, bool loop, bool wait)
    {
        SoundFormat format;
        const std::uint8_t* samples = nullptr;
        std::size_t bytes = 0;
        if (!ParseWave(image.data(), image.size(), format, samples, bytes)) {
            ::SetLastError(ERROR_BAD_FORMAT);
            return false;
        }
        Stop();
        SoundOutputFactory factory;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            factory = m_factory;
        }
        std::unique_ptr<SoundOutput> out = factory ? factory(format) : AlsaOutput::Open(format);
        if (!out) {
            ::SetLastError(ERROR_NOT_READY);
            return false;
        }
        const std::size_t offset = static_cast<std::size_t>(samples - image.data());
        const std::size_t frameBytes = static_cast<std::size_t>(format.BytesPerFrame());
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = false;
            m_finished = false;
        }
        std::thread worker([this, image = std::move(image), out = std::move(out), offset, bytes, frameBytes, loop] {
            Run(image.data() + offset, bytes / frameBytes, frameBytes, *out, loop);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        });
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_thread = std::move(worker);
        }
        if (wait) {
            std::thread self;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                self = std::move(m_thread);
            }
            if (self.joinable())
                self.join();
        }
        return true;
    }

private:
    ~Player() { Stop(); }

    void Run(const std::uint8_t* samples, std::size_t frames, std::size_t frameBytes, SoundOutput& out, bool loop)
    {
        // Short pieces, so that a stop is heard within one of them.
        constexpr std::size_t kPiece = 1024;
        do {
            for (std::size_t at = 0; at < frames;) {
                if (StopRequested()) {
                    out.Drop();
                    return;
                }
                std::size_t n = std::min(kPiece, frames - at);
                if (!out.Write(samples + at * frameBytes, n))
                    return;
                at += n;
            }
        } while (loop && frames > 0 && !StopRequested());
        if (StopRequested())
            out.Drop();
        else
            out.Drain();
    }

    bool StopRequested()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stop;
    }

    std::mutex m_mutex;
    SoundOutputFactory m_factory;
    std::thread m_thread;
    bool m_stop = false;
    bool m_finished = true;
};

}  // namespace

bool ParseWave(const std::uint8_t* image, std::size_t size, SoundFormat& format, const std::uint8_t*& samples,
               std::size_t& sampleBytes)
{
    if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    size = std::min<std::size_t>(size, static_cast<std::size_t>(Le32(image + 4)) + 8);
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint8_t* chunk = image + at;
        std::size_t length = Le32(chunk + 4);
        if (length > size - at - 8)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16)
                return false;
            std::uint16_t tag = Le16(chunk + 8);
            if (tag == 0xFFFE && length >= 40)
                tag = Le16(chunk + 8 + 24);  // the extensible format's sub-format
            format.channels = Le16(chunk + 10);
            format.samplesPerSecond = static_cast<int>(Le32(chunk + 12));
            format.bitsPerSample = Le16(chunk + 22);
            format.floatSamples = tag == 3;
            bool pcm = tag == 1 && (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                                    format.bitsPerSample == 24 || format.bitsPerSample == 32);
            bool ieee = tag == 3 && format.bitsPerSample == 32;
            if ((!pcm && !ieee) || format.channels < 1 || format.channels > 8 || format.samplesPerSecond < 1000 ||
                format.samplesPerSecond > 384000)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            samples = chunk + 8;
            sampleBytes = length - length % static_cast<std::size_t>(format.BytesPerFrame());
            return true;
        }
        at += 8 + length + (length & 1);
    }
    return false;
}

void SetSoundOutputFactory(SoundOutputFactory factory) { Player::Instance().SetFactory(std::move(factory)); }

}  // namespace platform::ui

using platform::ui::Player;

BOOL PlaySoundW(LPCWSTR pszSound, HMODULE, DWORD fdwSound)
{
    Player& player = Player::Instance();
    if ((fdwSound & SND_NOSTOP) && player.Playing()) {
        ::SetLastError(ERROR_BUSY);
        return FALSE;
    }
    if (!pszSound || (fdwSound & SND_PURGE)) {
        player.Stop();
        return TRUE;
    }
    std::vector<std::uint8_t> image;
    if ((fdwSound & SND_RESOURCE) == SND_RESOURCE || (fdwSound & SND_ALIAS)) {
        // System sound aliases and resources do not exist here.
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (fdwSound & SND_MEMORY) {
        // The image's own header gives its length.
        const auto* p = reinterpret_cast<const std::uint8_t*>(pszSound);
        if (std::memcmp(p, "RIFF", 4) != 0) {
            ::SetLastError(ERROR_BAD_FORMAT);
            return FALSE;
        }
        std::size_t size = static_cast<std::size_t>(platform::ui::Le32(p + 4)) + 8;
        if (size > platform::ui::kMaxImageBytes) {
            ::SetLastError(ERROR_BAD_FORMAT);
            return FALSE;
        }
        image.assign(p, p + size);
    } else {
        // A file, named as such or (with no association to look up) by default.
        std::optional<std::wstring> path = platform::ToNativePath(pszSound);
        std::optional<std::string> bytes =
            path ? platform::ReadWholeFile(*path, platform::ui::kMaxImageBytes) : std::nullopt;
        if (!bytes)
            return FALSE;
        image.assign(bytes->begin(), bytes->end());
    }
    bool loop = (fdwSound & SND_LOOP) && (fdwSound & SND_ASYNC);
    return player.Play(std::move(image), loop, !(fdwSound & SND_ASYNC)) ? TRUE : FALSE;
}

BOOL sndPlaySoundW(LPCWSTR pszSound, UINT fuSound) { return PlaySoundW(pszSound, nullptr, fuSound); }
