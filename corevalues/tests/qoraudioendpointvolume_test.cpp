#include "corevalues/services/qoraudioendpointvolume.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "corevalues/services/qoraudiosessionvolume.h"
#include "corevalues/tests/qoraudio_test_util.h"

namespace {

using qoraudiotest::Posted;
using qoraudiotest::PostTarget;

class AudioVolumeTest : public qoraudiotest::ScriptedAudioTest
{
protected:
    void SetUp() override
    {
        ScriptedAudioTest::SetUp();
        m_backend->AddDevice(Device(L"spk-builtin", L"Speakers (Built-in Audio)", eRender));
        m_backend->AddDevice(Device(L"spk-usb", L"Speakers (USB Headset)", eRender));
        m_backend->AddDevice(Device(L"mic-usb", L"Microphone (USB Headset)", eCapture));
        m_backend->AddDevice(Device(L"mic-gone", L"Microphone (Webcam)", eCapture, DEVICE_STATE_UNPLUGGED));
        m_backend->SetDefaultDevice(eRender, eConsole, L"spk-builtin");
        m_backend->SetDefaultDevice(eCapture, eConsole, L"mic-usb");
    }
};

TEST_F(AudioVolumeTest, EndpointPostsOnlyChangesMadeElsewhere)
{
    PostTarget target;
    CQorAudioEndpointVolume speaker, microphone;
    CString name;
    ASSERT_TRUE(speaker.RegisterControlChangeNotify(L"Default Device", RTCAD_SPEAKER, target.Window(), m_backend,
                                                    &name));
    EXPECT_EQ(L"Speakers (Built-in Audio)", name);
    ASSERT_TRUE(microphone.RegisterControlChangeNotify(L"USB Headset", RTCAD_MICROPHONE, target.Window(), m_backend,
                                                       &name));
    EXPECT_EQ(L"Microphone (USB Headset)", name);

    // Our own changes reach the device and post nothing.
    EXPECT_EQ(S_OK, speaker.SetMute(TRUE));
    EXPECT_EQ(S_OK, speaker.SetMasterVolumeLevelScalar(0.25f));
    BOOL mute = FALSE;
    float level = 0.0f;
    EXPECT_EQ(S_OK, speaker.GetMute(&mute));
    EXPECT_EQ(S_OK, speaker.GetMasterVolume(&level));
    EXPECT_TRUE(mute);
    EXPECT_FLOAT_EQ(0.25f, level);
    EXPECT_TRUE(target.Take().empty());

    // Another program's changes are posted with the kind as wParam.
    m_backend->ExternalSetEndpointMute(L"spk-builtin", FALSE);
    m_backend->ExternalSetEndpointVolume(L"mic-usb", 0.5f);
    const std::vector<Posted> posted = target.Take();
    ASSERT_EQ(2u, posted.size());
    for (const Posted& p : posted)
        EXPECT_EQ(WM_QOR_AUDIO_ENDPOINT_VOLUME_CHANGED, p.message);
    std::unique_ptr<AUDIO_VOLUME_NOTIFICATION_DATA> first(
        reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(posted[0].lParam));
    std::unique_ptr<AUDIO_VOLUME_NOTIFICATION_DATA> second(
        reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(posted[1].lParam));
    EXPECT_EQ(static_cast<WPARAM>(RTCAD_SPEAKER), posted[0].wParam);
    EXPECT_FALSE(first->bMuted);
    EXPECT_FLOAT_EQ(0.25f, first->fMasterVolume);
    EXPECT_EQ(2u, first->nChannels);
    EXPECT_FALSE(first->guidEventContext == speaker.GetEventContext());
    EXPECT_EQ(static_cast<WPARAM>(RTCAD_MICROPHONE), posted[1].wParam);
    EXPECT_FLOAT_EQ(0.5f, second->fMasterVolume);

    // A control's own changes are invisible to it but not to another one
    // watching the same device.
    CQorAudioEndpointVolume other;
    ASSERT_TRUE(other.RegisterControlChangeNotify(L"Built-in", RTCAD_SPEAKER, target.Window(), m_backend, nullptr));
    EXPECT_EQ(S_OK, speaker.SetMute(TRUE));
    const std::vector<Posted> seen = target.Take();
    ASSERT_EQ(1u, seen.size());
    delete reinterpret_cast<AUDIO_VOLUME_NOTIFICATION_DATA*>(seen[0].lParam);

    speaker.UnregisterControlChangeNotify();
    EXPECT_EQ(1u, m_backend->VolumeCallbackCount(L"spk-builtin"));
    EXPECT_EQ(E_POINTER, speaker.GetMute(&mute));
}

TEST_F(AudioVolumeTest, EndpointFailuresAndUnregisteredUse)
{
    PostTarget target;
    CQorAudioEndpointVolume control;
    BOOL mute = FALSE;
    float level = 0.0f;
    EXPECT_EQ(static_cast<HRESULT>(0x80004003), control.GetMute(&mute));
    EXPECT_EQ(E_POINTER, control.GetMasterVolumeLevelScalar(&level));
    EXPECT_EQ(E_POINTER, control.SetMute(TRUE));
    EXPECT_EQ(E_POINTER, control.SetMasterVolume(0.5f));

    struct Case {
        const wchar_t* name;
        RTC_AUDIO_DEVICE kind;
    } const unknown[] = {
        {L"Bluetooth", RTCAD_SPEAKER},
        {L"Webcam", RTCAD_MICROPHONE},          // not active
        {L"Microphone (USB", RTCAD_SPEAKER},    // a capture device, asked as speaker
    };
    for (const Case& c : unknown) {
        EXPECT_FALSE(control.RegisterControlChangeNotify(c.name, c.kind, target.Window(), m_backend, nullptr));
        EXPECT_EQ(E_POINTER, control.GetMute(&mute));
    }
    EXPECT_FALSE(control.RegisterControlChangeNotify(L"Default Device", RTCAD_SPEAKER, target.Window(), nullptr,
                                                     nullptr));

    // Failing before the volume control was reached: nothing to use.
    m_backend->FailStep(CQorAudioScriptedBackend::Step::ActivateEndpointVolume, E_FAIL);
    EXPECT_FALSE(control.RegisterControlChangeNotify(L"USB", RTCAD_SPEAKER, target.Window(), m_backend, nullptr));
    EXPECT_EQ(E_POINTER, control.SetMute(TRUE));
    m_backend->FailStep(CQorAudioScriptedBackend::Step::ActivateEndpointVolume, S_OK);

    // Failing after it: the control still reaches the device.
    m_backend->FailStep(CQorAudioScriptedBackend::Step::RegisterControlChangeNotify, E_FAIL);
    EXPECT_FALSE(control.RegisterControlChangeNotify(L"USB", RTCAD_SPEAKER, target.Window(), m_backend, nullptr));
    EXPECT_EQ(S_OK, control.SetMute(TRUE));
    EXPECT_EQ(S_OK, control.GetMute(&mute));
    EXPECT_TRUE(mute);
    EXPECT_EQ(E_INVALIDARG, control.SetMasterVolume(1.5f));
    EXPECT_EQ(E_INVALIDARG, control.SetMasterVolume(-0.1f));
    control.UnregisterControlChangeNotify();
    EXPECT_EQ(E_POINTER, control.GetMute(&mute));
}

TEST_F(AudioVolumeTest, SessionOfThisProcessIsWatched)
{
    const DWORD self = static_cast<DWORD>(::getpid());
    CQorAudioSessionDesc foreign{L"s-foreign", self + 100000};
    CQorAudioSessionDesc mine{L"s-mine", self};
    CQorAudioSessionDesc mineToo{L"s-mine-2", self};
    m_backend->AddSession(L"spk-usb", foreign);
    m_backend->AddSession(L"spk-usb", mine, 0.8f);
    m_backend->AddSession(L"spk-usb", mineToo);

    PostTarget target;
    auto* session = new CQorAudioSessionVolume(target.Window(), RTCAD_SPEAKER);
    float level = 0.0f;
    EXPECT_EQ(E_POINTER, session->GetMasterVolume(&level));
    EXPECT_EQ(E_POINTER, session->SetMute(TRUE));

    ASSERT_TRUE(session->RegisterAudioSessionNotification(L"USB Headset", m_backend, CString()));
    // Only the first session of the process is watched.
    EXPECT_EQ(1u, m_backend->SessionEventsCount(L"spk-usb", L"s-mine"));
    EXPECT_EQ(0u, m_backend->SessionEventsCount(L"spk-usb", L"s-mine-2"));
    EXPECT_EQ(S_OK, session->GetMasterVolume(&level));
    EXPECT_FLOAT_EQ(0.8f, level);

    EXPECT_EQ(S_OK, session->SetMasterVolume(0.3f));
    EXPECT_EQ(S_OK, session->SetMute(TRUE));
    EXPECT_TRUE(target.Take().empty());

    m_backend->ExternalSetSessionVolume(L"spk-usb", L"s-mine", 0.6f, FALSE);
    const std::vector<Posted> posted = target.Take();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(WM_QOR_AUDIO_SESSION_VOLUME_CHANGED, posted[0].message);
    EXPECT_EQ(static_cast<WPARAM>(RTCAD_SPEAKER), posted[0].wParam);
    std::unique_ptr<AudioSessionVolume> payload(reinterpret_cast<AudioSessionVolume*>(posted[0].lParam));
    EXPECT_FLOAT_EQ(0.6f, payload->m_fVolume);
    EXPECT_FALSE(payload->m_bMute);

    session->UnregisterAudioSessionNotification();
    EXPECT_EQ(0u, m_backend->SessionEventsCount(L"spk-usb", L"s-mine"));
    EXPECT_EQ(E_POINTER, session->GetMute(nullptr));
    session->Release();
}

TEST_F(AudioVolumeTest, SessionRegistrationFailures)
{
    PostTarget target;
    auto* session = new CQorAudioSessionVolume(target.Window(), RTCAD_MICROPHONE);
    // No session at all on the device.
    EXPECT_FALSE(session->RegisterAudioSessionNotification(L"USB Headset", m_backend, CString()));
    // A process name that matches no running process.
    m_backend->AddSession(L"mic-usb", CQorAudioSessionDesc{L"s1", static_cast<DWORD>(::getpid())});
    EXPECT_FALSE(session->RegisterAudioSessionNotification(L"USB Headset", m_backend,
                                                           L"no-such-process-name-qor"));
    // Sessions, but none of the target process.
    m_backend->AddSession(L"spk-builtin", CQorAudioSessionDesc{L"s2", static_cast<DWORD>(::getpid()) + 100000});
    auto* speaker = new CQorAudioSessionVolume(target.Window(), RTCAD_SPEAKER);
    EXPECT_FALSE(speaker->RegisterAudioSessionNotification(L"Default Device", m_backend, CString()));
    // The stream client cannot be opened.
    m_backend->FailStep(CQorAudioScriptedBackend::Step::ActivateAudioClient, E_FAIL);
    EXPECT_FALSE(session->RegisterAudioSessionNotification(L"USB Headset", m_backend, CString()));
    m_backend->FailStep(CQorAudioScriptedBackend::Step::ActivateAudioClient, S_OK);
    EXPECT_TRUE(session->RegisterAudioSessionNotification(L"USB Headset", m_backend, CString()));
    session->UnregisterAudioSessionNotification();
    session->Release();
    speaker->Release();
}


TEST_F(AudioVolumeTest, ScriptedLevelsAndMutesAnswerForKnownPlacesOnly)
{
    m_backend->AddSession(L"spk-usb", CQorAudioSessionDesc{L"s-one", 1}, 0.8f, TRUE);
    const GUID context = QorCreateAudioEventContext();
    BOOL mute = FALSE;
    float level = 0.0f;

    // Endpoint: read, written, read back; a level outside 0..1 is refused.
    EXPECT_EQ(S_OK, m_backend->SetEndpointMute(L"spk-usb", 7, context));
    EXPECT_EQ(S_OK, m_backend->GetEndpointMute(L"spk-usb", &mute));
    EXPECT_EQ(TRUE, mute);
    EXPECT_EQ(S_OK, m_backend->SetEndpointVolume(L"spk-usb", 0.3f, context));
    EXPECT_EQ(S_OK, m_backend->GetEndpointVolume(L"spk-usb", &level));
    EXPECT_FLOAT_EQ(0.3f, level);
    EXPECT_EQ(E_INVALIDARG, m_backend->SetEndpointVolume(L"spk-usb", 1.5f, context));

    // Session: starts as added, then as written.
    EXPECT_EQ(S_OK, m_backend->GetSessionVolume(L"spk-usb", L"s-one", &level));
    EXPECT_FLOAT_EQ(0.8f, level);
    EXPECT_EQ(S_OK, m_backend->SetSessionMute(L"spk-usb", L"s-one", FALSE, context));
    EXPECT_EQ(S_OK, m_backend->GetSessionMute(L"spk-usb", L"s-one", &mute));
    EXPECT_EQ(FALSE, mute);
    EXPECT_EQ(S_OK, m_backend->SetSessionVolume(L"spk-usb", L"s-one", 0.0f, context));
    EXPECT_EQ(S_OK, m_backend->GetSessionVolume(L"spk-usb", L"s-one", &level));
    EXPECT_FLOAT_EQ(0.0f, level);
    EXPECT_EQ(E_INVALIDARG, m_backend->SetSessionVolume(L"spk-usb", L"s-one", -0.1f, context));

    // Unknown places and missing outputs.
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->GetEndpointMute(L"nowhere", &mute));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->GetEndpointVolume(L"nowhere", &level));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->SetEndpointMute(L"nowhere", TRUE, context));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->SetEndpointVolume(L"nowhere", 0.5f, context));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->GetSessionMute(L"spk-usb", L"s-none", &mute));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->GetSessionVolume(L"spk-usb", L"s-none", &level));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->SetSessionMute(L"spk-usb", L"s-none", TRUE, context));
    EXPECT_EQ(E_QOR_AUDIO_NOT_FOUND, m_backend->SetSessionVolume(L"spk-usb", L"s-none", 0.5f, context));
    EXPECT_EQ(E_POINTER, m_backend->GetEndpointMute(L"spk-usb", nullptr));
    EXPECT_EQ(E_POINTER, m_backend->GetEndpointVolume(L"spk-usb", nullptr));
    EXPECT_EQ(E_POINTER, m_backend->GetSessionMute(L"spk-usb", L"s-one", nullptr));
    EXPECT_EQ(E_POINTER, m_backend->GetSessionVolume(L"spk-usb", L"s-one", nullptr));
}

}  // namespace
