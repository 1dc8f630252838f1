// The Supervisor's start-up: from starting the program (offscreen, logging
// on with /U /P against the server double over the demonstration centre in a
// private MariaDB) to its filled main window: the re-load after the log-on
// ends with the full refresh, whose last fetch is the supervisor's own
// projects (SUP1 is agent 1), and the lists fill from it. Beside it,
// libcurl fetching the same REST bodies the re-load fetched, one after the
// other over one connection, each parsed by RapidJSON. Printed as the ratio
// of the two times (the program also connects, logs on and draws windows).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <rapidjson/document.h>

#include "benchcentre.h"
#include "ratios.h"

extern char** environ;

namespace {

using namespace qorbench;

// The double logs a request once it answered it.
const std::string kFilledMarker = "rest GET v1/agents/1/projects ";

void BM_SupervisorStartUp_vs_CurlAndRapidJSON(benchmark::State& state)
{
    Centre& centre = TheCentre();
    if (!centre.failure.empty()) {
        state.SkipWithError(centre.failure.c_str());
        return;
    }
    qorbench::RatioPair pair("supervisor-startup-vs-curl-rapidjson");
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        const size_t offset = ReadFile(centre.serverLog).size();
        const auto started = Clock::now();
        pid_t program = Spawn({(centre.bin / "Supervisor").string(), "/ZUNIP=127.0.0.1:" + std::to_string(centre.port),
                               "/USUP1", "/Psecret"},
                              centre.work / "supervisor.out");
        const bool filled = program > 0 && WaitForText(centre.serverLog, offset, kFilledMarker, 60000);
        const double ours = std::chrono::duration<double>(Clock::now() - started).count();
        Stop(program);
        if (!filled) {
            state.SkipWithError("the program did not reach its filled main window");
            break;
        }
        const std::vector<std::string> paths = FetchedPaths(ReadFile(centre.serverLog), offset, kFilledMarker);
        const auto fetching = Clock::now();
        size_t members = 0;
        for (const std::string& path : paths) {
            std::string body;
            const std::string url = "http://127.0.0.1:" + std::to_string(centre.port) + "/" + path;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_USERPWD, "sup:rest");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            curl_easy_perform(curl);
            rapidjson::Document document;
            document.Parse(body.c_str(), body.size());
            members += !document.HasParseError() && document.IsArray() ? document.Size() : 1;
        }
        const double anchor = std::chrono::duration<double>(Clock::now() - fetching).count();
        benchmark::DoNotOptimize(members);
        pair.Add(ours, anchor);
        state.SetIterationTime(ours);
        state.counters["rest_bodies"] = static_cast<double>(paths.size());
        state.counters["anchor_ms"] = anchor * 1000.0;
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_SupervisorStartUp_vs_CurlAndRapidJSON)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
