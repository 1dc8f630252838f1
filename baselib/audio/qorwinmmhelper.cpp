#include "baselib/audio/qorwinmmhelper.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "baselib/runtime/logwriter.h"
#include "baselib/sysinfo/utils.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

std::mutex g_backendLock;
std::shared_ptr<IQorAudioDeviceBackend> g_backend;

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool ReadLines(const CString& root, const char* name, std::vector<std::string>& lines)
{
    auto folder = platform::ToNativePath(root.GetStdString());
    if (!folder)
        return false;
    std::ifstream in(platform::WideToUtf8(*folder) + "/" + name);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return true;
}

// The texts of the multimedia results this layer gives.
const wchar_t* MultimediaText(MMRESULT code)
{
    switch (code) {
    case MMSYSERR_ERROR:
        return L"Unspecified error.";
    case MMSYSERR_BADDEVICEID:
        return L"The device identifier is out of range.";
    case MMSYSERR_NODRIVER:
        return L"No device driver is present.";
    case MMSYSERR_NOTSUPPORTED:
        return L"The function is not available on this platform.";
    default:
        return nullptr;
    }
}

void FillNames(RTC_AUDIO_DEVICE flow, CStringArray& names, CLogWriter* writer, BOOL useCoreAudio)
{
    names.RemoveAll();
    const auto backend = GetQorAudioDeviceBackend();
    if (useCoreAudio) {
        std::vector<CQorAudioEndpoint> endpoints;
        if (backend->ListEndpoints(flow, endpoints)) {
            for (const CQorAudioEndpoint& endpoint : endpoints)
                if (!endpoint.name.IsEmpty())
                    names.Add(endpoint.name);
            return;
        }
    }
    const UINT count = backend->GetWaveDeviceCount(flow);
    for (UINT id = 0; id < count; ++id) {
        CString name;
        const MMRESULT result = backend->GetWaveDeviceName(flow, id, name);
        if (result != MMSYSERR_NOERROR) {
            MMReportError(result, writer);
            continue;
        }
        names.Add(name);
    }
}

}  // namespace

IQorAudioDeviceBackend::~IQorAudioDeviceBackend() = default;

CQorProcAsoundBackend::CQorProcAsoundBackend(const CString& root) : m_root(root) {}

bool CQorProcAsoundBackend::ListEndpoints(RTC_AUDIO_DEVICE flow, std::vector<CQorAudioEndpoint>& endpoints)
{
    endpoints.clear();
    if (flow != RTCAD_SPEAKER && flow != RTCAD_MICROPHONE)
        return false;
    std::vector<std::string> cardLines;
    std::vector<std::string> pcmLines;
    if (!ReadLines(m_root, "cards", cardLines))
        return false;
    // "--- no soundcards ---" or a missing pcm table: a listing without
    // devices.
    ReadLines(m_root, "pcm", pcmLines);
    // " 0 [PCH            ]: HDA-Intel - HDA Intel PCH"
    std::map<int, std::string> cards;
    for (const std::string& line : cardLines) {
        std::istringstream in(line);
        int number = -1;
        if (!(in >> number) || line.find('[') == std::string::npos)
            continue;
        const auto colon = line.find("]: ");
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(colon + 3);
        const auto dash = name.find(" - ");
        if (dash != std::string::npos)
            name = name.substr(dash + 3);
        cards[number] = Trim(name);
    }
    // "00-00: ALC887-VD Analog : ALC887-VD Analog : playback 1 : capture 1"
    const char* direction = flow == RTCAD_SPEAKER ? "playback" : "capture";
    for (const std::string& line : pcmLines) {
        int card = -1;
        int device = -1;
        if (std::sscanf(line.c_str(), "%d-%d:", &card, &device) != 2)
            continue;
        std::vector<std::string> fields;
        std::size_t start = line.find(':') + 1;
        for (;;) {
            const auto next = line.find(" : ", start);
            fields.push_back(Trim(line.substr(start, next == std::string::npos ? std::string::npos : next - start)));
            if (next == std::string::npos)
                break;
            start = next + 3;
        }
        bool has = false;
        for (std::size_t i = 2; i < fields.size(); ++i)
            if (fields[i].rfind(direction, 0) == 0)
                has = true;
        if (!has || fields.size() < 2)
            continue;
        std::string name = fields[1];
        const auto cardName = cards.find(card);
        if (cardName != cards.end() && !cardName->second.empty())
            name += " (" + cardName->second + ")";
        CQorAudioEndpoint endpoint;
        endpoint.id = CString(platform::Utf8ToWide("hw:" + std::to_string(card) + "," + std::to_string(device)));
        endpoint.name = CString(platform::Utf8ToWide(name));
        endpoints.push_back(endpoint);
    }
    return true;
}

