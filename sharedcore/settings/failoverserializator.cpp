#include "sharedcore/settings/failoverserializator.h"

#include <cstdint>
#include <memory>

#include "sharedcore/settings/voipsettings.h"

namespace qorserial {

// Seconds since 1970: read within the 32-bit range, written as 64 bits.
template <>
struct ValueForm<long>
{
    static bool FromJson(const JSONVALUE& v, long& out)
    {
        int value = 0;
        if (!IntegerForm::FromJson(v, value))
            return false;
        out = value;
        return true;
    }
    static void ToJson(long value, JSONVALUE& out) { out.SetInt64(value); }
};

}  // namespace qorserial

namespace {

const wchar_t kRowsTable[] = L"SYSTEMSETTINGS2";

template <class V, class T>
std::shared_ptr<CQorSerializatorMember<V, T>> Field(const char* json, V T::*place, const wchar_t* table = L"",
                                                    const wchar_t* column = L"")
{
    return std::make_shared<CQorSerializatorMember<V, T>>(0, json, table, column, place);
}

template <class V, class T, class Set, class Get>
auto Accessor(const char* json, Set set, Get get)
{
    return MakeSerializatorSetGetNoDB<V, T>(0, json, set, get);
}

}  // namespace

static_assert(std::is_same_v<std::int64_t, long>, "LastUpdate travels as a long");

// ---------------------------------------------------------------------------

CQorFailoverNetDataSerializator::CQorFailoverNetDataSerializator()
{
    Register(Field("Type", &T_NetInterfData::Type));
    Register(Field("IP", &T_NetInterfData::IP));
    Register(Field("MulticastAddress", &T_NetInterfData::MulticastAddress));
    Register(Field("Port", &T_NetInterfData::Port));
    Register(Field("BroadcastPort", &T_NetInterfData::BroadcastPort));
    Register(Field("TTL", &T_NetInterfData::TTL));
    SetLogSource("CQorSerializatorObj<struct T_NetInterfData>::JsonToMember");
}

CQorFailoverNetSerializator::CQorFailoverNetSerializator()
{
    Register(Field("Active", &T_NetInterf::Active));
    Register(MakeSerializatorMemberContainer<T_NetInterfData, T_NetInterf>(
        0, "Data", L"", L"", &T_NetInterf::Data,
        std::shared_ptr<const CQorSerializatorObj<T_NetInterfData>>(
            std::make_shared<CQorFailoverNetDataSerializator>())));
    SetLogSource("CQorSerializatorObj<class T_NetInterf>::JsonToMember");
}

CQorFailoverUpdateServerSerializator::CQorFailoverUpdateServerSerializator()
{
    Register(Field("StrictUpdateCheck", &CUpdateServerSettings::StrictUpdateCheck));
    Register(Field("UpdateAddress", &CUpdateServerSettings::UpdateAddress));
    Register(Field("UpdatePort", &CUpdateServerSettings::UpdatePort));
    SetLogSource("CQorSerializatorObj<struct CUpdateServerSettings>::JsonToMember");
}

CQorFailoverWorkforceServerSerializator::CQorFailoverWorkforceServerSerializator()
{
    Register(Field("UseZunServerSocket", &CWorkforceServerSettings::UseZunServerSocket));
    Register(Field("WorkforceAddress", &CWorkforceServerSettings::WorkforceAddress));
    Register(Field("WorkforcePort", &CWorkforceServerSettings::WorkforcePort));
    SetLogSource("CQorSerializatorObj<struct CWorkforceServerSettings>::JsonToMember");
}

