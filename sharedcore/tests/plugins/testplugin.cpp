// A plug-in module of the tests: registers one command on load (unless the
// environment asks it to decline) and counts its loads and unloads in
// environment variables, which the test reads after the module is gone.
#include <cstdlib>
#include <string>

#include "sharedcore/framework/qorapplicationmanager.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

void Count(const char* name)
{
    const char* value = std::getenv(name);
    const int n = value != nullptr ? std::atoi(value) : 0;
    setenv(name, std::to_string(n + 1).c_str(), 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int vntEntryPoint(CQorApplicationManager* manager, int reason)
{
    if (reason == CQorApplicationManager::kUnloadReason) {
        Count("QOR_TEST_PLUGIN_UNLOADS");
        manager->UnregisterCommand(MIN_APPMANAGER_COMMAND_ID);
        return 1;
    }
    Count("QOR_TEST_PLUGIN_LOADS");
    const char* decline = std::getenv("QOR_TEST_PLUGIN_DECLINE");
    if (decline != nullptr && *decline == '1')
        return 0;
    manager->RegisterCommand(MIN_APPMANAGER_COMMAND_ID, [] { Count("QOR_TEST_PLUGIN_COMMANDS"); });
    return 1;
}
