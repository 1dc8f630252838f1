#pragma once
// Helpers of the stream, datagram and connection-manager tests: a small
// protocol (message 100 carries one int), frames built by hand for raw
// peers, and an observer that records the notifications of a connection
// manager.
#include <cstdint>
#include <mutex>
#include <vector>

#include "netlink/connect/multisockmanager.h"
#include "corevalues/services/observer.h"
#include "proto_test_util.h"
#include "socket_test_util.h"

namespace conntest {

using socktest::Bytes;
using socktest::WaitUntil;

inline constexpr UINT kMsgValue = 100;
inline constexpr UINT kMsgOther = 101;

inline void PutLE32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::uint32_t GetLE32(const Bytes& bytes, size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

// The body of a message of id `id` with int values.
inline Bytes Body(UINT id, std::initializer_list<std::uint32_t> values)
{
    Bytes out;
    PutLE32(out, id);
    for (std::uint32_t v : values)
        PutLE32(out, v);
    return out;
}

// Message 100 (one int) and, when asked, 101 (two ints).
inline void DeclareMessages(prototest::TestProtocol* protocol, bool withOther)
{
    protocol->Declare(kMsgValue, [](UINT id) {
        auto* message = new CSockMessage(id);
        message->AddInt(0);
        return message;
    });
    if (withOther)
        protocol->Declare(kMsgOther, [](UINT id) {
            auto* message = new CSockMessage(id);
            message->AddInt(0);
            message->AddInt(0);
            return message;
        });
}

inline boost::intrusive_ptr<prototest::TestProtocol> MakeProtocol(CCommandTarget* target, bool withOther = false)
{
    boost::intrusive_ptr<prototest::TestProtocol> protocol(new prototest::TestProtocol(target));
    DeclareMessages(protocol.get(), withOther);
    return protocol;
}

inline boost::intrusive_ptr<CSockMessage> ValueMessage(int value)
{
    boost::intrusive_ptr<CSockMessage> message(new CSockMessage(kMsgValue));
    message->AddValue(value);
    return message;
}

// Reads one length-prefixed frame from a raw peer; empty on failure.
inline Bytes RawRecvFrame(int fd)
{
    Bytes prefix = socktest::RawRecv(fd, 4);
    if (prefix.size() != 4)
        return {};
    const std::uint32_t total = GetLE32(prefix, 0);
    if (total < 4)
        return {};
    return socktest::RawRecv(fd, total - 4);
}

// A free TCP port on 127.0.0.1 (nothing listens there right now).
inline unsigned short FreePort() { return socktest::ClosedPort(); }

struct Notification {
    UINT id;
    boost::intrusive_ptr<CQorPropertyBag> bag;
};

class RecordingObserver : public CObserver
{
public:
    BOOL ProcessNotification(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        std::lock_guard lock(m_mutex);
        m_seen.push_back({command->GetCommandID(), dynamic_cast<CQorPropertyBag*>(command->GetCommandData())});
        return TRUE;
    }
    using CObserver::ProcessNotification;

    int Count(UINT id) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const Notification& seen : m_seen)
            n += seen.id == id ? 1 : 0;
        return n;
    }
    bool WaitFor(UINT id, int count = 1) const
    {
        return WaitUntil([&] { return Count(id) >= count; });
    }
    std::vector<Notification> Of(UINT id) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<Notification> out;
        for (const Notification& seen : m_seen)
            if (seen.id == id)
                out.push_back(seen);
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Notification> m_seen;
};

// Runs nothing on `processor` and waits until it has: everything queued
// there before has run.
inline bool Drain(CCommandProcessorBase* processor)
{
    if (!processor)
        return true;
    std::atomic<bool> done{false};
    ExecuteOnProcessor(processor, [&] { done = true; });
    return WaitUntil([&] { return done.load(); });
}

}  // namespace conntest
