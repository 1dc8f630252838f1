// Connection managers on 127.0.0.1: a server manager and a client manager
// talk through their data managers, tell their observers, and close what
// fails.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "connect_test_util.h"
#include "corevalues/values/qorvaluesimple.h"
#include "netlink/connect/sockhttp.h"
#include "netlink/connect/streamsocket.h"

using namespace conntest;
using socktest::Manager;

namespace {

constexpr UINT kMsgChunk = 200;

// Keeps what its connection receives; makes its own protocol when told to.
class TestDataManager : public CMultiSockDataManager
{
public:
    TestDataManager(CSockBase* socket, CMultiSockConnectManager* parent, bool ownProtocol, bool withOther)
        : CMultiSockDataManager(socket, parent), m_ownProtocol(ownProtocol), m_withOther(withOther)
    {
    }

    CSockProtocol* CreateDataSockProtocol() override
    {
        if (!m_ownProtocol)
            return nullptr;
        // Handed out with no reference taken: the manager adopts it.
        auto* protocol = new prototest::TestProtocol(this);
        DeclareMessages(protocol, m_withOther);
        protocol->Declare(kMsgChunk, [](UINT id) {
            auto* message = new CSockMessage(id);
            message->AddInt(0);
            CQorSockMessageProviderFile::UpdateSockMessage(message);
            return message;
        });
        return protocol;
    }

    CQorError OnMessageReceived(CSockMessage* message) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_messages.emplace_back(message);
        }
        if (CMultiSockConnectManager* parent = GetParent())
            return parent->HandleMessageReceived(GetConnectionID(), message);
        return CQorErrorOKClass();
    }

    std::vector<boost::intrusive_ptr<CSockMessage>> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    size_t MessageCount() const { return Messages().size(); }
    void Ack() { OnMessageAckReceived(0); }

private:
    bool m_ownProtocol;
    bool m_withOther;
    mutable std::mutex m_mutex;
    std::vector<boost::intrusive_ptr<CSockMessage>> m_messages;
};

class TestCreator : public CMultiSockDataManagerCreator
{
public:
    TestCreator(bool ownProtocol, bool withOther) : m_ownProtocol(ownProtocol), m_withOther(withOther) {}
    CMultiSockDataManager* CreateDataManager(CSockBase* socket, CMultiSockConnectManager* manager) override
    {
        return new TestDataManager(socket, manager, m_ownProtocol, m_withOther);
    }

private:
    bool m_ownProtocol;
    bool m_withOther;
};

// Gives a fixed list of packets.
class ListProvider : public CQorSockMessageProvider
{
public:
    ListProvider(std::vector<boost::intrusive_ptr<CSocketPacket>> packets, int closeAtEnd = FALSE)
        : CQorSockMessageProvider(closeAtEnd), m_packets(std::move(packets))
    {
    }
    boost::intrusive_ptr<CSocketPacket> GetNextPacket() override
    {
        if (m_next >= m_packets.size())
            return {};
        return m_packets[m_next++];
    }
    int EndSend() override
    {
        ++m_ended;
        return TRUE;
    }
    std::atomic<int> m_ended{0};

private:
    std::vector<boost::intrusive_ptr<CSocketPacket>> m_packets;
    size_t m_next = 0;
};

struct Side {
    boost::intrusive_ptr<CMultiSockConnectManager> manager;
    boost::intrusive_ptr<RecordingObserver> observer{new RecordingObserver};
};

class MultiSockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Manager();
        m_port = FreePort();
        m_address = CSockAddr("127.0.0.1", m_port);
    }
    void TearDown() override
    {
        for (Side* side : {&m_server, &m_client}) {
            if (!side->manager)
                continue;
            side->manager->StopManager();
            side->manager->CloseAllConnections();
            side->manager->Clear();
            side->manager->RemoveAllObservers();
        }
    }

    void StartServer(bool ownProtocol = true, bool withOther = false)
    {
        m_server.manager = new CMultiSockConnectManager(new TestCreator(ownProtocol, withOther), 0, 0);
        m_server.manager->AddObserver(m_server.observer.get());
        if (std::getenv("NETLINK_TEST_LOG"))
            m_server.manager->SetWriterLog(new socktest::StderrLog);
        ASSERT_TRUE(m_server.manager->StartServerManager(m_address, FALSE, TRUE));
        ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED));
    }
    void StartClient(bool ownProtocol = true, bool withOther = false)
    {
        m_client.manager = new CMultiSockConnectManager(new TestCreator(ownProtocol, withOther), 0, 0);
        m_client.manager->AddObserver(m_client.observer.get());
        if (std::getenv("NETLINK_TEST_LOG"))
            m_client.manager->SetWriterLog(new socktest::StderrLog);
        ASSERT_TRUE(m_client.manager->StartClientsManager());
    }
    boost::intrusive_ptr<TestDataManager> DataManager(Side& side, int id)
    {
        return boost::intrusive_ptr<TestDataManager>(
            static_cast<TestDataManager*>(side.manager->GetSockDataManager(id).get()));
    }
    // Everything already queued on the socket thread and both data threads
    // has run, twice over (a relay takes a round trip).
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Drain(&CWSAManager::GetInstance()));
            for (Side* side : {&m_server, &m_client}) {
                if (side->manager) {
                    ASSERT_TRUE(Drain(side->manager->GetDataCommandProcessor().get()));
                }
            }
        }
    }
    int Post(Side& side, int id, CQorSockMessageProvider* provider)
    {
        CArray<CQorSockMessageProviderData, const CQorSockMessageProviderData&> items;
        items.Add(CQorSockMessageProviderData(id, provider));
        return side.manager->PostWriteMessages(items);
    }

    unsigned short m_port = 0;
    CSockAddr m_address;
    Side m_server;
    Side m_client;
};

TEST_F(MultiSockTest, ClientAndServerExchangeMessagesAndReportTheirConnections)
{
    StartServer();
    StartClient();
    EXPECT_TRUE(m_server.manager->IsServerManagerRunning(m_address));
    EXPECT_FALSE(m_server.manager->IsClientsManagerRunning());
    EXPECT_TRUE(m_client.manager->IsClientsManagerRunning());
    CSockAddr listened;
    CMultiSockMessageConstructor messages;
    ASSERT_TRUE(messages.GetListenConnectedData(
        m_server.observer->Of(QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED)[0].bag.get(), listened));
    EXPECT_EQ(listened.GetPort(), m_port);

    // The initialization packet goes first, then what is posted.
    const int id = m_client.manager->ConnectToServer(m_address, ValueMessage(11).get(), FALSE, TRUE);
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONNECTED));
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_NEW_CONN));
    int serverId = -1;
    CSockAddr peer;
    ASSERT_TRUE(messages.GetNewConnData(m_server.observer->Of(QORMESSAGE_MULTI_SOCK_NEW_CONN)[0].bag.get(), serverId,
                                        peer));
    EXPECT_EQ(serverId, 1);
    EXPECT_EQ(peer.GetIP(), CString(L"127.0.0.1"));
    EXPECT_EQ(m_server.manager->GetNbConnections(), 1u);

    ASSERT_TRUE(Post(m_client, id, new CQorSockMessageSimple(FALSE, ValueMessage(12))));
    boost::intrusive_ptr<TestDataManager> receiver = DataManager(m_server, serverId);
    ASSERT_TRUE(receiver);
    ASSERT_TRUE(WaitUntil([&] { return receiver->MessageCount() >= 2; }));
    auto received = receiver->Messages();
    EXPECT_EQ(received[0]->GetPropertyValue(1)->GetIntValue(), 11);
    EXPECT_EQ(received[1]->GetPropertyValue(1)->GetIntValue(), 12);
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_PROTOCOL_MSG_RECEIVED, 2));
    int fromId = -1;
    CSockMessage* carried = nullptr;
    ASSERT_TRUE(messages.GetProtocolMsgReceivedData(
        m_server.observer->Of(QORMESSAGE_MULTI_SOCK_PROTOCOL_MSG_RECEIVED)[1].bag.get(), fromId, carried));
    EXPECT_EQ(fromId, serverId);
    EXPECT_EQ(carried->GetPropertyValue(1)->GetIntValue(), 12);

    // Both ends speak the same protocol: the server accepted the version.
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_VERS_CHECK));
    PROTOCOL_CHECK_DATA check{};
    int checkedId = -1;
    ASSERT_TRUE(messages.GetVersCheckData(m_server.observer->Of(QORMESSAGE_MULTI_SOCK_VERS_CHECK)[0].bag.get(),
                                          checkedId, check));
    EXPECT_EQ(check.accepted, 1);
    EXPECT_EQ(checkedId, serverId);

    // The client closes: the server hears of the loss once and closes too.
    m_client.manager->CloseAllConnections();
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
    Settle();
    EXPECT_EQ(m_server.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN), 1);
    EXPECT_EQ(m_server.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_CLOSED), 1);
    DWORD code = 0;
    CString text;
    CString description;
    int resultId = -1;
    ASSERT_TRUE(messages.GetOpResultMessage(m_server.observer->Of(QORMESSAGE_MULTI_SOCK_OP_RESULT).back().bag.get(),
                                            resultId, code, text, description));
    EXPECT_EQ(text, CString(L"Connection reset by other part"));
    EXPECT_EQ(m_server.manager->GetNbConnections(), 0u);

    // Ids go on increasing.
    EXPECT_EQ(m_client.manager->ConnectToServer(m_address, nullptr, FALSE, TRUE), 2);
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONNECTED, 2));
}

