// Broadcast records and the listener: agent information (200), the chat
// broadcast (202/203), extension and line states, the sorted caches and the
// synchronised array; the UDP listener takes datagrams only from the
// connected server's address (a forged sender is dropped).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "netlink/socket/wsamanager.h"
#include "platform/archive.h"
#include "sharedcore/serverlink/broadcastqueueinfo.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "sharedcore/serverlink/netmessages.h"
#include "sharedcore/serverlink/syncarray.h"
#include "sharedcore/serverlink/zunbroadcast.h"

namespace {

using Bytes = std::vector<unsigned char>;

void PutLE32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutText(Bytes& out, const std::string& utf8)
{
    PutLE32(out, static_cast<std::uint32_t>(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

// Agent 1001, 5 s in state 5 (in a call), extension "2001", name "AG01",
// connected number "+15550101", queue 7, properties 15 "k=v".
Bytes AgentInfoBody()
{
    Bytes b;
    PutLE32(b, 200);
    PutLE32(b, 1001);
    PutLE32(b, 5000);
    PutLE32(b, 0);
    PutLE32(b, 5);
    PutLE32(b, 0xFFFFFFFFu);
    PutLE32(b, 1);
    PutText(b, "2001");
    PutLE32(b, 0);
    PutLE32(b, 3);
    PutText(b, "AG01");
    PutText(b, "");
    PutText(b, "+15550101");
    PutLE32(b, 7);
    PutText(b, "");
    PutText(b, "k=v");
    PutText(b, "");
    PutText(b, "");
    PutLE32(b, 0);
    PutLE32(b, 0);
    PutLE32(b, 0);
    return b;
}

TEST(BroadcastRecords, AgentInformationHasItsGoldenBytes)
{
    const Bytes body = AgentInfoBody();
    CSockMessagePtr message = CBroadcastProtocol::ReadBroadcastBody(body.data(), static_cast<int>(body.size()));
    ASSERT_TRUE(message);
    CAgentInfoMsgPtr info(new CAgentInfoMsg);
    ASSERT_TRUE(info->InitFromSockMessage(message.get()));
    EXPECT_EQ(info->m_nAgentID, 1001);
    EXPECT_EQ(info->m_dwTimeInState, 5000u);
    EXPECT_EQ(info->m_nStatus, 5);
    EXPECT_EQ(info->m_nPauseType, -1);
    EXPECT_STREQ(info->m_strLoginExtension.GetString(), L"2001");
    EXPECT_EQ(info->m_nCallCodeID, 3);
    EXPECT_STREQ(info->m_strName.GetString(), L"AG01");
    EXPECT_STREQ(info->m_strConnectedNumber.GetString(), L"+15550101");
    EXPECT_EQ(info->m_nQueueID, 7);
    EXPECT_STREQ(info->m_strKeyValues.GetString(), L"k=v");
    EXPECT_EQ(QorSockMessageBody(info->FormatSockMessage(0).get()), body);

    // The direct reader gives the same record and refuses what is not one
    // whole 200.
    CAgentInfoMsg direct;
    ASSERT_TRUE(direct.InitFromBody(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(direct.m_nAgentID, 1001);
    EXPECT_EQ(direct.m_dwTimeInState, 5000u);
    EXPECT_EQ(direct.m_nPauseType, -1);
    EXPECT_STREQ(direct.m_strName.GetString(), L"AG01");
    EXPECT_STREQ(direct.m_strKeyValues.GetString(), L"k=v");
    EXPECT_EQ(direct.m_nQueueID, 7);
    Bytes longer = body;
    longer.push_back(0);
    Bytes lying = body;
    lying[7 * 4] = 0xFF;  // the first text's count, far beyond the bytes
    for (const Bytes& bad : {Bytes(body.begin(), body.end() - 1), longer, lying, Bytes{201, 0, 0, 0}}) {
        CAgentInfoMsg refused;
        EXPECT_FALSE(refused.InitFromBody(bad.data(), static_cast<int>(bad.size())));
        EXPECT_EQ(refused.m_nAgentID, -1);
    }

    // The encrypted form carries DES buffers and reads back the same.
    CSockMessagePtr encrypted = info->FormatSockMessage(1);
    const Bytes encryptedBody = QorSockMessageBody(encrypted.get());
    CSockMessagePtr back = CBroadcastProtocol::ReadBroadcastBody(encryptedBody.data(), static_cast<int>(encryptedBody.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetMsgID(), 201u);
    CAgentInfoMsg again;
    ASSERT_TRUE(again.InitFromSockMessage(back.get()));
    EXPECT_STREQ(again.m_strName.GetString(), L"AG01");
    EXPECT_EQ(encryptedBody.size() > body.size(), true);

    // Another id, or a message missing values, is refused.
    CAgentInfoMsg other;
    CSockMessagePtr wrong(new CSockMessage(202));
    EXPECT_FALSE(other.InitFromSockMessage(wrong.get()));
    CSockMessagePtr partial(new CSockMessage(200));
    partial->AddValue(1001);
    EXPECT_FALSE(other.InitFromSockMessage(partial.get()));
    EXPECT_EQ(other.m_nAgentID, -1);
}

TEST(BroadcastRecords, ChatBroadcastHasItsGoldenBytes)
{
    CChatBroadcast chat;
    chat.chatTarget = 102;
    chat.flags = 1;
    chat.sourceName = L"SUP1";
    chat.targetIDs.Add(1001);
    chat.targetIDs.Add(1002);
    chat.targetName = L"Care Tier 1";
    chat.ccID = 1;
    chat.ccName = L"DEMO";
    chat.color = "FF0000";
    chat.message = L"Caf\u00e9 at 3";
    chat.messageID = 77;
    chat.sendDate = CQorTime(static_cast<std::int64_t>(1767600000));
    size_t wire = 0;
    CSockMessagePtr message = CBroadcastChat::FormatChatMsg(0, chat, &wire);

    Bytes expected;
    PutLE32(expected, 202);
    PutLE32(expected, 102);
    PutLE32(expected, 1);
    PutText(expected, "SUP1");
    PutLE32(expected, 2);
    PutLE32(expected, 1001);
    PutLE32(expected, 1002);
    PutText(expected, "Care Tier 1");
    PutLE32(expected, 1);
    PutText(expected, "DEMO");
    PutText(expected, "FF0000");
    PutText(expected, "Caf\xc3\xa9 at 3");
    PutLE32(expected, 77);
    PutLE32(expected, 1767600000);
    PutLE32(expected, 0);
    EXPECT_EQ(QorSockMessageBody(message.get()), expected);
    EXPECT_EQ(wire, expected.size());

    for (int encrypted : {0, 1}) {
        const Bytes body = QorSockMessageBody(CBroadcastChat::FormatChatMsg(encrypted, chat).get());
        CSockMessagePtr back = CBroadcastProtocol::ReadBroadcastBody(body.data(), static_cast<int>(body.size()));
        ASSERT_TRUE(back) << encrypted;
        CChatBroadcast read;
        ASSERT_TRUE(CBroadcastChat::ReadChatMsg(back.get(), read));
        EXPECT_EQ(read.chatTarget, 102);
        EXPECT_STREQ(read.sourceName.GetString(), L"SUP1");
        ASSERT_EQ(read.targetIDs.GetSize(), 2);
        EXPECT_EQ(read.targetIDs[1], 1002);
        EXPECT_STREQ(read.message.GetString(), L"Caf\u00e9 at 3");
        EXPECT_STREQ(read.color.GetString(), "FF0000");
        EXPECT_EQ(read.sendDate.GetTime(), 1767600000);
    }
}

TEST(BroadcastRecords, ExtensionAndLineStatesTravelAndCache)
{
    CExtensionStateBase state(12, 1, L"L3", 4, L"conf", 0, L"AG01", 0);
    EXPECT_TRUE(state.IsTalking());
    const Bytes body = QorSockMessageBody(CExtensionStateBase::FormatExtensionState(state, 0).get());
    CSockMessagePtr back = CBroadcastProtocol::ReadBroadcastBody(body.data(), static_cast<int>(body.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPropertyValue(10)->GetIntValue(), 1000);
    CExtensionStateBase read;
    ASSERT_TRUE(read.LoadFromMessage(back.get()));
    EXPECT_TRUE(read == state);

    CExtensionStateBaseArraySorted cache;
    for (int id : {30, 10, 20})
        cache.Add(new CExtensionStateBase(id, 0, L"", -1, L"", 0, L"", 0));
    EXPECT_EQ(cache.Add(new CExtensionStateBase(20, 0, L"", -1, L"", 0, L"", 0)), -1);
    ASSERT_EQ(cache.GetSize(), 3);
    EXPECT_EQ(cache[0]->GetExtensionID(), 10);
    EXPECT_EQ(cache[2]->GetExtensionID(), 30);
    CExtensionStateBaseArraySorted update;
    update.Add(new CExtensionStateBase(20, 1, L"L1", 2, L"", 0, L"AG02", 0));
    update.Add(new CExtensionStateBase(99, 1, L"", 2, L"", 0, L"", 0));
    CArray<INT_PTR> positions;
    EXPECT_TRUE(cache.UpdateExtensionState(update, positions));
    ASSERT_EQ(positions.GetSize(), 1);
    EXPECT_EQ(positions[0], 1);
    EXPECT_STREQ(cache[1]->GetAgentName().GetString(), L"AG02");
    EXPECT_EQ(cache.GetSize(), 3);

    CLineInputStateBase line;
    line.m_nLineNumber = 5;
    line.m_strLineName = L"Trunk 5";
    line.m_nLineStatus = 1;
    line.m_blockStatus.m_bBlocked = 0;
    const Bytes lineBody = QorSockMessageBody(line.FormatMessage().get());
    CSockMessagePtr lineBack = CBroadcastProtocol::ReadBroadcastBody(lineBody.data(), static_cast<int>(lineBody.size()));
    ASSERT_TRUE(lineBack);
    CLineInputStateBase lineRead;
    ASSERT_TRUE(lineRead.LoadFromMessage(lineBack.get()));
    EXPECT_TRUE(lineRead == line);
    EXPECT_EQ(lineRead.m_blockStatus.GetBlockingType(), 9);

    struct Block {
        int blocked, code, type;
    } blocks[] = {{1, 965, 8}, {1, 0, 0}, {0, 965, 7}, {0, 3, 9}};
    for (const Block& b : blocks) {
        CLineBlockStatus s;
        s.m_bBlocked = b.blocked;
        s.m_nBoardCode = b.code;
        EXPECT_EQ(s.GetBlockingType(), b.type);
    }

    CLineInputStateBaseArraySorted lines;
    for (int n : {7, 3, 5}) {
        CLineInputStateBasePtr l(new CLineInputStateBase);
        l->m_nLineNumber = n;
        lines.Add(l);
    }
    EXPECT_EQ(lines.Add(nullptr), -1);
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines[0]->m_nLineNumber, 3);
    EXPECT_EQ(lines[2]->m_nLineNumber, 7);
    CArray<CLineInputStateBasePtr> unsorted;
    for (int n : {9, 1, 4}) {
        CLineInputStateBasePtr l(new CLineInputStateBase);
        l->m_nLineNumber = n;
        unsorted.Add(l);
    }
    CLineInputStateBaseArraySorted copy;
    copy.Copy2(unsorted);
    EXPECT_EQ(copy[0]->m_nLineNumber, 1);
    EXPECT_EQ(copy[2]->m_nLineNumber, 9);
}

TEST(SyncArray, GuardsIndexesAndSelfAppend)
{
    CSyncArray<int> a;
    CSyncArray<int> b;
    EXPECT_EQ(a.Add(1), 0);
    EXPECT_EQ(a.Add(2), 1);
    b.Add(9);
    EXPECT_EQ(b.Append(a), 1);
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b[2], 2);
    bool threw = false;
    try {
        a.GetAt(2);
    } catch (CException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
    threw = false;
    try {
        a.Append(a);
    } catch (CException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
    a.Copy(b);
    EXPECT_EQ(a.GetCount(), 3);
    a.LockArray();
    a.SetAt(0, 5);
    a.UnlockArray();
    EXPECT_EQ(a[0], 5);
}

class CountingBroadcast : public CZunBroadcast
{
public:
    CountingBroadcast() : CZunBroadcast(1) {}
    int InterpretMessage(CSockMessage* message) override
    {
        CAgentInfoMsg info;
        if (info.InitFromSockMessage(message))
            m_agents.push_back(info.m_nAgentID);
        ++m_count;
        return CZunBroadcast::InterpretMessage(message);
    }
    int OnCallBackLocked(CSockMessage*) override
    {
        ++m_locked;
        return 1;
    }
    std::atomic<int> m_count{0};
    std::atomic<int> m_locked{0};
    std::vector<int> m_agents;
};

int UdpFrom(const char* address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &a.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    return fd;
}

unsigned short FreeUdpPort()
{
    const int fd = UdpFrom("127.0.0.1");
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

void SendTo(int fd, unsigned short port, const Bytes& bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

template <class Pred>
bool WaitUntil(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(ZunBroadcast, TakesDatagramsOnlyFromTheConnectedServerAndRelaysTakeTheSameRoad)
{
    CWSAManager& manager = CWSAManager::GetInstance();
    if (!manager.IsUp()) {
        ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
    }
    boost::intrusive_ptr<CountingBroadcast> listener(new CountingBroadcast);
    const unsigned short port = FreeUdpPort();
    ASSERT_TRUE(listener->Init(0, port, L"127.0.0.1", L"127.0.0.1", nullptr));
    listener->SetSourceFilter(L"127.0.0.1");

    // A forged sender on another loopback address is dropped; the server's
    // own datagram is taken.
    const int forged = UdpFrom("127.0.0.2");
    SendTo(forged, port, AgentInfoBody());
    ASSERT_TRUE(WaitUntil([&] { return listener->GetForeignDropped() == 1; }));
    const int server = UdpFrom("127.0.0.1");
    SendTo(server, port, AgentInfoBody());
    ASSERT_TRUE(WaitUntil([&] { return listener->m_count.load() == 1; }));
    EXPECT_EQ(listener->m_agents, std::vector<int>{1001});
    // A malformed datagram is dropped by the reader; the listener stays up.
    SendTo(server, port, Bytes{200, 0, 0, 0, 1});
    Bytes locked;
    PutLE32(locked, 104);
    PutLE32(locked, 55);
    PutLE32(locked, 1002);
    SendTo(server, port, locked);
    ASSERT_TRUE(WaitUntil([&] { return listener->m_locked.load() == 1; }));
    EXPECT_EQ(listener->GetForeignDropped(), 1);

    // The relay form: the body after the 313 payload's id.
    const Bytes body = AgentInfoBody();
    EXPECT_TRUE(listener->InterpretRelayed(body.data(), static_cast<int>(body.size())));
    EXPECT_FALSE(listener->InterpretRelayed(body.data(), 10));
    EXPECT_EQ(listener->m_count.load(), 3);
    ::close(forged);
    ::close(server);
    listener->Close();
    EXPECT_NE(listener->GetInstanceNumber(), CountingBroadcast().GetInstanceNumber());
    EXPECT_TRUE(listener->CheckMessageMarker(listener->GetInstanceNumber()));
}

}  // namespace

namespace {

TEST(ZunBroadcast, AMulticastListenerHearsTheServersGroup)
{
    CWSAManager& manager = CWSAManager::GetInstance();
    if (!manager.IsUp()) {
        ASSERT_TRUE(manager.StartProcessor(60000).IsSuccess());
    }
    boost::intrusive_ptr<CountingBroadcast> listener(new CountingBroadcast);
    const unsigned short port = FreeUdpPort();
    if (!listener->Init(1, port, L"239.255.42.96", L"127.0.0.1", nullptr))
        GTEST_SKIP() << "no multicast on the loopback interface here";
    listener->SetSourceFilter(L"127.0.0.1");
    const int sender = UdpFrom("127.0.0.1");
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(sender, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof(loopback));
    const unsigned char loop = 1;
    ::setsockopt(sender, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop));
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(port);
    ::inet_pton(AF_INET, "239.255.42.96", &group.sin_addr);
    const Bytes body = AgentInfoBody();
    ::sendto(sender, body.data(), body.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof(group));
    EXPECT_TRUE(WaitUntil([&] { return listener->m_count.load() == 1; }));
    ::close(sender);
    listener->Close();
}

}  // namespace

namespace {

// A stand-in queue record: a version byte, the queue id and the send time.
struct DemoQueueRecord {
    int queue = 0;
    CQorTime sent;
    int encrypted = 0;
    void SetSendTime(const CQorTime& time) { sent = time; }
    void SetEncrypted(int flag) { encrypted = flag; }
    CQorError SerializeQor(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(1) << queue << static_cast<std::int64_t>(sent.GetTime());
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        std::int64_t time = 0;
        ar >> version;
        if (version != 1)
            return CQorError(L"Unknown serialize version");
        ar >> queue >> time;
        sent = CQorTime(time);
        return CQorErrorOKClass();
    }
};

TEST(BroadcastQueueInfo, CarriesTheFlagTheQueueAndTheRecordArchive)
{
    CBroadcastQueueInfoT<DemoQueueRecord> info;
    info.m_nPredictive = 1;
    info.m_nQueueID = 7;
    info.m_record.queue = 7;
    LONG length = 0;
    CSockMessagePtr plain = info.FormatSockMessage(0, &length);
    ASSERT_TRUE(plain);
    EXPECT_EQ(length, 13);
    EXPECT_NE(info.m_record.sent.GetTime(), 0);
    const Bytes body = QorSockMessageBody(plain.get());
    Bytes expected;
    PutLE32(expected, 214);
    PutLE32(expected, 1);
    PutLE32(expected, 7);
    PutLE32(expected, 13);
    expected.push_back(1);
    PutLE32(expected, 7);
    const std::uint64_t sent = static_cast<std::uint64_t>(info.m_record.sent.GetTime());
    PutLE32(expected, static_cast<std::uint32_t>(sent));
    PutLE32(expected, static_cast<std::uint32_t>(sent >> 32));
    EXPECT_EQ(body, expected);

    CSockMessagePtr encrypted = info.FormatSockMessage(1);
    const Bytes encryptedBody = QorSockMessageBody(encrypted.get());
    CSockMessagePtr back = CBroadcastProtocol::ReadBroadcastBody(encryptedBody.data(), static_cast<int>(encryptedBody.size()));
    ASSERT_TRUE(back);
    CBroadcastQueueInfoT<DemoQueueRecord> read;
    ASSERT_TRUE(read.LoadFromSockMessage(back.get()));
    EXPECT_EQ(read.m_bEncrypted, 1);
    EXPECT_EQ(read.m_record.encrypted, 1);
    EXPECT_EQ(read.m_nPredictive, 1);
    EXPECT_EQ(read.m_nQueueID, 7);
    EXPECT_EQ(read.m_record.queue, 7);

    // Another id, or a record cut short, is refused.
    CBroadcastQueueInfoT<DemoQueueRecord> refused;
    EXPECT_FALSE(refused.LoadFromSockMessage(CSockMessagePtr(new CSockMessage(216)).get()));
    Bytes cut = body;
    cut.resize(cut.size() - 4);
    cut[12] = 9;
    CSockMessagePtr shortRecord = CBroadcastProtocol::ReadBroadcastBody(cut.data(), static_cast<int>(cut.size()));
    ASSERT_TRUE(shortRecord);
    EXPECT_FALSE(refused.LoadFromSockMessage(shortRecord.get()));
}

}  // namespace

namespace {

class DescriptionListener : public CZunBroadcast
{
public:
    DescriptionListener() : CZunBroadcast(0) {}
    void OnServerDescription(CSockMessage* message) override
    {
        m_name = message->GetPropertyValue(1)->GetStringValueW();
        CStringArray ips;
        message->GetStringArrayValue(2, ips);
        m_ips = static_cast<int>(ips.GetSize());
        m_state = message->GetPropertyValue(8)->GetIntValue();
    }
    CString m_name;
    int m_ips = 0;
    int m_state = -1;
};

TEST(ZunBroadcast, ServerDescriptionsReachTheirHook)
{
    CSockMessagePtr description(new CSockMessage(109));
    description->AddValue(CString(L"CC1\u00baDEMO"), 1);
    CSockStringWArray ips;
    ips.Add(L"127.0.0.1");
    ips.Add(L"10.0.0.5");
    description->AddValue(ips, 1);
    CArray<int> ports;
    ports.Add(11211);
    ports.Add(11211);
    description->AddValue(ports);
    CSockStringWArray groups;
    groups.Add(L"239.120.120.120");
    groups.Add(L"239.120.120.121");
    description->AddValue(groups, 1);
    description->AddValue(ports);
    description->AddValue(ports);
    description->AddValue(ports);
    description->AddValue(1);
    const Bytes body = QorSockMessageBody(description.get());
    boost::intrusive_ptr<DescriptionListener> listener(new DescriptionListener);
    ASSERT_TRUE(listener->InterpretRelayed(body.data(), static_cast<int>(body.size())));
    EXPECT_STREQ(listener->m_name.GetString(), L"CC1\u00baDEMO");
    EXPECT_EQ(listener->m_ips, 2);
    EXPECT_EQ(listener->m_state, 1);
}

}  // namespace
