#pragma once
// The full re-cache after log-on: every entity the server publishes over
// REST is loaded in a fixed order, interactively behind a progress window
// (whose cancel stops the load) or silently in report mode. The first load
// that fails ends the program, after telling the supervisor which one it
// was (unless the supervisor cancelled).
#include <functional>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/services/qortaskprogress.h"
#include "platform/cstring.h"

class CDataManager;
class CQorDBConnection;

namespace qorCache {

struct CRecacheStep {
    UINT nameId;            // 0: the name as written
    const wchar_t* name;    // nullptr: no announcement of its own
    std::function<bool(const boost::intrusive_ptr<CQorTaskProgress>&)> load;
    const wchar_t* failure; // the message box text; nullptr: only logged when interactive
};

class CRestRecache
{
public:
    // The steps over the data manager, in the log-on order; personal
    // numbers come from the database connection (none: the step fails).
    static std::vector<CRecacheStep> Steps(CDataManager& cache, CQorDBConnection* db);

    // Runs the steps. With a progress object it runs interactively (steps
    // announced, failures shown); without, in report mode. False when a
    // step failed: then the exit function has been called.
    static bool Run(const std::vector<CRecacheStep>& steps, const boost::intrusive_ptr<CQorTaskProgress>& progress);

    // What ends the program (the shell's exit on the window thread), and
    // what a complete run lets go (the report tasks' not-ready flag 8).
    static void SetExitFunction(std::function<void()> exit);
    static void SetCompletedFunction(std::function<void()> completed);
};

}  // namespace qorCache