CQorFailoverServerDescSerializator::CQorFailoverServerDescSerializator()
{
    using D = CFailOverServerDesc;
    Register(Accessor<WORD, D>("ID", &D::SetID, &D::GetID));
    Register(Accessor<CString, D>("Name", &D::SetName, &D::GetName));
    Register(Accessor<DWORD, D>("ServerNdx", &D::SetServerNdx, &D::GetServerNdx));
    Register(Accessor<DWORD, D>("ServerCount", &D::SetServersCount, &D::GetServersCount));
    Register(Accessor<FAILOVER_STATE, D>("State", &D::SetState, &D::GetState));
    Register(Accessor<long, D>("LastUpdate", &D::SetLastUpdateTime, &D::GetLastUpdateTime));
    Register(Field("KeepAliveInterval", &D::m_nKeepAliveInterval));
    Register(Field("KeepAliveTimeout", &D::m_nKeepAliveTimeout));
    auto mutableList = [](D& d) -> T_NetInterfArray& { return d.GetMutableNetInterfaces(); };
    auto constList = [](const D& d) -> const T_NetInterfArray& { return d.GetNetInterfaces(); };
    Register(std::make_shared<CQorArraySerializatorGet<T_NetInterf, D, T_NetInterfArray, decltype(mutableList),
                                                       decltype(constList)>>(
        0, "NetInterfaces", mutableList, constList, &CQorFailoverNetSerializator::g_Serializator));
    Register(MakeSerializatorSetGetContainer<CUpdateServerSettings, D>(
        0, "UpdateServer",
        [](D& d, const CUpdateServerSettings& u) {
            d.SetStrictUpdateCheck(u.StrictUpdateCheck);
            d.SetUpdateAdr(u.UpdateAddress);
            d.SetUpdatePort(u.UpdatePort);
        },
        [](const D& d) { return CUpdateServerSettings{d.IsStrictUpdateCheck(), d.GetUpdateAdr(), d.GetUpdatePort()}; },
        std::shared_ptr<const CQorSerializatorObj<CUpdateServerSettings>>(
            std::make_shared<CQorFailoverUpdateServerSerializator>())));
    Register(MakeSerializatorSetGetContainer<CWorkforceServerSettings, D>(
        0, "WorkforceServer",
        [](D& d, const CWorkforceServerSettings& w) {
            d.SetUseZunServerSock(w.UseZunServerSocket);
            d.SetWfmAdr(w.WorkforceAddress);
            d.SetWfmPort(w.WorkforcePort);
        },
        [](const D& d) { return CWorkforceServerSettings{d.UseZunServerSock(), d.GetWfmAdr(), d.GetWfmPort()}; },
        std::shared_ptr<const CQorSerializatorObj<CWorkforceServerSettings>>(
            std::make_shared<CQorFailoverWorkforceServerSerializator>())));
    Register(MakeSerializatorMemberContainer<CSystemSettingsVoIP, D>(
        0, "VoIP", L"", L"", &D::m_VoIP,
        std::shared_ptr<const CQorSerializatorObj<CSystemSettingsVoIP>>(std::make_shared<CQorFailoverVoipSerializator>())));
    SetLogSource("CQorSerializatorObj<class CFailOverServerDesc>::JsonToMember");
}

CQorFailoverSerializator::CQorFailoverSerializator()
{
    using F = CSystemSettingsFailover;
    Register(Field("FailoverEnabled", &F::m_bFailoverEnabled, kRowsTable, L"FailoverEnabled"));
    Register(Field("FailoverCluster", &F::m_strFailoverCluster, kRowsTable, L"FailoverCluster"));
    Register(Field("FailoverTimer", &F::m_nFailoverTimer, kRowsTable, L"FailoverTimer"));
    Register(Field("FailoverTolerance", &F::m_nFailoverTolerance, kRowsTable, L"FailoverTolerance"));
    Register(Field("FailoverHBSwitch", &F::m_nHeartBeatsBeforeSwitch, kRowsTable, L"FailoverHeartBeatBeforeSwitch"));
    Register(Field("MainServerID", &F::m_wMainServerID, kRowsTable, L"Main Server ID"));
    Register(std::make_shared<CQorArraySerializatorMember<CFailOverServerDesc, F, decltype(F::m_arrServers)>>(
        0, "Servers", L"", L"", &F::m_arrServers, &CQorFailoverServerDescSerializator::g_Serializator));
    SetLogSource("CQorSerializatorObj<struct CSystemSettingsFailover>::JsonToMember");
}

// Built in the order each needs the next: the elements of the lists before
// the serializers whose lists hold them.
const CQorFailoverNetDataSerializator CQorFailoverNetDataSerializator::g_Serializator;
const CQorFailoverNetSerializator CQorFailoverNetSerializator::g_Serializator;
const CQorFailoverUpdateServerSerializator CQorFailoverUpdateServerSerializator::g_Serializator;
const CQorFailoverWorkforceServerSerializator CQorFailoverWorkforceServerSerializator::g_Serializator;
const CQorFailoverServerDescSerializator CQorFailoverServerDescSerializator::g_Serializator;

