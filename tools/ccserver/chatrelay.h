#pragma once
// Chat between the programs connected to the double: the chat-targets
// answer lists the other logged-on users, a message to a connected user is
// relayed to that user's link, and one to a user with no link is kept in the
// centre database as an undelivered (offline) message.
#include "platform/cstring.h"

class CCentreStore;
class CLinkSession;

namespace chatrelay {

// The database for offline messages and for the users' ids (none: users
// get no id and offline messages are dropped with a log line).
void SetStore(CCentreStore* store);
// The user a link logged on as.
void OnLogin(CLinkSession* session, const CString& name);
void OnSessionDown(CLinkSession* session);
// Handles the chat messages; false for any other message.
bool Handle(CLinkSession* session, int id, const CString& body);

}  // namespace chatrelay
