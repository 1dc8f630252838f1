#include "corevalues/services/qormixeralsabackend.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/msgqueue.h"
#include "platform/textconv.h"

namespace qor_xp_audio_device_manager {

namespace {

bool HasPlayback(const CQorAlsaMixerElement& e) { return e.playbackVolume || e.playbackSwitch; }
bool HasCapture(const CQorAlsaMixerElement& e) { return e.captureVolume || e.captureSwitch; }

DWORD RangeOf(long min, long max)
{
    if (max <= min)
        return 0;
    const unsigned long long range = static_cast<unsigned long long>(max) - static_cast<unsigned long long>(min);
    return range > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(range);
}

DWORD SourceType(const std::string& name)
{
    if (name == "PCM")
        return MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    if (name == "CD")
        return MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    if (name.find("Mic") != std::string::npos)
        return MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
    if (name.find("Line") != std::string::npos)
        return MIXERLINE_COMPONENTTYPE_SRC_LINE;
    return 0x1000;  // MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED
}

std::string LineName(const CQorAlsaMixerElement& e)
{
    return e.index ? e.name + " " + std::to_string(e.index) : e.name;
}

void AddControl(CQorMixerLineDesc& line, size_t element, EQorAlsaBinding binding, DWORD type, long rawMin,
                DWORD range, std::map<DWORD, CQorAlsaControlBinding>& bindings)
{
    CQorMixerControlDesc c;
    c.id = static_cast<DWORD>(element * 8 + static_cast<size_t>(binding));
    c.type = type;
    c.flags = MIXERCONTROL_CONTROLF_UNIFORM;
    c.minimum = 0;
    c.maximum = type == MIXERCONTROL_CONTROLTYPE_VOLUME ? range : 1;
    line.controls.push_back(c);
    bindings[c.id] = CQorAlsaControlBinding{element, binding, rawMin, type == MIXERCONTROL_CONTROLTYPE_VOLUME ? range : 0};
}

void AddPlaybackControls(CQorMixerLineDesc& line, const CQorAlsaMixerElement& e, size_t i,
                         std::map<DWORD, CQorAlsaControlBinding>& bindings)
{
    if (e.playbackVolume)
        AddControl(line, i, EQorAlsaBinding::PlaybackVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, e.playbackMin,
                   RangeOf(e.playbackMin, e.playbackMax), bindings);
    if (e.playbackSwitch)
        AddControl(line, i, EQorAlsaBinding::PlaybackMute, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 0, bindings);
}

void AddCaptureControls(CQorMixerLineDesc& line, const CQorAlsaMixerElement& e, size_t i,
                        std::map<DWORD, CQorAlsaControlBinding>& bindings)
{
    if (e.captureVolume)
        AddControl(line, i, EQorAlsaBinding::CaptureVolume, MIXERCONTROL_CONTROLTYPE_VOLUME, e.captureMin,
                   RangeOf(e.captureMin, e.captureMax), bindings);
    if (e.captureSwitch) {
        if (e.captureExclusive)
            AddControl(line, i, EQorAlsaBinding::CaptureSelect, MIXERCONTROL_CONTROLTYPE_MUX, 0, 0, bindings);
        else
            AddControl(line, i, EQorAlsaBinding::CaptureMute, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 0, bindings);
    }
}

}  // namespace

DWORD QorAlsaRawToValue(long raw, long rawMin, DWORD range)
{
    if (raw <= rawMin)
        return 0;
    const unsigned long long offset = static_cast<unsigned long long>(raw) - static_cast<unsigned long long>(rawMin);
    return offset > range ? range : static_cast<DWORD>(offset);
}

long QorAlsaValueToRaw(DWORD value, long rawMin, DWORD range)
{
    return rawMin + static_cast<long>(std::min(value, range));
}

CQorMixerDesc QorBuildAlsaMixerTopology(const std::string& productName,
                                        const std::vector<CQorAlsaMixerElement>& elements,
                                        std::map<DWORD, CQorAlsaControlBinding>& bindings)
{
    bindings.clear();
    CQorMixerDesc mixer;
    mixer.name = productName.substr(0, MAXPNAMELEN - 1);

    const bool anyPlayback = std::any_of(elements.begin(), elements.end(), HasPlayback);
    const bool anyCapture = std::any_of(elements.begin(), elements.end(), HasCapture);

    if (anyPlayback) {
        CQorMixerLineDesc speakers;
        speakers.componentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        speakers.targetType = MIXERLINE_TARGETTYPE_WAVEOUT;
        speakers.name = "Speakers";
        size_t own = elements.size();
        for (const char* candidate : {"Master", "Speaker", "Headphone", "PCM", "Front"}) {
            for (size_t i = 0; i < elements.size() && own == elements.size(); ++i)
                if (elements[i].name == candidate && elements[i].index == 0 && HasPlayback(elements[i]))
                    own = i;
            if (own != elements.size())
                break;
        }
        if (own != elements.size())
            AddPlaybackControls(speakers, elements[own], own, bindings);
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i == own || !HasPlayback(elements[i]))
                continue;
            CQorMixerLineDesc source;
            source.componentType = SourceType(elements[i].name);
            source.targetType = source.componentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT
                                    ? MIXERLINE_TARGETTYPE_WAVEOUT
                                    : MIXERLINE_TARGETTYPE_UNDEFINED;
            source.name = LineName(elements[i]);
            AddPlaybackControls(source, elements[i], i, bindings);
            speakers.sources.push_back(std::move(source));
        }
        mixer.destinations.push_back(std::move(speakers));
    }

    if (anyCapture) {
        CQorMixerLineDesc recording;
        recording.componentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
        recording.targetType = MIXERLINE_TARGETTYPE_WAVEIN;
        recording.name = "Recording Control";
        size_t own = elements.size();
        for (size_t i = 0; i < elements.size() && own == elements.size(); ++i)
            if (elements[i].name == "Capture" && elements[i].index == 0 && HasCapture(elements[i]))
                own = i;
        if (own != elements.size())
            AddCaptureControls(recording, elements[own], own, bindings);
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i == own || !HasCapture(elements[i]))
                continue;
            CQorMixerLineDesc source;
            source.componentType = SourceType(elements[i].name);
            source.name = LineName(elements[i]);
            AddCaptureControls(source, elements[i], i, bindings);
            recording.sources.push_back(std::move(source));
        }
        mixer.destinations.push_back(std::move(recording));
    }
    return mixer;
}

