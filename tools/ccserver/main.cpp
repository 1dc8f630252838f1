// ccserver: the contact-centre server double of the test suite. It serves
// the server link and REST on one loopback address, answers the log-on
// sequence, relays broadcasts in message 313, serves the centre database's
// entities over REST with the long poll, and writes a transcript of every
// message (credentials masked). It runs until SIGTERM or SIGINT.
//
//   ccserver --port N [--address 127.0.0.1] [--db ODBC-STRING]
//            [--db-password-file FILE] [--min-version X.Y.Z] [--encrypt]
//            [--reject-db] [--drop-after MSG] [--no-relay] [--log FILE]
//            [--rest-credential BASIC] [--deny-write RESOURCE.MEMBER]...
//            [--fault PATH=STATUS]... [--slow-ms N] [--poll-seconds N] [--inject-notifications]
//            [--scenario] [--seed N] [--tick-ms N] [--udp-target ADDRESS:PORT]
//            [--recordings FOLDER] [--transfer-max-bytes N] [--transfer-name NAME]
//            [--update-server ADDRESS:PORT]
//
// The database password is read from a file (never from the command line,
// where other users could see it). Once listening it prints
// "LISTENING <port>" on standard output.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <atomic>
#include <chrono>
#include <thread>

#include "corevalues/services/observer.h"
#include "centrestore.h"
#include "chatrelay.h"
#include "filetransfer.h"
#include "linksession.h"
#include "netlink/connect/sockhttp.h"
#include "platform/textconv.h"
#include "restservice.h"
#include "scenario.h"
#include "netlink/socket/wsamanager.h"
#include "serverlog.h"

namespace {

// Hears when the listening socket is up.
class CListenObserver : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        if (command->GetCommandID() == QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED)
            m_listening = true;
        return TRUE;
    }
    using CObserver::ProcessNotification;
    std::atomic<bool> m_listening{false};
};

int Usage(const char* problem)
{
    std::fprintf(stderr, "ccserver: %s\n", problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    CServerSettings settings;
    CRestSettings rest;
    CScenarioSettings scenario;
    filetransfer::Settings transfers;
    std::string address = "127.0.0.1";
    std::string logPath;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--port" && value(text))
            port = std::atoi(text.c_str());
        else if (arg == "--address" && value(text))
            address = text;
        else if (arg == "--db" && value(text))
            settings.dbString = text;
        else if (arg == "--db-password-file" && value(text)) {
            std::ifstream in(text);
            std::getline(in, settings.dbPassword);
        } else if (arg == "--min-version" && value(text))
            settings.minVersion = text;
        else if (arg == "--encrypt")
            settings.encryptLink = 1;
        else if (arg == "--update-server" && value(text)) {
            const size_t colon = text.rfind(':');
            if (colon == std::string::npos)
                return Usage("--update-server takes ADDRESS:PORT");
            settings.updateHost = text.substr(0, colon);
            settings.updatePort = std::atoi(text.c_str() + colon + 1);
        }
        else if (arg == "--reject-db")
            settings.rejectDB = true;
        else if (arg == "--drop-after" && value(text))
            settings.dropAfter = std::atoi(text.c_str());
        else if (arg == "--no-relay")
            settings.relayOnInitDone = false;
        else if (arg == "--rest-credential" && value(text))
            settings.restCredential = text;
        else if (arg == "--deny-write" && value(text)) {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            rest.deniedWrites.insert(text);
        } else if (arg == "--fault" && value(text)) {
            const size_t eq = text.find('=');
            if (eq == std::string::npos)
                return Usage("--fault takes PATH=STATUS");
            std::string path = text.substr(0, eq);
            for (char& c : path)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            rest.faults.emplace_back(path, std::atoi(text.c_str() + eq + 1));
        } else if (arg == "--inject-notifications")
            rest.injectNotifications = true;
        else if (arg == "--slow-ms" && value(text))
            rest.slowMs = std::atoi(text.c_str());
        else if (arg == "--poll-seconds" && value(text))
            rest.pollSeconds = std::max(1, std::atoi(text.c_str()));
        else if (arg == "--scenario")
            scenario.enabled = true;
        else if (arg == "--seed" && value(text))
            scenario.seed = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
        else if (arg == "--tick-ms" && value(text))
            scenario.tickMs = std::max(20, std::atoi(text.c_str()));
        else if (arg == "--udp-target" && value(text)) {
            scenario.udpTarget = text;
            settings.udpTarget = text;
        }
        else if (arg == "--recordings" && value(text))
            transfers.root = text;
        else if (arg == "--transfer-max-bytes" && value(text))
            transfers.maxBytes = std::atoll(text.c_str());
        else if (arg == "--transfer-name" && value(text))
            transfers.forcedName = text;
        else if (arg == "--log" && value(text))
            logPath = text;
        else
            return Usage(("unknown or incomplete argument " + arg).c_str());
    }
    if (port <= 0 || port > 65535)
        return Usage("--port is required");
    if (!CServerLog::Instance().Open(logPath))
        return Usage("cannot open the log file");

    rest.credential = settings.restCredential;
    CCentreStore store;
    if (!settings.dbString.empty()) {
        std::string connection = settings.dbString;
        if (!settings.dbPassword.empty())
            connection += ";PWD={" + settings.dbPassword + "}";
        std::string failure;
        rest.connection = platform::Utf8ToWide(connection);
        if (!store.Connect(connection, failure))
            CServerLog::Instance().Note("no database for REST: " + failure);
    }
    chatrelay::SetStore(&store);
    filetransfer::Configure(transfers);

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    CWSAManager& sockets = CWSAManager::GetInstance();
    if (sockets.StartProcessor(60000).IsFailed())
        return Usage("the socket manager did not start");
    boost::intrusive_ptr<CMultiSockConnectManager> server(
        new CMultiSockConnectManager(new CLinkSessionCreator(settings), 0, 0));
    boost::intrusive_ptr<CRestService> restService(new CRestService(store, rest));
    if (!restService->Start())
        return Usage("the REST service did not start");
    auto http = std::make_shared<CSockHttpParams>(boost::intrusive_ptr<CCommandTarget>(restService.get()));
    http->SetAllowHttpRequests(true);
    server->SetServerHttpParams(http);
    boost::intrusive_ptr<CListenObserver> listen(new CListenObserver);
    server->AddObserver(listen.get());
    if (!server->StartServerManager(CSockAddr(address.c_str(), static_cast<unsigned short>(port)), FALSE, TRUE))
        return Usage("cannot listen on the address");
    for (int i = 0; i < 1000 && !listen->m_listening; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!listen->m_listening)
        return Usage("the listening socket did not come up");
    CServerLog::Instance().Note("listening on " + address + ":" + std::to_string(port));
    CScenario player(store, scenario);
    player.Start();
    std::printf("LISTENING %d\n", port);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    CServerLog::Instance().Note("stopping");
    player.Stop();
    server->StopManager();
    server->CloseAllConnections();
    server->Clear();
    server->RemoveAllObservers();
    restService->Stop();
    sockets.StopProcessor(15000);
    return 0;
}
