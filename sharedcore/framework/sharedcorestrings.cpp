#include "sharedcore/framework/sharedcorestrings.h"

#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"

namespace {

// Registered when the library loads.
const CQorStringTableRegistrar s_strings(
    SHAREDCORE_MODULE_NAME, 1033,
    {
        {18053, L"Insufficient rights to complete this operation"},
        {18065, L"Error displaying the error message: string table %d not found"},
        {18079, L"Failed to create requested tool window!"},
        {18080, L"Failed to open database '%s'\n\terror '%s' !"},
        {18081, L"The selected file cannot be open as a database!"},
        {18082, L"Failed to load TBLPhoneNames!"},
        {18083, L"The columns '%s' and '%s' cannot have the same type '%s' !"},
        {18087, L"Cannot allocate hstmt"},
        {18395, L"The lock on the resource was lost."},
    });

}  // namespace

CString LoadSharedCoreString(UINT id, const CString& def)
{
    if (id == 0)
        return def;
    HINSTANCE module = CQorResourceModules::Find(SHAREDCORE_MODULE_NAME);
    CString text;
    if (module != nullptr && (CQorResourceModules::FindString(module, CUtils::g_DefaultUILangID, id, text) ||
                              CQorResourceModules::FindString(module, QOR_LANG_ENGLISH_US, id, text)))
        return text;
    return def;
}

void InitResourceStringCache()
{
    CQorResourceModules::Register(SHAREDCORE_MODULE_NAME);
}

CLogWriter& GetSharedCoreLog()
{
    static CLogWriter writer;
    return writer;
}
