#include "baselib/audio/qorwinmmhelper.h"

#include <gtest/gtest.h>

#include "baselib/runtime/logwriter.h"
#include "testsupport/files.h"
#include "testsupport/recordingsink.h"

using namespace qortest;

namespace {

// A backend that plays back a script: the endpoint lists, whether the
// listing works, and the legacy wave devices (a name of "!" fails).
class ScriptedBackend : public IQorAudioDeviceBackend
{
public:
    bool listingWorks = true;
    std::vector<CQorAudioEndpoint> outputs, inputs;
    std::vector<CString> waveOut, waveIn;

    bool ListEndpoints(RTC_AUDIO_DEVICE flow, std::vector<CQorAudioEndpoint>& endpoints) override
    {
        endpoints = flow == RTCAD_SPEAKER ? outputs : inputs;
        return listingWorks;
    }
    bool GetDefaultEndpoint(RTC_AUDIO_DEVICE flow, ERole, CQorAudioEndpoint& endpoint) override
    {
        const auto& list = flow == RTCAD_SPEAKER ? outputs : inputs;
        if (!listingWorks || list.empty())
            return false;
        endpoint = list.back();
        return true;
    }
    UINT GetWaveDeviceCount(RTC_AUDIO_DEVICE flow) override
    {
        return static_cast<UINT>((flow == RTCAD_SPEAKER ? waveOut : waveIn).size());
    }
    MMRESULT GetWaveDeviceName(RTC_AUDIO_DEVICE flow, UINT id, CString& name) override
    {
        name = (flow == RTCAD_SPEAKER ? waveOut : waveIn)[id];
        return name == L"!" ? MMSYSERR_BADDEVICEID : MMSYSERR_NOERROR;
    }
};

class WinMMHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = std::make_shared<ScriptedBackend>();
        SetQorAudioDeviceBackend(m_backend);
    }
    void TearDown() override { SetQorAudioDeviceBackend(nullptr); }

    std::vector<CString> List(const CStringArray& names)
    {
        std::vector<CString> list;
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            list.push_back(names[i]);
        return list;
    }

    std::shared_ptr<ScriptedBackend> m_backend;
    CQorWinMMHelper m_helper;
};

}  // namespace

TEST_F(WinMMHelperTest, ListingAndFallback)
{
    m_backend->outputs = {{L"id1", L"Speakers (USB Audio)"}, {L"id2", L""}, {L"id3", L"HDMI Output"}};
    m_backend->waveOut = {L"Speakers (USB Audio)", L"!", L"HDMI"};
    CStringArray names;
    m_helper.FillAudioOutDeviceNames(names, nullptr, TRUE);
    EXPECT_EQ(List(names), (std::vector<CString>{L"Speakers (USB Audio)", L"HDMI Output"}));
    // An empty listing is the answer: no fall-back to the wave devices.
    m_helper.FillAudioInDeviceNames(names, nullptr, TRUE);
    EXPECT_EQ(names.GetSize(), 0);

    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink());
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    m_helper.FillAudioOutDeviceNames(names, &writer, FALSE);
    EXPECT_EQ(List(names), (std::vector<CString>{L"Speakers (USB Audio)", L"HDMI"}));
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetFormattedMessage(), CString(L"WinMM error: The device identifier is out of range."));

    m_backend->listingWorks = false;
    m_helper.FillAudioOutDeviceNames(names, nullptr, TRUE);
    EXPECT_EQ(names.GetSize(), 2);
}

