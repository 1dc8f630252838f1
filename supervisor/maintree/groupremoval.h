#pragma once
// Before agents are taken out of a global agent group (one of no project),
// the group bindings editor asks what that would silently break: project
// bindings the agent reaches only through the group, while it still serves
// queues or sits in groups of that project.
#include "platform/cstring.h"
#include "supervisor/bindings/bindingoperations.h"
#include "sharedcore/framework/zunenums.h"

enum GROUP_REMOVAL_TEXT : unsigned {
    GROUP_REMOVAL_TEXT_IMPLICIT_INTRO = 7077,
    GROUP_REMOVAL_TEXT_QUEUE_LINE = 7078,   // "\tagent '%s' on queue '%s'\n"
    GROUP_REMOVAL_TEXT_GROUP_QUEUE_LINE = 7079,
    GROUP_REMOVAL_TEXT_GROUP_LINE = 7090,   // "\tagent '%s' on group '%s'\n"
    GROUP_REMOVAL_TEXT_IMPLICIT_QUESTION = 7091,
    GROUP_REMOVAL_TEXT_INTRO = 7109,
    GROUP_REMOVAL_TEXT_OUTRO = 7113,
};

// Appends one line per queue or project group of the agent that would lose
// its project (read from the data cache and the cached queue bindings);
// sets found to 1 with each line and adds 1 to count. The caller passes the
// same found and count for every agent of one removal: once count is above
// five no more lines are written. Nothing for a group of a project or an
// unknown group.
void FormatMsgRemoveAgFromGroup(int groupId, int agentId, CString& message, int& found, int& count,
                                ZUN_AGENT_DISPLAY_TYPE displayType = ZUN_AGENT_DISPLAY_AD_NAME);

// The lines of what project bindings that are lost take with them: the
// queue bindings of the agent or group on the project's queues and the
// agent's memberships in the project's groups (at most six lines in all).
void AppendLostProjectBindings(const CProjectBindingsOperations& lost, CString& message, int& found, int& count,
                               ZUN_AGENT_DISPLAY_TYPE displayType = ZUN_AGENT_DISPLAY_AD_NAME);
// Taking project bindings away so that the cache's saved bindings become
// these: the lines of what goes with them; false when nothing does.
bool FormatImplicitRemovals(const CProjectBindingsContainer& after, CString& message,
                            ZUN_AGENT_DISPLAY_TYPE displayType = ZUN_AGENT_DISPLAY_AD_NAME);

CString GroupRemovalText(GROUP_REMOVAL_TEXT id);
