#pragma once
// Where the HTTP side of a message port plugs into the socket's data path.
// The HTTP model (requests, responses, the per-port parameters) belongs to
// the HTTP-on-sockets code, which installs these two functions when the
// library starts; without them a connection carrying HTTP is dropped and an
// HTTP response cannot be written.
#include <memory>

class CSockBase;
class CPacketData;
class CQorValue;
class CQorHttpResponse;

// Parses the bytes cached in data as HTTP requests and hands every complete
// one to the socket's HTTP parameters (a malformed request is answered by the
// reader itself). Runs on the socket manager's thread; returns 0 when the
// connection cannot be read as HTTP at all (the socket then disconnects).
using QorSockHttpReader = int (*)(CSockBase& socket, CPacketData& data);
// A new value (count 0) that writes the response's bytes (a custom socket
// value, type 302), or null.
using QorSockHttpResponseValueFactory = CQorValue* (*)(const std::shared_ptr<CQorHttpResponse>& response);

void QorSetSockHttpHandlers(QorSockHttpReader reader, QorSockHttpResponseValueFactory responseValue);
QorSockHttpReader QorGetSockHttpReader();
QorSockHttpResponseValueFactory QorGetSockHttpResponseValueFactory();
