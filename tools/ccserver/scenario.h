#pragma once
// The scenario mode of the double: a living centre played from the centre
// database's agents and queues. Each tick some agents log on, take calls,
// go to clerical work or pause, and each queue's statistics move; every
// change goes out as a broadcast (agent information 200, queue information
// 214), relayed in 313 to the programs that finished their log-on and, when
// a UDP target is set, sent as a datagram. A seed makes runs repeat.
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "centrestore.h"
#include "netlink/protocol/sockmessage.h"

struct CScenarioSettings {
    bool enabled = false;
    std::uint32_t seed = 1;
    int tickMs = 1000;
    std::string udpTarget;  // "address:port", empty for none
};

// Sends one broadcast as a datagram to "address:port"; false when the
// target is not of that form or the send fails.
bool SendBroadcastDatagram(const std::string& target, CSockMessage* broadcast);

class CScenario
{
public:
    CScenario(CCentreStore& store, const CScenarioSettings& settings);
    ~CScenario();
    bool Start();
    void Stop();

    // The queue-information record (version 3 of the queue-status archive)
    // for one queue: what 214's third value carries.
    static std::vector<unsigned char> QueueRecord(int queueID, const std::string& name, float serviceLevel,
                                                  const std::vector<std::uint16_t>& counters, std::int64_t now);

private:
    struct Agent {
        int id;
        std::string name;
        int status = 2;  // not logged
        int queue = -1;
    };
    struct Queue {
        int id;
        std::string name;
        int waiting = 0;
        int answered = 0;
        int abandoned = 0;
    };
    void Load();
    void Tick();
    void Emit(CSockMessage* broadcast);

    CCentreStore& m_store;
    const CScenarioSettings& m_settings;
    std::mt19937 m_random;
    std::vector<Agent> m_agents;
    std::vector<Queue> m_queues;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