namespace {

std::string AnsiName(const char* utf8)
{
    std::string name = platform::WideToCodePage(platform::Utf8ToWide(utf8 ? utf8 : ""), CP_ACP);
    if (name.size() > MAXPNAMELEN - 1)
        name.resize(MAXPNAMELEN - 1);
    return name;
}

std::string CardDevice(int card) { return "hw:" + std::to_string(card); }

// The cards in ALSA's order.
std::vector<int> Cards()
{
    std::vector<int> cards;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0)
        cards.push_back(card);
    return cards;
}

bool CardInfo(int card, std::string& name, bool& playback, bool& capture)
{
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, CardDevice(card).c_str(), 0) < 0)
        return false;
    snd_ctl_card_info_t* info = nullptr;
    snd_ctl_card_info_malloc(&info);
    bool ok = info && snd_ctl_card_info(ctl, info) >= 0;
    if (ok)
        name = AnsiName(snd_ctl_card_info_get_name(info));
    snd_ctl_card_info_free(info);
    playback = capture = false;
    snd_pcm_info_t* pcm = nullptr;
    snd_pcm_info_malloc(&pcm);
    int device = -1;
    while (ok && pcm && snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
        for (snd_pcm_stream_t stream : {SND_PCM_STREAM_PLAYBACK, SND_PCM_STREAM_CAPTURE}) {
            snd_pcm_info_set_device(pcm, static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(pcm, 0);
            snd_pcm_info_set_stream(pcm, stream);
            if (snd_ctl_pcm_info(ctl, pcm) >= 0)
                (stream == SND_PCM_STREAM_PLAYBACK ? playback : capture) = true;
        }
    }
    snd_pcm_info_free(pcm);
    snd_ctl_close(ctl);
    return ok;
}

