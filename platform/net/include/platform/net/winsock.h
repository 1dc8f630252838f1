#pragma once
// The part of Windows Sockets 2 that the socket library calls, on Linux
// sockets.
//
// - A SOCKET carries the file descriptor itself (INVALID_SOCKET is ~0). Every
//   socket made here is non-blocking underneath; a socket behaves as blocking
//   for the plain calls (connect, accept, recv, send) until it is switched
//   with ioctlsocket(FIONBIO) or WSAEventSelect, as on Windows.
// - Errors are Winsock codes (WSAECONNREFUSED 10061 ...) in the thread's last
//   error (WSAGetLastError is GetLastError). errno becomes a Winsock code in
//   one place only, WSAErrorFromErrno.
// - Overlapped I/O: WSARecv/WSASend/WSARecvFrom/WSASendTo with a completion
//   routine try the transfer at once and otherwise wait on the issuing
//   thread's epoll descriptor, which that thread's alertable waits poll
//   (platform::AddAlertableSource). The completion routine always runs as an
//   APC on the issuing thread, also when the transfer finished at once, never
//   inside the call. A send completes when all its bytes are out; a receive
//   completes with what has arrived. Cancelled transfers (CancelIo,
//   closesocket) complete with WSA_OPERATION_ABORTED (995).
// - WSAEventSelect: readiness of the socket records the network events and
//   sets the event. Readiness is noticed by the selecting thread's alertable
//   waits (the Winsock manager's thread waits on its events alertably). The
//   enabling rules follow Windows: FD_READ/FD_ACCEPT are recorded again after
//   recv/accept when more is waiting; FD_CONNECT and FD_CLOSE once.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "platform/cstring.h"
#include "platform/winerror.h"
#include "platform/wintypes.h"

// A distinct type, so that the Winsock forms of bind, send, recv ... never
// compete with the POSIX calls on plain descriptors.
enum class SOCKET : UINT_PTR {};
inline constexpr SOCKET INVALID_SOCKET = static_cast<SOCKET>(~static_cast<UINT_PTR>(0));
// The number of a socket, for log lines ("socket %d").
inline int SocketNumber(SOCKET s) { return static_cast<int>(static_cast<UINT_PTR>(s)); }
inline constexpr int SOCKET_ERROR = -1;
using WSAEVENT = HANDLE;
using LPINT = int*;

// --- Winsock error codes ---
inline constexpr int WSA_INVALID_HANDLE = 6;
inline constexpr int WSA_NOT_ENOUGH_MEMORY = 8;
inline constexpr int WSA_INVALID_PARAMETER = 87;
inline constexpr int WSA_OPERATION_ABORTED = 995;
inline constexpr int WSA_IO_INCOMPLETE = 996;
inline constexpr int WSA_IO_PENDING = 997;
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEPFNOSUPPORT = 10046;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETOOMANYREFS = 10059;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAELOOP = 10062;
inline constexpr int WSAENAMETOOLONG = 10063;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAEDISCON = 10101;
inline constexpr int WSATYPE_NOT_FOUND = 10109;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

// Winsock's WSAENOBUFS and friends as the thread's last error.
int WSAGetLastError();
void WSASetLastError(int error);

// The one mapping from errno to Winsock codes (unknown values: WSAEINVAL).
int WSAErrorFromErrno(int err);
// The Winsock code of a getaddrinfo/getnameinfo result (EAI_...); 0 stays 0.
int WSAErrorFromGai(int gaiError);
// The English text of a Winsock code ("No connection could be made because
// the target machine actively refused it."), or of any other Win32 code the
// platform knows; empty when unknown.
CString WSAErrorText(int error);

// --- start-up and providers ---
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};
using LPWSADATA = WSADATA*;

// Grants 2.2 for any request of 2.2 or above; WSAVERNOTSUPPORTED below 2.0.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();

inline constexpr DWORD XP1_CONNECTIONLESS = 0x00000001;
inline constexpr DWORD XP1_GUARANTEED_DELIVERY = 0x00000002;
inline constexpr DWORD XP1_GUARANTEED_ORDER = 0x00000004;
inline constexpr DWORD XP1_SUPPORT_BROADCAST = 0x00000200;
inline constexpr DWORD XP1_SUPPORT_MULTIPOINT = 0x00000400;

