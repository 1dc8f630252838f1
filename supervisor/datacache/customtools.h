#pragma once
// Custom tools (a name, a menu location and a command, kept in
// tblCustomTools) and their assignment to agents and agent groups
// (tblCustomToolsAssign), with their readers and writers. Texts are stored
// in the form their column's field type asks for.
#include <cstdint>
#include <map>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "sharedcore/framework/bindingentity.h"

class CDatabase;

struct TCustomTool {
    int m_nID = -1;  // -1: not stored yet
    CString m_strName;
    CString m_strLocation;  // the menu path, "/" between its parts
    CString m_strCommand;
    int m_nCommandID = -1;  // the menu command the main window gave it
};

// An ordered tool list and the entity it belongs to (none: -1, -1).
class CCustomToolsArray : public CArray<TCustomTool, const TCustomTool&>
{
public:
    // False when a tool with that id is listed already.
    bool AddTool(const TCustomTool& tool);
    // The first tool of that id removed.
    bool RemoveTool(int id);
    INT_PTR AppendTool(const TCustomTool& tool) { return Add(tool); }

    T_BindingEntity m_entity;
};

class CCustomTools : public CCustomToolsArray
{
public:
    // The statement's rows (id, name, location, command), each id once.
    // False when it cannot be run.
    bool Load(CDatabase* db, const CString& sql);
    bool LoadAll(CDatabase* db)
    {
        return Load(db, L"SELECT tblCustomToolsID, CTName, CTLocation, CTCommand FROM tblCustomTools ");
    }
    // Every tool inserted (a new one numbered first) or updated, audited;
    // stops at the first failure. Removed tools are not deleted here.
    bool Save(CDatabase* db);
};

using T_CustomToolAssign = CCustomToolsArray;

class CAssignedCustomTools : public std::map<std::uint32_t, T_CustomToolAssign>
{
public:
    // Every assignment of agents (1) and groups (2), in sort order.
    bool Load(CDatabase* db);
    // All assignments written again (the table is emptied first), each
    // entity's tools numbered 1, 2, 3 ... in list order.
    bool Save(CDatabase* db);
    // The entity's tools appended to `tools`; false when it has none.
    bool GetTools(std::uint32_t key, CCustomToolsArray& tools) const;
    bool SetTools(const T_BindingEntity& entity, const CCustomToolsArray& tools);
};
