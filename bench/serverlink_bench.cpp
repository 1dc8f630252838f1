// The server link's hot paths. (1) Agent-state broadcasts (200) read from
// their bytes and applied to a per-agent cache, beside the same twenty
// fields parsed from JSON by RapidJSON into a hash map. (2) Link round trips
// on loopback through the link's own framing (encode, send, decode, echo),
// beside netlink's stream socket carrying the same bytes as a plain
// socket message; the link should keep at least 0.8 of that rate.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "corevalues/values/smartbuffervalue.h"
#include "netlink/connect/multisockmanager.h"
#include "netlink/connect/sockmsgprovider.h"
#include "netlink/socket/wsamanager.h"
#include "ratios.h"
#include "sharedcore/serverlink/agentserverconnect.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/linkprotocol.h"

namespace {

constexpr int kBroadcasts = 20000;

CAgentInfoMsg SampleAgent(int id)
{
    CAgentInfoMsg info;
    info.m_nAgentID = id;
    info.m_dwTimeInState = 5000;
    info.m_nStatus = 5;
    info.m_strLoginExtension = L"2001";
    info.m_nCallCodeID = 3;
    info.m_strName = L"AG01 Anna Adler";
    info.m_strConnectedNumber = L"+15550101";
    info.m_nQueueID = 7;
    info.m_strKeyValues = L"k=v";
    return info;
}

struct JsonAgent {
    int id, time, v3, status, pause, predictive, v8, callCode, queue, v18, v19, v20;
    std::string extension, name, domain, number, t14, t15, t16, t17;
};

std::string AgentJson(const CAgentInfoMsg& a)
{
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    auto text = [](const CString& s) { return std::string(CStringA(s).GetString()); };
    w.StartObject();
    w.Key("1"); w.Int(a.m_nAgentID);
    w.Key("2"); w.Int(static_cast<int>(a.m_dwTimeInState));
    w.Key("3"); w.Int(0);
    w.Key("4"); w.Int(a.m_nStatus);
    w.Key("5"); w.Int(a.m_nPauseType);
    w.Key("6"); w.Int(0);
    w.Key("7"); w.String(text(a.m_strLoginExtension).c_str());
    w.Key("8"); w.Int(0);
    w.Key("9"); w.Int(a.m_nCallCodeID);
    w.Key("10"); w.String(text(a.m_strName).c_str());
    w.Key("11"); w.String("");
    w.Key("12"); w.String(text(a.m_strConnectedNumber).c_str());
    w.Key("13"); w.Int(a.m_nQueueID);
    w.Key("14"); w.String("");
    w.Key("15"); w.String(text(a.m_strKeyValues).c_str());
    w.Key("16"); w.String("");
    w.Key("17"); w.String("");
    w.Key("18"); w.Int(0);
    w.Key("19"); w.Int(0);
    w.Key("20"); w.Int(0);
    w.EndObject();
    return out.GetString();
}

void BM_AgentStateBroadcast_vs_RapidJSON(benchmark::State& state)
{
    qorbench::RatioPair pair("agentstate-decode");
    std::vector<std::vector<unsigned char>> bodies;
    std::vector<std::string> jsons;
    for (int i = 0; i < 60; ++i) {
        const CAgentInfoMsg agent = SampleAgent(1001 + i);
        bodies.push_back(QorSockMessageBody(agent.FormatSockMessage(0).get()));
        jsons.push_back(AgentJson(agent));
    }
    std::unordered_map<int, CAgentInfoMsg> cache;
    std::unordered_map<int, JsonAgent> jsonCache;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBroadcasts; ++i) {
            const auto& body = bodies[static_cast<size_t>(i % 60)];
            CAgentInfoMsg info;
            if (info.InitFromBody(body.data(), static_cast<int>(body.size())))
                cache[info.m_nAgentID] = info;
        }
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBroadcasts; ++i) {
            rapidjson::Document doc;
            doc.Parse(jsons[static_cast<size_t>(i % 60)].c_str());
            JsonAgent a{};
            a.id = doc["1"].GetInt();
            a.time = doc["2"].GetInt();
            a.v3 = doc["3"].GetInt();
            a.status = doc["4"].GetInt();
            a.pause = doc["5"].GetInt();
            a.predictive = doc["6"].GetInt();
            a.extension = doc["7"].GetString();
            a.v8 = doc["8"].GetInt();
            a.callCode = doc["9"].GetInt();
            a.name = doc["10"].GetString();
            a.domain = doc["11"].GetString();
            a.number = doc["12"].GetString();
            a.queue = doc["13"].GetInt();
            a.t14 = doc["14"].GetString();
            a.t15 = doc["15"].GetString();
            a.t16 = doc["16"].GetString();
            a.t17 = doc["17"].GetString();
            a.v18 = doc["18"].GetInt();
            a.v19 = doc["19"].GetInt();
            a.v20 = doc["20"].GetInt();
            jsonCache[a.id] = std::move(a);
        }
        const double anchor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ours);
        pair.Add(ours, anchor);
        state.counters["per_second"] = kBroadcasts / ours;
        state.counters["rapidjson_per_second"] = kBroadcasts / anchor;
    }
    state.SetItemsProcessed(state.iterations() * kBroadcasts);
}
BENCHMARK(BM_AgentStateBroadcast_vs_RapidJSON)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- round trips

