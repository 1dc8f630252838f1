#include "sharedcore/framework/zunserverdesc.h"

#include <arpa/inet.h>

#include <cwchar>

#include "baselib/runtime/seexception.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "platform/archive.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

template <class F>
CQorError Guarded(F body)
{
    try {
        return body();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

CQorError UnknownVersion(int version)
{
    CString text;
    text.Format(L"Unknown serialize version %d", version);
    return CQorError(text);
}

// A whole decimal number within [low, high].
bool ToInt(const CString& text, long long low, long long high, int& out)
{
    if (text.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.GetString(), &end, 10);
    if (end == nullptr || *end != 0 || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

CString Number(long long value)
{
    CString text;
    text.Format(L"%lld", value);
    return text;
}

}  // namespace

// ---- T_NetInterfData / T_NetInterf

CQorError T_NetInterfData::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(1) << static_cast<int>(Type) << IP << static_cast<int>(Port) << MulticastAddress
               << static_cast<int>(BroadcastPort) << TTL;
            return CQorError();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 1)
            return UnknownVersion(version);
        T_NetInterfData read;
        int type = 0, port = 0, broadcastPort = 0;
        ar >> type >> read.IP >> port >> read.MulticastAddress >> broadcastPort >> read.TTL;
        read.Type = static_cast<NET_INTERFACE_TYPE>(type);
        read.Port = static_cast<WORD>(port & 0xFFFF);
        read.BroadcastPort = static_cast<WORD>(broadcastPort & 0xFFFF);
        *this = read;
        return CQorError();
    });
}

CQorError T_NetInterf::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(1) << Active;
            return Data.SerializeQor(ar);
        }
        BYTE version = 0;
        ar >> version;
        if (version != 1)
            return UnknownVersion(version);
        T_NetInterf read;
        ar >> read.Active;
        CQorError error = read.Data.SerializeQor(ar);
        if (error.IsSuccess())
            *this = read;
        return error;
    });
}

void T_NetInterf::InitFromIP(const CString& ip, int port, int active)
{
    Active = active;
    Data.IP = ip;
    Data.Type = NET_INTERFACE_MULTICAST;
    Data.Port = static_cast<WORD>(port == 0 ? ZUN_DEFAULT_SERVER_PORT : port);
    Data.BroadcastPort = static_cast<WORD>(ZUN_DEFAULT_BROADCAST_PORT);
    Data.TTL = 4;
    Data.MulticastAddress = DEFAULT_MULTICAST_GROUP[0];
}

void T_NetInterf::InitFromIP(const sockaddr_in& address, int active)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    InitFromIP(CString(CStringA(text)), ntohs(address.sin_port), active);
}

// ---- T_ZunServer_Desc

int T_ZunServer_Desc::GetCountActive() const
{
    int count = 0;
    for (const auto& i : m_interfaces)
        count += i.Active != 0 && i.Data.IsAddrValid();
    return count;
}

BOOL T_ZunServer_Desc::GetConfig(const CString& ip, WORD port, T_NetInterf& out) const
{
    for (const auto& i : m_interfaces) {
        if (i.Data.IP == ip && i.Data.Port == port) {
            out = i;
            return TRUE;
        }
    }
    return FALSE;
}

void T_ZunServer_Desc::AddConfig(const T_NetInterf& netInterface)
{
    for (auto& i : m_interfaces) {
        if (i.Data.IP == netInterface.Data.IP && i.Data.Port == netInterface.Data.Port) {
            i = netInterface;
            return;
        }
    }
    m_interfaces.push_back(netInterface);
}

void T_ZunServer_Desc::AddConfig(const T_NetInterfArray& interfaces)
{
    const T_NetInterfArray copy = interfaces;
    for (const auto& i : copy)
        AddConfig(i);
}

void T_ZunServer_Desc::Clear()
{
    m_name.Empty();
    m_interfaces.clear();
}

bool operator==(const T_ZunServer_Desc& a, const T_ZunServer_Desc& b)
{
    if (a.m_name != b.m_name || a.m_interfaces.size() != b.m_interfaces.size())
        return false;
    for (const auto& left : a.m_interfaces) {
        bool found = false;
        for (const auto& right : b.m_interfaces)
            found = found || left == right;
        if (!found)
            return false;
    }
    return true;
}

// ---- T_ZunServer

void T_ZunServer::Clear()
{
    m_desc.Clear();
    m_failoverState = FAILOVER_STATE_DISABLED;
    m_cluster.Empty();
    m_lastHeard = 0;
}

CString T_ZunServer::FormatAsString() const
{
    const CString& sep1 = GetSeparator1W();
    const CString& sep2 = GetSeparator2W();
    const CString& sep3 = GetSeparator3W();
    CString interfaces;
    for (std::size_t k = 0; k < m_desc.m_interfaces.size(); ++k) {
        const T_NetInterf& i = m_desc.m_interfaces[k];
        if (k > 0)
            interfaces += sep3;
        interfaces += Number(i.Active) + sep2 + Number(i.Data.Type) + sep2 + CUtils::ShellEncodeNETMSG(i.Data.IP) +
                      sep2 + Number(i.Data.Port) + sep2 + CUtils::ShellEncodeNETMSG(i.Data.MulticastAddress) +
                      sep2 + Number(i.Data.BroadcastPort) + sep2 + Number(i.Data.TTL);
    }
    return CUtils::ShellEncodeNETMSG(m_desc.m_name) + sep1 + Number(m_failoverState) + sep1 +
           CUtils::ShellEncodeNETMSG(m_cluster) + sep1 + interfaces;
}

BOOL T_ZunServer::ParseFromString(const CString& text)
{
    const std::vector<CString> fields = qor::SplitString(text, GetSeparator1W());
    if (fields.size() != 4)
        return FALSE;
    T_ZunServer read;
    read.m_desc.m_name = CUtils::ShellDecodeNETMSG(fields[0]);
    if (!ToInt(fields[1], -2147483647LL - 1, 2147483647LL, read.m_failoverState))
        return FALSE;
    read.m_cluster = CUtils::ShellDecodeNETMSG(fields[2]);
    if (!fields[3].IsEmpty()) {
        for (const CString& item : qor::SplitString(fields[3], GetSeparator3W())) {
            const std::vector<CString> parts = qor::SplitString(item, GetSeparator2W());
            if (parts.size() != 7)
                return FALSE;
            T_NetInterf i;
            int type = 0, port = 0, broadcastPort = 0;
            if (!ToInt(parts[0], -2147483647LL - 1, 2147483647LL, i.Active) ||
                !ToInt(parts[1], -2147483647LL - 1, 2147483647LL, type) || !ToInt(parts[3], 0, 65535, port) ||
                !ToInt(parts[5], 0, 65535, broadcastPort) || !ToInt(parts[6], -2147483647LL - 1, 2147483647LL, i.Data.TTL))
                return FALSE;
            i.Data.Type = static_cast<NET_INTERFACE_TYPE>(type);
            i.Data.IP = CUtils::ShellDecodeNETMSG(parts[2]);
            i.Data.MulticastAddress = CUtils::ShellDecodeNETMSG(parts[4]);
            i.Data.Port = static_cast<WORD>(port);
            i.Data.BroadcastPort = static_cast<WORD>(broadcastPort);
            read.m_desc.m_interfaces.push_back(i);
        }
    }
    read.m_lastHeard = m_lastHeard;
    *this = read;
    return TRUE;
}
