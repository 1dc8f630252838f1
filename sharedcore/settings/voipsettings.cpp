#include "sharedcore/settings/voipsettings.h"

#include <memory>

namespace {

using Interface = CRegistrarServerSettings::InterfaceData;

boost::intrusive_ptr<CSockAddr> Own(const boost::intrusive_ptr<CSockAddr>& from)
{
    return from ? boost::intrusive_ptr<CSockAddr>(new CSockAddr(*from)) : nullptr;
}

bool SameAddress(const CSockAddr& a, const CSockAddr& b)
{
    return a.GetPort() == b.GetPort() && a.GetIP().Compare(b.GetIP().GetString()) == 0;
}

}  // namespace

Interface& Interface::operator=(const InterfaceData& o)
{
    if (this != &o) {
        m_address = Own(o.m_address);
        m_redirect = Own(o.m_redirect);
        m_bSelected = o.m_bSelected;
    }
    return *this;
}

CSockAddr Interface::GetAddress() const
{
    return m_address ? CSockAddr(*m_address) : CSockAddr();
}

void Interface::SetAddress(const CSockAddr& address)
{
    if (m_address)
        *m_address = address;
    else
        m_address = new CSockAddr(address);
}

CSockAddr Interface::GetRedirectAddress() const
{
    return m_redirect ? CSockAddr(*m_redirect) : CSockAddr();
}

void Interface::SetRedirectAddress(const CSockAddr& address)
{
    if (m_redirect)
        *m_redirect = address;
    else
        m_redirect = new CSockAddr(address);
}

bool CRegistrarServerSettings::operator==(const CRegistrarServerSettings& o) const
{
    if (m_logLevel != o.m_logLevel || m_nExpireInterval != o.m_nExpireInterval || m_nFurther != o.m_nFurther ||
        m_strFurther1.Compare(o.m_strFurther1.GetString()) != 0 ||
        m_strFurther2.Compare(o.m_strFurther2.GetString()) != 0 ||
        m_strFurther3.Compare(o.m_strFurther3.GetString()) != 0 || m_bUseRegistrar != o.m_bUseRegistrar ||
        m_interfaces.size() != o.m_interfaces.size())
        return false;
    for (const Interface& mine : m_interfaces) {
        const CSockAddr address = mine.GetAddress();
        const Interface* theirs = nullptr;
        for (const Interface& candidate : o.m_interfaces) {
            if (candidate.GetAddress().GetIP().Compare(address.GetIP().GetString()) == 0) {
                theirs = &candidate;
                break;
            }
        }
        if (theirs == nullptr || theirs->GetAddress().GetPort() != address.GetPort() ||
            theirs->m_bSelected != mine.m_bSelected || theirs->HasRedirectAddress() != mine.HasRedirectAddress())
            return false;
        if (mine.HasRedirectAddress() && !SameAddress(*mine.m_redirect, *theirs->m_redirect))
            return false;
    }
    return true;
}

bool CRegistrarServerSettings::AreInterfaceEnabled() const
{
    for (const Interface& i : m_interfaces)
        if (i.m_bSelected)
            return true;
    return false;
}

CString CRegistrarServerSettings::LogLevelToString(LOG_LEVELS level)
{
    switch (level) {
    case LOG_LEVELS_FATAL: return L"(0)Fatal errors";
    case LOG_LEVELS_CRITICAL: return L"(1)Critical errors";
    case LOG_LEVELS_NON_CRITICAL: return L"(2)Non-Critical errors";
    case LOG_LEVELS_WARNINGS: return L"(3)Warnings";
    case LOG_LEVELS_SIGNALING: return L"(5)Signaling protocol actions";
    case LOG_LEVELS_MEDIA: return L"(7)Media protocol actions";
    case LOG_LEVELS_FUNCTIONS: return L"(9)Entering/Exiting functions";
    }
    return L"Unknown";
}

// ---- serializers

CQorSockAddrSerializator::CQorSockAddrSerializator()
{
    Register(MakeSerializatorSetGetNoDB<CString, CSockAddr>(
        0, "Address", [](CSockAddr& a, const CString& ip) { a.SetCStringIP(ip); },
        [](const CSockAddr& a) { return a.GetIP(); }));
    Register(MakeSerializatorSetGetNoDB<unsigned short, CSockAddr>(
        0, "Port", [](CSockAddr& a, unsigned short port) { a.SetPort(port); },
        [](const CSockAddr& a) { return a.GetPort(); }));
}

CQorRegistrarInterfaceDataSerializator::CQorRegistrarInterfaceDataSerializator()
{
    Register(MakeSerializatorSetGetNoDB<int, Interface>(
        0, "IsSelected", [](Interface& i, int v) { i.m_bSelected = v; },
        [](const Interface& i) { return i.m_bSelected; }));
    Register(MakeSerializatorSetGetContainer<CSockAddr, Interface>(
        0, "Address", [](Interface& i, const CSockAddr& a) { i.SetAddress(a); },
        [](const Interface& i) { return i.GetAddress(); }, std::make_shared<const CQorSockAddrSerializator>()));
    Register(MakeSerializatorSetGetContainer<CSockAddr, Interface>(
        0, "RedirectAddress", [](Interface& i, const CSockAddr& a) { i.SetRedirectAddress(a); },
        [](const Interface& i) { return i.GetRedirectAddress(); }, std::make_shared<const CQorSockAddrSerializator>()));
}

CQorRegistrarSettingsSerializator::CQorRegistrarSettingsSerializator()
{
    Register(MakeSerializatorSetGetNoDB<int, CRegistrarServerSettings>(
        0, "LogLevel", [](CRegistrarServerSettings& s, int v) { s.m_logLevel = static_cast<LOG_LEVELS>(v); },
        [](const CRegistrarServerSettings& s) { return static_cast<int>(s.m_logLevel); }));
    Register(MakeSerializatorSetGetNoDB<int, CRegistrarServerSettings>(
        0, "ExpireInterval", [](CRegistrarServerSettings& s, int v) { s.m_nExpireInterval = v; },
        [](const CRegistrarServerSettings& s) { return s.m_nExpireInterval; }));
    Register(MakeSerializatorSetGetNoDB<int, CRegistrarServerSettings>(
        0, "UseRegistrar", [](CRegistrarServerSettings& s, int v) { s.m_bUseRegistrar = v; },
        [](const CRegistrarServerSettings& s) { return s.m_bUseRegistrar; }));
    Register(std::make_shared<CQorArraySerializatorMember<Interface, CRegistrarServerSettings, std::vector<Interface>>>(
        0, "Interfaces", std::wstring(), std::wstring(), &CRegistrarServerSettings::m_interfaces,
        &CQorRegistrarInterfaceDataSerializator::g_Serializator));
}

CQorFailoverVoipSerializator::CQorFailoverVoipSerializator()
{
    Register(MakeSerializatorMemberContainer<CRegistrarServerSettings, CSystemSettingsVoIP>(
        0, "Registrar", std::wstring(), std::wstring(), &CSystemSettingsVoIP::m_registrar,
        std::make_shared<const CQorRegistrarSettingsSerializator>()));
}

// Built at library load, in dependency order within this unit.
const CQorRegistrarInterfaceDataSerializator CQorRegistrarInterfaceDataSerializator::g_Serializator;
const CQorRegistrarSettingsSerializator CQorRegistrarSettingsSerializator::g_Serializator;
const CQorFailoverVoipSerializator CQorFailoverVoipSerializator::g_Serializator;
