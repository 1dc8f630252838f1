#pragma once
// The JSON sub-tree of the VoIP settings every fail-over server carries.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "netlink/socket/sockaddr.h"
#include "platform/cstring.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/settings/voiprecords.h"

class CQorSockAddrSerializator : public CQorSerializatorObj<CSockAddr>
{
public:
    CQorSockAddrSerializator();
};

class CQorRegistrarInterfaceDataSerializator : public CQorSerializatorObj<CRegistrarServerSettings::InterfaceData>
{
public:
    CQorRegistrarInterfaceDataSerializator();
    static const CQorRegistrarInterfaceDataSerializator g_Serializator;
};

class CQorRegistrarSettingsSerializator : public CQorSerializatorObj<CRegistrarServerSettings>
{
public:
    CQorRegistrarSettingsSerializator();
    static const CQorRegistrarSettingsSerializator g_Serializator;
};

class CQorFailoverVoipSerializator : public CQorSerializatorObj<CSystemSettingsVoIP>
{
public:
    CQorFailoverVoipSerializator();
    static const CQorFailoverVoipSerializator g_Serializator;
};

template <>
struct _json_conversion_type<CSystemSettingsVoIP> {
    static bool JsonToValue(const JSONVALUE& v, CSystemSettingsVoIP& out)
    {
        return CQorFailoverVoipSerializator::g_Serializator.JsonTo(&out, v);
    }
    static bool JsonFromValue(JSONVALUE& v, const CSystemSettingsVoIP& in)
    {
        return CQorFailoverVoipSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
    }
};

template <>
struct _json_conversion_type<CRegistrarServerSettings> {
    static bool JsonToValue(const JSONVALUE& v, CRegistrarServerSettings& out)
    {
        return CQorRegistrarSettingsSerializator::g_Serializator.JsonTo(&out, v);
    }
    static bool JsonFromValue(JSONVALUE& v, const CRegistrarServerSettings& in)
    {
        return CQorRegistrarSettingsSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
    }
};