// Counts replies and wakes the sender.
struct Waiter {
    std::mutex lock;
    std::condition_variable changed;
    long replies = 0;
    void Add()
    {
        std::lock_guard guard(lock);
        ++replies;
        changed.notify_all();
    }
    bool WaitFor(long count)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return replies >= count; });
    }
};

// The link: the server echoes each text, the client counts.
class LinkEnd : public CAgentServerConnect
{
public:
    LinkEnd(CSockBase* socket, CMultiSockConnectManager* parent, bool echo, Waiter* waiter)
        : CAgentServerConnect(socket, parent), m_echo(echo), m_waiter(waiter)
    {
    }
    CQorError OnNewConnection() override
    {
        m_up = true;
        return CAgentServerConnect::OnNewConnection();
    }
    void InterpretServerMessage(const CServerLinkPayload& payload) override
    {
        if (m_echo)
            SendString(payload.id, payload.text);
        else if (m_waiter)
            m_waiter->Add();
    }
    std::atomic<bool> m_up{false};

private:
    bool m_echo;
    Waiter* m_waiter;
};

// The anchor: the same two values as a plain socket message, no link layer.
class PlainProtocol : public CSockProtocol
{
public:
    explicit PlainProtocol(CCommandTarget* target) : CSockProtocol(target) { RegisterMessage(159); }
    CSockMessage* CreateProtocolMessage(UINT id) override
    {
        if (id != 159)
            return CreateBaseProtocolMessage(static_cast<int>(id));
        auto* message = new CSockMessage(id);
        message->AddInt(0);
        message->AddValue(new CSmartBufferValue());
        return message;
    }
};

class PlainEnd : public CMultiSockDataManager
{
public:
    PlainEnd(CSockBase* socket, CMultiSockConnectManager* parent, bool echo, Waiter* waiter)
        : CMultiSockDataManager(socket, parent), m_echo(echo), m_waiter(waiter)
    {
    }
    CSockProtocol* CreateDataSockProtocol() override { return new PlainProtocol(this); }
    CQorError OnNewConnection() override
    {
        m_up = true;
        return CMultiSockDataManager::OnNewConnection();
    }
    std::atomic<bool> m_up{false};
    CQorError OnMessageReceived(CSockMessage* message) override
    {
        if (m_echo)
            PostWriteMessages(new CQorSockMessageSimple(FALSE, CSockMessagePtr(message)));
        else if (m_waiter)
            m_waiter->Add();
        return CQorErrorOKClass();
    }

private:
    bool m_echo;
    Waiter* m_waiter;
};