bool CQorProcAsoundBackend::GetDefaultEndpoint(RTC_AUDIO_DEVICE flow, ERole, CQorAudioEndpoint& endpoint)
{
    std::vector<CQorAudioEndpoint> endpoints;
    if (!ListEndpoints(flow, endpoints) || endpoints.empty())
        return false;
    endpoint = endpoints.front();
    return true;
}

UINT CQorProcAsoundBackend::GetWaveDeviceCount(RTC_AUDIO_DEVICE flow)
{
    std::vector<CQorAudioEndpoint> endpoints;
    return ListEndpoints(flow, endpoints) ? static_cast<UINT>(endpoints.size()) : 0;
}

MMRESULT CQorProcAsoundBackend::GetWaveDeviceName(RTC_AUDIO_DEVICE flow, UINT id, CString& name)
{
    std::vector<CQorAudioEndpoint> endpoints;
    if (!ListEndpoints(flow, endpoints))
        return MMSYSERR_NODRIVER;
    if (id >= endpoints.size())
        return MMSYSERR_BADDEVICEID;
    // Wave product names hold at most 31 characters.
    name = endpoints[id].name.Left(31);
    return MMSYSERR_NOERROR;
}

void SetQorAudioDeviceBackend(std::shared_ptr<IQorAudioDeviceBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    g_backend = std::move(backend);
}

std::shared_ptr<IQorAudioDeviceBackend> GetQorAudioDeviceBackend()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    if (!g_backend)
        g_backend = std::make_shared<CQorProcAsoundBackend>();
    return g_backend;
}

void MMReportError(MMRESULT code, CLogWriter* writer)
{
    if (code == MMSYSERR_NOERROR)
        return;
    CString text;
    if (const wchar_t* own = MultimediaText(code)) {
        if (writer) {
            text.Format(L"WinMM error: %s", own);
            writer->LogDirect(L"MMReportError", 4, text);
        }
        return;
    }
    const CString system = CUtils::GetOSErrorString(code);
    if (!system.IsEmpty() && writer) {
        text.Format(L"SYS error: %s", system.GetString());
        writer->LogDirect(L"MMReportError", 4, text);
    }
}

CQorWinMMHelper::~CQorWinMMHelper() = default;

void CQorWinMMHelper::FillAudioInDeviceNames(CStringArray& names, CLogWriter* writer, BOOL useCoreAudio)
{
    FillNames(RTCAD_MICROPHONE, names, writer, useCoreAudio);
}

void CQorWinMMHelper::FillAudioOutDeviceNames(CStringArray& names, CLogWriter* writer, BOOL useCoreAudio)
{
    FillNames(RTCAD_SPEAKER, names, writer, useCoreAudio);
}

int CQorWinMMHelper::GetAudioDeviceID(const CString& name, RTC_AUDIO_DEVICE type, CLogWriter* writer,
                                      BOOL useCoreAudio)
{
    CStringArray names;
    if (type == RTCAD_SPEAKER || type == RTCAD_MICROPHONE)
        FillNames(type, names, writer, useCoreAudio);
    const CString wanted = useCoreAudio ? name : name.Left(31);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i].Find(wanted) >= 0)
            return static_cast<int>(i);
    return -1;
}

HRESULT CQorWinMMHelper::GetAudioDevice(const CString& name, RTC_AUDIO_DEVICE type, CQorAudioEndpoint& device)
{
    device = CQorAudioEndpoint();
    const RTC_AUDIO_DEVICE flow = type == RTCAD_SPEAKER ? RTCAD_SPEAKER : RTCAD_MICROPHONE;
    const auto backend = GetQorAudioDeviceBackend();
    if (name == VAL_DEFAULT_DEVICE)
        return backend->GetDefaultEndpoint(flow, eConsole, device) ? S_OK : E_FAIL;
    std::vector<CQorAudioEndpoint> endpoints;
    if (!backend->ListEndpoints(flow, endpoints))
        return E_FAIL;
    for (const CQorAudioEndpoint& endpoint : endpoints)
        if (endpoint.name.Find(name) >= 0) {
            device = endpoint;
            return S_OK;
        }
    return S_FALSE;
}

CString CQorWinMMHelper::GetDefaultAudioDevice(RTC_AUDIO_DEVICE type, ERole role)
{
    CQorAudioEndpoint endpoint;
    if (type != RTCAD_SPEAKER && type != RTCAD_MICROPHONE)
        return CString();
    return GetQorAudioDeviceBackend()->GetDefaultEndpoint(type, role, endpoint) ? endpoint.name : CString();
}

