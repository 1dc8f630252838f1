#include "corevalues/services/qormixerbackend.h"

#include <cstring>

#include "corevalues/services/qormixeralsabackend.h"
#include "platform/msgqueue.h"

namespace qor_xp_audio_device_manager {

namespace {

std::mutex g_backendLock;
CQorMixerBackendPtr* g_backend = nullptr;  // never destroyed: handles close during exit

constexpr DWORD kDestinationLineBase = 0xFFFF0000u;

DWORD DestinationLineId(DWORD destination) { return kDestinationLineBase | destination; }
DWORD SourceLineId(DWORD destination, DWORD source) { return (source << 16) | destination; }

void FillLine(const CQorMixerLineDesc& desc, DWORD destination, DWORD source, bool isSource, DWORD connections,
              MIXERLINEA& line)
{
    std::memset(&line, 0, sizeof(line));
    line.dwDestination = destination;
    line.dwSource = isSource ? source : 0;
    line.dwLineID = isSource ? SourceLineId(destination, source) : DestinationLineId(destination);
    line.fdwLine = MIXERLINE_LINEF_ACTIVE | (isSource ? MIXERLINE_LINEF_SOURCE : 0);
    line.dwComponentType = desc.componentType;
    line.cChannels = 2;
    line.cConnections = connections;
    line.cControls = static_cast<DWORD>(desc.controls.size());
    QorMixerCopyName(line.szShortName, sizeof(line.szShortName), desc.name);
    QorMixerCopyName(line.szName, sizeof(line.szName), desc.name);
    line.Target.dwType = desc.targetType;
}

const CQorMixerLineDesc* FindLineById(const CQorMixerDesc& mixer, DWORD lineId)
{
    const DWORD destination = lineId & 0xFFFFu;
    if (destination >= mixer.destinations.size())
        return nullptr;
    const CQorMixerLineDesc& dest = mixer.destinations[destination];
    if ((lineId & 0xFFFF0000u) == kDestinationLineBase)
        return &dest;
    const DWORD source = lineId >> 16;
    return source < dest.sources.size() ? &dest.sources[source] : nullptr;
}

}  // namespace

void QorMixerCopyName(char* field, size_t size, const std::string& text)
{
    if (size == 0)
        return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

MMRESULT QorMixerGetLineInfo(const CQorMixerDesc& mixer, MIXERLINEA& line, DWORD flags)
{
    const auto& dests = mixer.destinations;
    switch (flags & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION: {
        const DWORD d = line.dwDestination;
        if (d >= dests.size())
            return MIXERR_INVALLINE;
        FillLine(dests[d], d, 0, false, static_cast<DWORD>(dests[d].sources.size()), line);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_SOURCE: {
        const DWORD d = line.dwDestination;
        const DWORD s = line.dwSource;
        if (d >= dests.size() || s >= dests[d].sources.size())
            return MIXERR_INVALLINE;
        FillLine(dests[d].sources[s], d, s, true, 0, line);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_LINEID: {
        const DWORD id = line.dwLineID;
        const CQorMixerLineDesc* found = FindLineById(mixer, id);
        if (!found)
            return MIXERR_INVALLINE;
        const DWORD d = id & 0xFFFFu;
        if ((id & 0xFFFF0000u) == kDestinationLineBase)
            FillLine(*found, d, 0, false, static_cast<DWORD>(found->sources.size()), line);
        else
            FillLine(*found, d, id >> 16, true, 0, line);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINEINFOF_COMPONENTTYPE: {
        const DWORD type = line.dwComponentType;
        for (DWORD d = 0; d < dests.size(); ++d) {
            if (dests[d].componentType == type) {
                FillLine(dests[d], d, 0, false, static_cast<DWORD>(dests[d].sources.size()), line);
                return MMSYSERR_NOERROR;
            }
        }
        for (DWORD d = 0; d < dests.size(); ++d) {
            for (DWORD s = 0; s < dests[d].sources.size(); ++s) {
                if (dests[d].sources[s].componentType == type) {
                    FillLine(dests[d].sources[s], d, s, true, 0, line);
                    return MMSYSERR_NOERROR;
                }
            }
        }
        return MIXERR_INVALLINE;
    }
    default:
        return MMSYSERR_INVALFLAG;
    }
}

MMRESULT QorMixerGetLineControl(const CQorMixerDesc& mixer, DWORD lineId, DWORD controlType, MIXERCONTROLA& control)
{
    const CQorMixerLineDesc* line = FindLineById(mixer, lineId);
    if (!line)
        return MIXERR_INVALLINE;
    for (const CQorMixerControlDesc& c : line->controls) {
        if (c.type != controlType)
            continue;
        std::memset(&control, 0, sizeof(control));
        control.dwControlID = c.id;
        control.dwControlType = c.type;
        control.fdwControl = c.flags;
        control.Bounds.dwMinimum = c.minimum;
        control.Bounds.dwMaximum = c.maximum;
        QorMixerCopyName(control.szShortName, sizeof(control.szShortName), line->name);
        QorMixerCopyName(control.szName, sizeof(control.szName), line->name);
        return MMSYSERR_NOERROR;
    }
    return MIXERR_INVALCONTROL;
}

const CQorMixerControlDesc* QorMixerFindControl(const CQorMixerDesc& mixer, DWORD controlId)
{
    for (const CQorMixerLineDesc& dest : mixer.destinations) {
        for (const CQorMixerControlDesc& c : dest.controls)
            if (c.id == controlId)
                return &c;
        for (const CQorMixerLineDesc& src : dest.sources)
            for (const CQorMixerControlDesc& c : src.controls)
                if (c.id == controlId)
                    return &c;
    }
    return nullptr;
}

IQorMixerBackend::~IQorMixerBackend() = default;

CQorMixerBackendPtr GetQorMixerBackend()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    if (!g_backend)
        g_backend = new CQorMixerBackendPtr();
    if (!*g_backend)
        *g_backend = CreateQorAlsaMixerBackend();
    return *g_backend;
}

void SetQorMixerBackend(CQorMixerBackendPtr backend)
{
    CQorMixerBackendPtr old;
    {
        std::lock_guard<std::mutex> lock(g_backendLock);
        if (!g_backend)
            g_backend = new CQorMixerBackendPtr();
        old = std::move(*g_backend);
        *g_backend = std::move(backend);
    }
}

// ---------------------------------------------------------------------------

CQorMixerScriptedBackend::CQorMixerScriptedBackend() = default;
CQorMixerScriptedBackend::~CQorMixerScriptedBackend() = default;

UINT CQorMixerScriptedBackend::AddMixer(const CQorMixerDesc& mixer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Mixer m;
    m.desc = mixer;
    for (const CQorMixerLineDesc& dest : mixer.destinations) {
        for (const CQorMixerControlDesc& c : dest.controls)
            m.values[c.id] = c.value;
        for (const CQorMixerLineDesc& src : dest.sources)
            for (const CQorMixerControlDesc& c : src.controls)
                m.values[c.id] = c.value;
    }
    m_mixers.push_back(std::move(m));
    return static_cast<UINT>(m_mixers.size() - 1);
}

void CQorMixerScriptedBackend::AddWaveDevice(bool output, const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    (output ? m_waveOut : m_waveIn).push_back(name.substr(0, MAXPNAMELEN - 1));
}

void CQorMixerScriptedBackend::FailOpen(UINT mixerId, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (mixerId < m_mixers.size())
        m_mixers[mixerId].openFailure = result;
}

void CQorMixerScriptedBackend::FailDevCaps(UINT mixerId, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (mixerId < m_mixers.size())
        m_mixers[mixerId].capsFailure = result;
}

void CQorMixerScriptedBackend::FailControlRead(UINT mixerId, DWORD controlId, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (mixerId < m_mixers.size())
        m_mixers[mixerId].readFailures[controlId] = result;
}

void CQorMixerScriptedBackend::FailControlWrite(UINT mixerId, DWORD controlId, MMRESULT result)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (mixerId < m_mixers.size())
        m_mixers[mixerId].writeFailures[controlId] = result;
}

DWORD CQorMixerScriptedBackend::Value(UINT mixerId, DWORD controlId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (mixerId >= m_mixers.size())
        return 0;
    auto it = m_mixers[mixerId].values.find(controlId);
    return it == m_mixers[mixerId].values.end() ? 0 : it->second;
}

void CQorMixerScriptedBackend::ExternalSetValue(UINT mixerId, DWORD controlId, DWORD value)
{
    std::vector<Post> posts;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (mixerId >= m_mixers.size())
            return;
        m_mixers[mixerId].values[controlId] = value;
        posts = ChangePosts(mixerId, controlId);
    }
    Deliver(posts);
}

std::vector<CQorMixerScriptedBackend::Write> CQorMixerScriptedBackend::TakeWrites()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<Write> writes;
    writes.swap(m_writes);
    return writes;
}

size_t CQorMixerScriptedBackend::CallCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

size_t CQorMixerScriptedBackend::OpenHandleCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_handles.size();
}

