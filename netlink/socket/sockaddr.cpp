#include "netlink/socket/sockaddr.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "baselib/sysinfo/utils.h"
#include "netlink/socket/wsamanager.h"
#include "platform/ini.h"
#include "platform/textconv.h"

const CString QOR_SOCKADDR_KEY_ADDRESS(L"Address");
const CString QOR_SOCKADDR_KEY_PORT(L"Port");

namespace {

constexpr int kMaxHost = 1025;  // NI_MAXHOST

void LogError(const wchar_t* source, const CString& message)
{
    if (boost::intrusive_ptr<CWSAManager> manager = CWSAManager::GetInstanceIfCreated())
        manager->LogDirect(CString(source), CString(), 4, message);
}

char* DuplicateHost(const char* host)
{
    const char* text = host ? host : "";
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

std::string ToAnsi(const wchar_t* text)
{
    return text ? platform::WideToCodePage(text, CP_ACP) : std::string();
}

CString FromAnsi(const char* text)
{
    return text ? CString(platform::CodePageToWide(text, CP_ACP).c_str()) : CString();
}

// What inet_addr accepts as an address (dotted, also the short and
// hexadecimal forms), without the trailing text that glibc lets through.
// "255.255.255.255" is not taken, as inet_addr reports it as INADDR_NONE.
bool IsDottedAddress(const char* text)
{
    if (!text || !*text)
        return false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        const bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'x' || c == 'X' || (c >= 'a' && c <= 'f') ||
                        (c >= 'A' && c <= 'F');
        if (!ok)
            return false;
    }
    in_addr in{};
    if (::inet_aton(text, &in) == 0)
        return false;
    return in.s_addr != INADDR_NONE;
}

// _wtoi: leading blanks, a sign, the digits that follow; 0 without digits.
int WToI(const CString& text)
{
    const wchar_t* p = text.GetString();
    while (*p == L' ' || *p == L'\t' || *p == L'\n' || *p == L'\r' || *p == L'\v' || *p == L'\f')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    long long value = 0;
    while (*p >= L'0' && *p <= L'9') {
        value = value * 10 + (*p++ - L'0');
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

sockaddr MakeIPv4(in_addr_t address, unsigned short port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = address;
    sockaddr result{};
    std::memcpy(&result, &in, sizeof(in));
    return result;
}

CString NumericHost(const sockaddr& address, const wchar_t* source)
{
    char host[kMaxHost] = {};
    int r = ::getnameinfo(&address, sizeof(sockaddr_in), host, sizeof(host), nullptr, 0, NI_NUMERICHOST);
    if (r != 0) {
        const int error = WSAErrorFromGai(r);
        CString message;
        message.Format(L"getnameinfo with error %d - '%s'", error, WSAErrorText(error).GetString());
        LogError(source, message);
        return CString();
    }
    return FromAnsi(host);
}

// Reads four decimal numbers "%d.%d.%d.%d" from the start of the text.
bool ReadQuad(const CString& text, int parts[4])
{
    return std::swscanf(text.GetString(), L"%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) == 4;
}

}  // namespace

// --- construction ---

CSockAddr::CSockAddr() = default;

CSockAddr::CSockAddr(const wchar_t* text) { ParseText(CString(text)); }

CSockAddr::CSockAddr(const char* text) { ParseText(FromAnsi(text)); }

CSockAddr::CSockAddr(const wchar_t* host, unsigned short port) { SetAddr(host, port); }

CSockAddr::CSockAddr(const char* host, unsigned short port) { SetAddr(host, port); }

CSockAddr::CSockAddr(const CSockAddr& other) : CReferenceCount() { CopyFrom(other); }

CSockAddr::CSockAddr(CSockAddr&& other) noexcept : CReferenceCount() { MoveFrom(other); }

CSockAddr& CSockAddr::operator=(const CSockAddr& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CSockAddr& CSockAddr::operator=(CSockAddr&& other) noexcept
{
    if (this != &other)
        MoveFrom(other);
    return *this;
}

CSockAddr::~CSockAddr() { ClearLocked(); }

void CSockAddr::ParseText(const CString& text)
{
    CStringArray parts;
    const int count = CUtils::SplitString(text, CString(L":"), parts, FALSE);
    if (count == 1)
        SetAddr(parts[0].GetString(), 0);
    else if (count == 2)
        SetAddr(parts[0].GetString(), static_cast<unsigned short>(WToI(parts[1])));
}

void CSockAddr::CopyFrom(const CSockAddr& other)
{
    // Both locks, in address order, so that two threads copying two
    // addresses into each other cannot deadlock.
    CCriticalSection* first = &m_lock;
    CCriticalSection* second = &other.m_lock;
    if (second < first)
        std::swap(first, second);
    CSingleLock lockFirst(first, TRUE);
    CSingleLock lockSecond(second, TRUE);
    ClearLocked();
    if (other.m_bText) {
        m_bText = TRUE;
        m_addr.text.host = other.m_addr.text.host ? DuplicateHost(other.m_addr.text.host) : nullptr;
        m_addr.text.port = other.m_addr.text.port;
    } else {
        m_bText = FALSE;
        m_addr.addr = other.m_addr.addr;
    }
}

void CSockAddr::MoveFrom(CSockAddr& other)
{
    CCriticalSection* first = &m_lock;
    CCriticalSection* second = &other.m_lock;
    if (second < first)
        std::swap(first, second);
    CSingleLock lockFirst(first, TRUE);
    CSingleLock lockSecond(second, TRUE);
    ClearLocked();
    if (other.m_bText) {
        m_bText = TRUE;
        m_addr.text = other.m_addr.text;
        other.m_addr.text.host = nullptr;
        other.m_addr.text.port = 0;
    } else {
        m_bText = FALSE;
        m_addr.addr = other.m_addr.addr;
        std::memset(&other.m_addr.addr, 0, sizeof(other.m_addr.addr));
    }
}

void CSockAddr::ClearLocked()
{
    if (m_bText)
        delete[] m_addr.text.host;
    m_bText = TRUE;
    std::memset(&m_addr, 0, sizeof(m_addr));
}

void CSockAddr::Clear()
{
    CSingleLock lock(&m_lock, TRUE);
    ClearLocked();
}

void CSockAddr::SetAddr(const sockaddr& address)
{
    CSingleLock lock(&m_lock, TRUE);
    if (&address == &m_addr.addr)
        return;
    const sockaddr copy = address;
    ClearLocked();
    m_bText = FALSE;
    m_addr.addr = copy;
}

void CSockAddr::SetAddr(const char* host, unsigned short port)
{
    CSingleLock lock(&m_lock, TRUE);
    // The host may be our own text (SetPort passes GetIP's copy, but be safe).
    char* copy = DuplicateHost(host);
    ClearLocked();
    m_bText = TRUE;
    m_addr.text.host = copy;
    m_addr.text.port = port;
}

void CSockAddr::SetAddr(const wchar_t* host, unsigned short port)
{
    const std::string narrow = ToAnsi(host);
    SetAddr(narrow.c_str(), port);
}

void CSockAddr::SetIP(const wchar_t* host)
{
    CSingleLock lock(&m_lock, TRUE);
    SetAddr(host, GetPort());
}

void CSockAddr::SetCStringIP(CString host) { SetIP(host.GetString()); }

void CSockAddr::SetPort(unsigned short port)
{
    CSingleLock lock(&m_lock, TRUE);
    const CString ip = GetIP();
    SetAddr(ip.GetString(), port);
}

// --- resolution ---

BOOL CSockAddr::BuildAddr() const
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_bText)
        return TRUE;
    if (!m_addr.text.host || !*m_addr.text.host)
        return FALSE;
    std::string host = m_addr.text.host;
    const unsigned short port = m_addr.text.port;
    if (!IsDottedAddress(host.c_str())) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        const int r = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (r != 0 || !found) {
            const int error = r != 0 ? WSAErrorFromGai(r) : WSAHOST_NOT_FOUND;
            CString message;
            message.Format(L"gethostbyname(%s) failed with error %d - '%s'", FromAnsi(host.c_str()).GetString(),
                           error, WSAErrorText(error).GetString());
            LogError(L"CSockAddr::BuildAddr", message);
            if (found)
                ::freeaddrinfo(found);
            return FALSE;
        }
        sockaddr_in first{};
        std::memcpy(&first, found->ai_addr, sizeof(first));
        ::freeaddrinfo(found);
        char dotted[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &first.sin_addr, dotted, sizeof(dotted));
        host = dotted;
    }
    sockaddr resolved{};
    if (host == "255.255.255.255") {
        resolved = MakeIPv4(INADDR_BROADCAST, port);
    } else if (host == "0.0.0.0") {
        resolved = MakeIPv4(INADDR_ANY, port);
    } else {
        std::wstring text(host.begin(), host.end());
        if (port != 0)
            text += L":" + std::to_wstring(port);
        int length = sizeof(sockaddr);
        if (::WSAStringToAddressW(text.data(), AF_INET, nullptr, &resolved, &length) != 0) {
            const int error = WSAGetLastError();
            CString message;
            message.Format(L"WSAStringToAddress failed with error %d - '%s'", error, WSAErrorText(error).GetString());
            LogError(L"CSockAddr::BuildAddr", message);
            return FALSE;
        }
    }
    const_cast<CSockAddr*>(this)->SetAddr(resolved);
    return TRUE;
}

sockaddr CSockAddr::GetAddr() const
{
    CSingleLock lock(&m_lock, TRUE);
    if (!BuildAddr())
        return sockaddr{};
    return m_addr.addr;
}

CString CSockAddr::GetIP() const
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bText) {
        if (!m_addr.text.host || !*m_addr.text.host)
            return CString();
        if (IsDottedAddress(m_addr.text.host))
            return FromAnsi(m_addr.text.host);
        if (!BuildAddr())
            return CString();
    }
    return NumericHost(m_addr.addr, L"CSockAddr::GetIP");
}