TEST_F(MultiSockTest, AnAcceptedConnectionWithTheServerProtocolIsReportedDownOnce)
{
    // The server's protocol (target: the manager) and a data manager without
    // one: the loss reaches the manager through the socket and through the
    // protocol.
    m_server.manager = new CMultiSockConnectManager(new TestCreator(false, false), 0, 0);
    m_server.manager->AddObserver(m_server.observer.get());
    m_server.manager->SetServerSockProtocol(MakeProtocol(m_server.manager.get()).get());
    ASSERT_TRUE(m_server.manager->StartServerManager(m_address, FALSE, TRUE));
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED));
    const int peer = socktest::RawConnect(m_port);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_NEW_CONN));
    ::close(peer);
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
    Settle();
    EXPECT_EQ(m_server.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN), 1);
    EXPECT_EQ(m_server.observer->Count(QORMESSAGE_MULTI_SOCK_OP_RESULT), 1);
    // The protocol points back at the manager: the cycle is broken here.
    m_server.manager->SetServerSockProtocol(nullptr);
}

TEST_F(MultiSockTest, AVersionMismatchClosesTheConnection)
{
    StartServer(true, true);
    StartClient(true, false);
    const int id = m_client.manager->ConnectToServer(m_address, nullptr, FALSE, TRUE);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_VERS_CHECK));
    CMultiSockMessageConstructor messages;
    PROTOCOL_CHECK_DATA check{};
    int checkedId = -1;
    ASSERT_TRUE(messages.GetVersCheckData(m_server.observer->Of(QORMESSAGE_MULTI_SOCK_VERS_CHECK)[0].bag.get(),
                                          checkedId, check));
    EXPECT_EQ(check.accepted, 0);
    EXPECT_NE(check.localVersion, check.remoteVersion);

    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
    DWORD code = 0;
    CString text;
    CString description;
    int resultId = -1;
    bool found = false;
    for (const Notification& n : m_server.observer->Of(QORMESSAGE_MULTI_SOCK_OP_RESULT))
        if (messages.GetOpResultMessage(n.bag.get(), resultId, code, text, description) &&
            text == CString(L"Invalid protocol version"))
            found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(code, static_cast<DWORD>(E_FAIL));
    // The client sees its connection go.
    EXPECT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
}

TEST_F(MultiSockTest, AFailedConnectIsReportedAndClosed)
{
    StartClient();
    const int id = m_client.manager->ConnectToServer(m_address, nullptr, FALSE, TRUE);
    ASSERT_EQ(id, 1);
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
    CMultiSockMessageConstructor messages;
    DWORD code = 0;
    CString text;
    CString description;
    int resultId = -1;
    ASSERT_TRUE(messages.GetOpResultMessage(m_client.observer->Of(QORMESSAGE_MULTI_SOCK_OP_RESULT)[0].bag.get(),
                                            resultId, code, text, description));
    EXPECT_EQ(resultId, 1);
    EXPECT_EQ(code, static_cast<DWORD>(WSAECONNREFUSED));
    CString expected;
    expected.Format(L"Failed to connect to specified server: Address=127.0.0.1:%d", static_cast<int>(m_port));
    EXPECT_EQ(text, expected);
    Settle();
    EXPECT_EQ(m_client.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN), 1);
}

