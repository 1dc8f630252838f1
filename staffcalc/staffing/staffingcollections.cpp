#include "staffcalc/staffing/staffingcollections.h"

#include "baselib/runtime/basiclogline.h"
#include "wfmmodel/planning/wfmglobals.h"

namespace staffcalc {

void LogStreamFailure(const wchar_t* function, const wchar_t* format, const CQorError& err)
{
    auto log = CQorWorkforceGlobals::m__spWorkforceLog;
    if (!log)
        return;
    CString text;
    text.Format(format, err.GetDisplayName().GetString());
    log->LogDirect(L"_WFM_", function, LOG_LEVEL_ERROR, text);
}

}  // namespace staffcalc
