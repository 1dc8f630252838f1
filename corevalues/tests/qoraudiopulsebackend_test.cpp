#include "corevalues/services/qoraudiopulsebackend.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "corevalues/services/audiodevicewatcher.h"
#include "corevalues/services/qoraudioendpointvolume.h"

namespace {

// Without a reachable sound server the default backend is simply absent,
// and every control reports that instead of hanging or crashing.
TEST(QorAudioPulseBackendTest, NoSoundServerMeansNoBackend)
{
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    ::setenv("PULSE_SERVER", "unix:/nonexistent/qor-test-pulse/native", 1);
    SetQorAudioBackend(nullptr);

    EXPECT_FALSE(CreateQorPulseAudioBackend());
    EXPECT_FALSE(GetQorAudioBackend());
    EXPECT_EQ(E_QOR_AUDIO_UNAVAILABLE,
              CAudioDeviceWatcher::GetInstance().RegisterEndpointNotificationCallback(nullptr, nullptr));
    EXPECT_EQ(L"null device", GetDeviceName(L"alsa_output.0"));
    CQorAudioEndpointVolume control;
    EXPECT_FALSE(control.RegisterControlChangeNotify(L"Default Device", RTCAD_SPEAKER, nullptr, GetQorAudioBackend(),
                                                     nullptr));
    CAudioDeviceWatcher::DestroySingleton();

    if (old)
        ::setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        ::unsetenv("PULSE_SERVER");
}

}  // namespace
