#pragma once
// How the cache's operations change the centre: each change goes to the
// server as one REST request (the cache itself learns of it later from the
// server's notifications). A new entity is sent whole with POST to its
// collection and takes the id the server gave it; a changed one sends only
// what differs from its previous version with PUT, and nothing at all when
// nothing differs.
//
// A failed request's text is the local error, or the server's error text
// ("Http Error: <status>" when it gave none), a line break and its details;
// it goes into the caller's error list when one is given, else to the
// supervisor's message box.
#include <string>

#include "baselib/security/jsonhelpers.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorRestResponse;
class CAgentsGroup;
class CQorSharedQueue;
class CQorSharedAgent;
class CQorProject;
class CEventType;
class CQorSharedCallCode;
class CQorSharedTreeCallCodesNode;

namespace qorCache {

// The message of a failed answer (null: no answer at all).
CString RestFailureText(const CQorRestResponse* response);

// Sends the body with the method and waits (on the window thread the wait
// keeps window messages flowing). True for a 2xx answer; `answer` (when
// given) receives the body of that answer.
bool SaveEntityJson(const std::string& body, const CString& path, HWND parent, CStringArray* errors,
                    const char* method, JSONVALUE* answer = nullptr);
bool RestPut(const JSONVALUE& body, const CString& path, HWND parent, CStringArray* errors);
// DELETE of the path, with a body when one is given.
bool DeleteEntity(const CString& path, const std::string& body, HWND parent, CStringArray* errors);

bool SaveGroup(CAgentsGroup& changed, const CAgentsGroup& old, HWND parent);
bool SaveQueue(CQorSharedQueue& changed, const CQorSharedQueue& old, HWND parent);
bool SaveAgent(CQorSharedAgent& changed, const CQorSharedAgent& old, HWND parent);
bool SaveProject(CQorProject& changed, const CQorProject& old, HWND parent);
bool SavePauseType(CEventType& changed, const CEventType& old, HWND parent);
bool SaveCallCode(CQorSharedCallCode& changed, const CQorSharedCallCode& old, HWND parent);
// A tree is always sent whole: POST when its tree id is -1, else PUT.
bool SaveTreeCallCode(CQorSharedTreeCallCodesNode& changed, const CQorSharedTreeCallCodesNode& old, HWND parent);

}  // namespace qorCache