unsigned short CSockAddr::GetPort() const
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bText)
        return m_addr.text.port;
    sockaddr_in in{};
    std::memcpy(&in, &m_addr.addr, sizeof(in));
    return ntohs(in.sin_port);
}

CString CSockAddr::GetHostName()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_bText) {
        if (!m_addr.text.host || !*m_addr.text.host)
            return CString();
        if (!IsDottedAddress(m_addr.text.host))
            return FromAnsi(m_addr.text.host);
        if (!BuildAddr())
            return CString();
    }
    char host[kMaxHost] = {};
    const int r = ::getnameinfo(&m_addr.addr, sizeof(sockaddr_in), host, sizeof(host), nullptr, 0, 0);
    if (r != 0) {
        const int error = WSAErrorFromGai(r);
        CString message;
        message.Format(L"getnameinfo with error %d - '%s'", error, WSAErrorText(error).GetString());
        LogError(L"CSockAddr::GetHostName", message);
        return CString();
    }
    return FromAnsi(host);
}

CSockAddr::operator CString() const
{
    CSingleLock lock(&m_lock, TRUE);
    if (!BuildAddr())
        return CString();
    CString text = SOCKADDRToString(&m_addr.addr);
    return text.IsEmpty() ? CString(L"addr_error") : text;
}

