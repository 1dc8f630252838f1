// The supervisor's data cache: agent-state broadcasts (200) decoded from
// their bytes and applied to the cached agents as the window thread drains
// them (100,000 pre-encoded messages over 5,000 agents), beside the same
// fields parsed by RapidJSON into a hash map. Target: 10,000 broadcasts a
// second cost under a quarter of one core (printed as a cost).
#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <curl/curl.h>

#include "benchcentre.h"
#include "dbaccess/manager/dbconnection.h"
#include "ratios.h"
#include "supervisor/datacache/cacherest.h"
#include "supervisor/datacache/recache.h"
#include "supervisor/rest/restrequests.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "supervisor/datacache/agentinfo.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/datacache/projectagents.h"
#include "dbaccess/core/qordbvariant.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/qordbrecordset.h"

namespace {

constexpr int kAgents = 5000;
constexpr int kMessages = 100000;

CAgentInfoMsg Broadcast(int id, int round)
{
    CAgentInfoMsg info;
    info.m_nAgentID = id;
    info.m_dwTimeInState = 1000u * static_cast<DWORD>(round % 7);
    info.m_nStatus = 3 + round % 9;
    info.m_nPauseType = round % 4;
    info.m_strLoginExtension.Format(L"%d", 2000 + id % 900);
    info.m_nCallCodeID = round % 12;
    info.m_strName.Format(L"AG%04d", id);
    info.m_strDomain = L"centre";
    info.m_strConnectedNumber.Format(L"+1555%06d", id * 7 + round);
    info.m_nQueueID = 1 + round % 10;
    info.m_strKeyValues = L"campaign=spring¦lead=4711";
    info.m_nValue18 = round;
    return info;
}

std::string Json(const CAgentInfoMsg& a)
{
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    auto text = [](const CString& s) { return std::string(CStringA(s).GetString()); };
    w.StartObject();
    w.Key("1"), w.Int(a.m_nAgentID), w.Key("2"), w.Int(static_cast<int>(a.m_dwTimeInState));
    w.Key("4"), w.Int(a.m_nStatus), w.Key("5"), w.Int(a.m_nPauseType), w.Key("6"), w.Int(a.m_nPredictiveAllowed);
    w.Key("7"), w.String(text(a.m_strLoginExtension).c_str()), w.Key("9"), w.Int(a.m_nCallCodeID);
    w.Key("10"), w.String(text(a.m_strName).c_str()), w.Key("11"), w.String(text(a.m_strDomain).c_str());
    w.Key("12"), w.String(text(a.m_strConnectedNumber).c_str()), w.Key("13"), w.Int(a.m_nQueueID);
    w.Key("14"), w.String(""), w.Key("15"), w.String(text(a.m_strKeyValues).c_str());
    w.Key("18"), w.Int(a.m_nValue18), w.Key("19"), w.Int(0), w.Key("20"), w.Int(0);
    w.EndObject();
    return out.GetString();
}

struct JsonAgent {
    int status = 0, pause = 0, predictive = 0, callCode = 0, queue = 0, v18 = 0, v19 = 0, v20 = 0;
    unsigned int time = 0;
    std::string extension, name, domain, number, t14, t15;
};

void BM_AgentStateApplied_vs_RapidJSON(benchmark::State& state)
{
    qorbench::RatioPair pair("agentstate-apply-to-cache");
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    for (int id = 1; id <= kAgents; ++id)
        cache.GetAgents().AddAgent(CAgentPtr(new CAgent(id, CString(L"AG"))));
    std::vector<std::vector<unsigned char>> bodies;
    std::vector<std::string> jsons;
    bodies.reserve(kMessages);
    jsons.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        const CAgentInfoMsg info = Broadcast(1 + i % kAgents, i / kAgents);
        bodies.push_back(QorSockMessageBody(info.FormatSockMessage(0).get()));
        jsons.push_back(Json(info));
    }
    std::unordered_map<int, JsonAgent> jsonCache;
    jsonCache.reserve(kAgents);
    double coreShare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& body : bodies) {
            CAgentInfoMsgPtr info(new CAgentInfoMsg());
            if (info->InitFromBody(body.data(), static_cast<int>(body.size())))
                qorCache::ApplyAgentInfo(info);
        }
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (const std::string& text : jsons) {
            rapidjson::Document doc;
            doc.Parse(text.c_str());
            JsonAgent& a = jsonCache[doc["1"].GetInt()];
            a.time = static_cast<unsigned int>(doc["2"].GetInt());
            a.status = doc["4"].GetInt();
            a.pause = doc["5"].GetInt();
            a.predictive = doc["6"].GetInt();
            a.extension = doc["7"].GetString();
            a.callCode = doc["9"].GetInt();
            a.name = doc["10"].GetString();
            a.domain = doc["11"].GetString();
            a.number = doc["12"].GetString();
            a.queue = doc["13"].GetInt();
            a.t14 = doc["14"].GetString();
            a.t15 = doc["15"].GetString();
            a.v18 = doc["18"].GetInt();
            a.v19 = doc["19"].GetInt();
            a.v20 = doc["20"].GetInt();
        }
        const double anchor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ours);
        pair.Add(ours, anchor);
        coreShare = ours / kMessages * 10000.0;  // seconds of one core per second at 10,000 a second
        state.counters["per_second"] = kMessages / ours;
        state.counters["rapidjson_per_second"] = kMessages / anchor;
    }
    qorbench::PublishCost("agentstate-apply-core-share-at-10k-per-second", coreShare, "core");
    state.SetItemsProcessed(state.iterations() * kMessages);
    cache.GetAgents().Clear();
}
BENCHMARK(BM_AgentStateApplied_vs_RapidJSON)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The visible agent sets of a full refresh (every project's agents, the
// selected projects' agents, and those reaching a selected project through
// a group) for 5,000 agents over 50 projects, half of them selected, beside
// the same three sets computed by indexed joins in SQLite in memory.
constexpr int kProjects = 50;

std::vector<int> Ids(CDatabase& db, const wchar_t* sql)
{
    std::vector<int> ids;
    CQorDBRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    while (!rs.IsEOF()) {
        CQorDBVariant value;
        rs.GetFieldValue(static_cast<short>(0), value);
        ids.push_back(static_cast<int>(CDBVariant2longDef(value, -1)));
        rs.MoveNext();
    }
    rs.Close();
    return ids;
}

void BM_VisibleSets_vs_SQLiteJoins(benchmark::State& state)
{
    CDatabase sqlite;
    try {
        sqlite.OpenEx(L"DRIVER={SQLite3};Database=:memory:;", CDatabase::noOdbcDialog);
    } catch (CDBException* e) {
        e->Delete();
    }
    if (!sqlite.IsOpen()) {
        state.SkipWithError("the SQLite ODBC driver is not available");
        return;
    }
    qorbench::RatioPair pair("visible-sets-refresh");
    CDataManager& cache = CDataManager::GetInstance();
    cache.GetAgents().Clear();
    for (int id = 1; id <= kAgents; ++id)
        cache.GetAgents().AddAgent(CAgentPtr(new CAgent(id, CString(L"AG"))));
    const auto filter = cache.m_mapSelectedProjects;
    cache.m_mapSelectedProjects.clear();
    sqlite.ExecuteSQL(L"CREATE TABLE ap (agent INT, project INT)");
    sqlite.ExecuteSQL(L"CREATE TABLE dp (agent INT, project INT)");
    sqlite.ExecuteSQL(L"CREATE TABLE sel (project INT PRIMARY KEY)");
    for (int p = 1; p <= kProjects; ++p) {
        cache.m_mapSelectedProjects[p] = p % 2 == 0;
        if (p % 2 == 0) {
            CString sql;
            sql.Format(L"INSERT INTO sel VALUES (%d)", p);
            sqlite.ExecuteSQL(sql);
        }
    }
    boost::intrusive_ptr<CProjectBindingsContainer> direct(new CProjectBindingsContainer());
    CProjectBindingsContainer derived;
    sqlite.BeginTrans();
    for (int id = 1; id <= kAgents; ++id) {
        // Two projects of their own, one more through a group.
        for (int p : {1 + id % kProjects, 1 + (id * 7) % kProjects}) {
            direct->AddAgentBinding(id, p, CProjectsBindingsProps(), nullptr);
            CString sql;
            sql.Format(L"INSERT INTO ap VALUES (%d, %d)", id, p);
            sqlite.ExecuteSQL(sql);
        }
        const int viaGroup = 1 + (id / 25) % kProjects;
        derived.AddAgentBinding(id, viaGroup, CProjectsBindingsProps(), nullptr);
        CString sql;
        sql.Format(L"INSERT INTO dp VALUES (%d, %d)", id, viaGroup);
        sqlite.ExecuteSQL(sql);
    }
    sqlite.CommitTrans();
    sqlite.ExecuteSQL(L"CREATE INDEX ap_project ON ap (project, agent)");
    sqlite.ExecuteSQL(L"CREATE INDEX dp_project ON dp (project, agent)");

    CProjectAgentArrays sets(cache);
    size_t ourCount = 0, theirCount = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        sets.SetProjectBindings(direct);
        sets.m_arrInSelectedProjectsByGroup.RemoveAll();
        sets.AddRuntimeProjectBindings(derived);
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ourCount = static_cast<size_t>(sets.m_arrInAllProjects.GetCount() + sets.m_arrInSelectedProjects.GetCount() +
                                       sets.m_arrInSelectedProjectsByGroup.GetCount());
        start = std::chrono::steady_clock::now();
        theirCount = Ids(sqlite, L"SELECT DISTINCT agent FROM ap").size() +
                     Ids(sqlite, L"SELECT DISTINCT ap.agent FROM sel JOIN ap ON ap.project = sel.project").size() +
                     Ids(sqlite, L"SELECT DISTINCT dp.agent FROM sel JOIN dp ON dp.project = sel.project").size();
        const double anchor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ours);
        pair.Add(ours, anchor);
    }
    if (ourCount != theirCount)
        state.SkipWithError("the two sides found different sets");
    state.counters["agents_in_sets"] = static_cast<double>(ourCount);
    sets.Clear();
    sqlite.Close();
    cache.m_mapSelectedProjects = filter;
    cache.GetAgents().Clear();
}
BENCHMARK(BM_VisibleSets_vs_SQLiteJoins)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The full re-cache of a centre of 5,000 more agents and 2,000 more queues
// (the demonstration centre grown) against the server double, beside the
// floor: fetching the same bodies with libcurl and parsing them with
// RapidJSON, mapping nothing.
constexpr int kBigQueues = 2000;

