// REST bulk mapping: lists of agents and queues read from their JSON text into
// entities and written back through the entity serializers, against
// RapidJSON's own parse and write of the same text: flat test records, and
// the program's own agents and queues with their nested settings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ratios.h"
#include "sharedcore/entities/agentserializator.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/entities/queues.h"

namespace {

struct BenchAgent
{
    int id = -1, state = 1, skill = 0, group = -100000, rights = 0, pbx = 0, extension = 0, timeout = 30;
    bool supervisor = false, autoAnswer = false, recorded = true;
    CString login, fullName, domain, email, phone, mobile, sip;
};

struct BenchQueue
{
    int id = -1, state = 1, priority = 5, maxWait = 60, overflow = -1, serviceLevel = 20;
    bool recorded = false, vip = false;
    CString name, description, number, script;
};

template <class T>
class BenchSerializator : public CQorSerializatorObj<T>
{
protected:
    template <class V>
    void Add(const char* json, const wchar_t* column, V T::*member)
    {
        this->Register(std::make_shared<CQorSerializatorMember<V, T>>(0, json, L"tblBench", column, member));
    }
};

class BenchAgentSerializator : public BenchSerializator<BenchAgent>
{
public:
    BenchAgentSerializator()
    {
        using A = BenchAgent;
        Add("ID", L"AgentID", &A::id);
        Add("State", L"State", &A::state);
        Add("DefaultSkill", L"DefSkill", &A::skill);
        Add("Group", L"GroupID", &A::group);
        Add("RightsClass", L"RightsID", &A::rights);
        Add("Pbx/ID", L"PbxID", &A::pbx);
        Add("Pbx/Extension", L"Extension", &A::extension);
        Add("Timeout", L"Timeout", &A::timeout);
        Add("Supervisor", L"IsSupervisor", &A::supervisor);
        Add("AutoAnswer", L"AutoAnswer", &A::autoAnswer);
        Add("Recorded", L"Recorded", &A::recorded);
        Add("Login", L"Login", &A::login);
        Add("FullName", L"FullName", &A::fullName);
        Add("Domain", L"Domain", &A::domain);
        Add("Email", L"Email", &A::email);
        Add("Phone", L"Phone", &A::phone);
        Add("Mobile", L"Mobile", &A::mobile);
        Add("Pbx/Sip", L"Sip", &A::sip);
    }
};

class BenchQueueSerializator : public BenchSerializator<BenchQueue>
{
public:
    BenchQueueSerializator()
    {
        using Q = BenchQueue;
        Add("ID", L"QueueID", &Q::id);
        Add("State", L"State", &Q::state);
        Add("Priority", L"Priority", &Q::priority);
        Add("MaxWait", L"MaxWait", &Q::maxWait);
        Add("Overflow/Queue", L"Overflow", &Q::overflow);
        Add("ServiceLevel", L"ServiceLevel", &Q::serviceLevel);
        Add("Recorded", L"Recorded", &Q::recorded);
        Add("VIP", L"VIP", &Q::vip);
        Add("Name", L"Name", &Q::name);
        Add("Description", L"Description", &Q::description);
        Add("Number", L"Number", &Q::number);
        Add("Script", L"Script", &Q::script);
    }
};

BenchAgent MakeAgent(int i)
{
    BenchAgent a;
    a.id = i;
    a.skill = i % 7;
    a.group = i % 50;
    a.extension = 1000 + i;
    a.supervisor = i % 20 == 0;
    a.login.Format(L"agent%05d", i);
    a.fullName.Format(L"Agent Number %d \x00e9", i);
    a.domain = L"CENTRE";
    a.email.Format(L"agent%d@example.org", i);
    a.phone.Format(L"+44 20 7946 %04d", i % 10000);
    a.sip.Format(L"sip:%d@pbx.example.org", 1000 + i);
    return a;
}

BenchQueue MakeQueue(int i)
{
    BenchQueue q;
    q.id = i;
    q.priority = i % 10;
    q.name.Format(L"Queue %d", i);
    q.description.Format(L"Inbound line %d for \"sales\"", i);
    q.number.Format(L"0800%06d", i);
    return q;
}

template <class T, class S, class Make>
std::string ListText(const S& s, int count, Make make)
{
    JSONVALUE list(rapidjson::kArrayType);
    for (int i = 0; i < count; ++i) {
        JSONVALUE v;
        s.JsonFrom(make(i), v);
        list.PushBack(v, rapidjson::GetJSONAllocator());
    }
    return Json::ToString<std::string>(list);
}

// Ours: the text parsed, each element read into an entity, each entity
// written back and the list turned into text again.
template <class T, class S>
void OursRoundTrip(benchmark::State& state, const S& s, const std::string& text, const char* pair)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        JSONDOCUMENT parsed;
        if (!Json::FromString(text, parsed) || !parsed.IsArray()) {
            state.SkipWithError("parse failed");
            break;
        }
        std::vector<T> entities(parsed.Size());
        for (rapidjson::SizeType i = 0; i < parsed.Size(); ++i)
            s.JsonTo(&entities[i], parsed[i]);
        JSONVALUE out(rapidjson::kArrayType);
        out.Reserve(static_cast<rapidjson::SizeType>(entities.size()), rapidjson::GetJSONAllocator());
        for (const T& e : entities) {
            JSONVALUE v;
            s.JsonFrom(e, v);
            out.PushBack(v, rapidjson::GetJSONAllocator());
        }
        benchmark::DoNotOptimize(Json::ToString<std::string>(out));
    }
    if (state.iterations() > 0 && !state.error_occurred())
        qorbench::RecordSide(pair, true,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                 static_cast<double>(state.iterations()));
}

