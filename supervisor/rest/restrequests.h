#pragma once
// The program's REST requests to the contact-centre server. Each takes the
// endpoint and credentials afresh from the connection source the application
// sets once it knows them, builds the request and returns the REST client's
// task at once; the request runs on the REST library's threads. Without a
// source the task carries a local error (no request is made).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <pplx/pplxtasks.h>

#include "sharedcore/serverlink/restclient.h"

using QorRestTask = pplx::task<std::shared_ptr<CQorRestResponse>>;

// Where requests go and who makes them; an empty function clears the source.
void SetRestConnectionSource(std::function<qorRestFullShare::CRestAppData()> source);
bool HasRestConnectionSource();

QorRestTask RestRequest(const std::wstring& path, const std::string& jsonBody, std::wstring method);
QorRestTask RestGet(const std::wstring& path);
QorRestTask RestPost(const std::wstring& path, const std::string& jsonBody);
QorRestTask RestPutRequest(const std::wstring& path, const std::string& jsonBody);
QorRestTask RestPatch(const std::wstring& path, const std::string& jsonBody);
QorRestTask RestDelete(const std::wstring& path, const std::string& jsonBody = std::string());

// RestRequest with extra headers and a time-out of its own (0: the
// client's default).
QorRestTask RestRequestWithHeaders(const std::wstring& path, const std::string& jsonBody, std::wstring method,
                                   std::map<std::string, std::string> headers, unsigned int timeoutMs);

// Waits for a task on the user-interface thread, dispatching window messages
// in 10 ms steps, for at most `timeoutMs` (0: no limit); a task that has not
// ended by then gives a local time-out response.
std::shared_ptr<CQorRestResponse> RestWaitPumping(QorRestTask task, unsigned int timeoutMs = 0);
