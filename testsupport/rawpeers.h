#pragma once
// Plain POSIX peers on 127.0.0.1 for the socket tests: a listener, an
// accepted or connected descriptor, whole sends and guarded receives. Each
// wait gives up after 30 s so a broken peer fails the test, never hangs it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace socktest {

using Bytes = std::vector<std::uint8_t>;

inline int RawListen(unsigned short& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(fd, 16);
    socklen_t length = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

inline int RawAccept(int listener)
{
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0)
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

inline int RawConnect(unsigned short port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A port on 127.0.0.1 where nothing listens.
inline unsigned short ClosedPort()
{
    unsigned short port = 0;
    int fd = RawListen(port);
    ::close(fd);
    return port;
}

inline bool RawSend(int fd, const Bytes& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Exactly `count` bytes, or fewer when the peer closes or nothing comes.
inline Bytes RawRecv(int fd, size_t count)
{
    Bytes out(count);
    size_t got = 0;
    while (got < count) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0)
            break;
        ssize_t n = ::recv(fd, out.data() + got, count - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

// Whether the peer has closed (EOF within the guard).
inline bool RawSeesClose(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0)
        return false;
    char c;
    return ::recv(fd, &c, 1, 0) <= 0;
}

}  // namespace socktest