const CQorFailoverSerializator& CQorFailoverSerializator::GetSerializator()
{
    static const CQorFailoverSerializator instance;
    return instance;
}

std::vector<std::wstring> SystemSettingsRowUpdates(const CQorDBStructure& structure)
{
    std::vector<std::wstring> statements;
    const auto& tables = structure.GetTables();
    const auto found = tables.find("systemsettings2");
    if (found == tables.end())
        return statements;
    for (const CQorDBStructure::Entry& pair : found->second.entries)
        statements.push_back(L"update systemsettings2 set ParamValueW=" + pair.second + L" where ParamName='" +
                             pair.first + L"'");
    return statements;
}

std::vector<std::wstring> CQorFailoverSerializator::GetSqlUpdate(const CQorDBStructure& structure) const
{
    return SystemSettingsRowUpdates(structure);
}

std::vector<std::wstring> CQorFailoverSerializator::GetSqlUpdateFromDifferences(
    const CSystemSettingsFailover& edited, const CSystemSettingsFailover& stored) const
{
    CQorDBStructure changed = GetDBStructure(edited);
    changed -= GetDBStructure(stored);
    return GetSqlUpdate(changed);
}

// ---------------------------------------------------------------------------

bool _json_conversion_type<CSystemSettingsFailover>::JsonToValue(const JSONVALUE& v, CSystemSettingsFailover& out)
{
    return CQorFailoverSerializator::GetSerializator().JsonTo(&out, v);
}
bool _json_conversion_type<CSystemSettingsFailover>::JsonFromValue(JSONVALUE& v, const CSystemSettingsFailover& in)
{
    return CQorFailoverSerializator::GetSerializator().JsonFromDifferences(in, nullptr, v);
}

bool _json_conversion_type<CFailOverServerDesc>::JsonToValue(const JSONVALUE& v, CFailOverServerDesc& out)
{
    return CQorFailoverServerDescSerializator::g_Serializator.JsonTo(&out, v);
}
bool _json_conversion_type<CFailOverServerDesc>::JsonFromValue(JSONVALUE& v, const CFailOverServerDesc& in)
{
    return CQorFailoverServerDescSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
}

bool _json_conversion_type<T_NetInterf>::JsonToValue(const JSONVALUE& v, T_NetInterf& out)
{
    return CQorFailoverNetSerializator::g_Serializator.JsonTo(&out, v);
}
bool _json_conversion_type<T_NetInterf>::JsonFromValue(JSONVALUE& v, const T_NetInterf& in)
{
    return CQorFailoverNetSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
}

bool _json_conversion_type<T_NetInterfData>::JsonToValue(const JSONVALUE& v, T_NetInterfData& out)
{
    return CQorFailoverNetDataSerializator::g_Serializator.JsonTo(&out, v);
}
bool _json_conversion_type<T_NetInterfData>::JsonFromValue(JSONVALUE& v, const T_NetInterfData& in)
{
    return CQorFailoverNetDataSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
}

bool _json_conversion_type<CUpdateServerSettings>::JsonToValue(const JSONVALUE& v, CUpdateServerSettings& out)
{
    return CQorFailoverUpdateServerSerializator::g_Serializator.JsonTo(&out, v);
}
bool _json_conversion_type<CUpdateServerSettings>::JsonFromValue(JSONVALUE& v, const CUpdateServerSettings& in)
{
    return CQorFailoverUpdateServerSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
}

bool _json_conversion_type<CWorkforceServerSettings>::JsonToValue(const JSONVALUE& v, CWorkforceServerSettings& out)
{
    return CQorFailoverWorkforceServerSerializator::g_Serializator.JsonTo(&out, v);
}
bool _json_conversion_type<CWorkforceServerSettings>::JsonFromValue(JSONVALUE& v, const CWorkforceServerSettings& in)
{
    return CQorFailoverWorkforceServerSerializator::g_Serializator.JsonFromDifferences(in, nullptr, v);
}
