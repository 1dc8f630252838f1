#pragma once
// Agent-state broadcasts applied to the cached agents. A broadcast for an
// agent the cache does not hold yet (the agents are still loading) is parked
// in the data manager and applied once the agents are loaded.
#include <functional>

#include "sharedcore/serverlink/broadcastrecords.h"
#include "supervisor/datacache/agent.h"

namespace qorCache {

// What ApplyAgentInfo tells after it changed an agent (the agent lists, the
// agent status window, the messages window); set by the program.
void SetAgentInfoObserver(std::function<void(const CAgentPtr&)> observer);

// Writes one broadcast into its cached agent, or parks it.
void ApplyAgentInfo(const CAgentInfoMsgPtr& info);

// "key=value" items joined by separator 1 into the map (emptied first); an
// item without "=" or beginning with one is skipped.
void ReadCallData(const CString& items, CMapStringToString& map);

}  // namespace qorCache