TEST_F(MultiSockTest, OneListenerPerAddress)
{
    prototest::LogLines* lines = new prototest::LogLines;
    StartServer();
    m_server.manager->SetWriterLog(lines);
    EXPECT_FALSE(m_server.manager->StartServerManager(m_address, FALSE, TRUE));
    EXPECT_TRUE(lines->Contains(L"Connecting server FAIL - Already created"));
    EXPECT_TRUE(m_server.manager->IsServerManagerRunning(m_address));
    CArray<CSockAddr, const CSockAddr&> listening;
    m_server.manager->GetServerConnections(listening);
    ASSERT_EQ(listening.GetCount(), 1);
    EXPECT_EQ(listening[0].GetPort(), m_port);

    m_server.manager->StopManager();
    EXPECT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_LISTEN_SOCKET_CLOSED));
}

TEST_F(MultiSockTest, AnHttpRequestNobodyHandlesIsAnswered404)
{
    m_server.manager = new CMultiSockConnectManager(new TestCreator(true, false), 0, 0);
    m_server.manager->AddObserver(m_server.observer.get());
    auto params = std::make_shared<CSockHttpParams>(boost::intrusive_ptr<CCommandTarget>(m_server.manager.get()));
    params->SetAllowHttpRequests(true);
    m_server.manager->SetServerHttpParams(params);
    ASSERT_TRUE(m_server.manager->StartServerManager(m_address, FALSE, TRUE));
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_LISTEN_CONNECTED));

    // The message port reads the opening bytes as HTTP.
    const int peer = socktest::RawConnect(m_port);
    ASSERT_GE(peer, 0);
    const std::string request = "GET /status HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(socktest::RawSend(peer, Bytes(request.begin(), request.end())));
    const Bytes status = socktest::RawRecv(peer, 12);
    EXPECT_EQ(std::string(status.begin(), status.end()), "HTTP/1.1 404");
    ::close(peer);
    // The manager's parameters point back at it: the cycle is broken here.
    m_server.manager->SetServerHttpParams(nullptr);
}

// Notifications posted from another thread while the manager stops are
// each either queued before the stop, and delivered, or told apart: none is
// lost unreported, none reaches a dropped processor. After the stop they
// are delivered at once.
TEST_F(MultiSockTest, NotificationsPostedWhileTheManagerStopsAreDeliveredOnceOrRefused)
{
    StartClient();
    CMultiSockConnectManager* manager = m_client.manager.get();
    std::atomic<bool> stopped{false};
    int accepted = 0;
    std::thread poster([&] {
        CMultiSockMessageConstructor messages;
        for (int afterStop = 0; afterStop < 50;) {
            if (stopped.load())
                ++afterStop;
            accepted += manager->PostNotifyObservers(QORMESSAGE_MULTI_SOCK_CONN_DOWN,
                                                     messages.ConstructConnDownMessage(7))
                            ? 1
                            : 0;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager->StopManager();
    stopped = true;
    poster.join();
    ASSERT_TRUE(Drain(&CWSAManager::GetInstance()));
    EXPECT_EQ(m_client.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN), accepted);
    EXPECT_EQ(manager->GetCommandProcessor(), nullptr);
    CMultiSockMessageConstructor messages;
    const int before = m_client.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN);
    EXPECT_TRUE(manager->PostNotifyObservers(QORMESSAGE_MULTI_SOCK_CONN_DOWN, messages.ConstructConnDownMessage(8)));
    EXPECT_EQ(m_client.observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN), before + 1);
}

TEST(MultiSockManagerIdle, WithoutAProcessorEverythingHappensAtOnce)
{
    boost::intrusive_ptr<CMultiSockConnectManager> manager(new CMultiSockConnectManager(nullptr, 0, 0));
    boost::intrusive_ptr<RecordingObserver> observer(new RecordingObserver);
    manager->AddObserver(observer.get());
    manager->AddObserver(observer.get());
    CMultiSockMessageConstructor messages;
    EXPECT_TRUE(manager->PostNotifyObservers(QORMESSAGE_MULTI_SOCK_CONN_DOWN, messages.ConstructConnDownMessage(4)));
    EXPECT_EQ(observer->Count(QORMESSAGE_MULTI_SOCK_CONN_DOWN), 1);
    EXPECT_FALSE(manager->CloseConnection(4));
    EXPECT_EQ(manager->GetNextConnectionID(), 1);
    EXPECT_EQ(manager->GetNextConnectionID(), 2);
    manager->PostRemoveObserver(observer.get());
    EXPECT_EQ(manager->GetObserverCount(), 0);
}

