#pragma once
// What the chat window asks of the host application, kept in a unit of its
// own (the host's headers and the message model name the chat targets
// differently).
#include "platform/cstring.h"

namespace chathost {

int SendServerString(int message, const CString& text);
int GetAgentID();
int IsSupervisor();
int IsLoggedIn();
CString GetDomain();
CString GetAgentName();
// Whether the user's agent rights allow writing to the target.
bool CanChatWithTarget(int target);

}  // namespace chathost
