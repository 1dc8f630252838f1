// The system-settings dialog run by the store.
#include "sharedcore/dialogs/dlgsystemsettings.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/settings/zunsystemsettings.h"

namespace {

constexpr DWORD kRestError = 0xA0C80215;

}  // namespace

BOOL CZunSystemSettings::ShowSettingsDialog(bool readOnly, bool option, CString supervisor, int)
{
    const CSystemSettings original = GetALLSystemSettings();
    CDlgSystemSettings dialog(readOnly ? 1 : 0, original, nullptr, option ? 1 : 0);
    if (dialog.DoModal() != IDOK || readOnly)
        return FALSE;
    CArray<WORD, WORD> remove;
    WORD activate = 0;
    dialog.GetFOActions(remove, activate);
    const CQorError saved = ApplyEditedSettings(dialog.GetEditedSystemSettings(), original, remove, activate, supervisor);
    if (saved.IsFailed()) {
        CString text;
        if (static_cast<DWORD>(saved.GetCode()) == kRestError) {
            const auto description = saved.GetErrorDescriptionPtr();
            text.Format(L"Rest error:\n'%s' !",
                        (description ? description->GetDisplay() : saved.GetDisplayName()).GetString());
        } else {
            text.Format(LoadSharedCoreString(18009, CString(L"Database error:\n'%s' !")).GetString(),
                        saved.GetDisplayName().GetString());
        }
        ::AfxMessageBox(text.GetString(), MB_ICONERROR);
    }
    return TRUE;
}
