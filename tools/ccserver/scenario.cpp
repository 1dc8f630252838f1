#include "scenario.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "linksession.h"
#include "platform/textconv.h"
#include "serverlog.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "sharedcore/serverlink/netmessages.h"
#include "corevalues/values/smartbuffervalue.h"

namespace {

void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put64(std::vector<unsigned char>& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

CString Wide(const std::string& text)
{
    const std::wstring wide = platform::Utf8ToWide(text);
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}

// Agent states the scenario moves between.
constexpr int kNotLogged = 2;
constexpr int kAvailable = 3;
constexpr int kInCall = 5;
constexpr int kClerical = 7;
constexpr int kPause = 12;

}  // namespace

bool SendBroadcastDatagram(const std::string& target, CSockMessage* broadcast)
{
    const size_t colon = target.rfind(':');
    if (broadcast == nullptr || colon == std::string::npos)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(std::atoi(target.c_str() + colon + 1)));
    if (::inet_pton(AF_INET, target.substr(0, colon).c_str(), &to.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const std::vector<unsigned char> body = QorSockMessageBody(broadcast);
    const bool sent =
        ::sendto(fd, body.data(), body.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == static_cast<ssize_t>(body.size());
    ::close(fd);
    return sent;
}

CScenario::CScenario(CCentreStore& store, const CScenarioSettings& settings)
    : m_store(store), m_settings(settings), m_random(settings.seed)
{
}

CScenario::~CScenario()
{
    Stop();
}

std::vector<unsigned char> CScenario::QueueRecord(int queueID, const std::string& name, float serviceLevel,
                                                  const std::vector<std::uint16_t>& counters, std::int64_t now)
{
    std::vector<unsigned char> out;
    out.push_back(3);  // version
    Put32(out, static_cast<std::uint32_t>(queueID));
    // Plain text: a zero count, then the UTF-8 text as an archive string.
    Put16(out, 0);
    const std::string text = name.size() < 255 ? name : name.substr(0, 254);
    out.push_back(static_cast<unsigned char>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    std::uint32_t sl = 0;
    std::memcpy(&sl, &serviceLevel, sizeof sl);
    Put32(out, sl);
    for (int i = 0; i < 10; ++i)  // free .. abandon time
        Put16(out, i < static_cast<int>(counters.size()) ? counters[static_cast<size_t>(i)] : 0);
    Put32(out, 0);  // predictive level
    Put32(out, 0);  // predictive volume
    Put16(out, 0);  // spare
    Put32(out, 0);  // predictive total calls
    Put32(out, 0);  // not connected
    Put32(out, 0);  // closed
    Put16(out, 0);  // pending
    Put16(out, 0);  // clients
    Put64(out, static_cast<std::uint64_t>(now));  // status time
    Put64(out, static_cast<std::uint64_t>(now));  // sending time
    out.push_back(0);                              // predictive running
    Put16(out, counters.size() > 10 ? counters[10] : 0);  // version 1: maximum waiting time
    Put32(out, 0);                                  // version 2: closed in IVR
    Put32(out, 0);                                  // version 3: closed in total
    Put16(out, 0);                                  // ringing
    Put16(out, 0);                                  // to agents
    return out;
}

void CScenario::Load()
{
    CStoreResult result;
    std::string failure;
    if (m_store.IsConnected() &&
        m_store.Query("SELECT AgentID, AgentName FROM Agents WHERE IsDeleted = 0 AND SupervisorRights < 0 ORDER BY AgentID",
                      {}, result, failure)) {
        for (const auto& row : result.rows)
            if (row[0] && row[1])
                m_agents.push_back({std::atoi(row[0]->c_str()), *row[1]});
    }
    if (m_store.IsConnected() &&
        m_store.Query("SELECT QueueID, QueueDescription FROM Queues WHERE IsDeleted = 0 ORDER BY QueueID", {}, result,
                      failure)) {
        for (const auto& row : result.rows)
            if (row[0] && row[1])
                m_queues.push_back({std::atoi(row[0]->c_str()), *row[1]});
    }
    if (m_agents.empty())
        for (int i = 1; i <= 60; ++i)
            m_agents.push_back({1000 + i, "AG" + std::to_string(100 + i).substr(1)});
    if (m_queues.empty())
        for (int i = 1; i <= 10; ++i)
            m_queues.push_back({i, "Queue " + std::to_string(i)});
}

bool CScenario::Start()
{
    if (!m_settings.enabled)
        return true;
    Load();
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            Tick();
            for (int waited = 0; waited < m_settings.tickMs && !m_stop.load(); waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    CServerLog::Instance().Note("scenario started, seed " + std::to_string(m_settings.seed));
    return true;
}

void CScenario::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CScenario::Emit(CSockMessage* broadcast)
{
    CLinkSession::RelayToAll(broadcast);
    if (!m_settings.udpTarget.empty())
        SendBroadcastDatagram(m_settings.udpTarget, broadcast);
}

void CScenario::Tick()
{
    // About a tenth of the agents change state each tick.
    std::uniform_int_distribution<size_t> pickAgent(0, m_agents.size() - 1);
    std::uniform_int_distribution<int> roll(0, 99);
    const size_t changes = std::max<size_t>(1, m_agents.size() / 10);
    for (size_t n = 0; n < changes; ++n) {
        Agent& agent = m_agents[pickAgent(m_random)];
        const int r = roll(m_random);
        switch (agent.status) {
        case kNotLogged: agent.status = r < 70 ? kAvailable : kNotLogged; break;
        case kAvailable: agent.status = r < 60 ? kInCall : (r < 80 ? kPause : (r < 85 ? kNotLogged : kAvailable)); break;
        case kInCall: agent.status = r < 70 ? kClerical : kInCall; break;
        case kClerical: agent.status = r < 80 ? kAvailable : kClerical; break;
        default: agent.status = r < 50 ? kAvailable : kPause; break;
        }
        agent.queue = agent.status == kInCall ? m_queues[static_cast<size_t>(r) % m_queues.size()].id : -1;
        if (agent.status == kInCall) {
            Queue& queue = *std::find_if(m_queues.begin(), m_queues.end(), [&](const Queue& q) { return q.id == agent.queue; });
            ++queue.answered;
            if (queue.waiting > 0)
                --queue.waiting;
        }
        CAgentInfoMsg info;
        info.m_nAgentID = agent.id;
        info.m_nStatus = agent.status;
        info.m_nQueueID = agent.queue;
        info.m_nPauseType = agent.status == kPause ? 1 : -1;
        info.m_strName = Wide(agent.name);
        info.m_strLoginExtension.Format(L"%d", 1000 + agent.id);
        Emit(info.FormatSockMessage(0).get());
    }
    // Calls arrive and wait; statistics go out for every queue.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (Queue& queue : m_queues) {
        const int r = roll(m_random);
        if (r < 40)
            ++queue.waiting;
        if (queue.waiting > 5 && r > 90) {
            --queue.waiting;
            ++queue.abandoned;
        }
        std::uint16_t free = 0, busy = 0, clerical = 0;
        for (const Agent& agent : m_agents) {
            free += agent.status == kAvailable ? 1 : 0;
            busy += agent.status == kInCall && agent.queue == queue.id ? 1 : 0;
            clerical += agent.status == kClerical ? 1 : 0;
        }
        const int handled = queue.answered + queue.abandoned;
        const float serviceLevel = handled == 0 ? 100.0f : 100.0f * static_cast<float>(queue.answered) / static_cast<float>(handled);
        const std::vector<std::uint16_t> counters = {free, busy, clerical, static_cast<std::uint16_t>(queue.waiting), 0,
                                                     busy, 0, 0, static_cast<std::uint16_t>(queue.waiting * 7), 0,
                                                     static_cast<std::uint16_t>(queue.waiting * 12)};
        const std::vector<unsigned char> record = QueueRecord(queue.id, queue.name, serviceLevel, counters, now);
        CSockMessagePtr info(new CSockMessage(BCAST_QUEUE_INFO));
        info->AddValue(0);
        info->AddValue(queue.id);
        boost::intrusive_ptr<CSmartBuffer> bytes(new CSmartBuffer());
        bytes->Write(record.data(), static_cast<int>(record.size()));
        info->AddValue(new CSmartBufferValue(bytes));
        Emit(info.get());
    }
}
