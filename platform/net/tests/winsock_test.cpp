// The Winsock layer on Linux sockets: overlapped transfers whose completion
// routines run as APCs on the issuing thread (never inside the call),
// cancellation with 995, Winsock error codes, network events.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/winsock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "testsupport/rawpeers.h"

namespace {

using socktest::Bytes;

struct Recorded {
    std::atomic<int> calls{0};
    DWORD error = 0;
    DWORD bytes = 0;
    DWORD thread = 0;
};

struct RecordingOverlapped {
    WSAOVERLAPPED overlapped{};
    Recorded* record = nullptr;
};

void CALLBACK_Record(DWORD error, DWORD bytes, LPWSAOVERLAPPED overlapped, DWORD)
{
    auto* block = reinterpret_cast<RecordingOverlapped*>(overlapped);
    block->record->error = error;
    block->record->bytes = bytes;
    block->record->thread = ::GetCurrentThreadId();
    block->record->calls.fetch_add(1);
}

// Alertable waits until the condition holds (bounded against hangs).
bool AlertableUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 3000 && !condition(); ++i)
        ::SleepEx(10, TRUE);
    return condition();
}

sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

SOCKET ConnectedSocket(unsigned short port)
{
    SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    sockaddr_in a = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

bool Readable(SOCKET s)
{
    pollfd p{SocketNumber(s), POLLIN, 0};
    return ::poll(&p, 1, 30000) > 0;
}

TEST(WinsockOverlapped, ReceiveCompletesAsAnApcOnTheIssuingThread)
{
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    std::thread issuer([&] {
        SOCKET s = ConnectedSocket(port);
        ASSERT_NE(INVALID_SOCKET, s);
        const int peer = socktest::RawAccept(listener);
        ASSERT_GE(peer, 0);
        const DWORD self = ::GetCurrentThreadId();

        // Data already waiting: the call finishes at once, yet the routine
        // runs only in the thread's next alertable wait.
        ASSERT_TRUE(socktest::RawSend(peer, Bytes{'h', 'e', 'l', 'l', 'o'}));
        ASSERT_TRUE(Readable(s));
        char buffer[16] = {};
        WSABUF b{sizeof(buffer), buffer};
        Recorded first;
        RecordingOverlapped ov1;
        ov1.record = &first;
        DWORD got = 0, flags = 0;
        EXPECT_EQ(0, ::WSARecv(s, &b, 1, &got, &flags, &ov1.overlapped, &CALLBACK_Record));
        EXPECT_EQ(5u, got);
        EXPECT_EQ(0, first.calls.load());
        EXPECT_TRUE(AlertableUntil([&] { return first.calls.load() == 1; }));
        EXPECT_EQ(self, first.thread);
        EXPECT_EQ(0u, first.error);
        EXPECT_EQ(5u, first.bytes);
        EXPECT_EQ(std::string("hello"), std::string(buffer, 5));

        // Nothing waiting: pending, completed later on this thread.
        Recorded second;
        RecordingOverlapped ov2;
        ov2.record = &second;
        EXPECT_EQ(SOCKET_ERROR, ::WSARecv(s, &b, 1, &got, &flags, &ov2.overlapped, &CALLBACK_Record));
        EXPECT_EQ(WSA_IO_PENDING, WSAGetLastError());
        std::thread sender([&] { socktest::RawSend(peer, Bytes{'w', 'o', 'r', 'l', 'd', '!'}); });
        sender.join();
        EXPECT_TRUE(AlertableUntil([&] { return second.calls.load() == 1; }));
        EXPECT_EQ(self, second.thread);
        EXPECT_EQ(6u, second.bytes);

        // The peer closes: a receive of 0 bytes without error.
        Recorded third;
        RecordingOverlapped ov3;
        ov3.record = &third;
        ::close(peer);
        int r = ::WSARecv(s, &b, 1, &got, &flags, &ov3.overlapped, &CALLBACK_Record);
        EXPECT_TRUE(r == 0 || WSAGetLastError() == WSA_IO_PENDING);
        EXPECT_TRUE(AlertableUntil([&] { return third.calls.load() == 1; }));
        EXPECT_EQ(0u, third.bytes);
        EXPECT_EQ(0u, third.error);
        ::closesocket(s);
    });
    issuer.join();
    ::close(listener);
}

TEST(WinsockOverlapped, ALargeSendCompletesOnceWhenAllItsBytesAreOut)
{
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    constexpr size_t kSize = 8u << 20;
    Bytes payload(kSize);
    for (size_t i = 0; i < kSize; ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    Bytes received;
    std::thread issuer([&] {
        SOCKET s = ConnectedSocket(port);
        ASSERT_NE(INVALID_SOCKET, s);
        const int peer = socktest::RawAccept(listener);
        const DWORD self = ::GetCurrentThreadId();
        // Prefix and body in one gathered call, as a framed send goes out.
        WSABUF b[2] = {{4, reinterpret_cast<char*>(payload.data())},
                       {static_cast<ULONG>(kSize - 4), reinterpret_cast<char*>(payload.data() + 4)}};
        Recorded done;
        RecordingOverlapped ov;
        ov.record = &done;
        DWORD sent = 0;
        const int r = ::WSASend(s, b, 2, &sent, 0, &ov.overlapped, &CALLBACK_Record);
        EXPECT_TRUE(r == 0 || WSAGetLastError() == WSA_IO_PENDING);
        std::thread reader([&] { received = socktest::RawRecv(peer, kSize); });
        EXPECT_TRUE(AlertableUntil([&] { return done.calls.load() == 1; }));
        reader.join();
        EXPECT_EQ(self, done.thread);
        EXPECT_EQ(0u, done.error);
        EXPECT_EQ(static_cast<DWORD>(kSize), done.bytes);
        ::closesocket(s);
        ::close(peer);
    });
    issuer.join();
    EXPECT_TRUE(received == payload);
    ::close(listener);
}

// A send at the call hands over what the socket takes, gathered, never
// waits, and never overtakes an overlapped send still pending: those bytes
// stay first on the wire.
TEST(WinsockSendNow, TakesWhatFitsAndNeverOvertakesAPendingSend)
{
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    SOCKET s = ConnectedSocket(port);
    ASSERT_NE(INVALID_SOCKET, s);
    const int peer = socktest::RawAccept(listener);

    // Gathered pieces arrive as one run.
    char a[] = "abc";
    char b[] = "defgh";
    WSABUF pieces[3] = {{3, a}, {0, nullptr}, {5, b}};
    DWORD sent = 0;
    ASSERT_EQ(0, ::WSASendNow(s, pieces, 3, &sent));
    EXPECT_EQ(8u, sent);
    EXPECT_EQ(socktest::Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), socktest::RawRecv(peer, 8));

    // A peer that does not read: the socket takes part, then nothing.
    Bytes big(4u << 20, 0x11);
    WSABUF whole{static_cast<ULONG>(big.size()), reinterpret_cast<char*>(big.data())};
    size_t queued = 0;
    for (int i = 0; i < 64; ++i) {
        DWORD took = 0;
        if (::WSASendNow(s, &whole, 1, &took) != 0) {
            EXPECT_EQ(WSAEWOULDBLOCK, ::WSAGetLastError());
            break;
        }
        EXPECT_GT(took, 0u);
        EXPECT_LE(took, whole.len);
        queued += took;
    }
    ASSERT_GT(queued, 0u);
    DWORD none = 7;
    EXPECT_EQ(SOCKET_ERROR, ::WSASendNow(s, &whole, 1, &none));
    EXPECT_EQ(WSAEWOULDBLOCK, ::WSAGetLastError());
    EXPECT_EQ(0u, none);

    // An overlapped send that must wait, then room again: the send at the
    // call still refuses while the overlapped one is pending on this
    // (not alertable) thread.
    Bytes tail(1000, 0x22);
    WSABUF later{static_cast<ULONG>(tail.size()), reinterpret_cast<char*>(tail.data())};
    Recorded done;
    RecordingOverlapped ov;
    ov.record = &done;
    ASSERT_EQ(SOCKET_ERROR, ::WSASend(s, &later, 1, &sent, 0, &ov.overlapped, &CALLBACK_Record));
    ASSERT_EQ(WSA_IO_PENDING, ::WSAGetLastError());
    EXPECT_EQ(Bytes(queued, 0x11), socktest::RawRecv(peer, queued));
    char c = 0x33;
    WSABUF one{1, &c};
    EXPECT_EQ(SOCKET_ERROR, ::WSASendNow(s, &one, 1, &none));
    EXPECT_EQ(WSAEWOULDBLOCK, ::WSAGetLastError());
    EXPECT_TRUE(AlertableUntil([&] { return done.calls.load() == 1; }));
    EXPECT_EQ(0u, done.error);
    EXPECT_EQ(0, ::WSASendNow(s, &one, 1, &none));
    EXPECT_EQ(1u, none);
    Bytes after = tail;
    after.push_back(0x33);
    EXPECT_EQ(after, socktest::RawRecv(peer, after.size()));

    // A closed socket is refused.
    ::closesocket(s);
    EXPECT_EQ(SOCKET_ERROR, ::WSASendNow(s, &one, 1, &none));
    EXPECT_EQ(WSAENOTSOCK, ::WSAGetLastError());
    ::close(peer);
    ::close(listener);
}

// A zero-byte overlapped send waits for room: at once on a socket with
// room, else when the peer has read; it holds back no send at the call,
// having no bytes to be overtaken.
TEST(WinsockOverlapped, AZeroByteSendCompletesWhenTheSocketHasRoom)
{
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    SOCKET s = ConnectedSocket(port);
    ASSERT_NE(INVALID_SOCKET, s);
    const int peer = socktest::RawAccept(listener);
    WSABUF nothing{0, nullptr};
    DWORD sent = 7;
    for (const bool full : {false, true}) {
        size_t queued = 0;
        Bytes big(4u << 20, 0x44);
        WSABUF whole{static_cast<ULONG>(big.size()), reinterpret_cast<char*>(big.data())};
        for (int i = 0; full && i < 64; ++i) {
            DWORD took = 0;
            if (::WSASendNow(s, &whole, 1, &took) != 0)
                break;
            queued += took;
        }
        Recorded done;
        RecordingOverlapped ov;
        ov.record = &done;
        const int r = ::WSASend(s, &nothing, 1, &sent, 0, &ov.overlapped, &CALLBACK_Record);
        if (full) {
            ASSERT_EQ(SOCKET_ERROR, r);
            ASSERT_EQ(WSA_IO_PENDING, ::WSAGetLastError());
            EXPECT_EQ(Bytes(queued, 0x44), socktest::RawRecv(peer, queued));
            // The wait is still queued (this thread has not waited yet).
            char c = 0x55;
            WSABUF one{1, &c};
            ASSERT_EQ(0, ::WSASendNow(s, &one, 1, &sent));
            EXPECT_EQ(1u, sent);
            EXPECT_EQ(Bytes(1, 0x55), socktest::RawRecv(peer, 1));
        } else {
            EXPECT_EQ(0, r) << ::WSAGetLastError();
            EXPECT_EQ(0u, sent);
        }
        EXPECT_TRUE(AlertableUntil([&] { return done.calls.load() == 1; })) << full;
        EXPECT_EQ(0u, done.error);
        EXPECT_EQ(0u, done.bytes);
    }
    ::closesocket(s);
    ::close(peer);
    ::close(listener);
}

TEST(WinsockOverlapped, CancelledTransfersEndWith995)
{
    unsigned short port = 0;
    const int listener = socktest::RawListen(port);
    std::thread issuer([&] {
        SOCKET s = ConnectedSocket(port);
        ASSERT_NE(INVALID_SOCKET, s);
        const int peer = socktest::RawAccept(listener);
        char buffer[8];
        WSABUF b{sizeof(buffer), buffer};
        DWORD got = 0, flags = 0;

        Recorded first;
        RecordingOverlapped ov1;
        ov1.record = &first;
        ASSERT_EQ(SOCKET_ERROR, ::WSARecv(s, &b, 1, &got, &flags, &ov1.overlapped, &CALLBACK_Record));
        // Another thread's CancelIo leaves this thread's transfer alone.
        std::thread other([&] { EXPECT_TRUE(::CancelIo(s)); });
        other.join();
        EXPECT_EQ(1, ::WSAPendingTransfers(s));
        EXPECT_TRUE(::CancelIo(s));
        EXPECT_EQ(0, first.calls.load());  // delivered as an APC, not inside CancelIo
        EXPECT_TRUE(AlertableUntil([&] { return first.calls.load() == 1; }));
        EXPECT_EQ(static_cast<DWORD>(WSA_OPERATION_ABORTED), first.error);
        EXPECT_EQ(0u, first.bytes);

        // Closing the socket aborts what is pending too.
        Recorded second;
        RecordingOverlapped ov2;
        ov2.record = &second;
        ASSERT_EQ(SOCKET_ERROR, ::WSARecv(s, &b, 1, &got, &flags, &ov2.overlapped, &CALLBACK_Record));
        EXPECT_EQ(0, ::closesocket(s));
        EXPECT_TRUE(AlertableUntil([&] { return second.calls.load() == 1; }));
        EXPECT_EQ(static_cast<DWORD>(WSA_OPERATION_ABORTED), second.error);
        ::close(peer);
    });
    issuer.join();
    ::close(listener);
}

TEST(WinsockConnect, RefusedConnectGivesTheWinsockCode)
{
    const unsigned short port = socktest::ClosedPort();
    std::thread worker([&] {
        // Blocking: the call itself fails.
        SOCKET blocking = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0);
        sockaddr_in a = Loopback(port);
        EXPECT_EQ(SOCKET_ERROR, ::connect(blocking, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
        EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
        ::closesocket(blocking);

        // Event-selected: WSAEWOULDBLOCK, then FD_CONNECT carries 10061.
        SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(0, ::WSAEventSelect(s, event, FD_CONNECT | FD_CLOSE));
        EXPECT_EQ(SOCKET_ERROR, ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
        EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
        DWORD r;
        do {
            r = ::WaitForSingleObjectEx(event, 30000, TRUE);
        } while (r == WAIT_IO_COMPLETION);
        EXPECT_EQ(WAIT_OBJECT_0, r);
        WSANETWORKEVENTS events{};
        ASSERT_EQ(0, ::WSAEnumNetworkEvents(s, event, &events));
        EXPECT_EQ(FD_CONNECT, events.lNetworkEvents);
        EXPECT_EQ(WSAECONNREFUSED, events.iErrorCode[FD_CONNECT_BIT]);
        ::closesocket(s);
        ::CloseHandle(event);
    });
    worker.join();
}

TEST(WinsockEvents, AcceptReadAndCloseAreRecordedAndEnabledAgain)
{
    std::thread worker([] {
        SOCKET listener = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        sockaddr_in a = Loopback(0);
        ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
        ASSERT_EQ(0, ::listen(listener, 8));
        int length = sizeof(a);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(0, ::WSAEventSelect(listener, event, FD_ACCEPT));
        auto waitEvent = [&] {
            DWORD r;
            do {
                r = ::WaitForSingleObjectEx(event, 30000, TRUE);
            } while (r == WAIT_IO_COMPLETION);
            return r == WAIT_OBJECT_0;
        };

        const int c1 = socktest::RawConnect(ntohs(a.sin_port));
        const int c2 = socktest::RawConnect(ntohs(a.sin_port));
        ASSERT_TRUE(waitEvent());
        WSANETWORKEVENTS events{};
        ::WSAEnumNetworkEvents(listener, event, &events);
        EXPECT_EQ(FD_ACCEPT, events.lNetworkEvents);
        SOCKET first = ::accept(listener, nullptr, nullptr);
        EXPECT_NE(INVALID_SOCKET, first);
        // A second connection is waiting: FD_ACCEPT is recorded again.
        ASSERT_TRUE(waitEvent());
        ::WSAEnumNetworkEvents(listener, event, &events);
        EXPECT_EQ(FD_ACCEPT, events.lNetworkEvents);
        SOCKET second = ::accept(listener, nullptr, nullptr);
        EXPECT_NE(INVALID_SOCKET, second);
        ::WSAEnumNetworkEvents(listener, nullptr, &events);
        EXPECT_EQ(0, events.lNetworkEvents);
        // Non-blocking now: nothing more to accept.
        EXPECT_EQ(INVALID_SOCKET, ::accept(listener, nullptr, nullptr));
        EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());

        // Read and close on an accepted socket.
        HANDLE readEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(0, ::WSAEventSelect(first, readEvent, FD_READ | FD_CLOSE));
        socktest::RawSend(c1, Bytes{1, 2, 3});
        DWORD r;
        do {
            r = ::WaitForSingleObjectEx(readEvent, 30000, TRUE);
        } while (r == WAIT_IO_COMPLETION);
        ASSERT_EQ(WAIT_OBJECT_0, r);
        ::WSAEnumNetworkEvents(first, readEvent, &events);
        EXPECT_TRUE(events.lNetworkEvents & FD_READ);
        char buffer[8];
        EXPECT_EQ(3, ::recv(first, buffer, sizeof(buffer), 0));
        ::close(c1);
        do {
            r = ::WaitForSingleObjectEx(readEvent, 30000, TRUE);
        } while (r == WAIT_IO_COMPLETION);
        ASSERT_EQ(WAIT_OBJECT_0, r);
        ::WSAEnumNetworkEvents(first, readEvent, &events);
        EXPECT_TRUE(events.lNetworkEvents & FD_CLOSE);
        EXPECT_EQ(0, events.iErrorCode[FD_CLOSE_BIT]);

        ::closesocket(first);
        ::closesocket(second);
        ::closesocket(listener);
        ::close(c2);
        ::CloseHandle(event);
        ::CloseHandle(readEvent);
    });
    worker.join();
}

TEST(WinsockErrors, ErrnoBecomesTheWinsockCode)
{
    struct Case {
        int err;
        int wsa;
    };
    const Case cases[] = {
        {0, 0},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ETIMEDOUT, WSAETIMEDOUT},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETUNREACH, WSAENETUNREACH},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {ENOTCONN, WSAENOTCONN},
        {ENOTSOCK, WSAENOTSOCK},
        {EBADF, WSAENOTSOCK},
        {EMSGSIZE, WSAEMSGSIZE},
        {ENOBUFS, WSAENOBUFS},
        {EACCES, WSAEACCES},
        {EINVAL, WSAEINVAL},
        {ELIBBAD, WSAEINVAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wsa, WSAErrorFromErrno(c.err)) << "errno " << c.err;
    EXPECT_EQ(WSAHOST_NOT_FOUND, WSAErrorFromGai(EAI_NONAME));
    EXPECT_EQ(WSATRY_AGAIN, WSAErrorFromGai(EAI_AGAIN));
    EXPECT_EQ(CString(L"No connection could be made because the target machine actively refused it."),
              WSAErrorText(WSAECONNREFUSED));
}

TEST(WinsockErrors, UnknownSocketsAreRefused)
{
    const SOCKET bogus = static_cast<SOCKET>(static_cast<UINT_PTR>(1u << 30));
    EXPECT_EQ(SOCKET_ERROR, ::closesocket(bogus));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    char buffer[4];
    WSABUF b{4, buffer};
    WSAOVERLAPPED ov{};
    DWORD got = 0;
    EXPECT_EQ(SOCKET_ERROR, ::WSARecv(bogus, &b, 1, &got, nullptr, &ov, nullptr));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, ::WSARecv(INVALID_SOCKET, &b, 1, &got, nullptr, &ov, nullptr));
    EXPECT_FALSE(::CancelIo(bogus));
}

