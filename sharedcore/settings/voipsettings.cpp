#include "sharedcore/settings/voipsettings.h"

#include <cwchar>
#include <memory>

#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "platform/collections.h"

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

// ---- text form

CString CSystemSettingsVoIP::SaveToString() const
{
    const CString& s1 = GetSeparator1W();
    const CRegistrarServerSettings& r = m_registrar;
    CString interfaces;
    for (size_t i = 0; i < r.m_interfaces.size(); ++i) {
        const Interface& item = r.m_interfaces[i];
        CString piece;
        piece.Format(L"%s%s%s%s%d", item.HasAddress() ? static_cast<CString>(*item.m_address).GetString() : L"",
                     GetSeparator3W().GetString(),
                     item.HasRedirectAddress() ? static_cast<CString>(*item.m_redirect).GetString() : L"",
                     GetSeparator3W().GetString(), item.m_bSelected);
        interfaces += (i ? GetSeparator2W() : CString()) + piece;
    }
    CString text;
    text.Format(L"2%s%s%s%d%s%d%s%d%s%d%s%s%s%s%s%s", s1.GetString(), interfaces.GetString(), s1.GetString(),
                static_cast<int>(r.m_logLevel), s1.GetString(), r.m_nExpireInterval, s1.GetString(), r.m_bUseRegistrar,
                s1.GetString(), r.m_nFurther, s1.GetString(), r.m_strFurther3.GetString(), s1.GetString(),
                r.m_strFurther2.GetString(), s1.GetString(), r.m_strFurther1.GetString());
    return text;
}

BOOL CSystemSettingsVoIP::LoadFromString_V1(const CString&)
{
    m_registrar = CRegistrarServerSettings();
    return FALSE;
}

BOOL CSystemSettingsVoIP::LoadFromString(const CString& text)
{
    if (std::wcstol(text.GetString(), nullptr, 10) == 1)
        return LoadFromString_V1(text);
    m_registrar = CRegistrarServerSettings();
    CRegistrarServerSettings& r = m_registrar;
    CStringArray fields;
    CUtils::SplitString(text, GetSeparator1W(), fields);
    const INT_PTR n = fields.GetSize();
    auto number = [&](INT_PTR i) { return static_cast<int>(std::wcstol(fields[i].GetString(), nullptr, 10)); };
    if (n >= 2) {
        CStringArray pieces;
        CUtils::SplitString(fields[1], GetSeparator2W(), pieces);
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            if (pieces[i].IsEmpty())
                continue;
            CStringArray parts;
            CUtils::SplitString(pieces[i], GetSeparator3W(), parts);
            if (parts.GetSize() != 3)
                continue;
            Interface item;
            item.m_address = new CSockAddr(parts[0].GetString());
            if (!parts[1].IsEmpty())
                item.m_redirect = new CSockAddr(parts[1].GetString());
            item.m_bSelected = static_cast<int>(std::wcstol(parts[2].GetString(), nullptr, 10));
            r.m_interfaces.push_back(item);
        }
    }
    if (n >= 3) {
        const int level = number(2);
        r.m_logLevel = static_cast<LOG_LEVELS>(level >= 0 && level <= 9 ? level : 5);
    }
    if (n >= 4) {
        const int expire = number(3);
        r.m_nExpireInterval = expire >= 61 && expire <= 3600 ? expire : 600;
    }
    if (n >= 5)
        r.m_bUseRegistrar = number(4);
    if (n >= 6)
        r.m_nFurther = number(5);
    if (n >= 7)
        r.m_strFurther3 = fields[6];
    if (n >= 8)
        r.m_strFurther2 = fields[7];
    if (n >= 9)
        r.m_strFurther1 = fields[8];
    return n >= 9 ? TRUE : FALSE;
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
