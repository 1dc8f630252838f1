// Load-time work of the property editing: the library joins the extension
// library chain and registers its value kinds before anything reads a bag
// that holds them (report-list layouts, alarm rules and chart settings are
// read early).
#include "baselib/sysinfo/resourcehelper.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/extmodule.h"
#include "uiparts/propedit/propertybagselection.h"
#include "uiparts/propedit/uivaluetypes.h"

namespace {

AFX_EXTENSION_MODULE g_uipartsExtension;

struct PropEditRegistrar {
    PropEditRegistrar()
    {
        HMODULE module = CQorResourceModules::Register("uiparts");
        if (!AfxInitExtensionModule(g_uipartsExtension, module))
            return;
        // The chain keeps the record for the life of the process.
        new CDynLinkLibrary(g_uipartsExtension);
        QorRegisterUIValueTypes(CQorValueConstructor::GetInstance());
    }
    ~PropEditRegistrar() { AfxTermExtensionModule(g_uipartsExtension); }
};

const PropEditRegistrar g_registrar;

const CQorStringTableRegistrar g_strings("uiparts", QOR_LANG_ENGLISH_US, {{QOR_IDS_MOVE_UP_DOWN, L"Move Up/Down"}});

}  // namespace
