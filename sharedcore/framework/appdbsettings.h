#pragma once
// The application object's layers that shared code relies on:
// CZunAppClosingImpl (the closing flag), CAppDBSettings (the application
// with its database settings) and CQorAppCommon (plus the application
// interface and the logged-in user). Shared code reaches them by a run-time
// cast of AfxGetApp().
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/handle.h"
#include "platform/ui/app.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zundbsettings.h"
#include "sharedcore/framework/zunserverdesc.h"

class CQorGenericCommandLineInfo;
struct CZunServerAddress;

class CZunAppClosingImpl
{
public:
    virtual ~CZunAppClosingImpl();
    void SetAppClosing() { m_closing.store(1); }
    BOOL IsAppClosing() const { return m_closing.load() != 0 ? TRUE : FALSE; }

private:
    std::atomic<int> m_closing{0};
};

class CAppDBSettings : public CWinApp, public CZunDBSettingsImpl, public CZunAppClosingImpl
{
public:
    explicit CAppDBSettings(LPCWSTR appName);
    ~CAppDBSettings() override;

    // Non-zero when posted to the main window.
    BOOL PostMainWndMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Posts to the application thread, retrying while its queue is full.
    BOOL ForcePostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    virtual void GetAgentRightOptions(int rightId, CString& text);
    virtual void RequestUDPMessages(const std::vector<int>& ids);
    virtual BOOL IsUDPDetectionAllowed();

    // Bits 0-5 of the application's mode word.
    virtual BOOL IsAppMode0() const { return (m_appMode & 0x01) != 0; }
    virtual BOOL IsAppMode1() const { return (m_appMode & 0x02) != 0; }
    virtual BOOL IsAppMode2() const { return (m_appMode & 0x04) != 0; }
    virtual BOOL IsAppMode3() const { return (m_appMode & 0x08) != 0; }
    virtual BOOL IsAppMode4() const { return (m_appMode & 0x10) != 0; }
    virtual BOOL IsAppMode5() const { return (m_appMode & 0x20) != 0; }
    virtual DWORD GetAppWaitTime() const { return 5000; }
    void SetAppMode(DWORD mode) { m_appMode = mode; }
    DWORD GetAppMode() const { return m_appMode; }

    HANDLE GetAppEvent() const { return m_event; }

protected:
    std::recursive_mutex m_appLock;
    std::recursive_mutex m_appLock2;
    HANDLE m_event = nullptr;
    CString m_appText;
    DWORD m_appMode = 0;
};

class CQorAppCommon : public CAppDBSettings, public CZunAppInterface
{
public:
    explicit CQorAppCommon(LPCWSTR appName);
    ~CQorAppCommon() override;

    int GetAgentID() override { return m_agentId.load(); }
    void SetAgentID(int agentId) { m_agentId.store(agentId); }
    CString GetAgentName() override;
    void SetAgentName(const CString& name);
    CString GetExtension();
    void SetExtension(const CString& extension);

    // The base's settings keys; the application overrides them.
    virtual BOOL LoadIniSettings();
    virtual BOOL SaveIniSettings();
    // Reads the server list of the command line ("ZUNIP", "ZUNPORT") into
    // the current server description.
    virtual BOOL ProcessAppCommandLine(const CQorGenericCommandLineInfo& info);
    const std::vector<CZunServerAddress>& GetCommandLineServers() const { return m_commandLineServers; }

    // The current server description, kept in the application's profile
    // (section "Server", entry "Connection").
    T_ZunServer GetServerDescription();
    void SetServerDescription(const T_ZunServer& server);
    BOOL LoadServerConnection();
    BOOL SaveServerConnection();
    void SetFailOverStatus(const FAILOVER_STATUS& status) override;
    FAILOVER_STATUS GetFailOverStatus();
    // A fail-over server description from the server joins the current one.
    virtual void OnReceiveFailoverServers(const T_ZunServer& server);

private:
    std::atomic<int> m_agentId{-1};
    std::mutex m_userLock;
    CString m_agentName;
    CString m_extension;
    std::vector<CZunServerAddress> m_commandLineServers;
    T_ZunServer m_server;
    FAILOVER_STATUS m_failoverStatus;
};