// One open simple mixer of a card.
struct AlsaMixer {
    std::mutex lock;
    snd_mixer_t* mixer = nullptr;
    std::vector<snd_mixer_elem_t*> elems;
    CQorMixerDesc desc;
    std::map<DWORD, CQorAlsaControlBinding> bindings;
    std::map<DWORD, DWORD> seen;  // last values told to the window
    HWND window = nullptr;
    HMIXER handle = nullptr;
    int stopFd = -1;
    std::thread watcher;

    ~AlsaMixer()
    {
        if (watcher.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(stopFd, &one, sizeof(one));
            watcher.join();
        }
        if (stopFd >= 0)
            ::close(stopFd);
        if (mixer)
            snd_mixer_close(mixer);
    }

    bool Load(int card, const std::string& name)
    {
        if (snd_mixer_open(&mixer, 0) < 0) {
            mixer = nullptr;
            return false;
        }
        if (snd_mixer_attach(mixer, CardDevice(card).c_str()) < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 ||
            snd_mixer_load(mixer) < 0)
            return false;
        std::vector<CQorAlsaMixerElement> infos;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e))
                continue;
            CQorAlsaMixerElement info;
            info.name = snd_mixer_selem_get_name(e);
            info.index = snd_mixer_selem_get_index(e);
            info.playbackVolume = snd_mixer_selem_has_playback_volume(e);
            info.playbackSwitch = snd_mixer_selem_has_playback_switch(e);
            info.captureVolume = snd_mixer_selem_has_capture_volume(e);
            info.captureSwitch = snd_mixer_selem_has_capture_switch(e);
            info.captureExclusive = info.captureSwitch && snd_mixer_selem_has_capture_switch_exclusive(e);
            if (info.playbackVolume)
                snd_mixer_selem_get_playback_volume_range(e, &info.playbackMin, &info.playbackMax);
            if (info.captureVolume)
                snd_mixer_selem_get_capture_volume_range(e, &info.captureMin, &info.captureMax);
            infos.push_back(std::move(info));
            elems.push_back(e);
        }
        desc = QorBuildAlsaMixerTopology(name, infos, bindings);
        return true;
    }

    // Takes in events waiting for the mixer; called with the lock held.
    void Refresh()
    {
        const int count = snd_mixer_poll_descriptors_count(mixer);
        if (count <= 0)
            return;
        std::vector<pollfd> fds(static_cast<size_t>(count));
        if (snd_mixer_poll_descriptors(mixer, fds.data(), static_cast<unsigned>(count)) < 0)
            return;
        if (::poll(fds.data(), fds.size(), 0) > 0)
            snd_mixer_handle_events(mixer);
    }

    MMRESULT Read(DWORD controlId, DWORD& value)
    {
        auto it = bindings.find(controlId);
        if (it == bindings.end())
            return MIXERR_INVALCONTROL;
        const CQorAlsaControlBinding& b = it->second;
        snd_mixer_elem_t* e = elems[b.element];
        long raw = 0;
        int sw = 0;
        int rc = 0;
        switch (b.binding) {
        case EQorAlsaBinding::PlaybackVolume:
            rc = snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &raw);
            value = QorAlsaRawToValue(raw, b.rawMin, b.range);
            break;
        case EQorAlsaBinding::CaptureVolume:
            rc = snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &raw);
            value = QorAlsaRawToValue(raw, b.rawMin, b.range);
            break;
        case EQorAlsaBinding::PlaybackMute:
            rc = snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &sw);
            value = sw ? 0 : 1;
            break;
        case EQorAlsaBinding::CaptureMute:
            rc = snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &sw);
            value = sw ? 0 : 1;
            break;
        case EQorAlsaBinding::CaptureSelect:
            rc = snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &sw);
            value = sw ? 1 : 0;
            break;
        }
        return rc < 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }

    MMRESULT Write(DWORD controlId, DWORD value)
    {
        auto it = bindings.find(controlId);
        if (it == bindings.end())
            return MIXERR_INVALCONTROL;
        const CQorAlsaControlBinding& b = it->second;
        snd_mixer_elem_t* e = elems[b.element];
        int rc = 0;
        switch (b.binding) {
        case EQorAlsaBinding::PlaybackVolume:
            rc = snd_mixer_selem_set_playback_volume_all(e, QorAlsaValueToRaw(value, b.rawMin, b.range));
            break;
        case EQorAlsaBinding::CaptureVolume:
            rc = snd_mixer_selem_set_capture_volume_all(e, QorAlsaValueToRaw(value, b.rawMin, b.range));
            break;
        case EQorAlsaBinding::PlaybackMute:
            rc = snd_mixer_selem_set_playback_switch_all(e, value ? 0 : 1);
            break;
        case EQorAlsaBinding::CaptureMute:
            rc = snd_mixer_selem_set_capture_switch_all(e, value ? 0 : 1);
            break;
        case EQorAlsaBinding::CaptureSelect:
            rc = snd_mixer_selem_set_capture_switch_all(e, value ? 1 : 0);
            break;
        }
        return rc < 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }

    // The controls whose value differs from what the window was last told.
    std::vector<DWORD> Changed()
    {
        std::vector<DWORD> changed;
        for (const auto& [id, binding] : bindings) {
            DWORD value = 0;
            if (Read(id, value) != MMSYSERR_NOERROR)
                continue;
            auto it = seen.find(id);
            if (it == seen.end() || it->second != value) {
                if (it != seen.end())
                    changed.push_back(id);
                seen[id] = value;
            }
        }
        return changed;
    }

    void Watch()
    {
        for (;;) {
            std::vector<pollfd> fds(1);
            fds[0] = pollfd{stopFd, POLLIN, 0};
            {
                std::lock_guard<std::mutex> guard(lock);
                const int count = snd_mixer_poll_descriptors_count(mixer);
                if (count > 0) {
                    fds.resize(1 + static_cast<size_t>(count));
                    if (snd_mixer_poll_descriptors(mixer, fds.data() + 1, static_cast<unsigned>(count)) < 0)
                        fds.resize(1);
                }
            }
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                return;
            if (fds[0].revents)
                return;
            std::vector<DWORD> changed;
            {
                std::lock_guard<std::mutex> guard(lock);
                snd_mixer_handle_events(mixer);
                changed = Changed();
            }
            Post(changed);
        }
    }

    void Post(const std::vector<DWORD>& changed) const
    {
        for (DWORD id : changed)
            ::PostMessage(window, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(handle), static_cast<LPARAM>(id));
    }
};

