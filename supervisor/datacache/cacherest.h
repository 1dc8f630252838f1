#pragma once
// How the data cache reaches the server's REST interface and the window
// thread. The program installs its own GET (with the logged-in supervisor's
// credentials, read afresh for every request) and its user-interface command
// processor; until then GET goes straight to the shared core's REST client
// with the connection set here, and no thread counts as the window thread.
#include <functional>
#include <memory>
#include <optional>

#include <boost/intrusive_ptr.hpp>
#include <pplx/pplxtasks.h>

#include "platform/cstring.h"
#include "sharedcore/serverlink/restclient.h"

#include "baselib/runtime/commandprocessor.h"
class CQorTaskProgress;

namespace qorCache {

using RestTask = pplx::task<std::shared_ptr<CQorRestResponse>>;
// path relative to the endpoint ("v1/queues"); timeout in ms (none: the
// client's own).
using RestGetFunction = std::function<RestTask(const CString& path, std::optional<unsigned int> timeoutMs)>;

// The program's GET (empty: back to the built-in one).
void SetRestGet(RestGetFunction get);
// The built-in GET's server and credentials, asked for at every request.
void SetRestConnection(std::function<qorRestFullShare::CRestAppData()> connection);
RestTask RestGet(const CString& path, std::optional<unsigned int> timeoutMs = std::nullopt);

// Requests that carry a body ("PUT", "POST", "PATCH", "DELETE"): the
// program's own sender when installed (empty: back to the built-in one over
// the connection above).
using RestSendFunction = std::function<RestTask(const std::string& method, const CString& path, const std::string& body)>;
void SetRestSend(RestSendFunction send);
RestTask RestSend(const std::string& method, const CString& path, const std::string& body);

// The user-interface command processor (the window thread's); null: none.
void SetUiProcessor(const boost::intrusive_ptr<CCommandProcessorBase>& processor);
boost::intrusive_ptr<CCommandProcessorBase> GetUiProcessor();
// True on the processor's thread; false when there is none.
bool IsUiThread();
// Runs the callable now on the window thread (or when there is no
// processor), else queues it there.
void RunOnUiThread(std::function<void()> work);

// Waits for a REST task: on the window thread in 10 ms steps that dispatch
// window messages, elsewhere blocking. Ends early (null result, cancelled
// set) when the progress object reports cancellation.
std::shared_ptr<CQorRestResponse> WaitForRest(RestTask task, const boost::intrusive_ptr<CQorTaskProgress>& progress,
                                              bool& cancelled);
// The same without a progress object.
std::shared_ptr<CQorRestResponse> WaitForRest(RestTask task);

// Messages for the supervisor: the program installs its message box and says
// whether it runs interactively. Without a box, or in report mode (unless
// the text must always be shown), the text goes to the log only.
void SetMessageBox(std::function<void(const CString& text)> box);
void SetInteractive(bool interactive);
bool IsInteractive();
void ShowMessage(const CString& text, bool evenInReportMode = false);

// 499, 504 and 599, and the client's own local errors (refused connection,
// time-out): the answer never came.
bool IsNetworkError(int status);

}  // namespace qorCache
