#pragma once
// The stored forms of an agent rights class: its JSON object ("ID", "Name",
// "Rights": one key per right named by the right's stored name,
// "CustomTools": an array of {"ToolType","ToolName","ToolData"}) and its rows
// in agentrightsclassdesc / agentrightsclasses2 / AgentRightCustomTools.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/framework/qorlockcontainer.h"
#include "sharedcore/settings/agentrights.h"

using CAgentRightsContainer = CQorLockContainer<int, CAgentRights, std::unordered_map>;

// The rights of a class, one JSON member per catalogue right; its database
// reading takes one row (PropID, PropName, PropValue) per right.
class CAgRightsSerializator : public CQorSerializatorObj<RIGHTS>
{
public:
    CAgRightsSerializator();
    // A NULL PropID is a row without a right: nothing changes.
    CQorError DBTo(RIGHTS* rights, CQorDBRead* read) const override;
};

// The custom tools of a class, as a JSON array; its database reading takes
// one row (CUSTOMTOOLTYPE, CUSTOMTOOLNAME, CUSTOMTOOLDATA) per tool.
class CAgCusToolsSerializator : public CQorSerializatorObj<CAgentCustomToolDescArray>
{
public:
    CAgCusToolsSerializator();
    // The whole list whatever the base holds; nothing for an empty list.
    bool JsonFromDifferences(const CAgentCustomToolDescArray& tools, const CAgentCustomToolDescArray* base,
                             JSONVALUE& out) const override;
    // A tool whose name the list holds already is skipped.
    CQorError DBTo(CAgentCustomToolDescArray* tools, CQorDBRead* read) const override;

protected:
    // Appends the array's tools; a value that is not an array is refused and
    // changes nothing.
    bool JsonToMember(CAgentCustomToolDescArray* tools, const JSONVALUE& v, const std::string& path) const override;
};

class CQorAgentRightsSerializator : public CQorSerializatorObj<CAgentRights>
{
public:
    CQorAgentRightsSerializator();

    static CQorAgentRightsSerializator& GetSerializator();

    std::vector<std::wstring> getDBInsert(const CAgentRights& rights) const override;
    // Empty when nothing stored differs.
    std::vector<std::wstring> getDBUpdate(const CAgentRights& edited, const CAgentRights& stored) const;
    std::vector<std::wstring> getDBDelete(const CAgentRights& rights) const override;
    CQorDBStructure GetDBStructure(const CAgentRights& rights) const override;
    // One row into the container: the first row of a class creates its
    // entry from `fresh` (a default class when null), every row adds its
    // right and tool. A row without a class id (NULL) changes nothing.
    CQorError DBTo(CAgentRights* fresh, CQorDBRead* read, CAgentRightsContainer& container) const;
    using CQorSerializatorObj<CAgentRights>::DBTo;

    // The statements with given field types of the tool name and data
    // columns (11: N'...' literals; any other: URL-encoded text).
    std::vector<std::wstring> getDBInsert(const CAgentRights& rights, DWORD nameType, DWORD dataType) const;
    std::vector<std::wstring> getDBUpdate(const CAgentRights& edited, const CAgentRights& stored, DWORD nameType,
                                          DWORD dataType) const;

private:
    static std::unique_ptr<CQorAgentRightsSerializator> _upSerializator;
};

bool JsonFromValue(JSONVALUE& out, const CAgentRights& rights);
bool JsonToValue(const JSONVALUE& in, CAgentRights& rights);