struct WSAPROTOCOL_INFOW {
    DWORD dwServiceFlags1;
    int iAddressFamily;
    int iSocketType;
    int iProtocol;
    wchar_t szProtocol[256];
};
using LPWSAPROTOCOL_INFOW = WSAPROTOCOL_INFOW*;

// The IPv4 providers the kernel offers (TCP; UDP with broadcast and
// multipoint). `protocols` (0-terminated) filters by protocol number. Returns
// the count, or SOCKET_ERROR with WSAENOBUFS and the size needed in *length.
int WSAEnumProtocolsW(const int* protocols, LPWSAPROTOCOL_INFOW buffer, LPDWORD length);

// --- sockets ---
inline constexpr DWORD WSA_FLAG_OVERLAPPED = 0x01;
inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;

// Any address family, type and protocol Linux knows; the socket is overlapped
// whatever the flags say.
SOCKET WSASocketW(int af, int type, int protocol, LPWSAPROTOCOL_INFOW info, unsigned group, DWORD flags);
// Cancels every pending transfer (995, on their threads), forgets the event
// selection and closes the descriptor.
int closesocket(SOCKET s);
// Only FIONBIO: nonzero makes the plain calls non-blocking.
int ioctlsocket(SOCKET s, long command, ULONG* argument);

// The plain calls with Winsock errors. They take a SOCKET (the descriptor's
// own int forms stay the POSIX calls).
int bind(SOCKET s, const sockaddr* name, int length);
int listen(SOCKET s, int backlog);
// Non-blocking sockets: SOCKET_ERROR with WSAEWOULDBLOCK while the connect is
// under way; on an event-selected socket always so, its outcome (also an
// immediate one) coming only as FD_CONNECT. Blocking: waits for the outcome.
int connect(SOCKET s, const sockaddr* name, int length);
int WSAConnect(SOCKET s, const sockaddr* name, int length, void* callerData, void* calleeData, void* sqos,
               void* gqos);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
using LPCONDITIONPROC = int (*)(void*, void*, void*, void*, void*, void*, unsigned*, DWORD_PTR);
// The condition function is not supported (pass null).
SOCKET WSAAccept(SOCKET s, sockaddr* address, LPINT length, LPCONDITIONPROC condition, DWORD_PTR callbackData);
// A listening socket is refused (WSAENOTCONN), as by Winsock.
int shutdown(SOCKET s, int how);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int getsockopt(SOCKET s, int level, int name, char* value, int* length);
int getsockname(SOCKET s, sockaddr* name, int* length);
int getpeername(SOCKET s, sockaddr* name, int* length);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int sendto(SOCKET s, const char* buffer, int length, int flags, const sockaddr* to, int toLength);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromLength);

// --- overlapped transfers ---
struct WSABUF {
    ULONG len;
    char* buf;
};
using LPWSABUF = WSABUF*;

struct WSAOVERLAPPED {
    ULONG_PTR Internal;      // the completion's error
    ULONG_PTR InternalHigh;  // the completion's byte count
    DWORD Offset;
    DWORD OffsetHigh;
    WSAEVENT hEvent;  // set at completion when not null
};
using LPWSAOVERLAPPED = WSAOVERLAPPED*;
using LPWSAOVERLAPPED_COMPLETION_ROUTINE = void (*)(DWORD error, DWORD transferred, LPWSAOVERLAPPED overlapped,
                                                    DWORD flags);

