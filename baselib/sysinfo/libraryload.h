#pragma once
// The set-up baselib does when it loads (what DllMain did on Windows): one
// static registrar, run by the dynamic loader before any other library or
// the program can call into baselib, also when baselib is opened with
// dlopen. In order: the names of the base runtime's message ids, the C
// run-time random seed, the table of old error codes, the escape caches of
// the message encoding, the log-level table, the string-table loader of
// CString and baselib's own resource module. At unload the process timer
// queue is stopped.
namespace baselib {

// True once the load-time set-up has run to its end.
bool IsLoadSetUpComplete();

}  // namespace baselib
