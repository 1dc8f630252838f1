#pragma once
// The stored forms of the fail-over group: its six rows of systemsettings2
// (ParamName = the setting, ParamValueW = its SQL value) and its JSON object,
// which nests the servers with their interfaces, endpoints and VoIP
// settings (the body of v1/failovers and the "Cluster" key of the system
// settings).
#include <string>
#include <vector>

#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/serverlink/failoverdesc.h"
#include "sharedcore/settings/settingsgroups.h"

// The update-server endpoint of a server, as its JSON object holds it.
struct CUpdateServerSettings {
    bool StrictUpdateCheck = true;
    CString UpdateAddress;
    WORD UpdatePort = 0;
};

// The workforce-server endpoint of a server, as its JSON object holds it.
struct CWorkforceServerSettings {
    bool UseZunServerSocket = true;
    CString WorkforceAddress;
    WORD WorkforcePort = 0;
};

class CQorFailoverNetDataSerializator : public CQorSerializatorObj<T_NetInterfData>
{
public:
    CQorFailoverNetDataSerializator();
    static const CQorFailoverNetDataSerializator g_Serializator;
};

class CQorFailoverNetSerializator : public CQorSerializatorObj<T_NetInterf>
{
public:
    CQorFailoverNetSerializator();
    static const CQorFailoverNetSerializator g_Serializator;
};

class CQorFailoverUpdateServerSerializator : public CQorSerializatorObj<CUpdateServerSettings>
{
public:
    CQorFailoverUpdateServerSerializator();
    static const CQorFailoverUpdateServerSerializator g_Serializator;
};

class CQorFailoverWorkforceServerSerializator : public CQorSerializatorObj<CWorkforceServerSettings>
{
public:
    CQorFailoverWorkforceServerSerializator();
    static const CQorFailoverWorkforceServerSerializator g_Serializator;
};

class CQorFailoverServerDescSerializator : public CQorSerializatorObj<CFailOverServerDesc>
{
public:
    CQorFailoverServerDescSerializator();
    static const CQorFailoverServerDescSerializator g_Serializator;
};

// The group: six row-stored settings and the server list.
class CQorFailoverSerializator : public CQorSerializatorObj<CSystemSettingsFailover>
{
public:
    CQorFailoverSerializator();
    static const CQorFailoverSerializator& GetSerializator();

    // "update systemsettings2 set ParamValueW=<value> where ParamName='<name>'"
    // per systemsettings2 pair of the structure, in order.
    virtual std::vector<std::wstring> GetSqlUpdate(const CQorDBStructure& structure) const;
    // One update per row whose value differs; the server list and the extra
    // addresses take no part.
    std::vector<std::wstring> GetSqlUpdateFromDifferences(const CSystemSettingsFailover& edited,
                                                          const CSystemSettingsFailover& stored) const override;
};

// The row updates of the pairs a structure holds under systemsettings2.
std::vector<std::wstring> SystemSettingsRowUpdates(const CQorDBStructure& structure);

template <>
struct _json_conversion_type<CSystemSettingsFailover> {
    static bool JsonToValue(const JSONVALUE& v, CSystemSettingsFailover& out);
    static bool JsonFromValue(JSONVALUE& v, const CSystemSettingsFailover& in);
};
template <>
struct _json_conversion_type<CFailOverServerDesc> {
    static bool JsonToValue(const JSONVALUE& v, CFailOverServerDesc& out);
    static bool JsonFromValue(JSONVALUE& v, const CFailOverServerDesc& in);
};
template <>
struct _json_conversion_type<T_NetInterf> {
    static bool JsonToValue(const JSONVALUE& v, T_NetInterf& out);
    static bool JsonFromValue(JSONVALUE& v, const T_NetInterf& in);
};
template <>
struct _json_conversion_type<T_NetInterfData> {
    static bool JsonToValue(const JSONVALUE& v, T_NetInterfData& out);
    static bool JsonFromValue(JSONVALUE& v, const T_NetInterfData& in);
};
template <>
struct _json_conversion_type<CUpdateServerSettings> {
    static bool JsonToValue(const JSONVALUE& v, CUpdateServerSettings& out);
    static bool JsonFromValue(JSONVALUE& v, const CUpdateServerSettings& in);
};
template <>
struct _json_conversion_type<CWorkforceServerSettings> {
    static bool JsonToValue(const JSONVALUE& v, CWorkforceServerSettings& out);
    static bool JsonFromValue(JSONVALUE& v, const CWorkforceServerSettings& in);
};