class CAlsaMixerBackend : public IQorMixerBackend
{
public:
    UINT GetNumDevs() override { return static_cast<UINT>(Cards().size()); }

    MMRESULT GetDevCaps(UINT mixerId, MIXERCAPSA& caps) override
    {
        int card = 0;
        std::string name;
        if (!Card(mixerId, card, name))
            return MMSYSERR_BADDEVICEID;
        AlsaMixer mixer;
        if (!mixer.Load(card, name))
            return MMSYSERR_NODRIVER;
        caps = MIXERCAPSA{};
        QorMixerCopyName(caps.szPname, sizeof(caps.szPname), name);
        caps.cDestinations = static_cast<DWORD>(mixer.desc.destinations.size());
        return MMSYSERR_NOERROR;
    }

    MMRESULT Open(UINT mixerId, HWND window, HMIXER& handle) override
    {
        int card = 0;
        std::string name;
        if (!Card(mixerId, card, name))
            return MMSYSERR_BADDEVICEID;
        auto mixer = std::make_shared<AlsaMixer>();
        if (!mixer->Load(card, name))
            return MMSYSERR_NODRIVER;
        std::lock_guard<std::mutex> lock(m_lock);
        const UINT_PTR key = m_nextHandle++;
        mixer->handle = reinterpret_cast<HMIXER>(key);
        if (window) {
            mixer->window = window;
            mixer->stopFd = ::eventfd(0, EFD_CLOEXEC);
            if (mixer->stopFd < 0)
                return MMSYSERR_NOMEM;
            mixer->Changed();  // what the window starts from
            mixer->watcher = std::thread([raw = mixer.get()] { raw->Watch(); });
        }
        m_handles[key] = mixer;
        handle = mixer->handle;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Close(HMIXER handle) override
    {
        std::shared_ptr<AlsaMixer> mixer;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto it = m_handles.find(reinterpret_cast<UINT_PTR>(handle));
            if (it == m_handles.end())
                return MMSYSERR_INVALHANDLE;
            mixer = std::move(it->second);
            m_handles.erase(it);
        }
        return MMSYSERR_NOERROR;  // the watcher stops and the mixer closes with the last reference
    }