BOOL CSockAddr::IsValid()
{
    CSingleLock lock(&m_lock, TRUE);
    BuildAddr();
    return m_bText ? FALSE : TRUE;
}

BOOL CSockAddr::IsAny() { return GetIP() == CString(L"0.0.0.0"); }

BOOL CSockAddr::IsLocalHost() { return GetIP() == CString(L"127.0.0.1"); }

BOOL CSockAddr::IsResolved() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_bText ? FALSE : TRUE;
}

BOOL CSockAddr::operator==(const CSockAddr& other) const
{
    if (this == &other)
        return TRUE;
    CCriticalSection* first = &m_lock;
    CCriticalSection* second = &other.m_lock;
    if (second < first)
        std::swap(first, second);
    CSingleLock lockFirst(first, TRUE);
    CSingleLock lockSecond(second, TRUE);
    if (m_bText && other.m_bText) {
        const bool emptyA = !m_addr.text.host || !*m_addr.text.host;
        const bool emptyB = !other.m_addr.text.host || !*other.m_addr.text.host;
        if (m_addr.text.port != other.m_addr.text.port)
            return FALSE;
        if (emptyA || emptyB)
            return emptyA && emptyB;
        return std::strcmp(m_addr.text.host, other.m_addr.text.host) == 0;
    }
    if (!m_bText && !other.m_bText) {
        const sockaddr a = GetAddr();
        const sockaddr b = other.GetAddr();
        return std::memcmp(&a, &b, sizeof(sockaddr)) == 0;
    }
    return static_cast<CString>(*this) == static_cast<CString>(other);
}

CString CSockAddr::GetNetworkAddress(const CString& mask)
{
    const CString text = static_cast<CString>(*this);
    int address[4];
    int bits[4];
    if (!ReadQuad(text, address) || !ReadQuad(mask, bits))
        return CString();
    CString result;
    result.Format(L"%d.%d.%d.%d", address[0] & bits[0], address[1] & bits[1], address[2] & bits[2],
                  address[3] & bits[3]);
    return result;
}

