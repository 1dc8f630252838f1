#pragma once
// A message window on the test's thread that keeps what the audio watchers
// post to it, and the scripted backend installed for the test's duration.
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "corevalues/services/qoraudiobackend.h"
#include "platform/msgqueue.h"

namespace qoraudiotest {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PostTarget
{
public:
    PostTarget() : m_window(platform::CreateMessageWindow(&Proc)) {}
    ~PostTarget() { ::DestroyWindow(m_window); }
    HWND Window() const { return m_window; }

    // What was posted so far; the caller owns the payloads.
    std::vector<Posted> Take()
    {
        std::vector<Posted> posted;
        MSG msg;
        while (::PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE))
            posted.push_back({msg.message, msg.wParam, msg.lParam});
        return posted;
    }

private:
    static LRESULT Proc(HWND, UINT, WPARAM, LPARAM) { return 0; }
    HWND m_window;
};

class ScriptedAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = new CQorAudioScriptedBackend;
        SetQorAudioBackend(m_backend);
    }
    void TearDown() override { SetQorAudioBackend(nullptr); }

    static CQorAudioDeviceDesc Device(const wchar_t* id, const wchar_t* name, EDataFlow flow,
                                      DWORD state = DEVICE_STATE_ACTIVE)
    {
        CQorAudioDeviceDesc d;
        d.m_strId = id;
        d.m_strFriendlyName = name;
        d.m_flow = flow;
        d.m_dwState = state;
        return d;
    }

    boost::intrusive_ptr<CQorAudioScriptedBackend> m_backend;
};

}  // namespace qoraudiotest