TEST(MultiSockMessages, EveryNotificationReadsBackWhatItCarries)
{
    CMultiSockMessageConstructor messages;
    int id = 0;
    EXPECT_TRUE(messages.GetConnClosedData(messages.ConstructConnClosedMessage(7).get(), id));
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(messages.GetConnDownData(messages.ConstructConnDownMessage(8).get(), id));
    EXPECT_EQ(id, 8);
    // A reader refuses another message's bag and a missing one.
    EXPECT_FALSE(messages.GetConnClosedData(messages.ConstructListenSocketClosedMessage(CSockAddr("1.2.3.4", 5)).get(), id));
    EXPECT_FALSE(messages.GetConnDownData(nullptr, id));

    DWORD code = 0;
    CString text;
    CString description;
    EXPECT_TRUE(messages.GetOpResultMessage(
        messages.ConstructOpResultMessage(3, 0x80004005u, CString(L"m"), CString(L"d")).get(), id, code, text,
        description));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(code, 0x80004005u);
    EXPECT_EQ(text, CString(L"m"));
    EXPECT_EQ(description, CString(L"d"));

    PROTOCOL_CHECK_DATA check{};
    EXPECT_TRUE(messages.GetVersCheckData(
        messages.ConstructVersCheckMessage(2, PROTOCOL_CHECK_DATA{0, 0xFFFFFFFFu, 0x8DCD0001u}).get(), id, check));
    EXPECT_EQ(check.remoteVersion, 0xFFFFFFFFu);
    EXPECT_EQ(check.localVersion, 0x8DCD0001u);

    CSockAddr address;
    EXPECT_TRUE(messages.GetListenConnectedData(
        messages.ConstructListenConnectedMessage(CSockAddr("10.1.2.3", 4567)).get(), address));
    EXPECT_EQ(address.GetIP(), CString(L"10.1.2.3"));
    EXPECT_EQ(address.GetPort(), 4567);

    // A new connection without address values leaves the address alone.
    boost::intrusive_ptr<CQorPropertyBag> bare(new CQorPropertyBag(static_cast<int>(QORMESSAGE_MULTI_SOCK_NEW_CONN), nullptr));
    boost::intrusive_ptr<CQorProperty> idProperty(new CQorProperty(MULTISOCK_PROP_CONNECTION_ID, new CQorValueSimple(9), nullptr));
    bare->AddProperty(idProperty.get(), 0x7FFFFFFF);
    CSockAddr untouched("5.6.7.8", 9);
    EXPECT_TRUE(messages.GetNewConnData(bare.get(), id, untouched));
    EXPECT_EQ(id, 9);
    EXPECT_EQ(untouched.GetIP(), CString(L"5.6.7.8"));

    boost::intrusive_ptr<CSockMessage> carried = ValueMessage(3);
    CQorPropertyBag* section = nullptr;
    EXPECT_TRUE(messages.GetDataReceivedData(messages.ConstructDataReceivedMessage(1, carried.get()).get(), id, section));
    EXPECT_EQ(section, carried.get());
    EXPECT_FALSE(messages.GetDataReceivedData(messages.ConstructDataReceivedMessage(1, nullptr).get(), id, section));
}

TEST_F(MultiSockTest, AcknowledgedProvidersSendOnePacketPerAcknowledgement)
{
    StartServer();
    StartClient();
    const int id = m_client.manager->ConnectToServer(m_address, nullptr, FALSE, TRUE);
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONNECTED));
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_NEW_CONN));
    boost::intrusive_ptr<TestDataManager> receiver = DataManager(m_server, 1);
    boost::intrusive_ptr<TestDataManager> sender = DataManager(m_client, id);
    ASSERT_TRUE(receiver && sender);
    Settle();

    boost::intrusive_ptr<ListProvider> provider(
        new ListProvider({ValueMessage(1), ValueMessage(2), ValueMessage(3)}));
    provider->SetAckMessageID(555);
    ASSERT_TRUE(Post(m_client, id, provider.get()));
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(WaitUntil([&] { return receiver->MessageCount() >= n; }));
        Settle();
        EXPECT_EQ(receiver->MessageCount(), n);
        ExecuteOnProcessor(m_client.manager->GetDataCommandProcessor().get(), [sender] { sender->Ack(); });
    }
    ASSERT_TRUE(WaitUntil([&] { return provider->m_ended.load() == 1; }));

    // A provider that asks for it closes the connection after what came
    // before it.
    ASSERT_TRUE(Post(m_client, id, new ListProvider({ValueMessage(4)})));
    ASSERT_TRUE(Post(m_client, id, new CQorSockMessageSimple(TRUE, nullptr)));
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONN_CLOSED));
    ASSERT_TRUE(WaitUntil([&] { return receiver->MessageCount() >= 4; }));
    EXPECT_EQ(receiver->Messages()[3]->GetPropertyValue(1)->GetIntValue(), 4);
}

