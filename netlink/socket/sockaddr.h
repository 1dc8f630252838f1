#pragma once
// CSockAddr: the IPv4 address and port of the socket library. Held as text
// (a dotted address or a host name, and a port) until the sockaddr form is
// first needed; then resolved once and kept resolved. Every operation holds
// the object's own (re-entrant) lock, so one address may be shared between
// threads. There is no IPv6 form.
//
// Also the stateless helpers SOCKADDRToString, QorReadSockAddr /
// QorWriteSockAddr (ini sections with the keys "Address" and "Port") and
// GetIPV4SOCKADDR / GetIPV4AddressPortString.
#include <array>

#include "baselib/runtime/referencecount.h"
#include "platform/net/winsock.h"
#include "platform/cstring.h"
#include "platform/sync.h"

class CSockAddr : public CReferenceCount
{
public:
    CSockAddr();
    // One text: a host alone, or a host, a colon and a decimal port. An empty
    // text or one with two or more colons gives an empty address.
    explicit CSockAddr(const wchar_t* text);
    explicit CSockAddr(const char* text);
    CSockAddr(const wchar_t* host, unsigned short port);
    CSockAddr(const char* host, unsigned short port);
    CSockAddr(const CSockAddr& other);
    CSockAddr(CSockAddr&& other) noexcept;
    CSockAddr& operator=(const CSockAddr& other);
    CSockAddr& operator=(CSockAddr&& other) noexcept;
    ~CSockAddr() override;

    void Clear();
    void SetAddr(const sockaddr& address);
    void SetAddr(const char* host, unsigned short port);
    void SetAddr(const wchar_t* host, unsigned short port);
    void SetIP(const wchar_t* host);
    void SetCStringIP(CString host);
    void SetPort(unsigned short port);

    // The resolved form (resolving first); 16 zero bytes when it cannot be
    // resolved.
    sockaddr GetAddr() const;
    operator sockaddr() const { return GetAddr(); }
    CString GetIP() const;
    unsigned short GetPort() const;
    CString GetHostName();
    // "a.b.c.d:port"; empty when it cannot be resolved.
    operator CString() const;

    BOOL IsValid();
    BOOL IsAny();
    BOOL IsLocalHost();
    // Whether the address is held resolved (no look-up happens).
    BOOL IsResolved() const;

    BOOL operator==(const CSockAddr& other) const;
    BOOL operator!=(const CSockAddr& other) const { return !(*this == other); }

    CString GetNetworkAddress(const CString& mask);
    CString GetBroadcastAddress(const CString& mask);

protected:
    BOOL BuildAddr() const;

private:
    struct TextForm {
        char* host;
        unsigned short port;
    };
    union Storage {
        TextForm text;
        sockaddr addr;
    };
    static_assert(sizeof(Storage) == 16, "an address is 16 bytes");

    void ParseText(const CString& text);
    void ClearLocked();
    void CopyFrom(const CSockAddr& other);
    void MoveFrom(CSockAddr& other);

    // Resolution is a cache: const getters store the resolved form.
    mutable BOOL m_bText = TRUE;
    mutable Storage m_addr{};
    mutable CCriticalSection m_lock;
};

// The text of a 16-byte IPv4 sockaddr ("a.b.c.d:port"), or an empty string.
CString SOCKADDRToString(const sockaddr* address);

// The keys of an address in an ini section.
extern const CString QOR_SOCKADDR_KEY_ADDRESS;  // "Address"
extern const CString QOR_SOCKADDR_KEY_PORT;     // "Port"

BOOL QorReadSockAddr(const CString& iniFile, const CString& section, CSockAddr& address);
BOOL QorWriteSockAddr(const CString& iniFile, const CString& section, const CSockAddr& address);

// 0 or a Winsock error code (11001 when the node is empty or has no IPv4
// address).
int GetIPV4SOCKADDR(const wchar_t* node, const wchar_t* service, sockaddr_in& address);
int GetIPV4SOCKADDR(const wchar_t* node, unsigned short port, sockaddr_in& address);
// "node:service", split at the last colon.
int GetIPV4SOCKADDR(const wchar_t* nodeAndService, sockaddr_in& address);
int GetIPV4AddressPortString(const sockaddr_in& address, std::array<wchar_t, 22>& text, unsigned int* length);
