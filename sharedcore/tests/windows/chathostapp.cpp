#include "chathostapp.h"

#include "baselib/sysinfo/appversion.h"
#include "platform/ini.h"
#include "platform/ui/app.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/settings/agentrights.h"

struct ChatHostApp::Impl : public CWinApp, public CZunAppInterface {
    Impl() : CWinApp(L"chat tests") {}
    int GetAgentIDFromName(const CString&) override { return -1; }
    int GetQueueIDFromName(const CString&) override { return -1; }
    int GetAgentID() override { return host.agentID; }
    int SendString(ENUM_NETWORK_MESSAGES message, const CString& text) override
    {
        host.sent.emplace_back(static_cast<int>(message), text);
        if (host.forward)
            host.forward(static_cast<int>(message), text);
        return 1;
    }
    BOOL IsLoggedIn() override { return TRUE; }
    CString GetDomain() override { return host.domain; }
    CString GetAgentName() override { return host.name; }
    int IsSupervisorApp() override { return host.supervisor; }
    ChatHost host;
};

ChatHostApp::ChatHostApp() : m_impl(std::make_unique<Impl>())
{
    for (int right = 13; right <= 22; ++right)
        CZunAgentRightsEx::GetInstance().SetValue(right, 1);
    // Each test starts from a user who never chose a chat target.
    ::WritePrivateProfileStringW(L"CHAT_SETTINGS", nullptr, nullptr,
                                 CCurrentAppVersion::GetInstance().GetIniFullPath());
}

ChatHostApp::~ChatHostApp()
{
    for (int right = 13; right <= 22; ++right)
        CZunAgentRightsEx::GetInstance().SetValue(right, 0);
}

ChatHost& ChatHostApp::Host()
{
    return m_impl->host;
}
