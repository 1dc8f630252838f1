// QorUpdaterHelper: the updater's helper program. An update manager that
// has a helper pack sends this program to the client (as
// "QorUpdaterHelperPack.exe" in the updater's temporary folder) and has the
// client start it before the update of an application, with
//   /UPDATERAPPNAME=<name:address:port> /UPDATERIP=<address> /UPDATERPORT=<port>
// The helper then connects to that manager as an update client of its own,
// announces itself as the helper, and carries out the update of the named
// application on a second connection while the client that started it
// waits.
//
// It changes only the folders its launching client hands it and installs
// only what verifies with the client's key (both through the environment,
// see updaterhelperargs.h; without that hand-over it accepts no update);
// the arguments are checked before anything is done.
//
// Exit codes (an exit status holds 8 bits, so no Windows code travels here):
// 0 the update succeeded, 1 it failed, 2 the arguments were refused, 3 the
// update did not end in time.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "autoupdate/client/qorappupdatemng.h"
#include "autoupdate/common/applicationprotocol.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updaterhelperargs.h"
#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/qorcommand.h"
#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/qorlog.h"
#include "corevalues/services/observer.h"
#include "netlink/socket/sockmessageids.h"
#include "netlink/socket/wsamanager.h"
#include "platform/textconv.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitTimedOut = 3;
constexpr DWORD kStartMs = 20000;
// The longest an update may take before the helper gives up, so that the
// client waiting for it is never held forever.
constexpr auto kUpdateLimit = std::chrono::minutes(30);

std::string Narrow(const CString& text) { return platform::WideToUtf8(std::wstring_view(text.GetString())); }

// Waits for the end of the update (message 9).
class EndWaiter : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() != SOCK_MSG_UPDATE_END)
            return TRUE;
        auto* message = dynamic_cast<CSockMessage*>(command->GetCommandData());
        bool success = false;
        ExtractBool(message, 1, success);
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_ended) {
            m_ended = true;
            m_code = success ? 0 : kExitFailed;
        }
        m_changed.notify_all();
        return TRUE;
    }
    using CObserver::ProcessNotification;

    // The exit code, or kExitTimedOut.
    int Wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_changed.wait_for(guard, kUpdateLimit, [this] { return m_ended; }))
            return kExitTimedOut;
        return m_code;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ended = false;
    int m_code = kExitFailed;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CUpdaterHelperArgs args;
    const CQorError parsed = QorParseUpdaterHelperArgs(arguments, args);
    if (parsed.IsFailed()) {
        std::fprintf(stderr, "QorUpdaterHelper: %s\n", Narrow(parsed.GetDisplayName()).c_str());
        return kExitBadArguments;
    }
    if (args.m_bTestExitCode)
        return 0;

    const CUpdaterHandoff handoff = QorReadUpdaterHandoff();
    if (handoff.m_roots.GetSize() > 0)
        QorSetUpdatePathRoots(handoff.m_roots);

    // Wired by hand rather than through CUpdater: the helper runs from the
    // updater's temporary folder, where the start-up sweep of left-over
    // update files would take the files of other updates in progress.
    CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
    boost::intrusive_ptr<CQorLog> log(new CQorLog(1, 0, 0, false));
    CString folder = version.GetCurrentUserSettingsPath();
    if (!folder.IsEmpty() && folder.Right(1) != L"/")
        folder += L"/";
    log->LogInit(folder + L"LOGS", version.GetModuleName(), 1, 7, 0xFFFFFFFF);
    CWSAManager& sockets = CWSAManager::GetInstance();
    sockets.SetWriterLog(log.get());
    boost::intrusive_ptr<CCommandProcessor> processor(new CCommandProcessor(0, L"QorUpdaterHelper"));
    if (sockets.StartProcessor(kStartMs).IsFailed() || processor->StartProcessor(kStartMs).IsFailed()) {
        std::fprintf(stderr, "QorUpdaterHelper: the socket manager or the processor did not start\n");
        return kExitFailed;
    }
    boost::intrusive_ptr<CQorAppUpdateMng> client(new CQorAppUpdateMng());
    client->SetWriterLog(log.get());
    CUpdateClientSecurity security;
    security.m_strPublicKeyPem = handoff.m_strPublicKeyPem;
    security.m_bAllowUnsigned = handoff.m_bAllowUnsigned;
    client->SetSecurity(security);
    client->SetCommandProcessor(processor);
    boost::intrusive_ptr<EndWaiter> waiter(new EndWaiter());
    client->AddObserver(waiter.get());
    if (args.m_bDebug)
        std::fprintf(stderr, "QorUpdaterHelper: updating %s from %s:%u\n", Narrow(args.m_strAppName).c_str(),
                     Narrow(args.m_strIP).c_str(), static_cast<unsigned>(args.m_nPort));
    int code = kExitBadArguments;
    if (client->CheckUpdates(args.m_strIP, args.m_nPort, args.m_strAppName, true))
        code = waiter->Wait();
    if (args.m_bDebug)
        std::fprintf(stderr, "QorUpdaterHelper: exit code %d\n", code);
    client->RemoveObserver(waiter.get());
    ExecuteOnProcessor(processor.get(), [client] { client->ExitInstance(); });
    processor->StopProcessor(kStartMs);
    client->SetCommandProcessor(nullptr);
    sockets.StopProcessor(kStartMs);
    sockets.SetWriterLog(nullptr);
    client->SetWriterLog(nullptr);
    return code;
}
