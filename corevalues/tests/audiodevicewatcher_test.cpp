#include "corevalues/services/audiodevicewatcher.h"

#include <memory>

#include <gtest/gtest.h>

#include "corevalues/tests/qoraudio_test_util.h"

namespace {

using qoraudiotest::Posted;
using qoraudiotest::PostTarget;

class AudioDeviceWatcherTest : public qoraudiotest::ScriptedAudioTest
{
protected:
    void TearDown() override
    {
        CAudioDeviceWatcher::DestroySingleton();
        ScriptedAudioTest::TearDown();
    }

    // Takes the record of one posted message.
    static std::unique_ptr<MMDeviceInfo> Info(const Posted& posted)
    {
        EXPECT_EQ(0u, posted.wParam);
        return std::unique_ptr<MMDeviceInfo>(reinterpret_cast<MMDeviceInfo*>(posted.lParam));
    }
};

// Counts its own end, to tell whether the watcher released it.
class TracedClient : public CMMNotificationClient
{
public:
    TracedClient(HWND window, bool* destroyed) : CMMNotificationClient(window), m_destroyed(destroyed) {}

protected:
    ~TracedClient() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(AudioDeviceWatcherTest, EveryEndpointEventBecomesAMessage)
{
    PostTarget target;
    CAudioDeviceWatcher& watcher = CAudioDeviceWatcher::GetInstance();
    ASSERT_EQ(S_OK, watcher.RegisterEndpointNotificationCallback(target.Window(), nullptr));
    EXPECT_EQ(m_backend.get(), watcher.GetEnumerator().get());

    m_backend->AddDevice(Device(L"usb-1", L"USB Headset", eRender));
    m_backend->SetDeviceState(L"usb-1", DEVICE_STATE_UNPLUGGED);
    m_backend->ChangeProperty(L"usb-1", PKEY_Device_FriendlyName);
    m_backend->SetDefaultDevice(eCapture, eCommunications, L"usb-1");
    m_backend->SetDefaultDevice(eRender, eMultimedia, CString());  // no default any more
    m_backend->RemoveDevice(L"usb-1");

    const std::vector<Posted> posted = target.Take();
    ASSERT_EQ(6u, posted.size());
    const UINT expected[] = {2432, 2434, 2435, 2431, 2431, 2433};
    std::vector<std::unique_ptr<MMDeviceInfo>> infos;
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(expected[i], posted[i].message) << i;
        infos.push_back(Info(posted[i]));
    }
    EXPECT_EQ(L"usb-1", infos[0]->m_strDeviceId);
    EXPECT_EQ(DEVICE_STATE_UNPLUGGED, infos[1]->m_dwState);
    EXPECT_TRUE(infos[2]->m_key.fmtid == PKEY_Device_FriendlyName.fmtid);
    EXPECT_EQ(14u, infos[2]->m_key.pid);
    EXPECT_EQ(eCapture, infos[3]->m_dataFlow);
    EXPECT_EQ(eCommunications, infos[3]->m_role);
    EXPECT_EQ(L"usb-1", infos[3]->m_strDeviceId);
    EXPECT_EQ(eMultimedia, infos[4]->m_role);
    EXPECT_TRUE(infos[4]->m_strDeviceId.IsEmpty());
    EXPECT_EQ(L"usb-1", infos[5]->m_strDeviceId);

    EXPECT_EQ(S_OK, watcher.UnregisterEndpointNotificationCallback());
    EXPECT_EQ(0u, m_backend->EndpointClientCount());
    EXPECT_FALSE(watcher.GetEnumerator());
    m_backend->AddDevice(Device(L"usb-2", L"Other", eRender));
    EXPECT_TRUE(target.Take().empty());
}

TEST_F(AudioDeviceWatcherTest, OneRegistrationAtATimeAndOwnership)
{
    CAudioDeviceWatcher& watcher = CAudioDeviceWatcher::GetInstance();
    EXPECT_EQ(S_OK, watcher.UnregisterEndpointNotificationCallback());  // nothing registered

    PostTarget first, second;
    bool destroyed = false;
    auto* client = new TracedClient(first.Window(), &destroyed);
    ASSERT_EQ(S_OK, watcher.RegisterEndpointNotificationCallback(first.Window(), client));
    // A second registration changes nothing.
    EXPECT_EQ(S_OK, watcher.RegisterEndpointNotificationCallback(second.Window(), nullptr));
    EXPECT_EQ(1u, m_backend->EndpointClientCount());
    m_backend->AddDevice(Device(L"mic", L"Microphone", eCapture));
    const std::vector<Posted> posted = first.Take();
    ASSERT_EQ(1u, posted.size());
    delete reinterpret_cast<MMDeviceInfo*>(posted[0].lParam);
    EXPECT_TRUE(second.Take().empty());

    // The caller's client outlives the registration.
    EXPECT_EQ(S_OK, watcher.UnregisterEndpointNotificationCallback());
    EXPECT_FALSE(destroyed);
    client->Release();
    EXPECT_TRUE(destroyed);
}

TEST_F(AudioDeviceWatcherTest, DeviceNames)
{
    m_backend->AddDevice(Device(L"alsa_output.pci", L"Built-in Audio Analog Stereo", eRender));
    EXPECT_EQ(L"Built-in Audio Analog Stereo", GetDeviceName(L"alsa_output.pci"));
    EXPECT_EQ(L"null device", GetDeviceName(L"no-such-device"));
    EXPECT_EQ(L"null device", GetDeviceName(nullptr));
}

TEST_F(AudioDeviceWatcherTest, RecordsForAVanishedWindowAreNotKept)
{
    auto target = std::make_unique<PostTarget>();
    CAudioDeviceWatcher& watcher = CAudioDeviceWatcher::GetInstance();
    ASSERT_EQ(S_OK, watcher.RegisterEndpointNotificationCallback(target->Window(), nullptr));
    target.reset();
    // Posting fails; the record is freed (the sanitizer build checks it).
    m_backend->AddDevice(Device(L"late", L"Late", eRender));
    EXPECT_EQ(S_OK, watcher.UnregisterEndpointNotificationCallback());
}

}  // namespace
