#include "baselib/sysinfo/libraryload.h"

#include <atomic>
#include <cstdlib>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/qorerrorold.h"
#include "baselib/runtime/qormessageids.h"
#include "baselib/runtime/timer.h"
#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "platform/timeutil.h"

namespace {

std::atomic<bool> g_setUpComplete{false};

// Everything called here is safe before the library's other static objects
// are made: each table lives in a function-local static or behind an
// atomic pointer. The timer table is left to the timer's own definition,
// whose initialisation order against this object is not fixed.
class BaseLibraryRegistrar
{
public:
    BaseLibraryRegistrar()
    {
        RegisterBaseLibraryMessageNames();
        std::srand(static_cast<unsigned>(::GetTickCount()));
        FillErrorMap();
        CUtils::Init();
        if (CSecurityAttributes::g_ForEveryone.InitializeSecurityAttributesForEveryone().IsFailed())
            CSecurityAttributes::g_ForEveryone.Clear();
        (void)GetAllLogLevels();
        RegisterBaseLibraryPathTypes();
        CQorResourceHelper::InstallStringLoader();
        CQorResourceModules::Register("baselib");
        g_setUpComplete.store(true, std::memory_order_release);
    }

    ~BaseLibraryRegistrar()
    {
        g_setUpComplete.store(false, std::memory_order_release);
        CTimer::ClearTimerQueue();
    }
};

const BaseLibraryRegistrar g_registrar;

}  // namespace

namespace baselib {

bool IsLoadSetUpComplete()
{
    return g_setUpComplete.load(std::memory_order_acquire);
}

}  // namespace baselib