TEST(WinsockStartup, ProvidersAndVersion)
{
    WSADATA data{};
    ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(MAKEWORD(2, 2), data.wVersion);
    EXPECT_EQ(0, ::WSACleanup());
    EXPECT_EQ(WSAVERNOTSUPPORTED, ::WSAStartup(MAKEWORD(1, 1), &data));

    DWORD length = 1;
    BYTE tiny[1];
    EXPECT_EQ(SOCKET_ERROR, ::WSAEnumProtocolsW(nullptr, reinterpret_cast<LPWSAPROTOCOL_INFOW>(tiny), &length));
    EXPECT_EQ(WSAENOBUFS, WSAGetLastError());
    std::vector<WSAPROTOCOL_INFOW> providers(length / sizeof(WSAPROTOCOL_INFOW));
    const int count = ::WSAEnumProtocolsW(nullptr, providers.data(), &length);
    ASSERT_EQ(2, count);
    EXPECT_EQ(IPPROTO_TCP, providers[0].iProtocol);
    EXPECT_EQ(SOCK_STREAM, providers[0].iSocketType);
    EXPECT_EQ(IPPROTO_UDP, providers[1].iProtocol);
    EXPECT_TRUE(providers[1].dwServiceFlags1 & XP1_SUPPORT_BROADCAST);
    EXPECT_TRUE(providers[1].dwServiceFlags1 & XP1_SUPPORT_MULTIPOINT);
}

}  // namespace
