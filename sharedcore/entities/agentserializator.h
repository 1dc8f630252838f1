#pragma once
// The serializer of the shared agent: the REST body of "v1/agents" and the
// rows of Agents, AgentAppSettings and personalnumbers. The PIN hash
// travels as "Password"; the PBX extension and SIP data never reach JSON.
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/entities/qorsharedagent.h"

class CQorAgentSerializator : public CQorSerializatorObj<CQorSharedAgent>
{
public:
    // The nested serializers of the agent's sub-objects.
    class T_PBX_Extension_Data : public CQorSerializatorObj<::T_PBX_Extension_Data>
    {
    public:
        T_PBX_Extension_Data();
    };
    class AGENT_APP_SETTINGS : public CQorSerializatorObj<::AGENT_APP_SETTINGS>
    {
    public:
        AGENT_APP_SETTINGS();
    };

    CQorAgentSerializator();

    bool JsonTo(CQorSharedAgent* agent, const JSONVALUE& v) const override;
    bool JsonFromDifferences(const CQorSharedAgent& agent, const CQorSharedAgent* base, JSONVALUE& out) const override;
    CQorDBStructure GetDBStructure(const CQorSharedAgent& agent) const override;
    // The table rows, then one row per personal number.
    std::vector<std::wstring> getDBInsert(const CQorSharedAgent& agent) const override;
    std::vector<std::wstring> getDBDelete(const CQorSharedAgent& agent) const override;
    // The personal-number statements of an edit: one DELETE of every removed
    // and added number, then an INSERT per added one.
    std::vector<std::wstring> GetSqlUpdateFromDifferencesPN(const CQorSharedAgent& agent,
                                                            const CQorSharedAgent& base) const;
    // The row, then the agent's personal numbers by a query of their own
    // on a connection of its own.
    CQorError DBTo(CQorSharedAgent* agent, CQorDBRead* read) const override;

    static const CQorAgentSerializator g_Serializator;
};

bool JsonFromDifferences(JSONVALUE& out, const CQorSharedAgent& agent, const CQorSharedAgent& base);

template <>
struct _json_conversion_type<CQorSharedAgent>
{
    static bool JsonToValue(const JSONVALUE& v, CQorSharedAgent& agent)
    {
        return CQorAgentSerializator::g_Serializator.JsonTo(&agent, v);
    }
    static bool JsonFromValue(JSONVALUE& out, const CQorSharedAgent& agent)
    {
        return CQorAgentSerializator::g_Serializator.JsonFromDifferences(agent, nullptr, out);
    }
};