CQorMixerScriptedBackend::Handle* CQorMixerScriptedBackend::FindHandle(HMIXER mixer)
{
    auto it = m_handles.find(reinterpret_cast<UINT_PTR>(mixer));
    return it == m_handles.end() ? nullptr : &it->second;
}

std::vector<CQorMixerScriptedBackend::Post> CQorMixerScriptedBackend::ChangePosts(UINT mixerId, DWORD controlId)
{
    std::vector<Post> posts;
    for (const auto& [key, handle] : m_handles)
        if (handle.mixerId == mixerId && handle.window)
            posts.push_back({handle.window, reinterpret_cast<HMIXER>(key), controlId});
    return posts;
}

void CQorMixerScriptedBackend::Deliver(const std::vector<Post>& posts)
{
    for (const Post& p : posts)
        ::PostMessage(p.window, MM_MIXM_CONTROL_CHANGE, reinterpret_cast<WPARAM>(p.handle),
                      static_cast<LPARAM>(p.controlId));
}

UINT CQorMixerScriptedBackend::GetNumDevs()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    return static_cast<UINT>(m_mixers.size());
}

MMRESULT CQorMixerScriptedBackend::GetDevCaps(UINT mixerId, MIXERCAPSA& caps)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    if (mixerId >= m_mixers.size())
        return MMSYSERR_BADDEVICEID;
    const Mixer& m = m_mixers[mixerId];
    if (m.capsFailure != MMSYSERR_NOERROR)
        return m.capsFailure;
    std::memset(&caps, 0, sizeof(caps));
    QorMixerCopyName(caps.szPname, sizeof(caps.szPname), m.desc.name);
    caps.cDestinations = static_cast<DWORD>(m.desc.destinations.size());
    return MMSYSERR_NOERROR;
}

