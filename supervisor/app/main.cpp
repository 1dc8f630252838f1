// The Supervisor program as far as it exists: it brings up the libraries that
// are built, opens its text log in the user's log folder and says plainly what
// it cannot do yet.
#include <cstdio>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/qorlogtextfile.h"
#include "platform/cstring.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"

namespace {

CString LogFolder()
{
    CString folder(platform::KnownFolder(platform::KnownFolderId::AppData).c_str());
    folder += L"/Brantis Data/Supervisor/LOGS";
    return folder;
}

}  // namespace

int main()
{
    CString folder = LogFolder();
    platform::CreateFolderTree(std::wstring(folder.GetString()), 0700);

    CQorLogTextFilePtr log(new CQorLogTextFile(false, 0, 1, false));
    CQorError opened = log->LogInit(folder, L"Supervisor", 1, 60, LOG_LEVEL_ALL);
    if (opened.IsFailed()) {
        std::fprintf(stderr, "Supervisor: cannot open the log in %s: %s\n", platform::WideToUtf8(folder.GetString()).c_str(),
                     platform::WideToUtf8(opened.GetDisplayName().GetString()).c_str());
        return 1;
    }

    CLogWriter writer;
    writer.SetWriterLog(log.get());
    writer.SetLogWriterName(L"Supervisor");
    writer.LogDirect(L"main", LOG_LEVEL_INFO, L"Started: platform layer and base runtime are initialised.");
    const wchar_t* notYet =
        L"The supervisor window, the server connection, the database and the workforce module are not built yet.";
    writer.LogDirect(L"main", LOG_LEVEL_WARNING, notYet);
    log->Flush();

    std::printf("Supervisor: log written to %s\n", platform::WideToUtf8(log->GetCurrentPath().GetString()).c_str());
    std::printf("Supervisor: %s\n", platform::WideToUtf8(notYet).c_str());
    return 0;
}
