#include "baselib/sysinfo/resourcehelper.h"
#include "baselib/sysinfo/utils.h"
#include "sharedcore/recording/recordingres.h"

namespace {

const CQorStringTableRegistrar g_strings(
    RECORDING_MODULE_NAME, 1033,
    {
        {IDS_CONVERTING_FILES, L"Converting files..."},
        {IDS_RECORDING_DISPLAY, L"Recording Display"},
        {IDS_PROCESSING, L"Processing..."},
        {IDS_TRANSFERRING_FILES, L"Transferring files..."},
        {IDS_SAVED_SUCCESSFULLY, L"Recorded conversation was saved successfully!"},
        {IDS_FAILED_TO_OPEN_MEDIA, L"Failed to open specific media file(s)!"},
        {IDS_TOTAL_SIZE_TOO_BIG, L"The Server could not process your request. The total file size is too big."},
        {IDS_CANNOT_SAVE_RECORDED, L"Cannot save the recorded files to disk"},
        {IDS_FILES_MISSING_ON_SERVER,
         L"The Server could not process your request. Maybe the files do not exist anymore."},
        {IDS_STEP_FINDING, L"Finding"},
        {IDS_STEP_CONVERTING, L"Converting"},
        {IDS_STEP_TRANSFERRING, L"Transfering"},
    });

}  // namespace

CString LoadRecordingString(UINT id, const CString& def)
{
    HINSTANCE module = CQorResourceModules::Find(RECORDING_MODULE_NAME);
    CString text;
    if (id != 0 && module != nullptr &&
        (CQorResourceModules::FindString(module, CUtils::g_DefaultUILangID, id, text) ||
         CQorResourceModules::FindString(module, QOR_LANG_ENGLISH_US, id, text)))
        return text;
    return def;
}

CString QorMaskedText(int length)
{
    CString text;
    for (int i = 0; i < length; ++i)
        text += static_cast<wchar_t>(0x2022);
    return text;
}
