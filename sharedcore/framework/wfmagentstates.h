#pragma once
// The agent states the workforce module schedules against: the host fills
// them on request (CWfmExternalResources::WfmGetAgentStates).
class CQorSharedStateArray;
class CWfmAgentStatesArray;

// Empties `states`, then adds the states 0-31 that have a default name, with
// their default colours, in state order. With `expandPauses` set, the break
// state (12) is replaced by the given pauses, each with its own id, name and
// colours (the caller keeps pause ids apart from the state ids).
void WfmGetAgentStates(const CQorSharedStateArray& pauses, CWfmAgentStatesArray& states, int expandPauses);