TEST(MultiSockDataManagerAlone, WritesBeforeTheConnectionIsUpAreDropped)
{
    Manager();
    boost::intrusive_ptr<CCommandProcessor> processor(new CCommandProcessor(1, CString(L"dm test")));
    ASSERT_TRUE(processor->StartProcessor(10000).IsSuccess());
    boost::intrusive_ptr<prototest::LogLines> lines(new prototest::LogLines);
    boost::intrusive_ptr<CStreamClient> socket(new CStreamClient());
    boost::intrusive_ptr<CMultiSockDataManager> manager(new CMultiSockDataManager(socket.get(), nullptr));
    manager->SetWriterLog(lines.get());
    manager->SetCommandProcessor(processor);

    boost::intrusive_ptr<ListProvider> provider(new ListProvider({ValueMessage(1)}));
    provider->SetAckMessageID(1);
    manager->PostWriteMessages(provider);
    ASSERT_TRUE(WaitUntil([&] { return provider->m_ended.load() == 1; }));
    EXPECT_TRUE(lines->Contains(L"WritePacket FAILED!"));
    // A failed write does not wait for an acknowledgement: the next provider
    // is served.
    boost::intrusive_ptr<ListProvider> next(new ListProvider({ValueMessage(2)}));
    manager->PostWriteMessages(next);
    EXPECT_TRUE(WaitUntil([&] { return next->m_ended.load() == 1; }));

    manager->InternalCloseConnection();
    EXPECT_FALSE(manager->GetSocket());
    manager->InternalCloseConnection();
    processor->StopProcessor(10000);
}

TEST_F(MultiSockTest, AFileTravelsInAcknowledgedChunks)
{
    StartServer();
    StartClient();
    const int id = m_client.manager->ConnectToServer(m_address, nullptr, FALSE, TRUE);
    ASSERT_TRUE(m_server.observer->WaitFor(QORMESSAGE_MULTI_SOCK_NEW_CONN));
    ASSERT_TRUE(m_client.observer->WaitFor(QORMESSAGE_MULTI_SOCK_CONNECTED));
    boost::intrusive_ptr<TestDataManager> receiver = DataManager(m_server, 1);
    boost::intrusive_ptr<TestDataManager> sender = DataManager(m_client, id);

    char path[] = "/tmp/netlink_chunksXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    Bytes content(2 * SOCK_FILE_CHUNK_SIZE + 1000);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);

    boost::intrusive_ptr<CQorSockMessageProviderFile> provider(
        new CQorSockMessageProviderFile(FALSE, CString(path), TRUE));
    boost::intrusive_ptr<CSockMessage> header(new CSockMessage(kMsgChunk));
    header->AddValue(42);
    provider->SetMessageTemplate(header);
    provider->SetAckMessageID(556);
    ASSERT_TRUE(Post(m_client, id, provider.get()));

    Bytes assembled;
    for (int chunk = 0; chunk < 3; ++chunk) {
        ASSERT_TRUE(WaitUntil([&] { return receiver->MessageCount() >= static_cast<size_t>(chunk + 1); }));
        boost::intrusive_ptr<CSockMessage> message = receiver->Messages()[static_cast<size_t>(chunk)];
        EXPECT_EQ(message->GetMsgID(), kMsgChunk);
        EXPECT_EQ(message->GetPropertyValue(1)->GetIntValue(), 42);
        EXPECT_EQ(CQorSockMessageProviderFile::ExtractChunkIndex(message.get()), chunk);
        boost::intrusive_ptr<CSmartBuffer> bytes = CQorSockMessageProviderFile::ExtractChunkBuffer(message.get());
        ASSERT_TRUE(bytes);
        assembled.insert(assembled.end(), bytes->GetReadBuffer(0), bytes->GetReadBuffer(0) + bytes->GetUsedSize());
        ExecuteOnProcessor(m_client.manager->GetDataCommandProcessor().get(), [sender] { sender->Ack(); });
    }
    EXPECT_EQ(assembled, content);
    // The file was sent to its end and then deleted.
    EXPECT_TRUE(WaitUntil([&] { return ::access(path, F_OK) != 0; }));
}

}  // namespace
