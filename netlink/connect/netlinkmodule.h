#pragma once
// The set-up the socket library does when it loads (what its entry point
// did on Windows): one static registrar, run by the dynamic loader before
// anything can call into the library, also when it is opened with dlopen.
// In order it registers the socket string value (type 301, "Socket String
// Value"), the socket data property (type 2, "Socket Data Property"), the
// names of the library's command ids and the socket storage path (path type
// 3); the key of encrypted socket strings is made beside it
// (socksettings.h).
#include "netlink/socket/sockbase.h"
#include "platform/cstring.h"

// "Stream Server", "Stream Server Client", "Stream Client", "Datagram";
// "Unknown" for any other value.
CString ToString(SOCK_TYPE type);

class CNetlinkModule
{
public:
    // True once the load-time registrations have run to their end.
    static bool IsLoadSetUpComplete();
    // The registrations again (after a registry was destroyed and made
    // anew, for instance); they replace what is there.
    static void RegisterAll();
    // A registration of code above this folder (the socket storage path),
    // run by RegisterAll at its place in the order above. Added while the
    // library loads, ahead of the module's own registrar.
    static void AddRegistration(void (*registration)());
};
