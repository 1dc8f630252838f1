#include "supervisor/datacache/customtools.h"

#include <set>

#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "dbaccess/core/qordbvariant.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "sharedcore/business/sharefunctions.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/entities/fieldinfo.h"
#include "supervisor/datacache/cachedb.h"

namespace {

DWORD FieldType(const wchar_t* column)
{
    return CQorFieldInfoArray::m_Instance.GetInfo(L"tblCustomTools", column).m_dwType;
}

// The form a text is stored in (national text as it is, else URL-encoded).
CString Stored(const CString& text, const wchar_t* column)
{
    return FieldType(column) == 11 ? text : CUtils::ShellEncodeUrlSegmentW2W(text);
}

CString Read(CQorDBRecordset& rs, short index, const wchar_t* column)
{
    CQorDBVariant value;
    rs.GetFieldValue(index, value);
    return CUtils::decodeFromDBWithFieldType(CDBVariant2StringDef(value, CString()), FieldType(column));
}

int ReadInt(CQorDBRecordset& rs, short index)
{
    CQorDBVariant value;
    rs.GetFieldValue(index, value);
    return static_cast<int>(CDBVariant2longDef(value, -1));
}

// Id, name, location and command from `first` on.
TCustomTool ReadTool(CQorDBRecordset& rs, short first)
{
    TCustomTool tool;
    tool.m_nID = ReadInt(rs, first);
    tool.m_strName = Read(rs, first + 1, L"CTName");
    tool.m_strLocation = Read(rs, first + 2, L"CTLocation");
    tool.m_strCommand = Read(rs, first + 3, L"CTCommand");
    return tool;
}

}  // namespace

bool CCustomToolsArray::AddTool(const TCustomTool& tool)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_nID == tool.m_nID)
            return false;
    Add(tool);
    return true;
}

bool CCustomToolsArray::RemoveTool(int id)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (GetAt(i).m_nID == id) {
            RemoveAt(i);
            return true;
        }
    return false;
}

bool CCustomTools::Load(CDatabase* db, const CString& sql)
{
    RemoveAll();
    std::set<int> taken;
    return qorCache::ReadBound(db, qorCache::CBoundStatement(sql), L"CCustomTools::Load", [&](CQorDBRecordset& rs) {
        TCustomTool tool = ReadTool(rs, 0);
        if (taken.insert(tool.m_nID).second)
            Add(tool);
    });
}

bool CCustomTools::Save(CDatabase* db)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        TCustomTool& tool = ElementAt(i);
        const CString name = Stored(tool.m_strName, L"CTName");
        const CString location = Stored(tool.m_strLocation, L"CTLocation");
        const CString command = Stored(tool.m_strCommand, L"CTCommand");
        int type = SUPERVISOR_ACTION_UPDATE;
        qorCache::CBoundStatement sql(L"UPDATE tblCustomTools set CTName = ?, CTLocation = ?, CTCommand = ? where tblCustomToolsID = ?");
        if (tool.m_nID == -1) {
            int id = -1;
            if (!CShareFunctions::GetNextId(NEXT_ID_CUSTOM_TOOL, db, id) || id < 1) {
                CZunLogger::GetInstance().LogDirect(CString(L"CCustomTools::Save"), 4, CString(L"Cannot get next CustomToolID"));
                return false;
            }
            tool.m_nID = id;
            type = SUPERVISOR_ACTION_INSERT;
            sql = qorCache::CBoundStatement(
                      L"INSERT into tblCustomTools (tblCustomToolsID, CTName, CTLocation, CTCommand) VALUES (?, ?, ?, ?)")
                      .Int(id)
                      .Text(name)
                      .Text(location)
                      .Text(command);
        } else {
            sql.Text(name).Text(location).Text(command).Int(tool.m_nID);
        }
        if (!qorCache::ExecuteAudited(db, sql, L"CCustomTools::Save", type, L"tblCustomTools"))
            return false;
    }
    return true;
}

bool CAssignedCustomTools::Load(CDatabase* db)
{
    clear();
    CCustomToolsArray current;
    auto store = [this](const CCustomToolsArray& list) {
        if (list.m_entity.IsEntityValid())
            (*this)[list.m_entity.GetUniqueKey()] = list;
    };
    const bool read = qorCache::ReadBound(
        db,
        qorCache::CBoundStatement(L"select EntityID, EntityType, tblCustomToolsID, CTName, CTLocation, CTCommand, SortOrder from "
                                  L"tblCustomToolsAssign inner join tblCustomTools on tblCustomToolsID = CustomToolsID  order by "
                                  L"EntityType, EntityID, SortOrder"),
        L"CAssignedCustomTools::Load", [&](CQorDBRecordset& rs) {
            const int id = ReadInt(rs, 0);
            const int type = ReadInt(rs, 1);
            if (type != BIND_ENTITY_AGENT && type != BIND_ENTITY_GROUP)
                return;
            const T_BindingEntity entity(id, static_cast<EN_BIND_ENTITY_TYPE>(type));
            if (!(entity == current.m_entity)) {
                store(current);
                current.RemoveAll();
                current.m_entity = entity;
            }
            current.Add(ReadTool(rs, 2));
        });
    if (!read)
        return false;
    store(current);
    return true;
}

bool CAssignedCustomTools::Save(CDatabase* db)
{
    const wchar_t* source = L"CAssignedCustomTools::Save";
    if (!qorCache::ExecuteAudited(db, qorCache::CBoundStatement(L"DELETE from tblCustomToolsAssign"), source,
                                  SUPERVISOR_ACTION_DELETE, L"tblCustomToolsAssign"))
        return false;
    for (const auto& [key, tools] : *this) {
        for (INT_PTR i = 0; i < tools.GetSize(); ++i) {
            const qorCache::CBoundStatement insert =
                qorCache::CBoundStatement(
                    L"INSERT INTO tblCustomToolsAssign (CustomToolsID, EntityID, EntityType, SortOrder) VALUES (?, ?, ?, ?)")
                    .Int(tools[i].m_nID)
                    .Int(tools.m_entity.GetEntityID())
                    .Int(static_cast<int>(tools.m_entity.GetEntityBindType()))
                    .Int(static_cast<int>(i) + 1);
            if (!qorCache::ExecuteAudited(db, insert, source, SUPERVISOR_ACTION_INSERT, L"tblCustomToolsAssign"))
                return false;
        }
    }
    return true;
}

bool CAssignedCustomTools::GetTools(std::uint32_t key, CCustomToolsArray& tools) const
{
    auto it = find(key);
    if (it == end())
        return false;
    tools.Append(it->second);
    return true;
}

bool CAssignedCustomTools::SetTools(const T_BindingEntity& entity, const CCustomToolsArray& tools)
{
    CCustomToolsArray copy(tools);
    copy.m_entity = entity;
    (*this)[entity.GetUniqueKey()] = copy;
    return true;
}