template <class End>
class Creator : public CMultiSockDataManagerCreator
{
public:
    Creator(bool echo, Waiter* waiter) : m_echo(echo), m_waiter(waiter) {}
    CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) override
    {
        auto* end = new End(socket, manager, m_echo, m_waiter);
        if (!m_echo)
            m_client = end;
        return end;
    }
    boost::intrusive_ptr<End> m_client;

private:
    bool m_echo;
    Waiter* m_waiter;
};

unsigned short FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t length = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Seconds for `count` round trips; negative when the set-up failed.
template <class End, class Send>
double RoundTrips(int count, Send send)
{
    CWSAManager& sockets = CWSAManager::GetInstance();
    if (!sockets.IsUp() && sockets.StartProcessor(60000).IsFailed())
        return -1;
    Waiter waiter;
    const CSockAddr address("127.0.0.1", FreePort());
    boost::intrusive_ptr<CMultiSockConnectManager> server(new CMultiSockConnectManager(new Creator<End>(true, nullptr), 0, 0));
    boost::intrusive_ptr<Creator<End>> clientCreator(new Creator<End>(false, &waiter));
    boost::intrusive_ptr<CMultiSockConnectManager> client(new CMultiSockConnectManager(clientCreator.get(), 0, 0));
    double seconds = -1;
    const int listening = server->StartServerManager(address, FALSE, TRUE);
    const int clients = client->StartClientsManager();
    if (listening && clients) {
        client->ConnectToServer(address, nullptr, FALSE, TRUE);
        for (int i = 0; i < 5000 && !(clientCreator->m_client && clientCreator->m_client->m_up.load()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (clientCreator->m_client && clientCreator->m_client->m_up.load()) {
            // Warm up, then time.
            send(clientCreator->m_client.get());
            if (waiter.WaitFor(1)) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < count; ++i) {
                    send(clientCreator->m_client.get());
                    if (!waiter.WaitFor(i + 2))
                        break;
                }
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
    }
    for (auto* manager : {client.get(), server.get()}) {
        manager->StopManager();
        manager->CloseAllConnections();
        manager->Clear();
    }
    return seconds;
}

void BM_LinkRoundTrip_vs_StreamSocket(benchmark::State& state)
{
    qorbench::RatioPair pair("link-roundtrip");
    const CString text = L"100|60|SUP1|0|2.0.0.0|1|0";
    const CSockMessagePtr sample = QorMakeLinkTextMessage(39, text, false);
    constexpr int kTrips = 2000;
    for (auto _ : state) {
        const double ours = RoundTrips<LinkEnd>(kTrips, [&](LinkEnd* end) { end->SendString(39, text); });
        const double anchor = RoundTrips<PlainEnd>(kTrips, [&](PlainEnd* end) {
            // The same two values the link frame carries, as bytes ready.
            CSockMessagePtr message(new CSockMessage(159));
            message->AddValue(0);
            message->AddValue(new CSmartBufferValue(
                dynamic_cast<CBufferValueBase*>(sample->GetPropertyValue(2))->GetBuffer() != nullptr
                    ? boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer(*dynamic_cast<CBufferValueBase*>(sample->GetPropertyValue(2))->GetBuffer()))
                    : boost::intrusive_ptr<CSmartBuffer>()));
            end->PostWriteMessages(new CQorSockMessageSimple(FALSE, message));
        });
        if (ours <= 0 || anchor <= 0) {
            state.SkipWithError("the loopback connection did not come up");
            return;
        }
        state.SetIterationTime(ours);
        pair.Add(ours, anchor);
        state.counters["trips_per_second"] = kTrips / ours;
        state.counters["stream_trips_per_second"] = kTrips / anchor;
    }
}
BENCHMARK(BM_LinkRoundTrip_vs_StreamSocket)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