TEST_F(WinMMHelperTest, FindingDevices)
{
    m_backend->inputs = {{L"a", L"USB Headset"}, {L"b", L"USB Headset Microphone"}};
    m_backend->outputs = {{L"o", L"Speakers"}};
    EXPECT_EQ(GetAudioDevice(RTCAD_MICROPHONE, L"headset"), CString(L"USB Headset Microphone"));
    m_backend->inputs = {{L"a", L"Headset"}, {L"b", L"Headset Microphone"}};
    EXPECT_EQ(GetAudioDevice(RTCAD_MICROPHONE, L"headset"), CString(L"Headset"));
    EXPECT_TRUE(GetAudioDevice(RTCAD_MICROPHONE, L"").IsEmpty());
    EXPECT_TRUE(GetAudioDevice(static_cast<RTC_AUDIO_DEVICE>(2), L"Headset").IsEmpty());

    EXPECT_FALSE(IsDeviceRemoved(RTCAD_MICROPHONE, L"Microphone", nullptr));
    EXPECT_TRUE(IsDeviceRemoved(RTCAD_MICROPHONE, L"microphone", nullptr));
    EXPECT_TRUE(IsDeviceRemoved(static_cast<RTC_AUDIO_DEVICE>(2), L"Headset", nullptr));

    // A stored name of 40 characters whose first 31 are the product name.
    const CString product = L"Realtek High Definition Audio X";
    m_backend->waveIn = {L"Other", product};
    EXPECT_EQ(m_helper.GetAudioDeviceID(product + L" (extra)", RTCAD_MICROPHONE, nullptr, FALSE), 1);
    EXPECT_EQ(m_helper.GetAudioDeviceID(L"Headset Micro", RTCAD_MICROPHONE, nullptr, TRUE), 1);
    EXPECT_EQ(m_helper.GetAudioDeviceID(L"None", RTCAD_MICROPHONE, nullptr, TRUE), -1);

    CQorAudioEndpoint device;
    EXPECT_EQ(m_helper.GetAudioDevice(L"Microphone", RTCAD_MICROPHONE, device), S_OK);
    EXPECT_EQ(device.id, CString(L"b"));
    EXPECT_EQ(m_helper.GetAudioDevice(L"Nothing", RTCAD_MICROPHONE, device), S_FALSE);
    EXPECT_TRUE(device.id.IsEmpty());
    EXPECT_EQ(m_helper.GetAudioDevice(VAL_DEFAULT_DEVICE, RTCAD_SPEAKER, device), S_OK);
    EXPECT_EQ(GetDeviceName(device), CString(L"Speakers"));
    EXPECT_EQ(m_helper.GetDefaultAudioDevice(RTCAD_MICROPHONE, eConsole), CString(L"Headset Microphone"));
    EXPECT_EQ(m_helper.GetDefaultAudioDeviceID(RTCAD_MICROPHONE, eCommunications), CString(L"b"));
}

TEST_F(WinMMHelperTest, CodecDriversAreNotAvailable)
{
    boost::intrusive_ptr<RecordingSink> sink(new RecordingSink());
    CLogWriter writer;
    writer.SetWriterLog(sink.get());
    CArray<CACMdeviceDesc, const CACMdeviceDesc&> drivers;
    drivers.Add(CACMdeviceDesc(L"old", nullptr, TRUE));
    m_helper.FillACMDriverData(drivers, &writer);
    EXPECT_EQ(drivers.GetSize(), 0);
    CStringArray names;
    names.Add(L"x");
    m_helper.FillACMDriverNames(names, &writer);
    EXPECT_EQ(names.GetSize(), 0);
    m_helper.SetACMDriverOrder(drivers, &writer);
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].GetFormattedMessage().Find(L"not available on this platform"), -1);
}

TEST(ProcAsoundBackendTest, ReadsCardAndPcmTables)
{
    TempFolder dir;
    WriteAll(dir.Path() / "cards", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                   "                      HDA Intel PCH at 0xf7f10000 irq 33\n"
                                   " 1 [Headset        ]: USB-Audio - Jabra Headset\n"
                                   "                      GN Netcom Jabra at usb-0000:00:14.0-1\n");
    WriteAll(dir.Path() / "pcm", "00-00: ALC887-VD Analog : ALC887-VD Analog : playback 1 : capture 1\n"
                                 "00-03: HDMI 0 : HDMI 0 : playback 1\n"
                                 "01-00: USB Audio : USB Audio : playback 1 : capture 1\n");
    CQorProcAsoundBackend backend(dir.Wide().c_str());
    std::vector<CQorAudioEndpoint> endpoints;
    ASSERT_TRUE(backend.ListEndpoints(RTCAD_SPEAKER, endpoints));
    ASSERT_EQ(endpoints.size(), 3u);
    EXPECT_EQ(endpoints[0].name, CString(L"ALC887-VD Analog (HDA Intel PCH)"));
    EXPECT_EQ(endpoints[1].id, CString(L"hw:0,3"));
    EXPECT_EQ(endpoints[2].name, CString(L"USB Audio (Jabra Headset)"));
    ASSERT_TRUE(backend.ListEndpoints(RTCAD_MICROPHONE, endpoints));
    EXPECT_EQ(endpoints.size(), 2u);
    CString name;
    EXPECT_EQ(backend.GetWaveDeviceName(RTCAD_SPEAKER, 0, name), MMSYSERR_NOERROR);
    EXPECT_EQ(name.GetLength(), 31);
    EXPECT_EQ(backend.GetWaveDeviceName(RTCAD_SPEAKER, 3, name), MMSYSERR_BADDEVICEID);
    CQorAudioEndpoint endpoint;
    ASSERT_TRUE(backend.GetDefaultEndpoint(RTCAD_MICROPHONE, eConsole, endpoint));
    EXPECT_EQ(endpoint.id, CString(L"hw:0,0"));

    CQorProcAsoundBackend none(dir.Wide("missing").c_str());
    EXPECT_FALSE(none.ListEndpoints(RTCAD_SPEAKER, endpoints));
    EXPECT_EQ(none.GetWaveDeviceCount(RTCAD_SPEAKER), 0u);
}