    MMRESULT GetLineInfo(HMIXER handle, MIXERLINEA& line, DWORD flags) override
    {
        std::shared_ptr<AlsaMixer> mixer = Find(handle);
        if (!mixer)
            return MMSYSERR_INVALHANDLE;
        return QorMixerGetLineInfo(mixer->desc, line, flags);
    }

    MMRESULT GetLineControl(HMIXER handle, DWORD lineId, DWORD controlType, MIXERCONTROLA& control) override
    {
        std::shared_ptr<AlsaMixer> mixer = Find(handle);
        if (!mixer)
            return MMSYSERR_INVALHANDLE;
        return QorMixerGetLineControl(mixer->desc, lineId, controlType, control);
    }

    MMRESULT GetControlValue(HMIXER handle, DWORD controlId, DWORD& value) override
    {
        std::shared_ptr<AlsaMixer> mixer = Find(handle);
        if (!mixer)
            return MMSYSERR_INVALHANDLE;
        std::vector<DWORD> changed;
        MMRESULT result = MMSYSERR_NOERROR;
        {
            std::lock_guard<std::mutex> lock(mixer->lock);
            mixer->Refresh();
            // Events taken in here are not seen by the watcher: tell them.
            if (mixer->window)
                changed = mixer->Changed();
            result = mixer->Read(controlId, value);
        }
        mixer->Post(changed);
        return result;
    }

    MMRESULT SetControlValue(HMIXER handle, DWORD controlId, DWORD value) override
    {
        std::shared_ptr<AlsaMixer> mixer = Find(handle);
        if (!mixer)
            return MMSYSERR_INVALHANDLE;
        std::lock_guard<std::mutex> lock(mixer->lock);
        return mixer->Write(controlId, value);
    }

    UINT GetWaveDeviceCount(bool output) override { return static_cast<UINT>(WaveDevices(output).size()); }

    MMRESULT GetWaveDeviceName(bool output, UINT id, std::string& name) override
    {
        const std::vector<std::string> devices = WaveDevices(output);
        if (id >= devices.size())
            return MMSYSERR_BADDEVICEID;
        name = devices[id];
        return MMSYSERR_NOERROR;
    }

private:
    static bool Card(UINT mixerId, int& card, std::string& name)
    {
        const std::vector<int> cards = Cards();
        if (mixerId >= cards.size())
            return false;
        bool playback = false, capture = false;
        card = cards[mixerId];
        return CardInfo(card, name, playback, capture);
    }

    static std::vector<std::string> WaveDevices(bool output)
    {
        std::vector<std::string> names;
        for (int card : Cards()) {
            std::string name;
            bool playback = false, capture = false;
            if (CardInfo(card, name, playback, capture) && (output ? playback : capture))
                names.push_back(name);
        }
        return names;
    }

    std::shared_ptr<AlsaMixer> Find(HMIXER handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_handles.find(reinterpret_cast<UINT_PTR>(handle));
        return it == m_handles.end() ? nullptr : it->second;
    }

    std::mutex m_lock;
    std::map<UINT_PTR, std::shared_ptr<AlsaMixer>> m_handles;
    UINT_PTR m_nextHandle = 0x2000;
};

}  // namespace

CQorMixerBackendPtr CreateQorAlsaMixerBackend() { return std::make_shared<CAlsaMixerBackend>(); }

}  // namespace qor_xp_audio_device_manager
