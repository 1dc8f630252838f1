// The Supervisor program. The switches that need no window (--help, an
// unknown switch) and the check for a display come before the window layer
// starts, so they work on a machine without a display.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/textconv.h"
#include "platform/ui/app.h"
#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supervisorcmdline.h"

namespace {

bool HasDisplay()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return true;
    return false;
}

// SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, the terminal
// closing) close the main window as the close button does, so the program
// stops its services and drains its logs. The signals are blocked in every
// thread and taken by one watcher thread; before the window exists, or on a
// second signal, the program ends at once.
void WatchStopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::thread([stop] {
        int received = 0;
        bool asked = false;
        for (;;) {
            if (sigwait(&stop, &received) != 0)
                continue;
            const HWND window = CSuperApp::GetMainWindowHandle();
            if (asked || window == nullptr || !::PostMessage(window, WM_CLOSE, 0, 0))
                std::_Exit(128 + received);
            asked = true;
        }
    }).detach();
}

}  // namespace

int main(int argc, char** argv)
{
    CQorSupervisorCommandLineInfo info;
    CArray<CString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.Add(CString(platform::Utf8ToWide(argv[i]).c_str()));
    info.ParseParam(arguments);
    const std::string usage = platform::WideToUtf8(QorSupervisorUsage().GetString());
    if (info.m_bHelp) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (info.m_arrUnknown.GetSize() > 0) {
        std::fprintf(stderr, "Supervisor: unknown switch /%s\n\n",
                     platform::WideToUtf8(info.m_arrUnknown[0].GetString()).c_str());
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    if (!HasDisplay()) {
        std::fputs("Supervisor: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                   "Run it inside a virtual display, for example:\n"
                   "  xvfb-run -a scripts/run-supervisor\n"
                   "or without any window at all: QT_QPA_PLATFORM=offscreen scripts/run-supervisor\n",
                   stderr);
        return 1;
    }
    WatchStopSignals();
    CSuperApp app;
    return AfxWinMain(argc, argv);
}
