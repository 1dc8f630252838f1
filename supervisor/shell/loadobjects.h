#pragma once
// Objects the program makes once, before its start-up code runs, and keeps
// until it ends: the placeholder agent of rows that have no agent, and the
// system colours the report and monitor windows paint with (read once:
// later changes of the colour scheme do not reach them).
#include "platform/wintypes.h"
#include "supervisor/datacache/agent.h"

namespace supload {

// Agent -1, "<No Agent>".
const CAgentPtr& NoAgent();

struct LoadTimeColors {
    COLORREF window;
    COLORREF buttonShadow;
    COLORREF highlight;
};
const LoadTimeColors& Colors();

}  // namespace supload
