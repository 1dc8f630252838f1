#pragma once
// The agents status window of the main frame: made at first use, shown and
// hidden by its command, filled from the data cache's agents and kept
// current by the agent-state broadcasts. The shared core's window reads the
// state names and colours from the application.
#include <memory>

#include "sharedcore/dialogs/agentstatus.h"
#include "supervisor/datacache/agent.h"

class CSupAgentsStatus
{
public:
    CSupAgentsStatus();
    ~CSupAgentsStatus();
    CSupAgentsStatus(const CSupAgentsStatus&) = delete;
    CSupAgentsStatus& operator=(const CSupAgentsStatus&) = delete;

    bool Exists() const;
    bool IsVisible() const;
    // Shows the window (made on first use as a child of `parent`'s desktop
    // owner) or hides it.
    void Toggle(CWnd* parent);
    // Every agent of the data cache again.
    void Refill();
    // A state broadcast for one agent.
    void OnAgentState(int agentID, int status, const CString& extension);
    // The time-in-state column moves on.
    void OnTimer();
    void Destroy();
    CDlgAgentStatusEx* GetWindow() { return m_pWindow.get(); }

    // The status window's view of a cached agent.
    static zun::CAgentPtr FromCache(const CAgent& agent);

private:
    zun::CAgentArray m_agents;
    std::unique_ptr<CDlgAgentStatusEx> m_pWindow;
};