MMRESULT CQorMixerScriptedBackend::Open(UINT mixerId, HWND window, HMIXER& mixer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    if (mixerId >= m_mixers.size())
        return MMSYSERR_BADDEVICEID;
    if (m_mixers[mixerId].openFailure != MMSYSERR_NOERROR)
        return m_mixers[mixerId].openFailure;
    const UINT_PTR key = m_nextHandle++;
    m_handles[key] = Handle{mixerId, window};
    mixer = reinterpret_cast<HMIXER>(key);
    return MMSYSERR_NOERROR;
}

MMRESULT CQorMixerScriptedBackend::Close(HMIXER mixer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    return m_handles.erase(reinterpret_cast<UINT_PTR>(mixer)) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT CQorMixerScriptedBackend::GetLineInfo(HMIXER mixer, MIXERLINEA& line, DWORD flags)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    const Handle* h = FindHandle(mixer);
    if (!h)
        return MMSYSERR_INVALHANDLE;
    return QorMixerGetLineInfo(m_mixers[h->mixerId].desc, line, flags);
}

MMRESULT CQorMixerScriptedBackend::GetLineControl(HMIXER mixer, DWORD lineId, DWORD controlType,
                                                  MIXERCONTROLA& control)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    const Handle* h = FindHandle(mixer);
    if (!h)
        return MMSYSERR_INVALHANDLE;
    return QorMixerGetLineControl(m_mixers[h->mixerId].desc, lineId, controlType, control);
}

MMRESULT CQorMixerScriptedBackend::GetControlValue(HMIXER mixer, DWORD controlId, DWORD& value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    const Handle* h = FindHandle(mixer);
    if (!h)
        return MMSYSERR_INVALHANDLE;
    Mixer& m = m_mixers[h->mixerId];
    auto failure = m.readFailures.find(controlId);
    if (failure != m.readFailures.end() && failure->second != MMSYSERR_NOERROR)
        return failure->second;
    auto it = m.values.find(controlId);
    if (it == m.values.end())
        return MIXERR_INVALCONTROL;
    value = it->second;
    return MMSYSERR_NOERROR;
}

MMRESULT CQorMixerScriptedBackend::SetControlValue(HMIXER mixer, DWORD controlId, DWORD value)
{
    std::vector<Post> posts;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_calls;
        const Handle* h = FindHandle(mixer);
        if (!h)
            return MMSYSERR_INVALHANDLE;
        const UINT mixerId = h->mixerId;
        Mixer& m = m_mixers[mixerId];
        auto failure = m.writeFailures.find(controlId);
        if (failure != m.writeFailures.end() && failure->second != MMSYSERR_NOERROR)
            return failure->second;
        auto it = m.values.find(controlId);
        if (it == m.values.end())
            return MIXERR_INVALCONTROL;
        it->second = value;
        m_writes.push_back({mixerId, controlId, value});
        posts = ChangePosts(mixerId, controlId);
    }
    Deliver(posts);
    return MMSYSERR_NOERROR;
}

UINT CQorMixerScriptedBackend::GetWaveDeviceCount(bool output)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    return static_cast<UINT>((output ? m_waveOut : m_waveIn).size());
}

MMRESULT CQorMixerScriptedBackend::GetWaveDeviceName(bool output, UINT id, std::string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_calls;
    const std::vector<std::string>& devices = output ? m_waveOut : m_waveIn;
    if (id >= devices.size())
        return MMSYSERR_BADDEVICEID;
    name = devices[id];
    return MMSYSERR_NOERROR;
}

}  // namespace qor_xp_audio_device_manager