std::vector<std::wstring> BigCentreRows()
{
    std::vector<std::wstring> rows;
    auto batches = [&rows](const wchar_t* head, int first, int count, auto&& row) {
        for (int start = 0; start < count; start += 500) {
            std::wstring sql = head;
            for (int i = start; i < std::min(count, start + 500); ++i)
                sql += (i == start ? L"" : L", ") + row(first + i);
            rows.push_back(sql);
        }
    };
    batches(L"INSERT INTO Agents (AgentID, AgentName, AgentPin, AgentGroup, IsDeleted, SupervisorID, RIGHTS, LOGGEDSERVER, "
            L"DefaultSkill, SupervisorRights, Details, PBX_Extension) VALUES ",
            20001, kAgents, [](int id) {
                CString row;
                row.Format(L"(%d, 'BG%d', 'b33aed8f31349967', %d, 0, 1, 2, '', 3, -1, 'Agent %d', '%d')", id, id,
                           1 + id % 6, id, 30000 + id);
                return std::wstring(row.GetString());
            });
    batches(L"INSERT INTO GroupsBindings (GROUPID, AGENTID) VALUES ", 20001, kAgents, [](int id) {
        CString row;
        row.Format(L"(%d, %d)", 1 + id % 6, id);
        return std::wstring(row.GetString());
    });
    batches(L"INSERT INTO Queues (QueueID, ProjectID, QueueDescription, QueueCategory, ServiceLevel, QueueActive, "
            L"PredictiveType, DialRuleID, QueueStartTime) VALUES ",
            20001, kBigQueues, [](int id) {
                CString row;
                row.Format(L"(%d, %d, 'Queue %d', 0, 20, 1, 10, 0, -1)", id, 1 + id % 3, id);
                return std::wstring(row.GetString());
            });
    batches(L"INSERT INTO newAgentBindings (QueueID, EntityID, EntityType, Skill, IsManualOutgoing) VALUES ", 20001,
            kBigQueues, [](int id) {
                CString row;
                row.Format(L"(%d, %d, 2, 5, 0)", id, 1 + id % 6);
                return std::wstring(row.GetString());
            });
    return rows;
}