// The anchor: RapidJSON parses the same text and writes it back.
void AnchorRoundTrip(benchmark::State& state, const std::string& text, const char* pair)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    qorbench::RecordSide(pair, false,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                             static_cast<double>(state.iterations()));
}

const BenchAgentSerializator g_agents;
const BenchQueueSerializator g_queues;

const std::string& AgentsText()
{
    static const std::string text = ListText<BenchAgent>(g_agents, 10000, MakeAgent);
    return text;
}
const std::string& QueuesText()
{
    static const std::string text = ListText<BenchQueue>(g_queues, 2000, MakeQueue);
    return text;
}

void BM_EntitySerializer_Agents10000(benchmark::State& state)
{
    OursRoundTrip<BenchAgent>(state, g_agents, AgentsText(), "entity_json_agents_vs_rapidjson");
}
void BM_EntitySerializer_Agents10000_RapidJson(benchmark::State& state)
{
    AnchorRoundTrip(state, AgentsText(), "entity_json_agents_vs_rapidjson");
}
void BM_EntitySerializer_Queues2000(benchmark::State& state)
{
    OursRoundTrip<BenchQueue>(state, g_queues, QueuesText(), "entity_json_queues_vs_rapidjson");
}
void BM_EntitySerializer_Queues2000_RapidJson(benchmark::State& state)
{
    AnchorRoundTrip(state, QueuesText(), "entity_json_queues_vs_rapidjson");
}

}  // namespace

CQorSharedAgent MakeSharedAgent(int i)
{
    const BenchAgent b = MakeAgent(i);
    CQorSharedAgent a(i);
    a.SetName(b.login);
    a.SetDetails(b.fullName);
    a.SetDomain(b.domain);
    a.SetSkill(b.skill);
    a.SetPinHash("0123456789abcdef", a.GetPBXSettings());
    a.SetPersonalNumberList({b.phone});
    a.GetAAS().WebServerURL = b.email;
    return a;
}

CQorSharedQueue MakeSharedQueue(int i)
{
    const BenchQueue b = MakeQueue(i);
    CQorSharedQueue q(i);
    q.SetName(b.name);
    q.SetCategory(b.description);
    q.SetProjectID(i % 5);
    COverflowSrc src;
    src.SetQueues({i % 100, (i + 1) % 100});
    q.SetOverflowSrc(src);
    return q;
}

const std::string& SharedAgentsText()
{
    static const std::string text =
        ListText<CQorSharedAgent>(CQorAgentSerializator::g_Serializator, 10000, MakeSharedAgent);
    return text;
}
const std::string& SharedQueuesText()
{
    static const std::string text =
        ListText<CQorSharedQueue>(CQorQueueSerializator::g_Serializator, 2000, MakeSharedQueue);
    return text;
}

void BM_EntityModels_Agents10000(benchmark::State& state)
{
    OursRoundTrip<CQorSharedAgent>(state, CQorAgentSerializator::g_Serializator, SharedAgentsText(),
                                   "entity_json_shared_agents_vs_rapidjson");
}
void BM_EntityModels_Agents10000_RapidJson(benchmark::State& state)
{
    AnchorRoundTrip(state, SharedAgentsText(), "entity_json_shared_agents_vs_rapidjson");
}
void BM_EntityModels_Queues2000(benchmark::State& state)
{
    OursRoundTrip<CQorSharedQueue>(state, CQorQueueSerializator::g_Serializator, SharedQueuesText(),
                                   "entity_json_shared_queues_vs_rapidjson");
}
void BM_EntityModels_Queues2000_RapidJson(benchmark::State& state)
{
    AnchorRoundTrip(state, SharedQueuesText(), "entity_json_shared_queues_vs_rapidjson");
}

BENCHMARK(BM_EntitySerializer_Agents10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntitySerializer_Agents10000_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntitySerializer_Queues2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntitySerializer_Queues2000_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityModels_Agents10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityModels_Agents10000_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityModels_Queues2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityModels_Queues2000_RapidJson)->Unit(benchmark::kMillisecond);