// With an overlapped block: 0 when the transfer finished at once, else
// SOCKET_ERROR with WSA_IO_PENDING, or with the error when it could not start
// (no completion then). The completion routine (may be null: only the
// block's fields and event are set) runs as an APC on the calling thread.
// Without an overlapped block: a plain transfer. An overlapped zero-byte
// receive on a stream completes when bytes can be read, a zero-byte send
// when the socket can take bytes again.
int WSARecv(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD received, LPDWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSASend(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent, DWORD flags, LPWSAOVERLAPPED overlapped,
            LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
// `from` and `fromLength` must stay valid until the completion.
int WSARecvFrom(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD received, LPDWORD flags, sockaddr* from,
                LPINT fromLength, LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSASendTo(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent, DWORD flags, const sockaddr* to, int toLength,
              LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);

// Hands the bytes to a stream socket at once, as far as it takes them,
// never waiting and never queuing: 0 with the count in *sent (maybe fewer
// than given), or SOCKET_ERROR with WSAEWOULDBLOCK when it takes none or an
// overlapped send of the socket with bytes is still pending (the bytes would
// overtake it), else with the socket's error. The caller keeps other sends of the
// socket from starting and the socket from closing until it returns.
int WSASendNow(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent);

// Cancels the pending transfers that the calling thread issued on the
// socket: each completes with 995 as an APC on its thread. FALSE with
// ERROR_INVALID_HANDLE for an unknown socket.
BOOL CancelIo(SOCKET s);
// Cancels one transfer (null: every transfer of the socket), whoever issued
// it. FALSE with ERROR_NOT_FOUND when nothing was pending.
BOOL CancelIoEx(SOCKET s, LPWSAOVERLAPPED overlapped);
// The number of transfers of the socket still pending (diagnostics, tests).
int WSAPendingTransfers(SOCKET s);

// --- network events ---
inline constexpr LONG FD_READ = 0x01;
inline constexpr LONG FD_WRITE = 0x02;
inline constexpr LONG FD_OOB = 0x04;
inline constexpr LONG FD_ACCEPT = 0x08;
inline constexpr LONG FD_CONNECT = 0x10;
inline constexpr LONG FD_CLOSE = 0x20;
inline constexpr int FD_READ_BIT = 0;
inline constexpr int FD_WRITE_BIT = 1;
inline constexpr int FD_OOB_BIT = 2;
inline constexpr int FD_ACCEPT_BIT = 3;
inline constexpr int FD_CONNECT_BIT = 4;
inline constexpr int FD_CLOSE_BIT = 5;
inline constexpr int FD_MAX_EVENTS = 10;

struct WSANETWORKEVENTS {
    LONG lNetworkEvents;
    int iErrorCode[FD_MAX_EVENTS];
};
using LPWSANETWORKEVENTS = WSANETWORKEVENTS*;

// A null event or an empty mask cancels the selection. The socket becomes
// non-blocking. Conditions already true are recorded at once.
int WSAEventSelect(SOCKET s, WSAEVENT event, LONG networkEvents);
// Hands out and clears the recorded events; resets `event` when given.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS networkEvents);

// --- addresses ---
// "a.b.c.d" (or a shorter form inet_addr takes) with an optional ":port"
// (AF_INET only); WSAEINVAL otherwise,
// WSAEFAULT when *length is below 16.
int WSAStringToAddressW(LPWSTR text, int family, LPWSAPROTOCOL_INFOW info, sockaddr* address, LPINT length);
// "a.b.c.d:port" (":port" left out for port 0). *length: the buffer's size in
// characters on entry, the characters written with the terminator on exit;
// too small: SOCKET_ERROR with WSAEFAULT and the size needed in *length.
int WSAAddressToStringW(sockaddr* address, DWORD addressLength, LPWSAPROTOCOL_INFOW info, LPWSTR text,
                        LPDWORD length);

struct ADDRINFOW {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    wchar_t* ai_canonname;
    sockaddr* ai_addr;
    ADDRINFOW* ai_next;
};
using PADDRINFOW = ADDRINFOW*;
// getaddrinfo with wide texts; the result is a Winsock code. An empty service
// counts as none.
int GetAddrInfoW(const wchar_t* node, const wchar_t* service, const ADDRINFOW* hints, PADDRINFOW* result);
void FreeAddrInfoW(PADDRINFOW info);

namespace netlink {

// The calling thread's socket reactor: made on first use, its epoll
// descriptor polled by the thread's alertable waits. A thread that waits on
// sockets (the Winsock manager) calls it before its first wait.
void EnsureSocketReactor();

}  // namespace netlink
