#pragma once
// Configuration changes written to the server over REST while the user
// waits. Each write shows a small top-most "Saving ..." window with Cancel,
// keeps the window thread's messages flowing until the answer comes, and
// then reports:
//   true  - a 2xx answer, nothing to send, or the user pressed Cancel (the
//           request is not stopped; its late answer is dropped);
//   false - the error went to the caller's list, or was shown in a message
//           box: the REST client's own error, else the server's error text
//           ("Http Error: <status>" when it gave none), a line break and the
//           server's details.
// None of these touch the data cache: callers update it on success.
#include <string>
#include <vector>

#include "baselib/security/jsonhelpers.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/entities/qorserializator.h"

class CWnd;
class CEventType;
class CQorSharedQueue;
class CAgentsGroup;
class CQorProject;
class CQorSharedAgent;
class CQorSharedCallCode;
class CQorSharedTreeCallCodesNode;
struct AGENT_SETTINGS;

// The element at the index of an array that long, else one shared null.
const JSONVALUE& GetArrayItem(const JSONVALUE& value, size_t index);

namespace qorRestWrite {

// What a successful answer's body (its first element when it is an array)
// is handed to; empty: the answer is not read.
using AnswerLoader = std::function<void(const JSONVALUE& answer)>;

// One write behind the progress window. `method` is POST, PUT, PATCH or
// DELETE; `logName` names the operation in the log.
bool Write(const std::wstring& path, const JSONVALUE& body, const std::wstring& method, CWnd* parent,
           CStringArray* errors, const wchar_t* logName, const AnswerLoader& load = {});

}  // namespace qorRestWrite

// POST, PUT or PATCH of the body.
bool SaveEntityJson(const std::wstring& path, const JSONVALUE& body, CWnd* parent, CStringArray* errors,
                    std::wstring method);
// The same; after a successful POST or PUT the answer is read into the entity.
template <class T>
bool SaveEntityJson(T& entity, const CQorSerializator<T>& serializer, const std::wstring& path, const JSONVALUE& body,
                    CWnd* parent, CStringArray* errors, std::wstring method)
{
    qorRestWrite::AnswerLoader load;
    if (method == L"POST" || method == L"PUT")
        load = [&](const JSONVALUE& answer) { serializer.JsonTo(&entity, answer); };
    return qorRestWrite::Write(path, body, method, parent, errors, L"SaveEntityJson", load);
}
bool RestPut(const std::wstring& path, const JSONVALUE& body, CWnd* parent, CStringArray* errors);
// Errors always go to a message box.
bool DeleteEntity(const std::wstring& path, const JSONVALUE& body, CWnd* parent);

// A new entity (id -1; -100000 for agent groups) is sent whole with POST to
// its collection, a known one as its differences from `previous` with PUT to
// the collection path and its id.
bool SavePauseType(CEventType& edited, const CEventType& previous, CWnd* parent);
bool SaveQueue(CQorSharedQueue& edited, const CQorSharedQueue& previous, CWnd* parent);
bool SaveGroup(CAgentsGroup& edited, const CAgentsGroup& previous, CWnd* parent);
bool SaveProject(CQorProject& edited, const CQorProject& previous, CWnd* parent);
// Sends nothing (and succeeds) when nothing differs.
bool SaveAgent(CQorSharedAgent& edited, const CQorSharedAgent& previous, CWnd* parent);
// One settings change to every agent of a group (PATCH); nothing when the
// settings are the same.
bool SaveGroupProperties(int groupId, const AGENT_SETTINGS& edited, const AGENT_SETTINGS& previous, CWnd* parent);

bool DeleteProjectById(int id, CWnd* parent);
bool DeletePauseTypeById(int id, CWnd* parent);
bool DeleteGroupById(int id, CWnd* parent);
bool DeleteQueueById(int id, CWnd* parent);
bool DeleteAgentById(int id, CWnd* parent);
// In order; stops at the first failure (those before it stay deleted).
bool DeleteCallCodesByIds(const std::vector<int>& ids, CWnd* parent);

// New (id -1): POST of the whole entity. Known: PUT of what differs, or of
// the whole entity when the previous copy was never stored. The answer is
// read back into the entity.
bool SaveCallCode(CQorSharedCallCode& edited, const CQorSharedCallCode& previous, CWnd* parent);
bool SaveTreeCallCodeNode(CQorSharedTreeCallCodesNode& edited, const CQorSharedTreeCallCodesNode& previous,
                          CWnd* parent);
