#pragma once
// Helpers of the protocol-layer tests: byte strings from hex, bodies of
// bags, a target that records the commands it is posted (on a processor of
// its own), a log sink installed on the Winsock manager, and a protocol
// whose message classes the test declares.
#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/commandprocessor.h"
#include "baselib/runtime/commandtarget.h"
#include "baselib/runtime/logger.h"
#include "testsupport/recordingsink.h"
#include "corevalues/values/smartbuffervalue.h"
#include "netlink/protocol/packetcacher.h"
#include "netlink/protocol/sockmessage.h"
#include "netlink/protocol/sockprotocol.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/socket/wsamanager.h"

namespace prototest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Hex(const char* text)
{
    Bytes out;
    int nibble = -1;
    for (const char* p = text; *p; ++p) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

inline Bytes BytesOf(const CSmartBuffer& buffer)
{
    const int n = buffer.GetUsedSize();
    return Bytes(buffer.GetReadBuffer(0), buffer.GetReadBuffer(0) + n);
}

inline Bytes BodyOf(CQorPropertyBag* bag)
{
    CPacketCacher writer;
    writer.WriteBag(bag);
    return BytesOf(*writer.GetBuffer());
}

template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Posted {
    UINT id;
    boost::intrusive_ptr<CGenericData> data;
};

// Records every command it handles; runs on a processor of its own.
class RecordingTarget : public CCommandTarget
{
public:
    using Handler = std::function<void(UINT id, CGenericData* data)>;

    RecordingTarget() : m_processor(new CCommandProcessor(1, CString(L"prototest target"))) {}
    ~RecordingTarget() override = default;

    // Starts the processor; call before posting. Stop before the target goes.
    bool Start()
    {
        SetCommandProcessor(m_processor);
        return m_processor->StartProcessor(10000).IsSuccess();
    }
    void Stop()
    {
        m_processor->StopProcessor(10000);
        SetCommandProcessor({});
    }

    std::vector<Posted> Commands() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    std::vector<Posted> CommandsWithId(UINT id) const
    {
        std::vector<Posted> out;
        for (const Posted& p : Commands())
            if (p.id == id)
                out.push_back(p);
        return out;
    }
    std::size_t CountOf(UINT id) const { return CommandsWithId(id).size(); }
    bool WaitFor(UINT id, std::size_t count = 1)
    {
        return WaitUntil([&] { return CountOf(id) >= count; });
    }
    void SetHandler(Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }

protected:
    BOOL ProcessCommand(const boost::intrusive_ptr<CQorCommand>& command) override
    {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands.push_back(Posted{command->GetCommandID(), command->GetCommandData()});
            handler = m_handler;
        }
        if (handler)
            handler(command->GetCommandID(), command->GetCommandData());
        return TRUE;
    }

private:
    boost::intrusive_ptr<CCommandProcessor> m_processor;
    mutable std::mutex m_mutex;
    std::vector<Posted> m_commands;
    Handler m_handler;
};

using LogLines = qortest::RecordingSink;

// Installs a LogLines sink on the Winsock manager for the scope.
class ManagerLog
{
public:
    ManagerLog() : m_sink(new LogLines())
    {
        CWSAManager::GetInstance().SetWriterLog(m_sink.get());
    }
    ~ManagerLog()
    {
        if (CWSAManager::IsCreated())
            CWSAManager::GetInstance().SetWriterLog(nullptr);
    }
    LogLines& Sink() { return *m_sink; }

private:
    boost::intrusive_ptr<LogLines> m_sink;
};

// A protocol whose message classes are given as factories per id.
class TestProtocol : public CSockProtocol
{
public:
    using Factory = std::function<CSockMessage*(UINT id)>;

    explicit TestProtocol(CCommandTarget* target = nullptr) : CSockProtocol(target) {}

    void Declare(UINT id, Factory factory)
    {
        m_factories[id] = std::move(factory);
        RegisterMessage(id);
    }
    CSockMessage* CreateProtocolMessage(UINT id) override
    {
        const auto it = m_factories.find(id);
        return it == m_factories.end() ? nullptr : it->second(id);
    }
    void SetOwnVersion(UINT version) { m_ownVersion = version; }

protected:
    UINT GetOwnVersion() override { return m_ownVersion; }

private:
    std::map<UINT, Factory> m_factories;
    UINT m_ownVersion = 1;
};

// Values whose writing fails. A custom value that appends its count and
// then fails, as one whose bytes cannot be had does.
class CountThenFailValue : public CDataSockValueCustom
{
public:
    int CustomSockRead(const boost::intrusive_ptr<CSmartBuffer>&, int&) override { return 0; }
    int CustomSockWrite(const boost::intrusive_ptr<CSmartBuffer>& buffer) override
    {
        const int count = 1000;
        buffer->Write(reinterpret_cast<const unsigned char*>(&count), 4);
        return 0;
    }
};

// A buffer value that declares `size` bytes and yields `yields` of them
// (a source that runs dry); a size beyond what a frame can carry fails
// before anything is written.
class ShortBufferValue : public CBufferValueBase
{
public:
    ShortBufferValue(DWORD size, DWORD yields) : m_size(size), m_yields(yields) {}
    int Attach(const boost::intrusive_ptr<CSmartBuffer>&) override { return 0; }
    CSmartBuffer* GetBuffer() const override { return nullptr; }
    DWORD GetSize() const override { return m_size; }
    DWORD CopyTo(BYTE* target, DWORD capacity) override
    {
        const DWORD n = std::min(capacity, m_yields);
        std::memset(target, 0x5A, n);
        return n;
    }

private:
    DWORD m_size;
    DWORD m_yields;
};

struct FailingValueCase {
    const char* name;
    std::function<CQorValue*()> make;
};

inline const std::vector<FailingValueCase>& FailingValues()
{
    static const std::vector<FailingValueCase> cases = {
        {"count then failure", [] { return new CountThenFailValue(); }},
        {"bytes running dry", [] { return new ShortBufferValue(5000, 1200); }},
        {"size beyond a frame", [] { return new ShortBufferValue(0x80000000u, 0); }},
    };
    return cases;
}

}  // namespace prototest