CString CSockAddr::GetBroadcastAddress(const CString& mask)
{
    const CString network = GetNetworkAddress(mask);
    if (network.IsEmpty())
        return network;
    int parts[4];
    int bits[4];
    if (!ReadQuad(network, parts) || !ReadQuad(mask, bits))
        return CString();
    CString result;
    result.Format(L"%d.%d.%d.%d", (255 - bits[0]) | parts[0], (255 - bits[1]) | parts[1], (255 - bits[2]) | parts[2],
                  (255 - bits[3]) | parts[3]);
    return result;
}

// --- free functions ---

CString SOCKADDRToString(const sockaddr* address)
{
    if (!address)
        return CString();
    sockaddr copy = *address;
    wchar_t text[22] = {};
    DWORD length = 22;
    if (::WSAAddressToStringW(&copy, sizeof(sockaddr), nullptr, text, &length) == 0)
        return CString(text);
    // The call has told the length it needs.
    std::wstring larger(std::max<DWORD>(length, 1), L'\0');
    if (::WSAAddressToStringW(&copy, sizeof(sockaddr), nullptr, larger.data(), &length) != 0)
        return CString();
    return CString(larger.c_str());
}

BOOL QorReadSockAddr(const CString& iniFile, const CString& section, CSockAddr& address)
{
    wchar_t text[MAX_PATH] = {};
    const CString current = address.GetIP();
    BOOL result = FALSE;
    const DWORD length = ::GetPrivateProfileStringW(section, QOR_SOCKADDR_KEY_ADDRESS, current, text, MAX_PATH, iniFile);
    if (length != 0) {
        address.SetIP(text);
        result = TRUE;
    }
    const int port = static_cast<int>(::GetPrivateProfileIntW(section, QOR_SOCKADDR_KEY_PORT, -1, iniFile));
    if (port <= 0)
        return FALSE;
    address.SetPort(static_cast<unsigned short>(port));
    return result;
}

BOOL QorWriteSockAddr(const CString& iniFile, const CString& section, const CSockAddr& address)
{
    CString port;
    port.Format(L"%d", static_cast<int>(address.GetPort()));
    const BOOL wroteAddress = ::WritePrivateProfileStringW(section, QOR_SOCKADDR_KEY_ADDRESS, address.GetIP(), iniFile);
    const BOOL wrotePort = ::WritePrivateProfileStringW(section, QOR_SOCKADDR_KEY_PORT, port, iniFile);
    return wroteAddress && wrotePort ? TRUE : FALSE;
}

int GetIPV4SOCKADDR(const wchar_t* node, const wchar_t* service, sockaddr_in& address)
{
    if (!node || !*node)
        return WSAHOST_NOT_FOUND;
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    PADDRINFOW found = nullptr;
    const int r = ::GetAddrInfoW(node, service, &hints, &found);
    if (r != 0)
        return r;
    int result = WSAHOST_NOT_FOUND;
    for (PADDRINFOW a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= sizeof(sockaddr_in)) {
            std::memcpy(&address, a->ai_addr, sizeof(sockaddr_in));
            result = 0;
            break;
        }
    }
    ::FreeAddrInfoW(found);
    return result;
}

int GetIPV4SOCKADDR(const wchar_t* node, unsigned short port, sockaddr_in& address)
{
    const std::wstring service = std::to_wstring(port);
    return GetIPV4SOCKADDR(node, service.c_str(), address);
}

int GetIPV4SOCKADDR(const wchar_t* nodeAndService, sockaddr_in& address)
{
    const std::wstring text = nodeAndService ? nodeAndService : L"";
    const size_t colon = text.rfind(L':');
    if (colon == std::wstring::npos)
        return GetIPV4SOCKADDR(text.c_str(), L"", address);
    const std::wstring node = text.substr(0, colon);
    const std::wstring service = text.substr(colon + 1);
    return GetIPV4SOCKADDR(node.c_str(), service.c_str(), address);
}

int GetIPV4AddressPortString(const sockaddr_in& address, std::array<wchar_t, 22>& text, unsigned int* length)
{
    sockaddr copy{};
    std::memcpy(&copy, &address, sizeof(sockaddr_in));
    DWORD written = static_cast<DWORD>(text.size());
    if (::WSAAddressToStringW(&copy, sizeof(sockaddr), nullptr, text.data(), &written) != 0)
        return WSAGetLastError();
    if (length)
        *length = written;
    return 0;
}