CString CQorWinMMHelper::GetDefaultAudioDeviceID(RTC_AUDIO_DEVICE type, ERole role)
{
    CQorAudioEndpoint endpoint;
    if (type != RTCAD_SPEAKER && type != RTCAD_MICROPHONE)
        return CString();
    return GetQorAudioDeviceBackend()->GetDefaultEndpoint(type, role, endpoint) ? endpoint.id : CString();
}

void CQorWinMMHelper::FillACMDriverNames(CStringArray& names, CLogWriter* writer)
{
    names.RemoveAll();
    MMReportError(MMSYSERR_NOTSUPPORTED, writer);
}

void CQorWinMMHelper::FillACMDriverData(CArray<CACMdeviceDesc, const CACMdeviceDesc&>& drivers, CLogWriter* writer)
{
    drivers.RemoveAll();
    MMReportError(MMSYSERR_NOTSUPPORTED, writer);
}

void CQorWinMMHelper::SetACMDriverOrder(const CArray<CACMdeviceDesc, const CACMdeviceDesc&>& drivers,
                                        CLogWriter* writer)
{
    if (drivers.GetSize() == 0)
        return;
    MMReportError(MMSYSERR_NOTSUPPORTED, writer);
}

CString GetDeviceName(const CQorAudioEndpoint& device) { return device.name; }

BOOL IsDeviceRemoved(RTC_AUDIO_DEVICE type, const CString& name, CLogWriter* writer)
{
    if (type != RTCAD_SPEAKER && type != RTCAD_MICROPHONE)
        return TRUE;
    CStringArray names;
    FillNames(type, names, writer, TRUE);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i].Find(name) >= 0)
            return FALSE;
    return TRUE;
}

CString GetAudioDevice(RTC_AUDIO_DEVICE type, const CString& name)
{
    if (name.IsEmpty() || (type != RTCAD_SPEAKER && type != RTCAD_MICROPHONE))
        return CString();
    CStringArray names;
    FillNames(type, names, nullptr, TRUE);
    CString wanted = name;
    wanted.MakeLower();
    CString best;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        CString lower = names[i];
        lower.MakeLower();
        if (lower == wanted)
            return names[i];
        if (lower.Find(wanted) >= 0 && names[i].GetLength() > best.GetLength())
            best = names[i];
    }
    return best;
}

// ---------------------------------------------------------------------------

HRESULT Pack(const CStringArray& strings, CComVariant& variant)
{
    const INT_PTR count = strings.GetSize();
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count));
    if (!array)
        return S_FALSE;
    VARIANT* elements = nullptr;
    if (FAILED(::SafeArrayAccessData(array, reinterpret_cast<void**>(&elements)))) {
        ::SafeArrayDestroy(array);
        return S_FALSE;
    }
    for (INT_PTR i = 0; i < count; ++i) {
        const CString& text = strings[i];
        elements[i].vt = VT_BSTR;
        elements[i].bstrVal = ::SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    }
    ::SafeArrayUnaccessData(array);
    variant.Clear();
    variant.vt = VT_ARRAY | VT_VARIANT;
    variant.parray = array;
    return S_OK;
}

HRESULT Unpack(const CComVariant& variant, CStringArray& strings)
{
    if (variant.vt != (VT_ARRAY | VT_VARIANT))
        return S_OK;
    SAFEARRAY* array = variant.parray;
    if (!array)
        return S_FALSE;
    // The variant's type is only a claim: elements are read as VARIANTs only
    // when the array really holds VARIANTs.
    VARTYPE type = VT_EMPTY;
    if (FAILED(::SafeArrayGetVartype(array, &type)) || type != VT_VARIANT || array->cbElements != sizeof(VARIANT))
        return S_FALSE;
    LONG lower = 0;
    LONG upper = 0;
    if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) || FAILED(::SafeArrayGetUBound(array, 1, &upper)))
        return S_FALSE;
    VARIANT* elements = nullptr;
    if (FAILED(::SafeArrayAccessData(array, reinterpret_cast<void**>(&elements))))
        return S_FALSE;
    // Bounds in 64 bits: an empty array has upper = lower - 1.
    for (long long i = lower; i <= upper; ++i) {
        const VARIANT& element = elements[i - lower];
        if (element.vt == VT_BSTR)
            strings.Add(CString(element.bstrVal ? element.bstrVal : L"",
                                static_cast<int>(::SysStringLen(element.bstrVal))));
    }
    return FAILED(::SafeArrayUnaccessData(array)) ? S_FALSE : S_OK;
}
