#pragma once
// The VoIP settings every fail-over server carries: its SIP registrar (use,
// log level, expire interval, network interfaces with an address and an
// optional redirect address) and their one-line text form.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "netlink/socket/sockaddr.h"
#include "platform/cstring.h"

enum LOG_LEVELS : int {
    LOG_LEVELS_FATAL = 0,
    LOG_LEVELS_CRITICAL = 1,
    LOG_LEVELS_NON_CRITICAL = 2,
    LOG_LEVELS_WARNINGS = 3,
    LOG_LEVELS_SIGNALING = 5,
    LOG_LEVELS_MEDIA = 7,
    LOG_LEVELS_FUNCTIONS = 9,
};

class CRegistrarServerSettings
{
public:
    // One interface; copies own their addresses.
    struct InterfaceData {
        InterfaceData() = default;
        InterfaceData(const InterfaceData& o) { *this = o; }
        InterfaceData& operator=(const InterfaceData& o);

        // A copy of the address, or an empty one when there is none.
        CSockAddr GetAddress() const;
        void SetAddress(const CSockAddr& address);
        CSockAddr GetRedirectAddress() const;
        void SetRedirectAddress(const CSockAddr& address);
        bool HasAddress() const { return m_address != nullptr; }
        bool HasRedirectAddress() const { return m_redirect != nullptr; }

        boost::intrusive_ptr<CSockAddr> m_address;
        boost::intrusive_ptr<CSockAddr> m_redirect;
        int m_bSelected = 0;
    };

    bool operator==(const CRegistrarServerSettings& other) const;
    bool operator!=(const CRegistrarServerSettings& other) const { return !(*this == other); }

    bool AreInterfaceEnabled() const;
    static CString LogLevelToString(LOG_LEVELS level);

    std::vector<InterfaceData> m_interfaces;
    LOG_LEVELS m_logLevel = LOG_LEVELS_SIGNALING;
    int m_nExpireInterval = 600;
    int m_bUseRegistrar = 0;
    int m_nFurther = 0;
    CString m_strFurther1;
    CString m_strFurther2;
    CString m_strFurther3;
};

struct CSystemSettingsVoIP {
    bool operator==(const CSystemSettingsVoIP& o) const { return m_registrar == o.m_registrar; }
    bool operator!=(const CSystemSettingsVoIP& o) const { return !(*this == o); }

    // Nine fields joined by separator 1: version 2, the interfaces (address,
    // redirect address and selected flag by separator 3, joined by
    // separator 2), log level, expire interval, use flag, option, then the
    // three texts from the last to the first.
    CString SaveToString() const;
    // TRUE only with all nine fields; what was present is taken either way.
    // Version 1 texts give the defaults and FALSE.
    BOOL LoadFromString(const CString& text);

    CRegistrarServerSettings m_registrar;

protected:
    BOOL LoadFromString_V1(const CString& text);
};
