#pragma once
// The updater helper program's command line and what its launching client
// hands it.
//
// The manager has the client start the helper with
//   /UPDATERAPPNAME=<name> /UPDATERIP=<address> /UPDATERPORT=<port>
// and, for clients of an older minor version, /UPDATERFIXBUGRUNPROCESS. The
// name and the address come from peers, so every value is checked before it
// goes into the command line, and the helper checks each argument again: the
// client starts it with an argument vector (no shell), one argument per key.
//
// What the helper must not take from the manager, its launching client hands
// it through the environment: the folders an update may change and the key
// that verifies signed updates (both are the client's own settings; a
// manager cannot set a launched program's environment).
#include <string>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

struct CUpdaterHelperArgs {
    // The user application the helper updates ("name:address:port").
    CString m_strAppName;
    // The manager's listening address and port.
    CString m_strIP;
    WORD m_nPort = 0;
    // The older client's workaround switch; accepted, changes nothing here.
    bool m_bFixBugRunProcess = false;
    // The helper writes its log lines to standard error as well.
    bool m_bDebug = false;
    // The helper only reports that it can run: it exits at once with 0.
    bool m_bTestExitCode = false;
};

// The command line the manager gives the helper's launch module (with the
// leading blank of its format). E_INVALIDARG, and an empty command line, when
// a value is not a plain application name, host address or port.
CQorError QorFormatUpdaterHelperCommandLine(const CString& appName, const CString& ip, int port, bool fixBugRunProcess,
                                            CString& commandLine);

// Reads the helper's arguments (without the program's own name). Each
// argument is one "/KEY=value" or "/KEY"; keys are matched without regard to
// case, each may come once, and unknown keys, stray texts and invalid values
// are refused (E_INVALIDARG with a text naming the argument). The name,
// address and port are required.
CQorError QorParseUpdaterHelperArgs(const std::vector<std::string>& arguments, CUpdaterHelperArgs& out);

// ---- the launching client's hand-over

inline constexpr const char* QOR_UPDATER_ENV_ROOTS = "QOR_UPDATER_ROOTS";
inline constexpr const char* QOR_UPDATER_ENV_PUBLIC_KEY = "QOR_UPDATER_PUBLIC_KEY";
inline constexpr const char* QOR_UPDATER_ENV_ALLOW_UNSIGNED = "QOR_UPDATER_ALLOW_UNSIGNED";

struct CUpdaterHandoff {
    bool m_bPresent = false;
    CStringArray m_roots;
    std::string m_strPublicKeyPem;
    bool m_bAllowUnsigned = false;
};

// The environment ("NAME=value" entries) for a program the client starts:
// the process's own environment without the hand-over entries, then the
// hand-over of the current update roots and the given security settings.
std::vector<std::string> QorUpdaterLaunchEnvironment(const std::string& publicKeyPem, bool allowUnsigned);
// The hand-over this process received; m_bPresent false without one.
CUpdaterHandoff QorReadUpdaterHandoff();
