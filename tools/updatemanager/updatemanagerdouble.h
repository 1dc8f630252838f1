#pragma once
// Byte-level stand-ins for an update manager and an update client on
// loopback, for the updater's tests. The manager double listens on
// 127.0.0.1 (a free port) and accepts one client; the client double
// connects to a manager. Either lets the test script the conversation frame
// by frame: every frame is a 4-byte little-endian length that counts itself,
// then the message body (the 4-byte message id and the field values).
// Bodies can be built from the protocol's own builders or written byte by
// byte, so old request forms and malformed fields can be sent as an older or
// a broken peer would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace updatedouble {

using Bytes = std::vector<std::uint8_t>;

// The socket library's version message.
inline constexpr std::uint32_t kVersionMessage = 193280;

inline void PutLE32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::uint32_t GetLE32(const Bytes& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && at + static_cast<std::size_t>(i) < bytes.size(); ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

// A body written field by field.
class Body
{
public:
    explicit Body(std::uint32_t id) { PutLE32(m_bytes, id); }
    Body& Int(std::uint32_t value)
    {
        PutLE32(m_bytes, value);
        return *this;
    }
    // A sized 8-bit text.
    Body& Text(const std::string& text)
    {
        PutLE32(m_bytes, static_cast<std::uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A sized UTF-16 text (field 2 of the oldest update requests): a 4-byte
    // count of UTF-16 units, then the units, little-endian.
    Body& WideText(const std::u16string& text)
    {
        PutLE32(m_bytes, static_cast<std::uint32_t>(text.size()));
        for (const char16_t unit : text) {
            m_bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            m_bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return *this;
    }
    Body& Buffer(const std::string& bytes) { return Text(bytes); }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// One framed connection: send and receive whole bodies.
class FramedPeer
{
public:
    FramedPeer() = default;
    ~FramedPeer() { CloseClient(); }
    FramedPeer(const FramedPeer&) = delete;
    FramedPeer& operator=(const FramedPeer&) = delete;

    void CloseClient()
    {
        if (m_client >= 0)
            ::close(m_client);
        m_client = -1;
    }
    // Closes with a reset, as a peer that crashes or is cut off does.
    void ResetClient()
    {
        if (m_client >= 0) {
            const linger abort{1, 0};
            ::setsockopt(m_client, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        }
        CloseClient();
    }

    bool SendBody(const Bytes& body)
    {
        Bytes frame;
        PutLE32(frame, static_cast<std::uint32_t>(body.size() + 4));
        frame.insert(frame.end(), body.begin(), body.end());
        std::size_t sent = 0;
        while (sent < frame.size()) {
            const ssize_t n = ::send(m_client, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Send(const Body& body) { return SendBody(body.Get()); }
    // Announces a version (+5 for a current client, -5 for a manager).
    bool SendVersion(int version) { return Send(Body(kVersionMessage).Int(static_cast<std::uint32_t>(version))); }

    // The next frame's body; empty when none came within the time-out.
    Bytes Receive()
    {
        Bytes prefix = ReceiveExactly(4);
        if (prefix.size() != 4)
            return {};
        const std::uint32_t total = GetLE32(prefix, 0);
        if (total < 4 || total > (64u << 20))
            return {};
        return ReceiveExactly(total - 4);
    }
    // The next body that is not a ping or another message of the socket
    // library itself (ids 193280 and up).
    Bytes ReceiveMessage()
    {
        for (;;) {
            Bytes body = Receive();
            if (body.size() < 4 || GetLE32(body, 0) < kVersionMessage)
                return body;
        }
    }

protected:
    static void SetTimeout(int fd)
    {
        timeval tv{};
        tv.tv_sec = 20;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    }
    Bytes ReceiveExactly(std::size_t count)
    {
        Bytes out(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::recv(m_client, out.data() + got, count - got, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return {};
            got += static_cast<std::size_t>(n);
        }
        return out;
    }

    int m_client = -1;
};

class ManagerDouble : public FramedPeer
{
public:
    ManagerDouble()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 4);
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        SetTimeout(m_listener);
    }
    ~ManagerDouble()
    {
        if (m_listener >= 0)
            ::close(m_listener);
    }

    unsigned short Port() const { return m_port; }

    // Waits for the client (at most 20 s).
    bool Accept()
    {
        do
            m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        while (m_client < 0 && errno == EINTR);
        if (m_client < 0)
            return false;
        SetTimeout(m_client);
        return true;
    }

private:
    int m_listener = -1;
    unsigned short m_port = 0;
};

// A byte-level stand-in for an update client: it connects to a manager on
// loopback and lets the test send old request forms and answer requests.
class ClientDouble : public FramedPeer
{
public:
    // Connects, trying again for up to 10 s while nothing listens yet (a
    // manager opens its sockets in the background).
    bool Connect(unsigned short port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        for (int attempt = 0; attempt < 1000; ++attempt) {
            CloseClient();
            m_client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            int rc = 0;
            do
                rc = ::connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            while (rc != 0 && errno == EINTR);
            if (rc == 0) {
                SetTimeout(m_client);
                return true;
            }
            if (errno != ECONNREFUSED)
                return false;
            ::usleep(10000);
        }
        return false;
    }
};

}  // namespace updatedouble