size_t AppendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void BM_FullRecache_vs_FetchAndParse(benchmark::State& state)
{
    static qorbench::Centre centre(BigCentreRows());
    if (!centre.failure.empty()) {
        state.SkipWithError(centre.failure.c_str());
        return;
    }
    const int port = centre.port;
    auto connection = [port] {
        CString endpoint;
        endpoint.Format(L"127.0.0.1:%d", port);
        return qorRestFullShare::CRestAppData(endpoint, false, CString(), CString(), "c3VwOnJlc3Q=");  // sup:rest
    };
    qorCache::SetRestConnection(connection);
    SetRestConnectionSource(connection);
    qorCache::SetInteractive(false);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (db->Open(0, nullptr, CString(centre.connect.c_str()), 0).IsFailed()) {
        state.SkipWithError("the centre database does not open");
        return;
    }
    CDataManager& cache = CDataManager::GetInstance();
    cache.SetSession(1, L"SUP1", L"127.0.0.1", port);
    qorbench::RatioPair pair("full-recache-vs-fetch-parse");
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        cache.m_arrProjects.clear();
        cache.m_groups.clear();
        cache.m_pauses.clear();
        cache.GetAgents().Clear();
        cache.m_arrQueues.RemoveAll();
        const size_t offset = qorbench::ReadFile(centre.serverLog).size();
        auto start = std::chrono::steady_clock::now();
        const bool loaded = qorCache::CRestRecache::Run(qorCache::CRestRecache::Steps(cache, db.get()), nullptr);
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded || cache.GetAgents().GetCount() < kAgents || cache.m_arrQueues.GetCount() < kBigQueues) {
            state.SkipWithError("the re-cache did not load the centre");
            break;
        }
        // The double logs each answer once sent; the list is complete
        // when the last request's line is there.
        std::vector<std::string> paths;
        for (int i = 0; i < 500; ++i) {
            paths = qorbench::FetchedPaths(qorbench::ReadFile(centre.serverLog), offset, std::string());
            if (!paths.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        start = std::chrono::steady_clock::now();
        size_t members = 0;
        for (const std::string& path : paths) {
            std::string body;
            const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/" + path;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_USERPWD, "sup:rest");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            curl_easy_perform(curl);
            rapidjson::Document document;
            document.Parse(body.c_str(), body.size());
            members += !document.HasParseError() && document.IsArray() ? document.Size() : 1;
        }
        const double anchor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(members);
        pair.Add(ours, anchor);
        state.SetIterationTime(ours);
        state.counters["rest_bodies"] = static_cast<double>(paths.size());
        state.counters["anchor_ms"] = anchor * 1000.0;
    }
    curl_easy_cleanup(curl);
    db->Close();
    cache.GetAgents().Clear();
    cache.m_arrQueues.RemoveAll();
    cache.m_groups.clear();
}
BENCHMARK(BM_FullRecache_vs_FetchAndParse)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
